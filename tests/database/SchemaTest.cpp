/*
 * Builds real Firebird databases and compares what the engine's catalogue, computed columns, views
 * and keys give with fixed expectations. Tests that stand for an older or interrupted database
 * first undo part of a complete one with plain DDL, then run TTabelas::CriarTabelas again and
 * check that the part is back and that no warning reached the fake dialogs. The rounding tests
 * work out each result separately in 128-bit integers and compare it with the engine's. Most reads
 * go through the module's single query, dm.Consulta, so a helper that opens it replaces the result
 * a caller was still walking. Statements run in the order listed, parents before the rows that
 * name them, because the foreign keys are live.
 */
#include "database/KdDB.h"
#include "database/schema/Esquema.h"
#include "database/schema/ProdutoSQL.h"
#include "database/schema/libTabelas.h"
#include "platform/core/ArredondamentoEscrito.h"
#include "tests/database/BancoCompleto.h"
#include "tests/support/BancoTeste.h"

#include <QSet>

#include <random>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Changes written by this connection since it attached (DDL writes the system tables too).
int escritasDaConexao(TDataModulo& dm) {
    // The statistics row is found through MON$STAT_ID and narrowed to CURRENT_CONNECTION, so
    // writes of other attachments to the same file do not count. The engine freezes the monitoring
    // tables at their first read in a transaction, so two readings can differ only if a new
    // transaction began between them.
    return contar(dm, "SELECT R.MON$RECORD_INSERTS + R.MON$RECORD_UPDATES + R.MON$RECORD_DELETES FROM "
                      "MON$ATTACHMENTS A JOIN MON$RECORD_STATS R ON A.MON$STAT_ID = R.MON$STAT_ID WHERE "
                      "A.MON$ATTACHMENT_ID = CURRENT_CONNECTION");
}

// Returns the first column of each row, in the query's own order; other columns are ignored. The
// SQL therefore needs an ORDER BY whenever the result is compared with a list of more than one
// name. It runs on dm.Consulta and leaves it open at the end, so a caller cannot be in the middle
// of another result on the same module.
QStringList nomes(TDataModulo& dm, const QString& sql) {
    // Catalogue names are stored as blank-padded CHAR, hence the trim: without it "PK_UFS" would
    // come back with trailing spaces and match nothing in the expected lists.
    QStringList r;
    for (dm.AbrirSQL(sql); !dm.Consulta->Eof(); dm.Consulta->Next())
        r << dm.Consulta->Fields(0).AsString().trimmed();
    return r;
}

// Every index, and every primary, foreign and unique key, under its exact name.
const char* const kIndices[] = {
    "IDX_ABERTURAS_CAIXAS_DATA",
    "IDX_ABERTURAS_CAIXAS_NCAIXA",
    "IDX_CLIENTES_ATIVO",
    "IDX_CLIENTES_CNPJ",
    "IDX_CLIENTES_CPF",
    "IDX_CLIENTES_FANTASIA",
    "IDX_CLIENTES_NASCIMENTO",
    "IDX_CLIENTES_RAZAO",
    "IDX_CLIENTES_TEL1",
    "IDX_CLIENTES_TEL2",
    "IDX_CONFIG_CAMPO",
    "IDX_CONTAS_PAGAR_VENC",
    "IDX_CTEOS_DHEMI",
    "IDX_CTE_DHEMI",
    "IDX_CTE_REJEICAO_DATA_HORA",
    "IDX_DESPESAS_ATIVO",
    "IDX_DESPESAS_DATA",
    "IDX_DESPESAS_DESCR",
    "IDX_DESPESAS_NCAIXA",
    "IDX_ETIQUETAS_CPROD",
    "IDX_FORNECEDORES_ATIVO",
    "IDX_FORNECEDORES_CNPJ",
    "IDX_FORNECEDORES_CPF",
    "IDX_FORNECEDORES_FANTASIA",
    "IDX_FORNECEDORES_RAZAO",
    "IDX_FORNECEDORES_TEL1",
    "IDX_FORNECEDORES_TEL2",
    "IDX_MESAS_ITENS_ID_MESA",
    "IDX_NCM_DESCR",
    "IDX_NF_CHAVE",
    "IDX_NF_DATA_EMISSAO",
    "IDX_NF_ID_VENDA",
    "IDX_NF_MOD",
    "IDX_NF_REJEICAO_DATA_HORA",
    "IDX_NSUS_DATA",
    "IDX_ORCA_ATIVO",
    "IDX_ORCA_DATA",
    "IDX_ORCA_ITENS_NCAIXA",
    "IDX_ORCA_NCAIXA",
    "IDX_PAGAMENTOS_DATA",
    "IDX_PAGAMENTOS_ID_BANDEIRA",
    "IDX_PAGAMENTOS_ID_PARCELA",
    "IDX_PAGAMENTOS_NCAIXA",
    "IDX_PARCELAS_ABERTAS",
    "IDX_PARCELAS_DATA",
    "IDX_PARCELAS_NCAIXA",
    "IDX_PARCELAS_VENCIMENTO",
    "IDX_PERMISSOES_ATIVO",
    "IDX_PRODUTOS_CBARRA",
    "IDX_PRODUTOS_CEST",
    "IDX_PRODUTOS_CPROD",
    "IDX_PRODUTOS_NCM",
    "IDX_PRODUTOS_OUTROS_FAB",
    "IDX_PRODUTOS_OUTROS_VAL",
    "IDX_PRODUTOS_TRIB_ID",
    "IDX_PRODUTOS_XPROD",
    "IDX_PRODUTOS_XPROD_ID",
    "IDX_RELAT_ALTER_DATA",
    "IDX_RELAT_XML_DATA",
    "IDX_RELAT_XML_ENVIADO",
    "IDX_RELAT_XML_HORA",
    "IDX_RELAT_XML_MODELO",
    "IDX_RELAT_XML_PERIODO",
    "IDX_SANGRIAS_IDX_ATIVO",
    "IDX_SANGRIAS_IDX_DATA",
    "IDX_SANGRIAS_NCAIXA",
    "IDX_VENDAS_DATA",
    "IDX_VENDAS_NCAIXA",
    "IDX_VENDA_ITENS_NCAIXA",
    "IDX_XML_ENT_ITENS_CPROD_EXT",
    "IDX_XML_ENT_ITENS_XPROD",
};

// Holds the keys by name except PK_UFS and PK_MUNICIPIOS, which the first test appends before
// comparing. The 77 names that begin with FK_ are the same 77 foreign keys that test counts in the
// catalogue, so a new foreign key changes both this list and that number.
const char* const kRestricoes[] = {
    "FK_ABERTURAS_CAIXA_ID_USUARIO",
    "FK_CTEOS_CC_ID_CTEOS",
    "FK_CTEOS_EVENT_ID_CTEOS",
    "FK_CTEOS_ID_TOMADOR",
    "FK_CTE_CC_ID_CTE",
    "FK_CTE_CHAVES_ANT_CTE_ID_CTE",
    "FK_CTE_CHAVES_ANT_CTE_ID_EMI",
    "FK_CTE_CHAVES_ID_CTE",
    "FK_CTE_EVENT_ID_CTE",
    "FK_CTE_ICMS_ID_CTE",
    "FK_CTE_ID_DESTINATARIO",
    "FK_CTE_ID_REMETENTE",
    "FK_CTE_ID_TOMADOR",
    "FK_CTE_INF_CARGA_ID_CTE",
    "FK_DESPESAS_ID_ABERTURA_CAIXA",
    "FK_DESPESAS_ID_GRUPO",
    "FK_DESPESAS_ID_USUARIO",
    "FK_ICMS_INTER_ID_ITEM",
    "FK_MDF_CARREGA_ID_MDF",
    "FK_MDF_CONDUTORES_ID_MDF",
    "FK_MDF_DESCARGAS_ID_MDF",
    "FK_MDF_DESC_DOCS_ID_DESC",
    "FK_MDF_EVENT_ID_MDF",
    "FK_MDF_PERCURSOS_ID_MDF",
    "FK_MDF_REBOQUES_ID_MDF",
    "FK_MDF_SEGURO_ID_MDF",
    "FK_MDF_SEG_AVERB_ID_MDF_SEG",
    "FK_MESAS_ITENS_ID_PRODUTO",
    "FK_MESAS_ITENS_ID_USUARIO",
    "FK_NF_CARTA_CORRECAO_ID_NF",
    "FK_NF_DUPLICATAS_NF",
    "FK_NF_ENDERECOS_ID_NF",
    "FK_NF_EVENTOS_ID_NF",
    "FK_NF_FRETE_ID_NF",
    "FK_NF_ICMS_ID_ITEM",
    "FK_NF_ID_CLIENTE",
    "FK_NF_ITEM_COFINS_ID_ITEM",
    "FK_NF_ITEM_COMB_ID_ITEM",
    "FK_NF_ITEM_COMB_ORIG_ID_ITEM",
    "FK_NF_ITEM_PIS_ID_ITEM",
    "FK_NF_ITEM_VEIC_NOVO_ID_ITEM",
    "FK_NF_ITENS_ID_NF",
    "FK_NF_NF_PAG",
    "FK_NF_REBOQUE_ID_NF",
    "FK_NF_REF_ID_NF",
    "FK_NF_REF_PROD_ID_NF",
    "FK_NF_VOLUMES_ID_NF",
    "FK_ORCA_ID_CLIENTE",
    "FK_ORCA_ID_USUARIO",
    "FK_ORCA_ID_VENDA",
    "FK_ORCA_ITENS_ID_ORCA",
    "FK_ORCA_ITENS_ID_PRODUTO",
    "FK_PAGAMENTOS_ID_ABERTURA_CAIXA",
    "FK_PAGAMENTOS_ID_FORMA_PAG",
    "FK_PAGAMENTOS_ID_USUARIO",
    "FK_PAGAMENTOS_ID_VENDA",
    "FK_PARCELAS_ID_CLIENTE",
    "FK_PARCELAS_ID_USUARIO",
    "FK_PARCELAS_ID_VENDA",
    "FK_PERMISSOES_LOCAIS",
    "FK_PERMISSOES_USUARIOS",
    "FK_PRODUTOS_ID_FORNECEDOR",
    "FK_PRODUTOS_ID_GRUPO",
    "FK_PRODUTOS_OUTROS_ID_PRODUTO",
    "FK_PRODUTOS_PRODUTOS_COMB",
    "FK_PRODUTOS_PRODUTOS_TRIB",
    "FK_SANGRIAS_ABERTURA_CAIXA_ID",
    "FK_SANGRIAS_ID_USUARIO",
    "FK_VENDAS_ID_ABERTURA_CAIXA",
    "FK_VENDAS_ID_CLIENTE",
    "FK_VENDAS_ID_TIPO_VENDA",
    "FK_VENDAS_ID_USUARIO",
    "FK_VENDAS_ID_VENDEDOR",
    "FK_VENDA_ITENS_ID_PRODUTO",
    "FK_VENDA_ITENS_ID_VENDA",
    "FK_XML_ENTRADA_ID_FORNEC",
    "FK_XML_ENT_ITENS_XML_ENT",
    "PK_ABERTURAS_CAIXA_ID",
    "PK_ANP",
    "PK_BANDEIRAS_CARTAO_ID",
    "PK_CBENEF",
    "PK_CEST_ST",
    "PK_CFOP",
    "PK_CLIENTES",
    "PK_CONFIG",
    "PK_CONTABILIDADES",
    "PK_CONTAS_PAGAR",
    "PK_CTE",
    "PK_CTEOS",
    "PK_CTEOS_CARTA_CORRECAO",
    "PK_CTEOS_EVENTOS",
    "PK_CTE_CARTA_CORRECAO",
    "PK_CTE_CHAVES",
    "PK_CTE_CHAVES_ANT_CTE",
    "PK_CTE_EVENTOS",
    "PK_CTE_ICMS",
    "PK_CTE_INF_CARGA",
    "PK_CTE_REJEICAO",
    "PK_DESPESAS_ID",
    "PK_DESPESA_GRUPOS_ID",
    "PK_ETIQUETAS",
    "PK_FORMAS_PAGAMENTO_ID",
    "PK_FORNECEDORES",
    "PK_IBPT",
    "PK_LOCAIS_ACESSO",
    "PK_MDF",
    "PK_MDF_CARREGA",
    "PK_MDF_CONDUTORES",
    "PK_MDF_DESCARGAS",
    "PK_MDF_DESC_DOCS",
    "PK_MDF_EVENTOS",
    "PK_MDF_PERCURSOS",
    "PK_MDF_REBOQUES",
    "PK_MDF_SEGURO",
    "PK_MDF_SEG_AVERB",
    "PK_MESAS_ITENS",
    "PK_NCM",
    "PK_NF",
    "PK_NF_CARTA_CORRECAO",
    "PK_NF_DUPLICATAS",
    "PK_NF_EMITIDO_MES",
    "PK_NF_ENDERECOS",
    "PK_NF_EVENTOS",
    "PK_NF_FRETE",
    "PK_NF_ITEM_COFINS",
    "PK_NF_ITEM_COMB",
    "PK_NF_ITEM_COMB_ORIG",
    "PK_NF_ITEM_ICMS_INTER",
    "PK_NF_ITEM_PIS",
    "PK_NF_ITEM_VEIC_NOVO",
    "PK_NF_ITENS",
    "PK_NF_PAG",
    "PK_NF_REBOQUE",
    "PK_NF_REF",
    "PK_NF_REF_PROD",
    "PK_NF_REJEICAO",
    "PK_NF_VOLUMES",
    "PK_NSUS",
    "PK_ORCA_ID",
    "PK_ORCA_ITENS_ID",
    "PK_PAGAMENTOS_ID",
    "PK_PARCELAS_ID",
    "PK_PERMISSOES",
    "PK_PRODUTOS",
    "PK_PRODUTOS_COMB",
    "PK_PRODUTOS_GRUPOS",
    "PK_PRODUTOS_OUTROS",
    "PK_PRODUTOS_TRIB",
    "PK_RELAT_XML",
    "PK_SANGRIAS_ID",
    "PK_TIPOS_VENDA_ID",
    "PK_UND_MEDIDA",
    "PK_USUARIOS",
    "PK_VENDAS_ID",
    "PK_VENDA_ITENS_ID",
    "PK_VENDEDORES_ID",
    "PK_XML_ENTRADA",
    "PK_XML_ENT_ITENS",
    "UNQ_CHAVE",
    "UNQ_CHAVE_CTE_REJ",
    "UNQ_CLIENTES_CNPJ_CPF_IE",
    "UNQ_CTEOS_SERIE_NCT",
    "UNQ_CTE_SERIE_NCT",
    "UNQ_FORNECEDORES_CNPJ_CPF_IE",
    "UNQ_MDF_SERIE_NMDF",
    "UNQ_NF_ID_VENDA",
    "UNQ_NF_MOD_SERIE_NNF",
    "UNQ_PRODUTOS_COMB",
    "UNQ_PRODUTOS_CPROD",
    "UNQ_PRODUTOS_TRIB",
};

// Turns one of the tables of names above into a list that can be compared with a catalogue query.
QStringList lista(const char* const* nomes, size_t n) {
    QStringList r;
    for (size_t i = 0; i < n; ++i)
        r << QString::fromLatin1(nomes[i]);
    // Sorted here by character code so that the order agrees with the server's ORDER BY on plain
    // ASCII names. In both, the underscore comes after the capitals, which is why CTEOS_ names
    // come before CTE_ ones. New entries can thus be added to the tables at any place.
    r.sort();
    return r;
}

// Runs the statements one by one in list order. ExecutarSQL throws on a refused statement, as the
// tests using erroDe rely on, so the first failure ends the list and the test with it; later
// statements may count on the earlier ones having taken effect.
void executar(TDataModulo& dm, const QStringList& comandos) {
    for (const QString& c : comandos)
        dm.ExecutarSQL(c);
}

} // namespace

// Checks a new database object by object against the name lists and counts, then starts a second
// module on the same file and measures that it writes nothing. The first half fails on an object
// that is missing, extra or renamed; the second half fails if any creation step does its work
// again on a complete database.
TEST(Esquema, FirstStartCreatesEverythingAndSecondStartWritesNothing) {
    RelogioFalso relogio;
    BancoTeste b;
    criarTudo(b.dm());
    EXPECT_TRUE(b.dialogos().avisos.isEmpty()) << b.dialogos().avisos.join("|").toStdString(); // file created
    auto& dm = b.dm();

    // RDB$VIEW_BLR is filled only for views, so testing it for NULL leaves the tables. A table
    // added to the schema must raise this 85.
    EXPECT_EQ(
        contar(dm, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 AND RDB$VIEW_BLR IS NULL"),
        85);
    EXPECT_EQ(
        nomes(dm, "SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$VIEW_BLR IS NOT NULL ORDER BY 1"),
        (QStringList{"VABERTURAS", "VPARCELAS", "VVENDAS", "VWNF"}));
    // STARTING WITH takes the underscore literally, where LIKE would read it as a wildcard.
    // Indexes that back a key carry the key's own name and so stay out of this list; the
    // constraint query below covers those.
    EXPECT_EQ(
        nomes(dm,
              "SELECT RDB$INDEX_NAME FROM RDB$INDICES WHERE RDB$INDEX_NAME STARTING WITH 'IDX_' ORDER BY 1"),
        lista(kIndices, std::size(kIndices)));
    // The literal is repeated in the test of the interrupted creation, which counts 71 indexes
    // after the repair; adding an index means changing the list and both numbers.
    EXPECT_EQ(std::size(kIndices), 71u);
    // The two keys of the states and municipalities are joined to the list here, which puts them
    // at its end.
    QStringList restricoes = lista(kRestricoes, std::size(kRestricoes));
    restricoes << "PK_MUNICIPIOS"
               << "PK_UFS";
    // Sorted again because the appended names are out of order, PK_MUNICIPIOS belonging before
    // PK_NCM, while the query returns its rows sorted.
    restricoes.sort();
    EXPECT_EQ(
        nomes(dm, "SELECT RDB$CONSTRAINT_NAME FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_TYPE IN ("
                  "'PRIMARY KEY', 'FOREIGN KEY', 'UNIQUE') AND RDB$CONSTRAINT_NAME NOT STARTING WITH 'RDB$' "
                  "ORDER BY 1"),
        restricoes);
    // An index type of 1 marks a descending index. A NULL flag or type makes its comparison
    // unknown rather than true, so ordinary indexes that hold NULL there are not counted as
    // exceptions.
    EXPECT_EQ(contar(dm, "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME STARTING WITH 'IDX_' AND "
                         "(RDB$UNIQUE_FLAG = 1 OR RDB$INDEX_TYPE = 1)"),
              0); // plain ascending
    // Counted without looking at the name, so a foreign key added without a name of its own shows
    // up here as well as in the list comparison above.
    EXPECT_EQ(
        contar(dm, "SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_TYPE = 'FOREIGN KEY'"),
        77);
    // Tables without a primary key: the action log and the ICMS rows of NF items.
    EXPECT_EQ(nomes(dm,
                    "SELECT R.RDB$RELATION_NAME FROM RDB$RELATIONS R WHERE R.RDB$SYSTEM_FLAG = 0 AND "
                    "R.RDB$VIEW_BLR IS NULL AND NOT EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS C WHERE "
                    "C.RDB$RELATION_NAME = R.RDB$RELATION_NAME AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY') "
                    "ORDER BY 1"),
              (QStringList{"NF_ITEM_ICMS", "RELATORIO_ALTERACOES"}));
    // 144 default rows, besides the states and municipalities.
    const int linhas =
        contar(dm, "SELECT (SELECT COUNT(*) FROM USUARIOS) + (SELECT COUNT(*) FROM UND_MEDIDA) + "
                   "(SELECT COUNT(*) FROM LOCAIS_ACESSO) + (SELECT COUNT(*) FROM PERMISSOES) + "
                   "(SELECT COUNT(*) FROM CLIENTES) + (SELECT COUNT(*) FROM FORNECEDORES) + "
                   "(SELECT COUNT(*) FROM PRODUTOS_GRUPOS) + (SELECT COUNT(*) FROM TIPOS_VENDA) + "
                   "(SELECT COUNT(*) FROM VENDEDORES) + (SELECT COUNT(*) FROM FORMAS_PAGAMENTO) + "
                   "(SELECT COUNT(*) FROM BANDEIRAS_CARTAO) + (SELECT COUNT(*) FROM DESPESA_GRUPOS) "
                   "FROM RDB$DATABASE");
    // The sum is 1 user, 62 units, 13 access points, 13 permissions, 1 client, 1 supplier, 1
    // product group, 4 sale types, 1 seller, 18 payment forms, 28 card brands and 1 expense group:
    // 144. A default row added to any of these tables changes this number and, where there is one,
    // that table's own count in the other tests.
    EXPECT_EQ(linhas, 144);
    EXPECT_EQ(contar(dm, "SELECT COUNT(*) FROM UFS"), 27);
    EXPECT_EQ(contar(dm, "SELECT COUNT(*) FROM MUNICIPIOS"), 5570);

    // A second start on the same file: only queries, no DDL and no row written, no warning.
    DialogosFalsos outra;
    // A second attachment to the same file while the first stays open. The write counter belongs
    // to an attachment, so a new one starts at zero and is not blurred by the thousands of rows
    // the first start wrote.
    TDataModulo segundo(b.parametros());
    TDataModulo* antes = DataModulo;
    // CriarTabelas takes no module, so the global pointer is turned to the second one for the run;
    // otherwise its statements would count on the first connection and the zero expected below
    // would prove nothing.
    DataModulo = &segundo;
    TTabelas::CriarTabelas();
    int progresso = 0;
    // The callback counts progress reports. The states and municipalities are complete at this
    // point, so neither call has a step to report and the counter must still be 0 afterwards.
    segundo.OnProgresso = [&](int, int, const QString&, const QString&) { ++progresso; };
    segundo.CriarUFs();
    segundo.CriarMunicipios();
    // Put back before the checks: segundo is a local object, and leaving the global pointing at it
    // would give later users of DataModulo a destroyed module.
    DataModulo = antes;
    // The total runs from the moment the module attached, so it also takes in anything its
    // constructor wrote on this connection, not just the three calls above.
    EXPECT_EQ(escritasDaConexao(segundo), 0);
    EXPECT_EQ(progresso, 0);
    segundo.ExecutarSQL("CREATE TABLE T_PROVA (X INTEGER)"); // the measure does see DDL
    EXPECT_GT(escritasDaConexao(segundo), 0);
    EXPECT_TRUE(outra.avisos.isEmpty());
}

// Samples the column properties that a plain existence check would miss: collation, scale,
// computed or stored, length in characters and BLOB sub-type. Each comes from RDB$FIELDS, the
// domain behind the column, reached through RDB$FIELD_SOURCE.
TEST(Esquema, ColumnsKeepTheirTypesAndCollations) {
    BancoCompleto b;
    auto& dm = b.dm();
    // A column may override the collation of its domain, so the column's own id is taken first and
    // the domain's second. Collation ids are numbered within a character set, which is why the
    // join also matches the set: on the id alone it could return the name of another set's
    // collation.
    auto colacao = [&](const QString& tabela, const QString& campo) {
        dm.AbrirSQL(QStringLiteral(
                        "SELECT C.RDB$COLLATION_NAME FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
                        "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE LEFT JOIN RDB$COLLATIONS C ON "
                        "C.RDB$COLLATION_ID = COALESCE(RF.RDB$COLLATION_ID, F.RDB$COLLATION_ID) AND "
                        "C.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID WHERE RF.RDB$RELATION_NAME = '%1' "
                        "AND RF.RDB$FIELD_NAME = '%2'")
                        .arg(tabela, campo));
        return dm.Consulta->Fields(0).AsString().trimmed();
    };
    // The same column name may differ between tables: OBS is WIN_PTBR on clients but WIN1252 on
    // suppliers. A definition shared between the two tables would break one of these expectations.
    EXPECT_EQ(colacao("CLIENTES", "RAZAO"), "WIN_PTBR");
    EXPECT_EQ(colacao("CLIENTES", "OBS"), "WIN_PTBR");
    EXPECT_EQ(colacao("FORNECEDORES", "OBS"), "WIN1252");
    EXPECT_EQ(colacao("CLIENTES", "CNPJ"), "WIN1252");
    EXPECT_EQ(colacao("NF_ITENS", "NCM"), "WIN_PTBR");
    EXPECT_EQ(colacao("CTE", "XOBS"), "WIN_PTBR");
    // Reads the storage of the computed item total: its size in bytes, its decimal scale as a
    // negative number, and whether the engine computes it.
    dm.AbrirSQL("SELECT F.RDB$FIELD_LENGTH, F.RDB$FIELD_SCALE, F.RDB$COMPUTED_BLR IS NOT NULL FROM "
                "RDB$RELATION_FIELDS "
                "RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = "
                "'VENDA_ITENS' AND RF.RDB$FIELD_NAME = 'TOTAL'");
    // Eight bytes with scale -4 is a 64-bit integer counting ten-thousandths. The total is rounded
    // to 2 places but still held at 4, which is why the expectations in later tests are raw values
    // such as 8300 for 0.83.
    EXPECT_EQ(dm.Consulta->Fields(0).AsInteger(), 8);
    EXPECT_EQ(dm.Consulta->Fields(1).AsInteger(), -4);
    EXPECT_TRUE(dm.Consulta->Fields(2).AsBoolean());
    // Uses the length in characters, not RDB$FIELD_LENGTH, which counts bytes and would depend on
    // the character set.
    EXPECT_EQ(
        contar(dm,
               "SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
               "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = 'RELATORIO_ALTERACOES' "
               "AND RF.RDB$FIELD_NAME = 'VAL_NOVO'"),
        1048);
    // The XML columns are binary BLOBs (sub-type 0).
    EXPECT_EQ(contar(dm,
                     "SELECT COUNT(*) FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = "
                     "RF.RDB$FIELD_SOURCE WHERE RF.RDB$FIELD_NAME = 'XML' AND (F.RDB$FIELD_TYPE <> 261 OR "
                     "F.RDB$FIELD_SUB_TYPE <> 0)"),
              0);
}

// The windows size their boxes by the definitions: every text column the database holds has the size the
// definitions give it. A text longer than its column is refused by the column's name, in the user's words.
TEST(Esquema, TextColumnSizesAreTheDatabasesAndALongerTextIsToldByName) {
    // Walks the text columns of the live catalogue and asks the definitions for the size of each,
    // then stores one text that is a character too long and checks the wording of the refusal.
    BancoCompleto b;
    auto& dm = b.dm();
    // Field types 14 and 37 are CHAR and VARCHAR. Views and computed columns are left out because
    // their sizes follow from expressions, not from a declared column. The names are trimmed in
    // SQL, since they are passed on as lookup keys.
    dm.AbrirSQL(
        "SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), F.RDB$CHARACTER_LENGTH FROM "
        "RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE JOIN "
        "RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME WHERE R.RDB$SYSTEM_FLAG = 0 AND "
        "R.RDB$VIEW_BLR IS NULL AND F.RDB$FIELD_TYPE IN (14, 37) AND F.RDB$COMPUTED_BLR IS NULL AND "
        // The states and towns are the seed's own tables, which no window edits.
        "R.RDB$RELATION_NAME NOT IN ('UFS', 'MUNICIPIOS')");
    int colunas = 0;
    for (; !dm.Consulta->Eof(); dm.Consulta->Next(), ++colunas) {
        const QString tabela = dm.Consulta->Fields(0).AsString(), coluna = dm.Consulta->Fields(1).AsString();
        EXPECT_EQ(esquema::TamanhoTexto(tabela, coluna), dm.Consulta->Fields(2).AsInteger())
            << (tabela + u'.' + coluna).toStdString();
    }
    // Guards the loop itself: if the query matched nothing, no comparison would run and the test
    // would pass empty.
    EXPECT_GT(colunas, 250);
    dm.Consulta->Close();
    dm.Transacao->Commit();
    // The value has 3 characters for a column of 2. The statement has to throw, so the line after
    // ExecSQL is reached only if the text was stored. The message must name the column, the length
    // given and the length allowed, which the engine's bare truncation error would not do in these
    // words.
    try {
        TSQLQuery q(dm.Conexao.get());
        q.SetSQL("UPDATE OR INSERT INTO UFS (CODIGO, UF) VALUES (99, :UF) MATCHING (CODIGO)");
        q.ParamByName("UF").SetAsString("SPX");
        q.ExecSQL();
        ADD_FAILURE() << "a text longer than its column was stored";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  "O texto de \"UF\" tem 3 caracteres; o campo guarda no máximo 2.");
    }
}

// Compares default rows by number as well as by text, because other default rows and the program's
// references go by number, and then checks that new rows are numbered after them.
TEST(Esquema, DefaultRowsHaveTheirNumbersAndIdentitiesFollowThem) {
    BancoCompleto b;
    auto& dm = b.dm();
    // Number and text are joined into one string, so a renumbered row fails just as a renamed one
    // does. The ordering is on the numeric ID, so 10 follows 9 rather than 1.
    EXPECT_EQ(nomes(dm, "SELECT ID || ' ' || DESCR FROM LOCAIS_ACESSO ORDER BY ID"),
              (QStringList{"1 CADASTRO_USUARIOS", "2 RELATORIO_ACOES", "3 ALTERA_ESTOQUE", "4 EXCLUI_VENDA",
                           "5 ALTERA_VALOR_VENDA", "6 ALTERA_PRODUTO", "7 ALTERA_VALOR_UNITARIO_CAIXA",
                           "8 DESCONTO_CAIXA", "9 ACRESCIMO_CAIXA", "10 VER_ESTOQUE", "11 VER_VENDAS",
                           "12 VER_BALANCO", "13 VER_DESPESAS"}));
    // One active permission for user 1 on each of the 13 access points listed above. A new default
    // access point needs its permission too, and changes both this range and the count.
    EXPECT_EQ(
        contar(dm,
               "SELECT COUNT(*) FROM PERMISSOES WHERE ID_USUARIO = 1 AND ATIVO = TRUE AND ID_LOCAL BETWEEN 1 "
               "AND 13"),
        13);
    EXPECT_EQ(nomes(dm, "SELECT ID || ' ' || NOME || ' ' || ATIVO FROM USUARIOS"),
              QStringList{"1 GERENTE TRUE"});
    // Joining with a NULL gives NULL for the whole string, so the three documents go through
    // COALESCE. The closing N after TRUE proves that CNPJ, CPF and IE are all NULL; if one were
    // filled, its value would stand there instead.
    EXPECT_EQ(
        nomes(dm,
              "SELECT ID || ' ' || INDIEDEST || ' ' || RAZAO || '/' || FANTASIA || ' ' || UF || ' ' || ATIVO "
              "|| COALESCE(CNPJ, CPF, IE, 'N') FROM CLIENTES"),
        QStringList{"1 9 CONSUMIDOR SEM CADASTRO/VENDA BALCAO PR TRUEN"});
    EXPECT_EQ(nomes(dm, "SELECT ID || RAZAO || FANTASIA || ATIVO FROM FORNECEDORES"),
              QStringList{"1PADRAOPADRAOTRUE"});
    EXPECT_EQ(nomes(dm, "SELECT ID || DESCR FROM PRODUTOS_GRUPOS"), QStringList{"1DIVERSOS"});
    EXPECT_EQ(nomes(dm, "SELECT ID || DESCR FROM DESPESA_GRUPOS"), QStringList{"1DIVERSOS"});
    EXPECT_EQ(nomes(dm, "SELECT ID || NOME || ATIVO FROM VENDEDORES"), QStringList{"1GERENTETRUE"});
    EXPECT_EQ(nomes(dm, "SELECT ID || DESCR FROM TIPOS_VENDA ORDER BY ID"),
              (QStringList{"1A VISTA", "2PARCELADA", "3CONSIGNADA", "4ALTERADA"}));
    // The numbers have gaps: 6 to 9 and 14 are absent and the last is 90. They must therefore be
    // inserted explicitly, and a row left to the identity would land on the wrong number. The list
    // has 18 entries, the count expected after the interrupted creation.
    EXPECT_EQ(nomes(dm, "SELECT LIST(ID, ',') FROM (SELECT ID FROM FORMAS_PAGAMENTO ORDER BY ID)"),
              QStringList{"1,2,3,4,5,10,11,12,13,15,16,17,18,19,20,21,22,90"});
    // A text with accents shows that the default rows survive the way from the UTF-8 source to the
    // WIN1252 column and back.
    dm.Consulta->SetSQL("SELECT DESCR FROM FORMAS_PAGAMENTO WHERE ID = 18");
    dm.Consulta->Open();
    EXPECT_EQ(dm.Consulta->Fields(0).AsString(), QString::fromUtf8("TRANFERÊNCIA BANCÁRIA"));
    EXPECT_EQ(contar(dm, "SELECT COUNT(*) FROM BANDEIRAS_CARTAO"), 28);
    EXPECT_EQ(nomes(dm, "SELECT DESCR FROM BANDEIRAS_CARTAO WHERE ID IN (27, 99) ORDER BY ID"),
              (QStringList{"TICKET", "OUTROS"}));
    EXPECT_EQ(contar(dm, "SELECT COUNT(*) FROM UND_MEDIDA"), 62);
    dm.Consulta->SetSQL("SELECT DESCR FROM UND_MEDIDA WHERE COD = 'PC'");
    dm.Consulta->Open();
    EXPECT_EQ(dm.Consulta->Fields(0).AsString(), QString::fromUtf8("PEÇA"));

    // New rows continue after the default ones.
    executar(dm, {"INSERT INTO LOCAIS_ACESSO (DESCR) VALUES ('X')",
                  "INSERT INTO TIPOS_VENDA (DESCR) VALUES ('X')", "INSERT INTO USUARIOS (NOME) VALUES ('X')",
                  "INSERT INTO VENDEDORES (NOME) VALUES ('X')", "INSERT INTO CLIENTES (RAZAO) VALUES ('X')"});
    // An identity does not advance when a row is inserted with an explicit ID. After 13 default
    // access points the next free number is 14, and this holds only if the creation moved the
    // identity on; otherwise the insert would ask for a number already taken and be refused by the
    // primary key.
    EXPECT_EQ(contar(dm, "SELECT MAX(ID) FROM LOCAIS_ACESSO"), 14);
    EXPECT_EQ(contar(dm, "SELECT MAX(ID) FROM TIPOS_VENDA"), 5);
    EXPECT_EQ(contar(dm, "SELECT MAX(ID) FROM USUARIOS"), 2);
    EXPECT_EQ(contar(dm, "SELECT MAX(ID) FROM VENDEDORES"), 2);
    EXPECT_EQ(contar(dm, "SELECT MAX(ID) FROM CLIENTES"), 2);

    // An identity restarted with n hands out n + 1.
    dm.ReiniciarIdentidade("CLIENTES", 100);
    dm.ExecutarSQL("INSERT INTO CLIENTES (RAZAO) VALUES ('Y')");
    EXPECT_EQ(contar(dm, "SELECT MAX(ID) FROM CLIENTES"), 101);
}

// The hash function is a static hook on TDataModulo, shared by the whole process. It is set before
// BancoTeste is built, because the first user is created while that object is constructed.
TEST(Esquema, FirstUserPasswordIsStoredThroughTheInstalledHash) {
    TDataModulo::CifrarSenha = [](const QString& s) { return QStringLiteral("hash:") + s; };
    BancoTeste b;
    TDataModulo::CifrarSenha = nullptr;
    auto& dm = b.dm();
    dm.Consulta->SetSQL("SELECT SENHA FROM USUARIOS WHERE ID = 1");
    dm.Consulta->Open();
    // The prefix shows that the text went through the hook; a password stored directly would read
    // "gerente".
    EXPECT_EQ(dm.Consulta->Fields(0).AsString(), "hash:gerente");

    // A table that holds other users gets no GERENTE; an empty one gets it back as user 1.
    executar(dm, {"DELETE FROM USUARIOS", "INSERT INTO USUARIOS (NOME) VALUES ('OUTRO')"});
    // The table holds one other user, so the base creation must leave it alone: bringing back the
    // first user here would undo a deletion made on purpose by the people using the database.
    dm.CriarTabelasBase();
    EXPECT_EQ(nomes(dm, "SELECT NOME FROM USUARIOS"), QStringList{"OUTRO"});
    dm.ExecutarSQL("DELETE FROM USUARIOS");
    // With the table empty the default user is made again, with number 1 rather than the
    // identity's next one, because the default permissions name user 1.
    dm.CriarTabelasBase();
    EXPECT_EQ(nomes(dm, "SELECT ID || NOME FROM USUARIOS"), QStringList{"1GERENTE"});
    dm.ExecutarSQL("INSERT INTO USUARIOS (NOME) VALUES ('NOVO')");
    // OUTRO had taken number 2 before it was deleted. Had the identity simply gone on, NOVO would
    // be 3; getting 2 shows that recreating GERENTE also set the identity back to follow user 1.
    EXPECT_EQ(contar(dm, "SELECT MAX(ID) FROM USUARIOS"), 2);
}

// Checks the columns the engine computes in the tables themselves: item totals of sales, budgets
// and tables, and the balance of a cash opening.
TEST(Esquema, ComputedTotalsAndBalance) {
    BancoCompleto b;
    auto& dm = b.dm();
    // The parents go in first: opening, product and sale before the items that name them. The
    // opening's TROCO of 77 and EM_CAIXA of 13 are values that would visibly spoil the balance if
    // either were taken into it.
    executar(
        dm,
        {"INSERT INTO ABERTURAS_CAIXAS (ID, ID_USUARIO, NCAIXA, TROCO, RECEITAS, DESPESAS, EM_CAIXA) "
         "VALUES (1, 1, 1, 77, 500, 120, 13)",
         "INSERT INTO PRODUTOS (ID, ID_GRUPO, ID_FORNECEDOR, CPROD) VALUES (1, 1, 1, 'P1')",
         "INSERT INTO VENDAS (ID, ID_CLIENTE, ID_USUARIO, ID_TIPO_VENDA, ID_VENDEDOR, ID_ABERTURA_CAIXA, "
         "NCAIXA, ATIVO) VALUES (1, 1, 1, 1, 1, 1, 1, TRUE)",
         "INSERT INTO VENDA_ITENS (ID, ID_VENDA, ID_PRODUTO, NCAIXA, VALOR, QTD, DESCONTO) VALUES (1, 1, 1, "
         "1, "
         "10, 3, 0.005)",
         "INSERT INTO VENDA_ITENS (ID, ID_VENDA, ID_PRODUTO, NCAIXA, VALOR, QTD, DESCONTO) VALUES (2, 1, 1, "
         "1, "
         "10, 3, NULL)",
         "INSERT INTO VENDA_ITENS (ID, ID_VENDA, ID_PRODUTO, NCAIXA, VALOR, QTD, DESCONTO) VALUES (3, 1, 1, "
         "1, "
         "-10, 3, 0.005)",
         "INSERT INTO ORCA (ID, ID_CLIENTE, ID_USUARIO, NCAIXA) VALUES (1, 1, 1, 1)",
         "INSERT INTO ORCA_ITENS (ID_ORCA, ID_PRODUTO, NCAIXA, VALOR, QTD, DESCONTO) VALUES (1, 1, 1, 2.5, "
         "0.333, 0)",
         "INSERT INTO MESAS_ITENS (ID_MESA, VALOR, QTD) VALUES (7, 10, 2.9995)"});
    dm.AbrirSQL("SELECT TOTAL FROM VENDA_ITENS ORDER BY ID");
    // The row is 10 x 3 - 0.005. Rounding to even would also give 30.00 here, so the negative row
    // below is needed to pin down the direction.
    EXPECT_EQ(dm.Consulta->Fields(0).AsCurrency(), Currency(30)); // 29.995 rounded half away from zero
    dm.Consulta->Next();
    // The second item has a NULL discount, and a NULL operand makes the total NULL. Item inserts
    // that want a total must give the discount, with 0 for none.
    EXPECT_TRUE(dm.Consulta->Fields(0).IsNull());
    dm.Consulta->Next();
    // Currency's raw value counts ten-thousandths, so -300100 is -30.01. Rounding towards zero or
    // upwards would have given -30.00.
    EXPECT_EQ(dm.Consulta->Fields(0).AsCurrency(), Currency::fromRaw(-300100)); // -30.005 -> -30.01
    dm.AbrirSQL("SELECT TOTAL FROM ORCA_ITENS");
    EXPECT_EQ(dm.Consulta->Fields(0).AsCurrency(), Currency::fromRaw(8300)); // 0.8325 -> 0.83
    dm.AbrirSQL("SELECT TOTAL FROM MESAS_ITENS");
    // The row is 10 x 2.9995 and names no discount, yet its total is not NULL, unlike that of a
    // sale item whose discount is NULL.
    EXPECT_EQ(dm.Consulta->Fields(0).AsCurrency(), Currency(30)); // 29.995
    dm.AbrirSQL("SELECT SALDO FROM ABERTURAS_CAIXAS");
    // 500 of receipts less 120 of expenses; neither the 77 of TROCO nor the 13 of EM_CAIXA enters.
    EXPECT_EQ(dm.Consulta->Fields(0).AsCurrency(), Currency(380));
    // A computed column cannot be written, so the statement must throw. The quoted text is what
    // erroDe gives when nothing was thrown, which makes "not equal" mean "was refused".
    EXPECT_NE(erroDe([&] { dm.ExecutarSQL("UPDATE VENDA_ITENS SET TOTAL = 1"); }), "<nada lançado>");
}

// First puts an outdated definition of VABERTURAS in place and has the start repair it, then fills
// a small set of sales and checks the figures of the four views. Inactive rows, missing values and
// rows of another terminal are mixed in, each with an amount that would show up in a sum it does
// not belong to.
TEST(Esquema, ViewsComputeTheirColumns) {
    BancoCompleto b;
    auto& dm = b.dm();
    // A database made when the computed balance summed VALOR + JUROS gets the current definition.
    for (const esquema::TObjeto& v : esquema::visoes())
        if (v.nome == "VABERTURAS")
            dm.ExecutarSQL(QString(v.sql)
                               .replace("CREATE VIEW", "CREATE OR ALTER VIEW")
                               .replace("COALESCE(P.JUROS, 0)", "P.JUROS"));
    // The view exists under its right name and only its text differs, so this shows that the check
    // compares definitions, not just names. If the replacement above stopped matching the view's
    // text, the definition would stay current and this line would fail.
    EXPECT_TRUE(TTabelas::FaltaEstrutura(dm));
    TTabelas::CriarTabelas();
    EXPECT_TRUE(b.dialogos().avisos.isEmpty()) << b.dialogos().avisos.join("|").toStdString();
    EXPECT_FALSE(TTabelas::FaltaEstrutura(dm));
    // The payments name instalments 1 and 99 before instalment 1 exists, and 99 is not created at
    // all: ID_PARCELA has no foreign key. The 100 paid beforehand still has to count once the
    // instalment is there.
    executar(dm,
             {
                 "INSERT INTO CLIENTES (ID, RAZAO, FANTASIA) VALUES (2, 'RAZAO DOIS', '   ')",
                 "INSERT INTO CLIENTES (ID, RAZAO, FANTASIA) VALUES (3, 'RAZAO TRES', 'FANTASIA TRES')",
                 "INSERT INTO ABERTURAS_CAIXAS (ID, ID_USUARIO, NCAIXA, RECEITAS, DESPESAS) VALUES (1, 1, 2, "
                 "0, 0)",
                 "INSERT INTO ABERTURAS_CAIXAS (ID, ID_USUARIO, NCAIXA) VALUES (2, 1, 1)",
                 "INSERT INTO PRODUTOS (ID, ID_GRUPO, ID_FORNECEDOR, CPROD) VALUES (1, 1, 1, 'P1')",
                 // Sale 1 (terminal 2): items 45, payments 100 + 50 active, 10 cancelled.
                 "INSERT INTO VENDAS (ID, ID_CLIENTE, ID_USUARIO, ID_TIPO_VENDA, ID_VENDEDOR, "
                 "ID_ABERTURA_CAIXA, NCAIXA, "
                 "ATIVO) VALUES (1, 2, 1, 1, 1, 1, 2, TRUE)",
                 "INSERT INTO VENDA_ITENS (ID_VENDA, ID_PRODUTO, NCAIXA, VALOR, QTD, DESCONTO) VALUES (1, 1, "
                 "2, 15, 3, 0)",
                 "INSERT INTO PAGAMENTOS (ID_VENDA, ID_ABERTURA_CAIXA, ID_FORMA_PAGAMENTO, ID_USUARIO, "
                 "NCAIXA, VALOR, JUROS, "
                 "TROCO, ATIVO, ID_PARCELA) VALUES (1, 1, 1, 1, 2, 100, 0, 5, TRUE, 1)",
                 "INSERT INTO PAGAMENTOS (ID_VENDA, ID_ABERTURA_CAIXA, ID_FORMA_PAGAMENTO, ID_USUARIO, "
                 "NCAIXA, VALOR, JUROS, "
                 "TROCO, ATIVO, ID_PARCELA) VALUES (1, 1, 1, 1, 2, 50, 0, 2, TRUE, 99)",
                 "INSERT INTO PAGAMENTOS (ID_VENDA, ID_ABERTURA_CAIXA, ID_FORMA_PAGAMENTO, ID_USUARIO, "
                 "NCAIXA, VALOR, JUROS, "
                 "TROCO, ATIVO) VALUES (1, 1, 1, 1, 2, 10, 0, 1, FALSE)",
                 // A payment with no interest given counts its value in the computed balance.
                 "INSERT INTO PAGAMENTOS (ID_VENDA, ID_ABERTURA_CAIXA, ID_FORMA_PAGAMENTO, ID_USUARIO, "
                 "NCAIXA, VALOR, ATIVO) "
                 "VALUES (1, 1, 1, 1, 2, 1000, TRUE)",
                 // Sale 2: items 45 and one payment of 45; sale 3: nothing; sale 4 cancelled with a payment.
                 "INSERT INTO VENDAS (ID, ID_CLIENTE, ID_USUARIO, ID_TIPO_VENDA, ID_VENDEDOR, "
                 "ID_ABERTURA_CAIXA, NCAIXA, "
                 "ATIVO) VALUES (2, 1, 1, 1, 1, 2, 1, TRUE)",
                 "INSERT INTO VENDA_ITENS (ID_VENDA, ID_PRODUTO, NCAIXA, VALOR, QTD, DESCONTO) VALUES (2, 1, "
                 "1, 15, 3, 0)",
                 "INSERT INTO PAGAMENTOS (ID_VENDA, ID_ABERTURA_CAIXA, ID_FORMA_PAGAMENTO, ID_USUARIO, "
                 "NCAIXA, VALOR, JUROS, "
                 "TROCO, ATIVO) VALUES (2, 2, 1, 1, 1, 45, 0, 0, TRUE)",
                 "INSERT INTO VENDAS (ID, ID_CLIENTE, ID_USUARIO, ID_TIPO_VENDA, ID_VENDEDOR, "
                 "ID_ABERTURA_CAIXA, NCAIXA, "
                 "ATIVO) VALUES (3, 1, 1, 1, 1, 2, 1, TRUE)",
                 "INSERT INTO VENDAS (ID, ID_CLIENTE, ID_USUARIO, ID_TIPO_VENDA, ID_VENDEDOR, "
                 "ID_ABERTURA_CAIXA, NCAIXA, "
                 "ATIVO) VALUES (4, 1, 1, 1, 1, 1, 2, FALSE)",
                 "INSERT INTO PAGAMENTOS (ID_VENDA, ID_ABERTURA_CAIXA, ID_FORMA_PAGAMENTO, ID_USUARIO, "
                 "NCAIXA, VALOR, JUROS, "
                 "ATIVO) VALUES (4, 1, 1, 1, 2, 500, 0, TRUE)",
                 "INSERT INTO DESPESAS (ID_GRUPO, ID_ABERTURA_CAIXA, ID_USUARIO, NCAIXA, VALOR, ATIVO) "
                 "VALUES (1, 1, 1, 2, 30, TRUE)",
                 "INSERT INTO DESPESAS (ID_GRUPO, ID_ABERTURA_CAIXA, ID_USUARIO, NCAIXA, VALOR, ATIVO) "
                 "VALUES (1, 1, 1, 2, 10, FALSE)",
                 "INSERT INTO DESPESAS (ID_GRUPO, ID_ABERTURA_CAIXA, ID_USUARIO, NCAIXA, VALOR, ATIVO) "
                 "VALUES (1, 1, 1, 1, 7, TRUE)",
                 // Instalment 1 of 100 (client with blank trade name); instalment 2 of client 3.
                 "INSERT INTO PARCELAS (ID, ID_VENDA, ID_CLIENTE, ID_USUARIO, NCAIXA, VALOR, ATIVO) VALUES "
                 "(1, 1, 2, 1, 2, 100, TRUE)",
                 "INSERT INTO PARCELAS (ID, ID_VENDA, ID_CLIENTE, ID_USUARIO, NCAIXA, VALOR, ATIVO) VALUES "
                 "(2, 1, 3, 1, 2, 40, FALSE)",
                 "INSERT INTO PAGAMENTOS (ID_VENDA, ID_ABERTURA_CAIXA, ID_FORMA_PAGAMENTO, ID_USUARIO, "
                 "NCAIXA, VALOR, ATIVO, "
                 "ID_PARCELA) VALUES (3, 2, 1, 1, 1, -50, TRUE, 1)",
                 "INSERT INTO PAGAMENTOS (ID_VENDA, ID_ABERTURA_CAIXA, ID_FORMA_PAGAMENTO, ID_USUARIO, "
                 "NCAIXA, VALOR, ATIVO, "
                 "ID_PARCELA) VALUES (3, 2, 1, 1, 1, 999, FALSE, 1)",
             });
    // Instalment 1: active payments 100 - 50 = 50 (the 999 is cancelled).
    dm.AbrirSQL("SELECT NOME_CLIENTE, PAGO, RESTANTE, SELECIONADO FROM VPARCELAS ORDER BY ID");
    // Client 2 has a trade name made of blanks, which counts as none, so the view falls back to
    // RAZAO. Client 3 has a real one and is shown by it.
    EXPECT_EQ(dm.Consulta->Fields(0).AsString(), "RAZAO DOIS");
    EXPECT_EQ(dm.Consulta->Fields(1).AsCurrency(), Currency(50));
    // What remains is the instalment's 100 less the 50 paid. The negative payment of -50 raises it
    // again, as a refund would.
    EXPECT_EQ(dm.Consulta->Fields(2).AsCurrency(), Currency(50));
    EXPECT_FALSE(dm.Consulta->Fields(3).AsBoolean());
    dm.Consulta->Next();
    EXPECT_EQ(dm.Consulta->Fields(0).AsString(), "FANTASIA TRES");
    // An instalment without payments reads 0 and not NULL, so the remainder is still the whole 40.
    // The instalment is inactive and the view lists it all the same.
    EXPECT_EQ(dm.Consulta->Fields(1).AsCurrency(), Currency(0));
    EXPECT_EQ(dm.Consulta->Fields(2).AsCurrency(), Currency(40));

    dm.AbrirSQL("SELECT ID, VALOR, TROCO, PAGO, XMOTIVO FROM VVENDAS ORDER BY ID");
    // Sale 1 has one item of 15 x 3 = 45. Its change is 5 + 2 = 7: the cancelled payment's 1 is
    // left out, and the payment that gives no TROCO does not turn the sum into NULL.
    EXPECT_EQ(dm.Consulta->FieldByName("VALOR").AsCurrency(), Currency(45));
    EXPECT_EQ(dm.Consulta->FieldByName("TROCO").AsCurrency(), Currency(7));
    // PAGO means that the active payments equal the items. "At least" would call sale 1 paid with
    // 1150 against 45, and "at most" would call sale 3 paid with -50 against 0; both must read
    // false.
    EXPECT_FALSE(dm.Consulta->FieldByName("PAGO").AsBoolean()); // 1150 paid against 45
    dm.Consulta->Next();
    EXPECT_TRUE(dm.Consulta->FieldByName("PAGO").AsBoolean());
    dm.Consulta->Next();
    EXPECT_EQ(dm.Consulta->FieldByName("ID").AsInteger(), 3);
    EXPECT_FALSE(dm.Consulta->FieldByName("PAGO").AsBoolean()); // 0 of items against -50 paid
    EXPECT_TRUE(dm.Consulta->FieldByName("XMOTIVO").IsNull());
    dm.ExecutarSQL("DELETE FROM PAGAMENTOS WHERE ID_VENDA = 3");
    // Without items and without payments both sums must be 0 rather than NULL, so that 0 = 0 makes
    // the sale paid; with NULL on either side the comparison would be unknown and this row would
    // not be found.
    EXPECT_EQ(contar(dm, "SELECT COUNT(*) FROM VVENDAS WHERE ID = 3 AND PAGO = TRUE AND VALOR = 0"), 1);
    // The view takes XMOTIVO from the note that names the sale. Until now no sale had a note,
    // which is why the column was NULL above.
    dm.ExecutarSQL("INSERT INTO NF (ID_VENDA, XMOTIVO) VALUES (2, 'Autorizado')");
    dm.Consulta->SetSQL("SELECT XMOTIVO FROM VVENDAS WHERE ID = 2");
    dm.Consulta->Open();
    EXPECT_EQ(dm.Consulta->Fields(0).AsString(), "Autorizado");

    // Terminal 2's opening: 100 + 50 + 1000 active (the 1000 without interest given too; the cancelled
    // sale's 500 and the cancelled payment are left out), less the active expense of 30 of terminal 2.
    dm.AbrirSQL("SELECT SALDO_CALCULADO, USUARIO, SALDO FROM VABERTURAS ORDER BY ID");
    // The balance is 1150 - 30. The expense of 10 is inactive, and the one of 7 belongs to the
    // same opening but was entered at terminal 1, so an expense has to match on the opening and on
    // the terminal.
    EXPECT_EQ(dm.Consulta->Fields(0).AsCurrency(), Currency(1120));
    EXPECT_EQ(dm.Consulta->Fields(1).AsString(), "GERENTE");
    // Checks the order of the view's columns as well as their names, so a column added in the
    // middle fails here. SALDO, the stored balance, and SALDO_CALCULADO, the one summed from the
    // movements, stand side by side.
    EXPECT_EQ(
        nomes(
            dm,
            "SELECT RDB$FIELD_NAME FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'VABERTURAS' ORDER BY "
            "RDB$FIELD_POSITION"),
        (QStringList{"ID", "ID_USUARIO", "NCAIXA", "DATA_ABERTURA", "HORA_ABERTURA", "DATA_FECHAMENTO",
                     "HORA_FECHAMENTO", "TROCO", "RECEITAS", "DESPESAS", "SALDO", "SALDO_CALCULADO",
                     "EM_CAIXA", "USUARIO", "ABERTO"}));

    executar(
        dm,
        {"INSERT INTO NF (ID, MOD, SERIE, NNF, ID_CLIENTE, VPROD, VSEG, VFRETE, VOUTRO, VST, VDESC) VALUES "
         "(10, 55, '1', '1', 3, 100, 1, 2, 3, 4, 5)",
         "INSERT INTO NF (ID, MOD, SERIE, NNF, VPROD, VSEG, VFRETE, VOUTRO, VST, VDESC) VALUES "
         "(11, 55, '1', '2', 100, 1, 2, 3, NULL, 5)",
         "INSERT INTO NF_PAG (ID_NF, VPAG) VALUES (10, 60)",
         "INSERT INTO NF_PAG (ID_NF, VPAG) VALUES (10, 45)"});
    dm.AbrirSQL("SELECT VNF, VPAG, RAZAO FROM VWNF WHERE ID IN (10, 11) ORDER BY ID");
    // 100 + 1 + 2 + 3 + 4 - 5 = 105. The five amounts differ, so leaving one out or giving one the
    // wrong sign changes the result.
    EXPECT_EQ(dm.Consulta->Fields(0).AsCurrency(), Currency(105));
    EXPECT_EQ(dm.Consulta->Fields(1).AsCurrency(), Currency(105));
    EXPECT_EQ(dm.Consulta->Fields(2).AsString(), "RAZAO TRES");
    dm.Consulta->Next();
    // Note 11 has a NULL VST, which makes its whole total NULL. The sum of its payments reads 0
    // although there are none, and with no client the name is NULL while the row itself is still
    // listed.
    EXPECT_TRUE(dm.Consulta->Fields(0).IsNull());
    EXPECT_EQ(dm.Consulta->Fields(1).AsCurrency(), Currency(0));
    EXPECT_TRUE(dm.Consulta->Fields(2).IsNull());
}

// A price or quantity at its column's maximum (15 digits, 4 places) gives an item's total, and the sales
// list its sum, without the engine's "Integer overflow", each item rounded as before; a database made
// when the items' total multiplied at 8 places gets the expression that does not overflow.
TEST(Esquema, ItemTotalsAtTheColumnsMaximum) {
    BancoCompleto b;
    auto& dm = b.dm();
    // Puts back the plain product. Two factors with 4 places give a 64-bit result with 8:
    // 99999999999.9999 x 1 is 999999999999999 x 10000, close to 10^19, above the limit of about
    // 9.22 x 10^18.
    dm.ExecutarSQL("ALTER TABLE VENDA_ITENS ALTER TOTAL COMPUTED BY (ROUND((VALOR * QTD) - DESCONTO, 2))");
    // The column exists with the right type; only its expression is old, so the structure check
    // has to compare the expression too.
    EXPECT_TRUE(TTabelas::FaltaEstrutura(dm));
    TTabelas::CriarTabelas();
    EXPECT_TRUE(b.dialogos().avisos.isEmpty()) << b.dialogos().avisos.join("|").toStdString();
    EXPECT_FALSE(TTabelas::FaltaEstrutura(dm));
    QStringList sql{"INSERT INTO ABERTURAS_CAIXAS (ID, ID_USUARIO, NCAIXA) VALUES (1, 1, 1)",
                    "INSERT INTO PRODUTOS (ID, ID_GRUPO, ID_FORNECEDOR, CPROD) VALUES (1, 1, 1, 'P1')",
                    "INSERT INTO MESAS_ITENS (ID_MESA, VALOR, QTD) VALUES (7, 99999999999.9999, 1)"};
    for (int venda : {1, 2})
        sql << QString("INSERT INTO VENDAS (ID, ID_CLIENTE, ID_USUARIO, ID_TIPO_VENDA, ID_VENDEDOR, "
                       "ID_ABERTURA_CAIXA, NCAIXA, ATIVO) VALUES (%1, 1, 1, 1, 1, 1, 1, TRUE)")
                   .arg(venda);
    // Sale 1: the price at the maximum by 1 and by 0.3333 (33329999999.99996667), the quantity at the
    // maximum by 0.9999 (99989999999.99990001); sale 2: 0.8325 -> 0.83 and 30.005 - 60.01 -> -30.01.
    const struct {
        // Sale, factors and discount are kept as decimal text that goes straight into the SQL, so
        // no floating-point value can alter the 15 digits. The array's order is also the order of
        // insertion, and so the order of the IDs when the totals are read back.
        int venda;
        const char *valor, *qtd, *desconto;
        qint64 total; // 4 places
    } itens[] = {{1, "99999999999.9999", "1", "0", 1000000000000000},
                 {1, "99999999999.9999", "0.3333", "0", 333300000000000},
                 {1, "0.9999", "99999999999.9999", "0", 999900000000000},
                 {2, "2.5", "0.333", "0", 8300},
                 {2, "10", "3.0005", "60.01", -300100}};
    for (const auto& i : itens)
        sql << QString("INSERT INTO VENDA_ITENS (ID_VENDA, ID_PRODUTO, NCAIXA, VALOR, QTD, DESCONTO) VALUES "
                       "(%1, 1, 1, %2, %3, %4)")
                   .arg(i.venda)
                   .arg(i.valor, i.qtd, i.desconto);
    // The payment is the exact sum of sale 1's three rounded totals: 100000000000 + 33330000000 +
    // 99990000000 = 233320000000. With one of them off by a cent, PAGO would read false below.
    sql << "INSERT INTO PAGAMENTOS (ID_VENDA, ID_ABERTURA_CAIXA, ID_FORMA_PAGAMENTO, ID_USUARIO, NCAIXA, "
           "VALOR, ATIVO) VALUES (1, 1, 1, 1, 1, 233320000000, TRUE)";
    executar(dm, sql);
    dm.AbrirSQL("SELECT TOTAL FROM VENDA_ITENS ORDER BY ID");
    for (const auto& i : itens) {
        EXPECT_EQ(dm.Consulta->Fields(0).AsCurrency(), Currency::fromRaw(i.total))
            << i.valor << " x " << i.qtd;
        dm.Consulta->Next();
    }
    dm.AbrirSQL("SELECT TOTAL FROM MESAS_ITENS");
    // Table items compute their total by an expression of their own, so the largest price is tried
    // there as well: 99999999999.9999 rounds to 100000000000.00.
    EXPECT_EQ(dm.Consulta->Fields(0).AsCurrency(), Currency::fromRaw(1000000000000000));
    dm.AbrirSQL("SELECT VALOR, PAGO FROM VVENDAS ORDER BY ID");
    // The view's sum of totals must hold 2333200000000000 ten-thousandths, so it is the sum of the
    // rounded items and not a new product of the columns.
    EXPECT_EQ(dm.Consulta->Fields(0).AsCurrency(), Currency::fromRaw(2333200000000000));
    EXPECT_TRUE(dm.Consulta->Fields(1).AsBoolean());
    dm.Consulta->Next();
    // 0.83 - 30.01 = -29.18. Sale 2 has no payment, and 0 differs from -29.18, so it is not paid.
    EXPECT_EQ(dm.Consulta->Fields(0).AsCurrency(), Currency::fromRaw(-291800));
    EXPECT_FALSE(dm.Consulta->Fields(1).AsBoolean());
}

// An item's TOTAL is the exact VALOR x QTD - DESCONTO rounded half away from zero, for every value: a
// product with more than four places less a discount that makes it negative (1.0005 x 1.0001 - 1.0056
// = -0.00499995 reads 0.00, not -0.01), halves on either side of zero, and values near the columns'
// maximum, each against the program's own line total; and the guarded sum over the rows is the exact
// sum, rounded once.
TEST(Esquema, ItemTotalIsTheExactValueRoundedForEveryValue) {
    BancoCompleto b;
    auto& dm = b.dm();
    executar(dm, {"INSERT INTO ABERTURAS_CAIXAS (ID, ID_USUARIO, NCAIXA) VALUES (1, 1, 1)",
                  "INSERT INTO PRODUTOS (ID, ID_GRUPO, ID_FORNECEDOR, CPROD) VALUES (1, 1, 1, 'P1')",
                  "INSERT INTO VENDAS (ID, ID_CLIENTE, ID_USUARIO, ID_TIPO_VENDA, ID_VENDEDOR, "
                  "ID_ABERTURA_CAIXA, NCAIXA, ATIVO) VALUES (1, 1, 1, 1, 1, 1, 1, TRUE)"});
    struct Item {
        int64_t valor, qtd, desconto; // ten-thousandths
    };
    // Among the fixed rows, 1.25 x 0.5 = 0.625 must give 0.63 and its negative -0.63; 1 x 1 -
    // 10.005 = -9.005 must give -9.01; 3.3335 must give 3.33. They stay ahead of the random rows,
    // so a change to the generator does not lose them.
    std::vector<Item> itens = {{10005, 10001, 10056},    {-10005, 10001, -10056}, {100000, 30000, 50},
                               {12500, 5000, 0},         {10000, 10000, 100050},  {999999999999999, 10000, 0},
                               {10000, 999999999999, 0}, {33335, 10000, 0},       {-12500, 5000, 0}};
    // The seed is fixed, and the standard defines this generator's output exactly, so a failing
    // row comes back on each run.
    std::mt19937_64 gerador(142);
    const int64_t escalas[] = {100, 10000, 1000000, 100000000};
    for (int i = 0; i < 200; ++i) {
        // Price and quantity draw their sizes separately, with upper limits of 0.01, 1, 100 and
        // 10000, so small values meet large ones. Taking off a quarter of the range makes about
        // one price in four negative; the quantity is at least 0.0001.
        const int64_t ev = escalas[gerador() % 4], eq = escalas[gerador() % 4];
        itens.push_back({int64_t(gerador() % uint64_t(ev)) - ev / 4, int64_t(gerador() % uint64_t(eq)) + 1,
                         int64_t(gerador() % 100000)});
    }
    const auto texto = [](int64_t v) { return Currency::fromRaw(v).toPlainString(); };
    QStringList sql;
    for (const Item& i : itens)
        sql << QString("INSERT INTO VENDA_ITENS (ID_VENDA, ID_PRODUTO, NCAIXA, VALOR, QTD, DESCONTO) VALUES "
                       "(1, 1, 1, %1, %2, %3)")
                   .arg(texto(i.valor), texto(i.qtd), texto(i.desconto));
    executar(dm, sql);
    dm.AbrirSQL("SELECT TOTAL FROM VENDA_ITENS ORDER BY ID");
    // Keeps the exact sum in units of 10^-8, where a product of two 4-place values is whole. It
    // needs 128 bits: the row at 99999999999.9999 alone comes to about 10^19, more than 64 bits
    // hold.
    __int128 exato = 0;
    for (const Item& i : itens) {
        const Currency v = Currency::fromRaw(i.valor), q = Currency::fromRaw(i.qtd),
                       d = Currency::fromRaw(i.desconto);
        // The expected value is the program's own line total, so the total on screen and the one
        // in the database cannot drift apart without failing here.
        EXPECT_EQ(dm.Consulta->Fields(0).AsCurrency(), TotalComoEscrito(v, q, d))
            << texto(i.valor).toStdString() << " x " << texto(i.qtd).toStdString() << " - "
            << texto(i.desconto).toStdString();
        // The product already has 8 places and the discount has 4, so the discount is multiplied
        // by 10000 before it is taken off.
        exato += __int128(i.valor) * i.qtd - __int128(i.desconto) * 10000;
        dm.Consulta->Next();
    }
    // The guarded sum of the rows, at 2 and at 4 places, is the exact sum rounded once.
    for (int casas : {2, 4}) {
        // The expression is rounded after the summing, not row by row; a sum of rounded totals
        // would differ from it wherever the rows' remainders add up.
        dm.AbrirSQL(QStringLiteral("SELECT ") +
                    esquema::SomaDeProdutosArredondada("VALOR", "QTD", " - DESCONTO", casas) +
                    QStringLiteral(" FROM VENDA_ITENS"));
        const __int128 passo = casas == 2 ? 1000000 : 10000;
        // Works on the absolute value so that halves go away from zero. For 29.995 at 2 places:
        // 2999500000 plus half of 1000000, divided by 1000000, gives 3000, and times 100 gives
        // 300000, which is 30.0000 in ten-thousandths.
        const __int128 a = ((exato < 0 ? -exato : exato) + passo / 2) / passo * (casas == 2 ? 100 : 1);
        EXPECT_EQ(dm.Consulta->Fields(0).AsCurrency(), Currency::fromRaw(int64_t(exato < 0 ? -a : a)))
            << casas;
    }
}

namespace {
// What the engine holds at 4 places, in ten-thousandths.
constexpr int64_t kMaximo4Casas = INT64_MAX;

// The exact a x b - d (ten-thousandths each) rounded half away from zero to `casas` places, in
// ten-thousandths.
int64_t exatoArredondado(__int128 oitoCasas, int casas) {
    // The input counts units of 10^-8, so one unit of the last place kept is 10^(8 - casas) of
    // them: 1000000 for 2 places, 100000000 for whole numbers.
    __int128 passo = 1;
    for (int i = casas; i < 8; ++i)
        passo *= 10;
    const __int128 absoluto = oitoCasas < 0 ? -oitoCasas : oitoCasas;
    // Adding half a step to the absolute value and cutting rounds halves away from zero. For
    // -0.005 at 2 places: 500000 + 500000 over 1000000 is 1, which becomes 100 ten-thousandths
    // below, and the sign makes it -0.01.
    __int128 r = (absoluto + passo / 2) / passo;
    for (int i = casas; i < 4; ++i)
        r *= 10;
    // The narrowing is exact only if the rounded result fits 64 bits at 4 places; the rows and the
    // running sum are chosen so that it does.
    return int64_t(oitoCasas < 0 ? -r : r);
}

// One item row. exato() gives its total in units of 10^-8 and is computed in 128 bits: two factors
// near 9.22 x 10^18 multiply to about 8.5 x 10^37, still below the limit of 1.7 x 10^38.
struct Linha {
    int64_t valor, qtd, desconto; // ten-thousandths
    __int128 exato() const { return __int128(valor) * qtd - __int128(desconto) * 10000; }
};

// Rows at the columns' limits: products from the engine's 8-place limit (9.22e10) up to what 4 places
// hold (9.22e14), halves on either side of zero in the split product, a remainder of exactly 0.00005
// against the value's sign, a discount far larger than the product; then random rows of every size.
std::vector<Linha> linhasNosLimites() {
    // The first row is 922337203685477.4999, the largest value that still rounds down to a whole
    // number. One ten-thousandth more would round up to 922337203685478.0000, which is
    // 9223372036854780000 in raw form and beyond 64 bits. The pairs around 9E10 sit on either side
    // of the point where the split product takes over from the plain one.
    std::vector<Linha> r = {
        {kMaximo4Casas - 808, 10000, 0},             // the column's maximum that rounds to a whole one
        {-(kMaximo4Casas - 808), 10000, 0},          //
        {999999999999999999, 10000, 0},              // 99 999 999 999 999.9999 (above 9.22e13)
        {5000000000000000000, 15000, 0},             // 500 000 000 000 000 x 1.5
        {922337203685477, 99999999, 0},              // 92 233 720 368.5477 x 9 999.9999
        {900000000000000, 10000, 0},                 // 9E10 exactly: the split product
        {899999999999999, 10000, 0},                 // just below: the engine's own
        {1000000000000001, 11000, 1100000000000000}, // 1.1e11 + 0.00011 - 1.1e11: 0.0001 at 4 places
        {1000000000000005, 11000, 1100000000000000 + 30000}, // remainder 0.00005 against -3: -3.0000
        {1000000000000005, -11000, -1100000000000000 - 30000},
        {1000000000000000, 10000, 1000000000000050},            // -0.0050 exactly: -0.01
        {1000000000000001, 10001, 1000100000000050 + 10000000}, // -1000.005 + 0.0000...: towards zero
        {5000, 30000, 8000000000000000000},                     // 0.5 x 3 - 800 000 000 000 000
        {12500, 5000, 0},                                       // 0.625
        {-12500, 5000, 0},
        {10005, 10001, 10056}, // -0.00499995
        {50, 10000, 0},        // 0.005
        {0, kMaximo4Casas, 0},
    };
    std::mt19937_64 gerador(149);
    const auto aleatorio = [&]() -> int64_t {
        // Four kinds of value are mixed, because evenly drawn 64-bit numbers would nearly all be
        // huge: the full range, a random number of digits, values known to give halves, and
        // amounts within 10000 either way.
        switch (gerador() % 4) {
        case 0:
            return int64_t(gerador() % uint64_t(kMaximo4Casas)) * (gerador() % 2 ? 1 : -1);
        case 1: {
            // The limit becomes a power of ten from 10 to 10^18, and the value falls within half
            // of it on either side of zero, so short and long numbers turn up about equally often.
            int64_t limite = 10;
            for (int i = int(gerador() % 18); i > 0; --i)
                limite *= 10;
            return int64_t(gerador() % uint64_t(limite)) - limite / 2;
        }
        case 2: {
            const int64_t especiais[] = {5000, -5000, 12500, -12500, 10005, 50, -50, 1, -1, 0, 10000, 33335};
            return especiais[gerador() % 12];
        }
        default:
            return int64_t(gerador() % 200000001) - 100000000;
        }
    };
    // Draws until there are 400 rows, counting the fixed ones; pairs that are refused are simply
    // drawn again.
    while (r.size() < 400) {
        // About half of the rows have no discount, so that the bare product is rounded as often as
        // the difference.
        const Linha l{aleatorio(), aleatorio(), gerador() % 2 ? aleatorio() : 0};
        // Rounded up to a whole unit, the result must still fit.
        const __int128 limite = __int128(kMaximo4Casas - 10000) * 10000;
        // The product is tested on its own besides the total, because the caller also reads it
        // without the discount, and because a large discount could bring an overlarge product back
        // into range. The limit leaves one whole unit free for rounding to 0 places.
        const __int128 produto = __int128(l.valor) * l.qtd;
        if (produto > -limite && produto < limite && l.exato() > -limite && l.exato() < limite)
            r.push_back(l);
    }
    return r;
}
} // namespace

// Quantity times price gives the exact value rounded half away from zero at 0 to 4 places, with no
// overflow, for every pair of column values whose result the engine holds at 4 places (products from
// 9.22e13 to 9.22e14 included), one row at a time and summed; every item total an older database read
// before the upgrade still reads after it.
TEST(Esquema, GuardedProductHoldsEveryResultTheColumnsHold) {
    // Stores the limit rows under the previous total expression, upgrades the database, and
    // compares the new totals and the bare SQL expressions with exatoArredondado, first row by row
    // and then summed.
    BancoCompleto b;
    auto& dm = b.dm();
    // The database as the version before the one rounding wrote it: the product cut to 4 places.
    dm.ExecutarSQL(QStringLiteral("ALTER TABLE VENDA_ITENS ALTER TOTAL COMPUTED BY (ROUND(") +
                   esquema::ProdutoSemEstouro("VALOR", "QTD") + QStringLiteral(" - DESCONTO, 2))"));
    const std::vector<Linha> linhas = linhasNosLimites();
    QStringList sql{"INSERT INTO ABERTURAS_CAIXAS (ID, ID_USUARIO, NCAIXA) VALUES (1, 1, 1)",
                    "INSERT INTO PRODUTOS (ID, ID_GRUPO, ID_FORNECEDOR, CPROD) VALUES (1, 1, 1, 'P1')",
                    "INSERT INTO VENDAS (ID, ID_CLIENTE, ID_USUARIO, ID_TIPO_VENDA, ID_VENDEDOR, "
                    "ID_ABERTURA_CAIXA, NCAIXA, ATIVO) VALUES (1, 1, 1, 1, 1, 1, 1, TRUE)"};
    const auto texto = [](int64_t v) { return Currency::fromRaw(v).toPlainString(); };
    for (const Linha& l : linhas)
        sql << QString("INSERT INTO VENDA_ITENS (ID_VENDA, ID_PRODUTO, NCAIXA, VALOR, QTD, DESCONTO) VALUES "
                       "(1, 1, 1, %1, %2, %3)")
                   .arg(texto(l.valor), texto(l.qtd), texto(l.desconto));
    executar(dm, sql);
    // Reads the totals in ID order, which is the order of insertion, so position i belongs to
    // linhas[i]. It runs once before and once after the upgrade.
    const auto totais = [&] {
        std::vector<int64_t> r;
        dm.AbrirSQL("SELECT TOTAL FROM VENDA_ITENS ORDER BY ID");
        for (; !dm.Consulta->Eof(); dm.Consulta->Next())
            r.push_back(dm.Consulta->Fields(0).AsCurrency().raw());
        return r;
    };
    // Reading them at all is the point: the old expression must get through these rows too. Only
    // their number is compared later, since the values may differ: 1.0005 x 1.0001 cut to 1.0006,
    // less 1.0056, gives -0.01, where the exact total gives 0.00.
    const std::vector<int64_t> antes = totais();
    // Required rather than just expected: if the old expression were not noticed, CriarTabelas
    // would have nothing to replace and the totals read afterwards would say nothing about the
    // upgrade.
    ASSERT_TRUE(TTabelas::FaltaEstrutura(dm));
    TTabelas::CriarTabelas();
    ASSERT_TRUE(b.dialogos().avisos.isEmpty()) << b.dialogos().avisos.join("|").toStdString();
    ASSERT_FALSE(TTabelas::FaltaEstrutura(dm));
    const std::vector<int64_t> depois = totais();
    // Both sizes are checked before the loop, which reads the results by index.
    ASSERT_EQ(depois.size(), linhas.size());
    ASSERT_EQ(antes.size(), linhas.size());
    for (size_t i = 0; i < linhas.size(); ++i) {
        const Linha& l = linhas[i];
        const std::string caso = texto(l.valor).toStdString() + " x " + texto(l.qtd).toStdString() + " - " +
                                 texto(l.desconto).toStdString();
        EXPECT_EQ(depois[i], exatoArredondado(l.exato(), 2)) << caso;
    }

    // Builds six columns for one query: positions 0 to 4 round the discounted product to that many
    // places, so the column's number doubles as the number of places.
    QStringList colunas;
    for (int casas = 0; casas <= 4; ++casas)
        colunas << esquema::ProdutoArredondado("VALOR", "QTD", " - DESCONTO", casas);
    // The sixth column leaves out the last two arguments. It must equal the product without a
    // discount at 2 places, which pins down the defaults of ProdutoArredondado.
    colunas << esquema::ProdutoArredondado("VALOR", "QTD");
    dm.AbrirSQL(QStringLiteral("SELECT ") + colunas.join(", ") +
                QStringLiteral(" FROM VENDA_ITENS ORDER BY ID"));
    for (const Linha& l : linhas) {
        const std::string caso = texto(l.valor).toStdString() + " x " + texto(l.qtd).toStdString() + " - " +
                                 texto(l.desconto).toStdString();
        for (int casas = 0; casas <= 4; ++casas)
            EXPECT_EQ(dm.Consulta->Fields(casas).AsCurrency().raw(), exatoArredondado(l.exato(), casas))
                << caso << " at " << casas;
        // The expected value leaves the discount out, unlike the loop above, to match the
        // expression of column 5.
        EXPECT_EQ(dm.Consulta->Fields(5).AsCurrency().raw(), exatoArredondado(__int128(l.valor) * l.qtd, 2))
            << caso;
        dm.Consulta->Next();
    }

    // Summed: the rows taken in order while the running sum stays within what 4 places hold.
    QStringList ids;
    // Both the selection of rows and the expected sum come from this walk, so an ID is added
    // exactly when its exact value is.
    __int128 soma = 0;
    dm.AbrirSQL("SELECT ID FROM VENDA_ITENS ORDER BY ID");
    for (const Linha& l : linhas) {
        const __int128 proxima = soma + l.exato();
        const __int128 limite = __int128(kMaximo4Casas) * 10000 / 2;
        // A row is skipped if it would take the running sum past half of what 4 places hold, or if
        // its product alone is beyond that. Skipping does not end the walk: a later row of the
        // other sign or of a smaller size may still fit.
        if (proxima > -limite && proxima<limite&& __int128(l.valor) * l.qtd> - limite &&
            __int128(l.valor) * l.qtd < limite) {
            soma = proxima;
            ids << QString::number(dm.Consulta->Fields(0).AsInteger());
        }
        dm.Consulta->Next();
    }
    // The limits could discard so many rows that the sum proved little; more than 300 of the 400
    // must remain.
    ASSERT_GT(ids.size(), 300);
    QStringList somas;
    // The last argument restricts the rows inside the expression. The query itself has no WHERE,
    // so the rows left out are still read, and they must neither enter the sum nor overflow it.
    for (int casas = 0; casas <= 4; ++casas)
        somas << esquema::SomaDeProdutosArredondada("VALOR", "QTD", " - DESCONTO", casas,
                                                    QStringLiteral("ID IN (") + ids.join(",") + u')');
    dm.AbrirSQL(QStringLiteral("SELECT ") + somas.join(", ") + QStringLiteral(" FROM VENDA_ITENS"));
    for (int casas = 0; casas <= 4; ++casas)
        EXPECT_EQ(dm.Consulta->Fields(casas).AsCurrency().raw(), exatoArredondado(soma, casas)) << casas;
}

// Goes through the foreign keys from the parents' side: which deletes take the children along,
// which are refused, and which references are no key at all. Cascading deletes run bare, so one
// that is refused throws and ends the test; refused ones go through erroDe.
TEST(Esquema, CascadesAndRestrictedDeletes) {
    BancoCompleto b;
    auto& dm = b.dm();
    // The payment names card brand 555 and instalment 777, which do not exist. The insert must
    // pass, as neither column has a foreign key.
    executar(dm, {
                     "INSERT INTO ABERTURAS_CAIXAS (ID, ID_USUARIO, NCAIXA) VALUES (1, 1, 1)",
                     "INSERT INTO PRODUTOS (ID, ID_GRUPO, ID_FORNECEDOR, CPROD) VALUES (1, 1, 1, 'P1')",
                     "INSERT INTO PRODUTOS (ID, ID_GRUPO, ID_FORNECEDOR, CPROD) VALUES (2, 1, 1, 'P2')",
                     "INSERT INTO PRODUTOS_OUTROS (ID_PRODUTO, LOTE) VALUES (2, 'L1')",
                     "INSERT INTO CLIENTES (ID, RAZAO) VALUES (5, 'C5')",
                     "INSERT INTO VENDAS (ID, ID_CLIENTE, ID_USUARIO, ID_TIPO_VENDA, ID_VENDEDOR, "
                     "ID_ABERTURA_CAIXA, NCAIXA) "
                     "VALUES (1, 1, 1, 1, 1, 1, 1)",
                     "INSERT INTO VENDA_ITENS (ID_VENDA, ID_PRODUTO, NCAIXA) VALUES (1, 1, 1)",
                     "INSERT INTO PAGAMENTOS (ID_VENDA, ID_ABERTURA_CAIXA, ID_FORMA_PAGAMENTO, ID_USUARIO, "
                     "NCAIXA, ID_BANDEIRA, "
                     "ID_PARCELA) VALUES (1, 1, 1, 1, 1, 555, 777)",
                     "INSERT INTO PARCELAS (ID_VENDA, ID_CLIENTE, ID_USUARIO, NCAIXA) VALUES (1, 5, 1, 1)",
                     "INSERT INTO ORCA (ID, ID_VENDA, ID_CLIENTE, ID_USUARIO, NCAIXA) VALUES (1, 1, 1, 1, 1)",
                     "INSERT INTO ORCA_ITENS (ID_ORCA, ID_PRODUTO, NCAIXA) VALUES (1, 1, 1)",
                 });
    const QString nada = QStringLiteral("<nada lançado>");
    // Products: batches go with the product; a product named by an item stays.
    dm.ExecutarSQL("DELETE FROM PRODUTOS WHERE ID = 2");
    EXPECT_EQ(contar(dm, "SELECT COUNT(*) FROM PRODUTOS_OUTROS"), 0);
    // Product 1 is named by an item of the sale and an item of the budget, and those keys refuse
    // the delete instead of cascading, so sold items cannot disappear with a product.
    EXPECT_NE(erroDe([&] { dm.ExecutarSQL("DELETE FROM PRODUTOS WHERE ID = 1"); }), nada);
    // The client goes with its instalments only when nothing else names it.
    EXPECT_NE(erroDe([&] { dm.ExecutarSQL("DELETE FROM CLIENTES WHERE ID = 1"); }), nada);
    // A sale named by a budget stays; once freed, its items, payments and instalments go with it.
    EXPECT_NE(erroDe([&] { dm.ExecutarSQL("DELETE FROM VENDAS WHERE ID = 1"); }), nada);
    // The sale is freed by clearing the reference, not by deleting the budget, which is still
    // needed for the check of its own items below.
    dm.ExecutarSQL("UPDATE ORCA SET ID_VENDA = NULL");
    dm.ExecutarSQL("DELETE FROM VENDAS WHERE ID = 1");
    // One item, one payment and one instalment stood there before; a single query adds up the
    // three counts. RDB$DATABASE has exactly one row, which makes it the table to select plain
    // expressions from.
    EXPECT_EQ(contar(dm, "SELECT (SELECT COUNT(*) FROM VENDA_ITENS) + (SELECT COUNT(*) FROM PAGAMENTOS) + "
                         "(SELECT COUNT(*) FROM PARCELAS) FROM RDB$DATABASE"),
              0);
    dm.ExecutarSQL(
        "INSERT INTO PARCELAS (ID_VENDA, ID_CLIENTE, ID_USUARIO, NCAIXA) SELECT 0, 5, 1, 1 FROM RDB$DATABASE "
        "WHERE 1 = 0");
    dm.ExecutarSQL("DELETE FROM ORCA");
    EXPECT_EQ(contar(dm, "SELECT COUNT(*) FROM ORCA_ITENS"), 0);
    // Client 5 was named by the instalment alone, and that went with the sale, so nothing holds
    // the client back now.
    dm.ExecutarSQL("DELETE FROM CLIENTES WHERE ID = 5");

    // Users: permissions go with the user.
    dm.ExecutarSQL("INSERT INTO USUARIOS (ID, NOME) VALUES (7, 'U7')");
    dm.ExecutarSQL("INSERT INTO PERMISSOES (ID_USUARIO, ID_LOCAL, ATIVO) VALUES (7, 3, TRUE)");
    dm.ExecutarSQL("DELETE FROM USUARIOS WHERE ID = 7");
    EXPECT_EQ(contar(dm, "SELECT COUNT(*) FROM PERMISSOES WHERE ID_USUARIO = 7"), 0);

    // NF: every child and every item's tax rows.
    executar(dm, {"INSERT INTO NF (ID, ID_CLIENTE) VALUES (1, 1)",
                  "INSERT INTO NF_ITENS (ID, ID_NF) VALUES (1, 1)"});
    // NF_ITEM_ICMS is listed twice on purpose: the table has no primary key, and an item may have
    // more than one of these rows.
    for (const char* t : {"NF_ITEM_ICMS", "NF_ITEM_ICMS", "NF_ITEM_ICMS_INTER", "NF_ITEM_PIS",
                          "NF_ITEM_COFINS", "NF_ITEM_COMB", "NF_ITEM_COMB_ORIG", "NF_ITEM_VEIC_NOVO"})
        dm.ExecutarSQL(QStringLiteral("INSERT INTO %1 (ID_ITEM) VALUES (1)").arg(t));
    for (const char* t : {"NF_PAG", "NF_REF", "NF_REF_PROD", "NF_ENDERECOS", "NF_FRETE", "NF_REBOQUE",
                          "NF_VOLUMES", "NF_EVENTOS", "NF_CARTA_CORRECAO", "NF_DUPLICATAS"})
        dm.ExecutarSQL(QStringLiteral("INSERT INTO %1 (ID_NF) VALUES (1)").arg(t));
    // The sale and the budget of client 1 are gone by now, so it is the note that refuses this
    // delete.
    EXPECT_NE(erroDe([&] { dm.ExecutarSQL("DELETE FROM CLIENTES WHERE ID = 1"); }), nada);
    // Two levels go at once: the note takes its items, and each item takes its tax rows. A single
    // key on the way that did not cascade would refuse the whole statement.
    dm.ExecutarSQL("DELETE FROM NF");
    // MDF-e with grandchildren.
    executar(dm, {"INSERT INTO MDF (ID) VALUES (1)", "INSERT INTO MDF_DESCARGAS (ID, ID_MDF) VALUES (1, 1)",
                  "INSERT INTO MDF_DESC_DOCS (ID_DESCARGA) VALUES (1)",
                  "INSERT INTO MDF_SEGURO (ID, ID_MDF) VALUES (1, 1)",
                  "INSERT INTO MDF_SEGURO_AVERB (ID_MDF_SEGURO) VALUES (1)"});
    for (const char* t : {"MDF_CARREGA", "MDF_PERCURSOS", "MDF_CONDUTORES", "MDF_REBOQUES", "MDF_EVENTOS"})
        dm.ExecutarSQL(QStringLiteral("INSERT INTO %1 (ID_MDF) VALUES (1)").arg(t));
    dm.ExecutarSQL("DELETE FROM MDF");
    // CT-e and CT-e OS; a client named only as dispatcher or receiver may go.
    executar(dm, {"INSERT INTO CLIENTES (ID, RAZAO) VALUES (8, 'C8')",
                  "INSERT INTO CTE (ID, ID_TOMADOR, ID_EXPEDIDOR, ID_RECEBEDOR) VALUES (1, 1, 8, 8)",
                  "INSERT INTO CTE_CHAVES_ANT_CTE (ID_CTE, ID_EMISSOR) VALUES (1, 1)",
                  "INSERT INTO CTEOS (ID, ID_TOMADOR) VALUES (1, 1)"});
    for (const char* t : {"CTE_INF_CARGA", "CTE_CHAVES", "CTE_CARTA_CORRECAO", "CTE_EVENTOS", "CTE_ICMS"})
        dm.ExecutarSQL(QStringLiteral("INSERT INTO %1 (ID_CTE) VALUES (1)").arg(t));
    for (const char* t : {"CTEOS_CARTA_CORRECAO", "CTEOS_EVENTOS"})
        dm.ExecutarSQL(QStringLiteral("INSERT INTO %1 (ID_CTEOS) VALUES (1)").arg(t));
    // The transport document still names client 8 in ID_EXPEDIDOR and ID_RECEBEDOR. Those columns
    // have no foreign key, unlike the payer, sender and receiver of the goods, so the delete must
    // pass.
    dm.ExecutarSQL("DELETE FROM CLIENTES WHERE ID = 8");
    dm.ExecutarSQL("DELETE FROM CTE");
    dm.ExecutarSQL("DELETE FROM CTEOS");
    // Sums a choice of the child tables, those two levels down among them. A table not in the sum
    // is still covered in part: had its key refused the delete of the parent, the test would have
    // stopped at that statement.
    const QString filhas = QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM NF_ITENS) + (SELECT COUNT(*) FROM NF_ITEM_ICMS) + (SELECT COUNT(*) "
        "FROM "
        "NF_ITEM_VEIC_NOVO) + (SELECT COUNT(*) FROM NF_PAG) + (SELECT COUNT(*) FROM NF_DUPLICATAS) + (SELECT "
        "COUNT(*) "
        "FROM NF_CARTA_CORRECAO) + (SELECT COUNT(*) FROM MDF_DESC_DOCS) + (SELECT COUNT(*) FROM "
        "MDF_SEGURO_AVERB) + "
        "(SELECT COUNT(*) FROM MDF_EVENTOS) + (SELECT COUNT(*) FROM CTE_ICMS) + (SELECT COUNT(*) FROM "
        "CTE_CHAVES_ANT_CTE) + (SELECT COUNT(*) FROM CTEOS_EVENTOS) + (SELECT COUNT(*) FROM "
        "CTEOS_CARTA_CORRECAO) "
        "FROM RDB$DATABASE");
    EXPECT_EQ(contar(dm, filhas), 0);
}

// Runs pairs of inserts against the unique keys and then looks at the pair of NCM and CEST, whose
// foreign keys also depend on how NULL is treated.
TEST(Esquema, UniqueKeysTreatNullsAsDistinct) {
    BancoCompleto b;
    auto& dm = b.dm();
    const QString nada = QStringLiteral("<nada lançado>");
    // The first insert of a case must succeed, and the second must fail exactly when falha is set.
    struct Caso {
        const char* primeiro;
        const char* segundo;
        bool falha;
    };
    // The cases share one database and their rows stay, so each must use values that no earlier
    // case stored; the CPFs '5' and '6' are there because '2' is taken. The note's series is text,
    // so '1' and '001' are different series, though they mean the same number.
    const Caso casos[] = {
        {"INSERT INTO CLIENTES (CNPJ, CPF, IE) VALUES ('1', '2', '3')",
         "INSERT INTO CLIENTES (CNPJ, CPF, IE) VALUES ('1', '2', '3')", true},
        // Clients without any of the three never conflict; the engine still tells apart a key that is only
        // partly NULL, so two clients with the same CPF and no CNPJ or IE do conflict.
        {"INSERT INTO CLIENTES (CNPJ, CPF, IE) VALUES (NULL, NULL, NULL)",
         "INSERT INTO CLIENTES (CNPJ, CPF, IE) VALUES (NULL, NULL, NULL)", false},
        {"INSERT INTO CLIENTES (CNPJ, CPF, IE) VALUES (NULL, '2', NULL)",
         "INSERT INTO CLIENTES (CNPJ, CPF, IE) VALUES (NULL, '2', NULL)", true},
        {"INSERT INTO CLIENTES (CNPJ, CPF, IE) VALUES (NULL, '5', NULL)",
         "INSERT INTO CLIENTES (CNPJ, CPF, IE) VALUES (NULL, '6', NULL)", false},
        {"INSERT INTO FORNECEDORES (CNPJ, CPF, IE) VALUES ('1', '2', '3')",
         "INSERT INTO FORNECEDORES (CNPJ, CPF, IE) VALUES ('1', '2', '3')", true},
        {"INSERT INTO NF (MOD, SERIE, NNF) VALUES (55, '1', '10')",
         "INSERT INTO NF (MOD, SERIE, NNF) VALUES (55, '1', '10')", true},
        {"INSERT INTO NF (MOD, SERIE, NNF) VALUES (55, '1', '11')",
         "INSERT INTO NF (MOD, SERIE, NNF) VALUES (55, '001', '11')", false},
        {"INSERT INTO NF (ID_VENDA) VALUES (5)", "INSERT INTO NF (ID_VENDA) VALUES (5)", true},
        {"INSERT INTO NF (ID_VENDA) VALUES (NULL)", "INSERT INTO NF (ID_VENDA) VALUES (NULL)", false},
        {"INSERT INTO NF_REJEICAO (CHAVE) VALUES ('K')", "INSERT INTO NF_REJEICAO (CHAVE) VALUES ('K')",
         true},
        {"INSERT INTO CTE_REJEICAO (CHAVE) VALUES ('K')", "INSERT INTO CTE_REJEICAO (CHAVE) VALUES ('K')",
         true},
        {"INSERT INTO CTE (SERIE, NCT) VALUES (1, 1)", "INSERT INTO CTE (SERIE, NCT) VALUES (1, 1)", true},
        {"INSERT INTO CTEOS (SERIE, NCT) VALUES (1, 1)", "INSERT INTO CTEOS (SERIE, NCT) VALUES (1, 1)",
         true},
        {"INSERT INTO MDF (SERIE, NMDF) VALUES (1, 1)", "INSERT INTO MDF (SERIE, NMDF) VALUES (1, 1)", true},
        // The product code compares under the Brazilian collation: case and accents do not count.
        {"INSERT INTO PRODUTOS (ID_GRUPO, ID_FORNECEDOR, CPROD) VALUES (1, 1, 'ação')",
         "INSERT INTO PRODUTOS (ID_GRUPO, ID_FORNECEDOR, CPROD) VALUES (1, 1, 'ACAO')", true},
    };
    for (const Caso& c : casos) {
        dm.ExecutarSQL(QString::fromUtf8(c.primeiro));
        // Only the second insert is caught. If the first failed, the exception would end the test
        // instead of passing for the conflict that was expected.
        const QString erro = erroDe([&] { dm.ExecutarSQL(QString::fromUtf8(c.segundo)); });
        EXPECT_EQ(erro != nada, c.falha) << c.segundo << " -> " << erro.toStdString();
    }
    dm.ExecutarSQL("INSERT INTO NF (ID) VALUES (50)");
    dm.ExecutarSQL("INSERT INTO NF_ITENS (ID, ID_NF) VALUES (50, 50)");
    dm.ExecutarSQL("INSERT INTO NF_ITEM_ICMS (ID, ID_ITEM) VALUES (1, 50)");
    dm.ExecutarSQL("INSERT INTO NF_ITEM_ICMS (ID, ID_ITEM) VALUES (1, 50)"); // no key at all

    // Products with both NCM and CEST need the pair in both profiles.
    dm.ExecutarSQL("INSERT INTO PRODUTOS_TRIB (NCM, CEST) VALUES ('12345678', '1234567')");
    // The pair exists in PRODUTOS_TRIB but not yet in PRODUTOS_COMB, and one missing parent is
    // enough for a refusal. The same product code 'X' is accepted below, which also shows that the
    // refused insert left no row behind.
    EXPECT_NE(erroDe([&] {
                  dm.ExecutarSQL("INSERT INTO PRODUTOS (ID_GRUPO, ID_FORNECEDOR, CPROD, NCM, CEST) VALUES "
                                 "(1, 1, 'X', '12345678', "
                                 "'1234567')");
              }),
              nada);
    dm.ExecutarSQL("INSERT INTO PRODUTOS_COMB (NCM, CEST) VALUES ('12345678', '1234567')");
    dm.ExecutarSQL("INSERT INTO PRODUTOS (ID_GRUPO, ID_FORNECEDOR, CPROD, NCM, CEST) VALUES (1, 1, 'X', "
                   "'12345678', '1234567')");
    // A foreign key with a NULL in one of its columns is not checked, so the NCM 99999999 passes
    // although neither profile table has it.
    dm.ExecutarSQL("INSERT INTO PRODUTOS (ID_GRUPO, ID_FORNECEDOR, CPROD, NCM, CEST) VALUES (1, 1, 'Y', "
                   "'99999999', NULL)");
}

// Removes indexes, rows, a view and a table from a complete database, as if the creation had
// stopped at several points, and checks that a new run restores each. The second half makes a
// statement fail in the middle of a run.
TEST(Esquema, InterruptedCreationIsCompletedObjectByObject) {
    BancoCompleto b;
    auto& dm = b.dm();
    executar(dm,
             {"DROP INDEX IDX_CLIENTES_CPF", "DROP INDEX IDX_RELAT_XML_ENVIADO", "DROP INDEX IDX_NCM_DESCR",
              "DELETE FROM BANDEIRAS_CARTAO WHERE ID >= 20", "DELETE FROM UND_MEDIDA WHERE COD > 'M'",
              "DELETE FROM FORMAS_PAGAMENTO", "DELETE FROM PERMISSOES WHERE ID_LOCAL > 10",
              "DELETE FROM DESPESA_GRUPOS", "DROP VIEW VWNF", "DROP TABLE CTEOS_CARTA_CORRECAO",
              "DELETE FROM LOCAIS_ACESSO WHERE ID > 8"});
    // Of the 13 permissions the statement on ID_LOCAL > 10 removes 3; deleting the access points
    // above 8 then cascades to those of 9 and 10, which leaves 8.
    EXPECT_EQ(contar(dm, "SELECT COUNT(*) FROM PERMISSOES"), 8); // gone with their access points
    // The base tables come first, as at a real start: their default rows, such as the access
    // points and permissions, are completed here, while the indexes, views and remaining tables
    // belong to CriarTabelas.
    dm.CriarTabelasBase();
    TTabelas::CriarTabelas();
    EXPECT_TRUE(b.dialogos().avisos.isEmpty()) << b.dialogos().avisos.join("|").toStdString();
    EXPECT_EQ(contar(dm, "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME STARTING WITH 'IDX_'"), 71);
    EXPECT_EQ(contar(dm, "SELECT COUNT(*) FROM BANDEIRAS_CARTAO"), 28);
    EXPECT_EQ(contar(dm, "SELECT COUNT(*) FROM UND_MEDIDA"), 62);
    EXPECT_EQ(contar(dm, "SELECT COUNT(*) FROM FORMAS_PAGAMENTO"), 18);
    // The 8 permissions still there are kept and the 5 missing ones added; a plain second insert
    // of the whole set would have met the existing keys.
    EXPECT_EQ(contar(dm, "SELECT COUNT(*) FROM PERMISSOES WHERE ID_USUARIO = 1 AND ATIVO"), 13);
    // The access points come back under their old numbers 9 to 13, though their identity had
    // already passed them.
    EXPECT_EQ(contar(dm, "SELECT MAX(ID) FROM LOCAIS_ACESSO"), 13);
    EXPECT_EQ(nomes(dm, "SELECT ID || DESCR FROM DESPESA_GRUPOS"), QStringList{"1DIVERSOS"});
    EXPECT_TRUE(dm.ExisteTabela("VWNF"));
    EXPECT_TRUE(dm.ExisteTabela("CTEOS_CARTA_CORRECAO"));

    // A failing statement shows the warning and stops the run; the next start goes on from there.
    dm.ExecutarSQL("DROP INDEX IDX_VENDAS_DATA");
    dm.ExecutarSQL("DROP VIEW VABERTURAS");
    // Takes the index's name for another table, so the creation of the real index must fail on a
    // name already in use.
    dm.ExecutarSQL("CREATE INDEX IDX_VENDAS_DATA ON CONFIG (VALOR)");
    TTabelas::CriarTabelas();
    // Exactly one warning: the run ends at the statement that failed instead of going on and
    // warning again for later ones. It has to be asserted, because the next line reads the first
    // entry.
    ASSERT_EQ(b.dialogos().avisos.size(), 1);
    EXPECT_TRUE(b.dialogos().avisos[0].startsWith(
        "Erro ao Executar comando SQL!\rComando: CREATE INDEX IDX_VENDAS_DATA ON VENDAS (DATA)\r"))
        << b.dialogos().avisos[0].toStdString();
    // Views are made after the indexes, so the run that stopped at the index did not get to this
    // one.
    EXPECT_FALSE(dm.ExisteTabela("VABERTURAS"));
    dm.ExecutarSQL("DROP INDEX IDX_VENDAS_DATA");
    TTabelas::CriarTabelas();
    // The number stays at 1 because the list still holds the earlier warning; the second run must
    // not add to it.
    EXPECT_EQ(b.dialogos().avisos.size(), 1);
    EXPECT_TRUE(dm.ExisteTabela("VABERTURAS"));
    // The table is checked as well as the name, since an index of that name existed before, on
    // CONFIG.
    EXPECT_EQ(contar(dm, "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IDX_VENDAS_DATA' AND "
                         "RDB$RELATION_NAME = 'VENDAS'"),
              1);
}

// A start killed while the engine committed a table can leave its key's index behind without the key;
// the next start puts the key back instead of failing on the index's name every time.
TEST(Esquema, AKeyWhoseIndexOutlivedItIsAddedBack) {
    BancoCompleto b;
    auto& dm = b.dm();
    // Dropping the constraint removes its index too, so a bare unique index is then made under the
    // key's name. This is the state in which adding the key meets a name already taken.
    executar(dm, {"ALTER TABLE CTEOS_CARTA_CORRECAO DROP CONSTRAINT PK_CTEOS_CARTA_CORRECAO",
                  "CREATE UNIQUE INDEX PK_CTEOS_CARTA_CORRECAO ON CTEOS_CARTA_CORRECAO (ID)"});
    TTabelas::CriarTabelas();
    EXPECT_TRUE(b.dialogos().avisos.isEmpty()) << b.dialogos().avisos.join("|").toStdString();
    // Looks among the constraints, not the indexes: the index alone was there before the run and
    // would prove nothing.
    EXPECT_EQ(contar(dm, "SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME = "
                         "'PK_CTEOS_CARTA_CORRECAO' AND RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"),
              1);
}

// A group of columns is added when its first column is missing; the others are not looked at one
// by one. The test covers groups that lost their first column and one that lost only a later
// column.
TEST(Esquema, MigrationsAddTheirGroupWhenTheFirstColumnIsMissing) {
    BancoCompleto b;
    auto& dm = b.dm();
    executar(dm, {"ALTER TABLE CTEOS DROP NROREGESTADUAL", "ALTER TABLE CTE DROP ID_EXPEDIDOR",
                  "ALTER TABLE CTE DROP ID_RECEBEDOR", "ALTER TABLE CTE DROP XOBS",
                  "ALTER TABLE PRODUTOS DROP CATALOG_INI"});
    TTabelas::CriarTabelas();
    EXPECT_TRUE(b.dialogos().avisos.isEmpty());
    EXPECT_TRUE(dm.ExisteCampo("CTEOS", "NROREGESTADUAL"));
    for (const char* c : {"ID_EXPEDIDOR", "ID_RECEBEDOR", "XOBS"})
        EXPECT_TRUE(dm.ExisteCampo("CTE", c)) << c;
    EXPECT_FALSE(dm.ExisteCampo("PRODUTOS", "CATALOG_INI")); // its group's first column is there

    // Together with CATALOG_INI, dropped before, the whole group is now gone. The first column has
    // to be missing for the group to be added, and the later ones must be gone too or adding them
    // would fail on a duplicate name.
    executar(dm, {"ALTER TABLE PRODUTOS DROP CATALOG", "ALTER TABLE PRODUTOS DROP CATALOG_FIM"});
    TTabelas::CriarTabelas();
    // New columns go to the end of the table. Read backwards by position, the last three show that
    // they were added in the order CATALOG, CATALOG_INI, CATALOG_FIM.
    EXPECT_EQ(
        nomes(dm,
              "SELECT RDB$FIELD_NAME FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'PRODUTOS' ORDER BY "
              "RDB$FIELD_POSITION DESCENDING ROWS 3"),
        (QStringList{"CATALOG_FIM", "CATALOG_INI", "CATALOG"}));
}

// A database made when a note's payment identification held 20 characters gets the 128 the layout's cAut
// takes, at the next start, with its character set, collation and rows kept; a second start changes
// nothing.
TEST(Esquema, NarrowPaymentIdentificationIsWidenedKeepingItsRows) {
    BancoCompleto b;
    auto& dm = b.dm();
    // Reads the length afresh from the catalogue at each call, so it shows the column's state
    // before, during and after the change.
    auto tamanho = [&] {
        return contar(dm, "SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
                          "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = 'NF_PAG' AND "
                          "RF.RDB$FIELD_NAME = 'CAUT'");
    };
    EXPECT_EQ(tamanho(), 128);
    // Rebuilds the column as it was when narrow, in the same character set and collation and back
    // at its place, so that the width alone differs from the definition. The rows are deleted
    // first because dropping the column would lose their text anyway.
    executar(dm, {"DELETE FROM NF_PAG", "ALTER TABLE NF_PAG DROP CAUT",
                  "ALTER TABLE NF_PAG ADD CAUT VARCHAR(20) CHARACTER SET WIN1252 COLLATE WIN_PTBR",
                  "ALTER TABLE NF_PAG ALTER CAUT POSITION 6"});
    // The text has exactly 20 characters and fills the old column, so any loss at the end during
    // the widening would show.
    executar(dm, {"INSERT INTO NF (ID, MOD, SERIE, NNF) VALUES (77, 65, 1, 77)",
                  "INSERT INTO NF_PAG (ID_NF, VPAG, CAUT) VALUES (77, 10, 'AUT 1234567890 NSU 9')"});
    ASSERT_EQ(tamanho(), 20);
    EXPECT_TRUE(TTabelas::FaltaEstrutura(dm));
    TTabelas::CriarTabelas();
    EXPECT_TRUE(b.dialogos().avisos.isEmpty()) << b.dialogos().avisos.join(u'|').toStdString();
    EXPECT_EQ(tamanho(), 128);
    EXPECT_FALSE(TTabelas::FaltaEstrutura(dm));
    dm.AbrirSQL("SELECT C.RDB$COLLATION_NAME, RF.RDB$FIELD_POSITION FROM RDB$RELATION_FIELDS RF JOIN "
                "RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE LEFT JOIN RDB$COLLATIONS C ON "
                "C.RDB$COLLATION_ID = COALESCE(RF.RDB$COLLATION_ID, F.RDB$COLLATION_ID) AND "
                "C.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID WHERE RF.RDB$RELATION_NAME = 'NF_PAG' AND "
                "RF.RDB$FIELD_NAME = 'CAUT'");
    EXPECT_EQ(dm.Consulta->Fields(0).AsString().trimmed(), "WIN_PTBR");
    dm.Consulta->Close();
    // 120 letters and 8 more characters make exactly the 128 allowed. The letter takes two bytes
    // in UTF-8 but one in WIN1252, so a limit counted in UTF-8 bytes would wrongly refuse this
    // text.
    const QString longa = QString(120, u'Ç') + QStringLiteral("NSU 9876");
    executar(dm, {QStringLiteral("INSERT INTO NF_PAG (ID_NF, VPAG, CAUT) VALUES (77, 5, '%1')").arg(longa)});
    EXPECT_EQ(nomes(dm, "SELECT CAUT FROM NF_PAG WHERE ID_NF = 77 ORDER BY VPAG"),
              (QStringList{longa, QStringLiteral("AUT 1234567890 NSU 9")}));
    // The count so far is not zero here, as this connection did the setup and the widening itself;
    // what matters is that another start leaves it where it was.
    const int escritas = escritasDaConexao(dm);
    TTabelas::CriarTabelas();
    EXPECT_EQ(escritasDaConexao(dm), escritas);
}

// The counter the product search index reads steps when a product is created or deleted or a searched
// text changes (an accent or a letter's case too), not for other columns; a database without it gets it
// back at the next start.
TEST(Esquema, ProductSearchCounterStepsOnSearchedTextsAndIsAddedBack) {
    BancoCompleto b;
    auto& dm = b.dm();
    // The trigger goes first because it uses the sequence, and the engine refuses to drop an
    // object that another one depends on.
    executar(dm, {"DROP TRIGGER TRG_PRODUTOS_BUSCA", "DROP SEQUENCE GEN_PRODUTOS_BUSCA"});
    EXPECT_TRUE(TTabelas::FaltaEstrutura(dm));
    TTabelas::CriarTabelas();
    EXPECT_TRUE(b.dialogos().avisos.isEmpty()) << b.dialogos().avisos.join("|").toStdString();
    EXPECT_FALSE(TTabelas::FaltaEstrutura(dm));

    // The cases run in order on the same product, so each update is measured against the text the
    // previous one left. The second writing of 'CAFE' changes nothing and must not step the
    // counter, while 'CAFÉ' and 'café' must, though the collation takes them for equal: the
    // comparison has to be exact.
    const struct {
        const char* sql;
        bool passo;
    } casos[] = {
        {"INSERT INTO PRODUTOS (ID, ID_GRUPO, ID_FORNECEDOR, CPROD, XPROD, UCOM, ATIVO) VALUES (90, 1, 1, "
         "'C90', 'CAFE', 'UN', TRUE)",
         true},
        {"UPDATE PRODUTOS SET ESTOQUE = 5, VENDA = 2, ATIVO = FALSE, ID_GRUPO = 1 WHERE ID = 90", false},
        {"UPDATE PRODUTOS SET XPROD = 'CAFE' WHERE ID = 90", false},
        {"UPDATE PRODUTOS SET XPROD = 'CAFÉ' WHERE ID = 90", true},
        {"UPDATE PRODUTOS SET XPROD = 'café' WHERE ID = 90", true},
        {"UPDATE PRODUTOS SET CPROD = 'c90' WHERE ID = 90", true},
        {"UPDATE PRODUTOS SET CBARRA = '789' WHERE ID = 90", true},
        {"UPDATE PRODUTOS SET NCM = '09011100' WHERE ID = 90", true},
        {"DELETE FROM PRODUTOS WHERE ID = 90", true},
    };
    // GEN_ID with a step of 0 reads the sequence without moving it, so the measuring does not
    // disturb the count.
    const QString valor = QStringLiteral("SELECT GEN_ID(GEN_PRODUTOS_BUSCA, 0) FROM RDB$DATABASE");
    for (const auto& c : casos) {
        const int antes = contar(dm, valor);
        dm.ExecutarSQL(QString::fromUtf8(c.sql));
        // Asks whether the counter moved, not by how much; a reader only needs to see that it
        // differs from the value it kept.
        EXPECT_EQ(contar(dm, valor) > antes, c.passo) << c.sql;
    }
}

// Older versions kept the CEP as an integer, which drops its leading zero: each table's column becomes
// eight digits of text in its place (numbers padded, 0 and NULL none), and a start stopped after any step
// of the change is finished by the next.
TEST(Esquema, IntegerCepBecomesEightDigitsOfTextFromAnyStep) {
    // The positions count from 0, as the catalogue stores them. They are checked after the change,
    // because the new text column is first added at the end of the table.
    const struct {
        const char* tabela;
        int posicao; // 0-based, as in a new database
    } tabelas[] = {{"CLIENTES", 14}, {"FORNECEDORES", 14}, {"NF_ENDERECOS", 13}};
    // The same copy the change makes, written out so that the cases can stop after it: 1001000 is
    // padded to 01001000, while 0, NULL and numbers of more than eight digits give NULL.
    const QString copiar = QStringLiteral(
        "UPDATE CLIENTES SET CEP_TEXTO = IIF(CEP BETWEEN 1 AND 99999999, LPAD(CEP, 8, '0'), NULL)");
    // Each case goes one step further into the change on CLIENTES, and the other two tables stay
    // at the start. In "half copied" row 10 holds a wrong text, so the expected 01001000 shows
    // that the copy is done again for rows already filled. Once the integer is dropped, the text
    // column is the only source left and must be kept.
    const struct {
        const char* caso;
        QStringList passos; // on CLIENTES, after the old form was made
    } casos[] = {
        {"integer column", {}},
        {"text column added", {"ALTER TABLE CLIENTES ADD CEP_TEXTO VARCHAR(8)"}},
        {"half copied",
         {"ALTER TABLE CLIENTES ADD CEP_TEXTO VARCHAR(8)",
          "UPDATE CLIENTES SET CEP_TEXTO = '00000001' WHERE ID = 10"}},
        {"integer dropped",
         {"ALTER TABLE CLIENTES ADD CEP_TEXTO VARCHAR(8)", copiar, "ALTER TABLE CLIENTES DROP CEP"}},
        {"renamed, out of place",
         {"ALTER TABLE CLIENTES ADD CEP_TEXTO VARCHAR(8)", copiar, "ALTER TABLE CLIENTES DROP CEP",
          "ALTER TABLE CLIENTES ALTER CEP_TEXTO TO CEP"}},
    };
    for (const auto& c : casos) {
        // A new database for each case, since a finished change could not be taken back to an
        // earlier step.
        BancoCompleto b;
        auto& dm = b.dm();
        // ALTER ... POSITION counts from 1 and the catalogue from 0, hence the + 1 when the
        // integer column is put at its old place.
        for (const auto& t : tabelas)
            executar(
                dm,
                {QStringLiteral("ALTER TABLE %1 DROP CEP").arg(t.tabela),
                 QStringLiteral("ALTER TABLE %1 ADD CEP INTEGER").arg(t.tabela),
                 QStringLiteral("ALTER TABLE %1 ALTER CEP POSITION %2").arg(t.tabela).arg(t.posicao + 1)});
        // The rows go in before the steps of the case, as these copy from the integer column and
        // in two cases drop it.
        executar(dm, {"INSERT INTO CLIENTES (ID, RAZAO, CEP) VALUES (10, 'SE', 1001000)",
                      "INSERT INTO CLIENTES (ID, RAZAO, CEP) VALUES (11, 'ZERO', 0)",
                      "INSERT INTO CLIENTES (ID, RAZAO, CEP) VALUES (12, 'NENHUM', NULL)",
                      "INSERT INTO CLIENTES (ID, RAZAO, CEP) VALUES (13, 'CURITIBA', 80010000)",
                      "INSERT INTO FORNECEDORES (ID, RAZAO, CEP) VALUES (10, 'SE', 1001000)",
                      "INSERT INTO NF (ID, MOD, SERIE, NNF) VALUES (50, 55, 1, 1)",
                      "INSERT INTO NF_ENDERECOS (ID_NF, TIPO, CEP) VALUES (50, 1, 1310100)"});
        executar(dm, c.passos);
        TTabelas::CriarTabelas();
        EXPECT_TRUE(b.dialogos().avisos.isEmpty()) << c.caso << b.dialogos().avisos.join("|").toStdString();
        for (const auto& t : tabelas) {
            dm.AbrirSQL(
                QStringLiteral("SELECT F.RDB$FIELD_TYPE, F.RDB$CHARACTER_LENGTH, RF.RDB$FIELD_POSITION "
                               "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = "
                               "RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = '%1' AND "
                               "RF.RDB$FIELD_NAME = 'CEP'")
                    .arg(t.tabela));
            // Stops the test if the column is missing, for instance after an integer was dropped
            // and the text column not renamed; the fields below would otherwise be read from an
            // empty result.
            ASSERT_FALSE(dm.Consulta->Eof()) << c.caso << t.tabela;
            EXPECT_EQ(dm.Consulta->Fields(0).AsInteger(), 37) << c.caso << t.tabela; // VARCHAR
            EXPECT_EQ(dm.Consulta->Fields(1).AsInteger(), 8) << c.caso << t.tabela;
            // The finished column must stand where the integer stood. In the last case this is the
            // one step still open, as the name and type are already right.
            EXPECT_EQ(dm.Consulta->Fields(2).AsInteger(), t.posicao) << c.caso << t.tabela;
            dm.Consulta->Close();
            EXPECT_FALSE(dm.ExisteCampo(QString::fromLatin1(t.tabela), QStringLiteral("CEP_TEXTO")))
                << c.caso;
        }
        // Both the 0 and the NULL end as NULL, while 80010000 already has eight digits and keeps
        // its text. COALESCE turns the NULLs into a word, so that they can be told from an empty
        // text.
        EXPECT_EQ(nomes(dm, "SELECT COALESCE(CEP, 'NULL') FROM CLIENTES WHERE ID >= 10 ORDER BY ID"),
                  (QStringList{"01001000", "NULL", "NULL", "80010000"}))
            << c.caso;
        EXPECT_EQ(nomes(dm, "SELECT CEP FROM FORNECEDORES WHERE ID = 10"), QStringList{"01001000"}) << c.caso;
        EXPECT_EQ(nomes(dm, "SELECT CEP FROM NF_ENDERECOS WHERE ID_NF = 50"), QStringList{"01310100"})
            << c.caso;
        // Done once: the next start changes nothing.
        TTabelas::CriarTabelas();
        EXPECT_EQ(nomes(dm, "SELECT CEP FROM CLIENTES WHERE ID = 10"), QStringList{"01001000"}) << c.caso;
    }
}

// A table defined and left out of the creation order would never be created; a name of the order with no
// definition would create nothing: the run refuses both, naming them.
TEST(Esquema, CreationOrderNamesEveryDefinedTableAndNoOther) {
    using esquema::TObjeto;
    // Makes the three definitions anew for each call, in an order that differs from the one asked
    // for, so that the result has to come from the list of names.
    auto objetos = [] {
        std::vector<TObjeto> r;
        for (const char* nome : {"PAI", "FILHA", "NOVA"})
            r.push_back(TObjeto{QString::fromLatin1(nome), QStringLiteral("CREATE TABLE ") + nome, {}, {}});
        return r;
    };
    const auto ordenados = esquema::emOrdem(objetos(), {"PAI", "NOVA", "FILHA"});
    // The size is required before two elements are read by position.
    ASSERT_EQ(ordenados.size(), 3u);
    EXPECT_EQ(ordenados[1].nome, "NOVA");
    // The SQL must move together with the name; checking the names alone would not notice
    // statements left in their old places.
    EXPECT_EQ(ordenados[2].sql, "CREATE TABLE FILHA");
    // The first order leaves out NOVA, which is defined; the second has the three defined names
    // and also VELHA, which is not. Each has one fault, so the message can be checked for one
    // name.
    for (const QStringList& ordem :
         {QStringList{"PAI", "FILHA"}, QStringList{"PAI", "FILHA", "NOVA", "VELHA"}}) {
        try {
            // The result is dropped because the call has to throw. Reaching the next line means
            // that the order was accepted, and the failure prints which one.
            esquema::emOrdem(objetos(), ordem);
            ADD_FAILURE() << ordem.join(u',').toStdString();
        } catch (const std::logic_error& e) {
            // The order with two names is the one that lacks NOVA, so its size tells which name
            // the message must contain.
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(ordem.size() == 2 ? "NOVA" : "VELHA"))
                << e.what();
        }
    }
}
