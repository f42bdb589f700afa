#include "DayNumber.h"

#include <QRegularExpression>

namespace tvm {

namespace {

const qint64 epochJulian = QDate(1800, 12, 28).toJulianDay();

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

}  // namespace

std::int32_t dayNumber(const QDate &date)
{
    if (!date.isValid())
        return 0;
    return static_cast<std::int32_t>(date.toJulianDay() - epochJulian);
}

QDate dateFromDayNumber(std::int32_t day) { return QDate::fromJulianDay(epochJulian + day); }

std::int32_t today() { return dayNumber(QDate::currentDate()); }

std::int32_t clockTime() { return timeNumber(QTime::currentTime()); }

std::int32_t timeNumber(const QTime &time)
{
    if (!time.isValid())
        return 0;
    return time.msecsSinceStartOfDay() / 10 + 1;
}

QString formatDateD1(std::int32_t day)
{
    if (day <= 0)
        return {};
    const QDate d = dateFromDayNumber(day);
    return QString::number(d.month()) + QLatin1Char('/') + QString::number(d.day()) + QLatin1Char('/')
           + twoDigits(d.year() % 100);
}

QString formatDateD01(std::int32_t day)
{
    if (day <= 0)
        return {};
    const QDate d = dateFromDayNumber(day);
    return twoDigits(d.month()) + QLatin1Char('/') + twoDigits(d.day()) + QLatin1Char('/')
           + twoDigits(d.year() % 100);
}

namespace {

// The day number held by a stored date text, or 0 when it holds none.
std::int32_t storedDay(const QString &storedDigits, bool &isNumber)
{
    const QString t = storedDigits.trimmed();
    bool ok = false;
    const int day = t.toInt(&ok);
    isNumber = ok && !t.isEmpty() && t.front().isDigit();
    return isNumber ? day : 0;
}

}  // namespace

QString formatStoredDateD01(const QString &storedDigits)
{
    bool isNumber = false;
    const std::int32_t day = storedDay(storedDigits, isNumber);
    // Text that is not a day number is shown as it is stored.
    return isNumber ? formatDateD01(day) : storedDigits.trimmed();
}

QString formatStoredDateD1(const QString &storedDigits)
{
    bool isNumber = false;
    const std::int32_t day = storedDay(storedDigits, isNumber);
    return isNumber ? formatDateD1(day) : storedDigits.trimmed();
}

std::optional<std::int32_t> parseDateD1(const QString &text, const QDate &today)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})\\s*$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int month = m.captured(1).toInt();
    const int dayOfMonth = m.captured(2).toInt();
    int year = m.captured(3).toInt();
    if (m.capturedLength(3) == 2) {
        // Two-digit years fall in the 100 years from 79 years before this year to 20 after.
        const int thisYear = today.isValid() ? today.year() : QDate::currentDate().year();
        year += thisYear / 100 * 100;
        if (year > thisYear + 20)
            year -= 100;
        else if (year <= thisYear - 80)
            year += 100;
    }
    const QDate date(year, month, dayOfMonth);
    if (!date.isValid())
        return std::nullopt;
    const std::int32_t day = dayNumber(date);
    if (day <= 0)
        return std::nullopt;
    return day;
}

}  // namespace tvm
