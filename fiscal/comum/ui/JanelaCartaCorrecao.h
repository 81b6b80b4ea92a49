#pragma once
// What the correction-letter windows of every document family share: the letters of one document in a
// grid, a letter written and stored unsent, corrected while unsent, transmitted, printed, exported or
// mailed, and once registered never again edited, sent or deleted. The window browses (Estado 0) or edits
// a new (1) or the selected (3) letter. Each family says which letters it lists, what a letter holds,
// how it is written, sent and printed, and when a letter counts as registered.
#include "app/ui/ApoioJanelas.h"
#include "app/ui/KdPadrao.h"
#include "fiscal/comum/ui/CamposJanela.h"
#include "platform/dataset/MemDataset.h"

#include <QList>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// The inputs of a letter that names the group and the field to correct, the item and the right value (the
// transport documents' letters).
struct TCamposCartaGrupo {
    QLineEdit *grupo, *campo, *valor, *item;
    // The group and the field are the layout's tag names ("ide", "xObs"): their case is kept as typed.
    // The item is rewritten as a whole number on leaving it. Called once the window has its settings.
    void Ligar(QObject* contexto) const;
    void Preencher(const TMemDataset& dados) const;
    // The first missing input is focused after its warning.
    bool Validos() const;
    // Emptied inputs start at item 1.
    void Limpos() const;
};

class TJanelaCartaCorrecao : public TKdPadrao {
    Q_OBJECT
  public:
    int Estado = 0;
    int QtdCartas = 0;

    TMemDataset BufDados;
    QTableView* DBGridDados;
    QLabel* LabelStatus;
    QPushButton *btnNovo, *btnEditar, *btnSalvar, *btnCancelar, *btnExcluir, *btnImprimir, *btnTransmitir,
        *btnExportar, *btnEmail;

    // Reloads positioned on the letter (the first when absent), then browses.
    void Listar(int id);
    // Browsing: the inputs closed, showing the selected letter, the actions as the listed letters allow.
    void btnCancelarClick();
    void btnNovoClick(bool editar);
    void btnSalvarClick();
    void btnTransmitirClick();
    void btnImprimirClick();
    void btnExportarClick();
    void btnEmailClick();
    void btnExcluirClick();

    // The selected letter's id and status (0 with no rows).
    int IdAtual() const;
    int CStatAtual() const;

  protected:
    // Where the family's window puts the shared controls, and the names its buttons go by.
    struct TDesenho {
        int altura;
        int alturaGrade;
        int yStatus;
        int yBotoes;
        const char* nomeNova = "btnNovo";
        const char* nomeEmail = "btnEmail";
    };
    // The doors to the engine a family may leave empty (the check warns).
    enum class TAcaoCarta { Listar, Inserir, Alterar, Transmitir, Imprimir, Exportar, EnviarEmail, Excluir };

    TJanelaCartaCorrecao(const TDesenho& desenho, QWidget* parent);
    // The family's constructor calls it once its inputs exist: the grid bound, the window's settings, the
    // buttons wired, browsing.
    void Montar(const QList<QLineEdit*>& campos);
    // Runs with the window disabled and the text in the status line, given back also when it raises.
    void Ocupado(const QString& status, const std::function<void()>& operacao);
    // Transmitir, Editar and Excluir follow the selected letter: closed once it is registered.
    void TravarRegistrada();

    // ---- the family's hooks ----
    virtual QList<TColunaGrade> Colunas() const = 0;
    virtual bool Registrada(int cstat) const = 0;
    // True when the engine's door is there (otherwise it has warned).
    virtual bool Disponivel(TAcaoCarta /*acao*/) const { return true; }
    // The engine's letters of the document into BufDados.
    virtual void ListarCartas(int idManter) = 0;
    // The selected letter into the inputs, to be edited.
    virtual void PreencherCampos() = 0;
    // The inputs are complete (otherwise the input is focused after its warning).
    virtual bool CamposValidos() { return true; }
    // Writes a new letter (its id) or the selected one (id).
    virtual int GravarCarta(bool nova, int id) = 0;
    virtual void TransmitirCarta(int id) = 0;
    virtual void ImprimirCarta() = 0;
    virtual void ExportarCarta(const QString& chave, int sequencia, const QByteArray& xml,
                               const QString& pasta) = 0;
    virtual void EnviarEmailCarta(int id) = 0;
    virtual void ExcluirCarta(int id) = 0;
    // After the inputs were emptied (browsing, before the selected letter is shown; a new letter).
    virtual void AoLimparCampos() {}
    // After the selection changed, or the window went back to browsing.
    virtual void AoMudarLinha() {}
    // An action refused on a registered letter; the window says so or not.
    virtual void RecusarRegistrada() {}

    void AoAtivar() override { Listar(0); }

  private:
    // True, after the family's refusal, when the selected letter is registered.
    bool recusada();
    void mostrarLinha();
    // The inputs emptied, then filled from the selected letter when there is one.
    void mostrarCarta();

    TDesenho m_desenho;
    QList<QLineEdit*> m_campos;
    TModeloGrade* m_modelo;
};
