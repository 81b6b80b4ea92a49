#pragma once
// One NF-e or NFC-e in memory: a tree of plain objects, one class per group of the layout, each
// created and owned by its parent, with an owning list for every repeated group. Amounts are
// Currency unless a group says otherwise; dates are day counts, 0 meaning "no date".
#include "dfe/xml/mcnSignature.h"
#include "nfe/model/McNFeItens.h"
#include "nfe/model/McProcNFe.h"
#include "nfe/model/conversao/mcnConversaoNFe.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/dfeutil/McObjectList.h"

#include <QString>

namespace nfe {

class TinfNFe {
  public:
    QString ID; // "NFe" followed by the access key
    double versao = 0;
};

// ---- identification ----

class TRefNF {
  public:
    int cUF = 0;
    QString AAMM;
    QString CNPJ;
    int mod = 0;
    int serie = 0;
    int nNF = 0;
};

class TRefNFP {
  public:
    int cUF = 0;
    QString AAMM;
    QString CNPJCPF;
    QString IE;
    QString mod;
    int serie = 0;
    int nNF = 0;
};

class TRefECF {
  public:
    TpcnModECF mod = TpcnModECF::modECFVazio;
    QString nECF;
    QString nCOO;
};

class TNFrefCollectionItem {
  public:
    QString refNFe;
    QString refNFeSig;
    QString refCTe;
    TRefNF RefNF;
    TRefECF RefECF;
    TRefNFP RefNFP;
};
class TNFrefCollection : public TMcObjectList<TNFrefCollectionItem> {};

// A purchase by a government body: present when both the body and the operation are set.
class TgCompraGov {
  public:
    TtpEnteGov tpEnteGov = TtpEnteGov::tcgNenhum;
    double pRedutor = 0;
    TtpOperGov tpOperGov = TtpOperGov::togNenhum;
};

// Notes whose payment this one received in advance.
class TgPagAntecipadoCollectionItem {
  public:
    QString refNFe;
};
class TgPagAntecipadoCollection : public TMcObjectList<TgPagAntecipadoCollectionItem> {};

class TIde {
  public:
    int cUF = 0;
    int cNF = 0; // 0: drawn when the XML is written
    QString natOp;
    TpcnIndicadorPagamento indPag = TpcnIndicadorPagamento::ipVista;
    int mod = 0;
    int serie = 0;
    int nNF = 0;
    TDateTime dEmi = 0;
    TDateTime dSaiEnt = 0;
    // The UTC offsets ("-04:00") the dates were read with: written back with them, so a note from
    // another zone keeps its moments. Empty for dates the program made (the state's zone then).
    QString dEmiOffset;
    QString dSaiEntOffset;
    QString dhContOffset;
    TDateTime hSaiEnt = 0;
    TTipoNFe tpNF = TTipoNFe::tnEntrada;
    TpcnIdDest idDest = TpcnIdDest::idDest1;
    int cMunFG = 0;
    TNFrefCollection NFref;
    TMcTipoImpressao tpImp = TMcTipoImpressao::tiSemGeracao;
    TMcTipoEmissao tpEmis = TMcTipoEmissao::teNormal;
    int cDV = 0; // set when the XML is written
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taProducao;
    TpcnFinalidadeNFe finNFe = TpcnFinalidadeNFe::fnNormal;
    TpcnIndFinal indFinal = TpcnIndFinal::indFinal0;
    TpcnIndPres indPres = TpcnIndPres::indPres0;
    TindIntermed indIntermed = TindIntermed::iiSemOperacao;
    TMcProcessoEmissao procEmi = TMcProcessoEmissao::peAplicativoContribuinte;
    QString verProc;
    TDateTime dhCont = 0;
    QString xJust;
    int cMunFGIBS = 0;
    TtpNFDebito tpNFDebito = TtpNFDebito::tdNenhum;
    TtpNFCredito tpNFCredito = TtpNFCredito::tcNenhum;
    TgCompraGov gCompraGov;
    TgPagAntecipadoCollection gPagAntecipado;
    TDateTime dPrevEntrega = 0;
};

// ---- parties ----

// The address layout shared by the issuer and the recipient.
class TEndereco {
  public:
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun = 0;
    QString xMun;
    QString UF;
    QString CEP; // eight digits of text, as the layout has it
    int cPais = 0;
    QString xPais;
    QString fone;
};
class TenderEmit : public TEndereco {};
class TEnderDest : public TEndereco {};

class TEmit {
  public:
    QString CNPJCPF;
    QString xNome;
    QString xFant;
    TenderEmit EnderEmit;
    QString IE;
    QString IEST;
    QString IM;
    QString CNAE;
    TpcnCRT CRT = TpcnCRT::crt3;
};

class TAvulsa {
  public:
    QString CNPJ;
    QString xOrgao;
    QString matr;
    QString xAgente;
    QString fone;
    QString UF;
    QString nDAR;
    TDateTime dEmi = 0;
    Currency vDAR;
    QString repEmi;
    TDateTime dPag = 0;
};

class TDest {
  public:
    QString CNPJCPF;
    QString idEstrangeiro;
    QString xNome;
    TEnderDest EnderDest;
    TindIEDest indIEDest = TindIEDest::inContribuinte;
    QString IE;
    QString ISUF;
    QString IM;
    QString email;
};

// Pick-up and delivery places share one layout; their country starts at 0.
class TLocalRetiradaEntrega : public TEndereco {
  public:
    QString CNPJCPF;
    QString xNome;
    QString email;
    QString IE;
};
class TRetirada : public TLocalRetiradaEntrega {};
class TEntrega : public TLocalRetiradaEntrega {};

class TautXMLCollectionItem {
  public:
    QString CNPJCPF;
};
class TautXMLCollection : public TMcObjectList<TautXMLCollectionItem> {};

// ---- totals ----

class TICMSTot {
  public:
    Currency vBC;
    Currency vICMS;
    Currency vICMSDeson;
    Currency vFCPUFDest;
    Currency vICMSUFDest;
    Currency vICMSUFRemet;
    Currency vFCP;
    Currency vBCST;
    Currency vST;
    Currency vFCPST;
    Currency vFCPSTRet;
    Currency vProd;
    Currency vFrete;
    Currency vSeg;
    Currency vDesc;
    Currency vII;
    Currency vIPI;
    Currency vIPIDevol;
    Currency vPIS;
    Currency vCOFINS;
    Currency vOutro;
    Currency vNF;
    Currency vTotTrib;
    Currency vICMSMono;
    Currency vICMSMonoReten;
    Currency vICMSMonoRet;
    Currency qBCMono;
    Currency qBCMonoReten;
    Currency qBCMonoRet;
};

class TISSQNtot {
  public:
    Currency vServ;
    Currency vBC;
    Currency vISS;
    Currency vPIS;
    Currency vCOFINS;
    TDateTime dCompet = 0;
    Currency vDeducao;
    Currency vOutro;
    Currency vDescIncond;
    Currency vDescCond;
    Currency vISSRet;
    TRegTribISSQN cRegTrib = TRegTribISSQN::RTISSMicroempresaMunicipal;
};

class TretTrib {
  public:
    Currency vRetPIS;
    Currency vRetCOFINS;
    Currency vRetCSLL;
    Currency vBCIRRF;
    Currency vIRRF;
    Currency vBCRetPrev;
    Currency vRetPrev;
};

// Read from received notes only: the writer has no ISTot.
class TISTot {
  public:
    double vIS = 0;
};

class TgIBSUFTot {
  public:
    double vDif = 0;
    double vDevTrib = 0;
    double vIBSUF = 0;
};

class TgIBSMunTot {
  public:
    double vDif = 0;
    double vDevTrib = 0;
    double vIBSMun = 0;
};

class TgIBSTot {
  public:
    TgIBSUFTot gIBSUF;
    TgIBSMunTot gIBSMun;
    double vIBS = 0;
    double vCredPres = 0;
    double vCredPresCondSus = 0;
};

class TgCBSTot {
  public:
    double vDif = 0;
    double vDevTrib = 0;
    double vCBS = 0;
    double vCredPres = 0;
    double vCredPresCondSus = 0;
};

class TgMono {
  public:
    double vIBSMono = 0;
    double vCBSMono = 0;
    double vIBSMonoReten = 0;
    double vCBSMonoReten = 0;
    double vIBSMonoRet = 0;
    double vCBSMonoRet = 0;
};

class TIBSCBSTot {
  public:
    double vBCIBSCBS = 0;
    TgIBSTot gIBS;
    TgCBSTot gCBS;
    TgMono gMono;
    TgEstornoCred gEstornoCred;
};

class TTotal {
  public:
    TICMSTot ICMSTot;
    TISSQNtot ISSQNtot;
    TretTrib retTrib;
    TISTot ISTot;
    TIBSCBSTot IBSCBSTot;
    double vNFTot = 0; // the note with the taxes charged outside the price (IBS, CBS, IS)
};

// ---- transport ----

class TTransporta {
  public:
    QString CNPJCPF;
    QString xNome;
    QString IE;
    QString xEnder;
    QString xMun;
    QString UF;
};

class TretTransp {
  public:
    Currency vServ;
    Currency vBCRet;
    Currency pICMSRet;
    Currency vICMSRet;
    QString CFOP;
    int cMunFG = 0;
};

class TveicTransp {
  public:
    QString placa;
    QString UF;
    QString RNTC;
};

class TReboqueCollectionItem : public TveicTransp {};
class TReboqueCollection : public TMcObjectList<TReboqueCollectionItem> {};

class TLacresCollectionItem {
  public:
    QString nLacre;
};
class TLacresCollection : public TMcObjectList<TLacresCollectionItem> {};

class TVolCollectionItem {
  public:
    int qVol = 0;
    QString esp;
    QString marca;
    QString nVol;
    Currency pesoL;
    Currency pesoB;
    TLacresCollection Lacres;
};
class TVolCollection : public TMcObjectList<TVolCollectionItem> {};

class TTransp {
  public:
    TpcnModalidadeFrete modFrete = TpcnModalidadeFrete::mfContaEmitente;
    TTransporta Transporta;
    TretTransp retTransp;
    TveicTransp veicTransp;
    TVolCollection Vol;
    TReboqueCollection Reboque;
    QString vagao;
    QString balsa;
};

// ---- billing and payment ----

class TFat {
  public:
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
    TFat Fat;
    TDupCollection Dup;
};

class TpagCollectionItem {
  public:
    TpcnTPag tPag = TpcnTPag::tPag01;
    QString xPag;
    Currency vPag;
    TtpIntegra tpIntegra = TtpIntegra::tiNaoInformado; // not informed: no card group
    QString CNPJ;                                      // card acquirer
    TpcnTBand tBand = TpcnTBand::tBandVazio;
    QString cAut;
    TpcnIndicadorPagamento indPag = TpcnIndicadorPagamento::ipNenhum;
    TDateTime dPag = 0;
    QString CNPJPag;
    QString UFPag;
    QString CNPJReceb;
    QString idTermPag;
};
class TpagCollection : public TMcObjectList<TpagCollectionItem> {
  public:
    Currency vTroco; // change given back
};

// ---- additional groups ----

class TinfIntermed {
  public:
    QString CNPJ;
    QString idCadIntTran;
};

class TobsContCollectionItem : public TobsItem {};
class TobsContCollection : public TMcObjectList<TobsContCollectionItem> {};
class TobsFiscoCollectionItem : public TobsItem {};
class TobsFiscoCollection : public TMcObjectList<TobsFiscoCollectionItem> {};

class TprocRefCollectionItem {
  public:
    QString nProc;
    TpcnIndProc indProc = TpcnIndProc::indProc0;
    TtpAto tpAto = TtpAto::taNenhum;
};
class TprocRefCollection : public TMcObjectList<TprocRefCollectionItem> {};

class TInfAdic {
  public:
    QString infAdFisco;
    QString infCpl;
    TobsContCollection obsCont;
    TobsFiscoCollection obsFisco;
    TprocRefCollection procRef;
};

class TExporta {
  public:
    QString UFEmbarq;   // layouts before 3.10
    QString xLocEmbarq; // layouts before 3.10
    QString UFSaidaPais;
    QString xLocExporta;
    QString xLocDespacho;
};

class TCompra {
  public:
    QString xNEmp;
    QString xPed;
    QString xCont;
};

class TForDiaCollectionItem {
  public:
    int dia = 0;
    Currency qtde;
};
class TForDiaCollection : public TMcObjectList<TForDiaCollectionItem> {};

class TDeducCollectionItem {
  public:
    QString xDed;
    Currency vDed;
};
class TDeducCollection : public TMcObjectList<TDeducCollectionItem> {};

class Tcana {
  public:
    QString safra;
    QString ref;
    TForDiaCollection forDia;
    double qTotMes = 0;
    double qTotAnt = 0;
    double qTotGer = 0;
    TDeducCollection deduc;
    Currency vFor;
    Currency vTotDed;
    Currency vLiqFor;
};

// The maker of the issuing software. idCSRT and hashCSRT are what a received note carried; the
// writer computes its own from the configured code.
class TinfRespTec {
  public:
    QString CNPJ;
    QString xContato;
    QString email;
    QString fone;
    int idCSRT = 0;
    QString hashCSRT;
};

// ---- agricultural inputs ----

class TdefensivoCollectionItem {
  public:
    QString nReceituario;
    QString CPFRespTec;
};
class TdefensivoCollection : public TMcObjectList<TdefensivoCollectionItem> {};

class TguiaTransito {
  public:
    QString UFGuia;
    TtpGuia tpGuia = TtpGuia::tpgNenhum;
    QString serieGuia;
    QString nGuia;
};

class Tagropecuario {
  public:
    TdefensivoCollection defensivo;
    TguiaTransito guiaTransito;
};

// ---- authorisation and NFC-e supplement ----

class TinfNFeSupl {
  public:
    QString qrCode;
    QString urlChave;
};

class TNFe {
  public:
    TNFe();
    TNFe(const TNFe&) = delete;
    TNFe& operator=(const TNFe&) = delete;

    // Back to the state of a new note: every group at its defaults, every list empty.
    void Limpar();

    TinfNFe infNFe;
    TIde Ide;
    TEmit Emit;
    TAvulsa Avulsa;
    TDest Dest;
    TRetirada Retirada;
    TEntrega Entrega;
    TDetCollection Det;
    TTotal Total;
    TTransp Transp;
    TCobr Cobr;
    TpagCollection pag;
    TinfIntermed infIntermed;
    TInfAdic InfAdic;
    TExporta exporta;
    TCompra compra;
    Tcana cana;
    TSignature signature;
    TProcNFe procNFe;
    TautXMLCollection autXML;
    TinfNFeSupl infNFeSupl;
    TinfRespTec infRespTec;
    Tagropecuario agropecuario;

  private:
    TNFe& operator=(TNFe&&) = default;
};

} // namespace nfe
