#pragma once
// The main window's rules that need no window: which menus and actions the login and administrator
// state open, the caption, the status texts and the command lists.
#include "platform/core/DateTime.h"

#include <QHash>
#include <QString>
#include <QStringList>

struct TEstadoAcesso {
    bool Logado = false;
    bool ADM = false;
    bool MostrarMesas = false;
    bool AtivaNFC65 = false;
    bool AtivaNFE55 = false;
    bool AtivaMDF58 = false;
    bool AtivaCTE57 = false;
    bool AtivaCTEOS67 = false;
};

struct TResultadoAcesso {
    // Enabled state of every item the access refresh owns, by component name.
    QHash<QString, bool> Habilitado;
    bool ItensMesasVisivel = false;
    bool RotulosFVisiveis = false;
};

namespace AcessoPrincipal {

TResultadoAcesso Calcular(const TEstadoAcesso& estado);
// "Acesso Restrito: <seconds>" in administrator mode, else the trade name and the product.
QString Legenda(bool adm, int segundosADM, const QString& fantasia);
// Empty for a mode outside 0..3 (the label keeps what it shows).
QString TextoModoConexao(int tipo);
QString TextoTerminal(int caixa);
// Certificate line from the days left; vermelho when fewer than 10 days are left.
QString TextoCertificado(int dias, bool& vermelho);
// Whole days from today to the expiry, truncated toward zero.
int DiasParaVencer(TDateTime vencimento, TDateTime hoje);
// The lines of a command list that run: trimmed, blank ones skipped.
QStringList LinhasComando(const QString& lista);
// "Último recurso acessado "<name>"".
QString TextoStatus(const QString& nome);

} // namespace AcessoPrincipal
