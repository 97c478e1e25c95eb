#pragma once

#include "domain/entities/appointment.h"

#include <QDateTime>
#include <QList>

#include <optional>

namespace orvik {

struct VisitSummary {
    std::optional<QDateTime> lastVisit; // the latest completed visit not after today
    std::optional<QDateTime> nextVisit; // the earliest open visit after now
};

// Reads each appointment's legacy status. An invalid `now` means the current time.
struct PatientVisits {
    static VisitSummary summarize(const QList<Appointment> &appointments, const QDateTime &now = QDateTime());
};

} // namespace orvik
