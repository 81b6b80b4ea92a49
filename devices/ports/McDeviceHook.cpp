/*
 * Hands connecting, disconnecting, sending and reading to callbacks, after the base class has done
 * its own part of connect and disconnect. A callback that is not set is skipped, so a send without
 * one does nothing and a read returns empty. Reading gathers the pieces its callback delivers
 * until the request is met or the deadline passes.
 */
#include "devices/ports/McDeviceHook.h"

#include "platform/core/Relogio.h"

void TMcDeviceHook::Conectar(const QString& APorta, int ATimeOutMilissegundos) {
    TMcDeviceClass::Conectar(APorta, ATimeOutMilissegundos);
    if (HookAtivar)
        HookAtivar(APorta, Dono().DeviceToString(false));
}

void TMcDeviceHook::Desconectar(bool IgnorarErros) {
    TMcDeviceClass::Desconectar(IgnorarErros);
    if (HookDesativar)
        HookDesativar(PortaConectada());
}

void TMcDeviceHook::EnviaString(const QByteArray& dados) {
    if (!HookEnviaString)
        return;
    RegistrarLog(QByteArrayLiteral("  TMcDeviceHook.EnviaString"));
    HookEnviaString(dados);
}

QByteArray TMcDeviceHook::LeString(int ATimeOutMilissegundos, int NumBytes, const QByteArray& Terminador) {
    QByteArray resultado;
    if (!HookLeString)
        return resultado;
    // A count of zero or less becomes 1, so a read without a terminator still waits for some data.
    int desejado = NumBytes < 2 ? 1 : NumBytes;
    const QDateTime limite = Relogio::atual().agora().addMSecs(ATimeOutMilissegundos);
    for (;;) {
        QByteArray parte;
        HookLeString(desejado, ATimeOutMilissegundos, parte);
        // A piece that ends in the terminator loses those bytes, and desejado = 0 marks the end:
        // with CR LF, "12" CR LF adds "12" and stops.
        if (!Terminador.isEmpty() && !parte.isEmpty() && parte.endsWith(Terminador)) {
            parte.chop(Terminador.size());
            desejado = 0;
        }
        resultado += parte;
        // With a terminator only its arrival (or the deadline) ends the read.
        if (Terminador.isEmpty() ? resultado.size() >= desejado : desejado == 0)
            break;
        if (Relogio::atual().agora() > limite)
            break;
    }
    return resultado;
}
