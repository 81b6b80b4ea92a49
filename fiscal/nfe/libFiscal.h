#pragma once
// The program's NF-e/NFC-e engine over its fiscal tables: a scratch pad that holds one note (header,
// one current item with its tax groups, one place, one carrier, one payment row), created for one
// use and freed after it. The note store (header, items, payments, references, places, transport,
// tax groups, clone and the spreading of note-level values) raises EDatabaseError whose text is the
// operation's own message, a carriage return and the database's message; it shows nothing itself.
#include "fiscal/comum/MotorFiscal.h"
#include "fiscal/comum/RespTecnico.h"
#include "fiscal/comum/SituacaoImpressa.h"
#include "fiscal/nfe/ItemNota.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class QIODevice;
class TComboItens;
class TMcDFeReport;
namespace nfe {
class TMcDFeDANFeReport;
class TMcNFe;
class TMcNFeDANFCeFortes;
class TMcNFeDANFeRL;
class TNFe;
} // namespace nfe
struct TdocZipCollectionItem;
namespace fiscal {
struct TAcumuladosNFe;
struct TLinhasDaNota;
class TClonagemNota;
class TCodigosNFe;
class TContabilidadeNF;
class TDistribuicaoNSU;
class TEmissaoNF;
class TEventosNF;
class TImpressaoNF;
class TInutilizacaoNF;
class TMontagemNFe;
class TNotaCabecalho;
class TNotaDaVenda;
class TNotaItens;
class TNotaPagamentos;
class TNotaReferencias;
class TNotaTributos;
class TRateioItens;
} // namespace fiscal
class TMemDataset;
class TSQLQuery;

// The engine's fields with their defaults; the setters of the three document fields are TFiscal's. The
// current item's fields are the item value's (fiscal/nfe/ItemNota.h).
struct TDadosFiscal : fiscal::TItemNota {
    // Identifiers and selection.
    int ID_NF = 0;
    int ID_Item = 0;
    int ID = 0;
    int ID_Pagamento = 0;
    int ID_Cliente = 1;
    int ID_VENDA = 0;
    int Modelo = 0;
    uint8_t Tipo = 0;
    TDateTime Periodo = 0;
    TDateTime AAMM = 0;
    bool PedirDocumento = false;
    bool EnvioXMLAuto = false;
    // The correction letter being sent: its sequence and text.
    int NSEQ_EVENTO = 0;
    QString XCORRECAO;
    // The folder ExportarNF writes into.
    QString Local;

    // Note header.
    int CRT = 1;
    QString NATOP = QStringLiteral("VENDA");
    int SERIE = 0;
    int NNF = 0;
    int TPNF = 1;
    int IDDEST = 1;
    int FINNFE = 1;
    int INDFINAL = 1;
    int INDPRESS = 1;
    TDateTime DATA_EMISSAO = 0;
    TDateTime HORA_EMISSAO = 0;
    TDateTime DATA_SAI_ENT = 0;
    TDateTime HORA_SAI_ENT = 0;
    QString INFADFISCO;
    QString INFCPL;
    bool LEI_TRANSP_FISCAL = false;
    int INDINTERMED = 0;
    const QString& CNPJ_INTERMED() const { return m_cnpjIntermed; }
    QString IDCADINTTRAN;
    int MODFRETE = 9;

    // Result of the last web-service call and the access key.
    QString CHAVE;
    int CSTAT = 0;
    QString NPROT;
    QString XMOTIVO;

    // Party and address (places, carrier, producer reference).
    const QString& CNPJCPF() const { return m_cnpjcpf; }
    const QString& IE() const { return m_ie; }
    QString XNOME, XLGR, NRO, XCPL, XBAIRRO, XMUN, UF, FONE, XENDER;
    int CMUN = 0;
    QString CEP; // eight digits of text, empty when none
    int CUF = 0;
    QString VEIC_PLACA, VEIC_UF, VEIC_RNTC;

    // Transport volume.
    int QVOL = 0;
    QString ESP, MARCA, NVOL;
    Currency PESOL, PESOB;

    // Payment row.
    int TPag = 0;
    Currency VPag, VTroco;
    int TBand = 0;
    QString CAut;

    // The certificate the last configuration read (ConfigurarMc, LerDadosCertificado): its expiry and
    // its holder's CNPJ and name.
    TDateTime VencimentoCertificado = 0;
    QString CNPJ_CERT;
    QString RazaoCert;
    // Why the last LerDadosCertificado read none (the store's or the token's own words); empty when it
    // read one or none was chosen.
    QString ErroCertificado;

    // Documents still pending per model (ContarPendentes).
    int PendentesNFE55 = 0;
    int PendentesNFC65 = 0;
    int PendentesCTE57 = 0;
    int PendentesCTEOS67 = 0;

    // Totals.
    Currency TotalVPROD, TotalVDESC, TotalVSEG, TotalVFRETE, TotalVOUTRO, TotalVST, TotalNF, TotalOutros;
    Currency TotalVBC, TotalVICMS, TotalVBC_ST, TotalVICMS_ST, TotalVPIS, TotalVCOFINS, TotalVPIS_ST;
    Currency TotalVCOFINS_ST, TotalVIPI;
    Currency TotalPagamentos, TotalPORIG;
    Currency TotalNFs() const { return m_totalNFs; }
    Currency TotalNFsEntradas, TotalNFsSaidas, TotalNFsDevolvidas;

  protected:
    QString m_cnpjIntermed;
    QString m_cnpjcpf;
    QString m_ie;
    Currency m_totalNFs;
};

class TFiscal : public TDadosFiscal, public fiscal::TMotorFiscal {
  public:
    TFiscal();
    ~TFiscal();
    TFiscal(const TFiscal&) = delete;
    TFiscal& operator=(const TFiscal&) = delete;

    // fiscal::ContarPendentes (fiscal/comum/DocumentosPendentes.h) into the Pendentes fields.
    void ContarPendentes();

    // The month register of the accountant package (fiscal/comum/RelatorioXMLMes.h), which every
    // family shares.
    bool RelatorioXMLRegistrado(int modelo, TDateTime data);
    void InserirRelatorioXML(int modelo, bool possui, TDateTime data);
    void RegistrarRelatorioXML(int modelo);

    // ---- the monthly accountant package (models 55 and 65) ----
    // Writes the month's XML files and the CSV summary, zips and mails them to the accountant, then
    // records the month. Returns 0, or the NF.ID of the first note that still needs correction. A package
    // that cannot be zipped stops there: the files stay, nothing is mailed or recorded.
    int EnviarXMLsContabilidade(int modelo, TDateTime data);
    // The CSV summary of the model's notes of the month, in the model's working folder.
    void GerarRelatorioXMLsMes(int modelo, TDateTime data);
    // The working folder of the model's package and the files it makes (empty for another model).
    static QString PastaTemporariaXML(int modelo);
    static QString ArquivoRelatorioXML(int modelo, TDateTime data);
    static QString ArquivoZipXML(int modelo, TDateTime data);
    // RELATORIO_XML rows whose month lies between the dates, newest written first.
    void ListarRelatorioXML(TMemDataset& dados, TDateTime inicio, TDateTime fim);
    void ExcluirRelatorioXML(int id);

    // ---- the certificate as the fiscal settings window shows it ----
    // Configures a fresh component, which loads the configured certificate, and keeps its holder's CNPJ
    // and name beside its expiry (VencimentoCertificado). False when none could be read.
    bool LerDadosCertificado();
    // The certificates of the store: an empty first item, then "holder|serial" for each.
    void ListarCertificados(QStringList& itens);

    // ---- mailing a note and exporting a month of notes, as A4 PDFs with their XML ----
    // Mails the authorised note ID_NF (A4 PDF and XML) to the shop and to the note's client.
    void EnviarEmailNF();
    // Writes <key>.xml and the A4 PDF of every note of the model in the month (of one client when
    // idCliente > 0) into the folder.
    void ExportarNFsMes(int modelo, int idCliente, TDateTime data, const QString& pasta);

    // Loads the configured certificate (the A1 file, or the token's chosen by its serial number) as
    // issuing does; true when one is configured and could be read, with its expiry in
    // VencimentoCertificado and its holder in CNPJ_CERT and RazaoCert.
    bool ConfigurarMc();

    // ---- a note from a stored sale and the sale link ----
    // Builds the note of model Modelo (65 NFC-e, 55 NF-e) from the stored sale ID_VENDA (items with the
    // tax rule of their NCM and CEST, payments, instalments as store credit) and, with `emitir`, issues
    // it; ID_NF is then the note built. A failure is shown and gives false with ID_NF 0.
    bool CriarNFdaVenda(bool emitir);
    // Replaces the engine's own build (the checkout's tests); unset, the engine builds the note itself.
    static inline std::function<bool(TFiscal& fiscal, bool emitir)> MotorNFdaVenda;
    // The note whose sale is ID_VENDA, 0 when none.
    int BuscarIDNFdaVenda();
    // The note of the sale with its Modelo and DATA_EMISSAO; 0 when none.
    int CarregarNFdaVenda(int idVenda);
    void VincularVenda(int idNF, int idVenda);
    // The sale may then be issued again under another number.
    void DesvincularVenda(int idNF);
    // The note of the key (digits only), 0 when none.
    int BuscarNFPorChave(const QString& chave);

    // ---- building the document ----
    // Fills `nfe` (layout 4.00) from the note ID_NF: identification, issuer, recipient, places,
    // references, items with their taxes, transport, payments, billing, additional information and
    // totals; stores the totals in NF. Invalid codes warn and leave the model's default; an invalid
    // issuer tax regime raises. The engine is reset afterwards, ID_NF kept.
    void MontarNFe(nfe::TNFe& nfe);
    // Writes the engine's totals into the note ID_NF.
    void SalvarTotais();
    // The key's numeric code of a note number (fiscal/comum/CodigoNumerico.h).
    static int CodigoNumerico(int nNF);
    // The code of a note that already has a key (fiscal/comum/CodigoNumerico.h).
    static int CodigoNumericoDaNota(const QString& chaveGuardada, int modelo, int serie, int nNF);
    // The program maker as the responsible technician (fiscal/comum/RespTecnico.h).
    using TRespTecnico = fiscal::TRespTecnico;
    static TRespTecnico RespTecnico();
    // Closing text of the approximate-tax line (the tax table provider's address).
    static QString FonteIBPT();

    // ---- issuing, without the web services ----
    // Registers a note known by CHAVE (with Modelo, SERIE, NNF, dates and status); ID_NF is its id. A key
    // already stored warns and gives that note's id.
    void InserirNFPorChave();
    // DATA_EMISSAO of a pending note of Modelo (0 when none).
    void DataPrimeiraPendente();
    // Warns when the month's authorised exits reach the plan MaxEmitidoNFMes.
    void VerificarLimiteEmissaoMes();
    // The 44 characters after the first "[" of a status text (from its start when there is none).
    static QString ChaveDoMotivo(const QString& motivo);
    // Builds or reloads the note idNF, sends it and stores the answer; prints an authorised note (or an
    // NFC-e issued offline) and ends with the monthly plan check. Model 0 does nothing.
    void EmitirNF(int idNF, int modelo, int cstatArmazenado);

    // ---- issuing, with the web services ----
    // Configures a fresh component from the shop's settings (environment, issuer's state, model and
    // CSC, emission form, folders, certificate). True when a certificate was loaded; its expiry is then
    // in VencimentoCertificado and its holder in CNPJ_CERT and RazaoCert.
    bool ConfigurarMc(nfe::TMcNFe& mc);
    // MontarNFe into a new note of the configured component, signed and, when asked, validated.
    void GerarNF(nfe::TMcNFe& mc, bool validar);
    // Builds and signs the note ID_NF (of model Modelo) in a fresh component and keeps its key and XML
    // (mode 0), without sending it: the header editor's save.
    void GerarNFSemEnviar(bool validar);
    // Stores the component's answer into the note ID_NF: mode 0 after building, 1 after sending, 2 after
    // consulting, 3 for an NFC-e issued offline. True when the XML was stored too.
    bool SalvarRetorno(nfe::TMcNFe& mc, int modo, const QString& chave);
    // Consults the note ID_NF by its stored XML (by its key when that fails) and stores the answer.
    void ConsultarNF();
    // Consults a 44-digit key and stores the answer into the note ID_NF.
    void ConsultarChave(const QString& chave);
    void ConsultarChaveDoMotivo(const QString& motivo);

    // ---- printing and export of one note, from its stored XML ----
    void ConfigurarDANFE(TMcDFeReport& report);
    void ConfigurarDANFCe(nfe::TMcNFeDANFCeFortes& report);
    // The 80 mm receipt of the note ID_NF; an NF-e is refused.
    void ImprimirCupom();
    // Writes the note ID_NF into Local as <key>-nfe.pdf and <key>.xml; CHAVE is the note's key.
    void ExportarNF();

    // ---- A4 printing, voiding, and printing through the linked report ----
    // Only the footer credit of a report (the A4 receipt keeps its own layout settings).
    void ConfigurarSistemaDANFE(TMcDFeReport& report);
    // The note ID_NF on the page printer: the A4 DANFE for an NF-e (landscape only when the note's tpImp
    // says so), the A4 receipt for an NFC-e; the model is the stored document's.
    void ImprimirA4();
    // The A4 DANFE prepared for one note: ConfigurarDANFE, and the orientation of the note's tpImp.
    void ConfigurarDANFE(nfe::TMcNFeDANFeRL& danfe, const nfe::TNFe& nfe);
    // Prints the A4 DANFE of a purchase XML (another issuer's note), as received.
    void ImprimirDANFEXML(const QByteArray& xml);
    // Asks the authority of Modelo for the state of its service; the answer as the lines the note list
    // shows ("Versão: ", "Ambiente: ", "Status: " ...). Failures of the request are raised.
    QString StatusSefaz();
    // Voids the number of the refused note ID_NF at the authority. Only a voiding the authority accepted
    // (102, or 563/206: already voided) is stored, with the sale unlinked; a failed one reports the
    // error and changes nothing.
    void InutilizarNumeracao();
    // Prints every note of the component through its linked report (or the ImprimirNota hook).
    static void ImprimirNotas(nfe::TMcNFe& mc, nfe::TMcDFeDANFeReport& report);

    // ---- cancellation, correction letters and the rejection of other issuers' notes ----
    // Asks the justification and sends the cancellation of the note ID_NF; only a registered event
    // (135, 136, 155) is stored in NF_EVENTOS, a rejection is shown and stores nothing.
    void CancelarNF();
    void ListarCartasCorrecao(TMemDataset& dados);
    // A new unsent letter of the note ID_NF with XCORRECAO and the next sequence; ID is the new row.
    void InserirCartaCorrecao();
    void AlterarCartaCorrecao();
    // Sends the letter ID (CHAVE, NSEQ_EVENTO, XCORRECAO) and stores the answer in its row.
    void EnviarCartaCorrecao();
    void SalvarRetornoCartaCorrecao(nfe::TMcNFe& mc);
    // The stored event XML of the letter ID, empty when it has none.
    QByteArray XMLCartaCorrecao();
    void ImprimirCartaCorrecao(const QByteArray& xml);
    // Writes 110110<CHAVE><seq>-procEventoNFe.pdf and .xml into the folder; the key must be valid.
    void ExportarCartaCorrecao(const QByteArray& xml, const QString& pasta);
    void EnviarEmailCartaCorrecao();
    void ExcluirCartaCorrecao();
    // A key of another issuer's note (CHAVE) to be rejected; ID is its row.
    void InserirRejeicao();
    // Sends the event 210220 for the row ID (found by CHAVE when ID is 0) and stores the answer.
    void RejeitarNFEntrada();
    // A rejection the authority registered, by any of the family's registering codes.
    static bool RejeicaoRegistrada(int cstat);
    void ListarRejeicoes(TMemDataset& dados);
    QByteArray XMLRejeicao();
    void ImprimirRejeicao(const QByteArray& xml);
    void ExportarRejeicao(const QByteArray& xml, const QString& pasta);
    void ExcluirRejeicao();

    // ---- distribution by NSU and the recipient's manifestation ----
    void ListarNSUs(TMemDataset& dados, TDateTime inicio, TDateTime fim);
    // One NSUS row; by hand a key already present is confirmed first; from the download the key's
    // older summaries go. False when nothing was inserted.
    bool InserirNSU(const QString& nsu, const QString& tipo, const QString& chave, const QString& motivo,
                    const QByteArray& xml, bool manifestada, bool manual);
    // The next batch after ultNSU: its documents and the new UltimoNSU/MaxNSU are stored together, so
    // a failure stores none of them and the next request asks for the same batch again.
    void ConsultarDistribuicaoDFe(int64_t ultNSU);
    void ImprimirNSU(int id);
    // Awareness (210210) or confirmation (210200) of the row ID (CHAVE); a full note is only marked.
    void ManifestarDestinatario(bool notaCompleta, bool ciencia);
    void ExcluirNSU(int id);
    bool ExisteNotaCompletaNSU(const QString& chave);
    // One <key>.xml per full note of the period, or Chaves.txt with every row's key.
    void ExportarXMLsNSU(const QString& pasta, bool somenteChaves, TDateTime inicio, TDateTime fim);

    // Prints the component's events through the report instead of the printer (tests).
    static inline std::function<void(nfe::TMcNFe& mc, nfe::TMcNFeDANFeRL& report)> ImprimirEventoNF;

    // The event report of a stored NF-e event XML (the stored events window), through the A4 printer with
    // its own defaults: printed, or saved as PDF into `pasta` when given.
    void ImprimirEventoNFe(const QByteArray& xml, const QString* pasta);
    // The note key and time of the first event of an event XML; false when it holds no event.
    static bool LerEventoNFe(const QByteArray& xml, QString& chave, TDateTime& dhEvento);

    // Whether a note issued in contingency (99) holds a number of the range: such a range is never voided.
    bool faixaEmContingencia(int modelo, int serie, int inicio, int fim);

    // Hooks of the shell and the tests: adjusts a configured component (service addresses, trusted
    // authorities) and prints through a report instead of the printer.
    static inline std::function<void(nfe::TMcNFe& mc)> AjustarComponente;
    static inline std::function<void(nfe::TMcNFe& mc, nfe::TMcDFeDANFeReport& report)> ImprimirNota;

    // Reads a certificate's expiry; the default reads the A1 file of the settings.
    static std::function<bool(TDateTime& vencimento)> LerCertificado;
    // The A1 reading: a PKCS#12 file opened with its password.
    static bool LerVencimentoA1(const QString& arquivo, const QString& senha, TDateTime& vencimento);

    // ---------------------------------------------------------------- fields
    // Resets every field to its default; PedirDocumento, EnvioXMLAuto, TPOP and QTRIB survive.
    void LimparDados();
    // Digits only; a text without digits, or "0", is empty.
    void SetCNPJCPF(const QString& v);
    void SetCNPJIntermed(const QString& v);
    void SetIE(const QString& v);

    // ---------------------------------------------------------------- note header
    void ListarNotas(TMemDataset& dados);
    bool InserirNF();
    void CarregarNF();
    bool AlterarNF();
    void AlterarClienteNF();
    void ExcluirNF();
    void CarregarTotais();
    void CarregarIntermediador();
    void SalvarIntermediador();
    // True when the note has XML; the stream is rewound either way.
    bool CarregarXML(QIODevice& destino);
    // True when the row ID_NF holds a cancelled note.
    bool NotaCancelada();
    // The marks every print of the row ID_NF's stored note carries (fiscal::SituacaoDaLinha): the stored
    // note keeps its authorisation after a registered cancellation.
    fiscal::TSituacaoImpressa SituacaoNota();
    // The marks of a note the distribution handed out, by its key: cancelled when the NSU rows hold the
    // registered cancellation of that key (its summary or the complete event).
    fiscal::TSituacaoImpressa SituacaoDistribuida(const QString& chave);

    // ---------------------------------------------------------------- items
    // The current item, as the building steps take and give it: the engine's own item fields, which the
    // item windows fill.
    fiscal::TItemNota& ItemAtual() { return *this; }
    void ListarItens(TMemDataset& dados);
    int InserirItem();
    // The item ID_Item with its tax basis; while a note is built, from the rows read with the note.
    void CarregarItem();
    // While a note is built (MontarNFe): the rows of its items and their tax groups, read at once for
    // the note ID_NF inside the caller's operation; the item and group loads take theirs from there.
    std::shared_ptr<fiscal::TLinhasDaNota> LinhasDaNota;
    void LerLinhasDaNota();
    // With codigos also the GTINs, barcodes, benefit code, origin and additional text. The item's ICMS row
    // is left with only what the group of its CSOSN_CST carries; the ICMS, PIS and COFINS groups the product
    // load filled follow a new quantity, price or discount (tributos::AcompanharValor). Gives the names of
    // the groups set by hand whose base the change left behind.
    QStringList AlterarItem(bool codigos);
    void AlterarItemOutros();
    bool ExcluirItem();
    void UltimoNCM(QString& ncm);
    void UltimoCEST(QString& cest);
    // The product register's answer for an item code: taxable unit and quantity per commercial unit,
    // and the ad-rem rate of the product's tax rule (NCM, CEST). False when the code is not registered.
    struct TProdutoTributavel {
        QString UTRIB;
        Currency QTRIB;
        Currency ADREMICMSRET;
        Currency PIS_COFINS_PRED;
    };
    static bool BuscarProdutoTributavel(const QString& cprod, TProdutoTributavel& produto);

    // ---------------------------------------------------------------- code tables
    static void PreencherModBC(TComboItens& combo);
    static void PreencherModBCST(TComboItens& combo);
    static void PreencherMotDesICMS(TComboItens& combo, int cst);
    static void PreencherMotDesICMSST(TComboItens& combo, int cst);
    static void PreencherModFrete(TComboItens& combo);
    static void PreencherTpOp(TComboItens& combo);
    static void PreencherCondVeic(TComboItens& combo);
    static void PreencherTpComb(TComboItens& combo);
    static void PreencherCorDENATRAN(TComboItens& combo);
    static void PreencherTpRest(TComboItens& combo);
    static void PreencherTpVeic(TComboItens& combo);
    static void PreencherEspVeic(TComboItens& combo);
    static void PreencherVIN(TComboItens& combo);

    // ---------------------------------------------------------------- payments and bills
    void ListarPagamentos(TMemDataset& dados);
    void InserirPagamento();
    bool ExcluirPagamento();
    void ListarDuplicatas(TMemDataset& dados);
    int InserirDuplicata(int idNF, const QString& nDup, TDateTime dVenc, Currency vDup);
    void AlterarDuplicata(int id, const QString& nDup, TDateTime dVenc, Currency vDup);
    void ExcluirDuplicata(int id);

    // ---------------------------------------------------------------- clone
    bool ClonarNF();

    // ---------------------------------------------------------------- note-level values over the items
    bool SomarDescontoItens(int idNF);
    void ZerarDescontoItens(int idNF);
    void AplicarDescontoItens(int idNF, Currency percentual);
    bool SomarFreteItens(int idNF);
    void ZerarFreteItens(int idNF);
    void RatearFreteItens(int idNF, Currency valor);
    bool SomarSeguroItens(int idNF);
    void ZerarSeguroItens(int idNF);
    void RatearSeguroItens(int idNF, Currency valor);
    bool SomarOutrosItens(int idNF);
    void ZerarOutrosItens(int idNF);
    void RatearOutrosItens(int idNF, Currency valor);

    // ---------------------------------------------------------------- references, places, transport
    void ListarNFReferenciadas(TMemDataset& dados);
    void InserirNFReferenciada();
    bool ExcluirNFReferenciada();
    void ListarNFProdutorReferenciadas(TMemDataset& dados);
    void InserirNFProdutorReferenciada();
    bool ExcluirNFProdutorReferenciada();
    int CarregarEndereco();
    void SalvarEndereco();
    void ExcluirEndereco();
    // What the layout asks of the delivery (Tipo 0) or pickup (Tipo 1) place held here and the place
    // lacks (street, number, district, town, state), named as its window names the boxes; empty when it
    // lacks nothing or has no document (no place). A place without them would leave the note silently.
    QString LocalIncompleto() const;
    int CarregarTransporte();
    void SalvarTransporte();
    void ListarTransportadoras(TMemDataset& dados);
    void ListarReboques(TMemDataset& dados);
    void InserirReboque();
    void ExcluirReboque();
    void ListarVolumes(TMemDataset& dados);
    void InserirVolume();
    void ExcluirVolume();
    void ListarInfAdFisco(TMemDataset& dados);
    void ListarInfCpl(TMemDataset& dados);

    // ---------------------------------------------------------------- item tax groups
    void CarregarICMS();
    void SalvarICMS();
    // An ICMS column as its engine field, nullptr when the group has no such column (or it is of the
    // other kind): the ICMS windows show and store exactly the columns they name.
    int* CampoInteiroICMS(const QString& coluna);
    Currency* CampoValorICMS(const QString& coluna);
    void CarregarPIS();
    void SalvarPIS();
    void CarregarCOFINS();
    void SalvarCOFINS();
    void CarregarCombustivel();
    void SalvarCombustivel();
    void ListarOrigensCombustivel(TMemDataset& dados);
    void InserirOrigemCombustivel();
    void ExcluirOrigemCombustivel();
    void CarregarICMSInterestadual();
    void SalvarICMSInterestadual();
    void CarregarVeiculoNovo();
    void SalvarVeiculoNovo();
    // Copies the item with every tax group into the note; returns the new item's id (also in ID_Item).
    int CopiarItem(int idNF, int idItem);

  private:
    // The parts, each over this engine's fields.
    friend class fiscal::TClonagemNota;
    friend class fiscal::TCodigosNFe;
    friend class fiscal::TContabilidadeNF;
    friend class fiscal::TDistribuicaoNSU;
    friend class fiscal::TEmissaoNF;
    friend class fiscal::TEventosNF;
    friend class fiscal::TImpressaoNF;
    friend class fiscal::TInutilizacaoNF;
    friend class fiscal::TMontagemNFe;
    friend class fiscal::TNotaCabecalho;
    friend class fiscal::TNotaDaVenda;
    friend class fiscal::TNotaItens;
    friend class fiscal::TNotaPagamentos;
    friend class fiscal::TNotaReferencias;
    friend class fiscal::TNotaTributos;
    friend class fiscal::TRateioItens;
    QString m_causaFalha; // why the last send or consultation found no answer
};
