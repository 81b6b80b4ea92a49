/*
 * Supplies the default discount or surcharge prompt, which runs the dialog modally and hands back
 * its answer as a plain struct, and wraps a bool as a boolean SQL value.
 */
#include "sales/vendas/ui/ApoioVendasUI.h"

#include "app/ui/KdInput.h"
#include "sales/ui/unitDescAcres.h"

#include <QDialog>

namespace vendasui {

std::function<TDescAcresEscolhido(QWidget*, bool)> PedirDescAcres = [](QWidget* dono, bool desconto) {
    TFormDescAcres f;
    f.SetDono(dono);
    f.Operacao = desconto ? TOperacao::toDesconto : TOperacao::toAcrescimo;
    f.exec();
    return TDescAcresEscolhido{f.Aplica, f.Forma, f.Valor()};
};

TValorSQL Booleano(bool v) {
    TValorSQL r;
    r.tipo = TValorSQL::Tipo::Booleano;
    r.booleano = v;
    return r;
}

} // namespace vendasui
