// The note's payments (the layout's pag group) and its bills (duplicatas, the cobr group).
#include "database/KdDB.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/nfe/libFiscal.h"
#include "platform/dataset/MemDataset.h"

using fiscal::aparar;
using fiscal::c;
using fiscal::executar;
using fiscal::p;

namespace {
// The payment form that means "no payment".
constexpr int kSemPagamento = 90;
} // namespace

// Runs two queries on NF_PAG for the note in ID_NF: the rows go to dados, their sum to
// TotalPagamentos. The left joins keep a payment whose form or card brand is not registered; a
// payment stored with TBAND -1, for instance, is still listed if no brand has that id, with an
// empty XBAND. VTROCO is neither listed nor taken off the total.
void TFiscal::ListarPagamentos(TMemDataset& dados) {
    executar(*this, QStringLiteral("Erro carregar pagamentos!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral(
            "SELECT P.ID, P.TPAG, COALESCE(F.DESCR, '') XPAG, P.VPAG, P.TBAND, COALESCE(B.DESCR, '') XBAND, "
            "P.CAUT FROM NF_PAG P LEFT JOIN FORMAS_PAGAMENTO F ON F.ID = P.TPAG LEFT JOIN BANDEIRAS_CARTAO B "
            "ON B.ID = P.TBAND WHERE P.ID_NF = :ID_NF ORDER BY P.ID"));
        p(q, "ID_NF").SetAsInteger(ID_NF);
        q.Open();
        q.CopiarPara(dados);
    });
    // A SUM without GROUP BY yields one row even for a note with no payments, so T is read without
    // testing for the end; COALESCE turns that NULL sum into 0.
    TotalPagamentos = executar(*this, QStringLiteral("Erro somar pagamentos!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q =
            op.sql(QStringLiteral("SELECT COALESCE(SUM(VPAG), 0) T FROM NF_PAG WHERE ID_NF = :ID_NF"));
        p(q, "ID_NF").SetAsInteger(ID_NF);
        q.Open();
        return c(q, "T").AsCurrency();
    });
}

// Adds one payment from the object's fields to the note in ID_NF. With forms 1 and 3 already
// stored, inserting form 90 leaves a single row, while any other form is just appended.
void TFiscal::InserirPagamento() {
    // Form 90 replaces every payment of the note, in one transaction: a failed insert keeps the old rows.
    executar(*this, QString(), [&](TOperacaoFiscal&) {
        // The delete has to come before the insert: it filters by ID_NF alone, so run afterwards
        // it would remove the new row too.
        if (TPag == kSemPagamento) {
            executar(*this, QStringLiteral("Erro ao limpar pagamentos!\r"), [&](TOperacaoFiscal& op) {
                TSQLQuery& q = op.sql(QStringLiteral("DELETE FROM NF_PAG WHERE ID_NF = :ID_NF"));
                p(q, "ID_NF").SetAsInteger(ID_NF);
                q.ExecSQL();
            });
        }
        executar(*this, QStringLiteral("Erro ao inserir pagamento!\r"), [&](TOperacaoFiscal& op) {
            TSQLQuery& q =
                op.sql(QStringLiteral("INSERT INTO NF_PAG (ID_NF, TPAG, VPAG, TBAND, CAUT, VTROCO) "
                                      "VALUES (:ID_NF, :TPAG, :VPAG, :TBAND, :CAUT, :VTROCO)"));
            p(q, "ID_NF").SetAsInteger(ID_NF);
            p(q, "TPAG").SetAsInteger(TPag);
            p(q, "VPAG").SetAsCurrency(VPag);
            p(q, "TBAND").SetAsInteger(TBand);
            p(q, "CAUT").SetAsString(aparar(CAut));
            p(q, "VTROCO").SetAsCurrency(VTroco);
            q.ExecSQL();
        });
    });
}

// Works on the payment's own row id in ID_Pagamento, not on ID_NF. The number of deleted rows is
// not looked at, so true also comes back when no row had that id.
bool TFiscal::ExcluirPagamento() {
    executar(*this, QStringLiteral("Erro ao excluir pagamento!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("DELETE FROM NF_PAG WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(ID_Pagamento);
        q.ExecSQL();
    });
    return true;
}

void TFiscal::ListarDuplicatas(TMemDataset& dados) {
    executar(*this, QStringLiteral("Erro ao carregar duplicatas!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral(
            "SELECT ID, NDUP, DVENC, VDUP FROM NF_DUPLICATAS WHERE ID_NF = :ID_NF ORDER BY ID"));
        p(q, "ID_NF").SetAsInteger(ID_NF);
        q.Open();
        q.CopiarPara(dados);
    });
}

// Takes its values as arguments and leaves the object's payment and note fields alone. RETURNING
// makes the insert yield a row, which is why it is run with Open and not ExecSQL.
int TFiscal::InserirDuplicata(int idNF, const QString& nDup, TDateTime dVenc, Currency vDup) {
    return executar(*this, QStringLiteral("Erro ao inserir duplicata!\r"), [&](TOperacaoFiscal& op) {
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

// Finds the bill by its row id alone and does not touch ID_NF, so a bill stays with its note. An
// unknown id changes nothing.
void TFiscal::AlterarDuplicata(int id, const QString& nDup, TDateTime dVenc, Currency vDup) {
    executar(*this, QStringLiteral("Erro ao alterar duplicata!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral(
            "UPDATE NF_DUPLICATAS SET NDUP = :NDUP, DVENC = :DVENC, VDUP = :VDUP WHERE ID = :ID"));
        p(q, "NDUP").SetAsString(nDup);
        p(q, "DVENC").SetAsDate(dVenc);
        p(q, "VDUP").SetAsCurrency(vDup);
        p(q, "ID").SetAsInteger(id);
        q.ExecSQL();
    });
}

void TFiscal::ExcluirDuplicata(int id) {
    DataModulo->ExcluirRegistro(QStringLiteral("NF_DUPLICATAS"), id, QString());
}
