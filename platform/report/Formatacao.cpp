/*
 * Turns field values into display text. FormatarValor picks the path by the variant's type: dates
 * and times go to Qt, texts pass through unmasked, and numbers go to one of the FormatarMascara
 * overloads. Both reduce the number to a sign, an unsigned 128-bit magnitude and a count of
 * decimals, four for Currency and ten for floating point. FormatarEscalado then has Secoes split
 * the mask and Analisar read the chosen section, and rounds, pads and groups with integers and
 * digit strings only. Nothing is kept between calls.
 */
#include "platform/report/Formatacao.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>

namespace relatorio {

namespace {

using Magnitude = unsigned __int128;

QString DigitosDe(Magnitude m) {
    if (m == 0)
        return QStringLiteral("0");
    QString s;
    while (m > 0) {
        s.prepend(QChar(char('0' + int(m % 10))));
        m /= 10;
    }
    return s;
}

Magnitude Potencia10(int n) {
    Magnitude p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// Splits "a;b;c" outside quotes.
QStringList Secoes(const QString& mascara) {
    QStringList partes;
    QString atual;
    QChar aspas;
    for (QChar c : mascara) {
        if (!aspas.isNull()) {
            if (c == aspas)
                aspas = QChar();
            // The quotes stay in the section, since Analisar still needs them to tell literal text
            // from placeholders.
            atual += c;
        } else if (c == u'"' || c == u'\'') {
            aspas = c;
            atual += c;
        } else if (c == u';') {
            partes << atual;
            atual.clear();
        } else {
            atual += c;
        }
    }
    partes << atual;
    return partes;
}

struct MascaraNumero {
    QString prefixo;
    QString sufixo;
    int inteirosMinimos = 0;
    int decimaisMinimos = 0;
    int decimaisMaximos = 0;
    bool milhar = false;
};

MascaraNumero Analisar(const QString& secao) {
    // Literal text before and after the run of digit placeholders is copied (quotes removed).
    MascaraNumero m;
    QString placeholders;
    bool dentroSpan = false;
    bool depoisSpan = false;
    QChar aspas;
    for (QChar c : secao) {
        const bool literal = !aspas.isNull();
        if (literal && c == aspas) {
            aspas = QChar();
            continue;
        }
        if (!literal && (c == u'"' || c == u'\'')) {
            aspas = c;
            continue;
        }
        const bool marcador = c == u'0' || c == u'#' || c == u',' || c == u'.';
        // Only the first run of placeholders counts: once other text has ended it, a later "0" or
        // "." is copied into the suffix like any character.
        if (!literal && !depoisSpan && marcador) {
            placeholders += c;
            dentroSpan = true;
            continue;
        }
        if (dentroSpan) {
            dentroSpan = false;
            depoisSpan = true;
        }
        (depoisSpan ? m.sufixo : m.prefixo) += c;
    }
    const int ponto = placeholders.indexOf(u'.');
    const QString inteira = ponto < 0 ? placeholders : placeholders.left(ponto);
    const QString decimal = ponto < 0 ? QString() : placeholders.mid(ponto + 1);
    m.milhar = inteira.contains(u',');
    m.inteirosMinimos = int(inteira.count(u'0'));
    for (int i = 0; i < decimal.size(); ++i) {
        if (decimal[i] == u'0' || decimal[i] == u'#')
            ++m.decimaisMaximos;
        // A "0" makes all the decimals up to it compulsory: "0#" gives a minimum of 1 and a
        // maximum of 2, while "#0" gives 2 and 2.
        if (decimal[i] == u'0')
            m.decimaisMinimos = m.decimaisMaximos;
    }
    return m;
}

QString Agrupar(const QString& inteira) {
    QString s;
    const int n = int(inteira.size());
    for (int i = 0; i < n; ++i) {
        // A dot goes in wherever a multiple of three digits remains: "1234567" has 6 left at i = 1
        // and 3 at i = 4, giving "1.234.567".
        if (i > 0 && (n - i) % 3 == 0)
            s += u'.';
        s += inteira[i];
    }
    return s;
}

// Value = (negativo ? -1 : 1) * magnitude / 10^escala.
QString FormatarEscalado(bool negativo, Magnitude magnitude, int escala, const QString& mascara) {
    if (mascara.isEmpty()) {
        QString s = DigitosDe(magnitude);
        // Pads until at least one digit stands before the decimals: magnitude 500 at scale 4
        // becomes "00500", split into "0" and "0500", and ends as "0,05".
        if (s.size() <= escala)
            s = QString(escala - s.size() + 1, u'0') + s;
        QString inteira = s.left(s.size() - escala);
        QString dec = s.mid(s.size() - escala);
        while (dec.endsWith(u'0'))
            dec.chop(1);
        const bool zero = magnitude == 0;
        return (negativo && !zero ? QStringLiteral("-") : QString()) + inteira +
               (dec.isEmpty() ? QString() : QStringLiteral(",") + dec);
    }
    const QStringList secoes = Secoes(mascara);
    QString secao = secoes[0];
    bool sinal = negativo;
    // The zero section is chosen on the exact value, before rounding. If it is empty, zero is
    // written as an empty text.
    if (magnitude == 0 && secoes.size() >= 3) {
        secao = secoes[2];
        // A negative section carries its own sign, so no "-" is added: -5 under "0.00;(0.00)"
        // gives "(5,00)". An empty one falls back to the first section with the "-".
        sinal = false;
    } else if (negativo && secoes.size() >= 2 && !secoes[1].isEmpty()) {
        secao = secoes[1];
        sinal = false;
    }
    const MascaraNumero m = Analisar(secao);

    Magnitude q = magnitude;
    // Brings the magnitude to the mask's decimals. With scale 4 and two decimals the divisor is
    // 100: 12345 leaves 45 and gives 123, while 12350 leaves 50 and goes up to 124. The sign is
    // held apart, so halves move away from zero on both sides.
    if (escala > m.decimaisMaximos) {
        const Magnitude divisor = Potencia10(escala - m.decimaisMaximos);
        const Magnitude resto = q % divisor;
        q /= divisor;
        if (resto * 2 >= divisor)
            ++q;
    } else if (escala < m.decimaisMaximos) {
        q *= Potencia10(m.decimaisMaximos - escala);
    }
    QString s = DigitosDe(q);
    // Same padding as for the empty mask: q = 5 with two decimals becomes "005", read as "0" and
    // "05".
    if (s.size() <= m.decimaisMaximos)
        s = QString(m.decimaisMaximos - s.size() + 1, u'0') + s;
    QString inteira = s.left(s.size() - m.decimaisMaximos);
    QString dec = s.mid(s.size() - m.decimaisMaximos);
    while (dec.size() > m.decimaisMinimos && dec.endsWith(u'0'))
        dec.chop(1);
    while (inteira.size() > 1 && inteira.startsWith(u'0'))
        inteira.remove(0, 1);
    // Without a "0" in the integer part the lone zero goes: 0.5 under "#.00" is ",50".
    if (inteira == QStringLiteral("0") && m.inteirosMinimos == 0)
        inteira.clear();
    // Padding must come before grouping, so that the added zeros are grouped too: 1234567 under
    // "000,000,000" gives "001.234.567".
    if (inteira.size() < m.inteirosMinimos)
        inteira = QString(m.inteirosMinimos - inteira.size(), u'0') + inteira;
    if (m.milhar)
        inteira = Agrupar(inteira);

    QString texto = m.prefixo + inteira + (dec.isEmpty() ? QString() : QStringLiteral(",") + dec) + m.sufixo;
    // Tests the rounded q, so -0.001 under "0.00" is "0,00" without a sign. The "-" goes before
    // the prefix: "-R$ 5,00".
    if (sinal && q != 0)
        texto.prepend(u'-');
    return texto;
}

} // namespace

QString FormatarMascara(Currency valor, const QString& mascara) {
    const int64_t bruto = valor.raw();
    const bool negativo = bruto < 0;
    // Widened before the negation, because the lowest int64_t has no positive counterpart in 64
    // bits.
    const Magnitude magnitude = negativo ? Magnitude(-(__int128(bruto))) : Magnitude(bruto);
    return FormatarEscalado(negativo, magnitude, 4, mascara);
}

QString FormatarMascara(long double valor, const QString& mascara) {
    // NaN and the infinities have no digits to write and give an empty text.
    if (!std::isfinite(valor))
        return {};
    // Ten decimals is the finest the program formats; beyond 2^127 nothing here is meaningful.
    constexpr int escala = 10;
    const bool negativo = valor < 0;
    long double absoluto = std::fabs(valor) * std::pow(10.0L, escala);
    // Keeps the conversion below within the range of Magnitude; converting a larger floating-point
    // value would be undefined.
    if (absoluto >= 1.0e36L)
        absoluto = 1.0e36L;
    const Magnitude magnitude = Magnitude(std::floor(absoluto + 0.5L));
    return FormatarEscalado(negativo, magnitude, escala, mascara);
}

// When it returns false, saida is left untouched.
bool ValorComoCurrency(const QVariant& valor, Currency& saida) {
    if (!valor.isValid() || valor.isNull())
        return false;
    if (valor.metaType() == QMetaType::fromType<Currency>()) {
        saida = valor.value<Currency>();
        return true;
    }
    switch (valor.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        // Integers are scaled directly, without passing through a double.
        saida = Currency::fromRaw(valor.toLongLong() * Currency::Escala);
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        saida = Currency::fromDouble(valor.toDouble());
        return true;
    case QMetaType::QString: {
        QString t = valor.toString().trimmed();
        // A comma marks the Brazilian form: "1.234,56" becomes "1234.56". Without one the dot is
        // taken as the decimal point, so "1.234" is read as just over one.
        if (t.contains(u','))
            t = t.remove(u'.').replace(u',', u'.');
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok)
            return false;
        saida = Currency::fromDouble(d);
        return true;
    }
    default:
        return false;
    }
}

QString FormatarValor(const QVariant& valor, const QString& mascara) {
    if (!valor.isValid() || valor.isNull())
        return {};
    const int tipo = valor.metaType().id();
    if (tipo == QMetaType::QDate)
        return valor.toDate().toString(mascara.isEmpty() ? QStringLiteral("dd/MM/yyyy") : mascara);
    if (tipo == QMetaType::QDateTime)
        return valor.toDateTime().toString(mascara.isEmpty() ? QStringLiteral("dd/MM/yyyy hh:mm:ss")
                                                             : mascara);
    if (tipo == QMetaType::QTime)
        return valor.toTime().toString(mascara.isEmpty() ? QStringLiteral("hh:mm:ss") : mascara);
    // Floating point skips Currency here to keep up to ten decimals instead of four.
    if (tipo == QMetaType::Double || tipo == QMetaType::Float)
        return FormatarMascara(static_cast<long double>(valor.toDouble()), mascara);
    // Texts are kept out even when they look numeric, so a code such as "007" keeps its zeros.
    if (tipo != QMetaType::QString) {
        Currency c;
        if (ValorComoCurrency(valor, c))
            return FormatarMascara(c, mascara);
    }
    return valor.toString();
}

} // namespace relatorio
