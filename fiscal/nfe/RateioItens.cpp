// One value for the whole note spread over its items: the discount as a percentage of each item's
// value, freight, insurance and other costs pro rata to the items' values. Each item is rounded on its
// own by the program's one money rule and the remainder goes to no item; quantity × price never runs as
// an 8-place product in the database, which overflows at 1000 × 99 999 999.
#include "fiscal/nfe/RateioItens.h"

#include "database/KdDB.h"
#include "database/schema/ProdutoSQL.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "platform/core/ArredondamentoEscrito.h"
#include "platform/dataset/MemDataset.h"

#include <functional>
#include <optional>
#include <vector>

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

// An item's quantity and price; empty when either is not stored (its share is then none, as NULL).
struct TItemRateio {
    int id = 0;
    std::optional<std::pair<Currency, Currency>> qcomVuncom;
};

// Each item of the note gets, in `coluna`, what `parte` gives for its quantity and price.
void gravarPorItem(TFiscal& f, const char* coluna, int idNF, const QString& texto,
                   const std::function<Currency(Currency qcom, Currency vuncom)>& parte) {
    executar(f, texto, [&](TOperacaoFiscal& op) {
        std::vector<TItemRateio> itens;
        TSQLQuery& l = op.sql(QStringLiteral("SELECT ID, QCOM, VUNCOM FROM NF_ITENS WHERE ID_NF = :ID_NF"));
        p(l, "ID_NF").SetAsInteger(idNF);
        l.Open();
        for (; !l.Eof(); l.Next()) {
            TItemRateio i;
            i.id = c(l, "ID").AsInteger();
            if (!c(l, "QCOM").IsNull() && !c(l, "VUNCOM").IsNull())
                i.qcomVuncom = std::pair{c(l, "QCOM").AsCurrency(), c(l, "VUNCOM").AsCurrency()};
            itens.push_back(i);
        }
        l.Close();
        TSQLQuery& q = op.sql(QStringLiteral("UPDATE NF_ITENS SET ") + QLatin1String(coluna) +
                              QStringLiteral(" = :V WHERE ID = :ID"));
        for (const TItemRateio& i : itens) {
            if (i.qcomVuncom)
                p(q, "V").SetAsCurrency(parte(i.qcomVuncom->first, i.qcomVuncom->second));
            else
                p(q, "V").Clear();
            p(q, "ID").SetAsInteger(i.id);
            q.ExecSQL();
        }
    });
}

// The products total of the note, and each item's share of valor in proportion to its value.
void ratear(TFiscal& f, const char* coluna, int idNF, Currency valor, const QString& texto) {
    DataModulo->AbrirSQL(
        QStringLiteral("SELECT ") +
        esquema::SomaDeProdutosArredondada(QStringLiteral("QCOM"), QStringLiteral("VUNCOM")) +
        QStringLiteral(" T FROM NF_ITENS WHERE ID_NF = ") + QString::number(idNF));
    const Currency total = DataModulo->Consulta->FieldByName(QStringLiteral("T")).AsCurrency();
    DataModulo->Consulta->Close();
    gravarPorItem(f, coluna, idNF, texto, [&](Currency qcom, Currency vuncom) {
        if (total == Currency())
            throw std::domain_error("Divisão por zero");
        return ArredondarRealComoEscrito(qcom.toLongDouble() * vuncom.toLongDouble() * valor.toLongDouble() /
                                         total.toLongDouble());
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
    // P / 100 keeps four decimals, cut: 3.3333 % acts as 3.33 %.
    const Currency fracao = Currency::fromRaw(percentual.raw() / 100);
    gravarPorItem(m_f, "VDESC", idNF, QStringLiteral("Erro ao aplicar desconto!\r"),
                  [&](Currency qcom, Currency vuncom) {
                      return ArredondarRealComoEscrito(qcom.toLongDouble() * vuncom.toLongDouble() *
                                                       fracao.toLongDouble());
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
