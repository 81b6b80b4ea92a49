/*
 * Loads a certificate, with its key from PKCS#12 bytes or alone from base64 DER, and uses it to
 * sign and verify streams; plain digests need neither. The loads fill m_chavePrivada and
 * m_certificado, and DescarregarCertificado frees them. Signing needs the key and verifying a
 * signature needs only the certificate; when the one needed is absent, a load is tried first.
 * PreencherDados turns an X.509 certificate into the record other code reads. Load and digest
 * errors are thrown with OpenSSL's text, while a signature that does not match gives false.
 */
#include "dfe/ssl/McDFeOpenSSL.h"

#include "dfe/ssl/McDFeHandlesOpenSSL.h"
#include "dfe/ssl/McDFeOpenSSLUtil.h"
#include "platform/net/OpcoesTls.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <QDateTime>
#include <QIODevice>
#include <QTimeZone>

#include <memory>

namespace ossl = dfe::openssl;

namespace {

constexpr qint64 TamanhoBloco = 32768;

// Empties the BIO before decoding: a UTF-8 character may be split between two 1024-byte reads, and
// decoding per read would break it.
QString LerBio(BIO* bio) {
    QByteArray saida;
    char bloco[1024];
    int n;
    while ((n = BIO_read(bio, bloco, sizeof bloco)) > 0)
        saida.append(bloco, n);
    return QString::fromUtf8(saida);
}

// Gives the name on one line with ", " between its parts. The UTF-8 conversion flag matches the
// decoding done in LerBio.
QString NomeX509(const X509_NAME* nome) {
    ossl::Bio bio(BIO_new(BIO_s_mem()));
    if (!bio)
        return {};
    X509_NAME_print_ex(bio.get(), nome, 0, XN_FLAG_SEP_CPLUS_SPC | ASN1_STRFLGS_UTF8_CONVERT);
    return LerBio(bio.get());
}

// Gives 0 for a missing or unreadable time. The certificate's time is UTC and the result is local
// time.
TDateTime DataX509(const ASN1_TIME* t) {
    tm partes{};
    if (!t || ASN1_TIME_to_tm(t, &partes) != 1)
        return 0;
    // The tm fields count years from 1900 and months from 0, so tm_mon 11 is month 12; QDate wants
    // both as written.
    const QDateTime utc(QDate(partes.tm_year + 1900, partes.tm_mon + 1, partes.tm_mday),
                        QTime(partes.tm_hour, partes.tm_min, partes.tm_sec), Qt::UTC);
    return QDateTimeToDateTime(utc.toLocalTime());
}

// The value that follows an ICP-Brasil other-name OID ending (e.g. 01 03 03 A0) in the extension data.
QByteArray ValorOutroNome(const QByteArray& dados, const QByteArray& marca) {
    // Example: after the marker come 10 04 0E and 14 digits. The byte 10 is the wrapper's length
    // (16), 04 the inner tag and 0E the inner length, so the result is the 14 digits. Without a
    // known inner tag, the wrapper's length is used and the value starts right after it. Nothing
    // following the marker gives an empty result.
    const qsizetype p = dados.indexOf(marca);
    if (p < 0 || p + marca.size() >= dados.size())
        return {};
    qsizetype inicio = p + marca.size() + 1;
    qsizetype tamanho = quint8(dados.at(p + marca.size()));
    // The value is normally an OCTET STRING; some issuers use a character string type.
    if (inicio + 1 < dados.size()) {
        const quint8 tag = quint8(dados.at(inicio));
        if (tag == 0x04 || tag == 0x0C || tag == 0x13 || tag == 0x16) {
            tamanho = quint8(dados.at(inicio + 1));
            inicio += 2;
        }
    }
    // mid() stops at the end of the data, so a length that runs past it yields only the bytes
    // present.
    return dados.mid(inicio, tamanho);
}

// Feeds the stream to `atualizar` in blocks through one buffer, so large texts never make the heap
// grow and shrink per block. Returns false when an update fails; counts the blocks read.
template <typename Atualizar> bool LerEmBlocos(QIODevice* stream, int& blocos, Atualizar atualizar) {
    // With full reads, 70000 bytes come as 32768, 32768 and 4464, which is three blocks. An empty
    // stream gives no block and returns true, so the digest is that of empty input.
    char bloco[TamanhoBloco];
    const qint64 tamanho = stream->size();
    qint64 lidos = 0;
    blocos = 0;
    while (lidos < tamanho) {
        const qint64 n = stream->read(bloco, TamanhoBloco);
        if (n <= 0)
            break;
        ++blocos;
        lidos += n;
        if (!atualizar(bloco, size_t(n)))
            return false;
    }
    return true;
}

// The fetch finds only algorithms of loaded providers, hence the load before it. Throws rather
// than return null, so callers use the result unchecked.
ossl::Md BuscarDigest(TSSLDgst digest) {
    // md2, md4 and the like live in the legacy provider.
    net::CarregarProvedoresOpenSSL();
    const char* nome = TDFeOpenSSL::NomeDigest(digest);
    ossl::Md md(EVP_MD_fetch(nullptr, nome, nullptr));
    if (!md)
        throw EMcDFeException(QStringLiteral("Erro ao carregar Digest: ") + QString::fromLatin1(nome) +
                              QStringLiteral("\r\n") + TextoUltimoErroOpenSSL());
    return md;
}

} // namespace

// The providers are loaded where a certificate or a digest first needs them: a facade that only reads
// and checks documents never loads them.
TDFeOpenSSL::TDFeOpenSSL(TDFeSSL* ssl) : TDFeSSLCryptClass(ssl) {
    LimparDadosCertificado();
}

TDFeOpenSSL::~TDFeOpenSSL() {
    TDFeOpenSSL::DescarregarCertificado();
}

const char* TDFeOpenSSL::NomeDigest(TSSLDgst d) {
    switch (d) {
    case TSSLDgst::dgstMD2:
        return "md2";
    case TSSLDgst::dgstMD4:
        return "md4";
    case TSSLDgst::dgstMD5:
        return "md5";
    case TSSLDgst::dgstRMD160:
        return "rmd160";
    case TSSLDgst::dgstSHA:
        return "sha";
    case TSSLDgst::dgstSHA1:
        return "sha1";
    case TSSLDgst::dgstSHA256:
        return "sha256";
    case TSSLDgst::dgstSHA512:
        return "sha512";
    }
    // Reached only by a value outside the cases above.
    return "sha1";
}

void* TDFeOpenSSL::GetContextoCertificadoWinApi() {
    // No Windows certificate context exists on this platform.
    CarregarCertificadoSeNecessario();
    return nullptr;
}

// Replaces the held key and certificate with those of the PKCS#12 data. The old key is dropped
// before parsing, so a failed load cannot leave it in use for signing.
void TDFeOpenSSL::CarregarCertificadoDeDadosPFX() {
    net::CarregarProvedoresOpenSSL();
    const QByteArray dados = ObterDadosPFX();
    m_chavePrivada.reset();
    bool ok = false;
    // The BIO reads straight from the array without copying, so `dados` must outlive it.
    ossl::Bio bio(BIO_new_mem_buf(dados.constData(), int(dados.size())));
    ossl::Pkcs12 p12(bio ? d2i_PKCS12_bio(bio.get(), nullptr) : nullptr);
    if (p12) {
        m_certificado.reset();
        EVP_PKEY* chave = nullptr;
        X509* certificado = nullptr;
        STACK_OF(X509)* cadeia = nullptr;
        QByteArray senha = m_ssl->Senha().toUtf8();
        const int r = PKCS12_parse(p12.get(), senha.constData(), &chave, &certificado, &cadeia);
        // Wipes the UTF-8 copy of the password as soon as the parse is done with it.
        senha.fill('\0');
        // PKCS12_parse hands over ownership of all three results. The chain is not used further
        // and is freed at the end of this block.
        m_chavePrivada.reset(chave);
        m_certificado.reset(certificado);
        ossl::PilhaX509 liberarCadeia(cadeia);
        // The key is not required here: a file with only a certificate loads, and CalcHash refuses
        // later when asked to sign.
        ok = r > 0 && m_certificado != nullptr;
    }
    if (!ok)
        throw EMcDFeException(
            QStringLiteral("Erro ao ler informações do Certificado.\r\nProvavelmente a senha está errada") +
            QStringLiteral("\r\n") + TextoUltimoErroOpenSSL());
    LerInformacoesCertificado();
}

// Lends the pointers without adding a reference: they hold until the next load or unload, and the
// caller must not free them. Both are written even when the result is false, and may then be null.
// The PKCS#11 back-end overrides this to fill `guarda` with what its key depends on.
bool TDFeOpenSSL::ChaveECertificadoTls(EVP_PKEY** chave, X509** certificado,
                                       std::shared_ptr<const void>* guarda) {
    if (guarda)
        guarda->reset(); // a key read from PKCS#12 data stands on its own
    *chave = m_chavePrivada.get();
    *certificado = m_certificado.get();
    return m_chavePrivada && m_certificado;
}

void TDFeOpenSSL::LerInformacoesCertificado() {
    PreencherDados(Dados(), m_certificado.get());
}

// Needs a non-null certificate. It is static and touches no loaded state, so the PKCS#11 back-end
// also uses it to list a token's certificates.
void TDFeOpenSSL::PreencherDados(TDadosCertificado& d, X509* certificado) {
    d.Clear();
    const ASN1_INTEGER* serie = X509_get0_serialNumber(certificado);
    // The serial is kept as hex text, two digits per byte: bytes 0A 1F become "0A1F". Searches by
    // serial compare this exact form, upper case and leading zero included.
    d.SetNumeroSerie(
        QByteArray(reinterpret_cast<const char*>(ASN1_STRING_get0_data(serie)), ASN1_STRING_length(serie))
            .toHex()
            .toUpper());
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int tamanho = 0;
    if (X509_digest(certificado, EVP_sha1(), digest, &tamanho) == 1)
        d.SetImpressaoDigital(QString::fromLatin1(
            QByteArray(reinterpret_cast<const char*>(digest), int(tamanho)).toHex().toUpper()));
    d.SetNomeSujeito(NomeX509(X509_get_subject_name(certificado)));

    // The extensions are searched only when the record still has no holder document after the
    // subject name was set.
    if (d.DocumentoTitular().isEmpty()) {
        const QByteArray cnpj = QByteArray::fromHex("010303A0");
        const QByteArray cpf = QByteArray::fromHex("010301A0");
        QByteArray valorCnpj, valorCpf;
        for (int i = 0; i < X509_get_ext_count(certificado); ++i) {
            const ASN1_OCTET_STRING* dados = X509_EXTENSION_get_data(X509_get_ext(certificado, i));
            const QByteArray bytes(reinterpret_cast<const char*>(ASN1_STRING_get0_data(dados)),
                                   ASN1_STRING_length(dados));
            // The first extension that yields a value wins; later ones do not replace it.
            if (valorCnpj.isEmpty())
                valorCnpj = ValorOutroNome(bytes, cnpj);
            if (valorCpf.isEmpty())
                valorCpf = ValorOutroNome(bytes, cpf);
        }
        // A CNPJ is preferred to a CPF. The CPF is not at the start of its value: 8 characters are
        // skipped and the next 11 taken.
        if (!valorCnpj.trimmed().isEmpty())
            d.SetDocumentoTitular(QString::fromLatin1(valorCnpj.trimmed().left(14)));
        else if (!valorCpf.trimmed().isEmpty())
            d.SetDocumentoTitular(QString::fromLatin1(valorCpf.trimmed().mid(8, 11)));
    }

    d.SetValidadeFim(DataX509(X509_get0_notAfter(certificado)));
    d.SetValidadeInicio(DataX509(X509_get0_notBefore(certificado)));
    d.SetNomeEmissor(NomeX509(X509_get_issuer_name(certificado)));
    // With a null pointer i2d_X509 allocates the buffer itself, which is why it is released
    // through Memoria. On an error n is not positive and the base64 text is not set.
    unsigned char* der = nullptr;
    const int n = i2d_X509(certificado, &der);
    const ossl::Memoria liberarDer(der);
    if (n > 0)
        d.SetCertificadoBase64(QString::fromLatin1(QByteArray(reinterpret_cast<char*>(der), n).toBase64()));
    // The PKCS#11 back-end puts its own type over this one, so it must do so after this call.
    d.SetTipoCertificado(1);
}

// Also drops the cached library version, which the next query works out again.
void TDFeOpenSSL::LimparDadosCertificado() {
    TDFeSSLCryptClass::LimparDadosCertificado();
    m_versaoOpenSSL.clear();
    m_versaoAntiga = false;
    m_versaoLida = false;
}

QString TDFeOpenSSL::GetVersaoBiblioteca() {
    return QString::fromLatin1(OpenSSL_version(OPENSSL_VERSION));
}

void TDFeOpenSSL::LerVersao() {
    if (m_versaoLida)
        return;
    const QString hexa = QStringLiteral("%1").arg(OpenSSL_version_num(), 9, 16, QLatin1Char('0')).toUpper();
    m_versaoOpenSSL = hexa.mid(0, 2) + "." + hexa.mid(2, 2) + "." + hexa.mid(4, 2) + "." + hexa.mid(6);
    const QStringList partes = m_versaoOpenSSL.split('.');
    const int referencia[] = {1, 1, 0};
    m_versaoAntiga = false;
    // The first part that differs from 1.1.0 decides. For 01.00.02 that is the second, 0 against
    // 1, so the library is old; for 03.00.00 it is the first, 3 against 1, so it is not. Equal
    // parts throughout count as not old.
    for (int i = 0; i < 3; ++i) {
        const int v = partes.value(i).toInt(nullptr, 16);
        if (v != referencia[i]) {
            m_versaoAntiga = v < referencia[i];
            break;
        }
    }
    m_versaoLida = true;
}

QString TDFeOpenSSL::VersaoOpenSSL() {
    LerVersao();
    return m_versaoOpenSSL;
}

bool TDFeOpenSSL::VersaoAntiga() {
    LerVersao();
    return m_versaoAntiga;
}

// Returns raw bytes, not hex: the digest, or with `assinar` the signature over it. The stream must
// be seekable and know its size, since it is read from the start up to size(). Context and digest
// are local to the call. Later steps run only while `ok` holds, so one throw at the end covers
// their failures.
QByteArray TDFeOpenSSL::CalcHash(QIODevice* stream, TSSLDgst digest, bool assinar) {
    if (assinar && !m_chavePrivada)
        CarregarCertificado();
    // Checked again because a load can succeed with a certificate that has no key.
    if (assinar && !m_chavePrivada)
        throw EMcDFeExceptionNoPrivateKey(QStringLiteral("Certificado não possui chave privada"));
    stream->seek(0);
    const ossl::Md md = BuscarDigest(digest);
    ossl::MdCtx ctx(EVP_MD_CTX_new());
    bool ok =
        ctx && (assinar ? EVP_DigestSignInit(ctx.get(), nullptr, md.get(), nullptr, m_chavePrivada.get())
                        : EVP_DigestInit_ex(ctx.get(), md.get(), nullptr)) == 1;
    int blocos = 0;
    ok = ok && LerEmBlocos(stream, blocos, [&](const char* dados, size_t n) {
             return EVP_DigestUpdate(ctx.get(), dados, n) == 1;
         });
    m_blocosLidos = blocos;
    QByteArray saida;
    if (ok && assinar) {
        size_t n = 0;
        // The first call only asks for the largest size the signature can have; the second writes
        // it and sets n to the real length, so the buffer is resized again.
        ok = EVP_DigestSignFinal(ctx.get(), nullptr, &n) == 1;
        saida.resize(qsizetype(n));
        ok = ok && EVP_DigestSignFinal(ctx.get(), reinterpret_cast<unsigned char*>(saida.data()), &n) == 1;
        saida.resize(qsizetype(n));
    } else if (ok) {
        unsigned char resumo[EVP_MAX_MD_SIZE];
        unsigned int n = 0;
        ok = EVP_DigestFinal_ex(ctx.get(), resumo, &n) == 1;
        saida = QByteArray(reinterpret_cast<const char*>(resumo), int(n));
    }
    if (!ok)
        throw EMcDFeException(QStringLiteral("Erro ao calcular Hash\r\n") + TextoUltimoErroOpenSSL());
    return saida;
}

// `hash` must be raw bytes in the form CalcHash returns. With `assinado` it is a signature,
// checked with the certificate's public key; no private key is needed.
bool TDFeOpenSSL::ValidarHash(QIODevice* stream, TSSLDgst digest, const QByteArray& hash, bool assinado) {
    if (assinado && !m_certificado)
        CarregarCertificado();
    if (!assinado)
        return CalcHash(stream, digest, false) == hash; // exact match, not "contains"

    stream->seek(0);
    const ossl::Md md = BuscarDigest(digest);
    ossl::MdCtx ctx(EVP_MD_CTX_new());
    // The public key is borrowed from the certificate and is not freed here. Without a certificate
    // it stays null and the result is false.
    EVP_PKEY* publica = m_certificado ? X509_get0_pubkey(m_certificado.get()) : nullptr;
    bool ok = ctx && publica && EVP_DigestVerifyInit(ctx.get(), nullptr, md.get(), nullptr, publica) == 1;
    int blocos = 0;
    ok = ok && LerEmBlocos(stream, blocos, [&](const char* dados, size_t n) {
             return EVP_DigestVerifyUpdate(ctx.get(), dados, n) == 1;
         });
    // Only 1 means a match; 0 is a mismatch and other values are errors, and both give false.
    ok = ok && EVP_DigestVerifyFinal(ctx.get(), reinterpret_cast<const unsigned char*>(hash.constData()),
                                     size_t(hash.size())) == 1;
    // A refused signature can leave entries in the thread's error queue, which would otherwise
    // show up in the text of a later, unrelated failure.
    ERR_clear_error();
    return ok;
}

// The PKCS#11 back-end calls this before it releases its slots, so the key must really be freed
// here.
void TDFeOpenSSL::DescarregarCertificado() {
    m_chavePrivada.reset();
    m_certificado.reset();
    TDFeSSLCryptClass::DescarregarCertificado();
}

// Loads a certificate without a private key, enough for ValidarHash. What was loaded before is
// released first, so after a false result no certificate is held.
bool TDFeOpenSSL::CarregarCertificadoPublico(const QString& derBase64) {
    DescarregarCertificado();
    const QByteArray der = QByteArray::fromBase64(derBase64.toLatin1());
    const ossl::Bio bio(BIO_new_mem_buf(der.constData(), int(der.size())));
    m_certificado.reset(bio ? d2i_X509_bio(bio.get(), nullptr) : nullptr);
    if (!m_certificado) {
        ERR_clear_error();
        return false;
    }
    LerInformacoesCertificado();
    return true;
}
