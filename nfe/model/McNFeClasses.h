#pragma once
// One NF-e or NFC-e in memory: a tree of plain objects, one class per group of the layout, each
// created and owned by its parent, with an owning list for every repeated group. Amounts are
// Currency unless a group says otherwise; dates are day counts, 0 meaning "no date".
#include "dfe/xml/mcnSignature.h"
#include "nfe/model/McNFeItens.h"
#include "nfe/model/conversao/mcnConversaoNFe.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/dfeutil/McObjectList.h"

#include <QString>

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

// Government purchase and advance payments: their fields come with the tax-reform groups.
class TgCompraGov {};
class TgPagAntecipadoCollectionItem {};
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
    int CEP = 0;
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

// ---- groups filled by the totals, transport and payment code ----

class TTotal {};
class TTransp {};
class TCobr {};
class TpagCollectionItem {};
class TpagCollection : public TMcObjectList<TpagCollectionItem> {};
class TinfIntermed {};
class TInfAdic {};
class TExporta {};
class TCompra {};
class Tcana {};
class TinfRespTec {};
class Tagropecuario {};

// ---- authorisation and NFC-e supplement ----

// The authorisation protocol of the note; a note with nProt is written inside "nfeProc".
class TProcNFe {
  public:
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taProducao;
    QString verAplic;
    QString chNFe;
    TDateTime dhRecbto = 0;
    QString nProt;
    QString digVal;
    int cStat = 0;
    QString xMotivo;
};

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
};
