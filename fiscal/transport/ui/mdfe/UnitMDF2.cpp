/*
 * Edits one manifest: its header fields, its route states and its loading towns, with drivers,
 * trailers, unloading and insurance left to sub-windows that work on the same ID_MDF. Iniciar
 * first makes sure a stored row exists, inserting or cloning one if asked, and CarregarDados
 * copies it to the boxes. Two flags steer the rest: m_preenchendo tells the program's own filling
 * from the user's changes, and Salvo tells whether leaving needs a question. btnSalvarClick checks
 * the boxes, writes the header, then the two lists, then generates the document, and closes. Every
 * way out passes through podeFechar, where m_fechando stops a second question.
 */
#include "fiscal/transport/ui/mdfe/UnitMDF2.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "app/ui/ApoioJanelas.h"
#include "app/ui/CaixaElemento.h"
#include "fiscal/comum/ui/CamposJanela.h"
#include "fiscal/transport/libMDF.h"
#include "fiscal/transport/ui/mdfe/ApoioMDF.h"
#include "fiscal/transport/ui/mdfe/UnitMDF_Condutores.h"
#include "fiscal/transport/ui/mdfe/UnitMDF_Descargas.h"
#include "fiscal/transport/ui/mdfe/UnitMDF_Reboques.h"
#include "fiscal/transport/ui/mdfe/UnitMDF_Seguros.h"
#include "mdfe/services/McMDFe.h"
#include "platform/core/Relogio.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <type_traits>

using janelas::Combo;
using janelas::Edit;

namespace {

// The picker's empty value, shown as "NULL".
const QDateTime kSemData(QDate(1899, 12, 30), QTime(0, 0));

// The loaders know only the TComboItens interface; the adapter lets the same loader fill any combo
// box of this window.
void preencher(QComboBox* combo, void (*carregar)(TComboItens&)) {
    janelas::TComboTexto c(combo);
    carregar(c);
}

// The code travels hidden in Qt::UserRole beside the visible text, and btnSalvarClick reads it
// back for the loading towns. The item has no owner until addItem hands it to a list.
QListWidgetItem* item(const QString& texto, int codigo) {
    auto* i = new QListWidgetItem(texto);
    i->setData(Qt::UserRole, codigo);
    return i;
}

} // namespace

// Works in four stages whose order matters: build the widgets, apply the general settings and then
// the limits of single boxes, fill the combo boxes, and connect the signals last. No manifest is
// read here; ID_MDF and Acao are set by the caller afterwards, and the record is loaded through
// AoAtivar.
TFormMDF2::TFormMDF2(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormMDF2"));
    resize(1000, 640);
    EditSERIE = Edit(this, QStringLiteral("Série"), QStringLiteral("EditSERIE"), 8, 4, 70);
    EditNMDF = Edit(this, QStringLiteral("Número"), QStringLiteral("EditNMDF"), 84, 4, 100);
    ComboBoxUFINI =
        Combo(this, QStringLiteral("UF Inicial"), QStringLiteral("ComboBoxUFINI"), 190, 4, 90, {}, true);
    ComboBoxUFFIM =
        Combo(this, QStringLiteral("UF Final"), QStringLiteral("ComboBoxUFFIM"), 286, 4, 90, {}, true);
    ComboBoxTPEMIT =
        Combo(this, QStringLiteral("Tipo do Emitente"), QStringLiteral("ComboBoxTPEMIT"), 382, 4, 220);
    EditRNTRC = Edit(this, QStringLiteral("RNTRC"), QStringLiteral("EditRNTRC"), 608, 4, 130);
    EditCIOT = Edit(this, QStringLiteral("CIOT"), QStringLiteral("EditCIOT"), 744, 4, 130);
    auto* inicio = new QGroupBox(QStringLiteral("Inicio Viagem"), this);
    inicio->setGeometry(8, 58, 190, 50);
    dtpInicioViagem = new QDateTimeEdit(inicio);
    dtpInicioViagem->setObjectName(QStringLiteral("dtpInicioViagem"));
    dtpInicioViagem->setGeometry(8, 20, 174, 24);
    dtpInicioViagem->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    DataOpcional(dtpInicioViagem);

    auto* veiculo = new QGroupBox(QStringLiteral("Veículo de Tração"), this);
    veiculo->setGeometry(8, 112, 984, 112);
    EditCINT = Edit(veiculo, QStringLiteral("Cód Interno"), QStringLiteral("EditCINT"), 8, 18, 110);
    EditPLACA = Edit(veiculo, QStringLiteral("Placa"), QStringLiteral("EditPLACA"), 124, 18, 100);
    EditRENAVAM = Edit(veiculo, QStringLiteral("Renavam"), QStringLiteral("EditRENAVAM"), 230, 18, 130);
    EditTARA = Edit(veiculo, QStringLiteral("Tara"), QStringLiteral("EditTARA"), 366, 18, 90);
    EditCAPKG = Edit(veiculo, QStringLiteral("Capacidade KG"), QStringLiteral("EditCAPKG"), 462, 18, 110);
    EditCAPM3 = Edit(veiculo, QStringLiteral("Capacidade M3"), QStringLiteral("EditCAPM3"), 578, 18, 110);
    ComboBoxUFVeiculo =
        Combo(veiculo, QStringLiteral("UF"), QStringLiteral("ComboBoxUFVeiculo"), 694, 18, 80, {}, true);
    ComboBoxTPROD =
        Combo(veiculo, QStringLiteral("Tipo de Rodado"), QStringLiteral("ComboBoxTPROD"), 8, 60, 200);
    ComboBoxTPCAR =
        Combo(veiculo, QStringLiteral("Tipo de Carroceria"), QStringLiteral("ComboBoxTPCAR"), 214, 60, 200);

    ComboBoxCUNID = Combo(this, QStringLiteral("Cód Unid"), QStringLiteral("ComboBoxCUNID"), 204, 58, 90);
    EditQCARGA = Edit(this, QStringLiteral("Qtd Carga"), QStringLiteral("EditQCARGA"), 300, 58, 130);
    EditVCARGA = Edit(this, QStringLiteral("Valor Carga"), QStringLiteral("EditVCARGA"), 436, 58, 130);

    auto* percurso = new QGroupBox(QStringLiteral("Percurso"), this);
    percurso->setGeometry(8, 228, 300, 240);
    ComboBoxUFPercurso = new QComboBox(percurso);
    ComboBoxUFPercurso->setObjectName(QStringLiteral("ComboBoxUFPercurso"));
    ComboBoxUFPercurso->setGeometry(8, 20, 80, 24);
    ListaEditavel(ComboBoxUFPercurso, QStringLiteral("UF do percurso"));
    ListBoxPercurso = new QListWidget(percurso);
    ListBoxPercurso->setObjectName(QStringLiteral("ListBoxPercurso"));
    ListBoxPercurso->setGeometry(8, 50, 200, 182);
    ListBoxPercurso->setToolTip(
        QStringLiteral("Percursos - Não colocar UF de Inicio e Fim somente os intermediários"));
    btnAddPercurso =
        Botao(percurso, QStringLiteral("Adicionar"), QStringLiteral("btnAddPercurso"), 214, 20, 78);
    btnDelPercurso =
        Botao(percurso, QStringLiteral("Remover"), QStringLiteral("btnDelPercurso"), 214, 54, 78);
    btnCimaPercurso =
        Botao(percurso, QStringLiteral("Subir"), QStringLiteral("btnCimaPercurso"), 214, 88, 78);
    btnBaixoPercurso =
        Botao(percurso, QStringLiteral("Descer"), QStringLiteral("btnBaixoPercurso"), 214, 122, 78);

    auto* carga = new QGroupBox(QStringLiteral("Carregamentos"), this);
    carga->setGeometry(314, 228, 440, 240);
    ComboBoxUFCarga = new QComboBox(carga);
    ComboBoxUFCarga->setObjectName(QStringLiteral("ComboBoxUFCarga"));
    ComboBoxUFCarga->setGeometry(8, 20, 70, 24);
    ListaEditavel(ComboBoxUFCarga, QStringLiteral("UF de carregamento"));
    ComboBoxMunCarga = new QComboBox(carga);
    ComboBoxMunCarga->setObjectName(QStringLiteral("ComboBoxMunCarga"));
    ComboBoxMunCarga->setGeometry(84, 20, 260, 24);
    ListaEditavel(ComboBoxMunCarga, QStringLiteral("Município de carregamento"));
    ListBoxCarga = new QListWidget(carga);
    ListBoxCarga->setObjectName(QStringLiteral("ListBoxCarga"));
    ListBoxCarga->setGeometry(8, 50, 336, 182);
    btnAddCarga = Botao(carga, QStringLiteral("Adicionar"), QStringLiteral("btnAddCarga"), 350, 20, 82);
    btnDelCarga = Botao(carga, QStringLiteral("Remover"), QStringLiteral("btnDelCarga"), 350, 54, 82);

    btnCondutores = Botao(this, QStringLiteral("Condutores"), QStringLiteral("btnCondutores"), 762, 236, 230);
    btnReboques = Botao(this, QStringLiteral("Reboques"), QStringLiteral("btnReboques"), 762, 270, 230);
    btnDescarrega =
        Botao(this, QStringLiteral("Descarregamentos"), QStringLiteral("btnDescarrega"), 762, 304, 230);
    btnSeguro = Botao(this, QStringLiteral("Seguro"), QStringLiteral("btnSeguro"), 762, 338, 230);

    EditINFCPL = Edit(this, QStringLiteral("Informação Complementar, usar \"|\" (Pipe) para quebra de Linha"),
                      QStringLiteral("EditINFCPL"), 8, 472, 984);
    EditINFADFISCO = Edit(this, QStringLiteral("Informação ao Fisco, usar \"|\" (Pipe) para quebra de Linha"),
                          QStringLiteral("EditINFADFISCO"), 8, 526, 984);
    btnSalvar = Botao(this, QStringLiteral("Salvar"), QStringLiteral("btnSalvar"), 876, 590, 116);

    AplicarPadroes();
    LimitarPelaTabela(QStringLiteral("MDF"), {EditINFCPL, EditINFADFISCO, EditQCARGA, EditVCARGA});
    // The three boxes bound to an element here are the ones btnSalvarClick passes to
    // ConferirElemento; another bound box has to be added to that loop as well to be checked on
    // saving.
    VincularElemento(EditCIOT, TElemento::CIOT, QStringLiteral("CIOT"));
    VincularElemento(EditRNTRC, TElemento::RNTRC, QStringLiteral("RNTRC"));
    VincularElemento(EditPLACA, TElemento::Placa, QStringLiteral("Placa"));
    LimitarPelaColuna(EditRENAVAM, QStringLiteral("MDF"), QStringLiteral("VEIC_RENAVAM"));
    LimitarPelaColuna(EditCINT, QStringLiteral("MDF"), QStringLiteral("VEIC_CINT"));
    setWindowTitle(LegendaLoja(QStringLiteral("MDF")));
    // Set after the window's own settings, which give every edit its upper-case validator.
    for (QLineEdit* e : {EditSERIE, EditNMDF, EditTARA, EditCAPKG, EditCAPM3})
        mdfeui::CampoInteiro(e);
    // CampoInteiro still lets a decimal comma be typed, so series and number are narrowed to
    // digits afterwards; swapping the calls could bring the comma back.
    janelas::SomenteDigitos(EditSERIE);
    janelas::SomenteDigitos(EditNMDF);
    VincularCampo(EditQCARGA, TCampo::QTD);
    VincularCampo(EditVCARGA, TCampo::Valor);
    VincularCampo(EditINFCPL, TCampo::Texto);
    VincularCampo(EditINFADFISCO, TCampo::Texto);

    // The combo boxes must be filled before CarregarDados runs, since it selects their entries by
    // code or by text.
    m_preenchendo = true;
    preencher(ComboBoxTPEMIT, TMDF::CarregarTiposEmitente);
    preencher(ComboBoxTPROD, TMDF::CarregarTiposRodado);
    preencher(ComboBoxTPCAR, TMDF::CarregarTiposCarroceria);
    for (QComboBox* c :
         {ComboBoxUFINI, ComboBoxUFFIM, ComboBoxUFVeiculo, ComboBoxUFPercurso, ComboBoxUFCarga})
        preencher(c, TMDF::CarregarUFs);
    preencher(ComboBoxCUNID, TMDF::CarregarUnidades);
    if (Config)
        janelas::DefinirTexto(ComboBoxUFCarga, Config->UFEmissor());
    // Called by hand because its signal is connected only further down; without it the town list
    // would not match the state just preselected.
    ComboBoxUFCargaChange();
    m_preenchendo = false;

    for (QLineEdit* e : {EditSERIE, EditNMDF, EditRNTRC, EditCIOT, EditCINT, EditPLACA, EditRENAVAM, EditTARA,
                         EditCAPKG, EditCAPM3, EditQCARGA, EditVCARGA, EditINFCPL, EditINFADFISCO})
        connect(e, &QLineEdit::textChanged, this, [this] { alterado(); });
    // The state boxes of the route and of the loading group are missing from this list on purpose
    // of their role: they only offer choices, and the manifest changes when "Adicionar" puts a
    // line in the list, which calls alterado itself.
    for (QComboBox* c : {ComboBoxUFINI, ComboBoxUFFIM, ComboBoxTPEMIT, ComboBoxTPROD, ComboBoxTPCAR,
                         ComboBoxUFVeiculo, ComboBoxCUNID, ComboBoxMunCarga})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { alterado(); });
    connect(ComboBoxUFCarga, &QComboBox::currentIndexChanged, this, [this] { ComboBoxUFCargaChange(); });
    connect(btnAddPercurso, &QPushButton::clicked, this, [this] { btnAddPercursoClick(); });
    connect(btnDelPercurso, &QPushButton::clicked, this, [this] { btnDelPercursoClick(); });
    // The argument is the step in rows: -1 moves the chosen state one line up, 1 one line down.
    connect(btnCimaPercurso, &QPushButton::clicked, this, [this] { MoverPercurso(-1); });
    connect(btnBaixoPercurso, &QPushButton::clicked, this, [this] { MoverPercurso(1); });
    connect(btnAddCarga, &QPushButton::clicked, this, [this] { btnAddCargaClick(); });
    connect(btnDelCarga, &QPushButton::clicked, this, [this] { btnDelCargaClick(); });
    connect(btnCondutores, &QPushButton::clicked, this, [this] { abrir<TFormMDF_Condutores>(); });
    connect(btnReboques, &QPushButton::clicked, this, [this] { abrir<TFormMDF_Reboques>(); });
    connect(btnDescarrega, &QPushButton::clicked, this, [this] { abrir<TFormMDF_Descargas>(); });
    connect(btnSeguro, &QPushButton::clicked, this, [this] { abrir<TFormMDF_Seguros>(); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
    // The code is kept with the record, but layout 3.00 sends a CIOT only beside the CNPJ/CPF of who
    // generated it, which no box holds: the user learns it when typing one, not from a manifest without it.
    connect(EditCIOT, &QLineEdit::editingFinished, this, [this] {
        // The signal comes each time the box is left or Enter is pressed, so m_ciotAvisado
        // remembers the last code warned about. Typing a code warns once; leaving the box again
        // unchanged stays quiet; a different code warns again.
        const QString ciot = EditCIOT->text().trimmed();
        if (m_preenchendo || ciot.isEmpty() || ciot == m_ciotAvisado)
            return;
        // Stored before the message appears, because the dialog takes the focus from the box and
        // can raise editingFinished a second time.
        m_ciotAvisado = ciot;
        TKdBase::MostrarAviso(
            QStringLiteral("O CIOT fica guardado no cadastro, mas não vai no MDF-e: o leiaute 3.00 "
                           "só aceita o CIOT junto do CNPJ/CPF de quem o gerou, que o sistema "
                           "não guarda."));
    });
}

TFormMDF2::~TFormMDF2() = default;

// Setting text or an index from code fires the same signals as the user does; the flag keeps
// loading a record from marking it as changed.
void TFormMDF2::alterado() {
    if (!m_preenchendo)
        Salvo = false;
}

// Returns false only when the user declines the question. A new or cloned manifest is stored here,
// before any editing, so the sub-windows have a real id to attach their rows to, and leaving
// without saving does not undo that row. Once it exists Acao becomes 3 and the window behaves as a
// plain edit. Example: Acao 2 with ID_MDF 7 clones it, ID_MDF becomes the copy's id, say 12, and
// CarregarDados reads 12.
bool TFormMDF2::Iniciar() {
    if (Acao == 2) {
        if (!TKdBase::Confirmar(QStringLiteral("Confirma a clonagem da MDF selecionada?")))
            return false;
        TMDF m;
        m.ID_MDF = ID_MDF;
        // A source that is gone gives no row to open.
        if (!m.Clonar() || m.ID_MDF <= 0)
            throw Exception(QStringLiteral("MDF não encontrado."));
        // Replaced only after the check above, so ID_MDF names either the untouched source or a
        // clone that exists.
        ID_MDF = m.ID_MDF;
        Acao = 3;
    } else if (Acao == 1) {
        if (!TKdBase::Confirmar(QStringLiteral("Deseja criar um novo MDF?")))
            return false;
        TMDF m;
        m.Inserir();
        ID_MDF = m.ID_MDF;
        Acao = 3;
    }
    CarregarDados();
    return true;
}

void TFormMDF2::AoAtivar() {
    // Runs once: coming back from a sub-window keeps what was typed (the sub-windows write rows this
    // window does not show). A creation or clone that fails closes the window, its error going on to the
    // program's handler: the source manifest is never opened in place of a failed clone, a save would
    // overwrite it.
    janelas::AbrirOuFechar(this, m_fechando, [this] { return Iniciar(); });
}

// Reads the record before raising m_preenchendo, then fills every box with the flag up, so the
// signals fired on the way do not reach Salvo. Flag and Salvo are set together at the end, when
// the screen equals what is stored.
void TFormMDF2::CarregarDados() {
    TMDF m;
    m.ID_MDF = ID_MDF;
    m.Carregar();
    m_preenchendo = true;
    // An empty start date is shown as kSemData, and btnSalvarClick turns that same value back into
    // 0; both places must use the one constant or an empty date would be saved as a real one.
    dtpInicioViagem->setDateTime(DataVazia(m.DHINIVIAGEM) ? kSemData : DateTimeToQDateTime(m.DHINIVIAGEM));
    janelas::SelecionarCodigo(ComboBoxTPEMIT, m.TPEMIT);
    EditSERIE->setText(QString::number(m.SERIE));
    EditNMDF->setText(QString::number(m.NMDF));
    janelas::DefinirTexto(ComboBoxUFINI, m.UFINI);
    janelas::DefinirTexto(ComboBoxUFFIM, m.UFFIM);
    EditRNTRC->setText(m.RNTRC);
    EditCIOT->setText(m.CIOT);
    // A code that came with the record counts as already warned about, so passing through the box
    // without changing it shows no message.
    m_ciotAvisado = m.CIOT.trimmed();
    EditCINT->setText(m.VEIC_CINT);
    EditPLACA->setText(m.VEIC_PLACA);
    EditRENAVAM->setText(m.VEIC_RENAVAM);
    EditTARA->setText(QString::number(m.VEIC_TARA));
    EditCAPKG->setText(QString::number(m.VEIC_CAP_KG));
    EditCAPM3->setText(QString::number(m.VEIC_CAP_M3));
    janelas::SelecionarCodigo(ComboBoxTPROD, m.VEIC_TPROD);
    janelas::SelecionarCodigo(ComboBoxTPCAR, m.VEIC_TPCAR);
    janelas::DefinirTexto(ComboBoxUFVeiculo, m.VEIC_UF);
    janelas::SelecionarCodigo(ComboBoxCUNID, m.CUNID);
    EditQCARGA->setText(TKdBase::FormatarValor(4, false, m.QCARGA));
    EditVCARGA->setText(TKdBase::FormatarValor(2, false, m.VCARGA));
    EditINFCPL->setText(m.INFCPL);
    EditINFADFISCO->setText(m.INFADFISCO);

    TMemDataset dados;
    ListBoxPercurso->clear();
    m.ListarPercursos(dados);
    for (dados.First(); !dados.Eof(); dados.Next()) {
        const QString uf = dados.FieldByName(QStringLiteral("UFPER")).AsString();
        // The record gives only the abbreviation, so its code is looked up in the combo box. For a
        // state not found, findText gives -1 and the code ends up 0, which does no harm to saving:
        // SalvarPercursos receives the texts alone.
        ListBoxPercurso->addItem(
            item(uf, ComboBoxUFPercurso->itemData(ComboBoxUFPercurso->findText(uf)).toInt()));
    }
    ListBoxCarga->clear();
    m.ListarCarregamentos(dados);
    // Name and code both come from the stored row, not from ComboBoxMunCarga, which holds the
    // towns of a single state while the saved towns may belong to another.
    for (dados.First(); !dados.Eof(); dados.Next())
        ListBoxCarga->addItem(item(dados.FieldByName(QStringLiteral("XMUNCARREGA")).AsString(),
                                   dados.FieldByName(QStringLiteral("CMUNCARREGA")).AsInteger()));
    m_preenchendo = false;
    Salvo = true;
}

void TFormMDF2::btnAddPercursoClick() {
    // Only a state of the list goes into the route; nothing typed that names none.
    if (!ListaAceita(ComboBoxUFPercurso) || ComboBoxUFPercurso->currentIndex() < 0)
        return;
    // Appended at the end; the user then puts it in its place with "Subir" and "Descer", as the
    // list order is the order saved.
    ListBoxPercurso->addItem(item(ComboBoxUFPercurso->currentText(), janelas::Codigo(ComboBoxUFPercurso)));
    alterado();
}

void TFormMDF2::btnDelPercursoClick() {
    // With no line chosen nothing is removed, and nothing changed.
    if (QListWidgetItem* item = ListBoxPercurso->takeItem(ListBoxPercurso->currentRow())) {
        // takeItem removes the line from the widget and passes its ownership here, so it must be
        // deleted by hand.
        delete item;
        alterado();
    }
}

// Moves the chosen state by one step and does nothing with no line chosen (row -1) or at either
// end of the list.
void TFormMDF2::MoverPercurso(int passo) {
    const int de = ListBoxPercurso->currentRow();
    const int para = de + passo;
    if (de < 0 || para < 0 || para >= ListBoxPercurso->count())
        return;
    // takeItem runs first, as the argument, so the target row counts in the shortened list. In A,
    // B, C, moving A down gives de 0 and para 1: B, C remain and A enters at 1, giving B, A, C.
    // Moving C up gives de 2 and para 1: A, B remain and the result is A, C, B.
    ListBoxPercurso->insertItem(para, ListBoxPercurso->takeItem(de));
    // The selection follows the moved line, so repeated clicks carry the same state further.
    ListBoxPercurso->setCurrentRow(para);
    alterado();
}

void TFormMDF2::ComboBoxUFCargaChange() {
    // Listing the state's towns changes nothing of the manifest: only a town chosen or added counts.
    const bool antes = m_preenchendo;
    // The previous value is put back instead of false, because the constructor calls this with the
    // flag already up and must find it still up afterwards.
    m_preenchendo = true;
    // The town typed stays: found in the new state's list it is that state's, otherwise "Adicionar"
    // refuses it by name.
    janelas::TComboTexto c(ComboBoxMunCarga);
    TMDF::CarregarMunicipios(c, ComboBoxUFCarga->currentText());
    m_preenchendo = antes;
}

// The state is checked before the town, and the line takes the list's own spelling and code, not
// the typed text: a name typed without accents is stored with them.
void TFormMDF2::btnAddCargaClick() {
    int codigo = 0;
    QString nome;
    if (!ListaAceita(ComboBoxUFCarga) || !mdfeui::MunicipioDaLista(ComboBoxMunCarga, codigo, nome))
        return;
    ListBoxCarga->addItem(item(nome, codigo));
    alterado();
}

void TFormMDF2::btnDelCargaClick() {
    // With no line chosen nothing is removed, and nothing changed.
    if (QListWidgetItem* item = ListBoxCarga->takeItem(ListBoxCarga->currentRow())) {
        // Ownership came here with takeItem, as in btnDelPercursoClick.
        delete item;
        alterado();
    }
}

// Opens any of the four sub-windows as a modal window on the stack, gone when the call returns.
// They get the id of the stored manifest, so they can be used before this window is saved.
template <class J> void TFormMDF2::abrir() {
    J j(this);
    j.SetDono(this);
    j.ID_MDF = ID_MDF;
    // Only the unloading window receives TPEMIT; if constexpr drops the line for the other types,
    // which therefore need no such member. The value is the one on screen, perhaps not saved yet.
    if constexpr (std::is_same_v<J, TFormMDF_Descargas>)
        j.TPEMIT = janelas::Codigo(ComboBoxTPEMIT);
    janelas::MostrarModal(j);
}

// All checks come before the first write, so a refused box leaves the stored manifest as it was
// and the window open.
void TFormMDF2::btnSalvarClick() {
    for (QLineEdit* e : {EditRNTRC, EditCIOT, EditPLACA})
        if (!ConferirElemento(e))
            return;
    if (!ListasAceitas())
        return;
    // Starts from an empty object, not from the stored record: a box added to the window must be
    // copied here too, or its field goes to Alterar with the default of TMDF.
    TMDF m;
    m.ID_MDF = ID_MDF;
    m.TPEMIT = janelas::Codigo(ComboBoxTPEMIT);
    m.SERIE = mdfeui::TextoInteiro(EditSERIE->text());
    m.NMDF = mdfeui::TextoInteiro(EditNMDF->text());
    m.UFINI = TextoSelecionado(ComboBoxUFINI);
    m.UFFIM = TextoSelecionado(ComboBoxUFFIM);
    m.RNTRC = EditRNTRC->text();
    m.CIOT = EditCIOT->text();
    m.VEIC_CINT = EditCINT->text();
    m.VEIC_PLACA = EditPLACA->text();
    m.VEIC_RENAVAM = EditRENAVAM->text();
    // Converted again although leaving the box already re-writes it, so the result does not depend
    // on that: "12,5" gives 12 and an empty box 0.
    m.VEIC_TARA = mdfeui::TextoInteiro(EditTARA->text());
    m.VEIC_CAP_KG = mdfeui::TextoInteiro(EditCAPKG->text());
    m.VEIC_CAP_M3 = mdfeui::TextoInteiro(EditCAPM3->text());
    m.VEIC_TPROD = janelas::Codigo(ComboBoxTPROD);
    m.VEIC_TPCAR = janelas::Codigo(ComboBoxTPCAR);
    m.VEIC_UF = TextoSelecionado(ComboBoxUFVeiculo);
    m.CUNID = janelas::Codigo(ComboBoxCUNID);
    janelas::LerMoeda(EditQCARGA->text(), m.QCARGA);
    janelas::LerMoeda(EditVCARGA->text(), m.VCARGA);
    m.INFCPL = EditINFCPL->text();
    m.INFADFISCO = EditINFADFISCO->text();
    // The issue date is renewed at each save, so it is the time of the last save and not of the
    // creation.
    m.DHEMI = QDateTimeToDateTime(Relogio::atual().agora());
    m.DHINIVIAGEM = dtpInicioViagem->dateTime() == kSemData
                        ? TDateTime(0)
                        : QDateTimeToDateTime(dtpInicioViagem->dateTime());
    // An edited manifest counts as not sent: a rejected one can go again.
    m.CSTAT = 0;
    // The header goes first, then the two lists; GerarMDFe comes after all three so that it works
    // on a manifest whose parts are already stored.
    m.Alterar();

    // Each line is taken apart again into the name and the code that item() stored with it, in the
    // order shown.
    std::vector<std::pair<QString, int>> cargas;
    for (int i = 0; i < ListBoxCarga->count(); ++i)
        cargas.emplace_back(ListBoxCarga->item(i)->text(), ListBoxCarga->item(i)->data(Qt::UserRole).toInt());
    m.SalvarCarregamentos(cargas);
    QStringList ufs;
    for (int i = 0; i < ListBoxPercurso->count(); ++i)
        ufs << ListBoxPercurso->item(i)->text();
    m.SalvarPercursos(ufs);
    // Set as soon as the data is stored, before the document is generated: should that step throw,
    // the window stays open but leaving it raises no question about unsaved changes.
    Salvo = true;

    {
        // The same m that was just saved fills mc, and SalvarRetorno then receives the result; the
        // block ends the life of mc before the window closes.
        mdfe::TMcMDFe mc;
        m.GerarMDFe(mc, true);
        m.SalvarRetorno(mc, 0, QString());
    }
    // accept() leads to done(), which asks podeFechar, so the flag goes up first.
    m_fechando = true;
    accept();
}

// The single test for leaving. Nothing is asked when there are no unsaved changes or when an
// earlier step of the same closing has already been allowed.
bool TFormMDF2::podeFechar() {
    if (Salvo || m_fechando)
        return true;
    // Yes leaves without saving, as the question says; nothing is stored or signed.
    return TKdBase::Confirmar(QStringLiteral("Deseja sair sem salvar?"));
}

// Covers the window's close button. The base dialog answers a close event by rejecting, which
// calls done(); with m_fechando already up, the question is not asked twice.
void TFormMDF2::closeEvent(QCloseEvent* e) {
    if (!podeFechar()) {
        e->ignore();
        return;
    }
    m_fechando = true;
    TKdPadrao::closeEvent(e);
}

// Accepting and rejecting, including by Esc, end here. Returning without calling the base class
// keeps the dialog open with everything typed still in it.
void TFormMDF2::done(int resultado) {
    if (!podeFechar())
        return;
    m_fechando = true;
    TKdPadrao::done(resultado);
}
