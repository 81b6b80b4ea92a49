#pragma once
// What the stored-sale windows share: the doors to the pickers and dialogs they open (a test puts its
// own answer in their place), money read from a box, the client caption and the selection mark.
#include "platform/core/Currency.h"
#include "platform/dataset/DataSet.h"
#include "sales/RegrasCaixa.h"

#include <QString>

#include <functional>

class QDialog;
class QWidget;

namespace vendasui {

// The client picker (0 when none was chosen).
extern std::function<int(QWidget* dono)> EscolherCliente;
// The product picker.
struct TProdutoEscolhido {
    int id = 0;
    QString descr;
    Currency valor;
};
extern std::function<TProdutoEscolhido(QWidget* dono)> EscolherProduto;
// The discount (desconto true) or surcharge dialog.
struct TDescAcresEscolhido {
    bool aplica = false;
    caixa::TForma forma = caixa::TForma::tfTotal;
    Currency valor;
};
extern std::function<TDescAcresEscolhido(QWidget* dono, bool desconto)> PedirDescAcres;
// Shows a child window modally.
extern std::function<void(QDialog& janela)> MostrarModal;

// A money text of a box ("1.234,56"); false when it is no number.
bool LerMoeda(const QString& texto, Currency& valor);
// "Cliente Nº: id - description", or "Todos Clientes" with the id set to 0 when the client is unknown.
QString LegendaCliente(int& idCliente);
// The client's description with its documents.
QString DescricaoCliente(int idCliente);
TValorSQL Booleano(bool v);

} // namespace vendasui
