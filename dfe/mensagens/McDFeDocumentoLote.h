#pragma once
// What the batch and receipt sequence of every family needs from one of its documents, the status
// codes a family reads its protocols by, and the check made before a protocol is attached: a
// protocol is taken only for the document of its key, in the document's environment, with the
// document's digest. McDFeAnexarProtocolo.h attaches a checked protocol.
#include "dfe/conversao/McDFeConversao.h"

#include <QString>

#include <initializer_list>
#include <vector>

// What in a consultation's answer stands for the situation it states: nothing, the document's own
// protocol, or this document's registered cancellation or closing (its event, or the old cancellation
// group).
enum class TDFeAtoSituacao { Nenhum, Protocolo, Cancelamento, Encerramento };

// The status codes of a family's answers and protocols (each family fills one table).
struct TDFeCodigosStatus {
    int LoteRecebido = 103;
    int LoteProcessado = 104;
    int LoteEmProcessamento = 105;
    std::vector<int> Autorizado;              // the document may be used; its protocol makes the proc
    std::vector<int> Cancelado;               // an authorised document later voided
    std::vector<int> Denegado;                // use denied: the protocol is kept, the document is not usable
    std::vector<int> Registrado = {132, 135}; // an event taken (a closing, a cancellation by event)
    std::vector<int> Encerrado = {};          // a document closed by its event (the MDF-e's 132)

    bool Autorizou(int cStat) const { return contem(Autorizado, cStat); }
    // Whether an answer of this status changes the stored document (and so must be its own).
    bool MudaDocumento(int cStat) const {
        return Autorizou(cStat) || Cancelou(cStat) || Denegou(cStat) || contem(Registrado, cStat);
    }
    bool Cancelou(int cStat) const { return contem(Cancelado, cStat); }
    bool Denegou(int cStat) const { return contem(Denegado, cStat); }
    bool RegistrouEvento(int cStat) const { return contem(Registrado, cStat); }
    // Whether a consultation may answer it as the document's situation (authorised, cancelled, denied,
    // closed): an event's registration (135) answers an event, never a consultation.
    bool SituacaoConsultada(int cStat) const {
        return Autorizou(cStat) || Cancelou(cStat) || Denegou(cStat) || Encerrou(cStat);
    }
    // Whether a consultation answered `respondido`, by the act `ato`, may change a row that holds
    // `guardado`. A pending row takes what the answer proves: never a cancellation or closing without its
    // event (SituacaoProvada turns one carried with the document's protocol into that protocol's own).
    // A row the authority already answered for moves only forward and only on the act that moved it: an
    // authorised one stays authorised with its protocol, is cancelled only by its cancellation and closed
    // only by its closing; a cancelled, closed or denied one never moves back, and takes again only its
    // own situation by its own act. Anything else (an event's status such as 134 or 136, 217 "not found",
    // no answer, a cancelled status carried only with the authorisation's protocol) says nothing about it.
    bool ConsultaMudaGuardado(int guardado, int respondido, TDFeAtoSituacao ato) const {
        if (!MudaDocumento(guardado))
            return !(Cancelou(respondido) || Encerrou(respondido)) || ato == AtoDaSituacao(respondido);
        if (ato != AtoDaSituacao(respondido))
            return false;
        if (Autorizou(guardado))
            return Autorizou(respondido) || Cancelou(respondido) || Encerrou(respondido);
        return (Cancelou(guardado) && Cancelou(respondido)) || (Fechado(guardado) && Encerrou(respondido)) ||
               (Denegou(guardado) && Denegou(respondido));
    }
    // The situation an answer proves for a row the authority has not answered for: a cancelled or closed
    // status carried with only the document's own protocol proves that protocol's situation (`doProtocolo`,
    // its authorisation), never a cancellation or closing; any other answer proves what it says.
    int SituacaoProvada(int respondido, TDFeAtoSituacao ato, int doProtocolo) const {
        if ((Cancelou(respondido) || Encerrou(respondido)) && ato == TDFeAtoSituacao::Protocolo &&
            Autorizou(doProtocolo))
            return doProtocolo;
        return respondido;
    }
    // Whether an answer that leaves the row as it was only confirms the situation it already holds (a
    // cancelled row answered cancelled, a closed one closed): nothing to store, nothing to warn about.
    bool ConfirmaGuardado(int guardado, int respondido) const {
        return (Cancelou(guardado) && Cancelou(respondido)) || (Fechado(guardado) && Encerrou(respondido));
    }
    // The status a row takes from its own registered cancellation, whatever the event's registering status
    // (135, 136, the NF-e's 155 out of time): the family's first cancelled one (101), the one the lists,
    // the prints and the accountant's package read as cancelled.
    int CanceladoPeloEvento() const { return Cancelado.empty() ? 0 : Cancelado.front(); }
    // The status a row takes from its own registered closing: the closed situation (the MDF-e's 132), the
    // one a consultation listing the closing answers.
    int EncerradoPeloEvento() const { return Encerrado.empty() ? 0 : Encerrado.front(); }
    // The act a situation is answered by: a cancellation, a closing, else the document's own protocol
    // (authorised, denied); none for a status that is no situation.
    TDFeAtoSituacao AtoDaSituacao(int cStat) const {
        if (Cancelou(cStat))
            return TDFeAtoSituacao::Cancelamento;
        if (Encerrou(cStat))
            return TDFeAtoSituacao::Encerramento;
        if (Autorizou(cStat) || Denegou(cStat))
            return TDFeAtoSituacao::Protocolo;
        return TDFeAtoSituacao::Nenhum;
    }
    bool Encerrou(int cStat) const { return contem(Encerrado, cStat); }
    // A row a family closes by event holds the closed situation (132); one stored before holds the
    // closing's registration (135): either is a closed row.
    bool Fechado(int guardado) const {
        return Encerrou(guardado) || (!Encerrado.empty() && RegistrouEvento(guardado));
    }

  private:
    static bool contem(const std::vector<int>& codigos, int cStat) {
        for (int c : codigos)
            if (c == cStat)
                return true;
        return false;
    }
};

// One document of a batch, as the shared sequence sees it; each family's document class fills it.
class IDFeDocumentoLote {
  public:
    virtual ~IDFeDocumentoLote() = default;
    // The 44 digits of the access key.
    virtual QString ChaveDFe() const = 0;
    // The DigestValue of the document's signature.
    virtual QString DigestDFe() const = 0;
    virtual TMcTipoAmbiente AmbienteDFe() const = 0;
    // The signed text (signing first when the family does so on demand).
    virtual QString XMLAssinadoDFe() = 0;
    // The file the document was loaded from or saved to; empty when none.
    virtual QString NomeArquivoDFe() const = 0;
    // The document element as the last validation that passed checked it whole (maybe after its
    // declaration); empty before one, and again once the text it checked changes.
    virtual const QString& DocumentoValidado() const = 0;
    // Checks the document against its schemas and keeps what passed; raises the family's error when it
    // fails.
    virtual void Validar() = 0;
};

namespace dfe {

// The document element of a validated text (DocumentoValidado), without the declaration and the blanks
// around it: what goes into a message and into the processed document.
QString ElementoValidado(const QString& validado);

// What every reception puts in its message for `documento`: the very text its last validation passed.
// A document no validation stands for (loaded, or signed again since) is signed when unsigned and
// validated first; one that fails raises its family's validation error and nothing is sent. Never cut
// out of the text again: a comment holding the document's tags, before or after it, stays out.
QString DocumentoEnviado(IDFeDocumentoLote& documento);

} // namespace dfe

// What an answer says about the document it names: the key it names, the environment of its protocol
// (the protocol's own tpAmb, never the answer root's, when it carries one), its digest and its status.
struct TDFeProtocoloConferido {
    QString chDFe;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taHomologacao;
    QString digVal;
    int cStat = 0;
};

// How a protocol's digest is compared with the document's: not at all (the family's ValidarDigest
// off), exactly (batch and receipt answers: Base64 letter case counts) or ignoring letter case
// (consultation answers, which some authorities write in another case).
enum class TDFeDigest { NaoConferir, Exato, IgnorarCaixa };

// A document in plain data, for those that hold only a stored XML or a key.
struct TDFeDocumentoConferido {
    QString chave; // the 44 digits, with or without the family's prefix ("NFe", "CTe", "MDFe")
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taHomologacao;
    bool ambienteConhecido = true;
    QString digest; // the signature's DigestValue; empty when no signed document is held
};

// The one check every family runs before an answer changes a stored document, whatever its status
// (100, 101, 110, 132, 135, 150, 151, 155, 301, 302 ...). Returns why the answer must not be taken,
// or the empty text when it may:
// - the key it names is the document's own (an empty or another key refuses);
// - its environment is the document's (when known);
// - under a digest rule, an authorising status must carry the document's digest (a missing digest
//   is no authorisation), and any other status that carries a digest must carry that one. A
//   document held without a digest (known by its key only) is not compared.
QString ConferirProtocolo(const TDFeDocumentoConferido& documento, const TDFeProtocoloConferido& protocolo,
                          const TDFeCodigosStatus& codigos, TDFeDigest digest);
QString ConferirProtocolo(const IDFeDocumentoLote& documento, const TDFeProtocoloConferido& protocolo,
                          const TDFeCodigosStatus& codigos, TDFeDigest digest);

// A consultation answer: the key and environment its root names (empty key when it names none), its
// status, its protocol when it carries one, and the act its situation stands on.
struct TDFeRespostaConsulta {
    QString chDFe;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taHomologacao;
    int cStat = 0;
    bool temProtocolo = false;
    TDFeProtocoloConferido protocolo;
    TDFeAtoSituacao ato = TDFeAtoSituacao::Nenhum;
};

// The same check for a consultation answer, whose root and protocol may each name a key: both must be
// the document's, and without a protocol an authorising status still needs the document's digest. A
// status that changes documents but is no situation a consultation answers (135) is refused first.
QString ConferirConsulta(const TDFeDocumentoConferido& documento, const TDFeRespostaConsulta& resposta,
                         const TDFeCodigosStatus& codigos, TDFeDigest digest);
