#pragma once
// Test kit for TLS work: a throw-away CA (shared by every test process, its certificate kept as
// test-artifacts/ca.pem so independent tools can check what the tests sign), server certificates,
// ICP-Brasil-like A1 client certificates (PKCS#12) made with the openssl command line, and a loopback
// HTTPS server that checks the client certificate, records each request and answers from a script.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace testsupport {

// Runs the openssl command line (argument list, no shell); throws with its output on failure.
QByteArray openssl(const QStringList& argumentos, const QByteArray& entrada = {});

// The test CA: certificate (test-artifacts/ca.pem) and key, made once and reused.
QString caPem();
QString caChave();

struct OpcoesA1 {
    QString nome = QStringLiteral("EMPRESA TESTE LTDA");
    QString cnpj = QStringLiteral("11222333000181");
    QString cpf;               // a natural person's certificate when set (CN "NAME:CPF")
    bool documentoNoCN = true; // CN "NAME:DOCUMENT" or the name alone
    bool outroNome = true;     // ICP-Brasil other-name with the document
    bool legado = false;       // RC2/3DES PKCS#12, as older A1 files are
    QString senha = QStringLiteral("1234");
    int dias = 365;
    bool autoAssinado = false; // not issued by the test CA
};

// A PKCS#12 file for the options, made once per name and kept under test-artifacts/certs/.
QString certificadoA1(const QString& nome, const OpcoesA1& opcoes = {});

// The issuer whose CNPJ has letters (12ABC34501DE35): its certificate is made under this name with these
// options, wherever a test signs as that issuer.
inline const QString kCertificadoAlfa = QStringLiteral("cliente-alfa");
inline OpcoesA1 OpcoesA1Alfanumerico() {
    OpcoesA1 o;
    o.nome = QStringLiteral("TRANSPORTES ALFA LTDA");
    o.cnpj = QStringLiteral("12ABC34501DE35");
    return o;
}

struct CertificadoServidor {
    QString certificado; // PEM
    QString chave;       // PEM
};
// A server certificate for the names (IP:... or DNS:... entries), issued by the test CA unless
// `confiavel` is false (then by a CA of its own that nobody trusts).
CertificadoServidor certificadoServidor(const QString& nome, const QStringList& nomesAlternativos,
                                        bool confiavel = true);

// Loopback HTTPS server (cpp-httplib) started and stopped by the test.
class ServidorHttpsTeste {
  public:
    struct Requisicao {
        QByteArray metodo;
        QByteArray caminho;
        std::multimap<std::string, std::string> cabecalhos;
        QByteArray corpo;
        QString sujeitoCliente;      // subject of the client certificate, empty when none was offered
        bool sessaoRetomada = false; // the client resumed an earlier TLS session (no full handshake)
        QByteArray cabecalho(const std::string& nome) const;
    };
    struct Resposta {
        int status = 200;
        QByteArray corpo = "<ok/>";
        QByteArray tipo = "application/soap+xml; charset=utf-8";
        int atrasoMs = 0; // wait before answering
    };
    using Roteiro = std::function<Resposta(const Requisicao&)>;

    struct Opcoes {
        bool exigirCertificadoCliente = true;
        CertificadoServidor certificado; // empty = one for 127.0.0.1 issued by the test CA
    };

    ServidorHttpsTeste();
    explicit ServidorHttpsTeste(const Opcoes& opcoes);
    ~ServidorHttpsTeste();
    ServidorHttpsTeste(const ServidorHttpsTeste&) = delete;
    ServidorHttpsTeste& operator=(const ServidorHttpsTeste&) = delete;

    int porta() const { return m_porta; }
    // Keeps each connection open for further requests, as a real server does (idle ones close after a
    // second, so stopping waits no longer). Before the first request.
    void manterConexoes();
    QString url(const QString& caminho = QStringLiteral("/")) const;
    void responder(Roteiro roteiro);
    QList<Requisicao> requisicoes() const;
    void parar();

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    int m_porta = 0;
};

// A TCP port on 127.0.0.1 that accepts connections and never says a word (for time-outs).
class ServidorMudo {
  public:
    ServidorMudo();
    ~ServidorMudo();
    int porta() const { return m_porta; }

  private:
    int m_socket = -1;
    int m_porta = 0;
};

} // namespace testsupport
