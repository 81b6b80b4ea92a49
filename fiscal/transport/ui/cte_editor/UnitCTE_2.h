#pragma once
// Creates, clones or opens one CT-e (model 57) and edits its header: series and number, CFOP and nature,
// start and end of the service, the five parties, the values, the ICMS situation and the cargo summary.
// Cargo lines, NF-e keys, previous CT-e keys and the ICMS row are written at once by their own windows;
// the header lives here until saved. Saving stores the row, builds and signs the CT-e and keeps its key
// and XML without sending it (the CT-e list sends it).
#include "app/ui/KdPadrao.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TCTE;

class TFormCTE_2 : public TKdPadrao {
    Q_OBJECT
    Q_PROPERTY(int Acao MEMBER Acao)
    Q_PROPERTY(int ID_CTE MEMBER ID_CTE)
  public:
    explicit TFormCTE_2(QWidget* parent = nullptr);
    ~TFormCTE_2() override;

    // 1 new CT-e, 2 clone ID_CTE, 3 edit ID_CTE; 3 after the first activation. The opener reads ID_CTE
    // back after the window closes to position its list.
    int Acao = 0;
    int ID_CTE = 0;

    // Builds and signs the saved CT-e of the engine (validated against the layout when asked) and stores
    // its key and XML without sending it. Tests of the window alone replace it.
    static std::function<void(TCTE& e, bool validar)> GerarCTe;

    // The parties, in the order of their rows.
    enum TParte { Tomador, Remetente, Destinatario, Expedidor, Recebedor };
    static constexpr int kPartes = 5;
    struct TControlesParte {
        QGroupBox* grupo;
        QLineEdit* edit;
        QLabel* label;
        QPushButton *busca, *limpa;
    };
    TControlesParte Partes[kPartes];
    int IdParte(TParte p) const { return m_partes[p]; }
    // The no-unsaved-changes flag.
    bool Salvo() const { return m_salvo; }

    QComboBox *ComboBoxCFOP, *ComboBoxUF_Ini, *ComboBoxMunicipio_Ini, *ComboBoxUF_Fim, *ComboBoxMunicipio_Fim,
        *ComboBoxTPCTE, *ComboBoxTPSERV, *ComboBoxTOMA, *ComboBoxINDIETOMA, *ComboBoxCST_ICMS;
    QLineEdit *EditSerie, *EditNCT, *EditNATOP, *EditVTPREST, *EditVREC, *EditRNTRC, *EditVCARGA,
        *EditPROPRED, *EditXOUTCAT, *EditValorTranporteUnidade, *EditXOBS;
    QGroupBox *GroupBoxSerie, *GroupBoxNumero;
    QCheckBox* CheckBoxINDGLOBALIZADO;
    QPushButton *btnCalculaTotalServico, *btnICMS, *btnInfCarga, *btnNotasFiscais, *btnCTEAnt, *btnSalvar;

    // The opening: creates or clones the CT-e as Acao asks, then loads it. False when a question was
    // answered No; a failed creation or clone raises (ID_CTE still names the CT-e to be cloned).
    bool Iniciar();
    // Fills the controls from the stored row ID_CTE.
    void CarregarDados();

    // A party's search (limpar false) or clear button.
    void btnBuscaParteClick(TParte p, bool limpar);
    // Enter in, or leaving, a party's ID edit.
    void EditIDParteEnter(TParte p);
    void MostrarParte(TParte p);
    // Enables the series, number or a party's ID edit (its box's double click).
    void LiberarEdicao(QLineEdit* edit);
    void EditSerieExit();
    void EditNCTExit();
    void EditVTPRESTExit();
    void EditValorTranporteUnidadeExit();
    void btnCalculaTotalServicoClick();
    void ComboBoxCST_ICMSChange();
    void btnICMSClick();
    void btnInfCargaClick();
    void btnNotasFiscaisClick();
    void btnCTEAntClick();
    // Stores the header; the engine refuses with its own message. Then the CT-e is built and signed
    // (explicit, from "Salvar": validated against the layout, and the window closes).
    bool Salvar(bool explicito);

  protected:
    void AoAtivar() override;
    void closeEvent(QCloseEvent* e) override;
    void done(int resultado) override;

  private:
    void alterado();
    // False, with the party and its document named, when the client's document is no valid CNPJ or CPF.
    bool parteAceita(TParte p, int idCliente);
    // Asks before leaving with unsaved changes; false keeps the window open.
    bool podeFechar();
    void carregarMunicipios(QComboBox* uf, QComboBox* municipios);
    // A sub-window's return: the typed header is kept (the sub-windows write only their own rows).
    void aoVoltar();

    int m_partes[kPartes] = {};
    bool m_salvo = true;
    bool m_cancelado = false;
    bool m_preenchendo = false;
    bool m_fechando = false;
};
