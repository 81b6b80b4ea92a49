#pragma once
// Rows as the program's code reads them: typed values, fields of the current row, and the dataset
// interface that sums, counts and grids walk. Shared by the database queries and the memory datasets.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// One value of a row or a parameter.
// The members are laid out small first, as a large list holds one per column and row.
struct TValorSQL {
    enum class Tipo : unsigned char { Nulo, Inteiro, Real, Texto, Bytes, Booleano, Data, Hora, DataHora };
    Tipo tipo = Tipo::Nulo;
    bool booleano = false;
    bool textoLongo = false; // a text BLOB
    int escala = 0;
    int64_t inteiro = 0; // Inteiro: value * 10^-escala
    double real = 0;     // Real; Data/Hora/DataHora as TDateTime
    QString texto;
    QByteArray bytes;
};

// A column of the current row of a dataset.
class TField {
  public:
    TField(QString nome, const TValorSQL* valor) : m_nome(std::move(nome)), m_valor(valor) {}
    const QString& FieldName() const { return m_nome; }
    bool IsNull() const;
    QString AsString() const;
    int AsInteger() const;
    int64_t AsLargeInt() const;
    Currency AsCurrency() const;
    double AsFloat() const;
    TDateTime AsDateTime() const;
    bool AsBoolean() const;
    QByteArray AsBytes() const;
    const TValorSQL& Valor() const;

    // Points the field at another value (the dataset moving its cursor).
    void Apontar(const TValorSQL* valor) { m_valor = valor; }

  private:
    QString m_nome;
    const TValorSQL* m_valor;
};

// What sums and counts walk: a dataset positioned on a current row.
class TDataSet {
  public:
    virtual ~TDataSet() = default;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool Eof() const = 0;
    virtual bool IsEmpty() const = 0;
    virtual const TField& FieldByName(const QString& nome) const = 0;
};
