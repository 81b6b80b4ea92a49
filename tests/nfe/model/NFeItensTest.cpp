// The items of the NF-e writer: the ICMS group by CST, CSOSN and forcing option, the product and
// its sub-groups, the other item taxes, and whole notes checked against the official schema.
#include "dfe/ssl/McDFeXsLibXml2.h"
#include "nfe/model/McNFeXmlWriter.h"
#include "platform/dfeutil/McDateTime.h"

#include "tests/nfe/model/IdaEVolta.h"
#include "tests/nfe/model/conversao/ImprimirQt.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/fiscal/FusoFixo.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

using namespace nfe;
using namespace testsupport;

namespace {

// Builds a date-time from plain calendar parts, with midnight as the default and no way to pass
// seconds. The fixture holds a FusoFixo while these values are written, so the expected text does
// not depend on the machine's zone. Date-only fields such as dDI use the midnight default:
// dh(2024, 4, 1) is expected as 2024-04-01.
TDateTime dh(int a, int m, int d, int h = 0, int mi = 0) {
    return CodificarDataHora(QDate(a, m, d), QTime(h, mi));
}

// Turns a literal into the Currency type that most value and percentage fields take. The expected
// texts depend on the field and not on the literal: c(18) comes out as 18.00 in vICMS and as
// 18.0000 in pICMS. Fields assigned a bare number, such as vUnCom or pCredPresumido, do not go
// through here.
Currency c(double v) {
    return Currency::fromDouble(v);
}

// A valid model-55 note of a normal-regime issuer, in production, without items.
void preencherNota(TNFe& n) {
    // Layout 4.00 is the starting point of the tests. A row about an older layout overwrites this
    // field in its preparation, which runs after SetUp and before the writing, so the same note
    // serves 1.10, 2.00, 3.00 and 3.10 as well.
    n.infNFe.versao = 4.00;
    TIde& ide = n.Ide;
    ide.cUF = 35;
    // A fixed cNF, together with the fixed issuer, series, number and date, keeps the NF-e access
    // key the same from run to run. The key also names the file that the whole-note test writes.
    ide.cNF = 12345678;
    ide.natOp = QStringLiteral("VENDA DE MERCADORIA");
    ide.mod = 55;
    ide.serie = 1;
    ide.nNF = 321;
    // The emission date matters to the barcode rows: an empty GTIN becomes SEM GTIN only for notes
    // dated after 1 December 2018. The rows that test that boundary replace this date.
    ide.dEmi = dh(2024, 5, 10, 14, 30);
    ide.tpNF = TTipoNFe::tnSaida;
    ide.cMunFG = 3550308;
    ide.tpImp = TMcTipoImpressao::tiRetrato;
    // Production is what the rows rely on when they use fgtSomenteProducao or
    // fgtSomenteHomologacao: the first takes effect on this note and the second does not, unless
    // the row changes tpAmb to homologation.
    ide.tpAmb = TMcTipoAmbiente::taProducao;
    // A final consumer is a condition for the forced effective-ICMS group. With indFinal0 that
    // group stays out even under fgtSempre, as cst60_forcar906_semConsumidorFinal shows, so
    // changing this value would break the other rows that expect EFET_ZERO.
    ide.indFinal = TpcnIndFinal::indFinal1;
    ide.indPres = TpcnIndPres::indPres1;
    ide.verProc = QStringLiteral("Mercanta 1.0");
    n.Emit.CNPJCPF = QStringLiteral("11222333000181");
    n.Emit.xNome = QStringLiteral("EMPRESA TESTE LTDA");
    n.Emit.IE = QStringLiteral("110042490114");
    // The regime decides which of the two codes in an item's ICMS is written. With crt3 it is CST;
    // simples() switches the note to crt1, and then CSOSN is used, except for single-phase fuel
    // codes, which keep their CST.
    n.Emit.CRT = TpcnCRT::crt3;
    auto& e = n.Emit.EnderEmit;
    e.xLgr = QStringLiteral("RUA DAS FLORES");
    e.nro = QStringLiteral("100");
    e.xBairro = QStringLiteral("CENTRO");
    e.cMun = 3550308;
    e.xMun = QStringLiteral("SAO PAULO");
    e.UF = QStringLiteral("SP");
    e.CEP = QStringLiteral("01001000");
    // Eleven digits, so the recipient is a person identified by CPF, which fits the
    // non-contributor indicator and the final consumer set above. The NFC-e rows replace the whole
    // Dest.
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
    d.CEP = QStringLiteral("01310100");
}

// Appends an item that is complete enough to be written without alerts and returns it for the
// caller to change. Quantity, price and total agree: 2 x 10.5 = 21, for both the commercial and
// the taxable unit. Rows that compute a tax on the item start from that 21.00.
TDetCollectionItem& novoItem(TNFe& n) {
    TDetCollectionItem& it = *n.Det.New();
    TProd& p = it.Prod;
    // Count is read after New, so it already includes this item: the first gets nItem 1 and cProd
    // 001, the second 2 and 002. Reading it before the insertion would number the items from zero
    // and break the expected det attributes.
    p.nItem = n.Det.Count();
    p.cProd = QStringLiteral("00%1").arg(p.nItem);
    // A GTIN-13 whose check digit holds. Weighting the first twelve digits 1, 3, 1, 3 and so on
    // gives 62, and 70 - 62 = 8, the last digit. An altered digit here would bring a cEAN alert
    // into each row that expects none.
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
    // Both codes are filled, though the writer uses only one of them for a given regime. A row can
    // therefore change the issuer's regime alone and still have a valid code on the other side, as
    // crt1_cst00_usaCSOSN does.
    it.Imposto.ICMS.CST = TCSTIcms::cst00;
    it.Imposto.ICMS.CSOSN = TCSOSNIcms::csosn102;
    return it;
}

// Turns the expected alerts into the type of ListaDeAlertas. The literals hold accents, so they
// are read as UTF-8. The lists are then compared whole, which makes order, number and exact
// wording part of the expectation.
QStringList textos(const std::vector<const char*>& v) {
    QStringList l;
    for (const char* s : v)
        l << QString::fromUtf8(s);
    return l;
}

// Common base of the parameterised suites: one note, one writer on it and a fixed time zone. A
// test changes the note and the writer's options first and calls gerar() afterwards. The three
// members are declared in the order they depend on each other.
class NFeItens : public ::testing::Test {
  protected:
    // Declared first, so the fixed zone is in force before the note and the writer exist and is
    // released only after both are destroyed.
    FusoFixo fuso;
    TNFe nfe;
    // The writer is bound to nfe while the note is still empty, and SetUp fills the note later.
    // This works because the writer works on this very object; the rows with a depois check also
    // rely on it, since they look in nfe for what the writer stored.
    TNFeXmlWriter w{nfe};

    // Each test starts with one item already in the note. Rows that add more must count it: 990
    // further items make 991.
    void SetUp() override {
        preencherNota(nfe);
        novoItem(nfe);
    }
    // The index counts from zero while nItem counts from one, so item(0) is the element written as
    // det nItem="1".
    TDetCollectionItem& item(int i = 0) { return *nfe.Det.GetItem(i); }
    // The result of GerarXml is not looked at here, because rows that expect alerts still need the
    // text. Problems show up in ListaDeAlertas, which the tests compare afterwards.
    QString gerar() {
        w.GerarXml();
        return w.GetXml();
    }
};

// ---- ICMS: one row per group, code and option, with the whole ICMS element expected ----

using TPreparo = std::function<void(TNFe&, TICMS&, TNFeXmlWriterOptions&)>;

// One row of the ICMS table. preparar changes the note, the first item's ICMS and the writer's
// options; icms is the text expected right after the imposto start tag, which may stop in
// mid-group; alertas left out means that no alert is accepted.
struct CasoICMS {
    const char* nome;
    TPreparo preparar;
    const char* icms;
    std::vector<const char*> alertas = {};
};

// GoogleTest finds this overload by argument lookup and prints the row's name in failure messages,
// instead of a dump of the structure's bytes.
void PrintTo(const CasoICMS& caso, std::ostream* os) {
    *os << caso.nome;
}

// Joins the prepared note of the fixture with one row of the table, so SetUp has already run when
// the row's preparation gets the note.
class NFeICMS : public NFeItens, public ::testing::WithParamInterface<CasoICMS> {};

// Applies the row, writes the note once and makes three checks on it: the ICMS text, the exact
// alerts, and that the text survives being read and written again.
TEST_P(NFeICMS, GrupoEscrito) {
    const CasoICMS& caso = GetParam();
    caso.preparar(nfe, item().Imposto.ICMS, w.GetOptions());
    const QString xml = gerar();
    // Prefixing the start tag pins the position too: the group has to be the first thing inside
    // imposto, so an unexpected element before it, such as vTotTrib, fails the row.
    const QString esperado = QStringLiteral("<imposto>") + QString::fromUtf8(caso.icms);
    EXPECT_TRUE(xml.contains(esperado))
        << "esperado: " << esperado.toStdString()
        << "\nescrito:  " << xml.mid(xml.indexOf(u"<imposto>"), 700).toStdString();
    // A full comparison, so an extra alert fails the row just as a missing one does. Rows without
    // alertas require an empty list.
    EXPECT_EQ(w.ListaDeAlertas, textos(caso.alertas));
    // The writer is passed along for its options. The second writer gets the same ones, and
    // without them a group written only because an option forces it could be missing from the
    // rewritten text.
    EXPECT_TRUE(amostras::LidoEReescritoIgual(xml, w));
}

void cst(TICMS& i, TCSTIcms v) {
    i.CST = v;
}
// Moves the issuer to Simples Nacional and sets the CSOSN, leaving CST as novoItem set it. Since
// it overwrites the regime, a row that wants another one, such as csosn203_mei, must set CRT after
// this call.
void simples(TNFe& n, TICMS& i, TCSOSNIcms v) {
    n.Emit.CRT = TpcnCRT::crt1;
    i.CSOSN = v;
}
// The issuer's own ICMS in round numbers: 18% of a base of 100 is 18.
void proprio(TICMS& i) {
    i.modBC = TpcnModBC::modBC3;
    i.vBC = c(100);
    i.pICMS = c(18);
    i.vICMS = c(18);
}
// Substitution values that follow from proprio(): a margin of 40% lifts the base of 100 to 140,
// 18% of 140 is 25.20, and taking off the 18.00 of the own operation leaves 7.20.
void substituicao(TICMS& i) {
    i.modBCST = TpcnModBCST::modBCST4;
    i.pMVAST = c(40);
    i.vBCST = c(140);
    i.pICMSST = c(18);
    i.vICMSST = c(7.2);
}
// The poverty-fund share on the own base: 2% of 100 is 2.
void fcp(TICMS& i) {
    i.vBCFCP = c(100);
    i.pFCP = c(2);
    i.vFCP = c(2);
}
// The same share on the substitution base, less the own part: 2% of 140 is 2.80, and 2.80 - 2.00 =
// 0.80.
void fcpST(TICMS& i) {
    i.vBCFCPST = c(140);
    i.pFCPST = c(2);
    i.vFCPST = c(0.8);
}

// These fragments are macros because the table joins them to the neighbouring string literals at
// compile time, which works only with literals. They hold the layout 4.00 form, so rows about
// older layouts spell out their elements.
#define O0 "<orig>0</orig>"
// Matches proprio() with percentages in four decimals. Groups that place pRedBC among these
// elements cannot use it, and neither can layout 3.00, where the same rate is written as 18.00.
#define PROPRIO "<modBC>3</modBC><vBC>100.00</vBC><pICMS>18.0000</pICMS><vICMS>18.00</vICMS>"
// Matches substituicao(). The ICMS90 group writes pMVAST with two decimals, 40.00 and not 40.0000,
// so its row gives these elements in full.
#define ST                                                                                                   \
    "<modBCST>4</modBCST><pMVAST>40.0000</pMVAST><vBCST>140.00</vBCST><pICMSST>18.0000</pICMSST>"            \
    "<vICMSST>7.20</vICMSST>"
// Matches fcp() in the groups that write the base. ICMS00 writes only the rate and the value, so
// its row does not use this fragment.
#define FCP "<vBCFCP>100.00</vBCFCP><pFCP>2.0000</pFCP><vFCP>2.00</vFCP>"
#define FCPST "<vBCFCPST>140.00</vBCFCPST><pFCPST>2.0000</pFCPST><vFCPST>0.80</vFCPST>"
// The withheld-tax elements as they appear when option 938 forces them on an item with no such
// values. vICMSSubstituto is part of the forced text, while a row with real values and that one at
// zero leaves it out.
#define RET_ZERO                                                                                             \
    "<vBCSTRet>0.00</vBCSTRet><pST>0.0000</pST><vICMSSubstituto>0.00</vICMSSubstituto><vICMSSTRet>0.00</"    \
    "vICMSSTRet>"
// The effective-ICMS elements at zero, as option 906 forces them on a sale to a final consumer.
// Where both options apply, they come after the withheld-tax elements.
#define EFET_ZERO                                                                                            \
    "<pRedBCEfet>0.0000</pRedBCEfet><vBCEfet>0.00</vBCEfet><pICMSEfet>0.0000</pICMSEfet><vICMSEfet>0.00</"   \
    "vICMSEfet>"

// Each row is independent: it starts from the same note, in layout 4.00, production, normal regime
// and CST 00, and states only what differs. Codes without a group of their own, such as 45 or 01,
// are expected in a second ICMS element nested in the first.
const CasoICMS kCasosICMS[] = {
    // normal regime
    {"cst00", [](auto&, auto& i, auto&) { proprio(i); },
     "<ICMS><ICMS00>" O0 "<CST>00</CST>" PROPRIO "</ICMS00></ICMS>"},
    {"cst00_FCP",
     [](auto&, auto& i, auto&) {
         // ICMS00 has no element for the FCP base, so the 100 that fcp() stores in vBCFCP is not
         // expected, only the rate and the value.
         proprio(i);
         fcp(i);
     },
     "<ICMS><ICMS00>" O0 "<CST>00</CST>" PROPRIO "<pFCP>2.0000</pFCP><vFCP>2.00</vFCP></ICMS00></ICMS>"},
    {"cst00_leiaute300_semFCP",
     [](auto& n, auto& i, auto&) {
         // In layout 3.00 the FCP values are filled but must not appear, and percentages have two
         // decimals, 18.00 where 4.00 gives 18.0000.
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
         // With the sharing data filled, the group ICMS10 is kept and gains pBCOp and UFST at its
         // end. The reduction that the previous row leaves out now appears, after vBC and with two
         // decimals.
         i.UFST = QStringLiteral("RJ");
         i.pBCOp = c(50);
     },
     "<ICMS><ICMS10>" O0 "<CST>10</CST><modBC>3</modBC><vBC>100.00</vBC><pRedBC>10.00</pRedBC><pICMS>18.0000"
     "</pICMS><vICMS>18.00</vICMS>" ST "<pBCOp>50.0000</pBCOp><UFST>RJ</UFST></ICMS10></ICMS>"},
    {"cstPart10",
     [](auto&, auto& i, auto&) {
         // Written with the same CST 10 as the rows above, but in the ICMSPart group. The separate
         // enumerator is what tells the two apart, because the number alone would not.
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
         // In ICMS20 the reduction goes before the base, unlike in ICMS10 and ICMSSN900, and has
         // four decimals: 33.33 is written as 33.3300.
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
         // Only the exempted value is filled. That is enough to bring in motDesICMS as well, with
         // the field's untouched default, written as 1, while indDeduzDeson stays out because the
         // row does not set it.
         i.vICMSDeson = c(10);
     },
     "<ICMS><ICMS40>" O0
     "<CST>40</CST><vICMSDeson>10.00</vICMSDeson><motDesICMS>1</motDesICMS></ICMS40></ICMS>"},
    {"cst41_leiaute300",
     [](auto& n, auto& i, auto&) {
         // In layout 3.00 the exempted amount is taken from vICMS; vICMSDeson is filled with the
         // same 5 to show that it adds no element.
         n.infNFe.versao = 3.00;
         cst(i, TCSTIcms::cst41);
         i.vICMS = c(5);
         i.motDesICMS = TpcnMotDesICMS::motDesICMS7;
         i.vICMSDeson = c(5); // only from 3.10
     },
     "<ICMS><ICMS40>" O0 "<CST>41</CST><vICMS>5.00</vICMS><motDesICMS>7</motDesICMS></ICMS40></ICMS>"},
    {"cst40_leiaute300_motivoDeUmDigito",
     [](auto& n, auto& i, auto&) {
         n.infNFe.versao = 3.00;
         cst(i, TCSTIcms::cst40);
         i.vICMS = c(5);
         // A reason of two digits is too long for this older layout. The alert reports it, and the
         // text still carries the full 12: an alert does not cut or drop the value.
         i.motDesICMS = TpcnMotDesICMS::motDesICMS12;
     },
     "<ICMS><ICMS40>" O0 "<CST>40</CST><vICMS>5.00</vICMS><motDesICMS>12</motDesICMS></ICMS40></ICMS>",
     {"TAG:%TAGNIVEL% ID:N28/motDesICMS(Motivo da desoneração do ICMS) - Tamanho maior que o máximo "
      "permitido "
      "[12]."}},
    {"cst50", [](auto&, auto& i, auto&) { cst(i, TCSTIcms::cst50); },
     "<ICMS><ICMS40>" O0 "<CST>50</CST></ICMS40></ICMS>"},
    {"cst51_parana_zerado",
     [](auto& n, auto& i, auto&) {
         // State code 41 is Paraná. There a CST 51 item without values is written with its fields
         // at zero, whereas the next row, with the same item and state 35, expects only modBC.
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
         // The empty modality removes modBC, which this group otherwise writes even when nothing
         // is filled. The rest is a full deferral: 18 of tax deferred at 100% gives vICMSDif 18,
         // and vICMS, left at zero, is not written.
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
         // Without an option, a CST 60 item with zero values is just origin and code, as the row
         // above shows. This row and the next two vary only option 938 to show when the zeros are
         // written.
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
         // The option names homologation and the note is in production, so the result is the same
         // as with no forcing.
         o.ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtSomenteHomologacao;
     },
     "<ICMS><ICMS60>" O0 "<CST>60</CST></ICMS60></ICMS>"},
    {"cst60_forcar906_homologacao_consumidorFinal",
     [](auto& n, auto& i, auto& o) {
         // The base note is in production, so the environment has to change for this option to
         // act. The final consumer comes from the base note and is needed too.
         n.Ide.tpAmb = TMcTipoAmbiente::taHomologacao;
         cst(i, TCSTIcms::cst60);
         o.ForcarGerarTagRejeicao906 = TForcarGeracaoTag::fgtSomenteHomologacao;
     },
     "<ICMS><ICMS60>" O0 "<CST>60</CST>" EFET_ZERO "</ICMS60></ICMS>"},
    {"cst60_forcar906_semConsumidorFinal",
     [](auto& n, auto& i, auto& o) {
         n.Ide.tpAmb = TMcTipoAmbiente::taHomologacao;
         // Even fgtSempre does not bring the effective group when the buyer is not a final
         // consumer: the option works on top of that condition and does not replace it.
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
         // Real values are written without any forcing. vICMSSubstituto is left at zero and is
         // therefore absent, which is the difference from the forced text in RET_ZERO.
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
         // The own and the substitution exemptions each carry a reason. motDesICMS is not set and
         // comes out as its default 1, while motDesICMSST is set to 12, so a mix-up of the two
         // fields would show.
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
         // Also expected absent are the exemption value, filled in the next line, and the
         // substitution elements, which are never filled. pBCOp is written at zero because the
         // sharing group carries it even without a value.
         fcp(i); // only CST 90 writes these
         i.vICMSDeson = c(1);
         i.UFST = QStringLiteral("MG");
     },
     "<ICMS><ICMSPart>" O0 "<CST>90</CST>" PROPRIO "<pBCOp>0.0000</pBCOp><UFST>MG</UFST></ICMSPart></ICMS>"},
    {"cstRep41",
     [](auto&, auto& i, auto&) {
         // Code 41 again, but in the ICMSST group used when withheld tax is passed on to another
         // state. Only the base and the tax withheld and due at destination are filled, and pST at
         // zero is left out.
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
         // Both options act on ICMSST as well. The destination values stand between the two forced
         // parts, and pST and vICMSSubstituto, absent in the row above, now appear at zero.
         cst(i, TCSTIcms::cstRep41);
         o.ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtSempre;
         o.ForcarGerarTagRejeicao906 = TForcarGeracaoTag::fgtSomenteProducao;
     },
     "<ICMS><ICMSST>" O0 "<CST>41</CST>" RET_ZERO
     "<vBCSTDest>0.00</vBCSTDest><vICMSSTDest>0.00</vICMSSTDest>" EFET_ZERO "</ICMSST></ICMS>"},
    {"cstRep60_FCPSTRet",
     [](auto&, auto& i, auto&) {
         cst(i, TCSTIcms::cstRep60);
         // pFCPSTRet stays at zero and is left out although its base and value are written. The
         // withheld and destination amounts, also zero, are written in this group.
         i.vBCFCPSTRet = c(50);
         i.vFCPSTRet = c(1);
     },
     "<ICMS><ICMSST>" O0
     "<CST>60</CST><vBCSTRet>0.00</vBCSTRet><vICMSSTRet>0.00</vICMSSTRet><vBCFCPSTRet>50.00"
     "</vBCFCPSTRet><vFCPSTRet>1.00</vFCPSTRet><vBCSTDest>0.00</vBCSTDest><vICMSSTDest>0.00</vICMSSTDest>"
     "</ICMSST></ICMS>"},
    {"cstRep60_leiaute310",
     [](auto& n, auto& i, auto&) {
         // In layout 3.10 the same enumerator goes into ICMS60, and the ICMSST element is not
         // used, though the destination values are still written.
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
     {"TAG:%TAGNIVEL% ID:N12/CST(Código da situação tributária) - Nenhum valor informado."}},
    {"cst30_modBCSTVazio",
     [](auto&, auto& i, auto&) {
         cst(i, TCSTIcms::cst30);
         substituicao(i);
         // Replaces the modality that substituicao() has just set, so it must come after that
         // call. The element is written empty with an alert, and the expected text stops soon
         // after it, because the rest is covered by the cst30 row.
         i.modBCST = TpcnModBCST::modBCSTVazio;
     },
     "<ICMS><ICMS30>" O0 "<CST>30</CST><modBCST></modBCST><pMVAST>40.0000",
     {"TAG:%TAGNIVEL% ID:N18/modBCST(Modalidade de determinação da BC do ICMS ST) - Nenhum valor "
      "informado."}},
    {"cst51_cBenefRBCCurto",
     [](auto&, auto& i, auto&) {
         cst(i, TCSTIcms::cst51);
         // Four characters are fewer than the field accepts. The value is written as given and the
         // alert quotes it in brackets.
         i.cBenefRBC = QStringLiteral("SP81");
     },
     "<ICMS><ICMS51>" O0 "<CST>51</CST><modBC>0</modBC><cBenefRBC>SP81</cBenefRBC></ICMS51></ICMS>",
     {"TAG:%TAGNIVEL% ID:N14a/cBenefRBC(Código de Benefício Fiscal na UF aplicado ao item quando houver "
      "RBC.) "
      "- "
      "Tamanho menor que o mínimo permitido [SP81]."}},
    {"percentuaisLeiaute300",
     [](auto& n, auto& i, auto&) {
         // Checks the older percentage format in a group that has a reduction: 10.00 and 18.00,
         // where layout 4.00 gives four decimals to both.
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
         // The tax is per unit of quantity and not a percentage: 100 x 1.2571 = 125.71. The unit
         // rate needs all four decimals.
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
         // Compared with the row above, a quantity is the only change, and it brings in the
         // reduction pair pRedAdRem and motRedAdRem, at zero and at the default reason 1.
         i.qBCMono = c(1);
     },
     "<ICMS><ICMS15>" O0 "<CST>15</CST><qBCMono>1.0000</qBCMono><adRemICMS>0.0000</adRemICMS><vICMSMono>0.00"
     "</vICMSMono><qBCMonoReten>0.0000</qBCMonoReten><adRemICMSReten>0.0000</adRemICMSReten><vICMSMonoReten>"
     "0.00</vICMSMonoReten><pRedAdRem>0.00</pRedAdRem><motRedAdRem>1</motRedAdRem></ICMS15></ICMS>"},
    {"cst53_diferimentoTotal",
     [](auto&, auto& i, auto&) {
         cst(i, TCSTIcms::cst53);
         i.qBCMono = c(10);
         // A full deferral is written with two decimals, 100.00. The next row has 33.3333, which
         // keeps its four decimals and draws the alert for being too long.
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
     {"TAG:%TAGNIVEL% ID:N15/pDif(Percentual do diferimento) - Tamanho maior que o máximo permitido "
      "[33.3333]."}},
    {"cst61_noSimples",
     [](auto& n, auto& i, auto&) {
         // The regime is Simples Nacional and the item still has a CSOSN from novoItem, yet the
         // CST is used: the single-phase fuel codes come before the choice by regime.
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
         // The credit follows from the item's 21.00: 1.25% of it is 0.2625, written as 0.26.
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
         // With an empty origin the orig element is left out with no alert, which is why this row
         // cannot use the O0 fragment.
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
         // ICMSSN202 has no credit, so this rate must not reach the text. The 201 row above fills
         // the same field and expects it.
         i.pCredSN = c(1.25);
     },
     "<ICMS><ICMSSN202>" O0 "<CSOSN>202</CSOSN>" ST "</ICMSSN202></ICMS>"},
    {"csosn203_mei",
     [](auto& n, auto& i, auto&) {
         simples(n, i, TCSOSNIcms::csosn203);
         // Set after simples(), which would otherwise put crt1 back. The row shows that crt4 also
         // selects the CSOSN.
         n.Emit.CRT = TpcnCRT::crt4;
         substituicao(i);
     },
     "<ICMS><ICMSSN202>" O0 "<CSOSN>203</CSOSN>" ST "</ICMSSN202></ICMS>"},
    {"csosn500_semForcar", [](auto& n, auto& i, auto&) { simples(n, i, TCSOSNIcms::csosn500); },
     "<ICMS><ICMSSN500>" O0 "<CSOSN>500</CSOSN></ICMSSN500></ICMS>"},
    {"csosn500_forcar938_producao",
     [](auto& n, auto& i, auto& o) {
         simples(n, i, TCSOSNIcms::csosn500);
         // The two options have different conditions that hold here at once, production for 938
         // and the final consumer for 906, so the withheld elements come first and the effective
         // ones after them.
         o.ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtSomenteProducao;
         o.ForcarGerarTagRejeicao906 = TForcarGeracaoTag::fgtSempre;
     },
     "<ICMS><ICMSSN500>" O0 "<CSOSN>500</CSOSN>" RET_ZERO EFET_ZERO "</ICMSSN500></ICMS>"},
    {"csosn500_forcar938_emHomologacao",
     [](auto& n, auto& i, auto& o) {
         simples(n, i, TCSOSNIcms::csosn500);
         // Moving the note to homologation turns off both options, which act only in production,
         // and the group returns to origin and code alone.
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
         // In ICMSSN900 the reduction comes after the base, the reverse of ICMS20. The credit rate
         // alone is also enough to write vCredICMSSN at 0.00.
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
     {"TAG:%TAGNIVEL% ID:N12a/CSOSN(Código de Situação da Operação – Simples Nacional) - Nenhum valor "
      "informado."}},
};

// The generated test name ends in the row's nome. GoogleTest requires these names to be unique
// within the table and made of letters, digits and underscores, so a new row must follow that.
INSTANTIATE_TEST_SUITE_P(NfeModelo, NFeICMS, ::testing::ValuesIn(kCasosICMS),
                         [](const auto& info) { return std::string(info.param.nome); });

// ---- product and other taxes: each row changes the note and expects fragments present or absent,
// the alerts in order, and what the writer stored back into the note ----

using TPreparoNota = std::function<void(TNFe&, TNFeXmlWriterOptions&)>;

// One row for the tests that look at pieces of the note. presentes and ausentes are searched in
// the whole text, alertas is the exact list, and depois, when given, inspects the note after the
// writing. Fields left out mean nothing to check, except alertas, where it means no alerts.
struct CasoTrecho {
    const char* nome;
    TPreparoNota preparar;
    std::vector<const char*> presentes;
    std::vector<const char*> ausentes = {};
    std::vector<const char*> alertas = {};
    std::function<void(const TNFe&)> depois = {};
};

// Shows the row's name in failure messages; the function members have no useful printed form.
void PrintTo(const CasoTrecho& caso, std::ostream* os) {
    *os << caso.nome;
}

// The three tables below feed this one suite, so a change in the test body affects the product,
// tax and alert rows together.
class NFeTrechos : public NFeItens, public ::testing::WithParamInterface<CasoTrecho> {};

// Writes the note, checks the pieces and the alerts, and then writes it a second time. The second
// text must be equal even in the rows where the first writing changed the note, for example by
// filling cEAN or cEnq.
TEST_P(NFeTrechos, Escrito) {
    const CasoTrecho& caso = GetParam();
    caso.preparar(nfe, w.GetOptions());
    const QString xml = gerar();
    // The pieces are looked up one by one, with no check of their order among themselves. Where
    // order matters, a row puts the neighbouring elements in the same piece.
    for (const char* t : caso.presentes)
        EXPECT_TRUE(xml.contains(QString::fromUtf8(t)))
            << "falta: " << t << "\nescrito: " << xml.toStdString();
    // These are plain text searches, so a bare name such as CEST also rules out the closing tag
    // and any longer name containing it.
    for (const char* t : caso.ausentes)
        EXPECT_FALSE(xml.contains(QString::fromUtf8(t))) << "sobra: " << t;
    // Compared before the second writing, so the list is that of a single pass.
    EXPECT_EQ(w.ListaDeAlertas, textos(caso.alertas));
    // An empty std::function would throw if called, and most rows give none.
    if (caso.depois)
        caso.depois(nfe);
    // Generating again gives the same document.
    EXPECT_EQ(gerar(), xml);
    // Uses the text of the first writing and passes the writer so that options such as
    // IncluirIPINT are the same in the rewritten note.
    EXPECT_TRUE(amostras::LidoEReescritoIgual(xml, w));
}

// Shortcut to the product of an item by zero-based index. The item must exist; index 0 is there
// from SetUp.
TProd& prod(TNFe& n, int i = 0) {
    return n.Det.GetItem(i)->Prod;
}
// The same shortcut for the item's taxes.
TImposto& imp(TNFe& n, int i = 0) {
    return n.Det.GetItem(i)->Imposto;
}

// An NFC-e sold to an anonymous buyer.
void nfce(TNFe& n) {
    n.Ide.mod = 65;
    n.Ide.tpImp = TMcTipoImpressao::tiNFCe;
    // Replaces the recipient as a whole, so no document, name or address from preencherNota is
    // left in the note.
    n.Dest = TDest();
}

// Product rows. Many pieces include the element before or after the one tested, such as NCM before
// CEST or the closing prod tag, because the schema fixes the order of the elements.
const CasoTrecho kCasosProduto[] = {
    {"produtoBasico",
     [](auto&, auto&) {},
     {"<det nItem=\"1\"><prod><cProd>001</cProd><cEAN>7891000053508</cEAN><xProd>CAMISETA DE ALGODAO</xProd>"
      "<NCM>61091000</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>2.0000</qCom><vUnCom>10.5000000000</vUnCom>"
      "<vProd>21.00</vProd><cEANTrib>7891000053508</cEANTrib><uTrib>UN</uTrib><qTrib>2.0000</qTrib>"
      "<vUnTrib>10.5000000000</vUnTrib><indTot>1</indTot></prod><imposto><ICMS>"}},
    {"semGTINDepoisDeDezembro2018",
     [](auto& n, auto&) {
         // The first moment at which a missing barcode is replaced: 2 December 2018 at midnight.
         // The row gtinVazioAteDezembro2018 uses the minute before, 1 December 23:59, and expects
         // empty elements.
         n.Ide.dEmi = dh(2018, 12, 2, 0, 0);
         // Two spaces count as no barcode, just like the cleared cEANTrib in the next line.
         prod(n).cEAN = QStringLiteral("  ");
         prod(n).cEANTrib.clear();
     },
     {"<cEAN>SEM GTIN</cEAN>", "<cEANTrib>SEM GTIN</cEANTrib>"},
     {},
     {},
     [](const TNFe& n) {
         // The replacement is made in the note and not just in the text, so code that uses the
         // note after the writing sees SEM GTIN too.
         EXPECT_EQ(n.Det.GetItem(0)->Prod.cEAN, QStringLiteral("SEM GTIN"));
         EXPECT_EQ(n.Det.GetItem(0)->Prod.cEANTrib, QStringLiteral("SEM GTIN"));
     }},
    {"gtinVazioAteDezembro2018",
     [](auto& n, auto&) {
         n.Ide.dEmi = dh(2018, 12, 1, 23, 59);
         prod(n).cEAN.clear();
         prod(n).cEANTrib.clear();
     },
     {"<cEAN></cEAN>", "<cEANTrib></cEANTrib>"},
     {"SEM GTIN"}},
    {"gtinInvalido",
     [](auto& n, auto&) {
         // The last digit should be 8, as the base item has: the weighted sum is 62 and 70 - 62 =
         // 8. With 9 the check fails, and the code is written as given with an alert.
         prod(n).cEAN = QStringLiteral("7891000053509");
         // The letter is reported before any question of length, so a single alert is expected for
         // this field.
         prod(n).cEANTrib = QStringLiteral("78910A");
     },
     {"<cEAN>7891000053509</cEAN>", "<cEANTrib>78910A</cEANTrib>"},
     {},
     {"TAG:%TAGNIVEL% ID:I03/cEAN(Código de Barra do Item) - Dígito verificador do GTIN inválido.",
      "TAG:%TAGNIVEL% ID:I12/cEANTrib(Código de Barra do Item Tributação) - GTIN deve conter apenas "
      "números."}},
    {"valorUnitarioQuatroCasasAbaixoDe200",
     [](auto& n, auto&) {
         // In layout 1.10 unit prices have four decimals, 1.5000, where 4.00 has ten, and indTot
         // does not exist.
         n.infNFe.versao = 1.10;
         prod(n).vUnCom = 1.5;
     },
     {"<qCom>2.0000</qCom><vUnCom>1.5000</vUnCom>", "<vUnTrib>10.5000</vUnTrib>"},
     {"<indTot>"}},
    {"valorUnitarioDezCasas",
     [](auto& n, auto&) { prod(n).vUnCom = 0.0123456789; },
     {"<vUnCom>0.0123456789</vUnCom>"}},
    {"cestComPontosEscala",
     [](auto& n, auto&) {
         // The dots are taken out in the writing: 28.038.00 becomes 2803800.
         prod(n).CEST = QStringLiteral("28.038.00");
         prod(n).indEscala = TpcnIndEscala::ieNaoRelevante;
         prod(n).CNPJFab = QStringLiteral("11222333000181");
         prod(n).cBenef = QStringLiteral("SP810001");
         prod(n).EXTIPI = QStringLiteral("01");
         prod(n).tpCredPresIBSZFM = TTpCredPresIBSZFM::tcpBensCapital;
     },
     {"<NCM>61091000</NCM><CEST>2803800</CEST><indEscala>N</indEscala><CNPJFab>11222333000181</CNPJFab>"
      "<cBenef>SP810001</cBenef><tpCredPresIBSZFM>2</tpCredPresIBSZFM><EXTIPI>01</EXTIPI><CFOP>"}},
    {"semCESTSemEscalaNemFabricante",
     [](auto& n, auto&) {
         // Scale and manufacturer depend on CEST. The base item has none, so both are expected
         // absent although they are filled, and no alert is raised.
         prod(n).indEscala = TpcnIndEscala::ieRelevante;
         prod(n).CNPJFab = QStringLiteral("11222333000181");
     },
     {"<NCM>61091000</NCM><CFOP>"},
     {"CEST", "indEscala", "CNPJFab"}},
    {"cestAbaixoDe400",
     [](auto& n, auto&) {
         // In 3.10 CEST is written but cBenef is not. NVE is added to fix the order, which is NCM,
         // NVE, CEST and then CFOP.
         n.infNFe.versao = 3.10;
         prod(n).CEST = QStringLiteral("2803800");
         prod(n).cBenef = QStringLiteral("SP810001");
         prod(n).NVE.New()->NVE = QStringLiteral("AA0001");
     },
     {"<NCM>61091000</NCM><NVE>AA0001</NVE><CEST>2803800</CEST><CFOP>"},
     {"cBenef"}},
    {"homologacaoNFCePrimeiroItem",
     [](auto& n, auto&) {
         nfce(n);
         n.Ide.tpAmb = TMcTipoAmbiente::taHomologacao;
         // A second item is needed to show that only the first description is replaced in
         // homologation. In an NF-e, model 55, even the first one is kept, as the next row shows.
         novoItem(n);
     },
     {"<det nItem=\"1\"><prod><cProd>001</cProd><cEAN>7891000053508</cEAN><xProd>NOTA FISCAL EMITIDA EM "
      "AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xProd>",
      "<det nItem=\"2\"><prod><cProd>002</cProd><cEAN>7891000053508</cEAN><xProd>CAMISETA DE "
      "ALGODAO</xProd>"}},
    {"homologacaoNFeMantemDescricao",
     [](auto& n, auto&) { n.Ide.tpAmb = TMcTipoAmbiente::taHomologacao; },
     {"<xProd>CAMISETA DE ALGODAO</xProd>"}},
    {"valoresOpcionaisEBemUsado",
     [](auto& n, auto&) {
         TProd& p = prod(n);
         p.vFrete = c(1.5);
         p.vSeg = c(0.25);
         p.vDesc = c(2);
         p.vOutro = c(0.1);
         p.indTot = TpcnIndTot::indTot0;
         p.indBemMovelUsado = TIndicadorEx::tieSim;
         p.xPed = QStringLiteral("PED-77");
         // Only the digits are kept, so "item 12" is written as 12.
         p.nItemPed = QStringLiteral("item 12");
         p.nFCI = QStringLiteral("B01F70AF-10BF-4B1F-848C-65FF57F616FE");
         p.cBarra = QStringLiteral("ABC123");
         p.cBarraTrib = QStringLiteral("ABC124");
         // The repeated spaces are reduced to one in the text.
         n.Det.GetItem(0)->infAdProd = QStringLiteral("LOTE  DE  TESTE");
         // The item total agrees with the values above: 21 + 1.50 + 0.25 - 2.00 + 0.10 = 20.85.
         n.Det.GetItem(0)->vItem = c(20.85);
     },
     {"<cEAN>7891000053508</cEAN><cBarra>ABC123</cBarra><xProd>",
      "<cEANTrib>7891000053508</cEANTrib><cBarraTrib>ABC124</cBarraTrib><uTrib>",
      "<vFrete>1.50</vFrete><vSeg>0.25</vSeg><vDesc>2.00</vDesc><vOutro>0.10</vOutro><indTot>0</indTot>"
      "<indBemMovelUsado>1</indBemMovelUsado><xPed>PED-77</xPed><nItemPed>12</nItemPed>"
      "<nFCI>B01F70AF-10BF-4B1F-848C-65FF57F616FE</nFCI></prod>",
      "</imposto><infAdProd>LOTE DE TESTE</infAdProd><vItem>20.85</vItem></det>"}},
    {"bemUsadoNaoEhEscritoComNao",
     [](auto& n, auto&) { prod(n).indBemMovelUsado = TIndicadorEx::tieNao; },
     {"<indTot>1</indTot></prod>"}},
    {"importacaoMaritimaEAdicoes",
     [](auto& n, auto&) {
         // The transport route is not set and comes out as the default, 1, for which vAFRMM is
         // written even at zero. The second declaration uses route 7 and expects no vAFRMM.
         TDICollectionItem& di = *prod(n).DI.New();
         di.nDI = QStringLiteral("2401234567");
         di.dDI = dh(2024, 4, 1);
         di.xLocDesemb = QStringLiteral("PORTO DE SANTOS");
         di.UFDesemb = QStringLiteral("SP");
         di.dDesemb = dh(2024, 4, 3);
         di.tpIntermedio = TpcnTpIntermedio::tpIntermedio2;
         di.CNPJ = QStringLiteral("11444777000161");
         di.UFTerceiro = QStringLiteral("RJ");
         di.cExportador = QStringLiteral("EXP01");
         TAdiCollectionItem& a = *di.adi.New();
         a.nAdicao = 1;
         a.nSeqAdic = 1;
         a.cFabricante = QStringLiteral("FAB");
         a.vDescDI = c(1);
         TDICollectionItem& rodo = *prod(n).DI.New();
         // Resets the item to its default values before a few fields are set, so the missing
         // dates, place and exporter are certain. These four mandatory fields are written empty,
         // each with an alert.
         rodo = {};
         rodo.nDI = QStringLiteral("2");
         rodo.tpViaTransp = TpcnTpViaTransp::tpViaTransp7;
         rodo.UFDesemb = QStringLiteral("PR");
     },
     {"<indTot>1</indTot><DI><nDI>2401234567</nDI><dDI>2024-04-01</dDI><xLocDesemb>PORTO DE "
      "SANTOS</xLocDesemb>"
      "<UFDesemb>SP</UFDesemb><dDesemb>2024-04-03</dDesemb><tpViaTransp>1</tpViaTransp><vAFRMM>0.00</vAFRMM>"
      "<tpIntermedio>2</tpIntermedio><CNPJ>11444777000161</CNPJ><UFTerceiro>RJ</UFTerceiro><cExportador>EXP01"
      "</cExportador><adi><nAdicao>1</nAdicao><nSeqAdic>1</nSeqAdic><cFabricante>FAB</"
      "cFabricante><vDescDI>1.00"
      "</vDescDI></adi></DI>",
      "<DI><nDI>2</nDI><dDI></dDI><xLocDesemb></xLocDesemb><UFDesemb>PR</UFDesemb><dDesemb></dDesemb>"
      "<tpViaTransp>7</tpViaTransp><tpIntermedio>1</tpIntermedio><cExportador></cExportador></DI></prod>"},
     {},
     {"TAG:%TAGNIVEL% ID:I20/dDI(Data de registro da DI/DSI/DA) - Nenhum valor informado.",
      "TAG:%TAGNIVEL% ID:I21/xLocDesemb(Local de Desembaraço) - Nenhum valor informado.",
      "TAG:%TAGNIVEL% ID:I23/dDesemb(Data do Desembaraço Aduaneiro) - Nenhum valor informado.",
      "TAG:%TAGNIVEL% ID:I24/cExportador(Código do exportador) - Nenhum valor informado."}},
    {"exportacaoIndireta",
     [](auto& n, auto&) {
         // Registration and drawback numbers carry the year; these pass in any year.
         TdetExportCollectionItem& e = *prod(n).detExport.New();
         e.nRE = QStringLiteral("000000000000");
         // A key whose check digit holds: the modulo 11 weighted sum of the first 43 digits is
         // 490, the remainder is 6, and 11 - 6 = 5. The second entry uses the same key ending in 6
         // and gets the alert.
         e.chNFe = QStringLiteral("35240511222333000181550010000001231123456785");
         e.qExport = c(2);
         TdetExportCollectionItem& e2 = *prod(n).detExport.New();
         // Two digits break two rules, so the same field gives two alerts, first for length and
         // then for content. The entry's empty nRE is still written, because the key makes the
         // exportInd group necessary.
         e2.nDraw = QStringLiteral("12");
         e2.chNFe = QStringLiteral("35240511222333000181550010000001231123456786");
     },
     {"<detExport><exportInd><nRE>000000000000</nRE><chNFe>35240511222333000181550010000001231123456785</"
      "chNFe>"
      "<qExport>2.0000</qExport></exportInd></detExport><detExport><nDraw>12</nDraw><exportInd><nRE></"
      "nRE><chNFe>"
      "35240511222333000181550010000001231123456786</chNFe><qExport>0.0000</qExport></exportInd></detExport>"
      "</prod>"},
     {},
     {"TAG:%TAGNIVEL% ID:I51/nDraw(Número do Drawback) - Tamanho menor que o mínimo permitido [12].",
      "TAG:%TAGNIVEL% ID:I51/nDraw(Número do Drawback) - Conteúdo inválido.",
      "TAG:%TAGNIVEL% ID:I53/nRE(Número do Registro de Exportação) - Nenhum valor informado.",
      "TAG:%TAGNIVEL% ID:I54/chNFe(Chave de acesso das NF-e referenciadas) - Conteúdo inválido."}},
    {"rastroSoNa400",
     [](auto& n, auto&) {
         TRastroCollectionItem& r = *prod(n).rastro.New();
         r.nLote = QStringLiteral("L01");
         r.qLote = c(1.5);
         r.dFab = dh(2024, 1, 2);
         r.dVal = dh(2025, 1, 2);
         r.cAgreg = QStringLiteral("AG1");
     },
     {"</indTot><rastro><nLote>L01</nLote><qLote>1.500</qLote><dFab>2024-01-02</dFab><dVal>2025-01-02</dVal>"
      "<cAgreg>AG1</cAgreg></rastro></prod>"}},
    {"medicamentosDoisNa400",
     [](auto& n, auto&) {
         for (int k = 0; k < 2; ++k) {
             TMedCollectionItem& m = *prod(n).med.New();
             m.cProdANVISA = QStringLiteral("1234567890123");
             // The prices differ, 10.00 and 11.00, so the two entries can be told apart in the
             // text. The limit is one, and the second is still written, with one alert for the
             // group.
             m.vPMC = c(10 + k);
         }
         prod(n).med.GetItem(1)->xMotivoIsencao = QStringLiteral("USO HOSPITALAR");
     },
     {"<med><cProdANVISA>1234567890123</cProdANVISA><vPMC>10.00</vPMC></med><med><cProdANVISA>1234567890123"
      "</cProdANVISA><xMotivoIsencao>USO HOSPITALAR</xMotivoIsencao><vPMC>11.00</vPMC></med></prod>"},
     {},
     {"TAG:%TAGNIVEL% ID:K01/med(Numero do item) - Número de ocorrências maior que o máximo permitido - "
      "Máximo 1."}},
    {"medicamentoAbaixoDe400",
     [](auto& n, auto&) {
         // Below 4.00 the medicine carries its own batch, quantity and dates, where 4.00 has the
         // product code. vPMC is written even at zero.
         n.infNFe.versao = 3.10;
         TMedCollectionItem& m = *prod(n).med.New();
         m.nLote = QStringLiteral("L9");
         m.qLote = c(3);
         m.dFab = dh(2024, 1, 2);
         m.dVal = dh(2026, 1, 2);
         m.vPMC = c(0);
     },
     {"<med><nLote>L9</nLote><qLote>3.000</qLote><dFab>2024-01-02</dFab><dVal>2026-01-02</dVal><vPMC>0.00</"
      "vPMC>"
      "</med>"}},
    {"armas",
     [](auto& n, auto&) {
         TArmaCollectionItem& a = *prod(n).arma.New();
         a.tpArma = TpcnTipoArma::taUsoRestrito;
         a.nSerie = QStringLiteral("S1");
         a.nCano = QStringLiteral("C1");
         a.descr = QStringLiteral("PISTOLA");
     },
     {"<arma><tpArma>1</tpArma><nSerie>S1</nSerie><nCano>C1</nCano><descr>PISTOLA</descr></arma></prod>"}},
    {"veiculoNovo",
     [](auto& n, auto&) {
         TveicProd& v = prod(n).veicProd;
         v.tpOp = TpcnTipoOperacao::toOutros;
         v.chassi = QStringLiteral("9BWZZZ377VT004251");
         v.cCor = QStringLiteral("01");
         v.xCor = QStringLiteral("PRETO");
         v.pot = QStringLiteral("100");
         v.cilin = QStringLiteral("1600");
         v.pesoL = QStringLiteral("1000");
         v.pesoB = QStringLiteral("1100");
         v.nSerie = QStringLiteral("123");
         v.tpComb = QStringLiteral("16");
         v.nMotor = QStringLiteral("MOT1");
         v.CMT = QStringLiteral("1500.0000");
         v.dist = QStringLiteral("2600");
         v.anoMod = 2024;
         v.anoFab = 2023;
         v.tpPint = QStringLiteral("S");
         v.tpVeic = 6;
         v.espVeic = 1;
         v.VIN = QStringLiteral("N");
         v.condVeic = TpcnCondicaoVeiculo::cvAcabado;
         v.cMod = QStringLiteral("123456");
         v.cCorDENATRAN = QStringLiteral("02");
         v.lota = 5;
         // Zero is a value that gets written here, as it is for tpOp, so it is expected in the
         // text and not treated as empty.
         v.tpRest = 0;
     },
     {"<veicProd><tpOp>0</tpOp><chassi>9BWZZZ377VT004251</chassi><cCor>01</cCor><xCor>PRETO</xCor><pot>100</"
      "pot>"
      "<cilin>1600</cilin><pesoL>1000</pesoL><pesoB>1100</pesoB><nSerie>123</nSerie><tpComb>16</tpComb>"
      "<nMotor>MOT1</nMotor><CMT>1500.0000</CMT><dist>2600</dist><anoMod>2024</anoMod><anoFab>2023</anoFab>"
      "<tpPint>S</tpPint><tpVeic>6</tpVeic><espVeic>1</espVeic><VIN>N</VIN><condVeic>1</condVeic><cMod>123456"
      "</cMod><cCorDENATRAN>02</cCorDENATRAN><lota>5</lota><tpRest>0</tpRest></veicProd></prod>"}},
    {"combustivelGLP",
     [](auto& n, auto&) {
         TComb& k = prod(n).comb;
         k.cProdANP = 210203001;
         k.descANP = QStringLiteral("GLP");
         k.pGLP = c(100);
         // pGNn is set to zero and still appears, as 0.0000, between the two percentages that have
         // values.
         k.pGNn = c(0);
         k.pGNi = c(12.5);
         k.vPart = c(3.2);
         k.CODIF = QStringLiteral("123");
         k.qTemp = c(13);
         k.UFcons = QStringLiteral("SP");
         // One filled field is enough for the CIDE group, whose rate and value then come out at
         // zero.
         k.CIDE.qBCProd = c(13);
         // The second value is zero and leaves no element between nBico and nTanque. The readings
         // fit the quantity of 13 used above: 113.5 - 100.5 = 13.
         k.encerrante = {1, 0, 2, c(100.5), c(113.5)};
         k.pBio = c(12);
         TorigCombCollectionItem& o = *k.origComb.New();
         o.indImport = TindImport::iiImportado;
         o.cUFOrig = 35;
         o.pOrig = c(100);
     },
     {"<comb><cProdANP>210203001</cProdANP><descANP>GLP</descANP><pGLP>100.00</pGLP><pGNn>0.0000</pGNn>"
      "<pGNi>12.5000</pGNi><vPart>3.20</vPart><CODIF>123</CODIF><qTemp>13.0000</qTemp><UFCons>SP</UFCons>"
      "<CIDE><qBCProd>13.0000</qBCProd><vAliqProd>0.0000</vAliqProd><vCIDE>0.00</vCIDE></CIDE><encerrante>"
      "<nBico>1</nBico><nTanque>2</nTanque><vEncIni>100.500</vEncIni><vEncFin>113.500</vEncFin></encerrante>"
      "<pBio>12.0000</pBio><origComb><indImport>1</indImport><cUFOrig>35</cUFOrig><pOrig>100.0000</pOrig>"
      "</origComb></comb></prod>"}},
    {"combustivelAbaixoDe400GasNatural",
     [](auto& n, auto&) {
         // In 3.10 the fuel is described by pMixGN, and descANP must not appear. The invalid state
         // XX is written with an alert.
         n.infNFe.versao = 3.10;
         TComb& k = prod(n).comb;
         k.cProdANP = 820101001;
         k.pMixGN = c(12.5);
         k.UFcons = QStringLiteral("XX");
         k.ICMSCons.UFcons = QStringLiteral("SP"); // written only below layout 2.00
     },
     {"<comb><cProdANP>820101001</cProdANP><pMixGN>12.5000</pMixGN><UFCons>XX</UFCons></comb>"},
     {"ICMSCons", "descANP"},
     {"TAG:%TAGNIVEL% ID:L120/UFcons(Sigla da UF de consumo) - Conteúdo inválido."}},
    {"combustivelLeiaute110ComICMSComb",
     [](auto& n, auto&) {
         // Only layouts below 2.00 have these ICMS groups inside comb. Each has a single field
         // filled, which is enough to write the whole group with the others at zero.
         n.infNFe.versao = 1.10;
         TComb& k = prod(n).comb;
         k.cProdANP = 820101001;
         k.ICMSComb.vBCICMS = c(10);
         k.ICMSInter.vICMSSTDest = c(1);
         k.ICMSCons.UFcons = QStringLiteral("RJ");
     },
     {"<comb><cProdANP>820101001</cProdANP><ICMSComb><vBCICMS>10.00</vBCICMS><vICMS>0.00</"
      "vICMS><vBCICMSST>0.00"
      "</vBCICMSST><vICMSST>0.00</vICMSST></ICMSComb><ICMSInter><vBCICMSSTDest>0.00</"
      "vBCICMSSTDest><vICMSSTDest>"
      "1.00</vICMSSTDest></ICMSInter><ICMSCons><vBCICMSSTCons>0.00</vBCICMSSTCons><vICMSSTCons>0.00</"
      "vICMSSTCons>"
      "<UFCons>RJ</UFCons></ICMSCons></comb>"}},
    {"recopiInvalido",
     [](auto& n, auto&) { prod(n).nRECOPI = QStringLiteral("20240101120000000001"); },
     {"<nRECOPI>20240101120000000001</nRECOPI></prod>"},
     {},
     {"TAG:%TAGNIVEL% ID:L109/nRECOPI(Número do RECOPI) - Conteúdo inválido."}},
    {"nveAcimaDe8",
     [](auto& n, auto&) {
         // Nine codes against a limit of eight, numbered from 0 to 8. The last one must still be
         // in the text: going over a limit gives an alert and drops nothing.
         for (int k = 0; k < 9; ++k)
             prod(n).NVE.New()->NVE = QStringLiteral("AA000%1").arg(k);
     },
     {"<NVE>AA0000</NVE>", "<NVE>AA0008</NVE><CFOP>"},
     {},
     {"TAG:%TAGNIVEL% ID:I05a/NVE(Numero do item) - Número de ocorrências maior que o máximo permitido - "
      "Máximo "
      "8."}},
};

// Each table needs its own prefix, because the three are instantiated for the same suite and the
// prefix tells their tests apart.
INSTANTIATE_TEST_SUITE_P(NfeProduto, NFeTrechos, ::testing::ValuesIn(kCasosProduto),
                         [](const auto& info) { return std::string(info.param.nome); });

// What an NF-e item gets when nobody fills its PIS: the default CST 01 with zeros. An NFC-e leaves
// this out, so the fragment appears only in model 55 rows.
#define PIS_ZERO                                                                                             \
    "<PIS><PISAliq><CST>01</CST><vBC>0.00</vBC><pPIS>0.0000</pPIS><vPIS>0.00</vPIS></PISAliq></PIS>"
#define COFINS_ZERO                                                                                          \
    "<COFINS><COFINSAliq><CST>01</CST><vBC>0.00</vBC><pCOFINS>0.0000</pCOFINS><vCOFINS>0.00</vCOFINS>"       \
    "</COFINSAliq></COFINS>"
// The ICMS of the base item with no values filled. The tax rows use it to anchor what comes right
// before or after the group.
#define ICMS00_ZERO                                                                                          \
    "<ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>0</modBC><vBC>0.00</vBC><pICMS>0.0000</"                \
    "pICMS><vICMS>0.00"                                                                                      \
    "</vICMS></ICMS00></ICMS>"

// Tax rows. Several differ from their neighbour in a single condition, such as the layout, the
// model or one filled field, and read best in pairs.
const CasoTrecho kCasosImpostos[] = {
    {"nfcePISZeradoNaoEscrito",
     [](auto& n, auto&) {
         nfce(n);
         imp(n).IPI.CST = TpcnCSTIPI::cstIPI50;
         // IPI has a value and is still not expected: the row shows that model 65 writes neither
         // IPI nor a PIS and COFINS left at their defaults.
         imp(n).IPI.vIPI = c(1);
     },
     {"<imposto>" ICMS00_ZERO "</imposto>"}},
    {"nfePISZeradoEscrito", [](auto&, auto&) {}, {"<imposto>" ICMS00_ZERO PIS_ZERO COFINS_ZERO "</imposto>"}},
    {"nfceCSTSemValorAindaEscrito",
     [](auto& n, auto&) {
         nfce(n);
         // A code other than the default is written in an NFC-e even with zero values, unlike in
         // the row nfcePISZeradoNaoEscrito.
         imp(n).PIS.CST = TCSTPis::pis49;
         imp(n).COFINS.CST = TCSTCofins::cof07;
     },
     {"</ICMS><PIS><PISOutr><CST>49</CST><vBC>0.00</vBC><pPIS>0.0000</pPIS><vPIS>0.00</vPIS></PISOutr></PIS>"
      "<COFINS><COFINSNT><CST>07</CST></COFINSNT></COFINS></imposto>"}},
    {"ipiNaoTributadoGanhaEnquadramento999",
     [](auto& n, auto&) { imp(n).IPI.CST = TpcnCSTIPI::cstIPI52; },
     {"</ICMS><IPI><cEnq>999</cEnq><IPINT><CST>52</CST></IPINT></IPI><PIS>"},
     {},
     {},
     [](const TNFe& n) { EXPECT_EQ(n.Det.GetItem(0)->Imposto.IPI.cEnq, QStringLiteral("999")); }},
    {"ipiNaoTributadoSemIncluirIPINT",
     [](auto& n, auto& o) {
         imp(n).IPI.CST = TpcnCSTIPI::cstIPI52;
         // With the option off, a non-taxed IPI disappears as a whole, including the cEnq 999 that
         // the row above expects the writer to fill.
         o.IncluirIPINT = false;
     },
     {"</ICMS><PIS>"},
     {"<IPI>"}},
    {"ipi00ZeradoSemEnquadramentoNaoEscrito", [](auto&, auto&) {}, {"</ICMS><PIS>"}, {"<IPI>"}},
    {"ipiTributadoPorValor",
     [](auto& n, auto&) {
         TIPI& i = imp(n).IPI;
         i.CST = TpcnCSTIPI::cstIPI50;
         i.cEnq = QStringLiteral("301");
         i.CNPJProd = QStringLiteral("11444777000161");
         i.cSelo = QStringLiteral("SELO1");
         i.qSelo = 3;
         i.clEnq = QStringLiteral("A"); // not in layout 4.00
         // The amounts agree: 10% of 21.00 is 2.10.
         i.vBC = c(21);
         i.pIPI = c(10);
         i.vIPI = c(2.1);
     },
     {"<IPI><CNPJProd>11444777000161</CNPJProd><cSelo>SELO1</cSelo><qSelo>3</qSelo><cEnq>301</cEnq><IPITrib>"
      "<CST>50</CST><vBC>21.00</vBC><pIPI>10.0000</pIPI><vIPI>2.10</vIPI></IPITrib></IPI>"}},
    {"ipiValorEQuantidadeJuntos",
     [](auto& n, auto&) {
         TIPI& i = imp(n).IPI;
         i.CST = TpcnCSTIPI::cstIPI99;
         i.vBC = c(21);
         i.pIPI = c(10);
         // The base and rate are already filled, so both ways of computing are present. The
         // quantity form is the one written, and the alert tells that the two cannot go together.
         i.qUnid = c(2);
         i.vUnid = c(0.5);
         i.vIPI = c(1);
     },
     {"<IPI><cEnq>999</cEnq><IPITrib><CST>99</CST><qUnid>2.0000</qUnid><vUnid>0.5000</vUnid><vIPI>1.00</vIPI>"
      "</IPITrib></IPI>"},
     {},
     {"TAG:%TAGNIVEL% ID:O07/IPITrib(IPI Tributável) - As TAG <vBC> e <pIPI> não podem ser informadas em "
      "conjunto "
      "com as TAG <qUnid> e <vUnid>."}},
    {"ipiAbaixoDe400ComClasse",
     [](auto& n, auto&) {
         n.infNFe.versao = 3.10;
         imp(n).IPI.CST = TpcnCSTIPI::cstIPI53;
         // This field exists below layout 4.00 and goes before cEnq, which is filled with 999 here
         // as well.
         imp(n).IPI.clEnq = QStringLiteral("A1");
     },
     {"<IPI><clEnq>A1</clEnq><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI>"}},
    {"iiZeradoNaImportacao",
     [](auto& n, auto&) { prod(n).CFOP = QStringLiteral("3102"); },
     {"<CFOP>3102</CFOP>",
      "</ICMS><II><vBC>0.00</vBC><vDespAdu>0.00</vDespAdu><vII>0.00</vII><vIOF>0.00</vIOF></II><PIS>"}},
    {"iiZeradoForaDaImportacao", [](auto&, auto&) {}, {"</ICMS><PIS>"}, {"<II>"}},
    {"iiComValor",
     [](auto& n, auto&) { imp(n).II.vIOF = c(0.38); },
     {"<II><vBC>0.00</vBC><vDespAdu>0.00</vDespAdu><vII>0.00</vII><vIOF>0.38</vIOF></II>"}},
    {"pisPorQuantidadeENaoTributado",
     [](auto& n, auto&) {
         TPIS& p = imp(n).PIS;
         p.CST = TCSTPis::pis03;
         p.qBCProd = c(2);
         p.vAliqProd = c(0.1234);
         // 2 x 0.1234 = 0.2468, which rounds to the 0.25 given here.
         p.vPIS = c(0.25);
         // Non-taxed COFINS codes are written with the CST alone, with no base, rate or value.
         imp(n).COFINS.CST = TCSTCofins::cof04;
     },
     {"<PIS><PISQtde><CST>03</CST><qBCProd>2.0000</qBCProd><vAliqProd>0.1234</vAliqProd><vPIS>0.25</vPIS>"
      "</PISQtde></PIS><COFINS><COFINSNT><CST>04</CST></COFINSNT></COFINS>"}},
    {"outrasOperacoesValorEQuantidade",
     [](auto& n, auto&) {
         TPIS& p = imp(n).PIS;
         p.CST = TCSTPis::pis99;
         p.vBC = c(21);
         p.pPIS = c(1.65);
         p.qBCProd = c(2);
         p.vAliqProd = c(0.1);
         TCOFINS& k = imp(n).COFINS;
         k.CST = TCSTCofins::cof99;
         k.vBC = c(21);
         k.pCOFINS = c(7.6);
         // For COFINS the unit rate stays at zero: a quantity alone is enough to prefer the
         // quantity form and raise the alert.
         k.qBCProd = c(2);
     },
     {"<PIS><PISOutr><CST>99</CST><qBCProd>2.0000</qBCProd><vAliqProd>0.1000</vAliqProd><vPIS>0.00</vPIS>"
      "</PISOutr></PIS><COFINS><COFINSOutr><CST>99</CST><qBCProd>2.0000</qBCProd><vAliqProd>0.0000</"
      "vAliqProd>"
      "<vCOFINS>0.00</vCOFINS></COFINSOutr></COFINS>"},
     {},
     {"TAG:%TAGNIVEL% ID:Q05/PISOutr(Grupo PIS outras operações) - As TAG <vBC> e <pPIS> não podem ser "
      "informadas "
      "em conjunto com as TAG <qBCProd> e <vAliqProd>.",
      "TAG:%TAGNIVEL% ID:S05/COFINSOutr(Grupo COFINS outras operações) - As TAG <vBC> e <pCOFINS> não podem "
      "ser "
      "informadas em conjunto com as TAG <qBCProd> e <vAliqProd>."}},
    {"cofinsAliquota",
     [](auto& n, auto&) {
         TCOFINS& k = imp(n).COFINS;
         k.CST = TCSTCofins::cof02;
         k.vBC = c(21);
         k.pCOFINS = c(7.6);
         // 7.6% of 21.00 is 1.596, given as 1.60.
         k.vCOFINS = c(1.6);
     },
     {"<COFINS><COFINSAliq><CST>02</CST><vBC>21.00</vBC><pCOFINS>7.6000</pCOFINS><vCOFINS>1.60</vCOFINS>"
      "</COFINSAliq></COFINS></imposto>"}},
    {"pisSTValorEQuantidadeUmaVezPorQuantidade",
     [](auto& n, auto&) {
         TPISST& p = imp(n).PISST;
         p.vBC = c(21);
         p.pPIS = c(1.65);
         // The value pair is filled above, so this is a conflict: the group is written once, by
         // quantity, and 2 x 0.1 = 0.20 is the value kept.
         p.qBCProd = c(2);
         p.vAliqProd = c(0.1);
         p.vPIS = c(0.2);
         p.indSomaPISST = TpcnIndSomaST::indSomaST1;
     },
     {"</PIS><PISST><qBCProd>2.0000</qBCProd><vAliqProd>0.1000</vAliqProd><vPIS>0.20</vPIS><indSomaPISST>1"
      "</indSomaPISST></PISST><COFINS>"},
     {},
     {"TAG:%TAGNIVEL% ID:R01/PISST(Grupo PIS outras operações) - As TAG <vBC> e <pPIS> não podem ser "
      "informadas "
      "em "
      "conjunto com as TAG <qBCProd> e <vAliqProd>."}},
    {"cofinsSTPorValorSemIndicadorEm310",
     [](auto& n, auto&) {
         // The indicator does not exist in 3.10, so it must stay out even though the row sets it.
         // The value agrees with the base: 3% of 21.00 is 0.63.
         n.infNFe.versao = 3.10;
         TCOFINSST& k = imp(n).COFINSST;
         k.vBC = c(21);
         k.pCOFINS = c(3);
         k.vCOFINS = c(0.63);
         k.indSomaCOFINSST = TpcnIndSomaST::indSomaST0;
     },
     {"</COFINS><COFINSST><vBC>21.00</vBC><pCOFINS>3.0000</pCOFINS><vCOFINS>0.63</vCOFINS></COFINSST></"
      "imposto>"},
     {"indSomaCOFINSST"}},
    {"cofinsSTIndicadorZeroNa400",
     [](auto& n, auto&) {
         TCOFINSST& k = imp(n).COFINSST;
         k.vBC = c(21);
         // In 4.00 an indicator set to indSomaST0 is written as 0: it is a given answer, unlike a
         // field left untouched.
         k.indSomaCOFINSST = TpcnIndSomaST::indSomaST0;
     },
     {"<COFINSST><vBC>21.00</vBC><pCOFINS>0.0000</pCOFINS><vCOFINS>0.00</vCOFINS><indSomaCOFINSST>0"
      "</indSomaCOFINSST></COFINSST>"}},
    {"partilhaSemPercentualNaoEscrita",
     [](auto& n, auto&) {
         // A base and an internal rate are not enough to write the group. The next row adds the
         // interstate rate, the sharing percentage and the values, and gets it.
         imp(n).ICMSUFDest.vBCUFDest = c(21);
         imp(n).ICMSUFDest.pICMSUFDest = c(18);
     },
     {"</COFINS></imposto>"},
     {"ICMSUFDest"}},
    {"partilhaParaConsumidorFinal",
     [](auto& n, auto&) {
         // The values come from the item's 21.00: 2% for the fund is 0.42, and the difference
         // between the rates, 18% - 12% = 6%, gives 1.26. pICMSInter is written with two decimals
         // and the other percentages with four.
         TICMSUFDest& d = imp(n).ICMSUFDest;
         d.vBCUFDest = c(21);
         d.vBCFCPUFDest = c(21);
         d.pFCPUFDest = c(2);
         d.pICMSUFDest = c(18);
         d.pICMSInter = c(12);
         d.pICMSInterPart = c(100);
         d.vFCPUFDest = c(0.42);
         d.vICMSUFDest = c(1.26);
     },
     {"</COFINS><ICMSUFDest><vBCUFDest>21.00</vBCUFDest><vBCFCPUFDest>21.00</vBCFCPUFDest><pFCPUFDest>2.0000"
      "</pFCPUFDest><pICMSUFDest>18.0000</pICMSUFDest><pICMSInter>12.00</pICMSInter><pICMSInterPart>100.0000"
      "</pICMSInterPart><vFCPUFDest>0.42</vFCPUFDest><vICMSUFDest>1.26</vICMSUFDest><vICMSUFRemet>0.00"
      "</vICMSUFRemet></ICMSUFDest></imposto>"}},
    {"creditoPresumidoAcimaDe4",
     [](auto& n, auto&) {
         prod(n).cBenef = QStringLiteral("SP810001");
         // Five entries against a limit of four. Their values follow from the item, k% of 21.00
         // being 0.21 x k, so the fifth has 1.05. It is written despite the alert.
         for (int k = 1; k <= 5; ++k) {
             TCredPresumidoCollectionItem& g = *prod(n).CredPresumido.New();
             g.cCredPresumido = QStringLiteral("SP00000%1").arg(k);
             g.pCredPresumido = k;
             g.vCredPresumido = 0.21 * k;
         }
     },
     {"<cBenef>SP810001</cBenef><gCred><cCredPresumido>SP000001</cCredPresumido><pCredPresumido>1.0000"
      "</pCredPresumido><vCredPresumido>0.21</vCredPresumido></gCred><gCred>",
      "<gCred><cCredPresumido>SP000005</cCredPresumido><pCredPresumido>5.0000</"
      "pCredPresumido><vCredPresumido>"
      "1.05</vCredPresumido></gCred><CFOP>"},
     {},
     {"TAG:%TAGNIVEL% ID:I05g/gCred(Quantidade de Documento Fiscal) - Número de ocorrências maior que o "
      "máximo "
      "permitido - Máximo 4."}},
    {"notaDeCreditoSemRetorno",
     [](auto& n, auto&) {
         n.Ide.finNFe = TpcnFinalidadeNFe::fnCredito;
         // This kind of credit note has no ICMS, IPI, PIS or COFINS, although the item has a CST.
         // Only the total of taxes remains; the next row, with tcRetorno, writes the usual groups
         // again.
         n.Ide.tpNFCredito = TtpNFCredito::tcMultaJuros;
         imp(n).vTotTrib = c(3.5);
     },
     {"<imposto><vTotTrib>3.50</vTotTrib></imposto>"}},
    {"notaDeCreditoDeRetorno",
     [](auto& n, auto&) {
         n.Ide.finNFe = TpcnFinalidadeNFe::fnCredito;
         n.Ide.tpNFCredito = TtpNFCredito::tcRetorno;
     },
     {"<imposto>" ICMS00_ZERO PIS_ZERO}},
    {"notaDeDebitoSemImpostosClassicos",
     [](auto& n, auto&) { n.Ide.finNFe = TpcnFinalidadeNFe::fnDebito; },
     {"<imposto></imposto>"}},
    {"servicoComISSQN",
     [](auto& n, auto& o) {
         // The option turns on the check of the service code against the list. Here the code
         // passes, so no alert is expected; the next row uses one that does not.
         o.ConferirCListServ = true;
         TISSQN& s = imp(n).ISSQN;
         s.vBC = c(21);
         s.vAliq = c(5);
         // 5% of 21.00 is the 1.05 below. With the service data filled, ISSQN replaces the ICMS
         // group, and IPI moves in front of it.
         s.vISSQN = c(1.05);
         s.cMunFG = 3550308;
         s.cListServ = QStringLiteral("01.01");
         s.vDeducao = c(1);
         s.vISSRet = c(0.5);
         s.indISS = TpcnIndISS::indISS2;
         s.cServico = QStringLiteral("0101");
         s.cMun = 3550308;
         s.cPais = 1058;
         s.nProcesso = QStringLiteral("P1");
         s.indIncentivo = TindIncentivo::iiNao;
         imp(n).IPI.CST = TpcnCSTIPI::cstIPI52;
     },
     {"<imposto><IPI><cEnq>999</cEnq><IPINT><CST>52</CST></IPINT></IPI><ISSQN><vBC>21.00</vBC><vAliq>5.0000"
      "</vAliq><vISSQN>1.05</vISSQN><cMunFG>3550308</cMunFG><cListServ>01.01</cListServ><vDeducao>1.00</"
      "vDeducao>"
      "<vISSRet>0.50</vISSRet><indISS>2</indISS><cServico>0101</cServico><cMun>3550308</cMun><cPais>1058</"
      "cPais>"
      "<nProcesso>P1</nProcesso><indIncentivo>2</indIncentivo></ISSQN><PIS>"},
     {"<ICMS>"}},
    {"servicoComListaInvalida",
     [](auto& n, auto& o) {
         o.ConferirCListServ = true;
         imp(n).ISSQN.cListServ = QStringLiteral("99.99");
         // Neither this city code nor the service code is valid. Both are written as given, and
         // the alerts come in the order of the elements, the city first.
         imp(n).ISSQN.cMunFG = 1234567;
     },
     {"<ISSQN><vBC>0.00</vBC><vAliq>0.0000</vAliq><vISSQN>0.00</vISSQN><cMunFG>1234567</"
      "cMunFG><cListServ>99.99"
      "</cListServ><indISS>1</indISS><indIncentivo>1</indIncentivo></ISSQN>"},
     {},
     {"TAG:%TAGNIVEL% ID:U05/cMunFG(Código do Município FG) - Conteúdo inválido.",
      "TAG:%TAGNIVEL% ID:U06/cListServ(Lista Prestação de Serviços) - Conteúdo inválido."}},
    {"servicoLeiaute200PorSituacao",
     [](auto& n, auto&) {
         // Layout 2.00 describes the service by cSitTrib and has no indISS or indIncentivo. The
         // rate has two decimals.
         n.infNFe.versao = 2.00;
         imp(n).ISSQN.cSitTrib = TpcnCSitTrib::cSitTribN;
         imp(n).ISSQN.cMunFG = 3550308;
         imp(n).ISSQN.cListServ = QStringLiteral("101");
     },
     {"<imposto><ISSQN><vBC>0.00</vBC><vAliq>0.00</vAliq><vISSQN>0.00</vISSQN><cMunFG>3550308</cMunFG>"
      "<cListServ>101</cListServ><cSitTrib>N</cSitTrib></ISSQN><PIS>"}},
    {"devolucaoEObservacoes",
     [](auto& n, auto&) {
         TDetCollectionItem& it = *n.Det.GetItem(0);
         it.pDevol = c(100);
         it.vIPIDevol = c(2.1);
         // The text is given without a field name. The group is still written, with an empty
         // xCampo attribute and an alert.
         it.obsCont.xTexto = QStringLiteral("TEXTO DO CONTRIBUINTE");
         // These 29 characters are over the limit for the attribute. They are written whole, and
         // the alert does not quote the text.
         it.obsFisco.xCampo = QStringLiteral("CAMPO FISCO COM MAIS DE VINTE");
         it.obsFisco.xTexto = QStringLiteral("TEXTO DO FISCO");
     },
     {"</imposto><impostoDevol><pDevol>100.00</pDevol><IPI><vIPIDevol>2.10</vIPIDevol></IPI></impostoDevol>"
      "<obsItem><obsCont xCampo=\"\"><xTexto>TEXTO DO CONTRIBUINTE</xTexto></obsCont><obsFisco "
      "xCampo=\"CAMPO "
      "FISCO COM MAIS DE VINTE\"><xTexto>TEXTO DO FISCO</xTexto></obsFisco></obsItem></det>"},
     {},
     {"TAG:%TAGNIVEL% ID:VA03/xCampo(Identificação do Campo) - Nenhum valor informado.",
      "TAG:%TAGNIVEL% ID:VA06/xCampo(Identificação do Campo) - Tamanho maior que o máximo permitido."}},
    {"semDevolucaoNemObservacao",
     [](auto& n, auto&) {
         // The opposite of the row above: a returned IPI without a percentage, and a field name
         // without text, write nothing and raise no alert.
         n.Det.GetItem(0)->vIPIDevol = c(1);
         n.Det.GetItem(0)->obsCont.xCampo = QStringLiteral("SEM TEXTO");
     },
     {"</imposto></det>"},
     {"impostoDevol", "obsItem"}},
    {"itensAcimaDe990",
     [](auto& n, auto&) {
         // With the item from SetUp this makes 991, one over the limit. The last one is still
         // written, and there is a single alert.
         for (int k = 0; k < 990; ++k)
             novoItem(n);
     },
     {"<det nItem=\"991\">"},
     {},
     {"TAG:%TAGNIVEL% ID:H02/nItem(Numero do item) - Número de ocorrências maior que o máximo permitido - "
      "Máximo "
      "990."}},
};

INSTANTIATE_TEST_SUITE_P(NfeImpostos, NFeTrechos, ::testing::ValuesIn(kCasosImpostos),
                         [](const auto& info) { return std::string(info.param.nome); });

// ---- the remaining checks and occurrence limits of the item groups ----

void preencherDI(TDICollectionItem& di) {
    // Fills the fields whose absence would raise an alert in a declaration, so the rows below see
    // only the alert they are about. The route and the type of intermediation keep their defaults.
    di.nDI = QStringLiteral("1");
    di.dDI = dh(2024, 4, 1);
    di.xLocDesemb = QStringLiteral("SANTOS");
    di.UFDesemb = QStringLiteral("SP");
    di.dDesemb = dh(2024, 4, 1);
    di.cExportador = QStringLiteral("E");
}

// The same minimum for an addition. nAdicao is left alone, as its absence raises no alert in the
// rows that use this.
void preencherAdi(TAdiCollectionItem& a) {
    a.nSeqAdic = 1;
    a.cFabricante = QStringLiteral("F");
}

// Rows for limits and invalid contents. The limit rows add just one entry more than allowed and
// expect one alert for the whole group, so the entries themselves must be free of other alerts.
const CasoTrecho kCasosAlertas[] = {
    {"diAcimaDe100",
     [](auto& n, auto&) {
         for (int k = 0; k < 101; ++k) {
             TDICollectionItem& di = *prod(n).DI.New();
             preencherDI(di);
             // Each declaration gets one addition, so that the only thing to report is the number
             // of declarations.
             preencherAdi(*di.adi.New());
         }
     },
     {},
     {},
     {"TAG:%TAGNIVEL% ID:I18/DI(Numero do item) - Número de ocorrências maior que o máximo permitido - "
      "Máximo 100."}},
    {"adiAcimaDe999",
     [](auto& n, auto&) {
         TDICollectionItem& di = *prod(n).DI.New();
         preencherDI(di);
         for (int k = 0; k < 1000; ++k)
             preencherAdi(*di.adi.New());
     },
     {},
     {},
     {"TAG:%TAGNIVEL% ID:I25/adi(Numero do item) - Número de ocorrências maior que o máximo permitido - "
      "Máximo "
      "999."}},
    {"diComUFsInvalidasEDrawback",
     [](auto& n, auto&) {
         TDICollectionItem& di = *prod(n).DI.New();
         preencherDI(di);
         di.UFDesemb = QStringLiteral("XX");
         di.UFTerceiro = QStringLiteral("YY");
         preencherAdi(*di.adi.New());
         // Nine digits are not a valid drawback number. The alerts follow the writing order, with
         // the states of the declaration before the field of its addition.
         di.adi.GetItem(0)->nDraw = QStringLiteral("123456789");
     },
     {"<UFDesemb>XX</UFDesemb>", "<UFTerceiro>YY</UFTerceiro>", "<nDraw>123456789</nDraw></adi>"},
     {},
     {"TAG:%TAGNIVEL% ID:I22/UFDesemb(Sigla da UF onde ocorreu o Desembaraço Aduaneiro) - Conteúdo inválido.",
      "TAG:%TAGNIVEL% ID:I23e/UFTerceiro(Sigla da UF) - Conteúdo inválido.",
      "TAG:%TAGNIVEL% ID:I29a/nDraw(Número do Drawback) - Conteúdo inválido."}},
    {"detExportAcimaDe500",
     [](auto& n, auto&) {
         // The entries are left empty on purpose: an empty one is written as a bare element with
         // no alert of its own, unlike a declaration without its data.
         for (int k = 0; k < 501; ++k)
             prod(n).detExport.New();
     },
     {"<detExport></detExport>"},
     {},
     {"TAG:%TAGNIVEL% ID:I50/detExport(Numero do item) - Número de ocorrências maior que o máximo permitido "
      "- "
      "Máximo 500."}},
    {"registroDeExportacaoInvalido",
     [](auto& n, auto&) {
         TdetExportCollectionItem& e = *prod(n).detExport.New();
         // Too short and invalid at once, which gives two alerts for the same field, as nDraw does
         // in the export row above.
         e.nRE = QStringLiteral("ABC");
         e.chNFe = QStringLiteral("35240511222333000181550010000001231123456785");
     },
     {"<exportInd><nRE>ABC</nRE>"},
     {},
     {"TAG:%TAGNIVEL% ID:I53/nRE(Número do Registro de Exportação) - Tamanho menor que o mínimo permitido "
      "[ABC].",
      "TAG:%TAGNIVEL% ID:I53/nRE(Número do Registro de Exportação) - Conteúdo inválido."}},
    {"rastroAcimaDe500",
     [](auto& n, auto&) {
         for (int k = 0; k < 501; ++k) {
             TRastroCollectionItem& r = *prod(n).rastro.New();
             r.nLote = QStringLiteral("L");
             // Batch and dates are filled to keep alerts about missing data out of the list. The
             // quantity is left at zero.
             r.dFab = r.dVal = dh(2024, 1, 1);
         }
     },
     {},
     {},
     {"TAG:%TAGNIVEL% ID:I80/rastro(Numero do item) - Número de ocorrências maior que o máximo permitido - "
      "Máximo "
      "500."}},
    {"armasAcimaDe500",
     [](auto& n, auto&) {
         for (int k = 0; k < 501; ++k) {
             TArmaCollectionItem& a = *prod(n).arma.New();
             a.nSerie = a.nCano = a.descr = QStringLiteral("X");
         }
     },
     {},
     {},
     {
         "TAG:%TAGNIVEL% ID:L01/arma(Numero do item) - Número de ocorrências maior que o máximo permitido - "
         "Máximo "
         "500.",
     }},
    {"origemDoCombustivelAcimaDe30",
     [](auto& n, auto&) {
         TComb& k = prod(n).comb;
         k.cProdANP = 320102001;
         k.descANP = QStringLiteral("GASOLINA");
         k.UFcons = QStringLiteral("SP");
         // Thirty-one origins against a limit of thirty. This alert has no description in its
         // parentheses, and the expected text reproduces that.
         for (int j = 0; j < 31; ++j) {
             TorigCombCollectionItem& o = *k.origComb.New();
             o.cUFOrig = 35;
             o.pOrig = c(1);
         }
     },
     {"<origComb><indImport>0</indImport><cUFOrig>35</cUFOrig><pOrig>1.0000</pOrig></origComb></comb>"},
     {},
     {"TAG:%TAGNIVEL% ID:LA18/origComb() - Número de ocorrências maior que o máximo permitido - Máximo 30."}},
    {"nveInvalida",
     [](auto& n, auto&) { prod(n).NVE.New()->NVE = QStringLiteral("123456"); },
     {"<NVE>123456</NVE>"},
     {},
     {"TAG:%TAGNIVEL% ID:I05a/NVE(Nomenclatura de Valor Aduaneiro e Estatística) - Conteúdo inválido."}},
    {"gtinComTamanhoInvalido",
     [](auto& n, auto&) { prod(n).cEAN = QStringLiteral("78910000535"); },
     {"<cEAN>78910000535</cEAN>"},
     {},
     {"TAG:%TAGNIVEL% ID:I03/cEAN(Código de Barra do Item) - GTIN com tamanho inválido."}},
    {"cofinsSTValorEQuantidade",
     [](auto& n, auto&) {
         TCOFINSST& k = imp(n).COFINSST;
         // One field of each pair is enough for a conflict: the rate of the value form and the
         // unit rate of the quantity form. The quantity form is written, with its quantity at
         // zero.
         k.pCOFINS = c(3);
         k.vAliqProd = c(0.1);
     },
     {"<COFINSST><qBCProd>0.0000</qBCProd><vAliqProd>0.1000</vAliqProd><vCOFINS>0.00</vCOFINS></COFINSST>"},
     {},
     {"TAG:%TAGNIVEL% ID:T01/COFINSST(Grupo de COFINS Substituição Tributária) - As TAG <vBC> e <pCOFINS> "
      "não "
      "podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>."}},
    {"combustivelUFConsumoInvalidaAbaixoDe200",
     [](auto& n, auto&) {
         // Below 2.00 the consuming state is also checked inside ICMSCons, with the same alert
         // text that the UFCons directly under comb gives.
         n.infNFe.versao = 1.10;
         TComb& k = prod(n).comb;
         k.cProdANP = 820101001;
         k.ICMSCons.vICMSSTCons = c(1);
         k.ICMSCons.UFcons = QStringLiteral("ZZ");
     },
     {"<ICMSCons><vBCICMSSTCons>0.00</vBCICMSSTCons><vICMSSTCons>1.00</vICMSSTCons><UFCons>ZZ</UFCons>"},
     {},
     {"TAG:%TAGNIVEL% ID:L120/UFcons(Sigla da UF de consumo) - Conteúdo inválido."}},
};

// Last table of the suite. GoogleTest reports a parameterised suite with no instantiation as a
// failure, and this one has three.
INSTANTIATE_TEST_SUITE_P(NfeAlertasItens, NFeTrechos, ::testing::ValuesIn(kCasosAlertas),
                         [](const auto& info) { return std::string(info.param.nome); });

// ---- whole notes: one item per ICMS group and every other item group, with one payment, checked
// against the official schema by our validator and by xmllint ----

TICMS& novoICMS(TNFe& n, TCSTIcms cstIcms, TCSOSNIcms csosn = TCSOSNIcms::csosn102) {
    // The new item keeps the product data of novoItem, and both codes are set, so the same helper
    // serves either regime. The reference lets the caller go on filling the group.
    TICMS& i = novoItem(n).Imposto.ICMS;
    i.CST = cstIcms;
    i.CSOSN = csosn;
    return i;
}

// Every group of the other taxes and of the product, spread over a few items.
void outrosGrupos(TNFe& n) {
    {
        // This block uses the item that SetUp created, while the others add their own. In the
        // normal-regime note its ICMS values are filled before this function runs.
        TDetCollectionItem& it = *n.Det.GetItem(0);
        // An import CFOP goes with the declaration and the import tax filled below, whose values
        // agree: 10% of 21.00 is 2.10.
        it.Prod.CFOP = QStringLiteral("3102");
        TDICollectionItem& di = *it.Prod.DI.New();
        di.nDI = QStringLiteral("2401234567");
        di.dDI = dh(2024, 4, 1);
        di.xLocDesemb = QStringLiteral("PORTO DE SANTOS");
        di.UFDesemb = QStringLiteral("SP");
        di.dDesemb = dh(2024, 4, 3);
        di.vAFRMM = c(10);
        di.cExportador = QStringLiteral("EXP01");
        TAdiCollectionItem& a = *di.adi.New();
        a.nAdicao = 1;
        a.nSeqAdic = 1;
        a.cFabricante = QStringLiteral("FAB");
        it.Imposto.II.vBC = c(21);
        it.Imposto.II.vII = c(2.1);
        TIPI& ipi = it.Imposto.IPI;
        ipi.CST = TpcnCSTIPI::cstIPI50;
        ipi.vBC = c(21);
        ipi.pIPI = c(10);
        ipi.vIPI = c(2.1);
        it.Imposto.vTotTrib = c(5.5);
    }
    {
        TDetCollectionItem& it = novoItem(n);
        it.Imposto.ICMS.CST = TCSTIcms::cst41;
        it.Prod.cBenef = QStringLiteral("SP810001");
        TCredPresumidoCollectionItem& g = *it.Prod.CredPresumido.New();
        g.cCredPresumido = QStringLiteral("SP000001");
        g.pCredPresumido = 2;
        g.vCredPresumido = 0.42;
        TRastroCollectionItem& r = *it.Prod.rastro.New();
        r.nLote = QStringLiteral("L01");
        r.qLote = c(2);
        r.dFab = dh(2024, 1, 2);
        r.dVal = dh(2025, 1, 2);
        TMedCollectionItem& m = *it.Prod.med.New();
        m.cProdANVISA = QStringLiteral("1234567890123");
        m.vPMC = c(30);
        it.Imposto.IPI.CST = TpcnCSTIPI::cstIPI52;
        TPIS& p = it.Imposto.PIS;
        // Quantity form for PIS and COFINS, 2 x 0.1 = 0.20 and 2 x 0.3 = 0.60, which gives the
        // Qtde groups. The item above leaves them at the default and gives the Aliq groups.
        p.CST = TCSTPis::pis03;
        p.qBCProd = c(2);
        p.vAliqProd = c(0.1);
        p.vPIS = c(0.2);
        TCOFINS& k = it.Imposto.COFINS;
        k.CST = TCSTCofins::cof03;
        k.qBCProd = c(2);
        k.vAliqProd = c(0.3);
        k.vCOFINS = c(0.6);
        TPISST& ps = it.Imposto.PISST;
        // PIS substitution goes by value, 1.65% of 21.00 being 0.35, and COFINS substitution by
        // quantity, so both forms pass through the schema without being mixed in one group.
        ps.vBC = c(21);
        ps.pPIS = c(1.65);
        ps.vPIS = c(0.35);
        ps.indSomaPISST = TpcnIndSomaST::indSomaST0;
        TCOFINSST& ks = it.Imposto.COFINSST;
        ks.qBCProd = c(2);
        ks.vAliqProd = c(0.3);
        ks.vCOFINS = c(0.6);
        ks.indSomaCOFINSST = TpcnIndSomaST::indSomaST1;
        TICMSUFDest& d = it.Imposto.ICMSUFDest;
        d.vBCUFDest = c(21);
        d.vBCFCPUFDest = c(21);
        d.pFCPUFDest = c(2);
        d.pICMSUFDest = c(18);
        d.pICMSInter = c(12);
        d.pICMSInterPart = c(100);
        d.vFCPUFDest = c(0.42);
        d.vICMSUFDest = c(1.26);
    }
    {
        TDetCollectionItem& it = novoItem(n);
        it.Imposto.ICMS.CST = TCSTIcms::cst50;
        // An export CFOP for the export group of this item. Its ICMS code 50 is written in the
        // ICMS40 group, and under Simples Nacional the CSOSN is used in its place.
        it.Prod.CFOP = QStringLiteral("7102");
        TdetExportCollectionItem& e = *it.Prod.detExport.New();
        e.nRE = QStringLiteral("000000000000");
        e.chNFe = QStringLiteral("35240511222333000181550010000001231123456785");
        e.qExport = c(2);
        TArmaCollectionItem& a = *it.Prod.arma.New();
        a.nSerie = QStringLiteral("S1");
        a.nCano = QStringLiteral("C1");
        a.descr = QStringLiteral("PISTOLA");
        it.Imposto.PIS.CST = TCSTPis::pis07;
        it.Imposto.COFINS.CST = TCSTCofins::cof08;
        it.pDevol = c(50);
        it.vIPIDevol = c(1);
        it.infAdProd = QStringLiteral("ITEM EXPORTADO");
        it.obsCont = {QStringLiteral("CAMPO"), QStringLiteral("TEXTO DO CONTRIBUINTE")};
        it.obsFisco = {QStringLiteral("FISCO"), QStringLiteral("TEXTO DO FISCO")};
        it.vItem = c(21);
    }
    {
        TDetCollectionItem& it = novoItem(n);
        it.Imposto.ICMS.CST = TCSTIcms::cst02;
        it.Imposto.ICMS.qBCMono = c(10);
        it.Imposto.ICMS.adRemICMS = c(1.2571);
        // 10 x 1.2571 = 12.571, given as 12.57. This fuel code keeps its CST in both regimes, so
        // ICMS02 is in the expected groups of both notes.
        it.Imposto.ICMS.vICMSMono = c(12.57);
        TComb& k = it.Prod.comb;
        k.cProdANP = 210203001;
        k.descANP = QStringLiteral("GLP");
        k.pGLP = c(100);
        k.pGNn = c(0);
        k.pGNi = c(0);
        k.CODIF = QStringLiteral("123");
        k.qTemp = c(13);
        k.UFcons = QStringLiteral("SP");
        // In order, quantity, unit rate and value: 13 x 0.1 = 1.30. The pump readings in the next
        // line differ by the same 13.
        k.CIDE = {c(13), c(0.1), c(1.3)};
        k.encerrante = {1, 2, 3, c(100.5), c(113.5)};
        k.pBio = c(12);
        TorigCombCollectionItem& o = *k.origComb.New();
        o.cUFOrig = 35;
        o.pOrig = c(100);
        TPIS& p = it.Imposto.PIS;
        p.CST = TCSTPis::pis99;
        p.vBC = c(21);
        p.pPIS = c(1.65);
        p.vPIS = c(0.35);
        it.Imposto.COFINS.CST = TCSTCofins::cof49;
        // A quantity alone makes the COFINS go by quantity, with rate and value at zero, while the
        // PIS above goes by value. Filling both forms in one group would bring an alert, and the
        // note must have none.
        it.Imposto.COFINS.qBCProd = c(1);
    }
    {
        TDetCollectionItem& it = novoItem(n);
        // The monophase values stay at zero, and the group must be valid that way. Like CST 02,
        // this code is used in both regimes.
        it.Imposto.ICMS.CST = TCSTIcms::cst61;
        TveicProd& v = it.Prod.veicProd;
        v.chassi = QStringLiteral("9BWZZZ377VT004251");
        v.cCor = QStringLiteral("01");
        v.xCor = QStringLiteral("PRETO");
        v.pot = QStringLiteral("100");
        v.cilin = QStringLiteral("1600");
        v.pesoL = QStringLiteral("1000");
        v.pesoB = QStringLiteral("1100");
        v.nSerie = QStringLiteral("123");
        v.tpComb = QStringLiteral("16");
        v.nMotor = QStringLiteral("MOT1");
        v.CMT = QStringLiteral("1500.0000");
        v.dist = QStringLiteral("2600");
        v.anoMod = 2024;
        v.anoFab = 2023;
        v.tpPint = QStringLiteral("S");
        v.tpVeic = 6;
        v.espVeic = 1;
        v.VIN = QStringLiteral("N");
        v.cMod = QStringLiteral("123456");
        v.cCorDENATRAN = QStringLiteral("02");
        v.lota = 5;
    }
    {
        // A service: ISSQN instead of ICMS.
        TDetCollectionItem& it = novoItem(n);
        // A service CFOP to go with ISSQN. The IPI above ISSQN in the text comes from the next
        // line.
        it.Prod.CFOP = QStringLiteral("5933");
        it.Imposto.IPI.CST = TpcnCSTIPI::cstIPI53;
        TISSQN& s = it.Imposto.ISSQN;
        s.vBC = c(21);
        s.vAliq = c(5);
        s.vISSQN = c(1.05);
        s.cMunFG = 3550308;
        s.cListServ = QStringLiteral("01.01");
        s.vDeducao = c(1);
        s.vOutro = c(1);
        s.vDescIncond = c(1);
        s.vDescCond = c(1);
        s.vISSRet = c(1);
        s.cServico = QStringLiteral("0101");
        s.cMun = 3550308;
        s.cPais = 1058;
        s.nProcesso = QStringLiteral("P1");
    }
}

// Builds a note that goes through the groups written by CST, each on its own item, with the other
// groups from outrosGrupos. The values must avoid alerts and satisfy the schema, so a new field
// here has to respect the lengths and the pairs that the rows above test.
void notaRegimeNormal(TNFe& n, TNFeXmlWriterOptions& o) {
    n.Emit.CRT = TpcnCRT::crt3;
    // Makes the CST 60 and ICMSST items, which have few values, carry the withheld elements. The
    // next line does the same for the effective ones and acts because the note is in production
    // and for a final consumer.
    o.ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtSempre;
    o.ForcarGerarTagRejeicao906 = TForcarGeracaoTag::fgtSomenteProducao;
    TICMS& i00 = n.Det.GetItem(0)->Imposto.ICMS;
    proprio(i00);
    fcp(i00);
    // Called after the first item's own ICMS is filled and before the items by CST are added, so
    // those come after the items of the other groups.
    outrosGrupos(n);

    TICMS& i10 = novoICMS(n, TCSTIcms::cst10);
    proprio(i10);
    fcp(i10);
    substituicao(i10);
    fcpST(i10);
    i10.vICMSSTDeson = c(1);
    i10.motDesICMSST = TpcnMotDesICMS::motDesICMS3;
    TICMS& i20 = novoICMS(n, TCSTIcms::cst20);
    proprio(i20);
    i20.pRedBC = c(10);
    fcp(i20);
    i20.vICMSDeson = c(2);
    i20.indDeduzDeson = TIndicadorEx::tieNao;
    i20.motDesICMS = TpcnMotDesICMS::motDesICMS9;
    TICMS& i30 = novoICMS(n, TCSTIcms::cst30);
    substituicao(i30);
    fcpST(i30);
    i30.vICMSDeson = c(2);
    i30.motDesICMS = TpcnMotDesICMS::motDesICMS9;
    TICMS& i40 = novoICMS(n, TCSTIcms::cst40);
    i40.vICMSDeson = c(3);
    i40.motDesICMS = TpcnMotDesICMS::motDesICMS7;
    TICMS& i51 = novoICMS(n, TCSTIcms::cst51);
    i51.cBenefRBC = QStringLiteral("SP810001");
    // A partial deferral: 18% of 100 is 18, a third of it, 6, is deferred and 12 remains due. The
    // fund follows the same way: 2, of which 10% or 0.20 is deferred, leaving 1.80.
    i51.vBC = c(100);
    i51.pICMS = c(18);
    i51.vICMSOp = c(18);
    i51.pDif = c(33.3333);
    i51.vICMSDif = c(6);
    i51.vICMS = c(12);
    fcp(i51);
    i51.pFCPDif = c(10);
    i51.vFCPDif = c(0.2);
    i51.vFCPEfet = c(1.8);
    TICMS& i60 = novoICMS(n, TCSTIcms::cst60);
    // Only the withheld fund is filled, 2% of 10 being 0.20. The other withheld elements of this
    // item come from option 938.
    i60.vBCFCPSTRet = c(10);
    i60.pFCPSTRet = c(2);
    i60.vFCPSTRet = c(0.2);
    TICMS& i70 = novoICMS(n, TCSTIcms::cst70);
    proprio(i70);
    i70.pRedBC = c(10);
    fcp(i70);
    substituicao(i70);
    fcpST(i70);
    i70.vICMSDeson = c(1);
    i70.vICMSSTDeson = c(1);
    i70.motDesICMS = TpcnMotDesICMS::motDesICMS3;
    i70.motDesICMSST = TpcnMotDesICMS::motDesICMS9;
    TICMS& i90 = novoICMS(n, TCSTIcms::cst90);
    proprio(i90);
    i90.pRedBC = c(5);
    fcp(i90);
    substituicao(i90);
    fcpST(i90);
    i90.vICMSDeson = c(1);
    i90.indDeduzDeson = TIndicadorEx::tieSim;
    i90.vICMSSTDeson = c(1);
    i90.motDesICMS = TpcnMotDesICMS::motDesICMS9;
    i90.motDesICMSST = TpcnMotDesICMS::motDesICMS12;
    // Codes 10 and 90 in the sharing group. They need pBCOp and UFST, and the schema is the check
    // that both forms are accepted.
    TICMS& iPart = novoICMS(n, TCSTIcms::cstPart10);
    proprio(iPart);
    substituicao(iPart);
    iPart.pBCOp = c(50);
    iPart.UFST = QStringLiteral("RJ");
    TICMS& iPart90 = novoICMS(n, TCSTIcms::cstPart90);
    proprio(iPart90);
    substituicao(iPart90);
    iPart90.pBCOp = c(50);
    iPart90.UFST = QStringLiteral("MG");
    TICMS& iST = novoICMS(n, TCSTIcms::cstRep41);
    iST.vBCSTRet = c(50);
    iST.vICMSSTRet = c(9);
    iST.vBCFCPSTRet = c(50);
    iST.pFCPSTRet = c(2);
    iST.vFCPSTRet = c(1);
    iST.vBCSTDest = c(50);
    iST.vICMSSTDest = c(6);
    // No values at all: the item is there to have the schema accept the ICMSST group built from
    // zeros and the forcing options.
    novoICMS(n, TCSTIcms::cstRep60);
    TICMS& i15 = novoICMS(n, TCSTIcms::cst15);
    i15.qBCMono = c(1);
    i15.adRemICMS = c(1);
    i15.vICMSMono = c(1);
    i15.qBCMonoReten = c(1);
    i15.adRemICMSReten = c(1);
    i15.vICMSMonoReten = c(1);
    // With a quantity filled, the reduction pair is written, so it gets real contents here in
    // place of the zero and the default reason.
    i15.pRedAdRem = c(10);
    i15.motRedAdRem = TmotRedAdRem::motOutros;
    TICMS& i53 = novoICMS(n, TCSTIcms::cst53);
    i53.qBCMono = c(10);
    i53.adRemICMS = c(1);
    // The whole tax is deferred: 10 x 1 = 10, at 100%. The percentage has to be one that fits the
    // two-decimal form, since 33.3333 would raise an alert.
    i53.vICMSMonoOp = c(10);
    i53.pDif = c(100);
    i53.vICMSMonoDif = c(10);
}

// The counterpart by CSOSN. Items from outrosGrupos take the csosn102 that novoItem gives them,
// except the two fuel items, which keep their CST, and the service, which has ISSQN.
void notaSimplesNacional(TNFe& n, TNFeXmlWriterOptions& o) {
    n.Emit.CRT = TpcnCRT::crt1;
    // Adds the effective elements to the CSOSN 500 item. The withheld ones need no forcing,
    // because that item has real values for them.
    o.ForcarGerarTagRejeicao906 = TForcarGeracaoTag::fgtSempre;
    n.Det.GetItem(0)->Imposto.ICMS.CSOSN = TCSOSNIcms::csosn101;
    n.Det.GetItem(0)->Imposto.ICMS.pCredSN = c(1.25);
    n.Det.GetItem(0)->Imposto.ICMS.vCredICMSSN = c(0.26);
    outrosGrupos(n);
    // An item without origin, which only a schema check can confirm as acceptable in this group.
    novoICMS(n, TCSTIcms::cst00, TCSOSNIcms::csosn400).orig = TOrigemMercadoria::oeVazio;
    TICMS& i201 = novoICMS(n, TCSTIcms::cst00, TCSOSNIcms::csosn201);
    substituicao(i201);
    fcpST(i201);
    i201.pCredSN = c(1.25);
    i201.vCredICMSSN = c(0.26);
    substituicao(novoICMS(n, TCSTIcms::cst00, TCSOSNIcms::csosn202));
    TICMS& i500 = novoICMS(n, TCSTIcms::cst00, TCSOSNIcms::csosn500);
    i500.vBCSTRet = c(50);
    i500.pST = c(18);
    i500.vICMSSubstituto = c(2);
    i500.vICMSSTRet = c(9);
    TICMS& i900 = novoICMS(n, TCSTIcms::cst00, TCSOSNIcms::csosn900);
    proprio(i900);
    i900.pRedBC = c(10);
    substituicao(i900);
    fcpST(i900);
    i900.pCredSN = c(1.25);
    i900.vCredICMSSN = c(0.26);
}

// One row per whole note. preencher is a plain function pointer because the builders are free
// functions that capture nothing, and grupos lists element names expected without attributes.
struct CasoNotaCompleta {
    const char* nome;
    void (*preencher)(TNFe&, TNFeXmlWriterOptions&);
    std::vector<const char*> grupos;
};

// Names the row in failure messages, as for the other two tables.
void PrintTo(const CasoNotaCompleta& caso, std::ostream* os) {
    *os << caso.nome;
}

// Takes the same prepared note as the row suites, which the builder then extends.
class NFeCompleta : public NFeItens, public ::testing::WithParamInterface<CasoNotaCompleta> {};

// Builds the note for one regime and requires three things of it: no alerts at all, the listed
// groups present, and acceptance by the official schema. An alert here usually means that the
// builder broke a rule of the writer.
TEST_P(NFeCompleta, ValidaNoSchemaOficial) {
    const CasoNotaCompleta& caso = GetParam();
    caso.preencher(nfe, w.GetOptions());
    // The official schema requires a Signature element in the NFe, so its fields are filled before
    // the writing. This test validates the layout and does not verify a signature.
    nfe.signature.DigestValue = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAA=");
    nfe.signature.SignatureValue = QStringLiteral("c2lnbmF0dXJl");
    nfe.signature.X509Certificate = QStringLiteral("Y2VydGlmaWNhZG8=");
    nfe.Transp.modFrete = TpcnModalidadeFrete::mfSemFrete;
    // The layout 4.00 also requires freight and payment groups, and preencherNota gives neither.
    // They are set here once for both regimes.
    nfe.pag.New()->tPag = TpcnTPag::tPag01;
    const QString xml = gerar();
    // The direct serialiser and libxml2's write the note with every group alike.
    EXPECT_EQ(w.Document().SaveToUtf8(), w.Document().SaveToUtf8Libxml2());
    // The alerts are joined into the failure message, so a failing note tells which field caused
    // it.
    EXPECT_TRUE(w.ListaDeAlertas.isEmpty()) << w.ListaDeAlertas.join(u'\n').toStdString();
    // Searching for the complete start tag keeps similar names apart: ICMS10 is not taken for
    // another group, and II is not found inside a longer name.
    for (const char* g : caso.grupos)
        EXPECT_TRUE(xml.contains(QStringLiteral("<%1>").arg(QString::fromLatin1(g)))) << g;
    EXPECT_TRUE(amostras::LidoEReescritoIgual(xml, w));

    const QByteArray dados = xml.toUtf8();
    const QString schema = schemasDir() + "/nfe/nfe_v4.00.xsd";
    // Used only to validate against the schema here, so no owner is passed.
    TDFeSSLXmlSignLibXml2 validador(nullptr);
    QString erro;
    EXPECT_TRUE(validador.Validar(dados, schema, erro)) << erro.toStdString();
    // The regime is not part of the access key, so both notes have the same ChaveNFe. The name of
    // the row in the file name keeps one from overwriting the other.
    const QString arquivo =
        artifactsDir("nfe-modelo") + "/" + w.ChaveNFe + "-itens-" + QString::fromLatin1(caso.nome) + ".xml";
    writeFile(arquivo, dados);
    EXPECT_TRUE(SchemaConfere(arquivo, schema));
}

// The lists are the coverage this test promises: when a builder gains a group, its element name
// belongs here too, or nothing would notice if it stopped being written. The Simples Nacional list
// names only the ICMS groups, because outrosGrupos is covered by the first.
INSTANTIATE_TEST_SUITE_P(
    NfeModelo, NFeCompleta,
    ::testing::Values(CasoNotaCompleta{"regimeNormal",
                                       notaRegimeNormal,
                                       {"ICMS00",       "ICMS02",     "ICMS10",   "ICMS15",     "ICMS20",
                                        "ICMS30",       "ICMS40",     "ICMS51",   "ICMS53",     "ICMS60",
                                        "ICMS61",       "ICMS70",     "ICMS90",   "ICMSPart",   "ICMSST",
                                        "IPITrib",      "IPINT",      "II",       "PISAliq",    "PISQtde",
                                        "PISNT",        "PISOutr",    "PISST",    "COFINSAliq", "COFINSQtde",
                                        "COFINSNT",     "COFINSOutr", "COFINSST", "ISSQN",      "ICMSUFDest",
                                        "impostoDevol", "obsItem",    "gCred",    "DI",         "detExport",
                                        "rastro",       "med",        "arma",     "comb",       "veicProd",
                                        "encerrante",   "origComb",   "CIDE"}},
                      CasoNotaCompleta{"simplesNacional",
                                       notaSimplesNacional,
                                       {"ICMSSN101", "ICMSSN102", "ICMSSN201", "ICMSSN202", "ICMSSN500",
                                        "ICMSSN900", "ICMS02", "ICMS61"}}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
