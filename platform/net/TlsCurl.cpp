#include "platform/net/TlsCurl.h"

#include <QFileInfo>

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <mutex>

namespace net::detalhe {

namespace {

// Called by libcurl once it has loaded the system trust store: adds the extra CA file to it.
CURLcode AdicionarCA(CURL*, void* sslctx, void* usuario) {
    auto* estado = static_cast<EstadoTls*>(usuario);
    auto* ctx = static_cast<SSL_CTX*>(sslctx);
    if (!estado->arquivoCA.isEmpty()) {
        X509_STORE* loja = SSL_CTX_get_cert_store(ctx);
        if (!loja || X509_STORE_load_file(loja, estado->arquivoCA.constData()) != 1)
            return CURLE_SSL_CACERT_BADFILE;
    }
    if (estado->chave && estado->certificado) {
        if (SSL_CTX_use_certificate(ctx, estado->certificado) != 1 ||
            SSL_CTX_use_PrivateKey(ctx, estado->chave) != 1)
            return CURLE_SSL_CERTPROBLEM;
    }
    return CURLE_OK;
}

} // namespace

void IniciarCurl() {
    static std::once_flag uma;
    std::call_once(uma, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void ConfigurarTls(CURL* curl, const OpcoesTls& opcoes, EstadoTls& estado) {
    CarregarProvedoresOpenSSL();
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_SSLVERSION,
                     opcoes.versaoMinima == VersaoTls::TLSv1_3 ? long(CURL_SSLVERSION_TLSv1_3)
                                                               : long(CURL_SSLVERSION_TLSv1_2));
    estado.arquivoCA = ArquivoCAEfetivo(opcoes.arquivoCA).toLocal8Bit();
    // A machine without the system bundle still trusts the extra CA file alone.
    const curl_version_info_data* versao = curl_version_info(CURLVERSION_NOW);
    if (versao && versao->cainfo && !QFileInfo::exists(QString::fromLocal8Bit(versao->cainfo)))
        curl_easy_setopt(curl, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, &AdicionarCA);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &estado);
    if (!opcoes.certificadoPkcs12.isEmpty()) {
        curl_blob blob{const_cast<char*>(opcoes.certificadoPkcs12.constData()),
                       size_t(opcoes.certificadoPkcs12.size()), CURL_BLOB_COPY};
        curl_easy_setopt(curl, CURLOPT_SSLCERT_BLOB, &blob);
        curl_easy_setopt(curl, CURLOPT_SSLCERTTYPE, "P12");
        estado.senha = opcoes.senhaPkcs12.toUtf8();
        curl_easy_setopt(curl, CURLOPT_KEYPASSWD, estado.senha.constData());
    } else if (opcoes.chavePrivada && opcoes.certificado) {
        estado.chave = opcoes.chavePrivada;
        estado.certificado = opcoes.certificado;
    }
}

} // namespace net::detalhe
