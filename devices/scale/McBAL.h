#pragma once
// The checkout scale: owns the port and exactly one model driver, and reads one weight.
//
// Checkout contract (what the sale window relies on):
//   double p = McBALLerPesoCheckout(configModelo, configPorta);   // or TMcBAL::LePeso + UltimoPesoLido
//   if (McBALPesoValido(p)) the weight in kg goes into the sale;
//   else McBALMensagemPeso(p) is shown: 0 (no weight), -1 unstable, -2 negative, -9 no answer or
//   failed read, -10 overload, -11/-12 the scale's own conditions (McBALTipos.h). A code is never
//   formatted as a weight.
// Times: a single-read model takes 200 ms plus one read of up to the time-out; a model with the wait
// loop keeps asking while the answer is unstable and may take the time-out plus about 1.2 s; a silent
// scale ends the loop at its first read with -9.
#include "devices/ports/McDevice.h"
#include "devices/scale/McBALClass.h"
#include "devices/scale/McBALTipos.h"

#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

// Fired after a reading with UltimoPesoLido and UltimaResposta.
using TMcBALLePeso = std::function<void(double Peso, const QString& Resposta)>;

class TMcBAL {
  public:
    // The log the checkout writes, in the program's data folder (its working folder).
    static constexpr const char* kArqLogCheckout = "./LogBal.txt";
    // The read time-out the checkout uses.
    static constexpr int kTimeOutCheckout = 3000;

    TMcBAL();
    ~TMcBAL();
    TMcBAL(const TMcBAL&) = delete;
    TMcBAL& operator=(const TMcBAL&) = delete;

    TMcDevice& Device() { return m_device; }
    TMcBALClass& Driver() { return *m_driver; }

    TMcBALModelo Modelo() const { return m_modelo; }
    // Creates the model's driver (keeping log settings and cutting positions, resetting the port
    // settings). Raises while active.
    void SetModelo(TMcBALModelo valor);
    // The model stored in the setting "MODELO BALANCA" (the names of TKdBase::ListarModelosBalanca);
    // raises "Modelo de balança não reconhecido." outside them.
    static TMcBALModelo ModeloDaConfiguracao(int valor);
    // The driver class a model creates (for the settings window and the tests).
    static const char* ClasseDoModelo(TMcBALModelo modelo);

    QString Porta() const { return m_device.Porta(); }
    void SetPorta(const QString& valor) { m_device.SetPorta(valor); }
    QString ArqLOG() const { return m_driver->ArqLOG(); }
    void SetArqLOG(const QString& v) { m_driver->SetArqLOG(v); }
    TMcGravarLog OnGravarLog() const { return m_driver->OnGravarLog(); }
    void SetOnGravarLog(TMcGravarLog h) { m_driver->SetOnGravarLog(std::move(h)); }
    int PosIni() const { return m_driver->PosIni(); }
    void SetPosIni(int v) { m_driver->SetPosIni(v); }
    int PosFim() const { return m_driver->PosFim(); }
    void SetPosFim(int v) { m_driver->SetPosFim(v); }

    bool Ativo() const { return m_ativo; }
    void SetAtivo(bool v);
    void Ativar();
    void Desativar();
    int Intervalo() const { return m_intervalo; }
    void SetIntervalo(int v);
    bool MonitorarBalanca() const { return m_monitorar; }
    void SetMonitorarBalanca(bool v);
    bool MonitorandoAgora() const { return m_timer.isActive(); }

    // One weight: an inactive component is opened for the call and closed after it; monitoring is
    // suspended for the call. A send error passes out; a read error gives -9.
    double LePeso(int ATimeOut);
    double UltimoPesoLido() const { return m_driver->UltimoPesoLido(); }
    QString UltimaResposta() const { return m_driver->UltimaResposta(); }
    // The model's parser on a given text: no traffic, no log.
    double InterpretarRespostaPeso(const QString& resposta) {
        return m_driver->InterpretarRespostaPeso(resposta);
    }
    // The monitoring tick: reads what the scale sent unasked (no request is sent).
    void LeSerialTimer();

    TMcBALLePeso OnLePeso;

  private:
    void RearmarTimer();

    TMcDevice m_device;
    QTimer m_timer;
    bool m_ativo = false;
    TMcBALModelo m_modelo = TMcBALModelo::balNenhum;
    std::unique_ptr<TMcBALClass> m_driver;
    bool m_monitorar = false;
    int m_intervalo = 200;
};

// The driver of a model (a value outside the enumeration gives the base class).
std::unique_ptr<TMcBALClass> McBALCriarDriver(TMcBALModelo modelo, TMcBAL* dono);

// One checkout reading as the sale window does it: model from the setting, port from the setting at
// 9600 8N1 without handshake, log in TMcBAL::kArqLogCheckout, 3000 ms; returns UltimoPesoLido.
// Raises for an unknown model, a port that cannot be opened and a failed send.
double McBALLerPesoCheckout(int configModelo, const QString& porta,
                            const QString& arqLog = QString::fromLatin1(TMcBAL::kArqLogCheckout));
