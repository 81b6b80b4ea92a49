#pragma once
// The start-up work the splash does while on screen, without the window: the fade-in count, the states
// and municipalities of the embedded database, the version report and the seed files of Kendaro's
// service, and the removal of the fiscal exports' temporary folders. The window hands in its progress
// display; tests hand in fakes for the steps they want to watch.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TSequenciaSplash {
  public:
    using Progresso =
        std::function<void(int maximo, int posicao, const QString& titulo, const QString& texto)>;

    struct TCargaSemente {
        int Indice;                     // seed-file index of the service client
        std::function<bool()> Carregar; // the table's loader
        QString Falha;                  // kept in TextoStatus when the loader returns false
    };

    TSequenciaSplash();

    // The window's display: bar, title and detail.
    Progresso MostrarProgresso;
    // The window's opacity, 0 to 255.
    std::function<void(int)> DefinirOpacidade;

    // Steps, each replaceable; by default the program's own.
    std::function<bool()> VerificarInternet;
    std::function<void()> CriarUFs;
    std::function<void()> CriarMunicipios;
    // The carried CFOP and CEST tables, filled when empty.
    std::function<void()> CriarCodigosFiscais;
    QList<TCargaSemente> Cargas;
    // The folder the temporary folders live in (the executable's folder).
    QString PastaSistema;

    // The failure text of the last seed-table reload that failed.
    QString TextoStatus;

    // Fade-in: 256 steps of 7 ms, the percentage as the detail.
    void Abertura();
    // The rest of the sequence. The progress events of the base object and of the data module point at
    // MostrarProgresso meanwhile and are restored afterwards, also when a loader raises.
    void Executar();

    static QString TituloAbertura();
    static QStringList PastasTemporarias();
};
