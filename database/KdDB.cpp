/*
 * Keeps the shared Firebird connection alive from opening to release and runs the program's common
 * SQL on it. The constructor wires the connection, transaction and two queries, then connects,
 * which may first build a missing local database. The helpers that take no query of their own use
 * the single Consulta, so a result must be read to its end before the next such helper is called.
 * The transaction is shared too: a helper that commits also commits work left pending before it,
 * and one that rolls back discards it.
 */
#include "database/KdDB.h"

#include "database/AlteracaoEmCopia.h"
#include "database/Disputa.h"
#include "database/GuardaTransacao.h"
#include "database/TextoBanco.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Texto.h"
#include "platform/kdcrypt/KdCrypt.h"

#include <QFile>

TDataModulo* DataModulo = nullptr;
// The constructor itself may create the database, so these hooks take part in a creation only if
// assigned before the module is built.
std::function<void()> TDataModulo::PedirEncerramento;
std::function<void(TDataModulo&)> TDataModulo::PreencherBancoNovo;
std::function<void(int, int, const QString&, const QString&)> TDataModulo::ProgressoCriacao;

namespace {
// Every character up to U+0020 counts as blank, so a tab followed by a space is empty here, as is
// a string of length zero.
bool estaVazio(const QString& s) {
    for (QChar c : s)
        if (c.unicode() > ' ')
            return false;
    return true;
}
using textobanco::aparar;
using textobanco::contarCaracteres;
} // namespace

TDataModulo::TDataModulo(const TParametrosBanco& p) : m_tipo(p.TipoConexao) {
    // A password written in clear (by hand, or by an older version) is taken as it is; only one made
    // under another key, or altered, is named and then tried as stored.
    const KdCrypt::TGravado lido = KdCrypt::LerGravado(p.SenhaCifrada);
    QString senha = lido.claro;
    if (lido.estado == KdCrypt::TGravado::Estado::Ilegivel) {
        Dialogos::atual().MostrarAviso(QStringLiteral("Erro ao obter a senha do banco de dados!"));
        senha = p.SenhaCifrada;
    }
    // From here the order matters: the transaction takes the connection's raw pointer,
    // SetLocalBanco calls Desconectar on both, and Conectar may run the whole creation, so it
    // comes last. A failed creation does not stop the construction; it leaves VersaoFirebird
    // empty.
    Conexao = std::make_unique<TIBConnection>();
    Transacao = std::make_unique<TSQLTransaction>(Conexao.get());
    Consulta = std::make_unique<TSQLQuery>();
    Consulta2 = std::make_unique<TSQLQuery>();
    Conexao->Transaction = Transacao.get();
    Conexao->UserName = p.Usuario;
    Conexao->Password = senha;
    Conexao->CharSet = QStringLiteral("WIN1252");
    Conexao->Dialect = 3;
    Conexao->HostName = p.Host;
    Conexao->Port = p.Porta;
    Consulta->SetDatabase(Conexao.get());
    Consulta2->SetDatabase(Conexao.get());
    // Each statement sees what others have committed by then, reading the last committed version
    // of a row somebody is changing. A write that meets another's uncommitted change waits up to 7
    // seconds before it fails.
    Transacao->Params = {QStringLiteral("isc_tpb_read_committed"), QStringLiteral("isc_tpb_rec_version"),
                         QStringLiteral("isc_tpb_wait"), QStringLiteral("isc_tpb_lock_timeout=7")};
    SetLocalBanco(p.LocalBanco);
    VersaoFirebird = Conectar();
}

// Detaches while every object still exists, then frees the queries before the transaction and the
// connection they work through.
TDataModulo::~TDataModulo() {
    Desconectar();
    Consulta.reset();
    Consulta2.reset();
    Transacao.reset();
    Conexao.reset();
}

// Pending work is rolled back and the old attachment dropped while DatabaseName still holds the
// old path. Nothing connects here: the new path is used by the next query.
void TDataModulo::SetLocalBanco(const QString& caminho) {
    m_localBanco = caminho;
    Desconectar();
    Conexao->DatabaseName = caminho;
}

void TDataModulo::SetHost(const QString& host) {
    Conexao->HostName = host;
}

// Gives the engine version, or an empty string when the database could be neither read nor
// created. The connection has no explicit open: the version query brings it up.
QString TDataModulo::Conectar() {
    // Relies on the numeric order of TTipoConexao: values 0 and 1 are the local modes. Reordering
    // the enum would change which modes may create a file.
    const bool local = static_cast<int>(m_tipo) < 2;
    // A file not there yet in a local mode is a first start, not an access failure: it is created
    // without the access warning, which stays for a file that exists and cannot be opened. Through the
    // local server the path may be one this workstation cannot see: it is read first, without a word.
    if (local && !QFile::exists(m_localBanco)) {
        // The embedded engine opens the file itself, so its absence here is final and the empty
        // version leads straight to creation. The other local mode asks the server first, and a
        // version in reply means the database exists after all.
        QString versao = m_tipo == TTipoConexao::tcWindowsLocalEmbarcado ? QString() : LerVersaoBanco(false);
        if (estaVazio(versao)) {
            if (!CriarBanco())
                return {};
            versao = LerVersaoBanco();
        }
        CriarTabelasBase();
        return versao;
    }
    const QString versao = LerVersaoBanco();
    // Outside the local modes the base tables are not touched from here; the version, even an
    // empty one, is returned as read.
    if (!local)
        return versao;
    CriarTabelasBase();
    return versao;
}

bool TDataModulo::CriarBanco() {
    const QString temporario = ArquivoTemporario(m_localBanco);
    const auto progresso = [](int max, int posicao, const QString& texto) {
        if (ProgressoCriacao)
            ProgressoCriacao(max, posicao, QStringLiteral("Criando banco de dados..."), texto);
    };
    // What a killed start left half-made is thrown away and built again.
    QFile::remove(temporario);
    // An attachment left by the version probe must end before DatabaseName is pointed at the
    // temporary file.
    Desconectar();
    // The seeders report through OnProgresso, so for the length of the creation it carries the
    // creation's own callback. Both the success and the failure path put the earlier one back.
    auto progressoAnterior = std::move(OnProgresso);
    OnProgresso = ProgressoCriacao;
    try {
        progresso(3, 0, m_localBanco);
        Conexao->DatabaseName = temporario;
        Conexao->CreateDB();
        CriarTabelasBase();
        progresso(3, 1, m_localBanco);
        if (PreencherBancoNovo)
            PreencherBancoNovo(*this);
        // No attachment may hold the file while it is renamed.
        Desconectar();
        // Done after the filling and before the rename, so the file does not reach its final path
        // without the setting when it is asked for.
        if (TIBConnection::EscritaForcadaAoCriar)
            Conexao->DefinirEscritaForcada(true);
        // Owner may read and write, group may only read. Set under the temporary name, so the file
        // already has these permissions when it appears at LocalBanco.
        QFile::setPermissions(temporario, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        banco::ColocarNoLugar(temporario, m_localBanco);
        Conexao->DatabaseName = m_localBanco;
        OnProgresso = std::move(progressoAnterior);
        progresso(3, 3, m_localBanco);
        return true;
    } catch (const std::exception& e) {
        // Detaching comes first so that nothing holds the half-built file when it is removed.
        // DatabaseName goes back to the real path, or later queries would still aim at the
        // temporary one.
        Desconectar();
        Conexao->DatabaseName = m_localBanco;
        OnProgresso = std::move(progressoAnterior);
        QFile::remove(temporario);
        // The server's reason goes under the message: without it an installer cannot tell a missing
        // folder from a refused user or a missing character set.
        Dialogos::atual().MostrarAviso(QStringLiteral("Não foi possível criar o bando de dados em ") +
                                       m_localBanco + QStringLiteral("!\r") + MensagemDe(e));
        // Set before the hook is called, so EncerramentoPedido() answers true even when no hook is
        // installed.
        m_encerrar = true;
        if (PedirEncerramento)
            PedirEncerramento();
        return false;
    }
}

// Doubles as the access test: opening the query is what connects. Failure is told by an empty
// result, not by an exception.
QString TDataModulo::LerVersaoBanco(bool avisar) {
    TGuardaTransacao guarda(*Transacao);
    try {
        // RDB$DATABASE holds exactly one row, so the field can be read without testing Eof.
        prepararConsulta(
            QStringLiteral("SELECT RDB$GET_CONTEXT('SYSTEM','ENGINE_VERSION') AS VERSION FROM RDB$DATABASE"));
        Consulta->Open();
        const QString v = Consulta->FieldByName(QStringLiteral("VERSION")).AsString();
        guarda.Commit();
        return v;
    } catch (const std::exception& e) {
        // Rolls back before the warning, so the transaction does not stay open while the dialog
        // waits for the user.
        guarda.Desfazer();
        // The server's reason (wrong password, missing file, unreachable host) goes under the message,
        // as for a failed creation; the query itself says nothing to whoever set the connection up.
        if (avisar)
            Dialogos::atual().MostrarAviso(QStringLiteral("Não foi possível acessar o banco de dados em \"") +
                                           m_localBanco + QStringLiteral("\"\r") + MensagemDe(e));
        return {};
    }
}

void TDataModulo::Desconectar() {
    if (!Conexao || !Conexao->Ligada())
        return;
    try {
        Transacao->Rollback();
        Conexao->Close(true);
    } catch (const std::exception&) {
        // Reached when the rollback or the close fails, as on a broken link. Desfazer does not
        // raise, and the failure is shown rather than passed on, which the destructor and the
        // clean-up in CriarBanco count on.
        Transacao->Desfazer();
        Dialogos::atual().MostrarAviso(QStringLiteral("Erro de conexão!"));
    }
}

void TDataModulo::Estacionar() {
    if (Conexao)
        Conexao->Estacionar();
}

// ------------------------------------------------------------------ query helpers

void TDataModulo::Desfazer() {
    Transacao->Desfazer();
}

// Closes whatever result Consulta still had. Parameters are bound after this call, since they
// belong to the text it sets.
void TDataModulo::prepararConsulta(const QString& sql) {
    Consulta->Close();
    Consulta->SetSQL(sql);
}

// Always throws, which is why callers such as ExecutarSQL can end their catch block without
// returning a value.
void TDataModulo::ErroComando(const QString& sql, const std::exception& e) {
    throw EDatabaseError(QStringLiteral("Erro ao Executar comando SQL!\rComando: ") + sql +
                         QStringLiteral("\r") + MensagemDe(e));
}

void TDataModulo::AbrirComando(TSQLQuery& q) {
    try {
        q.Open();
    } catch (const std::exception& e) {
        ErroComando(q.SQL(), e);
    }
}

void TDataModulo::ExecutarComando(TSQLQuery& q) {
    try {
        q.ExecSQL();
    } catch (const std::exception& e) {
        ErroComando(q.SQL(), e);
    }
}

// Returns true or raises, never false. The guard lives outside the try, so ErroComando reads the
// database's message first and the rollback follows as the new exception leaves the function.
bool TDataModulo::ExecutarSQL(const QString& sql) {
    TGuardaTransacao guarda(*Transacao);
    try {
        // The layer converts the text to Windows-1252 as it sends it.
        prepararConsulta(sql);
        Consulta->ExecSQL();
        guarda.Commit();
        return true;
    } catch (const std::exception& e) {
        ErroComando(sql, e);
    }
}

// There is no guard because the open result needs the transaction to stay open. An empty result
// also returns true, so callers test Eof.
bool TDataModulo::AbrirSQL(const QString& sql) {
    try {
        // The whole statement is put in capitals, quoted literals included: a condition on 'abc'
        // would search for 'ABC'. Values whose case matters need a bound parameter instead. The
        // error message still quotes the text as it was passed.
        prepararConsulta(MaiusculasAscii(sql));
        Consulta->Open();
    } catch (const std::exception& e) {
        ErroComando(sql, e);
    }
    Consulta->First();
    return true;
}

bool TDataModulo::ExisteTabela(const QString& tabela) {
    prepararConsulta(QStringLiteral(
        "SELECT COUNT(*) AS QTD FROM RDB$RELATIONS WHERE RDB$FLAGS = 1 AND RDB$RELATION_NAME = :TABELA"));
    // Firebird stores unquoted names in capitals, so "clientes" must be looked up as "CLIENTES". A
    // table created under a quoted lower-case name would not be found.
    Consulta->ParamByName(QStringLiteral("TABELA")).SetAsString(MaiusculasAscii(tabela));
    try {
        Consulta->Open();
    } catch (const std::exception& e) {
        ErroComando(Consulta->SQL(), e);
    }
    return Consulta->FieldByName(QStringLiteral("QTD")).AsInteger() > 0;
}

bool TDataModulo::ExisteCampo(const QString& tabela, const QString& campo) {
    prepararConsulta(
        QStringLiteral("SELECT COUNT(*) AS T FROM RDB$RELATION_FIELDS WHERE RDB$FIELD_NAME = :CAMPO "
                       "AND RDB$RELATION_NAME = :TABELA"));
    Consulta->ParamByName(QStringLiteral("CAMPO")).SetAsString(MaiusculasAscii(campo));
    Consulta->ParamByName(QStringLiteral("TABELA")).SetAsString(MaiusculasAscii(tabela));
    try {
        Consulta->Open();
    } catch (const std::exception& e) {
        ErroComando(Consulta->SQL(), e);
    }
    return Consulta->FieldByName(QStringLiteral("T")).AsInteger() > 0;
}

// Looks for a value already in use. Table and column names are joined into the text because SQL
// cannot bind identifiers; valor and id are bound. An empty value or an unknown modo gives false
// without a query.
bool TDataModulo::ExisteRegistro(const QString& tabela, const QString& campo, const QString& valor, int id,
                                 int modo) {
    const QString v = aparar(valor);
    if (v.isEmpty())
        return false;
    QString sql = QStringLiteral("select count(id) Q from ") + tabela + QStringLiteral(" where ") + campo;
    if (modo == 1 || modo == 2) {
        sql += QStringLiteral(" = :valor");
    } else if (modo == 3) {
        // For a record being edited: with id 7, row 7 does not count as a duplicate of itself, but
        // row 8 with the same value does.
        sql += QStringLiteral(" = :valor and id <> :id");
    } else {
        return false;
    }
    prepararConsulta(sql);
    Consulta->ParamByName(QStringLiteral("valor")).SetAsString(v);
    if (modo == 3)
        Consulta->ParamByName(QStringLiteral("id")).SetAsInteger(id);
    Consulta->Open();
    return Consulta->FieldByName(QStringLiteral("Q")).AsInteger() > 0;
}

void TDataModulo::LerConfig(const QString& campo, QString& valor) {
    prepararConsulta(QStringLiteral("SELECT VALOR FROM CONFIG WHERE CAMPO = :CAMPO"));
    Consulta->ParamByName(QStringLiteral("CAMPO")).SetAsString(MaiusculasAscii(campo));
    Consulta->Open();
    // A missing key overwrites valor with an empty string, so a default placed there beforehand is
    // lost. ExisteConfig tells a missing key from an empty value.
    valor = Consulta->Eof() ? QString() : Consulta->FieldByName(QStringLiteral("VALOR")).AsString();
}

void TDataModulo::GravarConfig(const QString& campo, const QString& valor) {
    const QString c = aparar(campo);
    const QString v = aparar(valor);
    // Lengths are checked after aparar and before any SQL runs: 128 characters pass, 129 raise and
    // leave the transaction as it was.
    if (contarCaracteres(c) > 128)
        throw EDatabaseError(QStringLiteral(
            "Os dados do campo para a configuração é maior que o permitido (128 caracteres)!"));
    if (contarCaracteres(v) > 128)
        throw EDatabaseError(
            QStringLiteral("O dados do valor para a configuração é maior que o permitido (128 caracteres)!"));
    // Terminals starting at once on a database that lacks a key all write its default: the ones that
    // lose the row to another wait and write again.
    banco::RepetirEmDisputa([&] {
        // MATCHING(CAMPO) updates the key's row if there is one and inserts it otherwise. The key
        // is stored in capitals, the form LerConfig and ExisteConfig search for. Each retry
        // prepares and binds everything afresh.
        prepararConsulta(QStringLiteral(
            "UPDATE OR INSERT INTO CONFIG(CAMPO, VALOR) VALUES(:CAMPO, :VALOR) MATCHING(CAMPO)"));
        Consulta->ParamByName(QStringLiteral("CAMPO")).SetAsString(MaiusculasAscii(c));
        Consulta->ParamByName(QStringLiteral("VALOR")).SetAsString(v);
        Consulta->ExecSQL();
    });
    Transacao->Commit(); // a failure passes through without a rollback: the caller's work stays
}

bool TDataModulo::ExisteConfig(const QString& campo) {
    TGuardaTransacao guarda(*Transacao);
    try {
        prepararConsulta(QStringLiteral("SELECT COUNT(C.ID) T FROM CONFIG C WHERE CAMPO = :CAMPO"));
        Consulta->ParamByName(QStringLiteral("CAMPO")).SetAsString(aparar(MaiusculasAscii(campo)));
        Consulta->Open();
        // Success neither commits nor rolls back, so the check can sit in the middle of a caller's
        // unfinished work. A query that fails before this point does roll that work back.
        guarda.Manter();
        return Consulta->FieldByName(QStringLiteral("T")).AsInteger() > 0;
    } catch (const std::exception& e) {
        throw EDatabaseError(QStringLiteral("Erro ao verificar configuração!\r") + MensagemDe(e));
    }
}

void TDataModulo::ExcluirConfig(const QString& campo) {
    const QString sql = QStringLiteral("DELETE FROM CONFIG WHERE CAMPO = :CAMPO");
    TGuardaTransacao guarda(*Transacao);
    try {
        // Only the DELETE is repeated when another terminal holds the row; the commit comes once,
        // after it has gone through.
        banco::RepetirEmDisputa([&] {
            prepararConsulta(sql);
            Consulta->ParamByName(QStringLiteral("CAMPO")).SetAsString(aparar(campo));
            Consulta->ExecSQL();
        });
        guarda.Commit();
    } catch (const std::exception& e) {
        ErroComando(sql, e);
    }
}

// DDL accepts no parameters, so the table name and the number are written into the text. The
// change takes effect with the commit in ExecutarSQL.
void TDataModulo::ReiniciarIdentidade(const QString& tabela, int valor) {
    ExecutarSQL(QStringLiteral("ALTER TABLE ") + tabela + QStringLiteral(" ALTER COLUMN ID RESTART WITH ") +
                QString::number(valor));
}

void TDataModulo::AjustarIdentidade(const QString& tabela) {
    AbrirSQL(QStringLiteral("SELECT MAX(ID) M FROM ") + tabela);
    // The maximum is read as an argument, before ReiniciarIdentidade replaces the query in
    // Consulta. MAX returns one row even for an empty table, so Eof needs no test.
    ReiniciarIdentidade(tabela, Consulta->FieldByName(QStringLiteral("M")).AsInteger());
}

void TDataModulo::AdotarUFNoConsumidorSemCadastro(const QString& uf) {
    const QString estado = MaiusculasAscii(aparar(uf));
    // Anything but a two-letter state is ignored without an error.
    if (estado.size() != 2)
        return;
    // Only the walk-in row nobody has touched since it was seeded: one a shop edited keeps its state.
    const QString sql = QStringLiteral(
        "UPDATE CLIENTES SET UF = :UF WHERE ID = 1 AND UF = 'PR' AND INDIEDEST = 9 AND "
        "RAZAO = 'CONSUMIDOR SEM CADASTRO' AND FANTASIA = 'VENDA BALCAO' AND ATIVO AND CNPJ IS NULL AND "
        "CPF IS NULL AND IE IS NULL AND LOGRADOURO IS NULL AND NUMERO IS NULL AND BAIRRO IS NULL AND "
        "COMPLEMENTO IS NULL AND COD_MUNIC IS NULL AND MUNICIPIO IS NULL AND CEP IS NULL");
    // The move happens at most once: after a first call with SC the row no longer has UF 'PR', so
    // a later call with SP matches nothing and still succeeds.
    TGuardaTransacao guarda(*Transacao);
    try {
        banco::RepetirEmDisputa([&] {
            prepararConsulta(sql);
            Consulta->ParamByName(QStringLiteral("UF")).SetAsString(estado);
            Consulta->ExecSQL();
        });
        guarda.Commit();
    } catch (const std::exception& e) {
        ErroComando(sql, e);
    }
}

void TDataModulo::CarregarUFs(TComboItens& combo) {
    combo.Limpar();
    AbrirSQL(QStringLiteral("SELECT UF, CODIGO FROM UFS ORDER BY UF"));
    for (; !Consulta->Eof(); Consulta->Next())
        combo.Adicionar(Consulta->FieldByName(QStringLiteral("UF")).AsString(),
                        Consulta->FieldByName(QStringLiteral("CODIGO")).AsInteger());
}

void TDataModulo::CarregarMunicipios(TComboItens& combo, const QString& uf) {
    // Limpar erases the text along with the items, so what the user had typed is saved first and
    // put back after the list is filled.
    const QString texto = combo.Texto();
    combo.Limpar();
    prepararConsulta(QStringLiteral("SELECT NOME, CODIGO FROM MUNICIPIOS WHERE UF = :UF ORDER BY NOME"));
    Consulta->ParamByName(QStringLiteral("UF")).SetAsString(MaiusculasAscii(aparar(uf)));
    Consulta->Open();
    for (; !Consulta->Eof(); Consulta->Next())
        combo.Adicionar(Consulta->FieldByName(QStringLiteral("NOME")).AsString(),
                        Consulta->FieldByName(QStringLiteral("CODIGO")).AsInteger());
    // No town typed is no town chosen (a box would show its first).
    if (texto.trimmed().isEmpty())
        combo.SelecionarNenhum();
    else
        combo.DefinirTexto(texto);
}

void TDataModulo::CarregarCFOPs(TComboItens& combo) {
    combo.Limpar();
    AbrirSQL(QStringLiteral("SELECT COD FROM CFOP ORDER BY COD"));
    for (; !Consulta->Eof(); Consulta->Next()) {
        // COD serves as both the visible text and the attached code.
        const TField& f = Consulta->FieldByName(QStringLiteral("COD"));
        combo.Adicionar(f.AsString(), f.AsInteger());
    }
}

// Walks the dataset from its first row and leaves it at the end, so a caller that needs its
// position must restore it.
Currency TDataModulo::SomarCampo(TDataSet& dados, const QString& campo) {
    Currency total;
    for (dados.First(); !dados.Eof(); dados.Next())
        total += dados.FieldByName(campo).AsCurrency();
    return total;
}

int TDataModulo::ContarRegistros(TDataSet& dados) {
    int n = 0;
    for (dados.First(); !dados.Eof(); dados.Next())
        ++n;
    // Unlike SomarCampo, this goes back to the first row: a caller standing on row 5 of 10 gets 10
    // and finds itself on row 1.
    dados.First();
    return n;
}

// Appends to lista without clearing it. RDB$RELATIONS also holds views, so the user's views are
// listed with the tables.
void TDataModulo::ListarTabelas(QStringList& lista) {
    AbrirSQL(QStringLiteral("SELECT RDB$RELATION_NAME AS TABELA FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 "
                            "ORDER BY RDB$RELATION_NAME"));
    for (; !Consulta->Eof(); Consulta->Next()) {
        // Catalog names may come padded with blanks to the column's width; left on, they would
        // break comparisons with plain names.
        QString t = Consulta->FieldByName(QStringLiteral("TABELA")).AsString();
        while (t.endsWith(' '))
            t.chop(1);
        lista << t;
    }
}

// Appends the names in no guaranteed order, as the query has no ORDER BY. An unknown table adds
// nothing and raises no error.
void TDataModulo::ListarCampos(const QString& tabela, QStringList& lista) {
    TGuardaTransacao guarda(*Transacao);
    try {
        prepararConsulta(QStringLiteral(
            "SELECT RF.RDB$FIELD_NAME AS CAMPO FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
            "RF.RDB$FIELD_SOURCE = F.RDB$FIELD_NAME WHERE RF.RDB$RELATION_NAME = :TABELA"));
        Consulta->ParamByName(QStringLiteral("TABELA")).SetAsString(MaiusculasAscii(tabela));
        Consulta->Open();
        for (; !Consulta->Eof(); Consulta->Next())
            lista << Consulta->FieldByName(QStringLiteral("CAMPO")).AsString().trimmed();
        // As in ExisteConfig, success leaves the caller's open transaction alone, while a failure
        // before this point rolls it back.
        guarda.Manter();
    } catch (const std::exception& e) {
        throw EDatabaseError(QStringLiteral("Erro ao listar campos!\r") + MensagemDe(e));
    }
}

// Adds to the items the combo already has, each with code 0, as tables have no number of their
// own. The list is read in full before the combo is touched.
void TDataModulo::CarregarTabelas(TComboItens& combo) {
    QStringList lista;
    ListarTabelas(lista);
    for (const QString& t : lista)
        combo.Adicionar(t, 0);
    combo.SelecionarPrimeiro();
}
