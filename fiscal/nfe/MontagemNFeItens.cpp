// The item step of the document build: one NF_ITENS row with its tax groups becomes one det group
// (product, fuel, new vehicle, ICMS by situation, destination-state ICMS, PIS, COFINS, approximate tax).
#include "fiscal/nfe/GerarNFe.h"
#include "fiscal/nfe/MontagemNFe.h"
#include "nfe/model/McNFeClasses.h"
#include "platform/core/Dialogos.h"
#include "platform/dataset/MemDataset.h"

#include <cstdint>

using namespace nfe;

namespace {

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

struct TSituacaoICMS {
    int codigo;
    uint32_t campos;
};

constexpr uint32_t kPropria = kModBC | kVBC | kPICMS | kVICMS;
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

const TSituacaoICMS* situacao(int codigo) {
    for (const TSituacaoICMS& s : kSituacoes)
        if (s.codigo == codigo)
            return &s;
    return nullptr;
}

bool entre(int v, std::initializer_list<int> lista) {
    return std::find(lista.begin(), lista.end(), v) != lista.end();
}

TpcnMotDesICMS motivo(int v, bool& ok) {
    return StrToMotDesICMS(ok, QString::number(v));
}

QString cstDoisDigitos(int v) {
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

bool cstPisCofinsValido(int v) {
    return (v >= 1 && v <= 9) || (v >= 49 && v <= 56) || (v >= 60 && v <= 67) || (v >= 70 && v <= 75) ||
           v == 98 || v == 99;
}

} // namespace

void fiscal::TMontagemNFe::MontarItem(TNFe& nfe, int n, int idItem, bool leiTransparencia,
                                      fiscal::TAcumuladosNFe& a) {
    const int idNF = m_f.ID_NF;
    auto recarregar = [&] {
        m_f.LimparDados();
        m_f.ID_NF = idNF;
        m_f.ID_Item = idItem;
    };
    TDetCollectionItem& det = *nfe.Det.New();
    det.Prod.nItem = n;
    recarregar();
    m_f.CarregarItem();

    TProd& prod = det.Prod;
    prod.cProd = m_f.CPROD;
    prod.cEAN = m_f.CEAN;
    prod.xProd = m_f.XPROD;
    prod.NCM = m_f.NCM;
    prod.CEST = m_f.CEST;
    prod.CFOP = m_f.CFOP;
    prod.uCom = m_f.UCOM;
    prod.qCom = m_f.QCOM;
    prod.vUnCom = m_f.VUNCOM.toDouble();
    prod.vProd = fiscal::arredondar(2, m_f.VUNCOM.toLongDouble() * m_f.QCOM.toLongDouble());
    prod.cEANTrib = m_f.CEANTRIB;
    prod.uTrib = m_f.UTRIB;
    prod.qTrib = m_f.QTRIB;
    prod.vUnTrib = prod.vProd == Currency() || m_f.QTRIB == Currency()
                       ? 0
                       : fiscal::arredondarReal(10, prod.vProd.toDouble() / m_f.QTRIB.toDouble());
    prod.vOutro = m_f.VOUTRO;
    prod.vFrete = m_f.VFRETE;
    prod.vSeg = m_f.VSEG;
    prod.vDesc = m_f.VDESC;
    prod.cBarra = m_f.CBARRA;
    prod.cBarraTrib = m_f.CBARRATRIB;
    prod.cBenef = m_f.CBENEF;
    if (m_f.INDESCALA == 1)
        prod.indEscala = TpcnIndEscala::ieRelevante;
    det.infAdProd = m_f.INFADPROD;

    // Approximate tax: the percentage counts with two decimals of its fraction (18.57 % is 0.19).
    const Currency estadual =
        fiscal::arredondar(2, fiscal::arredondar(2, m_f.IBPT_EST.toLongDouble() / 100).toLongDouble() *
                                  prod.vProd.toLongDouble());
    const Currency federal =
        fiscal::arredondar(2, fiscal::arredondar(2, m_f.IBPT_FED.toLongDouble() / 100).toLongDouble() *
                                  prod.vProd.toLongDouble());
    a.estadual += estadual;
    a.federal += federal;

    const int indTot = m_f.INDTOT;
    if (indTot == 1) {
        prod.indTot = TpcnIndTot::indTot1;
        a.produtos += prod.vProd;
        a.frete += m_f.VFRETE;
        a.seguro += m_f.VSEG;
        a.desconto += m_f.VDESC;
        a.outros += m_f.VOUTRO;
    } else if (indTot == 0) {
        prod.indTot = TpcnIndTot::indTot0;
    }
    const int cst = m_f.CSOSN_CST;
    const int orig = m_f.ORIG;
    QString infAdProd = m_f.INFADPROD;

    // Fuel.
    recarregar();
    m_f.CarregarCombustivel();
    TComb& comb = prod.comb;
    comb.cProdANP = m_f.CPRODANP;
    comb.descANP = m_f.DESCANP;
    comb.pGLP = m_f.PGLP;
    comb.pGNn = m_f.PGNN;
    comb.pGNi = m_f.PGNI;
    comb.vPart = m_f.VPART;
    comb.qTemp = m_f.QTEMP;
    comb.UFcons = m_f.UFCONS;
    comb.CODIF = m_f.CODIF;
    comb.CIDE.qBCProd = m_f.QBCPROD;
    comb.CIDE.vAliqProd = m_f.VALIQPROD;
    comb.CIDE.vCIDE = m_f.VCIDE;
    comb.ICMSComb = TICMSComb{};
    comb.ICMSInter = TICMSInter{};
    comb.ICMSCons = TICMSCons{};
    if (m_f.CPRODANP > 0) {
        TMemDataset origens;
        recarregar();
        m_f.ListarOrigensCombustivel(origens);
        for (origens.First(); !origens.Eof(); origens.Next()) {
            auto* o = comb.origComb.New();
            o->indImport = origens.FieldByName(QStringLiteral("INDIMPORT")).AsInteger() == 0
                               ? TindImport::iiNacional
                               : TindImport::iiImportado;
            o->cUFOrig = origens.FieldByName(QStringLiteral("CUFORIG")).AsInteger();
            o->pOrig = origens.FieldByName(QStringLiteral("PORIG")).AsCurrency();
        }
    }

    // New vehicle.
    recarregar();
    m_f.CarregarVeiculoNovo();
    if (m_f.CHASSI.size() > 7) {
        TveicProd& v = prod.veicProd;
        bool ok = false;
        const TpcnTipoOperacao tpOp = StrToTpOp(ok, QString::number(m_f.TPOP));
        if (ok && m_f.TPOP >= 0 && m_f.TPOP <= 3)
            v.tpOp = tpOp;
        else
            avisar("TPOP inválido!");
        v.chassi = m_f.CHASSI;
        v.cCor = m_f.CCOR;
        v.xCor = m_f.XCOR;
        v.pot = m_f.POT;
        v.cilin = m_f.CILIN;
        v.pesoL = m_f.VN_PESOL;
        v.pesoB = m_f.VN_PESOB;
        v.nSerie = m_f.NSERIE;
        v.tpComb = m_f.TPCOMB;
        v.nMotor = m_f.NMOTOR;
        v.CMT = m_f.CMT;
        v.dist = m_f.DIST;
        v.anoMod = m_f.ANOMOD;
        v.anoFab = m_f.ANOFAB;
        v.tpPint = m_f.TPPINT;
        v.tpVeic = m_f.TPVEIC;
        v.espVeic = m_f.ESPVEIC;
        v.VIN = m_f.VIN;
        v.cMod = m_f.CMOD;
        v.cCorDENATRAN = m_f.CCORDENATRAN;
        v.lota = m_f.LOTA;
        v.tpRest = m_f.TPREST;
        const TpcnCondicaoVeiculo cond = StrToCondVeic(ok, QString::number(m_f.CONDVEIC));
        if (ok && m_f.CONDVEIC >= 1 && m_f.CONDVEIC <= 3)
            v.condVeic = cond;
        else
            avisar("CONDVEIC inválido!");
    }

    // The tax groups go on every item (the layout wants them), while only items that count in the
    // total add to the note's product, freight, insurance, discount and other-cost sums.
    TImposto& imp = det.Imposto;
    TICMS& icms = imp.ICMS;
    recarregar();
    m_f.CarregarICMS();
    bool ok = false;
    const TOrigemMercadoria origem = StrToOrig(ok, QString::number(orig));
    if (ok)
        icms.orig = origem;
    const TSituacaoICMS* s = situacao(cst);
    if (!s) {
        avisar("ICMS não disponivel!");
    } else {
        if (cst >= 101) {
            icms.CSOSN = StrToCSOSN(ok, QString::number(cst));
        } else {
            icms.CST = StrToCSTICMS(ok, cstDoisDigitos(cst));
        }
        const uint32_t f = s->campos;
        if (f & kModBC) {
            const TpcnModBC modBC = StrToModBC(ok, QString::number(m_f.MODBC));
            if (ok && m_f.MODBC >= 0 && m_f.MODBC <= 3)
                icms.modBC = modBC;
        }
        if (f & kVBC)
            icms.vBC = m_f.VBC;
        if (f & kPRedBC)
            icms.pRedBC = m_f.PREDBC;
        if (f & kPICMS)
            icms.pICMS = m_f.PICMS;
        if (f & kVICMS)
            icms.vICMS = m_f.VICMS;
        if (f & kST) {
            const TpcnModBCST modBCST = StrToModBCST(ok, QString::number(m_f.MODBCST));
            if (ok && m_f.MODBCST >= 0 && m_f.MODBCST <= 6)
                icms.modBCST = modBCST;
            else
                avisar("MODBCST inválido!");
            icms.pMVAST = m_f.PMVAST;
            icms.pRedBCST = m_f.PREDBCST;
            icms.vBCST = m_f.VBCST;
            icms.pICMSST = m_f.PICMSST;
            icms.vICMSST = m_f.VICMSST;
        }
        if (f & kFCP) {
            icms.vBCFCP = m_f.VBCFCP;
            icms.pFCP = m_f.PFCP;
            icms.vFCP = m_f.VFCP;
        }
        if (f & kPFCPVFCP) {
            icms.pFCP = m_f.PFCP;
            icms.vFCP = m_f.VFCP;
        }
        if (f & kFCPST) {
            icms.vBCFCPST = m_f.VBCFCPST;
            icms.pFCPST = m_f.PFCPST;
            icms.vFCPST = m_f.VFCPST;
        }
        if (f & kDeson)
            icms.vICMSDeson = m_f.VICMSDESON;
        if (f & kSTDeson)
            icms.vICMSSTDeson = m_f.VICMSSTDESON;
        if (f & kRet) {
            icms.vBCSTRet = m_f.VBCSTRET;
            icms.pST = m_f.PST;
            icms.vICMSSubstituto = m_f.VICMSSUBSTITUTO;
            icms.vICMSSTRet = m_f.VICMSSTRET;
            icms.vBCFCPSTRet = m_f.VBCFCPSTRET;
            icms.pFCPSTRet = m_f.PFCPSTRET;
            icms.vFCPSTRet = m_f.VFCPSTRET;
        }
        if (f & kEfet) {
            icms.vBCEfet = m_f.VBCEFET;
            icms.pRedBCEfet = m_f.PREDBCEFET;
            icms.pICMSEfet = m_f.PICMSEFET;
            icms.vICMSEfet = m_f.VICMSEFET;
        }
        if (f & kCredSN) {
            icms.pCredSN = m_f.PCREDSN;
            icms.vCredICMSSN = m_f.VCREDICMSSN;
        }
        if (f & kDif) {
            icms.vICMSOp = m_f.VICMSOP;
            icms.pDif = m_f.PDIF;
            icms.vICMSDif = m_f.VICMSDIF;
            icms.pFCPDif = m_f.PFCPDIF;
            icms.vFCPDif = m_f.VFCPDIF;
            icms.vFCPEfet = m_f.VFCPEFET;
        }
        if (f & kMono) {
            icms.qBCMonoRet = m_f.QBCMONORET;
            icms.adRemICMSRet = m_f.ADREMICMSRET;
            icms.vICMSMonoRet = m_f.VICMSMONORET;
            infAdProd += QStringLiteral("|ICMS monofásico conforme Convênio|ICMS 199/2022.|BC: ") +
                         fiscal::formatarValor(4, m_f.QBCMONORET) + QStringLiteral("|Aliq: ") +
                         fiscal::formatarValor(4, m_f.ADREMICMSRET) +
                         QStringLiteral("|Valor do ICMS Retido: R$ ") +
                         fiscal::formatarValor(2, m_f.VICMSMONORET);
            det.infAdProd = infAdProd;
        }
        // The relief reasons, only for the codes each situation accepts.
        const bool desonST = cst == 10 || cst == 70 || cst == 90;
        if (desonST && entre(m_f.MOTDESICMSST, {3, 9, 12})) {
            const TpcnMotDesICMS m = motivo(m_f.MOTDESICMSST, ok);
            if (ok)
                icms.motDesICMSST = m;
        }
        if ((cst == 30 && entre(m_f.MOTDESICMS, {6, 7, 9})) ||
            ((cst == 70 || cst == 90) && entre(m_f.MOTDESICMS, {3, 9, 12}))) {
            const TpcnMotDesICMS m = motivo(m_f.MOTDESICMS, ok);
            if (ok)
                icms.motDesICMS = m;
        }
    }
    // An item outside the total (indTot 0) keeps its taxes to itself: none of them reaches the note's.
    const bool somaNoTotal = indTot == 1;
    if (somaNoTotal) {
        a.baseICMS += m_f.VBC;
        a.icms += m_f.VICMS;
        a.baseICMSST += m_f.VBCST;
        a.icmsST += m_f.VICMSST;
    }

    // ICMS due to the destination state.
    recarregar();
    m_f.CarregarICMSInterestadual();
    if (m_f.VBCUFDEST > Currency()) {
        TICMSUFDest& u = imp.ICMSUFDest;
        u.vBCUFDest = m_f.VBCUFDEST;
        u.vBCFCPUFDest = m_f.VBCFCPUFDEST;
        u.pFCPUFDest = m_f.PFCPUFDEST;
        u.pICMSUFDest = m_f.PICMSUFDEST;
        u.pICMSInter = m_f.PICMSINTER;
        u.vFCPUFDest = m_f.VFCPUFDEST;
        u.vICMSUFDest = m_f.VICMSUFDEST;
        u.pICMSInterPart = Currency(100);
        u.vICMSUFRemet = Currency();
    }
    if (somaNoTotal) {
        a.fcpUFDest += m_f.VFCPUFDEST;
        a.icmsUFDest += m_f.VICMSUFDEST;
    }

    // PIS.
    recarregar();
    m_f.CarregarPIS();
    if (cstPisCofinsValido(m_f.PIS))
        imp.PIS.CST = StrToCSTPIS(ok, cstDoisDigitos(m_f.PIS));
    else
        avisar("PIS CST inválido!");
    if (m_f.PIS == 5) {
        imp.PISST.vBC = m_f.VBC;
        imp.PISST.pPIS = m_f.PPIS;
        imp.PISST.qBCProd = m_f.QBCPROD;
        imp.PISST.vAliqProd = m_f.VALIQPROD;
        imp.PISST.vPIS = m_f.VPIS;
        if (m_f.INDSOMAPISST == 0 || m_f.INDSOMAPISST == 1)
            imp.PISST.indSomaPISST =
                m_f.INDSOMAPISST == 1 ? TpcnIndSomaST::indSomaST1 : TpcnIndSomaST::indSomaST0;
        else
            avisar("INDSOMAPISST inválido!");
    } else {
        imp.PIS.vBC = m_f.VBC;
        imp.PIS.pPIS = m_f.PPIS;
        imp.PIS.vPIS = m_f.VPIS;
        imp.PIS.qBCProd = m_f.QBCPROD;
        imp.PIS.vAliqProd = m_f.VALIQPROD;
    }
    if (somaNoTotal)
        a.pis += m_f.VPIS;

    // COFINS.
    recarregar();
    m_f.CarregarCOFINS();
    if (cstPisCofinsValido(m_f.COFINS))
        imp.COFINS.CST = StrToCSTCOFINS(ok, cstDoisDigitos(m_f.COFINS));
    else
        avisar("COFINS CST inválido!");
    if (m_f.COFINS == 5) {
        imp.COFINSST.vBC = m_f.VBC;
        imp.COFINSST.pCOFINS = m_f.PCOFINS;
        imp.COFINSST.qBCProd = m_f.QBCPROD;
        imp.COFINSST.vAliqProd = m_f.VALIQPROD;
        imp.COFINSST.vCOFINS = m_f.VCOFINS;
        if (m_f.INDSOMACOFINSST == 0 || m_f.INDSOMACOFINSST == 1)
            imp.COFINSST.indSomaCOFINSST =
                m_f.INDSOMACOFINSST == 1 ? TpcnIndSomaST::indSomaST1 : TpcnIndSomaST::indSomaST0;
        else
            avisar("INDSOMACOFINSST inválido!");
    } else {
        imp.COFINS.vBC = m_f.VBC;
        imp.COFINS.pCOFINS = m_f.PCOFINS;
        imp.COFINS.vCOFINS = m_f.VCOFINS;
        imp.COFINS.qBCProd = m_f.QBCPROD;
        imp.COFINS.vAliqProd = m_f.VALIQPROD;
    }
    if (somaNoTotal)
        a.cofins += m_f.VCOFINS;

    imp.vTotTrib = leiTransparencia ? federal + estadual : Currency();
    m_f.LimparDados();
    m_f.ID_NF = idNF;
}
