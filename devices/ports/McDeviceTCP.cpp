/*
 * Talks to a network device over a TCP socket. Conectar splits the port text into host and port
 * number, closes an earlier connection and opens the new one; sends go out in blocks with an
 * optional pause, and reads are passed to the socket object.
 */
#include "devices/ports/McDeviceTCP.h"

#include "platform/core/Relogio.h"

void TMcDeviceTCP::Conectar(const QString& APorta, int ATimeOutMilissegundos) {
    TMcDeviceClass::Conectar(APorta, ATimeOutMilissegundos);
    const QString s = APorta.mid(4, 255);
    qsizetype c = s.indexOf(u':');
    // Without a colon c points past the end, so the port part is empty and becomes 9100.
    // "TCP:caixa:9101" gives host "caixa" and port "9101".
    if (c < 0)
        c = s.size();
    m_portaTCP = s.mid(c + 1, 5);
    if (m_portaTCP.isEmpty())
        m_portaTCP = QStringLiteral("9100");
    m_ip = s.left(c);
    Desconectar(true);
    RegistrarLog(QStringLiteral("  IP:%1, Porta:%2)").arg(m_ip, m_portaTCP));
    m_socket.SetConnectionTimeout(ATimeOutMilissegundos);
    m_socket.Conectar(m_ip, m_portaTCP, ATimeOutMilissegundos);
    Limpar();
}

void TMcDeviceTCP::Desconectar(bool IgnorarErros) {
    TMcDeviceClass::Desconectar(IgnorarErros);
    // Errors are silenced just for the close. If Fechar throws with IgnorarErros false, the flag
    // is already true.
    m_socket.SetRaiseExcept(!IgnorarErros);
    m_socket.Fechar();
    m_socket.SetRaiseExcept(true);
}

void TMcDeviceTCP::EnviaString(const QByteArray& dados) {
    RegistrarLog(QByteArrayLiteral("  TMcDeviceTCP.EnviaString"));
    const qsizetype total = dados.size();
    const qsizetype bloco = Dono().SendBytesCount() > 0 ? Dono().SendBytesCount() : total;
    for (qsizetype pos = 0; pos < total; pos += bloco) {
        RegistrarLog("  BytesToSend:" + QByteArray::number(bloco));
        m_socket.Enviar(dados.mid(pos, bloco));
        if (Dono().SendBytesInterval() > 0) {
            RegistrarLog("  Sleep(" + QByteArray::number(Dono().SendBytesInterval()) + ")");
            Relogio::atual().esperar(Dono().SendBytesInterval());
        }
    }
}

QByteArray TMcDeviceTCP::LeString(int ATimeOutMilissegundos, int NumBytes, const QByteArray& Terminador) {
    // A byte count wins over a terminator, as in the serial transport.
    if (NumBytes > 0)
        return m_socket.LerBytes(NumBytes, ATimeOutMilissegundos);
    if (!Terminador.isEmpty())
        return m_socket.LerAte(Terminador, ATimeOutMilissegundos);
    return m_socket.LerPacote(ATimeOutMilissegundos);
}
