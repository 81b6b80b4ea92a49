/*
 * Carries SQL between the program and the Firebird client: named markers become positional ones,
 * values are laid out in message buffers, and results are fetched whole into packed rows that are
 * unpacked one at a time. A query asks its connection for a prepared statement by text and gives
 * it back when it is done, while the transaction, and with it the connection, opens when a query
 * first needs it. Statements have to be freed, and the transaction ended, before the attachment is
 * closed. Client errors leave as EDatabaseError. The validation calls at the end work through the
 * service manager instead.
 */
#include "database/FbSql.h"

#include "platform/core/Texto.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include "platform/dataset/MemDataset.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>

#include <sys/stat.h>

#include <array>
#include <cmath>
#include <cstring>

using namespace Firebird;

namespace {

// Fetched on first use and kept for the life of the process; the other client interfaces are
// reached from it. It is not reference-counted, so no owner holds it.
IMaster* master() {
    static IMaster* m = fb_get_master_interface();
    return m;
}

// One status vector per thread, reused: each wrapper clears it before a call it makes and only looks
// at what its own calls left, so nested wrappers do not see each other's errors.
IStatus* statusDaThread() {
    // Disposed when its thread ends, so the pointer must not be handed to another thread.
    thread_local FbDescartavel<IStatus> status(master()->getStatus());
    return status.get();
}

// Status wrapper that turns Firebird errors into FbException, rethrown by relancar() as EDatabaseError.
class Status {
  public:
    Status() : m_st(statusDaThread()) {}
    // Lets &st be passed straight to the client's calls, which want a pointer to the wrapper. It
    // does not give the address of the Status itself.
    ThrowStatusWrapper* operator&() { return &m_st; }

  private:
    ThrowStatusWrapper m_st;
};

QString textoDoStatus(IStatus* status) {
    // A longer message is cut to this size.
    char buf[2048];
    master()->getUtilInterface()->formatStatus(buf, sizeof buf, status);
    QString t = Win1252ParaUtf8(QByteArray(buf));
    // A line break at the end also becomes a carriage return, which trimmed() then drops.
    t.replace(QStringLiteral("\n"), QStringLiteral("\r"));
    return t.trimmed();
}

[[noreturn]] void relancar(const FbException& e) {
    throw EDatabaseError(textoDoStatus(e.getStatus()));
}

// Whether the server refused a text longer than its column (isc_string_truncation).
bool textoTruncado(IStatus* status) {
    constexpr ISC_STATUS kTruncado = 335544914;
    // The vector is a row of pairs, a kind and its argument, hence the step of two. The truncation
    // code may come after a more general one, so the search goes on to the end mark.
    for (const ISC_STATUS* v = status->getErrors(); v && *v != isc_arg_end; v += 2)
        if (v[0] == isc_arg_gds && v[1] == kTruncado)
            return true;
    return false;
}

// An ISC_DATE of 15018 is day 0 of TDateTime and 15019 is day 1.
constexpr int kIscDateBase = 15018; // days from 1858-11-17 (ISC_DATE zero) to 1899-12-30
// ISC_TIME counts ten-thousandths of a second, 864000000 in a day: 06:00 is 216000000 ticks, the
// fraction 0.25.
constexpr double kTicksDia = 86400.0 * 10000.0;

// Bodies of triggers, procedures and blocks use :name for their own variables, so those colons
// must reach the server as written. EXECUTE PROCEDURE is not in the list, and its markers are
// converted.
bool ehDdl(const QString& sql) {
    const QString t = sql.trimmed().left(16).toUpper();
    for (const char* p : {"CREATE", "ALTER", "RECREATE", "EXECUTE BLOCK", "DECLARE", "SET TERM"})
        if (t.startsWith(QLatin1String(p)))
            return true;
    return false;
}

// Replaces :name markers with '?' outside literals, quoted names and comments.
QString converterParametros(const QString& sql, std::vector<QString>& ordem) {
    ordem.clear();
    // The order stays empty here, so a definition statement ends up without parameters.
    if (ehDdl(sql))
        return sql;
    QString out;
    out.reserve(sql.size());
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == '\'' || c == '"') {
            qsizetype j = i + 1;
            // A doubled quote belongs to the literal: in 'it''s :x' the scan jumps the pair and
            // stops at the last quote, so :x is not taken for a marker. Without a closing quote
            // the rest of the text is copied as it is.
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            qsizetype j = sql.indexOf('\n', i);
            if (j < 0)
                j = n - 1;
            // The line break is copied with the comment; without it the next line would become
            // part of the comment.
            out += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            qsizetype j = sql.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n - 1 : j + 1;
            out += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == ':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == '_')) {
            // A letter or underscore has to follow the colon, so a slice such as 1:3 passes
            // through unchanged.
            qsizetype j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == '_' || sql[j] == '$'))
                ++j;
            // A repeated name is pushed again because the server counts each '?' by itself: "a =
            // :x and b = :y or c = :x" gives the order X, Y, X.
            ordem.push_back(sql.mid(i + 1, j - i - 1).toUpper());
            out += '?';
            // The loop's own increment then lands on the first character after the name.
            i = j - 1;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

QString MensagemFirebird(const std::exception& e) {
    return MensagemDe(e);
}

// ---------------------------------------------------------------- TParam

void TParam::SetAsString(const QString& v) {
    // Each setter starts from an empty value, so that no scale, text or bytes of an earlier type
    // stay behind.
    m_valor = {};
    m_valor.tipo = TValorSQL::Tipo::Texto;
    m_valor.texto = v;
}
void TParam::SetAsLargeInt(int64_t v) {
    m_valor = {};
    m_valor.tipo = TValorSQL::Tipo::Inteiro;
    m_valor.inteiro = v;
}
void TParam::SetAsCurrency(Currency v) {
    m_valor = {};
    m_valor.tipo = TValorSQL::Tipo::Inteiro;
    // Sent as a scaled integer rather than a double, which keeps the decimals exact: 12.34 travels
    // as 123400 with scale 4.
    m_valor.inteiro = v.raw();
    m_valor.escala = 4;
}
void TParam::SetAsFloat(double v) {
    m_valor = {};
    m_valor.tipo = TValorSQL::Tipo::Real;
    m_valor.real = v;
}
void TParam::SetAsDateTime(TDateTime v) {
    m_valor = {};
    m_valor.tipo = TValorSQL::Tipo::DataHora;
    m_valor.real = v;
}
void TParam::SetAsDate(TDateTime v) {
    m_valor = {};
    m_valor.tipo = TValorSQL::Tipo::Data;
    // The time of day is dropped: 45000.75 becomes 45000.
    m_valor.real = std::floor(v);
}
void TParam::SetAsTime(TDateTime v) {
    m_valor = {};
    m_valor.tipo = TValorSQL::Tipo::Hora;
    // Only the fraction is kept: 45000.75 becomes 0.75, which is 18:00.
    m_valor.real = v - std::trunc(v);
}
void TParam::SetAsBoolean(bool v) {
    m_valor = {};
    m_valor.tipo = TValorSQL::Tipo::Booleano;
    m_valor.booleano = v;
}
void TParam::SetAsBlob(const QByteArray& v) {
    m_valor = {};
    m_valor.tipo = TValorSQL::Tipo::Bytes;
    m_valor.bytes = v;
}
void TParam::Clear() {
    // A value without a type is sent to the server as NULL.
    m_valor = {};
}

// ---------------------------------------------------------------- TIBConnection

TIBConnection::TIBConnection() = default;

TIBConnection::~TIBConnection() {
    // Close raises when the detach fails, and an exception leaving a destructor would end the
    // program.
    try {
        Close(true);
    } catch (...) {
    }
    for (TSQLQuery* q : m_consultas)
        q->SetDatabase(nullptr);
}

// Host "srv", port 3051 and database "loja" give "srv/3051:loja"; port 0 leaves the port out,
// "srv:loja". A blank host gives the bare database name, which is opened without a server address.
QString EnderecoBanco(const QString& host, int porta, const QString& banco) {
    if (host.trimmed().isEmpty())
        return banco;
    QString e = host;
    if (porta != 0)
        e += '/' + QString::number(porta);
    return e + ':' + banco;
}

QString TIBConnection::Endereco() const {
    return EnderecoBanco(HostName, Port, DatabaseName);
}

// Builds the parameters for opening, creating and changing the write mode. escritaForcada counts
// only when not creating: a negative number leaves the database's own setting alone, while 0 or 1
// changes it in the database itself, beyond this attachment.
QByteArray TIBConnection::montarDpb(bool criar, int escritaForcada) const {
    Status st;
    FbDescartavel<IXpbBuilder> dpb(
        master()->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0));
    dpb->insertString(&st, isc_dpb_user_name, Utf8ParaWin1252(UserName).constData());
    dpb->insertString(&st, isc_dpb_password, Utf8ParaWin1252(Password).constData());
    dpb->insertString(&st, isc_dpb_lc_ctype, CharSet.toLatin1().constData());
    dpb->insertInt(&st, isc_dpb_sql_dialect, Dialect);
    // The embedded engine collects garbage in the attachment that meets it, never on a background thread:
    // that thread raced the start's structure changes (an index dropped just after its rows changed) and
    // the engine stopped the database with an internal error, every later write failing.
    if (HostName.trimmed().isEmpty())
        dpb->insertString(&st, isc_dpb_config, "GCPolicy = cooperative");
    if (criar) {
        // A new database starts with forced writes off, so pages reach the disk when the system
        // writes them; DefinirEscritaForcada can turn them on afterwards.
        dpb->insertString(&st, isc_dpb_set_db_charset, CharSet.toLatin1().constData());
        dpb->insertInt(&st, isc_dpb_page_size, 16384);
        dpb->insertInt(&st, isc_dpb_force_write, 0);
    } else if (escritaForcada >= 0) {
        dpb->insertInt(&st, isc_dpb_force_write, escritaForcada);
    }
    // Copied out because the buffer belongs to the builder, which is disposed on return.
    return QByteArray(reinterpret_cast<const char*>(dpb->getBuffer(&st)), int(dpb->getBufferLength(&st)));
}

// A fingerprint of what the attachment was made with. Open records it, and retomarEstacionada
// compares it before using a parked attachment again.
QByteArray TIBConnection::identidade() const {
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const QString& parte : {Endereco(), UserName, Password, CharSet, QString::number(Dialect)}) {
        h.addData(parte.toUtf8());
        // The zero byte keeps neighbouring parts apart: user "ab" with password "c" must not give
        // the same digest as "a" with "bc".
        h.addData(QByteArrayView("\0", 1));
    }
    // A local file is that file: another one put in its place (a restore, a copy) is not reused.
    QByteArray id = h.result();
    struct stat info {};
    // Device and inode are added to the digest, so a new file under the same path has another
    // identity. A file that cannot be looked up adds nothing.
    if (HostName.trimmed().isEmpty() && ::stat(QFile::encodeName(DatabaseName).constData(), &info) == 0)
        id += QByteArray::number(qulonglong(info.st_dev)) + ':' + QByteArray::number(qulonglong(info.st_ino));
    return id;
}

// The address or the user may have been changed while the attachment was parked, so the identity
// is compared first, and only a match is worth a ping. Whatever fails, the old attachment is
// thrown away and Open makes a new one.
bool TIBConnection::retomarEstacionada() {
    m_estacionada = false;
    if (identidade() == m_identidade) {
        try {
            Status st;
            m_att->ping(&st);
            return true;
        } catch (const FbException&) {
            // The server went away or ended this attachment: a new one is made below.
        }
    }
    descartar();
    return false;
}

// Goes from the inside out: the queries' statements, the stored ones, the transaction, then the
// attachment they all depend on. The transaction is let go without asking for a rollback, since
// the link may be dead.
void TIBConnection::descartar() noexcept {
    for (TSQLQuery* q : m_consultas)
        q->Unprepare();
    esquecerPreparados();
    if (Transaction)
        Transaction->abandonar();
    try {
        Status st;
        FbFechar(m_att, [&](IAttachment* a) { a->detach(&st); });
    } catch (...) {
    }
    // A failed detach leaves the handle with m_att; this releases it. After a good detach it is
    // already empty.
    m_att.reset();
    m_estacionada = false;
}

void TIBConnection::Open() {
    // An attachment in use is left as it is, so callers may call Open freely. A parked one is
    // tried first, and only when that fails is a new attachment made.
    if (m_att && !m_estacionada)
        return;
    if (m_att && retomarEstacionada())
        return;
    try {
        const QByteArray dpb = montarDpb(false);
        Status st;
        FbPtr<IProvider> prov(master()->getDispatcher());
        const QByteArray end = QFile::encodeName(Endereco());
        m_att.reset(prov->attachDatabase(&st, end.constData(), unsigned(dpb.size()),
                                         reinterpret_cast<const unsigned char*>(dpb.constData())));
        // Recorded only once the attach has succeeded. m_ligacoes counts real attachments; taking
        // up a parked one does not add to it.
        m_identidade = identidade();
        ++m_ligacoes;
    } catch (const FbException& e) {
        relancar(e);
    }
}

// The flag is not looked at. A parked attachment is closed too, because m_att stays filled while
// it is parked.
void TIBConnection::Close(bool) {
    if (!m_att)
        return;
    for (TSQLQuery* q : m_consultas)
        q->Unprepare();
    esquecerPreparados();
    // The server refuses to detach while a transaction is open, so this has to come first. Work
    // not yet committed is lost.
    if (Transaction)
        Transaction->Desfazer();
    m_estacionada = false;
    // A broken link cannot detach cleanly: the handle is then dropped, the server has already let it go.
    FbPtr<IAttachment> att = std::move(m_att);
    // m_att is already empty here, so the connection counts as closed even when the detach raises.
    try {
        Status st;
        FbFechar(att, [&](IAttachment* a) { a->detach(&st); });
    } catch (const FbException& e) {
        relancar(e);
    }
}

// Ends the open work but keeps the attachment and its prepared statements, so that the next Open
// costs a ping instead of a new login. Uncommitted changes are rolled back.
void TIBConnection::Estacionar() {
    if (!m_att || m_estacionada)
        return;
    if (Transaction)
        Transaction->Desfazer();
    // The queries' statements join the store, to be taken up by whichever query asks for their text.
    for (TSQLQuery* q : m_consultas)
        q->guardar();
    m_estacionada = true;
}

void TIBConnection::CreateDB() {
    try {
        const QByteArray dpb = montarDpb(true);
        Status st;
        FbPtr<IProvider> prov(master()->getDispatcher());
        const QByteArray end = QFile::encodeName(Endereco());
        FbPtr<IAttachment> att(prov->createDatabase(&st, end.constData(), unsigned(dpb.size()),
                                                    reinterpret_cast<const unsigned char*>(dpb.constData())));
        // Creation hands back an attachment, which is closed at once. This object's own state does
        // not change, so Open still has to be called.
        FbFechar(att, [&](IAttachment* a) { a->detach(&st); });
    } catch (const FbException& e) {
        relancar(e);
    }
}

void TIBConnection::DefinirEscritaForcada(bool ligada) {
    // A parked attachment counts as open here as well, so Close has to come before this call.
    if (m_att)
        throw EDatabaseError(QStringLiteral("A conexão deve estar fechada para mudar a escrita forçada"));
    try {
        const QByteArray dpb = montarDpb(false, ligada ? 1 : 0);
        Status st;
        FbPtr<IProvider> prov(master()->getDispatcher());
        const QByteArray end = QFile::encodeName(Endereco());
        FbPtr<IAttachment> att(prov->attachDatabase(&st, end.constData(), unsigned(dpb.size()),
                                                    reinterpret_cast<const unsigned char*>(dpb.constData())));
        // The server applies the change while attaching, so nothing is left to do but detach.
        FbFechar(att, [&](IAttachment* a) { a->detach(&st); });
    } catch (const FbException& e) {
        relancar(e);
    }
}

// One entry of the statement store. m_guardados keeps the entries with the newest in front, and
// m_porTexto finds them by text. The text is repeated here so that an entry dropped from the back
// can also be removed from the map.
struct TIBConnection::TGuardado {
    QByteArray sql;
    std::unique_ptr<TComandoPreparado> comando;
};

// Takes the statement out of the store and gives it to the caller, so two queries with the same
// text cannot share one statement and its buffers. Null means that the text has to be prepared.
std::unique_ptr<TComandoPreparado> TIBConnection::tomarPreparado(const QByteArray& sql) {
    const auto it = m_porTexto.constFind(sql);
    if (it == m_porTexto.cend())
        return nullptr;
    std::unique_ptr<TComandoPreparado> c = std::move((*it)->comando);
    // The list entry goes first, because its position is read from the map entry erased next.
    m_guardados.erase(*it);
    m_porTexto.erase(it);
    return c;
}

void TIBConnection::guardarPreparado(const QByteArray& sql, std::unique_ptr<TComandoPreparado> comando) {
    if (!comando || m_porTexto.contains(sql))
        return; // one kept per text is enough; this one is freed
    m_guardados.push_front(TGuardado{sql, std::move(comando)});
    m_porTexto.insert(sql, m_guardados.begin());
    // Statements come back at the front, so the last entry is the one longest in the store. Its
    // key is removed before the entry, whose text is needed to find it.
    if (m_guardados.size() > kComandosGuardados) {
        m_porTexto.remove(m_guardados.back().sql);
        m_guardados.pop_back();
    }
}

void TIBConnection::esquecerPreparados() {
    // The map holds positions in the list, so it is emptied first. Clearing the list then frees
    // the statements on the server.
    m_porTexto.clear();
    m_guardados.clear();
}

void TIBConnection::registrar(TSQLQuery* q) {
    m_consultas.push_back(q);
}
void TIBConnection::desregistrar(TSQLQuery* q) {
    std::erase(m_consultas, q);
}

// ---------------------------------------------------------------- TSQLTransaction

TSQLTransaction::TSQLTransaction(TIBConnection* conexao) : Database(conexao) {}

TSQLTransaction::~TSQLTransaction() {
    // Work that nobody committed is rolled back.
    Desfazer();
}

QByteArray TSQLTransaction::montarTpb() const {
    Status st;
    FbDescartavel<IXpbBuilder> tpb(
        master()->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0));
    static const QHash<QString, int> tags = {{"isc_tpb_consistency", isc_tpb_consistency},
                                             {"isc_tpb_concurrency", isc_tpb_concurrency},
                                             {"isc_tpb_read_committed", isc_tpb_read_committed},
                                             {"isc_tpb_rec_version", isc_tpb_rec_version},
                                             {"isc_tpb_no_rec_version", isc_tpb_no_rec_version},
                                             {"isc_tpb_wait", isc_tpb_wait},
                                             {"isc_tpb_nowait", isc_tpb_nowait},
                                             {"isc_tpb_read", isc_tpb_read},
                                             {"isc_tpb_write", isc_tpb_write}};
    // Names match in any letter case, and one outside the table adds nothing to the buffer.
    for (const QString& p : Params) {
        const QString nome = p.section('=', 0, 0).trimmed().toLower();
        // The one option here with a value: "isc_tpb_lock_timeout=5" is split at the equals sign
        // and sends the number 5.
        if (nome == QLatin1String("isc_tpb_lock_timeout")) {
            tpb->insertInt(&st, isc_tpb_lock_timeout, p.section('=', 1).trimmed().toInt());
        } else if (tags.contains(nome)) {
            tpb->insertTag(&st, static_cast<unsigned char>(tags.value(nome)));
        }
    }
    return QByteArray(reinterpret_cast<const char*>(tpb->getBuffer(&st)), int(tpb->getBufferLength(&st)));
}

// An explicit start refuses a second one, whereas garantir() accepts a transaction that is already
// running.
void TSQLTransaction::StartTransaction() {
    if (m_tra)
        throw EDatabaseError(QStringLiteral("A transação já está ativa"));
    if (!Database)
        throw EDatabaseError(QStringLiteral("Transação sem banco de dados"));
    // Does nothing on an attachment in use, takes up a parked one or makes a new one, so
    // attachment() can be relied on below.
    Database->Open();
    try {
        const QByteArray tpb = montarTpb();
        Status st;
        m_tra.reset(Database->attachment()->startTransaction(
            &st, unsigned(tpb.size()), reinterpret_cast<const unsigned char*>(tpb.constData())));
    } catch (const FbException& e) {
        relancar(e);
    }
}

// Lets a query run without an explicit StartTransaction. The transaction then stays open until
// someone commits or rolls back.
ITransaction* TSQLTransaction::garantir() {
    if (!m_tra)
        StartTransaction();
    return m_tra.get();
}

void TSQLTransaction::Commit() {
    if (!m_tra)
        return;
    try {
        // A failed commit leaves the transaction open, for the caller to roll back.
        Status st;
        FbFechar(m_tra, [&](ITransaction* t) { t->commit(&st); });
        // Reached only when the server accepted the commit.
        ++m_confirmacoes;
    } catch (const FbException& e) {
        relancar(e);
    }
}

void TSQLTransaction::CommitRetaining() {
    if (!m_tra)
        return;
    try {
        Status st;
        // The changes become permanent but the same transaction goes on, so the handle stays in
        // m_tra and a later Commit or Rollback still has to end it.
        m_tra->commitRetaining(&st);
        ++m_confirmacoes;
    } catch (const FbException& e) {
        relancar(e);
    }
}

void TSQLTransaction::Rollback() {
    if (!m_tra)
        return;
    // Whatever happens the transaction is over for this side: a failed rollback drops the handle.
    FbPtr<ITransaction> t = std::move(m_tra);
    try {
        Status st;
        FbFechar(t, [&](ITransaction* x) { x->rollback(&st); });
    } catch (const FbException& e) {
        relancar(e);
    }
}

// For destructors and for closing or parking the connection, where a failed rollback must not stop
// the rest of the work.
void TSQLTransaction::Desfazer() noexcept {
    try {
        Rollback();
    } catch (...) {
        abandonar();
    }
}

// Releases the handle without a rollback call, for a broken link or a transaction that a COMMIT or
// ROLLBACK statement has already ended.
void TSQLTransaction::abandonar() {
    m_tra.reset();
}

// ---------------------------------------------------------------- TSQLQuery

TSQLQuery::TSQLQuery(TIBConnection* conexao) {
    SetDatabase(conexao);
}

TSQLQuery::~TSQLQuery() {
    // The statement goes to the connection's store, where a later query with the same text finds
    // it prepared.
    guardar();
    if (m_conexao)
        m_conexao->desregistrar(this);
}

void TSQLQuery::SetDatabase(TIBConnection* conexao) {
    if (conexao == m_conexao)
        return;
    // The statement belongs to the old attachment, so it is freed while m_conexao still points
    // there.
    Unprepare();
    if (m_conexao)
        m_conexao->desregistrar(this);
    m_conexao = conexao;
    if (m_conexao)
        m_conexao->registrar(this);
}

void TSQLQuery::SetSQL(const QString& sql) {
    // Comes before the comparison, so setting the same text again also closes the result. The
    // prepared statement and the parameter values are then kept.
    Close();
    if (sql == m_sql)
        return;
    // Has to run before m_sqlServidor changes, since the statement is stored under that text.
    guardar();
    m_sql = sql;
    m_sqlVazio = sql.trimmed().isEmpty();
    // The converted text is both what the server receives and the key of the statement store.
    m_sqlServidor = Utf8ParaWin1252(converterParametros(sql, m_ordem));
    // Keep the values of parameters that survive the change, as a SQL layer does on re-prepare.
    std::vector<TParam> novos;
    for (const QString& nome : m_ordem) {
        if (std::any_of(novos.begin(), novos.end(), [&](const TParam& p) { return p.Name() == nome; }))
            continue;
        auto it =
            std::find_if(m_params.begin(), m_params.end(), [&](const TParam& p) { return p.Name() == nome; });
        novos.push_back(it != m_params.end() ? *it : TParam(nome));
    }
    m_params = std::move(novos);
    // Maps each '?' to its parameter: the order X, Y, X gives the parameters X and Y and the
    // markers 0, 1, 0, so one value set by name serves both places.
    m_marcador.clear();
    for (const QString& nome : m_ordem)
        m_marcador.push_back(size_t(std::find_if(m_params.begin(), m_params.end(),
                                                 [&](const TParam& p) { return p.Name() == nome; }) -
                                    m_params.begin()));
}

// Names are kept upper-cased; the exact name, as callers write it, is found without making a copy.
TParam& TSQLQuery::ParamByName(const QString& nome) {
    for (TParam& p : m_params)
        if (p.Name() == nome)
            return p;
    // A second pass for names written in another letter case. The reference points into m_params,
    // which a change of text replaces, so it must not be kept across SetSQL.
    for (TParam& p : m_params)
        if (p.Name().compare(nome, Qt::CaseInsensitive) == 0)
            return p;
    throw EDatabaseError(QStringLiteral("Parâmetro \"%1\" não encontrado").arg(nome));
}

void TSQLQuery::Unprepare() {
    // Without the statement the affected count can no longer be asked for, so the pending mark
    // goes with it.
    m_prep.reset();
    m_afetadasPendente = false;
}

void TSQLQuery::guardar() {
    // Only a statement of a live connection is worth storing; otherwise it is freed by Unprepare
    // below. If the store already has this text, the statement is freed there.
    if (m_prep && m_conexao && m_conexao->Connected())
        m_conexao->guardarPreparado(m_sqlServidor, std::move(m_prep));
    Unprepare();
}

void TSQLQuery::Close() {
    m_ativa = false;
    m_comCampos = false;
    m_nLinhas = 0;
    // A large result gives its memory back; a small one keeps it for the next open.
    if (m_pacote.capacity() > (size_t(16) << 20)) {
        // clear() would keep the capacity; swapping with an empty vector is what gives the memory
        // back.
        std::vector<unsigned char>().swap(m_pacote);
        std::vector<size_t>().swap(m_inicioLinha);
    }
    m_pacote.clear();
    m_inicioLinha.clear();
    // The fields point at the values in m_linha, so those are emptied in place and the vector
    // keeps its size.
    limparLinha();
    m_atual = 0;
    m_eof = true;
}

void TSQLQuery::Open() {
    executar(true);
}
void TSQLQuery::ExecSQL() {
    executar(false);
}

namespace {

// Where a column or a parameter lies in its message.
struct Campo {
    unsigned tipo = 0, offset = 0, nulo = 0, tamanho = 0, charset = 0;
    int escala = 0, subtipo = 0;
};

std::vector<Campo> descrever(IMessageMetadata* meta) {
    Status st;
    std::vector<Campo> r(meta->getCount(&st));
    for (unsigned i = 0; i < r.size(); ++i) {
        Campo& c = r[i];
        // The low bit only tells whether NULL is allowed; without it the type compares directly
        // with the SQL_ constants.
        c.tipo = meta->getType(&st, i) & ~1u;
        c.offset = meta->getOffset(&st, i);
        c.nulo = meta->getNullOffset(&st, i);
        c.tamanho = meta->getLength(&st, i);
        c.charset = meta->getCharSet(&st, i);
        // Firebird gives the scale as a negative power of ten: NUMERIC(15,2) has -2 and is kept
        // here as 2.
        c.escala = -meta->getScale(&st, i);
        c.subtipo = meta->getSubType(&st, i);
    }
    return r;
}

void escreverBlob(IAttachment* att, ITransaction* tra, ISC_QUAD* id, const QByteArray& dados) {
    Status st;
    FbPtr<IBlob> blob(att->createBlob(&st, tra, id, 0, nullptr));
    // A segment's length has to fit in 16 bits, so the data goes in pieces: 70000 bytes become
    // 32000, 32000 and 6000. Empty data makes a blob without segments.
    for (qsizetype pos = 0; pos < dados.size(); pos += 32000) {
        const qsizetype n = std::min<qsizetype>(32000, dados.size() - pos);
        blob->putSegment(&st, unsigned(n), dados.constData() + pos);
    }
    FbFechar(blob, [&](IBlob* b) { b->close(&st); });
}

QByteArray lerBlob(IAttachment* att, ITransaction* tra, ISC_QUAD* id) {
    Status st;
    FbPtr<IBlob> blob(att->openBlob(&st, tra, id, 0, nullptr));
    QByteArray out;
    char seg[32768];
    for (;;) {
        unsigned lido = 0;
        const int r = blob->getSegment(&st, sizeof seg, seg, &lido);
        // RESULT_SEGMENT means that the buffer was full before the segment ended. Its bytes count
        // as well, and the next call brings the rest.
        if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT) {
            out.append(seg, lido);
            continue;
        }
        break;
    }
    FbFechar(blob, [&](IBlob* b) { b->close(&st); });
    return out;
}

// How a value lies in the packed rows: a tag byte, then the bare value. Texts and bytes carry their
// length; a text stays in its database form until the row is unpacked.
enum Marca : unsigned char {
    kMarcaNulo,
    kMarcaInteiro, // scale (1 byte), int64
    kMarcaReal,    // double
    kMarcaData,    // double, as TDateTime
    kMarcaHora,
    kMarcaDataHora,
    kMarcaFalso,
    kMarcaVerdadeiro,
    kMarcaTexto1252, // uint32 length, bytes
    kMarcaTextoUtf8,
    kMarcaBytes,
    // A bit above the other marks, so it can be joined to one with | and masked off again when the
    // value is read.
    kMarcaLonga = 0x80, // with a text kind: a text BLOB
};

// Code points of the bytes 0x80..0x9F, taken once from the program's own conversion so both agree.
const std::array<char16_t, 32>& altos1252() {
    // From 0xA0 up a Windows-1252 byte equals its code point, so only these 32 need a table: 0x80,
    // for one, is the euro sign, U+20AC.
    static const std::array<char16_t, 32> t = [] {
        std::array<char16_t, 32> r{};
        for (int i = 0; i < 32; ++i) {
            const char b = static_cast<char>(0x80 + i);
            r[size_t(i)] = Win1252ParaUtf8(&b, 1).at(0).unicode();
        }
        return r;
    }();
    return t;
}

// Windows-1252 into a text whose buffer is reused when nobody else holds it; one byte is one character.
void decodificarWin1252(const unsigned char* d, unsigned len, QString& destino) {
    // A text still shared with a caller's copy gets a new buffer, so a value read from an earlier
    // row keeps its contents.
    if (destino.isDetached() && destino.capacity() >= qsizetype(len))
        destino.resize(len);
    else
        destino = QString(qsizetype(len), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(destino.data());
    const std::array<char16_t, 32>& altos = altos1252();
    for (unsigned i = 0; i < len; ++i) {
        const unsigned char b = d[i];
        // The mask test holds just for 0x80 to 0x9F: 0x93 takes entry 19, the opening curly quote,
        // while 0xE7 is already the code of "ç".
        out[i] = (b & 0xE0) == 0x80 ? altos[b - 0x80] : char16_t(b);
    }
}

// Appends bytes to the packed rows.
class Empacotador {
  public:
    explicit Empacotador(std::vector<unsigned char>& destino) : m_d(destino) {}
    void byte(unsigned char b) { m_d.push_back(b); }
    // Stores the bare bytes with no alignment, so they have to be read back with memcpy into the
    // same type.
    template <class T> void valor(const T& x) {
        const auto* p = reinterpret_cast<const unsigned char*>(&x);
        m_d.insert(m_d.end(), p, p + sizeof x);
    }
    void dados(unsigned char marca, const void* d, size_t len) {
        byte(marca);
        valor(uint32_t(len));
        const auto* p = static_cast<const unsigned char*>(d);
        m_d.insert(m_d.end(), p, p + len);
    }

  private:
    std::vector<unsigned char>& m_d;
};

// Packs one column of the fetched message. BLOBs are read now, while their transaction stands.
void empacotarValor(const Campo& c, const unsigned char* buf, IAttachment* att, ITransaction* tra,
                    Empacotador& e) {
    // The indicator is zero for a value and negative for NULL; a NULL takes a single byte in the
    // pack.
    if (*reinterpret_cast<const short*>(buf + c.nulo) != 0) {
        e.byte(kMarcaNulo);
        return;
    }
    const unsigned char* p = buf + c.offset;
    auto texto = [&](const void* d, size_t len, unsigned char longa) {
        // Firebird's character set ids: 1 is OCTETS and stays raw bytes, 3 and 4 are UNICODE_FSS
        // and UTF8, and the rest is read as Windows-1252.
        const unsigned char marca = c.charset == 1                       ? kMarcaBytes
                                    : (c.charset == 4 || c.charset == 3) ? kMarcaTextoUtf8
                                                                         : kMarcaTexto1252;
        e.dados(marca | longa, d, len);
    };
    auto inteiro = [&](int64_t x) {
        e.byte(kMarcaInteiro);
        // The number stays unscaled: 12.34 in a NUMERIC(9,2) column is the integer 1234 with scale
        // 2.
        e.byte(static_cast<unsigned char>(static_cast<signed char>(c.escala)));
        e.valor(x);
    };
    auto real = [&](unsigned char marca, double x) {
        e.byte(marca);
        e.valor(x);
    };
    switch (c.tipo) {
    case SQL_TEXT:
        // A CHAR column arrives at its full declared length, so its trailing blanks are part of
        // the value.
        texto(p, c.tamanho, 0);
        break;
    case SQL_VARYING: {
        // A VARCHAR starts with its length in two bytes, and the text follows.
        unsigned short len;
        std::memcpy(&len, p, 2);
        texto(p + 2, len, 0);
        break;
    }
    case SQL_SHORT: {
        int16_t x;
        std::memcpy(&x, p, 2);
        inteiro(x);
        break;
    }
    case SQL_LONG: {
        int32_t x;
        std::memcpy(&x, p, 4);
        inteiro(x);
        break;
    }
    case SQL_INT64: {
        int64_t x;
        std::memcpy(&x, p, 8);
        inteiro(x);
        break;
    }
    case SQL_FLOAT: {
        float x;
        std::memcpy(&x, p, 4);
        real(kMarcaReal, x);
        break;
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double x;
        std::memcpy(&x, p, 8);
        real(kMarcaReal, x);
        break;
    }
    case SQL_BOOLEAN:
        e.byte(*p != 0 ? kMarcaVerdadeiro : kMarcaFalso);
        break;
    case SQL_TYPE_DATE: {
        ISC_DATE d;
        std::memcpy(&d, p, sizeof d);
        real(kMarcaData, double(d - kIscDateBase));
        break;
    }
    case SQL_TYPE_TIME: {
        ISC_TIME t;
        std::memcpy(&t, p, sizeof t);
        real(kMarcaHora, double(t) / kTicksDia);
        break;
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, p, sizeof ts);
        // Day and time add up to one number: 2 January 1900 at 12:00 is ISC date 15021 and
        // 432000000 ticks, which gives 3.5.
        real(kMarcaDataHora,
             double(ts.timestamp_date - kIscDateBase) + double(ts.timestamp_time) / kTicksDia);
        break;
    }
    case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, p, sizeof id);
        const QByteArray dados = lerBlob(att, tra, &id);
        // Sub-type 1 is text, and its mark carries the long-text bit. Any other sub-type is kept
        // as bytes.
        if (c.subtipo == 1)
            texto(dados.constData(), size_t(dados.size()), kMarcaLonga);
        else
            e.dados(kMarcaBytes, dados.constData(), size_t(dados.size()));
        break;
    }
    default:
        e.byte(kMarcaNulo); // SQL_NULL and types the program never selects
        break;
    }
}

// Unpacks the value at p into v, which may hold the value of an earlier row, and moves p past it.
void desempacotarValor(const unsigned char*& p, TValorSQL& v) {
    // Has to mirror empacotarValor byte for byte. The pack holds no checks, so a size changed on
    // one side alone would shift the values that follow.
    const unsigned char marca = *p++;
    v.tipo = TValorSQL::Tipo::Nulo;
    v.inteiro = 0;
    v.escala = 0;
    v.real = 0;
    v.booleano = false;
    v.textoLongo = (marca & kMarcaLonga) != 0;
    auto real = [&](TValorSQL::Tipo tipo) {
        v.tipo = tipo;
        std::memcpy(&v.real, p, sizeof v.real);
        p += sizeof v.real;
    };
    switch (marca & ~kMarcaLonga) {
    case kMarcaInteiro:
        v.tipo = TValorSQL::Tipo::Inteiro;
        v.escala = static_cast<signed char>(*p++);
        std::memcpy(&v.inteiro, p, sizeof v.inteiro);
        p += sizeof v.inteiro;
        break;
    case kMarcaReal:
        real(TValorSQL::Tipo::Real);
        break;
    case kMarcaData:
        real(TValorSQL::Tipo::Data);
        break;
    case kMarcaHora:
        real(TValorSQL::Tipo::Hora);
        break;
    case kMarcaDataHora:
        real(TValorSQL::Tipo::DataHora);
        break;
    case kMarcaFalso:
    case kMarcaVerdadeiro:
        v.tipo = TValorSQL::Tipo::Booleano;
        v.booleano = (marca & ~kMarcaLonga) == kMarcaVerdadeiro;
        break;
    case kMarcaTexto1252:
    case kMarcaTextoUtf8:
    case kMarcaBytes: {
        uint32_t len;
        std::memcpy(&len, p, sizeof len);
        p += sizeof len;
        const auto* d = reinterpret_cast<const char*>(p);
        if ((marca & ~kMarcaLonga) == kMarcaBytes) {
            v.tipo = TValorSQL::Tipo::Bytes;
            // Copied, because the pack is cleared or freed when the query closes.
            v.bytes = QByteArray(d, qsizetype(len));
        } else {
            v.tipo = TValorSQL::Tipo::Texto;
            if ((marca & ~kMarcaLonga) == kMarcaTextoUtf8)
                v.texto = QString::fromUtf8(d, qsizetype(len));
            else
                decodificarWin1252(p, len, v.texto);
        }
        p += len;
        break;
    }
    default:
        break;
    }
    // Only the member of the value's own type keeps anything; a text column reuses its buffer.
    if (v.tipo != TValorSQL::Tipo::Bytes && !v.bytes.isNull())
        v.bytes = QByteArray();
    if (v.tipo != TValorSQL::Tipo::Texto && !v.texto.isNull())
        v.texto = QString();
}

// The message type a value is sent as; a text gets the declared length when it fits, so that the
// layout, and with it the built metadata, is reused from one execution to the next.
struct TipoEnvio {
    unsigned tipo = 0; // 0: the statement's own (NULL or a blob)
    unsigned tamanho = 0;
    int escala = 0;
    unsigned charset = 0;
    bool operator==(const TipoEnvio&) const = default;
};

// The type follows the value rather than the column, and the server converts: a currency goes as a
// scaled 64-bit integer whatever the column's own type is.
TipoEnvio tipoEnvio(const TValorSQL& v, const Campo& orig, const QByteArray& texto) {
    if (v.tipo == TValorSQL::Tipo::Nulo)
        return {};
    // A blob parameter keeps the server's layout, because its slot carries the id of a blob and
    // not the data.
    if (orig.tipo == SQL_BLOB && (v.tipo == TValorSQL::Tipo::Texto || v.tipo == TValorSQL::Tipo::Bytes))
        return {};
    switch (v.tipo) {
    case TValorSQL::Tipo::Texto:
    case TValorSQL::Tipo::Bytes: {
        const unsigned n = unsigned(std::max<qsizetype>(1, texto.size()));
        // Five bytes for a VARCHAR(60) are declared as 60, so seven bytes on the next run give the
        // same layout. Eighty bytes do not fit and are declared as 80, which leaves the refusal to
        // the server.
        const bool cabe = (orig.tipo == SQL_VARYING || orig.tipo == SQL_TEXT) && orig.tamanho >= n;
        // 53 is Firebird's id for WIN1252, the form the texts were converted to; 1 is OCTETS.
        return {SQL_VARYING, cabe ? orig.tamanho : n, 0, v.tipo == TValorSQL::Tipo::Texto ? 53u : 1u};
    }
    case TValorSQL::Tipo::Inteiro:
        return {SQL_INT64, sizeof(ISC_INT64), v.escala, 0};
    case TValorSQL::Tipo::Real:
        return {SQL_DOUBLE, sizeof(double), 0, 0};
    case TValorSQL::Tipo::Booleano:
        return {SQL_BOOLEAN, 1, 0, 0};
    case TValorSQL::Tipo::Data:
        return {SQL_TYPE_DATE, sizeof(ISC_DATE), 0, 0};
    case TValorSQL::Tipo::Hora:
        return {SQL_TYPE_TIME, sizeof(ISC_TIME), 0, 0};
    case TValorSQL::Tipo::DataHora:
        return {SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP), 0, 0};
    case TValorSQL::Tipo::Nulo:
        break;
    }
    return {};
}

// c must come from the layout montarEntrada built for these values, since the statement's own may
// have other types and offsets.
void escreverValor(const TValorSQL& v, const Campo& c, unsigned char* buf, const QByteArray& texto,
                   IAttachment* att, ITransaction* tra) {
    auto* nulo = reinterpret_cast<short*>(buf + c.nulo);
    unsigned char* p = buf + c.offset;
    *nulo = 0;
    switch (v.tipo) {
    case TValorSQL::Tipo::Nulo:
        *nulo = -1;
        break;
    case TValorSQL::Tipo::Texto:
    case TValorSQL::Tipo::Bytes:
        if (c.tipo == SQL_BLOB) {
            // Creating the blob writes its id straight into the message slot. The blob belongs to
            // this transaction, the one that has to run the statement.
            escreverBlob(att, tra, reinterpret_cast<ISC_QUAD*>(p), texto);
        } else {
            const auto len = static_cast<unsigned short>(texto.size());
            std::memcpy(p, &len, 2);
            std::memcpy(p + 2, texto.constData(), len);
        }
        break;
    case TValorSQL::Tipo::Inteiro:
        std::memcpy(p, &v.inteiro, 8);
        break;
    case TValorSQL::Tipo::Real:
        std::memcpy(p, &v.real, 8);
        break;
    case TValorSQL::Tipo::Booleano:
        *p = v.booleano ? 1 : 0;
        break;
    case TValorSQL::Tipo::Data: {
        const ISC_DATE d = static_cast<ISC_DATE>(std::floor(v.real)) + kIscDateBase;
        std::memcpy(p, &d, sizeof d);
        break;
    }
    case TValorSQL::Tipo::Hora: {
        // Rounded to the nearest tick, because most times are not exact as a double: 08:00 is a
        // third of a day and gives 288000000.
        const ISC_TIME t =
            static_cast<ISC_TIME>(std::llround(std::fabs(v.real - std::trunc(v.real)) * kTicksDia));
        std::memcpy(p, &t, sizeof t);
        break;
    }
    case TValorSQL::Tipo::DataHora: {
        ISC_TIMESTAMP ts;
        // floor keeps the fraction positive before day 0 too: -0.25 becomes day -1 with 0.75, and
        // reading it back gives -0.25 again.
        const double dia = std::floor(v.real);
        ts.timestamp_date = static_cast<ISC_DATE>(dia) + kIscDateBase;
        ts.timestamp_time = static_cast<ISC_TIME>(std::llround((v.real - dia) * kTicksDia));
        // Rounding can reach a full day when the moment is less than half a tick before midnight.
        // 864000000 is not a valid time, so the last tick of the day is sent.
        if (ts.timestamp_time >= ISC_TIME(kTicksDia))
            ts.timestamp_time = ISC_TIME(kTicksDia) - 1;
        std::memcpy(p, &ts, sizeof ts);
        break;
    }
    }
}

} // namespace

// A statement with its layouts and buffers, which moves as one piece between a query and the
// connection's store. The fetched rows stay in the query, so giving the statement back does not
// touch them.
struct TComandoPreparado {
    FbPtr<IStatement> stmt;
    unsigned tipo = 0;
    FbPtr<IMessageMetadata> saida;
    std::vector<Campo> colunas;
    QStringList nomes;
    QHash<QString, int> indice;
    // The parameters as the server declared them. Their lengths decide whether a text fits, and
    // they name the limit in the message for one that does not.
    FbPtr<IMessageMetadata> entradaOrig;
    std::vector<Campo> parametrosOrig;
    // The input layout last built, reused while the values keep their types.
    FbPtr<IMessageMetadata> entrada;
    std::vector<Campo> parametros;
    std::vector<TipoEnvio> assinatura;
    // Per execution, kept to spare the allocations.
    std::vector<const TValorSQL*> valores;
    // The bytes sent for text and blob parameters. After a failed run their sizes are still needed
    // to find the text that was too long.
    std::vector<QByteArray> textos;
    std::vector<TipoEnvio> tipos;
    std::vector<unsigned char> bufEntrada, bufSaida;

    // Freeing talks to the server, so Close and descartar empty the queries and the store before
    // they detach.
    ~TComandoPreparado() {
        try {
            Status st;
            FbFechar(stmt, [&](IStatement* s) { s->free(&st); });
        } catch (const FbException&) {
            // The link is gone: the holder releases the handle.
        }
    }

    void montarEntrada(const std::vector<TipoEnvio>& novos) {
        // Running the same insert with values of the same kinds stops here, without building
        // anything.
        if (entrada && novos == assinatura)
            return;
        Status st;
        // Starts from the server's own description, so parameters with type 0 keep what the
        // statement asked for.
        FbPtr<IMetadataBuilder> b(entradaOrig->getBuilder(&st));
        for (unsigned i = 0; i < novos.size(); ++i) {
            const TipoEnvio& t = novos[i];
            if (t.tipo == 0)
                continue;
            // The added 1 is the low bit that descrever masks off: the parameter may be NULL.
            b->setType(&st, i, t.tipo + 1);
            b->setLength(&st, i, t.tamanho);
            if (t.tipo == SQL_VARYING)
                b->setCharSet(&st, i, t.charset);
            if (t.tipo == SQL_INT64)
                b->setScale(&st, i, -t.escala);
        }
        entrada.reset(b->getMetadata(&st));
        // A new type or length can move the slots after it, so offsets and buffer size are taken
        // from the finished layout.
        parametros = descrever(entrada.get());
        assinatura = novos;
        bufEntrada.assign(entrada->getMessageLength(&st), 0);
    }
};

void TSQLQuery::preparar(ITransaction* tra) {
    if (m_prep)
        return;
    // Another statement means other columns, even when it comes ready from the store, so executar
    // has to rebuild the fields.
    m_camposValidos = false;
    if ((m_prep = m_conexao->tomarPreparado(m_sqlServidor)))
        return;
    // Counts only the texts really sent to be prepared; those taken from the store have already
    // returned.
    m_conexao->contarPreparacao();
    auto p = std::make_unique<TComandoPreparado>();
    Status st;
    p->stmt.reset(m_conexao->attachment()->prepare(&st, tra, unsigned(m_sqlServidor.size()),
                                                   m_sqlServidor.constData(), unsigned(m_conexao->Dialect),
                                                   IStatement::PREPARE_PREFETCH_METADATA));
    p->tipo = p->stmt->getType(&st);
    p->saida.reset(p->stmt->getOutputMetadata(&st));
    p->colunas = descrever(p->saida.get());
    for (unsigned i = 0; i < p->colunas.size(); ++i) {
        const QString nome = QString::fromUtf8(p->saida->getAlias(&st, i));
        // Of two columns with the same name the index keeps the last; the earlier one can still be
        // reached by position.
        p->indice.insert(nome.toUpper(), int(i));
        p->nomes << nome;
    }
    p->entradaOrig.reset(p->stmt->getInputMetadata(&st));
    p->parametrosOrig = descrever(p->entradaOrig.get());
    const size_t n = p->parametrosOrig.size();
    p->valores.resize(n);
    p->textos.resize(n);
    p->tipos.resize(n);
    p->bufSaida.assign(p->saida->getMessageLength(&st), 0);
    // Handed over only when all the calls above have succeeded. On an error p frees the statement
    // and the query stays unprepared.
    m_prep = std::move(p);
    m_camposValidos = false;
}

// Runs the statement for both Open and ExecSQL. All the rows are fetched before it returns, so no
// cursor stays open and the transaction may be ended while the caller still walks the rows.
void TSQLQuery::executar(bool abrir) {
    if (!m_conexao)
        throw EDatabaseError(QStringLiteral("Consulta sem banco de dados"));
    if (m_sqlVazio)
        throw EDatabaseError(QStringLiteral("Nenhum comando SQL informado"));
    Close();
    TSQLTransaction* tr = m_conexao->Transaction;
    if (!tr)
        throw EDatabaseError(QStringLiteral("Conexão sem transação"));
    m_afetadasPendente = false;
    m_afetadas = 0;
    try {
        ITransaction* tra = tr->garantir();
        // Read after garantir(), which may have just opened the connection.
        IAttachment* att = m_conexao->attachment();
        preparar(tra);
        TComandoPreparado& p = *m_prep;
        Status st;
        // A definition statement cannot change a table that a kept statement still holds.
        if (p.tipo == isc_info_sql_stmt_ddl)
            m_conexao->esquecerPreparados();

        // Parameters, in marker order.
        const size_t n = p.parametrosOrig.size();
        // Sent for a marker that has no parameter. It is static because p.valores keeps its
        // address after this call.
        static const TValorSQL nulo;
        for (size_t i = 0; i < n; ++i) {
            const TValorSQL* v = &nulo;
            if (i < m_marcador.size() && m_marcador[i] < m_params.size())
                v = &m_params[m_marcador[i]].Valor();
            p.valores[i] = v;
            if (v->tipo == TValorSQL::Tipo::Texto)
                p.textos[i] = Utf8ParaWin1252(v->texto);
            else if (v->tipo == TValorSQL::Tipo::Bytes)
                p.textos[i] = v->bytes;
            else
                p.textos[i].clear();
            p.tipos[i] = tipoEnvio(*v, p.parametrosOrig[i], p.textos[i]);
        }
        IMessageMetadata* metaEntrada = nullptr;
        void* in = nullptr;
        if (n > 0) {
            p.montarEntrada(p.tipos);
            metaEntrada = p.entrada.get();
            // Cleared so that a shorter text leaves none of the previous run's bytes behind it.
            std::fill(p.bufEntrada.begin(), p.bufEntrada.end(), 0);
            for (size_t i = 0; i < n; ++i)
                escreverValor(*p.valores[i], p.parametros[i], p.bufEntrada.data(), p.textos[i], att, tra);
            in = p.bufEntrada.data();
        }

        const size_t ncol = p.colunas.size();
        unsigned char* buf = p.bufSaida.data();
        Empacotador pacote(m_pacote);
        auto lerLinha = [&] {
            // Rows are remembered by offset and not by pointer, since the pack moves in memory as
            // it grows.
            m_inicioLinha.push_back(m_pacote.size());
            for (size_t i = 0; i < ncol; ++i)
                empacotarValor(p.colunas[i], buf, att, tra, pacote);
            ++m_nLinhas;
        };
        if (p.tipo == isc_info_sql_stmt_select || p.tipo == isc_info_sql_stmt_select_for_upd) {
            FbPtr<IResultSet> rs(p.stmt->openCursor(&st, tra, metaEntrada, in, p.saida.get(), 0));
            while (rs->fetchNext(&st, buf) == IStatus::RESULT_OK)
                lerLinha();
            FbFechar(rs, [&](IResultSet* r) { r->close(&st); });
        } else {
            // A statement without a cursor can still return one row, for example EXECUTE PROCEDURE
            // with output values. It is then read from the same buffer as a fetched row.
            p.stmt->execute(&st, tra, metaEntrada, in, ncol ? p.saida.get() : nullptr, ncol ? buf : nullptr);
            if (ncol)
                lerLinha();
            // The count is asked of the server only if RowsAffected is called.
            m_afetadasPendente = true;
        }
        // Transaction-control statements end the transaction themselves.
        if (p.tipo == isc_info_sql_stmt_commit || p.tipo == isc_info_sql_stmt_rollback)
            tr->abandonar();
    } catch (const FbException& e) {
        // A text longer than its column is told by the parameter's name, in the user's words, instead of
        // the server's own text.
        QString longo;
        // m_prep is null when the prepare itself failed, and then there are no parameters to look
        // at.
        if (m_prep && textoTruncado(e.getStatus())) {
            const TComandoPreparado& p = *m_prep;
            for (size_t i = 0; i < p.parametrosOrig.size() && i < m_ordem.size() && longo.isEmpty(); ++i) {
                // The declared length is compared, because the layout that was sent had grown with
                // the text.
                const Campo& c = p.parametrosOrig[i];
                if (p.valores[i] && p.valores[i]->tipo == TValorSQL::Tipo::Texto &&
                    (c.tipo == SQL_VARYING || c.tipo == SQL_TEXT) && unsigned(p.textos[i].size()) > c.tamanho)
                    longo =
                        QStringLiteral("O texto de \"%1\" tem %2 caracteres; o campo guarda no máximo %3.")
                            .arg(m_ordem[i])
                            .arg(p.textos[i].size())
                            .arg(c.tamanho);
            }
        }
        // Rows fetched before the error are dropped, and the statement is freed instead of going
        // to the store.
        Close();
        Unprepare();
        if (!longo.isEmpty())
            throw EDatabaseError(longo);
        relancar(e);
    }
    // A statement run again keeps its field objects, so references taken by a caller stay good
    // between runs.
    if (!m_camposValidos) {
        m_nomes = m_prep->nomes;
        m_indice = m_prep->indice;
        m_campos.clear();
        // Sized before the fields are made, because each field keeps the address of its value. A
        // later change of size would leave them pointing at freed memory.
        m_linha.assign(size_t(m_nomes.size()), TValorSQL());
        m_campos.reserve(size_t(m_nomes.size()));
        for (qsizetype i = 0; i < m_nomes.size(); ++i)
            m_campos.emplace_back(m_nomes[i], &m_linha[size_t(i)]);
        m_camposValidos = true;
    }
    m_comCampos = true;
    // Open makes the query active even with no rows, ExecSQL only when the statement returned
    // some.
    m_ativa = abrir || m_nLinhas > 0;
    First();
}

int64_t TSQLQuery::RowsAffected() const {
    // Asked for once and then kept. It has to be read before the text changes or the statement is
    // given up; a select leaves 0.
    if (m_afetadasPendente && m_prep) {
        try {
            Status st;
            m_afetadas = static_cast<int64_t>(m_prep->stmt->getAffectedRecords(&st));
        } catch (const FbException& e) {
            relancar(e);
        }
        m_afetadasPendente = false;
    }
    return m_afetadas;
}

void TSQLQuery::limparLinha() {
    for (TValorSQL& v : m_linha)
        if (v.tipo != TValorSQL::Tipo::Nulo)
            v = TValorSQL();
}

void TSQLQuery::apontarLinha(size_t linha) {
    // With no row to show, as in an empty result, the fields read as NULL.
    if (linha >= m_nLinhas) {
        limparLinha();
        return;
    }
    // Values have no offsets of their own: each one read moves p to the next, so the columns are
    // taken in order from the start of the row.
    const unsigned char* p = m_pacote.data() + m_inicioLinha[linha];
    for (TValorSQL& v : m_linha)
        desempacotarValor(p, v);
}

// Reads the pack directly, so the query's current row does not move. The destination ends on its
// first record.
void TSQLQuery::CopiarPara(TMemDataset& destino) const {
    destino.DefinirCampos(FieldNames());
    AcrescentarA(destino);
    destino.First();
}

void TSQLQuery::AcrescentarA(TMemDataset& destino) const {
    // The callback fills the new records as one run of values, row after row: 3 rows of 4 columns
    // write 12. The destination therefore needs the same columns in the same order.
    if (m_comCampos && m_nLinhas > 0)
        destino.AdicionarRegistros(int(m_nLinhas), [&](TValorSQL* v) {
            for (size_t l = 0; l < m_nLinhas; ++l) {
                const unsigned char* p = m_pacote.data() + m_inicioLinha[l];
                for (size_t i = 0; i < m_linha.size(); ++i)
                    desempacotarValor(p, *v++);
            }
        });
}

void TSQLQuery::First() {
    m_atual = 0;
    m_eof = m_nLinhas == 0;
    apontarLinha(0);
}

// Past the last row the fields keep showing it, as a dataset's cursor does.
void TSQLQuery::Next() {
    // With 3 rows, the calls from rows 0 and 1 move on, and the one from row 2 only sets the end
    // mark. An empty result stays at its end.
    if (size_t(m_atual) + 1 >= m_nLinhas) {
        m_eof = true;
        return;
    }
    ++m_atual;
    apontarLinha(size_t(m_atual));
}

bool TSQLQuery::Eof() const {
    return m_eof;
}

// Column names are kept upper-cased: the name as callers write it is found without a copy.
const TField* TSQLQuery::FindField(const QString& nome) const {
    // Columns are known from a run until the next Close, even when no row came back.
    if (!m_comCampos)
        return nullptr;
    auto it = m_indice.constFind(nome);
    if (it == m_indice.constEnd())
        it = m_indice.constFind(nome.toUpper());
    if (it == m_indice.constEnd())
        return nullptr;
    return &m_campos[size_t(it.value())];
}

const TField& TSQLQuery::FieldByName(const QString& nome) const {
    const TField* f = FindField(nome);
    if (!f)
        throw EDatabaseError(QStringLiteral("Campo \"%1\" não encontrado").arg(nome));
    return *f;
}

const TField& TSQLQuery::Fields(int i) const {
    if (!m_comCampos)
        throw std::out_of_range("TSQLQuery::Fields");
    // at() raises the same exception for an index outside the columns; a negative one becomes a
    // huge number and is refused too.
    return m_campos.at(size_t(i));
}

namespace {

// Runs one validation action of a service manager and returns the lines it wrote.
QStringList validarPeloServico(const QByteArray& servico, const QString& arquivo, const QString& usuario,
                               const QString& senha, bool emUso) {
    QStringList linhas;
    try {
        Status st;
        IUtil* util = master()->getUtilInterface();
        FbDescartavel<IXpbBuilder> spa(util->getXpbBuilder(&st, IXpbBuilder::SPB_ATTACH, nullptr, 0));
        spa->insertString(&st, isc_spb_user_name, Utf8ParaWin1252(usuario).constData());
        spa->insertString(&st, isc_spb_password, Utf8ParaWin1252(senha).constData());
        FbPtr<IProvider> prov(master()->getDispatcher());
        FbPtr<IService> svc(prov->attachServiceManager(&st, servico.constData(), spa->getBufferLength(&st),
                                                       spa->getBuffer(&st)));

        FbDescartavel<IXpbBuilder> spb(util->getXpbBuilder(&st, IXpbBuilder::SPB_START, nullptr, 0));
        // The first action checks a database while others use it. The second is the full check,
        // which needs the file to itself.
        if (emUso) {
            spb->insertTag(&st, isc_action_svc_validate);
            spb->insertString(&st, isc_spb_dbname, QFile::encodeName(arquivo).constData());
        } else {
            spb->insertTag(&st, isc_action_svc_repair);
            spb->insertString(&st, isc_spb_dbname, QFile::encodeName(arquivo).constData());
            spb->insertInt(&st, isc_spb_options, isc_spb_rpr_validate_db | isc_spb_rpr_full);
        }
        svc->start(&st, spb->getBufferLength(&st), spb->getBuffer(&st));

        // One line per query until the service answers with an empty one: the validation has ended.
        const unsigned char pedido[] = {isc_info_svc_line};
        std::vector<unsigned char> resposta(16384);
        for (bool fim = false; !fim;) {
            svc->query(&st, 0, nullptr, sizeof pedido, pedido, unsigned(resposta.size()), resposta.data());
            const unsigned char* p = resposta.data();
            const unsigned char* const limite = p + resposta.size();
            // Each round counts as the last unless it brings a line or an answer cut short, which
            // is then asked for again.
            fim = true;
            while (p < limite && *p != isc_info_end) {
                const unsigned char item = *p++;
                if (item == isc_info_truncated) {
                    fim = false;
                    break;
                }
                if (item != isc_info_svc_line || limite - p < 2)
                    break;
                // The length comes as two bytes with the low one first: 05 00 is 5. It is compared
                // with what is left of the buffer before the line is read.
                const auto n = unsigned(isc_portable_integer(p, 2));
                p += 2;
                if (n > unsigned(limite - p))
                    break;
                if (n > 0) {
                    linhas << Win1252ParaUtf8(QByteArray(reinterpret_cast<const char*>(p), int(n))).trimmed();
                    fim = false;
                }
                p += n;
            }
        }
        FbFechar(svc, [&](IService* s) { s->detach(&st); });
    } catch (const FbException& e) {
        relancar(e);
    }
    // Lines of blanks kept the loop going but tell nothing.
    linhas.removeAll(QString());
    return linhas;
}

} // namespace

QStringList ValidarBancoCompleto(const QString& arquivo, const QString& usuario, const QString& senha) {
    // A service name without a host means the local engine, so the path is one on this machine.
    // The lines come back unfiltered.
    return validarPeloServico("service_mgr", arquivo, usuario, senha, false);
}

QStringList ValidarBancoEmUso(const QString& servico, const QString& arquivo, const QString& usuario,
                              const QString& senha) {
    const QStringList linhas = validarPeloServico(QFile::encodeName(servico), arquivo, usuario, senha, true);
    // The engine lists every table and index it went through; only those it found broken are kept.
    static const QRegularExpression erros(QStringLiteral(":\\s*\\d+\\s+errors?\\s+found"),
                                          QRegularExpression::CaseInsensitiveOption);
    // A line holding ": 2 errors found" or ": 1 error found" is kept, in any letter case; one
    // without such a count is left out.
    QStringList danos;
    for (const QString& l : linhas)
        if (erros.match(l).hasMatch())
            danos << l;
    return danos;
}
