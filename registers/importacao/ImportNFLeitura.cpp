// The values of a note as the import stores them: texts as the file has them, amounts as currency, and
// every enumerated value as its layout code, 0 for a code the shop's tables do not keep.
#include "dfe/conversao/McDFeConversao.h"
#include "dfe/conversao/mcnConversao.h"
#include "nfe/model/McNFeClasses.h"
#include "platform/util/ChaveAcesso.h"
#include "registers/importacao/libImportNF.h"

#include <cmath>
#include <initializer_list>

using namespace nfe;

namespace {

// The code of a layout text when it is one of `mantidos`, else 0.
int codigo(const QString& texto, std::initializer_list<int> mantidos) {
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    if (!ok)
        return 0;
    for (int m : mantidos)
        if (m == v)
            return v;
    return 0;
}

int faixa(const QString& texto, std::initializer_list<std::pair<int, int>> faixas) {
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    if (!ok)
        return 0;
    for (const auto& [de, ate] : faixas)
        if (v >= de && v <= ate)
            return v;
    return 0;
}

// The model keeps vUnCom as it was written (up to ten decimals); the shop keeps four.
Currency valorUnitario(double v) {
    return Currency::fromRaw(std::llround(v * static_cast<double>(Currency::Escala)));
}

// At most the first `bytes` bytes of the text in UTF-8, never splitting a character.
QString limitarBytes(const QString& texto, int bytes) {
    if (texto.toUtf8().size() <= bytes)
        return texto;
    QString r;
    int usados = 0;
    for (int i = 0; i < texto.size(); ++i) {
        const int n = texto.at(i).isHighSurrogate() && i + 1 < texto.size() ? 2 : 1;
        const int tamanho = texto.mid(i, n).toUtf8().size();
        if (usados + tamanho > bytes)
            break;
        r += texto.mid(i, n);
        usados += tamanho;
        i += n - 1;
    }
    return r;
}

void lerLocal(const TLocalRetiradaEntrega& l, TImportNFLocal& d) {
    d.CNPJCPF = l.CNPJCPF;
    d.IE = l.IE;
    d.xNome = l.xNome;
    d.xLgr = l.xLgr;
    d.nro = l.nro;
    d.xCpl = l.xCpl;
    d.xBairro = l.xBairro;
    d.cMun = l.cMun;
    d.xMun = l.xMun;
    d.UF = l.UF;
    d.CEP = l.CEP;
    d.fone = l.fone;
}

// The ICMS situation: the CST codes the shop keeps, replaced by a Simples Nacional CSOSN it keeps.
int situacaoICMS(const TICMS& icms) {
    int cst = codigo(CSTICMSToStr(icms.CST), {0, 10, 20, 30, 51, 60, 61, 70, 90});
    const int csosn = codigo(CSOSNToStr(icms.CSOSN), {101, 201, 202, 203, 500, 900});
    if (csosn != 0)
        cst = csosn;
    return cst;
}

void lerItem(const TDetCollectionItem& det, TImportNFItem& it) {
    const TProd& p = det.Prod;
    it.nItem = p.nItem;
    it.cProd = p.cProd;
    it.cEAN = p.cEAN;
    it.cBarra = p.cBarra;
    it.xProd = p.xProd;
    it.NCM = p.NCM;
    it.CEST = p.CEST;
    it.cBenef = p.cBenef;
    it.CFOP = p.CFOP;
    it.uCom = p.uCom;
    it.qCom = p.qCom;
    it.vUnCom = valorUnitario(p.vUnCom);
    it.cEANTrib = p.cEANTrib;
    it.cBarraTrib = p.cBarraTrib;
    it.uTrib = p.uTrib;
    it.qTrib = p.qTrib;
    it.vFrete = p.vFrete;
    it.vSeg = p.vSeg;
    it.vDesc = p.vDesc;
    it.vOutro = p.vOutro;
    it.indTot = codigo(IndTotToStr(p.indTot), {0, 1});
    it.infAdProd = limitarBytes(det.infAdProd, 240);

    const TICMS& i = det.Imposto.ICMS;
    it.orig = codigo(OrigToStr(i.orig), {0, 1, 2});
    it.CST = situacaoICMS(i);
    it.modBC = codigo(ModBCToStr(i.modBC), {0, 1, 2, 3});
    it.pRedBC = i.pRedBC;
    it.vBC = i.vBC;
    it.pICMS = i.pICMS;
    it.vICMS = i.vICMS;
    it.vBCFCP = i.vBCFCP;
    it.pFCP = i.pFCP;
    it.vFCP = i.vFCP;
    it.modBCST = faixa(ModBCSTToStr(i.modBCST), {{0, 6}});
    it.pMVAST = i.pMVAST;
    it.pRedBCST = i.pRedBCST;
    it.vBCST = i.vBCST;
    it.pICMSST = i.pICMSST;
    it.vICMSST = i.vICMSST;
    it.vBCFCPST = i.vBCFCPST;
    it.pFCPST = i.pFCPST;
    it.vFCPST = i.vFCPST;
    it.vICMSSTDeson = i.vICMSSTDeson;
    it.motDesICMSST = codigo(MotDesICMSToStr(i.motDesICMSST), {3, 9, 12});
    it.vICMSDeson = i.vICMSDeson;
    it.motDesICMS = codigo(MotDesICMSToStr(i.motDesICMS), {3, 6, 7, 9, 12});
    it.vICMSOp = i.vICMSOp;
    it.pDif = i.pDif;
    it.vICMSDif = i.vICMSDif;
    it.pFCPDif = i.pFCPDif;
    it.vFCPDif = i.vFCPDif;
    it.vFCPEfet = i.vFCPEfet;
    it.vBCSTRet = i.vBCSTRet;
    it.pST = i.pST;
    it.vICMSSubstituto = i.vICMSSubstituto;
    it.vICMSSTRet = i.vICMSSTRet;
    it.vBCFCPSTRet = i.vBCFCPSTRet;
    it.pFCPSTRet = i.pFCPSTRet;
    it.vFCPSTRet = i.vFCPSTRet;
    it.pRedBCEfet = i.pRedBCEfet;
    it.vBCEfet = i.vBCEfet;
    it.pICMSEfet = i.pICMSEfet;
    it.vICMSEfet = i.vICMSEfet;
    it.qBCMonoRet = i.qBCMonoRet;
    it.adRemICMSRet = i.adRemICMSRet;
    it.vICMSMonoRet = i.vICMSMonoRet;
    it.pCredSN = i.pCredSN;
    it.vCredICMSSN = i.vCredICMSSN;

    const TImposto& imp = det.Imposto;
    const std::initializer_list<std::pair<int, int>> cstPisCofins = {
        {1, 9}, {49, 56}, {60, 67}, {70, 75}, {98, 99}};
    it.PIS_CST = faixa(CSTPisToString(imp.PIS.CST), cstPisCofins);
    it.PIS_vBC = imp.PIS.vBC;
    it.pPIS = imp.PIS.pPIS;
    it.vPIS = imp.PIS.vPIS;
    it.PIS_qBCProd = imp.PIS.qBCProd;
    it.PIS_vAliqProd = imp.PIS.vAliqProd;
    it.indSomaPISST = codigo(IndSomaPISSTToStr(imp.PISST.indSomaPISST), {0, 1});
    it.COFINS_CST = faixa(CSTCofinsToString(imp.COFINS.CST), cstPisCofins);
    it.COFINS_vBC = imp.COFINS.vBC;
    it.pCOFINS = imp.COFINS.pCOFINS;
    it.vCOFINS = imp.COFINS.vCOFINS;
    it.COFINS_qBCProd = imp.COFINS.qBCProd;
    it.COFINS_vAliqProd = imp.COFINS.vAliqProd;
    it.indSomaCOFINSST = codigo(IndSomaCOFINSSTToStr(imp.COFINSST.indSomaCOFINSST), {0, 1});
    it.IPI_CST = faixa(CSTIPIToStr(imp.IPI.CST), {{0, 5}, {49, 55}, {99, 99}});
    it.IPI_vBC = imp.IPI.vBC;
    it.pIPI = imp.IPI.pIPI;
    it.vIPI = imp.IPI.vIPI;
    it.cEnq = imp.IPI.cEnq;

    const TComb& c = p.comb;
    it.cProdANP = c.cProdANP;
    it.descANP = c.descANP;
    it.pGLP = c.pGLP;
    it.pGNn = c.pGNn;
    it.pGNi = c.pGNi;
    it.vPart = c.vPart;
    it.CODIF = c.CODIF;
    it.qTemp = c.qTemp;
    it.UFCons = c.UFcons;
    it.CIDE_qBCProd = c.CIDE.qBCProd;
    it.CIDE_vAliqProd = c.CIDE.vAliqProd;
    it.vCIDE = c.CIDE.vCIDE;
    it.origComb.clear();
    for (int k = 0; k < c.origComb.Count(); ++k) {
        const TorigCombCollectionItem& o = *c.origComb[k];
        it.origComb.push_back({codigo(IndImportToStr(o.indImport), {0, 1}), o.cUFOrig, o.pOrig});
    }

    // The model always holds a vehicle group; a product without one has no chassis.
    const TveicProd& v = p.veicProd;
    const bool temVeiculo = !v.chassi.trimmed().isEmpty();
    it.tpOp = temVeiculo ? codigo(TpOpToStr(v.tpOp), {0, 1, 2, 3}) : 0;
    it.chassi = v.chassi;
    it.cCor = v.cCor;
    it.xCor = v.xCor;
    it.pot = v.pot;
    it.cilin = v.cilin;
    it.pesoL = v.pesoL;
    it.pesoB = v.pesoB;
    it.nSerie = v.nSerie;
    it.tpComb = v.tpComb;
    it.nMotor = v.nMotor;
    it.CMT = v.CMT;
    it.dist = v.dist;
    it.anoMod = v.anoMod;
    it.anoFab = v.anoFab;
    it.tpPint = v.tpPint;
    it.tpVeic = v.tpVeic;
    it.espVeic = v.espVeic;
    it.VIN = v.VIN;
    it.condVeic = temVeiculo ? codigo(CondVeicToStr(v.condVeic), {1, 2, 3}) : 0;
    it.cMod = v.cMod;
    it.cCorDENATRAN = v.cCorDENATRAN;
    it.lota = v.lota;
    it.tpRest = v.tpRest;
}

} // namespace

void TImportNF::LerNota(const TNFe& n) {
    const TIde& ide = n.Ide;
    CHAVE = util::ChaveDoId(n.infNFe.ID);
    Modelo = ide.mod;
    NATOP = ide.natOp;
    SERIE = QString::number(ide.serie);
    NNF = QString::number(ide.nNF);
    DATA_EMISSAO = ide.dEmi;
    HORA_EMISSAO = ide.dEmi;
    DATA_SAI_ENT = ide.dSaiEnt;
    // Only layouts before 3.00 carry the exit time apart.
    HORA_SAI_ENT = n.infNFe.versao > 0 && n.infNFe.versao < 3.0 ? ide.hSaiEnt : 0;
    TPNF = codigo(TpNFToStr(ide.tpNF), {0, 1});
    IDDEST = codigo(IdDestToStr(ide.idDest), {1, 2, 3});
    FINNFE = codigo(FinNFeToStr(ide.finNFe), {1, 2, 3, 4});
    INDFINAL = codigo(IndFinalToStr(ide.indFinal), {0, 1});
    INDPRESS = codigo(IndPresToStr(ide.indPres), {0, 1, 2, 3, 4, 5, 9});
    INDINTERMED = ide.indIntermed == TindIntermed::iiOperacaoComIntermediador ? 1 : 0;
    CNPJ_INTERMED = n.infIntermed.CNPJ;
    IDCADINTTRAN = n.infIntermed.idCadIntTran;
    INFADFISCO = n.InfAdic.infAdFisco;
    INFCPL = n.InfAdic.infCpl;
    XNEMP = n.compra.xNEmp;
    XPED = n.compra.xPed;
    CSTAT = n.procNFe.cStat;
    NPROT = n.procNFe.nProt;
    XMOTIVO = n.procNFe.xMotivo;

    CRT = codigo(CRTToStr(n.Emit.CRT), {1, 2, 3});
    CNPJ_EMISSOR = n.Emit.CNPJCPF;
    IE_EMISSOR = n.Emit.IE;
    RAZAO_EMISSOR = n.Emit.xNome;
    const TEndereco& ee = n.Emit.EnderEmit;
    LOGRADOURO_EMISSOR = ee.xLgr;
    NRO_EMISSOR = ee.nro;
    COMPLEMENTO_EMISSOR = ee.xCpl;
    BAIRRO_EMISSOR = ee.xBairro;
    MUNICIPIO_EMISSOR = ee.xMun;
    UF_EMISSOR = ee.UF;
    FONE_EMISSOR = ee.fone;
    CODMUNIC_EMISSOR = ee.cMun;
    CEP_EMISSOR = ee.CEP;

    CNPJ_DESTINATARIO = n.Dest.CNPJCPF;
    IE_DESTINATARIO = n.Dest.IE;
    RAZAO_DESTINATARIO = n.Dest.xNome;
    EMAIL_DESTINATARIO = n.Dest.email;
    INDIEDEST = codigo(indIEDestToString(n.Dest.indIEDest), {1, 2, 9});
    const TEndereco& ed = n.Dest.EnderDest;
    LOGRADOURO_DESTINATARIO = ed.xLgr;
    NRO_DESTINATARIO = ed.nro;
    COMPLEMENTO_DESTINATARIO = ed.xCpl;
    BAIRRO_DESTINATARIO = ed.xBairro;
    MUNICIPIO_DESTINATARIO = ed.xMun;
    UF_DESTINATARIO = ed.UF;
    FONE_DESTINATARIO = ed.fone;
    CODMUNIC_DESTINATARIO = ed.cMun;
    CEP_DESTINATARIO = ed.CEP;

    MODFRETE = codigo(ModFreteToStr(n.Transp.modFrete), {0, 1, 2, 3, 4, 9});
    const TICMSTot& t = n.Total.ICMSTot;
    VPROD = t.vProd;
    VDESC = t.vDesc;
    VSEG = t.vSeg;
    VFRETE = t.vFrete;
    VOUTRO = t.vOutro;
    VNF = t.vNF;
    VBC = t.vBC;
    VICMS = t.vICMS;
    VBC_ST = t.vBCST;
    VPIS = t.vPIS;
    VCOFINS = t.vCOFINS;
    VIPI = t.vIPI;
    VST = t.vST;
    VICMS_ST = t.vST;
    VPIS_ST = Currency();
    VCOFINS_ST = Currency();

    TImportNFDados d;
    lerLocal(n.Entrega, d.Entrega);
    lerLocal(n.Retirada, d.Retirada);
    d.modFrete = MODFRETE;
    const TTransporta& tr = n.Transp.Transporta;
    d.TranspCNPJCPF = tr.CNPJCPF;
    d.TranspIE = tr.IE;
    d.TranspXNome = tr.xNome;
    d.TranspXEnder = tr.xEnder;
    d.TranspXMun = tr.xMun;
    d.TranspUF = tr.UF;
    d.VeicPlaca = n.Transp.veicTransp.placa;
    d.VeicUF = n.Transp.veicTransp.UF;
    d.VeicRNTC = n.Transp.veicTransp.RNTC;
    for (int i = 0; i < n.pag.Count(); ++i) {
        const TpagCollectionItem& p = *n.pag[i];
        TImportNFDados::TPagamento pg;
        pg.tPag = codigo(TPagToStr(p.tPag), {1, 2, 3, 4, 5, 10, 11, 12, 13, 15, 16, 17, 18, 19, 90});
        pg.tBand = pg.tPag == 3 || pg.tPag == 4 ? faixa(TBandToStr(p.tBand), {{1, 27}, {99, 99}}) : -1;
        pg.vPag = p.vPag;
        pg.cAut = p.cAut;
        d.Pagamentos.push_back(pg);
    }
    d.vTroco = n.pag.vTroco;
    for (int i = 0; i < n.Transp.Reboque.Count(); ++i) {
        const TReboqueCollectionItem& r = *n.Transp.Reboque[i];
        d.Reboques.push_back({r.placa, r.UF, r.RNTC});
    }
    for (int i = 0; i < ide.NFref.Count(); ++i) {
        const TNFrefCollectionItem& r = *ide.NFref[i];
        TImportNFDados::TReferencia ref;
        ref.refNFe = r.refNFe;
        ref.produtor = !r.RefNFP.CNPJCPF.isEmpty() || !r.RefNFP.AAMM.isEmpty() || r.RefNFP.nNF != 0;
        ref.cUF = r.RefNFP.cUF;
        ref.AAMM = r.RefNFP.AAMM;
        ref.CNPJCPF = r.RefNFP.CNPJCPF;
        ref.IE = r.RefNFP.IE;
        ref.mod = r.RefNFP.mod;
        ref.serie = r.RefNFP.serie;
        ref.nNF = r.RefNFP.nNF;
        d.Referencias.push_back(ref);
    }
    for (int i = 0; i < n.Transp.Vol.Count(); ++i) {
        const TVolCollectionItem& v = *n.Transp.Vol[i];
        d.Volumes.push_back({v.qVol, v.esp, v.marca, v.nVol, v.pesoL, v.pesoB});
    }
    d.Itens.resize(n.Det.Count());
    for (int i = 0; i < n.Det.Count(); ++i)
        lerItem(*n.Det[i], d.Itens[i]);
    m_dados = std::move(d);
}
