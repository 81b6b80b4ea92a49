#pragma once
// The correction letters (CC-e) of one CT-e: a letter names the group and field to correct, the right
// value and the item number; it is written and stored unsent, corrected while unsent, transmitted, and
// once registered (135) printed, exported or mailed, never again edited, sent or deleted. The window
// browses (Estado 0) or edits a new (1) or the selected (3) letter.
#include "app/ui/KdPadrao.h"
#include "platform/dataset/MemDataset.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TModeloFinanceiro;

// A letter as the window writes it.
struct TCartaCorrecaoCTe {
    QString grupo, campo, valor;
    int nroItem = 1;
};

// The engine's letter operations the window runs, one per action, each on a fresh engine. A door left
// empty answers "Operação não disponível!" and changes nothing.
struct TOperacoesCartaCorrecaoCTe {
    // ID, DATA_HORA, SEQUENCIA, CHAVE, CSTAT, NPROT, XMOTIVO, XML, GRUPO, CAMPO, NRO_ITEM, VALOR of the CT-e.
    std::function<void(int idCte, TMemDataset& dados)> Listar;
    // A new unsent letter with the CT-e's next sequence; its id.
    std::function<int(int idCte, const TCartaCorrecaoCTe& carta)> Inserir;
    std::function<void(int id, const TCartaCorrecaoCTe& carta)> Alterar;
    std::function<void(int id)> Transmitir, Excluir, EnviarEmail;
    std::function<void(const QByteArray& xml)> Imprimir;
    std::function<void(const QString& chave, int sequencia, const QByteArray& xml, const QString& pasta)>
        Exportar;
};

class TFormCTE_CartaCorrecao : public TKdPadrao {
    Q_OBJECT
    Q_PROPERTY(int ID_CTE MEMBER ID_CTE)
  public:
    explicit TFormCTE_CartaCorrecao(QWidget* parent = nullptr);

    int ID_CTE = 0;
    int Estado = 0;
    int QtdCartas = 0;

    static TOperacoesCartaCorrecaoCTe Operacoes;

    TMemDataset BufDados;
    QTableView* DBGridDados;
    QLineEdit *EditGrupo, *EditCampo, *EditValor, *EditNroItem;
    QLabel* LabelStatus;
    QPushButton *btnNovo, *btnEditar, *btnSalvar, *btnCancelar, *btnExcluir, *btnImprimir, *btnTransmitir,
        *btnExportar, *btnEmail;

    // Reloads positioned on the letter (the first when absent), then browses.
    void Listar(int id);
    void btnNovoClick(bool editar);
    void btnSalvarClick();
    void btnCancelarClick();
    void btnTransmitirClick();
    void btnImprimirClick();
    void btnExportarClick();
    void btnEmailClick();
    void btnExcluirClick();

  protected:
    void AoAtivar() override { Listar(0); }

  private:
    int idAtual() const;
    // Registered at the authority (135): locked against editing, sending and deleting.
    bool registrada() const;
    void mostrarStatus();
    TModeloFinanceiro* m_modelo;
};
