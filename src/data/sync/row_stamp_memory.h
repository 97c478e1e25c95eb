#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

#include <chrono>

namespace orvik {

// The newest updated_at, to the millisecond, that this device has lately written or applied for a row.
// Stored rows keep whole seconds, so without it a stale copy of a row (an echo, or a page fetched before
// a newer edit) stamped earlier in the same second would tie with the stored time and replace the newer
// row until the next cycle. Only recent stamps are kept: a stale copy was fetched before the version it
// lags behind was written, and no response lies in flight for longer than the window.
class RowStampMemory {
public:
    static constexpr std::chrono::minutes kWindow{15};

    // Keeps `at` when it is newer than what is known of the row and falls inside the window before `now`.
    void note(const QString &table, const QString &id, const QDateTime &at, const QDateTime &now);
    // Whether `at` is strictly older than the newest stamp known of the row.
    bool isStale(const QString &table, const QString &id, const QDateTime &at) const;
    // Drops the stamps that have left the window.
    void prune(const QDateTime &now);
    void clear() { stamps_.clear(); }

private:
    static QString keyOf(const QString &table, const QString &id);
    QHash<QString, qint64> stamps_; // key -> ms since the epoch
};

} // namespace orvik
