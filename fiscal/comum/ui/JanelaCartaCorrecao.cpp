/*
 * Drives the correction-letter window: a grid over BufDados, a status line, the action buttons and
 * the family's inputs, open only while a letter is written. Estado is the switch: Listar and
 * btnCancelarClick set it to 0, btnNovoClick to 1 or 3, and btnSalvarClick does nothing in other
 * states. The family's constructor makes its inputs and then calls Montar. Saving, transmitting
 * and deleting end in Listar, so that grid and buttons follow what is stored. The four group,
 * field, item and value inputs are handled at the end.
 */
#include "fiscal/comum/ui/JanelaCartaCorrecao.h"

#include "app/base/KdBase.h"
#include "app/ui/ApoioConfig.h"
#include "fiscal/comum/ui/CamposJanela.h"
#include "fiscal/comum/ui/ListaDocumentos.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

// Only the grid exists after this constructor. The status line and the buttons are made in Montar,
// which must run before any method that touches them.
TJanelaCartaCorrecao::TJanelaCartaCorrecao(const TDesenho& desenho, QWidget* parent)
    : TKdPadrao(parent), m_desenho(desenho) {
    resize(900, desenho.altura);
    DBGridDados = janelas::Grade(this, QStringLiteral("DBGridDados"), 8, 8, 884, desenho.alturaGrade);
    m_modelo = new TModeloGrade(this);
    LigarGrade(DBGridDados, &BufDados, m_modelo);
}

void TJanelaCartaCorrecao::Montar(const QList<QLineEdit*>& campos) {
    m_campos = campos;
    // The status line and the buttons come after the family's inputs, so that Tab reaches them in order.
    LabelStatus = new QLabel(QStringLiteral("Status:"), this);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    LabelStatus->setGeometry(8, m_desenho.yStatus, 884, 20);
    const struct {
        QPushButton** botao;
        const char* texto;
        const char* nome;
    } botoes[] = {{&btnNovo, "Nova", m_desenho.nomeNova},
                  {&btnEditar, "Editar", "btnEditar"},
                  {&btnSalvar, "Salvar", "btnSalvar"},
                  {&btnCancelar, "Cancelar", "btnCancelar"},
                  {&btnExcluir, "Excluir", "btnExcluir"},
                  {&btnImprimir, "Imprimir", "btnImprimir"},
                  {&btnTransmitir, "Transmitir", "btnTransmitir"},
                  {&btnExportar, "Exportar", "btnExportar"},
                  {&btnEmail, "Enviar por Email", m_desenho.nomeEmail}};
    int n = 0;
    // Five buttons to a row, 178 apart. Transmitir has n = 6, so x = 8 + 1 * 178 = 186 and y =
    // yBotoes + 40, the second row.
    for (const auto& b : botoes) {
        *b.botao = Botao(this, QString::fromUtf8(b.texto), QString::fromLatin1(b.nome), 8 + (n % 5) * 178,
                         m_desenho.yBotoes + (n / 5) * 40, 170);
        ++n;
    }
    AplicarPadroes();
    // The letter opens on "Nova", the button its first Enter is meant for, and comes back to it.
    DefinirFocoDevolvido(btnNovo);
    connect(btnNovo, &QPushButton::clicked, this, [this] { btnNovoClick(false); });
    connect(btnEditar, &QPushButton::clicked, this, [this] { btnNovoClick(true); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
    LigarCancelar(btnCancelar, [this] { btnCancelarClick(); });
    connect(btnTransmitir, &QPushButton::clicked, this, [this] { btnTransmitirClick(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(btnExportar, &QPushButton::clicked, this, [this] { btnExportarClick(); });
    connect(btnEmail, &QPushButton::clicked, this, [this] { btnEmailClick(); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { btnExcluirClick(); });
    // A Qt view gets a new selection model with each setModel, so this connection lasts only while
    // the grid keeps the model it has now.
    connect(DBGridDados->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { mostrarLinha(); });
}

int TJanelaCartaCorrecao::IdAtual() const {
    return BufDados.IsEmpty() ? 0 : BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
}

int TJanelaCartaCorrecao::CStatAtual() const {
    return BufDados.IsEmpty() ? 0 : BufDados.FieldByName(QStringLiteral("CSTAT")).AsInteger();
}

// Runs the family's refusal as well as answering, so a caller just returns on true. With no rows
// it judges status 0.
bool TJanelaCartaCorrecao::recusada() {
    if (!Registrada(CStatAtual()))
        return false;
    RecusarRegistrada();
    return true;
}

void TJanelaCartaCorrecao::mostrarLinha() {
    LabelStatus->setText(
        QStringLiteral("Status: ") +
        (BufDados.IsEmpty() ? QString() : BufDados.FieldByName(QStringLiteral("XMOTIVO")).AsString()));
    // While a letter is being written only the status line follows the row; refilling the inputs
    // here would overwrite what was typed.
    if (Estado == 0) {
        mostrarCarta();
        AoMudarLinha();
    }
}

void TJanelaCartaCorrecao::mostrarCarta() {
    for (QLineEdit* e : m_campos)
        e->clear();
    AoLimparCampos();
    if (!BufDados.IsEmpty())
        PreencherCampos();
}

// Called from a family's AoMudarLinha it has the last word, because btnCancelarClick runs that
// hook after enabling these same three buttons by the letter count alone.
void TJanelaCartaCorrecao::TravarRegistrada() {
    for (QPushButton* b : {btnTransmitir, btnEditar, btnExcluir})
        b->setEnabled(QtdCartas > 0 && !Registrada(CStatAtual()));
}

void TJanelaCartaCorrecao::Ocupado(const QString& status, const std::function<void()>& operacao) {
    janelas::Desabilitada(this, [&] {
        LabelStatus->setText(status);
        // The operation holds up the event loop, so without this the new text would not be painted
        // until it had ended.
        QApplication::processEvents();
        operacao();
    });
}

void TJanelaCartaCorrecao::Listar(int id) {
    // Set before the rows move, so that a row change during the reload already counts as browsing.
    Estado = 0;
    if (!Disponivel(TAcaoCarta::Listar))
        return;
    ListarCartas(id);
    ConfigurarGrade(DBGridDados, BufDados, m_modelo, Colunas());
    // The family decides what is registered and the shared colouring hears only 135 or 0, so a
    // letter registered under another status gets the colours of 135.
    janelas::ColorirStatus(DBGridDados, BufDados, [this](int cstat, bool selecionada) {
        return janelas::CoresStatusEvento(Registrada(cstat) ? 135 : 0, selecionada);
    });
    janelas::Posicionar(DBGridDados, BufDados, id);
    // Must be set before btnCancelarClick below, which opens the actions by this count.
    QtdCartas = BufDados.RecordCount();
    // Called outright because a reload that leaves the current row where it was need not signal a
    // row change.
    mostrarLinha();
    btnCancelarClick();
}

void TJanelaCartaCorrecao::btnCancelarClick() {
    Estado = 0;
    DBGridDados->setEnabled(true);
    // Closed, the inputs show the selected letter (what was just saved, after a save): the grid does
    // not show what a letter corrects.
    for (QLineEdit* e : m_campos)
        e->setEnabled(false);
    mostrarCarta();
    btnNovo->setEnabled(true);
    for (QPushButton* b : {btnTransmitir, btnImprimir, btnExportar, btnEmail, btnEditar, btnExcluir})
        b->setEnabled(QtdCartas > 0);
    btnSalvar->setEnabled(false);
    btnCancelar->setEnabled(false);
    AoMudarLinha();
    // Counterpart of GuardarEstadoCampos in btnNovoClick. It also runs when nothing was being
    // edited, as on each Listar.
    SoltarEstadoCampos();
}

void TJanelaCartaCorrecao::btnNovoClick(bool editar) {
    if (editar) {
        // Refused before Estado changes, so the window simply goes on browsing.
        if (BufDados.IsEmpty() || recusada())
            return;
        Estado = 3;
        PreencherCampos();
    } else {
        Estado = 1;
        for (QLineEdit* e : m_campos)
            e->clear();
        AoLimparCampos();
    }
    // Saving takes the id from the selected row, so the selection must not move while a letter is
    // open.
    DBGridDados->setEnabled(false);
    for (QLineEdit* e : m_campos)
        e->setEnabled(true);
    if (!m_campos.isEmpty())
        m_campos.first()->setFocus();
    // Reaches every button inside the window, the family's own included. btnCancelarClick reopens
    // only the shared ones; the others are for the family to reopen, for instance in AoMudarLinha.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setEnabled(b == btnSalvar || b == btnCancelar);
    // Comes last, when the inputs already hold their starting values.
    GuardarEstadoCampos();
}

void TJanelaCartaCorrecao::btnSalvarClick() {
    if (Estado != 1 && Estado != 3)
        return;
    if (!CamposValidos())
        return;
    // For a new letter this is only the row selected at the time. With letter 12 selected, "Nova"
    // calls GravarCarta(true, 12), and the id it returns is the one listed afterwards. If the
    // writing raises, Listar is not reached and the inputs stay open with their text.
    int id = IdAtual();
    if (Estado == 1) {
        if (!Disponivel(TAcaoCarta::Inserir))
            return;
        id = GravarCarta(true, id);
    } else {
        // A letter registered meanwhile is never rewritten.
        if (recusada() || !Disponivel(TAcaoCarta::Alterar))
            return;
        id = GravarCarta(false, id);
    }
    Listar(id);
}

void TJanelaCartaCorrecao::btnTransmitirClick() {
    if (BufDados.IsEmpty() || recusada() || !Disponivel(TAcaoCarta::Transmitir))
        return;
    const int id = IdAtual();
    // The list is reloaded also when the sending raises.
    janelas::AcaoNaLinha([&] { TransmitirCarta(id); }, [&] { Listar(id); });
}

void TJanelaCartaCorrecao::btnImprimirClick() {
    if (BufDados.IsEmpty() || !Disponivel(TAcaoCarta::Imprimir))
        return;
    ImprimirCarta();
}

void TJanelaCartaCorrecao::btnExportarClick() {
    if (BufDados.IsEmpty())
        return;
    // Copied before the folder is asked for, so the letter exported is the one selected at the
    // click.
    const QString chave = BufDados.FieldByName(QStringLiteral("CHAVE")).AsString();
    const QByteArray xml = BufDados.FieldByName(QStringLiteral("XML")).AsBytes();
    const int sequencia = BufDados.FieldByName(QStringLiteral("SEQUENCIA")).AsInteger();
    QString pasta;
    if (!TKdBase::SelecionarPasta(QStringLiteral("Selecione o local para exportação..."), pasta))
        return;
    if (!Disponivel(TAcaoCarta::Exportar))
        return;
    ExportarCarta(chave, sequencia, xml, pasta);
}

void TJanelaCartaCorrecao::btnEmailClick() {
    if (BufDados.IsEmpty() || !Disponivel(TAcaoCarta::EnviarEmail))
        return;
    const int id = IdAtual();
    Ocupado(QStringLiteral("Status: Enviando Email..."), [&] { EnviarEmailCarta(id); });
}

void TJanelaCartaCorrecao::btnExcluirClick() {
    if (BufDados.IsEmpty())
        return;
    const int id = IdAtual();
    // Read while the row is still in the buffer; after the deletion its neighbour could not be
    // found from it.
    const int acima = janelas::IdAcima(BufDados);
    if (recusada() || !Disponivel(TAcaoCarta::Excluir))
        return;
    ExcluirCarta(id);
    Listar(acima);
}

void TCamposCartaGrupo::Ligar(QObject* contexto) const {
    DefinirCaixa(grupo, TCaixa::Normal);
    DefinirCaixa(campo, TCaixa::Normal);
    QLineEdit* nro = item;
    // Text that is no number becomes 0: "007" turns into 7, "abc" and an empty input into 0, which
    // Validos then refuses.
    QObject::connect(nro, &QLineEdit::editingFinished, contexto,
                     [nro] { nro->setText(QString::number(nro->text().trimmed().toInt())); });
}

void TCamposCartaGrupo::Preencher(const TMemDataset& dados) const {
    grupo->setText(dados.FieldByName(QStringLiteral("GRUPO")).AsString());
    campo->setText(dados.FieldByName(QStringLiteral("CAMPO")).AsString());
    item->setText(QString::number(dados.FieldByName(QStringLiteral("NRO_ITEM")).AsInteger()));
    valor->setText(dados.FieldByName(QStringLiteral("VALOR")).AsString());
}

bool TCamposCartaGrupo::Validos() const {
    const struct {
        QLineEdit* edit;
        const char* aviso;
    } exigidos[] = {{grupo, "Digite o Grupo da correção!"},
                    {campo, "Digite o Campo da correção!"},
                    {valor, "Digite o Valor da correção!"}};
    // Checked in this order, the item last; an input holding only spaces counts as missing.
    for (const auto& x : exigidos)
        if (x.edit->text().trimmed().isEmpty()) {
            TKdPadrao::RecusarNaCaixa(x.edit, QString::fromUtf8(x.aviso));
            return false;
        }
    if (item->text().trimmed().toInt() == 0) {
        TKdPadrao::RecusarNaCaixa(item, QStringLiteral("Digite o Número do item da correção!"));
        return false;
    }
    return true;
}

// Sets the item alone: the window has already cleared the inputs by the time it calls
// AoLimparCampos.
void TCamposCartaGrupo::Limpos() const {
    item->setText(QStringLiteral("1"));
}
