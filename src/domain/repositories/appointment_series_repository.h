#pragma once

#include "domain/entities/appointment.h"

#include <QString>

#include <optional>

#include <qcorotask.h>

namespace orvik {

// Recurring series. The occurrences are ordinary appointments carrying the series id; this store never
// touches them.
class AppointmentSeriesRepository {
public:
    virtual ~AppointmentSeriesRepository() = default;
    // None when missing or deleted.
    virtual QCoro::Task<std::optional<AppointmentSeries>> getSeries(QString id) = 0;
    // Every column, the frequency normalised; a deleted series becomes live again.
    virtual QCoro::Task<> createSeries(AppointmentSeries series) = 0;
    // An unknown id writes and queues nothing.
    virtual QCoro::Task<> deleteSeries(QString id) = 0;
};

} // namespace orvik
