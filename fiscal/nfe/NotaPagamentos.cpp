// The note's payments (the layout's pag group) and its bills (duplicatas, the cobr group).
#include "fiscal/nfe/NotaPagamentos.h"

#include "database/KdDB.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "platform/dataset/MemDataset.h"

using fiscal::aparar;
using fiscal::c;
using fiscal::executar;
using fiscal::p;

namespace {
// The payment form that means "no payment".
constexpr int kSemPagamento = 90;
} // namespace

void fiscal::TNotaPagamentos::ListarPagamentos(TMemDataset& dados) {
    executar(m_f, QStringLiteral("Erro carregar pagamentos!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral(
            "SELECT P.ID, P.TPAG, COALESCE(F.DESCR, '') XPAG, P.VPAG, P.TBAND, COALESCE(B.DESCR, '') XBAND, "
            "P.CAUT FROM NF_PAG P LEFT JOIN FORMAS_PAGAMENTO F ON F.ID = P.TPAG LEFT JOIN BANDEIRAS_CARTAO B "
            "ON B.ID = P.TBAND WHERE P.ID_NF = :ID_NF ORDER BY P.ID"));
        p(q, "ID_NF").SetAsInteger(m_f.ID_NF);
        q.Open();
        q.CopiarPara(dados);
    });
    // Each payment as the note writes it (two places), as the build and the notes list sum them.
    m_f.TotalPagamentos = executar(m_f, QStringLiteral("Erro somar pagamentos!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(
            QStringLiteral("SELECT COALESCE(SUM(ROUND(VPAG, 2)), 0) T FROM NF_PAG WHERE ID_NF = :ID_NF"));
        p(q, "ID_NF").SetAsInteger(m_f.ID_NF);
        q.Open();
        return c(q, "T").AsCurrency();
    });
}

void fiscal::TNotaPagamentos::InserirPagamento() {
    // Form 90 replaces every payment of the note, in one transaction: a failed insert keeps the old rows.
    executar(m_f, QString(), [&](TOperacaoFiscal&) {
        if (m_f.TPag == kSemPagamento) {
            executar(m_f, QStringLiteral("Erro ao limpar pagamentos!\r"), [&](TOperacaoFiscal& op) {
                TSQLQuery& q = op.sql(QStringLiteral("DELETE FROM NF_PAG WHERE ID_NF = :ID_NF"));
                p(q, "ID_NF").SetAsInteger(m_f.ID_NF);
                q.ExecSQL();
            });
        }
        executar(m_f, QStringLiteral("Erro ao inserir pagamento!\r"), [&](TOperacaoFiscal& op) {
            TSQLQuery& q =
                op.sql(QStringLiteral("INSERT INTO NF_PAG (ID_NF, TPAG, VPAG, TBAND, CAUT, VTROCO) "
                                      "VALUES (:ID_NF, :TPAG, :VPAG, :TBAND, :CAUT, :VTROCO)"));
            p(q, "ID_NF").SetAsInteger(m_f.ID_NF);
            p(q, "TPAG").SetAsInteger(m_f.TPag);
            p(q, "VPAG").SetAsCurrency(m_f.VPag);
            p(q, "TBAND").SetAsInteger(m_f.TBand);
            p(q, "CAUT").SetAsString(aparar(m_f.CAut));
            p(q, "VTROCO").SetAsCurrency(m_f.VTroco);
            q.ExecSQL();
        });
    });
}

bool fiscal::TNotaPagamentos::ExcluirPagamento() {
    executar(m_f, QStringLiteral("Erro ao excluir pagamento!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("DELETE FROM NF_PAG WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(m_f.ID_Pagamento);
        q.ExecSQL();
    });
    return true;
}

void fiscal::TNotaPagamentos::ListarDuplicatas(TMemDataset& dados) {
    executar(m_f, QStringLiteral("Erro ao carregar duplicatas!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral(
            "SELECT ID, NDUP, DVENC, VDUP FROM NF_DUPLICATAS WHERE ID_NF = :ID_NF ORDER BY ID"));
        p(q, "ID_NF").SetAsInteger(m_f.ID_NF);
        q.Open();
        q.CopiarPara(dados);
    });
}

int fiscal::TNotaPagamentos::InserirDuplicata(int idNF, const QString& nDup, TDateTime dVenc, Currency vDup) {
    return executar(m_f, QStringLiteral("Erro ao inserir duplicata!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("INSERT INTO NF_DUPLICATAS (ID_NF, NDUP, DVENC, VDUP) VALUES "
                                             "(:ID_NF, :NDUP, :DVENC, :VDUP) RETURNING ID"));
        p(q, "ID_NF").SetAsInteger(idNF);
        p(q, "NDUP").SetAsString(nDup);
        p(q, "DVENC").SetAsDate(dVenc);
        p(q, "VDUP").SetAsCurrency(vDup);
        q.Open();
        return c(q, "ID").AsInteger();
    });
}

void fiscal::TNotaPagamentos::AlterarDuplicata(int id, const QString& nDup, TDateTime dVenc, Currency vDup) {
    executar(m_f, QStringLiteral("Erro ao alterar duplicata!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral(
            "UPDATE NF_DUPLICATAS SET NDUP = :NDUP, DVENC = :DVENC, VDUP = :VDUP WHERE ID = :ID"));
        p(q, "NDUP").SetAsString(nDup);
        p(q, "DVENC").SetAsDate(dVenc);
        p(q, "VDUP").SetAsCurrency(vDup);
        p(q, "ID").SetAsInteger(id);
        q.ExecSQL();
    });
}

void fiscal::TNotaPagamentos::ExcluirDuplicata(int id) {
    DataModulo->ExcluirRegistro(QStringLiteral("NF_DUPLICATAS"), id, QString());
}

// TFiscal's members of this part.

void TFiscal::ListarPagamentos(TMemDataset& dados) {
    fiscal::TNotaPagamentos(*this).ListarPagamentos(dados);
}

void TFiscal::InserirPagamento() {
    fiscal::TNotaPagamentos(*this).InserirPagamento();
}

bool TFiscal::ExcluirPagamento() {
    return fiscal::TNotaPagamentos(*this).ExcluirPagamento();
}

void TFiscal::ListarDuplicatas(TMemDataset& dados) {
    fiscal::TNotaPagamentos(*this).ListarDuplicatas(dados);
}

int TFiscal::InserirDuplicata(int idNF, const QString& nDup, TDateTime dVenc, Currency vDup) {
    return fiscal::TNotaPagamentos(*this).InserirDuplicata(idNF, nDup, dVenc, vDup);
}

void TFiscal::AlterarDuplicata(int id, const QString& nDup, TDateTime dVenc, Currency vDup) {
    fiscal::TNotaPagamentos(*this).AlterarDuplicata(id, nDup, dVenc, vDup);
}

void TFiscal::ExcluirDuplicata(int id) {
    fiscal::TNotaPagamentos(*this).ExcluirDuplicata(id);
}
