#include "core/utils/jalali.h"

#include "core/utils/digits.h"

#include <QCalendar>

namespace orvik {

namespace {

// Before year 1 there is no Jalali date; past 9999 Qt's arithmetic is no longer trusted.
constexpr int kFirstJalaliYear = 1;
constexpr int kLastJalaliYear = 9999;

const QCalendar &jalaliCalendar()
{
    static const QCalendar calendar(QCalendar::System::Jalali);
    return calendar;
}

// The Saturday on or before the day: Julian day numbers put Monday at n % 7 == 0.
QDate saturdayOnOrBefore(const QDate &day)
{
    const qint64 n = day.toJulianDay();
    const qint64 back = ((n + 2) % 7 + 7) % 7;
    return QDate::fromJulianDay(n - back);
}

QList<JalaliMonthCell> cellsFrom(const QDate &first, int count, int year, int month)
{
    QList<JalaliMonthCell> cells;
    cells.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QDate d = first.addDays(i);
        const JalaliYmd j = toJalali(d);
        cells.append({d, j.year == year && j.month == month});
    }
    return cells;
}

} // namespace

JalaliYmd toJalali(const QDate &date)
{
    const QCalendar::YearMonthDay p = jalaliCalendar().partsFromDate(date);
    if (!p.isValid() || p.year < kFirstJalaliYear || p.year > kLastJalaliYear)
        return {};
    return {p.year, p.month, p.day};
}

QDate fromJalali(int year, int month, int day)
{
    if (year < kFirstJalaliYear || year > kLastJalaliYear)
        return {};
    return jalaliCalendar().dateFromParts(year, month, day);
}

bool isJalaliLeapYear(int year)
{
    return jalaliCalendar().isLeapYear(year);
}

int jalaliMonthLength(int year, int month)
{
    if (month < 1 || month > 12)
        return 0;
    if (month <= 6)
        return 31;
    if (month <= 11)
        return 30;
    return isJalaliLeapYear(year) ? 30 : 29;
}

QString jalaliMonthName(int month)
{
    static const QStringList names{
        QStringLiteral("فروردین"), QStringLiteral("اردیبهشت"), QStringLiteral("خرداد"), QStringLiteral("تیر"),
        QStringLiteral("مرداد"),   QStringLiteral("شهریور"),   QStringLiteral("مهر"),   QStringLiteral("آبان"),
        QStringLiteral("آذر"),     QStringLiteral("دی"),       QStringLiteral("بهمن"),  QStringLiteral("اسفند"),
    };
    return month >= 1 && month <= 12 ? names.at(month - 1) : QString();
}

QString faWeekdayLong(int weekday)
{
    static const QStringList names{
        QStringLiteral("دوشنبه"),        QStringLiteral("سه\u200Cشنبه"), QStringLiteral("چهارشنبه"),
        QStringLiteral("پنج\u200Cشنبه"), QStringLiteral("جمعه"),         QStringLiteral("شنبه"),
        QStringLiteral("یکشنبه"),
    };
    return weekday >= 1 && weekday <= 7 ? names.at(weekday - 1) : QString();
}

QString jalaliMonthYear(const QDate &date)
{
    const JalaliYmd j = toJalali(date);
    return faDigits(jalaliMonthName(j.month) + QLatin1Char(' ')
                    + QStringLiteral("%1").arg(j.year, 4, 10, QLatin1Char('0')));
}

QList<JalaliMonthCell> jalaliWeekRow(const QDate &date)
{
    const JalaliYmd j = toJalali(date);
    return cellsFrom(saturdayOnOrBefore(date), 7, j.year, j.month);
}

QList<JalaliMonthCell> jalaliMonthGrid(int year, int month)
{
    const QDate first = fromJalali(year, month, 1);
    if (!first.isValid())
        return {};
    return cellsFrom(saturdayOnOrBefore(first), 42, year, month);
}

QDate jalaliWeekStep(const QDate &date, int weeks)
{
    return date.addDays(static_cast<qint64>(weeks) * 7);
}

QDate jalaliAddMonths(int year, int month, int months)
{
    const int m = month - 1 + months;
    const int yearShift = m >= 0 ? m / 12 : -((-m + 11) / 12);
    const int monthIndex = ((m % 12) + 12) % 12;
    return fromJalali(year + yearShift, monthIndex + 1, 1);
}

} // namespace orvik
