#include "presentation/features/calendar/rules/calendar_grid.h"

#include "core/utils/digits.h"
#include "core/utils/jalali.h"

namespace orvik {

namespace {

// Back from the date to the first weekday of its row.
QDate rowStart(const QDate &date, Qt::DayOfWeek firstDay)
{
    const int back = (date.dayOfWeek() - int(firstDay) + 7) % 7;
    return date.addDays(-back);
}

} // namespace

QList<CalendarCell> calendarCells(const CalendarSystem &system, const QDate &focused, CalendarFormat format)
{
    const QCalendar calendar(system.system);
    const QCalendar::YearMonthDay ymd = calendar.partsFromDate(focused);
    QList<CalendarCell> cells;
    if (format == CalendarFormat::month) {
        const QDate first = calendar.dateFromParts(ymd.year, ymd.month, 1);
        const QDate start = rowStart(first, system.firstDay);
        for (int i = 0; i < 42; ++i) {
            const QDate d = start.addDays(i);
            const QCalendar::YearMonthDay p = calendar.partsFromDate(d);
            cells.append({d, p.year == ymd.year && p.month == ymd.month});
        }
        return cells;
    }
    const QDate start = rowStart(focused, system.firstDay);
    for (int i = 0; i < 7; ++i) {
        const QDate d = start.addDays(i);
        const QCalendar::YearMonthDay p = calendar.partsFromDate(d);
        cells.append({d, p.year == ymd.year && p.month == ymd.month});
    }
    return cells;
}

QDate calendarStep(const CalendarSystem &system, const QDate &focused, CalendarFormat format, int steps)
{
    if (format != CalendarFormat::month)
        return focused.addDays(7 * qint64(steps));
    const QCalendar calendar(system.system);
    const QCalendar::YearMonthDay ymd = calendar.partsFromDate(focused);
    const QDate first = calendar.dateFromParts(ymd.year, ymd.month, 1);
    const QDate moved = first.addMonths(steps, calendar);
    return moved.isValid() ? moved : first;
}

CalendarFormat toggledFormat(CalendarFormat format)
{
    return format == CalendarFormat::month ? CalendarFormat::week : CalendarFormat::month;
}

QString calendarDayNumber(const CalendarSystem &system, const QDate &date, bool persianDigits)
{
    const QString day = QString::number(QCalendar(system.system).partsFromDate(date).day);
    return persianDigits ? faDigits(day) : day;
}

QString calendarTitle(const CalendarSystem &system, const QDate &focused, const QLocale &locale)
{
    if (system.system == QCalendar::System::Jalali)
        return jalaliMonthYear(focused);
    const QCalendar calendar(system.system);
    const QCalendar::YearMonthDay ymd = calendar.partsFromDate(focused);
    const QString year = locale.toString(ymd.year).remove(locale.groupSeparator());
    return calendar.standaloneMonthName(locale, ymd.month, ymd.year) + QLatin1Char(' ') + year;
}

QStringList calendarWeekdayLetters(const CalendarSystem &system, const QLocale &locale)
{
    QStringList letters;
    if (system.system == QCalendar::System::Jalali) {
        // Saturday .. Friday, the same letters in both languages
        static const QStringList persian{QStringLiteral("ش"), QStringLiteral("ی"), QStringLiteral("د"),
                                         QStringLiteral("س"), QStringLiteral("چ"), QStringLiteral("پ"),
                                         QStringLiteral("ج")};
        const int offset = (int(system.firstDay) - int(Qt::Saturday) + 7) % 7;
        for (int i = 0; i < 7; ++i)
            letters << persian.at((offset + i) % 7);
        return letters;
    }
    for (int i = 0; i < 7; ++i)
        letters << locale.standaloneDayName((int(system.firstDay) - 1 + i) % 7 + 1, QLocale::NarrowFormat);
    return letters;
}

QString visitCountText(int count, bool persian)
{
    const QString text = count < 100 ? QString::number(count) : QStringLiteral("99+");
    return localDigits(text, persian);
}

} // namespace orvik
