#include "domain/use_cases/schedule/appointment_conflict.h"

#include "domain/entities/visit_status.h"
#include "domain/use_cases/schedule/local_time.h"

namespace orvik {

namespace {

std::optional<TimeSpan> heldSpan(const Appointment &a, const QDateTime &now)
{
    const QString state = AppointmentConflict::visitState(a);
    if (state == VisitStatus::cancelled || state == VisitStatus::noShow)
        return std::nullopt;
    QDateTime end = a.endTime;
    if (VisitStatus::countsAsCompleted(state)) {
        if (end <= now)
            return std::nullopt;
        end = now; // a completed visit holds its chair only up to the moment of the check
    }
    if (!a.startTime.isValid() || !end.isValid() || end <= a.startTime)
        return std::nullopt;
    return TimeSpan{a.startTime, end};
}

QDateTime ceilToQuarterHour(const QDateTime &time)
{
    const QDateTime local = time.toLocalTime();
    const QTime t = local.time();
    int minute = t.hour() * 60 + t.minute();
    if (t.second() != 0 || t.msec() != 0)
        minute += 1;
    minute = (minute + 14) / 15 * 15;
    if (minute >= 1440)
        return localMidnight(local.date().addDays(1));
    return localDateTimeAt(local.date(), minute / 60, minute % 60);
}

bool filled(const std::optional<QString> &id)
{
    return id && !id->isEmpty();
}

} // namespace

QString AppointmentConflict::visitState(const Appointment &appointment)
{
    const QString visit = VisitStatus::normalize(appointment.visitStatus);
    if (visit == VisitStatus::scheduled)
        return VisitStatus::normalize(appointment.status);
    return visit;
}

bool AppointmentConflict::holdsChair(const Appointment &appointment, const QDateTime &now)
{
    return heldSpan(appointment, now).has_value();
}

std::optional<AppointmentClash> AppointmentConflict::firstClash(const QList<Appointment> &existing,
                                                                const ProposedBooking &proposed, const QDateTime &now)
{
    const QDateTime at = now.isValid() ? now : QDateTime::currentDateTime();
    std::optional<AppointmentClash> chair;
    std::optional<AppointmentClash> provider;
    for (const Appointment &a : existing) {
        if (proposed.movingId && a.id == *proposed.movingId)
            continue;
        const std::optional<TimeSpan> held = heldSpan(a, at);
        if (!held || !(held->start < proposed.end && held->end > proposed.start))
            continue;
        if (filled(proposed.patientId) && a.patientId == *proposed.patientId)
            return AppointmentClash{a, false, true};
        if (!chair && a.operatoryId == proposed.operatoryId)
            chair = AppointmentClash{a, false, false};
        if (!provider && filled(proposed.providerId) && a.providerId == proposed.providerId)
            provider = AppointmentClash{a, true, false};
    }
    return chair ? chair : provider;
}

std::optional<TimeSpan> AppointmentConflict::remainingSlot(const QDateTime &now, const QDateTime &start,
                                                           const QDateTime &end)
{
    if (!(start < now))
        return TimeSpan{start, end};
    const QDateTime from = ceilToQuarterHour(now);
    if (from.msecsTo(end) / 60000 < 15)
        return std::nullopt;
    return TimeSpan{from, end};
}

} // namespace orvik
