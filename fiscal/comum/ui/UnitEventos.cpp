/*
 * Shows the stored events of one document, identified by Modelo and ID, and lets the user print,
 * export, import or delete them. Modelo selects a registered description that supplies the table
 * and column names, so the same SQL serves different document families. Listar fills the combo box
 * with the event ids as item data, and the other actions take their target from there. Import and
 * delete go back to Listar to show the result. The queries here share DataModulo->Consulta, so
 * each use closes it before setting new SQL and again when done.
 */
#include "fiscal/comum/ui/UnitEventos.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "database/Operacao.h"
#include "fiscal/comum/ui/EventosDocumento.h"
#include "platform/core/DateTime.h"
#include "platform/core/Excecao.h"
#include "platform/util/ChaveAcesso.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>

#include <cmath>

namespace {

using TTabelaEventos = eventosdoc::TLeitorEventos;

// Where the model keeps its events, as its family registered them.
const TTabelaEventos* tabelaDo(int modelo) {
    // The result can be null for a model without a registration; callers test it before using a
    // table name.
    return eventosdoc::Registro(modelo);
}

QString texto(const char* s) {
    return QString::fromLatin1(s);
}

QPushButton* botao(QWidget* pai, const QString& legenda, const QString& nome, int x) {
    auto* b = new QPushButton(legenda, pai);
    b->setObjectName(nome);
    b->setGeometry(x, 84, 100, 30);
    return b;
}

// The stored XML of an event (empty when the row is gone).
QByteArray lerXML(const TTabelaEventos& t, int id) {
    TSQLQuery& q = *DataModulo->Consulta;
    TGuardaTransacao guarda(*DataModulo->Transacao);
    q.Close();
    // A table name cannot be a bound parameter, so it is joined into the text from the
    // registration, while the id is bound.
    q.SetSQL(QStringLiteral("SELECT XML FROM ") + texto(t.eventos) + QStringLiteral(" WHERE ID = :ID"));
    q.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
    TDataModulo::AbrirComando(q);
    const QByteArray xml = q.Eof() ? QByteArray() : q.FieldByName(QStringLiteral("XML")).AsBytes();
    q.Close();
    // Reached just when the read succeeded; an exception leaves the block with the guard not told
    // to keep the transaction.
    guarda.Manter();
    return xml;
}

} // namespace

TFormEventos::TFormEventos(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormEventos"));
    resize(444, 124);
    auto* grupo = new QGroupBox(QStringLiteral("Eventos"), this);
    grupo->setObjectName(QStringLiteral("GroupBoxEventos"));
    grupo->setGeometry(8, 8, 428, 64);
    ComboBoxEventos = new QComboBox(grupo);
    ComboBoxEventos->setObjectName(QStringLiteral("ComboBoxEventos"));
    ComboBoxEventos->setGeometry(8, 24, 412, 28);
    btnImprimir = botao(this, QStringLiteral("Imprimir"), QStringLiteral("btnImprimir"), 8);
    btnExportar = botao(this, QStringLiteral("Exportar"), QStringLiteral("btnExportar"), 116);
    btnImportar = botao(this, QStringLiteral("Importar"), QStringLiteral("btnImportar"), 224);
    btnExcluir = botao(this, QStringLiteral("Excluir"), QStringLiteral("btnExcluir"), 336);
    AplicarPadroes();
    setWindowTitle(QStringLiteral("Eventos"));
    // Print and export share one handler, and the flag tells them apart.
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(false); });
    connect(btnExportar, &QPushButton::clicked, this, [this] { btnImprimirClick(true); });
    connect(btnImportar, &QPushButton::clicked, this, [this] { btnImportarClick(); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { btnExcluirClick(); });
}

void TFormEventos::AoAtivar() {
    Listar();
    // Applied after Listar, which enables btnExcluir from the number of rows alone; in the reverse
    // order the button would be enabled outside administrator mode.
    const bool adm = Config && Config->ADM();
    btnImportar->setEnabled(adm && eventosLegiveis());
    btnExcluir->setEnabled(adm);
}

bool TFormEventos::eventosLegiveis() const {
    return eventosdoc::Suportado(Modelo);
}

// 0 means nothing is selected, and the handlers stop on it.
int TFormEventos::idSelecionado() const {
    return ComboBoxEventos->currentIndex() < 0 ? 0 : ComboBoxEventos->currentData().toInt();
}

void TFormEventos::Listar(int id) {
    ComboBoxEventos->clear();
    if (const TTabelaEventos* t = tabelaDo(Modelo)) {
        TSQLQuery& q = *DataModulo->Consulta;
        TGuardaTransacao guarda(*DataModulo->Transacao);
        q.Close();
        q.SetSQL(QStringLiteral("SELECT ID, DATA FROM ") + texto(t->eventos) + QStringLiteral(" WHERE ") +
                 texto(t->coluna) + QStringLiteral(" = :ID ORDER BY ID"));
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(ID);
        TDataModulo::AbrirComando(q);
        for (; !q.Eof(); q.Next()) {
            const int idEvento = q.FieldByName(QStringLiteral("ID")).AsInteger();
            const QDate data = DateToQDate(q.FieldByName(QStringLiteral("DATA")).AsDateTime());
            // The event id travels as the item's data, so the caption can change without affecting
            // which row is printed or deleted.
            ComboBoxEventos->addItem(
                QStringLiteral("Cód: %1 - %2").arg(idEvento).arg(data.toString(QStringLiteral("dd/MM/yyyy"))),
                idEvento);
        }
        q.Close();
        guarda.Manter();
    }
    // With events 12, 15 and 18, id 15 selects index 1 and an unknown id selects index 0. An empty
    // list gets -1, which idSelecionado turns into 0.
    const int indice = ComboBoxEventos->findData(id);
    ComboBoxEventos->setCurrentIndex(indice >= 0 ? indice : (ComboBoxEventos->count() > 0 ? 0 : -1));
    const bool tem = ComboBoxEventos->count() > 0;
    // Printing and exporting need a model whose events can be read; deleting needs just a row,
    // since it works by id.
    btnImprimir->setEnabled(tem && eventosLegiveis());
    btnExportar->setEnabled(tem && eventosLegiveis());
    btnExcluir->setEnabled(tem);
}

// The last argument of eventosdoc::Imprimir picks the output: null prints, a folder exports.
// Cancelling the folder dialog ends the export without output.
void TFormEventos::btnImprimirClick(bool exportar) {
    const TTabelaEventos* t = tabelaDo(Modelo);
    if (!t || !eventosLegiveis() || idSelecionado() == 0)
        return;
    const QByteArray xml = lerXML(*t, idSelecionado());
    if (!exportar) {
        eventosdoc::Imprimir(Modelo, xml, nullptr);
        return;
    }
    QString pasta;
    if (TKdBase::SelecionarPasta(QStringLiteral("Selecione a local para exportação!"), pasta))
        eventosdoc::Imprimir(Modelo, xml, &pasta);
}

// Checks run from cheap to specific before anything is written: the file must hold an event, its
// key must match this document's, and Conferir must accept it against the stored document. A
// failure at any step leaves the table unchanged.
void TFormEventos::btnImportarClick() {
    const TTabelaEventos* t = tabelaDo(Modelo);
    if (!t || !eventosLegiveis())
        return;
    QString arquivo;
    if (!TKdBase::AbrirArquivo(QStringLiteral("Selecione o XML do Evento."), texto(t->filtro), arquivo))
        return;
    QString chave;
    QByteArray documento; // the stored document, whose issuer an event is judged against
    {
        // This block ends the query and its guard before the file is read and before EmOperacao
        // uses the same transaction.
        TSQLQuery& q = *DataModulo->Consulta;
        TGuardaTransacao guarda(*DataModulo->Transacao);
        q.Close();
        q.SetSQL(QStringLiteral("SELECT CHAVE, XML FROM ") + texto(t->documento) +
                 QStringLiteral(" WHERE ID = :ID"));
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(ID);
        TDataModulo::AbrirComando(q);
        // Trimmed so that padding in the column does not enter the key comparison below. If the
        // document row is gone, both the key and the XML stay empty.
        chave = q.Eof() ? QString() : q.FieldByName(QStringLiteral("CHAVE")).AsString().trimmed();
        documento = q.Eof() ? QByteArray() : q.FieldByName(QStringLiteral("XML")).AsBytes();
        q.Close();
        guarda.Manter();
    }
    QFile f(arquivo);
    // A file that cannot be read is a failure of the import, reported by the program's error handler.
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(
            QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2").arg(arquivo, f.errorString()));
    const QByteArray xml = f.readAll();
    QString chaveEvento;
    TDateTime dhEvento = 0;
    // Fills the key and the moment of the event, which the checks and the INSERT below depend on.
    if (!eventosdoc::Ler(Modelo, xml, chaveEvento, dhEvento)) {
        TKdBase::MostrarAviso(QStringLiteral("O arquivo selecionado não contém um evento!"));
        return;
    }
    if (!util::MesmaChave(chaveEvento, chave)) {
        TKdBase::MostrarAviso(QString::fromUtf8(t->alheio));
        return;
    }
    if (!eventosdoc::Conferir(Modelo, xml, chaveEvento, documento))
        return;
    int novo = 0;
    EmOperacao(*DataModulo->Transacao, QStringLiteral("Erro ao salvar evento!"), TFimTransacao::Commit, [&] {
        TSQLQuery& q = *DataModulo->Consulta;
        q.Close();
        q.SetSQL(QStringLiteral("INSERT INTO ") + texto(t->eventos) + QStringLiteral(" (") +
                 texto(t->coluna) + QStringLiteral(", DATA, XML) VALUES(:DOC, :DATA, :XML) RETURNING(ID)"));
        // RETURNING makes the INSERT yield a row, so the command is run with Open and the new id
        // is read before the query closes.
        q.ParamByName(QStringLiteral("DOC")).SetAsInteger(ID);
        // The whole part of a TDateTime is the day and the fraction is the time, so 45000.75 is
        // stored as 45000.
        q.ParamByName(QStringLiteral("DATA")).SetAsDate(std::floor(dhEvento));
        q.ParamByName(QStringLiteral("XML")).SetAsBlob(xml);
        q.Open();
        novo = q.FieldByName(QStringLiteral("ID")).AsInteger();
        q.Close();
    });
    // Selects the event just imported, using the id the lambda wrote into novo.
    Listar(novo);
}

void TFormEventos::btnExcluirClick() {
    const TTabelaEventos* t = tabelaDo(Modelo);
    const int id = idSelecionado();
    if (!t || id == 0)
        return;
    // Both questions must be accepted; refusing the first skips the second.
    if (!TKdBase::Confirmar(QStringLiteral("Deseja Excluir o evento selecionado?")) ||
        !TKdBase::Confirmar(QStringLiteral("Essa operação não poderá ser desfeita! \rDeseja continuar?")))
        return;
    DataModulo->ExcluirRegistro(texto(t->eventos), id, QString());
    // The deleted id is gone from the table, so the list is rebuilt without asking for a
    // particular event.
    Listar();
}
