// Rows read through the query: the packed storage must give back every kind of value exactly as the
// engine sent it, through the cursor and through the copy into a memory dataset alike.
#include "database/KdDB.h"
#include "platform/dataset/MemDataset.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

using testsupport::BancoTeste;

namespace {

bool iguais(const TValorSQL& a, const TValorSQL& b) {
    return a.tipo == b.tipo && a.inteiro == b.inteiro && a.escala == b.escala && a.real == b.real &&
           a.texto == b.texto && a.bytes == b.bytes && a.booleano == b.booleano &&
           a.textoLongo == b.textoLongo;
}

// The rows as a caller walking the cursor sees them, one copy per value.
std::vector<std::vector<TValorSQL>> percorrer(TSQLQuery& q) {
    std::vector<std::vector<TValorSQL>> r;
    for (q.First(); !q.Eof(); q.Next()) {
        r.emplace_back();
        for (int i = 0; i < q.FieldCount(); ++i)
            r.back().push_back(q.Fields(i).Valor());
    }
    return r;
}

} // namespace

// Every column kind, NULL and not, with texts of changing lengths so that a reused text buffer would
// show what an earlier row left in it; the copy into a dataset gives the same rows as the walk.
TEST(LeituraLinhas, EveryKindOfValueComesBackTheSameThroughTheCursorAndTheCopy) {
    BancoTeste b;
    auto& dm = b.dm();
    dm.ExecutarSQL(
        "CREATE TABLE K (ID INTEGER NOT NULL PRIMARY KEY, SM SMALLINT, BI BIGINT, N NUMERIC(15,4), "
        "Q NUMERIC(9,3), F FLOAT, D DOUBLE PRECISION, B BOOLEAN, DT DATE, HR TIME, TS TIMESTAMP, "
        "S VARCHAR(40), C CHAR(5), U VARCHAR(10) CHARACTER SET UTF8, O VARCHAR(4) CHARACTER SET "
        "OCTETS, TX BLOB SUB_TYPE TEXT, BIN BLOB)");
    struct Linha {
        const char* texto; // WIN1252 column, as UTF-8 here
        bool nulos;
    };
    const Linha linhas[] = {{"UM TEXTO BEM MAIS LONGO QUE OS OUTROS", false},
                            {"Ç€Šœ™‘’“”•–—", false},
                            {"", false},
                            {nullptr, true},
                            {"x", false}};
    TSQLQuery& q = *dm.Consulta;
    q.SetSQL("INSERT INTO K VALUES (:ID, :SM, :BI, :N, :Q, :F, :D, :B, :DT, :HR, :TS, :S, :C, :U, :O, :TX, "
             ":BIN)");
    int id = 0;
    for (const Linha& l : linhas) {
        for (const TParam& p : q.Params())
            q.ParamByName(p.Name()).Clear();
        q.ParamByName("ID").SetAsInteger(++id);
        if (!l.nulos) {
            q.ParamByName("SM").SetAsInteger(-id);
            q.ParamByName("BI").SetAsLargeInt(int64_t(1) << (40 + id));
            q.ParamByName("N").SetAsCurrency(Currency::fromRaw(-123456789 * id));
            q.ParamByName("Q").SetAsCurrency(Currency::fromRaw(12340 * id));
            q.ParamByName("F").SetAsFloat(0.5 * id);
            q.ParamByName("D").SetAsFloat(1.0 / 3 * id);
            q.ParamByName("B").SetAsBoolean(id % 2 == 0);
            q.ParamByName("DT").SetAsDate(46000 + id);
            q.ParamByName("HR").SetAsTime(0.25 * id);
            q.ParamByName("TS").SetAsDateTime(46000.75 + id);
            q.ParamByName("S").SetAsString(QString::fromUtf8(l.texto));
            q.ParamByName("C").SetAsString(QStringLiteral("ab"));
            q.ParamByName("U").SetAsString(QString::fromUtf8("ção") + QString::number(id));
            q.ParamByName("O").SetAsBlob(QByteArray("\x00\x80\xff", 3));
            q.ParamByName("TX").SetAsString(QString::fromUtf8(l.texto) + QString(id * 1000, u'é'));
            q.ParamByName("BIN").SetAsBlob(QByteArray(id * 700, char(id)));
        }
        q.ExecSQL();
    }
    dm.Transacao->Commit();

    q.SetSQL("SELECT * FROM K ORDER BY ID");
    q.Open();
    ASSERT_EQ(q.RecordCount(), 5);
    const auto walk = percorrer(q);

    // What each row holds, read through the fields.
    q.First();
    EXPECT_EQ(q.FieldByName("S").AsString(), QString::fromUtf8(linhas[0].texto));
    EXPECT_EQ(q.FieldByName("N").AsCurrency(), Currency::fromRaw(-123456789));
    EXPECT_EQ(q.FieldByName("Q").Valor().escala, 3);
    EXPECT_EQ(q.FieldByName("C").AsString(), "ab   ");
    EXPECT_EQ(q.FieldByName("O").AsBytes(), QByteArray("\x00\x80\xff", 3));
    EXPECT_EQ(q.FieldByName("BIN").AsBytes(), QByteArray(700, char(1)));
    EXPECT_TRUE(q.FieldByName("TX").Valor().textoLongo);
    EXPECT_FALSE(q.FieldByName("B").AsBoolean());
    q.Next();
    EXPECT_EQ(q.FieldByName("S").AsString(), QString::fromUtf8(linhas[1].texto));
    EXPECT_EQ(q.FieldByName("U").AsString(), QString::fromUtf8("ção2"));
    EXPECT_TRUE(q.FieldByName("B").AsBoolean());
    EXPECT_EQ(q.FieldByName("DT").AsDateTime(), 46002);
    EXPECT_EQ(q.FieldByName("HR").AsDateTime(), 0.5);
    EXPECT_EQ(q.FieldByName("TS").AsDateTime(), 46002.75);
    q.Next();
    EXPECT_TRUE(q.FieldByName("S").AsString().isEmpty());
    EXPECT_FALSE(q.FieldByName("S").IsNull());
    q.Next();
    for (int i = 1; i < q.FieldCount(); ++i)
        EXPECT_TRUE(q.Fields(i).IsNull()) << q.Fields(i).FieldName().toStdString();
    EXPECT_TRUE(q.FieldByName("S").Valor().texto.isNull());
    q.Next();
    EXPECT_EQ(q.FieldByName("S").AsString(), "x");
    EXPECT_EQ(q.FieldByName("TX").AsString(), "x" + QString(5000, u'é'));

    TMemDataset d;
    q.CopiarPara(d);
    EXPECT_EQ(q.FieldByName("ID").AsInteger(), 5); // the query's cursor did not move
    ASSERT_EQ(d.RecordCount(), 5);
    EXPECT_EQ(d.FieldNames(), q.FieldNames());
    EXPECT_EQ(d.RecNo(), 1);
    for (int l = 0; l < 5; ++l)
        for (int c = 0; c < d.FieldCount(); ++c)
            EXPECT_TRUE(iguais(d.Valor(l, c), walk[size_t(l)][size_t(c)]))
                << "row " << l << " column " << d.FieldNames()[c].toStdString();

    // A value kept by the caller is its own: later rows and opens do not change it.
    q.First();
    const QString guardado = q.FieldByName("S").AsString();
    q.Next();
    q.SetSQL("SELECT S FROM K WHERE ID = 5");
    q.Open();
    EXPECT_EQ(guardado, QString::fromUtf8(linhas[0].texto));
    EXPECT_EQ(d.Valor(0, 11).texto, QString::fromUtf8(linhas[0].texto));
}

// Large results, one after another on the same query: each shows only its own rows, and the copy of
// an empty result leaves an empty dataset with the columns.
TEST(LeituraLinhas, LargeResultsFollowEachOtherOnOneQuery) {
    BancoTeste b;
    auto& dm = b.dm();
    dm.ExecutarSQL("CREATE TABLE G (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60))");
    dm.ExecutarSQL("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 30000) DO BEGIN "
                   "INSERT INTO G VALUES (:I, 'NOME ' || :I || ' AÇÃO'); I = I + 1; END END");
    TSQLQuery& q = *dm.Consulta;
    TMemDataset d;
    for (int limite : {30000, 10, 20000, 0}) {
        q.SetSQL("SELECT ID, NOME FROM G WHERE ID <= :N ORDER BY ID DESC");
        q.ParamByName("N").SetAsInteger(limite);
        q.Open();
        ASSERT_EQ(q.RecordCount(), limite);
        q.CopiarPara(d);
        ASSERT_EQ(d.RecordCount(), limite);
        EXPECT_EQ(d.FieldNames(), QStringList({"ID", "NOME"}));
        if (limite == 0) {
            EXPECT_TRUE(d.Eof());
            EXPECT_TRUE(q.FieldByName("NOME").IsNull());
            continue;
        }
        EXPECT_EQ(d.FieldByName("NOME").AsString(), QStringLiteral("NOME %1 AÇÃO").arg(limite));
        d.Last();
        EXPECT_EQ(d.FieldByName("ID").AsInteger(), 1);
        int n = 0;
        for (q.First(); !q.Eof(); q.Next())
            if (q.FieldByName("NOME").AsString() != QStringLiteral("NOME %1 AÇÃO").arg(limite - n++))
                break;
        EXPECT_EQ(n, limite);
    }
    dm.Transacao->Commit();
}
