/*
 * Edits the header, recipient and payments of one fiscal note that already has a row in the
 * database. Iniciar creates or clones that row when asked, CarregarDados copies it to the widgets,
 * and Salvar copies the widgets back through a fresh TFiscal. Client and payment changes are
 * written at once, while the other header boxes wait for Salvar. Salvo says whether the header
 * matches what was stored, and m_preenchendo keeps changes made by the code from clearing it.
 * Sub-windows open through the replaceable functions in Janelas, and leaving passes through
 * podeFechar, which m_fechando lets run without a second question.
 */
#include "fiscal/nfe_editor/ui/UnitNF_2.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "app/ui/ApoioJanelas.h"
#include "app/ui/RotuloCortado.h"
#include "fiscal/nfe/PartesNota.h"
#include "fiscal/nfe/libFiscal.h"
#include "fiscal/nfe_editor/RegrasEditorNF.h"
#include "fiscal/nfe_editor/ui/UnitNF_3.h"
#include "fiscal/nfe_editor/ui/UnitNF_BuscaInfo.h"
#include "fiscal/nfe_editor/ui/UnitNF_Itens.h"
#include "fiscal/nfe_editor/ui/UnitNF_Referenciada.h"
#include "fiscal/nfe_editor/ui/UnitNF_ReferenciadaProdutor.h"
#include "fiscal/nfe_editor/ui/UnitNF_Transporte.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Excecao.h"
#include "platform/core/Relogio.h"
#include "registers/pessoas/libClientes.h"
#include "sales/vendas/libVendas.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace {

using F = TColunaGrade::Formato;
// The names are the fields ListarPagamentos puts in BufPagamentos, so they must match that
// dataset. The width shares add up to 1 (0.4 + 0.1 + 0.3 + 0.2); adding a column means taking its
// share from the others.
const QList<TColunaGrade> kColunasPagamentos = {{"XPAG", "Forma", 0.4},
                                                {"VPAG", "Valor", 0.1, true, F::ValorMilhar},
                                                {"XBAND", "Bandeira Cartão", 0.3},
                                                {"CAUT", "Autorização", 0.2}};

// The one payment code that may be inserted with a zero amount. Choosing it locks the value box at
// 0,00, and when it is the current row of the grid, payment entry stays off.
constexpr int kSemPagamento = 90;

// The code is kept as item data because it is not the position in the list: "9 - Outros" sits at
// index 6 and "1 - NFe Normal" at index 0. Reading or setting a combo by index would store the
// wrong code.
struct TItemCombo {
    const char* texto;
    int codigo;
};

// Returns the combo inside its own titled box, both owned through pai. Positions are relative to
// pai, and the combo loses 8 pixels on each side, so w = 120 gives a combo of 104. Without itens
// it starts empty, as the two payment combos do until TVenda fills them.
QComboBox* combo(QWidget* pai, const QString& titulo, const QString& nome, int x, int y, int w,
                 std::initializer_list<TItemCombo> itens = {}) {
    auto* g = new QGroupBox(titulo, pai);
    g->setGeometry(x, y, w, 50);
    auto* c = new QComboBox(g);
    c->setObjectName(nome);
    c->setGeometry(8, 20, w - 16, 24);
    for (const TItemCombo& i : itens)
        c->addItem(QString::fromUtf8(i.texto), i.codigo);
    return c;
}

// Works like combo, for a text box. A caller that passes caixa gets the surrounding box as well,
// needed where a double click on the box unlocks a disabled field.
QLineEdit* edit(QWidget* pai, const QString& titulo, const QString& nome, int x, int y, int w,
                QGroupBox** caixa = nullptr) {
    auto* g = new QGroupBox(titulo, pai);
    g->setGeometry(x, y, w, 50);
    if (caixa) {
        *caixa = g;
        // Dropping the four letters of "Edit" makes the box's name: EditSerie gives GroupBoxSerie.
        // For EditNNF the object name is therefore GroupBoxNNF, while the member that points to it
        // is GroupBoxNumero; a search by object name must use the former.
        g->setObjectName(QStringLiteral("GroupBox") + nome.mid(4));
    }
    auto* e = new QLineEdit(g);
    e->setObjectName(nome);
    e->setGeometry(8, 20, w - 16, 24);
    return e;
}

// Puts the caption at y and the amount 18 pixels below it, and returns only the amount label. The
// zero shown here stays until AtualizarPagamentos writes the real total.
QLabel* total(QWidget* pai, const QString& titulo, const QString& nome, int x, int y) {
    auto* t = new QLabel(titulo, pai);
    t->setGeometry(x, y, 140, 18);
    auto* l = new QLabel(QStringLiteral("R$ 0,00"), pai);
    l->setObjectName(nome);
    l->setGeometry(x, y + 18, 140, 20);
    return l;
}

// A code that is not in the list makes findData return -1, which leaves the combo with nothing
// selected. codigoOuNenhum then reads it back as -1 and not as the first item's code.
void selecionarCodigo(QComboBox* c, int codigo) {
    c->setCurrentIndex(c->findData(codigo));
}

// The code of the selected item, -1 when none is selected.
int codigoOuNenhum(const QComboBox* c) {
    return c->currentIndex() < 0 ? -1 : c->currentData().toInt();
}

} // namespace

namespace {

// Fits any window that needs just the note's id, so one template serves several entries of
// Janelas. The id is set before the window is shown, and the window is destroyed when the call
// ends.
template <class J> void abrirNota(QWidget* dono, int idNF) {
    J j(dono);
    j.SetDono(dono);
    j.ID_NF = idNF;
    janelas::MostrarModal(j);
}

// The chosen text is read after the modal call returns and before j is destroyed, so it must be
// returned as a copy.
template <class J> QString escolherTexto(QWidget* dono) {
    J j(dono);
    j.SetDono(dono);
    janelas::MostrarModal(j);
    return j.Info();
}

} // namespace

// The handlers call the sub-windows through this table, so a replacement can be put in any entry.
// The callers test the entry first: an empty one opens nothing, though the rest of the handler
// still runs.
TJanelasNF_2 TFormNF_2::Janelas = [] {
    TJanelasNF_2 j;
    // The model, destination and direction come from the caller's combos, so the items window
    // follows what is on screen even when the header has not been saved yet.
    j.Itens = [](QWidget* dono, int idNF, int modelo, int iddest, int tpnf) {
        TFormNF_Itens i(dono);
        i.SetDono(dono);
        i.ID_NF = idNF;
        i.Modelo = modelo;
        i.IDDEST = iddest;
        i.TPNF = tpnf;
        janelas::MostrarModal(i);
    };
    j.Referenciadas = abrirNota<TFormNF_Referenciada>;
    j.Outros = abrirNota<TFormNF_3>;
    j.Transporte = abrirNota<TFormNF_Transporte>;
    j.ReferenciadasProdutor = [](QWidget* dono, int idNF, int idCliente) {
        TFormNF_ReferenciadaProdutor r(dono);
        r.SetDono(dono);
        r.ID_NF = idNF;
        r.ID_Cliente = idCliente;
        janelas::MostrarModal(r);
    };
    j.BuscarInfoFisco = escolherTexto<TFormNF_BuscaInfoFisco>;
    j.BuscarInfoCpl = escolherTexto<TFormNF_BuscaInfoCPL>;
    // Kept with its key and XML, not sent: the note list issues it.
    j.GerarNF = [](TFiscal& f, bool validar) { f.GerarNFSemEnviar(validar); };
    return j;
}();

// Builds the widgets, ties them to their formats and limits, fills them, and connects the signals
// last. No note is read here: ID_NF and Acao are set by the caller after construction, and Iniciar
// does the loading.
TFormNF_2::TFormNF_2(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormNF_2"));
    resize(1000, 640);
    ComboBoxMOD = combo(this, QStringLiteral("Modelo"), QStringLiteral("ComboBoxMOD"), 8, 4, 120,
                        {{"55 - NFe", 55}, {"65 - NFCe", 65}});
    EditSerie = edit(this, QStringLiteral("Série"), QStringLiteral("EditSerie"), 134, 4, 70, &GroupBoxSerie);
    EditNNF = edit(this, QStringLiteral("Número"), QStringLiteral("EditNNF"), 210, 4, 100, &GroupBoxNumero);
    ComboBoxTPNF = combo(this, QStringLiteral("Tipo do Documento"), QStringLiteral("ComboBoxTPNF"), 316, 4,
                         140, {{"0 - Entrada", 0}, {"1 - Saída", 1}});
    ComboBoxFINNFE =
        combo(this, QStringLiteral("Finalidade da Emissão"), QStringLiteral("ComboBoxFINNFE"), 462, 4, 180,
              {{"1 - NFe Normal", 1},
               {"2 - NFe Complementar", 2},
               {"3 - NFe de Ajuste", 3},
               {"4 - NFe Devolução", 4}});
    ComboBoxINDFINAL = combo(this, QStringLiteral("Consumidor Final"), QStringLiteral("ComboBoxINDFINAL"),
                             648, 4, 130, {{"0 - Não", 0}, {"1 - Sim", 1}});
    ComboBoxIDDEST = combo(this, QStringLiteral("Destino da Operação"), QStringLiteral("ComboBoxIDDEST"), 784,
                           4, 208, {{"1 - Interna", 1}, {"2 - Interestadual", 2}, {"3 - Exterior", 3}});
    ComboBoxINDPRES =
        combo(this, QStringLiteral("Tipo de Atendimento"), QStringLiteral("ComboBoxINDPRES"), 8, 58, 250,
              {{"0 - Não se aplica", 0},
               {"1 - Operação presencial", 1},
               {"2 - Internet", 2},
               {"3 - Telefone", 3},
               {"4 - NFC entrega a domicílio", 4},
               {"5 - Fora do estabelecimento", 5},
               {"9 - Outros", 9}});
    EditNATOP = edit(this, QStringLiteral("Naruteza da Operação"), QStringLiteral("EditNATOP"), 264, 58, 300);
    auto* saida = new QGroupBox(QStringLiteral("Saída / Entrada"), this);
    saida->setGeometry(570, 58, 180, 50);
    dtpSaidaEntrada = new QDateTimeEdit(saida);
    dtpSaidaEntrada->setObjectName(QStringLiteral("dtpSaidaEntrada"));
    dtpSaidaEntrada->setGeometry(8, 20, 164, 24);
    dtpSaidaEntrada->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    CheckBoxMostrarInfoImposto = new QCheckBox(QStringLiteral("Mostrar info de impostos"), this);
    CheckBoxMostrarInfoImposto->setObjectName(QStringLiteral("CheckBoxMostrarInfoImposto"));
    CheckBoxMostrarInfoImposto->setGeometry(760, 78, 230, 20);
    EditIDCliente = edit(this, QStringLiteral("ID Cliente"), QStringLiteral("EditIDCliente"), 8, 112, 100,
                         &GroupBoxIDCliente);
    btnBuscaCliente =
        Botao(this, QStringLiteral("Busca Cliente"), QStringLiteral("btnBuscaCliente"), 114, 132, 100);
    btnLimpaCliente =
        Botao(this, QStringLiteral("Limpa Cliente"), QStringLiteral("btnLimpaCliente"), 220, 132, 100);
    LabelCliente = new QLabel(this);
    LabelCliente->setObjectName(QStringLiteral("LabelCliente"));
    // A client's caption (name, document, state) takes two lines beside the client buttons.
    LabelCliente->setGeometry(330, 112, 660, 50);
    LabelCliente->setWordWrap(true);
    LabelCliente->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    EditINFADFISCO = edit(this, QStringLiteral("Informação ao Fisco, usar \"|\" (Pipe) para quebra de Linha"),
                          QStringLiteral("EditINFADFISCO"), 8, 166, 930);
    btnBuscaINFADFISCO =
        Botao(this, QStringLiteral("..."), QStringLiteral("btnBuscaINFADFISCO"), 944, 186, 48);
    EditINFCPL = edit(this, QStringLiteral("Informação Complementar, usar \"|\" (Pipe) para quebra de Linha"),
                      QStringLiteral("EditINFCPL"), 8, 220, 930);
    btnBuscaINFCPL = Botao(this, QStringLiteral("..."), QStringLiteral("btnBuscaINFCPL"), 944, 240, 48);

    auto* pagamentos = new QGroupBox(QStringLiteral("Pagamentos"), this);
    pagamentos->setGeometry(8, 276, 660, 300);
    // This combo and the card brand one get their items further down from TVenda, after the
    // widgets exist.
    ComboBoxTipoPagamento = combo(pagamentos, QStringLiteral("Forma de Pagamento"),
                                  QStringLiteral("ComboBoxTipoPagamento"), 8, 18, 200);
    ComboBoxBandeiraCartao = combo(pagamentos, QStringLiteral("Bandeira Cartão"),
                                   QStringLiteral("ComboBoxBandeiraCartao"), 214, 18, 160);
    EditAuto = edit(pagamentos, QStringLiteral("Autorização"), QStringLiteral("EditAuto"), 380, 18, 110);
    EditValor = edit(pagamentos, QStringLiteral("Valor"), QStringLiteral("EditValor"), 496, 18, 90);
    btnAdicionarPagamento =
        Botao(pagamentos, QStringLiteral("Adicionar"), QStringLiteral("btnAdicionarPagamento"), 592, 24, 62);
    btnExcluirPagamento =
        Botao(pagamentos, QStringLiteral("Excluir"), QStringLiteral("btnExcluirPagamento"), 592, 54, 62);
    DBGridPagamentos = new QTableView(pagamentos);
    DBGridPagamentos->setObjectName(QStringLiteral("DBGridPagamentos"));
    DBGridPagamentos->setGeometry(8, 84, 644, 208);

    LabelTotalItens =
        total(this, QStringLiteral("Total dos Itens"), QStringLiteral("LabelTotalItens"), 680, 280);
    LabelOutrosAcrescimos =
        total(this, QStringLiteral("Outros Acréscimos"), QStringLiteral("LabelOutrosAcrescimos"), 840, 280);
    LabelDescontos = total(this, QStringLiteral("Descontos"), QStringLiteral("LabelDescontos"), 680, 324);
    LabelTotalNota = total(this, QStringLiteral("Total da Nota"), QStringLiteral("LabelTotalNota"), 840, 324);
    LabelTotalPagamentos =
        total(this, QStringLiteral("Total dos Pagamentos"), QStringLiteral("LabelTotalPagamentos"), 680, 368);
    LabelRestante = total(this, QStringLiteral("Restante"), QStringLiteral("LabelRestante"), 840, 368);
    btnDescontoGeral =
        Botao(this, QStringLiteral("Desconto"), QStringLiteral("btnDescontoGeral"), 680, 420, 150);
    btnFreteGeral = Botao(this, QStringLiteral("Frete"), QStringLiteral("btnFreteGeral"), 840, 420, 150);
    btnSeguroGeral = Botao(this, QStringLiteral("Seguro"), QStringLiteral("btnSeguroGeral"), 680, 450, 150);
    btnOutrosGeral =
        Botao(this, QStringLiteral("Outros Acréscimos"), QStringLiteral("btnOutrosGeral"), 840, 450, 150);
    btnTransporte = new QToolButton(this);
    btnTransporte->setObjectName(QStringLiteral("btnTransporte"));
    btnTransporte->setText(QStringLiteral("Tranporte"));
    btnTransporte->setToolTip(QStringLiteral("Tranporte"));
    btnTransporte->setGeometry(680, 490, 150, 26);
    btnNFRef = Botao(this, QStringLiteral("NFs Referênciadas"), QStringLiteral("btnNFRef"), 8, 590, 160);
    btnNFRefProd = Botao(this, QStringLiteral("NFs Produtor Referênciadas"), QStringLiteral("btnNFRefProd"),
                         174, 590, 190);
    btnOutros = Botao(this, QStringLiteral("Outros Dados"), QStringLiteral("btnOutros"), 370, 590, 120);
    btnItensDaNota =
        Botao(this, QStringLiteral("Itens da Nota"), QStringLiteral("btnItensDaNota"), 680, 590, 150);
    btnSalvar = Botao(this, QStringLiteral("Salvar"), QStringLiteral("btnSalvar"), 840, 590, 150);

    m_modelo = new TModeloGrade(this);
    // The grid reads BufPagamentos through m_modelo for the window's whole life, so the dataset is
    // refilled in AtualizarPagamentos and never replaced by another object.
    LigarGrade(DBGridPagamentos, &BufPagamentos, m_modelo);
    AplicarPadroes();
    LimitarPelaTabela(QStringLiteral("NF"), {EditNATOP, EditINFCPL, EditINFADFISCO});
    // The column is given by name because EditAuto does not carry the name of the column it is
    // stored in.
    LimitarPelaColuna(EditAuto, QStringLiteral("NF_PAG"), QStringLiteral("CAUT"));
    setWindowTitle(LegendaLoja(QStringLiteral("Nota Fiscal")));
    VincularCampo(EditNATOP, TCampo::Texto);
    VincularCampo(EditINFADFISCO, TCampo::Texto);
    VincularCampo(EditINFCPL, TCampo::Texto);
    VincularCampo(EditValor, TCampo::Valor);
    VincularCampo(EditSerie, TCampo::Numero);
    VincularCampo(EditNNF, TCampo::Numero);
    VincularCampo(EditIDCliente, TCampo::Numero);

    // Covers the initial values below, which are not edits of the user.
    m_preenchendo = true;
    // Sets by hand the state that ComboBoxTipoPagamentoChange would give a form that is not a
    // card, since that handler is not connected yet. Series, number and client id also start
    // locked and are opened by a double click on their boxes.
    EditAuto->setEnabled(false);
    ComboBoxBandeiraCartao->setEnabled(false);
    EditSerie->setEnabled(false);
    EditNNF->setEnabled(false);
    EditIDCliente->setEnabled(false);
    EditValor->setText(QStringLiteral("0,00"));
    dtpSaidaEntrada->setDateTime(Relogio::atual().agora());
    {
        // The block ends the life of the TVenda and of the two adapters as soon as the combos are
        // filled; the items stay in the combos.
        TVenda v;
        TComboQt formas(ComboBoxTipoPagamento);
        v.PreencherComboFormasPagamento(formas, {}, false);
        TComboQt bandeiras(ComboBoxBandeiraCartao);
        v.PreencherComboBandeiras(bandeiras);
    }
    ComboBoxTipoPagamento->setCurrentIndex(0);
    ComboBoxBandeiraCartao->setCurrentIndex(-1);
    m_preenchendo = false;

    // ComboBoxTipoPagamento is absent from this list because its own handler calls alterado. The
    // connections come after the filling above, so the starting values reach no handler.
    for (QComboBox* c : {ComboBoxMOD, ComboBoxTPNF, ComboBoxFINNFE, ComboBoxINDFINAL, ComboBoxIDDEST,
                         ComboBoxINDPRES, ComboBoxBandeiraCartao})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { alterado(); });
    // Every header box counts as typed, the client's id among them, and so do the payment's boxes.
    for (QLineEdit* e :
         {EditSerie, EditNNF, EditNATOP, EditIDCliente, EditINFADFISCO, EditINFCPL, EditAuto, EditValor})
        connect(e, &QLineEdit::textEdited, this, [this] { alterado(); });
    connect(dtpSaidaEntrada, &QDateTimeEdit::dateTimeChanged, this, [this] { alterado(); });
    connect(CheckBoxMostrarInfoImposto, &QCheckBox::toggled, this, [this] { alterado(); });
    connect(ComboBoxTipoPagamento, &QComboBox::currentIndexChanged, this,
            [this] { ComboBoxTipoPagamentoChange(); });
    // EditSerieExit disables the box, and a box that loses focus by being disabled can raise
    // editingFinished again. Testing isEnabled stops that second round; the number and client
    // boxes use the same guard.
    connect(EditSerie, &QLineEdit::editingFinished, this, [this] {
        if (EditSerie->isEnabled())
            EditSerieExit();
    });
    connect(EditNNF, &QLineEdit::editingFinished, this, [this] {
        if (EditNNF->isEnabled())
            EditNNFExit();
    });
    connect(EditIDCliente, &QLineEdit::editingFinished, this, [this] {
        if (EditIDCliente->isEnabled())
            EditIDClienteEnter();
    });
    // Rewrites what was typed with two decimals on leaving the box, so the user sees the amount in
    // its final form before adding the payment.
    connect(EditValor, &QLineEdit::editingFinished, this,
            [this] { EditValor->setText(TKdBase::FormatarValorTexto(EditValor->text(), 2, false)); });
    // The double click is taken by the surrounding box because the field itself is disabled at
    // that moment.
    AoDuploClique(GroupBoxSerie, [this] { LiberarEdicao(EditSerie); });
    AoDuploClique(GroupBoxNumero, [this] { LiberarEdicao(EditNNF); });
    AoDuploClique(GroupBoxIDCliente, [this] { LiberarEdicao(EditIDCliente); });
    connect(btnBuscaCliente, &QPushButton::clicked, this, [this] { btnBuscaClienteClick(false); });
    connect(btnLimpaCliente, &QPushButton::clicked, this, [this] { btnBuscaClienteClick(true); });
    connect(btnAdicionarPagamento, &QPushButton::clicked, this, [this] { btnAdicionarPagamentoClick(); });
    connect(btnExcluirPagamento, &QPushButton::clicked, this, [this] { btnExcluirPagamentoClick(); });
    connect(btnItensDaNota, &QPushButton::clicked, this, [this] { btnItensDaNotaClick(); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { Salvar(true); });
    // The argument is the position in the rateios table of RatearGeral: 0 discount, 1 freight, 2
    // insurance, 3 other charges. Reordering that table would make these buttons act on the wrong
    // kind.
    connect(btnDescontoGeral, &QPushButton::clicked, this, [this] { RatearGeral(0); });
    connect(btnFreteGeral, &QPushButton::clicked, this, [this] { RatearGeral(1); });
    connect(btnSeguroGeral, &QPushButton::clicked, this, [this] { RatearGeral(2); });
    connect(btnOutrosGeral, &QPushButton::clicked, this, [this] { RatearGeral(3); });
    // The header counts as unsaved before the sub-window opens, so leaving the editor afterwards
    // asks first, whether or not anything was changed there.
    connect(btnNFRef, &QPushButton::clicked, this, [this] {
        Salvo = false;
        if (Janelas.Referenciadas)
            Janelas.Referenciadas(this, ID_NF);
    });
    connect(btnNFRefProd, &QPushButton::clicked, this, [this] {
        Salvo = false;
        if (Janelas.ReferenciadasProdutor)
            Janelas.ReferenciadasProdutor(this, ID_NF, ID_Cliente);
    });
    connect(btnOutros, &QPushButton::clicked, this, [this] {
        Salvo = false;
        if (Janelas.Outros)
            Janelas.Outros(this, ID_NF);
    });
    connect(btnTransporte, &QToolButton::clicked, this, [this] {
        if (Janelas.Transporte)
            Janelas.Transporte(this, ID_NF);
    });
    // setText does not raise textEdited, so the connection made for typed text stays silent here
    // and alterado must be called by hand. The other search button does the same.
    connect(btnBuscaINFADFISCO, &QPushButton::clicked, this, [this] {
        if (Janelas.BuscarInfoFisco) {
            EditINFADFISCO->setText(Janelas.BuscarInfoFisco(this));
            alterado();
        }
    });
    connect(btnBuscaINFCPL, &QPushButton::clicked, this, [this] {
        if (Janelas.BuscarInfoCpl) {
            EditINFCPL->setText(Janelas.BuscarInfoCpl(this));
            alterado();
        }
    });
}

TFormNF_2::~TFormNF_2() = default;

// Single point through which edits clear Salvo. Code that fills widgets sets m_preenchendo first;
// otherwise just loading a note would bring up the question about leaving without saving.
void TFormNF_2::alterado() {
    if (!m_preenchendo)
        Salvo = false;
}

// The field stays open for one edit: its editingFinished handler locks it again.
void TFormNF_2::LiberarEdicao(QLineEdit* e) {
    e->setEnabled(true);
    e->setFocus();
}

// Acao 1 creates, 2 clones and 3 edits. The first two end by storing the new id and turning Acao
// into 3, so loading has one path: cloning note 40 into 41 leaves ID_NF = 41 and Acao = 3, and
// then loads 41. False means that the user declined or the creation failed, and the window does
// not stay open.
bool TFormNF_2::Iniciar() {
    if (Acao == 2) {
        if (!TKdBase::Confirmar(QStringLiteral("Confirma a clonagem da Nota Fiscal selecionada?")))
            return false;
        TFiscal f;
        f.ID_NF = ID_NF;
        f.Modelo = Modelo;
        // A clone is only one that gave a new row: the source is never opened for saving in its place.
        if (!f.ClonarNF() || f.ID_NF <= 0 || f.ID_NF == ID_NF)
            throw Exception(QStringLiteral("Erro ao clonar NF!"));
        ID_NF = f.ID_NF;
        Acao = 3;
    } else if (Acao == 1) {
        if (!TKdBase::Confirmar(QStringLiteral("Confirma a criação de uma nova Nota Fiscal?")))
            return false;
        TFiscal f;
        f.Modelo = Modelo;
        // A failed insert becomes 0, so one test covers both a false return and an id that was
        // never filled. Here the user gets a warning, while a failed clone raises an exception.
        ID_NF = f.InserirNF() ? f.ID_NF : 0;
        if (ID_NF < 1) {
            TKdBase::MostrarAviso(QStringLiteral("Erro ao Criar NF!"));
            return false;
        }
        Acao = 3;
    }
    if (Acao == 3) {
        CarregarDados();
        // Coming from the cashier, the user goes straight to the items. The header must be loaded
        // by then, because btnItensDaNotaClick saves the widgets' contents when the items window
        // closes.
        if (VindoDoCaixa)
            btnItensDaNotaClick();
    }
    Salvo = true;
    return true;
}

void TFormNF_2::AoAtivar() {
    // Runs once: a later activation (back from a sub-window) keeps the unsaved edits. A creation or clone
    // that fails closes the editor; its error goes on to the program's handler.
    janelas::AbrirOuFechar(this, m_fechando, [this] { return Iniciar(); });
}

// Fills the header first, then the payments and the client, which both need ID_NF or ID_Cliente
// already set. The flag is lowered before those two calls because they raise and restore it
// themselves.
void TFormNF_2::CarregarDados() {
    TFiscal f;
    f.ID_NF = ID_NF;
    f.CarregarNF();
    m_preenchendo = true;
    selecionarCodigo(ComboBoxMOD, f.Modelo);
    selecionarCodigo(ComboBoxTPNF, f.TPNF);
    selecionarCodigo(ComboBoxFINNFE, f.FINNFE);
    selecionarCodigo(ComboBoxINDFINAL, f.INDFINAL);
    selecionarCodigo(ComboBoxIDDEST, f.IDDEST);
    selecionarCodigo(ComboBoxINDPRES, f.INDPRESS);
    EditSerie->setText(QString::number(f.SERIE));
    janelas::NumeroCarregado(EditNNF, f.NNF);
    EditNATOP->setText(f.NATOP);
    EditINFADFISCO->setText(f.INFADFISCO);
    EditINFCPL->setText(f.INFCPL);
    // A note without a stored date keeps the clock's value given in the constructor.
    if (f.DATA_SAI_ENT > 0)
        dtpSaidaEntrada->setDate(DateToQDate(f.DATA_SAI_ENT));
    CheckBoxMostrarInfoImposto->setChecked(f.LEI_TRANSP_FISCAL);
    ID_Cliente = f.ID_Cliente;
    m_preenchendo = false;
    AtualizarPagamentos(0);
    MostrarCliente();
}

// Shows the client the note holds and derives the operation's destination from the client's state,
// replacing whatever the destination combo had. It is called after a refused or cancelled choice
// too, which brings the stored client back on screen.
void TFormNF_2::MostrarCliente() {
    // The destructor runs on any way out, also when reading the client raises, so the id box is
    // locked again and shows ID_Cliente instead of what was typed. Clearing is offered above id 1,
    // as 1 is the client that clearing sets.
    struct Sempre {
        TFormNF_2* j;
        ~Sempre() {
            j->EditIDCliente->setEnabled(false);
            j->EditIDCliente->setText(QString::number(j->ID_Cliente));
            j->btnLimpaCliente->setEnabled(j->ID_Cliente > 1);
        }
    } sempre{this};
    TCliente c;
    const QString descricao = c.ObterDescricao(ID_Cliente, true);
    c.SetID(ID_Cliente);
    c.Carregar();
    // Restores the former value and does not simply lower the flag, so a caller that was already
    // filling the window stays protected after this step.
    const bool antes = m_preenchendo;
    m_preenchendo = true;
    // Compares the client's state with the issuer's. Without Config the issuer's state goes in as
    // empty text.
    selecionarCodigo(ComboBoxIDDEST,
                     editornf::DestinoOperacao(c.UF(), Config ? Config->UFEmissor() : QString()));
    m_preenchendo = antes;
    TRotuloCortado::MostrarNome(LabelCliente, QStringLiteral("Cliente Nº: ") + QString::number(ID_Cliente) +
                                                  QStringLiteral(" - ") + descricao);
}

// Writes ID_Cliente to the note as it stands, without the checks that tomarCliente makes before
// accepting a client.
void TFormNF_2::SalvarCliente() {
    TFiscal f;
    f.ID_NF = ID_NF;
    f.ID_Cliente = ID_Cliente;
    f.AlterarClienteNF();
}

// Clearing gives the note client 1 and skips the acceptance check; an explicit Salvar is what
// refuses client 1 on model 55. MostrarCliente runs in both cases, so the caption follows the
// client the note ended up with.
void TFormNF_2::btnBuscaClienteClick(bool limpar) {
    Salvo = false;
    if (limpar)
        tomarCliente(1, false);
    else
        tomarCliente(janelas::EscolherCliente(this));
    MostrarCliente();
}

// An empty box opens the picker and a number is taken directly. Text that is not a number converts
// to 0, which tomarCliente ignores, and MostrarCliente then puts the former id back in the box.
void TFormNF_2::EditIDClienteEnter() {
    Salvo = false;
    const QString t = EditIDCliente->text().trimmed();
    tomarCliente(t.isEmpty() ? janelas::EscolherCliente(this) : t.toInt());
    MostrarCliente();
}

void TFormNF_2::tomarCliente(int id, bool conferir) {
    // The window takes the client only once the note holds it: the caption, the save checks and the
    // stored note then always name the same client. No choice (0) keeps the one the note has.
    if (id <= 0 || (conferir && !clienteAceito(id)))
        return;
    TFiscal f;
    f.ID_NF = ID_NF;
    f.ID_Cliente = id;
    try {
        // A failure to store becomes a warning and leaves before ID_Cliente changes, so the window
        // goes on with the former client.
        f.AlterarClienteNF();
    } catch (const std::exception& e) {
        TKdBase::MostrarAviso(MensagemDe(e));
        return;
    }
    ID_Cliente = id;
}

// Two checks in order: the client must be found for the recipient's part, and the layout of the
// model selected on screen must accept it. An empty refusal text means accepted, and any other
// text is shown to the user.
bool TFormNF_2::clienteAceito(int idCliente) {
    // Refused when chosen, so that the note never holds a recipient it cannot be issued to.
    if (!janelas::ClienteDaParteEncontrado(idCliente, fiscal::TParteDocumento::Destinatario))
        return false;
    const QString recusa = fiscal::ClienteRecusadoPeloLeiaute(CodigoSelecionado(ComboBoxMOD), idCliente);
    if (recusa.isEmpty())
        return true;
    TKdBase::MostrarAviso(recusa);
    return false;
}

// The series typed is also kept in the configuration, separately for each model: 65 has its own
// setting and any other selection goes to the one of 55. The note itself receives the series only
// in Salvar.
void TFormNF_2::EditSerieExit() {
    EditSerie->setEnabled(false);
    if (!Config)
        return;
    const int serie = EditSerie->text().toInt();
    if (CodigoSelecionado(ComboBoxMOD) == 65)
        Config->SetNFSerie65(serie);
    else
        Config->SetNFSerie55(serie);
}

// The number is handled in the sequence of the model selected on screen, since 55 and 65 are
// numbered apart.
void TFormNF_2::EditNNFExit() {
    EditNNF->setEnabled(false);
    janelas::NumeroDigitado(EditNNF, CodigoSelecionado(ComboBoxMOD) == 65 ? TDocumentoNumerado::NFCe65
                                                                          : TDocumentoNumerado::NFe55);
}

// Codes 3 and 4 are the card forms, which open the brand and authorization boxes. With another
// code the brand goes to -1, so no brand from an earlier choice is stored with the payment.
void TFormNF_2::ComboBoxTipoPagamentoChange() {
    alterado();
    const int codigo = codigoOuNenhum(ComboBoxTipoPagamento);
    const bool cartao = codigo == 3 || codigo == 4;
    ComboBoxBandeiraCartao->setEnabled(cartao);
    ComboBoxBandeiraCartao->setCurrentIndex(cartao && ComboBoxBandeiraCartao->count() > 0 ? 0 : -1);
    EditAuto->setEnabled(cartao);
    EditValor->setEnabled(codigo != kSemPagamento);
    if (codigo == kSemPagamento)
        EditValor->setText(QStringLiteral("0,00"));
}

// Text that cannot be read as money counts as zero. With 50,00 remaining, 60,00 is refused by the
// first test and an unreadable text by the second, while code 90 passes the second with zero. Both
// refusals leave the boxes as they were, so the user can correct them.
void TFormNF_2::btnAdicionarPagamentoClick() {
    Salvo = false;
    Currency valor;
    if (!janelas::LerMoeda(EditValor->text(), valor))
        valor = Currency(0);
    const int codigo = codigoOuNenhum(ComboBoxTipoPagamento);
    if (Restante < valor) {
        TKdBase::MostrarAviso(
            QStringLiteral("O valor do pagamento não pode ser maior que o valor restante!"));
        return;
    }
    if (valor <= Currency(0) && codigo != kSemPagamento) {
        TKdBase::MostrarAviso(QStringLiteral("Pagamento não pode ser zerado!"));
        return;
    }
    {
        TFiscal f;
        f.ID_NF = ID_NF;
        f.TPag = codigo;
        // An unselected brand reads as -1 and is stored as 0.
        f.TBand = codigoOuNenhum(ComboBoxBandeiraCartao) < 0 ? 0 : codigoOuNenhum(ComboBoxBandeiraCartao);
        f.VPag = valor;
        f.CAut = EditAuto->text().trimmed();
        // No change is recorded, because a payment above the remaining amount was refused above.
        f.VTroco = Currency(0);
        f.InserirPagamento();
    }
    ComboBoxTipoPagamento->setCurrentIndex(0);
    // Called directly because setCurrentIndex(0) raises no signal when the first form was already
    // selected. It must precede AtualizarPagamentos, which has the last word on whether the value
    // box stays enabled.
    ComboBoxTipoPagamentoChange();
    EditAuto->clear();
    AtualizarPagamentos(0);
}

// Picks the row to stand on before deleting. With ids 11, 12 and 13, deleting 13 goes to 12;
// deleting 11 has no earlier row, so the search for 11 fails and the list goes to its first row,
// now 12. If the deletion is refused, the cursor stays on the same payment.
void TFormNF_2::btnExcluirPagamentoClick() {
    if (BufPagamentos.IsEmpty())
        return;
    Salvo = false;
    const int id = BufPagamentos.FieldByName(QStringLiteral("ID")).AsInteger();
    int vizinho = id;
    if (BufPagamentos.RecNo() > 1) {
        BufPagamentos.Prior();
        vizinho = BufPagamentos.FieldByName(QStringLiteral("ID")).AsInteger();
        BufPagamentos.Next();
    }
    TFiscal f;
    f.ID_NF = ID_NF;
    f.ID_Pagamento = id;
    AtualizarPagamentos(f.ExcluirPagamento() ? vizinho : id);
}

// Reloads the payments, recomputes the totals and decides what may still be entered. It must run
// after any change to items or payments, because btnAdicionarPagamentoClick and Salvar trust the
// Restante and QtdPagamentos left here. An id of 0, or one not in the list, selects the first row.
void TFormNF_2::AtualizarPagamentos(int idPagamento) {
    TFiscal f;
    f.ID_NF = ID_NF;
    f.ListarPagamentos(BufPagamentos);
    ConfigurarGrade(DBGridPagamentos, BufPagamentos, m_modelo, kColunasPagamentos);
    if (idPagamento <= 0 || !BufPagamentos.Locate(QStringLiteral("ID"), QString::number(idPagamento)))
        BufPagamentos.First();
    MostrarLinhaAtual(DBGridPagamentos, BufPagamentos);
    // Copied before LimparDados, since the same object is reused for the note's totals; ID_NF is
    // set again after it for the same reason.
    TotalPagamentos = f.TotalPagamentos;
    QtdPagamentos = BufPagamentos.RecordCount();
    f.LimparDados();
    f.ID_NF = ID_NF;
    f.CarregarTotais();
    TotalNota = f.TotalNF;
    Restante = editornf::Restante(TotalNota, TotalPagamentos, QtdPagamentos);

    const bool antes = m_preenchendo;
    m_preenchendo = true;
    // Offers the whole remaining amount as the next payment: a note of 100,00 with 30,00 paid
    // would suggest 70,00.
    EditValor->setText(TKdBase::FormatarValor(2, false, Restante));
    m_preenchendo = antes;
    LabelRestante->setStyleSheet(Restante != Currency(0) ? QStringLiteral("color: red")
                                                         : QStringLiteral("color: black"));
    LabelTotalItens->setText(TextoReais(f.TotalVPROD, true));
    LabelOutrosAcrescimos->setText(TextoReais(f.TotalOutros, true));
    LabelDescontos->setText(TextoReais(f.TotalVDESC, true));
    LabelTotalNota->setText(TextoReais(TotalNota, true));
    LabelTotalPagamentos->setText(TextoReais(TotalPagamentos, true));
    LabelRestante->setText(TextoReais(Restante, true));
    const bool semPagamento = !BufPagamentos.IsEmpty() &&
                              BufPagamentos.FieldByName(QStringLiteral("TPAG")).AsInteger() == kSemPagamento;
    // Entry closes when nothing remains, and also when the current row carries the code without
    // payment, even with an amount left.
    const bool pagar = Restante > Currency(0) && !semPagamento;
    EditValor->setEnabled(pagar);
    btnAdicionarPagamento->setEnabled(pagar);
    ComboBoxTipoPagamento->setEnabled(pagar);
    btnExcluirPagamento->setEnabled(!BufPagamentos.IsEmpty());
}

// The order matters: the items window may change the totals, the header is then saved without the
// checks of the save button, and the totals are read again last, so the remaining amount reflects
// the new items.
void TFormNF_2::btnItensDaNotaClick() {
    Salvo = false;
    if (Janelas.Itens)
        Janelas.Itens(this, ID_NF, CodigoSelecionado(ComboBoxMOD), codigoOuNenhum(ComboBoxIDDEST),
                      codigoOuNenhum(ComboBoxTPNF));
    Salvar(false);
    AtualizarPagamentos(0);
}

// Copies the widgets to a fresh TFiscal and stores the header. With explicito it first requires a
// proper client and a payment, and closes the window on success; without it the header is stored
// as it stands and the window stays open. False means nothing was stored by this call.
bool TFormNF_2::Salvar(bool explicito) {
    TFiscal f;
    f.ID_NF = ID_NF;
    f.CRT = Config ? Config->CRT_Emissor() : f.CRT;
    f.ID_Cliente = ID_Cliente;
    f.NATOP = EditNATOP->text();
    f.Modelo = CodigoSelecionado(ComboBoxMOD);
    f.SERIE = EditSerie->text().toInt();
    f.NNF = EditNNF->text().toInt();
    f.TPNF = codigoOuNenhum(ComboBoxTPNF);
    f.IDDEST = codigoOuNenhum(ComboBoxIDDEST);
    f.FINNFE = codigoOuNenhum(ComboBoxFINNFE);
    f.INDFINAL = codigoOuNenhum(ComboBoxINDFINAL);
    f.INDPRESS = codigoOuNenhum(ComboBoxINDPRES);
    f.INFADFISCO = EditINFADFISCO->text();
    f.INFCPL = EditINFCPL->text();
    f.LEI_TRANSP_FISCAL = CheckBoxMostrarInfoImposto->isChecked();
    // An exit before now cannot be declared: it becomes now.
    const QDateTime agora = Relogio::atual().agora();
    // With 10:00 in the box and the clock at 10:05, the note gets 10:05. The flag keeps this
    // correction from counting as an edit, and both parts below are read from the box, so the
    // screen and the stored value agree.
    if (dtpSaidaEntrada->dateTime() < agora) {
        const bool antes = m_preenchendo;
        m_preenchendo = true;
        dtpSaidaEntrada->setDateTime(agora);
        m_preenchendo = antes;
    }
    f.DATA_SAI_ENT = QDateToDateTime(dtpSaidaEntrada->date());
    f.HORA_SAI_ENT = QTimeToDateTime(dtpSaidaEntrada->time());
    if (explicito) {
        // Client 1 is the one set by the clear button, so it can stay on the note while it is
        // being edited but cannot leave the editor on a model 55 through the save button.
        if (f.Modelo == 55 && ID_Cliente == 1) {
            TKdBase::MostrarAviso(
                QStringLiteral("Para notas fiscais modelo 55 (NFE) é necessário escolher um "
                               "cliente com os dados completos!"));
            return false;
        }
        // A payment with code 90 counts too, so a note without payment still needs that row.
        if (QtdPagamentos == 0) {
            TKdBase::MostrarAviso(QStringLiteral("É necessário adicionar ao menos um pagamento!"));
            return false;
        }
        // Just a notice: an underpaid note is still saved.
        if (Restante > Currency(0))
            TKdBase::MostrarAviso(QStringLiteral("Atenção! \rO valor pago é MENOR que o valor da nota!"));
    }
    if (!f.AlterarNF())
        return false;
    // Set once the header is stored and before the note's key and XML are generated, so an error
    // raised by that step does not turn the stored header into an unsaved one.
    Salvo = true;
    if (Janelas.GerarNF)
        Janelas.GerarNF(f, explicito);
    if (explicito) {
        m_fechando = true;
        accept();
    }
    return true;
}

// Applies one kind of charge or discount to the note's items. When some item already has that
// kind, the button only offers to zero it; a new value needs a second click, so two distributions
// are never added together. The items window opens at the end in every case, also when the user
// cancels.
void TFormNF_2::RatearGeral(int tipo) {
    // Each row holds the three engine methods and the texts of one kind, so the steps below are
    // written once. The aplicar entry takes a percentage with 4 decimals for the discount and an
    // amount with 2 for the others.
    struct TRateio {
        bool (TFiscal::*somar)(int);
        void (TFiscal::*zerar)(int);
        void (TFiscal::*aplicar)(int, Currency);
        const char* titulo;
        const char* prompt;
        int casas;
        const char* pergunta;
    };
    static const TRateio rateios[] = {
        {&TFiscal::SomarDescontoItens, &TFiscal::ZerarDescontoItens, &TFiscal::AplicarDescontoItens,
         "Desconto em todos os itens", "Digite a porcentage á ser aplicada!", 4,
         "Já existem itens com descontos, deseja zerar todos os descontos?"},
        {&TFiscal::SomarFreteItens, &TFiscal::ZerarFreteItens, &TFiscal::RatearFreteItens,
         "Frete em todos os itens", "Digite o valor do frete á ser aplicado!", 2,
         "Já existem itens com frete, deseja zerar todos os fretes?"},
        {&TFiscal::SomarSeguroItens, &TFiscal::ZerarSeguroItens, &TFiscal::RatearSeguroItens,
         "Seguro em todos os itens", "Digite o valor do seguro á ser aplicado!", 2,
         "Já existem itens com seguro, deseja zerar todos os seguros?"},
        {&TFiscal::SomarOutrosItens, &TFiscal::ZerarOutrosItens, &TFiscal::RatearOutrosItens,
         "Outros acréscimos em todos os itens", "Digite o valor dos outros acréscimos á ser aplicado!", 2,
         "Já existem itens com outros acréscimos, deseja zerar todos os acréscimos?"},
    };
    // There is no range check, so tipo must be 0 to 3; a new button needs its row in the table
    // first.
    const TRateio& r = rateios[tipo];
    {
        TFiscal f;
        // The sum is true when some item already carries the kind.
        if (!(f.*r.somar)(ID_NF)) {
            Currency valor;
            if (Dialogos::atual().PedirValor(this, QString::fromUtf8(r.titulo), QString::fromUtf8(r.prompt),
                                             valor, r.casas))
                (f.*r.aplicar)(ID_NF, valor);
        } else if (TKdBase::Confirmar(QString::fromUtf8(r.pergunta))) {
            (f.*r.zerar)(ID_NF);
        }
    }
    btnItensDaNotaClick();
}

// Decides for both ways out. A saved header or a closing already agreed passes without a question,
// so the user is asked once even when one way out leads into the other.
bool TFormNF_2::podeFechar() {
    if (Salvo || m_fechando)
        return true;
    // Leaving stores the header as it stands, without the checks of "Salvar"; No stays in the window.
    if (!TKdBase::Confirmar(QStringLiteral("Deseja sair sem salvar?")))
        return false;
    Salvar(false);
    return true;
}

// Closing by the window frame comes here, and the dialog's own closeEvent may go on to done.
// Setting m_fechando first makes the second podeFechar return at once.
void TFormNF_2::closeEvent(QCloseEvent* e) {
    if (!podeFechar()) {
        e->ignore();
        return;
    }
    m_fechando = true;
    TKdPadrao::closeEvent(e);
}

// Reached by accept, reject and the Esc key. Returning without the base call keeps the dialog
// open, which is how answering No leaves the user in the editor.
void TFormNF_2::done(int resultado) {
    if (!podeFechar())
        return;
    m_fechando = true;
    TKdPadrao::done(resultado);
}
