/*
 * Edits the transport data of the note ID_NF: freight mode, carrier and vehicle as one record,
 * trailers and volumes as lists. The record is loaded on activation and written by done when
 * something changed, while trailers and volumes are inserted and deleted at once by their own
 * buttons. The freight mode decides whether the carrier boxes may be used and empties them when
 * not. The carrier can be typed or brought in by four buttons, and these fill the boxes without
 * saving. The state has to be set before the town, because it decides which towns are listed.
 */
#include "fiscal/nfe_editor/ui/UnitNF_Transporte.h"

#include "app/api/KdConsultaCNPJ.h"
#include "app/base/KdBase.h"
#include "app/ui/ApoioJanelas.h"
#include "app/ui/CaixaElemento.h"
#include "app/ui/KdInput.h"
#include "fiscal/nfe/libFiscal.h"
#include "fiscal/nfe_editor/ui/ApoioEditorNF.h"
#include "fiscal/nfe_editor/ui/ImpostosItemUI.h"
#include "fiscal/nfe_editor/ui/UnitNF_ConsultaTransportadoras.h"
#include "platform/util/DocumentosBR.h"
#include "registers/pessoas/libClientes.h"
#include "registers/pessoas/libFornecedores.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace editornfui;

namespace {

// Column widths are shares of the grid and add up to 1, here 0.2 + 0.4 + 0.4; the volumes' six
// shares do so too.
const QList<TColunaGrade> kColunasReb = {{"UF", "UF", 0.2}, {"PLACA", "Placa", 0.4}, {"RNTC", "RNTC", 0.4}};
const QList<TColunaGrade> kColunasVol = {
    {"QVOL", "QTD", 0.1},
    {"ESP", "Espécie", 0.2},
    {"MARCA", "Marca", 0.3},
    {"NVOL", "Número", 0.2},
    {.campo = "PESOL", .titulo = "Peso Liquido", .largura = 0.1, .mascara = "0.000"},
    {.campo = "PESOB", .titulo = "Peso Bruto", .largura = 0.1, .mascara = "0.000"}};

// "street, number ,district" as the registry gives it, and as the clients hold it, within 60 characters.
QString endereco(const QString& logradouro, const QString& numero, const QString& separador,
                 const QString& bairro) {
    // The separator before the district is the caller's: with " ,", "Rua A", "10" and "Centro"
    // give "Rua A, 10 ,Centro"; with ", " they give "Rua A, 10, Centro". The cut at 60 falls on
    // the end of the joined text, so a long street costs the district first.
    return (logradouro + QStringLiteral(", ") + numero + separador + bairro).left(60);
}

// An empty or unreadable weight counts as zero, so it does not stop a volume from being added.
Currency peso(const QLineEdit* e) {
    Currency v;
    return janelas::LerMoeda(e->text(), v) ? v : Currency();
}

} // namespace

TFormNF_Transporte::TFormNF_Transporte(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormNF_Transporte"));
    resize(820, 600);
    ComboBoxMODFRETE =
        Combo(this, QStringLiteral("Modalidade "), QStringLiteral("ComboBoxMODFRETE"), 8, 4, 360);

    GroupBoxTranportadora = new QGroupBox(QStringLiteral("Transportadora"), this);
    GroupBoxTranportadora->setObjectName(QStringLiteral("GroupBoxTranportadora"));
    GroupBoxTranportadora->setGeometry(8, 58, 804, 130);
    auto* g = GroupBoxTranportadora;
    ComboBoxUFTransp =
        Combo(g, QStringLiteral("UF"), QStringLiteral("ComboBoxUFTransp"), 8, 18, 80, {}, true);
    ComboBoxMunicipio =
        Combo(g, QStringLiteral("Município"), QStringLiteral("ComboBoxMunicipio"), 92, 18, 240, {}, true);
    EditCNPJCPF = Edit(g, QStringLiteral("CNPJ/CPF"), QStringLiteral("EditCNPJCPF"), 336, 18, 180);
    btnConsultaCNPJ = Botao(g, QStringLiteral("..."), QStringLiteral("btnConsultaCNPJ"), 518, 30, 30);
    EditIE = Edit(g, QStringLiteral("IE"), QStringLiteral("EditIE"), 552, 18, 244);
    EditXNOME = Edit(g, QStringLiteral("Razão / Nome"), QStringLiteral("EditXNOME"), 8, 72, 390);
    EditXENDER = Edit(g, QStringLiteral("Endereço"), QStringLiteral("EditXENDER"), 402, 72, 394);
    btnConsultaAntigos =
        Botao(this, QStringLiteral("Antigos"), QStringLiteral("btnConsultaAntigos"), 376, 14, 100);
    btnConsultaClientes =
        Botao(this, QStringLiteral("Cliente"), QStringLiteral("btnConsultaClientes"), 482, 14, 100);
    btnConsultaFornecedores =
        Botao(this, QStringLiteral("Fornecedores"), QStringLiteral("btnConsultaFornecedores"), 588, 14, 120);

    auto* veiculo = new QGroupBox(QStringLiteral("Veículo"), this);
    veiculo->setGeometry(8, 192, 400, 74);
    EditPlacaVeic = Edit(veiculo, QStringLiteral("Placa"), QStringLiteral("EditPlacaVeic"), 8, 18, 130);
    EditRNTC_Veic = Edit(veiculo, QStringLiteral("RNTC"), QStringLiteral("EditRNTC_Veic"), 142, 18, 160);
    ComboBoxUFVeic =
        Combo(veiculo, QStringLiteral("UF"), QStringLiteral("ComboBoxUFVeic"), 306, 18, 86, {}, true);

    auto* reboque = new QGroupBox(QStringLiteral("Reboque"), this);
    reboque->setGeometry(412, 192, 400, 200);
    EditPlacaReb = Edit(reboque, QStringLiteral("Placa"), QStringLiteral("EditPlacaReb"), 8, 18, 110);
    EditRNTC_Reb = Edit(reboque, QStringLiteral("RNTC"), QStringLiteral("EditRNTC_Reb"), 122, 18, 120);
    ComboBoxUFReboque =
        Combo(reboque, QStringLiteral("UF"), QStringLiteral("ComboBoxUFReboque"), 246, 18, 70, {}, true);
    btnAddReboque = Botao(reboque, QStringLiteral("Adicionar"), QStringLiteral("btnAddReboque"), 320, 22, 74);
    DBGridReb = Grade(reboque, QStringLiteral("DBGridReb"), 8, 72, 310, 120);
    btnExcluirReboque =
        Botao(reboque, QStringLiteral("Excluir"), QStringLiteral("btnExcluirReboque"), 320, 72, 74);

    auto* volumes = new QGroupBox(QStringLiteral("Volumes"), this);
    volumes->setGeometry(8, 396, 804, 196);
    EditQVOL = Edit(volumes, QStringLiteral("Qtd"), QStringLiteral("EditQVOL"), 8, 18, 70);
    EditESP = Edit(volumes, QStringLiteral("Especificação"), QStringLiteral("EditESP"), 82, 18, 150);
    EditMARCA = Edit(volumes, QStringLiteral("Marca"), QStringLiteral("EditMARCA"), 236, 18, 130);
    EditNVOL = Edit(volumes, QStringLiteral("Numeração"), QStringLiteral("EditNVOL"), 370, 18, 110);
    EditPESOB = Edit(volumes, QStringLiteral("Peso Bruto"), QStringLiteral("EditPESOB"), 484, 18, 110);
    EditPESOL = Edit(volumes, QStringLiteral("Peso Liquido"), QStringLiteral("EditPESOL"), 598, 18, 110);
    btnAddVol = Botao(volumes, QStringLiteral("Adicionar"), QStringLiteral("btnAddVol"), 712, 22, 84);
    DBGridVolumes = Grade(volumes, QStringLiteral("DBGridVolumes"), 8, 72, 700, 116);
    btnExcluirVol = Botao(volumes, QStringLiteral("Excluir"), QStringLiteral("btnExcluirVol"), 712, 72, 84);

    m_modeloReb = new TModeloGrade(this);
    LigarGrade(DBGridReb, &BufReb, m_modeloReb);
    m_modeloVol = new TModeloGrade(this);
    LigarGrade(DBGridVolumes, &BufVol, m_modeloVol);
    AplicarPadroes();
    LimitarPelaTabela(QStringLiteral("NF_FRETE"), {EditIE, EditXNOME, EditXENDER});
    VincularElemento(EditPlacaVeic, TElemento::Placa, QStringLiteral("Placa do Veículo"));
    VincularElemento(EditPlacaReb, TElemento::Placa, QStringLiteral("Placa do Reboque"));
    LimitarPelaTabela(QStringLiteral("NF_VOLUMES"), {EditESP, EditMARCA, EditNVOL});
    VincularCampo(EditCNPJCPF, TCampo::CNPJ_CPF);
    VincularCampo(EditPESOB, TCampo::Peso);
    VincularCampo(EditPESOL, TCampo::Peso);
    // A weight keeps the places its column holds.
    LigarAsColunas(QStringLiteral("NF_VOLUMES"), 3);
    SomenteDigitos(EditIE);
    SomenteDigitos(EditQVOL);

    // FormCreate
    setWindowTitle(LegendaLoja(QStringLiteral("Frete / Transporte")));
    limparVolume();
    {
        TComboTexto c(ComboBoxMODFRETE);
        TFiscal::PreencherModFrete(c);
    }
    PreencherUFs(ComboBoxUFTransp);
    PreencherUFs(ComboBoxUFVeic);
    PreencherUFs(ComboBoxUFReboque);
    // CarregarDados sets the states of the carrier and the vehicle but not the trailer's, so this
    // one has to start empty here.
    Desselecionar(ComboBoxUFReboque);

    // Connected after the list is filled, so the filling does not run the handler on a window
    // still being built.
    connect(ComboBoxMODFRETE, &QComboBox::currentIndexChanged, this, [this] { ComboBoxMODFRETEChange(); });
    // A state can be typed or picked: editingFinished covers the first and activated the second. A
    // state set by code does not send activated, which is why definirUF fills the towns itself.
    connect(ComboBoxUFTransp->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { ComboBoxUFTranspExit(); });
    connect(ComboBoxUFTransp, &QComboBox::activated, this, [this] { ComboBoxUFTranspExit(); });
    connect(EditCNPJCPF, &QLineEdit::textChanged, this, [this] { EditCNPJCPFChange(); });
    connect(btnConsultaCNPJ, &QPushButton::clicked, this, [this] { btnConsultaCNPJClick(); });
    connect(btnConsultaAntigos, &QPushButton::clicked, this, [this] { btnConsultaAntigosClick(); });
    connect(btnConsultaClientes, &QPushButton::clicked, this, [this] { btnConsultaClientesClick(); });
    connect(btnConsultaFornecedores, &QPushButton::clicked, this, [this] { btnConsultaFornecedoresClick(); });
    connect(EditPlacaVeic, &QLineEdit::editingFinished, this, [this] { EditPlacaExit(EditPlacaVeic); });
    connect(EditPlacaReb, &QLineEdit::editingFinished, this, [this] { EditPlacaExit(EditPlacaReb); });
    connect(btnAddReboque, &QPushButton::clicked, this, [this] { btnAddReboqueClick(); });
    connect(btnExcluirReboque, &QPushButton::clicked, this, [this] { btnExcluirReboqueClick(); });
    connect(btnAddVol, &QPushButton::clicked, this, [this] { btnAddVolClick(); });
    connect(btnExcluirVol, &QPushButton::clicked, this, [this] { btnExcluirVolClick(); });
    // No text change has happened yet, so the lookup button gets its first enabled state from this
    // call.
    EditCNPJCPFChange();
}

void TFormNF_Transporte::AoAtivar() {
    CarregarDados();
    AtualizarReboques();
    AtualizarVolumes();
    // The remembered state is taken once everything is on screen; done compares with it to decide
    // whether Salvar has to run.
    GuardarCarregado();
}

// Puts the volume boxes back to the values of a new entry: one unit and zero weights, with the
// rest empty. Used at start and after each volume added.
void TFormNF_Transporte::limparVolume() {
    EditQVOL->setText(QStringLiteral("1"));
    EditESP->clear();
    EditMARCA->clear();
    EditNVOL->clear();
    EditPESOB->setText(QStringLiteral("0,000"));
    EditPESOL->setText(QStringLiteral("0,000"));
}

// Sets the state and lists its towns in one step. Callers choose the town afterwards, when the
// list it belongs to is in place.
void TFormNF_Transporte::definirUF(const QString& uf) {
    DefinirTexto(ComboBoxUFTransp, uf);
    PreencherMunicipios(ComboBoxMunicipio, uf);
}

void TFormNF_Transporte::CarregarDados() {
    TFiscal f;
    f.ID_NF = ID_NF;
    // A return of 0 means there is no transport record to show: the window starts in mode 9, whose
    // handler empties the carrier, and the vehicle's state is cleared.
    if (f.CarregarTransporte() == 0) {
        SelecionarCodigo(ComboBoxMODFRETE, 9);
        ComboBoxMODFRETEChange();
        Desselecionar(ComboBoxUFVeic);
        return;
    }
    SelecionarCodigo(ComboBoxMODFRETE, f.MODFRETE);
    // Called directly because choosing the index already selected sends no signal. It has to come
    // before the carrier boxes are filled, since in a mode without a carrier it empties them.
    ComboBoxMODFRETEChange();
    EditCNPJCPF->setText(TKdBase::FormatarCNPJ_CPF(f.CNPJCPF()));
    EditIE->setText(f.IE());
    DescreverEmpresa(EditCNPJCPF);
    definirUF(f.UF);
    // Follows definirUF, which has just refilled the list of towns.
    DefinirTexto(ComboBoxMunicipio, f.XMUN);
    EditXNOME->setText(f.XNOME);
    EditXENDER->setText(f.XENDER);
    DefinirTexto(ComboBoxUFVeic, f.VEIC_UF);
    EditPlacaVeic->setText(f.VEIC_PLACA);
    EditRNTC_Veic->setText(f.VEIC_RNTC);
}

void TFormNF_Transporte::ComboBoxMODFRETEChange() {
    const int modo = Codigo(ComboBoxMODFRETE);
    // Modes 3, 4 and 9 have no carrier of their own.
    const bool transportadora = modo >= 0 && modo < 3;
    GroupBoxTranportadora->setEnabled(transportadora);
    for (QPushButton* b : {btnConsultaAntigos, btnConsultaClientes, btnConsultaFornecedores})
        b->setEnabled(transportadora);
    // The carrier is emptied and not just disabled, because Salvar reads these boxes whatever the
    // mode. Going back to a mode with a carrier does not bring the old data back. The vehicle,
    // trailers and volumes are left alone.
    if (!transportadora) {
        for (QLineEdit* e : {EditCNPJCPF, EditIE, EditXNOME, EditXENDER})
            e->clear();
        // Run after the document is emptied, so that the description follows the text now in the
        // box.
        DescreverEmpresa(EditCNPJCPF);
        Desselecionar(ComboBoxUFTransp);
        Desselecionar(ComboBoxMunicipio);
    }
    EditCNPJCPFChange();
}

void TFormNF_Transporte::ComboBoxUFTranspExit() {
    // Works from the text in the box, so it serves a typed state as well as a picked one.
    PreencherMunicipios(ComboBoxMunicipio, ComboBoxUFTransp->currentText());
}

void TFormNF_Transporte::EditCNPJCPFChange() {
    const QString doc = EditCNPJCPF->text();
    // The lookup is by CNPJ, so a valid document is not enough: a CNPJ has 14 characters without
    // its punctuation and enables the button, while a valid CPF has 11 and does not. It runs on
    // every change of the text, so the button follows the typing.
    btnConsultaCNPJ->setEnabled(TKdBase::ValidarCNPJ_CPF(doc, false) &&
                                util::CNPJouCPFCompacto(doc).size() == 14);
}

void TFormNF_Transporte::btnConsultaCNPJClick() {
    TDadosEmpresa d;
    // A failed lookup answers part of the record at most: what did not come back keeps what was typed.
    // A complete one replaces every field, an empty one included, so nothing of another company stays.
    const bool completa = ConsultarEmpresa(util::CNPJouCPFCompacto(EditCNPJCPF->text()), d);
    CopiarEmpresa(
        d, completa,
        {.nome = EditXNOME,
         .ie = EditIE,
         .documento = EditCNPJCPF,
         .uf = [this](const QString& uf) { definirUF(uf); },
         .municipio = [this](const QString& municipio) { DefinirTexto(ComboBoxMunicipio, municipio); }});
    // A record without street, number and district has no address: no separators alone.
    const bool semEndereco = (d.Logradouro + d.Numero + d.Bairro).trimmed().isEmpty();
    // Three cases: an address that came is written, even from a partial answer; a complete answer
    // without one empties the box; a partial answer without one leaves what was typed.
    if (completa || !semEndereco)
        EditXENDER->setText(semEndereco ? QString()
                                        : endereco(d.Logradouro, d.Numero, QStringLiteral(" ,"), d.Bairro));
}

void TFormNF_Transporte::btnConsultaAntigosClick() {
    TFormNF_ConsultaTransportadoras p(this);
    p.SetDono(this);
    janelas::MostrarModal(p);
    // No document means that nothing was chosen, and the boxes stay as they were.
    if (p.CNPJCPF.isEmpty())
        return;
    EditCNPJCPF->setText(TKdBase::FormatarCNPJ_CPF(p.CNPJCPF));
    EditIE->setText(p.IE);
    DescreverEmpresa(EditCNPJCPF);
    definirUF(p.UF);
    DefinirTexto(ComboBoxMunicipio, p.XMUN);
    EditXNOME->setText(p.XNOME);
    EditXENDER->setText(p.XENDER);
    // Unlike the client and supplier searches, this one also brings the vehicle, so its plate,
    // state and RNTC replace what is on screen.
    DefinirTexto(ComboBoxUFVeic, p.VEIC_UF);
    EditPlacaVeic->setText(p.VEIC_PLACA);
    EditRNTC_Veic->setText(p.VEIC_RNTC);
}

void TFormNF_Transporte::btnConsultaClientesClick() {
    const int id = janelas::EscolherCliente(this);
    // An ID of 0 or less means no client was chosen.
    if (id <= 0)
        return;
    TCliente c;
    c.SetID(id);
    c.Carregar();
    // A client with a CNPJ is taken by it, and by the CPF when the CNPJ is empty.
    EditCNPJCPF->setText(TKdBase::FormatarCNPJ_CPF(c.CNPJ().isEmpty() ? c.CPF() : c.CNPJ()));
    EditIE->setText(c.IE());
    DescreverEmpresa(EditCNPJCPF);
    definirUF(c.UF());
    DefinirTexto(ComboBoxMunicipio, c.Municipio());
    EditXNOME->setText(c.Razao());
    EditXENDER->setText(endereco(c.Logradouro(), c.Numero(), QStringLiteral(", "), c.Bairro()));
}

// Follows the same steps as btnConsultaClientesClick, with a supplier as the source; the vehicle
// boxes are not touched.
void TFormNF_Transporte::btnConsultaFornecedoresClick() {
    const int id = EscolherFornecedor(this);
    if (id <= 0)
        return;
    TFornecedor c;
    c.SetID(id);
    c.Carregar();
    EditCNPJCPF->setText(TKdBase::FormatarCNPJ_CPF(c.CNPJ().isEmpty() ? c.CPF() : c.CNPJ()));
    EditIE->setText(c.IE());
    DescreverEmpresa(EditCNPJCPF);
    definirUF(c.UF());
    DefinirTexto(ComboBoxMunicipio, c.Municipio());
    EditXNOME->setText(c.Razao());
    EditXENDER->setText(endereco(c.Logradouro(), c.Numero(), QStringLiteral(", "), c.Bairro()));
}

void TFormNF_Transporte::EditPlacaExit(QLineEdit* placa) {
    // A state has no meaning without its plate, so emptying a plate also clears the state beside
    // it: EditPlacaVeic acts on ComboBoxUFVeic, and the trailer's plate on ComboBoxUFReboque.
    if (placa->text().trimmed().isEmpty())
        Desselecionar(placa == EditPlacaVeic ? ComboBoxUFVeic : ComboBoxUFReboque);
}

// Reads the note's trailers again and goes to the first one. Called on activation and after each
// insertion or deletion, so the grid and the Excluir button follow the stored rows.
void TFormNF_Transporte::AtualizarReboques() {
    TFiscal f;
    f.ID_NF = ID_NF;
    f.ListarReboques(BufReb);
    ConfigurarGrade(DBGridReb, BufReb, m_modeloReb, kColunasReb);
    BufReb.First();
    MostrarLinhaAtual(DBGridReb, BufReb);
    btnExcluirReboque->setEnabled(!BufReb.IsEmpty());
}

void TFormNF_Transporte::AtualizarVolumes() {
    TFiscal f;
    f.ID_NF = ID_NF;
    f.ListarVolumes(BufVol);
    ConfigurarGrade(DBGridVolumes, BufVol, m_modeloVol, kColunasVol);
    BufVol.First();
    MostrarLinhaAtual(DBGridVolumes, BufVol);
    btnExcluirVol->setEnabled(!BufVol.IsEmpty());
}

void TFormNF_Transporte::btnAddReboqueClick() {
    const QString placa = EditPlacaReb->text().trimmed();
    // The tests run from left to right and stop at the first that fails. An empty plate ends here
    // without a message, and the typed values stay in the boxes.
    if (placa.isEmpty() || !ConferirElemento(EditPlacaReb) || !ListaAceita(ComboBoxUFReboque))
        return;
    {
        TFiscal f;
        f.ID_NF = ID_NF;
        f.VEIC_UF = TextoSelecionado(ComboBoxUFReboque);
        f.VEIC_PLACA = placa;
        f.VEIC_RNTC = EditRNTC_Reb->text();
        f.InserirReboque();
    }
    // The boxes are emptied after the insertion, so an exception from it leaves the typed trailer
    // on screen.
    Desselecionar(ComboBoxUFReboque);
    EditPlacaReb->clear();
    EditRNTC_Reb->clear();
    AtualizarReboques();
}

void TFormNF_Transporte::btnExcluirReboqueClick() {
    if (BufReb.IsEmpty())
        return;
    {
        TFiscal f;
        // The ID comes from the current row of BufReb, the dataset behind the grid, so the
        // selected trailer is the one deleted.
        f.ID = BufReb.FieldByName(QStringLiteral("ID")).AsInteger();
        f.ExcluirReboque();
    }
    AtualizarReboques();
}

void TFormNF_Transporte::btnAddVolClick() {
    // The description is the one text a volume must have; brand and numbering may stay empty.
    if (EditESP->text().trimmed().isEmpty()) {
        RecusarNaCaixa(EditESP, QStringLiteral("Digite uma especificação para o volume!"));
        return;
    }
    bool ok = false;
    // The box takes digits, yet toInt still fails when it is empty or when the number passes the
    // range of an int, such as "3000000000".
    const int qvol = EditQVOL->text().trimmed().toInt(&ok);
    if (!ok) {
        TKdBase::MostrarAviso(QStringLiteral("Quantidade do Volume inválido!"));
        EditQVOL->setFocus();
        return;
    }
    {
        TFiscal f;
        f.ID_NF = ID_NF;
        f.QVOL = qvol;
        f.ESP = EditESP->text();
        f.MARCA = EditMARCA->text();
        f.NVOL = EditNVOL->text();
        f.PESOB = peso(EditPESOB);
        f.PESOL = peso(EditPESOL);
        f.InserirVolume();
    }
    // Runs after InserirVolume has returned, so an exception there keeps the typed volume for
    // another try.
    limparVolume();
    AtualizarVolumes();
}

void TFormNF_Transporte::btnExcluirVolClick() {
    if (BufVol.IsEmpty())
        return;
    {
        TFiscal f;
        f.ID = BufVol.FieldByName(QStringLiteral("ID")).AsInteger();
        f.ExcluirVolume();
    }
    AtualizarVolumes();
}

// Writes mode, carrier and vehicle as one record from what the boxes hold. Trailers and volumes
// are not part of it, as their buttons have already stored them. The checks on document, plate and
// lists are made by done, so another caller would have to make them first.
void TFormNF_Transporte::Salvar() {
    TFiscal f;
    f.ID_NF = ID_NF;
    f.MODFRETE = Codigo(ComboBoxMODFRETE);
    f.SetCNPJCPF(EditCNPJCPF->text());
    f.SetIE(EditIE->text());
    f.UF = TextoSelecionado(ComboBoxUFTransp);
    f.XMUN = ComboBoxMunicipio->currentText();
    f.XNOME = EditXNOME->text();
    f.XENDER = EditXENDER->text();
    f.VEIC_UF = TextoSelecionado(ComboBoxUFVeic);
    f.VEIC_PLACA = EditPlacaVeic->text();
    f.VEIC_RNTC = EditRNTC_Veic->text();
    f.SalvarTransporte();
}

void TFormNF_Transporte::done(int resultado) {
    // Every close stores what the window shows, with no question; a carrier's document that is no CNPJ
    // or CPF is named and the window stays open, and so does a save that fails, with what was typed.
    if (ID_NF > 0) {
        // The checks stop at the first failure, so one problem is dealt with at a time. They run
        // even when nothing was changed, so stored data that fails a check also holds the window
        // open. Without a note, ID_NF at 0, both checks and saving are skipped.
        if (!DocumentoDaParteAceito(EditCNPJCPF, fiscal::TParteDocumento::Transportador) ||
            !ConferirElemento(EditPlacaVeic) || !ListaAceita(ComboBoxUFTransp) ||
            !ListaAceita(ComboBoxMunicipio) || !ListaAceita(ComboBoxUFVeic))
            return;
        // Closed untouched, the row stays as stored.
        if (AlteradoDesdeCarregado() && !impostositemui::GravarAoFechar([this] { Salvar(); }))
            return;
    }
    TKdPadrao::done(resultado);
}
