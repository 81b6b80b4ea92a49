// The CT-e record copied into a new draft under the next number, as one transaction.
#include "fiscal/transport/ClonagemCTe.h"

#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/transport/PartesCTe.h"
#include "fiscal/transport/libCTE.h"
#include "platform/core/Excecao.h"
#include "platform/core/Relogio.h"

#include <utility>

using fiscal::c;
using fiscal::executar;
using fiscal::p;

namespace transporte {

bool TClonagemCTe::Clonar() {
    const int origem = m.ID_CTE;
    // The copy carries the source's parties: refused for any of them, before its number.
    if (const QString recusa =
            fiscal::DocumentoRecusadoPeloLeiaute(57, Config->CNPJEmissor(), PartesDoCTeGuardado(origem));
        !recusa.isEmpty())
        throw Exception(recusa);
    int novo = 0;
    int numero = 0;
    try {
        // One transaction: a failure at any step leaves no half-copied CT-e behind and gives the number back;
        // each step raises its own message.
        executar(m, QString(), [&](TOperacaoFiscal&) {
            executar(m, QStringLiteral("Erro ao clonar CTE!\r"), [&](TOperacaoFiscal& op) {
                numero = Config->ReservarNumero(TDocumentoNumerado::CTe);
                TSQLQuery& q = op.sql(
                    QStringLiteral(
                        "INSERT INTO CTE (ID_TOMADOR, ID_REMETENTE, ID_DESTINATARIO, ID_EXPEDIDOR, "
                        "ID_RECEBEDOR, ") +
                    ColunasCTe() +
                    QStringLiteral(
                        ") SELECT ID_TOMADOR, ID_REMETENTE, ID_DESTINATARIO, ID_EXPEDIDOR, ID_RECEBEDOR, "
                        "CRT, :SERIE, :NCT, CFOP, TPCTE, INDGLOBALIZADO, TPSERV, TOMA, INDIETOMA, VTPREST, "
                        "VREC, VCARGAAVERB, :DHEMI, NATOP, CST, CMUNINI, VCARGA, CMUNFIM, UFINI, UFFIM, "
                        "XMUNINI, XMUNFIM, PROPRED, XOUTCAT, RNTRC, XOBS FROM CTE WHERE ID = :ID "
                        "RETURNING ID"));
                p(q, "SERIE").SetAsInteger(Config->SerieCTE());
                p(q, "NCT").SetAsInteger(numero);
                p(q, "DHEMI").SetAsDateTime(QDateTimeToDateTime(Relogio::atual().agora()));
                p(q, "ID").SetAsInteger(origem);
                q.Open();
                // With no source row the engine still returns one row, its ID null.
                if (q.IsEmpty() || c(q, "ID").IsNull())
                    throw EDatabaseError(QStringLiteral("CTE %1 não encontrado.").arg(origem));
                novo = c(q, "ID").AsInteger();
            });
            const std::pair<QString, QString> filhas[] = {
                {QStringLiteral("Erro clonar info carga!\r"),
                 QStringLiteral(
                     "INSERT INTO CTE_INF_CARGA (ID_CTE, CUNID, TPMED, QCARGA) SELECT :NOVO, CUNID, "
                     "TPMED, QCARGA FROM CTE_INF_CARGA WHERE ID_CTE = :ID ORDER BY ID")},
                {QStringLiteral("Erro clonar chaves!\r"),
                 QStringLiteral(
                     "INSERT INTO CTE_CHAVES (ID_CTE, CHAVE) SELECT :NOVO, CHAVE FROM CTE_CHAVES WHERE "
                     "ID_CTE = :ID ORDER BY ID")},
            };
            for (const auto& [erro, sql] : filhas)
                executar(m, erro, [&](TOperacaoFiscal& op) {
                    TSQLQuery& f = op.sql(sql);
                    p(f, "NOVO").SetAsInteger(novo);
                    p(f, "ID").SetAsInteger(origem);
                    f.ExecSQL();
                });
            executar(m, QStringLiteral("Erro clonar icms!\r"), [&](TOperacaoFiscal& op) {
                // The ICMS row always exists on the copy (zeros when the source had none).
                TSQLQuery& i = op.sql(QStringLiteral(
                    "INSERT INTO CTE_ICMS (ID_CTE, VBC, PICMS, VICMS, PREDBC, VCRED, PREDBCOUTRAUF, "
                    "VBCOUTRAUF, PICMSOUTRAUF, VICMSOUTRAUF) SELECT N.ID, COALESCE(I.VBC, 0), "
                    "COALESCE(I.PICMS, 0), COALESCE(I.VICMS, 0), COALESCE(I.PREDBC, 0), "
                    "COALESCE(I.VCRED, 0), COALESCE(I.PREDBCOUTRAUF, 0), COALESCE(I.VBCOUTRAUF, 0), "
                    "COALESCE(I.PICMSOUTRAUF, 0), "
                    "COALESCE(I.VICMSOUTRAUF, 0) FROM CTE N LEFT JOIN CTE_ICMS I ON I.ID_CTE = :ID "
                    "WHERE N.ID = :NOVO ROWS 1"));
                p(i, "NOVO").SetAsInteger(novo);
                p(i, "ID").SetAsInteger(origem);
                i.ExecSQL();
            });
        });
    } catch (...) {
        if (numero > 0)
            Config->AvancarNumero(TDocumentoNumerado::CTe, numero);
        throw;
    }
    m.Limpar();
    m.ID_CTE = novo;
    return true;
}

} // namespace transporte
