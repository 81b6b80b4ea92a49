#pragma once
// The correction letters (CC-e, event 110110) of one authorised note: a letter is written and stored
// unsent, corrected while unsent, transmitted, and once registered (135, 136) printed, exported or mailed,
// never again edited, sent or deleted. The window browses (Estado 0) or edits a new (1) or the selected
// (3) letter.
#include "app/ui/KdPadrao.h"
#include "platform/dataset/MemDataset.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TModeloFinanceiro;

// The engine's letter operations the window runs, one per action. A door left empty answers
// "Operação não disponível!" and changes nothing.
struct TOperacoesCartaCorrecao {
    // ID, DATA_HORA, SERIE, NNF, SEQUENCIA, CHAVE, CSTAT, NPROT, XCORRECAO, XMOTIVO, XML of the note.
    std::function<void(int idNF, TMemDataset& dados)> Listar;
    // A new unsent letter with the note's next sequence; its id.
    std::function<int(int idNF, const QString& texto)> Inserir;
    std::function<void(int id, const QString& texto)> Alterar;
    // Sends the letter and stores the answer (texts under 15 characters are refused there).
    std::function<void(int id, const QString& chave, int sequencia, const QString& texto)> Enviar;
    std::function<void(int id)> Imprimir, EnviarEmail, Excluir;
    std::function<void(const QString& chave, int sequencia, const QByteArray& xml, const QString& pasta)>
        Exportar;
};

class TFormNF_CartaCorrecao : public TKdPadrao {
    Q_OBJECT
    Q_PROPERTY(int ID_NF MEMBER ID_NF)
    Q_PROPERTY(QString Chave MEMBER Chave)
  public:
    explicit TFormNF_CartaCorrecao(QWidget* parent = nullptr);

    int ID_NF = 0;
    QString Chave;
    int Estado = 0;
    int QtdCartas = 0;

    static TOperacoesCartaCorrecao Operacoes;

    TMemDataset BufDados;
    QTableView* DBGridDados;
    QLineEdit* EditTexto;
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
    bool enviada() const;
    void mostrarStatus();
    TModeloFinanceiro* m_modelo;
};
