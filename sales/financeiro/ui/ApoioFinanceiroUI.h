#pragma once
// What the cash windows share: grids whose columns are named, sized and formatted from a table, the
// "R$ " labels, the report preview door, the door to the sales list, and the installation of the
// records' report windows.
#include "app/usuarios/ui/ApoioJanelas.h"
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

// A grid column: field, title, share of the grid's width less 40 pixels, centred, money format.
struct TColunaGrade {
    enum class Formato { Texto, Valor, ValorMilhar };
    const char* campo;
    const char* titulo;
    double largura;
    bool centro = true;
    Formato formato = Formato::Texto;
};

// The grid model of the cash windows: money columns show 2 decimals ("0.00" or "#,##0.00").
class TModeloFinanceiro : public TModeloGrade {
  public:
    using TModeloGrade::TModeloGrade;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    // Titles, alignment, widths and formats by field name; fields left out are hidden.
    void Configurar(QTableView* grade, const TMemDataset& dados, const QList<TColunaGrade>& colunas);

  private:
    QHash<int, TColunaGrade::Formato> m_formatos;
};

// "R$ 1234,56" (sem milhar) or "R$ 1.234,56".
QString TextoReais(Currency valor, bool milhar);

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

class QDateEdit;
class QPushButton;
// A date picker with Portuguese month names, and a push button, both named.
QDateEdit* SeletorData(QWidget* pai, const QString& nome, int x, int y);
QPushButton* Botao(QWidget* pai, const QString& texto, const QString& nome, int x, int y, int w = 86);
// The picker's day as a TDateTime; the end of a period takes the day's last moment.
TDateTime DataDe(const QDateEdit* d);
TDateTime FimDoDia(const QDateEdit* d);
void DefinirData(QDateEdit* d, TDateTime data);

// Points the records' report doors at the windows of this folder.
void InstalarRelatoriosFinanceiro();
