#include "FerramentasPdf.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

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
