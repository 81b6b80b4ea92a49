// The A5 DACTE through the DACTE printer with the A5 paper, as PDF under test-artifacts/dacte beside the
// CT-e it printed: the A5 sheet, the document rows four a page, the status texts, weights in tonnes, the
// twelve-component maximum, the ICMS columns by layout, a complement and a contingency CT-e, read back
// with pdfinfo, pdftotext and zbarimg.
#include "dfe/conversao/mcnConversao.h"
#include "dfe/impressao/DFeReportFortes.h"
#include "dfe/util/DFeUtil.h"
#include "dfe_reports/cte/McCTeDACTeRLClass.h"
#include "dfe_reports/cte/McCTeDACTeRLRetratoA5.h"
#include "fiscal/transport/MontagemCTe.h"
#include "platform/core/Excecao.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/ChaveAcesso.h"
#include "tests/cte/conteudo/DocumentosConteudo.h"
#include "tests/dfe_reports/cte_eventos/RelatoriosCTe.h"
#include "tests/platform/report/FerramentasPdf.h"
#include "tests/support/RelatorioSobreposicao.h"
#include "tests/support/TextosMaisLongos.h"
#include "tests/support/fiscal/EmissorMaisLongo.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

using namespace cte;
using namespace testerelatorio;
using namespace testerelatoriocte;

namespace {

// A road CT-e authorised in production, with its documents replaced by `nfes` NF-e keys and one
// paper note.
void PreencherA5(TCTe& cte, int numero, int nfes) {
    PreencherCTeRodoviario(cte, numero);
    cte.infCTeNorm.infDoc.infNFe.Clear();
    TInfNFCollectionItem* nf = cte.infCTeNorm.infDoc.infNF.New();
    nf->serie = QStringLiteral("1");
    nf->nDoc = QStringLiteral("4321");
    for (int i = 0; i < nfes; ++i)
        cte.infCTeNorm.infDoc.infNFe.New()->chave = conteudo::ChaveNFeTeste(8000 + i);
    cte.procCTe.cStat = 100;
    cte.procCTe.xMotivo = QStringLiteral("Autorizado o uso do CT-e");
    cte.procCTe.nProt = QStringLiteral("135260000077777");
    cte.procCTe.dhRecbto = QDateTimeToDateTime(QDateTime(QDate(2026, 12, 10), QTime(10, 31, 5)));
}

// The CT-e's A5 DACTE as <key>-cte.pdf beside the XML it printed (written first: it gives the key).
QString SalvarA5(TCTe& cte, TPosRecibo canhoto = TPosRecibo::prCabecalho) {
    const QString xml = XmlDoCTe(cte);
    TMcCTeDACTeRL impressora;
    ConfigurarImpressora(impressora);
    impressora.TamanhoPapel = TpcnTamanhoPapel::tpA5;
    impressora.PosCanhoto = canhoto;
    impressora.SetPathPDF(PastaDACTe() + QStringLiteral("/a5/"));
    impressora.ImprimirDACTEPDF(&cte);
    const QString pdf = impressora.ArquivoPDF();
    // The key as the Id holds it: an issuer's lettered CNPJ keeps its letters.
    const QString chave = util::TextoId(cte.infCTe.Id);
    SalvarAoLado(pdf, chave + QStringLiteral("-cte.xml"), xml);
    EXPECT_TRUE(xml.contains(QStringLiteral("Id=\"") + cte.infCTe.Id + u'"'));
    EXPECT_TRUE(CodigosNaPagina(pdf, 1).contains(chave)) << pdf.toStdString();
    return pdf;
}

TEST(DACTeA5, PrintsOnALandscapeA5SheetWithTheKeyAndTheDocumentRows) {
    TCTe cte;
    PreencherA5(cte, 501, 5);
    const QString pdf = SalvarA5(cte);
    ASSERT_TRUE(pdf.endsWith(OnlyNumber(cte.infCTe.Id) + QStringLiteral("-cte.pdf")));
    const QString info = InfoPdf(pdf);
    EXPECT_EQ(CampoInfo(info, QStringLiteral("Pages")), QStringLiteral("1"));
    // A5 lying down: 210 by 148 mm.
    EXPECT_TRUE(CampoInfo(info, QStringLiteral("Page size")).startsWith(QStringLiteral("595 x 420")))
        << CampoInfo(info, QStringLiteral("Page size")).toStdString();
    EXPECT_EQ(CampoInfo(info, QStringLiteral("Title")),
              QStringLiteral("DACTE - Conhecimento nº 000.000.501"));

    const QString texto = TextoCompacto(pdf);
    for (const char* esperado :
         {"DACTE", "RODOVIÁRIO", "000.000.501", "01/00", "PROTOCOLO DE AUTORIZAÇÃO DE USO",
          "135260000077777 10/12/2026 10:31:05", "DECLARO QUE RECEBI OS VOLUMES", "No ", "SÉRIE:", "001",
          "INDUSTRIA REMETENTE SA", "JOSE DESTINATARIO", "PECAS AUTOMOTIVAS", "TP DOC.",
          "SÉRIE/NRO. DOCUMENTO", "DATA E HORA DA IMPRESSÃO:", "Mercanta - GERENTE",
          "5353 - PRESTACAO DE SERVICO DE TRANSPORTE"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    // Authorised in production: no status message.
    EXPECT_FALSE(texto.contains(QStringLiteral("SEM VALOR FISCAL")));
    // The paper note first, with the sender's CNPJ and series-number; the NF-e by their nine-digit number.
    EXPECT_TRUE(texto.contains(QStringLiteral("NF 11.444.777/0001-61 1-4321")));
    EXPECT_EQ(texto.count(QStringLiteral("NF-E 00000")), 5);
    EXPECT_TRUE(texto.contains(QStringLiteral("NF-E 000008000")));
    EXPECT_TRUE(texto.contains(FormatarChaveAcesso(conteudo::ChaveNFeTeste(8004))));
}

TEST(DACTeA5, FourRowsAPageAndTheFirstPageBandsOnlyOnPageOne) {
    TCTe cte;
    PreencherA5(cte, 502, 19); // 20 documents: ten rows
    const QString pdf = SalvarA5(cte, TPosRecibo::prRodape);
    const int paginas = CampoInfo(InfoPdf(pdf), QStringLiteral("Pages")).toInt();
    ASSERT_GE(paginas, 3);
    int linhas = 0;
    for (int p = 1; p <= paginas; ++p) {
        const QString texto = TextoPdf(pdf, p, p);
        // The header on every page, the page number in its cell.
        EXPECT_TRUE(texto.contains(QStringLiteral("%1/00").arg(p, 2, 10, QChar(u'0')))) << p;
        EXPECT_TRUE(texto.contains(QStringLiteral("000.000.502")));
        const int nesta = texto.count(QStringLiteral("NF-E ")) +
                          texto.count(QRegularExpression(QStringLiteral("\\bNF\\s+\\d")));
        EXPECT_LE(nesta, 8) << "page " << p;
        linhas += nesta;
        EXPECT_EQ(texto.contains(QStringLiteral("ORIGEM DA PRESTAÇÃO")), p == 1) << p;
        EXPECT_EQ(texto.contains(QStringLiteral("Observações")), p == 1) << p;
    }
    EXPECT_EQ(linhas, 20);
    // More than one page: neither the bottom receipt nor the system line.
    const QString tudo = TextoPdf(pdf);
    EXPECT_FALSE(tudo.contains(QStringLiteral("N° ")));
    EXPECT_FALSE(tudo.contains(QStringLiteral("DATA E HORA DA IMPRESSÃO")));
}

TEST(DACTeA5, StatusMessages) {
    struct Caso {
        TMcTipoAmbiente ambiente;
        int cStat;
        const char* mensagem;
        bool cancelada = false;
    };
    const Caso casos[] = {
        {TMcTipoAmbiente::taHomologacao, 204, "AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"},
        {TMcTipoAmbiente::taProducao, 0, "CT-E NÃO ENVIADO PARA SEFAZ"},
        {TMcTipoAmbiente::taProducao, 101, "CT-e CANCELADO"},
        {TMcTipoAmbiente::taProducao, 110, "CT-e DENEGADO"},
        {TMcTipoAmbiente::taProducao, 204, "Rejeicao: Duplicidade de CT-e"},
        {TMcTipoAmbiente::taProducao, 100, ""},
        // The stored authorisation of a row cancelled by its registered event.
        {TMcTipoAmbiente::taProducao, 100, "CT-e CANCELADO", true},
        // In homologation the environment's text wins over a cancellation as over any other status.
        {TMcTipoAmbiente::taHomologacao, 101, "AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"},
        {TMcTipoAmbiente::taHomologacao, 100, "AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL", true},
    };
    for (const Caso& caso : casos) {
        TCTe cte;
        PreencherA5(cte, 1, 0);
        cte.ide.tpAmb = caso.ambiente;
        cte.procCTe.cStat = caso.cStat;
        cte.procCTe.xMotivo = QStringLiteral("Rejeicao: Duplicidade de CT-e");
        EXPECT_EQ(TfrmDACTeRLRetratoA5::MensagemStatus(cte, caso.cancelada), QString::fromUtf8(caso.mensagem))
            << caso.cStat;
    }
    // The page: a cancelled CT-e reads so in production; in homologation it reads the environment.
    int numero = 503;
    for (const TMcTipoAmbiente ambiente : {TMcTipoAmbiente::taProducao, TMcTipoAmbiente::taHomologacao}) {
        TCTe cancelado;
        PreencherA5(cancelado, numero++, 1);
        cancelado.ide.tpAmb = ambiente;
        cancelado.procCTe.cStat = 101;
        const QString texto = TextoCompacto(SalvarA5(cancelado));
        const bool producao = ambiente == TMcTipoAmbiente::taProducao;
        EXPECT_EQ(texto.contains(QStringLiteral("CT-e CANCELADO")), producao) << texto.toStdString();
        EXPECT_EQ(texto.contains(QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL")), !producao)
            << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("PROTOCOLO DE HOMOLOGAÇÃO DE CANCELAMENTO")));
    }
}

// Whatever the status message, the observations at their longest read back whole and nothing prints over
// them: the message keeps the foot of the box and the lines it leaves no room for continue after the
// documents.
TEST(DACTeA5, TheStatusMessageLeavesTheObservationsClear) {
    struct Caso {
        TMcTipoAmbiente ambiente;
        int cStat;
        const char* mensagem;
    };
    const Caso casos[] = {
        {TMcTipoAmbiente::taHomologacao, 100, "AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"},
        {TMcTipoAmbiente::taProducao, 0, "CT-E NÃO ENVIADO PARA SEFAZ"},
        {TMcTipoAmbiente::taProducao, 101, "CT-e CANCELADO"},
    };
    int numero = 520;
    for (const Caso& caso : casos) {
        TCTe cte;
        PreencherA5(cte, ++numero, 1);
        cte.ide.tpAmb = caso.ambiente;
        cte.procCTe.cStat = caso.cStat;
        cte.Compl.xObs = testsupport::TextoNumerado(QStringLiteral("OBS"), 2000, 1);
        const QString pdf = SalvarA5(cte);
        const QString corrido = TextoCorridoPdf(pdf);
        EXPECT_TRUE(corrido.contains(QString::fromUtf8(caso.mensagem).remove(u' '))) << caso.mensagem;
        EXPECT_TRUE(ImpressoInteiro(corrido, cte.Compl.xObs)) << caso.mensagem;
        EXPECT_EQ(SobreposicoesPdf(pdf).join(u'\n').toStdString(), "") << caso.mensagem;
    }
}

// The waterway band's captions are the layout's own: its containers' cell holds the containers; a party
// without a complement prints its second address line as "complement - district", the dash kept.
TEST(DACTeA5, WaterwayContainersAndThePartiesComplementLine) {
    TCTe cte;
    conteudo::PreencherAquaviario(cte);
    cte.infCTeNorm.aquav.detCont.New()->nCont = QStringLiteral("TGHU7654321");
    cte.rem.enderReme.xCpl.clear();
    cte.rem.enderReme.xBairro = QStringLiteral("BAIRRODOREMETENTE");
    cte.ide.nCT = 531;
    cte.procCTe.cStat = 100;
    cte.procCTe.nProt = QStringLiteral("135260000077777");
    const QString texto = TextoCompacto(SalvarA5(cte));
    EXPECT_TRUE(texto.contains(QStringLiteral("IDENTIFICAÇÃO DOS CONTEINERS"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("BALSA"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("MSCU1234567/TGHU7654321"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("- BAIRRODOREMETENTE"))) << texto.toStdString();
}

TEST(DACTeA5, WeightsInTonnesTwelveComponentsAndTheIcmsColumnsByLayout) {
    EXPECT_EQ(TfrmDACTeRLRetratoA5::ColunaDoPeso(QStringLiteral("peso bruto ")), 0);
    EXPECT_EQ(TfrmDACTeRLRetratoA5::ColunaDoPeso(QStringLiteral("PESO BC")), 1);
    EXPECT_EQ(TfrmDACTeRLRetratoA5::ColunaDoPeso(QStringLiteral("Peso Base de Calculo")), 1);
    EXPECT_EQ(TfrmDACTeRLRetratoA5::ColunaDoPeso(QStringLiteral("PESO AFERIDO")), 2);

    for (const double versao : {4.0, 2.0}) {
        TCTe cte;
        PreencherA5(cte, versao > 3 ? 504 : 505, 0);
        cte.infCTe.versao = versao;
        TInfQCollectionItem* q = cte.infCTeNorm.infCarga.infQ.New();
        q->cUnid = TUnidMed::uTON;
        q->tpMed = QStringLiteral("peso bruto ");
        q->qCarga = Currency::fromDouble(2.5);
        cte.vPrest.Comp.Clear();
        for (int i = 1; i <= 13; ++i) {
            TCompCollectionItem* comp = cte.vPrest.Comp.New();
            comp->xNome = QStringLiteral("COMP%1").arg(i, 2, 10, QChar(u'0'));
            comp->vComp = Currency(i);
        }
        cte.imp.ICMS.CSTICMS = TCSTIcms::cst60;
        cte.imp.ICMS.ICMS60.vBCSTRet = Currency(1000);
        cte.imp.ICMS.ICMS60.pICMSSTRet = Currency(12);
        cte.imp.ICMS.ICMS60.vICMSSTRet = Currency::fromDouble(120.5);
        const QString pdf = SalvarA5(cte);
        const QString texto = TextoCompacto(pdf);
        EXPECT_TRUE(texto.contains(QStringLiteral("2.500,0000"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("COMP12")));
        EXPECT_FALSE(texto.contains(QStringLiteral("COMP13")));
        EXPECT_TRUE(texto.contains(QStringLiteral("1.000,00")));
        EXPECT_TRUE(texto.contains(QStringLiteral("120,50")));
        // The ST column shows only on the older layouts.
        EXPECT_EQ(texto.contains(QStringLiteral("ICMS ST")), versao < 3);
    }
}

TEST(DACTeA5, AComplementPrintsNoReceiptNoCargoAndNoDocuments) {
    TCTe cte;
    PreencherA5(cte, 506, 2);
    cte.ide.tpCTe = TpcteTipoCTe::tcComplemento;
    const QString texto = TextoCompacto(SalvarA5(cte));
    EXPECT_FALSE(texto.contains(QStringLiteral("DECLARO QUE RECEBI")));
    EXPECT_FALSE(texto.contains(QStringLiteral("PRODUTO PREDOMINANTE")));
    EXPECT_FALSE(texto.contains(QStringLiteral("NF-E 0")));
    EXPECT_TRUE(texto.contains(QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO")));
}

TEST(DACTeA5, AContingencyCTeShowsItsDataUntilAuthorised) {
    TCTe cte;
    PreencherA5(cte, 507, 1);
    cte.ide.tpEmis = TMcTipoEmissao::teFSDA;
    cte.procCTe.cStat = 0;
    cte.procCTe.nProt.clear();
    const QString pdf = SalvarA5(cte);
    const QString texto = TextoCompacto(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("DADOS DO CT-E")));
    EXPECT_TRUE(texto.contains(
        QStringLiteral("DACTE em Contingência - Impresso em decorrência de problemas técnicos.")));
    QString dados;
    for (const QString& codigo : CodigosNaPagina(pdf, 1))
        if (codigo != OnlyNumber(cte.infCTe.Id))
            dados = codigo;
    ASSERT_EQ(dados.size(), 36) << CodigosNaPagina(pdf, 1).join(u',').toStdString();
    EXPECT_TRUE(texto.contains(FormatarChaveAcesso(dados)));

    // An empty observation is still the memo's first line: the contingency line keeps its place.
    ASSERT_FALSE(cte.Compl.xObs.isEmpty());
    const auto abaixoDoTitulo = [](const QString& arquivo) {
        return TopoDaPalavra(arquivo, QStringLiteral("problemas")) -
               TopoDaPalavra(arquivo, QStringLiteral("Observações"));
    };
    const double comObservacao = abaixoDoTitulo(pdf);
    cte.Compl.xObs.clear();
    EXPECT_NEAR(abaixoDoTitulo(SalvarA5(cte)), comObservacao, 0.5);

    cte.procCTe.cStat = 100;
    cte.procCTe.nProt = QStringLiteral("135260000077778");
    const QString autorizado = TextoCompacto(SalvarA5(cte));
    EXPECT_FALSE(autorizado.contains(QStringLiteral("DADOS DO CT-E")));
    EXPECT_FALSE(autorizado.contains(QStringLiteral("DACTE em Contingência")));
    EXPECT_TRUE(autorizado.contains(QStringLiteral("135260000077778")));
}

TEST(DACTeA5, ReceiptsByModalAndPositionAndTheIssuersNumberZero) {
    struct Caso {
        TModal modal;
        TPosRecibo canhoto;
        bool topo, rodape, aereo;
    };
    const Caso casos[] = {
        {TModal::mdRodoviario, TPosRecibo::prCabecalho, true, false, false},
        {TModal::mdRodoviario, TPosRecibo::prRodape, false, true, false},
        {TModal::mdRodoviario, TPosRecibo::prEsquerda, false, false, false},
        {TModal::mdAereo, TPosRecibo::prRodape, false, false, true},
    };
    int n = 0;
    for (const Caso& caso : casos) {
        TCTe cte;
        PreencherA5(cte, 520 + n++, 1);
        cte.ide.modal = caso.modal;
        cte.Emit.enderEmit.nro = QStringLiteral("0");
        cte.rem.enderReme.nro = QStringLiteral("0");
        const QString pdf = SalvarA5(cte, caso.canhoto);
        const QString pagina1 = TextoCompacto(pdf).split(u'\f').first();
        EXPECT_EQ(pagina1.contains(QStringLiteral("No 000.000.")), caso.topo) << n;
        EXPECT_EQ(pagina1.contains(QStringLiteral("N° 000.000.")), caso.rodape) << n;
        EXPECT_EQ(pagina1.contains(QStringLiteral("EXPEDIDOR / REMETENTE")), caso.aereo) << n;
        // The air band prints once, on the next page when the first has no room for it beside the air
        // receipt.
        EXPECT_EQ(TextoCompacto(pdf).count(QStringLiteral("INFORMAÇÕES ESPECÍFICAS DO MODAL AÉREO")),
                  caso.aereo)
            << n;
        // The issuer's address leaves a number 0 out; the sender's keeps it.
        EXPECT_FALSE(pagina1.contains(QStringLiteral("RUA DAS FLORES, 0"))) << n;
        EXPECT_TRUE(pagina1.contains(QStringLiteral("AVENIDA INDUSTRIAL, 0"))) << n;
    }
}

// The logo is a picture file: a missing one, or one that is no picture, stops the print with the file's
// name; a picture prints.
TEST(DACTeA5, ALogoThatCannotBeLoadedStopsThePrint) {
    const QString pasta = PastaDACTe() + QStringLiteral("/a5");
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString corrompido = pasta + QStringLiteral("/logo-corrompido.png");
    {
        QFile f(corrompido);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("isto nao e uma imagem");
    }
    const QString valido = pasta + QStringLiteral("/logo-valido.png");
    QImage logo(60, 30, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    ASSERT_TRUE(logo.save(valido));
    struct Caso {
        QString arquivo;
        bool falha;
    };
    int numero = 540;
    for (const Caso& caso : {Caso{pasta + QStringLiteral("/logo-que-nao-existe.png"), true},
                             Caso{corrompido, true}, Caso{valido, false}}) {
        TCTe cte;
        PreencherA5(cte, ++numero, 1);
        XmlDoCTe(cte);
        TMcCTeDACTeRL impressora;
        ConfigurarImpressora(impressora);
        impressora.TamanhoPapel = TpcnTamanhoPapel::tpA5;
        impressora.Logo = caso.arquivo;
        impressora.SetPathPDF(pasta + u'/');
        if (caso.falha) {
            try {
                impressora.ImprimirDACTEPDF(&cte);
                ADD_FAILURE() << caso.arquivo.toStdString() << " printed";
            } catch (const std::exception& e) {
                EXPECT_TRUE(MensagemDe(e).contains(caso.arquivo)) << MensagemDe(e).toStdString();
            }
        } else {
            EXPECT_NO_THROW(impressora.ImprimirDACTEPDF(&cte));
            EXPECT_TRUE(TextoCompacto(impressora.ArquivoPDF()).contains(QStringLiteral("000.000.543")));
        }
    }
}

// Telephones in the mask of their count of digits, a CEP of 0 formatted like any other.
TEST(DACTeA5, TelephonesByTheirDigitsAndTheCepFormatted) {
    TCTe cte;
    PreencherA5(cte, 550, 1);
    cte.rem.fone = QStringLiteral("33335555");
    cte.dest.fone = QStringLiteral("5543998765432");
    cte.dest.enderDest.CEP = 0;
    const QString texto = TextoCompacto(SalvarA5(cte));
    EXPECT_TRUE(texto.contains(QStringLiteral("3333-5555"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("+55(43)99876-5432"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("00000-000"))) << texto.toStdString();
}

// Every text at the longest its layout allows, parties with lettered CNPJs, in every modal and with every
// ICMS group: each fits its cell and none is printed over another (the first page's bands the page has no
// room for print on the next one); the taker's CNPJ, the ICMS situation and its values read back whole.
struct CasoMaisLongoA5 {
    const char* nome;
    int numero;
    void (*preencher)(TCTe&);
    TCSTIcms icms = TCSTIcms::cst00;
};

void PrintTo(const CasoMaisLongoA5& c, std::ostream* os) {
    *os << c.nome;
}

// The shop's settings hold the issuer at its longest (a lettered CNPJ): the CT-e takes it from them.
class DACTeA5MaisLongo : public testsupport::SuiteComEmissorMaisLongo<CasoMaisLongoA5> {};

TEST_P(DACTeA5MaisLongo, CadaTextoNaSuaCelula) {
    const CasoMaisLongoA5& caso = GetParam();
    TCTe cte;
    caso.preencher(cte);
    conteudo::PreencherMaisLongos(cte, transporte::PreencherEmitente);
    conteudo::PreencherICMSMaisLongo(cte, caso.icms);
    cte.ide.nCT = caso.numero;
    cte.procCTe.cStat = 100;
    cte.procCTe.xMotivo = QStringLiteral("Autorizado o uso do CT-e");
    cte.procCTe.nProt = QStringLiteral("135260000077777");
    cte.procCTe.dhRecbto = QDateTimeToDateTime(QDateTime(QDate(2026, 12, 10), QTime(10, 31, 5)));
    const QString pdf = SalvarA5(cte);
    // The A5 names the taker by its role only: the parties' lettered CNPJ reads back whole.
    EXPECT_TRUE(TextoCompacto(pdf).contains(QStringLiteral("12.ABC.345/01DE-35")))
        << TextoCompacto(pdf).toStdString();
    const QString corrido = TextoCorridoPdf(pdf);
    EXPECT_TRUE(corrido.contains(CSTICMSToDescricao(caso.icms).remove(u' '))) << corrido.toStdString();
    // The observation, every entry of the free fields and every other field read back whole: what the
    // first page's boxes cannot hold continues after the documents.
    QStringList campos = conteudo::TextosDosCampos(cte, false);
    // The waterway band's identification cell holds the containers; the A5 has no cell for the barges.
    const TAquav& aquav = cte.infCTeNorm.aquav;
    if (cte.ide.modal == TModal::mdAquaviario) {
        QStringList conteineres;
        for (int i = 0; i < aquav.balsa.Count(); ++i)
            campos.removeAll(aquav.balsa.GetItem(i)->xBalsa);
        for (int i = 0; i < aquav.detCont.Count(); ++i)
            conteineres << aquav.detCont.GetItem(i)->nCont;
        campos << conteineres.join(u'/');
    }
    for (const QString& t : conteudo::TextosDasObservacoes(cte) + campos)
        EXPECT_TRUE(ImpressoInteiro(corrido, t)) << t.toStdString();
    // The air waybill's account, short enough to be pieced together from other texts: in one piece.
    if (cte.ide.modal == TModal::mdAereo) {
        EXPECT_TRUE(corrido.contains(QString(cte.infCTeNorm.aereo.IdT).remove(u' ')))
            << corrido.toStdString();
    }
    // The issuer's box as the settings hold it.
    for (const QString& t : emissor().Impressos())
        EXPECT_TRUE(ImpressoInteiro(corrido, t)) << t.toStdString() << "\n" << TextoPdf(pdf).toStdString();
    // Base, rate and value of the groups that carry them.
    if (caso.icms != TCSTIcms::cstICMSSN && caso.icms != TCSTIcms::cst41) {
        EXPECT_GE(corrido.count(QStringLiteral("9.999.999.999.999,99")), 2) << corrido.toStdString();
    }

    TMcCTeDACTeRL impressora;
    ConfigurarImpressora(impressora);
    impressora.TamanhoPapel = TpcnTamanhoPapel::tpA5;
    TfrmDACTeRLRetratoA5 form(impressora, cte);
    TDFeReportFortes::AjustarMargem(form.RLCTe(), impressora);
    ASSERT_TRUE(form.RLCTe().preparar());
    EXPECT_EQ(
        testsupport::ListaSobreposicoes(testsupport::Sobreposicoes(form.RLCTe().paginas())).toStdString(),
        "");
}

INSTANTIATE_TEST_SUITE_P(
    Modais, DACTeA5MaisLongo,
    ::testing::Values(CasoMaisLongoA5{"Rodoviario", 4201, conteudo::PreencherRodoviario},
                      CasoMaisLongoA5{"Aereo", 4202, conteudo::PreencherAereo},
                      CasoMaisLongoA5{"Aquaviario", 4203, conteudo::PreencherAquaviario},
                      CasoMaisLongoA5{"Ferroviario", 4204, conteudo::PreencherFerroviario},
                      CasoMaisLongoA5{"Dutoviario", 4205, conteudo::PreencherDutoviario},
                      CasoMaisLongoA5{"Multimodal", 4206, conteudo::PreencherMultimodal},
                      CasoMaisLongoA5{"Icms20", 4207, conteudo::PreencherRodoviario, TCSTIcms::cst20},
                      CasoMaisLongoA5{"Icms41", 4208, conteudo::PreencherRodoviario, TCSTIcms::cst41},
                      CasoMaisLongoA5{"Icms60", 4209, conteudo::PreencherRodoviario, TCSTIcms::cst60},
                      CasoMaisLongoA5{"Icms90", 4210, conteudo::PreencherRodoviario, TCSTIcms::cst90},
                      CasoMaisLongoA5{"IcmsOutraUF", 4211, conteudo::PreencherRodoviario,
                                      TCSTIcms::cstICMSOutraUF},
                      CasoMaisLongoA5{"IcmsSN", 4212, conteudo::PreencherRodoviario, TCSTIcms::cstICMSSN}),
    [](const auto& i) { return std::string(i.param.nome); });

} // namespace
