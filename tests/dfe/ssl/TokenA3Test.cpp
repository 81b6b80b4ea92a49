// A3 certificates through PKCS#11, against a SoftHSM2 token made by the test.
#include "dfe/ssl/McDFeOpenSSLPkcs11.h"
#include "dfe/ssl/McDFeSSL.h"
#include "platform/core/Dialogos.h"
#include "tests/dfe/ssl/AmostraNFe.h"
#include "tests/dfe/xml/ImprimirQt.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/tls/KitTls.h"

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
        ASSERT_EQ(rodarPrograma("softhsm2-util", {"--init-token", "--free", "--label", "mercanta", "--pin",
                                                  "1234", "--so-pin", "4321"}),
                  0);
        // Two certificates on one token, each key beside its certificate with the same id, as token
        // vendors deliver them.
        PKCS11_CTX* ctx = PKCS11_CTX_new();
        ASSERT_EQ(PKCS11_CTX_load(ctx, Modulo()), 0);
        OpcoesA1 outra;
        outra.nome = QStringLiteral("OUTRA EMPRESA LTDA");
        outra.cnpj = QStringLiteral("11444777000161");
        const struct {
            QString nome;
            OpcoesA1 opcoes;
            unsigned char id;
            QString* serie;
        } certificados[] = {{QStringLiteral("cliente-a3"), {}, 1, &s_serie},
                            {QStringLiteral("cliente-a3-outra"), outra, 2, &s_serieOutra}};
        for (const auto& c : certificados) {
            const QString pfx = certificadoA1(c.nome, c.opcoes);
            const QString pem = QString(pfx).replace(".pfx", ".pem");
            const QString chave = QString(pfx).replace(".pfx", ".key");
            const QString pk8 = s_pasta->file(c.nome + ".pk8");
            const QString id = QStringLiteral("0%1").arg(c.id);
            openssl({"pkcs8", "-topk8", "-nocrypt", "-in", chave, "-out", pk8});
            ASSERT_EQ(rodarPrograma("softhsm2-util", {"--import", pk8, "--token", "mercanta", "--label",
                                                      c.nome, "--id", id, "--pin", "1234"}),
                      0);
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
            unsigned char ids[] = {c.id};
            QByteArray rotulo = c.nome.toUtf8();
            ASSERT_EQ(PKCS11_store_certificate(slot->token, x, rotulo.data(), ids, sizeof ids, nullptr), 0);
            *c.serie =
                QString::fromLatin1(openssl({"x509", "-in", pem, "-noout", "-serial"}).trimmed().mid(7));
            X509_free(x);
            PKCS11_release_all_slots(ctx, leitores, n);
        }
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
    static inline QString s_serieOutra;
    std::unique_ptr<TDFeSSL> m_ssl;
};

} // namespace

TEST_F(TokenA3, ListsTheStoreAndSignsWithTheCertificateChosenBySerial) {
    EXPECT_STREQ(m_ssl->SSLCryptClass().ClassName(), "TDFeOpenSSLPkcs11");
    m_ssl->LerCertificadosStore();
    ASSERT_EQ(m_ssl->GetListaCertificados().Count(), 2);
    QStringList series, documentos;
    for (int i = 0; i < 2; ++i) {
        const TDadosCertificado* item = m_ssl->GetListaCertificados().GetObject(i);
        series << item->NumeroSerie();
        documentos << item->DocumentoTitular();
        EXPECT_EQ(item->TipoCertificado(), TDFeOpenSSLPkcs11::TipoToken);
    }
    EXPECT_TRUE(series.contains(s_serie) && series.contains(s_serieOutra)) << series.join(' ').toStdString();
    EXPECT_TRUE(documentos.contains("11222333000181") && documentos.contains("11444777000161"));

    // The serial as a user may type it: lower case, with blanks.
    QString serie = s_serieOutra.toLower();
    serie.insert(4, ' ');
    m_ssl->SetNumeroSerie(serie);
    m_ssl->SetSenha("1234");
    const QByteArray assinado = m_ssl->Assinar(amostra::NFe(2, "11444777000161", 321), "NFe", "infNFe");
    EXPECT_EQ(m_ssl->DadosCertificado().TipoCertificado(), TDFeOpenSSLPkcs11::TipoToken);
    EXPECT_EQ(m_ssl->DadosCertificado().NumeroSerie(), s_serieOutra);
    EXPECT_EQ(m_ssl->GetCertCNPJ(), "11444777000161");
    QString msg;
    EXPECT_TRUE(m_ssl->Validar(assinado, schemasDir() + "/nfe/nfe_v4.00.xsd", msg)) << msg.toStdString();
    EXPECT_TRUE(m_ssl->ValidarAssinatura(assinado, msg, "infNFe")) << msg.toStdString();
    // The signature carries the chosen certificate, not the token's first one.
    const QString pem = QString(certificadoA1("cliente-a3-outra")).replace(".pfx", ".pem");
    const QByteArray der = openssl({"x509", "-in", pem, "-outform", "DER"});
    EXPECT_TRUE(assinado.contains("<X509Certificate>" + der.toBase64() + "</X509Certificate>"));
    const QString arquivo = artifactsDir("nfe") + "/nfe-assinada-a3.xml";
    writeFile(arquivo, assinado);
    EXPECT_TRUE(AssinaturaConfere(arquivo));
}

TEST_F(TokenA3, SelectionThroughTheDialogDoor) {
    DialogosFalsos dialogos;
    m_ssl->SetSenha("1234");
    // Cancelled: nothing chosen, nothing loaded.
    dialogos.respostasEntrada << DialogosFalsos::Fechar();
    EXPECT_EQ(m_ssl->SSLCryptClass().SelecionarCertificado(), QString());
    EXPECT_FALSE(m_ssl->CertificadoLido());
    ASSERT_EQ(dialogos.entradas.size(), 1);
    EXPECT_EQ(dialogos.entradas[0].titulo, "Selecione um Certificado");
    EXPECT_EQ(dialogos.entradas[0].pergunta, "Selecione o Certificado que deseja utilizar:");
    ASSERT_EQ(dialogos.entradas[0].opcoes.size(), 2);
    // Listed by holder: EMPRESA TESTE before OUTRA EMPRESA.
    EXPECT_TRUE(dialogos.entradas[0].opcoes[0].startsWith("EMPRESA TESTE LTDA - "));
    EXPECT_TRUE(dialogos.entradas[0].opcoes[1].startsWith("OUTRA EMPRESA LTDA - "));
    const int outra = 1;

    dialogos.respostasEntrada << outra;
    EXPECT_EQ(m_ssl->SSLCryptClass().SelecionarCertificado(), s_serieOutra);
    EXPECT_EQ(m_ssl->NumeroSerie(), s_serieOutra);
    EXPECT_TRUE(m_ssl->CertificadoLido());
    EXPECT_TRUE(m_ssl->SSLCryptClass().GetVersaoBiblioteca().startsWith("libsofthsm2.so"));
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
        EXPECT_EQ(e.Message(), "O cartão não pode ser acessado porque o PIN errado foi apresentado.");
        EXPECT_FALSE(e.Message().contains("9999"));
    }
    EXPECT_FALSE(m_ssl->CertificadoLido());
    // The right PIN afterwards loads it.
    m_ssl->SetSenha("1234");
    EXPECT_NO_THROW(m_ssl->CarregarCertificado());
    m_ssl->SetNumeroSerie("0102030405");
    try {
        m_ssl->CarregarCertificado();
        ADD_FAILURE();
    } catch (const EMcDFeException& e) {
        EXPECT_EQ(e.Message(), "Certificado Série: \"0102030405\", não encontrado!");
    }
    m_ssl->SetModuloPKCS11("/nao/existe.so");
    m_ssl->SetNumeroSerie(s_serie);
    EXPECT_THROW(m_ssl->CarregarCertificado(), EMcDFeException);
}

TEST(TokenA3Pin, AnswersOfTheTokenAsTheStoreTexts) {
    const struct {
        unsigned long codigo;
        bool lancar;
        const char* texto; // empty: no error
    } casos[] = {
        {0x00, true, ""},
        {0xE0, true, ""}, // no token
        {0xA0, false, "O cartão não pode ser acessado porque o PIN errado foi apresentado."},
        {0xA4, false,
         "O cartão não pode ser acessado porque o número máximo de tentativas de entrada de PIN foi "
         "atingido"},
        {0x30, true, "Falha ao Definir PIN do Certificado. Erro: 00000030"},
        {0x30, false, ""},
    };
    for (const auto& c : casos) {
        QString msg;
        try {
            TDFeOpenSSLPkcs11::CheckPINResult(c.codigo, c.lancar);
        } catch (const EMcDFeException& e) {
            msg = e.Message();
        }
        EXPECT_EQ(msg, QString::fromUtf8(c.texto)) << c.codigo;
    }
}
