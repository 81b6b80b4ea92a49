// The paper of a sale: the payment receipt, the non-fiscal sale receipt and the instalment booklet.
// Texts that come from the data (names, descriptions, what the operator typed) are neutralised so they
// always print as written and can never open a tag of the receipt language.
#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "devices/posprinter/KdImpTerm.h"
#include "platform/core/Relogio.h"
#include "platform/dataset/MemDataset.h"
#include "sales/RegrasCaixa.h"
#include "sales/vendas/libVendas.h"

namespace {

QString semTags(const QString& t) {
    return McPosTextoSemTags(t);
}
// A null date gives empty text, so the label prints with nothing after it instead of a made-up
// date.
QString data(const TField& f) {
    return f.IsNull() ? QString() : DateToQDate(f.AsDateTime()).toString(QStringLiteral("dd/MM/yyyy"));
}
QString hora(const TField& f) {
    return f.IsNull() ? QString() : DateTimeToQTime(f.AsDateTime()).toString(QStringLiteral("HH:mm:ss"));
}
// The clock is read once, so the date and the time belong to the same instant even around
// midnight.
QString agoraTexto() {
    const QDateTime t = Relogio::atual().agora();
    return QStringLiteral("Data: ") + t.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - Hora: ") +
           t.toString(QStringLiteral("HH:mm:ss"));
}
// These tags go into the list as they are. Passing them through semTags would make them print as
// text instead of acting on the paper.
const QString kSimples = QStringLiteral("</linha_simples>");
const QString kDupla = QStringLiteral("</linha_dupla>");
const QString kPular = QStringLiteral("</pular_linhas>");

} // namespace

// The amounts are printed as the caller gives them; the queries only add what the payment refers
// to. valor must be principal without interest, because the total line adds the two: 42.86 and
// 2.14 print as 45.00.
void TVenda::ImprimirRecebimento(int idParcela, int idVenda, Currency valor, Currency juros, Currency troco) {
    QStringList l;
    l << agoraTexto() << kSimples << (Config ? Config->MsgInicioTermicaPadrao() : QString()) << kDupla;
    l << QStringLiteral("Valor Recebido: R$ ") + caixa::Dinheiro(valor)
      << QStringLiteral("Juros Recebido: R$ ") + caixa::Dinheiro(juros)
      << QStringLiteral("Total Recebido: R$ ") + caixa::Dinheiro(valor + juros);
    if (troco > Currency())
        l << QStringLiteral("Troco: R$ ") + caixa::Dinheiro(troco);
    TSQLQuery& q = *m_dm.Consulta;
    // An idParcela of 0 or less means the payment is not tied to an instalment, and this paragraph
    // is left out. An id that finds no row leaves it out too.
    if (idParcela > 0) {
        q.Close();
        q.SetSQL(QStringLiteral("SELECT DESCR, VENCIMENTO, VALOR FROM PARCELAS WHERE ID = :ID"));
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(idParcela);
        TDataModulo::AbrirComando(q);
        if (!q.Eof())
            l << QStringLiteral("Referente ao pagamento da parcela ") +
                     semTags(q.FieldByName(QStringLiteral("DESCR")).AsString())
              << QStringLiteral("Com vencimento em ") + data(q.FieldByName(QStringLiteral("VENCIMENTO")))
              << QStringLiteral("No valor de R$ ") +
                     caixa::Dinheiro(q.FieldByName(QStringLiteral("VALOR")).AsCurrency());
    }
    q.Close();
    q.SetSQL(QStringLiteral("SELECT DATA, HORA FROM VENDAS WHERE ID = :ID"));
    q.ParamByName(QStringLiteral("ID")).SetAsInteger(idVenda);
    TDataModulo::AbrirComando(q);
    // When the sale is not found only this line is missing; the receipt still prints.
    if (!q.Eof())
        l << QStringLiteral("Venda nº ") + QString::number(idVenda) + QStringLiteral(", realizada em ") +
                 data(q.FieldByName(QStringLiteral("DATA"))) + QStringLiteral(" às ") +
                 hora(q.FieldByName(QStringLiteral("HORA")));
    l << QString() << QString() << QString() << kSimples << QString() << QString();
    l << (Config ? Config->MsgFimTermicaPadrao() : QString());
    TKdImpTerm().Imprimir(l);
}

// Builds the whole receipt as a list of lines and sends nothing to the printer. Every section
// reads through the same shared query, so opening one result discards the previous one, and
// whatever a later section needs must be copied out first.
QStringList TVenda::LinhasVenda() {
    const bool endereco = Config && Config->ImprimeEnderecoClienteVenda();
    TSQLQuery& q = *m_dm.Consulta;
    // ID_Venda is bound on every call, so each statement passed here needs an :ID parameter that
    // means the sale.
    auto abrir = [&](const QString& sql) -> TSQLQuery& {
        q.Close();
        q.SetSQL(sql);
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(ID_Venda);
        TDataModulo::AbrirComando(q);
        return q;
    };
    // Reads from whichever result is open at that moment, on its current row.
    auto f = [&](const char* nome) -> const TField& { return q.FieldByName(QString::fromLatin1(nome)); };

    int idCliente = 0;
    QString linhaEndereco, linhaFone;
    // The address is fetched before the main query and kept in idCliente, linhaEndereco and
    // linhaFone, since the next abrir replaces this result.
    if (endereco) {
        abrir(QStringLiteral(
            "SELECT C.ID, C.LOGRADOURO, C.NUMERO, C.BAIRRO, C.COMPLEMENTO, C.TEL1, C.TEL2 FROM "
            "CLIENTES C WHERE C.ID = (SELECT ID_CLIENTE FROM VENDAS WHERE ID = :ID)"));
        if (!q.Eof()) {
            idCliente = f("ID").AsInteger();
            // The separator comes along only when the part has text. Street "Rua A", number 10, no
            // district and complement "Fundos" give "Rua A, 10, Fundos".
            auto parte = [](const QString& prefixo, const QString& t) {
                return TKdBase::EstaVazio(t) ? QString() : prefixo + t;
            };
            const QString logradouro = f("LOGRADOURO").AsString();
            // Without a street the address line stays empty, even if the number or district is
            // filled in.
            if (!TKdBase::EstaVazio(logradouro))
                linhaEndereco = semTags(logradouro + parte(QStringLiteral(", "), f("NUMERO").AsString()) +
                                        parte(QStringLiteral(", Bairro: "), f("BAIRRO").AsString()) +
                                        parte(QStringLiteral(", "), f("COMPLEMENTO").AsString()));
            const QString tel2 = TKdBase::FormatarFoneOuDigitos(f("TEL2").AsString());
            linhaFone = TKdBase::FormatarFoneOuDigitos(f("TEL1").AsString()) +
                        (tel2.isEmpty() ? QString() : QStringLiteral(" - ") + tel2);
        }
    }

    // One statement serves both the heading and the items, so the sale's columns repeat on every
    // item row. The LEFT JOINs keep the sale in the result when its client, seller or items are
    // missing.
    abrir(QStringLiteral(
        "SELECT T.DESCR AS TIPO, V.ID_CLIENTE, V.DATA, V.HORA, C.RAZAO, U.NOME AS USUARIO, VD.NOME AS "
        "VENDEDOR, "
        "V.NCAIXA, P.CPROD, I.DESCR, I.VALOR, I.QTD, I.DESCONTO, CAST(I.TOTAL AS NUMERIC(15,4)) AS TOTAL "
        "FROM "
        "VENDAS V LEFT JOIN CLIENTES C ON C.ID = V.ID_CLIENTE LEFT JOIN USUARIOS U ON U.ID = V.ID_USUARIO "
        "LEFT "
        "JOIN TIPOS_VENDA T ON T.ID = V.ID_TIPO_VENDA LEFT JOIN VENDA_ITENS I ON I.ID_VENDA = V.ID LEFT JOIN "
        "PRODUTOS P ON P.ID = I.ID_PRODUTO LEFT JOIN VENDEDORES VD ON VD.ID = V.ID_VENDEDOR WHERE V.ID = "
        ":ID"));
    QStringList l;
    l << (Config ? Config->MsgInicioTermicaPadrao() : QString()) << agoraTexto() << kDupla;
    // The heading reads the first row, so it has to be written before the item loop moves the
    // cursor.
    l << QStringLiteral("Número do Cliente: ") + f("ID_CLIENTE").AsString()
      << QStringLiteral("Cliente: ") + semTags(f("RAZAO").AsString());
    // Client 1 never gets an address block, and idCliente is still 0 when the lookup found no
    // client.
    if (endereco && idCliente > 1) {
        if (!linhaEndereco.isEmpty())
            l << linhaEndereco;
        l << linhaFone << kDupla;
    }
    l << QStringLiteral("Venda nº ") + QString::number(ID_Venda) + QStringLiteral(" - ") +
             f("TIPO").AsString()
      << QStringLiteral("Data da Venda: ") + data(f("DATA"))
      << QStringLiteral("Hora da Venda: ") + hora(f("HORA"))
      << QStringLiteral("Venda feita no caixa nº ") + f("NCAIXA").AsString()
      << QStringLiteral("Usuário: ") + semTags(f("USUARIO").AsString())
      << QStringLiteral("Vendedor: ") + semTags(f("VENDEDOR").AsString());
    l << kSimples << QStringLiteral("<e><n>Itens</n></e>") << kPular;
    // The loop starts on the row the heading has just used, without another open. The separator
    // goes before each item except the first, so none is left hanging at the end.
    for (bool primeiro = true; !q.Eof(); q.Next(), primeiro = false) {
        if (!primeiro)
            l << QStringLiteral("--");
        // The item total is the stored TOTAL column, not a product worked out here from value,
        // quantity and discount.
        l << QStringLiteral("Código: ") + semTags(f("CPROD").AsString()) << semTags(f("DESCR").AsString())
          << caixa::Dinheiro(f("VALOR").AsCurrency()) + QStringLiteral(" Vun x ") +
                 caixa::Quantidade(f("QTD").AsCurrency()) + QStringLiteral(" Qtd - ") +
                 caixa::Dinheiro(f("DESCONTO").AsCurrency()) + QStringLiteral(" Desc")
          << QStringLiteral("Total Item: R$ ") + caixa::Dinheiro(f("TOTAL").AsCurrency());
    }

    // The table name is joined into the SQL text, so it must be a fixed name from the code, as in
    // both calls below. Counting goes through abrir and so drops the open result, which is why it
    // runs only after the items are written.
    auto contar = [&](const QString& tabela) {
        abrir(QStringLiteral("SELECT COUNT(*) AS N FROM ") + tabela +
              QStringLiteral(" WHERE ID_VENDA = :ID AND ATIVO = TRUE"));
        return f("N").AsInteger();
    };
    // Counting first keeps the heading off the paper when the sale has no active payments.
    if (contar(QStringLiteral("PAGAMENTOS")) > 0) {
        // The total is rounded in the query from value plus interest, with nulls taken as 0, and
        // payments come out in the order they were made.
        abrir(QStringLiteral(
            "SELECT P.DATA, P.HORA, F.DESCR AS FORMA_PAGAMENTO, P.VALOR, P.JUROS, "
            "CAST(ROUND(COALESCE(P.VALOR, 0) + "
            "COALESCE(P.JUROS, 0), 2) AS NUMERIC(15,4)) AS TOTAL, P.TROCO, P.DESCR, B.DESCR AS BANDEIRA FROM "
            "PAGAMENTOS P LEFT JOIN FORMAS_PAGAMENTO F ON F.ID = P.ID_FORMA_PAGAMENTO LEFT JOIN "
            "BANDEIRAS_CARTAO B "
            "ON B.ID = P.ID_BANDEIRA WHERE P.ID_VENDA = :ID AND P.ATIVO = TRUE ORDER BY P.DATA, P.HORA"));
        l << kSimples << QStringLiteral("<e><n>Pagamentos</n></e>") << kPular;
        for (bool primeiro = true; !q.Eof(); q.Next(), primeiro = false) {
            if (!primeiro)
                l << QStringLiteral("--");
            l << data(f("DATA")) + QStringLiteral(" - ") + hora(f("HORA")) + QStringLiteral(" - ") +
                     f("FORMA_PAGAMENTO").AsString()
              << QStringLiteral("Valor: ") + caixa::Dinheiro(f("VALOR").AsCurrency()) +
                     QStringLiteral(" + Juros: ") + caixa::Dinheiro(f("JUROS").AsCurrency()) +
                     QStringLiteral(" = Total: ") + caixa::Dinheiro(f("TOTAL").AsCurrency());
            if (f("TROCO").AsCurrency() > Currency())
                l << QStringLiteral("Troco: R$ ") + caixa::Dinheiro(f("TROCO").AsCurrency());
            if (!TKdBase::EstaVazio(f("DESCR").AsString()))
                l << QStringLiteral("Descrição: ") + semTags(f("DESCR").AsString());
            if (!TKdBase::EstaVazio(f("BANDEIRA").AsString()))
                l << QStringLiteral("Bandeira do Cartão: ") + f("BANDEIRA").AsString();
        }
    }
    bool temParcelas = false;
    // The count looks at PARCELAS, while the rows come from VPARCELAS, which also gives the paid
    // and remaining amounts. temParcelas carries the answer to the footer, after the query is
    // closed.
    if (contar(QStringLiteral("PARCELAS")) > 0) {
        temParcelas = true;
        abrir(QStringLiteral(
            "SELECT DATA, DESCR, VENCIMENTO, VALOR, PAGO, RESTANTE FROM VPARCELAS WHERE ID_VENDA = "
            ":ID AND ATIVO = TRUE ORDER BY VENCIMENTO"));
        l << kSimples << QStringLiteral("<e><n>Parcelas</n></e>") << kPular;
        for (bool primeiro = true; !q.Eof(); q.Next(), primeiro = false) {
            if (!primeiro)
                l << QStringLiteral("--");
            l << QStringLiteral("Parcela: ") + semTags(f("DESCR").AsString())
              << QStringLiteral("Data: ") + data(f("DATA")) + QStringLiteral(" - Vencimento: ") +
                     data(f("VENCIMENTO"))
              << QStringLiteral("Valor: R$ ") + caixa::Dinheiro(f("VALOR").AsCurrency())
              << QStringLiteral("Pago: R$ ") + caixa::Dinheiro(f("PAGO").AsCurrency())
              << QStringLiteral("Restante: R$ ") + caixa::Dinheiro(f("RESTANTE").AsCurrency());
        }
    }
    q.Close();
    l << kSimples << kPular << kPular << kPular << kSimples;
    // The debt declaration needs both an active instalment and the setting turned on; a sale
    // settled entirely by payments never shows it.
    if (temParcelas && Config && Config->ExibeMensagemDeclaracaoDividaCupomVendaPrazo())
        l << QStringLiteral(
                 "Declaro estar ciente e de acordo com o valor acima, comprometendo-me a efetuar o "
                 "pagamento no prazo máximo de 30 (trinta) dias. Em caso de atraso, incidirão juros "
                 "conforme acordado entre as partes.")
          << kPular << kSimples;
    l << (Config ? Config->MsgFimTermicaPadrao() : QString());
    return l;
}

void TVenda::ImprimirVenda() {
    const QStringList l = LinhasVenda();
    TKdImpTerm().Imprimir(l);
}

// Fills dados with the instalments that go into the booklet. Only those with nothing paid qualify:
// one of 100 with 30 already paid is left out. They follow ID order, whereas the receipt sorts by
// due date.
void TVenda::ListarCarne(TMemDataset& dados) {
    TSQLQuery& q = *m_dm.Consulta;
    q.Close();
    q.SetSQL(QStringLiteral(
        "SELECT ID_VENDA, ID_CLIENTE, NOME_CLIENTE, DATA, DESCR, VENCIMENTO, VALOR FROM VPARCELAS "
        "WHERE ID_VENDA = :ID AND ATIVO = TRUE AND PAGO = 0 ORDER BY ID"));
    q.ParamByName(QStringLiteral("ID")).SetAsInteger(ID_Venda);
    TDataModulo::AbrirComando(q);
    // The fields are taken from the query's own columns, so changing the SELECT changes the
    // dataset that the booklet receives. All are declared as text, whatever the column type.
    std::vector<TMemDataset::TFieldDef> defs;
    for (const QString& n : q.FieldNames())
        defs.push_back({n, TValorSQL::Tipo::Texto, 0});
    dados.DefinirCampos(defs);
    for (; !q.Eof(); q.Next()) {
        // Values are added by position, so they must keep the column order used for the
        // definitions above.
        std::vector<TValorSQL> linha;
        for (int i = 0; i < q.FieldCount(); ++i)
            linha.push_back(q.Fields(i).Valor());
        dados.AdicionarRegistro(linha);
    }
    q.Close();
    // Leaves the cursor at the first record, so the reader starts at the beginning and not where
    // the filling ended.
    dados.First();
}

// Hands the list to MostrarCarne when one is set; otherwise nothing is shown. It is called even
// when no instalment qualifies, with an empty dataset. carne lives only until this method returns,
// so the receiver must not hold a reference to it.
void TVenda::ImprimirCarne() {
    TMemDataset carne;
    ListarCarne(carne);
    if (MostrarCarne)
        MostrarCarne(carne);
}
