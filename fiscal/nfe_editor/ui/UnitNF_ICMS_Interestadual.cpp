/*
 * Edits the interstate ICMS and FCP values of one note item. Six edits are paired by position with
 * six TFiscal fields, so loading, saving and calculating share the same simple loop, while the
 * rate list is handled on its own. The calculation works on a temporary TFiscal and changes only
 * the screen. The row is written when the window closes, and only if something differs from the
 * state recorded at loading.
 */
#include "fiscal/nfe_editor/ui/UnitNF_ICMS_Interestadual.h"

#include "app/base/KdBase.h"
#include "app/ui/ApoioJanelas.h"
#include "fiscal/nfe/libFiscal.h"
#include "fiscal/nfe_editor/ui/ApoioEditorNF.h"
#include "fiscal/nfe_editor/ui/ImpostosItemUI.h"
#include "sales/financeiro/ApoioFinanceiro.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

using namespace editornfui;

namespace {

// The edits in the order of the engine's fields below.
Currency TDadosFiscal::*const kCampos[] = {&TDadosFiscal::VBCUFDEST,   &TDadosFiscal::PICMSUFDEST,
                                           &TDadosFiscal::VICMSUFDEST, &TDadosFiscal::VBCFCPUFDEST,
                                           &TDadosFiscal::PFCPUFDEST,  &TDadosFiscal::VFCPUFDEST};

} // namespace

TFormNF_ICMS_Interestadual::TFormNF_ICMS_Interestadual(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormNF_ICMS_Interestadual"));
    resize(600, 200);
    auto* icms = new QGroupBox(QStringLiteral("ICMS"), this);
    icms->setGeometry(8, 8, 584, 76);
    EditVBCUFDEST = Edit(icms, QStringLiteral("Base"), QStringLiteral("EditVBCUFDEST"), 6, 18, 140);
    EditPICMSUFDEST =
        Edit(icms, QStringLiteral("Aliq Dest %"), QStringLiteral("EditPICMSUFDEST"), 150, 18, 140);
    // The code of each entry is the rate itself, so a selection can be turned straight into a
    // Currency without a lookup.
    ComboBoxPICMSINTER = Combo(icms, QStringLiteral("Aliq Interna %"), QStringLiteral("ComboBoxPICMSINTER"),
                               294, 18, 140, {{"4%", 4}, {"7%", 7}, {"12%", 12}});
    EditVICMSUFDEST = Edit(icms, QStringLiteral("Valor"), QStringLiteral("EditVICMSUFDEST"), 438, 18, 140);
    auto* fcp = new QGroupBox(QStringLiteral("FCP"), this);
    fcp->setGeometry(8, 88, 440, 76);
    EditVBCFCPUFDEST = Edit(fcp, QStringLiteral("Base"), QStringLiteral("EditVBCFCPUFDEST"), 6, 18, 140);
    EditPFCPUFDEST = Edit(fcp, QStringLiteral("Aliquota %"), QStringLiteral("EditPFCPUFDEST"), 150, 18, 140);
    EditVFCPUFDEST = Edit(fcp, QStringLiteral("Valor"), QStringLiteral("EditVFCPUFDEST"), 294, 18, 140);
    btnCarregarRegras =
        ::Botao(this, QStringLiteral("Calcular"), QStringLiteral("btnCarregarRegras"), 456, 100, 136);
    btnCarregarRegras->setToolTip(QStringLiteral("Carregar ICMS da regra cadastrada"));
    btnLimpar = ::Botao(this, QStringLiteral("Limpar"), QStringLiteral("btnLimpar"), 456, 134, 136);
    btnLimpar->setToolTip(QStringLiteral("Limpa Campos"));
    AplicarPadroes();
    for (QLineEdit* e : edits())
        VincularCampo(e, TCampo::Valor);
    // Each box shows its column's places: a rate of 1,2345 is shown and kept whole.
    LigarAsColunas(QStringLiteral("NF_ITEM_ICMS_INTER"));

    // FormCreate
    setWindowTitle(QStringLiteral("ICMS Interestadual"));
    // Opens with no rate chosen; Codigo is then negative, which is what btnCarregarRegrasClick
    // tests for.
    Desselecionar(ComboBoxPICMSINTER);
    connect(btnCarregarRegras, &QPushButton::clicked, this, [this] { btnCarregarRegrasClick(); });
    connect(btnLimpar, &QPushButton::clicked, this, [this] { btnLimparClick(); });
}

// The order must match kCampos entry by entry, because the loops pair the two by index. Swapping
// two edits here would store each value in the other's field, and an extra edit without its field
// would make the loops read past the end of kCampos.
QList<QLineEdit*> TFormNF_ICMS_Interestadual::edits() const {
    return {EditVBCUFDEST,    EditPICMSUFDEST, EditVICMSUFDEST,
            EditVBCFCPUFDEST, EditPFCPUFDEST,  EditVFCPUFDEST};
}

// Fills the list and the six edits, then records them as the loaded state. That last step must
// stay at the end, or done() would take the filling for a change by the user.
void TFormNF_ICMS_Interestadual::CarregarDados() {
    TFiscal f;
    f.ID_Item = ID_Item;
    f.CarregarICMSInterestadual();
    // The rate list holds the whole part of the stored rate.
    SelecionarCodigo(ComboBoxPICMSINTER, int(f.PICMSINTER.raw() / Currency::Escala));
    const QList<QLineEdit*> e = edits();
    for (int i = 0; i < e.size(); ++i)
        e[i]->setText(TextoNaCaixa(e[i], f.*kCampos[i]));
    GuardarCarregado();
}

// Reads the texts into a new TFiscal before calling the save, so a text that cannot be converted
// stops the method with the row unchanged.
void TFormNF_ICMS_Interestadual::Salvar() {
    TFiscal f;
    f.ID_Item = ID_Item;
    f.PICMSINTER = Currency(Codigo(ComboBoxPICMSINTER));
    const QList<QLineEdit*> e = edits();
    for (int i = 0; i < e.size(); ++i)
        f.*kCampos[i] = financeiro::TextoParaValor(e[i]->text());
    f.SalvarICMSInterestadual();
}

// With no rate chosen, 12 is selected first, so the user sees the rate that was used and the
// calculation gets a real one. The edits are read before the calculation and rewritten after it;
// the rate list is not rewritten. Base is passed separately because it is not one of the six
// edits.
void TFormNF_ICMS_Interestadual::btnCarregarRegrasClick() {
    if (Codigo(ComboBoxPICMSINTER) < 0)
        SelecionarCodigo(ComboBoxPICMSINTER, 12);
    TFiscal f;
    f.PICMSINTER = Currency(Codigo(ComboBoxPICMSINTER));
    const QList<QLineEdit*> e = edits();
    for (int i = 0; i < e.size(); ++i)
        f.*kCampos[i] = financeiro::TextoParaValor(e[i]->text());
    impostositemui::CalcularInterestadual(Base, f);
    for (int i = 0; i < e.size(); ++i)
        e[i]->setText(TextoNaCaixa(e[i], f.*kCampos[i]));
}

// Empties the screen only. The cleared values reach the row when the window closes, if they differ
// from what was loaded.
void TFormNF_ICMS_Interestadual::btnLimparClick() {
    Desselecionar(ComboBoxPICMSINTER);
    for (QLineEdit* e : edits())
        e->setText(TextoNaCaixa(e, Currency()));
}

// Saves on every way of closing, cancelling included. A write that does not succeed returns before
// the base class is called, so the window stays open with what was typed.
void TFormNF_ICMS_Interestadual::done(int resultado) {
    // Closed untouched, the row stays as stored.
    if (ID_Item > 0 && AlteradoDesdeCarregado() && !impostositemui::GravarAoFechar([this] { Salvar(); }))
        return;
    TKdPadrao::done(resultado);
}
