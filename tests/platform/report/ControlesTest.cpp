// Controls and hooks, checked on the prepared pages (geometry) and on the PDF (barcodes).
#include "FerramentasPdf.h"

#include "platform/report/MedidorTexto.h"
#include "platform/report/Relatorio.h"

#include "tests/support/RelogioFalso.h"
#include <QBuffer>
#include <QPainter>
#include <QPrinter>
#include <gtest/gtest.h>
#include <map>

using namespace relatorio;
using namespace testerelatorio;

namespace {

// Flattens the pages into one list, in page order and then in the order of the elements on the
// page. The pointers refer to elements held by the report, so they must not be used after it
// prepares its pages again.
std::vector<const Elemento*> Elementos(const Relatorio& r, Elemento::Tipo tipo) {
    std::vector<const Elemento*> lista;
    for (const PaginaPreparada& p : r.paginas())
        for (const Elemento& e : p.elementos)
            if (e.tipo == tipo)
                lista.push_back(&e);
    return lista;
}

// Compares the whole text and gives the first match, or nullptr. A wrapped memo is stored as one
// element or more per line, so it is found by the text of a line and not by its full text.
const Elemento* Texto(const Relatorio& r, const QString& texto) {
    for (const Elemento* e : Elementos(r, Elemento::Tipo::Texto))
        if (e->texto == texto)
            return e;
    return nullptr;
}

// Prepared elements are placed on the page, not in their band. The tests add a control's own
// coordinates to these 10 mm margins to get the position they expect.
const double Esq = MmParaPx(10);
const double Topo = MmParaPx(10);

} // namespace

// Six codes in one band go the whole way: layout, PDF, page image, decoder. Both lists are sorted
// before they are compared, because the decoder's order need not be the order in which the
// controls were added.
TEST(RptControles, EveryBarcodeKindReadsBackWithZbar) {
    Relatorio rel;
    rel.setTitulo(QStringLiteral("Codigos"));
    Banda* b = rel.adicionarBanda(TipoBanda::Detalhe, 700);
    const QString chave = QStringLiteral("35241012345678000199550010000001231234567890");
    auto* c128 = b->adicionar<CodigoBarras>(QStringLiteral("rlbCodigoBarras"));
    c128->setGeometria(20, 10, 330, 50);
    c128->setDados(chave);
    auto* c39 = b->adicionar<CodigoBarras>();
    c39->setTipo(TipoBarras::Code39);
    c39->setGeometria(20, 120, 250, 60);
    c39->setDados(QStringLiteral("PROD-123"));
    c39->setMostrarTexto(true);
    auto* ean = b->adicionar<CodigoBarras>();
    ean->setTipo(TipoBarras::EAN13);
    ean->setGeometria(20, 230, 200, 70);
    ean->setDados(QStringLiteral("7891234567895"));
    ean->setModulo(2);
    auto* girado = b->adicionar<CodigoBarras>();
    girado->setGeometria(450, 10, 60, 330);
    girado->setAngulo(90);
    girado->setDados(QStringLiteral("00012345678901234567"));
    auto* contingencia = b->adicionar<CodigoBarras>(QStringLiteral("rlbCodigoBarrasFS"));
    contingencia->setGeometria(20, 600, 300, 50);
    contingencia->setDados(QStringLiteral("352410123456780001995500100000012312"));
    auto* qr = b->adicionar<QRCode>();
    qr->setGeometria(300, 380, 160, 160);
    // If the hook's text were not used, this word would turn up in the decoded list in place of
    // the address.
    qr->setTexto(QStringLiteral("placeholder"));
    // The hook gives the data, as the layouts fill codes in BeforePrint.
    qr->antesImprimir = [](Controle&, QString& texto, bool&) {
        texto = QStringLiteral("https://exemplo.fazenda.gov.br/nfce?chNFe=1&tpAmb=2");
    };

    const QString pdf = ArquivoArtefato(QStringLiteral("codigos-de-barras.pdf"));
    // Saving also prepares the pages, which is why the elements can be examined below without a
    // call to preparar().
    rel.salvarPdf(pdf);
    QStringList lidos = CodigosNaPagina(pdf, 1);
    lidos.sort();
    QStringList esperados{chave,
                          QStringLiteral("352410123456780001995500100000012312"),
                          QStringLiteral("PROD-123"),
                          QStringLiteral("7891234567895"),
                          QStringLiteral("00012345678901234567"),
                          QStringLiteral("https://exemplo.fazenda.gov.br/nfce?chNFe=1&tpAmb=2")};
    esperados.sort();
    EXPECT_EQ(lidos, esperados);
    EXPECT_TRUE(TextoPdf(pdf).contains(QStringLiteral("PROD-123"))); // printed under the bars

    // The EAN with 2 px modules keeps its natural width (95 modules + quiet zones), centred.
    const auto barras = Elementos(rel, Elemento::Tipo::Barras);
    // The elements keep the order of creation, and the QR code counts as one of them: index 0 is
    // the access key, index 2 the EAN.
    ASSERT_EQ(barras.size(), 6u);
    EXPECT_NEAR(barras[2]->ret.width(), GerarSimbolo(TipoBarras::EAN13, "7891234567895").larguraModulos * 2,
                0.01);
    // The box runs from 20 to 220, so its middle is 120 px from the margin, whatever width the
    // code itself takes.
    EXPECT_NEAR(barras[2]->ret.center().x(), Esq + 20 + 100, 0.01);
    // No module width was set here, so the code fills its box of 330 px.
    EXPECT_NEAR(barras[0]->ret.width(), 330, 0.01);
}

// The text cases share one layout pass. The memo makes the band grow, and the DEPOIS label in the
// next band shows by how much. The wrapped lines and the cut label are looked up by position,
// since their exact text depends on the font's measurements.
TEST(RptControles, TextLayoutAutoSizeRotationWrapGrowthAndShrink) {
    Relatorio rel;
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPointSize(10);
    rel.setFonte(fonte);
    Banda* b = rel.adicionarBanda(TipoBanda::Detalhe, 40, QStringLiteral("rlbTeste"));
    auto* automatico = b->adicionar<Rotulo>(QStringLiteral("auto"));
    automatico->setGeometria(0, 0, 10, 16);
    automatico->setAutoTamanho(true);
    automatico->setTexto(QStringLiteral("TEXTO AUTOMATICO"));
    auto* direita = b->adicionar<Rotulo>(QStringLiteral("direita"));
    direita->setGeometria(200, 0, 100, 16);
    direita->setAlinhamentoTexto(AlinhamentoTexto::Direita);
    direita->setTexto(QStringLiteral("1.234,56"));
    auto* girado = b->adicionar<Rotulo>(QStringLiteral("girado"));
    girado->setGeometria(400, 0, 16, 40);
    girado->setAngulo(90);
    girado->setTexto(QStringLiteral("EMITENTE"));
    auto* memo = b->adicionar<Memo>(QStringLiteral("memo"));
    memo->setGeometria(0, 20, 150, 16);
    memo->setTexto(QStringLiteral(
        "Informacoes complementares de interesse do contribuinte que nao cabem numa so linha"));
    auto* reduz = b->adicionar<Rotulo>(QStringLiteral("url"));
    reduz->setGeometria(500, 0, 60, 16);
    // The second argument is the smallest size in points that shrinking may reach; the address is
    // long enough to hit it.
    reduz->setReduzirFonte(true, 5);
    reduz->setTexto(QStringLiteral("https://www.sefaz.gov.br/nfce/consulta"));
    auto* valor = b->adicionar<Rotulo>(QStringLiteral("valorAuto"));
    valor->setGeometria(600, 0, 100, 16);
    valor->setAutoTamanho(true);
    // The box spans 600 to 700. Auto-sizing has to move the left edge here, so that the right one
    // stays at 700.
    valor->setAlinhamentoTexto(AlinhamentoTexto::Direita);
    valor->setTexto(QStringLiteral("R$ 9,99"));
    Banda* depois = rel.adicionarBanda(TipoBanda::Detalhe, 20, QStringLiteral("rlbDepois"));
    auto* marca = depois->adicionar<Rotulo>();
    marca->setGeometria(0, 0, 100, 16);
    marca->setTexto(QStringLiteral("DEPOIS"));

    ASSERT_TRUE(rel.preparar());
    const Elemento* a = Texto(rel, QStringLiteral("TEXTO AUTOMATICO"));
    ASSERT_NE(a, nullptr);
    // The 10 px given above are replaced by the measured width, rounded up to a whole pixel, plus
    // one: a text of 120.3 px would get 122.
    EXPECT_NEAR(a->ret.width(),
                std::ceil(MedidorTexto::largura(QStringLiteral("TEXTO AUTOMATICO"), fonte)) + 1, 0.01);
    const Elemento* d = Texto(rel, QStringLiteral("1.234,56"));
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->alinhamento & Qt::AlignRight);
    EXPECT_EQ(Texto(rel, QStringLiteral("EMITENTE"))->angulo, 90);

    std::vector<const Elemento*> linhas;
    // Text at the left margin from 20 px down belongs to the memo. The auto-sized label has the
    // same left edge but sits at the top of the band, and DEPOIS, which also starts at the margin,
    // is left out by name.
    for (const Elemento* e : Elementos(rel, Elemento::Tipo::Texto))
        if (e->ret.left() == Esq && e->ret.top() >= Topo + 20 && e->texto != QStringLiteral("DEPOIS"))
            linhas.push_back(e);
    ASSERT_GE(linhas.size(), 3u);
    for (const Elemento* e : linhas)
        EXPECT_LE(MedidorTexto::largura(e->texto, fonte), 150.0);
    // The band grew with the memo, keeping the 4 px below it; the next band follows.
    const double alturaMemo = linhas.size() * MedidorTexto::alturaLinha(fonte);
    // The memo was 16 px high from 20 in a band of 40, which leaves 4 below it. With three lines
    // of 15 px, for example, the next band would start at 20 + 45 + 4 = 69.
    EXPECT_NEAR(Texto(rel, QStringLiteral("DEPOIS"))->ret.top(), Topo + std::ceil(20 + alturaMemo) + 4, 0.6);

    // An auto-sized right-aligned label keeps its right edge.
    EXPECT_NEAR(Texto(rel, QStringLiteral("R$ 9,99"))->ret.right(), Esq + 700, 0.01);

    // Too long for its box even at the smallest type: shrunk to it, then cut at the box's edge.
    const Elemento* u = nullptr;
    // The text has been cut, so the full address would not find it; no other control starts at
    // 500.
    for (const Elemento* e : Elementos(rel, Elemento::Tipo::Texto))
        if (e->ret.left() == Esq + 500)
            u = e;
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->fonte.pointSizeF(), 5);
    EXPECT_TRUE(QStringLiteral("https://www.sefaz.gov.br/nfce/consulta").startsWith(u->texto));
    EXPECT_GT(u->texto.size(), 5);
    EXPECT_LE(MedidorTexto::largura(u->texto, u->fonte), 60);
    // One more character would no longer fit, which proves that the cut keeps as much of the
    // address as the 60 px can hold.
    EXPECT_GT(
        MedidorTexto::largura(
            QStringLiteral("https://www.sefaz.gov.br/nfce/consulta").left(u->texto.size() + 1), u->fonte),
        60);
}

// The hooks run for each record while the pages are being prepared. The band's hook drops records
// 3 and 6, so 1, 2, 4 and 5 print, and both counters must end at 4: a dropped band calls neither
// its own AfterPrint nor that of its controls.
TEST(RptControles, HooksHideChangeAndMoveControlsAndSkipBands) {
    Relatorio rel;
    // Reading goes on while this returns true, so 6 is the last record.
    rel.aoLerRegistro = [](int registro) { return registro <= 6; };
    Banda* b = rel.adicionarBanda(TipoBanda::Detalhe, 20);
    auto* fixo = b->adicionar<Rotulo>(QStringLiteral("fixo"));
    fixo->setGeometria(0, 0, 100, 16);
    fixo->setTexto(QStringLiteral("ORIGINAL"));
    auto* oculto = b->adicionar<Rotulo>(QStringLiteral("oculto"));
    oculto->setGeometria(100, 0, 100, 16);
    oculto->setTexto(QStringLiteral("NUNCA"));
    int depoisControle = 0;
    int depoisBanda = 0;
    fixo->antesImprimir = [&](Controle& c, QString& texto, bool&) {
        texto = QStringLiteral("REGISTRO %1").arg(rel.registroAtual());
        // The same control object serves all records, so the position is set both ways. If it were
        // set only for record 2, the place of record 4 would depend on what the earlier record
        // left behind.
        c.setEsquerda(rel.registroAtual() == 2 ? 300 : 0);
    };
    fixo->depoisImprimir = [&](Controle&) { ++depoisControle; };
    // Turning the flag off must leave no element on the page and must also suppress the control's
    // AfterPrint, which the next hook reports as a failure.
    oculto->antesImprimir = [](Controle&, QString&, bool& imprimir) { imprimir = false; };
    oculto->depoisImprimir = [&](Controle&) { ADD_FAILURE() << "a hidden control has no AfterPrint"; };
    b->antesImprimir = [&](Banda&, bool& imprimir) { imprimir = rel.registroAtual() % 3 != 0; };
    b->depoisImprimir = [&](Banda&) { ++depoisBanda; };

    ASSERT_TRUE(rel.preparar());
    EXPECT_EQ(depoisBanda, 4);
    EXPECT_EQ(depoisControle, 4);
    EXPECT_EQ(Texto(rel, QStringLiteral("NUNCA")), nullptr);
    EXPECT_EQ(Texto(rel, QStringLiteral("REGISTRO 3")), nullptr);
    ASSERT_NE(Texto(rel, QStringLiteral("REGISTRO 2")), nullptr);
    EXPECT_NEAR(Texto(rel, QStringLiteral("REGISTRO 2"))->ret.left(), Esq + 300, 0.01);
    EXPECT_NEAR(Texto(rel, QStringLiteral("REGISTRO 4"))->ret.left(), Esq, 0.01);
    // Skipped bands take no room: record 4 follows record 2 directly.
    EXPECT_NEAR(Texto(rel, QStringLiteral("REGISTRO 4"))->ret.top() -
                    Texto(rel, QStringLiteral("REGISTRO 2"))->ret.top(),
                20, 0.01);
}

// Checks where pictures, shapes and docked controls end up. The free-standing images share one
// picture of 40 x 20 and differ only in their box and fitting flags, so their expected rectangles
// can be worked out by hand.
TEST(RptControles, ImagesDrawingsAndPanels) {
    QImage figura(40, 20, QImage::Format_RGB32);
    figura.fill(Qt::red);
    QByteArray png;
    {
        // The buffer writes into png. Its scope ends here so that it is closed before the bytes
        // are loaded.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        figura.save(&buffer, "PNG");
    }
    Relatorio rel;
    Banda* b = rel.adicionarBanda(TipoBanda::Detalhe, 120);
    auto novaImagem = [&](double x, double w, double h) {
        auto* i = b->adicionar<Imagem>();
        i->setGeometria(x, 0, w, h);
        EXPECT_TRUE(i->carregarDados(png));
        return i;
    };
    novaImagem(0, 100, 100)->setEsticar(true);
    novaImagem(110, 100, 100)->setProporcional(true);
    auto* ampliada = novaImagem(220, 100, 100);
    ampliada->setProporcional(true);
    ampliada->setEsticar(true);
    ampliada->setCentralizar(true);
    novaImagem(330, 30, 10);
    auto* ruim = b->adicionar<Imagem>();
    // A failed load returns false and leaves the control empty. An empty image adds no element, so
    // the count below is five: four from novaImagem and the logo.
    EXPECT_FALSE(ruim->carregarDados("nao e imagem"));
    EXPECT_FALSE(ruim->carregarArquivo(QStringLiteral("/nao/existe.png")));
    EXPECT_TRUE(ruim->vazia());

    auto* moldura = b->adicionar<Desenho>();
    moldura->setForma(FormaDesenho::Retangulo);
    moldura->setCaneta(2);
    moldura->setGeometria(400, 0, 100, 50);
    auto* corte = b->adicionar<Desenho>();
    corte->setCaneta(1, Qt::DotLine);
    corte->setGeometria(400, 60, 100, 4);

    // The logo and the name are added before the memo, yet the memo gets its place first. Docking
    // goes by the kind of alignment, not by the order of creation.
    auto* painel = b->adicionar<Painel>(QStringLiteral("pCliche"));
    painel->setGeometria(520, 0, 150, 30);
    painel->setCresce(true);
    auto* logo = painel->adicionar<Imagem>(QStringLiteral("imgLogo"));
    logo->setAlinhamento(Alinhamento::Esquerda);
    logo->setAutoTamanho(true);
    logo->setImagem(figura);
    auto* nome = painel->adicionar<Rotulo>(QStringLiteral("lNome"));
    nome->setAlinhamento(Alinhamento::ClienteTopo);
    nome->setAltura(14);
    nome->setTexto(QStringLiteral("NOME"));
    auto* ender = painel->adicionar<Memo>(QStringLiteral("lEndereco"));
    ender->setAlinhamento(Alinhamento::Topo);
    ender->setAltura(12);
    ender->setTexto(QStringLiteral("uma linha\noutra linha\nterceira linha\nquarta linha\nquinta "
                                   "linha\nsexta linha\nsetima linha\noitava"));
    EXPECT_EQ(b->controle(QStringLiteral("lendereco")), ender); // found inside the panel, name without case

    ASSERT_TRUE(rel.preparar());
    const auto imagens = Elementos(rel, Elemento::Tipo::Imagem);
    ASSERT_EQ(imagens.size(), 5u);
    // Stretching alone ignores the picture's 2:1 shape and fills the square box.
    EXPECT_EQ(imagens[0]->ret, QRectF(Esq, Topo, 100, 100));
    EXPECT_EQ(imagens[1]->ret, QRectF(Esq + 110, Topo, 40, 20)); // not enlarged without stretching
    // The width is the limit: 100 / 40 scales by 2.5, giving 100 x 50. Centring splits the 50 px
    // left over in height, so the picture starts 25 px down.
    EXPECT_EQ(imagens[2]->ret, QRectF(Esq + 220, Topo + 25, 100, 50));
    // With no flag set, the picture is larger than its box. The stored image itself comes down to
    // 30 x 10, not only the rectangle.
    EXPECT_EQ(imagens[3]->ret.size(), QSizeF(30, 10));
    EXPECT_EQ(imagens[3]->imagem.size(), QSize(30, 10));

    const auto rets = Elementos(rel, Elemento::Tipo::Retangulo);
    ASSERT_EQ(rets.size(), 1u);
    EXPECT_EQ(rets[0]->caneta.widthF(), 2);
    // The pen of 2 px lies half on each side of its line, so the outline moves in by 1 px to stay
    // within the box: 400 to 500 becomes 401 to 499, and the height of 50 becomes 48.
    EXPECT_EQ(rets[0]->ret, QRectF(Esq + 401, Topo + 1, 98, 48));
    const auto linhas = Elementos(rel, Elemento::Tipo::Linha);
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(linhas[0]->caneta.style(), Qt::DotLine);
    // A drawing with no shape set gives a horizontal line through the middle of its box: 60 + 4 /
    // 2 = 62.
    EXPECT_EQ(linhas[0]->linha, QLineF(Esq + 400, Topo + 62, Esq + 500, Topo + 62));

    // Docking: the memo takes the top across the panel and grows, the logo the left below it, the
    // name the rest of the width at the top of what is left.
    const Elemento* primeira = Texto(rel, QStringLiteral("uma linha"));
    ASSERT_NE(primeira, nullptr);
    EXPECT_EQ(primeira->ret.topLeft(), QPointF(Esq + 520, Topo));
    // The memo has eight lines, and its height is rounded up to a whole pixel; the logo and the
    // name start at that height.
    const double alturaMemo = std::ceil(8 * MedidorTexto::alturaLinha(rel.fonte()));
    EXPECT_EQ(imagens[4]->ret.topLeft(), QPointF(Esq + 520, Topo + alturaMemo));
    // The logo sized itself to its picture, 40 px wide, so the name begins at 520 + 40 = 560.
    EXPECT_EQ(Texto(rel, QStringLiteral("NOME"))->ret.topLeft(), QPointF(Esq + 560, Topo + alturaMemo));
}

// The factor is the first argument over the second: 120 / 96 = 1.25 takes the left edge from 10 to
// 12.5, the font from 8 to 10 points and the band from 40 to 50. It applies to the current sizes,
// so the later call with 96 / 96 changes nothing and does not bring back the first ones.
TEST(RptControles, RescalingMovesSizesAndFonts) {
    Relatorio rel;
    Banda* b = rel.adicionarBanda(TipoBanda::Detalhe, 40);
    auto* r = b->adicionar<Rotulo>();
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8);
    r->setFonte(f);
    r->setGeometria(10, 8, 100, 20);
    auto* barras = b->adicionar<CodigoBarras>();
    barras->setModulo(1);
    rel.escalar(120, 96);
    EXPECT_EQ(r->geometria(), QRectF(12.5, 10, 125, 25));
    EXPECT_DOUBLE_EQ(r->fonte().pointSizeF(), 10);
    EXPECT_DOUBLE_EQ(b->altura(), 50);
    rel.escalar(96, 96);
    EXPECT_DOUBLE_EQ(b->altura(), 50);
}

namespace {} // namespace

TEST(RptControles, SystemFields) {
    // The time is fixed before the report exists, so the date fields can be compared with constant
    // text. The hour, minute and second have one digit each, which shows the padding with zeros.
    testsupport::RelogioFalso relogio(QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7)));
    Relatorio rel;
    rel.setTitulo(QStringLiteral("DACT-e Retrato"));
    Banda* b = rel.adicionarBanda(TipoBanda::Detalhe, 100);
    // On a system field the text is a prefix and the value follows it. The control is returned so
    // that a case can set more on it.
    auto campo = [&](TipoInfoSistema tipo, double y, const QString& prefixo = {}) {
        auto* i = b->adicionar<InfoSistema>();
        i->setTipo(tipo);
        i->setTexto(prefixo);
        i->setGeometria(0, y, 300, 16);
        return i;
    };
    // Two digits pad both the page and the total, 1/1 to 01/01. The page number field further down
    // has no such setting and prints a plain 1.
    campo(TipoInfoSistema::PaginaDeTotal, 0, QStringLiteral("FOLHA "))->setDigitos(2);
    campo(TipoInfoSistema::Data, 16, QStringLiteral("Data: "));
    campo(TipoInfoSistema::DataHora, 32);
    campo(TipoInfoSistema::Titulo, 48);
    auto* pagina = campo(TipoInfoSistema::NumeroPagina, 64, QStringLiteral("pagina "));
    pagina->setAutoTamanho(true);
    const QString pdf = ArquivoArtefato(QStringLiteral("campos-de-sistema.pdf"));
    rel.salvarPdf(pdf);
    const QString t = TextoPdf(pdf);
    for (const char* esperado :
         {"FOLHA 01/01", "Data: 14/12/2026", "14/12/2026 09:05:07", "DACT-e Retrato", "pagina 1"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << t.toStdString();
}

// A justified line is stored as several elements spread over the width, while a line that is not
// spread stays in one piece. The test tells the two apart by counting the elements on a line.
TEST(RptControles, JustifiedMemoFillsItsLinesButTheLastOfEachParagraph) {
    Relatorio rel;
    Banda* b = rel.adicionarBanda(TipoBanda::Detalhe, 20);
    auto* memo = b->adicionar<Memo>();
    memo->setGeometria(0, 0, 200, 16);
    memo->setAlinhamentoTexto(AlinhamentoTexto::Justificado);
    memo->setTexto(QStringLiteral(
        "um dois tres quatro cinco seis sete oito nove dez onze doze treze catorze\nfinal curto"));
    ASSERT_TRUE(rel.preparar());
    // Pieces of one line share the same top, so it serves as the key. The map sorts by it, which
    // makes begin() the first line and rbegin() the last.
    std::map<double, std::vector<const Elemento*>> porLinha;
    for (const Elemento* e : Elementos(rel, Elemento::Tipo::Texto))
        porLinha[e->ret.top()].push_back(e);
    ASSERT_GE(porLinha.size(), 3u);
    const auto& primeira = porLinha.begin()->second;
    ASSERT_GT(primeira.size(), 2u);
    EXPECT_EQ(primeira.front()->ret.left(), Esq);
    // The end of the line is the last piece's left edge plus its measured text, and it must reach
    // the right edge of the box, 200 px from the margin.
    EXPECT_NEAR(primeira.back()->ret.left() + MedidorTexto::largura(primeira.back()->texto, rel.fonte()),
                Esq + 200, 0.5);
    const auto& ultima = porLinha.rbegin()->second;
    ASSERT_EQ(ultima.size(), 1u);
    EXPECT_EQ(ultima.front()->texto, QStringLiteral("final curto"));
}

// Three rows give three bands of 10 px that must grow to the height of their text, with the
// summary band after the last one. The document is then printed through QPrinter, and its text
// must be the same as in the saved PDF.
TEST(RptControles, RichTextParagraphsGrowTheirBandsOnPdfAndPrinter) {
    // The report is given the address of this table, so the table is declared first and outlives
    // it.
    TabelaDados linhas({"LINHAS"});
    linhas.adicionarLinha({QStringLiteral("<p><b>1. DO OBJETO</b></p>")});
    // Twenty repeats of 22 characters add 440 to the sentence, far more than fits on one line.
    linhas.adicionarLinha({QStringLiteral("<p>Este termo regula o uso do sistema pela loja. ") +
                           QStringLiteral("Texto longo de teste. ").repeated(20) + "</p>"});
    linhas.adicionarLinha(
        {QStringLiteral("<p align=\"center\"><b>LOJA DEMONSTRACAO</b><br>CNPJ: 12.345.678/0001-95</p>")});
    Relatorio rel;
    rel.setFonteDados(&linhas);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(12);
    rel.setFonte(arial);
    Banda* b = rel.adicionarBanda(TipoBanda::Detalhe, 10);
    auto* texto = b->adicionar<TextoRico>(QStringLiteral("RLDBRichText1"));
    texto->setGeometria(0, 0, rel.larguraUtil(), 10);
    // valorCampo reads the current row, so one control shows a different paragraph for each
    // record.
    texto->antesImprimir = [&](Controle&, QString& html, bool&) {
        html = rel.valorCampo(QStringLiteral("LINHAS")).toString();
    };
    Banda* fim = rel.adicionarBanda(TipoBanda::Resumo, 20);
    auto* marca = fim->adicionar<Rotulo>();
    marca->setGeometria(0, 0, 200, 16);
    marca->setTexto(QStringLiteral("FIM DOS TERMOS"));

    const QString pdf = ArquivoArtefato(QStringLiteral("texto-rico.pdf"));
    rel.salvarPdf(pdf);
    const auto docs = Elementos(rel, Elemento::Tipo::Documento);
    ASSERT_EQ(docs.size(), 3u);
    EXPECT_GT(docs[1]->ret.height(), 3 * MedidorTexto::alturaLinha(arial)); // the long paragraph wrapped
    // The text starts at 0 and is as high as its band was set, so no room is left below it and one
    // paragraph begins where the last one ends.
    EXPECT_NEAR(docs[1]->ret.top(), docs[0]->ret.bottom(), 0.01);
    EXPECT_NEAR(Texto(rel, QStringLiteral("FIM DOS TERMOS"))->ret.top(), docs[2]->ret.bottom(), 0.01);
    // simplified() turns line breaks and column spacing into single blanks, so a sentence can be
    // searched for across lines.
    QString t = TextoPdf(pdf).simplified();
    EXPECT_TRUE(t.contains(QStringLiteral("1. DO OBJETO Este termo regula o uso do sistema pela loja.")))
        << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("LOJA DEMONSTRACAO CNPJ: 12.345.678/0001-95 FIM DOS TERMOS")));

    // The pages are built again here; the pointers in docs belong to the earlier ones and must not
    // be used from this point on.
    ASSERT_TRUE(rel.preparar());
    QPrinter impressora(QPrinter::HighResolution);
    // Writing to a PDF file lets the printer path run without a device and makes its output
    // readable by the same tools.
    impressora.setOutputFormat(QPrinter::PdfFormat);
    const QString impresso = ArquivoArtefato(QStringLiteral("texto-rico-impressora.pdf"));
    impressora.setOutputFileName(impresso);
    rel.imprimirEm(impressora);
    EXPECT_EQ(TextoPdf(impresso).simplified(), t);
}
