#pragma once
// The program's main window: the menus, the twelve function-key buttons, the status block and the
// animated picture; its creation runs the start-up sequence and its closing the shut-down sequence.
#include "app/ui/KdPadrao.h"
#include "shell/ServicosPrincipal.h"

#include <QHash>
#include <QPixmap>
#include <QSet>
#include <QVector>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QProgressBar;
class QTimer;
class QToolButton;

class TFormPrincipal : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormPrincipal(TServicosPrincipal servicos, QWidget* parent = nullptr);
    ~TFormPrincipal() override;

    // The start-up sequence (the program calls it right after creating the window).
    void FormCreate();
    bool VerificarPendentes();
    void EnviarXMLsMensais();
    void AtualizarStatus();
    void AtualizarCertificado();
    void Acesso();
    void AtualizarPermissoes();

    // Commands.
    void ActionLoginExecute();
    void MLogoutClick();
    void MADMLoginClick();
    void MADMLogoutClick();
    void MBackupLogClick();

    bool Logado = false;
    bool FazerBackup = false;
    int QuadroGif = 0;

    // Controls by component name ("MCadastros", "ActionCaixa", "btnCTEOS", "LabelF12", "LabelStatus" ...).
    QAction* Acao(const QString& nome) const { return m_acoes.value(nome); }
    QMenu* Menu(const QString& nome) const { return m_menus.value(nome); }
    QWidget* Controle(const QString& nome) const;
    QLabel* Rotulo(const QString& nome) const;
    QTimer* TimerAcesso() const { return m_timerAcesso; }
    QTimer* TimerGif() const { return m_timerGif; }
    QMenuBar* MenuPrincipal() const { return m_menuBar; }
    // Whether a menu command's window or command exists in this build.
    bool Disponivel(const QString& nome) const { return !m_indisponiveis.contains(nome); }

  signals:
    // The shut-down sequence has run: the program ends.
    void Encerrado();

  protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* e) override;
    void reject() override;

  private:
    struct TComando;
    void montarJanela();
    void montarMenus();
    void montarBotoes();
    QAction* novaAcao(const QString& nome, const QString& legenda);
    void adicionarItem(QMenu* menu, const TComando& c);
    void executar(const TComando& c);
    void abrirJanela(const TComando& c);
    void executarLista(const QString& lista);
    void aplicarDisponibilidade(QAction* a, bool disponivel);
    void desenharQuadro(int quadro);

    TServicosPrincipal m_servicos;
    QMenuBar* m_menuBar = nullptr;
    QWidget* m_area = nullptr;
    QHash<QString, QAction*> m_acoes;
    QHash<QString, QMenu*> m_menus;
    QHash<QString, TComando*> m_comandos;
    QVector<TComando*> m_listaComandos;
    QSet<QString> m_indisponiveis;
    QTimer* m_timerAcesso = nullptr;
    QTimer* m_timerGif = nullptr;
    QLabel* m_imagemGif = nullptr;
    QLabel* m_panelBackup = nullptr;
    QProgressBar* m_progresso = nullptr;
    QVector<QPixmap> m_quadros;
    bool m_mostrado = false;
    bool m_encerrado = false;
};

// The main window while it exists.
extern TFormPrincipal* FormPrincipal;
