#pragma once
// Receipt printers driven through their maker's shared library instead of a port. The receipt printer
// picks a registered class by the brand in its "DLL:brand" port, and routes the device's open, close,
// send and read through it. Libraries are loaded only by absolute path: from the program's folder or
// from the folder set by the installation (DefinirPastaBibliotecas), never from the loader's search path.
#include "devices/posprinter/McPosTipos.h"
#include "platform/core/Excecao.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class EMcPosPrinterHook : public Exception {
  public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EMcPosPrinterHook"; }
};

class TMcPosPrinterHook {
  public:
    TMcPosPrinterHook() = default;
    // Derived classes call Desinicializar in their own destructor, where their overrides still apply.
    virtual ~TMcPosPrinterHook();
    TMcPosPrinterHook(const TMcPosPrinterHook&) = delete;
    TMcPosPrinterHook& operator=(const TMcPosPrinterHook&) = delete;

    virtual const char* ClassName() const { return "TMcPosPrinterHook"; }
    virtual bool Inicializada() const { return m_inicializada; }
    virtual bool Conectada() const { return m_conectada; }
    virtual void VerificarInicializada();
    virtual void VerificarConectada();
    virtual void CarregarFuncoes() {}
    virtual bool DescarregarFuncoes();
    virtual void Inicializar();
    virtual void Desinicializar();
    virtual void Abrir(const QString& APort);
    virtual void Fechar();
    virtual int WriteData(const QByteArray& AData);
    virtual QByteArray ReadData(int NumBytes, int ATimeOut);

    QString MarcaImpressora = QStringLiteral("NONE");
    QString NomeBiblioteca;
    TMcPosPrinterModelo ModeloPosPrinter = TMcPosPrinterModelo::ppEscPosEpson;
    QString Porta;

    // Folder the vendor libraries are loaded from; empty means the program's folder.
    static void DefinirPastaBibliotecas(const QString& pasta);
    static QString CaminhoBiblioteca(const QString& nome);

  protected:
    // Resolves a function of NomeBiblioteca; a missing library or symbol leaves it null and raises.
    template <class Fn> void CarregarFuncao(const char* FuncName, Fn& Endereco) {
        Endereco = reinterpret_cast<Fn>(Simbolo(FuncName));
    }
    void* Simbolo(const char* FuncName);

    bool m_inicializada = false;
    bool m_conectada = false;

  private:
    void* m_biblioteca = nullptr;
};

// A registered vendor-library class, asked for its brand and library before any object exists.
struct TMcPosPrinterHookClasse {
    QString (*Brand)();
    bool (*ExisteBiblioteca)();
    std::unique_ptr<TMcPosPrinterHook> (*Criar)();
};

// The registered classes in registration order; the Elgin class comes before the Epson class.
const QList<TMcPosPrinterHookClasse>& ImpressorasHookRegistradas();
// Appends a class unless it is already registered.
void RegistrarImpressoraHook(const TMcPosPrinterHookClasse& classe);
