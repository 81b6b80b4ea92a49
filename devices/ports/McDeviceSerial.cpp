/*
 * Drives a serial port: it keeps the line settings, opens and configures the port, and moves bytes
 * through m_serial. The setters check a value, store it and call ConfigurarSerial, which does
 * nothing while the port is closed; Conectar calls it again after opening, so settings made
 * earlier take effect then. The three flow-control setters meet in AplicarHandShake, which keeps
 * the mode and its two flags in step. Failures at connect are turned into plain exceptions and
 * raised through the owner.
 */
#include "devices/ports/McDeviceSerial.h"

#include "devices/ports/McDeviceErros.h"
#include "platform/core/Relogio.h"

TMcDeviceSerial::TMcDeviceSerial(TMcDeviceDono* dono) : TMcDeviceClass(dono) {}

// An unchanged value returns before the log and the port are touched. The range check stands
// before the assignment, so a refused speed leaves the old one in force.
void TMcDeviceSerial::SetBaud(int valor) {
    if (valor == m_baud)
        return;
    RegistrarLog(QStringLiteral("SetBaud(%1)").arg(valor));
    if (valor < 50 || valor > 4000000)
        Dono().DispararExcecao(
            Exception(QStringLiteral("Valor deve estar na faixa de 50 a 4000000.\n"
                                     "Normalmente os equipamentos Seriais utilizam: 9600")));
    m_baud = valor;
    ConfigurarSerial();
}

// Works like SetBaud: 9 is refused and the stored size stays, while 7 is stored and goes to an
// open port at once.
void TMcDeviceSerial::SetData(int valor) {
    if (valor == m_data)
        return;
    RegistrarLog(QStringLiteral("SetData(%1)").arg(valor));
    if (valor < 5 || valor > 8)
        Dono().DispararExcecao(
            Exception(QStringLiteral("Valor deve estar na faixa de 5 a 8.\n"
                                     "Normalmente os equipamentos Seriais utilizam: 7 ou 8")));
    m_data = valor;
    ConfigurarSerial();
}

// The setting is stored as the letter that Configurar receives; this maps it back to the
// enumeration.
TMcSerialParity TMcDeviceSerial::Parity() const {
    switch (m_parity) {
    case 'O':
        return TMcSerialParity::pOdd;
    case 'E':
        return TMcSerialParity::pEven;
    case 'M':
        return TMcSerialParity::pMark;
    case 'S':
        return TMcSerialParity::pSpace;
    default:
        return TMcSerialParity::pNone;
    }
}

void TMcDeviceSerial::SetParity(TMcSerialParity valor) {
    if (Parity() == valor)
        return;
    RegistrarLog(QStringLiteral("SetParity(%1)").arg(NomeSerialParity(valor)));
    // Indexed by the enumeration value, so the letters must keep the order of TMcSerialParity:
    // pEven is 2 and gives E.
    static const char letras[] = {'N', 'O', 'E', 'M', 'S'};
    m_parity = letras[static_cast<int>(valor)];
    ConfigurarSerial();
}

// The stored code is 0 for one stop bit, 1 for one and a half and 2 for two, which matches the
// order of TMcSerialStop.
TMcSerialStop TMcDeviceSerial::Stop() const {
    if (m_stop == 1)
        return TMcSerialStop::s1eMeio;
    if (m_stop == 2)
        return TMcSerialStop::s2;
    return TMcSerialStop::s1;
}

void TMcDeviceSerial::SetStop(TMcSerialStop valor) {
    if (Stop() == valor)
        return;
    RegistrarLog(QStringLiteral("SetStop(%1)").arg(NomeSerialStop(valor)));
    // termios has one or two stop bits; what one and a half becomes depends on the adapter.
    if (valor == TMcSerialStop::s1eMeio)
        Dono().DispararExcecao(Exception(QStringLiteral("1,5 bits de parada não é suportado neste sistema.\n"
                                                        "Utilize 1 ou 2 bits de parada.")));
    // The enumeration number is itself the stored code, so s2 is kept as 2. One and a half was
    // refused above and never gets here.
    m_stop = static_cast<int>(valor);
    ConfigurarSerial();
}

// Both flags are derived from the mode, so at most one of them is true; DTR/DSR and no handshake
// leave both false. Changing a flag elsewhere would break that agreement.
void TMcDeviceSerial::AplicarHandShake(TMcHandShake valor) {
    m_hardFlow = valor == TMcHandShake::hsRTS_CTS;
    m_softFlow = valor == TMcHandShake::hsXON_XOFF;
    m_handShake = valor;
    ConfigurarSerial();
}

void TMcDeviceSerial::SetHandShake(TMcHandShake valor) {
    RegistrarLog(QStringLiteral("SetHandShake(%1)").arg(NomeHandShake(valor)));
    AplicarHandShake(valor);
}

void TMcDeviceSerial::SetHardFlow(bool valor) {
    RegistrarLog(
        QStringLiteral("SetHardFlow(%1)").arg(valor ? QStringLiteral("True") : QStringLiteral("False")));
    // Switching off clears the mode only when it is RTS/CTS: SetHardFlow(false) under XON/XOFF
    // changes nothing.
    if (valor)
        AplicarHandShake(TMcHandShake::hsRTS_CTS);
    else if (m_handShake == TMcHandShake::hsRTS_CTS)
        AplicarHandShake(TMcHandShake::hsNenhum);
}

void TMcDeviceSerial::SetSoftFlow(bool valor) {
    RegistrarLog(
        QStringLiteral("SetSoftFlow(%1)").arg(valor ? QStringLiteral("True") : QStringLiteral("False")));
    // Switching on replaces whatever mode was set, so asking for software flow while RTS/CTS is
    // active also ends the hardware flow.
    if (valor)
        AplicarHandShake(TMcHandShake::hsXON_XOFF);
    else if (m_handShake == TMcHandShake::hsXON_XOFF)
        AplicarHandShake(TMcHandShake::hsNenhum);
}

// Builds the settings as KEY=value text. With ApenasExcecoes, values equal to the defaults are
// left out, so 19200 baud with the rest untouched gives "BAUD=19200" and an all-default device
// gives an empty text. The defaults tested here must stay equal to the initial values of the
// fields.
QString TMcDeviceSerial::ParametrosSerial(bool ApenasExcecoes) {
    QString s;
    if (!ApenasExcecoes || m_baud != 9600)
        s += QStringLiteral(" BAUD=%1").arg(m_baud);
    if (!ApenasExcecoes || m_data != 8)
        s += QStringLiteral(" DATA=%1").arg(m_data);
    if (!ApenasExcecoes || m_parity != 'N')
        s += QStringLiteral(" PARITY=") + QChar::fromLatin1(m_parity);
    if (!ApenasExcecoes || m_stop != 0)
        s += QStringLiteral(" STOP=") + (m_stop == 1   ? QStringLiteral("1,5")
                                         : m_stop == 2 ? QStringLiteral("2")
                                                       : QStringLiteral("1"));
    if (!ApenasExcecoes || m_handShake != TMcHandShake::hsNenhum) {
        s += QStringLiteral(" HANDSHAKE=");
        if (m_handShake == TMcHandShake::hsXON_XOFF)
            s += QStringLiteral("XON/XOFF");
        else if (m_handShake == TMcHandShake::hsRTS_CTS)
            s += QStringLiteral("RTS/CTS");
        else if (m_handShake == TMcHandShake::hsDTR_DSR)
            s += QStringLiteral("DTR/DSR");
    }
    // The flags are written whenever they are set, so RTS/CTS appears as "HANDSHAKE=RTS/CTS
    // HARDFLOW".
    if (m_hardFlow)
        s += QStringLiteral(" HARDFLOW");
    if (m_softFlow)
        s += QStringLiteral(" SOFTFLOW");
    const int banda = Dono().MaxBandwidth();
    if (!ApenasExcecoes || banda > 0)
        s += QStringLiteral(" MAXBANDWIDTH=%1").arg(banda);
    if (!ApenasExcecoes || Dono().SendBytesCount() > 0)
        s += QStringLiteral(" SENDBYTESCOUNT=%1").arg(Dono().SendBytesCount());
    if (!ApenasExcecoes || Dono().SendBytesInterval() > 0)
        s += QStringLiteral(" SENDBYTESINTERVAL=%1").arg(Dono().SendBytesInterval());
    // Each part begins with a blank; this removes the one in front.
    s = s.trimmed();
    RegistrarLog(QStringLiteral("  DeviceToString: ") + s);
    return s;
}

void TMcDeviceSerial::ConfigurarSerial() {
    if (!m_serial.Aberto())
        return;
    RegistrarLog(QByteArrayLiteral("  ConfigurarSerial"));
    m_serial.Configurar(m_baud, m_data, m_parity, m_stop, m_softFlow, m_hardFlow);
    // The line is raised after Configurar so that it is set on the newly configured port. XON/XOFF
    // works with characters in the data and needs no line raised here.
    if (m_handShake == TMcHandShake::hsRTS_CTS) {
        RegistrarLog(QByteArrayLiteral("  Serial.RTS"));
        m_serial.SetRTS(true);
    } else if (m_handShake == TMcHandShake::hsDTR_DSR) {
        RegistrarLog(QByteArrayLiteral("  Serial.DTR"));
        m_serial.SetDTR(true);
    }
}

void TMcDeviceSerial::Conectar(const QString& APorta, int ATimeOutMilissegundos) {
    TMcDeviceClass::Conectar(APorta, ATimeOutMilissegundos);
    // The order matters: a port still open is closed first, the time-out is set before opening,
    // the settings need an open port, and the purge comes last to drop bytes left from before.
    try {
        Desconectar(true);
        m_serial.SetDeadlockTimeout(ATimeOutMilissegundos);
        m_serial.Abrir(APorta);
        ConfigurarSerial();
        Limpar();
    } catch (const ESerialError& e) {
        // The message is settled before disconnecting, since closing the port could change the
        // last error.
        const QString msg =
            m_serial.UltimoErro() == 2 ? QStringLiteral("Porta %1 não encontrada").arg(APorta) : e.Message();
        Desconectar(true);
        Dono().DispararExcecao(Exception(msg));
    } catch (const Exception& e) {
        Dono().DispararExcecao(Exception(QLatin1String(e.ClassName()) + QStringLiteral(": ") + e.Message()));
    }
}

void TMcDeviceSerial::Desconectar(bool IgnorarErros) {
    TMcDeviceClass::Desconectar(IgnorarErros);
    // With IgnorarErros the port object is told not to raise while closing. Both ways out set the
    // flag back to true, because later reads and sends depend on it to report errors.
    m_serial.SetRaiseExcept(!IgnorarErros);
    try {
        if (m_serial.Aberto())
            m_serial.Fechar();
    } catch (...) {
        m_serial.SetRaiseExcept(true);
        throw;
    }
    m_serial.SetRaiseExcept(true);
}

// Sends in blocks and moves on by what was really written: if a block of 4 at position 4 takes 3
// bytes, the next starts at 7. Ten attempts in a row without progress end the loop with an error.
void TMcDeviceSerial::EnviaString(const QByteArray& dados) {
    RegistrarLog(QByteArrayLiteral("  TMcDeviceSerial.EnviaString"));
    qsizetype pos = 0;
    const qsizetype total = dados.size();
    int falhas = 0;
    while (pos < total && falhas < 10) {
        const qsizetype bloco = Dono().SendBytesCount() > 0 ? Dono().SendBytesCount() : total;
        RegistrarLog("  BytesToSend:" + QByteArray::number(bloco));
        const int escritos = m_serial.Enviar(dados.mid(pos, bloco));
        if (escritos > 0) {
            // Progress clears the count, so scattered failures do not add up to the limit.
            falhas = 0;
        } else {
            ++falhas;
            RegistrarLog("  FailCount:" + QByteArray::number(falhas));
        }
        // The pause also follows a failed attempt, which gives a busy device time before the next
        // try.
        if (Dono().SendBytesInterval() > 0) {
            RegistrarLog("  Sleep(" + QByteArray::number(Dono().SendBytesInterval()) + ")");
            Relogio::atual().esperar(Dono().SendBytesInterval());
        }
        pos += escritos;
    }
    if (falhas >= 10)
        Dono().DispararExcecao(
            Exception(QStringLiteral("Erro ao enviar dados para a porta: %1").arg(PortaConectada())));
}

// A byte count takes precedence over a terminator; with neither, the read returns whatever the
// port object treats as one packet.
QByteArray TMcDeviceSerial::LeString(int ATimeOutMilissegundos, int NumBytes, const QByteArray& Terminador) {
    if (NumBytes > 0)
        return m_serial.LerBytes(NumBytes, ATimeOutMilissegundos);
    if (!Terminador.isEmpty())
        return m_serial.LerAte(Terminador, ATimeOutMilissegundos);
    return m_serial.LerPacote(ATimeOutMilissegundos);
}
