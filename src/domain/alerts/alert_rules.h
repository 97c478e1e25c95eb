#pragma once

#include "core/alerts/alert_kind.h"
#include "core/json/ordered_json.h"
#include "domain/use_cases/billing/ar_aging.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace orvik {

// One practice condition that holds now. Its dedupe key stays the same for as long as the condition does.
struct AlertDraft {
    AlertKind kind = AlertKind::lowStock;
    QString dedupeKey;
    std::optional<QString> entityId;
    std::optional<QString> patientId;
    QString label;
    json::Object args; // keys in the rule's order; optional keys left out

    // Whether a stored alert with these args and label must be rewritten. Numbers compare by value
    // (a stored 150.0 equals a drafted 150).
    bool differsFrom(const json::Object &storedArgs, const QString &storedLabel) const;
    bool operator==(const AlertDraft &) const = default;
};

// Inputs of the rules; every time is a local date-time.
struct LowStockInput {
    QString itemId;
    QString itemName;
    qint64 quantity = 0;
    qint64 reorderLevel = 0;
    QString unit;
};

struct CancelledVisitInput {
    QString appointmentId;
    QDateTime start;
    QString patientId;
    QString patientName;
    QDateTime end;
    QString operatoryId; // may be blank
};

struct BookedSlotInput {
    QString operatoryId;
    QDateTime start;
    QDateTime end;
};

struct UrgentRequestInput {
    QString requestId;
    QDateTime waitingSince;
    std::optional<QString> patientId;
    QString name;
    QString reason;
};

struct LabCaseDueInput {
    QString caseId;
    QDateTime expectedReturn;
    QDateTime appointmentStart;
    std::optional<QString> patientId;
    QString patientName;
    QString labName;
};

struct UnconfirmedVisitInput {
    QDateTime start;
};

struct MedicalFlagInput {
    QString label;
    QString severity; // "critical", "warning", "info" or another value
    bool isCritical() const { return severity == QLatin1String("critical"); }
};

struct MedicalAlertInput {
    QString patientId;
    QDateTime appointmentStart;
    QString patientName;
    QList<MedicalFlagInput> flags;
};

// Whether the clinic works on a weekday (1 Monday .. 7 Sunday).
using WorkingDayTest = std::function<bool(int weekday)>;

// Everything one pass of the rules looks at.
struct AlertRuleInputs {
    QList<BookedSlotInput> bookedSlots;
    QList<CancelledVisitInput> cancelledVisits;
    QList<LabCaseDueInput> labCasesDue;
    QList<ArLedgerEntry> agedLedger;
    QList<LowStockInput> lowStock;
    QList<MedicalAlertInput> medicalAlerts;
    QDateTime now;
    int overdueDays = 60;
    QHash<QString, QString> patientNames;
    QList<UnconfirmedVisitInput> unconfirmedVisits;
    QList<UrgentRequestInput> urgentRequests;
    WorkingDayTest worksOn; // empty: every day
};

// Kinds in catalogue order; within a kind, the order of its inputs.
QList<AlertDraft> buildAlertDrafts(const AlertRuleInputs &in);

QList<AlertDraft> lowStockAlerts(const QList<LowStockInput> &items);
QList<AlertDraft> cancelledVisitAlerts(const QList<CancelledVisitInput> &cancelled,
                                       const QList<BookedSlotInput> &booked, const QDateTime &now);
QList<AlertDraft> urgentRequestAlerts(const QList<UrgentRequestInput> &requests);
QList<AlertDraft> labCaseLateAlerts(const QList<LabCaseDueInput> &cases, const QDateTime &now);
QList<AlertDraft> unconfirmedTomorrowAlerts(const QList<UnconfirmedVisitInput> &visits, const QDateTime &now,
                                            const WorkingDayTest &worksOn);
QList<AlertDraft> medicalAlertTodayAlerts(const QList<MedicalAlertInput> &inputs, const QDateTime &now);
QList<AlertDraft> overdueBalanceAlerts(const QList<ArLedgerEntry> &entries, const QHash<QString, QString> &names,
                                       const QDateTime &now, int overdueDays);

bool slotRefilled(const CancelledVisitInput &visit, const QList<BookedSlotInput> &booked);
// Labels worth showing, highest severity first, each once.
QStringList orderMedicalFlags(const QList<MedicalFlagInput> &flags);
// Local midnight of the first of the next three days the clinic works, or none.
std::optional<QDateTime> nextWorkingDay(const QDateTime &now, const WorkingDayTest &worksOn);

// "2025-03-07" of the local date.
QString alertDayKey(const QDate &day);
// Local date-time as "2025-03-07T09:05:00.000", no zone.
QString alertIsoText(const QDateTime &at);
// Local midnight of a day.
QDateTime localMidnight(const QDate &day);

// Overdue amounts below this raise nothing.
inline constexpr double kOverdueAlertThreshold = 20.0;

} // namespace orvik
