/*
 * Builds the list window that derived windows complete through virtual methods for searching,
 * editing and switching records on or off. Changes to the search text or the check box, and the
 * actions of the buttons, end in Atualizar, which refills BufDados through Buscar, picks a row and
 * updates the buttons and the count. The constructor only creates and connects the controls;
 * Iniciar runs the first search and must be called from the derived class, because Buscar is pure
 * virtual here.
 */
#include "registers/ui/ListaPessoas.h"

#include "app/base/KdBase.h"
#include "app/ui/ApoioJanelas.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

TFormListaPessoas::TFormListaPessoas(const QString& nome, const QString& tituloRazao, QWidget* parent)
    : TKdPadrao(parent), m_tituloRazao(tituloRazao) {
    setObjectName(nome);
    resize(760, 480);
    DBGridDados = new QTableView(this);
    DBGridDados->setObjectName(QStringLiteral("DBGridDados"));
    DBGridDados->setGeometry(8, 8, 744, 360);

    auto* grupo = new QGroupBox(QStringLiteral("Buscar"), this);
    grupo->setGeometry(8, 372, 480, 50);
    EditBuscar = new QLineEdit(grupo);
    EditBuscar->setObjectName(QStringLiteral("EditBuscar"));
    EditBuscar->setGeometry(8, 18, 464, 24);
    CheckBoxAtivos = new QCheckBox(QStringLiteral("Ativos"), this);
    CheckBoxAtivos->setObjectName(QStringLiteral("CheckBoxAtivos"));
    CheckBoxAtivos->setGeometry(496, 392, 80, 20);
    // Set before the toggled signal is connected below, so it does not start a search while the
    // base constructor is still running.
    CheckBoxAtivos->setChecked(true);
    LabelQTDRegistros = new QLabel(QStringLiteral("0 registros encontrados"), this);
    LabelQTDRegistros->setObjectName(QStringLiteral("LabelQTDRegistros"));
    LabelQTDRegistros->setGeometry(580, 392, 172, 20);

    auto botao = [this](const QString& texto, const QString& nomeBotao, int x) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nomeBotao);
        b->setGeometry(x, 432, 116, 36);
        return b;
    };
    BtnNovo = botao(QStringLiteral("Novo"), QStringLiteral("BtnNovo"), 8);
    BtnEditar = botao(QStringLiteral("Editar"), QStringLiteral("BtnEditar"), 132);
    BtnImprimir = botao(QStringLiteral("Imprimir"), QStringLiteral("BtnImprimir"), 256);
    btnExcluir = botao(QStringLiteral("Excluir"), QStringLiteral("btnExcluir"), 380);

    m_modelo = new TModeloGrade(this);
    LigarGrade(DBGridDados, &BufDados, m_modelo);
    SetasMovemGrade(EditBuscar, DBGridDados);
    // After a deletion the focus stays with the rows, where the next row is shown, not on "Novo".
    DefinirFocoDevolvido(DBGridDados);
    // Both buttons share one handler, which tells new from edit by the sender it is given.
    connect(BtnNovo, &QPushButton::clicked, this, [this] { BtnNovoClick(BtnNovo); });
    connect(BtnEditar, &QPushButton::clicked, this, [this] { BtnNovoClick(BtnEditar); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { btnExcluirClick(); });
    connect(DBGridDados, &QTableView::doubleClicked, this, [this] { DBGridDadosDblClick(); });
    connect(EditBuscar, &QLineEdit::textChanged, this, [this] { Atualizar(0); });
    connect(CheckBoxAtivos, &QCheckBox::toggled, this, [this] {
        // The caption follows the rows on show: active ones can be deactivated, inactive ones
        // restored. btnExcluirClick reads the same check box to choose the direction.
        btnExcluir->setText(CheckBoxAtivos->isChecked() ? QStringLiteral("Excluir")
                                                        : QStringLiteral("Restaurar"));
        Atualizar(0);
    });
}

void TFormListaPessoas::Iniciar(const QString& titulo) {
    AplicarPadroes();
    setWindowTitle(LegendaLoja(titulo));
    Atualizar(0);
    // Keeps the UTF-8 bytes alive during the ConfigurarGrade call, as constData only points into
    // them.
    const QByteArray razao = m_tituloRazao.toUtf8();
    ConfigurarGrade(DBGridDados, BufDados, m_modelo,
                    {{"ID", "Cod", 0.10, true},
                     {"DOC", "Documento", 0.20, true},
                     {"RAZAO", razao.constData(), 0.40, false},
                     {"FANTASIA", "Fantasia", 0.30, false}},
                    40, TTitulosGrade::ComoCelulas);
}

// Returns 0 for an empty list, which callers use as "no record".
int TFormListaPessoas::IDAtual() const {
    return BufDados.IsEmpty() ? 0 : BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
}

void TFormListaPessoas::Atualizar(int id) {
    m_quantidade = Buscar(BufDados, EditBuscar->text(), CheckBoxAtivos->isChecked());
    // The search has replaced the rows, so the selection is found again by ID. An ID that is no
    // longer listed, or the 0 passed by a new search, falls back to the first row.
    if (!BufDados.Locate(QStringLiteral("ID"), QString::number(id)))
        BufDados.First();
    MostrarLinhaAtual(DBGridDados, BufDados);
    for (QWidget* w : {static_cast<QWidget*>(BtnEditar), static_cast<QWidget*>(BtnImprimir),
                       static_cast<QWidget*>(btnExcluir)})
        w->setEnabled(m_quantidade > 0);
    LabelQTDRegistros->setText(QString::number(m_quantidade) + QStringLiteral(" registros encontrados"));
}

void TFormListaPessoas::BtnNovoClick(QObject* sender) {
    const bool editar = sender == BtnEditar;
    // Record 1 may not be edited; a new record can still be started while it is selected.
    if (editar && IDAtual() == 1) {
        TKdBase::MostrarAviso(MensagemAlterarPadrao());
        return;
    }
    // The edit window's resulting ID goes straight to Atualizar, so the list is searched again and
    // that record selected if the current filter shows it.
    Atualizar(Editar(editar ? 3 : 1, IDAtual()));
}

void TFormListaPessoas::btnExcluirClick() {
    if (BufDados.IsEmpty())
        return;
    const int id = IDAtual();
    if (id == 1) {
        TKdBase::MostrarAviso(MensagemExcluirPadrao());
        return;
    }
    // The neighbour's ID is read before the record is switched, because Atualizar refills the
    // buffer. With rows 1, 5 and 9, removing 9 selects 5. If the neighbour's ID is not found
    // afterwards, the first row is taken.
    BufDados.Prior();
    const int vizinho = IDAtual();
    // With the box ticked this passes false and deactivates; unticked, it passes true and
    // restores.
    AtivarDesativar(id, !CheckBoxAtivos->isChecked());
    Atualizar(vizinho);
}

// In picker mode an empty list closes with ID 0. Otherwise the button's enabled state stands in
// for the check that there is a row to edit.
void TFormListaPessoas::DBGridDadosDblClick() {
    if (Busca) {
        ID = IDAtual();
        close();
    } else if (BtnEditar->isEnabled()) {
        BtnNovoClick(BtnEditar);
    }
}

void TFormListaPessoas::AoPressionarTecla(QChar& tecla) {
    // Enter in the search field or on the list picks the highlighted row.
    const QWidget* foco = QApplication::focusWidget();
    if (tecla == QChar(13) && Busca && (foco == EditBuscar || foco == DBGridDados)) {
        // Clearing the character by reference marks the key as used. Outside picker mode Enter is
        // left as it came.
        tecla = QChar();
        DBGridDadosDblClick();
    }
}
