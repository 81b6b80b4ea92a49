// The item step of the document build: one NF_ITENS row with its tax groups becomes one det group, one
// function per group (product, fuel, new vehicle, ICMS by situation, destination-state ICMS, PIS, COFINS),
// with the approximate tax and the item's share of the note's sums.
#include "fiscal/nfe/GerarNFe.h"
#include "fiscal/nfe/GruposICMS.h"
#include "fiscal/nfe/MontagemNFe.h"
#include "fiscal/nfe/NotaItens.h"
#include "fiscal/nfe/NotaTributos.h"
#include "fiscal/nfe/TributosItem.h"
#include "nfe/model/McNFeClasses.h"
#include "platform/core/ArredondamentoEscrito.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Excecao.h"
#include "platform/dataset/MemDataset.h"

#include <cstdint>

using namespace nfe;
using namespace fiscal::icms;

namespace {

void avisar(const char* texto) {
    Dialogos::atual().MostrarAviso(QString::fromUtf8(texto));
}

// An amount as the item writes it (two places): the note's totals sum these, never the values held.
Currency escrito(Currency v) {
    return ArredondarComoEscrito(v, 2);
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

// Product (prod) and the item's additional information.
void montarProd(TDetCollectionItem& det, const fiscal::TItemNota& item) {
    TProd& prod = det.Prod;
    prod.cProd = item.CPROD;
    prod.cEAN = item.CEAN;
    prod.xProd = item.XPROD;
    prod.NCM = item.NCM;
    prod.CEST = item.CEST;
    prod.CFOP = item.CFOP;
    prod.uCom = item.UCOM;
    prod.qCom = item.QCOM;
    prod.vUnCom = item.VUNCOM.toDouble();
    // Quantity × price exact, then to the cent: the sale's line total for the same values.
    prod.vProd = ProdutoComoEscrito(item.VUNCOM, item.QCOM, 2);
    prod.cEANTrib = item.CEANTRIB;
    prod.uTrib = item.UTRIB;
    prod.qTrib = item.QTRIB;
    prod.vUnTrib = static_cast<double>(QuocienteComoEscrito(prod.vProd, item.QTRIB, 10));
    prod.vOutro = item.VOUTRO;
    prod.vFrete = item.VFRETE;
    prod.vSeg = item.VSEG;
    prod.vDesc = item.VDESC;
    prod.cBarra = item.CBARRA;
    prod.cBarraTrib = item.CBARRATRIB;
    prod.cBenef = item.CBENEF;
    if (item.INDESCALA == 1)
        prod.indEscala = TpcnIndEscala::ieRelevante;
    det.infAdProd = item.INFADPROD;
}

// Approximate tax of the item: the percentage counts with two decimals of its fraction (18.57 % is 0.19).
Currency tributoAproximado(Currency percentual, Currency vProd) {
    return ProdutoComoEscrito(ProdutoComoEscrito(percentual, Currency(1), 2, 100), vProd, 2);
}

// indTot of prod: only an item in the total adds its product value; its freight, insurance, discount and
// other costs count whatever indTot says, as the authority sums them over every item.
void montarIndTot(TProd& prod, const fiscal::TItemNota& item, fiscal::TAcumuladosNFe& a) {
    if (item.INDTOT == 1) {
        prod.indTot = TpcnIndTot::indTot1;
        a.produtos += escrito(prod.vProd);
    } else if (item.INDTOT == 0) {
        prod.indTot = TpcnIndTot::indTot0;
    }
    a.frete += escrito(prod.vFrete);
    a.seguro += escrito(prod.vSeg);
    a.desconto += escrito(prod.vDesc);
    a.outros += escrito(prod.vOutro);
}

// Fuel (comb of prod) with its origins; the fuel's own ICMS groups stay empty.
void montarComb(TComb& comb, const fiscal::TItemNota& item, fiscal::TNotaTributos& grupos, int idItem) {
    comb.cProdANP = item.CPRODANP;
    comb.descANP = item.DESCANP;
    comb.pGLP = item.PGLP;
    comb.pGNn = item.PGNN;
    comb.pGNi = item.PGNI;
    comb.vPart = item.VPART;
    comb.qTemp = item.QTEMP;
    comb.UFcons = item.UFCONS;
    comb.CODIF = item.CODIF;
    comb.CIDE.qBCProd = item.QBCPROD;
    comb.CIDE.vAliqProd = item.VALIQPROD;
    comb.CIDE.vCIDE = item.VCIDE;
    comb.ICMSComb = TICMSComb{};
    comb.ICMSInter = TICMSInter{};
    comb.ICMSCons = TICMSCons{};
    if (item.CPRODANP > 0) {
        TMemDataset origens;
        grupos.ListarOrigensCombustivel(idItem, origens);
        for (origens.First(); !origens.Eof(); origens.Next()) {
            auto* o = comb.origComb.New();
            o->indImport = origens.FieldByName(QStringLiteral("INDIMPORT")).AsInteger() == 0
                               ? TindImport::iiNacional
                               : TindImport::iiImportado;
            o->cUFOrig = origens.FieldByName(QStringLiteral("CUFORIG")).AsInteger();
            o->pOrig = origens.FieldByName(QStringLiteral("PORIG")).AsCurrency();
        }
    }
}

// New vehicle (veicProd of prod), only with a full chassis.
void montarVeicProd(TveicProd& v, const fiscal::TItemNota& item) {
    if (item.CHASSI.size() <= 7)
        return;
    bool ok = false;
    const TpcnTipoOperacao tpOp = StrToTpOp(ok, QString::number(item.TPOP));
    if (ok && item.TPOP >= 0 && item.TPOP <= 3)
        v.tpOp = tpOp;
    else
        avisar("TPOP inválido!");
    v.chassi = item.CHASSI;
    v.cCor = item.CCOR;
    v.xCor = item.XCOR;
    v.pot = item.POT;
    v.cilin = item.CILIN;
    v.pesoL = item.VN_PESOL;
    v.pesoB = item.VN_PESOB;
    v.nSerie = item.NSERIE;
    v.tpComb = item.TPCOMB;
    v.nMotor = item.NMOTOR;
    v.CMT = item.CMT;
    v.dist = item.DIST;
    v.anoMod = item.ANOMOD;
    v.anoFab = item.ANOFAB;
    v.tpPint = item.TPPINT;
    v.tpVeic = item.TPVEIC;
    v.espVeic = item.ESPVEIC;
    v.VIN = item.VIN;
    v.cMod = item.CMOD;
    v.cCorDENATRAN = item.CCORDENATRAN;
    v.lota = item.LOTA;
    v.tpRest = item.TPREST;
    const TpcnCondicaoVeiculo cond = StrToCondVeic(ok, QString::number(item.CONDVEIC));
    if (ok && item.CONDVEIC >= 1 && item.CONDVEIC <= 3)
        v.condVeic = cond;
    else
        avisar("CONDVEIC inválido!");
}

// ICMS of imposto: the situation by CSOSN_CST with the fields it carries; the single-phase situation
// extends the item's additional information.
void montarICMS(TDetCollectionItem& det, const fiscal::TItemNota& item) {
    TICMS& icms = det.Imposto.ICMS;
    const int cst = item.CSOSN_CST;
    bool ok = false;
    const TOrigemMercadoria origem = StrToOrig(ok, QString::number(item.ORIG));
    if (ok)
        icms.orig = origem;
    const std::optional<uint32_t> campos = Campos(cst);
    if (!campos) {
        avisar("ICMS não disponivel!");
        return;
    }
    if (cst >= 101) {
        icms.CSOSN = StrToCSOSN(ok, QString::number(cst));
    } else {
        icms.CST = StrToCSTICMS(ok, cstDoisDigitos(cst));
    }
    const uint32_t f = *campos;
    if (f & kModBC) {
        const TpcnModBC modBC = StrToModBC(ok, QString::number(item.MODBC));
        if (ok && item.MODBC >= 0 && item.MODBC <= 3)
            icms.modBC = modBC;
    }
    if (f & kVBC)
        icms.vBC = item.VBC;
    if (f & kPRedBC)
        icms.pRedBC = item.PREDBC;
    if (f & kPICMS)
        icms.pICMS = item.PICMS;
    if (f & kVICMS)
        icms.vICMS = item.VICMS;
    if (f & kST) {
        const TpcnModBCST modBCST = StrToModBCST(ok, QString::number(item.MODBCST));
        if (ok && item.MODBCST >= 0 && item.MODBCST <= 6)
            icms.modBCST = modBCST;
        else
            avisar("MODBCST inválido!");
        icms.pMVAST = item.PMVAST;
        icms.pRedBCST = item.PREDBCST;
        icms.vBCST = item.VBCST;
        icms.pICMSST = item.PICMSST;
        icms.vICMSST = item.VICMSST;
    }
    if (f & kFCP) {
        icms.vBCFCP = item.VBCFCP;
        icms.pFCP = item.PFCP;
        icms.vFCP = item.VFCP;
    }
    if (f & kPFCPVFCP) {
        icms.pFCP = item.PFCP;
        icms.vFCP = item.VFCP;
    }
    if (f & kFCPST) {
        icms.vBCFCPST = item.VBCFCPST;
        icms.pFCPST = item.PFCPST;
        icms.vFCPST = item.VFCPST;
    }
    if (f & kDeson)
        icms.vICMSDeson = item.VICMSDESON;
    if (f & kSTDeson)
        icms.vICMSSTDeson = item.VICMSSTDESON;
    if (f & kRet) {
        icms.vBCSTRet = item.VBCSTRET;
        icms.pST = item.PST;
        icms.vICMSSubstituto = item.VICMSSUBSTITUTO;
        icms.vICMSSTRet = item.VICMSSTRET;
        icms.vBCFCPSTRet = item.VBCFCPSTRET;
        icms.pFCPSTRet = item.PFCPSTRET;
        icms.vFCPSTRet = item.VFCPSTRET;
    }
    if (f & kEfet) {
        icms.vBCEfet = item.VBCEFET;
        icms.pRedBCEfet = item.PREDBCEFET;
        icms.pICMSEfet = item.PICMSEFET;
        icms.vICMSEfet = item.VICMSEFET;
    }
    if (f & kCredSN) {
        icms.pCredSN = item.PCREDSN;
        icms.vCredICMSSN = item.VCREDICMSSN;
    }
    if (f & kDif) {
        icms.vICMSOp = item.VICMSOP;
        icms.pDif = item.PDIF;
        icms.vICMSDif = item.VICMSDIF;
        icms.pFCPDif = item.PFCPDIF;
        icms.vFCPDif = item.VFCPDIF;
        icms.vFCPEfet = item.VFCPEFET;
    }
    if (f & kMono) {
        icms.qBCMonoRet = item.QBCMONORET;
        icms.adRemICMSRet = item.ADREMICMSRET;
        icms.vICMSMonoRet = item.VICMSMONORET;
        det.infAdProd =
            item.INFADPROD + QStringLiteral("|ICMS monofásico conforme Convênio|ICMS 199/2022.|BC: ") +
            fiscal::formatarValor(4, item.QBCMONORET) + QStringLiteral("|Aliq: ") +
            fiscal::formatarValor(4, item.ADREMICMSRET) + QStringLiteral("|Valor do ICMS Retido: R$ ") +
            fiscal::formatarValor(2, item.VICMSMONORET);
    }
    // The relief reasons, only for the codes each situation accepts.
    const bool desonST = cst == 10 || cst == 70 || cst == 90;
    if (desonST && entre(item.MOTDESICMSST, {3, 9, 12})) {
        const TpcnMotDesICMS m = motivo(item.MOTDESICMSST, ok);
        if (ok)
            icms.motDesICMSST = m;
    }
    if ((cst == 30 && entre(item.MOTDESICMS, {6, 7, 9})) ||
        ((cst == 70 || cst == 90) && entre(item.MOTDESICMS, {3, 9, 12}))) {
        const TpcnMotDesICMS m = motivo(item.MOTDESICMS, ok);
        if (ok)
            icms.motDesICMS = m;
    }
}

// ICMS due to the destination state (ICMSUFDest of imposto), when it has a base.
void montarICMSUFDest(TICMSUFDest& u, const fiscal::TItemNota& item) {
    if (item.VBCUFDEST <= Currency())
        return;
    u.vBCUFDest = item.VBCUFDEST;
    u.vBCFCPUFDest = item.VBCFCPUFDEST;
    u.pFCPUFDest = item.PFCPUFDEST;
    u.pICMSUFDest = item.PICMSUFDEST;
    u.pICMSInter = item.PICMSINTER;
    u.vFCPUFDest = item.VFCPUFDEST;
    u.vICMSUFDest = item.VICMSUFDEST;
    u.pICMSInterPart = Currency(100);
    u.vICMSUFRemet = Currency();
}

// PIS of imposto, or PISST for CST 05 (its code still in PIS).
void montarPIS(TImposto& imp, const fiscal::TItemNota& item) {
    bool ok = false;
    if (cstPisCofinsValido(item.PIS))
        imp.PIS.CST = StrToCSTPIS(ok, cstDoisDigitos(item.PIS));
    else
        avisar("PIS CST inválido!");
    if (item.PIS == 5) {
        imp.PISST.vBC = item.PIS_VBC;
        imp.PISST.pPIS = item.PPIS;
        imp.PISST.qBCProd = item.PIS_QBCPROD;
        imp.PISST.vAliqProd = item.PIS_VALIQPROD;
        imp.PISST.vPIS = item.VPIS;
        if (item.INDSOMAPISST == 0 || item.INDSOMAPISST == 1)
            imp.PISST.indSomaPISST =
                item.INDSOMAPISST == 1 ? TpcnIndSomaST::indSomaST1 : TpcnIndSomaST::indSomaST0;
        else
            avisar("INDSOMAPISST inválido!");
    } else {
        imp.PIS.vBC = item.PIS_VBC;
        imp.PIS.pPIS = item.PPIS;
        imp.PIS.vPIS = item.VPIS;
        imp.PIS.qBCProd = item.PIS_QBCPROD;
        imp.PIS.vAliqProd = item.PIS_VALIQPROD;
    }
}

// COFINS of imposto, or COFINSST for CST 05 (its code still in COFINS).
void montarCOFINS(TImposto& imp, const fiscal::TItemNota& item) {
    bool ok = false;
    if (cstPisCofinsValido(item.COFINS))
        imp.COFINS.CST = StrToCSTCOFINS(ok, cstDoisDigitos(item.COFINS));
    else
        avisar("COFINS CST inválido!");
    if (item.COFINS == 5) {
        imp.COFINSST.vBC = item.COFINS_VBC;
        imp.COFINSST.pCOFINS = item.PCOFINS;
        imp.COFINSST.qBCProd = item.COFINS_QBCPROD;
        imp.COFINSST.vAliqProd = item.COFINS_VALIQPROD;
        imp.COFINSST.vCOFINS = item.VCOFINS;
        if (item.INDSOMACOFINSST == 0 || item.INDSOMACOFINSST == 1)
            imp.COFINSST.indSomaCOFINSST =
                item.INDSOMACOFINSST == 1 ? TpcnIndSomaST::indSomaST1 : TpcnIndSomaST::indSomaST0;
        else
            avisar("INDSOMACOFINSST inválido!");
    } else {
        imp.COFINS.vBC = item.COFINS_VBC;
        imp.COFINS.pCOFINS = item.PCOFINS;
        imp.COFINS.vCOFINS = item.VCOFINS;
        imp.COFINS.qBCProd = item.COFINS_QBCPROD;
        imp.COFINS.vAliqProd = item.COFINS_VALIQPROD;
    }
}

// A row holding only the ST amount would make a group the schema refuses without a word, so the build
// stops naming the base.
void exigirBaseST(int nItem, const QString& tributo, Currency vBC, Currency aliquota, Currency qBCProd,
                  Currency vAliqProd, Currency valor) {
    const QString falta = tributos::FaltaBaseST(tributo, vBC, aliquota, qBCProd, vAliqProd, valor);
    if (!falta.isEmpty())
        throw Exception(QStringLiteral("Item %1: ").arg(nItem) + falta);
}

// What an item adds to the note's tax sums: what its groups write, whether or not its value counts in
// the total (indTot 0 keeps only vProd out, as the authority's checks of the totals sum every item). The
// ICMS sums take the item's group, never a column of its row that the group leaves out; the
// destination-state sums take its ICMSUFDest group, none when the item writes none; PIS and COFINS take
// the value their groups write, the ST groups apart, as the layout keeps them out of vPIS and vCOFINS.
void somarTributos(const TImposto& imp, fiscal::TAcumuladosNFe& a) {
    const TICMS& icms = imp.ICMS;
    a.baseICMS += escrito(icms.vBC);
    a.icms += escrito(icms.vICMS);
    a.baseICMSST += escrito(icms.vBCST);
    a.icmsST += escrito(icms.vICMSST);
    a.fcp += escrito(icms.vFCP);
    a.fcpST += escrito(icms.vFCPST);
    a.fcpSTRet += escrito(icms.vFCPSTRet);
    a.icmsDesonerado += escrito(icms.vICMSDeson);
    // The item writes the quantities with four places, all it holds.
    a.qBCMono += icms.qBCMono;
    a.icmsMono += escrito(icms.vICMSMono);
    a.qBCMonoReten += icms.qBCMonoReten;
    a.icmsMonoReten += escrito(icms.vICMSMonoReten);
    a.qBCMonoRet += icms.qBCMonoRet;
    a.icmsMonoRet += escrito(icms.vICMSMonoRet);
    a.fcpUFDest += escrito(imp.ICMSUFDest.vFCPUFDest);
    a.icmsUFDest += escrito(imp.ICMSUFDest.vICMSUFDest);
    a.pis += ValorEscrito(imp.PIS);
    a.cofins += ValorEscrito(imp.COFINS);
    a.pisST += ValorEscrito(imp.PISST);
    a.cofinsST += ValorEscrito(imp.COFINSST);
    if (imp.PISST.indSomaPISST == TpcnIndSomaST::indSomaST1)
        a.pisSTNoTotal += ValorEscrito(imp.PISST);
    if (imp.COFINSST.indSomaCOFINSST == TpcnIndSomaST::indSomaST1)
        a.cofinsSTNoTotal += ValorEscrito(imp.COFINSST);
}

} // namespace

void fiscal::TMontagemNFe::MontarItem(TNFe& nfe, int n, int idItem, bool leiTransparencia,
                                      fiscal::TAcumuladosNFe& a) {
    const int idNF = m_f.ID_NF;
    TDetCollectionItem& det = *nfe.Det.New();
    det.Prod.nItem = n;
    // The item and each of its groups are read into the one item value: each group has fields of its own.
    TNotaTributos grupos(m_f);
    TItemNota item;
    TNotaItens(m_f).CarregarItem(idItem, item);
    grupos.CarregarCombustivel(idItem, item);
    grupos.CarregarVeiculoNovo(idItem, item);
    grupos.CarregarICMS(idItem, item);
    grupos.CarregarICMSInterestadual(idItem, item);
    grupos.CarregarPIS(idItem, item);
    grupos.CarregarCOFINS(idItem, item);

    montarProd(det, item);
    const Currency estadual = tributoAproximado(item.IBPT_EST, det.Prod.vProd);
    const Currency federal = tributoAproximado(item.IBPT_FED, det.Prod.vProd);
    a.estadual += estadual;
    a.federal += federal;
    montarIndTot(det.Prod, item, a);
    montarComb(det.Prod.comb, item, grupos, idItem);
    montarVeicProd(det.Prod.veicProd, item);
    montarICMS(det, item);
    montarICMSUFDest(det.Imposto.ICMSUFDest, item);
    montarPIS(det.Imposto, item);
    montarCOFINS(det.Imposto, item);
    const TPISST& pisST = det.Imposto.PISST;
    exigirBaseST(n, QStringLiteral("o PIS"), pisST.vBC, pisST.pPIS, pisST.qBCProd, pisST.vAliqProd,
                 pisST.vPIS);
    const TCOFINSST& cofinsST = det.Imposto.COFINSST;
    exigirBaseST(n, QStringLiteral("a COFINS"), cofinsST.vBC, cofinsST.pCOFINS, cofinsST.qBCProd,
                 cofinsST.vAliqProd, cofinsST.vCOFINS);
    somarTributos(det.Imposto, a);
    det.Imposto.vTotTrib = leiTransparencia ? federal + estadual : Currency();
    // The engine ends as the item's loads into its fields used to leave it: cleared, with the two
    // fields the item windows keep taken from this item.
    m_f.LimparDados();
    m_f.ID_NF = idNF;
    m_f.TPOP = item.TPOP;
    m_f.QTRIB = item.QTRIB;
}
