#pragma once
// What the CT-e and CT-e OS engines share of their events: the cancellation of a stored document, the
// correction letters (a table of one shape per family: CTE_CARTA_CORRECAO, CTEOS_CARTA_CORRECAO), the
// sending of an event batch, and the printing and export of a stored event through the DACTE printer.
// Each engine gives its table names, its message texts and its component set-up.
#include "fiscal/comum/EventoDocumento.h"
#include "fiscal/comum/MotorFiscal.h"
#include "fiscal/transport/ComponenteCTe.h"
#include "platform/core/DateTime.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;
class TMemDataset;
namespace cte {
class TMcCTe;
} // namespace cte

namespace transporte {

// What tells the families apart.
struct TFamiliaEventos {
    QString tabela; // the document's table: "CTE", "CTEOS" (its letters and events are named after it)
    QString coluna; // the document's id column in them: "ID_CTE", "ID_CTEOS"
    std::function<void(cte::TMcCTe& mc)> configurar;
    std::function<void(QIODevice& destino)> carregarXML;
    // The CT-e stores a letter's texts trimmed; the CT-e OS stores them as they were typed.
    bool apararCarta = true;
};

// What the operator writes in a correction letter: the corrected element and its new value.
struct TTextosCarta {
    QString grupo, campo, valor;
    int nroItem = 0;
};

// A correction letter as it is sent, with the authority's answer once sent.
struct TCartaCorrecao : TTextosCarta {
    int id = 0;
    int sequencia = 0;
    QString chave;
    int cStat = 0;
    QString nProt, xMotivo;
};

// The letter fields of an engine (TCTE, TCTEOS name them alike): what it writes, and what a send read and
// got back.
template <class Motor> TTextosCarta TextosCarta(const Motor& m) {
    return {m.GRUPO, m.CAMPO, m.VALOR, m.NRO_ITEM};
}
template <class Motor> void DevolverCarta(const TCartaCorrecao& carta, Motor& m) {
    m.SEQUENCIA = carta.sequencia;
    m.CHAVE = carta.chave;
    m.GRUPO = carta.grupo;
    m.CAMPO = carta.campo;
    m.VALOR = carta.valor;
    m.NRO_ITEM = carta.nroItem;
    m.CSTAT = carta.cStat;
    m.NPROT = carta.nProt;
    m.XMOTIVO = carta.xMotivo;
}

class TEventosCTe {
  public:
    TEventosCTe(fiscal::TMotorFiscal& motor, TFamiliaEventos familia);

    // Asks the justification and sends the cancellation of the stored document; the answer's XML goes
    // to <tabela>_EVENTOS. Closing the box sends nothing.
    void Cancelar(int idDocumento);

    // The letters of a document, newest first, the cursor on `id` (else the first); gives the row count.
    int ListarCartas(int idDocumento, int id, TMemDataset& dados);
    // A new letter with the next sequence of the document (status 0); gives its id.
    int InserirCarta(int idDocumento, const TTextosCarta& textos);
    void AlterarCarta(int id, const TTextosCarta& textos);
    void ExcluirCarta(int id);
    // Reads the letter carta.id (sequence, key and texts into carta), sends it and stores the answer.
    void TransmitirCarta(TCartaCorrecao& carta);

    // The event step (fiscal/comum/EventoDocumento.h) of the component's one event about `chave`: it sends
    // the batch (number 1), the component raising on every answer but a registered one.
    static fiscal::TPassoEvento Passo(cte::TMcCTe& mc, const QString& nome, const QString& chave,
                                      TMcTipoEvento tipo, int sequencia);
    // A stored event (procEventoCTe) printed through a DACTE printer the family set up
    // (TCTE::ImprimirEventoCTe when set).
    static void ImprimirEvento(const QByteArray& xml, TConfigurarDACTE configurar);
    // Its PDF written into the folder (created when missing) by the printer, then the XML unchanged as
    // `nomeXml` beside it. The name is built from a key: only a valid access key is taken.
    static void ExportarEvento(const QByteArray& xml, const QString& pasta, const QString& chave,
                               const QString& nomeXml, TConfigurarDACTE configurar);
    // The events window's reader and printer of the CT-e and CT-e OS (registered by the shell's wiring):
    // the key and time of the first event of the XML, false when it holds none; the report printed
    // (preview) or saved as PDF into the folder with the printer's own defaults.
    static bool LerEventoGuardado(const QByteArray& xml, QString& chave, TDateTime& dhEvento);
    static void ImprimirEventoGuardado(const QByteArray& xml, const QString* pasta);
    // code + key + the sequence in three digits + "-procEventoCTe.xml".
    static QString NomeEvento(const QString& codigo, const QString& chave, int sequencia);

  private:
    QString cartas() const { return m_familia.tabela + QStringLiteral("_CARTA_CORRECAO"); }
    // A letter's text as the family stores it.
    QString texto(const QString& t) const;

    fiscal::TMotorFiscal& m_motor;
    TFamiliaEventos m_familia;
};

} // namespace transporte
