#pragma once
// Delimited text file: read into memory as lines, handed out one field at a time; or lines collected and
// saved.
#include <QByteArray>
#include <QList>
#include <QString>

enum class TKdCSVCharCase { cccNormal, cccUppercase, cccLowerCase };

class TKdCSV {
  public:
    TKdCSV();

    const QString& LocalLeitura() const { return m_localLeitura; }
    // Loads the file (an empty list when it does not exist).
    void SetLocalLeitura(const QString& nome) { Carregar(nome); }
    const QString& LocalEscrita() const { return m_localEscrita; }
    void SetLocalEscrita(const QString& nome) { DefinirArquivoSaida(nome); }
    int Count();

    QChar Delimitador = u';'; // QChar(0): none set
    QChar TipoAspas = u'\'';
    bool ComecaComDelimitador = false;
    bool ConverteCP1252ToUTF8 = false;
    bool LimpaCaracteresEspeciais = false;
    TKdCSVCharCase CharCase = TKdCSVCharCase::cccNormal;

    // Field `coluna` (from 0) of line `linha` (from 1) into texto; texto keeps its value on any warning.
    // A line below 1 or a column past the line's fields raise Exception.
    void LerCampo(int linha, int coluna, bool trocarPonto, QString& texto);
    void AdicionarLinha(const QString& linha);
    // Writes the lines to LocalEscrita; raises Exception when it cannot.
    void Salvar();
    void Limpar();

    // Fields of one line under the delimiter and quote rules.
    QList<QByteArray> Dividir(const QByteArray& linha) const;

  private:
    void Carregar(const QString& nome);
    void DefinirArquivoSaida(const QString& nome);

    QString m_localLeitura;
    QString m_localEscrita;
    QList<QByteArray> m_linhas;
    int m_count = 0;
};
