#pragma once
// Dates as day counts from 1899-12-30 with the time as the fraction; that date stands for "empty".
#include <QDate>
#include <QDateTime>

using TDateTime = double;

constexpr TDateTime DataHoraVazia = 0.0;

inline bool DataVazia(TDateTime d) {
    return d == 0.0;
}

// Local wall-clock time; the empty date maps to a null QDateTime and back.
QDateTime DateTimeToQDateTime(TDateTime d);
TDateTime QDateTimeToDateTime(const QDateTime& dt);
QDate DateToQDate(TDateTime d);
TDateTime QDateToDateTime(const QDate& d);
// Time of day as the fraction of a day.
TDateTime QTimeToDateTime(const QTime& t);
QTime DateTimeToQTime(TDateTime d);
