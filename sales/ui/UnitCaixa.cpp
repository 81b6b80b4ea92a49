#include "sales/ui/UnitCaixa.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "app/ui/ApoioJanelas.h"
#include "app/ui/Calculadora.h"
#include "app/ui/KdInput.h"
#include "app/ui/RotuloCortado.h"
#include "devices/posprinter/KdImpTerm.h"
#include "devices/scale/McBAL.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Excecao.h"
#include "platform/core/TotalDeItem.h"
#include "registers/pessoas/libVendedores.h"
#include "registers/produtos/libProdutos.h"
#include "sales/ItensCaixa.h"
#include "sales/RegrasCaixa.h"
#include "sales/financeiro/libMovimentoCaixa.h"
#include "sales/ui/unitDescAcres.h"
#include "sales/ui/unitFinalizaVenda.h"
#include "sales/vendas/libVendas.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

enum Coluna { cID, cIDProduto, cCodigo, cXProd, cQTD, cValor, cDesconto, cTotal };

// Newest line first (the descending "ID" index; a repeated ID after a deletion keeps the later line
// on top), with the grid's titles and number formats.
class TModeloCaixa : public QSortFilterProxyModel {
  public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

  protected:
    bool lessThan(const QModelIndex& a, const QModelIndex& b) const override {
        auto* m = static_cast<TMemDataset*>(sourceModel());
        const int64_t ia = m->Valor(a.row(), cID).inteiro, ib = m->Valor(b.row(), cID).inteiro;
        return ia != ib ? ia < ib : a.row() < b.row();
    }
    QVariant headerData(int s, Qt::Orientation o, int papel) const override {
        static const char* titulos[] = {"ID",  "ID_PRODUTO", "Código",   "Descrição",
                                        "QTD", "V. Un.",     "Desconto", "Total"};
        if (o == Qt::Horizontal && papel == Qt::DisplayRole && s >= 0 && s < 8)
            return QString::fromUtf8(titulos[s]);
        if (o == Qt::Horizontal && papel == Qt::TextAlignmentRole && s != cXProd)
            return int(Qt::AlignCenter);
        return QSortFilterProxyModel::headerData(s, o, papel);
    }
    QVariant data(const QModelIndex& i, int papel) const override {
        if (papel == Qt::TextAlignmentRole)
            return i.column() == cXProd ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
        if (papel == Qt::DisplayRole && i.column() >= cQTD) {
            auto* m = static_cast<TMemDataset*>(sourceModel());
            const Currency v = Currency::fromRaw(m->Valor(mapToSource(i).row(), i.column()).inteiro);
            return i.column() == cQTD ? caixa::Quantidade(v) : caixa::Dinheiro(v);
        }
        return QSortFilterProxyModel::data(i, papel);
    }
};

int executar(QDialog* j) {
    return TFormCaixa::ExecutarModal ? TFormCaixa::ExecutarModal(j) : j->exec();
}

QString identificacao(const TItemCaixa& i) {
    return QStringLiteral("Cod: ") + i.CODIGO + QStringLiteral(", ") + i.XPROD;
}

} // namespace

TFormCaixa::TFormCaixa(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormCaixa"));
    setWindowTitle(Config ? Config->FantasiaEmissor() : QString());
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    PermitirRedimensionar(true);

    auto* raiz = new QVBoxLayout(this);
    LabelVisor = new QLabel(QStringLiteral("Nova Venda"), this);
    LabelVisor->setObjectName(QStringLiteral("LabelVisor"));
    QFont fv = LabelVisor->font();
    fv.setPointSize(24);
    fv.setBold(true);
    LabelVisor->setFont(fv);
    raiz->addWidget(LabelVisor);

    DBGridItens = new QTableView(this);
    DBGridItens->setObjectName(QStringLiteral("DBGridItens"));
    m_modelo = new TModeloCaixa(this);
    m_modelo->setSourceModel(&m_caixa.Buffer());
    m_modelo->setDynamicSortFilter(true);
    DBGridItens->setModel(m_modelo);
    DBGridItens->sortByColumn(cID, Qt::DescendingOrder);
    DBGridItens->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridItens->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridItens->verticalHeader()->hide();
    raiz->addWidget(DBGridItens, 1);

    GroupBoxFuncoes = new QGroupBox(QStringLiteral("Funções"), this);
    GroupBoxFuncoes->setObjectName(QStringLiteral("GroupBoxFuncoes"));
    auto* grade = new QGridLayout(GroupBoxFuncoes);
    raiz->addWidget(GroupBoxFuncoes);

    auto* baixo = new QHBoxLayout;
    LabelQTD = new QLabel(QStringLiteral("1,0000"), this);
    LabelQTD->setObjectName(QStringLiteral("LabelQTD"));
    LabelX = new QLabel(QStringLiteral("x"), this);
    EditCBarras = new QLineEdit(this);
    EditCBarras->setObjectName(QStringLiteral("EditCBarras"));
    // Only the money keys, and no minus: a quantity is never negative. The box holds codes, so it is not
    // re-formatted as a value when the focus leaves it (an empty box would come back as "0,00").
    EditCBarras->installEventFilter(this);
    btnCalc = new QPushButton(QStringLiteral("C"), this);
    btnCalc->setObjectName(QStringLiteral("btnCalc"));
    btnCalc->setFocusPolicy(Qt::NoFocus);
    GroupBoxTotalVenda = new QGroupBox(QStringLiteral("Total da Venda"), this);
    auto* lt = new QVBoxLayout(GroupBoxTotalVenda);
    LabelTotalVenda = new QLabel(QStringLiteral("R$ 0,00"), GroupBoxTotalVenda);
    LabelTotalVenda->setObjectName(QStringLiteral("LabelTotalVenda"));
    LabelTotalVenda->setFont(fv);
    lt->addWidget(LabelTotalVenda);
    LabelQTDItens = new QLabel(QStringLiteral("0 itens registrados"), this);
    LabelQTDItens->setObjectName(QStringLiteral("LabelQTDItens"));
    baixo->addWidget(LabelQTD);
    baixo->addWidget(LabelX);
    baixo->addWidget(EditCBarras, 1);
    baixo->addWidget(btnCalc);
    baixo->addWidget(LabelQTDItens);
    baixo->addWidget(GroupBoxTotalVenda);
    raiz->addLayout(baixo);

    StatusBarInfo = new QStatusBar(this);
    PainelCaixa = new QLabel(StatusBarInfo);
    PainelVendas = new QLabel(QStringLiteral("0 vendas registradas"), StatusBarInfo);
    PainelOperador = new TRotuloCortado(QStringLiteral("Operador:"), StatusBarInfo);
    // A seller's name of up to 60 characters needs more than the panel's third of the bar on a shop's
    // screen: it ends in "…", whole in its tooltip.
    PainelVendedor = new TRotuloCortado(QStringLiteral("Vendedor: "), StatusBarInfo);
    // The four panels share the bar 12 : 22 : 33 : 33 through the layout's stretch, never through fixed
    // widths: fixed widths adding up to the window's width plus the bar's spacing and size grip would
    // push the window wider on every resize, without end.
    const int partes[] = {12, 22, 33, 33};
    int k = 0;
    for (QLabel* p :
         std::initializer_list<QLabel*>{PainelCaixa, PainelVendas, PainelOperador, PainelVendedor}) {
        p->setMinimumWidth(0);
        p->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        StatusBarInfo->addWidget(p, partes[k++]);
    }
    raiz->addWidget(StatusBarInfo);

    // The function row, in the order of its keys.
    int n = 0;
    auto botao = [&](QAction* a) {
        auto* b = new QPushButton(a->text(), GroupBoxFuncoes);
        b->setObjectName(QStringLiteral("btn") + a->objectName());
        b->setFocusPolicy(Qt::NoFocus);
        b->setEnabled(a->isEnabled());
        connect(a, &QAction::changed, b, [a, b] {
            b->setEnabled(a->isEnabled());
            b->setText(a->text());
        });
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        grade->addWidget(b, n / 7, n % 7);
        ++n;
        return b;
    };
    using K = QKeySequence;
    botao(criarAcao(QStringLiteral("Desconto"), QStringLiteral("F1 - Desconto"), K(Qt::Key_F1),
                    [this] { DescontoExecute(); }));
    botao(criarAcao(QStringLiteral("Acrescimo"), QStringLiteral("F2 - Acréscimo"), K(Qt::Key_F2),
                    [this] { AcrescimoExecute(); }));
    botao(criarAcao(QStringLiteral("ExcluiItem"), QStringLiteral("F3 - Excluir Item"), K(Qt::Key_F3),
                    [this] { ExcluiItemExecute(true); }));
    botao(criarAcao(QStringLiteral("LimpaVenda"), QStringLiteral("F4 - Limpa Venda"), K(Qt::Key_F4),
                    [this] { LimpaVendaExecute(true); }));
    botao(criarAcao(QStringLiteral("Despesas"), QStringLiteral("F5 - Despesas"), K(Qt::Key_F5), [this] {
        if (AbrirJanela)
            AbrirJanela(QStringLiteral("TFormDespesas"), this);
    }));
    botao(criarAcao(QStringLiteral("Sangria"), QStringLiteral("F6 - Sangria"), K(Qt::Key_F6), [this] {
        if (AbrirJanela)
            AbrirJanela(QStringLiteral("TFormSangrias"), this);
    }));
    botao(criarAcao(QStringLiteral("Reimpressao"), QStringLiteral("F7 - Reimpressao"), K(Qt::Key_F7),
                    [this] { ReimpressaoExecute(); }));
    botao(criarAcao(QStringLiteral("OcultaBotoes"), QStringLiteral("F8 - Ocultar Botões"), K(Qt::Key_F8),
                    [this] { OcultaBotoesExecute(); }));
    botao(criarAcao(QStringLiteral("Vendas"), QStringLiteral("F9 - Vendas"), K(Qt::Key_F9), [this] {
        if (AbrirJanela)
            AbrirJanela(QStringLiteral("TFormVendas"), this);
    }));
    botao(criarAcao(QStringLiteral("CupomFiscal"), QStringLiteral("F10 - Cupom Fiscal"), K(Qt::Key_F10),
                    [this] {
                        if (AbrirJanela)
                            AbrirJanela(QStringLiteral("TFormNF"), this);
                    }));
    botao(criarAcao(QStringLiteral("Movimento"), QStringLiteral("F11 - Movimento"), K(Qt::Key_F11), [this] {
        if (AbrirJanela)
            AbrirJanela(QStringLiteral("TFormMovimentoCaixa"), this);
    }));
    btnAbreCaixa = botao(criarAcao(QStringLiteral("AbrirCaixa"), QStringLiteral("F12 - Abrir Caixa"),
                                   K(Qt::Key_F12), [this] { AbrirCaixaExecute(); }));
    btnAbreCaixa->setObjectName(QStringLiteral("btnAbreCaixa"));
    botao(criarAcao(QStringLiteral("FecharVenda"), QStringLiteral("Espaço - Fechar Venda"), K(),
                    [this] { FecharVendaExecute(); }));
    botao(criarAcao(QStringLiteral("AdicionarTroco"), QStringLiteral("T - Adicionar Troco"), K(),
                    [this] { AdicionarTrocoExecute(); }));
    botao(criarAcao(QStringLiteral("QuantidadeItem"), QStringLiteral("Q - Quantidade Item"), K(),
                    [this] { QuantidadeItemExecute(); }));
    botao(criarAcao(QStringLiteral("DescricaoItem"), QStringLiteral("D - Descrição Item"), K(),
                    [this] { DescricaoItemExecute(); }));
    botao(criarAcao(QStringLiteral("Vendedor"), QStringLiteral("V - Vendedor"), K(),
                    [this] { VendedorExecute(true); }));
    botao(criarAcao(QStringLiteral("ValorUnitario"), QStringLiteral("U - Valor Unitário"), K(),
                    [this] { ValorUnitarioExecute(); }));
    btnMesas = botao(
        criarAcao(QStringLiteral("Mesas"), QStringLiteral("M - Mesas"), K(), [this] { MesasExecute(); }));
    btnMesas->setObjectName(QStringLiteral("btnMesas"));
    botao(
        criarAcao(QStringLiteral("Gaveta"), QStringLiteral("G - Gaveta"), K(), [this] { GavetaExecute(); }));
    botao(criarAcao(QStringLiteral("Balanca"), QStringLiteral("B - Balança"), K(),
                    [this] { BalancaExecute(); }));
    criarAcao(QStringLiteral("Calculadora"), QString(), K(), [this] { CalculadoraExecute(); });
    connect(btnCalc, &QPushButton::clicked, m_acoes.value(QStringLiteral("Calculadora")), &QAction::trigger);
    criarAcao(QStringLiteral("InsereItem"), QString(), K(), [this] { InsereItemExecute(); });
    criarAcao(QStringLiteral("Vezes"), QString(), K(), [this] { VezesExecute(); });
    criarAcao(QStringLiteral("RolaItensCima"), QString(), K(Qt::Key_Up), [this] { RolaItensCimaExecute(); });
    criarAcao(QStringLiteral("RolaItensBaixo"), QString(), K(Qt::Key_Down),
              [this] { RolaItensBaixoExecute(); });
    criarAcao(QStringLiteral("Pizza"), QString(), K(), [this] { PizzaExecute(); });
    btnMesas->setVisible(Config && Config->MostrarMesas());

    TVenda venda;
    m_caixa.Carregar([&venda](int id) { return venda.VendaExiste(id); });
    AplicarPadroes();
    AtualizarEstadoCaixa();
}

TFormCaixa::~TFormCaixa() = default;

QVariantMap TFormCaixa::PropriedadesJanela(const QString& classe) {
    // The notes list on its second model, "NFCe modelo 65": the checkout issues consumer notes.
    if (classe == QStringLiteral("TFormNF"))
        return {{QStringLiteral("RadioGroupModelo"), 1}};
    return {};
}

QAction* TFormCaixa::criarAcao(const QString& nome, const QString& legenda, const QKeySequence& tecla,
                               const std::function<void()>& f) {
    auto* a = new QAction(legenda, this);
    a->setObjectName(nome);
    if (!tecla.isEmpty()) {
        a->setShortcut(tecla);
        a->setShortcutContext(Qt::WindowShortcut);
    }
    connect(a, &QAction::triggered, this, [f] { f(); });
    addAction(a);
    m_acoes.insert(nome, a);
    return a;
}

void TFormCaixa::habilitar(const QStringList& nomes, bool sim) {
    for (const QString& n : nomes)
        if (QAction* a = m_acoes.value(n))
            a->setEnabled(sim);
}

bool TFormCaixa::permitido(TLocalAcesso local) const {
    if (Permissao)
        return Permissao(local);
    return TUsuarios().VerificarPermissao(local);
}

void TFormCaixa::salvar() {
    QString erro;
    if (!m_caixa.Salvar(&erro))
        TKdBase::MostrarAviso(QStringLiteral("Não foi possível gravar os itens do caixa!\r") + erro);
}

void TFormCaixa::registrar(const TItemCaixa& item, const QString& campo, const QString& antigo,
                           const QString& novo, const QString& ident) {
    TVenda().RegistrarAlteracao(ident.isEmpty() ? identificacao(item) : ident, QStringLiteral("CAIXA"), campo,
                                antigo, novo);
}

// ------------------------------------------------------------------ state

void TFormCaixa::AtualizarEstadoCaixa() {
    m_permValor = permitido(TLocalAcesso::ALTERA_VALOR_UNITARIO_CAIXA);
    m_permDesconto = permitido(TLocalAcesso::DESCONTO_CAIXA);
    m_permAcrescimo = permitido(TLocalAcesso::ACRESCIMO_CAIXA);
    m_aberto = TVenda().CaixaAberto(Config ? Config->NCaixa() : 1);
    const QStringList geral = {QStringLiteral("Despesas"),    QStringLiteral("Sangria"),
                               QStringLiteral("Reimpressao"), QStringLiteral("Vendas"),
                               QStringLiteral("CupomFiscal"), QStringLiteral("Movimento"),
                               QStringLiteral("Mesas"),       QStringLiteral("AdicionarTroco"),
                               QStringLiteral("Gaveta"),      QStringLiteral("Vendedor")};
    if (m_aberto) {
        LabelVisor->setText(QStringLiteral("Nova Venda"));
        LabelVisor->setStyleSheet(QStringLiteral("color: green"));
        DBGridItens->setEnabled(true);
        EditCBarras->setEnabled(true);
        m_acoes[QStringLiteral("AbrirCaixa")]->setText(QStringLiteral("F12 - Fechar Caixa"));
        habilitar(geral, true);
        habilitar({QStringLiteral("Balanca")}, Config && Config->ModeloBalanca() > 0);
        VendedorExecute(false);
        TRotuloCortado::MostrarNome(PainelOperador, QStringLiteral("Operador: ") +
                                                        (Config ? Config->Nome_Usuario : QString()));
        habilitar({QStringLiteral("ValorUnitario")}, m_permValor);
        habilitar({QStringLiteral("Desconto")}, m_permDesconto);
        habilitar({QStringLiteral("Acrescimo")}, m_permAcrescimo);
    } else {
        habilitar(geral, false);
        habilitar({QStringLiteral("Desconto"), QStringLiteral("Acrescimo"), QStringLiteral("ExcluiItem"),
                   QStringLiteral("LimpaVenda"), QStringLiteral("FecharVenda"), QStringLiteral("Balanca"),
                   QStringLiteral("DescricaoItem"), QStringLiteral("QuantidadeItem"),
                   QStringLiteral("ValorUnitario")},
                  false);
        LabelVisor->setText(QStringLiteral("Caixa Fechado"));
        LabelVisor->setStyleSheet(QStringLiteral("color: red"));
        DBGridItens->setEnabled(false);
        EditCBarras->setEnabled(false);
        m_acoes[QStringLiteral("AbrirCaixa")]->setText(QStringLiteral("F12 - Abrir Caixa"));
        TRotuloCortado::MostrarNome(PainelOperador, QStringLiteral("Operador:"));
    }
    AtualizarTela();
}

void TFormCaixa::AtualizarTela(int id) {
    if (!m_aberto)
        return;
    m_permValor = permitido(TLocalAcesso::ALTERA_VALOR_UNITARIO_CAIXA);
    m_permDesconto = permitido(TLocalAcesso::DESCONTO_CAIXA);
    m_permAcrescimo = permitido(TLocalAcesso::ACRESCIMO_CAIXA);
    LabelTotalVenda->setText(QStringLiteral("R$ ") + caixa::Dinheiro(m_caixa.Total()));
    TBufCaixa& b = m_caixa.Buffer();
    m_qtdItens = b.RecordCount();
    LabelQTDItens->setText(QString::number(m_qtdItens) + QStringLiteral(" itens registrados"));
    if (m_qtdItens > 0)
        LabelVisor->setText(m_modelo->index(0, cXProd).data().toString());
    else
        LabelVisor->setText(QStringLiteral("Nova Venda"));
    const bool tem = m_qtdItens > 0;
    habilitar({QStringLiteral("Desconto")}, tem && m_permDesconto);
    habilitar({QStringLiteral("Acrescimo")}, tem && m_permAcrescimo);
    habilitar({QStringLiteral("ExcluiItem"), QStringLiteral("LimpaVenda"), QStringLiteral("FecharVenda"),
               QStringLiteral("DescricaoItem"), QStringLiteral("QuantidadeItem")},
              tem);
    habilitar({QStringLiteral("ValorUnitario")}, tem && m_permValor);
    int alvo = 0;
    if (id >= 0)
        for (int r = 0; r < m_modelo->rowCount(); ++r)
            if (m_modelo->index(r, cID).data().toInt() == id) {
                alvo = r;
                break;
            }
    if (tem)
        DBGridItens->selectRow(alvo);
    if (m_mostrado && EditCBarras->isEnabled() && EditCBarras->isVisible())
        EditCBarras->setFocus();
}

void TFormCaixa::AtualizarQtdVendas() {
    PainelVendas->setText(QString::number(TVenda().ContarVendasAbertura()) +
                          QStringLiteral(" vendas registradas"));
}

int TFormCaixa::LinhaSelecionada() const {
    const QModelIndex i = DBGridItens->currentIndex();
    if (!i.isValid())
        return -1;
    return m_modelo->mapToSource(i).row();
}

void TFormCaixa::SelecionarLinha(int linha) {
    const QModelIndex p = m_modelo->mapFromSource(m_caixa.Buffer().index(linha, cID));
    if (p.isValid())
        DBGridItens->selectRow(p.row());
}

bool TFormCaixa::irParaSelecionada() {
    const int linha = LinhaSelecionada();
    if (linha < 0 || linha >= m_caixa.Buffer().RecordCount())
        return false;
    m_caixa.Buffer().SetRecNo(linha + 1);
    return true;
}

// ------------------------------------------------------------------ keys

void TFormCaixa::AoPressionarTecla(QChar& tecla) {
    auto disparar = [&](const char* nome) {
        QAction* a = m_acoes.value(QString::fromLatin1(nome));
        if (a && a->isEnabled())
            a->trigger();
        tecla = QChar();
    };
    if (tecla == QChar(13)) {
        if (EditCBarras->hasFocus())
            disparar("InsereItem");
        return;
    }
    if (tecla == u'*') {
        // The multiplier is the numeric keypad's "*"; the main keyboard's is dropped.
        if (EditCBarras->hasFocus() && TeclaDoTecladoNumerico())
            disparar("Vezes");
        else
            tecla = QChar();
        return;
    }
    if (tecla == u' ') {
        disparar("FecharVenda");
        return;
    }
    switch (tecla.toUpper().unicode()) {
    case 'T':
        return disparar("AdicionarTroco");
    case 'Q':
        return disparar("QuantidadeItem");
    case 'D':
        return disparar("DescricaoItem");
    case 'C':
        return disparar("Calculadora");
    case 'V':
        return disparar("Vendedor");
    case 'U':
        return disparar("ValorUnitario");
    case 'P':
        return disparar("Pizza");
    case 'M':
        return disparar("Mesas");
    case 'G':
        return disparar("Gaveta");
    case 'B':
        return disparar("Balanca");
    default:
        break;
    }
    // A digit typed anywhere goes to the code box.
    if (m_aberto && !EditCBarras->hasFocus() && EditCBarras->isEnabled() &&
        !TKdBase::FiltrarTeclaNumero(tecla).isNull() && tecla != QChar(8)) {
        EditCBarras->setFocus();
        EditCBarras->setText(QString(tecla));
        EditCBarras->setCursorPosition(1);
        tecla = QChar();
    }
}

bool TFormCaixa::eventFilter(QObject* objeto, QEvent* e) {
    if (objeto == EditCBarras && e->type() == QEvent::KeyPress) {
        const QString texto = static_cast<QKeyEvent*>(e)->text();
        if (!texto.isEmpty()) {
            const QChar original = texto.at(0);
            const QChar c = original == u'-' ? QChar() : TKdBase::FiltrarTeclaValor(original);
            if (c != original) {
                if (!c.isNull() && c != QChar(8))
                    EditCBarras->insert(QString(c));
                return true;
            }
        }
    }
    return TKdPadrao::eventFilter(objeto, e);
}

void TFormCaixa::showEvent(QShowEvent* e) {
    TKdPadrao::showEvent(e);
    m_mostrado = true;
    if (EditCBarras->isEnabled())
        EditCBarras->setFocus();
    PainelCaixa->setText(QStringLiteral("Caixa nº: ") +
                         QStringLiteral("%1").arg(Config ? Config->NCaixa() : 1, 2, 10, QLatin1Char('0')));
    ajustarColunas();
}

void TFormCaixa::resizeEvent(QResizeEvent* e) {
    TKdPadrao::resizeEvent(e);
    ajustarColunas();
}

void TFormCaixa::ajustarColunas() {
    DBGridItens->setColumnHidden(cID, true);
    DBGridItens->setColumnHidden(cIDProduto, true);
    const int w = DBGridItens->width() - 40;
    DBGridItens->setColumnWidth(cCodigo, w * 20 / 100);
    DBGridItens->setColumnWidth(cXProd, w * 40 / 100);
    for (int c : {cQTD, cValor, cDesconto, cTotal})
        DBGridItens->setColumnWidth(c, w * 10 / 100);
}

void TFormCaixa::closeEvent(QCloseEvent* e) {
    QString erro;
    // A file that cannot be written is removed: the next start begins with an empty sale.
    if (!m_caixa.Salvar(&erro))
        QFile::remove(m_caixa.Arquivo());
    TKdPadrao::closeEvent(e);
}

// ------------------------------------------------------------------ adding lines

void TFormCaixa::VezesExecute() {
    Currency q;
    if (!TKdInput::TextoParaValor(EditCBarras->text().remove(u'.'), q))
        q = Currency(1);
    if (q > Currency::fromRaw(int64_t(9'999'999'999) * Currency::Escala)) {
        TKdBase::MostrarAviso(QStringLiteral("Quantide inválida!"));
        q = Currency(1);
    } else if (!caixa::QuantidadeValida(q)) {
        TKdBase::MostrarAviso(caixa::MensagemQuantidadeInvalida());
        q = Currency(1);
    }
    LabelQTD->setText(caixa::Quantidade(q));
    EditCBarras->clear();
}

void TFormCaixa::InsereItemExecute() {
    // A pick starts the adding again with the chosen code; the rounds are bounded so that a picker that
    // keeps answering with codes that add nothing cannot hold the checkout in a loop.
    constexpr int kVoltas = 5;
    // The guard lives for one typed code: a picker cancelled for an earlier code must not keep a shared
    // barcode from being offered as a choice (the first product would be sold without asking).
    m_pickerTentado = false;
    for (int volta = 0; volta < kVoltas; ++volta) {
        const QString codigo = EditCBarras->text().trimmed();
        Currency qtd;
        if (!TKdInput::TextoParaValor(QString(LabelQTD->text()).remove(u'.'), qtd))
            qtd = Currency(1);
        if (codigo.isEmpty())
            m_pickerTentado = true;
        TProduto produto;
        bool recusado = false;
        if (!codigo.isEmpty() && !m_pickerTentado && produto.CodigoBarrasRepetido(codigo)) {
            abrirPicker(codigo);
        } else if (!codigo.isEmpty() &&
                   caixa::InserirItem(produto, m_caixa.Buffer(), codigo, qtd, &recusado)) {
            m_pickerTentado = false;
            EditCBarras->clear();
            LabelQTD->setText(QStringLiteral("1,0000"));
            salvar();
            AtualizarTela();
            return;
        } else if (recusado) {
            // A product found and refused (its quantity or its total) is no unknown code: no list opens,
            // and the refused quantity is not kept for the next item.
            EditCBarras->clear();
            LabelQTD->setText(QStringLiteral("1,0000"));
            break;
        } else {
            abrirPicker(QString());
        }
        if (EditCBarras->text().trimmed().isEmpty())
            break;
    }
    salvar();
}

void TFormCaixa::abrirPicker(const QString& busca) {
    m_pickerTentado = true;
    QString escolhido;
    if (BuscarProduto)
        escolhido = BuscarProduto(this, busca);
    else {
        escolhido = busca;
        Dialogos::atual().PedirTexto(this, QStringLiteral("Buscar Produto"),
                                     QStringLiteral("Digite o código do produto!"), escolhido, true);
    }
    EditCBarras->setText(escolhido.trimmed());
}

void TFormCaixa::RolaItensCimaExecute() {
    if (m_qtdItens > 0 && EditCBarras->hasFocus())
        MoverLinha(DBGridItens, -1);
}

void TFormCaixa::RolaItensBaixoExecute() {
    if (m_qtdItens > 0 && EditCBarras->hasFocus())
        MoverLinha(DBGridItens, 1);
}

// ------------------------------------------------------------------ line changes

void TFormCaixa::DescricaoItemExecute() {
    if (!irParaSelecionada())
        return;
    TItemCaixa item = m_caixa.Buffer().Atual();
    QString texto = item.XPROD;
    if (!Dialogos::atual().PedirTexto(this, QStringLiteral("Descrição do Item"),
                                      QStringLiteral("Digite a descrição do item!"), texto, false))
        return;
    const QString antigo = item.XPROD;
    item.XPROD = texto;
    for (QChar& c : item.XPROD)
        if (c >= u'a' && c <= u'z')
            c = c.toUpper();
    m_caixa.AlterarLinha(item);
    salvar();
    registrar(item, QStringLiteral("XPROD"), antigo, texto,
              QStringLiteral("Cod: ") + item.CODIGO + QStringLiteral(", ") + texto);
    AtualizarTela(item.ID);
}

void TFormCaixa::QuantidadeItemExecute() {
    if (!irParaSelecionada())
        return;
    TItemCaixa item = m_caixa.Buffer().Atual();
    Currency q = item.QTD;
    if (!Dialogos::atual().PedirValor(this, QStringLiteral("Quantidade do Item"),
                                      QStringLiteral("Digite a quantidade do item!"), q, 4))
        return;
    if (!caixa::QuantidadeValida(caixa::Arredondar(4, q))) {
        TKdBase::MostrarAviso(caixa::MensagemQuantidadeInvalida());
        return;
    }
    const std::optional<Currency> total =
        TotalDeItemAceito(item.VALOR, caixa::Arredondar(4, q), item.DESCONTO);
    if (!total) {
        TKdBase::MostrarAviso(caixa::MensagemValorInvalido());
        return;
    }
    const Currency antigo = item.QTD;
    item.QTD = caixa::Arredondar(4, q);
    item.TOTAL = *total;
    m_caixa.AlterarLinha(item);
    salvar();
    registrar(item, QStringLiteral("QTD"), caixa::Quantidade(antigo), caixa::Quantidade(item.QTD));
    AtualizarTela(item.ID);
}

void TFormCaixa::ValorUnitarioExecute() {
    if (!irParaSelecionada())
        return;
    TItemCaixa item = m_caixa.Buffer().Atual();
    Currency v = item.VALOR;
    if (!Dialogos::atual().PedirValor(this, QStringLiteral("Valor do Item"),
                                      QStringLiteral("Digite o valor do item!"), v, 2))
        return;
    const std::optional<Currency> total = TotalDeItemAceito(caixa::Arredondar(2, v), item.QTD, item.DESCONTO);
    if (!total) {
        TKdBase::MostrarAviso(caixa::MensagemValorInvalido());
        return;
    }
    const Currency antigo = item.VALOR;
    item.VALOR = caixa::Arredondar(2, v);
    item.TOTAL = *total;
    m_caixa.AlterarLinha(item);
    salvar();
    registrar(item, QStringLiteral("VALOR"), caixa::Dinheiro(antigo), caixa::Dinheiro(item.VALOR));
    AtualizarTela(item.ID);
}

void TFormCaixa::ExcluiItemExecute(bool proprio) {
    if (!irParaSelecionada())
        return;
    if (proprio && !TKdBase::Confirmar(QStringLiteral("Deseja excluir o item selecionado?")))
        return;
    const TItemCaixa item = m_caixa.Buffer().Atual();
    registrar(item, QStringLiteral("EXCLUSÃO"), QStringLiteral("Valor: ") + caixa::Dinheiro(item.TOTAL),
              QString());
    m_caixa.ExcluirLinha();
    salvar();
    AtualizarTela();
}

void TFormCaixa::LimpaVendaExecute(bool proprio) {
    if (proprio && !TKdBase::Confirmar(QStringLiteral("Deseja excluir todos os itens do caixa?")))
        return;
    DBGridItens->setEnabled(false);
    TBufCaixa& b = m_caixa.Buffer();
    while (b.RecordCount() > 0) {
        b.First();
        const TItemCaixa item = b.Atual();
        registrar(item, QStringLiteral("EXCLUSÃO"), QStringLiteral("Valor: ") + caixa::Dinheiro(item.TOTAL),
                  QString());
        m_caixa.ExcluirLinha();
        salvar();
    }
    DBGridItens->setEnabled(m_aberto);
    AtualizarQtdVendas();
    AtualizarTela();
    // The stock just changed (or the sale went): the kept picker must not show the old figures.
    if (AtualizarBuscaProdutos)
        AtualizarBuscaProdutos(this);
}

void TFormCaixa::DescontoExecute() {
    aplicarDescAcres(true);
}

void TFormCaixa::AcrescimoExecute() {
    aplicarDescAcres(false);
}

void TFormCaixa::aplicarDescAcres(bool desconto) {
    const int selecionada = LinhaSelecionada();
    setEnabled(false);
    TFormDescAcres d(this);
    d.SetDono(this);
    d.Operacao = desconto ? TOperacao::toDesconto : TOperacao::toAcrescimo;
    executar(&d);
    const caixa::TForma forma = d.Forma;
    const Currency valor = d.Valor();
    const bool aplica = d.Aplica;
    setEnabled(true);
    if (!aplica)
        return;
    TBufCaixa& b = m_caixa.Buffer();
    std::vector<int> linhas;
    if (forma == caixa::TForma::tfPorcentagem) {
        // Every line in the grid's order, the newest first.
        for (int r = 0; r < m_modelo->rowCount(); ++r)
            linhas.push_back(m_modelo->mapToSource(m_modelo->index(r, 0)).row());
    } else if (selecionada >= 0) {
        linhas.push_back(selecionada);
    }
    int ultimo = -1;
    for (int linha : linhas) {
        b.SetRecNo(linha + 1);
        TItemCaixa item = b.Atual();
        caixa::TLinhaValores v{item.QTD, item.VALOR, item.DESCONTO, item.TOTAL};
        const Currency preco = desconto ? Currency() : TProduto().ObterPrecoVenda(item.CODIGO);
        Currency logado;
        // A line the new value would take beyond what a sale accepts keeps its values.
        std::optional<caixa::TLinhaValores> n;
        try {
            n = desconto ? caixa::AplicarDesconto(v, forma, valor)
                         : caixa::AplicarAcrescimo(v, forma, valor, preco, &logado);
        } catch (const EOverflow&) {
        }
        if (!n || !TotalDeItemAceito(n->VALOR, n->QTD, n->DESCONTO)) {
            TKdBase::MostrarAviso(caixa::MensagemValorInvalido());
            break;
        }
        if (desconto) {
            registrar(item, QStringLiteral("DESCONTO"), caixa::Dinheiro(item.DESCONTO),
                      caixa::Dinheiro(n->DESCONTO));
            item.DESCONTO = n->DESCONTO;
        } else {
            registrar(item, QStringLiteral("ACRESCIMO"), caixa::Dinheiro(item.VALOR - preco),
                      caixa::Dinheiro(logado));
            item.VALOR = n->VALOR;
        }
        item.TOTAL = n->TOTAL;
        m_caixa.AlterarLinha(item);
        ultimo = item.ID;
    }
    salvar();
    AtualizarTela(ultimo);
}

// ------------------------------------------------------------------ register

void TFormCaixa::AbrirCaixaExecute() {
    TVenda venda;
    if (!m_aberto) {
        Currency troco;
        if (!Dialogos::atual().PedirValor(this, QStringLiteral("Troco"),
                                          QStringLiteral("Digite o troco presente no caixa!"), troco, 2))
            return;
        if (!TKdBase::Confirmar(QStringLiteral("Confirma a abertura do caixa com o valor de R$ ") +
                                caixa::Dinheiro(troco) + u'?'))
            return;
        if (venda.AbrirCaixa(troco))
            AtualizarEstadoCaixa();
        return;
    }
    // The movement first: from it the operator may still delete a sale or an expense. Its figures are
    // read when it closes, confirmed, and stored only if the rows still give them.
    if (AbrirJanela)
        AbrirJanela(QStringLiteral("TFormMovimentoCaixa"), this);
    TMovimentoCaixa movimento;
    const TTotaisCaixa t = movimento.TotaisAbertura(movimento.ObterAberturaAtual());
    if (!TKdBase::Confirmar(QStringLiteral("Confirma o fechamento do caixa com R$ ") +
                            caixa::Dinheiro(t.EmCaixa) + QStringLiteral(" em caixa?")))
        return;
    // The cash module closes it: the closing row, its receipt and the statement offer.
    if (movimento.FecharCaixa(t))
        AtualizarEstadoCaixa();
}

void TFormCaixa::AdicionarTrocoExecute() {
    Currency v;
    if (!Dialogos::atual().PedirValor(this, QStringLiteral("Troco"),
                                      QStringLiteral("Digite o valor à adicinar"), v, 2))
        return;
    TVenda().AdicionarTroco(caixa::Arredondar(2, v));
}

void TFormCaixa::VendedorExecute(bool proprio) {
    if (proprio && EscolherVendedor) {
        const int id = EscolherVendedor(this);
        if (id > 0 && Config)
            Config->SetID_Vendedor(id);
    }
    TRotuloCortado::MostrarNome(PainelVendedor,
                                QStringLiteral("Vendedor: ") +
                                    TVendedor().ObterNome(Config ? Config->ID_Vendedor() : 1));
}

// ------------------------------------------------------------------ finishing

void TFormCaixa::FecharVendaExecute() {
    if (m_caixa.Buffer().RecordCount() == 0)
        return;
    TFormFinalizaVenda f(this);
    f.SetDono(this);
    CopiarDados(m_caixa.Buffer(), f.BufItensVenda);
    // The open-sale file names the sale before it commits, and loses its lines as soon as it did, before
    // any printing or fiscal emission: a crash at any moment neither loses nor repeats the sale.
    f.AntesDeConfirmar = [this](int id) { m_caixa.MarcarVendaPendente(id); };
    f.AoFalhar = [this] { m_caixa.DesmarcarVendaPendente(); };
    f.AoGravar = [this] {
        LimpaVendaExecute(false);
        m_caixa.DesmarcarVendaPendente();
    };
    executar(&f);
    AtualizarQtdVendas();
    AtualizarTela();
}

// ------------------------------------------------------------------ devices and other windows

void TFormCaixa::CalculadoraExecute() {
    // A side calculation with its tape: what the code box holds stays as typed.
    Currency resultado;
    TFormCalculadora::Executar(this, resultado);
}

void TFormCaixa::ReimpressaoExecute() {
    TKdImpTerm().ReimprimirUltima();
}

void TFormCaixa::GavetaExecute() {
    TKdImpTerm().AbrirGaveta();
}

void TFormCaixa::OcultaBotoesExecute() {
    GroupBoxFuncoes->setVisible(!GroupBoxFuncoes->isVisible());
    if (EditCBarras->isEnabled())
        EditCBarras->setFocus();
}

void TFormCaixa::BalancaExecute() {
    double peso = 0;
    try {
        peso = LerBalanca ? LerBalanca()
                          : McBALLerPesoCheckout(Config ? Config->ModeloBalanca() : 0,
                                                 Config ? Config->PortaBalanca() : QString());
    } catch (const std::exception& e) {
        TKdBase::MostrarAviso(MensagemDe(e));
        return;
    }
    if (!McBALPesoValido(peso)) {
        TKdBase::MostrarAviso(McBALMensagemPeso(peso));
        return;
    }
    EditCBarras->setText(TKdBase::FormatarValor(3, false, peso));
    EditCBarras->setFocus();
}

void TFormCaixa::PizzaExecute() {
    QString descricao;
    Currency valor;
    if (MontarPizza && MontarPizza(this, descricao, valor)) {
        TProduto produto;
        caixa::InserirItemPizza(produto, m_caixa.Buffer(), descricao, valor);
        salvar();
    }
    AtualizarTela();
}

void TFormCaixa::MesasExecute() {
    if (AbrirJanela)
        AbrirJanela(QStringLiteral("TFormMesas"), this);
    show();
    salvar();
    AtualizarTela();
}
