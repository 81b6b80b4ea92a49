/*
 * Holds a document as nested public fields that start at fixed defaults; there is no validation or
 * arithmetic here, so totals, codes and keys are as right as the code that fills them. Since a
 * group exists even when the document lacks it, absence has to be read from an empty list, an
 * empty text, a zero or a selector such as CSTICMS or grupoData. Several types serve more than one
 * model: TInfCarga, TCobr and TInfCteSub appear both under infCTeNorm and at the root of TCTe.
 * Code must therefore pick the copy that belongs to the document's model.
 */
#pragma once
// One document of the CT-e family in memory (CT-e, CT-e OS, GTV-e and simplified CT-e): a tree of plain
// objects, one class per group of the layouts, each owned by its parent and never null, with an owning
// list for every repeated group. Each model fills the groups its layout has and leaves the others empty.
// Amounts are Currency where the layout marks them as money; dates are day counts, 0 meaning "no date".
#include "cte/model/conversao/pcteConversaoCTe.h"
#include "cte/model/pcteProcCTe.h"
#include "dfe/conversao/McDFeConversao.h"
#include "dfe/xml/mcnSignature.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/dfeutil/McObjectList.h"

#include <QString>

namespace cte {

// ---- shared groups ----

class TInfCTe {
  public:
    QString Id; // "CTe" followed by the access key, set by the writer
    // A number drops trailing zeros: layout 4.00 is plain 4 here, so text made from it needs the
    // two decimals put back.
    double versao = 0;
};

// Issuer address, and the GTV-e places of origin and destination: no country.
class TEnderEmit {
  public:
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun = 0;
    QString xMun;
    // As a number the postal code loses its leading zeros: 01310-100 is held as 1310100 and has to
    // be padded to eight digits when shown or written.
    int CEP = 0;
    QString UF;
    QString fone;
};

// Address of the taker and of the four parties; cPais 0 is written as Brazil.
class TEndereco {
  public:
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun = 0;
    QString xMun;
    int CEP = 0;
    QString UF;
    int cPais = 0;
    QString xPais;
};

// One seal. The same item serves cargo units, transport units, the road modal and waterway
// containers.
class TLacreCollectionItem {
  public:
    QString nLacre;
};
// A class of its own rather than an alias, like the other lists here, so it can be declared ahead
// and does not mix with another list type.
class TLacreCollection : public TMcObjectList<TLacreCollectionItem> {};

class TCompCollectionItem {
  public:
    QString xNome;
    Currency vComp;
};
class TCompCollection : public TMcObjectList<TCompCollectionItem> {};

// ---- identification ----

class TToma03 {
  public:
    // The taker here is one of the parties already in the document, so the role is enough; name
    // and address come from that party's own group.
    TpcteTomador toma = TpcteTomador::tmRemetente;
};

// A taker who is none of the document's parties, hence identified in full. The role starts as
// tmRemetente here as in TToma03, so its initial value does not tell which of the two is in use.
class TToma4 {
  public:
    TpcteTomador toma = TpcteTomador::tmRemetente;
    // One field for either kind of taxpayer number: 14 characters make a CNPJ and 11 a CPF. Being
    // text, it keeps leading zeros, which the length test depends on.
    QString CNPJCPF;
    QString IE;
    QString xNome;
    QString xFant;
    QString fone;
    TEndereco enderToma;
    QString email;
};

class TinfPercursoCollectionItem {
  public:
    QString UFPer;
};
class TinfPercursoCollection : public TMcObjectList<TinfPercursoCollectionItem> {};

class TgCompraGovReduzido {
  public:
    // tcgNenhum marks the group as unused, which matters because the object exists in documents
    // with no public buyer too.
    TtpEnteGov tpEnteGov = TtpEnteGov::tcgNenhum;
    double pRedutor = 0;
};

class TIde {
  public:
    int cUF = 0;
    // The numeric code that goes into the access key, where it takes eight digits: 123 becomes
    // 00000123. Changing it after the key is made leaves infCTe.Id and cDV out of step.
    int cCT = 0;
    int CFOP = 0;
    QString natOp;
    TpcteFormaPagamento forPag = TpcteFormaPagamento::fpPago; // layout 2.00 only
    // 57, 64 or 67 in the DACTE's naming of folders, where 0 falls back to the component's own
    // model name.
    int mod = 0;
    int serie = 0;
    int nCT = 0;
    // When this is changed by hand, dhEmiOffset must be changed or cleared with it, or the new
    // moment is written with the old zone. The DACTE may also use it to choose the PDF folder.
    TDateTime dhEmi = 0;
    TMcTipoImpressao tpImp = TMcTipoImpressao::tiSemGeracao;
    TMcTipoEmissao tpEmis = TMcTipoEmissao::teNormal;
    int cDV = 0;
    // A new document is a production one until this is set, so a test document has to say so
    // explicitly.
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taProducao;
    // Value-initialised: for an enumeration the braces give the value zero, whichever enumerator
    // that is. The other fields started with braces follow the same rule.
    TpcteTipoCTe tpCTe = TpcteTipoCTe{};
    TMcProcessoEmissao procEmi = TMcProcessoEmissao::peAplicativoContribuinte;
    QString verProc;
    TIndicador indGlobalizado = TIndicador::tiNao;
    QString refCTE; // layout 2.00
    int cMunEnv = 0;
    QString xMunEnv;
    QString UFEnv;
    TModal modal = TModal::mdRodoviario;
    TpcteTipoServico tpServ = TpcteTipoServico{};
    // Code, name and state describe one municipality and nothing ties them together, so the three
    // are changed as a set; the same goes for the Env and Fim fields.
    int cMunIni = 0;
    QString xMunIni;
    QString UFIni;
    int cMunFim = 0;
    QString xMunFim;
    QString UFFim;
    TpcteRetira retira = TpcteRetira::rtSim;
    QString xDetRetira;
    TindIEDest indIEToma = TindIEDest::inContribuinte;
    TDateTime dhSaidaOrig = 0;   // GTV-e
    TDateTime dhChegadaDest = 0; // GTV-e
    TToma03 toma03;
    TToma4 toma4;
    TinfPercursoCollection infPercurso;
    // Start of the contingency, with its reason in xJust and its zone in dhContOffset. Zero means
    // the document has none.
    TDateTime dhCont = 0;
    // The UTC offsets ("-04:00") the moments were read with: written back with them, so a document from
    // another zone keeps its moments. Empty for moments the program made (the state's zone then).
    QString dhEmiOffset;
    QString dhSaidaOrigOffset;
    QString dhChegadaDestOffset;
    QString dhContOffset;
    QString xJust;
    TgCompraGovReduzido gCompraGov;
};

// ---- complement ----

class TPassCollectionItem {
  public:
    QString xPass;
};
class TPassCollection : public TMcObjectList<TPassCollectionItem> {};

class TFluxo {
  public:
    QString xOrig;
    TPassCollection pass;
    QString xDest;
    QString xRota;
};

class TSemData {
  public:
    TpcteTipoDataPeriodo tpPer = TpcteTipoDataPeriodo::tdSemData;
};
// One date. tpPer says whether delivery is on, by or from dProg, and it starts as tdSemData, so
// setting the date alone is not enough.
class TComData {
  public:
    TpcteTipoDataPeriodo tpPer = TpcteTipoDataPeriodo::tdSemData;
    TDateTime dProg = 0;
};
// A period needs both ends and its own tpPer, which also starts as tdSemData.
class TNoPeriodo {
  public:
    TpcteTipoDataPeriodo tpPer = TpcteTipoDataPeriodo::tdSemData;
    TDateTime dIni = 0;
    TDateTime dFim = 0;
};
// A delivery without a set time: the kind is the whole content. The time groups mirror the date
// groups, with tpHor in place of tpPer.
class TSemHora {
  public:
    TpcteTipoHorarioIntervalo tpHor = TpcteTipoHorarioIntervalo::thSemHorario;
};
// Times of day only.
class TComHora {
  public:
    TpcteTipoHorarioIntervalo tpHor = TpcteTipoHorarioIntervalo::thSemHorario;
    TDateTime hProg = 0;
};
// The same initial kind as the other time groups, so an interval has to set tpHor along with its
// two times.
class TNoInter {
  public:
    TpcteTipoHorarioIntervalo tpHor = TpcteTipoHorarioIntervalo::thSemHorario;
    TDateTime hIni = 0;
    TDateTime hFim = 0;
};

// grupoData and grupoHora choose which date group and which time group are written.
class TEntrega {
  public:
    // The two choices are independent: a fixed day with no set time is comData here and semHora in
    // grupoHora. Each must agree with the tpPer or tpHor inside the group it picks.
    TpcteTipoDataPeriodo grupoData = TpcteTipoDataPeriodo::tdSemData;
    TpcteTipoHorarioIntervalo grupoHora = TpcteTipoHorarioIntervalo::thSemHorario;
    TSemData semData;
    TComData comData;
    TNoPeriodo noPeriodo;
    TSemHora semHora;
    TComHora comHora;
    TNoInter noInter;
};

class TObsContCollectionItem {
  public:
    QString xCampo;
    QString xTexto;
};
class TObsContCollection : public TMcObjectList<TObsContCollectionItem> {};

class TCompl {
  public:
    QString xCaracAd;
    QString xCaracSer;
    QString xEmi;
    TFluxo fluxo;
    TEntrega Entrega;
    QString origCalc;
    QString destCalc;
    QString xObs;
    TObsContCollection ObsCont;
    // The same item type as ObsCont, so only the list tells the issuer's own notes from those
    // meant for the tax authority.
    TObsContCollection ObsFisco;
};

// ---- issuer, taker and parties ----

class TEmit {
  public:
    QString CNPJ;
    QString IE;
    QString IEST;
    QString xNome;
    QString xFant;
    TEnderEmit enderEmit;
    TCRT CRT = TCRT{};
};

// The taker of the CT-e OS and of the simplified CT-e.
class TToma {
  public:
    QString CNPJCPF;
    QString IE;
    QString xNome;
    QString xFant;
    QString fone;
    TEndereco enderToma;
    QString email;
    TpcteTomador toma = TpcteTomador::tmRemetente;
    TindIEDest indIEToma = TindIEDest::inContribuinte;
};

// The four parties are separate classes with no common base, and the address field is named
// differently in each. Of the four, TRem alone has xFant and TDest alone has ISUF, so code that
// handles parties alike must allow for both.
class TRem {
  public:
    QString CNPJCPF;
    QString IE;
    QString xNome;
    QString xFant;
    QString fone;
    TEndereco enderReme;
    QString email;
};

class TExped {
  public:
    QString CNPJCPF;
    QString IE;
    QString xNome;
    QString fone;
    TEndereco enderExped;
    QString email;
};

class TReceb {
  public:
    QString CNPJCPF;
    QString IE;
    QString xNome;
    QString fone;
    TEndereco enderReceb;
    QString email;
};

class TDest {
  public:
    QString CNPJCPF;
    QString IE;
    QString xNome;
    QString fone;
    QString ISUF;
    TEndereco enderDest;
    QString email;
};

// ---- value of the service and taxes ----

class TVPrest {
  public:
    // The price of the whole service; vRec is the amount to be received, which may differ, and
    // Comp lists the parts. Adding parts of 80 and 20 to Comp does not make this 100: it has to be
    // set too.
    Currency vTPrest;
    Currency vRec;
    TCompCollection Comp;
};

// Full taxation. The rate is a percentage, not a fraction: a base of 1000 with pICMS 12 gives
// vICMS 120, which the caller works out.
class TCST00 {
  public:
    TCSTIcms CST = TCSTIcms{};
    Currency vBC;
    Currency pICMS;
    Currency vICMS;
};

// Taxation on a reduced base. vBC is the base after the reduction: 1000 with pRedBC 20 is held as
// 800, and at 12 per cent gives a tax of 96.
class TCST20 {
  public:
    TCSTIcms CST = TCSTIcms{};
    Currency pRedBC;
    Currency vBC;
    Currency pICMS;
    Currency vICMS;
    // A floating number beside Currency fields, so adding it to them or comparing it with them
    // needs a conversion and a rounding.
    double vICMSDeson = 0;
    QString cBenef;
};

// Shared by the situations 40, 41 and 51.
class TCST45 {
  public:
    TCSTIcms CST = TCSTIcms{};
    double vICMSDeson = 0;
    QString cBenef;
};

// Tax already withheld earlier by substitution: base, amount and rate are those of the
// withholding, not a charge made by this document.
class TCST60 {
  public:
    TCSTIcms CST = TCSTIcms{};
    Currency vBCSTRet;
    Currency vICMSSTRet;
    Currency pICMSSTRet;
    Currency vCred;
    double vICMSDeson = 0;
    QString cBenef;
};

class TCST90 {
  public:
    TCSTIcms CST = TCSTIcms{};
    Currency pRedBC;
    Currency vBC;
    Currency pICMS;
    Currency vICMS;
    Currency vCred;
    double vICMSDeson = 0;
    QString cBenef;
};

// For tax owed to the state where the service starts when that is not the issuer's state, hence
// field names of its own.
class TICMSOutraUF {
  public:
    TCSTIcms CST = TCSTIcms{};
    Currency pRedBCOutraUF;
    Currency vBCOutraUF;
    Currency pICMSOutraUF;
    Currency vICMSOutraUF;
    double vICMSDeson = 0;
    QString cBenef;
};

// For an issuer under the Simples Nacional regime: a flag takes the place of base, rate and
// amount.
class TICMSSN {
  public:
    TCSTIcms CST = TCSTIcms{};
    int indSN = 0;
};

// CSTICMS chooses the one group that is written.
class TICMS {
  public:
    // The chosen group carries a CST of its own as well, and the two have to agree. For situation
    // 41, for instance, this field says 41 and ICMS45.CST must say 41 too.
    TCSTIcms CSTICMS = TCSTIcms{};
    TCST00 ICMS00;
    TCST20 ICMS20;
    TCST45 ICMS45;
    TCST60 ICMS60;
    TCST90 ICMS90;
    TICMSOutraUF ICMSOutraUF;
    TICMSSN ICMSSN;
};

// The destination state's share in an interstate service. With pICMSUFFim 18 and pICMSInter 12 on
// a base of 1000, the difference is 60; pICMSInterPart is the percentage of it that goes to
// vICMSUFFim, the rest belonging in vICMSUFIni.
class TICMSUFFim {
  public:
    Currency vBCUFFim;
    Currency pFCPUFFim;
    Currency pICMSUFFim;
    Currency pICMSInter;
    Currency pICMSInterPart;
    Currency vFCPUFFim;
    Currency vICMSUFFim;
    Currency vICMSUFIni;
};

class TinfTribFed {
  public:
    Currency vPIS;
    Currency vCOFINS;
    Currency vIR;
    Currency vINSS;
    Currency vCSLL;
};

// ---- IBS/CBS: every number is floating ----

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
    // pRedAliq is the percentage taken off the rate and pAliqEfet the rate left: a rate of 10
    // reduced by 60 leaves 4.
    double pRedAliq = 0;
    double pAliqEfet = 0;
};

// The state, municipal and CBS groups have the same shape and differ in the names of rate and
// amount, so a change to one usually has to be repeated in the other two.
class TgIBSUFValores {
  public:
    double pIBSUF = 0;
    TgDif gDif;
    TgDevTrib gDevTrib;
    TgRed gRed;
    double vIBSUF = 0;
};

class TgIBSMunValores {
  public:
    double pIBSMun = 0;
    TgDif gDif;
    TgDevTrib gDevTrib;
    TgRed gRed;
    double vIBSMun = 0;
};

class TgCBSValores {
  public:
    double pCBS = 0;
    TgDif gDif;
    TgDevTrib gDevTrib;
    TgRed gRed;
    double vCBS = 0;
};

// The taxation that would apply if the condition for the special treatment were not met. That is
// why it has its own code and class beside those of TIBSCBS.
class TgTribRegular {
  public:
    TCodigoCSTIBSCBS CSTReg;
    QString cClassTribReg;
    double pAliqEfetRegIBSUF = 0;
    double vTribRegIBSUF = 0;
    double pAliqEfetRegIBSMun = 0;
    double vTribRegIBSMun = 0;
    double pAliqEfetRegCBS = 0;
    double vTribRegCBS = 0;
};

// Rates and amounts for a purchase by a public body, to be filled together with ide.gCompraGov.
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
    // One base serves the state, municipal and CBS parts. vIBS is the state amount plus the
    // municipal one: on 1000, a state rate of 0.1 gives 1, and with nothing municipal vIBS is 1.
    double vBC = 0;
    double vIBS = 0;
    TgIBSUFValores gIBSUF;
    TgIBSMunValores gIBSMun;
    TgCBSValores gCBS;
    TgTribRegular gTribRegular;
    TgTribCompraGov gTribCompraGov;
};

class TgEstornoCred {
  public:
    double vIBSEstCred = 0;
    double vCBSEstCred = 0;
};

class TIBSCBS {
  public:
    TCodigoCSTIBSCBS CST; // any three digits: a code the table lacks is kept as read
    QString cClassTrib;
    // Has a third state besides yes and no, so "not stated" can be told from a plain no; the
    // TIndicador fields have no such marker as their default.
    TIndicadorEx indDoacao = TIndicadorEx::tieNenhum;
    TgIBSCBS gIBSCBS;
    TgEstornoCred gEstornoCred;
};

class TImp {
  public:
    TICMS ICMS;
    Currency vTotTrib;
    QString infAdFisco;
    TICMSUFFim ICMSUFFim;
    TinfTribFed infTribFed;
    TIBSCBS IBSCBS;
    double vTotDFe = 0;
};

// ---- normal content: cargo ----

class TInfQCollectionItem {
  public:
    // Starts as cubic metres, so an entry given just a quantity reads as a volume.
    TUnidMed cUnid = TUnidMed::uM3;
    QString tpMed;
    Currency qCarga;
};
class TInfQCollection : public TMcObjectList<TInfQCollectionItem> {};

// The entries of infQ may measure the same cargo in different units, such as kilograms and
// packages, so their quantities cannot be added without looking at cUnid and tpMed.
class TInfCarga {
  public:
    Currency vCarga;
    QString proPred;
    QString xOutCat;
    TInfQCollection infQ;
    // The cargo value declared for the insurance, kept apart because it may differ from vCarga.
    Currency vCargaAverb;
};

// ---- normal content: documents carried ----

class TinfUnidCargaCollectionItem {
  public:
    TUnidCarga tpUnidCarga = TUnidCarga::ucContainer;
    QString idUnidCarga;
    TLacreCollection lacUnidCarga;
    double qtdRat = 0;
};
class TinfUnidCargaCollection : public TMcObjectList<TinfUnidCargaCollectionItem> {};

// A vehicle or other transport unit with the cargo units inside it. A carried document can also
// list cargo units directly, so a search for them has to cover both levels.
class TinfUnidTranspCollectionItem {
  public:
    TUnidTransp tpUnidTransp = TUnidTransp{};
    QString idUnidTransp;
    TLacreCollection lacUnidTransp;
    TinfUnidCargaCollection infUnidCarga;
    double qtdRat = 0;
};
class TinfUnidTranspCollection : public TMcObjectList<TinfUnidTranspCollectionItem> {};

// An invoice on paper has no access key to look it up by, so its number, series, date and amounts
// are all held here.
class TInfNFCollectionItem {
  public:
    QString nRoma;
    QString nPed;
    TpcteModeloNF mod = TpcteModeloNF::moNF011AAvulsa;
    QString serie;
    QString nDoc;
    TDateTime dEmi = 0;
    Currency vBC;
    Currency vICMS;
    Currency vBCST;
    Currency vST;
    Currency vProd;
    Currency vNF;
    int nCFOP = 0;
    Currency nPeso;
    QString PIN;
    TDateTime dPrev = 0;
    TinfUnidTranspCollection infUnidTransp;
    TinfUnidCargaCollection infUnidCarga;
};
class TInfNFCollection : public TMcObjectList<TInfNFCollectionItem> {};

class TInfNFeCollectionItem {
  public:
    // The access key has 44 digits, far beyond a 64-bit integer, and stays text throughout the
    // model.
    QString chave;
    QString PIN;
    TDateTime dPrev = 0;
    TinfUnidTranspCollection infUnidTransp;
    TinfUnidCargaCollection infUnidCarga;
};
class TInfNFeCollection : public TMcObjectList<TInfNFeCollectionItem> {};

class TInfOutrosCollectionItem {
  public:
    TpcteTipoDocumento tpDoc = TpcteTipoDocumento::tdDeclaracao;
    QString descOutros;
    QString nDoc;
    TDateTime dEmi = 0;
    Currency vDocFisc;
    TDateTime dPrev = 0;
    TinfUnidTranspCollection infUnidTransp;
    TinfUnidCargaCollection infUnidCarga;
};
class TInfOutrosCollection : public TMcObjectList<TInfOutrosCollectionItem> {};

class TInfDCeCollectionItem {
  public:
    QString chave;
};
class TInfDCeCollection : public TMcObjectList<TInfDCeCollectionItem> {};

// The four kinds of carried document are kept apart and nothing here stops several lists from
// being filled. Code asking whether anything is carried must look at all four.
class TInfDoc {
  public:
    TInfNFCollection infNF;
    TInfNFeCollection infNFe;
    TInfOutrosCollection infOutros;
    TInfDCeCollection infDCe;
};

// ---- normal content: previous transport documents ----

class TIdDocAntPapCollectionItem {
  public:
    TpcteTipoDocumentoAnterior tpDoc = TpcteTipoDocumentoAnterior{};
    QString serie;
    QString subser;
    QString nDoc;
    TDateTime dEmi = 0;
};
class TIdDocAntPapCollection : public TMcObjectList<TIdDocAntPapCollectionItem> {};

// The same key under two names. Code that wants it chooses the field by infCTe.versao instead of
// assuming one of them is filled.
class TIdDocAntEleCollectionItem {
  public:
    QString chave; // layout 2.00
    QString chCTe; // layouts 3.00 and 4.00
};
class TIdDocAntEleCollection : public TMcObjectList<TIdDocAntEleCollectionItem> {};

class TIdDocAntCollectionItem {
  public:
    TIdDocAntPapCollection idDocAntPap;
    TIdDocAntEleCollection idDocAntEle;
};
class TIdDocAntCollection : public TMcObjectList<TIdDocAntCollectionItem> {};

// One earlier carrier. The path to a document is emiDocAnt, then idDocAnt, then either the paper
// list or the electronic one, so a search takes three nested loops.
class TEmiDocAntCollectionItem {
  public:
    QString CNPJCPF;
    QString IE;
    QString UF;
    QString xNome;
    TIdDocAntCollection idDocAnt;
};
class TEmiDocAntCollection : public TMcObjectList<TEmiDocAntCollectionItem> {};

class TDocAnt {
  public:
    TEmiDocAntCollection emiDocAnt;
};

// ---- normal content: insurance, dangerous goods, new vehicles ----

class TSegCollectionItem {
  public:
    TpcteRspSeg respSeg = TpcteRspSeg{};
    QString xSeg;
    QString nApol;
    QString nAver;
    Currency vCarga;
};
class TSegCollection : public TMcObjectList<TSegCollectionItem> {};

// The same item serves infCTeNorm.peri and aereo.peri, and filling one list does not fill the
// other. Quantities are text because they may carry their unit.
class TPeriCollectionItem {
  public:
    QString nONU;
    QString xNomeAE;
    QString xClaRisco;
    QString grEmb;
    QString qTotProd;
    QString qVolTipo;
    QString pontoFulgor;
    QString qTotEmb;
    TpUniMed uniAP = TpUniMed::umKG;
};
class TPeriCollection : public TMcObjectList<TPeriCollectionItem> {};

// Vehicles carried as cargo, unlike those of TVeicCollection, which do the carrying.
class TVeicNovosCollectionItem {
  public:
    QString chassi;
    QString cCor;
    QString xCor;
    QString cMod;
    Currency vUnit;
    Currency vFrete;
};
class TVeicNovosCollection : public TMcObjectList<TVeicNovosCollectionItem> {};

// ---- billing and substitution ----

class TFat {
  public:
    // The invoice as a whole, with vLiq being vOrig less vDesc: 500 less 50 is 450. That net
    // amount is stored, not derived, so it has to follow a change in either.
    QString nFat;
    Currency vOrig;
    Currency vDesc;
    Currency vLiq;
};

class TDupCollectionItem {
  public:
    QString nDup;
    TDateTime dVenc = 0;
    Currency vDup;
};
class TDupCollection : public TMcObjectList<TDupCollectionItem> {};

class TCobr {
  public:
    TFat fat;
    TDupCollection dup;
};

class TRefNF {
  public:
    QString CNPJCPF;
    QString mod;
    int serie = 0;
    int subserie = 0;
    int nro = 0;
    Currency valor;
    TDateTime dEmi = 0;
};

// Alternative ways to name the document issued by the taker: an electronic invoice by key, a paper
// one by its data, or a CT-e by key.
class TTomaICMS {
  public:
    QString refNFe;
    TRefNF refNF;
    QString refCte;
};

class TTomaNaoICMS {
  public:
    QString refCteAnu;
};

class TInfCteSub {
  public:
    // Key of the CT-e being replaced. The taker's proof goes in tomaICMS when the taker is an ICMS
    // taxpayer and in tomaNaoICMS otherwise; both objects exist, so their presence decides
    // nothing.
    QString chCte;
    QString refCteAnu;
    TTomaICMS tomaICMS;
    TTomaNaoICMS tomaNaoICMS;
    TIndicador indAlteraToma = TIndicador::tiNao;
};

// ---- road modal ----

class TEmiOCC {
  public:
    QString CNPJ;
    QString cInt;
    QString IE;
    QString UF;
    QString fone;
};

class TOccCollectionItem {
  public:
    QString serie;
    int nOcc = 0;
    TDateTime dEmi = 0;
    TEmiOCC emiOcc;
};
class TOccCollection : public TMcObjectList<TOccCollectionItem> {};

class TValePedCollectionItem {
  public:
    QString CNPJForn;
    QString nCompra;
    QString CNPJPg;
    Currency vValePed;
};
class TValePedCollection : public TMcObjectList<TValePedCollectionItem> {};

class TProp {
  public:
    QString CNPJCPF;
    QString RNTRC;
    QString xNome;
    QString IE;
    QString UF;
    TtpProp tpProp = TtpProp::tpTACAgregado;
};

class TVeicCollectionItem {
  public:
    QString cInt;
    QString RENAVAM;
    QString placa;
    int tara = 0;
    int capKG = 0;
    int capM3 = 0;
    // Own or third party's vehicle. It is not the tpProp inside prop, which has another type and
    // says what kind of carrier the owner is.
    TpcteTipoPropriedade tpProp = TpcteTipoPropriedade::tpProprio;
    TpcteTipoVeiculo tpVeic = TpcteTipoVeiculo::tvTracao;
    TTipoRodado tpRod = TTipoRodado{};
    TTipoCarroceria tpCar = TTipoCarroceria{};
    QString UF;
    TProp prop;
};
class TVeicCollection : public TMcObjectList<TVeicCollectionItem> {};

class TMotoCollectionItem {
  public:
    QString xNome;
    QString CPF;
};
class TMotoCollection : public TMcObjectList<TMotoCollectionItem> {};

// Used by both infCTeNorm.rodo and infModal.rodo. Layouts 3.00 and 4.00 keep RNTRC and occ from
// this group; the other fields serve 2.00.
class TRodo {
  public:
    QString RNTRC;
    TDateTime dPrev = 0;
    TpcteLotacao lota = TpcteLotacao::ltNao;
    QString CIOT;
    TOccCollection occ;
    TValePedCollection valePed;
    TVeicCollection veic;
    TLacreCollection lacRodo;
    TMotoCollection moto;
};

// ---- road modal of the CT-e OS ----

class TPropOS {
  public:
    // The owner of a passenger vehicle. TAF and NroRegEstadual are alternatives: the federal or
    // the state registration.
    QString CNPJCPF;
    QString TAF;
    QString NroRegEstadual;
    QString xNome;
    QString IE;
    QString UF;
    TtpProp tpProp = TtpProp::tpTACAgregado;
};

class TVeicOS {
  public:
    QString placa;
    QString RENAVAM;
    QString UF;
    TPropOS prop;
};

class TinfFretamento {
  public:
    TtpFretamento tpFretamento = TtpFretamento::tfNenhum;
    TDateTime dhViagem = 0;
    QString dhViagemOffset; // as read; empty: the issuer state's zone
};

class TRodoOS {
  public:
    QString NroRegEstadual;
    QString TAF;
    TVeicOS veic;
    TinfFretamento infFretamento;
};

// ---- air modal ----

class TTarifa {
  public:
    QString CL;
    QString cTar;
    Currency vTar;
};

// A list item around a single code, because one cargo may need several handling instructions.
class TpInfManuCollectionItem {
  public:
    TpInfManu cInfManu = TpInfManu{};
};
class TpInfManuCollection : public TMcObjectList<TpInfManuCollectionItem> {};

class TNatCarga {
  public:
    QString xDime;
    TpInfManuCollection cInfManu;
    QString cIMP;
};

class TAereo {
  public:
    int nMinu = 0;
    // Text, unlike nMinu: its eleven digits do not fit a 32-bit int.
    QString nOCA;
    TDateTime dPrevAereo = 0;
    QString xLAgEmi;
    QString IdT;
    TTarifa tarifa;
    TNatCarga natCarga;
    TPeriCollection peri;
};

// ---- waterway modal ----

class TBalsaCollectionItem {
  public:
    QString xBalsa;
};
class TBalsaCollection : public TMcObjectList<TBalsaCollectionItem> {};

class TInfNFAquavCollectionItem {
  public:
    QString serie;
    QString nDoc;
    // The portion of this document's cargo that travels in the container, as one document may be
    // spread over several.
    double unidRat = 0;
};
class TInfNFAquavCollection : public TMcObjectList<TInfNFAquavCollectionItem> {};

class TInfNFeAquavCollectionItem {
  public:
    QString chave;
    double unidRat = 0;
};
class TInfNFeAquavCollection : public TMcObjectList<TInfNFeAquavCollectionItem> {};

class TInfDocAquav {
  public:
    TInfNFAquavCollection infNF;
    TInfNFeAquavCollection infNFe;
};

// A container with its seals and its own lists of documents, which are lighter than those of
// TInfDoc: a reference and a portion.
class TdetContCollectionItem {
  public:
    QString nCont;
    TLacreCollection lacre;
    TInfDocAquav infDoc;
};
class TdetContCollection : public TMcObjectList<TdetContCollectionItem> {};

class TAquav {
  public:
    Currency vPrest;
    Currency vAFRMM;
    QString nBooking;
    QString nCtrl;
    QString xNavio;
    TBalsaCollection balsa;
    QString nViag;
    // Starts as a real direction, so an unset field cannot be told from a northbound voyage; tpNav
    // has the same trait with tnInterior.
    TpcteDirecao direc = TpcteDirecao::drNorte;
    QString prtEmb;
    QString prtTrans;
    QString prtDest;
    TTipoNavegacao tpNav = TTipoNavegacao::tnInterior;
    QString irin;
    TdetContCollection detCont;
};

// ---- rail modal ----

class TTrafMut {
  public:
    TpcteTrafegoMutuo respFat = TpcteTrafegoMutuo::tmOrigem;
    TpcteTrafegoMutuo ferrEmi = TpcteTrafegoMutuo::tmOrigem;
    Currency vFrete;
    QString chCTeFerroOrigem;
};

// The fields of TEnderEmit without the telephone. The types are unrelated, so copying one to the
// other goes field by field.
class TEnderFerro {
  public:
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun = 0;
    QString xMun;
    int CEP = 0;
    QString UF;
};

class TFerroEnvCollectionItem {
  public:
    QString xNome;
    QString IE;
    QString CNPJ;
    QString cInt;
    TEnderFerro enderFerro;
};
class TFerroEnvCollection : public TMcObjectList<TFerroEnvCollectionItem> {};

class TDetVagCollectionItem {
  public:
    int nVag = 0;
    Currency cap;
    QString tpVag;
    Currency pesoR;
    Currency pesoBC;
};
// Nothing in the program adds wagons: the list has no New, only the owning list's Add.
class TDetVagCollection : public TMcObjectList<TDetVagCollectionItem> {
  private:
    using TMcObjectList<TDetVagCollectionItem>::New;
};

class TFerrov {
  public:
    TpcteTipoTrafego tpTraf = TpcteTipoTrafego::ttProprio;
    // Has a meaning when tpTraf says mutual traffic. With the initial ttProprio its contents,
    // tmOrigem in both roles, are just defaults.
    TTrafMut trafMut;
    QString fluxo;
    QString idTrem;
    Currency vFrete;
    TFerroEnvCollection ferroEnv;
    TDetVagCollection detVag;
};

// ---- pipeline and multimodal ----

class TDuto {
  public:
    Currency vTar;
    TDateTime dIni = 0;
    TDateTime dFim = 0;
    // This and tpContratacao start at a "none" value, so a choice never made stays visible, unlike
    // in enumerations whose default is a real option.
    TclassDuto classDuto = TclassDuto::tcdNenhum;
    TtpContratacao tpContratacao = TtpContratacao::tcNenhum;
    QString codPontoEntrada;
    QString codPontoSaida;
    QString nContrato;
};

class TMultimodal {
  public:
    QString COTM;
    TpcnindNegociavel indNegociavel = TpcnindNegociavel::inNaoNegociavel;
    QString xSeg;
    QString CNPJ;
    QString nApol;
    QString nAver;
};

// ---- normal content: globalised CT-e, linked services, CT-e OS groups ----

class TInfGlobalizado {
  public:
    // The note that accompanies ide.indGlobalizado; setting one does not set the other.
    QString xObs;
};

class TInfCTeMultimodalCollectionItem {
  public:
    QString chCTeMultimodal;
};
class TInfCTeMultimodalCollection : public TMcObjectList<TInfCTeMultimodalCollectionItem> {};

class TInfServVinc {
  public:
    TInfCTeMultimodalCollection infCTeMultimodal;
};

// The CT-e OS describes a service in words and a quantity, where the ordinary CT-e has infCarga
// and its measures.
class TInfServico {
  public:
    QString xDescServ;
    Currency qCarga;
};

class TinfDocRefCollectionItem {
  public:
    QString nDoc;
    QString serie;
    QString subserie;
    TDateTime dEmi = 0;
    Currency vDoc;
    // An electronic ticket is named by this key, in place of the number, series and date used for
    // other documents.
    QString chBPe;
};
class TinfDocRefCollection : public TMcObjectList<TinfDocRefCollectionItem> {};

class TinfGTVeCompCollectionItem {
  public:
    TtpComp tpComp = TtpComp::tcCustodia;
    Currency vComp;
    QString xComp;
};
class TinfGTVeCompCollection : public TMcObjectList<TinfGTVeCompCollectionItem> {};

// One GTV-e settled by a CT-e OS, with the parts of its price in Comp.
class TinfGTVeCollectionItem {
  public:
    QString chCTe;
    TinfGTVeCompCollection Comp;
};
class TinfGTVeCollection : public TMcObjectList<TinfGTVeCollectionItem> {};

// Present in every document; the writer decides by model, version and tpCTe whether it is written.
class TInfCTeNorm {
  public:
    TInfCarga infCarga;
    TInfDoc infDoc;
    TDocAnt docAnt;
    TSegCollection seg;
    // This and the objects down to multimodal are one per modal and exist side by side; ide.modal
    // tells which counts, and it starts as road.
    TRodo rodo;
    TRodoOS rodoOS;
    TAereo aereo;
    TAquav aquav;
    TFerrov ferrov;
    TDuto duto;
    TMultimodal multimodal;
    TPeriCollection peri;
    TVeicNovosCollection veicNovos;
    TCobr cobr;
    TInfCteSub infCteSub;
    TInfGlobalizado infGlobalizado;
    TInfServVinc infServVinc;
    TInfServico infServico;
    TinfDocRefCollection infDocRef;
    QString refCTeCanc; // CT-e OS: the cancelled CT-e OS this one replaces
    TinfGTVeCollection infGTVe;
};

// ---- complement and annulment ----

// Layouts 2.00 and 3.00.
class TInfCteComp {
  public:
    QString chCTe;
};

// Layout 4.00.
class TInfCteCompCollectionItem {
  public:
    QString chCTe;
};
class TInfCteCompCollection : public TMcObjectList<TInfCteCompCollectionItem> {};

class TInfCteAnu {
  public:
    QString chCte;
    TDateTime dEmi = 0;
};

// ---- other groups of the root ----

class TautXMLCollectionItem {
  public:
    // A person or company allowed to fetch the document's XML, by CNPJ or CPF as the length shows.
    QString CNPJCPF;
};
class TautXMLCollection : public TMcObjectList<TautXMLCollectionItem> {};

// idCSRT and hashCSRT hold what a stored XML had; the writer takes both from its configuration.
class TinfRespTec {
  public:
    QString CNPJ;
    QString xContato;
    QString email;
    QString fone;
    int idCSRT = 0;
    QString hashCSRT;
};

class TinfCTeSupl {
  public:
    // Belongs to a group outside the signed one, so the document's signature does not cover this
    // text.
    QString qrCodCTe;
};

// ---- GTV-e ----

class TinfEspecieCollectionItem {
  public:
    TEspecie tpEspecie = TEspecie::teNumerario;
    double vEspecie = 0;
    TtpNumerario tpNumerario = TtpNumerario::tnNacional;
    // Name of the foreign currency, needed when tpNumerario is not the initial tnNacional.
    QString xMoedaEstr;
};
class TinfEspecieCollection : public TMcObjectList<TinfEspecieCollectionItem> {};

class TinfVeiculoCollectionItem {
  public:
    QString placa;
    QString UF;
    QString RNTRC;
};
class TinfVeiculoCollection : public TMcObjectList<TinfVeiculoCollectionItem> {};

class TdetGTV {
  public:
    double qCarga = 0;
    TinfEspecieCollection infEspecie;
    TinfVeiculoCollection infVeiculo;
};

// ---- simplified CT-e ----

class TinfNFeTranspParcialCollectionItem {
  public:
    QString chNFe;
};
class TinfNFeTranspParcialCollection : public TMcObjectList<TinfNFeTranspParcialCollectionItem> {};

class TinfDocAntCollectionItem {
  public:
    QString chCTe;
    // Starts as a total service. A partial one has to set this and list the invoices it covers in
    // infNFeTranspParcial.
    TtpPrest tpPrest = TtpPrest::tpTotal;
    TinfNFeTranspParcialCollection infNFeTranspParcial;
};
class TinfDocAntCollection : public TMcObjectList<TinfDocAntCollectionItem> {};

// One stretch of a simplified CT-e, from one municipality to another, with its own price, price
// parts and documents.
class TdetCollectionItem {
  public:
    int cMunIni = 0;
    QString xMunIni;
    int cMunFim = 0;
    QString xMunFim;
    Currency vPrest;
    Currency vRec;
    TCompCollection Comp;
    TInfNFeCollection infNFe;
    TinfDocAntCollection infDocAnt;
};
class TdetCollection : public TMcObjectList<TdetCollectionItem> {};

// The simplified CT-e's own modal objects, apart from those of infCTeNorm.
class TinfModal {
  public:
    // Road, air and waterway are the modals held here; rail, pipeline and multimodal have objects
    // under infCTeNorm alone.
    TRodo rodo;
    TAereo aereo;
    TAquav aquav;
};

class Ttotal {
  public:
    // Sums over the entries of det: stretches with vPrest 100 and 150 need 250 here, and vTRec
    // does the same for vRec. Whoever adds a stretch updates both.
    Currency vTPrest;
    Currency vTRec;
};

// ---- the document ----

class TCTe {
  public:
    // Has to be asked for, because declaring the copy constructor below removes the implicit
    // default one.
    TCTe() = default;
    // Deleting the copies also leaves the class without moves, so a document stays where it was
    // made and is passed by pointer or reference, as the DACTE does with TCTe*.
    TCTe(const TCTe&) = delete;
    TCTe& operator=(const TCTe&) = delete;

    TInfCTe infCTe;
    TIde ide;
    TCompl Compl; // `compl` is a C++ alternative token (~)
    TEmit Emit;   // `emit` is a Qt keyword macro
    // Not the taker of the ordinary CT-e, which is in ide.toma03 or ide.toma4.
    TToma toma;   // CT-e OS and simplified CT-e
    TRem rem;
    TExped exped;
    TReceb receb;
    TDest dest;
    TVPrest vPrest;
    TImp imp;
    TInfCTeNorm infCTeNorm;
    TInfCteComp infCteComp;
    // Stands beside the single infCteComp; code picks one by infCTe.versao, as neither is filled
    // from the other.
    TInfCteCompCollection infCteCompLista;
    TInfCteAnu infCteAnu;
    TautXMLCollection autXML;
    TinfRespTec infRespTec;
    TinfCTeSupl infCTeSupl;
    TEnderEmit origem;  // GTV-e
    TEnderEmit destino; // GTV-e
    TdetGTV detGTV;
    TProcCTe procCTe;
    TSignature signature;
    // Separate from infCTeNorm.infCarga: for a simplified CT-e, cargo put in that one is in the
    // wrong place. The same holds for cobr and infCteSub below.
    TInfCarga infCarga;   // simplified CT-e
    TdetCollection det;   // simplified CT-e
    TinfModal infModal;   // simplified CT-e
    TCobr cobr;           // simplified CT-e
    TInfCteSub infCteSub; // simplified CT-e
    Ttotal total;         // simplified CT-e
};

} // namespace cte
