#pragma once
// Signing and sending with an A3 token, one suite for every family: the component takes the token's
// certificate, signs a document with it and sends it to an authority that keeps its connections open, as
// a real one does, so the TLS context holding the token's key is still open when the component goes. ctest
// also runs the suite under valgrind (the `..._token_valgrind` entries): no memory the token's module
// freed may be touched, whatever goes first. A family instantiates it with its EnvioDoValidado profile
// plus:
//   TMcDFe& componente();   the family's component
#include "dfe/base/McDFe.h"
#include "tests/support/TestSupport.h"
#include "tests/support/sefaz/AutoridadeFalsa.h"
#include "tests/support/tls/KitTls.h"
#include "tests/support/tls/TokenSoftHsm.h"

#include <QString>

#include <gtest/gtest.h>

namespace testsupport::sefaz {

template <class Perfil> class AssinaturaComToken : public Perfil {};

TYPED_TEST_SUITE_P(AssinaturaComToken);

TYPED_TEST_P(AssinaturaComToken, AssinaEEnviaComOTokenEOComponenteSaiSemTocarMemoriaLiberada) {
    const TokenTeste* token = TokenSoftHsm();
    if (!token)
        GTEST_SKIP() << "SoftHSM2 not installed";
    this->autoridade().manterConexoes();
    TMcDFe& c = this->componente();
    // What this suite checks is memory, not speed: under valgrind, beside other work, the first exchange
    // (the token's module loaded, its key used for the TLS handshake, the fake authority's thread run
    // one at a time with it) takes longer than the component's 5 s default. A send that hangs still ends
    // at this limit, well inside the ctest entry's.
    c.Configuracoes().WebServices().SetTimeOut(120000);
    // As the settings give a token: the store's certificate chosen by serial, its PIN stored.
    c.Configuracoes().Geral().SetSSLLib(TSSLLib::libWinCrypt);
    c.Configuracoes().Certificados().SetArquivoPFX({});
    c.Configuracoes().Certificados().SetNumeroSerie(token->serie);
    c.Configuracoes().Certificados().SetSenha(token->pin);
    c.SSL().SetModuloPKCS11(token->modulo);

    const QString assinado = this->assinado();
    const QByteArray der = openssl(
        {"x509", "-in", QString(certificadoA1("cliente-a3")).replace(".pfx", ".pem"), "-outform", "DER"});
    EXPECT_TRUE(assinado.contains("<X509Certificate>" + der.toBase64() + "</X509Certificate>"));
    this->autoridade().limpar();
    this->carregar(assinado);
    EXPECT_NO_THROW(this->enviar());
    const QList<Pedido> pedidos = this->autoridade().pedidos();
    ASSERT_FALSE(pedidos.isEmpty());
    EXPECT_TRUE(pedidos.first().erros.isEmpty()) << pedidos.first().erros.join(u'\n').toStdString();
    EXPECT_TRUE(pedidos.first().sujeitoCliente.contains("CN=EMPRESA TESTE LTDA:11222333000181"))
        << pedidos.first().sujeitoCliente.toStdString();
    // The certificate is loaded again while the first connection still holds the key it replaces.
    c.SSL().DescarregarCertificado();
    this->autoridade().limpar();
    this->carregar(assinado);
    EXPECT_NO_THROW(this->enviar());
    EXPECT_EQ(this->autoridade().pedidos().size(), pedidos.size());
}

REGISTER_TYPED_TEST_SUITE_P(AssinaturaComToken, AssinaEEnviaComOTokenEOComponenteSaiSemTocarMemoriaLiberada);

} // namespace testsupport::sefaz
