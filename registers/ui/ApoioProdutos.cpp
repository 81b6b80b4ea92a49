/*
 * Applies a column's mask to the base model's display value; other roles and unmasked columns pass
 * straight through.
 */
#include "registers/ui/ApoioProdutos.h"

#include "platform/report/Formatacao.h"

QVariant TModeloGradeMascaras::data(const QModelIndex& indice, int papel) const {
    if (papel == Qt::DisplayRole && m_mascaras.contains(indice.column())) {
        const QVariant v = TModeloGrade::data(indice, papel);
        Currency c;
        // A value that does not convert to Currency is shown unmasked.
        if (relatorio::ValorComoCurrency(v, c))
            return relatorio::FormatarMascara(c, m_mascaras[indice.column()]);
        return v;
    }
    return TModeloGrade::data(indice, papel);
}
