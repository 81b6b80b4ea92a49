/*
 * Lists the items of one note in a grid and edits the selected one in the boxes below it, with a
 * TFiscal created for each operation. m_modo drives the window: 0 is browsing, 1 a new item with
 * no row yet, 3 the editing of a stored row. Loading a product stores a new item with its taxes,
 * reads the list again and goes on in mode 3, so saving is an update. m_itemNovo remembers such a
 * row for cancelling to delete, and m_suspenderSaidas mutes exit actions while code moves the
 * focus. ID_NF must be set before activation.
 */
#include "fiscal/nfe_editor/ui/UnitNF_Itens.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "app/ui/ApoioJanelas.h"
#include "fiscal/nfe/TributosItem.h"
#include "fiscal/nfe/libFiscal.h"
#include "fiscal/nfe_editor/ui/ApoioEditorNF.h"
#include "platform/core/ArredondamentoEscrito.h"
#include "platform/core/TotalDeItem.h"
#include "registers/produtos/libProdutos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSet>
#include <QTableView>
#include <QToolButton>

using namespace editornfui;

namespace {

// Light red of an NCM the table does not know.
const QColor kNCMInvalido(245, 169, 169);

// The codes that have an ICMS window.
bool temJanelaICMS(int codigo) {
    static const QSet<int> codigos = {0, 10, 20, 30, 51, 60, 61, 70, 90, 101, 201, 202, 203, 500, 900};
    return codigos.contains(codigo);
}

const QList<TColunaGrade> kColunas = {
    {"NITEM", "N", 0.03},
    {"CPROD", "Código", 0.12},
    {"XPROD", "Descrição", 0.30, false},
    {"NCM", "NCM", 0.09},
    {"UCOM", "Unid.", 0.09},
    {"QCOM", "QTD", 0.09},
    {"VUNCOM", "V. Un.", 0.09},
    {"VDESC", "Desconto", 0.09, true, TColunaGrade::Formato::ValorMilhar},
    {"TOTAL", "Total", 0.10, true, TColunaGrade::Formato::ValorMilhar},
};

// The grid of the items: quantity and unit value with four decimals.
class TModeloItens : public TModeloGrade {
  public:
    using TModeloGrade::TModeloGrade;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override {
        if (papel == Qt::DisplayRole) {
            // Any other source model, or a row past the records, falls through to the base class
            // formatting.
            const auto* d = dynamic_cast<const TMemDataset*>(sourceModel());
            if (d && indice.row() < d->RecordCount()) {
                const QString campo = d->FieldNames().value(indice.column());
                if (campo == QLatin1String("QCOM") || campo == QLatin1String("VUNCOM")) {
                    const TValorSQL& v = d->Valor(indice.row(), indice.column());
                    // A null shows as an empty cell, which keeps it distinct from a stored zero,
                    // shown with four decimals.
                    if (v.tipo == TValorSQL::Tipo::Nulo)
                        return QString();
                    return TKdBase::FormatarValor(4, true, TField(QString(), &v).AsCurrency());
                }
            }
        }
        return TModeloGrade::data(indice, papel);
    }
};

// Text that LerMoeda refuses counts as zero, so totals, checks and storing always get a number and
// never have to handle a failed reading.
Currency moeda(const QLineEdit* e) {
    Currency v;
    return janelas::LerMoeda(e->text(), v) ? v : Currency();
}

QString valor(int casas, Currency v) {
    return TKdBase::FormatarValor(uint8_t(casas), false, v);
}

// The cut comes after the extraction, so separators do not use up the length; callers ask for 8
// digits for the NCM and 7 for the CEST.
QString digitos(const QString& texto, int tamanho) {
    return TKdBase::ExtrairNumeros(texto, true).left(tamanho);
}

// Errors of the engine's operations go to the program's error handler (logged and shown); the window stays
// as it was, with what was typed.
template <class F> void protegido(F&& f) {
    // An exception skips the rest of the callable but not the code after protegido. Callers
    // therefore give their results a neutral value first, such as id 0 or false, and go on with
    // that when the operation fails.
    try {
        f();
    } catch (const std::exception& e) {
        TKdBase::RegistrarFalha(e);
    }
}

} // namespace

// Static, so one set of item windows serves every instance of this form; abrirJanela tests each
// entry with Indisponivel before calling it.
TJanelasItemNF TFormNF_Itens::Janelas;
// The code lookups are the product register's windows: the shell installs them.
std::function<QString(QWidget*, const QString&)> TFormNF_Itens::BuscarNCM = [](QWidget*, const QString&) {
    // An empty answer means nothing was chosen, and the button handlers then leave the field as it
    // is.
    return QString();
};
std::function<QString(QWidget*, const QString&)> TFormNF_Itens::BuscarCEST = [](QWidget*, const QString&) {
    return QString();
};

TFormNF_Itens::TFormNF_Itens(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormNF_Itens"));
    resize(1000, 640);

    DBGridDados = Grade(this, QStringLiteral("DBGridDados"), 8, 8, 984, 300);

    EditCPROD = Edit(this, QStringLiteral("Código"), QStringLiteral("EditCPROD"), 8, 314, 130);
    btnConsultaProduto = new QToolButton(this);
    btnConsultaProduto->setObjectName(QStringLiteral("btnConsultaProduto"));
    btnConsultaProduto->setText(QStringLiteral("..."));
    btnConsultaProduto->setGeometry(140, 334, 26, 26);
    EditXPROD = Edit(this, QStringLiteral("Descrição"), QStringLiteral("EditXPROD"), 170, 314, 400);
    EditNCM = Edit(this, QStringLiteral("NCM"), QStringLiteral("EditNCM"), 574, 314, 110);
    btnConsultaNCM = new QToolButton(this);
    btnConsultaNCM->setObjectName(QStringLiteral("btnConsultaNCM"));
    btnConsultaNCM->setText(QStringLiteral("..."));
    btnConsultaNCM->setGeometry(686, 334, 26, 26);
    EditCEST = Edit(this, QStringLiteral("CEST"), QStringLiteral("EditCEST"), 716, 314, 100);
    btnConsultaCest = new QToolButton(this);
    btnConsultaCest->setObjectName(QStringLiteral("btnConsultaCest"));
    btnConsultaCest->setText(QStringLiteral("..."));
    btnConsultaCest->setGeometry(818, 334, 26, 26);

    ComboBoxCFOP = Combo(this, QStringLiteral("CFOP"), QStringLiteral("ComboBoxCFOP"), 8, 368, 110);
    ComboBoxCSOSN_CST =
        Combo(this, QStringLiteral("CST / CSOSN"), QStringLiteral("ComboBoxCSOSN_CST"), 122, 368, 110);
    EditUCOM = Edit(this, QStringLiteral("UND"), QStringLiteral("EditUCOM"), 236, 368, 80);
    EditQCOM = Edit(this, QStringLiteral("QTD"), QStringLiteral("EditQCOM"), 320, 368, 110);
    EditVUNCOM = Edit(this, QStringLiteral("Valor Un."), QStringLiteral("EditVUNCOM"), 434, 368, 120);
    EditVDESC = Edit(this, QStringLiteral("Desconto"), QStringLiteral("EditVDESC"), 558, 368, 110);
    EditTotal = Edit(this, QStringLiteral("Total"), QStringLiteral("EditTotal"), 672, 368, 130);
    EditTotal->setReadOnly(true);
    EditTotal->setFocusPolicy(Qt::NoFocus);
    EditTotal->parentWidget()->setToolTip(QStringLiteral("Quantidade x Valor unitário - Desconto"));
    EditTotal->setToolTip(QStringLiteral("Quantidade x Valor unitário - Desconto"));

    CheckBoxAutoCFOPCSOSN = new QCheckBox(QStringLiteral("Automatiza CFOP / CSOSN"), this);
    CheckBoxAutoCFOPCSOSN->setObjectName(QStringLiteral("CheckBoxAutoCFOPCSOSN"));
    CheckBoxAutoCFOPCSOSN->setGeometry(650, 484, 342, 22);
    CheckBoxPegarTributacaoCadastrada =
        new QCheckBox(QStringLiteral("Pegar Tributação Cadastrada pelo NCM e CEST"), this);
    CheckBoxPegarTributacaoCadastrada->setObjectName(QStringLiteral("CheckBoxPegarTributacaoCadastrada"));
    CheckBoxPegarTributacaoCadastrada->setGeometry(650, 506, 342, 22);

    auto* totais = new QGroupBox(this);
    totais->setGeometry(8, 424, 984, 54);
    auto rotulo = [&](const QString& titulo, const QString& nome, int x) {
        auto* t = new QLabel(titulo, totais);
        t->setGeometry(x, 6, 160, 18);
        auto* l = new QLabel(QStringLiteral("R$ 0,00"), totais);
        l->setObjectName(nome);
        l->setGeometry(x, 26, 160, 20);
        return l;
    };
    LabelQTD = rotulo(QStringLiteral("QTD de Itens"), QStringLiteral("LabelQTD"), 8);
    LabelQTD->setText(QStringLiteral("0"));
    LabelTotal = rotulo(QStringLiteral("Total dos Itens"), QStringLiteral("LabelTotal"), 170);
    LabelTotalDescontos =
        rotulo(QStringLiteral("Total dos Descontos"), QStringLiteral("LabelTotalDescontos"), 332);
    LabelTotalFrete = rotulo(QStringLiteral("Total do Frete"), QStringLiteral("LabelTotalFrete"), 494);
    LabelTotalSeguro = rotulo(QStringLiteral("Total do Seguro"), QStringLiteral("LabelTotalSeguro"), 656);
    LabelTotalOutros = rotulo(QStringLiteral("Total Outros"), QStringLiteral("LabelTotalOutros"), 818);

    int x = 8;
    // Captures x by reference and moves it past each button with a gap of 6: the first, 100 wide
    // at 8, puts the second at 114. Setting x back to 8 starts the second row.
    auto botao = [&](const QString& texto, const QString& nome, int y, int w) {
        QPushButton* b = Botao(this, texto, nome, x, y, w);
        x += w + 6;
        return b;
    };
    btnNovo = botao(QStringLiteral("Novo"), QStringLiteral("btnNovo"), 490, 100);
    btnEditar = botao(QStringLiteral("Editar"), QStringLiteral("btnEditar"), 490, 100);
    btnSalvar = botao(QStringLiteral("Salvar"), QStringLiteral("btnSalvar"), 490, 100);
    btnCancelar = botao(QStringLiteral("Cancelar"), QStringLiteral("btnCancelar"), 490, 100);
    btnExcluir = botao(QStringLiteral("Excluir"), QStringLiteral("btnExcluir"), 490, 100);
    btnDuplicar = botao(QStringLiteral("Duplicar"), QStringLiteral("btnDuplicar"), 490, 100);
    x = 8;
    btnICMS = botao(QStringLiteral("ICMS"), QStringLiteral("btnICMS"), 540, 80);
    btnPIS = botao(QStringLiteral("PIS"), QStringLiteral("btnPIS"), 540, 80);
    btnCOFINS = botao(QStringLiteral("COFINS"), QStringLiteral("btnCOFINS"), 540, 80);
    btnCombustivel = botao(QStringLiteral("CombustÍvel"), QStringLiteral("btnCombustivel"), 540, 100);
    btnICMS_Interestaduais = botao(QStringLiteral("ICM em operações interestaduais"),
                                   QStringLiteral("btnICMS_Interestaduais"), 540, 230);
    btnICMS_Interestaduais->setToolTip(QStringLiteral("Partilha de ICMS entre estados"));
    btnVeiculoNovo = botao(QStringLiteral("Veículo Novo"), QStringLiteral("btnVeiculoNovo"), 540, 110);
    btnOutros = botao(QStringLiteral("Outros"), QStringLiteral("btnOutros"), 540, 90);

    m_modelo = new TModeloItens(this);
    LigarGrade(DBGridDados, &BufDados, m_modelo);
    AplicarPadroes();
    LimitarPelaTabela(QStringLiteral("NF_ITENS"),
                      {EditCPROD, EditXPROD, EditUCOM, EditQCOM, EditVUNCOM, EditVDESC});
    VincularCampo(EditXPROD, TCampo::Texto);
    for (QLineEdit* e : {EditQCOM, EditVUNCOM, EditVDESC})
        VincularCampo(e, TCampo::Valor);
    SomenteDigitos(EditNCM);
    SomenteDigitos(EditCEST);
    for (QLineEdit* e : {EditCPROD, EditNCM, EditCEST})
        e->installEventFilter(this);
    ComboBoxCFOP->installEventFilter(this);

    // FormCreate
    setWindowTitle(Legenda(Config ? Config->FantasiaEmissor() : QString(), QStringLiteral("Itens da Nota")));
    EditUCOM->setText(QStringLiteral("UND"));
    EditQCOM->setText(QStringLiteral("1,0000"));
    for (QLineEdit* e : {EditVUNCOM, EditVDESC, EditTotal})
        e->setText(QStringLiteral("0,00"));
    // Showing the settings runs none of the boxes' actions.
    CheckBoxAutoCFOPCSOSN->setChecked(Config && Config->CFOP_CST_Auto());
    CheckBoxPegarTributacaoCadastrada->setChecked(Config && Config->PegarTribPorNCM_CEST_NF_Itens());
    {
        TProduto p;
        TComboQt cfop(ComboBoxCFOP);
        p.PreencherComboCFOP(cfop);
        TComboQt cst(ComboBoxCSOSN_CST);
        TProduto::PreencherComboCSTICMS(cst);
    }
    ConfigurarGrade(DBGridDados, BufDados, m_modelo, kColunas, 40, TTitulosGrade::ComoCelulas);

    // A view gets a new selection model along with its model, so this connection has to follow
    // LigarGrade. The mode test keeps a change of row from overwriting what is being typed;
    // modoNavegacao shows the current row itself once the mode is back to 0.
    connect(DBGridDados->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (m_modo == 0)
            DataSourceDadosDataChange();
    });
    connect(btnNovo, &QPushButton::clicked, this, [this] { btnNovoClick(false); });
    connect(btnEditar, &QPushButton::clicked, this, [this] { btnNovoClick(true); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
    LigarCancelar(btnCancelar, [this] { btnCancelarClick(); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { btnExcluirClick(); });
    connect(btnDuplicar, &QPushButton::clicked, this, [this] { btnDuplicarClick(); });
    connect(btnConsultaProduto, &QToolButton::clicked, this, [this] { btnConsultaProdutoClick(); });
    connect(btnConsultaNCM, &QToolButton::clicked, this, [this] { btnConsultaNCMClick(); });
    connect(btnConsultaCest, &QToolButton::clicked, this, [this] { btnConsultaCestClick(); });
    // Both boxes use clicked, which setChecked does not emit, so only an action of the user writes
    // the setting and adjusts the item.
    connect(CheckBoxAutoCFOPCSOSN, &QCheckBox::clicked, this, [this] { CheckBoxAutoCFOPCSOSNChange(); });
    connect(CheckBoxPegarTributacaoCadastrada, &QCheckBox::clicked, this,
            [this] { CheckBoxPegarTributacaoCadastradaChange(); });
    connect(btnICMS, &QPushButton::clicked, this, [this] { btnICMSClick(); });
    connect(btnPIS, &QPushButton::clicked, this, [this] { btnPISClick(); });
    connect(btnCOFINS, &QPushButton::clicked, this, [this] { btnCOFINSClick(); });
    connect(btnCombustivel, &QPushButton::clicked, this, [this] { btnCombustivelClick(); });
    connect(btnICMS_Interestaduais, &QPushButton::clicked, this, [this] { btnICMS_InterestaduaisClick(); });
    connect(btnVeiculoNovo, &QPushButton::clicked, this, [this] { btnVeiculoNovoClick(); });
    connect(btnOutros, &QPushButton::clicked, this, [this] { btnOutrosClick(); });
    modoNavegacao();
}

TFormNF_Itens::~TFormNF_Itens() = default;

void TFormNF_Itens::AoAtivar() {
    CarregaItens(0);
}

void TFormNF_Itens::reject() {
    // Leaving over a new item, once the question over its typing is answered yes, cancels it first.
    if (m_itemNovo != 0) {
        if (!DescartarDigitado())
            return;
        SoltarEstadoCampos();
        // With m_itemNovo set this ends in btnExcluirClick(false), which deletes the row the
        // product load had stored, without a second question.
        btnCancelarClick();
    }
    TKdPadrao::reject();
}

void TFormNF_Itens::AoPressionarTecla(QChar& tecla) {
    // Enter in an empty code opens the product picker.
    if (tecla == QChar(13) && focusWidget() == EditCPROD && EditCPROD->text().trimmed().isEmpty()) {
        tecla = QChar();
        btnConsultaProdutoClick();
    }
}

// Watches focus leaving the boxes. The three numeric ones are only reformatted and totalled, so
// they ignore m_suspenderSaidas; the others may store the item, reload the list or move the focus,
// and so they obey it.
bool TFormNF_Itens::eventFilter(QObject* objeto, QEvent* e) {
    if (e->type() == QEvent::FocusOut) {
        // Leaving the window or opening a list is no exit from the field.
        const Qt::FocusReason razao = static_cast<QFocusEvent*>(e)->reason();
        const bool saida = razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason;
        if (objeto == EditQCOM || objeto == EditVUNCOM || objeto == EditVDESC) {
            if (saida)
                EditQCOMExit(static_cast<QLineEdit*>(objeto));
            return false;
        }
        if (saida && !m_suspenderSaidas) {
            if (objeto == EditCPROD && EditCPROD->isEnabled()) {
                // Its "..." opens the picker over the item not yet stored.
                if (!SaiuParaBusca(e, btnConsultaProduto))
                    EditCPRODExit();
            } else if (objeto == EditNCM && EditNCM->isEnabled())
                EditNCMExit(true);
            else if (objeto == EditCEST && EditCEST->isEnabled())
                EditCESTExit();
            else if (objeto == ComboBoxCFOP)
                // Adjusted when the box is left, not at each code chosen in its list.
                ComboBoxCFOPExit();
        }
    }
    return TKdPadrao::eventFilter(objeto, e);
}

// The database ID of the current record, with 0 standing for an empty list.
int TFormNF_Itens::itemAtual() const {
    return BufDados.IsEmpty() ? 0 : BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
}

// Reads the list again, shows the totals, selects idItem and always ends in browsing mode. That
// last step also zeroes m_itemNovo, so a caller that wants to go on editing has to enter the edit
// again and restore that value afterwards.
void TFormNF_Itens::CarregaItens(int idItem) {
    protegido([&] {
        TFiscal f;
        f.ID_NF = ID_NF;
        f.ID = idItem;
        f.ListarItens(BufDados);
        // Kept for modoNavegacao, which enables the item buttons by this count. If the reading
        // fails before this line, the earlier count stays in force.
        m_qtdItens = BufDados.RecordCount();
        ConfigurarGrade(DBGridDados, BufDados, m_modelo, kColunas, 40, TTitulosGrade::ComoCelulas);
        LabelQTD->setText(QString::number(m_qtdItens));
        // ListarItens leaves the sums in the same object. This label is goods less discounts:
        // freight, insurance and other charges have their own labels and are not added here. Goods
        // of 100,00 with 5,00 of discounts show 95,00.
        LabelTotal->setText(TextoReais(f.TotalVPROD - f.TotalVDESC, true));
        LabelTotalDescontos->setText(TextoReais(f.TotalVDESC, true));
        LabelTotalFrete->setText(TextoReais(f.TotalVFRETE, true));
        LabelTotalSeguro->setText(TextoReais(f.TotalVSEG, true));
        LabelTotalOutros->setText(TextoReais(f.TotalVOUTRO, true));
    });
    // Selecting the row can move the focus, and an exit action running at this point would start
    // another product load in the middle of this one.
    m_suspenderSaidas = true;
    Posicionar(DBGridDados, BufDados, idItem);
    m_suspenderSaidas = false;
    modoNavegacao();
}

void TFormNF_Itens::habilitarCampos(bool habilitar) {
    for (QWidget* w : std::initializer_list<QWidget*>{
             EditCPROD, EditXPROD, EditNCM, EditCEST, EditUCOM, EditQCOM, EditVUNCOM, EditVDESC, EditTotal,
             ComboBoxCFOP, ComboBoxCSOSN_CST, btnConsultaProduto, btnConsultaNCM, btnConsultaCest})
        w->setEnabled(habilitar);
}

void TFormNF_Itens::modoNavegacao() {
    // Set before anything else, because DataSourceDadosDataChange, called further down, enables
    // the ICMS button only in mode 0.
    m_modo = 0;
    m_itemNovo = 0;
    // The focus leaves the fields without their exit actions.
    m_suspenderSaidas = true;
    // The grid is enabled and focused before the boxes are disabled: a disabled widget cannot take
    // the focus, and Qt hands the focus on by itself when the widget holding it is disabled.
    DBGridDados->setEnabled(true);
    if (isVisible())
        DBGridDados->setFocus();
    habilitarCampos(false);
    m_suspenderSaidas = false;
    EditCPROD->clear();
    ColorirEdit(EditNCM, QColor());
    ColorirEdit(EditCEST, QColor());
    btnNovo->setEnabled(true);
    btnSalvar->setEnabled(false);
    btnCancelar->setEnabled(false);
    const bool itens = m_qtdItens > 0;
    for (QPushButton* b : {btnEditar, btnExcluir, btnDuplicar, btnICMS, btnPIS, btnCOFINS, btnCombustivel,
                           btnICMS_Interestaduais, btnVeiculoNovo, btnOutros})
        b->setEnabled(itens);
    // Comes after the loop because it decides btnICMS again by the code of the current item,
    // overriding the plain enabling above.
    DataSourceDadosDataChange();
    // While CarregaProduto holds m_manterEstado, the picture taken at the start of the edit has to
    // survive this pass through browsing mode.
    if (!m_manterEstado)
        SoltarEstadoCampos();
}

// Only switches the widgets; btnNovoClick sets m_modo and fills the boxes beforehand. That order
// matters, since the picture taken at the end is what later tells typed text from loaded text.
void TFormNF_Itens::modoEdicao() {
    DBGridDados->setEnabled(false);
    habilitarCampos(true);
    btnSalvar->setEnabled(true);
    btnCancelar->setEnabled(true);
    for (QPushButton* b : {btnNovo, btnEditar, btnExcluir, btnDuplicar, btnICMS, btnPIS, btnCOFINS,
                           btnCombustivel, btnICMS_Interestaduais, btnVeiculoNovo, btnOutros})
        b->setEnabled(false);
    if (!m_manterEstado)
        GuardarEstadoCampos();
}

void TFormNF_Itens::DataSourceDadosDataChange() {
    // Disabled first, so that the early return for an empty list leaves it off.
    btnICMS->setEnabled(false);
    Desselecionar(ComboBoxCFOP);
    Desselecionar(ComboBoxCSOSN_CST);
    if (BufDados.IsEmpty()) {
        // No item to show: the boxes keep nothing of an item cancelled or deleted.
        for (QLineEdit* e : {EditCPROD, EditXPROD, EditNCM, EditCEST})
            e->clear();
        EditUCOM->setText(QStringLiteral("UND"));
        EditQCOM->setText(QStringLiteral("1,0000"));
        for (QLineEdit* e : {EditVUNCOM, EditVDESC, EditTotal})
            e->setText(QStringLiteral("0,00"));
        return;
    }
    auto campo = [this](const char* nome) -> const TField& {
        return BufDados.FieldByName(QString::fromLatin1(nome));
    };
    DefinirTexto(ComboBoxCFOP, campo("CFOP").AsString());
    const int cst = campo("CSOSN_CST").AsInteger();
    SelecionarCodigo(ComboBoxCSOSN_CST, cst);
    EditCPROD->setText(campo("CPROD").AsString());
    EditXPROD->setText(campo("XPROD").AsString());
    EditUCOM->setText(campo("UCOM").AsString());
    EditQCOM->setText(valor(4, campo("QCOM").AsCurrency()));
    EditVUNCOM->setText(valor(4, campo("VUNCOM").AsCurrency()));
    EditVDESC->setText(valor(2, campo("VDESC").AsCurrency()));
    EditNCM->setText(campo("NCM").AsString());
    EditCEST->setText(campo("CEST").AsString());
    // Computed from the texts of quantity, unit value and discount, so it has to follow the lines
    // that set them.
    mostrarTotal();
    btnICMS->setEnabled(temJanelaICMS(cst) && m_modo == 0 && m_qtdItens > 0);
}

// Gives the pair to use for this note's destination, operation and model. The results start as
// copies of the input, so without Base and without Config the pair passes unchanged. Base is
// preferred, and Config alone is enough for the static version of the rule.
void TFormNF_Itens::ajustarCFOPCST(int cfop, int cst, int& novoCFOP, int& novoCST) const {
    novoCFOP = cfop;
    novoCST = cst;
    if (Base)
        Base->AjustarCFOPCST(cfop, cst, IDDEST, TPNF, Modelo, novoCFOP, novoCST);
    else if (Config)
        TKdBase::AjustarCFOPCST(TConfigCFOP{Config->CFOP_CST_Auto(), Config->CRT_Emissor()}, cfop, cst,
                                IDDEST, TPNF, Modelo, novoCFOP, novoCST);
}

void TFormNF_Itens::selecionarCFOPCST(int cfop, int cst) {
    int novoCFOP = cfop, novoCST = cst;
    ajustarCFOPCST(cfop, cst, novoCFOP, novoCST);
    SelecionarCodigo(ComboBoxCFOP, novoCFOP);
    SelecionarCodigo(ComboBoxCSOSN_CST, novoCST);
}

// Prepares the boxes for a new item or for the current one and then switches to editing. A new
// item has no row yet: leaving the code box or picking a product stores it through CarregaProduto,
// which calls this method again with editar true.
void TFormNF_Itens::btnNovoClick(bool editar) {
    if (!editar) {
        m_modo = 1;
        // Shown as a starting point only: CarregaProduto stores the pair of the product or its own
        // default, not the one selected here.
        if (CheckBoxAutoCFOPCSOSN->isChecked())
            selecionarCFOPCST(5102, 0);
        if (Config && Config->PegaUltimoNCM_NF_Itens()) {
            QString ncm, cest;
            // If the reading fails, both texts stay empty and the boxes simply start blank.
            protegido([&] {
                TFiscal f;
                f.UltimoNCM(ncm);
                f.UltimoCEST(cest);
            });
            EditNCM->setText(ncm);
            EditCEST->setText(cest);
        } else {
            EditNCM->clear();
            EditCEST->clear();
            ColorirEdit(EditNCM, QColor());
            ColorirEdit(EditCEST, QColor());
        }
        EditCPROD->clear();
        EditXPROD->clear();
        EditUCOM->setText(QStringLiteral("UND"));
        EditQCOM->setText(QStringLiteral("1,0000"));
        EditVUNCOM->setText(QStringLiteral("0,0000"));
        EditVDESC->setText(QStringLiteral("0,00"));
        EditTotal->setText(QStringLiteral("0,00"));
        modoEdicao();
        // Has to follow modoEdicao, since a disabled box does not accept the focus.
        EditCPROD->setFocus();
        return;
    }
    // There is no row to edit, so the window goes back to browsing through the cancel path.
    if (BufDados.IsEmpty()) {
        btnCancelarClick();
        return;
    }
    m_modo = 3;
    auto campo = [this](const char* nome) -> const TField& {
        return BufDados.FieldByName(QString::fromLatin1(nome));
    };
    EditCPROD->setText(campo("CPROD").AsString());
    EditXPROD->setText(campo("XPROD").AsString());
    EditUCOM->setText(campo("UCOM").AsString());
    EditQCOM->setText(valor(4, campo("QCOM").AsCurrency()));
    EditVUNCOM->setText(valor(4, campo("VUNCOM").AsCurrency()));
    EditVDESC->setText(valor(2, campo("VDESC").AsCurrency()));
    EditNCM->setText(campo("NCM").AsString());
    EditCEST->setText(campo("CEST").AsString());
    const int cfop = campo("CFOP").AsString().trimmed().toInt();
    const int cst = campo("CSOSN_CST").AsInteger();
    // With the automatic choice on, the stored pair is adjusted as soon as editing starts, but
    // only in the boxes; the row receives it when the item is saved.
    if (CheckBoxAutoCFOPCSOSN->isChecked()) {
        selecionarCFOPCST(cfop, cst);
    } else {
        DefinirTexto(ComboBoxCFOP, campo("CFOP").AsString());
        SelecionarCodigo(ComboBoxCSOSN_CST, cst);
    }
    mostrarTotal();
    modoEdicao();
    // Disabling the grid may have passed the focus to the code box. Leaving that box from here
    // with its exit active would load the product once more.
    m_suspenderSaidas = true;
    EditXPROD->setFocus();
    m_suspenderSaidas = false;
}

void TFormNF_Itens::btnCancelarClick() {
    // An item whose code was emptied goes away, and so does a new item its product load stored; a new item
    // not yet stored leaves nothing behind.
    if (m_modo == 3 && (m_itemNovo != 0 || EditCPROD->text().trimmed().isEmpty())) {
        btnExcluirClick(false);
        return;
    }
    // Showing the current record again discards what was typed, since the boxes are refilled from
    // the list.
    modoNavegacao();
}

void TFormNF_Itens::btnSalvarClick() {
    // Saving with an emptied code deletes the item without asking, the same rule that cancelling
    // follows.
    if (m_modo == 3 && EditCPROD->text().trimmed().isEmpty()) {
        btnExcluirClick(false);
        return;
    }
    // Only mode 3 has a row to update. Mode 1 gets here when the product load stored nothing, for
    // example because the item total was refused, and the window then returns to browsing.
    if (m_modo != 3) {
        btnCancelarClick();
        return;
    }
    const int id = itemAtual();
    TProduto p;
    if (!p.NCMValido(EditNCM->text())) {
        TKdBase::MostrarAviso(QStringLiteral("NCM inválido!"));
        ColorirEdit(EditNCM, kNCMInvalido);
        m_suspenderSaidas = true;
        EditNCM->setFocus();
        m_suspenderSaidas = false;
        return;
    }
    // Takes the unit value rounded to four decimals, exactly as it is stored below, so the total
    // checked and the total saved come from the same figures.
    if (!ConferirTotalDeItem(EditXPROD->text().trimmed(), ArredondarComoEscrito(moeda(EditVUNCOM), 4),
                             moeda(EditQCOM), moeda(EditVDESC))) {
        m_suspenderSaidas = true;
        EditQCOM->setFocus();
        m_suspenderSaidas = false;
        return;
    }
    // The reload is the last step that touches the window: if the update throws, it is not
    // reached, and the typed texts and the mode stay for another try.
    protegido([&] {
        TFiscal f;
        f.ID_NF = ID_NF;
        f.ID_Item = id;
        f.CPROD = EditCPROD->text().trimmed();
        f.XPROD = EditXPROD->text().trimmed();
        f.UCOM = EditUCOM->text().trimmed();
        f.QCOM = moeda(EditQCOM);
        f.VUNCOM = ArredondarComoEscrito(moeda(EditVUNCOM), 4);
        f.VDESC = moeda(EditVDESC);
        f.NCM = EditNCM->text().trimmed();
        f.CEST = EditCEST->text().trimmed();
        f.CFOP = ComboBoxCFOP->currentText().trimmed();
        f.CSOSN_CST = Codigo(ComboBoxCSOSN_CST);
        const QStringList manuais = f.AlterarItem(false);
        // Ends the edit and clears m_itemNovo, so from here on the item counts as saved and a
        // later cancel no longer deletes it. The warning follows once the list already shows the
        // new values.
        CarregaItens(id);
        // The groups the product load filled followed the item; those set by hand did not.
        if (!manuais.isEmpty())
            TKdBase::MostrarAviso(
                QStringLiteral("As bases de cálculo informadas à mão (%1) não acompanham a nova "
                               "quantidade, valor ou desconto do item: confira-as nas janelas "
                               "dos impostos.")
                    .arg(manuais.join(QStringLiteral(", "))));
    });
}

// The question is skipped when cancelling or saving leads here, as the user has then already given
// up the item or emptied its code.
void TFormNF_Itens::btnExcluirClick(bool perguntar) {
    if (BufDados.IsEmpty())
        return;
    if (perguntar && !TKdBase::Confirmar(QStringLiteral("Deseja excluir o item selecionado?")))
        return;
    const int id = itemAtual();
    // The row that becomes current once this one leaves the list.
    int proximo = 0;
    const int linha = BufDados.RecNo();
    if (BufDados.RecordCount() > 1) {
        // Steps to the following row, or to the previous one when the last is leaving: of three
        // rows, deleting the second selects the third and deleting the third selects the second.
        // The neighbour's ID is noted and the cursor put back before anything is deleted.
        BufDados.SetRecNo(linha < BufDados.RecordCount() ? linha + 1 : linha - 1);
        proximo = itemAtual();
        BufDados.SetRecNo(linha);
    }
    bool excluido = false;
    protegido([&] {
        TFiscal f;
        f.ID_Item = id;
        excluido = f.ExcluirItem();
    });
    // A deletion that is refused or fails leaves excluido false, and the same item is selected
    // again. With the only row gone, proximo is still 0.
    CarregaItens(excluido ? proximo : id);
}

void TFormNF_Itens::btnDuplicarClick() {
    if (BufDados.IsEmpty())
        return;
    int copia = 0;
    protegido([&] {
        TFiscal f;
        copia = f.CopiarItem(ID_NF, itemAtual());
    });
    // If the copy fails, copia is 0 and the list is read again without naming an item to select.
    CarregaItens(copia);
}

// Makes the item from a registered product or from the typed texts, completes taxation and fuel
// data by NCM, writes the row and then its tax groups, and reopens it for editing. It inserts in
// mode 1 and updates the current row otherwise. The ncm and cest arguments count only when no
// registered product is loaded.
void TFormNF_Itens::CarregaProduto(int idProduto, const QString& ncm, const QString& cest) {
    // Storing the item and showing it again belong to the edit under way (a new item stored by the code
    // typed, an edited one reloaded): over typing, its picture stays the one its start took, so "Cancelar"
    // still asks. A field only passed through types nothing, and the item as loaded is the picture.
    const QScopedValueRollback<bool> manter(m_manterEstado,
                                            m_manterEstado || (m_modo != 0 && CamposAlterados()));
    protegido([&] {
        TProduto p;
        p.ID = idProduto;
        // Zero never reaches the database: it asks for the typed path on purpose, as EditCESTExit
        // does, or means that the code was not found.
        if (idProduto <= 0 || !p.Carregar()) {
            // No registered product: the item is made of what was typed.
            p.CPROD = EditCPROD->text().trimmed();
            p.XPROD = EditXPROD->text().trimmed();
            p.CEAN = p.CEANTRIB = QStringLiteral("SEM GTIN");
            p.CBARRA.clear();
            p.CBARRATRIB.clear();
            p.INFADPROD.clear();
            p.VENDA = moeda(EditVUNCOM);
            p.UCOM = p.UTRIB = EditUCOM->text().trimmed();
            // A factor of 1 makes the taxable quantity equal to the commercial one further down.
            p.QTRIB = Currency(1);
            p.ORIGEM = 0;
            p.NCM = ncm.isEmpty() ? EditNCM->text().trimmed() : ncm;
            p.CEST = cest.isEmpty() ? EditCEST->text().trimmed() : cest;
        }
        // The defaults below replace the product's own taxation whenever the NCM has none
        // registered, even for a product found in the register.
        if (!p.CarregarTributacaoPorNCM()) {
            p.CBENEF.clear();
            int cfop = 5102, cst = 103;
            ajustarCFOPCST(5102, 103, cfop, cst);
            p.CFOP = QString::number(cfop);
            p.ICMS_CST = cst;
            p.ICMS_PORCENT = p.IPI_PORCENT = p.ADREMICMSRET = p.ICMS_PRED = p.PIS_COFINS_PRED = Currency();
            p.IPI_CST = 0;
            // Regime 1 gives code 49 for both contributions; any other regime, or having no
            // Config, gives 6.
            const int pisCofins = Config && Config->CRT_Emissor() == 1 ? 49 : 6;
            p.PIS_CST = p.COFINS_CST = pisCofins;
            p.PIS_PORCENT = p.COFINS_PORCENT = Currency();
        }
        if (!p.CarregarCombustivelPorNCM()) {
            p.CPRODANP = 0;
            p.DESCANP.clear();
            p.CODIF.clear();
            p.PGLP = p.PGNN = p.PGNI = p.VPART = p.QTEMP = p.QBCPROD = p.VALIQPROD = p.VCIDE = Currency();
            p.UFCONS = Config ? Config->UFEmissor() : QString();
        }

        TFiscal f;
        f.ID_Item = itemAtual();
        f.ID_NF = ID_NF;
        f.CPROD = p.CPROD;
        f.CEAN = p.CEAN;
        f.CBARRA = p.CBARRA;
        f.XPROD = p.XPROD;
        f.NCM = p.NCM;
        f.CEST = p.CEST;
        f.CBENEF = p.CBENEF;
        f.UCOM = p.UCOM;
        f.CEANTRIB = p.CEANTRIB;
        f.CBARRATRIB = p.CBARRATRIB;
        f.UTRIB = p.UTRIB;
        f.ORIG = p.ORIGEM;
        f.INFADPROD = p.INFADPROD;
        int cfop = 0, cst = 0;
        // A registered pair is adjusted here for the first time; the default pair has already been
        // adjusted above and passes again.
        ajustarCFOPCST(p.CFOP.trimmed().toInt(), p.ICMS_CST, cfop, cst);
        f.CFOP = QString::number(cfop);
        f.CSOSN_CST = cst;
        f.QCOM = moeda(EditQCOM);
        f.VUNCOM = p.VENDA;
        // The taxable quantity is the commercial one times the product's factor, to four decimals:
        // 3 boxes with a factor of 12 give 36.
        f.QTRIB = ProdutoComoEscrito(f.QCOM, p.QTRIB, 4);
        f.VFRETE = f.VSEG = f.VDESC = f.VOUTRO = Currency();
        f.INDTOT = 1;
        f.PICMS = p.ICMS_PORCENT;
        f.PREDBC = p.ICMS_PRED;
        f.CPRODANP = p.CPRODANP;
        f.DESCANP = p.DESCANP;
        f.PGLP = p.PGLP;
        f.PGNN = p.PGNN;
        f.PGNI = p.PGNI;
        f.VPART = p.VPART;
        f.CODIF = p.CODIF;
        f.QTEMP = p.QTEMP;
        f.QBCPROD = p.QBCPROD;
        f.VALIQPROD = p.VALIQPROD;
        f.VCIDE = p.VCIDE;
        f.UFCONS = p.UFCONS;

        // Checked before the first write, so a refused total leaves the database, the mode and the
        // typed texts as they were. The return leaves only the lambda.
        if (!ConferirTotalDeItem(f.XPROD, f.VUNCOM, f.QCOM, f.VDESC))
            return;
        // The new item stays new through every later load of the same edit, until it is saved.
        const int novo = m_modo == 1 ? -1 : m_itemNovo;
        if (m_modo == 1)
            f.InserirItem();
        else
            f.AlterarItem(true);
        // Read after the write, since an insertion replaces the ID of the row that was selected
        // before. The fuel and tax groups saved next belong to this ID.
        const int id = f.ID_Item;
        f.SalvarCombustivel();

        tributos::TRegraTributaria regra;
        regra.icmsAliquota = p.ICMS_PORCENT;
        regra.icmsReducao = p.ICMS_PRED;
        regra.adRemICMSRet = p.ADREMICMSRET;
        regra.pisCST = p.PIS_CST;
        regra.pisAliquota = p.PIS_PORCENT;
        regra.cofinsCST = p.COFINS_CST;
        regra.cofinsAliquota = p.COFINS_PORCENT;
        regra.pisCofinsReducao = p.PIS_COFINS_PRED;
        // The discount is typed afterwards: the taxes start from quantity × price.
        const Currency valorItem = tributos::ValorItem(f.QCOM, f.VUNCOM, Currency());
        // Each Preencher call puts its group into f from the rule and the item value, and the
        // matching Salvar call then writes it, so the pairs have to stay in this order.
        tributos::PreencherICMS(f, regra, valorItem);
        f.SalvarICMS();
        tributos::PreencherPIS(f, regra, valorItem, true);
        f.SalvarPIS();
        tributos::PreencherCOFINS(f, regra, valorItem, true);
        f.SalvarCOFINS();

        CarregaItens(id);
        // Needs the row that CarregaItens has just made current. The assignment after it comes
        // last, because the reload has reset m_itemNovo on its way through browsing mode.
        btnNovoClick(true);
        m_itemNovo = novo == -1 ? id : novo;
    });
}

// An unknown code and a failed lookup both leave id at 0, so the item is then made from the typed
// texts.
void TFormNF_Itens::EditCPRODExit() {
    int id = 0;
    protegido([&] {
        TProduto p;
        id = p.ObterIDPorCodigo(EditCPROD->text().trimmed());
    });
    CarregaProduto(id, QString(), QString());
}

void TFormNF_Itens::btnConsultaProdutoClick() {
    const int id = janelas::EscolherProduto ? janelas::EscolherProduto(this).id : 0;
    if (id == 0) {
        // Nothing chosen: back in the code box, whose exit runs when the user leaves it.
        if (EditCPROD->isEnabled())
            EditCPROD->setFocus();
        return;
    }
    // Moves the focus away silently: otherwise leaving the code box would load by its old text
    // before the chosen product gets its turn.
    m_suspenderSaidas = true;
    EditXPROD->setFocus();
    m_suspenderSaidas = false;
    CarregaProduto(id, QString(), QString());
}

// Reduces the text to at most 8 digits and then either goes on to the CEST or holds the focus in
// the NCM. A code from the lookup passes false, so an unknown one keeps the focus here without
// being coloured.
void TFormNF_Itens::EditNCMExit(bool editDeixado) {
    ColorirEdit(EditNCM, QColor());
    EditNCM->setText(digitos(EditNCM->text(), 8));
    TProduto p;
    m_suspenderSaidas = true;
    if (p.NCMValido(EditNCM->text())) {
        // The flag is lowered for this call, which may store the item and sets the flag for
        // itself. It is raised again afterwards because the focus now sits in the CFOP box, and
        // moving it to the CEST would run that box's exit.
        m_suspenderSaidas = false;
        EditCESTExit();
        m_suspenderSaidas = true;
        EditCEST->setFocus();
    } else {
        if (editDeixado)
            ColorirEdit(EditNCM, kNCMInvalido);
        EditNCM->setFocus();
    }
    m_suspenderSaidas = false;
}

void TFormNF_Itens::btnConsultaNCMClick() {
    const QString ncm = BuscarNCM ? BuscarNCM(this, EditNCM->text()) : QString();
    if (ncm.isEmpty())
        return;
    EditNCM->setText(ncm);
    EditNCMExit(false);
}

void TFormNF_Itens::EditCESTExit() {
    EditCEST->setText(digitos(EditCEST->text(), 7));
    // Passing 0 as product forces the typed path with these two codes, so the taxation registered
    // for them is applied and the item is stored again.
    if (CheckBoxPegarTributacaoCadastrada->isChecked())
        CarregaProduto(0, EditNCM->text().trimmed(), EditCEST->text().trimmed());
    m_suspenderSaidas = true;
    // Placed after the load, which leaves the focus in the description box.
    ComboBoxCFOP->setFocus();
    m_suspenderSaidas = false;
}

void TFormNF_Itens::btnConsultaCestClick() {
    const QString cest = BuscarCEST ? BuscarCEST(this, EditNCM->text()) : QString();
    if (cest.isEmpty())
        return;
    EditCEST->setText(cest);
    EditCESTExit();
}

// Shared by quantity, unit value and discount: 2,5 becomes 2,5000 in the first two and 2,50 in the
// discount. Text that cannot be read turns into zero.
void TFormNF_Itens::EditQCOMExit(QLineEdit* edit) {
    edit->setText(valor(edit == EditVDESC ? 2 : 4, moeda(edit)));
    mostrarTotal();
}

void TFormNF_Itens::mostrarTotal() {
    // The total the item stores and sends (vProd less the discount); none past what an item holds.
    const std::optional<Currency> total =
        TotalDeItemAceito(ArredondarComoEscrito(moeda(EditVUNCOM), 4), moeda(EditQCOM), moeda(EditVDESC));
    // For 2 units at 10,00 less 1,50 this shows 18,50; a total that is not accepted leaves the box
    // empty instead of showing a figure that could not be stored.
    EditTotal->setText(total ? valor(2, *total) : QString());
}

void TFormNF_Itens::ComboBoxCFOPExit() {
    // Applies only before the new item has a row. In mode 3 a code chosen by hand is kept as
    // chosen.
    if (m_modo == 1)
        selecionarCFOPCST(ComboBoxCFOP->currentText().trimmed().toInt(), Codigo(ComboBoxCSOSN_CST));
}

void TFormNF_Itens::CheckBoxAutoCFOPCSOSNChange() {
    const bool marcado = CheckBoxAutoCFOPCSOSN->isChecked();
    // The setting is written before the adjustment below, because ajustarCFOPCST reads it back
    // from Config when there is no Base.
    if (Config)
        Config->SetCFOP_CST_Auto(marcado);
    if (marcado)
        selecionarCFOPCST(ComboBoxCFOP->currentText().trimmed().toInt(), Codigo(ComboBoxCSOSN_CST));
}

void TFormNF_Itens::CheckBoxPegarTributacaoCadastradaChange() {
    const bool marcado = CheckBoxPegarTributacaoCadastrada->isChecked();
    if (Config)
        Config->SetPegarTribPorNCMCESTNFItens(marcado);
    // Ticking the box runs the same load as leaving the code box; unticking it only records the
    // setting.
    if (marcado)
        EditCPRODExit();
}

TItemJanelaNF TFormNF_Itens::itemJanela() const {
    TItemJanelaNF item;
    if (BufDados.IsEmpty())
        return item;
    auto campo = [this](const char* nome) -> const TField& {
        return BufDados.FieldByName(QString::fromLatin1(nome));
    };
    item.idItem = campo("ID").AsInteger();
    // The code comes from the combo, as in btnICMSClick, while the other values come from the
    // current record.
    item.csosnCst = ComboBoxCSOSN_CST->currentText().trimmed().toInt();
    item.base = campo("BASE").AsCurrency();
    item.qtrib = campo("QTRIB").AsCurrency();
    item.ncm = campo("NCM").AsString();
    item.cest = campo("CEST").AsString();
    return item;
}

// Opens one of the item windows for the current item. An exception inside it leaves mostrada
// false, so the list is not read again; after a reload the same item is selected.
void TFormNF_Itens::abrirJanela(const TJanelasItemNF::TJanela& janela, bool sempreAtualizar) {
    if (Indisponivel(janela))
        return;
    const TItemJanelaNF item = itemJanela();
    if (item.idItem == 0)
        return;
    bool mostrada = false;
    protegido([&] { mostrada = janela(this, item); });
    // Over the network the list is read again; the new vehicle always.
    const bool rede = Config && int(Config->TipoConexao()) >= int(TTipoConexao::tcRedeLocal);
    if (mostrada && (sempreAtualizar || rede))
        CarregaItens(item.idItem);
}

void TFormNF_Itens::btnICMSClick() {
    // The test is repeated on the combo's text, because the button state was computed from the
    // record when the row was shown.
    if (!temJanelaICMS(ComboBoxCSOSN_CST->currentText().trimmed().toInt()))
        return;
    abrirJanela(Janelas.ICMS, false);
}

void TFormNF_Itens::btnPISClick() {
    abrirJanela(Janelas.PIS, false);
}

void TFormNF_Itens::btnCOFINSClick() {
    abrirJanela(Janelas.COFINS, false);
}

void TFormNF_Itens::btnCombustivelClick() {
    abrirJanela(Janelas.Combustivel, false);
}

void TFormNF_Itens::btnICMS_InterestaduaisClick() {
    abrirJanela(Janelas.ICMSInterestadual, false);
}

void TFormNF_Itens::btnVeiculoNovoClick() {
    // The list is read again after this window on a local connection too, unlike the other item
    // windows.
    abrirJanela(Janelas.VeiculoNovo, true);
}

void TFormNF_Itens::btnOutrosClick() {
    abrirJanela(Janelas.Outros, false);
}
