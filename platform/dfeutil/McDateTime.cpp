/*
 * Turns day-count date-times into texts and back, and finds the UTC offset that belongs to a
 * Brazilian state at a given moment. Formatting and parsing meet in DecodificarDataHora and
 * CodificarDataHora, which must stay exact inverses around the base date. For an offset, the state
 * leads to a zone through the table, the wall clock is placed in that zone, and QTimeZone gives
 * the seconds; the system's zone is the fallback. The mode that chooses among these lives in one
 * process-wide setting, read at each call of OffsetUTC.
 */
#include "platform/dfeutil/McDateTime.h"

#include "platform/dfeutil/McException.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>
#include <array>
#include <cmath>

namespace {

// Day 0 of TDateTime: 1 is 31/12/1899 and 2.5 is noon of 01/01/1900.
const QDate kBase(1899, 12, 30);

struct Estado {
    const char* sigla;
    int codigo;
    const char* fuso;
};

// The 27 states; each takes the zone of its capital.
constexpr std::array<Estado, 27> kEstados = {{
    {"AC", 12, "America/Rio_Branco"},  {"AL", 27, "America/Maceio"},    {"AP", 16, "America/Belem"},
    {"AM", 13, "America/Manaus"},      {"BA", 29, "America/Bahia"},     {"CE", 23, "America/Fortaleza"},
    {"DF", 53, "America/Sao_Paulo"},   {"ES", 32, "America/Sao_Paulo"}, {"GO", 52, "America/Sao_Paulo"},
    {"MA", 21, "America/Fortaleza"},   {"MT", 51, "America/Cuiaba"},    {"MS", 50, "America/Campo_Grande"},
    {"MG", 31, "America/Sao_Paulo"},   {"PA", 15, "America/Belem"},     {"PB", 25, "America/Fortaleza"},
    {"PR", 41, "America/Sao_Paulo"},   {"PE", 26, "America/Recife"},    {"PI", 22, "America/Fortaleza"},
    {"RJ", 33, "America/Sao_Paulo"},   {"RN", 24, "America/Fortaleza"}, {"RS", 43, "America/Sao_Paulo"},
    {"RO", 11, "America/Porto_Velho"}, {"RR", 14, "America/Boa_Vista"}, {"SC", 42, "America/Sao_Paulo"},
    {"SP", 35, "America/Sao_Paulo"},   {"SE", 28, "America/Maceio"},    {"TO", 17, "America/Araguaina"},
}};

const Estado* estadoPorSigla(const QString& uf) {
    const QString u = uf.trimmed().toUpper();
    for (const auto& e : kEstados)
        if (u == QLatin1String(e.sigla))
            return &e;
    return nullptr;
}

// The sign is taken first and the rest worked on the absolute value, so hours and minutes cannot
// both carry a minus: -12600 gives 210 minutes and "-03:30". Odd seconds are cut, so -11188 gives
// "-03:06".
QString formatarOffset(int segundos) {
    const QChar sinal = segundos < 0 ? u'-' : u'+';
    const int a = std::abs(segundos) / 60;
    return QStringLiteral("%1%2:%3")
        .arg(sinal)
        .arg(a / 60, 2, 10, QChar(u'0'))
        .arg(a % 60, 2, 10, QChar(u'0'));
}

// Reads the value as the clock on the wall of that zone; the hours are not converted, so 10:00
// stays 10:00.
QDateTime momentoNaZona(TDateTime momento, const QTimeZone& zona) {
    QDate d;
    QTime t;
    DecodificarDataHora(momento, d, t);
    return QDateTime(d, t, zona);
}

// Accepts only 0 to 9, where QChar::isDigit would also take digits of other scripts. Empty text
// fails, so an empty date part such as in "15//2024" is refused.
bool soDigitos(QStringView s) {
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

void DecodificarDataHora(TDateTime valor, QDate& data, QTime& hora) {
    // Truncates toward zero, because before the base date the fraction still counts forward within
    // the day: -1.25 belongs to day -1, while floor would give -2.
    data = kBase.addDays(static_cast<qint64>(std::trunc(valor)));
    hora = DateTimeToQTime(valor);
}

TDateTime CodificarDataHora(const QDate& data, const QTime& hora) {
    const double dia = static_cast<double>(kBase.daysTo(data));
    const double frac = hora.isValid() ? hora.msecsSinceStartOfDay() / 86400000.0 : 0.0;
    // Before day 0 the time is subtracted, to match the truncation in DecodificarDataHora: 06:00
    // on 29/12/1899 is -1 - 0.25 = -1.25.
    return dia >= 0 ? dia + frac : dia - frac;
}

namespace {
QString textoBR(TDateTime valor, bool meiaNoiteComHora) {
    QDate d;
    QTime t;
    DecodificarDataHora(valor, d, t);
    QString s = QStringLiteral("%1/%2/%3")
                    .arg(d.day(), 2, 10, QChar(u'0'))
                    .arg(d.month(), 2, 10, QChar(u'0'))
                    .arg(d.year(), 4, 10, QChar(u'0'));
    if (meiaNoiteComHora || t.msecsSinceStartOfDay() != 0)
        s += u' ' + t.toString(QStringLiteral("hh:mm:ss"));
    return s;
}
} // namespace

QString DataHoraCompletaBR(TDateTime valor) {
    return textoBR(valor, true);
}

QString DataHoraDoLog(TDateTime valor) {
    return valor == 0 ? QString() : DataHoraCompletaBR(valor);
}

QString DataHoraDoLog(TDateTime valor, const QString& offset) {
    const QString texto = DataHoraDoLog(valor);
    return texto.isEmpty() || offset.isEmpty() ? texto : texto + u' ' + offset;
}

QString DataHoraParaTextoBR(TDateTime valor) {
    return textoBR(valor, false);
}

// saida is written only when the result is Ok; otherwise the caller's value stays as it was.
ResultadoData ParseDataHora(const QString& texto, OrdemData ordem, TDateTime& saida) {
    QString s = texto.trimmed();
    if (s.isEmpty())
        return ResultadoData::SemData;
    QString parteData = s, parteHora;
    // Compiled once: a downloaded batch reads hundreds of moments.
    static const QRegularExpression separador(QStringLiteral("[T ]"));
    const qsizetype sep = s.indexOf(separador);
    if (sep >= 0) {
        parteData = s.left(sep);
        parteHora = s.mid(sep + 1).trimmed();
    } else if (s.size() == 14 && soDigitos(s)) {
        // "20240315143000" becomes "20240315" and "14:30:00", so both halves follow the same path
        // as separated text.
        parteData = s.left(8);
        parteHora = s.mid(8, 2) + u':' + s.mid(10, 2) + u':' + s.mid(12, 2);
    }

    QStringList partes;
    if (parteData.contains(u'-') || parteData.contains(u'/')) {
        static const QRegularExpression separadorData(QStringLiteral("[-/]"));
        partes = parteData.split(separadorData);
    } else if (parteData.size() == 8 && soDigitos(parteData)) {
        // Without separators the order decides where to cut: "20240315" under AMD, "15032024"
        // under DMA. A leading year is not recognised here in the other orders.
        if (ordem == OrdemData::AMD)
            partes = {parteData.left(4), parteData.mid(4, 2), parteData.mid(6, 2)};
        else
            partes = {parteData.left(2), parteData.mid(2, 2), parteData.mid(4, 4)};
    }
    if (partes.size() != 3)
        return ResultadoData::SemData;
    for (const auto& p : partes)
        if (!soDigitos(p))
            return ResultadoData::SemData;

    int a = 0, m = 0, d = 0;
    // A four-digit first part beats the order asked for: "2024-03-15" reads the same under DMA. A
    // two-digit year gets no century: "24-03-15" under AMD is the year 24.
    if (partes[0].size() == 4 || ordem == OrdemData::AMD) {
        a = partes[0].toInt();
        m = partes[1].toInt();
        d = partes[2].toInt();
    } else if (ordem == OrdemData::DMA) {
        d = partes[0].toInt();
        m = partes[1].toInt();
        a = partes[2].toInt();
    } else {
        m = partes[0].toInt();
        d = partes[1].toInt();
        a = partes[2].toInt();
    }
    // Tested before QDate, which has no year 0 and would make a blank "00/00/0000" count as an
    // invalid date instead of no date.
    if (a == 0)
        return ResultadoData::SemData;
    const QDate data(a, m, d);
    if (!data.isValid())
        return ResultadoData::Invalida;

    QTime hora(0, 0);
    if (!parteHora.isEmpty()) {
        // Drop "Z", a "+hh:mm"/"-hhmm" offset and any fraction of second.
        static const QRegularExpression fim(QStringLiteral("(Z|[+-]\\d{2}:?\\d{2})$"));
        // The offset goes before the split, as its colon would add a part: "14:30:00-03:00" would
        // give four. From "14:30:00.123Z" the Z goes here and ".123" just below.
        parteHora.remove(fim);
        static const QRegularExpression separadorFracao(QStringLiteral("[.,]"));
        const qsizetype frac = parteHora.indexOf(separadorFracao);
        if (frac >= 0)
            parteHora.truncate(frac);
        const QStringList h = parteHora.split(u':');
        // Seconds may be missing and count as 0, but an hour alone is refused.
        if (h.size() < 2 || h.size() > 3)
            return ResultadoData::Invalida;
        for (const auto& p : h)
            if (!soDigitos(p))
                return ResultadoData::Invalida;
        hora = QTime(h[0].toInt(), h[1].toInt(), h.size() == 3 ? h[2].toInt() : 0);
        if (!hora.isValid())
            return ResultadoData::Invalida;
    }
    saida = CodificarDataHora(data, hora);
    return ResultadoData::Ok;
}

QString DateTimeTodh(TDateTime valor) {
    QDate d;
    QTime t;
    DecodificarDataHora(valor, d, t);
    return QStringLiteral("%1-%2-%3T%4:%5:%6")
        .arg(d.year(), 4, 10, QChar(u'0'))
        .arg(d.month(), 2, 10, QChar(u'0'))
        .arg(d.day(), 2, 10, QChar(u'0'))
        .arg(t.hour(), 2, 10, QChar(u'0'))
        .arg(t.minute(), 2, 10, QChar(u'0'))
        .arg(t.second(), 2, 10, QChar(u'0'));
}

// Hours need two digits from 00 to 14, so "-3:00" and "-15:00" raise. Empty text is accepted and
// clears the setting, and a refused text leaves the former one in place.
void TTimeZoneConf::SetTimeZoneStr(const QString& texto) {
    static const QRegularExpression forma(QStringLiteral("^[+-](0\\d|1[0-4]):[0-5]\\d$"));
    const QString t = texto.trimmed();
    if (!t.isEmpty() && !forma.match(t).hasMatch())
        throw EMcException(QStringLiteral("Fuso horário inválido: %1").arg(texto));
    m_texto = t;
}

TTimeZoneConf& TimeZoneConfGlobal() {
    static TTimeZoneConf conf;
    return conf;
}

QByteArray FusoDoEstado(const QString& uf) {
    const Estado* e = estadoPorSigla(uf);
    return e ? QByteArray(e->fuso) : QByteArray();
}

QString OffsetUTCDoSistema(TDateTime momento) {
    return formatarOffset(momentoNaZona(momento, QTimeZone::systemTimeZone()).offsetFromUtc());
}

QString OffsetUTCDoEstado(const QString& uf, TDateTime momento) {
    const QByteArray id = FusoDoEstado(uf);
    const QTimeZone zona(id);
    // Also covers a known state whose zone the system's time zone data lacks.
    if (id.isEmpty() || !zona.isValid())
        return OffsetUTCDoSistema(momento);
    return formatarOffset(momentoNaZona(momento, zona).offsetFromUtc());
}

QString OffsetUTC(const QString& uf, TDateTime momento) {
    const TTimeZoneConf& conf = TimeZoneConfGlobal();
    switch (conf.Modo()) {
    case TTimeZoneModoDeduzir::tzPCN:
        return OffsetUTCDoEstado(uf, momento);
    case TTimeZoneModoDeduzir::tzManual:
        if (!conf.TimeZoneStr().isEmpty())
            return conf.TimeZoneStr();
        // Manual mode without a text falls back to the system's offset, so a date is not written
        // without one.
        return OffsetUTCDoSistema(momento);
    case TTimeZoneModoDeduzir::tzSistema:
        break;
    }
    return OffsetUTCDoSistema(momento);
}

// An unknown state gives false; unlike the offset functions, this does not fall back to the
// system's zone.
bool HorarioDeVerao(const QString& uf, TDateTime momento) {
    const QTimeZone zona(FusoDoEstado(uf));
    if (!zona.isValid())
        return false;
    return zona.isDaylightTime(momentoNaZona(momento, zona));
}

QString DateTimeWithTimeZone(TDateTime valor, const QString& uf) {
    return DateTimeTodh(valor) + OffsetUTC(uf, valor);
}

QString DateTimeWithTimeZone(TDateTime valor, int codigoUF) {
    return DateTimeWithTimeZone(valor, CUFtoUF(codigoUF));
}

// A time must come before the offset, so the "-15" of a plain "2024-03-15" is not mistaken for
// one. "2024-03-15T14:30:00-03:00" gives "-03:00"; an offset without a colon gives empty, though
// ParseDataHora accepts that form.
QString OffsetUTCDoTexto(const QString& texto) {
    static const QRegularExpression forma(
        QStringLiteral("[T ]\\d{2}:\\d{2}(?::\\d{2}(?:[.,]\\d+)?)?\\s*(Z|[+-]\\d{2}:\\d{2})$"));
    const QRegularExpressionMatch m = forma.match(texto.trimmed());
    if (!m.hasMatch())
        return {};
    const QString offset = m.captured(1);
    return offset == u"Z" ? QStringLiteral("+00:00") : offset;
}

QString DateTimeWithTimeZone(TDateTime valor, const QString& offsetLido, int codigoUF) {
    return offsetLido.isEmpty() ? DateTimeWithTimeZone(valor, codigoUF) : DateTimeTodh(valor) + offsetLido;
}

QString CUFtoUF(int codigoUF) {
    // These two codes are not in the table, so they are answered before the search.
    if (codigoUF == 90 || codigoUF == 91)
        return QStringLiteral("DF");
    for (const auto& e : kEstados)
        if (e.codigo == codigoUF)
            return QString::fromLatin1(e.sigla);
    return {};
}

int UFtoCUF(const QString& uf) {
    const Estado* e = estadoPorSigla(uf);
    return e ? e->codigo : 0;
}
