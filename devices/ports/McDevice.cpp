/*
 * Chooses one of several transports from the port string and forwards opening, sending and reading
 * to it. SetPorta cleans the string, DeduzirTipoPorta classifies it and SetDeviceType points
 * m_atual at the matching transport; Ativar then connects it and Desativar releases it. The
 * transports are built with the device and stay alive with it, so serial settings and hooks can be
 * set before their transport is in use. Calls are traced through RegistrarLog, which writes only
 * while a log path is set.
 */
#include "devices/ports/McDevice.h"

#include "devices/ports/McDeviceClass.h"
#include "devices/ports/McDeviceHook.h"
#include "devices/ports/McDeviceLPT.h"
#include "devices/ports/McDeviceLog.h"
#include "devices/ports/McDeviceRaw.h"
#include "devices/ports/McDeviceSerial.h"
#include "devices/ports/McDeviceTCP.h"
#include "devices/ports/McDeviceWinUSB.h"
#include "platform/core/Texto.h"

namespace {
// Blanks and control characters at both ends go, as the settings files may carry them.
QString aparar(const QString& s) {
    // Only codes up to 32 are cut, so a non-breaking space stays. A string of blanks alone lets i
    // reach j and gives an empty result.
    qsizetype i = 0, j = s.size();
    while (i < j && s.at(i).unicode() <= 32)
        ++i;
    while (j > i && s.at(j - 1).unicode() <= 32)
        --j;
    return s.mid(i, j - i);
}
} // namespace

// The transports receive this while the device is still being built. The plain fields are declared
// before them and are initialised by then, so a transport that asks for a setting finds its
// default. The null transport is current until a port is set, so m_atual can be used from the
// start.
TMcDevice::TMcDevice()
    : m_nulo(std::make_unique<TMcDeviceClass>(this)), m_serial(std::make_unique<TMcDeviceSerial>(this)),
      m_tcp(std::make_unique<TMcDeviceTCP>(this)), m_lpt(std::make_unique<TMcDeviceLPT>(this)),
      m_hook(std::make_unique<TMcDeviceHook>(this)), m_raw(std::make_unique<TMcDeviceRaw>(this)),
      m_usb(std::make_unique<TMcDeviceWinUSB>(this)), m_atual(m_nulo.get()) {
    SetDefaultValues();
}

TMcDevice::~TMcDevice() {
    RegistrarLog(QByteArrayLiteral("Destroy"));
}

// Resets the serial line alone, to 9600 baud, 8 data bits, no parity, 1 stop bit and no handshake;
// port, time-outs and log path are kept.
void TMcDevice::SetDefaultValues() {
    RegistrarLog(QByteArrayLiteral("SetDefaultValues"));
    m_serial->SetBaud(9600);
    m_serial->SetData(8);
    m_serial->SetParity(TMcSerialParity::pNone);
    m_serial->SetStop(TMcSerialStop::s1);
    m_serial->SetHandShake(TMcHandShake::hsNenhum);
}

// Files and parallel ports share one transport. Types without their own fall back to the null one,
// so the result is never a null pointer.
TMcDeviceClass* TMcDevice::TransportePara(TMcDeviceType tipo) {
    switch (tipo) {
    case TMcDeviceType::dtFile:
    case TMcDeviceType::dtParallel:
        return m_lpt.get();
    case TMcDeviceType::dtSerial:
        return m_serial.get();
    case TMcDeviceType::dtTCP:
        return m_tcp.get();
    case TMcDeviceType::dtRawPrinter:
        return m_raw.get();
    case TMcDeviceType::dtHook:
        return m_hook.get();
    case TMcDeviceType::dtUSB:
        return m_usb.get();
    case TMcDeviceType::dtNenhum:
    case TMcDeviceType::dtBlueTooth:
        break;
    }
    return m_nulo.get();
}

TMcDeviceType TMcDevice::DeduzirTipoPorta(const QString& porta) {
    RegistrarLog(QStringLiteral("DeduzirTipoPorta(%1)").arg(porta));
    const QString p = MaiusculasAscii(porta);
    TMcDeviceType t;
    // The order of the tests decides ambiguous names. "RAW:x.txt" is a raw printer because
    // prefixes such as RAW: come before the .TXT ending, while "COM1.TXT" is a file because the
    // ending comes before COM. Installed printers are looked up before the backslash test, so a
    // printer name holding a backslash is not taken for a file.
    if (porta == u"*")
        t = TMcDeviceType::dtRawPrinter;
    else if (p.startsWith(u"NULL"))
        t = TMcDeviceType::dtNenhum;
    else if (p.startsWith(u"TCP:"))
        t = TMcDeviceType::dtTCP;
    else if (p.startsWith(u"RAW:"))
        t = TMcDeviceType::dtRawPrinter;
    else if (p.startsWith(u"BTH:"))
        t = TMcDeviceType::dtBlueTooth;
    else if (p.endsWith(u".TXT") || p.startsWith(u"FILE:"))
        t = TMcDeviceType::dtFile;
    else if (p.startsWith(u"LPT"))
        t = TMcDeviceType::dtParallel;
    else if (p.startsWith(u"COM") || porta.startsWith(u"\\\\.\\"))
        t = TMcDeviceType::dtSerial;
    else if (p.startsWith(u"DLL"))
        t = TMcDeviceType::dtHook;
    else if (p.startsWith(u"USB") || porta.toLower().startsWith(u"\\\\?\\usb"))
        t = TMcDeviceType::dtUSB;
    // Linux device paths: terminals (also pseudo-terminals and the stable /dev/serial links),
    // usblp printers, parallel ports; any other absolute path is a file.
    else if (porta.startsWith(u"/dev/tty") || porta.startsWith(u"/dev/pts/") ||
             porta.startsWith(u"/dev/serial/"))
        t = TMcDeviceType::dtSerial;
    else if (porta.startsWith(u"/dev/usb/lp"))
        t = TMcDeviceType::dtUSB;
    else if (porta.startsWith(u"/dev/lp"))
        t = TMcDeviceType::dtParallel;
    else if (porta.startsWith(u'/'))
        t = TMcDeviceType::dtFile;
    else if (TMcDeviceRaw::IndiceImpressora(porta) >= 0)
        t = TMcDeviceType::dtRawPrinter;
    else if (porta.contains(u'\\'))
        t = TMcDeviceType::dtFile;
    else
        t = TMcDeviceType::dtNenhum;
    // The callers' own LogAtivo tests spare building the text when there is no log; RegistrarLog
    // would drop it anyway.
    if (LogAtivo())
        RegistrarLog(QStringLiteral("  ") + NomeDeviceType(t));
    return t;
}

void TMcDevice::SetPorta(const QString& valor) {
    if (valor == m_porta)
        return;
    RegistrarLog(QStringLiteral("SetPorta(%1)").arg(valor));
    // DispararExcecao does not return, so an active device keeps its port and transport unchanged.
    if (m_ativo)
        DispararExcecao(Exception(QStringLiteral("Não é possível mudar a Porta com o Dispositivo Ativo")));
    m_porta = aparar(valor);
    const QString p = MaiusculasAscii(m_porta);
    // Only LPT and COM names are folded to upper case: " com1 " becomes "COM1". Other values keep
    // their case, because Linux paths depend on it.
    if (p.startsWith(u"LPT") || p.startsWith(u"COM"))
        m_porta = p;
    // m_porta has to be stored before this call, since SetDeviceType checks the type against it.
    SetDeviceType(DeduzirTipoPorta(m_porta));
}

void TMcDevice::SetDeviceType(TMcDeviceType valor) {
    if (valor == m_deviceType)
        return;
    if (LogAtivo())
        RegistrarLog(QStringLiteral("SetDeviceType(%1)").arg(NomeDeviceType(valor)));
    // The check relies on the order of the enum: dtTCP and the values after it must match exactly
    // what the port string implies. Keep that in mind when adding a type.
    const int n = static_cast<int>(valor);
    if (n >= static_cast<int>(TMcDeviceType::dtTCP)) {
        if (DeduzirTipoPorta(m_porta) != valor)
            DispararExcecao(
                Exception(QStringLiteral("Tipo de dispositivo informado não condiz com o valor da Porta")));
    } else if (valor == TMcDeviceType::dtFile || valor == TMcDeviceType::dtSerial) {
        // File and serial may stand in for each other, so a port deduced as serial, such as
        // "COM1", can be driven as dtFile through the LPT transport. Types that reach neither
        // branch are accepted unchecked.
        const TMcDeviceType d = DeduzirTipoPorta(m_porta);
        if (d != TMcDeviceType::dtFile && d != TMcDeviceType::dtSerial)
            DispararExcecao(
                Exception(QStringLiteral("Tipo de dispositivo informado não condiz com o valor da Porta")));
    }
    m_deviceType = valor;
    // Type and transport change together, after the checks, so a refused type leaves both as they
    // were.
    m_atual = TransportePara(valor);
}

void TMcDevice::Ativar() {
    if (m_ativo)
        return;
    if (LogAtivo())
        RegistrarLog(
            QStringLiteral("Ativar - Porta %1: %2").arg(NomeDeviceType(m_deviceType).mid(2), m_porta));
    // dtNenhum is also the result for an unrecognised port, so it is accepted only when the name
    // starts with NULL, which asks for the null transport on purpose.
    if (m_porta.isEmpty() ||
        (m_deviceType == TMcDeviceType::dtNenhum && !MaiusculasAscii(m_porta).startsWith(u"NULL")))
        DispararExcecao(Exception(QStringLiteral("Porta não definida")));
    // The flag is set after connecting; if Conectar throws, the device stays inactive and Ativar
    // can be tried again.
    m_atual->Conectar(m_porta, m_timeOutMilissegundos);
    m_ativo = true;
}

void TMcDevice::Desativar() {
    if (!m_ativo)
        return;
    RegistrarLog(QByteArrayLiteral("Desativar"));
    try {
        m_atual->Desconectar(true);
    } catch (const std::exception&) {
        // Closing never fails the owner: the port is given up either way.
    }
    m_ativo = false;
}

void TMcDevice::SetTimeOut(int segundos) {
    // Anything under 2 seconds becomes 1000 ms, so 0 and negative values give one second, while 5
    // gives 5000.
    const int ms = (segundos < 2 ? 1 : segundos) * 1000;
    if (ms == m_timeOutMilissegundos)
        return;
    RegistrarLog(QStringLiteral("SetTimeOut(%1)").arg(segundos));
    m_timeOutMilissegundos = ms;
    m_atual->SetTimeOutMilissegundos(ms);
}

// Takes the value as given, without the one-second minimum of SetTimeOut.
void TMcDevice::SetTimeOutMilissegundos(int valor) {
    if (valor == m_timeOutMilissegundos)
        return;
    RegistrarLog(QStringLiteral("SetTimeOutMilissegundos(%1)").arg(valor));
    m_timeOutMilissegundos = valor;
    m_atual->SetTimeOutMilissegundos(valor);
}

int TMcDevice::Baud() const {
    return m_serial->Baud();
}
void TMcDevice::SetBaud(int v) {
    m_serial->SetBaud(v);
}
int TMcDevice::Data() const {
    return m_serial->Data();
}
void TMcDevice::SetData(int v) {
    m_serial->SetData(v);
}
TMcSerialParity TMcDevice::Parity() const {
    return m_serial->Parity();
}
void TMcDevice::SetParity(TMcSerialParity v) {
    m_serial->SetParity(v);
}
TMcSerialStop TMcDevice::Stop() const {
    return m_serial->Stop();
}
void TMcDevice::SetStop(TMcSerialStop v) {
    m_serial->SetStop(v);
}
TMcHandShake TMcDevice::HandShake() const {
    return m_serial->HandShake();
}
void TMcDevice::SetHandShake(TMcHandShake v) {
    m_serial->SetHandShake(v);
}
bool TMcDevice::HardFlow() const {
    return m_serial->HardFlow();
}
void TMcDevice::SetHardFlow(bool v) {
    m_serial->SetHardFlow(v);
}
bool TMcDevice::SoftFlow() const {
    return m_serial->SoftFlow();
}
void TMcDevice::SetSoftFlow(bool v) {
    m_serial->SetSoftFlow(v);
}
PortaSerial& TMcDevice::Serial() {
    return m_serial->Serial();
}

// The limit belongs to the current transport, not to the device. After a change of port type
// another transport answers, and the null one gives 0 and ignores what is set.
int TMcDevice::MaxBandwidth() const {
    return m_atual->GetMaxBandwidth();
}
void TMcDevice::SetMaxBandwidth(int valor) {
    RegistrarLog(QStringLiteral("SetMaxBandwidth(%1)").arg(valor));
    m_atual->SetMaxBandwidth(valor);
}

QString TMcDevice::GetNomeDocumento() {
    // The default is stored on first use. A name made of blanks is trimmed to empty by
    // SetNomeDocumento and so comes back as this default.
    if (m_nomeDocumento.isEmpty())
        m_nomeDocumento = QStringLiteral("TMcDevice");
    return m_nomeDocumento;
}

void TMcDevice::SetNomeDocumento(const QString& valor) {
    RegistrarLog(QStringLiteral("SetNomeDocumento(%1)").arg(valor));
    m_nomeDocumento = valor.trimmed();
}

void TMcDevice::SetArqLOG(const QString& valor) {
    if (valor == m_arqLog)
        return;
    m_arqLog = valor;
    // The USB transport is handed the path as well, so both have to change together.
    m_usb->SetArqLOG(valor);
}

// The handlers live in the hook transport, whatever the current port is, and so survive a change
// of port.
TMcDeviceHookAtivar TMcDevice::HookAtivar() const {
    return m_hook->HookAtivar;
}
void TMcDevice::SetHookAtivar(TMcDeviceHookAtivar h) {
    m_hook->HookAtivar = std::move(h);
}
TMcDeviceHookDesativar TMcDevice::HookDesativar() const {
    return m_hook->HookDesativar;
}
void TMcDevice::SetHookDesativar(TMcDeviceHookDesativar h) {
    m_hook->HookDesativar = std::move(h);
}
TMcDeviceHookEnviaString TMcDevice::HookEnviaString() const {
    return m_hook->HookEnviaString;
}
void TMcDevice::SetHookEnviaString(TMcDeviceHookEnviaString h) {
    m_hook->HookEnviaString = std::move(h);
}
TMcDeviceHookLeString TMcDevice::HookLeString() const {
    return m_hook->HookLeString;
}
void TMcDevice::SetHookLeString(TMcDeviceHookLeString h) {
    m_hook->HookLeString = std::move(h);
}

void TMcDevice::EnviaString(const QByteArray& dados) {
    // The second argument sends the text through McTraduzirBytes, because device data may hold
    // control bytes that would break up a log line.
    if (LogAtivo())
        RegistrarLog("EnviaString" + dados + ")", true);
    m_atual->EnviaString(dados);
}

QByteArray TMcDevice::LeString(int ATimeOutMilissegundos, int NumBytes, const QByteArray& Terminador) {
    // A time-out below 1, including the default 0, means the device's own: 3000 ms unless it was
    // changed.
    if (ATimeOutMilissegundos < 1)
        ATimeOutMilissegundos = m_timeOutMilissegundos;
    if (LogAtivo())
        RegistrarLog("LeString(" + QByteArray::number(ATimeOutMilissegundos) + ", " +
                         QByteArray::number(NumBytes) + ", " + Terminador + ")",
                     true);
    const QByteArray r = m_atual->LeString(ATimeOutMilissegundos, NumBytes, Terminador);
    if (LogAtivo())
        RegistrarLog("  " + r, true);
    return r;
}

void TMcDevice::Limpar() {
    RegistrarLog(QByteArrayLiteral("Limpar"));
    m_atual->Limpar();
}

int TMcDevice::BytesParaLer() {
    const int n = m_atual->BytesParaLer();
    if (LogAtivo())
        RegistrarLog("BytesParaLer: " + QByteArray::number(n));
    return n;
}

QString TMcDevice::DeviceToString(bool OnlyException) {
    return m_serial->ParametrosSerial(OnlyException);
}

void TMcDevice::DetectarDispositivoUSB(uint8_t& TipoEquipamento, int& ProtocoloMc) {
    // The protocol is cleared even when the port type rules out detection; TipoEquipamento is left
    // untouched in that case.
    ProtocoloMc = 0;
    if (m_deviceType != TMcDeviceType::dtSerial && m_deviceType != TMcDeviceType::dtUSB)
        return;
    QString portaSerial;
    // Switching to the serial port goes through SetPorta, which raises an exception on an active
    // device, so detection on a USB port belongs before Ativar.
    if (m_usb->DetectarDispositivoUSB(m_porta, TipoEquipamento, ProtocoloMc, portaSerial) &&
        m_deviceType == TMcDeviceType::dtUSB && !portaSerial.isEmpty())
        SetPorta(portaSerial); // a USB printer that shows a serial port is used through it
}

TMcUSBWinDeviceAPI& TMcDevice::APIUSB() {
    return m_usb->API();
}

void TMcDevice::RegistrarLog(const QByteArray& texto, bool traduzir) {
    // Tested here too, since many callers pass their text without asking first.
    if (!LogAtivo())
        return;
    McGravarLinhaLog(m_arqLog, traduzir ? McTraduzirBytes(texto) : texto, " ");
}
