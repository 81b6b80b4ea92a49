#pragma once
// The supplier list, also the supplier picker (client clone, NF-e carrier). Supplier 1
// ("fornecedor padrão") is neither edited nor deactivated.
#include "registers/ui/ListaPessoas.h"

class TFormFornecedores : public TFormListaPessoas {
    Q_OBJECT
  public:
    explicit TFormFornecedores(QWidget* parent = nullptr);
    int& ID_Fornecedor = ID;
    void BtnImprimirClick();

  protected:
    int Buscar(TMemDataset& destino, const QString& texto, bool ativos) override;
    void AtivarDesativar(int id, bool ativo) override;
    int Editar(int acao, int id) override;
    QString MensagemAlterarPadrao() const override {
        return QStringLiteral("Não se pode alterar o fornecedor padrão!");
    }
    QString MensagemExcluirPadrao() const override {
        return QStringLiteral("Não se pode excluir o fornecedor padrão!");
    }
};

extern TFormFornecedores* FormFornecedores;
