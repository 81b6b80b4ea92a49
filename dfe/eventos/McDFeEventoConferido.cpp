/*
 * Decides whether an answer, a listed event or an event's author fits the fiscal document it is
 * meant for. The functions that return text give an empty string for acceptance and otherwise a
 * message for the user about the first mismatch found. An answer passes two stages: its fields as
 * already read are compared with the event sent, and only then is the processed XML parsed and
 * both of its halves compared with that same event. Nothing is stored between calls; what differs
 * from family to family comes in through TFamiliaEvento, which gives the tag names, the
 * registering status codes and the party entitled to each event.
 */
#include "dfe/eventos/McDFeEventoConferido.h"

#include "dfe/conversao/mcnConversao.h"
#include "dfe/util/DFeUtil.h"
#include "dfe/xml/McXmlDocument.h"
#include "dfe/xml/McXmlLeitura.h"
#include "platform/util/ChaveAcesso.h"
#include "platform/util/DocumentosBR.h"

#include <algorithm>
#include <exception>

namespace dfe::eventos {

namespace {

using dfe::xml::Filho;
using dfe::xml::Status;
using dfe::xml::Valor;

QString descricao(TMcTipoEvento tipo) {
    return TpEventoToStr(tipo);
}

// What an infEvento (the event's or the answer's) names against the event sent; empty when the same.
QString conferirInfEvento(const TMcXmlNode* inf, const TEventoEnviado& enviado, const TFamiliaEvento& familia,
                          const char* parte) {
    // A missing group is reported apart from a mismatch, and parte tells the user which half of
    // the processed event lacks it. The comparisons below take inf as present.
    if (!inf)
        return QStringLiteral("o evento processado não tem o grupo ") + QString::fromLatin1(parte) +
               QStringLiteral(".");
    // As written, where the layout puts them: a sequence "01" or a blank around a code is not the event.
    if (!util::MesmaChave(dfe::xml::Chave(inf, familia.tagChave), enviado.chave) ||
        Valor(inf, "tpEvento") != descricao(enviado.tpEvento) ||
        Valor(inf, "nSeqEvento") != QString::number(enviado.nSeqEvento) ||
        Valor(inf, "tpAmb") != TpAmbToStr(enviado.tpAmb))
        return QStringLiteral("o evento processado (") + QString::fromLatin1(parte) +
               QStringLiteral(") não é o evento enviado.");
    return {};
}

// The processed event: the family's proc element holding the signed event and the answer, both naming
// the event sent, the answer with its registering status and protocol.
QString conferirProcessado(const QString& processado, const TEventoEnviado& enviado,
                           const TFamiliaEvento& familia) {
    // Blank text gets its own message because nothing was built at all; the later message, which
    // names the proc tag, is for text that is there but is not the expected XML.
    if (processado.trimmed().isEmpty())
        return QStringLiteral("o evento processado não pôde ser montado.");
    TMcXmlDocument doc;
    const TMcXmlNode* raiz = nullptr;
    // An exception from the parser becomes a null root, so malformed text ends in a message and
    // not in an exception reaching the caller. The document is declared outside the try so that it
    // is still alive while its nodes are read below.
    try {
        raiz = dfe::xml::AbrirResposta(doc, processado);
    } catch (const std::exception&) {
        raiz = nullptr;
    }
    if (!raiz || raiz->GetLocalName() != familia.tagProc)
        return QStringLiteral("o evento processado (") + familia.tagProc +
               QStringLiteral(") não foi montado.");
    // The event half is checked before the answer half, so when both are wrong the message speaks
    // of the event.
    const QString evento =
        conferirInfEvento(Filho(Filho(raiz, familia.tagEvento), "infEvento"), enviado, familia, "evento");
    if (!evento.isEmpty())
        return evento;
    const TMcXmlNode* retorno = Filho(Filho(raiz, familia.tagRetorno), "infEvento");
    const QString resposta = conferirInfEvento(retorno, enviado, familia, "retorno");
    if (!resposta.isEmpty())
        return resposta;
    // Status and protocol are taken from the answer inside the XML, not from the fields the caller
    // has already tested. A processed text built with another status, or without nProt, is refused
    // even when those fields were right.
    if (!familia.Registrou(Status(retorno, "cStat")) || Valor(retorno, "nProt").isEmpty())
        return QStringLiteral("o evento processado não traz o registro da SEFAZ.");
    return {};
}

// "CNPJ 11222333000181", "CPF 12345678909": a party as the user reads it.
QString parteLida(const QString& documento) {
    // Callers put the result straight into a sentence, so a missing document still has to yield a
    // phrase.
    return documento.isEmpty() ? QStringLiteral("um autor sem CNPJ/CPF")
                               : util::NomeDoDocumento(documento) + u' ' + documento;
}

} // namespace

// The recipient is tried before the issuer. For an event only the recipient may register, a
// mismatch ends there; for one open to both, it falls through to the issuer test, and the final
// message then names both parties.
QString ConferirAutorEvento(const TFamiliaEvento& familia, const QString& tpEvento, const QString& autor,
                            const QString& chave, const QString& destinatario, const QString& emitente) {
    // A family that supplies no parte function has all its events treated as the issuer's.
    const TParteEvento parte = familia.parte ? familia.parte(tpEvento) : TParteEvento::Emitente;
    const QString quem = util::CNPJouCPFCompacto(autor);
    if (parte == TParteEvento::Outra)
        return {};
    const QString dest = util::CNPJouCPFCompacto(destinatario);
    if (parte == TParteEvento::Destinatario || parte == TParteEvento::EmitenteOuDestinatario) {
        // An empty dest means the caller does not know the recipient, so there is nothing to hold
        // the author against and the event is accepted, also when the issuer could have registered
        // it.
        if (dest.isEmpty() || util::MesmoTitular(quem, dest))
            return {};
        if (parte == TParteEvento::Destinatario)
            return QStringLiteral("o evento %1 foi registrado por %2, e só o destinatário do documento (%3) "
                                  "pode registrá-lo.")
                .arg(tpEvento, parteLida(quem), parteLida(dest));
    }
    // The key's issuer field has 14 characters. A CPF fills it behind three zeros: 12345678909
    // stands there as 00012345678909.
    const QString doKey = util::ParteChave(util::TextoChave(chave), util::chave::Documento);
    const QString doDocumento = util::CNPJouCPFCompacto(emitente);
    bool aceito = false;
    // Used for the message only; the decision is carried by aceito. It starts as the raw field and
    // is replaced below when a more readable issuer is known.
    QString doEmitente = doKey;
    if (!doDocumento.isEmpty()) {
        // The document held names its issuer, which its key must write: a company by its root, a person
        // by the whole CPF.
        doEmitente = doDocumento;
        // The document's issuer must agree with the key before the author is compared with it. If
        // the two disagree, no author is accepted.
        aceito = doKey.size() == 14 && util::DocumentoChave(doDocumento) == doKey &&
                 util::MesmoTitular(quem, doDocumento);
    } else if (EmitenteAmbiguoNaChave(chave)) {
        // "000" and a CPF that are also a company's CNPJ: without the document either could be the issuer.
        return QStringLiteral("sem o documento, o emitente da chave pode ser o CNPJ %1 ou o CPF %2.")
            .arg(doKey, doKey.mid(3));
    } else {
        // The issuer as the key writes it: a CNPJ (letters kept) whose root is compared, or a CPF after
        // zeros; a key written with a CPF is no CNPJ, so no company's root may pass for it.
        const bool cpf = util::ValidarCPF(quem);
        // A CPF must match the whole field in its key form. Any other author needs 14 characters
        // and a key field that is a valid CNPJ, and then the root is enough: 11222333000262 is
        // accepted for a key carrying 11222333000181.
        aceito = doKey.size() == 14 &&
                 (cpf ? util::DocumentoChave(quem) == doKey
                      : quem.size() == 14 && util::ValidarCNPJ(doKey) && util::MesmoTitular(quem, doKey));
        // Drops the padding for display: 00012345678909 fails as a CNPJ while its last eleven
        // digits pass as a CPF, so the user reads CPF 12345678909.
        if (doKey.startsWith(QStringLiteral("000")) && !util::ValidarCNPJ(doKey) &&
            util::ValidarCPF(doKey.mid(3)))
            doEmitente = doKey.mid(3);
    }
    if (aceito)
        return {};
    // With no issuer text to show, the message quotes the key itself.
    const QString emitenteLido =
        doEmitente.isEmpty() ? QStringLiteral("o da chave %1").arg(chave) : parteLida(doEmitente);
    if (parte == TParteEvento::EmitenteOuDestinatario)
        return QStringLiteral("o evento %1 foi registrado por %2, e só o emitente do documento (%3) ou o "
                              "destinatário do "
                              "documento (%4) podem registrá-lo.")
            .arg(tpEvento, parteLida(quem), emitenteLido, parteLida(dest));
    return QStringLiteral("o evento %1 foi registrado por %2, e só o emitente do documento (%3) pode "
                          "registrá-lo.")
        .arg(tpEvento, parteLida(quem), emitenteLido);
}

// Both check-digit tests run on the same field, all 14 digits as a CNPJ and the last 11 as a CPF.
// 00012345678909 passes only the second, so it is not ambiguous.
bool EmitenteAmbiguoNaChave(const QString& chave) {
    const QString doKey = util::ParteChave(util::TextoChave(chave), util::chave::Documento);
    return doKey.size() == 14 && doKey.startsWith(QStringLiteral("000")) && util::ValidarCNPJ(doKey) &&
           util::ValidarCPF(doKey.mid(3));
}

// The status is tested first so that a refusal is shown with the authority's own code and reason,
// and not as a mismatch in fields a refusal may leave out. The XML is parsed last, once all the
// plain fields agree.
QString ConferirRespostaEvento(const TEventoEnviado& enviado, const TRespostaConferida& r,
                               const TFamiliaEvento& familia) {
    const QString chave = util::TextoChave(enviado.chave);
    if (!familia.Registrou(r.cStat))
        return QStringLiteral("a SEFAZ não registrou o evento: %1 - %2").arg(r.cStat).arg(r.xMotivo);
    // The length test keeps an empty or cut key from matching an equally short one. Passing both
    // values to one arg() call fills them in a single pass, so a percent sign in the answer's key
    // is not taken for a place marker.
    if (chave.size() != 44 || !util::MesmaChave(r.chave, chave))
        return QStringLiteral("o retorno é da chave \"%1\", não da chave %2.").arg(r.chave, chave);
    if (r.tpEvento != enviado.tpEvento)
        return QStringLiteral("o retorno é do evento %1, não do evento %2 enviado.")
            .arg(descricao(r.tpEvento), descricao(enviado.tpEvento));
    // The comparison is exact: an answer without a sequence holds 0 and fails against a sent 1,
    // whereas RecusaDoEvento lets that 0 pass.
    if (r.nSeqEvento != enviado.nSeqEvento)
        return QStringLiteral("o retorno é da sequência %1, não da sequência %2 enviada.")
            .arg(r.nSeqEvento)
            .arg(enviado.nSeqEvento);
    if (r.tpAmb != enviado.tpAmb)
        return QStringLiteral("o retorno é do ambiente de %1, não do ambiente do documento.")
            .arg(r.tpAmb == TMcTipoAmbiente::taProducao ? QStringLiteral("produção")
                                                        : QStringLiteral("homologação"));
    if (r.nProt.trimmed().isEmpty())
        return QStringLiteral("o retorno não traz o protocolo do evento.");
    return conferirProcessado(r.processado, enviado, familia);
}

bool RecusaDoEvento(const TEventoEnviado& enviado, const TRespostaConferida& r,
                    const TFamiliaEvento& familia) {
    // Zero is the value of an answer whose status was not read, which is neither a registration
    // nor a refusal.
    if (familia.Registrou(r.cStat) || r.cStat == 0)
        return false;
    const QString chave = util::TextoChave(enviado.chave);
    // A refusal may name no key: one event goes per request, so it answers this one unless it names another.
    return chave.size() == 44 && (r.chave.trimmed().isEmpty() || util::MesmaChave(r.chave, chave)) &&
           r.tpAmb == enviado.tpAmb &&
           (r.tpEvento == TMcTipoEvento::teNaoMapeado || r.tpEvento == enviado.tpEvento) &&
           (r.nSeqEvento == 0 || r.nSeqEvento == enviado.nSeqEvento);
}

QString ConferirMetadesEvento(const TEventoConsultado& registro, const TEventoAssinado& assinado) {
    if (!util::MesmaChave(assinado.chave, registro.chave))
        return QStringLiteral("o evento assinado é da chave \"%1\", e o registro da chave \"%2\".")
            .arg(assinado.chave, registro.chave);
    if (assinado.tpEvento != registro.tpEvento)
        return QStringLiteral("o evento assinado é do tipo %1, e o registro do tipo %2.")
            .arg(descricao(assinado.tpEvento), descricao(registro.tpEvento));
    // A registered 0 passes beside a signed 3, while a registered 2 does not.
    if (registro.nSeqEvento != 0 && assinado.nSeqEvento != registro.nSeqEvento)
        return QStringLiteral("o evento assinado é da sequência %1, e o registro da sequência %2.")
            .arg(assinado.nSeqEvento)
            .arg(registro.nSeqEvento);
    return {};
}

bool EventoDecideSituacao(const TEventoConsultado& evento, const QString& chave, TMcTipoAmbiente tpAmb,
                          std::initializer_list<TMcTipoEvento> tipos, const TFamiliaEvento& familia) {
    // Requiring 44 characters stops an empty consulted key from equalling that of an event that
    // names none. An empty tipos list also gives false, since the search then finds nothing.
    const QString consultada = util::TextoChave(chave);
    return std::find(tipos.begin(), tipos.end(), evento.tpEvento) != tipos.end() &&
           familia.Registrou(evento.cStat) && consultada.size() == 44 &&
           util::TextoChave(evento.chave) == consultada && evento.tpAmb == tpAmb;
}

} // namespace dfe::eventos
