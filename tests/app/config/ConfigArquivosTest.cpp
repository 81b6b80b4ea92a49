// The ".kd" texts beside the program and the combined list of every stored setting.
#include "app/config/libConfig.h"
#include "platform/dataset/MemDataset.h"
#include "platform/ini/KdIni.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using testsupport::BancoTeste;
using testsupport::readFile;
using testsupport::writeFile;

namespace {
// Gives a test settings that are already loaded from a database of its own. The member order
// matters: banco is built before config and destroyed after it, so the database exists when the
// constructor body calls Carregar and outlives the settings that use it.
struct Carregado {
    BancoTeste banco;
    TConfig config;
    Carregado() { config.Carregar(); }
    TDataModulo& dm() { return banco.dm(); }
};

// Collects one column from the first row to the last and leaves the dataset at Eof, so a check on
// the current row has to come before this call or after a new listing.
QStringList coluna(TMemDataset& d, const QString& campo) {
    QStringList r;
    for (d.First(); !d.Eof(); d.Next())
        r << d.FieldByName(campo).AsString();
    return r;
}
} // namespace

TEST(ConfigArquivos, MissingFilesGiveTheDefaultsInMemoryOnly) {
    Carregado t;
    auto& c = t.config;
    EXPECT_EQ(c.MsgInicioTermicaPadrao(), "</ce><bmp>./logo300x300.bmp</bmp>\r\n</ae>\r\n");
    EXPECT_EQ(c.MsgFimTermicaPadrao(), "</ce><n>\r\nVOLTE SEMPRE!!!\r\n</n></ae>\r\n");
    EXPECT_EQ(c.ComandosIni(), "\r\n");
    EXPECT_EQ(c.ComandosFim(), "\r\n");
    EXPECT_TRUE(c.ComandosFimTemp.isEmpty());
    for (const char* f :
         {TConfig::kMsgInicio, TConfig::kMsgFim, TConfig::kComandosIni, TConfig::kComandosFim})
        EXPECT_FALSE(QFile::exists(f)) << f;
}

TEST(ConfigArquivos, SettersWriteUtf8LinesEndedByCrLf) {
    Carregado t;
    auto& c = t.config;
    // Memory gets the text trimmed at both ends with its inner breaks as typed; only the file has
    // each break turned into CR LF and one added after the last line.
    c.SetMsgInicioTermicaPadrao(
        QString::fromUtf8("\n\n\n  </ce>Padaria São João\n\tCNPJ 00\r\nÚltima linha \n"));
    EXPECT_EQ(c.MsgInicioTermicaPadrao(),
              QString::fromUtf8("</ce>Padaria São João\n\tCNPJ 00\r\nÚltima linha"));
    EXPECT_EQ(readFile(TConfig::kMsgInicio),
              "</ce>Padaria S\xC3\xA3o Jo\xC3\xA3o\r\n\tCNPJ 00\r\n\xC3\x9Altima linha\r\n");

    c.SetComandosFim("rm -f a.tmp\r\rcp x y"); // a lone CR splits as well; the empty line stays
    EXPECT_EQ(readFile(TConfig::kComandosFim), "rm -f a.tmp\r\n\r\ncp x y\r\n");

    // The same text again writes nothing.
    QFile::remove(TConfig::kComandosFim);
    // Trimming makes this equal to the text already held, so the removed file staying absent
    // proves that nothing was written.
    c.SetComandosFim("  rm -f a.tmp\r\rcp x y\n");
    EXPECT_FALSE(QFile::exists(TConfig::kComandosFim));

    // A blank text leaves an empty file.
    c.SetComandosIni("  \r\n ");
    // The default was a single CR LF, so the empty trimmed text still counts as a change and the
    // file is created.
    EXPECT_EQ(c.ComandosIni(), "");
    EXPECT_TRUE(QFile::exists(TConfig::kComandosIni));
    EXPECT_EQ(readFile(TConfig::kComandosIni), "");
    c.ComandosFimTemp = "echo fim";
    EXPECT_FALSE(QFile::exists("ComandosFimTemp.kd"));
}

TEST(ConfigArquivos, LoadingJoinsTheFileLinesWithCrLf) {
    Carregado t;
    auto& c = t.config;
    // The byte order mark is dropped, mixed line breaks become CR LF, the empty line stays, and
    // the unterminated last line gains a break.
    writeFile(TConfig::kMsgFim, "\xEF\xBB\xBFlinha 1\nlinha 2\r\n\r\nfim");
    // An existing empty file loads as an empty text, unlike a missing one, which gives the CR LF
    // default.
    writeFile(TConfig::kComandosIni, "");
    writeFile(TConfig::kComandosFim, "a\rb\r\n");
    c.Carregar();
    EXPECT_EQ(c.MsgFimTermicaPadrao(), "linha 1\r\nlinha 2\r\n\r\nfim\r\n");
    EXPECT_EQ(c.ComandosIni(), "");
    EXPECT_EQ(c.ComandosFim(), "a\r\nb\r\n");
    // The first assignment after a load rewrites the same lines (a loaded text ends with a line break).
    QFile::remove(TConfig::kComandosFim);
    c.SetComandosFim(c.ComandosFim());
    EXPECT_EQ(readFile(TConfig::kComandosFim), "a\r\nb\r\n");
    // A second load replaces what was assigned since.
    c.SetMsgFimTermicaPadrao("outro");
    writeFile(TConfig::kMsgFim, "de volta\r\n");
    c.Carregar();
    EXPECT_EQ(c.MsgFimTermicaPadrao(), "de volta\r\n");
}

TEST(ConfigArquivos, AFileThatCannotBeWrittenRaisesAndKeepsTheText) {
    Carregado t;
    auto& c = t.config;
    ASSERT_TRUE(QDir().mkdir(TConfig::kComandosIni)); // a folder where the file should go
    // Taken before the failing call to show that the held text changes only if the write succeeds.
    const QString antes = c.ComandosIni();
    EXPECT_THROW(c.SetComandosIni("echo oi"), Exception);
    EXPECT_EQ(c.ComandosIni(), antes);
}

TEST(ConfigLista, FreshFileWithAnEmptyTableListsTheFileKeys) {
    BancoTeste b;
    TConfig c;
    TMemDataset d;
    // The settings are not loaded here, so the table has no rows and the 34 are file keys alone:
    // 24 in CONFIGS and 10 in FISCAL.
    EXPECT_EQ(c.ListarConfiguracoes(d, "CAIXA"), 34);
    EXPECT_EQ(d.FieldNames(), (QStringList{"CAMPO", "VALOR", "LOCAL"}));
    EXPECT_EQ(d.FieldDefs()[0].tamanho, 128);
    EXPECT_EQ(d.FieldDefs()[2].tamanho, 20);
    EXPECT_EQ(d.FieldByName("CAMPO").AsString(), "CAIXA");
    EXPECT_EQ(d.FieldByName("VALOR").AsString(), "1");
    EXPECT_EQ(d.FieldByName("LOCAL").AsString(), "CONFIGS");
    EXPECT_EQ(coluna(d, "LOCAL").count("CONFIGS"), 24);
    EXPECT_EQ(coluna(d, "LOCAL").count("FISCAL"), 10);

    c.SetFinalizaVendaTipoEmissao(2);
    // The assignment adds one key. Listing again into the same dataset gives 35 and not 69, so the
    // earlier rows are replaced.
    EXPECT_EQ(c.ListarConfiguracoes(d, ""), 35);
    EXPECT_EQ(d.RecNo(), 1);
    EXPECT_EQ(c.ContarConfiguracoes(d), 35);
}

TEST(ConfigLista, DatabaseRowsByKeyThenBothSectionsInFileOrder) {
    Carregado t;
    auto& c = t.config;
    TIniFile ini("Config.ini");
    ini.WriteString("FISCAL", "CHAVE COM IGUAL", "a=b==c");
    TMemDataset d;
    // The blanks around the key are ignored when the row to stop on is looked up.
    const int n = c.ListarConfiguracoes(d, " NF_SERIE_55 ");
    // 27 table rows written by the first load, 34 file keys, and the one just added to FISCAL.
    EXPECT_EQ(n, 27 + 34 + 1);
    EXPECT_EQ(d.FieldByName("CAMPO").AsString(), "NF_SERIE_55");
    EXPECT_EQ(d.FieldByName("VALOR").AsString(), "1");
    EXPECT_EQ(d.FieldByName("LOCAL").AsString(), "DB");

    const QStringList campos = coluna(d, "CAMPO");
    const QStringList locais = coluna(d, "LOCAL");
    const QStringList valores = coluna(d, "VALOR");
    QStringList chavesDB = campos.mid(0, 27);
    QStringList ordenadas = chavesDB;
    ordenadas.sort();
    EXPECT_EQ(chavesDB, ordenadas);
    EXPECT_EQ(locais.mid(0, 27), QStringList(27, "DB"));
    EXPECT_EQ(campos.mid(27, 2), (QStringList{"IP SERVIDOR BANCO", "TIPO CONEXAO"}));
    // Rows 0 to 26 come from the table and 27 to 50 from CONFIGS, so index 51 is the first FISCAL
    // key.
    EXPECT_EQ(campos[27 + 24], "LOCAL CERTIFICADO A1");
    EXPECT_EQ(locais[27 + 24], "FISCAL");
    EXPECT_EQ(campos.last(), "CHAVE COM IGUAL");
    // Only the first equals sign in the file line separates key from value; the later ones belong
    // to the value.
    EXPECT_EQ(valores.last(), "a=b==c");
    // The enciphered database password is listed as stored.
    EXPECT_TRUE(valores[campos.indexOf("SENHA BANCO")].startsWith("KD1:"));

    // A key in another case, or one not present, positions on the first row.
    for (const char* chave : {"nf_serie_55", "NAO_EXISTE"}) {
        c.ListarConfiguracoes(d, chave);
        EXPECT_EQ(d.RecNo(), 1) << chave;
    }
    EXPECT_EQ(c.ContarConfiguracoes(d), n);
    EXPECT_EQ(d.RecNo(), 1);
}

TEST(ConfigLista, ADatabaseErrorIsReportedWithTheCaughtMessage) {
    Carregado t;
    // Without the table the listing's query fails, which sets off the error path.
    t.dm().ExecutarSQL("DROP TABLE CONFIG");
    TMemDataset d;
    d.DefinirCampos(QStringList{"X"});
    d.AppendTexto({"velho"});
    try {
        t.config.ListarConfiguracoes(d, "");
        // FAIL returns from the test at once, so the transaction check at the end runs only after
        // the expected exception.
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8("Erro ao listar configurações\r"))) << e.what();
        // The heading with its CR takes 29 characters, so more than 30 means that text follows it
        // even if a line feed comes next.
        EXPECT_GT(e.Message().size(), 30);
    }
    // A failed listing must not leave its transaction open.
    EXPECT_FALSE(t.dm().Transacao->Active());
}
