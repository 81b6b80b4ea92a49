#pragma once
// The users window: lists the active or the blocked users, creates and renames them, changes their
// passwords and blocks or unblocks them. Passwords are typed twice and never shown back.
#include "app/ui/KdPadrao.h"
#include "app/usuarios/TipoAcao.h"
#include "platform/dataset/MemDataset.h"

class QCheckBox;
class QGroupBox;
class QTableView;
class QToolButton;
class TModeloGrade;

class TFormUsuarios : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormUsuarios(QWidget* parent = nullptr);

    // What the edit boxes are open for: acNulo (nothing), acNovo or acEditar.
    TAcao Acao = TAcao::acNulo;

    TMemDataset BufUsuarios;
    QTableView* DBGridUsuarios;
    QLineEdit* EditNome;
    QLineEdit* EditSenha;
    QLineEdit* EditConfSenha;
    QToolButton* btnNovo;
    QToolButton* btnAlterar;
    QToolButton* btnSalvar;
    QToolButton* btnCancelar;
    QToolButton* btnBloquear;
    QCheckBox* CheckBoxAtivos;
    QCheckBox* CheckBoxMostrarSenha;

    void CarregaDados(int id);
    void btnNovoClick(QObject* sender);
    void btnSalvarClick();
    void btnCancelarClick();
    void btnBloquearClick();
    void EditNomeExit();
    void EditSenhaExit(QObject* sender);
    void CheckBoxMostrarSenhaChange();
    void CheckBoxAtivosChange();

  protected:
    bool eventFilter(QObject* objeto, QEvent* e) override;

  private:
    int idAtual() const;
    void estadoEdicao(bool editando);

    TModeloGrade* m_modelo;
};
