/*
 * Builds a code lookup window from a description passed by one of four small subclasses, which add
 * little beyond that description. Rows go from BufDados through the text filter and the grid model
 * to the grid. Typing in the search box changes only the filter, and a double click or Enter
 * copies one field of the current row into m_codigo and closes the window. The opener reads the
 * code after that.
 */
#include "registers/ui/UnitBuscaCodigos.h"

#include "app/ui/ApoioJanelas.h"
#include "registers/produtos/libProdutos.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

TFormBuscaNCM* FormBuscaNCM = nullptr;
TFormBuscaCEST* FormBuscaCEST = nullptr;
TFormBuscaCBENEF* FormBuscaCBENEF = nullptr;
TFormBuscaANP* FormBuscaANP = nullptr;

TFormBuscaCodigo::TFormBuscaCodigo(const TMembro& membro, QWidget* parent)
    : TKdPadrao(parent), m_retorno(QString::fromLatin1(membro.retorno)) {
    setObjectName(QString::fromLatin1(membro.nome));
    resize(800, 480);
    Grade = new QTableView(this);
    Grade->setObjectName(QString::fromLatin1(membro.grade));
    Grade->setGeometry(8, 8, 784, 400);
    auto* g = new QGroupBox(QStringLiteral("Busca"), this);
    g->setGeometry(8, 414, 784, 56);
    EditBusca = new QLineEdit(g);
    EditBusca->setObjectName(QStringLiteral("EditBusca"));
    EditBusca->setGeometry(8, 20, 768, 26);
    // The search box keeps the letters as typed (the case rule is the filter's), and its size limits typing
    // only: the product and item windows open the CEST lookup on the 8-digit NCM.
    LimitarDigitacao(EditBusca, membro.tamanhoBusca, false);
    AplicarPadroes();

    // FormCreate
    setWindowTitle(LegendaLoja(membro.sufixo.mid(3)));
    {
        // The product object lives only for the load. The columns are looked up by name further
        // down, so the rows must be in BufDados by then.
        TProduto p;
        membro.carregar(p, BufDados);
    }
    m_filtro = new TFiltroTexto(this);
    m_filtro->setSourceModel(&BufDados);
    m_modelo = new TModeloGrade(this);
    m_modelo->setSourceModel(m_filtro);
    Grade->setModel(m_modelo);
    QList<int> buscadas;
    const auto centro = Qt::AlignHCenter | Qt::AlignVCenter, esquerda = Qt::AlignLeft | Qt::AlignVCenter;
    for (const TColuna& c : membro.colunas) {
        // The index is the column's position in BufDados. It serves the filter and the grid alike,
        // so neither model may reorder or drop columns. A field the dataset lacks is skipped and
        // is neither titled nor searched.
        const int i = ColunaDe(BufDados, QString::fromLatin1(c.campo));
        if (i < 0)
            continue;
        buscadas << i;
        // The CEST list passes empty titles, so its headers read "NCM" and "CEST", the field names
        // themselves.
        const QString titulo = c.titulo.isEmpty() ? QString::fromLatin1(c.campo) : c.titulo;
        m_modelo->DefinirColuna(i, titulo, c.centrado ? centro : esquerda, c.centrado ? centro : esquerda);
        Grade->setColumnWidth(i, c.largura);
    }
    // Every column described and found is searched, not just the one handed back.
    m_filtro->DefinirColunas(buscadas, membro.caixa);
    connect(EditBusca, &QLineEdit::textChanged, this, [this] { EditBuscaChange(); });
    connect(Grade, &QTableView::doubleClicked, this, [this] { GradeDblClick(); });
    SetasMovemGrade(EditBusca, Grade);
    EscolherPrimeiraLinha(Grade);
}

// Outer spaces are dropped, so " 2203 " searches for "2203" and a box holding only blanks counts
// as an empty search. The first row is chosen again because the earlier one may have been filtered
// out.
void TFormBuscaCodigo::EditBuscaChange() {
    m_filtro->Filtrar(EditBusca->text().trimmed());
    EscolherPrimeiraLinha(Grade);
}

int TFormBuscaCodigo::Quantidade() const {
    return m_filtro->rowCount();
}

// The current row is numbered as the grid shows it, so the code is read through m_modelo: after a
// search, row 0 may be any record of BufDados. The column is the returned field, whichever cell
// was clicked. With no current row the code becomes empty and the window still closes.
void TFormBuscaCodigo::GradeDblClick() {
    const QModelIndex atual = Grade->currentIndex();
    const int coluna = ColunaDe(BufDados, m_retorno);
    m_codigo = atual.isValid() && coluna >= 0
                   ? m_modelo->index(atual.row(), coluna).data().toString().trimmed()
                   : QString();
    close();
}

// Enter acts as a double click. Writing the null character back through the reference keeps the
// caller from seeing Enter afterwards.
void TFormBuscaCodigo::AoPressionarTecla(QChar& tecla) {
    if (tecla == QChar(13)) {
        tecla = QChar();
        GradeDblClick();
    }
}

namespace {
const QString kDescricao = QStringLiteral("Descrição");
}

// The only one of the four lists that ignores case. Its column widths, 90 + 670 = 760, fit in the
// 784 pixels of the grid.
TFormBuscaNCM::TFormBuscaNCM(QWidget* parent)
    : TFormBuscaCodigo({"FormBuscaNCM",
                        "DBGridNCM",
                        QStringLiteral(" - Busca NCM"),
                        "COD",
                        Qt::CaseInsensitive,
                        8,
                        {{"COD", QStringLiteral("NCM"), true, 90}, {"DESCR", kDescricao, false, 670}},
                        [](TProduto& p, TMemDataset& d) { p.ListarNCM(d); }},
                       parent) {
    EditBusca->setToolTip(QStringLiteral("Para buscar por descrição, respeitar cedilhas e acentuações"));
}

// Both columns are searched, so an NCM finds its CEST codes, but the pick hands back the CEST
// column.
TFormBuscaCEST::TFormBuscaCEST(QWidget* parent)
    : TFormBuscaCodigo({"FormBuscaCEST",
                        "DBGridCEST",
                        QStringLiteral(" - Busca CEST"),
                        "CEST",
                        Qt::CaseSensitive,
                        7,
                        {{"NCM", QString(), true, 90}, {"CEST", QString(), true, 90}},
                        [](TProduto& p, TMemDataset& d) { p.ListarNCMCEST(d); }},
                       parent) {}

TFormBuscaCBENEF::TFormBuscaCBENEF(QWidget* parent)
    : TFormBuscaCodigo(
          {"FormBuscaCBENEF",
           "DBGridCBENEF",
           QStringLiteral(" - Busca CBENEF"),
           "COD",
           Qt::CaseSensitive,
           8,
           {{"COD", QStringLiteral("CBENEF"), true, 90}, {"CSTS", QStringLiteral("CSTs"), true, 90}},
           [](TProduto& p, TMemDataset& d) { p.ListarCBENEF(d); }},
          parent) {}

// The description is searched too, but here case counts, and typing stops at 10 characters.
TFormBuscaANP::TFormBuscaANP(QWidget* parent)
    : TFormBuscaCodigo({"FormBuscaANP",
                        "DBGridANP",
                        QStringLiteral(" - Busca ANP"),
                        "COD",
                        Qt::CaseSensitive,
                        10,
                        {{"COD", QStringLiteral("ANP"), true, 90}, {"DESCR", kDescricao, false, 670}},
                        [](TProduto& p, TMemDataset& d) { p.ListarANP(d); }},
                       parent) {}
