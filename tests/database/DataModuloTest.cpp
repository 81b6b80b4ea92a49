/*
 * Exercises TDataModulo on real Firebird databases: creating and opening the file, running SQL,
 * configuration rows, value conversion, lock waits and combo filling, then the same start-up
 * through a server. Tests that only need a working database take one from BancoTeste, while those
 * about creation or opening fill a TParametrosBanco and build the module themselves. The module
 * does its start-up work in the constructor, so a DialogosFalsos is declared before it to collect
 * the warnings in avisos. The creation hooks and EscritaForcadaAoCriar are static and shared by
 * the whole run: they must be set before the module is built, and a hook must be cleared before
 * the locals it captures go away.
 */
#include "database/KdDB.h"
#include "platform/kdcrypt/KdCrypt.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/FirebirdServer.h"
#include "tests/support/Portas.h"

#include <QElapsedTimer>
#include <QFile>

#include <sys/stat.h>

#include <gtest/gtest.h>

using testsupport::BancoTeste;

namespace {

// Catches EDatabaseError alone, so an exception of another kind escapes and fails the test. The
// fixed text returned when nothing is thrown lets a test check success and failure with the same
// comparison.
QString mensagemDe(const std::function<void()>& f) {
    try {
        f();
    } catch (const EDatabaseError& e) {
        return e.Message();
    }
    return QStringLiteral("<nada lançado>");
}

// Keeps in memory what the module puts into a combo. Adicionar appends to both lists at once, so
// itens[i] and codigos[i] describe the same entry.
class ComboTeste : public TComboItens {
  public:
    void Limpar() override { itens.clear(), codigos.clear(), texto.clear(); }
    void Adicionar(const QString& t, int c) override { itens << t, codigos << c; }
    QString Texto() const override { return texto; }
    void DefinirTexto(const QString& t) override { texto = t; }
    // value(0) gives an empty string when the list is empty, where plain indexing would be out of
    // range.
    void SelecionarPrimeiro() override { texto = itens.value(0); }
    void SelecionarNenhum() override { texto.clear(); }
    QStringList itens;
    QList<int> codigos;
    QString texto;
};

} // namespace

TEST(DataModulo, FirstStartCreatesWin1252DatabaseWithoutAnAccessWarning) {
    // A file that is not there yet is a first start: no warning, the creation shows its progress.
    std::vector<QString> titulos;
    // The hook is static because creation runs inside the constructor, before there is an object
    // to attach a callback to.
    TDataModulo::ProgressoCriacao = [&](int, int, const QString& t, const QString&) { titulos.push_back(t); };
    BancoTeste b;
    // The lambda holds a reference to the local titulos, so it must not stay installed after this
    // test.
    TDataModulo::ProgressoCriacao = nullptr;
    auto& d = b.dialogos();
    EXPECT_TRUE(d.avisos.isEmpty()) << d.avisos.join("|").toStdString();
    ASSERT_FALSE(titulos.empty());
    EXPECT_EQ(titulos.front(), QStringLiteral("Criando banco de dados..."));
    EXPECT_TRUE(b.dm().VersaoFirebird.startsWith("3."));
    EXPECT_TRUE(QFile::exists(b.dm().LocalBanco()));
    EXPECT_FALSE(QFile::exists(TDataModulo::ArquivoTemporario(b.dm().LocalBanco())));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(b.dm().LocalBanco()).constData(), &st), 0);
    // The mask keeps the set-id and sticky bits as well as the permissions, so the mode must be
    // exactly read and write for the owner, read for the group and nothing for others.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    b.dm().AbrirSQL("SELECT RDB$CHARACTER_SET_NAME AS CS FROM RDB$DATABASE");
    EXPECT_EQ(b.dm().Consulta->FieldByName("CS").AsString().trimmed(), "WIN1252");
    EXPECT_TRUE(b.dm().ExisteTabela("config"));

    // Second start on the existing file: no warning, the engine version is read.
    DialogosFalsos outra;
    TDataModulo segundo(b.parametros());
    EXPECT_TRUE(outra.avisos.isEmpty());
    EXPECT_TRUE(segundo.VersaoFirebird.startsWith("3."));
}

TEST(DataModulo, AFileThatExistsButCannotBeOpenedStillWarns) {
    BancoTeste b;
    b.dm().Desconectar();
    const QString outro = b.pasta().file("lixo.fdb");
    // The file exists, so this is not a first start, but its 4096 bytes of 'x' are no database
    // page. The module has to try to open it and fail.
    testsupport::writeFile(outro, QByteArray(4096, 'x'));
    DialogosFalsos d;
    TParametrosBanco p = b.parametros();
    p.LocalBanco = outro;
    // The constructor itself throws, so no module is left to inspect. The warning was recorded
    // before that, and d, declared outside, still holds it.
    EXPECT_THROW(TDataModulo dm(p), EDatabaseError); // the base-table run on a file that is no database
    ASSERT_GE(d.avisos.size(), 1);
    // The message, then the engine's reason on a line of its own, without the query that met it.
    const QStringList linhas = d.avisos[0].split(u'\r');
    ASSERT_EQ(linhas.size(), 2) << d.avisos[0].toStdString();
    EXPECT_EQ(linhas[0], QStringLiteral("Não foi possível acessar o banco de dados em \"%1\"").arg(outro));
    EXPECT_FALSE(linhas[1].trimmed().isEmpty());
    EXPECT_FALSE(linhas[1].contains(QStringLiteral("SELECT"))) << linhas[1].toStdString();
}

TEST(DataModulo, NewDatabaseIsPutInPlaceOnlyWhenCompleteAndLeftoversAreRebuilt) {
    testsupport::TempDir pasta;
    testsupport::DirGuard guarda(pasta.path());
    TIBConnection::EscritaForcadaAoCriar = false;
    TParametrosBanco p;
    p.LocalBanco = pasta.file("db.fdb");
    p.SenhaCifrada = testsupport::senhaCifrada();
    const QString temporario = TDataModulo::ArquivoTemporario(p.LocalBanco);

    // What a start killed while creating left behind is thrown away.
    testsupport::writeFile(temporario, QByteArray(8192, '\0'));
    // A creation that fails keeps nothing: no file at the database's name, no temporary.
    bool chamado = false;
    // The hook runs late in the creation, when the base tables exist but the file has not yet
    // taken its final name. Throwing here shows that even an almost finished database is
    // discarded.
    TDataModulo::PreencherBancoNovo = [&](TDataModulo& dm) {
        chamado = true;
        EXPECT_FALSE(QFile::exists(p.LocalBanco)); // still under its temporary name
        EXPECT_TRUE(dm.ExisteTabela("USUARIOS"));
        throw EDatabaseError("falha simulada");
    };
    {
        DialogosFalsos d;
        TDataModulo dm(p);
        EXPECT_TRUE(chamado);
        // The whole list is compared, so a second warning would fail the test too. The text of the
        // exception follows the message after a '\r'.
        EXPECT_EQ(d.avisos,
                  QStringList{QStringLiteral("Não foi possível criar o bando de dados em %1!\rfalha simulada")
                                  .arg(p.LocalBanco)});
        // A failed creation does not throw out of the constructor. The caller learns of it from
        // the request to end the program and from the empty engine version.
        EXPECT_TRUE(dm.EncerramentoPedido());
        EXPECT_TRUE(dm.VersaoFirebird.isEmpty());
    }
    EXPECT_FALSE(QFile::exists(p.LocalBanco));
    EXPECT_FALSE(QFile::exists(temporario));

    // Same path again: since the failure left nothing behind, this start creates the database
    // anew. What the hook adds ends up in the same file as the base tables.
    TDataModulo::PreencherBancoNovo = [](TDataModulo& dm) {
        dm.ExecutarSQL("CREATE TABLE T_EXTRA (X INTEGER)");
    };
    {
        DialogosFalsos d;
        TDataModulo dm(p);
        EXPECT_TRUE(d.avisos.isEmpty()) << d.avisos.join("|").toStdString();
        EXPECT_TRUE(dm.ExisteTabela("T_EXTRA"));
        EXPECT_TRUE(dm.ExisteTabela("UND_MEDIDA"));
    }
    TDataModulo::PreencherBancoNovo = nullptr;
    EXPECT_FALSE(QFile::exists(temporario));
    KdCrypt::esquecerChave();
}

TEST(DataModulo, NewDatabaseEndsWithSynchronousWritesOn) {
    testsupport::TempDir pasta;
    testsupport::DirGuard guarda(pasta.path());
    TParametrosBanco p;
    p.LocalBanco = pasta.file("db.fdb");
    p.SenhaCifrada = testsupport::senhaCifrada();
    // Must be set before the module is built, because the creation in the constructor reads it.
    TIBConnection::EscritaForcadaAoCriar = true;
    {
        DialogosFalsos d;
        TDataModulo dm(p);
        // Asks the engine rather than the flag: MON$FORCED_WRITES is 1 when the database file is
        // written synchronously.
        dm.AbrirSQL("SELECT MON$FORCED_WRITES AS F FROM MON$DATABASE");
        EXPECT_EQ(dm.Consulta->FieldByName("F").AsInteger(), 1);
    }
    // Static, so it is put back to false, or the databases created by later tests would be made
    // with it on.
    TIBConnection::EscritaForcadaAoCriar = false;
    KdCrypt::esquecerChave();
}

// A password in clear (an installer's Config.ini) is taken silently; only one this key cannot open (made
// under another key, or altered) warns, and the start goes on with the stored text.
TEST(DataModulo, AClearPasswordIsTakenSilentlyAndOnlyAnUndecipherableOneWarns) {
    BancoTeste b;
    const QString cifrada = testsupport::senhaCifrada();
    const QString alterada = testsupport::senhaAlterada(cifrada);
    const struct {
        QString gravada;
        bool avisa;
    } casos[] = {{QStringLiteral("masterkey"), false}, {cifrada, false}, {alterada, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.gravada.toStdString());
        // Declared inside the loop so that each case starts with no warnings and the exact
        // comparison below counts only its own.
        DialogosFalsos d;
        TParametrosBanco p = b.parametros();
        p.SenhaCifrada = c.gravada;
        TDataModulo dm(p);
        if (c.avisa)
            EXPECT_EQ(d.avisos, QStringList{QStringLiteral("Erro ao obter a senha do banco de dados!")});
        else
            EXPECT_TRUE(d.avisos.isEmpty()) << d.avisos.join('|').toStdString();
        EXPECT_FALSE(dm.VersaoFirebird.isEmpty()); // embedded access does not check the password
    }
}

TEST(DataModulo, ExecutarSqlSendsWin1252AndReportsErrors) {
    BancoTeste b;
    auto& dm = b.dm();
    dm.ExecutarSQL("CREATE TABLE T (X VARCHAR(10))");
    dm.ExecutarSQL(QString::fromUtf8("INSERT INTO T VALUES ('ã')"));
    dm.AbrirSQL("SELECT OCTET_LENGTH(X) AS N, X FROM T");
    // 'ã' takes one byte in WIN1252 and two in UTF-8, so a length of 1 shows that the text was
    // converted on its way to the engine.
    EXPECT_EQ(dm.Consulta->FieldByName("N").AsInteger(), 1);
    EXPECT_EQ(dm.Consulta->FieldByName("X").AsString(), QString::fromUtf8("ã"));

    const QString sql = QString::fromUtf8("INSERT INTO NAO_EXISTE VALUES ('ç')");
    const QString msg = mensagemDe([&] { dm.ExecutarSQL(sql); });
    // The message has three parts separated by '\r': the heading, the command as the caller wrote
    // it, and the engine's reason, which must carry no '\n' of its own.
    EXPECT_TRUE(msg.startsWith("Erro ao Executar comando SQL!\rComando: " + sql + "\r")) << msg.toStdString();
    EXPECT_TRUE(msg.contains("NAO_EXISTE"));
    EXPECT_FALSE(msg.contains('\n'));

    // The command is quoted in the caller's lower case, although AbrirSQL upper-cases the text it
    // runs.
    const QString msgAbrir = mensagemDe([&] { dm.AbrirSQL("select x from nada"); });
    EXPECT_TRUE(msgAbrir.startsWith("Erro ao Executar comando SQL!\rComando: select x from nada\r"));
}

TEST(DataModulo, AbrirSqlUpperCasesOnlyAToZ) {
    BancoTeste b;
    auto& dm = b.dm();
    // The conversion does not spare string literals: 'abc' comes back as ABC, and in 'ação' only
    // the a and the o change, giving AçãO. A literal that must keep its lower case cannot go
    // through AbrirSQL.
    dm.AbrirSQL(QString::fromUtf8("select 'abc' as a, 'ação' as b from rdb$database"));
    EXPECT_EQ(dm.Consulta->FieldByName("A").AsString(), "ABC");
    EXPECT_EQ(dm.Consulta->FieldByName("B").AsString(), QString::fromUtf8("AçãO"));
}

TEST(DataModulo, ExistenceChecks) {
    BancoTeste b;
    auto& dm = b.dm();
    EXPECT_TRUE(dm.ExisteTabela("config"));
    EXPECT_FALSE(dm.ExisteTabela("nada"));
    EXPECT_TRUE(dm.ExisteCampo("config", "valor"));
    EXPECT_FALSE(dm.ExisteCampo("config", "outro"));

    dm.ExecutarSQL(
        "CREATE TABLE P (ID INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, NOME VARCHAR(20))");
    dm.ExecutarSQL("INSERT INTO P (NOME) VALUES ('CAFE')");
    // A marker text: if it is still in Consulta after the next call, a blank value was answered
    // without touching the query.
    dm.Consulta->SetSQL("SELECT 1 AS MARCA FROM RDB$DATABASE");
    EXPECT_FALSE(dm.ExisteRegistro("P", "NOME", "   ", 0, 1));
    EXPECT_EQ(dm.Consulta->SQL(), "SELECT 1 AS MARCA FROM RDB$DATABASE"); // no query ran
    EXPECT_TRUE(dm.ExisteRegistro("P", "NOME", " CAFE ", 0, 1));
    // The only record has ID 1. With 3 as the last argument the record whose ID is passed does not
    // count: passing 1 leaves nothing to find, passing 2 still finds CAFE.
    EXPECT_FALSE(dm.ExisteRegistro("P", "NOME", "CAFE", 1, 3));
    EXPECT_TRUE(dm.ExisteRegistro("P", "NOME", "CAFE", 2, 3));
    // With 4 the answer is false although CAFE is in the table and the same value was found with
    // 1.
    EXPECT_FALSE(dm.ExisteRegistro("P", "NOME", "CAFE", 0, 4));
}

TEST(DataModulo, ConfigRowsAndLengthLimit) {
    BancoTeste b;
    auto& dm = b.dm();
    QString v;
    // A key that does not exist raises nothing and leaves the value empty.
    dm.LerConfig("nao_existe", v);
    EXPECT_TRUE(v.isEmpty());

    // The key is written in lower case with spaces around it and read back as CHAVE_TESTE, so
    // blanks and case do not make a different key. A value of 128 characters is the longest
    // accepted.
    dm.GravarConfig(" chave_teste ", QString(128, 'x'));
    dm.LerConfig("CHAVE_TESTE", v);
    EXPECT_EQ(v, QString(128, 'x'));
    EXPECT_TRUE(dm.ExisteConfig("chave_teste"));

    // Value and key have the same limit but separate messages. The check comes before the write,
    // so a refused value leaves no row for OUTRA.
    EXPECT_EQ(mensagemDe([&] { dm.GravarConfig("OUTRA", QString(129, 'x')); }),
              "O dados do valor para a configuração é maior que o permitido (128 caracteres)!");
    EXPECT_EQ(mensagemDe([&] { dm.GravarConfig(QString(129, 'k'), "1"); }),
              "Os dados do campo para a configuração é maior que o permitido (128 caracteres)!");
    EXPECT_FALSE(dm.ExisteConfig("OUTRA"));

    // Writing an existing key replaces its value. The count of 1 below would be 2 if a second row
    // were added.
    dm.GravarConfig("CHAVE_TESTE", "novo");
    dm.AbrirSQL("SELECT COUNT(*) AS N FROM CONFIG WHERE CAMPO = 'CHAVE_TESTE'");
    EXPECT_EQ(dm.Consulta->FieldByName("N").AsInteger(), 1);
    dm.ExcluirConfig("CHAVE_TESTE");
    EXPECT_FALSE(dm.ExisteConfig("CHAVE_TESTE"));
}

// The limit counts characters: a character outside the 16-bit range (an emoji) is one, not two.
TEST(DataModulo, ConfigLengthLimitCountsCharacters) {
    BancoTeste b;
    auto& dm = b.dm();
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // QString(n, c) repeats a single 16-bit unit, and the emoji takes two, so the repetition is
    // built by appending.
    auto vezes = [](const QString& t, int n) {
        QString r;
        for (int i = 0; i < n; ++i)
            r += t;
        return r;
    };
    const struct {
        QString valor;
        bool aceito;
    } casos[] = {
        {vezes(emoji, 128), true},
        {QString(127, 'x') + emoji, true},
        {vezes(QString::fromUtf8("ã"), 128), true},
        {vezes(emoji, 129), false},
        {QString(128, 'x') + emoji, false},
    };
    // In 16-bit units, 128 emoji measure 256 and 127 'x' plus one emoji measure 129, yet both are
    // 128 characters and pass. 128 'x' plus one emoji are 129 characters and are refused. Each
    // text is tried as value and then as key.
    for (const auto& c : casos) {
        const QString msg = mensagemDe([&] { dm.GravarConfig("LIMITE", c.valor); });
        EXPECT_EQ(msg == "<nada lançado>", c.aceito) << msg.toStdString() << " / " << c.valor.size();
        EXPECT_EQ(mensagemDe([&] { dm.GravarConfig(c.valor, "1"); }) == "<nada lançado>", c.aceito);
    }
}

// Row storage is reused from one open to the next: nothing of an earlier result shows through, and
// values a caller kept stay as they were.
TEST(DataModulo, EachOpenShowsOnlyItsOwnRows) {
    BancoTeste b;
    auto& dm = b.dm();
    dm.ExecutarSQL("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, S VARCHAR(20), N INTEGER)");
    dm.ExecutarSQL("INSERT INTO T VALUES (1, 'UM', 10)");
    dm.ExecutarSQL("INSERT INTO T VALUES (2, NULL, NULL)");
    dm.ExecutarSQL("INSERT INTO T VALUES (3, 'TRÊS', 30)");
    auto& q = *dm.Consulta;
    q.SetSQL("SELECT ID, S, N FROM T WHERE ID >= :ID ORDER BY ID");
    // Parameter names match in any case: "id" finds :ID, as "s" finds the column S below.
    q.ParamByName("id").SetAsInteger(1);
    q.Open();
    ASSERT_EQ(q.RecordCount(), 3);
    const QString guardado = q.FieldByName("s").AsString();
    // Only the parameter changes. The second Open runs the same text again without a Close and
    // replaces the three rows with rows 2 and 3.
    q.ParamByName("ID").SetAsInteger(2);
    q.Open();
    EXPECT_EQ(q.RecordCount(), 2);
    // Row 2 is now first, where row 1 with 'UM' and 10 was before. Its NULLs would show those
    // values if the storage were reused without being reset.
    EXPECT_TRUE(q.FieldByName("S").IsNull());
    EXPECT_TRUE(q.FieldByName("N").IsNull());
    q.Next();
    EXPECT_EQ(q.FieldByName("S").AsString(), QString::fromUtf8("TRÊS"));
    EXPECT_EQ(guardado, "UM");
    // No ID reaches 9. An empty result still has its columns, and a field read from it is null
    // instead of raising; only Close removes the columns.
    q.ParamByName("ID").SetAsInteger(9);
    q.Open();
    EXPECT_TRUE(q.IsEmpty());
    EXPECT_TRUE(q.FieldByName("S").IsNull());
    EXPECT_EQ(q.FieldNames(), QStringList({"ID", "S", "N"}));
    q.Close();
    EXPECT_TRUE(q.FieldNames().isEmpty());
    EXPECT_EQ(q.FindField("ID"), nullptr);

    // The rows an update changed, and none for a select.
    q.SetSQL("UPDATE T SET N = 0 WHERE ID <> :ID");
    // The update skips row 2 and changes rows 1 and 3, hence 2. The select after it must bring the
    // count back to 0 and not keep that 2.
    q.ParamByName("ID").SetAsInteger(2);
    q.ExecSQL();
    EXPECT_EQ(q.RowsAffected(), 2);
    q.SetSQL("SELECT ID FROM T");
    q.Open();
    EXPECT_EQ(q.RowsAffected(), 0);
    dm.Transacao->Commit();
}

// A row that fails while the result is read (the cursor and its statement are let go) leaves the query
// and the transaction usable.
TEST(DataModulo, AnErrorWhileReadingRowsLeavesTheQueryUsable) {
    BancoTeste b;
    auto& dm = b.dm();
    dm.ExecutarSQL("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY)");
    for (int i = 1; i <= 3; ++i)
        dm.ExecutarSQL(QStringLiteral("INSERT INTO T VALUES (%1)").arg(i));
    auto& q = *dm.Consulta;
    // Repeated so that something left behind by one failure would pile up or disturb the next
    // round.
    for (int vez = 0; vez < 3; ++vez) {
        // Row 1 gives 10 / -1 = -10 and is good; row 2 divides by zero. The error therefore comes
        // with the reading already under way, not when the statement is prepared.
        q.SetSQL("SELECT ID, 10 / (ID - 2) AS X FROM T ORDER BY ID");
        EXPECT_THROW(q.Open(), EDatabaseError);
        EXPECT_TRUE(q.IsEmpty());
        q.SetSQL("SELECT COUNT(*) AS N FROM T");
        q.Open();
        EXPECT_EQ(q.FieldByName("N").AsInteger(), 3);
    }
    dm.AbrirSQL("SELECT COUNT(*) AS N FROM MON$STATEMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION");
    // Beside the statements the connection keeps prepared on purpose, none is left by the failures.
    EXPECT_LE(dm.Consulta->FieldByName("N").AsInteger() - int(dm.Conexao->PreparadosGuardados()), 3);
    dm.Transacao->Commit();
}

TEST(DataModulo, IdentityRestartAndDatasetWalks) {
    BancoTeste b;
    auto& dm = b.dm();
    dm.ExecutarSQL(
        "CREATE TABLE V (ID INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, VALOR NUMERIC(15,4))");
    // Called on an empty table, it must leave the numbering so that the first insert gets ID 1.
    dm.AjustarIdentidade("V");
    dm.ExecutarSQL("INSERT INTO V (VALOR) VALUES (0.10)");
    dm.AbrirSQL("SELECT MAX(ID) AS M FROM V");
    EXPECT_EQ(dm.Consulta->FieldByName("M").AsInteger(), 1);
    dm.ExecutarSQL("INSERT INTO V (VALOR) VALUES (0.10)");
    dm.ExecutarSQL("INSERT INTO V (VALOR) VALUES (0.10)");
    dm.ExecutarSQL("INSERT INTO V (VALOR) VALUES (NULL)");
    // The next insert gets 11, not 10: the number passed counts as the last one used.
    dm.ReiniciarIdentidade("V", 10);
    dm.ExecutarSQL("INSERT INTO V (VALOR) VALUES (0)");
    dm.AbrirSQL("SELECT ID, VALOR FROM V ORDER BY ID");
    // Currency holds ten-thousandths, so 0.10 three times is raw 3000. The NULL row adds nothing
    // to the sum but is counted among the 5 records.
    EXPECT_EQ(TDataModulo::SomarCampo(*dm.Consulta, "VALOR"), Currency::fromRaw(3000));
    EXPECT_EQ(TDataModulo::ContarRegistros(*dm.Consulta), 5);
    // Both walks go through the whole dataset, and afterwards it stands on the first row again.
    // Four steps from there reach the fifth row, with ID 11.
    EXPECT_EQ(dm.Consulta->FieldByName("ID").AsInteger(), 1);
    dm.Consulta->Next(), dm.Consulta->Next(), dm.Consulta->Next(), dm.Consulta->Next();
    EXPECT_EQ(dm.Consulta->FieldByName("ID").AsInteger(), 11);
}

TEST(DataModulo, ExactValueRoundTrips) {
    BancoTeste b;
    auto& dm = b.dm();
    dm.ExecutarSQL(
        "CREATE TABLE R (ID INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, N NUMERIC(15,4), "
        "Q NUMERIC(15,3), B BOOLEAN, TX BLOB SUB_TYPE TEXT, BIN BLOB, D DATE, TS TIMESTAMP, S VARCHAR(60))");
    // Fifteen nines are 99999999999.9999, the most that NUMERIC(15,4) declares, and raw 1 is
    // 0.0001, the smallest step. Any loss of precision on the way would show at these ends.
    const Currency valores[] = {Currency::fromRaw(999999999999999), Currency::fromRaw(-999999999999999),
                                Currency::fromRaw(1), Currency::fromRaw(-1), Currency::fromRaw(12345678)};
    auto& q = *dm.Consulta;
    for (Currency v : valores) {
        q.SetSQL("INSERT INTO R (N, Q, B, TX, BIN, D, TS, S) VALUES (:N, :Q, :B, :TX, :BIN, :D, :TS, :S) "
                 "RETURNING ID");
        q.ParamByName("N").SetAsCurrency(v);
        q.ParamByName("Q").SetAsCurrency(Currency::fromRaw(12345)); // 1.2345 -> 1.234 (engine rounds)
        q.ParamByName("B").SetAsBoolean(v.raw() > 0);
        // 17 characters of prefix and 40000 'z' make the 40017 expected below, more than a VARCHAR
        // can hold, so the text has to travel as a blob.
        q.ParamByName("TX").SetAsString(QString::fromUtf8("Observação longa ") + QString(40000, 'z'));
        // The length is given because the first byte is zero and would otherwise end the array as
        // an empty text.
        q.ParamByName("BIN").SetAsBlob(QByteArray("\x00\x01\xff", 3));
        q.ParamByName("D").SetAsDate(46370);
        q.ParamByName("TS").SetAsDateTime(46370.5);
        q.ParamByName("S").SetAsString(QString::fromUtf8("Cañón € ☃"));
        // An INSERT with RETURNING yields a row, so it is run with Open and the new ID is read
        // like a column.
        q.Open();
        const int id = q.FieldByName("ID").AsInteger();
        dm.Transacao->Commit();

        q.SetSQL("SELECT * FROM R WHERE ID = :ID");
        q.ParamByName("ID").SetAsInteger(id);
        q.Open();
        EXPECT_EQ(q.FieldByName("N").AsCurrency(), v);
        // Raw 12345 is 1.2345. The column keeps three decimals and the value reads back as 1.235,
        // raw 12350.
        EXPECT_EQ(q.FieldByName("Q").AsCurrency(), Currency::fromRaw(12350));
        EXPECT_EQ(q.FieldByName("B").AsBoolean(), v.raw() > 0);
        EXPECT_EQ(q.FieldByName("TX").AsString().size(), 40017);
        EXPECT_EQ(q.FieldByName("BIN").AsBytes(), QByteArray("\x00\x01\xff", 3));
        EXPECT_EQ(q.FieldByName("D").AsDateTime(), 46370);
        EXPECT_EQ(q.FieldByName("TS").AsDateTime(), 46370.5);
        // WIN1252 has ñ, ó and the euro sign but no snowman, which is stored as '?' without an
        // error.
        EXPECT_EQ(q.FieldByName("S").AsString(), QString::fromUtf8("Cañón € ?"));
        dm.Transacao->Commit();
    }
    q.SetSQL("SELECT N FROM R WHERE N IS NULL");
    // No N was stored as NULL, so the result is empty, and reading a field from it gives a zero
    // Currency.
    q.Open();
    EXPECT_TRUE(q.Eof());
    EXPECT_EQ(q.FieldByName("N").AsCurrency(), Currency());
}

TEST(DataModulo, LockWaitEndsAfterSevenSeconds) {
    BancoTeste b;
    auto& dm = b.dm();
    dm.ExecutarSQL("CREATE TABLE L (ID INTEGER PRIMARY KEY, V INTEGER)");
    dm.ExecutarSQL("INSERT INTO L VALUES (1, 0)");
    // A second module has its own connection and transaction, which is what lets the two updates
    // compete for one row.
    TDataModulo outro(b.parametros());
    outro.Consulta->SetSQL("UPDATE L SET V = 1 WHERE ID = 1");
    outro.Consulta->ExecSQL(); // holds the row, uncommitted

    QElapsedTimer t;
    t.start();
    // Both modules run in this one thread, so nobody can release the row during the wait. Only the
    // lock timeout ends the call, and it ends it with an error.
    const QString msg = mensagemDe([&] { dm.ExecutarSQL("UPDATE L SET V = 2 WHERE ID = 1"); });
    const auto ms = t.elapsed();
    EXPECT_TRUE(msg.contains("lock", Qt::CaseInsensitive) || msg.contains("deadlock", Qt::CaseInsensitive))
        << msg.toStdString();
    EXPECT_GE(ms, 5500); // the engine counts the wait in whole seconds
    EXPECT_LT(ms, 15000);
    outro.Desconectar();
}

TEST(DataModulo, ChangingTheFileRollsBackAndDisconnectIsQuietWhenClosed) {
    BancoTeste b;
    auto& dm = b.dm();
    dm.ExecutarSQL("CREATE TABLE W (X INTEGER)");
    // Run through Consulta, the insert stays uncommitted. ExecutarSQL commits its own work, which
    // is why the table W survives the rollback below and the row does not.
    dm.Consulta->SetSQL("INSERT INTO W VALUES (1)");
    dm.Consulta->ExecSQL();
    // Assigning even the same path closes the connection and rolls back what was pending. The next
    // AbrirSQL connects again by itself.
    dm.SetLocalBanco(dm.LocalBanco());
    EXPECT_FALSE(dm.Conexao->Connected());
    dm.AbrirSQL("SELECT COUNT(*) AS N FROM W");
    EXPECT_EQ(dm.Consulta->FieldByName("N").AsInteger(), 0);
    dm.Desconectar();
    // Emptied so that the check below sees only what disconnecting an already closed module would
    // report.
    b.dialogos().avisos.clear();
    dm.Desconectar();
    EXPECT_TRUE(b.dialogos().avisos.isEmpty());
}

TEST(DataModulo, ComboFillersAndTableLists) {
    BancoTeste b;
    auto& dm = b.dm();
    // CFOP is a base table (COD, DESCR), created with the database.
    dm.ExecutarSQL("INSERT INTO CFOP VALUES (5102, 'VENDA')");
    dm.ExecutarSQL("INSERT INTO CFOP VALUES (1102, 'COMPRA')");
    ComboTeste c;
    dm.CarregarCFOPs(c);
    EXPECT_EQ(c.itens, (QStringList{"1102", "5102"}));
    EXPECT_EQ(c.codigos, (QList<int>{1102, 5102}));
    QStringList tabelas;
    dm.ListarTabelas(tabelas);
    EXPECT_TRUE(tabelas.contains("CFOP"));
    EXPECT_TRUE(tabelas.contains("CONFIG"));
    QStringList campos;
    dm.ListarCampos("cfop", campos);
    EXPECT_EQ(campos.size(), 2);
    EXPECT_TRUE(campos.contains("DESCR"));
    ComboTeste t;
    dm.CarregarTabelas(t);
    // Filling the list of tables also selects its first entry.
    EXPECT_EQ(t.texto, t.itens.value(0));
}

using ServidorFirebird = testsupport::TesteComServidor;

TEST_F(ServidorFirebird, LocalServerModeCreatesAndNetworkModeAttaches) {
    {
        DialogosFalsos d;
        // The module goes out of scope before the next block, so the second one has to find MODO
        // in the file on the server, not in a connection still open.
        TDataModulo dm(parametros(TTipoConexao::tcWindowsLocalInstalado, "loja.fdb"));
        // A first start: the file is created through the server, with no access warning before it.
        EXPECT_TRUE(d.avisos.isEmpty()) << d.avisos.join('|').toStdString();
        EXPECT_TRUE(dm.ExisteTabela("CONFIG"));
        dm.GravarConfig("MODO", "1");
    }
    {
        DialogosFalsos d;
        TDataModulo dm(parametros(TTipoConexao::tcRedeLocal, "loja.fdb"));
        EXPECT_TRUE(d.avisos.isEmpty());
        EXPECT_TRUE(dm.VersaoFirebird.startsWith("3."));
        QString v;
        dm.LerConfig("MODO", v);
        EXPECT_EQ(v, "1");
        dm.AbrirSQL("SELECT MON$REMOTE_PROTOCOL AS P FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = "
                    "CURRENT_CONNECTION");
        // The engine leaves this column null for an embedded attachment, so TCPv4 proves that the
        // connection went over the network.
        EXPECT_EQ(dm.Consulta->FieldByName("P").AsString().trimmed(), "TCPv4");
    }
}

TEST_F(ServidorFirebird, NetworkModeNeverCreatesAndWrongPasswordIsRefused) {
    {
        DialogosFalsos d;
        // In network mode a missing database gives one warning and an empty version: nothing is
        // thrown and no file appears on the server.
        TDataModulo dm(parametros(TTipoConexao::tcRedeLocal, "nao_existe.fdb"));
        EXPECT_EQ(d.avisos.size(), 1);
        EXPECT_TRUE(dm.VersaoFirebird.isEmpty());
        EXPECT_FALSE(QFile::exists(servidor->dataDir() + "/nao_existe.fdb"));
    }
    {
        DialogosFalsos d;
        // This test does not create loja2.fdb either, yet the reason must speak of the password:
        // the server checks the login before it looks for the file.
        TParametrosBanco p = parametros(TTipoConexao::tcRedeLocal, "loja2.fdb");
        p.SenhaCifrada = testsupport::senhaCifrada("errada");
        TDataModulo dm(p);
        ASSERT_EQ(d.avisos.size(), 1);
        EXPECT_TRUE(dm.VersaoFirebird.isEmpty());
        // The server's own reason is under the message: a refused password, not a missing file.
        EXPECT_TRUE(d.avisos[0].contains(QStringLiteral("password"), Qt::CaseInsensitive))
            << d.avisos[0].toStdString();
    }
}

// On a server the password is checked: the installer's clear one connects with no word, one this key
// cannot open warns and is then refused by the server.
TEST_F(ServidorFirebird, AClearPasswordConnectsSilentlyAndAnUndecipherableOneWarns) {
    {
        DialogosFalsos d;
        // Creates clara.fdb for the two network starts below, since that mode only attaches to a
        // file already there.
        TDataModulo dm(parametros(TTipoConexao::tcWindowsLocalInstalado, "clara.fdb"));
        ASSERT_TRUE(d.avisos.isEmpty()) << d.avisos.join('|').toStdString();
    }
    {
        DialogosFalsos d;
        TParametrosBanco p = parametros(TTipoConexao::tcRedeLocal, "clara.fdb");
        // The clear password goes into the same field as an encrypted one, and the module has to
        // tell them apart.
        p.SenhaCifrada = servidor->password();
        TDataModulo dm(p);
        EXPECT_TRUE(d.avisos.isEmpty()) << d.avisos.join('|').toStdString();
        EXPECT_TRUE(dm.VersaoFirebird.startsWith("3."));
    }
    {
        DialogosFalsos d;
        TParametrosBanco p = parametros(TTipoConexao::tcRedeLocal, "clara.fdb");
        p.SenhaCifrada = testsupport::senhaAlterada(p.SenhaCifrada);
        TDataModulo dm(p);
        // The first warning is for the text that could not be deciphered. The start goes on with
        // that text, and the server's refusal brings the second.
        ASSERT_EQ(d.avisos.size(), 2);
        EXPECT_EQ(d.avisos[0], QStringLiteral("Erro ao obter a senha do banco de dados!"));
        EXPECT_TRUE(dm.VersaoFirebird.isEmpty());
    }
}

// A creation the server refuses says why under the message.
TEST_F(ServidorFirebird, AFailedCreationShowsTheServersReason) {
    DialogosFalsos d;
    // The folders in this path do not exist, so the server cannot create the file and answers with
    // an input/output error.
    TParametrosBanco p = parametros(TTipoConexao::tcWindowsLocalInstalado, "sem/pasta/loja.fdb");
    TDataModulo dm(p);
    ASSERT_EQ(d.avisos.size(), 1) << d.avisos.join('|').toStdString();
    const QString inicio =
        QStringLiteral("Não foi possível criar o bando de dados em %1!\r").arg(p.LocalBanco);
    EXPECT_TRUE(d.avisos[0].startsWith(inicio)) << d.avisos[0].toStdString();
    // The margin of 10 characters makes sure that a real reason follows the heading, not just the
    // separator.
    EXPECT_GT(d.avisos[0].size(), inicio.size() + 10) << d.avisos[0].toStdString();
    EXPECT_TRUE(d.avisos[0].contains(QStringLiteral("I/O error"), Qt::CaseInsensitive))
        << d.avisos[0].toStdString();
    EXPECT_TRUE(dm.EncerramentoPedido());
}

TEST_F(ServidorFirebird, LocalServerModeWithServerDownFailsInTheTableRun) {
    DialogosFalsos d;
    TParametrosBanco p = parametros(TTipoConexao::tcWindowsLocalInstalado, "presente.fdb");
    // Kept as a local for the whole test, so that the port it supplies stays one where no server
    // answers.
    const testsupport::PortaSemServidor semServidor;
    p.Porta = semServidor.porta();
    // The file only has to exist. Its presence makes the module open it and not create it, so the
    // failure shows as one warning followed by an exception from the constructor.
    testsupport::writeFile(p.LocalBanco, "x");
    EXPECT_THROW(TDataModulo dm(p), EDatabaseError);
    EXPECT_EQ(d.avisos.size(), 1);
}
