#pragma once

#include "domain/entities/appointment.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace orvik {

// A span between two instants, start before end.
struct TimeSpan {
    QDateTime start;
    QDateTime end;

    bool operator==(const TimeSpan &) const = default;
};

// The existing appointment a proposed booking collides with. Exactly one of: a chair clash
// (both flags false), a provider clash (`byProvider`) or a patient clash (`samePatient`).
struct AppointmentClash {
    Appointment appointment;
    bool byProvider = false;
    bool samePatient = false;
};

// Who and where the proposed booking is for; empty ids match nothing except that two empty
// operatory ids are the same chair.
struct ProposedBooking {
    QDateTime start;
    QDateTime end;
    std::optional<QString> movingId; // the appointment being booked or moved, skipped
    QString operatoryId;
    std::optional<QString> providerId;
    std::optional<QString> patientId;
};

struct AppointmentConflict {
    // The visit status, or the legacy status while the visit status still reads "scheduled".
    static QString visitState(const Appointment &appointment);
    // A cancelled or missed visit frees its chair; a completed one holds it only up to now.
    static bool holdsChair(const Appointment &appointment, const QDateTime &now);
    // A patient clash anywhere wins; then the first chair clash; then the first provider clash.
    // Spans that only touch do not clash. An invalid `now` means the current time.
    static std::optional<AppointmentClash> firstClash(const QList<Appointment> &existing, const ProposedBooking &proposed,
                                                      const QDateTime &now = QDateTime());
    // What is left of a slot that has begun: from now rounded up to 15 minutes, when at least
    // 15 minutes remain; a slot not yet begun is returned as it is.
    static std::optional<TimeSpan> remainingSlot(const QDateTime &now, const QDateTime &start, const QDateTime &end);
};

} // namespace orvik
