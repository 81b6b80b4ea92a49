#include "platform/net/OpcoesTls.h"

#include "platform/core/Instalacao.h"

#include <openssl/provider.h>

#include <mutex>

namespace net {

void CarregarProvedoresOpenSSL() {
    static std::once_flag uma;
    std::call_once(uma, [] {
        // Loading any provider by hand switches off the implicit default one, so load both.
        OSSL_PROVIDER_load(nullptr, "default");
        OSSL_PROVIDER_load(nullptr, "legacy");
    });
}

QString ArquivoCAEfetivo(const QString& arquivoCA) {
    return arquivoCA.isEmpty() ? Instalacao::valor(QStringLiteral("ArquivoCA")) : arquivoCA;
}

} // namespace net
