#pragma once
// The CT-e desk: the CT-e of one month, optionally of one service taker, with the month's authorised
// total, and every CT-e action (new, edit, clone, send, consult, print, export, cancel, correction
// letters, events, deletion, mail to the taker, export of the list and the accountant package). Each action
// runs on a fresh TCTE; in automatic mode the window sends last month's package by itself and closes.
#include "app/ui/KdPadrao.h"
#include "platform/dataset/MemDataset.h"

#include <functional>

class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class QToolButton;
class TModeloFinanceiro;

class TFormCTE : public TKdPadrao {
    Q_OBJECT
    // The start-up's monthly accountant mailing opens the list in automatic mode.
    Q_PROPERTY(bool EnvioMensal READ EnvioMensal WRITE SetEnvioMensal)
  public:
    explicit TFormCTE(QWidget* parent = nullptr);
    ~TFormCTE() override;

    bool EnvioAutomatico = false;
    int Quantidade = 0;
    int IDTomador = 0;

    TMemDataset BufDados;
    QTableView* DBGridDados;
    QDateEdit* dtpPeriodo;
    QProgressBar* ProgressBarra;
    QLabel *LabelTomador, *LabelStatus, *LabelQTD, *LabelSelecionado, *LabelTotal;
    QToolButton *btnBuscaTomador, *btnLimpaTomador;
    QPushButton *btnNovo, *btnEditar, *btnClonar, *btnTransmitir, *btnConsultar, *btnImprimir, *btnExportar,
        *btnCancelarCTE, *btnCartaCorrecao, *btnMandarContabilidade, *btnExportarPeriodoTomador,
        *btnEnviarEmailTomador, *btnExcluir, *btnEventos, *btnListarPendenstes;

    bool EnvioMensal() const { return EnvioAutomatico; }
    void SetEnvioMensal(bool v) { EnvioAutomatico = v; }

    // Reloads the month positioned on the CT-e (the first row when it is not listed).
    void AtualizarLista(int id);
    void MostrarProgresso(int maximo, int posicao, const QString& texto);
    // Warns for an authorised (100) or cancelled (101) CT-e; true when it warned.
    static bool BloquearAutorizadaCancelada(int cstat);

    // Acao 1 new, 2 clone, 3 edit.
    void btnNovoClick(int acao);
    void btnTransmitirClick();
    void btnConsultarClick();
    void btnImprimirClick();
    void btnExportarClick();
    void btnCancelarCTEClick();
    void btnBuscaTomadorClick(bool limpar);
    void btnCartaCorrecaoClick();
    void btnMandarContabilidadeClick();
    void btnExportarPeriodoTomadorClick();
    void btnEnviarEmailTomadorClick();
    void btnExcluirClick();
    void btnEventosClick();
    void btnListarPendenstesClick();

    // The id and status of the selected row (0 with no rows).
    int IdAtual() const;
    int CStatAtual() const;

  protected:
    void AoAtivar() override;

  private:
    QString campo(const char* nome) const;
    void mostrarSelecionado();
    void definirPeriodo(double data);
    void operacaoLonga(const std::function<void()>& operacao);

    TModeloFinanceiro* m_modelo;
    bool m_carregando = false;
};
