#include "core/monitoring/local_write_counter.h"

#include <QTimeZone>

namespace orvik {

LocalWriteCounter &LocalWriteCounter::instance()
{
    static LocalWriteCounter counter;
    return counter;
}

void LocalWriteCounter::count(const QDateTime &at)
{
    const QDateTime utc = at.toUTC();
    const qint64 hourMs = utc.toMSecsSinceEpoch() - utc.toMSecsSinceEpoch() % (3600LL * 1000);
    const std::lock_guard lock(mutex_);
    ++hours_[QDateTime::fromMSecsSinceEpoch(hourMs, Qt::UTC)];
}

QMap<QDateTime, int> LocalWriteCounter::byHour() const
{
    const std::lock_guard lock(mutex_);
    return hours_;
}

void LocalWriteCounter::forget()
{
    const std::lock_guard lock(mutex_);
    hours_.clear();
}

} // namespace orvik
