#pragma once
// The client picker of the network modes: the clients are read once when the window is made and then
// filtered in memory as the operator types, so no keystroke reaches the server. The opener keeps the
// window for the run and calls Reabrir before each use.
#include "app/ui/KdPadrao.h"
#include "registers/pessoas/libBuscaClientes.h"

class QTableView;
class TModeloGrade;

class TFormBuscaClientes : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormBuscaClientes(QWidget* parent = nullptr);
    int ID = 0;

    TBuscaClientes Dados;
    TMemDataset& BufDados = Dados.BufDados;
    QTableView* DBGridDados;
    QLineEdit* EditBusca;

    // Empties the search and the pick, for the next use of the kept window.
    void Reabrir();
    void EditBuscaChange();
    void DBGridDadosDblClick();

  protected:
    void AoPressionarTecla(QChar& tecla) override;

  private:
    TModeloGrade* m_modelo;
};

extern TFormBuscaClientes* FormBuscaClientes;
