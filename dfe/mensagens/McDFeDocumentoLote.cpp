/*
 * Decides whether an answer of the authority may be taken for a document, and supplies the exact
 * text a reception sends. The overload for a batch document and ConferirConsulta both lead to the
 * first ConferirProtocolo, which compares key, then environment, then digest, and returns the
 * first refusal it meets. DocumentoEnviado takes its text from the document's last validation,
 * through ElementoValidado.
 */
#include "dfe/mensagens/McDFeDocumentoLote.h"

#include "dfe/McDFeException.h"

#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/ChaveAcesso.h"

QString ConferirProtocolo(const TDFeDocumentoConferido& documento, const TDFeProtocoloConferido& protocolo,
                          const TDFeCodigosStatus& codigos, TDFeDigest digest) {
    // The document's key may come from its Id; the answer's key element only as the layout writes it, as
    // the processed document will carry it.
    const QString chave = util::ChaveDoId(documento.chave);
    if (!util::MesmaChave(protocolo.chDFe, chave))
        return QStringLiteral("Protocolo da chave \"") + protocolo.chDFe +
               QStringLiteral("\" não pertence ao documento ") + chave + u'.';
    if (documento.ambienteConhecido && protocolo.tpAmb != documento.tpAmb)
        return QStringLiteral("Ambiente do protocolo do documento ") + chave +
               QStringLiteral(" difere do ambiente do documento.");
    if (digest == TDFeDigest::NaoConferir || documento.digest.trimmed().isEmpty())
        return {};
    const QString recebido = protocolo.digVal.trimmed();
    // A status outside Autorizado may come without a digest; an authorising one goes on and is
    // refused below for the missing digest.
    if (!codigos.Autorizou(protocolo.cStat) && recebido.isEmpty())
        return {};
    const Qt::CaseSensitivity caixa =
        digest == TDFeDigest::IgnorarCaixa ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (recebido.isEmpty() || recebido.compare(documento.digest.trimmed(), caixa) != 0)
        return QStringLiteral("DigestValue do documento ") + chave + QStringLiteral(" não confere.");
    return {};
}

QString ConferirProtocolo(const IDFeDocumentoLote& documento, const TDFeProtocoloConferido& protocolo,
                          const TDFeCodigosStatus& codigos, TDFeDigest digest) {
    // The `true` marks the environment as known, so a batch document is compared by it too.
    return ConferirProtocolo(
        TDFeDocumentoConferido{documento.ChaveDFe(), documento.AmbienteDFe(), true, documento.DigestDFe()},
        protocolo, codigos, digest);
}

namespace dfe {

QString ElementoValidado(const QString& validado) {
    QStringView texto = QStringView(validado).trimmed();
    if (texto.startsWith(QLatin1String("<?xml"))) {
        const qsizetype fim = texto.indexOf(QLatin1String("?>"));
        // A declaration that never closes leaves no text, which DocumentoEnviado turns into an
        // exception.
        texto = fim < 0 ? QStringView() : texto.sliced(fim + 2).trimmed();
    }
    // Equal sizes mean nothing was cut, so the string itself is returned and shares its data.
    return texto.size() == validado.size() ? validado : texto.toString();
}

QString DocumentoEnviado(IDFeDocumentoLote& documento) {
    if (documento.DocumentoValidado().isEmpty()) {
        // Called for the signing; the returned text is dropped, because what is sent is what
        // Validar keeps afterwards.
        documento.XMLAssinadoDFe();
        documento.Validar();
    }
    const QString enviado = ElementoValidado(documento.DocumentoValidado());
    if (enviado.isEmpty())
        throw EMcDFeException(QStringLiteral("Documento ") + documento.ChaveDFe() +
                              QStringLiteral(" sem texto validado para enviar."));
    return enviado;
}

} // namespace dfe

QString ConferirConsulta(const TDFeDocumentoConferido& documento, const TDFeRespostaConsulta& resposta,
                         const TDFeCodigosStatus& codigos, TDFeDigest digest) {
    // 132 is in Registrado by default, so it passes here when the family also lists it in
    // Encerrado.
    if (codigos.MudaDocumento(resposta.cStat) && !codigos.SituacaoConsultada(resposta.cStat))
        return QStringLiteral("A consulta respondeu o status %1, que registra um evento e não é a situação "
                              "de um documento.")
            .arg(resposta.cStat);
    // Without a protocol the root is checked even when its key is empty, and by the digest rule.
    // It has no digest to give, so an authorising status is then refused if the document holds
    // one.
    if (!resposta.chDFe.trimmed().isEmpty() || !resposta.temProtocolo) {
        const QString raiz =
            ConferirProtocolo(documento, {resposta.chDFe, resposta.tpAmb, {}, resposta.cStat}, codigos,
                              resposta.temProtocolo ? TDFeDigest::NaoConferir : digest);
        if (!raiz.isEmpty() || !resposta.temProtocolo)
            return raiz;
    }
    return ConferirProtocolo(documento, resposta.protocolo, codigos, digest);
}
