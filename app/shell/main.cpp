// Mercanta: one instance per user, started in the program's folder on its settings and its database.
#include "app/base/KdAplicacao.h"
#include "app/base/KdInstancia.h"
#include "app/config/libConfig.h"
#include "app/shell/CodigoADM.h"
#include "app/shell/UnitPrincipal.h"
#include "app/ui/DialogosQt.h"
#include "app/ui/KdIdioma.h"
#include "database/KdDB.h"
#include "platform/core/Dialogos.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <cstdio>
#include <memory>

namespace {

// "--verificar": start, connect and leave, for scripted checks of an installation.
int verificar() {
    DialogosGravados gravados;
    Dialogos::definir(&gravados);
    std::unique_ptr<TConfig> config;
    std::unique_ptr<TDataModulo> dados;
    try {
        config = std::make_unique<TConfig>();
        Config = config.get();
        TDataModulo::PedirEncerramento = [] { QApplication::exit(1); };
        TServicosPrincipal::PrepararBanco();
        dados = std::make_unique<TDataModulo>(config->ParametrosBanco());
        DataModulo = dados.get();
        config->Carregar();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    for (const QString& a : gravados.avisos) std::fprintf(stderr, "%s\n", qPrintable(a));
    std::printf("Versão Firebird: %s\n", qPrintable(dados->VersaoFirebird));
    const int r = dados->EncerramentoPedido() ? 1 : 0;
    DataModulo = nullptr;
    dados.reset();
    Config = nullptr;
    Dialogos::definir(nullptr);
    return r;
}

// "--hash-codigo-adm": reads an administrator code from the standard input and prints the line for
// the installation settings.
int hashCodigoADM() {
    QTextStream entrada(stdin);
    const QString codigo = entrada.readLine().trimmed();
    const QString hash = CodigoADM::GerarHash(codigo);
    if (codigo.isEmpty() || hash.isEmpty()) return 1;
    std::printf("%s=%s\n", CodigoADM::kChave, qPrintable(hash));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QElapsedTimer inicio;
    inicio.start();
    KdIdioma::Preparar();
    TKdAplicacao<QApplication> app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mercanta"));
    const QStringList args = QApplication::arguments();
    if (args.contains(QStringLiteral("--verificar"))) return verificar();
    if (args.contains(QStringLiteral("--hash-codigo-adm"))) return hashCodigoADM();
    // "--medir": the whole start-up without a user, then the time to an enabled main window.
    const bool medir = args.contains(QStringLiteral("--medir"));

    DialogosQt dialogosQt;
    DialogosGravados gravados;
    Dialogos::definir(medir ? static_cast<Dialogos*>(&gravados) : &dialogosQt);
    TKdSistemaUIQt sistemaQt;
    TKdSistemaUI::definir(&sistemaQt);

    TKdInstancia instancia;
    TKdReinicio reinicio(&instancia);
    if (!medir && VerificarInstanciaUnica(instancia, reinicio) == TInicioInstancia::Encerrar) return 0;

    TServicosPrincipal servicos = TServicosPrincipal::Padrao();
    auto criarBase = servicos.CriarBase;
    servicos.CriarBase = [&] {
        criarBase();
        Base->DefinirInstancia(&instancia);
    };
    bool encerrar = false;
    TDataModulo::PedirEncerramento = [&encerrar] { encerrar = true; };

    QApplication::setQuitOnLastWindowClosed(false);
    auto janela = std::make_unique<TFormPrincipal>(servicos);
    QObject::connect(janela.get(), &TFormPrincipal::Encerrado, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    janela->FormCreate();
    // Without a data module the program cannot work: the failure has been shown, the run ends here.
    const bool semBanco = !DataModulo;
    if (medir || encerrar || semBanco) {
        // No exit question and no backup: the run ends before the window is used.
        if (medir) std::printf("Janela principal habilitada em %lld ms\n", static_cast<long long>(inicio.elapsed()));
        // "--captura <file.png>": a picture of the window as the start-up left it.
        const qsizetype c = args.indexOf(QStringLiteral("--captura"));
        if (medir && c > 0 && c + 1 < args.size()) janela->grab().save(args.at(c + 1));
        for (const QString& a : gravados.avisos) std::fprintf(stderr, "%s\n", qPrintable(a));
        if (servicos.LiberarDataModulo) servicos.LiberarDataModulo();
        if (servicos.LiberarConfig) servicos.LiberarConfig();
        if (servicos.LiberarBase) servicos.LiberarBase();
        janela.reset();
        Dialogos::definir(nullptr);
        return encerrar || semBanco ? 1 : 0;
    }
    janela->show();
    const int r = app.exec();
    janela.reset();
    // A restart ends the loop without the shut-down sequence: release what is still there.
    if (servicos.LiberarDataModulo) servicos.LiberarDataModulo();
    if (servicos.LiberarConfig) servicos.LiberarConfig();
    if (servicos.LiberarBase) servicos.LiberarBase();
    TKdSistemaUI::definir(nullptr);
    Dialogos::definir(nullptr);
    return r;
}
