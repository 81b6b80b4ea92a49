// Outputs: PDF file and stream with document information, errors, printer path and preview window.
#include "FerramentasPdf.h"

#include "platform/core/Excecao.h"
#include "platform/core/KdSistemaUI.h"
#include "platform/report/Relatorio.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimer>
#include <gtest/gtest.h>

using namespace relatorio;
using namespace testerelatorio;

namespace {

// Builds small reports and sends them out through the file, stream, printer and preview routes,
// then reads the results back with the PDF helpers, so the checks bear on what was written. The
// helper here gives the tests a common page: a single detail band with a label on top and a
// 44-digit barcode below it, ending at the band's foot (20 + 40 = 60). Results are written through
// ArquivoArtefato or into a temporary folder. The printer test lays the pages out itself first,
// then uses the same report for printing and for the viewer.
void MontarSimples(Relatorio& rel, const QString& texto) {
    Banda* b = rel.adicionarBanda(TipoBanda::Detalhe, 60);
    auto* r = b->adicionar<Rotulo>();
    r->setGeometria(0, 0, 400, 16);
    r->setTexto(texto);
    auto* c = b->adicionar<CodigoBarras>();
    c->setGeometria(0, 20, 330, 40);
    c->setDados(QStringLiteral("35241012345678000199550010000001231234567890"));
}

} // namespace

TEST(RptSaida, PdfCarriesTitleCreatorAndXmpMetadata) {
    Relatorio rel;
    MontarSimples(rel, QStringLiteral("DANFE DE TESTE"));
    // This differs from the document title set next, so the Title check below shows that
    // documento().titulo takes precedence over setTitulo.
    rel.setTitulo(QStringLiteral("35241012345678000199550010000001231234567890"));
    rel.documento().titulo = QStringLiteral("DANFE - Nota fiscal nº 000.000.123");
    rel.documento().autor = QStringLiteral("Loja Demonstração");
    rel.documento().criador = QStringLiteral("Mercanta");
    rel.documento().assunto = QStringLiteral("Documento auxiliar");
    // The accents and the <, & and > are deliberate: the same value must come back plain from the
    // information fields and escaped from the XML metadata.
    rel.documento().palavrasChave =
        QStringLiteral("Número:000.000.123; Data de emissão: 14/12/2026; Destinatário: <A & B>");
    const QString pdf = ArquivoArtefato(QStringLiteral("metadados.pdf"));
    rel.salvarPdf(pdf);
    const QString info = InfoPdf(pdf);
    EXPECT_EQ(CampoInfo(info, QStringLiteral("Title")), QStringLiteral("DANFE - Nota fiscal nº 000.000.123"));
    EXPECT_EQ(CampoInfo(info, QStringLiteral("Creator")), QStringLiteral("Mercanta"));
    EXPECT_EQ(CampoInfo(info, QStringLiteral("Author")), QStringLiteral("Loja Demonstração"));
    EXPECT_EQ(CampoInfo(info, QStringLiteral("Subject")), QStringLiteral("Documento auxiliar"));
    EXPECT_EQ(CampoInfo(info, QStringLiteral("Keywords")),
              QStringLiteral("Número:000.000.123; Data de emissão: 14/12/2026; Destinatário: <A & B>"));
    EXPECT_EQ(CampoInfo(info, QStringLiteral("Pages")), QStringLiteral("1"));
    // With true the helper returns the XML metadata instead of the field list, so the same values
    // are searched for with their tags.
    const QString meta = InfoPdf(pdf, true);
    EXPECT_TRUE(meta.contains(QStringLiteral("<pdf:Keywords>Número:000.000.123; Data de emissão: 14/12/2026; "
                                             "Destinatário: &lt;A &amp; B&gt;</pdf:Keywords>")))
        << meta.toStdString();
    EXPECT_TRUE(meta.contains(QStringLiteral("<rdf:li>Loja Demonstração</rdf:li>")));
    EXPECT_TRUE(meta.contains(QStringLiteral("Documento auxiliar")));
    EXPECT_TRUE(TextoPdf(pdf).contains(QStringLiteral("DANFE DE TESTE")));
}

TEST(RptSaida, PdfIntoAStreamAndErrors) {
    Relatorio rel;
    MontarSimples(rel, QStringLiteral("NO FLUXO"));
    QByteArray dados;
    // The buffer is handed over without being opened here. It writes straight into dados, which is
    // declared first so that it outlives the buffer.
    QBuffer fluxo(&dados);
    rel.salvarPdf(&fluxo);
    EXPECT_TRUE(dados.startsWith("%PDF-"));
    // A line break may follow the end marker, hence the trim before comparing.
    EXPECT_TRUE(dados.trimmed().endsWith("%%EOF"));
    testsupport::TempDir tmp;
    // TextoPdf takes a path, so the bytes from the stream go to a temporary file before their text
    // is read.
    testsupport::writeFile(tmp.file(QStringLiteral("fluxo.pdf")), dados);
    EXPECT_TRUE(TextoPdf(tmp.file(QStringLiteral("fluxo.pdf"))).contains(QStringLiteral("NO FLUXO")));

    EXPECT_THROW(rel.salvarPdf(static_cast<QIODevice*>(nullptr)), Exception);
    try {
        // /proc accepts no new folders or files, even for an administrator, so the failure does
        // not depend on who runs the test. Only the start of the message is checked, and
        // ADD_FAILURE covers the case where nothing is thrown.
        rel.salvarPdf(QStringLiteral("/proc/nao/pode/criar.pdf"));
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Erro ao gerar PDF."))) << e.what();
    }
    Relatorio vazio;
    // The hook answers through its bool reference. With printing refused, and no bands in the
    // report, salvarPdf must throw and leave no file behind.
    vazio.antesImprimirRelatorio = [](Relatorio&, bool& imprimir) { imprimir = false; };
    const QString arquivo = tmp.file(QStringLiteral("vazio.pdf"));
    EXPECT_THROW(vazio.salvarPdf(arquivo), Exception);
    EXPECT_FALSE(QFile::exists(arquivo));
}

TEST(RptSaida, PrinterPathAndPreviewWindow) {
    Relatorio rel;
    rel.setTitulo(QStringLiteral("Impressao de teste"));
    MontarSimples(rel, QStringLiteral("PELA IMPRESSORA"));
    Banda* rod = rel.adicionarBanda(TipoBanda::RodapePagina, 20);
    auto* fl = rod->adicionar<InfoSistema>();
    fl->setTipo(TipoInfoSistema::PaginaDeTotal);
    // The text is a prefix to the page count: "fl. " followed by page 1 of 1 gives the "fl. 1/1"
    // expected below.
    fl->setTexto(QStringLiteral("fl. "));
    fl->setGeometria(0, 0, 200, 16);
    ASSERT_TRUE(rel.preparar());

    // A printer at its own (high) resolution: the same page, scaled, with fonts that follow.
    QPrinter impressora(QPrinter::HighResolution);
    // PDF output needs no physical printer and gives a file that the helpers can read back.
    impressora.setOutputFormat(QPrinter::PdfFormat);
    const QString arquivo = ArquivoArtefato(QStringLiteral("impressora.pdf"));
    impressora.setOutputFileName(arquivo);
    rel.imprimirEm(impressora);
    const QString texto = TextoPdf(arquivo);
    EXPECT_TRUE(texto.contains(QStringLiteral("PELA IMPRESSORA")));
    EXPECT_TRUE(texto.contains(QStringLiteral("fl. 1/1")));
    // 595 is the A4 width in points: 210 mm / 25.4 x 72 = 595.3. Searching for the whole part
    // keeps decimals from mattering.
    EXPECT_TRUE(CampoInfo(InfoPdf(arquivo), QStringLiteral("Page size")).contains(QStringLiteral("595")));
    EXPECT_EQ(CodigosNaPagina(arquivo, 1),
              QStringList{QStringLiteral("35241012345678000199550010000001231234567890")});

    QPrinter tela(QPrinter::HighResolution);
    auto visualizador = rel.criarVisualizador(tela);
    ASSERT_NE(visualizador, nullptr);
    EXPECT_EQ(visualizador->windowTitle(), QStringLiteral("Impressao de teste"));
    EXPECT_EQ(tela.docName(), QStringLiteral("Impressao de teste"));
    // The action is found by its object name, so a change of caption fails the text check below
    // and not this lookup.
    auto* salvar = visualizador->findChild<QAction*>(QStringLiteral("acaoSalvarPdf"));
    ASSERT_NE(salvar, nullptr);
    EXPECT_EQ(salvar->text(), QStringLiteral("Salvar PDF"));

    // The save chooser is the file-chooser door's, suggesting the report's title; whatever name comes
    // back, the file always ends in ".pdf". A cancelled chooser writes nothing.
    testsupport::TempDir pasta;
    TKdSistemaUIFalso sistema;
    // No answer has been queued yet, so this is the cancelled case; the fake still records the
    // title, filter and suggestion it was given.
    salvar->trigger();
    EXPECT_EQ(sistema.titulos, QStringList{QStringLiteral("Salvar PDF")});
    EXPECT_EQ(sistema.filtros, QStringList{QStringLiteral("Documento PDF|*.pdf")});
    EXPECT_EQ(sistema.sugestoes, QStringList{QStringLiteral("Impressao de teste")});
    EXPECT_TRUE(QDir(pasta.path()).isEmpty());
    // Pairs of the name typed and the name expected on disk. ".2024" is no known extension, so
    // ".pdf" is added after it; ".PDF" already counts and keeps its case; ".xml" is replaced.
    const struct {
        const char* digitado;
        const char* gravado;
    } casos[] = {{"relatorio", "relatorio.pdf"},
                 {"vendas.2024", "vendas.2024.pdf"},
                 {"Caixa.PDF", "Caixa.PDF"},
                 {"35260311222333000181550010000001231000003690-nfe.xml",
                  "35260311222333000181550010000001231000003690-nfe.pdf"}};
    for (const auto& c : casos) {
        sistema.respostas << pasta.file(QString::fromUtf8(c.digitado));
        salvar->trigger();
        EXPECT_TRUE(
            TextoPdf(pasta.file(QString::fromUtf8(c.gravado))).contains(QStringLiteral("PELA IMPRESSORA")))
            << c.digitado;
        // "Caixa.PDF" is skipped because both names are the same file; for the others, nothing may
        // be left under the typed name.
        if (QString::fromUtf8(c.digitado) != QString::fromUtf8(c.gravado)) {
            EXPECT_FALSE(QFile::exists(pasta.file(QString::fromUtf8(c.digitado)))) << c.digitado;
        }
    }
    // A report named after a document's XML proposes the PDF of that name.
    rel.setArquivoPdfPadrao(QStringLiteral("123-nfe.xml"));
    // The viewer was created before the default name was set, so the suggestion has to be worked
    // out on each trigger, and that name now replaces the title.
    salvar->trigger();
    EXPECT_EQ(sistema.sugestoes.last(), QStringLiteral("123-nfe.pdf"));
}
