#pragma once
// Prepared pages: what the engine drew, as a list of simple elements in report pixels (96 dpi) from
// the paper's top-left corner. Preparing runs every event once; the outputs (PDF, printer, preview)
// only draw these lists, filling in the page counts that were unknown while the pages were made.
#include <QBrush>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPageLayout>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QString>
#include <memory>
#include <vector>

class QPainter;
class QTextDocument;

namespace relatorio {

struct Elemento {
    enum class Tipo { Texto, InfoPagina, Linha, Retangulo, Elipse, Imagem, Barras, Documento };

    Tipo tipo = Tipo::Texto;
    QRectF ret;
    // Texto: one line of text; InfoPagina: a text whose markers MarcaPagina/MarcaTotal become the
    // page number and the page count when the page is drawn.
    QString texto;
    QFont fonte;
    QColor cor = Qt::black;
    Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter;
    double angulo = 0; // degrees, counter-clockwise, around the centre of ret
    int digitos = 0;   // InfoPagina: numbers padded with zeros to this many digits
    QPen caneta = QPen(Qt::NoPen);
    QBrush pincel = QBrush(Qt::NoBrush);
    QLineF linha;
    QImage imagem;
    std::shared_ptr<const QPainterPath> forma; // Barras: modules in unit coordinates, scaled to ret
    std::shared_ptr<QTextDocument> documento;  // Documento: rich text laid out at ret's width

    // Moves are declared noexcept (QFont has no move constructor of its own), so that growing a list of
    // elements or of pages moves them instead of copying every one.
    Elemento() = default;
    Elemento(const Elemento&) = default;
    Elemento(Elemento&&) noexcept = default;
    Elemento& operator=(const Elemento&) = default;
    Elemento& operator=(Elemento&&) noexcept = default;
    ~Elemento() = default;

    static constexpr char16_t MarcaPagina = 0xE000;
    static constexpr char16_t MarcaTotal = 0xE001;
};

struct PaginaPreparada {
    QPageLayout layout; // paper and orientation, no margins
    double larguraPx = 0;
    double alturaPx = 0;
    int numero = 0; // page number in its numbering (restarts per chained report when asked)
    int total = 0;  // pages of that numbering
    std::vector<Elemento> elementos;

    // As for Elemento: QPageLayout has no move constructor, so pages would be copied, elements and all.
    PaginaPreparada() = default;
    PaginaPreparada(const PaginaPreparada&) = default;
    PaginaPreparada(PaginaPreparada&&) noexcept = default;
    PaginaPreparada& operator=(const PaginaPreparada&) = default;
    PaginaPreparada& operator=(PaginaPreparada&&) noexcept = default;
    ~PaginaPreparada() = default;
};

// Draws one page with the painter's origin at the paper's corner; dpi is the device's resolution
// (report pixels are scaled to it and fonts follow).
void DesenharPagina(QPainter& pintor, const PaginaPreparada& pagina, double dpiX, double dpiY);

} // namespace relatorio
