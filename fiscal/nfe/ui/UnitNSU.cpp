/*
 * Fills a grid with the fiscal documents of a chosen period and acts on them through short-lived
 * TFiscal objects. Atualizar is the hub: it refills BufDados, applies the key filter, restores the
 * chosen row and resets the buttons, and handlers that change stored rows finish by calling it.
 * The grid selection and the dataset cursor are separate positions, so a row action first calls
 * linhaEscolhida, which moves the cursor to the selected row, and only then reads idAtual or
 * campo. Exporting and clearing work on the period instead of one row.
 */
#include "fiscal/nfe/ui/UnitNSU.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "app/ui/ApoioJanelas.h"
#include "fiscal/nfe/libFiscal.h"
#include "platform/core/Excecao.h"
#include "platform/core/Relogio.h"
#include "platform/util/ChaveAcesso.h"
#include "sales/financeiro/ApoioFinanceiro.h"

#include <QApplication>
#include <QDateEdit>
#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

namespace {

// The fractions add up to 1.00 (0.10 + 0.20 + 0.20 + 0.40 + 0.10), so a column that is added or
// widened has to take its share from the others. The first text of each entry is a dataset field
// name and must match the listing.
const QList<TColunaGrade> kColunas = {{"DATA", "Baixada em", 0.10},
                                      {"NSU", "NSU", 0.20},
                                      {"TIPO", "Tipo", 0.20},
                                      {"CHAVE", "Chave", 0.40},
                                      {"MANIFESTADA", "Manifest.", 0.10}};

// Compared with TIPO as exact text to decide whether a row may be deleted, whether clearing keeps
// it and what ManifestarDestinatario is told. It must match the stored value letter for letter.
const QString kNotaCompleta = QStringLiteral("NOTA COMPLETA");

// The default height of 52 holds one box made by edit(), which ends at 20 + 24 = 44 and leaves 8
// pixels below it.
QGroupBox* grupo(QWidget* pai, const QString& titulo, const QString& nome, int x, int y, int w, int h = 52) {
    auto* g = new QGroupBox(titulo, pai);
    g->setObjectName(nome);
    g->setGeometry(x, y, w, h);
    return g;
}

// The width is taken from the group, so the group needs its geometry first: a group 160 wide gives
// a box of 144, with 8 pixels free on either side.
QLineEdit* edit(QGroupBox* g, const QString& nome) {
    auto* e = new QLineEdit(g);
    e->setObjectName(nome);
    e->setGeometry(8, 20, g->width() - 16, 24);
    return e;
}

QPushButton* botao(QWidget* pai, const QString& texto, const QString& nome, int x, int y, int w,
                   const QString& dica) {
    QPushButton* b = Botao(pai, texto, nome, x, y, w);
    b->setToolTip(dica);
    return b;
}

// Takes the day from the program's clock and drops the time of day, so both ends of the initial
// period fall on the same date.
TDateTime hoje() {
    return QDateToDateTime(Relogio::atual().agora().date());
}

} // namespace

// The order matters in three places. The grid gets its model before its selection model is
// connected, the dates are set before dateChanged is connected so that they cause no early
// listing, and Atualizar runs last, when the widgets, model and filter it uses exist.
TFormNSU::TFormNSU(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormNSU"));
    resize(1000, 624);
    btnBuscarDocumentos =
        botao(this, QStringLiteral("Buscar Documentos"), QStringLiteral("btnBuscarDocumentos"), 8, 20, 160,
              QStringLiteral("Buscar próximos 50 documentos após a\nultima NSU informada."));
    GroupBox1 = grupo(this, QStringLiteral("Última NSU"), QStringLiteral("GroupBox1"), 176, 4, 160);
    EditUltimaNSU = edit(GroupBox1, QStringLiteral("EditUltimaNSU"));
    EditUltimaNSU->setToolTip(
        QStringLiteral("Último número consultado.\nObs. ao alterar esse número manualmente\n"
                       "serão bloqueadas as consultas por 1 hora."));
    GroupBox2 = grupo(this, QStringLiteral("Max NSU"), QStringLiteral("GroupBox2"), 344, 4, 160);
    EditMaxNSU = edit(GroupBox2, QStringLiteral("EditMaxNSU"));
    EditMaxNSU->setToolTip(QStringLiteral("Número Total de NSUs atualmente na Receita"));
    QGroupBox* periodo =
        grupo(this, QStringLiteral("Período"), QStringLiteral("GroupBoxPeriodo"), 512, 4, 280);
    dtpInicio = SeletorData(periodo, QStringLiteral("dtpInicio"), 8, 20);
    dtpFim = SeletorData(periodo, QStringLiteral("dtpFim"), 144, 20);
    QGroupBox* grupoChave = grupo(this, QStringLiteral("Chave"), QStringLiteral("GroupBoxChave"), 8, 60, 520);
    EditChave = edit(grupoChave, QStringLiteral("EditChave"));
    EditChave->setToolTip(QStringLiteral("Chave para ser adiconada, Reconhecida e Consultada"));
    btnAdicionarChave = botao(this, QStringLiteral("Adicionar Chave"), QStringLiteral("btnAdicionarChave"),
                              536, 76, 140, QStringLiteral("Adicionar chave para consulta"));
    btnImportarChaves =
        botao(this, QStringLiteral("Importar Chaves"), QStringLiteral("btnImportarChaves"), 684, 76, 140, {});

    DBGridDados = new QTableView(this);
    DBGridDados->setObjectName(QStringLiteral("DBGridDados"));
    DBGridDados->setGeometry(8, 120, 984, 380);

    const int y = 510;
    btnReconhecer = botao(this, QStringLiteral("Reconhecer"), QStringLiteral("btnReconhecer"), 8, y, 110,
                          QStringLiteral("Avisar a Receita que recebeu \na mercadoria corretamente."));
    btnTomarCiencia = botao(this, QStringLiteral("Tomar Ciência"), QStringLiteral("btnTomarCiencia"), 124, y,
                            110, QStringLiteral("Informar a Receita que vc está \ncinte da NF emitida."));
    btnImprimir =
        botao(this, QStringLiteral("Imprimir"), QStringLiteral("btnImprimir"), 240, y, 100,
              QStringLiteral("Mostrar tela de impressão da NF selecionada se\nela for uma nota completa."));
    btnExcluir = botao(this, QStringLiteral("Excluir"), QStringLiteral("btnExcluir"), 346, y, 100,
                       QStringLiteral("Excluir o Registro Selecionado"));
    btnExportarXML = botao(this, QStringLiteral("Exportar XMLs"), QStringLiteral("btnExportarXML"), 452, y,
                           120, QStringLiteral("Exportar XMLs do Período em um local \nescolhido."));
    btnExportarChaves =
        botao(this, QStringLiteral("Exportar Chaves"), QStringLiteral("btnExportarChaves"), 578, y, 120,
              QStringLiteral("Esportar lista de chaves em um arquivo\nde texto em um local escolhido."));
    btnCopiarChave = botao(this, QStringLiteral("Copiar Chave"), QStringLiteral("btnCopiarChave"), 704, y,
                           110, QStringLiteral("Copiar chave selecionada para a área de \ntransferência."));
    btnLimpar = botao(this, QStringLiteral("Limpar todos Resumos"), QStringLiteral("btnLimpar"), 820, y, 172,
                      QStringLiteral("Exclui todas os registros que não forem notas \ncompletas."));
    Barra = new QProgressBar(this);
    Barra->setObjectName(QStringLiteral("Barra"));
    Barra->setGeometry(8, 550, 600, 20);
    LabelStatus = new QLabel(QStringLiteral("Status:"), this);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    LabelStatus->setGeometry(8, 574, 800, 20);
    LabelQTDReg = new QLabel(QStringLiteral("0 registros"), this);
    LabelQTDReg->setObjectName(QStringLiteral("LabelQTDReg"));
    LabelQTDReg->setGeometry(860, 550, 132, 20);
    LabelQTDReg->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The chosen row's reason (a manifestation's answer, the batch's text), always in sight.
    LabelXMotivo = new QLabel(QStringLiteral("Status: "), this);
    LabelXMotivo->setObjectName(QStringLiteral("LabelXMotivo"));
    LabelXMotivo->setGeometry(8, 598, 984, 20);

    m_modelo = new TModeloGrade(this);
    m_filtro = new TFiltroTexto(this);
    // Must come before the connection to selectionModel() further down: a QTableView has no
    // selection model until it is given a model, and gets a new one whenever its model is
    // replaced.
    LigarGrade(DBGridDados, &BufDados, m_modelo, m_filtro);
    AplicarPadroes();
    VincularCampo(EditUltimaNSU, TCampo::Digitos);
    VincularCampo(EditMaxNSU, TCampo::Digitos);
    VincularCampo(EditChave, TCampo::Documento); // an alphanumeric CNPJ in the key

    // FormCreate.
    Barra->hide();
    LabelStatus->hide();
    DefinirData(dtpInicio, hoje());
    DefinirData(dtpFim, hoje());
    // Both NSU boxes start locked, so the stored numbers are not changed by a stray keystroke. A
    // double click on the surrounding group unlocks its box.
    EditUltimaNSU->setEnabled(false);
    EditMaxNSU->setEnabled(false);
    TKdBase::CopiarAreaTransferencia(QString());
    setWindowTitle(LegendaLoja(QStringLiteral("Baixar NFs por NSU")));
    // The lambda copies the pointer to the box, because the loop variables are gone by the time
    // the double click arrives.
    for (auto [grupo, caixa] : {std::pair{GroupBox1, EditUltimaNSU}, std::pair{GroupBox2, EditMaxNSU}})
        AoDuploClique(grupo, [caixa] {
            caixa->setEnabled(true);
            caixa->setFocus();
        });
    // QLineEdit has no signal for gaining focus, so eventFilter watches for it and calls
    // EditChaveEnter.
    EditChave->installEventFilter(this);

    connect(btnBuscarDocumentos, &QPushButton::clicked, this, [this] { btnBuscarDocumentosClick(); });
    connect(btnReconhecer, &QPushButton::clicked, this, [this] { btnReconhecerClick(false); });
    connect(btnTomarCiencia, &QPushButton::clicked, this, [this] { btnReconhecerClick(true); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { btnExcluirClick(); });
    connect(btnExportarXML, &QPushButton::clicked, this, [this] { btnExportarXMLClick(false); });
    connect(btnExportarChaves, &QPushButton::clicked, this, [this] { btnExportarXMLClick(true); });
    connect(btnCopiarChave, &QPushButton::clicked, this, [this] { btnCopiarChaveClick(); });
    connect(btnLimpar, &QPushButton::clicked, this, [this] { btnLimparClick(); });
    connect(btnAdicionarChave, &QPushButton::clicked, this, [this] { btnAdicionarChaveClick(); });
    connect(btnImportarChaves, &QPushButton::clicked, this, [this] { btnImportarChavesClick(); });
    connect(EditChave, &QLineEdit::editingFinished, this, [this] { EditChaveExit(); });
    connect(EditChave, &QLineEdit::textChanged, this, [this] { EditChaveChange(); });
    connect(dtpInicio, &QDateEdit::dateChanged, this, [this] { Atualizar(); });
    connect(dtpFim, &QDateEdit::dateChanged, this, [this] { Atualizar(); });
    connect(DBGridDados->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { DataSourceDadosDataChange(); });
    Atualizar();
}

bool TFormNSU::linhaEscolhida() {
    const int linha = LinhaEscolhida(DBGridDados);
    if (linha < 0)
        return false;
    // Grid rows count from 0 and dataset records from 1, so row 0 is record 1. Besides answering,
    // this call moves the cursor that idAtual and campo read from.
    BufDados.SetRecNo(linha + 1);
    return true;
}

// Reads the record under the cursor, which is the user's row only after linhaEscolhida. The 0
// returned for an empty dataset is also what Atualizar takes as "no id given".
int TFormNSU::idAtual() const {
    return BufDados.IsEmpty() ? 0 : BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
}

QString TFormNSU::campo(const char* nome) const {
    return BufDados.IsEmpty() ? QString() : BufDados.FieldByName(QString::fromLatin1(nome)).AsString();
}

// Callers pass an id to land on a particular row; 0 keeps the current choice. Callers need not
// save anything else, but the dataset is refilled, so a value read from the old row has to be
// copied before the call.
void TFormNSU::Atualizar(int id) {
    // Worked out before the listing replaces the rows it is read from. With id 0 and the row of ID
    // 42 selected the target is 42; with id 7 it is 7 whatever is selected; with neither it is 0.
    const int alvo = id != 0 ? id : linhaEscolhida() ? idAtual() : 0;
    {
        TFiscal f;
        f.ListarNSUs(BufDados, DataDe(dtpInicio), DataDe(dtpFim));
    }
    ConfigurarGrade(DBGridDados, BufDados, m_modelo, kColunas, 37);
    const int n = BufDados.RecordCount();
    // A first pass by row count. DataSourceDadosDataChange then decides again for the five buttons
    // that need a selected row, while the two export buttons keep this state because they work on
    // the period.
    for (QPushButton* b : {btnTomarCiencia, btnReconhecer, btnCopiarChave, btnExportarXML, btnExportarChaves,
                           btnImprimir, btnExcluir})
        b->setEnabled(n > 0);
    // The filter column is looked up again after each listing, and before aplicarFiltro uses it.
    m_filtro->DefinirColunas({ColunaDe(BufDados, QStringLiteral("CHAVE"))}, Qt::CaseInsensitive);
    aplicarFiltro();
    // Comes after the filter because aplicarFiltro ends in linhaEscolhida, which can move the
    // cursor. Positioning earlier could lose the target row.
    financeiro::Posicionar(BufDados, alvo);
    MostrarLinhaAtual(DBGridDados, BufDados);
    // The conversion to a number drops leading zeros, so "000000000000123" shows as 123, and text
    // that is not a number shows as 0. A number typed in the box is replaced at every refresh.
    EditUltimaNSU->setText(QString::number(Config->UltimoNSU().toLongLong()));
    EditMaxNSU->setText(QString::number(Config->MaxNSU().toLongLong()));
    DataSourceDadosDataChange();
}

// Sets the row buttons and the reason text from the selected row. It is called directly as well as
// by the selection signal, since a refresh or a filter can change the row's data or visibility.
void TFormNSU::DataSourceDadosDataChange() {
    const bool escolhida = linhaEscolhida();
    for (QPushButton* b : {btnTomarCiencia, btnReconhecer, btnCopiarChave, btnImprimir, btnExcluir})
        b->setEnabled(escolhida);
    if (!escolhida) {
        LabelXMotivo->setText(QStringLiteral("Status: "));
        return;
    }
    const bool manifestada = BufDados.FieldByName(QStringLiteral("MANIFESTADA")).AsBoolean();
    // Narrows what the loop above enabled: a row already marked MANIFESTADA offers neither
    // confirmation nor awareness, and a complete note cannot be deleted.
    btnReconhecer->setEnabled(!manifestada);
    btnTomarCiencia->setEnabled(!manifestada);
    btnExcluir->setEnabled(campo("TIPO") != kNotaCompleta);
    LabelStatus->setText(QStringLiteral("Status: ") + campo("XMOTIVO"));
    LabelXMotivo->setText(LabelStatus->text());
}

void TFormNSU::btnBuscarDocumentosClick() {
    bool ok = false;
    // The conversion fails on an empty box, on letters and on a number too large for 64 bits; the
    // handler then warns and sends no query. The value is read before Atualizar rewrites the box.
    const qlonglong ult = EditUltimaNSU->text().trimmed().toLongLong(&ok);
    if (!ok) {
        TKdBase::MostrarAviso(QStringLiteral("\"") + EditUltimaNSU->text() +
                              QStringLiteral("\" não é um número válido!"));
        return;
    }
    {
        TFiscal f;
        f.Modelo = 55;
        f.ConsultarDistribuicaoDFe(ult);
    }
    Atualizar();
}

// Serves two buttons: ciencia is true for "Tomar Ciência" and false for "Reconhecer". The id is
// kept in a local so that the refresh can return to the same row.
void TFormNSU::btnReconhecerClick(bool ciencia) {
    if (!linhaEscolhida())
        return;
    const int id = idAtual();
    {
        TFiscal f;
        f.Modelo = 55;
        f.ID = id;
        f.CHAVE = campo("CHAVE");
        f.ManifestarDestinatario(campo("TIPO") == kNotaCompleta, ciencia);
    }
    Atualizar(id);
}

void TFormNSU::btnImprimirClick() {
    if (!linhaEscolhida())
        return;
    TFiscal f;
    f.ImprimirNSU(idAtual());
}

void TFormNSU::btnExcluirClick() {
    if (!linhaEscolhida() || !TKdBase::Confirmar(QStringLiteral("Deseja excluir o registro selecionado?")))
        return;
    const int id = idAtual();
    // The previous row the user sees, where the list comes back.
    const QList<int> visiveis = LinhasVisiveis(DBGridDados);
    // Turns the record number into a place among the visible rows. If rows 0, 3 and 5 are visible
    // and record 4 is selected, row 3 is at index 1, so the previous row is 0, which is record 1.
    // When the first visible row is deleted, anterior stays 0.
    const int i = visiveis.indexOf(BufDados.RecNo() - 1);
    int anterior = 0;
    if (i > 0) {
        BufDados.SetRecNo(visiveis.at(i - 1) + 1);
        anterior = idAtual();
    }
    {
        TFiscal f;
        // Uses the id saved earlier, because the cursor may by now be on the previous row.
        f.ExcluirNSU(id);
    }
    BufDados.First();
    Atualizar(anterior);
}

void TFormNSU::btnExportarXMLClick(bool somenteChaves) {
    QString pasta;
    if (!TKdBase::SelecionarPasta(QStringLiteral("Escolha o Local da Exportação"), pasta))
        return;
    // The progress callback runs processEvents, which would let clicks and keys through in the
    // middle of the export. Disabling the window keeps the user from starting a second action or
    // changing the period.
    setEnabled(false);
    Barra->show();
    LabelStatus->show();
    // Without a Base the export still runs, only with no progress shown.
    if (Base)
        Base->OnProgressoTexto = [this](int maximo, int posicao, const QString& texto) {
            Barra->setMaximum(maximo);
            Barra->setValue(posicao);
            LabelStatus->setText(texto);
            QApplication::processEvents();
        };
    // Undoes the window state in a destructor, so it is restored on a normal return and when the
    // export throws. It also removes the callback, which holds a pointer to this window and must
    // not outlive it.
    struct Restaurar {
        TFormNSU* j;
        ~Restaurar() {
            if (Base)
                Base->OnProgressoTexto = nullptr;
            j->Barra->hide();
            j->LabelStatus->hide();
            j->setEnabled(true);
        }
    } restaurar{this};
    TFiscal f;
    f.ExportarXMLsNSU(pasta, somenteChaves, DataDe(dtpInicio), DataDe(dtpFim));
}

void TFormNSU::btnCopiarChaveClick() {
    if (!linhaEscolhida())
        return;
    TKdBase::CopiarAreaTransferencia(campo("CHAVE"));
    // The message shows what is read back from the clipboard, not the field, so the user sees what
    // a paste will give.
    TKdBase::MostrarAviso(QStringLiteral("Chave ") + TKdBase::ColarAreaTransferencia() +
                          QStringLiteral(" copiada para área de transfência."));
}

void TFormNSU::btnLimparClick() {
    if (!TKdBase::Confirmar(QStringLiteral("Deseja limpar todas os resumos do Periodo?")))
        return;
    DBGridDados->setEnabled(false);
    {
        // The question is about the period: every row listed, whatever the key filter shows.
        TFiscal f;
        // Walks the dataset by record number, which also reaches rows hidden by the filter.
        // ExcluirNSU receives only an id, so the listed records keep their places during the loop
        // and the list is renewed once at the end.
        for (int linha = 1; linha <= BufDados.RecordCount(); ++linha) {
            BufDados.SetRecNo(linha);
            const QString tipo = campo("TIPO");
            if (tipo == kNotaCompleta)
                continue;
            if (tipo == QStringLiteral("RESUMO NOTA") && f.ExisteNotaCompletaNSU(campo("CHAVE")))
                continue;
            f.ExcluirNSU(idAtual());
        }
    }
    DBGridDados->setEnabled(true);
    BufDados.First();
    Atualizar();
}

// Runs when the key box gains focus. It pastes the clipboard only into a blank box, so a key being
// typed is not overwritten; the pasted text then filters the grid through textChanged.
void TFormNSU::EditChaveEnter() {
    if (EditChave->text().trimmed().isEmpty())
        EditChave->setText(TKdBase::ColarAreaTransferencia());
}

// Runs on Enter or when focus leaves the box. If normalising changes the text, textChanged fires
// and the filter is applied again.
void TFormNSU::EditChaveExit() {
    EditChave->setText(util::TextoId(EditChave->text()));
}

void TFormNSU::EditChaveChange() {
    aplicarFiltro();
}

// Rows whose key holds the typed text, matched as plain text; a row the filter hides is chosen no more.
void TFormNSU::aplicarFiltro() {
    const QString texto = TKdBase::LimparTexto(EditChave->text(), false).trimmed();
    FiltrarGrade(DBGridDados, [&] { m_filtro->Filtrar(texto); });
    // The rows the user sees.
    LabelQTDReg->setText(QString::number(LinhasVisiveis(DBGridDados).size()) + QStringLiteral(" registros"));
    DataSourceDadosDataChange();
}

// The result tells only whether the key was valid: true is also returned when InserirNSU adds
// nothing. The list is refreshed only after an insertion, using the id left in f.ID to land on the
// new row.
bool TFormNSU::adicionarChave(const QString& chave, const QString& motivo) {
    if (!TKdBase::ValidarChaveAcesso(chave, false))
        return false;
    TFiscal f;
    if (f.InserirNSU(QStringLiteral("000000000000000"), QStringLiteral("RESUMO NOTA"), chave, motivo, {},
                     false, true))
        Atualizar(f.ID);
    return true;
}

void TFormNSU::btnAdicionarChaveClick() {
    const QString chave = util::TextoChave(util::TextoId(EditChave->text()));
    if (!TKdBase::ValidarChaveAcesso(chave, false)) {
        TKdBase::MostrarAviso(QStringLiteral("Chave inválida!"));
        return;
    }
    // Emptied only after validation, so a rejected key stays in the box to be corrected. Clearing
    // it before the insertion also lifts the key filter, which lets the refresh show the new row.
    EditChave->clear();
    adicionarChave(chave, QStringLiteral("Chave inserida manualmente"));
    Atualizar();
}

void TFormNSU::btnImportarChavesClick() {
    QString arquivo;
    if (!TKdBase::AbrirArquivo(QStringLiteral("Seleciona o Arquivo com as chaves"),
                               QStringLiteral("Texto|*.txt"), arquivo))
        return;
    QFile f(arquivo);
    // A file that cannot be read is a failure of the import, reported by the program's error handler.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Exception(
            QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2").arg(arquivo, f.errorString()));
    // One key per line. The result of adicionarChave is ignored, so a line that is not a valid key
    // is skipped without a message and the import goes on.
    while (!f.atEnd()) {
        const QString linha = QString::fromUtf8(f.readLine());
        // Read as the typed key is: a key of an alphanumeric CNPJ keeps its letters.
        adicionarChave(util::TextoChave(util::TextoId(linha)), QStringLiteral("Chave importada manualmente"));
    }
    Atualizar();
}

// Returns the base class's answer instead of consuming the event, so the box still handles the
// focus change itself.
bool TFormNSU::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == EditChave && evento->type() == QEvent::FocusIn)
        EditChaveEnter();
    return TKdPadrao::eventFilter(objeto, evento);
}

// Lets the arrow keys move the selection while another widget has the focus; a focused grid
// handles them itself. When MoverLinha reports no move, the key goes on to the base class.
void TFormNSU::keyPressEvent(QKeyEvent* evento) {
    // From row to row the user sees; with none chosen, Down takes the first and Up the last.
    if (!DBGridDados->hasFocus() && (evento->key() == Qt::Key_Down || evento->key() == Qt::Key_Up) &&
        MoverLinha(DBGridDados, evento->key() == Qt::Key_Down ? 1 : -1)) {
        DataSourceDadosDataChange();
        return;
    }
    TKdPadrao::keyPressEvent(evento);
}
