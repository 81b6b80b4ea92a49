#pragma once
// The program's NF-e/NFC-e engine over its fiscal tables. What exists so far is what the main window
// asks at start-up: the pending documents of every model, the monthly record of the accountant's XML
// packages (RELATORIO_XML) and the certificate's expiry. Created for one use and freed after it.
#include "platform/core/DateTime.h"

#include <QString>
#include <functional>

class TFiscal {
  public:
    TFiscal() = default;

    // Documents whose status is none of 100, 101, 102, 302, 526, per model. Query errors are raised.
    void ContarPendentes();
    int PendentesNFE55 = 0;
    int PendentesNFC65 = 0;
    int PendentesCTE57 = 0;
    int PendentesCTEOS67 = 0;

    // True when RELATORIO_XML holds a row of the model for the month and year of the date.
    bool RelatorioXMLRegistrado(int modelo, TDateTime data);
    // Records the month of the date (only the previous month may be recorded), when not yet recorded.
    void InserirRelatorioXML(int modelo, bool possui, TDateTime data);
    // Reports the previous month's row of the model to the maker's service once and marks it sent.
    void RegistrarRelatorioXML(int modelo);

    // Loads the configured certificate; true when one is configured and could be read, with its expiry
    // in VencimentoCertificado.
    bool ConfigurarMc();
    TDateTime VencimentoCertificado = 0;

    // ---- a note from a stored sale (the sale finishing window) ----
    int ID_VENDA = 0;
    int Modelo = 65; // 65 NFC-e, 55 NF-e
    int ID_NF = 0;   // the note to print; after building, the note just built (0 when none)
    bool PedirDocumento = false;
    // Builds the note of model Modelo from the stored sale ID_VENDA and, with `emitir`, issues it. A
    // failure is shown and gives false with ID_NF 0.
    bool CriarNFdaVenda(bool emitir);
    // The NF-e engine, installed once it exists; unset, fiscal emission is reported as not available.
    static inline std::function<bool(TFiscal& fiscal, bool emitir)> MotorNFdaVenda;

    // The maker's service call of the monthly report (model, shop CNPJ, documents issued); true when the
    // service accepted it. Installed by the shell once the service client exists; unset, nothing is sent
    // and the month stays unreported, so a later start tries again.
    static std::function<bool(int modelo, const QString& cnpj, bool possui)> EnviarRelatorioXML;
    // Reads a certificate's expiry; the default reads the A1 file of the settings.
    static std::function<bool(TDateTime& vencimento)> LerCertificado;
    // The A1 reading: a PKCS#12 file opened with its password.
    static bool LerVencimentoA1(const QString& arquivo, const QString& senha, TDateTime& vencimento);
};
