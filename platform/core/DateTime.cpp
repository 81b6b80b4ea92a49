#include "platform/core/DateTime.h"

#include <cmath>

namespace {
// 30/12/1899 as a constant: a date built at start-up (a global of another unit) may be computed
// before a dynamically initialised base, which would leave it off by the whole Julian day count.
constexpr QDate kBase = QDate::fromJulianDay(2415019);
constexpr qint64 kMsDia = 86400000;
} // namespace

QDate DateToQDate(TDateTime d) {
    if (DataVazia(d))
        return {};
    return kBase.addDays(static_cast<qint64>(std::floor(d)));
}

TDateTime QDateToDateTime(const QDate& d) {
    if (!d.isValid())
        return DataHoraVazia;
    return static_cast<double>(kBase.daysTo(d));
}

QTime DateTimeToQTime(TDateTime d) {
    double frac = std::fabs(d - std::trunc(d));
    qint64 ms = std::llround(frac * kMsDia);
    if (ms >= kMsDia)
        ms = kMsDia - 1;
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
}

TDateTime QTimeToDateTime(const QTime& t) {
    if (!t.isValid())
        return 0.0;
    return static_cast<double>(t.msecsSinceStartOfDay()) / kMsDia;
}

QDateTime DateTimeToQDateTime(TDateTime d) {
    if (DataVazia(d))
        return {};
    // Negative day counts carry the time as a positive fraction of the day before zero.
    const double dia = std::trunc(d);
    return QDateTime(kBase.addDays(static_cast<qint64>(dia)), DateTimeToQTime(d));
}

TDateTime QDateTimeToDateTime(const QDateTime& dt) {
    if (!dt.isValid())
        return DataHoraVazia;
    const double dia = QDateToDateTime(dt.date());
    const double frac = QTimeToDateTime(dt.time());
    return dia >= 0 ? dia + frac : dia - frac;
}
