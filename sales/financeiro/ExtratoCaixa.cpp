// The statements of one cash opening: the receipt-printer one (detailed or summary) and the A4 one. Both
// recompute every figure from the rows; the totals stored at closing are never read here.
#include "database/KdDB.h"
#include "database/Operacao.h"
#include "platform/dataset/MemDataset.h"
#include "sales/financeiro/ApoioFinanceiro.h"
#include "sales/financeiro/libDespesas.h"
#include "sales/financeiro/libMovimentoCaixa.h"
#include "sales/financeiro/libSangrias.h"

using namespace financeiro;

namespace {

struct TCabecalho {
    int nCaixa = 0;
    TDateTime abertura = 0, horaAbertura = 0, fechamento = 0, horaFechamento = 0;
};

TCabecalho lerCabecalho(int idAbertura) {
    TCabecalho c;
    EmOperacao(
        *dm().Transacao, QStringLiteral("Erro ao buscar abertura do caixa!"), TFimTransacao::Manter, [&] {
            TSQLQuery& q =
                Preparar(QStringLiteral("SELECT NCAIXA, DATA_ABERTURA, HORA_ABERTURA, DATA_FECHAMENTO, "
                                        "HORA_FECHAMENTO FROM ABERTURAS_CAIXAS WHERE ID = :ID"));
            q.ParamByName(QStringLiteral("ID")).SetAsInteger(idAbertura);
            q.Open();
            if (q.Eof())
                return;
            c.nCaixa = q.Fields(0).AsInteger();
            c.abertura = q.Fields(1).AsDateTime();
            c.horaAbertura = q.Fields(2).AsDateTime();
            c.fechamento = q.Fields(3).IsNull() ? 0 : q.Fields(3).AsDateTime();
            c.horaFechamento = q.Fields(4).IsNull() ? 0 : q.Fields(4).AsDateTime();
        });
    return c;
}

QList<std::pair<int, QString>> formasPagamento() {
    QList<std::pair<int, QString>> r;
    EmOperacao(
        *dm().Transacao, QStringLiteral("Erro ao buscar formas de pagamento!"), TFimTransacao::Manter, [&] {
            TSQLQuery& q = Preparar(QStringLiteral("SELECT ID, DESCR FROM FORMAS_PAGAMENTO ORDER BY ID"));
            q.Open();
            for (q.First(); !q.Eof(); q.Next())
                r.append({q.Fields(0).AsInteger(), q.Fields(1).AsString()});
        });
    return r;
}

QString campo(TMemDataset& d, const char* nome) {
    return d.FieldByName(QString::fromLatin1(nome)).AsString();
}

// One listed block: its heading when the total says there is something, each row's lines with "--"
// between rows, then the closing lines.
void bloco(QStringList& l, TMemDataset& d, const QString& titulo, bool mostrar, const char* valor,
           bool valorNaLinhaDaDescricao, const QStringList& fim) {
    if (mostrar)
        l << QStringLiteral("</ce><n>") << titulo << QStringLiteral("</n></ae>");
    bool primeira = true;
    for (d.First(); !d.Eof(); d.Next()) {
        if (!primeira)
            l << QStringLiteral("--");
        primeira = false;
        l << QStringLiteral("Data: ") + campo(d, "DATA") + QStringLiteral(" - Hora: ") + campo(d, "HORA");
        const QString v = QStringLiteral("Valor: R$ ") +
                          Valor2(d.FieldByName(QString::fromLatin1(valor)).AsCurrency(), true);
        if (valorNaLinhaDaDescricao)
            l << SemTags(campo(d, "DESCR")) + QStringLiteral(" - ") + v;
        else
            l << SemTags(campo(d, "DESCR")) << v;
    }
    if (mostrar)
        l << fim;
}

} // namespace

QStringList TMovimentoCaixa::LinhasExtratoCaixa(int idAbertura, bool resumido) {
    const TCabecalho c = lerCabecalho(idAbertura);
    const Currency troco = ObterTroco(idAbertura);
    QStringList l = {QStringLiteral("<e></ce><n>"),
                     resumido ? QStringLiteral("Resumo de Caixa") : QStringLiteral("Extrato de Caixa"),
                     QStringLiteral("</n></e></ae>"),
                     QStringLiteral("Data: ") + DataAtual() + QStringLiteral(" - Hora: ") + HoraAtual(),
                     QStringLiteral("</linha_dupla>"),
                     QStringLiteral("Caixa nº ") + QString::number(c.nCaixa),
                     QStringLiteral("Aberto em ") + DataTexto(c.abertura) + QStringLiteral(" às ") +
                         HoraTexto(c.horaAbertura)};
    // An opening closed on its own day shows only when it was opened.
    if (!DataVazia(c.fechamento) && c.fechamento > c.abertura)
        l << QStringLiteral("Fechado em ") + DataTexto(c.fechamento) + QStringLiteral(" às ") +
                 HoraTexto(c.horaFechamento);
    l << QStringLiteral("</linha_dupla>");

    for (const auto& [id, descr] : formasPagamento()) {
        TMemDataset d;
        const Currency total = ListarReceitasAbertura(d, idAbertura, id);
        if (resumido)
            continue;
        const bool tem = total > Currency();
        bloco(l, d, QStringLiteral("RECEITAS"), tem, "TOTAL", true,
              {QStringLiteral("<n>"),
               QStringLiteral("TOTAL ") + SemTags(descr) + QStringLiteral(": R$ ") + Valor2(total, true) +
                   QStringLiteral("</n>"),
               QStringLiteral("</linha_simples>")});
    }
    const Currency receitas = SomarReceitasAbertura(idAbertura, 0);

    TMemDataset estornos;
    const Currency totalEstornos = ListarEstornosAbertura(estornos, idAbertura);
    if (!resumido)
        bloco(l, estornos, QStringLiteral("ESTORNOS"), totalEstornos != Currency(), "TOTAL", false,
              {QStringLiteral("</linha_simples>")});

    TMemDataset despesas;
    TDespesa despesa;
    despesa.Listar(despesas, 0, true, false, QString(), idAbertura, 0, 0, 0);
    if (!resumido)
        bloco(l, despesas, QStringLiteral("DESPESAS"), despesa.SomaDespesas > Currency(), "VALOR", false,
              {QStringLiteral("</linha_simples>")});

    TMemDataset sangrias;
    TSangria sangria;
    sangria.Listar(sangrias, true, 0, 0, idAbertura, 0);
    if (!resumido)
        bloco(l, sangrias, QStringLiteral("SANGRIAS"), sangria.SomaSangrias > Currency(), "VALOR", false,
              {QStringLiteral("</linha_simples>")});

    const Currency emCaixa = receitas - despesa.SomaDespesas + totalEstornos - sangria.SomaSangrias + troco;
    l << QStringLiteral("<n>") << QStringLiteral("RECEITAS: R$ ") + Valor2(receitas, true)
      << QStringLiteral("ESTORNOS: R$ ") + Valor2(totalEstornos, true)
      << QStringLiteral("DESPESAS: R$ ") + Valor2(despesa.SomaDespesas, true)
      << QStringLiteral("SANGRIAS: R$ ") + Valor2(sangria.SomaSangrias, true)
      << QStringLiteral("TROCO: R$ ") + Valor2(troco, true)
      << QStringLiteral("EM CAIXA: R$ ") + Valor2(emCaixa, true) << QStringLiteral("</n>")
      << QStringLiteral("</pular_linhas>") << QStringLiteral("</pular_linhas>")
      << QStringLiteral("</linha_simples>");
    return l;
}

TExtratoCaixaA4::TExtratoCaixaA4()
    : BufReceitas(std::make_unique<TMemDataset>()), BufEstornos(std::make_unique<TMemDataset>()),
      BufDespesas(std::make_unique<TMemDataset>()), BufSangrias(std::make_unique<TMemDataset>()) {}
TExtratoCaixaA4::~TExtratoCaixaA4() = default;

void TMovimentoCaixa::PrepararExtratoCaixaA4(int idAbertura, TExtratoCaixaA4& e) {
    // Receipts and reversals carry the opening's header on each row; these two do not look at the sale. An
    // empty interest (a row of an older database or another terminal) counts as none.
    const QString pagamentos = QStringLiteral(
        "SELECT A.NCAIXA, A.DATA_ABERTURA, A.HORA_ABERTURA, A.DATA_FECHAMENTO, A.HORA_FECHAMENTO, "
        "P.ID_FORMA_PAGAMENTO, F.DESCR AS FORMA_PAGAMENTO, P.DATA, P.HORA, F.DESCR || CASE WHEN "
        "COALESCE(TRIM(P.DESCR), '') <> '' THEN ' "
        "- ' "
        "|| P.DESCR ELSE '' END AS DESCR, P.VALOR + COALESCE(P.JUROS, 0) AS TOTAL FROM ABERTURAS_CAIXAS A "
        "JOIN "
        "PAGAMENTOS P ON P.ID_ABERTURA_CAIXA = A.ID LEFT JOIN FORMAS_PAGAMENTO F ON F.ID = "
        "P.ID_FORMA_PAGAMENTO "
        "WHERE A.ID = :ID AND P.ATIVO = TRUE AND P.VALOR + COALESCE(P.JUROS, 0) ");
    const QString ordem = QStringLiteral(" 0 ORDER BY P.ID_FORMA_PAGAMENTO, P.DATA, P.HORA");
    auto listar = [&](const QString& sql, TMemDataset& destino) {
        EmOperacao(*dm().Transacao, QStringLiteral("Erro ao listar extrato do caixa!"), TFimTransacao::Manter,
                   [&] {
                       TSQLQuery& q = Preparar(sql);
                       q.ParamByName(QStringLiteral("ID")).SetAsInteger(idAbertura);
                       q.Open();
                       CopiarConsulta(q, destino);
                   });
    };
    listar(pagamentos + QStringLiteral(">") + ordem, *e.BufReceitas);
    listar(pagamentos + QStringLiteral("<") + ordem, *e.BufEstornos);
    listar(QStringLiteral("SELECT DATA, HORA, DESCR, VALOR FROM DESPESAS WHERE ID_ABERTURA_CAIXA = :ID AND "
                          "ATIVO = TRUE ORDER BY ID"),
           *e.BufDespesas);
    listar(QStringLiteral("SELECT DATA, HORA, DESCR, VALOR FROM SANGRIAS WHERE ID_ABERTURA_CAIXA = :ID AND "
                          "ATIVO = TRUE ORDER BY ID"),
           *e.BufSangrias);

    // The same totals the movement window shows and the closing stores, but for the reversals: here every
    // payment whose value with its interest is below 0, the very rows listed above.
    const TTotaisCaixa t = TotaisAbertura(idAbertura);
    const Currency receitas = t.Receitas, despesas = t.Despesas, sangrias = t.Sangrias, troco = t.Troco;
    const Currency estornos = TDataModulo::SomarCampo(*e.BufEstornos, QStringLiteral("TOTAL"));
    e.BufEstornos->First();
    e.TotalReceitas = QStringLiteral("RECEITAS: R$ ") + Valor2(receitas, true);
    e.TotalEstornos = QStringLiteral("ESTORNOS: R$ ") + Valor2(estornos, true);
    e.TotalDespesas = QStringLiteral("DESPESAS: R$ ") + Valor2(despesas, true);
    e.TotalSangrias = QStringLiteral("SANGRIAS: R$ ") + Valor2(sangrias, true);
    e.Troco = QStringLiteral("TROCO: R$ ") + Valor2(troco, true);
    e.EmCaixa =
        QStringLiteral("EM CAIXA: R$ ") + Valor2(receitas - despesas + estornos - sangrias + troco, true);
}
