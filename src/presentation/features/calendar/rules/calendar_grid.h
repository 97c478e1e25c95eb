#pragma once

#include <QCalendar>
#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace orvik {

// What a month calendar shows: the whole month, or one week (two weeks is drawn as one week).
enum class CalendarFormat { month, twoWeeks, week };

// The calendar a grid is drawn in and the weekday its rows start on: the Jalali calendar from Saturday
// in Persian, the Gregorian one from Sunday on the English calendar page.
struct CalendarSystem {
    QCalendar::System system = QCalendar::System::Jalali;
    Qt::DayOfWeek firstDay = Qt::Saturday;

    static CalendarSystem jalali() { return {}; }
    static CalendarSystem gregorianFromSunday() { return {QCalendar::System::Gregorian, Qt::Sunday}; }
    bool operator==(const CalendarSystem &) const = default;
};

// One day of a grid; `inMonth` when it lies in the month of the focused day.
struct CalendarCell {
    QDate date;
    bool inMonth = false;
    bool operator==(const CalendarCell &) const = default;
};

// 42 days from the first weekday on or before the 1st of the focused day's month, or the 7 days of its week.
QList<CalendarCell> calendarCells(const CalendarSystem &system, const QDate &focused, CalendarFormat format);
// The focused day after n steps: the 1st of the month n months on in the month format, else n weeks on.
QDate calendarStep(const CalendarSystem &system, const QDate &focused, CalendarFormat format, int steps);
// What the format toggle asks for.
CalendarFormat toggledFormat(CalendarFormat format);
// The day of the month as the grid writes it.
QString calendarDayNumber(const CalendarSystem &system, const QDate &date, bool persianDigits);
// The month and year above the grid.
QString calendarTitle(const CalendarSystem &system, const QDate &focused, const QLocale &locale);
// The weekday letters over the columns, in column order.
QStringList calendarWeekdayLetters(const CalendarSystem &system, const QLocale &locale);

// A visit count as its pill writes it: up to 99, then "99+", in Persian digits in Persian.
QString visitCountText(int count, bool persian);

} // namespace orvik
