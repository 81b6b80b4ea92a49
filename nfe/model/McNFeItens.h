/*
 * Plain data holders for one item of a fiscal note and the taxes charged on it, with no behaviour
 * beyond default values. An entry of the item list joins a product with its tax tree; groups that
 * may repeat are object lists, and groups that occur once are members held by value. A once-only
 * group therefore exists even when the document has none, and its defaults are then all that shows
 * its absence. The reader appends entries with New() and fills them in place. A few free functions
 * give the PIS and COFINS values that count towards the totals.
 */
#pragma once
// The items of an NF-e or NFC-e: the product group with its sub-groups (NVE, import declarations,
// export details, batches, vehicle, medicines, weapons, fuel), the item's taxes and the item-level
// values that belong to them. Amounts are Currency unless marked double; dates are day counts.
#include "dfe/conversao/McDFeConversao.h"
#include "nfe/model/conversao/mcnConversaoNFe.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/dfeutil/McObjectList.h"

#include <QString>

namespace nfe {

// ---- product ----

class TNVECollectionItem {
  public:
    QString NVE;
};
// The list types add nothing to TMcObjectList; they give a repeated group a type name of its own.
// The reader writes through the pointer New() returns, one call per element met, so the entries
// follow the order of the document.
class TNVECollection : public TMcObjectList<TNVECollectionItem> {};

class TAdiCollectionItem {
  public:
    int nAdicao = 0;
    int nSeqAdic = 0;
    QString cFabricante;
    Currency vDescDI;
    QString nDraw;
};
class TAdiCollection : public TMcObjectList<TAdiCollectionItem> {};

class TDICollectionItem {
  public:
    QString nDI;
    // 0 stands for no date in these types: the reader returns it for an absent element and for a
    // text that starts with a zero year.
    TDateTime dDI = 0;
    QString xLocDesemb;
    QString UFDesemb;
    TDateTime dDesemb = 0;
    // The reader passes this code and tpIntermedio through an integer before converting them, so
    // 01 and 1 in the document select the same value.
    TpcnTpViaTransp tpViaTransp = TpcnTpViaTransp::tpViaTransp1;
    Currency vAFRMM;
    TpcnTpIntermedio tpIntermedio = TpcnTpIntermedio::tpIntermedio1;
    QString CNPJ; // third party: CNPJ or CPF digits
    QString UFTerceiro;
    QString cExportador;
    TAdiCollection adi;
};
class TDICollection : public TMcObjectList<TDICollectionItem> {};

// Flattens two levels of the document: nDraw comes from the detExport element, the other three
// fields from its exportInd child. Without exportInd they stay empty and zero.
class TdetExportCollectionItem {
  public:
    QString nDraw;
    QString nRE;
    QString chNFe;
    Currency qExport;
};
class TdetExportCollection : public TMcObjectList<TdetExportCollectionItem> {};

class TRastroCollectionItem {
  public:
    QString nLote;
    Currency qLote;
    TDateTime dFab = 0;
    TDateTime dVal = 0;
    QString cAgreg;
};
class TRastroCollection : public TMcObjectList<TRastroCollectionItem> {};

class TveicProd {
  public:
    TpcnTipoOperacao tpOp = TpcnTipoOperacao::toVendaConcessionaria;
    QString chassi;
    QString cCor;
    QString xCor;
    // Power, displacement and the weights stay text, so leading zeros and separators survive a
    // reading. The years, tpVeic, espVeic, lota and tpRest are integers and keep only the digits'
    // value.
    QString pot;
    QString cilin;
    QString pesoL;
    QString pesoB;
    QString nSerie;
    QString tpComb;
    QString nMotor;
    QString CMT;
    QString dist;
    int anoMod = 0;
    int anoFab = 0;
    QString tpPint;
    int tpVeic = 0;
    int espVeic = 0;
    QString VIN;
    TpcnCondicaoVeiculo condVeic = TpcnCondicaoVeiculo::cvAcabado;
    QString cMod;
    QString cCorDENATRAN;
    int lota = 0;
    int tpRest = 0;
};

class TMedCollectionItem {
  public:
    QString cProdANVISA;
    QString xMotivoIsencao;
    QString nLote;
    Currency qLote;
    TDateTime dFab = 0;
    TDateTime dVal = 0;
    Currency vPMC;
};
class TMedCollection : public TMcObjectList<TMedCollectionItem> {};

class TArmaCollectionItem {
  public:
    TpcnTipoArma tpArma = TpcnTipoArma::taUsoPermitido;
    QString nSerie;
    QString nCano;
    QString descr;
};
class TArmaCollection : public TMcObjectList<TArmaCollectionItem> {};

class TCIDE {
  public:
    Currency qBCProd;
    Currency vAliqProd;
    Currency vCIDE;
};

class TICMSComb {
  public:
    Currency vBCICMS;
    Currency vICMS;
    Currency vBCICMSST;
    Currency vICMSST;
};

class TICMSInter {
  public:
    Currency vBCICMSSTDest;
    Currency vICMSSTDest;
};

class TICMSCons {
  public:
    Currency vBCICMSSTCons;
    Currency vICMSSTCons;
    QString UFcons;
};

// Pump meter readings. Like the other single groups of TComb it has no presence flag, so zeros
// here can mean that the document had no encerrante element.
class Tencerrante {
  public:
    int nBico = 0;
    int nBomba = 0;
    int nTanque = 0;
    Currency vEncIni;
    Currency vEncFin;
};

class TorigCombCollectionItem {
  public:
    TindImport indImport = TindImport::iiNacional;
    int cUFOrig = 0;
    Currency pOrig;
};
class TorigCombCollection : public TMcObjectList<TorigCombCollectionItem> {};

class TComb {
  public:
    int cProdANP = 0;
    // The reader fills this from pMixGN or, when that element is missing, from qMixGN; after a
    // reading nothing tells which of the two was there.
    Currency pMixGN;
    QString descANP;
    Currency pGLP;
    Currency pGNn;
    Currency pGNi;
    Currency vPart;
    QString CODIF;
    Currency qTemp;
    // Read from the UFCons element directly under comb. ICMSCons has a UFcons of its own, read
    // from inside that group, and the two are not synchronised.
    QString UFcons;
    TCIDE CIDE;
    TICMSComb ICMSComb;
    TICMSInter ICMSInter;
    TICMSCons ICMSCons;
    Tencerrante encerrante;
    Currency pBio;
    TorigCombCollection origComb;
};

class TCredPresumidoCollectionItem {
  public:
    QString cCredPresumido;
    double pCredPresumido = 0;
    double vCredPresumido = 0;
};
class TCredPresumidoCollection : public TMcObjectList<TCredPresumidoCollectionItem> {};

class TProd {
  public:
    QString cProd;
    // Position in the item list, counted from 1. The reader takes it from the list's Count() just
    // after appending, so the third det gets 3.
    int nItem = 0;
    QString cEAN;
    QString xProd;
    QString NCM;
    QString EXTIPI;
    QString CFOP;
    QString uCom;
    Currency qCom;
    // The unit prices are doubles, while the quantities and totals beside them are Currency. The
    // reader fetches them through different functions, decimal() and moeda(), so arithmetic over
    // both mixes a binary fraction with an exact amount.
    double vUnCom = 0;
    Currency vProd;
    QString cEANTrib;
    QString uTrib;
    Currency qTrib;
    double vUnTrib = 0;
    Currency vFrete;
    Currency vSeg;
    Currency vDesc;
    Currency vOutro;
    TpcnIndTot indTot = TpcnIndTot::indTot1;
    TDICollection DI;
    QString xPed;
    QString nItemPed;
    TdetExportCollection detExport;
    TRastroCollection rastro;
    TveicProd veicProd;
    TMedCollection med;
    TArmaCollection arma;
    TComb comb;
    QString nRECOPI;
    QString nFCI;
    TNVECollection NVE;
    QString CEST;
    TpcnIndEscala indEscala = TpcnIndEscala::ieNenhum;
    QString CNPJFab;
    QString cBenef;
    QString cBarra;
    QString cBarraTrib;
    TCredPresumidoCollection CredPresumido;
    // Three states: yes, no, and tieNenhum for not stated. Treating tieNenhum as no would lose the
    // difference between an absent element and an explicit 0.
    TIndicadorEx indBemMovelUsado = TIndicadorEx::tieNenhum;
    TTpCredPresIBSZFM tpCredPresIBSZFM = TTpCredPresIBSZFM::tcpNenhum;
};

// ---- ICMS ----

class TICMS {
  public:
    TOrigemMercadoria orig = TOrigemMercadoria::oeNacional;
    // CST and CSOSN are alternatives in the document, yet both fields exist and start empty. The
    // CST is finer than the code in the XML: the cstPart and cstRep values also record that the
    // group was ICMSPart or a transfer of retained ST, so 10 can come back as cst10 or cstPart10.
    TCSTIcms CST = TCSTIcms::cstVazio;
    TCSOSNIcms CSOSN = TCSOSNIcms::csosnVazio;
    TpcnModBC modBC = TpcnModBC::modBC0;
    Currency pRedBC;
    Currency vBC;
    Currency pICMS;
    Currency vICMS;
    TpcnModBCST modBCST = TpcnModBCST::modBCST0;
    Currency pMVAST;
    Currency pRedBCST;
    Currency vBCST;
    Currency pICMSST;
    Currency vICMSST;
    QString UFST;
    Currency pBCOp;
    Currency vBCSTRet;
    Currency vICMSSTRet;
    // Starts at motDesICMS1, as motDesICMSST does, so the reason alone does not show whether any
    // relief applies; the relief amounts vICMSDeson and vICMSSTDeson have to be looked at too.
    TpcnMotDesICMS motDesICMS = TpcnMotDesICMS::motDesICMS1;
    Currency pCredSN;
    Currency vCredICMSSN;
    Currency vBCSTDest;
    Currency vICMSSTDest;
    Currency vICMSDeson;
    Currency vICMSOp;
    Currency pDif;
    Currency vICMSDif;
    Currency vBCFCP;
    Currency pFCP;
    Currency vFCP;
    Currency vBCFCPST;
    Currency pFCPST;
    Currency vFCPST;
    Currency vBCFCPSTRet;
    Currency pFCPSTRet;
    Currency vFCPSTRet;
    Currency pST;
    Currency pRedBCEfet;
    Currency vBCEfet;
    Currency pICMSEfet;
    Currency vICMSEfet;
    Currency vICMSSubstituto;
    Currency vICMSSTDeson;
    TpcnMotDesICMS motDesICMSST = TpcnMotDesICMS::motDesICMS1;
    Currency vFCPDif;
    Currency vFCPEfet;
    Currency pFCPDif;
    Currency adRemICMS;
    Currency vICMSMono;
    Currency adRemICMSReten;
    Currency vICMSMonoReten;
    Currency vICMSMonoDif;
    Currency adRemICMSRet;
    Currency vICMSMonoRet;
    Currency qBCMono;
    Currency qBCMonoReten;
    Currency pRedAdRem;
    // Meaningful beside a non-zero pRedAdRem only: the reader skips the element when that
    // percentage is 0, and this default then remains.
    TmotRedAdRem motRedAdRem = TmotRedAdRem::motTranspColetivo;
    Currency vICMSMonoOp;
    Currency qBCMonoRet;
    TIndicadorEx indDeduzDeson = TIndicadorEx::tieNenhum;
    QString cBenefRBC;
};

// ---- the other item taxes ----

class TIPI {
  public:
    QString clEnq;
    QString CNPJProd;
    QString cSelo;
    int qSelo = 0;
    QString cEnq;
    // The reader replaces this default as soon as an IPI group is present, first with a code that
    // fits the direction of the note and then with the code written in the group.
    TpcnCSTIPI CST = TpcnCSTIPI::cstIPI00;
    Currency vBC;
    Currency qUnid;
    Currency vUnid;
    Currency pIPI;
    Currency vIPI;
};

class TII {
  public:
    Currency vBC;
    Currency vDespAdu;
    Currency vII;
    Currency vIOF;
};

class TPIS {
  public:
    TCSTPis CST = TCSTPis::pis01;
    Currency vBC;
    Currency pPIS;
    Currency vPIS;
    // The second way of charging: a quantity times an amount per unit, instead of vBC times the
    // percentage pPIS. By percentage, a base of 200.00 at 1.65 gives 3.30; by quantity, 10 units
    // at 0.50 give 5.00.
    Currency qBCProd;
    Currency vAliqProd;
};

class TPISST {
  public:
    Currency vBC;
    Currency pPIS;
    Currency qBCProd;
    Currency vAliqProd;
    Currency vPIS;
    TpcnIndSomaST indSomaPISST = TpcnIndSomaST::indSomaSTVazio;
};

class TCOFINS {
  public:
    TCSTCofins CST = TCSTCofins::cof01;
    Currency vBC;
    Currency pCOFINS;
    Currency vCOFINS;
    Currency vAliqProd;
    Currency qBCProd;
};

class TCOFINSST {
  public:
    Currency vBC;
    Currency pCOFINS;
    Currency qBCProd;
    Currency vAliqProd;
    Currency vCOFINS;
    TpcnIndSomaST indSomaCOFINSST = TpcnIndSomaST::indSomaSTVazio;
};

// The value each PIS or COFINS group of an item writes, as the writer decides it: the situations whose
// group carries the code only (04 to 09) write none, and an ST group writes it only beside its base and
// rate or its quantity and rate per unit. The value is the one written, with its two places; the note's
// totals sum these, never the amounts held.
bool PISCOFINSSoComCST(int cst);
bool PISCOFINSSTComValor(Currency vBC, Currency aliquota, Currency qBCProd, Currency vAliqProd);
// Totals have to go through these overloads rather than add up vPIS or vCOFINS. A PIS of situation
// 07 that still holds vPIS = 5.00 writes no value, so summing the held field would put the total
// 5.00 above what the items show.
Currency ValorEscrito(const TPIS& p);
Currency ValorEscrito(const TPISST& p);
Currency ValorEscrito(const TCOFINS& c);
Currency ValorEscrito(const TCOFINSST& c);

class TISSQN {
  public:
    Currency vBC;
    Currency vAliq;
    Currency vISSQN;
    int cMunFG = 0;
    QString cListServ;
    TpcnCSitTrib cSitTrib = TpcnCSitTrib::cSitTribVazio;
    Currency vDeducao;
    Currency vOutro;
    Currency vDescIncond;
    Currency vDescCond;
    Currency vISSRet;
    TpcnIndISS indISS = TpcnIndISS::indISS1;
    QString cServico;
    int cMun = 0;
    int cPais = 0;
    QString nProcesso;
    // Starts as iiSim, so an item without an ISSQN group shows yes here as well; check the group's
    // other fields before relying on it.
    TindIncentivo indIncentivo = TindIncentivo::iiSim;
};

// Interstate sharing of the ICMS of sales to final consumers.
class TICMSUFDest {
  public:
    Currency vBCUFDest;
    Currency vBCFCPUFDest;
    Currency pFCPUFDest;
    Currency pICMSUFDest;
    Currency pICMSInter;
    Currency pICMSInterPart;
    Currency vFCPUFDest;
    Currency vICMSUFDest;
    Currency vICMSUFRemet;
};

// ---- the tax reform: IBS (state and municipal parts), CBS and the selective tax IS ----
// Every amount, rate and quantity of these groups is a double, as the reform's layout has them.

class TgDif {
  public:
    double pDif = 0;
    double vDif = 0;
};

class TgDevTrib {
  public:
    double vDevTrib = 0;
};

class TgRed {
  public:
    double pRedAliq = 0;
    double pAliqEfet = 0;
};

class TgIBSUF {
  public:
    double pIBSUF = 0;
    TgDif gDif;
    TgDevTrib gDevTrib;
    TgRed gRed;
    double vIBSUF = 0;
};

class TgIBSMun {
  public:
    double pIBSMun = 0;
    TgDif gDif;
    TgDevTrib gDevTrib;
    TgRed gRed;
    double vIBSMun = 0;
};

class TgCBS {
  public:
    double pCBS = 0;
    TgDif gDif;
    TgDevTrib gDevTrib;
    TgRed gRed;
    double vCBS = 0;
};

class TgTribRegular {
  public:
    // Uses the same code type as the CST of TIBSCBS, and the reader fills both with LerCSTIBSCBS.
    TCodigoCSTIBSCBS CSTReg;
    QString cClassTribReg;
    double pAliqEfetRegIBSUF = 0;
    double vTribRegIBSUF = 0;
    double pAliqEfetRegIBSMun = 0;
    double vTribRegIBSMun = 0;
    double pAliqEfetRegCBS = 0;
    double vTribRegCBS = 0;
};

class TgTribCompraGov {
  public:
    double pAliqIBSUF = 0;
    double vTribIBSUF = 0;
    double pAliqIBSMun = 0;
    double vTribIBSMun = 0;
    double pAliqCBS = 0;
    double vTribCBS = 0;
};

class TgIBSCBS {
  public:
    double vBC = 0;
    // Held as its own element of the document. The reader does not derive it from gIBSUF.vIBSUF
    // and gIBSMun.vIBSMun, so code that changes one of those has to bring this total along.
    double vIBS = 0;
    TgIBSUF gIBSUF;
    TgIBSMun gIBSMun;
    TgCBS gCBS;
    TgTribRegular gTribRegular;
    TgTribCompraGov gTribCompraGov;
};

// The reader fills this class and the three that follow with a braced list, by position. All
// members are doubles, so reordering them would still compile and would silently put rates into
// amounts. Here both rates precede both amounts.
class TgMonoPadrao {
  public:
    double qBCMono = 0;
    double adRemIBS = 0;
    double adRemCBS = 0;
    double vIBSMono = 0;
    double vCBSMono = 0;
};

// Unlike TgMonoPadrao, each rate is followed by its own amount: IBS rate, IBS amount, CBS rate,
// CBS amount. TgMonoRet has the same order.
class TgMonoReten {
  public:
    double qBCMonoReten = 0;
    double adRemIBSReten = 0;
    double vIBSMonoReten = 0;
    double adRemCBSReten = 0;
    double vCBSMonoReten = 0;
};

class TgMonoRet {
  public:
    double qBCMonoRet = 0;
    double adRemIBSRet = 0;
    double vIBSMonoRet = 0;
    double adRemCBSRet = 0;
    double vCBSMonoRet = 0;
};

class TgMonoDif {
  public:
    double pDifIBS = 0;
    double vIBSMonoDif = 0;
    double pDifCBS = 0;
    double vCBSMonoDif = 0;
};

class TgIBSCBSMono {
  public:
    TgMonoPadrao gMonoPadrao;
    TgMonoReten gMonoReten;
    TgMonoRet gMonoRet;
    TgMonoDif gMonoDif;
    double vTotIBSMonoItem = 0;
    double vTotCBSMonoItem = 0;
};

// CBS is declared before IBS here and in TgAjusteCompet, the reverse of TgEstornoCred. The reader
// assigns these by name; a braced list would have to respect the difference.
class TgTransfCred {
  public:
    double vCBS = 0;
    double vIBS = 0;
};

class TgAjusteCompet {
  public:
    TDateTime competApur = 0; // only the year and month count
    double vCBS = 0;
    double vIBS = 0;
};

class TgEstornoCred {
  public:
    double vIBSEstCred = 0;
    double vCBSEstCred = 0;
};

class TgIBSCBSCredPres {
  public:
    double pCredPres = 0;
    double vCredPres = 0;
    double vCredPresCondSus = 0;
};

class TgCredPresOper {
  public:
    double vBCCredPres = 0;
    TCodigocCredPres cCredPres; // any two digits, as CST
    TgIBSCBSCredPres gIBSCredPres;
    TgIBSCBSCredPres gCBSCredPres;
};

class TCredPresIBSZFM {
  public:
    // Kept as the first day of the month, as the reader builds it from a year and month.
    TDateTime competApur = 0;
    TTpCredPresIBSZFM tpCredPresIBSZFM = TTpCredPresIBSZFM::tcpNenhum;
    double vCredPresIBSZFM = 0;
};

class TIBSCBS {
  public:
    TCodigoCSTIBSCBS CST; // any three digits: a code the table lacks is kept as read
    QString cClassTrib;
    TIndicadorEx indDoacao = TIndicadorEx::tieNenhum;
    TgIBSCBS gIBSCBS;
    TgIBSCBSMono gIBSCBSMono;
    TgTransfCred gTransfCred;
    TgAjusteCompet gAjusteCompet;
    TgEstornoCred gEstornoCred;
    TgCredPresOper gCredPresOper;
    TCredPresIBSZFM gCredPresIBSZFM;
};

// Read from received notes only: this program never writes the IS group.
class TgIS {
  public:
    QString CSTIS;
    QString cClassTribIS;
    double vBCIS = 0;
    double pIS = 0;
    double pISEspec = 0;
    QString uTrib;
    double qTrib = 0;
    double vIS = 0;
};

// A document of the reform that this item refers to.
class TDFeReferenciado {
  public:
    QString chaveAcesso;
    int nItem = 0;
};

// All taxes of one item side by side. An item normally bears either ICMS or ISSQN, but both
// objects exist, and nothing here enforces the choice.
class TImposto {
  public:
    Currency vTotTrib;
    TICMS ICMS;
    TIPI IPI;
    TII II;
    TPIS PIS;
    TPISST PISST;
    TCOFINS COFINS;
    TCOFINSST COFINSST;
    TISSQN ISSQN;
    TICMSUFDest ICMSUFDest;
    TgIS IS;
    TIBSCBS IBSCBS;
};

class TobsItem {
  public:
    QString xCampo;
    QString xTexto;
};

class TDetCollectionItem {
  public:
    TProd Prod;
    TImposto Imposto;
    // pDevol and vIPIDevol come from the item's impostoDevol group, which stands beside imposto in
    // the document; that is why they are here and not in TIPI.
    Currency pDevol;
    Currency vIPIDevol;
    QString infAdProd;
    TobsItem obsCont;
    TobsItem obsFisco;
    Currency vItem;
    TDFeReferenciado DFeReferenciado;
};
class TDetCollection : public TMcObjectList<TDetCollectionItem> {};

} // namespace nfe
