// The security facade: settings, back-end choice, certificate sources, password and CNPJ checks.
#include "dfe/ssl/McDFeSSL.h"
#include "tests/support/fiscal/FacadeTeste.h"

#include <gtest/gtest.h>

#include <QBuffer>

using namespace testsupport;

namespace {

QString MensagemDe(const std::function<void()>& f) {
    try {
        f();
    } catch (const EMcDFeException& e) {
        return e.Message();
    }
    return QStringLiteral("<nada>");
}

} // namespace

TEST(FacadeSSL, DefaultsAfterConstruction) {
    TDFeSSL ssl;
    EXPECT_EQ(ssl.SSLCryptLib(), TSSLCryptLib::cryNone);
    EXPECT_EQ(ssl.SSLHttpLib(), TSSLHttpLib::httpNone);
    EXPECT_EQ(ssl.SSLXmlSignLib(), TSSLXmlSignLib::xsNone);
    EXPECT_EQ(ssl.SSLType(), TSSLType::LT_TLSv1_2);
    EXPECT_EQ(ssl.SSLDgst(), TSSLDgst::dgstSHA1);
    EXPECT_EQ(ssl.StoreLocation(), TSSLStoreLocation::slCurrentUser);
    EXPECT_EQ(ssl.StoreName(), "My");
    EXPECT_EQ(ssl.TimeOut(), 5000);
    EXPECT_FALSE(ssl.TimeOutPorThread());
    EXPECT_TRUE(ssl.UseCertificateHTTP());
    EXPECT_TRUE(ssl.Senha().isEmpty());
    EXPECT_TRUE(ssl.URLPFX().isEmpty() && ssl.ArquivoPFX().isEmpty() && ssl.DadosPFX().isEmpty() &&
                ssl.NumeroSerie().isEmpty());
    EXPECT_FALSE(ssl.CertificadoLido());
    EXPECT_STREQ(ssl.SSLCryptClass().ClassName(), "TDFeSSLCryptClass");
}

TEST(FacadeSSL, BackEndChoiceAndRefusals) {
    TDFeSSL ssl;
    ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    ssl.SetSSLHttpLib(TSSLHttpLib::httpOpenSSL);
    ssl.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
    EXPECT_STREQ(ssl.SSLCryptClass().ClassName(), "TDFeOpenSSL");
    EXPECT_STREQ(ssl.SSLHttpClass().ClassName(), "TDFeHttpOpenSSL");
    EXPECT_STREQ(ssl.SSLXmlSignClass().ClassName(), "TDFeSSLXmlSignLibXml2");

    EXPECT_THROW(ssl.SetSSLCryptLib(TSSLCryptLib::cryCapicom), EMcDFeException);
    EXPECT_THROW(ssl.SetSSLHttpLib(TSSLHttpLib::httpIndy), EMcDFeException);
    EXPECT_THROW(ssl.SetSSLXmlSignLib(TSSLXmlSignLib::xsXmlSec), EMcDFeException);
    EXPECT_THROW(ssl.SetSSLXmlSignLib(TSSLXmlSignLib::xsMsXmlCapicom), EMcDFeException);
    // A refusal keeps the previous back-end and value.
    EXPECT_EQ(ssl.SSLCryptLib(), TSSLCryptLib::cryOpenSSL);
    EXPECT_STREQ(ssl.SSLCryptClass().ClassName(), "TDFeOpenSSL");
    EXPECT_EQ(ssl.SSLHttpLib(), TSSLHttpLib::httpOpenSSL);
    EXPECT_EQ(ssl.SSLXmlSignLib(), TSSLXmlSignLib::xsLibXml2);

    ssl.SetSSLCryptLib(TSSLCryptLib::cryNone);
    EXPECT_STREQ(ssl.SSLCryptClass().ClassName(), "TDFeSSLCryptClass");
}

TEST(FacadeSSL, BaseBackEndsRefuseWhatTheyLack) {
    TDFeSSL ssl;
    ssl.SetDadosPFX("x");
    QString msg;
    EXPECT_EQ(MensagemDe([&] { ssl.CalcHashDeTexto("a", TSSLDgst::dgstSHA1); }),
              "\"CalcHash\" não suportado em: TDFeSSLCryptClass");
    EXPECT_EQ(MensagemDe([&] { ssl.ValidarHashDeTexto("a", TSSLDgst::dgstSHA1, "h"); }),
              "\"ValidarHash\" não suportado em: TDFeSSLCryptClass");
    EXPECT_EQ(MensagemDe([&] { ssl.LerCertificadosStore(); }),
              "\"LerCertificadosStore\" não suportado em: TDFeSSLCryptClass");
    EXPECT_EQ(MensagemDe([&] { ssl.CarregarCertificadoPublico("eA=="); }),
              "\"CarregarCertificadoPublico\" não suportado em: TDFeSSLCryptClass");
    EXPECT_EQ(MensagemDe([&] { ssl.CarregarCertificado(); }),
              "\"CarregarCertificadoDeDadosPFX\" não implementado em: TDFeSSLCryptClass");
    EXPECT_EQ(MensagemDe([&] { ssl.Assinar("<a/>", "", ""); }),
              "TDFeSSLXmlSignClass.Assinar, não implementado");
    EXPECT_EQ(MensagemDe([&] { ssl.ValidarAssinatura("<a/>", msg); }),
              "\"ValidarAssinatura\" não suportado em: TDFeSSLXmlSignClass");

    TDFeSSL semFonte;
    semFonte.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    EXPECT_EQ(MensagemDe([&] { semFonte.CarregarCertificado(); }),
              "DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !");
    semFonte.SetArquivoPFX("/nao/existe.pfx");
    EXPECT_EQ(MensagemDe([&] { semFonte.CarregarCertificado(); }), "Arquivo: /nao/existe.pfx não encontrado");
    semFonte.SetNumeroSerie("12ab");
    EXPECT_EQ(MensagemDe([&] { semFonte.CarregarCertificado(); }),
              "\"CarregarCertificadoDeNumeroSerie\" não suportado em: TDFeOpenSSL");
}

TEST(FacadeSSL, CertificateSourcesEmptyEachOther) {
    TDFeSSL ssl;
    ssl.SetURLPFX("https://exemplo/cert.pfx");
    ssl.SetArquivoPFX("/tmp/cache.pfx");
    EXPECT_EQ(ssl.URLPFX(), "https://exemplo/cert.pfx"); // the file is the download's cache
    ssl.SetDadosPFX("bytes");
    EXPECT_TRUE(ssl.URLPFX().isEmpty() && ssl.ArquivoPFX().isEmpty());
    ssl.SetURLPFX("https://exemplo/outro.pfx");
    EXPECT_TRUE(ssl.DadosPFX().isEmpty());
    ssl.SetNumeroSerie(" 0a 1b 2C ");
    EXPECT_EQ(ssl.NumeroSerie(), "0A1B2C");
    EXPECT_TRUE(ssl.URLPFX().isEmpty() && ssl.ArquivoPFX().isEmpty() && ssl.DadosPFX().isEmpty());
    ssl.SetArquivoPFX("/tmp/a.pfx");
    EXPECT_TRUE(ssl.NumeroSerie().isEmpty());
}

TEST(FacadeSSL, PasswordChangesReleaseTheCertificateOnlyWhenDifferent) {
    auto ssl = FacadeTeste();
    ssl->CarregarCertificado();
    ASSERT_TRUE(ssl->CertificadoLido());
    ssl->SetSenha("1234");
    EXPECT_TRUE(ssl->CertificadoLido());
    EXPECT_EQ(ssl->Senha(), "1234");
    ssl->SetSenha("outra");
    EXPECT_FALSE(ssl->CertificadoLido());
    EXPECT_EQ(ssl->Senha(), "outra");
    ssl->SetSenha("1234");
    ssl->CarregarCertificadoSeNecessario();
    EXPECT_TRUE(ssl->CertificadoLido());
    // A new source releases it too.
    ssl->SetDadosPFX(readFile(certificadoA1("cliente-legado", [] {
        OpcoesA1 o;
        o.legado = true;
        return o;
    }())));
    EXPECT_FALSE(ssl->CertificadoLido());
}

TEST(FacadeSSL, DerivedCertificateFields) {
    const struct {
        const char* sujeito;
        const char* titular;
        const char* documento;
    } casos[] = {
        {"C=BR, O=ICP-Brasil, CN=LOJA EXEMPLO LTDA:11222333000181", "LOJA EXEMPLO LTDA", "11222333000181"},
        {"CN=FULANO DE TAL:12345678909, OU=AR", "FULANO DE TAL", "12345678909"},
        // A formatted number is read past its marks.
        {"CN=FULANO DE TAL:123.456.789-09, OU=AR", "FULANO DE TAL", "12345678909"},
        {"CN=LOJA:11222333000182", "LOJA", ""}, // check digits wrong
        // An alphanumeric CNPJ keeps its letters.
        {"C=BR, CN=TRANSPORTES ALFA LTDA:12ABC34501DE35, OU=AR", "TRANSPORTES ALFA LTDA", "12ABC34501DE35"},
        {"C=BR, CN=SEM DOCUMENTO, OU=X", "SEM DOCUMENTO", ""},
        {"O=SEM NOME COMUM", "", ""},
    };
    for (const auto& c : casos) {
        TDadosCertificado d;
        d.SetNomeSujeito(c.sujeito);
        EXPECT_EQ(d.NomeTitular(), c.titular) << c.sujeito;
        EXPECT_EQ(d.DocumentoTitular(), c.documento) << c.sujeito;
    }
    TDadosCertificado d;
    d.SetNomeEmissor("C=BR, O=ICP-Brasil, CN=AC EXEMPLO RFB v5 , OU=Secretaria");
    EXPECT_EQ(d.NomeCertificadora(), "AC EXEMPLO RFB v5");
    d.SetValidadeFim(45000);
    d.Clear();
    EXPECT_EQ(d.ValidadeFim(), 0);
    EXPECT_TRUE(d.NomeEmissor().isEmpty());
}

TEST(FacadeSSL, DocumentCnpjAgainstTheCertificate) {
    auto ssl = FacadeTeste();
    EXPECT_NO_THROW(ssl->ConferirCNPJCertificado("11.222.333/0002-62")); // same company root
    EXPECT_EQ(MensagemDe([&] { ssl->ConferirCNPJCertificado("11444777000161"); }),
              "O CNPJ do Documento é diferente do CNPJ do Certificado Digital");
    EXPECT_TRUE(MensagemDe([&] {
                    ssl->ConferirCNPJCertificado("11222333000100");
                }).startsWith("Erro CNPJ Documento: "));
    EXPECT_NO_THROW(ssl->ConferirCNPJCertificado("12345678909")); // a CPF is not checked

    OpcoesA1 pessoa; // the same options wherever this name is made: the file is kept by name
    pessoa.cpf = "12345678909";
    pessoa.nome = "FULANO DE TAL";
    auto ssl2 = FacadeTeste("pessoa-cpf", pessoa);
    EXPECT_NO_THROW(ssl2->ConferirCNPJCertificado("11444777000161"));

    // Letters on either side are compared, never passed over: the certificate of 12ABC34501DE35 signs
    // its own company's documents and no other's, whose root has the same digits.
    auto ssl3 = FacadeTeste(kCertificadoAlfa, OpcoesA1Alfanumerico());
    EXPECT_NO_THROW(ssl3->ConferirCNPJCertificado("12.ABC.345/01DE-35"));
    EXPECT_EQ(MensagemDe([&] { ssl3->ConferirCNPJCertificado("11222333000181"); }),
              "O CNPJ do Documento é diferente do CNPJ do Certificado Digital");
    EXPECT_EQ(MensagemDe([&] { ssl3->ConferirCNPJCertificado("12XYZ34501DE02"); }),
              "O CNPJ do Documento é diferente do CNPJ do Certificado Digital");
    EXPECT_EQ(MensagemDe([&] { ssl->ConferirCNPJCertificado("12ABC34501DE35"); }),
              "O CNPJ do Documento é diferente do CNPJ do Certificado Digital");
}

TEST(FacadeSSL, BackEndsBuiltElsewherePlugIn) {
    class HttpProprio : public TDFeSSLHttpClass {
      public:
        using TDFeSSLHttpClass::TDFeSSLHttpClass;
        const char* ClassName() const override { return "HttpProprio"; }
        void ExecutarRequisicao() override {
            ConfigurarConexao();
            m_dataResp = "<resposta-propria/>";
            m_codigoErroHTTP = 200;
        }
    };
    TDFeSSL ssl;
    ssl.SetSSLHttpLib(TSSLHttpLib::httpWinHttp); // carried by the program's own request classes
    EXPECT_STREQ(ssl.SSLHttpClass().ClassName(), "TDFeHttpWinHttp");
    TDFeSSL::RegistrarHttpLib(TSSLHttpLib::httpWinHttp,
                              [](TDFeSSL* s) { return std::make_unique<HttpProprio>(s); });
    ssl.SetSSLHttpLib(TSSLHttpLib::httpWinINet); // WinINet and WinHTTP share one back-end
    EXPECT_STREQ(ssl.SSLHttpClass().ClassName(), "HttpProprio");
    ssl.SetUseCertificateHTTP(false);
    EXPECT_EQ(ssl.Enviar("<x/>", "https://exemplo", "acao"), "<resposta-propria/>");
    EXPECT_EQ(ssl.SSLHttpClass().MimeType(), "application/soap+xml; charset=utf-8");
    TDFeSSL::RegistrarHttpLib(TSSLHttpLib::httpWinHttp, nullptr);
}
