#pragma once
// The open sale of the checkout: a memory dataset of the sale's lines, kept in a local file so that an
// interrupted sale survives a restart. Whoever appends a line posts it; the checkout saves the file.
#include "platform/core/Currency.h"
#include "platform/dataset/MemDataset.h"

#include <QString>

// One line of the open sale, in the dataset's field order.
struct TItemCaixa {
    int ID = 0;
    int ID_PRODUTO = 0;
    QString CODIGO;
    QString XPROD;
    Currency QTD;
    Currency VALOR;
    Currency DESCONTO;
    Currency TOTAL;
};

class TBufCaixa : public TMemDataset {
  public:
    static constexpr const char* kArquivo = "ItensCaixa.db";
    static constexpr int kTamanhoCodigo = 60;
    static constexpr int kTamanhoDescricao = 120;

    explicit TBufCaixa(QObject* pai = nullptr);

    // Open: the eight fields are defined and lines can be appended. Opening keeps the lines it holds.
    bool Active() const { return m_ativo; }
    void Open();
    // Drops the lines and closes.
    void Close();

    // Appends and posts one line (texts cut to their field's length) and makes it the current row.
    // TOTAL is always the line total of VALOR, QTD and DESCONTO (caixa::TotalLinha), whatever the caller
    // computed, so the open sale totals what the stored sale will. Raises when the dataset is closed.
    void Adicionar(const TItemCaixa& item);
    // The line at the cursor.
    TItemCaixa Atual() const;
    // Replaces the values of the line at the cursor (texts and TOTAL as in Adicionar).
    void Alterar(const TItemCaixa& item);

    // The sale being stored from these lines (0: none); written to the file with them.
    int VendaPendente() const { return m_vendaPendente; }
    void SetVendaPendente(int id) { m_vendaPendente = id; }

    // Writes every line to the file under a temporary name and renames it into place, so a crash
    // never leaves half a sale; raises with the file system's message when it cannot.
    void SalvarArquivo(const QString& arquivo = QString::fromLatin1(kArquivo)) const;
    // Replaces the lines with the file's and opens; false (and an empty open dataset) when there is no
    // file. A file that is not an open-sale file raises.
    bool CarregarArquivo(const QString& arquivo = QString::fromLatin1(kArquivo));

  private:
    void definirCampos();
    bool m_ativo = false;
    int m_vendaPendente = 0;
};
