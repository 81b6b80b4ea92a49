#pragma once
// Finishing the sale the checkout rang up: client, sale type, payments and instalments, the client's
// debt checks, storing the sale, and what is issued after it (the drawer, a non-fiscal receipt, an
// NFC-e, or an NF-e opened in the editor).
#include "app/ui/KdPadrao.h"
#include "platform/core/Currency.h"
#include "platform/dataset/MemDataset.h"

#include <QHash>

#include <functional>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

class TFormFinalizaVenda : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormFinalizaVenda(QWidget* parent = nullptr);
    ~TFormFinalizaVenda() override;

    // ---- seams, installed by the shell (tests install fakes) ----
    // The client picker of the connection mode; returns the chosen client (0: none).
    static inline std::function<int(QWidget* dono)> BuscarCliente;
    // The NF-e editor on a note just built from the sale, then the fiscal notes window.
    static inline std::function<void(QWidget* dono, int idNF)> AbrirEditorNF;
    // The fiscal engine: builds a note of the model (65 asking the consumer's document) from the stored
    // sale, issuing it with `emitir`; the note's id, 0 when none was built. Unset: nothing is issued.
    static inline std::function<int(int idVenda, int modelo, bool emitir)> CriarNFdaVenda;
    // The stored status (CSTAT) of a note. Unset: a note built is taken as issued.
    static inline std::function<int(int idNF)> SituacaoNF;
    // Authorised (100) or issued offline (99): the buyer has the document.
    static bool NotaEmitida(int cstat);
    // What became of a sale whose document was not built, or built and not authorised (criada).
    static QString SemDocumento(int idVenda, const QString& documento, bool criada);

    // What the checkout hands over and hears back.
    TMemDataset BufItensVenda;
    TMemDataset BufPagamentos;
    TMemDataset BufParcelas;
    bool VendaFinalizada = false;
    std::function<void(int idVenda)> AntesDeConfirmar; // just before the sale commits
    std::function<void()> AoGravar;                    // the sale is stored (before anything is issued)
    std::function<void()> AoFalhar;                    // storing failed; nothing was stored

    // ---- state ----
    int Cliente = 1;
    Currency Total, Descontos, Pagamentos, Parcelas, Pago, Restante, Troco;

    // ---- controls ----
    QLabel* LabelTotalVenda;
    QLineEdit* EditValor;
    QLabel* LabelPago;
    QComboBox* ComboBoxFormaPagamento;
    QComboBox* ComboBoxNParcelas;
    QLineEdit* EditIdentificacao;
    QLabel* LabelDescontos;
    QTableView* DBGridPagamentos;
    QComboBox* ComboBoxTipoVenda;
    QLabel* LabelTroco;
    QLabel* LabelRestante;
    QLabel* LabelCliente;
    QComboBox* ComboBoxCartoes;
    QTableView* DBGridParcelas;
    QCheckBox* CheckBoxGerarCarne;
    QButtonGroup* RadioGroupEmitir;
    QPushButton* btnFecharVenda;
    QAction* Acao(const QString& nome) const { return m_acoes.value(nome); }

    // ---- handlers ----
    void BuscaClienteExecute(bool limpar);
    void RegistrarPagamentoExecute();
    void ExcluirPagamentoExecute();
    void LimpaParcelasExecute();
    void GerarCarneExecute();
    void EmitirExecute(int item);
    void ReiniciaFocoExecute();
    void FecharVendaExecute();
    void AtualizarCliente();
    void AtualizarTotais();
    void ComboBoxTipoVendaChange();
    void ComboBoxFormaPagamentoChange();
    void EditValorExit();
    void EditIdentificacaoExit();
    void EmitirDocumento(int idVenda);
    int Emissao() const;

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    QAction* criarAcao(const QString& nome, const QString& legenda, const QKeySequence& tecla,
                       const std::function<void()>& f);
    void habilitar(const QString& nome, bool sim);
    // The note of the sale through the engine's door: its id, 0 when none was built, -1 when the issue
    // raised after the note was built.
    int criarNota(int idVenda, int modelo, bool emitir);

    QHash<QString, QAction*> m_acoes;
    bool m_mostrado = false;
};
