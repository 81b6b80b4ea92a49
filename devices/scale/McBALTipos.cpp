#include "devices/scale/McBALTipos.h"

QString McBALMensagemPeso(double valor) {
    if (valor >= 0)
        return {};
    if (valor == McBALCodigo::Instavel)
        return QStringLiteral("Peso instável. Aguarde a balança estabilizar.");
    if (valor == McBALCodigo::Negativo)
        return QStringLiteral("Peso negativo. Verifique a tara da balança.");
    if (valor == McBALCodigo::FalhaLeitura)
        return QStringLiteral("A balança não respondeu.");
    if (valor == McBALCodigo::Sobrecarga)
        return QStringLiteral("Sobrecarga na balança.");
    if (valor == McBALCodigo::CondicaoC)
        return QStringLiteral("A balança não está pronta para pesar.");
    if (valor == McBALCodigo::CondicaoE)
        return QStringLiteral("A balança informou erro.");
    return {};
}
