/*
 * Turns a finished PDF into values that tests can compare, by running the poppler tools and
 * zbarimg and parsing their output. Text and word boxes come from pdftotext and document data from
 * pdfinfo; for pixels, pdftoppm writes a page image to a temporary folder, which is read here or
 * handed to zbarimg. One helper runs the programs and waits for them. A failed run gives empty
 * output, which callers see as an empty string, an empty list, -1 or, in the overlap check, a
 * message.
 */
#include "FerramentasPdf.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <map>

namespace testerelatorio {

namespace {

// Waits two minutes at most. A program that cannot be started or does not end in time gives an
// empty array, and the exit code is not part of the result.
QByteArray Executar(const QString& programa, const QStringList& argumentos) {
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForFinished(120000))
        return {};
    return p.readAllStandardOutput();
}

} // namespace

// Pages count from 1, and zero or less leaves that end of the range open. The layout option keeps
// text that stands side by side on one line; the final dash sends the text to standard output.
QString TextoPdf(const QString& arquivo, int primeira, int ultima) {
    QStringList args{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (primeira > 0)
        args << QStringLiteral("-f") << QString::number(primeira);
    if (ultima > 0)
        args << QStringLiteral("-l") << QString::number(ultima);
    args << arquivo << QStringLiteral("-");
    return QString::fromUtf8(Executar(QStringLiteral("pdftotext"), args));
}

// All blanks are removed, so a text wrapped over several lines becomes one run: "DO" above
// "OBJETO" reads "DOOBJETO". ImpressoInteiro expects its first argument in this form.
QString TextoCorridoPdf(const QString& arquivo) {
    static const QRegularExpression brancos(QStringLiteral("\\s+"));
    return QString::fromUtf8(
               Executar(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-enc"),
                                                      QStringLiteral("UTF-8"), arquivo, QStringLiteral("-")}))
        .remove(brancos);
}

// Tells whether a text was printed whole, even if it is split between boxes. Blanks are removed
// from texto only, so corrido must already be without them. An empty text counts as printed.
bool ImpressoInteiro(const QString& corrido, const QString& texto) {
    static const QRegularExpression brancos(QStringLiteral("\\s+"));
    static const QRegularExpression numero(QStringLiteral("^[0-9.,/-]+$"));
    QString t = QString(texto).remove(brancos);
    // A number must be found in one piece. Short runs of digits turn up by chance: 1.234,56 could
    // otherwise be put together from an unrelated 1.23 and 4,56.
    if (numero.match(t).hasMatch())
        return corrido.contains(t);
    // At most three runs: the box's lines, the continuation's on the same page and on the next.
    for (int trecho = 0; trecho < 3; ++trecho) {
        if (corrido.contains(t))
            return true;
        // The longest beginning it shows; the rest must follow in the next run.
        qsizetype lo = 0, hi = t.size() - 1;
        // If a beginning is found, so are all shorter ones, which allows a binary search. The
        // whole text has been ruled out already, so hi starts one below its size. Rounding the
        // middle up makes lo advance even when the two differ by one. For ABCDE with only ABC
        // printed, lo goes 0, 2, 3, then 4 fails and the search ends at 3.
        while (lo < hi) {
            const qsizetype meio = (lo + hi + 1) / 2;
            if (corrido.contains(t.left(meio)))
                lo = meio;
            else
                hi = meio - 1;
        }
        if (lo == 0)
            return false;
        // lo is at least 1 and below the size, so the text gets shorter each time but never
        // becomes empty.
        t = t.mid(lo);
    }
    return false;
}

namespace {

// The first occurrence's box on the page as pdftotext -bbox gives it: xMin and yMin (no match when absent).
QRegularExpressionMatch CaixaDaPalavra(const QString& arquivo, const QString& palavra, int pagina) {
    const QString n = QString::number(pagina);
    const QString xml = QString::fromUtf8(
        Executar(QStringLiteral("pdftotext"),
                 {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                  QStringLiteral("-f"), n, QStringLiteral("-l"), n, arquivo, QStringLiteral("-")}));
    // The word is escaped so that a dot or bracket in it stands for itself. It must equal a whole
    // word of the output, so a phrase with blanks finds nothing.
    const QRegularExpression re(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>%1</word>")
                                    .arg(QRegularExpression::escape(palavra)));
    return re.match(xml);
}

} // namespace

// The distance in points from the top of the page, or -1 when the word is not there.
double TopoDaPalavra(const QString& arquivo, const QString& palavra, int pagina) {
    const auto m = CaixaDaPalavra(arquivo, palavra, pagina);
    return m.hasMatch() ? m.captured(2).toDouble() : -1;
}

double EsquerdaDaPalavra(const QString& arquivo, const QString& palavra, int pagina) {
    const auto m = CaixaDaPalavra(arquivo, palavra, pagina);
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

// Gives the background grey of the line on which each word stands, in the order of palavras. An
// entry is -1 when its word or the page image could not be read, so the result has the same size
// as the input.
QList<int> CinzasDasLinhas(const QString& arquivo, const QStringList& palavras, int pagina) {
    testsupport::TempDir tmp;
    const QString prefixo = tmp.file(QStringLiteral("pagina"));
    // At 72 dpi a pixel is a point, the unit of pdftotext's boxes.
    Executar(QStringLiteral("pdftoppm"),
             {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"), QString::number(pagina),
              QStringLiteral("-l"), QString::number(pagina), QStringLiteral("-gray"),
              QStringLiteral("-singlefile"), arquivo, prefixo});
    QFile f(prefixo + QStringLiteral(".pgm"));
    QByteArray dados;
    if (f.open(QIODevice::ReadOnly))
        dados = f.readAll();
    // simplified() turns the header's line breaks into single blanks, so the first pieces are the
    // format, the width, the height and the maximum.
    const QList<QByteArray> cabecalho = dados.left(64).simplified().split(' ');
    const bool pgm = cabecalho.size() >= 4 && cabecalho[0] == "P5";
    const int w = pgm ? cabecalho[1].toInt() : 0;
    const int h = pgm ? cabecalho[2].toInt() : 0;
    // The pixels are the last w x h bytes, so the header's length need not be known. A page of 595
    // x 842 has 500990 of them; after a header of 15 bytes they start at 15.
    const qsizetype inicio = dados.size() - qsizetype(w) * h;
    QList<int> cinzas;
    for (const QString& palavra : palavras) {
        const double topo = TopoDaPalavra(arquivo, palavra, pagina);
        // A row slightly below the top of the box: a top of 100.7 gives row 103.
        const int y = int(topo) + 3;
        if (topo < 0 || w <= 0 || y >= h || inicio < 0) {
            cinzas << -1;
            continue;
        }
        // Counts the greys along the whole row. Letters cover only part of it, so the commonest
        // value is taken as the background; on a tie the darker one wins, as the map is in
        // ascending order. Without the cast to unsigned char, white could count as -1 where char
        // is signed.
        std::map<int, int> contagem;
        for (int x = 0; x < w; ++x)
            ++contagem[static_cast<unsigned char>(dados[inicio + qsizetype(y) * w + x])];
        cinzas << std::max_element(contagem.begin(), contagem.end(), [](const auto& a, const auto& b) {
                      return a.second < b.second;
                  })->first;
    }
    return cinzas;
}

// With meta set, the XMP metadata is asked for; without it, the output has the "name: value" lines
// that CampoInfo reads.
QString InfoPdf(const QString& arquivo, bool meta) {
    QStringList args{QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (meta)
        args << QStringLiteral("-meta");
    args << arquivo;
    return QString::fromUtf8(Executar(QStringLiteral("pdfinfo"), args));
}

// The multiline option lets the name match at the start of any line, and the value ends with its
// line: "Pages:   3" gives "3". An absent field gives an empty string.
QString CampoInfo(const QString& info, const QString& campo) {
    const QRegularExpression re(QStringLiteral("^%1:\\s*(.*)$").arg(QRegularExpression::escape(campo)),
                                QRegularExpression::MultilineOption);
    const auto m = re.match(info);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

QStringList CodigosNaPagina(const QString& arquivo, int pagina, int dpi) {
    testsupport::TempDir tmp;
    const QString prefixo = tmp.file(QStringLiteral("pagina"));
    // Black and white without compression: codes are black on white, and encoding a full page as PNG
    // cost more than reading it.
    Executar(QStringLiteral("pdftoppm"),
             {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QString::number(pagina),
              QStringLiteral("-l"), QString::number(pagina), QStringLiteral("-mono"),
              QStringLiteral("-singlefile"), arquivo, prefixo});
    // The raw option prints the data without the name of the code type. The codes come in the
    // order zbarimg finds them, so callers that compare lists should sort them.
    const QString saida = QString::fromUtf8(Executar(
        QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), prefixo + ".pbm"}));
    QStringList codigos;
    for (const QString& l : saida.split(u'\n'))
        if (!l.trimmed().isEmpty())
            codigos << l.trimmed();
    return codigos;
}

// Finds the vertical edges at which the page's content ends on the right. The rightmost dark pixel
// of each row is counted by column, and columns with at least minimoLinhas rows are returned from
// left to right. A frame's border gathers a count for many rows, while the ends of ragged text
// scatter over many columns.
std::vector<int> BordasDireitas(const QString& arquivo, int pagina, int dpi, int minimoLinhas, int* largura) {
    testsupport::TempDir tmp;
    const QString prefixo = tmp.file(QStringLiteral("pagina"));
    Executar(QStringLiteral("pdftoppm"),
             {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QString::number(pagina),
              QStringLiteral("-l"), QString::number(pagina), QStringLiteral("-gray"),
              QStringLiteral("-singlefile"), arquivo, prefixo});
    // A binary PGM: "P5", width, height, maximum, one blank, then a byte a pixel.
    QFile f(prefixo + QStringLiteral(".pgm"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray dados = f.readAll();
    const QList<QByteArray> cabecalho = dados.left(64).simplified().split(' ');
    if (cabecalho.size() < 4 || cabecalho[0] != "P5")
        return {};
    const int w = cabecalho[1].toInt();
    const int h = cabecalho[2].toInt();
    const qsizetype inicio = dados.size() - qsizetype(w) * h;
    if (w <= 0 || h <= 0 || inicio < 0)
        return {};
    // Set only once the image has been read and checked; after a failure the caller's value is
    // unchanged.
    if (largura)
        *largura = w;
    std::map<int, int> fins;
    // The scan of a row stops at its first pixel darker than mid-grey, so a row counts once at
    // most, and a blank row not at all.
    for (int y = 0; y < h; ++y)
        for (int x = w - 1; x >= 0; --x)
            if (static_cast<unsigned char>(dados[inicio + qsizetype(y) * w + x]) < 128) {
                ++fins[x];
                break;
            }
    std::vector<int> colunas;
    for (const auto& [x, linhas] : fins)
        if (linhas >= minimoLinhas)
            colunas.push_back(x);
    return colunas;
}

// Takes the first such element, with or without a namespace prefix or a CDATA wrapper; its start
// tag must have no attributes. Outside CDATA an ampersand is written as an entity, so it is turned
// back to give the address as the QR code holds it.
QString QRCodeDoXml(const QString& xml, const QString& elemento) {
    const QRegularExpression re(
        QStringLiteral("<(?:\\w+:)?%1>(?:<!\\[CDATA\\[)?(.*?)(?:\\]\\]>)?</(?:\\w+:)?%1>").arg(elemento),
        QRegularExpression::DotMatchesEverythingOption);
    const QString texto = re.match(xml).captured(1).trimmed();
    return QString(texto).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

namespace {

// The box is in points from the top left of the page. It first holds the full box from pdftotext
// and later the smaller one from Tinta; marca stays false until MarcarMarcas finds the word in a
// mark.
struct PalavraPdf {
    QString texto;
    QRectF caixa;
    bool marca;
};

// The letters' part of a word's box: pdftotext's box holds the font's full height (ascender and descender
// room), a fifth of it on each side; a word set upright (taller than wide) loses it across its run. A word
// of one or two letters may be either: it loses it both ways.
QRectF Tinta(const QString& texto, const QRectF& caixa) {
    const bool curta = texto.size() < 3;
    const bool emPe = caixa.height() > caixa.width();
    // A word 40 wide and 10 high loses 2 at its top and foot and keeps its width; one 10 wide and
    // 40 high loses 2 on the left and right instead.
    const double dx = (curta || emPe) ? caixa.width() / 5 : 0;
    const double dy = (curta || !emPe) ? caixa.height() / 5 : 0;
    return caixa.adjusted(dx, dy, -dx, -dy);
}

// The words of a mark: its words in a row on one baseline in one size (the same box top and foot), as
// pdftotext reads them whatever it sets beside them.
void MarcarMarcas(std::vector<PalavraPdf>& palavras, const QStringList& marcas) {
    // The keys are in tenths of a point, so tiny differences do not split a line: 100.02 and
    // 100.04 both give 1000. The map holds pointers into palavras, which must not grow while they
    // are in use.
    std::map<std::pair<long long, long long>, std::vector<PalavraPdf*>> porLinha;
    for (PalavraPdf& p : palavras)
        porLinha[{qRound64(p.caixa.top() * 10), qRound64(p.caixa.bottom() * 10)}].push_back(&p);
    for (auto& [linha, ps] : porLinha) {
        std::sort(ps.begin(), ps.end(),
                  [](const PalavraPdf* a, const PalavraPdf* b) { return a->caixa.left() < b->caixa.left(); });
        for (const QString& marca : marcas) {
            const QStringList partes = marca.split(u' ', Qt::SkipEmptyParts);
            // Adding on the left instead of subtracting on the right keeps the unsigned sizes from
            // wrapping when a mark has more words than the line.
            for (size_t i = 0; i + partes.size() <= ps.size(); ++i) {
                size_t k = 0;
                while (k < size_t(partes.size()) && ps[i + k]->texto == partes[qsizetype(k)])
                    ++k;
                // Only a complete run is marked. A single word of the mark elsewhere on the page
                // remains an ordinary word and is still checked for overlaps.
                if (k == size_t(partes.size()))
                    for (k = 0; k < size_t(partes.size()); ++k)
                        ps[i + k]->marca = true;
            }
        }
    }
}

// Each page's words as pdftotext -bbox finds them, the marks' words marked.
std::vector<std::vector<PalavraPdf>> PalavrasPdf(const QString& arquivo, const QStringList& marcas) {
    QXmlStreamReader xml(
        Executar(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-enc"),
                                               QStringLiteral("UTF-8"), arquivo, QStringLiteral("-")}));
    std::vector<std::vector<PalavraPdf>> paginas;
    // Reads from the element the reader stands on, so the box must be built before
    // readElementText, which moves past the word.
    const auto numero = [&](const char* nome) {
        return xml.attributes().value(QLatin1String(nome)).toDouble();
    };
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"page") {
            paginas.emplace_back();
        } else if (xml.isStartElement() && xml.name() == u"word" && !paginas.empty()) {
            const QRectF caixa(QPointF(numero("xMin"), numero("yMin")),
                               QPointF(numero("xMax"), numero("yMax")));
            paginas.back().push_back({xml.readElementText(), caixa, false});
        }
    }
    for (std::vector<PalavraPdf>& palavras : paginas) {
        // The marks come first, because they are recognised by equal tops and feet, and Tinta
        // changes these differently for short, flat and upright words.
        MarcarMarcas(palavras, marcas);
        for (PalavraPdf& p : palavras)
            p.caixa = Tinta(p.texto, p.caixa);
    }
    return paginas;
}

} // namespace

QStringList SobreposicoesPdf(const QString& arquivo, const QStringList& marcas) {
    // Ink reaching less than half a point into another word is the glyphs' own side room.
    constexpr double tolerancia = 0.5;
    QStringList achados;
    const auto paginas = PalavrasPdf(arquivo, marcas);
    // An unreadable PDF is reported as a finding; an empty list would look like a document without
    // overlaps.
    if (paginas.empty())
        return {QStringLiteral("pdftotext read no page")};
    for (size_t n = 0; n < paginas.size(); ++n) {
        // Top to bottom: a word can only meet those that start above its foot.
        std::vector<PalavraPdf> palavras = paginas[n];
        std::sort(palavras.begin(), palavras.end(),
                  [](const PalavraPdf& a, const PalavraPdf& b) { return a.caixa.top() < b.caixa.top(); });
        for (size_t i = 0; i < palavras.size(); ++i)
            for (size_t j = i + 1;
                 j < palavras.size() && palavras[j].caixa.top() < palavras[i].caixa.bottom(); ++j) {
                const PalavraPdf& a = palavras[i];
                const PalavraPdf& b = palavras[j];
                // The common area must exceed the tolerance in both directions: words that share
                // 10 points in width but only 0.4 in height do not count. A word of a mark is
                // allowed to lie over others.
                const QRectF comum = a.caixa & b.caixa;
                if (a.marca || b.marca || comum.width() <= tolerancia || comum.height() <= tolerancia)
                    continue;
                achados << QStringLiteral("page %1: \"%2\" [x %3, y %4] over \"%5\" [x %6, y %7]")
                               .arg(n + 1)
                               .arg(a.texto)
                               .arg(a.caixa.left(), 0, 'f', 1)
                               .arg(a.caixa.top(), 0, 'f', 1)
                               .arg(b.texto)
                               .arg(b.caixa.left(), 0, 'f', 1)
                               .arg(b.caixa.top(), 0, 'f', 1);
            }
    }
    return achados;
}

// Tests that pass the same name get the same path, so a name should be used by one test only.
QString ArquivoArtefato(const QString& nome) {
    return QDir(testsupport::artifactsDir(QStringLiteral("pdf"))).filePath(nome);
}

} // namespace testerelatorio
