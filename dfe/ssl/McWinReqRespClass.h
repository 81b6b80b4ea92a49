#pragma once
// The request classes of the WinHTTP and WinINet choices, carried on Linux by the program's libcurl
// client: they keep each class's own steps, headers, agent text, redirect handling and error texts,
// with libcurl's failures given the codes of those libraries (12002 time-out, 12007 name not
// resolved ...), so the messages read as they do there.
#include "dfe/McDFeException.h"
#include "dfe/ssl/McDFeSSL.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>

namespace net {
class ClienteHttp;
struct RequisicaoHttp;
struct RespostaHttp;
} // namespace net

class EMcWinReqResp : public EMcDFeException {
  public:
    using EMcDFeException::EMcDFeException;
    const char* ClassName() const noexcept override { return "EMcWinReqResp"; }
};

// The client certificate of an exchange, in the forms the TLS layer takes (it stands for the store's
// certificate context): PKCS#12 bytes with their password, or a key and certificate already loaded
// (a token's key never leaves it). The key is lent: GuardaChave keeps its token usable.
struct TCertificadoReqResp {
    QByteArray Pkcs12;
    QString Senha;
    EVP_PKEY* Chave = nullptr;
    X509* Certificado = nullptr;
    std::shared_ptr<const void> GuardaChave; // keeps a token's key usable (see OpcoesTls)
    bool Vazio() const { return Pkcs12.isEmpty() && !Chave; }
};

class TMcWinReqResp {
  public:
    TMcWinReqResp();
    virtual ~TMcWinReqResp();
    TMcWinReqResp(const TMcWinReqResp&) = delete;
    TMcWinReqResp& operator=(const TMcWinReqResp&) = delete;

    virtual const char* ClassName() const { return "TMcWinReqResp"; }
    // The step a failed exchange is reported under, from libcurl's code: the certificate's set-up, the
    // answer's reception, the reading of its data, or the sending.
    static QString PassoDaFalha(int codigoCurl);

    TCertificadoReqResp CertContext;
    QStringList HeaderReq;
    QStringList HeaderResp;
    int RedirectCount = 0;
    int InternalErrorCode = 0;
    int HTTPResultCode = 0;
    QString SOAPAction;
    QString MimeType;
    QString Charset;
    QByteArray Data;
    QString ProxyHost, ProxyPass, ProxyPort, ProxyUser;
    TSSLType SSLType = TSSLType::LT_all;
    int TimeOut = 10000;
    // The most an answer's body may hold, counted as it arrives; 0: no limit.
    qint64 LimiteResposta = 0;
    // Extra trusted CA file (PEM) for the server check, beside the system store.
    QString ArquivoCA;

    QString URL() const { return m_url; }
    void SetURL(const QString& url);
    QString Protocol() const { return m_protocol; }
    QString Host() const { return m_host; }
    QString Port() const { return m_port; }
    QString Path() const { return m_path; }
    QString Method() const { return m_method; }
    void SetMethod(const QString& metodo) { m_method = metodo.toUpper(); }

    // Defaults of a new exchange; the URL and the proxy stay.
    void Clear();
    // One exchange; the answer body goes into `resposta`. Raises EMcWinReqResp on a failed step.
    void Execute(QByteArray& resposta);
    // Ends a running exchange (any thread).
    void AbortRequest();

    virtual QString GetWinInetError(int codigo) const;
    QString GetProxyHostAndPort() const;
    QString CalculateHeaderReq();

    // The codes of the failures this transport reports (the libraries' own numbering).
    static constexpr int ErroTimeout = 12002;
    static constexpr int ErroNomeNaoResolvido = 12007;
    static constexpr int ErroConexaoFalhou = 12029;
    static constexpr int ErroConexaoEncerrada = 12030;
    static constexpr int ErroConexaoRedefinida = 12031;
    static constexpr int ErroCanalSeguro = 12157;
    static constexpr int ErroCertificadoServidor = 12175;
    static constexpr int ErroChavePrivada = 12186;
    static constexpr int ErroAbortado = 12017;

  protected:
    virtual QByteArray Agente() const = 0;
    // Hosts a named proxy is bypassed for: WinHTTP's bypass list; WinINet names none.
    virtual QString SemProxy() const { return {}; }
    // WinHTTP applies SSLType; WinINet leaves the protocol to the platform.
    virtual bool SetConnectionSSL();
    // Content-Type and Accept-Charset on each header line (both libraries send them the same way).
    virtual bool SetHeaderReq();

  private:
    void ResetRequest();
    void OpenSession();
    void OpenConnection();
    void OpenRequest();
    void Send();
    void Receive(QByteArray& resposta);
    bool FollowRedirect();
    void AdjustForRedirection();
    void CloseHandles();
    void Falhar(const QString& passo);
    void ConferirAbortado();
    static int CodigoDoCurl(int codigoCurl);
    QString GetURLBasePath() const;
    void SetHeader(const QString& nome, const QString& valor);

    QString m_url, m_protocol, m_host, m_port, m_path;
    QString m_method = QStringLiteral("GET");
    // One client for the life of the object: the exchanges of one operation (send, receipt polls,
    // consultation) take up its connection or TLS session instead of a new handshake each; the lock
    // lets AbortRequest reach it from another thread.
    std::mutex m_travaCliente;
    std::unique_ptr<net::ClienteHttp> m_cliente;
    std::unique_ptr<net::RequisicaoHttp> m_requisicao;
    std::unique_ptr<net::RespostaHttp> m_resposta;
    QString m_descricaoTransporte;
    std::atomic<bool> m_abortado{false};
    bool m_sessaoAberta = false;
    qsizetype m_lido = 0;
};

class TMcWinHTTPReqResp : public TMcWinReqResp {
  public:
    const char* ClassName() const override { return "TMcWinHTTPReqResp"; }

  protected:
    QByteArray Agente() const override { return "WinHTTP Mc/1.0"; }
    QString SemProxy() const override { return QStringLiteral("localhost"); }
};

class TMcWinINetReqResp : public TMcWinReqResp {
  public:
    const char* ClassName() const override { return "TMcWinINetReqResp"; }

  protected:
    QByteArray Agente() const override { return "WinINet Mc/1.0"; }
    bool SetConnectionSSL() override { return true; }
};
