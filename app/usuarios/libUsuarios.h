#pragma once
// The program's users and their rights: saving a user, the login check, the lists the windows show and
// the permission of a user at each of the 13 access points. Everything runs on the data module's main
// query and its one transaction. Passwords are kept as bcrypt hashes; nothing here returns one to a
// list, a combo box or the action log.
#include "app/usuarios/TipoAcao.h"

#include <QString>

class TComboItens;
class TMemDataset;

// One value per row of LOCAIS_ACESSO, in the order the rows were inserted: ordinal + 1 is the row's ID.
enum class TLocalAcesso {
    CADASTRO_USUARIOS,
    RELATORIO_ACOES,
    ALTERA_ESTOQUE,
    EXCLUI_VENDA,
    ALTERA_VALOR_VENDA,
    ALTERA_PRODUTO,
    ALTERA_VALOR_UNITARIO_CAIXA,
    DESCONTO_CAIXA,
    ACRESCIMO_CAIXA,
    VER_ESTOQUE,
    VER_VENDAS,
    VER_BALANCO,
    VER_DESPESAS,
};

class TUsuarios {
  public:
    static constexpr int kQtdLocais = 13;

    int ID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    const QString& Nome() const { return m_nome; }
    // Trimmed; a blank name raises.
    void SetNome(const QString& nome);
    // The stored form (a hash from CifrarSenha), trimmed; a blank text raises.
    const QString& Senha() const { return m_senha; }
    void SetSenha(const QString& senha);
    // The password as typed, kept as its hash; on an edit, the password already stored keeps its hash (a
    // salted hash differs each time), so retyping it changes nothing and logs nothing.
    void SetSenhaDigitada(const QString& senha);
    // An edit that keeps the stored password: Salvar writes back what the row holds.
    bool ManterSenha() const { return m_manterSenha; }
    void SetManterSenha(bool manter) { m_manterSenha = manter; }
    TAcao Acao() const { return m_acao; }
    // acNulo raises.
    void SetAcao(TAcao acao);

    bool ExisteNome(const QString& campo, const QString& valor, int id, int modo);
    void AtivarDesativar(int id, bool ativo);
    // ID and NOME of the active (or blocked) users, positioned on the row of id or on the first row.
    void ListarUsuarios(TMemDataset& dados, bool ativo, int id);
    // Inserts (acNovo, granting points 3 to 10) or updates (acEditar, with its action-log entries).
    int Salvar();
    // Appends the active users (text the name, code the ID) and selects the box's first item.
    void CarregarUsuarios(TComboItens& combo);
    // Appends the access points by description (code the ID) and selects the box's first item.
    void CarregarLocaisAcesso(TComboItens& combo);
    // True when the user is active and the password, trimmed, fits the stored hash; records the login.
    bool Logar(int id, const QString& senha);
    // True when an active user holds an active permission row for the point; id 0 is the logged-in user.
    bool VerificarPermissao(TLocalAcesso local, int idUsuario = 0);
    void GravarPermissao(int idUsuario, int idLocal, bool ativo);
    // NOME, DESCR and ATIVO of the permission rows of an active user.
    void ListarPermissoes(TMemDataset& dados, int idUsuario);

    static int IdLocalAcesso(TLocalAcesso local) { return static_cast<int>(local) + 1; }
    // Raises for an ID outside 1 to 13: no such access point exists.
    static TLocalAcesso LocalAcessoDoId(int id);
    static QString DescricaoLocal(TLocalAcesso local);
    // The access point stored under a description ("CADASTRO_USUARIOS"); false when none is.
    static bool LocalAcessoDaDescricao(const QString& descricao, TLocalAcesso& local);

    // The stored form of a password: a bcrypt ($2b$) hash of the trimmed text with a fresh salt.
    // An empty text stays empty, so that the blank-password check still refuses it.
    static QString CifrarSenha(const QString& senha);
    // True when the trimmed password fits the stored hash; anything that is not a hash never fits.
    static bool ConferirSenha(const QString& senha, const QString& hash);
    // The first user's initial password (an installation setting) as the schema stores it: typed
    // passwords reach the database upper-cased by the windows, so the initial one is hashed the same way.
    static QString CifrarSenhaInicial(const QString& senha);
    // Points the schema's hook for the first user's password at CifrarSenhaInicial. The program calls
    // it at start-up, before the data module is built (building it creates the base tables).
    static void InstalarCifraSenha();

  private:
    int m_id = 0;
    QString m_nome;
    QString m_senha;
    QString m_senhaDigitada;
    bool m_manterSenha = false;
    TAcao m_acao = TAcao::acNulo;
};
