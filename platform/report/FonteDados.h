#pragma once
// Rows a report section walks through: a random-access table read by field name, so that group
// footers can still read the last row of their group after the key changed.
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace relatorio {

class FonteDados {
  public:
    virtual ~FonteDados() = default;
    virtual int quantidade() const = 0;
    // Value of a field (name without regard to case) in a row; an invalid QVariant when unknown.
    virtual QVariant valor(int linha, const QString& campo) const = 0;
};

// An in-memory table: the layouts copy their query results into one.
class TabelaDados : public FonteDados {
  public:
    explicit TabelaDados(const QStringList& campos = {});

    // `tamanhos`, when given, holds each field's size in characters (0: unbounded), in field order: a text
    // set into a sized field keeps only its first characters, as a fixed-size text field would.
    void definirCampos(const QStringList& campos, const QList<int>& tamanhos = {});
    const QStringList& campos() const { return m_campos; }
    // Appends a row (values in field order; missing values stay empty) and returns its index.
    int adicionarLinha(const QVariantList& valores = {});
    void definir(int linha, const QString& campo, const QVariant& valor);
    void limpar() { m_linhas.clear(); }

    int quantidade() const override { return int(m_linhas.size()); }
    QVariant valor(int linha, const QString& campo) const override;

  private:
    int indice(const QString& campo) const { return m_indice.value(campo.toUpper(), -1); }
    QVariant noTamanho(int campo, const QVariant& valor) const;

    QStringList m_campos;
    QList<int> m_tamanhos;
    QHash<QString, int> m_indice;
    std::vector<QVariantList> m_linhas;
};

} // namespace relatorio
