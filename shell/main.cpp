// Mercanta: one instance per user, started in the program's folder on its settings and its database.
#include "app/base/Instalacao.h"
#include "app/base/KdAplicacao.h"
#include "app/base/KdInstancia.h"
#include "app/config/libConfig.h"
#include "app/ui/DialogosQt.h"
#include "app/ui/KdIdioma.h"
#include "database/KdDB.h"
#include "platform/core/BuscaICU.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Memoria.h"
#include "platform/kdcrypt/KdCrypt.h"
#include "shell/CodigoADM.h"
#include "shell/Nucleo.h"
#include "shell/SinaisEncerramento.h"
#include "shell/UnitPrincipal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <cstdio>

#include <pthread.h>
#include <signal.h>

namespace {

const char kAjuda[] =
    "Uso: mercanta [opção]\n"
    "Sem opção, abre o sistema com as configurações e o banco de dados da pasta atual.\n"
    "\n"
    "Opções:\n"
    "  --verificar          conecta ao banco de dados, mostra a versão do Firebird e sai\n"
    "                       (1 quando o banco não pôde ser aberto)\n"
    "  --hash-codigo-adm    lê um código de administrador da entrada padrão e mostra a linha\n"
    "                       que o guarda nas configurações da instalação\n"
    "  --cifrar-senha CHAVE lê uma senha da entrada padrão e mostra a linha que a guarda,\n"
    "                       criptografada com a chave desta instalação, nas configurações da\n"
    "                       instalação (CHAVE: \"EMAIL SENHA\", \"KDAPI SENHA\" ou \"RESP TEC CSRT\")\n"
    "  --medir              faz toda a inicialização sem usuário e mostra o tempo até a janela\n"
    "                       principal ficar pronta\n"
    "  --captura ARQUIVO    com --medir, grava uma imagem da janela principal em ARQUIVO (PNG)\n"
    "  -h, --help           mostra esta ajuda e sai\n";

// The command line as text, read before any application object exists (which would need a display).
QStringList lerArgumentos(int argc, char** argv) {
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

// "--verificar": start, connect and leave, for scripted checks of an installation.
int verificar() {
    DialogosFalsos gravados;
    TNucleo nucleo;
    try {
        TConfig& config = nucleo.CriarConfig();
        TDataModulo::PedirEncerramento = nullptr; // no event loop here: the module's own flag is read below
        TServicosPrincipal::PrepararBanco();
        nucleo.CriarDataModulo(config.ParametrosBanco());
        config.Carregar();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    for (const QString& a : gravados.avisos)
        std::fprintf(stderr, "%s\n", qPrintable(a));
    std::printf("Versão Firebird: %s\n", qPrintable(DataModulo->VersaoFirebird));
    return DataModulo->EncerramentoPedido() ? 1 : 0;
}

// "--hash-codigo-adm": reads an administrator code from the standard input and prints the line for
// the installation settings.
int hashCodigoADM() {
    QTextStream entrada(stdin);
    const QString codigo = entrada.readLine().trimmed();
    const QString hash = CodigoADM::GerarHash(codigo);
    if (codigo.isEmpty() || hash.isEmpty())
        return 1;
    std::printf("%s=%s\n", CodigoADM::kChave, qPrintable(hash));
    return 0;
}

// "--cifrar-senha KEY": reads a password from the standard input (never from the command line, which
// other users of the machine can list) and prints the line for the installation settings, enciphered
// under this installation's key file.
int cifrarSenha(const QStringList& args) {
    const qsizetype i = args.indexOf(QStringLiteral("--cifrar-senha"));
    const QString chave = i + 1 < args.size() ? args.at(i + 1).trimmed() : QString();
    if (!Instalacao::ChavesCifradas().contains(chave, Qt::CaseInsensitive)) {
        std::fprintf(stderr, "Informe a chave a criptografar: %s\n",
                     qPrintable(Instalacao::ChavesCifradas().join(QStringLiteral(", "))));
        return 2;
    }
    QTextStream entrada(stdin);
    QString senha = entrada.readLine();
    if (senha.endsWith(u'\r'))
        senha.chop(1);
    if (senha.isEmpty()) {
        std::fprintf(stderr, "Nenhuma senha na entrada padrão.\n");
        return 1;
    }
    try {
        std::printf("%s=%s\n", qPrintable(chave.toUpper()), qPrintable(Encripta(senha)));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

// Gives the dialog doors back to their defaults when the program ends, before their Qt objects go.
struct TPortasPadrao {
    ~TPortasPadrao() {
        Dialogos::definir(nullptr);
        TKdSistemaUI::definir(nullptr);
    }
};

// The signals that end the program, held back from the program's first instruction (before any static
// object of ours is built) until main has its handlers in place: one arriving while the libraries start
// then waits for them instead of killing the program, or being lost when the launcher ignored it.
sigset_t sinaisFim() {
    sigset_t s;
    sigemptyset(&s);
    for (int n : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&s, n);
    return s;
}

__attribute__((constructor(101))) void segurarSinaisFim() {
    const sigset_t s = sinaisFim();
    pthread_sigmask(SIG_BLOCK, &s, nullptr);
}

// The allocator's settings before the program's own objects, Qt's and the engine's, fill the heap.
__attribute__((constructor(101))) void ajustarMemoria() {
    Memoria::ManterHeap();
}

void liberarSinaisFim() {
    const sigset_t s = sinaisFim();
    pthread_sigmask(SIG_UNBLOCK, &s, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    buscaicu::Instalar();
    // Handlers first; a signal held back since the start reaches them now.
    TSinaisEncerramento::Preparar();
    liberarSinaisFim();
    QElapsedTimer inicio;
    inicio.start();
    const QStringList args = lerArgumentos(argc, argv);
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        std::fputs(kAjuda, stdout);
        return 0;
    }
    // The modes that open no window run without a display, and without an event loop to read the
    // signals: they end as a command-line tool does.
    const bool verificando = args.contains(QStringLiteral("--verificar"));
    const bool cifrando = args.contains(QStringLiteral("--cifrar-senha"));
    if (verificando || cifrando || args.contains(QStringLiteral("--hash-codigo-adm"))) {
        if (TSinaisEncerramento::Restaurar())
            return 1;
        TKdAplicacao<QCoreApplication> app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Mercanta"));
        return verificando ? verificar() : cifrando ? cifrarSenha(args) : hashCodigoADM();
    }

    KdIdioma::Preparar();
    TKdAplicacao<QApplication> app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mercanta"));
    // Asked to end by the system: no questions, no backup; the owners below close the connection.
    TSinaisEncerramento sinais;
    QObject::connect(&sinais, &TSinaisEncerramento::Encerrar, &app, [] { QCoreApplication::exit(0); });
    if (sinais.Recebido())
        return 0;
    // "--medir": the whole start-up without a user, then the time to an enabled main window.
    const bool medir = args.contains(QStringLiteral("--medir"));

    DialogosQt dialogosQt;
    DialogosGravados gravados;
    TKdSistemaUIQt sistemaQt;
    TPortasPadrao portas;
    Dialogos::definir(medir ? static_cast<Dialogos*>(&gravados) : &dialogosQt);
    TKdSistemaUI::definir(&sistemaQt);

    TKdInstancia instancia;
    TKdReinicio reinicio(&instancia);
    if (!medir && VerificarInstanciaUnica(instancia, reinicio) == TInicioInstancia::Encerrar)
        return 0;
    if (sinais.Recebido())
        return 0;

    bool encerrar = false;
    TDataModulo::PedirEncerramento = [&encerrar] { encerrar = true; };
    // Declared after the doors and the lock, so it frees the window, the data module, Config and Base first.
    TNucleo nucleo;
    TServicosPrincipal servicos = TServicosPrincipal::Padrao(nucleo);
    auto criarBase = servicos.CriarBase;
    servicos.CriarBase = [&] {
        criarBase();
        Base->DefinirInstancia(&instancia);
    };
    // The Firebird client puts its own handlers in on its first attachment (the integrity check's, with
    // the embedded engine, or the data module's): ours go back on top after each.
    auto verificarBanco = servicos.VerificarBanco;
    if (verificarBanco)
        servicos.VerificarBanco = [&] {
            // The embedded engine runs the check in threads of its own, started from here: with the
            // signals held back they reach our handlers after the check instead of the engine's.
            const sigset_t fim = sinaisFim();
            sigset_t anterior;
            pthread_sigmask(SIG_BLOCK, &fim, &anterior);
            bool danificado = false;
            try {
                danificado = verificarBanco();
            } catch (...) {
                TSinaisEncerramento::Instalar();
                pthread_sigmask(SIG_SETMASK, &anterior, nullptr);
                throw;
            }
            TSinaisEncerramento::Instalar();
            pthread_sigmask(SIG_SETMASK, &anterior, nullptr);
            return danificado;
        };
    auto criarDataModulo = servicos.CriarDataModulo;
    servicos.CriarDataModulo = [&] {
        criarDataModulo();
        TSinaisEncerramento::Instalar();
    };

    QApplication::setQuitOnLastWindowClosed(false);
    TFormPrincipal& janela = nucleo.CriarJanela(servicos);
    QObject::connect(&janela, &TFormPrincipal::Encerrado, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    janela.FormCreate();
    if (sinais.Recebido())
        return 0;
    // Without a data module the program cannot work: the failure has been shown, the run ends here.
    const bool semBanco = !DataModulo;
    if (medir || encerrar || semBanco) {
        // No exit question and no backup: the run ends before the window is used.
        if (medir) {
            std::printf("Janela principal habilitada em %lld ms\n", static_cast<long long>(inicio.elapsed()));
            // Out at once, before the way out: whoever times the start sees the window's moment.
            std::fflush(stdout);
        }
        // "--captura <file.png>": a picture of the window as the start-up left it.
        const qsizetype c = args.indexOf(QStringLiteral("--captura"));
        if (medir && c > 0 && c + 1 < args.size())
            janela.grab().save(args.at(c + 1));
        for (const QString& a : gravados.avisos)
            std::fprintf(stderr, "%s\n", qPrintable(a));
        return encerrar || semBanco ? 1 : 0;
    }
    janela.show();
    const int r = app.exec();
    // A restart and a signal end the loop without the shut-down sequence; the nucleus frees what is left.
    return sinais.Recebido() ? 0 : r;
}
