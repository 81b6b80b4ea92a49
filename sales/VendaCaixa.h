#pragma once
// The open sale of one terminal as the checkout keeps it: the lines in TBufCaixa, written to their file
// after every change, and the hand-over of a finished sale to the database. Crash safety: the file is
// replaced atomically, so it always holds the sale as it was after the last change; while a sale is being
// stored the file carries the id of that sale, so that a restart after a crash in between finds out from
// the database whether the sale was stored (and then drops the lines) or not (and keeps them).
#include "sales/BufCaixa.h"

#include <QString>

#include <functional>

class TDataModulo;

class TVendaCaixa {
  public:
    explicit TVendaCaixa(const QString& arquivo = QString::fromLatin1(TBufCaixa::kArquivo));

    TBufCaixa& Buffer() { return m_buffer; }
    const QString& Arquivo() const { return m_arquivo; }

    // Loads the file (an empty sale when there is none or it cannot be read) and settles a sale that
    // was being stored when the program stopped: `vendaGravada` tells whether that sale is in the
    // database. True when the lines of a stored sale were dropped.
    bool Carregar(const std::function<bool(int idVenda)>& vendaGravada);
    // Writes the file; false (with the reason) when it could not, the previous file staying whole.
    bool Salvar(QString* erro = nullptr);

    // The line at the cursor, changed and written.
    void AlterarLinha(const TItemCaixa& item);
    // Removes the line at the cursor.
    void ExcluirLinha();
    // Sum of TOTAL over every line.
    Currency Total() const;

    // The sale is about to be committed with this id: the file says so before the commit.
    void MarcarVendaPendente(int idVenda);
    // The sale was not stored: the lines stay and the mark goes.
    void DesmarcarVendaPendente();

  private:
    TBufCaixa m_buffer;
    QString m_arquivo;
};
