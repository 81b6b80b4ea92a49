#pragma once
// What these windows share: the current row's fields, "R$ " amounts, and the client caption of the list
// filters.
#include "app/ui/ApoioJanelas.h"
#include "platform/core/Currency.h"
#include "platform/dataset/MemDataset.h"
#include "registers/pessoas/libClientes.h"

#include <QList>
#include <QString>

class QLabel;
class QPushButton;
class QTableView;
class QWidget;

namespace restauranteui {

int Inteiro(const TMemDataset& d, const char* campo);
QString Texto(const TMemDataset& d, const char* campo);
Currency Moeda(const TMemDataset& d, const char* campo);
// "R$ 1.234,56" (milhar) or "R$ 1234,56".
QString Reais(Currency v, bool milhar);
// "Cliente Nº: 7 - ..." or "Todos Clientes" (the id then becomes 0).
using pessoas::LegendaCliente;
// The client chosen in the client list in search mode; 0 when none.
int BuscarCliente(QWidget* dono);
// The "Cliente" box of a list filter at the window's top left: "Busca Cliente" and "Limpa Cliente", and
// under them the client's caption, on two lines when it needs them (beside the buttons it was cut).
struct TCaixaCliente {
    QLabel* LabelCliente;
    QPushButton *btnBuscaCliente, *btnLimpaCliente;
};
TCaixaCliente CaixaCliente(QWidget* pai);
// A money text of the program ("1234,56"); 0 when it is not a number.
Currency LerMoeda(const QString& texto);

} // namespace restauranteui
