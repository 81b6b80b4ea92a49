#pragma once
// What the stored-sale windows share: the doors to the pickers and dialogs they open (a test puts its
// own answer in their place), money read from a box, the client caption and the selection mark.
#include "app/ui/ApoioJanelas.h"
#include "platform/core/Currency.h"
#include "platform/dataset/DataSet.h"
#include "registers/pessoas/libClientes.h"
#include "sales/RegrasCaixa.h"

#include <QString>

#include <functional>

class QDialog;
class QWidget;

namespace vendasui {

// The client and product pickers, the modal door and the money reader are the window kit's; the
// shell installs the pickers.
using janelas::EscolherCliente;
using janelas::EscolherProduto;
using janelas::LerMoeda;
using janelas::MostrarModal;
using janelas::TProdutoEscolhido;
// The discount (desconto true) or surcharge dialog.
struct TDescAcresEscolhido {
    bool aplica = false;
    caixa::TForma forma = caixa::TForma::tfTotal;
    Currency valor;
};
extern std::function<TDescAcresEscolhido(QWidget* dono, bool desconto)> PedirDescAcres;
// The client's caption and description are the client record's.
using pessoas::DescricaoCliente;
using pessoas::LegendaCliente;
TValorSQL Booleano(bool v);

} // namespace vendasui
