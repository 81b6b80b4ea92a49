/*
 * Runs three small list windows on one shared base: the base class drives loading, adding and
 * deleting, while each derived class supplies the engine calls, the columns and its entry fields.
 * Activation lists the rows of ID_CTE, and each addition or deletion sent to the engine is
 * followed by a new listing, so the grid shows what was stored. BufDados holds the rows, its
 * current ID decides what is deleted, and QTD_REG tells whether an addition took effect. The
 * previous-key window checks its key and issuer before calling the engine; the other two pass
 * their fields on.
 */
#include "fiscal/transport/ui/cte_editor/UnitCTE_Listas.h"

#include "app/base/KdBase.h"
#include "app/ui/ApoioJanelas.h"
#include "app/ui/RotuloCortado.h"
#include "fiscal/comum/ui/CamposJanela.h"
#include "fiscal/transport/PartesCTe.h"
#include "fiscal/transport/libCTE.h"
#include "platform/util/ChaveAcesso.h"
#include "registers/pessoas/libClientes.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace janelas;

namespace {

using F = TColunaGrade::Formato;

// The light red of an invalid key.
const QColor kChaveInvalida(245, 169, 169);

} // namespace

// ---------------------------------------------------------------- the shared list

TFormCTE_Lista::TFormCTE_Lista(QWidget* parent, const QString& nome, const QString& sufixo, int alturaCampos)
    : TKdPadrao(parent) {
    setObjectName(nome);
    // alturaCampos is the band kept free above the grid for the derived window's fields. With 58
    // the grid starts at 66, the buttons at 398 and the window is 438 high.
    resize(640, 380 + alturaCampos);
    DBGridDados = Grade(this, QStringLiteral("DBGridDados"), 8, 8 + alturaCampos, 624, 320);
    btnAdicionar =
        Botao(this, QStringLiteral("Adicionar"), QStringLiteral("btnAdicionar"), 8, 340 + alturaCampos, 120);
    btnExcluir =
        Botao(this, QStringLiteral("Excluir"), QStringLiteral("btnExcluir"), 134, 340 + alturaCampos, 120);
    m_modelo = new TModeloGrade(this);
    // The grid is bound once to BufDados; later listings refill that same dataset.
    LigarGrade(DBGridDados, &BufDados, m_modelo);
    setWindowTitle(LegendaLoja(sufixo));
    connect(btnAdicionar, &QPushButton::clicked, this, [this] { btnAdicionarClick(); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { btnExcluirClick(); });
}

int TFormCTE_Lista::idAtual() const {
    return BufDados.IsEmpty() ? 0 : BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
}

void TFormCTE_Lista::Listar() {
    listar(BufDados);
    // The rows are loaded before the columns are configured, because the filled dataset is handed
    // over with them.
    ConfigurarGrade(DBGridDados, BufDados, m_modelo, colunas());
    BufDados.First();
    MostrarLinhaAtual(DBGridDados, BufDados);
    QTD_REG = BufDados.RecordCount();
    btnExcluir->setEnabled(QTD_REG > 0);
}

// The field state is stored after Listar because the previous-key window's listing clears its
// issuer and key; stored earlier, it would describe values no longer on screen.
void TFormCTE_Lista::AoAtivar() {
    Listar();
    GuardarEstadoCampos();
}

// True from adicionar means only that the engine was called, so the row count decides whether the
// row was stored: going from 2 to 3 renews the stored field state, staying at 2 does not.
void TFormCTE_Lista::btnAdicionarClick() {
    const int antes = QTD_REG;
    if (!adicionar())
        return;
    Listar();
    // Once the row is stored the fields hold nothing a close would lose; a refused row stays guarded.
    if (QTD_REG > antes)
        GuardarEstadoCampos();
}

void TFormCTE_Lista::btnExcluirClick() {
    const int id = idAtual();
    // An empty list gives id 0 and ends here, before the engine is asked to delete anything.
    if (id <= 0)
        return;
    excluir(id);
    Listar();
}

// ---------------------------------------------------------------- cargo

TFormCTE_INF_CARGA::TFormCTE_INF_CARGA(QWidget* parent)
    : TFormCTE_Lista(parent, QStringLiteral("FormCTE_INF_CARGA"), QStringLiteral("Info Carga"), 58) {
    ComboBoxCUNID = Combo(this, QStringLiteral("Unidade"), QStringLiteral("ComboBoxCUNID"), 8, 4, 160);
    EditTPMED = Edit(this, QStringLiteral("Medida"), QStringLiteral("EditTPMED"), 174, 4, 300);
    EditQCARGA = Edit(this, QStringLiteral("Quantidade"), QStringLiteral("EditQCARGA"), 480, 4, 152);
    AplicarPadroes();
    LimitarPelaTabela(QStringLiteral("CTE_INF_CARGA"), {EditTPMED, EditQCARGA});
    VincularCampo(EditTPMED, TCampo::Texto);
    VincularCampo(EditQCARGA, TCampo::Valor);
    // These defaults are in place before the first activation, so the field state stored there
    // includes them.
    EditTPMED->setText(QStringLiteral("UND"));
    EditQCARGA->setText(QStringLiteral("0,0000"));
    // The adapter lets the engine fill the combo with its own units; adicionar reads the chosen
    // code back through Codigo.
    TComboQt unidades(ComboBoxCUNID);
    TCTE::CarregarUnidades(unidades);
}

void TFormCTE_INF_CARGA::listar(TMemDataset& dados) {
    TCTE e;
    e.ID_CTE = ID_CTE;
    e.ListarInfCarga(dados);
}

QList<TColunaGrade> TFormCTE_INF_CARGA::colunas() const {
    return {{"CUNID", "Código", 0.2},
            {"TPMED", "Medida", 0.5},
            {"QCARGA", "Quantidade", 0.3, true, F::ValorMilhar}};
}

bool TFormCTE_INF_CARGA::adicionar() {
    TCTE e;
    e.ID_CTE = ID_CTE;
    e.CUNID = Codigo(ComboBoxCUNID);
    e.TPMED = EditTPMED->text();
    // An unreadable quantity is sent as 0; the reset also drops anything the failed read may have
    // left in QCARGA.
    if (!LerMoeda(EditQCARGA->text(), e.QCARGA))
        e.QCARGA = Currency();
    e.InserirInfCarga();
    return true;
}

// The row's own id is enough for the engine, so ID_CTE is left unset.
void TFormCTE_INF_CARGA::excluir(int id) {
    TCTE e;
    e.ID_INFO_CARGA = id;
    e.ExcluirInfCarga();
}

// ---------------------------------------------------------------- NF-e keys

TFormCTE_CHAVES::TFormCTE_CHAVES(QWidget* parent)
    : TFormCTE_Lista(parent, QStringLiteral("FormCTE_CHAVES"), QStringLiteral("Chaves"), 58) {
    EditChave = Edit(this, QStringLiteral("Chave"), QStringLiteral("EditChave"), 8, 4, 624);
    // The limit of 60 leaves room for a key written in groups of four: 44 characters and 10 spaces
    // make 54, and a three-letter prefix brings it to 57.
    AplicarPadroes();
    // A pasted key may carry spaces or its prefix: the key kept is its 44 characters.
    EditChave->setMaxLength(60);
}

void TFormCTE_CHAVES::listar(TMemDataset& dados) {
    TCTE e;
    e.ID_CTE = ID_CTE;
    e.ListarChaves(dados);
}

QList<TColunaGrade> TFormCTE_CHAVES::colunas() const {
    return {{"CHAVE", "Chave", 1.0}};
}

// The text goes to the engine as typed, whereas the previous-key window normalises it first.
bool TFormCTE_CHAVES::adicionar() {
    // The engine normalises and checks the key (letters of a CNPJ kept); the key's model is not checked.
    TCTE e;
    e.ID_CTE = ID_CTE;
    e.CHAVE = EditChave->text();
    e.InserirChave();
    return true;
}

void TFormCTE_CHAVES::excluir(int id) {
    TCTE e;
    e.ID_CHAVES = id;
    e.ExcluirChave();
}

// ---------------------------------------------------------------- previous CT-e keys

TFormCTE_CHAVES_ANT_CTE::TFormCTE_CHAVES_ANT_CTE(QWidget* parent)
    : TFormCTE_Lista(parent, QStringLiteral("FormCTE_CHAVES_ANT_CTE"),
                     QStringLiteral("Chaves de CTEs Anteriores"), 136) {
    GroupBoxIDCliente = new QGroupBox(QStringLiteral("Emissor da CTE anterior"), this);
    GroupBoxIDCliente->setObjectName(QStringLiteral("GroupBoxIDCliente"));
    GroupBoxIDCliente->setGeometry(8, 4, 624, 74);
    EditIDCliente = new QLineEdit(GroupBoxIDCliente);
    EditIDCliente->setObjectName(QStringLiteral("EditIDCliente"));
    EditIDCliente->setGeometry(8, 20, 70, 24);
    btnBuscaCliente =
        Botao(GroupBoxIDCliente, QStringLiteral("Busca"), QStringLiteral("btnBuscaCliente"), 84, 18, 70);
    btnLimpaCliente =
        Botao(GroupBoxIDCliente, QStringLiteral("Limpa"), QStringLiteral("btnLimpaCliente"), 160, 18, 70);
    LabelCliente = new QLabel(QStringLiteral("Cliente:"), GroupBoxIDCliente);
    LabelCliente->setObjectName(QStringLiteral("LabelCliente"));
    // The issuer's description (name, documents, state) takes three lines beside the buttons.
    LabelCliente->setGeometry(238, 18, 380, 52);
    LabelCliente->setWordWrap(true);
    LabelCliente->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    EditChave = Edit(this, QStringLiteral("Chave"), QStringLiteral("EditChave"), 8, 82, 624);
    AplicarPadroes();
    VincularCampo(EditIDCliente, TCampo::Numero);
    SomenteDigitos(EditIDCliente);
    // A pasted key may carry spaces or its prefix: the key kept is its 44 characters.
    EditChave->setMaxLength(60);
    // SetID_Cliente locks the ID edit on every call, so a double click on the group is what opens
    // it for typing.
    AoDuploClique(GroupBoxIDCliente, [this] {
        EditIDCliente->setEnabled(true);
        EditIDCliente->setFocus();
    });
    // The signal comes both from Enter and from losing focus; one that arrives after SetID_Cliente
    // has locked the edit is ignored.
    connect(EditIDCliente, &QLineEdit::editingFinished, this, [this] {
        if (EditIDCliente->isEnabled())
            EditIDClienteEnter();
    });
    connect(EditChave, &QLineEdit::editingFinished, this, [this] { EditChaveExit(); });
    connect(btnLimpaCliente, &QPushButton::clicked, this, [this] { SetID_Cliente(0); });
    connect(btnBuscaCliente, &QPushButton::clicked, this, [this] { btnBuscaClienteClick(); });
    SetID_Cliente(0);
}

// Keeps the id, the ID edit and the key's lock in step. Only the 0 branch sets the label: after
// setting an issuer the caller must run mostrarCliente, or the label keeps its earlier text.
void TFormCTE_CHAVES_ANT_CTE::SetID_Cliente(int id) {
    m_idCliente = id;
    if (id != 0) {
        EditIDCliente->setText(QString::number(id));
        // Enabled before it is focused, since a disabled widget cannot take the focus.
        EditChave->setEnabled(true);
        EditChave->setFocus();
    } else {
        EditIDCliente->clear();
        TRotuloCortado::MostrarNome(LabelCliente, QStringLiteral("Cliente:"));
        EditChave->setEnabled(false);
        EditChave->clear();
        // An invalid QColor removes the red a refused key may have left.
        ColorirEdit(EditChave, QColor());
    }
    EditIDCliente->setEnabled(false);
}

// With no issuer there is nothing to do: SetID_Cliente(0) has already reset the label.
void TFormCTE_CHAVES_ANT_CTE::mostrarCliente() {
    if (m_idCliente > 0)
        TRotuloCortado::MostrarNome(LabelCliente, TCliente().ObterDescricao(m_idCliente, true));
}

void TFormCTE_CHAVES_ANT_CTE::EditIDClienteEnter() {
    bool ok = false;
    // Blank or non-numeric text counts as 0 in the check and in the assignment below.
    const int id = EditIDCliente->text().trimmed().toInt(&ok);
    // An id with no client keeps the issuer the window had, shown as it was.
    if (!janelas::ClienteDaParteEncontrado(ok ? id : 0, fiscal::TParteDocumento::EmitenteAnterior)) {
        // Writes the kept id back over the typed one and locks the edit; if there was no issuer,
        // the edit is emptied and the key stays locked.
        SetID_Cliente(m_idCliente);
        mostrarCliente();
        return;
    }
    // Id 0 empties the edit, so the test below opens the picker; an accepted id such as 25 is
    // written back and skips it. Cancelling that picker leaves no issuer.
    SetID_Cliente(ok ? id : 0);
    if (EditIDCliente->text().isEmpty()) {
        const int escolhido = EscolherCliente(this);
        if (escolhido > 0)
            SetID_Cliente(escolhido);
    }
    mostrarCliente();
}

void TFormCTE_CHAVES_ANT_CTE::btnBuscaClienteClick() {
    const int escolhido = EscolherCliente(this);
    // Cancelling here keeps the current issuer, because nothing was cleared before the picker
    // opened.
    if (escolhido <= 0)
        return;
    SetID_Cliente(escolhido);
    mostrarCliente();
}

void TFormCTE_CHAVES_ANT_CTE::EditChaveExit() {
    const QString chave = util::TextoChave(util::TextoId(EditChave->text()));
    EditChave->setText(chave);
    // An empty key passes so that the field can be left blank; adicionar is stricter and refuses
    // it.
    if (chave.isEmpty() || TKdBase::ValidarChaveAcesso(chave, false)) {
        ColorirEdit(EditChave, QColor());
        return;
    }
    ColorirEdit(EditChave, kChaveInvalida);
    TKdBase::MostrarAviso(QStringLiteral("Chave inválida!"));
}

// Deleting a row also reloads the list, so an issuer or key being entered at that moment is
// dropped.
void TFormCTE_CHAVES_ANT_CTE::listar(TMemDataset& dados) {
    TCTE e;
    e.ID_CTE = ID_CTE;
    e.ListarChavesAnteriores(dados);
    // Each load starts with no issuer and no key: the next key's issuer is chosen again.
    SetID_Cliente(0);
}

QList<TColunaGrade> TFormCTE_CHAVES_ANT_CTE::colunas() const {
    return {{"RAZAO", "Emissor", 0.4}, {"CHAVE", "Chave", 0.6}};
}

bool TFormCTE_CHAVES_ANT_CTE::adicionar() {
    // Normalised again, so the checks do not depend on EditChaveExit having run.
    const QString chave = util::TextoChave(util::TextoId(EditChave->text()));
    // The length test refuses an empty or partial key before the validator is asked.
    if (chave.size() != 44 || !TKdBase::ValidarChaveAcesso(chave, false)) {
        ColorirEdit(EditChave, kChaveInvalida);
        TKdBase::MostrarAviso(QStringLiteral("Chave inválida!"));
        return false;
    }
    if (m_idCliente <= 0) {
        TKdBase::MostrarAviso(QStringLiteral("Escolha o emissor da CTE anterior!"));
        return false;
    }
    // This check and the next look the client up by id, so they come after the test that an issuer
    // is chosen.
    if (!janelas::DocumentoDaParteAceito(transporte::DocumentoDoCliente(m_idCliente),
                                         fiscal::TParteDocumento::EmitenteAnterior))
        return false;
    // The answer is both verdict and message: empty accepts the key for this issuer, and other
    // text is shown as the warning.
    if (const QString recusa = transporte::ChaveAnteriorDeOutroEmissor(chave, m_idCliente);
        !recusa.isEmpty()) {
        ColorirEdit(EditChave, kChaveInvalida);
        TKdBase::MostrarAviso(recusa);
        return false;
    }
    TCTE e;
    e.ID_CTE = ID_CTE;
    e.ID_EMISSOR_CTE_ANT = m_idCliente;
    e.CHAVE = chave;
    e.InserirChaveAnterior();
    return true;
}

void TFormCTE_CHAVES_ANT_CTE::excluir(int id) {
    TCTE().ExcluirChaveAnterior(id);
}
