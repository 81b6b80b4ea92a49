#pragma once
// A dataset held in memory: named columns and rows of typed values, walked through the TDataSet cursor
// and shown by grids through the Qt table model it also is.
#include "platform/dataset/DataSet.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <vector>

class TMemDataset : public QAbstractTableModel, public TDataSet {
  public:
    struct TFieldDef {
        QString nome;
        TValorSQL::Tipo tipo = TValorSQL::Tipo::Texto;
        int tamanho = 0; // characters of a text column; 0 when unbounded
    };
    enum class TLocateOption { CaseInsensitive = 1, PartialKey = 2 };

    explicit TMemDataset(QObject* pai = nullptr);
    ~TMemDataset() override;

    // Structure. Defining the fields drops the old fields and rows.
    void DefinirCampos(const QStringList& nomes);
    void DefinirCampos(const std::vector<TFieldDef>& campos);
    const std::vector<TFieldDef>& FieldDefs() const { return m_defs; }
    void SetTamanho(const QString& campo, int tamanho);
    // Drops the rows, keeping the fields.
    void Clear();

    // Rows on demand: a list that would be long loads its first block and leaves the rest to mais,
    // called when a view scrolls to the end (fetchMore), the cursor steps past the last loaded row or
    // Last is asked. mais appends the next block and returns whether more remain. Total is the whole
    // list's size as the caller counted it. Defining the fields, Clear or a new source drop the old one.
    void BuscarSobDemanda(int total, std::function<bool(TMemDataset&)> mais);
    bool TemMais() const { return static_cast<bool>(m_mais); }
    // The whole list's size counted after its first block came (a count deferred by the caller).
    void DefinirTotal(int total) { m_total = total; }
    // The size of the whole list: the counted total while rows remain to be loaded, else RecordCount.
    int Total() const { return m_mais ? std::max(m_total, m_nLinhas) : m_nLinhas; }
    // Loads the next block; false when it brought no row.
    bool BuscarMais();
    // Loads every remaining row (a report of the whole list); the cursor stays.
    void BuscarTudo();

    // Appends a row (missing values are NULL, extra ones dropped) and makes it the current one.
    void AdicionarRegistro(const std::vector<TValorSQL>& valores);
    // Appends `linhas` rows at once, with one notice to the views: preencher gets the first of their
    // linhas * FieldCount() values, NULL and row after row, and fills them before the views see them
    // (it must not throw). The last row becomes the current one, as with AdicionarRegistro.
    void AdicionarRegistros(int linhas, const std::function<void(TValorSQL*)>& preencher);
    void AppendTexto(const QStringList& textos);
    // Changes a value of the current row.
    void SetValor(const QString& campo, const TValorSQL& valor);
    // Changes the value at `linha`, `coluna` (as Valor reads it); outside the rows and columns, nothing.
    void SetValor(int linha, int coluna, const TValorSQL& valor);
    void SetTexto(const QString& campo, const QString& texto);
    // Removes the current row; the cursor stays on the row that took its place.
    void Delete();

    // Cursor.
    void First() override;
    void Next() override;
    void Prior();
    void Last();
    bool Eof() const override;
    bool Bof() const { return m_bof; }
    bool IsEmpty() const override { return m_nLinhas == 0; }
    int RecordCount() const { return m_nLinhas; }
    // 1-based position of the current row; 0 when empty.
    int RecNo() const { return m_nLinhas == 0 ? 0 : m_atual + 1; }
    void SetRecNo(int n);

    // Fields of the current row.
    const TField& FieldByName(const QString& nome) const override;
    const TField* FindField(const QString& nome) const;
    int FieldCount() const { return static_cast<int>(m_defs.size()); }
    const TField& Fields(int i) const;
    QStringList FieldNames() const;
    // A value of any row, without moving the cursor.
    const TValorSQL& Valor(int linha, int coluna) const;

    // Moves to the first row whose column matches; stays put and returns false when none does.
    bool Locate(const QString& campo, const QString& valor, int opcoes = 0);

    // Table model: one row per record, one column per field, the text form of each value.
    int rowCount(const QModelIndex& pai = QModelIndex()) const override;
    int columnCount(const QModelIndex& pai = QModelIndex()) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& pai) const override;
    void fetchMore(const QModelIndex& pai) override;

  private:
    int coluna(const QString& nome) const;
    void apontar() const;
    TValorSQL& celula(int linha, size_t col) { return m_valores[size_t(linha) * m_defs.size() + col]; }
    const TValorSQL& celula(int linha, size_t col) const {
        return m_valores[size_t(linha) * m_defs.size() + col];
    }

    std::vector<TFieldDef> m_defs;
    // The rows one after another, FieldCount() values each: one block for the whole table, whose room
    // is kept when the rows are replaced.
    std::vector<TValorSQL> m_valores;
    int m_nLinhas = 0;
    int m_atual = 0;
    bool m_eof = true;
    bool m_bof = true;
    std::function<bool(TMemDataset&)> m_mais;
    int m_total = 0;
    mutable std::vector<TField> m_campos;
    TValorSQL m_nulo;
};
