#include "shell/LigacoesJanelas.h"

#include "app/config/libConfig.h"
#include "app/ui/ApoioJanelas.h"
#include "app/ui/KdPadrao.h"
#include "fiscal/comum/ui/ListaDocumentos.h"
#include "shell/UnitPrincipal.h"

#include <QDialog>
#include <QLineEdit>
#include <QPointer>

#include <memory>

#if MERCANTA_COM_MERCANTA_REGISTERS_UI
#include "registers/ui/UnitBuscaClientes.h"
#include "registers/ui/UnitBuscaCodigos.h"
#include "registers/ui/UnitBuscaProdutos.h"
#include "registers/ui/UnitClientes.h"
#include "registers/ui/UnitEtiquetas.h"
#include "registers/ui/UnitFornecedores.h"
#include "registers/ui/UnitProdutos.h"
#include "registers/ui/UnitVendedores.h"
#endif
#if MERCANTA_COM_MERCANTA_RESTAURANTE_UI
#include "sales/restaurante/ui/UnitMesaItens.h"
#include "sales/restaurante/ui/UnitMesas.h"
#include "sales/restaurante/ui/UnitOrcamento_2.h"
#include "sales/restaurante/ui/UnitPizza.h"
#endif
#if MERCANTA_COM_FISCAL_NFE_EDITOR_UI
#include "fiscal/nfe_editor/ui/ImpostosItemUI.h"
#include "fiscal/nfe_editor/ui/UnitNF.h"
#include "fiscal/nfe_editor/ui/UnitNF_2.h"
#include "fiscal/nfe_editor/ui/UnitNF_COMBUSTIVEL.h"
#include "fiscal/nfe_editor/ui/UnitNF_Itens.h"
#include "fiscal/nfe_editor/ui/UnitNF_Outros.h"
#endif
#if MERCANTA_COM_SALES_UI
#include "sales/ui/UnitCaixa.h"
#include "sales/ui/unitFinalizaVenda.h"
#endif
#if MERCANTA_COM_MERCANTA_VENDAS_UI
#include "sales/vendas/ui/UnitVendas.h"
#endif

namespace ligacoes {
namespace {

int executar(QDialog* janela) {
    return ExecutarModal ? ExecutarModal(janela) : janela->exec();
}

[[maybe_unused]] bool conexaoEmRede() {
    // Connection modes 2 and 3 read the database over the network: their pickers search in memory.
    return Config && (Config->TipoConexao() == TTipoConexao(2) || Config->TipoConexao() == TTipoConexao(3));
}

#if MERCANTA_COM_MERCANTA_REGISTERS_UI
// Who keeps the network's in-memory product picker: the window that asks (the checkout, until it closes), or
// the program (the tables' item windows come and go, and would each read the whole product list again).
enum class TBuscaMantida { PelaJanela, PeloPrograma };

// The product picker: a new product list in picker mode, or on the network the one in-memory picker,
// kept so that its list is read once. Its first use searches the text given; each later one starts over on
// the first row with an empty box.
QString escolherProduto(QWidget* dono, const QString& busca, int* idProduto = nullptr,
                        TBuscaMantida guarda = TBuscaMantida::PelaJanela) {
    if (conexaoEmRede() && !idProduto) {
        static QPointer<TFormBuscaProdutos> doPrograma;
        TFormBuscaProdutos* mantida =
            guarda == TBuscaMantida::PeloPrograma
                ? doPrograma.data()
                : (dono ? dono->findChild<TFormBuscaProdutos*>(QString(), Qt::FindDirectChildrenOnly)
                        : nullptr);
        if (!mantida) {
            mantida = new TFormBuscaProdutos(guarda == TBuscaMantida::PeloPrograma ? FormPrincipal : dono);
            if (guarda == TBuscaMantida::PeloPrograma)
                doPrograma = mantida;
            mantida->CPROD.clear();
            mantida->EditBusca->setText(busca);
        } else {
            mantida->Reiniciar();
        }
        mantida->SetDono(dono);
        executar(mantida);
        return mantida->CPROD;
    }
    TFormProdutos f(dono);
    f.SetDono(dono);
    f.Busca = true;
    f.EditBusca->setText(busca);
    executar(&f);
    if (idProduto)
        *idProduto = f.ID_Produto;
    return f.CPROD;
}

int escolherCliente(QWidget* dono) {
    if (conexaoEmRede()) {
        // Read once per run: the finishing window that asks is made anew for every sale, so the lookup is
        // kept by the main window (freed with it), or for the process when there is none.
        static QPointer<TFormBuscaClientes> mantida;
        if (!mantida)
            mantida = new TFormBuscaClientes(FormPrincipal);
        mantida->SetDono(dono);
        mantida->Reabrir();
        executar(mantida);
        return mantida->ID;
    }
    TFormClientes f(dono);
    f.SetDono(dono);
    f.Busca = true;
    executar(&f);
    return f.ID;
}

// The window kit's pickers (client, product, supplier), as the register lists open in picker mode.
void instalarSeletores() {
    janelas::EscolherCliente = [](QWidget* dono) {
        TFormClientes f;
        f.SetDono(dono);
        f.Busca = true;
        executar(&f);
        return f.ID_Cliente;
    };
    janelas::EscolherProduto = [](QWidget* dono) {
        TFormProdutos f;
        f.SetDono(dono);
        f.Busca = true;
        executar(&f);
        return janelas::TProdutoEscolhido{f.ID_Produto, f.Descr, f.Valor};
    };
    janelas::EscolherFornecedor = [](QWidget* dono) {
        TFormFornecedores f;
        f.SetDono(dono);
        f.Busca = true;
        executar(&f);
        return f.ID_Fornecedor;
    };
}
#endif

#if MERCANTA_COM_FISCAL_NFE_EDITOR_UI && MERCANTA_COM_MERCANTA_REGISTERS_UI
// The fiscal-code lookups of the product register, opened from the NF-e editor with the text typed.
template <class J> QString buscarCodigo(QWidget* dono, const QString& busca) {
    J j(dono);
    j.SetDono(dono);
    j.EditBusca->setText(busca);
    janelas::MostrarModal(j);
    return j.Codigo();
}

void instalarBuscasCodigos() {
    TFormNF_Itens::BuscarNCM = buscarCodigo<TFormBuscaNCM>;
    TFormNF_Itens::BuscarCEST = buscarCodigo<TFormBuscaCEST>;
    TFormNF_COMBUSTIVEL::BuscarANP = buscarCodigo<TFormBuscaANP>;
    TFormNF_Outros::BuscarCBENEF = [](QWidget* dono) {
        TFormBuscaCBENEF b(dono);
        b.SetDono(dono);
        b.EditBuscaChange();
        janelas::MostrarModal(b);
        return b.CBENEF();
    };
}
#endif

#if MERCANTA_COM_FISCAL_NFE_EDITOR_UI
// The model-55 note just built from a sale: the header editor on it, then the note list, from the checkout
// and from the sales list alike.
[[maybe_unused]] void abrirNotaDaVenda(const QHash<QString, std::function<QDialog*()>>& janelas,
                                       QWidget* dono, int idNF, bool doCaixa) {
    {
        TFormNF_2 f(dono);
        f.SetDono(dono);
        f.ID_NF = idNF;
        f.Acao = 3;
        f.VindoDoCaixa = doCaixa;
        executar(&f);
    }
    if (const auto criar = janelas.value(QStringLiteral("TFormNF"))) {
        std::unique_ptr<QDialog> lista(criar());
        if (auto* padrao = qobject_cast<TKdPadrao*>(lista.get()))
            padrao->SetDono(dono);
        executar(lista.get());
    }
}
#endif

} // namespace

void Instalar([[maybe_unused]] const QHash<QString, std::function<QDialog*()>>& janelas) {
    InstalarMotorFiscal();
    InstalarEventos();
    // The stored events of a document, from the window table (no document list knows the window).
    janelas::MostrarEventos = [janelas](QWidget* dono, int modelo, int id) {
        const auto criar = janelas.value(QStringLiteral("TFormEventos"));
        if (!criar)
            return;
        std::unique_ptr<QDialog> j(criar());
        if (auto* padrao = qobject_cast<TKdPadrao*>(j.get()))
            padrao->SetDono(dono);
        j->setProperty("Modelo", modelo);
        j->setProperty("ID", id);
        executar(j.get());
    };
#if MERCANTA_COM_FISCAL_NFE_EDITOR_UI
    InstalarJanelasImpostos();
#endif
#if MERCANTA_COM_MERCANTA_REGISTERS_UI
    instalarSeletores();
#endif
#if MERCANTA_COM_FISCAL_NFE_EDITOR_UI && MERCANTA_COM_MERCANTA_REGISTERS_UI
    instalarBuscasCodigos();
#endif
#if MERCANTA_COM_FISCAL_NFE_EDITOR_UI && MERCANTA_COM_MERCANTA_VENDAS_UI
    // The editor imports a sale chosen in the sales list.
    TFormNF::EscolherVenda = [](QWidget* dono) {
        TFormVendas f(dono);
        if (!f.Permitido())
            return 0;
        f.SetDono(dono);
        f.Busca = true;
        executar(&f);
        return f.ID_Venda;
    };
#endif
#if MERCANTA_COM_MERCANTA_REGISTERS_UI
    TFormEtiquetas::EscolherProduto = [](QWidget* dono) {
        int id = 0;
        escolherProduto(dono, QString(), &id);
        return id;
    };
#endif
#if MERCANTA_COM_SALES_UI && MERCANTA_COM_MERCANTA_REGISTERS_UI
    TFormCaixa::BuscarProduto = [](QWidget* dono, const QString& busca) {
        return escolherProduto(dono, busca);
    };
    TFormCaixa::AtualizarBuscaProdutos = [](TFormCaixa* dono) {
        if (auto* p = dono->findChild<TFormBuscaProdutos*>(QString(), Qt::FindDirectChildrenOnly))
            p->btnAtualizarClick();
    };
    TFormCaixa::EscolherVendedor = [](QWidget* dono) {
        TFormVendedores f(dono);
        f.SetDono(dono);
        f.Busca = true;
        executar(&f);
        return f.ID_Vendedor;
    };
    TFormFinalizaVenda::BuscarCliente = [](QWidget* dono) { return escolherCliente(dono); };
#endif
#if MERCANTA_COM_SALES_UI && MERCANTA_COM_FISCAL_NFE_EDITOR_UI
    // "F10 - NFE 55": from the checkout the header editor opens its item editor at once.
    TFormFinalizaVenda::AbrirEditorNF = [janelas](QWidget* dono, int idNF) {
        abrirNotaDaVenda(janelas, dono, idNF, true);
    };
#endif
#if MERCANTA_COM_MERCANTA_VENDAS_UI && MERCANTA_COM_FISCAL_NFE_EDITOR_UI
    // "Gerar NFE (55)" of the sales list: the same two windows.
    TFormVendas::AbrirEditorNF = [janelas](QWidget* dono, int idNF) {
        abrirNotaDaVenda(janelas, dono, idNF, false);
    };
#endif
#if MERCANTA_COM_MERCANTA_RESTAURANTE_UI && MERCANTA_COM_MERCANTA_REGISTERS_UI
    TFormPizza::BuscarProduto = [](QWidget* dono) { return escolherProduto(dono, QString()); };
    TFormMesaItens::BuscarProduto = [](QWidget* dono, const QString& busca) {
        return escolherProduto(dono, busca, nullptr, TBuscaMantida::PeloPrograma);
    };
    TFormOrcamento_2::BuscarProduto = [](QWidget* dono) { return escolherProduto(dono, QString()); };
#endif
#if MERCANTA_COM_SALES_UI
    TFormCaixa::AbrirJanela = [janelas](const QString& classe, TFormCaixa* dono) {
#if MERCANTA_COM_MERCANTA_RESTAURANTE_UI
        if (classe == QStringLiteral("TFormMesas")) {
            // The table map bills into the checkout's open sale.
            TFormMesas f(dono);
            f.SetDono(dono);
            f.BufCaixa = &dono->BufCaixa();
            executar(&f);
            return;
        }
#endif
        const auto criar = janelas.value(classe);
        if (!criar)
            return;
        std::unique_ptr<QDialog> j(criar());
        if (auto* padrao = qobject_cast<TKdPadrao*>(j.get()))
            padrao->SetDono(dono);
        const QVariantMap propriedades = TFormCaixa::PropriedadesJanela(classe);
        for (auto p = propriedades.cbegin(); p != propriedades.cend(); ++p)
            j->setProperty(p.key().toUtf8().constData(), p.value());
        executar(j.get());
    };
#if MERCANTA_COM_MERCANTA_RESTAURANTE_UI
    TFormCaixa::MontarPizza = [](QWidget* dono, QString& descricao, Currency& valor) {
        TFormPizza f(dono);
        f.SetDono(dono);
        executar(&f);
        if (!f.OK)
            return false;
        descricao = f.Descr;
        valor = f.Valor;
        return true;
    };
#endif
#endif
}

} // namespace ligacoes
