#pragma once

#include "core/errors/app_exception.h"

#include <QDateTime>
#include <QString>

namespace orvik {

// Why a guarded plan line write was refused: what the user saw is no longer so. Screens pick their text by it.
enum class PlanLineChange {
    removed,
    alreadyCompleted,
    completedNotRemovable,
    changedSinceCompleted,
    repriced,
    planHasCompletedWork,
};

QString planLineChangeName(PlanLineChange reason);

// Nothing was written. Two are equal when their reasons are.
class PlanLineChanged : public AppException {
public:
    explicit PlanLineChanged(PlanLineChange reason);
    PlanLineChange reason() const { return reason_; }
    bool operator==(const PlanLineChanged &other) const { return reason_ == other.reason_; }

private:
    PlanLineChange reason_;
};

// Whether two moments fall in the same whole second since the epoch (the fraction dropped), as a stored
// charge date keeps them.
bool sameSecond(const QDateTime &a, const QDateTime &b);

} // namespace orvik
