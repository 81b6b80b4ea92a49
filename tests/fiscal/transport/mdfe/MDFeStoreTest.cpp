// The MDF-e record on a real embedded database: the manifest row, its child rows, the list and the
// unique number of a series.
#include "tests/fiscal/transport/mdfe/BaseMDFe.h"

#include "database/KdDB.h"
#include "tests/support/RelogioFalso.h"
#include "tests/support/TestSupport.h"

using testemdfe::BaseMDFe;

namespace {

// Runs TMDF against the database and then reads the tables back through SQL helpers, so most
// checks rest on stored rows and not on the object that wrote them. Inserting a draft takes a
// number from the series, and the expected values rely on the fixture offering 150 of series 1
// first. Two copies of the next number, the one in config and the MDF_NUMERO row of CONFIG, have
// to move together and go back when an insert fails. The failure tests break one step on purpose,
// with a constraint or a wrong database path, and then check the message, the rows and the
// counter. The clone failure suite repeats one body for each child table it lists.
class MDFeStore : public BaseMDFe {};

TEST_F(MDFeStore, FirstDraftTakesTheSettingsAndTheCurrentTime) {
    // The fake clock is in place before Inserir, because DHEMI is compared with relogio.agora()
    // further down.
    testsupport::RelogioFalso relogio;
    TMDF m;
    m.Inserir();
    ASSERT_GT(m.ID_MDF, 0);
    const QString onde = QStringLiteral(" FROM MDF WHERE ID = ") + QString::number(m.ID_MDF);
    // Joining with || gives null as soon as one column is null, so this single comparison also
    // proves that all five columns were filled.
    EXPECT_EQ(
        texto("SELECT SERIE || '/' || NMDF || '/' || CSTAT || '/' || TPEMIT || '/' || VEIC_TARA" + onde),
        "1/150/0/0/0");
    // COALESCE lets each of these columns be null or empty; without it one null would turn the
    // whole joined text into null.
    EXPECT_EQ(texto("SELECT COALESCE(UFINI, '') || COALESCE(RNTRC, '') || COALESCE(NPROT, '')" + onde), "");
    // A TDateTime counts days, so 1.0 / 86400 allows a difference of one second.
    EXPECT_NEAR(valorComo("SELECT DHEMI" + onde, [](const TField& f) { return f.AsDateTime(); }),
                QDateTimeToDateTime(relogio.agora()), 1.0 / 86400);
    // The counter holds the next number to use: 150 went to this draft, so 151 is expected both in
    // memory and in the CONFIG row.
    EXPECT_EQ(config.NumeroMDF(), 151);
    EXPECT_EQ(texto("SELECT VALOR FROM CONFIG WHERE CAMPO = 'MDF_NUMERO'"), "151");
}

TEST_F(MDFeStore, NewDraftCopiesTheNewestButNotItsStatusKeyOrChildren) {
    TMDF a;
    a.Inserir();
    a.TPEMIT = 1;
    a.UFINI = QStringLiteral("SP");
    a.UFFIM = QStringLiteral("RJ");
    a.RNTRC = QStringLiteral("12345678");
    a.VEIC_PLACA = QStringLiteral("ABC1D23");
    a.VEIC_TARA = 8000;
    a.CUNID = 1;
    a.QCARGA = Currency::fromDouble(1234.5678L);
    a.CSTAT = 100;
    a.NPROT = QStringLiteral("958260000000001");
    a.XMOTIVO = QStringLiteral("Autorizado o uso do MDF-e");
    a.INFCPL = QStringLiteral("CARGA FRÁGIL");
    // Status, protocol and reason are saved together with the fields that should be copied, so
    // their absence from the second draft can only come from Inserir leaving them out.
    a.Alterar();
    a.InserirCondutor(a.ID_MDF, QStringLiteral("JOSE"), QStringLiteral("529.982.247-25"), QString());
    sql(QStringLiteral("UPDATE MDF SET CHAVE = '1', XML = 'x' WHERE ID = ") + QString::number(a.ID_MDF));

    TMDF b;
    b.Inserir();
    // Inserir already fills the object, so the row is loaded again to make the checks below speak
    // of what was stored.
    b.Carregar();
    EXPECT_EQ(b.NMDF, 151);
    EXPECT_EQ(b.TPEMIT, 1);
    EXPECT_EQ(b.UFINI + b.UFFIM, "SPRJ");
    EXPECT_EQ(b.RNTRC, "12345678");
    EXPECT_EQ(b.VEIC_PLACA, "ABC1D23");
    EXPECT_EQ(b.VEIC_TARA, 8000);
    // The value has four decimal places, so a copy that rounded to cents would give 1234.57 and
    // fail.
    EXPECT_EQ(b.QCARGA, Currency::fromDouble(1234.5678L));
    EXPECT_EQ(b.INFCPL, QStringLiteral("CARGA FRÁGIL"));
    EXPECT_EQ(b.CSTAT, 0);
    EXPECT_TRUE(b.NPROT.isEmpty() && b.XMOTIVO.isEmpty() && b.CHAVE.isEmpty());
    const QString onde = QStringLiteral(" FROM MDF WHERE ID = ") + QString::number(b.ID_MDF);
    // isEmpty() above cannot tell null from an empty text; these two queries demand a real null.
    EXPECT_TRUE(nulo("SELECT CHAVE" + onde));
    EXPECT_TRUE(nulo("SELECT XML" + onde));
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM MDF_CONDUTORES WHERE ID_MDF = " + QString::number(b.ID_MDF)), 0);
    EXPECT_EQ(config.NumeroMDF(), 152);
}

TEST_F(MDFeStore, NumberAlreadyUsedInTheSeriesIsRefusedAndGivenBack) {
    // The row is written past TMDF, so the counter stays at 150 and the next Inserir runs into a
    // pair of series and number that is already taken.
    sql("INSERT INTO MDF (SERIE, NMDF, CSTAT) VALUES (1, 150, 100)");
    TMDF m;
    try {
        m.Inserir();
        FAIL() << "the used number was accepted";
    } catch (const EDatabaseError& erro) {
        EXPECT_TRUE(erro.Message().startsWith("Erro ao inserir MDF!\r")) << erro.Message().toStdString();
    }
    // The one row left is the one planted above, so the refused draft left nothing behind.
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM MDF"), 1);
    EXPECT_EQ(config.NumeroMDF(), 150);
    EXPECT_EQ(texto("SELECT VALOR FROM CONFIG WHERE CAMPO = 'MDF_NUMERO'"), "150");
    // Another series may use the number.
    sql("UPDATE MDF SET SERIE = 2");
    // The planted row now holds 150 in series 2, which frees the pair 1 and 150. The object that
    // failed before is used again, so a refused insert must leave it usable.
    EXPECT_NO_THROW(m.Inserir());
}

// The newest manifest is read before the insert's own guarded block, through the data module: a failure
// there (the database gone when the draft is made) reaches the caller with the data module's message, and
// no number is taken.
TEST_F(MDFeStore, FailedReadOfTheNewestManifestGivesTheDataModulesMessage) {
    // Inside this test the name hides the banco object that other tests use.
    const QString banco = DataModulo->LocalBanco();
    DataModulo->SetLocalBanco(banco + QStringLiteral(".ausente"));
    TMDF m;
    const QString erro = testsupport::falha([&] { m.Inserir(); });
    // The path is put back before the first check, so whatever uses the data module from here on
    // finds the real database even when a check fails.
    DataModulo->SetLocalBanco(banco);
    EXPECT_TRUE(erro.startsWith(
        QStringLiteral("Erro ao Executar comando SQL!\rComando: SELECT MAX(ID) M FROM MDF\r")))
        << erro.toStdString();
    EXPECT_EQ(config.NumeroMDF(), 150);
}

TEST_F(MDFeStore, TripCannotStartBeforeTheEmission) {
    const int id = novoMDF();
    TMDF m;
    m.ID_MDF = id;
    m.Carregar();
    const TDateTime emissao = m.DHEMI;
    // Both values are days counted from the emission: a trip set one day before it is read back as
    // the emission itself (-1 gives 0), while one set two days after it stays (2 gives 2).
    struct Caso {
        double desvio;
        double esperado;
    };
    for (const Caso& caso : {Caso{-1, 0}, Caso{2, 2}}) {
        // The emission is set again in each round so that both cases are measured from the same
        // moment.
        m.DHEMI = emissao;
        m.DHINIVIAGEM = emissao + caso.desvio;
        m.Alterar();
        // A second object loads the row, because m would still show the date assigned to it above.
        TMDF g;
        g.ID_MDF = id;
        g.Carregar();
        EXPECT_NEAR(g.DHINIVIAGEM, emissao + caso.esperado, 1.0 / 86400) << caso.desvio;
    }
}

TEST_F(MDFeStore, ListsReplaceAndRowsKeepDigits) {
    TMDF m;
    m.ID_MDF = novoMDF();
    m.SalvarCarregamentos({{QStringLiteral("SAO PAULO"), 3550308}, {QStringLiteral("CAMPINAS"), 3509502}});
    m.SalvarPercursos({QStringLiteral("MG")});
    TMemDataset d;
    m.ListarCarregamentos(d);
    EXPECT_EQ(d.RecordCount(), 2);
    // The first row is SAO PAULO, so the list follows neither the names, where CAMPINAS would
    // lead, nor rising codes, where 3509502 would.
    EXPECT_EQ(d.FieldByName("CMUNCARREGA").AsInteger(), 3550308);
    // Saving replaces the whole list, so an empty list takes the two rows away. The route states
    // saved earlier must survive this, which the MG check shows.
    m.SalvarCarregamentos({});
    m.ListarCarregamentos(d);
    EXPECT_EQ(d.RecordCount(), 0);
    m.ListarPercursos(d);
    EXPECT_EQ(d.FieldByName("UFPER").AsString(), "MG");

    const int cond = m.InserirCondutor(m.ID_MDF, QStringLiteral("JOSE"), QStringLiteral("529.982.247-25"),
                                       QStringLiteral("jose@exemplo.com.br"));
    // The mask is removed on the way in: 529.982.247-25 is stored as its eleven digits.
    // AlterarCondutor has to do the same with the second CPF.
    EXPECT_EQ(texto("SELECT CPF FROM MDF_CONDUTORES WHERE ID = " + QString::number(cond)), "52998224725");
    m.AlterarCondutor(cond, QStringLiteral("JOSE S"), QStringLiteral("111.444.777-35"), QString());
    EXPECT_EQ(texto("SELECT XNOME || CPF FROM MDF_CONDUTORES WHERE ID = " + QString::number(cond)),
              "JOSE S11144477735");

    m.SEGURADORA_RAZAO = QStringLiteral("SEGURADORA X");
    m.SEGURADORA_CNPJ = QStringLiteral("11.444.777/0001-61");
    m.SEGURO_NAPOLICE = QStringLiteral("AP-1");
    m.SEGURADORA_RESPONSAVEL_TIPO = 2;
    m.SEGURADORA_RESPONSAVEL_CNPJ_CPF = QStringLiteral("11.222.333/0001-81");
    // Unlike the driver and unloading inserts, this one takes its values from the object's fields,
    // so they must be set before the call.
    const int seg = m.InserirSeguro();
    EXPECT_EQ(texto("SELECT CNPJ_SEGURADORA || '/' || CNPJ_CPF_RESPONSAVEL FROM MDF_SEGURO WHERE ID = " +
                    QString::number(seg)),
              "11444777000161/11222333000181");
    m.ListarSeguros(d);
    EXPECT_EQ(d.FieldByName("RESPONSAVEL").AsString(), "TOMADOR");
    m.InserirAverbacao(seg, QStringLiteral("AV1"));
    m.InserirAverbacao(seg, QStringLiteral("AV2"));
    // Counted just before the deletion: removing the insurance with its two endorsement rows must
    // add one log entry, not one per row.
    const int log = inteiro("SELECT COUNT(*) FROM RELATORIO_ALTERACOES");
    m.ExcluirSeguro(seg);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM MDF_SEGURO_AVERB"), 0);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM RELATORIO_ALTERACOES"), log + 1);

    const int desc = m.InserirDescarga(m.ID_MDF, 3304557, QStringLiteral("RIO DE JANEIRO"));
    struct Caso {
        int modelo;
        const char* doc;
    };
    // Model 99 has no name of its own; its row is still stored and listed, with an empty DOC.
    for (const Caso& caso :
         {Caso{55, "NFE"}, Caso{57, "CTE"}, Caso{58, "MDF"}, Caso{65, "NFC"}, Caso{99, ""}})
        m.InserirDocumentoDescarga(desc, caso.modelo, QStringLiteral("CHAVE"));
    m.ListarDocumentosDescarga(desc, d);
    QStringList docs;
    // trimmed() keeps blanks around the text out of the comparison, which matters for model 99,
    // where nothing else is left.
    for (d.First(); !d.Eof(); d.Next())
        docs << d.FieldByName("DOC").AsString().trimmed();
    EXPECT_EQ(docs, (QStringList{"NFE", "CTE", "MDF", "NFC", ""}));
    // The five documents belong to this unloading row and must go with it.
    m.ExcluirDescarga(desc);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM MDF_DESC_DOCS"), 0);
}

TEST_F(MDFeStore, ListKeepsTheCursorOrFallsBackToTheNewest) {
    // Declarators are initialised from left to right, so the IDs rise from a to c.
    const int a = novoMDF(), b = novoMDF(), c = novoMDF();
    TMDF m;
    m.ID_MDF = c;
    m.Excluir();
    TMemDataset d;
    m.Listar(d, a);
    EXPECT_EQ(d.RecordCount(), 2);
    EXPECT_EQ(d.FieldByName("ID").AsInteger(), a);
    // The ID asked for was deleted above, so the cursor lands on b, the highest ID still there.
    m.Listar(d, c);
    EXPECT_EQ(d.FieldByName("ID").AsInteger(), b);
}

} // namespace

namespace {

// An older database without the unique number gets it at the next start; one holding a repeated number
// is reported and left as it is.
TEST_F(MDFeStore, OlderDatabaseGetsTheUniqueNumberOrReportsItsDuplicates) {
    // Without the constraint the table looks like an older database and accepts the pair 1 and 7
    // twice.
    sql("ALTER TABLE MDF DROP CONSTRAINT UNQ_MDF_SERIE_NMDF");
    sql("INSERT INTO MDF (SERIE, NMDF) VALUES (1, 7)");
    sql("INSERT INTO MDF (SERIE, NMDF) VALUES (1, 7)");
    EXPECT_TRUE(TTabelas::FaltaEstrutura(banco.dm()));
    try {
        TTabelas::CriarTabelasOuFalhar(banco.dm());
        FAIL() << "the repeated number went unreported";
    } catch (const EDatabaseError& erro) {
        EXPECT_TRUE(erro.Message().contains("UNQ_MDF_SERIE_NMDF")) << erro.Message().toStdString();
    }
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM MDF WHERE NMDF = 7"), 2);

    // Only the newer of the two rows changes, which leaves 7 and 8 in the series and lets the
    // constraint be created.
    sql("UPDATE MDF SET NMDF = 8 WHERE ID = (SELECT MAX(ID) FROM MDF)");
    TTabelas::CriarTabelasOuFalhar(banco.dm());
    EXPECT_FALSE(TTabelas::FaltaEstrutura(banco.dm()));
    // Trying a repeated pair proves that the constraint is in force and not merely listed.
    EXPECT_THROW(sql("INSERT INTO MDF (SERIE, NMDF) VALUES (1, 8)"), EDatabaseError);
}

} // namespace

namespace {

TEST_F(MDFeStore, CloneIsANewDraftWithItsDocumentsRelinked) {
    TMDF m;
    m.Inserir();
    // Clonar moves m.ID_MDF to the new row, so the source's ID is kept here.
    const int origem = m.ID_MDF;
    m.VEIC_PLACA = QStringLiteral("ABC1D23");
    m.CSTAT = 100;
    m.NPROT = QStringLiteral("958260000000001");
    m.Alterar();
    sql(QStringLiteral("UPDATE MDF SET CHAVE = 'K', XML = 'x' WHERE ID = ") + QString::number(origem));
    m.SalvarPercursos({QStringLiteral("MG"), QStringLiteral("RJ")});
    m.InserirCondutor(origem, QStringLiteral("JOSE"), QStringLiteral("52998224725"), QString());
    // The codes are 3304557 and 3304558 and the keys start with "CHAVE 0" and "CHAVE 1". Code
    // minus 3304557 therefore gives back the digit of the key, which the join below uses to see
    // that each document hangs on the right unloading row.
    for (int d = 0; d < 2; ++d) {
        const int desc = m.InserirDescarga(origem, 3304557 + d, QStringLiteral("DESCARGA %1").arg(d));
        for (int k = 0; k < 3; ++k)
            m.InserirDocumentoDescarga(desc, 55, QStringLiteral("CHAVE %1-%2").arg(d).arg(k));
    }
    m.SEGURADORA_RAZAO = QStringLiteral("SEGURADORA");
    m.InserirSeguro();

    ASSERT_TRUE(m.Clonar());
    const int novo = m.ID_MDF;
    ASSERT_NE(novo, origem);
    const QString onde = QStringLiteral(" FROM MDF WHERE ID = ") + QString::number(novo);
    EXPECT_EQ(texto("SELECT NMDF || '/' || CSTAT || '/' || VEIC_PLACA || '/' || COALESCE(NPROT, '')" + onde),
              "151/0/ABC1D23/");
    EXPECT_TRUE(nulo("SELECT CHAVE" + onde));
    EXPECT_TRUE(nulo("SELECT XML" + onde));
    EXPECT_EQ(config.NumeroMDF(), 152);
    const QString filhas = QStringLiteral(" WHERE ID_MDF = ") + QString::number(novo);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM MDF_PERCURSOS" + filhas), 2);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM MDF_CONDUTORES" + filhas), 1);
    // The source does have an insurance row; a clone starts without one.
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM MDF_SEGURO" + filhas), 0);
    // Each new unloading row holds its own three documents.
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM MDF_DESC_DOCS D JOIN MDF_DESCARGAS G ON D.ID_DESCARGA = G.ID" +
                      QStringLiteral(" WHERE G.ID_MDF = ") + QString::number(novo) +
                      QStringLiteral(" AND D.CHAVE STARTING WITH 'CHAVE ' || (G.CMUNDESCARGA - 3304557)")),
              6);
    // Six documents of the source and six copies: relinking must not move the originals.
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM MDF_DESC_DOCS"), 12);
}

TEST_F(MDFeStore, CloneThatFailsLeavesNothingAndGivesTheNumberBack) {
    const int origem = novoMDF();
    TMDF m;
    m.ID_MDF = origem;
    m.InserirReboque({});
    // The source's trailer satisfies the check, so the constraint can be added; a copy carrying
    // another ID_MDF is refused, which makes the clone fail midway.
    sql("ALTER TABLE MDF_REBOQUES ADD CONSTRAINT CK_REBOQUE_CLONE CHECK (ID_MDF = " +
        QString::number(origem) + ")");
    try {
        m.Clonar();
        FAIL() << "the clone went through";
    } catch (const EDatabaseError& erro) {
        EXPECT_TRUE(erro.Message().startsWith("Erro ao inserir MDF_REBOQUES!\r"))
            << erro.Message().toStdString();
    }
    EXPECT_EQ(m.ID_MDF, origem);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM MDF"), 1);
    // The source took 150, so 151 is the number the clone took and gave back.
    EXPECT_EQ(config.NumeroMDF(), 151);
}

} // namespace

namespace {

// A clone that fails while copying one child table names that table's step, as the other steps do, and
// leaves nothing behind.
struct PassoClone {
    // Also the name expected in the error message.
    const char* tabela;
    const char* pai; // the column the failing row is checked on
};

class MDFeCloneFalha : public BaseMDFe, public ::testing::WithParamInterface<PassoClone> {};

TEST_P(MDFeCloneFalha, EachChildTableNamesItsOwnInsertStep) {
    const int origem = novoMDF();
    TMDF m;
    m.ID_MDF = origem;
    m.SalvarCarregamentos({{QStringLiteral("BELO HORIZONTE"), 3106200}});
    m.InserirCondutor(origem, QStringLiteral("JOSE"), QStringLiteral("52998224725"), QString());
    const int descarga = m.InserirDescarga(origem, 3304557, QStringLiteral("RIO DE JANEIRO"));
    m.InserirDocumentoDescarga(descarga, 55, QStringLiteral("35260311222333000181550010000001231000003690"));
    m.SalvarPercursos({QStringLiteral("RJ")});
    m.InserirReboque({});
    const QString pai = QLatin1String(GetParam().pai);
    // Documents point at an unloading row and not at the manifest, so the value allowed for them
    // is the unloading's ID. In both cases the source's own row passes and its copy does not.
    sql(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT CK_CLONE_FALHA CHECK (%2 = %3)")
            .arg(QLatin1String(GetParam().tabela), pai)
            .arg(pai == QLatin1String("ID_MDF") ? origem : descarga));
    const QString esperado = QStringLiteral("Erro ao inserir %1!\r").arg(QLatin1String(GetParam().tabela));
    try {
        m.Clonar();
        FAIL() << "the clone went through";
    } catch (const EDatabaseError& erro) {
        EXPECT_TRUE(erro.Message().startsWith(esperado)) << erro.Message().toStdString();
    }
    EXPECT_EQ(m.ID_MDF, origem);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM MDF"), 1);
    // A document can only be copied once its new unloading row has an ID, so for MDF_DESC_DOCS
    // this count shows that an unloading already copied is undone too.
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM MDF_DESCARGAS"), 1);
    EXPECT_EQ(config.NumeroMDF(), 151);
}

// The last argument names each run after its table without underscores, which GoogleTest asks to
// keep out of test names: MDF_DESC_DOCS becomes MDFDESCDOCS.
INSTANTIATE_TEST_SUITE_P(
    Tabelas, MDFeCloneFalha,
    ::testing::Values(PassoClone{"MDF_CARREGA", "ID_MDF"}, PassoClone{"MDF_CONDUTORES", "ID_MDF"},
                      PassoClone{"MDF_DESCARGAS", "ID_MDF"}, PassoClone{"MDF_DESC_DOCS", "ID_DESCARGA"},
                      PassoClone{"MDF_PERCURSOS", "ID_MDF"}, PassoClone{"MDF_REBOQUES", "ID_MDF"}),
    [](const auto& info) { return QString::fromLatin1(info.param.tabela).remove(u'_').toStdString(); });

} // namespace
