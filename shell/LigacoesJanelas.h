#pragma once
// The windows of one subsystem reach those of another through seams they declare (a product picker in
// the checkout, the seller picker, the pizza window…). The program installs them here once, after the
// window table is built; tests of each window install fakes instead.
#include <QHash>
#include <QString>

#include <functional>

class QDialog;

namespace ligacoes {

// Installs every seam whose windows are part of this build. `janelas` is the main window's table of
// windows by class name; the checkout's neighbouring windows are created from it.
void Instalar(const QHash<QString, std::function<QDialog*()>>& janelas);

// The seams through which the purchase import and the sales windows reach the fiscal engine (a note
// built from a sale, its reprint, an imported note's groups, a purchase XML's DANFE); part of Instalar.
// Tests of those callers install just these.
void InstalarMotorFiscal();

// Each family's reader and printer of its stored events, registered with the events window of the fiscal
// window kit for the models whose windows are part of this build; part of Instalar.
void InstalarEventos();

// How a window opened through a seam is shown: modal by default; tests answer without a screen.
inline std::function<int(QDialog* janela)> ExecutarModal;

} // namespace ligacoes
