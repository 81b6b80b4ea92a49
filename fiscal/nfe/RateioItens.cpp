// One value for the whole note spread over its items: the discount as a percentage of each item's
// value, freight, insurance and other costs pro rata to the items' values. The arithmetic runs in the
// database; each item is rounded on its own and the remainder goes to no item.
#include "fiscal/nfe/RateioItens.h"

#include "database/KdDB.h"
#include "fiscal/comum/OperacaoFiscal.h"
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

bool fiscal::TRateioItens::SomarDescontoItens(int idNF) {
    return somar("VDESC", idNF);
}
void fiscal::TRateioItens::ZerarDescontoItens(int idNF) {
    zerar("VDESC", idNF);
}
void fiscal::TRateioItens::AplicarDescontoItens(int idNF, Currency percentual) {
    executar(m_f, QStringLiteral("Erro ao aplicar desconto!\r"), [&](TOperacaoFiscal& op) {
        // P / 100 is an exact division that keeps four decimals: 3.3333 % acts as 3.33 %.
        TSQLQuery& q = op.sql(QStringLiteral("UPDATE NF_ITENS SET VDESC = ROUND(QCOM * VUNCOM * (CAST(:P AS "
                                             "NUMERIC(15,4)) / 100), 2) WHERE ID_NF = :ID_NF"));
        p(q, "P").SetAsCurrency(percentual);
        p(q, "ID_NF").SetAsInteger(idNF);
        q.ExecSQL();
    });
}

bool fiscal::TRateioItens::SomarFreteItens(int idNF) {
    return somar("VFRETE", idNF);
}
void fiscal::TRateioItens::ZerarFreteItens(int idNF) {
    zerar("VFRETE", idNF);
}
void fiscal::TRateioItens::RatearFreteItens(int idNF, Currency valor) {
    ratear(m_f, "VFRETE", idNF, valor, QStringLiteral("Erro ao aplicar frete geral!\r"));
}

bool fiscal::TRateioItens::SomarSeguroItens(int idNF) {
    return somar("VSEG", idNF);
}
void fiscal::TRateioItens::ZerarSeguroItens(int idNF) {
    zerar("VSEG", idNF);
}
void fiscal::TRateioItens::RatearSeguroItens(int idNF, Currency valor) {
    ratear(m_f, "VSEG", idNF, valor, QStringLiteral("Erro ao aplicar seguro geral!\r"));
}

bool fiscal::TRateioItens::SomarOutrosItens(int idNF) {
    return somar("VOUTRO", idNF);
}
void fiscal::TRateioItens::ZerarOutrosItens(int idNF) {
    zerar("VOUTRO", idNF);
}
void fiscal::TRateioItens::RatearOutrosItens(int idNF, Currency valor) {
    ratear(m_f, "VOUTRO", idNF, valor, QStringLiteral("Erro ao aplicar acrescimo geral!\r"));
}

// TFiscal's members of this part.

bool TFiscal::SomarDescontoItens(int idNF) {
    return fiscal::TRateioItens(*this).SomarDescontoItens(idNF);
}

void TFiscal::ZerarDescontoItens(int idNF) {
    fiscal::TRateioItens(*this).ZerarDescontoItens(idNF);
}

void TFiscal::AplicarDescontoItens(int idNF, Currency percentual) {
    fiscal::TRateioItens(*this).AplicarDescontoItens(idNF, percentual);
}

bool TFiscal::SomarFreteItens(int idNF) {
    return fiscal::TRateioItens(*this).SomarFreteItens(idNF);
}

void TFiscal::ZerarFreteItens(int idNF) {
    fiscal::TRateioItens(*this).ZerarFreteItens(idNF);
}

void TFiscal::RatearFreteItens(int idNF, Currency valor) {
    fiscal::TRateioItens(*this).RatearFreteItens(idNF, valor);
}

bool TFiscal::SomarSeguroItens(int idNF) {
    return fiscal::TRateioItens(*this).SomarSeguroItens(idNF);
}

void TFiscal::ZerarSeguroItens(int idNF) {
    fiscal::TRateioItens(*this).ZerarSeguroItens(idNF);
}

void TFiscal::RatearSeguroItens(int idNF, Currency valor) {
    fiscal::TRateioItens(*this).RatearSeguroItens(idNF, valor);
}

bool TFiscal::SomarOutrosItens(int idNF) {
    return fiscal::TRateioItens(*this).SomarOutrosItens(idNF);
}

void TFiscal::ZerarOutrosItens(int idNF) {
    fiscal::TRateioItens(*this).ZerarOutrosItens(idNF);
}

void TFiscal::RatearOutrosItens(int idNF, Currency valor) {
    fiscal::TRateioItens(*this).RatearOutrosItens(idNF, valor);
}
