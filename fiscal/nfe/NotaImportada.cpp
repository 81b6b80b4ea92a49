/*
 * Writes an already parsed imported note into the note store, under a note id the caller supplies.
 * One TFiscal serves for the whole run, its fields acting as the arguments of each Inserir or
 * Salvar call, so every record follows the same order: LimparDados, then ID_NF and the values,
 * then the call that stores them. Items take another path: each becomes a TItemNota, and its tax
 * groups are stored under the id its insertion returns. No exception is caught here, so a failure
 * in any step ends the run and reaches the caller.
 */
#include "fiscal/nfe/NotaImportada.h"

#include "fiscal/nfe/NotaItens.h"
#include "fiscal/nfe/NotaTributos.h"
#include "fiscal/nfe/libFiscal.h"
#include "platform/core/Excecao.h"
#include "registers/importacao/libImportNF.h"

#include <QDate>

namespace fiscal {
namespace {

// The first day of the month of a producer note's AAMM ("2312": December 2023); 0 when the text is
// no month.
TDateTime primeiroDiaAAMM(const QString& aamm) {
    // With exactly four characters, left(2) and mid(2, 2) cover the whole text; "231" or "202312"
    // gives 0 instead of a wrong month.
    if (aamm.size() != 4)
        return 0;
    bool okAno = false, okMes = false;
    const int ano = aamm.left(2).toInt(&okAno);
    const int mes = aamm.mid(2, 2).toInt(&okMes);
    // The century is fixed: "2312" gives year 2000 + 23 and month 12. toInt yields 0 for text that
    // is no number, so a bad year alone would still form a valid date in 2000; that is why okAno
    // is tested as well as isValid, which rejects a month such as 13.
    const QDate d(2000 + ano, mes, 1);
    if (!okAno || !okMes || !d.isValid())
        return 0;
    return QDateToDateTime(d);
}

// Stores one address of the note. The callers pass tipo 0 for the delivery place and 1 for the
// pickup place.
void local(TFiscal& f, int idNF, int tipo, const TImportNFLocal& l) {
    f.LimparDados();
    f.ID_NF = idNF;
    f.Tipo = static_cast<uint8_t>(tipo);
    f.SetCNPJCPF(l.CNPJCPF);
    f.SetIE(l.IE);
    f.XNOME = l.xNome;
    f.XLGR = l.xLgr;
    f.NRO = l.nro;
    f.XCPL = l.xCpl;
    f.XBAIRRO = l.xBairro;
    f.XMUN = l.xMun;
    f.UF = l.UF;
    f.FONE = l.fone;
    f.CMUN = l.cMun;
    f.CEP = l.CEP;
    f.SalvarEndereco();
}

// One imported item as the one item value the building steps use, with every tax group's fields.
TItemNota itemNota(const TImportNFItem& it) {
    TItemNota f;
    f.CPROD = it.cProd;
    f.CSOSN_CST = it.CST;
    f.CEAN = it.cEAN;
    f.CBARRA = it.cBarra;
    f.XPROD = it.xProd;
    f.NCM = it.NCM;
    f.CEST = it.CEST;
    f.CBENEF = it.cBenef;
    f.CFOP = it.CFOP;
    f.UCOM = it.uCom;
    f.QCOM = it.qCom;
    f.VUNCOM = it.vUnCom;
    f.CEANTRIB = it.cEANTrib;
    f.CBARRATRIB = it.cBarraTrib;
    f.UTRIB = it.uTrib;
    f.QTRIB = it.qTrib;
    f.VFRETE = it.vFrete;
    f.VSEG = it.vSeg;
    f.VDESC = it.vDesc;
    f.VOUTRO = it.vOutro;
    f.INDTOT = it.indTot;
    f.ORIG = it.orig;
    f.INFADPROD = it.infAdProd;

    // The tax figures are copied as the imported note states them. Nothing is recalculated, unlike
    // a note made from a sale, where tributos::PreencherICMS and the like work from a tax rule.
    f.MODBC = it.modBC;
    f.VBC = it.vBC;
    f.PICMS = it.pICMS;
    f.VICMS = it.vICMS;
    f.PFCP = it.pFCP;
    f.VFCP = it.vFCP;
    f.VBCFCP = it.vBCFCP;
    f.MODBCST = it.modBCST;
    f.PMVAST = it.pMVAST;
    f.PREDBCST = it.pRedBCST;
    f.VBCST = it.vBCST;
    f.PICMSST = it.pICMSST;
    f.VICMSST = it.vICMSST;
    f.VBCFCPST = it.vBCFCPST;
    f.PFCPST = it.pFCPST;
    f.VFCPST = it.vFCPST;
    f.VICMSSTDESON = it.vICMSSTDeson;
    f.MOTDESICMSST = it.motDesICMSST;
    f.PREDBC = it.pRedBC;
    f.VICMSDESON = it.vICMSDeson;
    f.MOTDESICMS = it.motDesICMS;
    f.VICMSOP = it.vICMSOp;
    f.PDIF = it.pDif;
    f.VICMSDIF = it.vICMSDif;
    f.PFCPDIF = it.pFCPDif;
    f.VFCPDIF = it.vFCPDif;
    f.VFCPEFET = it.vFCPEfet;
    f.VBCSTRET = it.vBCSTRet;
    f.PST = it.pST;
    f.VICMSSUBSTITUTO = it.vICMSSubstituto;
    f.VICMSSTRET = it.vICMSSTRet;
    f.VBCFCPSTRET = it.vBCFCPSTRet;
    f.PFCPSTRET = it.pFCPSTRet;
    f.VFCPSTRET = it.vFCPSTRet;
    f.VBCEFET = it.vBCEfet;
    f.PREDBCEFET = it.pRedBCEfet;
    f.PICMSEFET = it.pICMSEfet;
    f.VICMSEFET = it.vICMSEfet;
    f.QBCMONORET = it.qBCMonoRet;
    f.ADREMICMSRET = it.adRemICMSRet;
    f.VICMSMONORET = it.vICMSMonoRet;
    f.PCREDSN = it.pCredSN;
    f.VCREDICMSSN = it.vCredICMSSN;

    // PIS, like COFINS below, holds the situation code; the amounts are in VPIS and VCOFINS.
    f.PIS = it.PIS_CST;
    f.PIS_VBC = it.PIS_vBC;
    f.PPIS = it.pPIS;
    f.VPIS = it.vPIS;
    f.PIS_QBCPROD = it.PIS_qBCProd;
    f.PIS_VALIQPROD = it.PIS_vAliqProd;
    f.INDSOMAPISST = it.indSomaPISST;

    f.COFINS = it.COFINS_CST;
    f.COFINS_VBC = it.COFINS_vBC;
    f.PCOFINS = it.pCOFINS;
    f.VCOFINS = it.vCOFINS;
    f.COFINS_QBCPROD = it.COFINS_qBCProd;
    f.COFINS_VALIQPROD = it.COFINS_vAliqProd;
    f.INDSOMACOFINSST = it.indSomaCOFINSST;

    f.CPRODANP = it.cProdANP;
    f.DESCANP = it.descANP;
    f.PGLP = it.pGLP;
    f.PGNN = it.pGNn;
    f.PGNI = it.pGNi;
    f.VPART = it.vPart;
    f.CODIF = it.CODIF;
    f.QTEMP = it.qTemp;
    f.UFCONS = it.UFCons;
    // In TItemNota the unprefixed QBCPROD and VALIQPROD belong to CIDE, while the PIS and COFINS
    // pairs carry their prefix. Mixing them up would still compile.
    f.QBCPROD = it.CIDE_qBCProd;
    f.VALIQPROD = it.CIDE_vAliqProd;
    f.VCIDE = it.vCIDE;

    f.VBCUFDEST = it.vBCUFDest;
    f.PICMSINTER = it.pICMSInter;
    f.PICMSUFDEST = it.pICMSUFDest;
    f.VICMSUFDEST = it.vICMSUFDest;
    f.VBCFCPUFDEST = it.vBCFCPUFDest;
    f.PFCPUFDEST = it.pFCPUFDest;
    f.VFCPUFDEST = it.vFCPUFDest;

    f.TPOP = it.tpOp;
    f.CCOR = it.cCor;
    f.CILIN = it.cilin;
    f.TPCOMB = it.tpComb;
    f.CHASSI = it.chassi;
    f.XCOR = it.xCor;
    f.NSERIE = it.nSerie;
    f.NMOTOR = it.nMotor;
    f.CMT = it.CMT;
    f.DIST = it.dist;
    f.ANOMOD = it.anoMod;
    f.ANOFAB = it.anoFab;
    f.TPPINT = it.tpPint;
    f.TPVEIC = it.tpVeic;
    f.ESPVEIC = it.espVeic;
    f.VIN = it.VIN;
    f.CONDVEIC = it.condVeic;
    f.CMOD = it.cMod;
    f.CCORDENATRAN = it.cCorDENATRAN;
    f.LOTA = it.lota;
    f.TPREST = it.tpRest;
    f.POT = it.pot;
    // The vehicle's own weights, separate from the PESOL and PESOB that the volumes set on
    // TFiscal.
    f.VN_PESOL = it.pesoL;
    f.VN_PESOB = it.pesoB;
    return f;
}

// The item and its groups stored from that one value, in the order the import always stored them.
void item(TFiscal& f, int idNF, const TImportNFItem& it) {
    const TItemNota valor = itemNota(it);
    // The item goes in first because every group below is stored under the id returned here.
    const int idItem = TNotaItens(f).InserirItem(idNF, valor);
    TNotaTributos grupos(f);
    grupos.SalvarICMS(idItem, valor);
    grupos.SalvarPIS(idItem, valor);
    grupos.SalvarCOFINS(idItem, valor);
    grupos.SalvarCombustivel(idItem, valor);
    // Fuel origins are a list, so they go through the engine's fields, one row each. Clearing f
    // leaves valor untouched, and the groups stored after this loop still have their data.
    for (const TImportNFItem::TOrigem& o : it.origComb) {
        f.LimparDados();
        f.ID_Item = idItem;
        f.INDIMPORT = o.indImport;
        f.CUFORIG = o.cUFOrig;
        f.PORIG = o.pOrig;
        f.InserirOrigemCombustivel();
    }
    grupos.SalvarICMSInterestadual(idItem, valor);
    grupos.SalvarVeiculoNovo(idItem, valor);
}

} // namespace

void GravarNotaImportada(int id, const TImportNFDados& d) {
    TFiscal f;
    // The CNPJ or CPF decides whether there is a separate place: an address that has only a name
    // or street is not stored.
    if (!d.Entrega.CNPJCPF.isEmpty())
        local(f, id, 0, d.Entrega);
    if (!d.Retirada.CNPJCPF.isEmpty())
        local(f, id, 1, d.Retirada);

    // Transport is stored for every note, even with no carrier named, since it also carries the
    // freight mode.
    f.LimparDados();
    f.ID_NF = id;
    f.MODFRETE = d.modFrete;
    f.SetCNPJCPF(d.TranspCNPJCPF);
    f.SetIE(d.TranspIE);
    f.UF = d.TranspUF;
    f.XMUN = d.TranspXMun;
    f.XNOME = d.TranspXNome;
    f.XENDER = d.TranspXEnder;
    f.VEIC_UF = d.VeicUF;
    f.VEIC_PLACA = d.VeicPlaca;
    f.VEIC_RNTC = d.VeicRNTC;
    f.SalvarTransporte();

    for (const auto& pg : d.Pagamentos) {
        f.LimparDados();
        f.ID_NF = id;
        f.TPag = pg.tPag;
        f.TBand = pg.tBand;
        f.VPag = pg.vPag;
        f.CAut = pg.cAut;
        // The import has one change value for the whole note, so each payment is given that same
        // amount.
        f.VTroco = d.vTroco;
        f.InserirPagamento();
    }
    for (const auto& r : d.Reboques) {
        f.LimparDados();
        f.ID_NF = id;
        f.VEIC_UF = r.UF;
        f.VEIC_PLACA = r.placa;
        f.VEIC_RNTC = r.RNTC;
        f.InserirReboque();
    }
    for (const auto& r : d.Referencias) {
        f.LimparDados();
        f.ID_NF = id;
        // A key takes precedence: a reference that has one is stored by it, even if produtor is
        // also set. The trim serves only this test; the key is passed on as it came.
        if (!r.refNFe.trimmed().isEmpty()) {
            f.CHAVE = r.refNFe;
            f.InserirNFReferenciada();
            continue;
        }
        // Model 1/1A, CT-e and ECF references have no table of their own: left out.
        if (!r.produtor)
            continue;
        // A producer note whose month cannot be read stops the whole note, which is then not kept.
        const TDateTime aamm = primeiroDiaAAMM(r.AAMM);
        // 0 cannot be a real month here, as day 0 of TDateTime falls in 1899. By this point the
        // addresses, transport, payments, trailers and earlier references have already been sent
        // to the store, so dropping the note means undoing those too.
        if (aamm == 0)
            throw EDatabaseError(QStringLiteral("Erro ao adicionar NF REF produtor!\rAAMM inválido \"") +
                                 r.AAMM + QStringLiteral("\" na referência da NF de produtor número ") +
                                 QString::number(r.nNF) + QStringLiteral("."));
        // From here the fields describe the producer's note being referred to; only ID_NF still
        // points to the imported one.
        f.CUF = r.cUF;
        f.AAMM = aamm;
        f.SetCNPJCPF(r.CNPJCPF);
        f.SetIE(r.IE);
        f.SERIE = r.serie;
        f.NNF = r.nNF;
        f.InserirNFProdutorReferenciada();
    }
    for (const auto& v : d.Volumes) {
        f.LimparDados();
        f.ID_NF = id;
        f.QVOL = v.qVol;
        f.ESP = v.esp;
        f.MARCA = v.marca;
        f.NVOL = v.nVol;
        f.PESOB = v.pesoB;
        f.PESOL = v.pesoL;
        f.InserirVolume();
    }
    // Items go last, in the order of the list. Storing one may clear f, so no value set on f above
    // can be relied on inside this loop.
    for (const TImportNFItem& it : d.Itens)
        item(f, id, it);
}

} // namespace fiscal
