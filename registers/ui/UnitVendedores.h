#pragma once
// The sellers window: lists the active or inactive sellers, adds, renames, deactivates and restores them,
// and doubles as the checkout's seller picker.
#include "app/ui/KdPadrao.h"
#include "platform/dataset/MemDataset.h"

class QCheckBox;
class QPushButton;
class QTableView;
class TModeloGrade;

class TFormVendedores : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormVendedores(QWidget* parent = nullptr);
    bool Busca = false;
    int ID_Vendedor = 0;

    TMemDataset BufDados;
    QTableView* DBGridDados;
    QLineEdit* EditNome;
    QPushButton* btnNovo;
    QPushButton* btnEditar;
    QPushButton* btnSalvar;
    QPushButton* btnCancelar;
    QPushButton* btnExcluir;
    QCheckBox* CheckBoxAtivos;

    void Atualizar(int id);
    void btnNovoClick(QObject* sender);
    void btnSalvarClick();
    void btnCancelarClick();
    void btnExcluirClick();
    void DBGridDadosDblClick();
    // 0 browsing, 1 adding, 3 renaming.
    int Modo() const { return m_modo; }

  protected:
    void AoPressionarTecla(QChar& tecla) override;

  private:
    int idAtual() const;
    TModeloGrade* m_modelo;
    int m_modo = 0;
    int m_quantidade = 0;
};

extern TFormVendedores* FormVendedores;
