// The frame, identification, parties, values and taxes of the CT-e writer, case by case.
#include "dfe/util/DFeUtil.h"

#include "tests/cte/escrita/EscritaCTeTeste.h"
#include "tests/support/TestSupport.h"

#include <QLocale>

#include <functional>

using namespace cte;
using namespace documentoscte;

namespace {

// ---- root, wrapper and protocol per model ----

struct CasoRaiz {
    const char* nome;
    std::function<void(TCTe&)> preencher;
    const char* raiz;
    bool versaoNaRaiz;
    const char* proc;
};

void PrintTo(const CasoRaiz& c, std::ostream* os) {
    *os << c.nome;
}

class RaizPorModelo : public EscritaCTe, public ::testing::WithParamInterface<CasoRaiz> {};

TEST_P(RaizPorModelo, RaizVersaoEProtocolo) {
    const CasoRaiz& caso = GetParam();
    caso.preencher(c);
    QString xml = gerar();
    const QString raiz = QString::fromLatin1(caso.raiz);
    EXPECT_EQ(valor(xml, "local-name(/*)"), raiz);
    EXPECT_EQ(valor(xml, "/*/@versao"),
              caso.versaoNaRaiz ? QStringLiteral("4.00") : QStringLiteral("<ausente>"));
    EXPECT_EQ(valor(xml, "/*/c:infCte/@versao"), QStringLiteral("4.00"));
    EXPECT_EQ(valor(xml, "/*/c:infCte/@Id"), QStringLiteral("CTe") + w.ChaveCTe);
    EXPECT_EQ(contar(xml, "//c:protCTe"), 0);

    c.procCTe.nProt = QStringLiteral("135260000012345");
    c.procCTe.chCTe = w.ChaveCTe;
    c.procCTe.cStat = 100;
    c.procCTe.dhRecbto = dh(2026, 12, 10, 10, 31, 5);
    xml = gerar();
    EXPECT_EQ(valor(xml, "local-name(/*)"), QString::fromLatin1(caso.proc));
    EXPECT_EQ(valor(xml, "/*/@versao"), QStringLiteral("4.00"));
    EXPECT_EQ(valor(xml, "local-name(/*/*[1])"), raiz);
    EXPECT_EQ(valor(xml, "local-name(/*/*[2])"), QStringLiteral("protCTe"));
    EXPECT_EQ(valor(xml, "/*/c:protCTe/c:infProt/c:dhRecbto"), QStringLiteral("2026-12-10T10:31:05-03:00"));
    EXPECT_EQ(valor(xml, "/*/c:protCTe/c:infProt/c:cStat"), QStringLiteral("100"));
}

INSTANTIATE_TEST_SUITE_P(Modelos, RaizPorModelo,
                         ::testing::Values(CasoRaiz{"CTe", preencherCTe, "CTe", false, "cteProc"},
                                           CasoRaiz{"CTeOS", preencherCTeOS, "CTeOS", true, "cteOSProc"},
                                           CasoRaiz{"GTVe", preencherGTVe, "GTVe", true, "GTVeProc"},
                                           CasoRaiz{"CTeSimp", preencherCTeSimp, "CTeSimp", false,
                                                    "cteSimpProc"}),
                         [](const auto& info) { return std::string(info.param.nome); });

// ---- key, numeric code and repeatability ----

TEST_F(EscritaCTe, CodigoNumericoZeroGeradoEGuardadoNoModelo) {
    preencherCTe(c);
    c.ide.cCT = 0;
    const QString xml = gerar();
    ASSERT_EQ(w.ChaveCTe.size(), 44);
    EXPECT_TRUE(ValidarChaveAcesso(w.ChaveCTe));
    EXPECT_NE(c.ide.cCT, 0);
    EXPECT_EQ(c.ide.cCT, w.ChaveCTe.mid(35, 8).toInt());
    EXPECT_EQ(c.ide.cDV, w.ChaveCTe.right(1).toInt());
    EXPECT_EQ(valor(xml, "//c:ide/c:cCT"), w.ChaveCTe.mid(35, 8));
    // The signing cycle writes twice: the second run must give the same bytes.
    EXPECT_EQ(gerar(), xml);
}

TEST_F(EscritaCTe, ChaveComOsCamposDaIdentificacao) {
    preencherCTe(c);
    gerar();
    // cUF, YYMM, CNPJ, model, series, number, emission type, numeric code.
    EXPECT_EQ(w.ChaveCTe.left(43),
              QStringLiteral("35261211222333000181570010000012341") + QStringLiteral("12345678"));
    EXPECT_EQ(c.infCTe.Id, QStringLiteral("CTe") + w.ChaveCTe);
}

// A version other than exactly 2.00, 3.00 or 4.00 (one that only rounds to them among them) is 2.00.
TEST_F(EscritaCTe, ModeloOuVersaoDesconhecidosEscritosComoCTe200) {
    preencherCTe(c);
    c.ide.mod = 58;
    for (const double versao : {3.5, 3.999, 4.001, 2.995, 3.004}) {
        c.infCTe.versao = versao;
        const QString xml = gerar();
        EXPECT_EQ(w.ModeloDF, TModeloCTe::moCTe) << versao;
        EXPECT_EQ(w.VersaoDF, TVersaoCTe::ve200) << versao;
        EXPECT_EQ(valor(xml, "local-name(/*)"), QStringLiteral("CTe")) << versao;
        EXPECT_EQ(contar(xml, "//c:toma03"), 1) << versao;
    }
}

// ---- signature and supplement ----

struct CasoAssinatura {
    const char* nome;
    TModoAssinatura modo;
    bool assinado;
    bool escrita;
};

void PrintTo(const CasoAssinatura& c, std::ostream* os) {
    *os << c.nome;
}

class Assinatura : public EscritaCTe, public ::testing::WithParamInterface<CasoAssinatura> {};

TEST_P(Assinatura, EscritaConformeOModo) {
    const CasoAssinatura& caso = GetParam();
    preencherCTe(c);
    w.Options().ModoAssinatura = caso.modo;
    if (caso.assinado) {
        c.signature.DigestValue = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAA=");
        c.signature.SignatureValue = QStringLiteral("c2lnbmF0dXJl");
        c.signature.X509Certificate = QStringLiteral("Y2VydGlmaWNhZG8=");
    }
    const QString xml = gerar();
    EXPECT_EQ(contar(xml, "/c:CTe/ds:Signature"), caso.escrita ? 1 : 0);
    // What the document keeps as its signed text without parsing it: an empty group is no signature.
    EXPECT_EQ(w.AssinaturaEscrita, caso.escrita && caso.assinado);
    if (caso.escrita) {
        EXPECT_EQ(valor(xml, "//ds:Reference/@URI"), QStringLiteral("#CTe") + w.ChaveCTe);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modos, Assinatura,
    ::testing::Values(CasoAssinatura{"SeAssinadoSemAssinatura", TModoAssinatura::masSeAssinado, false, false},
                      CasoAssinatura{"SeAssinadoAssinado", TModoAssinatura::masSeAssinado, true, true},
                      CasoAssinatura{"Sempre", TModoAssinatura::masSempre, false, true},
                      CasoAssinatura{"Nunca", TModoAssinatura::masNunca, true, false},
                      CasoAssinatura{"SeNaoAssinadoAssinado", TModoAssinatura::masSeNaoAssinado, true, false},
                      CasoAssinatura{"SeNaoAssinadoSemAssinatura", TModoAssinatura::masSeNaoAssinado, false,
                                     true}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(EscritaCTe, QRCodeEmCDATAOuNenhumSuplemento) {
    preencherCTe(c);
    EXPECT_EQ(contar(gerar(), "//c:infCTeSupl"), 0);
    c.infCTeSupl.qrCodCTe =
        QStringLiteral("https://dfe-portal.svrs.rs.gov.br/cte/qrCode?chCTe=1&tpAmb=1&x=<y>");
    const QString xml = gerar();
    EXPECT_TRUE(xml.contains(QStringLiteral("<qrCodCTe><![CDATA[https://dfe-portal.svrs.rs.gov.br/cte/qrCode?"
                                            "chCTe=1&tpAmb=1&x=<y>]]></qrCodCTe>")))
        << xml.toStdString();
    EXPECT_EQ(valor(xml, "local-name(/c:CTe/*[2])"), QStringLiteral("infCTeSupl"));
}

// ---- version rules of ide, emit and the closing groups ----

struct CasoVersao {
    const char* nome;
    std::function<void(TCTe&)> preencher;
    double versao;
    const char* xpath;
    const char* esperado;
};

void PrintTo(const CasoVersao& c, std::ostream* os) {
    *os << c.nome;
}

class RegrasDeVersao : public EscritaCTe, public ::testing::WithParamInterface<CasoVersao> {};

TEST_P(RegrasDeVersao, ElementoConformeVersaoEModelo) {
    const CasoVersao& caso = GetParam();
    caso.preencher(c);
    c.infCTe.versao = caso.versao;
    c.ide.forPag = TpcteFormaPagamento::fpAPagar;
    c.ide.refCTE = kChaveNFe;
    c.ide.indGlobalizado = TIndicador::tiSim;
    c.Emit.IEST = QStringLiteral("12345");
    c.imp.IBSCBS.CST = TCSTIBSCBS::cst000;
    c.imp.IBSCBS.cClassTrib = QStringLiteral("000001");
    EXPECT_EQ(valor(gerar(), caso.xpath), QString::fromLatin1(caso.esperado));
}

INSTANTIATE_TEST_SUITE_P(
    Versoes, RegrasDeVersao,
    ::testing::Values(
        CasoVersao{"Toma03Em200", preencherCTe, 2.00, "local-name(//c:ide/*[c:toma])", "toma03"},
        CasoVersao{"Toma3Em300", preencherCTe, 3.00, "local-name(//c:ide/*[c:toma])", "toma3"},
        CasoVersao{"Toma3Em400", preencherCTe, 4.00, "local-name(//c:ide/*[c:toma])", "toma3"},
        CasoVersao{"TomaNaGTVe", preencherGTVe, 4.00, "local-name(//c:ide/*[c:toma])", "toma"},
        CasoVersao{"ForPagEm200", preencherCTe, 2.00, "//c:ide/c:forPag", "1"},
        CasoVersao{"SemForPagEm300", preencherCTe, 3.00, "//c:ide/c:forPag", "<ausente>"},
        CasoVersao{"RefCTEEm200", preencherCTe, 2.00, "//c:ide/c:refCTE",
                   "35261211444777000161550010000012341000012349"},
        CasoVersao{"SemRefCTEEm400", preencherCTe, 4.00, "//c:ide/c:refCTE", "<ausente>"},
        CasoVersao{"DhEmiSemFusoEm200", preencherCTe, 2.00, "//c:ide/c:dhEmi", "2026-12-10T10:30:00"},
        CasoVersao{"DhEmiComFusoEm300", preencherCTe, 3.00, "//c:ide/c:dhEmi", "2026-12-10T10:30:00-03:00"},
        CasoVersao{"GlobalizadoEm400", preencherCTe, 4.00, "//c:ide/c:indGlobalizado", "1"},
        CasoVersao{"GlobalizadoSoNoCTe", preencherCTeOS, 4.00, "//c:ide/c:indGlobalizado", "<ausente>"},
        CasoVersao{"IndIETomaAntesDaRotaNoOS", preencherCTeOS, 4.00,
                   "local-name(//c:ide/c:indIEToma/following-sibling::*[1])", "cMunIni"},
        CasoVersao{"IndIETomaDepoisDaRetiradaNoCTe", preencherCTe, 4.00,
                   "local-name(//c:ide/c:indIEToma/preceding-sibling::*[1])", "retira"},
        CasoVersao{"SemIndIETomaEm200", preencherCTe, 2.00, "//c:ide/c:indIEToma", "<ausente>"},
        CasoVersao{"GTVeSemProcEmi", preencherGTVe, 4.00, "//c:ide/c:procEmi", "<ausente>"},
        CasoVersao{"GTVeSemRetira", preencherGTVe, 4.00, "//c:ide/c:retira", "<ausente>"},
        CasoVersao{"GTVeSemRota", preencherGTVe, 4.00, "//c:ide/c:cMunIni", "<ausente>"},
        CasoVersao{"SimplificadoSoUFs", preencherCTeSimp, 4.00,
                   "local-name(//c:ide/c:UFIni/following-sibling::*[1])", "UFFim"},
        CasoVersao{"IESTNoCTe300", preencherCTe, 3.00, "//c:emit/c:IEST", "12345"},
        CasoVersao{"SemIESTNoOS", preencherCTeOS, 4.00, "//c:emit/c:IEST", "<ausente>"},
        CasoVersao{"SemCRTNaGTVe", preencherGTVe, 4.00, "//c:emit/c:CRT", "<ausente>"},
        CasoVersao{"SemRespTecEm200", preencherCTe, 2.00, "count(//c:infRespTec)", "0"},
        CasoVersao{"RespTecEm300", preencherCTe, 3.00, "count(//c:infRespTec)", "1"},
        CasoVersao{"SemIBSCBSEm300", preencherCTe, 3.00, "count(//c:IBSCBS)", "0"},
        CasoVersao{"IBSCBSEm400", preencherCTe, 4.00, "count(//c:IBSCBS)", "1"},
        CasoVersao{"TribFedSoNoOS300", preencherCTeOS, 3.00, "count(//c:infTribFed)", "1"},
        CasoVersao{"SemTribFedEm200", preencherCTeOS, 2.00, "count(//c:infTribFed)", "0"}),
    [](const auto& info) { return std::string(info.param.nome); });

// ---- takers ----

struct CasoTomador {
    const char* nome;
    const char* IE;
    const char* xNome;
    int toma3;
    int toma4;
};

void PrintTo(const CasoTomador& c, std::ostream* os) {
    *os << c.nome;
}

class Tomador : public EscritaCTe, public ::testing::WithParamInterface<CasoTomador> {};

TEST_P(Tomador, Toma3OuToma4) {
    const CasoTomador& caso = GetParam();
    preencherCTe(c);
    c.ide.toma4.CNPJCPF = kCNPJRemetente;
    c.ide.toma4.IE = QString::fromLatin1(caso.IE);
    c.ide.toma4.xNome = QString::fromLatin1(caso.xNome);
    const QString xml = gerar();
    EXPECT_EQ(contar(xml, "//c:ide/c:toma3"), caso.toma3);
    EXPECT_EQ(contar(xml, "//c:ide/c:toma4"), caso.toma4);
}

INSTANTIATE_TEST_SUITE_P(Casos, Tomador,
                         ::testing::Values(CasoTomador{"ComNome", "", "TOMADOR LTDA", 0, 1},
                                           CasoTomador{"SoCNPJ", " ", "  ", 1, 0},
                                           CasoTomador{"SoIE", "123456", "", 1, 1}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(EscritaCTe, TomadorDaGTVeETerceiro) {
    preencherGTVe(c);
    c.ide.toma4.toma = TpcteTomador::tmOutros;
    c.ide.toma4.xNome = QStringLiteral("BANCO TOMADOR SA");
    c.ide.toma4.CNPJCPF = kCNPJRemetente;
    preencherEndereco(c.ide.toma4.enderToma, QStringLiteral("RUA DO BANCO"), 3550308,
                      QStringLiteral("SAO PAULO"), QStringLiteral("SP"), 1004000);
    const QString xml = gerar();
    EXPECT_EQ(valor(xml, "//c:ide/c:tomaTerceiro/c:toma"), QStringLiteral("4"));
    EXPECT_EQ(valor(xml, "//c:ide/c:tomaTerceiro/c:enderToma/c:CEP"), QStringLiteral("01004000"));
}

// ---- parties ----

TEST_F(EscritaCTe, DestinatarioNoExterior) {
    preencherCTe(c);
    c.dest.enderDest.cPais = 249;
    c.dest.enderDest.xPais = QStringLiteral("ESTADOS UNIDOS");
    c.rem.enderReme.cPais = 0;
    const QString xml = gerar();
    EXPECT_EQ(valor(xml, "//c:dest/c:CNPJ"), QStringLiteral("00000000000000"));
    EXPECT_EQ(valor(xml, "//c:dest/c:enderDest/c:cMun"), QStringLiteral("9999999"));
    EXPECT_EQ(valor(xml, "//c:dest/c:enderDest/c:xMun"), QStringLiteral("EXTERIOR"));
    EXPECT_EQ(valor(xml, "//c:dest/c:enderDest/c:UF"), QStringLiteral("EX"));
    EXPECT_EQ(valor(xml, "//c:dest/c:enderDest/c:cPais"), QStringLiteral("0249"));
    // A country of 0 is Brazil, and the model keeps it so.
    EXPECT_EQ(c.rem.enderReme.cPais, 1058);
    EXPECT_EQ(valor(xml, "//c:rem/c:enderReme/c:cPais"), QStringLiteral("1058"));
    EXPECT_TRUE(w.ListaDeAlertas.isEmpty()) << alertas().toStdString();
}

struct CasoIE {
    const char* nome;
    const char* IE;
    const char* esperado;
};

void PrintTo(const CasoIE& c, std::ostream* os) {
    *os << c.nome;
}

class InscricaoEstadual : public EscritaCTe, public ::testing::WithParamInterface<CasoIE> {};

TEST_P(InscricaoEstadual, DaParte) {
    preencherCTe(c);
    c.rem.IE = QString::fromLatin1(GetParam().IE);
    EXPECT_EQ(valor(gerar(), "//c:rem/c:IE"), QString::fromLatin1(GetParam().esperado));
}

INSTANTIATE_TEST_SUITE_P(Casos, InscricaoEstadual,
                         ::testing::Values(CasoIE{"Isento", " ISENTO ", "ISENTO"},
                                           CasoIE{"Pontuada", "110.042.490-114", "110042490114"},
                                           CasoIE{"Vazia", "", "<ausente>"}),
                         [](const auto& info) { return std::string(info.param.nome); });

// The issuer's registration is written as its digits: "ISENTO" has none, so the mandatory element is
// written empty, with its alert.
TEST_F(EscritaCTe, EmitenteIsentoEscritoVazioComAlerta) {
    preencherCTe(c);
    c.Emit.IE = QStringLiteral("ISENTO");
    EXPECT_EQ(valor(gerar(), "//c:emit/c:IE"), QString());
    EXPECT_TRUE(
        alertas().contains(QStringLiteral("ID:#099/IE(Inscrição Estadual) - Nenhum valor informado.")))
        << alertas().toStdString();
}

TEST_F(EscritaCTe, InscricoesConferidasSoQuandoPedido) {
    preencherCTe(c);
    c.rem.IE = QStringLiteral("123");
    c.dest.ISUF = QStringLiteral("12345678");
    gerar();
    EXPECT_TRUE(w.ListaDeAlertas.isEmpty()) << alertas().toStdString();
    w.Options().ConferirInscricoes = true;
    gerar();
    EXPECT_TRUE(alertas().contains(QStringLiteral("ID:#041/IE(Inscrição Estadual) - Conteúdo inválido.")))
        << alertas().toStdString();
    EXPECT_TRUE(alertas().contains(QStringLiteral("ID:#184/ISUF(Inscrição na SUFRAMA) - Conteúdo inválido.")))
        << alertas().toStdString();
}

TEST_F(EscritaCTe, NomesEmHomologacao) {
    preencherCTe(c);
    c.ide.tpAmb = TMcTipoAmbiente::taHomologacao;
    c.infCTe.versao = 3.00;
    EXPECT_EQ(valor(gerar(), "//c:rem/c:xNome"),
              QStringLiteral("CT-E EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"));
    c.infCTe.versao = 4.00;
    EXPECT_EQ(valor(gerar(), "//c:dest/c:xNome"),
              QStringLiteral("CTE EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"));

    TCTe os;
    preencherCTeOS(os);
    os.ide.tpAmb = TMcTipoAmbiente::taHomologacao;
    TCTeXmlWriter wos(os);
    wos.GerarXml();
    EXPECT_EQ(valor(wos.GetXml(), "//c:toma/c:xNome"), QStringLiteral("EMPRESA CONTRATANTE SA"));

    TCTe simp;
    preencherCTeSimp(simp);
    simp.ide.tpAmb = TMcTipoAmbiente::taHomologacao;
    TCTeXmlWriter wsimp(simp);
    wsimp.GerarXml();
    EXPECT_EQ(valor(wsimp.GetXml(), "//c:toma/c:xNome"),
              QStringLiteral("CTE EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"));
}

TEST_F(EscritaCTe, RotaDoOSOpcionalESemConferencia) {
    preencherCTeOS(c);
    c.ide.cMunIni = 0;
    c.ide.xMunIni.clear();
    c.ide.cMunFim = 1234567;
    const QString xml = gerar();
    EXPECT_EQ(contar(xml, "//c:ide/c:cMunIni"), 0);
    EXPECT_EQ(contar(xml, "//c:ide/c:xMunIni"), 0);
    EXPECT_EQ(valor(xml, "//c:ide/c:cMunFim"), QStringLiteral("1234567"));
    EXPECT_FALSE(alertas().contains(QStringLiteral("cMunFim"))) << alertas().toStdString();
    EXPECT_EQ(valor(xml, "//c:ide/c:infPercurso/c:UFPer"), QStringLiteral("MG"));
}

TEST_F(EscritaCTe, ContingenciaSoEmFSDA) {
    preencherCTe(c);
    c.ide.dhCont = dh(2026, 12, 10, 9, 0, 0);
    c.ide.xJust = QStringLiteral("FALHA");
    c.ide.tpEmis = TMcTipoEmissao::teSVCRS;
    EXPECT_EQ(contar(gerar(), "//c:ide/c:dhCont"), 0);
    c.ide.tpEmis = TMcTipoEmissao::teFSDA;
    const QString xml = gerar();
    EXPECT_EQ(valor(xml, "//c:ide/c:dhCont"), QStringLiteral("2026-12-10T09:00:00-03:00"));
    EXPECT_EQ(valor(xml, "//c:ide/c:xJust"), QStringLiteral("FALHA"));
    EXPECT_TRUE(alertas().contains(QStringLiteral("ID:#058/xJust(Justificativa da entrada em contingência) - "
                                                  "Tamanho menor que o mínimo permitido [FALHA].")))
        << alertas().toStdString();
}

TEST_F(EscritaCTe, CompraGovernamentalSoComRedutor) {
    preencherCTe(c);
    c.ide.gCompraGov.tpEnteGov = TtpEnteGov::tcgUniao;
    EXPECT_EQ(contar(gerar(), "//c:gCompraGov"), 0);
    c.ide.gCompraGov.pRedutor = 12.5;
    const QString xml = gerar();
    EXPECT_EQ(valor(xml, "//c:ide/c:gCompraGov/c:tpEnteGov"), QStringLiteral("1"));
    EXPECT_EQ(valor(xml, "//c:ide/c:gCompraGov/c:pRedutor"), QStringLiteral("12.5000"));
}

// ---- complement ----

TEST_F(EscritaCTe, ComplementoSoComConteudo) {
    preencherCTe(c);
    c.Compl.xObs.clear();
    c.Compl.xEmi = QStringLiteral("   ");
    c.Compl.Entrega.grupoData = TpcteTipoDataPeriodo::tdNoPeriodo;
    c.Compl.Entrega.grupoHora = TpcteTipoHorarioIntervalo::thNaoInformado;
    EXPECT_EQ(contar(gerar(), "//c:compl"), 0);
}

// The CT-e OS layout has no flow of the cargo: the group is left out there, so the document stays valid.
TEST_F(EscritaCTe, FluxoSoNoCTeENoSimplificado) {
    auto fluxo = [](TCTe& d) {
        d.Compl.fluxo.xOrig = QStringLiteral("SAO");
        d.Compl.fluxo.pass.New()->xPass = QStringLiteral("CPQ");
    };
    preencherCTe(c);
    fluxo(c);
    EXPECT_EQ(valor(gerar(), "//c:compl/c:fluxo/c:xOrig"), QStringLiteral("SAO"));
    for (auto preencher : {preencherCTeOS, preencherGTVe}) {
        TCTe outro;
        preencher(outro);
        fluxo(outro);
        TCTeXmlWriter wo(outro);
        wo.GerarXml();
        EXPECT_EQ(contar(wo.GetXml(), "//c:fluxo"), 0);
        EXPECT_EQ(contar(wo.GetXml(), "//c:compl"), 0);
    }
}

TEST_F(EscritaCTe, EntregaComHorasNoFormatoDoLeiaute) {
    preencherCTe(c);
    TEntrega& e = c.Compl.Entrega;
    e.grupoData = TpcteTipoDataPeriodo::tdNaData;
    e.comData.tpPer = TpcteTipoDataPeriodo::tdNaData;
    e.comData.dProg = dh(2026, 12, 12);
    e.grupoHora = TpcteTipoHorarioIntervalo::thNoIntervalo;
    e.noInter.tpHor = TpcteTipoHorarioIntervalo::thNoIntervalo;
    e.noInter.hIni = CodificarDataHora(QDate(1899, 12, 30), QTime(8, 5, 9));
    e.noInter.hFim = CodificarDataHora(QDate(1899, 12, 30), QTime(17, 30, 0));
    const QString xml = gerar();
    EXPECT_EQ(valor(xml, "//c:Entrega/c:comData/c:tpPer"), QStringLiteral("1"));
    EXPECT_EQ(valor(xml, "//c:Entrega/c:comData/c:dProg"), QStringLiteral("2026-12-12"));
    EXPECT_EQ(valor(xml, "//c:Entrega/c:noInter/c:tpHor"), QStringLiteral("4"));
    EXPECT_EQ(valor(xml, "//c:Entrega/c:noInter/c:hIni"), QStringLiteral("08:05:09"));
    EXPECT_EQ(valor(xml, "//c:Entrega/c:noInter/c:hFim"), QStringLiteral("17:30:00"));
}

TEST_F(EscritaCTe, ObservacaoComCampoLongoEscritaComAlerta) {
    preencherCTe(c);
    auto* obs = c.Compl.ObsCont.New();
    obs->xCampo = QStringLiteral("CAMPO-COM-21-CARACTER");
    obs->xTexto = QStringLiteral("TEXTO");
    const QString xml = gerar();
    EXPECT_EQ(valor(xml, "//c:compl/c:ObsCont/@xCampo"), QStringLiteral("CAMPO-COM-21-CARACTER"));
    EXPECT_EQ(alertas(),
              QStringLiteral("TAG:%TAGNIVEL% ID:ZO5/xCampo(Identificação do Campo) - Tamanho maior que o "
                             "máximo permitido."));
}

// ---- limits of the lists ----

struct CasoLimite {
    const char* nome;
    std::function<void(TCTe&)> preencher;
    std::function<void(TCTe&, int)> acrescentar;
    int itens;
    const char* xpath;
    const char* alerta;
};

void PrintTo(const CasoLimite& c, std::ostream* os) {
    *os << c.nome;
}

class LimiteDeLista : public EscritaCTe, public ::testing::WithParamInterface<CasoLimite> {};

TEST_P(LimiteDeLista, TodosEscritosEUmAlerta) {
    const CasoLimite& caso = GetParam();
    caso.preencher(c);
    for (int i = 0; i < caso.itens; ++i)
        caso.acrescentar(c, i);
    const QString xml = gerar();
    EXPECT_EQ(contar(xml, caso.xpath), caso.itens);
    EXPECT_EQ(alertas(), QString::fromUtf8(caso.alerta));
}

void obsCont(TCTe& c, int i) {
    auto* o = c.Compl.ObsCont.New();
    o->xCampo = QStringLiteral("CAMPO%1").arg(i);
    o->xTexto = QStringLiteral("TEXTO");
}

void obsFisco(TCTe& c, int i) {
    auto* o = c.Compl.ObsFisco.New();
    o->xCampo = QStringLiteral("CAMPO%1").arg(i);
    o->xTexto = QStringLiteral("TEXTO");
}

void componente(TCTe& c, int i) {
    auto* comp = c.vPrest.Comp.New();
    comp->xNome = QStringLiteral("COMP%1").arg(i);
    comp->vComp = Currency(1);
}

void autorizado(TCTe& c, int) {
    c.autXML.New()->CNPJCPF = kCNPJRemetente;
}

void percurso(TCTe& c, int) {
    c.ide.infPercurso.New()->UFPer = QStringLiteral("PR");
}

void passagem(TCTe& c, int i) {
    c.Compl.fluxo.pass.New()->xPass = QStringLiteral("P%1").arg(i);
}

INSTANTIATE_TEST_SUITE_P(
    Listas, LimiteDeLista,
    ::testing::Values(
        CasoLimite{
            "ObsCont", preencherCTe, obsCont, 11, "//c:compl/c:ObsCont",
            "TAG:%TAGNIVEL% ID:F01/ObsCont(Observações de interesse do Contribuite) - Número de ocorrências "
            "maior que o máximo permitido - Máximo 10."},
        CasoLimite{
            "ObsFisco", preencherCTeOS, obsFisco, 11, "//c:compl/c:ObsFisco",
            "TAG:%TAGNIVEL% ID:F01/ObsFisco(Observações de interesse do Fisco) - Número de ocorrências "
            "maior que o máximo permitido - Máximo 10."},
        CasoLimite{"Comp",
                   [](TCTe& c) {
                       preencherCTe(c);
                       c.vPrest.Comp.Clear();
                   },
                   componente, 991, "//c:vPrest/c:Comp",
                   "TAG:%TAGNIVEL% ID:#211/Comp() - Número de ocorrências maior que o máximo permitido - "
                   "Máximo 990."},
        CasoLimite{"autXML", preencherGTVe, autorizado, 11, "//c:infCte/c:autXML",
                   "TAG:%TAGNIVEL% ID:F01/autXML() - Número de ocorrências maior que o máximo permitido - "
                   "Máximo 10."},
        CasoLimite{
            "infPercurso",
            [](TCTe& c) {
                preencherCTeOS(c);
                c.ide.infPercurso.Clear();
            },
            percurso, 11, "//c:ide/c:infPercurso",
            "TAG:%TAGNIVEL% ID:#023/infPercurso() - Número de ocorrências maior que o máximo permitido - "
            "Máximo 10."},
        CasoLimite{"pass", preencherCTeSimp, passagem, 991, "//c:compl/c:fluxo/c:pass",
                   "TAG:%TAGNIVEL% ID:#065/pass() - Número de ocorrências maior que o máximo permitido - "
                   "Máximo 990."}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(EscritaCTe, ComponenteZeradoOuSemNomeFicaDeFora) {
    preencherCTe(c);
    c.vPrest.Comp.New()->xNome = QStringLiteral("ZERADO");
    c.vPrest.Comp.New()->vComp = Currency(5);
    const QString xml = gerar();
    EXPECT_EQ(consultar(xml, "//c:vPrest/c:Comp/c:xNome"), QStringList{QStringLiteral("FRETE PESO")});
    EXPECT_EQ(valor(xml, "//c:vPrest/c:vTPrest"), QStringLiteral("150.00"));
}

// ---- ICMS by tax situation ----

struct CasoICMS {
    const char* nome;
    TCSTIcms cst;
    double versao;
    const char* grupo; // local names of the ICMS children, joined by '|'
    const char* cst_;  // CST written, or "<ausente>"
};

void PrintTo(const CasoICMS& c, std::ostream* os) {
    *os << c.nome;
}

class SituacaoICMS : public EscritaCTe, public ::testing::WithParamInterface<CasoICMS> {};

TEST_P(SituacaoICMS, GrupoEscrito) {
    const CasoICMS& caso = GetParam();
    preencherCTe(c);
    c.infCTe.versao = caso.versao;
    TICMS& icms = c.imp.ICMS;
    icms.CSTICMS = caso.cst;
    icms.ICMS00.CST = icms.ICMS20.CST = icms.ICMS45.CST = icms.ICMS60.CST = icms.ICMS90.CST =
        icms.ICMSOutraUF.CST = caso.cst;
    const QString xml = gerar();
    QStringList nomes;
    const int n = contar(xml, "//c:imp/c:ICMS/*");
    for (int i = 1; i <= n; ++i)
        nomes << valor(xml, QStringLiteral("local-name(//c:imp/c:ICMS/*[%1])").arg(i).toLatin1().constData());
    EXPECT_EQ(nomes.join(u'|'), QString::fromLatin1(caso.grupo));
    EXPECT_EQ(valor(xml, "//c:imp/c:ICMS/*/c:CST"), QString::fromLatin1(caso.cst_));
}

INSTANTIATE_TEST_SUITE_P(
    Situacoes, SituacaoICMS,
    ::testing::Values(CasoICMS{"cst00", TCSTIcms::cst00, 4.00, "ICMS00", "00"},
                      CasoICMS{"cst20", TCSTIcms::cst20, 4.00, "ICMS20", "20"},
                      CasoICMS{"cst40", TCSTIcms::cst40, 4.00, "ICMS45", "40"},
                      CasoICMS{"cst41", TCSTIcms::cst41, 4.00, "ICMS45", "41"},
                      CasoICMS{"cst51", TCSTIcms::cst51, 4.00, "ICMS45", "51"},
                      CasoICMS{"cst60", TCSTIcms::cst60, 4.00, "ICMS60", "60"},
                      CasoICMS{"cst90", TCSTIcms::cst90, 4.00, "ICMS90", "90"},
                      CasoICMS{"OutraUF", TCSTIcms::cstICMSOutraUF, 4.00, "ICMSOutraUF", "90"},
                      CasoICMS{"SN400", TCSTIcms::cstICMSSN, 4.00, "ICMSSN", "90"},
                      CasoICMS{"SN200", TCSTIcms::cstICMSSN, 2.00, "ICMSSN", "<ausente>"},
                      CasoICMS{"cst10", TCSTIcms::cst10, 4.00, "", "<ausente>"},
                      CasoICMS{"Vazio", TCSTIcms::cstVazio, 4.00, "", "<ausente>"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(EscritaCTe, DesoneracaoSoComValor) {
    preencherCTe(c);
    c.imp.ICMS.CSTICMS = TCSTIcms::cst20;
    c.imp.ICMS.ICMS20.CST = TCSTIcms::cst20;
    c.imp.ICMS.ICMS20.vBC = Currency(100);
    QString xml = gerar();
    EXPECT_EQ(contar(xml, "//c:ICMS20/c:vICMSDeson"), 0);
    EXPECT_EQ(contar(xml, "//c:ICMS20/c:cBenef"), 0);
    c.imp.ICMS.ICMS20.vICMSDeson = 12.34;
    xml = gerar();
    EXPECT_EQ(valor(xml, "//c:ICMS20/c:vICMSDeson"), QStringLiteral("12.34"));
    EXPECT_TRUE(alertas().contains(QStringLiteral("ID:#228/cBenef(Código do Benefício Fiscal) - Nenhum valor "
                                                  "informado.")))
        << alertas().toStdString();
}

TEST_F(EscritaCTe, PartilhaInterestadualMesmoZerada) {
    preencherCTe(c);
    c.ide.indIEToma = TindIEDest::inContribuinte;
    EXPECT_EQ(contar(gerar(), "//c:ICMSUFFim"), 0);
    c.ide.indIEToma = TindIEDest::inNaoContribuinte;
    const QString xml = gerar();
    EXPECT_EQ(valor(xml, "//c:ICMSUFFim/c:vBCUFFim"), QStringLiteral("0.00"));
    EXPECT_EQ(contar(xml, "//c:ICMSUFFim/*"), 7);
}

TEST_F(EscritaCTe, TributosFederaisDoTransporteDePessoas) {
    preencherCTeOS(c);
    const QString xml = gerar();
    EXPECT_EQ(valor(xml, "//c:infTribFed/c:vINSS"), QStringLiteral("0.00"));
    EXPECT_EQ(contar(xml, "//c:infTribFed/*"), 1);
    c.toma.CNPJCPF = kCPFDestinatario; // a person in Brazil: nothing owed, nothing written
    EXPECT_EQ(contar(gerar(), "//c:infTribFed"), 0);
}

// ---- IBS/CBS ----

struct CasoIBSCBS {
    const char* nome;
    std::function<void(TCTe&)> preencher;
    TCSTIBSCBS cst;
    int gIBSCBS;
};

void PrintTo(const CasoIBSCBS& c, std::ostream* os) {
    *os << c.nome;
}

class ValoresIBSCBS : public EscritaCTe, public ::testing::WithParamInterface<CasoIBSCBS> {};

TEST_P(ValoresIBSCBS, GrupoDeValoresPorModeloESituacao) {
    const CasoIBSCBS& caso = GetParam();
    caso.preencher(c);
    c.imp.IBSCBS.CST = caso.cst;
    c.imp.IBSCBS.cClassTrib = QStringLiteral("200001");
    EXPECT_EQ(contar(gerar(), "//c:IBSCBS/c:gIBSCBS"), caso.gIBSCBS);
}

INSTANTIATE_TEST_SUITE_P(Casos, ValoresIBSCBS,
                         ::testing::Values(CasoIBSCBS{"CTe200", preencherCTe, TCSTIBSCBS::cst200, 1},
                                           CasoIBSCBS{"OS200", preencherCTeOS, TCSTIBSCBS::cst200, 0},
                                           CasoIBSCBS{"CTe222", preencherCTe, TCSTIBSCBS::cst222, 0},
                                           CasoIBSCBS{"OS222", preencherCTeOS, TCSTIBSCBS::cst222, 1},
                                           CasoIBSCBS{"Simp000", preencherCTeSimp, TCSTIBSCBS::cst000, 1},
                                           CasoIBSCBS{"GTVe000", preencherGTVe, TCSTIBSCBS::cst000, 0}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(EscritaCTe, IBSCBSCompleto) {
    preencherCTe(c);
    TIBSCBS& g = c.imp.IBSCBS;
    g.CST = TCSTIBSCBS::cst000;
    EXPECT_EQ(contar(gerar(), "//c:IBSCBS"), 0); // no classification, no group
    g.cClassTrib = QStringLiteral("000001");
    g.indDoacao = TIndicadorEx::tieSim;
    g.gIBSCBS.vBC = 150;
    g.gIBSCBS.gIBSUF.pIBSUF = 0.1;
    g.gIBSCBS.gIBSUF.vIBSUF = 0.15;
    g.gIBSCBS.gIBSUF.gDif.pDif = 12.3456;
    g.gIBSCBS.gIBSUF.gDif.vDif = 0.02;
    g.gIBSCBS.gCBS.pCBS = 0.9;
    g.gIBSCBS.gCBS.vCBS = 1.35;
    g.gIBSCBS.gTribCompraGov.pAliqIBSUF = 0.1;
    g.gEstornoCred.vCBSEstCred = 1;
    QString xml = gerar();
    EXPECT_EQ(valor(xml, "//c:IBSCBS/c:indDoacao"), QStringLiteral("1"));
    EXPECT_EQ(valor(xml, "//c:gIBSUF/c:pIBSUF"), QStringLiteral("0.1000"));
    EXPECT_EQ(valor(xml, "//c:gIBSUF/c:gDif/c:pDif"), QStringLiteral("12.3456"));
    EXPECT_EQ(valor(xml, "//c:gIBSMun/c:pIBSMun"), QStringLiteral("0.0000"));
    EXPECT_EQ(contar(xml, "//c:gIBSMun/c:gDif"), 0);
    EXPECT_EQ(valor(xml, "//c:gCBS/c:vCBS"), QStringLiteral("1.35"));
    EXPECT_EQ(contar(xml, "//c:gRed"), 0);
    EXPECT_EQ(contar(xml, "//c:gTribCompraGov"), 0); // no government buyer
    EXPECT_EQ(valor(xml, "//c:gEstornoCred/c:vCBSEstCred"), QStringLiteral("1.00"));
    EXPECT_EQ(contar(xml, "//c:imp/c:vTotDFe"), 0);

    c.ide.gCompraGov.tpEnteGov = TtpEnteGov::tcgMunicipios;
    c.ide.gCompraGov.pRedutor = 10;
    c.imp.vTotDFe = 150;
    xml = gerar();
    EXPECT_EQ(contar(xml, "//c:gIBSCBS/c:gTribCompraGov"), 1);
    EXPECT_EQ(contar(xml, "//c:gRed"), 3); // the government reduction reaches every rate
    EXPECT_EQ(valor(xml, "local-name(//c:imp/*[last()])"), QStringLiteral("vTotDFe"));
    EXPECT_EQ(valor(xml, "//c:imp/c:vTotDFe"), QStringLiteral("150.00"));
}

// ---- totals, technician ----

TEST_F(EscritaCTe, RespTecSemTokenSemHash) {
    preencherCTe(c);
    QString xml = gerar();
    EXPECT_EQ(contar(xml, "//c:infRespTec/c:idCSRT"), 0);
    EXPECT_EQ(contar(xml, "//c:infRespTec/c:hashCSRT"), 0);
    w.IdCSRT = 1;
    w.CSRT = QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");
    xml = gerar();
    EXPECT_EQ(valor(xml, "//c:infRespTec/c:idCSRT"), QStringLiteral("001"));
    EXPECT_EQ(valor(xml, "//c:infRespTec/c:hashCSRT"), CalcularHashCSRT(w.CSRT, w.ChaveCTe));
    EXPECT_FALSE(xml.contains(w.CSRT));
}

TEST_F(EscritaCTe, TotaisDoSimplificadoEOrdemDosGrupos) {
    preencherCTeSimp(c);
    const QString xml = gerar();
    EXPECT_EQ(valor(xml, "//c:total/c:vTRec"), QStringLiteral("150.00"));
    QStringList grupos;
    const int n = contar(xml, "//c:infCte/*");
    for (int i = 1; i <= n; ++i)
        grupos << valor(xml, QStringLiteral("local-name(//c:infCte/*[%1])").arg(i).toLatin1().constData());
    // The content groups in between come from their own writers: check the frame's own order.
    const QStringList proprios = {QStringLiteral("ide"),   QStringLiteral("emit"),
                                  QStringLiteral("toma"),  QStringLiteral("imp"),
                                  QStringLiteral("total"), QStringLiteral("infRespTec")};
    QStringList vistos;
    for (const QString& g : grupos)
        if (proprios.contains(g))
            vistos << g;
    EXPECT_EQ(vistos, proprios);
}

// ---- time zone of the issuer's state, from the system's tzdata ----

struct CasoFuso {
    int cUF;
    int mes;
    const char* esperado;
};

class FusoDoEstado : public ::testing::TestWithParam<CasoFuso> {};

TEST_P(FusoDoEstado, DhEmiComODeslocamentoDoEstado) {
    testsupport::FusoFixo fuso(TTimeZoneModoDeduzir::tzPCN);
    TCTe c;
    preencherCTe(c);
    c.ide.cUF = GetParam().cUF;
    c.ide.dhEmi = dh(2026, GetParam().mes, 10, 10, 30, 0);
    TCTeXmlWriter w(c);
    w.GerarXml();
    EXPECT_EQ(valor(w.GetXml(), "//c:ide/c:dhEmi").right(6), QString::fromLatin1(GetParam().esperado));
}

INSTANTIATE_TEST_SUITE_P(Estados, FusoDoEstado,
                         ::testing::Values(CasoFuso{35, 12, "-03:00"}, CasoFuso{13, 12, "-04:00"},
                                           CasoFuso{12, 12, "-05:00"}, CasoFuso{26, 6, "-03:00"}));

// Sao Paulo kept summer time until 2019: an old document carries that offset.
TEST(FusoHistorico, VeraoDe2018EmSaoPaulo) {
    testsupport::FusoFixo fuso(TTimeZoneModoDeduzir::tzPCN);
    TCTe c;
    preencherCTe(c);
    c.ide.dhEmi = dh(2018, 12, 10, 10, 30, 0);
    TCTeXmlWriter w(c);
    w.GerarXml();
    EXPECT_EQ(valor(w.GetXml(), "//c:ide/c:dhEmi"), QStringLiteral("2018-12-10T10:30:00-02:00"));
}

} // namespace

namespace {

// ---- substitution: which reference the substitute CT-e carries, by layout ----

struct CasoSubstituicao {
    const char* nome;
    double versao;
    std::function<void(TInfCteSub&)> preencher;
    const char* filhos; // local names of infCteSub's children, joined by '|'
    const char* alerta; // a line the alerts must hold, or empty for none
};

void PrintTo(const CasoSubstituicao& c, std::ostream* os) {
    *os << c.nome;
}

class Substituicao : public EscritaCTe, public ::testing::WithParamInterface<CasoSubstituicao> {};

QStringList nomesDosFilhos(const QString& xml, const char* xpath) {
    QStringList nomes;
    const int n = contar(xml, xpath);
    for (int i = 1; i <= n; ++i)
        nomes << valor(xml, QStringLiteral("local-name((%1)[%2])")
                                .arg(QString::fromLatin1(xpath))
                                .arg(i)
                                .toLatin1()
                                .constData());
    return nomes;
}

TEST_P(Substituicao, ReferenciaPorVersao) {
    const CasoSubstituicao& caso = GetParam();
    preencherCTe(c);
    c.infCTe.versao = caso.versao;
    c.ide.tpCTe = TpcteTipoCTe::tcSubstituto;
    TInfCteSub& sub = c.infCTeNorm.infCteSub;
    sub.chCte = kChaveNFe;
    caso.preencher(sub);
    const QString xml = gerar();
    EXPECT_EQ(nomesDosFilhos(xml, "//c:infCteSub/*").join(u'|'), QString::fromLatin1(caso.filhos));
    if (*caso.alerta) {
        EXPECT_TRUE(alertas().contains(QString::fromUtf8(caso.alerta))) << alertas().toStdString();
    }
}

const QString kChaveCTe = QStringLiteral("35261211222333000181570010000000011000000015");

INSTANTIATE_TEST_SUITE_P(
    Casos, Substituicao,
    ::testing::Values(CasoSubstituicao{"RefNFePrevaleceSobreRefNF", 3.00,
                                       [](TInfCteSub& s) {
                                           s.tomaICMS.refNFe = kChaveNFe;
                                           s.tomaICMS.refNF.CNPJCPF = kCNPJRemetente;
                                       },
                                       "chCte|tomaICMS", ""},
                      CasoSubstituicao{"RefNFSemRefNFe", 3.00,
                                       [](TInfCteSub& s) {
                                           s.tomaICMS.refNF.CNPJCPF = kCNPJRemetente;
                                           s.tomaICMS.refNF.mod = QStringLiteral("01");
                                           s.tomaICMS.refNF.serie = 1;
                                           s.tomaICMS.refNF.nro = 55;
                                           s.tomaICMS.refNF.valor = Currency(10);
                                           s.tomaICMS.refNF.dEmi = dh(2026, 12, 1);
                                       },
                                       "chCte|tomaICMS", ""},
                      CasoSubstituicao{"NenhumaReferencia", 3.00, [](TInfCteSub&) {}, "chCte|tomaICMS",
                                       "ID:#407/refCte(Chave do DFe) - Nenhum valor informado."},
                      CasoSubstituicao{"AnulacaoEm300", 3.00, [](TInfCteSub& s) { s.refCteAnu = kChaveCTe; },
                                       "chCte|refCteAnu", ""},
                      CasoSubstituicao{"TomadorNaoContribuinteEm200", 2.00,
                                       [](TInfCteSub& s) { s.tomaNaoICMS.refCteAnu = kChaveCTe; },
                                       "chCte|tomaNaoICMS", ""},
                      CasoSubstituicao{"AlteraTomadorEm300", 3.00,
                                       [](TInfCteSub& s) {
                                           s.tomaICMS.refNFe = kChaveNFe;
                                           s.indAlteraToma = TIndicador::tiSim;
                                       },
                                       "chCte|tomaICMS|indAlteraToma", ""},
                      CasoSubstituicao{"SoChaveEm400", 4.00,
                                       [](TInfCteSub& s) {
                                           s.tomaICMS.refNFe = kChaveNFe;
                                           s.refCteAnu = kChaveCTe;
                                       },
                                       "chCte", ""},
                      CasoSubstituicao{"AlteraTomadorEm400", 4.00,
                                       [](TInfCteSub& s) { s.indAlteraToma = TIndicador::tiSim; },
                                       "chCte|indAlteraToma", ""},
                      CasoSubstituicao{"NaoAlteraTomador", 4.00,
                                       [](TInfCteSub& s) { s.indAlteraToma = TIndicador::tiNao; }, "chCte",
                                       ""}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(EscritaCTe, TomaICMSComUmaSoReferencia) {
    preencherCTe(c);
    c.infCTe.versao = 3.00;
    c.ide.tpCTe = TpcteTipoCTe::tcSubstituto;
    TInfCteSub& sub = c.infCTeNorm.infCteSub;
    sub.chCte = kChaveNFe;
    sub.tomaICMS.refNFe = kChaveNFe;
    sub.tomaICMS.refNF.CNPJCPF = kCNPJRemetente;
    sub.tomaICMS.refCte = kChaveCTe;
    EXPECT_EQ(nomesDosFilhos(gerar(), "//c:tomaICMS/*"), QStringList{QStringLiteral("refNFe")});
    sub.tomaICMS.refNFe.clear();
    EXPECT_EQ(nomesDosFilhos(gerar(), "//c:tomaICMS/*"), QStringList{QStringLiteral("refNF")});
    sub.tomaICMS.refNF.CNPJCPF = QStringLiteral("  ");
    const QString xml = gerar();
    EXPECT_EQ(nomesDosFilhos(xml, "//c:tomaICMS/*"), QStringList{QStringLiteral("refCte")});
    EXPECT_EQ(valor(xml, "//c:tomaICMS/c:refCte"), kChaveCTe);
}

// ---- how values become text ----

TEST_F(EscritaCTe, DecimaisComPontoQualquerQueSejaOLocal) {
    const QLocale anterior;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    preencherCTe(c);
    c.imp.IBSCBS.CST = TCSTIBSCBS::cst000;
    c.imp.IBSCBS.cClassTrib = QStringLiteral("000001");
    c.imp.IBSCBS.gIBSCBS.gCBS.pCBS = 0.9;
    const QString xml = gerar();
    QLocale::setDefault(anterior);
    EXPECT_EQ(valor(xml, "//c:vPrest/c:vTPrest"), QStringLiteral("150.00"));
    EXPECT_EQ(valor(xml, "//c:gCBS/c:pCBS"), QStringLiteral("0.9000"));
    EXPECT_EQ(valor(xml, "//c:infCarga/c:infQ/c:qCarga"), QStringLiteral("1500.0000"));
}

TEST_F(EscritaCTe, InteirosComZerosAEsquerda) {
    preencherCTe(c);
    c.rem.enderReme.CEP = 0;
    c.ide.serie = 0;
    c.ide.cCT = 42;
    const QString xml = gerar();
    EXPECT_EQ(valor(xml, "//c:enderReme/c:CEP"), QStringLiteral("00000000"));
    EXPECT_EQ(valor(xml, "//c:ide/c:serie"), QStringLiteral("0"));
    EXPECT_EQ(valor(xml, "//c:ide/c:cCT"), QStringLiteral("00000042"));
    EXPECT_EQ(valor(xml, "//c:enderEmit/c:CEP"), QStringLiteral("01001000"));
    EXPECT_TRUE(w.ListaDeAlertas.isEmpty()) << alertas().toStdString();
}

TEST_F(EscritaCTe, NumeroDoEnderecoCompletadoSoQuandoPedido) {
    preencherCTe(c);
    c.rem.enderReme.nro = QStringLiteral("7");
    c.Emit.enderEmit.nro = QStringLiteral("S/N");
    EXPECT_EQ(valor(gerar(), "//c:enderReme/c:nro"), QStringLiteral("7"));
    w.Options().CompletarNro = true;
    const QString xml = gerar();
    EXPECT_EQ(valor(xml, "//c:enderReme/c:nro"), QStringLiteral("007"));
    EXPECT_EQ(valor(xml, "//c:enderEmit/c:nro"), QStringLiteral("S/N"));
}

TEST_F(EscritaCTe, MunicipiosCompletadosPelaTabela) {
    testsupport::TempDir pasta;
    testsupport::writeFile(pasta.file(QStringLiteral("McIBGE.txt")),
                           "codigo;nome;uf;sigla\n3550308;SAO PAULO;35;SP\n3304557;RIO DE JANEIRO;33;RJ\n");
    preencherCTe(c);
    c.rem.enderReme.cMun = 0;
    c.dest.enderDest.xMun.clear();
    c.Emit.enderEmit.cMun = 0;
    const QString sem = gerar();
    EXPECT_EQ(valor(sem, "//c:enderReme/c:cMun"), QStringLiteral("0000000"));
    EXPECT_TRUE(
        alertas().contains(QStringLiteral("ID:C09/cMun(Código IBGE do município) - Conteúdo inválido.")));
    w.Options().NormatizarMunicipios = true;
    w.Options().PathArquivoMunicipios = pasta.path();
    const QString com = gerar();
    EXPECT_EQ(valor(com, "//c:enderReme/c:cMun"), QStringLiteral("3550308"));
    EXPECT_EQ(valor(com, "//c:enderEmit/c:cMun"), QStringLiteral("3550308"));
    EXPECT_EQ(valor(com, "//c:enderDest/c:xMun"), QStringLiteral("RIO DE JANEIRO"));
    EXPECT_TRUE(w.ListaDeAlertas.isEmpty()) << alertas().toStdString();
}

} // namespace
