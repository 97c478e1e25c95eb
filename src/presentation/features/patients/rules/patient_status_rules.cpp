#include "presentation/features/patients/rules/patient_status_rules.h"

#include "core/utils/money.h"
#include "domain/entities/patient_status.h"
#include "domain/entities/visit_status.h"
#include "l10n/areas/patients_texts.h"

namespace orvik {

namespace {

bool openVisit(const Appointment &a)
{
    const QString status = VisitStatus::normalize(a.visitStatus);
    return status != VisitStatus::completed && status != QLatin1String("checked_out")
        && status != QLatin1String("no_show") && status != VisitStatus::cancelled;
}

QStringList trimmedNames(const QList<Patient> &patients)
{
    QStringList names;
    for (const Patient &p : patients)
        names << p.fullName().trimmed();
    return names;
}

QStringList familyPayers(const QList<PatientCoverage> &coverages, bool persian)
{
    QStringList names;
    for (const PatientCoverage &c : coverages)
        if (c.active && c.coversFamily)
            names << coveragePayerName(c, persian);
    return names;
}

} // namespace

const Patient *HeadHandover::candidateById(const std::optional<QString> &id) const
{
    if (!id)
        return nullptr;
    for (const Patient &p : candidates)
        if (p.id == *id)
            return &p;
    return nullptr;
}

QString isolatedName(const QString &text)
{
    return QChar(0x2068) + text + QChar(0x2069);
}

QString statusDisplayName(const Patient &patient, bool trimmed)
{
    const QString name = patient.fullName();
    return isolatedName(trimmed ? name.trimmed() : name);
}

QString isolatedList(const QStringList &items, bool persian)
{
    QStringList wrapped;
    for (const QString &item : items)
        wrapped << isolatedName(item);
    return joinParts(wrapped, persian);
}

QString coveragePayerName(const PatientCoverage &coverage, bool persian)
{
    const QString first = persian ? coverage.payerNameFa : coverage.payerNameEn;
    const QString other = persian ? coverage.payerNameEn : coverage.payerNameFa;
    return first.trimmed().isEmpty() ? other : first;
}

StatusFollowUps cancellableFollowUps(const StatusChangeImpact &impact, bool canWriteScheduling)
{
    if (canWriteScheduling)
        return {impact.pendingReminders, impact.futureVisits};
    QSet<QString> visitIds;
    for (const Appointment &a : impact.futureVisits)
        visitIds.insert(a.id);
    StatusFollowUps followUps;
    for (const Reminder &r : impact.pendingReminders)
        if (!r.relatedId || !visitIds.contains(*r.relatedId))
            followUps.reminders << r;
    return followUps;
}

RenewalSplit splitFamilyRenewals(const StatusFollowUps &followUps, const FamilyRenewals &renewals)
{
    RenewalSplit split;
    split.followUps.visits = followUps.visits;
    for (const Reminder &r : followUps.reminders) {
        if (r.relatedId && renewals.policyIds.contains(*r.relatedId))
            split.renewals << r;
        else
            split.followUps.reminders << r;
    }
    return split;
}

FamilyRenewals familyRenewalPolicies(const QList<PatientCoverage> &ownCoverages, const QStringList &otherMemberNames,
                                     bool persian)
{
    FamilyRenewals renewals;
    if (otherMemberNames.isEmpty())
        return renewals;
    for (const PatientCoverage &c : ownCoverages) {
        if (!c.active || !c.coversFamily)
            continue;
        renewals.policyIds.insert(c.id);
        renewals.policyNames.append({c.id, coveragePayerName(c, persian)});
    }
    if (!renewals.policyIds.isEmpty())
        renewals.coveredNames = otherMemberNames;
    return renewals;
}

QStringList familyRenewalNames(const FamilyRenewals &renewals, const QList<Reminder> &renewalReminders)
{
    QSet<QString> related;
    for (const Reminder &r : renewalReminders)
        if (r.relatedId)
            related.insert(*r.relatedId);
    QStringList names;
    for (const auto &[id, name] : renewals.policyNames)
        if (related.contains(id))
            names << name;
    return names;
}

std::optional<HeadHandover> headHandoverFor(const QString &familyId, const Patient &head,
                                            const QList<Patient> &otherMembers,
                                            const QMap<QString, QList<PatientCoverage>> &coveragesByPatient,
                                            bool persian)
{
    HeadHandover handover{familyId, head, {}, {}};
    for (const Patient &p : otherMembers)
        if (p.id != head.id && PatientStatus::normalize(p.status) != PatientStatus::archived)
            handover.candidates << p;
    if (handover.candidates.isEmpty())
        return std::nullopt;
    handover.payerNames.insert(head.id, familyPayers(coveragesByPatient.value(head.id), persian));
    for (const Patient &p : handover.candidates)
        handover.payerNames.insert(p.id, familyPayers(coveragesByPatient.value(p.id), persian));
    return handover;
}

QStringList headHandoverLines(const PatientsTexts &texts, const HeadHandover &handover,
                              const std::optional<QString> &newHeadId)
{
    const Patient *chosen = handover.candidateById(newHeadId);
    if (!chosen)
        return {};
    const bool fa = isPersian(texts);
    QStringList lines;
    const QStringList headPayers = handover.payerNames.value(handover.head.id);
    const QStringList chosenPayers = handover.payerNames.value(chosen->id);
    if (!headPayers.isEmpty())
        lines << texts.patientStatusNoLongerCovers(statusDisplayName(handover.head, true), isolatedList(headPayers, fa),
                                                   isolatedList(trimmedNames(handover.candidates), fa));
    QList<Patient> others;
    for (const Patient &p : handover.candidates)
        if (p.id != chosen->id)
            others << p;
    if (!chosenPayers.isEmpty() && !others.isEmpty())
        lines << texts.patientStatusWillCover(statusDisplayName(*chosen, true), isolatedList(chosenPayers, fa),
                                              isolatedList(trimmedNames(others), fa));
    if (headPayers.isEmpty() && chosenPayers.isEmpty())
        lines << texts.patientStatusNoInsuranceChange();
    return lines;
}

QSet<QString> chairSharers(const Appointment &visit, const QList<Appointment> &appointments)
{
    QSet<QString> ids;
    for (const Appointment &a : appointments) {
        if (a.id == visit.id || a.operatoryId != visit.operatoryId || !openVisit(a))
            continue;
        if (a.startTime < visit.endTime && a.endTime > visit.startTime)
            ids.insert(a.id);
    }
    return ids;
}

QString statusConfirmTitle(const PatientsTexts &texts, const QString &status, const Patient &patient)
{
    const QString name = statusDisplayName(patient);
    return PatientStatus::normalize(status) == PatientStatus::archived ? texts.patientStatusArchiveTitle(name)
                                                                        : texts.patientStatusNonPatientTitle(name);
}

std::optional<QString> cancelFollowUpsLabel(const PatientsTexts &texts, const StatusFollowUps &followUps)
{
    const int reminders = static_cast<int>(followUps.reminders.size());
    const int visits = static_cast<int>(followUps.visits.size());
    if (reminders > 0 && visits > 0)
        return texts.patientStatusCancelBoth();
    if (reminders > 0)
        return reminders == 1 ? texts.patientStatusStopReminder() : texts.patientStatusStopReminders();
    if (visits > 0)
        return visits == 1 ? texts.patientStatusCancelVisit() : texts.patientStatusCancelVisits();
    return std::nullopt;
}

QString patientStatusLabel(const PatientsTexts &texts, const QString &status)
{
    const QString s = PatientStatus::normalize(status);
    if (s == PatientStatus::inactive)
        return texts.patientStatusInactive();
    if (s == PatientStatus::archived)
        return texts.patientStatusArchived();
    if (s == PatientStatus::nonPatient)
        return texts.patientStatusNonPatient();
    return texts.patientStatusActive();
}

StatusUndoPlan statusUndoPlan(const StatusUndo &undo, const std::optional<QString> &currentStatus,
                              const QList<Appointment> &around, const QList<Reminder> &currentReminders,
                              const QDateTime &now)
{
    StatusUndoPlan plan;
    plan.restoreStatus =
        currentStatus && PatientStatus::normalize(*currentStatus) == PatientStatus::normalize(undo.statusChosen);
    QSet<QString> keptCancelled;
    for (const Appointment &before : undo.cancelledVisits) {
        const Appointment *current = nullptr;
        for (const Appointment &a : around)
            if (a.id == before.id)
                current = &a;
        const bool restore = current && VisitStatus::normalize(current->visitStatus) == VisitStatus::cancelled
            && current->endTime > now && chairSharers(*current, around).subtract(undo.sharersAtCancel.value(before.id)).isEmpty();
        if (restore)
            plan.visits << before;
        else
            keptCancelled.insert(before.id);
    }
    for (const Reminder &before : undo.setAside) {
        for (const Reminder &current : currentReminders) {
            if (current.id != before.id || current.status != QLatin1String("dismissed"))
                continue;
            if (current.relatedId && keptCancelled.contains(*current.relatedId))
                continue;
            plan.reminders << current.copyWith(before.status);
        }
    }
    return plan;
}

bool headUndoApplies(const std::optional<Family> &family, const FamilyHeadChange &change)
{
    if (!family)
        return false;
    std::optional<QString> head = family->headOfHouseholdPatientId;
    if (head && head->trimmed().isEmpty())
        head.reset();
    return head == change.newHead;
}

} // namespace orvik
