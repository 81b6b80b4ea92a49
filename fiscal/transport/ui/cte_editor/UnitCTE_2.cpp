/*
 * Edits the header of one CT-e in memory and stores it on request. Iniciar turns a new or cloned
 * CT-e into a stored row, CarregarDados copies that row into the controls, and Salvar copies the
 * controls into a fresh TCTE, stores it and then runs GerarCTe. The parties are held in m_partes,
 * and MostrarParte repaints a party's row from it. Flags steer the rest: m_preenchendo keeps fills
 * by the program from counting as edits, m_salvo tells whether edits are pending, and m_fechando
 * and m_cancelado let the window close without a question.
 */
#include "fiscal/transport/ui/cte_editor/UnitCTE_2.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "app/ui/ApoioJanelas.h"
#include "app/ui/CaixaElemento.h"
#include "cte/services/McCTe.h"
#include "fiscal/comum/ui/CamposJanela.h"
#include "fiscal/transport/PartesCTe.h"
#include "fiscal/transport/libCTE.h"
#include "fiscal/transport/ui/cte_editor/UnitCTE_ICMS.h"
#include "fiscal/transport/ui/cte_editor/UnitCTE_Listas.h"
#include "platform/core/ArredondamentoEscrito.h"
#include "platform/core/Excecao.h"
#include "registers/pessoas/libClientes.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

using namespace janelas;

namespace {

// Text that LerMoeda cannot read counts as zero, so callers cannot tell it from a typed 0. The
// total's calculation relies on this: both cases are reported there as a missing value.
Currency lerValor(const QLineEdit* e) {
    Currency v;
    return LerMoeda(e->text(), v) ? v : Currency();
}

QString texto(Currency v) {
    return TKdBase::FormatarValor(2, false, v);
}

// The party rows: the caption of the box, the label's prefix, the control names' suffix.
struct TDescricaoParte {
    const char* caixa;
    const char* prefixo;
    const char* nome;
};
// The rows must stay in the order of TParte, because one index serves this table, Partes, m_partes
// and kComo. Inside the class the plain name kPartes is the count 5, so the table is reached there
// as ::kPartes.
constexpr TDescricaoParte kPartes[] = {{"Tomador", "Tomador: ", "Tomador"},
                                       {"Remetente", "Remetente: ", "Remetente"},
                                       {"Destinátario", "Destinatário: ", "Destinatario"},
                                       {"Expedidor", "Expedidor: ", "Expedidor"},
                                       {"Recebedor", "Recebedor: ", "Recebedor"}};

// The ICMS button serves the situations with values of their own: 00, 90 and other state.
bool temICMS(int cst) {
    return cst == 0 || cst == 90 || cst == 1000;
}

// J lives on the stack and is shown modally, so the call returns once the sub-window is closed.
// Any window opened this way needs a SetDono method and an ID_CTE member.
template <class J> void abrir(QWidget* dono, int idCte) {
    J j(dono);
    j.SetDono(dono);
    j.ID_CTE = idCte;
    MostrarModal(j);
}

} // namespace

std::function<void(TCTE&, bool)> TFormCTE_2::GerarCTe = [](TCTE& e, bool validar) {
    cte::TMcCTe mc;
    // The id is kept aside and put back after generation, so that SalvarRetorno writes to the row
    // that was saved, whatever the engine leaves in ID_CTE while building the document.
    const int id = e.ID_CTE;
    e.GerarCTe(mc, validar);
    e.ID_CTE = id;
    e.SalvarRetorno(mc, 0, QString());
};

TFormCTE_2::TFormCTE_2(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormCTE_2"));
    resize(1000, 710);
    EditSerie = Edit(this, QStringLiteral("Série"), QStringLiteral("EditSerie"), 8, 4, 70);
    EditNCT = Edit(this, QStringLiteral("Número"), QStringLiteral("EditNCT"), 84, 4, 100);
    // Relies on Edit placing the line edit directly inside a QGroupBox. With any other parent the
    // cast gives null, and the next line uses the result at once.
    GroupBoxSerie = qobject_cast<QGroupBox*>(EditSerie->parentWidget());
    GroupBoxSerie->setObjectName(QStringLiteral("GroupBoxSerie"));
    GroupBoxNumero = qobject_cast<QGroupBox*>(EditNCT->parentWidget());
    GroupBoxNumero->setObjectName(QStringLiteral("GroupBoxNumero"));
    ComboBoxCFOP = Combo(this, QStringLiteral("CFOP"), QStringLiteral("ComboBoxCFOP"), 190, 4, 90);
    EditNATOP = Edit(this, QStringLiteral("Naruteza da Operação"), QStringLiteral("EditNATOP"), 286, 4, 400);
    ComboBoxTPCTE = Combo(this, QStringLiteral("Tipo CTE"), QStringLiteral("ComboBoxTPCTE"), 692, 4, 140);
    ComboBoxTPSERV =
        Combo(this, QStringLiteral("Tipo Serviço"), QStringLiteral("ComboBoxTPSERV"), 838, 4, 154);

    auto* inicio = new QGroupBox(QStringLiteral("Início"), this);
    inicio->setGeometry(8, 58, 420, 80);
    ComboBoxUF_Ini =
        Combo(inicio, QStringLiteral("UF"), QStringLiteral("ComboBoxUF_Ini"), 8, 22, 80, {}, true);
    ComboBoxMunicipio_Ini = Combo(inicio, QStringLiteral("Município"),
                                  QStringLiteral("ComboBoxMunicipio_Ini"), 94, 22, 318, {}, true);
    auto* fim = new QGroupBox(QStringLiteral("Fim"), this);
    fim->setGeometry(434, 58, 420, 80);
    ComboBoxUF_Fim = Combo(fim, QStringLiteral("UF"), QStringLiteral("ComboBoxUF_Fim"), 8, 22, 80, {}, true);
    ComboBoxMunicipio_Fim = Combo(fim, QStringLiteral("Município"), QStringLiteral("ComboBoxMunicipio_Fim"),
                                  94, 22, 318, {}, true);
    CheckBoxINDGLOBALIZADO = new QCheckBox(QStringLiteral("Globalizado"), this);
    CheckBoxINDGLOBALIZADO->setObjectName(QStringLiteral("CheckBoxINDGLOBALIZADO"));
    CheckBoxINDGLOBALIZADO->setGeometry(866, 96, 126, 20);

    for (int i = 0; i < kPartes; ++i) {
        const TDescricaoParte& d = ::kPartes[i];
        // Control names are plain ASCII, so Latin-1 reads them correctly; the captions carry
        // accents, as in "Destinatário", and must be read as UTF-8.
        const QString nome = QString::fromLatin1(d.nome);
        TControlesParte& p = Partes[i];
        // The party's box holds its "ID" box (whose double click opens the id for typing), the search
        // and clear buttons and the party's description.
        auto* parte = new QGroupBox(QString::fromUtf8(d.caixa), this);
        parte->setObjectName(QStringLiteral("GroupBox") + nome);
        // The rows are 72 apart and 70 high: the first starts at 142 and the fifth at 142 + 4 * 72
        // = 430, ending at 500, just above the value controls at y1 = 506. A sixth party or a
        // taller row would run into them.
        parte->setGeometry(8, 142 + i * 72, 984, 70);
        p.edit = Edit(parte, QStringLiteral("ID"), QStringLiteral("EditID") + nome, 8, 16, 86);
        p.grupo = qobject_cast<QGroupBox*>(p.edit->parentWidget());
        p.grupo->setObjectName(QStringLiteral("GroupBoxID") + nome);
        p.busca = Botao(parte, QStringLiteral("Buscar"), QStringLiteral("btnBusca") + nome, 100, 34, 70);
        p.limpa = Botao(parte, QStringLiteral("Limpar"), QStringLiteral("btnLimpa") + nome, 176, 34, 70);
        p.label = new QLabel(QString::fromUtf8(d.prefixo), parte);
        p.label->setObjectName(QStringLiteral("Label") + nome);
        // A party at its longest (60 characters, document and state) goes on to a second line.
        p.label->setGeometry(254, 14, 722, 52);
        p.label->setWordWrap(true);
        p.label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }

    constexpr int y1 = 506, y2 = 560, y3 = 614;
    ComboBoxTOMA = Combo(this, QStringLiteral("Tipo Tomador"), QStringLiteral("ComboBoxTOMA"), 8, y1, 130);
    ComboBoxINDIETOMA =
        Combo(this, QStringLiteral("Tipo IE Tomador"), QStringLiteral("ComboBoxINDIETOMA"), 144, y1, 150);
    EditVTPREST =
        Edit(this, QStringLiteral("Valor Tot Serviço"), QStringLiteral("EditVTPREST"), 300, y1, 130);
    btnCalculaTotalServico =
        Botao(this, QStringLiteral("Calcular"), QStringLiteral("btnCalculaTotalServico"), 436, y1 + 18, 80);
    EditVREC = Edit(this, QStringLiteral("Valor á Receber"), QStringLiteral("EditVREC"), 522, y1, 130);
    ComboBoxCST_ICMS = Combo(this, QStringLiteral("CST"), QStringLiteral("ComboBoxCST_ICMS"), 658, y1, 120);
    btnICMS = Botao(this, QStringLiteral("ICMS"), QStringLiteral("btnICMS"), 784, y1 + 18, 80);
    EditRNTRC = Edit(this, QStringLiteral("RNTRC"), QStringLiteral("EditRNTRC"), 8, y2, 110);
    EditVCARGA = Edit(this, QStringLiteral("Valor da Carga"), QStringLiteral("EditVCARGA"), 124, y2, 130);
    EditPROPRED =
        Edit(this, QStringLiteral("Produto Predominante"), QStringLiteral("EditPROPRED"), 260, y2, 280);
    EditXOUTCAT =
        Edit(this, QStringLiteral("Outras Características"), QStringLiteral("EditXOUTCAT"), 546, y2, 290);
    EditValorTranporteUnidade = Edit(this, QStringLiteral("Valor Transp / Und"),
                                     QStringLiteral("EditValorTranporteUnidade"), 842, y2, 150);
    EditXOBS = Edit(this, QStringLiteral("Obs"), QStringLiteral("EditXOBS"), 8, y3, 984);
    btnInfCarga =
        Botao(this, QStringLiteral("Informações da Carga"), QStringLiteral("btnInfCarga"), 8, 672, 180);
    btnNotasFiscais =
        Botao(this, QStringLiteral("Notas Fiscais"), QStringLiteral("btnNotasFiscais"), 194, 672, 150);
    btnCTEAnt = Botao(this, QStringLiteral("CTE Anterior"), QStringLiteral("btnCTEAnt"), 350, 672, 150);
    btnSalvar = Botao(this, QStringLiteral("Salvar"), QStringLiteral("btnSalvar"), 842, 672, 150);

    AplicarPadroes();
    LimitarPelaTabela(QStringLiteral("CTE"), {EditNATOP, EditPROPRED, EditXOUTCAT, EditXOBS, EditRNTRC,
                                              EditVTPREST, EditVREC, EditVCARGA});
    setWindowTitle(LegendaLoja(QStringLiteral("CTE")));
    VincularCampo(EditSerie, TCampo::Numero);
    VincularCampo(EditNCT, TCampo::Numero);
    for (QLineEdit* e : {EditNATOP, EditPROPRED, EditXOUTCAT, EditXOBS})
        VincularCampo(e, TCampo::Texto);
    VincularElemento(EditRNTRC, TElemento::RNTRCCTe, QStringLiteral("RNTRC"));
    for (QLineEdit* e : {EditVTPREST, EditVREC, EditVCARGA, EditValorTranporteUnidade})
        VincularCampo(e, TCampo::Valor);
    for (TControlesParte& p : Partes) {
        VincularCampo(p.edit, TCampo::Numero);
        SomenteDigitos(p.edit);
        // A party's ID is locked until a double click on its box calls LiberarEdicao; MostrarParte
        // locks it again.
        p.edit->setEnabled(false);
    }
    SomenteDigitos(EditSerie);
    SomenteDigitos(EditNCT);

    // No handler is connected yet, so the fills below trigger none. The flag still matters to
    // carregarMunicipios, which puts back the value it found and so leaves it set through both
    // calls.
    m_preenchendo = true;
    EditSerie->setEnabled(false);
    EditNCT->setEnabled(false);
    {
        // The engine fills the fixed lists, then the states; the municipalities follow the state shown.
        TComboQt cfop(ComboBoxCFOP), tipo(ComboBoxTPCTE), servico(ComboBoxTPSERV), toma(ComboBoxTOMA),
            ie(ComboBoxINDIETOMA), cst(ComboBoxCST_ICMS), ufIni(ComboBoxUF_Ini), ufFim(ComboBoxUF_Fim);
        TCTE::CarregarCFOPs(cfop);
        TCTE::CarregarTiposCTe(tipo);
        TCTE::CarregarTiposServico(servico);
        TCTE::CarregarTomadores(toma);
        TCTE::CarregarIndicadoresIE(ie);
        TCTE::CarregarCSTs(cst);
        TCTE::CarregarUFs(ufIni);
        TCTE::CarregarUFs(ufFim);
    }
    // No state is chosen until the CT-e is loaded, so neither end lists municipalities yet.
    Desselecionar(ComboBoxUF_Ini);
    Desselecionar(ComboBoxUF_Fim);
    carregarMunicipios(ComboBoxUF_Ini, ComboBoxMunicipio_Ini);
    carregarMunicipios(ComboBoxUF_Fim, ComboBoxMunicipio_Fim);
    for (QLineEdit* e : {EditVTPREST, EditVREC, EditVCARGA})
        e->setText(QStringLiteral("0,00"));
    // The unit value belongs to the configuration and not to the CT-e, so it is filled here and
    // CarregarDados leaves it alone. Without a configuration it starts at zero.
    EditValorTranporteUnidade->setText(texto(Config ? Config->ValorTranspUndCTE() : Currency()));
    // Called by hand because the box's signal is connected further down; otherwise the ICMS button
    // would not match the first situation shown.
    ComboBoxCST_ICMSChange();
    m_preenchendo = false;

    // Every data control counts as a change, except the state and CST boxes, whose own handlers reload
    // the municipalities or set the ICMS button.
    for (QComboBox* c : {ComboBoxCFOP, ComboBoxMunicipio_Ini, ComboBoxMunicipio_Fim, ComboBoxTPCTE,
                         ComboBoxTPSERV, ComboBoxTOMA, ComboBoxINDIETOMA})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { alterado(); });
    for (QLineEdit* e : {EditSerie, EditNCT, EditNATOP, EditVTPREST, EditVREC, EditRNTRC, EditVCARGA,
                         EditPROPRED, EditXOUTCAT, EditValorTranporteUnidade, EditXOBS})
        connect(e, &QLineEdit::textChanged, this, [this] { alterado(); });
    for (TControlesParte& p : Partes)
        connect(p.edit, &QLineEdit::textChanged, this, [this] { alterado(); });
    connect(CheckBoxINDGLOBALIZADO, &QCheckBox::toggled, this, [this] { alterado(); });
    // During a load the handler does nothing, since CarregarDados fills the municipalities itself
    // right after choosing the state.
    connect(ComboBoxUF_Ini, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_preenchendo)
            carregarMunicipios(ComboBoxUF_Ini, ComboBoxMunicipio_Ini);
    });
    connect(ComboBoxUF_Fim, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_preenchendo)
            carregarMunicipios(ComboBoxUF_Fim, ComboBoxMunicipio_Fim);
    });
    connect(ComboBoxCST_ICMS, &QComboBox::currentIndexChanged, this, [this] { ComboBoxCST_ICMSChange(); });
    // Both Enter and loss of focus raise editingFinished, and EditSerieExit disables the box,
    // which moves the focus away. The enabled test keeps that second signal from running the
    // handler again; the number and the party IDs use the same guard.
    connect(EditSerie, &QLineEdit::editingFinished, this, [this] {
        if (EditSerie->isEnabled())
            EditSerieExit();
    });
    connect(EditNCT, &QLineEdit::editingFinished, this, [this] {
        if (EditNCT->isEnabled())
            EditNCTExit();
    });
    connect(EditVTPREST, &QLineEdit::editingFinished, this, [this] { EditVTPRESTExit(); });
    connect(EditValorTranporteUnidade, &QLineEdit::editingFinished, this,
            [this] { EditValorTranporteUnidadeExit(); });
    for (int i = 0; i < kPartes; ++i) {
        const auto p = static_cast<TParte>(i);
        connect(Partes[i].edit, &QLineEdit::editingFinished, this, [this, p] {
            if (Partes[p].edit->isEnabled())
                EditIDParteEnter(p);
        });
        connect(Partes[i].busca, &QPushButton::clicked, this, [this, p] { btnBuscaParteClick(p, false); });
        connect(Partes[i].limpa, &QPushButton::clicked, this, [this, p] { btnBuscaParteClick(p, true); });
        AoDuploClique(Partes[i].grupo, [this, p] { LiberarEdicao(Partes[p].edit); });
        // No party is held before the load, so there is nothing to clear; MostrarParte enables the
        // button for an id above 0.
        Partes[i].limpa->setEnabled(false);
    }
    AoDuploClique(GroupBoxSerie, [this] { LiberarEdicao(EditSerie); });
    AoDuploClique(GroupBoxNumero, [this] { LiberarEdicao(EditNCT); });
    connect(btnCalculaTotalServico, &QPushButton::clicked, this, [this] { btnCalculaTotalServicoClick(); });
    connect(btnICMS, &QPushButton::clicked, this, [this] { btnICMSClick(); });
    connect(btnInfCarga, &QPushButton::clicked, this, [this] { btnInfCargaClick(); });
    connect(btnNotasFiscais, &QPushButton::clicked, this, [this] { btnNotasFiscaisClick(); });
    connect(btnCTEAnt, &QPushButton::clicked, this, [this] { btnCTEAntClick(); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { Salvar(true); });
}

TFormCTE_2::~TFormCTE_2() = default;

// Does nothing while m_preenchendo is set, so a load does not make the window ask about unsaved
// changes.
void TFormCTE_2::alterado() {
    if (!m_preenchendo)
        m_salvo = false;
}

void TFormCTE_2::LiberarEdicao(QLineEdit* e) {
    e->setEnabled(true);
    e->setFocus();
}

// The earlier flag value is restored instead of a plain false, because this runs both inside a
// load and from the user's change of state. Clearing it in the middle of CarregarDados would make
// the remaining fills count as edits.
void TFormCTE_2::carregarMunicipios(QComboBox* uf, QComboBox* municipios) {
    const bool antes = m_preenchendo;
    m_preenchendo = true;
    TComboQt c(municipios);
    TCTE::CarregarMunicipios(c, uf->currentText());
    m_preenchendo = antes;
}

// Actions 1 and 2 end as 3 once a row exists, and only 3 goes on to load. Cloning CT-e 40 into 57,
// for example, leaves ID_CTE = 57 and Acao = 3, so a later call loads 57 again instead of making
// another copy.
bool TFormCTE_2::Iniciar() {
    if (Acao == 2) {
        if (!TKdBase::Confirmar(QStringLiteral("Deseja clonar a CTE selecionada?"))) {
            // Marks the window as abandoned, so that podeFechar lets it close without asking about
            // changes.
            m_cancelado = true;
            return false;
        }
        TCTE e;
        e.ID_CTE = ID_CTE;
        // A clone is only one that gave a new row: the source is never opened for saving in its place.
        if (!e.Clonar() || e.ID_CTE <= 0 || e.ID_CTE == ID_CTE)
            throw Exception(QStringLiteral("Erro ao clonar CTE!"));
        // Replaced only after the checks above, so a failed clone still leaves ID_CTE naming the
        // source.
        ID_CTE = e.ID_CTE;
        Acao = 3;
    } else if (Acao == 1) {
        if (!TKdBase::Confirmar(QStringLiteral("Deseja criar uma nova CTE?"))) {
            m_cancelado = true;
            return false;
        }
        TCTE e;
        e.Inserir();
        ID_CTE = e.ID_CTE;
        if (ID_CTE > 0)
            Acao = 3;
    }
    // Reached with something other than 3 when Acao was never a known action, or when the insert
    // gave no id above 0. Nothing is loaded then, and the window counts as cancelled.
    if (Acao != 3) {
        m_cancelado = true;
        return false;
    }
    CarregarDados();
    return true;
}

void TFormCTE_2::AoAtivar() {
    // A creation or clone that fails closes the editor; its error goes on to the program's handler.
    janelas::AbrirOuFechar(this, m_fechando, [this] { return Iniciar(); });
}

void TFormCTE_2::CarregarDados() {
    TCTE e;
    e.ID_CTE = ID_CTE;
    e.Carregar();
    // Filling the controls raises their change signals. With the flag set they neither mark the
    // CT-e as changed nor make the state boxes reload their municipalities.
    m_preenchendo = true;
    EditSerie->setText(QString::number(e.SERIE));
    NumeroCarregado(EditNCT, e.NCT);
    // The ids go into m_partes before the loop, because MostrarParte takes the id from there and
    // not from the loaded object.
    m_partes[Tomador] = e.ID_TOMADOR;
    m_partes[Remetente] = e.ID_REMETENTE;
    m_partes[Destinatario] = e.ID_DESTINATARIO;
    m_partes[Expedidor] = e.ID_EXPEDIDOR;
    m_partes[Recebedor] = e.ID_RECEBEDOR;
    for (int i = 0; i < kPartes; ++i)
        MostrarParte(static_cast<TParte>(i));
    SelecionarCodigo(ComboBoxCFOP, e.CFOP);
    SelecionarCodigo(ComboBoxTPCTE, e.TPCTE);
    CheckBoxINDGLOBALIZADO->setChecked(e.INDGLOBALIZADO);
    SelecionarCodigo(ComboBoxTPSERV, e.TPSERV);
    SelecionarCodigo(ComboBoxTOMA, e.TOMA);
    SelecionarCodigo(ComboBoxINDIETOMA, e.INDIETOMA);
    EditVTPREST->setText(texto(e.VTPREST));
    EditVREC->setText(texto(e.VREC));
    // Must follow both texts, as it takes the pair as just filled. The calculation of the total
    // does the same after rewriting them.
    janelas::valorareceber::Carregado(EditVTPREST, EditVREC);
    EditNATOP->setText(e.NATOP);
    SelecionarCodigo(ComboBoxCST_ICMS, e.CST);
    // The box signals only when its index changes, so the button is also set here for a CT-e whose
    // situation was already the one shown.
    ComboBoxCST_ICMSChange();
    EditVCARGA->setText(texto(e.VCARGA));
    // A stored state that is not in the list gives index -1, which leaves the box with nothing
    // selected.
    ComboBoxUF_Ini->setCurrentIndex(ComboBoxUF_Ini->findText(e.UFINI));
    carregarMunicipios(ComboBoxUF_Ini, ComboBoxMunicipio_Ini);
    ComboBoxUF_Fim->setCurrentIndex(ComboBoxUF_Fim->findText(e.UFFIM));
    carregarMunicipios(ComboBoxUF_Fim, ComboBoxMunicipio_Fim);
    // The municipality codes are chosen only now, after both lists were loaded for their states.
    // Chosen earlier, a code would be looked up in the list of the previous state or in an empty
    // one.
    SelecionarCodigo(ComboBoxMunicipio_Ini, e.CMUNINI);
    SelecionarCodigo(ComboBoxMunicipio_Fim, e.CMUNFIM);
    EditPROPRED->setText(e.PROPRED);
    EditXOUTCAT->setText(e.XOUTCAT);
    EditRNTRC->setText(e.RNTRC);
    EditXOBS->setText(e.XOBS);
    m_preenchendo = false;
    // The controls now match the stored row. This comes last, so that the load leaves no pending
    // change behind.
    m_salvo = true;
}

// Repaints one row from m_partes, which holds the party that counts. Callers also use it after a
// refused or abandoned choice, where it puts the previous party's id and description back over
// whatever was typed.
void TFormCTE_2::MostrarParte(TParte p) {
    TControlesParte& c = Partes[p];
    const int id = m_partes[p];
    // The ID's text counts as a change when it differs (a picker closed with nothing chosen changes
    // nothing); a load fills it without counting.
    c.label->setText(QString::fromUtf8(::kPartes[p].prefixo) + TCliente().ObterDescricao(id, true));
    c.edit->setEnabled(false);
    c.edit->setText(QString::number(id));
    c.limpa->setEnabled(id > 0);
}

bool TFormCTE_2::parteAceita(TParte p, int idCliente) {
    // Refused when chosen, so that the CT-e never holds a party it cannot be issued with.
    static constexpr fiscal::TParteDocumento kComo[kPartes] = {
        fiscal::TParteDocumento::Tomador, fiscal::TParteDocumento::Remetente,
        fiscal::TParteDocumento::Destinatario, fiscal::TParteDocumento::Expedidor,
        fiscal::TParteDocumento::Recebedor};
    // The order matters: the document is looked up only for a client that was found, since &&
    // stops at the first refusal. kComo translates the row's index into the role that both checks
    // expect.
    return janelas::ClienteDaParteEncontrado(idCliente, kComo[p]) &&
           janelas::DocumentoDaParteAceito(transporte::DocumentoDoCliente(idCliente), kComo[p]);
}

void TFormCTE_2::btnBuscaParteClick(TParte p, bool limpar) {
    if (limpar) {
        m_partes[p] = 0;
    } else {
        const int id = EscolherCliente(this);
        // A picker that gives no id above 0, or a client that is refused, leaves the previous
        // party in m_partes.
        if (id > 0 && parteAceita(p, id))
            m_partes[p] = id;
    }
    MostrarParte(p);
}

void TFormCTE_2::EditIDParteEnter(TParte p) {
    bool ok = false;
    const int id = Partes[p].edit->text().trimmed().toInt(&ok);
    // Text that is no integer, such as an empty box or a number too large for int, clears the
    // party without any check. A number is taken only if parteAceita agrees: with client 12 held,
    // typing 30 and being refused keeps 12, and MostrarParte shows 12 again.
    if (!ok || parteAceita(p, id))
        m_partes[p] = ok ? id : 0;
    MostrarParte(p);
}

// The text is rewritten from the parsed number, so "007" becomes "7" and an empty box becomes "0".
// The series goes to the configuration at once, whether or not this CT-e is saved later.
void TFormCTE_2::EditSerieExit() {
    const int serie = EditSerie->text().trimmed().toInt();
    EditSerie->setText(QString::number(serie));
    EditSerie->setEnabled(false);
    if (Config)
        Config->SetCTESerie(serie);
}

void TFormCTE_2::EditNCTExit() {
    EditNCT->setEnabled(false);
    // The next new CT-e continues after a number typed by hand.
    NumeroDigitado(EditNCT, TDocumentoNumerado::CTe);
}

void TFormCTE_2::EditVTPRESTExit() {
    // The typed amount gets its two-decimal form first, so SeguirTotal works from the text that
    // stays in the box.
    EditVTPREST->setText(TKdBase::FormatarValorTexto(EditVTPREST->text(), 2, false));
    janelas::valorareceber::SeguirTotal(EditVTPREST, EditVREC);
}

void TFormCTE_2::EditValorTranporteUnidadeExit() {
    EditValorTranporteUnidade->setText(
        TKdBase::FormatarValorTexto(EditValorTranporteUnidade->text(), 2, false));
    if (Config)
        Config->SetValorTranspUndCTE(lerValor(EditValorTranporteUnidade));
}

void TFormCTE_2::btnCalculaTotalServicoClick() {
    // The stored cargo lines count, not what a cargo window may still show.
    const Currency unidade = lerValor(EditValorTranporteUnidade);
    const Currency quantidade = TCTE().SomarQuantidadeCarga(ID_CTE);
    // Without a unit value or a quantity there is nothing to compute: the total typed stays, and the user
    // is told what is missing instead of finding it set to zero.
    const bool semUnidade = unidade == Currency(), semCarga = quantidade == Currency();
    if (semUnidade || semCarga) {
        TKdBase::MostrarAviso(
            QStringLiteral(
                "Para calcular o \"Valor Tot Serviço\" informe %1; o valor digitado fica como está.")
                .arg(semUnidade
                         ? QStringLiteral("o \"Valor Transp / Und\"")
                         : QStringLiteral("a quantidade da carga em \"%1\"").arg(btnInfCarga->text())));
        (semUnidade ? static_cast<QWidget*>(EditValorTranporteUnidade) : btnInfCarga)->setFocus();
        return;
    }
    // With a unit value of 12,50 and a stored quantity of 3 the total is 37,50. It replaces both
    // the service total and the amount to receive, including an amount typed by hand.
    const Currency total = ProdutoComoEscrito(unidade, quantidade);
    EditVTPREST->setText(texto(total));
    EditVREC->setText(EditVTPREST->text());
    janelas::valorareceber::Carregado(EditVTPREST, EditVREC);
}

void TFormCTE_2::ComboBoxCST_ICMSChange() {
    // The index is tested first because code 0 is a real situation here (00), so the code alone is
    // no sign that nothing is chosen.
    btnICMS->setEnabled(ComboBoxCST_ICMS->currentIndex() >= 0 && temICMS(Codigo(ComboBoxCST_ICMS)));
}

void TFormCTE_2::btnICMSClick() {
    const int cst = Codigo(ComboBoxCST_ICMS);
    // The base offered is the amount to receive as it stands on screen, even if it is not yet
    // saved.
    const Currency base = lerValor(EditVREC);
    auto abrirICMS = [&](auto& j, bool comBase) {
        j.SetDono(this);
        j.ID_CTE = ID_CTE;
        // An ordinary if inside a generic lambda: the assignment is compiled for every window
        // passed in, so each needs a VBC member, even the other-state one, which is opened without
        // a base.
        if (comBase)
            j.VBC = base;
        MostrarModal(j);
    };
    if (cst == 0) {
        TFormCTE_ICMS_000 j(this);
        abrirICMS(j, true);
    } else if (cst == 90) {
        TFormCTE_ICMS_090 j(this);
        abrirICMS(j, true);
    } else if (cst == 1000) {
        TFormCTE_ICMS_OUT j(this);
        abrirICMS(j, false);
    } else {
        // The button is disabled for the other situations, so this only matters when the method is
        // called directly. No window was opened, so there is nothing to refresh.
        return;
    }
    aoVoltar();
}

void TFormCTE_2::btnInfCargaClick() {
    abrir<TFormCTE_INF_CARGA>(this, ID_CTE);
    aoVoltar();
}

void TFormCTE_2::btnNotasFiscaisClick() {
    abrir<TFormCTE_CHAVES>(this, ID_CTE);
    aoVoltar();
}

void TFormCTE_2::btnCTEAntClick() {
    abrir<TFormCTE_CHAVES_ANT_CTE>(this, ID_CTE);
    aoVoltar();
}

void TFormCTE_2::aoVoltar() {
    // The sub-windows write their own rows (cargo, keys, ICMS), never the header: what was typed here and
    // not yet saved stays as typed. Only the ICMS button follows the situation shown.
    ComboBoxCST_ICMSChange();
}

bool TFormCTE_2::Salvar(bool explicito) {
    // The RNTRC check belongs to the "Salvar" button; a call with explicito false skips it and
    // goes straight to the lists.
    if (explicito && !ConferirElemento(EditRNTRC))
        return false;
    // A state typed that names none is refused by name on every road that stores it.
    if (!ListasAceitas())
        return false;
    // The object is not loaded from the row first. A header field added to the window must
    // therefore be copied here as well as in CarregarDados, or TCTE::Salvar sees only the object's
    // starting value.
    TCTE e;
    e.ID_CTE = ID_CTE;
    e.ID_TOMADOR = m_partes[Tomador];
    e.ID_REMETENTE = m_partes[Remetente];
    e.ID_DESTINATARIO = m_partes[Destinatario];
    e.ID_EXPEDIDOR = m_partes[Expedidor];
    e.ID_RECEBEDOR = m_partes[Recebedor];
    // The tax regime is taken from the configuration at each save and is not a control of this
    // window; without a configuration it is 0.
    e.CRT = Config ? Config->CRT_Emissor() : 0;
    e.SERIE = EditSerie->text().toInt();
    e.NCT = EditNCT->text().toInt();
    e.CFOP = Codigo(ComboBoxCFOP);
    e.TPCTE = Codigo(ComboBoxTPCTE);
    e.TPSERV = Codigo(ComboBoxTPSERV);
    e.TOMA = Codigo(ComboBoxTOMA);
    e.INDIETOMA = Codigo(ComboBoxINDIETOMA);
    e.INDGLOBALIZADO = CheckBoxINDGLOBALIZADO->isChecked();
    e.VTPREST = lerValor(EditVTPREST);
    e.VREC = lerValor(EditVREC);
    e.NATOP = EditNATOP->text();
    e.CST = Codigo(ComboBoxCST_ICMS);
    e.CMUNINI = Codigo(ComboBoxMunicipio_Ini);
    e.VCARGA = lerValor(EditVCARGA);
    e.CMUNFIM = Codigo(ComboBoxMunicipio_Fim);
    e.UFINI = TextoSelecionado(ComboBoxUF_Ini);
    e.UFFIM = TextoSelecionado(ComboBoxUF_Fim);
    e.XMUNINI = ComboBoxMunicipio_Ini->currentText();
    e.XMUNFIM = ComboBoxMunicipio_Fim->currentText();
    e.PROPRED = EditPROPRED->text();
    e.XOUTCAT = EditXOUTCAT->text();
    // A number is padded to its 8 digits; "ISENTO", or a text with letters the check will name, is kept
    // as typed.
    const QString rntrc = EditRNTRC->text().trimmed();
    const bool numero = std::all_of(rntrc.cbegin(), rntrc.cend(), [](QChar ch) { return ch.isDigit(); });
    // "123456", for example, is stored as "00123456".
    e.RNTRC = numero ? TKdBase::PreencherEsquerda(rntrc, QStringLiteral("0"), 8) : rntrc;
    e.XOBS = EditXOBS->text();
    // On a refusal m_salvo keeps its value, no document is generated and the window stays open
    // with what was typed.
    if (!e.Salvar())
        return false;
    // Set before generation because the row is already stored. If GerarCTe raises, the window
    // stays open but no longer treats the header as unsaved.
    m_salvo = true;
    // An empty function skips generation; calling one would raise an exception. It receives the
    // object just saved, and explicito decides whether the layout is validated.
    if (GerarCTe)
        GerarCTe(e, explicito);
    if (explicito) {
        // accept() ends in done(), which asks podeFechar again; the flag marks the closing as
        // already decided.
        m_fechando = true;
        accept();
    }
    return true;
}

bool TFormCTE_2::podeFechar() {
    if (m_salvo || m_cancelado || m_fechando)
        return true;
    // "Sim" leaves without saving, as the question says: nothing is stored nor signed. "Não" stays.
    return TKdBase::Confirmar(QStringLiteral("Deseja sair sem salvar?"));
}

void TFormCTE_2::closeEvent(QCloseEvent* e) {
    if (!podeFechar()) {
        e->ignore();
        return;
    }
    // Set before the base handler runs, because a dialog's closeEvent goes through reject() to
    // done(). Without it the user who agreed to leave would be asked a second time.
    m_fechando = true;
    TKdPadrao::closeEvent(e);
}

// Escape, accept() and reject() all arrive here, not only the window's close button. Returning
// without calling the base keeps the dialog open.
void TFormCTE_2::done(int resultado) {
    if (!podeFechar())
        return;
    m_fechando = true;
    TKdPadrao::done(resultado);
}
