// Starts as the program does (languages first, then the application object) and prints what a file
// dialog would show for the folder given: the type and the date of its first subfolder, one per line.
#include "app/ui/KdIdioma.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    KdIdioma::Preparar();
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QDialogButtonBox caixa(QDialogButtonBox::Yes | QDialogButtonBox::No);
    std::printf("%s\n", qPrintable(caixa.button(QDialogButtonBox::Yes)->text()));
    QFileSystemModel modelo;
    QEventLoop espera;
    QObject::connect(&modelo, &QFileSystemModel::directoryLoaded, &espera, &QEventLoop::quit);
    QTimer::singleShot(5000, &espera, &QEventLoop::quit);
    const QModelIndex raiz = modelo.setRootPath(QString::fromLocal8Bit(argv[1]));
    espera.exec();
    for (int i = 0; i < modelo.rowCount(raiz); ++i) {
        if (!modelo.isDir(modelo.index(i, 0, raiz)))
            continue;
        std::printf("%s\n%s\n", qPrintable(modelo.data(modelo.index(i, 2, raiz)).toString()),
                    qPrintable(modelo.data(modelo.index(i, 3, raiz)).toString()));
        return 0;
    }
    return 1;
}
