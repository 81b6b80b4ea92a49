// INI objects held in memory and INI text passed around whole.
#include "platform/ini/KdIni.h"
#include "tests/support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

TEST(KdIni, EmMemoriaNaoTocaODisco) {
    TempDir pasta;
    DirGuard guarda(pasta.path());
    // Built without a file name, so the text lives in the object alone.
    TIniFile ini;
    ini.SetTexto(QStringLiteral("; comentario\r\n[Secao]\r\nChave=1\r\n\r\n[Outra]\r\nx = y \r\n"));
    // Section and key names match whatever their case, and the blanks around the value in "x = y "
    // are trimmed on reading, though Texto() gives them back.
    EXPECT_EQ(ini.ReadString(QStringLiteral("SECAO"), QStringLiteral("chave"), {}), QStringLiteral("1"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("outra"), QStringLiteral("X"), {}), QStringLiteral("y"));
    ini.WriteString(QStringLiteral("Nova"), QStringLiteral("K"), QStringLiteral("v"));
    ini.DeleteKey(QStringLiteral("Secao"), QStringLiteral("Chave"));
    // Checked after both a write and a delete, since either could have created a file.
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    // The text keeps comments and untouched lines.
    EXPECT_EQ(ini.Texto(), QStringLiteral("; comentario\n[Secao]\n\n[Outra]\nx = y \n\n[Nova]\nK=v\n"));
    // Replacing the text drops what was there.
    ini.SetTexto(QStringLiteral("[A]\nb=c"));
    EXPECT_EQ(ini.ReadSections(), QStringList{QStringLiteral("A")});
}

TEST(KdIni, TextoEmArquivo) {
    TempDir pasta;
    const QString arquivo = pasta.file(QStringLiteral("a.ini"));
    // The object is a temporary, so the text must be on disk when this statement ends. The last
    // check reads it through a second object.
    TIniFile(arquivo).SetTexto(QStringLiteral("[S]\nk=v\n"));
    EXPECT_EQ(readFile(arquivo), QByteArray("[S]\nk=v\n"));
    EXPECT_EQ(TIniFile(arquivo).Texto(), QStringLiteral("[S]\nk=v\n"));
}

} // namespace
