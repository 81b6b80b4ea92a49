// Mercanta: starts on the workstation's settings and its database in the current folder.
#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "platform/core/Dialogos.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>

#include <cstdio>
#include <memory>

namespace {
class DialogosJanela : public Dialogos {
public:
    void MostrarAviso(const QString& m) override { QMessageBox::warning(nullptr, "Atenção", m); }
    bool Confirmar(const QString& p) override {
        return QMessageBox::question(nullptr, "Atenção", p, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
               QMessageBox::Yes;
    }
};
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mercanta"));
    // "--verificar": start, connect and leave, for scripted checks of an installation.
    const bool verificar = QApplication::arguments().contains(QStringLiteral("--verificar"));
    DialogosJanela janelas;
    DialogosGravados gravados;
    if (!verificar) Dialogos::definir(&janelas);
    else Dialogos::definir(&gravados);

    std::unique_ptr<TConfig> config;
    std::unique_ptr<TDataModulo> dados;
    try {
        config = std::make_unique<TConfig>();
        Config = config.get();
        TDataModulo::PedirEncerramento = [] { QApplication::exit(1); };
        dados = std::make_unique<TDataModulo>(config->ParametrosBanco());
        DataModulo = dados.get();
        config->Carregar();
    } catch (const std::exception& e) {
        Dialogos::atual().MostrarAviso(QString::fromUtf8(e.what()));
        return 1;
    }
    if (verificar) {
        for (const QString& a : gravados.avisos) std::fprintf(stderr, "%s\n", qPrintable(a));
        std::printf("Versão Firebird: %s\n", qPrintable(dados->VersaoFirebird));
        return dados->EncerramentoPedido() ? 1 : 0;
    }
    dados->Desconectar();

    QMainWindow janela;
    janela.setWindowTitle(QStringLiteral("Mercanta"));
    janela.setCentralWidget(new QLabel(QStringLiteral("Mercanta"), &janela));
    janela.statusBar()->showMessage(QStringLiteral("Versão Firebird: ") + dados->VersaoFirebird);
    janela.resize(1024, 700);
    janela.show();
    const int r = app.exec();
    DataModulo = nullptr;
    dados.reset();
    Config = nullptr;
    return r;
}
