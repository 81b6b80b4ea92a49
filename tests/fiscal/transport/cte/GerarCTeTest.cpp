// The CT-e document built from stored records: written by the CT-e writer, signed with the test A1 and
// checked by xmllint against the official schema and by xmlsec1; then the groups the record selects.
#include "tests/fiscal/transport/cte/BaseCTe.h"

#include "cte/services/McCTe.h"
#include "cte/services/McCTeConhecimentos.h"
#include "tests/cte/escrita/EscritaCTeTeste.h"
#include "tests/fiscal/transport/cte/AssinaturaCTe.h"
#include "tests/support/ChavesAlfanumericas.h"
#include "tests/support/RelogioFalso.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/CamposXml.h"
#include "tests/support/fiscal/FusoFixo.h"

#include <QRegularExpression>

#include <utility>
#include <vector>

using documentoscte::consultar;
using documentoscte::contar;
using testecte::BaseCTe;

namespace {

Currency reais(const char* v) {
    return Currency::fromDouble(QString::fromLatin1(v).toDouble());
}

// Each test starts with four registered parties; registro() stores a CT-e that points to them and
// carga() adds a cargo line to it. The tests then open a fresh TCTE, give it only the ID and
// build, so what reaches the document comes from the database and not from fields left in memory.
class GerarCTe : public BaseCTe {
  protected:
    // Both are members, so they are in place before SetUp runs and last for the whole test. The
    // field-by-field test compares the emission moment as full text, 2026-03-07T14:05:09-03:00,
    // which holds only with the clock and the zone under the test's control.
    testsupport::FusoFixo fuso;
    testsupport::RelogioFalso relogio;
    // Client ids, filled by SetUp and read by registro(). There is none for a receiver: registro()
    // leaves that column alone, which is why the first test expects no receb group.
    int remetente = 0, destinatario = 0, tomador = 0, expedidor = 0;

    void SetUp() override {
        BaseCTe::SetUp();
        remetente = cliente("REMETENTE LTDA", "11222333000181");
        // The CNPJ is left empty and only a CPF is given, so the dest group has to choose the CPF
        // element. The sender, with a CNPJ only, covers the other choice.
        destinatario = cliente("DESTINATARIO", "", "52998224725");
        tomador = cliente("TOMADOR SA", "11444777000161");
        // The previous carrier has its state inscription (the writer always writes its state).
        sql(QStringLiteral("UPDATE CLIENTES SET IE = '81234567' WHERE ID = %1").arg(tomador));
        // Only the last telephone is given, so the document's fone shows whether the second number
        // is taken when the first is empty.
        expedidor = cliente("EXPEDIDOR", "", "11144477735", "", "21999990000");
    }

    // A saved CT-e with the parties, TOMA and CST given; returns its id.
    int registro(int toma, int cst) {
        // The record is stored in two steps: Salvar after the general fields, then SalvarICMS
        // after the tax values. No cargo, invoice key or previous document is added, so a test
        // that needs one inserts it itself, and the tests about missing cargo can start from here.
        TCTE e;
        e.Inserir();
        e.TOMA = toma;
        e.CST = cst;
        // The taker column points to a party of its own only with TOMA 4. With 0 to 3 it holds the
        // recipient, and the document then names the taker by code alone, in toma3.
        e.ID_TOMADOR = toma == 4 ? tomador : destinatario;
        e.ID_REMETENTE = remetente;
        e.ID_DESTINATARIO = destinatario;
        e.ID_EXPEDIDOR = expedidor;
        e.VTPREST = reais("1500.50");
        e.VREC = reais("1500.50");
        e.VCARGA = reais("25000");
        e.CMUNINI = 3550308;
        e.XMUNINI = QStringLiteral("SAO PAULO");
        e.UFINI = QStringLiteral("SP");
        e.CMUNFIM = 3304557;
        e.XMUNFIM = QStringLiteral("RIO DE JANEIRO");
        e.UFFIM = QStringLiteral("RJ");
        e.PROPRED = QStringLiteral("MOVEIS");
        e.RNTRC = QStringLiteral("12345678");
        e.XOBS = QStringLiteral("ENTREGA AGENDADA");
        e.Salvar();
        // Values for all the tax groups are stored whatever the CST, so the CST alone decides what
        // is written. The figures agree with each other: 12% of 1500.50 is 180.06, and 7% is
        // 105.035, rounded to 105.04. A record with CST 41 therefore holds 180.06 and must still
        // write no vICMS.
        e.VBC = reais("1500.50");
        e.PICMS = reais("12");
        e.VICMS = reais("180.06");
        e.PREDBC = reais("10");
        e.VCRED = reais("1");
        e.VBCOUTRAUF = reais("1500.50");
        e.PICMSOUTRAUF = reais("7");
        e.VICMSOUTRAUF = reais("105.04");
        e.SalvarICMS();
        return e.ID_CTE;
    }
    // One cargo line of the CT-e `id`, as its window stores it.
    static void carga(int id) {
        // The object is not loaded first: the ID and the three cargo fields are all that is set
        // before InserirInfCarga.
        TCTE e;
        e.ID_CTE = id;
        e.CUNID = 1;
        e.TPMED = QStringLiteral("PESO BRUTO");
        e.QCARGA = reais("10.5");
        e.InserirInfCarga();
    }
};

TEST_F(GerarCTe, DocumentFromStoredRecordsIsSchemaValidAndSigned) {
    const int id = registro(4, 0);
    config.SetVersaoAplicativo(QStringLiteral("Mercanta 9.1"));
    TCTE e;
    e.ID_CTE = id;
    // One line for each of the units 1, 2 and 3. The document must list them in this order, each
    // code padded to two digits: 01, 02, 03.
    for (int unidade : {1, 2, 3}) {
        e.CUNID = unidade;
        e.TPMED = QStringLiteral("MEDIDA %1").arg(unidade);
        e.QCARGA = reais("10.5");
        e.InserirInfCarga();
    }
    // CHAVE is a single field shared by InserirChave and InserirChaveAnterior, so it is set again
    // before each call; the method called decides whether the key becomes an invoice or a previous
    // CT-e.
    e.CHAVE = testecte::kChaveNFe;
    e.InserirChave();
    e.CHAVE = testecte::kChaveNFe2;
    e.InserirChave();
    // The issuer has to be the one the key names. After the state and year-month, 352603, the key
    // carries 11444777000161, which is the CNPJ of `tomador`; with another client the build would
    // refuse the pair, as PreviousKeyOfAnotherIssuerIsRefusedByName shows.
    e.ID_EMISSOR_CTE_ANT = tomador;
    e.CHAVE = QStringLiteral("35260311444777000161570010000000771000007779");
    e.InserirChaveAnterior();

    cte::TCTe doc;
    e.MontarCTe(doc);
    // After the build the object holds nothing of the record but its ID: NCT is 0 here while the
    // document carries 1250. A caller that needs a field afterwards must load it again, and the
    // kept ID is what lets the same object build a second time below.
    EXPECT_EQ(e.ID_CTE, id);
    EXPECT_EQ(e.NCT, 0);
    EXPECT_EQ(e.VTPREST, Currency());
    EXPECT_TRUE(e.XOBS.isEmpty());

    QString chave;
    const QString s = testecte::AssinadoCTe(doc, QStringLiteral("CTe"), QStringLiteral("cte_v4.00.xsd"),
                                            QStringLiteral("cte"), QStringLiteral("registro"), chave);
    // An assertion and not an expectation, because this key is stored in the record further down
    // and the second build depends on it.
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(documentoscte::valor(s, "//c:ide/c:nCT"), "1250");
    EXPECT_EQ(documentoscte::valor(s, "//c:ide/c:mod"), "57");
    EXPECT_EQ(documentoscte::valor(s, "//c:ide/c:verProc"), "Mercanta 9.1");
    EXPECT_EQ(documentoscte::valor(s, "//c:ide/c:tpAmb"), "2");
    EXPECT_EQ(documentoscte::valor(s, "//c:ide/c:UFEnv"), "SP");
    EXPECT_EQ(documentoscte::valor(s, "//c:ide/c:toma4/c:toma"), "4");
    EXPECT_EQ(documentoscte::valor(s, "//c:ide/c:toma4/c:CNPJ"), "11444777000161");
    EXPECT_EQ(documentoscte::valor(s, "//c:ide/c:toma4/c:email"),
              "CLIENTE@EXEMPLO.COM.BR"); // as the register keeps it
    // The two taker groups exclude each other: TOMA 4 writes toma4 with the party's data, 0 to 3
    // write toma3 with just the code. TakerAndTaxGroupsFollowTheRecord checks the opposite side.
    EXPECT_EQ(contar(s, "//c:ide/c:toma3"), 0);
    EXPECT_EQ(contar(s, "//c:ide/c:indGlobalizado"), 0);
    // The numeric code is random, eight digits and never the number itself.
    const QString cct = documentoscte::valor(s, "//c:ide/c:cCT");
    EXPECT_EQ(cct.size(), 8);
    EXPECT_NE(cct.toInt(), 1250);
    EXPECT_EQ(documentoscte::valor(s, "//c:compl/c:xObs"), "ENTREGA AGENDADA");
    EXPECT_EQ(documentoscte::valor(s, "//c:emit/c:CRT"), "3");
    EXPECT_EQ(documentoscte::valor(s, "//c:rem/c:CNPJ"), "11222333000181");
    EXPECT_EQ(documentoscte::valor(s, "//c:rem/c:xFant"), "FANT REMETENTE LTDA");
    EXPECT_EQ(documentoscte::valor(s, "//c:dest/c:CPF"), "52998224725");
    EXPECT_EQ(documentoscte::valor(s, "//c:exped/c:fone"), "21999990000"); // only Fone2
    EXPECT_EQ(contar(s, "//c:receb"), 0);
    EXPECT_EQ(documentoscte::valor(s, "//c:vPrest/c:vTPrest"), "1500.50");
    EXPECT_EQ(contar(s, "//c:vPrest/c:Comp"), 0);
    EXPECT_EQ(documentoscte::valor(s, "//c:ICMS00/c:vICMS"), "180.06");
    EXPECT_EQ(documentoscte::valor(s, "//c:infCarga/c:vCargaAverb"), "25000.00");
    EXPECT_EQ(consultar(s, "//c:infCarga/c:infQ/c:cUnid"), (QStringList{"01", "02", "03"}));
    EXPECT_EQ(consultar(s, "//c:infDoc/c:infNFe/c:chave"),
              (QStringList{testecte::kChaveNFe, testecte::kChaveNFe2}));
    EXPECT_EQ(documentoscte::valor(s, "//c:docAnt/c:emiDocAnt/c:xNome"), "TOMADOR SA");
    EXPECT_EQ(documentoscte::valor(s, "//c:docAnt//c:idDocAntEle/c:chCTe"),
              "35260311444777000161570010000000771000007779");
    EXPECT_EQ(documentoscte::valor(s, "//c:rodo/c:RNTRC"), "12345678");

    // A second build of the same row keeps its numeric code once the key is stored.
    sql(QStringLiteral("UPDATE CTE SET CHAVE = '%1' WHERE ID = %2").arg(chave).arg(id));
    // The key carries the numeric code in its 36th to 43rd characters: in
    // 35260311444777000161570010000000771000007779 it is 00000777. A new random code would
    // contradict the stored key, so the rebuild must give the same one. The comparison is between
    // integers, so leading zeros do not matter.
    cte::TCTe outra;
    e.MontarCTe(outra);
    EXPECT_EQ(outra.ide.cCT, cct.toInt());
}

TEST_F(GerarCTe, TakerAndTaxGroupsFollowTheRecord) {
    // `cst` is the record's code and `cstEscrito` the text expected in the document. They differ
    // for 1000 and 1001, codes of the record alone: both are written as 90, and only the group's
    // name, `grupo`, tells them apart.
    struct Caso {
        int toma, cst;
        const char* grupo;
        const char* cstEscrito;
    };
    // Together the rows pass through TOMA 0 to 3 and show that 40, 41 and 51 share one group. CST
    // 1000 and 1001 select ICMSOutraUF and ICMSSN although their written CST is the same as that
    // of ICMS90.
    const Caso casos[] = {
        {3, 0, "ICMS00", "00"},    {0, 40, "ICMS45", "40"}, {1, 41, "ICMS45", "41"},
        {2, 51, "ICMS45", "51"},   {3, 90, "ICMS90", "90"}, {3, 1000, "ICMSOutraUF", "90"},
        {3, 1001, "ICMSSN", "90"},
    };
    for (const Caso& caso : casos) {
        const int id = registro(caso.toma, caso.cst);
        TCTE e;
        e.ID_CTE = id;
        cte::TCTe doc;
        // These records have no cargo line and MontarCTe still builds them. The refusal for
        // missing cargo belongs to GerarCTe called with true, so calling MontarCTe directly lets a
        // test look at one group without completing the record.
        e.MontarCTe(doc);
        QString chave;
        const QString s = testecte::EscritoCTe(doc, chave);
        const QString onde = QStringLiteral("TOMA %1 CST %2").arg(caso.toma).arg(caso.cst);
        EXPECT_EQ(documentoscte::valor(s, "//c:ide/c:toma3/c:toma"), QString::number(caso.toma))
            << onde.toStdString();
        EXPECT_EQ(contar(s, "//c:ide/c:toma4"), 0);
        // The group is found by position, as the child of ICMS, and local-name gives its name
        // without the namespace prefix. A wrong choice of group therefore fails with the name that
        // was really written.
        EXPECT_EQ(documentoscte::valor(s, "local-name(//c:imp/c:ICMS/*)"), caso.grupo) << onde.toStdString();
        EXPECT_EQ(documentoscte::valor(s, "//c:imp/c:ICMS/*/c:CST"), caso.cstEscrito) << onde.toStdString();
        EXPECT_EQ(contar(s, "//c:infNFe"), 0);
        if (caso.cst == 1001) {
            EXPECT_EQ(documentoscte::valor(s, "//c:ICMSSN/c:indSN"), "1");
        }
        // The record holds 180.06 as its tax value, so this shows that the value is left out
        // because of the CST and not because it was empty.
        if (caso.cst == 41) {
            EXPECT_EQ(contar(s, "//c:ICMS45/c:vICMS"), 0);
        }
        if (caso.cst == 1000) {
            EXPECT_EQ(documentoscte::valor(s, "//c:ICMSOutraUF/c:vICMSOutraUF"), "105.04");
        }
    }
}

// What the build cannot fill, or would send empty, is told by name before anything is signed: a type other
// than normal, no cargo quantity, CST 00 without its base, rate and value.
TEST_F(GerarCTe, UnfillableTypeNoCargoAndCst00WithoutTaxAreToldByName) {
    const int id = registro(3, 0);
    // New objects on every call, so each attempt reads the record as it stands in the database and
    // sees the changes made between calls. The text returned is the failure's message. The empty
    // list shows that the refusal came before a document was added.
    auto gerar = [&] {
        TCTE e;
        e.ID_CTE = id;
        cte::TMcCTe mc;
        const QString r = testsupport::falha([&] { e.GerarCTe(mc, true); });
        EXPECT_EQ(mc.Conhecimentos().Count(), 0);
        return r;
    };
    EXPECT_EQ(gerar(),
              QStringLiteral("Informe a quantidade da carga do CT-e no botão \"Informações da Carga\"."));
    carga(id);
    {
        TCTE e;
        e.ID_CTE = id;
        // Both loads come before the clearing, so that the object holds the stored values of the
        // fields that are not cleared when SalvarICMS writes. The cargo line was added just
        // before; without it the cargo message would come first and hide this one.
        e.Carregar();
        e.CarregarICMS();
        e.VBC = e.PICMS = e.VICMS = Currency();
        e.SalvarICMS();
    }
    EXPECT_EQ(gerar(), QStringLiteral("CST 00 - tributação normal do ICMS: informe a base de cálculo, a "
                                      "alíquota e o valor do ICMS no botão \"ICMS\"."));
    // The tax is still zeroed when these types are tried, yet the message expected is the type's:
    // the type is checked before the CST 00 values. Only the start of each message is compared, so
    // the advice that follows it can change freely.
    const struct {
        int tipo;
        const char* inicio;
    } tipos[] = {{1, "O tipo de CT-e \"Complemento\" não pode ser emitido"},
                 {2, "O tipo de CT-e \"Anulação\" não existe no leiaute 4.00"},
                 {3, "O tipo de CT-e \"Substituto\" não pode ser emitido"}};
    for (const auto& t : tipos) {
        sql(QStringLiteral("UPDATE CTE SET TPCTE = %1 WHERE ID = %2").arg(t.tipo).arg(id));
        EXPECT_TRUE(gerar().startsWith(QString::fromUtf8(t.inicio))) << t.tipo;
    }
}

// Every users' text as a party's document: one that is no valid CNPJ nor CPF is refused by the party's
// name, as typed with its letters, before a clone takes a number and before the build is signed; a valid
// one (letters included, which the layout takes) is written exactly, a CNPJ never as a CPF.
TEST_F(GerarCTe, ParteDeDocumentoInvalidoRecusadaPeloNomeAntesDoNumeroEDaAssinatura) {
    const int id = registro(4, 0);
    // The accepted texts go all the way through GerarCTe, which also sets up the component, so a
    // certificate that opens with this password is needed. Without it the valid cases would fail
    // for a reason that has nothing to do with the party's document.
    config.SetNFCertA1(true);
    config.SetNF_LocalCertA1(testsupport::certificadoA1(QStringLiteral("cliente")));
    config.SetNFCertSenha(QStringLiteral("1234"));
    // Builds the expected message from the document without punctuation and the party's name with
    // its article. Both values go in one arg call, so the first is not searched for the second's
    // placeholder.
    auto recusa = [](const QString& compacto, const char* parte) {
        return QStringLiteral("O CNPJ/CPF %1 informado para %2 não é válido: confira os dígitos.")
            .arg(compacto, QString::fromUtf8(parte));
    };
    // Tries the same record by both ways, the clone and the build. An empty `esperado` means the
    // document must be accepted; otherwise it is the exact message expected from both. `elemento`
    // and `compacto` are used only after an acceptance, to find the party in the XML, so a refusal
    // may pass an empty element.
    auto tentar = [&](const QString& esperado, const char* elemento, const QString& compacto) {
        // Taken before the clone: a refused clone must leave both the next number and the count of
        // rows as they were, while an accepted one adds exactly one row.
        const int numero = config.NumeroCTE();
        const int linhas = inteiro(QStringLiteral("SELECT COUNT(*) FROM CTE"));
        TCTE clone;
        clone.ID_CTE = id;
        const QString semFalha = QStringLiteral("sem exceção");
        EXPECT_EQ(testsupport::falha([&] { clone.Clonar(); }), esperado.isEmpty() ? semFalha : esperado);
        EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM CTE")), linhas + (esperado.isEmpty() ? 1 : 0));
        if (!esperado.isEmpty()) {
            EXPECT_EQ(config.NumeroCTE(), numero);
        }
        // A second object, so that the build starts from the original record's ID and not from
        // whatever the clone left in its fields.
        TCTE e;
        e.ID_CTE = id;
        cte::TMcCTe mc;
        // With false, a record without cargo is built, which the accepted cases rely on since
        // registro() adds none. With true the same record would be refused for its missing
        // quantity.
        EXPECT_EQ(testsupport::falha([&] { e.GerarCTe(mc, false); }),
                  esperado.isEmpty() ? semFalha : esperado);
        if (!esperado.isEmpty()) {
            EXPECT_EQ(mc.Conhecimentos().Count(), 0);
            return;
        }
        // Inside a lambda an assertion leaves only the lambda: the loop goes on with the next
        // text. It guards the access to the first item just below.
        ASSERT_EQ(mc.Conhecimentos().Count(), 1);
        const QString s = mc.Conhecimentos().GetItem(0).XMLOriginal();
        // Eleven characters with no letter make a CPF, anything else a CNPJ: 52998224725 is looked
        // for under CPF, 12ABC34501DE35 under CNPJ. Only accepted texts get this far.
        const QString tipo = compacto.size() == 11 && !compacto.contains(QRegularExpression(u"[A-Z]"_qs))
                                 ? u"CPF"_qs
                                 : u"CNPJ"_qs;
        EXPECT_EQ(
            documentoscte::valor(
                s, QStringLiteral("//c:%1/c:%2").arg(QLatin1String(elemento), tipo).toUtf8().constData()),
            compacto);
    };
    for (const chaves::TextoDocumento& t : chaves::TextosDocumento) {
        const QString compacto = QString::fromLatin1(t.compacto);
        SCOPED_TRACE(t.texto);
        // Each text is put in the CNPJ column, a CPF included, and the CPF column is emptied. The
        // document must therefore choose the element from the text itself and not from the column
        // where it was stored.
        sql(QStringLiteral("UPDATE CLIENTES SET CNPJ = '%1', CPF = NULL WHERE ID = %2")
                .arg(compacto)
                .arg(remetente));
        tentar(t.tipo == chaves::TextoDocumento::Invalido ? recusa(compacto, "o remetente") : QString(),
               "rem", compacto);
    }
    // The sender gets a valid document back, so that the refusals below can come only from the
    // party under test.
    sql(QStringLiteral("UPDATE CLIENTES SET CNPJ = '11222333000181' WHERE ID = %1").arg(remetente));
    // Each party by its name; the taker only when the CT-e names its own (TOMA 4).
    const int errado = cliente("DIGITO ERRADO", chaves::CnpjAlfaDigitoErrado);
    const QString motivo = chaves::CnpjAlfaDigitoErrado;
    for (const auto& [coluna, parte] :
         {std::pair{"ID_TOMADOR", "o tomador do serviço"}, std::pair{"ID_DESTINATARIO", "o destinatário"},
          std::pair{"ID_EXPEDIDOR", "o expedidor"}, std::pair{"ID_RECEBEDOR", "o recebedor"}}) {
        SCOPED_TRACE(coluna);
        // The column's value is kept so that it can be put back after the attempt. The receiver
        // has none in this record, and the restoring update writes NULL for anything that is not a
        // positive id.
        const int antes =
            inteiro(QStringLiteral("SELECT %1 FROM CTE WHERE ID = %2").arg(QLatin1String(coluna)).arg(id));
        sql(QStringLiteral("UPDATE CTE SET %1 = %2 WHERE ID = %3")
                .arg(QLatin1String(coluna))
                .arg(errado)
                .arg(id));
        tentar(recusa(motivo, parte), "", motivo);
        // Without this the wrong client would stay in the column, and the next turn could be
        // refused under the name of the earlier party.
        sql(QStringLiteral("UPDATE CTE SET %1 = %2 WHERE ID = %3")
                .arg(QLatin1String(coluna), antes > 0 ? QString::number(antes) : u"NULL"_qs)
                .arg(id));
    }
    // The previous document's issuer is built, not cloned.
    TCTE e;
    e.ID_CTE = id;
    e.ID_EMISSOR_CTE_ANT = errado;
    // The key names 11222333000181, which is not the wrong client's document either. The message
    // expected is still the one for the invalid document, so that check is made before the key is
    // compared with its issuer.
    e.CHAVE = QStringLiteral("35260311222333000181570010000000771000007779");
    e.InserirChaveAnterior();
    cte::TMcCTe mc;
    EXPECT_EQ(testsupport::falha([&] { e.GerarCTe(mc, false); }),
              recusa(motivo, "o emitente de um documento anterior"));
}

// A previous CT-e's key stored under an issuer it does not name (a row of an older database) is refused by
// name before anything is built, never sent as that issuer's document; a lettered key under its own issuer
// builds.
TEST_F(GerarCTe, PreviousKeyOfAnotherIssuerIsRefusedByName) {
    const int id = registro(3, 1001);
    const int alfa = cliente("ANTERIOR ALFA", chaves::CnpjAlfa);
    const QString chaveAlfa = QString::fromLatin1(chaves::Casos[1].chave);
    TCTE e;
    e.ID_CTE = id;
    e.ID_EMISSOR_CTE_ANT = tomador;
    e.CHAVE = chaveAlfa;
    // The mismatched pair is stored without complaint here; the refusal tested is the one made at
    // the build, which is what covers rows already in the database.
    e.InserirChaveAnterior();
    cte::TMcCTe mc;
    EXPECT_EQ(testsupport::falha([&] { e.GerarCTe(mc, false); }),
              QStringLiteral("A chave ") + chaveAlfa +
                  QStringLiteral(
                      " é de um CT-e emitido por CNPJ 12ABC34501DE35, e o emissor escolhido, TOMADOR SA, "
                      "tem CNPJ 11444777000161: escolha o emissor da chave."));
    EXPECT_EQ(mc.Conhecimentos().Count(), 0);
    // Only the issuer is changed and the key stays the same, so the build that follows shows that
    // the mismatch was the whole cause of the refusal and that letters in the key are accepted.
    sql(QStringLiteral("UPDATE CTE_CHAVES_ANT_CTE SET ID_EMISSOR = %1 WHERE ID_CTE = %2").arg(alfa).arg(id));
    cte::TCTe doc;
    e.MontarCTe(doc);
    ASSERT_EQ(doc.infCTeNorm.docAnt.emiDocAnt.Count(), 1);
    EXPECT_EQ(doc.infCTeNorm.docAnt.emiDocAnt[0]->CNPJCPF, chaves::CnpjAlfa);
}

TEST_F(GerarCTe, InvalidIssuerRegimeWarnsOnceAndStillBuilds) {
    const int id = registro(3, 1001);
    config.SetCRT_Emissor(0);
    banco.dialogos().avisos.clear();
    TCTE e;
    e.ID_CTE = id;
    cte::TCTe doc;
    e.MontarCTe(doc);
    // The whole list is compared, so a repeated warning would fail as well as a missing one. It is
    // emptied just before the build, so earlier messages do not count.
    EXPECT_EQ(banco.dialogos().avisos, QStringList{QStringLiteral("CRT Inválido!")});
    QString chave;
    const QString s = testecte::EscritoCTe(doc, chave, false);
    EXPECT_EQ(chave.size(), 44);
    // The regime is mandatory in layout 4.00: with none it is written empty, with the writer's alert.
    EXPECT_EQ(contar(s, "//c:emit/c:CRT"), 1);
    EXPECT_EQ(documentoscte::valor(s, "//c:emit/c:CRT"), QString());
}

// Built in contingency, the CT-e's model carries the moment and the justification, spelt out.
TEST_F(GerarCTe, ContingencyJustificationIsSpeltOut) {
    const int id = registro(3, 1001);
    // The flag is on only while the document is built and is turned off before the checks. The
    // document keeps its own copy of the text and the moment; the text ends with the issuer's
    // state, as in SEFAZ-SP.
    config.SetNFContigencia(true);
    TCTE e;
    e.ID_CTE = id;
    cte::TCTe doc;
    e.MontarCTe(doc);
    config.SetNFContigencia(false);
    EXPECT_EQ(doc.ide.xJust,
              QStringLiteral("Contingência por motivo de indisponibilidade no serviço da SEFAZ-") +
                  config.UFEmissor());
    EXPECT_EQ(doc.ide.dhCont, doc.ide.dhEmi);
}

// A shop set to sign with an A1 file that is missing is left without a certificate (signing then fails
// with the component's error), never with the store's certificate of another serial number.
TEST_F(GerarCTe, MissingA1FileLoadsNoOtherCertificate) {
    config.SetNFCertA1(true);
    config.SetNF_LocalCertA1(QStringLiteral("/nao/existe/certificado.pfx"));
    // A serial number is configured on purpose: without one, an empty NumeroSerie would prove
    // nothing. With it, the check shows that the missing file does not lead to the certificate of
    // the store.
    config.SetCertSerialWindows(QStringLiteral("7F00"));
    TCTE e;
    cte::TMcCTe mc;
    EXPECT_FALSE(e.ConfigurarMc(mc));
    EXPECT_TRUE(mc.Configuracoes().Certificados().NumeroSerie().isEmpty());
    EXPECT_TRUE(mc.Configuracoes().Certificados().ArquivoPFX().isEmpty());
}

// The document is built before the component is set up: a certificate that cannot be opened (a wrong
// password) raises out of GerarCTe after the regime's warning, with the document in the list, unsigned,
// and the record cleared but for its ID.
TEST_F(GerarCTe, CertificateThatCannotBeOpenedLeavesTheBuiltDocumentUnsigned) {
    const int id = registro(3, 1001);
    // GerarCTe is called with true, so without a cargo line it would stop at the missing quantity
    // and never reach the certificate. CST 1001 likewise avoids the CST 00 check.
    carga(id);
    config.SetCRT_Emissor(0);
    config.SetNFCertA1(true);
    config.SetNF_LocalCertA1(testsupport::certificadoA1(QStringLiteral("cliente")));
    config.SetNFCertSenha(QStringLiteral("senha errada"));
    banco.dialogos().avisos.clear();
    TCTE e;
    e.ID_CTE = id;
    cte::TMcCTe mc;
    EXPECT_ANY_THROW(e.GerarCTe(mc, true));
    // The invalid regime serves as a trace: its warning is given during the build, so finding it
    // after the exception shows that the build ran before the certificate was opened.
    EXPECT_EQ(banco.dialogos().avisos, QStringList{QStringLiteral("CRT Inválido!")});
    ASSERT_EQ(mc.Conhecimentos().Count(), 1);
    EXPECT_EQ(mc.Conhecimentos().GetItem(0).CTe().ide.nCT, 1250);
    // The document stays in the list after the failure, so a count of one does not mean it is
    // signed; the empty digest is what tells.
    EXPECT_TRUE(mc.Conhecimentos().GetItem(0).CTe().signature.DigestValue.isEmpty());
    EXPECT_EQ(e.ID_CTE, id);
    EXPECT_EQ(e.NCT, 0);
}

// Every column the builder reads, each with its own recognisable value (five parties in five towns, none
// the issuer's, CNPJs with letters among them), against every element of the signed CT-e; once with a
// numeric issuer in homologation, a taker of its own and ICMS 90, once in production (the parties' own
// names) with an issuer whose CNPJ has letters, the receiver as taker and ICMS of another state.
struct CasoCampos {
    // Used as the suffix of the test's name, where GoogleTest takes only letters, digits and
    // underscores, and it must differ between cases.
    const char* nome;
    const char* cnpjEmissor;
    int toma, cst, indIEToma;
    bool globalizado, producao;
};

// It inherits the fixture's SetUp, so the four simple parties are registered here too, but the
// record uses only the ones defined below. The tests of GerarCTe are not repeated for this class.
class CamposCTe : public GerarCTe, public ::testing::WithParamInterface<CasoCampos> {
  protected:
    static constexpr testecte::ParteCTe kTomador{"7K3M9P2Q000198",
                                                 "",
                                                 "9012345678",
                                                 "TOMADORA ALFA LTDA",
                                                 "ALFA LOGISTICA",
                                                 "4133214455",
                                                 "",
                                                 "contas@alfalog.com.br",
                                                 "AV SETE DE SETEMBRO",
                                                 "1500",
                                                 "CONJ 12",
                                                 "REBOUCAS",
                                                 4106902,
                                                 "CURITIBA",
                                                 "PR",
                                                 "80230010",
                                                 1};
    static constexpr testecte::ParteCTe kRemetente{"60701190000104",
                                                   "",
                                                   "1234567890",
                                                   "REMETENTE INDUSTRIA SA",
                                                   "REMIND",
                                                   "1932451234",
                                                   "",
                                                   "rem@remind.com.br",
                                                   "RUA BARAO DE JAGUARA",
                                                   "901",
                                                   "GALPAO 2",
                                                   "BOTAFOGO",
                                                   3509502,
                                                   "CAMPINAS",
                                                   "SP",
                                                   "13015000",
                                                   1};
    // The first telephone is empty, so the expected fone is the second, 3134567788. The stored
    // trade name and e-mail are not expected in the exped group.
    static constexpr testecte::ParteCTe kExpedidor{"ZX81YW45V00146",
                                                   "",
                                                   "7788990011",
                                                   "EXPEDICAO ZX LTDA",
                                                   "ZX EXP",
                                                   "",
                                                   "3134567788",
                                                   "exp@zx.com.br",
                                                   "RUA DA BAHIA",
                                                   "2200",
                                                   "DOCA 4",
                                                   "LOURDES",
                                                   3106200,
                                                   "BELO HORIZONTE",
                                                   "MG",
                                                   "30160011",
                                                   1};
    // The one party here identified by a CPF: its empty CNPJ makes parte() expect the CPF element.
    static constexpr testecte::ParteCTe kRecebedor{"",
                                                   "86420975310",
                                                   "5566778899",
                                                   "JOAO RECEBEDOR",
                                                   "JR",
                                                   "5133221100",
                                                   "",
                                                   "joao@rec.com.br",
                                                   "RUA DOS ANDRADAS",
                                                   "745",
                                                   "LOJA 1",
                                                   "CENTRO HISTORICO",
                                                   4314902,
                                                   "PORTO ALEGRE",
                                                   "RS",
                                                   "90020007",
                                                   9};
    static constexpr testecte::ParteCTe kDestinatario{"R2D2C3PO000190",
                                                      "",
                                                      "3344556677",
                                                      "DESTINO COMERCIO LTDA",
                                                      "DESTINO",
                                                      "7132104567",
                                                      "",
                                                      "dest@destino.com.br",
                                                      "AV SETE",
                                                      "300",
                                                      "ANDAR 5",
                                                      "COMERCIO",
                                                      2927408,
                                                      "SALVADOR",
                                                      "BA",
                                                      "40020000",
                                                      1};
    // The previous CT-e's issuer is the lettered CNPJ its key (chaves::Casos[1]) names.
    static constexpr testecte::ParteCTe kAnterior{"12ABC34501DE35",
                                                  "",
                                                  "6677889900",
                                                  "TRANSPORTES ANTERIORES SA",
                                                  "ANTERIORES",
                                                  "6232105544",
                                                  "",
                                                  "ant@anteriores.com.br",
                                                  "AV GOIAS",
                                                  "88",
                                                  "BOX 7",
                                                  "SETOR CENTRAL",
                                                  5208707,
                                                  "GOIANIA",
                                                  "GO",
                                                  "74005010",
                                                  1};

    int inserir(const testecte::ParteCTe& p) { return inteiro(testecte::InsercaoCliente(p)); }

    // The party's elements under `grupo`, its address in `grupo`/`endereco`. In homologation the writer
    // puts its fixed text in the name of every party but the taker.
    static void parte(QMap<QString, QString>& m, const QString& grupo, const QString& endereco,
                      const testecte::ParteCTe& p, bool fantasia, bool email, bool nomeHomologacao) {
        // Prefixes the key with the group and reads the value as UTF-8. Keys are paths below
        // infCte, so the same lambda serves the address once its own prefix is added.
        auto put = [&](const QString& k, const char* v) { m.insert(grupo + u'/' + k, QString::fromUtf8(v)); };
        // The fields are texts that may be empty but not null, so looking at the first character
        // is enough. Just one of the two elements is expected, with the CNPJ first.
        if (*p.CNPJ)
            put(QStringLiteral("CNPJ"), p.CNPJ);
        else
            put(QStringLiteral("CPF"), p.CPF);
        put(QStringLiteral("IE"), p.IE);
        put(QStringLiteral("xNome"),
            nomeHomologacao ? "CTE EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL" : p.RAZAO);
        if (fantasia)
            put(QStringLiteral("xFant"), p.FANTASIA);
        put(QStringLiteral("fone"), *p.TEL1 ? p.TEL1 : p.TEL2);
        if (email) // the client register keeps its texts in upper case
            m.insert(grupo + QStringLiteral("/email"), QString::fromUtf8(p.EMAIL).toUpper());
        // The address keys go through `put` as well, which adds the group: for the sender the
        // street ends up as rem/enderReme/xLgr.
        const QString e = endereco + u'/';
        put(e + "xLgr", p.LOGRADOURO);
        put(e + "nro", p.NUMERO);
        put(e + "xCpl", p.COMPLEMENTO);
        put(e + "xBairro", p.BAIRRO);
        put(e + "cMun", QByteArray::number(p.COD_MUNIC).constData());
        put(e + "xMun", p.MUNICIPIO);
        put(e + "CEP", p.CEP);
        put(e + "UF", p.UF);
        // The country is the same for every party and does not come from the register's fields
        // given above.
        put(e + "cPais", "1058");
        put(e + "xPais", "BRASIL");
    }
};

// Stores one record with a different value in each column, builds and signs it, then compares the
// document with a map of expected paths. Because the values differ, a column that lands in the
// wrong element shows up as a wrong value and not as a lucky match. To cover a new column, give it
// a value of its own here and add its path to the map.
TEST_P(CamposCTe, EveryStoredFieldReachesItsElementAndNothingElse) {
    const CasoCampos& caso = GetParam();
    config.SetCNPJEmissor(QString::fromLatin1(caso.cnpjEmissor));
    config.SetComplementoEmissor(QStringLiteral("SALA 3"));
    config.SetVersaoAplicativo(QStringLiteral("Mercanta 9.1"));
    config.SetNFAmbienteProducao(caso.producao);
    const int idTomador = inserir(kTomador), idRemetente = inserir(kRemetente),
              idExpedidor = inserir(kExpedidor), idRecebedor = inserir(kRecebedor),
              idDestinatario = inserir(kDestinatario), idAnterior = inserir(kAnterior);
    TCTE e;
    e.Inserir();
    // Series and number replace whatever Inserir set, so the expected values do not depend on the
    // configured numbering.
    e.SERIE = 3;
    e.NCT = 98765;
    e.CFOP = 6352;
    e.NATOP = QStringLiteral("PRESTACAO DE SERVICO DE TRANSPORTE INTERESTADUAL");
    e.TPCTE = 0;
    e.INDGLOBALIZADO = caso.globalizado;
    e.TPSERV = 0;
    e.TOMA = caso.toma;
    e.INDIETOMA = caso.indIEToma;
    // The taker's own client is stored in both cases. With TOMA 2 it must not appear in the
    // document, where only the code in toma3 is expected.
    e.ID_TOMADOR = idTomador;
    e.ID_REMETENTE = idRemetente;
    e.ID_EXPEDIDOR = idExpedidor;
    e.ID_RECEBEDOR = idRecebedor;
    e.ID_DESTINATARIO = idDestinatario;
    e.VTPREST = reais("2345.67");
    e.VREC = reais("2100.89");
    e.VCARGA = reais("87654.32");
    e.CST = caso.cst;
    e.CMUNINI = 4113700;
    e.XMUNINI = QStringLiteral("LONDRINA");
    e.UFINI = QStringLiteral("PR");
    e.CMUNFIM = 2611606;
    e.XMUNFIM = QStringLiteral("RECIFE");
    e.UFFIM = QStringLiteral("PE");
    e.PROPRED = QStringLiteral("ELETRODOMESTICOS");
    e.XOUTCAT = QStringLiteral("PALETES FECHADOS");
    e.RNTRC = QStringLiteral("44556677");
    e.XOBS = QStringLiteral("ENTREGA COM AGENDAMENTO 48H");
    // The tax, cargo and key rows that follow belong to this record, so there is no point in going
    // on if it was not saved.
    ASSERT_TRUE(e.Salvar());
    // The values of both tax groups are stored in both cases and differ from each other, so a
    // value taken from the wrong group, 2222.11 for 1987.65 for instance, is caught.
    e.VBC = reais("2222.11");
    e.PICMS = reais("7");
    e.VICMS = reais("155.55");
    e.PREDBC = reais("5.43");
    e.VCRED = reais("12.34");
    e.PREDBCOUTRAUF = reais("3.21");
    e.VBCOUTRAUF = reais("1987.65");
    e.PICMSOUTRAUF = reais("4");
    e.VICMSOUTRAUF = reais("79.51");
    e.SalvarICMS();
    e.CUNID = 1;
    e.TPMED = QStringLiteral("PESO BRUTO");
    // Quantities are written with four decimals: this one uses all of them, and 48.25 below is
    // expected as 48.2500.
    e.QCARGA = reais("1234.5678");
    e.InserirInfCarga();
    e.CUNID = 3;
    e.TPMED = QStringLiteral("CAIXAS");
    e.QCARGA = reais("48.25");
    e.InserirInfCarga();
    e.CHAVE = testecte::kChaveNFe;
    e.InserirChave();
    e.CHAVE = QString::fromLatin1(chaves::Casos[2].chave);
    e.InserirChave();
    e.ID_EMISSOR_CTE_ANT = idAnterior;
    e.CHAVE = QString::fromLatin1(chaves::Casos[1].chave);
    e.InserirChaveAnterior();

    cte::TCTe doc;
    e.MontarCTe(doc);
    EXPECT_TRUE(banco.dialogos().avisos.isEmpty()) << banco.dialogos().avisos.join(u'\n').toStdString();
    QString chave;
    const QString assinado =
        testecte::AssinadoCTe(doc, QStringLiteral("CTe"), QStringLiteral("cte_v4.00.xsd"),
                              QStringLiteral("cte"), QStringLiteral("campos"), chave);
    ASSERT_EQ(chave.size(), 44);
    // The key starts with the state in two digits and the year and month in four, 352603 here, so
    // the issuer's CNPJ takes the fourteen characters from index 6, letters included.
    EXPECT_EQ(chave.mid(6, 14), QString::fromLatin1(caso.cnpjEmissor));

    // Paths are relative to infCte, and a repeated element takes its position from the second on,
    // as in infQ[2]. The numeric code is random, so it is read from the model and padded to eight
    // digits, 777 giving 00000777; the check digit comes from the end of the key for the same
    // reason.
    QMap<QString, QString> esperado{
        {"ide/cUF", "35"},
        {"ide/cCT", QStringLiteral("%1").arg(doc.ide.cCT, 8, 10, QLatin1Char('0'))},
        {"ide/CFOP", "6352"},
        {"ide/natOp", "PRESTACAO DE SERVICO DE TRANSPORTE INTERESTADUAL"},
        {"ide/mod", "57"},
        {"ide/serie", "3"},
        {"ide/nCT", "98765"},
        {"ide/dhEmi", "2026-03-07T14:05:09-03:00"},
        {"ide/tpImp", "1"},
        {"ide/tpEmis", "1"},
        {"ide/cDV", chave.right(1)},
        {"ide/tpAmb", caso.producao ? "1" : "2"},
        {"ide/tpCTe", "0"},
        {"ide/procEmi", "0"},
        {"ide/verProc", "Mercanta 9.1"},
        // No column says who picks the cargo up nor when it is delivered: the model's initial values.
        {"ide/retira", "0"},
        {"compl/Entrega/semData/tpPer", "0"},
        {"compl/Entrega/semHora/tpHor", "0"},
        {"ide/cMunEnv", "3550308"},
        {"ide/xMunEnv", "SAO PAULO"},
        {"ide/UFEnv", "SP"},
        {"ide/modal", "01"},
        {"ide/tpServ", "0"},
        {"ide/cMunIni", "4113700"},
        {"ide/xMunIni", "LONDRINA"},
        {"ide/UFIni", "PR"},
        {"ide/cMunFim", "2611606"},
        {"ide/xMunFim", "RECIFE"},
        {"ide/UFFim", "PE"},
        {"ide/indIEToma", QString::number(caso.indIEToma)},
        {"compl/xObs", "ENTREGA COM AGENDAMENTO 48H"},
        {"emit/CNPJ", QString::fromLatin1(caso.cnpjEmissor)},
        {"emit/IE", "110042490114"},
        {"emit/xNome", "MERCADO TESTE LTDA"},
        {"emit/xFant", "MERCADO TESTE"},
        {"emit/enderEmit/xLgr", "RUA DAS FLORES"},
        {"emit/enderEmit/nro", "100"},
        {"emit/enderEmit/xCpl", "SALA 3"},
        {"emit/enderEmit/xBairro", "CENTRO"},
        {"emit/enderEmit/cMun", "3550308"},
        {"emit/enderEmit/xMun", "SAO PAULO"},
        {"emit/enderEmit/CEP", "01001000"},
        {"emit/enderEmit/UF", "SP"},
        {"emit/enderEmit/fone", "1133334444"},
        {"emit/CRT", "3"},
        {"vPrest/vTPrest", "2345.67"},
        {"vPrest/vRec", "2100.89"},
        {"infCTeNorm/infCarga/vCarga", "87654.32"},
        {"infCTeNorm/infCarga/proPred", "ELETRODOMESTICOS"},
        {"infCTeNorm/infCarga/xOutCat", "PALETES FECHADOS"},
        {"infCTeNorm/infCarga/infQ/cUnid", "01"},
        {"infCTeNorm/infCarga/infQ/tpMed", "PESO BRUTO"},
        {"infCTeNorm/infCarga/infQ/qCarga", "1234.5678"},
        {"infCTeNorm/infCarga/infQ[2]/cUnid", "03"},
        {"infCTeNorm/infCarga/infQ[2]/tpMed", "CAIXAS"},
        {"infCTeNorm/infCarga/infQ[2]/qCarga", "48.2500"},
        {"infCTeNorm/infCarga/vCargaAverb", "87654.32"},
        {"infCTeNorm/infDoc/infNFe/chave", testecte::kChaveNFe},
        {"infCTeNorm/infDoc/infNFe[2]/chave", QString::fromLatin1(chaves::Casos[2].chave)},
        {"infCTeNorm/docAnt/emiDocAnt/CNPJ", "12ABC34501DE35"},
        {"infCTeNorm/docAnt/emiDocAnt/IE", "6677889900"},
        {"infCTeNorm/docAnt/emiDocAnt/UF", "GO"},
        {"infCTeNorm/docAnt/emiDocAnt/xNome", "TRANSPORTES ANTERIORES SA"},
        {"infCTeNorm/docAnt/emiDocAnt/idDocAnt/idDocAntEle/chCTe",
         QString::fromLatin1(chaves::Casos[1].chave)},
        {"infCTeNorm/infModal/rodo/RNTRC", "44556677"},
    };
    if (caso.globalizado)
        esperado.insert("ide/indGlobalizado", "1");
    // Only TOMA 4 brings the party's whole group. Its name is expected as registered even in
    // homologation, so the last argument is false and not the negation of `producao` used for the
    // others.
    if (caso.toma == 4) {
        esperado.insert("ide/toma4/toma", "4");
        parte(esperado, QStringLiteral("ide/toma4"), QStringLiteral("enderToma"), kTomador, true, true,
              false);
    } else {
        esperado.insert("ide/toma3/toma", QString::number(caso.toma));
    }
    // The sender has its trade name expected but not its e-mail; the three parties after it have
    // neither, although the register holds both for all of them.
    parte(esperado, QStringLiteral("rem"), QStringLiteral("enderReme"), kRemetente, true, false,
          !caso.producao);
    parte(esperado, QStringLiteral("exped"), QStringLiteral("enderExped"), kExpedidor, false, false,
          !caso.producao);
    parte(esperado, QStringLiteral("receb"), QStringLiteral("enderReceb"), kRecebedor, false, false,
          !caso.producao);
    parte(esperado, QStringLiteral("dest"), QStringLiteral("enderDest"), kDestinatario, false, false,
          !caso.producao);
    using Icms = std::pair<const char*, const char*>;
    const bool outraUF = caso.cst == 1000;
    // Only the chosen group is listed. Rates are written with two decimals, so the stored 7 is
    // expected as 7.00 and the 4 of the other state as 4.00.
    const std::vector<Icms> icms =
        outraUF ? std::vector<Icms>{{"CST", "90"},
                                    {"pRedBCOutraUF", "3.21"},
                                    {"vBCOutraUF", "1987.65"},
                                    {"pICMSOutraUF", "4.00"},
                                    {"vICMSOutraUF", "79.51"}}
                : std::vector<Icms>{{"CST", "90"},     {"pRedBC", "5.43"},  {"vBC", "2222.11"},
                                    {"pICMS", "7.00"}, {"vICMS", "155.55"}, {"vCred", "12.34"}};
    // The writer's own group: a trip across states for a non-contributor taker carries the destination's
    // share, all zero when none is stored.
    if (caso.indIEToma == 9)
        for (const char* k :
             {"vBCUFFim", "pFCPUFFim", "pICMSUFFim", "pICMSInter", "vFCPUFFim", "vICMSUFFim", "vICMSUFIni"})
            esperado.insert(QStringLiteral("imp/ICMSUFFim/") + QLatin1String(k), "0.00");
    for (const auto& [k, v] : icms)
        esperado.insert(QStringLiteral("imp/ICMS/%1/%2")
                            .arg(QLatin1String(outraUF ? "ICMSOutraUF" : "ICMS90"), QLatin1String(k)),
                        QString::fromLatin1(v));
    EXPECT_TRUE(testsupport::CamposConferem(assinado, QStringLiteral("infCte"), esperado));
}

// The settings are varied together and not one by one, so a failure in one case alone does not say
// which setting caused it. The second case, with indicator 9, is the one that brings in the
// ICMSUFFim group.
INSTANTIATE_TEST_SUITE_P(
    Emissores, CamposCTe,
    ::testing::Values(CasoCampos{"numerico_icms90", "11222333000181", 4, 90, 1, false, false},
                      CasoCampos{"alfanumerico_outra_uf", "12ABC34501DE35", 2, 1000, 9, true, true}),
    [](const auto& i) { return std::string(i.param.nome); });

} // namespace
