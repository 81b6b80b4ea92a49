#pragma once
// The event writer and the stored-event reader of the families that send one event per request
// (CT-e, MDF-e). The writer builds the request through the layout writer, so that bad data becomes
// alerts with the layout's field ids and never stops the writing; each family only adds its detail
// groups. The reader opens a stored event, its answer, or both (procEvento), and hands each part to
// the family's own fields.
#include "dfe/eventos/McDFeEventos.h"
#include "dfe/mensagens/McDFeRetornos.h"
#include "dfe/xml/McXmlWriter.h"

#include <QString>
#include <functional>
#include <memory>

class TSignature;

namespace dfe::eventos {

// What every family's infEvento holds besides its key and its detail group.
struct TIdentificacaoEvento {
    QString Id;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taProducao;
    QString CNPJ;   // the issuer's CNPJ or CPF; empty: taken from the key
    int cOrgao = 0; // 0: taken from the key
    TDateTime dhEvento = 0;
    QString dhEventoOffset; // as read; empty for an event the program made (written at the state's)
    TMcTipoEvento tpEvento = TMcTipoEvento::teNaoMapeado;
    int nSeqEvento = 0;
    QString versaoEvento;
};

// The authority's answer to one event, besides the key of the document.
struct TRespostaEvento {
    QString Id;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taProducao;
    QString verAplic;
    int cOrgao = 0;
    int cStat = 0;
    QString xMotivo;
    TMcTipoEvento tpEvento = TMcTipoEvento::teNaoMapeado;
    QString xEvento;
    int nSeqEvento = 0;
    QString CNPJDest;
    QString emailDest; // not in the transport answers; kept when events are reloaded
    TDateTime dhRegEvento = 0;
    QString dhRegEventoOffset; // as read
    QString nProt;
    QString XML; // the answer element as received
};

// One answer read, with the environment and the type as the family converts them.
void PreencherResposta(TRespostaEvento& r, const TRetornoEvento& lido, TMcTipoAmbiente tpAmb,
                       TMcTipoEvento tpEvento);
// Id, cOrgao, the issuer's document, dhEvento and nSeqEvento of a stored infEvento; the family reads the
// environment, the type and the version by its own rules.
void LerIdentificacao(const TMcXmlNode& infEvento, TIdentificacaoEvento& ev);

// The header of one event as the family's writer hands it over (CabecalhoDe fills the common part).
struct TCabecalhoEscrita {
    QString tipoEvento; // six-digit code
    QString chave;
    int nSeqEvento = 0;
    int cOrgao = 0; // already resolved (stored, else from the key)
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taProducao;
    QString documento;        // the issuer's CNPJ (14 digits) or CPF, digits only
    QString dhEvento;         // the moment as the family writes it
    int tamanhoDhEvento = 50; // its maximum size
    QString alertaChave;      // "Chave de CT-e inválida" ...
};

// The type code, key, sequence, resolved cOrgao and environment of an event.
TCabecalhoEscrita CabecalhoDe(const TIdentificacaoEvento& ev, const QString& tipoEvento, const QString& chave,
                              int cOrgao);

class TEscritorEvento : public TMcXmlWriter {
  public:
    TEscritorEvento();

  protected:
    using T = TTipoCampoXml;

    std::unique_ptr<TMcXmlWriterOptions> CreateOptions() override;

    // One layout field, appended to pai when it is written.
    void Campo(TMcXmlNode& pai, T tipo, const char* id, const char* tag, int minimo, int maximo,
               int ocorrencia, const TMcVariant& valor, const QString& descricao = {});
    // "Número de ocorrências maior que o máximo permitido - Máximo N" under the id "#1", when the list
    // holds more than `maximo` items (all of them are written anyway).
    void ConferirOcorrencias(const char* tag, int quantidade, int maximo);
    void AlertaConteudo(const char* id, const char* tag, const QString& descricao = {});
    // The issuer: 14 digits as CNPJ, anything else as CPF, each checked by its digits.
    void Documento(TMcXmlNode& pai, const QString& digitos, const char* idCNPJ, const char* idCPF);
    // A party's CNPJ or CPF, mandatory and zero-padded.
    void DocumentoParte(TMcXmlNode& pai, const char* idCNPJ, const char* idCPF, const QString& documento);
    // IE only when given: "ISENTO" (blanks around it allowed) goes as it is and is not checked; any
    // other value goes by its digits and is checked against the state.
    void IE(TMcXmlNode& pai, const char* id, const QString& ie, const QString& uf);
    // The signature of a stored event written back from its values (nothing when it has no URI).
    void Assinatura(TMcXmlNode& pai, const TSignature& assinatura);

    // Clears document and alerts, makes the root (namespace and versao) with infEvento and its header,
    // and returns detEvento (versaoEvento = versao) for the detail group. `Id` gets the event's Id,
    // with the alert "ID de Evento inválido" below 54 characters.
    TMcXmlNode& AbrirEvento(const TFamiliaEvento& familia, const QString& versao, const TCabecalhoEscrita& c,
                            QString& Id);
    // The document as one line: the request text.
    QString TextoGerado() const;
};

// The parts of a stored event the family reads into its own objects.
struct TLeitorEvento {
    std::function<void(const TMcXmlNode& infEvento)> evento;     // the event's infEvento
    std::function<void(const TMcXmlNode* signature)> assinatura; // its Signature (may be absent)
    std::function<void(const TMcXmlNode& infEvento)> resposta;   // each answer, in order
};

// Reads an event request (tagEvento or "evento"), an answer (tagRetorno) or a procEvento holding both;
// any other root reads nothing. False for an empty or malformed text, a procEvento without its event,
// or anything the family's readers raise; what was read before stays. `versao` gets the procEvento's.
// The family says whether a bare request's signature is read too.
bool LerEventoArmazenado(const QString& xml, const TFamiliaEvento& familia, const TLeitorEvento& leitor,
                         QString& versao, bool assinaturaDoPedido);
// The same reading of an element already parsed (an event an answer lists, read from the answer's tree).
bool LerEventoArmazenado(const TMcXmlNode& raiz, const TFamiliaEvento& familia, const TLeitorEvento& leitor,
                         QString& versao, bool assinaturaDoPedido);

// Typed values of a child, as the event readers take them; an absent child reads as 0.
TDateTime DataFilho(const TMcXmlNode* no, const char* nome);     // yyyy-mm-dd
TDateTime DataHoraFilho(const TMcXmlNode* no, const char* nome); // any zone dropped
double DecimalFilho(const TMcXmlNode* no, const char* nome);

// Appends to a family's batch one item loaded from a stored text (request, answer or procEvento):
// the family's reader reads it, the identification is copied (cOrgao resolved), `copiar` takes the
// key and the detail, then the signature and the first answer follow. The item is appended whatever the
// reading gives; the result is the reader's.
template <typename TLista, typename TLeitor, typename FCopiar>
bool AnexarEventoArmazenado(TLista& lista, const QString& xml, FCopiar copiar) {
    TLeitor leitor;
    leitor.XML = xml;
    const bool resultado = leitor.LerXml();
    auto& item = *lista.New();
    item.XML = xml;
    static_cast<TIdentificacaoEvento&>(item.InfEvento) = leitor.InfEvento;
    item.InfEvento.cOrgao = leitor.InfEvento.ObterCOrgao();
    copiar(leitor, item);
    item.signature.Assign(leitor.signature);
    if (leitor.retEvento.Count() > 0)
        item.RetInfEvento = leitor.retEvento.Items(0)->RetInfEvento;
    return resultado;
}

// The event service's own batch, copied from the caller's: each event's identification under this run's
// environment (the Id is left for the writer to make) and, through `copiar(de, para)`, the family's key,
// organ and detail. The caller's batch is left as it was.
template <typename TLista, typename FCopiar>
void CopiarEventosParaEnvio(const TLista& doChamador, TLista& lote, TMcTipoAmbiente tpAmb, FCopiar copiar) {
    for (const auto& item : doChamador) {
        auto& para = lote.New()->InfEvento;
        static_cast<TIdentificacaoEvento&>(para) = item->InfEvento;
        para.Id.clear();
        para.tpAmb = tpAmb;
        copiar(item->InfEvento, para);
    }
}
// After the request was written and validated: each caller's event takes the Id of its copy.
template <typename TLista> void DevolverIds(const TLista& lote, TLista& doChamador) {
    for (int i = 0; i < doChamador.Count(); ++i)
        doChamador.GetItem(i)->InfEvento.Id = lote.GetItem(i)->InfEvento.Id;
}

// A stored event file as one text: its lines joined without breaks. An unreadable file raises
// EMcException.
QString LerArquivoDeEvento(const QString& caminho);

// The descriptions both transport families give the event types they share (the manifestations, the
// registrations by the authority, closing, driver inclusion ...); empty for the others, which each
// family describes itself.
QString DescricaoEventoTransporte(TMcTipoEvento tipo);

// The authorisation protocol of a situation answer (its infProt): the environment by the strict
// rule (another code raises), the key from `tagChave`, and infFisco's message when present.
void LerInfProt(const TMcXmlNode& infProt, const QString& tagChave, dfe::TCamposProtocolo& p);

} // namespace dfe::eventos
