#pragma once

#include "core/async/resumption.h"

#include <QDateTime>

#include <chrono>
#include <coroutine>
#include <map>
#include <memory>

#include <qcorotask.h>

namespace orvik {

// The source of "now" and of waits. Code that decides by time takes a Clock so a test can drive it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0; // UTC
    virtual QCoro::Task<> sleep(std::chrono::milliseconds duration) = 0;

    static Clock &system();
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override;
    QCoro::Task<> sleep(std::chrono::milliseconds duration) override;
};

// A clock that moves only when told; sleeps end when advance() passes their deadline.
class FakeClock final : public Clock {
public:
    explicit FakeClock(QDateTime start = QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC));

    QDateTime now() const override { return now_; }
    QCoro::Task<> sleep(std::chrono::milliseconds duration) override;

    void setNow(const QDateTime &now);
    void advance(std::chrono::milliseconds by);
    int pendingSleeps() const { return static_cast<int>(waiters_.size()); }

private:
    void resumeDue();

    QDateTime now_;
    std::multimap<qint64, Resumption> waiters_;
};

} // namespace orvik
