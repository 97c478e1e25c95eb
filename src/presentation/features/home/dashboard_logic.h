#pragma once

#include "data/analytics/operations_service.h"

#include <QDateTime>
#include <QList>

namespace orvik {

struct DashboardLogic {
    // Today's visits still to come: those on site (arrived, in the chair) first, then those starting after an hour
    // ago, in time order; at most four. Finished, missed and cancelled visits are left out.
    static QList<TodayAppointment> upNext(const QList<TodayAppointment> &appointments, const QDateTime &now);
};

} // namespace orvik
