/*
 * Exercises an in-memory table that is both a record cursor and a Qt table model. Each test
 * defines the columns before adding rows, then reads the same data back through the cursor (First,
 * Next, RecNo, FieldByName) or through the model (rowCount, data, fetchMore). Cursor positions
 * count from 1, with 0 for an empty table, while model indexes and Valor count from 0. Adding a
 * row moves the cursor onto it, so tests that walk the rows call First beforehand. The later tests
 * cover bulk filling and rows that a callback supplies in blocks.
 */
#include "platform/dataset/MemDataset.h"

#include "platform/core/Excecao.h"

#include <gtest/gtest.h>

namespace {
// Builds a decimal as an integer plus a scale of 4, so moeda(25000) reads as 2.5 and moeda(-1) as
// -0.0001.
TValorSQL moeda(int64_t bruto) {
    TValorSQL v;
    v.tipo = TValorSQL::Tipo::Inteiro;
    v.inteiro = bruto;
    v.escala = 4;
    return v;
}
} // namespace

TEST(MemDataset, CursorWalksRowsAndFieldsFollowItThroughGrowth) {
    TMemDataset d;
    d.DefinirCampos(QStringList{"CAMPO", "VALOR"});
    EXPECT_TRUE(d.IsEmpty());
    EXPECT_TRUE(d.Eof());
    EXPECT_EQ(d.RecNo(), 0);
    // The lookup ignores case, and with no current row a known column reads as null instead of
    // throwing.
    EXPECT_TRUE(d.FieldByName("campo").IsNull());

    // Enough rows for the storage to move several times while a field is held.
    const TField& campo = d.FieldByName("CAMPO");
    for (int i = 0; i < 200; ++i)
        d.AppendTexto({QString::number(i), QStringLiteral("v%1").arg(i)});
    EXPECT_EQ(d.RecordCount(), 200);
    EXPECT_EQ(d.RecNo(), 200);
    EXPECT_EQ(d.FieldByName("CAMPO").AsString(), "199");
    // The reference taken before the 200 appends must still be valid and read the current row,
    // just like a fresh lookup.
    EXPECT_EQ(campo.AsString(), "199");

    d.First();
    EXPECT_FALSE(d.Eof());
    EXPECT_EQ(d.FieldByName("VALOR").AsString(), "v0");
    // Prior on the first row is what raises Bof; the cursor has nowhere further to go.
    d.Prior();
    EXPECT_TRUE(d.Bof());
    d.Last();
    d.Next();
    EXPECT_TRUE(d.Eof());
    EXPECT_EQ(d.FieldByName("VALOR").AsString(), "v199"); // stays on the last row
    // Record 10 counts from 1, so it holds the value appended with i = 9.
    d.SetRecNo(10);
    EXPECT_EQ(d.FieldByName("CAMPO").AsInteger(), 9);
    EXPECT_THROW(d.FieldByName("NADA"), Exception);

    // Defining the columns again drops the 200 rows along with the old layout.
    d.DefinirCampos(QStringList{"X"});
    EXPECT_TRUE(d.IsEmpty());
    EXPECT_EQ(d.FieldCount(), 1);
}

TEST(MemDataset, TypedValuesEditsAndDeletes) {
    TMemDataset d;
    d.DefinirCampos(std::vector<TMemDataset::TFieldDef>{{"NOME", TValorSQL::Tipo::Texto, 20},
                                                        {"PRECO", TValorSQL::Tipo::Inteiro, 0}});
    TValorSQL nome;
    nome.tipo = TValorSQL::Tipo::Texto;
    nome.texto = QString::fromUtf8("PÃO");
    d.AdicionarRegistro({nome, moeda(25000)});
    d.AdicionarRegistro({nome}); // missing values are NULL
    EXPECT_TRUE(d.FieldByName("PRECO").IsNull());
    // Writes to the current row, which is the second one because it was just appended; the first
    // keeps its 2.5.
    d.SetValor("PRECO", moeda(-1));
    EXPECT_EQ(d.FieldByName("PRECO").AsCurrency(), Currency::fromRaw(-1));
    d.First();
    EXPECT_EQ(d.FieldByName("PRECO").AsString(), "2,5");
    EXPECT_EQ(d.FieldByName("PRECO").AsCurrency(), Currency::fromRaw(25000));

    // Deleting the first of two rows leaves the cursor on the one that followed it, so the price
    // now reads -0.0001.
    d.Delete();
    EXPECT_EQ(d.RecordCount(), 1);
    EXPECT_EQ(d.FieldByName("PRECO").AsCurrency(), Currency::fromRaw(-1));
    d.Delete();
    EXPECT_TRUE(d.IsEmpty());
    EXPECT_TRUE(d.Eof());
    // With no row left there is nothing to write to, so the edit throws instead of creating a row.
    EXPECT_THROW(d.SetTexto("NOME", "x"), Exception);
}

TEST(MemDataset, LocateByColumnValue) {
    TMemDataset d;
    d.DefinirCampos(QStringList{"CAMPO", "LOCAL"});
    for (const char* c : {"NF_SERIE_55", "NF_NUMERO_55", "nf_serie_55", "CAIXA"})
        d.AppendTexto({c, "DB"});

    struct Caso {
        const char* valor;
        int opcoes;
        int recno; // 0: not found, cursor stays
    } casos[] = {
        {"NF_SERIE_55", 0, 1},
        {"nf_serie_55", 0, 3},
        {"Nf_Serie_55", int(TMemDataset::TLocateOption::CaseInsensitive), 1},
        {"NF_SERIE", 0, 0},
        {"NF_NUM", int(TMemDataset::TLocateOption::PartialKey), 2},
        {"CAIXA ", 0, 0},
    };
    // Starting on row 4 shows that the search also covers rows above the cursor. Where two rows
    // match, as rows 1 and 3 do when case is ignored, the upper one wins.
    for (const Caso& c : casos) {
        d.SetRecNo(4);
        const bool achou = d.Locate("CAMPO", c.valor, c.opcoes);
        EXPECT_EQ(achou, c.recno != 0) << c.valor;
        EXPECT_EQ(d.RecNo(), c.recno ? c.recno : 4) << c.valor;
    }
    // An unknown column is an error, kept distinct from a value that is merely not found.
    EXPECT_THROW(d.Locate("OUTRO", "x"), Exception);
}

TEST(MemDataset, TableModelShowsTheRows) {
    TMemDataset d;
    d.DefinirCampos(QStringList{"CAMPO", "VALOR"});
    d.AppendTexto({"A", "1"});
    d.AdicionarRegistro({TValorSQL{}, moeda(100000)});
    EXPECT_EQ(d.rowCount(), 2);
    EXPECT_EQ(d.columnCount(), 2);
    EXPECT_EQ(d.headerData(1, Qt::Horizontal).toString(), "VALOR");
    EXPECT_EQ(d.data(d.index(0, 0)).toString(), "A");
    EXPECT_EQ(d.data(d.index(1, 1)).toString(), "10");
    EXPECT_EQ(d.data(d.index(1, 0)).toString(), "");
    EXPECT_FALSE(d.data(d.index(0, 0), Qt::DecorationRole).isValid());
    // A valid check state would make a Qt view draw a check box in this text cell.
    EXPECT_FALSE(d.data(d.index(0, 0), Qt::CheckStateRole).isValid());
}

TEST(MemDataset, BooleansShowAsCheckBoxesWithoutText) {
    TMemDataset d;
    d.DefinirCampos(QStringList{"PERMITIDO"});
    for (const bool b : {true, false}) {
        TValorSQL v;
        v.tipo = TValorSQL::Tipo::Booleano;
        v.booleano = b;
        d.AdicionarRegistro({v});
    }
    d.AdicionarRegistro({TValorSQL{}});
    EXPECT_EQ(d.data(d.index(0, 0), Qt::CheckStateRole), QVariant(Qt::Checked));
    EXPECT_EQ(d.data(d.index(1, 0), Qt::CheckStateRole), QVariant(Qt::Unchecked));
    // The display role stays empty so that a view draws only the box, with no word beside it; the
    // edit role still carries the boolean.
    for (int linha : {0, 1})
        EXPECT_FALSE(d.data(d.index(linha, 0)).isValid()) << linha;
    EXPECT_EQ(d.data(d.index(0, 0), Qt::EditRole), QVariant(true));
    // A null is neither ticked nor cleared: it shows nothing.
    EXPECT_FALSE(d.data(d.index(2, 0), Qt::CheckStateRole).isValid());
    EXPECT_EQ(d.data(d.index(2, 0)).toString(), "");
    // The field's own text form is unchanged for the program's code.
    d.First();
    EXPECT_EQ(d.FieldByName("PERMITIDO").AsString(), "True");
}

// Many rows at once: the views hear of them once, after they are filled; the cursor ends on the last
// one as with single rows; the block handed on from a dataset that went away starts clean.
TEST(MemDataset, ManyRowsAtOnceAreFilledBeforeTheViewsHearAndStartClean) {
    constexpr int kLinhas = 3000; // large enough for the block to be kept when the dataset goes away
    // The first pass fills every row and the second only the even ones, so the odd rows of the
    // second pass would reveal anything left over from the first.
    for (int vez = 0; vez < 2; ++vez) {
        TMemDataset d;
        d.DefinirCampos(QStringList{"A", "B"});
        int avisos = 0;
        const auto ligacao =
            QObject::connect(&d, &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int de, int ate) {
                ++avisos;
                EXPECT_EQ(de, 0);
                EXPECT_EQ(ate, kLinhas - 1);
                // Reading a cell inside the signal proves that the rows were already filled when
                // the views were told.
                EXPECT_EQ(d.data(d.index(de, 1)).toString(), "linha 0");
            });
        // The callback gets one flat run of values, row after row. With two columns, v[0] and v[1]
        // are the current row and v += 2 steps to the next.
        d.AdicionarRegistros(kLinhas, [&](TValorSQL* v) {
            for (int i = 0; i < kLinhas; ++i, v += 2) {
                EXPECT_EQ(v[0].tipo, TValorSQL::Tipo::Nulo);
                EXPECT_TRUE(v[1].texto.isNull());
                if (vez == 0 || i % 2 == 0) {
                    v[0] = moeda(i * 10000);
                    v[1].tipo = TValorSQL::Tipo::Texto;
                    v[1].texto = QStringLiteral("linha %1").arg(i);
                }
            }
        });
        EXPECT_EQ(avisos, 1);
        // The handler expects a single insert spanning rows 0 to 2999, so it has to go before
        // AppendTexto adds a lone row below.
        QObject::disconnect(ligacao);
        ASSERT_EQ(d.RecordCount(), kLinhas);
        EXPECT_EQ(d.RecNo(), kLinhas);
        EXPECT_EQ(d.FieldByName("B").AsString(), vez == 0 ? QStringLiteral("linha 2999") : QString());
        EXPECT_EQ(d.Valor(1, 1).texto, vez == 0 ? QStringLiteral("linha 1") : QString());
        d.AdicionarRegistros(0, [](TValorSQL*) { ADD_FAILURE() << "nothing to fill"; });
        EXPECT_EQ(d.RecordCount(), kLinhas);
        d.SetRecNo(1);
        d.Delete();
        EXPECT_EQ(d.RecordCount(), kLinhas - 1);
        // The old second row (i = 1) is now first: it holds 1 in the first pass, and in the second
        // it was never filled, so its null reads as 0.
        EXPECT_EQ(d.FieldByName("A").AsInteger(), vez == 0 ? 1 : 0);
        EXPECT_EQ(d.Valor(1, 1).texto, "linha 2");
        d.AppendTexto({"x", "y"});
        // The delete left 2999 rows, so the appended one lands at index 2999.
        EXPECT_EQ(d.Valor(kLinhas - 1, 1).texto, "y");
    }
}

// A list loaded in blocks: the grid's fetchMore, the cursor stepping past the loaded rows and Last all
// bring the rest, the cursor stays where it was while a block arrives, and a new list drops the source.
TEST(MemDataset, RowsOnDemandComeByBlocksToTheLastRow) {
    TMemDataset d;
    d.DefinirCampos(QStringList{"N"});
    for (int i = 1; i <= 3; ++i)
        d.AppendTexto({QString::number(i)});
    int pedidos = 0;
    // Adds up to three rows per call and returns whether more remain: 3 rows become 6 (true), then
    // 8 (false).
    auto fonte = [&pedidos](TMemDataset& m) {
        ++pedidos;
        for (int i = 0; i < 3 && m.RecordCount() < 8; ++i)
            m.AppendTexto({QString::number(m.RecordCount() + 1)});
        return m.RecordCount() < 8;
    };
    d.BuscarSobDemanda(8, fonte);
    d.First();
    EXPECT_EQ(d.Total(), 8);
    EXPECT_EQ(d.rowCount(), 3);
    EXPECT_TRUE(d.canFetchMore(QModelIndex()));
    d.fetchMore(QModelIndex());
    EXPECT_EQ(d.rowCount(), 6);
    EXPECT_EQ(d.RecNo(), 1) << "the cursor stays while a block arrives";
    QStringList vistos;
    // Six rows are loaded at this point; Next past the sixth triggers the second and last request,
    // which brings rows 7 and 8 before Eof can be reported.
    for (d.First(); !d.Eof(); d.Next())
        vistos << d.FieldByName("N").AsString();
    EXPECT_EQ(vistos, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_FALSE(d.canFetchMore(QModelIndex()));
    EXPECT_EQ(d.Total(), 8);
    EXPECT_EQ(pedidos, 2);

    // Last loads everything at once.
    d.Clear();
    // Clear removes the rows but keeps the column, so rows can be appended without defining it
    // again.
    for (int i = 1; i <= 3; ++i)
        d.AppendTexto({QString::number(i)});
    d.BuscarSobDemanda(8, fonte);
    d.First();
    d.Last();
    EXPECT_EQ(d.RecordCount(), 8);
    EXPECT_EQ(d.RecNo(), 8);
    EXPECT_EQ(d.FieldByName("N").AsString(), "8");

    // A new list forgets the old source.
    d.BuscarSobDemanda(8, fonte);
    d.DefinirCampos(QStringList{"N"});
    EXPECT_FALSE(d.TemMais());
    EXPECT_EQ(d.Total(), 0);
}

// A source that fails leaves the list as loaded and is not asked again.
TEST(MemDataset, FailingSourceStopsLoading) {
    TMemDataset d;
    d.DefinirCampos(QStringList{"N"});
    d.AppendTexto({QStringLiteral("1")});
    // Five rows are announced, but the source adds none and returns false. Next on the only row
    // therefore reaches Eof, and Total falls from 5 to the 1 row actually held.
    d.BuscarSobDemanda(5, [](TMemDataset&) { return false; });
    d.First();
    d.Next();
    EXPECT_TRUE(d.Eof());
    EXPECT_EQ(d.RecordCount(), 1);
    EXPECT_FALSE(d.TemMais());
    EXPECT_EQ(d.Total(), 1);
}
