// One value for the whole note spread over its items: the discount as a percentage of each item's
// value, freight, insurance and other costs pro rata to the items' values. The arithmetic runs in the
// database; each item is rounded on its own and the remainder goes to no item.
#include "database/KdDB.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/nfe/libFiscal.h"
#include "platform/dataset/MemDataset.h"

using fiscal::c;
using fiscal::executar;
using fiscal::p;

namespace {

bool somar(const char* coluna, int idNF) {
    DataModulo->AbrirSQL(QStringLiteral("SELECT COALESCE(SUM(") + QLatin1String(coluna) +
                         QStringLiteral("), 0) T FROM NF_ITENS WHERE ID_NF = ") + QString::number(idNF));
    const bool tem = DataModulo->Consulta->FieldByName(QStringLiteral("T")).AsCurrency() > Currency(0);
    DataModulo->Consulta->Close();
    return tem;
}

void zerar(const char* coluna, int idNF) {
    DataModulo->ExecutarSQL(QStringLiteral("UPDATE NF_ITENS SET ") + QLatin1String(coluna) +
                            QStringLiteral(" = 0 WHERE ID_NF = ") + QString::number(idNF));
}

} // namespace

namespace {

// The products total of the note, and each item's share of valor in proportion to its value.
void ratear(TFiscal& f, const char* coluna, int idNF, Currency valor, const QString& texto) {
    DataModulo->AbrirSQL(
        QStringLiteral("SELECT ROUND(SUM(QCOM * VUNCOM), 2) T FROM NF_ITENS WHERE ID_NF = ") +
        QString::number(idNF));
    const Currency total = DataModulo->Consulta->FieldByName(QStringLiteral("T")).AsCurrency();
    DataModulo->Consulta->Close();
    executar(f, texto, [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("UPDATE NF_ITENS SET ") + QLatin1String(coluna) +
                              QStringLiteral(" = ROUND(QCOM * VUNCOM * (CAST(:V AS NUMERIC(15,4)) / "
                                             "CAST(:TOTAL AS NUMERIC(15,4))), 2) WHERE ID_NF = :ID_NF"));
        p(q, "V").SetAsCurrency(valor);
        p(q, "TOTAL").SetAsCurrency(total);
        p(q, "ID_NF").SetAsInteger(idNF);
        q.ExecSQL();
    });
}

} // namespace

bool TFiscal::SomarDescontoItens(int idNF) {
    return somar("VDESC", idNF);
}
void TFiscal::ZerarDescontoItens(int idNF) {
    zerar("VDESC", idNF);
}
void TFiscal::AplicarDescontoItens(int idNF, Currency percentual) {
    executar(*this, QStringLiteral("Erro ao aplicar desconto!\r"), [&](TOperacaoFiscal& op) {
        // P / 100 is an exact division that keeps four decimals: 3.3333 % acts as 3.33 %.
        TSQLQuery& q = op.sql(QStringLiteral("UPDATE NF_ITENS SET VDESC = ROUND(QCOM * VUNCOM * (CAST(:P AS "
                                             "NUMERIC(15,4)) / 100), 2) WHERE ID_NF = :ID_NF"));
        p(q, "P").SetAsCurrency(percentual);
        p(q, "ID_NF").SetAsInteger(idNF);
        q.ExecSQL();
    });
}

bool TFiscal::SomarFreteItens(int idNF) {
    return somar("VFRETE", idNF);
}
void TFiscal::ZerarFreteItens(int idNF) {
    zerar("VFRETE", idNF);
}
void TFiscal::RatearFreteItens(int idNF, Currency valor) {
    ratear(*this, "VFRETE", idNF, valor, QStringLiteral("Erro ao aplicar frete geral!\r"));
}

bool TFiscal::SomarSeguroItens(int idNF) {
    return somar("VSEG", idNF);
}
void TFiscal::ZerarSeguroItens(int idNF) {
    zerar("VSEG", idNF);
}
void TFiscal::RatearSeguroItens(int idNF, Currency valor) {
    ratear(*this, "VSEG", idNF, valor, QStringLiteral("Erro ao aplicar seguro geral!\r"));
}

bool TFiscal::SomarOutrosItens(int idNF) {
    return somar("VOUTRO", idNF);
}
void TFiscal::ZerarOutrosItens(int idNF) {
    zerar("VOUTRO", idNF);
}
void TFiscal::RatearOutrosItens(int idNF, Currency valor) {
    ratear(*this, "VOUTRO", idNF, valor, QStringLiteral("Erro ao aplicar acrescimo geral!\r"));
}
