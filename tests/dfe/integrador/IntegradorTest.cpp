// The file exchange with an external integrator: command files, answer matching by session, the
// time-out floor and the rewriting of commands nobody takes, all on the test clock.
#include "dfe/integrador/McIntegrador.h"
#include "tests/dfe/integrador/IntegradorFalso.h"
#include "tests/dfe/xml/ImprimirQt.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace testsupport;

namespace {

// Runs complete exchanges between TMcIntegrador and IntegradorFalso, which share an input and an
// output folder. Enviar writes a command file and waits; during that wait the fake takes the file,
// calls atender and writes the answer, which Enviar then recognises by its session number. A test
// that needs an answer must therefore set atender before sending, and the time-out test switches
// the fake off instead. The log lines gathered in memory show file operations that leave nothing
// on disk to inspect.
class Integrador : public ::testing::Test {
  protected:
    void SetUp() override {
        m_integrador.SetPastaInput(m_pasta.file(QStringLiteral("in")));
        m_integrador.SetPastaOutput(m_pasta.file(QStringLiteral("out")));
        m_integrador.OnGravarLog = [this](const QString& linha, bool&) { m_log << linha; };
        // Enviar refuses to run without a method name, so the fixture gives one to every test.
        m_integrador.SetNomeMetodo(QStringLiteral("EnviarDados"));
        m_integrador.SetNomeComponente(QStringLiteral("NFe"));
    }
    // Sorted by name, so that whole lists can be compared.
    QStringList arquivos(const QString& sub) const {
        return QDir(m_pasta.file(sub)).entryList(QDir::Files, QDir::Name);
    }
    // Counts lines, not occurrences: a line holding the text twice adds one.
    int linhasCom(const QString& texto) const {
        int n = 0;
        for (const QString& l : m_log)
            n += l.contains(texto) ? 1 : 0;
        return n;
    }

    TempDir m_pasta;
    // Must stay below m_pasta, since members are initialised in declaration order and the paths
    // come from it. Its constructor creates both folders before SetUp runs.
    IntegradorFalso m_outro{m_pasta.file(QStringLiteral("in")), m_pasta.file(QStringLiteral("out"))};
    TMcIntegrador m_integrador;
    QStringList m_log;
};

TEST_F(Integrador, CommandFileAndAnswerBySession) {
    // A positive number from the event replaces the drawn one, which makes the whole command text
    // predictable.
    m_integrador.OnGetNumeroSessao = [](int& n) { n = 4321; };
    m_integrador.SetParametro(QStringLiteral("versaoDados"), QStringLiteral("4.00"));
    // A plain value is escaped in the command, while one already wrapped in CDATA, as in the next
    // parameter, goes through untouched.
    m_integrador.SetParametro(QStringLiteral("xml"), QStringLiteral("<a>&</a>"));
    m_integrador.SetParametro(QStringLiteral("cdata"), QStringLiteral("<![CDATA[<a>&</a>]]>"));
    // An answer for another session is already waiting; it must stay.
    writeFile(m_pasta.file(QStringLiteral("out/outra.xml")), IntegradorFalso::Resposta(99, {"x"}));
    m_outro.atender = [](const QByteArray&, int sessao) {
        return IntegradorFalso::Resposta(sessao, {"4321", "0", "Processado", "", "", "", "PHJldC8+"});
    };

    const QString resposta = m_integrador.Enviar();
    // Only the content of "retorno" is returned for an "AP" answer. Splitting it at the bars keeps
    // the empty fields: three filled, three empty and the last one make 7.
    EXPECT_EQ(resposta, "4321|0|Processado||||PHJldC8+");
    EXPECT_EQ(m_integrador.Respostas().size(), 7);
    EXPECT_EQ(m_integrador.NumeroSessao(), 4321);
    // Fatal because the first command is indexed next. A count of one also shows that the command
    // was not written again after being taken.
    ASSERT_EQ(m_outro.comandos.size(), 1);
    EXPECT_EQ(m_outro.comandos[0],
              "<Integrador><Identificador><Valor>4321</Valor></Identificador><Componente Nome=\"NFe\">"
              "<Metodo Nome=\"EnviarDados\"><Parametros>"
              "<Parametro><Nome>numeroSessao</Nome><Valor>4321</Valor></Parametro>"
              "<Parametro><Nome>versaoDados</Nome><Valor>4.00</Valor></Parametro>"
              "<Parametro><Nome>xml</Nome><Valor>&lt;a&gt;&amp;&lt;/a&gt;</Valor></Parametro>"
              "<Parametro><Nome>cdata</Nome><Valor><![CDATA[<a>&</a>]]></Valor></Parametro>"
              "</Parametros></Metodo></Componente></Integrador>");
    // The exchange removes its own answer only; the file of session 99 belongs to someone else and
    // stays.
    EXPECT_EQ(arquivos(QStringLiteral("out")), QStringList{QStringLiteral("outra.xml")});
    EXPECT_TRUE(arquivos(QStringLiteral("in")).isEmpty());
    EXPECT_EQ(m_integrador.ComandoIntegrador().IntegradorResposta().Identificador, 4321);
    EXPECT_EQ(m_integrador.ComandoIntegrador().IntegradorResposta().Codigo, "AP");
    // The file name carries the method in lower case and the session number.
    EXPECT_EQ(linhasCom(QStringLiteral("enviardados-20260307140509-4321.tmp")), 2);
}

TEST_F(Integrador, ErrorAnswerIsReturnedWhole) {
    // The session matches, so the answer is accepted; only the code differs from "AP".
    m_outro.atender = [](const QByteArray&, int sessao) {
        return IntegradorFalso::Resposta(sessao, {"a", "b"}, "EE");
    };
    const QString resposta = m_integrador.Enviar();
    // With "EE" the caller gets the full answer document instead of the joined fields. The session
    // number is drawn during the send, so the expected text can only be built afterwards.
    EXPECT_EQ(resposta,
              QString::fromUtf8(IntegradorFalso::Resposta(m_integrador.NumeroSessao(), {"a", "b"}, "EE")));
    EXPECT_EQ(m_integrador.ComandoIntegrador().IntegradorResposta().Codigo, "EE");
}

TEST_F(Integrador, SessionNumberFromTheEvent) {
    // 0 (or less) keeps the drawn number; a repeated send carries one numeroSessao only.
    m_integrador.OnGetNumeroSessao = [](int& n) { n = 0; };
    m_outro.atender = [](const QByteArray&, int sessao) { return IntegradorFalso::Resposta(sessao, {"ok"}); };
    // Sent twice on the same object, because the first send leaves its numeroSessao parameter
    // behind and the second must replace it, not add another.
    m_integrador.Enviar();
    m_integrador.Enviar();
    ASSERT_EQ(m_outro.comandos.size(), 2);
    EXPECT_EQ(m_outro.comandos[1].count("numeroSessao"), 1);
    EXPECT_TRUE(m_outro.comandos[1].contains("<Valor>" + QByteArray::number(m_integrador.NumeroSessao()) +
                                             "</Valor></Parametro>"));
}

TEST_F(Integrador, TimeOutFloorAndRewriteOfUntakenCommands) {
    // The fake still advances the clock on each wait but leaves the commands in the folder, as if
    // nobody were there.
    m_outro.ativo = false;
    struct Caso {
        int timeout;
        int segundos;
    };
    // A time-out of 10 is raised to the floor of 25 seconds, while 60 is used as given. At one
    // rewrite every 5 seconds that makes about 5 and about 12 rewrites.
    for (const Caso c : {Caso{10, 25}, Caso{60, 60}}) {
        // The counts below are per case, so the lines of the previous one must go.
        m_log.clear();
        m_integrador.SetTimeout(c.timeout);
        // Taken from the test clock, as the machine's own clock hardly moves during the send.
        const QDateTime inicio = m_outro.agora();
        try {
            m_integrador.Enviar();
            ADD_FAILURE() << "no time-out";
        } catch (const EComandoIntegradorException& e) {
            EXPECT_EQ(e.Message(), "Sem Resposta do Integrador");
        }
        const qint64 passou = inicio.msecsTo(m_outro.agora());
        EXPECT_GE(passou, c.segundos * 1000) << c.timeout;
        // The time-out may overshoot by less than half a second, which bounds how coarse the
        // waiting steps can be.
        EXPECT_LT(passou, c.segundos * 1000 + 500) << c.timeout;
        EXPECT_TRUE(m_integrador.ErroTimeout());
        // Rewritten about every 5 seconds, and the last copy removed at the end.
        EXPECT_NEAR(linhasCom(QStringLiteral("Apagando arquivo não processado: ")), c.segundos / 5, 1)
            << c.timeout;
        // The colon right after "arquivo" keeps the "não processado" lines out of this count,
        // leaving just the final removal.
        EXPECT_EQ(linhasCom(QStringLiteral("Apagando arquivo: ")), 1);
        EXPECT_EQ(linhasCom(QStringLiteral("EComandoIntegradorException: Sem Resposta do Integrador")), 1);
        EXPECT_TRUE(arquivos(QStringLiteral("in")).isEmpty());
    }
}

TEST_F(Integrador, FailuresAndTheirTexts) {
    // A missing method name raises EIntegradorException, whereas failures of the exchange itself
    // raise EComandoIntegradorException.
    m_integrador.SetNomeMetodo({});
    try {
        m_integrador.Enviar();
        ADD_FAILURE();
    } catch (const EIntegradorException& e) {
        EXPECT_EQ(e.Message(), "NomeMetodo não definido");
    }
    EXPECT_EQ(linhasCom(QStringLiteral("EIntegradorException: NomeMetodo não definido")), 1);
    // An input folder that cannot be written.
    m_integrador.SetNomeMetodo(QStringLiteral("M"), true);
    // With the second argument true, the name "M" is held as "HM".
    EXPECT_EQ(m_integrador.NomeMetodo(), "HM");
    writeFile(m_pasta.file(QStringLiteral("arquivo")), "x");
    // The input folder now names a regular file, so no command file can be created inside it.
    m_integrador.SetPastaInput(m_pasta.file(QStringLiteral("arquivo")));
    try {
        m_integrador.Enviar();
        ADD_FAILURE();
    } catch (const EComandoIntegradorException& e) {
        EXPECT_TRUE(e.Message().startsWith("Erro ao criar o arquivo: ")) << e.Message().toStdString();
    }
}

TEST_F(Integrador, LogFileAndBackupFolder) {
    // Drops the callback set in SetUp, so that this test looks at the log file instead.
    m_integrador.OnGravarLog = nullptr;
    m_integrador.SetArqLOG(m_pasta.file(QStringLiteral("integrador.log")));
    m_integrador.SetPastaBackup(m_pasta.file(QStringLiteral("bkp")));
    m_outro.atender = [](const QByteArray&, int sessao) { return IntegradorFalso::Resposta(sessao, {"ok"}); };
    m_integrador.Enviar();
    m_integrador.Enviar();
    const QStringList copias = QDir(m_pasta.file(QStringLiteral("bkp/20260307"))).entryList(QDir::Files);
    // Each send leaves two copies, the command and its answer, so two sends make 4 files in the
    // folder named after the day.
    EXPECT_EQ(copias.size(), 4) << copias.join(u' ').toStdString();
    EXPECT_EQ(copias.filter(QStringLiteral("-resposta-")).size(), 2);
    const QByteArray log = readFile(m_pasta.file(QStringLiteral("integrador.log")));
    // The stamp is day, month and two-digit year, then the time down to milliseconds. It can be
    // compared exactly because it comes from the test clock.
    EXPECT_TRUE(log.startsWith("07/03/26 14:05:09:042 - Sessão: ")) << log.left(80).toStdString();
    EXPECT_TRUE(log.contains(" - RespostaIntegrador: <Integrador>"));
}

} // namespace
