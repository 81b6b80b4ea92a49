#pragma once
// The correction letters (event 110110) of one CT-e OS: each names the group, field and item of the
// document and the right value. A letter is written and stored unsent, corrected while unsent,
// transmitted; once registered (135) it is printed, exported or mailed, never again edited, sent or
// deleted.
#include "app/ui/KdPadrao.h"
#include "app/usuarios/TipoAcao.h"
#include "platform/dataset/MemDataset.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TModeloFinanceiro;

class TFormCTEOS_CartaCorrecao : public TKdPadrao {
    Q_OBJECT
    Q_PROPERTY(int ID_CTEOS MEMBER ID_CTEOS)
  public:
    explicit TFormCTEOS_CartaCorrecao(QWidget* parent = nullptr);

    int ID_CTEOS = 0;
    TAcao Modo = TAcao::acNulo;
    int QtdCartas = 0;

    TMemDataset BufDados;
    QTableView* DBGridDados;
    QLineEdit *EditGrupo, *EditCampo, *EditValor, *EditNroItem;
    QLabel* LabelStatus;
    QPushButton *btnNova, *btnEditar, *btnSalvar, *btnCancelar, *btnExcluir, *btnImprimir, *btnTransmitir,
        *btnExportar, *btnEnviarEmail;

    // Reloads positioned on the letter (the first when absent), then browses.
    void Listar(int idManter);
    // Browsing: the inputs closed and emptied, the actions as the listed letters allow.
    void btnCancelarClick();
    void btnNovaClick(bool editar);
    void btnSalvarClick();
    void btnExcluirClick();
    void btnTransmitirClick();
    void btnImprimirClick();
    void btnExportarClick();
    void btnEnviarEmailClick();

    int IdAtual() const;
    int CStatAtual() const;

  protected:
    void AoAtivar() override { Listar(0); }

  private:
    void mostrarLinha();
    TModeloFinanceiro* m_modelo;
};
