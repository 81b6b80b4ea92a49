#include "app/ui/ApoioJanelas.h"

#include "app/api/KdConsultaCNPJ.h"
#include "app/base/KdBase.h"
#include "app/ui/KdInput.h"
#include "app/ui/KdPadrao.h"
#include "platform/core/Relogio.h"
#include "platform/dataset/MemDataset.h"
#include "platform/report/Formatacao.h"
#include "platform/util/DocumentosBR.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>

#include <cmath>

void TComboQt::Limpar() {
    m_combo->clear();
    m_combo->setCurrentText(QString());
}

void TComboQt::Adicionar(const QString& texto, int codigo) {
    // A box selects the first entry added to it by itself; the filler of a fixed list chooses what it
    // selects (the ICMS list none), so an added entry stays unchosen. A list typed by name keeps the rule
    // of its own (ListaEditavel).
    const bool primeira = !m_combo->isEditable() && m_combo->count() == 0 && m_combo->currentIndex() < 0;
    m_combo->addItem(texto, codigo);
    if (primeira)
        m_combo->setCurrentIndex(-1);
}
QString TComboQt::Texto() const {
    return m_combo->currentText();
}
void TComboQt::DefinirTexto(const QString& texto) {
    ::DefinirTexto(m_combo, texto);
}
void TComboQt::SelecionarPrimeiro() {
    m_combo->setCurrentIndex(m_combo->count() > 0 ? 0 : -1);
}
void TComboQt::SelecionarNenhum() {
    Desselecionar(m_combo);
}

void Desselecionar(QComboBox* combo) {
    combo->setCurrentIndex(-1);
    if (combo->isEditable())
        combo->setEditText(QString());
}

void DefinirTexto(QComboBox* combo, const QString& texto) {
    // A registry's "SÃO PAULO" is the list's "SAO PAULO".
    int i = combo->findText(texto, Qt::MatchFixedString);
    if (i < 0)
        i = IndiceNome(combo, texto);
    combo->setCurrentIndex(i);
    if (i < 0 && combo->isEditable())
        combo->setEditText(texto);
}

int CodigoSelecionado(const QComboBox* combo) {
    return combo->currentIndex() < 0 ? 0 : combo->currentData().toInt();
}

QString TextoSelecionado(const QComboBox* combo) {
    return combo->currentIndex() < 0 ? QString() : combo->itemText(combo->currentIndex());
}

int IndiceNome(const QComboBox* combo, const QString& nome) {
    const auto chave = [](const QString& t) { return TKdBase::RemoverAcentos(t, true).trimmed(); };
    const QString procurado = chave(nome);
    for (int i = 0; i < combo->count() && !procurado.isEmpty(); ++i)
        if (chave(combo->itemText(i)) == procurado)
            return i;
    return -1;
}

void TModeloGrade::DefinirColuna(int coluna, const QString& titulo, Qt::Alignment tituloAlinhamento,
                                 Qt::Alignment celulaAlinhamento) {
    m_colunas.insert(coluna, {titulo, tituloAlinhamento, celulaAlinhamento});
    emit headerDataChanged(Qt::Horizontal, coluna, coluna);
}

QVariant TModeloGrade::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    if (orientacao == Qt::Horizontal && m_colunas.contains(secao)) {
        if (papel == Qt::DisplayRole)
            return m_colunas[secao].titulo;
        if (papel == Qt::TextAlignmentRole)
            return int(m_colunas[secao].alinhamentoTitulo);
    }
    return QIdentityProxyModel::headerData(secao, orientacao, papel);
}

void TModeloGrade::DefinirMascara(int coluna, const QString& mascara) {
    m_mascaras.insert(coluna, mascara);
}

void TModeloGrade::DefinirFormato(int coluna, TColunaGrade::Formato formato) {
    if (formato == TColunaGrade::Formato::Texto)
        m_formatos.remove(coluna);
    else
        m_formatos.insert(coluna, formato);
}

bool TModeloGrade::NumeroDaCelula(const QModelIndex& indice, std::optional<Currency>& numero) const {
    numero.reset();
    const auto* d = dynamic_cast<const TMemDataset*>(sourceModel());
    if (!d || indice.row() >= d->RecordCount())
        return false;
    const TValorSQL& v = d->Valor(indice.row(), indice.column());
    if (v.tipo != TValorSQL::Tipo::Nulo)
        numero = TField(QString(), &v).AsCurrency();
    return true;
}

QVariant TModeloGrade::data(const QModelIndex& indice, int papel) const {
    if (papel == Qt::TextAlignmentRole && m_colunas.contains(indice.column()))
        return int(m_colunas[indice.column()].alinhamentoCelula);
    std::optional<Currency> n;
    if (papel == Qt::DisplayRole && m_formatos.contains(indice.column()) && NumeroDaCelula(indice, n))
        return n ? TKdBase::FormatarValor(
                       2, m_formatos.value(indice.column()) == TColunaGrade::Formato::ValorMilhar, *n)
                 : QString();
    if (papel == Qt::DisplayRole && m_mascaras.contains(indice.column()) && NumeroDaCelula(indice, n))
        return n ? relatorio::FormatarMascara(*n, m_mascaras.value(indice.column())) : QString();
    return QIdentityProxyModel::data(indice, papel);
}

namespace {

// A grid whose model colours the current row (a state the row stands in) shows those colours on the
// selected row too, where the style would paint its own highlight over them.
class TDelegadoCoresDoModelo : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    void initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& indice) const override {
        QStyledItemDelegate::initStyleOption(opcao, indice);
        if (!(opcao->state & QStyle::State_Selected))
            return;
        const QVariant fundo = indice.data(Qt::BackgroundRole);
        if (!fundo.isValid())
            return;
        opcao->palette.setBrush(QPalette::Highlight, fundo.value<QBrush>());
        const QVariant fonte = indice.data(Qt::ForegroundRole);
        if (fonte.isValid())
            opcao->palette.setBrush(QPalette::HighlightedText, fonte.value<QBrush>());
    }
};

} // namespace

namespace {

// A grid's index as the row of the model at the bottom of its proxies (the dataset), and back.
QModelIndex IndiceNosDados(QModelIndex indice) {
    while (indice.isValid()) {
        const auto* proxy = qobject_cast<const QAbstractProxyModel*>(indice.model());
        if (!proxy)
            break;
        indice = proxy->mapToSource(indice);
    }
    return indice;
}

QModelIndex IndiceNaGrade(const QAbstractItemModel* modelo, int linha, int coluna) {
    QList<const QAbstractProxyModel*> proxies;
    for (auto* p = qobject_cast<const QAbstractProxyModel*>(modelo); p;
         p = qobject_cast<const QAbstractProxyModel*>(p->sourceModel()))
        proxies.prepend(p);
    const QAbstractItemModel* base = proxies.isEmpty() ? modelo : proxies.first()->sourceModel();
    QModelIndex indice = base ? base->index(linha, coluna) : QModelIndex();
    for (const QAbstractProxyModel* p : proxies)
        indice = p->mapFromSource(indice);
    return indice;
}

} // namespace

void LigarGrade(QTableView* grade, TMemDataset* dados, TModeloGrade* modelo, TFiltroTexto* filtro) {
    modelo->setSourceModel(dados);
    if (filtro) {
        filtro->setSourceModel(modelo);
        grade->setModel(filtro);
    } else {
        grade->setModel(modelo);
    }
    grade->setItemDelegate(new TDelegadoCoresDoModelo(grade));
    QObject::connect(grade->selectionModel(), &QItemSelectionModel::currentRowChanged, grade,
                     [dados](const QModelIndex& atual) {
                         const QModelIndex linha = IndiceNosDados(atual);
                         if (linha.isValid() && linha.row() + 1 != dados->RecNo())
                             dados->SetRecNo(linha.row() + 1);
                     });
}

namespace {

// The first column the grid shows: a chosen row is made current there.
int PrimeiraColunaVisivel(const QTableView* grade) {
    int coluna = 0;
    while (coluna < grade->model()->columnCount() - 1 && grade->isColumnHidden(coluna))
        ++coluna;
    return coluna;
}

// The rows of the grid's own model it shows, in order.
QList<int> PosicoesVisiveis(const QTableView* grade) {
    QList<int> r;
    for (int i = 0; i < grade->model()->rowCount(); ++i)
        if (!grade->isRowHidden(i))
            r << i;
    return r;
}

void EscolherPosicao(QTableView* grade, int posicao) {
    grade->selectionModel()->setCurrentIndex(grade->model()->index(posicao, PrimeiraColunaVisivel(grade)),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// The highlighted row of the grid's own model (the current one when several are), -1 when none is.
int PosicaoEscolhida(const QTableView* grade) {
    const QItemSelectionModel* selecao = grade->selectionModel();
    const QModelIndex atual = selecao->currentIndex();
    if (atual.isValid() && selecao->isRowSelected(atual.row()))
        return atual.row();
    const QModelIndexList marcadas = selecao->selectedIndexes();
    return marcadas.isEmpty() ? -1 : marcadas.first().row();
}

class TSetasMovemGrade : public QObject {
  public:
    TSetasMovemGrade(QWidget* campo, QTableView* grade) : QObject(campo), m_grade(grade) {
        campo->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress)
            return false;
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        if (tecla != Qt::Key_Up && tecla != Qt::Key_Down)
            return false;
        if (m_grade)
            MoverLinha(m_grade, tecla == Qt::Key_Up ? -1 : 1);
        return true;
    }

  private:
    QPointer<QTableView> m_grade;
};

} // namespace

bool EscolherPrimeiraLinha(QTableView* grade) {
    if (!grade->model() || !grade->selectionModel())
        return false;
    const QList<int> linhas = PosicoesVisiveis(grade);
    if (linhas.isEmpty())
        return false;
    EscolherPosicao(grade, linhas.first());
    return true;
}

bool MoverLinha(QTableView* grade, int passo) {
    QAbstractItemModel* modelo = grade->model();
    if (!modelo || !grade->selectionModel())
        return false;
    QList<int> linhas = PosicoesVisiveis(grade);
    const int i = linhas.indexOf(PosicaoEscolhida(grade));
    while (i >= 0 && i + passo >= linhas.size() && modelo->canFetchMore(QModelIndex())) {
        const auto antes = linhas.size();
        modelo->fetchMore(QModelIndex());
        linhas = PosicoesVisiveis(grade);
        if (linhas.size() == antes)
            break;
    }
    if (linhas.isEmpty())
        return false;
    const auto ultima = int(linhas.size()) - 1;
    const int alvo = i < 0 ? (passo < 0 ? ultima : 0) : qBound(0, i + passo, ultima);
    EscolherPosicao(grade, linhas.at(alvo));
    return true;
}

void SetasMovemGrade(QWidget* campo, QTableView* grade) {
    new TSetasMovemGrade(campo, grade);
}

void MostrarLinhaAtual(QTableView* grade, const TMemDataset& dados) {
    if (dados.IsEmpty())
        return;
    const int linha = dados.RecNo() - 1;
    const QModelIndex indice = IndiceNaGrade(grade->model(), linha, PrimeiraColunaVisivel(grade));
    if (!indice.isValid()) {
        grade->selectionModel()->clear();
        return;
    }
    grade->selectionModel()->setCurrentIndex(indice,
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int LinhaEscolhida(const QTableView* grade) {
    // The highlighted row, not the current index: a filter that removes the chosen row hands the current
    // index to a neighbour without selecting it, and a click makes a row current before it selects it.
    const QItemSelectionModel* selecao = grade->selectionModel();
    const QModelIndexList marcadas = selecao ? selecao->selectedIndexes() : QModelIndexList();
    if (marcadas.isEmpty())
        return -1;
    const QModelIndex linha = IndiceNosDados(marcadas.first());
    return linha.isValid() ? linha.row() : -1;
}

void FiltrarGrade(QTableView* grade, const std::function<void()>& filtrar) {
    const int antes = LinhaEscolhida(grade);
    filtrar();
    if (LinhaEscolhida(grade) != antes && grade->selectionModel())
        grade->selectionModel()->clear();
}

QList<int> LinhasVisiveis(const QTableView* grade) {
    QList<int> r;
    const QAbstractItemModel* modelo = grade->model();
    for (int i = 0; modelo && i < modelo->rowCount(); ++i) {
        const QModelIndex linha = IndiceNosDados(modelo->index(i, 0));
        if (linha.isValid())
            r << linha.row();
    }
    return r;
}

int ColunaDe(const TMemDataset& dados, const QString& campo) {
    const QStringList nomes = dados.FieldNames();
    for (int i = 0; i < nomes.size(); ++i)
        if (nomes[i].compare(campo, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

namespace {

class TDuploClique : public QObject {
  public:
    TDuploClique(QObject* alvo, std::function<void()> acao) : QObject(alvo), m_acao(std::move(acao)) {
        alvo->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::MouseButtonDblClick)
            return false;
        m_acao();
        return true;
    }

  private:
    std::function<void()> m_acao;
};

class TSaidaCampo : public QObject {
  public:
    TSaidaCampo(QObject* campo, std::function<void()> saida, const QWidget* busca)
        : QObject(campo), m_saida(std::move(saida)), m_busca(busca) {
        campo->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (SaiuDoCampo(e) && !(m_busca && SaiuParaBusca(e, m_busca)))
            m_saida();
        return false;
    }

  private:
    std::function<void()> m_saida;
    QPointer<const QWidget> m_busca;
};

} // namespace

void AoDuploClique(QWidget* alvo, std::function<void()> acao) {
    new TDuploClique(alvo, std::move(acao));
}

bool SaiuDoCampo(const QEvent* e) {
    if (e->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason razao = static_cast<const QFocusEvent*>(e)->reason();
    if (razao == Qt::ActiveWindowFocusReason || razao == Qt::PopupFocusReason)
        return false;
    // Left for a button that cancels or deletes: the user drops what the field holds, and an exit that
    // opens a list would open it over the button's press, which would then be lost.
    return !TKdPadrao::BotaoQueDesfaz(QApplication::focusWidget());
}

bool SaiuParaBusca(const QEvent* e, const QWidget* busca) {
    return e->type() == QEvent::FocusOut &&
           static_cast<const QFocusEvent*>(e)->reason() == Qt::MouseFocusReason && busca &&
           QApplication::focusWidget() == busca;
}

void AoSairDoCampo(QWidget* campo, std::function<void()> saida, const QWidget* busca) {
    new TSaidaCampo(campo, std::move(saida), busca);
}

void ColorirEdit(QWidget* edit, const QColor& cor) {
    if (!cor.isValid()) {
        edit->setPalette(QPalette()); // back to what the window gives
        return;
    }
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, cor);
    edit->setPalette(p);
}

void TDestinoMem::DefinirCampos(const QStringList& nomes) {
    m_dados.DefinirCampos(nomes);
}
void TDestinoMem::AdicionarRegistro(const std::vector<TValorSQL>& valores) {
    m_dados.AdicionarRegistro(valores);
}

void CopiarDados(const TMemDataset& origem, TMemDataset& destino) {
    destino.DefinirCampos(origem.FieldDefs());
    std::vector<TValorSQL> linha;
    for (int i = 0; i < origem.RecordCount(); ++i) {
        linha.clear();
        for (int c = 0; c < origem.FieldCount(); ++c)
            linha.push_back(origem.Valor(i, c));
        destino.AdicionarRegistro(linha);
    }
    destino.First();
}

namespace {

// A column of dates, times or numbers: a money format, a mask, or cells the dataset holds as such.
bool colunaDeNumeros(const TMemDataset& dados, int i, const TColunaGrade& c) {
    if (c.formato != TColunaGrade::Formato::Texto || c.mascara)
        return true;
    using T = TValorSQL::Tipo;
    for (int linha = 0; linha < dados.RecordCount(); ++linha) {
        const T tipo = dados.Valor(linha, i).tipo;
        if (tipo != T::Nulo)
            return tipo == T::Inteiro || tipo == T::Real || tipo == T::Data || tipo == T::Hora ||
                   tipo == T::DataHora;
    }
    return false;
}

// The width the grid paints the column's title and every cell it shows with, unelided.
int larguraDoTexto(const QTableView* grade, int coluna) {
    const QAbstractItemModel* modelo = grade->model();
    QStyleOptionViewItem opcao;
    opcao.initFrom(grade);
    opcao.font = grade->font();
    opcao.fontMetrics = QFontMetrics(opcao.font);
    int w = grade->horizontalHeader()->sectionSizeHint(coluna);
    // Only the longest texts are painted to measure them: a list of a year's sales stays quick.
    QList<int> longas;
    qsizetype maisLonga = 0;
    for (int linha = 0; modelo && linha < modelo->rowCount(); ++linha) {
        const qsizetype n = modelo->index(linha, coluna).data().toString().size();
        if (n > maisLonga + 1) {
            longas.clear();
            maisLonga = n;
        }
        if (n + 1 >= maisLonga)
            longas << linha;
    }
    for (int linha : longas) {
        const QModelIndex i = modelo->index(linha, coluna);
        w = std::max(w, grade->itemDelegateForIndex(i)->sizeHint(opcao, i).width());
    }
    // The grid line takes a pixel of the column.
    return grade->showGrid() ? w + 1 : w;
}

// A column of dates, times or numbers is never narrower than its title and widest cell as the grid paints
// them; what it takes comes out of the widest column of words.
void medirColunasDeNumeros(QTableView* grade, const TMemDataset& dados, const QList<TColunaGrade>& colunas) {
    // The free column: the widest-share column of words, which gives what the numbers need.
    int livre = -1;
    double maior = 0;
    QList<int> numeros;
    for (const TColunaGrade& c : colunas) {
        const int i = ColunaDe(dados, QString::fromLatin1(c.campo));
        if (i < 0 || !c.visivel)
            continue;
        if (colunaDeNumeros(dados, i, c))
            numeros << i;
        else if (c.largura > maior) {
            maior = c.largura;
            livre = i;
        }
    }
    for (int i : numeros) {
        const int falta = larguraDoTexto(grade, i) - grade->columnWidth(i);
        if (falta <= 0)
            continue;
        grade->setColumnWidth(i, grade->columnWidth(i) + falta);
        if (livre >= 0) {
            const int minimo = grade->horizontalHeader()->sectionSizeHint(livre);
            grade->setColumnWidth(livre, std::max(minimo, grade->columnWidth(livre) - falta));
        }
    }
}

} // namespace

void ConfigurarGrade(QTableView* grade, const TMemDataset& dados, TModeloGrade* modelo,
                     const QList<TColunaGrade>& colunas, int margem, TTitulosGrade titulos) {
    const int largura = grade->width() - margem;
    const auto centro = Qt::AlignHCenter | Qt::AlignVCenter;
    const auto esquerda = Qt::AlignLeft | Qt::AlignVCenter;
    for (int i = 0; i < dados.FieldCount(); ++i) {
        grade->setColumnHidden(i, true);
        modelo->DefinirFormato(i, TColunaGrade::Formato::Texto);
    }
    int posicao = 0;
    for (const TColunaGrade& c : colunas) {
        const int i = ColunaDe(dados, QString::fromLatin1(c.campo));
        if (i < 0)
            continue;
        const Qt::Alignment celula = c.centro ? centro : esquerda;
        modelo->DefinirColuna(i, QString::fromUtf8(c.titulo),
                              titulos == TTitulosGrade::ComoCelulas ? celula : centro, celula);
        modelo->DefinirFormato(i, c.formato);
        if (c.mascara)
            modelo->DefinirMascara(i, QString::fromLatin1(c.mascara));
        grade->setColumnHidden(i, !c.visivel);
        grade->setColumnWidth(i, int(std::trunc(largura * c.largura)));
        // The columns stand in the order listed, whatever the order of the dataset's fields.
        QHeaderView* cabecalho = grade->horizontalHeader();
        cabecalho->moveSection(cabecalho->visualIndex(i), posicao++);
    }
    medirColunasDeNumeros(grade, dados, colunas);
}

void ColunasPeloTexto(QTableView* grade, const QList<int>& colunas, int livre) {
    QHeaderView* cabecalho = grade->horizontalHeader();
    if (colunas.isEmpty()) {
        cabecalho->setSectionResizeMode(QHeaderView::ResizeToContents);
    } else {
        for (int c : colunas)
            cabecalho->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }
    if (livre >= 0)
        cabecalho->setSectionResizeMode(livre, QHeaderView::Stretch);
    else
        cabecalho->setStretchLastSection(true);
    // The header measures its sections when the columns change, not when a row comes or a cell changes:
    // a longer text in a later row would be cut. Measured again once the change is complete.
    QAbstractItemModel* modelo = grade->model();
    if (!modelo)
        return;
    auto medir = [cabecalho] {
        QMetaObject::invokeMethod(cabecalho, "resizeSections", Qt::QueuedConnection);
    };
    QObject::connect(modelo, &QAbstractItemModel::rowsInserted, cabecalho, medir);
    QObject::connect(modelo, &QAbstractItemModel::rowsRemoved, cabecalho, medir);
    QObject::connect(modelo, &QAbstractItemModel::dataChanged, cabecalho, medir);
    QObject::connect(modelo, &QAbstractItemModel::modelReset, cabecalho, medir);
    QObject::connect(modelo, &QAbstractItemModel::layoutChanged, cabecalho, medir);
}

QString TextoReais(Currency valor, bool milhar) {
    return QStringLiteral("R$ ") + TKdBase::FormatarValor(2, milhar, valor);
}

void TFiltroTexto::DefinirColunas(const QList<int>& colunas, Qt::CaseSensitivity caixa) {
    m_colunas = colunas;
    m_caixa = caixa;
}

void TFiltroTexto::Filtrar(const QString& texto) {
    m_texto = texto;
    invalidateRowsFilter();
}

bool TFiltroTexto::filterAcceptsRow(int linha, const QModelIndex& pai) const {
    if (m_texto.isEmpty())
        return true;
    for (int c : m_colunas) {
        const QString valor = sourceModel()->index(linha, c, pai).data().toString();
        if (valor.contains(m_texto, m_caixa))
            return true;
    }
    return false;
}

QDateEdit* SeletorData(QWidget* pai, const QString& nome, int x, int y) {
    auto* d = new QDateEdit(pai);
    d->setObjectName(nome);
    d->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    d->setGeometry(x, y, 120, 26);
    return d;
}

void DataPorExtenso(QDateEdit* d) {
    d->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    d->setDisplayFormat(QStringLiteral("dd 'de' MMMM 'de' yyyy"));
    const QFontMetrics m(d->font());
    int texto = 0;
    for (int mes = 1; mes <= 12; ++mes)
        texto =
            qMax(texto, m.horizontalAdvance(d->locale().toString(QDate(2000, mes, 28), d->displayFormat())));
    QStyleOptionSpinBox opcao;
    opcao.initFrom(d);
    opcao.frame = true;
    opcao.subControls =
        QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField | QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    // The style adds the frame and the arrow or calendar button around the text.
    const QSize total =
        d->style()->sizeFromContents(QStyle::CT_SpinBox, &opcao, QSize(texto + 8, m.height()), d);
    d->resize(total.width(), d->height());
}

QPushButton* Botao(QWidget* pai, const QString& texto, const QString& nome, int x, int y, int w) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setGeometry(x, y, w, 34);
    return b;
}

TDateTime DataDe(const QDateEdit* d) {
    return QDateToDateTime(d->date());
}

TDateTime FimDoDia(const QDateEdit* d) {
    return QDateToDateTime(d->date()) + 86399.0 / 86400.0;
}

void DefinirData(QDateEdit* d, TDateTime data) {
    d->setDate(DateToQDate(data));
}

namespace {

// The behaviour of a date that may be empty (DataOpcional).
class TFiltroDataOpcional : public QObject {
  public:
    explicit TFiltroDataOpcional(QDateTimeEdit* d) : QObject(d), m_data(d) {}

    bool eventFilter(QObject* objeto, QEvent* e) override {
        if (objeto != m_data) {
            // The calendar opened on an empty date shows the present day without choosing it: Esc or a
            // click outside gives back the empty date.
            if (e->type() == QEvent::Show && m_abertoVazio) {
                QCalendarWidget* c = m_data->calendarWidget();
                const QSignalBlocker bloqueio(c);
                c->setSelectedDate(Relogio::atual().agora().date());
            }
            return false;
        }
        if (e->type() == QEvent::FocusOut && semDigitos())
            esvaziar(); // a field cleared is no date
        if (e->type() == QEvent::KeyPress && apagaTudo(static_cast<QKeyEvent*>(e))) {
            esvaziar();
            return true;
        }
        if (e->type() == QEvent::KeyPress && separadorJaPassado(static_cast<QKeyEvent*>(e)))
            return true;
        if (e->type() == QEvent::MouseButtonPress)
            m_abertoVazio = vazia() && m_data->calendarPopup();
        if (!vazia())
            return false;
        switch (e->type()) {
        case QEvent::KeyPress: {
            const auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down || k->key() == Qt::Key_PageUp ||
                k->key() == Qt::Key_PageDown) {
                agora();
                return true;
            }
            if (!k->text().isEmpty() && k->text().at(0).isDigit()) {
                // The empty text has no sections to type into: the present moment gives them, and the
                // typing begins at the first.
                agora();
                m_data->setCurrentSectionIndex(0);
                m_data->setSelectedSection(m_data->currentSection());
            }
            return false;
        }
        case QEvent::Wheel:
            agora();
            return true;
        case QEvent::MouseButtonPress:
            if (m_data->calendarPopup()) {
                // The date stays empty until a day is chosen in the calendar.
                QWidget* calendario = m_data->calendarWidget()->window();
                if (!m_calendarioVigiado) {
                    calendario->installEventFilter(this);
                    m_calendarioVigiado = true;
                }
                return false;
            }
            // A click into the text only places the cursor; a spin arrow's first step is the present.
            if (const auto* edit = m_data->findChild<QLineEdit*>();
                edit && edit->geometry().contains(static_cast<QMouseEvent*>(e)->position().toPoint()))
                return false;
            agora();
            return true;
        default:
            return false;
        }
    }

  private:
    // A full section moves the cursor past its separator by itself: the separator typed next is the one
    // already passed, not a jump over the following section ("15/12/2026" would lose its month).
    bool separadorJaPassado(const QKeyEvent* k) const {
        if (k->text().size() != 1 || k->text().at(0).isDigit() || !k->text().at(0).isPrint())
            return false;
        const auto* edit = m_data->findChild<QLineEdit*>();
        if (!edit)
            return false;
        const int pos = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        return pos > 0 && edit->text().at(pos - 1) == k->text().at(0);
    }

    bool vazia() const { return m_data->dateTime() == m_data->minimumDateTime(); }
    bool semDigitos() const {
        const auto* edit = m_data->findChild<QLineEdit*>();
        return edit && !edit->text().contains(QRegularExpression(QStringLiteral("[0-9]")));
    }
    // Backspace or Delete over the whole text.
    bool apagaTudo(const QKeyEvent* k) const {
        if (k->key() != Qt::Key_Backspace && k->key() != Qt::Key_Delete)
            return false;
        const auto* edit = m_data->findChild<QLineEdit*>();
        return edit && edit->hasSelectedText() && edit->selectedText() == edit->text();
    }
    void esvaziar() {
        if (!vazia())
            m_data->setDateTime(m_data->minimumDateTime());
    }

    void agora() {
        const QDateTime a = Relogio::atual().agora();
        m_data->setDateTime(
            m_data->displayedSections() & QDateTimeEdit::TimeSections_Mask
                ? QDateTime(a.date(), QTime(a.time().hour(), a.time().minute(), a.time().second()))
                : QDateTime(a.date(), QTime(0, 0)));
    }

    QDateTimeEdit* m_data;
    bool m_abertoVazio = false;
    bool m_calendarioVigiado = false;
};

} // namespace

void DataOpcional(QDateTimeEdit* d) {
    const QDateTime vazia(QDate(1899, 12, 30), QTime(0, 0));
    d->setMinimumDateTime(vazia);
    d->setSpecialValueText(QStringLiteral("NULL"));
    d->setDateTime(vazia);
    d->installEventFilter(new TFiltroDataOpcional(d));
}

void CopiarConsultado(QLineEdit* e, const QString& valor, bool completa) {
    if (completa || !valor.trimmed().isEmpty())
        e->setText(valor);
}

namespace {
// The compact document of the company the boxes describe, kept on the document's box.
const char* const kEmpresaDescrita = "empresaDescrita";
} // namespace

void DescreverEmpresa(QLineEdit* documento) {
    const QString doc = util::CNPJouCPFCompacto(documento->text());
    documento->setProperty(kEmpresaDescrita, doc.isEmpty() ? QVariant() : QVariant(doc));
}

void CopiarEmpresa(const TDadosEmpresa& dados, bool completa, const TCamposEmpresa& campos) {
    const std::pair<QLineEdit*, QString> textos[] = {
        {campos.nome, dados.Nome},
        {campos.fantasia, dados.Fantasia},
        {campos.logradouro, dados.Logradouro},
        {campos.numero, dados.Numero},
        {campos.complemento, dados.Complemento},
        {campos.bairro, dados.Bairro},
        // The registry writes a second phone after a slash ("(11) 3333-5555 / (11) 3333-6666"): the first
        // fills the box.
        {campos.fone, TKdPadrao::TextoNaSaida(TKdPadrao::TCampo::Fone, dados.Telefone.section(u'/', 0, 0))},
        {campos.fone2, TKdPadrao::TextoNaSaida(TKdPadrao::TCampo::Fone, dados.Telefone2)},
    };
    for (const auto& [caixa, valor] : textos)
        if (caixa)
            CopiarConsultado(caixa, valor, completa);
    if (campos.cep && (completa || dados.CEP > 0))
        campos.cep->setText(TKdBase::FormatarCEP(dados.CEP));
    if (completa) {
        // The registry gives no IE: the one of the company the boxes describe stays, another company's not.
        QLineEdit* const doc = campos.documento;
        const QVariant descrita = doc ? doc->property(kEmpresaDescrita) : QVariant();
        const bool outra =
            !doc || (descrita.isValid() && descrita.toString() != util::CNPJouCPFCompacto(doc->text()));
        if (campos.ie && outra)
            campos.ie->clear();
        if (doc)
            DescreverEmpresa(doc);
    }
    if (campos.uf && (completa || !dados.UF.trimmed().isEmpty()))
        campos.uf(dados.UF);
    if (campos.municipio && (completa || !dados.Municipio.trimmed().isEmpty()))
        campos.municipio(dados.Municipio);
}

namespace janelas {

std::function<void(QDialog&)> MostrarModal = [](QDialog& janela) { janela.exec(); };
std::function<int(QWidget*)> EscolherCliente = [](QWidget*) { return 0; };
std::function<TProdutoEscolhido(QWidget*)> EscolherProduto = [](QWidget*) { return TProdutoEscolhido{}; };
std::function<int(QWidget*)> EscolherFornecedor = [](QWidget*) { return 0; };

bool LerMoeda(const QString& texto, Currency& valor) {
    return TKdInput::TextoParaValor(texto.trimmed(), valor);
}

} // namespace janelas
