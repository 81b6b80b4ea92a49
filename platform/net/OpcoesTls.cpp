/*
 * Loads the OpenSSL providers once per process and settles which extra CA file applies, wording
 * that choice for error messages. A file named by the caller wins; otherwise the function stored
 * in FonteArquivoCA is asked, if one was set.
 */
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

// Returns a reference to the stored function, so assigning to the result installs the source;
// until then it is empty.
std::function<QString()>& FonteArquivoCA() {
    static std::function<QString()> fonte;
    return fonte;
}

// The source is asked on each call, so a changed setting shows at once.
QString ArquivoCAEfetivo(const QString& arquivoCA) {
    if (!arquivoCA.isEmpty() || !FonteArquivoCA())
        return arquivoCA;
    return FonteArquivoCA()();
}

QString ConfiancaArquivoCA(const QString& arquivoCA) {
    const QString arquivo = ArquivoCAEfetivo(arquivoCA);
    if (arquivo.isEmpty())
        return QStringLiteral(
            "confiáveis: só as Autoridades Certificadoras do sistema; a configuração "
            "ArquivoCA, que aponta o arquivo PEM com a cadeia da ICP-Brasil, não está definida");
    return QStringLiteral("confiáveis: as Autoridades Certificadoras do sistema e as do arquivo \"%1\" da "
                          "configuração ArquivoCA, que deve conter a cadeia da ICP-Brasil")
        .arg(arquivo);
}

QString ServidorNaoConfiavel(const QString& arquivoCA) {
    return QStringLiteral("o certificado do servidor não é confiável ou não corresponde ao endereço (%1)")
        .arg(ConfiancaArquivoCA(arquivoCA));
}

} // namespace net
