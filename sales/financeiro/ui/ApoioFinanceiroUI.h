#pragma once
// What the cash windows share: the door to the sales list and the installation of the records' report
// windows (grids, dates and buttons are the window kit's, app/ui/ApoioJanelas.h; the layouts' data
// source and preview door are app/relatorios/ApoioRelatorios.h).
#include "app/relatorios/ApoioRelatorios.h"
#include "app/ui/ApoioJanelas.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QList>
#include <QSet>

#include <functional>

class QLabel;
class QTableView;
class TMemDataset;
namespace relatorio {
class Relatorio;
}

// Opens the sales list on a sale of a date (installed by the shell when the sales list exists).
extern std::function<void(QWidget* dono, int idVenda, TDateTime data)> AbrirVendaFinanceiro;

// Points the records' report doors at the windows of this folder.
void InstalarRelatoriosFinanceiro();
