// A3 certificates through PKCS#11, against a SoftHSM2 token made by the test.
#include "dfe/ssl/McDFeOpenSSLPkcs11.h"
#include "dfe/ssl/McDFeSSL.h"
#include "platform/core/Dialogos.h"
#include "tests/dfe/ssl/AmostraNFe.h"
#include "tests/dfe/xml/ImprimirQt.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/tls/KitTls.h"
#include "tests/support/tls/TokenSoftHsm.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class TokenA3 : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        s_token = TokenSoftHsm();
        if (s_token) {
            s_serie = s_token->serie;
            s_serieOutra = s_token->serieOutra;
        }
    }
    void SetUp() override {
        if (!s_token)
            GTEST_SKIP() << "SoftHSM2 not installed";
        m_ssl = std::make_unique<TDFeSSL>();
        m_ssl->SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
        m_ssl->SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
        m_ssl->SetSSLHttpLib(TSSLHttpLib::httpOpenSSL);
        m_ssl->SetArquivoCA(caPem());
        m_ssl->SetModuloPKCS11(s_token->modulo);
    }
    // The token through OpenSC's PKCS#11 spy, this facade set for the first certificate with `senha`
    // stored and the run's PINs forgotten; null when the spy is not installed.
    EspiaoPkcs11* comEspiao(const QString& senha) {
        EspiaoPkcs11* espiao = EspiaoPkcs11::Ativar(*s_token);
        if (!espiao)
            return nullptr;
        TDFeOpenSSLPkcs11::EsquecerPinsDaSessao();
        m_ssl->SetModuloPKCS11(espiao->modulo);
        m_ssl->SetNumeroSerie(s_serie);
        m_ssl->SetSenha(senha);
        espiao->Logins();
        return espiao;
    }
    static inline const TokenTeste* s_token = nullptr;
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
    // Holder and validity only: the certifier is not offered.
    EXPECT_EQ(dialogos.entradas[0].opcoes[0].count(" - "), 1) << dialogos.entradas[0].opcoes[0].toStdString();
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
        // The refusal names the PIN and what the token says of the tries left.
        EXPECT_TRUE(e.Message().startsWith("O cartão não pode ser acessado porque o PIN errado foi "
                                           "apresentado.\r\nRestam poucas tentativas"))
            << e.Message().toStdString();
        EXPECT_FALSE(e.Message().contains("9999"));
    }
    EXPECT_FALSE(m_ssl->CertificadoLido());
    // After a wrong PIN the token reports few tries left: the user is told before the next try, and
    // "no" presents nothing.
    DialogosFalsos dialogos;
    m_ssl->SetSenha("1234");
    EXPECT_THROW(m_ssl->CarregarCertificado(), EMcDFeException);
    ASSERT_EQ(dialogos.perguntas.size(), 1);
    EXPECT_TRUE(
        dialogos.perguntas[0].startsWith("O token do certificado informa que restam poucas tentativas"));
    // The right PIN, confirmed, loads it.
    dialogos.respostas << true;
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

// A stored PIN the token refuses is presented once: the user is asked at once, told of the refusal and of
// the tries left, and the refused PIN is never presented again in the run. What the token was given is
// read from OpenSC's PKCS#11 spy.
TEST_F(TokenA3, ARefusedStoredPinIsPresentedOnceThenTheUserIsAsked) {
    EspiaoPkcs11* espiao = comEspiao("9999");
    if (!espiao)
        GTEST_SKIP() << "pkcs11-spy not installed";
    DialogosFalsos dialogos;
    dialogos.respostasEntrada << DialogosFalsos::Fechar();
    try {
        m_ssl->CarregarCertificado();
        ADD_FAILURE();
    } catch (const EMcDFeException& e) {
        EXPECT_TRUE(e.Message().startsWith("O cartão não pode ser acessado porque o PIN errado foi "
                                           "apresentado.\r\nRestam poucas tentativas"))
            << e.Message().toStdString();
    }
    EXPECT_EQ(espiao->Logins(), QStringList{"9999"});
    EXPECT_TRUE(m_ssl->SenhaRecusada());
    ASSERT_EQ(dialogos.entradas.size(), 1);
    EXPECT_EQ(dialogos.entradas[0].pergunta,
              "O token recusou o PIN gravado para este certificado.\r\nRestam poucas tentativas de PIN antes "
              "do bloqueio do token.\r\nInforme o PIN do certificado de EMPRESA TESTE LTDA:");
    EXPECT_TRUE(dialogos.perguntas.isEmpty());

    // Each later load: the refused PIN stays back, the user is asked and the PIN typed goes alone.
    for (const char* digitado : {"", "1234"}) {
        SCOPED_TRACE(digitado);
        dialogos.respostasEntrada << (*digitado ? QVariant(QString::fromLatin1(digitado))
                                                : DialogosFalsos::Fechar());
        TDFeSSL outro;
        outro.SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
        outro.SetModuloPKCS11(espiao->modulo);
        outro.SetNumeroSerie(s_serie);
        outro.SetSenha("9999");
        if (*digitado)
            EXPECT_NO_THROW(outro.CarregarCertificado());
        else
            EXPECT_THROW(outro.CarregarCertificado(), EMcDFeException);
        EXPECT_EQ(espiao->Logins(), *digitado ? QStringList{"1234"} : QStringList{});
        EXPECT_TRUE(outro.SenhaRecusada());
    }
    EXPECT_EQ(dialogos.entradas.size(), 3);
    EXPECT_TRUE(dialogos.perguntas.isEmpty()) << "the question typed into already named the tries left";
    TDFeOpenSSLPkcs11::EsquecerPinsDaSessao();
}

// A facade configured earlier presents its stored PIN as the store holds it at that moment: once another
// terminal saw it refused (the store gives none), nothing is presented and the user is asked; a stored PIN
// the token refuses is recorded through the store. What the token was given is read from the spy.
TEST_F(TokenA3, EachPresentationReadsTheStoredPinFirst) {
    EspiaoPkcs11* espiao = comEspiao(s_token->pin);
    if (!espiao)
        GTEST_SKIP() << "pkcs11-spy not installed";
    QString guardada = s_token->pin;
    QStringList recusadas;
    m_ssl->SetSenhaGuardada({[&] { return std::optional<QString>(guardada); },
                             [&](const QString& r) {
                                 // as the shop's settings record it: no longer given
                                 recusadas << r;
                                 guardada.clear();
                             }});
    DialogosFalsos dialogos;
    dialogos.respostas = {true, true, true}; // "few tries left, go on?" after a refusal elsewhere
    EXPECT_NO_THROW(m_ssl->CarregarCertificado());
    EXPECT_EQ(espiao->Logins(), QStringList{s_token->pin});

    const struct {
        const char* nome;
        QString guardada;
        QStringList logins;
        QStringList recusadas;
    } casos[] = {
        {"refused at another terminal: none stored", QString(), {}, {}},
        {"a stored PIN this token refuses",
         QStringLiteral("9999"),
         {QStringLiteral("9999")},
         {QStringLiteral("9999")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        m_ssl->DescarregarCertificado();
        guardada = c.guardada;
        recusadas.clear();
        dialogos.entradas.clear();
        dialogos.respostasEntrada = {DialogosFalsos::Fechar()};
        EXPECT_THROW(m_ssl->CarregarCertificado(), EMcDFeException);
        EXPECT_EQ(espiao->Logins(), c.logins);
        EXPECT_EQ(recusadas, c.recusadas);
        EXPECT_EQ(dialogos.entradas.size(), 1);
    }
    // Typed again in the settings, the stored PIN is the token's once more.
    m_ssl->DescarregarCertificado();
    guardada = s_token->pin;
    EXPECT_NO_THROW(m_ssl->CarregarCertificado());
    EXPECT_EQ(espiao->Logins(), QStringList{s_token->pin});
    TDFeOpenSSLPkcs11::EsquecerPinsDaSessao();
}

// No password in the settings: the user is asked, never an empty PIN presented, and the PIN typed serves
// the rest of the run.
TEST_F(TokenA3, WithoutAPasswordTheUserIsAskedOnceForTheRun) {
    TDFeOpenSSLPkcs11::EsquecerPinsDaSessao();
    DialogosFalsos dialogos;
    m_ssl->SetNumeroSerie(s_serie);
    dialogos.respostasEntrada << DialogosFalsos::Fechar();
    try {
        m_ssl->CarregarCertificado();
        ADD_FAILURE();
    } catch (const EMcDFeException& e) {
        EXPECT_EQ(e.Message(), "PIN do certificado não informado.");
    }
    ASSERT_EQ(dialogos.entradas.size(), 1);
    EXPECT_EQ(dialogos.entradas[0].tipo, "PedirSenha");
    EXPECT_EQ(dialogos.entradas[0].pergunta, "Informe o PIN do certificado de EMPRESA TESTE LTDA:");
    EXPECT_FALSE(m_ssl->CertificadoLido());

    dialogos.respostasEntrada << QString("1234");
    EXPECT_NO_THROW(m_ssl->CarregarCertificado());
    EXPECT_TRUE(m_ssl->CertificadoLido());

    // Another facade in the same run: no question.
    TDFeSSL outro;
    outro.SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
    outro.SetModuloPKCS11(s_token->modulo);
    outro.SetNumeroSerie(s_serie);
    m_ssl.reset();
    EXPECT_NO_THROW(outro.CarregarCertificado());
    EXPECT_EQ(dialogos.entradas.size(), 2);
    TDFeOpenSSLPkcs11::EsquecerPinsDaSessao();
}

TEST(TokenA3Pin, WhatTheTokenSaysDecidesBeforeAnyTry) {
    using E = TDFeOpenSSLPkcs11::EstadoToken;
    const struct {
        E estado;
        bool temPin;
        bool bloqueado, peloLeitor, pedir;
        const char* aviso; // start of the question put before the try; empty: none
    } casos[] = {
        {E{}, true, false, false, false, ""},
        {E{}, false, false, false, true, ""},
        {E{true, false, false, false}, true, true, false, false, ""},
        {E{true, true, false, false}, false, true, false, false, ""},  // a locked PIN pad: told, no try
        {E{false, true, false, false}, false, false, true, false, ""}, // PIN pad: nothing asked or sent
        {E{false, true, true, true}, true, false, true, false, ""},
        {E{false, false, true, false}, true, false, false, false,
         "O token do certificado aceita só mais uma"},
        {E{false, false, false, true}, false, false, false, true,
         "O token do certificado informa que restam"},
    };
    for (const auto& c : casos) {
        const auto d = TDFeOpenSSLPkcs11::DecidirPin(c.estado, c.temPin);
        EXPECT_EQ(d.bloqueado, c.bloqueado);
        EXPECT_EQ(d.peloLeitor, c.peloLeitor);
        EXPECT_EQ(d.pedir, c.pedir);
        EXPECT_TRUE(QString::fromUtf8(c.aviso).isEmpty() ? d.aviso.isEmpty()
                                                         : d.aviso.startsWith(QString::fromUtf8(c.aviso)))
            << d.aviso.toStdString();
    }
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
