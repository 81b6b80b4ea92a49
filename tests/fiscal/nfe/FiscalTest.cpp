// The NF-e engine's start-up questions on a real embedded database with the program's schema.
#include "app/config/libConfig.h"
#include "database/schema/libTabelas.h"
#include "fiscal/comum/ConfigurarMc.h"
#include "fiscal/comum/RelatorioXMLMes.h"
#include "fiscal/nfe/libFiscal.h"
#include "nfe/danfe/McNFeDANFCeFortes.h"
#include "nfe/danfe/McNFeDANFeRLClass.h"
#include "nfe/services/McNFe.h"
#include "platform/core/Relogio.h"
#include "platform/ini/KdIni.h"
#include "resources/Recursos.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/InstalacaoTeste.h"
#if MERCANTA_COM_TOKEN
#include "dfe/ssl/McDFeOpenSSLPkcs11.h"
#include "dfe/ssl/McDFeSSL.h"
#include "platform/core/Dialogos.h"
#include "tests/support/tls/TokenSoftHsm.h"
#endif

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>

using testsupport::BancoTeste;

namespace {

class Fiscal : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {}
    void TearDown() override { fiscal::EnviarRelatorioXML() = nullptr; }

    void sql(const QString& s) { banco.dm().ExecutarSQL(s); }
    TDateTime mesAnterior() const { return QDateTimeToDateTime(Relogio::atual().agora().addMonths(-1)); }

    BancoTeste banco{testsupport::Conteudo::Completo};
};

} // namespace

TEST_F(Fiscal, PendingDocumentsPerModel) {
    // 98 (registered from a key) and 99 (offline) are pending; 100, 101, 102, 302, 526 are settled.
    int numero = 0;
    auto nota = [&](int modelo, int cstat) {
        sql(QStringLiteral("INSERT INTO NF (MOD, SERIE, NNF, CSTAT) VALUES (%1, 1, %2, %3)")
                .arg(modelo)
                .arg(++numero)
                .arg(cstat));
    };
    for (int c : {100, 0, 204, 98, 101})
        nota(55, c);
    for (int c : {99, 102, 526})
        nota(65, c);
    for (int c : {100, 0})
        sql(QStringLiteral("INSERT INTO CTE (CSTAT) VALUES (%1)").arg(c));
    sql("INSERT INTO CTEOS (CSTAT) VALUES (302)");
    TFiscal f;
    f.ContarPendentes();
    EXPECT_EQ(f.PendentesNFE55, 3);
    EXPECT_EQ(f.PendentesNFC65, 1);
    EXPECT_EQ(f.PendentesCTE57, 1);
    EXPECT_EQ(f.PendentesCTEOS67, 0);
}

TEST_F(Fiscal, MonthlyRecordOnlyForThePreviousMonth) {
    TFiscal f;
    const TDateTime anterior = mesAnterior();
    EXPECT_FALSE(f.RelatorioXMLRegistrado(55, anterior));
    f.InserirRelatorioXML(55, true, anterior);
    f.InserirRelatorioXML(55, false, anterior); // already there: nothing
    EXPECT_TRUE(f.RelatorioXMLRegistrado(55, anterior));
    EXPECT_FALSE(f.RelatorioXMLRegistrado(65, anterior));
    EXPECT_FALSE(f.RelatorioXMLRegistrado(55, QDateTimeToDateTime(Relogio::atual().agora())));

    f.InserirRelatorioXML(65, true, QDateTimeToDateTime(Relogio::atual().agora()));
    ASSERT_FALSE(banco.dialogos().avisos.isEmpty());
    EXPECT_EQ(banco.dialogos().avisos.last(),
              "Não é pertimitido registrar no relatório um período que não seja o mês anterior.");
    banco.dm().AbrirSQL("SELECT COUNT(*) T FROM RELATORIO_XML");
    EXPECT_EQ(banco.dm().Consulta->FieldByName("T").AsInteger(), 1);
    banco.dm().Transacao->Commit();
}

TEST_F(Fiscal, MonthIsReportedToTheServiceOnce) {
    TConfig config;
    Config = &config;
    config.SetEmissorCNPJ("11.222.333/0001-81");
    struct Chamada {
        int modelo;
        QString cnpj;
        bool possui;
    };
    std::vector<Chamada> chamadas;
    bool aceitar = false;
    fiscal::EnviarRelatorioXML() = [&](int m, const QString& c, bool p) {
        chamadas.push_back({m, c, p});
        return aceitar;
    };
    TFiscal f;
    f.InserirRelatorioXML(65, true, mesAnterior());
    f.RegistrarRelatorioXML(65); // refused: stays unsent
    aceitar = true;
    f.RegistrarRelatorioXML(65);
    f.RegistrarRelatorioXML(65); // already sent: no call
    Config = nullptr;
    ASSERT_EQ(chamadas.size(), 2u);
    EXPECT_EQ(chamadas[1].modelo, 65);
    EXPECT_EQ(chamadas[1].cnpj, "11222333000181");
    EXPECT_TRUE(chamadas[1].possui);
    banco.dm().AbrirSQL("SELECT ENVIADO FROM RELATORIO_XML WHERE MODELO = 65");
    EXPECT_TRUE(banco.dm().Consulta->FieldByName("ENVIADO").AsBoolean());
    banco.dm().Transacao->Commit();
}

// The footer credit of the A4 prints and that of the receipt are two installation settings; a workstation
// file of an earlier version that holds them is still read, and a new one holds only its own keys.
TEST_F(Fiscal, CreditLinesOfTheA4PrintsAndOfTheReceiptAreTwoSettings) {
    TConfig config;
    Config = &config;
    EXPECT_EQ(config.CreditoDANFE(), QStringLiteral("Mercanta - www.mercanta.com.br"));
    EXPECT_EQ(config.CreditoCupom(), QStringLiteral("Mercanta - www.mercanta.com.br"));
    EXPECT_FALSE(TIniFile(QStringLiteral("Config.ini")).ValueExists("FISCAL", "CREDITO DANFE"));
    EXPECT_FALSE(TIniFile(QStringLiteral("Config.ini")).ValueExists("FISCAL", "CREDITO CUPOM NFC"));
    TIniFile(QStringLiteral("Config.ini")).WriteString("FISCAL", "CREDITO CUPOM NFC", "CUPOM ANTIGO");
    EXPECT_EQ(config.CreditoCupom(), QStringLiteral("CUPOM ANTIGO"));
    testsupport::InstalacaoTeste instalacao("CREDITO DANFE=SISTEMA DA LOJA - www.loja.teste\n"
                                            "CREDITO CUPOM NFC=CUPOM DA LOJA\n");
    TFiscal f;
    nfe::TMcNFeDANFeRL danfe;
    f.ConfigurarDANFE(danfe);
    EXPECT_EQ(danfe.Sistema, QStringLiteral("SISTEMA DA LOJA - www.loja.teste"));
    nfe::TMcNFeDANFCeFortes recibo;
    f.ConfigurarDANFCe(recibo);
    EXPECT_EQ(recibo.Sistema, QStringLiteral("CUPOM DA LOJA"));
    Config = nullptr;
}

// A database failure while reporting the month is raised with the operation's text, as the other steps do.
TEST_F(Fiscal, ReportingTheMonthRaisesADatabaseFailure) {
    sql(QStringLiteral("DROP TABLE RELATORIO_XML"));
    banco.dm().Transacao->Commit();
    TFiscal f;
    try {
        f.RegistrarRelatorioXML(55);
        ADD_FAILURE();
    } catch (const std::exception& e) {
        EXPECT_TRUE(
            QString::fromUtf8(e.what()).startsWith("Erro ao verificar se o relatório ja foi enviado!\r"))
            << e.what();
    }
    EXPECT_TRUE(banco.dialogos().avisos.isEmpty());
}

// The schemas folder beside the program ("./Schemas", the setting's default) is taken only when it holds
// the family's schemas; without them, or with the setting empty, the program's own copy stays.
TEST_F(Fiscal, SchemasFolderOnlyWhenItHoldsTheFamilysSchemas) {
    TConfig config;
    Config = &config;
    EXPECT_EQ(config.NF_Local_Schemas(), QStringLiteral("./Schemas"));
    const QString copia = QDir(Recursos::PastaSchemas() + QStringLiteral("/nfe")).absolutePath();
    const QString propria = QDir(QStringLiteral("Schemas/NFe")).absolutePath();
    const struct {
        const char* nome;
        const char* ajuste;
        bool comSchemas;
        bool daPasta;
    } casos[] = {{"pasta_sem_schemas", "./Schemas", false, false},
                 {"pasta_com_schemas", "./Schemas", true, true},
                 {"ajuste_vazio", "", true, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        QDir(QStringLiteral("Schemas")).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(QStringLiteral("Schemas/NFe")));
        if (c.comSchemas)
            testsupport::writeFile(QStringLiteral("Schemas/NFe/nfe_v4.00.xsd"), "<xs:schema/>");
        config.SetNF_Local_Schemas(QString::fromLatin1(c.ajuste));
        nfe::TMcNFe mc;
        TFiscal f;
        f.ConfigurarMc(mc);
        EXPECT_EQ(QDir(mc.Configuracoes().Arquivos().PathSchemas()).absolutePath(),
                  c.daPasta ? propria : copia);
    }
    Config = nullptr;
}

// A blank files setting is the working folder (as the default "." names it) for the stored documents and
// the mails' scratch folder alike, never the root of the file system; a scratch folder that cannot be made
// is told.
TEST_F(Fiscal, BlankFilesSettingIsTheWorkingFolder) {
    TConfig config;
    Config = &config;
    config.SetNF_Local_Arquivos(QString());
    const QString programa = QDir::currentPath();
    {
        nfe::TMcNFe mc;
        TFiscal f;
        f.ConfigurarMc(mc);
        EXPECT_EQ(QDir(mc.Configuracoes().Arquivos().PathNFe()).absolutePath(), programa + "/NF");
        EXPECT_EQ(QDir(mc.Configuracoes().Arquivos().PathEvento()).absolutePath(), programa + "/Evento");
    }
    EXPECT_EQ(fiscal::PastaTemporariaFiscal(), programa + "/Temp");

    DialogosFalsos dialogos;
    const QString arquivo = banco.pasta().path() + "/arquivo";
    testsupport::writeFile(arquivo, "x");
    config.SetNF_Local_Arquivos(arquivo);
    EXPECT_TRUE(fiscal::PastaTemporariaFiscal().isEmpty());
    EXPECT_EQ(dialogos.avisos, QStringList{"Não foi possível criar a pasta " + arquivo + "/Temp"});
    Config = nullptr;
}

TEST_F(Fiscal, CertificateExpiryFromTheA1File) {
    TFiscal semCertificado;
    EXPECT_FALSE(semCertificado.ConfigurarMc());

    const QString pasta = banco.pasta().path();
    auto openssl = [&](const QStringList& args) {
        QProcess p;
        p.setWorkingDirectory(pasta);
        p.start("openssl", args);
        return p.waitForFinished(60000) && p.exitCode() == 0;
    };
    ASSERT_TRUE(openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "k.pem", "-out", "c.pem",
                         "-days", "30", "-subj", "/CN=Loja Teste"}));
    ASSERT_TRUE(openssl(
        {"pkcs12", "-export", "-in", "c.pem", "-inkey", "k.pem", "-out", "c.pfx", "-passout", "pass:1234"}));
    TDateTime fim = 0;
    EXPECT_FALSE(TFiscal::LerVencimentoA1(pasta + "/c.pfx", "errada", fim));
    ASSERT_TRUE(TFiscal::LerVencimentoA1(pasta + "/c.pfx", "1234", fim));
    const double dias = fim - QDateTimeToDateTime(QDateTime::currentDateTime());
    EXPECT_NEAR(dias, 30.0, 0.01);
}

#if MERCANTA_COM_TOKEN
// A certificate on a token (the store's, chosen by its serial number): the start-up reading gives its
// expiry and the holder the notes are signed with, as the A1 file's does; the settings window lists it.
TEST_F(Fiscal, TokenCertificateGivesItsExpiryAndHolder) {
    const testsupport::TokenTeste* token = testsupport::TokenSoftHsm();
    if (!token)
        GTEST_SKIP() << "SoftHSM2 not installed";
    TConfig config;
    Config = &config;
    struct Restaurar {
        std::function<QString()> fonte = TDFeSSL::FonteModuloPKCS11();
        ~Restaurar() {
            Config = nullptr;
            TDFeSSL::FonteModuloPKCS11() = fonte;
        }
    } restaurar;
    TDFeSSL::FonteModuloPKCS11() = [m = token->modulo] { return m; };
    config.SetNFCertA1(false);
    config.SetCertSerialWindows(token->serieOutra);
    config.GuardarSenhaCertificado(token->pin);

    const double agora = QDateTimeToDateTime(QDateTime::currentDateTime());
    TFiscal inicio;
    EXPECT_TRUE(inicio.ConfigurarMc());
    EXPECT_GT(inicio.VencimentoCertificado, agora + 300);
    EXPECT_LT(inicio.VencimentoCertificado, agora + 366);
    EXPECT_EQ(inicio.CNPJ_CERT, "11444777000161");
    EXPECT_EQ(inicio.RazaoCert, "OUTRA EMPRESA LTDA");

    TFiscal janela;
    EXPECT_TRUE(janela.LerDadosCertificado());
    EXPECT_EQ(janela.CNPJ_CERT, "11444777000161");
    EXPECT_EQ(janela.VencimentoCertificado, inicio.VencimentoCertificado);
    QStringList itens;
    janela.ListarCertificados(itens);
    ASSERT_EQ(itens.size(), 3) << itens.join(u',').toStdString();
    EXPECT_TRUE(itens[0].isEmpty());
    EXPECT_TRUE(itens.contains("OUTRA EMPRESA LTDA|" + token->serieOutra)) << itens.join(u',').toStdString();
    EXPECT_TRUE(itens.contains("EMPRESA TESTE LTDA|" + token->serie)) << itens.join(u',').toStdString();

    // A wrong PIN reads nothing and fills nothing.
    config.GuardarSenhaCertificado(QStringLiteral("9999"));
    TFiscal errado;
    EXPECT_FALSE(errado.ConfigurarMc());
    EXPECT_EQ(errado.VencimentoCertificado, 0);
    EXPECT_TRUE(errado.CNPJ_CERT.isEmpty());
    EXPECT_TRUE(errado.RazaoCert.isEmpty());
}
// The token seen through OpenSC's PKCS#11 spy, loaded in place of the installation's module for one test;
// the settings pointer, the module's source and the run's PINs go back as they were.
struct TokenEspiado {
    const testsupport::TokenTeste* token = testsupport::TokenSoftHsm();
    testsupport::EspiaoPkcs11* espiao = token ? testsupport::EspiaoPkcs11::Ativar(*token) : nullptr;
    std::function<QString()> fonte = TDFeSSL::FonteModuloPKCS11();
    TokenEspiado() {
        if (espiao)
            TDFeSSL::FonteModuloPKCS11() = [m = espiao->modulo] { return m; };
    }
    ~TokenEspiado() {
        Config = nullptr;
        TDFeSSL::FonteModuloPKCS11() = fonte;
        TDFeOpenSSLPkcs11::EsquecerPinsDaSessao();
    }
};

// A stored password goes only to the certificate it was typed for: a token is given no other (the A1
// file's, an older version's, another token's) and its user is asked instead; a stored PIN the token
// refuses is presented once, then the user is asked, and the settings record the refusal so no later
// run presents it again. What the token was given is read from OpenSC's PKCS#11 spy.
TEST_F(Fiscal, AStoredPasswordGoesOnlyToItsCertificate) {
    const TokenEspiado espiado;
    const testsupport::TokenTeste* token = espiado.token;
    testsupport::EspiaoPkcs11* espiao = espiado.espiao;
    if (!espiao)
        GTEST_SKIP() << "SoftHSM2 or pkcs11-spy not installed";
    TConfig config;
    Config = &config;
    config.Carregar();
    DialogosFalsos dialogos;

    const struct {
        const char* nome;
        std::function<void()> guardar;
        bool dado; // the stored password reaches the token
    } casos[] = {
        {"an older version's", [&] { config.SetNFCertSenha(token->pin); }, false},
        {"the A1 file's",
         [&] {
             config.SetNFCertA1(true);
             config.GuardarSenhaCertificado(token->pin);
         },
         false},
        {"another token's",
         [&] {
             config.SetCertSerialWindows(token->serieOutra);
             config.GuardarSenhaCertificado(token->pin);
         },
         false},
        {"this token's", [&] { config.GuardarSenhaCertificado(token->pin); }, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TDFeOpenSSLPkcs11::EsquecerPinsDaSessao();
        c.guardar();
        // The shop then chooses the token and leaves "Senha do Certificado" as it was.
        config.SetNFCertA1(false);
        config.SetCertSerialWindows(token->serie);
        espiao->Logins();
        dialogos.entradas.clear();
        dialogos.respostasEntrada = {DialogosFalsos::Fechar()};
        dialogos.respostas = {true}; // "few tries left, go on?" before a stored PIN
        TFiscal f;
        EXPECT_EQ(f.LerDadosCertificado(), c.dado);
        EXPECT_EQ(espiao->Logins(), c.dado ? QStringList{token->pin} : QStringList{});
        EXPECT_EQ(dialogos.entradas.size(), c.dado ? 0 : 1);
        EXPECT_EQ(f.ErroCertificado,
                  c.dado ? QString() : QStringLiteral("PIN do certificado não informado."));
    }

    // A stored PIN the token refuses: presented once, then the user is asked with the tries left.
    config.GuardarSenhaCertificado(QStringLiteral("9999"));
    TDFeOpenSSLPkcs11::EsquecerPinsDaSessao();
    espiao->Logins();
    dialogos.entradas.clear();
    dialogos.respostasEntrada = {DialogosFalsos::Fechar()};
    TFiscal recusado;
    EXPECT_FALSE(recusado.LerDadosCertificado());
    EXPECT_EQ(espiao->Logins(), QStringList{QStringLiteral("9999")});
    ASSERT_EQ(dialogos.entradas.size(), 1);
    EXPECT_TRUE(dialogos.entradas[0].pergunta.startsWith(QStringLiteral("O token recusou o PIN gravado")));
    EXPECT_TRUE(recusado.ErroCertificado.startsWith(QStringLiteral(
        "O cartão não pode ser acessado porque o PIN errado foi apresentado.\r\nRestam poucas")))
        << recusado.ErroCertificado.toStdString();
    // Recorded in the shop's settings: another terminal, or the next run, does not present it either.
    TConfig outro;
    outro.Carregar();
    EXPECT_EQ(outro.NF_Senha_Cert_Dono(), QString::fromLatin1(TConfig::kSenhaRecusada));
    EXPECT_TRUE(outro.SenhaDoCertificadoEscolhido().isEmpty());
    TDFeOpenSSLPkcs11::EsquecerPinsDaSessao();
    dialogos.respostasEntrada = {token->pin};
    TFiscal seguinte;
    EXPECT_TRUE(seguinte.LerDadosCertificado());
    EXPECT_EQ(espiao->Logins(), QStringList{token->pin});
    // Typed again in the settings, it is the token's once more.
    config.GuardarSenhaCertificado(token->pin);
    EXPECT_EQ(config.SenhaDoCertificadoEscolhido(), token->pin);
}

// Two terminals on one database, each with the settings it loaded at start: the first one's token refuses
// the stored PIN; the second, whose settings still hold that PIN as the token's, never presents it and
// asks its user instead. What the token was given is read from OpenSC's PKCS#11 spy.
TEST_F(Fiscal, ARefusedPinIsRefusedOnEveryTerminal) {
    const TokenEspiado espiado;
    const testsupport::TokenTeste* token = espiado.token;
    testsupport::EspiaoPkcs11* espiao = espiado.espiao;
    if (!espiao)
        GTEST_SKIP() << "SoftHSM2 or pkcs11-spy not installed";
    TConfig primeiro;
    Config = &primeiro;
    primeiro.Carregar();
    primeiro.SetNFCertA1(false);
    primeiro.SetCertSerialWindows(token->serie);
    primeiro.GuardarSenhaCertificado(QStringLiteral("9999"));
    TConfig segundo;
    segundo.Carregar();
    ASSERT_EQ(segundo.SenhaDoCertificadoEscolhido(), "9999");

    DialogosFalsos dialogos;
    dialogos.respostas = {true, true}; // "few tries left, go on?"
    TDFeOpenSSLPkcs11::EsquecerPinsDaSessao();
    espiao->Logins();
    dialogos.respostasEntrada = {DialogosFalsos::Fechar()};
    TFiscal noPrimeiro;
    EXPECT_FALSE(noPrimeiro.LerDadosCertificado());
    EXPECT_EQ(espiao->Logins(), QStringList{QStringLiteral("9999")});

    // The second terminal is another process: nothing of the first one's run is known to it.
    TDFeOpenSSLPkcs11::EsquecerPinsDaSessao();
    Config = &segundo;
    dialogos.entradas.clear();
    dialogos.respostasEntrada = {DialogosFalsos::Fechar()};
    TFiscal noSegundo;
    EXPECT_FALSE(noSegundo.LerDadosCertificado());
    EXPECT_EQ(espiao->Logins(), QStringList{});
    ASSERT_EQ(dialogos.entradas.size(), 1);
    EXPECT_EQ(dialogos.entradas[0].tipo, "PedirSenha");
    EXPECT_EQ(noSegundo.ErroCertificado, QStringLiteral("PIN do certificado não informado."));

    // The PIN typed at the second terminal's settings reaches the token, and the first terminal too.
    segundo.GuardarSenhaCertificado(token->pin);
    Config = &primeiro;
    TFiscal denovo;
    EXPECT_TRUE(denovo.LerDadosCertificado()) << denovo.ErroCertificado.toStdString();
    EXPECT_EQ(espiao->Logins(), QStringList{token->pin});
}

// A store that cannot be read (its module missing) is told with the store's own words: the list is not
// left silently empty as if no certificate were installed.
TEST_F(Fiscal, CertificateListTellsWhyTheStoreCannotBeRead) {
    struct Restaurar {
        std::function<QString()> fonte = TDFeSSL::FonteModuloPKCS11();
        ~Restaurar() { TDFeSSL::FonteModuloPKCS11() = fonte; }
    } restaurar;
    const QString modulo = banco.pasta().path() + QStringLiteral("/sem-modulo.so");
    TDFeSSL::FonteModuloPKCS11() = [modulo] { return modulo; };
    QStringList itens{QStringLiteral("antigo")};
    try {
        TFiscal().ListarCertificados(itens);
        ADD_FAILURE() << "listed " << itens.join(u',').toStdString();
    } catch (const EMcDFeException& e) {
        EXPECT_TRUE(MensagemDe(e).startsWith(QStringLiteral("Erro ao carregar o módulo PKCS#11: ") + modulo))
            << MensagemDe(e).toStdString();
    }
}
#endif
