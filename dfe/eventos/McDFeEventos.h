#pragma once
// What the event service of every document family shares: the Id and issuing-body rules of an event,
// the reading of one answer (a retEvento's infEvento), and the stored procEvento text (the signed
// event followed by its answer). Each family names its own elements (TFamiliaEvento); the NF-e sends
// its events in batches on top of this, the CT-e and the MDF-e one per request (TEventoUnico).
#include "dfe/conversao/McDFeConversao.h"
#include "dfe/xml/McXmlMensagem.h"
#include "platform/core/DateTime.h"

#include <QString>

#include <vector>

class TMcXmlNode;

namespace dfe::eventos {

// Who may register an event of a type on a document, as the family's layout gives it.
enum class TParteEvento {
    Emitente,               // the document's issuer, the one its key names
    Destinatario,           // its recipient (the NF-e's manifestations)
    EmitenteOuDestinatario, // either of them (an NF-e's item destined for personal use: the importer's or the
                            // buyer's)
    Outra,                  // another party the layout names (the authority, a carrier, the service's taker)
};

// The names a family gives the parts of its event messages.
struct TFamiliaEvento {
    QString tagEvento;    // "evento", "eventoCTe", "eventoMDFe"
    QString tagRetorno;   // "retEvento", "retEventoCTe", "retEventoMDFe"
    QString tagProc;      // "procEventoNFe", "procEventoCTe", "procEventoMDFe"
    QString tagChave;     // "chNFe", "chCTe", "chMDFe"
    QString ns;           // the family's namespace
    int digitosSequencia; // of nSeqEvento in the Id: 2 for the NF-e, 3 for the 4.00 CT-e
    // The answers besides 135 and 136 that register an event of the family (155 for the NF-e, 134 for
    // the CT-e).
    std::vector<int> outrosRegistros = {};
    // The family's hook: whose events of a type (its six-digit code) are. None: the issuer's.
    TParteEvento (*parte)(const QString& tpEvento) = nullptr;

    // Whether an answer of this status registered the event.
    bool Registrou(int cStat) const;
};

// "ID" + the six-digit type code + the key's digits + the sequence zero-padded to `digitos`.
QString IdEvento(const QString& tipoEvento, const QString& chave, int nSeqEvento, int digitos);
// The issuing body as stored, else the state code at the head of the key (0 when that is no number).
int COrgaoDoEvento(int cOrgao, const QString& chave);

// The fields every family's infEvento carries before its detail.
struct TCamposEvento {
    int cOrgao = 0;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taHomologacao;
    QString CNPJCPF; // 14 digits are written as CNPJ, anything else as CPF
    QString chDFe;
    TDateTime dhEvento = 0;
    QString tpEvento; // six-digit code
    int nSeqEvento = 1;
};

// One answer of the authority, from the infEvento of a retEvento.
struct TRetornoEvento {
    QString Id;
    QString tpAmb; // the code as written; each family converts it by its own rule
    QString verAplic;
    int cOrgao = 0;
    int cStat = 0;
    QString xMotivo;
    QString chDFe;
    QString tpEvento;
    QString xEvento;
    int nSeqEvento = 0;
    QString CNPJDest; // CNPJDest, or CPFDest when that is absent
    QString emailDest;
    int cOrgaoAutor = 0;
    TDateTime dhRegEvento = 0;
    QString dhRegEventoOffset; // as read ("-03:00"); empty when the text carries none
    QString nProt;
    QString XML; // the infEvento element as XML text
};
TRetornoEvento LerRetornoEvento(const TMcXmlNode& infEvento, const TFamiliaEvento& familia);

// Answers 135, 136 and 155 register the event (the others refuse it).
bool EventoRegistrado(int cStat);

// The stored procEvento: a new evento element holding the signed event's infEvento and Signature as
// they stand, then the retEvento holding the answer's infEvento as received; every versao is `versao`.
QString MontarProcEvento(const TFamiliaEvento& familia, const QString& versao, const QString& eventoAssinado,
                         const QString& infEventoRetorno);

// The event of a family that sends one event per request (CT-e, MDF-e): the family gives its names,
// the layout version and the detail group; the request, the answer and the stored proc come from here.
class TEventoUnico {
  public:
    virtual ~TEventoUnico() = default;

    TCamposEvento Evento;

    virtual TFamiliaEvento Familia() const = 0;
    // The layout version: versao of the envelope and versaoEvento of the detail.
    virtual QString Versao() const = 0;
    // The detail group inside detEvento (evCancCTe ...), written with the family's namespace inherited.
    virtual void GerarDetalhe(dfe::xml::TMensagemXml& m) const = 0;

    QString Id() const;
    // The unsigned request, one event element without declaration.
    QString GerarXml() const;
    // The answer's root (retEventoCTe ...) read: its one infEvento. Raises EMcDFeException for a text
    // that is no such answer.
    TRetornoEvento LerRetorno(const QString& resposta) const;
    QString MontarProc(const QString& eventoAssinado, const QString& infEventoRetorno) const;

    // These services take exactly one event per request: any other number is refused before anything
    // is built or sent.
    static void ConferirQuantidade(int quantidade);
};

} // namespace dfe::eventos
