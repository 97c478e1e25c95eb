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

// Conversions cover Jalali years 1 to 9999; outside them a date is refused.
// All zero for an invalid date or one outside that range.
JalaliYmd toJalali(const QDate &date);
// Invalid QDate when the Jalali date does not exist or lies outside that range.
QDate fromJalali(int year, int month, int day);
// Esfand has 30 days in a leap year, 29 otherwise.
bool isJalaliLeapYear(int year);
// 31 days for months 1-6, 30 for 7-11, 29 or 30 (leap year) for Esfand; 0 for a month outside 1-12.
int jalaliMonthLength(int year, int month);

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
