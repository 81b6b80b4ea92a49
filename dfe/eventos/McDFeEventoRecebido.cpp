/*
 * Decides whether an event that came from outside may be taken for a given document, answering
 * with an empty text for yes or with the reason for no. The checks go from the signature, to the
 * agreement between the signed event and its registration, to the key and the author's party. The
 * text and listed-event forms both end in the ConferirEventoRecebido that works on a tree, while
 * ConferirAutorLido does the last step alone for an unconfirmed signature.
 * ConferirOuPerguntarEvento rearranges the steps around a question to the user.
 */
#include "dfe/eventos/McDFeEventoRecebido.h"

#include "dfe/base/McDFeDocumentos.h"
#include "dfe/base/McDFeLeiaute.h"
#include "dfe/eventos/McDFeEventoConferido.h"
#include "dfe/ssl/McDFeHandlesLibXml2.h"
#include "dfe/ssl/McDFeXsLibXml2.h"
#include "dfe/xml/McXmlDocument.h"
#include "dfe/xml/McXmlLeitura.h"
#include "dfe/xml/McXmlRecorte.h"
#include "platform/core/Dialogos.h"
#include "platform/util/ChaveAcesso.h"
#include "platform/util/DocumentosBR.h"

#include <cstring>
#include <exception>
#include <new>

namespace dfe::eventos {

namespace {

// libxml2 keeps the prefix apart from the name, so this is the local name. A null document or one
// without a root gives an empty text.
QString nomeDaRaiz(xmlDocPtr doc) {
    xmlNodePtr raiz = doc ? xmlDocGetRootElement(doc) : nullptr;
    return raiz ? QString::fromUtf8(reinterpret_cast<const char*>(raiz->name)) : QString();
}

// What the signed element says against the document it is taken for.
QString conferirLido(const TAssinadoRecebido& assinado, const TFamiliaEvento& familia,
                     const TDestinoEvento& destino) {
    // The key is compared first because the author is then judged by destino's key, which says
    // nothing about an event signed for another document.
    if (!util::MesmaChave(assinado.chave, destino.chave))
        return QStringLiteral("o evento assinado é da chave \"%1\", não da chave %2.")
            .arg(assinado.chave, util::TextoChave(destino.chave));
    return ConferirAutorEvento(familia, assinado.tipo, assinado.emitente, destino.chave, destino.destinatario,
                               destino.emitente);
}

// The signed part of a document (infNFe, infCte, infMDFe), the root's own or a processed form's.
const TMcXmlNode* informacoesDoDocumento(const TMcXmlNode* no, int nivel) {
    // Level 2 is as deep as a processed form needs: nfeProc is level 0, NFe level 1 and infNFe
    // level 2. The limit also spares a walk through the whole tree when nothing matches.
    if (!no || nivel > 2)
        return nullptr;
    static const QStringList nomes{QStringLiteral("infNFe"), QStringLiteral("infCte"),
                                   QStringLiteral("infMDFe")};
    if (nomes.contains(no->GetLocalName()))
        return no;
    for (const auto& filho : no->Children())
        if (const TMcXmlNode* inf = informacoesDoDocumento(filho.get(), nivel + 1))
            return inf;
    return nullptr;
}

// The child element of `pai` whose local name begins with `prefixo` ("retEvento" finds retEventoCTe).
xmlNodePtr filhoComeco(xmlNodePtr pai, const char* prefixo, bool exato = false) {
    const size_t n = strlen(prefixo);
    // A null pai gives an empty loop, so callers can nest these searches without testing each
    // step. Text and comment nodes are passed over, and the first match in document order wins.
    for (xmlNodePtr f = pai ? pai->children : nullptr; f; f = f->next)
        if (f->type == XML_ELEMENT_NODE &&
            (exato ? xmlStrEqual(f->name, BAD_CAST prefixo) : !xmlStrncmp(f->name, BAD_CAST prefixo, int(n))))
            return f;
    return nullptr;
}

// The flag is the reverse of filhoComeco's: here the whole name must match unless a prefix is
// asked for. An absent child and a blank one both read as an empty text.
QString campo(xmlNodePtr inf, const char* nome, bool prefixo = false) {
    const xmlNodePtr no = filhoComeco(inf, nome, !prefixo);
    const dfe::libxml2::Texto texto(no ? xmlNodeGetContent(no) : nullptr);
    return texto ? QString::fromUtf8(reinterpret_cast<const char*>(texto.get())).trimmed() : QString();
}

// A processed event's two halves, the signed event and the authority's registration, name the same
// document, type and sequence; an event alone has no registration to contradict it.
QString conferirMetades(xmlDocPtr doc) {
    const xmlNodePtr raiz = doc ? xmlDocGetRootElement(doc) : nullptr;
    // Ten letters are compared, so procEvento with a family's suffix, such as procEventoCTe,
    // enters too.
    if (!raiz || xmlStrncmp(raiz->name, BAD_CAST "procEvento", 10))
        return {};
    // The wrappers are found by prefix because their names may carry a family's suffix, while
    // infEvento must match whole. Looking for "evento" cannot pick up retEvento, since the
    // comparison starts at the first letter.
    const xmlNodePtr registro = filhoComeco(filhoComeco(raiz, "retEvento"), "infEvento", true);
    const xmlNodePtr assinado = filhoComeco(filhoComeco(raiz, "evento"), "infEvento", true);
    if (!registro || !assinado)
        return QStringLiteral("o arquivo não traz o evento e o seu registro.");
    // What the registration leaves out contradicts nothing; what it names must be what was signed.
    const QString chaveRegistro = campo(registro, "ch", true), chaveAssinada = campo(assinado, "ch", true);
    // Both keys were read from the first child beginning with "ch", because the rest of that tag
    // changes with the family.
    if (!chaveRegistro.isEmpty() && !util::MesmaChave(chaveAssinada, chaveRegistro))
        return QStringLiteral("o evento assinado é da chave \"%1\", e o registro da chave \"%2\".")
            .arg(chaveAssinada, chaveRegistro);
    const QString tipoRegistro = campo(registro, "tpEvento"), tipoAssinado = campo(assinado, "tpEvento");
    if (!tipoRegistro.isEmpty() && tipoRegistro != tipoAssinado)
        return QStringLiteral("o evento assinado é do tipo %1, e o registro do tipo %2.")
            .arg(tipoAssinado, tipoRegistro);
    const QString seqRegistro = campo(registro, "nSeqEvento"), seqAssinado = campo(assinado, "nSeqEvento");
    // Compared as numbers, so that "01" and "1" agree. A missing or non-numeric signed sequence
    // reads as 0 and therefore fails against a registration that names 1.
    if (!seqRegistro.isEmpty() && seqRegistro.toInt() != seqAssinado.toInt())
        return QStringLiteral("o evento assinado é da sequência %1, e o registro da sequência %2.")
            .arg(seqAssinado, seqRegistro);
    return {};
}

} // namespace

QString EmitenteDoDocumento(const QByteArray& xml) {
    if (xml.trimmed().isEmpty())
        return {};
    TMcXmlDocument doc;
    try {
        const TMcXmlNode* raiz =
            dfe::xml::AbrirResposta(doc, QString::fromUtf8(xml), TTipoXmlExterno::DocumentoFiscal);
        // A note's summary, the authority's own word, names its issuer at its root.
        const TMcXmlNode* emitente = raiz && raiz->GetLocalName() == u"resNFe"
                                         ? raiz
                                         : dfe::xml::Filho(informacoesDoDocumento(raiz, 0), "emit");
        const QString cnpj = dfe::xml::Valor(emitente, "CNPJ");
        // The CPF is consulted only when the CNPJ is empty.
        return util::CNPJouCPFCompacto(cnpj.isEmpty() ? dfe::xml::Valor(emitente, "CPF") : cnpj);
    } catch (const std::exception&) {
        // A text that cannot be read counts as no document held, which leaves the issuer empty, a
        // value TDestinoEvento::emitente allows. The caller gets no sign of the failure itself.
        return {};
    }
}

QString ConferirEventoRecebido(xmlDocPtr doc, const TFamiliaEvento& familia, const TDestinoEvento& destino,
                               TAssinadoRecebido& assinado) {
    QString erro;
    // The root's name picks the layout, so a processed event and an event alone both pass through
    // here. A failure ends the check before any value of the event is compared.
    if (!ConferirRecebido(doc, dfe::LeiauteEventoRecebido(nomeDaRaiz(doc)), destino.arquivoCA, assinado,
                          erro))
        return QStringLiteral("a assinatura do evento não confere: ") + erro;
    // The event's signature does not cover the registration that stands beside it, so a
    // well-signed event paired with the registration of another one is only caught by this
    // comparison.
    if (const QString metades = conferirMetades(doc); !metades.isEmpty())
        return metades;
    return conferirLido(assinado, familia, destino);
}

QString ConferirEventoRecebido(const QByteArray& xml, const TFamiliaEvento& familia,
                               const TDestinoEvento& destino, TAssinadoRecebido& assinado) {
    // Cleared before parsing, so that a text that fails to parse leaves no values from an earlier
    // call.
    assinado = {};
    QString erro;
    const dfe::libxml2::Doc doc = TDFeSSLXmlSignLibXml2::LerXml(xml, erro);
    if (!doc)
        return QStringLiteral("a assinatura do evento não confere: ") + erro;
    return ConferirEventoRecebido(doc.get(), familia, destino, assinado);
}

QString ConferirEventoListado(const TMcXmlNode& listado, const TFamiliaEvento& familia,
                              const TDestinoEvento& destino) {
    dfe::libxml2::Doc doc(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
    // The 1 asks for a deep copy. It goes into a document of its own, so that the change made to
    // the signature below leaves the answer's tree as it was.
    xmlNodePtr copia = doc ? xmlDocCopyNode(listado.Handle(), doc.get(), 1) : nullptr;
    if (!copia)
        throw std::bad_alloc();
    xmlDocSetRootElement(doc.get(), copia);
    // Must come before the check: canonicalisation keeps prefixes, so a signature made in the
    // default namespace does not verify while its elements carry one.
    dfe::xml::AssinaturaSemPrefixo(copia);
    TAssinadoRecebido assinado;
    return ConferirEventoRecebido(doc.get(), familia, destino, assinado);
}

QString ConferirAutorLido(const QByteArray& xml, const TFamiliaEvento& familia,
                          const TDestinoEvento& destino) {
    TAssinadoRecebido lido;
    // The values are only what the text claims, with no signature confirmed, but they must still
    // name the document and an author its type allows.
    if (!LerRecebido(xml, dfe::LeiauteEventoRecebido(xml), lido))
        return QStringLiteral("o arquivo não contém um evento assinado.");
    return conferirLido(lido, familia, destino);
}

QString ConferirAutorLido(xmlDocPtr doc, const TFamiliaEvento& familia, const TDestinoEvento& destino) {
    TAssinadoRecebido lido;
    if (!LerRecebido(doc, dfe::LeiauteEventoRecebido(nomeDaRaiz(doc)), lido))
        return QStringLiteral("o arquivo não contém um evento assinado.");
    return conferirLido(lido, familia, destino);
}

bool ConferirOuPerguntarEvento(TMcDFe& owner, const QByteArray& xml, const TFamiliaEvento& familia,
                               const TDestinoEvento& destino) {
    // What no signature can mend is refused before anything is put to the user.
    QString motivo = EventoForaDoLeiaute(owner, xml);
    if (motivo.isEmpty()) {
        QString erro;
        // This tree serves only to compare the halves. A text that does not parse is refused with
        // the parser's message as the reason.
        const dfe::libxml2::Doc doc = TDFeSSLXmlSignLibXml2::LerXml(xml, erro);
        motivo = doc ? conferirMetades(doc.get()) : erro;
    }
    if (!motivo.isEmpty()) {
        Dialogos::atual().MostrarAviso(QStringLiteral("O evento não foi aceito: ") + motivo);
        return false;
    }
    TAssinadoRecebido assinado;
    // A refusal here returns without a further notice from this method. On acceptance, an empty
    // key in assinado marks an event kept without confirmation, whose values are then read from
    // the text instead.
    if (!dfe::ConferirOuPerguntar(xml, dfe::LeiauteEventoRecebido(xml), destino.arquivoCA, assinado))
        return false;
    // Taken unconfirmed, the event is judged by what it says.
    motivo = assinado.chave.isEmpty() ? ConferirAutorLido(xml, familia, destino)
                                      : conferirLido(assinado, familia, destino);
    if (motivo.isEmpty())
        return true;
    Dialogos::atual().MostrarAviso(QStringLiteral("O evento não foi aceito: ") + motivo);
    return false;
}

} // namespace dfe::eventos
