#pragma once
// Reads a seed file as the loaders expect it: lines split at a carriage return, a line feed or both,
// fields split strictly at the delimiter with apostrophe quoting, each field trimmed of blanks and
// control characters. The text is UTF-8, or Windows-1252 when asked.
#include <QByteArray>
#include <QList>
#include <QString>

class TLeitorSemente {
  public:
    // False when the file does not exist.
    bool Carregar(const QString& caminho);
    int Count() const { return static_cast<int>(m_linhas.size()); }
    bool ConverteCP1252ToUTF8 = false;
    char Delimitador = ';';
    // Field of a line (from 1) and column (from 0); a column the line lacks raises an index error.
    QString LerCampo(int linha, int coluna, bool trocarPonto = false) const;

  private:
    QList<QByteArray> m_linhas;
};
