#include "fiscal/nfe_editor/ui/ApoioEditorNF.h"

#include "app/api/KdConsultaCNPJ.h"
#include "app/base/KdBase.h"
#include "registers/produtos/libProdutos.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableView>

namespace editornfui {

namespace {

// Fills the status cell in its colour before the grid's own drawing.
class TDelegadoStatus : public QStyledItemDelegate {
  public:
    TDelegadoStatus(const TMemDataset& dados, std::function<std::pair<QColor, QColor>(int, bool)> cores,
                    QObject* pai)
        : QStyledItemDelegate(pai), m_dados(dados), m_cores(std::move(cores)) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& opcao,
               const QModelIndex& indice) const override {
        if (m_dados.IsEmpty()) {
            QStyledItemDelegate::paint(painter, opcao, indice);
            return;
        }
        const auto [fundo, texto] =
            m_cores(indice.data().toInt(), bool(opcao.state & QStyle::State_Selected));
        QStyleOptionViewItem o(opcao);
        initStyleOption(&o, indice);
        painter->fillRect(o.rect, fundo);
        o.state &= ~QStyle::State_Selected;
        o.backgroundBrush = fundo;
        o.palette.setColor(QPalette::Text, texto);
        o.palette.setColor(QPalette::HighlightedText, texto);
        QStyledItemDelegate::paint(painter, o, indice);
    }

  private:
    const TMemDataset& m_dados;
    std::function<std::pair<QColor, QColor>(int, bool)> m_cores;
};

QGroupBox* grupo(QWidget* pai, const QString& titulo, int x, int y, int w) {
    auto* g = new QGroupBox(titulo, pai);
    g->setGeometry(x, y, w, 50);
    return g;
}

} // namespace

QLineEdit* Edit(QWidget* pai, const QString& titulo, const QString& nome, int x, int y, int w) {
    auto* e = new QLineEdit(grupo(pai, titulo, x, y, w));
    e->setObjectName(nome);
    e->setGeometry(8, 20, w - 16, 24);
    return e;
}

QComboBox* Combo(QWidget* pai, const QString& titulo, const QString& nome, int x, int y, int w,
                 std::initializer_list<TItem> itens, bool editavel) {
    auto* c = new QComboBox(grupo(pai, titulo, x, y, w));
    c->setObjectName(nome);
    c->setGeometry(8, 20, w - 16, 24);
    c->setEditable(editavel);
    if (editavel)
        c->setInsertPolicy(QComboBox::NoInsert);
    for (const TItem& i : itens)
        c->addItem(QString::fromUtf8(i.texto), i.codigo);
    return c;
}

void SomenteDigitos(QLineEdit* edit) {
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
}

QTableView* Grade(QWidget* pai, const QString& nome, int x, int y, int w, int h) {
    auto* g = new QTableView(pai);
    g->setObjectName(nome);
    g->setGeometry(x, y, w, h);
    g->verticalHeader()->hide();
    return g;
}

void TComboTexto::Limpar() {
    m_combo->clear();
    m_combo->setCurrentIndex(-1);
    if (m_combo->isEditable())
        m_combo->setEditText(QString());
}

void TComboTexto::Adicionar(const QString& texto, int codigo) {
    m_combo->addItem(texto, codigo);
}

QString TComboTexto::Texto() const {
    return m_combo->currentText();
}

void TComboTexto::DefinirTexto(const QString& texto) {
    editornfui::DefinirTexto(m_combo, texto);
}

void TComboTexto::SelecionarPrimeiro() {
    m_combo->setCurrentIndex(m_combo->count() > 0 ? 0 : -1);
}

void DefinirTexto(QComboBox* combo, const QString& texto) {
    const int i = combo->findText(texto, Qt::MatchFixedString);
    combo->setCurrentIndex(i);
    if (i < 0 && combo->isEditable())
        combo->setEditText(texto);
}

void AvisarIndisponivel() {
    TKdBase::MostrarAviso(QStringLiteral("Operação não disponível!"));
}

void Desselecionar(QComboBox* combo) {
    combo->setCurrentIndex(-1);
    if (combo->isEditable())
        combo->setEditText(QString());
}

int Codigo(const QComboBox* combo) {
    // A typed text that names an item counts as that item.
    int i = combo->currentIndex();
    // An empty text with nothing selected is no selection, not the list's empty entry.
    if (combo->isEditable() && i < 0 && combo->currentText().isEmpty())
        return -1;
    if (combo->isEditable() && (i < 0 || combo->itemText(i) != combo->currentText()))
        i = combo->findText(combo->currentText(), Qt::MatchFixedString);
    return i < 0 ? -1 : combo->itemData(i).toInt();
}

void SelecionarCodigo(QComboBox* combo, int codigo) {
    combo->setCurrentIndex(combo->findData(codigo));
}

void PreencherUFs(QComboBox* combo) {
    TComboTexto c(combo);
    TProduto().PreencherComboUF(c);
}

void PreencherMunicipios(QComboBox* municipios, const QString& uf) {
    TComboTexto c(municipios);
    TProduto().PreencherComboMunicipios(c, uf);
}

std::pair<QColor, QColor> CoresStatusEvento(int cstat, bool selecionada) {
    if (cstat == 135 || cstat == 136)
        return selecionada ? std::pair{QColor(192, 220, 192), QColor(Qt::black)}
                           : std::pair{QColor(0, 128, 0), QColor(Qt::white)};
    return selecionada ? std::pair{QApplication::palette().color(QPalette::Highlight), QColor(Qt::white)}
                       : std::pair{QColor(Qt::white), QColor(Qt::black)};
}

void ColorirStatus(QTableView* grade, const TMemDataset& dados,
                   std::function<std::pair<QColor, QColor>(int, bool)> cores) {
    const int coluna = ColunaDe(dados, QStringLiteral("CSTAT"));
    if (coluna < 0 || grade->itemDelegateForColumn(coluna))
        return;
    grade->setItemDelegateForColumn(coluna, new TDelegadoStatus(dados, std::move(cores), grade));
}

int IdAcima(TMemDataset& dados) {
    if (dados.RecNo() <= 1)
        return 0;
    dados.Prior();
    const int id = dados.FieldByName(QStringLiteral("ID")).AsInteger();
    dados.Next();
    return id;
}

void Posicionar(QTableView* grade, TMemDataset& dados, int id) {
    if (id <= 0 || !dados.Locate(QStringLiteral("ID"), QString::number(id)))
        dados.First();
    MostrarLinhaAtual(grade, dados);
}

std::function<void(const QString&, TDadosEmpresa&)> ConsultarEmpresa =
    [](const QString& cnpj, TDadosEmpresa& dados) { ConsultarCNPJ(cnpj, dados); };

std::function<int(QWidget*)> EscolherFornecedor = [](QWidget* dono) {
    return janelas::EscolherFornecedor(dono);
};

} // namespace editornfui
