#include "domain/use_cases/plan_line_changes.h"

namespace orvik {

QString planLineChangeName(PlanLineChange reason)
{
    switch (reason) {
    case PlanLineChange::removed: return QStringLiteral("removed");
    case PlanLineChange::alreadyCompleted: return QStringLiteral("alreadyCompleted");
    case PlanLineChange::completedNotRemovable: return QStringLiteral("completedNotRemovable");
    case PlanLineChange::changedSinceCompleted: return QStringLiteral("changedSinceCompleted");
    case PlanLineChange::repriced: return QStringLiteral("repriced");
    case PlanLineChange::planHasCompletedWork: break;
    }
    return QStringLiteral("planHasCompletedWork");
}

PlanLineChanged::PlanLineChanged(PlanLineChange reason)
    : AppException(QStringLiteral("PlanLineChanged: ") + planLineChangeName(reason)), reason_(reason)
{
}

bool sameSecond(const QDateTime &a, const QDateTime &b)
{
    // Truncated toward zero, as the stored dates are.
    return a.toMSecsSinceEpoch() / 1000 == b.toMSecsSinceEpoch() / 1000;
}

} // namespace orvik
