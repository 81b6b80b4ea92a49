// Company-registry lookup against a loopback HTTPS fake of the registry.
#include "app/api/KdConsultaCNPJ.h"
#include "app/base/KdBase.h"
#include "platform/core/Dialogos.h"
#include "platform/core/KdSistemaUI.h"
#include "tests/app/api/ServicoFalso.h"
#include "tests/app/mail/ServidorSmtpTeste.h"
#include "tests/support/ProxyTeste.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace testsupport;

namespace {

const char* const kAviso =
    "Não foi possivel o carregamento de dados automático!\rVocê será direcionado para o site da receita!";

class Registro : public ::testing::Test {
  protected:
    void SetUp() override {
        s.Get(R"(/v1/cnpj/([0-9A-Z]*))", [this](const httplib::Request& req, httplib::Response& res) {
            caminhos << QString::fromStdString(req.path);
            res.status = status;
            res.set_content(resposta.toStdString(), "application/json; charset=utf-8");
        });
        s.iniciar();
        escreverInstalacao({{"CONSULTA CNPJ ENDERECO", s.endereco()},
                            {"CONSULTA CNPJ PAGINA", "https://receita.teste/cnpj"},
                            {"ArquivoCA", caPem()},
                            {"REDE TEMPO LIMITE", "3000"}});
    }
    // A record as a caller starts it, with marks that show what the lookup left alone.
    static TDadosEmpresa inicial() {
        TDadosEmpresa d;
        d.Nome = d.Fantasia = d.Email = d.Municipio = QStringLiteral("antes");
        d.Telefone2 = QStringLiteral("99999999");
        return d;
    }

    TempDir pasta;
    DirGuard guarda{pasta.path()};
    DialogosFalsos dialogos;
    TKdSistemaUIFalso sistema;
    ServicoFalso s;
    QStringList caminhos;
    int status = 200;
    QByteArray resposta;
};

const QByteArray kCompleta =
    R"({"nome":" EMPRESA TESTE LTDA ","fantasia":"TESTE","logradouro":"RUA A","numero":"10",
  "complemento":"","bairro":"CENTRO","cep":"01.001-000","uf":"SP","municipio":"SÃO PAULO",
  "telefone":"(11) 3333-4444","abertura":"25/01/2010","email":"contato@teste.com.br","situacao":"ATIVA"})";

TEST_F(Registro, FillsTheRecordFromTheAnswer) {
    resposta = kCompleta;
    TDadosEmpresa d = inicial();
    ConsultarCNPJ(QStringLiteral("11.222.333/0001-81"), d);
    EXPECT_TRUE(dialogos.avisos.isEmpty());
    EXPECT_TRUE(sistema.urls.isEmpty());
    EXPECT_EQ(caminhos, QStringList{"/v1/cnpj/11222333000181"});
    // An alphanumeric CNPJ is asked for with its letters.
    ConsultarCNPJ(QStringLiteral("12.abc.345/01de-35"), d);
    EXPECT_EQ(caminhos.value(1), "/v1/cnpj/12ABC34501DE35");
    EXPECT_EQ(d.Nome, "EMPRESA TESTE LTDA");
    EXPECT_EQ(d.Fantasia, "TESTE");
    EXPECT_EQ(d.Complemento, "");
    EXPECT_EQ(d.CEP, 1001000);
    EXPECT_EQ(TKdBase::FormatarCEP(d.CEP), "01001-000");
    EXPECT_EQ(d.Municipio, "SÃO PAULO");
    EXPECT_EQ(d.Telefone, "(11) 3333-4444");
    EXPECT_TRUE(d.Telefone2.isEmpty());
    EXPECT_EQ(DateTimeToQDateTime(d.Abertura).date(), QDate(2010, 1, 25));
    EXPECT_EQ(d.Email, "contato@teste.com.br");
    EXPECT_EQ(d.CRT, 0);
}

TEST_F(Registro, FailuresWarnOpenTheInquiryPageAndKeepWhatWasFilled) {
    struct Caso {
        int status;
        QByteArray corpo;
        const char* nomeEsperado;
        const char* emailEsperado;
        bool telefone2Limpo;
    };
    QByteArray semNome = kCompleta;
    semNome.replace("\"nome\"", "\"razao\"");
    // The registry's own refusal comes with status 200.
    const QByteArray recusa = R"({"status":"ERROR","message":"CNPJ inválido"})";
    QByteArray enderecoLista = kCompleta;
    enderecoLista.replace("\"CENTRO\"", "[\"CENTRO\"]");
    const Caso casos[] = {
        {200, semNome, "antes", "antes", false},
        {200, recusa, "antes", "antes", false},
        {200, enderecoLista, "EMPRESA TESTE LTDA", "antes", false},
        {429, kCompleta, "antes", "antes", false},
        {200, "Too many requests", "antes", "antes", false},
    };
    for (const Caso& c : casos) {
        dialogos.avisos.clear();
        sistema.urls.clear();
        status = c.status;
        resposta = c.corpo;
        TDadosEmpresa d = inicial();
        ConsultarCNPJ(QStringLiteral("11222333000181"), d);
        EXPECT_EQ(dialogos.avisos, QStringList{QString::fromUtf8(kAviso)});
        EXPECT_EQ(sistema.urls, QStringList{"https://receita.teste/cnpj"});
        EXPECT_EQ(d.Nome, QString::fromUtf8(c.nomeEsperado));
        EXPECT_EQ(d.Email, QString::fromUtf8(c.emailEsperado));
        EXPECT_EQ(d.Telefone2.isEmpty(), c.telefone2Limpo);
    }
}

// A record fills what it has: members it lacks, left empty or null, and an opening date that is none,
// leave their fields empty and the rest filled, with no warning.
TEST_F(Registro, ARecordWithoutSomeMembersFillsTheOthers) {
    const struct {
        const char* corpo;
        const char* telefone;
    } casos[] = {
        {R"({"nome":"OUTRA EMPRESA","logradouro":"RUA B","cep":"80010-000","uf":"PR","municipio":"CURITIBA"})",
         ""},
        {R"({"nome":"OUTRA EMPRESA","fantasia":null,"logradouro":"RUA B","numero":"","complemento":null,
  "bairro":"","cep":"80010-000","uf":"PR","municipio":"CURITIBA","telefone":"(41) 3333-4444","abertura":"",
  "email":null})",
         "(41) 3333-4444"},
        {R"({"nome":"OUTRA EMPRESA","logradouro":"RUA B","cep":"80010-000","uf":"PR","municipio":"CURITIBA",
  "abertura":"31/02/2011"})",
         ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.corpo);
        resposta = c.corpo;
        TDadosEmpresa d = inicial();
        EXPECT_TRUE(ConsultarCNPJ(QStringLiteral("12.ABC.345/01DE-35"), d));
        EXPECT_TRUE(dialogos.avisos.isEmpty());
        EXPECT_TRUE(sistema.urls.isEmpty());
        EXPECT_EQ(d.Nome, "OUTRA EMPRESA");
        EXPECT_EQ(d.Fantasia, "");
        EXPECT_EQ(d.Logradouro, "RUA B");
        EXPECT_EQ(d.Numero, "");
        EXPECT_EQ(d.CEP, 80010000);
        EXPECT_EQ(d.Municipio, "CURITIBA");
        EXPECT_EQ(d.Telefone, QString::fromUtf8(c.telefone));
        EXPECT_TRUE(d.Telefone2.isEmpty());
        EXPECT_TRUE(DataVazia(d.Abertura));
        EXPECT_EQ(d.Email, "");
    }
}

// The lookup goes through the proxy the environment names, with the credentials it carries.
TEST_F(Registro, GoesThroughTheEnvironmentsProxy) {
    ProxyTeste proxy(QStringLiteral("usuario"), QStringLiteral("senha-proxy"));
    ASSERT_FALSE(proxy.porta().isEmpty());
    const QByteArray url = "http://usuario:senha-proxy@127.0.0.1:" + proxy.porta().toLatin1();
    AmbienteTeste ambiente({{"https_proxy", url}, {"HTTPS_PROXY", {}}, {"no_proxy", {}}, {"NO_PROXY", {}}});
    resposta = kCompleta;
    TDadosEmpresa d;
    EXPECT_TRUE(ConsultarCNPJ(QStringLiteral("12.ABC.345/01DE-35"), d));
    EXPECT_EQ(d.Nome, "EMPRESA TESTE LTDA");
    const QByteArray log = proxy.log();
    EXPECT_TRUE(log.contains(QStringLiteral("CONNECT 127.0.0.1:%1").arg(s.porta()).toLatin1()))
        << log.toStdString();
    EXPECT_TRUE(log.contains("AUTH OK")) << log.toStdString();
}

TEST_F(Registro, AnEmptyDocumentStillAsks) {
    resposta = kCompleta;
    TDadosEmpresa d;
    ConsultarCNPJ(QString(), d);
    EXPECT_EQ(caminhos, QStringList{"/v1/cnpj/"});
    EXPECT_EQ(d.Nome, "EMPRESA TESTE LTDA");
}

} // namespace
