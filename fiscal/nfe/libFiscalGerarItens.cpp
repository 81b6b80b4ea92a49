// The item step of the document build: one NF_ITENS row with its tax groups becomes one det group
// (product, fuel, new vehicle, ICMS by situation, destination-state ICMS, PIS, COFINS, approximate tax).
#include "fiscal/nfe/GerarNFe.h"
#include "fiscal/nfe/libFiscal.h"
#include "nfe/model/McNFeClasses.h"
#include "platform/core/Dialogos.h"
#include "platform/dataset/MemDataset.h"

#include <cstdint>

using namespace nfe;

namespace {

// Builds the det group in passes over the fields of the TFiscal object: each pass clears them,
// puts the note and item ids back, calls one loader and copies what it filled into the group.
// Names such as VBC and QBCPROD are reused from pass to pass, so a value needed later has to be
// copied out before the next clearing. A table of bit masks decides which ICMS fields a situation
// carries. A code that fails its check raises a warning or is left out, and the build goes on.
// Note totals gather in the caller's accumulator.
void avisar(const char* texto) {
    Dialogos::atual().MostrarAviso(QString::fromUtf8(texto));
}

// The ICMS fields each situation carries, by their tag.
enum : uint32_t {
    kModBC = 1u << 0,
    kVBC = 1u << 1,
    kPRedBC = 1u << 2,
    kPICMS = 1u << 3,
    kVICMS = 1u << 4,
    kST = 1u << 5,    // modBCST, pMVAST, pRedBCST, vBCST, pICMSST, vICMSST
    kFCP = 1u << 6,   // vBCFCP, pFCP, vFCP
    kFCPST = 1u << 7, // vBCFCPST, pFCPST, vFCPST
    kDeson = 1u << 8,
    kSTDeson = 1u << 9,
    kRet = 1u << 10,  // vBCSTRet, pST, vICMSSubstituto, vICMSSTRet, vBCFCPSTRet, pFCPSTRet, vFCPSTRet
    kEfet = 1u << 11, // vBCEfet, pRedBCEfet, pICMSEfet, vICMSEfet
    kCredSN = 1u << 12,
    kDif = 1u << 13, // vICMSOp, pDif, vICMSDif, pFCPDif, vFCPDif, vFCPEfet
    kMono = 1u << 14,
    kPFCPVFCP = 1u << 15, // pFCP and vFCP only (CST 00)
};

// One row of the table below: a situation code and the mask of field groups it carries. A mask of
// 0 still makes the situation known; such an item gets its origin and code and no amounts.
struct TSituacaoICMS {
    int codigo;
    uint32_t campos;
};

// The four fields of the issuer's own ICMS, which appear together in each situation that has them.
constexpr uint32_t kPropria = kModBC | kVBC | kPICMS | kVICMS;
// CST and CSOSN codes share this table because their numbers do not overlap: CST stays at 90 or
// below and CSOSN starts at 101. For example, 20 yields modBC, vBC, pRedBC, pICMS, vICMS and the
// three FCP fields, but nothing of ST. Supporting a new situation takes a row here, plus a bit and
// its copy step if it brings new fields.
constexpr TSituacaoICMS kSituacoes[] = {
    {0, kPropria | kPFCPVFCP},
    {10, kPropria | kST | kFCP | kFCPST | kSTDeson},
    {20, kPropria | kPRedBC | kFCP},
    {30, kST | kFCPST | kDeson},
    {40, 0},
    {41, 0},
    {50, 0},
    {51, kPropria | kPRedBC | kFCP | kDif},
    {60, kRet | kEfet},
    {61, kMono},
    {70, kPropria | kPRedBC | kST | kFCP | kFCPST | kDeson | kSTDeson},
    {90, kPropria | kPRedBC | kST | kFCP | kFCPST | kDeson | kSTDeson},
    {101, kCredSN},
    {102, 0},
    {103, 0},
    {300, 0},
    {400, 0},
    {201, kST | kFCPST | kCredSN},
    {202, kST | kFCPST},
    {203, kST | kFCPST},
    {500, kRet | kEfet},
    {900, kPropria | kPRedBC | kST | kFCPST | kCredSN},
};

// Linear search of the table. The pointer refers to static data, so it stays valid; a code without
// a row gives nullptr, which MontarItem reports instead of writing a situation.
const TSituacaoICMS* situacao(int codigo) {
    for (const TSituacaoICMS& s : kSituacoes)
        if (s.codigo == codigo)
            return &s;
    return nullptr;
}

bool entre(int v, std::initializer_list<int> lista) {
    return std::find(lista.begin(), lista.end(), v) != lista.end();
}

// The result counts only when ok comes back true; the callers check it before they store the
// reason.
TpcnMotDesICMS motivo(int v, bool& ok) {
    return StrToMotDesICMS(ok, QString::number(v));
}

// Pads to the two digits the code converters are given: 0 becomes "00", 5 becomes "05" and 60
// stays "60".
QString cstDoisDigitos(int v) {
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// PIS and COFINS share one code list with gaps in it: 9 and 49 pass, while 0, 10, 57 and 97 do
// not.
bool cstPisCofinsValido(int v) {
    return (v >= 1 && v <= 9) || (v >= 49 && v <= 56) || (v >= 60 && v <= 67) || (v >= 70 && v <= 75) ||
           v == 98 || v == 99;
}

} // namespace

// Needs ID_NF set on entry, since the loaders work from it and it is restored after each clearing.
// The det group is added to the note at once, so an exception from a loader leaves a partly filled
// item in nfe.
void TFiscal::MontarItem(TNFe& nfe, int n, int idItem, bool leiTransparencia, fiscal::TAcumuladosNFe& a) {
    const int idNF = ID_NF;
    // Clears what the previous loader left, so that an amount of one tax cannot show up in the
    // next, then sets both keys again for the loader that follows.
    auto recarregar = [&] {
        LimparDados();
        ID_NF = idNF;
        ID_Item = idItem;
    };
    TDetCollectionItem& det = *nfe.Det.New();
    det.Prod.nItem = n;
    recarregar();
    CarregarItem();

    TProd& prod = det.Prod;
    prod.cProd = CPROD;
    prod.cEAN = CEAN;
    prod.xProd = XPROD;
    prod.NCM = NCM;
    prod.CEST = CEST;
    prod.CFOP = CFOP;
    prod.uCom = UCOM;
    prod.qCom = QCOM;
    prod.vUnCom = VUNCOM.toDouble();
    // The line total is computed again from price and quantity and rounded to cents: 1.2345 × 3 is
    // 3.7035, stored as 3.70. The later steps use this rounded value.
    prod.vProd = fiscal::arredondar(2, VUNCOM.toLongDouble() * QCOM.toLongDouble());
    prod.cEANTrib = CEANTRIB;
    prod.uTrib = UTRIB;
    prod.qTrib = QTRIB;
    // Derived from the rounded total so that quantity and price in the taxable unit lead back to
    // it: 10.00 over 3 units gives 3.3333333333. A zero total or a zero quantity gives 0, which
    // also avoids dividing by zero.
    prod.vUnTrib = prod.vProd == Currency() || QTRIB == Currency()
                       ? 0
                       : fiscal::arredondarReal(10, prod.vProd.toDouble() / QTRIB.toDouble());
    prod.vOutro = VOUTRO;
    prod.vFrete = VFRETE;
    prod.vSeg = VSEG;
    prod.vDesc = VDESC;
    prod.cBarra = CBARRA;
    prod.cBarraTrib = CBARRATRIB;
    prod.cBenef = CBENEF;
    if (INDESCALA == 1)
        prod.indEscala = TpcnIndEscala::ieRelevante;
    det.infAdProd = INFADPROD;

    // Approximate tax: the percentage counts with two decimals of its fraction (18.57 % is 0.19).
    const Currency estadual = fiscal::arredondar(
        2, fiscal::arredondar(2, IBPT_EST.toLongDouble() / 100).toLongDouble() * prod.vProd.toLongDouble());
    const Currency federal = fiscal::arredondar(
        2, fiscal::arredondar(2, IBPT_FED.toLongDouble() / 100).toLongDouble() * prod.vProd.toLongDouble());
    a.estadual += estadual;
    a.federal += federal;

    // Any value other than 0 or 1 leaves prod.indTot at its default, and the item adds nothing to
    // these sums.
    const int indTot = INDTOT;
    if (indTot == 1) {
        prod.indTot = TpcnIndTot::indTot1;
        a.produtos += prod.vProd;
        a.frete += VFRETE;
        a.seguro += VSEG;
        a.desconto += VDESC;
        a.outros += VOUTRO;
    } else if (indTot == 0) {
        prod.indTot = TpcnIndTot::indTot0;
    }
    // The situation, the origin and the additional text come from the item row. They are copied
    // here because the ICMS step needs them after several clearings.
    const int cst = CSOSN_CST;
    const int orig = ORIG;
    QString infAdProd = INFADPROD;

    // Fuel.
    recarregar();
    CarregarCombustivel();
    TComb& comb = prod.comb;
    comb.cProdANP = CPRODANP;
    comb.descANP = DESCANP;
    comb.pGLP = PGLP;
    comb.pGNn = PGNN;
    comb.pGNi = PGNI;
    comb.vPart = VPART;
    comb.qTemp = QTEMP;
    comb.UFcons = UFCONS;
    comb.CODIF = CODIF;
    comb.CIDE.qBCProd = QBCPROD;
    comb.CIDE.vAliqProd = VALIQPROD;
    comb.CIDE.vCIDE = VCIDE;
    comb.ICMSComb = TICMSComb{};
    comb.ICMSInter = TICMSInter{};
    comb.ICMSCons = TICMSCons{};
    // The origins are read after the fuel fields have been copied, since this second clearing
    // wipes them. Without an ANP code the list stays empty.
    if (CPRODANP > 0) {
        TMemDataset origens;
        recarregar();
        ListarOrigensCombustivel(origens);
        for (origens.First(); !origens.Eof(); origens.Next()) {
            auto* o = comb.origComb.New();
            // Zero means national; every other value is taken as imported.
            o->indImport = origens.FieldByName(QStringLiteral("INDIMPORT")).AsInteger() == 0
                               ? TindImport::iiNacional
                               : TindImport::iiImportado;
            o->cUFOrig = origens.FieldByName(QStringLiteral("CUFORIG")).AsInteger();
            o->pOrig = origens.FieldByName(QStringLiteral("PORIG")).AsCurrency();
        }
    }

    // New vehicle.
    recarregar();
    CarregarVeiculoNovo();
    // The chassis length tells whether the item is a vehicle: with 7 characters or fewer the whole
    // group is skipped, with 8 or more it is filled.
    if (CHASSI.size() > 7) {
        TveicProd& v = prod.veicProd;
        bool ok = false;
        const TpcnTipoOperacao tpOp = StrToTpOp(ok, QString::number(TPOP));
        // The range is tested besides ok, so the converted value is used only for 0 to 3.
        // Otherwise the user is warned and tpOp keeps its default, while the rest of the vehicle
        // is still copied.
        if (ok && TPOP >= 0 && TPOP <= 3)
            v.tpOp = tpOp;
        else
            avisar("TPOP inválido!");
        v.chassi = CHASSI;
        v.cCor = CCOR;
        v.xCor = XCOR;
        v.pot = POT;
        v.cilin = CILIN;
        v.pesoL = VN_PESOL;
        v.pesoB = VN_PESOB;
        v.nSerie = NSERIE;
        v.tpComb = TPCOMB;
        v.nMotor = NMOTOR;
        v.CMT = CMT;
        v.dist = DIST;
        v.anoMod = ANOMOD;
        v.anoFab = ANOFAB;
        v.tpPint = TPPINT;
        v.tpVeic = TPVEIC;
        v.espVeic = ESPVEIC;
        v.VIN = VIN;
        v.cMod = CMOD;
        v.cCorDENATRAN = CCORDENATRAN;
        v.lota = LOTA;
        v.tpRest = TPREST;
        const TpcnCondicaoVeiculo cond = StrToCondVeic(ok, QString::number(CONDVEIC));
        if (ok && CONDVEIC >= 1 && CONDVEIC <= 3)
            v.condVeic = cond;
        else
            avisar("CONDVEIC inválido!");
    }

    // The tax groups go on every item (the layout wants them), while only items that count in the
    // total add to the note's product, freight, insurance, discount and other-cost sums.
    TImposto& imp = det.Imposto;
    TICMS& icms = imp.ICMS;
    recarregar();
    CarregarICMS();
    bool ok = false;
    // Uses the origin saved from the item row. A code that does not convert leaves icms.orig at
    // its default without a warning.
    const TOrigemMercadoria origem = StrToOrig(ok, QString::number(orig));
    if (ok)
        icms.orig = origem;
    const TSituacaoICMS* s = situacao(cst);
    if (!s) {
        avisar("ICMS não disponivel!");
    } else {
        // Three-digit codes go to CSOSN and the rest to CST as two digits, so 102 is converted
        // from "102" and 0 from "00". Just one of the two fields is set.
        if (cst >= 101) {
            icms.CSOSN = StrToCSOSN(ok, QString::number(cst));
        } else {
            icms.CST = StrToCSTICMS(ok, cstDoisDigitos(cst));
        }
        const uint32_t f = s->campos;
        if (f & kModBC) {
            // An out-of-range base mode is dropped silently here, unlike the ST mode below, which
            // warns.
            const TpcnModBC modBC = StrToModBC(ok, QString::number(MODBC));
            if (ok && MODBC >= 0 && MODBC <= 3)
                icms.modBC = modBC;
        }
        if (f & kVBC)
            icms.vBC = VBC;
        if (f & kPRedBC)
            icms.pRedBC = PREDBC;
        if (f & kPICMS)
            icms.pICMS = PICMS;
        if (f & kVICMS)
            icms.vICMS = VICMS;
        // The ST amounts are copied even when MODBCST is refused; only the mode itself is left at
        // its default.
        if (f & kST) {
            const TpcnModBCST modBCST = StrToModBCST(ok, QString::number(MODBCST));
            if (ok && MODBCST >= 0 && MODBCST <= 6)
                icms.modBCST = modBCST;
            else
                avisar("MODBCST inválido!");
            icms.pMVAST = PMVAST;
            icms.pRedBCST = PREDBCST;
            icms.vBCST = VBCST;
            icms.pICMSST = PICMSST;
            icms.vICMSST = VICMSST;
        }
        if (f & kFCP) {
            icms.vBCFCP = VBCFCP;
            icms.pFCP = PFCP;
            icms.vFCP = VFCP;
        }
        // CST 00 takes the FCP rate and value without a separate FCP base, hence its own bit apart
        // from kFCP.
        if (f & kPFCPVFCP) {
            icms.pFCP = PFCP;
            icms.vFCP = VFCP;
        }
        if (f & kFCPST) {
            icms.vBCFCPST = VBCFCPST;
            icms.pFCPST = PFCPST;
            icms.vFCPST = VFCPST;
        }
        if (f & kDeson)
            icms.vICMSDeson = VICMSDESON;
        if (f & kSTDeson)
            icms.vICMSSTDeson = VICMSSTDESON;
        if (f & kRet) {
            icms.vBCSTRet = VBCSTRET;
            icms.pST = PST;
            icms.vICMSSubstituto = VICMSSUBSTITUTO;
            icms.vICMSSTRet = VICMSSTRET;
            icms.vBCFCPSTRet = VBCFCPSTRET;
            icms.pFCPSTRet = PFCPSTRET;
            icms.vFCPSTRet = VFCPSTRET;
        }
        if (f & kEfet) {
            icms.vBCEfet = VBCEFET;
            icms.pRedBCEfet = PREDBCEFET;
            icms.pICMSEfet = PICMSEFET;
            icms.vICMSEfet = VICMSEFET;
        }
        if (f & kCredSN) {
            icms.pCredSN = PCREDSN;
            icms.vCredICMSSN = VCREDICMSSN;
        }
        if (f & kDif) {
            icms.vICMSOp = VICMSOP;
            icms.pDif = PDIF;
            icms.vICMSDif = VICMSDIF;
            icms.pFCPDif = PFCPDIF;
            icms.vFCPDif = VFCPDIF;
            icms.vFCPEfet = VFCPEFET;
        }
        if (f & kMono) {
            icms.qBCMonoRet = QBCMONORET;
            icms.adRemICMSRet = ADREMICMSRET;
            icms.vICMSMonoRet = VICMSMONORET;
            // The text is appended to the copy saved from the item row, because INFADPROD has been
            // cleared since. The result replaces the det text set earlier, so the original wording
            // stays in front.
            infAdProd += QStringLiteral("|ICMS monofásico conforme Convênio|ICMS 199/2022.|BC: ") +
                         fiscal::formatarValor(4, QBCMONORET) + QStringLiteral("|Aliq: ") +
                         fiscal::formatarValor(4, ADREMICMSRET) +
                         QStringLiteral("|Valor do ICMS Retido: R$ ") +
                         fiscal::formatarValor(2, VICMSMONORET);
            det.infAdProd = infAdProd;
        }
        // The relief reasons, only for the codes each situation accepts.
        const bool desonST = cst == 10 || cst == 70 || cst == 90;
        if (desonST && entre(MOTDESICMSST, {3, 9, 12})) {
            const TpcnMotDesICMS m = motivo(MOTDESICMSST, ok);
            if (ok)
                icms.motDesICMSST = m;
        }
        // The accepted reasons depend on the situation: 6 passes for CST 30 but not for 70, 3
        // passes for 70 but not for 30, and 9 passes for all three.
        if ((cst == 30 && entre(MOTDESICMS, {6, 7, 9})) ||
            ((cst == 70 || cst == 90) && entre(MOTDESICMS, {3, 9, 12}))) {
            const TpcnMotDesICMS m = motivo(MOTDESICMS, ok);
            if (ok)
                icms.motDesICMS = m;
        }
    }
    // An item outside the total (indTot 0) keeps its taxes to itself: none of them reaches the note's.
    const bool somaNoTotal = indTot == 1;
    // These sums have to be taken before the next clearing, while VBC and VICMS still hold the
    // ICMS values; after the PIS loader VBC is the PIS base.
    if (somaNoTotal) {
        a.baseICMS += VBC;
        a.icms += VICMS;
        a.baseICMSST += VBCST;
        a.icmsST += VICMSST;
    }

    // ICMS due to the destination state.
    recarregar();
    CarregarICMSInterestadual();
    // The group is filled only when there is a base for the destination state; with a zero base it
    // keeps its defaults.
    if (VBCUFDEST > Currency()) {
        TICMSUFDest& u = imp.ICMSUFDest;
        u.vBCUFDest = VBCUFDEST;
        u.vBCFCPUFDest = VBCFCPUFDEST;
        u.pFCPUFDest = PFCPUFDEST;
        u.pICMSUFDest = PICMSUFDEST;
        u.pICMSInter = PICMSINTER;
        u.vFCPUFDest = VFCPUFDEST;
        u.vICMSUFDest = VICMSUFDEST;
        // The destination state receives the full 100 percent of the interstate difference, so the
        // origin state's share is zero.
        u.pICMSInterPart = Currency(100);
        u.vICMSUFRemet = Currency();
    }
    if (somaNoTotal) {
        a.fcpUFDest += VFCPUFDEST;
        a.icmsUFDest += VICMSUFDEST;
    }

    // PIS.
    recarregar();
    CarregarPIS();
    if (cstPisCofinsValido(PIS))
        imp.PIS.CST = StrToCSTPIS(ok, cstDoisDigitos(PIS));
    else
        avisar("PIS CST inválido!");
    // CST 5 sends the amounts to the PISST group, while the code itself still goes to imp.PIS. All
    // other codes, including one refused above, fill the ordinary group.
    if (PIS == 5) {
        imp.PISST.vBC = VBC;
        imp.PISST.pPIS = PPIS;
        imp.PISST.qBCProd = QBCPROD;
        imp.PISST.vAliqProd = VALIQPROD;
        imp.PISST.vPIS = VPIS;
        if (INDSOMAPISST == 0 || INDSOMAPISST == 1)
            imp.PISST.indSomaPISST =
                INDSOMAPISST == 1 ? TpcnIndSomaST::indSomaST1 : TpcnIndSomaST::indSomaST0;
        else
            avisar("INDSOMAPISST inválido!");
    } else {
        imp.PIS.vBC = VBC;
        imp.PIS.pPIS = PPIS;
        imp.PIS.vPIS = VPIS;
        imp.PIS.qBCProd = QBCPROD;
        imp.PIS.vAliqProd = VALIQPROD;
    }
    // VPIS is added whichever of the two groups received it, so PIS by substitution is part of the
    // same sum.
    if (somaNoTotal)
        a.pis += VPIS;

    // COFINS.
    recarregar();
    CarregarCOFINS();
    if (cstPisCofinsValido(COFINS))
        imp.COFINS.CST = StrToCSTCOFINS(ok, cstDoisDigitos(COFINS));
    else
        avisar("COFINS CST inválido!");
    // Same split as for PIS: 5 fills COFINSST, anything else COFINS. VBC and QBCPROD now hold what
    // the COFINS loader put there.
    if (COFINS == 5) {
        imp.COFINSST.vBC = VBC;
        imp.COFINSST.pCOFINS = PCOFINS;
        imp.COFINSST.qBCProd = QBCPROD;
        imp.COFINSST.vAliqProd = VALIQPROD;
        imp.COFINSST.vCOFINS = VCOFINS;
        if (INDSOMACOFINSST == 0 || INDSOMACOFINSST == 1)
            imp.COFINSST.indSomaCOFINSST =
                INDSOMACOFINSST == 1 ? TpcnIndSomaST::indSomaST1 : TpcnIndSomaST::indSomaST0;
        else
            avisar("INDSOMACOFINSST inválido!");
    } else {
        imp.COFINS.vBC = VBC;
        imp.COFINS.pCOFINS = PCOFINS;
        imp.COFINS.vCOFINS = VCOFINS;
        imp.COFINS.qBCProd = QBCPROD;
        imp.COFINS.vAliqProd = VALIQPROD;
    }
    if (somaNoTotal)
        a.cofins += VCOFINS;

    // The item shows the approximate tax only when the transparency law option is on; otherwise
    // the field is zero.
    imp.vTotTrib = leiTransparencia ? federal + estadual : Currency();
    // Leaves no item data behind for the caller. ID_NF is restored so that the next item can be
    // built, but ID_Item is not.
    LimparDados();
    ID_NF = idNF;
}
