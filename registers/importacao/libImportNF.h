#pragma once
// One NF-e XML file stored in the shop's database: as a purchase entry (mode 1: XML_ENTRADA and its
// items), as a note the shop issued (mode 2) or as a new note cloned from a model-55 file (mode 3, both
// into the NF tables, their groups through the fiscal engine's seam). Also the lookups the purchase-entry
// windows use: the internal product code proposed from earlier imports, the linking of unlinked items, the
// oldest pending entry.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class TDataSet;
class TSQLQuery;
namespace nfe {
class TNFe;
}

// One det of the file, every enumerated value already its layout code (0 when not kept).
struct TImportNFItem {
    int nItem = 0;
    QString cProd, cEAN, cBarra, xProd, NCM, CEST, cBenef, CFOP, uCom, cEANTrib, cBarraTrib, uTrib;
    Currency qCom, vUnCom, qTrib, vFrete, vSeg, vDesc, vOutro;
    int indTot = 0;
    QString infAdProd;

    // ICMS
    int orig = 0, CST = 0, modBC = 0, modBCST = 0, motDesICMS = 0, motDesICMSST = 0;
    Currency pRedBC, vBC, pICMS, vICMS, vBCFCP, pFCP, vFCP, pMVAST, pRedBCST, vBCST, pICMSST, vICMSST;
    Currency vBCFCPST, pFCPST, vFCPST, vICMSSTDeson, vICMSDeson, vICMSOp, pDif, vICMSDif, pFCPDif, vFCPDif;
    Currency vFCPEfet, vBCSTRet, pST, vICMSSubstituto, vICMSSTRet, vBCFCPSTRet, pFCPSTRet, vFCPSTRet;
    Currency pRedBCEfet, vBCEfet, pICMSEfet, vICMSEfet, qBCMonoRet, adRemICMSRet, vICMSMonoRet, pCredSN;
    Currency vCredICMSSN;

    // PIS, COFINS, IPI
    int PIS_CST = 0, indSomaPISST = 0, COFINS_CST = 0, indSomaCOFINSST = 0, IPI_CST = 0;
    Currency PIS_vBC, pPIS, vPIS, PIS_qBCProd, PIS_vAliqProd;
    Currency COFINS_vBC, pCOFINS, vCOFINS, COFINS_qBCProd, COFINS_vAliqProd;
    Currency IPI_vBC, pIPI, vIPI;
    QString cEnq;

    // Fuel
    int cProdANP = 0;
    QString descANP, CODIF, UFCons;
    Currency pGLP, pGNn, pGNi, vPart, qTemp, CIDE_qBCProd, CIDE_vAliqProd, vCIDE;
    struct TOrigem {
        int indImport = 0;
        int cUFOrig = 0;
        Currency pOrig;
    };
    std::vector<TOrigem> origComb;

    // New vehicle
    int tpOp = 0, anoMod = 0, anoFab = 0, tpVeic = 0, espVeic = 0, condVeic = 0, lota = 0, tpRest = 0;
    QString chassi, cCor, xCor, pot, cilin, pesoL, pesoB, nSerie, tpComb, nMotor, CMT, dist, tpPint, VIN;
    QString cMod, cCorDENATRAN;

    // Interstate ICMS: never carried over from the file, stored as zeros.
    Currency vBCUFDest, pICMSInter, pICMSUFDest, vICMSUFDest, vBCFCPUFDest, pFCPUFDest, vFCPUFDest;
};

// The groups of the note that modes 2 and 3 store besides its items.
struct TImportNFLocal {
    QString CNPJCPF, IE, xNome, xLgr, nro, xCpl, xBairro, xMun, UF, fone;
    int cMun = 0;
    QString CEP; // eight digits of text
};
struct TImportNFDados {
    TImportNFLocal Entrega, Retirada;
    // Transport: the carrier and its vehicle.
    int modFrete = 0;
    QString TranspCNPJCPF, TranspIE, TranspXNome, TranspXEnder, TranspXMun, TranspUF;
    QString VeicPlaca, VeicUF, VeicRNTC;
    struct TPagamento {
        int tPag = 0;
        int tBand = -1;
        Currency vPag;
        QString cAut;
    };
    std::vector<TPagamento> Pagamentos;
    Currency vTroco;
    struct TReboque {
        QString placa, UF, RNTC;
    };
    std::vector<TReboque> Reboques;
    struct TReferencia {
        QString refNFe;
        bool produtor = false; // a refNFP group; other kinds (model 1/1A, CT-e, ECF) are not stored
        int cUF = 0;
        QString AAMM, CNPJCPF, IE, mod;
        int serie = 0;
        int nNF = 0;
    };
    std::vector<TReferencia> Referencias;
    struct TVolume {
        int qVol = 0;
        QString esp, marca, nVol;
        Currency pesoL, pesoB;
    };
    std::vector<TVolume> Volumes;
    std::vector<TImportNFItem> Itens;
};

class TImportNF {
  public:
    TImportNF();
    ~TImportNF();
    TImportNF(const TImportNF&) = delete;
    TImportNF& operator=(const TImportNF&) = delete;

    // ---- input and results ----
    QString Arquivo;
    int TipoImportacao = 0;
    int ID_NF = 0;
    int ID_FORNECEDOR = 0;
    int ID_DESTINATARIO = 0;
    // Extra trusted CAs (PEM) for the signer check; empty: the program's own.
    QString ArquivoCA;

    // ---- header of the last file read ----
    QString CHAVE;
    int Modelo = 0;
    QString NATOP, SERIE, NNF;
    TDateTime DATA_EMISSAO = 0, HORA_EMISSAO = 0, DATA_SAI_ENT = 0, HORA_SAI_ENT = 0;
    int TPNF = 0, IDDEST = 0, FINNFE = 0, INDFINAL = 0, INDPRESS = 0, INDINTERMED = 0;
    QString CNPJ_INTERMED, IDCADINTTRAN, INFADFISCO, INFCPL, XNEMP, XPED;
    int CSTAT = 0;
    QString NPROT, XMOTIVO;
    int CRT = 0;
    QString CNPJ_EMISSOR, IE_EMISSOR, RAZAO_EMISSOR;
    QString LOGRADOURO_EMISSOR, NRO_EMISSOR, COMPLEMENTO_EMISSOR, BAIRRO_EMISSOR, MUNICIPIO_EMISSOR,
        UF_EMISSOR, FONE_EMISSOR;
    int CODMUNIC_EMISSOR = 0;
    QString CEP_EMISSOR;
    QString CNPJ_DESTINATARIO, IE_DESTINATARIO, RAZAO_DESTINATARIO, EMAIL_DESTINATARIO;
    int INDIEDEST = 0;
    QString LOGRADOURO_DESTINATARIO, NRO_DESTINATARIO, COMPLEMENTO_DESTINATARIO, BAIRRO_DESTINATARIO,
        MUNICIPIO_DESTINATARIO, UF_DESTINATARIO, FONE_DESTINATARIO;
    int CODMUNIC_DESTINATARIO = 0;
    QString CEP_DESTINATARIO;
    int MODFRETE = 0;
    Currency VPROD, VDESC, VSEG, VFRETE, VOUTRO, VNF, VBC, VICMS, VBC_ST, VPIS, VCOFINS, VIPI, VST, VICMS_ST;
    Currency VPIS_ST, VCOFINS_ST;

    // Reads Arquivo and stores it as TipoImportacao says. Stops (a warning or a question answered No)
    // return normally; a file that cannot be read or stored raises.
    void ImportarXML();
    // The same over a note already read; `xml` is what goes into the XML column. Raises on failures.
    void ImportarNFe(const nfe::TNFe& nfe, const QByteArray& xml);

    // The header and working data of a note (every value as the file has it, codes as the layout's).
    void LerNota(const nfe::TNFe& nfe);
    const TImportNFDados& Dados() const { return m_dados; }

    // The internal product code proposed for an item: the same supplier's earlier item with the same
    // external code, else any earlier item with the same description; empty when none.
    QString ObterCodigoInterno(const QString& codigoExterno, const QString& cnpj, const QString& descricao);
    bool ChaveExisteNF(const QString& chave);
    bool ChaveExisteXMLEntrada(const QString& chave);
    // ID of the NF row holding the key, 0 when none.
    int BuscarNFPorChave(const QString& chave);
    // Links every item whose CPROD_INT is exactly empty (columns ID, CPROD_EXT, XPROD, CPROD_INT).
    void VincularCodigosAnteriores(TDataSet& itens, const QString& cnpj);
    void GravarCodigoInterno(int idItem, const QString& codigo);
    // Prints the DANFE of the purchase XML stored under the ID.
    void ImprimirXMLEntrada(int idEntrada);
    TDateTime DataPendenteMaisAntiga();

    // ---- the fiscal engine, installed by the shell ----
    // The DANFE printer of stored XML: the engine's A4 DANFE; unset, printing is reported as not
    // available.
    static inline std::function<void(const QByteArray& xml)> ImprimirDANFE;
    // Stores every group of `dados` (places, transport, payments, trailers, references, volumes, items)
    // under the NF row `idNF`, inside the open operation on the data module's transaction; raises on a
    // failure, which undoes the whole note. Unset, modes 2 and 3 are reported as not available and store
    // nothing.
    static inline std::function<void(int idNF, const TImportNFDados& dados)> GravarGruposNota;
    // Why the file cannot be cloned as a new NF-e of the shop (the layouts it carries take no letters in
    // the CNPJ of the shop nor of any party the clone carries), empty when it can; an empty file asks
    // for the shop and what every note carries. Unset, clones are reported as not available.
    static inline std::function<QString(const nfe::TNFe& arquivo)> RecusaDoLeiaute;

  private:
    // File -> bytes and model, with the limits, the hardened parse and the signature warning. False
    // when the user chose not to go on.
    bool carregar(QByteArray& xml, nfe::TNFe& nfe);
    bool conferirAssinatura(const QByteArray& xml, const nfe::TNFe& nfe);
    // Each shows its warning and returns true when the file must stop before anything is stored: a clone
    // the shop cannot issue (with the file's parties, once it is read), an Id that holds no access key.
    bool cloneRecusado(const nfe::TNFe& arquivo);
    bool semChave(const nfe::TNFe& nfe);
    void gravarEntrada(const QByteArray& xml);
    void gravarNota(const QByteArray& xml);
    int fornecedorDoEmissor();
    int clienteDe(bool emissor);
    TSQLQuery& consulta(const QString& sql);

    TImportNFDados m_dados;
    std::unordered_map<QString, std::unique_ptr<TSQLQuery>> m_consultas;
};
