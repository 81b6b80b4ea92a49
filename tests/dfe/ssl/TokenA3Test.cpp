// A3 certificates through PKCS#11, against a SoftHSM2 token made by the test.
#include "dfe/ssl/McDFeOpenSSLPkcs11.h"
#include "tests/dfe/ssl/AmostraNFe.h"
#include "tests/dfe/ssl/Comum.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <libp11.h>
#include <openssl/pem.h>

using namespace testsupport;

namespace {

const char* Modulo() {
    return MERCANTA_SOFTHSM_MODULE;
}

class TokenA3 : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (!QFileInfo::exists(Modulo()))
            return;
        s_pasta = new TempDir;
        QDir().mkpath(s_pasta->file("tokens"));
        writeFile(s_pasta->file("softhsm2.conf"), ("directories.tokendir = " + s_pasta->file("tokens") +
                                                   "\nobjectstore.backend = file\nlog.level = ERROR\n")
                                                      .toUtf8());
        qputenv("SOFTHSM2_CONF", s_pasta->file("softhsm2.conf").toLocal8Bit());
        ASSERT_EQ(comum::Rodar("softhsm2-util", {"--init-token", "--free", "--label", "mercanta", "--pin",
                                                 "1234", "--so-pin", "4321"}),
                  0);
        const QString pfx = certificadoA1("cliente-a3");
        const QString pem = QString(pfx).replace(".pfx", ".pem");
        const QString chave = QString(pfx).replace(".pfx", ".key");
        openssl({"pkcs8", "-topk8", "-nocrypt", "-in", chave, "-out", s_pasta->file("chave.pk8")});
        ASSERT_EQ(comum::Rodar("softhsm2-util", {"--import", s_pasta->file("chave.pk8"), "--token",
                                                 "mercanta", "--label", "a3", "--id", "01", "--pin", "1234"}),
                  0);
        // The certificate goes beside the key, with the same id, as token vendors deliver it.
        PKCS11_CTX* ctx = PKCS11_CTX_new();
        ASSERT_EQ(PKCS11_CTX_load(ctx, Modulo()), 0);
        PKCS11_SLOT* leitores = nullptr;
        unsigned int n = 0;
        PKCS11_enumerate_slots(ctx, &leitores, &n);
        PKCS11_SLOT* slot = PKCS11_find_token(ctx, leitores, n);
        ASSERT_NE(slot, nullptr);
        PKCS11_open_session(slot, 1);
        ASSERT_EQ(PKCS11_login(slot, 0, "1234"), 0);
        FILE* f = fopen(pem.toLocal8Bit().constData(), "r");
        X509* x = PEM_read_X509(f, nullptr, nullptr, nullptr);
        fclose(f);
        unsigned char id[] = {1};
        char rotulo[] = "a3";
        ASSERT_EQ(PKCS11_store_certificate(slot->token, x, rotulo, id, sizeof id, nullptr), 0);
        s_serie = QString::fromLatin1(openssl({"x509", "-in", pem, "-noout", "-serial"}).trimmed().mid(7));
        X509_free(x);
        PKCS11_release_all_slots(ctx, leitores, n);
        PKCS11_CTX_unload(ctx);
        PKCS11_CTX_free(ctx);
    }
    static void TearDownTestSuite() {
        delete s_pasta;
        s_pasta = nullptr;
    }
    void SetUp() override {
        if (!s_pasta)
            GTEST_SKIP() << "SoftHSM2 not installed";
        m_ssl = std::make_unique<TDFeSSL>();
        m_ssl->SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
        m_ssl->SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
        m_ssl->SetSSLHttpLib(TSSLHttpLib::httpOpenSSL);
        m_ssl->SetArquivoCA(caPem());
        m_ssl->SetModuloPKCS11(Modulo());
    }
    static inline TempDir* s_pasta = nullptr;
    static inline QString s_serie;
    std::unique_ptr<TDFeSSL> m_ssl;
};

} // namespace

TEST_F(TokenA3, ListsTheStoreAndSignsInsideTheToken) {
    EXPECT_STREQ(m_ssl->SSLCryptClass().ClassName(), "TDFeOpenSSLPkcs11");
    m_ssl->LerCertificadosStore();
    ASSERT_EQ(m_ssl->GetListaCertificados().Count(), 1);
    const TDadosCertificado* item = m_ssl->GetListaCertificados().GetObject(0);
    EXPECT_EQ(item->NumeroSerie(), s_serie);
    EXPECT_EQ(item->DocumentoTitular(), "11222333000181");
    EXPECT_EQ(item->TipoCertificado(), TDFeOpenSSLPkcs11::TipoToken);

    QString serie = s_serie.toLower();
    serie.insert(4, ' ');
    m_ssl->SetNumeroSerie(serie);
    m_ssl->SetSenha("1234");
    const QByteArray assinado = m_ssl->Assinar(amostra::NFe(2, "11222333000181", 321), "NFe", "infNFe");
    EXPECT_EQ(m_ssl->DadosCertificado().TipoCertificado(), TDFeOpenSSLPkcs11::TipoToken);
    QString msg;
    EXPECT_TRUE(m_ssl->Validar(assinado, schemasDir() + "/nfe/nfe_v4.00.xsd", msg)) << msg.toStdString();
    EXPECT_TRUE(m_ssl->ValidarAssinatura(assinado, msg, "infNFe")) << msg.toStdString();
    const QString arquivo = artifactsDir("nfe") + "/nfe-assinada-a3.xml";
    writeFile(arquivo, assinado);
    QByteArray saida;
    EXPECT_EQ(comum::Rodar("xmlsec1",
                           {"--verify", "--trusted-pem", caPem(), "--id-attr:Id",
                            "http://www.portalfiscal.inf.br/nfe:infNFe", arquivo},
                           &saida),
              0)
        << saida.toStdString();
}

TEST_F(TokenA3, PresentsTheTokensCertificateOnHttps) {
    ServidorHttpsTeste servidor;
    m_ssl->SetNumeroSerie(s_serie);
    m_ssl->SetSenha("1234");
    EXPECT_EQ(m_ssl->Enviar("<x/>", servidor.url("/a3"), "a"), "<ok/>");
    EXPECT_TRUE(
        servidor.requisicoes().value(0).sujeitoCliente.contains("CN=EMPRESA TESTE LTDA:11222333000181"));
}

TEST_F(TokenA3, WrongPinAndUnknownSerial) {
    m_ssl->SetNumeroSerie(s_serie);
    m_ssl->SetSenha("9999");
    try {
        m_ssl->CarregarCertificado();
        ADD_FAILURE();
    } catch (const EMcDFeException& e) {
        EXPECT_TRUE(e.Message().startsWith(
            "Erro ao ler informações do Certificado.\r\nProvavelmente a senha está errada"))
            << e.Message().toStdString();
        EXPECT_FALSE(e.Message().contains("9999"));
    }
    m_ssl->SetNumeroSerie("0102030405");
    m_ssl->SetSenha("1234");
    EXPECT_THROW(m_ssl->CarregarCertificado(), EMcDFeException);
    m_ssl->SetModuloPKCS11("/nao/existe.so");
    m_ssl->SetNumeroSerie(s_serie);
    EXPECT_THROW(m_ssl->CarregarCertificado(), EMcDFeException);
}
