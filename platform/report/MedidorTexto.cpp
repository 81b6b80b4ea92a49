#include "platform/report/MedidorTexto.h"

#include "platform/report/RelatorioTipos.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <memory>

namespace relatorio {

namespace {

// A paint device of 96 dpi: font points turn into report pixels exactly as on the outputs.
QPaintDevice* Dispositivo96() {
    static QImage imagem = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        const int pontosPorMetro = qRound(PixelsPorPolegada / 0.0254);
        i.setDotsPerMeterX(pontosPorMetro);
        i.setDotsPerMeterY(pontosPorMetro);
        return i;
    }();
    return &imagem;
}

// Building metrics resolves the font engine, which costs far more than measuring: a long report asks
// for the same few fonts hundreds of thousands of times, so each font's metrics and the widths of the
// texts measured in it are kept (per thread, as fonts may be used outside the GUI thread).
struct MetricasDaFonte {
    QFontMetricsF metricas;
    QHash<QString, double> larguras;
};

struct CacheMetricas {
    QHash<QFont, std::shared_ptr<MetricasDaFonte>> fontes;
    QFont ultimaFonte;
    MetricasDaFonte* ultima = nullptr;
    ~CacheMetricas() {
        // Font engines must not be released after the application has torn down its font cache
        // (the main thread's cache outlives the application object): then they are left to the OS.
        if (!QCoreApplication::instance())
            new QHash<QFont, std::shared_ptr<MetricasDaFonte>>(std::move(fontes));
    }
};

MetricasDaFonte& Medidas(const QFont& fonte) {
    constexpr qsizetype LimiteFontes = 256;
    thread_local CacheMetricas cache;
    if (cache.ultima && cache.ultimaFonte == fonte)
        return *cache.ultima;
    auto it = cache.fontes.find(fonte);
    if (it == cache.fontes.end()) {
        if (cache.fontes.size() >= LimiteFontes)
            cache.fontes.clear();
        it = cache.fontes.insert(
            fonte, std::make_shared<MetricasDaFonte>(MetricasDaFonte{
                       QFontMetricsF(MedidorTexto::fonteDeImpressao(fonte), Dispositivo96()), {}}));
    }
    cache.ultimaFonte = fonte;
    cache.ultima = it.value().get();
    return *cache.ultima;
}

const QFontMetricsF& Metricas(const QFont& fonte) {
    return Medidas(fonte).metricas;
}

} // namespace

namespace {

// The layouts name Windows fonts; where they are not installed, the metric-compatible Liberation
// families stand in, or else DejaVu, keeping fixed-pitch fonts fixed-pitch.
void RegistrarSubstitutos() {
    static const bool feito = [] {
        const QStringList sans{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
        const QStringList serif{QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")};
        const QStringList mono{QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")};
        QFont::insertSubstitutions(QStringLiteral("Arial"), sans);
        QFont::insertSubstitutions(QStringLiteral("Tahoma"), sans);
        QFont::insertSubstitutions(QStringLiteral("Verdana"), sans);
        QFont::insertSubstitutions(QStringLiteral("Times New Roman"), serif);
        QFont::insertSubstitutions(QStringLiteral("Courier New"), mono);
        QFont::insertSubstitutions(QStringLiteral("Lucida Console"), mono);
        return true;
    }();
    (void)feito;
}

} // namespace

QPaintDevice* MedidorTexto::dispositivo() {
    return Dispositivo96();
}

QFont MedidorTexto::fonteDeImpressao(QFont fonte) {
    RegistrarSubstitutos();
    fonte.setHintingPreference(QFont::PreferNoHinting);
    fonte.setKerning(false);
    // No ligatures: "fl" and "fi" stay two letters, so the PDF text reads back as written.
    fonte.setStyleStrategy(QFont::PreferNoShaping);
    return fonte;
}

double MedidorTexto::largura(const QString& texto, const QFont& fonte) {
    constexpr qsizetype LimiteTextos = 50000;
    MetricasDaFonte& m = Medidas(fonte);
    auto it = m.larguras.constFind(texto);
    if (it != m.larguras.constEnd())
        return *it;
    if (m.larguras.size() >= LimiteTextos)
        m.larguras.clear();
    const double w = m.metricas.horizontalAdvance(texto);
    m.larguras.insert(texto, w);
    return w;
}

double MedidorTexto::alturaLinha(const QFont& fonte) {
    const QFontMetricsF& m = Metricas(fonte);
    return m.ascent() + m.descent() + qMax<qreal>(0.0, m.leading());
}

double MedidorTexto::ascendente(const QFont& fonte) {
    return Metricas(fonte).ascent();
}

QStringList MedidorTexto::quebrarLinhas(const QString& texto, const QFont& fonte, double largura,
                                        bool quebraAutomatica) {
    QString normalizado = texto;
    normalizado.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const QStringList paragrafos = normalizado.split(u'\n');
    if (!quebraAutomatica || largura <= 0)
        return paragrafos;

    const QFontMetricsF& m = Metricas(fonte);
    QStringList linhas;
    for (const QString& paragrafo : paragrafos) {
        if (m.horizontalAdvance(paragrafo) <= largura) {
            linhas << paragrafo;
            continue;
        }
        QString atual;
        int i = 0;
        const int n = int(paragrafo.size());
        while (i < n) {
            // Next word with the blanks that precede it.
            int j = i;
            while (j < n && paragrafo[j].isSpace())
                ++j;
            while (j < n && !paragrafo[j].isSpace())
                ++j;
            const QString pedaco = paragrafo.mid(i, j - i);
            if (m.horizontalAdvance(atual + pedaco) <= largura) {
                atual += pedaco;
                i = j;
                continue;
            }
            if (!atual.isEmpty()) {
                linhas << atual;
                atual.clear();
                while (i < n && paragrafo[i].isSpace())
                    ++i; // blanks at a break are dropped
                continue;
            }
            // A word wider than the line: cut it where it stops fitting.
            QString palavra = pedaco.trimmed();
            int k = 1;
            while (k < palavra.size() && m.horizontalAdvance(palavra.left(k + 1)) <= largura)
                ++k;
            linhas << palavra.left(k);
            i = j - int(palavra.size()) + k;
        }
        if (!atual.isEmpty())
            linhas << atual;
    }
    return linhas;
}

double MedidorTexto::alturaTexto(const QString& texto, const QFont& fonte, double largura,
                                 bool quebraAutomatica) {
    return quebrarLinhas(texto, fonte, largura, quebraAutomatica).size() * alturaLinha(fonte);
}

} // namespace relatorio
