// The 80 mm NFC-e receipt: real notes printed to PDF under test-artifacts/danfe beside the XML they
// came from, read back with pdftotext, pdfinfo and zbarimg; then the printer's own rules.
#include "dfe/util/DFeUtil.h"
#include "nfe/danfe/McNFeDANFCeFortes.h"
#include "nfe/danfe/McNFeDANFCeFortesFr.h"
#include "platform/core/Excecao.h"
#include "platform/report/MedidorTexto.h"
#include "tests/nfe/danfe/DANFeFixtures.h"
#include "tests/platform/report/FerramentasPdf.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QDateTime>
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

// pdftotext's layout spreads centred and right-aligned texts: blanks collapse to one.
QString Normalizar(QString texto) {
    // Line breaks count as blanks too, so a text wrapped on the narrow roll is found as one line.
    // The expected texts need single spaces for the same reason.
    return texto.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
}

// pdfinfo gives the size in points, as "width x height", and the first word is the width. At 72
// points to the inch, 226.77 points x 25.4 / 72 is 80 mm. A text that is no number yields 0, which
// fails the comparison with 80.
double LarguraPaginaMm(const QString& arquivo) {
    const QString tamanho = CampoInfo(InfoPdf(arquivo), QStringLiteral("Page size"));
    return tamanho.section(u' ', 0, 0).toDouble() * 25.4 / 72.0;
}

// One receipt to print and what its text must and must not contain. The name becomes part of the
// test's name, so it has to be unique and made of letters, digits and underscores. The texts are
// matched after blanks are collapsed.
struct CasoRecibo {
    const char* nome;
    OpcoesNota nota;
    bool cancelamento;
    std::vector<const char*> presentes;
    std::vector<const char*> ausentes;
};

// Holds no state: each case builds its own note and printer, so the cases can run in any order.
class ReciboNFCe : public ::testing::TestWithParam<CasoRecibo> {};

// Prints the case's note on a roll, then checks the file from outside: page size, texts, the QR
// Code as an image and the metadata. Checks the later ones depend on are ASSERTs, so a missing
// file stops the case instead of adding follow-up failures.
TEST_P(ReciboNFCe, PdfShowsTheTextsAndTheQRCodeOfTheNote) {
    const CasoRecibo& caso = GetParam();
    auto nfe = MontarNFCe(caso.nota);
    const QString chave = Chave(*nfe);
    // An access key has 44 digits. The file name, the title and the grouped text below are all
    // built from it.
    ASSERT_EQ(chave.size(), 44);
    // Saved before printing, so the XML is at hand even when the print fails.
    SalvarXmlArtefato(*nfe);

    TMcNFeDANFCeFortes impressora;
    impressora.MostraPreview = false;
    // Off by default. Without it the same receipt is cut into sheets and the check for one page
    // would fail on a long one.
    impressora.FormularioContinuo = true; // a roll, as the engine sets it
    impressora.SetPathPDF(PastaArtefatos());
    // A cancelled note is printed as its event, a receipt with a layout of its own, although the
    // file gets the same name as a normal one.
    if (caso.cancelamento)
        impressora.ImprimirEVENTOPDF(nfe.get());
    else
        impressora.ImprimirDANFEPDF(nfe.get());
    const QString pdf = QDir(PastaArtefatos()).filePath(chave + QStringLiteral("-nfe.pdf"));
    ASSERT_EQ(impressora.ArquivoPDF(), pdf);
    ASSERT_TRUE(QFile::exists(pdf));

    // Half a millimetre of tolerance absorbs the rounding between points and millimetres.
    EXPECT_NEAR(LarguraPaginaMm(pdf), 80.0, 0.5);
    EXPECT_EQ(CampoInfo(InfoPdf(pdf), QStringLiteral("Pages")), QStringLiteral("1")) << "a roll has one page";

    const QString texto = Normalizar(TextoPdf(pdf));
    // The key in groups of four on every receipt but the one never sent, which says so in its place.
    const bool naoEnviada = caso.nota.situacao == Situacao::NaoEnviada;
    // Compares two booleans, so it checks both directions: the grouped key appears on a note that
    // was sent and is absent from one that was not. The next check is its mirror image, with the
    // warning in place of the key.
    EXPECT_EQ(texto.contains(FormatarChaveAcesso(chave)), !naoEnviada) << texto.toStdString();
    EXPECT_EQ(texto.contains(QStringLiteral("NFC-E NÃO ENVIADA PARA SEFAZ")), naoEnviada)
        << texto.toStdString();
    // Holds for every case, the unsent one included: the key is only ever shown in groups.
    EXPECT_FALSE(texto.contains(chave)) << "the key in one run of digits";
    for (const char* t : caso.presentes)
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << "missing: " << t << "\n" << texto.toStdString();
    for (const char* t : caso.ausentes)
        EXPECT_FALSE(texto.contains(QString::fromUtf8(t))) << "unexpected: " << t;

    // A receipt of 300 items is a single, very tall page. Half the resolution means a quarter of
    // the pixels to render and scan.
    const int dpi = caso.nota.itens > 100 ? 150 : 300;
    // A list of one element demands exactly one code on the page, with the note's own text in it.
    EXPECT_EQ(CodigosNaPagina(pdf, 1, dpi), QStringList{nfe->infNFeSupl.qrCode});

    const QString info = InfoPdf(pdf);
    // The title names the note's XML and does carry "-cancelado", unlike the PDF's file name,
    // which stays "<key>-nfe.pdf" in both branches.
    EXPECT_EQ(CampoInfo(info, QStringLiteral("Title")),
              chave + (caso.cancelamento ? "-cancelado" : "") + "-nfe.xml");
    EXPECT_EQ(CampoInfo(info, QStringLiteral("Author")), QStringLiteral("EMPRESA TESTE LTDA"));
    // The key may stand in the Keywords field or elsewhere in the fuller listing that the second
    // argument asks for.
    EXPECT_TRUE(CampoInfo(InfoPdf(pdf, true), QStringLiteral("Keywords")).contains(chave) ||
                InfoPdf(pdf, true).contains(chave));
}

// Heading expected on the sale receipts that list it below. The cancellation has a heading of its
// own, spelled out in its case.
const char* kTitulo = "DOCUMENTO AUXILIAR DA NOTA FISCAL DE CONSUMIDOR ELETRÔNICA";

// Each case has a note number of its own, so no PDF overwrites another. Every item costs 21,00:
// three make 63,00, and 63,00 - 1,50 + 2,00 = 63,50 to pay. Fifty make 1.050,00 and 300 make
// 6.300,00. Item n has the code 1000 + n, hence "050 1050" for the last of fifty. The absent texts
// matter as much as the present ones: "Via Empresa" belongs to the contingency and unsent receipts
// and must not appear on the authorised one.
INSTANTIATE_TEST_SUITE_P(
    Notas, ReciboNFCe,
    ::testing::Values(
        CasoRecibo{"autorizada_anonima",
                   {.itens = 3, .situacao = Situacao::Autorizada, .numero = 101},
                   false,
                   {kTitulo,
                    "CONSUMIDOR NÃO IDENTIFICADO",
                    "Protocolo de Autorização: 135260000012345",
                    "Data de Autorização 10/03/2026 09:05:12",
                    "NFC-e nº 000000101 Série 002 10/03/2026 09:05:07",
                    "Consulte pela Chave de Acesso em",
                    "https://www.homologacao.nfce.fazenda.sp.gov.br/consulta",
                    "QTD. TOTAL DE ITENS 003",
                    "VALOR TOTAL R$ 63,00",
                    "Descontos R$ -1,50",
                    "Frete R$ +2,00",
                    "VALOR A PAGAR R$ 63,50",
                    "Troco R$ 5,00",
                    "Dinheiro",
                    "Cartão de Crédito Visa",
                    "CNPJ: 11.222.333/0001-81 EMPRESA TESTE LTDA",
                    "RUA DAS FLORES, 100 CENTRO - SAO PAULO - SP 01001-000",
                    "I.E.: 110.042.490.114",
                    "Desconto -1,00",
                    "Valor Líquido 20,00",
                    "Frete +2,00",
                    "Valor Líquido 22,50",
                    "LOTE 123",
                    "VALIDADE 12/2027",
                    "Tributos Totais Incidentes(Lei Federal 12.741/12): R$ 9,45",
                    "Obrigado pela preferencia"},
                   {"Via Empresa", "HOMOLOGAÇÃO", "CONTINGÊNCIA", "NFC-e CANCELADA"}},
        CasoRecibo{"autorizada_cpf",
                   {.itens = 1, .situacao = Situacao::Autorizada, .consumidor = true, .numero = 102},
                   false,
                   {kTitulo, "CONSUMIDOR CPF: 123.456.789-09", "JOAO DA SILVA", "Protocolo de Autorização"},
                   {"NÃO IDENTIFICADO"}},
        CasoRecibo{"contingencia_offline",
                   {.itens = 2, .situacao = Situacao::Contingencia, .numero = 103},
                   false,
                   {kTitulo, "EMITIDA EM CONTINGÊNCIA", "Pendente de Autorização", "Via Empresa"},
                   {"Protocolo de Autorização", "NÃO ENVIADA"}},
        CasoRecibo{"homologacao",
                   {.itens = 2, .situacao = Situacao::Homologacao, .consumidor = true, .numero = 104},
                   false,
                   {kTitulo, "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO", "SEM VALOR FISCAL", "CONSUMIDOR CPF"},
                   {"CONTINGÊNCIA"}},
        CasoRecibo{"nao_enviada",
                   {.itens = 1, .situacao = Situacao::NaoEnviada, .numero = 105},
                   false,
                   {"NFC-E NÃO ENVIADA PARA SEFAZ", "Via Empresa"},
                   {}},
        CasoRecibo{"cancelada",
                   {.itens = 2, .situacao = Situacao::Cancelada, .consumidor = true, .numero = 106},
                   true,
                   {"DANFE NFC-e - Documento Auxiliar", "da Nota Fiscal Eletrônica para Consumidor Final",
                    "DOCUMENTO CANCELADO", "CONSUMIDOR CPF: 123.456.789-09 JOAO DA SILVA",
                    "Número 000000106 - Série 002", "Emissão 10/03/2026 09:05:07 - Via Estabelecimento",
                    "Protocolo de Autorização: 135260000012345 10/03/2026 09:05:12", "CHAVE DE ACESSO",
                    "AREA DE MENSAGEM DE INTERESSE DO CONTRIBUINTE", "Consulta via leitor de QR Code"},
                   {}},
        CasoRecibo{"cinquenta_itens",
                   {.itens = 50, .situacao = Situacao::Autorizada, .consumidor = true, .numero = 107},
                   false,
                   {"QTD. TOTAL DE ITENS 050", "050 1050 PRODUTO DE TESTE 50", "VALOR TOTAL R$ 1.050,00"},
                   {}},
        CasoRecibo{"emitente_sem_cep",
                   {.itens = 1, .numero = 109, .cepEmitente = QStringLiteral("0")},
                   false,
                   {"RUA DAS FLORES, 100 CENTRO - SAO PAULO - SP Fone:"},
                   {"00000-000"}},
        CasoRecibo{"trezentos_itens",
                   {.itens = 300, .situacao = Situacao::Autorizada, .numero = 108},
                   false,
                   {"QTD. TOTAL DE ITENS 300", "300 1300 PRODUTO DE TESTE 300", "VALOR TOTAL R$ 6.300,00"},
                   {}}),
    [](const auto& info) { return std::string(info.param.nome); });

// Without continuous paper the receipt is laid out on sheets of the roll's width: a long one takes several,
// and nothing of it is lost.
TEST(ReciboNFCeImpressora, CutSheetsTakeALongReceiptPageByPage) {
    auto nfe = MontarNFCe({.itens = 300, .situacao = Situacao::Autorizada, .numero = 110});
    TMcNFeDANFCeFortes impressora;
    impressora.MostraPreview = false;
    // The test rests on this default. Were it to change, the receipt would become one long page,
    // so it is checked before printing.
    ASSERT_FALSE(impressora.FormularioContinuo);
    impressora.SetPathPDF(PastaArtefatos(QStringLiteral("folhas")));
    impressora.ImprimirDANFEPDF(nfe.get());
    const QString pdf = impressora.ArquivoPDF();
    EXPECT_GT(CampoInfo(InfoPdf(pdf), QStringLiteral("Pages")).toInt(), 1);
    EXPECT_NEAR(LarguraPaginaMm(pdf), 80.0, 0.5);
    const QString texto = Normalizar(TextoPdf(pdf));
    // The first item, the last one and the total show that the content runs through to the last
    // sheet. The total is 300 x 21,00.
    for (const char* t :
         {"001 1001 PRODUTO DE TESTE 1", "300 1300 PRODUTO DE TESTE 300", "VALOR TOTAL R$ 6.300,00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t;
}

// Programs that set nothing get these values, so a change to one alters their receipts. The other
// tests lean on some of them too, such as the type and brand in the payment text.
TEST(ReciboNFCeImpressora, DefaultsAndLineModes) {
    TMcNFeDANFCeFortes p;
    EXPECT_EQ(p.LarguraBobina, 302);
    EXPECT_EQ(p.EspacoFinal, 38);
    EXPECT_EQ(p.FonteLinhaItem.family(), QStringLiteral("Lucida Console"));
    EXPECT_EQ(p.FonteLinhaItem.pointSize(), 7);
    EXPECT_EQ(p.TamanhoLogoWidth, 77);
    EXPECT_EQ(p.TamanhoLogoHeight, 50);
    EXPECT_TRUE(p.ImprimeItens);
    EXPECT_TRUE(p.ImprimeDescAcrescItem);
    EXPECT_TRUE(p.FormatarNumeroDocumento);
    EXPECT_EQ(p.DescricaoPagamentos, (QSet{TDescricaoPagamento::icaTipo, TDescricaoPagamento::icaBandeira}));
    EXPECT_EQ(p.LarguraPapelMm(), 80);
    p.SetImprimeEmUmaLinha(true);
    // The two modes exclude each other: switching on two lines switches off the one-line mode set
    // just before.
    p.SetImprimeEmDuasLinhas(true);
    EXPECT_TRUE(p.ImprimeEmDuasLinhas());
    EXPECT_FALSE(p.ImprimeEmUmaLinha());
    // Switching off a mode that is already off must leave the other one alone, rather than toggle
    // it.
    p.SetImprimeEmUmaLinha(false);
    EXPECT_TRUE(p.ImprimeEmDuasLinhas());
}

// The texts are compared exactly, trailing blanks included, since nothing is normalised here. The
// results fit a type and a brand that are each followed by one blank, even when the brand is
// empty.
TEST(ReciboNFCeImpressora, PaymentTexts) {
    TMcNFeDANFCeFortes p;
    TpagCollectionItem outro;
    // For code 99 the note's own description replaces the name from the table. There is no brand,
    // so the text ends in two blanks: one after the type, one after the empty brand.
    outro.tPag = TpcnTPag::tPag99;
    outro.xPag = QStringLiteral("Vale da casa");
    EXPECT_EQ(p.TextoFormaPagamento(outro), QStringLiteral("Vale da casa  "));
    TpagCollectionItem cartao;
    cartao.tPag = TpcnTPag::tPag03;
    cartao.tBand = TpcnTBand::tBand02;
    cartao.cAut = QStringLiteral("AB12");
    // With the authorisation selected as well, its code comes last, after "- Aut: ".
    p.DescricaoPagamentos = {TDescricaoPagamento::icaTipo, TDescricaoPagamento::icaBandeira,
                             TDescricaoPagamento::icaAutorizacao};
    EXPECT_EQ(p.TextoFormaPagamento(cartao), QStringLiteral("Cartão de Crédito MasterCard - Aut: AB12"));
    // An unknown brand prints no name. As it is the only part selected, just its blank remains.
    cartao.tBand = TpcnTBand::tBand99; // not a known brand
    p.DescricaoPagamentos = {TDescricaoPagamento::icaBandeira};
    EXPECT_EQ(p.TextoFormaPagamento(cartao), QStringLiteral(" "));
}

// Called without a note, the printer goes through every note loaded in the component and writes
// one file for each, named by its key.
TEST(ReciboNFCeImpressora, AllLoadedNotesToTheirOwnFiles) {
    TMcNFe nfe;
    ConfigurarComponente(nfe);
    for (int i = 0; i < 3; ++i)
        AdicionarNFCe(nfe, {.itens = 1, .numero = 201 + i});
    TMcNFeDANFCeFortes p;
    p.SetMcNFe(&nfe);
    p.SetPathPDF(PastaArtefatos(QStringLiteral("lote")));
    // Set to something other than zero beforehand, so that the check for 0 at the end proves the
    // printer resets it.
    p.IndiceNotaAtual = 2;
    p.ImprimirDANFEPDF();
    for (int i = 0; i < 3; ++i) {
        TNFe& n = nfe.NotasFiscais().Items(i).NFe();
        SalvarXmlArtefato(n, QStringLiteral("lote"));
        EXPECT_TRUE(
            QFile::exists(QDir(PastaArtefatos(QStringLiteral("lote"))).filePath(Chave(n) + "-nfe.pdf")));
    }
    EXPECT_EQ(p.IndiceNotaAtual, 0);
    // After a batch the printer remembers the last file only, here that of the third note. A
    // caller who wants the others has to build their names from the keys.
    EXPECT_EQ(p.ArquivoPDF(),
              QDir(PastaArtefatos(QStringLiteral("lote")))
                  .filePath(Chave(nfe.NotasFiscais().Items(2).NFe()) + QStringLiteral("-nfe.pdf")));
}

TEST(ReciboNFCeImpressora, NamedDocumentAndStreamAndMissingComponent) {
    testsupport::TempDir tmp;
    auto nota = MontarNFCe({.itens = 2, .numero = 301});
    // Emptied so that the printer has to build the code itself, for which it needs the configured
    // component.
    nota->infNFeSupl.qrCode.clear(); // rebuilt through the component
    TMcNFe nfe;
    ConfigurarComponente(nfe);
    TMcNFeDANFCeFortes p;
    p.SetMcNFe(&nfe);
    p.SetPathPDF(tmp.path());
    // A name set here replaces the key and the "-nfe" ending altogether: the file is plain
    // "cupom.pdf".
    p.SetNomeDocumento(QStringLiteral("cupom"));
    p.ImprimirDANFEPDF(nota.get());
    EXPECT_EQ(p.ArquivoPDF(), QDir(tmp.path()).filePath(QStringLiteral("cupom.pdf")));
    // The expected code is computed from the note again rather than read from its field, which the
    // test has emptied.
    EXPECT_EQ(CodigosNaPagina(p.ArquivoPDF(), 1), QStringList{QRCodeDe(*nota)});

    QBuffer buffer;
    // The summary goes to the stream, not to a file, and leaves out the items and their headings
    // while keeping total and payment.
    p.ImprimirDANFEResumidoPDFStream(&buffer, nota.get());
    EXPECT_TRUE(buffer.data().startsWith("%PDF"));
    // The reading tools take a path, so the bytes from the stream are written to a file first.
    const QString resumo = QDir(tmp.path()).filePath(QStringLiteral("resumo.pdf"));
    QFile f(resumo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(buffer.data());
    // Closing flushes the data; pdftotext runs as another process and could otherwise see an
    // incomplete file.
    f.close();
    const QString texto = Normalizar(TextoPdf(resumo));
    EXPECT_FALSE(texto.contains(QStringLiteral("PRODUTO DE TESTE"))) << "the summary prints no items";
    EXPECT_FALSE(texto.contains(QStringLiteral("Descrição")));
    // Two items of 21,00: the total still counts the items that the summary does not list.
    EXPECT_TRUE(texto.contains(QStringLiteral("VALOR TOTAL R$ 42,00")));
    EXPECT_TRUE(texto.contains(QStringLiteral("FORMA DE PAGAMENTO")));

    // Without a note as argument the notes have to come from the component, so its absence is an
    // error. A call that passes a note needs none, as the tests above show.
    TMcNFeDANFCeFortes semComponente;
    try {
        semComponente.ImprimirDANFEPDF();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Componente McNFe não atribuído"));
    }
}

TEST(ReciboNFCeImpressora, LateralQRCodeAndOneLineItems) {
    testsupport::TempDir tmp;
    auto nota =
        MontarNFCe({.itens = 3, .situacao = Situacao::Homologacao, .consumidor = true, .numero = 401});
    // Index 2 is the third item, printed as 003. Its description is too long for one line, which
    // forces the printer to shorten it.
    nota->Det[2]->Prod.xProd =
        QStringLiteral("PRODUTO COM UMA DESCRICAO MUITO LONGA QUE NAO CABE NA LINHA DO CUPOM");
    TMcNFeDANFCeFortes p;
    p.SetPathPDF(tmp.path());
    // With the QR Code at the side, the consumer and the homologation warning share its strip.
    // Both must still read as whole texts, and the code must still decode.
    p.ImprimeQRCodeLateral = true;
    p.SetImprimeEmUmaLinha(true);
    p.ViaDoConsumidor = true;
    p.ImprimirDANFEPDF(nota.get());
    const QString texto = Normalizar(TextoPdf(p.ArquivoPDF()));
    EXPECT_TRUE(texto.contains(QStringLiteral("CONSUMIDOR CPF: 123.456.789-09"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("SEM VALOR FISCAL")));
    // Only the description gives way: the item number and the code stay whole, and the text stops
    // after "PRODUTO COM U".
    EXPECT_TRUE(texto.contains(QStringLiteral("003 1003 PRODUTO COM U"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("NAO CABE NA LINHA DO CUPOM"))) << "the description is cut";
    EXPECT_EQ(CodigosNaPagina(p.ArquivoPDF(), 1), QStringList{nota->infNFeSupl.qrCode});
}

// The description is cut or padded with blanks to some length n, at least 10. Beyond that minimum,
// n must be the smallest length at which the whole line reaches the width. The test checks this
// from both sides: n reaches it and n - 1 does not.
TEST(ReciboNFCeImpressora, DescriptionFitReachesTheWidthAtTheFirstLengthThatDoes) {
    QFont f(QStringLiteral("Lucida Console"));
    // Lets Qt choose another fixed-width font where Lucida Console is not installed. The test
    // measures with the same font it passes in, so it does not depend on which one that is.
    f.setStyleHint(QFont::Monospace);
    f.setPointSize(7);
    const QString linha = QStringLiteral("001 7891234567895 %DESC% 2 UN X 10,50 21,00");
    // One description shorter than the minimum, one longer than any width needs and one ordinary
    // text with blanks.
    for (const QString& descricao : {QStringLiteral("ARROZ"), QString(200, u'X'),
                                     QStringLiteral("FEIJAO CARIOCA TIPO 1 PACOTE 1KG MARCA BOA")}) {
        for (double largura : {100.0, 220.0, 260.0}) {
            const QString r = TMcNFeDANFCeFortesFr::AjustarDescricao(linha, descricao, f, largura);
            // The marker %DESC% has 6 characters, so the rest of the line is linha.size() - 6.
            // Here that is 43 - 6 = 37, and a result of 47 characters means a description of 10.
            const int n = r.size() - (linha.size() - 6);
            EXPECT_GE(n, 10);
            // At exactly 10 the minimum decides, and the line may already be wider than asked, so
            // neither bound applies.
            if (n > 10) {
                EXPECT_GE(relatorio::MedidorTexto::largura(r, f), largura);
                // Rebuilds the candidate one character shorter, by the same rule. For "ARROZ" and
                // n = 12, left(11) gives its 5 letters and 6 blanks fill it up to 11. The blank
                // count cannot go negative, as left never returns more than n - 1 characters.
                QString anterior = descricao.left(n - 1);
                anterior += QString(n - 1 - anterior.size(), u' ');
                EXPECT_LT(relatorio::MedidorTexto::largura(
                              QString(linha).replace(QStringLiteral("%DESC%"), anterior), f),
                          largura);
            }
        }
    }
}

} // namespace

namespace {

// Images drawn in a PDF, as pdfimages lists them.
int ImagensNoPdf(const QString& arquivo) {
    QProcess p;
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), arquivo});
    p.waitForFinished(60000);
    // Skipping empty parts matters for the count: the output ends in a line break, which would
    // otherwise add a line.
    const QStringList linhas = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // Three lines mean one image. The lower bound keeps an empty output at 0 instead of -2.
    return qMax(0, int(linhas.size()) - 2); // two header lines
}

TEST(ReciboNFCeImpressora, LogoAboveOrBesideTheIssuerAndAnUnreadableOneIsDropped) {
    testsupport::TempDir tmp;
    QImage logo(120, 60, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    const QString arquivo = QDir(tmp.path()).filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(logo.save(arquivo));
    auto nota = MontarNFCe({.itens = 1, .numero = 601});
    // Both rounds write the same file, as note and folder do not change, so each PDF is examined
    // before the next one replaces it.
    for (bool lateral : {false, true}) {
        TMcNFeDANFCeFortes p;
        p.SetPathPDF(tmp.path());
        p.Logo = arquivo;
        p.ImprimeLogoLateral = lateral;
        // Prints the trade name, "LOJA TESTE", which must remain readable with the logo in either
        // place.
        p.ImprimeNomeFantasia = true;
        p.ImprimirDANFEPDF(nota.get());
        EXPECT_EQ(ImagensNoPdf(p.ArquivoPDF()), 1) << lateral;
        EXPECT_TRUE(Normalizar(TextoPdf(p.ArquivoPDF())).contains(QStringLiteral("LOJA TESTE")));
    }
    TMcNFeDANFCeFortes semLogo;
    semLogo.SetPathPDF(tmp.path());
    // A path to no file: the receipt is printed without the picture and raises nothing, whereas
    // the A4 printer ends the job in that case.
    semLogo.Logo = QDir(tmp.path()).filePath(QStringLiteral("nao-existe.png"));
    semLogo.ImprimirDANFEPDF(nota.get());
    EXPECT_EQ(ImagensNoPdf(semLogo.ArquivoPDF()), 0);
    EXPECT_TRUE(Normalizar(TextoPdf(semLogo.ArquivoPDF())).contains(QStringLiteral("EMPRESA TESTE LTDA")));
}

// One clock on a receipt: written at UTC, the note shows the authority's moment (written at -03:00)
// at the emission's offset, the same minute as the emission.
TEST(ReciboNFCeImpressora, TheAuthorisationShowsOnTheEmissionsClock) {
    testsupport::TempDir tmp;
    auto nota = MontarNFCe({.itens = 1, .numero = 602});
    // The emission is 21:55:23 at +00:00. The authority's 18:55:37 at -03:00 is 21:55:37 on that
    // clock, 14 seconds later. Printed as it stands, it would seem to come three hours before the
    // emission.
    nota->Ide.dEmi = QDateTimeToDateTime(QDateTime(QDate(2026, 3, 10), QTime(21, 55, 23)));
    nota->Ide.dEmiOffset = QStringLiteral("+00:00");
    nota->procNFe.dhRecbto = QDateTimeToDateTime(QDateTime(QDate(2026, 3, 10), QTime(18, 55, 37)));
    nota->procNFe.dhRecbtoOffset = QStringLiteral("-03:00");
    TMcNFeDANFCeFortes p;
    p.MostraPreview = false;
    p.SetPathPDF(tmp.path());
    p.ImprimirDANFEPDF(nota.get());
    const QString texto = Normalizar(TextoPdf(p.ArquivoPDF()));
    EXPECT_TRUE(texto.contains(QStringLiteral("Data de Autorização 10/03/2026 21:55:37")))
        << texto.toStdString();
    // The authority's own local time must not show up anywhere else on the receipt either.
    EXPECT_FALSE(texto.contains(QStringLiteral("18:55:37"))) << texto.toStdString();
}

} // namespace
