#include "dfe/mensagens/McDFeDocumentoLote.h"

#include "platform/dfeutil/McStrUtil.h"

QString ConferirProtocolo(const IDFeDocumentoLote& documento, const TDFeProtocoloConferido& protocolo,
                          const TDFeCodigosStatus& codigos, bool conferirDigest) {
    const QString chave = documento.ChaveDFe();
    if (OnlyNumber(protocolo.chDFe) != chave || chave.isEmpty())
        return QStringLiteral("Protocolo da chave ") + protocolo.chDFe.trimmed() +
               QStringLiteral(" não pertence ao documento ") + chave + u'.';
    if (protocolo.tpAmb != documento.AmbienteDFe())
        return QStringLiteral("Ambiente do protocolo do documento ") + chave +
               QStringLiteral(" difere do ambiente do documento.");
    if (!conferirDigest)
        return {};
    if ((codigos.Autorizou(protocolo.cStat) || !protocolo.digVal.isEmpty()) &&
        protocolo.digVal != documento.DigestDFe())
        return QStringLiteral("DigestValue do documento ") + chave + QStringLiteral(" não confere.");
    return {};
}
