#pragma once

#include "domain/entities/treatment_plan.h"

#include <QString>

namespace orvik {

// Plan line statuses as stored, compared exactly.
struct PlanLineStatus {
    static inline const QString planned = QStringLiteral("Planned");
    static inline const QString inProgress = QStringLiteral("In-Progress");
    static inline const QString completed = QStringLiteral("Completed");
};

// Plan statuses as stored, compared exactly; other stored texts are kept as they are.
struct PlanStatus {
    static inline const QString proposed = QStringLiteral("Proposed");
    static inline const QString accepted = QStringLiteral("Accepted");
    static inline const QString inProgress = QStringLiteral("In-Progress");
    static inline const QString completed = QStringLiteral("Completed");
};

// What the patient has accepted of a line: work under way or done is accepted whatever was
// recorded; otherwise the stored decision ("Undecided" for anything but the two decisions).
QString resolveItemAcceptance(const TreatmentPlanItem &item);

} // namespace orvik
