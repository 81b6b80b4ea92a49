#pragma once
// The rows of a note's items and of their tax groups, read once per table while the note is built,
// instead of once per item and table: a 50-item note costs a handful of reads, not hundreds.
#include "platform/dataset/MemDataset.h"

#include <QHash>
#include <QString>

#include <map>
#include <memory>

namespace fiscal {

const QString kTabelaItens = QStringLiteral("NF_ITENS");

// The item rows (I) with the IBPT shares of their NCM, under the condition given.
inline QString selecaoItens(const QString& condicao) {
    return QStringLiteral("SELECT I.*, COALESCE(B.FED, 0) IBPT_FED, COALESCE(B.EST, 0) IBPT_EST FROM "
                          "NF_ITENS I LEFT JOIN IBPT B ON B.NCM = I.NCM WHERE ") +
           condicao;
}

struct TLinhasDaNota {
    struct TTabela {
        TMemDataset linhas;
        QHash<int, int> porItem; // item id -> number of its first row (as ORDER BY ID gives it)
    };
    std::map<QString, std::unique_ptr<TTabela>> tabelas;

    // Whether the item was read with the note: only then does a missing group row mean none is stored.
    bool conhece(int idItem) const {
        const auto t = tabelas.find(kTabelaItens);
        return t != tabelas.end() && t->second->porItem.contains(idItem);
    }
    // The table positioned on the item's row; null when the item has no row there or the table was
    // not read.
    const TMemDataset* linha(const QString& tabela, int idItem) const {
        const auto t = tabelas.find(tabela);
        if (t == tabelas.end())
            return nullptr;
        const auto n = t->second->porItem.constFind(idItem);
        if (n == t->second->porItem.cend())
            return nullptr;
        t->second->linhas.SetRecNo(*n);
        return &t->second->linhas;
    }
};

} // namespace fiscal
