#include "presentation/features/home/dashboard_logic.h"

#include "domain/entities/visit_status.h"

#include <algorithm>

namespace orvik {

QList<TodayAppointment> DashboardLogic::upNext(const QList<TodayAppointment> &appointments, const QDateTime &now)
{
    QList<TodayAppointment> live;
    for (const TodayAppointment &a : appointments)
        if (!VisitStatus::isTerminal(a.status))
            live.append(a);
    std::stable_sort(live.begin(), live.end(),
                     [](const TodayAppointment &x, const TodayAppointment &y) { return x.startTime < y.startTime; });
    QList<TodayAppointment> onSite, upcoming;
    const QDateTime hourAgo = now.addSecs(-3600);
    for (const TodayAppointment &a : live) {
        const QString status = VisitStatus::normalize(a.status);
        if (status == VisitStatus::arrived || status == VisitStatus::inChair)
            onSite.append(a);
        else if (a.startTime > hourAgo)
            upcoming.append(a);
    }
    return (onSite + upcoming).mid(0, 4);
}

} // namespace orvik
