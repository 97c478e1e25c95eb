#pragma once

#include "domain/entities/treatment_plan.h"

#include <QHash>
#include <QList>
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

// Fees of a plan's lines by the patient's decision.
struct ItemAcceptanceSummary {
    double accepted = 0;
    double declined = 0;
    double undecided = 0;

    // Accepted share of all three; 0 when they sum to 0.
    double acceptanceRate() const;
    bool operator==(const ItemAcceptanceSummary &) const = default;
};

// Fees of a plan's lines by where each line stands. The all-zero value stands for a plan whose
// lines are not loaded.
struct PlanValueSummary {
    double total = 0;
    double planned = 0;
    double inProgress = 0;
    double completed = 0;
    double declined = 0;
    int itemCount = 0;
    int completedCount = 0;
    int declinedCount = 0;

    // Completed share of the lines that are not declined; 0 when every line is declined.
    double progress() const;
    bool operator==(const PlanValueSummary &) const = default;
};

// A patient's plans rolled into one case value.
struct CaseValueRollup {
    double proposed = 0;
    double accepted = 0;
    double declined = 0;

    double acceptanceRate() const;
    bool operator==(const CaseValueRollup &) const = default;
};

ItemAcceptanceSummary summarizeAcceptance(const QList<TreatmentPlanItem> &items);
// Each fee goes to the total and to exactly one of declined, completed, in progress or planned
// (in that order of precedence). The plan's stored estimate is total - declined.
PlanValueSummary summarizePlanValue(const QList<TreatmentPlanItem> &items);
// The status a plan shows given its stored status and its lines: completed once every line that
// is not declined is done, in progress while work has started, otherwise the stored status, which
// falls back to accepted or proposed when it claims progress the lines no longer show.
QString planStatusFor(const QString &status, const QList<TreatmentPlanItem> &items);
// Fees still to be done and not declined.
double openValue(const QList<TreatmentPlanItem> &items);
// Fees still to be done that the patient accepted (lines in progress included).
double acceptedOpenValue(const QList<TreatmentPlanItem> &items);
// Plans of the four plan statuses only. A plan with an acceptance summary adds it by decision
// (undecided counts as accepted once the plan is committed); otherwise its value from `totals`,
// else its stored estimate, is accepted when committed and proposed when not.
CaseValueRollup rollupCaseValue(const QList<TreatmentPlan> &plans, const QHash<QString, double> &totals,
                                const QHash<QString, ItemAcceptanceSummary> &acceptance);

} // namespace orvik
