/*
 * Writes small byte files and checks how the seed reader cuts them into lines and fields,
 * unquotes, trims, swaps decimal points and converts the character set.
 */
#include "database/seeds/LeitorSemente.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace testsupport;

TEST(LeitorSemente, SplitsLinesAndFieldsAsTheSeedFilesNeed) {
    TempDir pasta;
    // The literal is split after the byte order mark because the hex escape would otherwise take
    // in the letter a as another digit.
    writeFile(pasta.file("a.txt"), "\xEF\xBB\xBF"
                                   "a;'b;c';d\r\nx;y;\r\n\rq;'it''s';  12.50 \n1.234.5\n");
    TLeitorSemente l;
    ASSERT_TRUE(l.Carregar(pasta.file("a.txt")));
    ASSERT_EQ(l.Count(), 5); // CR LF is one break, a lone CR another; no line after the last break
    struct Caso {
        int linha, coluna;
        bool ponto;
        const char* esperado;
    };
    // Lines count from 1 and columns from 0; a trailing separator still gives an empty last field.
    const Caso casos[] = {{1, 0, false, "a"},    {1, 1, false, "b;c"},   {1, 2, false, "d"},
                          {2, 2, false, ""},     {4, 1, false, "it's"},  {4, 2, false, "12.50"},
                          {4, 2, true, "12,50"}, {5, 0, true, "1,234,5"}};
    for (const Caso& c : casos)
        EXPECT_EQ(l.LerCampo(c.linha, c.coluna, c.ponto), QString::fromLatin1(c.esperado))
            << c.linha << "/" << c.coluna;
    EXPECT_THROW(l.LerCampo(3, 0), std::exception); // an empty line has no field
    EXPECT_THROW(l.LerCampo(1, 3), std::exception);
    EXPECT_THROW(l.LerCampo(6, 0), std::exception);

    writeFile(pasta.file("b.txt"), "caf\xE9;\x80\n");
    l.ConverteCP1252ToUTF8 = true;
    ASSERT_TRUE(l.Carregar(pasta.file("b.txt")));
    EXPECT_EQ(l.LerCampo(1, 0), QString::fromUtf8("café"));
    EXPECT_EQ(l.LerCampo(1, 1), QString::fromUtf8("€"));
    // A failed load also drops the lines of the file read before.
    EXPECT_FALSE(l.Carregar(pasta.file("nao_existe.txt")));
    EXPECT_EQ(l.Count(), 0);
}
