/*
 * Edits the one address row that a note keeps for its ID_NF and Tipo. On activation the row is
 * loaded through TFiscal into the boxes and their state is remembered; on closing, the boxes are
 * compared with it and written back only when something changed. The company and CEP lookups fill
 * boxes and store nothing themselves, while clearing deletes the row at once. The town list
 * depends on the state, so wherever both are filled the state goes first.
 */
#include "fiscal/nfe_editor/ui/UnitNF_LocalEntregaRetirada.h"

#include "app/api/KdConsultaCNPJ.h"
#include "app/base/KdBase.h"
#include "app/ui/ApoioJanelas.h"
#include "fiscal/nfe/libFiscal.h"
#include "fiscal/nfe_editor/ui/ApoioEditorNF.h"
#include "fiscal/nfe_editor/ui/ImpostosItemUI.h"
#include "platform/util/DocumentosBR.h"
#include "registers/pessoas/libClientes.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace editornfui;

namespace {

// Eight digits of text, empty when none was typed.
QString cep(const QString& texto) {
    // Digits are taken out before the cut to eight, so the mask's hyphen uses up no place:
    // "01310-100" hands on "01310100".
    return util::CEPTexto(TKdBase::ExtrairNumeros(texto, true).left(8));
}

} // namespace

// Boxes come first, then their limits and masks, and the signals last, so nothing done while
// building runs a handler. ID_NF and Tipo are still 0 here, so nothing that depends on the note
// may be read in the constructor.
TFormNF_LocalEntregaRetirada::TFormNF_LocalEntregaRetirada(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormNF_LocalEntregaRetirada"));
    resize(720, 230);
    EditCNPJCPF = Edit(this, QStringLiteral("CNPJ/CPF"), QStringLiteral("EditCNPJCPF"), 8, 8, 180);
    btnConsultaCNPJ = Botao(this, QStringLiteral("..."), QStringLiteral("btnConsultaCNPJ"), 190, 20, 30);
    EditIE = Edit(this, QStringLiteral("IE"), QStringLiteral("EditIE"), 224, 8, 150);
    EditXNOME = Edit(this, QStringLiteral("Razão / Nome"), QStringLiteral("EditXNOME"), 378, 8, 334);
    EditXLGR = Edit(this, QStringLiteral("Logradouro"), QStringLiteral("EditXLGR"), 8, 62, 330);
    EditNRO = Edit(this, QStringLiteral("Número"), QStringLiteral("EditNRO"), 342, 62, 90);
    EditXCPL = Edit(this, QStringLiteral("Complemento"), QStringLiteral("EditXCPL"), 436, 62, 140);
    EditXBAIRRO = Edit(this, QStringLiteral("Bairro"), QStringLiteral("EditXBAIRRO"), 580, 62, 132);
    ComboBoxUF = Combo(this, QStringLiteral("UF"), QStringLiteral("ComboBoxUF"), 8, 116, 80, {}, true);
    ComboBoxMunicipio =
        Combo(this, QStringLiteral("Município"), QStringLiteral("ComboBoxMunicipio"), 92, 116, 260, {}, true);
    EditCEP = Edit(this, QStringLiteral("CEP"), QStringLiteral("EditCEP"), 356, 116, 120);
    EditFONE = Edit(this, QStringLiteral("Telefone"), QStringLiteral("EditFONE"), 480, 116, 140);
    btnLimpar = Botao(this, QStringLiteral("Limpar"), QStringLiteral("btnLimpar"), 624, 128, 88);
    AplicarPadroes();
    LimitarPelaTabela(QStringLiteral("NF_ENDERECOS"),
                      {EditIE, EditXNOME, EditXLGR, EditNRO, EditXCPL, EditXBAIRRO});
    // The telephone's digits are stored; the box shows them formatted.
    VincularCampo(EditFONE, TCampo::Fone);
    // This box and the CEP box hold mask characters besides the stored digits, so they are limited
    // through LimitarFormatado and not in the plain list above.
    LimitarFormatado(EditFONE, TCampo::Fone, QStringLiteral("NF_ENDERECOS"), QStringLiteral("FONE"));
    SomenteDigitos(EditIE);
    // The CEP box of every window: a digit typed over the blank "00000-000" starts the CEP afresh.
    LimitarFormatado(EditCEP, TCampo::CEP, QStringLiteral("NF_ENDERECOS"), QStringLiteral("CEP"));
    VincularCampo(EditCEP, TCampo::CEP);
    DocumentoComLetras(EditCNPJCPF); // an alphanumeric CNPJ has letters
    // FormCreate
    btnConsultaCNPJ->setEnabled(false);
    // Only the states are filled here. The towns wait for a state, which comes from definirUF or
    // ComboBoxUFExit.
    PreencherUFs(ComboBoxUF);
    connect(EditCNPJCPF, &QLineEdit::editingFinished, this, [this] { EditCNPJCPFExit(); });
    connect(EditCNPJCPF, &QLineEdit::textChanged, this, [this] { EditCNPJCPFChange(); });
    connect(EditNRO, &QLineEdit::editingFinished, this, [this] { EditNROExit(); });
    connect(EditCEP, &QLineEdit::editingFinished, this, [this] { EditCEPExit(); });
    // The state box can be typed in: a typed state arrives by editingFinished, one picked from the
    // list by activated. Both are needed for the towns to follow the state.
    connect(ComboBoxUF->lineEdit(), &QLineEdit::editingFinished, this, [this] { ComboBoxUFExit(); });
    connect(ComboBoxUF, &QComboBox::activated, this, [this] { ComboBoxUFExit(); });
    connect(btnConsultaCNPJ, &QPushButton::clicked, this, [this] { btnConsultaCNPJClick(); });
    connect(btnLimpar, &QPushButton::clicked, this, [this] { btnLimparClick(); });
}

// The order matters: remembered before the load, the boxes would differ from the loaded row and
// done would store a place nobody touched.
void TFormNF_LocalEntregaRetirada::AoAtivar() {
    CarregarDados();
    GuardarCarregado();
}

// Qt emits neither activated nor editingFinished for a change made by code, so the towns are
// refilled here by hand. Select a town only after this call.
void TFormNF_LocalEntregaRetirada::definirUF(const QString& uf) {
    DefinirTexto(ComboBoxUF, uf);
    PreencherMunicipios(ComboBoxMunicipio, uf);
}

void TFormNF_LocalEntregaRetirada::CarregarDados() {
    setWindowTitle(
        LegendaLoja(Tipo == 1 ? QStringLiteral("Local de Retirada") : QStringLiteral("Local de Entrega")));
    TFiscal f;
    // The note and the kind of place together pick the row, so both are set before the load.
    // Salvar and btnLimparClick use the same pair.
    f.ID_NF = ID_NF;
    f.Tipo = uint8_t(Tipo);
    f.CarregarEndereco();
    EditCNPJCPF->setText(TKdBase::FormatarCNPJ_CPF(f.CNPJCPF()));
    EditIE->setText(f.IE());
    DescreverEmpresa(EditCNPJCPF);
    EditXNOME->setText(f.XNOME);
    EditXLGR->setText(f.XLGR);
    EditNRO->setText(f.NRO);
    EditXCPL->setText(f.XCPL);
    EditXBAIRRO->setText(f.XBAIRRO);
    definirUF(f.UF);
    // The code is looked for in the towns of the state set just above.
    SelecionarCodigo(ComboBoxMunicipio, f.CMUN);
    // Code 0 is what Salvar stores when no town is selected, so it is read back as no selection.
    if (f.CMUN == 0)
        Desselecionar(ComboBoxMunicipio);
    EditCEP->setText(TKdBase::FormatarCEP(f.CEP));
    EditFONE->setText(TextoNaSaida(TCampo::Fone, f.FONE));
}

// The colour is only a sign: an invalid document does not hold the focus here. Whether the window
// may close with it is decided in done.
void TFormNF_LocalEntregaRetirada::EditCNPJCPFExit() {
    EditCNPJCPF->setText(TKdBase::FormatarCNPJ_CPF(EditCNPJCPF->text()));
    ColorirEdit(EditCNPJCPF, TKdBase::ValidarCNPJ_CPF(EditCNPJCPF->text(), true) ? CorValido : CorInvalido);
}

// Runs on each change of the text, the load included, so the button is also right for a stored
// document. Compacted, a CNPJ has 14 characters and a CPF 11: a valid CPF leaves the button off.
void TFormNF_LocalEntregaRetirada::EditCNPJCPFChange() {
    const QString doc = EditCNPJCPF->text();
    btnConsultaCNPJ->setEnabled(TKdBase::ValidarCNPJ_CPF(doc, false) &&
                                util::CNPJouCPFCompacto(doc).size() == 14);
}

void TFormNF_LocalEntregaRetirada::btnConsultaCNPJClick() {
    TDadosEmpresa d;
    // A failed lookup answers part of the record at most: what did not come back keeps what was typed.
    // A complete one replaces every field, an empty one included, so nothing of another company stays.
    const bool completa = ConsultarEmpresa(util::CNPJouCPFCompacto(EditCNPJCPF->text()), d);
    // State and town are handed over as functions and not as boxes, because setting the state must
    // also refill the town list, which definirUF does.
    CopiarEmpresa(
        d, completa,
        {.nome = EditXNOME,
         .logradouro = EditXLGR,
         .numero = EditNRO,
         .complemento = EditXCPL,
         .bairro = EditXBAIRRO,
         .cep = EditCEP,
         .fone = EditFONE,
         .ie = EditIE,
         .documento = EditCNPJCPF,
         .uf = [this](const QString& uf) { definirUF(uf); },
         .municipio = [this](const QString& municipio) { DefinirTexto(ComboBoxMunicipio, municipio); }});
}

void TFormNF_LocalEntregaRetirada::EditNROExit() {
    if (EditNRO->text().trimmed().isEmpty())
        EditNRO->setText(QStringLiteral("S/N"));
}

void TFormNF_LocalEntregaRetirada::EditCEPExit() {
    const QString c = cep(EditCEP->text());
    EditCEP->setText(TKdBase::FormatarCEP(c));
    // A lookup that brings no state and town changes nothing.
    TCliente cliente;
    const QString uf = cliente.ObterUFPorCEP(c);
    // The town is asked for only when a state was found, so the single test below covers both
    // failures, and state and town change together or not at all.
    const QString municipio = uf.isEmpty() ? QString() : cliente.ObterMunicipioPorCEP(c);
    if (municipio.isEmpty())
        return;
    definirUF(uf);
    DefinirTexto(ComboBoxMunicipio, municipio);
}

void TFormNF_LocalEntregaRetirada::ComboBoxUFExit() {
    // Takes the box's text and not the selected row, so a typed state counts as well as a picked
    // one.
    PreencherMunicipios(ComboBoxMunicipio, ComboBoxUF->currentText());
}

void TFormNF_LocalEntregaRetirada::btnLimparClick() {
    {
        // The row is deleted at once, without waiting for the window to close. The inner block
        // ends this TFiscal before CarregarDados makes its own and refills the boxes from what is
        // stored now.
        TFiscal f;
        f.ID_NF = ID_NF;
        f.Tipo = uint8_t(Tipo);
        f.ExcluirEndereco();
    }
    CarregarDados();
}

void TFormNF_LocalEntregaRetirada::Salvar() {
    // The document decides whether the place exists. Without one, whatever was typed in the other
    // boxes is dropped and the row is removed.
    if (util::CNPJouCPFCompacto(EditCNPJCPF->text()).isEmpty()) {
        btnLimparClick();
        return;
    }
    TFiscal f;
    f.ID_NF = ID_NF;
    f.Tipo = uint8_t(Tipo);
    f.SetCNPJCPF(EditCNPJCPF->text());
    f.SetIE(EditIE->text());
    f.XNOME = EditXNOME->text();
    f.XLGR = EditXLGR->text();
    f.NRO = EditNRO->text();
    f.XCPL = EditXCPL->text();
    f.XBAIRRO = EditXBAIRRO->text();
    const int municipio = Codigo(ComboBoxMunicipio);
    // A negative code means no town is selected and becomes 0, the value CarregarDados shows as no
    // selection.
    f.CMUN = municipio < 0 ? 0 : municipio;
    f.XMUN = ComboBoxMunicipio->currentText();
    f.UF = TextoSelecionado(ComboBoxUF);
    f.CEP = cep(EditCEP->text());
    f.FONE = TKdBase::ExtrairNumeros(EditFONE->text(), true);
    f.SalvarEndereco();
}

// Qt's accept and reject both end in done, and resultado is not looked at, so Esc stores a change
// just as any other closing does. Returning before the base call is what keeps the window open.
// With ID_NF 0 there is no note to store for, and the window closes without checks.
void TFormNF_LocalEntregaRetirada::done(int resultado) {
    // A place's document that is no CNPJ or CPF is named, and a save that fails keeps the window open with
    // what was typed.
    if (ID_NF > 0) {
        if (!DocumentoDaParteAceito(EditCNPJCPF, Tipo == 0 ? fiscal::TParteDocumento::Entrega
                                                           : fiscal::TParteDocumento::Retirada) ||
            !ListasAceitas())
            return;
        // Closed untouched, the row stays as stored.
        if (AlteradoDesdeCarregado() && !impostositemui::GravarAoFechar([this] { Salvar(); }))
            return;
    }
    TKdPadrao::done(resultado);
}
