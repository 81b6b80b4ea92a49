#pragma once
// The product groups: the list, and a name typed for a new group or a new name for the selected one.
#include "app/ui/KdPadrao.h"
#include "app/usuarios/TipoAcao.h"
#include "platform/dataset/MemDataset.h"

class QPushButton;
class QTableView;
class TModeloGrade;

class TFormProdutos_Grupos : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormProdutos_Grupos(QWidget* parent = nullptr);

    TMemDataset BufDados;
    QTableView* DBGridDados;
    QLineEdit* EditDescr;
    QPushButton* btnNovo;
    QPushButton* btnEditar;
    QPushButton* btnSalvar;
    QPushButton* btnCancelar;

    void Atualizar(int id);
    void btnNovoClick(QObject* sender);
    void btnSalvarClick();
    void btnCancelarClick();
    TAcao Acao() const { return m_acao; }
    int Quantidade() const { return m_quantidade; }
    int IDAtual() const;

  protected:
    void changeEvent(QEvent* e) override;

  private:
    TModeloGrade* m_modelo;
    TAcao m_acao = TAcao::acNulo;
    int m_quantidade = 0;
};

extern TFormProdutos_Grupos* FormProdutos_Grupos;
