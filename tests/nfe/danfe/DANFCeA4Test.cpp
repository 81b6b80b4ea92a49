// The NFC-e on an A4 sheet: PDFs of real notes under test-artifacts/danfe/a4 beside their XML, read
// back with pdftotext, pdfinfo and zbarimg; the approximate-tax texts.
#include "dfe/util/DFeUtil.h"
#include "nfe/danfe/McDANFCeFortesFrA4.h"
#include "nfe/danfe/McNFeDANFCeFortesA4.h"
#include "platform/core/Excecao.h"
#include "tests/nfe/danfe/DANFeFixtures.h"
#include "tests/platform/report/FerramentasPdf.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nfe;
using namespace testedanfe;
using namespace testerelatorio;

namespace {

// Every run of blanks, line breaks included, becomes one space, so a text that pdftotext spread or
// broke over lines still matches. The expected texts must therefore be written with single spaces.
QString Normalizar(QString texto) {
    return texto.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
}

// Subfolder of the artefacts for these tests. PastaArtefatos gets it both for the printer's output
// path and for the paths the tests expect, so the two stay in step.
const QString kPasta = QStringLiteral("a4");

// Prints the component's first note as A4 PDF into the artefacts and returns the file.
QString ImprimirA4(TMcNFe& componente, TMcNFeDANFCeFortesA4& impressora) {
    // The preview is off so that the job goes straight to the file.
    impressora.MostraPreview = false;
    impressora.SetMcNFe(&componente);
    impressora.SetPathPDF(PastaArtefatos(kPasta));
    // The same reference feeds the printer and the XML, so both artefacts describe one note. The
    // component must already hold at least one note.
    TNFe& nota = componente.NotasFiscais().Items(0).NFe();
    impressora.ImprimirDANFEPDF(&nota);
    // Read after printing, because the printer settles the file name. completeBaseName drops the
    // last suffix only, so "<key>-cancelado-nfe.pdf" gives "<key>-cancelado-nfe.xml". When
    // printing throws, this is not reached and no XML is written.
    const QString xml =
        QDir(PastaArtefatos(kPasta)).filePath(QFileInfo(impressora.ArquivoPDF()).completeBaseName() + ".xml");
    QFile f(xml);
    // The XML is there for whoever opens the artefacts. No test reads it back, so failing to open
    // it does not fail the test.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(XmlDaNota(nota));
    return impressora.ArquivoPDF();
}

// With 300 items the note runs over several pages, which shows what belongs to the first, to each
// following and to the last page. Each item is 2,00 x 10,50 = 21,00, so the subtotal is 300 x
// 21,00 = 6.300,00, and 6.300,00 - 1,50 + 2,00 gives the 6.300,50 on the stub and in the totals.
TEST(NFCeA4, IdentifiedConsumerGetsTheStubOnPageOneOnly) {
    TMcNFe componente;
    ConfigurarComponente(componente);
    TNFe& nota = AdicionarNFCe(componente, {.itens = 300, .consumidor = true, .numero = 501});
    TMcNFeDANFCeFortesA4 impressora;
    const QString pdf = ImprimirA4(componente, impressora);
    EXPECT_EQ(pdf, QDir(PastaArtefatos(kPasta)).filePath(Chave(nota) + QStringLiteral("-nfe.pdf")));

    const QString info = InfoPdf(pdf);
    // A4 is 210 mm wide, and 210 x 72 / 25.4 = 595.28 points. Comparing only the start leaves the
    // decimals and the height open.
    EXPECT_TRUE(CampoInfo(info, QStringLiteral("Page size")).startsWith(QStringLiteral("595")))
        << CampoInfo(info, QStringLiteral("Page size")).toStdString();
    const int paginas = CampoInfo(info, QStringLiteral("Pages")).toInt();
    // An ASSERT, since page two and a separate last page are read below and mean nothing on a
    // single sheet.
    ASSERT_GT(paginas, 1);
    const QString primeira = Normalizar(TextoPdf(pdf, 1, 1));
    // The literals are UTF-8 bytes, hence fromUtf8 before comparing accented words. The stream
    // prints the start of the page when a text is missing.
    for (const char* t :
         {"RECEBEMOS DE EMPRESA TESTE LTDA OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL",
          "DATA DE RECEBIMENTO", "IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR",
          "EMISSÃO: 10/03/2026 - DEST. / REM.: JOAO DA SILVA - VALOR TOTAL: R$ 6.300,50", "Nº 000000501",
          "Série 002", "EMPRESA TESTE LTDA", "CNPJ: 11.222.333/0001-81", "Inscrição Estadual: 110042490114",
          "RUA DAS FLORES, 100 - CENTRO - SAO PAULO - SP - 01001-000 - TEL: (11)3333-4444",
          "DANFE NFC-e - Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica",
          "Não permite aproveitamento de crédito de ICMS", "Descrição do Produto", "Vlr.Unitário",
          "Acrésc/Frete", "1001 PRODUTO DE TESTE 1 - LOTE", "2,00 UN R$ 10,50"})
        EXPECT_TRUE(primeira.contains(QString::fromUtf8(t))) << "missing: " << t << "\n"
                                                             << primeira.left(1500).toStdString();
    const QString segunda = Normalizar(TextoPdf(pdf, 2, 2));
    EXPECT_FALSE(segunda.contains(QStringLiteral("RECEBEMOS DE")));
    EXPECT_TRUE(segunda.contains(QStringLiteral("Descrição do Produto"))) << "column headings on every page";

    // Totals, payment, messages, consumer and QR Code are looked for on the last page alone. The
    // taxes of 945,00 are 300 items at 3,15 each.
    const QString ultima = Normalizar(TextoPdf(pdf, paginas, paginas));
    for (const char* t :
         {"Quantidade Total de Itens: 300", "Subtotal : R$ 6.300,00", "Valor Desconto : R$ 1,50",
          "Valor Frete : R$ 2,00", "VALOR TOTAL : R$ 6.300,50", "Forma de Pagamento", "Dinheiro",
          "Troco : R$ 5,00", "Tributos Totais (Lei Federal 12.741/2012 ) R$ 945,00",
          "ÁREA DE MENSAGEM DE INTERESSE DO CONTRIBUINTE", "Obrigado pela preferencia",
          "ÁREA DE MENSAGEM FISCAL", "Número 000000501 Série 002 Emissão 10/03/2026 09:05:07",
          "Consulte pela Chave de Acesso em https://www.homologacao.nfce.fazenda.sp.gov.br/consulta",
          "CHAVE DE ACESSO", "CNPJ/CPF/ID Estrangeiro -123.456.789-09 JOAO DA SILVA",
          "Consulta via leitor de QR Code", "Protocolo de Autorização: 135260000012345 10/03/2026 09:05:12"})
        EXPECT_TRUE(ultima.contains(QString::fromUtf8(t))) << "missing: " << t << "\n"
                                                           << ultima.toStdString();
    EXPECT_TRUE(ultima.contains(FormatarChaveAcesso(Chave(nota))));
    // Comparing with a list of one element checks two things: the page carries exactly one code,
    // and it decodes to the note's own text. The 200 is the resolution for rendering the page.
    EXPECT_EQ(CodigosNaPagina(pdf, paginas, 200), QStringList{nota.infNFeSupl.qrCode});
}

// Several states are combined on one small note, so their messages must coexist: contingency,
// homologation, cancelled, no consumer and no CEP.
TEST(NFCeA4, AnonymousHomologationContingencyAndCancelled) {
    TMcNFe componente;
    ConfigurarComponente(componente);
    TNFe& nota = AdicionarNFCe(componente, {.itens = 2, .situacao = Situacao::Contingencia, .numero = 502});
    nota.Ide.tpAmb = TMcTipoAmbiente::taHomologacao;
    nota.Emit.EnderEmit.CEP = QStringLiteral("00000000"); // no CEP: none printed
    // Computed again after the environment was changed, because the code is derived from the note.
    // The final comparison with the decoded image uses this value.
    nota.infNFeSupl.qrCode = QRCodeDe(nota);
    TMcNFeDANFCeFortesA4 impressora;
    // The cancellation is told to the printer, not to the note. It changes both the text and the
    // file name, which gains "-cancelado" before "-nfe".
    impressora.Cancelada = true;
    const QString pdf = ImprimirA4(componente, impressora);
    EXPECT_EQ(QFileInfo(pdf).fileName(), Chave(nota) + QStringLiteral("-cancelado-nfe.pdf"));
    const QString bruto = TextoPdf(pdf);
    // Searched in the raw text, before blanks are collapsed, so the whole message has to stand on
    // one line.
    EXPECT_TRUE(bruto.contains(QStringLiteral("EMITIDA EM CONTINGÊNCIA - AMBIENTE DE HOMOLOGAÇÃO -")))
        << bruto.toStdString();
    const QString texto = Normalizar(bruto);
    EXPECT_FALSE(texto.contains(QStringLiteral("RECEBEMOS DE"))) << "no stub for an unidentified consumer";
    EXPECT_TRUE(texto.contains(QStringLiteral("SEM VALOR FISCAL")));
    EXPECT_TRUE(texto.contains(QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO")));
    EXPECT_TRUE(texto.contains(QStringLiteral("NF-e CANCELADA")));
    // The telephone follows the state directly: a CEP of zeros drops its separator too, where the
    // first test has "SP - 01001-000 - TEL".
    EXPECT_TRUE(texto.contains(QStringLiteral("SAO PAULO - SP - TEL: (11)3333-4444"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("00000-000")));
    EXPECT_EQ(CodigosNaPagina(pdf, 1), QStringList{nota.infNFeSupl.qrCode});
}

// A sphere with zero is left out, the last of those remaining is joined by "e" and earlier ones by
// a comma. With 1, 2 and 0 the state takes the "e"; with 1, 2 and 3 it takes the comma and the
// municipal part the "e". Three zeros give an empty text. The strings are compared exactly, double
// blanks included.
TEST(NFCeA4, ApproximateTaxesBySphere) {
    struct Caso {
        double fed, est, mun;
        const char* esperado;
    };
    const Caso casos[] = {
        {1, 2, 0, "Tributos aproxidamente R$: 1,00 Federal e  2,00 Estadual"},
        {1, 2, 3, "Tributos aproxidamente R$: 1,00 Federal,  2,00 Estadual e  3,00 municipal"},
        {1, 0, 3, "Tributos aproxidamente R$: 1,00 Federal e  3,00 municipal"},
        {0, 0, 0, ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TfrmMcDANFCeFortesFrA4::TextoTributosEsferas(c.fed, c.est, c.mun),
                  QString::fromUtf8(c.esperado));

    TMcNFe componente;
    ConfigurarComponente(componente);
    AdicionarNFCe(componente, {.itens = 1, .numero = 503});
    TMcNFeDANFCeFortesA4 impressora;
    // In this mode the three amounts set on the printer are listed one by one, and the total of
    // 6,00 is their sum, 1 + 2 + 3. The source follows that total without a blank.
    impressora.ImprimeTributos = TpcnTributos::trbSeparadamente;
    impressora.vTribFed = Currency(1);
    impressora.vTribEst = Currency(2);
    impressora.vTribMun = Currency(3);
    impressora.TributosFonte = QStringLiteral("IBPT");
    const QString texto = Normalizar(TextoPdf(ImprimirA4(componente, impressora)));
    for (const char* t :
         {"Você pagou aproximadamente :", "Tributos Federais : R$ 1,00", "Tributos Estaduais : R$ 2,00",
          "Tributos Municipais : R$ 3,00", "pelos produtos/serviços : R$ 14,00",
          "(Lei Federal 12.741/2012 ) R$ 6,00Fonte : IBPT"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << "missing: " << t << "\n" << texto.toStdString();

    // This printer writes the same note, hence the same file, again. The first PDF must have been
    // read into texto before this point.
    TMcNFeDANFCeFortesA4 nenhum;
    nenhum.ImprimeTributos = TpcnTributos::trbNenhum;
    const QString semTributos = Normalizar(TextoPdf(ImprimirA4(componente, nenhum)));
    EXPECT_FALSE(semTributos.contains(QStringLiteral("aproxidamente")));
    EXPECT_FALSE(semTributos.contains(QStringLiteral("Tributos Federais")));
    // Leaving out the spheres does not remove the total: it now shows the 3,15 for the one item
    // instead of the 6,00 summed from the printer's amounts.
    EXPECT_TRUE(semTributos.contains(QStringLiteral("(Lei Federal 12.741/2012 ) R$ 3,15")));
}

// A logo that is set but cannot be read (a file that is no picture, a text that is neither a file nor a
// picture) ends the job naming it, and no PDF is left behind; a readable one prints.
TEST(NFCeA4, ALogoThatCannotBeLoadedEndsTheJobWithoutAPdf) {
    const QString pasta = PastaArtefatos(kPasta);
    // Holds the logos for all three cases and is deleted with its contents when the test ends.
    QTemporaryDir logos;
    const QString naoImagem = logos.filePath(QStringLiteral("logo-que-nao-e-imagem.png"));
    {
        // The block closes the file, so its bytes are on disk before a printer reads it.
        QFile f(naoImagem);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("isto nao e uma imagem");
    }
    const QString valido = logos.filePath(QStringLiteral("logo-valido.png"));
    QImage imagem(60, 30, QImage::Format_RGB32);
    imagem.fill(Qt::darkGreen);
    ASSERT_TRUE(imagem.save(valido));
    struct Caso {
        QString logo;
        bool falha;
    };
    // Incremented before use, giving notes 511, 512 and 513. Each case thus has a key, and so a
    // PDF, of its own.
    int numero = 510;
    for (const Caso& caso :
         {Caso{naoImagem, true}, Caso{QStringLiteral("/sem/pasta/logo.png"), true}, Caso{valido, false}}) {
        TMcNFe componente;
        ConfigurarComponente(componente);
        TNFe& nota = AdicionarNFCe(componente, {.itens = 1, .numero = ++numero});
        const QString pdf = QDir(pasta).filePath(Chave(nota) + QStringLiteral("-nfe.pdf"));
        // The artefacts folder outlives a run, so a PDF from an earlier one is removed first;
        // otherwise the check that none exists would fail on the old file.
        QFile::remove(pdf);
        TMcNFeDANFCeFortesA4 impressora;
        impressora.Logo = caso.logo;
        if (caso.falha) {
            try {
                ImprimirA4(componente, impressora);
                ADD_FAILURE() << caso.logo.toStdString() << " printed";
            } catch (const Exception& e) {
                // The message has to contain the logo exactly as it was set, which tells the user
                // which setting to correct.
                EXPECT_TRUE(e.Message().contains(caso.logo)) << e.Message().toStdString();
            }
            EXPECT_FALSE(QFileInfo::exists(pdf)) << pdf.toStdString();
        } else {
            EXPECT_EQ(ImprimirA4(componente, impressora), pdf);
            EXPECT_TRUE(QFileInfo::exists(pdf));
        }
    }
}

// Handing over a note is not enough for the A4 printer: without SetMcNFe both the full and the
// summary print raise an exception. The 80 mm receipt differs, as it prints a given note without a
// component.
TEST(NFCeA4, PdfNeedsTheComponent) {
    auto nota = MontarNFCe({.itens = 1});
    TMcNFeDANFCeFortesA4 impressora;
    try {
        impressora.ImprimirDANFEPDF(nota.get());
        FAIL();
    } catch (const Exception& e) {
        // The message holds a soft hyphen (U+00AD), which is usually invisible, and the comparison
        // includes it. The escape takes exactly four hex digits, so the "d" after it is plain
        // text.
        EXPECT_EQ(e.Message(), QStringLiteral("Componente McNFe não atribuí\u00ADdo"));
    }
    EXPECT_THROW(impressora.ImprimirDANFEResumido(), Exception);
}

} // namespace
