#pragma once
// What the cash windows share: their reports' data source, the report preview door, the door to the
// sales list, and the installation of the records' report windows (grids, dates and buttons are the
// window kit's, app/ui/ApoioJanelas.h).
#include "app/ui/ApoioJanelas.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/report/FonteDados.h"

#include <QList>
#include <QSet>

#include <functional>

class QLabel;
class QTableView;
class TMemDataset;
namespace relatorio {
class Relatorio;
}

// Rows of a memory dataset for the report engine: money as Currency, flags as booleans.
class TFonteFinanceiro : public relatorio::FonteDados {
  public:
    explicit TFonteFinanceiro(const TMemDataset& dados) : m_dados(dados) {}
    int quantidade() const override;
    QVariant valor(int linha, const QString& campo) const override;

  private:
    const TMemDataset& m_dados;
};

// How the cash windows show a report: the preview; tests put a PDF writer in its place.
extern std::function<void(relatorio::Relatorio&, QWidget*)> VisualizarRelatorioFinanceiro;
// Opens the sales list on a sale of a date (installed by the shell when the sales list exists).
extern std::function<void(QWidget* dono, int idVenda, TDateTime data)> AbrirVendaFinanceiro;

// Points the records' report doors at the windows of this folder.
void InstalarRelatoriosFinanceiro();
