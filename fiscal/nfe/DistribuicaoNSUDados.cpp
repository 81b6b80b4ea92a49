// The data steps of the download by NSU: the rows of NSUS and the position of the next request.
#include "database/KdDB.h"
#include "dfe/eventos/McDFeEventoRecebido.h"
#include "dfe/eventos/McDFeEventos.h"
#include "dfe/xml/McXmlLeitura.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/nfe/DistribuicaoNSU.h"
#include "fiscal/nfe/EventosNF.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Relogio.h"
#include "platform/dataset/MemDataset.h"
#include "platform/util/ChaveAcesso.h"

#include <cmath>

using fiscal::c;
using fiscal::executar;
using fiscal::p;

namespace {

// The day by the program's clock, the same the windows' periods start from.
TDateTime hoje() {
    // Going through the date drops the time of day, so the value is a whole day and compares
    // evenly with the floored bounds in ListarNSUs.
    return QDateToDateTime(Relogio::atual().agora().date());
}

} // namespace

// Derives the note's situation from the events stored under its key. Only Cancelada is ever filled
// in here; a key that is not 44 characters long, or one with no stored events, returns the default
// situation.
fiscal::TSituacaoImpressa fiscal::TDistribuicaoNSU::SituacaoDistribuida(const QString& chave) {
    TSituacaoImpressa situacao;
    if (chave.size() != 44)
        return situacao;
    // The XMLs are copied out first, so parsing them happens after the database operation has
    // ended.
    const std::vector<QByteArray> eventos = executar(m_f, QString(), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT XML FROM NSUS WHERE CHAVE = :CHAVE AND TIPO IN "
                                             "('RESUMO EVENTO', 'EVENTO COMPLETO')"));
        p(q, "CHAVE").SetAsString(chave);
        q.Open();
        std::vector<QByteArray> r;
        for (; !q.Eof(); q.Next())
            r.push_back(c(q, "XML").AsBytes());
        return r;
    });
    // The flag accumulates: once one event says cancelled, a later event that does not cannot
    // clear it.
    for (const QByteArray& xml : eventos)
        situacao.Cancelada = situacao.Cancelada || SituacaoDoEvento(xml, chave).Cancelada;
    return situacao;
}

// Gathers the candidate documents in order of preference, then returns the first issuer that can
// be read from one of them. The order of the two queries is therefore the rule of precedence, and
// within NSUS the lowest ID comes first.
QString fiscal::TDistribuicaoNSU::emitenteGuardado(const QString& chave) {
    if (chave.size() != 44)
        return {};
    const std::vector<QByteArray> documentos = fiscal::ler(m_f, QString(), [&](TOperacaoFiscal& op) {
        std::vector<QByteArray> r;
        for (const QString& sql :
             {QStringLiteral("SELECT XML FROM NF WHERE CHAVE = :CHAVE"),
              QStringLiteral("SELECT XML FROM NSUS WHERE CHAVE = :CHAVE AND TIPO IN ('NOTA COMPLETA', "
                             "'RESUMO NOTA') ORDER BY ID")}) {
            TSQLQuery& q = op.sql(sql);
            p(q, "CHAVE").SetAsString(chave);
            q.Open();
            for (; !q.Eof(); q.Next())
                r.push_back(c(q, "XML").AsBytes());
            q.Close();
        }
        return r;
    });
    // A document that yields no issuer is passed over, so an unreadable own note still lets a
    // downloaded one answer.
    for (const QByteArray& xml : documentos)
        if (const QString emitente = dfe::eventos::EmitenteDoDocumento(xml); !emitente.isEmpty())
            return emitente;
    return {};
}

// Does nothing when Base is null or no progress handler is set, so callers need not test for
// either.
void fiscal::TDistribuicaoNSU::progressoNSU(int maximo, int posicao, const QString& texto) {
    if (Base && Base->OnProgressoTexto)
        Base->OnProgressoTexto(maximo, posicao, texto);
}

// The batch's documents and the position after them go in one transaction: a failure anywhere stores
// none of them and leaves the position where it was, so the same batch comes again.
void fiscal::TDistribuicaoNSU::gravarLoteNSU(const std::vector<TDocumentoNSU>& docs, const QString& ultNSU,
                                             const QString& maxNSU) {
    // InserirNSU runs its own executar on the same engine, inside this one. It also sets m_f.ID on
    // each call, so after a batch of three documents m_f.ID holds the third row's ID. Passing
    // manual as false keeps its confirmation dialog out of the open transaction.
    executar(m_f, QString(), [&](TOperacaoFiscal& op) {
        // A failure needs no manifestation; only a note's summary waits for one.
        for (const TDocumentoNSU& d : docs)
            InserirNSU(d.nsu, d.tipo, d.chave, d.motivo, d.xml, d.tipo != QStringLiteral("RESUMO NOTA"),
                       false);
        // MATCHING (CAMPO) keeps one row per setting: the first batch creates it and later ones
        // overwrite it.
        TSQLQuery& q = op.sql(QStringLiteral(
            "UPDATE OR INSERT INTO CONFIG (CAMPO, VALOR) VALUES (:CAMPO, :VALOR) MATCHING (CAMPO)"));
        for (const auto& [campo, valor] : {std::pair{QStringLiteral("ULTIMO_NSU"), ultNSU},
                                           std::pair{QStringLiteral("MAX_NSU"), maxNSU}}) {
            // The same statement runs twice, once per setting, so it is closed before its
            // parameters are set again.
            q.Close();
            p(q, "CAMPO").SetAsString(campo);
            p(q, "VALOR").SetAsString(valor.trimmed());
            q.ExecSQL();
        }
    });
}

QByteArray fiscal::TDistribuicaoNSU::xmlNSU(int id) {
    return executar(m_f, QString(), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT XML FROM NSUS WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(id);
        q.Open();
        // An ID with no row gives an empty array, not an error.
        return q.Eof() ? QByteArray() : c(q, "XML").AsBytes();
    });
}

// An answer keeps its reason; the row is marked when the manifestation stands registered.
void fiscal::TDistribuicaoNSU::gravarManifestacao(bool somenteMarcar, bool manifestada) {
    // This branch ignores `manifestada` and leaves DATA and XMOTIVO as they were. Both branches
    // act on the row in m_f.ID, which must be set beforehand.
    if (somenteMarcar) {
        DataModulo->ExecutarSQL(QStringLiteral("UPDATE NSUS SET MANIFESTADA = TRUE WHERE ID = ") +
                                QString::number(m_f.ID));
        return;
    }
    executar(m_f, QStringLiteral("Erro ao atualizar dados!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral(
            "UPDATE NSUS SET DATA = :DATA, XMOTIVO = :XMOTIVO, MANIFESTADA = :MANIFESTADA WHERE ID = :ID"));
        // The row takes the day of the answer: one stored on the 3rd and answered on the 10th is
        // afterwards listed under the 10th.
        p(q, "DATA").SetAsDate(hoje());
        p(q, "XMOTIVO").SetAsString(m_f.XMOTIVO.left(128));
        p(q, "MANIFESTADA").SetAsBoolean(manifestada);
        p(q, "ID").SetAsInteger(m_f.ID);
        q.ExecSQL();
    });
}

void fiscal::TDistribuicaoNSU::ListarNSUs(TMemDataset& dados, TDateTime inicio, TDateTime fim) {
    executar(m_f, QStringLiteral("Erro ao carregar !\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q =
            op.sql(QStringLiteral("SELECT ID, DATA, NSU, TIPO, CHAVE, XMOTIVO, MANIFESTADA, XML FROM "
                                  "NSUS WHERE DATA BETWEEN :INICIO AND :FIM ORDER BY ID DESC"));
        // A TDateTime keeps the day in its whole part and the time in its fraction, so 45000.75
        // becomes 45000. BETWEEN includes both ends, so the last day is listed too.
        p(q, "INICIO").SetAsDate(std::floor(inicio));
        p(q, "FIM").SetAsDate(std::floor(fim));
        q.Open();
        q.CopiarPara(dados);
    });
}

// Returns false when the operator declines a repeated key. Otherwise it inserts the row, leaves
// its ID in m_f.ID and, for a downloaded note or summary, removes the older summaries of that key.
bool fiscal::TDistribuicaoNSU::InserirNSU(const QString& nsu, const QString& tipo, const QString& chave,
                                          const QString& motivo, const QByteArray& xml, bool manifestada,
                                          bool manual) {
    // Only a manual entry is checked for a repeated key; downloaded documents are stored without
    // asking.
    if (manual && DataModulo->ExisteRegistro(QStringLiteral("NSUS"), QStringLiteral("CHAVE"), chave, 0, 1) &&
        !Dialogos::atual().Confirmar(
            QStringLiteral("Esta CHAVE já esta cadastrada!\rDeseja adicionar mesmo assim?")))
        return false;
    int id = 0;
    executar(m_f, QStringLiteral("Erro ao inseir NSU!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral(
            "INSERT INTO NSUS (DATA, NSU, TIPO, CHAVE, XMOTIVO, XML, MANIFESTADA) VALUES (:DATA, :NSU, "
            ":TIPO, :CHAVE, :XMOTIVO, :XML, :MANIFESTADA) RETURNING ID"));
        p(q, "DATA").SetAsDate(hoje());
        p(q, "NSU").SetAsString(nsu.trimmed());
        p(q, "TIPO").SetAsString(tipo.trimmed());
        // A key is 44 digits or nothing: the column never holds what a download called a key.
        p(q, "CHAVE").SetAsString(TEventosNF::chaveValida(chave.trimmed()) ? chave.trimmed() : QString());
        p(q, "XMOTIVO").SetAsString(motivo.trimmed().left(128));
        // No XML is stored as NULL, not as an empty blob.
        if (xml.isEmpty())
            p(q, "XML").Clear();
        else
            p(q, "XML").SetAsBlob(xml);
        p(q, "MANIFESTADA").SetAsBoolean(manifestada);
        // RETURNING gives back a row, so the insert is opened like a query to read the new ID.
        q.Open();
        id = c(q, "ID").AsInteger();
    });
    m_f.ID = id;
    // A newer summary or the full note replaces the note's earlier summaries; an event or a failure about
    // the key leaves them.
    const QString t = tipo.trimmed();
    // Without a valid key the delete below would have no single note to act on, so such rows stop
    // here.
    if (manual || (t != QStringLiteral("NOTA COMPLETA") && t != QStringLiteral("RESUMO NOTA")) ||
        !TEventosNF::chaveValida(chave.trimmed()))
        return true;
    // The new row is spared by its ID, since it may be a summary itself. With summaries 10 and 12
    // stored, a new summary 15 removes both and stays; a full note 15 does the same.
    executar(m_f, QStringLiteral("Erro ao resumo da nota!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(
            QStringLiteral("DELETE FROM NSUS WHERE CHAVE = :CHAVE AND TIPO = 'RESUMO NOTA' AND ID <> :ID"));
        p(q, "CHAVE").SetAsString(chave.trimmed());
        p(q, "ID").SetAsInteger(id);
        q.ExecSQL();
    });
    return true;
}

void fiscal::TDistribuicaoNSU::ExcluirNSU(int id) {
    DataModulo->ExcluirRegistro(QStringLiteral("NSUS"), id, QString());
}

// Summaries do not count, so a key known only by its summary gives false.
bool fiscal::TDistribuicaoNSU::ExisteNotaCompletaNSU(const QString& chave) {
    return executar(m_f, QString(), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(
            QStringLiteral("SELECT COUNT(ID) Q FROM NSUS WHERE CHAVE = :CHAVE AND TIPO = 'NOTA COMPLETA'"));
        p(q, "CHAVE").SetAsString(chave.trimmed());
        q.Open();
        // COUNT returns one row even when nothing matches, so no end-of-data test is needed.
        return c(q, "Q").AsInteger() > 0;
    });
}
