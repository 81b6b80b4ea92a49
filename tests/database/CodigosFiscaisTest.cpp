// The carried CFOP and CEST tables: the files' form, and the seed into an empty database.
#include "database/KdDB.h"
#include "resources/Recursos.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace testsupport;

// Each file: a header, then unique codes of the right form in ascending order and a description; the
// copy installed beside the program is the same file.
TEST(CodigosFiscais, CarriedFilesHoldWellFormedUniqueCodes) {
    const struct {
        QString recurso;
        const char* instalado;
        const char* forma;
        int minimo;
    } tabelas[] = {
        {Recursos::CFOP, "cfop/cfop.csv", "^[123567][0-9]{3}$", 400},
        {Recursos::CEST, "cest/cest.csv", "^[0-9]{7}$", 10},
    };
    for (const auto& t : tabelas) {
        QFile f(t.recurso);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << t.recurso.toStdString();
        const QByteArray dados = f.readAll();
        EXPECT_EQ(dados, readFile(referenciaDir() + '/' + t.instalado)) << t.instalado;
        const QStringList linhas = QString::fromUtf8(dados).split('\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(linhas.isEmpty());
        EXPECT_EQ(linhas.first(), "codigo;descricao");
        const QRegularExpression forma(QString::fromLatin1(t.forma));
        QString anterior;
        for (qsizetype i = 1; i < linhas.size(); ++i) {
            // The code ends at the first ";": a description may hold one (as the law words it).
            const qsizetype sep = linhas[i].indexOf(';');
            ASSERT_GT(sep, 0) << linhas[i].toStdString();
            const QStringList campos{linhas[i].left(sep), linhas[i].mid(sep + 1)};
            EXPECT_TRUE(forma.match(campos[0]).hasMatch()) << linhas[i].toStdString();
            EXPECT_GT(campos[0], anterior) << linhas[i].toStdString();
            EXPECT_FALSE(campos[1].trimmed().isEmpty()) << linhas[i].toStdString();
            EXPECT_EQ(campos[1], campos[1].trimmed()) << linhas[i].toStdString();
            anterior = campos[0];
        }
        EXPECT_GE(linhas.size() - 1, t.minimo) << t.instalado;
    }
}

TEST(CodigosFiscais, SeedFillsEmptyTablesOnceAndKeepsFilledOnes) {
    BancoTeste b;
    auto& dm = b.dm();
    int progressos = 0;
    dm.OnProgresso = [&](int, int, const QString&, const QString&) { ++progressos; };
    dm.CriarCodigosFiscais();
    auto valor = [&](const QString& sql) {
        dm.AbrirSQL(sql);
        const QString v = dm.Consulta->FieldByName("V").AsString();
        dm.Transacao->Commit();
        return v;
    };
    EXPECT_EQ(valor("SELECT COUNT(*) AS V FROM CFOP"), "488");
    EXPECT_EQ(valor("SELECT DESCR AS V FROM CFOP WHERE COD = 6108"),
              "Venda de mercadoria adquirida ou recebida de terceiros, destinada a não contribuinte");
    // Longer descriptions are cut to the column, never refused.
    EXPECT_LE(valor("SELECT MAX(CHAR_LENGTH(DESCR)) AS V FROM CEST_ST").toInt(), 100);
    EXPECT_EQ(valor("SELECT COUNT(*) AS V FROM CEST_ST WHERE COD = '1600500'"), "1");
    EXPECT_GT(progressos, 488);

    // The online update replaced the table: a later start keeps it.
    dm.ExecutarSQL("DELETE FROM CEST_ST");
    dm.ExecutarSQL("INSERT INTO CEST_ST (COD, DESCR) VALUES ('2800100', 'DO SERVICO')");
    dm.CriarCodigosFiscais();
    EXPECT_EQ(valor("SELECT COUNT(*) AS V FROM CEST_ST"), "1");
    EXPECT_EQ(valor("SELECT COUNT(*) AS V FROM CFOP"), "488");
    dm.OnProgresso = nullptr;
}
