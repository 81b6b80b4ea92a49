/*
 * Exercises the parts of the base layer that touch the operating system: choosers, child
 * processes, the single-instance lock and restart, hashing and folders, carried files and the
 * exception log. Dialogs, the clock and the restart actions are replaced by fakes or callbacks,
 * while processes, files and sockets are real. Two tests act as helpers: they skip themselves
 * unless an environment variable is set, and other tests start this same executable with a filter
 * to run them in a separate process. Tests that write to relative paths first move into a
 * temporary folder, so the guard must exist before the call under test.
 */
#include "app/base/KdBase.h"
#include "app/base/KdInstancia.h"
#include "app/base/KdProcesso.h"
#include "platform/core/Dialogos.h"
#include "platform/core/KdSistemaUI.h"
#include "tests/support/RelogioFalso.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>

#include <csignal>
#include <stdexcept>

// Found by argument-dependent lookup, which is why it lives in Qt's namespace; failures then print
// the text itself.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// ---- file and folder choosers
// ------------------------------------------------------------------------------

TEST(KdSistemaUI, EscolhasPassamPelaInterface) {
    TKdSistemaUIFalso ui;
    // Answers are used up in call order, one per chooser. The null string stands for a cancelled
    // dialog, and a line break separates several chosen files.
    ui.respostas << u"/tmp/pasta"_qs << QString() << u"/a.xml\n/b.xml"_qs << u"/s.csv"_qs;
    QString pasta = u"antigo"_qs;
    EXPECT_TRUE(TKdBase::SelecionarPasta(u"Escolha"_qs, pasta));
    EXPECT_EQ(pasta, u"/tmp/pasta"_qs);
    QString arquivo = u"antigo"_qs;
    EXPECT_FALSE(TKdBase::AbrirArquivo(u"Abrir"_qs, u"XML|*.xml"_qs, arquivo));
    EXPECT_EQ(arquivo, QString()); // cleared even when cancelled
    QStringList lista{u"/ja.xml"_qs};
    EXPECT_TRUE(TKdBase::AbrirArquivos(u"Vários"_qs, u"XML|*.xml"_qs, lista));
    // Chosen files are appended, so what the list already held stays in front.
    EXPECT_EQ(lista, (QStringList{u"/ja.xml"_qs, u"/a.xml"_qs, u"/b.xml"_qs}));
    EXPECT_TRUE(TKdBase::SalvarArquivo(u"Salvar"_qs, u"CSV|*.csv"_qs, arquivo));
    EXPECT_EQ(arquivo, u"/s.csv"_qs);
    EXPECT_EQ(ui.titulos, (QStringList{u"Escolha"_qs, u"Abrir"_qs, u"Vários"_qs, u"Salvar"_qs}));
    TKdBase::CopiarAreaTransferencia(u"copiado"_qs);
    EXPECT_EQ(TKdBase::ColarAreaTransferencia(), u"copiado"_qs);
    TKdBase::AbrirURL(u"https://exemplo.invalid"_qs);
    EXPECT_EQ(ui.urls, QStringList{u"https://exemplo.invalid"_qs});
}

// ---- processes
// -----------------------------------------------------------------------------------------------

TEST(KdProcesso, CodigosDeSaidaDaLinhaDeComando) {
    // Success needs both a finished process and exit code 0, and the last argument asks for the
    // wait. The same "exit 0" therefore returns true when waited for and false when not.
    EXPECT_FALSE(TKdBase::ExecutarComando(u"exit 3"_qs, false, true));
    EXPECT_TRUE(TKdBase::ExecutarComando(u"exit 0"_qs, false, true));
    EXPECT_FALSE(TKdBase::ExecutarComando(u"exit 0"_qs, false, false)); // not waited for: not finished
    testsupport::TempDir dir;
    const QString alvo = dir.file(u"saida.txt"_qs);
    // The redirection works only if a shell interprets the command line, hence the quotes around
    // the target path.
    EXPECT_TRUE(TKdBase::ExecutarComando(u"echo ok > '"_qs + alvo + u"'"_qs, true, true));
    EXPECT_EQ(testsupport::readFile(alvo), QByteArray("ok\n"));
}

TEST(KdProcesso, ListaDeArgumentosSemShell) {
    const QString perigoso = u"a; echo INJETADO $(id) `id` > /tmp/x"_qs;
    const TResultadoProcesso r = TKdProcesso::Executar(u"/usr/bin/printf"_qs, {u"%s"_qs, perigoso});
    EXPECT_TRUE(r.Sucesso());
    // The text returns byte for byte as one argument. Had a shell seen it, the semicolon,
    // substitutions and redirection would have been acted on.
    EXPECT_EQ(QString::fromUtf8(r.Saida), perigoso);
    // A non-zero exit is a normal result and not an exception: the process counts as finished, and
    // its code and error output are kept apart from Saida.
    const TResultadoProcesso falha =
        TKdProcesso::Executar(u"/bin/sh"_qs, {u"-c"_qs, u"echo erro >&2; exit 7"_qs});
    EXPECT_TRUE(falha.Terminado);
    EXPECT_EQ(falha.Codigo, 7);
    EXPECT_EQ(falha.Erros, QByteArray("erro\n"));
    TOpcoesProcesso entrada;
    // wc reads until end of input, so the call can return only if the input is written and the
    // channel is then closed.
    entrada.Entrada = "linha1\nlinha2\n";
    EXPECT_EQ(TKdProcesso::Executar(u"/usr/bin/wc"_qs, {u"-l"_qs}, entrada).Saida.trimmed(), QByteArray("2"));
    // A program that cannot be started has no result to report, so this case throws.
    EXPECT_THROW(TKdProcesso::Executar(u"/nao/existe/programa"_qs, {}), Exception);
}

TEST(KdProcesso, AmbienteSoDoFilhoELimiteDeTempo) {
    TOpcoesProcesso op;
    op.Ambiente.insert(u"ISC_PASSWORD"_qs, u"segredo-do-banco"_qs);
    const TResultadoProcesso r = TKdProcesso::Executar(u"/usr/bin/env"_qs, {}, op);
    EXPECT_TRUE(r.Saida.contains("ISC_PASSWORD=segredo-do-banco"));
    // The variable must not leak into this process, where later children would inherit it.
    EXPECT_TRUE(qgetenv("ISC_PASSWORD").isEmpty());
    TOpcoesProcesso limite;
    // The child would sleep for 20 seconds. The 200 ms limit must cut it short, and the 5-second
    // bound below leaves room for a slow machine while still proving that the full sleep was not
    // waited for.
    limite.LimiteMs = 200;
    QElapsedTimer t;
    t.start();
    const TResultadoProcesso lento = TKdProcesso::Executar(u"/bin/sleep"_qs, {u"20"_qs}, limite);
    EXPECT_TRUE(lento.Iniciado);
    EXPECT_FALSE(lento.Terminado);
    EXPECT_LT(t.elapsed(), 5000);
}

// Reads one entry of a process's /proc folder. The result is empty if the process has gone or the
// entry cannot be opened; otherwise it holds NUL-separated strings, which QByteArray searches
// without stopping at the NULs.
QByteArray lerProc(qint64 pid, const char* arquivo) {
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(arquivo)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(KdProcesso, FerramentaFirebirdRecebeSenhaPeloAmbiente) {
    const QString gbak = QStandardPaths::findExecutable(u"gbak"_qs);
    if (gbak.isEmpty())
        GTEST_SKIP() << "gbak não instalado";
    // A server that accepts and never answers keeps the tool alive while its process is inspected.
    QTcpServer mudo;
    // No port is given, so the system picks a free one, and the database address below takes it
    // from serverPort().
    ASSERT_TRUE(mudo.listen(QHostAddress::LocalHost));
    testsupport::TempDir dir;
    const QString senha = u"Senha#Forte-123"_qs;
    TOpcoesProcesso op;
    op.Ambiente.insert(u"ISC_PASSWORD"_qs, senha);
    op.Ambiente.insert(u"ISC_USER"_qs, u"SYSDBA"_qs);
    // Only a backstop: the callback normally ends the tool with SIGTERM long before ten seconds.
    op.LimiteMs = 10000;
    QByteArray linha, ambiente;
    // The inspection must happen while Executar is still running, because the /proc entries vanish
    // with the process. The loop tries up to 200 times with 5 ms pauses, about one second, and
    // then goes on, so a failure shows in the checks below and not as a hang.
    op.AoIniciar = [&](qint64 pid) {
        // The start notice can come while the child is still becoming the tool: wait for its image.
        for (int i = 0; i < 200 && !linha.contains("gbak"); ++i) {
            linha = lerProc(pid, "cmdline");
            if (!linha.contains("gbak"))
                QThread::msleep(5);
        }
        // Read only after the command line shows the tool: until the child has replaced its image,
        // environ still describes the parent's environment.
        ambiente = lerProc(pid, "environ");
        ::kill(pid_t(pid), SIGTERM);
    };
    const QString banco =
        u"127.0.0.1/"_qs + QString::number(mudo.serverPort()) + u":"_qs + dir.file(u"x.fdb"_qs);
    TKdProcesso::Executar(gbak, {u"-b"_qs, banco, dir.file(u"x.fbk"_qs)}, op);
    // Guards the negative check below, which an empty command line would pass without proving
    // anything.
    ASSERT_FALSE(linha.isEmpty());
    EXPECT_TRUE(linha.contains("gbak"));
    EXPECT_FALSE(linha.contains(senha.toUtf8()));
    EXPECT_TRUE(ambiente.contains("ISC_PASSWORD=" + senha.toUtf8()));
}

// ---- single instance and restart
// -------------------------------------------------------------------------------

// Not a test of its own: the lock holder that the instance tests start as a separate process.
TEST(KdInstanciaAuxiliar, SegurarTrava) {
    // The path comes through the environment, so an ordinary run of the whole suite skips this
    // test and does not spend 30 seconds on it.
    const QString arquivo = qEnvironmentVariable("MERCANTA_TESTE_TRAVA");
    if (arquivo.isEmpty())
        GTEST_SKIP() << "só como processo auxiliar";
    TKdInstancia trava(arquivo);
    ASSERT_TRUE(trava.Adquirir());
    // Printed only once the lock is held, since the parent takes this word as its signal to go on.
    // The flush is needed because output to a pipe is buffered and would otherwise stay here
    // during the sleep.
    std::printf("pronto\n");
    std::fflush(stdout);
    // Holds the lock long enough for a test to act on it, yet ends by itself if the parent dies
    // without killing it.
    QThread::sleep(30);
}

// Gives each test a lock held by another live process. SetUp starts this same executable as the
// helper, so the recorded PID belongs to the same program, and TearDown stops the helper if the
// test did not.
class KdInstancia : public ::testing::Test {
  protected:
    testsupport::TempDir dir;
    QProcess outro;
    QString arquivo() const { return dir.file(u"Mercanta.lock"_qs); }
    void SetUp() override {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"MERCANTA_TESTE_TRAVA"_qs, arquivo());
        outro.setProcessEnvironment(env);
        outro.start(QCoreApplication::applicationFilePath(),
                    {u"--gtest_filter=KdInstanciaAuxiliar.SegurarTrava"_qs});
        ASSERT_TRUE(outro.waitForStarted());
        QByteArray lido;
        // Output can arrive in pieces and the test framework prints its own lines first, so the
        // text is accumulated. The wait returns false after ten silent seconds or when the helper
        // ends, and the check after the loop then reports it.
        while (!lido.contains("pronto") && outro.waitForReadyRead(10000))
            lido += outro.readAllStandardOutput();
        ASSERT_TRUE(lido.contains("pronto"));
    }
    void TearDown() override {
        if (outro.state() != QProcess::NotRunning) {
            // The helper is asleep and would not leave by itself in time; waiting afterwards makes
            // sure it is gone before the folder is removed.
            outro.kill();
            outro.waitForFinished();
        }
    }
};

TEST_F(KdInstancia, SegundaInstanciaRespondidaNao) {
    // No answer is queued, and the question then counts as a No.
    DialogosFalsos dialogos;
    TKdInstancia trava(arquivo());
    TKdReinicio reinicio(&trava);
    int iniciados = 0;
    // Replaced so that no copy of the test program is launched; the counter shows whether a start
    // was attempted. EncerrarEste is emptied for the same reason, to keep this process running.
    reinicio.Iniciar = [&](const QString&, const QStringList&, const QMap<QString, QString>&) {
        ++iniciados;
    };
    reinicio.EncerrarEste = [] {};
    EXPECT_EQ(VerificarInstanciaUnica(trava, reinicio), TInicioInstancia::Encerrar);
    EXPECT_EQ(dialogos.perguntas,
              QStringList{u"Outro sistema já está aberto, deseja fechalo e iniciar uma nova instacia?"_qs});
    EXPECT_EQ(iniciados, 0);
    // The holder's PID can be read by an object that does not own the lock.
    EXPECT_EQ(trava.PidRegistrado(), outro.processId());
    EXPECT_FALSE(outro.waitForFinished(300)); // the first instance is untouched
}

TEST_F(KdInstancia, SegundaInstanciaRespondidaSim) {
    DialogosFalsos dialogos;
    dialogos.respostas << true;
    TKdInstancia trava(arquivo());
    TKdReinicio reinicio(&trava);
    QString programa;
    QMap<QString, QString> ambiente;
    bool encerrou = false;
    // Keeps what would have been launched. Parar is left as it is, so the helper process really is
    // stopped.
    reinicio.Iniciar = [&](const QString& p, const QStringList&, const QMap<QString, QString>& a) {
        programa = p;
        ambiente = a;
    };
    reinicio.EncerrarEste = [&] { encerrou = true; };
    // Encerrar is also the result after a Yes: this process gives way to the fresh instance it has
    // just asked for.
    EXPECT_EQ(VerificarInstanciaUnica(trava, reinicio), TInicioInstancia::Encerrar);
    EXPECT_TRUE(outro.waitForFinished(5000)); // the recorded process was stopped
    EXPECT_EQ(programa, QCoreApplication::applicationFilePath());
    // The fresh copy gets this variable in its environment, set to 1.
    EXPECT_EQ(ambiente.value(QString::fromLatin1(TKdReinicio::VariavelAguardar)), u"1"_qs);
    EXPECT_TRUE(encerrou);
    // The fresh instance finds the lock free.
    TKdInstancia nova(arquivo());
    EXPECT_TRUE(nova.Adquirir());
    // Taking the lock must overwrite the PID of the stopped process, or the next question would be
    // about a process that no longer exists.
    EXPECT_EQ(nova.PidRegistrado(), QCoreApplication::applicationPid());
}

TEST(KdInstanciaLivre, AdquireEReiniciaASiMesma) {
    DialogosFalsos dialogos;
    testsupport::TempDir dir;
    TKdInstancia trava(dir.file(u"Mercanta.lock"_qs));
    TKdReinicio reinicio(&trava);
    int parados = 0;
    bool iniciou = false;
    // Counts stop requests without sending a signal, which here would hit the test itself.
    reinicio.Parar = [&](qint64) { ++parados; };
    reinicio.Iniciar = [&](const QString&, const QStringList&, const QMap<QString, QString>&) {
        iniciou = true;
        // The lock is already free when the fresh instance starts.
        TKdInstancia nova(trava.Arquivo());
        // This check runs only if the callback is called, so the later test of iniciou is what
        // proves that it took place.
        EXPECT_TRUE(nova.Adquirir());
    };
    reinicio.EncerrarEste = [] {};
    EXPECT_EQ(VerificarInstanciaUnica(trava, reinicio), TInicioInstancia::Continuar);
    EXPECT_TRUE(dialogos.perguntas.isEmpty());
    TKdInstancia segunda(trava.Arquivo());
    // Ownership belongs to the object, not to the process: a second object in the same process is
    // refused while the first holds the lock.
    EXPECT_FALSE(segunda.Adquirir());
    reinicio.Executar(); // restart from the running instance: nothing is stopped by signal
    EXPECT_EQ(parados, 0);
    EXPECT_TRUE(iniciou);
    // A PID alone does not identify the program, since numbers are reused. PID 1 exists but runs
    // something else, so it must not match.
    EXPECT_FALSE(TKdReinicio::MesmoPrograma(1, QCoreApplication::applicationFilePath()));
    EXPECT_TRUE(TKdReinicio::MesmoPrograma(QCoreApplication::applicationPid(),
                                           QCoreApplication::applicationFilePath()));
}

// ---- system services
// -------------------------------------------------------------------------------------------

TEST(KdBaseSistema, SHA1ComoSha1sum) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file(u"vazio"_qs), {});
    // This is the well-known SHA-1 of empty input, so an empty file is hashed and not treated as
    // an error.
    EXPECT_EQ(TKdBase::CalcularSHA1(dir.file(u"vazio"_qs)), u"da39a3ee5e6b4b0d3255bfef95601890afd80709"_qs);
    QByteArray dados;
    // The values run through 0 to 250 and repeat every 251 bytes, so the data includes NUL, CR and
    // LF, which a text-mode read could alter.
    for (int i = 0; i < 5000; ++i)
        dados += char(i * 7 % 251);
    testsupport::writeFile(dir.file(u"dados"_qs), dados);
    const TResultadoProcesso r = TKdProcesso::Executar(u"sha1sum"_qs, {dir.file(u"dados"_qs)});
    ASSERT_TRUE(r.Sucesso());
    // sha1sum prints 40 hex digits followed by the file name; only the digits are compared.
    EXPECT_EQ(TKdBase::CalcularSHA1(dir.file(u"dados"_qs)), QString::fromLatin1(r.Saida.left(40)));
    // A missing file gives an empty string, which cannot be confused with a digest.
    EXPECT_EQ(TKdBase::CalcularSHA1(dir.file(u"nao_existe"_qs)), QString());
}

TEST(KdBaseSistema, ProvaDeInternetLocal) {
    QTcpServer servidor;
    ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost));
    // The server only listens and sends no reply, so an accepted connection has to be enough for
    // success.
    EXPECT_TRUE(
        TKdBase::VerificarInternet(u"http://127.0.0.1:"_qs + QString::number(servidor.serverPort()), 2000));
    // Taken before closing, because serverPort() returns 0 once the server no longer listens.
    const quint16 porta = servidor.serverPort();
    servidor.close();
    EXPECT_FALSE(TKdBase::VerificarInternet(u"http://127.0.0.1:"_qs + QString::number(porta), 2000));
}

TEST(KdBaseSistema, PastasEVersao) {
    testsupport::TempDir dir;
    QDir(dir.path()).mkpath(u"a/b"_qs);
    testsupport::writeFile(dir.file(u"a/1.txt"_qs), "1");
    testsupport::writeFile(dir.file(u"a/b/2.txt"_qs), "2");
    QStringList lista{u"existente"_qs};
    TKdBase::ListarArquivos(dir.file(u"a"_qs), lista);
    // Folder listings have no fixed order, so the result is sorted before comparing. The entry
    // that was there beforehand must survive the call.
    lista.sort();
    EXPECT_EQ(lista, (QStringList{dir.file(u"a/1.txt"_qs), dir.file(u"a/b/2.txt"_qs), u"existente"_qs}));
    TKdBase::ApagarPasta(dir.file(u"a"_qs));
    EXPECT_FALSE(QFileInfo::exists(dir.file(u"a"_qs)));
    // Deleting a folder that does not exist must pass quietly.
    TKdBase::ApagarPasta(dir.file(u"nao_existe"_qs));
    EXPECT_EQ(TKdBase::LerPastaSistema(), QCoreApplication::applicationDirPath());
    EXPECT_FALSE(TKdBase::LerPastaSistema().endsWith(u'/'));
    EXPECT_TRUE(
        QRegularExpression(u"^\\d\\d\\.\\d\\d\\.\\d\\d$"_qs).match(TKdBase::LerVersaoSistema()).hasMatch());
}

TEST(KdBaseSistema, ContagemADM) {
    TKdBase base;
    int expirou = 0;
    // Switches ADM off from inside the expiry call, so the counter has to tolerate being changed
    // by its own callback.
    base.DefinirAoExpirarADM([&] {
        ++expirou;
        base.DefinirADM(false); // as the settings object does when ADM is switched off
    });
    EXPECT_EQ(base.SegundosADM(), 0);
    base.DefinirADM(true);
    EXPECT_EQ(base.SegundosADM(), 180);
    EXPECT_TRUE(base.TimerADMAtivo());
    // Calls the tick by hand in place of waiting for the timer. From 180, 100 ticks leave 80 and
    // 79 more leave 1, still without expiry; the next one reaches 0 and fires once.
    for (int i = 0; i < 100; ++i)
        base.ContarTempoADM();
    base.DefinirADM(true); // already on: not restarted
    EXPECT_EQ(base.SegundosADM(), 80);
    for (int i = 0; i < 79; ++i)
        base.ContarTempoADM();
    EXPECT_EQ(base.SegundosADM(), 1);
    EXPECT_EQ(expirou, 0);
    base.ContarTempoADM();
    EXPECT_EQ(expirou, 1);
    EXPECT_FALSE(base.TimerADMAtivo());
    EXPECT_EQ(base.SegundosADM(), 0);
}

// ---- carried files
// ---------------------------------------------------------------------------------------------

TEST(KdRecursos, EscritaDosArquivosCarregados) {
    testsupport::TempDir dir;
    // Carried files go to relative names, so the temporary folder becomes the current one. The
    // guard is declared after the folder and is therefore destroyed before it.
    testsupport::DirGuard guarda(dir.path());
    DialogosFalsos dialogos;
    TKdBase base;
    base.Inicializar();
    const QStringList arquivos = TKdBase::ArquivosCarregados();
    EXPECT_EQ(testsupport::readFile(u"logo300x300.bmp"_qs), TKdBase::LerRecurso(u"logo300x300"_qs));
    EXPECT_TRUE(testsupport::readFile(u"logo300x300.bmp"_qs).startsWith("BM"));
    // A build may lack the translation. Without it Inicializar must warn and carry on; with it the
    // file must equal the resource.
    if (TKdBase::LerRecurso(u"pt-BR"_qs).isEmpty()) {
        EXPECT_EQ(dialogos.avisos, QStringList{u"O resource pt-BR não foi encontrado!"_qs});
    } else {
        EXPECT_TRUE(dialogos.avisos.isEmpty());
        EXPECT_EQ(testsupport::readFile(u"pt-BR.qm"_qs), TKdBase::LerRecurso(u"pt-BR"_qs));
    }
    EXPECT_FALSE(QFileInfo::exists(u"fundo.png"_qs)); // read by the windows, never written
    EXPECT_FALSE(TKdBase::LerRecurso(u"FUNDO"_qs).isEmpty());

    // Present files are never compared or replaced, a zero-byte one included.
    testsupport::writeFile(u"logo300x300.bmp"_qs, {});
    const QDateTime antes = QFileInfo(u"logo300x300.bmp"_qs).lastModified();
    base.Inicializar();
    EXPECT_EQ(QFileInfo(u"logo300x300.bmp"_qs).size(), 0);
    EXPECT_EQ(QFileInfo(u"logo300x300.bmp"_qs).lastModified(), antes);

    // Extension removal and lookup ignore ASCII case.
    EXPECT_TRUE(TKdBase::SalvarRecurso(u"./LOGO300X300.BMP"_qs));
    // The file keeps the spelling asked for, although the resource was found under its lower-case
    // name.
    EXPECT_TRUE(testsupport::readFile(u"LOGO300X300.BMP"_qs).startsWith("BM"));
    // Drops the notices left by the steps above, so the exact comparison below sees only this
    // failure.
    dialogos.avisos.clear();
    EXPECT_FALSE(TKdBase::SalvarRecurso(u"./LIBXML2.DLL"_qs)); // native libraries come from the system
    EXPECT_EQ(dialogos.avisos, QStringList{u"O resource LIBXML2 não foi encontrado!"_qs});
    EXPECT_FALSE(QFileInfo::exists(u"LIBXML2.DLL"_qs));
}

// ---- exception logger
// ------------------------------------------------------------------------------------------

[[gnu::noinline]] void lancarErroDeBanco() {
    // The carriage return is deliberate: the log must keep the message on one line, while the
    // dialog shows it unchanged.
    throw EDatabaseError(u"Falha na gravação\rTabela VENDAS"_qs);
}

TEST(KdRegistroErros, TresLinhasPorExcecao) {
    testsupport::TempDir dir;
    testsupport::DirGuard guarda(dir.path());
    DialogosFalsos dialogos;
    // A fixed clock makes the date and time of the first log line predictable to the second.
    testsupport::RelogioFalso relogio(QDateTime(QDate(2025, 3, 5), QTime(14, 7, 9)));
    TKdBase base;
    int desconexoes = 0;
    try {
        lancarErroDeBanco();
    } catch (...) {
        base.RegistrarErroAtual(); // no data module yet: nothing to disconnect
    }
    // Set between the two failures, so the expected count of one comes from the second failure
    // alone.
    base.DefinirDesconexao([&] { ++desconexoes; });
    try {
        throw std::runtime_error("segundo");
    } catch (...) {
        base.RegistrarErroAtual();
    }
    const QByteArray log = testsupport::readFile(u"Log_Erros.txt"_qs);
    // Each record is three lines ended by CRLF: heading, location and a rule of 64 equals signs.
    // Two records make six breaks and so seven pieces, the last one empty.
    const QStringList linhas = QString::fromUtf8(log).split(u"\r\n"_qs);
    ASSERT_EQ(linhas.size(), 7) << log.toStdString(); // six lines and the final break
    EXPECT_EQ(linhas[0], u"05/03/2025 - 14:07:09 >> EDatabaseError >> Falha na gravação Tabela VENDAS"_qs);
    // The location reads as function, line number and file name. It is required in this form only
    // where addr2line is installed to resolve addresses.
    const QRegularExpression local(u"^\\S.* \\d+ KdSistemaTest\\.cpp$"_qs);
    if (!QStandardPaths::findExecutable(u"addr2line"_qs).isEmpty()) {
        EXPECT_TRUE(local.match(linhas[1]).hasMatch()) << linhas[1].toStdString();
    }
    // An unresolved location may be left blank, but a wrong function name is not accepted.
    EXPECT_TRUE(linhas[1].contains(u"lancarErroDeBanco"_qs) || linhas[1].isEmpty())
        << linhas[1].toStdString();
    EXPECT_EQ(linhas[2], QString(64, u'='));
    const QRegularExpression primeira(u"^\\d\\d/\\d\\d/\\d{4} - \\d\\d:\\d\\d:\\d\\d >> [\\w:]+ >> .*$"_qs);
    EXPECT_TRUE(primeira.match(linhas[3]).hasMatch());
    // The class name is the readable C++ name with its namespace, not the mangled symbol.
    EXPECT_TRUE(linhas[3].endsWith(u">> std::runtime_error >> segundo"_qs));
    EXPECT_EQ(linhas[5], QString(64, u'='));
    // The log names the class; the user reads the message alone.
    EXPECT_EQ(dialogos.avisos, (QStringList{u"Falha na gravação\rTabela VENDAS"_qs, u"segundo"_qs}));
    EXPECT_EQ(desconexoes, 1);
    EXPECT_FALSE(QFileInfo::exists(u"Temp.txt"_qs));
}

// Throws and catches an exception of its own. It is kept out of line so that, if the logger picked
// the wrong throw, this name would appear in the location.
[[gnu::noinline]] void lancarEEngolirOutro() {
    try {
        throw std::runtime_error("interno");
    } catch (const std::exception&) {
    }
}

// A handler that throws and swallows something of its own before re-throwing: the record still names
// where the failure was raised, not the last throw on the thread.
TEST(KdRegistroErros, LocalizacaoEDaFalhaNaoDoUltimoLancamento) {
    testsupport::TempDir dir;
    testsupport::DirGuard guarda(dir.path());
    DialogosFalsos dialogos;
    TKdBase base;
    try {
        try {
            lancarErroDeBanco();
        } catch (...) {
            lancarEEngolirOutro();
            throw;
        }
    } catch (...) {
        base.RegistrarErroAtual();
    }
    const QStringList linhas =
        QString::fromUtf8(testsupport::readFile(u"Log_Erros.txt"_qs)).split(u"\r\n"_qs);
    // Stops here if no complete record was written, because indexing a shorter list would abort
    // the whole run.
    ASSERT_GE(linhas.size(), 3);
    EXPECT_FALSE(linhas[1].contains(u"lancarEEngolirOutro"_qs)) << linhas[1].toStdString();
    if (!QStandardPaths::findExecutable(u"addr2line"_qs).isEmpty()) {
        EXPECT_TRUE(linhas[1].contains(u"lancarErroDeBanco"_qs)) << linhas[1].toStdString();
    }
}

TEST(KdRegistroErros, SegredosNaoChegamAoLog) {
    testsupport::TempDir dir;
    testsupport::DirGuard guarda(dir.path());
    DialogosFalsos dialogos;
    TKdBase base;
    // Two ways of hiding are tested: a registered value is masked wherever it appears, and a value
    // after a word such as "password=" or "senha:" is masked without being registered. The quoted
    // one contains a space and must go whole.
    TKdBase::RegistrarSegredo(u"masterkey-XYZ"_qs);
    base.RegistrarErro(u"EDatabaseError"_qs, u"login masterkey-XYZ recusado; password=abc123 senha: 'x y'"_qs,
                       {});
    const QByteArray log = testsupport::readFile(u"Log_Erros.txt"_qs);
    EXPECT_FALSE(log.contains("masterkey-XYZ"));
    EXPECT_FALSE(log.contains("abc123"));
    EXPECT_FALSE(log.contains("x y"));
    EXPECT_TRUE(log.contains("password=****"));
    ASSERT_EQ(dialogos.avisos.size(), 1);
    // The dialog needs the same masking as the log, since the text reaches the user as well.
    EXPECT_FALSE(dialogos.avisos[0].contains(u"masterkey-XYZ"_qs));
}

// A log that cannot be written (a folder of that name) neither ends the program nor hides the message:
// the handler returns, the user reads what happened and the connection is closed.
TEST(KdRegistroErros, UmLogQueNaoPodeSerGravadoNaoEncerraNemCalaAMensagem) {
    testsupport::TempDir dir;
    testsupport::DirGuard guarda(dir.path());
    // A folder of that name cannot be opened as a file for writing, which makes the log fail
    // without relying on permissions.
    ASSERT_TRUE(QDir().mkdir(u"Log_Erros.txt"_qs));
    DialogosFalsos dialogos;
    TKdBase base;
    int desconexoes = 0;
    base.DefinirDesconexao([&] { ++desconexoes; });
    try {
        lancarErroDeBanco();
    } catch (...) {
        // This runs inside a handler, where a second exception escaping would replace the one
        // being reported.
        EXPECT_NO_THROW(base.RegistrarErroAtual());
    }
    EXPECT_EQ(dialogos.avisos, QStringList{u"Falha na gravação\rTabela VENDAS"_qs});
    EXPECT_EQ(desconexoes, 1);
}

// Not a test of its own: the uncaught-exception process that the test below starts.
TEST(KdRegistroErrosAuxiliar, ExcecaoNaoTratada) {
    if (!qEnvironmentVariableIsSet("MERCANTA_TESTE_TERMINATE"))
        GTEST_SKIP() << "só como processo auxiliar";
    // Static, so that the object Base points to outlives this function and still exists when the
    // uncaught exception is logged.
    static TKdBase base;
    Base = &base;
    TKdBase::InstalarRegistroErros();
    // Nothing here catches it; with the framework's own catching turned off by the parent, it ends
    // in std::terminate.
    throw std::logic_error("escapou");
}

TEST(KdRegistroErros, ExcecaoQueEscapaChegaAoLog) {
    testsupport::TempDir dir;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"MERCANTA_TESTE_TERMINATE"_qs, u"1"_qs);
    p.setProcessEnvironment(env);
    // The log is written to the current folder of the process, so this is what places it where the
    // parent looks.
    p.setWorkingDirectory(dir.path());
    // Without the second option the test framework would catch the exception and report an
    // ordinary failure, and the path under test would not run.
    p.start(
        QCoreApplication::applicationFilePath(),
        {u"--gtest_filter=KdRegistroErrosAuxiliar.ExcecaoNaoTratada"_qs, u"--gtest_catch_exceptions=0"_qs});
    ASSERT_TRUE(p.waitForFinished(30000));
    // Logging must not turn the crash into a normal exit: the process still ends abnormally.
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
    const QString log = QString::fromUtf8(testsupport::readFile(dir.file(u"Log_Erros.txt"_qs)));
    EXPECT_TRUE(log.contains(u">> std::logic_error >> escapou\r\n"_qs)) << log.toStdString();
    // Three breaks are exactly one record, so the failure is not logged twice on its way out.
    EXPECT_EQ(log.count(u"\r\n"_qs), 3);
}

} // namespace

// An engine's message naming its internals reaches the user as what happened and where to mend it; the
// log keeps the class and the original words for whoever investigates.
TEST(KdRegistroErros, InternalNamesReachTheUserAsWhatToDo) {
    testsupport::TempDir dir;
    testsupport::DirGuard guarda(dir.path());
    DialogosFalsos dialogos;
    TKdBase base;
    base.RegistrarErro(u"EMcDFeException"_qs,
                       u"DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !"_qs, {});
    // The notice is replaced as a whole: none of the engine's property names may remain, and the
    // text must point to the settings where the certificate is configured.
    EXPECT_EQ(dialogos.avisos, QStringList{TKdBase::SemCertificado});
    EXPECT_TRUE(TKdBase::SemCertificado.contains(u"Configurações Fiscais"_qs));
    EXPECT_FALSE(dialogos.avisos[0].contains(u"PFX"_qs));
    EXPECT_TRUE(testsupport::readFile(u"Log_Erros.txt"_qs).contains("EMcDFeException >> DadosPFX"));
}
