#include "domain/use_cases/front_desk/patient_segment.h"

#include "domain/entities/patient_status.h"

namespace orvik {

bool PatientSegments::matches(PatientSegment segment, const Patient &patient, bool inTreatment, bool recallDue)
{
    const QString status = PatientStatus::normalize(patient.status);
    const bool archived = status == PatientStatus::archived;
    switch (segment) {
    case PatientSegment::all:
        return !archived;
    case PatientSegment::active:
        return status == PatientStatus::active;
    case PatientSegment::recallDue:
        return !archived && recallDue;
    case PatientSegment::inTreatment:
        return !archived && inTreatment;
    case PatientSegment::inactive:
        return status == PatientStatus::inactive;
    case PatientSegment::archived:
        return archived;
    case PatientSegment::leads:
        return false;
    }
    return false;
}

PatientDisplayStatus PatientSegments::displayStatus(const Patient &patient, bool inTreatment, bool isNew,
                                                    bool recallDue)
{
    const QString status = PatientStatus::normalize(patient.status);
    if (status == PatientStatus::archived)
        return PatientDisplayStatus::archived;
    if (status == PatientStatus::nonPatient)
        return PatientDisplayStatus::nonPatient;
    if (status == PatientStatus::inactive)
        return PatientDisplayStatus::inactive;
    if (recallDue)
        return PatientDisplayStatus::recallDue;
    if (inTreatment)
        return PatientDisplayStatus::inTreatment;
    if (isNew)
        return PatientDisplayStatus::newPatient;
    return PatientDisplayStatus::active;
}

bool PatientSegments::isNewPatient(const QDateTime &createdAt, bool hasCompletedVisit, bool hasUpcomingVisit,
                                   const Clock &clock)
{
    if (hasCompletedVisit)
        return false;
    if (hasUpcomingVisit)
        return true;
    constexpr qint64 kNewForMs = qint64(14) * 24 * 60 * 60 * 1000;
    return createdAt.isValid() && createdAt.msecsTo(clock.now()) <= kNewForMs;
}

std::optional<int> PatientSegments::inactiveSuggestMonths(const std::optional<QDateTime> &lastVisit,
                                                          const std::optional<QDateTime> &nextVisit,
                                                          const QDateTime &now, int thresholdMonths)
{
    if (thresholdMonths <= 0 || !lastVisit || !lastVisit->isValid() || nextVisit)
        return std::nullopt;
    const QDate last = lastVisit->toLocalTime().date();
    const QDate today = now.toLocalTime().date();
    int months = (today.year() - last.year()) * 12 + (today.month() - last.month());
    if (today.day() < last.day())
        --months;
    if (months < thresholdMonths)
        return std::nullopt;
    return months;
}

} // namespace orvik
