// Clients, suppliers and sellers against a real embedded database with the whole schema.
#include "registers/pessoas/ApoioPessoas.h"
#include "registers/pessoas/libClientes.h"
#include "registers/pessoas/libFornecedores.h"
#include "registers/pessoas/libVendedores.h"
#include "tests/database/BancoCompleto.h"

#include "platform/dataset/MemDataset.h"

#include <gtest/gtest.h>

#include <functional>

using namespace testsupport;

namespace {

QStringList coluna(TDataModulo& dm, const QString& sql) {
    QStringList r;
    dm.AbrirSQL(sql);
    for (dm.Consulta->First(); !dm.Consulta->Eof(); dm.Consulta->Next())
        r << dm.Consulta->Fields(0).AsString();
    dm.Transacao->Commit();
    return r;
}

int novoCliente(const QString& razao, const QString& cnpj = {}, const QString& cpf = {},
                const QString& ie = {}) {
    TCliente c;
    c.SetAcao(TCliente::kAcaoInserir);
    c.SetRazao(razao);
    c.SetFantasia(razao);
    c.SetCNPJ(cnpj);
    c.SetCPF(cpf);
    c.SetIE(ie);
    c.SetNumero(QStringLiteral("1"));
    c.SetUF(QStringLiteral("SP"));
    c.Salvar();
    return c.ID();
}

QList<int> ids(TMemDataset& d) {
    QList<int> r;
    for (d.First(); !d.Eof(); d.Next())
        r << d.FieldByName(QStringLiteral("ID")).AsInteger();
    return r;
}

} // namespace

// The setters' rules, one row per value given.
TEST(ClienteSetters, KeepTheColumnRules) {
    TCliente c;
    c.SetCNPJ(QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(c.CNPJ(), "11222333000181");
    for (const char* vazio : {"0", ""}) {
        c.SetCNPJ(QStringLiteral("11222333000181"));
        c.SetCNPJ(QString::fromUtf8(vazio));
        EXPECT_TRUE(c.CNPJ().isEmpty()) << vazio;
    }
    c.SetCPF(QStringLiteral("123.456.789-0912345"));
    EXPECT_EQ(c.CPF(), "12345678909");
    c.SetFone1(QStringLiteral("(11) 3333-4444"));
    EXPECT_EQ(c.Fone1(), "1133334444");

    c.SetNumero(QStringLiteral("   "));
    EXPECT_EQ(c.Numero(), "S/N");
    c.SetUF(QStringLiteral("PR"));
    for (const char* uf : {"R", "RSS", ""}) {
        c.SetUF(QString::fromUtf8(uf));
        EXPECT_EQ(c.UF(), "PR") << uf;
    }
    c.SetIndIEDest(1);
    for (int v : {0, 3, -10}) {
        c.SetIndIEDest(v);
        EXPECT_EQ(c.IndIEDest(), 1) << v;
    }
    for (int v : {2, 9, 1}) {
        c.SetIndIEDest(v);
        EXPECT_EQ(c.IndIEDest(), v);
    }
    c.SetLimite(Currency(5));
    c.SetLimite(TCliente::kLimiteMaximo + Currency::fromRaw(1));
    EXPECT_EQ(c.Limite(), Currency(5));
    c.SetLimite(TCliente::kLimiteMaximo);
    EXPECT_EQ(c.Limite(), TCliente::kLimiteMaximo);

    // Cut by bytes of UTF-8, never through a character: 59 letters and an "É" of two bytes keep 59.
    c.SetRazao(QString(59, u'A') + QString::fromUtf8("ÉZ"));
    EXPECT_EQ(c.Razao(), QString(59, u'A'));
    c.SetRazao(QString::fromUtf8("É").repeated(31));
    EXPECT_EQ(c.Razao(), QString::fromUtf8("É").repeated(30));
    c.SetRazao(QStringLiteral("  \t NOME  \n"));
    EXPECT_EQ(c.Razao(), "NOME");

    TFornecedor f;
    f.SetBairro(QStringLiteral("  CENTRO"));
    EXPECT_EQ(f.Bairro(), "  CENTRO"); // the supplier keeps it as given
    // The mask goes, never a letter: a mistyped CNPJ is kept as typed, for the fiscal paths to name.
    const struct {
        const char *dado, *cnpj;
    } cnpjs[] = {{"12.ABC.345/01DE-35", "12ABC34501DE35"},
                 {"12abc34501de35", "12ABC34501DE35"},
                 {"12.ABC.345/01DE-36", "12ABC34501DE36"},
                 {"abc", "ABC"},
                 {"11.222.333/0001-81", "11222333000181"}};
    for (const auto& k : cnpjs) {
        c.SetCNPJ(QString::fromUtf8(k.dado));
        f.SetCNPJ(QString::fromUtf8(k.dado));
        EXPECT_EQ(c.CNPJ(), QString::fromUtf8(k.cnpj)) << k.dado;
        EXPECT_EQ(f.CNPJ(), QString::fromUtf8(k.cnpj)) << k.dado;
    }
    c.SetBairro(QStringLiteral("  CENTRO"));
    EXPECT_EQ(c.Bairro(), "CENTRO");
}

TEST(ClienteBanco, SaveLoadAndTheUniqueKeyWithNullDocuments) {
    BancoCompleto b;
    TCliente c;
    c.SetAcao(TCliente::kAcaoInserir);
    c.SetRazao(QString::fromUtf8("JOSÉ DA SILVA"));
    c.SetCPF(QStringLiteral("123.456.789-09"));
    c.SetNumero(QString());
    c.SetUF(QStringLiteral("RS"));
    c.SetCEP(QStringLiteral("01001-000"));
    c.SetCodMunic(4314902);
    c.SetMunicipio(QStringLiteral("PORTO ALEGRE"));
    c.SetLimite(Currency::fromRaw(12345));
    c.SetIndIEDest(9);
    ASSERT_TRUE(c.Salvar());
    const int id = c.ID();
    EXPECT_GT(id, 1);

    // Nothing said about the birth date: it stays empty, and empty documents are NULL.
    EXPECT_EQ(
        coluna(b.dm(), QStringLiteral("SELECT COUNT(*) FROM CLIENTES WHERE ID = %1 AND NASCIMENTO IS NULL "
                                      "AND CNPJ IS NULL AND IE IS NULL AND ATIVO AND "
                                      "DATA_CADASTRO = CURRENT_DATE")
                           .arg(id)),
        QStringList{"1"});

    TCliente l;
    l.SetID(id);
    l.Carregar();
    EXPECT_EQ(l.Razao(), QString::fromUtf8("JOSÉ DA SILVA"));
    EXPECT_EQ(l.CPF(), "12345678909");
    EXPECT_EQ(l.Numero(), "S/N");
    // The CEP is eight digits of text, its leading zero kept in the row and in the record.
    EXPECT_EQ(l.CEP(), "01001000");
    EXPECT_EQ(coluna(b.dm(), QStringLiteral("SELECT CEP FROM CLIENTES WHERE ID = %1").arg(id)),
              QStringList{"01001000"});
    EXPECT_EQ(l.Limite(), Currency::fromRaw(12345));
    EXPECT_TRUE(DataVazia(l.Nascimento()));
    EXPECT_FALSE(DataVazia(l.DataCadatro()));

    // Rows without any document never meet on the key; the same three documents twice do.
    EXPECT_GT(novoCliente(QStringLiteral("SEM DOC 1")), 0);
    EXPECT_GT(novoCliente(QStringLiteral("SEM DOC 2")), 0);
    novoCliente(QStringLiteral("COMPLETO"), QStringLiteral("11222333000181"), QStringLiteral("12345678909"),
                QStringLiteral("123456"));
    const QString erro = erroDe([] {
        novoCliente(QStringLiteral("REPETIDO"), QStringLiteral("11222333000181"),
                    QStringLiteral("12345678909"), QStringLiteral("123456"));
    });
    EXPECT_TRUE(erro.startsWith("Erro ao salvar cliente!\r")) << erro.toStdString();
    EXPECT_EQ(coluna(b.dm(), QStringLiteral("SELECT COUNT(*) FROM CLIENTES WHERE RAZAO = 'REPETIDO'")),
              QStringList{"0"});

    // A load of an ID without a row empties the texts and keeps UF and the indicator.
    l.SetID(9999);
    l.Carregar();
    EXPECT_TRUE(l.Razao().isEmpty());
    EXPECT_EQ(l.Numero(), "S/N");
    EXPECT_EQ(l.UF(), "RS");
    EXPECT_EQ(l.IndIEDest(), 9);
    EXPECT_TRUE(l.CEP().isEmpty());
    EXPECT_EQ(l.Limite(), Currency());

    // An action other than insert or update fails the save.
    TCliente sem;
    EXPECT_TRUE(erroDe([&] { sem.Salvar(); }).startsWith("Erro ao salvar cliente!\r"));
    // So does an update of a client that is not there (no silent success).
    sem.SetAcao(TCliente::kAcaoAlterar);
    sem.SetID(9999);
    const QString semLinha = erroDe([&] { sem.Salvar(); });
    EXPECT_TRUE(semLinha.startsWith("Erro ao salvar cliente!\r")) << semLinha.toStdString();
}

TEST(ClienteBanco, AnUpdateLogsEachChangedColumnOnly) {
    BancoCompleto b;
    const int id = novoCliente(QStringLiteral("MARIA"), {}, QStringLiteral("12345678909"));
    TCliente c;
    c.SetID(id);
    c.Carregar();
    c.SetAcao(TCliente::kAcaoAlterar);
    c.SetFone1(QStringLiteral("(41) 3333-2222"));
    ASSERT_TRUE(c.Salvar());
    EXPECT_EQ(
        coluna(b.dm(), QStringLiteral("SELECT CAMPO || '|' || TABELA || '|' || COALESCE(VAL_ANTIGO, '') || "
                                      "'|' || VAL_NOVO || '|' || IDENTIFICACAO FROM RELATORIO_ALTERACOES")),
        QStringList{
            QStringLiteral("TEL1|CLIENTES||4133332222|ID: %1, MARIA, CPF: 123.456.789-09, UF: SP").arg(id)});

    // A birth date and a limit are logged in their text forms.
    c.SetNascimento(QDateToDateTime(QDate(1980, 5, 17)));
    c.SetLimite(Currency::fromRaw(25000));
    c.Salvar();
    EXPECT_EQ(coluna(b.dm(), QStringLiteral("SELECT CAMPO || '=' || VAL_NOVO FROM RELATORIO_ALTERACOES "
                                            "WHERE CAMPO IN ('NASCIMENTO', 'LIMITE') ORDER BY CAMPO")),
              (QStringList{"LIMITE=2,5", "NASCIMENTO=17/05/1980"}));
}

TEST(ClienteBanco, SearchAlternativesByTheDigitsTyped) {
    struct Caso {
        const char* texto;
        bool id, cpf, cnpjFone;
    };
    const Caso casos[] = {{"abc", false, false, false},         {"123", true, true, true},
                          {"123456789012", false, false, true}, {"1234567890123456", false, false, false},
                          {"2147483647", true, true, true},     {"9999999999", false, true, true}};
    for (const Caso& k : casos) {
        const pessoas::TAlternativas a = pessoas::AlternativasBusca(QString::fromUtf8(k.texto));
        EXPECT_EQ(a.id, k.id) << k.texto;
        EXPECT_EQ(a.cpf, k.cpf) << k.texto;
        EXPECT_EQ(a.cnpjFone, k.cnpjFone) << k.texto;
    }

    BancoCompleto b;
    const int ana = novoCliente(QStringLiteral("ANA PAULA"), {}, QStringLiteral("12345678909"));
    const int bar = novoCliente(QStringLiteral("BAR D'ÁGUA 100%"), QStringLiteral("11222333000181"));
    TCliente t;
    t.SetID(ana);
    t.Carregar();
    t.SetAcao(TCliente::kAcaoAlterar);
    t.SetFone2(QStringLiteral("41999887766"));
    t.Salvar();
    TMemDataset d;
    struct Busca {
        QString texto;
        QList<int> esperados;
    };
    const QList<Busca> buscas = {
        {QStringLiteral("paula"), {ana}},
        {QStringLiteral("d'água 100%"), {bar}}, // quote and percent sign are plain text
        {QStringLiteral("%"), {bar}},
        {QString::number(bar), {bar}},       // by ID
        {QStringLiteral("123456"), {ana}},   // CPF prefix
        {QStringLiteral("112223"), {bar}},   // CNPJ prefix
        {QStringLiteral("99887766"), {ana}}, // second telephone
        {QStringLiteral("9999999999"), {}},  // beyond the ID range: no conversion error
        {QStringLiteral("consumidor"), {1}},
        // Longer than every column: cut to the name's size, never a failed query.
        {QStringLiteral("x").repeated(200), {}},
        {QStringLiteral("1").repeated(200), {}},
    };
    for (const Busca& k : buscas) {
        t.Buscar(d, k.texto, true);
        EXPECT_EQ(ids(d), k.esperados) << k.texto.toStdString();
    }
    t.Buscar(d, QString(), true);
    EXPECT_EQ(d.FieldNames(), (QStringList{"ID", "DOC", "RAZAO", "FANTASIA"}));
    ASSERT_TRUE(d.Locate(QStringLiteral("ID"), QString::number(bar)));
    EXPECT_EQ(d.FieldByName(QStringLiteral("DOC")).AsString(), "11222333000181");
    ASSERT_TRUE(d.Locate(QStringLiteral("ID"), QString::number(ana)));
    EXPECT_EQ(d.FieldByName(QStringLiteral("DOC")).AsString(), "12345678909");

    // Deactivated clients show only among the inactive ones, with their log line.
    t.AtivarDesativar(ana, false);
    EXPECT_EQ(t.Buscar(d, QStringLiteral("ana"), true), 0);
    EXPECT_EQ(t.Buscar(d, QStringLiteral("ana"), false), 1);
    EXPECT_EQ(
        coluna(b.dm(), QStringLiteral("SELECT VAL_NOVO FROM RELATORIO_ALTERACOES WHERE CAMPO = 'ATIVO'")),
        QStringList{"DESATIVADO"});
}

TEST(ClienteBanco, IdentityByDocumentCepLookupsAndDescription) {
    BancoCompleto b;
    const int soIE = novoCliente(QStringLiteral("SO IE"), {}, {}, QStringLiteral("9001"));
    const int semIE = novoCliente(QStringLiteral("SEM IE"), QStringLiteral("11222333000181"));
    const int cpf =
        novoCliente(QStringLiteral("CPF E IE"), {}, QStringLiteral("12345678909"), QStringLiteral("77"));
    const int alfa = novoCliente(QStringLiteral("ALFA"), QStringLiteral("12ABC34501DE35"));
    TCliente t;
    struct Caso {
        const char *doc, *ie;
        int esperado;
    };
    const Caso casos[] = {{"99.999.999/0001-99", "9001", soIE}, // only an IE: any document with it
                          {"11.222.333/0001-81", "", semIE},    // no IE: the document alone
                          {"11.222.333/0001-81", "555", semIE}, {"123.456.789-09", "77", cpf},
                          {"123.456.789-09", "78", 0},          {"", "", 0},
                          {"12.ABC.345/01DE-35", "", alfa}, // the letters of an alphanumeric CNPJ count
                          {"12.ABC.345/01DE-36", "", 0}};
    for (const Caso& k : casos)
        EXPECT_EQ(t.ObterIDPorDocumento(QString::fromUtf8(k.doc), QString::fromUtf8(k.ie)), k.esperado)
            << k.doc;

    for (auto [uf, mun] : {std::pair{"PR", "CURITIBA"}, std::pair{"SC", "JOINVILLE"}}) {
        TCliente c;
        c.SetAcao(TCliente::kAcaoInserir);
        c.SetRazao(QStringLiteral("CEP ") + uf);
        c.SetCEP(QStringLiteral("80000000"));
        c.SetUF(QString::fromUtf8(uf));
        c.SetMunicipio(QString::fromUtf8(mun));
        c.Salvar();
    }
    EXPECT_EQ(t.ObterUFPorCEP(QStringLiteral("80000-000")), "SC"); // the most recent client with that CEP
    EXPECT_EQ(t.ObterMunicipioPorCEP(QStringLiteral("80000000")), "JOINVILLE");
    EXPECT_EQ(t.ObterUFPorCEP(QStringLiteral("12345678")), "");

    EXPECT_EQ(t.ObterDescricao(cpf, false), "CPF E IE");
    EXPECT_EQ(t.ObterDescricao(cpf, true), "CPF E IE, CPF: 123.456.789-09, UF: SP");
    EXPECT_EQ(t.ObterDescricao(semIE, true), "SEM IE, CNPJ: 11.222.333/0001-81, UF: SP");
    EXPECT_EQ(t.ObterDescricao(9999, true), "");

    // Duplicate checks: mode 3 leaves the row itself out; only fixed columns are accepted.
    EXPECT_TRUE(t.Existe(QStringLiteral("CPF"), QStringLiteral("12345678909"), 0, 1));
    EXPECT_FALSE(t.Existe(QStringLiteral("CPF"), QStringLiteral("12345678909"), cpf, 3));
    EXPECT_FALSE(t.Existe(QStringLiteral("CPF"), QStringLiteral("   "), 0, 1));
    EXPECT_NE(erroDe([&] { t.Existe(QStringLiteral("ID = 1 OR 1"), QStringLiteral("1"), 0, 1); }),
              "<nada lançado>");
}

TEST(ClienteBanco, BirthdaysOfThisMonthAndTheNextWithTheirAge) {
    BancoCompleto b;
    RelogioFalso relogio(QDateTime(QDate(2026, 12, 10), QTime(10, 0)));
    const struct {
        const char* nome;
        QDate nascimento;
    } clientes[] = {{"DEZEMBRO", QDate(1990, 12, 25)},
                    {"JANEIRO", QDate(2000, 1, 5)},
                    {"FEVEREIRO", QDate(1985, 2, 1)},
                    {"SEM DATA", QDate()}};
    for (const auto& k : clientes) {
        TCliente c;
        c.SetAcao(TCliente::kAcaoInserir);
        c.SetRazao(QString::fromUtf8(k.nome));
        c.SetNascimento(k.nascimento.isValid() ? QDateToDateTime(k.nascimento) : 0);
        c.Salvar();
    }
    TMemDataset d;
    TCliente().ListarAniversariantes(d);
    EXPECT_EQ(d.FieldNames(), (QStringList{"RAZAO", "NASCIMENTO", "IDADE"}));
    QStringList r;
    for (d.First(); !d.Eof(); d.Next())
        r << d.Fields(0).AsString() + QStringLiteral(":") + d.Fields(2).AsString();
    EXPECT_EQ(r, (QStringList{"DEZEMBRO:36", "JANEIRO:26"}));
}

TEST(ClienteBanco, ACloneOfASupplierBecomesANewClient) {
    BancoCompleto b;
    TFornecedor f;
    f.SetAcao(TFornecedor::kAcaoInserir);
    f.SetRazao(QStringLiteral("DISTRIBUIDORA"));
    f.SetCNPJ(QStringLiteral("11222333000181"));
    f.SetIE(QStringLiteral("123"));
    f.SetUF(QStringLiteral("MG"));
    f.SetCEP(QStringLiteral("01001000"));
    f.SetIndIEDest(1);
    f.Salvar();
    TCliente c;
    c.SetLimite(Currency(7));
    const int id = c.ClonarFornecedor(f.ID());
    ASSERT_GT(id, 1);
    TCliente l;
    l.SetID(id);
    l.Carregar();
    EXPECT_EQ(l.Razao(), "DISTRIBUIDORA");
    EXPECT_EQ(l.CNPJ(), "11222333000181");
    EXPECT_EQ(l.UF(), "MG");
    EXPECT_EQ(l.CEP(), "01001000"); // through the supplier's row, the leading zero kept
    TFornecedor relido;
    relido.SetID(f.ID());
    relido.Carregar();
    EXPECT_EQ(relido.CEP(), "01001000");
    EXPECT_EQ(coluna(b.dm(), QStringLiteral("SELECT CEP FROM FORNECEDORES WHERE ID = %1").arg(f.ID())),
              QStringList{"01001000"});
    EXPECT_EQ(l.IndIEDest(), 1);
    EXPECT_EQ(l.Limite(), Currency(7)); // kept from the instance
    EXPECT_EQ(TCliente().ClonarFornecedor(9999), 0);
}

TEST(FornecedorBanco, SaveUpdateLogAndSearch) {
    BancoCompleto b;
    TFornecedor f;
    f.SetAcao(TFornecedor::kAcaoInserir);
    f.SetRazao(QStringLiteral("ATACADO"));
    f.SetBairro(QStringLiteral("  VILA"));
    f.SetNumero(QStringLiteral("10"));
    f.SetIndIEDest(2);
    ASSERT_TRUE(f.Salvar());
    const int id = f.ID();
    EXPECT_EQ(
        coluna(b.dm(), QStringLiteral("SELECT BAIRRO || '|' || COALESCE(CNPJ, 'NULL') FROM FORNECEDORES "
                                      "WHERE ID = %1")
                           .arg(id)),
        QStringList{"  VILA|NULL"});

    TFornecedor l;
    l.SetID(id);
    l.Carregar();
    l.SetAcao(TFornecedor::kAcaoAlterar);
    l.SetCNPJ(QStringLiteral("11.222.333/0001-81"));
    l.Salvar();
    EXPECT_EQ(coluna(b.dm(), QStringLiteral("SELECT CAMPO || '|' || TABELA || '|' || VAL_NOVO || '|' || "
                                            "IDENTIFICACAO FROM RELATORIO_ALTERACOES")),
              QStringList{QStringLiteral("CNPJ|FORNECEDORES|11222333000181|ID: %1, ATACADO, CNPJ: "
                                         "11.222.333/0001-81")
                              .arg(id)});

    // A neighbourhood over the column fails at the save, with the database's message inside.
    l.SetBairro(QString(61, u'B'));
    EXPECT_TRUE(erroDe([&] { l.Salvar(); }).startsWith("Erro ao salvar Fornecedor!\r"));

    TMemDataset d;
    EXPECT_EQ(l.Buscar(d, QStringLiteral("atac"), true), 1);
    EXPECT_EQ(l.Buscar(d, QStringLiteral("padrao"), true), 1);
    EXPECT_EQ(l.ObterIDPorDocumento(QStringLiteral("11222333000181"), QString()), id);
    l.Carregar();
    EXPECT_EQ(l.Bairro(), "  VILA");
    l.SetID(9999);
    l.Carregar();
    EXPECT_EQ(l.Numero(), "S/N");
    EXPECT_EQ(l.IndIEDest(), 2);
}

TEST(VendedorBanco, InsertRenameDuplicatesAndRestore) {
    BancoCompleto b;
    TVendedor v;
    const int joao = v.Inserir(QStringLiteral("  JOAO  "));
    ASSERT_GT(joao, 1);
    EXPECT_EQ(v.ObterNome(joao), "JOAO");
    EXPECT_EQ(v.ObterNome(999), "");

    // Duplicates and blank names are refused with a warning.
    EXPECT_EQ(v.Inserir(QStringLiteral("JOAO")), 0);
    EXPECT_EQ(v.Inserir(QStringLiteral("   ")), 0);
    EXPECT_EQ(b.dialogos().avisos, (QStringList{QString::fromUtf8("Já existe um vendedor com esse nome!"),
                                                "Informe o nome do vendedor!"}));
    b.dialogos().avisos.clear();

    // Renaming to its own name is allowed and logs nothing; to another's is refused.
    v.Alterar(QStringLiteral("JOAO"), joao);
    EXPECT_TRUE(b.dialogos().avisos.isEmpty());
    v.Alterar(QStringLiteral("GERENTE"), joao);
    EXPECT_EQ(b.dialogos().avisos.size(), 1);
    v.Alterar(QStringLiteral("JOAO PEDRO"), joao);
    EXPECT_EQ(
        coluna(b.dm(), QStringLiteral("SELECT IDENTIFICACAO || '|' || CAMPO || '|' || VAL_ANTIGO || '|' || "
                                      "VAL_NOVO FROM RELATORIO_ALTERACOES")),
        QStringList{"VENDEDORES|NOME|JOAO|JOAO PEDRO"});

    TMemDataset d;
    EXPECT_EQ(v.Listar(d, joao, true), 2);
    EXPECT_EQ(d.FieldByName(QStringLiteral("ID")).AsInteger(), joao);
    EXPECT_EQ(v.Listar(d, 777, true), 2);
    EXPECT_EQ(d.RecNo(), 1);
    v.AtivarDesativar(joao, false);
    EXPECT_EQ(v.Listar(d, 0, false), 1);
    v.AtivarDesativar(joao, true);
    EXPECT_EQ(v.Listar(d, 0, false), 0);
}

// The lookups of a client, a supplier to clone and a seller report a failure as the data module's lookups
// do: "Erro ao Executar comando SQL!", the command and the cause. The column read is renamed away first.
TEST(PessoasConsultas, FalhasComoOModuloDeDados) {
    const struct {
        const char *alterar, *comando;
        std::function<void()> consultar;
    } casos[] = {
        {"ALTER TABLE CLIENTES ALTER UF TO UF_X", "SELECT RAZAO, CNPJ, CPF, UF FROM CLIENTES WHERE ID = :ID",
         [] { TCliente().ObterDescricao(1, true); }},
        {"ALTER TABLE FORNECEDORES ALTER OBS TO OBS_X",
         "SELECT INDIEDEST, CNPJ, CPF, IE, RAZAO, FANTASIA, LOGRADOURO, NUMERO, BAIRRO, COMPLEMENTO, "
         "COD_MUNIC, MUNICIPIO, UF, CEP, TEL1, TEL2, EMAIL, OBS FROM FORNECEDORES WHERE ID = :ID",
         [] { TCliente().ClonarFornecedor(1); }},
        {"ALTER TABLE VENDEDORES ALTER NOME TO NOME_X", "SELECT NOME FROM VENDEDORES WHERE ID = :ID",
         [] { TVendedor().ObterNome(1); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.alterar);
        BancoCompleto b;
        b.dm().ExecutarSQL(QString::fromLatin1(c.alterar));
        const QString texto = erroDe(c.consultar);
        EXPECT_TRUE(texto.startsWith(QStringLiteral("Erro ao Executar comando SQL!\rComando: ") +
                                     QString::fromLatin1(c.comando) + QStringLiteral("\r")))
            << texto.toStdString();
    }
}
