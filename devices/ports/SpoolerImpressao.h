#pragma once
// The system's printer object, as the raw transport and the receipt wrapper use it: the installed
// printers, the current one, and raw jobs. On Linux it is CUPS; tests install a fake.
#include <QByteArray>
#include <QString>
#include <QStringList>

class SpoolerImpressao {
  public:
    virtual ~SpoolerImpressao() = default;

    virtual QStringList Impressoras() = 0;
    // The current printer: the system default until another is selected; -1 when there is none.
    virtual int IndiceAtual() = 0;
    virtual void Selecionar(int indice) = 0;
    // One job holding exactly these bytes, unfiltered, on the printer of that index.
    virtual void ImprimirRaw(int indice, const QString& titulo, const QByteArray& dados) = 0;

    // nullptr when the platform offers no printer object.
    static SpoolerImpressao* atual();
    // Tests: install a spooler (nullptr: none at all); the caller keeps ownership.
    static void definir(SpoolerImpressao* spooler);
    static void restaurarPadrao();
};

// The CUPS spooler of this machine (or of the server named by CUPS_SERVER).
class SpoolerCups : public SpoolerImpressao {
  public:
    QStringList Impressoras() override;
    int IndiceAtual() override;
    void Selecionar(int indice) override;
    void ImprimirRaw(int indice, const QString& titulo, const QByteArray& dados) override;

  private:
    int m_selecionada = -1;
};
