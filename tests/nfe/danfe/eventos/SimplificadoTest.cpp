// The simplified DANFE (90 mm strip) and the label DANFE (110 mm) of NF-e notes: PDFs under
// test-artifacts/danfe beside their XML, page widths by pdfinfo, texts by pdftotext, the key's barcode
// by zbarimg; the status messages, tax situation, duplicatas and invoice rules read from the texts.
#include "dfe/util/DFeUtil.h"
#include "nfe/danfe/McNFeDANFeEventoRLRetrato.h"
#include "nfe/danfe/McNFeDANFeRL.h"
#include "nfe/danfe/McNFeDANFeRLClass.h"
#include "nfe/danfe/McNFeDANFeRLEtiqueta.h"
#include "nfe/danfe/McNFeDANFeRLPaisagem.h"
#include "nfe/danfe/McNFeDANFeRLSimplificado.h"
#include "platform/dfeutil/McStrUtil.h"
#include "tests/nfe/danfe/DANFeFixtures.h"
#include "tests/nfe/danfe/eventos/NotasEventos.h"
#include "tests/nfe/model/AmostrasNFe.h"
#include "tests/platform/report/FerramentasPdf.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nfe;
using namespace testedanfe;
using namespace testeeventos;
using namespace testerelatorio;

namespace {

// Each kind is a pair of printer settings that Pdf applies: Simplificado is tiSimplificado with
// Etiqueta off, SimplificadoEtiqueta is tiSimplificado with it on, and Etiqueta is tiRetrato with
// it on. A new kind needs its own pair, a folder in Pdf and an expected width in DANFeEstreito.
enum class Tipo { Simplificado, SimplificadoEtiqueta, Etiqueta };

// The note's DANFE of that kind as <key>-nfe.pdf beside <key>-nfe.xml under danfe/<pasta>.
QString Pdf(TMcNFe& componente, TMcNFeDANFeRL& impressora, TNFe& nota, Tipo tipo) {
    // No preview may open, because the tests run unattended and go straight on to read the file.
    impressora.MostraPreview = false;
    impressora.SetTipoDANFE(tipo == Tipo::Etiqueta ? TMcTipoImpressao::tiRetrato
                                                   : TMcTipoImpressao::tiSimplificado);
    impressora.Etiqueta = tipo != Tipo::Simplificado;
    impressora.SetMcNFe(&componente);
    const QString pasta = tipo == Tipo::Simplificado           ? QStringLiteral("simplificado")
                          : tipo == Tipo::SimplificadoEtiqueta ? QStringLiteral("simplificado-etiqueta")
                                                               : QStringLiteral("etiqueta");
    // The folder is set before printing, and ArquivoPDF is asked only after it, when the print has
    // settled which file it wrote. The XML goes to the same folder name so that the pair stays
    // together.
    impressora.SetPathPDF(PastaArtefatos(pasta));
    impressora.ImprimirDANFEPDF(&nota);
    SalvarXmlArtefato(nota, pasta);
    return impressora.ArquivoPDF();
}

// Turns the first number of pdfinfo's page size from points (72 to the inch) into millimetres:
// 255.118 * 25.4 / 72 is 90.0. A size that can't be read converts to 0, which fails the width
// check instead of slipping through.
double LarguraMm(const QString& pdf) {
    // "255.118 x 1417.32 pts"
    const QString tamanho = CampoInfo(InfoPdf(pdf), QStringLiteral("Page size"));
    return tamanho.section(u' ', 0, 0).toDouble() * 25.4 / 72.0;
}

// One row of the table below. The name becomes the suffix of the test's name, so it must be unique
// and hold only letters, digits and underscores. The two lists carry what sets the layouts apart;
// texts common to all three kinds stand in the test body.
struct CasoNota {
    const char* nome;
    Tipo tipo;
    int numero;
    std::vector<const char*> presentes;
    std::vector<const char*> ausentes;
};

class DANFeEstreito : public testing::TestWithParam<CasoNota> {};

// Prints one note in the kind of the case and checks the finished PDF from outside: its page size,
// its text and its barcode.
TEST_P(DANFeEstreito, PageWidthKeyAndBlocks) {
    const CasoNota& caso = GetParam();
    TMcNFe componente;
    ConfigurarComponente(componente);
    TNFe& nota = NovaNFe(componente, 3, caso.numero);
    TMcNFeDANFeRL impressora;
    const QString pdf = Pdf(componente, impressora, nota, caso.tipo);
    // Everything after this reads the file with external tools, so a missing PDF ends the test
    // here rather than in a row of misleading failures.
    ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
    // The 0.2 mm of tolerance, a little over half a point, absorbs the rounding between
    // millimetres and the points pdfinfo reports.
    EXPECT_NEAR(LarguraMm(pdf), caso.tipo == Tipo::Etiqueta ? 110.0 : 90.0, 0.2);
    EXPECT_EQ(CampoInfo(InfoPdf(pdf), QStringLiteral("Pages")), QStringLiteral("1"));
    const QString texto = Texto(pdf);
    // The number is formatted by the layouts' own base class, so this expectation follows its
    // format; the series and the other texts are spelled out.
    const QString numero = TfrlDANFeRL::NumeroDocumento(caso.numero, true);
    for (const QString& t :
         {QStringLiteral("Número: ") + numero + QStringLiteral(" - Série: 001"),
          QStringLiteral("Emissão: 10/03/2026 14:30:00"), QStringLiteral("EMPRESA TESTE LTDA"),
          QStringLiteral("CNPJ: 11.222.333/0001-81"), QStringLiteral("CLIENTE TESTE LTDA"),
          QStringLiteral("CPF/CNPJ: 11.444.777/0001-61"), QStringLiteral("EMISSÃO NORMAL"),
          QStringLiteral("0 - ENTRADA / 1 - SAÍDA"), QStringLiteral("Protocolo de Autorização"),
          QStringLiteral("135260000054321 10/03/2026 14:31:02"), FormatarChaveAcesso(Chave(nota)),
          QStringLiteral("Informações Adicionais:")})
        EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
    // The case texts are plain char literals with accents, so they must be decoded as UTF-8 before
    // they are compared.
    for (const char* t : caso.presentes)
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
    for (const char* t : caso.ausentes)
        EXPECT_FALSE(texto.contains(QString::fromUtf8(t))) << t;
    // The printed text is checked for the formatted key, but the barcode has to decode to the key
    // as it is, without the formatting.
    EXPECT_TRUE(CodigosNaPagina(pdf, 1).contains(Chave(nota)));
}

// The search is by substring and "Cst" also occurs inside "Csosn/Cst". The first case therefore
// asks for "Cst" and forbids "Csosn/Cst"; only both together show that the heading is the plain
// one.
INSTANTIATE_TEST_SUITE_P(
    Tipos, DANFeEstreito,
    testing::Values(
        CasoNota{"Simplificado",
                 Tipo::Simplificado,
                 3101,
                 {"DANFE Simplificado da NF-e", "Item", "Descrição do Produto", "PRODUTO DE TESTE 1",
                  "PRODUTO DE TESTE 3", "001", "003", "5102", "Qtde Total de Itens", "Valor Total",
                  "Valor aprox. dos tributos:", "(Fonte: IBPT)", "DUPLICATAS", "FATURA", "FAT-123", "Cst"},
                 {"VALOR TOTAL DA NOTA FISCAL:", "Csosn/Cst"}},
        CasoNota{"SimplificadoEtiqueta",
                 Tipo::SimplificadoEtiqueta,
                 3102,
                 {"DANFE Simplificado - Etiqueta", "VALOR TOTAL DA NOTA FISCAL:"},
                 {"PRODUTO DE TESTE", "Descrição do Produto", "Valor aprox. dos tributos", "DUPLICATAS",
                  "FATURA", "Qtde Total de Itens"}},
        CasoNota{
            "Etiqueta",
            Tipo::Etiqueta,
            3103,
            {"DANFE Etiqueta", "Chave de Acesso para Consulta", "Destinatário", "Dados Adicionais"},
            {"PRODUTO DE TESTE", "Valor aprox. dos tributos", "DUPLICATAS", "VALOR TOTAL DA NOTA FISCAL:"}}),
    [](const testing::TestParamInfo<CasoNota>& info) { return std::string(info.param.nome); });

// The status message under the recipient: the last rule that applies wins.
TEST(DANFeSimplificadoTextos, StatusMessage) {
    // The rows that combine conditions pin the precedence: in homologation with cStat 101 the
    // cancellation replaces the homologation notice. Cancellation comes from either source, the
    // cStat (101, 155) or the printer's Cancelada flag with cStat 100. An authorised note in
    // production gives an empty text.
    const struct {
        TMcTipoAmbiente ambiente;
        int cStat;
        bool cancelada;
        TMcTipoEmissao emissao;
        QString esperado;
    } casos[] = {
        {TMcTipoAmbiente::taProducao, 100, false, TMcTipoEmissao::teNormal, {}},
        {TMcTipoAmbiente::taHomologacao, 100, false, TMcTipoEmissao::teNormal,
         QStringLiteral("HOMOLOGAÇÂO - SEM VALOR FISCAL")},
        {TMcTipoAmbiente::taHomologacao, 101, false, TMcTipoEmissao::teNormal,
         QStringLiteral("NF-e CANCELADA")},
        {TMcTipoAmbiente::taProducao, 100, true, TMcTipoEmissao::teNormal, QStringLiteral("NF-e CANCELADA")},
        {TMcTipoAmbiente::taProducao, 110, false, TMcTipoEmissao::teNormal, QStringLiteral("NF-e DENEGADA")},
        {TMcTipoAmbiente::taProducao, 539, false, TMcTipoEmissao::teNormal,
         QStringLiteral("Rejeicao: Duplicidade")},
        {TMcTipoAmbiente::taProducao, 0, false, TMcTipoEmissao::teFSDA,
         QStringLiteral("DANFE em Contingencia - impresso em decorrencia de problemas tecnicos")},
        {TMcTipoAmbiente::taProducao, 155, false, TMcTipoEmissao::teNormal, QStringLiteral("NF-e CANCELADA")},
    };
    for (const auto& c : casos) {
        TNFe n;
        amostras::NFeCompleta(n, 1);
        n.Ide.tpAmb = c.ambiente;
        n.Ide.tpEmis = c.emissao;
        n.procNFe.cStat = c.cStat;
        // The reason is set in every row, not just in the one for 539, so the other rows also
        // prove that it stays out of the message when another rule, or none, applies.
        n.procNFe.xMotivo = QStringLiteral("Rejeicao: Duplicidade");
        TMcNFeDANFeRL k;
        k.Cancelada = c.cancelada;
        EXPECT_EQ(TfrlDANFeRLSimplificado::MensagemTipoEmissao(k, n), c.esperado) << c.cStat;
    }
}

// Calls the layout's static text functions directly, with no report prepared. The note and the
// printer are changed step by step and never reset, so later expectations depend on values set
// earlier; keep the order when adding a case.
TEST(DANFeSimplificadoTextos, AddressTaxSituationTaxesAndProtocol) {
    TNFe n;
    amostras::NFeCompleta(n, 1);
    TEndereco e;
    e.xLgr = QStringLiteral("RUA A");
    // A number of "0" counts as no number and is left out, as are the empty complement and
    // district, without leaving stray commas. The second address fills all three and shows their
    // order.
    e.nro = QStringLiteral("0");
    e.xMun = QStringLiteral("CAMPINAS");
    e.UF = QStringLiteral("SP");
    EXPECT_EQ(TfrlDANFeRLSimplificado::TextoEndereco(e), QStringLiteral("RUA A, CAMPINAS/ SP"));
    e.nro = QStringLiteral("12");
    e.xCpl = QStringLiteral("SALA 2");
    e.xBairro = QStringLiteral("CENTRO");
    EXPECT_EQ(TfrlDANFeRLSimplificado::TextoEndereco(e),
              QStringLiteral("RUA A, 12, SALA 2, CENTRO, CAMPINAS/ SP"));

    // Both CST and CSOSN are filled, so the issuer's CRT alone decides which one prints. The
    // origin digit comes first: 0 and 00 give "000" under crt3, 0 and 102 give "0102" under crt1.
    TICMS& icms = n.Det[0]->Imposto.ICMS;
    icms.orig = TOrigemMercadoria::oeNacional;
    icms.CST = TCSTIcms::cst00;
    icms.CSOSN = TCSOSNIcms::csosn102;
    n.Emit.CRT = TpcnCRT::crt3;
    EXPECT_EQ(TfrlDANFeRLSimplificado::TextoSituacaoItem(n, 0), QStringLiteral("000"));
    n.Emit.CRT = TpcnCRT::crt1;
    EXPECT_EQ(TfrlDANFeRLSimplificado::TextoSituacaoItem(n, 0), QStringLiteral("0102"));

    // The percentage is the taxes' share of the note's total, so a total of zero must yield 0,00%
    // and not a division by zero. With 31.50 of 200.00 the share is 15.75%.
    n.Total.ICMSTot.vNF = amostras::c(0);
    n.Total.ICMSTot.vTotTrib = amostras::c(0);
    EXPECT_EQ(TfrlDANFeRLSimplificado::TextoTributos(n),
              QStringLiteral("Valor aprox. dos tributos: 0,00(0,00%)(Fonte: IBPT)"));
    n.Total.ICMSTot.vNF = amostras::c(200);
    n.Total.ICMSTot.vTotTrib = amostras::c(31.5);
    EXPECT_EQ(TfrlDANFeRLSimplificado::TextoTributos(n),
              QStringLiteral("Valor aprox. dos tributos: 31,50(15,75%)(Fonte: IBPT)"));

    TMcNFeDANFeRL k;
    n.procNFe.nProt = QStringLiteral("135260000054321");
    // A zero date prints nothing, but the blank that separates it from the protocol number stays,
    // hence the trailing space expected below.
    n.procNFe.dhRecbto = 0;
    EXPECT_EQ(TfrlDANFeRLSimplificado::TextoProtocolo(k, n), QStringLiteral("135260000054321 "));
    // A protocol given to the printer replaces the whole text, number and date, and so leaves no
    // trailing blank.
    k.Protocolo = QStringLiteral("EPEC 135260000011111");
    EXPECT_EQ(TfrlDANFeRLSimplificado::TextoProtocolo(k, n), QStringLiteral("EPEC 135260000011111"));
    n.procNFe.cStat = 110;
    EXPECT_EQ(TfrlDANFeRLSimplificado::TituloProtocolo(n, QStringLiteral("x")),
              QStringLiteral("Protocolo de Denegação de Uso"));
    // cStat is still 110 here: FS-DA contingency takes precedence over the denial and returns the
    // caller's title unchanged.
    n.Ide.tpEmis = TMcTipoEmissao::teFSDA;
    EXPECT_EQ(TfrlDANFeRLSimplificado::TituloProtocolo(n, QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(TfrlDANFeRLSimplificado::AlturaDuplicatas(3), 66);
    // One duplicata still has room for its heading, captions and row.
    EXPECT_GE(TfrlDANFeRLSimplificado::AlturaDuplicatas(1), 36);
}

// Twenty duplicatas print the first fifteen; a Simples Nacional issuer prints CSOSN under "Csosn/Cst".
TEST(DANFeSimplificado, FifteenDuplicatasAndSimplesNacional) {
    TMcNFe componente;
    ConfigurarComponente(componente);
    TNFe& nota = NovaNFe(componente, 2, 3201);
    nota.Emit.CRT = TpcnCRT::crt1;
    // With crt1 the items print their CSOSN, so each gets one, with national origin; this produces
    // the "0102" looked for at the end.
    for (int i = 0; i < nota.Det.Count(); ++i) {
        nota.Det[i]->Imposto.ICMS.CSOSN = TCSOSNIcms::csosn102;
        nota.Det[i]->Imposto.ICMS.orig = TOrigemMercadoria::oeNacional;
    }
    // The sample note's own duplicatas are removed first; otherwise they would take some of the
    // fifteen places and D015 would not be the last one printed.
    nota.Cobr.Dup.Clear();
    for (int i = 1; i <= 20; ++i) {
        TDupCollectionItem& d = *nota.Cobr.Dup.New();
        // Padding to three digits (7 gives "D007") keeps one number from being found inside
        // another, as "D1" would be inside "D15".
        d.nDup = QStringLiteral("D%1").arg(i, 3, 10, QChar(u'0'));
        d.dVenc = amostras::dh(2026, 4, 1) + i;
        d.vDup = amostras::c(1);
    }
    TMcNFeDANFeRL impressora;
    const QString texto = Texto(Pdf(componente, impressora, nota, Tipo::Simplificado));
    EXPECT_TRUE(texto.contains(QStringLiteral("D001")));
    EXPECT_TRUE(texto.contains(QStringLiteral("D015")));
    EXPECT_FALSE(texto.contains(QStringLiteral("D016")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Csosn/Cst")));
    EXPECT_TRUE(texto.contains(QStringLiteral("0102")));
}

// A note in contingency FS-DA on the label, without a logo.
TEST(DANFeEtiqueta, ContingencyFSDA) {
    TMcNFe componente;
    ConfigurarComponente(componente);
    TNFe& nota = NovaNFe(componente, 1, 3301);
    // The access key includes the emission type, so the key made by NovaNFe no longer fits.
    // XmlDaNota is called for its effect on the note, its result being dropped, and only then is
    // Chave read into the protocol, so that both hold the same key.
    nota.Ide.tpEmis = TMcTipoEmissao::teFSDA;
    XmlDaNota(nota);
    nota.procNFe.chNFe = Chave(nota);
    TMcNFeDANFeRL impressora;
    const QString pdf = Pdf(componente, impressora, nota, Tipo::Etiqueta);
    const QString texto = Texto(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("CONTINGENCIA FS-DA"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(
        QStringLiteral("DANFE em Contingencia - impresso em decorrencia de problemas tecnicos")));
    EXPECT_TRUE(CodigosNaPagina(pdf, 1).contains(Chave(nota)));
}

} // namespace

namespace {

// With no logo sizes a loaded logo sits in a box of size zero and the band keeps its height; without
// a logo the issuer band is 80 high. The simplified DANFE shrinks its band the same way; the event
// report's header lines start beside a logo, else at the left.
double AlturaPt(const QString& pdf) {
    // In "255.118 x 1417.32 pts" the blank-separated fields are the width, the "x" and the height,
    // so index 2 is the height. It stays in points because heights are only compared with each
    // other.
    return CampoInfo(InfoPdf(pdf), QStringLiteral("Page size")).section(u' ', 2, 2).toDouble();
}

// On the label the additional data keeps its designed box however long it is; on the strip the page grows.
TEST(DANFeEtiqueta, AdditionalDataKeepsItsBoxOnTheLabel) {
    TMcNFe componente;
    ConfigurarComponente(componente);
    TNFe& nota = NovaNFe(componente, 1, 3402);
    // Indexed as [etiqueta][longo]: the first index tells strip from label, the second short text
    // from long.
    double alturas[2][2] = {};
    for (int longo = 0; longo < 2; ++longo) {
        // The long text is 33 characters repeated 80 times, 2640 in all, enough to need many lines
        // on so narrow a page.
        nota.InfAdic.infCpl = longo ? QStringLiteral("LINHA DE INFORMACAO COMPLEMENTAR ").repeated(80)
                                    : QStringLiteral("CURTA");
        for (int etiqueta = 0; etiqueta < 2; ++etiqueta) {
            TMcNFeDANFeRL impressora;
            // The height is taken at once, because the long print of the same note goes to the
            // same folder as the short one.
            alturas[etiqueta][longo] = AlturaPt(Pdf(
                componente, impressora, nota, etiqueta ? Tipo::SimplificadoEtiqueta : Tipo::Simplificado));
        }
    }
    // Guards the comparisons against an unread page size, which would convert to 0.
    EXPECT_GT(alturas[0][0], 0);
    // 100 points are about 35 mm, far more than rounding could account for.
    EXPECT_GT(alturas[0][1], alturas[0][0] + 100);
    EXPECT_DOUBLE_EQ(alturas[1][1], alturas[1][0]);
}

TEST(DANFeEtiqueta, IssuerBandByLogo) {
    // The folder is deleted with this object, so it has to outlive every layout that loads the
    // logo from it.
    QTemporaryDir tmp;
    QImage imagem(120, 60, QImage::Format_RGB32);
    imagem.fill(Qt::darkBlue);
    const QString logo = QDir(tmp.path()).filePath(QStringLiteral("logo.png"));
    // Without the saved file the first row would behave like the second, so a failed save stops
    // the test.
    ASSERT_TRUE(imagem.save(logo));
    TMcNFe componente;
    ConfigurarComponente(componente);
    TNFe& nota = NovaNFe(componente, 1, 3401);
    // The columns are the issuer band's height on the label and on the simplified layout, then the
    // left edge of the event report's title. The second row names a file that does not exist,
    // which must be treated like having no logo: both bands drop from 110 to 80 and the title
    // moves from 88 to 8.
    const struct {
        QString logo;
        double etiqueta, simplificado, titulo;
    } casos[] = {{logo, 110, 110, 88}, {QStringLiteral("/nao/existe.png"), 80, 80, 8}};
    for (const auto& caso : casos) {
        TMcNFeDANFeRL impressora;
        impressora.Logo = caso.logo;
        TfrlDANFeRLEtiqueta etiqueta(impressora, nota);
        // The measurements below are read from the prepared report, so a failed preparation ends
        // the test.
        ASSERT_TRUE(etiqueta.RLNFe().preparar());
        EXPECT_EQ(etiqueta.RLNFe().banda(QStringLiteral("rlb02_Emitente"))->altura(), caso.etiqueta);
        const auto* img = etiqueta.RLNFe().controle<relatorio::Imagem>(QStringLiteral("rliLogo"));
        EXPECT_EQ(img->largura(), 0);
        EXPECT_EQ(img->altura(), 0);
        TfrlDANFeRLSimplificado simplificado(impressora, nota);
        ASSERT_TRUE(simplificado.RLNFe().preparar());
        EXPECT_EQ(simplificado.RLNFe().banda(QStringLiteral("rlb02_Emitente"))->altura(), caso.simplificado);

        nfe::TInfEventoCollectionItem ev;
        PreencherEvento(ev.infEvento, TMcTipoEvento::teCancelamento, Chave(nota));
        TfrlDANFeEventoRLRetrato evento(impressora, ev);
        // The event report is not prepared here; its before-print handler is run by hand, and that
        // is enough to place the title.
        evento.RLEventoBeforePrint();
        EXPECT_EQ(evento.RLEvento().controle(QStringLiteral("rllTitulo"))->esquerda(), caso.titulo);
    }
}

// Every DANFE layout and the event report open their preview with the caption "DANFe", whatever title
// names the job.
TEST(DANFeVisualizacao, LegendaDANFe) {
    TMcNFe componente;
    ConfigurarComponente(componente);
    TNFe& nota = NovaNFe(componente, 1, 3402);
    TMcNFeDANFeRL impressora;
    TfrlDANFeRLSimplificado simplificado(impressora, nota);
    TfrlDANFeRLPaisagem paisagem(impressora, nota);
    nfe::TInfEventoCollectionItem ev;
    PreencherEvento(ev.infEvento, TMcTipoEvento::teCancelamento, Chave(nota));
    TfrlDANFeEventoRLRetrato evento(impressora, ev);
    QPrinter tela;
    // The layouts share no form type that is needed here, only the report, so the loop runs over
    // report pointers. Streaming the job title into the failure message tells which one had the
    // wrong caption.
    for (relatorio::Relatorio* r : {&simplificado.RLNFe(), &paisagem.RLNFe(), &evento.RLEvento()})
        EXPECT_EQ(r->criarVisualizador(tela)->windowTitle(), QStringLiteral("DANFe"))
            << r->titulo().toStdString();
}

} // namespace

namespace {

// The layout by TipoDANFE and Etiqueta: the landscape ignores Etiqueta, the portrait gives way to the
// label.
TEST(DANFeLayout, ChoiceByKindAndLabel) {
    // Local names for the four possible results, so that the type found by casting can be compared
    // with the table. Both tiSimplificado rows expect the same class: there Etiqueta changes what
    // the layout prints, as the first suite shows, not which layout is chosen.
    enum class L { Retrato, Paisagem, Simplificado, Etiqueta };
    const struct {
        TMcTipoImpressao tipo;
        bool etiqueta;
        L esperado;
    } casos[] = {
        {TMcTipoImpressao::tiRetrato, false, L::Retrato},
        {TMcTipoImpressao::tiRetrato, true, L::Etiqueta},
        {TMcTipoImpressao::tiPaisagem, true, L::Paisagem},
        {TMcTipoImpressao::tiSimplificado, false, L::Simplificado},
        {TMcTipoImpressao::tiSimplificado, true, L::Simplificado},
    };
    TMcNFe componente;
    ConfigurarComponente(componente);
    TNFe& nota = NovaNFe(componente, 1, 3501);
    for (const auto& caso : casos) {
        TMcNFeDANFeRL impressora;
        impressora.SetTipoDANFE(caso.tipo);
        impressora.Etiqueta = caso.etiqueta;
        const std::unique_ptr<TfrlDANFeRL> form = impressora.CriarLayout(nota);
        // The class is found by trying each cast in turn. Retrato is whatever matches none of
        // them, so a new layout class needs its own branch here or it will be counted as portrait.
        const L obtido = dynamic_cast<TfrlDANFeRLPaisagem*>(form.get())       ? L::Paisagem
                         : dynamic_cast<TfrlDANFeRLSimplificado*>(form.get()) ? L::Simplificado
                         : dynamic_cast<TfrlDANFeRLEtiqueta*>(form.get())     ? L::Etiqueta
                                                                              : L::Retrato;
        EXPECT_EQ(obtido, caso.esperado) << static_cast<int>(caso.tipo) << caso.etiqueta;
    }
}

} // namespace
