// The portrait A4 DANFE of NF-e notes: PDFs under test-artifacts/danfe beside their XML, read back with
// pdftotext, pdfinfo and zbarimg (one-page and 500-item notes, status marks, FS-DA, long additional
// data, duplicatas, chained notes, file names).
#include "nfe/danfe/McNFeDANFeRL.h"
#include "nfe/danfe/McNFeDANFeRLClass.h"
#include "nfe/danfe/McNFeDANFeRLRetrato.h"
#include "nfe/services/McNFeException.h"
#include "platform/dfeutil/McStrUtil.h"
#include "tests/nfe/danfe/DANFeFixtures.h"
#include "tests/nfe/model/AmostrasNFe.h"
#include "tests/platform/report/FerramentasPdf.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace nfe;
using namespace testedanfe;
using namespace testerelatorio;

namespace {

// Runs of spaces and line breaks become one space, so a phrase that pdftotext splits over two
// lines is still found: "fl.", a line break and "1/1" read as "fl. 1/1". The text is not trimmed,
// and searches below rely on the single space that stays after a word.
QString Normalizar(QString texto) {
    return texto.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
}

// The note's DANFE as <key>-nfe.pdf beside <key>-nfe.xml in test-artifacts/danfe.
QString Pdf(TMcNFe& componente, TMcNFeDANFeRL& impressora, TNFe& nota) {
    return PdfDANFe(componente, impressora, nota);
}

// Barcodes in the lowest sixth of page 1.
QStringList CodigosNoRodape(const QString& pdf) {
    // The name has no extension because pdftoppm adds ".png" itself with -singlefile; zbarimg is
    // given the full name further down.
    const QString png = ArquivoArtefato(QStringLiteral("danfe-a4-rodape"));
    // At 300 dpi an A4 page is 2480 x 3508 pixels. The crop starts at row 2920 and takes 588 rows,
    // which ends exactly at 3508, so a barcode higher on the page cannot satisfy a check on the
    // foot. Changing the resolution means changing all three numbers.
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-f"), QStringLiteral("1"),
                       QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-y"),
                       QStringLiteral("2920"), QStringLiteral("-H"), QStringLiteral("588"),
                       QStringLiteral("-W"), QStringLiteral("2480"), QStringLiteral("-png"),
                       QStringLiteral("-singlefile"), pdf, png});
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), png + ".png"});
    // The output is read only after the process ends; with --raw zbarimg writes one decoded code
    // per line, without the symbology prefix, and the split below drops the empty last line.
    zbar.waitForFinished();
    return QString::fromUtf8(zbar.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// A missing or unreadable page count converts to 0, so a PDF that could not be read fails the
// caller's comparison instead of passing.
int Paginas(const QString& pdf) {
    return CampoInfo(InfoPdf(pdf), QStringLiteral("Pages")).toInt();
}

TEST(DANFeA4, OnePageNoteWithEveryBlock) {
    TMcNFe componente;
    ConfigurarComponente(componente);
    // One item keeps the note on a single page, and number 1001 is what must come back grouped as
    // 000.001.001 in the title, the stub and the heading.
    TNFe& nota = NovaNFe(componente, 1, 1001);
    TMcNFeDANFeRL impressora;
    impressora.Sistema = QStringLiteral("Mercanta");
    impressora.Usuario = QStringLiteral("CAIXA 1");
    const QString pdf = Pdf(componente, impressora, nota);
    // The path is derived from the note's key, so this also ties the PDF's name to the XML's name
    // checked next.
    EXPECT_EQ(pdf, QDir(PastaArtefatos()).filePath(Chave(nota) + QStringLiteral("-nfe.pdf")));
    ASSERT_TRUE(QFile::exists(QDir(PastaArtefatos()).filePath(Chave(nota) + QStringLiteral("-nfe.xml"))));

    const QString info = InfoPdf(pdf);
    // A portrait A4 page is 210 x 297 mm, about 595 x 842 points, and pdfinfo gives the width
    // first; a landscape page would begin with 842.
    EXPECT_TRUE(CampoInfo(info, QStringLiteral("Page size")).startsWith(QStringLiteral("595")))
        << CampoInfo(info, QStringLiteral("Page size")).toStdString();
    EXPECT_TRUE(CampoInfo(info, QStringLiteral("Page size")).contains(QStringLiteral("842")));
    EXPECT_EQ(CampoInfo(info, QStringLiteral("Title")), QStringLiteral("DANFE - Nota fiscal nº 000.001.001"));
    EXPECT_EQ(Paginas(pdf), 1);
    const QString texto = Normalizar(TextoPdf(pdf));
    // Each text is looked for on its own and a miss does not stop the loop, so one run names every
    // missing block. The needles hold single spaces because the page text went through Normalizar,
    // and they are read as UTF-8 for their accents.
    for (const char* t :
         {"RECEBEMOS DE EMPRESA TESTE LTDA OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO",
          "DATA DE RECEBIMENTO",
          "IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR",
          "DEST. / REM.: CLIENTE TESTE LTDA",
          "DANFE",
          "DOCUMENTO AUXILIAR DA",
          "NOTA FISCAL ELETRÔNICA",
          "Nº 000.001.001",
          "SÉRIE 001",
          "fl. 1/1",
          "CHAVE DE ACESSO",
          "Consulta de autenticidade no portal nacional da NF-e",
          "PROTOCOLO DE AUTORIZAÇÃO DE USO",
          "135260000054321 10/03/2026 14:31:02",
          "VENDA DE MERCADORIA",
          "11.222.333/0001-81",
          "DESTINATÁRIO / REMETENTE",
          "CLIENTE TESTE LTDA",
          "11.444.777/0001-61",
          "AVENIDA PAULISTA, 1000",
          "01310-100",
          "FATURA",
          "DADOS DA FATURA",
          "FAT-123",
          "DUPLICATAS",
          "001",
          "10/04/2026",
          "CÁLCULO DO IMPOSTO",
          "VALOR TOTAL DA NOTA",
          "TRANSPORTADOR / VOLUMES TRANSPORTADOS",
          "TRANSPORTADORA TESTE",
          "ABC1D23",
          "CAIXA",
          "12,500",
          "13,750",
          "DADOS DO PRODUTO / SERVIÇOS",
          "PRODUTO DE TESTE 1",
          "61091000",
          "5102",
          "DADOS ADICIONAIS",
          "INFORMAÇÕES COMPLEMENTARES",
          "RESERVADO AO FISCO",
          "Informacao complementar",
          "NFe Ref.:(3524 0511 2223 3300 0181 5500 1000 0000 9911 2345 6788)",
          "DATA / HORA DA IMPRESSÃO:",
          "CAIXA 1",
          "Mercanta"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t;
    // A note that fits on one page must not open the continuation grid, whose heading belongs to
    // the second page onwards.
    EXPECT_FALSE(texto.contains(QStringLiteral("CONTINUAÇÃO"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("NF-e CANCELADA")));
    // The key is decoded from the page image, which the text search above cannot prove: a barcode
    // with the wrong content would still leave the right digits in the text.
    EXPECT_TRUE(CodigosNaPagina(pdf, 1).contains(Chave(nota)));
}

// The grid's heading puts one "ALÍQUOTAS" over the ICMS and IPI rates, and the item's discount cell reads
// the amount under its "DESCONTO" caption even when the component would print discounts as percentages.
TEST(DANFeA4, RatesUnderOneCaptionAndTheDiscountAsAnAmount) {
    TMcNFe componente;
    ConfigurarComponente(componente);
    TNFe& nota = NovaNFe(componente, 1, 1003);
    TProd& p = nota.Det[0]->Prod;
    // Four units at 5 give the 20 of the product's value, so the discount of 3.17 would be 15.85
    // as a percentage, the figure that must not appear.
    p.qCom = 4;
    p.vUnCom = 5;
    p.vProd = amostras::c(20);
    p.vDesc = amostras::c(3.17);
    // The note's total carries the same discount as its only item, keeping the two amounts
    // consistent.
    nota.Total.ICMSTot.vDesc = amostras::c(3.17);
    TMcNFeDANFeRL impressora;
    // Turned on to show that the printed amount does not depend on it; with the option off the
    // test would prove nothing about percentages.
    impressora.ImprimeDescPorPercentual = true;
    const QString texto = Normalizar(TextoPdf(Pdf(componente, impressora, nota)));
    EXPECT_TRUE(texto.contains(QStringLiteral("ALÍQUOTAS"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("ALÍQ."))) << texto.toStdString();
    // The spaces on both sides make this a whole word, so an amount such as 13,17 does not match.
    EXPECT_TRUE(texto.contains(QStringLiteral(" 3,17 "))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("15,85")))
        << texto.toStdString(); // 3.17 of 20 as a percentage
}

// The letters of an alphanumeric CNPJ print with it, in the CNPJ mask, for the recipient and the carrier.
TEST(DANFeA4, AlphanumericCNPJKeepsItsLetters) {
    TMcNFe componente;
    ConfigurarComponente(componente);
    TNFe& nota = NovaNFe(componente, 1, 1002);
    // The mask groups the 14 characters as 2, 3, 3, 4 and 2: 12ABC34501DE35 prints as
    // 12.ABC.345/01DE-35. Code that kept only digits would lose five characters here.
    nota.Dest.CNPJCPF = QStringLiteral("12ABC34501DE35");
    nota.Transp.Transporta.CNPJCPF = QStringLiteral("992Z30KX000193");
    TMcNFeDANFeRL impressora;
    const QString texto = Normalizar(TextoPdf(Pdf(componente, impressora, nota), 1, 1));
    for (const char* t : {"12.ABC.345/01DE-35", "99.2Z3.0KX/0001-93"})
        EXPECT_TRUE(texto.contains(QString::fromLatin1(t))) << t << "\n" << texto.toStdString();
}

// The watermark of page 1 is centred between the item heading and the additional-data block: the rows
// of its red square (pdftoppm at 72 dpi, so pixels are PDF points) around the middle of the two
// headings' tops (pdftotext -bbox).
TEST(DANFeA4, WatermarkCentredOnTheItemArea) {
    TMcNFe componente;
    ConfigurarComponente(componente);
    TNFe& nota = NovaNFe(componente, 1, 1003);
    // Plain red is the colour the pixel scan below searches for; another colour would need other
    // thresholds there.
    QImage quadrado(60, 60, QImage::Format_RGB32);
    quadrado.fill(Qt::red);
    const QString marca = ArquivoArtefato(QStringLiteral("danfe-a4-marca.png"));
    ASSERT_TRUE(quadrado.save(marca));
    TMcNFeDANFeRL impressora;
    // The printer takes the watermark as a file path, so the image has to be saved before the note
    // is printed.
    impressora.MarcadAgua = marca;
    const QString pdf = Pdf(componente, impressora, nota);

    // With -bbox pdftotext writes each word with its box in points, measured from the top of the
    // page, and "-" sends the result to standard output.
    QProcess caixas;
    caixas.start(QStringLiteral("pdftotext"),
                 {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                  QStringLiteral("1"), pdf, QStringLiteral("-")});
    caixas.waitForFinished();
    const QString html = QString::fromUtf8(caixas.readAllStandardOutput());
    // Gives the top of the highest occurrence of a word, or -1 when there is none. The word must
    // fill its whole element, so PRODUTO does not match the PRODUTOS of the receipt stub, which
    // stands higher on the page and would move the result up.
    const auto topo = [&html](const QString& palavra) {
        double menor = -1;
        const QRegularExpression re(QStringLiteral("yMin=\"([0-9.]+)\"[^>]*>") + palavra +
                                    QStringLiteral("<"));
        for (auto it = re.globalMatch(html); it.hasNext();) {
            const double y = it.next().captured(1).toDouble();
            // The first match replaces the -1; taking the minimum straight away would keep -1 for
            // good.
            menor = menor < 0 ? y : std::min(menor, y);
        }
        return menor;
    };
    const double itens = topo(QStringLiteral("PRODUTO")), dados = topo(QStringLiteral("ADICIONAIS"));
    // Both headings must have been found and stand in this order, otherwise the middle computed
    // from them below means nothing.
    ASSERT_GT(itens, 0);
    ASSERT_GT(dados, itens);

    const QString png = ArquivoArtefato(QStringLiteral("danfe-a4-marca-pagina"));
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"), QStringLiteral("1"),
                       QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"),
                       QStringLiteral("-singlefile"), pdf, png});
    const QImage pagina(png + QStringLiteral(".png"));
    // A failed pdftoppm leaves no image to load, and the test stops here rather than blaming the
    // watermark.
    ASSERT_FALSE(pagina.isNull());
    // First and last rows that hold red, both -1 until one is found.
    int primeira = -1, ultima = -1;
    for (int y = 0; y < pagina.height(); ++y)
        for (int x = 0; x < pagina.width(); ++x) {
            const QColor c = pagina.pixelColor(x, y);
            // The thresholds accept red softened at the edges of the square but reject white
            // paper, black text and grey lines.
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80) {
                primeira = primeira < 0 ? y : primeira;
                ultima = y;
                // One red pixel settles the row. This leaves only the inner loop, so later rows
                // still move the last one down.
                break;
            }
        }
    ASSERT_GE(primeira, 0) << "no watermark on page 1";
    // Dividing by 2.0 keeps the half pixel: rows 300 to 419 have their centre at 359.5. Six
    // points, about 2 mm, are allowed for rounding and for the difference between a heading's top
    // and the edge of its block.
    EXPECT_NEAR((primeira + ultima) / 2.0, (itens + dados) / 2, 6);
}

TEST(DANFeA4, FiveHundredItemsContinueOnFurtherPages) {
    TMcNFe componente;
    ConfigurarComponente(componente);
    TNFe& nota = NovaNFe(componente, 500, 1002);
    TMcNFeDANFeRL impressora;
    const QString pdf = Pdf(componente, impressora, nota);
    const int n = Paginas(pdf);
    // Without several pages the loop over the continuation pages would check little or nothing.
    ASSERT_GT(n, 5);
    const QString p1 = Normalizar(TextoPdf(pdf, 1, 1));
    // The first sheet must already print the total, so the number of pages has to be known before
    // page 1 is drawn.
    EXPECT_TRUE(p1.contains(QStringLiteral("fl. 1/%1").arg(n))) << p1.toStdString();
    EXPECT_TRUE(p1.contains(QStringLiteral("RECEBEMOS DE")));
    EXPECT_TRUE(p1.contains(QStringLiteral("DADOS ADICIONAIS")));
    EXPECT_TRUE(p1.contains(QStringLiteral("DADOS DO PRODUTO / SERVIÇOS")));
    // Each further page repeats the key and the sheet number and has its own item heading, while
    // the stub, the recipient and the additional data belong to page 1 alone.
    for (int p = 2; p <= n; ++p) {
        const QString t = Normalizar(TextoPdf(pdf, p, p));
        EXPECT_TRUE(t.contains(QStringLiteral("fl. %1/%2").arg(p).arg(n))) << p;
        EXPECT_TRUE(t.contains(QStringLiteral("CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS"))) << p;
        EXPECT_TRUE(t.contains(QStringLiteral("CHAVE DE ACESSO"))) << p;
        EXPECT_FALSE(t.contains(QStringLiteral("RECEBEMOS DE"))) << p;
        EXPECT_FALSE(t.contains(QStringLiteral("DADOS ADICIONAIS"))) << p;
        EXPECT_FALSE(t.contains(QStringLiteral("DESTINATÁRIO / REMETENTE"))) << p;
    }
    // every item once, in order
    const QString tudo = Normalizar(TextoPdf(pdf));
    // Each search starts where the previous item was found, so an item printed before its
    // predecessor is reported as missing.
    int desde = 0;
    for (int i = 1; i <= 500; ++i) {
        // The space after the number separates item 1 from items 10 to 19 and 100 to 199, which
        // begin with the same characters.
        const int pos = tudo.indexOf(QStringLiteral("PRODUTO DE TESTE %1 ").arg(i), desde);
        // Stopping at the first miss matters because the position feeds the next search: a
        // negative start would count from the end of the text.
        ASSERT_GE(pos, 0) << i;
        desde = pos;
    }
    // The key's barcode is checked on the last page too, since each sheet must be identifiable
    // when separated from the others.
    EXPECT_TRUE(CodigosNaPagina(pdf, n).contains(Chave(nota)));
}

struct CasoStatus {
    // Written into the note's protocol; 0 stands for a note never sent, whose protocol number and
    // receipt time the test also clears.
    int cStat;
    bool cancelada; // the printer's Cancelada flag
    // Text expected on page 1; an empty one skips the check. It must not be null, since its first
    // character is read to tell.
    const char* status;
    const char* marca; // the grey band (empty: none)
    // Whether page 1 carries the authorisation protocol caption; it is checked both ways, so false
    // demands its absence.
    bool protocolo;
};

// Holds no state; it exists to hand one row of the table to each run.
class DANFeA4Status : public testing::TestWithParam<CasoStatus> {};

TEST_P(DANFeA4Status, MarkByStatus) {
    const CasoStatus& caso = GetParam();
    TMcNFe componente;
    ConfigurarComponente(componente);
    TNFe& nota = NovaNFe(componente, 90, 1100 + caso.cStat + (caso.cancelada ? 1 : 0)); // two pages
    nota.procNFe.cStat = caso.cStat;
    // The sample note comes with a protocol, and a zero status alone would leave its number and
    // time in place.
    if (caso.cStat == 0) {
        nota.procNFe.nProt.clear();
        nota.procNFe.dhRecbto = 0;
    }
    // For a rejection the reason itself is the status text, so the note has to carry the words the
    // table expects on page 1.
    if (caso.cStat == 539)
        nota.procNFe.xMotivo = QStringLiteral("Rejeicao: Duplicidade de NF-e");
    TMcNFeDANFeRL impressora;
    impressora.Cancelada = caso.cancelada;
    const QString pdf = Pdf(componente, impressora, nota);
    const int n = Paginas(pdf);
    // The count is fixed at two so that the loop below surely covers both a first page and a
    // continuation page.
    ASSERT_EQ(n, 2);
    const QString p1 = Normalizar(TextoPdf(pdf, 1, 1));
    if (*caso.status) {
        EXPECT_TRUE(p1.contains(QString::fromUtf8(caso.status))) << p1.toStdString();
    }
    for (int p = 1; p <= n; ++p) {
        const QString t = Normalizar(TextoPdf(pdf, p, p));
        if (*caso.marca) {
            // In the marked cases the status text and the band have the same words. Page 1 prints
            // both, hence at least two occurrences, while the continuation page needs only the
            // band.
            EXPECT_GE(t.count(QString::fromUtf8(caso.marca)), p == 1 ? 2 : 1) << p;
        } else {
            // Notes without a band, including rejected and unsent ones, must not be taken for
            // cancelled or denied on either page.
            EXPECT_FALSE(t.contains(QStringLiteral("NF-e CANCELADA")));
            EXPECT_FALSE(t.contains(QStringLiteral("NF-e DENEGADA")));
        }
    }
    EXPECT_EQ(p1.contains(QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO")), caso.protocolo);
    if (caso.cStat == 0) {
        // The unsent note says so in place of the protocol, in addition to the status text already
        // checked from the table.
        EXPECT_TRUE(p1.contains(QStringLiteral("NF-e NÃO PROTOCOLADA NA SEFAZ - SEM VALOR FISCAL")));
    }
}

// Status 100 appears twice: alone it prints no mark, and with the printer's flag it prints the
// same mark as 101 and 135, so the flag is enough to cancel an authorised note.
INSTANTIATE_TEST_SUITE_P(Situacoes, DANFeA4Status,
                         testing::Values(CasoStatus{100, false, "", "", true},
                                         CasoStatus{135, false, "NF-e CANCELADA", "NF-e CANCELADA", true},
                                         CasoStatus{101, false, "NF-e CANCELADA", "NF-e CANCELADA", true},
                                         CasoStatus{302, false, "NF-e DENEGADA", "NF-e DENEGADA", true},
                                         CasoStatus{100, true, "NF-e CANCELADA", "NF-e CANCELADA", true},
                                         CasoStatus{0, false, "NF-E NÃO ENVIADA PARA SEFAZ", "", false},
                                         CasoStatus{539, false, "Rejeicao: Duplicidade de NF-e", "", false}),
                         [](const testing::TestParamInfo<CasoStatus>& info) {
                             // GoogleTest needs unique names made of letters, digits and
                             // underscores. The suffix separates the two rows of status 100, as
                             // cStat100 and cStat100Cancelada.
                             return "cStat" + std::to_string(info.param.cStat) +
                                    (info.param.cancelada ? "Cancelada" : "");
                         });

TEST(DANFeA4, FSDANotePrintsTheContingencyBarcode) {
    TMcNFe componente;
    ConfigurarComponente(componente);
    TNFe& nota = NovaNFe(componente, 3, 1201);
    // The emission type is set together with the contingency's time and reason, after the sample
    // note was filled as a normal one.
    nota.Ide.tpEmis = TMcTipoEmissao::teFSDA;
    nota.Ide.dhCont = amostras::dh(2026, 3, 10, 14, 0);
    nota.Ide.xJust = QStringLiteral("FALHA DE COMUNICACAO COM A SEFAZ AUTORIZADORA");
    XmlDaNota(nota); // the key carries the emission type
    // The protocol must name the key just rebuilt; copied before the XML was generated, it would
    // still hold the key of the normal emission.
    nota.procNFe.chNFe = Chave(nota);
    TMcNFeDANFeRL impressora;
    const QString pdf = Pdf(componente, impressora, nota);
    const QString dados = componente.MontarDadosContingencia(nota);
    // The contingency barcode has 36 digits against the 44 of the key, so the two codes searched
    // for below cannot be confused.
    ASSERT_EQ(dados.size(), 36);
    const QStringList codigos = CodigosNaPagina(pdf, 1);
    EXPECT_TRUE(codigos.contains(Chave(nota))) << codigos.join(u',').toStdString();
    // The page carries two barcodes, and this one must hold exactly what the component builds for
    // the note, so the expected value is computed rather than written out.
    EXPECT_TRUE(codigos.contains(dados)) << codigos.join(u',').toStdString();
    const QString t = Normalizar(TextoPdf(pdf));
    EXPECT_TRUE(t.contains(QStringLiteral("DADOS DA NF-E")));
    EXPECT_TRUE(
        t.contains(QStringLiteral("DANFE em Contingência - Impresso em decorrência de problemas técnicos")));
    EXPECT_TRUE(t.contains(QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO: 135260000054321")));
    // The additional data at their set size: what the box does not hold continues after the items.
    EXPECT_TRUE(ImpressoInteiro(
        TextoCorridoPdf(pdf),
        QStringLiteral("DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS")));
}

QString TextoLongo(int caracteres) {
    // Numbered words of seven characters and a space make each one findable by itself: 5000
    // characters hold OBS0001 to OBS0625. The loop may run past the length, and the cut below
    // brings the text back to it.
    QString r;
    for (int i = 1; r.size() < caracteres; ++i)
        r += QStringLiteral("OBS%1 ").arg(i, 4, 10, QChar(u'0'));
    return r.left(caracteres).trimmed();
}

TEST(DANFeA4, LongAdditionalDataContinuesAfterTheItems) {
    TMcNFe componente;
    ConfigurarComponente(componente);
    TNFe& nota = NovaNFe(componente, 2, 1301);
    // Far more text than the block on page 1 holds, so part of it has to move on.
    nota.InfAdic.infCpl = TextoLongo(5000);
    TMcNFeDANFeRL impressora;
    const QString pdf = Pdf(componente, impressora, nota);
    ASSERT_GE(Paginas(pdf), 2);
    const QString p1 = Normalizar(TextoPdf(pdf, 1, 1));
    // The heading of the continuation must not appear on the page where the text starts, only
    // after it.
    EXPECT_FALSE(p1.contains(QStringLiteral("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES")));
    EXPECT_TRUE(p1.contains(QStringLiteral("OBS0001")));
    const QString resto = Normalizar(TextoPdf(pdf, 2));
    EXPECT_TRUE(resto.contains(QStringLiteral("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES")));
    // Every word once, either in the block or in the continuation.
    const QString tudo = Normalizar(TextoPdf(pdf));
    const QStringList palavras = nota.InfAdic.infCpl.split(u' ', Qt::SkipEmptyParts);
    // A word is counted when a space follows it, and the second term adds one that ends the whole
    // text without a space. A total of 0 means a word lost where the text was divided, and 2 means
    // one printed on both sides of the division.
    for (const QString& p : palavras)
        EXPECT_EQ(tudo.count(p + u' ') + (tudo.endsWith(p) ? 1 : 0), 1) << p.toStdString();

    // Grown block: no continuation however long the text.
    TMcNFe outro;
    // A second component keeps this note apart from the first one, which stays in the other list.
    ConfigurarComponente(outro);
    TNFe& nota2 = NovaNFe(outro, 2, 1302);
    nota2.InfAdic.infCpl = TextoLongo(2500);
    TMcNFeDANFeRL expandir;
    // The block now takes the height its text needs instead of sending the rest to a continuation.
    expandir.ExpandirDadosAdicionaisAuto = true;
    const QString pdf2 = Pdf(outro, expandir, nota2);
    const QString t2 = Normalizar(TextoPdf(pdf2));
    EXPECT_FALSE(t2.contains(QStringLiteral("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES")));
    EXPECT_TRUE(t2.contains(QStringLiteral("OBS0001")));
    EXPECT_TRUE(t2.contains(palavras.size() > 0 ? nota2.InfAdic.infCpl.split(u' ').last() : QString()));
}

TEST(DANFeA4, SixtyOneDuplicatasPrintTheFirstSixty) {
    TMcNFe componente;
    ConfigurarComponente(componente);
    TNFe& nota = NovaNFe(componente, 2, 1401);
    // The sample note already has an instalment; left in, it would take one of the sixty places
    // and D060 would drop out.
    nota.Cobr.Dup.Clear();
    for (int i = 1; i <= 61; ++i) {
        TDupCollectionItem& d = *nota.Cobr.Dup.New();
        // Padding to three digits gives D001 to D061, so no number is the beginning of another.
        d.nDup = QStringLiteral("D%1").arg(i, 3, 10, QChar(u'0'));
        d.dVenc = amostras::dh(2026, 4, 1) + i;
        d.vDup = amostras::c(1);
    }
    TMcNFeDANFeRL impressora;
    const QString t = Normalizar(TextoPdf(Pdf(componente, impressora, nota)));
    EXPECT_TRUE(t.contains(QStringLiteral("D001")));
    EXPECT_TRUE(t.contains(QStringLiteral("D060")));
    // The sixty-first is left out without an error; the note itself still holds it.
    EXPECT_FALSE(t.contains(QStringLiteral("D061")));
}

TEST(DANFeA4, StubAtTheFootAndTheBarcodeStub) {
    TMcNFe componente;
    ConfigurarComponente(componente);
    TNFe& nota = NovaNFe(componente, 1, 1501);
    TMcNFeDANFeRL impressora;
    // Two independent choices: the position sends the stub to the foot, and the layout adds a
    // barcode to it.
    impressora.PosCanhoto = TPosRecibo::prRodape;
    impressora.PosCanhotoLayout = TPosReciboLayout::prlBarra;
    const QString pdf = Pdf(componente, impressora, nota);
    // Left as extracted because only the order of two short captions matters, and that order
    // follows the page from top to bottom.
    const QString t = TextoPdf(pdf);
    const int adicionais = t.indexOf(QStringLiteral("DADOS ADICIONAIS"));
    const int recebemos = t.indexOf(QStringLiteral("RECEBEMOS DE"));
    // A missing block would give -1 here, and then a stub anywhere on the page would pass the
    // comparison. A missing stub needs no check of its own, as its -1 fails that comparison.
    ASSERT_GE(adicionais, 0);
    EXPECT_GT(recebemos, adicionais) << "the stub prints under the additional data";
    // The stub's own key barcode, read from the foot of the page alone.
    EXPECT_TRUE(CodigosNoRodape(pdf).contains(Chave(nota)));
}

TEST(DANFeA4, ChainedNotesRestartTheirPageNumbers) {
    TMcNFe componente;
    ConfigurarComponente(componente);
    // One, ninety and one items give one, two and one pages; the long note in the middle shows
    // that the numbering restarts both after a single page and after a continuation.
    NovaNFe(componente, 1, 1601);
    NovaNFe(componente, 90, 1602);
    NovaNFe(componente, 1, 1603);
    TMcNFeDANFeRL impressora;
    impressora.SetMcNFe(&componente);
    // The printer's own layout choice serves as the factory for each note, and passing no note to
    // Documentos brings all three of the component's list.
    const auto forms =
        TfrlDANFeRL::CriarCadeia([](TMcNFeDANFeRL& c, const TNFe& n) { return c.CriarLayout(n); }, impressora,
                                 impressora.Documentos(nullptr));
    ASSERT_EQ(forms.size(), 3u);
    const QString pdf = ArquivoArtefato(QStringLiteral("danfe-a4-cadeia.pdf"));
    // Saving the first report writes the whole chain, which is why one file holds the pages of all
    // three notes.
    forms.front()->RLNFe().salvarPdf(pdf);
    ASSERT_EQ(Paginas(pdf), 4);
    // Both the sheet and the total belong to the note: a count over the whole file would read 1/4
    // to 4/4.
    const QString esperado[4] = {QStringLiteral("fl. 1/1"), QStringLiteral("fl. 1/2"),
                                 QStringLiteral("fl. 2/2"), QStringLiteral("fl. 1/1")};
    for (int p = 1; p <= 4; ++p)
        EXPECT_TRUE(Normalizar(TextoPdf(pdf, p, p)).contains(esperado[p - 1])) << p;
}

TEST(DANFeA4, PdfNamesOfSeveralNotesAndStreams) {
    TMcNFe componente;
    ConfigurarComponente(componente);
    TNFe& a = NovaNFe(componente, 1, 1701);
    TNFe& b = NovaNFe(componente, 1, 1702);
    TMcNFeDANFeRL impressora;
    impressora.SetMcNFe(&componente);
    impressora.SetPathPDF(PastaArtefatos(QStringLiteral("lote")));
    impressora.ImprimirDANFEPDF();
    const QString pasta = PastaArtefatos(QStringLiteral("lote"));
    // The paths are joined by a carriage return and a line feed in the order of the list, with
    // none after the last.
    EXPECT_EQ(impressora.ArquivoPDF(), QDir(pasta).filePath(Chave(a) + QStringLiteral("-nfe.pdf")) +
                                           QStringLiteral("\r\n") +
                                           QDir(pasta).filePath(Chave(b) + QStringLiteral("-nfe.pdf")));
    // Printing a batch moves through the notes, and afterwards the index must be back at the first
    // one.
    EXPECT_EQ(impressora.IndiceNotaAtual, 0);
    // A custom name with its own folder and extension is used as it is.
    impressora.SetNomeDocumento(QDir(pasta).filePath(QStringLiteral("proprio.pdf")));
    EXPECT_EQ(impressora.NomeArquivoPDF(a), QDir(pasta).filePath(QStringLiteral("proprio.pdf")));

    // A null stream is refused with the component's own exception.
    EXPECT_THROW(impressora.ImprimirDANFEPDFStream(nullptr), EMcNFeException);
    QBuffer saida;
    // The buffer must be open before printing, as a closed QBuffer accepts no data.
    saida.open(QIODevice::ReadWrite);
    impressora.ImprimirDANFEPDFStream(&saida);
    EXPECT_TRUE(saida.data().startsWith("%PDF"));
    // The component still holds two notes, so two PDFs written one after the other would show two
    // headers.
    EXPECT_EQ(saida.data().count("%PDF-"), 1) << "the stream holds only the last note";
}

} // namespace

namespace {

// Where a logo of set size (100 x 50) puts the logo, the issuer's name and its address, as the prepared page
// draws them.
struct Posicoes {
    // A null rectangle means that the element was not found on the page; the test asserts on that
    // before comparing positions.
    QRectF logo, nome, endereco;
};

Posicoes ComLogoDimensionado(bool emCima, int recuoLogo, int recuoEmpresa) {
    const QString logo =
        QDir(PastaArtefatos(QStringLiteral("logo"))).filePath(QStringLiteral("logo-100x50.png"));
    QImage imagem(100, 50, QImage::Format_RGB32);
    imagem.fill(Qt::darkGreen);
    // An ASSERT cannot be used in a function that returns a value, so a failed save is recorded
    // and the run goes on.
    EXPECT_TRUE(imagem.save(logo));
    TMcNFe componente;
    ConfigurarComponente(componente);
    TNFe& nota = NovaNFe(componente, 1, 1201);
    // Distinctive texts for the name and the street, since the laid-out elements are told apart
    // only by how their text begins.
    nota.Emit.xNome = QStringLiteral("EMPRESA DO LOGO LTDA");
    nota.Emit.EnderEmit.xLgr = QStringLiteral("RUA DO LOGO");
    TMcNFeDANFeRL impressora;
    impressora.SetMcNFe(&componente);
    impressora.Logo = logo;
    // The size is set explicitly because it is what selects the arrangement under test.
    impressora.TamanhoLogoWidth = 100;
    impressora.TamanhoLogoHeight = 50;
    impressora.LogoemCima = emCima;
    impressora.RecuoLogo = recuoLogo;
    impressora.RecuoEmpresa = recuoEmpresa;
    // Built after all the options are set, so that the layout sees them.
    TfrlDANFeRLRetrato form(impressora, nota);
    Posicoes p;
    // Returns three null rectangles, which the caller reports as missing elements.
    if (!form.RLNFe().preparar())
        return p;
    for (const relatorio::Elemento& e : form.RLNFe().paginas().front().elementos) {
        // Only the first image is kept, so a later one on the page cannot replace the logo.
        if (e.tipo == relatorio::Elemento::Tipo::Imagem && p.logo.isNull())
            p.logo = e.ret;
        // Matching the beginning leaves out the stub's sentence, where the issuer's name comes
        // after RECEBEMOS DE.
        if (e.tipo == relatorio::Elemento::Tipo::Texto &&
            e.texto.startsWith(QStringLiteral("EMPRESA DO LOGO")))
            p.nome = e.ret;
        if (e.tipo == relatorio::Elemento::Tipo::Texto && e.texto.startsWith(QStringLiteral("RUA DO LOGO")))
            p.endereco = e.ret;
    }
    return p;
}

} // namespace

// A logo of set size: stretched to its size under the name with the address beside it, or centred above the
// name and the address; the logo's indent moves the logo, the issuer's indent the name twice (the logo once).
TEST(DANFeA4, TheIssuersBoxWithALogoOfSetSize) {
    // The arrangement without indents is the reference; later positions are compared with it, so
    // the page's margins do not enter the numbers.
    const Posicoes base = ComLogoDimensionado(false, 0, 0);
    ASSERT_FALSE(base.logo.isNull());
    ASSERT_FALSE(base.nome.isNull());
    ASSERT_FALSE(base.endereco.isNull());
    EXPECT_NEAR(base.logo.width(), 100, 0.5);
    EXPECT_NEAR(base.logo.height(), 50, 0.5);
    EXPECT_GT(base.logo.top(), base.nome.bottom());
    EXPECT_GT(base.endereco.left(), base.logo.right());
    // The box's corner is worked back from this first arrangement, where the logo stands 4 to the
    // right of the left edge and the name 12 below the top.
    const double esquerdaCaixa = base.logo.left() - 4, topoCaixa = base.nome.top() - 12;

    struct Caso {
        bool emCima;
        int recuoLogo, recuoEmpresa;
        // Positive means further down, as vertical positions grow towards the foot of the page.
        double logoDesce, nomeDesce; // against the first arrangement without indents
    };
    // A logo indent of 8 lowers the logo by 8 and leaves the name. An issuer indent of 5 lowers
    // the logo by 5 and the name by 10.
    for (const Caso& caso : {Caso{false, 8, 0, 8, 0}, Caso{false, 0, 5, 5, 10}}) {
        const Posicoes p = ComLogoDimensionado(caso.emCima, caso.recuoLogo, caso.recuoEmpresa);
        EXPECT_NEAR(p.logo.top() - base.logo.top(), caso.logoDesce, 0.5)
            << caso.recuoLogo << caso.recuoEmpresa;
        EXPECT_NEAR(p.nome.top() - base.nome.top(), caso.nomeDesce, 0.5)
            << caso.recuoLogo << caso.recuoEmpresa;
    }
    const Posicoes cima = ComLogoDimensionado(true, 8, 0);
    // Above the name the logo starts 3 below the top of the box, and the indent of 8 brings it to
    // 11.
    EXPECT_NEAR(cima.logo.top(), topoCaixa + 3 + 8, 0.5);
    // The centre is 135 from the left edge, so a logo 100 wide runs from 85 to 185.
    EXPECT_NEAR(cima.logo.center().x(), esquerdaCaixa + 135, 0.5);
    EXPECT_NEAR(cima.nome.top() - cima.logo.bottom(), 3, 1.0);
    EXPECT_GT(cima.endereco.top(), cima.nome.bottom());
}

// Without a logo of set size the issuer's name prints at its font size and its address keeps to the memo
// under it: 15 pixels above the box's foot, the longest address shrinking into it.
TEST(DANFeA4, TheIssuersNameAtItsSizeAndTheAddressAboveTheFoot) {
    TMcNFe componente;
    ConfigurarComponente(componente);
    TNFe& nota = NovaNFe(componente, 1, 1202);
    // The longest texts go in first and the name is replaced afterwards; in the other order the
    // short name would be overwritten and the exact match below would find nothing.
    CamposLongos(nota);
    nota.Emit.xNome = QStringLiteral("EMPRESA DO NOME");
    TMcNFeDANFeRL impressora;
    impressora.SetMcNFe(&componente);
    TfrlDANFeRLRetrato form(impressora, nota);
    ASSERT_TRUE(form.RLNFe().preparar());
    // Negative until found, which also keeps the address search from starting before the name was
    // met.
    double topoNome = -1, fundoEndereco = -1;
    for (const relatorio::Elemento& e : form.RLNFe().paginas().front().elementos) {
        if (e.tipo != relatorio::Elemento::Tipo::Texto)
            continue;
        // The whole text must match, so the stub's sentence with the same name in it is not taken
        // for the name.
        if (e.texto == nota.Emit.xNome) {
            topoNome = e.ret.top();
            EXPECT_EQ(e.fonte.pointSizeF(), impressora.Fonte().TamanhoFonteRazaoSocial);
        }
        // Limits the search to the address under the name: from 20 below the name's top to 103
        // below it, which is the foot of the box (115 less 12), and left of 280 to leave out the
        // columns beside it. It relies on the name being laid out before the address.
        if (topoNome >= 0 && e.ret.top() > topoNome + 20 && e.ret.top() < topoNome + 103 &&
            e.ret.left() < 280)
            fundoEndereco = std::max(fundoEndereco, e.ret.bottom());
    }
    ASSERT_GE(topoNome, 0);
    // The box's top is 12 above the name's; the memo starts 40 below it and ends 15 above its foot (115).
    EXPECT_GT(fundoEndereco, topoNome);
    // With the name's top at 50 the box starts at 38 and the address may reach 138, which is 15
    // above the foot at 153; the half pixel absorbs rounding.
    EXPECT_LE(fundoEndereco, topoNome - 12 + 100 + 0.5);
}

// The first row of the tax totals: with the approximate taxes their cell's divider stands at 460 and the
// cells before it are 115 wide; without them the cells are 143 wide from the right edge. Each caption 3
// pixels after its divider.
TEST(DANFeA4, TaxCellsOfTheFirstRow) {
    struct Caso {
        Currency tributos;
        std::vector<std::pair<const char*, double>> depoisDaBase; // caption: pixels after the first one's
    };
    // With the taxes the steps are multiples of 115, counted from the first cell. Without them
    // they are multiples of 143, counted from the third cell, whose own caption is therefore at 0.
    const Caso casos[] = {
        {Currency(10),
         {{"VALOR DO ICMS", 115},
          {"VALOR DO ICMS SUBSTITUIÇÃO", 345},
          {"VALOR APROX. DOS TRIBUTOS", 460},
          {"VALOR TOTAL DOS PRODUTOS", 575}}},
        {Currency(),
         {{"BASE DE CÁLC. ICMS S.T.", 0},
          {"VALOR DO ICMS SUBSTITUIÇÃO", 143},
          {"VALOR TOTAL DOS PRODUTOS", 286}}},
    };
    int numero = 1210;
    for (const Caso& caso : casos) {
        TMcNFe componente;
        ConfigurarComponente(componente);
        TNFe& nota = NovaNFe(componente, 1, numero++);
        // The amount alone decides the arrangement: zero removes the cell and widens the others.
        nota.Total.ICMSTot.vTotTrib = caso.tributos;
        TMcNFeDANFeRL impressora;
        impressora.SetMcNFe(&componente);
        TfrlDANFeRLRetrato form(impressora, nota);
        ASSERT_TRUE(form.RLNFe().preparar());
        QHash<QString, double> esquerda;
        // Keeps the left edge of the first element with each text; a later repeat of a caption
        // elsewhere on the page must not replace it.
        for (const relatorio::Elemento& e : form.RLNFe().paginas().front().elementos)
            if (e.tipo == relatorio::Elemento::Tipo::Texto && !esquerda.contains(e.texto))
                esquerda.insert(e.texto, e.ret.left());
        // Without the approximate taxes the row is measured from the third cell, which stands 429 pixels
        // before the right edge whatever the page's width.
        const QString base = caso.tributos > Currency() ? QStringLiteral("BASE DE CÁLCULO DO ICMS")
                                                        : QStringLiteral("BASE DE CÁLC. ICMS S.T.");
        ASSERT_TRUE(esquerda.contains(base));
        for (const auto& [legenda, x] : caso.depoisDaBase) {
            // Checked before the lookup because indexing a QHash with a missing key inserts a
            // zero, which would show up as a wrong distance instead of a missing caption.
            ASSERT_TRUE(esquerda.contains(QString::fromUtf8(legenda))) << legenda;
            // Each caption stands the same 3 pixels after its divider, so the distance between two
            // captions equals the distance between their dividers.
            EXPECT_NEAR(esquerda[QString::fromUtf8(legenda)] - esquerda[base], x, 0.5) << legenda;
        }
        EXPECT_EQ(esquerda.contains(QStringLiteral("VALOR APROX. DOS TRIBUTOS")), caso.tributos > Currency());
    }
}

// The font settings by the kind of text: the family reaches every text but the additional data under
// Arial and Times New Roman (the design face); under Courier New the design texts, the data values and
// the consultation lines are one point smaller, the identification number three; the captions, block
// titles, the issuer's name and the additional data keep their size. Read back from the laid-out page.
TEST(DANFeA4, FontsByTheKindOfText) {
    const QString natOp = QStringLiteral("VENDA DE MERCADORIA");
    const QString infCpl = QStringLiteral("INFORMACAO COMPLEMENTAR CURTA");
    const QString nome = QStringLiteral("EMPRESA DO NOME");
    const int identificacao = 1; // the copy in the identification area (the stub holds another)
    // The sizes are in the order Arial, Courier New, Times New Roman. The identification number
    // drops from 10 to 7 under Courier New, and only the additional data are marked as keeping the
    // design face.
    const std::vector<FonteEsperada> casos = {
        {QStringLiteral("NATUREZA DA OPERAÇÃO"), 5, 5, 5},
        {QStringLiteral("DADOS ADICIONAIS"), 6, 6, 6},
        {natOp, 8, 7, 8},
        {nome, 8, 8, 8},
        {infCpl, 8, 8, 8, true},
        {QStringLiteral("DANFE"), 14, 13, 14},
        {QStringLiteral("Consulta de autenticidade no portal nacional da NF-e"), 7, 6, 7},
        {QStringLiteral("Nº 000.001.220"), 10, 7, 10, false, identificacao},
    };
    ConferirFontes(
        casos,
        [&](TNomeFonte familia) {
            // Component, note and printer are built anew for each family, so no setting carries
            // over from the one before.
            TMcNFe componente;
            ConfigurarComponente(componente);
            TNFe& nota = NovaNFe(componente, 1, 1220);
            nota.Ide.natOp = natOp;
            nota.Emit.xNome = nome;
            nota.InfAdic.infCpl = infCpl;
            TMcNFeDANFeRL impressora;
            // The family has to be chosen before the form is built from the printer.
            impressora.Fonte().Nome = familia;
            impressora.SetMcNFe(&componente);
            TfrlDANFeRLRetrato form(impressora, nota);
            EXPECT_TRUE(form.RLNFe().preparar());
            // The lambda returns by value, so the elements are copied out before the form that
            // holds them is destroyed.
            return form.RLNFe().paginas().front().elementos;
        },
        [&](const relatorio::Elemento& e, const FonteEsperada& caso) {
            // Finding the text inside the element is enough for most cases. The note's number also
            // has to start between 272 and 390, the identification area, or the stub's copy could
            // be measured in its place.
            return e.texto.contains(caso.texto) &&
                   (caso.lugar != identificacao || (e.ret.left() >= 272 && e.ret.left() < 390));
        });
}
