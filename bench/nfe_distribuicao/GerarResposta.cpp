// Writes the distribution answer the benchmark reads: 50 docZip items (summaries, complete notes, event
// summaries and complete events), the complete ones signed. It runs once when the benchmark is built, so
// the measured process holds the reader alone and not the signer that made its input.
#include "tests/nfe/services/distribuicao/ComumDistribuicao.h"

#include <QCoreApplication>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "uso: %s ARQUIVO\n", argv[0]);
        return 2;
    }
    QList<testsupport::sefaz::retorno::DocumentoDistribuido> docs;
    for (int i = 1; i <= 50; ++i)
        docs << distribuicao::Documento(i);
    QSaveFile arquivo(QString::fromLocal8Bit(argv[1]));
    if (!arquivo.open(QIODevice::WriteOnly) ||
        arquivo.write(testsupport::sefaz::retorno::RetDistDFeInt(138, QStringLiteral("Documento localizado"),
                                                                 distribuicao::Nsu(50), distribuicao::Nsu(50),
                                                                 docs)) < 0 ||
        !arquivo.commit()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(arquivo.errorString()));
        return 1;
    }
    return 0;
}
