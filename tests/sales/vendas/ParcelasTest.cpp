// Instalments with fine and interest, their receipt and the payments of a sale, against a real embedded
// database: the worked examples of the shop as one table.
#include "tests/sales/BancoVendas.h"

#include "database/KdDB.h"
#include "tests/support/TestSupport.h"

#include <QFile>

#include <QDate>

namespace {

using namespace testsupport;

void guardarRecibo(const QString& nome, const QByteArray& bytes) {
    QFile f(artifactsDir(QStringLiteral("escpos")) + u'/' + nome + QStringLiteral(".bin"));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

TValorSQL verdadeiro() {
    TValorSQL v;
    v.tipo = TValorSQL::Tipo::Booleano;
    v.booleano = true;
    return v;
}

class Parcelas : public BancoVendas {
  protected:
    Parcelas() {
        definirItens(itens);
        definirPagamentos(pagamentos);
        definirParcelas(parcelas);
        abrirCaixa();
        cliente = novoCliente(QStringLiteral("CLIENTE PARCELADO"));
        produto = novoProduto(QStringLiteral("1"), C("10"), false, QString(), C("100"));
    }
    TDateTime hoje() const { return std::floor(QDateTimeToDateTime(relogio.agora())); }
    // A credit sale of `total` with the instalments given (value, due date as days from today).
    int venda(Currency total, const std::vector<std::pair<const char*, int>>& ps) {
        itens.Clear();
        pagamentos.Clear();
        parcelas.Clear();
        item(itens, produto, QStringLiteral("PRODUTO"), total, C("1"));
        int n = 0;
        for (const auto& [valor, dias] : ps)
            parcela(parcelas, QStringLiteral("0%1/0%2").arg(++n).arg(ps.size()), C(valor), hoje() + dias);
        TVenda v;
        v.ID_Cliente = cliente;
        EXPECT_TRUE(v.Inserir(itens, pagamentos, parcelas, false));
        return v.ID_Venda;
    }
    std::vector<int> idsParcelas(int venda) {
        std::vector<int> r;
        for (const QString& s :
             coluna(QStringLiteral("SELECT ID FROM PARCELAS WHERE ID_VENDA = %1 ORDER BY ID").arg(venda)))
            r.push_back(s.toInt());
        return r;
    }
    TMemDataset itens, pagamentos, parcelas;
    int cliente = 0, produto = 0;
};

struct LinhaEsperada {
    int atrazo;
    const char *multa, *juros, *total;
};
struct PagamentoEsperado {
    int parcela; // index of the instalment in creation order
    const char *valor, *juros, *troco;
};
struct CasoParcelas {
    const char* nome;
    std::vector<std::pair<const char*, int>> parcelas; // value, due date in days from today
    std::vector<const char*> pagas;                    // already paid on each (0 for none)
    const char *multa, *jurosPorcento;
    std::vector<LinhaEsperada> lista; // in list order (by due date)
    std::vector<int> selecionadas;    // list positions marked
    const char *recebido, *troco;
    std::vector<PagamentoEsperado> pagamentos;
};

class ExemplosParcelas : public Parcelas, public ::testing::WithParamInterface<CasoParcelas> {};

TEST_P(ExemplosParcelas, ListaERecebimento) {
    const CasoParcelas& c = GetParam();
    Currency soma;
    for (const auto& p : c.parcelas)
        soma += C(p.first);
    const int id = venda(soma, c.parcelas);
    const std::vector<int> ids = idsParcelas(id);
    for (size_t i = 0; i < c.pagas.size(); ++i) {
        if (C(c.pagas[i]) > Currency()) {
            ASSERT_GT(TVenda().InserirPagamento(id, ids[i], C(c.pagas[i]), Currency(), Currency(), QString(),
                                                1, -1, true),
                      0);
        }
    }

    TMemDataset dados;
    TVenda v;
    const Currency taxa = C(c.jurosPorcento) / C("100");
    ASSERT_EQ(v.ListarParcelas(dados, id, hoje(), taxa, C(c.multa), true, 0), int(c.lista.size()));
    int i = 0;
    for (dados.First(); !dados.Eof(); dados.Next(), ++i) {
        SCOPED_TRACE(i);
        const LinhaEsperada& e = c.lista[size_t(i)];
        EXPECT_EQ(dados.FieldByName(QStringLiteral("ATRAZO")).AsInteger(), e.atrazo);
        EXPECT_EQ(dados.FieldByName(QStringLiteral("MULTA")).AsCurrency(), C(e.multa));
        EXPECT_EQ(dados.FieldByName(QStringLiteral("JUROS")).AsCurrency(), C(e.juros));
        EXPECT_EQ(dados.FieldByName(QStringLiteral("TOTAL")).AsCurrency(), C(e.total));
    }
    if (c.selecionadas.empty())
        return;
    for (int pos : c.selecionadas) {
        dados.SetRecNo(pos + 1);
        dados.SetValor(QStringLiteral("SELECIONADO"), verdadeiro());
    }
    v.SomarParcelasSelecionadas(dados, 0);
    EXPECT_EQ(v.QTDParcelasSelecionadas, int(c.selecionadas.size()));

    config().SetImprimeRecebimento(true);
    const QStringList linhas =
        v.ReceberParcelasSelecionadas(dados, 1, C(c.recebido), C(c.troco), -1, QStringLiteral("CAIXA"));
    EXPECT_EQ(linhas.filter(QStringLiteral("Troco: R$ ")).size(), C(c.troco) > Currency() ? 1 : 0);
    guardarRecibo(QStringLiteral("recebimento-parcelas-%1").arg(QString::fromLatin1(c.nome)), impresso());
    EXPECT_TRUE(impresso().contains("Total Pago: R$ "));

    const QStringList pags = coluna(QStringLiteral("SELECT ID_PARCELA || ';' || CAST(VALOR AS NUMERIC(15,2)) "
                                                   "|| ';' || CAST(JUROS AS NUMERIC(15,2)) || ';' || "
                                                   "CAST(TROCO AS NUMERIC(15,2)) FROM PAGAMENTOS WHERE "
                                                   "ID_VENDA = %1 AND DESCR = 'CAIXA' ORDER BY ID")
                                        .arg(id));
    ASSERT_EQ(pags.size(), qsizetype(c.pagamentos.size())) << pags.join(QLatin1Char('|')).toStdString();
    for (size_t k = 0; k < c.pagamentos.size(); ++k) {
        const PagamentoEsperado& e = c.pagamentos[k];
        const QString esperado =
            QStringLiteral("%1;%2;%3;%4")
                .arg(ids[size_t(e.parcela)])
                .arg(C(e.valor).toPlainString().chopped(2), C(e.juros).toPlainString().chopped(2),
                     C(e.troco).toPlainString().chopped(2));
        EXPECT_EQ(pags[qsizetype(k)], esperado);
    }
}

const std::vector<CasoParcelas> kCasos = {
    {"VenceHojeMultaInteiraSemJuros", {{"100", 0}}, {}, "2", "2", {{0, "2", "0", "102"}}, {}, "0", "0", {}},
    {"QuinzeDiasDeAtraso", {{"100", -15}}, {}, "2", "2", {{15, "2", "1", "103"}}, {}, "0", "0", {}},
    {"MetadePagaMetadeDaMulta",
     {{"100", -15}},
     {"50"},
     "2",
     "2",
     {{15, "1", "0,5", "51,5"}},
     {},
     "0",
     "0",
     {}},
    {"VenceAmanhaSemAcrescimo", {{"100", 1}}, {}, "2", "2", {{0, "0", "0", "100"}}, {}, "0", "0", {}},
    {"SemCobrarAcrescimoContaAtraso",
     {{"100", -15}},
     {},
     "0",
     "0",
     {{15, "0", "0", "100"}},
     {},
     "0",
     "0",
     {}},
    {"ParcelaDeValorZeroNaoDivide",
     {{"0", -3}, {"100", -3}},
     {},
     "2",
     "2",
     {{3, "0", "0", "0"}, {3, "2", "0,2", "102,2"}},
     {},
     "0",
     "0",
     {}},
    {"ListaPorVencimento",
     {{"100", 5}, {"100", -15}},
     {},
     "2",
     "2",
     {{15, "2", "1", "103"}, {0, "0", "0", "100"}},
     {},
     "0",
     "0",
     {}},
    {"RecebeInteira",
     {{"100", -15}},
     {},
     "2",
     "2",
     {{15, "2", "1", "103"}},
     {0},
     "103",
     "0",
     {{0, "100", "3", "0"}}},
    {"RecebeParcial",
     {{"100", -15}},
     {},
     "2",
     "2",
     {{15, "2", "1", "103"}},
     {0},
     "51,5",
     "0",
     {{0, "50", "1,5", "0"}}},
    {"DuasParcelasDuzentos",
     {{"100", -15}, {"100", -15}},
     {},
     "2",
     "2",
     {{15, "2", "1", "103"}, {15, "2", "1", "103"}},
     {0, 1},
     "200",
     "0",
     {{0, "100", "3", "0"}, {1, "94,17", "2,83", "0"}}},
    // The change stays stored on the first payment (it used to be overwritten with zero at the end).
    {"TrocoNoPrimeiroPagamento",
     {{"100", -15}, {"100", -15}},
     {},
     "2",
     "2",
     {{15, "2", "1", "103"}, {15, "2", "1", "103"}},
     {0, 1},
     "216",
     "10",
     {{0, "100", "3", "10"}, {1, "100", "3", "0"}}},
};

INSTANTIATE_TEST_SUITE_P(Casos, ExemplosParcelas, ::testing::ValuesIn(kCasos),
                         [](const auto& i) { return std::string(i.param.nome); });

TEST_F(Parcelas, ListaVencidasFiltraPeriodoClienteEAtivas) {
    const int a = venda(C("200"), {{"100", -40}, {"100", -10}});
    const int outro = novoCliente(QStringLiteral("OUTRO"));
    cliente = outro;
    const int b = venda(C("100"), {{"100", -20}});
    TMemDataset dados;
    TVenda v;
    EXPECT_EQ(v.ListarParcelasVencidas(dados, 0, hoje() - 60, hoje(), hoje(), C("0,02"), C("2"), 0), 3);
    // Ordered by due date, then sale.
    EXPECT_EQ(dados.FieldByName(QStringLiteral("ID_VENDA")).AsInteger(), a);
    EXPECT_EQ(dados.FieldByName(QStringLiteral("NOME_CLIENTE")).AsString(),
              QStringLiteral("CLIENTE PARCELADO"));
    EXPECT_EQ(v.TotalParcelas, TDataModulo::SomarCampo(dados, QStringLiteral("TOTAL")));
    EXPECT_EQ(v.ListarParcelasVencidas(dados, 0, hoje() - 60, hoje(), hoje(), C("0,02"), C("2"), outro), 1);
    EXPECT_EQ(v.ListarParcelasVencidas(dados, 0, hoje() - 30, hoje(), hoje(), C("0,02"), C("2"), 0), 2);
    EXPECT_EQ(v.VencimentoParcelaMaisAntiga(), hoje() - 40);
    // A deleted sale's instalments leave the list.
    ASSERT_TRUE(v.AtivarDesativarVenda(b, QStringLiteral("ERRO"), false));
    EXPECT_EQ(v.ListarParcelasVencidas(dados, 0, hoje() - 60, hoje(), hoje(), C("0,02"), C("2"), 0), 2);
}

TEST_F(Parcelas, ExcluirRestaurarEEditarParcela) {
    const int id = venda(C("200"), {{"100", -10}, {"100", 20}});
    const std::vector<int> ids = idsParcelas(id);
    TMemDataset dados;
    TVenda v;
    v.ListarParcelas(dados, id, hoje(), Currency(), Currency(), true, 0);
    dados.SetValor(QStringLiteral("SELECIONADO"), verdadeiro());
    v.AtivarDesativarParcelas(dados, true);
    EXPECT_EQ(v.ListarParcelas(dados, id, hoje(), Currency(), Currency(), true, 0), 1);
    EXPECT_EQ(v.TotalParcelas, C("100"));
    EXPECT_EQ(valor(QStringLiteral(
                  "SELECT VAL_NOVO FROM RELATORIO_ALTERACOES WHERE TABELA = 'PARCELAS' ORDER BY ID DESC")),
              QStringLiteral("FALSE"));
    EXPECT_EQ(v.ListarParcelas(dados, id, hoje(), Currency(), Currency(), false, 0), 1);

    v.AlterarValorParcela(ids[1], id, C("80"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT VALOR FROM PARCELAS WHERE ID = %1").arg(ids[1])), C("80"));
    EXPECT_EQ(valor(QStringLiteral(
                  "SELECT VAL_ANTIGO || '>' || VAL_NOVO FROM RELATORIO_ALTERACOES ORDER BY ID DESC")),
              QStringLiteral("100,00>80,00"));
    v.AlterarVencimentoParcela(ids[1], id, hoje() + 40);
    EXPECT_EQ(valor(QStringLiteral("SELECT VAL_NOVO FROM RELATORIO_ALTERACOES ORDER BY ID DESC")),
              DateToQDate(hoje() + 40).toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(v.ObterVendaDaParcela(ids[1]), id);
    EXPECT_EQ(v.ObterDataVenda(id), hoje());
}

TEST_F(Parcelas, PagamentosExcluirReabreParcelaEEstorno) {
    const int id = venda(C("100"), {{"100", -1}});
    const int parc = idsParcelas(id).front();
    TVenda v;
    const int pag =
        v.InserirPagamento(id, parc, C("100"), Currency(), Currency(), QStringLiteral("X"), 1, -1, true);
    TMemDataset dados;
    EXPECT_EQ(v.ListarPagamentos(dados, 0, true, id), 1);
    EXPECT_EQ(v.ParcelasPendentes, Currency());
    EXPECT_EQ(dados.FieldByName(QStringLiteral("DESCR")).AsString(), QStringLiteral("DINHEIRO - X"));
    v.AtivarDesativarPagamento(pag, id, true);
    EXPECT_EQ(v.ListarPagamentos(dados, 0, true, id), 0);
    EXPECT_EQ(v.ParcelasPendentes, C("100"));
    EXPECT_EQ(v.ListarPagamentos(dados, 0, false, id), 1);
    v.AtivarDesativarPagamento(pag, id, false);
    v.ListarPagamentos(dados, 0, true, id);
    EXPECT_EQ(v.ParcelasPendentes, Currency());

    // An overpayment of a plain sale, then its reversal: a negative payment brings the remaining to 0.
    const int s = venda(C("100"), {});
    ASSERT_GT(v.InserirPagamento(s, 0, C("60"), Currency(), Currency(), QString(), 1, -1, true), 0);
    ASSERT_GT(v.InserirPagamento(s, 0, C("50"), Currency(), Currency(), QString(), 1, -1, true), 0);
    v.ListarPagamentos(dados, 0, true, s);
    EXPECT_EQ(v.TotalVenda - v.TotalPago, C("-10"));
    ASSERT_GT(v.InserirEstorno(s, C("10"), QStringLiteral("ESTORNO"), 1, -1), 0);
    v.ListarPagamentos(dados, 0, true, s);
    EXPECT_EQ(v.TotalVenda - v.TotalPago, Currency());
    EXPECT_EQ(moeda(QStringLiteral("SELECT VALOR FROM PAGAMENTOS WHERE DESCR = 'ESTORNO'")), C("-10"));
    // A reversal of nothing is refused.
    EXPECT_EQ(v.InserirEstorno(s, Currency(), QString(), 1, -1), 0);
}

} // namespace
