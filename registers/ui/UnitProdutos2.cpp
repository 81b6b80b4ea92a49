/*
 * Builds the edit window of one product, fills it for a new, linked, cloned or edited product, and
 * writes it back through TProduto. The constructor creates the fields and fills the lists; the
 * first show runs FormShow, which reads Acao, Vinculo and ID_Produto, so the caller sets those
 * beforehand. While the user types, eventFilter turns key presses and focus changes into the field
 * rules, and those exits fill other fields: NCM and CEST bring the taxes and fuel data, cost and
 * margin bring the price. Saving checks the code again, copies the fields into a TProduto and
 * closes the window if the write succeeds.
 */
#include "registers/ui/UnitProdutos2.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "app/ui/ApoioJanelas.h"
#include "app/ui/KdInput.h"
#include "app/usuarios/libUsuarios.h"
#include "database/KdDB.h"
#include "platform/core/ArredondamentoEscrito.h"
#include "platform/core/Relogio.h"
#include "registers/produtos/libProdutos.h"
#include "registers/ui/UnitBuscaCodigos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

TFormProdutos2* FormProdutos2 = nullptr;

namespace {

// Also serves as the "still unset" mark of the GTIN boxes: the exits compare a box with exactly
// this text before they copy another barcode into it.
const QString kSemGtin = QStringLiteral("SEM GTIN");
constexpr int kColuna = 164; // width of one field column
constexpr int kLinha = 50;   // height of one field row
// The descriptions take two rows: a CFOP's description runs to three lines of the window's width.
constexpr int kLinhasDescricao = 2;

// Top of field row `linha`; the rows after the descriptions move down by their extra row.
int topo(int linha) {
    // With rows of 50, row 4 starts at 8 + 200 = 208 and row 5 at 8 + 250 + 50 = 308. The extra
    // row is added from row 5 on, so row 4 itself keeps its normal top.
    return 8 + linha * kLinha + (linha > 4 ? (kLinhasDescricao - 1) * kLinha : 0);
}

// Uses the same four places and the same flag as valorNaSaida, so a loaded amount and one left by
// the user are written in the same form.
QString quatro(Currency v) {
    return TKdBase::FormatarValor(4, false, v);
}

// A text that cannot be read as a number counts as 0.
Currency lerValor(const QLineEdit* e) {
    Currency v;
    if (!TKdInput::TextoParaValor(e->text().trimmed(), v))
        return Currency();
    return v;
}

// Today as the program's clock object gives it, not read from Qt directly; keep new default dates
// on this path.
QDate hoje() {
    return Relogio::atual().agora().date();
}

TDateTime dataDe(const QDateEdit* d) {
    return QDateToDateTime(d->date());
}

// An empty date is shown as 30/12/1899, which is day zero of the TDateTime count. On saving,
// dataDe converts that day like any other, so the box needs no separate "no date" flag.
void mostrarData(QDateEdit* d, TDateTime v) {
    d->setDate(DataVazia(v) ? QDate(1899, 12, 30) : DateToQDate(v));
}

// Shared by the amount exit and by EstadoCampos. Both must format alike, or walking through an
// amount box would look like an edit when the window is closed.
QString valorNaSaida(const QString& valor) {
    return TKdBase::FormatarValorTexto(valor, 4, false);
}

// A GTIN box left empty says it has none.
QString ceanNaSaida(const QString& gtin) {
    // Only the test trims: a box of blanks becomes the no-GTIN text, while a filled one is
    // returned exactly as it stands.
    return gtin.trimmed().isEmpty() ? kSemGtin : gtin;
}

} // namespace

// The order matters: fields first, then the limits taken from the tables, then the signals, and
// the lists last. FormShow selects entries by code or text, so the lists have to be filled before
// the window is shown.
TFormProdutos2::TFormProdutos2(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormProdutos2"));
    // Six columns of 164 plus the margins give a width of 1000, and topo(11) + 60 gives 608 + 60 =
    // 668. The save button is later placed from width(), so the size has to be set first.
    resize(8 + 6 * kColuna + 8, topo(11) + 60);

    // Puts a field at a column and row of the grid, spanning `colunas` columns. The 6 taken off is
    // the gap to the next group: one column is 158 wide, four are 650. The group is returned for
    // callers that also fit a button into it.
    auto em = [this](int coluna, int linha, int colunas, const QString& titulo, QWidget* campo) {
        return grupo(titulo, 8 + coluna * kColuna, topo(linha), colunas * kColuna - 6, campo);
    };
    // Row 0: code, description, scale.
    EditCPROD = edit(QStringLiteral("EditCPROD"));
    em(0, 0, 1, QStringLiteral("Código do Produto"), EditCPROD);
    EditXPROD = edit(QStringLiteral("EditXPROD"));
    em(1, 0, 4, QStringLiteral("Descrição"), EditXPROD);
    CheckBoxBALANCA = new QCheckBox(QStringLiteral("Balança"), this);
    CheckBoxBALANCA->setObjectName(QStringLiteral("CheckBoxBALANCA"));
    // The check box sits directly on the window without a group, so its place is computed by hand:
    // column 5 of row 0, lowered by 20 to line up with the fields inside the groups.
    CheckBoxBALANCA->setGeometry(8 + 5 * kColuna + 8, 8 + 20, kColuna - 16, 22);
    CheckBoxBALANCA->setToolTip(QString::fromUtf8(
        "Quando marcado será adicionado a lista de exportação para balanças digitais, itens de Balança "
        "devem possuir exatemente 4 digitos em seu código."));

    // Row 1: prices and stock.
    EditCUSTO = valor(QStringLiteral("EditCUSTO"));
    em(0, 1, 1, QStringLiteral("Preço de Custo"), EditCUSTO);
    EditLUCRO = valor(QStringLiteral("EditLUCRO"));
    em(1, 1, 1, QStringLiteral("Margem de Lucro"), EditLUCRO);
    EditVENDA = valor(QStringLiteral("EditVENDA"));
    em(2, 1, 1, QStringLiteral("Preço de Venda"), EditVENDA);
    EditUCom = edit(QStringLiteral("EditUCom"));
    em(3, 1, 1, QStringLiteral("Unidade Comercial"), EditUCom);
    EditESTOQUE = valor(QStringLiteral("EditESTOQUE"));
    em(4, 1, 1, QStringLiteral("Estoque"), EditESTOQUE);
    EditMINIMO = valor(QStringLiteral("EditMINIMO"));
    em(5, 1, 1, QStringLiteral("Qtd Min. Estoque"), EditMINIMO);
    EditMINIMO->setToolTip(QString::fromUtf8(
        "Quando o estoque estiver abaixo do minimo o item será adicionado a lista de compras."));

    // Row 2: barcodes and taxable unit.
    EditCEAN = edit(QStringLiteral("EditCEAN"));
    em(0, 2, 1, QStringLiteral("CEAN"), EditCEAN);
    EditCBARRA = edit(QStringLiteral("EditCBARRA"));
    em(1, 2, 1, QStringLiteral("Cód. Barras"), EditCBARRA);
    EditCEANTRIB = edit(QStringLiteral("EditCEANTRIB"));
    em(2, 2, 1, QStringLiteral("CEAN Tributado"), EditCEANTRIB);
    EditCBARRATRIB = edit(QStringLiteral("EditCBARRATRIB"));
    em(3, 2, 1, QStringLiteral("Cód. Barras Trib."), EditCBARRATRIB);
    EditUTRIB = edit(QStringLiteral("EditUTRIB"));
    em(4, 2, 1, QStringLiteral("Unidade Tributada"), EditUTRIB);
    EditQTRIB = valor(QStringLiteral("EditQTRIB"));
    em(5, 2, 1, QStringLiteral("QTD Tributada"), EditQTRIB);

    // Row 3: classification, with the lookup buttons beside NCM and CEST.
    auto consulta = [this](const QString& nome, const QString& texto) {
        // The button starts as a child of the window and is moved into its field's group
        // afterwards; its position is set there, relative to that group.
        auto* b = new QToolButton(this);
        b->setObjectName(nome);
        b->setText(QStringLiteral("..."));
        b->setToolTip(texto);
        return b;
    };
    // Fifteen characters leave room for a pasted code with punctuation, such as "8471.30.12". The
    // exit then reduces it through cortarNCMCEST.
    EditNCM = edit(QStringLiteral("EditNCM"), 15);
    QGroupBox* gNcm = em(0, 3, 1, QStringLiteral("NCM"), EditNCM);
    EditNCM->setToolTip(QString::fromUtf8("NCM - Nomenclatura Comum do Mercosul, deve conter 8 digitos e ser "
                                          "válido caso contrário a Nota Fiscal será rejeitada."));
    btnConsultaNCM = consulta(QStringLiteral("btnConsultaNCM"), QStringLiteral("Busca NCM"));
    EditCEST = edit(QStringLiteral("EditCEST"), 15);
    QGroupBox* gCest = em(1, 3, 1, QStringLiteral("CEST"), EditCEST);
    btnConsultaCest = consulta(QStringLiteral("btnConsultaCest"), QStringLiteral("Busca Cest"));
    // Narrows both fields to make room for their buttons. In a group 158 wide the field runs from
    // 8 to 122 and the button from 126 to 150. This has to follow em(), which stretches the field
    // over the whole group.
    for (auto [g, e, b] :
         {std::tuple{gNcm, EditNCM, btnConsultaNCM}, std::tuple{gCest, EditCEST, btnConsultaCest}}) {
        e->setGeometry(8, 18, g->width() - 44, 24);
        b->setParent(g);
        b->setGeometry(g->width() - 32, 18, 24, 24);
    }
    ComboBoxORIGEM = combo(QStringLiteral("ComboBoxORIGEM"));
    em(2, 3, 2, QStringLiteral("Origem"), ComboBoxORIGEM);
    ComboBoxGRUPO = combo(QStringLiteral("ComboBoxGRUPO"));
    em(4, 3, 1, QStringLiteral("Grupo"), ComboBoxGRUPO);
    ComboBoxFORNECEDOR = combo(QStringLiteral("ComboBoxFORNECEDOR"));
    em(5, 3, 1, QStringLiteral("Fornecedor"), ComboBoxFORNECEDOR);

    // Row 4: descriptions.
    auto rotulo = [this](const QString& nome, const QString& texto, int x, int y, int w) {
        auto* l = new QLabel(texto, this);
        l->setObjectName(nome);
        l->setGeometry(x, y, w, 20);
        return l;
    };
    // The labels are stacked by hand inside the double row: NCM and CEST at 208, CFOP from 230 to
    // 284 with its 54 of height, ANP from 286 to 306. Row 5 begins at 308, so a taller CFOP label
    // needs a larger kLinhasDescricao.
    const int yDescr = topo(4);
    LabelDescrNCM = rotulo(QStringLiteral("LabelDescrNCM"), QStringLiteral("NCM:"), 8, yDescr, 3 * kColuna);
    LabelDescrCESTST = rotulo(QStringLiteral("LabelDescrCESTST"), QStringLiteral("CEST ST:"), 8 + 3 * kColuna,
                              yDescr, 3 * kColuna);
    LabelDescrCFOP =
        rotulo(QStringLiteral("LabelDescrCFOP"), QStringLiteral("CFOP:"), 8, yDescr + 22, 6 * kColuna - 6);
    LabelDescrCFOP->resize(LabelDescrCFOP->width(), 54);
    LabelDescrCFOP->setWordWrap(true);
    LabelDescrCFOP->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelDescrANP =
        rotulo(QStringLiteral("LabelDescrANP"), QStringLiteral("ANP:"), 8, yDescr + 78, 6 * kColuna - 6);

    // Row 5 and 6: taxes.
    auto comBotao = [&](QGroupBox* g, QWidget* campo, QToolButton* b) {
        // The same split between field and button as for NCM and CEST, undoing the full width that
        // em() gave the field.
        campo->setGeometry(8, 18, g->width() - 44, 24);
        b->setParent(g);
        b->setGeometry(g->width() - 32, 18, 24, 24);
    };
    ComboBoxCFOP = combo(QStringLiteral("ComboBoxCFOP"));
    em(0, 5, 1, QStringLiteral("CFOP"), ComboBoxCFOP);
    ComboBoxCstICMS = combo(QStringLiteral("ComboBoxCstICMS"));
    em(1, 5, 1, QStringLiteral("ICMS CST"), ComboBoxCstICMS);
    EditICMS_PORCENT = valor(QStringLiteral("EditICMS_PORCENT"));
    em(2, 5, 1, QStringLiteral("ICMS %"), EditICMS_PORCENT);
    EditICMS_PRED = valor(QStringLiteral("EditICMS_PRED"));
    em(3, 5, 1, QStringLiteral("Red. ICMS %"), EditICMS_PRED);
    EditICMS_PRED->setToolTip(QString::fromUtf8(
        "Alíquota para redução da Base do ICMS = 100 - ((Base Pretendida / Base Atual) * 100)"));
    ComboBoxCBENEF = combo(QStringLiteral("ComboBoxCBENEF"));
    btnConsultaCBENEF = consulta(QStringLiteral("btnConsultaCBENEF"), QStringLiteral("Busca CBENEF"));
    comBotao(em(4, 5, 1, QStringLiteral("Cód. Benef. Fiscal"), ComboBoxCBENEF), ComboBoxCBENEF,
             btnConsultaCBENEF);
    EditADREMICMSRET = valor(QStringLiteral("EditADREMICMSRET"));
    em(5, 5, 1, QString::fromUtf8("Aliq. Monofásica %"), EditADREMICMSRET);

    ComboBoxCstIPI = combo(QStringLiteral("ComboBoxCstIPI"));
    em(0, 6, 1, QStringLiteral("IPI CST"), ComboBoxCstIPI);
    EditIPI_PORCENT = valor(QStringLiteral("EditIPI_PORCENT"));
    em(1, 6, 1, QStringLiteral("IPI %"), EditIPI_PORCENT);
    ComboBoxCstPIS = combo(QStringLiteral("ComboBoxCstPIS"));
    em(2, 6, 1, QStringLiteral("PIS CST"), ComboBoxCstPIS);
    EditPIS_PORCENT = valor(QStringLiteral("EditPIS_PORCENT"));
    em(3, 6, 1, QStringLiteral("PIS %"), EditPIS_PORCENT);
    ComboBoxCstCOFINS = combo(QStringLiteral("ComboBoxCstCOFINS"));
    em(4, 6, 1, QStringLiteral("COFINS CST"), ComboBoxCstCOFINS);
    EditCOFINS_PORCENT = valor(QStringLiteral("EditCOFINS_PORCENT"));
    em(5, 6, 1, QStringLiteral("COFINS %"), EditCOFINS_PORCENT);
    EditPIS_COFINS_PRED = valor(QStringLiteral("EditPIS_COFINS_PRED"));
    em(0, 7, 1, QStringLiteral("Red. PIS/COFINS %"), EditPIS_COFINS_PRED);
    EditPIS_COFINS_PRED->setToolTip(QString::fromUtf8(
        "Alíquota para redução da Base do PIS/COFINS = 100 - ((Base Pretendida / Base Atual) * 100)"));

    // Rows 7 and 8: fuel.
    ComboBoxANP = combo(QStringLiteral("ComboBoxANP"));
    btnConsultaANP = consulta(QStringLiteral("btnConsultaANP"), QStringLiteral("Busca ANP"));
    comBotao(em(1, 7, 1, QStringLiteral("Cód ANP"), ComboBoxANP), ComboBoxANP, btnConsultaANP);
    EditCODIF = edit(QStringLiteral("EditCODIF"));
    em(2, 7, 1, QStringLiteral("CODIF"), EditCODIF);
    // A drop-down list of the states: its text is always one of them, picked by type-ahead.
    ComboBoxUFCONS = combo(QStringLiteral("ComboBoxUFCONS"));
    em(3, 7, 1, QStringLiteral("UF de Consumo"), ComboBoxUFCONS);
    EditQTEMP = valor(QStringLiteral("EditQTEMP"));
    em(4, 7, 1, QStringLiteral("QTEMP"), EditQTEMP);
    EditPGLP = valor(QStringLiteral("EditPGLP"));
    em(5, 7, 1, QStringLiteral("PGLP %"), EditPGLP);
    EditPGNN = valor(QStringLiteral("EditPGNN"));
    em(0, 8, 1, QStringLiteral("PGNN %"), EditPGNN);
    EditPGNI = valor(QStringLiteral("EditPGNI"));
    em(1, 8, 1, QStringLiteral("PGNI %"), EditPGNI);
    EditVPART = valor(QStringLiteral("EditVPART"));
    em(2, 8, 1, QStringLiteral("VPART"), EditVPART);
    EditQBCPROD = valor(QStringLiteral("EditQBCPROD"));
    em(3, 8, 1, QString::fromUtf8("Base Cálculo CIDE"), EditQBCPROD);
    EditVALIQPROD = valor(QStringLiteral("EditVALIQPROD"));
    em(4, 8, 1, QStringLiteral("Aliquota % CIDE"), EditVALIQPROD);
    EditVCIDE = valor(QStringLiteral("EditVCIDE"));
    em(5, 8, 1, QStringLiteral("Valor CIDE"), EditVCIDE);

    // Row 9: additional information; row 10: lot, dates, promotion and catalogue.
    EditINFADPROD = edit(QStringLiteral("EditINFADPROD"));
    em(0, 9, 6, QString::fromUtf8("Informações Adicionais"), EditINFADPROD);
    auto data = [](const QString& nome) {
        auto* d = new QDateEdit;
        d->setObjectName(nome);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        DataOpcional(d); // a product without the date keeps none
        return d;
    };
    EditLote = edit(QStringLiteral("EditLote"));
    em(0, 10, 1, QStringLiteral("Lote"), EditLote);
    dtpFabricacao = data(QStringLiteral("dtpFabricacao"));
    em(1, 10, 1, QString::fromUtf8("Fabricação"), dtpFabricacao);
    dtpValidade = data(QStringLiteral("dtpValidade"));
    em(2, 10, 1, QStringLiteral("Validade"), dtpValidade);
    // Created with edit() and not valor(), so it lacks the "valor4" mark: the four-decimal
    // formatting and the cost, margin and price rules pass it by. FormShow accordingly starts it
    // with two decimals, "0,00".
    EditVALOR_PROMO = edit(QStringLiteral("EditVALOR_PROMO"), 0);
    VincularCampo(EditVALOR_PROMO, TCampo::Valor);
    em(3, 10, 1, QStringLiteral("Valor Promocional"), EditVALOR_PROMO);
    dtpIniCatalogo = data(QStringLiteral("dtpIniCatalogo"));
    em(4, 10, 1, QString::fromUtf8("Ini. catálogo"), dtpIniCatalogo);
    dtpFimCatalogo = data(QStringLiteral("dtpFimCatalogo"));
    em(5, 10, 1, QString::fromUtf8("Fim catálogo"), dtpFimCatalogo);
    // Has no group of its own and shares the last row, topo(11), with the save button.
    CheckBoxCatalogo = new QCheckBox(QString::fromUtf8("Adicionar Produto ao catálogo online"), this);
    CheckBoxCatalogo->setObjectName(QStringLiteral("CheckBoxCatalogo"));
    CheckBoxCatalogo->setGeometry(8, topo(11) + 12, 3 * kColuna, 24);

    btnSalvar = new QPushButton(QStringLiteral("Salvar"), this);
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    btnSalvar->setGeometry(width() - 8 - 120, topo(11) + 8, 120, 36);

    LimitarPelaTabela(QStringLiteral("PRODUTOS"), {EditCPROD, EditXPROD, EditUCom, EditCEAN, EditCBARRA,
                                                   EditCEANTRIB, EditCBARRATRIB, EditUTRIB, EditINFADPROD});
    LimitarPelaTabela(QStringLiteral("PRODUTOS_COMB"), {EditCODIF});
    LimitarPelaTabela(QStringLiteral("PRODUTOS_OUTROS"), {EditLote});
    // The amounts take what their columns hold: a stock of eleven digits and four places is not cut.
    LigarAsColunas(QStringLiteral("PRODUTOS"), 4);
    LigarAsColunas(QStringLiteral("PRODUTOS_TRIB"), 4);
    LigarAsColunas(QStringLiteral("PRODUTOS_COMB"), 4);
    LigarAColuna(EditVALOR_PROMO, QStringLiteral("PRODUTOS"), QStringLiteral("VALOR_PROMO"));

    AplicarPadroes();
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
    connect(btnConsultaNCM, &QToolButton::clicked, this, [this] { btnConsultaNCMClick(); });
    connect(btnConsultaCest, &QToolButton::clicked, this, [this] { btnConsultaCestClick(); });
    connect(btnConsultaCBENEF, &QToolButton::clicked, this, [this] { btnConsultaCBENEFClick(); });
    connect(btnConsultaANP, &QToolButton::clicked, this, [this] { btnConsultaANPClick(); });
    // The user's click changes the scale mark; the load sets it without the rule.
    connect(CheckBoxBALANCA, &QCheckBox::clicked, this, [this] { CheckBoxBALANCAChange(); });

    // FormCreate: the lists.
    TProduto p;
    // Wraps the combo box in an adapter, so that TProduto fills a TComboItens without knowing
    // about Qt widgets. The adapter lives just for the one call.
    auto encher = [](QComboBox* c, const std::function<void(TComboItens&)>& f) {
        TComboQt q(c);
        f(q);
    };
    // One Ler call covers the filling of every list, with the same product object. A new list that
    // reads the database belongs inside this lambda with the others.
    p.Ler([&] {
        encher(ComboBoxORIGEM, [](TComboItens& c) { TProduto::PreencherComboOrigem(c); });
        encher(ComboBoxGRUPO, [&](TComboItens& c) { p.PreencherComboGrupos(c, false); });
        encher(ComboBoxFORNECEDOR, [&](TComboItens& c) { p.PreencherComboFornecedores(c, false); });
        encher(ComboBoxCFOP, [&](TComboItens& c) { p.PreencherComboCFOP(c); });
        encher(ComboBoxCstICMS, [](TComboItens& c) { TProduto::PreencherComboCSTICMS(c); });
        encher(ComboBoxCBENEF, [&](TComboItens& c) { p.PreencherComboCBENEF(c); });
        encher(ComboBoxCstIPI, [](TComboItens& c) { TProduto::PreencherComboCSTIPI(c); });
        encher(ComboBoxCstPIS, [](TComboItens& c) { TProduto::PreencherComboCSTPIS(c); });
        encher(ComboBoxCstCOFINS, [](TComboItens& c) { TProduto::PreencherComboCSTCOFINS(c); });
        encher(ComboBoxANP, [&](TComboItens& c) { p.PreencherComboANP(c); });
        encher(ComboBoxUFCONS, [&](TComboItens& c) { p.PreencherComboUF(c); });
    });
    // Connected once the list is filled: its description query shares the data module's main query.
    connect(ComboBoxCFOP, &QComboBox::currentIndexChanged, this, [this] { ComboBoxCFOPChange(); });
}

// Frames a field in a titled group and hands its ownership to that group, which is why the field
// makers can create widgets without a parent. The field ends at 18 + 24 = 42 within the group's
// 46. Without `pai` the group goes on the window.
QGroupBox* TFormProdutos2::grupo(const QString& titulo, int x, int y, int largura, QWidget* campo,
                                 QWidget* pai) {
    auto* g = new QGroupBox(titulo, pai ? pai : this);
    g->setGeometry(x, y, largura, kLinha - 4);
    campo->setParent(g);
    campo->setGeometry(8, 18, largura - 16, 24);
    return g;
}

// Returns a box without a parent; the caller has to pass it to grupo(), which takes it over. A
// size of 0 sets no length here. The event filter is what connects the box to the typing and exit
// rules, so a box made without this function gets neither.
QLineEdit* TFormProdutos2::edit(const QString& nome, int tamanho) {
    auto* e = new QLineEdit;
    e->setObjectName(nome);
    if (tamanho > 0)
        e->setMaxLength(tamanho);
    e->installEventFilter(this);
    return e;
}

// The "valor4" property is the whole definition of an amount box: eventFilter uses it to choose
// the key filter and the exit, and EstadoCampos uses it to find the boxes to normalise.
QLineEdit* TFormProdutos2::valor(const QString& nome) {
    QLineEdit* e = edit(nome, 0);
    e->setProperty("valor4", true);
    return e;
}

// The filter is installed on every combo made here, but its exit rules name just ComboBoxCFOP and
// ComboBoxANP; the others pass through it unchanged.
QComboBox* TFormProdutos2::combo(const QString& nome) {
    auto* c = new QComboBox;
    c->setObjectName(nome);
    c->installEventFilter(this);
    return c;
}

// The colour is itself the record of the error: no flag is kept beside it, and Invalido reads the
// mark back from the field's palette.
void TFormProdutos2::pintar(QWidget* campo, bool invalido) {
    ColorirEdit(campo, invalido ? CorInvalido : QColor());
}

// Compares the exact background colour, so painting a field with CorInvalido for another purpose
// would make it count as refused.
bool TFormProdutos2::Invalido(const QWidget* campo) const {
    return campo->palette().color(QPalette::Base) == CorInvalido;
}

// A code missing from the list gives index -1, which clears the selection; Codigo then reports -1
// for that field.
void TFormProdutos2::SelecionarCodigo(QComboBox* combo, int codigo) {
    combo->setCurrentIndex(combo->findData(codigo));
}

// Matches the whole text including its case, because MatchFixedString alone would ignore case. A
// text that is not in the list clears the selection.
void TFormProdutos2::SelecionarTexto(QComboBox* combo, const QString& texto) {
    combo->setCurrentIndex(combo->findText(texto, Qt::MatchFixedString | Qt::MatchCaseSensitive));
}

// Unlike the other selectors this one extends the list: if "5405" is missing, it is appended with
// 5405 as its data and then selected, so a CFOP from a tax rule is not lost. Text that is not a
// positive number is not appended, and without a match the selection is cleared.
void TFormProdutos2::SelecionarCFOP(QComboBox* combo, const QString& cfop) {
    const QString c = cfop.trimmed();
    int i = combo->findText(c, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (i < 0 && !c.isEmpty() && c.toInt() > 0) {
        combo->addItem(c, c.toInt());
        i = combo->count() - 1;
    }
    combo->setCurrentIndex(i);
}

// Tells "nothing selected" (-1) apart from a real entry whose code is 0. The save stores this
// value as it comes, so a cleared list reaches the product as -1.
int TFormProdutos2::Codigo(const QComboBox* combo) {
    return combo->currentIndex() < 0 ? -1 : combo->currentData().toInt();
}

// Runs before the widget sees the event. Returning true swallows a key; otherwise the event goes
// on to the base class, and an exit rule therefore finishes before the field handles its own loss
// of focus.
bool TFormProdutos2::eventFilter(QObject* objeto, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const bool valor = objeto->property("valor4").toBool();
        // Boxes that take digits from the keyboard. The rule acts on key presses, so text set by
        // code, such as "SEM GTIN", is not touched by it.
        const bool digitos =
            objeto == EditCEAN || objeto == EditNCM || objeto == EditCEST || objeto == EditCEANTRIB;
        auto* k = static_cast<QKeyEvent*>(e);
        // Only typed characters are filtered: Tab, Enter, Escape and the editing keys keep their jobs.
        if ((valor || digitos) && !k->text().isEmpty() && k->text().at(0).isPrint()) {
            // The key rules take the character by reference and answer by changing it, so the
            // original is kept for comparison.
            const QChar original = k->text().at(0);
            QChar c = original;
            if (valor)
                PadraoValorKeyPress(objeto, c);
            else
                PadraoNumeroKeyPress(objeto, c);
            // Three outcomes: an unchanged character goes on to the box as a normal key; a
            // replaced one is inserted here and the original key dropped; a null or backspace
            // character means refused, so nothing is inserted.
            if (c != original) {
                if (!c.isNull() && c != QChar(8))
                    static_cast<QLineEdit*>(objeto)->insert(QString(c));
                return true;
            }
        }
    }
    if (e->type() == QEvent::FocusOut) {
        // A box or message popping up over the window is no exit from the field.
        if (SaiuDoCampo(e)) {
            // The amount test comes first and catches each box made by valor(), whatever its name.
            // Boxes not named in this chain, such as EditUCom, EditUTRIB and EditLote, have no
            // exit rule here.
            if (objeto->property("valor4").toBool())
                EditCUSTOExit(objeto);
            else if (objeto == EditCEAN || objeto == EditCEANTRIB)
                EditCEANExit(objeto);
            else if (objeto == EditNCM)
                EditNCMExit();
            else if (objeto == EditCEST)
                EditCESTExit();
            else if (objeto == ComboBoxCFOP)
                ComboBoxCFOPExit();
            else if (objeto == EditCPROD || objeto == EditXPROD || objeto == EditCBARRA ||
                     objeto == EditCBARRATRIB || objeto == ComboBoxANP || objeto == EditCODIF ||
                     objeto == EditINFADPROD)
                EditCPRODExit(objeto);
        }
    }
    return TKdPadrao::eventFilter(objeto, e);
}

// Qt can send a show event more than once, for instance after the window was hidden. The flag
// keeps a second one from filling the fields over what was typed.
void TFormProdutos2::showEvent(QShowEvent* e) {
    TKdPadrao::showEvent(e);
    if (!m_mostrado)
        FormShow();
}

// Chooses the starting content from Acao and Vinculo. A new linked product matches neither branch:
// it keeps the default title and whatever the fields were given before the show.
void TFormProdutos2::FormShow() {
    if (m_mostrado)
        return;
    // Set before the work starts, so that a show event arriving during the filling cannot start it
    // again.
    m_mostrado = true;
    QString sufixo = QStringLiteral("Criando Produto Vinculado...");
    const bool novo = Acao == TAcao::acNovo;
    if (novo && !Vinculo) {
        sufixo = QStringLiteral("Criando Produto...");
        EditCUSTO->setText(QStringLiteral("0,0000"));
        EditLUCRO->setText(quatro(Config ? Config->MargemLucro() : Currency()));
        EditVENDA->setText(QStringLiteral("0,0000"));
        EditUCom->setText(QStringLiteral("UND"));
        EditESTOQUE->setText(QStringLiteral("0,0000"));
        EditMINIMO->setText(QStringLiteral("0,0000"));
        EditNCM->setText(QStringLiteral("00000000"));
        // Has to come before the defaults below. It may load a tax and fuel rule for this NCM; the
        // rates and the ICMS CST are then overwritten by the fixed values, while the CFOP, the
        // other CST lists and the texts keep what the rule brought.
        EditNCMExit();
        EditCEAN->setText(kSemGtin);
        EditQTRIB->setText(QStringLiteral("1,0000"));
        EditUTRIB->setText(QStringLiteral("UND"));
        EditCEANTRIB->setText(kSemGtin);
        // Group and supplier 1 are the starting choice; if the list has no entry with that code,
        // the field stays without a selection.
        SelecionarCodigo(ComboBoxGRUPO, 1);
        SelecionarCodigo(ComboBoxFORNECEDOR, 1);
        for (QLineEdit* e : {EditICMS_PORCENT, EditICMS_PRED, EditPIS_COFINS_PRED, EditIPI_PORCENT,
                             EditPIS_PORCENT, EditCOFINS_PORCENT, EditQTEMP, EditPGLP, EditPGNN, EditPGNI,
                             EditVPART, EditQBCPROD, EditVALIQPROD, EditVCIDE, EditADREMICMSRET})
            e->setText(QStringLiteral("0,0000"));
        SelecionarCodigo(ComboBoxCstICMS, 103);
        for (QDateEdit* d : {dtpFabricacao, dtpValidade, dtpIniCatalogo, dtpFimCatalogo})
            d->setDate(hoje());
        EditVALOR_PROMO->setText(QStringLiteral("0,00"));
    } else if (Acao == TAcao::acClonar || Acao == TAcao::acEditar) {
        // A clone becomes a new product before the load: carregarProduto then leaves the code box
        // alone, and the save goes out as acNovo. ID_Produto still names the source product,
        // because the load needs it.
        if (Acao == TAcao::acClonar) {
            Acao = TAcao::acNovo;
            sufixo = QStringLiteral("Clonando Produto...");
        } else {
            sufixo = QStringLiteral("Editando Produto...");
        }
        carregarProduto();
    }
    setWindowTitle(LegendaLoja(sufixo));
    // Acao has already been changed for a clone, so the rights are asked just for a real edit. New
    // and cloned products keep stock and price open, and the save applies the same condition.
    if (Acao == TAcao::acEditar) {
        TUsuarios u;
        m_podeEstoque = u.VerificarPermissao(TLocalAcesso::ALTERA_ESTOQUE);
        m_podeVenda = u.VerificarPermissao(TLocalAcesso::ALTERA_VALOR_VENDA);
        EditESTOQUE->setEnabled(m_podeEstoque);
        EditVENDA->setEnabled(m_podeVenda);
    }
    // Called directly because the signal comes only when the index changes; a list whose selection
    // did not move would leave the label without its description. It also precedes the snapshot of
    // the fields below.
    ComboBoxCFOPChange();
    // From here on, leaving without "Salvar" asks before the typed data is lost.
    GuardarEstadoCampos();
}

// Copies the stored product into the fields. The tax and fuel fields are not taken from `p`: they
// come from the rules that the NCM and CEST exits look up, so those two calls are part of the
// load.
void TFormProdutos2::carregarProduto() {
    TProduto p;
    p.ID = ID_Produto;
    p.Carregar();
    // A clone arrives here as acNovo, so its code box stays empty and the source's code is not
    // reused.
    if (Acao == TAcao::acEditar)
        EditCPROD->setText(p.CPROD);
    // Kept apart from the boxes so that btnSalvarClick can write the loaded stock and price back
    // for a user without the right to change them.
    m_estoqueCarregado = p.ESTOQUE;
    m_vendaCarregada = p.VENDA;
    EditXPROD->setText(p.XPROD);
    EditINFADPROD->setText(p.INFADPROD);
    EditCUSTO->setText(quatro(p.CUSTO));
    EditLUCRO->setText(quatro(p.LUCRO));
    EditVENDA->setText(quatro(p.VENDA));
    EditESTOQUE->setText(quatro(p.ESTOQUE));
    EditMINIMO->setText(quatro(p.MINIMO));
    EditUCom->setText(p.UCOM);
    EditNCM->setText(p.NCM);
    // Setting text by code triggers no exit, hence the direct call. The first lookup runs before
    // the product's CEST is in its box; EditCESTExit repeats it with both codes, and if that finds
    // nothing, the result of the first one stays.
    EditNCMExit();
    EditCEST->setText(p.CEST);
    EditCESTExit();
    SelecionarCodigo(ComboBoxORIGEM, p.ORIGEM);
    EditCEAN->setText(p.CEAN);
    EditCBARRA->setText(p.CBARRA);
    SelecionarCodigo(ComboBoxGRUPO, p.ID_GRUPO);
    EditQTRIB->setText(quatro(p.QTRIB));
    EditUTRIB->setText(p.UTRIB);
    EditCEANTRIB->setText(p.CEANTRIB);
    EditCBARRATRIB->setText(p.CBARRATRIB);
    SelecionarCodigo(ComboBoxFORNECEDOR, p.ID_FORNECEDOR);
    CheckBoxBALANCA->setChecked(p.BALANCA);
    EditLote->setText(p.LOTE);
    mostrarData(dtpFabricacao, p.FABRICA);
    mostrarData(dtpValidade, p.VALIDADE);
    CheckBoxCatalogo->setChecked(p.CATALOGO);
    mostrarData(dtpIniCatalogo, p.CATALOGO_INI);
    mostrarData(dtpFimCatalogo, p.CATALOGO_FIM);
    EditVALOR_PROMO->setText(TextoNaCaixa(EditVALOR_PROMO, p.VALOR_PROMO));
}

// One exit for several fields. Text boxes are first cleaned and lose their error colour; a combo
// box fails the cast and skips that step. The part for the particular sender follows, and fields
// without one, such as EditXPROD, are done after the cleaning.
void TFormProdutos2::EditCPRODExit(QObject* sender) {
    if (auto* e = qobject_cast<QLineEdit*>(sender)) {
        e->setText(TKdBase::LimparTexto(e->text(), false));
        pintar(e, false);
    }
    if (sender == EditCPROD) {
        // A refused code is only marked here: the user typing on into the next fields keeps what is typed
        // there (a box or the focus pulled back would take those keys); the save says why and stops.
        QString codigo = EditCPROD->text();
        // A barcode scanned into the code box is moved to the barcode boxes: 7891234567895 goes to
        // EditCBARRA and EditCEAN, the code box is emptied, and the rest runs as for an empty
        // code, which leads to a proposal.
        if (TKdBase::ValidarEAN13(codigo)) {
            EditCBARRA->setText(codigo);
            EditCEAN->setText(codigo);
            EditCPROD->clear();
            codigo.clear();
        }
        // Returns before ProximoCodigo, so the refused code stays visible and painted and is not
        // replaced by another one.
        if (!recusaDoCodigo(codigo).isEmpty()) {
            pintar(EditCPROD, true);
            return;
        }
        QString proximo;
        TProduto p;
        p.Ler([&] { proximo = p.ProximoCodigo(codigo, CheckBoxBALANCA->isChecked()); });
        // Remembered only when the box was empty. EstadoCampos needs it to see that the user typed
        // no code, so a mere proposal does not raise the question about unsaved data.
        if (codigo.isEmpty())
            m_codigoProposto = proximo;
        EditCPROD->setText(proximo);
    }
    // The one place that writes the ANP description. Code that changes the ANP selection has to
    // call this exit itself, and the save reads the description back from this label.
    if (sender == ComboBoxANP) {
        TProduto p;
        LabelDescrANP->setText(QStringLiteral("ANP: ") + p.ObterDescricaoANP(CodigoSelecionado(ComboBoxANP)));
    }
    // A valid EAN-13 spreads to the related boxes, but just to those holding the no-GTIN text or,
    // for EditCBARRATRIB, nothing. Codes already entered there are kept.
    if (sender == EditCBARRA && TKdBase::ValidarEAN13(EditCBARRA->text())) {
        const QString c = EditCBARRA->text();
        if (EditCEAN->text() == kSemGtin)
            EditCEAN->setText(c);
        if (EditCEANTRIB->text() == kSemGtin)
            EditCEANTRIB->setText(c);
        if (EditCBARRATRIB->text().isEmpty())
            EditCBARRATRIB->setText(c);
    }
}

// Returns the reason for refusing a code, or an empty text if it may be used. It neither paints
// nor shows anything: the exit uses it to mark the box, the save to mark it, show the message and
// stop.
QString TFormProdutos2::recusaDoCodigo(const QString& codigo) {
    // With the reservation switched on, "0123" is refused unless the scale box is ticked, while
    // "123" and "00123" pass this rule. Without a Config the rule is skipped.
    if (Config && Config->Reservar4DigitosBalanca() && TKdBase::ContarCaracteres(codigo) == 4 &&
        !CheckBoxBALANCA->isChecked())
        return QString::fromUtf8("Os códigos de 4 digitos são reservados apenas para balança!");
    TProduto p;
    bool existe = false;
    p.Ler([&] {
        existe = p.ExisteRegistro(QStringLiteral("PRODUTOS"), QStringLiteral("CPROD"), codigo, ID_Produto,
                                  Acao == TAcao::acEditar ? 3 : 1);
    });
    return existe ? QString::fromUtf8("Código de produto já cadastrado!") : QString();
}

// Rewrites the code to suit the scale mark and then runs the code exit, so the new text goes
// through the same checks as a typed one. A box without digits fails the conversion and keeps its
// text.
void TFormProdutos2::CheckBoxBALANCAChange() {
    QString d = TKdBase::ExtrairNumeros(EditCPROD->text(), false);
    bool cabe = false;
    const qint64 n = d.toLongLong(&cabe);
    // A code whose digits do not fit a 32-bit number keeps its text; the code rule still checks it.
    if (cabe && n <= std::numeric_limits<int32_t>::max()) {
        if (CheckBoxBALANCA->isChecked()) {
            // Four is a minimum width: 12 becomes "0012", while 12345 stays "12345".
            EditCPROD->setText(QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')));
        } else {
            // The number drops its leading zeros, so "0012" becomes "12". If four digits remain, a
            // zero goes in front: "1234" becomes "01234" and stays out of the length reserved for
            // the scale.
            QString t = QString::number(n);
            if (t.size() == 4)
                t.prepend(QLatin1Char('0'));
            EditCPROD->setText(t);
        }
    }
    EditCPRODExit(EditCPROD);
}

// Reached from EditCEAN and EditCEANTRIB, both line edits, which makes the static cast valid. The
// typed text is read before the box may be given the no-GTIN text.
void TFormProdutos2::EditCEANExit(QObject* sender) {
    auto* e = static_cast<QLineEdit*>(sender);
    const QString texto = e->text().trimmed();
    if (const QString gtin = ceanNaSaida(e->text()); gtin != e->text())
        e->setText(gtin);
    // The taxable GTIN follows the commercial one while it still shows the no-GTIN text; a code of
    // its own is left alone.
    if (sender == EditCEAN && EditCEANTRIB->text() == kSemGtin)
        EditCEANTRIB->setText(texto);
}

// Every field as its own exit leaves it: passing through a field without typing changes nothing.
QStringList TFormProdutos2::EstadoCampos() const {
    QStringList estado = TKdPadrao::EstadoCampos();
    // Applies the cleaning of EditCPRODExit. The two have to stay in step: a text box cleaned on
    // exit but missing here could count as changed after the user merely tabbed through it.
    for (const QLineEdit* e : {EditCPROD, EditXPROD, EditCBARRA, EditCBARRATRIB, EditCODIF, EditINFADPROD})
        TrocarNoEstado(estado, e, TKdBase::LimparTexto(e->text(), false));
    // The code proposed for an empty box stands for the empty box.
    if (!m_codigoProposto.isEmpty() && TKdBase::LimparTexto(EditCPROD->text(), false) == m_codigoProposto)
        TrocarNoEstado(estado, EditCPROD, QString());
    for (const QLineEdit* e : {EditCEAN, EditCEANTRIB})
        TrocarNoEstado(estado, e, ceanNaSaida(e->text()));
    // An amount box left shows four decimals: an empty rate is "0,0000".
    for (const QLineEdit* e : findChildren<QLineEdit*>())
        if (e->property("valor4").toBool())
            TrocarNoEstado(estado, e, valorNaSaida(e->text()));
    return estado;
}

// Cuts both boxes to digits, 8 for the NCM and 7 for the CEST: "8471.30.12" becomes "84713012".
// Both exits call it first, because each of them searches with the two codes together.
void TFormProdutos2::cortarNCMCEST() {
    EditNCM->setText(TKdBase::ExtrairNumeros(EditNCM->text(), true).left(8));
    EditCEST->setText(TKdBase::ExtrairNumeros(EditCEST->text(), true).left(7));
}

// An invalid NCM is painted and left without a description, but the focus is not held. The tax and
// fuel lookups run in either case.
void TFormProdutos2::EditNCMExit() {
    cortarNCMCEST();
    pintar(EditNCM, false);
    LabelDescrNCM->clear();
    TProduto p;
    if (p.NCMValido(EditNCM->text()))
        LabelDescrNCM->setText(QStringLiteral("NCM: ") + p.ObterDescricaoNCM(EditNCM->text()));
    else
        pintar(EditNCM, true);
    CarregarTributacao(EditNCM->text(), EditCEST->text());
    CarregarCombustivel(EditNCM->text(), EditCEST->text());
}

// Paints nothing, whatever the CEST. The lookups are repeated because the NCM and CEST pair is the
// search key, and a changed CEST can lead to another rule.
void TFormProdutos2::EditCESTExit() {
    cortarNCMCEST();
    TProduto p;
    LabelDescrCESTST->setText(QStringLiteral("CEST ST: ") + p.ObterDescricaoCEST(EditCEST->text()));
    CarregarTributacao(EditNCM->text(), EditCEST->text());
    CarregarCombustivel(EditNCM->text(), EditCEST->text());
}

// The product object carries the key in and the rule out: NCM and CEST are set, and the read fills
// the tax members. A rule that is found replaces all the tax fields, including values typed by
// hand.
void TFormProdutos2::CarregarTributacao(const QString& ncm, const QString& cest) {
    TProduto p;
    p.NCM = ncm;
    p.CEST = cest;
    bool achou = false;
    p.Ler([&] { achou = p.CarregarTributacaoPorNCM(); });
    // Without a rule the fields keep their values, so the taxes of the previous NCM or CEST remain
    // on screen.
    if (!achou)
        return;
    // Uses the selector that can extend the list. When the index changes, the connected signal
    // also refreshes the CFOP description.
    SelecionarCFOP(ComboBoxCFOP, p.CFOP);
    SelecionarCodigo(ComboBoxCstICMS, p.ICMS_CST);
    SelecionarCodigo(ComboBoxCstIPI, p.IPI_CST);
    SelecionarCodigo(ComboBoxCstPIS, p.PIS_CST);
    SelecionarCodigo(ComboBoxCstCOFINS, p.COFINS_CST);
    EditICMS_PORCENT->setText(quatro(p.ICMS_PORCENT));
    EditICMS_PRED->setText(quatro(p.ICMS_PRED));
    EditPIS_COFINS_PRED->setText(quatro(p.PIS_COFINS_PRED));
    EditIPI_PORCENT->setText(quatro(p.IPI_PORCENT));
    EditPIS_PORCENT->setText(quatro(p.PIS_PORCENT));
    EditCOFINS_PORCENT->setText(quatro(p.COFINS_PORCENT));
    EditADREMICMSRET->setText(quatro(p.ADREMICMSRET));
    SelecionarTexto(ComboBoxCBENEF, p.CBENEF);
}

// The fuel counterpart of CarregarTributacao, with the same key and the same rule: nothing found,
// nothing changed.
void TFormProdutos2::CarregarCombustivel(const QString& ncm, const QString& cest) {
    TProduto p;
    p.NCM = ncm;
    p.CEST = cest;
    bool achou = false;
    p.Ler([&] { achou = p.CarregarCombustivelPorNCM(); });
    if (!achou)
        return;
    SelecionarCodigo(ComboBoxANP, p.CPRODANP);
    // Selecting by code moves no focus, so the exit is called by hand to bring the ANP description
    // up to date.
    EditCPRODExit(ComboBoxANP);
    EditCODIF->setText(p.CODIF);
    SelecionarTexto(ComboBoxUFCONS, p.UFCONS);
    EditQTEMP->setText(quatro(p.QTEMP));
    EditPGLP->setText(quatro(p.PGLP));
    EditPGNN->setText(quatro(p.PGNN));
    EditPGNI->setText(quatro(p.PGNI));
    EditVPART->setText(quatro(p.VPART));
    EditQBCPROD->setText(quatro(p.QBCPROD));
    EditVALIQPROD->setText(quatro(p.VALIQPROD));
    EditVCIDE->setText(quatro(p.VCIDE));
}

void TFormProdutos2::ComboBoxCFOPChange() {
    TProduto p;
    QString descricao;
    p.Ler([&] { descricao = p.ObterDescricaoCFOP(CodigoSelecionado(ComboBoxCFOP)); });
    LabelDescrCFOP->setText(QStringLiteral("CFOP: ") + descricao);
}

// CFOP and ICMS CST are adjusted as a pair, so leaving the CFOP may also change the CST. With no
// Base the same rule runs on a default configuration.
void TFormProdutos2::ComboBoxCFOPExit() {
    int cfop = 0, cst = 0;
    // Model 65, an exit, a destination inside the state.
    if (Base)
        Base->AjustarCFOPCST(CodigoSelecionado(ComboBoxCFOP), CodigoSelecionado(ComboBoxCstICMS), 1, 1, 65,
                             cfop, cst);
    else
        TKdBase::AjustarCFOPCST(TConfigCFOP{}, CodigoSelecionado(ComboBoxCFOP),
                                CodigoSelecionado(ComboBoxCstICMS), 1, 1, 65, cfop, cst);
    // An adjusted CFOP of 0 is passed on as empty text and not as "0", so no entry is added to the
    // list for it.
    SelecionarCFOP(ComboBoxCFOP, cfop > 0 ? QString::number(cfop) : QString());
    SelecionarCodigo(ComboBoxCstICMS, cst);
}

// Exit of every box made by valor(). Each is formatted to four decimals; just cost, margin and
// price go on to the calculation. Writing the other box sets off no further calculation, because
// these rules run on leaving a field and not on a text change.
void TFormProdutos2::EditCUSTOExit(QObject* sender) {
    auto* e = static_cast<QLineEdit*>(sender);
    e->setText(valorNaSaida(e->text()));
    const Currency custo = lerValor(EditCUSTO);
    const Currency margem = lerValor(EditLUCRO);
    const Currency venda = lerValor(EditVENDA);
    // Without the right to change the price, cost and margin move the margin only.
    const bool precoFixo = !m_podeVenda && Acao == TAcao::acEditar;
    if ((sender == EditCUSTO || sender == EditLUCRO) && !precoFixo) {
        // Price is cost × (100 + margin) ÷ 100: a cost of 10 with a margin of 30 gives 10 × 130 ÷
        // 100 = 13, shown as "13,0000".
        const Currency preco = ProdutoComoEscrito(custo, Currency(100) + margem, 2, 100);
        EditVENDA->setText(TKdBase::FormatarValor(4, false, preco));
    } else if (sender == EditVENDA || ((sender == EditCUSTO || sender == EditLUCRO) && precoFixo)) {
        // (price ÷ cost − 1) × 100: price × 100 ÷ cost − 100, exact to 4 places.
        Currency m = ArredondarRealComoEscrito(QuocienteComoEscrito(venda * Currency(100), custo, 4), 4) -
                     Currency(100);
        // A price below cost shows margin 0, not a negative one: price 8 on cost 10 gives 80 − 100
        // = −20, which becomes 0. Price 13 on the same cost gives 130 − 100 = 30.
        if (m < Currency())
            m = Currency();
        EditLUCRO->setText(TKdBase::FormatarValor(4, false, m));
    }
}

void TFormProdutos2::btnConsultaNCMClick() {
    TFormBuscaNCM f;
    f.SetDono(this);
    f.EditBusca->setText(EditNCM->text());
    f.exec();
    // An empty result leaves the field as it was. A picked NCM goes through the exit, because
    // setting the text alone would load neither its description nor its taxes.
    if (!f.NCM().isEmpty()) {
        EditNCM->setText(f.NCM());
        EditNCMExit();
    }
}

void TFormProdutos2::btnConsultaCestClick() {
    TFormBuscaCEST f;
    f.SetDono(this);
    // The search starts from the NCM and not from the current CEST, so the window opens on the
    // text of the product's classification.
    f.EditBusca->setText(EditNCM->text());
    f.exec();
    if (!f.CEST().isEmpty()) {
        EditCEST->setText(f.CEST());
        EditCESTExit();
    }
}

void TFormProdutos2::btnConsultaCBENEFClick() {
    TFormBuscaCBENEF f;
    f.SetDono(this);
    // Starts from the text of the selected ICMS CST, since the benefit is looked up for that tax
    // situation.
    f.EditBusca->setText(ComboBoxCstICMS->currentText());
    f.exec();
    SelecionarTexto(ComboBoxCBENEF, f.CBENEF());
}

void TFormProdutos2::btnConsultaANPClick() {
    TFormBuscaANP f;
    f.SetDono(this);
    f.EditBusca->setText(ComboBoxANP->currentText());
    f.exec();
    // The result is matched by its text, and the exit that follows renews the description that the
    // save will store.
    SelecionarTexto(ComboBoxANP, f.ANP());
    EditCPRODExit(ComboBoxANP);
}

void TFormProdutos2::btnSalvarClick() {
    // The exit merely paints a refused code and lets the user go on, so this is where it stops the
    // save. The check is made afresh, without relying on the colour.
    if (const QString recusa = recusaDoCodigo(EditCPROD->text()); !recusa.isEmpty()) {
        pintar(EditCPROD, true);
        TKdBase::MostrarAviso(recusa);
        EditCPROD->setFocus();
        return;
    }
    TProduto p;
    // For a clone this is already acNovo, so the source product's ID below goes along with an
    // insert and not with an edit.
    p.Acao = Acao;
    p.ID = ID_Produto;
    p.CPROD = EditCPROD->text();
    p.XPROD = EditXPROD->text();
    p.CUSTO = lerValor(EditCUSTO);
    p.LUCRO = lerValor(EditLUCRO);
    p.VENDA = lerValor(EditVENDA);
    p.UCOM = EditUCom->text();
    p.ESTOQUE = lerValor(EditESTOQUE);
    p.MINIMO = lerValor(EditMINIMO);
    // Stock and price stay as loaded for a user who may not change them, whatever moved the fields.
    if (Acao == TAcao::acEditar) {
        if (!m_podeEstoque)
            p.ESTOQUE = m_estoqueCarregado;
        if (!m_podeVenda)
            p.VENDA = m_vendaCarregada;
    }
    p.CEAN = EditCEAN->text();
    p.NCM = EditNCM->text();
    p.CEST = EditCEST->text();
    p.CBARRA = EditCBARRA->text();
    p.CBARRATRIB = EditCBARRATRIB->text();
    p.CEANTRIB = EditCEANTRIB->text();
    p.UTRIB = EditUTRIB->text();
    p.QTRIB = lerValor(EditQTRIB);
    p.BALANCA = CheckBoxBALANCA->isChecked();
    // Lists are stored by the code behind the entry, and -1 stands for no selection. CBENEF and
    // CFOP further down are stored by their text instead.
    p.ORIGEM = Codigo(ComboBoxORIGEM);
    p.ID_GRUPO = Codigo(ComboBoxGRUPO);
    p.ID_FORNECEDOR = Codigo(ComboBoxFORNECEDOR);
    p.CBENEF = ComboBoxCBENEF->currentText();
    p.CFOP = ComboBoxCFOP->currentText();
    p.ICMS_CST = Codigo(ComboBoxCstICMS);
    p.ICMS_PORCENT = lerValor(EditICMS_PORCENT);
    p.ICMS_PRED = lerValor(EditICMS_PRED);
    p.IPI_CST = Codigo(ComboBoxCstIPI);
    p.IPI_PORCENT = lerValor(EditIPI_PORCENT);
    p.PIS_CST = Codigo(ComboBoxCstPIS);
    p.PIS_PORCENT = lerValor(EditPIS_PORCENT);
    p.COFINS_CST = Codigo(ComboBoxCstCOFINS);
    p.COFINS_PORCENT = lerValor(EditCOFINS_PORCENT);
    p.PIS_COFINS_PRED = lerValor(EditPIS_COFINS_PRED);
    p.ADREMICMSRET = lerValor(EditADREMICMSRET);
    p.CPRODANP = Codigo(ComboBoxANP);
    // Drops the five characters of "ANP: " from the label. If the label still has its initial text
    // "ANP:", which is one shorter, the result is empty.
    p.DESCANP = LabelDescrANP->text().mid(5);
    p.QTEMP = lerValor(EditQTEMP);
    p.PGLP = lerValor(EditPGLP);
    p.PGNN = lerValor(EditPGNN);
    p.PGNI = lerValor(EditPGNI);
    p.VPART = lerValor(EditVPART);
    p.QBCPROD = lerValor(EditQBCPROD);
    p.VALIQPROD = lerValor(EditVALIQPROD);
    p.VCIDE = lerValor(EditVCIDE);
    p.CODIF = EditCODIF->text();
    p.UFCONS = TextoSelecionado(ComboBoxUFCONS);
    p.INFADPROD = EditINFADPROD->text();
    p.LOTE = EditLote->text();
    // A date box showing 30/12/1899 is converted back to that same day, the counterpart of
    // mostrarData.
    p.FABRICA = dataDe(dtpFabricacao);
    p.VALIDADE = dataDe(dtpValidade);
    p.VALOR_PROMO = lerValor(EditVALOR_PROMO);
    p.CATALOGO = CheckBoxCatalogo->isChecked();
    p.CATALOGO_INI = dataDe(dtpIniCatalogo);
    p.CATALOGO_FIM = dataDe(dtpFimCatalogo);
    // Everything after this block depends on a successful write: on failure the ID and
    // VinculoSalvo stay unchanged and the window is not accepted.
    try {
        p.Salvar();
    } catch (const std::exception& e) {
        // As any unhandled failure: logged and shown; the window stays open with what was typed.
        TKdBase::RegistrarFalha(e);
        return;
    }
    // Set before accept(), so that the caller finds the ID of the saved product as soon as the
    // window returns. VinculoSalvo tells it that a product was saved in linked mode.
    ID_Produto = p.ID;
    VinculoSalvo = Vinculo;
    accept();
}
