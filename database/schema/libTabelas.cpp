#include "database/schema/libTabelas.h"

#include "database/AlteracaoEmCopia.h"
#include "database/KdDB.h"
#include "database/schema/Esquema.h"
#include "database/schema/ProdutoSQL.h"
#include "platform/core/Dialogos.h"

namespace {

// The main run's tables in the order of creation: each after every table it references. Every table of
// the groups below is named here (a table left out is refused when the run is assembled).
const char* const kOrdem[] = {
    "LOCAIS_ACESSO",
    "PERMISSOES",
    "CLIENTES",
    "FORNECEDORES",
    "PRODUTOS_GRUPOS",
    "PRODUTOS_TRIB",
    "PRODUTOS_COMB",
    "PRODUTOS",
    "PRODUTOS_OUTROS",
    "ABERTURAS_CAIXAS",
    "TIPOS_VENDA",
    "VENDEDORES",
    "VENDAS",
    "VENDA_ITENS",
    "FORMAS_PAGAMENTO",
    "BANDEIRAS_CARTAO",
    "PAGAMENTOS",
    "PARCELAS",
    "DESPESA_GRUPOS",
    "DESPESAS",
    "SANGRIAS",
    "CONTAS_PAGAR",
    "NF",
    "NF_PAG",
    "NF_ITENS",
    "NF_ITEM_ICMS",
    "NF_ITEM_ICMS_INTER",
    "NF_ITEM_PIS",
    "NF_ITEM_COFINS",
    "NF_ITEM_COMB",
    "NF_ITEM_COMB_ORIG",
    "NF_ITEM_VEIC_NOVO",
    "NF_REF",
    "NF_REF_PROD",
    "NF_ENDERECOS",
    "NF_FRETE",
    "NF_REBOQUE",
    "NF_VOLUMES",
    "NF_EVENTOS",
    "NF_CARTA_CORRECAO",
    "NF_REJEICAO",
    "NF_DUPLICATAS",
    "NSUS",
    "NF_EMITIDO_MES",
    "MDF",
    "MDF_CARREGA",
    "MDF_DESCARGAS",
    "MDF_DESC_DOCS",
    "MDF_PERCURSOS",
    "MDF_CONDUTORES",
    "MDF_REBOQUES",
    "MDF_EVENTOS",
    "MDF_SEGURO",
    "MDF_SEGURO_AVERB",
    "CTE",
    "CTE_INF_CARGA",
    "CTE_CHAVES",
    "CTE_CHAVES_ANT_CTE",
    "CTE_CARTA_CORRECAO",
    "CTE_EVENTOS",
    "CTE_ICMS",
    "CTE_REJEICAO",
    "CTEOS",
    "CTEOS_CARTA_CORRECAO",
    "CTEOS_EVENTOS",
    "XML_ENTRADA",
    "XML_ENT_ITENS",
    "ORCA",
    "ORCA_ITENS",
    "ETIQUETAS",
    "MESAS_ITENS",
    "RELATORIO_XML",
};

struct TMigracao {
    const char* tabela;
    const char* campo; // the group's first column: its absence runs the whole group
    std::vector<const char*> comandos;
};

const TMigracao kMigracoes[] = {
    {"CTEOS", "NROREGESTADUAL", {"ALTER TABLE CTEOS ADD NROREGESTADUAL VARCHAR(25)"}},
    {"PRODUTOS",
     "CATALOG",
     {"ALTER TABLE PRODUTOS ADD CATALOG BOOLEAN", "ALTER TABLE PRODUTOS ADD CATALOG_INI DATE",
      "ALTER TABLE PRODUTOS ADD CATALOG_FIM DATE"}},
    {"CTE",
     "ID_EXPEDIDOR",
     {"ALTER TABLE CTE ADD ID_EXPEDIDOR INTEGER", "ALTER TABLE CTE ADD ID_RECEBEDOR INTEGER",
      "ALTER TABLE CTE ADD XOBS VARCHAR(2000) CHARACTER SET WIN1252 COLLATE WIN_PTBR"}},
    // The signed documents a build replaced while the authority might still hold them, one after the
    // other: kept until an answer says which of a number's documents the authority authorised.
    {"NF", "XML_SUBSTITUIDO", {"ALTER TABLE NF ADD XML_SUBSTITUIDO BLOB"}},
    {"CTE", "XML_SUBSTITUIDO", {"ALTER TABLE CTE ADD XML_SUBSTITUIDO BLOB"}},
    {"CTEOS", "XML_SUBSTITUIDO", {"ALTER TABLE CTEOS ADD XML_SUBSTITUIDO BLOB"}},
    {"MDF", "XML_SUBSTITUIDO", {"ALTER TABLE MDF ADD XML_SUBSTITUIDO BLOB"}},
    // Filled, with its trigger, by garantirPagoDasParcelas.
    {"PARCELAS", "PAGO", {"ALTER TABLE PARCELAS ADD PAGO NUMERIC(15,4) DEFAULT 0 NOT NULL"}},
    // Filled, with their triggers, by garantirEmitidoNoMes.
    {"NF",
     "EMITIDO_PARTE",
     {"ALTER TABLE NF ADD EMITIDO_PARTE NUMERIC(18,4) DEFAULT 0 NOT NULL",
      "ALTER TABLE NF ADD EMITIDO_FRACAO NUMERIC(18,8) DEFAULT 0 NOT NULL"}},
};

// The CEP columns of older versions were integers, which drop a CEP's leading zero (01001-000): each
// becomes eight digits of text at its place among the columns. The steps commit one by one and each is
// recognised from the catalogue (the integer column, the text column beside it, the text column alone),
// so a start stopped between two of them is finished by the next.
struct TCEPTexto {
    const char* tabela;
    int posicao; // 1-based, as in the table's definition
};
const TCEPTexto kCEPTexto[] = {{"CLIENTES", 15}, {"FORNECEDORES", 15}, {"NF_ENDERECOS", 14}};

struct TColuna {
    int tipo = -1; // RDB$FIELD_TYPE; -1 when the table lacks the column
    int posicao = -1;
};

TColuna coluna(TDataModulo& dm, const QString& tabela, const QString& campo) {
    TColuna c;
    dm.AbrirSQL(QStringLiteral("SELECT F.RDB$FIELD_TYPE, RF.RDB$FIELD_POSITION FROM RDB$RELATION_FIELDS RF "
                               "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                               "WHERE RF.RDB$RELATION_NAME = '") +
                tabela + QStringLiteral("' AND RF.RDB$FIELD_NAME = '") + campo + QStringLiteral("'"));
    if (!dm.Consulta->Eof()) {
        c.tipo = dm.Consulta->Fields(0).AsInteger();
        c.posicao = dm.Consulta->Fields(1).AsInteger();
    }
    dm.Consulta->Close();
    return c;
}

constexpr int kInteiro = 8; // RDB$FIELD_TYPE of INTEGER

// Text columns older versions made narrower than the definitions here (NF_PAG.CAUT held 20 characters of
// a payment's identification, which the sale's boxes and the layout take up to 128): widened in place
// to the defined size, keeping their character set and collation. Recognised from the catalogue.
struct TColunaAlargada {
    const char* tabela;
    const char* campo;
};
const TColunaAlargada kColunasAlargadas[] = {{"NF_PAG", "CAUT"}};

// Characters the database's column holds; 0 when the table lacks it.
int tamanhoNoBanco(TDataModulo& dm, const QString& tabela, const QString& campo) {
    dm.AbrirSQL(QStringLiteral("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF "
                               "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                               "WHERE RF.RDB$RELATION_NAME = '") +
                tabela + QStringLiteral("' AND RF.RDB$FIELD_NAME = '") + campo + QStringLiteral("'"));
    const int n = dm.Consulta->Eof() ? 0 : dm.Consulta->Fields(0).AsInteger();
    dm.Consulta->Close();
    return n;
}

bool faltaAlargar(TDataModulo& dm, const TColunaAlargada& c) {
    const int atual = tamanhoNoBanco(dm, QString::fromLatin1(c.tabela), QString::fromLatin1(c.campo));
    return atual > 0 &&
           atual < esquema::TamanhoTexto(QString::fromLatin1(c.tabela), QString::fromLatin1(c.campo));
}

void alargarColunas(TDataModulo& dm) {
    for (const TColunaAlargada& c : kColunasAlargadas) {
        if (!faltaAlargar(dm, c))
            continue;
        const QString t = QString::fromLatin1(c.tabela), campo = QString::fromLatin1(c.campo);
        // The engine takes no collation in this statement; the column keeps its own.
        esquema::executarEmUmaTransacao(
            dm,
            {QStringLiteral("ALTER TABLE ") + t + QStringLiteral(" ALTER ") + campo +
             QStringLiteral(" TYPE VARCHAR(%1) CHARACTER SET WIN1252").arg(esquema::TamanhoTexto(t, campo))});
    }
}

void migrarCEPTexto(TDataModulo& dm) {
    for (const TCEPTexto& m : kCEPTexto) {
        const QString t = QString::fromLatin1(m.tabela);
        TColuna cep = coluna(dm, t, QStringLiteral("CEP"));
        const TColuna novo = coluna(dm, t, QStringLiteral("CEP_TEXTO"));
        if (cep.tipo == kInteiro) {
            if (novo.tipo < 0)
                esquema::executarEmUmaTransacao(
                    dm, {QStringLiteral("ALTER TABLE ") + t + QStringLiteral(" ADD CEP_TEXTO VARCHAR(8)")});
            // Copied whole each time until the integer column goes: a copy cut short is made again.
            esquema::executarEmUmaTransacao(
                dm, {QStringLiteral("UPDATE ") + t +
                     QStringLiteral(
                         " SET CEP_TEXTO = IIF(CEP BETWEEN 1 AND 99999999, LPAD(CEP, 8, '0'), NULL)")});
            esquema::executarEmUmaTransacao(
                dm, {QStringLiteral("ALTER TABLE ") + t + QStringLiteral(" DROP CEP")});
            cep = {};
        }
        if (cep.tipo < 0) {
            if (coluna(dm, t, QStringLiteral("CEP_TEXTO")).tipo < 0)
                continue; // neither: not this program's table
            esquema::executarEmUmaTransacao(
                dm, {QStringLiteral("ALTER TABLE ") + t + QStringLiteral(" ALTER CEP_TEXTO TO CEP")});
            cep = coluna(dm, t, QStringLiteral("CEP"));
        }
        if (cep.tipo >= 0 && cep.tipo != kInteiro && cep.posicao != m.posicao - 1)
            esquema::executarEmUmaTransacao(dm, {QStringLiteral("ALTER TABLE ") + t +
                                                 QStringLiteral(" ALTER CEP POSITION ") +
                                                 QString::number(m.posicao)});
    }
}

// Indexes on the ATIVO flags of the sales tables, made by older versions: with two values over the whole
// table, the optimizer walked them for every row (a month's sales list took most of a minute) instead of
// the key and date indexes. Dropped where found.
const char* const kIndicesRemovidos[][2] = {
    {"VENDAS", "IDX_VENDAS_ATIVO"},
    {"PAGAMENTOS", "IDX_PAGAMENTOS_ATIVO"},
    {"PARCELAS", "IDX_PARCELAS_ATIVO"},
};

// What has been paid on each instalment (the sum of its active payments), kept by the database in the
// transaction of every statement that adds, changes, activates, deactivates or deletes a payment, so
// no path (the sale, the receipts, the restaurant's payments per client, a cascade) can forget it. It
// recomputes rather than adds: the stored sum cannot drift, and two terminals paying the same
// instalment at once meet on its row (the second gets an update conflict, not a lost sum).
const QString kGatilhoPago = QStringLiteral(
    "CREATE TRIGGER TRG_PAGAMENTOS_PARCELA FOR PAGAMENTOS ACTIVE AFTER INSERT OR UPDATE OR DELETE "
    "POSITION 0 AS BEGIN "
    "IF (DELETING OR (UPDATING AND (OLD.ID_PARCELA IS DISTINCT FROM NEW.ID_PARCELA OR OLD.VALOR IS "
    "DISTINCT FROM NEW.VALOR OR OLD.ATIVO IS DISTINCT FROM NEW.ATIVO))) THEN "
    "UPDATE PARCELAS SET PAGO = COALESCE((SELECT SUM(PG.VALOR) FROM PAGAMENTOS PG WHERE PG.ID_PARCELA = "
    "OLD.ID_PARCELA AND PG.ATIVO = TRUE), 0) WHERE ID = OLD.ID_PARCELA; "
    "IF ((INSERTING AND NEW.ATIVO = TRUE) OR (UPDATING AND OLD.ID_PARCELA IS DISTINCT FROM "
    "NEW.ID_PARCELA)) THEN "
    "UPDATE PARCELAS SET PAGO = COALESCE((SELECT SUM(PG.VALOR) FROM PAGAMENTOS PG WHERE PG.ID_PARCELA = "
    "NEW.ID_PARCELA AND PG.ATIVO = TRUE), 0) WHERE ID = NEW.ID_PARCELA; "
    "END");

// The due dates of the instalments still open (the others index as NULL): the overdue list reads only
// those instead of every instalment of its period. Queries use the same expression to reach it.
const QString kIndiceAbertas = QStringLiteral(
    "CREATE INDEX IDX_PARCELAS_ABERTAS ON PARCELAS COMPUTED BY (IIF(VALOR > PAGO, VENCIMENTO, NULL))");

bool existe(TDataModulo& dm, const QString& contagem) {
    dm.AbrirSQL(contagem);
    const bool r = dm.Consulta->Fields(0).AsInteger() > 0;
    dm.Consulta->Close();
    return r;
}

bool existeGatilho(TDataModulo& dm, const char* nome) {
    return existe(dm, QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = '") +
                          QLatin1String(nome) + u'\'');
}

// The trigger and the filling of the stored sums commit together: a database is either on the old
// footing (no trigger, the next start fills it) or complete.
void garantirPagoDasParcelas(TDataModulo& dm) {
    if (existeGatilho(dm, "TRG_PAGAMENTOS_PARCELA"))
        return;
    esquema::executarEmUmaTransacao(
        dm,
        {kGatilhoPago,
         QStringLiteral("UPDATE PARCELAS P SET P.PAGO = COALESCE((SELECT SUM(PG.VALOR) FROM PAGAMENTOS PG "
                        "WHERE PG.ID_PARCELA = P.ID AND PG.ATIVO = TRUE), 0)")});
}

// The month's authorised exits (the plan warning of every note issued) kept by the database, so that no
// writer of a note or an item (the editor, the sale, an import, a copy, a status answer, a cascade) can
// forget them and reading them costs the same on the month's last day as on its first. Each note keeps
// the sum of its items of the counted CFOPs (EMITIDO_PARTE at 4 places, EMITIDO_FRACAO the products'
// parts below 0.0001, so the total rounds exactly as a sum over the items would); an item's change
// updates its note's row, so it meets a concurrent change of that note's status as a conflict instead of
// being lost. A note authorised (CSTAT 100) as an exit (TPNF 1) adds its sums to its month's row of the
// connection that wrote it: two terminals never write the same row, so neither waits for the other;
// the month is the sum of its few rows, one per connection that wrote in it.
const QString kCfopsEmitidos =
    QStringLiteral("('5656', '6656', '6102', '6404', '5405', '5102', '5101', '6101')");

QString parteDoItem(const QString& p) {
    return esquema::ParteDoProduto(QStringLiteral("COALESCE(%1.QCOM, 0)").arg(p),
                                   QStringLiteral("COALESCE(%1.VUNCOM, 0)").arg(p)) +
           QStringLiteral(" + COALESCE(%1.VFRETE, 0) + COALESCE(%1.VSEG, 0) - COALESCE(%1.VDESC, 0) + "
                          "COALESCE(%1.VOUTRO, 0)")
               .arg(p);
}

QString fracaoDoItem(const QString& p) {
    return esquema::FracaoDoProduto(QStringLiteral("COALESCE(%1.QCOM, 0)").arg(p),
                                    QStringLiteral("COALESCE(%1.VUNCOM, 0)").arg(p));
}

QString gatilhoItensEmitido() {
    QString mudou;
    for (const char* c : {"ID_NF", "CFOP", "QCOM", "VUNCOM", "VFRETE", "VSEG", "VDESC", "VOUTRO"})
        mudou += (mudou.isEmpty() ? QString() : QStringLiteral(" OR ")) +
                 QStringLiteral("NEW.%1 IS DISTINCT FROM OLD.%1").arg(QLatin1String(c));
    return QStringLiteral(
               "CREATE TRIGGER TRG_NF_ITENS_EMITIDO FOR NF_ITENS ACTIVE AFTER INSERT OR UPDATE OR DELETE "
               "POSITION 0 AS DECLARE P NUMERIC(18,4) = 0; DECLARE F NUMERIC(18,8) = 0; "
               "DECLARE NOTA INTEGER; BEGIN "
               "IF (UPDATING AND NOT (%1)) THEN EXIT; "
               "IF (NOT INSERTING AND OLD.CFOP IN %2) THEN BEGIN P = -(%3); F = -(%4); END "
               "NOTA = OLD.ID_NF; "
               "IF (NOT DELETING AND NEW.CFOP IN %2) THEN BEGIN "
               "IF (NOT INSERTING AND OLD.ID_NF IS DISTINCT FROM NEW.ID_NF AND (P <> 0 OR F <> 0)) THEN "
               "BEGIN UPDATE NF SET EMITIDO_PARTE = EMITIDO_PARTE + :P, EMITIDO_FRACAO = EMITIDO_FRACAO + "
               ":F WHERE ID = OLD.ID_NF; P = 0; F = 0; END "
               "P = P + %5; F = F + %6; NOTA = NEW.ID_NF; END "
               "IF (P <> 0 OR F <> 0) THEN UPDATE NF SET EMITIDO_PARTE = EMITIDO_PARTE + :P, "
               "EMITIDO_FRACAO = EMITIDO_FRACAO + :F WHERE ID = :NOTA; END")
        .arg(mudou, kCfopsEmitidos, parteDoItem(QStringLiteral("OLD")), fracaoDoItem(QStringLiteral("OLD")),
             parteDoItem(QStringLiteral("NEW")), fracaoDoItem(QStringLiteral("NEW")));
}

// Adds :P and :F to the month :M of this connection.
QString somarAoMes(const QString& m, const QString& p, const QString& f) {
    return QStringLiteral(
               "UPDATE NF_EMITIDO_MES SET PARTE = PARTE + :%2, FRACAO = FRACAO + :%3 WHERE MES = "
               ":%1 AND CONEXAO = CURRENT_CONNECTION; IF (ROW_COUNT = 0) THEN INSERT INTO "
               "NF_EMITIDO_MES (MES, CONEXAO, PARTE, FRACAO) VALUES (:%1, CURRENT_CONNECTION, :%2, "
               ":%3); ")
        .arg(m, p, f);
}

QString contada(const QString& p) {
    return QStringLiteral("%1.CSTAT = 100 AND %1.TPNF = 1 AND %1.DATA_EMISSAO IS NOT NULL").arg(p);
}

QString inicioDoMes(const QString& data) {
    return QStringLiteral("DATEADD(1 - EXTRACT(DAY FROM %1) DAY TO %1)").arg(data);
}

QString gatilhoNotaEmitido() {
    return QStringLiteral(
               "CREATE TRIGGER TRG_NF_EMITIDO FOR NF ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0 AS "
               "DECLARE MV DATE; DECLARE MN DATE; DECLARE PV NUMERIC(18,4) = 0; DECLARE FV NUMERIC(18,8) = "
               "0; DECLARE PN NUMERIC(18,4) = 0; DECLARE FN NUMERIC(18,8) = 0; BEGIN "
               "IF (NOT INSERTING) THEN IF (%1) THEN BEGIN MV = %2; PV = -OLD.EMITIDO_PARTE; "
               "FV = -OLD.EMITIDO_FRACAO; END "
               "IF (NOT DELETING) THEN IF (%3) THEN BEGIN MN = %4; PN = NEW.EMITIDO_PARTE; "
               "FN = NEW.EMITIDO_FRACAO; END "
               "IF (MV IS NOT DISTINCT FROM MN) THEN BEGIN PN = PN + PV; FN = FN + FV; MV = NULL; END "
               "IF (MV IS NOT NULL AND (PV <> 0 OR FV <> 0)) THEN BEGIN %5 END "
               "IF (MN IS NOT NULL AND (PN <> 0 OR FN <> 0)) THEN BEGIN %6 END END")
        .arg(contada(QStringLiteral("OLD")), inicioDoMes(QStringLiteral("OLD.DATA_EMISSAO")),
             contada(QStringLiteral("NEW")), inicioDoMes(QStringLiteral("NEW.DATA_EMISSAO")),
             somarAoMes(QStringLiteral("MV"), QStringLiteral("PV"), QStringLiteral("FV")),
             somarAoMes(QStringLiteral("MN"), QStringLiteral("PN"), QStringLiteral("FN")));
}

bool faltaEmitidoNoMes(TDataModulo& dm) {
    return !existeGatilho(dm, "TRG_NF_ITENS_EMITIDO") || !existeGatilho(dm, "TRG_NF_EMITIDO");
}

// The triggers and the filling of every note's sums and every month's total commit together: a database
// is either on the old footing (the next start fills it) or complete. The notes are filled first, the
// months after, so the result is the same whether or not the new triggers already act on the fill.
void garantirEmitidoNoMes(TDataModulo& dm) {
    if (!faltaEmitidoNoMes(dm))
        return;
    QStringList ddl;
    for (const char* g : {"TRG_NF_ITENS_EMITIDO", "TRG_NF_EMITIDO"})
        if (existeGatilho(dm, g))
            ddl << QStringLiteral("DROP TRIGGER ") + QLatin1String(g);
    const QString soma = QStringLiteral("COALESCE((SELECT SUM(%1) FROM NF_ITENS I WHERE I.ID_NF = N.ID AND "
                                        "I.CFOP IN ") +
                         kCfopsEmitidos + QStringLiteral("), 0)");
    ddl << gatilhoItensEmitido() << gatilhoNotaEmitido()
        << QStringLiteral("UPDATE NF N SET N.EMITIDO_PARTE = %1, N.EMITIDO_FRACAO = %2")
               .arg(soma.arg(parteDoItem(QStringLiteral("I"))), soma.arg(fracaoDoItem(QStringLiteral("I"))))
        << QStringLiteral("DELETE FROM NF_EMITIDO_MES")
        << QStringLiteral("INSERT INTO NF_EMITIDO_MES (MES, CONEXAO, PARTE, FRACAO) SELECT %1, 0, "
                          "SUM(N.EMITIDO_PARTE), SUM(N.EMITIDO_FRACAO) FROM NF N WHERE %2 GROUP BY 1")
               .arg(inicioDoMes(QStringLiteral("N.DATA_EMISSAO")), contada(QStringLiteral("N")));
    esquema::executarEmUmaTransacao(dm, ddl);
}

// Stepped by every product created or deleted and every change of a searched text (name, barcode, code,
// NCM; compared byte for byte, as a change of accent or case moves the search index too), so that each
// station's in-memory search of the product list learns with one cheap read per keystroke that it is out
// of date. Stepped after the row is written: a reader that sees the new value finds the row's new
// version in place, committed or still pending (which the index's load refuses to read past).
const QString kSequenciaBusca = QStringLiteral("CREATE SEQUENCE GEN_PRODUTOS_BUSCA");
const QString kGatilhoBusca = QStringLiteral(
    "CREATE TRIGGER TRG_PRODUTOS_BUSCA FOR PRODUTOS ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 10 AS "
    "DECLARE V BIGINT; BEGIN "
    "IF (NOT UPDATING OR NEW.ID IS DISTINCT FROM OLD.ID OR NEW.NCM IS DISTINCT FROM OLD.NCM OR "
    "NEW.XPROD COLLATE WIN1252 IS DISTINCT FROM OLD.XPROD COLLATE WIN1252 OR "
    "NEW.CBARRA COLLATE WIN1252 IS DISTINCT FROM OLD.CBARRA COLLATE WIN1252 OR "
    "NEW.CPROD COLLATE WIN1252 IS DISTINCT FROM OLD.CPROD COLLATE WIN1252) THEN "
    "V = GEN_ID(GEN_PRODUTOS_BUSCA, 1); END");

bool existeSequenciaBusca(TDataModulo& dm) {
    return existe(dm, QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = "
                                     "'GEN_PRODUTOS_BUSCA'"));
}

bool faltaContadorBusca(TDataModulo& dm) {
    return !existeSequenciaBusca(dm) || !existeGatilho(dm, "TRG_PRODUTOS_BUSCA");
}

void garantirContadorBusca(TDataModulo& dm) {
    QStringList ddl;
    if (!existeSequenciaBusca(dm))
        ddl << kSequenciaBusca;
    if (!existeGatilho(dm, "TRG_PRODUTOS_BUSCA"))
        ddl << kGatilhoBusca;
    esquema::executarEmUmaTransacao(dm, ddl);
}

std::vector<esquema::TObjeto> objetosPrincipais() {
    std::vector<esquema::TObjeto> todos;
    for (auto grupo : {esquema::tabelasRegistros(), esquema::tabelasVendas(), esquema::tabelasNFe(),
                       esquema::tabelasTransporte(), esquema::tabelasOrcamentosMesas(),
                       std::vector<esquema::TObjeto>{esquema::tabelaRelatorioXML()}})
        for (esquema::TObjeto& o : grupo)
            todos.push_back(std::move(o));
    QStringList ordem;
    for (const char* nome : kOrdem)
        ordem << QString::fromLatin1(nome);
    std::vector<esquema::TObjeto> r = esquema::emOrdem(std::move(todos), ordem);
    for (esquema::TObjeto& v : esquema::visoes())
        r.push_back(std::move(v));
    return r;
}

} // namespace

namespace {
// The run on a catalogue already read (the start reads it once to decide whether a copy is needed).
void criarTabelas(TDataModulo& dm, esquema::TCatalogo catalogo) {
    for (const esquema::TObjeto& o : objetosPrincipais())
        esquema::garantir(dm, o, catalogo);
    for (const TMigracao& m : kMigracoes) {
        if (dm.ExisteCampo(QString::fromLatin1(m.tabela), QString::fromLatin1(m.campo)))
            continue;
        for (const char* c : m.comandos)
            dm.ExecutarSQL(QString::fromLatin1(c));
    }
    migrarCEPTexto(dm);
    alargarColunas(dm);
    QStringList remover;
    for (const auto& [tabela, indice] : kIndicesRemovidos)
        if (catalogo.indices.contains(QString::fromLatin1(tabela) + u'.' + QString::fromLatin1(indice)))
            remover << QStringLiteral("DROP INDEX ") + QString::fromLatin1(indice);
    esquema::executarEmUmaTransacao(dm, remover);
    garantirPagoDasParcelas(dm);
    garantirContadorBusca(dm);
    garantirEmitidoNoMes(dm);
    // Made after the migrations, since it reads PAGO.
    if (!catalogo.indices.value(QStringLiteral("PARCELAS.IDX_PARCELAS_ABERTAS")))
        esquema::executarEmUmaTransacao(
            dm, {catalogo.indices.contains(QStringLiteral("PARCELAS.IDX_PARCELAS_ABERTAS"))
                     ? QStringLiteral("ALTER INDEX IDX_PARCELAS_ABERTAS ACTIVE")
                     : kIndiceAbertas});
}

bool faltaEstrutura(TDataModulo& dm, const esquema::TCatalogo& catalogo) {
    for (const esquema::TObjeto& o : objetosPrincipais())
        if (esquema::faltaEstrutura(o, catalogo))
            return true;
    for (const TMigracao& m : kMigracoes)
        if (!dm.ExisteCampo(QString::fromLatin1(m.tabela), QString::fromLatin1(m.campo)))
            return true;
    for (const auto& [tabela, indice] : kIndicesRemovidos)
        if (catalogo.indices.contains(QString::fromLatin1(tabela) + u'.' + QString::fromLatin1(indice)))
            return true;
    for (const TColunaAlargada& c : kColunasAlargadas)
        if (faltaAlargar(dm, c))
            return true;
    for (const TCEPTexto& m : kCEPTexto) {
        const QString t = QString::fromLatin1(m.tabela);
        // The column's place is not looked at: a place that cannot be had must not send every start
        // to a copy.
        if (coluna(dm, t, QStringLiteral("CEP")).tipo == kInteiro ||
            coluna(dm, t, QStringLiteral("CEP_TEXTO")).tipo >= 0)
            return true;
    }
    return !existeGatilho(dm, "TRG_PAGAMENTOS_PARCELA") || faltaContadorBusca(dm) || faltaEmitidoNoMes(dm) ||
           !catalogo.indices.value(QStringLiteral("PARCELAS.IDX_PARCELAS_ABERTAS"));
}
} // namespace

void TTabelas::CriarTabelasOuFalhar(TDataModulo& dm) {
    criarTabelas(dm, esquema::lerCatalogo(dm));
}

bool TTabelas::FaltaEstrutura(TDataModulo& dm) {
    return faltaEstrutura(dm, esquema::lerCatalogo(dm));
}

void TTabelas::CriarTabelas() {
    if (!DataModulo)
        return;
    try {
        // A structure to change is changed on a copy of an embedded database, put in place when done: a
        // start killed in the middle of a metadata change would otherwise leave pages the engine
        // allocated and never used. Only default rows left to insert go in place.
        esquema::TCatalogo catalogo = esquema::lerCatalogo(*DataModulo);
        if (faltaEstrutura(*DataModulo, catalogo) &&
            banco::AlterarEmCopia(*DataModulo, &CriarTabelasOuFalhar))
            return;
        criarTabelas(*DataModulo, std::move(catalogo));
    } catch (const std::exception& e) {
        Dialogos::atual().MostrarAviso(MensagemDe(e));
    }
}

void TTabelas::PreencherBancoNovo(TDataModulo& dm) {
    CriarTabelasOuFalhar(dm);
    dm.CriarUFs();
    dm.CriarMunicipios();
    dm.CriarCodigosFiscais();
}
