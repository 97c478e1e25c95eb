#pragma once

#include "domain/entities/appointment.h"
#include "domain/entities/family_change.h"
#include "domain/entities/patient.h"
#include "domain/entities/payer_contract.h"
#include "domain/entities/reminder.h"
#include "domain/use_cases/front_desk/patient_status_change.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvik {

class PatientsTexts;

// The visits and reminders a change out of care may stop.
struct StatusFollowUps {
    QList<Reminder> reminders;
    QList<Appointment> visits;
    bool empty() const { return reminders.isEmpty() && visits.isEmpty(); }
};

// The family policies of the head that renewal reminders belong to.
struct FamilyRenewals {
    QStringList coveredNames;
    QSet<QString> policyIds;
    QList<QPair<QString, QString>> policyNames; // coverage id, payer name; in coverage order
    bool empty() const { return coveredNames.isEmpty() && policyIds.isEmpty() && policyNames.isEmpty(); }
};

struct RenewalSplit {
    StatusFollowUps followUps;
    QList<Reminder> renewals;
};

// Who heads the family once the head leaves care, and which family policies that moves.
struct HeadHandover {
    QString familyId;
    Patient head;
    QList<Patient> candidates; // the other members not archived, in the store's order
    QMap<QString, QStringList> payerNames; // patient id: payers of their active family policies
    const Patient *candidateById(const std::optional<QString> &id) const;
};

// A text wrapped in a first-strong isolate, so a name of the other direction keeps the sentence's order.
QString isolatedName(const QString &text);
// The display name ("first last", untrimmed) isolated; trimmed first when asked.
QString statusDisplayName(const Patient &patient, bool trimmed = false);
QString isolatedList(const QStringList &items, bool persian);
QString coveragePayerName(const PatientCoverage &coverage, bool persian);

// With the scheduling right every visit and reminder; without it no visit, and only the reminders not tied
// to one of those visits.
StatusFollowUps cancellableFollowUps(const StatusChangeImpact &impact, bool canWriteScheduling);
// Reminders of the head's family policies become renewals; the rest stay follow-ups.
RenewalSplit splitFamilyRenewals(const StatusFollowUps &followUps, const FamilyRenewals &renewals);
// Over the head's own coverages and the names of the other members not archived.
FamilyRenewals familyRenewalPolicies(const QList<PatientCoverage> &ownCoverages, const QStringList &otherMemberNames,
                                     bool persian);
QStringList familyRenewalNames(const FamilyRenewals &renewals, const QList<Reminder> &renewalReminders);
// None when the family has no other member that is not archived.
std::optional<HeadHandover> headHandoverFor(const QString &familyId, const Patient &head,
                                            const QList<Patient> &otherMembers,
                                            const QMap<QString, QList<PatientCoverage>> &coveragesByPatient,
                                            bool persian);
QStringList headHandoverLines(const PatientsTexts &texts, const HeadHandover &handover,
                              const std::optional<QString> &newHeadId);
// The other open appointments of the same chair whose time overlaps the visit's.
QSet<QString> chairSharers(const Appointment &visit, const QList<Appointment> &appointments);
QString statusConfirmTitle(const PatientsTexts &texts, const QString &status, const Patient &patient);
// None: no check box.
std::optional<QString> cancelFollowUpsLabel(const PatientsTexts &texts, const StatusFollowUps &followUps);
QString patientStatusLabel(const PatientsTexts &texts, const QString &status);

// What the notice's undo keeps of a written change.
struct StatusUndo {
    QString patientId;
    QString statusBefore;
    QString statusChosen;
    QList<Appointment> cancelledVisits; // as they were before
    QList<Reminder> setAside; // as they were before
    QMap<QString, QSet<QString>> sharersAtCancel; // visit id: its chair sharers then
    std::optional<FamilyHeadChange> headChange;
};

struct StatusUndoPlan {
    bool restoreStatus = false;
    QList<Appointment> visits; // with their old visit status
    QList<Reminder> reminders; // their current rows with their old status
};

StatusUndoPlan statusUndoPlan(const StatusUndo &undo, const std::optional<QString> &currentStatus,
                              const QList<Appointment> &around, const QList<Reminder> &currentReminders,
                              const QDateTime &now);
// The family's current head (blank as none) is still the one the change set.
bool headUndoApplies(const std::optional<Family> &family, const FamilyHeadChange &change);

} // namespace orvik
