#pragma once
// The CT-e OS of one month, optionally of one taker, with the authorised total, and every action on a
// document (new, edit, clone, transmit, consult, print, export, cancel, correction letters, mail, events,
// delete), on the listed documents (export) and on the month (accountant package, pending search).
// Opened unattended (EnvioMensal) it sends last month's package and closes.
#include "app/ui/KdPadrao.h"
#include "platform/core/DateTime.h"
#include "platform/dataset/MemDataset.h"

class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class QToolButton;
class TModeloFinanceiro;

class TFormCTEOS : public TKdPadrao {
    Q_OBJECT
    // The start-up's monthly accountant mailing opens the list unattended.
    Q_PROPERTY(bool EnvioMensal READ EnvioMensal WRITE SetEnvioMensal)
  public:
    explicit TFormCTEOS(QWidget* parent = nullptr);
    ~TFormCTEOS() override;

    bool ApurarXML = false;
    int QtdCTEOS = 0;
    int ID_Tomador = 0;

    TMemDataset BufDados;
    QTableView* DBGridDados;
    QDateEdit* dtpPeriodo;
    QProgressBar* ProgressBarra;
    QLabel *LabelTomador, *LabelSelecionado, *LabelStatus, *LabelQTD, *LabelTotal;
    QToolButton *btnBuscaTomador, *btnLimpaTomador;
    QPushButton *btnNovo, *btnEditar, *btnTransmitir, *btnConsultar, *btnImprimir, *btnExportar, *btnClonar,
        *btnCancelarCTEOS, *btnCartaCorrecao, *btnEnviarContabilidade, *btnExportarTomador, *btnEnviarEmail,
        *btnExcluir, *btnEventos, *btnListarPendentes;

    bool EnvioMensal() const { return ApurarXML; }
    void SetEnvioMensal(bool v) { ApurarXML = v; }

    // Reloads the month positioned on the document (the first row when it is not listed).
    void Listar(int idManter);
    // Shows the guard's warning for an authorised or cancelled document; true when the action stops.
    static bool Bloqueada(int cstat);

    // The editor, opened to create (1), clone (2) or edit (3).
    void AbrirEditor(int acao);
    void btnTransmitirClick();
    void btnConsultarClick();
    void btnExportarClick();
    void btnEnviarContabilidadeClick();
    void btnExportarTomadorClick();
    void btnEnviarEmailClick();
    void btnCancelarClick();
    void btnCartaCorrecaoClick();
    void btnEventosClick();
    void btnExcluirClick();
    void btnListarPendentesClick();

    // The document id and status of the selected row (0 with no rows).
    int IdAtual() const;
    int CStatAtual() const;

  protected:
    void AoAtivar() override;

  private:
    QString campoAtual(const char* campo) const;
    void mostrarTomador();
    void mostrarSelecionado();
    void definirPeriodo(TDateTime data);

    TModeloFinanceiro* m_modelo;
    bool m_carregando = false;
};
