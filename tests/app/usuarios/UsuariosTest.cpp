// Users, the login check, the access points and the permission check, on an embedded database.
#include "app/base/Instalacao.h"
#include "app/usuarios/libUsuarios.h"
#include "database/schema/libTabelas.h"
#include "platform/dataset/MemDataset.h"
#include "tests/app/usuarios/BancoUsuarios.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace testsupport;

namespace {

// Checks TUsuarios against an embedded database: how access points map to ids, how names and
// passwords are accepted and hashed, who may log in and which permissions are held. Most tests
// build a BancoUsuarios first, add users through novoUsuario, act through TUsuarios and then read
// the tables back with SQL, so the stored rows are judged along with the return values. ComboFalso
// stands in for a combo box and records captions, codes and selection in memory. The user ID put
// into config() feeds permission checks that name no user and the author column of the change log,
// so tests that depend on it set it first.
class ComboFalso : public TComboItens {
  public:
    void Limpar() override { itens.clear(), codigos.clear(), texto.clear(); }
    void Adicionar(const QString& t, int c) override { itens << t, codigos << c; }
    QString Texto() const override { return texto; }
    void DefinirTexto(const QString& t) override { texto = t; }
    // On an empty list this gives -1, the same as no selection, so a 0 proves that an item was
    // there to select.
    void SelecionarPrimeiro() override { selecionado = itens.isEmpty() ? -1 : 0; }
    void SelecionarNenhum() override { selecionado = -1, texto.clear(); }
    QStringList itens;
    // Runs parallel to itens: Adicionar appends to both, so codigos[i] is the code behind
    // itens[i].
    QList<int> codigos;
    QString texto;
    int selecionado = -1;
};

// Saves a user the way a window would: the password is hashed first, because SetSenha takes the
// hash and not the typed text. Returns the new ID, which is 2 on a fresh base where the seeded
// user holds 1.
int novoUsuario(const QString& nome, const QString& senha) {
    TUsuarios u;
    u.SetAcao(TAcao::acNovo);
    u.SetNome(nome);
    u.SetSenha(TUsuarios::CifrarSenha(senha));
    return u.Salvar();
}

// Gives one flag per access point, indexed by the enum value, which is one below the table id:
// index 2 is point 3. The user is passed explicitly, so the result does not hang on who is logged
// in.
std::vector<bool> permissoes(int usuario) {
    TUsuarios u;
    std::vector<bool> r;
    for (int i = 0; i < TUsuarios::kQtdLocais; ++i)
        r.push_back(u.VerificarPermissao(static_cast<TLocalAcesso>(i), usuario));
    return r;
}

// The bcrypt text form: version 2b, cost 10, then 22 characters of salt and 31 of digest. The
// prefix takes 7 characters and the rest 53, which gives the 60 checked below.
const QRegularExpression kHash(QStringLiteral("^\\$2b\\$10\\$[./A-Za-z0-9]{53}$"));

} // namespace

TEST(LocaisAcesso, IdsFollowTheRowsOfTheTable) {
    BancoUsuarios b;
    EXPECT_EQ(TUsuarios::LocalAcessoDoId(1), TLocalAcesso::CADASTRO_USUARIOS);
    EXPECT_EQ(TUsuarios::IdLocalAcesso(TLocalAcesso::VER_DESPESAS), 13);
    // Goes id to enum to id and also compares the description with the row in the table. A point
    // moved in the enum but not in the table, or the other way round, fails here.
    for (int id = 1; id <= TUsuarios::kQtdLocais; ++id) {
        const TLocalAcesso l = TUsuarios::LocalAcessoDoId(id);
        EXPECT_EQ(TUsuarios::IdLocalAcesso(l), id);
        EXPECT_EQ(b.valor(QStringLiteral("SELECT DESCR FROM LOCAIS_ACESSO WHERE ID = %1").arg(id)),
                  TUsuarios::DescricaoLocal(l));
    }
    // 0 and 14 lie just outside the valid range of 1 to 13; such ids must raise an error and not
    // turn into some enum value.
    for (int fora : {0, 14, -1})
        EXPECT_NE(erroDe([&] { TUsuarios::LocalAcessoDoId(fora); }), "<nada>");
    // Starts on a value other than the expected one, so the check after the lookup proves that the
    // lookup wrote to it. The lookup is case-sensitive and an empty text matches nothing.
    TLocalAcesso l = TLocalAcesso::VER_VENDAS;
    EXPECT_TRUE(TUsuarios::LocalAcessoDaDescricao("RELATORIO_ACOES", l));
    EXPECT_EQ(l, TLocalAcesso::RELATORIO_ACOES);
    EXPECT_FALSE(TUsuarios::LocalAcessoDaDescricao("relatorio_acoes", l));
    EXPECT_FALSE(TUsuarios::LocalAcessoDaDescricao("", l));
}

TEST(Usuarios, SettersTrimAndRefuseBlanks) {
    TUsuarios u;
    EXPECT_EQ(u.ID(), 0);
    EXPECT_EQ(u.Acao(), TAcao::acNulo);
    EXPECT_EQ(erroDe([&] { u.SetNome(" \t "); }), "O nome não pode ser em branco!");
    EXPECT_EQ(erroDe([&] { u.SetSenha("  "); }), "A senha não pode ser em branco!");
    // SetSenha sees only the result of CifrarSenha, so a blank password can be refused here only
    // because hashing blanks does not yield a hash. If it did, the blank would be hidden behind 60
    // valid characters.
    EXPECT_EQ(erroDe([&] { u.SetSenha(TUsuarios::CifrarSenha("   ")); }), "A senha não pode ser em branco!");
    EXPECT_EQ(erroDe([&] { u.SetAcao(TAcao::acNulo); }), "A ação não pode ser nula!");
    u.SetNome("  JOSÉ ");
    EXPECT_EQ(u.Nome(), QString::fromUtf8("JOSÉ"));
}

TEST(Usuarios, PasswordHashRoundTrip) {
    // Hashes the same text twice: the salt makes the results differ, so two hashes can't be
    // compared to tell whether the passwords are equal. ConferirSenha has to do it.
    const QString h1 = TUsuarios::CifrarSenha("SEGREDO"), h2 = TUsuarios::CifrarSenha("SEGREDO");
    EXPECT_TRUE(kHash.match(h1).hasMatch()) << h1.toStdString();
    EXPECT_EQ(h1.size(), 60); // fits USUARIOS.SENHA
    EXPECT_NE(h1, h2);        // salted
    EXPECT_TRUE(TUsuarios::ConferirSenha("SEGREDO", h1));
    // The typed text is trimmed before the comparison, while letter case still counts, as the next
    // check shows.
    EXPECT_TRUE(TUsuarios::ConferirSenha("  SEGREDO ", h2));
    EXPECT_FALSE(TUsuarios::ConferirSenha("segredo", h1));
    EXPECT_FALSE(TUsuarios::ConferirSenha("SEGREDO1", h1));
    EXPECT_FALSE(TUsuarios::ConferirSenha("", h1));
    EXPECT_FALSE(TUsuarios::ConferirSenha("SEGREDO", "SEGREDO")); // a value in clear never fits
    EXPECT_FALSE(TUsuarios::ConferirSenha("SEGREDO", ""));
    EXPECT_TRUE(TUsuarios::CifrarSenha("").isEmpty());
    // Accented letters take part in the hash as they are. Folding them to plain letters would let
    // ACAO open an account whose password is AÇÃO.
    const QString acento = TUsuarios::CifrarSenha(QString::fromUtf8("AÇÃO"));
    EXPECT_TRUE(TUsuarios::ConferirSenha(QString::fromUtf8("AÇÃO"), acento));
    EXPECT_FALSE(TUsuarios::ConferirSenha("ACAO", acento));
}

TEST(Usuarios, FirstUserIsSeededWithTheHashOfTheInstallationPassword) {
    BancoUsuarios b;
    const QString senha = b.valor("SELECT SENHA FROM USUARIOS WHERE ID = 1");
    EXPECT_TRUE(kHash.match(senha).hasMatch()) << senha.toStdString();
    TUsuarios u;
    // The windows upper-case what is typed, so the default "gerente" is typed as GERENTE.
    EXPECT_TRUE(u.Logar(1, "GERENTE"));
    EXPECT_FALSE(u.Logar(1, "gerente"));
    // The seeded user holds all 13 points, unlike a user created later, who starts with eight.
    EXPECT_EQ(permissoes(1), std::vector<bool>(TUsuarios::kQtdLocais, true));
}

TEST(Usuarios, InitialPasswordComesFromTheInstallationSettings) {
    TempDir pasta;
    const QString arquivo = pasta.file("Instalacao.ini");
    writeFile(arquivo, "[MERCANTA]\r\nSENHA GERENTE=Chefe 9\r\n");
    // The path has to be in the environment before recarregar reads the settings, and both steps
    // must come before the fixture, which seeds user 1 with the password found there.
    qputenv("MERCANTA_INSTALACAO", arquivo.toUtf8());
    Instalacao::recarregar();
    {
        // The inner block ends the fixture's life before the settings are put back.
        BancoUsuarios b;
        TUsuarios u;
        // The file says "Chefe 9" but the login fits "CHEFE 9": the configured password is
        // upper-cased before it is hashed, to match what the windows send.
        EXPECT_TRUE(u.Logar(1, "CHEFE 9"));
        EXPECT_FALSE(u.Logar(1, "GERENTE"));
        EXPECT_FALSE(
            b.valor("SELECT SENHA FROM USUARIOS WHERE ID = 1").contains("CHEFE", Qt::CaseInsensitive));
    }
    // Puts the default back for later tests in the same process, which expect GERENTE as the first
    // password. The checks above are EXPECTs, so a failed one still lets the test reach this
    // point.
    qunsetenv("MERCANTA_INSTALACAO");
    Instalacao::recarregar();
}

TEST(Usuarios, NewUserGetsPointsThreeToTenAndLogsIn) {
    BancoUsuarios b;
    const int id = novoUsuario(" MARIA ", "SENHA1");
    EXPECT_EQ(id, 2);
    EXPECT_EQ(b.valor("SELECT NOME || '|' || ATIVO FROM USUARIOS WHERE ID = 2"), "MARIA|TRUE");
    EXPECT_TRUE(kHash.match(b.valor("SELECT SENHA FROM USUARIOS WHERE ID = 2")).hasMatch());
    // Salvar also creates the permission rows of a new user: active ones for points 3 to 10.
    EXPECT_EQ(b.coluna("SELECT ID_LOCAL FROM PERMISSOES WHERE ID_USUARIO = 2 AND ATIVO ORDER BY ID"),
              QStringList({"3", "4", "5", "6", "7", "8", "9", "10"}));
    // The same eight points as enum indexes, each one below its id: points 3 to 10 become 2 to 9.
    // The other five must be false.
    std::vector<bool> esperado(TUsuarios::kQtdLocais, false);
    for (int i = 2; i <= 9; ++i)
        esperado[size_t(i)] = true;
    EXPECT_EQ(permissoes(id), esperado);
    // Creating a user leaves no entry in the change log; edits and blocking do.
    EXPECT_TRUE(b.coluna("SELECT IDENTIFICACAO FROM RELATORIO_ALTERACOES").isEmpty());

    TUsuarios u;
    // DATA stays NULL until the first successful login. It is read before and after three refused
    // attempts (wrong case, empty password, unknown ID) to show that a refusal does not stamp the
    // row.
    EXPECT_EQ(b.valor("SELECT COUNT(*) FROM USUARIOS WHERE ID = 2 AND DATA IS NULL"), "1");
    EXPECT_FALSE(u.Logar(id, "senha1"));
    EXPECT_FALSE(u.Logar(id, ""));
    EXPECT_FALSE(u.Logar(99, "SENHA1"));
    EXPECT_EQ(b.valor("SELECT COUNT(*) FROM USUARIOS WHERE ID = 2 AND DATA IS NULL"), "1");
    // Surrounding blanks are dropped from the typed password, and this success is what fills DATA
    // and HORA.
    EXPECT_TRUE(u.Logar(id, "  SENHA1  "));
    EXPECT_EQ(
        b.valor("SELECT COUNT(*) FROM USUARIOS WHERE ID = 2 AND DATA = CURRENT_DATE AND HORA IS NOT NULL"),
        "1");
}

TEST(Usuarios, PermissionCheckReadsOnlyTheRowsOfAnActiveUser) {
    BancoUsuarios b;
    TUsuarios u;
    // Nobody logged in: user 0 holds nothing.
    EXPECT_FALSE(u.VerificarPermissao(TLocalAcesso::VER_BALANCO, 0));
    // With no user given, VerificarPermissao takes the one in the configuration, so this must be
    // set before the next call.
    b.config().ID_Usuario = 1;
    EXPECT_TRUE(u.VerificarPermissao(TLocalAcesso::VER_BALANCO));
    // GERENTE has no privilege beyond its rows.
    u.GravarPermissao(1, TUsuarios::IdLocalAcesso(TLocalAcesso::VER_BALANCO), false);
    EXPECT_FALSE(u.VerificarPermissao(TLocalAcesso::VER_BALANCO));
    EXPECT_TRUE(u.VerificarPermissao(TLocalAcesso::VER_DESPESAS));

    const int id = novoUsuario("JOAO", "X");
    // Point 8 is DESCONTO_CAIXA. Withdrawing it turns the existing row off and does not delete it,
    // so the count below stays at eight.
    u.GravarPermissao(id, 8, false);
    EXPECT_FALSE(u.VerificarPermissao(TLocalAcesso::DESCONTO_CAIXA, id));
    EXPECT_EQ(b.inteiro(QStringLiteral("SELECT COUNT(*) FROM PERMISSOES WHERE ID_USUARIO = %1").arg(id)), 8);
    u.GravarPermissao(id, 12, true); // a pair without a row gets one
    EXPECT_TRUE(u.VerificarPermissao(TLocalAcesso::VER_BALANCO, id));
    // A NULL in ATIVO, which GravarPermissao is not used to write here, must count as not held.
    // Point 3 is ALTERA_ESTOQUE.
    b.dm().ExecutarSQL(
        QStringLiteral("UPDATE PERMISSOES SET ATIVO = NULL WHERE ID_USUARIO = %1 AND ID_LOCAL = 3").arg(id));
    EXPECT_FALSE(u.VerificarPermissao(TLocalAcesso::ALTERA_ESTOQUE, id));

    TMemDataset dados;
    u.ListarPermissoes(dados, id);
    EXPECT_EQ(dados.FieldNames(), QStringList({"NOME", "DESCR", "ATIVO"}));
    // Eight starting rows plus the one added for point 12. The withdrawn row and the NULL row are
    // listed too, so the window can show them and turn them on again.
    ASSERT_EQ(dados.RecordCount(), 9);
    // An ASSERT, because the two field reads below only make sense with the cursor on this row.
    ASSERT_TRUE(dados.Locate("DESCR", "DESCONTO_CAIXA"));
    EXPECT_EQ(dados.FieldByName("NOME").AsString(), "JOAO");
    EXPECT_FALSE(dados.FieldByName("ATIVO").AsBoolean());
    // Locate moved the cursor, so it goes back to the first row before the sort order is checked.
    dados.First();
    EXPECT_EQ(dados.FieldByName("DESCR").AsString(), "ACRESCIMO_CAIXA"); // by description
}

TEST(Usuarios, BlockedUserCannotLogInAndHoldsNoPermission) {
    BancoUsuarios b;
    // The change log names this user as the author; it is the 1 that ends both entries expected
    // below.
    b.config().ID_Usuario = 1;
    const int id = novoUsuario("PEDRO", "ABC");
    TUsuarios u;
    u.AtivarDesativar(id, false);
    EXPECT_FALSE(u.Logar(id, "ABC"));
    EXPECT_EQ(b.valor(QStringLiteral("SELECT COUNT(*) FROM USUARIOS WHERE ID = %1 AND DATA IS NULL").arg(id)),
              "1");
    // The permission rows are still there, but blocking the user overrides them. That is why
    // VER_ESTOQUE comes back after reactivation with no new grant.
    EXPECT_EQ(permissoes(id), std::vector<bool>(TUsuarios::kQtdLocais, false));
    TMemDataset dados;
    u.ListarPermissoes(dados, id);
    EXPECT_EQ(dados.RecordCount(), 0);
    ComboFalso combo;
    u.CarregarUsuarios(combo);
    EXPECT_EQ(combo.itens, QStringList{"GERENTE"});

    u.AtivarDesativar(id, true);
    EXPECT_TRUE(u.Logar(id, "ABC"));
    EXPECT_TRUE(u.VerificarPermissao(TLocalAcesso::VER_ESTOQUE, id));
    // Each switch writes one entry with the states as words, so the second entry mirrors the
    // first: ATIVADO to DESATIVADO, then back.
    const QString ident = QStringLiteral("ATIVAÇÃO/DESATIVAÇÃO REGISTRO: %1").arg(id);
    EXPECT_EQ(
        b.coluna(
            "SELECT IDENTIFICACAO || '|' || TABELA || '|' || CAMPO || '|' || VAL_ANTIGO || '|' || VAL_NOVO "
            "|| '|' || ID_USUARIO FROM RELATORIO_ALTERACOES ORDER BY ID"),
        QStringList({ident + "|USUARIOS|ATIVO|ATIVADO|DESATIVADO|1",
                     ident + "|USUARIOS|ATIVO|DESATIVADO|ATIVADO|1"}));
}

TEST(Usuarios, EditingLogsTheNameAndThatThePasswordChangedNeverTheHash) {
    BancoUsuarios b;
    const int id = novoUsuario("ANA", "UM");
    // Kept for an exact comparison. Since hashes are salted, saving the same password anew would
    // change this text, so equality shows that the column kept its old hash.
    const QString hashAntigo = b.valor(QStringLiteral("SELECT SENHA FROM USUARIOS WHERE ID = %1").arg(id));
    const QString log =
        QStringLiteral("SELECT IDENTIFICACAO || '|' || CAMPO || '|' || VAL_ANTIGO || '|' || VAL_NOVO "
                       "FROM RELATORIO_ALTERACOES ORDER BY ID");
    // An empty senha means keep the password: SetManterSenha has to say so, because SetSenha
    // refuses a blank. A new TUsuarios for each edit keeps flags and values of the previous edit
    // out of the next one.
    auto editar = [&](const QString& nome, const QString& senha) {
        TUsuarios u;
        u.SetID(id);
        u.SetAcao(TAcao::acEditar);
        u.SetNome(nome);
        if (senha.isEmpty())
            u.SetManterSenha(true);
        else
            u.SetSenha(TUsuarios::CifrarSenha(senha));
        return u.Salvar();
    };
    // Nothing changed: no entry, the hash kept.
    EXPECT_EQ(editar("ANA", {}), id);
    EXPECT_TRUE(b.coluna(log).isEmpty());
    EXPECT_EQ(b.valor(QStringLiteral("SELECT SENHA FROM USUARIOS WHERE ID = %1").arg(id)), hashAntigo);
    // Renamed, password kept: the name only.
    editar("ANA PAULA", {});
    // The identification carries the new name, while the old one appears only as the old value.
    EXPECT_EQ(b.coluna(log), QStringList{"Usuário: ANA PAULA|NOME|ANA|ANA PAULA"});
    // New password: recorded as changed, without either value.
    editar("ANA PAULA", "DOIS");
    EXPECT_EQ(b.coluna(log),
              QStringList({"Usuário: ANA PAULA|NOME|ANA|ANA PAULA", "Usuário: ANA PAULA|SENHA||ALTERADA"}));
    TUsuarios u;
    EXPECT_TRUE(u.Logar(id, "DOIS"));
    EXPECT_FALSE(u.Logar(id, "UM"));
    // A bcrypt hash begins with "$2", so searching the text columns for it would find a hash that
    // had slipped into the log.
    EXPECT_EQ(
        b.inteiro("SELECT COUNT(*) FROM RELATORIO_ALTERACOES WHERE VAL_ANTIGO CONTAINING '$2' OR VAL_NOVO "
                  "CONTAINING '$2' OR IDENTIFICACAO CONTAINING '$2'"),
        0);
}

TEST(Usuarios, ListsHoldNoPasswordAndKeepTheirPosition) {
    BancoUsuarios b;
    const int a = novoUsuario("A", "1"), c = novoUsuario("C", "3");
    TUsuarios u;
    u.AtivarDesativar(c, false);
    TMemDataset dados;
    // The flag picks active or blocked users and the last argument is the ID to stand on. Active
    // here are GERENTE and A, hence two rows.
    u.ListarUsuarios(dados, true, a);
    EXPECT_EQ(dados.FieldNames(), QStringList({"ID", "NOME"}));
    EXPECT_EQ(dados.RecordCount(), 2);
    EXPECT_EQ(dados.FieldByName("ID").AsInteger(), a);
    u.ListarUsuarios(dados, true, 77); // not listed: the first row
    EXPECT_EQ(dados.RecNo(), 1);
    u.ListarUsuarios(dados, false, 0);
    ASSERT_EQ(dados.RecordCount(), 1);
    EXPECT_EQ(dados.FieldByName("NOME").AsString(), "C");

    ComboFalso usuarios;
    // An item put in beforehand shows that CarregarUsuarios appends and does not clear the list.
    // The blocked user C is left out, and the first item ends up selected.
    usuarios.Adicionar("JA ESTAVA", 0);
    u.CarregarUsuarios(usuarios);
    EXPECT_EQ(usuarios.itens, QStringList({"JA ESTAVA", "GERENTE", "A"}));
    EXPECT_EQ(usuarios.codigos, QList<int>({0, 1, a}));
    EXPECT_EQ(usuarios.selecionado, 0);
    ComboFalso locais;
    u.CarregarLocaisAcesso(locais);
    // An ASSERT, since first() and last() below need a list that is not empty.
    ASSERT_EQ(locais.itens.size(), 13);
    EXPECT_EQ(locais.itens.first(), "ACRESCIMO_CAIXA");
    // The item at position 0 carries code 9: the list is sorted by description, so a position in
    // it must not be used as an access point id.
    EXPECT_EQ(locais.codigos.first(), 9);
    EXPECT_EQ(locais.itens.last(), "VER_VENDAS");
}

TEST(Usuarios, NameCheckCoversBlockedUsersAndSkipsTheEditedOne) {
    BancoUsuarios b;
    const int id = novoUsuario("LUIS", "1");
    TUsuarios u;
    u.AtivarDesativar(id, false);
    // A blocked user still occupies the name, so it can't be given to a new one.
    EXPECT_TRUE(u.ExisteNome("nome", "LUIS", 0, int(TAcao::acNovo)));
    EXPECT_TRUE(u.ExisteNome("nome", "luis", 0, int(TAcao::acNovo))); // the collation ignores case
    // When editing, the user's own ID is skipped, or saving without a rename would be refused. The
    // next check shows that another user's name still counts as taken.
    EXPECT_FALSE(u.ExisteNome("nome", "LUIS", id, int(TAcao::acEditar)));
    EXPECT_TRUE(u.ExisteNome("nome", "GERENTE", id, int(TAcao::acEditar)));
    EXPECT_FALSE(u.ExisteNome("nome", "   ", 0, int(TAcao::acNovo)));
}

TEST(Usuarios, FailuresRollBackAndCarryTheRoutinesMessage) {
    BancoUsuarios b;
    TUsuarios u;
    // Salvar does not accept this action, which gives a simple way to make it fail. The count
    // below shows that no row was left behind.
    u.SetAcao(TAcao::acClonar);
    u.SetNome("X");
    u.SetSenha(TUsuarios::CifrarSenha("Y"));
    EXPECT_TRUE(erroDe([&] { u.Salvar(); }).startsWith("Erro ao salvar usuário!\r"));
    EXPECT_EQ(b.inteiro("SELECT COUNT(*) FROM USUARIOS"), 1);

    // A pending change of the caller is lost with the rollback of a failing check.
    b.dm().ExecutarSQL("DROP TABLE PERMISSOES");
    b.dm().Consulta->SetSQL("UPDATE USUARIOS SET NOME = 'OUTRO' WHERE ID = 1");
    b.dm().Consulta->ExecSQL();
    const QString erro = erroDe([&] { u.VerificarPermissao(TLocalAcesso::VER_VENDAS, 1); });
    EXPECT_TRUE(erro.startsWith("Erro buscar permissão do usuário!\r")) << erro.toStdString();
    // The old name is back, so the failing check rolled back the same transaction the update was
    // waiting in.
    EXPECT_EQ(b.valor("SELECT NOME FROM USUARIOS WHERE ID = 1"), "GERENTE");
    EXPECT_TRUE(erroDe([&] { u.GravarPermissao(1, 1, true); }).startsWith("Erro ao salvar permissão!\r"));
    TMemDataset d;
    EXPECT_TRUE(erroDe([&] { u.ListarPermissoes(d, 1); }).startsWith("Erro ao Listar permissões!\r"));
}

TEST(Usuarios, WorksOnTheTablesTheProgramCreates) {
    // The whole schema run of a first start, rather than the fixture's own access tables.
    TUsuarios::InstalarCifraSenha();
    BancoTeste banco;
    // Drops warnings raised so far, so that the list checked below holds only those of the schema
    // run.
    banco.dialogos().avisos.clear();
    banco.dm().CriarTabelasBase();
    TTabelas::CriarTabelas();
    EXPECT_TRUE(banco.dialogos().avisos.isEmpty()) << banco.dialogos().avisos.join(" / ").toStdString();
    TUsuarios u;
    EXPECT_TRUE(u.Logar(1, "GERENTE"));
    EXPECT_TRUE(u.VerificarPermissao(TLocalAcesso::VER_DESPESAS, 1));
    const int id = novoUsuario("CAIXA", "1");
    EXPECT_TRUE(u.VerificarPermissao(TLocalAcesso::VER_ESTOQUE, id));
    EXPECT_FALSE(u.VerificarPermissao(TLocalAcesso::VER_VENDAS, id));
    // VER_VENDAS is not among the starting points 3 to 10, so this grant adds a row and brings the
    // list below to nine.
    u.GravarPermissao(id, TUsuarios::IdLocalAcesso(TLocalAcesso::VER_VENDAS), true);
    EXPECT_TRUE(u.VerificarPermissao(TLocalAcesso::VER_VENDAS, id));
    TMemDataset dados;
    u.ListarPermissoes(dados, id);
    EXPECT_EQ(dados.RecordCount(), 9);
    ComboFalso locais;
    u.CarregarLocaisAcesso(locais);
    // Takes each code back through the enum to its description, which must equal the caption
    // beside it.
    for (int i = 0; i < locais.itens.size(); ++i)
        EXPECT_EQ(TUsuarios::DescricaoLocal(TUsuarios::LocalAcessoDoId(locais.codigos[i])), locais.itens[i]);
}
