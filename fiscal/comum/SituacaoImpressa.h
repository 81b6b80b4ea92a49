#pragma once
// What the print of a stored or downloaded document marks on it: cancelled, closed. A registered
// cancellation or closing moves the row (or arrives beside the document in the distribution), never the
// processed document, which keeps its authorisation: every road that prints such a document takes its
// marks from here and sets them on its printer with MarcarSituacao, so no print shows as valid a document
// the row or the distribution knows cancelled or closed.
#include "dfe/mensagens/McDFeDocumentoLote.h"

#include <QByteArray>
#include <QString>

namespace fiscal {

class TMotorFiscal;

struct TSituacaoImpressa {
    bool Cancelada = false;
    bool Encerrada = false;
};

// From the status the row `id` of `tabela` (NF, CTE, CTEOS, MDF) holds and the events stored for it
// (its <tabela>_EVENTOS rows, SituacaoDoEvento against the row's key): cancelled by its cancellation,
// closed by its closing (a family without a closing is never closed, a cancelled document never closed);
// none for a row that is not there. An event taken from a file or sent later marks the print as the row's
// status would.
TSituacaoImpressa SituacaoDaLinha(TMotorFiscal& motor, const QString& tabela, int id,
                                  const TDFeCodigosStatus& codigos);

// The marks one stored event (a processed event, or the distribution's summary of one, which is the
// authority's own word) gives the print of the document of `chave`: a registered cancellation (the
// NF-e's also by substitution) cancels, a registered MDF-e closing closes. An event of another key, one
// the authority refused, or one without its registration marks nothing.
TSituacaoImpressa SituacaoDoEvento(const QByteArray& xml, const QString& chave);

// The marks on a document printer (the DANFE, the DACTE, the DAMDFE: each its `Cancelada`, the DAMDFE also
// its `Encerrado`).
template <class Impressora> void MarcarSituacao(Impressora& impressora, const TSituacaoImpressa& situacao) {
    impressora.Cancelada = situacao.Cancelada;
    if constexpr (requires { impressora.Encerrado; })
        impressora.Encerrado = situacao.Encerrada;
}

} // namespace fiscal
