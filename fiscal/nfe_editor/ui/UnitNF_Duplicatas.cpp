/*
 * Edits the duplicatas of one note, with Estado telling what the boxes are for: 0 browsing, 1 a
 * new row, 3 a change to the current row. btnNovaClick enters state 1 or 3, btnSalvarClick writes
 * according to it, and Listar reloads the grid and goes back to 0 through btnCancelarClick. The
 * constructor loads no rows, so ID_NF has to be set and Listar called to show them.
 */
#include "fiscal/nfe_editor/ui/UnitNF_Duplicatas.h"

#include "app/base/KdBase.h"
#include "app/ui/ApoioJanelas.h"
#include "fiscal/nfe/libFiscal.h"
#include "fiscal/nfe_editor/ui/ApoioEditorNF.h"
#include "platform/core/Relogio.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <algorithm>
#include <limits>

using namespace editornfui;

namespace {
using F = TColunaGrade::Formato;
const QList<TColunaGrade> kColunas = {
    {"NDUP", "Número", 0.33}, {"DVENC", "Vencimento", 0.33}, {"VDUP", "Valor", 0.34, true, F::ValorMilhar}};
} // namespace

TFormNF_Duplicatas::TFormNF_Duplicatas(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormNF_Duplicatas"));
    resize(560, 400);
    EditNDUP = Edit(this, QStringLiteral("Número"), QStringLiteral("EditNDUP"), 8, 8, 110);
    auto* venc = new QGroupBox(QStringLiteral("Vencimento"), this);
    venc->setGeometry(122, 8, 140, 50);
    dtpDVENC = SeletorData(venc, QStringLiteral("dtpDVENC"), 8, 18);
    EditVDUP = Edit(this, QStringLiteral("Valor"), QStringLiteral("EditVDUP"), 266, 8, 140);
    btnNova = Botao(this, QStringLiteral("Nova"), QStringLiteral("btnNova"), 8, 356, 100);
    btnEditar = Botao(this, QStringLiteral("Editar"), QStringLiteral("btnEditar"), 116, 356, 100);
    btnSalvar = Botao(this, QStringLiteral("Salvar"), QStringLiteral("btnSalvar"), 224, 356, 100);
    btnCancelar = Botao(this, QStringLiteral("Cancelar"), QStringLiteral("btnCancelar"), 332, 356, 100);
    btnExcluir = Botao(this, QStringLiteral("Excluir"), QStringLiteral("btnExcluir"), 440, 356, 112);
    DBGridDados = Grade(this, QStringLiteral("DBGridDados"), 8, 64, 544, 284);
    m_modelo = new TModeloGrade(this);
    LigarGrade(DBGridDados, &BufDados, m_modelo);
    AplicarPadroes();
    LimitarPelaTabela(QStringLiteral("NF_DUPLICATAS"), {EditNDUP, EditVDUP});
    SomenteDigitos(EditNDUP);
    VincularCampo(EditVDUP, TCampo::Valor);
    setWindowTitle(LegendaLoja(QStringLiteral("Duplicatas")));
    // The first due date proposed is a month from today; addMonths stays within the month, so 31
    // January gives the last day of February. A new row does not reset the picker, which keeps the
    // date last used.
    dtpDVENC->setDate(Relogio::atual().agora().date().addMonths(1));
    connect(btnNova, &QPushButton::clicked, this, [this] { btnNovaClick(false); });
    connect(btnEditar, &QPushButton::clicked, this, [this] { btnNovaClick(true); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
    LigarCancelar(btnCancelar, [this] { btnCancelarClick(); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { btnExcluirClick(); });
    connect(EditNDUP, &QLineEdit::editingFinished, this, [this] { EditNDUPExit(); });
}

int TFormNF_Duplicatas::idAtual() const {
    // 0 stands for no row, and Listar treats it as no wish for a particular one.
    return BufDados.IsEmpty() ? 0 : BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
}

void TFormNF_Duplicatas::Listar(int id) {
    // The current id is read before the reload replaces the rows, so a call without an id stays on
    // the same duplicata.
    if (id <= 0)
        id = idAtual();
    TFiscal f;
    f.ID_NF = ID_NF;
    f.ListarDuplicatas(BufDados);
    // Must be set before btnCancelarClick below, which enables Editar and Excluir by this count.
    QtdDuplicatas = BufDados.RecordCount();
    ConfigurarGrade(DBGridDados, BufDados, m_modelo, kColunas, 37);
    Posicionar(DBGridDados, BufDados, id);
    btnCancelarClick();
}

// Serves the Cancelar button and the end of each Listar, so it is the one way back to browsing.
// The date is left as it is, while the other two boxes are emptied.
void TFormNF_Duplicatas::btnCancelarClick() {
    Estado = 0;
    DBGridDados->setEnabled(true);
    for (QWidget* w : std::initializer_list<QWidget*>{EditNDUP, dtpDVENC, EditVDUP})
        w->setEnabled(false);
    EditNDUP->clear();
    EditVDUP->clear();
    btnNova->setEnabled(true);
    btnEditar->setEnabled(QtdDuplicatas > 0);
    btnExcluir->setEnabled(QtdDuplicatas > 0);
    btnSalvar->setEnabled(false);
    btnCancelar->setEnabled(false);
    SoltarEstadoCampos();
}

// One past the highest number the note's duplicatas hold (1 for the first): duplicatas typed one after
// another by keyboard are numbered 001, 002 ... rather than all 001.
int TFormNF_Duplicatas::proximoNumero() {
    // The scan moves the buffer's cursor, so the current id is kept to return to that row
    // afterwards.
    const int id = idAtual();
    int maior = 0;
    for (BufDados.First(); !BufDados.Eof(); BufDados.Next()) {
        bool ok = false;
        const int n = BufDados.FieldByName(QStringLiteral("NDUP")).AsString().trimmed().toInt(&ok);
        // Numbers that are blank or not integers are skipped: 001, 003 and A1 give 4. The largest
        // int is skipped too, since adding 1 to it would overflow.
        if (ok && n < std::numeric_limits<int>::max())
            maior = std::max(maior, n);
    }
    Posicionar(DBGridDados, BufDados, id);
    return maior + 1;
}

void TFormNF_Duplicatas::btnNovaClick(bool editar) {
    if (editar) {
        if (BufDados.IsEmpty())
            return;
        // Estado changes only after the empty check, so Editar on an empty list leaves the window
        // browsing.
        Estado = 3;
        EditNDUP->setText(BufDados.FieldByName(QStringLiteral("NDUP")).AsString());
        DefinirData(dtpDVENC, BufDados.FieldByName(QStringLiteral("DVENC")).AsDateTime());
        EditVDUP->setText(
            TKdBase::FormatarValor(2, false, BufDados.FieldByName(QStringLiteral("VDUP")).AsCurrency()));
    } else {
        Estado = 1;
        EditNDUP->setText(QString::number(proximoNumero()));
        EditVDUP->setText(QStringLiteral("0,00"));
    }
    // The grid is locked along with the buttons because btnSalvarClick takes the id to change from
    // the current row; moving to another row meanwhile would overwrite the wrong duplicata.
    for (QWidget* w : std::initializer_list<QWidget*>{DBGridDados, btnNova, btnEditar, btnExcluir})
        w->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{EditNDUP, dtpDVENC, EditVDUP, btnSalvar, btnCancelar})
        w->setEnabled(true);
    EditNDUP->setFocus();
    // What is typed replaces the number shown ("1" and 001 typed is 001, not 1001).
    EditNDUP->selectAll();
    // Recorded after the boxes are filled, so the values proposed are the starting point and not a
    // change by the user.
    GuardarEstadoCampos();
}

namespace {

// Gives the number the form in which it is stored, at least three digits: 7 becomes 007, 0012
// becomes 012, and 12345 stays as it is.
QString numeroDuplicata(const QString& digitado) {
    const QString texto = digitado.trimmed();
    // A number of digits is kept whole, however long: read as an integer, one past its range became 001.
    if (!texto.isEmpty() && std::all_of(texto.cbegin(), texto.cend(), [](QChar c) { return c.isDigit(); })) {
        QString numero = texto;
        // Leading zeros go only while more than three characters remain, so 0000 ends as 000 and
        // not as an empty text.
        while (numero.size() > 3 && numero.startsWith(u'0'))
            numero.remove(0, 1);
        return numero.rightJustified(3, u'0');
    }
    // Only blanks and texts with some other character get here; those that do not read as an
    // integer become 001.
    bool ok = false;
    const int n = texto.toInt(&ok);
    return ok ? QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')) : QStringLiteral("001");
}

} // namespace

void TFormNF_Duplicatas::EditNDUPExit() {
    EditNDUP->setText(numeroDuplicata(EditNDUP->text()));
}

// Compares the number in its stored form: the 4 proposed for a new row and the 004 shown after
// leaving the box count as the same, so passing through the box is no change.
QStringList TFormNF_Duplicatas::EstadoCampos() const {
    QStringList estado = TKdPadrao::EstadoCampos();
    TrocarNoEstado(estado, EditNDUP, numeroDuplicata(EditNDUP->text()));
    return estado;
}

void TFormNF_Duplicatas::btnSalvarClick() {
    Currency valor;
    // Zero is refused like an unreadable value, so the 0,00 proposed for a new row has to be
    // replaced before it can be saved.
    if (!janelas::LerMoeda(EditVDUP->text(), valor) || valor <= Currency()) {
        TKdBase::MostrarAviso(QStringLiteral("Valor inválido!"));
        EditVDUP->setFocus();
        return;
    }
    // The number is stored as its exit shows it, also when the save comes straight from the edit.
    EditNDUPExit();
    TFiscal f;
    // A change writes to the current row's id; an insert replaces it with the new id, so Listar
    // ends on the row just written in both cases.
    int id = idAtual();
    if (Estado == 1)
        id = f.InserirDuplicata(ID_NF, EditNDUP->text(), DataDe(dtpDVENC), valor);
    else if (Estado == 3)
        f.AlterarDuplicata(id, EditNDUP->text(), DataDe(dtpDVENC), valor);
    Listar(id);
}

void TFormNF_Duplicatas::btnExcluirClick() {
    if (BufDados.IsEmpty() || !TKdBase::Confirmar(QStringLiteral("Deseja excluir a duplicata selecionada?")))
        return;
    const int id = idAtual();
    // Read before the delete, while the buffer still holds the row: deleting the third duplicata
    // selects the second.
    const int acima = IdAcima(BufDados);
    TFiscal().ExcluirDuplicata(id);
    // The first row when the deleted one was the top row.
    BufDados.First();
    Listar(acima > 0 ? acima : -1);
}
