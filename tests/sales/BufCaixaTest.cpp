// The open sale's file: a sale survives a restart whole, and a damaged file never shows half a sale.
#include "sales/BufCaixa.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// The product id is ten times the line id, so swapped columns would show. The amounts differ in
// scale (1,2345, 3 and 0,01), and the total is passed in, not computed from them.
TItemCaixa item(int id, const QString& xprod, int64_t total) {
    return {id,
            id * 10,
            QStringLiteral("C%1").arg(id),
            xprod,
            Currency::fromRaw(12345),
            Currency(3),
            Currency::fromRaw(100),
            Currency::fromRaw(total)};
}

TEST(BufCaixa, FechadoRecusaLinhasEAbrirDefineOsOitoCampos) {
    TBufCaixa buf;
    EXPECT_FALSE(buf.Active());
    // A closed buffer has no fields yet, so a line is refused with an exception.
    EXPECT_ANY_THROW(buf.Adicionar(item(1, QStringLiteral("X"), 1)));
    buf.Open();
    EXPECT_EQ(buf.FieldNames(),
              (QStringList{"ID", "ID_PRODUTO", "CODIGO", "XPROD", "QTD", "VALOR", "DESCONTO", "TOTAL"}));
    // The character takes two bytes in UTF-8, so a result of 120 shows that the limit counts
    // characters, not bytes.
    buf.Adicionar(item(1, QString(130, QChar(0x00E7)), 1));
    EXPECT_EQ(buf.Atual().XPROD.size(), 120) << "cut to the field's length";
}

TEST(BufCaixa, SalvarECarregarDevolvemAVendaInteira) {
    TempDir pasta;
    const QString arquivo = pasta.file(QStringLiteral("ItensCaixa.db"));
    TBufCaixa buf;
    buf.Open();
    buf.Adicionar(item(1, QString::fromUtf8("PÃO FRANCÊS"), 150000));
    // A symbol outside Latin-1 and a negative total must come back unchanged too.
    buf.Adicionar(item(2, QString::fromUtf8("CAFÉ ☕ 500G"), -5));
    buf.SalvarArquivo(arquivo);

    TBufCaixa lido;
    ASSERT_TRUE(lido.CarregarArquivo(arquivo));
    ASSERT_EQ(lido.RecordCount(), 2);
    // Record numbers start at 1. The loaded buffer is only moved by Next, so the loop also relies
    // on loading to leave it on the first line.
    for (int i = 1; i <= 2; ++i, lido.Next()) {
        buf.SetRecNo(i);
        const TItemCaixa a = buf.Atual(), b = lido.Atual();
        EXPECT_EQ(a.ID, b.ID);
        EXPECT_EQ(a.ID_PRODUTO, b.ID_PRODUTO);
        EXPECT_EQ(a.CODIGO, b.CODIGO);
        EXPECT_EQ(a.XPROD, b.XPROD);
        EXPECT_EQ(a.QTD, b.QTD);
        EXPECT_EQ(a.VALOR, b.VALOR);
        EXPECT_EQ(a.DESCONTO, b.DESCONTO);
        EXPECT_EQ(a.TOTAL, b.TOTAL);
    }
}

TEST(BufCaixa, SemArquivoVendaVaziaEArquivoDanificadoNaoMostraMetade) {
    TempDir pasta;
    TBufCaixa buf;
    // A missing file is no error: the result is false and the buffer is open and empty, which is
    // why lines can be added below without Open.
    EXPECT_FALSE(buf.CarregarArquivo(pasta.file(QStringLiteral("nada.db"))));
    EXPECT_TRUE(buf.Active());
    EXPECT_EQ(buf.RecordCount(), 0);

    const QString arquivo = pasta.file(QStringLiteral("ItensCaixa.db"));
    buf.Adicionar(item(1, QStringLiteral("A"), 1));
    buf.Adicionar(item(2, QStringLiteral("B"), 2));
    buf.SalvarArquivo(arquivo);
    const QByteArray inteiro = readFile(arquivo);
    // Losing only the last five bytes must reject the whole file, even the first line, which is
    // still intact in it.
    writeFile(arquivo, inteiro.left(inteiro.size() - 5));
    TBufCaixa lido;
    EXPECT_ANY_THROW(lido.CarregarArquivo(arquivo));
    EXPECT_EQ(lido.RecordCount(), 0);
    writeFile(arquivo, QByteArrayLiteral("not a sale at all"));
    EXPECT_ANY_THROW(lido.CarregarArquivo(arquivo));
}

} // namespace
