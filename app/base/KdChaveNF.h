#pragma once
// The program's own access-key object: the parts of a 44-digit key in, the key out, or a key split into
// parts.
#include <QString>

class TChaveNF {
  public:
    TChaveNF() = default;

    const QString& CUF() const { return m_cuf; }
    const QString& AnoMes() const { return m_anoMes; }
    const QString& CNPJ() const { return m_cnpj; }
    const QString& Modelo() const { return m_modelo; }
    const QString& Serie() const { return m_serie; }
    const QString& Numero() const { return m_numero; }
    const QString& FormaEmissao() const { return m_formaEmissao; }
    const QString& Codigo() const { return m_codigo; }
    // Part setters store a value only when its length is the part's own; others are ignored.
    void SetCUF(const QString& v) { definir(m_cuf, v, 2); }
    void SetAnoMes(const QString& v) { definir(m_anoMes, v, 4); }
    void SetCNPJ(const QString& v) { definir(m_cnpj, v, 14); }
    void SetModelo(const QString& v) { definir(m_modelo, v, 2); }
    void SetSerie(const QString& v) { definir(m_serie, v, 3); }
    void SetNumero(const QString& v) { definir(m_numero, v, 9); }
    void SetFormaEmissao(const QString& v) { definir(m_formaEmissao, v, 1); }
    void SetCodigo(const QString& v) { definir(m_codigo, v, 8); }
    void SetDigito(const QString& v) { definir(m_digito, v, 1); }

    // Reading the digit computes it while none is stored. Raises EConvertError on a non-digit body.
    QString Digito() { return CalcularDigito(); }
    QString CalcularDigito();
    // The key, or an empty text after the warning listing the missing parts.
    QString Chave() { return GerarChave(); }
    QString GerarChave();
    // Splits a 44-character key into its parts; any other length changes nothing.
    void SetChave(const QString& k);
    // 1 for model 55, 2 for 57, 3 for any other number, 0 (after a warning) when the model is not a number.
    int Tipo() const { return LerTipo(); }
    int LerTipo() const;
    const QString& Mensagem() const { return m_mensagem; }
    // The last key built or set, as stored (also a rejected one).
    const QString& ChaveArmazenada() const { return m_chave; }

  private:
    static void definir(QString& campo, const QString& v, qsizetype tamanho) {
        if (v.toUtf8().size() == tamanho)
            campo = v;
    }
    QString corpo() const;

    QString m_cuf, m_anoMes, m_cnpj, m_modelo, m_serie, m_numero, m_formaEmissao, m_codigo, m_digito, m_chave;
    QString m_mensagem;
};
