// The overlap check the print tests rely on: it must find a text painted over another or out of its
// frame, leave a clean page alone, and measure texts where the PDF puts them (read back by pdftotext).
#include "FerramentasPdf.h"

#include "platform/report/Relatorio.h"
#include "tests/support/RelatorioSobreposicao.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace relatorio;
using namespace testerelatorio;

namespace {

// Turns tables of labels and frames into one-band reports and compares the findings of the overlap
// check with the counts each case expects. Montar builds the report from a case; the parameterised
// test then examines it twice, on the prepared pages in memory and on the PDF written from them.
// Two further tests reuse Montar, for a mark allowed over the data and for the position of the
// measured boxes, while the last lays out its own page for each vertical alignment. Pages are read
// only after preparar or salvarPdf has run.
struct Rot {
    QString texto;
    QRectF ret;
    // The defaults let a row give just a text and a rectangle. Values are positional, so a row
    // that sets a later member must spell out those before it: the mark below writes angle 0 to
    // reach its 12 points.
    AlinhamentoTexto alinhamento = AlinhamentoTexto::Esquerda;
    double angulo = 0;
    int pontos = 0; // the report's font when 0
};

struct CasoSobreposicao {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores, without spaces.
    const char* nome;
    std::vector<Rot> rotulos;
    std::vector<QRectF> quadros; // frames drawn around cells
    size_t sobrepostos;          // pairs of texts over one another
    size_t foraDaCelula;         // texts out of their cell
};

class Sobreposicao : public ::testing::TestWithParam<CasoSobreposicao> {};

// Returns the report without laying it out: the caller must run preparar or salvarPdf before
// reading its pages. The two expected counts of the case are not used here.
std::unique_ptr<Relatorio> Montar(const CasoSobreposicao& caso) {
    auto rel = std::make_unique<Relatorio>();
    QFont f(QStringLiteral("Arial"));
    // The expected counts depend on how wide the texts come out, so changing this family or size
    // can change which labels collide.
    f.setPointSize(8);
    rel->setFonte(f);
    Banda* b = rel->adicionarBanda(TipoBanda::Detalhe, 200);
    for (const QRectF& q : caso.quadros) {
        auto* d = b->adicionar<Desenho>();
        d->setForma(FormaDesenho::Retangulo);
        d->setGeometria(q.x(), q.y(), q.width(), q.height());
    }
    for (const Rot& r : caso.rotulos) {
        auto* l = b->adicionar<Rotulo>();
        l->setGeometria(r.ret.x(), r.ret.y(), r.ret.width(), r.ret.height());
        l->setTexto(r.texto);
        l->setAlinhamentoTexto(r.alinhamento);
        l->setAngulo(r.angulo);
        if (r.pontos) {
            // Copying the base font keeps its family, so only the size differs from the other
            // labels.
            QFont fonte = f;
            fonte.setPointSize(r.pontos);
            l->setFonte(fonte);
        }
    }
    return rel;
}

TEST_P(Sobreposicao, FindsWhatIsPaintedOverOrOut) {
    const CasoSobreposicao& caso = GetParam();
    auto rel = Montar(caso);
    ASSERT_TRUE(rel->preparar());
    testsupport::OpcoesSobreposicao soTextos;
    // Turning cells off leaves only pairs of texts. The second call reports both kinds, so the
    // difference in size is the number of texts out of their cell: in
    // LeftTextRunsIntoItsNeighbour, 2 findings less 1 pair leave 1.
    soTextos.celulas = false;
    const auto pares = testsupport::Sobreposicoes(rel->paginas(), soTextos);
    const auto todos = testsupport::Sobreposicoes(rel->paginas());
    EXPECT_EQ(pares.size(), caso.sobrepostos) << testsupport::ListaSobreposicoes(todos).toStdString();
    EXPECT_EQ(todos.size() - pares.size(), caso.foraDaCelula)
        << testsupport::ListaSobreposicoes(todos).toStdString();
    // The sweep over the kept prints reads the written page and finds the same (these pages are not kept:
    // the sweep would find them).
    testsupport::TempDir tmp;
    const QString pdf = tmp.file(QStringLiteral("sobreposicao.pdf"));
    rel->salvarPdf(pdf);
    const QStringList noPdf = SobreposicoesPdf(pdf);
    // Only the presence of findings is compared, not their number. A text that merely leaves its
    // frame must not show up here: CentredTextSpillsOutOfItsFrameOnly expects an empty list.
    EXPECT_EQ(noPdf.isEmpty(), caso.sobrepostos == 0) << noPdf.join(u'\n').toStdString();
}

// Far wider at 8 points than the boxes of 80 to 100 it is put in. Its first word is also what the
// last test searches for.
const QString Longo = QStringLiteral("AVENIDA DOS BANDEIRANTES DO ESTADO DE SAO PAULO, 1234567890");

// Boxes sit close together so that only the text's length decides. In the second case Longo starts
// at 10, passes its box's end at 110 and reaches CENTRO at 112, leaving its frame as well. Cases
// without frames expect no text out of a cell. The turned labels share the edge at y = 60, and the
// longer one, centred in a run of 40, spills over it. In the last case the boxes 100 to 110 and
// 110 to 120 only touch, which must not count.
INSTANTIATE_TEST_SUITE_P(
    Rpt, Sobreposicao,
    ::testing::Values(
        CasoSobreposicao{
            "SideBySide",
            {{QStringLiteral("RUA A"), {10, 10, 100, 12}}, {QStringLiteral("CENTRO"), {112, 10, 60, 12}}},
            {{8, 8, 103, 16}, {111, 8, 62, 16}},
            0,
            0},
        CasoSobreposicao{"LeftTextRunsIntoItsNeighbour",
                         {{Longo, {10, 10, 100, 12}}, {QStringLiteral("CENTRO"), {112, 10, 60, 12}}},
                         {{8, 8, 103, 16}, {111, 8, 62, 16}},
                         1,
                         1},
        CasoSobreposicao{"RightTextRunsBackOverItsNeighbour",
                         {{QStringLiteral("BAIRRO"), {300, 10, 60, 12}},
                          {Longo, {362, 10, 100, 12}, AlinhamentoTexto::Direita}},
                         {},
                         1,
                         0},
        CasoSobreposicao{"CentredTextSpillsOutOfItsFrameOnly",
                         {{Longo, {300, 10, 80, 12}, AlinhamentoTexto::Centro}},
                         {{298, 8, 84, 16}},
                         0,
                         1},
        CasoSobreposicao{
            "RotatedTextLongerThanItsStrip",
            {{QStringLiteral("DESTINATARIO / REMETENTE"), {10, 60, 12, 40}, AlinhamentoTexto::Centro, 90},
             {QStringLiteral("EMITENTE"), {10, 20, 12, 40}, AlinhamentoTexto::Centro, 90}},
            {},
            1,
            0},
        CasoSobreposicao{
            "LinesTouchingButNotCrossing",
            {{QStringLiteral("CAPTION"), {10, 100, 100, 10}}, {QStringLiteral("VALUE"), {10, 110, 100, 10}}},
            {{8, 98, 104, 24}},
            0,
            0}),
    [](const ::testing::TestParamInfo<CasoSobreposicao>& i) { return std::string(i.param.nome); });

// A designed mark may print across the data; any other text may not.
TEST(RptSobreposicao, DesignedMarksMayCoverTheData) {
    const QString marca = QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL");
    // The mark's box, from y = 8 to 24, covers the data's box, from 10 to 22, so the two texts
    // really cross.
    auto rel = Montar({"marca",
                       {{QStringLiteral("PEDIDO: PED-77 INFORMACAO COMPLEMENTAR"), {10, 10, 300, 12}},
                        {marca, {10, 8, 400, 16}, AlinhamentoTexto::Esquerda, 0, 12}},
                       {},
                       1,
                       0});
    ASSERT_TRUE(rel->preparar());
    testsupport::TempDir tmp;
    const QString pdf = tmp.file(QStringLiteral("marca.pdf"));
    rel->salvarPdf(pdf);
    // The same file must first give a finding without the list of marks; otherwise the empty
    // result below would prove nothing.
    EXPECT_FALSE(SobreposicoesPdf(pdf).isEmpty());
    // Comparing the joined text with an empty string, instead of testing isEmpty, makes a failure
    // print the findings.
    EXPECT_EQ(SobreposicoesPdf(pdf, {marca}).join(u'\n').toStdString(), "");
}

// The measured box sits where pdftotext finds the word on the written page, whatever the alignment.
TEST(RptSobreposicao, PaintedBoxesMatchThePdf) {
    // The boxes are narrower than their words, so each text spills in the direction its alignment
    // dictates, and the painted left edge of the last two differs from the box's own.
    const std::vector<Rot> rotulos{{QStringLiteral("ESQUERDA"), {10, 10, 20, 12}},
                                   {QStringLiteral("DIREITA"), {200, 40, 20, 12}, AlinhamentoTexto::Direita},
                                   {QStringLiteral("CENTRADO"), {400, 70, 10, 12}, AlinhamentoTexto::Centro}};
    auto rel = Montar({"pdf", rotulos, {}, 0, 0});
    const QString pdf = ArquivoArtefato(QStringLiteral("sobreposicao.pdf"));
    rel->salvarPdf(pdf);
    // salvarPdf has laid the pages out, so no separate preparar is needed. The assertion also
    // guards the [0] access below.
    ASSERT_EQ(rel->paginas().size(), 1u);
    for (const Rot& r : rotulos) {
        // Stays empty when no element carries exactly this text, which the assertion after the
        // loop turns into a clear failure.
        QRectF caixa;
        for (const Elemento& e : rel->paginas()[0].elementos)
            if (e.texto == r.texto)
                caixa = testsupport::CaixaPintada(e);
        ASSERT_FALSE(caixa.isEmpty()) << r.texto.toStdString();
        // pdftotext measures in points, 72 to the inch, while the report measures in pixels: a
        // word at 36 points is half an inch in, so at half of PixelsPorPolegada.
        const double esquerda = EsquerdaDaPalavra(pdf, r.texto) * PixelsPorPolegada / 72;
        EXPECT_NEAR(caixa.left(), esquerda, 1.5) << r.texto.toStdString();
        // A lower bound with 3 pixels of slack: it fails if the measured box was cut down to the
        // narrow label box instead of covering the whole word.
        EXPECT_GT(caixa.width(), MedidorTexto::largura(r.texto, rel->fonte()) - 3) << r.texto.toStdString();
    }
}

} // namespace

namespace {

// A text longer than a box that does not grow keeps to the box whatever its vertical alignment: its end is
// cut at the box's foot, a line reaching past it is not printed, and an upright text shrinks along its run.
TEST(RptSobreposicao, OverflowingTextStaysInItsBox) {
    for (AlinhamentoVertical v :
         {AlinhamentoVertical::Topo, AlinhamentoVertical::Centro, AlinhamentoVertical::Fundo}) {
        // A new report for each alignment keeps one round's bands and pages out of the next.
        Relatorio rel;
        QFont f(QStringLiteral("Arial"));
        f.setPointSize(8);
        rel.setFonte(f);
        Banda* b = rel.adicionarBanda(TipoBanda::Detalhe, 200);
        const auto quadro = [&](double x, double y, double w, double h) {
            auto* d = b->adicionar<Desenho>();
            d->setForma(FormaDesenho::Retangulo);
            d->setGeometria(x, y, w, h);
        };
        const auto rotulo = [&](const QString& t, double x, double y, double w, double h) {
            auto* l = b->adicionar<Rotulo>();
            l->setGeometria(x, y, w, h);
            l->setTexto(t);
            return l;
        };
        // The three frames are stacked without gaps, at 0 to 12, 12 to 34 and 34 to 46, so the
        // long text would run into ACIMA or ABAIXO if it left its box at either end.
        quadro(0, 0, 200, 12);
        rotulo(QStringLiteral("ACIMA"), 2, 1, 196, 10);
        quadro(0, 12, 200, 22);
        Rotulo* longo = rotulo(Longo + u' ' + Longo, 2, 13, 196, 20);
        longo->setQuebraAutomatica(true);
        longo->setReduzirFonte(true, 6);
        longo->setAlinhamentoVertical(v);
        quadro(0, 34, 200, 12);
        rotulo(QStringLiteral("ABAIXO"), 2, 35, 196, 10);
        quadro(300, 0, 14, 60);
        // Turned by 90 degrees, the text runs along the 58 of the box's height, and the 12 of its
        // width has to hold the letters' height.
        Rotulo* em_pe = rotulo(QStringLiteral("DESTINATARIO / REMETENTE"), 301, 1, 12, 58);
        em_pe->setAngulo(90);
        em_pe->setReduzirFonte(true, 2);
        ASSERT_TRUE(rel.preparar());
        // Default options are used here, so both texts over one another and texts out of their
        // frame count, and neither may occur.
        const auto achados = testsupport::Sobreposicoes(rel.paginas());
        EXPECT_TRUE(achados.empty()) << int(v) << '\n'
                                     << testsupport::ListaSobreposicoes(achados).toStdString();
        // the text starts at the box's top: its beginning is what prints
        const auto& elementos = rel.paginas().front().elementos;
        // Finds the first unturned text element with this beginning. Matching only the start
        // allows for a text that was wrapped or cut, and the result is end() when nothing matches,
        // so it must be checked before use.
        const auto texto = [&](const QString& inicio) {
            return std::find_if(elementos.begin(), elementos.end(), [&](const Elemento& e) {
                return e.tipo == Elemento::Tipo::Texto && e.angulo == 0 && e.texto.startsWith(inicio);
            });
        };
        const auto acima = texto(QStringLiteral("ACIMA")), primeira = texto(QStringLiteral("AVENIDA"));
        ASSERT_NE(acima, elementos.end());
        ASSERT_NE(primeira, elementos.end());
        // The labels were placed at y = 13 and y = 1, so their tops must lie 12 apart. Comparing
        // the two cancels out any offset of the band on the page, and the distance must be the
        // same for all three alignments.
        EXPECT_NEAR(primeira->ret.top(), acima->ret.top() + 12, 0.01) << int(v);
    }
}

} // namespace
