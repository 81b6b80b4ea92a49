#pragma once
// TLS settings shared by the HTTPS and SMTP clients. The peer's chain and host name are always
// verified against the system trust store plus an optional extra CA file; TLS 1.2 is the floor.
#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

typedef struct evp_pkey_st EVP_PKEY;
typedef struct x509_st X509;
typedef struct x509_store_st X509_STORE;

namespace net {

enum class VersaoTls { TLSv1_2, TLSv1_3 };

struct OpcoesTls {
    // Extra trusted CA certificates (PEM), added to the system store; empty = the installation
    // setting "ArquivoCA", when set.
    QString arquivoCA;
    VersaoTls versaoMinima = VersaoTls::TLSv1_2;
    // Client certificate as PKCS#12 bytes with its password; empty bytes = no client certificate.
    QByteArray certificadoPkcs12;
    QString senhaPkcs12;
    // Or a key and certificate already loaded (a token's key, which never leaves it). Used when there
    // are no PKCS#12 bytes. The client takes its own references, and keeps `guardaChave` (what the key
    // lives in: a token's slots and module) until every connection holding the key is closed.
    EVP_PKEY* chavePrivada = nullptr;
    X509* certificado = nullptr;
    std::shared_ptr<const void> guardaChave;
};

// Loads OpenSSL's legacy provider beside the default one (once per process), so PKCS#12 files
// protected with RC2 or 3DES still open. Safe to call from any thread.
void CarregarProvedoresOpenSSL();

// The extra CA file in force: the given one, else what the program's installation settings name
// ("ArquivoCA").
QString ArquivoCAEfetivo(const QString& arquivoCA);
// The system's trusted authorities plus those of `arquivoCA` (as given: callers pass the one in force), in
// one store per process, built again only when one of its files changes: reading the system's whole
// bundle is most of what a verification costs. Shared and only read once built; null with a Portuguese
// reason in `erro` when a file cannot be read.
std::shared_ptr<X509_STORE> LojaConfiavel(const QString& arquivoCA, QString& erro);
// Which authorities a failed verification trusted, for its message: the system's and those of the extra
// CA file in force (the setting "ArquivoCA", which must hold the ICP-Brasil chain the fiscal services
// and signers use), or that the setting is not set.
QString ConfiancaArquivoCA(const QString& arquivoCA);
// The cause told when the server's certificate failed verification, naming that setting.
QString ServidorNaoConfiavel(const QString& arquivoCA);
// Where the program's installation settings answer the extra CA file; unset, none.
std::function<QString()>& FonteArquivoCA();

} // namespace net
