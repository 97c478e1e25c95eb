#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace orvik {

// One appointment row as the no-show worklist reads it.
struct NoShowAppt {
    QString patientId;
    QString id;
    QDateTime startTime;
    QString status; // the legacy status text as stored
    QString confirmationStatus; // as stored
};

struct RecentNoShow {
    QString appointmentId;
    QDateTime missedDate;
    QString patientId;

    bool operator==(const RecentNoShow &) const = default;
};

// Each patient's latest no-show of the last 30 days that still needs a call: none when a later
// visit was kept or a visit is booked ahead (a declined or cancelled booking does not count).
// Newest first.
QList<RecentNoShow> selectRecentNoShows(const QList<NoShowAppt> &rows, const QDateTime &now);

} // namespace orvik
