#pragma once

#include <QDate>
#include <QString>
#include <QTime>

#include <cstdint>
#include <optional>

namespace tvm {

template <std::size_t N>
struct Text;

// Dates are day numbers: days since 28 December 1800 (1 January 1801 is day 4).
std::int32_t dayNumber(const QDate &date);
QDate dateFromDayNumber(std::int32_t day);
std::int32_t today();  // from the system clock
// Times of day: hundredths of a second since midnight, plus 1 (midnight is 1).
std::int32_t clockTime();
std::int32_t timeNumber(const QTime &time);

// "@d1": m/d/yy; "@d01": mm/dd/yy (zero-filled).
QString formatDateD1(std::int32_t day);
QString formatDateD01(std::int32_t day);
// A roster's stored date (digits of the day number, or blank) shown with "@d01"; blank gives "".
QString formatStoredDateD01(const QString &storedDigits);
QString formatStoredDateD1(const QString &storedDigits);

// Reads m/d/yy or m/d/yyyy (month and day of one or two digits). A two-digit year falls in
// the hundred years from 79 years before today's year to 20 after it: in 2026, 00–46 are
// 2000–2046 and 47–99 are 1947–1999. Returns nothing for text that is not a date, for a
// date that does not exist, and for dates before 1 January 1801 (day numbers below 1).
// Formatting gives "" for day numbers below 1: 0 is the blank date.
std::optional<std::int32_t> parseDateD1(const QString &text, const QDate &today = QDate::currentDate());

}  // namespace tvm
