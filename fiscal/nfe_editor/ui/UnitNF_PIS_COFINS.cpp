/*
 * Edits the PIS or the COFINS values of one note item, with m_cofins choosing the names, the table
 * and the TFiscal fields in use. Activation loads the stored row into the boxes and remembers that
 * state; closing compares with it and calls Salvar when something changed. The two buttons work on
 * the boxes alone, so a calculation or a clearing is stored by the close. The opener has to set
 * ID_Item, and Base, NCM and CEST before Calcular is used.
 */
#include "fiscal/nfe_editor/ui/UnitNF_PIS_COFINS.h"

#include "app/base/KdBase.h"
#include "app/ui/ApoioJanelas.h"
#include "fiscal/nfe/TributosItem.h"
#include "fiscal/nfe/libFiscal.h"
#include "fiscal/nfe_editor/ui/ApoioEditorNF.h"
#include "fiscal/nfe_editor/ui/ImpostosItemUI.h"
#include "platform/core/Excecao.h"
#include "registers/produtos/libProdutos.h"
#include "sales/financeiro/ApoioFinanceiro.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace editornfui;

TFormNF_PIS_COFINS::TFormNF_PIS_COFINS(bool cofins, QWidget* parent) : TKdPadrao(parent), m_cofins(cofins) {
    const QString nome = cofins ? QStringLiteral("COFINS") : QStringLiteral("PIS");
    setObjectName(QStringLiteral("FormNF_") + nome);
    resize(560, 200);
    ComboBoxCST = Combo(this, QStringLiteral("CST"), QStringLiteral("ComboBoxCST"), 8, 8, 540);
    EditVBC = Edit(this, QStringLiteral("Base"), QStringLiteral("EditVBC"), 8, 62, 130);
    EditAliquota = Edit(this, cofins ? QStringLiteral("Aliq COFINS %") : QStringLiteral("Aliquota PIS %"),
                        QStringLiteral("EditP") + nome, 142, 62, 130);
    EditVALIQPROD =
        Edit(this, QStringLiteral("Aliquota Prod"), QStringLiteral("EditVALIQPROD"), 276, 62, 130);
    EditQBCPROD = Edit(this, QStringLiteral("Qtd Vendida"), QStringLiteral("EditQBCPROD"), 410, 62, 138);
    EditValor = Edit(this, QStringLiteral("Valor"), QStringLiteral("EditV") + nome, 8, 116, 130);
    CheckBoxINDSOMA = new QCheckBox(nome + QStringLiteral(" ST Compõe o valor total da NF-e"), this);
    CheckBoxINDSOMA->setObjectName(QStringLiteral("CheckBoxINDSOMA") + nome + QStringLiteral("ST"));
    CheckBoxINDSOMA->setGeometry(146, 136, 300, 22);
    btnCarregarRegras =
        ::Botao(this, QStringLiteral("Calcular"), QStringLiteral("btnCarregarRegras"), 8, 170, 130);
    btnCarregarRegras->setToolTip(QStringLiteral("Carregar ") + nome +
                                  QStringLiteral(" da regra cadastrada"));
    btnLimpar = ::Botao(this, QStringLiteral("Limpar"), QStringLiteral("btnLimpar"), 142, 170, 130);
    btnLimpar->setToolTip(QStringLiteral("Limpa Campos"));
    AplicarPadroes();
    for (QLineEdit* e : {EditVBC, EditAliquota, EditValor})
        VincularCampo(e, TCampo::Valor);
    for (QLineEdit* e : {EditVALIQPROD, EditQBCPROD})
        VincularCampo(e, TCampo::QTD);
    // Each box shows its column's places: a rate of 1,6543 is shown and kept whole.
    const QString tabela = cofins ? QStringLiteral("NF_ITEM_COFINS") : QStringLiteral("NF_ITEM_PIS");
    LigarAsColunas(cofins ? QStringLiteral("NF_ITEM_COFINS") : QStringLiteral("NF_ITEM_PIS"));
    // mid(4) drops "Edit" from the object name and leaves the column, so EditVALIQPROD is tied to
    // VALIQPROD. Renaming either box changes the column it asks for.
    for (QLineEdit* e : {EditVALIQPROD, EditQBCPROD})
        LigarAColuna(e, tabela, e->objectName().mid(4), 4);

    // FormCreate
    setWindowTitle(nome);
    TComboTexto c(ComboBoxCST);
    if (cofins)
        TProduto::PreencherComboCSTCOFINS(c);
    else
        TProduto::PreencherComboCSTPIS(c);
    connect(btnCarregarRegras, &QPushButton::clicked, this, [this] { btnCarregarRegrasClick(); });
    connect(btnLimpar, &QPushButton::clicked, this, [this] { btnLimparClick(); });
}

void TFormNF_PIS_COFINS::CarregarDados() {
    TFiscal f;
    f.ID_Item = ID_Item;
    if (m_cofins)
        f.CarregarCOFINS();
    else
        f.CarregarPIS();
    SelecionarCodigo(ComboBoxCST, m_cofins ? f.COFINS : f.PIS);
    EditVBC->setText(TextoNaCaixa(EditVBC, m_cofins ? f.COFINS_VBC : f.PIS_VBC));
    EditAliquota->setText(TextoNaCaixa(EditAliquota, m_cofins ? f.PCOFINS : f.PPIS));
    EditVALIQPROD->setText(TextoNaCaixa(EditVALIQPROD, m_cofins ? f.COFINS_VALIQPROD : f.PIS_VALIQPROD));
    EditQBCPROD->setText(TextoNaCaixa(EditQBCPROD, m_cofins ? f.COFINS_QBCPROD : f.PIS_QBCPROD));
    EditValor->setText(TextoNaCaixa(EditValor, m_cofins ? f.VCOFINS : f.VPIS));
    // A stored 1 ticks the box and any other value leaves it clear; Salvar writes it back as 1 or
    // 0.
    CheckBoxINDSOMA->setChecked((m_cofins ? f.INDSOMACOFINSST : f.INDSOMAPISST) == 1);
    // Has to come last: the texts just set become the state AlteradoDesdeCarregado compares with.
    // Taken earlier, an untouched window would look changed and be written on close.
    GuardarCarregado();
}

// Reads the boxes first, checks the ST case next and fills the tax fields last. A text that does
// not convert, or a refused ST amount, throws before SalvarPIS or SalvarCOFINS is reached, and
// done then keeps the window open.
void TFormNF_PIS_COFINS::Salvar() {
    TFiscal f;
    f.ID_Item = ID_Item;
    const Currency base = financeiro::TextoParaValor(EditVBC->text());
    const Currency aliquotaProduto = financeiro::TextoParaValor(EditVALIQPROD->text());
    const Currency quantidade = financeiro::TextoParaValor(EditQBCPROD->text());
    const Currency aliquota = financeiro::TextoParaValor(EditAliquota->text());
    const Currency v = financeiro::TextoParaValor(EditValor->text());
    const int indicador = CheckBoxINDSOMA->isChecked() ? 1 : 0;
    // An ST amount alone is refused here, as the note's build would refuse it, before anything is stored.
    constexpr int kCstST = 5;
    // Other codes skip this test. FaltaBaseST receives both pairs an amount can rest on, base with
    // rate and quantity with product rate, and a non-empty answer is the text of the refusal.
    if (Codigo(ComboBoxCST) == kCstST) {
        const QString falta =
            tributos::FaltaBaseST(m_cofins ? QStringLiteral("A COFINS") : QStringLiteral("O PIS"), base,
                                  aliquota, quantidade, aliquotaProduto, v);
        if (!falta.isEmpty())
            throw Exception(falta);
    }
    if (m_cofins) {
        f.COFINS = Codigo(ComboBoxCST);
        f.COFINS_VBC = base;
        f.COFINS_VALIQPROD = aliquotaProduto;
        f.COFINS_QBCPROD = quantidade;
        f.PCOFINS = aliquota;
        f.VCOFINS = v;
        f.INDSOMACOFINSST = indicador;
        f.SalvarCOFINS();
    } else {
        f.PIS = Codigo(ComboBoxCST);
        f.PIS_VBC = base;
        f.PIS_VALIQPROD = aliquotaProduto;
        f.PIS_QBCPROD = quantidade;
        f.PPIS = aliquota;
        f.VPIS = v;
        f.INDSOMAPISST = indicador;
        f.SalvarPIS();
    }
}

// The code, base and rate on screen go in as starting values and come back in g. The amount is not
// sent, so whatever was typed in EditValor gives way to g.valor. The quantity boxes and the ST
// tick take no part and stay as they are.
void TFormNF_PIS_COFINS::btnCarregarRegrasClick() {
    impostositemui::TGrupoPISCOFINS g;
    g.cst = Codigo(ComboBoxCST);
    g.vbc = financeiro::TextoParaValor(EditVBC->text());
    g.aliquota = financeiro::TextoParaValor(EditAliquota->text());
    impostositemui::CalcularPISCOFINS(m_cofins, NCM, CEST, Base, g);
    SelecionarCodigo(ComboBoxCST, g.cst);
    EditVBC->setText(TextoNaCaixa(EditVBC, g.vbc));
    EditAliquota->setText(TextoNaCaixa(EditAliquota, g.aliquota));
    EditValor->setText(TextoNaCaixa(EditValor, g.valor));
}

void TFormNF_PIS_COFINS::btnLimparClick() {
    Desselecionar(ComboBoxCST);
    // The zero goes through TextoNaCaixa, as the loaded values do, so that each box shows it in
    // its own format.
    for (QLineEdit* e : {EditVBC, EditAliquota, EditVALIQPROD, EditQBCPROD, EditValor})
        e->setText(TextoNaCaixa(e, Currency()));
    CheckBoxINDSOMA->setChecked(false);
}

// Returning without the base call leaves the window open, so after a failed save the typed values
// are still there to correct. With ID_Item at 0 there is no item to write to and the window just
// closes.
void TFormNF_PIS_COFINS::done(int resultado) {
    // Closed untouched, the row stays as stored.
    if (ID_Item > 0 && AlteradoDesdeCarregado() && !impostositemui::GravarAoFechar([this] { Salvar(); }))
        return;
    TKdPadrao::done(resultado);
}
