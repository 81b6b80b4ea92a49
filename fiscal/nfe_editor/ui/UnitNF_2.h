#pragma once
// Creates, clones or opens one NF-e or NFC-e and edits its header (model, series, number, type, purpose,
// final consumer, destination, attendance, nature, exit date, client, additional texts), holds its
// payments and totals, spreads discount, freight, insurance and other additions over the items, and
// opens the item editor and the note's other windows. Saving stores the header and builds the note once,
// keeping its key and XML without sending it. Payments, client and items are written at once by their
// own actions; the header lives here until saved.
#include "app/ui/KdPadrao.h"
#include "platform/core/Currency.h"
#include "platform/dataset/MemDataset.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class TFiscal;
class TModeloGrade;

// The doors of the pieces the editor opens or runs that live elsewhere; unset ones do nothing.
struct TJanelasNF_2 {
    // The item editor of the note (model, destination and type as the header shows them).
    std::function<void(QWidget* dono, int idNF, int modelo, int iddest, int tpnf)> Itens;
    // The referenced notes, the producer's referenced notes, the other data and the transport.
    std::function<void(QWidget*dono, int idNF)> Referenciadas, Outros, Transporte;
    std::function<void(QWidget* dono, int idNF, int idCliente)> ReferenciadasProdutor;
    // The text pickers: the chosen text, empty when none.
    std::function<QString(QWidget*dono)> BuscarInfoFisco, BuscarInfoCpl;
    // Builds the stored note (validating it against the layout when asked) and keeps its key and XML
    // without sending it.
    std::function<void(TFiscal& f, bool validar)> GerarNF;
};

class TFormNF_2 : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormNF_2(QWidget* parent = nullptr);
    ~TFormNF_2() override;

    int Acao = 0;
    int ID_NF = 0;
    int Modelo = 0;
    bool VindoDoCaixa = false;
    int ID_Cliente = 1;
    Currency TotalPagamentos, TotalNota, Restante;
    int QtdPagamentos = 0;
    bool Salvo = true;

    static TJanelasNF_2 Janelas;

    TMemDataset BufPagamentos;
    QComboBox *ComboBoxMOD, *ComboBoxTPNF, *ComboBoxFINNFE, *ComboBoxINDFINAL, *ComboBoxIDDEST,
        *ComboBoxINDPRES, *ComboBoxTipoPagamento, *ComboBoxBandeiraCartao;
    QLineEdit *EditSerie, *EditNNF, *EditNATOP, *EditIDCliente, *EditINFADFISCO, *EditINFCPL, *EditAuto,
        *EditValor;
    QGroupBox *GroupBoxSerie, *GroupBoxNumero, *GroupBoxIDCliente;
    QDateTimeEdit* dtpSaidaEntrada;
    QCheckBox* CheckBoxMostrarInfoImposto;
    QTableView* DBGridPagamentos;
    QLabel *LabelCliente, *LabelTotalItens, *LabelOutrosAcrescimos, *LabelDescontos, *LabelTotalNota,
        *LabelTotalPagamentos, *LabelRestante;
    QPushButton *btnBuscaCliente, *btnLimpaCliente, *btnAdicionarPagamento, *btnExcluirPagamento,
        *btnItensDaNota, *btnSalvar, *btnNFRef, *btnNFRefProd, *btnOutros, *btnDescontoGeral, *btnFreteGeral,
        *btnSeguroGeral, *btnOutrosGeral, *btnBuscaINFADFISCO, *btnBuscaINFCPL;
    QToolButton* btnTransporte;

    // The opening: creates or clones the note as Acao asks, then loads it. False when the window must
    // close (a question answered No, a failed creation).
    bool Iniciar();
    void CarregarDados();
    void AtualizarPagamentos(int idPagamento);
    void MostrarCliente();
    void SalvarCliente();

    void btnBuscaClienteClick(bool limpar);
    void EditIDClienteEnter();
    // Enables the series or number edit (the group box's double click).
    void LiberarEdicao(QLineEdit* edit);
    void EditSerieExit();
    void EditNNFExit();
    void ComboBoxTipoPagamentoChange();
    void btnAdicionarPagamentoClick();
    void btnExcluirPagamentoClick();
    void btnItensDaNotaClick();
    // Explicit from "Salvar": checks client and payments and closes; silent after the item editor.
    bool Salvar(bool explicito);
    // The four note-level splits: 0 discount (percentage), 1 freight, 2 insurance, 3 other additions.
    void RatearGeral(int tipo);

  protected:
    void AoAtivar() override;
    void closeEvent(QCloseEvent* e) override;
    void done(int resultado) override;

  private:
    // Every header change clears Salvo, except while the window fills its controls itself.
    void alterado();
    // Asks before leaving with unsaved changes; false keeps the window open.
    bool podeFechar();
    // False, with the layout's message naming it, for a client the note cannot carry.
    bool clienteAceito(int idCliente);
    // Stores the client in the note and, once stored, takes it (conferir: refused by the layout first).
    void tomarCliente(int id, bool conferir = true);

    TModeloGrade* m_modelo;
    bool m_preenchendo = false;
    bool m_fechando = false;
};
