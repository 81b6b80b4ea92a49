#pragma once
// The program's CT-e engine over the CTE tables: a scratch pad holding one CT-e record and the child row
// being worked on, created for one operation and freed after it. Not the document model (cte::TCTe):
// GerarCTe fills one of those from the stored rows. Data operations raise EDatabaseError whose text is
// the operation's own message, a carriage return and the database's message.
#include "fiscal/comum/MotorFiscal.h"
#include "fiscal/comum/SituacaoImpressa.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QString>

#include <functional>

class QIODevice;
class TComboItens;
class TMemDataset;
namespace cte {
class TCTe;
class TMcCTe;
class TMcCTeDACTeRL;
} // namespace cte

class TCTE : public fiscal::TMotorFiscal {
  public:
    TCTE();

    // ---------------------------------------------------------------- fields
    int ID_CTE = 0;
    int ID = 0;
    int CRT = 0, SERIE = 0, NCT = 0, CFOP = 0;
    int TPCTE = 0;
    bool INDGLOBALIZADO = false;
    int TPSERV = 0;
    int TOMA = 0;
    int INDIETOMA = 0;
    int ID_TOMADOR = 0, ID_REMETENTE = 0, ID_DESTINATARIO = 0, ID_EXPEDIDOR = 0, ID_RECEBEDOR = 0;
    Currency VTPREST, VREC, VCARGA, VTOTTRIB;
    QString NATOP;
    int CST = 0;
    int CMUNINI = 0;
    QString XMUNINI, UFINI;
    int CMUNFIM = 0;
    QString XMUNFIM, UFFIM;
    QString PROPRED, XOUTCAT, RNTRC, XOBS;
    QString CHAVE;
    int CSTAT = 0;
    QString XMOTIVO, NPROT;
    Currency VBC, PICMS, VICMS, PREDBC, VCRED;
    Currency PREDBCOUTRAUF, VBCOUTRAUF, PICMSOUTRAUF, VICMSOUTRAUF;
    int ID_INFO_CARGA = 0;
    int CUNID = 0;
    QString TPMED;
    Currency QCARGA;
    int ID_CHAVES = 0;
    int ID_EMISSOR_CTE_ANT = 0;
    int ID_CartaCorrecao = 0, SEQUENCIA = 0;
    QString GRUPO, CAMPO, VALOR;
    int NRO_ITEM = 0;
    TDateTime Periodo = 0;
    QString Local;
    Currency Total;
    int QTD_REG = 0;
    TDateTime DATA_EMISSAO = 0;
    bool EnvioXMLAuto = false;

    // Every field back to zero, empty or off (EnvioXMLAuto included).
    void Limpar();

    // ---------------------------------------------------------------- the CT-e row
    // A new row with the defaults of a new CT-e and the next number of the series; ID_CTE is the new row.
    // The number is taken in the insert's transaction, so a failed insert leaves the setting unchanged.
    void Inserir();
    void Carregar();
    // Warns and gives false on the first failed check; otherwise updates the row (the emission time
    // moves to now) and gives true.
    bool Salvar();
    void Excluir();
    // The month of Periodo (of the taker ID_TOMADOR when 1 or more), newest first, the cursor on ID
    // (else the first row); QTD_REG rows, Total the authorised CT-e's service value.
    void Listar(TMemDataset& dados);
    // The stored XML into the stream, rewound; CHAVE is the row's key.
    void CarregarXML(QIODevice& destino);
    // The marks every print of the row's stored XML carries (fiscal::SituacaoDaLinha): the stored document
    // keeps its authorisation after a registered cancellation.
    fiscal::TSituacaoImpressa Situacao();
    // DATA_EMISSAO of a CT-e not yet settled at the authority, empty when there is none.
    void BuscarPendente();

    // ---------------------------------------------------------------- child rows
    void ListarInfCarga(TMemDataset& dados);
    void InserirInfCarga();
    void ExcluirInfCarga();
    // The CT-e's stored cargo quantity, read through the data module (its message on a failure).
    Currency SomarQuantidadeCarga(int idCte);
    void ListarChaves(TMemDataset& dados);
    // The NF-e key CHAVE, reduced to its digits; an invalid key warns and stores nothing.
    void InserirChave();
    void ExcluirChave();
    void CarregarICMS();
    void SalvarICMS();
    void ListarChavesAnteriores(TMemDataset& dados);
    void InserirChaveAnterior();
    void ExcluirChaveAnterior(int id);

    // ---------------------------------------------------------------- choice lists
    static void CarregarCFOPs(TComboItens& combo);
    static void CarregarTomadores(TComboItens& combo);
    static void CarregarTiposCTe(TComboItens& combo);
    static void CarregarTiposServico(TComboItens& combo);
    static void CarregarIndicadoresIE(TComboItens& combo);
    static void CarregarCSTs(TComboItens& combo);
    static void CarregarUnidades(TComboItens& combo);
    static void CarregarUFs(TComboItens& combo);
    static void CarregarMunicipios(TComboItens& combo, const QString& uf);

    // A copy of the record ID_CTE (cargo rows, NF-e keys and ICMS, not the previous CT-e keys nor the
    // authority's answer) under the next number of the series, in one transaction; ID_CTE is the copy.
    bool Clonar();

    // ---------------------------------------------------------------- building the document
    // Fills `doc` (layout 4.00, model 57) from the record ID_CTE, its child rows, the parties' client
    // records and the issuer settings. The responsible technician's CSRT is not part of the model: the
    // caller hands it to the writer (fiscal::RespTecnico()). The record is cleared afterwards, ID_CTE kept.
    void MontarCTe(cte::TCTe& doc);

    // ---------------------------------------------------------------- at the authority
    // Configures the component from the shop's settings (model 57, layout 4.00, environment, the issuer's
    // state, certificate, folders, the technician's CSRT); true when a certificate was loaded.
    bool ConfigurarMc(cte::TMcCTe& mc);
    // MontarCTe into a new document of the configured component, signed and, when asked, validated.
    void GerarCTe(cte::TMcCTe& mc, bool validar);
    // Stores the component's answer into the row ID_CTE: mode 0 after building, 1 after sending, 2 after
    // consulting. An authorisation whose protocol is not the sent document's (key, environment, digest)
    // is refused with a warning and nothing is stored. True when the XML was stored.
    bool SalvarRetorno(cte::TMcCTe& mc, int modo, const QString& chave);
    // Builds, stores the signed document, sends, stores the answer; an authorised CT-e is printed.
    void Transmitir(int idCte);
    // Consults the stored document of ID_CTE and stores the answer.
    void Consultar();

    // ---------------------------------------------------------------- printing
    // The DACTE as the shop prints it: portrait, 7 mm margins, the system's footer line; the logo only
    // "Imprimir" adds.
    static void ConfigurarDACTE(cte::TMcCTeDACTeRL& dacte);
    // The DACTE of the stored XML of ID_CTE, through ImprimirCTe when set, else the printer's preview.
    // A row without a stored document warns and prints nothing.
    void Imprimir();
    // The DACTE of the stored XML of ID_CTE written as <key>-cte.pdf into the folder; CHAVE is the
    // document's key (only a valid 44-digit key names the file). Gives the file's path.
    QString ImprimirPDF(const QString& pasta);

    // ---------------------------------------------------------------- events
    // Asks the justification and sends the cancellation of ID_CTE; the event's answer is kept in
    // CTE_EVENTOS. Closing the box sends nothing.
    void Cancelar();
    // The correction letters of ID_CTE, newest first, the cursor on ID (else the first); QTD_REG rows.
    void ListarCartasCorrecao(TMemDataset& dados);
    // A new letter of ID_CTE (GRUPO, CAMPO, VALOR, NRO_ITEM) with the next sequence; ID_CartaCorrecao.
    void InserirCartaCorrecao();
    void AlterarCartaCorrecao();
    void ExcluirCartaCorrecao();
    // Sends the letter ID_CartaCorrecao and keeps the authority's answer in its row.
    void TransmitirCartaCorrecao();
    // A stored event (procEventoCTe) printed, or written as its PDF and XML into the folder; the XML is
    // named after CHAVE and SEQUENCIA.
    void ImprimirCartaCorrecao(const QByteArray& xml);
    void ExportarCartaCorrecao(const QByteArray& xml, const QString& pasta);
    // Service in disagreement (610110) about other carriers' CT-e, one row per key.
    void ListarRejeicoes(TMemDataset& dados);
    // A new row for CHAVE ("Chave já cadastrada" when it is there); ID is the row.
    void InserirRejeicao();
    // Sends the disagreement of the row ID (key CHAVE) with the operator's reason and keeps the answer.
    void TransmitirRejeicao(const QString& observacao);
    // A disagreement the authority registered, by any of the family's registering codes.
    static bool RejeicaoRegistrada(int cstat);
    void ImprimirRejeicao(const QByteArray& xml);
    void ExportarRejeicao(const QByteArray& xml, const QString& pasta);
    void ExcluirRejeicao();

    // Hook of the tests: prints a stored event through the component's linked DACTE printer.
    static inline std::function<void(cte::TMcCTe& mc)> ImprimirEventoCTe;

    // ---------------------------------------------------------------- export, mail and the monthly package
    // The stored CT-e ID_CTE into Local: its DACTE as <key>-cte.pdf and its XML as <key>.xml; CHAVE is
    // the document's key. No status is checked.
    void Exportar();
    // Mails the authorised CT-e ID_CTE (DACTE and XML) to the shop and to the taker, whose stored
    // address the user confirms or changes.
    void EnviarEmailTomador();
    // Mails the correction letter ID_CartaCorrecao (event PDF and XML) to the shop and to the taker.
    void EnviarEmailCartaCorrecao();
    // The CSV summary of the month of `data`, in the package's working folder.
    void GerarRelatorioCSV(TDateTime data);
    // The month's XML files and summary, zipped and mailed to the accountant, then the month recorded
    // (unattended when EnvioXMLAuto). 0, or the ID of the first CT-e that still needs correction.
    int EnviarXMLContabilidade(TDateTime data);
    // The zip writer's progress (a percentage) as the package's progress text.
    static void ProgressoCompactacao(int percentual);
    // The package's working folder, its CSV summary and the zip mailed, under the program's folder.
    static QString PastaTemporariaXML();
    static QString ArquivoRelatorioXML(TDateTime data);
    static QString ArquivoZipXML(TDateTime data);

    // Hooks of the shell and the tests, for the CT-e and the CT-e OS component alike: adjusts a
    // configured component (service addresses, trusted authorities) and prints the DACTE of the loaded
    // documents through the attached printer (unset: the printer's own print with its preview).
    static inline std::function<void(cte::TMcCTe& mc)> AjustarComponente;
    static inline std::function<void(cte::TMcCTe& mc)> ImprimirCTe;

  private:
    void listarFilhas(TMemDataset& dados, const QString& sql, const QString& texto);
};
