#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

namespace standin {

// Counts attempts per key in a sliding window; allow() is false once the window holds the limit.
class Throttle {
public:
    bool allow(const QString &key, int limit, qint64 windowMs)
    {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        auto &hits = hits_[key];
        while (!hits.isEmpty() && hits.first() <= now - windowMs)
            hits.removeFirst();
        if (hits.size() >= limit)
            return false;
        hits.append(now);
        return true;
    }
    // Seconds until the oldest attempt leaves the window.
    int retryAfter(const QString &key, qint64 windowMs) const
    {
        const auto hits = hits_.value(key);
        if (hits.isEmpty())
            return 0;
        return static_cast<int>((hits.first() + windowMs - QDateTime::currentMSecsSinceEpoch()) / 1000) + 1;
    }
    void clear(const QString &key) { hits_.remove(key); }

private:
    QHash<QString, QList<qint64>> hits_;
};

} // namespace standin
