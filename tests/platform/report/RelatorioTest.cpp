// Demo reports that use every band kind, written as PDFs under test-artifacts/pdf and read back with
// pdftotext, pdfinfo, pdftoppm and zbarimg.
#include "FerramentasPdf.h"

#include "platform/report/Formatacao.h"
#include "platform/report/MedidorTexto.h"
#include "platform/report/Relatorio.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace relatorio;
using namespace testerelatorio;

namespace {

// Top margin of a page with default settings, in pixels. Element positions count from the paper's
// edge, so a control placed at 100 in the page background is found at Topo + 100.
const double Topo = MmParaPx(10);

// Page numbers are elements of type InfoPagina and are left out, so the lists compared in the
// tests hold just the fixed and data texts, in drawing order.
QStringList TextosDaPagina(const PaginaPreparada& p) {
    QStringList t;
    for (const Elemento& e : p.elementos)
        if (e.tipo == Elemento::Tipo::Texto)
            t << e.texto;
    return t;
}

// Gives the first match, page numbers included, or null when the text is absent, so callers assert
// before reading it. The pointer leads into the page's own element list and is good only while
// that list stays unchanged.
const Elemento* ElementoComTexto(const PaginaPreparada& p, const QString& texto) {
    for (const Elemento& e : p.elementos)
        if ((e.tipo == Elemento::Tipo::Texto || e.tipo == Elemento::Tipo::InfoPagina) && e.texto == texto)
            return &e;
    return nullptr;
}

Rotulo* NovoRotulo(Banda* b, const QString& texto, double x, double y, double w, double h = 16) {
    auto* r = b->adicionar<Rotulo>();
    r->setTexto(texto);
    r->setGeometria(x, y, w, h);
    return r;
}

// The control's text acts as a prefix to the page number and total, so page 1 of 3 reads "fl.
// 1/3". It is right-aligned unless the caller changes the returned control.
InfoSistema* NovaFolha(Banda* b, double x, double y) {
    auto* fl = b->adicionar<InfoSistema>(QStringLiteral("folha"));
    fl->setTipo(TipoInfoSistema::PaginaDeTotal);
    fl->setTexto(QStringLiteral("fl. "));
    fl->setGeometria(x, y, 100, 16);
    fl->setAlinhamentoTexto(AlinhamentoTexto::Direita);
    return fl;
}

// Positions of the texts in the order they appear, -1 when one is missing.
std::vector<qsizetype> Posicoes(const QString& texto, const QStringList& procurados) {
    std::vector<qsizetype> pos;
    qsizetype desde = 0;
    for (const QString& p : procurados) {
        // The search resumes after the previous hit, so a text that occurs only earlier counts as
        // missing: looking for b and then a in "a b" gives 2 and -1. A miss leaves the starting
        // point alone, so later texts can still be found. Listing the same text twice demands two
        // separate occurrences.
        const qsizetype i = texto.indexOf(p, desde);
        pos.push_back(i);
        if (i >= 0)
            desde = i + p.size();
    }
    return pos;
}

// Sales grouped by seller and by sale: page header with "fl. n/t", title, column header, two group
// levels with totals, alternating detail rows, column footer, summary and page footer.
struct RelatorioVendas {
    // The report is given the address of this table, so the table is declared first and therefore
    // destroyed last. The band events also capture this, so the struct must not be copied or moved
    // once built.
    TabelaDados dados{{"VENDEDOR", "VENDA", "PRODUTO", "TOTAL"}};
    Relatorio rel{QStringLiteral("RLReportVendas")};
    // Both counters are raised by after-print events, so they count bands that were really printed
    // and not rows that were merely read.
    int detalhesImpressos = 0;
    int rodapesDeColuna = 0;

    RelatorioVendas(const QStringList& vendedores, int vendasPorVendedor, int itensPorVenda) {
        // The sale number runs on across sellers. With two sellers of three sales each, the second
        // seller starts at sale 4, so a sale number belongs to a single seller.
        int venda = 0;
        for (const QString& v : vendedores)
            for (int s = 0; s < vendasPorVendedor; ++s) {
                ++venda;
                // Each item is worth 1.10 (raw 11000). Twelve items make a sale of 13.20, three
                // such sales a seller's sub-total of 39.60, and two sellers a grand total of
                // 79.20; the expected texts rest on these figures.
                for (int i = 1; i <= itensPorVenda; ++i)
                    dados.adicionarLinha(
                        {v, venda, QStringLiteral("PRODUTO %1-%2").arg(venda).arg(i, 2, 10, QChar(u'0')),
                         QVariant::fromValue(Currency::fromRaw(11000))});
            }
        rel.setTitulo(QStringLiteral("Vendas por vendedor"));
        rel.setFonteDados(&dados);
        // Controls on the right are placed back from the usable width, so they stay inside the
        // margins if the paper changes.
        const double w = rel.larguraUtil();

        Banda* cab = rel.adicionarBanda(TipoBanda::CabecalhoPagina, 24, QStringLiteral("rlbCabecalho"));
        NovoRotulo(cab, QStringLiteral("EMPRESA DEMONSTRACAO LTDA"), 0, 2, 400);
        NovaFolha(cab, w - 100, 2);
        cab->bordas().fundo = true;

        Banda* titulo = rel.adicionarBanda(TipoBanda::Titulo, 30, QStringLiteral("rlbTitulo"));
        auto* lt = NovoRotulo(titulo, QStringLiteral("RELATORIO DE VENDAS"), 0, 6, w);
        lt->setAlinhamentoTexto(AlinhamentoTexto::Centro);

        Banda* colunas = rel.adicionarBanda(TipoBanda::CabecalhoColuna, 18, QStringLiteral("rlbColunas"));
        NovoRotulo(colunas, QStringLiteral("Produto"), 20, 0, 200);
        NovoRotulo(colunas, QStringLiteral("Total"), w - 120, 0, 120)
            ->setAlinhamentoTexto(AlinhamentoTexto::Direita);

        // Groups nest in the order they are added, so the seller encloses the sale: a sale's total
        // prints before the sub-total of its seller. Swapping the two blocks would change the
        // order of the bands.
        Grupo* gVendedor = rel.adicionarGrupo(QStringLiteral("VENDEDOR"), QStringLiteral("grpVendedor"));
        Banda* cabVend = gVendedor->adicionarCabecalho(20);
        auto* nomeVend = cabVend->adicionar<CampoDados>();
        nomeVend->setCampo(QStringLiteral("VENDEDOR"));
        nomeVend->setPrefixo(QStringLiteral("Vendedor: "));
        nomeVend->setGeometria(0, 2, 300, 16);
        Banda* rodVend = gVendedor->adicionarRodape(20);
        // The footer prints once the group has ended, yet it must show the seller just finished
        // and not the one whose record comes next; the expected "Fim de ANA" before "Vendedor:
        // BRUNO" checks this.
        auto* fimVend = rodVend->adicionar<CampoDados>();
        fimVend->setCampo(QStringLiteral("VENDEDOR"));
        fimVend->setPrefixo(QStringLiteral("Fim de "));
        fimVend->setGeometria(0, 2, 200, 16);
        // The same result control is used at three levels, and the band it sits on sets its range:
        // sale footer, seller footer or the summary for the whole report. This one has no mask,
        // and the sum of Currency values still prints with two decimals.
        auto* somaVend = rodVend->adicionar<Resultado>();
        somaVend->setCampo(QStringLiteral("TOTAL"));
        somaVend->setPrefixo(QStringLiteral("Sub-total: "));
        somaVend->setGeometria(w - 250, 2, 250, 16);
        somaVend->setAlinhamentoTexto(AlinhamentoTexto::Direita);

        Grupo* gVenda = rel.adicionarGrupo(QStringLiteral("VENDA"), QStringLiteral("grpVenda"));
        auto* numVenda = gVenda->adicionarCabecalho(18)->adicionar<CampoDados>();
        numVenda->setCampo(QStringLiteral("VENDA"));
        numVenda->setMascara(QStringLiteral("0"));
        numVenda->setPrefixo(QStringLiteral("Venda nº: "));
        numVenda->setGeometria(10, 1, 200, 16);
        auto* somaVenda = gVenda->adicionarRodape(18)->adicionar<Resultado>();
        somaVenda->setCampo(QStringLiteral("TOTAL"));
        somaVenda->setPrefixo(QStringLiteral("Total da venda: R$ "));
        somaVenda->setGeometria(w - 250, 1, 250, 16);
        somaVenda->setAlinhamentoTexto(AlinhamentoTexto::Direita);

        Banda* det = rel.adicionarBanda(TipoBanda::Detalhe, 17, QStringLiteral("rlbDados"));
        auto* prod = det->adicionar<CampoDados>();
        prod->setCampo(QStringLiteral("PRODUTO"));
        prod->setGeometria(20, 0, 300, 16);
        auto* total = det->adicionar<CampoDados>();
        total->setCampo(QStringLiteral("TOTAL"));
        total->setMascara(QStringLiteral("#,##0.00"));
        total->setGeometria(w - 120, 0, 120, 16);
        total->setAlinhamentoTexto(AlinhamentoTexto::Direita);
        // The event flips the colour before the row is drawn, so starting from white makes the
        // first row grey. The pattern relies on the event running once per printed row, as a
        // second call would flip the colour back.
        det->setCorFundo(Qt::white);
        det->antesImprimir = [this](Banda& b, bool&) {
            // Alternating rows, as the layouts do.
            b.setCorFundo(b.corFundo() == QColor(Qt::white) ? QColor(0xE3, 0xE3, 0xE3) : QColor(Qt::white));
        };
        det->depoisImprimir = [this](Banda&) { ++detalhesImpressos; };

        Banda* rodCol = rel.adicionarBanda(TipoBanda::RodapeColuna, 16, QStringLiteral("rlbRodapeColuna"));
        NovoRotulo(rodCol, QStringLiteral("-- fim da coluna --"), 0, 0, 200);
        rodCol->depoisImprimir = [this](Banda&) { ++rodapesDeColuna; };

        Banda* resumo = rel.adicionarBanda(TipoBanda::Resumo, 24, QStringLiteral("rlbResumo"));
        auto* geral = resumo->adicionar<Resultado>();
        geral->setCampo(QStringLiteral("TOTAL"));
        geral->setPrefixo(QStringLiteral("Total geral: R$ "));
        geral->setGeometria(w - 300, 4, 300, 16);
        geral->setAlinhamentoTexto(AlinhamentoTexto::Direita);
        // A count needs no field: it adds one per record, so the mask 0 shows a plain whole number
        // such as 72.
        auto* contagem = resumo->adicionar<Resultado>();
        contagem->setOperacao(OperacaoResultado::Contagem);
        contagem->setMascara(QStringLiteral("0"));
        contagem->setPrefixo(QStringLiteral("Itens: "));
        contagem->setGeometria(0, 4, 200, 16);

        Banda* rodape = rel.adicionarBanda(TipoBanda::RodapePagina, 20, QStringLiteral("rlbRodape"));
        NovoRotulo(rodape, QStringLiteral("Mercanta - relatório de demonstração"), 0, 2, 400);
        rodape->bordas().topo = true;
    }
};

} // namespace

TEST(RptRelatorio, GroupedSalesReportPrintsBandsInOrderWithTotalsAndPageCount) {
    // Two sellers with three sales of twelve items give 72 detail rows, enough to fill more than
    // one page.
    RelatorioVendas r({QStringLiteral("ANA"), QStringLiteral("BRUNO")}, 3, 12);
    const QString pdf = ArquivoArtefato(QStringLiteral("relatorio-vendas-agrupado.pdf"));
    r.rel.salvarPdf(pdf);

    const QString info = InfoPdf(pdf);
    const int paginas = CampoInfo(info, QStringLiteral("Pages")).toInt();
    ASSERT_GE(paginas, 2);
    EXPECT_TRUE(CampoInfo(info, QStringLiteral("Page size")).contains(QStringLiteral("(A4)")))
        << info.toStdString();
    EXPECT_EQ(CampoInfo(info, QStringLiteral("Title")), QStringLiteral("Vendas por vendedor"));
    EXPECT_EQ(r.detalhesImpressos, 72);
    EXPECT_EQ(r.rodapesDeColuna, paginas); // at the foot of every page's detail area

    const QString texto = TextoPdf(pdf);
    // The list follows reading order through the whole file. "Total da venda: R$ 13,20" and
    // "Sub-total: 39,60" stand in it twice because each must be found again after the texts before
    // it, which ties every total to its own sale or seller.
    const auto pos = Posicoes(texto, {"EMPRESA DEMONSTRACAO LTDA",
                                      "RELATORIO DE VENDAS",
                                      "Produto",
                                      "Vendedor: ANA",
                                      "Venda nº: 1",
                                      "PRODUTO 1-01",
                                      "PRODUTO 1-12",
                                      "Total da venda: R$ 13,20",
                                      "Venda nº: 2",
                                      "Venda nº: 3",
                                      "PRODUTO 3-12",
                                      "Total da venda: R$ 13,20",
                                      "Fim de ANA",
                                      "Sub-total: 39,60",
                                      "Vendedor: BRUNO",
                                      "Venda nº: 4",
                                      "Fim de BRUNO",
                                      "Sub-total: 39,60",
                                      "-- fim da coluna --",
                                      "Itens: 72",
                                      "Total geral: R$ 79,20",
                                      "Mercanta - relatório de demonstração"});
    for (size_t i = 0; i < pos.size(); ++i)
        EXPECT_GE(pos[i], 0) << "texto " << i << " fora de ordem ou ausente";

    // Every page: its header with "fl. n/t", the column header again and the footer.
    for (int p = 1; p <= paginas; ++p) {
        const QString pagina = TextoPdf(pdf, p, p);
        EXPECT_TRUE(pagina.contains(QStringLiteral("fl. %1/%2").arg(p).arg(paginas))) << p;
        EXPECT_TRUE(pagina.contains(QStringLiteral("Produto"))) << p;
        EXPECT_TRUE(pagina.contains(QStringLiteral("Mercanta - relatório de demonstração"))) << p;
        // Comparing the two conditions checks both directions at once: the title must be on page 1
        // and must be absent from the pages after it.
        EXPECT_EQ(pagina.contains(QStringLiteral("RELATORIO DE VENDAS")), p == 1) << p;
    }
    // Rows alternate their colour.
    const auto& p1 = r.rel.paginas().front().elementos;
    int cinzas = 0, brancos = 0;
    // Backgrounds are rectangles with a brush; those that are not white count as grey. Strict
    // alternation keeps the two counts within one of each other, whether the page ends on a grey
    // or a white row.
    for (const Elemento& e : p1)
        if (e.tipo == Elemento::Tipo::Retangulo && e.pincel.style() != Qt::NoBrush)
            (e.pincel.color() == QColor(Qt::white) ? brancos : cinzas)++;
    EXPECT_GT(cinzas, 5);
    EXPECT_NEAR(cinzas, brancos, 1);
}

TEST(RptRelatorio, PageFootersStayAtTheBottomAndNothingRunsIntoThem) {
    // Three sellers with four sales of fifteen items make 180 rows, so several pages fill up
    // completely and the last row of each comes close to the footers.
    RelatorioVendas r({QStringLiteral("ANA"), QStringLiteral("BRUNO"), QStringLiteral("CARLA")}, 4, 15);
    ASSERT_TRUE(r.rel.preparar());
    // Bottom edge of the printable area: the 297 mm of A4 less the 10 mm margin, measured from the
    // top of the paper.
    const double limite = MmParaPx(297 - 10);
    for (const PaginaPreparada& p : r.rel.paginas()) {
        const Elemento* rodape = ElementoComTexto(p, QStringLiteral("Mercanta - relatório de demonstração"));
        ASSERT_NE(rodape, nullptr);
        // The footer band is 20 px high and its label sits 2 px down inside it, so the label's top
        // is expected 18 px above the bottom margin, also on a last page that is not full.
        EXPECT_NEAR(rodape->ret.top(), limite - 20 + 2, 0.5); // band of 20 at the bottom margin
        for (const Elemento& e : p.elementos) {
            if (e.tipo == Elemento::Tipo::Texto && e.texto.startsWith(QStringLiteral("PRODUTO"))) {
                // Rows must end above both footers, 20 px for the page and 16 px for the column,
                // so 36 px above the margin; half a pixel absorbs rounding.
                EXPECT_LE(e.ret.bottom(), limite - 20 - 16 + 0.5)
                    << e.texto.toStdString(); // column footer too
            }
        }
    }
}

TEST(RptRelatorio, LongBandSplitsAcrossPagesBetweenLines) {
    Relatorio rel;
    rel.pagina().papel = TamanhoPapel::A5;
    rel.setTitulo(QStringLiteral("Termos"));
    Banda* rod = rel.adicionarBanda(TipoBanda::RodapePagina, 18);
    NovaFolha(rod, 0, 0)->setAlinhamentoTexto(AlinhamentoTexto::Esquerda);
    Banda* det = rel.adicionarBanda(TipoBanda::Detalhe, 30, QStringLiteral("rlbTexto"));
    // Splitting has to be allowed per band. The band grows with its memo far beyond one A5 page,
    // so it could not be moved whole to a page that holds it.
    det->setPodeDividir(true);
    det->bordas().todas(true);
    auto* memo = det->adicionar<Memo>(QStringLiteral("rlmTexto"));
    // The 20 px are just the starting height, which the memo outgrows with its 150 lines. The 4 px
    // on each side keep the text off the band's frame.
    memo->setGeometria(4, 4, rel.larguraUtil() - 8, 20);
    for (int i = 1; i <= 150; ++i)
        memo->adicionarLinha(QStringLiteral("Linha %1 do texto").arg(i, 3, 10, QChar(u'0')));
    Banda* depois = rel.adicionarBanda(TipoBanda::Resumo, 20);
    NovoRotulo(depois, QStringLiteral("DEPOIS DO TEXTO"), 0, 2, 200);

    const QString pdf = ArquivoArtefato(QStringLiteral("relatorio-banda-dividida.pdf"));
    rel.salvarPdf(pdf);
    const int paginas = CampoInfo(InfoPdf(pdf), QStringLiteral("Pages")).toInt();
    ASSERT_GE(paginas, 3);
    const QString todo = TextoPdf(pdf);
    for (int i = 1; i <= 150; ++i) {
        const QString linha = QStringLiteral("Linha %1 do texto").arg(i, 3, 10, QChar(u'0'));
        // A count of exactly one catches both ways a cut can go wrong: a line lost at the page
        // break gives 0, and one repeated on the following page gives 2.
        EXPECT_EQ(todo.count(linha), 1) << linha.toStdString();
    }
    EXPECT_TRUE(TextoPdf(pdf, 1, 1).contains(QStringLiteral("Linha 001")));
    EXPECT_FALSE(TextoPdf(pdf, 1, 1).contains(QStringLiteral("Linha 150")));
    EXPECT_TRUE(TextoPdf(pdf, paginas, paginas).contains(QStringLiteral("Linha 150")));
    // The summary band follows the last piece of the split band on the same page, so what remains
    // of the page after the text is still used.
    EXPECT_TRUE(TextoPdf(pdf, paginas, paginas).contains(QStringLiteral("DEPOIS DO TEXTO")));
    for (int p = 1; p <= paginas; ++p)
        EXPECT_TRUE(TextoPdf(pdf, p, p).contains(QStringLiteral("fl. %1/%2").arg(p).arg(paginas)));

    // Each piece keeps its frame, and no line crosses into the footer.
    for (const PaginaPreparada& p : rel.paginas()) {
        // The page number is the footer's only InfoPagina element and sits at the very top of that
        // band, so its top edge marks where the footer begins.
        const Elemento* folha = nullptr;
        int molduras = 0;
        for (const Elemento& e : p.elementos) {
            if (e.tipo == Elemento::Tipo::InfoPagina)
                folha = &e;
            // A line with equal x at both ends is vertical, a side of the frame. Two or more on a
            // page show that the piece there has its left and right sides, and not just the first
            // or last piece.
            if (e.tipo == Elemento::Tipo::Linha && e.linha.x1() == e.linha.x2())
                ++molduras;
        }
        ASSERT_NE(folha, nullptr);
        EXPECT_GE(molduras, 2);
        for (const Elemento& e : p.elementos) {
            if (e.tipo == Elemento::Tipo::Texto && e.texto.startsWith(QStringLiteral("Linha"))) {
                EXPECT_LE(e.ret.bottom(), folha->ret.top() + 0.5);
            }
        }
    }
}

TEST(RptRelatorio, BandThatDoesNotSplitMovesWholeToTheNextPage) {
    Relatorio rel;
    Banda* det = rel.adicionarBanda(TipoBanda::Detalhe, 300);
    int n = 0;
    // Records are numbered from 1 and a false result ends the data: records 1 to 4 print, and the
    // call for record 5 stops the report.
    rel.aoLerRegistro = [&](int registro) { return registro <= 4; };
    det->antesImprimir = [&](Banda&, bool&) { ++n; };
    NovoRotulo(det, QStringLiteral("BLOCO"), 0, 0, 100);
    // This label lies near the bottom of the 300 px band, so counting it on a page proves that the
    // whole band fitted there and was not cut.
    NovoRotulo(det, QStringLiteral("FIM DO BLOCO"), 0, 280, 100);
    ASSERT_TRUE(rel.preparar());
    // The fourth band is found not to fit and goes to page 2, yet its event must have run once. A
    // second call on the new page would make this 5 and would upset events that advance a row.
    EXPECT_EQ(n, 4);
    // A4 with 10 mm margins holds three bands of 300 px: 1050 px of room.
    ASSERT_EQ(rel.paginas().size(), 2u);
    EXPECT_EQ(TextosDaPagina(rel.paginas()[0]).count(QStringLiteral("FIM DO BLOCO")), 3);
    EXPECT_EQ(TextosDaPagina(rel.paginas()[1]).count(QStringLiteral("FIM DO BLOCO")), 1);
}

TEST(RptRelatorio, PageRulesNewPagesAndBottomAlignedBands) {
    Relatorio rel;
    // Eighty records of 20 px give four pages: items 1 to 9, items 10 to 60, items 61 to 80 with
    // the summary at the bottom, and the annexe on its own.
    rel.aoLerRegistro = [](int registro) { return registro <= 80; };
    // Two header bands share the top of the page and their rules exclude each other: the first
    // prints on page 1 alone, the second from page 2 on.
    Banda* primeira = rel.adicionarBanda(TipoBanda::CabecalhoPagina, 20, QStringLiteral("canhoto"));
    NovoRotulo(primeira, QStringLiteral("SO NA PRIMEIRA"), 0, 0, 200);
    primeira->setRegraPagina(RegraPagina::SomentePrimeiraPagina);
    Banda* seguintes = rel.adicionarBanda(TipoBanda::CabecalhoPagina, 20, QStringLiteral("continuacao"));
    NovoRotulo(seguintes, QStringLiteral("CONTINUACAO"), 0, 0, 200);
    seguintes->setRegraPagina(RegraPagina::APartirDaSegundaPagina);
    QImage marca(50, 50, QImage::Format_RGB32);
    marca.fill(Qt::lightGray);
    auto* marcaDagua = rel.adicionarFundo<Imagem>(QStringLiteral("rliMarcaDagua1"));
    marcaDagua->setImagem(marca);
    marcaDagua->setGeometria(100, 100, 50, 50);
    // This event belongs to a band that starts on page 2, so page 1 keeps the watermark at 100 and
    // later pages show it at 300. It also shows that an event may still move the background of the
    // page being made.
    seguintes->antesImprimir = [&](Banda&, bool&) { marcaDagua->setTopo(300); };
    Banda* det = rel.adicionarBanda(TipoBanda::Detalhe, 20);
    auto* item = NovoRotulo(det, QString(), 0, 0, 200);
    // The text is set before the new page is requested, and the band being printed moves along
    // with the request. Item 10 therefore opens page 2, and item 9 is the last text of page 1.
    det->antesImprimir = [&](Banda&, bool&) {
        item->setTexto(QStringLiteral("ITEM %1").arg(rel.registroAtual()));
        // A layout asks for a new page before item 10.
        if (rel.registroAtual() == 10)
            rel.novaPagina();
    };
    Banda* resumo = rel.adicionarBanda(TipoBanda::Resumo, 40, QStringLiteral("resumo"));
    NovoRotulo(resumo, QStringLiteral("RESUMO NO FUNDO"), 0, 0, 200);
    // Pushes the band down until its 40 px end at the bottom margin, instead of printing it right
    // after the last row.
    resumo->setAlinharAoFundo(true);
    Banda* anexo = rel.adicionarBanda(TipoBanda::Resumo, 20, QStringLiteral("anexo"));
    NovoRotulo(anexo, QStringLiteral("ANEXO"), 0, 0, 200);
    // The annexe starts a page even though it is a summary band like the one before it, so the
    // last page holds nothing but the continuation header and the annexe.
    anexo->setNovaPaginaAntes(true);

    ASSERT_TRUE(rel.preparar());
    const auto& paginas = rel.paginas();
    ASSERT_GE(paginas.size(), 4u);
    // The watermark is drawn first (behind), where the events had put it when the page closed.
    EXPECT_EQ(paginas[0].elementos.front().tipo, Elemento::Tipo::Imagem);
    EXPECT_EQ(paginas[0].elementos.front().ret.top(), Topo + 100);
    EXPECT_EQ(paginas[1].elementos.front().ret.top(), Topo + 300);
    // paginaImpressa counts from 0. With the annexe alone on the last page, the summary is on the
    // one before it, index size - 2.
    EXPECT_EQ(resumo->paginaImpressa(), int(paginas.size()) - 2);
    EXPECT_NEAR(resumo->topoImpresso(), MmParaPx(297 - 10) - 40, 0.5);
    EXPECT_TRUE(TextosDaPagina(paginas[0]).contains(QStringLiteral("SO NA PRIMEIRA")));
    EXPECT_FALSE(TextosDaPagina(paginas[0]).contains(QStringLiteral("CONTINUACAO")));
    EXPECT_EQ(TextosDaPagina(paginas[0]).last(), QStringLiteral("ITEM 9"));
    EXPECT_EQ(TextosDaPagina(paginas[1]).mid(0, 2), QStringList({"CONTINUACAO", "ITEM 10"}));
    for (size_t i = 1; i < paginas.size(); ++i)
        EXPECT_FALSE(TextosDaPagina(paginas[i]).contains(QStringLiteral("SO NA PRIMEIRA")));
    const PaginaPreparada& fundo = paginas[paginas.size() - 2];
    const Elemento* r = ElementoComTexto(fundo, QStringLiteral("RESUMO NO FUNDO"));
    ASSERT_NE(r, nullptr);
    EXPECT_NEAR(r->ret.top(), MmParaPx(297 - 10) - 40, 0.5);
    EXPECT_EQ(TextosDaPagina(paginas.back()), QStringList({"CONTINUACAO", "ANEXO"}));
}

TEST(RptRelatorio, ChainedReportsRestartPageNumbersWhenAsked) {
    // Builds a report with one record per page. The event keeps a reference to the report and a
    // copy of the page count, so the report must outlive its own event.
    auto montar = [](Relatorio& r, int paginas, const QString& nome) {
        r.setTitulo(nome);
        Banda* rod = r.adicionarBanda(TipoBanda::RodapePagina, 18);
        NovaFolha(rod, 0, 0);
        Banda* det = r.adicionarBanda(TipoBanda::Detalhe, 20);
        NovoRotulo(det, nome, 0, 0, 200);
        r.aoLerRegistro = [&r, paginas](int registro) {
            // The new page is requested while a record is being read, from the second record on.
            // With two pages, record 1 uses the page already open, record 2 asks for another, and
            // record 3 returns false without leaving a blank page behind.
            if (registro > 1 && registro <= paginas)
                r.novaPagina();
            return registro <= paginas;
        };
    };
    for (bool reiniciar : {true, false}) {
        Relatorio a, b;
        montar(a, 2, QStringLiteral("NOTA A"));
        montar(b, 1, QStringLiteral("NOTA B"));
        b.pagina().orientacao = Orientacao::Paisagem;
        // The switch is set on the chained report and decides its numbering. Saving the first
        // report writes both into one file.
        b.setReiniciarNumeracao(reiniciar);
        a.encadear(&b);
        const QString pdf = ArquivoArtefato(reiniciar ? QStringLiteral("relatorio-encadeado-reiniciado.pdf")
                                                      : QStringLiteral("relatorio-encadeado-continuo.pdf"));
        a.salvarPdf(pdf);
        ASSERT_EQ(CampoInfo(InfoPdf(pdf), QStringLiteral("Pages")), QStringLiteral("3"));
        // Restarting affects the totals as well as the numbers: the first report then counts up to
        // its own 2 pages, while continuous numbering gives all the pages the common total of 3.
        const QStringList esperado = reiniciar ? QStringList{"fl. 1/2", "fl. 2/2", "fl. 1/1"}
                                               : QStringList{"fl. 1/3", "fl. 2/3", "fl. 3/3"};
        for (int p = 1; p <= 3; ++p) {
            const QString t = TextoPdf(pdf, p, p);
            EXPECT_TRUE(t.contains(esperado[p - 1])) << t.toStdString();
            EXPECT_TRUE(t.contains(p < 3 ? QStringLiteral("NOTA A") : QStringLiteral("NOTA B")));
        }
        // The chained report keeps its own paper: page 3 is A4 landscape.
        QProcess p;
        // pdfinfo reports the size of the first page unless a range is given, and InfoPdf takes no
        // range, so the tool is called directly for page 3. A4 on its side measures 842 by 595
        // points.
        p.start(QStringLiteral("pdfinfo"),
                {QStringLiteral("-f"), QStringLiteral("3"), QStringLiteral("-l"), QStringLiteral("3"), pdf});
        p.waitForFinished();
        EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).contains(QStringLiteral("842 x 595")));
    }
}

TEST(RptRelatorio, ReceiptOnAnEightyMillimetreRollWithSubDetailsAndQrCode) {
    struct Item {
        QString descricao;
        Currency valor;
    };
    std::vector<Item> itens;
    for (int i = 1; i <= 300; ++i)
        itens.push_back({QStringLiteral("ITEM %1").arg(i, 3, 10, QChar(u'0')), Currency::fromRaw(12500)});
    const std::vector<std::pair<QString, Currency>> pagamentos{{"Dinheiro", Currency(20)},
                                                               {"Cartao de Credito", Currency(17)}};

    Relatorio rel(QStringLiteral("rlVenda"));
    rel.pagina().definirPersonalizado(80, 297);
    // With unlimited height the 297 mm are no page limit: the page grows with its content, so the
    // 300 items stay on a single one.
    rel.pagina().alturaIlimitada = true;
    rel.pagina().margemEsquerda = rel.pagina().margemDireita = 2;
    rel.pagina().margemSuperior = rel.pagina().margemInferior = 2;
    QFont fonte(QStringLiteral("Lucida Console"));
    fonte.setPointSize(7);
    rel.setFonte(fonte);
    const double w = rel.larguraUtil();
    // The roll is 80 mm wide with 2 mm margins on both sides, which leaves 76 mm to print on.
    EXPECT_NEAR(w, MmParaPx(76), 0.01);

    // This sub-detail has no record callback, so there is no list to walk, and its detail band
    // still prints, which makes it usable as a fixed block at the top.
    SubDetalhe* cab = rel.adicionarSubDetalhe(QStringLiteral("rlbsCabecalho"));
    Banda* cliche = cab->adicionarBanda(TipoBanda::Detalhe, 30, QStringLiteral("rlbDadosCliche"));
    auto* emitente = cliche->adicionar<Memo>(QStringLiteral("lEndereco"));
    emitente->setGeometria(0, 0, w, 12);
    emitente->setAlinhamentoTexto(AlinhamentoTexto::Centro);
    emitente->setTexto(QStringLiteral("LOJA DEMONSTRACAO LTDA RUA DAS FLORES, 100 CENTRO SAO PAULO SP"));

    int itemAtual = -1;
    SubDetalhe* det = rel.adicionarSubDetalhe(QStringLiteral("rlsbDetItem"));
    // Turns the record number, which starts at 1, into a vector index. The index is set before the
    // end is tested, so after the last item it stands at 300, one past the end; the band event
    // reads it just for records that were accepted.
    det->aoLerRegistro = [&](int registro) {
        itemAtual = registro - 1;
        return registro <= int(itens.size());
    };
    Banda* linha = det->adicionarBanda(TipoBanda::Detalhe, 12, QStringLiteral("rlbDetItem"));
    auto* desc = linha->adicionar<Rotulo>(QStringLiteral("mLinhaItem"));
    desc->setGeometria(0, 0, w - 60, 12);
    auto* valor = linha->adicionar<Rotulo>(QStringLiteral("lTotalItem"));
    valor->setGeometria(w - 60, 0, 60, 12);
    valor->setAlinhamentoTexto(AlinhamentoTexto::Direita);
    // The labels are filled as the row is about to print, from the record read last. The roll has
    // no data table, so the index shared by the two callbacks is the only link between them.
    linha->antesImprimir = [&](Banda&, bool&) {
        desc->setTexto(itens[size_t(itemAtual)].descricao);
        valor->setTexto(FormatarMascara(itens[size_t(itemAtual)].valor, QStringLiteral(",0.00")));
    };
    NovoRotulo(det->adicionarBanda(TipoBanda::Resumo, 4, QStringLiteral("rlbGap")), QString(), 0, 0, 10);

    int pagAtual = -1;
    SubDetalhe* pag = rel.adicionarSubDetalhe(QStringLiteral("rlsbPagamentos"));
    pag->aoLerRegistro = [&](int registro) {
        pagAtual = registro - 1;
        return registro <= int(pagamentos.size());
    };
    // Inside a sub-detail a page header band acts as the heading of the block: it prints once
    // before the first payment and after all the items, not at the top of the page.
    Banda* total = pag->adicionarBanda(TipoBanda::CabecalhoPagina, 14, QStringLiteral("rlbTotal"));
    NovoRotulo(total, QStringLiteral("QTD. TOTAL DE ITENS 300"), 0, 0, w, 12);
    Banda* titulo = pag->adicionarBanda(TipoBanda::CabecalhoPagina, 14, QStringLiteral("rlbPagamentoTitulo"));
    NovoRotulo(titulo, QStringLiteral("FORMA DE PAGAMENTO"), 0, 0, w, 12);
    Banda* pagLinha = pag->adicionarBanda(TipoBanda::Detalhe, 12, QStringLiteral("rlbPagamento"));
    auto* meio = NovoRotulo(pagLinha, QString(), 0, 0, w - 60, 12);
    // A control has its own event, which receives the text by reference and can replace it just
    // before printing, without a call to setTexto.
    meio->antesImprimir = [&](Controle&, QString& t, bool&) { t = pagamentos[size_t(pagAtual)].first; };
    // In the same way, the page footer band of a sub-detail closes the block: the change line
    // comes right after the payments, not at the bottom of the roll.
    Banda* troco = pag->adicionarBanda(TipoBanda::RodapePagina, 14, QStringLiteral("rlbTroco"));
    NovoRotulo(troco, QStringLiteral("Troco R$ 0,50"), 0, 0, w, 12);

    Banda* qr = rel.adicionarBanda(TipoBanda::Resumo, 160, QStringLiteral("rlbQRCode"));
    auto* img = qr->adicionar<QRCode>(QStringLiteral("imgQRCode"));
    // Centres the 150 px code across the width and leaves 5 px above and below it within the 160
    // px band.
    img->setGeometria((w - 150) / 2, 5, 150, 150);
    const QString url = QStringLiteral("https://www.nfce.fazenda.sp.gov.br/"
                                       "qrcode?p=35241012345678000199650010000001231234567890|2|1|1|ABCDEF");
    img->setTexto(url);
    Banda* final = rel.adicionarBanda(TipoBanda::Resumo, 38, QStringLiteral("pGapEspacofinalVenda"));
    NovoRotulo(final, QStringLiteral("FIM DO CUPOM"), 0, 0, w, 12);

    const QString pdf = ArquivoArtefato(QStringLiteral("cupom-80mm.pdf"));
    rel.salvarPdf(pdf);
    const QString info = InfoPdf(pdf);
    EXPECT_EQ(CampoInfo(info, QStringLiteral("Pages")), QStringLiteral("1"));
    const QString tamanho = CampoInfo(info, QStringLiteral("Page size"));
    // 80 mm is 226.77 pt; the PDF writer gives pages whole points.
    EXPECT_NEAR(tamanho.section(u' ', 0, 0).toDouble(), 226.77, 0.5) << tamanho.toStdString();
    // The size reads like "227 x 3000 pts", so of its blank-separated parts number 0 is the width
    // and number 2 the height.
    const double altura = tamanho.section(u' ', 2, 2).toDouble();
    // Three hundred lines of 12 px make 3600 px, and at 0.75 points per pixel that is 2700 points.
    // The header, payments and QR code come on top, hence greater than.
    EXPECT_GT(altura, 300 * 12 * 0.75); // all 300 lines on one long page

    const QString texto = TextoPdf(pdf);
    const auto pos = Posicoes(texto, {"LOJA DEMONSTRACAO", "ITEM 001", "ITEM 150", "ITEM 300",
                                      "QTD. TOTAL DE ITENS 300", "FORMA DE PAGAMENTO", "Dinheiro",
                                      "Cartao de Credito", "Troco R$ 0,50", "FIM DO CUPOM"});
    for (size_t i = 0; i < pos.size(); ++i)
        EXPECT_GE(pos[i], 0) << i;
    EXPECT_EQ(texto.count(QStringLiteral("FORMA DE PAGAMENTO")), 1); // sub-detail headers print once
    // Comparing whole lists demands that the page hold exactly one readable code, and that it
    // decode to the same address that was set, at a resolution of 200 dpi.
    EXPECT_EQ(CodigosNaPagina(pdf, 1, 200), QStringList{url});
}

TEST(RptRelatorio, EventCancelsTheReport) {
    Relatorio rel;
    rel.adicionarBanda(TipoBanda::Detalhe, 20);
    // Clearing the flag stops the report before any page is made; preparar tells the caller so by
    // returning false, without an exception.
    rel.antesImprimirRelatorio = [](Relatorio&, bool& imprimir) { imprimir = false; };
    EXPECT_FALSE(rel.preparar());
    EXPECT_TRUE(rel.paginas().empty());
}

TEST(RptRelatorio, HeaderBandsThatListRowsAskForMorePages) {
    // A layout made only of page headers that lists 25 rows, 10 per page, asking for a new page from
    // its AfterPrint while rows remain; the report walks one record per row.
    TabelaDados linhas({"DOC"});
    for (int i = 1; i <= 25; ++i)
        linhas.adicionarLinha({QStringLiteral("DOC %1").arg(i, 2, 10, QChar(u'0'))});
    Relatorio rel;
    rel.setFonteDados(&linhas);
    Banda* cab = rel.adicionarBanda(TipoBanda::CabecalhoPagina, 30, QStringLiteral("rlb_02_Cabecalho"));
    NovaFolha(cab, 0, 0);
    Banda* docs = rel.adicionarBanda(TipoBanda::CabecalhoPagina, 20, QStringLiteral("rlb_07_HeaderItens"));
    auto* memo = docs->adicionar<Memo>();
    memo->setGeometria(0, 0, 300, 12);
    int proxima = 0;
    // The event fills the memo for the page at hand and moves the shared position on, so it has to
    // run once per page. The memo is cleared first, or page 2 would repeat the rows of page 1.
    // With no rows left, the flag is false and the band is skipped.
    docs->antesImprimir = [&](Banda&, bool& imprimir) {
        imprimir = proxima < linhas.quantidade();
        memo->limpar();
        for (int n = 0; n < 10 && proxima < linhas.quantidade(); ++n)
            memo->adicionarLinha(linhas.valor(proxima++, "DOC").toString());
    };
    // Asking after the band has printed keeps its rows on the current page. The position goes 10,
    // 20, 25: two requests, then none, which makes three pages of 10, 10 and 5 rows.
    docs->depoisImprimir = [&](Banda&) {
        if (proxima < linhas.quantidade())
            rel.novaPagina();
    };
    ASSERT_TRUE(rel.preparar());
    ASSERT_EQ(rel.paginas().size(), 3u);
    EXPECT_TRUE(TextosDaPagina(rel.paginas()[1]).contains(QStringLiteral("DOC 11")));
    EXPECT_TRUE(TextosDaPagina(rel.paginas()[2]).contains(QStringLiteral("DOC 25")));
    // The total is stored on the prepared page itself and must count the pages that were added by
    // the events.
    EXPECT_EQ(rel.paginas()[2].total, 3);
}

TEST(RptRelatorio, RollWidthsAndGroupsOverACallbackSource) {
    for (double largura : {80.0, 90.0, 110.0}) {
        Relatorio rel;
        rel.pagina().definirPersonalizado(largura, 160);
        rel.pagina().alturaIlimitada = true;
        // Groups follow changes between neighbouring records and nothing sorts them, so equal
        // categories have to stand together. This list gives groups of 2, 3 and 1 items.
        std::vector<QString> categorias{"A", "A", "B", "B", "B", "C"};
        int atual = -1;
        SubDetalhe* itens = rel.adicionarSubDetalhe();
        itens->aoLerRegistro = [&](int registro) {
            atual = registro - 1;
            return registro <= int(categorias.size());
        };
        // The group key comes from a function instead of a field name, because a callback source
        // has no fields. It reads the index that aoLerRegistro has just set.
        Grupo* g = itens->adicionarGrupo([&] { return QVariant(categorias[size_t(atual)]); });
        auto* cab = NovoRotulo(g->adicionarCabecalho(14), QString(), 0, 0, 100, 12);
        cab->antesImprimir = [&](Controle&, QString& t, bool&) {
            t = QStringLiteral("GRUPO ") + categorias[size_t(atual)];
        };
        // The count starts again with each group, which gives 2, 3 and 1. A count that ran on
        // would read 2, 5 and 6.
        auto* conta = g->adicionarRodape(14)->adicionar<Resultado>();
        conta->setOperacao(OperacaoResultado::Contagem);
        conta->setMascara(QStringLiteral("0"));
        conta->setPrefixo(QStringLiteral("itens: "));
        conta->setGeometria(0, 0, 100, 12);
        NovoRotulo(itens->adicionarBanda(TipoBanda::Detalhe, 12), QStringLiteral("item"), 10, 0, 100, 12);
        ASSERT_TRUE(rel.preparar());
        ASSERT_EQ(rel.paginas().size(), 1u);
        const PaginaPreparada& p = rel.paginas().front();
        EXPECT_NEAR(p.layout.pageSize().size(QPageSize::Millimeter).width(), largura, 0.01);
        // The height is the sum of what was printed: six items of 12 px, three groups with a 14 px
        // header and a 14 px footer, and two margins of 10 mm, about 37.8 px each. That is 72 + 84
        // + 75.6 = 231.6, rounded up to 232.
        EXPECT_NEAR(p.alturaPx, std::ceil(MmParaPx(10) + 6 * 12 + 3 * 28 + MmParaPx(10)), 1.0);
        QStringList esperado{"GRUPO A", "item", "item",     "itens: 2", "GRUPO B", "item",
                             "item",    "item", "itens: 3", "GRUPO C",  "item",    "itens: 1"};
        EXPECT_EQ(TextosDaPagina(p), esperado);
    }
}

// A page drawn keeps each text's own font and colour, also when texts alternate between them and a line
// with its own pen comes between two texts of the same colour.
TEST(RptRelatorio, DrawnTextsKeepTheirOwnFontAndColour) {
    // The page is put together by hand instead of by a report, so the test looks at DesenharPagina
    // alone.
    PaginaPreparada p;
    p.larguraPx = 400;
    p.alturaPx = 5 * 40;
    QFont pequena(QStringLiteral("Arial"));
    pequena.setPointSize(8);
    QFont grande = pequena;
    grande.setPointSize(20);
    grande.setBold(true);
    struct Caso {
        QFont fonte;
        QColor cor;
    };
    // The order covers the changes a painter can miss: font and colour together, a return to an
    // earlier pair, and the same red in another font. The last text goes back to black after two
    // red ones.
    const std::vector<Caso> casos{
        {pequena, Qt::red}, {grande, Qt::black}, {pequena, Qt::red}, {grande, Qt::red}, {pequena, Qt::black}};
    for (size_t i = 0; i < casos.size(); ++i) {
        Elemento e;
        e.ret = QRectF(0, 40.0 * double(i), 400, 40);
        e.texto = QStringLiteral("MMMMMMMM");
        e.fonte = MedidorTexto::fonteDeImpressao(casos[i].fonte);
        e.cor = casos[i].cor;
        p.elementos.push_back(e);
        // The blue line comes right after the third text, so the fourth, also red, must have its
        // colour set again even though the previous text used the same one. The line stands at x
        // 390, beyond the 380 columns scanned below, so its own pixels are not counted.
        if (i == 2) {
            Elemento linha;
            linha.tipo = Elemento::Tipo::Linha;
            linha.linha = QLineF(390, 0, 390, 10);
            linha.caneta = QPen(Qt::blue, 2);
            p.elementos.push_back(linha);
        }
    }
    QImage imagem(400, int(p.alturaPx), QImage::Format_RGB32);
    imagem.fill(Qt::white);
    {
        QPainter pintor(&imagem);
        // Drawing at the page's own resolution makes one page pixel one image pixel, so the rows
        // of 40 px can be looked up directly in the image.
        DesenharPagina(pintor, p, PixelsPorPolegada, PixelsPorPolegada);
    }
    for (size_t i = 0; i < casos.size(); ++i) {
        int direita = 0;
        int vermelhos = 0;
        int cinzas = 0;
        for (int x = 0; x < 380; ++x) {
            for (int y = int(40 * i); y < int(40 * (i + 1)); ++y) {
                const QColor c = imagem.pixelColor(x, y);
                // Skips the white background and the pale edges of smoothed letters. Pure red has
                // a lightness of about 127, so it passes this test just as black does.
                if (c.lightness() > 200)
                    continue;
                // Columns are visited from left to right, so the last value kept is the rightmost
                // dark pixel of the text.
                direita = x;
                // A clear lead of red over green marks a red letter; nearly equal channels mark a
                // black one. Pixels in between count for neither.
                if (c.red() - c.green() > 100)
                    ++vermelhos;
                else if (qAbs(c.red() - c.green()) < 30 && qAbs(c.green() - c.blue()) < 30)
                    ++cinzas;
            }
        }
        const double esperada = MedidorTexto::largura(QStringLiteral("MMMMMMMM"), casos[i].fonte);
        // The text's right end reveals the font it was drawn with, as 8 pt and bold 20 pt differ
        // far more than the ten per cent allowed here for the blank beside the last letter.
        EXPECT_NEAR(direita, esperada, esperada * 0.1) << "texto " << i;
        const bool vermelho = casos[i].cor == QColor(Qt::red);
        // The two checks work together: a red text must show red pixels and no neutral ones, a
        // black text the reverse, so a colour carried over from a neighbour fails.
        EXPECT_EQ(vermelhos > 0, vermelho) << "texto " << i;
        EXPECT_EQ(cinzas > 0, !vermelho) << "texto " << i;
    }
}
