/*
 * Signs a freshly written document, puts unconfirmed received documents to the user, and maps
 * event roots to their signed element. For a received text, ConferirOuPerguntar runs first and
 * fills the signed key. After the reader has parsed the text, ConfirmarLido compares the key it
 * read with that one. Both end in the same question, whose answer becomes their result.
 */
#include "dfe/base/McDFeDocumentos.h"

#include "platform/core/Dialogos.h"
#include "platform/util/ChaveAcesso.h"

namespace dfe {

bool AssinarComoEscrito(TDFeSSL& ssl, TMcXmlWriter& escritor, const QString& docElement,
                        const QString& infElement, TSignature& assinatura,
                        const std::function<QString(const QString& texto, bool assinado)>& guardar) {
    try {
        if (ssl.AssinarEscrito(escritor.Document(), docElement, infElement, assinatura))
            return true;
    } catch (...) {
        guardar(escritor.GetXml(), false);
        throw;
    }
    // Kept unsigned before signing, so if Assinar throws, the document still holds the writer's
    // text. What is signed is the text as `guardar` returned it, not the writer's own copy.
    const QString texto = guardar(escritor.GetXml(), escritor.AssinaturaEscrita);
    const QString assinado =
        guardar(QString::fromUtf8(ssl.Assinar(texto.toUtf8(), docElement, infElement)), true);
    assinatura.LerDoTextoAssinado(assinado);
    return false;
}

QString DocumentoValidado(const QString& xml, const QString& elemento) {
    return QStringView(xml).trimmed() == elemento ? xml : elemento;
}

bool AceitarNaoConfirmado(const QString& erro) {
    return Dialogos::atual().Confirmar(
        QStringLiteral("A assinatura digital do XML não foi confirmada!\r") + erro +
        QStringLiteral("\rO arquivo pode ter sido alterado ou não ter sido assinado pelo emitente.\r"
                       "Deseja continuar?"));
}

bool ConferirOuPerguntar(const QByteArray& xml, const TLeiauteRecebido& leiaute, const QString& arquivoCA,
                         TAssinadoRecebido& assinado) {
    QString erro;
    if (ConferirRecebido(xml, leiaute, arquivoCA, assinado, erro))
        return true;
    // When the user accepts and `assinado` has no key, ConfirmarLido later returns true at once,
    // so the same document is not asked about twice.
    return AceitarNaoConfirmado(erro);
}

bool ConfirmarLido(const QString& chaveLida, const TAssinadoRecebido& assinado) {
    if (assinado.chave.isEmpty() || util::MesmaChave(chaveLida, assinado.chave))
        return true;
    return AceitarNaoConfirmado(
        QStringLiteral("O documento lido (chave %1) não é o elemento assinado (chave %2)")
            .arg(chaveLida, assinado.chave));
}

TLeiauteRecebido LeiauteEventoRecebido(const QByteArray& xml) {
    return LeiauteEventoRecebido(xml::NomeLocalDaRaiz(QString::fromUtf8(xml)));
}

TLeiauteRecebido LeiauteEventoRecebido(const QString& raiz) {
    static const struct {
        const char* proc;
        const char* evento;
        const char* chave;
    } familias[] = {{"procEventoNFe", "evento", "chNFe"},
                    {"procEventoCTe", "eventoCTe", "chCTe"},
                    {"procEventoMDFe", "eventoMDFe", "chMDFe"}};
    TLeiauteRecebido leiaute{{}, {QStringLiteral("dhEvento")}, {}, {}, QStringLiteral("tpEvento")};
    for (const auto& f : familias) {
        const QString evento = QString::fromLatin1(f.evento);
        // Root "procEventoCTe" gives "procEventoCTe/eventoCTe/infEvento" with key "chCTe"; a bare
        // "eventoCTe" gives "eventoCTe/infEvento". The match is case-sensitive, and a root of no
        // family leaves both path and key empty.
        if (raiz == QLatin1String(f.proc))
            leiaute.caminho = raiz + u'/' + evento;
        else if (raiz == evento)
            leiaute.caminho = evento;
        else
            continue;
        leiaute.caminho += QStringLiteral("/infEvento");
        leiaute.chave = QString::fromLatin1(f.chave);
        break;
    }
    return leiaute;
}

} // namespace dfe

QString TResultadoValidacao::Mensagem(int numero, const QString& alertas) const {
    QString legiveis = alertas;
    // The longer form must go first: removing the bare placeholder before it would leave "TAG: "
    // behind. "TAG:%TAGNIVEL% Erro" becomes "Erro".
    legiveis.replace(QStringLiteral("TAG:%TAGNIVEL% "), QString());
    legiveis.replace(QStringLiteral("%TAGNIVEL%"), QString());
    return inicio + QString::number(numero) + QStringLiteral("\r\n") + legiveis;
}
