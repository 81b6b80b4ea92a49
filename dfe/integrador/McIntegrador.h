#pragma once
// File-exchange link to an external fiscal integrator program: a command is written as XML into the
// integrator's input folder (".tmp" then renamed, so it appears whole), and the answer carrying the
// same session number is waited for in its output folder. Every wait goes through the program's
// clock, so tests do not wait.
#include "dfe/xml/mcnLeitor.h"
#include "platform/core/Excecao.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Raised by the component.
class EIntegradorException : public Exception {
  public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EIntegradorException"; }
};

// Raised by the file exchanger.
class EComandoIntegradorException : public Exception {
  public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EComandoIntegradorException"; }
};

// Receives every log line; Tratado keeps it out of the log file. (Same type as the fiscal
// components' log hook.)
using TMcGravarLog = std::function<void(const QString& ALogLine, bool& Tratado)>;

class TMcIntegrador;

// The answer's header.
class TIntegradorResposta {
  public:
    int Identificador = 0;
    QString Codigo;
    QString Valor;

    void Clear();
    void LerResposta(const QString& respostaXml);

  private:
    TLeitor m_leitor;
};

// The file work of one command.
class TComandoIntegrador {
  public:
    explicit TComandoIntegrador(TMcIntegrador* owner);

    QString PastaInput() const { return m_pastaInput; }
    void SetPastaInput(const QString& v) { m_pastaInput = comBarra(v); }
    QString PastaOutput() const { return m_pastaOutput; }
    void SetPastaOutput(const QString& v) { m_pastaOutput = comBarra(v); }
    QString PastaBackup() const { return m_pastaBackup; }
    void SetPastaBackup(const QString& v) { m_pastaBackup = v.isEmpty() ? v : comBarra(v); }
    int Timeout() const { return m_timeout; }
    void SetTimeout(int segundos) { m_timeout = segundos; }

    QString Erro() const { return m_erro; }
    bool ErroTimeout() const { return m_erroTimeout; }
    QString RespostaComando() const { return m_respostaComando; }
    TIntegradorResposta& IntegradorResposta() { return m_integradorResposta; }

    // Clears what the last command left.
    void Limpar();
    // Writes the command, waits for its answer and returns it (the inner answer unless the header's
    // code is "EE"). `timeout` in seconds, 0 for the setting; never below 25 seconds.
    QString EnviaComando(int numeroSessao, const QString& nome, const QString& comando, int timeout = 0);
    // The text of the answer file for the session (the file is deleted), or empty.
    QString AguardaArqResposta(int numeroSessao);
    QString PegaResposta(const QString& resposta);

    static constexpr int TimeoutMinimo = 25;

  private:
    static QString comBarra(const QString& pasta);
    QString CriarXml(const QString& nomeArquivo, const QString& comando);
    void FazerBackup(const QString& nomeArquivo, const QString& texto);
    void Log(const QString& linha);

    TMcIntegrador* m_owner;
    QString m_pastaInput;
    QString m_pastaOutput;
    QString m_pastaBackup;
    int m_timeout = 30;
    TLeitor m_leitor;
    QString m_erro;
    bool m_erroTimeout = false;
    QString m_respostaComando;
    TIntegradorResposta m_integradorResposta;
};

// A QObject, so a fiscal component's link to it clears itself when it is destroyed.
class TMcIntegrador : public QObject {
  public:
    explicit TMcIntegrador(QObject* parent = nullptr);
    ~TMcIntegrador() override;

    // Linux defaults under the program's folder ("Integrador/Input/", "Integrador/Output/").
    QString PastaInput() const { return m_comando->PastaInput(); }
    void SetPastaInput(const QString& v) { m_comando->SetPastaInput(v); }
    QString PastaOutput() const { return m_comando->PastaOutput(); }
    void SetPastaOutput(const QString& v) { m_comando->SetPastaOutput(v); }
    QString PastaBackup() const { return m_comando->PastaBackup(); }
    void SetPastaBackup(const QString& v) { m_comando->SetPastaBackup(v); }
    int Timeout() const { return m_comando->Timeout(); }
    void SetTimeout(int segundos) { m_comando->SetTimeout(segundos); }
    bool ErroTimeout() const { return m_comando->ErroTimeout(); }
    QString ArqLOG() const { return m_arqLog; }
    void SetArqLOG(const QString& v) { m_arqLog = v; }
    TComandoIntegrador& ComandoIntegrador() { return *m_comando; }

    TMcGravarLog OnGravarLog;
    std::function<void(int& numeroSessao)> OnGetNumeroSessao;

    QString NomeMetodo() const { return m_nomeMetodo; }
    // The homologation flag puts "H" in front of the name.
    void SetNomeMetodo(const QString& nome, bool homologacao = false) {
        m_nomeMetodo = homologacao ? u'H' + nome : nome;
    }
    QString NomeComponente() const { return m_nomeComponente; }
    void SetNomeComponente(const QString& v) { m_nomeComponente = v; }
    int NumeroSessao() const { return m_numeroSessao; }
    // "name=value" lines.
    QStringList& Parametros() { return m_parametros; }
    // Sets (or adds) one parameter.
    void SetParametro(const QString& nome, const QString& valor);
    // The last answer split at "|".
    const QStringList& Respostas() const { return m_respostas; }

    void LimparComando();
    QString Enviar(bool adicionarNumeroSessao = true);
    QString GerarArquivo();

    // Writes a line to OnGravarLog and, unless it took it, to ArqLOG.
    void GravarLog(const QString& linha);

  private:
    std::unique_ptr<TComandoIntegrador> m_comando;
    QString m_arqLog;
    QString m_nomeMetodo;
    QString m_nomeComponente;
    int m_numeroSessao = 0;
    QStringList m_parametros;
    QStringList m_respostas;
};
