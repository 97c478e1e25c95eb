#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace orvik {

// A Jalali (Solar Hijri) year, month 1-12 and day.
struct JalaliYmd {
    int year = 0;
    int month = 0;
    int day = 0;
    bool operator==(const JalaliYmd &) const = default;
};

JalaliYmd toJalali(const QDate &date);
// Invalid QDate when the Jalali date does not exist.
QDate fromJalali(int year, int month, int day);

// "فروردین" … "اسفند" for months 1-12; empty otherwise.
QString jalaliMonthName(int month);
// Persian weekday names by weekday number, 1 Monday to 7 Sunday; empty otherwise.
QString faWeekdayLong(int weekday);

// One day of a Jalali calendar grid; `inMonth` when it belongs to the month or week the grid is for.
struct JalaliMonthCell {
    QDate date;
    bool inMonth = false;
    JalaliYmd jalali() const { return toJalali(date); }
};

// The Jalali month name, a blank and the four-digit Jalali year, in Persian digits ("فروردین ۱۴۰۳").
QString jalaliMonthYear(const QDate &date);
// The 7 days, Saturday first, of the week holding the date.
QList<JalaliMonthCell> jalaliWeekRow(const QDate &date);
// 42 days (six weeks) from the Saturday on or before the 1st of the Jalali month.
QList<JalaliMonthCell> jalaliMonthGrid(int year, int month);
// The day `weeks` weeks after the date (negative goes back).
QDate jalaliWeekStep(const QDate &date, int weeks);
// The first day of the Jalali month `months` after the given month (negative goes back).
QDate jalaliAddMonths(int year, int month, int months);

} // namespace orvik
