/*
 * Edits the intermediary data of a note through a TFiscal created anew for each load and each
 * store. The combo governs the two text boxes: code 0 empties and disables them. ID_NF has to be
 * set before activation, because loading reads by it and closing stores nothing while it is zero.
 * Loading ends by keeping a picture of the fields, and closing compares against it to decide
 * whether to store.
 */
#include "fiscal/nfe_editor/ui/UnitNF_Intermed.h"

#include "app/base/KdBase.h"
#include "fiscal/nfe/libFiscal.h"
#include "fiscal/nfe_editor/ui/ApoioEditorNF.h"

#include <QComboBox>
#include <QLineEdit>

using namespace editornfui;

TFormNF_Intermed::TFormNF_Intermed(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormNF_Intermed"));
    resize(520, 120);
    ComboBoxINDINTERMED = Combo(this, QStringLiteral("Situação"), QStringLiteral("ComboBoxINDINTERMED"), 8, 8,
                                200, {{"0 - Sem Intermediador", 0}, {"1 - Com Intermediador", 1}});
    EditCNPJ = Edit(this, QStringLiteral("CNPJ"), QStringLiteral("EditCNPJ"), 212, 8, 150);
    EditIDCADINTTRAN =
        Edit(this, QStringLiteral("Identificador"), QStringLiteral("EditIDCADINTTRAN"), 366, 8, 146);
    AplicarPadroes();
    LimitarPelaTabela(QStringLiteral("NF"), {EditIDCADINTTRAN});
    setWindowTitle(LegendaLoja(QStringLiteral("Intemediador")));
    connect(ComboBoxINDINTERMED, &QComboBox::currentIndexChanged, this,
            [this] { ComboBoxINDINTERMEDChange(); });
    connect(EditCNPJ, &QLineEdit::editingFinished, this, [this] { EditCNPJExit(); });
    ComboBoxINDINTERMEDChange();
}

void TFormNF_Intermed::CarregarDados() {
    TFiscal f;
    f.ID_NF = ID_NF;
    f.CarregarIntermediador();
    SelecionarCodigo(ComboBoxINDINTERMED, f.INDINTERMED);
    EditCNPJ->setText(TKdBase::FormatarCNPJ_CPF(f.CNPJ_INTERMED()));
    EditIDCADINTTRAN->setText(f.IDCADINTTRAN);
    // Called directly as well, since the combo signals only a change of index: with code 0 already
    // selected, the texts just set would stay in disabled boxes.
    ComboBoxINDINTERMEDChange();
    // Has to come last, so that texts cleared by the call above count as loaded and not as typed.
    GuardarCarregado();
}

void TFormNF_Intermed::ComboBoxINDINTERMEDChange() {
    const bool com = Codigo(ComboBoxINDINTERMED) == 1;
    EditCNPJ->setEnabled(com);
    EditIDCADINTTRAN->setEnabled(com);
    if (!com) {
        EditCNPJ->clear();
        EditIDCADINTTRAN->clear();
    }
}

void TFormNF_Intermed::EditCNPJExit() {
    EditCNPJ->setText(TKdBase::FormatarCNPJ_CPF(EditCNPJ->text()));
}

bool TFormNF_Intermed::Salvar() {
    const int situacao = Codigo(ComboBoxINDINTERMED);
    if (situacao == 1 && !DocumentoDaParteAceito(EditCNPJ, fiscal::TParteDocumento::Intermediador))
        return false;
    if (situacao == 1 && !TKdBase::ValidarCNPJ_CPF(EditCNPJ->text(), false)) {
        TKdBase::MostrarAviso(QStringLiteral("Deve-se preencher o CNPJ do Intermediador!"));
        EditCNPJ->setFocus();
        return false;
    }
    TFiscal f;
    f.ID_NF = ID_NF;
    // A negative code from the combo is stored as 0, no intermediary.
    f.INDINTERMED = situacao < 0 ? 0 : situacao;
    f.SetCNPJIntermed(EditCNPJ->text());
    f.IDCADINTTRAN = EditIDCADINTTRAN->text();
    f.SalvarIntermediador();
    return true;
}

void TFormNF_Intermed::done(int resultado) {
    // Closed untouched, the row stays as stored.
    if (ID_NF > 0 && AlteradoDesdeCarregado() && !Salvar())
        return;
    TKdPadrao::done(resultado);
}
