#pragma once
// TLS set-up shared by every libcurl client of the program (HTTPS, SMTP): verification, TLS floor,
// extra CA file, client certificate.
#include "platform/net/OpcoesTls.h"

#include <curl/curl.h>

#include <QByteArray>

namespace net::detalhe {

// Keeps what libcurl reads while the exchange runs.
struct EstadoTls {
    QByteArray arquivoCA;
    QByteArray senha;
    EVP_PKEY* chave = nullptr;
    X509* certificado = nullptr;
};

// libcurl's process-wide set-up, done once before the first handle of any client. Any thread.
void IniciarCurl();

// Verification on, TLS floor, the extra CA file added to the system store, the client certificate.
void ConfigurarTls(CURL* curl, const OpcoesTls& opcoes, EstadoTls& estado);

} // namespace net::detalhe
