#include "dfe/eventos/McDFeEventoRecebido.h"

#include "dfe/base/McDFeDocumentos.h"
#include "dfe/eventos/McDFeEventoConferido.h"
#include "dfe/ssl/McDFeHandlesLibXml2.h"
#include "dfe/ssl/McDFeXsLibXml2.h"
#include "dfe/xml/McXmlDocument.h"
#include "dfe/xml/McXmlRecorte.h"
#include "platform/core/Dialogos.h"
#include "platform/util/ChaveAcesso.h"

#include <new>

namespace dfe::eventos {

namespace {

QString nomeDaRaiz(xmlDocPtr doc) {
    xmlNodePtr raiz = doc ? xmlDocGetRootElement(doc) : nullptr;
    return raiz ? QString::fromUtf8(reinterpret_cast<const char*>(raiz->name)) : QString();
}

// What the signed element says against the document it is taken for.
QString conferirLido(const TAssinadoRecebido& assinado, const TFamiliaEvento& familia,
                     const TDestinoEvento& destino) {
    if (!util::MesmaChave(assinado.chave, destino.chave))
        return QStringLiteral("o evento assinado é da chave \"%1\", não da chave %2.")
            .arg(assinado.chave, util::TextoChave(destino.chave));
    return ConferirAutorEvento(familia, assinado.tipo, assinado.emitente, destino.chave,
                               destino.destinatario);
}

} // namespace

QString ConferirEventoRecebido(xmlDocPtr doc, const TFamiliaEvento& familia, const TDestinoEvento& destino,
                               TAssinadoRecebido& assinado) {
    QString erro;
    if (!ConferirRecebido(doc, dfe::LeiauteEventoRecebido(nomeDaRaiz(doc)), destino.arquivoCA, assinado,
                          erro))
        return QStringLiteral("a assinatura do evento não confere: ") + erro;
    return conferirLido(assinado, familia, destino);
}

QString ConferirEventoRecebido(const QByteArray& xml, const TFamiliaEvento& familia,
                               const TDestinoEvento& destino, TAssinadoRecebido& assinado) {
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
    xmlNodePtr copia = doc ? xmlDocCopyNode(listado.Handle(), doc.get(), 1) : nullptr;
    if (!copia)
        throw std::bad_alloc();
    xmlDocSetRootElement(doc.get(), copia);
    dfe::xml::AssinaturaSemPrefixo(copia);
    TAssinadoRecebido assinado;
    return ConferirEventoRecebido(doc.get(), familia, destino, assinado);
}

QString ConferirAutorLido(const QByteArray& xml, const TFamiliaEvento& familia,
                          const TDestinoEvento& destino) {
    TAssinadoRecebido lido;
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

bool ConferirOuPerguntarEvento(const QByteArray& xml, const TFamiliaEvento& familia,
                               const TDestinoEvento& destino) {
    TAssinadoRecebido assinado;
    if (!dfe::ConferirOuPerguntar(xml, dfe::LeiauteEventoRecebido(xml), destino.arquivoCA, assinado))
        return false;
    // Taken unconfirmed, the event is judged by what it says.
    const QString motivo = assinado.chave.isEmpty() ? ConferirAutorLido(xml, familia, destino)
                                                    : conferirLido(assinado, familia, destino);
    if (motivo.isEmpty())
        return true;
    Dialogos::atual().MostrarAviso(QStringLiteral("O evento não foi aceito: ") + motivo);
    return false;
}

} // namespace dfe::eventos
