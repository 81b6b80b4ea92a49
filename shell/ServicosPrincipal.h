#pragma once
// What the main window calls of the rest of the program. Every step of the start-up and shut-down and
// every window it opens goes through here, so the program wires the real pieces in one place (Padrao)
// and tests put recording ones in their stead. A window or command not registered is shown in its menu
// as not yet available and cannot be run.
#include "platform/core/DateTime.h"

#include <QHash>
#include <QString>

#include <functional>

class QDialog;
class QWidget;
class TNucleo;

struct TPendentes {
    int NFE55 = 0;
    int NFC65 = 0;
    int CTE57 = 0;
    int CTEOS67 = 0;
};

struct TServicosPrincipal {
    // ---- start-up, in the order the main window runs them ----
    std::function<void()> CriarBase;       // Base, its carried files and the exception logger
    std::function<void()> CriarConfig;     // Config from "Config.ini"
    std::function<bool()> VerificarBanco;  // integrity check: true when the database looks damaged
    std::function<void()> CriarDataModulo; // connects (or creates) the database
    std::function<QString()> VersaoFirebird;
    std::function<void()> CriarTabelas;   // missing tables and columns
    std::function<void()> CarregarConfig; // shop settings of the CONFIG table
    // The start-up splash; what it returns (the failure of a seed table's reload) goes to the status line.
    std::function<QString(QWidget* principal)> Splash;
    std::function<TPendentes()> ContarPendentes;
    std::function<bool(int modelo, TDateTime data)> RelatorioXMLRegistrado;
    std::function<void(int modelo)> RegistrarRelatorioXML;
    // Expiry of the configured certificate; false when none is configured or it cannot be read.
    std::function<bool(TDateTime& vencimento)> LerCertificado;
    std::function<bool(const QString& linha)> ExecutarComando;

    // ---- shut-down ----
    std::function<void()> DesconectarBanco;
    std::function<void()> LiberarDataModulo;
    std::function<void()> Backup; // the exit backup, with the issuer's data for its upload and mail
    std::function<void()> LiberarConfig;
    std::function<void()> LiberarBase;

    // ---- access ----
    // Shows the login window; true when a login was accepted (the window records the user in Config).
    std::function<bool(QWidget* dono)> Login;
    // Permission of a user on an access point ("CADASTRO_USUARIOS", "RELATORIO_ACOES").
    std::function<bool(int usuario, const QString& ponto)> VerificarPermissao;
    // The administrator login: asks for the code (or has the first one chosen) and says when it is wrong;
    // true when administrator mode may open.
    std::function<bool(QWidget* dono)> EntrarADM;
    // Kendaro's site, whose address is an installation setting.
    std::function<void()> AbrirSite;

    // ---- windows by class name ("TFormClientes") and maintenance commands by handler name ----
    // The main window sets and reads these properties of the windows it opens (a Q_PROPERTY or a dynamic
    // property): "RadioGroupModelo" (int, 1 = NFC-e) and "EnvioMensal" (bool) before showing the note,
    // CT-e and CT-e OS lists; "Faturado" (bool) of the budgets window after it closed.
    QHash<QString, std::function<QDialog*()>> Janelas;
    QHash<QString, std::function<void(QWidget* principal)>> Comandos;

    // The program's own wiring: every piece that exists today, its program-wide objects held by `nucleo`
    // (which must outlive the services).
    static TServicosPrincipal Padrao(TNucleo& nucleo);
    // What must be in place before any data module is built (the stored form of the first user's
    // password), for every way the program opens its database.
    static void PrepararBanco();
};
