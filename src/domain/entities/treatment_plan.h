#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace orvik {

struct TreatmentPlan {
    QString id;
    QString patientId;
    QDateTime planDate;
    QString status; // as set by the treatment-plan rules
    double totalEstimate = 0; // clinic currency
    std::optional<QString> notes;
    QDateTime createdAt;
    std::optional<QString> createdBy;

    bool operator==(const TreatmentPlan &) const = default;
};

// The patient's decision on a plan line as stored; anything but the two decisions is undecided.
struct PlanItemAcceptance {
    static inline const QString accepted = QStringLiteral("Accepted");
    static inline const QString declined = QStringLiteral("Declined");
    static inline const QString undecided = QStringLiteral("Undecided");

    // Exact "Accepted" or "Declined"; "Undecided" for anything else.
    static QString of(const QString &stored);
};

struct TreatmentPlanItem {
    QString id;
    QString planId;
    std::optional<int> toothNumber; // FDI; absent for work not tied to a tooth
    QString procedureCode;
    QString description;
    double fee = 0; // clinic currency
    QString status;
    int sequenceOrder = 0;
    QString acceptance = PlanItemAcceptance::undecided;
    int visitNumber = 1;

    QString acceptanceKey() const { return PlanItemAcceptance::of(acceptance); }
    bool operator==(const TreatmentPlanItem &) const = default;
};

// A material planned or consumed for a plan line.
struct TreatmentMaterial {
    QString id;
    QString planItemId;
    QString itemId; // inventory item
    QString itemName; // its name at the time
    int qty = 0;
    QString unit;
    int consumedQty = 0;
    std::optional<QDateTime> consumedAt;

    bool operator==(const TreatmentMaterial &) const = default;
};

} // namespace orvik
