#pragma once
// The desk of the NF-e editor: the NF-e (55) or NFC-e (65) notes of one month, optionally of one client,
// with the month's totals, and every per-note action (new, edit, clone, transmit, consult, cancel, void,
// delete, print, export, key copy, import and clone of XML files, link to a sale).
#include "app/ui/KdPadrao.h"
#include "platform/core/DateTime.h"
#include "platform/dataset/MemDataset.h"

#include <QColor>

#include <functional>
#include <utility>

class QButtonGroup;
class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class TFiscal;
class TModeloGrade;

// The operations of the fiscal engine the list starts. Each receives an engine with ID_NF and Modelo set
// (the exports also get their folder); the defaults call the engine where it has the operation. A door left
// empty answers "Operação não disponível!" and changes nothing.
struct TAcoesNF {
    std::function<void(TFiscal& f, int cstat)> EmitirNF;
    std::function<void(TFiscal&f)> ConsultarNF, CancelarNF, InutilizarNumeracao, ImprimirA4, ImprimirCupom,
        EnviarEmailNF;
    std::function<void(TFiscal& f, const QString& pasta)> ExportarNF;
    std::function<void(TFiscal&f, const QString&texto)> ConsultarChave, ConsultarChaveDoMotivo;
    std::function<void(TFiscal& f, const QString& pasta, TDateTime periodo)> ExportarNFsMes;
    // The note that needs correction, 0 when none.
    std::function<int(TFiscal& f, TDateTime periodo)> EnviarXMLsContabilidade;
    std::function<void(QWidget* dono, int modelo)> StatusSefaz;
    // Windows of the editor's later pieces.
    std::function<void(QWidget* dono, int idNF, const QString& chave)> CartaCorrecao;
    std::function<void(QWidget* dono, int idNF)> Eventos;
    // The key generator: in, the model and period of the list; out, both as left and the note registered
    // (0 when none).
    std::function<int(QWidget* dono, int& modelo, TDateTime& periodo)> GerarChave;
};

// Background and text colour of a status cell, selected or not; an empty colour is the grid's own.
std::pair<QColor, QColor> CoresStatusNF(int cstat, bool selecionada);

class TFormNF : public TKdPadrao {
    Q_OBJECT
    // The main window selects the NFC-e item before showing the list.
    Q_PROPERTY(int RadioGroupModelo READ IndiceModelo WRITE SelecionarModelo)
    // The start-up's monthly accountant mailing opens the list in accountant mode.
    Q_PROPERTY(bool EnvioMensal READ EnvioMensal WRITE SetEnvioMensal)
  public:
    explicit TFormNF(QWidget* parent = nullptr);
    ~TFormNF() override;

    bool ApurarXML = false;
    int ID_Cliente = 0;
    int QtdNotas = 0;

    static TAcoesNF Acoes;
    // The sale picker (0 when none was chosen); a test answers in its place.
    static std::function<int(QWidget* dono)> EscolherVenda;

    TMemDataset BufDados;
    QTableView* DBGridDados;
    QDateEdit* dtpPeriodo;
    QButtonGroup* RadioGroupModelo;
    QProgressBar* ProgressBarra;
    QLabel *LabelCliente, *LabelTodas, *LabelSaidas, *LabelEntradas, *LabelDevolvidas, *LabelPagamentos,
        *LabelQTDNF, *LabelStatus, *LabelDadosSelecionada;
    QPushButton *btnBuscaCliente, *btnLimpaCliente, *btnNovo, *btnEditar, *btnClonar, *btnExcluir,
        *btnImprimirA4, *btnImprimirCupom, *btnExportarSelecionada, *btnTransmitir, *btnConsultar,
        *btnCancelarNF, *btnInutilizar, *btnStatusSefaz, *btnCartaCorrecao, *btnCopiarChave,
        *btnListarPendenstes, *btnGerarChaveNFE, *btnEnviarContabilidade, *btnEnviarDestinatario,
        *btnExportarCliente, *btnImportarXML, *btnClonarXML, *btnVincularVenda, *btnEventos;

    bool EnvioMensal() const { return ApurarXML; }
    void SetEnvioMensal(bool v) { ApurarXML = v; }
    int Modelo() const;
    int IndiceModelo() const;
    void SelecionarModelo(int indice);
    // Reloads the month positioned on the note (the first row when it is not listed).
    void Listar(int idNF);
    // Shows the guard's warning; true when the action must stop.
    static bool NFBloqueada(int cstat);
    void Progresso(int maximo, int posicao, const QString& texto);

    void btnBuscaClienteClick(bool limpar);
    // Acao 1 new, 2 clone, 3 edit.
    void btnClonarClick(int acao);
    void btnExcluirClick();
    void btnTransmitirClick();
    void btnConsultarClick();
    void btnCancelarNFClick();
    void btnInutilizarClick();
    void btnCopiarChaveClick();
    void btnListarPendenstesClick();
    void btnCartaCorrecaoClick();
    void btnGerarChaveNFEClick();
    void btnEnviarContabilidadeClick();
    void btnImportarXMLClick();
    void btnClonarXMLClick();
    void btnVincularVendaClick();

    // The note id, status, key and reason of the selected row (0 and empty with no rows).
    int IdAtual() const;
    int CStatAtual() const;
    QString CampoAtual(const char* campo) const;

  protected:
    void AoAtivar() override;

  private:
    void mostrarCliente();
    void mostrarSelecionada();
    void definirPeriodo(TDateTime data);
    // Runs a door of Acoes with a fresh engine on the selected note, then reloads on it, also when it fails.
    void executar(const std::function<void(TFiscal&)>& acao);
    // Disables the window and shows the progress bar around a long operation, also when it raises.
    void operacaoLonga(const std::function<void()>& operacao);

    TModeloGrade* m_modelo;
    bool m_carregando = false;
};
