#pragma once
// TLS set-up shared by every libcurl client of the program (HTTPS, SMTP): verification, TLS floor,
// extra CA file, client certificate. The trust store is built once per process (again only when one of
// its files changes) and a client certificate is read once per client, not at every handshake.
#include "platform/net/OpcoesTls.h"

#include <curl/curl.h>

#include <QByteArray>
#include <QString>

#include <memory>

typedef struct x509_store_st X509_STORE;

namespace net::detalhe {

// What a client keeps between its exchanges: the trust store in force, its client certificate read
// once, and what identifies both, so that a connection or TLS session opened under other settings is
// never taken up again.
class EstadoTls {
  public:
    EstadoTls();
    ~EstadoTls();
    EstadoTls(const EstadoTls&) = delete;
    EstadoTls& operator=(const EstadoTls&) = delete;

    // Trust store and client certificate for the options; a libcurl failure code with a Portuguese
    // reason when the extra CA file or the client certificate cannot be read.
    CURLcode Preparar(const OpcoesTls& opcoes, QString& erro);
    // Trust, floor and identity of the last Preparar: a change means connections and TLS sessions
    // opened before are not to be used again.
    const QByteArray& Assinatura() const { return m_assinatura; }
    // What keeps the client key in force usable (a token's module); a caller that drops connections
    // made with that key keeps it until they are closed.
    std::shared_ptr<const void> GuardaChave() const;

  private:
    friend void ConfigurarTls(CURL* curl, const OpcoesTls& opcoes, EstadoTls& estado);
    // Called by libcurl for each new TLS context: puts the store and the certificate in it.
    static CURLcode AplicarNoContexto(CURL* curl, void* sslctx, void* usuario);
    struct Identidade;
    std::shared_ptr<X509_STORE> m_loja;
    std::unique_ptr<Identidade> m_identidade;
    QByteArray m_assinatura;
};

// libcurl's process-wide set-up, done once before the first handle of any client. Any thread.
void IniciarCurl();

// Verification on, TLS floor, the trust store and client certificate of the last Preparar. `estado`
// must outlive the exchange.
void ConfigurarTls(CURL* curl, const OpcoesTls& opcoes, EstadoTls& estado);

} // namespace net::detalhe
