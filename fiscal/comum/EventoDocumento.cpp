/*
 * Sends one event, matches each answer item to it and stores the registered one, or the refusal
 * when the step keeps refusals. RegistrarEvento sets the order, while the callbacks of the
 * TPassoEvento do the sending, storing and printing. GravarCancelamento and GravarEncerramento
 * take the open operation of that commit and differ only in the status they write to the
 * document's row.
 */
#include "fiscal/comum/EventoDocumento.h"

#include "dfe/base/McDFeRespostasSemAviso.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "platform/core/Dialogos.h"

#include <optional>

namespace fiscal {

using dfe::eventos::TRespostaConferida;

QString ErroEvento(const QString& nome, int cStat, const QString& xMotivo) {
    // One arg call fills the three values, so a "%1" inside the authority's reason stays plain
    // text.
    return QStringLiteral("Ocorreu o seguinte erro ao enviar %1:\rCódigo: %2\rMotivo: %3")
        .arg(nome, QString::number(cStat), xMotivo);
}

namespace {

// The row takes the situation `cStat` with the event's reason and protocol.
int gravarSituacaoDoEvento(TOperacaoFiscal& op, const QString& tabela, int id, int cStat,
                           const TRespostaConferida& r) {
    TSQLQuery& q =
        op.sql(QStringLiteral("UPDATE ") + tabela +
               QStringLiteral(" SET CSTAT = :CSTAT, XMOTIVO = :XMOTIVO, NPROT = :NPROT WHERE ID = :ID"));
    p(q, "CSTAT").SetAsInteger(cStat);
    // The reason is cut to its first 255 characters; the protocol goes in whole.
    p(q, "XMOTIVO").SetAsString(r.xMotivo.left(255));
    p(q, "NPROT").SetAsString(r.nProt);
    p(q, "ID").SetAsInteger(id);
    q.ExecSQL();
    return cStat;
}

} // namespace

int GravarCancelamento(TOperacaoFiscal& op, const QString& tabela, int id, const TDFeCodigosStatus& codigos,
                       const TRespostaConferida& r) {
    return gravarSituacaoDoEvento(op, tabela, id, codigos.CanceladoPeloEvento(), r);
}

int GravarEncerramento(TOperacaoFiscal& op, const QString& tabela, int id, const TDFeCodigosStatus& codigos,
                       const TRespostaConferida& r) {
    return gravarSituacaoDoEvento(op, tabela, id, codigos.EncerradoPeloEvento(), r);
}

bool RegistrarEvento(TMotorFiscal& motor, const TPassoEvento& passo) {
    // The guard lives inside this lambda, so it ends with the send, even one that raises, and does
    // not cover the notices below.
    const TRetornoEnvio retorno = [&] {
        std::optional<TRespostasSemAviso> semAviso;
        if (passo.respostaDoEventoNoLugarDoLote)
            semAviso.emplace();
        return passo.enviar();
    }();

    // Both point into retorno.itens, which stays unchanged until the function returns.
    const TRespostaConferida* registrada = nullptr;
    const TRespostaConferida* recusa = nullptr;
    QStringList motivos;
    // The first registered item ends the search, and a refusal before it does not count: with a
    // refusal followed by a registration, the event is stored as registered.
    for (const TRespostaConferida& r : retorno.itens) {
        const QString motivo = dfe::eventos::ConferirRespostaEvento(passo.evento, r, passo.familia);
        if (motivo.isEmpty()) {
            registrada = &r;
            break;
        }
        if (!recusa && dfe::eventos::RecusaDoEvento(passo.evento, r, passo.familia))
            recusa = &r;
        motivos << motivo;
    }

    if (registrada) {
        // The commit comes first: if it raises, neither the success notice nor the report follows.
        executar(motor, passo.erroGravar, [&](TOperacaoFiscal& op) { passo.gravar(op, *registrada); });
        if (passo.respostaDoEventoNoLugarDoLote)
            Dialogos::atual().MostrarAviso(QStringLiteral("Código: %1\rMotivo: %2")
                                               .arg(QString::number(registrada->cStat), registrada->xMotivo));
        if (passo.imprimir)
            passo.imprimir();
        return true;
    }
    if (recusa) {
        if (passo.gravarRecusa)
            executar(motor, passo.erroGravar, [&](TOperacaoFiscal& op) { passo.gravarRecusa(op, *recusa); });
        Dialogos::atual().MostrarAviso(ErroEvento(passo.nome, recusa->cStat, recusa->xMotivo));
        return false;
    }
    // No answer of this event for this document: whatever came is another's and changes nothing here.
    const QString porque =
        motivos.isEmpty() ? (retorno.xMotivo.trimmed().isEmpty() ? QStringLiteral("nenhum retorno do evento.")
                                                                 : retorno.xMotivo.trimmed())
                          : motivos.join(QStringLiteral("; "));
    // The reason told is the items' own, joined by "; "; with no items, the answer's status text;
    // with that blank too, a fixed phrase.
    Dialogos::atual().MostrarAviso(QStringLiteral("Retorno do evento não recebido: ") + porque +
                                   QStringLiteral("\rNada foi gravado para ") + passo.nome +
                                   QStringLiteral(" da chave ") + passo.evento.chave + u'.');
    return false;
}

} // namespace fiscal
