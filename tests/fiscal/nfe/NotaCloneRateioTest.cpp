// Cloning a note and spreading note-level values over its items, on a real embedded database.
#include "tests/fiscal/nfe/BaseNota.h"

#include "database/KdDB.h"

using testenota::BaseNota;
using testenota::moeda;

namespace {

// The tests here drive TFiscal's clone and its spreading of note values over items. NotaClone
// fills a source note with SQL and the engine's own inserts, then calls ClonarNF with ID_NF and
// Modelo set; afterwards ID_NF holds the new note, and the rows are read back by SQL. The clones
// also move the number setting, which starts at 120 for model 55 and 7 for model 65, so the
// expected numbers depend on how many notes a test has made. Rateio builds notes from quantities
// and prices, calls a spread, discount, test or clearing, and compares one item column as text.
class NotaClone : public BaseNota {
  protected:
    // An authorised note with one row in every child table, two items with groups and a bill.
    int notaCompleta() {
        // Client 2 and not the engine's default of 1, so that finding 2 on the clone shows the
        // client came from the source row.
        sql("INSERT INTO CLIENTES (ID, RAZAO, CPF) VALUES (2, 'FULANO', '12345678909')");
        const int id = novaNota(55, 2);
        // The first fields must be dropped by a clone (status, key, protocol, reason, XML), while
        // VPROD and INFCPL must be carried over. The date lies in the past so that it can't be
        // mistaken for the clone's own.
        sql(QStringLiteral(
                "UPDATE NF SET CSTAT = 100, CHAVE = '4125', NPROT = '141', XMOTIVO = 'Autorizado', "
                "XML = '<nfeProc/>', VPROD = 12, DATA_EMISSAO = '2024-01-02', INFCPL = 'obs' "
                "WHERE ID = %1")
                .arg(id));
        // One engine writes all the child rows, and what is set for one insert is still held at
        // the next. That is why XNOME is set again between the place and the carrier.
        TFiscal f;
        f.ID_NF = id;
        f.TPag = 1;
        f.VPag = Currency(12);
        f.InserirPagamento();
        f.CHAVE = QStringLiteral("41250111222333000181550010000001201000001209");
        f.InserirNFReferenciada();
        f.AAMM = QDateToDateTime(QDate(2025, 1, 5));
        f.InserirNFProdutorReferenciada();
        f.Tipo = 1;
        f.XNOME = QStringLiteral("RETIRADA");
        f.SalvarEndereco();
        // Any mode but 9: saving the transport with 9 removes the carrier row instead of writing
        // it, and the clone would have nothing to copy.
        f.MODFRETE = 1;
        f.XNOME = QStringLiteral("TRANSP");
        f.SalvarTransporte();
        f.VEIC_PLACA = QStringLiteral("REB1234");
        f.InserirReboque();
        f.QVOL = 2;
        f.InserirVolume();
        f.InserirDuplicata(id, QStringLiteral("1"), QDateToDateTime(QDate(2025, 1, 1)), Currency(12));
        // Events and correction letters are put in by plain SQL with no more than their note,
        // which is enough to count them.
        sql(QStringLiteral("INSERT INTO NF_EVENTOS (ID_NF) VALUES (%1)").arg(id));
        sql(QStringLiteral("INSERT INTO NF_CARTA_CORRECAO (ID_NF) VALUES (%1)").arg(id));
        const int a = novoItem(id, "2", "5", QStringLiteral("A"));
        novoItem(id, "1", "2", QStringLiteral("B"));
        // Item A gets a PIS row and item B gets none, which lets the clone test see both a copied
        // code and the default one.
        f.ID_Item = a;
        f.PIS = 1;
        f.SalvarPIS();
        return id;
    }
    // Works for tables that hold ID_NF themselves. The item tax tables are keyed by ID_ITEM and
    // need a join with NF_ITENS, as the PIS and ICMS checks below do.
    int contar(const char* tabela, int nota) {
        return inteiro(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabela) +
                       QStringLiteral(" WHERE ID_NF = ") + QString::number(nota));
    }
};

TEST_F(NotaClone, CloneIsANewUnsentNoteWithTheSameContent) {
    const int origem = notaCompleta();
    TFiscal f;
    f.ID_NF = origem;
    f.Modelo = 55;
    // A leftover value in the engine, which must neither reach the new note nor outlive the call.
    f.NATOP = QStringLiteral("sujo");
    ASSERT_TRUE(f.ClonarNF());
    const int nova = f.ID_NF;
    EXPECT_NE(nova, origem);
    EXPECT_EQ(f.NATOP, "VENDA"); // the engine was reset
    const QString onde = QStringLiteral(" FROM NF WHERE ID = ") + QString::number(nova);
    EXPECT_EQ(inteiro("SELECT CSTAT" + onde), 0);
    EXPECT_EQ(texto("SELECT CHAVE || NPROT || XMOTIVO" + onde), "");
    EXPECT_EQ(valor("SELECT XML" + onde).tipo, TValorSQL::Tipo::Nulo);
    EXPECT_EQ(valor("SELECT ID_VENDA" + onde).tipo, TValorSQL::Tipo::Nulo);
    // The source header had mode 1 from SalvarTransporte, so NULL here means that the mode is left
    // out of the copy, although the NF_FRETE row itself is copied.
    EXPECT_EQ(valor("SELECT MODFRETE" + onde).tipo, TValorSQL::Tipo::Nulo);
    // The source took 120, the clone takes 121, and the setting moves on to 122. The counter of
    // model 65 stays at 7.
    EXPECT_EQ(texto("SELECT NNF" + onde), "121");
    EXPECT_EQ(inteiro("SELECT ID_CLIENTE" + onde), 2);
    EXPECT_EQ(texto("SELECT INFCPL" + onde), "obs");
    EXPECT_EQ(dinheiro("SELECT VPROD" + onde), Currency(12));
    // The comparison is made by the database, so the test doesn't need to know today's date; the
    // source still says 2024-01-02.
    EXPECT_EQ(inteiro("SELECT CASE WHEN DATA_EMISSAO = CURRENT_DATE THEN 1 ELSE 0 END" + onde), 1);
    EXPECT_EQ(configNumero("NF_NUMERO_55"), 122);
    EXPECT_EQ(configNumero("NF_NUMERO_65"), 7);

    for (const char* t :
         {"NF_PAG", "NF_REF", "NF_REF_PROD", "NF_ENDERECOS", "NF_FRETE", "NF_REBOQUE", "NF_VOLUMES"})
        EXPECT_EQ(contar(t, nova), 1) << t;
    // Bills, events and correction letters stay with the source note, where notaCompleta put one
    // row of each.
    for (const char* t : {"NF_DUPLICATAS", "NF_EVENTOS", "NF_CARTA_CORRECAO"})
        EXPECT_EQ(contar(t, nova), 0) << t;
    EXPECT_EQ(texto("SELECT AAMM FROM NF_REF_PROD WHERE ID_NF = " + QString::number(nova)), "2501");
    EXPECT_EQ(texto("SELECT XNOME FROM NF_FRETE WHERE ID_NF = " + QString::number(nova)), "TRANSP");
    // The inner query orders by ID, so AB also shows that the items were copied in the order of
    // the source.
    EXPECT_EQ(texto("SELECT LIST(CPROD, '') FROM (SELECT CPROD FROM NF_ITENS WHERE ID_NF = " +
                    QString::number(nova) + " ORDER BY ID)"),
              "AB");
    // The first item had PIS 1; the second had none and gets 49, with ICMS and COFINS rows for both.
    EXPECT_EQ(texto("SELECT LIST(CST, ',') FROM (SELECT P.CST FROM NF_ITEM_PIS P JOIN NF_ITENS I ON I.ID = "
                    "P.ID_ITEM WHERE I.ID_NF = " +
                    QString::number(nova) + " ORDER BY I.ID)"),
              "1,49");
    EXPECT_EQ(
        inteiro("SELECT COUNT(*) FROM NF_ITEM_ICMS C JOIN NF_ITENS I ON I.ID = C.ID_ITEM WHERE I.ID_NF = " +
                QString::number(nova)),
        2);
    // The source is untouched.
    EXPECT_EQ(contar("NF_ITENS", origem), 2);
    // The bill that the clone left out must still be on the source: leaving out is not moving.
    EXPECT_EQ(contar("NF_DUPLICATAS", origem), 1);
}

// Model 65 has its own series 2 and counter. The source takes 7, the clone 8 and the setting ends
// at 9, while the counter of model 55 stays at 120. A source without items or payments is cloned
// without error.
TEST_F(NotaClone, ModelSixtyFiveAdvancesOnlyItsNumber) {
    const int origem = novaNota(65);
    TFiscal f;
    f.ID_NF = origem;
    f.Modelo = 65;
    f.ClonarNF();
    EXPECT_EQ(texto("SELECT SERIE || '-' || NNF FROM NF WHERE ID = " + QString::number(f.ID_NF)), "2-8");
    EXPECT_EQ(configNumero("NF_NUMERO_65"), 9);
    EXPECT_EQ(configNumero("NF_NUMERO_55"), 120);
    EXPECT_EQ(contar("NF_ITENS", f.ID_NF), 0);
    EXPECT_EQ(contar("NF_PAG", f.ID_NF), 0);
}

// Makes the clone fail at different depths and checks that the header, the payments and the number
// are all as before. The steps must stand or fall together, or a refused item would leave half a
// note and a gap in the numbering.
TEST_F(NotaClone, FailedCloneLeavesNothingAndTheNumber) {
    const int origem = notaCompleta();
    struct Caso {
        const char* nome;
        std::function<void()> preparar;
        const char* texto;
        std::function<void()> desfazer;
        // Makes the loop ask for an ID that no note has, 1000 above the source.
        bool fonteAusente = false;
    };
    const Caso casos[] = {
        {"source gone", [] {}, "Erro ao clonar NF!\r", [] {}, true},
        {"number taken", [&] { sql("INSERT INTO NF (MOD, SERIE, NNF) VALUES (55, '1', '121')"); },
         "Erro ao clonar NF!\r", [&] { sql("DELETE FROM NF WHERE SERIE = '1' AND NNF = '121'"); }},
        {"volume refused",
         [&] {
             // The check accepts the rows of the source and refuses those of a later note, whose
             // ID is higher. The constraint can thus be added while the source row is in the
             // table.
             sql("ALTER TABLE NF_VOLUMES ADD CONSTRAINT CK_VOL_CLONE CHECK (ID_NF <= " +
                 QString::number(origem) + ")");
         },
         "Erro clonar NF_VOLUMES!\r", [&] { sql("ALTER TABLE NF_VOLUMES DROP CONSTRAINT CK_VOL_CLONE"); }},
        {"item refused",
         [&] {
             sql("ALTER TABLE NF_ITENS ADD CONSTRAINT CK_ITEM_CLONE CHECK (ID_NF <= " +
                 QString::number(origem) + ")");
         },
         "Erro ao inserir item!\r", [&] { sql("ALTER TABLE NF_ITENS DROP CONSTRAINT CK_ITEM_CLONE"); }},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        k.preparar();
        // Counted after the preparation, because the case of the taken number adds a note of its
        // own.
        const int notasAntes = inteiro("SELECT COUNT(*) FROM NF");
        const int pagAntes = inteiro("SELECT COUNT(*) FROM NF_PAG");
        TFiscal f;
        f.ID_NF = k.fonteAusente ? origem + 1000 : origem;
        f.Modelo = 55;
        try {
            f.ClonarNF();
            FAIL();
        } catch (const EDatabaseError& e) {
            // Just the start is compared: what follows the line break depends on the cause of the
            // failure.
            EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(k.texto))) << e.Message().toStdString();
        }
        EXPECT_EQ(inteiro("SELECT COUNT(*) FROM NF"), notasAntes);
        EXPECT_EQ(inteiro("SELECT COUNT(*) FROM NF_PAG"), pagAntes);
        // Both the stored setting and the value held by config must stay at 121, the number after
        // the one the source took.
        EXPECT_EQ(configNumero("NF_NUMERO_55"), 121);
        EXPECT_EQ(config.NumeroNotaFiscal55(), 121);
        k.desfazer();
    }
    // Once nothing stands in the way, the same number is taken.
    TFiscal f;
    f.ID_NF = origem;
    f.Modelo = 55;
    ASSERT_TRUE(f.ClonarNF());
    // Four failed attempts used up no number, so the clone gets 121 and not 125.
    EXPECT_EQ(texto("SELECT NNF FROM NF WHERE ID = " + QString::number(f.ID_NF)), "121");
}

// ------------------------------------------------------------------ spreading

class Rateio : public BaseNota {
  protected:
    // A note with items of the given (quantity, unit price).
    int nota(std::initializer_list<std::pair<const char*, const char*>> itens) {
        // Items are inserted in the order of the list, so their IDs rise with it and coluna gives
        // the values back in the same order.
        const int id = novaNota();
        for (const auto& [q, v] : itens)
            novoItem(id, q, v);
        return id;
    }
    // Joins the column in the database and splits it here. The values arrive as text with the four
    // places of the column, which is why the expected ones are written as 3.3300.
    QStringList coluna(int nota, const char* col) {
        return texto(QStringLiteral("SELECT LIST(V, ';') FROM (SELECT ") + QLatin1String(col) +
                     QStringLiteral(" V FROM NF_ITENS WHERE ID_NF = ") + QString::number(nota) +
                     QStringLiteral(" ORDER BY ID)"))
            .split(';');
    }
};

// An item's share is the amount times its line value over the sum of the lines, rounded to cents
// on its own. The difference is not moved to any item: 10 over three equal lines gives 3 x 3.33 =
// 9.99.
TEST_F(Rateio, ProRataSpreadsRoundEachItem) {
    struct Caso {
        const char* nome;
        std::vector<std::pair<const char*, const char*>> itens;
        const char* valor;
        QStringList esperado;
    };
    // Worked shares: 3 x 1.335 = 4.005 of 10 gives 0.4005, so 0.40; 250000 of 300000 gives
    // 833.325, so 833.33, and the two shares add up to 1000.00 for 999.99; a quarter of 0.1 is
    // 0.025, so 0.03, and the three shares add up to 0.11.
    const Caso casos[] = {
        {"thirds lose a cent", {{"1", "10"}, {"1", "10"}, {"1", "10"}}, "10", {"3.3300", "3.3300", "3.3300"}},
        {"one and two", {{"1", "1"}, {"1", "2"}}, "10", {"3.3300", "6.6700"}},
        {"by quantity", {{"3", "1.335"}, {"1", "5.995"}}, "1", {"0.4000", "0.6000"}},
        {"large items", {{"10", "25000"}, {"1", "50000"}}, "999.99", {"833.3300", "166.6700"}},
        // The largest line an item takes (1000 x 9 999 999,999) beside one a thousand times smaller.
        {"the largest items",
         {{"1000", "9999999.999"}, {"1", "9999999.999"}},
         "1001",
         {"1000.0000", "1.0000"}},
        {"half cents go up", {{"1", "1"}, {"1", "1"}, {"1", "2"}}, "0.1", {"0.0300", "0.0300", "0.0500"}},
    };
    using Ratear = void (TFiscal::*)(int, Currency);
    // The three spreads have the same signature and must follow the same arithmetic, each on its
    // own column.
    const std::pair<const char*, Ratear> colunas[] = {{"VFRETE", &TFiscal::RatearFreteItens},
                                                      {"VSEG", &TFiscal::RatearSeguroItens},
                                                      {"VOUTRO", &TFiscal::RatearOutrosItens}};
    for (const auto& [col, ratear] : colunas) {
        for (const Caso& k : casos) {
            SCOPED_TRACE(std::string(col) + " " + k.nome);
            // A new note for each case, so that no earlier items weigh in the sum.
            const int id = novaNota();
            for (const auto& [q, v] : k.itens)
                novoItem(id, q, v);
            TFiscal f;
            (f.*ratear)(id, moeda(k.valor));
            EXPECT_EQ(coluna(id, col), k.esperado);
        }
    }
}

TEST_F(Rateio, DiscountPercentage) {
    struct Caso {
        const char* qcom;
        const char* vuncom;
        const char* percentual;
        const char* esperado;
    };
    // The discount is the line value times P / 100: 3 x 3.35 = 10.05 at 10 % is 1.005, so 1.01,
    // and 100 % takes the whole line.
    const Caso casos[] = {
        {"3", "3.35", "10", "1.0100"},      // 1.005 rounded half up by the database
        {"1", "1000", "3.3333", "33.3000"}, // P / 100 keeps four decimals: 3.33 %
        {"1", "1000", "0", "0.0000"},
        {"2", "49.99", "100", "99.9800"},
        {"1000", "9999999.999", "10", "999999999.9000"}, // the largest line an item takes
        {"0.5", "1.25", "100", "0.6300"},                // 0.625: the half cent goes up
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.percentual);
        const int id = nota({{k.qcom, k.vuncom}});
        TFiscal f;
        f.AplicarDescontoItens(id, moeda(k.percentual));
        EXPECT_EQ(coluna(id, "VDESC"), QStringList({k.esperado}));
    }
}

TEST_F(Rateio, TestsClearingsAndRepeatedSpreads) {
    // Lines of 10 and 30 give shares of one and three quarters: 10 is spread as 2.50 and 7.50,
    // then 4 as 1 and 3. Adding up would have left 3.50 and 10.50.
    const int id = nota({{"1", "10"}, {"1", "30"}});
    TFiscal f;
    EXPECT_FALSE(f.SomarFreteItens(id));
    f.RatearFreteItens(id, Currency(10));
    f.RatearFreteItens(id, Currency(4)); // replaces, does not add
    EXPECT_EQ(coluna(id, "VFRETE"), QStringList({"1.0000", "3.0000"}));
    EXPECT_TRUE(f.SomarFreteItens(id));
    f.ZerarFreteItens(id);
    EXPECT_FALSE(f.SomarFreteItens(id));

    using Somar = bool (TFiscal::*)(int);
    using Zerar = void (TFiscal::*)(int);
    // Freight was covered above; these are the other three columns, each with its own test and
    // clearing.
    const std::tuple<const char*, Somar, Zerar> grupos[] = {
        {"VDESC", &TFiscal::SomarDescontoItens, &TFiscal::ZerarDescontoItens},
        {"VSEG", &TFiscal::SomarSeguroItens, &TFiscal::ZerarSeguroItens},
        {"VOUTRO", &TFiscal::SomarOutrosItens, &TFiscal::ZerarOutrosItens},
    };
    for (const auto& [col, somar, zerar] : grupos) {
        // A single cent, written without the spreads, is enough for the test to answer true.
        sql(QStringLiteral("UPDATE NF_ITENS SET %1 = 0.01 WHERE ID_NF = %2").arg(QLatin1String(col)).arg(id));
        EXPECT_TRUE((f.*somar)(id)) << col;
        (f.*zerar)(id);
        EXPECT_FALSE((f.*somar)(id)) << col;
    }

    // Without items: no error, nothing to change.
    const int vazia = novaNota();
    // A note without items passes through all four calls in silence, whereas items that add up to
    // zero make a spread raise, as the next test shows.
    EXPECT_FALSE(f.SomarDescontoItens(vazia));
    f.ZerarDescontoItens(vazia);
    f.AplicarDescontoItens(vazia, Currency(10));
    f.RatearSeguroItens(vazia, Currency(10));
}

TEST_F(Rateio, ItemsWorthNothingRaiseTheSpreadText) {
    // Both lines are worth zero, whatever the quantity, so the sum that the shares are divided by
    // is zero.
    const int id = nota({{"1", "0"}, {"2", "0"}});
    using Ratear = void (TFiscal::*)(int, Currency);
    const std::pair<Ratear, const char*> casos[] = {
        {&TFiscal::RatearFreteItens, "Erro ao aplicar frete geral!\r"},
        {&TFiscal::RatearSeguroItens, "Erro ao aplicar seguro geral!\r"},
        {&TFiscal::RatearOutrosItens, "Erro ao aplicar acrescimo geral!\r"},
    };
    for (const auto& [ratear, texto] : casos) {
        TFiscal f;
        try {
            (f.*ratear)(id, Currency(10));
            FAIL() << texto;
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(texto))) << e.Message().toStdString();
            // The message must be longer than the engine's own text: the cause follows it.
            EXPECT_GT(e.Message().size(), QString::fromUtf8(texto).size());
        }
    }
}

} // namespace
