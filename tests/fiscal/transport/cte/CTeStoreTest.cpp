// The CT-e record on a real embedded database: the row, its child rows, the month's list, the pending
// emission date and the choice lists.
#include "tests/fiscal/transport/cte/BaseCTe.h"

#include "database/KdDB.h"
#include "tests/support/RelogioFalso.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>

using testecte::BaseCTe;

namespace {

// GoogleTest builds a new fixture object for each test, so every test here starts with its own
// database, no CT-e rows, series 1 and 1250 as the next number. The literal ids and numbers
// expected below depend on that.
class CTeStore : public BaseCTe {};

// A combo box that keeps what it is given.
class ComboGravado : public TComboItens {
  public:
    // Drops the selected text together with the items, so a list that is refilled can't keep a
    // selection from its earlier contents.
    void Limpar() override { itens.clear(), texto.clear(); }
    void Adicionar(const QString& t, int codigo) override { itens.push_back({t, codigo}); }
    QString Texto() const override { return texto; }
    void DefinirTexto(const QString& t) override { texto = t; }
    // On an empty list this gives an empty text, since front() on an empty vector is undefined.
    void SelecionarPrimeiro() override { texto = itens.empty() ? QString() : itens.front().first; }
    void SelecionarNenhum() override { texto.clear(); }
    std::vector<std::pair<QString, int>> itens;
    QString texto;
};

// Goes through double, which is enough for the short decimals used here, such as 1500.5. Text that
// doesn't parse becomes 0 without any error, so a typo in a literal turns up as a wrong amount.
Currency reais(const char* v) {
    return Currency::fromDouble(QString::fromLatin1(v).toDouble());
}

// A new CT-e starts where the carrier is: its state and town at both ends, an intrastate CFOP and the
// ICMS situation of its regime (00 on the normal regime, "Simples" otherwise).
TEST_F(CTeStore, NewRecordTakesTheDefaultsAndTheNextNumber) {
    // The carrier is moved to Curitiba before the record is created, because Inserir takes the
    // state and town from the settings at that moment.
    config.SetUFEmissor(QStringLiteral("PR"));
    config.SetCodMunEmissor(4106902);
    config.SetMunicipioEmissor(QStringLiteral("CURITIBA"));
    const int id = novoCTe();
    ASSERT_GT(id, 0);
    const QString onde = QStringLiteral(" FROM CTE WHERE ID = ") + QString::number(id);
    // Nine columns are compared as one string. In SQL a NULL operand makes the whole concatenation
    // NULL, so a default that was left out fails the check as surely as a wrong one.
    EXPECT_EQ(
        texto("SELECT NCT || '/' || SERIE || '/' || CFOP || '/' || CST || '/' || TOMA || '/' || INDIETOMA || "
              "'/' || CRT || '/' || TPCTE || '/' || TPSERV" +
              onde),
        "1250/1/5351/0/3/1/3/0/0");
    EXPECT_EQ(texto("SELECT NATOP" + onde), QStringLiteral("Serviço de Transporte"));
    EXPECT_EQ(texto("SELECT UFINI || UFFIM" + onde), "PRPR");
    EXPECT_EQ(texto("SELECT CMUNINI || '/' || XMUNINI || '/' || CMUNFIM || '/' || XMUNFIM" + onde),
              "4106902/CURITIBA/4106902/CURITIBA");
    // The CASE turns the boolean into a number for inteiro(). A NULL flag would also give 0 here.
    EXPECT_EQ(inteiro("SELECT CASE WHEN INDGLOBALIZADO THEN 1 ELSE 0 END" + onde), 0);
    // The number moves on in both places that hold it, the settings object in memory and the
    // CONFIG row: 1250 was used, so both say 1251.
    EXPECT_EQ(config.NumeroCTE(), 1251);
    EXPECT_EQ(texto("SELECT VALOR FROM CONFIG WHERE CAMPO = 'CTE_NUMERO'"), "1251");
    // The regime is changed between two creations, so the second record, number 1251, shows that
    // CST is chosen anew each time: 0 under regime 3, 1001 under regime 1.
    config.SetCRT_Emissor(1);
    const int simples = novoCTe();
    EXPECT_EQ(inteiro("SELECT CST FROM CTE WHERE ID = " + QString::number(simples)), 1001);
}

TEST_F(CTeStore, NumberAlreadyUsedRaisesAndLeavesTheSetting) {
    sql("INSERT INTO CTE (SERIE, NCT, CSTAT) VALUES (1, 1250, 100)");
    TCTE e;
    // A try block is used instead of EXPECT_THROW because the text of the error is checked too.
    try {
        e.Inserir();
        FAIL() << "the used number was accepted";
    } catch (const EDatabaseError& erro) {
        EXPECT_TRUE(erro.Message().startsWith("Erro ao criar CTE!\r")) << erro.Message().toStdString();
        // Being longer than the prefix means that the cause follows the carriage return, and the
        // user sees more than the general sentence.
        EXPECT_GT(erro.Message().size(), QStringLiteral("Erro ao criar CTE!\r").size());
    }
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM CTE"), 1);
    // Neither copy of the counter moves on when the insert fails, so the next attempt takes 1250
    // again and no number is skipped.
    EXPECT_EQ(config.NumeroCTE(), 1250);
    EXPECT_EQ(texto("SELECT VALOR FROM CONFIG WHERE CAMPO = 'CTE_NUMERO'"), "1250");
}

TEST_F(CTeStore, SaveChecksInOrderAndStoresTrimmedText) {
    // The fake clock stands in place before the record is created, so the creation time and the
    // later save times come from the same source and can be compared.
    testsupport::RelogioFalso relogio;
    const int id = novoCTe();
    const int a = cliente("A", "11222333000181"), b = cliente("B", "", "52998224725");
    struct Caso {
        const char* vrec;
        int tomador, remetente, destinatario;
        const char* aviso; // nullptr: saved
    };
    // Each row supplies what the row before lacked, which pins the order of the checks: the first
    // one has no parties at all, yet only the amount is reported. 100.01 against a total of 100 is
    // refused, while the last row with exactly 100 is saved, so the limit itself is allowed.
    const Caso casos[] = {
        {"100.01", 0, 0, 0,
         "O Valor a Receber não pode ser maior que o valor total da prestação do serviço!"},
        {"10", 0, 0, 0, "Escolha um tomador para o serviço!"},
        {"10", a, 0, 0, "Escolha um remetente para o serviço!"},
        {"10", a, b, 0, "Escolha um destinatário para o serviço!"},
        {"100", a, b, a, nullptr},
    };
    for (const Caso& caso : casos) {
        banco.dialogos().avisos.clear();
        TCTE e;
        e.ID_CTE = id;
        // A new object is loaded from the row on every pass, so nothing typed in a refused pass
        // carries over, and the final save writes back the number and CST given at creation.
        e.Carregar();
        e.VTPREST = reais("100");
        e.VREC = reais(caso.vrec);
        e.VCARGA = reais("5000");
        e.ID_TOMADOR = caso.tomador;
        e.ID_REMETENTE = caso.remetente;
        e.ID_DESTINATARIO = caso.destinatario;
        e.XOBS = QStringLiteral("\t obs livre \r\n");
        e.PROPRED = QStringLiteral(" MOVEIS ");
        // One minute passes before each save. The fifth and only successful one therefore happens
        // 300 seconds after creation, far outside the one-second tolerance of the DHEMI check
        // below.
        relogio.avancar(60 * 1000);
        const bool salvo = e.Salvar();
        EXPECT_EQ(salvo, caso.aviso == nullptr) << caso.vrec;
        // Comparing the whole list also proves that a refusal gives exactly one notice and stops
        // at the first failed check.
        if (caso.aviso)
            EXPECT_EQ(banco.dialogos().avisos, QStringList{QString::fromUtf8(caso.aviso)});
        else
            EXPECT_TRUE(banco.dialogos().avisos.isEmpty());
    }
    const QString onde = QStringLiteral(" FROM CTE WHERE ID = ") + QString::number(id);
    EXPECT_EQ(texto("SELECT XOBS" + onde), "obs livre");
    EXPECT_EQ(texto("SELECT PROPRED" + onde), "MOVEIS");
    // The test sets only VCARGA, so the 5000 found here was filled in by the save.
    EXPECT_EQ(dinheiro("SELECT VCARGAAVERB" + onde), reais("5000"));
    // A party that was never chosen is stored as NULL, not as id 0, which would point to no
    // client.
    EXPECT_EQ(valor("SELECT ID_EXPEDIDOR" + onde).tipo, TValorSQL::Tipo::Nulo);
    // The save moved the emission time to the moment of saving.
    EXPECT_NEAR(valorComo("SELECT DHEMI" + onde, [](const TField& f) { return f.AsDateTime(); }),
                QDateTimeToDateTime(relogio.agora()), 1.0 / 86400);

    // Reading back through a second object proves that the values come from the database and not
    // from the fields of the object that saved them.
    TCTE g;
    g.ID_CTE = id;
    g.Carregar();
    EXPECT_EQ(g.VREC, reais("100"));
    EXPECT_EQ(g.ID_TOMADOR, a);
    EXPECT_EQ(g.ID_REMETENTE, b);
    EXPECT_EQ(g.NCT, 1250);
    EXPECT_EQ(g.CST, 0); // the normal regime's situation, given at creation
}

TEST_F(CTeStore, ListOfTheMonthWithTotalAndCursor) {
    testsupport::RelogioFalso relogio;
    const int tomador = cliente("TOMADOR", "11222333000181");
    const int outro = cliente("OUTRO", "", "52998224725");
    // The rows sit on the edges of the month: the first second of March, its last second, one in
    // the middle with status 204, and the first second of April. They receive ids 1 to 4 in this
    // order, and the expectations below use those ids.
    sql(QStringLiteral("INSERT INTO CTE (SERIE, NCT, DHEMI, VTPREST, CSTAT, ID_TOMADOR) VALUES "
                       "(1, 1, '2026-03-01 00:00:00', 100, 100, %1)")
            .arg(tomador));
    sql(QStringLiteral("INSERT INTO CTE (SERIE, NCT, DHEMI, VTPREST, CSTAT, ID_TOMADOR) VALUES "
                       "(1, 2, '2026-03-31 23:59:59', 50, 100, %1)")
            .arg(outro));
    sql(QStringLiteral("INSERT INTO CTE (SERIE, NCT, DHEMI, VTPREST, CSTAT, ID_TOMADOR) VALUES "
                       "(1, 3, '2026-03-15 10:00:00', 70, 204, %1)")
            .arg(tomador));
    sql("INSERT INTO CTE (SERIE, NCT, DHEMI, VTPREST, CSTAT) VALUES (1, 4, '2026-04-01 00:00:00', 900, 100)");

    TMemDataset dados;
    TCTE e;
    // Any day stands for its whole month: the 10th also brings in the rows of the 1st and the
    // 31st.
    e.Periodo = QDateToDateTime(QDate(2026, 3, 10));
    // Before the call, ID tells Listar which row the dataset should be left on.
    e.ID = 2;
    e.Listar(dados);
    // The refused row is listed but not added up: three rows, and 100 + 50 = 150 without its 70.
    // The 900 of April is in neither figure.
    EXPECT_EQ(e.QTD_REG, 3);
    EXPECT_EQ(e.Total, reais("150"));
    EXPECT_EQ(dados.FieldByName(QStringLiteral("ID")).AsInteger(), 2);
    // The document number belongs to the client of row 2, so the list joins the client's data to
    // the CT-e.
    EXPECT_EQ(dados.FieldByName(QStringLiteral("CPF")).AsString(), "52998224725");

    // With a payer set, only rows 1 and 3 remain, and the total is 100 because row 3 has status
    // 204.
    e.ID_TOMADOR = tomador;
    e.ID = 99;
    e.Listar(dados);
    EXPECT_EQ(e.QTD_REG, 2);
    EXPECT_EQ(e.Total, reais("100"));
    EXPECT_EQ(dados.FieldByName(QStringLiteral("ID")).AsInteger(), 3); // newest first, ID not among them

    // Zero switches the payer filter off again, so the empty result comes from the month alone.
    e.ID_TOMADOR = 0;
    e.Periodo = QDateToDateTime(QDate(2026, 5, 1));
    e.Listar(dados);
    EXPECT_EQ(e.QTD_REG, 0);
    // The total must fall back to zero on an empty month, since the same object still held 100
    // from the call before.
    EXPECT_EQ(e.Total, Currency());
}

TEST_F(CTeStore, CargoRowsRefuseZeroAndSum) {
    const int id = novoCTe();
    TCTE e;
    e.ID_CTE = id;
    struct Linha {
        int unidade;
        const char* quantidade;
    };
    // Only zero is refused. The negative quantity is accepted and lowers the sum, as 1500.5 - 2 =
    // 1498.5 shows below.
    for (const Linha& l : {Linha{1, "1500.5"}, Linha{3, "0"}, Linha{2, "-2"}}) {
        e.CUNID = l.unidade;
        e.TPMED = QStringLiteral(" PESO BRUTO ");
        e.QCARGA = reais(l.quantidade);
        e.InserirInfCarga();
    }
    // The notices are not cleared between the three inserts, so this single entry covers them all
    // and belongs to the zero.
    EXPECT_EQ(banco.dialogos().avisos,
              QStringList{QStringLiteral("Digite um valor válido para a quantidade de carga.")});
    TMemDataset dados;
    e.ListarInfCarga(dados);
    ASSERT_EQ(e.QTD_REG, 2);
    EXPECT_EQ(dados.FieldByName(QStringLiteral("CUNID")).AsInteger(), 1);
    EXPECT_EQ(dados.FieldByName(QStringLiteral("TPMED")).AsString(), "PESO BRUTO");
    EXPECT_EQ(e.SomarQuantidadeCarga(id), reais("1498.5"));
    // The dataset still stands on its first row, the one with 1500.5, so deleting it leaves a sum
    // of -2.
    e.ID_INFO_CARGA = dados.FieldByName(QStringLiteral("ID")).AsInteger();
    e.ExcluirInfCarga();
    EXPECT_EQ(e.SomarQuantidadeCarga(id), reais("-2"));
}

// The cargo quantity is read through the data module: a failure (the database gone) reaches the caller
// with the data module's message naming the query.
TEST_F(CTeStore, FailedCargoSumGivesTheDataModulesMessage) {
    const int id = novoCTe();
    // This local path hides the fixture's member of the same name until the end of the test.
    const QString banco = DataModulo->LocalBanco();
    // A path that doesn't exist makes the read itself fail, without damaging the real database
    // file.
    DataModulo->SetLocalBanco(banco + QStringLiteral(".ausente"));
    const QString erro = testsupport::falha([&] { TCTE().SomarQuantidadeCarga(id); });
    // The real path goes back before anything is checked, so the data module is usable again
    // whatever the outcome.
    DataModulo->SetLocalBanco(banco);
    EXPECT_TRUE(
        erro.startsWith(QStringLiteral("Erro ao Executar comando SQL!\rComando: SELECT "
                                       "COALESCE(SUM(QCARGA), 0) T FROM CTE_INF_CARGA WHERE ID_CTE = %1\r")
                            .arg(id)))
        << erro.toStdString();
}

TEST_F(CTeStore, NFeKeysAreReducedToDigitsAndChecked) {
    const int id = novoCTe();
    struct Caso {
        QString digitada;
        bool aceita;
    };
    // The key is split after 4 and after 14 characters with dots, spaces and a dash between the
    // parts, the way a user might paste it.
    const QString pontuada = testecte::kChaveNFe.left(4) + QStringLiteral(". ") +
                             testecte::kChaveNFe.mid(4, 10) + QStringLiteral(" - ") +
                             testecte::kChaveNFe.mid(14);
    const Caso casos[] = {
        {pontuada, true},
        {testecte::kChaveNFe.left(43), false},
        {testecte::kChaveNFe.left(43) + QStringLiteral("3"), false}, // wrong check digit
        {QStringLiteral("abc"), false},
        {testecte::kChaveNFe2 + QStringLiteral("99"), true}, // cut to 44
    };
    TCTE e;
    e.ID_CTE = id;
    for (const Caso& caso : casos) {
        // Cleared on each pass, so an empty list means that this key was accepted and not that an
        // earlier one was.
        banco.dialogos().avisos.clear();
        e.CHAVE = caso.digitada;
        e.InserirChave();
        EXPECT_EQ(banco.dialogos().avisos.isEmpty(), caso.aceita) << caso.digitada.toStdString();
    }
    TMemDataset dados;
    e.ListarChaves(dados);
    ASSERT_EQ(e.QTD_REG, 2);
    // The stored text equals the plain 44 digits, so the punctuation of the first case was removed
    // before the row was written.
    EXPECT_EQ(dados.FieldByName(QStringLiteral("CHAVE")).AsString(), testecte::kChaveNFe);
    e.ID_CHAVES = dados.FieldByName(QStringLiteral("ID")).AsInteger();
    e.ExcluirChave();
    e.ListarChaves(dados);
    EXPECT_EQ(e.QTD_REG, 1);
}

TEST_F(CTeStore, IcmsRowIsInsertedOnceAndUpdated) {
    const int id = novoCTe();
    TCTE e;
    e.ID_CTE = id;
    // A value is left in the field on purpose: it must be zero after CarregarICMS, which shows
    // that loading overwrites what the object held.
    e.VBC = reais("7");
    e.CarregarICMS();
    EXPECT_EQ(e.VBC, Currency());
    e.VBC = reais("100");
    e.PICMS = reais("12");
    e.VICMS = reais("12");
    e.SalvarICMS();
    // Only this amount changes before the second save. One row at the end, still with the base of
    // 100, shows that the save updated the row instead of adding another.
    e.VICMSOUTRAUF = reais("3.5");
    e.SalvarICMS();
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM CTE_ICMS"), 1);
    TCTE g;
    g.ID_CTE = id;
    g.CarregarICMS();
    EXPECT_EQ(g.VBC, reais("100"));
    EXPECT_EQ(g.VICMSOUTRAUF, reais("3.5"));
}

TEST_F(CTeStore, PreviousKeysWithTheirIssuerAndDeletionGoesWithTheRow) {
    const int id = novoCTe();
    const int emissor = cliente("TRANSPORTADORA ANTERIOR", "11222333000181");
    TCTE e;
    e.ID_CTE = id;
    e.ID_EMISSOR_CTE_ANT = emissor;
    e.CHAVE = testecte::kChaveNFe;
    e.InserirChaveAnterior();
    // The same key is inserted twice and both rows stay: previous keys are not checked for
    // duplicates.
    e.InserirChaveAnterior();
    TMemDataset dados;
    e.ListarChavesAnteriores(dados);
    EXPECT_EQ(e.QTD_REG, 2);
    EXPECT_EQ(dados.FieldByName(QStringLiteral("RAZAO")).AsString(), "TRANSPORTADORA ANTERIOR");
    // The row id is passed as an argument here, unlike ExcluirInfCarga and ExcluirChave, which
    // take it from a field of the object.
    e.ExcluirChaveAnterior(dados.FieldByName(QStringLiteral("ID")).AsInteger());
    e.ListarChavesAnteriores(dados);
    EXPECT_EQ(e.QTD_REG, 1);

    // A cargo row joins the remaining previous key, so two child tables hold something when the
    // CT-e is deleted and the counts of zero below mean something.
    e.CUNID = 1;
    e.QCARGA = reais("1");
    e.InserirInfCarga();
    e.Excluir();
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM CTE"), 0);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM CTE_INF_CARGA"), 0);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM CTE_CHAVES_ANT_CTE"), 0);
}

TEST_F(CTeStore, StoredXmlAndPendingEmission) {
    TCTE e;
    // With no rows at all the date is 0, which is how the caller learns that nothing is pending.
    e.BuscarPendente();
    EXPECT_EQ(e.DATA_EMISSAO, 0);
    int nct = 1;
    // None of these five statuses counts as pending. The number grows with each row because a
    // series and number pair can be used only once.
    for (int cstat : {100, 101, 102, 302, 526})
        sql(QStringLiteral(
                "INSERT INTO CTE (SERIE, NCT, DHEMI, CSTAT) VALUES (1, %1, '2026-03-02 08:00:00', %2)")
                .arg(nct++)
                .arg(cstat));
    e.BuscarPendente();
    EXPECT_EQ(e.DATA_EMISSAO, 0);
    // Status 204 is pending, so this row's date is the one found. It also carries the key and XML
    // for the reading below.
    sql("INSERT INTO CTE (SERIE, NCT, DHEMI, CSTAT, CHAVE, XML) VALUES (1, 9, '2026-03-05 08:00:00', 204, "
        "'" +
        testecte::kChaveNFe + "', '<cteProc/>')");
    e.BuscarPendente();
    EXPECT_EQ(DateToQDate(e.DATA_EMISSAO), QDate(2026, 3, 5));

    e.ID_CTE = inteiro("SELECT ID FROM CTE WHERE NCT = 9");
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    e.CarregarXML(buffer);
    // The buffer is handed back at its start, so the caller can read it without seeking first.
    EXPECT_EQ(buffer.pos(), 0);
    EXPECT_EQ(buffer.readAll(), QByteArray("<cteProc/>"));
    // Loading the XML also fills CHAVE from the same row.
    EXPECT_EQ(e.CHAVE, testecte::kChaveNFe);
}

TEST_F(CTeStore, ChoiceListsSelectTheirDefault) {
    struct Caso {
        void (*carregar)(TComboItens&);
        size_t itens;
        int padrao;
    };
    // Each row gives a loader, the number of items and the code selected at the start. The CFOP
    // list selects 6351, although a new record in the first test stores 5351: the list's default
    // and the record's are separate values.
    const Caso casos[] = {
        {&TCTE::CarregarCFOPs, 29, 6351},     {&TCTE::CarregarTomadores, 5, 3},
        {&TCTE::CarregarTiposCTe, 4, 0},      {&TCTE::CarregarTiposServico, 5, 0},
        {&TCTE::CarregarIndicadoresIE, 3, 1}, {&TCTE::CarregarCSTs, 7, 1001},
        {&TCTE::CarregarUnidades, 5, 3},
    };
    for (const Caso& caso : casos) {
        ComboGravado combo;
        // An old item is put in first. A loader that didn't clear the combo would end with one
        // item too many.
        combo.itens.push_back({QStringLiteral("velho"), -1});
        caso.carregar(combo);
        ASSERT_EQ(combo.itens.size(), caso.itens);
        // The combo keeps only the selected text, so the code is found by looking up the item with
        // that text. A text that matches no item fails the assertion.
        const auto escolhido = std::find_if(combo.itens.begin(), combo.itens.end(),
                                            [&](const auto& i) { return i.first == combo.texto; });
        ASSERT_NE(escolhido, combo.itens.end()) << combo.texto.toStdString();
        EXPECT_EQ(escolhido->second, caso.padrao);
    }
    ComboGravado cst;
    TCTE::CarregarCSTs(cst);
    EXPECT_EQ(cst.texto, "Simples");
    // Two entries carry codes of their own above the ordinary situations: 1000 for this one and
    // 1001 for "Simples".
    EXPECT_EQ(cst.itens[5], (std::pair<QString, int>{QStringLiteral("Outra UF"), 1000}));
}

TEST_F(CTeStore, CloneCopiesTheRecordUnderTheNextNumberInOneTransaction) {
    testsupport::RelogioFalso relogio;
    const int id = novoCTe();
    const int emissor = cliente("ANTERIOR", "11222333000181");
    // The source is put into the authorised state directly in SQL, with the key, protocol and XML
    // that a copy must not inherit.
    sql(QStringLiteral(
            "UPDATE CTE SET CHAVE = '%1', CSTAT = 100, NPROT = '135', XML = '<x/>', VTPREST = 321, "
            "ID_TOMADOR = %2, XOBS = 'obs' WHERE ID = %3")
            .arg(testecte::kChaveNFe)
            .arg(emissor)
            .arg(id));
    TCTE e;
    e.ID_CTE = id;
    // Two rows of 1 and 2 let the copy be checked by count and by sum, so a row copied twice or
    // lost would show.
    for (const char* q : {"1", "2"}) {
        e.CUNID = 1;
        e.QCARGA = reais(q);
        e.InserirInfCarga();
    }
    e.CHAVE = testecte::kChaveNFe;
    e.InserirChave();
    e.ID_EMISSOR_CTE_ANT = emissor;
    e.InserirChaveAnterior();
    // A full day passes, so the copy's emission time can't be mistaken for the source's.
    relogio.avancar(qint64(24) * 3600 * 1000);

    ASSERT_TRUE(e.Clonar());
    // After a successful copy, ID_CTE points to the new row. The caller must set it again to work
    // on the source.
    const int copia = e.ID_CTE;
    ASSERT_NE(copia, id);
    EXPECT_EQ(e.NCT, 0); // the record was cleared
    const QString onde = QStringLiteral(" FROM CTE WHERE ID = ") + QString::number(copia);
    EXPECT_EQ(
        texto("SELECT SERIE || '/' || NCT || '/' || VTPREST || '/' || XOBS || '/' || ID_TOMADOR" + onde),
        QStringLiteral("1/1251/321.0000/obs/%1").arg(emissor));
    EXPECT_EQ(valor("SELECT CHAVE" + onde).tipo, TValorSQL::Tipo::Nulo);
    EXPECT_EQ(valor("SELECT XML" + onde).tipo, TValorSQL::Tipo::Nulo);
    EXPECT_EQ(valor("SELECT CSTAT" + onde).tipo, TValorSQL::Tipo::Nulo);
    EXPECT_NEAR(valorComo("SELECT DHEMI" + onde, [](const TField& f) { return f.AsDateTime(); }),
                QDateTimeToDateTime(relogio.agora()), 1.0 / 86400);
    const QString filhas = QStringLiteral(" WHERE ID_CTE = ") + QString::number(copia);
    EXPECT_EQ(dinheiro("SELECT SUM(QCARGA) FROM CTE_INF_CARGA" + filhas), reais("3"));
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM CTE_INF_CARGA" + filhas), 2);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM CTE_CHAVES" + filhas), 1);
    // The test never saved ICMS values itself, yet the copy has its ICMS row.
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM CTE_ICMS" + filhas), 1);
    // The source was given a previous key, but these are not copied.
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM CTE_CHAVES_ANT_CTE" + filhas), 0);
    EXPECT_EQ(config.NumeroCTE(), 1252);

    // A failing copy (its number already taken) leaves nothing behind and the number unchanged.
    sql("INSERT INTO CTE (SERIE, NCT) VALUES (1, 1252)");
    // Counted beforehand, because the failing copy must not leave cargo rows behind either.
    const int antes = inteiro("SELECT COUNT(*) FROM CTE_INF_CARGA");
    e.ID_CTE = id;
    EXPECT_THROW(e.Clonar(), EDatabaseError);
    // The three rows are the source, its copy and the one inserted to occupy 1252.
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM CTE"), 3);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM CTE_INF_CARGA"), antes);
    EXPECT_EQ(config.NumeroCTE(), 1252);

    // A CT-e that is no longer there is not copied: no row, the number given back.
    sql("DELETE FROM CTE WHERE SERIE = 1 AND NCT = 1252");
    e.ID_CTE = 999999;
    EXPECT_THROW(e.Clonar(), EDatabaseError);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM CTE"), 2);
    EXPECT_EQ(config.NumeroCTE(), 1252);
}

// A copy that fails at one step says which step, leaves nothing behind and gives the number back.
TEST_F(CTeStore, CloneThatFailsNamesItsStep) {
    const int id = novoCTe();
    TCTE e;
    e.ID_CTE = id;
    e.CUNID = 1;
    e.QCARGA = reais("1");
    e.InserirInfCarga();
    e.CHAVE = testecte::kChaveNFe;
    e.InserirChave();
    const struct {
        const char* tabela;
        const char* erro;
    } casos[] = {{"CTE_INF_CARGA", "Erro clonar info carga!\r"},
                 {"CTE_CHAVES", "Erro clonar chaves!\r"},
                 {"CTE_ICMS", "Erro clonar icms!\r"}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.tabela);
        // The position in the array, 0 to 2, gives each constraint its own name.
        const QString restricao = QStringLiteral("CK_CLONE_") + QString::number(&caso - casos);
        sql(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 CHECK (ID_CTE = %3)")
                .arg(QLatin1String(caso.tabela), restricao)
                .arg(id));
        const int numero = config.NumeroCTE();
        e.ID_CTE = id;
        EXPECT_TRUE(testsupport::falha([&] { e.Clonar(); }).startsWith(QString::fromUtf8(caso.erro)));
        // On failure the object still points to the source, so the user can simply try again.
        EXPECT_EQ(e.ID_CTE, id);
        // The copy's main row is written before its children can refer to it, so a count of one
        // shows that it was undone with the rest.
        EXPECT_EQ(inteiro("SELECT COUNT(*) FROM CTE"), 1);
        EXPECT_EQ(config.NumeroCTE(), numero);
        // Removed before the next pass, otherwise an earlier table could stop the copy and the
        // wrong step would be named.
        sql(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(QLatin1String(caso.tabela), restricao));
    }
}

TEST_F(CTeStore, ClearingResetsEveryField) {
    // One field of each kind is filled before clearing: an id, a text, a flag, an amount and a
    // date.
    TCTE e;
    e.ID_CTE = 5;
    e.NATOP = QStringLiteral("x");
    e.EnvioXMLAuto = true;
    e.VTPREST = reais("1");
    e.Periodo = 10;
    e.Limpar();
    EXPECT_EQ(e.ID_CTE, 0);
    EXPECT_TRUE(e.NATOP.isEmpty());
    EXPECT_FALSE(e.EnvioXMLAuto);
    EXPECT_EQ(e.VTPREST, Currency());
    EXPECT_EQ(e.Periodo, 0);
}

} // namespace
