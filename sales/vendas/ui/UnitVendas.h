#pragma once
// The stored sales of a period (or those still without a note), filtered by client, type, payment
// situation, payment form and active state; from the selected sale it opens its items, instalments and
// payments, deletes or restores it with its stock, issues or reprints its NFC-e or NF-e and prints.
#include "app/ui/KdPadrao.h"
#include "platform/core/DateTime.h"
#include "platform/dataset/MemDataset.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QButtonGroup;
class QTableView;
class TModeloGrade;

class TFormVendas : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormVendas(QWidget* parent = nullptr);

    int ID_Venda = 0;
    bool Busca = false;
    // False when the user may not see sales: the window then does not open.
    bool Permitido() const { return m_permitido; }

    TMemDataset BufDados;
    QTableView* DBGridDados;
    QDateEdit *dtpInicio, *dtpFim;
    QButtonGroup* RadioGroupTipo;
    QButtonGroup* RadioGroupSituacao;
    QCheckBox* CheckBoxAtivas;
    QComboBox* ComboBoxFormaPagamento;
    QGroupBox* GroupBoxIDCliente;
    QLineEdit* EditIDCliente;
    QPushButton *btnBuscaCliente, *btnLimpaCliente, *btnFiltroPeriodo, *btnPendentesNF, *btnImprimir,
        *btnItens, *btnParcelas, *btnPagamentos, *btnExcluirVenda, *btnGerarNFC65, *btnGerarNFE55;
    QLabel *LabelCliente, *LabelTotalVendas, *LabelPago, *LabelRestante, *LabelTipoConsulta, *LabelQTDVendas,
        *LabelStatus;

    void CarregarDados(int id);
    void AtualizarCliente();
    // The client filter typed or picked: "Pendente" from the client's oldest unpaid sale, then reload.
    void DefinirCliente(int id);
    int ClienteFiltro() const { return m_cliente; }
    int QtdVendas() const { return m_quantidade; }
    bool ModoPendentesNF() const { return m_pendentesNF; }

    void EditIDClienteEnter();
    void btnBuscaClienteClick(bool limpar);
    void btnItensClick();
    void btnParcelasClick();
    void btnPagamentosClick();
    void btnExcluirVendaClick();
    void DBGridDadosDblClick();
    void btnGerarNFC65Click();
    void btnGerarNFE55Click();
    void btnPendentesNFClick();
    void btnImprimirClick();

    // Opens the list on a sale: from its date, that sale selected and, when given, the client applied as
    // if typed (the cash, balance, payments-per-client and overdue windows).
    static void AbrirNaVenda(QWidget* dono, int idVenda, TDateTime data, int idCliente = 0);

    // Doors of the neighbours, installed by the shell: the NF-e editor on a new note, and the fiscal
    // engine's reprint of an existing note from its stored XML (model 65 on the receipt printer, 55 on the
    // A4 DANFE). Unset, nothing opens or prints.
    static inline std::function<void(QWidget* dono, int idNF)> AbrirEditorNF;
    static inline std::function<void(int idNF, int modelo)> ReimprimirNF;
    // The fiscal engine: builds a note of the model (65 asking the consumer's document) from the sale,
    // issuing it with `emitir`; the note's id, 0 on failure. Unset, no note is built.
    static inline std::function<int(int idVenda, int modelo, bool emitir)> CriarNFdaVenda;

    // The client id box is closed after every load; a double click on its group opens it again.
    void GroupBoxIDClienteDblClick();

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void imprimirDetalhada(bool modelo02);
    void aposAlterar(int id);
    void atualizarBotoes();
    int idAtual() const;

    TModeloGrade* m_modelo;
    int m_quantidade = 0;
    int m_cliente = 0;
    bool m_pendentesNF = false;
    bool m_permitido = true;
    bool m_carregando = false;
};
