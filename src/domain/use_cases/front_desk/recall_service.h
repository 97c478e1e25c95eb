#pragma once

#include <QDateTime>
#include <QList>

namespace orvik {

// When a patient's periodic check-up falls due. Working days are 1 (Monday) to 7 (Sunday).
struct RecallService {
    // Due at the due moment itself. An invalid `now` means the current time.
    static bool isDue(const QDateTime &due, const QDateTime &now = QDateTime());
    // The last visit's day `months` later (clamped to the month's length), its hour and minute kept,
    // moved forward to a working day.
    static QDateTime nextRecallDue(const QDateTime &lastVisit, int months, const QList<int> &workingDays = {});
    // Forward, at most a week, to a working day, seconds dropped; unchanged when the list names no weekday.
    static QDateTime nextWorkingDay(const QDateTime &date, const QList<int> &workingDays);
};

} // namespace orvik
