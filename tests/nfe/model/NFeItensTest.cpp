// The items of the NF-e writer: the ICMS group by CST, CSOSN and forcing option, the product and
// its sub-groups, the other item taxes, and whole notes checked against the official schema.
#include "dfe/ssl/McDFeXsLibXml2.h"
#include "nfe/model/McNFeXmlWriter.h"
#include "platform/dfeutil/McDateTime.h"

#include "tests/nfe/model/conversao/ImprimirQt.h"
#include "tests/support/TestSupport.h"

#include <QProcess>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

TDateTime dh(int a, int m, int d, int h = 0, int mi = 0) {
    return CodificarDataHora(QDate(a, m, d), QTime(h, mi));
}

Currency c(double v) {
    return Currency::fromDouble(v);
}

// Offsets fixed at -03:00, whatever the machine's zone.
class FusoFixo {
  public:
    FusoFixo() : m_anterior(TimeZoneConfGlobal()) {
        TimeZoneConfGlobal().SetModo(TTimeZoneModoDeduzir::tzManual);
        TimeZoneConfGlobal().SetTimeZoneStr(QStringLiteral("-03:00"));
    }
    ~FusoFixo() { TimeZoneConfGlobal() = m_anterior; }

  private:
    TTimeZoneConf m_anterior;
};

// A valid model-55 note of a normal-regime issuer, in production, without items.
void preencherNota(TNFe& n) {
    n.infNFe.versao = 4.00;
    TIde& ide = n.Ide;
    ide.cUF = 35;
    ide.cNF = 12345678;
    ide.natOp = QStringLiteral("VENDA DE MERCADORIA");
    ide.mod = 55;
    ide.serie = 1;
    ide.nNF = 321;
    ide.dEmi = dh(2024, 5, 10, 14, 30);
    ide.tpNF = TTipoNFe::tnSaida;
    ide.cMunFG = 3550308;
    ide.tpImp = TMcTipoImpressao::tiRetrato;
    ide.tpAmb = TMcTipoAmbiente::taProducao;
    ide.indFinal = TpcnIndFinal::indFinal1;
    ide.indPres = TpcnIndPres::indPres1;
    ide.verProc = QStringLiteral("Mercanta 1.0");
    n.Emit.CNPJCPF = QStringLiteral("11222333000181");
    n.Emit.xNome = QStringLiteral("EMPRESA TESTE LTDA");
    n.Emit.IE = QStringLiteral("110042490114");
    n.Emit.CRT = TpcnCRT::crt3;
    auto& e = n.Emit.EnderEmit;
    e.xLgr = QStringLiteral("RUA DAS FLORES");
    e.nro = QStringLiteral("100");
    e.xBairro = QStringLiteral("CENTRO");
    e.cMun = 3550308;
    e.xMun = QStringLiteral("SAO PAULO");
    e.UF = QStringLiteral("SP");
    e.CEP = 1001000;
    n.Dest.CNPJCPF = QStringLiteral("12345678909");
    n.Dest.xNome = QStringLiteral("JOSE DA SILVA");
    n.Dest.indIEDest = TindIEDest::inNaoContribuinte;
    auto& d = n.Dest.EnderDest;
    d.xLgr = QStringLiteral("AVENIDA PAULISTA");
    d.nro = QStringLiteral("1000");
    d.xBairro = QStringLiteral("BELA VISTA");
    d.cMun = 3550308;
    d.xMun = QStringLiteral("SAO PAULO");
    d.UF = QStringLiteral("SP");
    d.CEP = 1310100;
}

TDetCollectionItem& novoItem(TNFe& n) {
    TDetCollectionItem& it = *n.Det.New();
    TProd& p = it.Prod;
    p.nItem = n.Det.Count();
    p.cProd = QStringLiteral("00%1").arg(p.nItem);
    p.cEAN = QStringLiteral("7891000053508");
    p.xProd = QStringLiteral("CAMISETA DE ALGODAO");
    p.NCM = QStringLiteral("61091000");
    p.CFOP = QStringLiteral("5102");
    p.uCom = QStringLiteral("UN");
    p.qCom = c(2);
    p.vUnCom = 10.5;
    p.vProd = c(21);
    p.cEANTrib = p.cEAN;
    p.uTrib = QStringLiteral("UN");
    p.qTrib = c(2);
    p.vUnTrib = 10.5;
    it.Imposto.ICMS.CST = TCSTIcms::cst00;
    it.Imposto.ICMS.CSOSN = TCSOSNIcms::csosn102;
    return it;
}

QStringList textos(const std::vector<const char*>& v) {
    QStringList l;
    for (const char* s : v)
        l << QString::fromUtf8(s);
    return l;
}

class NFeItens : public ::testing::Test {
  protected:
    FusoFixo fuso;
    TNFe nfe;
    TNFeXmlWriter w{nfe};

    void SetUp() override {
        preencherNota(nfe);
        novoItem(nfe);
    }
    TDetCollectionItem& item(int i = 0) { return *nfe.Det.GetItem(i); }
    QString gerar() {
        w.GerarXml();
        return w.GetXml();
    }
};

// ---- ICMS: one row per group, code and option, with the whole ICMS element expected ----

using TPreparo = std::function<void(TNFe&, TICMS&, TNFeXmlWriterOptions&)>;

struct CasoICMS {
    const char* nome;
    TPreparo preparar;
    const char* icms;
    std::vector<const char*> alertas = {};
};

void PrintTo(const CasoICMS& caso, std::ostream* os) {
    *os << caso.nome;
}

class NFeICMS : public NFeItens, public ::testing::WithParamInterface<CasoICMS> {};

TEST_P(NFeICMS, GrupoEscrito) {
    const CasoICMS& caso = GetParam();
    caso.preparar(nfe, item().Imposto.ICMS, w.GetOptions());
    const QString xml = gerar();
    const QString esperado = QStringLiteral("<imposto>") + QString::fromUtf8(caso.icms);
    EXPECT_TRUE(xml.contains(esperado))
        << "esperado: " << esperado.toStdString()
        << "\nescrito:  " << xml.mid(xml.indexOf(u"<imposto>"), 700).toStdString();
    EXPECT_EQ(w.ListaDeAlertas, textos(caso.alertas));
}

void cst(TICMS& i, TCSTIcms v) {
    i.CST = v;
}
void simples(TNFe& n, TICMS& i, TCSOSNIcms v) {
    n.Emit.CRT = TpcnCRT::crt1;
    i.CSOSN = v;
}
void proprio(TICMS& i) {
    i.modBC = TpcnModBC::modBC3;
    i.vBC = c(100);
    i.pICMS = c(18);
    i.vICMS = c(18);
}
void substituicao(TICMS& i) {
    i.modBCST = TpcnModBCST::modBCST4;
    i.pMVAST = c(40);
    i.vBCST = c(140);
    i.pICMSST = c(18);
    i.vICMSST = c(7.2);
}
void fcp(TICMS& i) {
    i.vBCFCP = c(100);
    i.pFCP = c(2);
    i.vFCP = c(2);
}
void fcpST(TICMS& i) {
    i.vBCFCPST = c(140);
    i.pFCPST = c(2);
    i.vFCPST = c(0.8);
}

#define O0 "<orig>0</orig>"
#define PROPRIO "<modBC>3</modBC><vBC>100.00</vBC><pICMS>18.0000</pICMS><vICMS>18.00</vICMS>"
#define ST                                                                                                   \
    "<modBCST>4</modBCST><pMVAST>40.0000</pMVAST><vBCST>140.00</vBCST><pICMSST>18.0000</pICMSST>"            \
    "<vICMSST>7.20</vICMSST>"
#define FCP "<vBCFCP>100.00</vBCFCP><pFCP>2.0000</pFCP><vFCP>2.00</vFCP>"
#define FCPST "<vBCFCPST>140.00</vBCFCPST><pFCPST>2.0000</pFCPST><vFCPST>0.80</vFCPST>"
#define RET_ZERO                                                                                             \
    "<vBCSTRet>0.00</vBCSTRet><pST>0.0000</pST><vICMSSubstituto>0.00</vICMSSubstituto><vICMSSTRet>0.00</"    \
    "vICMSSTRet>"
#define EFET_ZERO                                                                                            \
    "<pRedBCEfet>0.0000</pRedBCEfet><vBCEfet>0.00</vBCEfet><pICMSEfet>0.0000</pICMSEfet><vICMSEfet>0.00</"   \
    "vICMSEfet>"

const CasoICMS kCasosICMS[] = {
    // normal regime
    {"cst00", [](auto&, auto& i, auto&) { proprio(i); },
     "<ICMS><ICMS00>" O0 "<CST>00</CST>" PROPRIO "</ICMS00></ICMS>"},
    {"cst00_FCP",
     [](auto&, auto& i, auto&) {
         proprio(i);
         fcp(i);
     },
     "<ICMS><ICMS00>" O0 "<CST>00</CST>" PROPRIO "<pFCP>2.0000</pFCP><vFCP>2.00</vFCP></ICMS00></ICMS>"},
    {"cst00_leiaute300_semFCP",
     [](auto& n, auto& i, auto&) {
         n.infNFe.versao = 3.00;
         proprio(i);
         fcp(i);
     },
     "<ICMS><ICMS00>" O0
     "<CST>00</CST><modBC>3</modBC><vBC>100.00</vBC><pICMS>18.00</pICMS><vICMS>18.00</vICMS>"
     "</ICMS00></ICMS>"},
    {"cst10_FCP_FCPST_desoneracaoST",
     [](auto&, auto& i, auto&) {
         cst(i, TCSTIcms::cst10);
         i.orig = TOrigemMercadoria::oeEstrangeiraImportacaoDireta;
         proprio(i);
         i.pRedBC = c(10); // not written without sharing data
         fcp(i);
         substituicao(i);
         fcpST(i);
         i.vICMSSTDeson = c(3);
         i.motDesICMSST = TpcnMotDesICMS::motDesICMS3;
     },
     "<ICMS><ICMS10><orig>1</orig><CST>10</CST><modBC>3</modBC><vBC>100.00</vBC><pICMS>18.0000</pICMS>"
     "<vICMS>18.00</vICMS>" FCP ST FCPST "<vICMSSTDeson>3.00</vICMSSTDeson><motDesICMSST>3</motDesICMSST>"
     "</ICMS10></ICMS>"},
    {"cst10_comUFST",
     [](auto&, auto& i, auto&) {
         cst(i, TCSTIcms::cst10);
         proprio(i);
         i.pRedBC = c(10);
         substituicao(i);
         i.UFST = QStringLiteral("RJ");
         i.pBCOp = c(50);
     },
     "<ICMS><ICMS10>" O0 "<CST>10</CST><modBC>3</modBC><vBC>100.00</vBC><pRedBC>10.00</pRedBC><pICMS>18.0000"
     "</pICMS><vICMS>18.00</vICMS>" ST "<pBCOp>50.0000</pBCOp><UFST>RJ</UFST></ICMS10></ICMS>"},
    {"cstPart10",
     [](auto&, auto& i, auto&) {
         cst(i, TCSTIcms::cstPart10);
         proprio(i);
         substituicao(i);
         i.pBCOp = c(50);
         i.UFST = QStringLiteral("RJ");
     },
     "<ICMS><ICMSPart>" O0 "<CST>10</CST>" PROPRIO ST
     "<pBCOp>50.0000</pBCOp><UFST>RJ</UFST></ICMSPart></ICMS>"},
    {"cst20_desonerado",
     [](auto&, auto& i, auto&) {
         cst(i, TCSTIcms::cst20);
         proprio(i);
         i.pRedBC = c(33.33);
         i.vICMSDeson = c(5);
         i.motDesICMS = TpcnMotDesICMS::motDesICMS9;
         i.indDeduzDeson = TIndicadorEx::tieSim;
     },
     "<ICMS><ICMS20>" O0
     "<CST>20</CST><modBC>3</modBC><pRedBC>33.3300</pRedBC><vBC>100.00</vBC><pICMS>18.0000"
     "</pICMS><vICMS>18.00</vICMS><vICMSDeson>5.00</vICMSDeson><motDesICMS>9</motDesICMS><indDeduzDeson>1"
     "</indDeduzDeson></ICMS20></ICMS>"},
    {"cst30",
     [](auto&, auto& i, auto&) {
         cst(i, TCSTIcms::cst30);
         substituicao(i);
         i.pRedBCST = c(5);
         fcpST(i);
     },
     "<ICMS><ICMS30>" O0
     "<CST>30</CST><modBCST>4</modBCST><pMVAST>40.0000</pMVAST><pRedBCST>5.0000</pRedBCST>"
     "<vBCST>140.00</vBCST><pICMSST>18.0000</pICMSST><vICMSST>7.20</vICMSST>" FCPST "</ICMS30></ICMS>"},
    {"cst40_semDesoneracao", [](auto&, auto& i, auto&) { cst(i, TCSTIcms::cst40); },
     "<ICMS><ICMS40>" O0 "<CST>40</CST></ICMS40></ICMS>"},
    {"cst40_desonerado_semIndicador",
     [](auto&, auto& i, auto&) {
         cst(i, TCSTIcms::cst40);
         i.vICMSDeson = c(10);
     },
     "<ICMS><ICMS40>" O0
     "<CST>40</CST><vICMSDeson>10.00</vICMSDeson><motDesICMS>1</motDesICMS></ICMS40></ICMS>"},
    {"cst41_leiaute300",
     [](auto& n, auto& i, auto&) {
         n.infNFe.versao = 3.00;
         cst(i, TCSTIcms::cst41);
         i.vICMS = c(5);
         i.motDesICMS = TpcnMotDesICMS::motDesICMS7;
         i.vICMSDeson = c(5); // only from 3.10
     },
     "<ICMS><ICMS40>" O0 "<CST>41</CST><vICMS>5.00</vICMS><motDesICMS>7</motDesICMS></ICMS40></ICMS>"},
    {"cst50", [](auto&, auto& i, auto&) { cst(i, TCSTIcms::cst50); },
     "<ICMS><ICMS40>" O0 "<CST>50</CST></ICMS40></ICMS>"},
    {"cst51_parana_zerado",
     [](auto& n, auto& i, auto&) {
         n.Ide.cUF = 41;
         cst(i, TCSTIcms::cst51);
     },
     "<ICMS><ICMS51>" O0 "<CST>51</CST><modBC>0</modBC><pRedBC>0.0000</pRedBC><vBC>0.00</vBC><pICMS>0.0000"
     "</pICMS><vICMSOp>0.00</vICMSOp><pDif>0.0000</pDif><vICMSDif>0.00</vICMSDif><vICMS>0.00</vICMS></ICMS51>"
     "</ICMS>"},
    {"cst51_saoPaulo_zerado", [](auto&, auto& i, auto&) { cst(i, TCSTIcms::cst51); },
     "<ICMS><ICMS51>" O0 "<CST>51</CST><modBC>0</modBC></ICMS51></ICMS>"},
    {"cst51_diferimento_FCP",
     [](auto&, auto& i, auto&) {
         cst(i, TCSTIcms::cst51);
         i.modBC = TpcnModBC::modBCVazio;
         i.cBenefRBC = QStringLiteral("SP810001");
         i.vBC = c(100);
         i.pICMS = c(18);
         i.vICMSOp = c(18);
         i.pDif = c(100);
         i.vICMSDif = c(18);
         fcp(i);
         i.pFCPDif = c(100);
         i.vFCPDif = c(2);
     },
     "<ICMS><ICMS51>" O0 "<CST>51</CST><cBenefRBC>SP810001</cBenefRBC><vBC>100.00</vBC><pICMS>18.0000</pICMS>"
     "<vICMSOp>18.00</vICMSOp><pDif>100.0000</pDif><vICMSDif>18.00</vICMSDif>" FCP
     "<pFCPDif>100.0000</pFCPDif><vFCPDif>2.00</vFCPDif></ICMS51></ICMS>"},
    {"cst60_zerado_semForcar", [](auto&, auto& i, auto&) { cst(i, TCSTIcms::cst60); },
     "<ICMS><ICMS60>" O0 "<CST>60</CST></ICMS60></ICMS>"},
    {"cst60_forcar938_sempre",
     [](auto&, auto& i, auto& o) {
         cst(i, TCSTIcms::cst60);
         o.ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtSempre;
     },
     "<ICMS><ICMS60>" O0 "<CST>60</CST>" RET_ZERO "</ICMS60></ICMS>"},
    {"cst60_forcar938_producao_emProducao",
     [](auto&, auto& i, auto& o) {
         cst(i, TCSTIcms::cst60);
         o.ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtSomenteProducao;
     },
     "<ICMS><ICMS60>" O0 "<CST>60</CST>" RET_ZERO "</ICMS60></ICMS>"},
    {"cst60_forcar938_homologacao_emProducao",
     [](auto&, auto& i, auto& o) {
         cst(i, TCSTIcms::cst60);
         o.ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtSomenteHomologacao;
     },
     "<ICMS><ICMS60>" O0 "<CST>60</CST></ICMS60></ICMS>"},
    {"cst60_forcar906_homologacao_consumidorFinal",
     [](auto& n, auto& i, auto& o) {
         n.Ide.tpAmb = TMcTipoAmbiente::taHomologacao;
         cst(i, TCSTIcms::cst60);
         o.ForcarGerarTagRejeicao906 = TForcarGeracaoTag::fgtSomenteHomologacao;
     },
     "<ICMS><ICMS60>" O0 "<CST>60</CST>" EFET_ZERO "</ICMS60></ICMS>"},
    {"cst60_forcar906_semConsumidorFinal",
     [](auto& n, auto& i, auto& o) {
         n.Ide.tpAmb = TMcTipoAmbiente::taHomologacao;
         n.Ide.indFinal = TpcnIndFinal::indFinal0;
         cst(i, TCSTIcms::cst60);
         o.ForcarGerarTagRejeicao906 = TForcarGeracaoTag::fgtSempre;
     },
     "<ICMS><ICMS60>" O0 "<CST>60</CST></ICMS60></ICMS>"},
    {"cst60_forcar906_nunca",
     [](auto&, auto& i, auto& o) {
         cst(i, TCSTIcms::cst60);
         o.ForcarGerarTagRejeicao906 = TForcarGeracaoTag::fgtNunca;
     },
     "<ICMS><ICMS60>" O0 "<CST>60</CST></ICMS60></ICMS>"},
    {"cst60_retidoSemForcar_FCPSTRet",
     [](auto&, auto& i, auto&) {
         cst(i, TCSTIcms::cst60);
         i.vBCSTRet = c(50);
         i.pST = c(18);
         i.vICMSSTRet = c(9);
         i.vBCFCPSTRet = c(50);
         i.pFCPSTRet = c(2);
         i.vFCPSTRet = c(1);
     },
     "<ICMS><ICMS60>" O0
     "<CST>60</CST><vBCSTRet>50.00</vBCSTRet><pST>18.0000</pST><vICMSSTRet>9.00</vICMSSTRet>"
     "<vBCFCPSTRet>50.00</vBCFCPSTRet><pFCPSTRet>2.0000</pFCPSTRet><vFCPSTRet>1.00</vFCPSTRet></ICMS60></"
     "ICMS>"},
    {"cst70_desonerado",
     [](auto&, auto& i, auto&) {
         cst(i, TCSTIcms::cst70);
         proprio(i);
         i.pRedBC = c(10);
         substituicao(i);
         i.vICMSDeson = c(2);
         i.vICMSSTDeson = c(1);
         i.motDesICMSST = TpcnMotDesICMS::motDesICMS12;
     },
     "<ICMS><ICMS70>" O0
     "<CST>70</CST><modBC>3</modBC><pRedBC>10.0000</pRedBC><vBC>100.00</vBC><pICMS>18.0000"
     "</pICMS><vICMS>18.00</vICMS>" ST
     "<vICMSDeson>2.00</vICMSDeson><motDesICMS>1</motDesICMS><vICMSSTDeson>1.00"
     "</vICMSSTDeson><motDesICMSST>12</motDesICMSST></ICMS70></ICMS>"},
    {"cst80", [](auto&, auto& i, auto&) { cst(i, TCSTIcms::cst80); },
     "<ICMS><ICMS80>" O0 "<CST>80</CST></ICMS80></ICMS>"},
    {"cst81", [](auto&, auto& i, auto&) { cst(i, TCSTIcms::cst81); },
     "<ICMS><ICMS81>" O0 "<CST>81</CST></ICMS81></ICMS>"},
    {"cst90_zerado", [](auto&, auto& i, auto&) { cst(i, TCSTIcms::cst90); },
     "<ICMS><ICMS90>" O0 "<CST>90</CST></ICMS90></ICMS>"},
    {"cst90_completo",
     [](auto&, auto& i, auto&) {
         cst(i, TCSTIcms::cst90);
         proprio(i);
         fcp(i);
         substituicao(i);
         fcpST(i);
         i.vICMSDeson = c(1);
     },
     "<ICMS><ICMS90>" O0 "<CST>90</CST>" PROPRIO FCP
     "<modBCST>4</modBCST><pMVAST>40.00</pMVAST><vBCST>140.00</vBCST><pICMSST>18.0000</pICMSST><vICMSST>7.20"
     "</vICMSST>" FCPST "<vICMSDeson>1.00</vICMSDeson><motDesICMS>1</motDesICMS></ICMS90></ICMS>"},
    {"cstPart90",
     [](auto&, auto& i, auto&) {
         cst(i, TCSTIcms::cstPart90);
         proprio(i);
         fcp(i); // only CST 90 writes these
         i.vICMSDeson = c(1);
         i.UFST = QStringLiteral("MG");
     },
     "<ICMS><ICMSPart>" O0 "<CST>90</CST>" PROPRIO "<pBCOp>0.0000</pBCOp><UFST>MG</UFST></ICMSPart></ICMS>"},
    {"cstRep41",
     [](auto&, auto& i, auto&) {
         cst(i, TCSTIcms::cstRep41);
         i.vBCSTRet = c(50);
         i.vICMSSTRet = c(9);
         i.vBCSTDest = c(50);
         i.vICMSSTDest = c(6);
     },
     "<ICMS><ICMSST>" O0
     "<CST>41</CST><vBCSTRet>50.00</vBCSTRet><vICMSSTRet>9.00</vICMSSTRet><vBCSTDest>50.00"
     "</vBCSTDest><vICMSSTDest>6.00</vICMSSTDest></ICMSST></ICMS>"},
    {"cstRep41_forcar938_e_906",
     [](auto&, auto& i, auto& o) {
         cst(i, TCSTIcms::cstRep41);
         o.ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtSempre;
         o.ForcarGerarTagRejeicao906 = TForcarGeracaoTag::fgtSomenteProducao;
     },
     "<ICMS><ICMSST>" O0 "<CST>41</CST>" RET_ZERO
     "<vBCSTDest>0.00</vBCSTDest><vICMSSTDest>0.00</vICMSSTDest>" EFET_ZERO "</ICMSST></ICMS>"},
    {"cstRep60_FCPSTRet",
     [](auto&, auto& i, auto&) {
         cst(i, TCSTIcms::cstRep60);
         i.vBCFCPSTRet = c(50);
         i.vFCPSTRet = c(1);
     },
     "<ICMS><ICMSST>" O0
     "<CST>60</CST><vBCSTRet>0.00</vBCSTRet><vICMSSTRet>0.00</vICMSSTRet><vBCFCPSTRet>50.00"
     "</vBCFCPSTRet><vFCPSTRet>1.00</vFCPSTRet><vBCSTDest>0.00</vBCSTDest><vICMSSTDest>0.00</vICMSSTDest>"
     "</ICMSST></ICMS>"},
    {"cstRep60_leiaute310",
     [](auto& n, auto& i, auto&) {
         n.infNFe.versao = 3.10;
         cst(i, TCSTIcms::cstRep60);
     },
     "<ICMS><ICMS60>" O0 "<CST>60</CST><vBCSTRet>0.00</vBCSTRet><vICMSSTRet>0.00</vICMSSTRet><vBCSTDest>0.00"
     "</vBCSTDest><vICMSSTDest>0.00</vICMSSTDest></ICMS60></ICMS>"},
    {"cst45", [](auto&, auto& i, auto&) { cst(i, TCSTIcms::cst45); },
     "<ICMS><ICMS>" O0 "<CST>45</CST></ICMS></ICMS>"},
    {"cstICMSSN", [](auto&, auto& i, auto&) { cst(i, TCSTIcms::cstICMSSN); },
     "<ICMS><ICMS>" O0 "<CST>SN</CST></ICMS></ICMS>"},
    {"cst01", [](auto&, auto& i, auto&) { cst(i, TCSTIcms::cst01); },
     "<ICMS><ICMS>" O0 "<CST>01</CST></ICMS></ICMS>"},
    {"cstVazio",
     [](auto&, auto& i, auto&) { cst(i, TCSTIcms::cstVazio); },
     "<ICMS><ICMS>" O0 "<CST></CST></ICMS></ICMS>",
     {"TAG:CST ID:N12/CST(Código da situação tributária) - Nenhum valor informado."}},
    {"cst30_modBCSTVazio",
     [](auto&, auto& i, auto&) {
         cst(i, TCSTIcms::cst30);
         substituicao(i);
         i.modBCST = TpcnModBCST::modBCSTVazio;
     },
     "<ICMS><ICMS30>" O0 "<CST>30</CST><modBCST></modBCST><pMVAST>40.0000",
     {"TAG:modBCST ID:N18/modBCST(Modalidade de determinação da BC do ICMS ST) - Nenhum valor informado."}},
    {"cst51_cBenefRBCCurto",
     [](auto&, auto& i, auto&) {
         cst(i, TCSTIcms::cst51);
         i.cBenefRBC = QStringLiteral("SP81");
     },
     "<ICMS><ICMS51>" O0 "<CST>51</CST><modBC>0</modBC><cBenefRBC>SP81</cBenefRBC></ICMS51></ICMS>",
     {"TAG:cBenefRBC ID:N14a/cBenefRBC(Código de Benefício Fiscal na UF aplicado ao item quando houver RBC.) "
      "- "
      "Tamanho menor que o mínimo permitido [SP81]."}},
    {"percentuaisLeiaute300",
     [](auto& n, auto& i, auto&) {
         n.infNFe.versao = 3.00;
         cst(i, TCSTIcms::cst20);
         proprio(i);
         i.pRedBC = c(10);
     },
     "<ICMS><ICMS20>" O0 "<CST>20</CST><modBC>3</modBC><pRedBC>10.00</pRedBC><vBC>100.00</vBC><pICMS>18.00"
     "</pICMS><vICMS>18.00</vICMS></ICMS20></ICMS>"},
    // single-phase fuel, whatever the regime
    {"cst02",
     [](auto&, auto& i, auto&) {
         cst(i, TCSTIcms::cst02);
         i.qBCMono = c(100);
         i.adRemICMS = c(1.2571);
         i.vICMSMono = c(125.71);
     },
     "<ICMS><ICMS02>" O0 "<CST>02</CST><qBCMono>100.0000</qBCMono><adRemICMS>1.2571</adRemICMS><vICMSMono>"
     "125.71</vICMSMono></ICMS02></ICMS>"},
    {"cst15_semQuantidade", [](auto&, auto& i, auto&) { cst(i, TCSTIcms::cst15); },
     "<ICMS><ICMS15>" O0 "<CST>15</CST><qBCMono>0.0000</qBCMono><adRemICMS>0.0000</adRemICMS><vICMSMono>0.00"
     "</vICMSMono><qBCMonoReten>0.0000</qBCMonoReten><adRemICMSReten>0.0000</adRemICMSReten><vICMSMonoReten>"
     "0.00</vICMSMonoReten></ICMS15></ICMS>"},
    {"cst15_comQuantidade",
     [](auto&, auto& i, auto&) {
         cst(i, TCSTIcms::cst15);
         i.qBCMono = c(1);
     },
     "<ICMS><ICMS15>" O0 "<CST>15</CST><qBCMono>1.0000</qBCMono><adRemICMS>0.0000</adRemICMS><vICMSMono>0.00"
     "</vICMSMono><qBCMonoReten>0.0000</qBCMonoReten><adRemICMSReten>0.0000</adRemICMSReten><vICMSMonoReten>"
     "0.00</vICMSMonoReten><pRedAdRem>0.00</pRedAdRem><motRedAdRem>1</motRedAdRem></ICMS15></ICMS>"},
    {"cst53_diferimentoTotal",
     [](auto&, auto& i, auto&) {
         cst(i, TCSTIcms::cst53);
         i.qBCMono = c(10);
         i.pDif = c(100);
         i.vICMSMono = c(3);
     },
     "<ICMS><ICMS53>" O0
     "<CST>53</CST><qBCMono>10.0000</qBCMono><pDif>100.00</pDif><vICMSMono>3.00</vICMSMono>"
     "</ICMS53></ICMS>"},
    {"cst53_diferimentoParcial",
     [](auto&, auto& i, auto&) {
         cst(i, TCSTIcms::cst53);
         i.pDif = c(33.3333);
     },
     "<ICMS><ICMS53>" O0 "<CST>53</CST><qBCMono>0.0000</qBCMono><pDif>33.3333</pDif></ICMS53></ICMS>",
     {"TAG:pDif ID:N15/pDif(Percentual do diferimento) - Tamanho maior que o máximo permitido [33.3333]."}},
    {"cst61_noSimples",
     [](auto& n, auto& i, auto&) {
         n.Emit.CRT = TpcnCRT::crt1;
         cst(i, TCSTIcms::cst61);
         i.qBCMonoRet = c(5);
         i.adRemICMSRet = c(1);
         i.vICMSMonoRet = c(5);
     },
     "<ICMS><ICMS61>" O0 "<CST>61</CST><qBCMonoRet>5.0000</qBCMonoRet><adRemICMSRet>1.0000</adRemICMSRet>"
     "<vICMSMonoRet>5.00</vICMSMonoRet></ICMS61></ICMS>"},
    // Simples Nacional
    {"crt1_cst00_usaCSOSN", [](auto& n, auto& i, auto&) { simples(n, i, TCSOSNIcms::csosn102); },
     "<ICMS><ICMSSN102>" O0 "<CSOSN>102</CSOSN></ICMSSN102></ICMS>"},
    {"csosn101",
     [](auto& n, auto& i, auto&) {
         simples(n, i, TCSOSNIcms::csosn101);
         i.pCredSN = c(1.25);
         i.vCredICMSSN = c(0.26);
     },
     "<ICMS><ICMSSN101>" O0 "<CSOSN>101</CSOSN><pCredSN>1.2500</pCredSN><vCredICMSSN>0.26</vCredICMSSN>"
     "</ICMSSN101></ICMS>"},
    {"csosn103", [](auto& n, auto& i, auto&) { simples(n, i, TCSOSNIcms::csosn103); },
     "<ICMS><ICMSSN102>" O0 "<CSOSN>103</CSOSN></ICMSSN102></ICMS>"},
    {"csosn300", [](auto& n, auto& i, auto&) { simples(n, i, TCSOSNIcms::csosn300); },
     "<ICMS><ICMSSN102>" O0 "<CSOSN>300</CSOSN></ICMSSN102></ICMS>"},
    {"csosn400_semOrigem",
     [](auto& n, auto& i, auto&) {
         simples(n, i, TCSOSNIcms::csosn400);
         i.orig = TOrigemMercadoria::oeVazio;
     },
     "<ICMS><ICMSSN102><CSOSN>400</CSOSN></ICMSSN102></ICMS>"},
    {"csosn201_FCPST",
     [](auto& n, auto& i, auto&) {
         simples(n, i, TCSOSNIcms::csosn201);
         substituicao(i);
         fcpST(i);
         i.pCredSN = c(1.25);
         i.vCredICMSSN = c(0.26);
     },
     "<ICMS><ICMSSN201>" O0 "<CSOSN>201</CSOSN>" ST FCPST "<pCredSN>1.2500</pCredSN><vCredICMSSN>0.26"
     "</vCredICMSSN></ICMSSN201></ICMS>"},
    {"csosn202",
     [](auto& n, auto& i, auto&) {
         simples(n, i, TCSOSNIcms::csosn202);
         substituicao(i);
         i.pCredSN = c(1.25);
     },
     "<ICMS><ICMSSN202>" O0 "<CSOSN>202</CSOSN>" ST "</ICMSSN202></ICMS>"},
    {"csosn203_mei",
     [](auto& n, auto& i, auto&) {
         simples(n, i, TCSOSNIcms::csosn203);
         n.Emit.CRT = TpcnCRT::crt4;
         substituicao(i);
     },
     "<ICMS><ICMSSN202>" O0 "<CSOSN>203</CSOSN>" ST "</ICMSSN202></ICMS>"},
    {"csosn500_semForcar", [](auto& n, auto& i, auto&) { simples(n, i, TCSOSNIcms::csosn500); },
     "<ICMS><ICMSSN500>" O0 "<CSOSN>500</CSOSN></ICMSSN500></ICMS>"},
    {"csosn500_forcar938_producao",
     [](auto& n, auto& i, auto& o) {
         simples(n, i, TCSOSNIcms::csosn500);
         o.ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtSomenteProducao;
         o.ForcarGerarTagRejeicao906 = TForcarGeracaoTag::fgtSempre;
     },
     "<ICMS><ICMSSN500>" O0 "<CSOSN>500</CSOSN>" RET_ZERO EFET_ZERO "</ICMSSN500></ICMS>"},
    {"csosn500_forcar938_emHomologacao",
     [](auto& n, auto& i, auto& o) {
         simples(n, i, TCSOSNIcms::csosn500);
         n.Ide.tpAmb = TMcTipoAmbiente::taHomologacao;
         o.ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtSomenteProducao;
         o.ForcarGerarTagRejeicao906 = TForcarGeracaoTag::fgtSomenteProducao;
     },
     "<ICMS><ICMSSN500>" O0 "<CSOSN>500</CSOSN></ICMSSN500></ICMS>"},
    {"csosn900_zerado", [](auto& n, auto& i, auto&) { simples(n, i, TCSOSNIcms::csosn900); },
     "<ICMS><ICMSSN900>" O0 "<CSOSN>900</CSOSN></ICMSSN900></ICMS>"},
    {"csosn900_completo",
     [](auto& n, auto& i, auto&) {
         simples(n, i, TCSOSNIcms::csosn900);
         proprio(i);
         i.pRedBC = c(10);
         substituicao(i);
         fcpST(i);
         i.pCredSN = c(1.25);
     },
     "<ICMS><ICMSSN900>" O0 "<CSOSN>900</CSOSN><modBC>3</modBC><vBC>100.00</vBC><pRedBC>10.0000</pRedBC>"
     "<pICMS>18.0000</pICMS><vICMS>18.00</vICMS>" ST FCPST "<pCredSN>1.2500</pCredSN><vCredICMSSN>0.00"
     "</vCredICMSSN></ICMSSN900></ICMS>"},
    {"csosnVazio",
     [](auto& n, auto& i, auto&) { simples(n, i, TCSOSNIcms::csosnVazio); },
     "<ICMS><ICMSSN>" O0 "<CSOSN></CSOSN></ICMSSN></ICMS>",
     {"TAG:CSOSN ID:N12a/CSOSN(Código de Situação da Operação – Simples Nacional) - Nenhum valor "
      "informado."}},
};

INSTANTIATE_TEST_SUITE_P(NfeModelo, NFeICMS, ::testing::ValuesIn(kCasosICMS),
                         [](const auto& info) { return std::string(info.param.nome); });

} // namespace
