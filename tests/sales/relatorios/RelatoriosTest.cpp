// The query reports over a seeded month and the layouts other windows fill, each rendered to a PDF under
// test-artifacts/pdf and read back with pdftotext: titles, group sums, totals, "fl. n/m", empty periods.
#include "platform/core/DateTime.h"
#include "platform/core/Excecao.h"
#include "sales/relatorios/UnitReportRelat.h"
#include "sales/relatorios/UnitReportTermoUso.h"
#include "sales/relatorios/UnitReportVendas.h"
#include "tests/platform/report/FerramentasPdf.h"
#include "tests/sales/financeiro/SementesCaixa.h"
#include "tests/sales/relatorios/SementesRelatorios.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace testsupport;
using namespace relteste;

namespace {

// Functions, not constants: the date conversion's base date is itself a static of another file.
TDateTime Dia(int ano, int mes, int dia) {
    return QDateToDateTime(QDate(ano, mes, dia));
}
TDateTime Inicio() {
    return Dia(2026, 3, 1);
}
TDateTime Fim() {
    return Dia(2026, 3, 31);
}
TDateTime VazioInicio() {
    return Dia(2020, 1, 1);
}
TDateTime VazioFim() {
    return Dia(2020, 1, 31);
}

QString Gerar(relatorio::Relatorio& r, const QString& nome) {
    const QString arquivo = artifactsDir(QStringLiteral("pdf")) + u'/' + nome + QStringLiteral(".pdf");
    QFile::remove(arquivo);
    r.salvarPdf(arquivo);
    return textoPdf(arquivo);
}

void Contem(const QString& texto, const QStringList& frases) {
    for (const QString& f : frases)
        EXPECT_TRUE(texto.contains(f)) << "falta: " << f.toStdString() << "\n" << texto.toStdString();
}

void NaoContem(const QString& texto, const QStringList& frases) {
    for (const QString& f : frases)
        EXPECT_FALSE(texto.contains(f)) << "sobra: " << f.toStdString();
}

class ConsultasVendas : public ::testing::Test {
  protected:
    void SetUp() override {
        Config = &config;
        s = semear(b.dm());
    }
    void TearDown() override { Config = nullptr; }
    BancoCompleto b;
    TConfig config;
    Semeado s;
};

TEST_F(ConsultasVendas, Relat01AgrupaPorVendaESomaItens) {
    TFormReportRelat01 r;
    r.DataInicio = Inicio();
    r.DataFim = Fim();
    const QString t = Gerar(r.RLReportRelat01, QStringLiteral("relat01-vendas-por-cliente"));
    Contem(t, {QStringLiteral("Vendas"), QStringLiteral("Venda nº: %1").arg(s.venda1),
               QStringLiteral("Cliente: ALFA COMERCIO LTDA"), QStringLiteral("Cliente: BRUNO SILVA"),
               QStringLiteral("Usuário: "), QStringLiteral("Código"), QStringLiteral("Descrição"),
               QStringLiteral("CAFE TORRADO"), QStringLiteral("2,0000"),
               QStringLiteral("Total dos Itens: R$ 29,00"), QStringLiteral("Total dos Itens: R$ 10,00"),
               QStringLiteral("Venda nº: %1").arg(s.vendaSemItens),
               QStringLiteral("Total dos Itens: R$ 0,00"), QStringLiteral("Total das Vendas: R$ 39,00"),
               QStringLiteral("Total das Quantidades: 6,000"), QStringLiteral("fl. 1/1")});
    // Cancelled sales and sales of another month stay out.
    NaoContem(t, {QStringLiteral("CAFE CANCELADO"), QStringLiteral("CAFE DE ABRIL")});

    TFormReportRelat01 c;
    c.DataInicio = Inicio();
    c.DataFim = Fim();
    c.IDCliente = s.clienteAlfa;
    const QString tc = Gerar(c.RLReportRelat01, QStringLiteral("relat01-um-cliente"));
    Contem(tc,
           {QStringLiteral("Total das Vendas: R$ 29,00"), QStringLiteral("Total das Quantidades: 5,000")});
    NaoContem(tc, {QStringLiteral("BRUNO SILVA")});
}

TEST_F(ConsultasVendas, Relat03ResumeItensPorProduto) {
    TFormReportRelat03 r;
    r.DataInicio = Inicio();
    r.DataFim = Fim();
    r.RLLabelCliente->setTexto(QStringLiteral("Todos Clientes"));
    const QString t = Gerar(r.RLReportRelat03, QStringLiteral("relat03-resumo-itens"));
    Contem(t, {QStringLiteral("Resumo dos Itens"), QStringLiteral("Período: 01/03/2026 à 31/03/2026"),
               QStringLiteral("Todos Clientes"), QStringLiteral("QTD"),
               QStringLiteral("P1 CAFE TORRADO 3,000 30,00"), QStringLiteral("P2 ACUCAR 3,000 9,00"),
               QStringLiteral("6,000"), QStringLiteral("R$ 39,00"), QStringLiteral("fl. 1/1")});

    // With a client the sums count only that client's sales.
    TFormReportRelat03 c;
    c.DataInicio = Inicio();
    c.DataFim = Fim();
    c.IDCliente = s.clienteBruno;
    const QString tc = Gerar(c.RLReportRelat03, QStringLiteral("relat03-um-cliente"));
    Contem(tc, {QStringLiteral("P1 CAFE TORRADO 1,000 10,00"), QStringLiteral("R$ 10,00")});
    NaoContem(tc, {QStringLiteral("ACUCAR")});
}

TEST_F(ConsultasVendas, Relat04SomaLucroPorLinha) {
    TFormReportRelat04 r;
    r.DataInicio = Inicio();
    r.DataFim = Fim();
    const QString t = Gerar(r.RLReportRelat04, QStringLiteral("relat04-lucro-por-cliente"));
    // Profit is price less current cost per line: P1 10 - 4 = 6, P2 3 - 1 = 2.
    Contem(t, {QStringLiteral("Custo"), QStringLiteral("Lucro"), QStringLiteral("R$ 8,00"),
               QStringLiteral("R$ 29,00"), QStringLiteral("R$ 6,00"),
               QStringLiteral("Soma das vendas: R$ 39,00"), QStringLiteral("Soma das quantidades: R$ 6,000"),
               QStringLiteral("Soma da média de lucro: R$ 14,00"), QStringLiteral("fl. 1/1")});
}

TEST_F(ConsultasVendas, Relat05AgrupaPorDiaComClienteNoTitulo) {
    TFormReportRelat05 r;
    r.DataInicio = Inicio();
    r.DataFim = Fim();
    const QString t = Gerar(r.RLReportRelat05, QStringLiteral("relat05-por-dia"));
    Contem(t, {QStringLiteral("Data: 05/03/2026"), QStringLiteral("Data: 06/03/2026"),
               QStringLiteral("Totais:"), QStringLiteral("Total dos Custos: R$ 9,00"),
               QStringLiteral("Total dos Lucros: R$ 14,00"), QStringLiteral("Total das Quantidades: R$ 6,00"),
               QStringLiteral("Total Geral: R$ 39,00"), QStringLiteral("fl. 1/1")});
    EXPECT_EQ(r.RLReportRelat05.banda(QStringLiteral("RLBandTitulo"))->altura(), 50);
    EXPECT_FALSE(r.RLLabelCLIENTE->visivel());

    TFormReportRelat05 c;
    c.DataInicio = Inicio();
    c.DataFim = Fim();
    c.IDCliente = s.clienteAlfa;
    c.Cliente = QStringLiteral("Cliente Nº: %1 - ALFA COMERCIO LTDA").arg(s.clienteAlfa);
    const QString tc = Gerar(c.RLReportRelat05, QStringLiteral("relat05-um-cliente"));
    Contem(tc, {c.Cliente, QStringLiteral("Total Geral: R$ 29,00")});
    EXPECT_EQ(c.RLReportRelat05.banda(QStringLiteral("RLBandTitulo"))->altura(), 90);
}

TEST_F(ConsultasVendas, Relat02ListaDeComprasPorFornecedor) {
    TFormReportRelat02 r;
    const QString t = Gerar(r.RLReportRelat02, QStringLiteral("relat02-lista-compras"));
    Contem(t, {QStringLiteral("Lista de Compras"), QStringLiteral("Fornecedor DISTRIBUIDORA ZETA"),
               QStringLiteral("CNPJ 11.444.777/0001-61"), QStringLiteral("Mínimo"), QStringLiteral("Margem"),
               QStringLiteral("P1 CAFE TORRADO"), QStringLiteral("2,000"), QStringLiteral("5,000"),
               QStringLiteral("fl. 1/1")});
    // Stock above the minimum, or an inactive product, is not to be bought.
    NaoContem(t, {QStringLiteral("ACUCAR"), QStringLiteral("PRODUTO INATIVO")});
}

TEST_F(ConsultasVendas, Relat06SomaNotasAutorizadasPorCFOP) {
    TFormReportRelat06 r;
    r.DataInicio = Inicio();
    r.DataFim = Fim();
    const QString t = Gerar(r.RLReportRelat06, QStringLiteral("relat06-somas-cfop"));
    // 5102: 2 x 10 + 1 - 0,50; 5405: 1 x 5 with its charges left empty; the rejected note and April's out.
    Contem(t, {QStringLiteral("SOMAS POR CFOP"), QStringLiteral("5102 20,50"), QStringLiteral("5405 5,00"),
               QStringLiteral("Total 25,50"), QStringLiteral("fl. 1/1")});
    NaoContem(t, {QStringLiteral("6102"), QStringLiteral("120,50")});
}

// An empty period prints the headings and zero sums, for every query report.
TEST_F(ConsultasVendas, PeriodoVazioImprimeCabecalhosEZeros) {
    struct Caso {
        const char* nome;
        std::function<QString()> gerar;
        QStringList esperado;
    };
    const std::vector<Caso> casos = {
        {"relat01-vazio",
         [] {
             TFormReportRelat01 r;
             r.DataInicio = VazioInicio();
             r.DataFim = VazioFim();
             return Gerar(r.RLReportRelat01, QStringLiteral("relat01-vazio"));
         },
         {QStringLiteral("Vendas"), QStringLiteral("Total das Vendas: R$ 0,00"),
          QStringLiteral("Total das Quantidades: 0,000")}},
        {"relat03-vazio",
         [] {
             TFormReportRelat03 r;
             r.DataInicio = VazioInicio();
             r.DataFim = VazioFim();
             return Gerar(r.RLReportRelat03, QStringLiteral("relat03-vazio"));
         },
         {QStringLiteral("Resumo dos Itens"), QStringLiteral("Código"), QStringLiteral("R$ 0,00")}},
        {"relat04-vazio",
         [] {
             TFormReportRelat04 r;
             r.DataInicio = VazioInicio();
             r.DataFim = VazioFim();
             return Gerar(r.RLReportRelat04, QStringLiteral("relat04-vazio"));
         },
         {QStringLiteral("Soma das vendas: R$ 0,00"), QStringLiteral("Soma da média de lucro: R$ 0,00")}},
        {"relat05-vazio",
         [] {
             TFormReportRelat05 r;
             r.DataInicio = VazioInicio();
             r.DataFim = VazioFim();
             return Gerar(r.RLReportRelat05, QStringLiteral("relat05-vazio"));
         },
         {QStringLiteral("Total Geral: R$ 0,00")}},
        {"relat06-vazio",
         [] {
             TFormReportRelat06 r;
             r.DataInicio = VazioInicio();
             r.DataFim = VazioFim();
             return Gerar(r.RLReportRelat06, QStringLiteral("relat06-vazio"));
         },
         {QStringLiteral("SOMAS POR CFOP"), QStringLiteral("CFOP Total"), QStringLiteral("Total 0,00")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString t = c.gerar();
        Contem(t, c.esperado + QStringList{QStringLiteral("fl. 1/1")});
    }
}

// A failing query rolls back and raises the report's message, a carriage return and the database's text.
TEST_F(ConsultasVendas, ErroDaConsultaLevaAMensagemDoRelatorio) {
    // The database goes away under the open program.
    b.dm().Conexao->Close();
    ASSERT_TRUE(QFile::rename(b.dm().LocalBanco(), b.dm().LocalBanco() + QStringLiteral(".fora")));
    struct Caso {
        std::function<void()> consultar;
        QString mensagem;
    };
    TFormReportRelat01 r1;
    TFormReportRelat03 r3;
    TFormReportRelat04 r4;
    TFormReportRelat05 r5;
    const std::vector<Caso> casos = {
        {[&] { r1.Consultar(); }, QStringLiteral("Erro ao gerar relatório de vendas!\r")},
        {[&] { r3.Consultar(); }, QStringLiteral("Erro ao gerar relatório de resumo dos itens!\r")},
        {[&] { r4.Consultar(); }, QStringLiteral("Erro ao gerar relatório de vendas!\r")},
        {[&] { r5.Consultar(); }, QStringLiteral("Erro ao gerar relatório de vendas!\r")},
    };
    for (const Caso& c : casos) {
        const QString erro = erroDe(c.consultar);
        EXPECT_TRUE(erro.startsWith(c.mensagem)) << erro.toStdString();
        EXPECT_GT(erro.size(), c.mensagem.size()) << "sem a mensagem do banco";
    }
}

// ---------------------------------------------------------------- layouts filled by their callers

using T = TValorSQL::Tipo;

void Campos(TMemDataset& d, const std::vector<std::pair<const char*, T>>& campos) {
    std::vector<TMemDataset::TFieldDef> defs;
    for (auto [nome, tipo] : campos)
        defs.push_back({QString::fromLatin1(nome), tipo, 0});
    d.DefinirCampos(defs);
}

TValorSQL Dinheiro(const char* v) {
    TValorSQL r;
    r.tipo = T::Inteiro;
    r.escala = 4;
    r.inteiro = sementes::R(v).raw();
    return r;
}
TValorSQL Texto(const QString& v) {
    TValorSQL r;
    r.tipo = T::Texto;
    r.texto = v;
    return r;
}
TValorSQL Inteiro(int v) {
    TValorSQL r;
    r.tipo = T::Inteiro;
    r.inteiro = v;
    return r;
}
TValorSQL Data(int dia) {
    TValorSQL r;
    r.tipo = T::Data;
    r.real = QDateToDateTime(QDate(2026, 3, dia));
    return r;
}

TEST(LayoutsVendas, ListaDeVendasEParcelasVencidas) {
    TFormReportVendas v;
    Campos(v.Buf, {{"DATA", T::Data},
                   {"HORA", T::Texto},
                   {"TIPO", T::Texto},
                   {"RAZAO", T::Texto},
                   {"VALOR", T::Inteiro},
                   {"TROCO", T::Inteiro}});
    v.Buf.AdicionarRegistro(
        {Data(5), Texto("09:00:00"), Texto("A VISTA"), Texto("ALFA"), Dinheiro("1234.5"), Dinheiro("0.5")});
    v.Buf.AdicionarRegistro(
        {Data(6), Texto("10:00:00"), Texto("PARCELADA"), Texto("BRUNO"), Dinheiro("10"), Dinheiro("0")});
    Contem(Gerar(v.RLReportVendas, QStringLiteral("vendas")),
           {QStringLiteral("VENDAS"), QStringLiteral("Data Hora Tipo Cliente Valor Troco"),
            QStringLiteral("05/03/2026 09:00:00 A VISTA ALFA 1.234,50 0,50"),
            QStringLiteral("Total: R$ 1.244,50"), QStringLiteral("fl. 1/1")});

    TFormReportParcelasVencidas p;
    Campos(p.Buf, {{"ID_VENDA", T::Inteiro},
                   {"NOME_CLIENTE", T::Texto},
                   {"DESCR", T::Texto},
                   {"VENCIMENTO", T::Data},
                   {"VALOR", T::Inteiro},
                   {"PAGO", T::Inteiro},
                   {"RESTANTE", T::Inteiro},
                   {"ATRAZO", T::Inteiro},
                   {"MULTA", T::Inteiro},
                   {"JUROS", T::Inteiro},
                   {"TOTAL", T::Inteiro}});
    p.Buf.AdicionarRegistro({Inteiro(7), Texto("ALFA"), Texto("1/2"), Data(1), Dinheiro("100"),
                             Dinheiro("20"), Dinheiro("80"), Inteiro(12), Dinheiro("1.6"), Dinheiro("0.96"),
                             Dinheiro("82.56")});
    p.Buf.AdicionarRegistro({Inteiro(8), Texto("BRUNO"), Texto("2/2"), Data(2), Dinheiro("50"), Dinheiro("0"),
                             Dinheiro("50"), Inteiro(11), Dinheiro("1"), Dinheiro("0.55"),
                             Dinheiro("51.55")});
    Contem(Gerar(p.RLReportParcelasVencidas, QStringLiteral("parcelas-vencidas")),
           {QStringLiteral("Parcelas Vencidas"), QStringLiteral("Atrazo"), QStringLiteral("Restante"),
            QStringLiteral("7 ALFA 1/2 01/03/2026 100,00 20,00 80,00 12 1,60 0,96 82,56"),
            QStringLiteral("Total Pendente: R$ 134,11"), QStringLiteral("fl. 1/1")});

    // Nothing to list: heads and a zero total.
    TFormReportParcelasVencidas vazio;
    Campos(vazio.Buf, {{"TOTAL", T::Inteiro}});
    Contem(Gerar(vazio.RLReportParcelasVencidas, QStringLiteral("parcelas-vencidas-vazio")),
           {QStringLiteral("Parcelas Vencidas"), QStringLiteral("Total Pendente: R$ 0,00"),
            QStringLiteral("fl. 1/1")});
}

TEST(LayoutsVendas, VendasDetalhadasPaginamComSubtotais) {
    TFormReportVendasDetalhadas r;
    Campos(r.Buf, {{"ID_VENDA", T::Inteiro},
                   {"DATA", T::Data},
                   {"HORA", T::Texto},
                   {"RAZAO", T::Texto},
                   {"USUARIO", T::Texto},
                   {"VENDEDOR", T::Texto},
                   {"NCAIXA", T::Inteiro},
                   {"CPROD", T::Texto},
                   {"DESCR", T::Texto},
                   {"VALOR", T::Inteiro},
                   {"QTD", T::Inteiro},
                   {"DESCONTO", T::Inteiro},
                   {"TOTAL", T::Inteiro}});
    // Enough sales for several pages: the page count shows on every page.
    for (int v = 1; v <= 40; ++v)
        for (int i = 0; i < 3; ++i)
            r.Buf.AdicionarRegistro({Inteiro(v), Data(1 + v % 28), Texto("08:00:00"), Texto("CLIENTE"),
                                     Texto("ADMIN"), Texto("LOJA"), Inteiro(1), Texto("P1"), Texto("ITEM"),
                                     Dinheiro("2.5"), Dinheiro("2"), Dinheiro("0"), Dinheiro("5")});
    const QString arquivo = artifactsDir(QStringLiteral("pdf")) + QStringLiteral("/vendas-detalhadas.pdf");
    r.RLReportVendasDetalhadas.salvarPdf(arquivo);
    const int paginas =
        testerelatorio::CampoInfo(testerelatorio::InfoPdf(arquivo), QStringLiteral("Pages")).toInt();
    ASSERT_GT(paginas, 1);
    const QString t = textoPdf(arquivo);
    Contem(t, {QStringLiteral("Venda nº: 40"), QStringLiteral("Vendedor: LOJA"),
               QStringLiteral("Usuário: ADMIN"), QStringLiteral("Total dos Itens: R$ 15,00"),
               QStringLiteral("Total das Vendas: R$ 600,00"), QStringLiteral("fl. 1/%1").arg(paginas),
               QStringLiteral("fl. %1/%1").arg(paginas)});
    EXPECT_EQ(t.count(QStringLiteral("Total dos Itens: R$ 15,00")), 40);
}

struct CasoDocumento {
    const char* doc;
    const char* esperado; // empty: no document line
};

void PrintTo(const CasoDocumento& c, std::ostream* os) {
    *os << (*c.doc ? c.doc : "sem documento");
}

class VendaDetalhada02 : public ::testing::TestWithParam<CasoDocumento> {};

TEST_P(VendaDetalhada02, DocumentoDoClienteComoCNPJOuCPF) {
    TFormReportVendaDetalhada02 r;
    Campos(r.BufVenda, {{"ID_VENDA", T::Inteiro},
                        {"DATA", T::Data},
                        {"HORA", T::Texto},
                        {"RAZAO", T::Texto},
                        {"USUARIO", T::Texto},
                        {"VENDEDOR", T::Texto},
                        {"NCAIXA", T::Inteiro},
                        {"ENDERECO", T::Texto},
                        {"CIDADE", T::Texto},
                        {"DOC", T::Texto},
                        {"TEL1", T::Texto},
                        {"TEL2", T::Texto},
                        {"EMAIL", T::Texto},
                        {"CPROD", T::Texto},
                        {"DESCR", T::Texto},
                        {"VALOR", T::Inteiro},
                        {"QTD", T::Inteiro},
                        {"DESCONTO", T::Inteiro},
                        {"TOTAL", T::Inteiro}});
    r.BufVenda.AdicionarRegistro(
        {Inteiro(42), Data(5), Texto("09:30:00"), Texto("ALFA COMERCIO LTDA"), Texto("ADMIN"), Texto("LOJA"),
         Inteiro(1), Texto("RUA A, 10"), Texto("SAO PAULO/SP"), Texto(QString::fromLatin1(GetParam().doc)),
         Texto("1133334444"), Texto(""), Texto("alfa@exemplo.com.br"), Texto("P1"), Texto("CAFE"),
         Dinheiro("10"), Dinheiro("2"), Dinheiro("1"), Dinheiro("19")});
    Campos(r.BufPag, {{"DATA", T::Data},
                      {"HORA", T::Texto},
                      {"FORMA_PAGAMENTO", T::Texto},
                      {"VALOR", T::Inteiro},
                      {"JUROS", T::Inteiro},
                      {"TOTAL", T::Inteiro},
                      {"TROCO", T::Inteiro},
                      {"DESCR", T::Texto},
                      {"BANDEIRA", T::Texto}});
    r.BufPag.AdicionarRegistro({Data(5), Texto("09:31:00"), Texto("DINHEIRO"), Dinheiro("9"), Dinheiro("0"),
                                Dinheiro("9"), Dinheiro("1"), Texto("ENTRADA"), Texto("")});
    Campos(r.BufParc, {{"DATA", T::Data},
                       {"VALOR", T::Inteiro},
                       {"PAGO", T::Inteiro},
                       {"RESTANTE", T::Inteiro},
                       {"DESCR", T::Texto},
                       {"VENCIMENTO", T::Data}});
    r.BufParc.AdicionarRegistro(
        {Data(5), Dinheiro("10"), Dinheiro("0"), Dinheiro("10"), Texto("1/1"), Data(30)});
    r.RLLabelFantasiaEmissor->setTexto(QStringLiteral("LOJA EXEMPLO"));
    const QString t =
        Gerar(r.RLReportVendaDetalhada,
              QStringLiteral("venda-detalhada02-%1").arg(QString::fromLatin1(GetParam().doc).size()));
    Contem(t, {QStringLiteral("LOJA EXEMPLO"), QStringLiteral("Venda nº: 42"),
               QStringLiteral("Data: 05/03/2026"), QStringLiteral("Cliente: ALFA COMERCIO LTDA"),
               QStringLiteral("Endereço: RUA A, 10"), QStringLiteral("Forma de Pagamento"),
               QStringLiteral("Bandeira"), QStringLiteral("Parcela"),
               QStringLiteral("Total dos Itens: R$ 19,00"), QStringLiteral("Total dos Pagamentos: R$ 9,00"),
               QStringLiteral("Total Restante: R$ 10,00"), QStringLiteral("ASSINATURA"),
               QStringLiteral("fl. 1/1")});
    const QString esperado = QString::fromUtf8(GetParam().esperado);
    if (esperado.isEmpty())
        NaoContem(t, {QStringLiteral("CNPJ:"), QStringLiteral("CPF:")});
    else
        Contem(t, {esperado});
}

INSTANTIATE_TEST_SUITE_P(Documentos, VendaDetalhada02,
                         ::testing::Values(CasoDocumento{"11222333000181", "CNPJ: 11.222.333/0001-81"},
                                           CasoDocumento{"12345678909", "CPF: 123.456.789-09"},
                                           // masked, as long as neither: told by its letters
                                           CasoDocumento{"12.ABC.345/01DE-35", "CNPJ: 12.ABC.345/01DE-35"},
                                           CasoDocumento{"", ""}));

TEST(LayoutsVendas, VendaDetalhadaSemPagamentosImprimeZeros) {
    TFormReportVendaDetalhada r;
    Campos(r.BufVenda, {{"ID_VENDA", T::Inteiro}, {"CPROD", T::Texto}, {"TOTAL", T::Inteiro}});
    r.BufVenda.AdicionarRegistro({Inteiro(9), Texto("P1"), Dinheiro("3")});
    Campos(r.BufPag, {{"TOTAL", T::Inteiro}});
    Campos(r.BufParc, {{"RESTANTE", T::Inteiro}});
    Contem(Gerar(r.RLReportVendaDetalhada, QStringLiteral("venda-detalhada")),
           {QStringLiteral("Venda nº: 9"), QStringLiteral("Total dos Itens: R$ 3,00"),
            QStringLiteral("Total dos Pagamentos: R$ 0,00"), QStringLiteral("Total Restante: R$ 0,00")});
}

// The signature line is the sale's column footer: a sale of many items signs at the foot of every page, under
// the rows of that page, and the last page signs under the totals.
TEST(LayoutsVendas, VendaDetalhadaAssinaAoPeDeCadaPagina) {
    TFormReportVendaDetalhada r;
    Campos(r.BufVenda,
           {{"ID_VENDA", T::Inteiro}, {"CPROD", T::Texto}, {"DESCR", T::Texto}, {"TOTAL", T::Inteiro}});
    for (int i = 1; i <= 150; ++i)
        r.BufVenda.AdicionarRegistro({Inteiro(9), Texto(QStringLiteral("P%1").arg(i)),
                                      Texto(QStringLiteral("ITEM %1").arg(i)), Dinheiro("1")});
    Campos(r.BufPag, {{"TOTAL", T::Inteiro}});
    Campos(r.BufParc, {{"RESTANTE", T::Inteiro}});
    const QStringList paginas = Gerar(r.RLReportVendaDetalhada, QStringLiteral("venda-detalhada-paginas"))
                                    .split(u'\f', Qt::SkipEmptyParts);
    QStringList comTexto;
    for (const QString& p : paginas)
        if (!p.trimmed().isEmpty())
            comTexto << p;
    ASSERT_GE(comTexto.size(), 2);
    for (const QString& p : comTexto) {
        EXPECT_EQ(p.count(QStringLiteral("ASSINATURA")), 1) << p.toStdString();
        // Below every item row of its page.
        const qsizetype assinatura = p.indexOf(QStringLiteral("ASSINATURA"));
        EXPECT_GT(assinatura, p.lastIndexOf(QStringLiteral("ITEM "))) << p.toStdString();
    }
    EXPECT_GT(comTexto.last().indexOf(QStringLiteral("ASSINATURA")),
              comTexto.last().indexOf(QStringLiteral("Total Restante: R$ 0,00")));
}

TEST(LayoutsVendas, TermoDeUsoAssinadoPelaLoja) {
    BancoCompleto b; // the shop's settings live in the database
    TConfig config;
    Config = &config;
    config.SetFantasiaEmissor(QStringLiteral("MERCADINHO BOA VISTA"));
    config.SetCNPJEmissor(QStringLiteral("11222333000181"));
    TFormReportTermoUso r;
    Config = nullptr;
    EXPECT_GT(r.Buf.RecordCount(), 10);
    Contem(Gerar(r.RLReportTermoUso, QStringLiteral("termo-uso")),
           {QStringLiteral("Termos de Uso"), QStringLiteral("1. OBJETO"),
            QStringLiteral("MERCADINHO BOA VISTA"), QStringLiteral("CNPJ: 11.222.333/0001-81"),
            QStringLiteral("FORNECEDOR"), QStringLiteral("fl. 1/")});
}

// Each detail band alternates white and the 3D-light colour from row to row, on its own.
TEST(LayoutsVendas, LinhasAlternamCores) {
    relatorio::Relatorio r;
    relatorio::Banda* a = r.adicionarBanda(relatorio::TipoBanda::Detalhe, 10);
    relatorio::Banda* b = r.adicionarBanda(relatorio::TipoBanda::Detalhe, 10);
    a->setCorFundo(Qt::white);
    QList<QColor> cores;
    for (int i = 0; i < 3; ++i) {
        kdrel::AlternarCor(*a);
        cores << a->corFundo();
    }
    kdrel::AlternarCor(*b);
    EXPECT_EQ(cores, (QList<QColor>{kdrel::kCor3DLight, Qt::white, kdrel::kCor3DLight}));
    EXPECT_EQ(b->corFundo(), kdrel::kCor3DLight);
}

} // namespace
