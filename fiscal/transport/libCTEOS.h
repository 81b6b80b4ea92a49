#pragma once
// The program's CT-e OS engine over the CTEOS table: a scratch pad holding one CT-e OS record, created
// for one operation and freed after it. Not the document model (cte::TCTe): MontarCTeOS fills one of
// those (model 67) from the stored row. Data operations raise EDatabaseError whose text is the
// operation's own message, a carriage return and the database's message.
#include "fiscal/comum/MotorFiscal.h"
#include "fiscal/comum/SituacaoImpressa.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QString>

class QIODevice;
class TComboItens;
class TMemDataset;
namespace cte {
class TCTe;
class TMcCTe;
class TMcCTeDACTeRL;
} // namespace cte

class TCTEOS : public fiscal::TMotorFiscal {
  public:
    TCTEOS();

    int ID_CTEOS = 0;
    int ID = 0;
    int ID_TOMADOR = 0;
    int CRT = 0, SERIE = 0, NCT = 0, CFOP = 0, CST = 0;
    int TPCTEOS = 0;
    int TPSERV = 0;
    Currency VTPREST, VREC;
    TDateTime DHVIAGEM = 0;
    QString NATOP;
    int CMUNINI = 0;
    QString XMUNINI, UFINI;
    int CMUNFIM = 0;
    QString XMUNFIM, UFFIM;
    QString TAF, NROREGESTADUAL;
    QString VEIC_PLACA, VEIC_UF, VEIC_RENAVAM;
    QString CPLXOBX, XDESCRSERV;
    QString CHAVE;
    int CSTAT = 0;
    QString XMOTIVO, NPROT;
    TDateTime Periodo = 0;
    Currency Total;
    int QTD_REG = 0;
    TDateTime DATA_EMISSAO = 0;
    QString Local;
    bool EnvioXMLAuto = false;
    int ID_CartaCorrecao = 0, SEQUENCIA = 0, NRO_ITEM = 0;
    QString GRUPO, CAMPO, VALOR;

    // Every field back to zero, empty or off.
    void Limpar();

    // A new row with the defaults of a new CT-e OS, the vehicle, observation and description of the
    // newest row, and the next number of the series; ID_CTEOS is the new row. The number is taken in
    // the insert's transaction, so a failed insert leaves the setting unchanged.
    void Inserir();
    void Carregar();
    // Keeps TAF or the state registration by the end state, then warns and gives false on the first
    // failed check; otherwise updates the row (the emission time moves to now) and gives true.
    bool Salvar();
    // A trip time before `agora` becomes `agora`. When the minute the editor shows changes with it and
    // the time is one the user chose (not the row's own, set by its creation or by the last save's
    // raise), the user is told by the box's name first: the document goes out with another time.
    void ViagemNaoAntesDe(TDateTime agora);
    void Excluir();
    // The month of Periodo (of the taker ID_TOMADOR when 1 or more), newest first, the cursor on ID
    // (else the first row); Total the authorised CT-e OS' service value.
    void Listar(TMemDataset& dados);
    // DATA_EMISSAO of a CT-e OS not yet settled at the authority, empty when there is none.
    void BuscarPendente();

    static void CarregarCFOPs(TComboItens& combo);
    static void CarregarTiposCTe(TComboItens& combo);
    static void CarregarTiposServico(TComboItens& combo);

    // Fills `doc` (layout 4.00, model 67) from the record ID_CTEOS, the taker's client record and the
    // issuer settings. The technician's CSRT goes to the writer (fiscal::RespTecnico()).
    void MontarCTeOS(cte::TCTe& doc);

    // ---------------------------------------------------------------- at the authority, printing and cloning
    // Configures the component from the shop's settings as the CT-e does (TCTE::ConfigurarMc), for model
    // 67 and its documents under "CTeOS"; true when a certificate was loaded.
    bool ConfigurarMc(cte::TMcCTe& mc);
    // The DACTE printer as the CT-e's (TCTE::ConfigurarDACTE), with the shop's logo when its file exists:
    // every print of a CT-e OS carries it.
    static void ConfigurarDACTE(cte::TMcCTeDACTeRL& dacte);
    // MontarCTeOS into a new document of the configured component, signed and, when asked, validated.
    void GerarCTeOS(cte::TMcCTe& mc, bool validar);
    // Stores the component's answer into the row ID_CTEOS: mode 0 after building, 1 after sending, 2
    // after consulting (the alternative key when the component holds no document). An authorisation whose
    // protocol is not the sent document's is refused with a warning and nothing is stored. True when the
    // XML was stored.
    bool SalvarRetorno(cte::TMcCTe& mc, int modo, const QString& chave);
    // Builds, stores the signed document, sends, stores the answer; an authorised CT-e OS is printed.
    void Transmitir(int id);
    // The stored XML into the stream, rewound; CHAVE is the row's key.
    void CarregarXML(QIODevice& destino);
    // The marks every print of the row's stored XML carries (fiscal::SituacaoDaLinha): the stored document
    // keeps its authorisation after a registered cancellation.
    fiscal::TSituacaoImpressa Situacao();
    // The DACTE of the stored XML (through TCTE::ImprimirCTe when set).
    void Imprimir();
    // Consults the stored document and stores the answer.
    void Consultar();
    // The DACTE (<key>-cte.pdf) and the XML (<key>.xml) of the stored document written into `Local`;
    // CHAVE is the document's key. Gives the XML's path.
    QString Exportar();
    // A copy of the record ID_CTEOS under the next number of the series, emitted now, without key,
    // status, protocol and XML, in one transaction; ID_CTEOS is the copy.
    bool Clonar();

    // ---------------------------------------------------------------- events
    // Asks the justification and sends the cancellation of ID_CTEOS; the event's answer is kept in
    // CTEOS_EVENTOS. Closing the box sends nothing.
    void Cancelar();
    // The correction letters of ID_CTEOS, newest first, the cursor on ID (else the first); QTD_REG rows.
    void ListarCartasCorrecao(TMemDataset& dados);
    // A new letter of ID_CTEOS (GRUPO, CAMPO, VALOR, NRO_ITEM) with the next sequence; ID_CartaCorrecao.
    void InserirCartaCorrecao();
    void AlterarCartaCorrecao();
    void ExcluirCartaCorrecao();
    // Sends the letter ID_CartaCorrecao and keeps the authority's answer in its row.
    void TransmitirCartaCorrecao();
    // A stored letter (procEventoCTe) printed, or written as its PDF and XML into the folder; the XML is
    // named after CHAVE and SEQUENCIA.
    void ImprimirCartaCorrecao(const QByteArray& xml);
    void ExportarCartaCorrecao(const QByteArray& xml, const QString& pasta);

    // ---------------------------------------------------------------- export, mail and the monthly package
    // Mails the authorised CT-e OS ID_CTEOS (DACTE and XML) to the shop and to the taker, whose stored
    // address the user confirms or changes.
    void EnviarEmailTomador();
    // Mails the correction letter ID_CartaCorrecao (event PDF and XML) to the shop and to the taker.
    void EnviarEmailCartaCorrecao();
    // The CSV summary of the month of `data`, in the package's working folder.
    void GerarRelatorioCSV(TDateTime data);
    // The month's XML files (the cancelled ones left out) and summary, zipped and mailed to the accountant,
    // then the month recorded (unattended when EnvioXMLAuto). 0, or the ID of the first CT-e OS that still
    // needs correction.
    int EnviarXMLsContabilidade(TDateTime data);
    // The zip writer's progress (a percentage) as the package's progress text.
    static void ProgressoCompactacao(int percentual);
    // The package's working folder, its CSV summary and the zip mailed, under the program's folder.
    static QString PastaTemporariaXML();
    static QString ArquivoRelatorioXML(TDateTime data);
    static QString ArquivoZipXML(TDateTime data);
};
