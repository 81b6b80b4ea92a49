// The tax-reform groups of the NF-e writer: the government purchase and the advance payments of ide,
// the item's IBSCBS with its sub-groups, the referenced document of the item and the IBSCBSTot total.
// The IS group and its total are never written. Amounts are dec2 1-15 and rates dec4 1-7, required,
// unless a field says otherwise.
#include "dfe/util/DFeUtil.h"
#include "nfe/model/McNFeXmlCampos.h"
#include "nfe/model/McNFeXmlWriter.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"

namespace nfe {

namespace {

using T = TTipoCampoXml;

// Descriptions used by more than one field. They are UTF-8 literals, and the alerts below convert
// a description with QString::fromUtf8, so the file has to be saved in that encoding.
const char* const kDescCST = "Código da situação tributária ";
const char* const kDescClassTrib = "Código de Classificação Tributária do IBS e CBS";
const char* const kDescVIBS = "Valor da IBS";
const char* const kDescVCBS = "Valor da CBS";
const char* const kDescDif = "Valor do Diferimento";
const char* const kDescDevTrib = "Valor do tributo devolvido";
const char* const kDescCondSus = "Valor do Crédito Presumido em condição suspensiva.";

// Reform amounts and rates on one element.
class TCamposReforma : public TNFeCampos {
  public:
    using TNFeCampos::TNFeCampos;
    // Fixes the type, the minimum size of 1 and the occurrence of 1, so a call gives just id, tag,
    // value and text. maximo is the upper size and stays 15 unless the caller lowers it, as
    // vIBSEstCred does. Optional fields and other types go through the inherited call operator
    // instead.
    void valor(const char* id, const char* tag, double v, const char* descricao, int maximo = 15) const {
        (*this)(T::tcxDecimal2, id, tag, 1, maximo, 1, v, descricao);
    }
    // Serves the percentages and the ad rem rates alike: both get four decimals and the same size.
    void aliquota(const char* id, const char* tag, double v, const char* descricao) const {
        (*this)(T::tcxDecimal4, id, tag, 1, 7, 1, v, descricao);
    }
};

// YYYY-MM of the month of assessment.
QString competencia(TDateTime data) {
    // Day and time are decoded but dropped. The zero padding keeps the text at seven characters,
    // which the 7-7 size of competApur demands: 5 March 2026 gives 2026-03, where unpadded numbers
    // would give 2026-3.
    QDate d;
    QTime h;
    DecodificarDataHora(data, d, h);
    return QString::asprintf("%04d-%02d", d.year(), d.month());
}

// Tells whether a group has something to show. The comparison is strict, so zeros, negative
// amounts and an empty list give false: {0, 0, 0.01} is true, {0, -5} is false.
bool algumPositivo(std::initializer_list<double> valores) {
    return std::any_of(valores.begin(), valores.end(), [](double v) { return v > 0; });
}

} // namespace

// Holds what differs between the three taxes that GerarGrupoTributoReforma writes. The constants
// below fill it by position and its members share one type, so moving a member without moving
// their strings would swap, say, a tag and an id with no compile error.
struct TNFeXmlWriter::TLeiauteTributoReforma {
    // The element name is converted with QString::fromLatin1, unlike the UTF-8 descriptions, so it
    // should stay plain ASCII.
    const char* grupo;
    const char* tagAliquota;
    const char* idAliquota;
    const char* descAliquota;
    const char* tagValor;
    const char* idValor;
    const char* descValor;
};

namespace {
using TLeiauteTributo = TNFeXmlWriter::TLeiauteTributoReforma;
// These layouts serve the item only. The totals reuse the element names gIBSUF, gIBSMun and gCBS
// with other fields and build them without this table.
const TLeiauteTributo kIBSUF = {"gIBSUF",
                                "pIBSUF",
                                "UB18",
                                "Alíquota do IBS de competência das UF",
                                "vIBSUF",
                                "UB35",
                                "Valor do IBS de competência da UF"};
const TLeiauteTributo kIBSMun = {"gIBSMun",
                                 "pIBSMun",
                                 "UB18",
                                 "Alíquota do IBS de competência do Município",
                                 "vIBSMun",
                                 "UB35",
                                 "Valor do IBS de competência da UF"};
const TLeiauteTributo kCBS = {"gCBS", "pCBS", "UB61", "Alíquota da CBS", "vCBS", "UB83", "Valor da CBS"};
} // namespace

// Both the entity and the operation have to be set; one alone counts as no government purchase.
// The answer drives three places that must agree: gCompraGov in ide, gTribCompraGov in the item
// and the forced gRed of each tax.
bool TNFeXmlWriter::CompraGovernamental() const {
    const TgCompraGov& g = NFe.Ide.gCompraGov;
    return g.tpEnteGov != TtpEnteGov::tcgNenhum && g.tpOperGov != TtpOperGov::togNenhum;
}

// ---- ide ----

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoGCompraGov() {
    if (!CompraGovernamental())
        return nullptr;
    const TgCompraGov& g = NFe.Ide.gCompraGov;
    auto no = CreateElement(QStringLiteral("gCompraGov"));
    const TCamposReforma campo(*this, *no);
    campo(T::tcxTexto, "B32", "tpEnteGov", 1, 1, 1, tpEnteGovToString(g.tpEnteGov),
          "Tipo de Ente governamental");
    campo.aliquota("B33", "pRedutor", g.pRedutor,
                   "Percentual de redução de aliquota em compra governamental");
    campo(T::tcxTexto, "B34", "tpOperGov", 1, 1, 1, tpOperGovToString(g.tpOperGov),
          "Tipo de Operação com o ente governamental");
    return no;
}

// One gPagAntecipado holds a refNFe for each referenced note: three keys give one element with
// three children, not three elements.
TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoGPagAntecipado() {
    const TgPagAntecipadoCollection& lista = NFe.Ide.gPagAntecipado;
    const char* const desc = "Chave de acesso das NF-e referenciadas";
    // More than 99 keys raise an alert and nothing else; the loop below still writes the whole
    // list.
    if (lista.Count() > 99)
        alertaOcorrencias(QStringLiteral("BB02"), QStringLiteral("refNFe"), QString::fromUtf8(desc), 99);
    if (lista.IsEmpty())
        return nullptr;
    auto no = CreateElement(QStringLiteral("gPagAntecipado"));
    const TNFeCampos campo(*this, *no);
    for (const auto& ref : lista)
        campo(T::tcxTexto, "BB02", "refNFe", 44, 44, 1, ref->refNFe, desc);
    return no;
}

// ---- item ----

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoIBSCBS(int i) {
    // i has to be a valid index of NFe.Det.
    const TIBSCBS& g = NFe.Det.GetItem(i)->Imposto.IBSCBS;
    // CST and class are needed together. Leaving here also leaves ItemComIBSCBS untouched, so an
    // item with just one of them does not bring the total in. The class is not trimmed: one made
    // of spaces counts as filled.
    if (g.CST == TCSTIBSCBS::cstNenhum || g.cClassTrib.isEmpty())
        return nullptr;
    // GerarGrupoIBSCBSTot reads this flag, so the items have to be generated before the total. It
    // is set even if the group ends up with no more than CST and cClassTrib.
    ItemComIBSCBS = true;
    const bool modelo55 = NFe.Ide.mod == 55;
    auto no = CreateElement(QStringLiteral("IBSCBS"));
    const TNFeCampos campo(*this, *no);
    campo(T::tcxTexto, "UB12", "CST", 3, 3, 1, CSTIBSCBSToString(g.CST), kDescCST);
    campo(T::tcxTexto, "UB13", "cClassTrib", 6, 6, 1, g.cClassTrib, kDescClassTrib);
    // A note that is no donation gets no element at all, rather than a zero.
    if (g.indDoacao == TIndicadorEx::tieSim)
        campo(T::tcxTexto, "#3", "indDoacao", 1, 1, 0, "1", "Informar quando doação");

    using C = TCSTIBSCBS;
    // The CST picks at most one main group, and data filled for another one is ignored: with
    // cst620 the gIBSCBSMono goes out and the values in gIBSCBS stay behind.
    switch (g.CST.Valor()) {
    case C::cst000:
    case C::cst200:
    case C::cst220:
    case C::cst510:
        no->AppendChild(GerarGrupoGIBSCBS(g.gIBSCBS));
        break;
    // For these codes the group belongs to model 55. In another model the item keeps CST,
    // cClassTrib and whatever the tests after the switch add. The same holds for 800 and 811
    // below.
    case C::cst515:
    case C::cst550:
    case C::cst830:
        if (modelo55)
            no->AppendChild(GerarGrupoGIBSCBS(g.gIBSCBS));
        break;
    case C::cst620:
        no->AppendChild(GerarGrupoGIBSCBSMono(g.gIBSCBSMono));
        break;
    case C::cst800:
        if (modelo55)
            no->AppendChild(GerarGrupoGTransfCred(g.gTransfCred));
        break;
    case C::cst811:
        if (modelo55)
            no->AppendChild(GerarGrupoGAjusteCompet(g.gAjusteCompet));
        break;
    // A known code without a case above gets no main group.
    default:
        // A code the table does not name (a note read from elsewhere) keeps the values it came with.
        if (!g.CST.Conhecido() && (g.gIBSCBS.vBC > 0 || g.gIBSCBS.vIBS > 0 || g.gIBSCBS.gCBS.vCBS > 0))
            no->AppendChild(GerarGrupoGIBSCBS(g.gIBSCBS));
        break;
    }

    const TgEstornoCred& e = g.gEstornoCred;
    // The reversal does not depend on the CST. One positive amount is enough; a model 55 debit
    // note for stock loss gets the group even with both amounts at zero.
    if (e.vIBSEstCred > 0 || e.vCBSEstCred > 0 ||
        (modelo55 && NFe.Ide.tpNFDebito == TtpNFDebito::tdPerdaEmEstoque))
        no->AppendChild(GerarGrupoGEstornoCred(e));
    // The two presumed credits exclude each other and the one of the operation wins: with both
    // filled in the model, only gCredPresOper is written.
    if (g.gCredPresOper.cCredPres != TcCredPres::cpNenhum)
        no->AppendChild(GerarGrupoGCredPresOper(g.gCredPresOper));
    else if (g.gCredPresIBSZFM.tpCredPresIBSZFM != TTpCredPresIBSZFM::tcpNenhum)
        no->AppendChild(GerarGrupoGCredPresIBSZFM(g.gCredPresIBSZFM));
    return no;
}

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoGIBSCBS(const TgIBSCBS& g) {
    auto no = CreateElement(QStringLiteral("gIBSCBS"));
    const TCamposReforma campo(*this, *no);
    campo.valor("UB16", "vBC", g.vBC, "Valor da BC do ICMS");
    no->AppendChild(GerarGrupoGIBSUF(g.gIBSUF));
    no->AppendChild(GerarGrupoGIBSMun(g.gIBSMun));
    campo.valor("UB35", "vIBS", g.vIBS, kDescVIBS);
    no->AppendChild(GerarGrupoGCBS(g.gCBS));
    // CSTReg alone decides; rates and amounts filled without it are not written.
    if (g.gTribRegular.CSTReg != TCSTIBSCBS::cstNenhum)
        no->AppendChild(GerarGrupoGTribRegular(g.gTribRegular));
    // This follows the purchase data of ide and not the item's values, so the group appears even
    // if its numbers are zero.
    if (CompraGovernamental())
        no->AppendChild(GerarGrupoGTribCompraGov(g.gTribCompraGov));
    return no;
}

// Unpacks the state's fields for the shared builder. Rate and amount are both double, so swapping
// the first and last values would compile and put each under the other's tag.
TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoGIBSUF(const TgIBSUF& g) {
    return GerarGrupoTributoReforma(kIBSUF, g.pIBSUF, g.gDif, g.gDevTrib, g.gRed, g.vIBSUF);
}

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoGIBSMun(const TgIBSMun& g) {
    return GerarGrupoTributoReforma(kIBSMun, g.pIBSMun, g.gDif, g.gDevTrib, g.gRed, g.vIBSMun);
}

// CBS takes the same gDif, gDevTrib and gRed builders as the two IBS shares, so a change in one of
// those reaches the three taxes.
TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoGCBS(const TgCBS& g) {
    return GerarGrupoTributoReforma(kCBS, g.pCBS, g.gDif, g.gDevTrib, g.gRed, g.vCBS);
}

// Writes the rate, then the sub-groups that apply, then the amount. With kIBSUF, a base of
// 1000.00, a rate of 0.1, a reduction of 60 and an effective rate of 0.04, the model's amount is
// 0.40: gIBSUF gets pIBSUF, gRed and vIBSUF, while gDif and gDevTrib stay out because their values
// are zero.
TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoTributoReforma(const TLeiauteTributoReforma& l, double aliquota,
                                                           const TgDif& dif, const TgDevTrib& devTrib,
                                                           const TgRed& red, double valor) {
    auto no = CreateElement(QString::fromLatin1(l.grupo));
    const TCamposReforma campo(*this, *no);
    campo.aliquota(l.idAliquota, l.tagAliquota, aliquota, l.descAliquota);
    // The percentage decides here, so a vDif with pDif at zero is not written. The returned tax
    // below is decided by its amount, as it has no percentage.
    if (dif.pDif > 0)
        no->AppendChild(GerarGrupoGDif(dif));
    if (devTrib.vDevTrib > 0)
        no->AppendChild(GerarGrupoGDevTrib(devTrib));
    // A government purchase forces gRed even with both rates at zero. Otherwise one of the two is
    // enough, and the other goes along with whatever the model holds.
    if (red.pRedAliq > 0 || red.pAliqEfet > 0 || CompraGovernamental())
        no->AppendChild(GerarGrupoGRed(red));
    campo.valor(l.idValor, l.tagValor, valor, l.descValor);
    return no;
}

// Makes no test of its own: the caller has already found pDif above zero.
TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoGDif(const TgDif& g) {
    auto no = CreateElement(QStringLiteral("gDif"));
    const TCamposReforma campo(*this, *no);
    campo.aliquota("UB22", "pDif", g.pDif, "Percentual do diferimento");
    campo.valor("UB23", "vDif", g.vDif, kDescDif);
    return no;
}

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoGDevTrib(const TgDevTrib& g) {
    auto no = CreateElement(QStringLiteral("gDevTrib"));
    TCamposReforma(*this, *no).valor("UB25", "vDevTrib", g.vDevTrib, kDescDevTrib);
    return no;
}

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoGRed(const TgRed& g) {
    auto no = CreateElement(QStringLiteral("gRed"));
    const TCamposReforma campo(*this, *no);
    campo.aliquota("UB27", "pRedAliq", g.pRedAliq, "Percentual da redução de alíquota");
    campo.aliquota("UB28", "pAliqEfet", g.pAliqEfet,
                   "Aliquota Efetiva do IBS de competência das UF que será aplicada a Base de Cálculo");
    return no;
}

// Reached once CSTReg is set. After the CST and class come a rate and an amount for state IBS,
// municipal IBS and CBS in turn; the six numbers are required, so a tax at zero still takes its
// place.
TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoGTribRegular(const TgTribRegular& g) {
    auto no = CreateElement(QStringLiteral("gTribRegular"));
    const TCamposReforma campo(*this, *no);
    campo(T::tcxTexto, "#56", "CSTReg", 3, 3, 1, CSTIBSCBSToString(g.CSTReg), kDescCST);
    campo(T::tcxTexto, "#57", "cClassTribReg", 6, 6, 1, g.cClassTribReg, kDescClassTrib);
    campo.aliquota("#58", "pAliqEfetRegIBSUF", g.pAliqEfetRegIBSUF, "Valor da alíquota");
    campo.valor("#59", "vTribRegIBSUF", g.vTribRegIBSUF, "Valor do Tributo");
    campo.aliquota("#60", "pAliqEfetRegIBSMun", g.pAliqEfetRegIBSMun, "Valor da alíquota");
    campo.valor("#61", "vTribRegIBSMun", g.vTribRegIBSMun, "Valor do Tributo");
    campo.aliquota("#62", "pAliqEfetRegCBS", g.pAliqEfetRegCBS, "Valor da alíquota");
    campo.valor("#63", "vTribRegCBS", g.vTribRegCBS, "Valor do Tributo");
    return no;
}

// Has no condition inside; GerarGrupoGIBSCBS calls it only for a government purchase. It repeats
// the rate and amount pairs of gTribRegular, without CST and class.
TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoGTribCompraGov(const TgTribCompraGov& g) {
    auto no = CreateElement(QStringLiteral("gTribCompraGov"));
    const TCamposReforma campo(*this, *no);
    campo.aliquota("#1", "pAliqIBSUF", g.pAliqIBSUF, "Aliquota do IBS UF");
    campo.valor("#1", "vTribIBSUF", g.vTribIBSUF, "Valor da Tributação do IBS UF");
    campo.aliquota("#1", "pAliqIBSMun", g.pAliqIBSMun, "Aliquota do IBS Municipal");
    campo.valor("#1", "vTribIBSMun", g.vTribIBSMun, "Valor da Tributação do IBS Municipal");
    campo.aliquota("#1", "pAliqCBS", g.pAliqCBS, "Aliquota do CBS");
    campo.valor("#1", "vTribCBS", g.vTribCBS, "Valor da Tributação do CBS");
    return no;
}

// Each sub-group appears when one of its four rates or amounts is positive. The quantity is not
// consulted: a qBCMono of 100 with the other four at zero writes no gMonoPadrao.
TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoGIBSCBSMono(const TgIBSCBSMono& g) {
    auto no = CreateElement(QStringLiteral("gIBSCBSMono"));
    const TCamposReforma campo(*this, *no);
    const TgMonoPadrao& p = g.gMonoPadrao;
    if (algumPositivo({p.adRemIBS, p.adRemCBS, p.vIBSMono, p.vCBSMono}))
        no->AppendChild(GerarGrupoGMonoPadrao(p));
    const TgMonoReten& rt = g.gMonoReten;
    if (algumPositivo({rt.adRemIBSReten, rt.vIBSMonoReten, rt.adRemCBSReten, rt.vCBSMonoReten}))
        no->AppendChild(GerarGrupoGMonoReten(rt));
    const TgMonoRet& r = g.gMonoRet;
    if (algumPositivo({r.adRemIBSRet, r.vIBSMonoRet, r.adRemCBSRet, r.vCBSMonoRet}))
        no->AppendChild(GerarGrupoGMonoRet(r));
    const TgMonoDif& d = g.gMonoDif;
    if (algumPositivo({d.pDifIBS, d.vIBSMonoDif, d.pDifCBS, d.vCBSMonoDif}))
        no->AppendChild(GerarGrupoGMonoDif(d));
    // The two item totals are copied from the model and required, so they are written even when
    // none of the four sub-groups is.
    campo.valor("UB104", "vTotIBSMonoItem", g.vTotIBSMonoItem, "Total de IBS Monofásico.");
    campo.valor("UB105", "vTotCBSMonoItem", g.vTotCBSMonoItem, "Total da CBS Monofásica");
    return no;
}

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoGMonoPadrao(const TgMonoPadrao& g) {
    auto no = CreateElement(QStringLiteral("gMonoPadrao"));
    const TCamposReforma campo(*this, *no);
    // The quantity is the one optional field of the group, and it takes four decimals where the
    // amounts take two.
    campo(T::tcxDecimal4, "UB85", "qBCMono", 1, 15, 0, g.qBCMono, "Quantidade tributada");
    campo.aliquota("UB86", "adRemIBS", g.adRemIBS, "Alíquota ad rem do IBS");
    campo.aliquota("UB87", "adRemCBS", g.adRemCBS, "Alíqutoa ad rem da CBS");
    campo.valor("UB88", "vIBSMono", g.vIBSMono, "Valor do IBS monofásico");
    campo.valor("UB89", "vCBSMono", g.vCBSMono, "Valor da CBS monofásica");
    return no;
}

namespace {
// Shared by gMonoReten and gMonoRet, for the IBS and the CBS fields of both.
const char* const kDescAdRemReten = "Alíquota ad rem do imposto sujeito a retenção";
const char* const kDescVMonoReten = "Valor do IBS monofásico sujeito a retenção";
} // namespace

// Easy to confuse with GerarGrupoGMonoRet, which has the same five fields. Reten is tax subject to
// withholding and Ret is tax withheld earlier, as the descriptions in GerarGrupoGMonoTot tell; the
// model types and tags must not be crossed.
TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoGMonoReten(const TgMonoReten& g) {
    auto no = CreateElement(QStringLiteral("gMonoReten"));
    const TCamposReforma campo(*this, *no);
    campo(T::tcxDecimal4, "UB91", "qBCMonoReten", 1, 15, 0, g.qBCMonoReten,
          "Quantidade tributada sujeita a retenção");
    campo.aliquota("UB92", "adRemIBSReten", g.adRemIBSReten, kDescAdRemReten);
    campo.valor("UB93", "vIBSMonoReten", g.vIBSMonoReten, kDescVMonoReten);
    campo.aliquota("UB92", "adRemCBSReten", g.adRemCBSReten, kDescAdRemReten);
    campo.valor("UB93", "vCBSMonoReten", g.vCBSMonoReten, kDescVMonoReten);
    return no;
}

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoGMonoRet(const TgMonoRet& g) {
    auto no = CreateElement(QStringLiteral("gMonoRet"));
    const TCamposReforma campo(*this, *no);
    campo(T::tcxDecimal4, "UB91", "qBCMonoRet", 1, 15, 0, g.qBCMonoRet,
          "Quantidade tributada sujeita a retenção");
    campo.aliquota("UB92", "adRemIBSRet", g.adRemIBSRet, kDescAdRemReten);
    campo.valor("UB93", "vIBSMonoRet", g.vIBSMonoRet, kDescVMonoReten);
    campo.aliquota("UB92", "adRemCBSRet", g.adRemCBSRet, kDescAdRemReten);
    campo.valor("UB93", "vCBSMonoRet", g.vCBSMonoRet, kDescVMonoReten);
    return no;
}

// Pairs a percentage with an amount for each tax. Unlike the other three sub-groups it has no
// quantity.
TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoGMonoDif(const TgMonoDif& g) {
    auto no = CreateElement(QStringLiteral("gMonoDif"));
    const TCamposReforma campo(*this, *no);
    const char* const descP = "Percentual do diferimento do imposto monofásico";
    campo.aliquota("UB100", "pDifIBS", g.pDifIBS, descP);
    campo.valor("UB101", "vIBSMonoDif", g.vIBSMonoDif, "Valor do IBS mono diferido.");
    campo.aliquota("UB102", "pDifCBS", g.pDifCBS, descP);
    campo.valor("UB103", "vCBSMonoDif", g.vCBSMonoDif, "Valor do CBS Mono diferido.");
    return no;
}

// For cst800 in model 55 the caller appends this without looking at the amounts, so a transfer of
// zero still yields the element.
TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoGTransfCred(const TgTransfCred& g) {
    auto no = CreateElement(QStringLiteral("gTransfCred"));
    const TCamposReforma campo(*this, *no);
    campo.valor("UB85", "vIBS", g.vIBS, kDescVIBS);
    campo.valor("UB86", "vCBS", g.vCBS, kDescVCBS);
    return no;
}

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoGAjusteCompet(const TgAjusteCompet& g) {
    auto no = CreateElement(QStringLiteral("gAjusteCompet"));
    const TCamposReforma campo(*this, *no);
    // Sent as text because competencia has already formatted it: the field holds year and month,
    // with no day.
    campo(T::tcxTexto, "UB112", "competApur", 7, 7, 1, competencia(g.competApur));
    campo.valor("UB113", "vIBS", g.vIBS, kDescVIBS);
    campo.valor("UB114", "vCBS", g.vCBS, kDescVCBS);
    return no;
}

// Takes the group as a parameter because the item and the total share it:
// GerarGrupoGEstornoCredTot passes the sums of the note, which then get the same tags and sizes.
TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoGEstornoCred(const TgEstornoCred& g) {
    auto no = CreateElement(QStringLiteral("gEstornoCred"));
    const TCamposReforma campo(*this, *no);
    // The layout gives this one amount a size of 1-7, unlike every other.
    campo.valor("#1", "vIBSEstCred", g.vIBSEstCred, "Valor do IBS a ser estornado", 7);
    campo.valor("#1", "vCBSEstCred", g.vCBSEstCred, "Valor do CBS a ser estornado");
    return no;
}

// The caller has made sure that cCredPres is not cpNenhum, so the required code has a value to
// write.
TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoGCredPresOper(const TgCredPresOper& g) {
    auto no = CreateElement(QStringLiteral("gCredPresOper"));
    const TCamposReforma campo(*this, *no);
    campo.valor("#1", "vBCCredPres", g.vBCCredPres,
                "Valor da Base de Cálculo do Crédito Presumido da Operação ");
    campo(T::tcxTexto, "#1", "cCredPres", 2, 2, 1, cCredPresToString(g.cCredPres),
          "Valor do CBS a ser estornado");
    // Each tax comes in by its percentage; an amount with pCredPres at zero does not bring it.
    if (g.gIBSCredPres.pCredPres > 0)
        no->AppendChild(GerarGrupoGCredPres(g.gIBSCredPres, QStringLiteral("gIBSCredPres")));
    if (g.gCBSCredPres.pCredPres > 0)
        no->AppendChild(GerarGrupoGCredPres(g.gCBSCredPres, QStringLiteral("gCBSCredPres")));
    return no;
}

// The tag is a parameter because IBS and CBS use one type and one set of fields under two names.
// With pCredPres 2, vCredPres 80 and vCredPresCondSus 50, the element gets the percentage and the
// 50.00; the 80.00 is left out.
TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoGCredPres(const TgIBSCBSCredPres& g, const QString& tag) {
    auto no = CreateElement(tag);
    const TCamposReforma campo(*this, *no);
    campo.aliquota("UB57", "pCredPres", g.pCredPres, "Percentual do Crédito Presumido");
    // A suspended credit replaces the plain one: the layout takes one of the two.
    if (g.vCredPresCondSus > 0)
        campo.valor("UB59", "vCredPresCondSus", g.vCredPresCondSus, kDescCondSus);
    else
        campo.valor("UB58", "vCredPres", g.vCredPres, "Valor do Crédito Presumido");
    return no;
}

// Reached only when the item has no gCredPresOper and the classification is set.
TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoGCredPresIBSZFM(const TCredPresIBSZFM& g) {
    auto no = CreateElement(QStringLiteral("gCredPresIBSZFM"));
    const TCamposReforma campo(*this, *no);
    campo(T::tcxTexto, "UB132", "competApur", 7, 7, 1, competencia(g.competApur));
    campo(T::tcxTexto, "UB133", "tpCredPresIBSZFM", 1, 15, 1, TpCredPresIBSZFMToString(g.tpCredPresIBSZFM),
          "Classificação de acordo com o art. 450, § 1º, da LC 214/25 para o cálculo do crédito presumido na "
          "ZFM");
    campo.valor("UB134", "vCredPresIBSZFM", g.vCredPresIBSZFM,
                "Valor do crédito presumido calculado sobre o saldo devedor apurado");
    return no;
}

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoDFeReferenciado(int i) {
    const TDFeReferenciado& r = NFe.Det.GetItem(i)->DFeReferenciado;
    if (TrimMc(r.chaveAcesso).isEmpty())
        return nullptr;
    const char* const desc = "Chave de acesso do DF-e referenciado";
    auto no = CreateElement(QStringLiteral("DFeReferenciado"));
    const TNFeCampos campo(*this, *no);
    // The key is written as it came, though the test above trims it. The check that follows only
    // alerts, so an invalid key still reaches the XML.
    campo(T::tcxTexto, "VB02", "chaveAcesso", 44, 44, 1, r.chaveAcesso, desc);
    if (!ValidarChaveAcesso(r.chaveAcesso))
        alertaInvalido(QStringLiteral("VB02"), QStringLiteral("chaveAcesso"), QString::fromUtf8(desc));
    campo(T::tcxInteiro, "VB03", "nItem", 1, 3, 0, r.nItem, "Numero do item");
    return no;
}

// ---- total ----

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoIBSCBSTot() {
    // The flag set by the items decides, not the amounts: items with zero values still bring the
    // element with its vBCIBSCBS, and totals filled without an item group are not written.
    if (!ItemComIBSCBS)
        return nullptr;
    const TIBSCBSTot& t = NFe.Total.IBSCBSTot;
    auto no = CreateElement(QStringLiteral("IBSCBSTot"));
    TCamposReforma(*this, *no).valor("W35", "vBCIBSCBS", t.vBCIBSCBS, "Valor total da BC do IBS e da CBS");
    const TgIBSTot& i = t.gIBS;
    // vIBSUF and vIBSMun are not in the list, so the model has to bring vIBS filled along with
    // them for gIBS to appear.
    if (algumPositivo({i.vIBS, i.vCredPres, i.vCredPresCondSus, i.gIBSUF.vDif, i.gIBSUF.vDevTrib,
                       i.gIBSMun.vDif, i.gIBSMun.vDevTrib}))
        no->AppendChild(GerarGrupoGIBSTot());
    const TgCBSTot& c = t.gCBS;
    if (algumPositivo({c.vDif, c.vDevTrib, c.vCBS, c.vCredPres, c.vCredPresCondSus}))
        no->AppendChild(GerarGrupoGCBSTot());
    const TgMono& m = t.gMono;
    if (algumPositivo(
            {m.vIBSMono, m.vCBSMono, m.vIBSMonoReten, m.vCBSMonoReten, m.vIBSMonoRet, m.vCBSMonoRet}))
        no->AppendChild(GerarGrupoGMonoTot());
    // The stock-loss exception of the item does not exist here: with both sums at zero the total
    // has no gEstornoCred even if an item has one.
    if (t.gEstornoCred.vIBSEstCred > 0 || t.gEstornoCred.vCBSEstCred > 0)
        no->AppendChild(GerarGrupoGEstornoCredTot());
    return no;
}

// State and municipal groups both come with gIBS, even if only one of them has values.
TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoGIBSTot() {
    const TgIBSTot& g = NFe.Total.IBSCBSTot.gIBS;
    auto no = CreateElement(QStringLiteral("gIBS"));
    const TCamposReforma campo(*this, *no);
    no->AppendChild(GerarGrupoGIBSUFTot());
    no->AppendChild(GerarGrupoGIBSMunTot());
    campo.valor("W48", "vIBS", g.vIBS, kDescVIBS);
    campo.valor("W48", "vCredPres", g.vCredPres, "Valor do Crédito Presumido");
    campo.valor("W49", "vCredPresCondSus", g.vCredPresCondSus, kDescCondSus);
    return no;
}

// Shares the element name gIBSUF with the item but not the content: there is no rate, and deferral
// and returned tax are plain fields instead of gDif and gDevTrib.
TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoGIBSUFTot() {
    const TgIBSUFTot& g = NFe.Total.IBSCBSTot.gIBS.gIBSUF;
    auto no = CreateElement(QStringLiteral("gIBSUF"));
    const TCamposReforma campo(*this, *no);
    campo.valor("W38", "vDif", g.vDif, kDescDif);
    campo.valor("W39", "vDevTrib", g.vDevTrib, kDescDevTrib);
    campo.valor("W41", "vIBSUF", g.vIBSUF, "Valor do IBS de competência da UF");
    return no;
}

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoGIBSMunTot() {
    const TgIBSMunTot& g = NFe.Total.IBSCBSTot.gIBS.gIBSMun;
    auto no = CreateElement(QStringLiteral("gIBSMun"));
    const TCamposReforma campo(*this, *no);
    campo.valor("W43", "vDif", g.vDif, kDescDif);
    campo.valor("W44", "vDevTrib", g.vDevTrib, kDescDevTrib);
    campo.valor("W46", "vIBSMun", g.vIBSMun, "Valor do IBS de competência do Município");
    return no;
}

// Both credits are written here, while an item carries only one of them: the sums of a note can
// cover items of either kind.
TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoGCBSTot() {
    const TgCBSTot& g = NFe.Total.IBSCBSTot.gCBS;
    auto no = CreateElement(QStringLiteral("gCBS"));
    const TCamposReforma campo(*this, *no);
    campo.valor("W53", "vDif", g.vDif, kDescDif);
    campo.valor("W54", "vDevTrib", g.vDevTrib, kDescDevTrib);
    campo.valor("W56", "vCBS", g.vCBS, kDescVCBS);
    campo.valor("W56a", "vCredPres", g.vCredPres, "Valor total do crédito presumido");
    campo.valor("W56b", "vCredPresCondSus", g.vCredPresCondSus, kDescCondSus);
    return no;
}

// Three pairs of IBS and CBS amounts: own, subject to withholding and withheld earlier. The
// deferred amounts of the item have no counterpart here.
TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoGMonoTot() {
    const TgMono& g = NFe.Total.IBSCBSTot.gMono;
    auto no = CreateElement(QStringLiteral("gMono"));
    const TCamposReforma campo(*this, *no);
    campo.valor("W58", "vIBSMono", g.vIBSMono, "Valor do IBS monofásico");
    campo.valor("W59", "vCBSMono", g.vCBSMono, "Valor da CBS monofásica");
    campo.valor("W58", "vIBSMonoReten", g.vIBSMonoReten, "Valor do IBS monofásico sujeito a retenção");
    campo.valor("W59", "vCBSMonoReten", g.vCBSMonoReten, "Valor total da CBS monofásica sujeita a retenção");
    campo.valor("W58", "vIBSMonoRet", g.vIBSMonoRet, "Valor do IBS monofásico retido anteriormente");
    campo.valor("W59", "vCBSMonoRet", g.vCBSMonoRet, "Valor da CBS monofásica retida anteriormente");
    return no;
}

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoGEstornoCredTot() {
    return GerarGrupoGEstornoCred(NFe.Total.IBSCBSTot.gEstornoCred);
}

} // namespace nfe
