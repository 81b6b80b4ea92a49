#pragma once
// Whether a printed page shows every text where a reader can take it: no text paints over another, and a
// text stays inside the cell (frame and dividers) it starts in. Works on the report engine's prepared
// pages, measuring each text as the renderer paints it (report pixels, 96 dpi): one line with its
// alignment and no clipping, turned around the centre of its box when rotated; rich text clipped to its box.
#include "platform/report/MedidorTexto.h"
#include "platform/report/PaginaPreparada.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <QTextDocument>
#include <QTransform>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace testsupport {

// The ink a text element paints on the page (empty for blank texts and other elements).
inline QRectF CaixaPintada(const relatorio::Elemento& e) {
    using relatorio::Elemento;
    if (e.tipo == Elemento::Tipo::Documento) {
        if (!e.documento || e.documento->isEmpty())
            return {};
        return QRectF(e.ret.topLeft(), e.documento->size()) & e.ret;
    }
    if (e.tipo != Elemento::Tipo::Texto && e.tipo != Elemento::Tipo::InfoPagina)
        return {};
    QString texto = e.texto;
    // Page numbers as wide as two digits (or the padding asked for).
    const QString numero(qMax(2, e.digitos), u'8');
    texto.replace(QChar(Elemento::MarcaPagina), numero).replace(QChar(Elemento::MarcaTotal), numero);
    if (texto.trimmed().isEmpty())
        return {};
    const QFontMetricsF m(e.fonte, relatorio::MedidorTexto::dispositivo());
    QRectF area = e.ret;
    QTransform giro;
    int opcoes = int(e.alinhamento) | Qt::TextDontClip;
    if (e.angulo != 0) {
        const int a = (int(std::lround(e.angulo)) % 360 + 360) % 360;
        const QSizeF s = (a == 90 || a == 270) ? e.ret.size().transposed() : e.ret.size();
        area = QRectF(-s.width() / 2, -s.height() / 2, s.width(), s.height());
        giro.translate(e.ret.center().x(), e.ret.center().y());
        giro.rotate(-e.angulo);
    } else {
        opcoes |= Qt::TextSingleLine;
    }
    const QRectF linha = m.boundingRect(area, opcoes, texto);
    const QRectF tinta = m.tightBoundingRect(texto).translated(linha.left(), linha.top() + m.ascent());
    return giro.mapRect(tinta);
}

namespace detalhe {

inline QString Descrever(const relatorio::Elemento& e, const QRectF& caixa) {
    QString texto = e.tipo == relatorio::Elemento::Tipo::Documento ? e.documento->toPlainText() : e.texto;
    texto.replace(u'\n', u' ');
    if (texto.size() > 60)
        texto = texto.left(57) + QStringLiteral("...");
    return QStringLiteral("\"%1\" [x %2, y %3, %4 x %5]")
        .arg(texto)
        .arg(caixa.left(), 0, 'f', 1)
        .arg(caixa.top(), 0, 'f', 1)
        .arg(caixa.width(), 0, 'f', 1)
        .arg(caixa.height(), 0, 'f', 1);
}

// A straight frame line: a divider (vertical) or a rule (horizontal); slanted lines bound nothing.
struct Segmento {
    bool vertical;
    double pos;    // x of a divider, y of a rule
    double inicio; // the span along the line
    double fim;
};

inline void AdicionarSegmento(std::vector<Segmento>& s, const QLineF& l) {
    if (std::abs(l.dx()) < 0.5)
        s.push_back({true, (l.x1() + l.x2()) / 2, qMin(l.y1(), l.y2()), qMax(l.y1(), l.y2())});
    else if (std::abs(l.dy()) < 0.5)
        s.push_back({false, (l.y1() + l.y2()) / 2, qMin(l.x1(), l.x2()), qMax(l.x1(), l.x2())});
}

// The frame lines of a page (outlined rectangles, lines, the paper's edges).
inline std::vector<Segmento> Segmentos(const relatorio::PaginaPreparada& pagina) {
    using relatorio::Elemento;
    std::vector<Segmento> s;
    const QRectF papel(0, 0, pagina.larguraPx, pagina.alturaPx);
    for (const QLineF& l :
         {QLineF(papel.topLeft(), papel.topRight()), QLineF(papel.topRight(), papel.bottomRight()),
          QLineF(papel.bottomRight(), papel.bottomLeft()), QLineF(papel.bottomLeft(), papel.topLeft())})
        AdicionarSegmento(s, l);
    for (const Elemento& e : pagina.elementos) {
        if (e.caneta.style() == Qt::NoPen)
            continue;
        if (e.tipo == Elemento::Tipo::Linha) {
            AdicionarSegmento(s, e.linha);
        } else if (e.tipo == Elemento::Tipo::Retangulo) {
            const QRectF r = e.ret;
            for (const QLineF& l :
                 {QLineF(r.topLeft(), r.topRight()), QLineF(r.topRight(), r.bottomRight()),
                  QLineF(r.bottomRight(), r.bottomLeft()), QLineF(r.bottomLeft(), r.topLeft())})
                AdicionarSegmento(s, l);
        }
    }
    return s;
}

// Where a text starts: its first letters for left- or right-aligned text, its middle otherwise.
inline QPointF Ancora(const relatorio::Elemento& e, const QRectF& caixa) {
    const double margem = qMin(2.0, caixa.width() / 2);
    if (e.tipo == relatorio::Elemento::Tipo::Documento || e.angulo != 0)
        return caixa.center();
    if (e.alinhamento & Qt::AlignRight)
        return {caixa.right() - margem, caixa.center().y()};
    if (e.alinhamento & Qt::AlignHCenter)
        return caixa.center();
    return {caixa.left() + margem, caixa.center().y()};
}

// The cell around a point: the nearest divider on each side and the nearest rule above and below.
inline QRectF Celula(const std::vector<Segmento>& segmentos, QPointF p) {
    double esquerda = -std::numeric_limits<double>::infinity();
    double direita = std::numeric_limits<double>::infinity();
    double topo = esquerda;
    double fundo = direita;
    for (const Segmento& s : segmentos) {
        const double ao = s.vertical ? p.y() : p.x();
        if (ao <= s.inicio || ao >= s.fim)
            continue;
        const double aqui = s.vertical ? p.x() : p.y();
        double& antes = s.vertical ? esquerda : topo;
        double& depois = s.vertical ? direita : fundo;
        if (s.pos <= aqui)
            antes = qMax(antes, s.pos);
        else
            depois = qMin(depois, s.pos);
    }
    return QRectF(QPointF(esquerda, topo), QPointF(direita, fundo));
}

} // namespace detalhe

struct OpcoesSobreposicao {
    // Texts a print paints over others on purpose (a watermark, a stamp across the page).
    std::function<bool(const relatorio::Elemento&)> ignorar;
    // Also judge each text against the cell it starts in.
    bool celulas = true;
    // How far ink may reach into another text or over a frame line before it counts (report pixels).
    double tolerancia = 0.5;
};

// Readable descriptions of the texts on a page that paint over one another or out of their cell; empty
// when the page reads cleanly.
inline std::vector<QString> Sobreposicoes(const relatorio::PaginaPreparada& pagina,
                                          const OpcoesSobreposicao& opcoes = {}) {
    struct Texto {
        const relatorio::Elemento* e;
        QRectF caixa;
    };
    std::vector<Texto> textos;
    for (const relatorio::Elemento& e : pagina.elementos) {
        if (opcoes.ignorar && opcoes.ignorar(e))
            continue;
        const QRectF caixa = CaixaPintada(e);
        if (!caixa.isEmpty())
            textos.push_back({&e, caixa});
    }
    const double tol = opcoes.tolerancia;
    std::vector<QString> achados;
    for (size_t i = 0; i < textos.size(); ++i)
        for (size_t j = i + 1; j < textos.size(); ++j) {
            const QRectF comum = textos[i].caixa & textos[j].caixa;
            if (comum.width() > tol && comum.height() > tol)
                achados.push_back(QStringLiteral("page %1: %2 overlaps %3")
                                      .arg(pagina.numero)
                                      .arg(detalhe::Descrever(*textos[i].e, textos[i].caixa),
                                           detalhe::Descrever(*textos[j].e, textos[j].caixa)));
        }
    if (!opcoes.celulas)
        return achados;
    const std::vector<detalhe::Segmento> segmentos = detalhe::Segmentos(pagina);
    for (const Texto& t : textos) {
        const QRectF celula = detalhe::Celula(segmentos, detalhe::Ancora(*t.e, t.caixa));
        const QRectF c = t.caixa;
        if (c.left() < celula.left() - tol || c.right() > celula.right() + tol ||
            c.top() < celula.top() - tol || c.bottom() > celula.bottom() + tol)
            achados.push_back(QStringLiteral("page %1: %2 leaves its cell [x %3, y %4, %5 x %6]")
                                  .arg(pagina.numero)
                                  .arg(detalhe::Descrever(*t.e, c))
                                  .arg(celula.left(), 0, 'f', 1)
                                  .arg(celula.top(), 0, 'f', 1)
                                  .arg(celula.width(), 0, 'f', 1)
                                  .arg(celula.height(), 0, 'f', 1));
    }
    return achados;
}

// Every page of a prepared report.
inline std::vector<QString> Sobreposicoes(const std::vector<relatorio::PaginaPreparada>& paginas,
                                          const OpcoesSobreposicao& opcoes = {}) {
    std::vector<QString> achados;
    for (const relatorio::PaginaPreparada& p : paginas)
        for (QString& a : Sobreposicoes(p, opcoes))
            achados.push_back(std::move(a));
    return achados;
}

// The descriptions one per line, for a test's failure message.
inline QString ListaSobreposicoes(const std::vector<QString>& achados) {
    QString saida;
    for (const QString& a : achados)
        saida += a + u'\n';
    return saida;
}

} // namespace testsupport
