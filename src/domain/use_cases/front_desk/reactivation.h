#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace orvik {

// A lapsed patient the reactivation worklist may invite back.
struct ReactivationCandidate {
    QString patientId;
    QString name;
    double unscheduled = 0; // planned treatment not booked
    double balance = 0; // open balance
    int recall = 0; // days since the recall fell due, 0 when not overdue
    double visitValue = 0; // one recall visit, the same for a whole run

    // Treatment, half the balance, and an overdue recall weighing 0.41 visits on its first day up to
    // 4.05 visits from a year on.
    double score() const;
};

// Candidates with something open, best score first; ties keep their order.
QList<ReactivationCandidate> rankReactivation(const QList<ReactivationCandidate> &candidates);

// The two catalogue fees when they add up to more than 0, else the lower quartile of the positive
// amounts, else 100.
double recallVisitValueFor(const std::optional<double> &scalingFee, const std::optional<double> &examFee,
                           const QList<double> &amounts);

} // namespace orvik
