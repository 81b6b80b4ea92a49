// Installation settings: how the file is read and how the platform layers receive its values.
#include "app/base/Instalacao.h"
#include "platform/kdcrypt/KdCrypt.h"
#include "platform/net/OpcoesTls.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

// The installation file is one flat list: keys above any section and inside sections alike, the last one
// written winning, names without regard to case, Windows line ends and comments.
TEST(Instalacao, ReadsTheFileAsOneFlatListOfSettings) {
    testsupport::TempDir pasta;
    const QString arquivo = pasta.file(QStringLiteral("Instalacao.ini"));
    testsupport::writeFile(arquivo, "ArquivoCA = /etc/ca.pem\r\n"
                                    "; KDAPI USUARIO=comentado\r\n"
                                    "# CodigoADM=comentado\r\n"
                                    "[MERCANTA]\r\n"
                                    "Senha Certificado Padrao=9876\r\n"
                                    "KDAPI ENDERECO=https://a.example/\r\n"
                                    "[OUTRA]\r\n"
                                    "kdapi endereco=https://b.example/?x=1\r\n");
    const QByteArray antes = qgetenv("MERCANTA_INSTALACAO");
    qputenv("MERCANTA_INSTALACAO", arquivo.toLocal8Bit());
    Instalacao::recarregar();
    const struct {
        const char* chave;
        const char* esperado;
    } casos[] = {{"ARQUIVOCA", "/etc/ca.pem"},
                 {"senha certificado padrao", "9876"},
                 {"KDAPI ENDERECO", "https://b.example/?x=1"},
                 {"KDAPI USUARIO", "padrao"},
                 {"CodigoADM", "padrao"}};
    for (const auto& c : casos)
        EXPECT_EQ(Instalacao::valor(QString::fromLatin1(c.chave), QStringLiteral("padrao")),
                  QString::fromLatin1(c.esperado))
            << c.chave;
    // The platform layers get their values from the same file without knowing it.
    EXPECT_EQ(net::ArquivoCAEfetivo(QString()), QStringLiteral("/etc/ca.pem"));
    EXPECT_EQ(net::ArquivoCAEfetivo(QStringLiteral("/outro.pem")), QStringLiteral("/outro.pem"));
    EXPECT_EQ(KdCrypt::arquivoChave(), QStringLiteral("kdcrypt.key"));
    if (antes.isEmpty())
        qunsetenv("MERCANTA_INSTALACAO");
    else
        qputenv("MERCANTA_INSTALACAO", antes);
    Instalacao::recarregar();
}
