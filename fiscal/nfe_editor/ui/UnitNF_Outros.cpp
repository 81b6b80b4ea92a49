/*
 * Edits the complementary data of one stored item: bar codes, taxable quantity and unit, origin,
 * benefit code, extra charges and flags. CarregarDados must run before the window closes, since it
 * fills the boxes and remembers their state, and done stores through Salvar only when they differ
 * from it. The item's own quantity and price have no box here; they are kept aside at the load to
 * work out the taxable unit value again whenever the taxable quantity changes.
 */
#include "fiscal/nfe_editor/ui/UnitNF_Outros.h"

#include "app/base/KdBase.h"
#include "app/ui/ApoioJanelas.h"
#include "fiscal/nfe/libFiscal.h"
#include "fiscal/nfe_editor/ui/ApoioEditorNF.h"
#include "fiscal/nfe_editor/ui/ImpostosItemUI.h"
#include "platform/core/ArredondamentoEscrito.h"
#include "registers/produtos/libProdutos.h"
#include "sales/financeiro/ApoioFinanceiro.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace editornfui;

namespace {

// The text the NF-e layout expects in place of a GTIN when the product has none. EditCBARRAExit
// also compares with it to tell a box still free for a code, so both handlers must use this same
// constant.
const QString kSemGTIN = QStringLiteral("SEM GTIN");

} // namespace

// The code lookup is the product register's window: the shell installs it.
std::function<QString(QWidget*)> TFormNF_Outros::BuscarCBENEF = [](QWidget*) { return QString(); };

// Builds the boxes, binds them to their columns, fills the lists and connects the signals last, so
// no handler runs on a half-built window. ID_Item is not read here; the item comes in with
// CarregarDados.
TFormNF_Outros::TFormNF_Outros(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormNF_Outros"));
    resize(640, 340);
    EditCEAN = Edit(this, QStringLiteral("CEAN"), QStringLiteral("EditCEAN"), 8, 8, 150);
    EditCBARRA = Edit(this, QStringLiteral("Cód. Barras"), QStringLiteral("EditCBARRA"), 162, 8, 150);
    EditCEANTRIB = Edit(this, QStringLiteral("CEAN Tributado"), QStringLiteral("EditCEANTRIB"), 316, 8, 150);
    EditCBARRATRIB =
        Edit(this, QStringLiteral("Cód. Barras Trib."), QStringLiteral("EditCBARRATRIB"), 470, 8, 162);
    EditQTRIB = Edit(this, QStringLiteral("QTD Tributada"), QStringLiteral("EditQTRIB"), 8, 62, 150);
    EditUTRIB = Edit(this, QStringLiteral("Unidade Tributada"), QStringLiteral("EditUTRIB"), 162, 62, 150);
    EditVUNTRIB =
        Edit(this, QStringLiteral("Valor Un. Tributada"), QStringLiteral("EditVUNTRIB"), 316, 62, 150);
    // The value is derived from the other amounts, so typing in it would have no effect on the
    // item.
    EditVUNTRIB->setReadOnly(true);
    ComboBoxORIGEM = Combo(this, QStringLiteral("Origem"), QStringLiteral("ComboBoxORIGEM"), 8, 116, 304);
    ComboBoxCBENEF = Combo(this, QStringLiteral("Cód. Benef. Fiscal"), QStringLiteral("ComboBoxCBENEF"), 316,
                           116, 200, {}, true);
    btnConsultaCBENEF =
        ::Botao(this, QStringLiteral("Busca CBENEF"), QStringLiteral("btnConsultaCBENEF"), 520, 130, 112);
    EditVFRETE = Edit(this, QStringLiteral("Valor Frete"), QStringLiteral("EditVFRETE"), 8, 170, 150);
    EditVSEG = Edit(this, QStringLiteral("Valor Seguro"), QStringLiteral("EditVSEG"), 162, 170, 150);
    EditVOUTRO = Edit(this, QStringLiteral("Valor Outro"), QStringLiteral("EditVOUTRO"), 316, 170, 150);
    CheckBoxINDTOT = new QCheckBox(QStringLiteral("Compoe o total da nota fiscal"), this);
    CheckBoxINDTOT->setObjectName(QStringLiteral("CheckBoxINDTOT"));
    CheckBoxINDTOT->setGeometry(472, 176, 164, 40);
    EditINFADPROD =
        Edit(this, QStringLiteral("Informações Adicionais"), QStringLiteral("EditINFADPROD"), 8, 224, 624);
    CheckBoxINDESCALA = new QCheckBox(QStringLiteral("Fabricado em Escala Relevante"), this);
    CheckBoxINDESCALA->setObjectName(QStringLiteral("CheckBoxINDESCALA"));
    CheckBoxINDESCALA->setGeometry(8, 280, 300, 22);
    AplicarPadroes();
    LimitarPelaTabela(QStringLiteral("NF_ITENS"), {EditINFADPROD, EditUTRIB, EditCBARRA, EditCBARRATRIB});
    SomenteDigitos(EditCEAN);
    SomenteDigitos(EditCEANTRIB);
    VincularCampo(EditQTRIB, TCampo::QTD);
    for (QLineEdit* e : {EditVFRETE, EditVSEG, EditVOUTRO})
        VincularCampo(e, TCampo::Valor);
    VincularCampo(EditINFADPROD, TCampo::Texto);
    // Each amount shows its column's places: a stored 12,3456 is shown and kept whole.
    LigarAsColunas(QStringLiteral("NF_ITENS"));
    LigarAColuna(EditQTRIB, QStringLiteral("NF_ITENS"), QStringLiteral("QTRIB"), 4);

    // FormCreate
    setWindowTitle(QStringLiteral("Outros dados"));
    {
        // Both lists are filled once, before an item is loaded, because CarregarDados only selects
        // in them.
        TComboTexto c(ComboBoxORIGEM);
        TProduto::PreencherComboOrigem(c);
    }
    {
        TComboTexto c(ComboBoxCBENEF);
        TProduto().PreencherComboCBENEF(c);
    }
    // Bound to textChanged and not to editingFinished, so the unit value follows each digit typed,
    // and also a quantity set by code.
    connect(EditQTRIB, &QLineEdit::textChanged, this, [this] { EditQTRIBChange(); });
    connect(EditCEAN, &QLineEdit::editingFinished, this, [this] { EditCEANExit(EditCEAN); });
    connect(EditCEANTRIB, &QLineEdit::editingFinished, this, [this] { EditCEANExit(EditCEANTRIB); });
    connect(EditCBARRA, &QLineEdit::editingFinished, this, [this] { EditCBARRAExit(); });
    connect(btnConsultaCBENEF, &QPushButton::clicked, this, [this] { btnConsultaCBENEFClick(); });
}

void TFormNF_Outros::CarregarDados() {
    TFiscal f;
    f.ID_Item = ID_Item;
    f.CarregarItem();
    SelecionarCodigo(ComboBoxORIGEM, f.ORIG);
    DefinirTexto(ComboBoxCBENEF, f.CBENEF);
    // Quantity and price are kept before EditQTRIB is filled: its setText can run EditQTRIBChange
    // at once, which divides their product.
    m_qcom = f.QCOM;
    m_vuncom = f.VUNCOM;
    EditUTRIB->setText(f.UTRIB);
    EditQTRIB->setText(TextoNaCaixa(EditQTRIB, f.QTRIB));
    EditVFRETE->setText(TextoNaCaixa(EditVFRETE, f.VFRETE));
    EditVSEG->setText(TextoNaCaixa(EditVSEG, f.VSEG));
    EditVOUTRO->setText(TextoNaCaixa(EditVOUTRO, f.VOUTRO));
    EditCBARRA->setText(f.CBARRA);
    EditCBARRATRIB->setText(f.CBARRATRIB);
    EditCEAN->setText(f.CEAN);
    EditCEANTRIB->setText(f.CEANTRIB);
    EditINFADPROD->setText(f.INFADPROD);
    CheckBoxINDTOT->setChecked(f.INDTOT == 1);
    CheckBoxINDESCALA->setChecked(f.INDESCALA == 1);
    // Called by hand because setText emits nothing when the text stays the same, though the item's
    // quantity or price may be new.
    EditQTRIBChange();
    // Comes last, when the boxes and the derived value are in place, so the load itself does not
    // count as a change.
    GuardarCarregado();
}

void TFormNF_Outros::EditQTRIBChange() {
    // Shown only: the taxable unit value is never stored. It is what the note writes: the item's value
    // (quantity × price to the cent) over the taxable quantity.
    Currency qtrib;
    // Text that does not read as a number, such as a box just emptied, counts as zero, whatever
    // the failed reading left in qtrib.
    if (!janelas::LerMoeda(EditQTRIB->text(), qtrib))
        qtrib = Currency();
    // Rounding to the cent comes before the division. With 3 × 0,333 the product 0,999 becomes
    // 1,00, and over a taxable quantity of 3 it gives 0,3333333333 and not 0,333.
    const long double v = QuocienteComoEscrito(ProdutoComoEscrito(m_qcom, m_vuncom, 2), qtrib, 10);
    EditVUNTRIB->setText(TKdBase::FormatarValor(10, false, static_cast<double>(v)));
}

// Shared by both CEAN boxes. Only an empty or blank box is changed; a code that was typed is not
// validated here.
void TFormNF_Outros::EditCEANExit(QLineEdit* edit) {
    if (edit->text().trimmed().isEmpty())
        edit->setText(kSemGTIN);
}

// A valid EAN-13 is spread to the boxes that have no code of their own. With 5901234123457 typed,
// a CEAN of "SEM GTIN" takes it, a CEANTRIB that already has a number keeps it, and an empty
// taxable bar code is filled. Any other bar code, an internal one for instance, stays in its box
// alone.
void TFormNF_Outros::EditCBARRAExit() {
    const QString codigo = EditCBARRA->text().trimmed();
    if (!TKdBase::ValidarEAN13(codigo))
        return;
    for (QLineEdit* e : {EditCEAN, EditCEANTRIB})
        if (e->text() == kSemGTIN)
            e->setText(codigo);
    if (EditCBARRATRIB->text().trimmed().isEmpty())
        EditCBARRATRIB->setText(codigo);
}

void TFormNF_Outros::btnConsultaCBENEFClick() {
    // The answer goes into the box without a check here; done tests the box against the list
    // before closing.
    DefinirTexto(ComboBoxCBENEF, BuscarCBENEF(this));
}

// Starts from a new TFiscal without loading the item, so fields not set here hold no stored value.
// A field added to AlterarItemOutros must therefore be filled here too. The taxable unit value is
// left out because it is derived.
void TFormNF_Outros::Salvar() {
    TFiscal f;
    f.ORIG = Codigo(ComboBoxORIGEM);
    f.CBENEF = ComboBoxCBENEF->currentText();
    f.UTRIB = EditUTRIB->text();
    f.QTRIB = financeiro::TextoParaValor(EditQTRIB->text());
    f.VFRETE = financeiro::TextoParaValor(EditVFRETE->text());
    f.VSEG = financeiro::TextoParaValor(EditVSEG->text());
    f.VOUTRO = financeiro::TextoParaValor(EditVOUTRO->text());
    f.CBARRA = EditCBARRA->text();
    f.CBARRATRIB = EditCBARRATRIB->text();
    f.CEAN = EditCEAN->text();
    f.CEANTRIB = EditCEANTRIB->text();
    // The flags go back as integers, matching the load, where 1 alone ticks the box.
    f.INDTOT = TKdBase::BoolParaInteiro(CheckBoxINDTOT->isChecked());
    f.INDESCALA = TKdBase::BoolParaInteiro(CheckBoxINDESCALA->isChecked());
    f.INFADPROD = EditINFADPROD->text();
    f.ID_Item = ID_Item;
    f.AlterarItemOutros();
}

// The benefit code is tested before the comparison with the loaded state, so a refused code holds
// the window even when nothing was changed. A failed save returns before the base call and leaves
// the typed values on screen. Without an item both tests are skipped and the window just closes.
void TFormNF_Outros::done(int resultado) {
    // The benefit code is one of the table's: a code typed that names none keeps the window.
    if (ID_Item > 0 && !ListaAceita(ComboBoxCBENEF))
        return;
    // Closed untouched, the item stays as stored.
    if (ID_Item > 0 && AlteradoDesdeCarregado() && !impostositemui::GravarAoFechar([this] { Salvar(); }))
        return;
    TKdPadrao::done(resultado);
}
