#pragma once
// One MDF-e (cargo manifest, model 58) in memory: plain objects named after the elements of the layout,
// each group created and owned by its parent, an owning list for every repeated group. The model checks
// nothing: sizes, occurrences and decimals are the writer's business. Dates are day counts, 0 = empty.
#include "dfe/conversao/McDFeConversao.h"
#include "dfe/mensagens/McDFeRetornos.h"
#include "dfe/xml/mcnSignature.h"
#include "mdfe/model/conversao/pmdfeConversaoMDFe.h"
#include "platform/core/DateTime.h"
#include "platform/dfeutil/McObjectList.h"

#include <QString>

namespace mdfe {

inline constexpr const char* kMDFeNamespace = "http://www.portalfiscal.inf.br/mdfe";

class TinfMDFe {
  public:
    QString Id; // "MDFe" followed by the access key
    double versao = 0;
};

// ---- identification ----

class TinfMunCarregaCollectionItem {
  public:
    int cMunCarrega = 0;
    QString xMunCarrega;
};
class TinfMunCarregaCollection : public TMcObjectList<TinfMunCarregaCollectionItem> {};

class TinfPercursoCollectionItem {
  public:
    QString UFPer;
};
class TinfPercursoCollection : public TMcObjectList<TinfPercursoCollectionItem> {};

class TIde {
  public:
    int cUF = 0;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taProducao;
    TTpEmitenteMDFe tpEmit = TTpEmitenteMDFe::teTransportadora;
    TTransportadorMDFe tpTransp = TTransportadorMDFe::ttNenhum;
    QString mod;
    int serie = 0;
    int nMDF = 0;
    int cMDF = 0; // key fields, set when the XML is written
    int cDV = 0;
    TModalMDFe modal = TModalMDFe::moRodoviario;
    TDateTime dhEmi = 0;
    TMcTipoEmissao tpEmis = TMcTipoEmissao::teNormal;
    TMcProcessoEmissao procEmi = TMcProcessoEmissao::peAplicativoContribuinte;
    QString verProc;
    QString UFIni;
    QString UFFim;
    TinfMunCarregaCollection infMunCarrega;
    TinfPercursoCollection infPercurso;
    TDateTime dhIniViagem = 0;
    TIndicador indCanalVerde = TIndicador::tiNao;
    TIndicador indCarregaPosterior = TIndicador::tiNao;
    // The UTC offsets ("-03:00") the dates were read with, so a manifest from another zone is written
    // back with its own moments; empty for dates the program made (the issuer state's zone then).
    QString dhEmiOffset;
    QString dhIniViagemOffset;
};

// ---- issuer ----

class TenderEmit {
  public:
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun = 0;
    QString xMun;
    int CEP = 0;
    QString UF;
    QString fone;
    QString email;
};

class Temit {
  public:
    QString CNPJCPF;
    QString IE;
    QString xNome;
    QString xFant;
    TenderEmit enderEmit;
};

// ---- seals (document, road, transport and load units) ----

class TlacresCollectionItem {
  public:
    QString nLacre;
};
class TlacresCollection : public TMcObjectList<TlacresCollectionItem> {};

// ---- road modal ----

class TinfCIOTCollectionItem {
  public:
    QString CIOT;
    QString CNPJCPF;
};
class TinfCIOTCollection : public TMcObjectList<TinfCIOTCollectionItem> {};

class TdispCollectionItem {
  public:
    QString CNPJForn;
    QString CNPJPg; // the payer's CNPJ or CPF
    QString nCompra;
    double vValePed = 0;
    TtpValePed tpValePed = TtpValePed::tvpNenhum;
};
class TdispCollection : public TMcObjectList<TdispCollectionItem> {};

class TvalePed {
  public:
    TdispCollection disp;
    TcategCombVeic categCombVeic{};
};

class TinfContrato {
  public:
    QString NroContrato;
    double vContratoGlobal = 0;
};

class TinfContratanteCollectionItem {
  public:
    QString xNome;
    QString CNPJCPF;
    QString idEstrangeiro;
    TinfContrato infContrato;
};
class TinfContratanteCollection : public TMcObjectList<TinfContratanteCollectionItem> {};

class TCompCollectionItem {
  public:
    TComp tpComp = TComp::tcValePedagio;
    double vComp = 0;
    QString xComp;
};
class TCompCollection : public TMcObjectList<TCompCollectionItem> {};

class TInfPrazoCollectionItem {
  public:
    int nParcela = 0;
    TDateTime dVenc = 0;
    double vParcela = 0;
};
class TInfPrazoCollection : public TMcObjectList<TInfPrazoCollectionItem> {};

class TinfBanc {
  public:
    QString codBanco;
    QString codAgencia;
    QString CNPJIPEF;
    QString PIX;
};

// Payment of the transport; the payment events carry the same group.
class TinfPagCollectionItem {
  public:
    QString xNome;
    QString CNPJCPF;
    QString idEstrangeiro;
    TCompCollection Comp;
    double vContrato = 0;
    TIndicador indAltoDesemp = TIndicador::tiSim;
    TIndPag indPag = TIndPag::ipVista;
    double vAdiant = 0;
    TIndicador indAntecipaAdiant = TIndicador::tiNao;
    TInfPrazoCollection infPrazo;
    TtpAntecip tpAntecip{};
    TinfBanc infBanc;
};
class TinfPagCollection : public TMcObjectList<TinfPagCollectionItem> {};

class TinfANTT {
  public:
    QString RNTRC;
    TinfCIOTCollection infCIOT;
    TinfContratanteCollection infContratante;
    TvalePed valePed;
    TinfPagCollection infPag;
};

// Vehicle owner, when the vehicle is not the issuer's.
class Tprop {
  public:
    QString CNPJCPF;
    QString RNTRC;
    QString xNome;
    QString IE;
    QString UF;
    TtpProp tpProp = TtpProp::tpTACAgregado;
};

class TcondutorCollectionItem {
  public:
    QString xNome;
    QString CPF;
};
class TcondutorCollection : public TMcObjectList<TcondutorCollectionItem> {};

class TveicTracao {
  public:
    QString cInt;
    QString placa;
    QString RENAVAM;
    int tara = 0; // kg
    int capKG = 0;
    int capM3 = 0;
    Tprop prop;
    TcondutorCollection condutor;
    TTipoRodado tpRod{};
    TTipoCarroceria tpCar{};
    QString UF;
};

class TveicReboqueCollectionItem {
  public:
    QString cInt;
    QString placa;
    QString RENAVAM;
    int tara = 0;
    int capKG = 0;
    int capM3 = 0;
    Tprop prop;
    TTipoCarroceria tpCar{};
    QString UF;
};
class TveicReboqueCollection : public TMcObjectList<TveicReboqueCollectionItem> {};

class Trodo {
  public:
    QString RNTRC; // road-modal level: where layout 1.00 had them; 3.00 uses infANTT's
    QString CIOT;
    TinfANTT infANTT;
    TveicTracao veicTracao;
    TveicReboqueCollection veicReboque;
    TvalePed valePed; // read at road-modal level; the writer writes infANTT's
    QString codAgPorto;
    TlacresCollection lacRodo;
};

// ---- air modal ----

class Taereo {
  public:
    QString nac;
    QString matr;
    QString nVoo;
    QString cAerEmb;
    QString cAerDes;
    TDateTime dVoo = 0;
};

// ---- waterway modal ----

class TinfTermCarregCollectionItem {
  public:
    QString cTermCarreg;
    QString xTermCarreg;
};
class TinfTermCarregCollection : public TMcObjectList<TinfTermCarregCollectionItem> {};

class TinfTermDescarregCollectionItem {
  public:
    QString cTermDescarreg;
    QString xTermDescarreg;
};
class TinfTermDescarregCollection : public TMcObjectList<TinfTermDescarregCollectionItem> {};

class TinfEmbCombCollectionItem {
  public:
    QString cEmbComb;
    QString xBalsa;
};
class TinfEmbCombCollection : public TMcObjectList<TinfEmbCombCollectionItem> {};

class TinfUnidCargaVaziaCollectionItem {
  public:
    QString idUnidCargaVazia;
    TUnidCarga tpUnidCargaVazia = TUnidCarga::ucContainer;
};
class TinfUnidCargaVaziaCollection : public TMcObjectList<TinfUnidCargaVaziaCollectionItem> {};

class TinfUnidTranspVaziaCollectionItem {
  public:
    QString idUnidTranspVazia;
    TUnidTransp tpUnidTranspVazia{};
};
class TinfUnidTranspVaziaCollection : public TMcObjectList<TinfUnidTranspVaziaCollectionItem> {};

class Taquav {
  public:
    QString CNPJAgeNav;
    QString irin;
    QString tpEmb;
    QString cEmbar;
    QString xEmbar;
    QString nViagem;
    QString cPrtEmb;
    QString cPrtDest;
    QString prtTrans;
    TTipoNavegacao tpNav = TTipoNavegacao::tnInterior;
    TinfTermCarregCollection infTermCarreg;
    TinfTermDescarregCollection infTermDescarreg;
    TinfEmbCombCollection infEmbComb;
    TinfUnidCargaVaziaCollection infUnidCargaVazia;
    TinfUnidTranspVaziaCollection infUnidTranspVazia;
    QString MMSI;
};

// ---- rail modal ----

class TvagCollectionItem {
  public:
    double pesoBC = 0;
    double pesoR = 0;
    QString tpVag;
    QString serie;
    int nVag = 0;
    int nSeq = 0;
    double TU = 0; // useful tonnage
};
class TvagCollection : public TMcObjectList<TvagCollectionItem> {};

class Tferrov {
  public:
    QString xPref;
    TDateTime dhTrem = 0;
    QString dhTremOffset; // as read; empty: the issuer state's zone
    QString xOri;
    QString xDest;
    int qVag = 0;
    TvagCollection vag;
};

// ---- documents carried ----

class TinfUnidCargaCollectionItem {
  public:
    TUnidCarga tpUnidCarga = TUnidCarga::ucContainer;
    QString idUnidCarga;
    TlacresCollection lacUnidCarga;
    double qtdRat = 0;
};
class TinfUnidCargaCollection : public TMcObjectList<TinfUnidCargaCollectionItem> {};

class TinfUnidTranspCollectionItem {
  public:
    TUnidTransp tpUnidTransp{};
    QString idUnidTransp;
    TlacresCollection lacUnidTransp;
    TinfUnidCargaCollection infUnidCarga;
    double qtdRat = 0;
};
class TinfUnidTranspCTeCollection : public TMcObjectList<TinfUnidTranspCollectionItem> {};

class TPeriCollectionItem {
  public:
    QString nONU;
    QString xNomeAE;
    QString xClaRisco;
    QString grEmb;
    QString qTotProd;
    QString qVolTipo;
};
class TPeriCTeCollection : public TMcObjectList<TPeriCollectionItem> {};

class TinfEntregaParcial {
  public:
    double qtdTotal = 0;
    double qtdParcial = 0;
};

class TinfNFePrestParcialCollectionItem {
  public:
    QString chNFe;
};
class TinfNFePrestParcialCollection : public TMcObjectList<TinfNFePrestParcialCollectionItem> {};

class TinfCTeCollectionItem {
  public:
    QString chCTe;
    QString SegCodBarra;
    QString indReentrega; // held as its code
    TinfUnidTranspCTeCollection infUnidTransp;
    TPeriCTeCollection peri;
    TinfEntregaParcial infEntregaParcial;
    TIndicadorEx indPrestacaoParcial = TIndicadorEx::tieNenhum;
    TinfNFePrestParcialCollection infNFePrestParcial;
};
class TinfCTeCollection : public TMcObjectList<TinfCTeCollectionItem> {};

class TinfCTCollectionItem {
  public:
    QString nCT;
    int serie = 0;
    int subser = 0;
    TDateTime dEmi = 0;
    double vCarga = 0;
    TinfUnidTranspCTeCollection infUnidTransp;
};
class TinfCTCollection : public TMcObjectList<TinfCTCollectionItem> {};

class TinfNFeCollectionItem {
  public:
    QString chNFe;
    QString SegCodBarra;
    QString indReentrega;
    TinfUnidTranspCTeCollection infUnidTransp;
    TPeriCTeCollection peri;
};
class TinfNFeCollection : public TMcObjectList<TinfNFeCollectionItem> {};

class TinfNFCollectionItem {
  public:
    QString CNPJ;
    QString UF;
    int nNF = 0;
    int serie = 0;
    TDateTime dEmi = 0;
    double vNF = 0;
    int PIN = 0;
    TinfUnidTranspCTeCollection infUnidTransp;
};
class TinfNFCollection : public TMcObjectList<TinfNFCollectionItem> {};

class TinfMDFeTranspCollectionItem {
  public:
    QString chMDFe;
    QString indReentrega;
    TinfUnidTranspCTeCollection infUnidTransp;
    TPeriCTeCollection peri;
};
class TinfMDFeTranspCollection : public TMcObjectList<TinfMDFeTranspCollectionItem> {};

class TinfMunDescargaCollectionItem {
  public:
    int cMunDescarga = 0;
    QString xMunDescarga;
    TinfCTeCollection infCTe;
    TinfCTCollection infCT;
    TinfNFeCollection infNFe;
    TinfNFCollection infNF;
    TinfMDFeTranspCollection infMDFeTransp;
};
class TinfMunDescargaCollection : public TMcObjectList<TinfMunDescargaCollectionItem> {};

class TinfDoc {
  public:
    TinfMunDescargaCollection infMunDescarga;
};

// ---- insurance ----

class TAverCollectionItem {
  public:
    QString nAver;
};
class TAverCollection : public TMcObjectList<TAverCollectionItem> {};

class TSegCollectionItem {
  public:
    TRspSegMDFe respSeg = TRspSegMDFe::rsEmitente;
    QString CNPJCPF; // the responsible party's CNPJ or CPF
    QString xSeg;    // insurer
    QString CNPJ;    // insurer
    QString nApol;
    TAverCollection aver;
};
class TSegCollection : public TMcObjectList<TSegCollectionItem> {};

// ---- predominant product ----

class TinfLocal {
  public:
    int CEP = 0;
    double latitude = 0;
    double longitude = 0;
};

class TprodPred {
  public:
    TCarga tpCarga{};
    QString xProd;
    QString cEAN;
    QString NCM;
    TinfLocal infLocalCarrega;
    TinfLocal infLocalDescarrega;
};

// ---- totals and the rest ----

class Ttot {
  public:
    int qCTe = 0;
    int qCT = 0;
    int qNFe = 0;
    int qNF = 0;
    int qMDFe = 0;
    double vCarga = 0;
    TUnidMed cUnid = TUnidMed::uM3;
    double qCarga = 0; // gross weight
};

class TautXMLCollectionItem {
  public:
    QString CNPJCPF;
};
class TautXMLCollection : public TMcObjectList<TautXMLCollectionItem> {};

class TinfAdic {
  public:
    QString infAdFisco;
    QString infCpl;
};

class TinfRespTec {
  public:
    QString CNPJ;
    QString xContato;
    QString email;
    QString fone;
    int idCSRT = 0;
    QString hashCSRT;
};

class TinfMDFeSupl {
  public:
    QString qrCodMDFe;
};

// The manifest. Every group and list exists from construction; all four modal groups are always there
// and the writer writes only the one Ide.modal names.
class TMDFe {
  public:
    TMDFe();
    TMDFe(const TMDFe&) = delete;
    TMDFe& operator=(const TMDFe&) = delete;

    TinfMDFe infMDFe;
    TIde Ide;
    Temit Emit; // "emit" is a Qt keyword
    Trodo rodo;
    Taereo aereo;
    Taquav aquav;
    Tferrov ferrov;
    TinfDoc infDoc;
    TSegCollection seg;
    Ttot tot;
    TlacresCollection lacres;
    TautXMLCollection autXML;
    TinfAdic infAdic;
    TinfRespTec infRespTec;
    TinfMDFeSupl infMDFeSupl;
    TprodPred prodPred;
    TProcDFe procMDFe; // "mdfeProc" around "MDFe", layout 3.00
    TSignature signature;
};

} // namespace mdfe
