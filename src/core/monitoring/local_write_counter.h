#pragma once

#include <QDateTime>
#include <QMap>

#include <mutex>

namespace orvik {

// The process-wide count of local writes, by clock hour (UTC, the hour's start). Memory only: a restart
// or a wipe of the clinic's data starts it again.
class LocalWriteCounter {
public:
    static LocalWriteCounter &instance();

    // One local write at the given time.
    void count(const QDateTime &at = QDateTime::currentDateTimeUtc());
    // Hour start -> writes in that hour.
    QMap<QDateTime, int> byHour() const;
    void forget();

private:
    mutable std::mutex mutex_;
    QMap<QDateTime, int> hours_;
};

} // namespace orvik
