// Every print the other tests keep under test-artifacts/ (DANFE, DANFC-e, DACTE, DAMDFE, the event reports
// and the other reports), read back by pdftotext: no text prints over another but the designed marks. It
// runs once every other test has run (they set up the fixture it requires); with nothing kept, it skips.
#include "FerramentasPdf.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// The marks printed across the data on purpose, as their lines read. The other prints' homologation and
// status messages have cells of their own: over anything else they are faults like any text.
const QStringList MarcasDesenhadas{
    // the DANFE's grey note over the additional data
    QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL"),
    QStringLiteral("NF-e NÃO PROTOCOLADA NA SEFAZ - SEM VALOR FISCAL"),
};

TEST(VarreduraImpressoes, NenhumTextoSobreOutro) {
    const QString base = testsupport::artifactsDir({});
    QStringList arquivos;
    QDirIterator it(base, {QStringLiteral("*.pdf")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        arquivos << it.next();
    if (arquivos.isEmpty())
        GTEST_SKIP() << "no print kept under " << base.toStdString();
    arquivos.sort();
    // A few files at a time: reading hundreds of prints one by one took a minute.
    std::vector<QStringList> achados(size_t(arquivos.size()));
    std::atomic<qsizetype> proximo{0};
    std::vector<std::thread> leitores;
    for (int i = 0; i < qBound(1, QThread::idealThreadCount(), 4); ++i)
        leitores.emplace_back([&] {
            for (qsizetype n; (n = proximo++) < arquivos.size();)
                achados[size_t(n)] = testerelatorio::SobreposicoesPdf(arquivos[n], MarcasDesenhadas);
        });
    for (std::thread& t : leitores)
        t.join();
    for (qsizetype n = 0; n < arquivos.size(); ++n)
        EXPECT_TRUE(achados[size_t(n)].isEmpty())
            << QDir(base).relativeFilePath(arquivos[n]).toStdString() << '\n'
            << achados[size_t(n)].mid(0, 20).join(u'\n').toStdString();
}

} // namespace
