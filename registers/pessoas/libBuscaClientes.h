#pragma once
// The client lookup of the network modes: every client read once into memory, names upper-cased without
// accents, then filtered in memory on each keystroke so that typing never queries the server. The filter
// compares plain text in code: what was typed is never turned into a pattern, so quotes, "%", "*" or "_"
// in a name match themselves.
#include "platform/dataset/MemDataset.h"

#include <QAbstractProxyModel>
#include <QString>

#include <vector>

// TKdBase::RemoverAcentos(texto, true), in one pass over the text.
QString RemoverAcentosMaiusculas(const QString& texto);

class TBuscaClientes : public QAbstractProxyModel {
  public:
    explicit TBuscaClientes(QObject* pai = nullptr);

    // The whole client table by name (ID, RAZAO, FANTASIA, CNPJ, CPF), RAZAO and FANTASIA rewritten in
    // capitals without accents in the memory copy only; then no filter.
    void Carregar();
    // The rows shown for a search text: all for an empty text, the client with that ID for digits, and
    // otherwise the clients whose name, trade name, CNPJ or CPF contains the text, ignoring case.
    void Filtrar(const QString& busca);

    TMemDataset BufDados;
    int Quantidade() const { return int(m_visiveis.size()); }
    // ID of the shown row (0 outside).
    int IDDaLinha(int linha) const;

    QModelIndex index(int linha, int coluna, const QModelIndex& pai = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex&) const override { return {}; }
    int rowCount(const QModelIndex& pai = QModelIndex()) const override;
    int columnCount(const QModelIndex& pai = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex& indice) const override;
    QModelIndex mapFromSource(const QModelIndex& indice) const override;

  private:
    // Per row, the texts the filter looks in and the ID, prepared once at the load.
    struct Chave {
        int id;
        QString texto;
    };
    std::vector<Chave> m_chaves;
    std::vector<int> m_visiveis;
};
