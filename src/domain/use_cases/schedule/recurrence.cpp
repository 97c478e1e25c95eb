#include "domain/use_cases/schedule/recurrence.h"

#include "core/utils/jalali.h"
#include "domain/entities/series_frequency.h"
#include "domain/use_cases/schedule/local_time.h"

#include <algorithm>

namespace orvik {

namespace {

constexpr int kMaxOccurrences = 60;
constexpr qint64 kLastYear = 9999; // a series running past this year is a typo, not a booking

// Invalid past the last year.
QDate addGregorianMonths(const QDate &start, qint64 months)
{
    const qint64 m = start.month() - 1 + months;
    const qint64 year = start.year() + m / 12;
    if (year > kLastYear)
        return {};
    const int month = static_cast<int>(m % 12) + 1;
    const int last = QDate(static_cast<int>(year), month, 1).daysInMonth();
    return QDate(static_cast<int>(year), month, std::min(start.day(), last));
}

// Invalid when the Jalali calendar cannot hold the date.
QDate addJalaliMonths(const QDate &start, qint64 months)
{
    const JalaliYmd j = toJalali(start);
    if (j.month == 0)
        return {};
    const qint64 m = j.month - 1 + months;
    const qint64 year = j.year + m / 12;
    if (year > kLastYear)
        return {};
    const int month = static_cast<int>(m % 12) + 1;
    const int y = static_cast<int>(year);
    return fromJalali(y, month, std::min(j.day, jalaliMonthLength(y, month)));
}

} // namespace

QList<QDateTime> seriesOccurrences(int count, const QString &frequency, int interval, bool jalaliMonths,
                                   const QDateTime &start)
{
    if (!start.isValid())
        return {};
    const int n = std::clamp(count, 1, kMaxOccurrences);
    const QString f = SeriesFrequency::normalize(frequency);
    const int step = interval > 0 ? interval : 1;
    const QDateTime local = start.toLocalTime();
    const QDate first = local.date();
    const int hour = local.time().hour();
    const int minute = local.time().minute();

    QList<QDateTime> dates;
    for (int i = 0; i < n; ++i) {
        const qint64 steps = static_cast<qint64>(step) * i;
        QDate day;
        if (f == SeriesFrequency::monthly)
            day = jalaliMonths ? addJalaliMonths(first, steps) : addGregorianMonths(first, steps);
        else
            day = first.addDays(steps * (f == SeriesFrequency::daily ? 1 : 7));
        if (!day.isValid() || day.year() > kLastYear)
            break; // past the calendar's range: the series ends there
        dates.append(localDateTimeAt(day, hour, minute));
    }
    return dates;
}

QList<QDateTime> occurrencesForSeries(const AppointmentSeries &series, bool jalaliMonths)
{
    return seriesOccurrences(series.occurrenceCount, series.frequency, series.recurInterval, jalaliMonths,
                             series.startDate);
}

} // namespace orvik
