/*
 * Exercises the TDataModulo loaders that refill lookup tables from text files, running them
 * against a test database. Each test writes small files into a data folder, calls a loader, then
 * compares the table contents and the recorded progress calls with what the file should yield. The
 * fixture ties these together: the static PastaDados hook leads the loaders to the folder, and
 * OnProgresso feeds a list the tests inspect. Between them the cases cover missing files, cut or
 * skipped codes, failed loads, number parsing and a table that has to be created.
 */
#include "database/KdDB.h"
#include "tests/database/BancoCompleto.h"
#include "tests/support/BancoTeste.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// One progress call. The call with posicao 0 announces the start, and max is the number of lines
// in the file.
struct Progresso {
    int max, posicao;
    QString titulo, texto;
};

// A data folder with a long path, pointed at by the settings hook, and the progress calls recorded.
class Sementes : public ::testing::Test {
  protected:
    void SetUp() override {
        // The repeated name comes to 171 characters once trimmed (4 x 43, less the final space),
        // so the loaders have to cope with both length and spaces.
        pasta = b.pasta().path() + "/" +
                QString("dados de sementes com um nome bem comprido ").repeated(4).trimmed();
        QDir().mkpath(pasta);
        // PastaDados is static and the lambda captures this fixture, so TearDown must clear it or
        // the next user would call into a destroyed object.
        TDataModulo::PastaDados = [this] { return pasta; };
        b.dm().OnProgresso = [this](int m, int p, const QString& t, const QString& x) {
            progresso.push_back({m, p, t, x});
        };
    }
    void TearDown() override { TDataModulo::PastaDados = nullptr; }

    void escrever(const QString& nome, const QByteArray& texto) { writeFile(pasta + "/" + nome, texto); }
    // Returns each row as its fields joined by '|', with a null shown as an empty field. It runs
    // on the shared Consulta, so it replaces whatever result was open there.
    QStringList linhas(const QString& sql) {
        QStringList r;
        dm().Consulta->SetSQL(sql);
        dm().Consulta->Open();
        for (; !dm().Consulta->Eof(); dm().Consulta->Next()) {
            QStringList campos;
            for (int i = 0; i < dm().Consulta->FieldCount(); ++i)
                campos << dm().Consulta->Fields(i).AsString();
            r << campos.join('|');
        }
        return r;
    }
    TDataModulo& dm() { return b.dm(); }

    BancoTeste b;
    QString pasta;
    std::vector<Progresso> progresso;
};

} // namespace

TEST_F(Sementes, MissingFileLeavesTheTableAlone) {
    dm().ExecutarSQL("INSERT INTO NCM (COD, DESCR) VALUES ('11111111', 'VELHO')");
    // Member pointers let one loop check that each loader returns false, rather than throwing,
    // when its file is absent.
    for (auto carga : {&TDataModulo::AtualizarNCM, &TDataModulo::AtualizarIBPT, &TDataModulo::AtualizarCEST,
                       &TDataModulo::AtualizarANP, &TDataModulo::AtualizarCBENEF, &TDataModulo::AtualizarCFOP,
                       &TDataModulo::AtualizarContabilidades})
        EXPECT_FALSE((dm().*carga)());
    EXPECT_EQ(linhas("SELECT COD FROM NCM"), QStringList{"11111111"});
    EXPECT_TRUE(progresso.empty());
}

TEST_F(Sementes, NcmCutsCodesSkipsShortOnesAndReportsEveryLine) {
    dm().ExecutarSQL("INSERT INTO NCM (COD, DESCR) VALUES ('11111111', 'VELHO')");
    const QByteArray longa(150, 'd');
    // The byte order mark is a separate literal because a hex escape swallows following hex
    // digits, and "01012100" would be read as part of it. The first code matching below shows that
    // the mark is dropped.
    escrever("NCMs.txt", "\xEF\xBB\xBF"
                         "01012100;Cavalos reprodutores\r\n1234;Curto\r\n9876543210;" +
                             longa + "\n'01.01';'Com; aspas'\n");
    EXPECT_TRUE(dm().AtualizarNCM());
    // Codes are cut to 8 characters and descriptions to 100, so 9876543210 is stored as 98765432.
    // "1234" and "01.01" are too short and give no row.
    EXPECT_EQ(linhas("SELECT COD, CHAR_LENGTH(DESCR) FROM NCM ORDER BY COD"),
              (QStringList{"01012100|20", "98765432|100"}));
    // One starting call plus one for each of the 4 lines.
    ASSERT_EQ(progresso.size(), 5u);
    EXPECT_EQ(progresso[0].max, 4);
    EXPECT_EQ(progresso[0].titulo, "Atualizando NCMs...");
    EXPECT_EQ(progresso[0].texto, "");
    EXPECT_EQ(progresso[2].posicao, 2);
    EXPECT_EQ(progresso[2].texto, "Curto"); // skipped, still reported
    // Single quotes protect the semicolon, so the description stays in one piece.
    EXPECT_EQ(progresso[4].texto, "Com; aspas");
}

TEST_F(Sementes, AFailedLoadKeepsTheOldRowsAndSetsTheFileAside) {
    dm().ExecutarSQL("INSERT INTO NCM (COD, DESCR) VALUES ('11111111', 'VELHO')");
    escrever("NCMs.txt", "01012100;A\n22222222;B\n01012100;Repetido\n");
    const QString erro = erroDe([&] { dm().AtualizarNCM(); });
    EXPECT_TRUE(erro.startsWith("Falha na linha 3\r")) << erro.toStdString();
    EXPECT_TRUE(erro.contains("PK_NCM"));
    // The old row survives although two new lines preceded the failure: the replacement is kept
    // whole or not at all.
    EXPECT_EQ(linhas("SELECT COD FROM NCM"), QStringList{"11111111"});
    EXPECT_FALSE(QFile::exists(pasta + "/NCMs.txt")); // the next start fetches it again
    EXPECT_TRUE(QFile::exists(pasta + "/NCMs.txt.falha"));

    // A line with fewer columns than the loader reads raises the reader's index error.
    escrever("CFOP.txt", "5102;Venda\n5405\n");
    EXPECT_TRUE(erroDe([&] { dm().AtualizarCFOP(); }).contains("out of bounds"));
    EXPECT_EQ(linhas("SELECT COUNT(*) FROM CFOP"), QStringList{"0"});
}

TEST_F(Sementes, IbptReadsPercentagesWithTheBrazilianSeparator) {
    dm().ExecutarSQL("INSERT INTO IBPT (NCM, DESCR) VALUES ('11111111', 'VELHO')");
    escrever("ibpt.csv", "codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual\n"
                         "01012100;;0;Cavalos;4.2;5;18.00\n"
                         "0101;;0;Curto;1;1;1\n"
                         "01012900;;0;" +
                             QByteArray(150, 'x') + ";13,45;5;0\n");
    EXPECT_TRUE(dm().AtualizarIBPT());
    // Both 4.2 and 13,45 are accepted in the file, and both read back with a comma.
    EXPECT_EQ(linhas("SELECT NCM, CHAR_LENGTH(DESCR), FED, EST FROM IBPT ORDER BY NCM"),
              (QStringList{"01012100|7|4,2|18", "01012900|100|13,45|0"}));
    dm().AbrirSQL("SELECT FED FROM IBPT WHERE NCM = '01012100'");
    // Currency holds four decimal places as an integer, so 4.2 is raw 42000.
    EXPECT_EQ(dm().Consulta->Fields(0).AsCurrency(), Currency::fromRaw(42000));
    ASSERT_EQ(progresso.size(), 3u); // the start and the two rows written
    EXPECT_EQ(progresso[2].posicao, 4);

    // Only the header: the table is emptied and the progress raised once.
    progresso.clear();
    escrever("ibpt.csv", "codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual\n");
    EXPECT_TRUE(dm().AtualizarIBPT());
    EXPECT_EQ(linhas("SELECT COUNT(*) FROM IBPT"), QStringList{"0"});
    ASSERT_EQ(progresso.size(), 1u);
    EXPECT_EQ(progresso[0].max, 1);
    EXPECT_EQ(progresso[0].posicao, 0);

    // A percentage that is not a number fails the load even on a line the code check would skip.
    dm().ExecutarSQL("INSERT INTO IBPT (NCM, DESCR) VALUES ('11111111', 'VELHO')");
    escrever("ibpt.csv", "h\n01012100;;0;Cavalos;4.2;5;18\n0101;;0;Curto;abc;1;1\n");
    EXPECT_TRUE(erroDe([&] { dm().AtualizarIBPT(); }).contains("invalid float"));
    EXPECT_EQ(linhas("SELECT NCM FROM IBPT"), QStringList{"11111111"});
    // An empty percentage is also an error, not zero. The file is written anew because a failed
    // load renames it.
    escrever("ibpt.csv", "h\n01012100;;0;Cavalos;;5;18\n");
    EXPECT_TRUE(erroDe([&] { dm().AtualizarIBPT(); }).contains("invalid float"));
}

TEST_F(Sementes, CodeAndDescriptionLoaders) {
    dm().ExecutarSQL("INSERT INTO CFOP (COD, DESCR) VALUES (9999, 'VELHO')");
    // \xE9 is a lone Latin-1 byte, not valid UTF-8, and must still arrive as "é". CEST codes are 7
    // characters: 01001011 is cut to 0100101 and 010010 is skipped.
    escrever("cestST.csv", "CEST;DESCRICAO\n0100100;Cimento de \xE9poca\n01001011;Cortado\n010010;Curto\n");
    escrever("anp.csv", "CODIGO;PRODUTO\n210203001;GLP\nabc;Sem codigo\nxyz;Ultimo sem codigo\n");
    escrever("cbenef.txt", "COD;CST\nPR800001;00,10,20,30,40,41,50,51,60,70\nPR80000;Curto\n");
    escrever("CFOP.txt", "COD;DESCRICAO\n5102;Venda\n5102;Venda de mercadoria\n");
    EXPECT_TRUE(dm().AtualizarCEST());
    EXPECT_TRUE(dm().AtualizarANP());
    EXPECT_TRUE(dm().AtualizarCBENEF());
    EXPECT_TRUE(dm().AtualizarCFOP());
    EXPECT_EQ(linhas("SELECT COD, DESCR FROM CEST_ST ORDER BY COD"),
              (QStringList{"0100100|" + QString::fromUtf8("Cimento de época"), "0100101|Cortado"}));
    // Codes that are not numeric become 0, so "abc" and "xyz" collide and the later line wins.
    EXPECT_EQ(linhas("SELECT COD, DESCR FROM ANP ORDER BY COD"),
              (QStringList{"0|Ultimo sem codigo", "210203001|GLP"}));
    // The CST list is cut at 22 characters, even in the middle of a code: "51" leaves only "5".
    EXPECT_EQ(linhas("SELECT COD, CSTS FROM CBENEF"), QStringList{"PR800001|00,10,20,30,40,41,50,5"});
    // CFOP has no header to skip: its first line becomes code 0; a repeated code keeps the last line.
    EXPECT_EQ(linhas("SELECT COD, DESCR FROM CFOP ORDER BY COD"),
              (QStringList{"0|DESCRICAO", "5102|Venda de mercadoria"}));
    QStringList titulos;
    for (const auto& p : progresso)
        if (p.posicao == 0)
            titulos << p.titulo;
    EXPECT_EQ(titulos, (QStringList{"Atualizando CEST ST...", "Atualizando ANP...", "Atualizando CBENEF...",
                                    "Atualizando CFOP..."}));
}

TEST_F(Sementes, AccountingOfficesStopAtNumberZero) {
    DialogosFalsos dialogos;
    dm().ExecutarSQL("INSERT INTO CONTABILIDADES (ID, NOME) VALUES (9, 'MANTIDA')");
    escrever("Contabilidade.txt",
             QString::fromUtf8("1;Escritório Um;um@x.com\n2;Dois;dois@x.com\n0;Fim;-\n3;Tres;t\n").toUtf8());
    // Number 0 ends the load with false and a warning instead of an exception. Offices 1 and 2
    // stay stored, 3 is not reached, and row 9 remains because this loader does not empty the
    // table.
    EXPECT_FALSE(dm().AtualizarContabilidades());
    EXPECT_EQ(dialogos.avisos, QStringList{"Falha ao carregar contabilidades."});
    EXPECT_EQ(
        linhas("SELECT ID, NOME, EMAIL FROM CONTABILIDADES ORDER BY ID"),
        (QStringList{QString::fromUtf8("1|Escritório Um|um@x.com"), "2|Dois|dois@x.com", "9|MANTIDA|"}));
    // Unlike a load that throws, this stop leaves the file under its own name.
    EXPECT_TRUE(QFile::exists(pasta + "/Contabilidade.txt"));
    EXPECT_EQ(progresso.back().texto, "Dois");
}

TEST_F(Sementes, AMissingTableIsCreatedFirst) {
    dm().ExecutarSQL("DROP TABLE NCM");
    escrever("NCMs.txt", "01012100;Cavalos\n");
    EXPECT_TRUE(dm().AtualizarNCM());
    EXPECT_EQ(linhas("SELECT COD FROM NCM"), QStringList{"01012100"});
    // RDB$INDICES is Firebird's index catalogue; finding the entry proves the index was recreated
    // along with the table.
    EXPECT_EQ(contar(dm(), "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IDX_NCM_DESCR'"), 1);
}
