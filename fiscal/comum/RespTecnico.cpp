#include "fiscal/comum/RespTecnico.h"

#include "app/base/Instalacao.h"

namespace fiscal {

TRespTecnico RespTecnico() {
    TRespTecnico r;
    r.CNPJ = CNPJRespTecnico();
    r.xContato = Instalacao::valor(QStringLiteral("RESP TEC CONTATO"));
    r.email = Instalacao::valor(QStringLiteral("RESP TEC EMAIL"));
    r.fone = Instalacao::valor(QStringLiteral("RESP TEC FONE"));
    if (!Instalacao::valor(QStringLiteral("RESP TEC CSRT")).isEmpty()) {
        r.idCSRT = Instalacao::valor(QStringLiteral("RESP TEC ID CSRT"), QStringLiteral("1")).toInt();
        r.CSRT = Instalacao::segredo(QStringLiteral("RESP TEC CSRT"));
    }
    return r;
}

QString CNPJRespTecnico() {
    return Instalacao::valor(QStringLiteral("RESP TEC CNPJ"));
}

} // namespace fiscal
