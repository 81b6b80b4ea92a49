// The data steps of the events: NF_EVENTOS, the correction letters (NF_CARTA_CORRECAO) and the keys of
// other issuers' notes to be rejected (NF_REJEICAO).
#include "database/KdDB.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/nfe/EventosNF.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Relogio.h"
#include "platform/dataset/MemDataset.h"

#include <QDateTime>

#include <cmath>

using fiscal::c;
using fiscal::executar;
using fiscal::p;

namespace {

// Takes the time from the current Relogio instead of the system clock directly, so the dates
// written here follow whichever clock is in force.
TDateTime agora() {
    return QDateTimeToDateTime(Relogio::atual().agora());
}

} // namespace

// The limit is exclusive: 14 characters are too short and 15 pass. EnviarCartaCorrecao trims the
// text before asking.
bool fiscal::TEventosNF::textoCorrecaoCurto(const QString& texto) {
    return TKdBase::ContarCaracteres(texto) < 15;
}

bool fiscal::TEventosNF::chaveValida(const QString& chave) {
    return TKdBase::ValidarChaveAcesso(chave, false);
}

void fiscal::TEventosNF::gravarEventoNF(const QByteArray& xml) {
    executar(m_f, QStringLiteral("Erro ao salvar evento de cancelamento!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q =
            op.sql(QStringLiteral("INSERT INTO NF_EVENTOS (ID_NF, DATA, XML) VALUES (:ID_NF, :DATA, :XML)"));
        p(q, "ID_NF").SetAsInteger(m_f.ID_NF);
        // The whole part of a TDateTime is the day and the fraction is the time, so floor keeps
        // the date alone: 45000.75 becomes 45000.
        p(q, "DATA").SetAsDate(std::floor(agora()));
        p(q, "XML").SetAsBlob(xml);
        q.ExecSQL();
    });
}

// Overwrites the whole answer of the letter in m_f.ID, so a later answer replaces an earlier one.
// Acceptance passes protocol and document; a refusal passes both empty.
void fiscal::TEventosNF::gravarRetornoCarta(int cStat, const QString& xMotivo, const QString& nProt,
                                            const QByteArray& xml) {
    executar(m_f, QStringLiteral("Erro ao salvar retorno CCE!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral(
            "UPDATE NF_CARTA_CORRECAO SET DATA_HORA = :DATA_HORA, NPROT = :NPROT, CSTAT = :CSTAT, XMOTIVO = "
            ":XMOTIVO, XML = :XML WHERE ID = :ID"));
        p(q, "DATA_HORA").SetAsDateTime(agora());
        p(q, "NPROT").SetAsString(nProt);
        p(q, "CSTAT").SetAsInteger(cStat);
        // Longer reasons are cut to their first 255 characters, so a 300-character reason loses
        // its last 45.
        p(q, "XMOTIVO").SetAsString(xMotivo.left(255));
        // No document is stored as NULL rather than as an empty blob, which also removes any XML
        // the row had before.
        if (xml.isEmpty())
            p(q, "XML").Clear();
        else
            p(q, "XML").SetAsBlob(xml);
        p(q, "ID").SetAsInteger(m_f.ID);
        q.ExecSQL();
    });
}

// Besides the two outputs, this sets m_f.CHAVE and m_f.NSEQ_EVENTO, from which the caller builds
// the file names. The left joins keep the letter in the result even when its note has no matching
// client.
void fiscal::TEventosNF::lerCartaParaEmail(QByteArray& xml, QString& email) {
    executar(m_f, QStringLiteral("Erro ao carregar dados da CCE!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral(
            "SELECT CCE.XML, NF.CHAVE, CCE.SEQUENCIA, C.EMAIL FROM NF_CARTA_CORRECAO CCE LEFT JOIN NF ON "
            "NF.ID = CCE.ID_NF LEFT JOIN CLIENTES C ON C.ID = NF.ID_CLIENTE WHERE CCE.ID = :ID"));
        p(q, "ID").SetAsInteger(m_f.ID);
        q.Open();
        xml = c(q, "XML").AsBytes();
        m_f.CHAVE = c(q, "CHAVE").AsString();
        m_f.NSEQ_EVENTO = c(q, "SEQUENCIA").AsInteger();
        email = c(q, "EMAIL").AsString();
    });
}

// Refreshes m_f.CSTAT for the row in m_f.ID; a row that no longer exists gives 0, the same value a
// newly inserted key has.
void fiscal::TEventosNF::lerStatusRejeicao() {
    executar(m_f, QStringLiteral("Erro ao veriricar status da rejeição!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT CSTAT FROM NF_REJEICAO WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(m_f.ID);
        q.Open();
        m_f.CSTAT = q.Eof() ? 0 : c(q, "CSTAT").AsInteger();
    });
}

// Only the XML comes as an argument; reason, protocol and status are taken from m_f, so the caller
// must set them first. The time is the database's own, unlike the letters, which use the
// application clock.
void fiscal::TEventosNF::gravarRejeicao(const QByteArray& xml) {
    executar(m_f, QStringLiteral("Erro ao atualizar dados!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("UPDATE NF_REJEICAO SET DATA_HORA = CURRENT_TIMESTAMP, XMOTIVO "
                                             "= :XMOTIVO, PROTOCOLO = :PROTOCOLO, "
                                             "CSTAT = :CSTAT, XML = :XML WHERE ID = :ID"));
        // The reason is cut at 128 characters here, against 255 for a correction letter.
        p(q, "XMOTIVO").SetAsString(m_f.XMOTIVO.left(128));
        p(q, "PROTOCOLO").SetAsString(m_f.NPROT);
        p(q, "CSTAT").SetAsInteger(m_f.CSTAT);
        // A refusal arrives without XML and sets the column to NULL.
        if (xml.isEmpty())
            p(q, "XML").Clear();
        else
            p(q, "XML").SetAsBlob(xml);
        p(q, "ID").SetAsInteger(m_f.ID);
        q.ExecSQL();
    });
}

// Lists the letters of the note in m_f.ID_NF only, ordered by row ID. The rows are copied into
// dados while the query is still open, so the caller does not depend on the query afterwards.
void fiscal::TEventosNF::ListarCartasCorrecao(TMemDataset& dados) {
    executar(m_f, QStringLiteral("Erro ao carregar CCE!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral(
            "SELECT CCE.ID, CCE.DATA_HORA, NF.SERIE, NF.NNF, CCE.SEQUENCIA, NF.CHAVE, CCE.CSTAT, CCE.NPROT, "
            "CCE.XCORRECAO, CCE.XMOTIVO, CCE.XML FROM NF_CARTA_CORRECAO CCE LEFT JOIN NF ON NF.ID = "
            "CCE.ID_NF WHERE CCE.ID_NF = :ID_NF ORDER BY CCE.ID"));
        p(q, "ID_NF").SetAsInteger(m_f.ID_NF);
        q.Open();
        q.CopiarPara(dados);
    });
}

// Works in two operations: the first finds the next sequence for the note, the second inserts the
// letter. The new row's ID is left in m_f.ID, but m_f.NSEQ_EVENTO, which sending reads, is not
// changed here.
void fiscal::TEventosNF::InserirCartaCorrecao() {
    int sequencia = 1;
    executar(m_f, QStringLiteral("Erro ao calcular sequência!\r"), [&](TOperacaoFiscal& op) {
        // COALESCE covers a note without letters: no rows give 0 + 1 = 1, and letters 1 and 2 give
        // 3. Since it follows the highest number, deleting letter 2 of 3 leaves a gap and the next
        // one is 4.
        TSQLQuery& q = op.sql(QStringLiteral(
            "SELECT COALESCE(MAX(SEQUENCIA), 0) + 1 S FROM NF_CARTA_CORRECAO WHERE ID_NF = :ID_NF"));
        p(q, "ID_NF").SetAsInteger(m_f.ID_NF);
        q.Open();
        sequencia = c(q, "S").AsInteger();
    });
    executar(m_f, QStringLiteral("Erro ao inserir CCE!\r"), [&](TOperacaoFiscal& op) {
        // The status starts at 0 and stays so until gravarRetornoCarta stores an answer.
        TSQLQuery& q = op.sql(QStringLiteral(
            "INSERT INTO NF_CARTA_CORRECAO (ID_NF, DATA_HORA, SEQUENCIA, XCORRECAO, CSTAT) VALUES (:ID_NF, "
            ":DATA_HORA, :SEQUENCIA, :XCORRECAO, 0) RETURNING ID"));
        p(q, "ID_NF").SetAsInteger(m_f.ID_NF);
        p(q, "DATA_HORA").SetAsDateTime(agora());
        p(q, "SEQUENCIA").SetAsInteger(sequencia);
        p(q, "XCORRECAO").SetAsString(m_f.XCORRECAO);
        // RETURNING makes the insert give back a row, so it is run with Open and read like a query
        // instead of with ExecSQL.
        q.Open();
        m_f.ID = c(q, "ID").AsInteger();
    });
}

// Changes only the text and the time of the letter in m_f.ID; its sequence and any answer already
// stored remain.
void fiscal::TEventosNF::AlterarCartaCorrecao() {
    executar(m_f, QStringLiteral("Erro ao alterar CCE!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral(
            "UPDATE NF_CARTA_CORRECAO SET DATA_HORA = :DATA_HORA, XCORRECAO = :XCORRECAO WHERE "
            "ID = :ID"));
        p(q, "DATA_HORA").SetAsDateTime(agora());
        p(q, "XCORRECAO").SetAsString(m_f.XCORRECAO);
        p(q, "ID").SetAsInteger(m_f.ID);
        q.ExecSQL();
    });
}

// Returns the document stored for the letter in m_f.ID. A missing row gives an empty array, which
// printing and exporting report as absent XML.
QByteArray fiscal::TEventosNF::XMLCartaCorrecao() {
    return executar(m_f, QStringLiteral("Erro ao carregar dados da CCE!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT XML FROM NF_CARTA_CORRECAO WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(m_f.ID);
        q.Open();
        return q.Eof() ? QByteArray() : c(q, "XML").AsBytes();
    });
}

void fiscal::TEventosNF::ExcluirCartaCorrecao() {
    DataModulo->ExecutarSQL(QStringLiteral("DELETE FROM NF_CARTA_CORRECAO WHERE ID = ") +
                            QString::number(m_f.ID));
}

// Replaces m_f.ID whatever it held: with the row that has m_f.CHAVE, or with 0 when the key is not
// registered. Its callers use 0 as the sign of an unknown key.
void fiscal::TEventosNF::buscarRejeicao() {
    executar(m_f, QStringLiteral("Erro ao consultar chave!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT ID FROM NF_REJEICAO WHERE CHAVE = :CHAVE"));
        p(q, "CHAVE").SetAsString(m_f.CHAVE);
        q.Open();
        m_f.ID = q.Eof() ? 0 : c(q, "ID").AsInteger();
    });
}

// A key is registered once. When it already exists the operator is warned and m_f.ID stays on the
// existing row; otherwise it ends on the new one.
void fiscal::TEventosNF::InserirRejeicao() {
    buscarRejeicao();
    if (m_f.ID >= 1) {
        Dialogos::atual().MostrarAviso(QStringLiteral("Chave já cadastrada"));
        return;
    }
    executar(m_f, QStringLiteral("Erro ao inserir chave!\r"), [&](TOperacaoFiscal& op) {
        // Reason and protocol start as empty texts and the status as 0; gravarRejeicao fills them
        // when the authority answers.
        TSQLQuery& q = op.sql(QStringLiteral("INSERT INTO NF_REJEICAO (DATA_HORA, CHAVE, XMOTIVO, PROTOCOLO, "
                                             "CSTAT) VALUES (CURRENT_TIMESTAMP, "
                                             ":CHAVE, '', '', 0) RETURNING ID"));
        p(q, "CHAVE").SetAsString(m_f.CHAVE);
        q.Open();
        m_f.ID = c(q, "ID").AsInteger();
    });
}

// Lists the keys of all notes, newest first. DATA_HORA is rewritten whenever an answer is stored,
// so a row answered just now moves to the top.
void fiscal::TEventosNF::ListarRejeicoes(TMemDataset& dados) {
    executar(m_f, QStringLiteral("Erro ao listar rejeições!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q =
            op.sql(QStringLiteral("SELECT ID, DATA_HORA, CHAVE, XMOTIVO, PROTOCOLO, CSTAT, XML FROM "
                                  "NF_REJEICAO ORDER BY DATA_HORA DESC"));
        q.Open();
        q.CopiarPara(dados);
    });
}

QByteArray fiscal::TEventosNF::XMLRejeicao() {
    return executar(m_f, QStringLiteral("Erro ao listar rejeições!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT XML FROM NF_REJEICAO WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(m_f.ID);
        q.Open();
        // A row that is gone gives an empty array instead of an error.
        return q.Eof() ? QByteArray() : c(q, "XML").AsBytes();
    });
}

// Deletes by m_f.ID, so the caller must have the intended row selected; an ID that matches nothing
// removes nothing.
void fiscal::TEventosNF::ExcluirRejeicao() {
    DataModulo->ExecutarSQL(QStringLiteral("DELETE FROM NF_REJEICAO WHERE ID = ") + QString::number(m_f.ID));
}
