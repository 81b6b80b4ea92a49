#pragma once
// What the batch and receipt sequence of every family needs from one of its documents, the status
// codes a family reads its protocols by, and the check made before a protocol is attached: a
// protocol is taken only for the document of its key, in the document's environment, with the
// document's digest.
#include "dfe/conversao/McDFeConversao.h"

#include <QString>

#include <initializer_list>
#include <vector>

// The status codes of a family's answers and protocols (each family fills one table).
struct TDFeCodigosStatus {
    int LoteRecebido = 103;
    int LoteProcessado = 104;
    int LoteEmProcessamento = 105;
    std::vector<int> Autorizado; // the document may be used; its protocol makes the proc
    std::vector<int> Cancelado;  // an authorised document later voided
    std::vector<int> Denegado;   // use denied: the protocol is kept, the document is not usable

    bool Autorizou(int cStat) const { return contem(Autorizado, cStat); }
    bool Cancelou(int cStat) const { return contem(Cancelado, cStat); }
    bool Denegou(int cStat) const { return contem(Denegado, cStat); }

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
};

// What a protocol says about the document it names.
struct TDFeProtocoloConferido {
    QString chDFe;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taHomologacao;
    QString digVal;
    int cStat = 0;
};

// Why the protocol must not be attached to the document, or the empty text when it may. With
// `conferirDigest`, an authorising protocol must carry the document's digest (Base64: letter case
// counts), and any other protocol that carries a digest must carry that one.
QString ConferirProtocolo(const IDFeDocumentoLote& documento, const TDFeProtocoloConferido& protocolo,
                          const TDFeCodigosStatus& codigos, bool conferirDigest);
