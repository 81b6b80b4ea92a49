/*
 * Keeps the list of producers' notes that the note ID_NF refers to. Activation proposes the
 * client's state, document and IE with the current month and series 1, then lists the stored rows.
 * Adicionar checks the boxes and inserts a row, Excluir removes the current one, and both list
 * again from the database. A double click copies a row back into the boxes as the start of another
 * entry. ID_NF and ID_Cliente have to be set before activation.
 */
#include "fiscal/nfe_editor/ui/UnitNF_ReferenciadaProdutor.h"

#include "app/base/KdBase.h"
#include "fiscal/comum/LeiauteCNPJ.h"
#include "fiscal/nfe/libFiscal.h"
#include "fiscal/nfe_editor/ui/ApoioEditorNF.h"
#include "platform/core/Relogio.h"
#include "registers/pessoas/libClientes.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace editornfui;

namespace {
// The widths are shares of the grid and add up to 1: 0.10 + 0.17 + 0.28 + 0.20 + 0.10 + 0.15. A
// new column has to take its share from the others.
const QList<TColunaGrade> kColunas = {
    {"UF", "UF", 0.10}, {"DATA", "Emissão", 0.17}, {"CNPJCPF", "CNPJ/CPF", 0.28},
    {"IE", "IE", 0.20}, {"SERIE", "Série", 0.10},  {"NNF", "Número", 0.15}};
}

TFormNF_ReferenciadaProdutor::TFormNF_ReferenciadaProdutor(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormNF_ReferenciadaProdutor"));
    resize(800, 420);
    ComboBoxUF = Combo(this, QStringLiteral("UF"), QStringLiteral("ComboBoxUF"), 8, 8, 70, {}, true);
    auto* mes = new QGroupBox(QStringLiteral("Mês/Ano"), this);
    mes->setGeometry(82, 8, 110, 50);
    dtpMMAA = SeletorData(mes, QStringLiteral("dtpMMAA"), 6, 18);
    dtpMMAA->setDisplayFormat(QStringLiteral("MM/yyyy"));
    dtpMMAA->setFixedWidth(98);
    EditCNPJ_CPF = Edit(this, QStringLiteral("CNPJ / CPF"), QStringLiteral("EditCNPJ_CPF"), 196, 8, 170);
    EditIE = Edit(this, QStringLiteral("Iscrição Estadual"), QStringLiteral("EditIE"), 370, 8, 140);
    EditSerie = Edit(this, QStringLiteral("Serie"), QStringLiteral("EditSerie"), 514, 8, 70);
    EditNNF = Edit(this, QStringLiteral("Número"), QStringLiteral("EditNNF"), 588, 8, 110);
    btnAdd = Botao(this, QStringLiteral("Adicionar"), QStringLiteral("btnAdd"), 704, 8, 88);
    btnExcluir = Botao(this, QStringLiteral("Excluir"), QStringLiteral("btnExcluir"), 704, 46, 88);
    DBGridDados = Grade(this, QStringLiteral("DBGridDados"), 8, 86, 784, 326);
    m_modelo = new TModeloGrade(this);
    LigarGrade(DBGridDados, &BufDados, m_modelo);
    AplicarPadroes();
    for (QLineEdit* e : {EditIE, EditSerie, EditNNF})
        SomenteDigitos(e);
    LimitarPelaTabela(QStringLiteral("NF_REF_PROD"), {EditIE});
    // Digits only: the layout's producer's note takes a CNPJ or CPF of digits (no alphanumeric CNPJ), and
    // the exit formatting stays acceptable. A client's CNPJ with letters loaded into the box is refused by
    // name at "Adicionar".
    DocumentoSoDigitos(EditCNPJ_CPF);
    setWindowTitle(LegendaLoja(QStringLiteral("Nota fiscal referenciada do produtor")));
    PreencherUFs(ComboBoxUF);
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { btnExcluirClick(); });
    connect(DBGridDados, &QTableView::doubleClicked, this, [this] { DBGridDadosDblClick(); });
    connect(EditCNPJ_CPF, &QLineEdit::editingFinished, this, [this] { EditCNPJ_CPFExit(); });
}

void TFormNF_ReferenciadaProdutor::CarregarDados() {
    TCliente c;
    c.SetID(ID_Cliente);
    c.Carregar();
    DefinirTexto(ComboBoxUF, c.UF());
    // The CNPJ wins when the client has one; the CPF is used when it is empty.
    EditCNPJ_CPF->setText(c.CNPJ().isEmpty() ? c.CPF() : c.CNPJ());
    EditIE->setText(c.IE());
    DefinirData(dtpMMAA, QDateTimeToDateTime(Relogio::atual().agora()));
    EditSerie->setText(QStringLiteral("1"));
    Listar(0);
    // Taken after the proposed values are in, so that they do not count as typing by the user.
    GuardarEstadoCampos();
}

void TFormNF_ReferenciadaProdutor::Listar(int id) {
    TFiscal f;
    f.ID_NF = ID_NF;
    f.ListarNFProdutorReferenciadas(BufDados);
    ConfigurarGrade(DBGridDados, BufDados, m_modelo, kColunas);
    Posicionar(DBGridDados, BufDados, id);
    btnExcluir->setEnabled(!BufDados.IsEmpty());
}

// The checks run in order and the first refusal ends the method, so nothing is stored until all of
// them pass.
void TFormNF_ReferenciadaProdutor::btnAddClick() {
    if (!ListaAceita(ComboBoxUF))
        return;
    if (!TKdBase::ValidarCNPJ_CPF(EditCNPJ_CPF->text(), true)) {
        TKdBase::MostrarAviso(QStringLiteral("Documento inválido!"));
        EditCNPJ_CPF->setFocus();
        return;
    }
    // The client's CNPJ comes in with its letters; the producer's note of the layout takes none, so the
    // reference is refused here rather than the whole note at its build.
    if (const QString recusa =
            fiscal::ParteRecusadaPeloLeiaute(55, fiscal::TParteDocumento::NotaProdutor, EditCNPJ_CPF->text());
        !recusa.isEmpty()) {
        TKdBase::MostrarAviso(recusa);
        EditCNPJ_CPF->setFocus();
        return;
    }
    bool ok = false;
    // toInt fails on an empty box and on a number too large for an int, so digits alone are not
    // enough: "99999999999" is refused, while "001" becomes 1.
    const int serie = EditSerie->text().trimmed().toInt(&ok);
    if (!ok) {
        TKdBase::MostrarAviso(QStringLiteral("Série inválida!"));
        EditSerie->setFocus();
        return;
    }
    const int nnf = EditNNF->text().trimmed().toInt(&ok);
    if (!ok) {
        TKdBase::MostrarAviso(QStringLiteral("Número inválido!"));
        EditNNF->setFocus();
        return;
    }
    TFiscal f;
    f.ID_NF = ID_NF;
    f.CUF = Codigo(ComboBoxUF);
    f.AAMM = DataDe(dtpMMAA);
    f.SetCNPJCPF(EditCNPJ_CPF->text());
    f.SetIE(EditIE->text());
    f.SERIE = serie;
    f.NNF = nnf;
    f.InserirNFProdutorReferenciada();
    Listar(f.ID);
    // An ID above 0 means the row was stored, and the boxes then count as saved. Otherwise the
    // earlier state stays and what was typed still counts as a change.
    if (f.ID > 0)
        GuardarEstadoCampos();
}

void TFormNF_ReferenciadaProdutor::btnExcluirClick() {
    if (BufDados.IsEmpty())
        return;
    // Read before the deletion, while the neighbouring row can still be found from the current
    // one.
    const int acima = IdAcima(BufDados);
    TFiscal f;
    f.ID = BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
    if (f.ExcluirNFProdutorReferenciada())
        Listar(acima);
}

// Copies the row into the boxes without keeping its ID, so a later Adicionar inserts a new row and
// leaves this one as it is.
void TFormNF_ReferenciadaProdutor::DBGridDadosDblClick() {
    if (BufDados.IsEmpty())
        return;
    auto campo = [this](const char* nome) {
        return BufDados.FieldByName(QString::fromLatin1(nome)).AsString();
    };
    // DATA is "MM/YY": the first day of that month.
    const QDate data = QDate::fromString(QStringLiteral("01/") + campo("DATA"), QStringLiteral("dd/MM/yy"));
    // Qt reads a two-digit year as 19xx, so "03/24" gives March 1924 and the added century makes
    // it 2024. A text that is no date leaves the picker alone.
    if (data.isValid())
        dtpMMAA->setDate(data.year() < 2000 ? data.addYears(100) : data);
    // The state is chosen by its numeric code, the same value btnAddClick stores in CUF.
    SelecionarCodigo(ComboBoxUF, BufDados.FieldByName(QStringLiteral("CUF")).AsInteger());
    EditCNPJ_CPF->setText(campo("CNPJCPF"));
    EditIE->setText(campo("IE"));
    EditSerie->setText(campo("SERIE"));
    EditNNF->setText(campo("NNF"));
}

void TFormNF_ReferenciadaProdutor::EditCNPJ_CPFExit() {
    // setText does not fire editingFinished, so this handler does not call itself again.
    EditCNPJ_CPF->setText(TKdBase::FormatarCNPJ_CPF(EditCNPJ_CPF->text()));
}

QStringList TFormNF_ReferenciadaProdutor::EstadoCampos() const {
    QStringList estado = TKdPadrao::EstadoCampos();
    // The document enters the state in its formatted form. Leaving the box formats the text, and
    // without this a client's bare digits would look edited after a mere pass with the Tab key.
    TrocarNoEstado(estado, EditCNPJ_CPF, TKdBase::FormatarCNPJ_CPF(EditCNPJ_CPF->text()));
    return estado;
}
