// A note from a stored sale: the ICMS, PIS and COFINS of each item from its product's tax rule, the
// fuel situation, payments and instalments; and the link between a note and its sale.
#include "tests/fiscal/nfe/BaseEmissao.h"
#include "tests/support/RegistroErros.h"

using namespace testenota;

namespace {

// Gives the tests of this suite a name of their own over BaseEmissao; ICMSdaVenda below derives
// from it, so the table-driven cases run with the same set-up as the single tests.
class VendaNF : public BaseEmissao {};

// One row of the ICMS table: the product's rule, the item sold and the note's model go in; the CST
// stored on the item and the amounts of its ICMS row are expected back. Amounts are kept as text
// and go through moeda before they are compared.
struct CasoICMS {
    const char* nome;
    Regra regra;
    ItemVenda item;
    int modelo;
    int cst;         // stored on the item
    const char* vbc; // of the ICMS row; nullptr: no ICMS row
    const char* vicms;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CasoICMS. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const CasoICMS& c, std::ostream* os) {
    *os << c.nome;
}

class ICMSdaVenda : public VendaNF, public ::testing::WithParamInterface<CasoICMS> {};

// Each case stores its product, sells it, makes the note and reads the result back from the
// tables, so what is checked is what was written and not what the calculation returned. The
// payment is a fixed 1000, above the total of any case.
TEST_P(ICMSdaVenda, SituacaoEBaseDaRegraDoProduto) {
    const CasoICMS& c = GetParam();
    produto(QStringLiteral("1"), c.regra);
    const int nota = notaDaVenda(venda({c.item}, {{1, "1000"}}), c.modelo);
    ASSERT_GT(nota, 0);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CSOSN_CST FROM NF_ITENS WHERE ID_NF = %1").arg(nota)), c.cst);
    const int linhas = inteiro(QStringLiteral("SELECT COUNT(*) FROM NF_ITEM_ICMS I JOIN NF_ITENS N ON N.ID = "
                                              "I.ID_ITEM WHERE N.ID_NF = %1")
                                   .arg(nota));
    // A case without a base expects the item to have no ICMS row at all, which is different from a
    // row of zeros such as the one of CST 61.
    if (!c.vbc) {
        EXPECT_EQ(linhas, 0);
        return;
    }
    // Stops here on any other count, because the two reads below select by note alone and need
    // exactly one row.
    ASSERT_EQ(linhas, 1);
    // arg fills the lowest place marker still open: the note's id takes %1 here and leaves %2 for
    // the column name given at each read.
    const QString base = QStringLiteral("SELECT %2 FROM NF_ITEM_ICMS I JOIN NF_ITENS N ON N.ID = I.ID_ITEM "
                                        "WHERE N.ID_NF = %1")
                             .arg(nota);
    EXPECT_EQ(dinheiro(base.arg(QStringLiteral("VBC"))), moeda(c.vbc));
    EXPECT_EQ(dinheiro(base.arg(QStringLiteral("VICMS"))), moeda(c.vicms));
}

// Builds a rule with only its ICMS part and CFOP set. By default there is no reduction and the
// CFOP is 5102; the fuel cases pass 5656 instead.
Regra regra(int cst, const char* aliq, const char* red = "0", const char* cfop = "5102") {
    Regra r;
    r.icmsCst = cst;
    r.icms = aliq;
    r.icmsRed = red;
    r.cfop = QString::fromLatin1(cfop);
    return r;
}

// Worked values: cst00 sells 2 × 10 less 1, so 19 at 18 % gives 3.42; cst20_reducao takes 33.33 %
// off 100, and 66.67 at 12 % gives 8.0004, rounded to 8. With a rate of 0 the reduction is not
// applied and the base stays 100. The two fuel cases share one rule of CST 0 with CFOP 5656: model
// 55 stores CST 61 with a row whose ordinary base and tax are zero, model 65 stores 500 without a
// row. The lambda at the end names each test after its case instead of its index.
INSTANTIATE_TEST_SUITE_P(
    VendaNF, ICMSdaVenda,
    ::testing::Values(
        CasoICMS{"cst00", regra(0, "18"), {QStringLiteral("1"), "2", "10", "1"}, 65, 0, "19", "3.42"},
        CasoICMS{"cst20_reducao",
                 regra(20, "12", "33.33"),
                 {QStringLiteral("1"), "1", "100"},
                 55,
                 20,
                 "66.67",
                 "8"},
        CasoICMS{"cst20_sem_aliquota_sem_reducao",
                 regra(20, "0", "33.33"),
                 {QStringLiteral("1"), "1", "100"},
                 55,
                 20,
                 "100",
                 "0"},
        CasoICMS{"csosn102_sem_linha",
                 regra(102, "0"),
                 {QStringLiteral("1"), "1", "5"},
                 65,
                 102,
                 nullptr,
                 nullptr},
        CasoICMS{"combustivel_nfe_cst61",
                 regra(0, "18", "0", "5656"),
                 {QStringLiteral("1"), "10", "5"},
                 55,
                 61,
                 "0",
                 "0"},
        CasoICMS{"combustivel_nfce_csosn500",
                 regra(0, "18", "0", "5656"),
                 {QStringLiteral("1"), "10", "5"},
                 65,
                 500,
                 nullptr,
                 nullptr}),
    [](const auto& i) { return std::string(i.param.nome); });

// The rule carries CST 0 and a rate of 0, so the tax can only come from the amount per unit: 50
// taxable units × 1.12 = 56. The sale's price of 6 per unit plays no part in it.
TEST_F(VendaNF, MonofasicoDoCombustivelPelaQuantidadeTributavel) {
    Regra r = regra(0, "0", "0", "5656");
    r.adRem = "1.12";
    r.anp = 320102001;
    // The last argument is how many taxable units one commercial unit holds; it is what turns the
    // 25 sold into a QTRIB of 50.
    produto(QStringLiteral("1"), r, QString(), "2");
    const int nota = notaDaVenda(venda({{QStringLiteral("1"), "25", "6"}}, {{1, "150"}}), 55);
    const QString base = QStringLiteral("SELECT %2 FROM NF_ITEM_ICMS I JOIN NF_ITENS N ON N.ID = I.ID_ITEM "
                                        "WHERE N.ID_NF = %1")
                             .arg(nota);
    // 25 commercial units of 2 taxable units each.
    EXPECT_EQ(dinheiro(QStringLiteral("SELECT QTRIB FROM NF_ITENS WHERE ID_NF = %1").arg(nota)), moeda("50"));
    EXPECT_EQ(dinheiro(base.arg(QStringLiteral("QBCMONORET"))), moeda("50"));
    EXPECT_EQ(dinheiro(base.arg(QStringLiteral("VICMSMONORET"))), moeda("56"));
    // The rule's ANP code has to reach the item's fuel row, kept in a table apart from the ICMS
    // one.
    EXPECT_EQ(
        inteiro(QStringLiteral("SELECT C.CPRODANP FROM NF_ITEM_COMB C JOIN NF_ITENS N ON N.ID = C.ID_ITEM "
                               "WHERE N.ID_NF = %1")
                    .arg(nota)),
        320102001);
}

TEST_F(VendaNF, PISeCOFINSComReducaoDaBase) {
    Regra r;
    r.pisCst = 1;
    r.pis = "1.65";
    r.cofinsCst = 1;
    r.cofins = "7.6";
    produto(QStringLiteral("1"), r);
    // Set only after product 1 was stored, so the same rule object gives product 1 the whole base
    // and product 2 a base reduced by 40 %.
    r.pisCofinsRed = "40";
    produto(QStringLiteral("2"), r);
    const int nota = notaDaVenda(
        venda({{QStringLiteral("1"), "1", "100"}, {QStringLiteral("2"), "1", "100"}}, {{1, "200"}}), 55);
    // The first arg puts the note in %1; the later call with two texts fills the column and the
    // product code together.
    const QString sqlPis =
        QStringLiteral("SELECT %2 FROM NF_ITEM_PIS P JOIN NF_ITENS N ON N.ID = P.ID_ITEM WHERE "
                       "N.ID_NF = %1 AND N.CPROD = '%3'");
    const QString sqlCofins =
        QStringLiteral("SELECT %2 FROM NF_ITEM_COFINS P JOIN NF_ITENS N ON N.ID = P.ID_ITEM "
                       "WHERE N.ID_NF = %1 AND N.CPROD = '%3'");
    EXPECT_EQ(dinheiro(sqlPis.arg(nota).arg(QStringLiteral("VPIS"), QStringLiteral("1"))), moeda("1.65"));
    EXPECT_EQ(dinheiro(sqlCofins.arg(nota).arg(QStringLiteral("VCOFINS"), QStringLiteral("1"))),
              moeda("7.6"));
    // Product 2: 100 less 40 % leaves 60, which gives 0.99 of PIS at 1.65 % and 4.56 of COFINS at
    // 7.6 %.
    EXPECT_EQ(dinheiro(sqlPis.arg(nota).arg(QStringLiteral("VBC"), QStringLiteral("2"))), moeda("60"));
    EXPECT_EQ(dinheiro(sqlPis.arg(nota).arg(QStringLiteral("VPIS"), QStringLiteral("2"))), moeda("0.99"));
    EXPECT_EQ(dinheiro(sqlCofins.arg(nota).arg(QStringLiteral("VCOFINS"), QStringLiteral("2"))),
              moeda("4.56"));
}

// A sale of 400 with 100 in cash, a second payment of type 3 and brand 2 with amount 0, and
// instalments of 100 and 200. The zero payment still gets its row, and the instalments become one
// further row of type 5.
TEST_F(VendaNF, ParcelasViramCreditoLojaAoLadoDoDinheiro) {
    produto(QStringLiteral("1"));
    const int nota = notaDaVenda(
        venda({{QStringLiteral("1"), "1", "400"}}, {{1, "100"}, {3, "0", 2}}, {"100", "200"}), 65);
    TFiscal f;
    f.ID_NF = nota;
    TMemDataset pags;
    f.ListarPagamentos(pags);
    EXPECT_EQ(BaseNota::coluna(pags, "TPAG"), (QStringList{"1", "3", "5"}));
    EXPECT_EQ(BaseNota::coluna(pags, "TBAND"), (QStringList{"-1", "2", "-1"}));
    // The row made from the instalments comes last; it holds their sum, 100 + 200 = 300, and not
    // one row for each.
    pags.Last();
    EXPECT_EQ(pags.FieldByName(QStringLiteral("VPAG")).AsCurrency(), moeda("300"));
    // The note keeps its sale and its header defaults.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT ID_VENDA FROM NF WHERE ID = %1").arg(nota)),
              inteiro(QStringLiteral("SELECT MAX(ID) FROM VENDAS")));
    EXPECT_EQ(texto(QStringLiteral("SELECT NATOP FROM NF WHERE ID = %1").arg(nota)), QStringLiteral("VENDA"));
}

TEST_F(VendaNF, VinculoDaNotaComAVenda) {
    produto(QStringLiteral("1"));
    const int idVenda = venda({{QStringLiteral("1"), "1", "5"}}, {{1, "5"}});
    const int nota = notaDaVenda(idVenda, 65);
    TFiscal f;
    f.ID_VENDA = idVenda;
    EXPECT_EQ(f.BuscarIDNFdaVenda(), nota);
    EXPECT_EQ(f.CarregarNFdaVenda(idVenda), nota);
    EXPECT_EQ(f.Modelo, 65);
    // Unlinking makes both lookups answer 0 but keeps the note itself, since linking the same id
    // again below brings it back.
    f.DesvincularVenda(nota);
    EXPECT_EQ(f.BuscarIDNFdaVenda(), 0);
    EXPECT_EQ(f.CarregarNFdaVenda(idVenda), 0);
    f.VincularVenda(nota, idVenda);
    EXPECT_EQ(f.BuscarIDNFdaVenda(), nota);

    const QString chave = QStringLiteral("35260311222333000181650020000000071000000210");
    sql(QStringLiteral("UPDATE NF SET CHAVE = '%1' WHERE ID = %2").arg(chave).arg(nota));
    // The stored key is 44 plain digits, while the text searched has a prefix and blanks between
    // groups of four; both must lead to the same note.
    EXPECT_EQ(
        f.BuscarNFPorChave(QStringLiteral("NFe 3526 0311 2223 3300 0181 6500 2000 0000 0710 0000 0210")),
        nota);
    // The digit 1 occurs in the stored key, so a search that matched part of a key would wrongly
    // find this note.
    EXPECT_EQ(f.BuscarNFPorChave(QStringLiteral("1")), 0);
}

// The note's row, its items with their taxes and its payments are written together: a failure at any
// of them leaves no note of the sale and gives the number back; the note that then goes through took
// one commit.
TEST_F(VendaNF, FalhaNoMeioDaNotaNaoDeixaNadaEDevolveONumero) {
    // CST 0 makes each item write an ICMS row in a model 65 note; without that row the trigger on
    // NF_ITEM_ICMS would never fire and the case would not fail as expected.
    produto(QStringLiteral("1"), regra(0, "18"));
    // An earlier note fixes the numbering, so the number due next is known: its own plus one.
    const int anterior = notaDaVenda(venda({{QStringLiteral("1"), "1", "5"}}, {{1, "5"}}), 65);
    const int numero =
        inteiro(QStringLiteral("SELECT CAST(NNF AS INTEGER) FROM NF WHERE ID = %1").arg(anterior)) + 1;
    const int idVenda =
        venda({{QStringLiteral("1"), "1", "5"}, {QStringLiteral("1"), "2", "3"}}, {{1, "11"}});
    // Created before the loop because the triggers name this exception in their bodies.
    sql(QStringLiteral("CREATE EXCEPTION E_FALHA_TESTE 'falha no meio'"));
    for (const char* tabela : {"NF_ITENS", "NF_ITEM_ICMS", "NF_ITEM_COFINS", "NF_PAG"}) {
        SCOPED_TRACE(tabela);
        sql(QStringLiteral("CREATE TRIGGER T_FALHA_TESTE FOR %1 BEFORE INSERT AS BEGIN EXCEPTION "
                           "E_FALHA_TESTE; END")
                .arg(QLatin1String(tabela)));
        TFiscal f;
        f.ID_VENDA = idVenda;
        f.Modelo = 65;
        EXPECT_ANY_THROW(f.CriarNFdaVenda(false));
        EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF WHERE ID_VENDA = %1").arg(idVenda)), 0);
        // Only the earlier note may be left, whatever sale a leftover row might point to.
        EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF")), 1);
        EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF_ITENS I JOIN NF N ON N.ID = I.ID_NF WHERE "
                                         "N.ID_VENDA = %1")
                              .arg(idVenda)),
                  0);
        // The trigger has the same name for every table, so it must go before the next round
        // creates its own, and before the note that is meant to succeed.
        sql(QStringLiteral("DROP TRIGGER T_FALHA_TESTE"));
    }
    // Read just before the successful note, so that commits made by the set-up and by the failed
    // rounds are left out of the difference.
    const int64_t commits = banco.dm().Transacao->Confirmacoes();
    const int nota = notaDaVenda(idVenda, 65);
    EXPECT_EQ(banco.dm().Transacao->Confirmacoes() - commits, 1);
    // Four failed attempts came before this note, and it still takes the number right after the
    // earlier one, so none of them used a number up.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CAST(NNF AS INTEGER) FROM NF WHERE ID = %1").arg(nota)), numero);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF_ITENS WHERE ID_NF = %1").arg(nota)), 2);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF_PAG WHERE ID_NF = %1").arg(nota)), 1);
}

// A note row the database refuses: the warning names the model, the database's words go to the log.
TEST_F(VendaNF, NotaRecusadaAvisaOModeloERegistraOMotivo) {
    produto(QStringLiteral("1"));
    const int idVenda = venda({{QStringLiteral("1"), "1", "5"}}, {{1, "5"}});
    sql(QStringLiteral("CREATE EXCEPTION E_NF_TESTE 'nota recusada pelo banco'"));
    sql(QStringLiteral("CREATE TRIGGER T_NF_TESTE FOR NF BEFORE INSERT AS BEGIN EXCEPTION E_NF_TESTE; END"));
    testsupport::RegistroErros registro;
    TFiscal f;
    f.ID_VENDA = idVenda;
    f.Modelo = 55;
    // A refusal of the NF row itself is reported by returning false with ID_NF still 0, whereas a
    // failure in the item, tax or payment tables throws, as the test above expects.
    EXPECT_FALSE(f.CriarNFdaVenda(false));
    EXPECT_EQ(f.ID_NF, 0);
    EXPECT_EQ(banco.dialogos().avisos, QStringList{QStringLiteral("Erro ao Criar NF modelo 55")});
    EXPECT_TRUE(registro.log().contains(QStringLiteral("nota recusada pelo banco")))
        << registro.log().toStdString();
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF")), 0);
}

// A note without a client (a sale's client is required by the sales table, so such a note is one
// whose client was taken off) has no recipient, never the register's first client (here one with a
// document and a name that would show); the document is asked for when the operator is to be asked,
// and the note stays without a recipient when none is given.
TEST_F(VendaNF, NotaSemClienteSemDestinatario) {
    sql(QStringLiteral("UPDATE CLIENTES SET CPF = '12345678909', RAZAO = 'JOSE DA SILVA' WHERE ID = 1"));
    produto(QStringLiteral("1"));
    const int nota = notaDaVenda(venda({{QStringLiteral("1"), "1", "5"}}, {{1, "5"}}), 65);
    ASSERT_GT(nota, 0);
    sql(QStringLiteral("UPDATE NF SET ID_CLIENTE = NULL WHERE ID = %1").arg(nota));
    // Confirms that the client really is off the note; otherwise the checks on an empty recipient
    // would be testing another situation.
    EXPECT_EQ(
        inteiro(QStringLiteral("SELECT COUNT(*) FROM NF WHERE ID = %1 AND ID_CLIENTE IS NULL").arg(nota)), 1);
    for (const bool pedir : {false, true}) {
        SCOPED_TRACE(pedir);
        // Cleared on each pass so that the count at the end of the loop covers this pass alone:
        // one request when asking is on, none when it is off.
        banco.dialogos().entradas.clear();
        if (pedir)
            banco.dialogos().respostasEntrada << QString();
        nfe::TNFe doc;
        TFiscal f;
        f.ID_NF = nota;
        f.PedirDocumento = pedir;
        f.MontarNFe(doc);
        EXPECT_TRUE(doc.Dest.CNPJCPF.isEmpty()) << doc.Dest.CNPJCPF.toStdString();
        EXPECT_TRUE(doc.Dest.xNome.isEmpty()) << doc.Dest.xNome.toStdString();
        EXPECT_EQ(banco.dialogos().entradas.size(), pedir ? 1 : 0);
    }
    EXPECT_TRUE(banco.dialogos().avisos.isEmpty()) << banco.dialogos().avisos.join(u'\n').toStdString();
}

// Making a note without issuing it must leave the dialogs without a single warning.
TEST_F(VendaNF, NotaSemEmitirNaoMostraNada) {
    produto(QStringLiteral("1"));
    notaDaVenda(venda({{QStringLiteral("1"), "1", "5"}}, {{1, "5"}}), 55);
    EXPECT_TRUE(banco.dialogos().avisos.isEmpty()) << banco.dialogos().avisos.join(u'\n').toStdString();
}

} // namespace
