#pragma once
// What the month lists of the transport documents (CT-e, CT-e OS) share: the documents of one month,
// optionally of one service taker, with the month's authorised total, and every action on the selected
// document (editor, send, consult, print, export, cancel, correction letters, events, deletion), on the
// listed ones (export, mail to the taker) and on the month (accountant package, pending search). Opened
// in automatic mode, the window sends last month's package by itself and closes. Each family builds its
// controls, gives its texts and runs its engine, editor and letter windows through the hooks.
#include "app/ui/ApoioJanelas.h"
#include "app/ui/KdPadrao.h"
#include "fiscal/comum/ui/ListaDocumentos.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/dataset/MemDataset.h"

#include <functional>
#include <initializer_list>

class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class QToolButton;

class TJanelaDocumentosMes : public TKdPadrao {
    Q_OBJECT
    // The start-up's monthly accountant mailing opens the list in automatic mode.
    Q_PROPERTY(bool EnvioMensal READ EnvioMensal WRITE SetEnvioMensal)
  public:
    ~TJanelaDocumentosMes() override;

    bool EnvioAutomatico = false;
    int Quantidade = 0;
    // The taker filter (client id, 0 = all).
    int IDTomador = 0;

    TMemDataset BufDados;
    QTableView* DBGridDados;
    QDateEdit* dtpPeriodo;
    QProgressBar* ProgressBarra;
    QLabel *LabelTomador, *LabelStatus, *LabelQTD, *LabelSelecionado, *LabelTotal;
    QToolButton *btnBuscaTomador, *btnLimpaTomador;
    QPushButton *btnNovo, *btnEditar, *btnClonar, *btnTransmitir, *btnConsultar, *btnImprimir, *btnExportar,
        *btnCancelarDocumento, *btnCartaCorrecao, *btnContabilidade, *btnExportarPeriodo, *btnEmailTomador,
        *btnExcluir, *btnEventos, *btnPendentes;

    bool EnvioMensal() const { return EnvioAutomatico; }
    void SetEnvioMensal(bool v) { EnvioAutomatico = v; }

    // Reloads the month positioned on the document (the first row when it is not listed).
    void Listar(int id);
    // The progress handler bound during long actions.
    void MostrarProgresso(int maximo, int posicao, const QString& texto);
    // Warns for an authorised (100) or cancelled (101) document; true when it warned.
    static bool Bloqueada(int cstat);

    // The editor, opened to create (1), clone (2) or edit (3).
    void AbrirEditor(int acao);
    void btnTransmitirClick();
    void btnConsultarClick();
    void btnImprimirClick();
    void btnExportarClick();
    void btnCancelarDocumentoClick();
    void btnBuscaTomadorClick(bool limpar);
    void btnCartaCorrecaoClick();
    void btnContabilidadeClick();
    void btnExportarPeriodoClick();
    void btnEmailTomadorClick();
    void btnExcluirClick();
    void btnEventosClick();
    void btnPendentesClick();

    // The id and status of the selected row (0 with no rows).
    int IdAtual() const;
    int CStatAtual() const;

  protected:
    // The family's words: the documents' plural ("CTEs") and its three questions.
    struct TTextos {
        const char* plural;
        const char* perguntaContabilidade;
        const char* perguntaEmail;
        const char* perguntaExclusao;
    };
    struct TListagem {
        int quantidade = 0;
        Currency total;
    };

    TJanelaDocumentosMes(const TTextos& textos, QWidget* parent);
    static QLabel* Rotulo(QWidget* pai, const QString& nome, const QString& texto, int x, int y, int w);
    // The family's constructor calls it once its controls exist: the grid bound, the window's settings,
    // today's month listed, the controls wired.
    void Montar();

    // ---- the family's hooks ----
    // The documents of the month and taker into BufDados, the cursor on the id.
    virtual TListagem ListarDocumentos(int id, int tomador, TDateTime periodo) = 0;
    // The taker's description with its documents (empty when there is no such client).
    virtual QString DescricaoTomador(int id) const = 0;
    // Shows the editor for the action; the document to select afterwards. A status text to show, if any,
    // goes into status.
    virtual int EditarDocumento(int acao, int id, QString& status) = 0;
    virtual void TransmitirDocumento(int id) = 0;
    virtual void ConsultarDocumento(int id) = 0;
    virtual void ImprimirDocumento(int id) = 0;
    virtual void ExportarDocumento(int id, const QString& pasta) = 0;
    // Cancels, gives the authority its moment and consults, so that the stored status follows.
    virtual void CancelarDocumento(int id) = 0;
    virtual void MostrarCartas(int id) = 0;
    // The month's package to the accountant; the id of a document that needs correction, else 0.
    virtual int EnviarContabilidade(TDateTime periodo) = 0;
    virtual void EnviarEmailTomador(int id) = 0;
    virtual void ExcluirDocumento(int id) = 0;
    // The issue date of a document not yet settled at the authority, empty when there is none.
    virtual TDateTime BuscarPendente() = 0;
    virtual int ModeloEventos() const = 0;

    void AoAtivar() override;
    void DefinirPeriodo(TDateTime data);
    QString Campo(const char* nome) const;

  private:
    void mostrarSelecionado();
    // Runs an action on the document and lists the month positioned on the id afterwards, also when the
    // action fails.
    void acaoNaLinha(int id, const std::function<void()>& acao);
    // The window disabled, the progress bar shown and bound as the progress handler, for the jobs that
    // report their steps (one document printed or written only disables the window).
    void operacaoLonga(const std::function<void()>& operacao);

    TTextos m_textos;
    TModeloGrade* m_modelo;
    bool m_carregando = false;
};

// The engine hooks of a month list whose documents one engine class serves, made afresh for each call with
// the document's id in its member `Id` (the CT-e and CT-e OS lists); the family gives the rest.
template <class TMotor, int TMotor::*Id, int (TMotor::*Contabilidade)(TDateTime)>
class TJanelaDocumentosMotor : public TJanelaDocumentosMes {
  public:
    using TJanelaDocumentosMes::TJanelaDocumentosMes;

  protected:
    void TransmitirDocumento(int id) override { TMotor().Transmitir(id); }
    void ConsultarDocumento(int id) override {
        com(id, [](TMotor& e) { e.Consultar(); });
    }
    void ImprimirDocumento(int id) override {
        com(id, [](TMotor& e) { e.Imprimir(); });
    }
    void ExportarDocumento(int id, const QString& pasta) override {
        com(id, [&](TMotor& e) {
            e.Local = pasta;
            e.Exportar();
        });
    }
    void CancelarDocumento(int id) override {
        com(id, [id](TMotor& e) {
            e.Cancelar();
            janelas::AguardarCancelamento();
            e.*Id = id;
            e.Consultar();
        });
    }
    int EnviarContabilidade(TDateTime periodo) override {
        TMotor e;
        e.EnvioXMLAuto = EnvioAutomatico;
        return (e.*Contabilidade)(periodo);
    }
    void EnviarEmailTomador(int id) override {
        com(id, [](TMotor& e) { e.EnviarEmailTomador(); });
    }
    void ExcluirDocumento(int id) override {
        com(id, [](TMotor& e) { e.Excluir(); });
    }
    TDateTime BuscarPendente() override {
        TMotor e;
        e.BuscarPendente();
        return e.DATA_EMISSAO;
    }

  private:
    template <class F> static void com(int id, F&& f) {
        TMotor e;
        e.*Id = id;
        f(e);
    }
};
