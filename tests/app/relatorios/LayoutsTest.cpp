// Every A4 layout the program fills from a dataset, rendered with a few rows to a PDF under
// test-artifacts/pdf and read back with poppler: heads, masked values, groups and sums (pdftotext), the page
// orientation (pdfinfo) and the alternating row colours (pdftoppm).
#include "app/relatorios/ApoioRelatorios.h"
#include "app/usuarios/ui/UnitReportAcoes.h"
#include "platform/core/DateTime.h"
#include "registers/ui/UnitReportPessoas.h"
#include "registers/ui/UnitReportProdutos.h"
#include "sales/financeiro/ui/UnitReportFinanceiro.h"
#include "sales/relatorios/UnitReportRelat.h"
#include "sales/relatorios/UnitReportTermoUso.h"
#include "sales/relatorios/UnitReportVendas.h"
#include "sales/restaurante/ui/UnitReportRestaurante.h"
#include "sales/ui/UnitReportCarne.h"
#include "tests/platform/report/FerramentasPdf.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

using namespace testerelatorio;

namespace {

using T = TValorSQL::Tipo;

// "NOME:tipo" fields, tipo t (text), i (integer), m (money, 4 decimals), d (date dd/MM/yyyy), h (time),
// b (flag "1"/"0"); an empty value is NULL.
void Preencher(TMemDataset& d, const QString& campos, const QList<QStringList>& linhas) {
    // Parses the field list first and then turns each row's strings into typed values. The
    // definitions and the type letters are kept in step by index: the dataset type alone cannot
    // tell money from whole numbers, as both are stored as integers.
    std::vector<TMemDataset::TFieldDef> defs;
    QList<QChar> tipos;
    // Fields are separated by blanks and runs of blanks are skipped, so a list can be joined from
    // several literals.
    for (const QString& c : campos.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList p = c.split(u':');
        // A field without a colon counts as text: "RAZAO" gives t, "ID:i" gives i.
        const QChar t = p.value(1, QStringLiteral("t")).at(0);
        tipos << t;
        // Both i and m end up as Inteiro, as would an unlisted letter; the scale set further down
        // makes the difference.
        const T tipo = t == u'd'   ? T::Data
                       : t == u'h' ? T::Hora
                       : t == u'b' ? T::Booleano
                       : t == u't' ? T::Texto
                                   : T::Inteiro;
        defs.push_back({p[0], tipo, 0});
    }
    // The fields have to be defined before the rows go in, since the values carry no names and are
    // matched by position.
    d.DefinirCampos(defs);
    for (const QStringList& l : linhas) {
        std::vector<TValorSQL> valores;
        for (qsizetype i = 0; i < tipos.size(); ++i) {
            // value() returns an empty string past the end of the list, so a row shorter than the
            // field list is filled up with NULLs.
            const QString v = l.value(i);
            TValorSQL x;
            x.tipo = defs[size_t(i)].tipo;
            // An empty string becomes NULL whatever the type, so an empty but non-null text cannot
            // be written in these tables. A zero has to be spelled "0".
            if (v.isEmpty())
                x.tipo = T::Nulo;
            else if (tipos[i] == u'm') {
                // Money is held as an integer with four decimals: "1234,5" becomes 1234.5 and then
                // 12345000. Only the decimal comma is translated, so amounts are written without a
                // thousands separator; "1.234,5" would not parse and would give 0.
                x.escala = 4;
                x.inteiro = Currency::fromDouble(QString(v).replace(u',', u'.').toDouble()).raw();
            } else if (tipos[i] == u'i')
                x.inteiro = v.toLongLong();
            else if (tipos[i] == u'd')
                x.real = QDateToDateTime(QDate::fromString(v, QStringLiteral("dd/MM/yyyy")));
            else if (tipos[i] == u'h')
                x.real = QTimeToDateTime(QTime::fromString(v, QStringLiteral("hh:mm:ss")));
            else if (tipos[i] == u'b')
                x.booleano = v == u'1';
            else
                x.texto = v;
            valores.push_back(x);
        }
        d.AdicionarRegistro(valores);
    }
}

// Two sales of one day and the next: the first with two items, the second with one.
void ItensDeVendas(TMemDataset& d) {
    // The figures agree with each other: 10,5 x 2 - 1 = 20 and 1234,5 give 1254,50 for sale 7,
    // 0,75 x 3 = 2,25 is sale 8, together 1256,75 over a quantity of 6. Several cases expect these
    // sums, so a change here reaches all of them. Rows of one sale stand together, which the
    // grouped layouts rely on.
    Preencher(
        d,
        QStringLiteral("ID_VENDA:i DATA:d HORA:h RAZAO USUARIO VENDEDOR NCAIXA:i CPROD DESCR VALOR:m "
                       "QTD:m DESCONTO:m TOTAL:m"),
        {{"7", "05/03/2026", "09:00:00", "JOANA", "ADMIN", "PEDRO", "1", "1", "ALFA", "10,5", "2", "1", "20"},
         {"7", "05/03/2026", "09:00:00", "JOANA", "ADMIN", "PEDRO", "1", "2", "BRAVO", "1234,5", "1", "0",
          "1234,5"},
         {"8", "06/03/2026", "10:00:00", "MARIA", "ADMIN", "PEDRO", "2", "3", "CHARLIE", "0,75", "3", "0",
          "2,25"}});
}

// The sales rows with each item's cost and its margin over it (LUCRO).
void ItensDeVendasComLucro(TMemDataset& d) {
    // LUCRO is the margin on one unit, not multiplied by the quantity: 10,5 - 7,25 = 3,25 and
    // 1234,5 - 1000 = 234,5 make 237,75 for sale 7, and 0,75 - 0,5 = 0,25 for sale 8, together
    // 238,00.
    Preencher(d,
              QStringLiteral("ID_VENDA:i DATA:d HORA:h RAZAO USUARIO VENDEDOR NCAIXA:i CPROD DESCR CUSTO:m "
                             "LUCRO:m VALOR:m QTD:m DESCONTO:m TOTAL:m"),
              {{"7", "05/03/2026", "09:00:00", "JOANA", "ADMIN", "PEDRO", "1", "1", "ALFA", "7,25", "3,25",
                "10,5", "2", "1", "20"},
               {"7", "05/03/2026", "09:00:00", "JOANA", "ADMIN", "PEDRO", "1", "2", "BRAVO", "1000", "234,5",
                "1234,5", "1", "0", "1234,5"},
               {"8", "06/03/2026", "10:00:00", "MARIA", "ADMIN", "PEDRO", "2", "3", "CHARLIE", "0,5", "0,25",
                "0,75", "3", "0", "2,25"}});
}

// One sale of two items paid in cash, with no instalment left; with the client's details for the second
// model.
void UmaVenda(TFormReportVendaDetalhada& r, bool cliente) {
    // Six values for the six extra columns ENDERECO CIDADE DOC TEL1 TEL2 EMAIL, in that order. The
    // empty one leaves TEL2 NULL, a client with a single telephone.
    const QStringList detalhes = {"RUA A, 10",  "SAO PAULO", "12ABC34501DE35",
                                  "1133334444", "",          "joana@example.com"};
    QList<QStringList> linhas = {
        {"7", "05/03/2026", "09:00:00", "JOANA", "ADMIN", "PEDRO", "1", "1", "ALFA", "10,5", "2", "1", "20"},
        {"7", "05/03/2026", "09:00:00", "JOANA", "ADMIN", "PEDRO", "1", "2", "BRAVO", "1234,5", "1", "0",
         "1234,5"}};
    // The client's details are repeated on each item row, as a joined query would return them. The
    // same flag extends the field list below; the two must change together or the columns shift.
    for (QStringList& l : linhas)
        if (cliente)
            l += detalhes;
    Preencher(
        r.BufVenda,
        QStringLiteral("ID_VENDA:i DATA:d HORA:h RAZAO USUARIO VENDEDOR NCAIXA:i CPROD DESCR VALOR:m QTD:m "
                       "DESCONTO:m TOTAL:m") +
            (cliente ? QStringLiteral(" ENDERECO CIDADE DOC TEL1 TEL2 EMAIL") : QString()),
        linhas);
    // The one payment equals the items' total, 20 + 1234,5 = 1254,5, so the items and the payments
    // print the same figure.
    Preencher(r.BufPag,
              QStringLiteral("DATA:d HORA:h FORMA_PAGAMENTO VALOR:m JUROS:m TOTAL:m TROCO:m DESCR BANDEIRA"),
              {{"05/03/2026", "09:00:00", "DINHEIRO", "1254,5", "0", "1254,5", "0", "", ""}});
    // The instalment is paid in full, 1254,5 - 1254,5 = 0, which is what makes "Total Restante: R$
    // 0,00" the expected text.
    Preencher(r.BufParc, QStringLiteral("DATA:d VALOR:m PAGO:m RESTANTE:m DESCR VENCIMENTO:d"),
              {{"05/03/2026", "1254,5", "1254,5", "0", "1/1", "05/04/2026"}});
    // Set by hand because the shop's name is not among the columns of the three buffers.
    r.RLLabelFantasiaEmissor->setTexto(QStringLiteral("LOJA TESTE"));
}

} // namespace

// One case of the table below. The cases are brace-initialised by position, so moving or inserting
// a field shifts the meaning of each of them; the later fields have defaults, so a case can stop
// once it has nothing more to say.
struct CasoLayout {
    // Goes into the PDF's file name and, without its hyphens, into the test's name; it must stay
    // unique after the hyphens are gone.
    const char* nome;
    // Builds the layout, fills it as its opener does and writes the PDF.
    std::function<void(const QString& arquivo)> gerar;
    // Each entry is searched for on its own, so the order between entries is not checked. Within
    // an entry the cells must follow one another in the PDF's text, which ties the values of a row
    // together.
    QStringList textos;                        // read back in the order drawn, blanks aside
    // Matched as part of the whole text and case-sensitively, so an entry must not occur inside
    // any longer word either.
    QStringList ausentes = {};                 // never printed
    // Used where a head has to be repeated for each group, or a mark must appear on one row and
    // not on the others.
    QList<std::pair<QString, int>> vezes = {}; // printed exactly so many times
    // One inner list per detail band, because the colours start afresh with each band. The words
    // must be distinctive enough to find their row on the page.
    QList<QStringList> linhas = {};            // a word of each row of a detail band, in order
    // Called with the PDF's path after all the other checks, and only if it is set.
    std::function<void(const QString& arquivo)> verificar = {}; // what else the page shows
};

// Found by argument-dependent lookup; without it googletest would print the struct's raw bytes on
// a failure.
void PrintTo(const CasoLayout& c, std::ostream* os) {
    *os << c.nome;
}

namespace {

void Salvar(relatorio::Relatorio& r, const QString& arquivo) {
    r.salvarPdf(arquivo);
}

// A text of several lines that ends in a word of its own: finding FIMDAMENSAGEM proves that the
// message was printed to its end and not clipped. The literal is UTF-8 and has to be converted as
// such.
const char* const kMensagem =
    "Pague em dia e evite juros. Após o vencimento será cobrada multa de 2% e juros de "
    "1% ao mês. Dúvidas na loja ou pelo telefone (11) 98765-4321 FIMDAMENSAGEM";

// Built once on first use. The lambdas run only when their test does, so each layout is created,
// filled and saved within its own case.
const QList<CasoLayout>& Casos() {
    static const QList<CasoLayout> casos = {
        {"clientes",
         [](const QString& a) {
             TFormReportClientes r;
             // One row for each form of document: 14 characters take the CNPJ mask
             // (12.ABC.345/01DE-35), 11 digits the CPF mask (123.456.789-09), and the third client
             // has none at all.
             Preencher(r.Buf, QStringLiteral("ID:i DOC RAZAO FANTASIA"),
                       {{"1", "12ABC34501DE35", "ALFA COMERCIO DE ALIMENTOS LTDA", "MERCADO ALFA"},
                        {"2", "12345678909", "BRAVO DA SILVA", "BRAVO"},
                        {"3", "", "CHARLIE SEM DOCUMENTO", ""}});
             // The title and the name column's head are set from outside, as they are not fixed in
             // the layout; the other heads expected below are its own.
             r.RLLabelTitulo->setTexto(QStringLiteral("Clientes"));
             r.RLLabelRAZAO->setTexto(QStringLiteral("Razao / Nome"));
             Salvar(r.RLReportClientes, a);
         },
         {"Clientes", "Razao / Nome Fantasia / Apelido CNPJ / CPF",
          "ALFA COMERCIO DE ALIMENTOS LTDA MERCADO ALFA 12.ABC.345/01DE-35",
          "BRAVO DA SILVA BRAVO 123.456.789-09", "fl. 1/1"},
         {"Cod"},
         {},
         {{"ALFA", "BRAVO", "CHARLIE"}}},
        {"fornecedores",
         [](const QString& a) {
             TFormReportFornecedores r;
             // The second supplier has neither document nor trade name of its own to mask, so the
             // row also covers a NULL in DOC.
             Preencher(r.Buf, QStringLiteral("ID:i DOC RAZAO FANTASIA"),
                       {{"1", "12ABC34501DE35", "ALFA DISTRIBUIDORA", "ALFA"}, {"2", "", "BRAVO", ""}});
             r.RLLabelTitulo->setTexto(QStringLiteral("Fornecedores"));
             Salvar(r.RLReportFornecedores, a);
         },
         {"Fornecedores", "Razao / Nome", "ALFA DISTRIBUIDORA ALFA 12.ABC.345/01DE-35"},
         {"Cod"},
         {},
         {{"DISTRIBUIDORA", "BRAVO"}}},
        {"cliente",
         [](const QString& a) {
             TFormReportCliente r;
             // Only the first label and the memo are set. The other expected texts, "Dados do
             // Cliente" and "Empresa", come from the layout itself.
             r.RLLabel(1)->setTexto(QStringLiteral("Razão: ALFA COMERCIO"));
             r.RLMemo1->setTexto(QStringLiteral("Observações do cliente"));
             Salvar(r.RLReportCliente, a);
         },
         {"Dados do Cliente", "Razão: ALFA COMERCIO", "Observações do cliente", "Empresa"}},
        {"aniversariantes",
         [](const QString& a) {
             TFormReportAniversariantes r;
             // The age is a column of the data, not worked out by the layout, so the result does
             // not depend on the day the test is run.
             Preencher(r.Buf, QStringLiteral("RAZAO NASCIMENTO:d IDADE:i"),
                       {{"ALFA", "10/03/1980", "46"},
                        {"BRAVO", "11/03/1990", "36"},
                        {"CHARLIE", "12/03/2000", "26"}});
             Salvar(r.Report, a);
         },
         {"Aniversariantes", "Clientes Data Idade", "ALFA 10/03/1980 46"},
         {},
         {},
         {{"ALFA", "BRAVO", "CHARLIE"}}},
        {"produtos",
         [](const QString& a) {
             TFormReportProdutos r;
             // The five sums come from these rows: costs 7,5 + 1234,5678 + 1 = 1243,0678, prices
             // 2012,5, stock 8,5. Stock value multiplies row by row: 5 x 7,5 + 0,5 x 1234,5678 + 3
             // x 1 = 657,7839 by cost, and 52,5 + 1000 + 6 = 1058,5 by price. The fourth decimals
             // show that nothing is rounded to cents.
             Preencher(r.Buf, QStringLiteral("CPROD XPROD NCM CUSTO:m VENDA:m ESTOQUE:m"),
                       {{"1", "ALFA CAFE", "09012100", "7,5", "10,5", "5"},
                        {"2", "BRAVO ACUCAR", "17019900", "1234,5678", "2000", "0,5"},
                        {"3", "CHARLIE SAL", "25010020", "1", "2", "3"}});
             Salvar(r.RLReportProdutos, a);
         },
         {"Produtos", "Código Descrição NCM Custo Venda Estoque",
          "1 ALFA CAFE 09012100 7,5000 10,5000 5,0000",
          "2 BRAVO ACUCAR 17019900 1.234,5678 2.000,0000 0,5000", "Soma dos valores de custo: R$ 1.243,0678",
          "Soma dos valores de venda: R$ 2.012,5000", "Soma do estoque: 8,5000",
          "Valor total dos produtos em estoque por custo: R$ 657,7839",
          "Valor total dos produtos em estoque por preço de venda: R$ 1.058,5000"},
         {},
         {},
         {{"ALFA", "BRAVO", "CHARLIE"}}},
        {"produtos-vencidos",
         [](const QString& a) {
             TFormReportProdutosVencidos r;
             // The layout prints the rows it is given; choosing the expired ones is left to
             // whoever fills the buffer, so the dates here need no relation to today.
             Preencher(r.Buf, QStringLiteral("CPROD XPROD FABRICA:d VALIDADE:d LOTE ESTOQUE:m"),
                       {{"1", "ALFA IOGURTE", "01/01/2026", "01/02/2026", "L123", "7,5"},
                        {"2", "BRAVO LEITE", "02/01/2026", "02/02/2026", "L124", "10"}});
             Salvar(r.RLReportProdutosVencidos, a);
         },
         {"Produtos Vencidos", "Código Descrição Fabricação Validade Lote Estoque",
          "1 ALFA IOGURTE 01/01/2026 01/02/2026 L123 7,5000", "10,0000"},
         {},
         {},
         {{"ALFA", "BRAVO"}}},
        {"produtos-vendidos-periodo",
         [](const QString& a) {
             TFormReportProdutosVendidosPeriodo r;
             // Two sales make two groups, hence the column heads expected exactly twice and a
             // subtotal for each: 1254,50 and 2,25.
             ItensDeVendas(r.Buf);
             // The period is a caption given from outside and has no effect on the rows printed.
             r.RLLabelPeriodo->setTexto(QStringLiteral("Período: 01/03/2026 à 31/03/2026"));
             Salvar(r.RLReportProdutosVendidosPeriodo, a);
         },
         {"Produtos Vendidos no Período", "Período: 01/03/2026 à 31/03/2026", "Venda nº: 7", "Cliente: JOANA",
          "Código Descrição Valor Qtd Desconto Total", "1 ALFA 10,50 2,0000 1,00 20,00",
          "2 BRAVO 1.234,50 1,0000 0,00 1.234,50", "Sub-total: 1.254,50", "Venda nº: 8", "Sub-total: 2,25",
          "Total: 1.256,75"},
         {},
         {{"Código Descrição Valor Qtd Desconto Total", 2}},
         {{"ALFA", "BRAVO", "CHARLIE"}}},
        {"produtos-vendidos-vendedor",
         [](const QString& a) {
             TFormReportProdutosVendidosPeriodoVendedor r;
             // Grouped by seller here, so the rows of one seller stand together: JOANA has 20 +
             // 1234,5 = 1254,50, PEDRO 2,25. The date and the sale number are columns of each row
             // instead of a group's head.
             Preencher(
                 r.Buf,
                 QStringLiteral("VENDEDOR DATA:d ID_VENDA:i CPROD DESCR VALOR:m QTD:m DESCONTO:m TOTAL:m"),
                 {{"JOANA", "05/03/2026", "7", "1", "ALFA", "10,5", "2", "1", "20"},
                  {"JOANA", "05/03/2026", "7", "2", "BRAVO", "1234,5", "1", "0", "1234,5"},
                  {"PEDRO", "06/03/2026", "8", "3", "CHARLIE", "0,75", "3", "0", "2,25"}});
             r.RLLabelPeriodo->setTexto(QStringLiteral("Período: 01/03/2026 à 31/03/2026"));
             Salvar(r.RLReportProdutosVendidosPeriodoVendedor, a);
         },
         {"Produtos Vendidos no Período", "Vendedor(a): JOANA",
          "Data Venda Código Descrição Valor Qtd Desconto Total",
          "05/03/2026 7 1 ALFA 10,50 2,0000 1,00 20,00", "Sub-total: 1.254,50", "Vendedor(a): PEDRO",
          "Sub-total: 2,25", "Total: 1.256,75"},
         {},
         {{"Data Venda Código Descrição Valor Qtd Desconto Total", 2}},
         {{"ALFA", "BRAVO", "CHARLIE"}}},
        {"contas-pagar",
         [](const QString& a) {
             TFormReportContasPagar r;
             // Both rows are unselected (SELECIONADO "0") and are still expected on the page.
             Preencher(r.Buf, QStringLiteral("ID:i SELECIONADO:b DESCR VALOR:m VENCIMENTO:d OPERACAO:d"),
                       {{"1", "0", "ALUGUEL DA LOJA - 01/12", "1500", "10/03/2026", "01/03/2026"},
                        {"2", "0", "ENERGIA", "10,25", "15/03/2026", "02/03/2026"}});
             r.RLLabelTitulo->setTexto(QStringLiteral("Contas à Pagar"));
             // This total is a caption, not a sum made by the layout. It is kept equal to the
             // rows, 1500 + 10,25, and has to be changed by hand with them.
             r.RLLabelTotal->setTexto(QStringLiteral("Total: R$ 1.510,25"));
             Salvar(r.Relatorio, a);
         },
         {"Contas à Pagar", "Vencimento Descrição Valor Operação",
          "10/03/2026 ALUGUEL DA LOJA - 01/12 1.500,00 01/03/2026", "15/03/2026 ENERGIA 10,25 02/03/2026",
          "Total: R$ 1.510,25"},
         {},
         {},
         {{"ALUGUEL", "ENERGIA"}}},
        {"orcamento",
         [](const QString& a) {
             TFormReportOrcamento r;
             // The layout adds up the total itself: 10 + 2,25 + 1224,5 = 1236,75. The second row
             // has a broken quantity, 1,5 x 1,5 = 2,25, and the third a discount, 1234,5 - 10 =
             // 1224,5.
             Preencher(r.Buf,
                       QStringLiteral("ID:i CPROD XPROD VALOR:m QTD:m DESCONTO:m TOTAL:m ID_PRODUTO:i"),
                       {{"1", "1", "ALFA", "10", "1", "0", "10", "1"},
                        {"2", "2", "BRAVO", "1,5", "1,5", "0", "2,25", "2"},
                        {"3", "3", "CHARLIE", "1234,5", "1", "10", "1224,5", "3"}});
             r.RLLabelTitulo->setTexto(QStringLiteral("Orçamento"));
             r.RLMemoCliente->setTexto(QStringLiteral("Cliente: JOANA"));
             Salvar(r.Relatorio, a);
         },
         {"Orçamento", "Cliente: JOANA", "Código Descrição Valor Quantidade Desconto Total",
          "1 ALFA 10,00 1,0000 0,00 10,00", "2 BRAVO 1,50 1,5000 0,00 2,25",
          "3 CHARLIE 1.234,50 1,0000 10,00 1.224,50", "Total: R$ 1.236,75"},
         {"Qtd"},
         {},
         {{"ALFA", "BRAVO", "CHARLIE"}}},
        {"pagamentos-por-cliente",
         [](const QString& a) {
             TFormReportPagamentosPorCliente r;
             Preencher(
                 r.Buf,
                 QStringLiteral("ID:i DATA:d HORA:h VALOR:m JUROS:m TROCO:m DESCR ID_VENDA:i DATA_VENDA:d "
                                "HORA_VENDA:h"),
                 {{"1", "05/03/2026", "09:00:00", "26", "0", "4", "ALFA", "7", "01/03/2026", "08:00:00"},
                  {"2", "06/03/2026", "10:00:00", "1010,5", "1,25", "0", "BRAVO", "8", "02/03/2026",
                   "08:30:00"}});
             r.RLLabelTitulo->setTexto(QStringLiteral("Pagamentos por Cliente"));
             // Set from outside as well: 26 + 1010,5 of value plus 1,25 of interest make 1037,75.
             // The change of 4,00 is not part of it.
             r.RLLabelTotal->setTexto(QStringLiteral("Total Valor + Juros: R$ 1.037,75"));
             Salvar(r.Relatorio, a);
         },
         {"Pagamentos por Cliente", "Data Hora Valor Juros Troco Descrição Nº Venda Data Venda Hora Venda",
          "05/03/2026 09:00:00 26,00 0,00 4,00 ALFA 7 01/03/2026 08:00:00", "1.010,50 1,25 0,00 BRAVO",
          "Total Valor + Juros: R$ 1.037,75"},
         {},
         {},
         {{"ALFA", "BRAVO"}}},
        {"vendas",
         [](const QString& a) {
             TFormReportVendas r;
             // The total adds the values alone, 1234,5 + 10 = 1244,50, without taking off the
             // change of 0,50.
             Preencher(r.Buf, QStringLiteral("DATA:d HORA:h TIPO RAZAO VALOR:m TROCO:m"),
                       {{"05/03/2026", "09:00:00", "A VISTA", "ALFA", "1234,5", "0,5"},
                        {"06/03/2026", "10:00:00", "PARCELADA", "BRAVO", "10", "0"}});
             Salvar(r.RLReportVendas, a);
         },
         {"VENDAS", "Data Hora Tipo Cliente Valor Troco", "05/03/2026 09:00:00 A VISTA ALFA 1.234,50 0,50",
          "Total: R$ 1.244,50"},
         {},
         {},
         {{"ALFA", "BRAVO"}}},
        {"vendas-detalhadas",
         [](const QString& a) {
             TFormReportVendasDetalhadas r;
             // The same rows as the other sales reports, so the totals per sale and overall are
             // again 1254,50, 2,25 and 1256,75.
             ItensDeVendas(r.Buf);
             Salvar(r.RLReportVendasDetalhadas, a);
         },
         {"Vendas", "Venda nº: 7", "1 ALFA 10,50 2,0000 1,00 20,00", "Total dos Itens: R$ 1.254,50",
          "Total dos Itens: R$ 2,25", "Total das Vendas: R$ 1.256,75"},
         {},
         {},
         {{"ALFA", "BRAVO", "CHARLIE"}}},
        {"venda-detalhada",
         [](const QString& a) {
             TFormReportVendaDetalhada r;
             // Without the client's columns; the case also expects that no "CNPJ:" is printed in
             // this model.
             UmaVenda(r, false);
             Salvar(r.RLReportVendaDetalhada, a);
         },
         {"LOJA TESTE", "Venda nº: 7", "Cliente: JOANA", "1 ALFA 10,50 2,0000 1,00 20,00",
          "Total dos Itens: R$ 1.254,50", "DINHEIRO", "Total dos Pagamentos: R$ 1.254,50", "1/1",
          "Total Restante: R$ 0,00", "ASSINATURA"},
         {"CNPJ:"},
         {},
         {{"ALFA", "BRAVO"}, {"DINHEIRO"}}},
        {"venda-detalhada-02",
         [](const QString& a) {
             TFormReportVendaDetalhada02 r;
             // UmaVenda takes the first model by reference and serves this one too, now with the
             // client's columns, so the masked CNPJ must appear.
             UmaVenda(r, true);
             Salvar(r.RLReportVendaDetalhada, a);
         },
         {"Venda nº: 7", "CNPJ: 12.ABC.345/01DE-35", "1 ALFA 10,50 2,0000 1,00 20,00",
          "Total dos Itens: R$ 1.254,50", "DINHEIRO", "Total dos Pagamentos: R$ 1.254,50",
          "Total Restante: R$ 0,00", "ASSINATURA"},
         {},
         {},
         {{"ALFA", "BRAVO"}}},
        {"despesas",
         [](const QString& a) {
             TFormReportDespesas r;
             // The cents carry over into a whole amount: 1234,56 + 0,44 = 1235,00.
             Preencher(r.Buf, QStringLiteral("DATA:d HORA:h GRUPO DESCR VALOR:m"),
                       {{"05/03/2026", "09:00:00", "DIVERSOS", "ALFA", "1234,56"},
                        {"06/03/2026", "10:00:00", "DIVERSOS", "BRAVO", "0,44"}});
             Salvar(r.RLReportDespesas, a);
         },
         {"Despesas", "Data Hora Grupo Descrição Valor", "05/03/2026 09:00:00 DIVERSOS ALFA 1.234,56",
          "Total: R$ 1.235,00"},
         {},
         {},
         {{"ALFA", "BRAVO"}}},
        {"parcelas-vencidas",
         [](const QString& a) {
             TFormReportParcelasVencidas r;
             // Fine, interest and total are given, not computed by the layout: 80 + 1,6 + 0,96 =
             // 82,56 and 1000 + 1 + 0,55 = 1001,55. Only the pending total, 1084,11, is left for
             // it to add up.
             Preencher(
                 r.Buf,
                 QStringLiteral("ID_VENDA:i NOME_CLIENTE DESCR VENCIMENTO:d VALOR:m PAGO:m RESTANTE:m "
                                "ATRAZO:i MULTA:m JUROS:m TOTAL:m"),
                 {{"7", "ALFA", "1/2", "01/03/2026", "100", "20", "80", "12", "1,6", "0,96", "82,56"},
                  {"8", "BRAVO", "2/2", "02/03/2026", "1000", "0", "1000", "11", "1", "0,55", "1001,55"}});
             Salvar(r.RLReportParcelasVencidas, a);
         },
         {"Parcelas Vencidas", "7 ALFA 1/2 01/03/2026 100,00 20,00 80,00 12 1,60 0,96 82,56",
          "Total Pendente: R$ 1.084,11"},
         {},
         {},
         {{"ALFA", "BRAVO"}}},
        {"aberturas-caixa",
         [](const QString& a) {
             TFormReportAberturasCaixa r;
             // The second opening is not closed yet: its closing date and time are NULL, and the
             // row must still be printed with its place in the alternating colours.
             Preencher(r.Buf,
                       QStringLiteral("DATA_ABERTURA:d HORA_ABERTURA:h DESPESAS:m DATA_FECHAMENTO:d "
                                      "HORA_FECHAMENTO:h RECEITAS:m SALDO:m SALDO_CALCULADO:m USUARIO"),
                       {{"05/03/2026", "08:00:00", "10", "05/03/2026", "18:00:00", "1234,5", "1224,5",
                         "1224,5", "ALFA"},
                        {"06/03/2026", "08:00:00", "0", "", "", "0", "0", "0", "BRAVO"}});
             Salvar(r.RLReportAberturasCaixa, a);
         },
         {"Aberturas de Caixa",
          "Data Ab. Hora Ab. Despesas Data Fech. Hora Fech. Receitas Saldo Saldo Calc. Usuário",
          "05/03/2026 08:00:00 10,00 05/03/2026 18:00:00 1.234,50 1.224,50 1.224,50 ALFA"},
         {},
         {},
         {{"ALFA", "BRAVO"}}},
        {"abertura-caixa-detalhada",
         [](const QString& a) {
             TFormReportAberturaCaixaDetalhada r;
             // Receipts and refunds share the same columns, so one field list serves both buffers.
             const QString cabecalho =
                 QStringLiteral("NCAIXA:i DATA_ABERTURA:d HORA_ABERTURA:h ID_FORMA_PAGAMENTO:i "
                                "FORMA_PAGAMENTO DATA:d HORA:h DESCR TOTAL:m");
             // Grouped by form of payment, with the rows of one form next to each other: cash
             // makes 1234,5 + 10 = 1244,50 and the debit card 5,50.
             Preencher(
                 r.BufReceitas, cabecalho,
                 {{"1", "05/03/2026", "08:00:00", "1", "DINHEIRO", "05/03/2026", "09:00:00", "ALFA",
                   "1234,5"},
                  {"1", "05/03/2026", "08:00:00", "1", "DINHEIRO", "05/03/2026", "09:30:00", "BRAVO", "10"},
                  {"1", "05/03/2026", "08:00:00", "4", "CARTAO DEBITO", "05/03/2026", "10:00:00", "CHARLIE",
                   "5,5"}});
             // A refund carries its minus sign in the data and is printed as -2,00.
             Preencher(
                 r.BufEstornos, cabecalho,
                 {{"1", "05/03/2026", "08:00:00", "1", "DINHEIRO", "05/03/2026", "11:00:00", "DELTA", "-2"}});
             Preencher(r.BufDespesas, QStringLiteral("DATA:d HORA:h DESCR VALOR:m"),
                       {{"05/03/2026", "12:00:00", "ECHO", "3"}});
             Preencher(r.BufSangrias, QStringLiteral("DATA:d HORA:h DESCR VALOR:m"),
                       {{"05/03/2026", "13:00:00", "FOXTROT", "100"}});
             // The two closing figures are captions and must be kept in line with the rows by
             // hand: 1244,5 + 5,5 = 1250,00 received, and 1250 - 2 - 3 - 100 = 1145,00 left after
             // refund, expense and withdrawal.
             r.RLLabelTOTAL_RECEITAS->setTexto(QStringLiteral("RECEITAS: R$ 1.250,00"));
             r.RLLabelEM_CAIXA->setTexto(QStringLiteral("EM CAIXA: R$ 1.145,00"));
             Salvar(r.RLReportAberturaCaixaDetalhada, a);
         },
         {"Abertura de Caixa Detalhada", "RECEITAS", "DINHEIRO", "Data Hora Descrição Valor",
          "05/03/2026 09:00:00 ALFA 1.234,50", "Total: R$ 1.244,50", "CARTAO DEBITO", "Total: R$ 5,50",
          "ESTORNOS", "DELTA -2,00", "DESPESAS", "ECHO 3,00", "SANGRIAS", "FOXTROT 100,00",
          "RECEITAS: R$ 1.250,00", "EM CAIXA: R$ 1.145,00"},
         {"Aberto em"},
         {},
         {{"ALFA", "BRAVO", "CHARLIE"}, {"DELTA"}, {"ECHO"}, {"FOXTROT"}}},
        {"balanco",
         [](const QString& a) {
             TFormReportBalanco r;
             // PARCELA is true on the first row only, and the tick is expected exactly once: a
             // false flag must leave its cell blank.
             Preencher(r.BufReceitas, QStringLiteral("DATA:d HORA:h DESCR TOTAL:m CLIENTE PARCELA:b"),
                       {{"05/03/2026", "09:00:00", "ALFA", "1234,5", "JOANA", "1"},
                        {"05/03/2026", "10:00:00", "BRAVO", "10", "MARIA", "0"}});
             Preencher(r.BufEstornos, QStringLiteral("DATA:d HORA:h DESCR TOTAL:m"),
                       {{"05/03/2026", "11:00:00", "CHARLIE", "-2"}});
             Preencher(r.BufDespesas, QStringLiteral("DATA:d HORA:h DESCR VALOR:m"),
                       {{"05/03/2026", "12:00:00", "DELTA", "3,5"}});
             r.RLLabelPeriodo->setTexto(QStringLiteral("Período: 01/03/2026 à 31/03/2026"));
             // Given from outside: receipts 1244,5, less the refund of 2 and the expense of 3,5,
             // make 1239,00.
             r.RLLabelSaldo->setTexto(QStringLiteral("Saldo: R$ 1.239,00"));
             Salvar(r.RLReportBalanco, a);
         },
         {"Balanco", "Período: 01/03/2026 à 31/03/2026", "Saldo: R$ 1.239,00", "Receitas",
          "05/03/2026 09:00:00 ALFA 1.234,50 JOANA ✓", "05/03/2026 10:00:00 BRAVO 10,00 MARIA",
          "Total: R$ 1.244,50", "Estornos", "Total: R$ -2,00", "Despesas", "Total: R$ 3,50"},
         {},
         {{"✓", 1}},
         {{"ALFA", "BRAVO"}, {"CHARLIE"}, {"DELTA"}}},
        {"carne",
         [](const QString& a) {
             TFormReportCarne r;
             // Converted from UTF-8 so that the accents and the "º" survive.
             const QString m = QString::fromUtf8(kMensagem);
             // Unlike the other cases, the row is handed over as ready texts by position, so
             // amounts and dates are already formatted: shop, message, client number, sale,
             // instalment, due date, value, issue date and client name.
             r.Buf.AppendTexto(
                 {"LOJA TESTE", m, "15", "7", "1/2", "05/04/2026", "1.234,50", "05/03/2026", "JOANA"});
             // The second instalment makes a second coupon, which is why the message's last word
             // is expected exactly twice.
             r.Buf.AppendTexto(
                 {"LOJA TESTE", m, "15", "7", "2/2", "05/05/2026", "1.234,50", "05/03/2026", "JOANA"});
             Salvar(r.RLReportCarne, a);
         },
         {"Estabelecimento: LOJA TESTE", "Cliente nº: 15", "Venda nº: 7", "Emissão: 05/03/2026",
          "Parcela: 1/2", "Valor: R$ 1.234,50", "Vencimento: 05/04/2026", "Cliente: JOANA", "Pague em dia",
          "FIMDAMENSAGEM"},
         {"Canhoto", "via do cliente"},
         {{"FIMDAMENSAGEM", 2}},
         {},
         // The coupon is framed by boxes: the client's part's right side is a line down the whole coupon.
         [](const QString& a) { EXPECT_EQ(BordasDireitas(a, 1, 72, 100).size(), 1u); }},
        {"etiquetas-promocao",
         [](const QString& a) {
             TFormReportEtiquetas20 r;
             // The "0" is a real zero and not a NULL, which an empty string would give; that is
             // the difference the second label tests.
             Preencher(r.Buf, QStringLiteral("CPROD XPROD UCOM VENDA:m VALOR_PROMO:m"),
                       {{"123", "ALFA CAFE", "UN", "10,5", "9,99"}, {"124", "BRAVO SAL", "UN", "2", "0"}});
             Salvar(r.RLReportEtiquetas20, a);
         },
         // Every label of the promotion sheet shows its promotional price, a zero one included.
         {"ALFA CAFE", "R$ 10,50", "Promoção: R$ 9,99", "BRAVO SAL", "R$ 2,00", "Promoção: R$ 0,00"},
         {}},
        {"etiquetas",
         [](const QString& a) {
             TFormReportEtiquetas00 r;
             // The row has a promotional price although this sheet must not print one: "Promoção"
             // has to be absent even when the data would allow it.
             Preencher(r.Buf, QStringLiteral("CPROD XPROD UCOM VENDA:m VALOR_PROMO:m"),
                       {{"123", "ALFA CAFE", "UN", "1234,5", "9,99"}});
             Salvar(r.RLReportEtiquetas00, a);
         },
         {"ALFA CAFE", "123", "R$ 1.234,50"},
         {"Promoção"}},
        // The reports that run their own query, printed from the rows given instead of it.
        {"relat01",
         [](const QString& a) {
             TFormReportRelat01 r;
             ItensDeVendas(r.Buf);
             // The handler is cleared after the rows are in and before the report is saved. Left
             // in place, it would run the report's own query instead of leaving the rows given
             // here.
             r.RLReportRelat01.antesImprimirRelatorio = nullptr;
             Salvar(r.RLReportRelat01, a);
         },
         {"Vendas", "Venda nº: 7", "Data: 05/03/2026", "Hora: 09:00:00", "Caixa nº: 1", "Cliente: JOANA",
          "Usuário: ADMIN", "Vendedor: PEDRO", "Código Descrição Valor Qtd Desconto Total",
          "1 ALFA 10,50 2,0000 1,00 20,00", "2 BRAVO 1.234,50 1,0000 0,00 1.234,50",
          "Total dos Itens: R$ 1.254,50", "Venda nº: 8", "Total dos Itens: R$ 2,25",
          "Total das Vendas: R$ 1.256,75", "Total das Quantidades: 6,000", "fl. 1/1"},
         {},
         {{"Código Descrição Valor Qtd Desconto Total", 2}},
         {{"ALFA", "BRAVO", "CHARLIE"}}},
        {"relat02",
         [](const QString& a) {
             TFormReportRelat02 r;
             // Grouped by supplier, with a long name and a long description that must come back
             // whole. The price 1666,575 has a third decimal and is expected rounded up as
             // 1.666,58. The last supplier has no document, so its head reads "CNPJ" with nothing
             // behind it.
             Preencher(
                 r.Buf, QStringLiteral("CNPJ RAZAO CPROD XPROD CUSTO:m LUCRO:m VENDA:m ESTOQUE:m MINIMO:m"),
                 {{"12ABC34501DE35", "ALFA DISTRIBUIDORA DE ALIMENTOS E BEBIDAS DO BRASIL LTDA", "1",
                   "ALFA CAFE TORRADO E MOIDO EXTRA FORTE 500G", "1234,5", "35", "1666,575", "0,5", "2"},
                  {"12ABC34501DE35", "ALFA DISTRIBUIDORA DE ALIMENTOS E BEBIDAS DO BRASIL LTDA", "2",
                   "BRAVO ACUCAR", "3,2", "50", "4,8", "0", "10"},
                  {"", "CHARLIE SEM DOCUMENTO", "3", "CHARLIE SAL", "1", "100", "2", "1", "1"}});
             r.RLReportRelat02.antesImprimirRelatorio = nullptr;
             Salvar(r.RLReportRelat02, a);
         },
         {"Lista de Compras",
          "CNPJ 12.ABC.345/01DE-35 Fornecedor ALFA DISTRIBUIDORA DE ALIMENTOS E BEBIDAS DO "
          "BRASIL LTDA",
          "Código Descrição Custo Margem Valor Estoque Mínimo",
          "1 ALFA CAFE TORRADO E MOIDO EXTRA FORTE 500G 1.234,50 35,00 1.666,58 0,500 2,000",
          "2 BRAVO ACUCAR 3,20 50,00 4,80 0,000 10,000", "CNPJ Fornecedor CHARLIE SEM DOCUMENTO",
          "3 CHARLIE SAL 1,00 100,00 2,00 1,000 1,000"},
         {},
         {{"Código Descrição Custo Margem Valor Estoque Mínimo", 2}},
         {{"CAFE", "ACUCAR", "SAL"}}},
        {"relat03",
         [](const QString& a) {
             TFormReportRelat03 r;
             // The sums in the foot are 2 + 1,5 + 3 = 6,500 for the quantity and 20 + 1234,5 +
             // 2,25 = 1256,75 for the value.
             Preencher(r.Buf, QStringLiteral("ID:i CPROD DESCR QTD:m TOTAL:m"),
                       {{"1", "1", "ALFA", "2", "20"},
                        {"2", "2", "BRAVO", "1,5", "1234,5"},
                        {"3", "3", "CHARLIE", "3", "2,25"}});
             r.DataInicio = QDateToDateTime(QDate(2026, 3, 1));
             r.DataFim = QDateToDateTime(QDate(2026, 3, 31));
             // Builds the period's caption from the two dates, so both have to be set before it is
             // called.
             r.MostrarPeriodo();
             r.RLLabelCliente->setTexto(QStringLiteral(
                 "Cliente Nº: 3 - DELTA COMERCIO DE ALIMENTOS LTDA - 12.ABC.345/01DE-35 - SP"));
             // Cleared so that the report prints the rows above and does not query for its own.
             r.RLReportRelat03.antesImprimirRelatorio = nullptr;
             Salvar(r.RLReportRelat03, a);
         },
         {"Resumo dos Itens", "Período: 01/03/2026 à 31/03/2026",
          "Cliente Nº: 3 - DELTA COMERCIO DE ALIMENTOS LTDA - 12.ABC.345/01DE-35 - SP",
          "Código Descrição QTD Total", "1 ALFA 2,000 20,00", "2 BRAVO 1,500 1.234,50",
          "3 CHARLIE 3,000 2,25", "6,500 R$ 1.256,75"},
         {},
         {},
         {{"ALFA", "BRAVO", "CHARLIE"}}},
        {"relat04",
         [](const QString& a) {
             TFormReportRelat04 r;
             // Needs the rows with cost and margin. The margins are added up as they stand, 3,25 +
             // 234,5 = 237,75 and 0,25, which gives the 238,00 in the foot.
             ItensDeVendasComLucro(r.Buf);
             r.RLReportRelat04.antesImprimirRelatorio = nullptr;
             Salvar(r.RLReportRelat04, a);
         },
         {"Vendas", "Venda nº: 7", "Usuário: ADMIN", "Código Descrição Custo Lucro Valor Qtd Desconto Total",
          "1 ALFA 7,25 3,25 10,50 2,0000 1,00 20,00", "2 BRAVO 1.000,00 234,50 1.234,50 1,0000 0,00 1.234,50",
          "R$ 237,75 R$ 1.254,50", "R$ 0,25 R$ 2,25", "Soma das vendas: R$ 1.256,75",
          "Soma das quantidades: R$ 6,000", "Soma da média de lucro: R$ 238,00"},
         {},
         {{"Código Descrição Custo Lucro Valor Qtd Desconto Total", 2}},
         {{"ALFA", "BRAVO", "CHARLIE"}}},
        {"relat05",
         [](const QString& a) {
             TFormReportRelat05 r;
             // Grouped by day, not by sale. The first day adds each column, 7,25 + 1000 = 1007,25
             // of cost and 10,5 + 1234,5 = 1245,00 of value, the second has a single row, and the
             // grand totals join both: 1007,75 and 1245,75.
             Preencher(r.Buf,
                       QStringLiteral("DATA:d CPROD DESCR CUSTO:m LUCRO:m VALOR:m QTD:m DESCONTO:m TOTAL:m"),
                       {{"05/03/2026", "1", "ALFA", "7,25", "3,25", "10,5", "2", "1", "20"},
                        {"05/03/2026", "2", "BRAVO", "1000", "234,5", "1234,5", "1", "0", "1234,5"},
                        {"06/03/2026", "3", "CHARLIE", "0,5", "0,25", "0,75", "3", "0", "2,25"}});
             r.IDCliente = 3;
             r.Cliente =
                 QStringLiteral("Cliente Nº: 3 - DELTA COMERCIO DE ALIMENTOS LTDA - 12.ABC.345/01DE-35 - SP");
             // Called after both IDCliente and Cliente are set, since it decides from them what
             // the client's line shows.
             r.MostrarCliente();
             r.RLReportRelat05.antesImprimirRelatorio = nullptr;
             Salvar(r.RLReportRelat05, a);
         },
         {"Cliente Nº: 3 - DELTA COMERCIO DE ALIMENTOS LTDA - 12.ABC.345/01DE-35 - SP", "Data: 05/03/2026",
          "Código Descrição Custo Lucro Valor Qtd Desconto Total", "1 ALFA 7,25 3,25 10,50 2,00 1,00 20,00",
          "2 BRAVO 1.000,00 234,50 1.234,50 1,00 0,00 1.234,50",
          "Totais: 1.007,25 237,75 1.245,00 3,00 1,00 1.254,50", "Data: 06/03/2026",
          "Totais: 0,50 0,25 0,75 3,00 0,00 2,25", "Total dos Custos: R$ 1.007,75",
          "Total dos Lucros: R$ 238,00", "Total dos Valores: R$ 1.245,75", "Total das Quantidades: R$ 6,00",
          "Total dos Descontos: R$ 1,00", "Total Geral: R$ 1.256,75"},
         {},
         {{"Código Descrição Custo Lucro Valor Qtd Desconto Total", 2}},
         {{"ALFA", "BRAVO", "CHARLIE"}}},
        {"relat05-sem-cliente",
         [](const QString& a) {
             TFormReportRelat05 r;
             Preencher(r.Buf,
                       QStringLiteral("DATA:d CPROD DESCR CUSTO:m LUCRO:m VALOR:m QTD:m DESCONTO:m TOTAL:m"),
                       {{"05/03/2026", "1", "ALFA", "7,25", "3,25", "10,5", "2", "1", "20"}});
             // The name is set but IDCliente is left as constructed. The case expects neither the
             // caption nor the name, so the id decides whether the client is shown, not the text.
             r.Cliente = QStringLiteral("Cliente Nº: 3 - DELTA COMERCIO DE ALIMENTOS LTDA");
             r.MostrarCliente();
             r.RLReportRelat05.antesImprimirRelatorio = nullptr;
             Salvar(r.RLReportRelat05, a);
         },
         {"Vendas por Dia", "Data: 05/03/2026", "1 ALFA 7,25 3,25 10,50 2,00 1,00 20,00",
          "Total Geral: R$ 20,00"},
         {"Cliente Nº", "DELTA"}},
        {"relat06",
         [](const QString& a) {
             TFormReportRelat06 r;
             // The third value has three decimals: 10,125 is expected as 10,13, and the total
             // 1234,5 + 0,25 + 10,125 = 1244,875 as 1.244,88.
             Preencher(r.Buf, QStringLiteral("CFOP TOTAL:m"),
                       {{"5102", "1234,5"}, {"5405", "0,25"}, {"6102", "10,125"}});
             r.RLReportRelat06.antesImprimirRelatorio = nullptr;
             Salvar(r.RLReportRelat06, a);
         },
         {"SOMAS POR CFOP", "CFOP Total", "5102 1.234,50", "5405 0,25", "6102 10,13", "Total 1.244,88"},
         {},
         {},
         {{"5102", "5405", "6102"}}},
        {"termo-uso",
         [](const QString& a) {
             // Takes no data; the title and the first heading show that the fixed text was
             // printed.
             TFormReportTermoUso r;
             Salvar(r.RLReportTermoUso, a);
         },
         {"Termos de Uso", "1. OBJETO"}},
        {"acoes",
         [](const QString& a) {
             TFormReportAcoes r;
             // Three changes a minute apart, alike but for the identification and the values, so
             // ALFA, BRAVO and CHARLIE tell the rows apart in the colour check.
             Preencher(r.Buf,
                       QStringLiteral("DATA:d HORA:h TABELA CAMPO NOME IDENTIFICACAO VAL_ANTIGO VAL_NOVO"),
                       {{"05/03/2026", "09:00:00", "CLIENTES", "RAZAO", "ADMIN", "ALFA", "A", "B"},
                        {"05/03/2026", "09:01:00", "CLIENTES", "RAZAO", "ADMIN", "BRAVO", "B", "C"},
                        {"05/03/2026", "09:02:00", "CLIENTES", "RAZAO", "ADMIN", "CHARLIE", "C", "D"}});
             Salvar(r.RLReportAcoes, a);
         },
         {"Relatório de Ações", "Data: 05/03/2026", "Hora: 09:00:00", "Tabela: CLIENTES",
          "Identificação:", "Valor Antigo:", "Valor Novo:"},
         {},
         {},
         {{"ALFA", "BRAVO", "CHARLIE"}}},
    };
    return casos;
}

// Strips every blank from an expected text so it can be compared with the PDF's running text,
// where the gaps between columns do not match the single spaces of the table. "1 ALFA 10,50" is
// searched for as "1ALFA10,50". Takes its argument by value because remove() changes it in place.
QString SemBrancos(QString t) {
    static const QRegularExpression brancos(QStringLiteral("\\s+"));
    return t.remove(brancos);
}

// Carries no state; each case builds its own layout and its own file.
class Layouts : public ::testing::TestWithParam<CasoLayout> {};

// Writes one case's PDF and holds it against the case's lists: texts present, texts absent, exact
// counts, upright page and row colours. Apart from the ASSERT lines a failure does not stop the
// test, so one run reports everything that is wrong with a layout.
TEST_P(Layouts, ImprimeComoSuaTabela) {
    const CasoLayout& c = GetParam();
    const QString arquivo =
        testsupport::artifactsDir(QStringLiteral("pdf")) + QStringLiteral("/layout-%1.pdf").arg(c.nome);
    // An older PDF must go first, or a layout that no longer writes its file would be judged by
    // the last run's result.
    QFile::remove(arquivo);
    c.gerar(arquivo);
    const QString texto = TextoCorridoPdf(arquivo);
    // Stops on an empty read-back: the checks for absent texts would otherwise pass on it.
    ASSERT_FALSE(texto.isEmpty()) << arquivo.toStdString();
    for (const QString& t : c.textos)
        EXPECT_TRUE(texto.contains(SemBrancos(t))) << "falta: " << t.toStdString() << "\n"
                                                   << texto.toStdString();
    for (const QString& t : c.ausentes)
        EXPECT_FALSE(texto.contains(SemBrancos(t))) << "sobra: " << t.toStdString();
    for (const auto& [t, n] : c.vezes)
        EXPECT_EQ(texto.count(SemBrancos(t)), n) << t.toStdString();
    // The engine's default page: A4 upright.
    const QStringList pagina = CampoInfo(InfoPdf(arquivo), QStringLiteral("Page size")).split(u' ');
    // pdfinfo gives the size as "595.276 x 841.89 pts (A4)", so after the split the width is part
    // 0, the "x" part 1 and the height part 2. The check on the length keeps the indexes valid if
    // the field is missing.
    ASSERT_GE(pagina.size(), 3);
    EXPECT_LT(pagina[0].toDouble(), pagina[2].toDouble()) << "retrato";
    // Each detail band starts on the 3D-light colour and alternates with white, row after row.
    for (const QStringList& linhas : c.linhas) {
        // The expected grey of each row by its place in the band: for three rows the light colour,
        // 255, and the light colour again. The red channel stands for the grey level, as the page
        // is compared in grey.
        QList<int> esperado;
        for (qsizetype i = 0; i < linhas.size(); ++i)
            esperado << (i % 2 == 0 ? kdrel::kCor3DLight.red() : 255);
        // The whole list is compared at once, so a row that is missing or out of its turn shows up
        // together with its neighbours' values.
        EXPECT_EQ(CinzasDasLinhas(arquivo, linhas), esperado) << linhas.join(u' ').toStdString();
    }
    // Most cases leave it empty, and calling an empty std::function throws.
    if (c.verificar)
        c.verificar(arquivo);
}

INSTANTIATE_TEST_SUITE_P(Relatorios, Layouts, ::testing::ValuesIn(Casos()), [](const auto& i) {
    // googletest allows only letters, digits and underscores in a test's name, so the hyphens are
    // dropped: "relat05-sem-cliente" becomes "relat05semcliente".
    return QString::fromLatin1(i.param.nome).remove(u'-').toStdString();
});

} // namespace
