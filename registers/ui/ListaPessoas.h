#pragma once
// What the client and supplier lists share: the search grid over the active or inactive rows, the keys
// of the search field, the picker mode, the protected default row 1, new and edit through the edit
// window, and deactivation and restoring without a question.
#include "app/ui/KdPadrao.h"
#include "platform/dataset/MemDataset.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;
class TModeloGrade;

class TFormListaPessoas : public TKdPadrao {
    Q_OBJECT
  public:
    // Picker mode: a double click or Enter picks the row into ID and closes.
    bool Busca = false;
    int ID = 0;

    TMemDataset BufDados;
    QTableView* DBGridDados;
    QPushButton* BtnNovo;
    QPushButton* BtnEditar;
    QLineEdit* EditBuscar;
    QCheckBox* CheckBoxAtivos;
    QPushButton* BtnImprimir;
    QPushButton* btnExcluir;
    QLabel* LabelQTDRegistros;

    // Lists again, selecting the row of id (or the first).
    void Atualizar(int id);
    void BtnNovoClick(QObject* sender);
    void btnExcluirClick();
    void DBGridDadosDblClick();
    int IDAtual() const;
    int Quantidade() const { return m_quantidade; }

  protected:
    TFormListaPessoas(const QString& nome, const QString& tituloRazao, QWidget* parent);
    // Called by the derived constructor once its buttons exist.
    void Iniciar(const QString& titulo);
    virtual int Buscar(TMemDataset& destino, const QString& texto, bool ativos) = 0;
    virtual void AtivarDesativar(int id, bool ativo) = 0;
    // Opens the edit window; returns the ID it ends with.
    virtual int Editar(int acao, int id) = 0;
    virtual QString MensagemAlterarPadrao() const = 0;
    virtual QString MensagemExcluirPadrao() const = 0;

    void AoPressionarTecla(QChar& tecla) override;

  private:
    TModeloGrade* m_modelo;
    QString m_tituloRazao;
    int m_quantidade = 0;
};
