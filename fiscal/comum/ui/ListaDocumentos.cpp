/*
 * Gives document and event windows their common list behaviour: status colours, row positioning,
 * export folder, button layout and guarded operations. ColorirStatus attaches a delegate that asks
 * a colour function about the cell's code as it paints. IdAcima and Posicionar work as a pair
 * around a deletion: the first is read before the row goes, the second is applied after the
 * reload. The operation wrappers take callbacks and undo their changes to the window through
 * destructors, so an exception still reaches the caller with the window enabled again.
 */
#include "fiscal/comum/ui/ListaDocumentos.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "app/ui/ApoioJanelas.h"
#include "platform/core/Relogio.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>

namespace janelas {

namespace {

// Fills the status cell with its colour and then lets the grid draw it the default way.
class TDelegadoStatus : public QStyledItemDelegate {
  public:
    TDelegadoStatus(const TMemDataset& dados, TCoresStatus cores, QObject* pai)
        : QStyledItemDelegate(pai), m_dados(dados), m_cores(std::move(cores)) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& opcao,
               const QModelIndex& indice) const override {
        if (m_dados.IsEmpty()) {
            QStyledItemDelegate::paint(painter, opcao, indice);
            return;
        }
        // The cell's value is read as a number; text that is not one becomes 0, which the two
        // colour functions here treat as a plain status.
        const auto [fundo, texto] =
            m_cores(indice.data().toInt(), bool(opcao.state & QStyle::State_Selected));
        QStyleOptionViewItem o(opcao);
        initStyleOption(&o, indice);
        painter->fillRect(o.rect, fundo);
        // With the selected flag cleared, the style does not draw its highlight over the fill;
        // m_cores has already chosen the selected look.
        o.state &= ~QStyle::State_Selected;
        o.backgroundBrush = fundo;
        o.palette.setColor(QPalette::Text, texto);
        o.palette.setColor(QPalette::HighlightedText, texto);
        QStyledItemDelegate::paint(painter, o, indice);
    }

  private:
    // Held by reference, so the dataset has to outlive the grid that owns this delegate.
    const TMemDataset& m_dados;
    TCoresStatus m_cores;
};

std::pair<QColor, QColor> coresComuns(bool selecionada) {
    return selecionada ? std::pair{QApplication::palette().color(QPalette::Highlight), QColor(Qt::white)}
                       : std::pair{QColor(Qt::white), QColor(Qt::black)};
}

// Selection inverts the contrast: white on dark green becomes black on pale green, so a selected
// row still reads as green.
std::pair<QColor, QColor> verde(bool selecionada) {
    return selecionada ? std::pair{QColor(192, 220, 192), QColor(Qt::black)}
                       : std::pair{QColor(0, 128, 0), QColor(Qt::white)};
}

} // namespace

std::pair<QColor, QColor> CoresStatusDocumento(int cstat, bool selecionada) {
    switch (cstat) {
    case 100:
        return verde(selecionada);
    case 101:
        return selecionada ? std::pair{QColor(245, 169, 169), QColor(Qt::black)}
                           : std::pair{QColor(255, 0, 0), QColor(Qt::white)};
    default:
        return coresComuns(selecionada);
    }
}

std::pair<QColor, QColor> CoresStatusEvento(int cstat, bool selecionada) {
    return cstat == 135 || cstat == 136 ? verde(selecionada) : coresComuns(selecionada);
}

// Can be called after each reload: a column that already has a delegate is left alone, so the
// first colours given stay. The grid is the delegate's parent because setItemDelegateForColumn
// takes no ownership.
void ColorirStatus(QTableView* grade, const TMemDataset& dados, TCoresStatus cores) {
    const int coluna = ColunaDe(dados, QStringLiteral("CSTAT"));
    if (coluna < 0 || grade->itemDelegateForColumn(coluna))
        return;
    grade->setItemDelegateForColumn(coluna, new TDelegadoStatus(dados, std::move(cores), grade));
}

// Steps up and back down to leave the cursor where it was: from record 3 it reads the id of record
// 2 and returns to 3. At record 1, or with no current record, the cursor is not moved.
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

// A missing Config counts as not being administrator, and the question is then never shown.
bool ConfirmarExclusao(const QString& pergunta) {
    if (!Config || !Config->ADM()) {
        TKdBase::MostrarAviso(QStringLiteral("Entre em contato com o suporte para realizar essa exclusão."));
        return false;
    }
    return TKdBase::Confirmar(pergunta);
}

bool PastaExportacao(QString& local) {
    QString pasta;
    if (!TKdBase::SelecionarPasta(QStringLiteral("Selecione o Local para Exportação"), pasta) ||
        pasta.isEmpty())
        return false;
    // On Windows "C:\Notas" becomes "C:/Notas/", while "C:\" becomes "C:/" with no second slash.
    // The caller's string is left untouched when no folder is chosen.
    local = QDir::fromNativeSeparators(pasta);
    if (!local.endsWith(u'/'))
        local += u'/';
    return true;
}

void AguardarCancelamento() {
    Relogio::atual().esperar(4000);
}

// Fills row by row, and colunas must not be 0. With 4 columns, largura 100, y 50 and altura 30,
// the sixth button (n = 5) goes to x 108, y 80 and is 94 wide, which leaves a gap of 6.
void CriarBotoes(QWidget* pai, std::initializer_list<TBotaoLista> botoes, int colunas, int largura, int y,
                 int altura) {
    int n = 0;
    for (const auto& b : botoes) {
        *b.botao = Botao(pai, QString::fromUtf8(b.texto), QString::fromLatin1(b.nome),
                         8 + (n % colunas) * largura, y + (n / colunas) * altura, largura - 6);
        CaberTexto(*b.botao);
        ++n;
    }
}

// Needs the button's final width, so it runs after the geometry is set. It shrinks by half a point
// while the text plus 12 pixels does not fit. A font sized in pixels reports -1 points and is left
// as it is.
void CaberTexto(QAbstractButton* botao) {
    QFont fonte = botao->font();
    while (fonte.pointSizeF() > 7 &&
           QFontMetrics(fonte).horizontalAdvance(botao->text()) + 12 > botao->width())
        fonte.setPointSizeF(fonte.pointSizeF() - 0.5);
    botao->setFont(fonte);
}

void MostrarProgresso(QProgressBar* barra, QLabel* status, int maximo, int posicao, const QString& texto) {
    status->setText(texto);
    barra->setMaximum(maximo);
    barra->setValue(posicao);
    // The operation runs on the interface thread, so pending events are handled here for the bar
    // and label to repaint. User input is handled too, which is why OperacaoLonga disables the
    // window first.
    QApplication::processEvents();
}

void DefinirMes(QDateEdit* periodo, TDateTime data) {
    if (data > 0)
        DefinirData(periodo, data);
    else
        periodo->setDate(QDate(1899, 12, 30));
}

void Desabilitada(QWidget* janela, const std::function<void()>& operacao) {
    struct Reabilitar {
        QWidget* janela;
        ~Reabilitar() { janela->setEnabled(true); }
    } reabilitar{janela};
    janela->setEnabled(false);
    operacao();
}

void AcaoNaLinha(const std::function<void()>& acao, const std::function<void()>& listar) {
    try {
        acao();
    } catch (...) {
        listar();
        throw;
    }
    // Kept outside the try, so a listing that fails here is not run a second time by the catch.
    listar();
}

void OperacaoLonga(QWidget* janela, QProgressBar* barra, QLabel* status,
                   const std::function<void()>& operacao) {
    // Declared before the window is disabled, so its destructor covers everything that follows. It
    // also drops the progress handler, which holds raw pointers to the bar and the label and must
    // not outlive this call.
    struct Restaurar {
        QWidget* janela;
        QProgressBar* barra;
        ~Restaurar() {
            barra->hide();
            if (Base)
                Base->OnProgressoTexto = nullptr;
            janela->setEnabled(true);
        }
    } restaurar{janela, barra};
    janela->setEnabled(false);
    barra->show();
    if (Base)
        Base->OnProgressoTexto = [barra, status](int maximo, int posicao, const QString& texto) {
            MostrarProgresso(barra, status, maximo, posicao, texto);
        };
    operacao();
}

} // namespace janelas

namespace janelas {

// Starts as a function that does nothing, because calling an empty std::function would throw.
std::function<void(QWidget*, int, int)> MostrarEventos = [](QWidget*, int, int) {};

} // namespace janelas
