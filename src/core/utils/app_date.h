#pragma once

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>

namespace orvik {

// Dates for the user: Gregorian in English, Jalali with Persian digits in Persian.
struct AppDate {
    // The locale's language is Persian.
    static bool isFa(const QLocale &locale);
    static bool isFa(const QString &languageCode);

    // English "Jan 2, 2024" / "Tuesday, January 2, 2024"; Persian "۱ فروردین ۱۴۰۳" with the
    // weekday name in front when `weekday` is set.
    static QString formatFor(const QDate &date, bool persian, bool weekday = false);
    static QString format(const QLocale &locale, const QDate &date, bool weekday = false)
    {
        return formatFor(date, isFa(locale), weekday);
    }

    // Weekday numbers (1 Monday .. 7 Sunday) in display order: Saturday first in Persian,
    // Sunday first otherwise.
    static const QList<int> &weekdayOrder(bool persian);
};

// Whole years from the birth date to `today`; never below 0.
int ageInYears(const QDate &birthDate, const QDate &today = QDate::currentDate());
// Today's day and month 120 years back (29 February falls on 1 March in a common year).
QDate earliestPlausibleDob(const QDate &today = QDate::currentDate());
// Not after today and not before earliestPlausibleDob.
bool isPlausibleDob(const QDate &birthDate, const QDate &today = QDate::currentDate());

// One calendar month, Jalali or Gregorian, as [start, end) with a label.
struct StatementWindow {
    QDate start; // first day of the month, inclusive
    QDate end; // first day of the next month, exclusive
    QString label;

    static StatementWindow of(const QDate &date, bool jalali);
    bool contains(const QDate &day) const { return day >= start && day < end; }
};

} // namespace orvik
