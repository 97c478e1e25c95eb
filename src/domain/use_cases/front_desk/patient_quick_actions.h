#pragma once

#include "domain/entities/appointment.h"

#include <QDateTime>
#include <QList>

#include <optional>

namespace orvik {

struct PatientQuickActions {
    // Today's earliest visit that is still open (the one a no-show mark is for). An invalid
    // `now` means the current time.
    static std::optional<Appointment> noShowTarget(const QList<Appointment> &appointments,
                                                   const QDateTime &now = QDateTime());
};

} // namespace orvik
