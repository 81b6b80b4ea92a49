#include "sales/vendas/ui/ApoioVendasUI.h"

#include "app/ui/KdInput.h"
#include "registers/pessoas/libClientes.h"
#include "registers/ui/UnitClientes.h"
#include "registers/ui/UnitProdutos.h"
#include "sales/ui/unitDescAcres.h"

#include <QDialog>

namespace vendasui {

std::function<int(QWidget*)> EscolherCliente = [](QWidget* dono) {
    TFormClientes f;
    f.SetDono(dono);
    f.Busca = true;
    f.exec();
    return f.ID_Cliente;
};

std::function<TProdutoEscolhido(QWidget*)> EscolherProduto = [](QWidget* dono) {
    TFormProdutos f;
    f.SetDono(dono);
    f.Busca = true;
    f.exec();
    return TProdutoEscolhido{f.ID_Produto, f.Descr, f.Valor};
};

std::function<TDescAcresEscolhido(QWidget*, bool)> PedirDescAcres = [](QWidget* dono, bool desconto) {
    TFormDescAcres f;
    f.SetDono(dono);
    f.Operacao = desconto ? TOperacao::toDesconto : TOperacao::toAcrescimo;
    f.exec();
    return TDescAcresEscolhido{f.Aplica, f.Forma, f.Valor()};
};

std::function<void(QDialog&)> MostrarModal = [](QDialog& janela) { janela.exec(); };

bool LerMoeda(const QString& texto, Currency& valor) {
    return TKdInput::TextoParaValor(texto.trimmed(), valor);
}

QString DescricaoCliente(int idCliente) {
    return idCliente > 0 ? TCliente().ObterDescricao(idCliente, true).trimmed() : QString();
}

QString LegendaCliente(int& idCliente) {
    const QString d = DescricaoCliente(idCliente);
    if (d.isEmpty()) {
        idCliente = 0;
        return QStringLiteral("Todos Clientes");
    }
    return QStringLiteral("Cliente Nº: ") + QString::number(idCliente) + QStringLiteral(" - ") + d;
}

TValorSQL Booleano(bool v) {
    TValorSQL r;
    r.tipo = TValorSQL::Tipo::Booleano;
    r.booleano = v;
    return r;
}

} // namespace vendasui
