/*
 * Runs the month list: it loads the documents of the month in dtpPeriodo and the taker in
 * IDTomador into BufDados, shows totals and the selected taker, and hands the actions to the
 * family's hooks. Listar is the centre: a new month or taker, the editor, and sending, consulting,
 * cancelling or deleting a document come back to it. Actions take the selected id first and then
 * run with a reload afterwards, with the window disabled, or with the progress bar. Montar needs
 * the family's controls to exist already. In automatic mode AoAtivar sends last month's package
 * and closes.
 */
#include "fiscal/comum/ui/JanelaDocumentosMes.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "app/ui/RotuloCortado.h"
#include "dfe/base/McDFeRespostasSemAviso.h"
#include "fiscal/comum/ui/ListaDocumentos.h"
#include "platform/core/Excecao.h"
#include "platform/core/Relogio.h"

#include <QApplication>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace {

// The CT-e and the CT-e OS lists read the same fields.
const QList<TColunaGrade> kColunas = {{"DHEMI", "Data/Hora", 0.17},
                                      {"SERIE", "Série", 0.06},
                                      {"NCT", "Número", 0.09},
                                      {"CHAVE", "Chave", 0.39},
                                      {"VTPREST", "Valor", 0.09, true, TColunaGrade::Formato::ValorMilhar},
                                      {"CSTAT", "Status", 0.06},
                                      {"NPROT", "Protocolo", 0.15}};

// Ends the path with one slash: "/docs" gives "/docs/", and "/docs/" stays as it is. An empty path
// would become "/", the root, so the caller rules that out first.
QString local(const QString& pasta) {
    return pasta.endsWith(u'/') ? pasta : pasta + u'/';
}

} // namespace

TJanelaDocumentosMes::TJanelaDocumentosMes(const TTextos& textos, QWidget* parent)
    : TKdPadrao(parent), m_textos(textos) {
    resize(1000, 640);
}

TJanelaDocumentosMes::~TJanelaDocumentosMes() = default;

QLabel* TJanelaDocumentosMes::Rotulo(QWidget* pai, const QString& nome, const QString& texto, int x, int y,
                                     int w) {
    auto* l = new QLabel(texto, pai);
    l->setObjectName(nome);
    l->setGeometry(x, y, w, 20);
    return l;
}

// Lists through the virtual hooks, which the base constructor could not do. Called from the
// family's constructor, it reaches the overrides of that class, but not those of a class derived
// further.
void TJanelaDocumentosMes::Montar() {
    m_modelo = new TModeloGrade(this);
    LigarGrade(DBGridDados, &BufDados, m_modelo);
    AplicarPadroes();
    DefinirPeriodo(QDateTimeToDateTime(Relogio::atual().agora()));
    ProgressBarra->hide();
    // Listed before the signals are connected, so opening the window loads the month once.
    Listar(0);

    // A date set by code signals just as one picked by the user does; m_carregando lets only the
    // user's change list from here.
    connect(dtpPeriodo, &QDateEdit::dateChanged, this, [this] {
        if (!m_carregando)
            Listar(0);
    });
    connect(btnBuscaTomador, &QToolButton::clicked, this, [this] { btnBuscaTomadorClick(false); });
    connect(btnLimpaTomador, &QToolButton::clicked, this, [this] { btnBuscaTomadorClick(true); });
    connect(btnNovo, &QPushButton::clicked, this, [this] { AbrirEditor(1); });
    connect(btnClonar, &QPushButton::clicked, this, [this] { AbrirEditor(2); });
    connect(btnEditar, &QPushButton::clicked, this, [this] { AbrirEditor(3); });
    const std::pair<QPushButton*, void (TJanelaDocumentosMes::*)()> acoes[] = {
        {btnTransmitir, &TJanelaDocumentosMes::btnTransmitirClick},
        {btnConsultar, &TJanelaDocumentosMes::btnConsultarClick},
        {btnImprimir, &TJanelaDocumentosMes::btnImprimirClick},
        {btnExportar, &TJanelaDocumentosMes::btnExportarClick},
        {btnCancelarDocumento, &TJanelaDocumentosMes::btnCancelarDocumentoClick},
        {btnCartaCorrecao, &TJanelaDocumentosMes::btnCartaCorrecaoClick},
        {btnContabilidade, &TJanelaDocumentosMes::btnContabilidadeClick},
        {btnExportarPeriodo, &TJanelaDocumentosMes::btnExportarPeriodoClick},
        {btnEmailTomador, &TJanelaDocumentosMes::btnEmailTomadorClick},
        {btnExcluir, &TJanelaDocumentosMes::btnExcluirClick},
        {btnEventos, &TJanelaDocumentosMes::btnEventosClick},
        {btnPendentes, &TJanelaDocumentosMes::btnPendentesClick}};
    // The pointer is copied into the lambda by name because C++17 cannot capture a structured
    // binding directly, and the table itself is gone once Montar returns.
    for (const auto& [botao, acao] : acoes)
        connect(botao, &QPushButton::clicked, this, [this, acao = acao] { (this->*acao)(); });
    connect(DBGridDados->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { mostrarSelecionado(); });
}

int TJanelaDocumentosMes::IdAtual() const {
    return BufDados.IsEmpty() ? 0 : BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
}

int TJanelaDocumentosMes::CStatAtual() const {
    return BufDados.IsEmpty() ? 0 : BufDados.FieldByName(QStringLiteral("CSTAT")).AsInteger();
}

QString TJanelaDocumentosMes::Campo(const char* nome) const {
    return BufDados.IsEmpty() ? QString() : BufDados.FieldByName(QString::fromLatin1(nome)).AsString();
}

// Changes the month without listing. A caller that wants the grid to follow calls Listar itself,
// which gives one load instead of two.
void TJanelaDocumentosMes::DefinirPeriodo(TDateTime data) {
    m_carregando = true;
    janelas::DefinirMes(dtpPeriodo, data);
    m_carregando = false;
}

void TJanelaDocumentosMes::Listar(int id) {
    // A taker whose description comes back blank drops the filter: with IDTomador 7 and no such
    // client, it returns to 0 and the whole month is listed. This has to be settled before the
    // query below, which uses IDTomador.
    const QString descricao = IDTomador > 0 ? DescricaoTomador(IDTomador).trimmed() : QString();
    if (descricao.isEmpty()) {
        IDTomador = 0;
        TRotuloCortado::MostrarNome(LabelTomador, QStringLiteral("Todos Tomadores"));
    } else {
        TRotuloCortado::MostrarNome(LabelTomador, QStringLiteral("Tomador Nº: ") +
                                                      QString::number(IDTomador) + QStringLiteral(" - ") +
                                                      descricao);
    }
    btnLimpaTomador->setEnabled(IDTomador > 0);

    const TListagem lista = ListarDocumentos(id, IDTomador, DataDe(dtpPeriodo));
    Quantidade = lista.quantidade;
    ConfigurarGrade(DBGridDados, BufDados, m_modelo, kColunas);
    janelas::ColorirStatus(DBGridDados, BufDados, janelas::CoresStatusDocumento);
    janelas::Posicionar(DBGridDados, BufDados, id);

    // "Novo" and "Pendentes" are left out on purpose of the count: both are of use in an empty
    // month.
    for (QPushButton* b :
         {btnClonar, btnEditar, btnTransmitir, btnConsultar, btnImprimir, btnExportar, btnCancelarDocumento,
          btnCartaCorrecao, btnContabilidade, btnExportarPeriodo, btnExcluir, btnEmailTomador, btnEventos})
        b->setEnabled(Quantidade > 0);
    LabelTotal->setText(QStringLiteral("Total: ") + TextoReais(lista.total, true));
    LabelQTD->setText(QString::number(Quantidade) + u' ' + QString::fromUtf8(m_textos.plural));
    // Needed besides the row-change signal, which is not yet connected on the first listing and
    // need not fire when the current row stays the same.
    mostrarSelecionado();
}

void TJanelaDocumentosMes::mostrarSelecionado() {
    LabelStatus->setText(QStringLiteral("Status: ") + Campo("XMOTIVO"));
    // No row: the row-change rule with nothing to add, the caption alone.
    if (BufDados.IsEmpty()) {
        TRotuloCortado::MostrarNome(LabelSelecionado, QStringLiteral("Tomador: "));
        return;
    }
    QString t = QStringLiteral("Tomador: ") + Campo("FANTASIA");
    const QString cnpj = Campo("CNPJ").trimmed();
    const QString cpf = Campo("CPF").trimmed();
    // A valid CNPJ wins over the CPF; with neither valid, the caption shows the name alone.
    if (TKdBase::ValidarCNPJ_CPF(cnpj, false))
        t += QStringLiteral(", CNPJ: ") + TKdBase::FormatarCNPJ_CPF(cnpj);
    else if (TKdBase::ValidarCNPJ_CPF(cpf, false))
        t += QStringLiteral(", CPF: ") + TKdBase::FormatarCNPJ_CPF(cpf);
    TRotuloCortado::MostrarNome(LabelSelecionado, t);
}

void TJanelaDocumentosMes::MostrarProgresso(int maximo, int posicao, const QString& texto) {
    janelas::MostrarProgresso(ProgressBarra, LabelStatus, maximo, posicao, texto);
}

void TJanelaDocumentosMes::acaoNaLinha(int id, const std::function<void()>& acao) {
    janelas::AcaoNaLinha(acao, [&] { Listar(id); });
}

void TJanelaDocumentosMes::operacaoLonga(const std::function<void()>& operacao) {
    janelas::OperacaoLonga(this, ProgressBarra, LabelStatus, operacao);
}

// Any other status passes without a word, including the 0 that CStatAtual gives for an empty list,
// so an action that needs a row checks the id as well.
bool TJanelaDocumentosMes::Bloqueada(int cstat) {
    if (cstat == 100)
        TKdBase::MostrarAviso(QStringLiteral("Já autorizada!"));
    else if (cstat == 101)
        TKdBase::MostrarAviso(QStringLiteral("Cancelada!"));
    return cstat == 100 || cstat == 101;
}

void TJanelaDocumentosMes::AoAtivar() {
    if (!EnvioAutomatico)
        return;
    // Qt shortens the day to fit the month: opened on 31 March, it goes to the last day of
    // February and not into March again. The grid still shows the month listed before; the package
    // goes by the date control.
    DefinirPeriodo(QDateToDateTime(Relogio::atual().agora().date().addMonths(-1)));
    // Asks nothing here, since EnvioAutomatico skips the confirmation.
    btnContabilidadeClick();
    // Queued, so that the window closes from the event loop and not in the middle of its own
    // activation.
    QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

void TJanelaDocumentosMes::AbrirEditor(int acao) {
    const int id = IdAtual();
    // Only editing is barred by the status. With document 40 selected, creating passes id 0 and
    // cloning passes 40, even when 40 is authorised.
    if (acao == 3 && Bloqueada(CStatAtual()))
        return;
    QString status;
    const int final = EditarDocumento(acao, acao == 1 ? 0 : id, status);
    // Listing rewrites the status line from the selected row, so the editor's text can only be set
    // after it.
    Listar(final);
    if (!status.isEmpty())
        LabelStatus->setText(status);
}

void TJanelaDocumentosMes::btnTransmitirClick() {
    if (Bloqueada(CStatAtual()))
        return;
    const int id = IdAtual();
    if (id <= 0)
        return;
    acaoNaLinha(id, [&] { TransmitirDocumento(id); });
    // The status as it is stored now decides: an authorised document goes to the automatic export
    // folder, one still unanswered is consulted (consulting an authorised one would only warn).
    const int cstat = CStatAtual();
    // No configuration, or a blank folder in it, turns the automatic export off.
    const QString pasta = Config ? Config->LocalExportNFAuto().trimmed() : QString();
    if (!pasta.isEmpty() && cstat == 100)
        janelas::Desabilitada(this, [&] { ExportarDocumento(id, local(pasta)); });
    if (cstat == 0) {
        Relogio::atual().esperar(3);
        // An answer that the authority does not know the document (217) says only that it was not sent:
        // it is not shown. Any failure of the consultation itself (no answer, an answer refused) is told.
        const TRespostasSemAviso semAviso;
        // Caught here so that the message blames the consultation: by this point the transmission
        // has already run.
        try {
            acaoNaLinha(id, [&] { ConsultarDocumento(id); });
        } catch (const std::exception& e) {
            TKdBase::MostrarAviso(QStringLiteral("A consulta após a transmissão falhou:\r") +
                                  TKdBase::TextoParaUsuario(MensagemDe(e)));
        }
    }
}

void TJanelaDocumentosMes::btnConsultarClick() {
    if (Bloqueada(CStatAtual()))
        return;
    const int id = IdAtual();
    if (id <= 0)
        return;
    acaoNaLinha(id, [&] { ConsultarDocumento(id); });
}

void TJanelaDocumentosMes::btnImprimirClick() {
    const int id = IdAtual();
    janelas::Desabilitada(this, [&] { ImprimirDocumento(id); });
}

void TJanelaDocumentosMes::btnExportarClick() {
    const int id = IdAtual();
    QString pasta;
    // The id is tested first, so no folder is asked for when there is nothing to export.
    if (id <= 0 || !janelas::PastaExportacao(pasta))
        return;
    janelas::Desabilitada(this, [&] { ExportarDocumento(id, pasta); });
}

void TJanelaDocumentosMes::btnCancelarDocumentoClick() {
    // An authorised document is what there is to cancel: only a cancelled one stops here.
    const int cstat = CStatAtual();
    // Bloqueada would refuse 100, so it is not asked about it. 101 warns and stops; a status such
    // as 0 goes on to the hook.
    if (cstat != 100 && Bloqueada(cstat))
        return;
    const int id = IdAtual();
    if (id <= 0)
        return;
    acaoNaLinha(id, [&] { CancelarDocumento(id); });
}

void TJanelaDocumentosMes::btnBuscaTomadorClick(bool limpar) {
    if (limpar) {
        IDTomador = 0;
    } else {
        // Leaving the picker without a client keeps the filter as it was.
        const int id = janelas::EscolherCliente(this);
        if (id > 0)
            IDTomador = id;
    }
    Listar(0);
}

void TJanelaDocumentosMes::btnCartaCorrecaoClick() {
    const int id = IdAtual();
    if (id <= 0)
        return;
    acaoNaLinha(id, [&] { MostrarCartas(id); });
}

void TJanelaDocumentosMes::btnContabilidadeClick() {
    if (!EnvioAutomatico && !TKdBase::Confirmar(QString::fromUtf8(m_textos.perguntaContabilidade)))
        return;
    int id = 0;
    // Only the month is handed over, not the taker filter. A result of 0 leaves the list alone;
    // any other id is the document to correct, which is then selected.
    operacaoLonga([&] { id = EnviarContabilidade(DataDe(dtpPeriodo)); });
    if (id > 0)
        Listar(id);
}

void TJanelaDocumentosMes::btnExportarPeriodoClick() {
    QString pasta;
    if (Quantidade <= 0 || !janelas::PastaExportacao(pasta))
        return;
    // Walks the listed rows, so the taker filter applies here. IdAtual reads the dataset's own
    // cursor, which ExportarDocumento must therefore leave in place. With 5 documents the bar goes
    // from 0 to 5.
    operacaoLonga([&] {
        ProgressBarra->setMaximum(Quantidade);
        ProgressBarra->setValue(0);
        for (BufDados.First(); !BufDados.Eof(); BufDados.Next()) {
            ExportarDocumento(IdAtual(), pasta);
            ProgressBarra->setValue(ProgressBarra->value() + 1);
            // Lets the bar repaint between documents. The window is disabled meanwhile, so a click
            // cannot change the list under the loop.
            QApplication::processEvents();
        }
        BufDados.First();
    });
    // The loop moved the dataset's cursor and not the grid's selection; this and the next line
    // bring the grid and the captions back to the first row.
    MostrarLinhaAtual(DBGridDados, BufDados);
    mostrarSelecionado();
}

void TJanelaDocumentosMes::btnEmailTomadorClick() {
    const int id = IdAtual();
    if (id <= 0 || !TKdBase::Confirmar(QString::fromUtf8(m_textos.perguntaEmail)))
        return;
    operacaoLonga([&] { EnviarEmailTomador(id); });
}

void TJanelaDocumentosMes::btnExcluirClick() {
    if (Bloqueada(CStatAtual()))
        return;
    if (!janelas::ConfirmarExclusao(QString::fromUtf8(m_textos.perguntaExclusao)))
        return;
    const int id = IdAtual();
    // The row above the deleted one is selected afterwards (the new first row when it was the top one).
    const int acima = janelas::IdAcima(BufDados);
    // Given the neighbour's id, because the deleted one would no longer be found and the selection
    // would jump to the first row.
    acaoNaLinha(acima, [&] { ExcluirDocumento(id); });
}

void TJanelaDocumentosMes::btnEventosClick() {
    if (const int id = IdAtual(); id > 0)
        janelas::MostrarEventos(this, ModeloEventos(), id);
}

void TJanelaDocumentosMes::btnPendentesClick() {
    // With nothing pending the picker shows the empty date, whose month lists nothing.
    DefinirPeriodo(BuscarPendente());
    // The hook gives back a date and no id, so the list opens on the first row of that month.
    Listar(0);
}
