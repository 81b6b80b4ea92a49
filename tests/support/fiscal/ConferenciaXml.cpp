/*
 * Runs xmllint and xmlsec1 over files on disk and turns their exit codes into gtest assertion
 * results. Both checks pass the code and the captured output to one shared helper, so a failure
 * shows what the tool printed. The event check first cuts the detail out of the event's text with
 * regular expressions, works out the schema's file name, writes the cut to its own file and ends
 * in the schema check.
 */
#include "tests/support/fiscal/ConferenciaXml.h"

#include "tests/support/TestSupport.h"
#include "tests/support/tls/KitTls.h"

#include <QRegularExpression>

namespace testsupport {

namespace {

::testing::AssertionResult Resultado(int codigo, const QString& ferramenta, const QString& arquivo,
                                     const QByteArray& saida) {
    // Only exit code 0 counts as success; any other value fails and is shown with the output.
    if (codigo == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << ferramenta.toStdString() << " recusou " << arquivo.toStdString() << " (" << codigo << "):\n"
           << saida.toStdString();
}

} // namespace

::testing::AssertionResult SchemaConfere(const QString& arquivo, const QString& xsd) {
    QByteArray saida;
    const int codigo = rodarPrograma(
        QStringLiteral("xmllint"),
        {QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("--schema"), xsd, arquivo},
        &saida);
    return Resultado(codigo, QStringLiteral("xmllint"), arquivo, saida);
}

::testing::AssertionResult AssinaturaConfere(const QString& arquivo, const QStringList& elementos,
                                             const QString& ns) {
    // Without a DTD xmlsec1 does not know which attributes are Ids, so each element whose Id a
    // signature refers to is named as namespace:element; otherwise the reference could not be
    // resolved.
    QStringList argumentos = {QStringLiteral("--verify"), QStringLiteral("--trusted-pem"), caPem()};
    for (const QString& e : elementos)
        argumentos << QStringLiteral("--id-attr:Id") << ns + u':' + e;
    argumentos << arquivo;
    QByteArray saida;
    const int codigo = rodarPrograma(QStringLiteral("xmlsec1"), argumentos, &saida);
    return Resultado(codigo, QStringLiteral("xmlsec1"), arquivo, saida);
}

::testing::AssertionResult DetalheDoEventoConfere(const QByteArray& procEvento, const QString& pasta,
                                                  const QString& arquivo, const QString& esquemaDoTipo) {
    const QString texto = QString::fromUtf8(procEvento);
    // The first default namespace in the text is taken as the event's.
    const QString ns = QRegularExpression(QStringLiteral("xmlns=\"([^\"]+)\"")).match(texto).captured(1);
    // The dot must match line breaks because the detail may span lines. A detEvento without
    // attributes does not match and fails below.
    const QRegularExpressionMatch det =
        QRegularExpression(QStringLiteral("<detEvento\\s([^>]*)>(.*)</detEvento>"),
                           QRegularExpression::DotMatchesEverythingOption)
            .match(texto);
    if (ns.isEmpty() || !det.hasMatch())
        return ::testing::AssertionFailure() << "sem namespace ou sem detEvento";
    // Reads one attribute of the detEvento tag. The equals sign must follow the name directly, so
    // asking for versao does not pick up versaoEvento.
    const auto versao = [&](const char* nome) {
        return QRegularExpression(QString::fromLatin1(nome) + QStringLiteral("=\"([^\"]+)\""))
            .match(det.captured(1))
            .captured(1);
    };
    QString avulso;
    QString esquema;
    if (ns.endsWith(QLatin1String("/nfe"))) {
        // Here the schema covers detEvento itself, so the tag is rebuilt with the namespace it
        // inherited. A tpEvento of 110110 with versao 1.00 leads to e110110_v1.00.xsd.
        avulso = QStringLiteral("<detEvento xmlns=\"") + ns + QStringLiteral("\" ") + det.captured(1) + u'>' +
                 det.captured(2) + QStringLiteral("</detEvento>");
        const QString tipo =
            QRegularExpression(QStringLiteral("<tpEvento>([0-9]+)</tpEvento>")).match(texto).captured(1);
        esquema = u'e' + tipo + QStringLiteral("_v") + versao("versao");
    } else {
        const QString grupo = det.captured(2).trimmed();
        const QString nome = QRegularExpression(QStringLiteral("^<([\\w]+)")).match(grupo).captured(1);
        // The declaration goes right after the tag's name: for <evCCeCTe> the name has 8
        // characters, so it is inserted at 9, before the closing bracket. The trim above keeps the
        // group's opening bracket at position 0.
        avulso = QString(grupo).insert(nome.size() + 1, QStringLiteral(" xmlns=\"") + ns + u'"');
        esquema =
            (esquemaDoTipo.isEmpty() ? nome : esquemaDoTipo) + QStringLiteral("_v") + versao("versaoEvento");
    }
    writeFile(arquivo, avulso.toUtf8());
    return SchemaConfere(arquivo, pasta + u'/' + esquema + QStringLiteral(".xsd"));
}

} // namespace testsupport
