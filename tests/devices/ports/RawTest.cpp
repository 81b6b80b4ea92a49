// Raw spooler transport: printer lookup and jobs through a fake spooler, then one real CUPS queue.
#include "devices/ports/McDevice.h"
#include "devices/ports/McDeviceRaw.h"
#include "devices/ports/SpoolerImpressao.h"
#include "tests/devices/ports/FakesDevice.h"
#include "tests/support/Portas.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <cups/cups.h>
#include <unistd.h>

namespace {

// Checks the raw printer transport at two levels. The RawTest cases run TMcDevice against a
// spooler that only records, and look at the printer index, title and bytes of each job or at the
// message of a failure. The last test starts a private CUPS scheduler through CupsLocal, prints to
// its one queue with the standard spooler and compares the file its backend wrote with the bytes
// sent. CupsLocal must have started before the device looks for a printer, and it points the CUPS
// library at its own server until it is destroyed.
QString mensagemDe(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return {};
}

// The fake registers itself as the current spooler when built, so devices made inside a test use
// it without being told.
class RawTest : public ::testing::Test {
  protected:
    void SetUp() override {
        spooler.nomes = {QStringLiteral("PDF"), QStringLiteral("EPSON TM-T20"),
                         QStringLiteral("\\\\server\\Caixa")};
        // The default is index 0, while the lookups by name expect 1 or 2, so falling back to the
        // default would show up as a wrong index.
        spooler.padrao = 0;
    }
    SpoolerFalso spooler;
};

TEST_F(RawTest, MesmaImpressoraPorTresFormas) {
    // With or without the "RAW:" prefix, and in any case of letters, the text leads to the second
    // printer, index 1.
    for (const QString& porta : {QStringLiteral("RAW:EPSON TM-T20"), QStringLiteral("EPSON TM-T20"),
                                 QStringLiteral("raw:epson tm-t20")}) {
        TMcDevice dev;
        dev.SetPorta(porta);
        ASSERT_EQ(dev.DeviceType(), TMcDeviceType::dtRawPrinter) << porta.toStdString();
        dev.Ativar();
        dev.EnviaString("\x1b@cupom");
        dev.Desativar();
    }
    // Each send is a job of its own: three devices with one send each give three jobs.
    ASSERT_EQ(spooler.jobs.size(), 3);
    for (const auto& j : spooler.jobs) {
        EXPECT_EQ(j.indice, 1);
        EXPECT_EQ(j.titulo, QStringLiteral("TMcDevice"));
        EXPECT_EQ(j.dados, QByteArray("\x1b@cupom"));
    }
}

TEST_F(RawTest, ImpressoraDeRedePeloCompartilhamento) {
    TMcDevice dev;
    // A shared printer is found by the last part of its name: "caixa" matches "\\server\Caixa" at
    // index 2, whatever the case.
    dev.SetPorta(QStringLiteral("RAW:caixa"));
    dev.SetNomeDocumento(QStringLiteral("Cupom 15"));
    dev.Ativar();
    dev.EnviaString("x");
    // The job is already recorded although the device is still active: it leaves with the send,
    // not with the deactivation.
    ASSERT_EQ(spooler.jobs.size(), 1);
    EXPECT_EQ(spooler.jobs[0].indice, 2);
    EXPECT_EQ(spooler.jobs[0].titulo, QStringLiteral("Cupom 15"));
}

TEST_F(RawTest, ImpressoraPadrao) {
    for (const QString& porta : {QStringLiteral("*"), QStringLiteral("RAW:*")}) {
        TMcDevice dev;
        dev.SetPorta(porta);
        dev.Ativar();
        dev.EnviaString("y");
    }
    ASSERT_EQ(spooler.jobs.size(), 2);
    EXPECT_EQ(spooler.jobs[0].indice, 0);
    EXPECT_EQ(spooler.jobs[1].indice, 0);
    // No default chosen: the first installed printer.
    spooler.padrao = -1;
    // The fake prefers selecionada to padrao, so both must be -1 for it to report no current
    // printer; an earlier activation may have left a selection.
    spooler.selecionada = -1;
    TMcDevice dev;
    dev.SetPorta(QStringLiteral("*"));
    dev.Ativar();
    dev.EnviaString("z");
    EXPECT_EQ(spooler.jobs.last().indice, 0);
}

TEST_F(RawTest, Falhas) {
    TMcDevice dev;
    testsupport::TempDir dir;
    dev.SetArqLOG(dir.file("raw.log"));
    dev.SetPorta(QStringLiteral("RAW:Inexistente"));
    // The message names the printer without the "RAW:" prefix, and the trace receives the same
    // text.
    EXPECT_EQ(mensagemDe([&] { dev.Ativar(); }), QStringLiteral("Impressora não encontrada [Inexistente]"));
    EXPECT_FALSE(dev.Ativo());
    EXPECT_TRUE(QString::fromUtf8(testsupport::readFile(dir.file("raw.log")))
                    .contains(QStringLiteral(" Exception: Impressora não encontrada [Inexistente]\r\n")));

    // With an empty list and no default, "RAW:*" has nothing to fall back on. The port can be
    // changed here because the failed activation left the device inactive.
    spooler.nomes.clear();
    spooler.padrao = -1;
    dev.SetPorta(QStringLiteral("RAW:*"));
    EXPECT_EQ(mensagemDe([&] { dev.Ativar(); }),
              QStringLiteral("Erro Nenhuma impressora Padrão foi detectada"));

    // A printer removed after activation fails the next send.
    spooler.nomes = {QStringLiteral("EPSON TM-T20")};
    dev.SetPorta(QStringLiteral("RAW:EPSON TM-T20"));
    dev.Ativar();
    // The list is emptied after a good activation. The send still fails, so the printer is looked
    // up again for each send and not remembered by index.
    spooler.nomes.clear();
    EXPECT_EQ(mensagemDe([&] { dev.EnviaString("x"); }),
              QStringLiteral("Impressora não encontrada [EPSON TM-T20]"));
    dev.Desativar();

    // Without any printer object activation fails, and a send prints nothing without an error.
    SpoolerImpressao::definir(nullptr);
    // The spooler stays unset until the fixture's fake is destroyed, which puts the standard one
    // back for the tests that follow.
    TMcDevice sem;
    sem.SetPorta(QStringLiteral("RAW:X"));
    EXPECT_EQ(mensagemDe([&] { sem.Ativar(); }),
              QStringLiteral("Erro Nenhuma impressora Padrão foi detectada"));
    sem.SetDeviceType(TMcDeviceType::dtRawPrinter);
    EXPECT_NO_THROW(sem.EnviaString("x"));
    EXPECT_EQ(TMcDeviceRaw::IndiceImpressora(QStringLiteral("X")), -1);
}

// A CUPS scheduler of our own on loopback with one raw queue whose device is a file.
class CupsLocal {
  public:
    // A path in the environment comes first and is returned without a check; the usual places must
    // hold an executable. An empty result means there is no scheduler, and the test is skipped.
    static QString binario() {
        const QString env = QString::fromLocal8Bit(qgetenv("MERCANTA_CUPSD"));
        if (!env.isEmpty())
            return env;
        for (const char* c : {"/usr/sbin/cupsd", "/sbin/cupsd"})
            if (QFileInfo(QString::fromLatin1(c)).isExecutable())
                return QString::fromLatin1(c);
        return {};
    }

    // Builds a whole CUPS tree in pasta, starts cupsd on it and returns true once a queue answers.
    // On failure it returns false, with the scheduler's output and error log in erro. pasta must
    // outlive this object.
    bool iniciar(const QString& pasta, QString& erro) {
        m_pasta = pasta;
        const QString cupsd = binario();
        // /usr/sbin/cupsd -> prefix /usr, its backends and data beside it
        const QString prefixo = QFileInfo(cupsd).absoluteDir().absoluteFilePath(QStringLiteral(".."));
        for (const char* sub :
             {"state", "cache", "spool", "tmp", "ppd", "logs", "bin/backend", "bin/daemon", "bin/filter"})
            QDir(pasta).mkpath(QString::fromLatin1(sub));
        // A raw queue runs no filter, and CUPS hands a file: device nothing without one; so the
        // queue's device is a tiny backend that copies each job to saida.bin.
        QFile::link(prefixo + QStringLiteral("/lib/cups/daemon/cups-exec"),
                    pasta + QStringLiteral("/bin/daemon/cups-exec"));
        // CUPS picks a backend by the scheme of the device URI, so this file name must match the
        // "copia:" in printers.conf. Called without arguments a backend lists its devices; for a
        // job the data is in the file named by the sixth argument or, lacking that, on standard
        // input. The script cuts the scheme from the URI to get the target path and appends, so a
        // later job follows an earlier one.
        const QString backend = pasta + QStringLiteral("/bin/backend/copia");
        testsupport::writeFile(
            backend,
            QByteArrayLiteral(
                "#!/bin/sh\n"
                "[ $# -eq 0 ] && { echo 'direct copia \"Unknown\" \"Copia\"'; exit 0; }\n"
                "destino=\"${DEVICE_URI#copia:}\"\n"
                "if [ -n \"$6\" ]; then cat \"$6\" >> \"$destino\"; else cat >> \"$destino\"; fi\n"));
        ::chmod(backend.toLocal8Bit().constData(), 0700);
        // esperarSaida builds this same path again from m_pasta; change both together.
        const QString saida = pasta + QStringLiteral("/saida.bin");
        // State, spool, logs and backends all lie in the test's folder; only the data folder comes
        // from the installed CUPS. Both paths go into one arg call, so a percent sign in the first
        // is not taken for a place marker.
        testsupport::writeFile(
            pasta + QStringLiteral("/cups-files.conf"),
            QStringLiteral("ServerRoot %1\nStateDir %1/state\nCacheDir %1/cache\nRequestRoot %1/spool\n"
                           "TempDir %1/tmp\nErrorLog %1/logs/error_log\nAccessLog %1/logs/access_log\n"
                           "PageLog %1/logs/page_log\nServerBin %1/bin\nDataDir %2/share/cups\n"
                           "SystemGroup root\nSandboxing Relaxed\n")
                .arg(pasta, prefixo)
                .toUtf8());
        // The queue is marked as the default, which the "*" port at the end of the test relies on,
        // and is idle and accepting so that it takes jobs at once.
        testsupport::writeFile(
            pasta + QStringLiteral("/printers.conf"),
            QStringLiteral("<DefaultPrinter Recibo>\nDeviceURI copia:%1\nState Idle\nAccepting Yes\n"
                           "Shared No\nInfo Recibo de teste\n</DefaultPrinter>\n")
                .arg(saida)
                .toUtf8());
        // cupsd takes its port from its configuration: started on one the kernel has just handed out, and
        // on another when that one was taken before cupsd could bind it.
        auto iniciarEm = [&](int porta) -> qint64 {
            // Written again for each attempt, as the port differs. It listens on loopback alone
            // and asks for no authentication, so the test can print under whatever user runs it.
            testsupport::writeFile(
                pasta + QStringLiteral("/cupsd.conf"),
                QStringLiteral(
                    "Listen 127.0.0.1:%1\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                    "DefaultAuthType None\n<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                    "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n")
                    .arg(porta)
                    .toUtf8());
            m_proc.setProcessChannelMode(QProcess::MergedChannels);
            // With -f cupsd stays in the foreground, so m_proc is the scheduler itself. If it
            // detached, killing or waiting for m_proc would not reach it.
            m_proc.start(cupsd,
                         {QStringLiteral("-f"), QStringLiteral("-c"), pasta + QStringLiteral("/cupsd.conf"),
                          QStringLiteral("-s"), pasta + QStringLiteral("/cups-files.conf")});
            return m_proc.waitForStarted(5000) ? m_proc.processId() : 0;
        };
        auto parar = [&] {
            // The output is collected before the process is killed, and each failed attempt
            // overwrites the last one's text.
            erro = QString::fromLocal8Bit(m_proc.readAll()) +
                   QString::fromLocal8Bit(testsupport::readFile(pasta + "/logs/error_log"));
            m_proc.kill();
            m_proc.waitForFinished(2000);
        };
        m_porta = testsupport::iniciarEscutando(iniciarEm, parar);
        if (m_porta == 0) {
            erro = QStringLiteral("cupsd não escutou: ") + erro;
            return false;
        }
        const QByteArray servidor = QStringLiteral("127.0.0.1:%1").arg(m_porta).toLatin1();
        // Calls made with CUPS_HTTP_DEFAULT, here and in the test, go to this server from now on.
        cupsSetServer(servidor.constData());
        // An open port does not yet mean that the queue is loaded, so the destinations are asked
        // for up to 100 times, 100 ms apart, about ten seconds of real time.
        for (int i = 0; i < 100; ++i) {
            cups_dest_t* d = nullptr;
            const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &d);
            cupsFreeDests(n, d);
            if (n > 0)
                return true;
            if (m_proc.state() != QProcess::Running)
                break;
            QThread::msleep(100);
        }
        erro = QString::fromLocal8Bit(m_proc.readAll()) +
               QString::fromLocal8Bit(testsupport::readFile(pasta + "/logs/error_log"));
        return false;
    }

    // The default server is reset first, so that later CUPS calls do not go to a stopped
    // scheduler. cupsd gets five seconds to end by itself before it is killed, and the last wait
    // collects the killed process.
    ~CupsLocal() {
        cupsSetServer(nullptr);
        if (m_proc.state() == QProcess::Running) {
            m_proc.terminate();
            if (!m_proc.waitForFinished(5000))
                m_proc.kill();
            m_proc.waitForFinished(2000);
        }
    }

    // Printing goes on after the send has returned, so the file is read until it has at least
    // tamanho bytes. After about ten seconds it returns what is there, and the caller's comparison
    // then shows what is missing.
    QByteArray esperarSaida(int tamanho) const {
        for (int i = 0; i < 100; ++i) {
            const QByteArray b = testsupport::readFile(m_pasta + QStringLiteral("/saida.bin"));
            if (b.size() >= tamanho)
                return b;
            QThread::msleep(100);
        }
        return testsupport::readFile(m_pasta + QStringLiteral("/saida.bin"));
    }

  private:
    QString m_pasta;
    int m_porta = 0;
    QProcess m_proc;
};

TEST(RawCups, TrabalhoBrutoNumaFilaReal) {
    if (CupsLocal::binario().isEmpty())
        GTEST_SKIP() << "cupsd não instalado (pacote Debian cups-daemon)";
    SpoolerImpressao::restaurarPadrao();
    testsupport::TempDir dir;
    // Declared after the folder, so cupsd is stopped before the folder it works in is removed.
    CupsLocal cups;
    QString erro;
    ASSERT_TRUE(cups.iniciar(dir.path(), erro)) << erro.toStdString();

    TMcDevice dev;
    dev.SetPorta(QStringLiteral("RAW:recibo"));
    ASSERT_EQ(dev.DeviceType(), TMcDeviceType::dtRawPrinter);
    dev.SetNomeDocumento(QStringLiteral("Cupom 42"));
    dev.Ativar();
    // The length is given because the text ends in a zero byte, which would otherwise be lost.
    // With the 256 values added below, 15 + 256 = 271 bytes are sent.
    QByteArray recibo("\x1b@Mercanta\n\x1d\x56\x41\x00", 15);
    for (int b = 0; b < 256; ++b)
        recibo += static_cast<char>(b); // every byte value passes unchanged
    dev.EnviaString(recibo);
    dev.Desativar();
    EXPECT_EQ(cups.esperarSaida(static_cast<int>(recibo.size())), recibo);

    cups_job_t* jobs = nullptr;
    // Jobs of all users and in every state are asked for, since this one may already be finished.
    // The list is freed only after the title has been read from it.
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "Recibo", 0, CUPS_WHICHJOBS_ALL);
    ASSERT_GE(n, 1);
    EXPECT_STREQ(jobs[n - 1].title, "Cupom 42");
    cupsFreeJobs(n, jobs);

    // The default printer through "*".
    TMcDevice padrao;
    padrao.SetPorta(QStringLiteral("*"));
    padrao.Ativar();
    padrao.EnviaString("2");
    // The private queue is the sole printer seen, so none of the machine's own queues can have
    // received the job.
    EXPECT_EQ(SpoolerImpressao::atual()->Impressoras(), QStringList{QStringLiteral("Recibo")});
}

} // namespace
