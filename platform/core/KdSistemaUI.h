#pragma once
// The base object's doors to the desktop besides warnings and questions: the file and folder choosers,
// the clipboard and the default handler of an address. The windows install a Qt implementation;
// without one (tests, runs without a screen) the choosers answer "cancelled" and the clipboard is kept in
// memory.
#include <QString>
#include <QStringList>

class QWidget;

class TKdSistemaUI {
  public:
    virtual ~TKdSistemaUI() = default;
    // Filtro in the program's form: pairs of description and masks joined by "|" ("XML|*.xml|Todos|*.*").
    virtual bool SelecionarPasta(const QString& titulo, QString& pasta) = 0;
    virtual bool AbrirArquivo(const QString& titulo, const QString& filtro, QString& arquivo) = 0;
    virtual bool AbrirArquivos(const QString& titulo, const QString& filtro, QStringList& arquivos) = 0;
    virtual bool SalvarArquivo(const QString& titulo, const QString& filtro, QString& arquivo) = 0;
    // The save chooser of a window (dono: the window it belongs to): arquivo comes in as the suggested
    // name and goes out as the chosen file; a name typed without an extension gets `extensao` before the
    // overwrite question is asked.
    virtual bool SalvarArquivoDe(QWidget* dono, const QString& titulo, const QString& filtro,
                                 const QString& extensao, QString& arquivo) = 0;
    virtual QString LerAreaTransferencia() = 0;
    virtual void GravarAreaTransferencia(const QString& texto) = 0;
    virtual void AbrirURL(const QString& endereco) = 0;

    static TKdSistemaUI& atual();
    // nullptr restores the headless default. The caller keeps ownership.
    static void definir(TKdSistemaUI* sistema);
};

// Fake for tests: answers from queues (cancelled when empty) and records what was asked. It holds the
// door for its lifetime and then gives it back to whatever held it, so fakes nest.
class TKdSistemaUIFalso : public TKdSistemaUI {
  public:
    TKdSistemaUIFalso() : m_anterior(&atual()) { definir(this); }
    ~TKdSistemaUIFalso() override { definir(m_anterior); }
    TKdSistemaUIFalso(const TKdSistemaUIFalso&) = delete;
    TKdSistemaUIFalso& operator=(const TKdSistemaUIFalso&) = delete;

    bool SelecionarPasta(const QString& titulo, QString& pasta) override {
        return responder(titulo, {}, pasta);
    }
    bool AbrirArquivo(const QString& titulo, const QString& filtro, QString& arquivo) override {
        return responder(titulo, filtro, arquivo);
    }
    bool AbrirArquivos(const QString& titulo, const QString& filtro, QStringList& arquivos) override {
        QString um;
        if (!responder(titulo, filtro, um))
            return false;
        arquivos << um.split(u'\n');
        return true;
    }
    bool SalvarArquivo(const QString& titulo, const QString& filtro, QString& arquivo) override {
        return responder(titulo, filtro, arquivo);
    }
    bool SalvarArquivoDe(QWidget*, const QString& titulo, const QString& filtro, const QString&,
                         QString& arquivo) override {
        sugestoes << arquivo;
        return responder(titulo, filtro, arquivo);
    }
    QString LerAreaTransferencia() override { return areaTransferencia; }
    void GravarAreaTransferencia(const QString& texto) override { areaTransferencia = texto; }
    void AbrirURL(const QString& endereco) override { urls << endereco; }

    QStringList titulos;
    QStringList filtros;
    // The names a window's save chooser suggested.
    QStringList sugestoes;
    // One answer per call: an empty text is "cancelled"; several files are joined by '\n'.
    QStringList respostas;
    QString areaTransferencia;
    QStringList urls;

  private:
    TKdSistemaUI* m_anterior;
    bool responder(const QString& titulo, const QString& filtro, QString& saida) {
        titulos << titulo;
        filtros << filtro;
        const QString r = respostas.isEmpty() ? QString() : respostas.takeFirst();
        if (r.isEmpty())
            return false;
        saida = r;
        return true;
    }
};
