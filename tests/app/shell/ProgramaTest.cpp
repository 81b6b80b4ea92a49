/*
 * Runs the built program twice as a child process in one temporary folder: the first run must
 * leave its files there, and the second must start on those files and print the Firebird version.
 */
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

// Started in an empty folder, the program writes its settings file and a WIN1252 database there.
TEST(Programa, FirstStartInAnEmptyFolder) {
    testsupport::TempDir pasta;
    QProcess p;
    p.setWorkingDirectory(pasta.path());
    p.start(MERCANTA_EXE, {"--verificar"});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(QFile::exists(pasta.file("Config.ini")));
    EXPECT_TRUE(QFile::exists(pasta.file("db.fdb")));
    EXPECT_TRUE(QFile::exists(pasta.file("kdcrypt.key")));
    EXPECT_EQ(QFile(pasta.file("kdcrypt.key")).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);

    // The folder is shared, so this start finds the database and key already there; the wait above
    // ensures the first process has ended.
    QProcess segunda;
    segunda.setWorkingDirectory(pasta.path());
    segunda.start(MERCANTA_EXE, {"--verificar"});
    ASSERT_TRUE(segunda.waitForFinished(60000));
    const QByteArray saida = segunda.readAllStandardOutput();
    EXPECT_TRUE(saida.startsWith("Versão Firebird: 3.")) << saida.toStdString();
    EXPECT_FALSE(segunda.readAllStandardError().contains("banco de dados"));
}
