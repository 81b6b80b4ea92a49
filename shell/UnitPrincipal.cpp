#include "shell/UnitPrincipal.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Relogio.h"
#include "shell/AcessoPrincipal.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

TFormPrincipal* FormPrincipal = nullptr;

namespace {

const QString kEmDesenvolvimento = QStringLiteral("Em desenvolvimento");

// The twelve function keys: button, action, caption, key.
struct TTecla {
    const char* botao;
    const char* acao;
    const char* legenda;
    Qt::Key tecla;
};
const TTecla kTeclas[] = {
    {"btnCaixa", "ActionCaixa", "Caixa", Qt::Key_F1},
    {"btnProdutos", "ActionProdutos", "Produtos", Qt::Key_F2},
    {"btnClientes", "ActionClientes", "Clientes", Qt::Key_F3},
    {"btnVendas", "ActionVendas", "Vendas", Qt::Key_F4},
    {"btnDespesas", "ActionDespesas", "Despesas", Qt::Key_F5},
    {"btnBalanco", "ActionBalanco", "Balanço", Qt::Key_F6},
    {"btnContasPagar", "ActionContasPagar", "Contas à Pagar", Qt::Key_F7},
    {"btnNFC", "ActionNFC", "NFC 65", Qt::Key_F8},
    {"btnNFE", "ActionNFE", "NFE 55", Qt::Key_F9},
    {"btnMDF", "ActionMDF", "MDF 58", Qt::Key_F10},
    {"btnCTE", "ActionCTE", "CTE 57", Qt::Key_F11},
    {"btnCTEOS", "ActionCTEOS", "", Qt::Key_F12},
};

QPixmap figuraBotao(const QString& texto) {
    QPixmap p(100, 100);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(QColor(30, 90, 160));
    g.setPen(QPen(QColor(20, 60, 110), 2));
    g.drawRoundedRect(QRectF(2, 2, 96, 96), 12, 12);
    g.setPen(Qt::white);
    QFont f = g.font();
    f.setBold(true);
    f.setPixelSize(14);
    g.setFont(f);
    g.drawText(QRect(4, 4, 92, 92), Qt::AlignCenter | Qt::TextWordWrap,
               texto.isEmpty() ? QStringLiteral("CTE OS 67") : texto);
    return p;
}

// Frames 0 to 20 turn an arc around the name; frame 21 is the still picture.
QPixmap quadroGif(int quadro) {
    QPixmap p(136, 110);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(30, 90, 160), 6));
    const int inicio = quadro < 21 ? quadro * 360 / 21 : 90;
    g.drawArc(QRect(18, 6, 100, 98), inicio * 16, 270 * 16);
    g.setPen(QColor(30, 90, 160));
    QFont f = g.font();
    f.setBold(true);
    f.setPixelSize(16);
    g.setFont(f);
    g.drawText(p.rect(), Qt::AlignCenter, QStringLiteral("Kendaro"));
    return p;
}

} // namespace

// One menu command: what it opens and what follows.
struct TFormPrincipal::TComando {
    enum class Tipo { Janela, Manutencao, Especial };
    enum class Depois { Nada, Pendentes, Status, CarregarConfig, Faturado };
    QString nome;
    QString legenda;
    Tipo tipo = Tipo::Janela;
    QString janela;
    QString status;
    Depois depois = Depois::Nada;
    bool semDono = false;
    int radioModelo = -1;
    std::function<void()> especial;
};

TFormPrincipal::TFormPrincipal(TServicosPrincipal servicos, QWidget* parent)
    : TKdPadrao(parent), m_servicos(std::move(servicos)) {
    FormPrincipal = this;
    setObjectName(QStringLiteral("FormPrincipal"));
    // The main window is a window of its own, with a task-bar button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Mercanta"));
    montarJanela();
    TKdPadrao::DefinirJanelaPrincipal(this);
}

TFormPrincipal::~TFormPrincipal() {
    qDeleteAll(m_listaComandos);
    if (FormPrincipal == this)
        FormPrincipal = nullptr;
    if (TKdPadrao::JanelaPrincipal() == this)
        TKdPadrao::DefinirJanelaPrincipal(nullptr);
}

QWidget* TFormPrincipal::Controle(const QString& nome) const {
    return findChild<QWidget*>(nome);
}
QLabel* TFormPrincipal::Rotulo(const QString& nome) const {
    return findChild<QLabel*>(nome);
}

// ---------------------------------------------------------------- building

void TFormPrincipal::montarJanela() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("MenuPrincipal"));
    layout->setMenuBar(m_menuBar);
    m_area = new QWidget(this);
    m_area->setFixedSize(800, 400);
    layout->addWidget(m_area);

    montarBotoes();
    montarMenus();

    auto rotulo = [this](const char* nome, const QString& texto, int x, int y, int w) {
        auto* l = new QLabel(texto, m_area);
        l->setObjectName(QString::fromLatin1(nome));
        l->setGeometry(x, y, w, 18);
        return l;
    };
    const char* status[] = {"LabelTerminal",  "LabelModoConexao",           "LabelVersaoSistema",
                            "LabelVersaoFDB", "LabelVencimentoCertificado", "LabelStatus"};
    // The last window's name runs long ("Manifestos de Documentos Fiscais Modelo 58"): below the pending
    // labels the status line has the room up to the picture.
    for (int i = 0; i < 6; ++i)
        rotulo(status[i], QString(), 9, 264 + 19 * i, i == 5 ? 640 : 400);
    Rotulo(QStringLiteral("LabelStatus"))->setText(QStringLiteral("Status:"));
    const char* pendentes[] = {"LabelQTDNFE55Pendente", "LabelQTDNFC65Pendente", "LabelQTDCTE57Pendente",
                               "LabelQTDCTEOS67Pendente"};
    for (int i = 0; i < 4; ++i) {
        QLabel* l = rotulo(pendentes[i], QString(), 420, 264 + 19 * i, 220);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
        l->hide();
    }

    m_quadros.reserve(22);
    for (int i = 0; i < 22; ++i)
        m_quadros << quadroGif(i);
    m_imagemGif = new QLabel(m_area);
    m_imagemGif->setObjectName(QStringLiteral("ImageGif"));
    m_imagemGif->setGeometry(655, 268, 136, 110);
    m_imagemGif->setScaledContents(true);
    m_imagemGif->setCursor(Qt::PointingHandCursor);
    m_imagemGif->installEventFilter(this);
    desenharQuadro(21);

    m_progresso = new QProgressBar(m_area);
    m_progresso->setObjectName(QStringLiteral("ProgressBarStatus"));
    m_progresso->setGeometry(0, 386, 800, 14);
    m_progresso->setTextVisible(false);
    m_progresso->setValue(0);

    m_panelBackup = new QLabel(QStringLiteral("Aguarde o final do backup..."), m_area);
    m_panelBackup->setObjectName(QStringLiteral("PanelBackup"));
    m_panelBackup->setGeometry(225, 160, 350, 70);
    m_panelBackup->setAlignment(Qt::AlignCenter);
    m_panelBackup->setAutoFillBackground(true);
    m_panelBackup->setStyleSheet(
        QStringLiteral("background-color: lime; color: red; font-weight: bold; font-size: 14pt;"));
    m_panelBackup->hide();

    m_timerGif = new QTimer(this);
    m_timerGif->setInterval(50);
    connect(m_timerGif, &QTimer::timeout, this, [this] {
        desenharQuadro(QuadroGif);
        if (++QuadroGif > 20)
            QuadroGif = 0;
    });
    m_timerAcesso = new QTimer(this);
    m_timerAcesso->setInterval(1000);
    connect(m_timerAcesso, &QTimer::timeout, this, [this] { Acesso(); });
}

QAction* TFormPrincipal::novaAcao(const QString& nome, const QString& legenda) {
    auto* a = new QAction(legenda, this);
    a->setObjectName(nome);
    m_acoes.insert(nome, a);
    addAction(a); // shortcuts work anywhere in the window
    return a;
}

void TFormPrincipal::montarBotoes() {
    for (int i = 0; i < 12; ++i) {
        const TTecla& t = kTeclas[i];
        QAction* a = novaAcao(QString::fromLatin1(t.acao), QString::fromUtf8(t.legenda));
        QList<QKeySequence> teclas{QKeySequence(t.tecla)};
        if (i == 0)
            teclas << QKeySequence(Qt::Key_Return) << QKeySequence(Qt::Key_Enter);
        a->setShortcuts(teclas);
        a->setShortcutContext(Qt::WindowShortcut);
        a->setEnabled(false);
        const int linha = i < 7 ? 0 : 1;
        const int coluna = i < 7 ? i : i - 7;
        auto* b = new QToolButton(m_area);
        b->setObjectName(QString::fromLatin1(t.botao));
        // The picture travels with the action, which the button follows; menus show captions only.
        a->setIcon(QIcon(figuraBotao(QString::fromUtf8(t.legenda))));
        a->setIconVisibleInMenu(false);
        b->setDefaultAction(a);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setIconSize(QSize(96, 96));
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setGeometry(9 + 114 * coluna, linha == 0 ? 15 : 143, 100, 100);
        b->installEventFilter(this);
        auto* l = new QLabel(QStringLiteral("F%1").arg(i + 1), m_area);
        l->setObjectName(QStringLiteral("LabelF%1").arg(i + 1));
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->setGeometry(9 + 114 * coluna, linha == 0 ? 0 : 128, 100, 15);
        l->setAlignment(Qt::AlignCenter);
        l->setVisible(false);
    }
    QAction* login = novaAcao(QStringLiteral("ActionLogin"), QStringLiteral("Login"));
    login->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    login->setShortcutContext(Qt::WindowShortcut);
    // A held Enter opens it once, not again as soon as it closes.
    login->setAutoRepeat(false);
    connect(login, &QAction::triggered, this, [this] { ActionLoginExecute(); });
    aplicarDisponibilidade(login, bool(m_servicos.Login));
}

void TFormPrincipal::montarMenus() {
    using T = TComando::Tipo;
    using D = TComando::Depois;
    auto janela = [](const char* nome, const char* legenda, const char* classe, const char* status,
                     D depois = D::Nada) {
        TComando c;
        c.nome = QString::fromLatin1(nome);
        c.legenda = QString::fromUtf8(legenda);
        c.janela = QString::fromLatin1(classe);
        c.status = QString::fromUtf8(status);
        c.depois = depois;
        return c;
    };
    auto manutencao = [](const char* nome, const char* legenda, const char* status) {
        TComando c;
        c.nome = QString::fromLatin1(nome);
        c.legenda = QString::fromUtf8(legenda);
        c.tipo = T::Manutencao;
        c.status = QString::fromUtf8(status);
        return c;
    };
    auto especial = [](const char* nome, const char* legenda, std::function<void()> f) {
        TComando c;
        c.nome = QString::fromLatin1(nome);
        c.legenda = QString::fromUtf8(legenda);
        c.tipo = T::Especial;
        c.especial = std::move(f);
        return c;
    };
    auto menu = [this](const char* nome, const char* legenda) {
        QMenu* m = m_menuBar->addMenu(QString::fromUtf8(legenda));
        m->setObjectName(QString::fromLatin1(nome));
        m->menuAction()->setObjectName(QString::fromLatin1(nome));
        m_menus.insert(QString::fromLatin1(nome), m);
        return m;
    };

    QMenu* sistema = menu("MSistema", "&Sistema");
    sistema->addAction(Acao(QStringLiteral("ActionLogin")));
    adicionarItem(sistema, especial("MLogout", "Log&out", [this] { MLogoutClick(); }));
    TComando reiniciar = manutencao("MReiniciar", "Re&iniciar", "");
    adicionarItem(sistema, reiniciar);
    adicionarItem(sistema, janela("MConfigGeral", "Con&figurações Gerais", "TFormConfigGeral",
                                  "Configurações Gerais", D::Status));
    sistema->addSeparator();
    adicionarItem(sistema, janela("MRelatorioAcoes", "&Relatório de Ações", "TFormRelatorioAcoes",
                                  "Relatório de Açoes"));
    sistema->addSeparator();
    adicionarItem(sistema, janela("MConfigImpressao", "Configurar Imp&ressões", "TFormConfigImpressao",
                                  "Configurações de Impressão"));
    adicionarItem(sistema, janela("MConfigBalanca", "Configurar Balança", "TFormConfigBalanca",
                                  "Configuração de Balança"));
    adicionarItem(sistema, manutencao("MRecalcularIndices", "R&ecalcular Índices", "Recalcular Índices"));
    adicionarItem(sistema, manutencao("MRestaurarBackup", "Re&staurar Backup", "Restaurar Backup"));
    adicionarItem(sistema, especial("MADMLogin", "A&DM Login", [this] { MADMLoginClick(); }));
    adicionarItem(sistema, especial("MADMLogout", "AD&M Logout", [this] { MADMLogoutClick(); }));
    adicionarItem(sistema,
                  janela("MConfigADM", "&Configurações", "TFormConfig", "Config ADM", D::CarregarConfig));
    adicionarItem(sistema, janela("MConfigFiscal", "Co&nfigurações Fiscais", "TFormConfigFiscal",
                                  "Configurações Fiscais", D::Status));
    adicionarItem(sistema, janela("MPermissoesAcesso", "&Permissões de Acesso", "TFormPermissoesAcesso",
                                  "Permissões de Acesso"));
    adicionarItem(sistema, especial("MBackupLog", "&Backup com Log", [this] { MBackupLogClick(); }));
    adicionarItem(sistema, manutencao("MVerificaDB", "&Verificar Saúde do Banco", ""));
    adicionarItem(sistema, janela("MComandos", "&Comandos", "TFormExecutar", "Comandos"));
    adicionarItem(sistema, manutencao("MSQL", "S&QL", ""));

    QMenu* cadastros = menu("MCadastros", "&Cadastros");
    adicionarItem(cadastros, janela("ActionClientes", "Clientes", "TFormClientes", "Clientes"));
    adicionarItem(cadastros, janela("MFornecedores", "&Fornecedores", "TFormFornecedores", "Fornecedores"));
    adicionarItem(cadastros,
                  janela("MGrupoDespesa", "&Grupos de Despesas", "TFormDespesasGrupo", "Grupos de Despesa"));
    adicionarItem(cadastros, janela("MGruposProdutos", "G&rupos de Produtos", "TFormProdutos_Grupos",
                                    "Grupos de Produtos"));
    adicionarItem(cadastros,
                  janela("MImportarProdutosXMLEntrada", "&Importar Produtos pelo XML de Entrada (Compra)",
                         "TFormProdutos_ImportarXML_Entrada",
                         "Importar Produtos pelo XML de Entrada (Compra)"));
    adicionarItem(cadastros, janela("ActionProdutos", "Produtos", "TFormProdutos", "Produtos"));
    adicionarItem(cadastros, janela("MUsuarios", "&Usuários", "TFormUsuarios", "Usuários"));
    adicionarItem(cadastros, janela("MVendedores", "&Vendedores", "TFormVendedores", "Vendedores"));

    QMenu* financeiro = menu("MFinanceiro", "&Financeiro");
    adicionarItem(financeiro, janela("MAberturasCaixa", "&Aberturas de Caixa", "TFormAberturasCaixa",
                                     "Aberturas de Caixa"));
    adicionarItem(financeiro, janela("ActionBalanco", "Balanço", "TFormBalanco", "Balanço"));
    adicionarItem(financeiro, janela("ActionCaixa", "Caixa", "TFormCaixa", "Caixa", D::Pendentes));
    adicionarItem(financeiro, janela("ActionDespesas", "Despesas", "TFormDespesas", "Despesas"));
    adicionarItem(financeiro, janela("MParcelasVencidas", "&Parcelas Vencidas", "TFormParcelasVencidas",
                                     "Parcelas Vencidas"));
    adicionarItem(financeiro, janela("ActionVendas", "Vendas", "TFormVendas", "Vendas", D::Pendentes));
    adicionarItem(financeiro, janela("MPagamentosClientes", "Pagamentos por &Clientes",
                                     "TFormPagamentosPorCliente", "Pagamentos por Cliente"));

    QMenu* fiscal = menu("MFiscal", "F&iscal");
    adicionarItem(fiscal, janela("ActionCTE", "CTE 57", "TFormCTE",
                                 "Conhecimento de Transporte Eletrônico Modelo 57", D::Pendentes));
    adicionarItem(fiscal,
                  janela("ActionMDF", "MDF 58", "TFormMDF", "Manifestos de Documentos Fiscais Modelo 58"));
    TComando nfc =
        janela("ActionNFC", "NFC 65", "TFormNF", "Nota Fiscal do Consumidor Modelo 65", D::Pendentes);
    nfc.radioModelo = 1;
    adicionarItem(fiscal, nfc);
    adicionarItem(fiscal,
                  janela("ActionNFE", "NFE 55", "TFormNF", "Nota Fiscal Eletrônica Modelo 55", D::Pendentes));
    adicionarItem(fiscal, janela("MRejeitarNF", "&Rejeitar NF", "TFormRejeicaoNF", "Rejeição de NF"));
    adicionarItem(fiscal,
                  janela("MRejeitaCTE", "Re&jeitar CTE e CTEOS", "TFormRejeicaoCTE", "Rejeição CTE e CTEOS"));
    adicionarItem(fiscal, janela("MBaixarPorNSU", "&Baixar por NSU", "TFormNSU", "NSU"));
    adicionarItem(fiscal, janela("MRelatorioEnvioXML", "R&elatório de Envio de XMLs",
                                 "TFormRelatorioEnvioXML", "Relatório de Envio de XMLs"));
    // F12 and its button only: no menu item.
    adicionarItem(nullptr, janela("ActionCTEOS", "", "TFormCTEOS",
                                  "Conhecimento de Transporte Eletrônico Outros Modelo 67", D::Pendentes));

    QMenu* relatorios = menu("MRelatorios", "&Relatórios");
    adicionarItem(relatorios,
                  janela("MRelatVendas", "&Vendas", "TFormRelatVendas", "Relatório de Vendas", D::Status));
    TComando compras = janela("MListaCompras", "&Lista de Compras", "TFormReportRelat02", "Lista de Compras");
    compras.semDono = true;
    adicionarItem(relatorios, compras);
    adicionarItem(relatorios, janela("MRelatFiscal", "&Fiscal", "TFormRelatFiscal", "Relatórios Fiscais"));

    QMenu* outros = menu("MOutros", "&Outros");
    adicionarItem(outros,
                  janela("ActionContasPagar", "Contas à Pagar", "TFormContasPagar", "Contas à Pagar"));
    adicionarItem(outros, janela("MEtiquetas", "&Etiquetas", "TFormEtiquetas", "Etiquetas"));
    adicionarItem(outros, janela("MOrcamentos", "&Orçamentos", "TFormOrcamento", "Orçamentos", D::Faturado));
    adicionarItem(outros, janela("MItensMesas", "&Itens Mesas", "TFormItensMesas", "Itens das Mesas"));

    QMenu* ajuda = menu("MAjuda", "&Ajuda");
    adicionarItem(ajuda, janela("MSobre", "&Sobre", "TFormSobre", "Sobre"));
    adicionarItem(ajuda, manutencao("MSuporteRemoto", "S&uporte Remoto", "Suporte Remoto"));
    TComando termo = janela("MTermoUso", "&Termos de Uso", "TFormReportTermoUso", "Termo de Uso");
    termo.semDono = true;
    adicionarItem(ajuda, termo);
    adicionarItem(ajuda, manutencao("MAtualizacoes", "&Verificar Atualizações", ""));

    // Only the permission refresh opens these two.
    Acao(QStringLiteral("MUsuarios"))->setEnabled(false);
    Acao(QStringLiteral("MRelatorioAcoes"))->setEnabled(false);
}

void TFormPrincipal::adicionarItem(QMenu* menu, const TComando& modelo) {
    auto* c = new TComando(modelo);
    m_listaComandos << c;
    m_comandos.insert(c->nome, c);
    QAction* a = Acao(c->nome);
    if (!a)
        a = novaAcao(c->nome, c->legenda);
    bool disponivel = true;
    if (c->tipo == TComando::Tipo::Janela)
        disponivel = m_servicos.Janelas.contains(c->janela);
    if (c->tipo == TComando::Tipo::Manutencao)
        disponivel = m_servicos.Comandos.contains(c->nome);
    aplicarDisponibilidade(a, disponivel);
    connect(a, &QAction::triggered, this, [this, c] { executar(*c); });
    if (menu)
        menu->addAction(a);
}

void TFormPrincipal::aplicarDisponibilidade(QAction* a, bool disponivel) {
    if (disponivel)
        return;
    // Present, so the menu shows the whole program, but it cannot be run yet.
    m_indisponiveis.insert(a->objectName());
    if (!a->text().isEmpty())
        a->setText(a->text() + QStringLiteral(" (") + kEmDesenvolvimento + u')');
    // The function-key buttons show only a picture: their tooltip names the command and says why.
    QString dica = a->text();
    dica.remove(u'&');
    a->setToolTip(dica.isEmpty() ? kEmDesenvolvimento : dica);
    a->setStatusTip(kEmDesenvolvimento);
    a->setEnabled(false);
}

// ---------------------------------------------------------------- commands

void TFormPrincipal::executar(const TComando& c) {
    if (!Disponivel(c.nome))
        return;
    switch (c.tipo) {
    case TComando::Tipo::Especial:
        c.especial();
        return;
    case TComando::Tipo::Manutencao:
        m_servicos.Comandos.value(c.nome)(this);
        if (!c.status.isEmpty())
            Rotulo(QStringLiteral("LabelStatus"))->setText(AcessoPrincipal::TextoStatus(c.status));
        return;
    case TComando::Tipo::Janela:
        abrirJanela(c);
        return;
    }
}

void TFormPrincipal::abrirJanela(const TComando& c) {
    bool faturado = false;
    {
        // Freed also when showing it raises.
        std::unique_ptr<QDialog> j(m_servicos.Janelas.value(c.janela)());
        if (!j)
            return;
        if (auto* p = qobject_cast<TKdPadrao*>(j.get()); p && !c.semDono)
            p->SetDono(this);
        if (c.radioModelo >= 0)
            j->setProperty("RadioGroupModelo", c.radioModelo);
        j->exec();
        if (c.depois == TComando::Depois::CarregarConfig && Config)
            Config->Carregar();
        if (!c.status.isEmpty())
            Rotulo(QStringLiteral("LabelStatus"))->setText(AcessoPrincipal::TextoStatus(c.status));
        faturado = j->property("Faturado").toBool();
    }
    switch (c.depois) {
    case TComando::Depois::Pendentes:
        VerificarPendentes();
        break;
    case TComando::Depois::Status:
    case TComando::Depois::CarregarConfig:
        AtualizarStatus();
        break;
    case TComando::Depois::Faturado:
        // An invoiced budget goes straight to the sales window.
        if (faturado)
            Acao(QStringLiteral("ActionVendas"))->trigger();
        break;
    case TComando::Depois::Nada:
        break;
    }
}

void TFormPrincipal::ActionLoginExecute() {
    if (!m_servicos.Login)
        return;
    Logado = m_servicos.Login(this);
    if (Logado)
        FazerBackup = true;
    AtualizarPermissoes();
}

void TFormPrincipal::MLogoutClick() {
    Logado = false;
    AtualizarPermissoes();
}

void TFormPrincipal::MADMLoginClick() {
    if (m_servicos.EntrarADM && m_servicos.EntrarADM(this) && Config)
        Config->SetADM(true);
}

void TFormPrincipal::MADMLogoutClick() {
    if (Config)
        Config->SetADM(false);
}

void TFormPrincipal::MBackupLogClick() {
    if (Config)
        Config->GeraLogBackup = true;
    FazerBackup = true;
    close();
}

void TFormPrincipal::AtualizarPermissoes() {
    const int usuario = Config ? Config->ID_Usuario : 0;
    auto permitido = [&](const QString& ponto) {
        return m_servicos.VerificarPermissao && m_servicos.VerificarPermissao(usuario, ponto);
    };
    QAction* usuarios = Acao(QStringLiteral("MUsuarios"));
    usuarios->setEnabled(Disponivel(usuarios->objectName()) &&
                         permitido(QStringLiteral("CADASTRO_USUARIOS")));
    QAction* acoes = Acao(QStringLiteral("MRelatorioAcoes"));
    acoes->setEnabled(Disponivel(acoes->objectName()) && Logado &&
                      permitido(QStringLiteral("RELATORIO_ACOES")));
}

void TFormPrincipal::Acesso() {
    TEstadoAcesso e;
    e.Logado = Logado;
    if (Config) {
        e.ADM = Config->ADM();
        e.MostrarMesas = Config->MostrarMesas();
        e.AtivaNFC65 = Config->AtivaNFC65();
        e.AtivaNFE55 = Config->AtivaNFE55();
        e.AtivaMDF58 = Config->AtivaMDF58();
        e.AtivaCTE57 = Config->AtivaCTE57();
        e.AtivaCTEOS67 = Config->AtivaCTEOS67();
    }
    const TResultadoAcesso r = AcessoPrincipal::Calcular(e);
    for (auto it = r.Habilitado.cbegin(); it != r.Habilitado.cend(); ++it) {
        if (QMenu* m = Menu(it.key()))
            m->menuAction()->setEnabled(it.value());
        else if (QAction* a = Acao(it.key()))
            a->setEnabled(it.value() && Disponivel(it.key()));
    }
    Acao(QStringLiteral("MItensMesas"))->setVisible(r.ItensMesasVisivel);
    for (int i = 1; i <= 12; ++i) {
        // A key label greys out with its button and tells the same as the button's tooltip.
        QLabel* rotulo = Rotulo(QStringLiteral("LabelF%1").arg(i));
        const QAction* acao = Acao(QString::fromLatin1(kTeclas[i - 1].acao));
        rotulo->setVisible(r.RotulosFVisiveis);
        rotulo->setEnabled(acao->isEnabled());
        rotulo->setToolTip(acao->toolTip());
    }
    setWindowTitle(AcessoPrincipal::Legenda(e.ADM, Base ? Base->SegundosADM() : 0,
                                            Config ? Config->FantasiaEmissor() : QString()));
}

// ---------------------------------------------------------------- start-up

void TFormPrincipal::FormCreate() {
    try {
        setEnabled(false);
        m_panelBackup->hide();
        Logado = false;
        FazerBackup = false;
        for (const TTecla& t : kTeclas)
            if (auto* b = findChild<QToolButton*>(QString::fromLatin1(t.botao)))
                b->setText(QString());
        if (QScreen* tela = QGuiApplication::primaryScreen()) {
            const QSize s = tela->geometry().size();
            const QSize j = sizeHint();
            move(int(std::trunc(s.width() / 2.0)) - int(std::trunc(j.width() / 2.0)),
                 int(std::trunc(s.height() / 2.0)) - int(std::trunc(j.height() / 2.0)));
        }
        if (m_servicos.CriarBase)
            m_servicos.CriarBase();
        if (m_servicos.CriarConfig)
            m_servicos.CriarConfig();
        if (m_servicos.VerificarBanco && m_servicos.VerificarBanco())
            TKdBase::MostrarAviso(QStringLiteral(
                "Seu banco aparenta estar corrompido, avise o suporte o mais rápido possível!"));
        if (m_servicos.CriarDataModulo)
            m_servicos.CriarDataModulo();
        Rotulo(QStringLiteral("LabelVersaoFDB"))
            ->setText(QStringLiteral("Versão Firebird: ") +
                      (m_servicos.VersaoFirebird ? m_servicos.VersaoFirebird() : QString()));
        if (m_servicos.CriarTabelas)
            m_servicos.CriarTabelas();
        if (m_servicos.CarregarConfig)
            m_servicos.CarregarConfig();
        // A seed table that failed to reload is told in the status line.
        if (m_servicos.Splash)
            if (const QString falha = m_servicos.Splash(this); !falha.isEmpty())
                Rotulo(QStringLiteral("LabelStatus"))->setText(falha);
        desenharQuadro(21);
        if (VerificarPendentes())
            TKdBase::MostrarAviso(
                QStringLiteral("Existem documentos fiscais pendentes!\rSe não souber como proceder "
                               "solicite o suporte o quanto antes!"));
        else
            EnviarXMLsMensais();
        if (Config)
            executarLista(Config->ComandosIni());
    } catch (...) {
        // The window is usable whatever failed; the error goes to the logger.
        setEnabled(true);
        Acesso();
        if (Base) {
            Base->RegistrarErroAtual();
            return;
        }
        throw;
    }
    setEnabled(true);
    Acesso();
    AtualizarStatus();
}

bool TFormPrincipal::VerificarPendentes() {
    TPendentes p;
    if (m_servicos.ContarPendentes)
        p = m_servicos.ContarPendentes();
    const struct {
        const char* rotulo;
        int quantidade;
        const char* texto;
    } kinds[] = {{"LabelQTDNFE55Pendente", p.NFE55, " NFEs Pendentes"},
                 {"LabelQTDNFC65Pendente", p.NFC65, " NFCs Pendentes"},
                 {"LabelQTDCTE57Pendente", p.CTE57, " CTEs Pendentes"},
                 {"LabelQTDCTEOS67Pendente", p.CTEOS67, " CTEOSs Pendentes"}};
    bool algum = false;
    for (const auto& k : kinds) {
        QLabel* l = Rotulo(QString::fromLatin1(k.rotulo));
        l->setVisible(k.quantidade > 0);
        l->setText(QString::number(k.quantidade) + QString::fromLatin1(k.texto));
        algum = algum || k.quantidade > 0;
    }
    return algum;
}

void TFormPrincipal::EnviarXMLsMensais() {
    if (!Config || Config->ID_Contabilidade() == 5 || !Config->PossuiInternet())
        return;
    if (!m_servicos.RelatorioXMLRegistrado)
        return;
    const TDateTime referencia = QDateTimeToDateTime(Relogio::atual().agora().addMonths(-1));
    auto mensal = [&](int modelo, const QString& classe, int radio, bool informar) {
        if (!m_servicos.RelatorioXMLRegistrado(modelo, referencia) && m_servicos.Janelas.contains(classe)) {
            std::unique_ptr<QDialog> j(m_servicos.Janelas.value(classe)());
            if (j) {
                if (auto* p = qobject_cast<TKdPadrao*>(j.get()))
                    p->SetDono(this);
                if (radio >= 0)
                    j->setProperty("RadioGroupModelo", radio);
                j->setProperty("EnvioMensal", true);
                j->exec();
            }
        }
        if (informar && m_servicos.RegistrarRelatorioXML &&
            m_servicos.RelatorioXMLRegistrado(modelo, referencia))
            m_servicos.RegistrarRelatorioXML(modelo);
    };
    mensal(55, QStringLiteral("TFormNF"), -1, true);
    mensal(65, QStringLiteral("TFormNF"), 1, true);
    mensal(57, QStringLiteral("TFormCTE"), -1, false);
    mensal(67, QStringLiteral("TFormCTEOS"), -1, false);
}

void TFormPrincipal::AtualizarStatus() {
    if (Config) {
        const QString modo = AcessoPrincipal::TextoModoConexao(int(Config->TipoConexao()));
        if (!modo.isEmpty())
            Rotulo(QStringLiteral("LabelModoConexao"))->setText(modo);
        Rotulo(QStringLiteral("LabelTerminal"))->setText(AcessoPrincipal::TextoTerminal(Config->NCaixa()));
    }
    Rotulo(QStringLiteral("LabelVersaoSistema"))
        ->setText(QStringLiteral("Versão Sistema: ") + TKdBase::LerVersaoSistema());
    AtualizarCertificado();
}

void TFormPrincipal::AtualizarCertificado() {
    QLabel* l = Rotulo(QStringLiteral("LabelVencimentoCertificado"));
    l->clear();
    TDateTime vencimento = 0;
    bool ok = false;
    try {
        ok = m_servicos.LerCertificado && m_servicos.LerCertificado(vencimento);
    } catch (...) {
        ok = false;
    }
    if (!ok)
        return;
    bool vermelho = false;
    const int dias =
        AcessoPrincipal::DiasParaVencer(vencimento, QDateTimeToDateTime(Relogio::atual().agora()));
    l->setText(AcessoPrincipal::TextoCertificado(dias, vermelho));
    l->setStyleSheet(vermelho ? QStringLiteral("color: red;") : QStringLiteral("color: black;"));
}

void TFormPrincipal::executarLista(const QString& lista) {
    if (!m_servicos.ExecutarComando)
        return;
    for (const QString& linha : AcessoPrincipal::LinhasComando(lista))
        m_servicos.ExecutarComando(linha);
}

// ---------------------------------------------------------------- show, close, events

void TFormPrincipal::showEvent(QShowEvent* e) {
    TKdPadrao::showEvent(e);
    // The idle main window holds no open connection.
    if (m_servicos.DesconectarBanco)
        m_servicos.DesconectarBanco();
    m_timerAcesso->start();
}

void TFormPrincipal::reject() {
    close();
}

void TFormPrincipal::closeEvent(QCloseEvent* e) {
    if (m_encerrado) {
        e->accept();
        return;
    }
    if (!(Config && Config->GeraLogBackup) &&
        !TKdBase::Confirmar(QStringLiteral("Deseja sair do sistema?"))) {
        e->ignore();
        return;
    }
    m_timerAcesso->stop();
    try {
        if (m_servicos.DesconectarBanco)
            m_servicos.DesconectarBanco();
        if (m_servicos.LiberarDataModulo)
            m_servicos.LiberarDataModulo();
        if (FazerBackup) {
            m_panelBackup->setText(QStringLiteral("Realizando Backup..."));
            m_panelBackup->show();
            m_panelBackup->raise();
            QCoreApplication::processEvents();
            struct Esconder {
                QLabel* p;
                ~Esconder() { p->hide(); }
            } esconder{m_panelBackup};
            if (m_servicos.Backup)
                m_servicos.Backup();
        }
        if (Config)
            executarLista(Config->ComandosFim());
        if (Config)
            executarLista(Config->ComandosFimTemp);
    } catch (...) {
        if (Base)
            Base->RegistrarErroAtual();
    }
    if (m_servicos.LiberarConfig)
        m_servicos.LiberarConfig();
    if (m_servicos.LiberarBase)
        m_servicos.LiberarBase();
    m_encerrado = true;
    e->accept();
    emit Encerrado();
}

bool TFormPrincipal::eventFilter(QObject* objeto, QEvent* e) {
    if (objeto == m_imagemGif) {
        if (e->type() == QEvent::Enter) {
            QuadroGif = 0;
            m_timerGif->start();
        } else if (e->type() == QEvent::Leave) {
            m_timerGif->stop();
            desenharQuadro(21);
        } else if (e->type() == QEvent::MouseButtonRelease) {
            if (m_servicos.AbrirSite)
                m_servicos.AbrirSite();
            Rotulo(QStringLiteral("LabelStatus"))
                ->setText(AcessoPrincipal::TextoStatus(QStringLiteral("Site Kendaro")));
        }
        return false;
    }
    if (e->type() == QEvent::Enter || e->type() == QEvent::Leave) {
        for (int i = 0; i < 12; ++i) {
            if (objeto->objectName() != QLatin1String(kTeclas[i].botao))
                continue;
            QLabel* l = Rotulo(QStringLiteral("LabelF%1").arg(i + 1));
            QPalette p = l->palette();
            p.setColor(QPalette::WindowText,
                       e->type() == QEvent::Enter ? QColor(0, 255, 0) : QColor(Qt::black));
            l->setPalette(p);
        }
    }
    return TKdPadrao::eventFilter(objeto, e);
}

void TFormPrincipal::desenharQuadro(int quadro) {
    if (quadro >= 0 && quadro < m_quadros.size())
        m_imagemGif->setPixmap(m_quadros.at(quadro));
}
