/*
 * Moves bytes to and from a USB device node held as a plain file descriptor. Conectar asks m_api
 * for the node behind a port name and opens it; EnviaString and LeString then work through m_canal
 * and raise while nothing is open. m_api calls back into Fechar when its selected device changes,
 * so the old descriptor is closed before another record is selected. The time-out given to
 * Conectar stays in m_timeOut and serves later writes, and reads that bring none of their own.
 */
#include "devices/ports/McDeviceWinUSB.h"

#include "devices/ports/McDeviceLog.h"
#include "platform/core/Relogio.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

// Reads of a USB printer never fail on a time-out: they return what they have.
class TMcDeviceWinUSB::Canal : public CanalFd {
  public:
    // A descriptor still held is closed before the new one replaces it; overwriting m_fd first
    // would leak it.
    void Abrir(int fd) {
        FecharFd();
        m_fd = fd;
    }
    int Fechar() { return FecharFd(); }
    // Writes within the time-out; the system's error of a write that failed, 0 when the time ran out.
    int Escrever(const QByteArray& dados, int timeoutMs, int& erro) {
        // Cleared first because FalhaSistema only stores its code: an error left by an earlier
        // write would make a time-out look like a system failure.
        m_ultimoErro = 0;
        const int feito = CanalFd::Escrever(dados, timeoutMs);
        erro = m_ultimoErro;
        return feito;
    }

  protected:
    void FalhaTempo() override {}
    void FalhaFim() override {}
    void FalhaSistema(int erro) override { m_ultimoErro = erro; }
};

namespace {
// A system error code as the messages show it: eight upper-case hexadecimal digits.
QString CodigoHex(int erro) {
    return QStringLiteral("%1").arg(erro, 8, 16, QLatin1Char('0')).toUpper();
}
} // namespace

TMcDeviceWinUSB::TMcDeviceWinUSB(TMcDeviceDono* dono) : TMcDeviceClass(dono), m_canal(new Canal) {
    // The lambda keeps this, so the object must stay at one address for as long as m_api can call
    // it.
    m_api.FecharDispositivo = [this] { Fechar(); };
}

TMcDeviceWinUSB::~TMcDeviceWinUSB() {
    delete m_canal;
}

void TMcDeviceWinUSB::Log(const QByteArray& texto, bool traduzir) {
    McGravarLinhaLog(m_arqLog, traduzir ? McTraduzirBytes(texto) : texto, " - ");
}

void TMcDeviceWinUSB::Conectar(const QString& APorta, int ATimeOutMilissegundos) {
    TMcDeviceClass::Conectar(APorta, ATimeOutMilissegundos);
    // Closed before the name is resolved, so a port that cannot be found or opened leaves the
    // object closed instead of still on the previous device.
    Fechar();
    const QString n = m_api.CaminhoDispositivo(APorta);
    const int fd = ::open(n.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw Exception(QStringLiteral("Erro %1 ao abrir o Porta USB %2").arg(CodigoHex(errno), APorta));
    m_canal->Abrir(fd);
    m_api.NomeDispositivo = APorta;
    m_timeOut = ATimeOutMilissegundos;
}

void TMcDeviceWinUSB::Desconectar(bool IgnorarErros) {
    TMcDeviceClass::Desconectar(IgnorarErros);
    Fechar();
}

void TMcDeviceWinUSB::Fechar() {
    // A closed channel counts as error 0, so Conectar, Desconectar and the m_api callback can call
    // this in any state.
    const int erro = m_canal->Aberto() ? m_canal->Fechar() : 0;
    // Given up and forgotten before the error is raised: the next opening starts from a closed device.
    const QString nome = m_api.NomeDispositivo;
    m_api.NomeDispositivo.clear();
    if (erro != 0)
        throw Exception(QStringLiteral("Erro %1 ao fechar a Porta USB %2").arg(CodigoHex(erro), nome));
}

void TMcDeviceWinUSB::EnviaString(const QByteArray& dados) {
    RegistrarLog(QByteArrayLiteral("  TMcDeviceWinUSB.EnviaString"));
    if (!m_canal->Aberto())
        throw Exception(QStringLiteral("Dispositivo USB não está aberto"));
    const qsizetype total = dados.size();
    // A count of 0 or less sends everything as one block. With 10 bytes and a count of 4, the
    // writes start at 0, 4 and 8 and carry 4, 4 and 2 bytes. Empty data never enters the loop, so
    // a step of 0 cannot hang it.
    const qsizetype bloco = Dono().SendBytesCount() > 0 ? Dono().SendBytesCount() : total;
    for (qsizetype pos = 0; pos < total; pos += bloco) {
        RegistrarLog("  BytesToSend:" + QByteArray::number(bloco));
        const QByteArray parte = dados.mid(pos, bloco);
        int erro = 0;
        // A short write stops the sending with the earlier blocks already gone out. The message
        // shows a system error in hexadecimal, 5 as 00000005, but a time-out as its plain
        // milliseconds, such as 1000.
        if (m_canal->Escrever(parte, m_timeOut, erro) < parte.size())
            throw Exception(QStringLiteral("Erro %1, ao enviar %2 bytes para USB")
                                .arg(erro != 0 ? CodigoHex(erro) : QString::number(m_timeOut))
                                .arg(parte.size()));
        if (Dono().SendBytesInterval() > 0) {
            RegistrarLog("  Sleep(" + QByteArray::number(Dono().SendBytesInterval()) + ")");
            Relogio::atual().esperar(Dono().SendBytesInterval());
        }
    }
}

QByteArray TMcDeviceWinUSB::LeString(int ATimeOutMilissegundos, int NumBytes, const QByteArray& Terminador) {
    if (!m_canal->Aberto())
        throw Exception(QStringLiteral("Dispositivo USB não está aberto"));
    const int t = ATimeOutMilissegundos > 0 ? ATimeOutMilissegundos : m_timeOut;
    const QByteArray tempo = QByteArray::number(t);
    // A positive count takes precedence over a terminator; the packet read is the fallback when
    // neither is given.
    if (NumBytes > 0) {
        Log("ReceiveNumBytes: BytesToRead: " + QByteArray::number(NumBytes) + ", TimeOut: " + tempo);
        return m_canal->LerBytes(NumBytes, t);
    }
    if (!Terminador.isEmpty()) {
        Log("ReceiveTerminated: Terminator: " + Terminador + ", TimeOut: " + tempo, true);
        return m_canal->LerAte(Terminador, t);
    }
    Log("ReceivePacket: TimeOut: " + tempo);
    return m_canal->LerPacote(t);
}

void TMcDeviceWinUSB::Limpar() {
    Log(QByteArrayLiteral("Purge"));
    // Every transfer waits for its own end, so nothing is pending in either direction.
    if (m_canal->Aberto()) {
        Log(QByteArrayLiteral("  RX"));
        Log(QByteArrayLiteral("  TX"));
    }
}

bool TMcDeviceWinUSB::DetectarDispositivoUSB(const QString& APorta, uint8_t& TipoEquipamento,
                                             int& ProtocoloMc, QString& PortaSerial) {
    const int i = m_api.DetectarDispositivo(APorta);
    // Returns before the outputs are touched, so the caller must not rely on them after false.
    if (i < 0)
        return false;
    TMcUSBWinDevice& d = m_api.Item(i);
    TipoEquipamento = d.GetTipoEquipamento();
    ProtocoloMc = d.ProtocoloMc();
    PortaSerial = FindCOMPortInDeviceName(d.GetDeviceName());
    return true;
}
