// Every report layout of the program, each field of each of its bands filled at the longest its source
// column holds (the fields read from the layout itself, the sizes from the schema), written to a PDF under
// test-artifacts/pdf and read back with poppler: every text whole (pdftotext) and no word printed over
// another (pdftotext -bbox).
#include "app/usuarios/ui/UnitReportAcoes.h"
#include "registers/ui/UnitReportPessoas.h"
#include "registers/ui/UnitReportProdutos.h"
#include "sales/financeiro/ui/UnitReportFinanceiro.h"
#include "sales/relatorios/UnitReportRelat.h"
#include "sales/relatorios/UnitReportTermoUso.h"
#include "sales/relatorios/UnitReportVendas.h"
#include "sales/restaurante/ui/UnitReportRestaurante.h"
#include "sales/ui/UnitReportCarne.h"
#include "tests/platform/report/FerramentasPdf.h"
#include "tests/support/LayoutMaisLongo.h"
#include "tests/support/TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

using testsupport::LayoutPreenchido;
using testsupport::OrigemLayout;
using testsupport::PreencherMaisLongo;

namespace maislongo {

// One row of the table that drives both tests: the completeness test compares the name with the
// classes found in the sources, and the parameterised test calls the generator.
struct CasoMaisLongo {
    // It must match the class name exactly. It also goes into the PDF's file name and the test's
    // name, so it has to be unique and made of letters, digits and underscores.
    const char* layout; // the layout's class
    // Writes the PDF to the given path and returns what the test has to check: the texts that must
    // come back whole and the fields for which no source was found.
    std::function<LayoutPreenchido(const QString& arquivo)> gerar;
};

// googletest picks this up by argument-dependent lookup, so a failing parameter shows the layout's
// name instead of the bytes of the struct.
void PrintTo(const CasoMaisLongo& c, std::ostream* os) {
    *os << c.layout;
}

// The names the openers' queries give the columns of other tables, and the values they compute.
OrigemLayout Origem(const QStringList& tabelas, const QHash<QString, QString>& proprios = {},
                    std::vector<std::pair<const TMemDataset*, QStringList>> porDados = {}) {
    // Maps a field name of a layout to its size source: either TABLE.COLUMN in the schema or, for
    // a computed value, a bare SQL type. TELEFONES names two columns because its text is put
    // together from both.
    QHash<QString, QString> apelidos = {
        {QStringLiteral("ID_VENDA"), QStringLiteral("VENDAS.ID")},
        {QStringLiteral("USUARIO"), QStringLiteral("USUARIOS.NOME")},
        {QStringLiteral("NOME"), QStringLiteral("USUARIOS.NOME")},
        {QStringLiteral("VENDEDOR"), QStringLiteral("VENDEDORES.NOME")},
        {QStringLiteral("RAZAO"), QStringLiteral("CLIENTES.RAZAO")},
        {QStringLiteral("NOME_CLIENTE"), QStringLiteral("CLIENTES.RAZAO")},
        {QStringLiteral("CLIENTE"), QStringLiteral("CLIENTES.RAZAO")},
        {QStringLiteral("DOC"), QStringLiteral("CLIENTES.CNPJ")},
        {QStringLiteral("CIDADE"), QStringLiteral("CLIENTES.MUNICIPIO")},
        // LOGRADOURO || ', ' || NUMERO || ' - ' || BAIRRO
        {QStringLiteral("ENDERECO"), QStringLiteral("VARCHAR(185)")},
        {QStringLiteral("TELEFONES"), QStringLiteral("TEL1=CLIENTES.TEL1 TEL2=CLIENTES.TEL2")},
        {QStringLiteral("FORMA_PAGAMENTO"), QStringLiteral("FORMAS_PAGAMENTO.DESCR")},
        {QStringLiteral("BANDEIRA"), QStringLiteral("BANDEIRAS_CARTAO.DESCR")},
        {QStringLiteral("GRUPO"), QStringLiteral("DESPESA_GRUPOS.DESCR")},
        {QStringLiteral("TIPO"), QStringLiteral("TIPOS_VENDA.DESCR")},
        {QStringLiteral("DATA_VENDA"), QStringLiteral("VENDAS.DATA")},
        {QStringLiteral("HORA_VENDA"), QStringLiteral("VENDAS.HORA")},
        // years and days between two dates: at most four and seven digits
        {QStringLiteral("IDADE"), QStringLiteral("NUMERIC(4)")},
        {QStringLiteral("ATRAZO"), QStringLiteral("NUMERIC(7)")},
        {QStringLiteral("PARCELA"), QStringLiteral("BOOLEAN")},
    };
    // Computed amounts get the width of the money columns: 15 digits, 4 of them decimals, so up to
    // eleven before the decimal comma.
    for (const char* calculado : {"TOTAL", "LUCRO", "RESTANTE", "MULTA", "JUROS", "SALDO_CALCULADO"})
        apelidos.insert(QString::fromLatin1(calculado), QStringLiteral("NUMERIC(15,4)"));
    // The layout's own names go in last and insert() replaces an existing key, so they win over
    // the shared ones. For the booklet, PARCELA changes from BOOLEAN to PARCELAS.DESCR; for
    // TFormReportRelat02, LUCRO changes from NUMERIC(15,4) to PRODUTOS.LUCRO.
    for (auto i = proprios.begin(); i != proprios.end(); ++i)
        apelidos.insert(i.key(), i.value());
    // porDados ties single datasets to tables of their own, for layouts with several buffers. It
    // holds plain pointers, so the layout that owns those datasets must outlive the use of this
    // value.
    return {tabelas, apelidos, std::move(porDados)};
}

// The tables behind the layouts that list sold items, shared so that these cases stay alike.
const QStringList kVendas = {QStringLiteral("VENDA_ITENS"), QStringLiteral("VENDAS"),
                             QStringLiteral("PRODUTOS"), QStringLiteral("CLIENTES")};

// The client caption of the sales reports: "Cliente Nº: " + id + " - " + name, document and state.
QString ClienteMaisLongo() {
    // 2147483647 is the largest 32-bit signed integer, ten digits, so no longer positive id can
    // come up. The name takes 60 characters and the document its full mask of 18.
    return QStringLiteral("Cliente Nº: 2147483647 - ") +
           testsupport::TextoNumerado(QStringLiteral("C"), 60, 90001) +
           QStringLiteral(" - 12.ABC.345/01DE-35 - SP");
}

// A caption its opener sets at its longest, kept for the reading back.
void Legenda(relatorio::ControleTexto* c, const QString& texto, LayoutPreenchido& p) {
    // Setting the text and recording it go together: a caption set on the control alone would be
    // printed but not looked for in the PDF.
    c->setTexto(texto);
    p.textos << texto;
}

// Five labels: PRODUTOS.XPROD and the prices (NUMERIC(15,4)) at their longest.
LayoutPreenchido Etiquetas(TMemDataset& buf) {
    // Fills the sheet's buffer directly instead of going through PreencherMaisLongo, so semOrigem
    // stays empty and only the names are handed back for checking.
    LayoutPreenchido p;
    // Read from the schema, so a change to the column's size changes the test text with it.
    const int tamanho = esquema::TamanhoTexto(QStringLiteral("PRODUTOS"), QStringLiteral("XPROD"));
    for (int i = 0; i < 5; ++i) {
        // The cells go by position: code, name, unit and two prices. The buffer's fields must
        // therefore be defined in this order before the rows are added.
        std::vector<TValorSQL> linha(5);
        linha[0].tipo = linha[1].tipo = linha[2].tipo = TValorSQL::Tipo::Texto;
        // The row number is padded to three digits, which gives 13-digit codes: i = 2 makes
        // 7891234567002.
        linha[0].texto = QStringLiteral("7891234567%1").arg(i, 3, 10, QChar(u'0'));
        // Each row has its own prefix, X0 to X4, and its own starting number, 50000 to 52000 in
        // steps of 500. The names differ, so a cut one cannot pass by matching its neighbour's
        // text.
        linha[1].texto = testsupport::TextoNumerado(QStringLiteral("X%1").arg(i), tamanho, 50000 + 500 * i);
        linha[2].texto = QStringLiteral("UN");
        for (int c : {3, 4}) {
            linha[size_t(c)].tipo = TValorSQL::Tipo::Inteiro;
            linha[size_t(c)].escala = 4;
            linha[size_t(c)].inteiro = 999999999999999LL;
        }
        // Only the name is looked up as a whole text. The code, unit and prices still take up
        // their room on the page, so the overlap check sees them.
        p.textos << linha[1].texto;
        buf.AdicionarRegistro(linha);
    }
    return p;
}

// Works for a sheet class that offers Buf and Relatorio(). The inner call picks the overload that
// takes a dataset, not this template. The name is kept as a pointer, so pass a string literal.
template <class Folha> CasoMaisLongo Etiquetas(const char* nome) {
    return {nome, [](const QString& arquivo) {
                Folha r;
                LayoutPreenchido p = Etiquetas(r.Buf);
                r.Relatorio().salvarPdf(arquivo);
                return p;
            }};
}

// Builds a table row from a layout class. The origin and the trailing statements are expanded
// inside the lambda, so they can use r and p: &r.BufPag in an origin points at the very layout
// being filled. The trailing statements run after the fill and before the PDF is written, which is
// where captions are set and a report's antesImprimirRelatorio is cleared. Commas in the origin
// must stay within the parentheses of Origem(...), since braces do not shield them from the
// preprocessor.
#define LAYOUT_MAIS_LONGO(Classe, relatorio, origem, ...)                                                    \
    CasoMaisLongo {                                                                                          \
#Classe, [](const QString& arquivo) {                                                               \
            Classe r;                                                                                       \
            LayoutPreenchido p = PreencherMaisLongo(r.relatorio, origem);                                   \
            __VA_ARGS__;                                                                                    \
            r.relatorio.salvarPdf(arquivo);                                                                 \
            return p;                                                                                       \
        }        \
    }

// Built once on first use and returned by reference, so both tests work from the same table. The
// lambdas create their layouts only when a test calls them, not while the table is built.
const QList<CasoMaisLongo>& CasosMaisLongos() {
    static const QList<CasoMaisLongo> casos =
    { LAYOUT_MAIS_LONGO(TFormReportClientes, Relatorio, Origem({QStringLiteral("CLIENTES")})),
      LAYOUT_MAIS_LONGO(TFormReportFornecedores, Relatorio,
                        Origem({QStringLiteral("FORNECEDORES")},
                               {{QStringLiteral("DOC"), QStringLiteral("FORNECEDORES.CNPJ")},
                                {QStringLiteral("RAZAO"), QStringLiteral("FORNECEDORES.RAZAO")}})),
      // The client's record: the caller's 31 labels (18 of the client's columns, the rest the shop's
      // settings) and the observation memo.
      CasoMaisLongo{"TFormReportCliente",
                    [](const QString& arquivo) {
                        // This layout is filled through its labels and memo rather than from a
                        // dataset, so the row is written out instead of using the macro.
                        TFormReportCliente r;
                        LayoutPreenchido p;
                        // The labels count from 1. Their starting numbers lie 300 apart, 70300 for
                        // label 1 and 79300 for label 31, and the prefix carries the label's
                        // number, so each text is distinct.
                        for (int i = 1; i <= 31; ++i)
                            Legenda(r.RLLabel(i),
                                    QStringLiteral("Campo: ") +
                                        testsupport::TextoNumerado(QStringLiteral("R%1").arg(i),
                                                                   i <= 18 ? 60 : 128, 70000 + 300 * i),
                                    p);
                        // The memo gets 1024 characters with a prefix and starting number of its
                        // own, so its text is not mistaken for a label's.
                        Legenda(r.RLMemo1,
                                QStringLiteral("Observações: ") +
                                    testsupport::TextoNumerado(QStringLiteral("O"), 1024, 60001),
                                p);
                        r.RLReportCliente.salvarPdf(arquivo);
                        return p;
                    }},
      LAYOUT_MAIS_LONGO(TFormReportAniversariantes, Report, Origem({QStringLiteral("CLIENTES")})),
      LAYOUT_MAIS_LONGO(TFormReportProdutos, RLReportProdutos, Origem({QStringLiteral("PRODUTOS")})),
      LAYOUT_MAIS_LONGO(TFormReportProdutosVencidos, RLReportProdutosVencidos,
                        Origem({QStringLiteral("PRODUTOS"), QStringLiteral("PRODUTOS_OUTROS")})),
      LAYOUT_MAIS_LONGO(TFormReportProdutosVendidosPeriodo, RLReportProdutosVendidosPeriodo, Origem(kVendas)),
      LAYOUT_MAIS_LONGO(TFormReportProdutosVendidosPeriodoVendedor, RLReportProdutosVendidosPeriodoVendedor,
                        Origem(kVendas)),
      LAYOUT_MAIS_LONGO(TFormReportContasPagar, Relatorio, Origem({QStringLiteral("CONTAS_PAGAR")})),
      LAYOUT_MAIS_LONGO(TFormReportOrcamento, Relatorio,
                        Origem({QStringLiteral("ORCA_ITENS"), QStringLiteral("PRODUTOS")}),
                        Legenda(r.RLMemoCliente, ClienteMaisLongo(), p)),
      LAYOUT_MAIS_LONGO(TFormReportPagamentosPorCliente, Relatorio, Origem({QStringLiteral("PAGAMENTOS")})),
      LAYOUT_MAIS_LONGO(
          TFormReportVendas, RLReportVendas,
          Origem({QStringLiteral("VENDAS"), QStringLiteral("PAGAMENTOS"), QStringLiteral("CLIENTES")})),
      LAYOUT_MAIS_LONGO(TFormReportVendasDetalhadas, RLReportVendasDetalhadas, Origem(kVendas)),
      LAYOUT_MAIS_LONGO(
          TFormReportVendaDetalhada, RLReportVendaDetalhada,
          Origem(kVendas, {},
                 {{&r.BufPag, {QStringLiteral("PAGAMENTOS")}}, {&r.BufParc, {QStringLiteral("PARCELAS")}}}),
          Legenda(r.RLLabelFantasiaEmissor, testsupport::TextoNumerado(QStringLiteral("L"), 128, 80001), p)),
      LAYOUT_MAIS_LONGO(
          TFormReportVendaDetalhada02, RLReportVendaDetalhada,
          Origem(kVendas, {},
                 {{&r.BufPag, {QStringLiteral("PAGAMENTOS")}}, {&r.BufParc, {QStringLiteral("PARCELAS")}}}),
          Legenda(r.RLLabelFantasiaEmissor, testsupport::TextoNumerado(QStringLiteral("L"), 128, 80001), p)),
      LAYOUT_MAIS_LONGO(TFormReportParcelasVencidas, RLReportParcelasVencidas,
                        Origem({QStringLiteral("PARCELAS")})),
      LAYOUT_MAIS_LONGO(TFormReportDespesas, RLReportDespesas, Origem({QStringLiteral("DESPESAS")})),
      LAYOUT_MAIS_LONGO(TFormReportAberturasCaixa, RLReportAberturasCaixa,
                        Origem({QStringLiteral("ABERTURAS_CAIXAS")})),
      LAYOUT_MAIS_LONGO(TFormReportAberturaCaixaDetalhada, RLReportAberturaCaixaDetalhada,
                        Origem({QStringLiteral("PAGAMENTOS")}, {},
                               {{&r.BufDespesas, {QStringLiteral("DESPESAS")}},
                                {&r.BufSangrias, {QStringLiteral("SANGRIAS")}}})),
      LAYOUT_MAIS_LONGO(
          TFormReportBalanco, RLReportBalanco,
          Origem({QStringLiteral("PAGAMENTOS")}, {}, {{&r.BufDespesas, {QStringLiteral("DESPESAS")}}})),
      LAYOUT_MAIS_LONGO(TFormReportCarne, RLReportCarne,
                        Origem({QStringLiteral("PARCELAS")},
                               {// the shop's trade name and the booklet's message are settings (CONFIG.VALOR)
                                {QStringLiteral("LOJA"), QStringLiteral("CONFIG.VALOR")},
                                {QStringLiteral("MENSAGEM"), QStringLiteral("CONFIG.VALOR")},
                                {QStringLiteral("VENDA"), QStringLiteral("VENDAS.ID")},
                                {QStringLiteral("PARCELA"), QStringLiteral("PARCELAS.DESCR")},
                                {QStringLiteral("EMISSAO"), QStringLiteral("PARCELAS.DATA")}})),
      // The label sheets read their rows themselves, four labels a row: filled as the product list fills
      // them, the name and the prices at their longest, the code as long as a barcode of the label's
      // width carries.
      Etiquetas<TFormReportEtiquetas00>("TFormReportEtiquetas00"),
      Etiquetas<TFormReportEtiquetas20>("TFormReportEtiquetas20"),
      LAYOUT_MAIS_LONGO(TFormReportAcoes, RLReportAcoes, Origem({QStringLiteral("RELATORIO_ALTERACOES")})),
      // The terms of use print the program's own text, nothing of the shop's data.
      CasoMaisLongo{"TFormReportTermoUso",
                    [](const QString& arquivo) {
                        // No fill step here: the layout is saved just as it is constructed.
                        TFormReportTermoUso r;
                        r.RLReportTermoUso.salvarPdf(arquivo);
                        // The title stands in for the data, because the test fails a layout that
                        // returns no texts at all. The second list, fields with no source, is
                        // empty.
                        return LayoutPreenchido{{QStringLiteral("Termos de Uso")}, {}};
                    }},
      LAYOUT_MAIS_LONGO(TFormReportRelat01, RLReportRelat01, Origem(kVendas),
                        r.RLReportRelat01.antesImprimirRelatorio = nullptr),
      LAYOUT_MAIS_LONGO(TFormReportRelat02, RLReportRelat02,
                        Origem({QStringLiteral("PRODUTOS"), QStringLiteral("FORNECEDORES")},
                               {{QStringLiteral("RAZAO"), QStringLiteral("FORNECEDORES.RAZAO")},
                                {QStringLiteral("LUCRO"), QStringLiteral("PRODUTOS.LUCRO")}}),
                        r.RLReportRelat02.antesImprimirRelatorio = nullptr),
      LAYOUT_MAIS_LONGO(TFormReportRelat03, RLReportRelat03, Origem(kVendas),
                        r.RLReportRelat03.antesImprimirRelatorio = nullptr;
                        r.DataInicio = QDateToDateTime(QDate(2026, 12, 1));
                        r.DataFim = QDateToDateTime(QDate(2026, 12, 31)); r.MostrarPeriodo();
                        Legenda(r.RLLabelCliente, ClienteMaisLongo(), p)),
      LAYOUT_MAIS_LONGO(TFormReportRelat04, RLReportRelat04,
                        Origem(kVendas, {{QStringLiteral("CUSTO"), QStringLiteral("PRODUTOS.CUSTO")}}),
                        r.RLReportRelat04.antesImprimirRelatorio = nullptr),
      LAYOUT_MAIS_LONGO(TFormReportRelat05, RLReportRelat05,
                        Origem(kVendas, {{QStringLiteral("CUSTO"), QStringLiteral("PRODUTOS.CUSTO")}}),
                        r.RLReportRelat05.antesImprimirRelatorio = nullptr;
                        r.IDCliente = 2147483647; r.Cliente = ClienteMaisLongo(); r.MostrarCliente();
                        p.textos << r.Cliente),
      LAYOUT_MAIS_LONGO(TFormReportRelat06, RLReportRelat06, Origem({QStringLiteral("NF_ITENS")}),
                        r.RLReportRelat06.antesImprimirRelatorio = nullptr),
    };
    return casos;
}

// Every layout class the program's sources declare: the classes named TFormReport..., the bases others
// derive from aside.
QStringList LayoutsDoPrograma() {
    // An opening brace has to come before any semicolon, so a definition matches while a forward
    // declaration such as "class TFormReportCarne;" does not.
    static const QRegularExpression classe(QStringLiteral("class\\s+(TFormReport\\w+)\\b[^;{]*\\{"));
    // Finds a layout class named after "public", as in the base list of a derived layout.
    static const QRegularExpression base(QStringLiteral("public\\s+(TFormReport\\w+)"));
    QStringList classes, bases;
    QDirIterator it(testsupport::sourceDir(), {QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString caminho = it.next();
        // The test is on the whole path, so "/build" also leaves out folders such as
        // "build-debug", where copies of the headers would otherwise be counted.
        if (caminho.contains(QStringLiteral("/tests/")) || caminho.contains(QStringLiteral("/build")) ||
            caminho.contains(QStringLiteral("/bench/")))
            continue;
        QFile f(caminho);
        // A header that cannot be opened is passed over without failing the scan.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString texto = QString::fromUtf8(f.readAll());
        // A header may declare several layouts, so all its matches are gathered, not just the
        // first.
        for (auto m = classe.globalMatch(texto); m.hasNext();)
            classes << m.next().captured(1);
        for (auto m = base.globalMatch(texto); m.hasNext();)
            bases << m.next().captured(1);
    }
    // Done only after the whole scan, because a base and the class derived from it may stand in
    // different headers that are visited in any order. removeAll drops repeated entries too.
    for (const QString& b : bases)
        classes.removeAll(b);
    classes.removeDuplicates();
    // Directory order is not fixed; sorting gives the failures the same order on each run.
    classes.sort();
    return classes;
}

// Checks one direction only: a class found in the sources must have a row, while a row may also
// name a class the scan leaves out, such as a base that is itself printed. A new layout class
// therefore fails here until it gets its row.
TEST(LayoutsMaisLongos, TodoLayoutDoProgramaEstaNaTabela) {
    QStringList naTabela;
    for (const CasoMaisLongo& c : CasosMaisLongos())
        naTabela << QString::fromLatin1(c.layout);
    const QStringList programa = LayoutsDoPrograma();
    // Guards against a scan that finds little or nothing, for instance from a wrong source folder;
    // the loop below would then pass without checking anything. The folder is printed to help find
    // the cause.
    ASSERT_GT(programa.size(), 20) << testsupport::sourceDir().toStdString();
    for (const QString& l : programa)
        EXPECT_TRUE(naTabela.contains(l)) << "layout not filled at its longest: " << l.toStdString();
}

// Needs no shared state: each case builds its own layout and writes its own file.
class LayoutMaisLongo : public ::testing::TestWithParam<CasoMaisLongo> {};

// Generates one PDF and checks it in two ways: each recorded text must come back uncut, and no
// word may lie over another. The first catches fields too narrow for their column, the second
// fields that run into their neighbours.
TEST_P(LayoutMaisLongo, CadaCampoInteiroENadaSobreOutro) {
    const CasoMaisLongo& c = GetParam();
    const QString arquivo = testsupport::artifactsDir(QStringLiteral("pdf")) +
                            QStringLiteral("/maislongo-%1.pdf").arg(QString::fromLatin1(c.layout));
    // Removes the result of an earlier run, so that a failed write cannot pass on an old PDF.
    QFile::remove(arquivo);
    const LayoutPreenchido p = c.gerar(arquivo);
    // With no texts the loop below would pass without looking at anything.
    EXPECT_FALSE(p.textos.isEmpty()) << "the layout printed nothing of its data";
    // A field listed here has no known longest value. It needs an alias in Origem or a further
    // table in the layout's row.
    EXPECT_TRUE(p.semOrigem.isEmpty())
        << "fields with no source column: " << p.semOrigem.join(u' ').toStdString();
    const QString corrido = testerelatorio::TextoCorridoPdf(arquivo);
    // Stops here on an empty read-back, since the checks after it would say nothing about the
    // layout.
    ASSERT_FALSE(corrido.isEmpty()) << arquivo.toStdString();
    for (const QString& t : p.textos)
        EXPECT_TRUE(testerelatorio::ImpressoInteiro(corrido, t)) << "cut: " << t.toStdString();
    const QStringList sobre = testerelatorio::SobreposicoesPdf(arquivo);
    // At most twelve overlaps are printed, to keep the message readable when a whole band
    // collides.
    EXPECT_TRUE(sobre.isEmpty()) << sobre.mid(0, 12).join(u'\n').toStdString();
}

// Appends the layout's class name to the test name, so a single layout can be run with a filter.
// googletest rejects repeated names, hence one row per class.
INSTANTIATE_TEST_SUITE_P(Relatorios, LayoutMaisLongo, ::testing::ValuesIn(CasosMaisLongos()),
                         [](const auto& i) { return std::string(i.param.layout); });

} // namespace maislongo

#undef LAYOUT_MAIS_LONGO
