// Service value, taxes, totals, authorised downloaders and responsible technician of infCte.
#include "cte/model/McCTeXmlWriter.h"

#include "dfe/util/DFeUtil.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/DocumentosBR.h"

namespace cte {

namespace {

using T = TTipoCampoXml;

// These captions are passed to Campo by several groups. dCST also labels the CST and CSTReg of the
// IBS/CBS groups, and dPICMS and dVICMS label the FCP fields of ICMSUFFim, so rewording one
// changes the text tied to all of those fields.
const char* const dCST = "Código da situação tributária ";
const char* const dPRedBC = "Percentual da Redução de BC";
const char* const dVBC = "Valor da BC do ICMS";
const char* const dPICMS = "Alíquota do imposto";
const char* const dVICMS = "Valor do ICMS";
const char* const dVCred = "Valor do Crédito outorgado/presumido";

} // namespace

// ---- vPrest ----

TCTeXmlWriter::TNo TCTeXmlWriter::GerarVPrest() {
    // In the Campo calls, the two numbers after the tag are the minimum and maximum size, and the
    // third is 1 for a mandatory field and 0 for an optional one. GerarInfTribFed shows this by
    // switching that third number for vINSS.
    const TVPrest& v = CTe.vPrest;
    auto no = CreateElement(QStringLiteral("vPrest"));
    Campo(*no, T::tcxDecimal2, "#209", "vTPrest", 1, 15, 1, v.vTPrest, "Valor total da prestação do serviço");
    Campo(*no, T::tcxDecimal2, "#210", "vRec", 1, 15, 1, v.vRec, "Valor a Receber");
    // GerarComp returns a list because Comp repeats. It is attached after vRec, so the components
    // follow both totals. Nothing here checks that they add up to vTPrest; the stored figures go
    // out as they are.
    Anexar(*no, GerarComp(v.Comp));
    return no;
}

// Builds one Comp node per usable entry and returns them in list order, without attaching them
// itself.
TCTeXmlWriter::TNos TCTeXmlWriter::GerarComp(const TCompCollection& lista) {
    TNos nos;
    nos.reserve(size_t(lista.Count()));
    for (int i = 0; i < lista.Count(); ++i) {
        const auto& c = *lista.GetItem(i);
        // An entry needs both a name that is not blank and a value other than zero. A component
        // named "Frete" with value 0 is skipped, while a negative value passes, since the test is
        // for equality with zero. Trimming serves only this test: the name is written as stored.
        if (TrimMc(c.xNome).isEmpty() || c.vComp == Currency())
            continue;
        auto no = CreateElement(QStringLiteral("Comp"));
        Campo(*no, T::tcxTexto, "#212", "xNome", 1, 15, 1, c.xNome, "Nome do Componente");
        Campo(*no, T::tcxDecimal2, "#213", "vComp", 1, 15, 1, c.vComp, "Valor do Componente");
        nos.push_back(std::move(no));
    }
    // The count passed is that of the source list, skipped entries included, and it is checked
    // against 990 only after the nodes are built. The loop itself never cuts the list.
    AlertaLimiteLista(QStringLiteral("#211"), QStringLiteral("Comp"), lista.Count(), 990);
    return nos;
}

// ---- imp ----

TCTeXmlWriter::TNo TCTeXmlWriter::GerarImp() {
    // Children are appended in the order they must appear in the output, so these calls cannot be
    // rearranged freely. Some of the group builders return null when they have nothing to state,
    // and the result is passed to AppendChild without a check here.
    const TImp& imp = CTe.imp;
    const bool v400 = VersaoDF == TVersaoCTe::ve400;
    auto no = CreateElement(QStringLiteral("imp"));
    no->AppendChild(GerarICMS());
    Campo(*no, T::tcxDecimal2, "#250", "vTotTrib", 1, 15, 0, imp.vTotTrib, "Valor do Componente");
    Campo(*no, T::tcxTexto, "#251", "infAdFisco", 1, 2000, 0, imp.infAdFisco,
          "Informações adicionais de interesse do Fisco");
    no->AppendChild(GerarICMSUFFim());
    // Federal taxes are written only for the CT-e OS, from version 3 onwards. Other models skip
    // the group even when infTribFed is filled.
    if (Versao3OuMais() && ModeloDF == TModeloCTe::moCTeOS)
        no->AppendChild(GerarInfTribFed());
    if (v400)
        no->AppendChild(GerarIBSCBS());
    // vTotDFe closes the group and is narrower than IBSCBS above: it needs version 4.00 and one of
    // these two models, so a moCTeSimp or moGTVe document leaves it out.
    if (v400 && (ModeloDF == TModeloCTe::moCTe || ModeloDF == TModeloCTe::moCTeOS))
        Campo(*no, T::tcxDecimal2, "#250", "vTotDFe", 1, 15, 0, imp.vTotDFe,
              "Valor total do documento fiscal");
    return no;
}

// CSTICMS only selects the branch. The CST that goes out is read from the chosen subgroup's own
// record, except in ICMSSN, so whoever fills the document must set both consistently. With CSTICMS
// at cst20 and ICMS20.CST left different, the ICMS20 tag would carry that other code.
TCTeXmlWriter::TNo TCTeXmlWriter::GerarICMS() {
    auto no = CreateElement(QStringLiteral("ICMS"));
    switch (CTe.imp.ICMS.CSTICMS) {
    case TCSTIcms::cst00:
        no->AppendChild(GerarCST00());
        break;
    case TCSTIcms::cst20:
        no->AppendChild(GerarCST20());
        break;
    // Three codes share one layout. The ICMS45 group tells them apart only by the CST stored in
    // its own record.
    case TCSTIcms::cst40:
    case TCSTIcms::cst41:
    case TCSTIcms::cst51:
        no->AppendChild(GerarCST45());
        break;
    case TCSTIcms::cst60:
        no->AppendChild(GerarCST60());
        break;
    case TCSTIcms::cst90:
        no->AppendChild(GerarCST90());
        break;
    case TCSTIcms::cstICMSOutraUF:
        no->AppendChild(GerarICMSOutraUF());
        break;
    case TCSTIcms::cstICMSSN:
        no->AppendChild(GerarICMSSN());
        break;
    default:
        break; // no group of this layout: ICMS stays empty
    }
    return no;
}

// Adds the relief fields as a pair at the end of a group. The value alone decides: a cBenef with
// vICMSDeson of 0 writes neither field, and a value of 10 writes both as mandatory. Negative
// values are treated like zero. Callers invoke it last, because it appends to the end of the node
// they pass.
void TCTeXmlWriter::GerarDesoneracao(TMcXmlNode& pai, double vICMSDeson, const QString& cBenef) {
    if (!(vICMSDeson > 0))
        return;
    Campo(pai, T::tcxDecimal2, "#227", "vICMSDeson", 1, 15, 1, vICMSDeson, "Valor de ICMS de Desoneração");
    Campo(pai, T::tcxTexto, "#228", "cBenef", 8, 10, 1, cBenef, "Código do Benefício Fiscal");
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarCST00() {
    const auto& g = CTe.imp.ICMS.ICMS00;
    auto no = CreateElement(QStringLiteral("ICMS00"));
    Campo(*no, T::tcxTexto, "#217", "CST", 2, 2, 1, CSTIcmsToString(g.CST), dCST);
    Campo(*no, T::tcxDecimal2, "#218", "vBC", 1, 15, 1, g.vBC, dVBC);
    Campo(*no, T::tcxDecimal2, "#219", "pICMS", 1, 5, 1, g.pICMS, dPICMS);
    Campo(*no, T::tcxDecimal2, "#220", "vICMS", 1, 15, 1, g.vICMS, dVICMS);
    return no;
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarCST20() {
    const auto& g = CTe.imp.ICMS.ICMS20;
    auto no = CreateElement(QStringLiteral("ICMS20"));
    Campo(*no, T::tcxTexto, "#217", "CST", 2, 2, 1, CSTIcmsToString(g.CST), dCST);
    // The reduction percentage is mandatory here and precedes the base. ICMS90 and ICMSOutraUF
    // treat the corresponding field as optional.
    Campo(*no, T::tcxDecimal2, "#223", "pRedBC", 1, 5, 1, g.pRedBC, dPRedBC);
    Campo(*no, T::tcxDecimal2, "#224", "vBC", 1, 15, 1, g.vBC, dVBC);
    Campo(*no, T::tcxDecimal2, "#225", "pICMS", 1, 5, 1, g.pICMS, dPICMS);
    Campo(*no, T::tcxDecimal2, "#226", "vICMS", 1, 15, 1, g.vICMS, dVICMS);
    GerarDesoneracao(*no, g.vICMSDeson, g.cBenef);
    return no;
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarCST45() {
    // This group has no base, rate or amount: apart from the CST it can hold only the relief pair.
    const auto& g = CTe.imp.ICMS.ICMS45;
    auto no = CreateElement(QStringLiteral("ICMS45"));
    Campo(*no, T::tcxTexto, "#228", "CST", 2, 2, 1, CSTIcmsToString(g.CST), dCST);
    GerarDesoneracao(*no, g.vICMSDeson, g.cBenef);
    return no;
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarCST60() {
    const auto& g = CTe.imp.ICMS.ICMS60;
    auto no = CreateElement(QStringLiteral("ICMS60"));
    Campo(*no, T::tcxTexto, "#230", "CST", 2, 2, 1, CSTIcmsToString(g.CST), dCST);
    // The withheld amounts go out as base, tax, then rate, unlike the other ICMS groups, where the
    // rate precedes the tax. Keep this order when aligning the code with its neighbours.
    Campo(*no, T::tcxDecimal2, "#231", "vBCSTRet", 1, 15, 1, g.vBCSTRet, dVBC);
    Campo(*no, T::tcxDecimal2, "#232", "vICMSSTRet", 1, 15, 1, g.vICMSSTRet, dVICMS);
    Campo(*no, T::tcxDecimal2, "#233", "pICMSSTRet", 1, 5, 1, g.pICMSSTRet, dPICMS);
    Campo(*no, T::tcxDecimal2, "#234", "vCred", 1, 15, 0, g.vCred, dVCred);
    GerarDesoneracao(*no, g.vICMSDeson, g.cBenef);
    return no;
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarCST90() {
    const auto& g = CTe.imp.ICMS.ICMS90;
    auto no = CreateElement(QStringLiteral("ICMS90"));
    Campo(*no, T::tcxTexto, "#236", "CST", 2, 2, 1, CSTIcmsToString(g.CST), dCST);
    // Both pRedBC and vCred are optional in this group, while base, rate and tax are mandatory and
    // therefore passed as such even when zero.
    Campo(*no, T::tcxDecimal2, "#237", "pRedBC", 1, 5, 0, g.pRedBC, dPRedBC);
    Campo(*no, T::tcxDecimal2, "#238", "vBC", 1, 15, 1, g.vBC, dVBC);
    Campo(*no, T::tcxDecimal2, "#239", "pICMS", 1, 5, 1, g.pICMS, dPICMS);
    Campo(*no, T::tcxDecimal2, "#240", "vICMS", 1, 15, 1, g.vICMS, dVICMS);
    Campo(*no, T::tcxDecimal2, "#241", "vCred", 1, 15, 0, g.vCred, dVCred);
    GerarDesoneracao(*no, g.vICMSDeson, g.cBenef);
    return no;
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarICMSOutraUF() {
    // Repeats the ICMS90 pattern without vCred, using tags with the OutraUF suffix. The suffix
    // belongs to the tag names, so the fields cannot share calls with GerarCST90.
    const auto& g = CTe.imp.ICMS.ICMSOutraUF;
    auto no = CreateElement(QStringLiteral("ICMSOutraUF"));
    Campo(*no, T::tcxTexto, "#243", "CST", 2, 2, 1, CSTIcmsToString(g.CST), dCST);
    Campo(*no, T::tcxDecimal2, "#244", "pRedBCOutraUF", 1, 5, 0, g.pRedBCOutraUF, dPRedBC);
    Campo(*no, T::tcxDecimal2, "#245", "vBCOutraUF", 1, 15, 1, g.vBCOutraUF, dVBC);
    Campo(*no, T::tcxDecimal2, "#246", "pICMSOutraUF", 1, 5, 1, g.pICMSOutraUF, dPICMS);
    Campo(*no, T::tcxDecimal2, "#247", "vICMSOutraUF", 1, 15, 1, g.vICMSOutraUF, dVICMS);
    GerarDesoneracao(*no, g.vICMSDeson, g.cBenef);
    return no;
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarICMSSN() {
    auto no = CreateElement(QStringLiteral("ICMSSN"));
    // From version 3 the CST is the fixed text 90, not a value read from the document. Earlier
    // versions get indSN alone.
    if (Versao3OuMais())
        Campo(*no, T::tcxTexto, "#248", "CST", 2, 2, 1, QStringLiteral("90"), dCST);
    Campo(*no, T::tcxInteiro, "#249", "indSN", 1, 1, 1, CTe.imp.ICMS.ICMSSN.indSN,
          "Indicador de Simples Nacional");
    return no;
}

// Returns null unless there is a value to share or the route demands the group. Once written, all
// seven fields are mandatory, whichever condition triggered it.
TCTeXmlWriter::TNo TCTeXmlWriter::GerarICMSUFFim() {
    const TICMSUFFim& g = CTe.imp.ICMSUFFim;
    const TIde& ide = CTe.ide;
    const Currency zero;
    // Any nonzero figure counts, negative ones included. pICMSInter is not part of the test: a
    // document with only that rate set, say 12, and the same state at both ends gets no group.
    const bool comValor = g.vBCUFFim != zero || g.pFCPUFFim != zero || g.pICMSUFFim != zero ||
                          g.vFCPUFFim != zero || g.vICMSUFFim != zero || g.vICMSUFIni != zero;
    // A route between states for a taker outside ICMS always carries the share, zero or not.
    const bool interestadual = ide.UFIni != ide.UFFim && ide.indIEToma == TindIEDest::inNaoContribuinte;
    if (!comValor && !interestadual)
        return nullptr;
    auto no = CreateElement(QStringLiteral("ICMSUFFim"));
    Campo(*no, T::tcxDecimal2, "#244", "vBCUFFim", 1, 15, 1, g.vBCUFFim, dVBC);
    Campo(*no, T::tcxDecimal2, "#245", "pFCPUFFim", 1, 5, 1, g.pFCPUFFim, dPICMS);
    Campo(*no, T::tcxDecimal2, "#246", "pICMSUFFim", 1, 5, 1, g.pICMSUFFim, dPICMS);
    // From here on the fields share the code #247, and other groups reuse codes too, so only the
    // tag identifies a field reliably.
    Campo(*no, T::tcxDecimal2, "#247", "pICMSInter", 1, 5, 1, g.pICMSInter, dPICMS);
    Campo(*no, T::tcxDecimal2, "#247", "vFCPUFFim", 1, 15, 1, g.vFCPUFFim, dVICMS);
    Campo(*no, T::tcxDecimal2, "#247", "vICMSUFFim", 1, 15, 1, g.vICMSUFFim, dVICMS);
    Campo(*no, T::tcxDecimal2, "#247", "vICMSUFIni", 1, 15, 1, g.vICMSUFIni, dVICMS);
    return no;
}

// Returns null when no tax is above zero and the INSS is not compulsory. Unlike GerarICMSUFFim,
// the test is "greater than", so a negative amount does not trigger the group.
TCTeXmlWriter::TNo TCTeXmlWriter::GerarInfTribFed() {
    const TinfTribFed& g = CTe.imp.infTribFed;
    const TIde& ide = CTe.ide;
    const TToma& toma = CTe.toma;
    // Passenger and excess-baggage transport for a company or a taker abroad must state the INSS.
    const bool passageiros =
        ide.tpServ == TpcteTipoServico::tsTranspPessoas || ide.tpServ == TpcteTipoServico::tsExcessoBagagem;
    // Either condition suffices. A CPF holder with cPais 1058 is exempt, while the same person
    // with another country code is not. The document is compacted before its type is tested, so
    // the check works on the normalised form.
    const bool empresaOuExterior =
        !util::DocumentoDeCPF(util::CNPJouCPFCompacto(toma.CNPJCPF)) || toma.enderToma.cPais != 1058;
    // For a passenger service taken by a company, this is true even if all amounts are zero: the
    // group is then written with vINSS mandatory and the other four taxes optional.
    const bool inssObrigatorio = passageiros && empresaOuExterior;
    const Currency zero;
    if (!(g.vPIS > zero || g.vCOFINS > zero || g.vIR > zero || g.vINSS > zero || g.vCSLL > zero ||
          inssObrigatorio))
        return nullptr;
    auto no = CreateElement(QStringLiteral("infTribFed"));
    Campo(*no, T::tcxDecimal2, "#244", "vPIS", 1, 15, 0, g.vPIS, "Valor do PIS");
    Campo(*no, T::tcxDecimal2, "#244", "vCOFINS", 1, 15, 0, g.vCOFINS, "Valor do COFINS");
    Campo(*no, T::tcxDecimal2, "#244", "vIR", 1, 15, 0, g.vIR, "Valor do IR");
    Campo(*no, T::tcxDecimal2, "#244", "vINSS", 1, 15, inssObrigatorio ? 1 : 0, g.vINSS, "Valor do INSS");
    Campo(*no, T::tcxDecimal2, "#244", "vCSLL", 1, 15, 0, g.vCSLL, "Valor do CSLL");
    return no;
}

// ---- IBS/CBS ----

struct TCTeXmlWriter::TLeiauteTributo {
    // One row holds the names, codes and captions that differ between the three taxes written by
    // GerarGTributo. Rows are initialised by position and every member is a const char*, so
    // swapping two entries, or reordering the members, still compiles but writes wrong tags.
    const char* tag;
    const char* tagAliquota;
    const char* idAliquota;
    const char* descAliquota;
    const char* tagValor;
    const char* idValor;
    const char* descValor;
};

// Needs both a CST and a classification code; with either absent it returns null, and any amounts
// stored in the record are left out.
TCTeXmlWriter::TNo TCTeXmlWriter::GerarIBSCBS() {
    const TIBSCBS& g = CTe.imp.IBSCBS;
    if (g.CST == TCSTIBSCBS::cstNenhum || g.cClassTrib.isEmpty())
        return nullptr;
    auto no = CreateElement(QStringLiteral("IBSCBS"));
    Campo(*no, T::tcxTexto, "#1", "CST", 3, 3, 1, CSTIBSCBSToString(g.CST), dCST);
    Campo(*no, T::tcxTexto, "#2", "cClassTrib", 6, 6, 1, g.cClassTrib,
          "Código de Classificação Tributária do IBS e CBS");
    // The field appears only for an explicit yes. Any other state of the indicator omits it
    // instead of writing a negative value.
    if (g.indDoacao == TIndicadorEx::tieSim)
        Campo(*no, T::tcxTexto, "#3", "indDoacao", 1, 1, 0, QStringLiteral("1"), "Informar quando doação");
    // Which situations carry the values differs between the CT-e and the CT-e OS; the GTV-e has none.
    bool comValores = false;
    // The same code can give different results by model: cst200 brings the values in a CT-e but
    // not in a CT-e OS, and cst222 does the reverse. cst000 brings them in both. A model with no
    // case keeps false.
    switch (ModeloDF) {
    case TModeloCTe::moCTe:
    case TModeloCTe::moCTeSimp:
        comValores = g.CST == TCSTIBSCBS::cst000 || g.CST == TCSTIBSCBS::cst200;
        break;
    case TModeloCTe::moCTeOS:
        comValores = g.CST == TCSTIBSCBS::cst000 || g.CST == TCSTIBSCBS::cst222;
        break;
    case TModeloCTe::moGTVe:
        break;
    }
    // A code the table does not name (a document read from elsewhere) keeps the values it came with.
    if (!g.CST.Conhecido() && ModeloDF != TModeloCTe::moGTVe)
        comValores = g.gIBSCBS.vBC > 0 || g.gIBSCBS.vIBS > 0 || g.gIBSCBS.gCBS.vCBS > 0;
    if (comValores)
        no->AppendChild(GerarGIBSCBS());
    // Credit reversal does not depend on comValores, so it can appear without gIBSCBS, even in a
    // GTV-e. One amount above zero is enough.
    if (g.gEstornoCred.vIBSEstCred > 0 || g.gEstornoCred.vCBSEstCred > 0)
        no->AppendChild(GerarGEstornoCred());
    return no;
}

// Writes the base, both IBS shares, the IBS total and then the CBS. vIBS is the stored figure, not
// a sum of vIBSUF and vIBSMun made here, so the filler of the document must keep them in
// agreement.
TCTeXmlWriter::TNo TCTeXmlWriter::GerarGIBSCBS() {
    const TgIBSCBS& g = CTe.imp.IBSCBS.gIBSCBS;
    auto no = CreateElement(QStringLiteral("gIBSCBS"));
    Campo(*no, T::tcxDecimal2, "#4", "vBC", 1, 15, 1, g.vBC, "Valor da BC do ICMS");
    no->AppendChild(GerarGIBSUF());
    no->AppendChild(GerarGIBSMun());
    Campo(*no, T::tcxDecimal2, "#26a", "vIBS", 1, 15, 1, g.vIBS, "Valor da IBS");
    no->AppendChild(GerarGCBS());
    // CSTReg acts as the switch for the whole regular-taxation group: rates or amounts filled in
    // without it are not written.
    if (g.gTribRegular.CSTReg != TCSTIBSCBS::cstNenhum)
        no->AppendChild(GerarGTribRegular());
    // Only the state rate is tested, together with the type of public body. Both must be set, for
    // example pAliqIBSUF at 0.1 and a tpEnteGov other than tcgNenhum; municipal or CBS figures
    // alone do not bring the group in.
    if (g.gTribCompraGov.pAliqIBSUF > 0 && CTe.ide.gCompraGov.tpEnteGov != TtpEnteGov::tcgNenhum)
        no->AppendChild(GerarGTribCompraGov());
    return no;
}

namespace {
// Values follow the member order of TLeiauteTributo: group tag, then tag, code and caption of the
// rate, then the same three for the amount.
const TCTeXmlWriter::TLeiauteTributo kGIBSUF = {"gIBSUF",
                                                "pIBSUF",
                                                "#6",
                                                "Alíquota do IBS de competência das UF",
                                                "vIBSUF",
                                                "#23",
                                                "Valor do IBS de competência da UF"};
// Uses the same field codes as the state row, so the two shares differ only in tags and captions.
const TCTeXmlWriter::TLeiauteTributo kGIBSMun = {"gIBSMun",
                                                 "pIBSMun",
                                                 "#6",
                                                 "Alíquota do IBS de competência do Município",
                                                 "vIBSMun",
                                                 "#23",
                                                 "Valor do IBS de competência do Município"};
const TCTeXmlWriter::TLeiauteTributo kGCBS = {"gCBS", "pCBS", "#44",         "Alíquota da CBS",
                                              "vCBS", "#61",  "Valor da CBS"};
} // namespace

// The three wrappers exist because the rate and amount have different member names in each record.
// Each one picks its own fields and its layout row, and GerarGTributo does the rest.
TCTeXmlWriter::TNo TCTeXmlWriter::GerarGIBSUF() {
    const auto& g = CTe.imp.IBSCBS.gIBSCBS.gIBSUF;
    return GerarGTributo(kGIBSUF, g.pIBSUF, g.gDif, g.gDevTrib, g.gRed, g.vIBSUF);
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarGIBSMun() {
    const auto& g = CTe.imp.IBSCBS.gIBSCBS.gIBSMun;
    return GerarGTributo(kGIBSMun, g.pIBSMun, g.gDif, g.gDevTrib, g.gRed, g.vIBSMun);
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarGCBS() {
    const auto& g = CTe.imp.IBSCBS.gIBSCBS.gCBS;
    return GerarGTributo(kGCBS, g.pCBS, g.gDif, g.gDevTrib, g.gRed, g.vCBS);
}

// Common body of the state IBS, municipal IBS and CBS groups. The rate comes first and the amount
// last, with the optional deferral, refund and reduction groups between them, so a new subgroup
// must be inserted before the final Campo. Nothing is recalculated: valor is written as received,
// whatever the reductions say.
TCTeXmlWriter::TNo TCTeXmlWriter::GerarGTributo(const TLeiauteTributo& l, double aliquota, const TgDif& dif,
                                                const TgDevTrib& dev, const TgRed& red, double valor) {
    auto no = CreateElement(QString::fromLatin1(l.tag));
    Campo(*no, T::tcxDecimal4, l.idAliquota, l.tagAliquota, 1, 7, 1, aliquota, l.descAliquota);
    // The percentage decides on its own: a vDif without a pDif above zero does not produce the
    // group.
    if (dif.pDif > 0)
        no->AppendChild(GerarGDif(dif));
    if (dev.vDevTrib > 0)
        no->AppendChild(GerarGDevTrib(dev));
    // A government-purchase reducer forces the group for every tax. With pRedutor at 10 and both
    // figures of red at zero, gRed is still written, with pRedAliq and pAliqEfet passed as
    // mandatory zeros.
    if (red.pRedAliq > 0 || red.pAliqEfet > 0 || CTe.ide.gCompraGov.pRedutor > 0)
        no->AppendChild(GerarGRed(red));
    Campo(*no, T::tcxDecimal2, l.idValor, l.tagValor, 1, 15, 1, valor, l.descValor);
    return no;
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarGDif(const TgDif& g) {
    auto no = CreateElement(QStringLiteral("gDif"));
    // Percentages in the IBS/CBS groups use tcxDecimal4 and amounts tcxDecimal2, whereas the ICMS
    // groups use tcxDecimal2 for both. Do not copy field types between the two families.
    Campo(*no, T::tcxDecimal4, "#10", "pDif", 1, 7, 1, g.pDif, "Percentual de diferimento");
    Campo(*no, T::tcxDecimal2, "#11", "vDif", 1, 15, 1, g.vDif, "Valor do Diferimento");
    return no;
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarGDevTrib(const TgDevTrib& g) {
    auto no = CreateElement(QStringLiteral("gDevTrib"));
    Campo(*no, T::tcxDecimal2, "#13", "vDevTrib", 1, 15, 1, g.vDevTrib, "Valor do tributo devolvido");
    return no;
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarGRed(const TgRed& g) {
    auto no = CreateElement(QStringLiteral("gRed"));
    Campo(*no, T::tcxDecimal4, "#15", "pRedAliq", 1, 7, 1, g.pRedAliq, "Percentual da redução de alíquota");
    Campo(*no, T::tcxDecimal4, "#16", "pAliqEfet", 1, 7, 1, g.pAliqEfet,
          "Aliquota Efetiva do IBS de competência das UF que será aplicada a Base de Cálculo");
    return no;
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarGTribRegular() {
    // Reached only when CSTReg is set. It then states a rate and amount for the state, the
    // municipality and the CBS, all mandatory, so unset figures are passed along as they stand.
    const TgTribRegular& g = CTe.imp.IBSCBS.gIBSCBS.gTribRegular;
    auto no = CreateElement(QStringLiteral("gTribRegular"));
    Campo(*no, T::tcxTexto, "#56", "CSTReg", 3, 3, 1, CSTIBSCBSToString(g.CSTReg), dCST);
    Campo(*no, T::tcxTexto, "#57", "cClassTribReg", 6, 6, 1, g.cClassTribReg,
          "Código de Classificação Tributária do IBS e CBS");
    Campo(*no, T::tcxDecimal4, "#58", "pAliqEfetRegIBSUF", 1, 7, 1, g.pAliqEfetRegIBSUF, "Valor da alíquota");
    Campo(*no, T::tcxDecimal2, "#59", "vTribRegIBSUF", 1, 15, 1, g.vTribRegIBSUF, "Valor do Tributo");
    Campo(*no, T::tcxDecimal4, "#60", "pAliqEfetRegIBSMun", 1, 7, 1, g.pAliqEfetRegIBSMun,
          "Valor da alíquota");
    Campo(*no, T::tcxDecimal2, "#61", "vTribRegIBSMun", 1, 15, 1, g.vTribRegIBSMun, "Valor do Tributo");
    Campo(*no, T::tcxDecimal4, "#62", "pAliqEfetRegCBS", 1, 7, 1, g.pAliqEfetRegCBS, "Valor da alíquota");
    Campo(*no, T::tcxDecimal2, "#63", "vTribRegCBS", 1, 15, 1, g.vTribRegCBS, "Valor do Tributo");
    return no;
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarGTribCompraGov() {
    // GerarGIBSCBS has already checked the state rate and the type of public body. All six fields
    // are mandatory, so the municipal and CBS pairs are passed even when zero.
    const TgTribCompraGov& g = CTe.imp.IBSCBS.gIBSCBS.gTribCompraGov;
    auto no = CreateElement(QStringLiteral("gTribCompraGov"));
    Campo(*no, T::tcxDecimal4, "#1", "pAliqIBSUF", 1, 7, 1, g.pAliqIBSUF, "Aliquota do IBS UF");
    Campo(*no, T::tcxDecimal2, "#1", "vTribIBSUF", 1, 15, 1, g.vTribIBSUF, "Valor da Tributação do IBS UF");
    Campo(*no, T::tcxDecimal4, "#1", "pAliqIBSMun", 1, 7, 1, g.pAliqIBSMun, "Aliquota do IBS Municipal");
    Campo(*no, T::tcxDecimal2, "#1", "vTribIBSMun", 1, 15, 1, g.vTribIBSMun,
          "Valor da Tributação do IBS Municipal");
    Campo(*no, T::tcxDecimal4, "#1", "pAliqCBS", 1, 7, 1, g.pAliqCBS, "Aliquota do CBS");
    Campo(*no, T::tcxDecimal2, "#1", "vTribCBS", 1, 15, 1, g.vTribCBS, "Valor da Tributação do CBS");
    return no;
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarGEstornoCred() {
    // Either amount can have triggered the group, yet both are mandatory: with an IBS of 0 and a
    // CBS of 5, both fields are passed on.
    const TgEstornoCred& g = CTe.imp.IBSCBS.gEstornoCred;
    auto no = CreateElement(QStringLiteral("gEstornoCred"));
    Campo(*no, T::tcxDecimal2, "#1", "vIBSEstCred", 1, 7, 1, g.vIBSEstCred, "Valor do IBS a ser estornado");
    Campo(*no, T::tcxDecimal2, "#1", "vCBSEstCred", 1, 15, 1, g.vCBSEstCred, "Valor do CBS a ser estornado");
    return no;
}

// ---- total, autXML, infRespTec ----

TCTeXmlWriter::TNo TCTeXmlWriter::GerarTotal() {
    // These figures come from CTe.total, separate from the CTe.vPrest used by GerarVPrest. The
    // receivable is tagged vTRec here and vRec there, so the two builders are not interchangeable.
    const Ttotal& t = CTe.total;
    auto no = CreateElement(QStringLiteral("total"));
    Campo(*no, T::tcxDecimal2, "#209", "vTPrest", 1, 15, 1, t.vTPrest, "Valor total da prestação do serviço");
    Campo(*no, T::tcxDecimal2, "#210", "vTRec", 1, 15, 1, t.vTRec, "Valor a Receber");
    return no;
}

// Unlike GerarComp, no entry is filtered out: each item of the list becomes its own autXML node,
// in list order. Callers wanting no blank entries must keep them out of the list.
TCTeXmlWriter::TNos TCTeXmlWriter::GerarAutXML() {
    TNos nos;
    const auto& lista = CTe.autXML;
    for (int i = 0; i < lista.Count(); ++i) {
        auto no = CreateElement(QStringLiteral("autXML"));
        no->AppendChild(AddNodeCNPJCPF(QStringLiteral("F02"), QStringLiteral("F03"),
                                       lista.GetItem(i)->CNPJCPF, true, true));
        // The move hands the node over to the list, so nothing may be added to it after this line.
        nos.push_back(std::move(no));
    }
    // The limit of 10 is checked after all nodes exist; entries beyond it are still in the
    // returned list.
    AlertaLimiteLista(QStringLiteral("F01"), QStringLiteral("autXML"), lista.Count(), 10);
    return nos;
}

// The CNPJ decides whether the group exists. Without it the result is null, even if contact data
// and a token are configured; with it, contact, e-mail and phone become mandatory.
TCTeXmlWriter::TNo TCTeXmlWriter::GerarInfRespTec() {
    const TinfRespTec& r = CTe.infRespTec;
    if (r.CNPJ.isEmpty())
        return nullptr;
    auto no = CreateElement(QStringLiteral("infRespTec"));
    no->AppendChild(AddNodeCNPJ(QStringLiteral("#82"), r.CNPJ, 1058, true));
    Campo(*no, T::tcxTexto, "#083", "xContato", 2, 60, 1, r.xContato, "Nome da pessoa a ser contatada");
    Campo(*no, T::tcxTexto, "#084", "email", 6, 60, 1, r.email, "Endereço de E-mail");
    Campo(*no, T::tcxTexto, "#085", "fone", 7, 12, 1, r.fone, "Telefone");
    // The identifier and the token come from the configuration; the token itself never goes out.
    if (IdCSRT != 0 && !CSRT.isEmpty()) {
        Campo(*no, T::tcxInteiro, "#086", "idCSRT", 3, 3, 1, IdCSRT,
              "Identificador do código de segurança do responsável técnico");
        // The hash is computed from the token and ChaveCTe, so the document key must already be
        // final when this runs. A key changed afterwards would leave a hash that no longer
        // matches. Minimum and maximum size are both 28, so the length is fixed.
        Campo(*no, T::tcxTexto, "#087", "hashCSRT", 28, 28, 1, CalcularHashCSRT(CSRT, ChaveCTe),
              "Hash do token do código de segurança do responsável técnico");
    }
    return no;
}

} // namespace cte
