/*
 * Stores sales with their items, payments and instalments, opens the cash register, checks a
 * client's credit and fills the sales combo boxes, through SQL on one data module. Inserir is the
 * main path: it writes the sale row, passes the new id to InserirItem, InserirPagamento and
 * InserirParcela, lets AtualizarTipoVenda classify the result, and then concludes the operation.
 * The same steps can also run alone on a stored sale, when a flag makes them commit by themselves.
 * Nearly every statement goes through consulta, which reuses a single query object, so a result
 * must be read before the next statement is prepared.
 */
#include "sales/vendas/libVendas.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "database/Operacao.h"
#include "devices/posprinter/KdImpTerm.h"
#include "platform/core/Relogio.h"
#include "platform/core/TotalDeItem.h"
#include "registers/pessoas/libClientes.h"
#include "registers/produtos/libProdutos.h"
#include "sales/RegrasCaixa.h"
#include "sales/financeiro/libMovimentoCaixa.h"

namespace {

// Without a loaded configuration the terminal number falls back to 1, so rows are still stamped
// with a register.
int terminal() {
    return Config ? Config->NCaixa() : 1;
}
// Without a configuration the rows carry user id 0.
int usuario() {
    return Config ? Config->ID_Usuario : 0;
}
// Timestamps come from the application's clock object, not from the database server. Callers that
// need both a date and a time call this once and split the value, so the two halves belong to the
// same instant even around midnight.
TDateTime agora() {
    return QDateTimeToDateTime(Relogio::atual().agora());
}
QString quatroCasas(Currency v) {
    return TKdBase::FormatarValor(4, false, v);
}

} // namespace

// Binds to the global data module by dereferencing DataModulo, so that pointer must be set before
// a TVenda is built this way. m_dm is a reference and the module must outlive the object.
TVenda::TVenda() : m_dm(*DataModulo) {}
TVenda::TVenda(TDataModulo& dm) : m_dm(dm) {}

// Closes the shared query and replaces its statement, which discards whatever result was open on
// it. The reference returned is the same object each time, so two results obtained here can't be
// held side by side; copy the values out before calling another method that queries.
TSQLQuery& TVenda::consulta(const QString& sql) {
    m_dm.Consulta->Close();
    m_dm.Consulta->SetSQL(sql);
    return *m_dm.Consulta;
}

// ------------------------------------------------------------------ cash opening

int TVenda::ObterAberturaAtual() {
    return TMovimentoCaixa().ObterAberturaAtual();
}

// Looks at the newest opening of the given register, the one with the highest ID, and returns its
// ABERTO flag. An older opening left open has no effect. A register that was never opened gives
// MAX(ID) null, no row matches, and the answer is false.
bool TVenda::CaixaAberto(int nCaixa) {
    bool aberto = false;
    EmOperacao(
        *m_dm.Transacao, QStringLiteral("Erro ao verificar se caixa está aberto!"), TFimTransacao::Manter,
        [&] {
            TSQLQuery& q = consulta(QStringLiteral(
                "SELECT ABERTO FROM ABERTURAS_CAIXAS WHERE ID = (SELECT MAX(ID) FROM ABERTURAS_CAIXAS WHERE "
                "NCAIXA = :NCAIXA)"));
            q.ParamByName(QStringLiteral("NCAIXA")).SetAsInteger(nCaixa);
            q.Open();
            aberto = !q.Eof() && q.FieldByName(QStringLiteral("ABERTO")).AsBoolean();
        });
    return aberto;
}

// Refuses with a warning and false when this terminal's newest opening is still open. Otherwise it
// commits a new opening with ABERTO set, which is the row CaixaAberto will find from then on, and
// prints a slip.
bool TVenda::AbrirCaixa(Currency troco) {
    if (CaixaAberto(terminal())) {
        TKdBase::MostrarAviso(QStringLiteral(
            "Houve uma falha pois houve uma tentativa de abrir o caixa sendo que ele já esta aberto!"));
        return false;
    }
    // Taken once and used for the stored date, the stored time and the printed slip, so that paper
    // and record agree.
    const TDateTime t = agora();
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao abrir o caixa!"), TFimTransacao::Commit, [&] {
        TSQLQuery& q = consulta(QStringLiteral(
            "INSERT INTO ABERTURAS_CAIXAS (ID_USUARIO, NCAIXA, DATA_ABERTURA, HORA_ABERTURA, TROCO, ABERTO) "
            "VALUES (:ID_USUARIO, :NCAIXA, :DATA, :HORA, :TROCO, TRUE)"));
        q.ParamByName(QStringLiteral("ID_USUARIO")).SetAsInteger(usuario());
        q.ParamByName(QStringLiteral("NCAIXA")).SetAsInteger(terminal());
        q.ParamByName(QStringLiteral("DATA")).SetAsDate(t);
        q.ParamByName(QStringLiteral("HORA")).SetAsTime(t);
        q.ParamByName(QStringLiteral("TROCO")).SetAsCurrency(troco);
        q.ExecSQL();
    });
    // The slip is built after the committing operation. The user name passes through
    // McPosTextoSemTags because the printed lines carry formatting tags of their own, and a name
    // must not be read as one.
    const QDateTime dt = DateTimeToQDateTime(t);
    TKdImpTerm().Imprimir(
        {QStringLiteral("<e></ce><n>"), QStringLiteral("ABERTURA DE CAIXA"), QStringLiteral("</n></e></ae>"),
         QStringLiteral("Data: ") + dt.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - Hora: ") +
             dt.toString(QStringLiteral("HH:mm:ss")),
         QStringLiteral("</linha_dupla>"), QStringLiteral("Caixa Nº ") + QString::number(terminal()),
         QStringLiteral("Usuário: ") + (Config ? McPosTextoSemTags(Config->Nome_Usuario) : QString()),
         QStringLiteral("Troco: R$ ") + caixa::Dinheiro(troco), QStringLiteral("</pular_linhas>"),
         QStringLiteral("</pular_linhas>"), QStringLiteral("</pular_linhas>"),
         QStringLiteral("</linha_simples>")});
    return true;
}

// Adds to the change fund of the current opening. The sum is done inside the UPDATE, so it applies
// to the value stored at that moment, and a null TROCO counts as zero: null plus 50.00 gives
// 50.00.
void TVenda::AdicionarTroco(Currency valor) {
    const int abertura = ObterAberturaAtual();
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao adicionar o troco!"), TFimTransacao::Commit, [&] {
        TSQLQuery& q = consulta(
            QStringLiteral("UPDATE ABERTURAS_CAIXAS SET TROCO = COALESCE(TROCO, 0) + :VALOR WHERE ID = :ID"));
        q.ParamByName(QStringLiteral("VALOR")).SetAsCurrency(valor);
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(abertura);
        q.ExecSQL();
    });
}

// Counts the sales tied to the current opening whatever their ATIVO flag, so a deactivated sale is
// still included. COUNT returns one row even when nothing matches, which is why the field is read
// without testing Eof.
int TVenda::ContarVendasAbertura() {
    const int abertura = ObterAberturaAtual();
    int n = 0;
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao contar vendas!"), TFimTransacao::Manter, [&] {
        TSQLQuery& q =
            consulta(QStringLiteral("SELECT COUNT(*) AS N FROM VENDAS WHERE ID_ABERTURA_CAIXA = :ID"));
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(abertura);
        q.Open();
        n = q.FieldByName(QStringLiteral("N")).AsInteger();
    });
    return n;
}

// ------------------------------------------------------------------ storing a sale

bool TVenda::Inserir(TDataSet& itens, TDataSet& pagamentos, TDataSet& parcelas, bool imprimirCarne) {
    // On a network link the sale starts on a connection checked to be alive: the attachment set aside is
    // taken up only when the server still answers for it.
    if (Config && (Config->TipoConexao() == TTipoConexao(2) || Config->TipoConexao() == TTipoConexao(3)))
        m_dm.Estacionar();
    // One operation for the whole sale, its type included: nothing is committed before every row is in,
    // and the steps inside commit with it, once.
    TOperacaoBanco venda(*m_dm.Transacao);
    // Opening, seller and time are settled before the sale row is prepared, so one set of values
    // goes into the header.
    const int abertura = ObterAberturaAtual();
    const int vendedor = Config ? Config->ID_Vendedor() : 1;
    const TDateTime t = agora();
    // The header goes in first because every item, payment and instalment refers to its ID. The
    // type written here, 1, is provisional: it can't be known until the other rows exist, and
    // AtualizarTipoVenda sets it below.
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao inserir venda!"), TFimTransacao::Manter, [&] {
        TSQLQuery& q = consulta(QStringLiteral(
            "INSERT INTO VENDAS (ID_CLIENTE, ID_USUARIO, ID_TIPO_VENDA, ID_VENDEDOR, ID_ABERTURA_CAIXA, "
            "NCAIXA, "
            "DATA, HORA, ATIVO) VALUES (:ID_CLIENTE, :ID_USUARIO, 1, :ID_VENDEDOR, :ID_ABERTURA, :NCAIXA, "
            ":DATA, :HORA, TRUE) RETURNING ID"));
        q.ParamByName(QStringLiteral("ID_CLIENTE")).SetAsInteger(ID_Cliente);
        q.ParamByName(QStringLiteral("ID_USUARIO")).SetAsInteger(usuario());
        q.ParamByName(QStringLiteral("ID_VENDEDOR")).SetAsInteger(vendedor);
        q.ParamByName(QStringLiteral("ID_ABERTURA")).SetAsInteger(abertura);
        q.ParamByName(QStringLiteral("NCAIXA")).SetAsInteger(terminal());
        q.ParamByName(QStringLiteral("DATA")).SetAsDate(t);
        q.ParamByName(QStringLiteral("HORA")).SetAsTime(t);
        // RETURNING makes the INSERT yield a row, so it is run with Open and not ExecSQL. The
        // other inserts that need their new id work the same way.
        q.Open();
        // The new id is kept in the member, where callers and later steps can read it. It is set
        // before the operation is concluded, so a value here doesn't prove that the sale was
        // stored.
        ID_Venda = q.FieldByName(QStringLiteral("ID")).AsInteger();
    });
    auto campo = [](TDataSet& d, const char* nome) -> const TField& {
        return d.FieldByName(QString::fromLatin1(nome));
    };
    // Passing false for avulso leaves the commit and the action log out of each item; with true,
    // InserirItem would commit in the middle of the sale. A result below 1 is turned into an
    // exception, which leaves the method before Concluir.
    for (itens.First(); !itens.Eof(); itens.Next())
        if (InserirItem(ID_Venda, campo(itens, "ID_PRODUTO").AsInteger(), campo(itens, "XPROD").AsString(),
                        campo(itens, "VALOR").AsCurrency(), campo(itens, "QTD").AsCurrency(),
                        campo(itens, "DESCONTO").AsCurrency(), false) < 1)
            throw Exception(QStringLiteral("Erro ao inserir item da venda!"));
    // Payments made with the sale belong to no instalment and bear no interest, hence the 0 and
    // the empty Currency. InserirPagamento answers 0 for a refused amount, and here that stops the
    // whole sale.
    for (pagamentos.First(); !pagamentos.Eof(); pagamentos.Next())
        if (InserirPagamento(ID_Venda, 0, campo(pagamentos, "VALOR").AsCurrency(), Currency(),
                             campo(pagamentos, "TROCO").AsCurrency(),
                             campo(pagamentos, "IDENTIFICACAO").AsString(),
                             campo(pagamentos, "ID_FORMA_PAGAMENTO").AsInteger(),
                             campo(pagamentos, "ID_BANDEIRA").AsInteger(), false) < 1)
            throw Exception(QStringLiteral("Erro ao inserir pagamento da venda!"));
    // Each instalment is charged to the client of the sale, ID_Cliente, and stays uncommitted like
    // the rows before it.
    for (parcelas.First(); !parcelas.Eof(); parcelas.Next())
        if (InserirParcela(ID_Venda, ID_Cliente, campo(parcelas, "PARCELA").AsString(),
                           campo(parcelas, "VALOR").AsCurrency(), campo(parcelas, "VENCIMENTO").AsDateTime(),
                           false) < 1)
            throw Exception(QStringLiteral("Erro ao inserir parcela da venda!"));
    // Must follow the three loops, since the type is worked out from the items, payments and
    // instalments already written.
    AtualizarTipoVenda(ID_Venda);
    // The optional hook runs with all the rows and the final type in place but before the
    // operation concludes. An exception thrown from it therefore keeps Concluir from being
    // reached.
    if (AntesDeConfirmar)
        AntesDeConfirmar(ID_Venda);
    // The instalment booklet is printed after this point, so that no paper is handed out for a
    // sale that failed to conclude. Failures leave the method as exceptions, and the return value
    // is true whenever the end is reached.
    venda.Concluir();
    if (imprimirCarne)
        ImprimirCarne();
    return true;
}

// Stores a sale with items alone by giving Inserir two empty datasets. With items of 80.00 the
// payments sum to 0 and there are no instalments, so AtualizarTipoVenda ends at kTipoConsignada.
bool TVenda::InserirSemPagamento(TDataSet& itens) {
    // A dataset without rows: Eof is true from the start, so the loops in Inserir don't run their
    // bodies. FieldByName still has to return a reference, and gives a field bound to a null
    // value.
    class TVazio : public TDataSet {
      public:
        void First() override {}
        void Next() override {}
        bool Eof() const override { return true; }
        bool IsEmpty() const override { return true; }
        const TField& FieldByName(const QString&) const override { return m_campo; }

      private:
        // Declared before m_campo because members are built in that order and m_campo is given the
        // address of this one.
        TValorSQL m_nulo;
        TField m_campo{QStringLiteral("ID"), &m_nulo};
    } pagamentos, parcelas;
    return Inserir(itens, pagamentos, parcelas, false);
}

// Writes one item, lowers the product's stock and returns the new item id. With avulso false the
// caller owns the transaction; with avulso true the item is an addition to a stored sale, so the
// method commits and logs the stock change itself. A bad quantity throws before any statement
// runs.
int TVenda::InserirItem(int idVenda, int idProduto, const QString& descricao, Currency valor, Currency qtd,
                        Currency desconto, bool avulso) {
    // The record's own guard: whatever window or routine calls it, a sale never carries a zero or
    // negative quantity (it would lower the total and put stock back).
    if (!caixa::QuantidadeValida(qtd))
        throw Exception(caixa::MensagemQuantidadeInvalida());
    // Checked together with the quantity ahead of the insert, so both guards act before a row or
    // the stock is touched.
    ExigirTotalDeItem(descricao, valor, qtd, desconto);
    int id = 0;
    EmOperacao(
        *m_dm.Transacao, QStringLiteral("Erro ao inserir itens na venda!"), TFimTransacao::Manter, [&] {
            // On the second query, which keeps the insert prepared from one item to the next while the first
            // one runs the stock statements.
            TSQLQuery& q = *m_dm.Consulta2;
            const QString sql = QStringLiteral(
                "INSERT INTO VENDA_ITENS (ID_VENDA, ID_PRODUTO, NCAIXA, DESCR, VALOR, QTD, DESCONTO) VALUES "
                "(:ID_VENDA, :ID_PRODUTO, :NCAIXA, :DESCR, :VALOR, :QTD, :DESCONTO) RETURNING ID");
            q.SetSQL(sql);
            q.ParamByName(QStringLiteral("ID_VENDA")).SetAsInteger(idVenda);
            q.ParamByName(QStringLiteral("ID_PRODUTO")).SetAsInteger(idProduto);
            q.ParamByName(QStringLiteral("NCAIXA")).SetAsInteger(terminal());
            // The stored description is cut to 120 characters, while the warning and the log below
            // use the full text.
            q.ParamByName(QStringLiteral("DESCR")).SetAsString(descricao.left(120));
            q.ParamByName(QStringLiteral("VALOR")).SetAsCurrency(valor);
            q.ParamByName(QStringLiteral("QTD")).SetAsCurrency(qtd);
            q.ParamByName(QStringLiteral("DESCONTO")).SetAsCurrency(desconto);
            q.Open();
            id = q.FieldByName(QStringLiteral("ID")).AsInteger();
            q.Close();
        });
    // The stock before the sale only feeds the action log of an item added to a stored sale.
    Currency antes;
    // Has to be read before BaixarEstoque changes it. A product id that isn't found counts as zero
    // stock.
    if (avulso)
        EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao pegar estoque antigo!"), TFimTransacao::Manter,
                   [&] {
                       TSQLQuery& q = consulta(QStringLiteral("SELECT ESTOQUE FROM PRODUTOS WHERE ID = :ID"));
                       q.ParamByName(QStringLiteral("ID")).SetAsInteger(idProduto);
                       q.Open();
                       antes = q.Eof() ? Currency() : q.FieldByName(QStringLiteral("ESTOQUE")).AsCurrency();
                   });
    // Built on the same data module, so the stock change belongs to the same transaction as the
    // item row. The result says whether the stock went negative; that leads to a warning at most,
    // and the item remains in the sale.
    const bool negativo = TProduto(m_dm).BaixarEstoque(idProduto, qtd);
    if (negativo && Config && Config->AvisarEstoqueNegativo())
        TKdBase::MostrarAviso(QStringLiteral("Não há quantidade suficiente do produto ") + descricao +
                              QStringLiteral(" em estoque!"));
    // The statements above ended with Manter, so this commit makes item and stock permanent before
    // the log entry is written. The new stock in the log is calculated, not read back: 10 before
    // and 3 sold are logged as 10 and 7, with four decimals.
    if (avulso) {
        TGuardaTransacao(*m_dm.Transacao).Commit();
        RegistrarAlteracao(QStringLiteral("Inserido Item ") + descricao + QStringLiteral(" na venda ") +
                               QString::number(idVenda),
                           QStringLiteral("PRODUTOS"), QStringLiteral("ESTOQUE"), quatroCasas(antes),
                           quatroCasas(antes - qtd));
    }
    return id;
}

// Checks the amount, stores the payment through gravarPagamento and prints a receipt if both the
// Imprime member and the configuration ask for it. It returns the payment id, or 0 when the amount
// is refused, in which case nothing is written. Pass confirmar as false inside a larger operation.
int TVenda::InserirPagamento(int idVenda, int idParcela, Currency valor, Currency juros, Currency troco,
                             const QString& descricao, int forma, int bandeira, bool confirmar) {
    // The amount plus interest must be above zero, with one exception: exactly zero is accepted
    // for kFormaSemPagamento. So 0.00 in that form passes, 0.00 in another form is refused, and
    // -5.00 is refused in every form.
    if (valor + juros <= Currency() && !(forma == kFormaSemPagamento && valor + juros == Currency())) {
        TKdBase::MostrarAviso(QStringLiteral("Valor inválido!\rR$ ") +
                              TKdBase::FormatarValor(2, false, valor + juros));
        return 0;
    }
    const int id =
        gravarPagamento(idVenda, idParcela, valor, juros, troco, descricao, forma, bandeira, confirmar);
    if (Imprime && Config && Config->ImprimeRecebimento())
        ImprimirRecebimento(idParcela, idVenda, valor, juros, troco);
    return id;
}

int TVenda::InserirEstorno(int idVenda, Currency valor, const QString& descricao, int forma, int bandeira) {
    if (valor <= Currency()) {
        TKdBase::MostrarAviso(QStringLiteral("Valor inválido!"));
        return 0;
    }
    return gravarPagamento(idVenda, 0, -valor, Currency(), Currency(), descricao, forma, bandeira, true);
}

// The insert shared by payments and refunds. It doesn't check the sign or size of the amount, so
// callers must do that first. confirmar chooses between committing here and leaving the row to the
// caller's transaction.
int TVenda::gravarPagamento(int idVenda, int idParcela, Currency valor, Currency juros, Currency troco,
                            const QString& descricao, int forma, int bandeira, bool confirmar) {
    // The row is tied to the opening current now, not to the one of the sale, so money received
    // later counts in the register session that took it.
    const int abertura = ObterAberturaAtual();
    const TDateTime t = agora();
    int id = 0;
    EmOperacao(
        *m_dm.Transacao, QStringLiteral("Erro ao inserir pagamento!"),
        (confirmar ? TFimTransacao::Commit : TFimTransacao::Manter), [&] {
            TSQLQuery& q = consulta(QStringLiteral(
                "INSERT INTO PAGAMENTOS (ID_VENDA, ID_ABERTURA_CAIXA, ID_FORMA_PAGAMENTO, ID_USUARIO, "
                "NCAIXA, "
                "ID_BANDEIRA, ID_PARCELA, VALOR, JUROS, TROCO, DESCR, DATA, HORA, ATIVO) VALUES (:ID_VENDA, "
                ":ID_ABERTURA, :ID_FORMA, :ID_USUARIO, :NCAIXA, :ID_BANDEIRA, :ID_PARCELA, :VALOR, :JUROS, "
                ":TROCO, "
                ":DESCR, :DATA, :HORA, TRUE) RETURNING ID"));
            q.ParamByName(QStringLiteral("ID_VENDA")).SetAsInteger(idVenda);
            q.ParamByName(QStringLiteral("ID_ABERTURA")).SetAsInteger(abertura);
            q.ParamByName(QStringLiteral("ID_FORMA")).SetAsInteger(forma);
            q.ParamByName(QStringLiteral("ID_USUARIO")).SetAsInteger(usuario());
            q.ParamByName(QStringLiteral("NCAIXA")).SetAsInteger(terminal());
            q.ParamByName(QStringLiteral("ID_BANDEIRA")).SetAsInteger(bandeira);
            q.ParamByName(QStringLiteral("ID_PARCELA")).SetAsInteger(idParcela);
            q.ParamByName(QStringLiteral("VALOR")).SetAsCurrency(valor);
            q.ParamByName(QStringLiteral("JUROS")).SetAsCurrency(juros);
            q.ParamByName(QStringLiteral("TROCO")).SetAsCurrency(troco);
            q.ParamByName(QStringLiteral("DESCR")).SetAsString(descricao.left(255));
            q.ParamByName(QStringLiteral("DATA")).SetAsDate(t);
            q.ParamByName(QStringLiteral("HORA")).SetAsTime(t);
            q.Open();
            id = q.FieldByName(QStringLiteral("ID")).AsInteger();
        });
    return id;
}

// Stores one instalment and returns its id. The amount is written as given, without a check. As
// with payments, confirmar is false when the row is part of a larger operation.
int TVenda::InserirParcela(int idVenda, int idCliente, const QString& rotulo, Currency valor,
                           TDateTime vencimento, bool confirmar) {
    const TDateTime t = agora();
    int id = 0;
    EmOperacao(
        *m_dm.Transacao, QStringLiteral("Erro ao inserir parcelas da venda!"),
        (confirmar ? TFimTransacao::Commit : TFimTransacao::Manter), [&] {
            TSQLQuery& q = consulta(QStringLiteral(
                "INSERT INTO PARCELAS (ID_VENDA, ID_CLIENTE, ID_USUARIO, NCAIXA, DESCR, VALOR, DATA, HORA, "
                "VENCIMENTO, ATIVO) VALUES (:ID_VENDA, :ID_CLIENTE, :ID_USUARIO, :NCAIXA, :DESCR, :VALOR, "
                ":DATA, "
                ":HORA, :VENCIMENTO, TRUE) RETURNING ID"));
            q.ParamByName(QStringLiteral("ID_VENDA")).SetAsInteger(idVenda);
            q.ParamByName(QStringLiteral("ID_CLIENTE")).SetAsInteger(idCliente);
            q.ParamByName(QStringLiteral("ID_USUARIO")).SetAsInteger(usuario());
            q.ParamByName(QStringLiteral("NCAIXA")).SetAsInteger(terminal());
            // The label is limited to 5 characters; "12/12" just fits.
            q.ParamByName(QStringLiteral("DESCR")).SetAsString(rotulo.left(5));
            q.ParamByName(QStringLiteral("VALOR")).SetAsCurrency(valor);
            q.ParamByName(QStringLiteral("DATA")).SetAsDate(t);
            q.ParamByName(QStringLiteral("HORA")).SetAsTime(t);
            q.ParamByName(QStringLiteral("VENCIMENTO")).SetAsDate(vencimento);
            q.Open();
            id = q.FieldByName(QStringLiteral("ID")).AsInteger();
        });
    return id;
}

// Derives the sale's type by comparing the item total with the payments made on the day of the
// sale. Equal sums give kTipoAVista. Otherwise an active instalment gives kTipoParcelada, failing
// that an active payment in a form other than 90 gives kTipoAlterada, and the rest is
// kTipoConsignada. Items of 100.00 with 40.00 paid and one instalment become kTipoParcelada.
void TVenda::AtualizarTipoVenda(int idVenda) {
    // Counts active payments dated the same day as the sale. A debt settled on a later date
    // therefore doesn't turn the sale into kTipoAVista.
    auto somarPagos = [&] {
        Currency p;
        EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao somar pagamentos da venda na data da venda!"),
                   TFimTransacao::Manter, [&] {
                       TSQLQuery& q = consulta(
                           QStringLiteral("SELECT COALESCE(SUM(P.VALOR), 0) AS S FROM PAGAMENTOS P JOIN "
                                          "VENDAS V ON V.ID = P.ID_VENDA "
                                          "WHERE P.ID_VENDA = :ID AND P.ATIVO = TRUE AND P.DATA = V.DATA"));
                       q.ParamByName(QStringLiteral("ID")).SetAsInteger(idVenda);
                       q.Open();
                       p = q.FieldByName(QStringLiteral("S")).AsCurrency();
                   });
        return p;
    };
    Currency p = somarPagos();
    Currency itens;
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao somar itens da venda!"), TFimTransacao::Manter, [&] {
        TSQLQuery& q = consulta(
            QStringLiteral("SELECT COALESCE(SUM(TOTAL), 0) AS S FROM VENDA_ITENS WHERE ID_VENDA = :ID"));
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(idVenda);
        q.Open();
        itens = q.FieldByName(QStringLiteral("S")).AsCurrency();
    });
    const Currency d = itens - p;
    // Absorbs a small rounding difference into the newest payment. If raw() counts
    // ten-thousandths, as the NUMERIC(15,4) cast suggests, the range is anything under 0.02 either
    // way: items of 100.00 and payments of 99.99 give d = 0.01, raw 100, and the payment is raised
    // by 0.01. A difference of exactly 0.02 is left alone.
    if (d != Currency() && d.raw() > -200 && d.raw() < 200) {
        EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao arrendodar pagamento!"), TFimTransacao::Commit,
                   [&] {
                       TSQLQuery& q = consulta(
                           QStringLiteral("UPDATE PAGAMENTOS SET VALOR = CAST(VALOR + CAST(:D AS "
                                          "NUMERIC(15,4)) AS NUMERIC(15,4)) WHERE ID = (SELECT MAX(ID) FROM "
                                          "PAGAMENTOS WHERE ID_VENDA = :ID)"));
                       q.ParamByName(QStringLiteral("D")).SetAsCurrency(d);
                       q.ParamByName(QStringLiteral("ID")).SetAsInteger(idVenda);
                       q.ExecSQL();
                   });
        // Summed again from the table instead of adding d, because the UPDATE changes no row when
        // the sale has no payments.
        p = somarPagos();
    }
    // Reports only whether the statement finds a row. It reuses the shared query, so each call
    // replaces the result of the one before.
    auto existe = [&](const QString& sql) {
        TSQLQuery& q = consulta(sql);
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(idVenda);
        TDataModulo::AbrirComando(q);
        return !q.Eof();
    };
    int tipo = kTipoAVista;
    // The instalment test comes first, so a sale with both an instalment and a partial payment is
    // kTipoParcelada. Payments above the item total also count as different and enter this branch.
    if (p != itens) {
        if (existe(QStringLiteral("SELECT FIRST 1 ID FROM PARCELAS WHERE ID_VENDA = :ID AND ATIVO = TRUE")))
            tipo = kTipoParcelada;
        else if (existe(
                     QStringLiteral("SELECT FIRST 1 ID FROM PAGAMENTOS WHERE ID_VENDA = :ID AND ATIVO = TRUE "
                                    "AND ID_FORMA_PAGAMENTO <> 90")))
            tipo = kTipoAlterada;
        else
            tipo = kTipoConsignada;
    }
    // A statement of the data module's own: its failure reads as the module reports it. Committed here,
    // or with the sale when it runs inside the sale's operation.
    const QString sql = QStringLiteral("UPDATE VENDAS SET ID_TIPO_VENDA = :TIPO WHERE ID = :ID");
    EmOperacao(*m_dm.Transacao, QString(), TFimTransacao::Commit, [&] {
        try {
            TSQLQuery& q = consulta(sql);
            q.ParamByName(QStringLiteral("TIPO")).SetAsInteger(tipo);
            q.ParamByName(QStringLiteral("ID")).SetAsInteger(idVenda);
            q.ExecSQL();
        } catch (const std::exception& e) {
            m_dm.ErroComando(sql, e);
        }
    });
}

// Tells whether a sale row has this id, without looking at ATIVO, so a deactivated sale also
// counts as existing. It holds its own transaction guard and commits it after the read.
bool TVenda::VendaExiste(int idVenda) {
    TGuardaTransacao guarda(*m_dm.Transacao);
    TSQLQuery& q = consulta(QStringLiteral("SELECT ID FROM VENDAS WHERE ID = :ID"));
    q.ParamByName(QStringLiteral("ID")).SetAsInteger(idVenda);
    TDataModulo::AbrirComando(q);
    // Copied before Close, because closing the query drops the result that Eof describes.
    const bool existe = !q.Eof();
    q.Close();
    guarda.Commit();
    return existe;
}

// Adds the TOTAL of each item, the same figure AtualizarTipoVenda compares with the payments. A
// sale without items, or an unknown id, gives zero.
Currency TVenda::SomarItens(int idVenda) {
    Currency s;
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro somar itens da venda!"), TFimTransacao::Manter, [&] {
        TSQLQuery& q = consulta(
            QStringLiteral("SELECT COALESCE(SUM(TOTAL), 0) AS S FROM VENDA_ITENS WHERE ID_VENDA = :ID"));
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(idVenda);
        q.Open();
        s = q.FieldByName(QStringLiteral("S")).AsCurrency();
    });
    return s;
}

// Adds active payments of any date, unlike the sum in AtualizarTipoVenda, which is limited to the
// day of the sale. Refunds enter as negative rows, so 100.00 paid and 30.00 refunded gives 70.00.
// A null ATIVO is treated as inactive.
Currency TVenda::SomarPagamentos(int idVenda) {
    Currency s;
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro somar pagamentos da venda!"), TFimTransacao::Manter,
               [&] {
                   TSQLQuery& q =
                       consulta(QStringLiteral("SELECT COALESCE(SUM(VALOR), 0) AS S FROM PAGAMENTOS WHERE "
                                               "ID_VENDA = :ID AND COALESCE(ATIVO, FALSE) "
                                               "= TRUE"));
                   q.ParamByName(QStringLiteral("ID")).SetAsInteger(idVenda);
                   q.Open();
                   s = q.FieldByName(QStringLiteral("S")).AsCurrency();
               });
    return s;
}

void TVenda::RegistrarAlteracao(const QString& identificacao, const QString& tabela, const QString& campo,
                                const QString& antigo, const QString& novo) {
    m_dm.RegistrarAlteracao(identificacao, tabela, campo, antigo, novo);
}

// ------------------------------------------------------------------ clients

bool TVenda::VerificarParcelasCliente(int idCliente, TDataSet& parcelas) {
    // As in VerificarRestricoesCliente, true means the sale is to be held back. Without
    // instalments no credit is asked for, so the client isn't checked.
    if (parcelas.IsEmpty())
        return false;
    // The instalments are tested as one sum of store credit: three of 50.00 are checked as 150.00,
    // not one by one.
    return VerificarRestricoesCliente(idCliente, kFormaCreditoLoja,
                                      TDataModulo::SomarCampo(parcelas, QStringLiteral("VALOR")));
}

// Returns true, after showing the reason, when the client may not take this amount, and false when
// nothing stands in the way. The overdue check depends on the payment form and a setting; the
// limit check applies to whatever form is passed.
bool TVenda::VerificarRestricoesCliente(int idCliente, int forma, Currency valor) {
    // The limit as the client's record loads it ("Erro ao carregar dados do cliente!" on a failure).
    TCliente cliente;
    cliente.SetID(idCliente);
    cliente.Carregar();
    const Currency limite = cliente.Limite();
    if ((forma == kFormaCreditoLoja || forma == kFormaSemPagamento) && Config &&
        Config->BloquearVendas30DiasAtrazo()) {
        int atrasadas = 0;
        EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao contar parcelas em atrazo!"),
                   TFimTransacao::Manter, [&] {
                       // An instalment counts from the 31st day after its due date, as 30 days
                       // exactly is not above 30. Today's date is passed from the application's
                       // clock, so the database server's date plays no part.
                       TSQLQuery& q =
                           consulta(QStringLiteral("SELECT COUNT(*) AS N FROM VPARCELAS P JOIN VENDAS V ON "
                                                   "V.ID = P.ID_VENDA WHERE P.ID_CLIENTE "
                                                   "= "
                                                   ":ID AND P.ATIVO = TRUE AND P.RESTANTE > 0 AND "
                                                   "(CAST(:HOJE AS DATE) - P.VENCIMENTO) > 30 AND "
                                                   "V.ATIVO = TRUE"));
                       q.ParamByName(QStringLiteral("ID")).SetAsInteger(idCliente);
                       q.ParamByName(QStringLiteral("HOJE")).SetAsDate(agora());
                       q.Open();
                       atrasadas = q.FieldByName(QStringLiteral("N")).AsInteger();
                   });
        // A single overdue instalment is enough, and it blocks before the limit is considered.
        if (atrasadas > 0) {
            TKdBase::MostrarAviso(
                QStringLiteral("Existem débitos para esse cliente com mais de 30 dias de atrazo!"));
            return true;
        }
    }
    // A limit of zero means that no limit is set, not that the client has no credit.
    if (limite == Currency())
        return false;
    // The new amount is added to what the client still owes. With a limit of 500.00, 450.00 owed
    // and a new 100.00, the excess is 50.00 and the sale is blocked; with a new 50.00 the excess
    // is zero and it passes.
    const Currency excesso = valor + SomarParcelasRestantes(idCliente) - limite;
    if (excesso > Currency()) {
        TKdBase::MostrarAviso(QStringLiteral("O limite do cliente foi ultrapassado em R$ ") +
                              caixa::Dinheiro(excesso));
        return true;
    }
    return false;
}

// Adds up RESTANTE and not the face value, so an instalment of 200.00 with 80.00 remaining weighs
// 80.00 against the limit. A client without such instalments gives zero.
Currency TVenda::SomarParcelasRestantes(int idCliente) {
    Currency s;
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao somar parcelas restantes!"), TFimTransacao::Manter,
               [&] {
                   // What the client still owes: active instalments of active sales, as the overdue
                   // check counts them; a deleted sale or a deactivated instalment owes nothing.
                   TSQLQuery& q = consulta(QStringLiteral(
                       "SELECT COALESCE(SUM(P.RESTANTE), 0) AS S FROM VPARCELAS P JOIN VENDAS V ON V.ID = "
                       "P.ID_VENDA WHERE P.ID_CLIENTE = :ID AND P.ATIVO = TRUE AND V.ATIVO = TRUE"));
                   q.ParamByName(QStringLiteral("ID")).SetAsInteger(idCliente);
                   q.Open();
                   s = q.FieldByName(QStringLiteral("S")).AsCurrency();
               });
    return s;
}

// ------------------------------------------------------------------ combo boxes

void TVenda::PreencherComboTiposVenda(TComboItens& combo, bool todos) {
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao carregar combobox tipos venda!"),
               TFimTransacao::Manter, [&] {
                   TSQLQuery& q = consulta(
                       todos ? QStringLiteral("SELECT ID, DESCR FROM TIPOS_VENDA WHERE ID <> 4 ORDER BY ID")
                             : QStringLiteral("SELECT ID, DESCR FROM TIPOS_VENDA WHERE ID = 1 ORDER BY ID"));
                   q.Open();
                   // Cleared after Open, so a query that fails to open leaves the previous entries
                   // in place. The other two combo methods keep the same order.
                   combo.Limpar();
                   for (; !q.Eof(); q.Next())
                       combo.Adicionar(q.FieldByName(QStringLiteral("DESCR")).AsString(),
                                       q.FieldByName(QStringLiteral("ID")).AsInteger());
                   combo.SelecionarPrimeiro();
               });
}

void TVenda::PreencherComboFormasPagamento(TComboItens& combo, const QList<int>& excluidos, bool todos) {
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao carregar combobox formas de pagamento!"),
               TFimTransacao::Manter, [&] {
                   TSQLQuery& q =
                       consulta(QStringLiteral("SELECT ID, DESCR FROM FORMAS_PAGAMENTO ORDER BY ID"));
                   q.Open();
                   combo.Limpar();
                   if (todos)
                       combo.Adicionar(QStringLiteral("TODOS"), 0);
                   for (; !q.Eof(); q.Next()) {
                       const int id = q.FieldByName(QStringLiteral("ID")).AsInteger();
                       // The ids are ours, but the filter stays out of the statement text all the same.
                       if (!excluidos.contains(id))
                           combo.Adicionar(q.FieldByName(QStringLiteral("DESCR")).AsString(), id);
                   }
                   combo.SelecionarPrimeiro();
               });
}

// Lists the card brands in order of description, not id. Unlike the other two combos it selects no
// entry, so the choice is left to the caller.
void TVenda::PreencherComboBandeiras(TComboItens& combo) {
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao carregar combobox bandeiras cartões!"),
               TFimTransacao::Manter, [&] {
                   TSQLQuery& q =
                       consulta(QStringLiteral("SELECT ID, DESCR FROM BANDEIRAS_CARTAO ORDER BY DESCR"));
                   q.Open();
                   combo.Limpar();
                   for (; !q.Eof(); q.Next())
                       combo.Adicionar(q.FieldByName(QStringLiteral("DESCR")).AsString(),
                                       q.FieldByName(QStringLiteral("ID")).AsInteger());
               });
}
