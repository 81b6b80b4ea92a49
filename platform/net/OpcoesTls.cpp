#include "platform/net/OpcoesTls.h"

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

std::function<QString()>& FonteArquivoCA() {
    static std::function<QString()> fonte;
    return fonte;
}

QString ArquivoCAEfetivo(const QString& arquivoCA) {
    if (!arquivoCA.isEmpty() || !FonteArquivoCA())
        return arquivoCA;
    return FonteArquivoCA()();
}

} // namespace net
