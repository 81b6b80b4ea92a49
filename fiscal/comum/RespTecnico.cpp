#include "fiscal/comum/RespTecnico.h"

#include "app/base/Instalacao.h"
#include "platform/kdcrypt/KdCrypt.h"

namespace fiscal {

TRespTecnico RespTecnico() {
    TRespTecnico r;
    r.CNPJ = CNPJRespTecnico();
    r.xContato = Instalacao::valor(QStringLiteral("RESP TEC CONTATO"));
    r.email = Instalacao::valor(QStringLiteral("RESP TEC EMAIL"));
    r.fone = Instalacao::valor(QStringLiteral("RESP TEC FONE"));
    const QString cifrado = Instalacao::valor(QStringLiteral("RESP TEC CSRT"));
    if (!cifrado.isEmpty()) {
        r.idCSRT = Instalacao::valor(QStringLiteral("RESP TEC ID CSRT"), QStringLiteral("1")).toInt();
        r.CSRT = Decripta(cifrado);
    }
    return r;
}

QString CNPJRespTecnico() {
    return Instalacao::valor(QStringLiteral("RESP TEC CNPJ"));
}

} // namespace fiscal
