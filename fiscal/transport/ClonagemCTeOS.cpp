// The CT-e OS record copied into a new draft under the next number, as one transaction.
#include "fiscal/transport/ClonagemCTe.h"

#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/transport/PartesCTe.h"
#include "fiscal/transport/libCTEOS.h"
#include "platform/core/Excecao.h"
#include "platform/core/Relogio.h"

using fiscal::c;
using fiscal::executar;
using fiscal::p;

namespace transporte {

bool TClonagemCTeOS::Clonar() {
    const int origem = m.ID_CTEOS;
    // The copy carries the source's taker: refused for it, before its number.
    TCTEOS fonte;
    fonte.ID_CTEOS = origem;
    fonte.Carregar();
    if (const QString recusa = fiscal::DocumentoRecusadoPeloLeiaute(
            67, Config->CNPJEmissor(),
            PartesDosClientes({{fiscal::TParteDocumento::Tomador, fonte.ID_TOMADOR}}));
        !recusa.isEmpty())
        throw Exception(recusa);
    int novo = 0;
    int numero = 0;
    try {
        // One transaction: a failure leaves no copy behind and gives the number back.
        executar(m, QStringLiteral("Erro ao clonar CTEOS!\r"), [&](TOperacaoFiscal& op) {
            numero = Config->ReservarNumero(TDocumentoNumerado::CTeOS);
            const QString colunas = QStringLiteral(
                "CFOP, TPCTE, TPSERV, VTPREST, VREC, NATOP, CST, CMUNINI, CMUNFIM, UFINI, UFFIM, XMUNINI, "
                "XMUNFIM, TAF, VEIC_PLACA, VEIC_UF, VEIC_RENAVAM, XDESCRSERV, CPLXOBX, NROREGESTADUAL");
            TSQLQuery& q = op.sql(
                QStringLiteral("INSERT INTO CTEOS (CRT, ID_TOMADOR, SERIE, NCT, DHEMI, DHVIAGEM, ") +
                colunas + QStringLiteral(") SELECT CRT, ID_TOMADOR, :SERIE, :NCT, :DHEMI, :DHVIAGEM, ") +
                colunas + QStringLiteral(" FROM CTEOS WHERE ID = :ID RETURNING ID"));
            const TDateTime agora = QDateTimeToDateTime(Relogio::atual().agora());
            p(q, "SERIE").SetAsInteger(Config->SerieCTEOS());
            p(q, "NCT").SetAsInteger(numero);
            p(q, "DHEMI").SetAsDateTime(agora);
            p(q, "DHVIAGEM").SetAsDateTime(agora);
            p(q, "ID").SetAsInteger(origem);
            q.Open();
            // RETURNING gives one empty row when nothing was copied.
            if (q.IsEmpty() || c(q, "ID").IsNull())
                throw EDatabaseError(QStringLiteral("CTEOS %1 não encontrada.").arg(origem));
            novo = c(q, "ID").AsInteger();
        });
    } catch (...) {
        // The setting went back with the rollback; its cache follows it.
        if (numero > 0)
            Config->AvancarNumero(TDocumentoNumerado::CTeOS, numero);
        throw;
    }
    m.Limpar();
    m.ID_CTEOS = novo;
    return true;
}

} // namespace transporte
