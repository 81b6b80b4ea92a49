#include "fiscal/comum/ConferirProtocolo.h"

namespace fiscal {

namespace {

// The 44 digits of a key given as "NFe<key>", "CTe<key>" or the key alone; empty when it is not one.
QString chaveDe(const QString& texto) {
    const QString t = texto.trimmed();
    const QString chave = t.size() == 47 ? t.mid(3) : t;
    if (chave.size() != 44)
        return {};
    for (QChar ch : chave)
        if (ch < u'0' || ch > u'9')
            return {};
    return chave;
}

} // namespace

bool StatusAutorizado(int cStat) {
    return cStat == 100 || cStat == 150;
}

QString ConferirProtocolo(const TDocumentoEnviado& documento, const TProtocoloRecebido& protocolo) {
    const QString chave = chaveDe(documento.chave);
    const QString chaveProtocolo = chaveDe(protocolo.chave);
    if (chave.isEmpty())
        return QStringLiteral("A chave da nota não é válida.");
    if (chaveProtocolo != chave)
        return QStringLiteral("O protocolo recebido é da chave %1, não da chave da nota %2.")
            .arg(protocolo.chave.trimmed().isEmpty() ? QStringLiteral("(nenhuma)")
                                                     : protocolo.chave.trimmed(),
                 chave);
    if (documento.tpAmb != 0 && protocolo.tpAmb != documento.tpAmb)
        return QStringLiteral("O protocolo recebido é de outro ambiente (%1) que o da nota (%2).")
            .arg(protocolo.tpAmb)
            .arg(documento.tpAmb);
    // Base64 tells cases apart: the digests are compared as they are.
    if (!documento.digest.isEmpty() && protocolo.digVal.trimmed() != documento.digest.trimmed())
        return QStringLiteral("O protocolo recebido não confere com o documento enviado (DigestValue "
                              "diferente).");
    return {};
}

} // namespace fiscal
