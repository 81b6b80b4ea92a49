#pragma once
// A thin layer over the Firebird client's object interface with the shape the program's code expects
// of a SQL database layer: one connection, its transaction, and queries with named parameters whose
// rows are read through typed fields. Text crosses to the database as Windows-1252 here and only here.
#include "database/FbHandles.h"
#include "platform/core/Excecao.h"
#include "platform/dataset/DataSet.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

namespace Firebird {
class IAttachment;
class ITransaction;
class IStatement;
class IMessageMetadata;
} // namespace Firebird

class TMemDataset;
class TSQLQuery;
struct TComandoPreparado;
class TSQLTransaction;
class TOperacaoBanco;

// A named parameter; unassigned parameters are NULL.
class TParam {
  public:
    explicit TParam(QString nome) : m_nome(std::move(nome)) {}
    const QString& Name() const { return m_nome; }
    void SetAsString(const QString& v);
    void SetAsInteger(int v) { SetAsLargeInt(v); }
    void SetAsLargeInt(int64_t v);
    void SetAsCurrency(Currency v);
    void SetAsFloat(double v);
    void SetAsDateTime(TDateTime v);
    void SetAsDate(TDateTime v);
    void SetAsTime(TDateTime v);
    void SetAsBoolean(bool v);
    void SetAsBlob(const QByteArray& v);
    void Clear();
    bool IsNull() const { return m_valor.tipo == TValorSQL::Tipo::Nulo; }
    const TValorSQL& Valor() const { return m_valor; }

  private:
    QString m_nome;
    TValorSQL m_valor;
};

class TIBConnection {
  public:
    TIBConnection();
    ~TIBConnection();
    TIBConnection(const TIBConnection&) = delete;
    TIBConnection& operator=(const TIBConnection&) = delete;

    QString HostName;
    int Port = 0;
    QString DatabaseName;
    QString UserName;
    QString Password;
    QString CharSet = QStringLiteral("WIN1252");
    int Dialect = 3;
    TSQLTransaction* Transaction = nullptr;

    // Attached and not set aside (see Estacionar).
    bool Connected() const { return m_att && !m_estacionada; }
    // Holds an attachment, in use or set aside.
    bool Ligada() const { return bool(m_att); }
    void Open();
    // Rolls back any transaction and detaches; queries on it are closed.
    void Close(bool forcar = true);
    // Ends the connection as Close does for whoever uses it (the transaction rolled back, Connected()
    // false) but sets the attachment aside with its prepared statements: the next Open takes it up again
    // when the address, user, password, character set and dialect are the same, the local file is the
    // same file and the link still answers; otherwise it is let go and a new one is made.
    void Estacionar();
    // Creates the database file named by the connection's address with its character set, without
    // synchronous writes (see DefinirEscritaForcada); leaves it closed.
    void CreateDB();
    // Sets the database's synchronous writes through an attachment of its own (the connection must be
    // closed); needs the owner or SYSDBA.
    void DefinirEscritaForcada(bool ligada);
    // New databases are built without synchronous writes, which are turned on once the file is complete;
    // throw-away test databases leave them off.
    static inline bool EscritaForcadaAoCriar = true;
    // host[/port]:path, or the bare path for the embedded engine.
    QString Endereco() const;

    Firebird::IAttachment* attachment() const { return Connected() ? m_att.get() : nullptr; }
    void registrar(TSQLQuery* q);
    void desregistrar(TSQLQuery* q);

    // Statements stay prepared on the connection after a query moves to another text, so the next query
    // asking for the same text skips the engine's prepare. The least recently used go beyond this many.
    static constexpr size_t kComandosGuardados = 128;
    // The statement prepared for this text, taken out of the connection's store; null when none is kept.
    std::unique_ptr<TComandoPreparado> tomarPreparado(const QByteArray& sql);
    void guardarPreparado(const QByteArray& sql, std::unique_ptr<TComandoPreparado> comando);
    // Frees every kept statement: before a definition statement (a prepared statement keeps its tables
    // in use) and before the connection goes.
    void esquecerPreparados();
    size_t PreparadosGuardados() const { return m_guardados.size(); }
    // How many statements this connection has asked the engine to prepare (for tests and benchmarks).
    int64_t Preparacoes() const { return m_preparacoes; }
    void contarPreparacao() { ++m_preparacoes; }
    // How many attachments this connection has made (for tests and benchmarks).
    int64_t Ligacoes() const { return m_ligacoes; }

  private:
    QByteArray montarDpb(bool criar, int escritaForcada = -1) const;
    // What an attachment set aside must still match to be taken up again.
    QByteArray identidade() const;
    bool retomarEstacionada();
    // Lets the attachment go without a word: it is dead or no longer wanted.
    void descartar() noexcept;
    struct TGuardado;
    // Declared before the attachment, so the statements are freed first whatever the order of ending.
    std::list<TGuardado> m_guardados; // most recently kept first
    QHash<QByteArray, std::list<TGuardado>::iterator> m_porTexto;
    int64_t m_preparacoes = 0;
    int64_t m_ligacoes = 0;
    FbPtr<Firebird::IAttachment> m_att;
    bool m_estacionada = false;
    QByteArray m_identidade; // of the attachment held, taken when it was made
    std::vector<TSQLQuery*> m_consultas;
};

class TSQLTransaction {
  public:
    explicit TSQLTransaction(TIBConnection* conexao = nullptr);
    ~TSQLTransaction();
    TIBConnection* Database = nullptr;
    // Transaction parameters, in order, as isc_tpb_* names ("isc_tpb_lock_timeout=7").
    QStringList Params;

    bool Active() const { return bool(m_tra); }
    void StartTransaction();
    void Commit();
    void CommitRetaining();
    void Rollback();
    // Commits that reached the engine, retaining ones included (for tests and benchmarks).
    int64_t Confirmacoes() const { return m_confirmacoes; }
    // Rolls back now; a broken link cannot, so the handle is dropped and the server ends the
    // transaction itself. Never raises.
    void Desfazer() noexcept;
    // The active transaction, started when none is (connecting the database when needed).
    Firebird::ITransaction* garantir();
    // Forgets the handle without touching the server (the attachment is gone).
    void abandonar();
    // The innermost operation running on this transaction (database/Operacao.h), or none.
    TOperacaoBanco* Operacao = nullptr;

  private:
    QByteArray montarTpb() const;
    FbPtr<Firebird::ITransaction> m_tra;
    int64_t m_confirmacoes = 0;
};

class TSQLQuery : public TDataSet {
  public:
    explicit TSQLQuery(TIBConnection* conexao = nullptr);
    ~TSQLQuery() override;
    TSQLQuery(const TSQLQuery&) = delete;
    TSQLQuery& operator=(const TSQLQuery&) = delete;

    void SetDatabase(TIBConnection* conexao);
    TIBConnection* Database() const { return m_conexao; }

    // Statement text with :name parameters; setting it closes the query.
    void SetSQL(const QString& sql);
    const QString& SQL() const { return m_sql; }
    TParam& ParamByName(const QString& nome);
    const std::vector<TParam>& Params() const { return m_params; }

    void Open();
    void ExecSQL();
    void Close();
    // Releases the prepared statement (the connection is going away, or it failed).
    void Unprepare();
    bool Active() const { return m_ativa; }
    // Rows the last ExecSQL changed, asked of the engine only when wanted.
    int64_t RowsAffected() const;

    void First() override;
    void Next() override;
    bool Eof() const override;
    bool IsEmpty() const override { return m_nLinhas == 0; }
    int RecordCount() const { return static_cast<int>(m_nLinhas); }
    int RecNo() const { return m_atual + 1; }
    const TField& FieldByName(const QString& nome) const override;
    const TField* FindField(const QString& nome) const;
    int FieldCount() const { return m_comCampos ? static_cast<int>(m_nomes.size()) : 0; }
    const TField& Fields(int i) const;
    QStringList FieldNames() const { return m_comCampos ? m_nomes : QStringList(); }
    // Puts the columns and every row of the result into the memory dataset (its fields and rows are
    // replaced; its cursor ends on the first row), without moving this query's cursor. The same as
    // walking the rows and appending each, at a fraction of the cost.
    void CopiarPara(TMemDataset& destino) const;
    // Appends the rows to a dataset that has the same columns (the next block of a list loaded on
    // demand); its cursor stays where it was.
    void AcrescentarA(TMemDataset& destino) const;

  private:
    friend class TIBConnection;
    // Hands the prepared statement to the connection's store (the text is changing, the query goes or the
    // connection is set aside).
    void guardar();
    void executar(bool abrir);
    void preparar(Firebird::ITransaction* tra);
    void apontarLinha(size_t linha);
    void limparLinha();

    TIBConnection* m_conexao = nullptr;
    QString m_sql;
    bool m_sqlVazio = true;
    QByteArray m_sqlServidor;       // the text sent: positional markers, Windows-1252
    std::vector<QString> m_ordem;   // parameter name of each marker
    std::vector<size_t> m_marcador; // index in m_params of each marker
    std::vector<TParam> m_params;
    // The prepared statement with its message layouts and buffers, kept while the text and connection stay.
    std::unique_ptr<TComandoPreparado> m_prep;
    bool m_ativa = false;
    mutable int64_t m_afetadas = 0;
    mutable bool m_afetadasPendente = false;
    // The columns of the last result: built once per prepared statement, not per open.
    bool m_comCampos = false;
    bool m_camposValidos = false;
    QStringList m_nomes;
    QHash<QString, int> m_indice;
    std::vector<TField> m_campos;
    // The rows as read, packed one after another in one buffer (a tag and the bare value per column),
    // and where each row begins: a large result costs a few bytes a column instead of a value object.
    // The storage is reused from one open to the next.
    std::vector<unsigned char> m_pacote;
    std::vector<size_t> m_inicioLinha;
    size_t m_nLinhas = 0;
    // The current row, unpacked when the cursor reaches it; the fields point here.
    std::vector<TValorSQL> m_linha;
    int m_atual = 0;
    bool m_eof = true;
};

// Text of a Firebird error for messages (the engine's lines joined by line breaks).
QString MensagemFirebird(const std::exception& e);

// Full validation of a database file, as "gfix -v -full" does it, through the service manager of the
// engine this process already has loaded, so the engine does not start a second time. Returns the
// lines the validation wrote: none on a sound database. Needs the file to itself. Throws
// EDatabaseError when the check cannot run or the engine stops it with an error.
QStringList ValidarBancoCompleto(const QString& arquivo, const QString& usuario, const QString& senha);
// The validation a server runs while other attachments use the database (the full one needs it alone):
// through that server's service manager ("host[/port]:service_mgr"), the lines naming a table or index with
// errors; none on a sound database.
QStringList ValidarBancoEmUso(const QString& servico, const QString& arquivo, const QString& usuario,
                              const QString& senha);

// How the client library names a database: the bare path with no host (the embedded engine opens the file),
// otherwise "host[/port]:path", which goes through that host's server.
QString EnderecoBanco(const QString& host, int porta, const QString& banco);
