#pragma once
// The program's receipt printing: frames the caller's tagged lines, prints them on the configured
// printer through the spooler with the ESC/POS Epson set, keeps the last receipt for reprinting and
// opens the cash drawer when the workstation is set up for it.
#include "devices/posprinter/McPosPrinter.h"

#include <QString>
#include <QStringList>

class TKdImpTerm {
  public:
    // The last receipt, in the working folder.
    static constexpr const char* kUltimaImpressao = "./UltimaImpPadrao.kd";

    TKdImpTerm();

    // A receipt printer is chosen in the workstation settings. Without one nothing prints and nothing is
    // said: a shop without a receipt printer is not told at every receipt.
    static bool Configurada();
    // What is said when the user asks for a print with no printer chosen.
    static const QString AvisoSemImpressora;
    // Before a print the user asked for (a button, a "Sim"), where silence would look like a print that
    // failed: with no printer chosen, says so (AvisoSemImpressora) and answers false.
    static bool ImpressoraEscolhida();

    // True when the receipt was handed to the printer; false with no printer configured, or after telling
    // the user why the configured one failed.
    bool Imprimir(const QStringList& Linhas);
    void ReimprimirUltima();
    void AbrirGaveta();
    // The installed printers for the settings window's list, an empty entry first.
    static QStringList ListarImpressoras();
    void ImprimirAjudaTags();

    TMcPosPrinter& ImpressoraPos() { return m_impressoraPos; }

  private:
    // Steps shared by printing and the drawer: false when there is no printer or it failed to open.
    bool Preparar();
    // Writes the last receipt for reprinting; false with the reason when it could not be written.
    static bool SalvarUltima(const QStringList& Linhas, QString& erro);

    TMcPosPrinter m_impressoraPos;
};
