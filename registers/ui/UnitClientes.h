#pragma once
// The client list, also the client picker of the whole program: searches, prints the list or one
// client's sheet, prints the birthdays, copies a supplier into a new client, and opens the edit window.
// Client 1 ("cliente padrão") is neither edited nor deactivated.
#include "registers/ui/ListaPessoas.h"

class TFormClientes : public TFormListaPessoas {
    Q_OBJECT
  public:
    explicit TFormClientes(QWidget* parent = nullptr);
    int& ID_Cliente = ID;

    QPushButton* BtnAniversariantes;
    QPushButton* BtnClonarFornecedor;

    void BtnImprimirClick();
    void BtnAniversariantesClick();
    void BtnClonarFornecedorClick();

    // How the list opens the supplier picker (tests answer in its place); returns the picked ID.
    static std::function<int(QWidget* dono)> EscolherFornecedor;

  protected:
    int Buscar(TMemDataset& destino, const QString& texto, bool ativos) override;
    void AtivarDesativar(int id, bool ativo) override;
    int Editar(int acao, int id) override;
    QString MensagemAlterarPadrao() const override {
        return QStringLiteral("Não se pode alterar o cliente padrão!");
    }
    QString MensagemExcluirPadrao() const override {
        return QStringLiteral("Não se pode excluir o cliente padrão!");
    }

  private:
    void imprimirFicha();
};

extern TFormClientes* FormClientes;
