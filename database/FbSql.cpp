#include "database/FbSql.h"

#include "platform/core/Texto.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <QFile>

#include <cmath>
#include <cstring>

using namespace Firebird;

namespace {

IMaster* master() {
    static IMaster* m = fb_get_master_interface();
    return m;
}

// Status wrapper that turns Firebird errors into EDatabaseError with the engine's text.
class Status {
public:
    Status() : m_st(master()->getStatus()) {}
    ~Status() { m_st.dispose(); }
    ThrowStatusWrapper* operator&() { return &m_st; }

private:
    ThrowStatusWrapper m_st;
};

QString textoDoStatus(IStatus* status) {
    char buf[2048];
    master()->getUtilInterface()->formatStatus(buf, sizeof buf, status);
    QString t = Win1252ParaUtf8(QByteArray(buf));
    t.replace(QStringLiteral("\n"), QStringLiteral("\r"));
    return t.trimmed();
}

[[noreturn]] void relancar(const FbException& e) { throw EDatabaseError(textoDoStatus(e.getStatus())); }

constexpr int kIscDateBase = 15018;  // days from 1858-11-17 (ISC_DATE zero) to 1899-12-30
constexpr double kTicksDia = 86400.0 * 10000.0;

bool ehDdl(const QString& sql) {
    const QString t = sql.trimmed().left(16).toUpper();
    for (const char* p : {"CREATE", "ALTER", "RECREATE", "EXECUTE BLOCK", "DECLARE", "SET TERM"})
        if (t.startsWith(QLatin1String(p))) return true;
    return false;
}

// Replaces :name markers with '?' outside literals, quoted names and comments.
QString converterParametros(const QString& sql, std::vector<QString>& ordem) {
    ordem.clear();
    if (ehDdl(sql)) return sql;
    QString out;
    out.reserve(sql.size());
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == '\'' || c == '"') {
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            out += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            qsizetype j = sql.indexOf('\n', i);
            if (j < 0) j = n - 1;
            out += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            qsizetype j = sql.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n - 1 : j + 1;
            out += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == ':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == '_')) {
            qsizetype j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == '_' || sql[j] == '$')) ++j;
            ordem.push_back(sql.mid(i + 1, j - i - 1).toUpper());
            out += '?';
            i = j - 1;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

QString MensagemFirebird(const std::exception& e) { return MensagemDe(e); }

// ---------------------------------------------------------------- TParam

void TParam::SetAsString(const QString& v) {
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
    m_valor.real = std::floor(v);
}
void TParam::SetAsTime(TDateTime v) {
    m_valor = {};
    m_valor.tipo = TValorSQL::Tipo::Hora;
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
void TParam::Clear() { m_valor = {}; }

// ---------------------------------------------------------------- TIBConnection

TIBConnection::TIBConnection() = default;

TIBConnection::~TIBConnection() {
    try {
        Close(true);
    } catch (...) {
    }
    for (TSQLQuery* q : m_consultas) q->SetDatabase(nullptr);
}

QString TIBConnection::Endereco() const {
    if (HostName.trimmed().isEmpty()) return DatabaseName;
    QString e = HostName;
    if (Port != 0) e += '/' + QString::number(Port);
    return e + ':' + DatabaseName;
}

QByteArray TIBConnection::montarDpb(bool criar, int escritaForcada) const {
    Status st;
    IXpbBuilder* dpb = master()->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&st, isc_dpb_user_name, Utf8ParaWin1252(UserName).constData());
    dpb->insertString(&st, isc_dpb_password, Utf8ParaWin1252(Password).constData());
    dpb->insertString(&st, isc_dpb_lc_ctype, CharSet.toLatin1().constData());
    dpb->insertInt(&st, isc_dpb_sql_dialect, Dialect);
    if (criar) {
        dpb->insertString(&st, isc_dpb_set_db_charset, CharSet.toLatin1().constData());
        dpb->insertInt(&st, isc_dpb_page_size, 16384);
        dpb->insertInt(&st, isc_dpb_force_write, 0);
    } else if (escritaForcada >= 0) {
        dpb->insertInt(&st, isc_dpb_force_write, escritaForcada);
    }
    QByteArray buf(reinterpret_cast<const char*>(dpb->getBuffer(&st)), int(dpb->getBufferLength(&st)));
    dpb->dispose();
    return buf;
}

void TIBConnection::Open() {
    if (m_att) return;
    try {
        const QByteArray dpb = montarDpb(false);
        Status st;
        IProvider* prov = master()->getDispatcher();
        const QByteArray end = QFile::encodeName(Endereco());
        try {
            m_att = prov->attachDatabase(&st, end.constData(), unsigned(dpb.size()),
                                         reinterpret_cast<const unsigned char*>(dpb.constData()));
        } catch (...) {
            prov->release();
            throw;
        }
        prov->release();
    } catch (const FbException& e) {
        relancar(e);
    }
}

void TIBConnection::Close(bool) {
    if (!m_att) return;
    for (TSQLQuery* q : m_consultas) q->Unprepare();
    if (Transaction && Transaction->Active()) {
        try {
            Transaction->Rollback();
        } catch (...) {
            Transaction->abandonar();
        }
    }
    IAttachment* att = m_att;
    m_att = nullptr;
    try {
        Status st;
        att->detach(&st);
    } catch (const FbException& e) {
        // A broken link cannot detach cleanly: drop the handle, the server has already let it go.
        att->release();
        relancar(e);
    }
}

void TIBConnection::CreateDB() {
    try {
        const QByteArray dpb = montarDpb(true);
        Status st;
        IProvider* prov = master()->getDispatcher();
        const QByteArray end = QFile::encodeName(Endereco());
        IAttachment* att = nullptr;
        try {
            att = prov->createDatabase(&st, end.constData(), unsigned(dpb.size()),
                                       reinterpret_cast<const unsigned char*>(dpb.constData()));
        } catch (...) {
            prov->release();
            throw;
        }
        prov->release();
        att->detach(&st);
    } catch (const FbException& e) {
        relancar(e);
    }
}

void TIBConnection::DefinirEscritaForcada(bool ligada) {
    if (m_att) throw EDatabaseError(QStringLiteral("A conexão deve estar fechada para mudar a escrita forçada"));
    try {
        const QByteArray dpb = montarDpb(false, ligada ? 1 : 0);
        Status st;
        IProvider* prov = master()->getDispatcher();
        const QByteArray end = QFile::encodeName(Endereco());
        IAttachment* att = nullptr;
        try {
            att = prov->attachDatabase(&st, end.constData(), unsigned(dpb.size()),
                                       reinterpret_cast<const unsigned char*>(dpb.constData()));
        } catch (...) {
            prov->release();
            throw;
        }
        prov->release();
        att->detach(&st);
    } catch (const FbException& e) {
        relancar(e);
    }
}

void TIBConnection::registrar(TSQLQuery* q) { m_consultas.push_back(q); }
void TIBConnection::desregistrar(TSQLQuery* q) { std::erase(m_consultas, q); }

// ---------------------------------------------------------------- TSQLTransaction

TSQLTransaction::TSQLTransaction(TIBConnection* conexao) : Database(conexao) {}

TSQLTransaction::~TSQLTransaction() {
    if (m_tra) {
        try {
            Rollback();
        } catch (...) {
        }
    }
}

QByteArray TSQLTransaction::montarTpb() const {
    Status st;
    IXpbBuilder* tpb = master()->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
    static const QHash<QString, int> tags = {
        {"isc_tpb_consistency", isc_tpb_consistency}, {"isc_tpb_concurrency", isc_tpb_concurrency},
        {"isc_tpb_read_committed", isc_tpb_read_committed}, {"isc_tpb_rec_version", isc_tpb_rec_version},
        {"isc_tpb_no_rec_version", isc_tpb_no_rec_version}, {"isc_tpb_wait", isc_tpb_wait},
        {"isc_tpb_nowait", isc_tpb_nowait}, {"isc_tpb_read", isc_tpb_read}, {"isc_tpb_write", isc_tpb_write}};
    for (const QString& p : Params) {
        const QString nome = p.section('=', 0, 0).trimmed().toLower();
        if (nome == QLatin1String("isc_tpb_lock_timeout")) {
            tpb->insertInt(&st, isc_tpb_lock_timeout, p.section('=', 1).trimmed().toInt());
        } else if (tags.contains(nome)) {
            tpb->insertTag(&st, static_cast<unsigned char>(tags.value(nome)));
        }
    }
    QByteArray buf(reinterpret_cast<const char*>(tpb->getBuffer(&st)), int(tpb->getBufferLength(&st)));
    tpb->dispose();
    return buf;
}

void TSQLTransaction::StartTransaction() {
    if (m_tra) throw EDatabaseError(QStringLiteral("A transação já está ativa"));
    if (!Database) throw EDatabaseError(QStringLiteral("Transação sem banco de dados"));
    Database->Open();
    try {
        const QByteArray tpb = montarTpb();
        Status st;
        m_tra = Database->attachment()->startTransaction(
            &st, unsigned(tpb.size()), reinterpret_cast<const unsigned char*>(tpb.constData()));
    } catch (const FbException& e) {
        relancar(e);
    }
}

ITransaction* TSQLTransaction::garantir() {
    if (!m_tra) StartTransaction();
    return m_tra;
}

void TSQLTransaction::Commit() {
    if (!m_tra) return;
    try {
        Status st;
        m_tra->commit(&st);
        m_tra = nullptr;
    } catch (const FbException& e) {
        relancar(e);
    }
}

void TSQLTransaction::CommitRetaining() {
    if (!m_tra) return;
    try {
        Status st;
        m_tra->commitRetaining(&st);
    } catch (const FbException& e) {
        relancar(e);
    }
}

void TSQLTransaction::Rollback() {
    if (!m_tra) return;
    ITransaction* t = m_tra;
    m_tra = nullptr;
    try {
        Status st;
        t->rollback(&st);
    } catch (const FbException& e) {
        t->release();
        relancar(e);
    }
}

void TSQLTransaction::abandonar() {
    if (m_tra) m_tra->release();
    m_tra = nullptr;
}

// ---------------------------------------------------------------- TSQLQuery

TSQLQuery::TSQLQuery(TIBConnection* conexao) { SetDatabase(conexao); }

TSQLQuery::~TSQLQuery() {
    Unprepare();
    if (m_conexao) m_conexao->desregistrar(this);
}

void TSQLQuery::SetDatabase(TIBConnection* conexao) {
    if (conexao == m_conexao) return;
    Unprepare();
    if (m_conexao) m_conexao->desregistrar(this);
    m_conexao = conexao;
    if (m_conexao) m_conexao->registrar(this);
}

void TSQLQuery::SetSQL(const QString& sql) {
    Close();
    if (sql == m_sql) return;
    Unprepare();
    m_sql = sql;
    m_sqlServidor = Utf8ParaWin1252(converterParametros(sql, m_ordem));
    // Keep the values of parameters that survive the change, as a SQL layer does on re-prepare.
    std::vector<TParam> novos;
    for (const QString& nome : m_ordem) {
        if (std::any_of(novos.begin(), novos.end(), [&](const TParam& p) { return p.Name() == nome; }))
            continue;
        auto it = std::find_if(m_params.begin(), m_params.end(), [&](const TParam& p) { return p.Name() == nome; });
        novos.push_back(it != m_params.end() ? *it : TParam(nome));
    }
    m_params = std::move(novos);
}

TParam& TSQLQuery::ParamByName(const QString& nome) {
    const QString n = nome.toUpper();
    for (TParam& p : m_params)
        if (p.Name() == n) return p;
    throw EDatabaseError(QStringLiteral("Parâmetro \"%1\" não encontrado").arg(nome));
}

void TSQLQuery::Unprepare() { m_prep.reset(); }

void TSQLQuery::Close() {
    m_ativa = false;
    m_linhas.clear();
    m_nomes.clear();
    m_indice.clear();
    m_campos.clear();
    m_atual = 0;
    m_eof = true;
}

void TSQLQuery::Open() { executar(true); }
void TSQLQuery::ExecSQL() { executar(false); }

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
        c.tipo = meta->getType(&st, i) & ~1u;
        c.offset = meta->getOffset(&st, i);
        c.nulo = meta->getNullOffset(&st, i);
        c.tamanho = meta->getLength(&st, i);
        c.charset = meta->getCharSet(&st, i);
        c.escala = -meta->getScale(&st, i);
        c.subtipo = meta->getSubType(&st, i);
    }
    return r;
}

void escreverBlob(IAttachment* att, ITransaction* tra, ISC_QUAD* id, const QByteArray& dados) {
    Status st;
    IBlob* blob = att->createBlob(&st, tra, id, 0, nullptr);
    for (qsizetype pos = 0; pos < dados.size(); pos += 32000) {
        const qsizetype n = std::min<qsizetype>(32000, dados.size() - pos);
        blob->putSegment(&st, unsigned(n), dados.constData() + pos);
    }
    blob->close(&st);
}

QByteArray lerBlob(IAttachment* att, ITransaction* tra, ISC_QUAD* id) {
    Status st;
    IBlob* blob = att->openBlob(&st, tra, id, 0, nullptr);
    QByteArray out;
    char seg[32768];
    for (;;) {
        unsigned lido = 0;
        const int r = blob->getSegment(&st, sizeof seg, seg, &lido);
        if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT) {
            out.append(seg, lido);
            continue;
        }
        break;
    }
    blob->close(&st);
    return out;
}

TValorSQL lerValor(const Campo& c, const unsigned char* buf, IAttachment* att, ITransaction* tra) {
    TValorSQL v;
    if (*reinterpret_cast<const short*>(buf + c.nulo) != 0) return v;
    const unsigned char* p = buf + c.offset;
    auto texto = [&](const char* d, unsigned len) {
        if (c.charset == 1) {
            v.tipo = TValorSQL::Tipo::Bytes;
            v.bytes = QByteArray(d, int(len));
        } else {
            v.tipo = TValorSQL::Tipo::Texto;
            v.texto = (c.charset == 4 || c.charset == 3) ? QString::fromUtf8(d, len) : Win1252ParaUtf8(d, len);
        }
    };
    auto inteiro = [&](int64_t x) {
        v.tipo = TValorSQL::Tipo::Inteiro;
        v.inteiro = x;
        v.escala = c.escala;
    };
    switch (c.tipo) {
    case SQL_TEXT: texto(reinterpret_cast<const char*>(p), c.tamanho); break;
    case SQL_VARYING: {
        unsigned short len;
        std::memcpy(&len, p, 2);
        texto(reinterpret_cast<const char*>(p + 2), len);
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
        v.tipo = TValorSQL::Tipo::Real, v.real = x;
        break;
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double x;
        std::memcpy(&x, p, 8);
        v.tipo = TValorSQL::Tipo::Real, v.real = x;
        break;
    }
    case SQL_BOOLEAN: v.tipo = TValorSQL::Tipo::Booleano, v.booleano = *p != 0; break;
    case SQL_TYPE_DATE: {
        ISC_DATE d;
        std::memcpy(&d, p, sizeof d);
        v.tipo = TValorSQL::Tipo::Data, v.real = double(d - kIscDateBase);
        break;
    }
    case SQL_TYPE_TIME: {
        ISC_TIME t;
        std::memcpy(&t, p, sizeof t);
        v.tipo = TValorSQL::Tipo::Hora, v.real = double(t) / kTicksDia;
        break;
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, p, sizeof ts);
        v.tipo = TValorSQL::Tipo::DataHora;
        v.real = double(ts.timestamp_date - kIscDateBase) + double(ts.timestamp_time) / kTicksDia;
        break;
    }
    case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, p, sizeof id);
        const QByteArray dados = lerBlob(att, tra, &id);
        if (c.subtipo == 1) {
            texto(dados.constData(), unsigned(dados.size()));
            v.textoLongo = true;
        } else {
            v.tipo = TValorSQL::Tipo::Bytes, v.bytes = dados;
        }
        break;
    }
    default: break;  // SQL_NULL and types the program never selects
    }
    return v;
}

// The message type a value is sent as; a text gets the declared length when it fits, so that the
// layout, and with it the built metadata, is reused from one execution to the next.
struct TipoEnvio {
    unsigned tipo = 0;  // 0: the statement's own (NULL or a blob)
    unsigned tamanho = 0;
    int escala = 0;
    unsigned charset = 0;
    bool operator==(const TipoEnvio&) const = default;
};

TipoEnvio tipoEnvio(const TValorSQL& v, const Campo& orig, const QByteArray& texto) {
    if (v.tipo == TValorSQL::Tipo::Nulo) return {};
    if (orig.tipo == SQL_BLOB && (v.tipo == TValorSQL::Tipo::Texto || v.tipo == TValorSQL::Tipo::Bytes)) return {};
    switch (v.tipo) {
    case TValorSQL::Tipo::Texto:
    case TValorSQL::Tipo::Bytes: {
        const unsigned n = unsigned(std::max<qsizetype>(1, texto.size()));
        const bool cabe = (orig.tipo == SQL_VARYING || orig.tipo == SQL_TEXT) && orig.tamanho >= n;
        return {SQL_VARYING, cabe ? orig.tamanho : n, 0, v.tipo == TValorSQL::Tipo::Texto ? 53u : 1u};
    }
    case TValorSQL::Tipo::Inteiro: return {SQL_INT64, sizeof(ISC_INT64), v.escala, 0};
    case TValorSQL::Tipo::Real: return {SQL_DOUBLE, sizeof(double), 0, 0};
    case TValorSQL::Tipo::Booleano: return {SQL_BOOLEAN, 1, 0, 0};
    case TValorSQL::Tipo::Data: return {SQL_TYPE_DATE, sizeof(ISC_DATE), 0, 0};
    case TValorSQL::Tipo::Hora: return {SQL_TYPE_TIME, sizeof(ISC_TIME), 0, 0};
    case TValorSQL::Tipo::DataHora: return {SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP), 0, 0};
    case TValorSQL::Tipo::Nulo: break;
    }
    return {};
}

void escreverValor(const TValorSQL& v, const Campo& c, unsigned char* buf, const QByteArray& texto,
                   IAttachment* att, ITransaction* tra) {
    auto* nulo = reinterpret_cast<short*>(buf + c.nulo);
    unsigned char* p = buf + c.offset;
    *nulo = 0;
    switch (v.tipo) {
    case TValorSQL::Tipo::Nulo: *nulo = -1; break;
    case TValorSQL::Tipo::Texto:
    case TValorSQL::Tipo::Bytes:
        if (c.tipo == SQL_BLOB) {
            escreverBlob(att, tra, reinterpret_cast<ISC_QUAD*>(p), texto);
        } else {
            const auto len = static_cast<unsigned short>(texto.size());
            std::memcpy(p, &len, 2);
            std::memcpy(p + 2, texto.constData(), len);
        }
        break;
    case TValorSQL::Tipo::Inteiro: std::memcpy(p, &v.inteiro, 8); break;
    case TValorSQL::Tipo::Real: std::memcpy(p, &v.real, 8); break;
    case TValorSQL::Tipo::Booleano: *p = v.booleano ? 1 : 0; break;
    case TValorSQL::Tipo::Data: {
        const ISC_DATE d = static_cast<ISC_DATE>(std::floor(v.real)) + kIscDateBase;
        std::memcpy(p, &d, sizeof d);
        break;
    }
    case TValorSQL::Tipo::Hora: {
        const ISC_TIME t = static_cast<ISC_TIME>(std::llround(std::fabs(v.real - std::trunc(v.real)) * kTicksDia));
        std::memcpy(p, &t, sizeof t);
        break;
    }
    case TValorSQL::Tipo::DataHora: {
        ISC_TIMESTAMP ts;
        const double dia = std::floor(v.real);
        ts.timestamp_date = static_cast<ISC_DATE>(dia) + kIscDateBase;
        ts.timestamp_time = static_cast<ISC_TIME>(std::llround((v.real - dia) * kTicksDia));
        if (ts.timestamp_time >= ISC_TIME(kTicksDia)) ts.timestamp_time = ISC_TIME(kTicksDia) - 1;
        std::memcpy(p, &ts, sizeof ts);
        break;
    }
    }
}

}  // namespace

struct TSQLQuery::Preparado {
    IStatement* stmt = nullptr;
    unsigned tipo = 0;
    IMessageMetadata* saida = nullptr;
    std::vector<Campo> colunas;
    QStringList nomes;
    QHash<QString, int> indice;
    IMessageMetadata* entradaOrig = nullptr;
    std::vector<Campo> parametrosOrig;
    // The input layout last built, reused while the values keep their types.
    IMessageMetadata* entrada = nullptr;
    std::vector<Campo> parametros;
    std::vector<TipoEnvio> assinatura;

    ~Preparado() {
        if (entrada) entrada->release();
        if (entradaOrig) entradaOrig->release();
        if (saida) saida->release();
        if (stmt) {
            try {
                Status st;
                stmt->free(&st);
            } catch (const FbException&) {
                stmt->release();
            }
        }
    }

    void montarEntrada(const std::vector<TipoEnvio>& tipos) {
        if (entrada && tipos == assinatura) return;
        Status st;
        IMetadataBuilder* b = entradaOrig->getBuilder(&st);
        for (unsigned i = 0; i < tipos.size(); ++i) {
            const TipoEnvio& t = tipos[i];
            if (t.tipo == 0) continue;
            b->setType(&st, i, t.tipo + 1);
            b->setLength(&st, i, t.tamanho);
            if (t.tipo == SQL_VARYING) b->setCharSet(&st, i, t.charset);
            if (t.tipo == SQL_INT64) b->setScale(&st, i, -t.escala);
        }
        IMessageMetadata* nova = b->getMetadata(&st);
        b->release();
        if (entrada) entrada->release();
        entrada = nova;
        parametros = descrever(entrada);
        assinatura = tipos;
    }
};

void TSQLQuery::preparar(ITransaction* tra) {
    if (m_prep) return;
    auto p = std::make_unique<Preparado>();
    Status st;
    p->stmt = m_conexao->attachment()->prepare(&st, tra, unsigned(m_sqlServidor.size()), m_sqlServidor.constData(),
                                               unsigned(m_conexao->Dialect), IStatement::PREPARE_PREFETCH_METADATA);
    p->tipo = p->stmt->getType(&st);
    p->saida = p->stmt->getOutputMetadata(&st);
    p->colunas = descrever(p->saida);
    for (unsigned i = 0; i < p->colunas.size(); ++i) {
        const QString nome = QString::fromUtf8(p->saida->getAlias(&st, i));
        p->indice.insert(nome.toUpper(), int(i));
        p->nomes << nome;
    }
    p->entradaOrig = p->stmt->getInputMetadata(&st);
    p->parametrosOrig = descrever(p->entradaOrig);
    m_prep = std::move(p);
}

void TSQLQuery::executar(bool abrir) {
    if (!m_conexao) throw EDatabaseError(QStringLiteral("Consulta sem banco de dados"));
    if (m_sql.trimmed().isEmpty()) throw EDatabaseError(QStringLiteral("Nenhum comando SQL informado"));
    Close();
    TSQLTransaction* tr = m_conexao->Transaction;
    if (!tr) throw EDatabaseError(QStringLiteral("Conexão sem transação"));
    try {
        ITransaction* tra = tr->garantir();
        IAttachment* att = m_conexao->attachment();
        preparar(tra);
        Preparado& p = *m_prep;
        Status st;

        // Parameters, in marker order.
        const size_t n = p.parametrosOrig.size();
        std::vector<const TValorSQL*> valores(n);
        std::vector<QByteArray> textos(n);
        std::vector<TipoEnvio> tipos(n);
        static const TValorSQL nulo;
        for (size_t i = 0; i < n; ++i) {
            valores[i] = &nulo;
            if (i < m_ordem.size())
                for (const TParam& par : m_params)
                    if (par.Name() == m_ordem[i]) valores[i] = &par.Valor();
            const TValorSQL& v = *valores[i];
            if (v.tipo == TValorSQL::Tipo::Texto) textos[i] = Utf8ParaWin1252(v.texto);
            else if (v.tipo == TValorSQL::Tipo::Bytes) textos[i] = v.bytes;
            tipos[i] = tipoEnvio(v, p.parametrosOrig[i], textos[i]);
        }
        std::vector<unsigned char> entrada;
        IMessageMetadata* metaEntrada = nullptr;
        if (n > 0) {
            p.montarEntrada(tipos);
            metaEntrada = p.entrada;
            entrada.assign(p.entrada->getMessageLength(&st), 0);
            for (size_t i = 0; i < n; ++i) escreverValor(*valores[i], p.parametros[i], entrada.data(), textos[i], att, tra);
        }

        m_nomes = p.nomes;
        m_indice = p.indice;
        const size_t ncol = p.colunas.size();
        std::vector<unsigned char> buf(p.saida->getMessageLength(&st));
        void* in = entrada.empty() ? nullptr : entrada.data();
        auto lerLinha = [&] {
            std::vector<TValorSQL> linha;
            linha.reserve(ncol);
            for (const Campo& c : p.colunas) linha.push_back(lerValor(c, buf.data(), att, tra));
            m_linhas.push_back(std::move(linha));
        };
        if (p.tipo == isc_info_sql_stmt_select || p.tipo == isc_info_sql_stmt_select_for_upd) {
            IResultSet* rs = p.stmt->openCursor(&st, tra, metaEntrada, in, p.saida, 0);
            while (rs->fetchNext(&st, buf.data()) == IStatus::RESULT_OK) lerLinha();
            rs->close(&st);
            m_afetadas = 0;
        } else {
            p.stmt->execute(&st, tra, metaEntrada, in, ncol ? p.saida : nullptr, ncol ? buf.data() : nullptr);
            if (ncol) lerLinha();
            m_afetadas = static_cast<int64_t>(p.stmt->getAffectedRecords(&st));
        }
        // Transaction-control statements end the transaction themselves.
        if (p.tipo == isc_info_sql_stmt_commit || p.tipo == isc_info_sql_stmt_rollback) tr->abandonar();
    } catch (const FbException& e) {
        Close();
        Unprepare();
        relancar(e);
    }
    m_ativa = abrir || !m_linhas.empty();
    apontarCampos();
}

void TSQLQuery::apontarCampos() {
    m_campos.clear();
    m_campos.reserve(m_nomes.size());
    for (const QString& nome : m_nomes) m_campos.emplace_back(nome, &m_nulo);
    First();
}

void TSQLQuery::First() {
    m_atual = 0;
    m_eof = m_linhas.empty();
    for (size_t i = 0; i < m_campos.size(); ++i)
        m_campos[i].Apontar(m_linhas.empty() ? &m_nulo : &m_linhas[0][i]);
}

// Past the last row the fields keep showing it, as a dataset's cursor does.
void TSQLQuery::Next() {
    if (m_atual + 1 >= int(m_linhas.size())) {
        m_eof = true;
        return;
    }
    ++m_atual;
    for (size_t i = 0; i < m_campos.size(); ++i) m_campos[i].Apontar(&m_linhas[m_atual][i]);
}

bool TSQLQuery::Eof() const { return m_eof; }

const TField* TSQLQuery::FindField(const QString& nome) const {
    auto it = m_indice.constFind(nome.toUpper());
    if (it == m_indice.constEnd()) return nullptr;
    return &m_campos[it.value()];
}

const TField& TSQLQuery::FieldByName(const QString& nome) const {
    const TField* f = FindField(nome);
    if (!f) throw EDatabaseError(QStringLiteral("Campo \"%1\" não encontrado").arg(nome));
    return *f;
}

const TField& TSQLQuery::Fields(int i) const { return m_campos.at(size_t(i)); }
