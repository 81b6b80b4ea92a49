// The start-up splash: its sequence against an embedded database and a loopback fake of the maker's
// service, and the window itself off screen.
#include "app/api/KdAPI.h"
#include "app/base/Instalacao.h"
#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "platform/kdcrypt/KdCrypt.h"
#include "shell/splash/UnitSplash.h"
#include "tests/app/api/ServicoFalso.h"
#include "tests/app/mail/ServidorSmtpTeste.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/RelogioFalso.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>

using namespace testsupport;

namespace {

struct Chamada {
    int maximo, posicao;
    QString titulo, texto;
};

class Splash : public ::testing::Test {
  protected:
    void SetUp() override {
        Instalacao::recarregar();
        Base = &base;
        Config = &config;
        config.SetLocalData(banco.pasta().file("data"));
        TDataModulo::PastaDados = [this] { return config.LocalData(); };
        banco.dialogos().avisos.clear();
        seq.PastaSistema = banco.pasta().file("sistema");
        seq.MostrarProgresso = [this](int m, int p, const QString& t, const QString& x) {
            chamadas << Chamada{m, p, t, x};
        };
        seq.VerificarInternet = [this] { return internet; };
        seq.CriarUFs = [this] { passos << "UFs"; };
        seq.CriarMunicipios = [this] { passos << "Municipios"; };
        seq.CriarCodigosFiscais = [this] { passos << "CodigosFiscais"; };
        for (TSequenciaSplash::TCargaSemente& c : seq.Cargas) {
            const int i = c.Indice;
            c.Carregar = [this, i] {
                passos << "carga " + QString::number(i);
                return !falhas.contains(i);
            };
        }
    }
    void TearDown() override {
        TDataModulo::PastaDados = nullptr;
        Config = nullptr;
        Base = nullptr;
    }
    QStringList& avisos() { return banco.dialogos().avisos; }

    RelogioFalso relogio;
    BancoTeste banco;
    TConfig config;
    TKdBase base;
    TSequenciaSplash seq;
    QList<Chamada> chamadas;
    QStringList passos;
    QList<int> falhas;
    bool internet = true;
};

TEST_F(Splash, FadeInCountsFromZeroToOneHundredPercent) {
    QList<int> opacidades;
    seq.DefinirOpacidade = [&](int i) { opacidades << i; };
    seq.Abertura();
    ASSERT_EQ(chamadas.size(), 256);
    EXPECT_EQ(chamadas.first().texto, "0%");
    EXPECT_EQ(chamadas[128].texto, "50%");
    EXPECT_EQ(chamadas.last().texto, "100%");
    EXPECT_EQ(chamadas.last().maximo, 255);
    EXPECT_EQ(chamadas.last().posicao, 255);
    EXPECT_EQ(opacidades.size(), 256);
    EXPECT_EQ(opacidades.last(), 255);
    EXPECT_EQ(relogio.esperas(), QList<int>(256, 7));
}

TEST_F(Splash, TerminalOneRefreshesChangedSeedFilesAndReloadsOnlyThose) {
    ServicoFalso s;
    QMap<QString, QByteArray> arquivos;
    for (int i = 0; i < TKdAPI::QuantidadeArquivosDados; ++i)
        arquivos[TKdAPI::NomeArquivoDados(i)] =
            "conteudo novo de " + TKdAPI::NomeArquivoDados(i).toUtf8() + "\n";
    arquivos["CFOP.txt"] = "5102;VENDA DE MERCADORIA ADQUIRIDA\n1102;COMPRA PARA COMERCIALIZACAO\n";
    s.Get(R"(/api/download/hash/(.+))", [&](const httplib::Request& req, httplib::Response& res) {
        const QByteArray d = arquivos.value(QString::fromStdString(req.matches[1]));
        res.set_content("{\"hash\":\"" +
                            QCryptographicHash::hash(d, QCryptographicHash::Sha1).toHex().toStdString() +
                            "\"}",
                        "application/json");
    });
    s.Get(R"(/api/download/([^/]+))", [&](const httplib::Request& req, httplib::Response& res) {
        res.set_content(arquivos.value(QString::fromStdString(req.matches[1])).toStdString(),
                        "application/octet-stream");
    });
    s.Post("/api/clientes/versao_sistema",
           [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    s.iniciar();
    escreverInstalacao({{"KDAPI ENDERECO", s.endereco()},
                        {"KDAPI USUARIO", "u@k"},
                        {"KDAPI SENHA", Encripta("12345678901")},
                        {"ArquivoCA", caPem()}});
    config.SetCNPJEmissor("11222333000181");
    config.SetNCaixa(1);
    config.SetPossuiInternet(true);
    // Unchanged locally: ibpt.csv and cbenef.txt are neither downloaded nor reloaded.
    QDir().mkpath(config.LocalData());
    writeFile(config.LocalData() + "/ibpt.csv", arquivos["ibpt.csv"]);
    writeFile(config.LocalData() + "/cbenef.txt", arquivos["cbenef.txt"]);
    // CFOP goes through the real loader; CEST and NCM fail.
    for (auto& c : seq.Cargas)
        if (c.Indice == 4)
            c.Carregar = [this] {
                passos << "carga 4";
                return DataModulo->AtualizarCFOP();
            };
    falhas = {3, 6};
    for (const QString& p : TSequenciaSplash::PastasTemporarias())
        QDir().mkpath(seq.PastaSistema + "/" + p + "/sub");
    QDir().mkpath(seq.PastaSistema + "/temp_outro");
    writeFile(seq.PastaSistema + "/log_gfix.txt", "ok");
    const auto progressoAnterior = [](int, int, const QString&, const QString&) {};
    base.OnProgresso = progressoAnterior;

    seq.Executar();

    EXPECT_TRUE(avisos().isEmpty()) << avisos().join("|").toStdString();
    EXPECT_EQ(passos, QStringList({"UFs", "Municipios", "CodigosFiscais", "carga 1", "carga 3", "carga 4",
                                   "carga 5", "carga 6"}));
    EXPECT_EQ(seq.TextoStatus, "Erro ao atualizar NCM");
    EXPECT_EQ(s.pedidos().first().caminho, "/api/clientes/versao_sistema");
    EXPECT_EQ(readFile(config.LocalData() + "/NCMs.txt"), arquivos["NCMs.txt"]);
    banco.dm().AbrirSQL("SELECT COUNT(*) AS N FROM CFOP WHERE COD IN (5102, 1102)");
    EXPECT_EQ(banco.dm().Consulta->FieldByName("N").AsInteger(), 2);
    banco.dm().Transacao->Commit();

    for (const QString& p : TSequenciaSplash::PastasTemporarias())
        EXPECT_FALSE(QFileInfo::exists(seq.PastaSistema + "/" + p)) << p.toStdString();
    EXPECT_TRUE(QFileInfo::exists(seq.PastaSistema + "/temp_outro"));
    EXPECT_FALSE(QFileInfo::exists(seq.PastaSistema + "/log_gfix.txt"));
    ASSERT_GE(chamadas.size(), 2);
    const Chamada& limpo = chamadas[chamadas.size() - 2];
    EXPECT_TRUE(limpo.titulo.isEmpty() && limpo.texto.isEmpty() && limpo.posicao == 0);
    EXPECT_EQ(chamadas.last().titulo, "Apagando Arquivos Temporários...");
    EXPECT_EQ(chamadas.last().posicao, chamadas.last().maximo);
    // The progress events no longer point at the splash.
    EXPECT_TRUE(bool(base.OnProgresso));
    EXPECT_FALSE(bool(banco.dm().OnProgresso));
}

TEST_F(Splash, OnlyTerminalOneWithInternetTalksToTheServiceAndOnlyTheEmbeddedModeSeeds) {
    struct Caso {
        bool internet;
        int caixa;
        bool possui;
        QString host;
        QStringList passosEsperados;
    };
    // No service is configured: the last case would reach it, and a fresh installation starts without
    // a dialog all the same.
    const Caso casos[] = {
        {true, 2, true, "", {"UFs", "Municipios", "CodigosFiscais"}},
        {false, 1, true, "", {"UFs", "Municipios", "CodigosFiscais"}},
        {true, 1, false, "localhost", {}},
        {false, 1, true, "192.168.0.10", {}},
        {true, 1, true, "", {"UFs", "Municipios", "CodigosFiscais"}},
    };
    for (const Caso& c : casos) {
        passos.clear();
        internet = c.internet;
        config.SetNCaixa(c.caixa);
        config.SetPossuiInternet(c.possui);
        config.SetIP_Servidor_Banco(c.host);
        seq.Executar();
        EXPECT_EQ(passos, c.passosEsperados);
        EXPECT_TRUE(avisos().isEmpty()) << avisos().join("|").toStdString();
    }
}

TEST_F(Splash, ARaisingLoaderStopsTheSequenceAndReleasesTheProgressEvents) {
    ServicoFalso s;
    s.Get(R"(/api/download/hash/(.+))", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("{\"hash\":\"outro\"}", "application/json");
    });
    s.Get(R"(/api/download/([^/]+))",
          [](const httplib::Request&, httplib::Response& res) { res.set_content("x", "text/plain"); });
    s.iniciar();
    escreverInstalacao({{"KDAPI ENDERECO", s.endereco()},
                        {"KDAPI USUARIO", "u@k"},
                        {"KDAPI SENHA", Encripta("12345678901")},
                        {"ArquivoCA", caPem()}});
    seq.Cargas[1].Carregar = []() -> bool { throw EDatabaseError(QStringLiteral("linha recusada")); };
    QDir().mkpath(seq.PastaSistema + "/temp_NF");
    EXPECT_THROW(seq.Executar(), EDatabaseError);
    EXPECT_TRUE(QFileInfo::exists(seq.PastaSistema + "/temp_NF"));
    EXPECT_FALSE(bool(base.OnProgresso));
    EXPECT_FALSE(bool(banco.dm().OnProgresso));
    EXPECT_EQ(passos, QStringList({"UFs", "Municipios", "CodigosFiscais", "carga 0"}));
}

TEST_F(Splash, RealSeedersFillStatesMunicipalitiesAndFiscalCodesOnTheEmbeddedDatabase) {
    TSequenciaSplash real;
    real.PastaSistema = seq.PastaSistema;
    real.VerificarInternet = [] { return false; };
    real.Executar();
    banco.dm().AbrirSQL("SELECT COUNT(*) AS N FROM UFS");
    EXPECT_GE(banco.dm().Consulta->FieldByName("N").AsInteger(), 27);
    banco.dm().AbrirSQL("SELECT COUNT(*) AS N FROM MUNICIPIOS");
    EXPECT_GT(banco.dm().Consulta->FieldByName("N").AsInteger(), 5000);
    // The carried fiscal codes: a product gets a CFOP without the maker's service.
    const struct {
        const char* sql;
        const char* esperado;
    } codigos[] = {
        {"SELECT DESCR AS V FROM CFOP WHERE COD = 5102",
         "Venda de mercadoria adquirida ou recebida de terceiros"},
        {"SELECT DESCR AS V FROM CFOP WHERE COD = 1411",
         "Devolução de venda de mercadoria adquirida ou recebida de terceiros em operação com mercadoria "
         "sujeita "
         "ao regime de substituição tributária"},
        {"SELECT DESCR AS V FROM CEST_ST WHERE COD = '0301000'", "Refrigerante em vidro descartável"},
        {"SELECT COUNT(*) AS V FROM CFOP", "488"},
    };
    for (const auto& c : codigos) {
        banco.dm().AbrirSQL(c.sql);
        EXPECT_EQ(banco.dm().Consulta->FieldByName("V").AsString(), QString::fromUtf8(c.esperado)) << c.sql;
    }
    banco.dm().Transacao->Commit();
    // A second start leaves a filled table as it is.
    banco.dm().ExecutarSQL("UPDATE CFOP SET DESCR = 'DO SERVICO' WHERE COD = 5102");
    real.Executar();
    banco.dm().AbrirSQL("SELECT DESCR AS V FROM CFOP WHERE COD = 5102");
    EXPECT_EQ(banco.dm().Consulta->FieldByName("V").AsString(), "DO SERVICO");
    banco.dm().Transacao->Commit();
}

TEST_F(Splash, TheWindowShowsProgressAndRunsItsSequenceOnce) {
    TFormSplash janela;
    EXPECT_EQ(janela.size(), QSize(559, 612));
    EXPECT_TRUE(janela.windowFlags() & Qt::FramelessWindowHint);
    janela.MostrarProgresso(10, 4, "Atualizando NCMs...", "4 de 10");
    EXPECT_EQ(janela.Barra()->maximum(), 10);
    EXPECT_EQ(janela.Barra()->value(), 4);
    EXPECT_EQ(janela.LabelTitulo()->text(), "Atualizando NCMs...");
    EXPECT_EQ(janela.LabelVisor()->text(), "4 de 10");

    janela.Sequencia().VerificarInternet = [] { return false; };
    janela.Sequencia().CriarUFs = [this] { passos << "UFs"; };
    janela.Sequencia().CriarMunicipios = [this] { passos << "Municipios"; };
    janela.Sequencia().CriarCodigosFiscais = [this] { passos << "CodigosFiscais"; };
    janela.Sequencia().PastaSistema = seq.PastaSistema;
    janela.Exibir();
    janela.activateWindow();
    QCoreApplication::processEvents();
    janela.Exibir();
    EXPECT_EQ(passos, QStringList({"UFs", "Municipios", "CodigosFiscais"}));
    EXPECT_EQ(janela.LabelTitulo()->text(), "Apagando Arquivos Temporários...");
    EXPECT_EQ(janela.Barra()->value(), janela.Barra()->maximum());
    EXPECT_EQ(relogio.esperas().size(), 256);
    // The carried logo is shown.
    EXPECT_FALSE(janela.ImagemLogo()->pixmap().isNull());
}

} // namespace

namespace {

TEST_F(Splash, AnErrorOfTheWindowsSequenceGoesToTheErrorLog) {
    TFormSplash janela;
    janela.Sequencia().VerificarInternet = [] { return false; };
    janela.Sequencia().CriarUFs = [] { throw EDatabaseError(QStringLiteral("tabela UFS recusada")); };
    janela.Sequencia().PastaSistema = seq.PastaSistema;
    EXPECT_NO_THROW(janela.Exibir());
    EXPECT_TRUE(readFile("Log_Erros.txt").contains("tabela UFS recusada"));
    EXPECT_FALSE(bool(base.OnProgresso));
}

} // namespace
