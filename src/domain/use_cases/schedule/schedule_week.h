#pragma once

#include <QDateTime>

namespace orvik {

// Week arithmetic over calendar days. Steps are whole dates, never 24-hour periods, so a
// daylight-saving change cannot move a result off local midnight.
class ScheduleWeek {
public:
    ScheduleWeek() = delete;

    // Local midnight of the first day of the week holding `day`: Saturday when
    // `saturdayFirst` (Persian screens), Sunday otherwise.
    static QDateTime startOf(const QDateTime &day, bool saturdayFirst);

    // Local midnight of the date `n` days after `day`'s date (n may be negative); the time of
    // day is dropped.
    static QDateTime addDays(const QDateTime &day, int n);

    // Whole calendar days from a's date to b's date, each read from its own fields: negative
    // when b's date is earlier, 0 on the same date whatever the times.
    static int daysBetween(const QDateTime &a, const QDateTime &b);
};

} // namespace orvik
