/*
 * Builds the TLS trust store and client identity and hands them to libcurl. Preparar takes the
 * store from LojaConfiavel, which keeps one per extra CA path for the whole process, and reads the
 * client certificate again only when its fingerprint changes. ConfigurarTls then registers
 * AplicarNoContexto, through which libcurl puts both into each new TLS context. Preparar must
 * therefore run before the exchange, and its signature tells callers when older connections no
 * longer match.
 */
#include "platform/net/TlsCurl.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <openssl/err.h>
#include <openssl/pkcs12.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <mutex>

namespace net::detalhe {

namespace {

// Size and modification time of a file: a store built from it is rebuilt when either changes.
QByteArray Carimbo(const QString& caminho) {
    // An empty path counts as a file that does not exist and gives "-", so a store without an
    // extra CA still has a stable stamp.
    const QFileInfo f(caminho);
    if (!f.exists())
        return "-";
    // The path is part of the stamp, so two files of equal size and time still differ.
    return QByteArray::number(f.size()) + '@' + QByteArray::number(f.lastModified().toMSecsSinceEpoch()) +
           '@' + QFile::encodeName(caminho);
}

// Where libcurl itself would look for the system's trusted CAs.
struct LocaisSistema {
    QString arquivo;
    QString pasta;
};

// A path libcurl was built with but which is not on this machine stays empty; LojaConfiavel then
// skips it instead of failing to load it.
LocaisSistema Sistema() {
    LocaisSistema l;
    const curl_version_info_data* v = curl_version_info(CURLVERSION_NOW);
    if (v && v->cainfo && QFileInfo::exists(QString::fromLocal8Bit(v->cainfo)))
        l.arquivo = QString::fromLocal8Bit(v->cainfo);
    if (v && v->capath && QFileInfo(QString::fromLocal8Bit(v->capath)).isDir())
        l.pasta = QString::fromLocal8Bit(v->capath);
    return l;
}

// A store with the stamp its files had when it was built; LojaConfiavel reuses it while the stamp
// still matches.
struct LojaGuardada {
    QByteArray carimbo;
    std::shared_ptr<X509_STORE> loja;
};

} // namespace

} // namespace net::detalhe

namespace net {

// With the checks libcurl sets on the stores it builds (issuers from the store first; an intermediate in
// the store is a trust anchor).
std::shared_ptr<X509_STORE> LojaConfiavel(const QString& arquivoCA, QString& erro) {
    using namespace detalhe;
    static std::mutex trava;
    static QHash<QString, LojaGuardada> guardadas;
    static const LocaisSistema sistema = Sistema();
    // Taken before the files are read: if one changes during the load, the kept stamp is the older
    // one and the next call builds again.
    const QByteArray carimbo = Carimbo(sistema.arquivo) + '|' + Carimbo(arquivoCA);
    std::lock_guard t(trava);
    auto it = guardadas.find(arquivoCA);
    if (it != guardadas.end() && it->carimbo == carimbo)
        return it->loja;

    // Built with the lock held, so threads asking at once for the same file wait for one build
    // instead of each reading the bundle.
    std::shared_ptr<X509_STORE> loja(X509_STORE_new(), &X509_STORE_free);
    bool ok = loja != nullptr;
    if (ok && !sistema.arquivo.isEmpty())
        ok = X509_STORE_load_file(loja.get(), QFile::encodeName(sistema.arquivo).constData()) == 1;
    if (ok && !sistema.pasta.isEmpty())
        ok = X509_STORE_load_path(loja.get(), QFile::encodeName(sistema.pasta).constData()) == 1;
    if (ok && !arquivoCA.isEmpty())
        ok = X509_STORE_load_file(loja.get(), QFile::encodeName(arquivoCA).constData()) == 1;
    if (!ok) {
        // OpenSSL's error queue belongs to the thread; entries left here could be taken for the
        // failure of a later TLS call. Nothing is kept on failure, so the next call tries the
        // files again.
        ERR_clear_error();
        erro = QStringLiteral("Não foi possível ler as Autoridades Certificadoras confiáveis (ArquivoCA: %1)")
                   .arg(arquivoCA);
        return {};
    }
    X509_STORE_set_flags(loja.get(), X509_V_FLAG_TRUSTED_FIRST | X509_V_FLAG_PARTIAL_CHAIN);
    // Replaces an outdated entry; clients still holding the older store keep it alive through
    // their own shared pointer.
    guardadas.insert(arquivoCA, LojaGuardada{carimbo, loja});
    return loja;
}

} // namespace net

namespace net::detalhe {

// The client certificate: read from PKCS#12 bytes, or a token's key and certificate given by the
// caller; either way the identity holds its own references, and a token's key its guard.
struct EstadoTls::Identidade {
    QByteArray impressao; // identifies the source; empty = no client certificate
    EVP_PKEY* chave = nullptr;
    X509* certificado = nullptr;
    STACK_OF(X509) * cadeia = nullptr;
    std::shared_ptr<const void> guarda;

    // The free calls accept null and the fields are nulled afterwards, so Soltar can run on an
    // empty identity or twice in a row.
    ~Identidade() { Soltar(); }
    // The key before its guard: a token's key is freed while its module is still there.
    void Soltar() {
        EVP_PKEY_free(chave);
        X509_free(certificado);
        sk_X509_pop_free(cadeia, X509_free);
        impressao.clear();
        chave = nullptr;
        certificado = nullptr;
        cadeia = nullptr;
        guarda.reset();
    }
};

EstadoTls::EstadoTls() : m_identidade(std::make_unique<Identidade>()) {}

std::shared_ptr<const void> EstadoTls::GuardaChave() const {
    return m_identidade->guarda;
}
// Defined here because the unique_ptr needs the complete Identidade to delete it.
EstadoTls::~EstadoTls() = default;

CURLcode EstadoTls::Preparar(const OpcoesTls& opcoes, QString& erro) {
    CarregarProvedoresOpenSSL();
    erro.clear();
    const QString arquivoCA = ArquivoCAEfetivo(opcoes.arquivoCA);
    m_loja = LojaConfiavel(arquivoCA, erro);

    Identidade& id = *m_identidade;
    QByteArray impressao;
    if (!opcoes.certificadoPkcs12.isEmpty()) {
        // The password enters only the digest that tells one source from another.
        QCryptographicHash h(QCryptographicHash::Sha256);
        h.addData(opcoes.certificadoPkcs12);
        QByteArray senha = opcoes.senhaPkcs12.toUtf8();
        // The zero byte parts file from password: without it, bytes "ab" with password "c" and
        // bytes "a" with password "bc" would give the same digest.
        h.addData(QByteArrayView("\0", 1));
        h.addData(senha);
        senha.fill('\0');
        impressao = "p12:" + h.result().toHex();
    } else if (opcoes.chavePrivada && opcoes.certificado) {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int n = 0;
        X509_digest(opcoes.certificado, EVP_sha256(), digest, &n);
        // The key is told by its address. The identity in force holds a reference to its key, so
        // that address cannot pass to another key while the two are compared.
        impressao = "chave:" + QByteArray::number(quintptr(opcoes.chavePrivada), 16) + ':' +
                    QByteArray(reinterpret_cast<const char*>(digest), int(n)).toHex();
    }
    bool identidadeOk = true;
    if (impressao != id.impressao) {
        // Everything is released before loading: PKCS12_parse adds to a chain it is given, so an
        // old one would mix with the new.
        id.Soltar();
        if (impressao.startsWith("p12:")) {
            const QByteArray& dados = opcoes.certificadoPkcs12;
            const unsigned char* p = reinterpret_cast<const unsigned char*>(dados.constData());
            PKCS12* p12 = d2i_PKCS12(nullptr, &p, long(dados.size()));
            QByteArray senha = opcoes.senhaPkcs12.toUtf8();
            // PKCS12_parse also succeeds on a file that lacks a key or a certificate, hence the
            // two extra tests.
            identidadeOk =
                p12 && PKCS12_parse(p12, senha.constData(), &id.chave, &id.certificado, &id.cadeia) == 1 &&
                id.chave && id.certificado;
            senha.fill('\0');
            PKCS12_free(p12);
            if (!identidadeOk) {
                ERR_clear_error();
                id.Soltar();
            }
        } else if (!impressao.isEmpty()) {
            id.guarda = opcoes.guardaChave;
            // The identity takes its own references, which Soltar gives back; the caller's stay
            // the caller's.
            EVP_PKEY_up_ref(opcoes.chavePrivada);
            X509_up_ref(opcoes.certificado);
            id.chave = opcoes.chavePrivada;
            id.certificado = opcoes.certificado;
        }
        // After a failure the fingerprint stays empty, so the same options are read again at the
        // next Preparar.
        if (identidadeOk)
            id.impressao = impressao;
    }
    if (!identidadeOk && erro.isEmpty())
        erro = QStringLiteral("Não foi possível ler o certificado do cliente (PKCS#12): senha incorreta ou "
                              "arquivo inválido");

    // The old store is still held while a new one is built, so the two addresses differ and the
    // signature changes. TLS 1.2 without a client certificate ends in "|0|"; "?" marks an identity
    // that could not be read.
    m_assinatura = QByteArray::number(quintptr(m_loja.get()), 16) + '|' +
                   QByteArray::number(int(opcoes.versaoMinima)) + '|' + (identidadeOk ? impressao : "?");
    if (!m_loja)
        return CURLE_SSL_CACERT_BADFILE;
    return identidadeOk ? CURLE_OK : CURLE_SSL_CERTPROBLEM;
}

CURLcode EstadoTls::AplicarNoContexto(CURL*, void* sslctx, void* usuario) {
    auto* estado = static_cast<EstadoTls*>(usuario);
    auto* ctx = static_cast<SSL_CTX*>(sslctx);
    if (!estado->m_loja)
        return CURLE_SSL_CACERT_BADFILE;
    // The set1 form adds a reference for the context, so freeing the context leaves m_loja intact.
    SSL_CTX_set1_cert_store(ctx, estado->m_loja.get());
    const Identidade& id = *estado->m_identidade;
    if (id.chave && id.certificado) {
        if (SSL_CTX_use_certificate(ctx, id.certificado) != 1 || SSL_CTX_use_PrivateKey(ctx, id.chave) != 1 ||
            SSL_CTX_check_private_key(ctx) != 1)
            return CURLE_SSL_CERTPROBLEM;
        // The chain goes to the context's current certificate, so it must follow
        // SSL_CTX_use_certificate. A token's identity has no chain and skips the loop.
        for (int i = 0; id.cadeia && i < sk_X509_num(id.cadeia); ++i)
            if (SSL_CTX_add1_chain_cert(ctx, sk_X509_value(id.cadeia, i)) != 1)
                return CURLE_SSL_CERTPROBLEM;
    }
    return CURLE_OK;
}

void IniciarCurl() {
    static std::once_flag uma;
    std::call_once(uma, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Only the minimum version is read from `opcoes` here; store and identity come from `estado`, so
// both should be the pair used in the last Preparar.
void ConfigurarTls(CURL* curl, const OpcoesTls& opcoes, EstadoTls& estado) {
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_SSLVERSION,
                     opcoes.versaoMinima == VersaoTls::TLSv1_3 ? long(CURL_SSLVERSION_TLSv1_3)
                                                               : long(CURL_SSLVERSION_TLSv1_2));
    // libcurl reads no CA file of its own: the context gets the store built once (system + extra).
    curl_easy_setopt(curl, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, &EstadoTls::AplicarNoContexto);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &estado);
}

} // namespace net::detalhe
