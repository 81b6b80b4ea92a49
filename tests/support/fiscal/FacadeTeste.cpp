#include "tests/support/fiscal/FacadeTeste.h"

namespace testsupport {

std::unique_ptr<TDFeSSL> FacadeTeste(const QString& certificado, const OpcoesA1& opcoes) {
    auto ssl = std::make_unique<TDFeSSL>();
    ssl->SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    ssl->SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
    ssl->SetSSLHttpLib(TSSLHttpLib::httpOpenSSL);
    ssl->SetArquivoCA(caPem());
    ssl->SetArquivoPFX(certificadoA1(certificado, opcoes));
    ssl->SetSenha(opcoes.senha);
    return ssl;
}

} // namespace testsupport
