/*
 * Opens a scale, reads it on request or on a timer, and leaves the protocol to a replaceable
 * driver that works on this object's port. A requested reading suspends the timer and afterwards
 * restores the open and monitoring states it found. The timer path only collects bytes that have
 * already arrived. Changing the model replaces the driver, so it must come before the port is
 * configured and opened.
 */
#include "devices/scale/McBAL.h"

#include "app/base/KdBase.h"
#include "platform/core/Excecao.h"

TMcBAL::TMcBAL() {
    m_device.SetPorta(QStringLiteral("COM1"));
    m_device.SetTimeOut(1);
    m_timer.setInterval(m_intervalo);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { LeSerialTimer(); });
    m_driver = std::make_unique<TMcBALClass>(this);
}

TMcBAL::~TMcBAL() {
    try {
        Desativar();
    } catch (const std::exception&) {
        // Closing the port on the way out never fails the owner.
    }
    m_timer.stop();
    m_driver.reset();
}

void TMcBAL::SetModelo(TMcBALModelo valor) {
    if (valor == m_modelo)
        return;
    if (m_ativo)
        throw Exception(QStringLiteral("Não é possível mudar o Modelo com McBAL Ativo"));
    // The log settings and cut positions live in the driver, so they are copied out before it is
    // destroyed and put into its successor.
    const QString arq = m_driver->ArqLOG();
    TMcGravarLog log = m_driver->OnGravarLog();
    const int ini = m_driver->PosIni(), fim = m_driver->PosFim();
    m_driver.reset();
    m_driver = McBALCriarDriver(valor, this);
    m_driver->SetPosIni(ini);
    m_driver->SetPosFim(fim);
    m_driver->SetArqLOG(arq);
    m_driver->SetOnGravarLog(std::move(log));
    m_modelo = valor;
}

TMcBALModelo TMcBAL::ModeloDaConfiguracao(int valor) {
    return static_cast<TMcBALModelo>(TKdBase::ConverterModeloBalanca(valor));
}

void TMcBAL::SetAtivo(bool v) {
    if (v)
        Ativar();
    else
        Desativar();
}

void TMcBAL::Ativar() {
    if (m_ativo)
        return;
    // If opening throws, m_ativo is still false and the timer has not been started.
    m_driver->Ativar();
    m_ativo = true;
    RearmarTimer();
}

void TMcBAL::Desativar() {
    if (!m_ativo)
        return;
    // Stopped first, so that no tick can read a port that is being closed.
    m_timer.stop();
    m_driver->Desativar();
    m_ativo = false;
}

void TMcBAL::RearmarTimer() {
    // An interval of 0 turns polling off; a Qt timer started with 0 would fire on every pass of
    // the event loop.
    if (m_monitorar && m_ativo && m_intervalo > 0)
        m_timer.start();
    else
        m_timer.stop();
}

void TMcBAL::SetIntervalo(int v) {
    m_timer.setInterval(v < 0 ? 0 : v);
    m_intervalo = m_timer.interval();
    RearmarTimer();
}

void TMcBAL::SetMonitorarBalanca(bool v) {
    m_monitorar = v;
    RearmarTimer();
}

double TMcBAL::LePeso(int ATimeOut) {
    const bool ativo = m_ativo, monitorar = m_monitorar;
    // Its destructor runs on return and on an exception alike. The port state goes back first,
    // while monitoring is still off, so the timer is rearmed only once m_ativo is final.
    struct Restaurar {
        TMcBAL& b;
        bool ativo, monitorar;
        ~Restaurar() {
            try {
                b.SetAtivo(ativo);
            } catch (const std::exception&) {
                // The reading's own error, if any, is the one the caller needs.
            }
            b.SetMonitorarBalanca(monitorar);
        }
    } restaurar{*this, ativo, monitorar};
    SetMonitorarBalanca(false);
    if (!m_ativo)
        Ativar();
    const double resultado = m_driver->LePeso(ATimeOut);
    if (OnLePeso)
        OnLePeso(m_driver->UltimoPesoLido(), m_driver->UltimaResposta());
    return resultado;
}

void TMcBAL::LeSerialTimer() {
    // Stopped during the tick, so an event loop run by the handler cannot enter it again.
    m_timer.stop();
    if (m_device.Ativo() && m_device.BytesParaLer() > 0) {
        m_driver->LerResposta(500);
        if (OnLePeso)
            OnLePeso(m_driver->UltimoPesoLido(), m_driver->UltimaResposta());
    }
    RearmarTimer();
}

double McBALLerPesoCheckout(int configModelo, const QString& porta, const QString& arqLog) {
    TMcBAL bal;
    bal.Desativar();
    bal.SetModelo(TMcBAL::ModeloDaConfiguracao(configModelo));
    TMcDevice& d = bal.Device();
    d.SetHandShake(TMcHandShake::hsNenhum);
    d.SetParity(TMcSerialParity::pNone);
    d.SetStop(TMcSerialStop::s1);
    d.SetData(8);
    d.SetBaud(9600);
    d.SetPorta(porta);
    bal.SetArqLOG(arqLog);
    bal.SetMonitorarBalanca(false);
    bal.Ativar();
    // The port is already open, so LePeso leaves it open; the destructor of bal closes it.
    bal.LePeso(TMcBAL::kTimeOutCheckout);
    return bal.UltimoPesoLido();
}
