#include "tests/support/fiscal/ConferenciaXml.h"

#include "tests/support/TestSupport.h"
#include "tests/support/tls/KitTls.h"

namespace testsupport {

namespace {

::testing::AssertionResult Resultado(int codigo, const QString& ferramenta, const QString& arquivo,
                                     const QByteArray& saida) {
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
    QStringList argumentos = {QStringLiteral("--verify"), QStringLiteral("--trusted-pem"), caPem()};
    for (const QString& e : elementos)
        argumentos << QStringLiteral("--id-attr:Id") << ns + u':' + e;
    argumentos << arquivo;
    QByteArray saida;
    const int codigo = rodarPrograma(QStringLiteral("xmlsec1"), argumentos, &saida);
    return Resultado(codigo, QStringLiteral("xmlsec1"), arquivo, saida);
}

} // namespace testsupport
