#include "shell/CodigoADM.h"

#include "app/base/Instalacao.h"

#include <crypt.h>
#include <openssl/crypto.h>

#include <cstring>
#include <memory>

namespace CodigoADM {

bool Verificar(const QString& codigo) {
    return Verificar(codigo, Instalacao::valor(QString::fromLatin1(kChave)));
}

bool Verificar(const QString& codigo, const QString& hash) {
    const QByteArray h = hash.trimmed().toLatin1();
    // Only a real salted hash counts: an empty or clear-text setting opens nothing.
    if (!h.startsWith("$2b$") && !h.startsWith("$2y$") && !h.startsWith("$y$"))
        return false;
    auto dados = std::make_unique<crypt_data>();
    std::memset(dados.get(), 0, sizeof(crypt_data));
    const QByteArray c = codigo.toUtf8();
    const char* r = crypt_r(c.constData(), h.constData(), dados.get());
    if (!r || r[0] == '*')
        return false;
    const size_t n = std::strlen(r);
    return n == size_t(h.size()) && CRYPTO_memcmp(r, h.constData(), n) == 0;
}

QString GerarHash(const QString& codigo) {
    char sal[CRYPT_GENSALT_OUTPUT_SIZE];
    if (!crypt_gensalt_rn("$2b$", 12, nullptr, 0, sal, sizeof sal))
        return {};
    auto dados = std::make_unique<crypt_data>();
    std::memset(dados.get(), 0, sizeof(crypt_data));
    const QByteArray c = codigo.toUtf8();
    const char* r = crypt_r(c.constData(), sal, dados.get());
    if (!r || r[0] == '*')
        return {};
    return QString::fromLatin1(r);
}

} // namespace CodigoADM
