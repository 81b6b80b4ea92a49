// The maker's service client against a loopback HTTPS fake: authentication, headers and JSON bodies,
// redirects, 304, partial downloads, time-outs and peer verification.
#include "app/api/KdAPI.h"
#include "app/base/Instalacao.h"
#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "platform/kdcrypt/KdCrypt.h"
#include "tests/app/api/ServicoFalso.h"
#include "tests/app/mail/ServidorSmtpTeste.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <functional>
#include <iostream>

using namespace testsupport;

namespace {

const QString kUsuario = QStringLiteral("loja@kendaro.teste");
const QString kSenha = QStringLiteral("Abc123def45");

// A shop database, its settings, and the service account pointing at the fake.
class Servico : public ::testing::Test {
  protected:
    void SetUp() override {
        Instalacao::recarregar();
        banco.dm().Conectar();
        Config = &config;
        config.SetCNPJEmissor(QStringLiteral("11222333000181"));
        config.SetLocalData(banco.pasta().file(QStringLiteral("data")));
        avisos().clear(); // the new database's own notice
    }
    void TearDown() override {
        Config = nullptr;
        banco.dm().Desconectar();
    }
    void iniciar(ServicoFalso& s) {
        s.iniciar();
        escreverInstalacao({{"KDAPI ENDERECO", s.endereco()},
                            {"KDAPI USUARIO", kUsuario},
                            {"KDAPI SENHA", Encripta(kSenha)},
                            {"ArquivoCA", caPem()},
                            {"REDE TEMPO CONEXAO", "2000"},
                            {"REDE TEMPO LIMITE", "1500"},
                            {"REDE TEMPO ARQUIVO", "1500"}});
    }
    static QByteArray autorizacao() { return "Basic " + (kUsuario + ":" + kSenha).toUtf8().toBase64(); }
    QString local(const QString& nome) const { return config.LocalData() + "/" + nome; }
    QStringList& avisos() { return banco.dialogos().avisos; }

    BancoTeste banco;
    TConfig config;
};

QByteArray sha1(const QByteArray& d) {
    return QCryptographicHash::hash(d, QCryptographicHash::Sha1).toHex();
}

TEST_F(Servico, VersionReportFollowsARedirectWithBasicAuthAndJson) {
    ServicoFalso s;
    std::atomic<int> status{200};
    s.Post("/api/clientes/versao_sistema", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("/api/v2/versao_sistema", 307);
    });
    s.Post("/api/v2/versao_sistema", [&](const httplib::Request&, httplib::Response& res) {
        res.status = status;
        res.set_content(status == 200 ? "ok" : "Cliente bloqueado", "text/plain");
    });
    iniciar(s);
    TKdAPI api;
    api.EnviarVersao();
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join("|").toStdString();
    const auto pedidos = s.pedidos();
    ASSERT_EQ(pedidos.size(), 2);
    const auto& p = pedidos[1];
    EXPECT_EQ(p.metodo, "POST");
    EXPECT_EQ(p.cabecalho("Authorization"), autorizacao());
    EXPECT_EQ(p.cabecalho("Content-Type"), "application/json");
    EXPECT_TRUE(p.corpo.startsWith("{\"versao\":")) << p.corpo.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(p.corpo).object();
    EXPECT_EQ(json["versao"].toString(), TKdBase::LerVersaoSistema());
    EXPECT_EQ(json["cnpj"].toString(), "11222333000181");

    status = 403;
    api.EnviarVersao();
    EXPECT_EQ(avisos(), QStringList{"Cliente bloqueado"});

    // An empty or invalid issuer document sends nothing and says nothing.
    s.limpar();
    avisos().clear();
    for (const QString& cnpj : {QString(), QStringLiteral("11222333000100")}) {
        config.SetCNPJEmissor(cnpj);
        api.EnviarVersao();
    }
    EXPECT_TRUE(s.pedidos().isEmpty());
    EXPECT_TRUE(avisos().isEmpty());
}

TEST_F(Servico, SeedFileIsDownloadedOnlyWhenItsHashDiffers) {
    ServicoFalso s;
    const QByteArray conteudo = QByteArray("codigo;descricao\n") + QByteArray(300000, 'n');
    QByteArray hashServico = sha1(conteudo);
    s.Get("/api/download/hash/NCMs.txt", [&](const httplib::Request& req, httplib::Response& res) {
        EXPECT_EQ(req.get_header_value("Accept"), "application/json");
        res.set_content("{\"hash\":\"" + hashServico.toStdString() + "\"}", "application/json");
    });
    s.Get("/api/download/NCMs.txt", [&](const httplib::Request& req, httplib::Response& res) {
        EXPECT_EQ(req.get_header_value("Accept"), "application/octet-stream");
        res.set_content(conteudo.toStdString(), "application/octet-stream");
    });
    iniciar(s);
    TKdAPI api;
    EXPECT_EQ(TKdAPI::NomeArquivoDados(6), "NCMs.txt");
    EXPECT_TRUE(TKdAPI::NomeArquivoDados(7).isEmpty());

    // Missing locally: downloaded (the data folder is created), the bar ends at 100.
    QList<int> barra;
    api.Barra = [&](int p) { barra << p; };
    EXPECT_TRUE(api.AtualizarArquivo(6));
    EXPECT_EQ(readFile(local("NCMs.txt")), conteudo);
    ASSERT_FALSE(barra.isEmpty());
    EXPECT_EQ(barra.last(), 100);
    EXPECT_TRUE(std::is_sorted(barra.begin(), barra.end()));
    for (const auto& p : s.pedidos())
        EXPECT_EQ(p.cabecalho("Authorization"), autorizacao());

    // Same hash: nothing downloaded.
    s.limpar();
    EXPECT_FALSE(api.AtualizarArquivo(6));
    EXPECT_EQ(s.pedidos().size(), 1);

    // An upper-case hash never matches: downloaded again, with no bar set.
    api.Barra = nullptr;
    hashServico = hashServico.toUpper();
    s.limpar();
    EXPECT_TRUE(api.AtualizarArquivo(6));
    EXPECT_EQ(s.pedidos().size(), 2);
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join("|").toStdString();
}

TEST_F(Servico, HashQueryFailuresWarnAndDownloadNothing) {
    ServicoFalso s;
    std::atomic<int> caso{0};
    s.Get("/api/download/hash/ibpt.csv", [&](const httplib::Request&, httplib::Response& res) {
        switch (caso.load()) {
        case 0:
            res.status = 404;
            res.set_content("nao existe", "text/plain");
            break;
        case 1:
            res.set_content("<html>manutencao</html>", "text/html");
            break;
        case 2:
            res.set_content("{\"sha1\":\"abc\"}", "application/json");
            break;
        case 3:
            res.set_redirect("/api/outro/hash", 302);
            break;
        default:
            std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            res.set_content("{}", "application/json");
        }
    });
    s.Get("/api/download/ibpt.csv",
          [](const httplib::Request&, httplib::Response& res) { res.set_content("x", "text/plain"); });
    iniciar(s);
    TKdAPI api;
    for (int c = 0; c <= 4; ++c) {
        caso = c;
        avisos().clear();
        QElapsedTimer t;
        t.start();
        EXPECT_FALSE(api.AtualizarArquivo(0)) << c;
        ASSERT_EQ(avisos().size(), 1) << c;
        EXPECT_TRUE(avisos()[0].startsWith("Erro ao obter o hash do arquivo ibpt.csv!\nErro: "))
            << avisos()[0].toStdString();
        EXPECT_LT(t.elapsed(), 2400) << "the total time-out bounds a silent server";
    }
    for (const auto& p : s.pedidos())
        EXPECT_NE(p.caminho, "/api/download/ibpt.csv");
    EXPECT_FALSE(QFileInfo::exists(local("ibpt.csv")));
}

// A download that fails (a broken transfer, 304, an error page answered 404 or 500) writes nothing: the data
// file keeps its old content byte for byte, whose hash still differs, so the next check fetches it again.
TEST_F(Servico, DownloadFailuresKeepTheOldFileThatTheNextCheckFetchesAgain) {
    ServicoFalso s;
    const QByteArray conteudo(200000, 'c');
    std::atomic<int> caso{0};
    s.Get("/api/download/hash/anp.csv", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content("{\"hash\":\"" + sha1(conteudo).toStdString() + "\"}", "application/json");
    });
    s.Get("/api/download/anp.csv", [&](const httplib::Request&, httplib::Response& res) {
        switch (caso.load()) {
        case 0: // half the bytes, then the connection drops
            res.set_content_provider(size_t(conteudo.size()), "application/octet-stream",
                                     [&](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset >= size_t(conteudo.size() / 2))
                                             return false;
                                         sink.write(conteudo.constData(), size_t(conteudo.size() / 2));
                                         return true;
                                     });
            break;
        case 1:
            res.status = 304;
            break;
        case 2:
            res.status = 404;
            res.set_content("<html>arquivo nao encontrado</html>", "text/html");
            break;
        case 3:
            res.status = 500;
            res.set_content("erro interno do servidor", "text/plain");
            break;
        default:
            res.set_content(conteudo.toStdString(), "application/octet-stream");
        }
    });
    iniciar(s);
    QDir().mkpath(config.LocalData());
    writeFile(local("anp.csv"), "antigo");
    TKdAPI api;
    const struct {
        const char* nome;
        int caso;
        bool avisa;
    } falhas[] = {{"broken transfer", 0, true}, {"304", 1, false}, {"404", 2, true}, {"500", 3, true}};
    for (const auto& f : falhas) {
        SCOPED_TRACE(f.nome);
        caso = f.caso;
        avisos().clear();
        EXPECT_FALSE(api.AtualizarArquivo(1));
        ASSERT_EQ(avisos().size(), f.avisa ? 1 : 0);
        if (f.avisa) {
            EXPECT_TRUE(avisos()[0].startsWith("Erro ao baixar arquivo com verificação SHA1!\nErro: "))
                << avisos()[0].toStdString();
        }
        EXPECT_EQ(readFile(local("anp.csv")), "antigo");
        EXPECT_EQ(QDir(config.LocalData()).entryList(QDir::Files), QStringList{"anp.csv"}) << "no leftover";
    }

    caso = 4;
    EXPECT_TRUE(api.AtualizarArquivo(1));
    EXPECT_EQ(readFile(local("anp.csv")), conteudo);
}

TEST_F(Servico, MonthlyReportSendsDigitsOnlyAndReportsFailures) {
    ServicoFalso s;
    std::atomic<int> status{200};
    s.Post("/api/clientes/registra_relatorio_xml", [&](const httplib::Request&, httplib::Response& res) {
        res.status = status;
        res.set_content(status == 200 ? "{}" : "modelo invalido", "text/plain");
    });
    iniciar(s);
    TKdAPI api;
    EXPECT_TRUE(api.EnviarRelatorioXML(55, QStringLiteral("11.222.333/0001-81"), true));
    ASSERT_EQ(s.pedidos().size(), 1);
    const auto p = s.pedidos()[0];
    EXPECT_EQ(p.corpo, "{\"modelo\":55,\"cnpj\":\"11222333000181\",\"emitido\":true}");
    EXPECT_EQ(p.cabecalho("Content-Type"), "application/json");
    EXPECT_EQ(p.cabecalho("Authorization"), autorizacao());
    EXPECT_TRUE(api.EnviarRelatorioXML(55, QStringLiteral("12.ABC.345/01DE-35"), true));
    EXPECT_EQ(s.pedidos().value(1).corpo, "{\"modelo\":55,\"cnpj\":\"12ABC34501DE35\",\"emitido\":true}");

    status = 422;
    EXPECT_FALSE(api.EnviarRelatorioXML(65, QString(), false));
    EXPECT_EQ(s.pedidos().last().corpo, "{\"modelo\":65,\"cnpj\":\"\",\"emitido\":false}");
    EXPECT_EQ(avisos(), QStringList{"modelo invalido"});

    const QString endereco = s.endereco();
    s.parar();
    avisos().clear();
    EXPECT_FALSE(api.EnviarRelatorioXML(55, QStringLiteral("11222333000181"), true));
    EXPECT_EQ(avisos(), QStringList{"Falha ao inserir relatório do XML no servidor: " + endereco});
}

TEST_F(Servico, BackupUploadStreamsTheFileWithItsHeaders) {
    ServicoFalso s;
    std::atomic<int> status{200};
    s.Post("/api/uploads/backup_cliente", [&](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("/api/v2/uploads", 307);
    });
    s.Post("/api/v2/uploads", [&](const httplib::Request&, httplib::Response& res) {
        res.status = status;
        res.set_content(status == 200 ? "recebido" : "disco cheio", "text/plain");
    });
    iniciar(s);
    TKdAPI api;
    const QString ausente = banco.pasta().file("nada.fbk");
    api.EnviarBackup("11222333000181", ausente);
    EXPECT_EQ(avisos(),
              QStringList{"O Arquivo \"" + ausente +
                          "\" não pode ser encotrado e o backup online reserva não será executado!"});
    EXPECT_EQ(api.StatusCode, 0);
    EXPECT_TRUE(s.pedidos().isEmpty());

    QByteArray dados(700000, '\0');
    for (int i = 0; i < dados.size(); ++i)
        dados[i] = char(i * 7);
    const QString arquivo = banco.pasta().file("2026.12.13_16.05.09.fbk");
    writeFile(arquivo, dados);
    avisos().clear();
    api.EnviarBackup("11222333000181", arquivo);
    EXPECT_EQ(api.StatusCode, 200);
    EXPECT_EQ(api.Retorno, "recebido");
    EXPECT_TRUE(avisos().isEmpty());
    ASSERT_EQ(s.pedidos().size(), 2);
    const auto p = s.pedidos()[1]; // after the redirect, the body sent again
    EXPECT_EQ(p.cabecalho("X-File-Name"), "11222333000181_2026.12.13_16.05.09.fbk");
    EXPECT_EQ(p.cabecalho("Content-Type"), "application/octet-stream");
    EXPECT_EQ(p.cabecalho("Content-Length"), QByteArray::number(dados.size()));
    EXPECT_EQ(p.cabecalho("Authorization"), autorizacao());
    EXPECT_EQ(p.corpo, dados);

    status = 500;
    api.EnviarBackup("X", arquivo);
    EXPECT_EQ(api.StatusCode, 500);
    EXPECT_EQ(avisos(), QStringList{"Erro: disco cheio"});
}

// A fresh installation names no service: every exchange is skipped without a dialog, and a seed file
// kept locally is left untouched.
TEST_F(Servico, WithoutTheServiceAddressNothingIsAskedNorShown) {
    escreverInstalacao({{"KDAPI USUARIO", kUsuario}, {"KDAPI SENHA", Encripta(kSenha)}});
    QDir().mkpath(config.LocalData());
    writeFile(local("ibpt.csv"), "local");
    const QString arquivo = banco.pasta().file("copia.fbk");
    writeFile(arquivo, "fbk");
    TKdAPI api;
    const std::pair<const char*, std::function<bool()>> casos[] = {
        {"versão", [&] { return api.EnviarVersao(), false; }},
        {"hash", [&] { return api.AtualizarArquivo(0); }},
        {"download", [&] { return api.BaixarArquivo(0); }},
        {"relatório", [&] { return api.EnviarRelatorioXML(55, config.CNPJEmissor(), true); }},
        {"backup", [&] { return api.EnviarBackup("11222333000181", arquivo), api.StatusCode != 0; }},
    };
    for (const auto& [nome, operacao] : casos) {
        EXPECT_FALSE(operacao()) << nome;
        EXPECT_TRUE(avisos().isEmpty()) << nome << ": " << avisos().join("|").toStdString();
    }
    EXPECT_EQ(readFile(local("ibpt.csv")), "local");
}

TEST_F(Servico, AnUntrustedServerCertificateIsRefused) {
    ServicoFalso s(false);
    s.Get("/api/download/hash/CFOP.txt", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("{\"hash\":\"\"}", "application/json");
    });
    iniciar(s);
    TKdAPI api;
    EXPECT_FALSE(api.AtualizarArquivo(4));
    ASSERT_EQ(avisos().size(), 1);
    EXPECT_TRUE(avisos()[0].startsWith("Erro ao obter o hash do arquivo CFOP.txt!"));
    EXPECT_TRUE(s.pedidos().isEmpty());
}

} // namespace
