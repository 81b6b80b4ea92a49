/*
 * Runs the seeding of states and municipalities and compares the outcome with fixed counts and
 * with a reference table. OnProgresso hands over the SQL of each step, so order and wording can be
 * checked without reading the tables. The states are seeded before the municipalities, and contar
 * and dm.Consulta then look at the stored rows. The last test starts from tables left half done
 * and from a column too narrow for the names.
 */
#include "database/KdDB.h"
#include "tests/database/BancoCompleto.h"
#include "tests/support/BancoTeste.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

struct Progresso {
    int max;
    int posicao;
    QString titulo;
    QString texto;
};

} // namespace

TEST(Municipios, StatesAndMunicipalitiesSeedAnEmptyDatabase) {
    RelogioFalso relogio;
    BancoTeste b;
    auto& dm = b.dm();
    std::vector<Progresso> p;
    dm.OnProgresso = [&](int m, int pos, const QString& t, const QString& x) { p.push_back({m, pos, t, x}); };

    dm.CriarUFs();
    // One step creates the table, one adds the key and 27 insert the states; positions run from 0,
    // so the last is 28.
    ASSERT_EQ(p.size(), 29u);
    for (int i = 0; i < 29; ++i) {
        EXPECT_EQ(p[i].max, 29);
        EXPECT_EQ(p[i].posicao, i);
        EXPECT_EQ(p[i].titulo, "Criando UFs...");
    }
    EXPECT_EQ(p[0].texto, "CREATE TABLE UFS (CODIGO INTEGER NOT NULL, ESTADO VARCHAR(30), UF VARCHAR(2))");
    EXPECT_EQ(p[1].texto, "ALTER TABLE UFS ADD CONSTRAINT PK_UFS PRIMARY KEY (CODIGO)");
    EXPECT_EQ(p[2].texto, "INSERT INTO UFS (CODIGO, ESTADO, UF) VALUES (11, 'RONDONIA', 'RO')");
    EXPECT_EQ(p[28].texto, "INSERT INTO UFS (CODIGO, ESTADO, UF) VALUES (53, 'DISTRITO FEDERAL', 'DF')");
    EXPECT_EQ(relogio.esperas(), QList<int>(29, 100));

    p.clear();
    dm.CriarMunicipios();
    EXPECT_EQ(dm.ListaMunicipios, nullptr);
    // One step for each row: creating the table would show up here as an extra one.
    ASSERT_EQ(p.size(), 5570u);
    EXPECT_EQ(p.front().max, 5570);
    EXPECT_EQ(p.back().posicao, 5569);
    EXPECT_EQ(p.front().titulo, QString::fromUtf8("Criando Municípios..."));
    EXPECT_EQ(p.front().texto,
              "INSERT INTO MUNICIPIOS (CODIGO, NOME, UF) VALUES (1100015, 'ALTA FLORESTA D OESTE', 'RO')");
    EXPECT_EQ(p.back().texto, "INSERT INTO MUNICIPIOS (CODIGO, NOME, UF) VALUES (5300108, 'BRASILIA', 'DF')");

    // Grouped by state in the order of the state codes, by name within a state.
    static const QRegularExpression linha(
        QStringLiteral("^INSERT INTO MUNICIPIOS \\(CODIGO, NOME, UF\\) VALUES "
                       "\\((\\d{7}), '([A-Z -]+)', '([A-Z]{2})'\\)$"));
    QString ufAnterior, nomeAnterior;
    int codigoUfAnterior = 0;
    QHash<QString, int> porUf;
    for (const Progresso& x : p) {
        const auto m = linha.match(x.texto);
        ASSERT_TRUE(m.hasMatch()) << x.texto.toStdString();
        // The first two digits of a municipality's code are its state's code: 3550308 gives 35,
        // SP.
        const int codigoUf = m.captured(1).left(2).toInt();
        ASSERT_GE(codigoUf, codigoUfAnterior);
        // Names are compared only inside one state, since each new state starts the alphabet
        // again.
        if (m.captured(3) == ufAnterior) {
            EXPECT_LE(nomeAnterior, m.captured(2)) << x.texto.toStdString();
        }
        codigoUfAnterior = codigoUf, ufAnterior = m.captured(3), nomeAnterior = m.captured(2);
        ++porUf[m.captured(3)];
    }
    const QHash<QString, int> esperado = {
        {"RO", 52},  {"AC", 22},  {"AM", 62},  {"RR", 15},  {"PA", 144}, {"AP", 16},  {"TO", 139},
        {"MA", 217}, {"PI", 224}, {"CE", 184}, {"RN", 167}, {"PB", 223}, {"PE", 185}, {"AL", 102},
        {"SE", 75},  {"BA", 417}, {"MG", 853}, {"ES", 78},  {"RJ", 92},  {"SP", 645}, {"PR", 399},
        {"SC", 295}, {"RS", 497}, {"MS", 79},  {"MT", 141}, {"GO", 246}, {"DF", 1}};
    EXPECT_EQ(porUf, esperado);

    // What the tables hold.
    EXPECT_EQ(contar(dm, "SELECT COUNT(*) FROM UFS"), 27);
    dm.AbrirSQL("SELECT ESTADO, UF FROM UFS WHERE CODIGO = 35");
    EXPECT_EQ(dm.Consulta->Fields(0).AsString() + dm.Consulta->Fields(1).AsString(), "SAO PAULOSP");
    dm.AbrirSQL("SELECT NOME, UF FROM MUNICIPIOS WHERE CODIGO = 3550308");
    EXPECT_EQ(dm.Consulta->Fields(0).AsString() + dm.Consulta->Fields(1).AsString(), "SAO PAULOSP");
    EXPECT_EQ(contar(dm, "SELECT MAX(CHAR_LENGTH(NOME)) FROM MUNICIPIOS"), 32);
    EXPECT_EQ(
        contar(dm, "SELECT COUNT(DISTINCT CODIGO) FROM MUNICIPIOS WHERE CODIGO BETWEEN 1100015 AND 5300108"),
        5570);
    // Integer division drops the last five digits, 3550308 / 100000 = 35, so a row whose UF and
    // code disagree would be lost from the join.
    EXPECT_EQ(
        contar(
            dm,
            "SELECT COUNT(*) FROM MUNICIPIOS M JOIN UFS U ON U.UF = M.UF AND U.CODIGO = M.CODIGO / 100000"),
        5570);
}

TEST(Municipios, RowsMatchTheIbgeTable) {
    // Checked against the published table, converted here independently of the program's resource.
    BancoCompleto b;
    // BancoCompleto comes with the municipalities in place; nothing is seeded here.
    auto& dm = b.dm();
    QFile f(referenciaDir() + "/municipios.csv");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    f.readLine();
    QHash<int, QString> banco;
    for (dm.AbrirSQL("SELECT CODIGO, NOME, UF FROM MUNICIPIOS"); !dm.Consulta->Eof(); dm.Consulta->Next())
        banco.insert(dm.Consulta->Fields(0).AsInteger(),
                     dm.Consulta->Fields(1).AsString() + "/" + dm.Consulta->Fields(2).AsString());
    int linhas = 0;
    while (!f.atEnd()) {
        const QStringList c = QString::fromUtf8(f.readLine().trimmed()).split(';');
        ASSERT_EQ(c.size(), 4);
        // Brings the published spelling to the stored one: decomposing splits an accented letter
        // into base and mark, the marks are removed, and the apostrophe becomes a blank, so Alta
        // Floresta D'Oeste turns into ALTA FLORESTA D OESTE.
        QString nome = c[1].normalized(QString::NormalizationForm_D);
        nome.remove(QRegularExpression(QStringLiteral("\\p{Mn}")));
        nome = nome.replace('\'', ' ').toUpper().simplified();
        EXPECT_EQ(banco.value(c[0].toInt()), nome + "/" + c[3]) << c[0].toStdString();
        ++linhas;
    }
    // Without this count a shortened reference file would pass.
    EXPECT_EQ(linhas, 5570);
    EXPECT_EQ(banco.value(1100015), "ALTA FLORESTA D OESTE/RO");
    EXPECT_EQ(banco.value(5105507), "VILA BELA DA SANTISSIMA TRINDADE/MT");
}

TEST(Municipios, AnInterruptedSeedIsCompletedAndAFailedOneKeepsNothing) {
    RelogioFalso relogio;
    BancoTeste b;
    auto& dm = b.dm();
    // Tables left by a start that stopped after creating them.
    dm.ExecutarSQL("CREATE TABLE UFS (CODIGO INTEGER NOT NULL, ESTADO VARCHAR(30), UF VARCHAR(2))");
    // The seed's first name, ALTA FLORESTA D OESTE, has 21 characters and this column takes 20.
    dm.ExecutarSQL("CREATE TABLE MUNICIPIOS(CODIGO INTEGER NOT NULL, NOME VARCHAR(20), UF VARCHAR(2))");
    int chamadas = 0;
    dm.OnProgresso = [&](int, int, const QString&, const QString&) { ++chamadas; };
    // UFS exists already, so the creating step falls away and 28 of the usual 29 remain.
    dm.CriarUFs();
    EXPECT_EQ(contar(dm, "SELECT COUNT(*) FROM UFS"), 27);
    EXPECT_EQ(chamadas, 28); // the key and the rows
    EXPECT_EQ(
        contar(dm, "SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME = 'PK_UFS'"), 1);

    // A name too long for this table stops the seed: nothing of it stays, the list is freed.
    const QString erro = erroDe([&] { dm.CriarMunicipios(); });
    EXPECT_TRUE(
        erro.startsWith("Erro ao Executar comando SQL!\rComando: INSERT INTO MUNICIPIOS (CODIGO, NOME, UF) "
                        "VALUES ("))
        << erro.toStdString();
    EXPECT_EQ(dm.ListaMunicipios, nullptr);
    EXPECT_EQ(contar(dm, "SELECT COUNT(*) FROM MUNICIPIOS"), 0);
    dm.ExecutarSQL("ALTER TABLE MUNICIPIOS ALTER NOME TYPE VARCHAR(50)");
    // The longest name has 32 characters, so the widened column takes them all and the same call
    // now fills the table from the start.
    dm.CriarMunicipios();
    EXPECT_EQ(contar(dm, "SELECT COUNT(*) FROM MUNICIPIOS"), 5570);
}
