#pragma once
// The program's one Firebird connection, its one transaction and its two queries, with the query
// helpers every subsystem runs its SQL through. The helpers show no dialogs: they raise EDatabaseError
// whose text joins its parts with a bare carriage return; the connection routines warn as the program does.
#include "app/base/TipoConexao.h"
#include "database/FbSql.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// What the data module takes from the workstation settings when it is built.
struct TParametrosBanco {
    TTipoConexao TipoConexao = TTipoConexao::tcWindowsLocalEmbarcado;
    QString Host; // empty: the embedded engine opens the file itself
    int Porta = 3050;
    QString LocalBanco = QStringLiteral("./db.fdb");
    QString Usuario = QStringLiteral("SYSDBA");
    QString SenhaCifrada; // as stored; deciphered when the module is built
};

// A combo box as the fillers see it: items with an attached integer code, and its text.
class TComboItens {
  public:
    virtual ~TComboItens() = default;
    virtual void Limpar() = 0; // items and text
    virtual void Adicionar(const QString& texto, int codigo) = 0;
    virtual QString Texto() const = 0;
    virtual void DefinirTexto(const QString& texto) = 0;
    virtual void SelecionarPrimeiro() = 0;
    virtual void SelecionarNenhum() = 0; // no item and no text, in an editable box too
};

// A memory dataset as the copy routines fill it: its structure first, then its rows.
class TDestinoDados {
  public:
    virtual ~TDestinoDados() = default;
    // Drops the old fields and rows.
    virtual void DefinirCampos(const QStringList& nomes) = 0;
    virtual void AdicionarRegistro(const std::vector<TValorSQL>& valores) = 0;
};

class TDataModulo {
  public:
    explicit TDataModulo(const TParametrosBanco& parametros);
    ~TDataModulo();
    TDataModulo(const TDataModulo&) = delete;
    TDataModulo& operator=(const TDataModulo&) = delete;

    std::unique_ptr<TIBConnection> Conexao;
    std::unique_ptr<TSQLTransaction> Transacao;
    std::unique_ptr<TSQLQuery> Consulta;
    std::unique_ptr<TSQLQuery> Consulta2;
    QString VersaoFirebird;
    std::unique_ptr<QStringList> ListaMunicipios;

    const QString& LocalBanco() const { return m_localBanco; }
    void SetLocalBanco(const QString& caminho);
    TTipoConexao TipoConexao() const { return m_tipo; }
    // The connection mode's host takes effect at the next connect.
    void SetHost(const QString& host);

    QString Conectar();
    // Builds a missing local database under a temporary name (base tables, then PreencherBancoNovo),
    // turns its synchronous writes on and renames it into place: a start killed meanwhile leaves no
    // file at LocalBanco, and the next start begins again. False after the failure was shown.
    bool CriarBanco();
    // Name of the file a new database is built in before it is renamed into place.
    static QString ArquivoTemporario(const QString& localBanco) {
        return localBanco + QStringLiteral(".novo");
    }
    // `avisar` false reads without the access warning (a first start's probe through the local server).
    QString LerVersaoBanco(bool avisar = true);
    // Rolls back and detaches: the file is free for tools that need it to themselves.
    void Desconectar();
    // Rolls back and ends the connection as Desconectar does for the code that uses it (Connected() is
    // false, the next query connects), but keeps the attachment and its prepared statements for that next
    // query, which takes them up only when the database, its address and credentials are the same and
    // the link still answers (TIBConnection::Estacionar). What a closing window calls.
    void Estacionar();
    // Creates the base tables, indexes and default rows that are missing.
    void CriarTabelasBase();

    // Query helpers.
    bool ExecutarSQL(const QString& sql);
    // Raises the error these helpers report for a statement that failed ("Erro ao Executar comando
    // SQL!", the statement and the database's message), for a caller that runs one of its own.
    [[noreturn]] static void ErroComando(const QString& sql, const std::exception& e);
    // Opens a lookup's own query (its parameters bound) and reports a failure as AbrirSQL does.
    static void AbrirComando(TSQLQuery& q);
    // Runs a statement of the caller's own query (its parameters bound) and reports a failure as
    // ExecutarSQL does; the caller's transaction decides the commit.
    static void ExecutarComando(TSQLQuery& q);
    bool AbrirSQL(const QString& sql);
    bool ExisteTabela(const QString& tabela);
    bool ExisteCampo(const QString& tabela, const QString& campo);
    bool ExisteRegistro(const QString& tabela, const QString& campo, const QString& valor, int id, int modo);
    void LerConfig(const QString& campo, QString& valor);
    void GravarConfig(const QString& campo, const QString& valor);
    bool ExisteConfig(const QString& campo);
    void ExcluirConfig(const QString& campo);
    void ReiniciarIdentidade(const QString& tabela, int valor);
    void AjustarIdentidade(const QString& tabela);
    void CarregarUFs(TComboItens& combo);
    // The walk-in client is seeded in Paraná; a shop elsewhere sells at its counter in its own state.
    // Moves that row to the issuer's state while it is still exactly as seeded.
    void AdotarUFNoConsumidorSemCadastro(const QString& uf);
    void CarregarMunicipios(TComboItens& combo, const QString& uf);
    void CarregarCFOPs(TComboItens& combo);
    static Currency SomarCampo(TDataSet& dados, const QString& campo);
    static int ContarRegistros(TDataSet& dados);
    void ListarTabelas(QStringList& lista);
    void ListarCampos(const QString& tabela, QStringList& lista);
    void CarregarTabelas(TComboItens& combo);

    // Action log (LogAlteracoes.cpp).
    // Without `confirmar` the row stays in the open transaction, for work that must commit as one.
    void RegistrarAlteracao(const QString& identificacao, const QString& tabela, const QString& campo,
                            const QString& valorAntigo, const QString& valorNovo, bool confirmar = true);
    void AtivarDesativar(const QString& tabela, int id, bool ativo);
    void ExcluirRegistro(const QString& tabela, int id, const QString& identificacao);
    void ConsultarAlteracoes(TDestinoDados& destino, const QString& busca, TDateTime inicio, TDateTime fim);

    // States and municipalities (seeds/Municipios.cpp).
    void CriarUFs();
    void CriarMunicipios();
    void ListarMunicipios();
    // The CFOP and CEST tables the program carries, filled when empty (seeds/CodigosFiscais.cpp).
    void CriarCodigosFiscais();

    // Seed-file loaders (seeds/Sementes.cpp): true when the file existed and was read to its end.
    bool AtualizarNCM();
    bool AtualizarIBPT();
    bool AtualizarCEST();
    bool AtualizarANP();
    bool AtualizarCBENEF();
    bool AtualizarCFOP();
    bool AtualizarContabilidades();

    // Progress of the seeders and loaders (Max, Posicao, Titulo, Texto); raised only when assigned.
    std::function<void(int, int, const QString&, const QString&)> OnProgresso;
    // What the action log and the loaders read from the workstation settings; the shell points them at
    // Config. Unset they give user 0, terminal 1 and the folder "./data".
    static std::function<int()> UsuarioAtual;   // ID_Usuario
    static std::function<int()> NumeroCaixa;    // NCaixa
    static std::function<QString()> PastaDados; // LocalData
    // Stored form of the first user's initial password: the users layer installs its password hash;
    // unset, the installation cipher (Encripta) is used.
    static std::function<QString(const QString&)> CifrarSenha;

    // Rolls back what the shared transaction holds, whatever state the link is in; never raises.
    void Desfazer();

    // What a new database receives besides its base tables before it is put in place; the program and
    // its start-up checks install the whole schema with the seeds, unset it is the base tables only.
    static std::function<void(TDataModulo&)> PreencherBancoNovo;
    // Progress of a new database's creation, which runs while the module is being built (before any
    // OnProgresso can be set); the shell shows it.
    static std::function<void(int, int, const QString&, const QString&)> ProgressoCriacao;

    // Asks the application to end (the "terminate request"); the shell installs the real one.
    static std::function<void()> PedirEncerramento;
    bool EncerramentoPedido() const { return m_encerrar; }

  private:
    void prepararConsulta(const QString& sql);

    QString m_localBanco;
    TTipoConexao m_tipo;
    bool m_encerrar = false;
};

// The global data module, created by the start-up and freed at exit.
extern TDataModulo* DataModulo;
