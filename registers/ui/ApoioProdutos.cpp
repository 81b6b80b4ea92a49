#include "registers/ui/ApoioProdutos.h"

#include "platform/dataset/MemDataset.h"
#include "platform/report/Formatacao.h"

#include <QTableView>

#include <cmath>

QVariant TModeloGradeMascaras::data(const QModelIndex& indice, int papel) const {
    if (papel == Qt::DisplayRole && m_mascaras.contains(indice.column())) {
        const QVariant v = TModeloGrade::data(indice, papel);
        Currency c;
        if (relatorio::ValorComoCurrency(v, c))
            return relatorio::FormatarMascara(c, m_mascaras[indice.column()]);
        return v;
    }
    return TModeloGrade::data(indice, papel);
}

void DefinirColunas(QTableView* grade, const TMemDataset& dados, TModeloGradeMascaras* modelo, int largura,
                    std::initializer_list<TColunaMascara> colunas) {
    const auto centro = Qt::AlignHCenter | Qt::AlignVCenter, esquerda = Qt::AlignLeft | Qt::AlignVCenter;
    for (int i = 0; i < dados.FieldCount(); ++i)
        grade->setColumnHidden(i, true);
    for (const TColunaMascara& c : colunas) {
        const int i = ColunaDe(dados, QString::fromLatin1(c.campo));
        if (i < 0)
            continue;
        modelo->DefinirColuna(i, c.titulo, c.centrado ? centro : esquerda, c.centrado ? centro : esquerda);
        if (!c.mascara.isEmpty())
            modelo->DefinirMascara(i, c.mascara);
        grade->setColumnHidden(i, !c.visivel);
        grade->setColumnWidth(i, int(std::trunc(largura * c.parte)));
    }
}
