// The voided-range report of the component's voiding request, as PDF under test-artifacts/danfe beside
// the procInutNFe it printed: the range, the boxes, the protocol, a justification over several lines,
// the footer texts, the PDF title with a note, an unanswered request and the font setting.
#include "nfe/danfe/McNFeDAInutRLRetrato.h"
#include "nfe/danfe/McNFeDANFeRLClass.h"
#include "nfe/services/McNFeException.h"
#include "platform/dfeutil/McStrUtil.h"
#include "tests/nfe/danfe/DANFeFixtures.h"
#include "tests/nfe/danfe/eventos/NotasEventos.h"
#include "tests/nfe/services/eventos/ComumEventos.h"
#include "tests/platform/report/FerramentasPdf.h"
#include "tests/platform/report/ObservadorProgresso.h"
#include "tests/support/RelatorioSobreposicao.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace nfe;
using namespace testedanfe;
using namespace testeeventos;
using namespace testerelatorio;

namespace {

// The 41 digits after the ID prefix join the values set in PrepararInutilizacao: state 35, year
// 24, the CNPJ, model 55, series 001 and the numbers 000000010 and 000000015. Changing the range
// there means changing this text as well.
const QString kId = QStringLiteral("ID35241122233300018155001000000010000000015");

// Only the Id attribute is filled by the placeholder; the protocol in nProt is the same number
// written out. The range, series and year repeat those of PrepararInutilizacao, and the first test
// looks for the status, reason, protocol and receipt moment of this text in the PDF.
QString RetInut() {
    return QStringLiteral(
               "<retInutNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infInut "
               "Id=\"ID%1\">"
               "<tpAmb>1</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><cStat>102</cStat>"
               "<xMotivo>Inutilizacao de numero homologado</xMotivo><cUF>35</cUF><ano>24</ano>"
               "<CNPJ>11222333000181</CNPJ><mod>55</mod><serie>1</serie><nNFIni>10</nNFIni><nNFFin>15</"
               "nNFFin>"
               "<dhRecbto>2024-05-10T10:20:30-03:00</dhRecbto><nProt>135240000012345</nProt></infInut>"
               "</retInutNFe>")
        .arg(QStringLiteral("135240000012345"));
}

// The request of numbers 10 to 15 of series 1 and its answer, as the engine holds them after voiding.
void PrepararInutilizacao(TMcNFe& componente) {
    TinutNFe& inut = componente.InutNFe();
    inut.tpAmb = TMcTipoAmbiente::taProducao;
    inut.cUF = 35;
    inut.ano = 24;
    inut.CNPJ = QStringLiteral("11222333000181");
    inut.Modelo = 55;
    inut.Serie = 1;
    inut.nNFIni = 10;
    inut.nNFFin = 15;
    // The bar marks a line break in the printed justification, which the first test checks on the
    // raw text of the PDF.
    inut.xJust = QStringLiteral("Numeracao pulada|por falha do sistema de vendas");
    // The ID also decides the name of the PDF: its digits followed by -procInutNFe.pdf.
    inut.ID = kId;
    inut.Versao = QStringLiteral("4.00");
    // The answer text has to be in XmlRetorno before LerXml, which reads it into the fields the
    // report prints. ASSERT_TRUE works here because the helper returns void; a failure leaves the
    // helper, not the test that called it.
    inut.RetInutNFe().XmlRetorno = RetInut();
    ASSERT_TRUE(inut.RetInutNFe().LerXml());
}

TEST(InutilizacaoRL, PrintsTheRangeAndTheAnswer) {
    eventos::FusoFixo fuso;
    TMcNFe componente;
    ConfigurarComponente(componente);
    PrepararInutilizacao(componente);
    TMcNFeDANFeRL impressora;
    impressora.MostraPreview = false;
    impressora.Sistema = QStringLiteral("Mercanta");
    impressora.Usuario = QStringLiteral("GERENTE");
    impressora.SetMcNFe(&componente);
    impressora.SetPathPDF(PastaArtefatos());
    impressora.ImprimirINUTILIZACAOPDF();
    const QString pdf = impressora.ArquivoPDF();
    // OnlyNumber drops the letters ID, so the file is
    // 35241122233300018155001000000010000000015-procInutNFe.pdf in the artifact folder. ASSERT
    // stops the test here, since everything below reads this path.
    ASSERT_EQ(pdf, QDir(PastaArtefatos()).filePath(OnlyNumber(kId) + QStringLiteral("-procInutNFe.pdf")));
    // Request and answer are wrapped together under the base name of the PDF, so that the printed
    // page can be compared with its data by hand.
    SalvarAoLado(
        pdf, QStringLiteral("<procInutNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">") +
                 componente.InutNFe().GerarXML() + RetInut() + QStringLiteral("</procInutNFe>"));

    const QString info = InfoPdf(pdf);
    EXPECT_EQ(CampoInfo(info, QStringLiteral("Pages")), QStringLiteral("1"));
    // 595 points is the width of an A4 page held upright. Matching only the start accepts both a
    // rounded width and one with decimals, and a page turned sideways would fail.
    EXPECT_TRUE(CampoInfo(info, QStringLiteral("Page size")).startsWith(QStringLiteral("595")));
    // No note: the document carries neither a title (not even the report's own) nor keywords.
    EXPECT_TRUE(CampoInfo(info, QStringLiteral("Title")).isEmpty()) << info.toStdString();
    EXPECT_TRUE(CampoInfo(info, QStringLiteral("Keywords")).isEmpty());
    // Texto reduces each run of white space to one space, so a caption or value that the PDF
    // splits over lines still matches below.
    const QString texto = Texto(pdf);
    // The captions are matched letter by letter as the report prints them, including ORGÃO and
    // NÚMERAÇÃO. The receipt 2024-05-10T10:20:30-03:00 must come out as 10/05/2024 10:20:30 right
    // after the protocol, with the offset left out.
    for (const char* t :
         {"INUTILIZAÇÃO DE NUMERAÇÃO DA NF-E",
          "Não possui valor fiscal, simples representação do fato indicado abaixo.",
          "CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA.", "INUTILIZAÇÃO DE NUMERAÇÃO", "ORGÃO",
          "AMBIENTE", "PRODUÇÃO", "NÚMERAÇÃO INUTILIZADA", "10 a 15",
          "102 - Inutilizacao de numero homologado", "135240000012345 10/05/2024 10:20:30", "JUSTIFICATIVA",
          "DATA E HORA DA IMPRESSÃO:", "Mercanta - GERENTE"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
    // The boxes: year 24, model 55, series 1 on one line under their captions.
    EXPECT_TRUE(texto.contains(
        QRegularExpression(QStringLiteral("ANO MODELO SÉRIE NÚMERAÇÃO INUTILIZADA 24 55 1 10 a 15"))))
        << texto.toStdString();
    // The raw text is needed here because Texto would turn the line break under test into a space.
    const QString bruto = TextoPdf(pdf);
    EXPECT_TRUE(bruto.contains(QRegularExpression(QStringLiteral("Numeracao pulada\\s*\\n\\s*por falha"))))
        << bruto.toStdString();
}

TEST(InutilizacaoRL, TitleWithANoteAlwaysGroupsTheNumber) {
    eventos::FusoFixo fuso;
    TMcNFe componente;
    ConfigurarComponente(componente);
    PrepararInutilizacao(componente);
    TNFe& nota = NovaNFe(componente, 1, 987);
    TMcNFeDANFeRL impressora;
    // Grouping is switched off for the document number, yet the title and keywords below must
    // still show 987 as 000.000.987, padded to nine digits.
    impressora.FormatarNumeroDocumento = false;
    impressora.SetMcNFe(&componente);
    // The request has the same ID as in the first test and so gives the same file name; a folder
    // of its own keeps this PDF from replacing the other.
    impressora.SetPathPDF(PastaArtefatos(QStringLiteral("inutilizacao")));
    impressora.ImprimirINUTILIZACAOPDF(&nota);
    const QString info = InfoPdf(impressora.ArquivoPDF());
    EXPECT_EQ(CampoInfo(info, QStringLiteral("Title")),
              QStringLiteral("Inutilização - Nota fiscal nº 000.000.987"));
    // Only the start is compared, which leaves the recipient's data free to change in the fixture.
    EXPECT_TRUE(
        CampoInfo(info, QStringLiteral("Keywords"))
            .startsWith(QStringLiteral("Número:000.000.987; Data de emissão: 10/03/2026; Destinatário: ")));
}

// A request without answer prints zeros, as the report does not check the answer.
TEST(InutilizacaoRL, UnansweredRequestInAStreamAndCourier) {
    // PrepararInutilizacao is not called, so the request keeps its initial values and the range
    // prints as 0 a 0.
    TMcNFe componente;
    TMcNFeDANFeRL impressora;
    impressora.Fonte().Nome = TNomeFonte::nfCourierNew;
    impressora.SetMcNFe(&componente);
    // A null device must raise the component's exception. The same printer is used again just
    // below, so the failed call must also leave it able to print.
    EXPECT_THROW(impressora.ImprimirINUTILIZACAOPDFStream(nullptr), EMcNFeException);
    QBuffer saida;
    saida.open(QIODevice::ReadWrite);
    impressora.ImprimirINUTILIZACAOPDFStream(&saida);
    const QString pdf = QDir(PastaArtefatos(QStringLiteral("inutilizacao")))
                            .filePath(QStringLiteral("sem-resposta-procInutNFe.pdf"));
    // The stream form leaves the PDF in memory, while the text and font helpers take a path, so
    // the bytes go to a file first. Closing it flushes the data before those helpers open it.
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(saida.data());
    f.close();
    const QString texto = Texto(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("0 a 0"))) << texto.toStdString();
    // No receipt moment, none printed (no zero date of the type).
    EXPECT_FALSE(texto.contains(QStringLiteral("1899"))) << texto.toStdString();
    // A machine without Courier New may put another fixed-width font in its place, so a name with
    // Mono passes too.
    for (const QString& fonte : FontesPdf(pdf))
        EXPECT_TRUE(fonte.contains(QStringLiteral("Mono")) || fonte.contains(QStringLiteral("Courier")))
            << fonte.toStdString();
}

// The engine's progress windows follow MostraStatus in the file and the stream forms alike, and none
// is left on screen.
TEST(InutilizacaoRL, ProgressWindowsFollowMostraStatus) {
    eventos::FusoFixo fuso;
    TMcNFe componente;
    ConfigurarComponente(componente);
    PrepararInutilizacao(componente);
    // Each round makes a new printer, so nothing from the round with windows carries over to the
    // one without.
    for (const bool status : {true, false}) {
        SCOPED_TRACE(status);
        TMcNFeDANFeRL impressora;
        impressora.MostraStatus = status;
        impressora.SetMcNFe(&componente);
        impressora.SetPathPDF(PastaArtefatos(QStringLiteral("inutilizacao")));
        // This observer lives through both prints and the next one only through the stream print.
        // With status on, arquivo therefore collects four messages, two per print, and stream
        // collects two; with status off both lists stay empty. Moving either declaration changes
        // the expected lists.
        ObservadorProgresso arquivo;
        impressora.ImprimirINUTILIZACAOPDF();
        ObservadorProgresso stream;
        QBuffer saida;
        saida.open(QIODevice::ReadWrite);
        impressora.ImprimirINUTILIZACAOPDFStream(&saida);
        const QStringList esperadas = status ? QStringList{QStringLiteral("Preparando página 1…"),
                                                           QStringLiteral("Gerando PDF… página 1 de 1")}
                                             : QStringList{};
        EXPECT_EQ(arquivo.exibidas, esperadas + esperadas);
        EXPECT_EQ(stream.exibidas, esperadas);
        EXPECT_FALSE(arquivo.modal);
        EXPECT_FALSE(ObservadorProgresso::HaJanela());
    }
}

// The default system text appears only when both names are empty. A single name stands alone
// without the dash, and outer spaces and tabs are trimmed before joining.
TEST(InutilizacaoRL, FooterTextFromSystemAndUser) {
    const struct {
        const char* sistema;
        const char* usuario;
        QString esperado;
    } casos[] = {
        {"", "", TMcDFeReport::SistemaPadrao()},
        {"", "ANA", QStringLiteral("ANA")},
        {"  Mercanta \t", "ANA", QStringLiteral("Mercanta - ANA")},
        {"Mercanta", "", QStringLiteral("Mercanta")},
    };
    for (const auto& c : casos)
        EXPECT_EQ(
            TfrmNFeDAInutRLRetrato::TextoSistema(QString::fromUtf8(c.sistema), QString::fromUtf8(c.usuario)),
            c.esperado)
            << c.sistema << "|" << c.usuario;
}

} // namespace

// A justification of the layout's length that breaks into more lines than a page holds goes on over the
// next page, its frame with it: every line prints once, inside the page and above the footer.
TEST(InutilizacaoRL, ALongJustificationGoesOnOverTheNextPage) {
    TMcNFe componente;
    ConfigurarComponente(componente);
    PrepararInutilizacao(componente);
    QStringList linhas;
    // Numbers are padded to two digits, J01 to J63, so every line is distinct and can be
    // recognised exactly among the printed texts.
    for (int i = 1; i <= 63; ++i)
        linhas << QStringLiteral("J%1").arg(i, 2, 10, QChar(u'0'));
    componente.InutNFe().xJust = linhas.join(u'|');
    // 63 lines of 3 characters plus 62 bars make 251 characters, within the 255 allowed.
    ASSERT_LE(componente.InutNFe().xJust.size(), 255);
    TMcNFeDANFeRL impressora;
    impressora.SetMcNFe(&componente);
    // The form is built directly instead of through the printer, because the test needs the
    // prepared pages and their elements rather than a PDF. The long justification is set before
    // this point.
    TfrmNFeDAInutRLRetrato form(impressora, componente.InutNFe());
    ASSERT_TRUE(form.RLNFeInut().preparar());
    const std::vector<relatorio::PaginaPreparada>& paginas = form.RLNFeInut().paginas();
    EXPECT_GE(paginas.size(), 2u);
    // An overlap between elements would show a line running into the footer or into another box.
    const std::vector<QString> achados = testsupport::Sobreposicoes(paginas);
    EXPECT_TRUE(achados.empty()) << testsupport::ListaSobreposicoes(achados).toStdString();
    // The lines are collected page by page in element order. Comparing the joined lists then
    // catches a line that is lost, printed twice or out of order at the page break.
    QStringList impressas;
    for (const relatorio::PaginaPreparada& p : paginas)
        for (const relatorio::Elemento& e : p.elementos)
            if (e.tipo == relatorio::Elemento::Tipo::Texto && linhas.contains(e.texto)) {
                impressas << e.texto;
                EXPECT_LE(e.ret.bottom(), p.alturaPx) << e.texto.toStdString();
            }
    EXPECT_EQ(impressas.join(u' ').toStdString(), linhas.join(u' ').toStdString());
}
