#pragma once
// Base of every scale driver: the request/answer cycle all models share (send, read with a time-out,
// turn the answer into a number, log both ways) and the wait loop that repeats it until the weight
// is usable. Each model overrides what its protocol changes.
#include "platform/core/Currency.h"

#include <QByteArray>
#include <QString>

#include <functional>

class TMcBAL;
class TMcDevice;

// A handler that sets Tratado takes the log line over and the file is not written.
using TMcGravarLog = std::function<void(const QByteArray& ALogLine, bool& Tratado)>;

class TMcBALClass {
  public:
    // The owner gives the driver its port; the port settings go back to their defaults, so every
    // model switch undoes an earlier port configuration.
    explicit TMcBALClass(TMcBAL* dono);
    virtual ~TMcBALClass();
    TMcBALClass(const TMcBALClass&) = delete;
    TMcBALClass& operator=(const TMcBALClass&) = delete;

    virtual const char* ClassName() const { return "TMcBALClass"; }

    // Repeats the cycle while the answer reads as unstable (-1) and the time-out has not passed; any
    // other value ends it at once. Each read gets the time left, at least 1000 ms.
    virtual double AguardarPeso(int ATimeOut, bool ReEnviarSolicitacao);
    virtual void Ativar();
    virtual void Desativar();
    virtual void SolicitarPeso();
    // Reads one answer into UltimaResposta and UltimoPesoLido; a failed read gives -9, never an error.
    virtual void LerResposta(int ATimeOut);
    virtual double LePeso(int ATimeOut);
    // The generic parser: the text cut by PosIni/PosFim; grams without a separator.
    virtual double InterpretarRespostaPeso(const QString& resposta);
    virtual bool EnviarPrecoKg(int ATimeOut, Currency preco);

    void GravaLog(const QByteArray& linha, bool Traduzir = false, bool AdicionarHora = true);

    bool Ativo() const { return m_ativo; }
    const QString& ArqLOG() const { return m_arqLog; }
    void SetArqLOG(const QString& v) { m_arqLog = v; }
    const TMcGravarLog& OnGravarLog() const { return m_onGravarLog; }
    void SetOnGravarLog(TMcGravarLog h) { m_onGravarLog = std::move(h); }
    int PosIni() const { return m_posIni; }
    void SetPosIni(int v) { m_posIni = v; }
    int PosFim() const { return m_posFim; }
    void SetPosFim(int v) { m_posFim = v; }
    const QString& ModeloStr() const { return m_modeloStr; }
    double UltimoPesoLido() const { return m_ultimoPesoLido; }
    // The raw answer as Latin-1 text (one character per byte); some drivers keep a cut frame.
    const QString& UltimaResposta() const { return m_ultimaResposta; }
    TMcDevice& Device() const { return *m_device; }

  protected:
    // " - hh:nn:ss:zzz TX -> " + request, and the same for answers.
    void LogTX(const QString& pedido);
    void LogRX(const QString& resposta, const char* prefixo = " - ");
    // "              UltimoPesoLido: " + value + separator + answer + extra.
    void LogResultado(const QString& resposta,
                      const char* separador = " - Resposta: ", const QString& extra = {});
    // The base request with another payload: TX record, buffers emptied, payload sent.
    void EnviarPedido(const QString& pedido, bool limpar = true);
    // One read of a packet (or up to a terminator) as Latin-1 text.
    QString Ler(int ATimeOut, int NumBytes = 0, const QByteArray& Terminador = {});
    // Several reads up to CR: the value when the last `iguais` agree, otherwise -1.
    void LerVariasVezes(int ATimeOut, int leituras, int iguais, const char* separador, bool respostaComErro);
    // The result record after a read; drivers that log their frame format or another wording override it.
    virtual void RegistrarResultado();
    // The price command of the self-checkout scales.
    bool EnviarPrecoKgSelfCheckout(int ATimeOut, Currency preco);

    TMcDevice* m_device;
    QString m_modeloStr = QStringLiteral("Generica");
    double m_ultimoPesoLido = 0;
    QString m_ultimaResposta;

  private:
    bool m_ativo = false;
    TMcGravarLog m_onGravarLog;
    QString m_arqLog;
    int m_posIni = 0;
    int m_posFim = 0;
};

// The time as the scale log writes it ("hh:nn:ss:zzz").
QString McBALHora();
