#include "fiscal/transport/ui/cteos/UnitCTEOS_2.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "app/ui/ApoioJanelas.h"
#include "app/ui/CaixaElemento.h"
#include "app/ui/RotuloCortado.h"
#include "cte/services/McCTe.h"
#include "database/GuardaTransacao.h"
#include "database/KdDB.h"
#include "fiscal/comum/ui/CamposJanela.h"
#include "fiscal/transport/PartesCTe.h"
#include "fiscal/transport/libCTEOS.h"
#include "platform/core/Excecao.h"
#include "registers/pessoas/libClientes.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QToolButton>

using janelas::BotaoRapido;
using janelas::Codigo;
using janelas::Combo;
using janelas::DefinirTexto;
using janelas::Desselecionar;
using janelas::Edit;
using janelas::SelecionarCodigo;
using janelas::SomenteDigitos;
using janelas::TComboTexto;

namespace {

QGroupBox* grupo(QWidget* pai, const QString& titulo, int x, int y, int w, int h) {
    auto* g = new QGroupBox(titulo, pai);
    g->setGeometry(x, y, w, h);
    return g;
}

// The column of the newest CT-e OS row (empty with no row).
QString ultimoDaTabela(const QString& coluna) {
    TGuardaTransacao guarda(*DataModulo->Transacao);
    DataModulo->AbrirSQL(QStringLiteral("SELECT FIRST 1 %1 FROM CTEOS ORDER BY ID DESC").arg(coluna));
    const QString v =
        DataModulo->Consulta->IsEmpty() ? QString() : DataModulo->Consulta->Fields(0).AsString();
    DataModulo->Consulta->Close();
    guarda.Commit();
    return v;
}

Currency moeda(const QLineEdit* e) {
    Currency v;
    return janelas::LerMoeda(e->text(), v) ? v : Currency();
}

QString textoMoeda(Currency v) {
    return TKdBase::FormatarValor(2, false, v);
}

} // namespace

TFormCTEOS_2::TFormCTEOS_2(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormCTEOS_2"));
    resize(900, 520);
    EditSerie = Edit(this, QStringLiteral("Série"), QStringLiteral("EditSerie"), 8, 8, 80);
    EditNCT = Edit(this, QStringLiteral("Número"), QStringLiteral("EditNCT"), 94, 8, 110);
    ComboBoxCFOP = Combo(this, QStringLiteral("CFOP"), QStringLiteral("ComboBoxCFOP"), 210, 8, 100);
    EditNATOP = Edit(this, QStringLiteral("Naruteza da Operação"), QStringLiteral("EditNATOP"), 316, 8, 320);
    ComboBoxTPCTEOS = Combo(this, QStringLiteral("Tipo CTE"), QStringLiteral("ComboBoxTPCTEOS"), 642, 8, 110);
    ComboBoxTPSERV =
        Combo(this, QStringLiteral("Tipo Serviço"), QStringLiteral("ComboBoxTPSERV"), 8, 64, 200);
    dtpDHVIAGEM = new QDateTimeEdit(grupo(this, QStringLiteral("Data / Hora da Viagem"), 214, 64, 180, 50));
    dtpDHVIAGEM->setObjectName(QStringLiteral("dtpDHVIAGEM"));
    dtpDHVIAGEM->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
    dtpDHVIAGEM->setCalendarPopup(true);
    dtpDHVIAGEM->setGeometry(8, 20, 164, 24);
    EditVTPREST =
        Edit(this, QStringLiteral("Valor Tot Serviço"), QStringLiteral("EditVTPREST"), 400, 64, 130);
    EditVREC = Edit(this, QStringLiteral("Valor á Receber"), QStringLiteral("EditVREC"), 536, 64, 130);

    auto* inicio = grupo(this, QStringLiteral("Início"), 8, 120, 438, 74);
    ComboBoxUF_Ini =
        Combo(inicio, QStringLiteral("UF"), QStringLiteral("ComboBoxUF_Ini"), 8, 18, 80, {}, true);
    ComboBoxMunicipio_Ini = Combo(inicio, QStringLiteral("Município"),
                                  QStringLiteral("ComboBoxMunicipio_Ini"), 94, 18, 336, {}, true);
    auto* fim = grupo(this, QStringLiteral("Fim"), 454, 120, 438, 74);
    ComboBoxUF_Fim = Combo(fim, QStringLiteral("UF"), QStringLiteral("ComboBoxUF_Fim"), 8, 18, 80, {}, true);
    ComboBoxMunicipio_Fim = Combo(fim, QStringLiteral("Município"), QStringLiteral("ComboBoxMunicipio_Fim"),
                                  94, 18, 336, {}, true);

    auto* tomador = grupo(this, QStringLiteral("Tomador"), 8, 200, 884, 74);
    EditIDTomador = Edit(tomador, QStringLiteral("ID"), QStringLiteral("EditIDTomador"), 8, 18, 90);
    btnBuscaTomador = BotaoRapido(tomador, QStringLiteral("..."), QStringLiteral("btnBuscaTomador"),
                                  QStringLiteral("Busca Cliente"), 104, 38);
    btnLimpaTomador = BotaoRapido(tomador, QStringLiteral("X"), QStringLiteral("btnLimpaTomador"),
                                  QStringLiteral("Limpa Cliente"), 136, 38);
    LabelTomador = new QLabel(QStringLiteral("Tomador:"), tomador);
    LabelTomador->setObjectName(QStringLiteral("LabelTomador"));
    // A taker at its longest (60 characters, document and state) goes on to a second line within the
    // group, beside the search and clear buttons.
    LabelTomador->setGeometry(172, 16, 704, 52);
    LabelTomador->setWordWrap(true);
    LabelTomador->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    EditTAF = Edit(this, QStringLiteral("TAF"), QStringLiteral("EditTAF"), 8, 280, 220);
    GroupBoxTAF = qobject_cast<QGroupBox*>(EditTAF->parentWidget());
    EditTAF->resize(170, 24);
    btnBuscaTAF_NroRegistroEstadual =
        BotaoRapido(GroupBoxTAF, QStringLiteral("..."), QStringLiteral("btnBuscaTAF_NroRegistroEstadual"),
                    QStringLiteral("Preenche com o último registro salvo."), 184, 20);
    EditVEIC_PLACA = Edit(this, QStringLiteral("Placa"), QStringLiteral("EditVEIC_PLACA"), 234, 280, 120);
    EditVEIC_RENAVAM =
        Edit(this, QStringLiteral("Renavam"), QStringLiteral("EditVEIC_RENAVAM"), 360, 280, 150);
    ComboBoxVEIC_UF =
        Combo(this, QStringLiteral("UF Veic."), QStringLiteral("ComboBoxVEIC_UF"), 516, 280, 90, {}, true);
    EditCPLXOBX = Edit(this, QStringLiteral("Observações complementares - Para quebra de Linha use | (pipe)"),
                       QStringLiteral("EditCPLXOBX"), 8, 336, 884);
    EditXDESCRSERV =
        Edit(this, QStringLiteral("Descrição do Serviço"), QStringLiteral("EditXDESCRSERV"), 8, 392, 440);
    btnSalvar = Botao(this, QStringLiteral("Salvar"), QStringLiteral("btnSalvar"), 772, 470, 120);
    btnSalvar->setToolTip(QStringLiteral("Salvar dados em banco e gerar XML"));
    GroupBoxSerie = qobject_cast<QGroupBox*>(EditSerie->parentWidget());
    GroupBoxNCT = qobject_cast<QGroupBox*>(EditNCT->parentWidget());
    GroupBoxIDTomador = qobject_cast<QGroupBox*>(EditIDTomador->parentWidget());

    AplicarPadroes();
    LimitarPelaTabela(QStringLiteral("CTEOS"),
                      {EditNATOP, EditXDESCRSERV, EditVEIC_RENAVAM, EditCPLXOBX, EditVTPREST, EditVREC});
    VincularElemento(EditVEIC_PLACA, TElemento::Placa, QStringLiteral("Placa"));
    for (QLineEdit* e : {EditNATOP, EditCPLXOBX, EditXDESCRSERV})
        VincularCampo(e, TCampo::Texto);
    for (QLineEdit* e : {EditVTPREST, EditVREC})
        VincularCampo(e, TCampo::Valor);
    for (QLineEdit* e : {EditSerie, EditNCT, EditIDTomador, EditTAF, EditVEIC_RENAVAM})
        SomenteDigitos(e);
    setWindowTitle(LegendaLoja(QStringLiteral("CTEOS")));

    m_preenchendo = true;
    EditSerie->setEnabled(false);
    EditNCT->setEnabled(false);
    {
        TComboTexto cfop(ComboBoxCFOP), tipo(ComboBoxTPCTEOS), servico(ComboBoxTPSERV);
        TCTEOS::CarregarCFOPs(cfop);
        TCTEOS::CarregarTiposCTe(tipo);
        TCTEOS::CarregarTiposServico(servico);
    }
    for (QComboBox* c : {ComboBoxUF_Ini, ComboBoxUF_Fim, ComboBoxVEIC_UF}) {
        TComboTexto uf(c);
        DataModulo->CarregarUFs(uf);
        Desselecionar(c);
    }
    UFIniAlterada();
    UFFimAlterada();
    m_preenchendo = false;

    // Every input's change leaves the record unsaved, except the three state lists: theirs reload the
    // municipalities and, at the end of the trip, set the CFOP, none of which is a change of the user's.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (!qobject_cast<QComboBox*>(e->parentWidget()) && !qobject_cast<QDateTimeEdit*>(e->parentWidget()))
            connect(e, &QLineEdit::textChanged, this, [this] { alterado(); });
    for (QComboBox* c : findChildren<QComboBox*>()) {
        if (c == ComboBoxUF_Ini || c == ComboBoxUF_Fim || c == ComboBoxVEIC_UF)
            continue;
        connect(c, &QComboBox::currentIndexChanged, this, [this] { alterado(); });
        // A town typed that names none of the list is stored as typed: typing it is a change as well.
        if (c->isEditable())
            connect(c, &QComboBox::editTextChanged, this, [this] { alterado(); });
    }
    connect(dtpDHVIAGEM, &QDateTimeEdit::dateTimeChanged, this, [this] { alterado(); });

    connect(ComboBoxUF_Ini, &QComboBox::currentIndexChanged, this, [this] { UFIniAlterada(); });
    connect(ComboBoxUF_Fim, &QComboBox::currentIndexChanged, this, [this] { UFFimAlterada(); });
    connect(EditIDTomador, &QLineEdit::editingFinished, this, [this] {
        if (!EditIDTomador->isEnabled())
            return;
        bool ok = false;
        const int id = EditIDTomador->text().trimmed().toInt(&ok);
        if (!ok || tomadorAceito(id))
            ID_Tomador = ok ? id : 0;
        MostrarTomador();
    });
    connect(EditSerie, &QLineEdit::editingFinished, this, [this] {
        if (!EditSerie->isEnabled())
            return;
        const int serie = EditSerie->text().trimmed().toInt();
        EditSerie->setText(QString::number(serie));
        EditSerie->setEnabled(false);
        // Every later new CT-e OS takes this series.
        if (Config)
            Config->SetCTEOSSerie(serie);
    });
    connect(EditNCT, &QLineEdit::editingFinished, this, [this] {
        if (!EditNCT->isEnabled())
            return;
        EditNCT->setEnabled(false);
        janelas::NumeroDigitado(EditNCT, TDocumentoNumerado::CTeOS);
    });
    connect(EditVTPREST, &QLineEdit::editingFinished, this, [this] {
        EditVTPREST->setText(TKdBase::FormatarValorTexto(EditVTPREST->text(), 2, false));
        janelas::valorareceber::SeguirTotal(EditVTPREST, EditVREC);
    });
    connect(EditTAF, &QLineEdit::editingFinished, this, [this] {
        // The charter term has twelve digits; a state registration keeps the number as typed.
        const QString t = EditTAF->text().trimmed();
        if (!DentroDoEstado() && !t.isEmpty())
            EditTAF->setText(t.rightJustified(12, u'0'));
    });
    connect(btnBuscaTomador, &QToolButton::clicked, this, [this] {
        const int id = janelas::EscolherCliente(this);
        if (id > 0 && tomadorAceito(id))
            ID_Tomador = id;
        MostrarTomador();
    });
    connect(btnLimpaTomador, &QToolButton::clicked, this, [this] {
        ID_Tomador = 0;
        MostrarTomador();
    });
    connect(btnBuscaTAF_NroRegistroEstadual, &QToolButton::clicked, this, [this] { btnBuscaTAFClick(); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { Salvar(true); });
    // A double click on the group frees its box.
    for (auto [grupo, edit] : {std::pair{GroupBoxSerie, EditSerie}, std::pair{GroupBoxNCT, EditNCT},
                               std::pair{GroupBoxIDTomador, EditIDTomador}})
        AoDuploClique(grupo, [edit] {
            edit->setEnabled(true);
            edit->setFocus();
        });
    MostrarTomador();
}

TFormCTEOS_2::~TFormCTEOS_2() = default;

bool TFormCTEOS_2::tomadorAceito(int idCliente) {
    // Refused when chosen, so that the CT-e OS never holds a taker it cannot be issued to.
    return janelas::ClienteDaParteEncontrado(idCliente, fiscal::TParteDocumento::Tomador) &&
           janelas::DocumentoDaParteAceito(transporte::DocumentoDoCliente(idCliente),
                                           fiscal::TParteDocumento::Tomador);
}

void TFormCTEOS_2::alterado() {
    if (!m_preenchendo)
        Salvo = false;
}

bool TFormCTEOS_2::DentroDoEstado() const {
    const QString uf = TextoSelecionado(ComboBoxUF_Fim).trimmed();
    return Config && !uf.isEmpty() && uf.compare(Config->UFEmissor().trimmed(), Qt::CaseInsensitive) == 0;
}

void TFormCTEOS_2::UFIniAlterada() {
    const bool antes = m_preenchendo;
    m_preenchendo = true;
    TComboTexto m(ComboBoxMunicipio_Ini);
    DataModulo->CarregarMunicipios(m, ComboBoxUF_Ini->currentText());
    m_preenchendo = antes;
}

void TFormCTEOS_2::UFFimAlterada() {
    const bool antes = m_preenchendo;
    m_preenchendo = true;
    TComboTexto m(ComboBoxMunicipio_Fim);
    DataModulo->CarregarMunicipios(m, ComboBoxUF_Fim->currentText());
    m_preenchendo = antes;
    // Outside the issuer's state the trip is interstate (6353) and carries the charter term; inside,
    // the state registration.
    const bool dentro = DentroDoEstado();
    {
        const QScopedValueRollback<bool> preenchendo(m_preenchendo, true);
        SelecionarCodigo(ComboBoxCFOP, dentro ? 5353 : 6353);
    }
    const QString sentidoAntes = GroupBoxTAF->title();
    GroupBoxTAF->setTitle(dentro ? QStringLiteral("Nº Registro Estadual") : QStringLiteral("TAF"));
    LimitarPelaColuna(EditTAF, QStringLiteral("CTEOS"),
                      dentro ? QStringLiteral("NROREGESTADUAL") : QStringLiteral("TAF"));
    // The layout takes exactly these many digits: the box says so before the document is refused.
    const QString tamanho = QStringLiteral("%1 dígitos").arg(dentro ? 25 : 12);
    EditTAF->setPlaceholderText(tamanho);
    EditTAF->setToolTip(GroupBoxTAF->title() + QStringLiteral(": ") + tamanho);
    const bool mudou = dentro != m_registroEstadual;
    m_registroEstadual = dentro;
    // A number typed for the other meaning is no number of this one: it leaves the box, and the user
    // is told why it went.
    if (mudou && !m_preenchendo && !EditTAF->text().trimmed().isEmpty()) {
        EditTAF->clear();
        TKdBase::MostrarAviso(
            QStringLiteral("Com a UF final %1 o campo \"%2\" passou a ser \"%3\" (%4); o "
                           "número digitado foi apagado.")
                .arg(ComboBoxUF_Fim->currentText(), sentidoAntes, GroupBoxTAF->title(), tamanho));
    }
}

bool TFormCTEOS_2::NumeroTAFValido() {
    const QString t = EditTAF->text().trimmed();
    const int tamanho = DentroDoEstado() ? 25 : 12;
    // The document carries one of the two always: an empty box is told as plainly as a short one.
    if (t.size() == tamanho && TKdBase::ExtrairNumeros(t, true) == t)
        return true;
    TKdBase::MostrarAviso(QStringLiteral("O campo \"%1\" deve ter %2 dígitos (tem %3).")
                              .arg(GroupBoxTAF->title())
                              .arg(tamanho)
                              .arg(t.size()));
    EditTAF->setFocus();
    return false;
}

void TFormCTEOS_2::MostrarTomador() {
    const QString descricao = ID_Tomador > 0 ? TCliente().ObterDescricao(ID_Tomador, true) : QString();
    TRotuloCortado::MostrarNome(LabelTomador, QStringLiteral("Tomador: ") + descricao);
    const bool antes = m_preenchendo;
    m_preenchendo = true;
    EditIDTomador->setText(QString::number(ID_Tomador));
    m_preenchendo = antes;
    EditIDTomador->setEnabled(false);
    btnLimpaTomador->setEnabled(ID_Tomador > 0);
    alterado();
}

void TFormCTEOS_2::btnBuscaTAFClick() {
    EditTAF->setText(
        ultimoDaTabela(DentroDoEstado() ? QStringLiteral("NROREGESTADUAL") : QStringLiteral("TAF")));
}

bool TFormCTEOS_2::Iniciar() {
    if (Acao == TAcao::acClonar) {
        if (!TKdBase::Confirmar(QStringLiteral("Deseja clonar a CTEOS selecionada?")))
            return false;
        // A failed clone leaves nothing to open: the source row is never opened for saving in its place.
        TCTEOS e;
        e.ID_CTEOS = ID_CTEOS;
        bool clonada = false;
        try {
            clonada = e.Clonar() && e.ID_CTEOS > 0 && e.ID_CTEOS != ID_CTEOS;
        } catch (...) {
            ID_CTEOS = 0;
            throw;
        }
        if (!clonada) {
            ID_CTEOS = 0;
            throw Exception(QStringLiteral("Não foi possível clonar a CTEOS!"));
        }
        ID_CTEOS = e.ID_CTEOS;
        Acao = TAcao::acEditar;
    } else if (Acao == TAcao::acNovo) {
        if (!TKdBase::Confirmar(QStringLiteral("Deseja criar uma nova CTEOS?")))
            return false;
        TCTEOS e;
        e.Inserir();
        if (e.ID_CTEOS <= 0)
            return false;
        ID_CTEOS = e.ID_CTEOS;
        Acao = TAcao::acEditar;
    }
    if (Acao == TAcao::acEditar)
        CarregarDados();
    Salvo = true;
    return true;
}

void TFormCTEOS_2::AoAtivar() {
    // A creation or clone that fails closes the editor; its error goes on to the program's handler.
    janelas::AbrirOuFechar(this, m_fechando, [this] { return Iniciar(); });
}

void TFormCTEOS_2::CarregarDados() {
    TCTEOS e;
    e.ID_CTEOS = ID_CTEOS;
    e.Carregar();
    m_preenchendo = true;
    EditSerie->setText(QString::number(e.SERIE));
    janelas::NumeroCarregado(EditNCT, e.NCT);
    ID_Tomador = e.ID_TOMADOR;
    MostrarTomador();
    SelecionarCodigo(ComboBoxCFOP, e.CFOP);
    SelecionarCodigo(ComboBoxTPCTEOS, e.TPCTEOS);
    SelecionarCodigo(ComboBoxTPSERV, e.TPSERV);
    EditVTPREST->setText(textoMoeda(e.VTPREST));
    EditVREC->setText(textoMoeda(e.VREC));
    janelas::valorareceber::Carregado(EditVTPREST, EditVREC);
    if (e.DHVIAGEM > 0)
        dtpDHVIAGEM->setDateTime(DateTimeToQDateTime(e.DHVIAGEM));
    EditNATOP->setText(e.NATOP);
    DefinirTexto(ComboBoxUF_Ini, e.UFINI);
    UFIniAlterada();
    DefinirTexto(ComboBoxUF_Fim, e.UFFIM);
    UFFimAlterada();
    SelecionarCodigo(ComboBoxMunicipio_Ini, e.CMUNINI);
    SelecionarCodigo(ComboBoxMunicipio_Fim, e.CMUNFIM);
    EditTAF->setText(DentroDoEstado() ? e.NROREGESTADUAL : e.TAF);
    EditVEIC_PLACA->setText(e.VEIC_PLACA);
    DefinirTexto(ComboBoxVEIC_UF, e.VEIC_UF);
    EditVEIC_RENAVAM->setText(e.VEIC_RENAVAM);
    EditCPLXOBX->setText(e.CPLXOBX);
    EditXDESCRSERV->setText(e.XDESCRSERV);
    m_preenchendo = false;
    Salvo = true;
}

bool TFormCTEOS_2::Salvar(bool doBotao) {
    // The button's save validates the document: a number of the wrong size is refused by its own name.
    if (doBotao && (!ConferirElemento(EditVEIC_PLACA) || !NumeroTAFValido()))
        return false;
    // A state typed that names none is refused by name on every road that stores it.
    if (!ListasAceitas())
        return false;
    TCTEOS e;
    e.ID_CTEOS = ID_CTEOS;
    e.ID_TOMADOR = ID_Tomador;
    e.SERIE = EditSerie->text().trimmed().toInt();
    e.NCT = EditNCT->text().trimmed().toInt();
    e.CFOP = Codigo(ComboBoxCFOP);
    e.TPCTEOS = Codigo(ComboBoxTPCTEOS);
    e.TPSERV = Codigo(ComboBoxTPSERV);
    e.CST = 40;
    e.VTPREST = moeda(EditVTPREST);
    e.VREC = moeda(EditVREC);
    e.DHVIAGEM = QDateTimeToDateTime(dtpDHVIAGEM->dateTime());
    e.NATOP = EditNATOP->text();
    // No municipality chosen: -1, the code of no item.
    e.CMUNINI = Codigo(ComboBoxMunicipio_Ini);
    e.CMUNFIM = Codigo(ComboBoxMunicipio_Fim);
    e.UFINI = TextoSelecionado(ComboBoxUF_Ini);
    e.UFFIM = TextoSelecionado(ComboBoxUF_Fim);
    e.XMUNINI = ComboBoxMunicipio_Ini->currentText();
    e.XMUNFIM = ComboBoxMunicipio_Fim->currentText();
    if (DentroDoEstado())
        e.NROREGESTADUAL = EditTAF->text().trimmed();
    else
        e.TAF = EditTAF->text().trimmed();
    e.VEIC_PLACA = EditVEIC_PLACA->text();
    e.VEIC_UF = TextoSelecionado(ComboBoxVEIC_UF);
    e.VEIC_RENAVAM = EditVEIC_RENAVAM->text();
    e.CPLXOBX = EditCPLXOBX->text();
    e.XDESCRSERV = EditXDESCRSERV->text();
    if (!e.Salvar())
        return false;
    // The trip time as stored now (a past one raised to the moment of saving): a build refused after
    // it leaves the box showing what the row holds, so the next save takes it as the system's own.
    m_preenchendo = true;
    dtpDHVIAGEM->setDateTime(DateTimeToQDateTime(e.DHVIAGEM));
    m_preenchendo = false;
    Salvo = true;
    {
        // The signed document is stored at once (status 0), ready to be sent from the list.
        cte::TMcCTe mc;
        e.GerarCTeOS(mc, doBotao);
        e.SalvarRetorno(mc, 0, QString());
    }
    if (doBotao) {
        m_fechando = true;
        accept();
    }
    return true;
}

bool TFormCTEOS_2::podeFechar() {
    if (Salvo || m_fechando)
        return true;
    // "Sim" leaves without saving, as the question says: the typed data is dropped, nothing is signed.
    return TKdBase::Confirmar(QStringLiteral("Deseja sair sem salvar?"));
}

void TFormCTEOS_2::closeEvent(QCloseEvent* e) {
    if (!podeFechar()) {
        e->ignore();
        return;
    }
    m_fechando = true;
    TKdPadrao::closeEvent(e);
}

void TFormCTEOS_2::done(int resultado) {
    if (!podeFechar())
        return;
    m_fechando = true;
    TKdPadrao::done(resultado);
}
