#pragma once
// The point-of-sale screen: the sale being rung up by keyboard, barcode scanner and scale, kept in the
// open-sale file after every change; single-line changes with their action log; the register's opening
// and closing; the hand-over to the finishing window; the neighbouring windows from function keys.
#include "app/ui/KdPadrao.h"
#include "app/ui/RotuloCortado.h"
#include "app/usuarios/libUsuarios.h"
#include "platform/core/Currency.h"
#include "sales/VendaCaixa.h"

#include <QHash>
#include <QVariantMap>

#include <functional>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QStatusBar;
class QTableView;

class TFormCaixa : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormCaixa(QWidget* parent = nullptr);
    ~TFormCaixa() override;

    // ---- seams: the windows of other subsystems, installed by the shell (tests install fakes) ----
    // A product picker for a search text; returns the chosen code (empty: nothing chosen).
    static inline std::function<QString(QWidget* dono, const QString& busca)> BuscarProduto;
    // A neighbouring window by class name ("TFormDespesas", "TFormSangrias", "TFormVendas", "TFormNF",
    // "TFormMovimentoCaixa", "TFormMesas"), shown modally with the checkout as its owner.
    static inline std::function<void(const QString& classe, TFormCaixa* dono)> AbrirJanela;
    // The seller picker; returns the chosen seller (0: none).
    static inline std::function<int(QWidget* dono)> EscolherVendedor;
    // The pizza window; true with its description and value when the operator confirmed.
    static inline std::function<bool(QWidget* dono, QString& descricao, Currency& valor)> MontarPizza;
    // One scale reading (weight in kg, or the scale's code); the default reads the configured scale.
    static inline std::function<double()> LerBalanca;
    // The logged-in user's permission at an access point; the default asks the users' table.
    static inline std::function<bool(TLocalAcesso local)> Permissao;
    // The kept network product picker, if any, reads the stock again (after F4 and after a sale).
    static inline std::function<void(TFormCaixa* dono)> AtualizarBuscaProdutos;
    // What the checkout sets on a neighbouring window before it is shown (the notes list opens on
    // the NFC-e, model 65).
    static QVariantMap PropriedadesJanela(const QString& classe);
    // Shows a modal window and returns its result (tests answer without a screen).
    static inline std::function<int(QDialog* janela)> ExecutarModal;

    // ---- the open sale ----
    TVendaCaixa& Caixa() { return m_caixa; }
    TBufCaixa& BufCaixa() { return m_caixa.Buffer(); }
    bool RegistroAberto() const { return m_aberto; }
    int QtdItens() const { return m_qtdItens; }

    // ---- controls ----
    QLabel* LabelVisor;
    QTableView* DBGridItens;
    QGroupBox* GroupBoxFuncoes;
    QStatusBar* StatusBarInfo;
    QLabel* PainelCaixa;
    QLabel* PainelVendas;
    TRotuloCortado* PainelOperador;
    TRotuloCortado* PainelVendedor;
    QLabel* LabelQTD;
    QLabel* LabelX;
    QLineEdit* EditCBarras;
    QGroupBox* GroupBoxTotalVenda;
    QLabel* LabelTotalVenda;
    QPushButton* btnCalc;
    QPushButton* btnAbreCaixa;
    QPushButton* btnMesas;
    QLabel* LabelQTDItens;
    // The actions by name ("Desconto", "FecharVenda" ...).
    QAction* Acao(const QString& nome) const { return m_acoes.value(nome); }

    // ---- handlers ----
    void DescontoExecute();
    void AcrescimoExecute();
    // `proprio`: started by its own key or button (it asks first).
    void ExcluiItemExecute(bool proprio = true);
    void LimpaVendaExecute(bool proprio = true);
    void ReimpressaoExecute();
    // The calculator with its tape; its result lands in the code box.
    void CalculadoraExecute();
    void OcultaBotoesExecute();
    void AbrirCaixaExecute();
    void FecharVendaExecute();
    void AdicionarTrocoExecute();
    void QuantidadeItemExecute();
    void DescricaoItemExecute();
    void InsereItemExecute();
    void VezesExecute();
    void VendedorExecute(bool proprio = true);
    void RolaItensCimaExecute();
    void RolaItensBaixoExecute();
    void ValorUnitarioExecute();
    void PizzaExecute();
    void MesasExecute();
    void GavetaExecute();
    void BalancaExecute();

    void AtualizarEstadoCaixa();
    // Refreshes totals, labels and the actions and selects the line with this ID (none: the newest).
    void AtualizarTela(int id = -1);
    void AtualizarQtdVendas();
    // The buffer row shown selected (-1 when none).
    int LinhaSelecionada() const;
    // Selects the grid row that shows buffer row `linha`.
    void SelecionarLinha(int linha);

  protected:
    void AoPressionarTecla(QChar& tecla) override;
    bool eventFilter(QObject* objeto, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    QAction* criarAcao(const QString& nome, const QString& legenda, const QKeySequence& tecla,
                       const std::function<void()>& f);
    void habilitar(const QStringList& nomes, bool sim);
    bool permitido(TLocalAcesso local) const;
    // Points the buffer's cursor at the selected line; false when there is none.
    bool irParaSelecionada();
    void salvar();
    void registrar(const TItemCaixa& item, const QString& campo, const QString& antigo, const QString& novo,
                   const QString& identificacao = QString());
    void aplicarDescAcres(bool desconto);
    void abrirPicker(const QString& busca);
    void ajustarColunas();

    TVendaCaixa m_caixa;
    QSortFilterProxyModel* m_modelo;
    QHash<QString, QAction*> m_acoes;
    bool m_aberto = false;
    int m_qtdItens = 0;
    bool m_mostrado = false;
    bool m_pickerTentado = false;
    bool m_permValor = false, m_permDesconto = false, m_permAcrescimo = false;
};
