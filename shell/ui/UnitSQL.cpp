/*
 * Lets the operator type SQL, run it on the data module's shared query and transaction, and see
 * the rows in a grid. Text beginning with SELECT is opened and its rows are copied into BufDados,
 * the grid's model; other text is confirmed, executed and committed. The helper buttons only
 * append generated SQL to the memo and leave running it to btnExecutar. DataModulo must exist
 * before the window is built, because the constructor fills the table list from it.
 */
#include "shell/ui/UnitSQL.h"

#include "app/base/KdBase.h"
#include "app/ui/ApoioJanelas.h"
#include "database/GuardaTransacao.h"
#include "database/KdDB.h"
#include "platform/core/Excecao.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextCursor>

namespace {

QPushButton* botao(QWidget* pai, const char* nome, const char* legenda, int x, int y, int largura) {
    auto* b = new QPushButton(QString::fromUtf8(legenda), pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setGeometry(x, y, largura, 30);
    return b;
}

} // namespace

TFormSQL::TFormSQL(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormSQL"));
    resize(900, 600);

    DBGridDados = new QTableView(this);
    DBGridDados->setObjectName(QStringLiteral("DBGridDados"));
    DBGridDados->setGeometry(8, 8, 884, 330);
    DBGridDados->setModel(&BufDados);

    MemoSQL = new QPlainTextEdit(this);
    MemoSQL->setObjectName(QStringLiteral("MemoSQL"));
    MemoSQL->setGeometry(8, 346, 700, 246);
    MemoSQL->setFont(QFont(QStringLiteral("Monospace")));

    GroupBox1 = new QGroupBox(QStringLiteral("Tabelas"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(716, 346, 176, 56);
    ComboBoxTabelas = new QComboBox(GroupBox1);
    ComboBoxTabelas->setObjectName(QStringLiteral("ComboBoxTabelas"));
    ComboBoxTabelas->setGeometry(8, 22, 160, 26);

    btnExecutar = botao(this, "btnExecutar", "Executar", 716, 410, 176);
    btnSelect = botao(this, "btnSelect", "SELECT", 716, 446, 86);
    btnMaxID = botao(this, "btnMaxID", "Max ID", 806, 446, 86);
    btnAutoIncremento = botao(this, "btnAutoIncremento", "Auto Incremento", 716, 482, 176);
    btnLimpar = botao(this, "btnLimpar", "Limpar", 716, 562, 176);

    AplicarPadroes();
    // The grid here lets the operator select cells to copy.
    DBGridDados->setSelectionBehavior(QAbstractItemView::SelectItems);
    PermitirRedimensionar(true);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("SQL"));

    // Text appended by the helper buttons raises this signal too, so the caption of btnExecutar
    // follows generated text as well as typed text.
    connect(MemoSQL, &QPlainTextEdit::textChanged, this, &TFormSQL::MemoSQLChange);
    connect(btnExecutar, &QPushButton::clicked, this, &TFormSQL::btnExecutarClick);
    connect(btnSelect, &QPushButton::clicked, this, &TFormSQL::btnSelectClick);
    connect(btnMaxID, &QPushButton::clicked, this, &TFormSQL::btnMaxIDClick);
    connect(btnAutoIncremento, &QPushButton::clicked, this, &TFormSQL::btnAutoIncrementoClick);
    connect(btnLimpar, &QPushButton::clicked, this, &TFormSQL::btnLimparClick);

    TComboQt combo(ComboBoxTabelas);
    DataModulo->CarregarTabelas(combo);
}

bool TFormSQL::EhConsulta(const QString& texto) {
    QString t = TKdBase::Aparar33(texto);
    // Only ASCII letters are raised, so a character such as U+017F, whose capital is a plain S,
    // cannot make a word pass for SELECT. Just the start of the text counts: a text opening with a
    // -- comment is not a query here and takes the confirm-and-commit path.
    for (QChar& c : t)
        if (c.unicode() < 128)
            c = c.toUpper();
    return t.startsWith(QLatin1String("SELECT"));
}

void TFormSQL::MemoSQLChange() {
    btnExecutar->setText(EhConsulta(MemoSQL->toPlainText()) ? QStringLiteral("Open")
                                                            : QStringLiteral("Executar"));
}

void TFormSQL::btnExecutarClick() {
    const QString texto = MemoSQL->toPlainText();
    // Decided from the same copy of the text that is run below, so the confirmation, the choice of
    // Open or ExecSQL and the handling of the transaction agree.
    const bool consulta = EhConsulta(texto);
    if (!consulta && !TKdBase::Confirmar(QStringLiteral("Deseja executar e commitar o código atual?")))
        return;
    TSQLQuery& q = *DataModulo->Consulta;
    // The guard outlives the try block and has three ways out: Commit after a statement, Manter
    // after a query, and a rollback when an exception leaves the method.
    TGuardaTransacao guarda(*DataModulo->Transacao);
    try {
        q.Close();
        QStringList linhas;
        // Lines are trimmed one by one and joined with line breaks again, so a -- comment still
        // ends with its own line.
        for (const QString& l : texto.split(u'\n'))
            linhas << TKdBase::Aparar33(l);
        q.SetSQL(linhas.join(u'\n'));
        if (consulta) {
            q.Open();
        } else {
            q.ExecSQL();
            guarda.Commit();
        }
    } catch (const std::exception& e) {
        // Leaving, the guard rolls the shared transaction back.
        throw Exception(QStringLiteral("Erro!\r") + MensagemDe(e));
    }
    if (consulta) {
        // Rows are copied before anything else can move the shared query.
        q.CopiarPara(BufDados);
        // Reached only once the rows are in BufDados; if the copy throws, the guard still rolls
        // back.
        guarda.Manter();
        DBGridDados->resizeColumnsToContents();
    } else {
        TKdBase::MostrarAviso(QStringLiteral("Executado com sucesso!"));
    }
}

void TFormSQL::acrescentar(const QString& linha) {
    MemoSQL->appendPlainText(linha);
}

void TFormSQL::btnSelectClick() {
    QStringList campos;
    // The columns are listed by name instead of with *, so the operator can delete the unwanted
    // ones before running the query.
    DataModulo->ListarCampos(ComboBoxTabelas->currentText(), campos);
    acrescentar(QStringLiteral("SELECT ") + campos.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                ComboBoxTabelas->currentText());
}

void TFormSQL::btnMaxIDClick() {
    acrescentar(QStringLiteral("SELECT MAX(ID) M FROM ") + ComboBoxTabelas->currentText());
}

// Works in two steps on the same shared query: first the catalogue gives the generator behind the
// table's ID column, then that generator gives its current number. The result is only text in the
// memo; the sequence is not changed until the operator executes it.
void TFormSQL::btnAutoIncrementoClick() {
    const QString tabela = ComboBoxTabelas->currentText();
    QString gerador;
    {
        TSQLQuery& q = *DataModulo->Consulta;
        TGuardaTransacao guarda(*DataModulo->Transacao);
        try {
            q.Close();
            q.SetSQL(QStringLiteral(
                "SELECT RDB$GENERATOR_NAME G FROM RDB$RELATION_FIELDS WHERE RDB$SYSTEM_FLAG = 0 "
                "AND RDB$RELATION_NAME = :TABELA AND RDB$FIELD_NAME = 'ID'"));
            // The table name is a value compared with the catalogue here, so it can be a
            // parameter; the generator name further down is an identifier, which cannot be one.
            q.ParamByName(QStringLiteral("TABELA")).SetAsString(tabela);
            q.Open();
            // Copied into a string because the query is reused below. Firebird pads catalogue
            // names with blanks, and trimming keeps them out of the quoted name.
            gerador = q.Eof() ? QString() : q.FieldByName(QStringLiteral("G")).AsString().trimmed();
            guarda.Manter();
        } catch (const std::exception& e) {
            throw Exception(QStringLiteral("Erro ao pegar o nome do generator!\r") + MensagemDe(e));
        }
    }
    // Quoted, so a catalogue name is only ever a name.
    QString nome = gerador;
    // Inside a quoted identifier a double quote is written twice: a"b becomes "a""b" in the
    // statement.
    nome.replace(u'"', QStringLiteral("\"\""));
    // A step of 0 makes GEN_ID return the current value without advancing it, and RDB$DATABASE has
    // a single row, so exactly one number comes back.
    DataModulo->AbrirSQL(QStringLiteral("SELECT GEN_ID(\"") + nome +
                         QStringLiteral("\",0) G FROM RDB$DATABASE"));
    const QString valor = DataModulo->Consulta->FieldByName(QStringLiteral("G")).AsString();
    acrescentar(QStringLiteral("--Obs: Código com número atual do incremento"));
    // With table CLIENTES and a generator at 41, the memo gains ALTER TABLE CLIENTES ALTER COLUMN
    // ID RESTART WITH 41, ready for the operator to change the number.
    acrescentar(QStringLiteral("ALTER TABLE ") + tabela + QStringLiteral(" ALTER COLUMN ID RESTART WITH ") +
                valor);
}

void TFormSQL::btnLimparClick() {
    MemoSQL->clear();
    MemoSQL->setFocus();
}
