#include "domain/use_cases/front_desk/no_show_worklist.h"

#include "domain/entities/confirmation_status.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace orvik {

QList<RecentNoShow> selectRecentNoShows(const QList<NoShowAppt> &rows, const QDateTime &now)
{
    const QDateTime cutoff = now.toLocalTime().addDays(-30);
    QSet<QString> bookedAhead;
    QHash<QString, NoShowAppt> candidate;
    QList<QString> candidateOrder;
    QHash<QString, QDateTime> lastKept;

    for (const NoShowAppt &row : rows) {
        const QString s = row.status.toLower();
        // plain substring tests: the legacy column holds free spellings
        const bool noShow = s.contains(QLatin1String("no"));
        const bool cancelled = s.contains(QLatin1String("cancel"));
        if (row.startTime > now) {
            if (!noShow && !cancelled
                && ConfirmationStatus::normalize(row.confirmationStatus) != ConfirmationStatus::declined)
                bookedAhead.insert(row.patientId);
            continue;
        }
        if (noShow) {
            if (row.startTime < cutoff)
                continue;
            const auto found = candidate.constFind(row.patientId);
            if (found == candidate.constEnd()) {
                candidate.insert(row.patientId, row);
                candidateOrder.append(row.patientId);
            } else if (row.startTime > found->startTime) {
                candidate.insert(row.patientId, row);
            }
        } else if (!cancelled) {
            const auto kept = lastKept.constFind(row.patientId);
            if (kept == lastKept.constEnd() || row.startTime > *kept)
                lastKept.insert(row.patientId, row.startTime);
        }
    }

    QList<RecentNoShow> out;
    for (const QString &patientId : candidateOrder) {
        const NoShowAppt &missed = candidate[patientId];
        if (bookedAhead.contains(patientId))
            continue;
        const auto kept = lastKept.constFind(patientId);
        if (kept != lastKept.constEnd() && *kept > missed.startTime)
            continue;
        out.append({missed.id, missed.startTime, patientId});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const RecentNoShow &a, const RecentNoShow &b) { return a.missedDate > b.missedDate; });
    return out;
}

} // namespace orvik
