#pragma once
// The product list's search in memory: each product's searched texts (name, barcode, code, NCM) folded
// as the engine compares them, so that a term found in few products is read by their IDs instead of the
// engine reading every row to look for it. The database's own search stays the judge: what this finds is
// a superset the list re-checks in SQL.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class TDataModulo;

class TIndiceBuscaProdutos {
  public:
    // Above this many candidates the list's own index walk reaches its first block soon enough, and the
    // list of IDs would only grow the statement (the engine takes at most 1500 values in one IN list).
    static constexpr int kMaximoCandidatos = 1000;

    // Brings the index up to date with the database: reloads it when any station created, deleted or
    // changed the searched texts of a product since the last load (one read of a counter otherwise).
    // False when it cannot serve now (a change not yet committed by another station, a database without
    // the counter): the caller searches in SQL.
    bool Atualizar(TDataModulo& dm);
    // The IDs, ascending, of the products whose texts may hold the term; nothing when more than `limite`
    // may, or when the term holds a character the fold does not place (the caller searches in SQL).
    std::optional<std::vector<int>> Candidatos(const QString& termo, int limite = kMaximoCandidatos) const;

    bool Carregado() const { return m_versao >= 0; }
    int Produtos() const { return int(m_entradas.size()); }
    size_t Memoria() const;

    // The text as the engine's CONTAINING sees it under the Brazilian collation, or a little looser: ASCII
    // letters upper-cased, accented letters reduced to their base letter. Any other character becomes
    // kDesconhecido (the engine may equate it with a letter: "º" with "O").
    static QByteArray Dobrar(const QString& texto);
    static constexpr char kDesconhecido = '\x7f';

  private:
    void carregar(TDataModulo& dm);

    struct TEntrada {
        int id;
        uint32_t inicio; // in m_textos: name, barcode, code, NCM one after another
        uint16_t nome, barra, codigo, ncm;
    };
    std::vector<TEntrada> m_entradas;
    std::vector<int> m_sempre; // products with a character the fold does not place: candidates of every term
    QByteArray m_textos;
    int64_t m_versao = -1; // of the counter when loaded; -1 while not loaded
    bool m_semContador = false;
};
