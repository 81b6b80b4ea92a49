#include "FerramentasPdf.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <map>

namespace testerelatorio {

namespace {

QByteArray Executar(const QString& programa, const QStringList& argumentos) {
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForFinished(120000))
        return {};
    return p.readAllStandardOutput();
}

} // namespace

QString TextoPdf(const QString& arquivo, int primeira, int ultima) {
    QStringList args{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (primeira > 0)
        args << QStringLiteral("-f") << QString::number(primeira);
    if (ultima > 0)
        args << QStringLiteral("-l") << QString::number(ultima);
    args << arquivo << QStringLiteral("-");
    return QString::fromUtf8(Executar(QStringLiteral("pdftotext"), args));
}

QString TextoCorridoPdf(const QString& arquivo) {
    static const QRegularExpression brancos(QStringLiteral("\\s+"));
    return QString::fromUtf8(
               Executar(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-enc"),
                                                      QStringLiteral("UTF-8"), arquivo, QStringLiteral("-")}))
        .remove(brancos);
}

namespace {

// The first occurrence's box on the page as pdftotext -bbox gives it: xMin and yMin (no match when absent).
QRegularExpressionMatch CaixaDaPalavra(const QString& arquivo, const QString& palavra, int pagina) {
    const QString n = QString::number(pagina);
    const QString xml = QString::fromUtf8(
        Executar(QStringLiteral("pdftotext"),
                 {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                  QStringLiteral("-f"), n, QStringLiteral("-l"), n, arquivo, QStringLiteral("-")}));
    const QRegularExpression re(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>%1</word>")
                                    .arg(QRegularExpression::escape(palavra)));
    return re.match(xml);
}

} // namespace

double TopoDaPalavra(const QString& arquivo, const QString& palavra, int pagina) {
    const auto m = CaixaDaPalavra(arquivo, palavra, pagina);
    return m.hasMatch() ? m.captured(2).toDouble() : -1;
}

double EsquerdaDaPalavra(const QString& arquivo, const QString& palavra, int pagina) {
    const auto m = CaixaDaPalavra(arquivo, palavra, pagina);
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

QString InfoPdf(const QString& arquivo, bool meta) {
    QStringList args{QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (meta)
        args << QStringLiteral("-meta");
    args << arquivo;
    return QString::fromUtf8(Executar(QStringLiteral("pdfinfo"), args));
}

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
    const QString saida = QString::fromUtf8(Executar(
        QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), prefixo + ".pbm"}));
    QStringList codigos;
    for (const QString& l : saida.split(u'\n'))
        if (!l.trimmed().isEmpty())
            codigos << l.trimmed();
    return codigos;
}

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
    if (largura)
        *largura = w;
    std::map<int, int> fins;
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

QString QRCodeDoXml(const QString& xml, const QString& elemento) {
    const QRegularExpression re(
        QStringLiteral("<(?:\\w+:)?%1>(?:<!\\[CDATA\\[)?(.*?)(?:\\]\\]>)?</(?:\\w+:)?%1>").arg(elemento),
        QRegularExpression::DotMatchesEverythingOption);
    const QString texto = re.match(xml).captured(1).trimmed();
    return QString(texto).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

QString ArquivoArtefato(const QString& nome) {
    return QDir(testsupport::artifactsDir(QStringLiteral("pdf"))).filePath(nome);
}

} // namespace testerelatorio
