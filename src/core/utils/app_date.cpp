#include "core/utils/app_date.h"

#include "core/utils/digits.h"
#include "core/utils/jalali.h"

#include <algorithm>

namespace orvik {

namespace {

const QLocale &english()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

} // namespace

bool AppDate::isFa(const QLocale &locale)
{
    return locale.language() == QLocale::Persian;
}

bool AppDate::isFa(const QString &languageCode)
{
    return languageCode == QLatin1String("fa");
}

QString AppDate::formatFor(const QDate &date, bool persian, bool weekday)
{
    if (!persian) {
        return english().toString(date, weekday ? QStringLiteral("dddd, MMMM d, yyyy") : QStringLiteral("MMM d, yyyy"));
    }
    const JalaliYmd j = toJalali(date);
    QString text =
        QStringLiteral("%1 %2 %3").arg(j.day).arg(jalaliMonthName(j.month)).arg(j.year, 4, 10, QLatin1Char('0'));
    if (weekday)
        text = faWeekdayLong(date.dayOfWeek()) + QLatin1Char(' ') + text;
    return faDigits(text);
}

const QList<int> &AppDate::weekdayOrder(bool persian)
{
    static const QList<int> fa{6, 7, 1, 2, 3, 4, 5};
    static const QList<int> en{7, 1, 2, 3, 4, 5, 6};
    return persian ? fa : en;
}

int ageInYears(const QDate &birthDate, const QDate &today)
{
    int years = today.year() - birthDate.year();
    if (today.month() < birthDate.month() || (today.month() == birthDate.month() && today.day() < birthDate.day()))
        --years;
    return std::max(years, 0);
}

QDate earliestPlausibleDob(const QDate &today)
{
    const QDate d(today.year() - 120, today.month(), today.day());
    if (d.isValid())
        return d;
    return QDate(today.year() - 120, 3, 1);
}

bool isPlausibleDob(const QDate &birthDate, const QDate &today)
{
    if (birthDate > today)
        return false;
    return birthDate >= earliestPlausibleDob(today);
}

StatementWindow StatementWindow::of(const QDate &date, bool jalali)
{
    if (jalali) {
        const JalaliYmd j = toJalali(date);
        return {fromJalali(j.year, j.month, 1), jalaliAddMonths(j.year, j.month, 1), jalaliMonthYear(date)};
    }
    const QDate start(date.year(), date.month(), 1);
    return {start, start.addMonths(1), english().toString(date, QStringLiteral("MMMM yyyy"))};
}

} // namespace orvik
