/*
 * Converts the value under a dataset field to the type the caller asks for. Each reader switches
 * on the type stored in the value, and most give an empty or zero result for null and for types
 * they do not convert. The field only points at a value owned elsewhere, so what it reads changes
 * when the dataset points it at another row.
 */
#include "platform/dataset/DataSet.h"

#include "platform/core/Excecao.h"

#include <cmath>

// The reference is to the pointed-at value itself, not a copy; it does not follow the field when
// Apontar moves it.
const TValorSQL& TField::Valor() const {
    return *m_valor;
}
bool TField::IsNull() const {
    return m_valor->tipo == TValorSQL::Tipo::Nulo;
}

QString TField::AsString() const {
    const TValorSQL& v = *m_valor;
    switch (v.tipo) {
    case TValorSQL::Tipo::Nulo:
        return {};
    case TValorSQL::Tipo::Texto:
        return v.texto;
    case TValorSQL::Tipo::Bytes:
        // Each byte becomes one character, with no decoding.
        return QString::fromLatin1(v.bytes);
    case TValorSQL::Tipo::Inteiro:
        return TextoEscaladoCompacto(v.inteiro, v.escala);
    case TValorSQL::Tipo::Real:
        // Fifteen significant digits hide binary noise: 0.1 + 0.2 is written 0,3.
        return QString::number(v.real, 'g', 15).replace('.', ',');
    case TValorSQL::Tipo::Booleano:
        return v.booleano ? QStringLiteral("True") : QStringLiteral("False");
    case TValorSQL::Tipo::Data:
        return DateToQDate(v.real).toString(QStringLiteral("dd/MM/yyyy"));
    case TValorSQL::Tipo::Hora:
        return DateTimeToQTime(v.real).toString(QStringLiteral("HH:mm:ss"));
    case TValorSQL::Tipo::DataHora: {
        const QDateTime dt = DateTimeToQDateTime(v.real);
        // A moment at exactly midnight is written as a date alone.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    }
    return {};
}

int64_t TField::AsLargeInt() const {
    const TValorSQL& v = *m_valor;
    switch (v.tipo) {
    case TValorSQL::Tipo::Inteiro:
        if (v.escala <= 0)
            return v.inteiro;
        // Rounds halves away from zero by way of the ten-thousandths count. 25 with scale 1 is
        // 2.5, raw 25000; adding 5000 and dividing by 10000 gives 3, and -2.5 gives -3. Without
        // the 5000 the division would just cut the fraction.
        return Currency::fromScaled(v.inteiro, v.escala).raw() >= 0
                   ? (Currency::fromScaled(v.inteiro, v.escala).raw() + 5000) / 10000
                   : (Currency::fromScaled(v.inteiro, v.escala).raw() - 5000) / 10000;
    case TValorSQL::Tipo::Real:
        return static_cast<int64_t>(std::llround(v.real));
    case TValorSQL::Tipo::Booleano:
        return v.booleano ? 1 : 0;
    case TValorSQL::Tipo::Texto: {
        bool ok = false;
        const qlonglong r = v.texto.trimmed().toLongLong(&ok);
        // Text must be a whole number once trimmed; empty text or "2,5" raises the error, while a
        // null field gives 0.
        if (!ok)
            throw EDatabaseError(QStringLiteral("\"%1\" não é um número inteiro válido").arg(v.texto));
        return r;
    }
    default:
        return 0;
    }
}

int TField::AsInteger() const {
    return static_cast<int>(AsLargeInt());
}

Currency TField::AsCurrency() const {
    const TValorSQL& v = *m_valor;
    switch (v.tipo) {
    case TValorSQL::Tipo::Inteiro:
        return Currency::fromScaled(v.inteiro, v.escala);
    case TValorSQL::Tipo::Real:
        return Currency::fromDouble(v.real);
    case TValorSQL::Tipo::Texto: {
        bool ok = false;
        // "1,50" is read as 1.50. A thousands point makes the text unreadable: "1.234,50" turns
        // into "1.234.50" and raises the error.
        const double d = QString(v.texto).replace(',', '.').trimmed().toDouble(&ok);
        if (!ok)
            throw EDatabaseError(QStringLiteral("\"%1\" não é um valor válido").arg(v.texto));
        return Currency::fromDouble(d);
    }
    default:
        return Currency();
    }
}

double TField::AsFloat() const {
    const TValorSQL& v = *m_valor;
    switch (v.tipo) {
    case TValorSQL::Tipo::Inteiro:
        // The stored count divided by its power of ten: 12345 with scale 2 gives 123.45.
        return static_cast<double>(v.inteiro) / std::pow(10.0, v.escala);
    case TValorSQL::Tipo::Real:
    case TValorSQL::Tipo::Data:
    case TValorSQL::Tipo::Hora:
    case TValorSQL::Tipo::DataHora:
        return v.real;
    case TValorSQL::Tipo::Texto:
        // Unlike AsCurrency, text that is no number gives 0 here instead of an error.
        return QString(v.texto).replace(',', '.').toDouble();
    default:
        return 0;
    }
}

TDateTime TField::AsDateTime() const {
    const TValorSQL& v = *m_valor;
    switch (v.tipo) {
    case TValorSQL::Tipo::Data:
    case TValorSQL::Tipo::Hora:
    case TValorSQL::Tipo::DataHora:
    case TValorSQL::Tipo::Real:
        return v.real;
    default:
        // Text is not parsed as a date; it gives the empty date, as null does.
        return DataHoraVazia;
    }
}

bool TField::AsBoolean() const {
    const TValorSQL& v = *m_valor;
    switch (v.tipo) {
    case TValorSQL::Tipo::Booleano:
        return v.booleano;
    case TValorSQL::Tipo::Inteiro:
        return v.inteiro != 0;
    case TValorSQL::Tipo::Texto:
        // Only the word TRUE counts, in any case; other text, "1" included, is false.
        return v.texto.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
    default:
        return false;
    }
}

QByteArray TField::AsBytes() const {
    const TValorSQL& v = *m_valor;
    if (v.tipo == TValorSQL::Tipo::Bytes)
        return v.bytes;
    // Text is handed over as UTF-8, so an accented letter takes more than one byte.
    if (v.tipo == TValorSQL::Tipo::Texto)
        return v.texto.toUtf8();
    return {};
}
