/*
 * Gives transports their shared behaviour: tracing through the owner, remembering the port and
 * emptying the input by reading it.
 */
#include "devices/ports/McDeviceClass.h"

TMcDeviceClass::TMcDeviceClass(TMcDeviceDono* dono) : m_dono(dono) {
    // Thrown directly, as there is no owner through which DispararExcecao could trace it.
    if (!dono)
        throw Exception(QStringLiteral("Dono de TMcDeviceClass deve ser TMcDevice"));
}

void TMcDeviceClass::RegistrarLog(const QByteArray& texto, bool traduzir) {
    m_dono->RegistrarLog(texto, traduzir);
}

void TMcDeviceClass::Conectar(const QString& APorta, int ATimeOutMilissegundos) {
    if (m_dono->LogAtivo())
        RegistrarLog(QStringLiteral("   %1.Conectar(%2, %3)")
                         .arg(QLatin1String(ClassName()), APorta, QString::number(ATimeOutMilissegundos)));
    // The name is kept after Desconectar, so it does not tell whether the port is open.
    m_porta = APorta;
}

void TMcDeviceClass::Desconectar(bool IgnorarErros) {
    if (m_dono->LogAtivo())
        RegistrarLog(QStringLiteral("   %1.Desconectar(%2)")
                         .arg(QLatin1String(ClassName()),
                              IgnorarErros ? QStringLiteral("True") : QStringLiteral("False")));
}

QByteArray TMcDeviceClass::LeString(int, int, const QByteArray&) {
    return {};
}

void TMcDeviceClass::Limpar() {
    // LeString is virtual, so a derived transport is drained in reads given 100 ms each until one
    // returns nothing. The null transport stops at the first.
    while (!LeString(100, 0, {}).isEmpty()) {
    }
}
