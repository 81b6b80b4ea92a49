#pragma once
// What the NF-e service sources share inside this folder: the line break of the messages, the services'
// namespace attribute, the version as text and the state's letters.
#include "dfe/soap/McDFeWebService.h"
#include "nfe/services/McNFe.h"

#include <QString>

namespace nfe::servicos {

inline const QString kQuebra = QStringLiteral("\r\n");
inline const QString kNs = QString::fromLatin1(kNFeNamespaceServicos);
inline const QString kAtributoNs = QStringLiteral("xmlns=\"") + kNs + u'"';

inline QString versaoTexto(double v) {
    return QString::number(v, 'f', 2);
}

inline QString ufDe(int cUF) {
    return CUFtoUF(cUF);
}

} // namespace nfe::servicos
