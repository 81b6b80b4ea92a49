/*
 * Lets the operator pick a client from a list held in memory. The constructor loads Dados, each
 * change of the search text filters it and highlights the first row, and a double click or Enter
 * stores the chosen client in ID and closes the window. Reabrir prepares the same window for
 * another search without loading the clients again.
 */
#include "registers/ui/UnitBuscaClientes.h"

#include "app/ui/ApoioJanelas.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

#include <cmath>

TFormBuscaClientes* FormBuscaClientes = nullptr;

TFormBuscaClientes::TFormBuscaClientes(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormBuscaClientes"));
    resize(800, 500);
    DBGridDados = new QTableView(this);
    DBGridDados->setObjectName(QStringLiteral("DBGridDados"));
    DBGridDados->setGeometry(8, 8, 784, 420);
    auto* grupo = new QGroupBox(QStringLiteral("Busca"), this);
    grupo->setGeometry(8, 436, 784, 54);
    EditBusca = new QLineEdit(grupo);
    EditBusca->setObjectName(QStringLiteral("EditBusca"));
    EditBusca->setGeometry(8, 20, 768, 26);

    m_modelo = new TModeloGrade(this);
    m_modelo->setSourceModel(&Dados);
    DBGridDados->setModel(m_modelo);
    connect(EditBusca, &QLineEdit::textChanged, this, [this] { EditBuscaChange(); });
    connect(DBGridDados, &QTableView::doubleClicked, this, [this] { DBGridDadosDblClick(); });
    // The search box is upper-cased as every box of a base window; the filter ignores case anyway.
    AplicarPadroes();

    setWindowTitle(QStringLiteral("Busca de Clientes (Modo REDE)"));
    Dados.Carregar();
    // From the grid width of 784 this leaves 744, giving columns of 37, 282, 282, 74 and 66 pixels
    // once truncated.
    const int largura = DBGridDados->width() - 40;
    const auto centro = Qt::AlignHCenter | Qt::AlignVCenter, esquerda = Qt::AlignLeft | Qt::AlignVCenter;
    const struct {
        QString titulo;
        double parte;
        Qt::Alignment tituloAlinhamento, celula;
    } colunas[] = {{QStringLiteral("Cód"), 0.05, esquerda, centro},
                   {QStringLiteral("Razão"), 0.38, esquerda, esquerda},
                   {QStringLiteral("Fantasia"), 0.38, esquerda, esquerda},
                   {QStringLiteral("CNPJ"), 0.10, esquerda, centro},
                   {QStringLiteral("CPF"), 0.09, centro, centro}};
    for (int i = 0; i < 5; ++i) {
        m_modelo->DefinirColuna(i, colunas[i].titulo, colunas[i].tituloAlinhamento, colunas[i].celula);
        DBGridDados->setColumnWidth(i, int(std::trunc(largura * colunas[i].parte)));
    }
    SetasMovemGrade(EditBusca, DBGridDados);
    EscolherPrimeiraLinha(DBGridDados);
}

// Clearing a non-empty search also runs EditBuscaChange, which restores the list and its first
// row; an already empty box sends no signal. ID is reset so that closing without a choice does not
// return the previous client.
void TFormBuscaClientes::Reabrir() {
    EditBusca->clear();
    ID = 0;
}

void TFormBuscaClientes::EditBuscaChange() {
    Dados.Filtrar(EditBusca->text());
    EscolherPrimeiraLinha(DBGridDados);
}

void TFormBuscaClientes::DBGridDadosDblClick() {
    // Enter over a search that found nobody closes with no client (ID 0), as the product picker does.
    const QModelIndex atual = DBGridDados->currentIndex();
    // The grid's row number is used directly as a row of Dados, so the model between them must
    // keep the same order and number of rows.
    ID = atual.isValid() && Dados.Quantidade() > 0 ? Dados.IDDaLinha(atual.row()) : 0;
    close();
}

void TFormBuscaClientes::AoPressionarTecla(QChar& tecla) {
    // Enter in the search field or on the list picks the highlighted row.
    const QWidget* foco = QApplication::focusWidget();
    if (tecla == QChar(13) && (foco == EditBusca || foco == DBGridDados)) {
        tecla = QChar();
        DBGridDadosDblClick();
    }
}
