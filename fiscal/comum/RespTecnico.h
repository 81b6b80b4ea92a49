#pragma once
// The program maker as the responsible technician of every document family, from the installation
// settings.
#include <QString>

namespace fiscal {

// The CSRT comes enciphered in the settings and is never shown or logged.
struct TRespTecnico {
    QString CNPJ, xContato, email, fone;
    int idCSRT = 0;
    QString CSRT;
};
TRespTecnico RespTecnico();
// The technician's CNPJ alone, as every note carries it.
QString CNPJRespTecnico();

} // namespace fiscal
