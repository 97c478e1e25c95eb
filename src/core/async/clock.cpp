#include "core/async/clock.h"

#include "core/async/resumption.h"

#include <QTimer>

namespace orvik {

Clock &Clock::system()
{
    static SystemClock clock;
    return clock;
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

QCoro::Task<> SystemClock::sleep(std::chrono::milliseconds duration)
{
    // The timer lives in the sleeping frame: a frame destroyed while it sleeps is never resumed.
    struct Awaiter {
        std::chrono::milliseconds duration;
        std::shared_ptr<QTimer> timer;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h)
        {
            timer = std::make_shared<QTimer>();
            timer->setSingleShot(true);
            QObject::connect(timer.get(), &QTimer::timeout, [r = Resumption(h)] { r(); });
            timer->start(duration);
        }
        void await_resume() const noexcept { }
    };
    Awaiter awaiter{duration, nullptr};
    co_await awaiter;
}

FakeClock::FakeClock(QDateTime start) : now_(start.toUTC())
{
}

QCoro::Task<> FakeClock::sleep(std::chrono::milliseconds duration)
{
    struct Awaiter {
        FakeClock *clock;
        qint64 deadline;
        bool await_ready() const noexcept { return deadline <= clock->now_.toMSecsSinceEpoch(); }
        void await_suspend(std::coroutine_handle<> h) { clock->waiters_.emplace(deadline, Resumption(h)); }
        void await_resume() const noexcept { }
    };
    Awaiter awaiter{this, now_.toMSecsSinceEpoch() + duration.count()};
    co_await awaiter;
}

void FakeClock::setNow(const QDateTime &now)
{
    now_ = now.toUTC();
    resumeDue();
}

void FakeClock::advance(std::chrono::milliseconds by)
{
    now_ = now_.addMSecs(by.count());
    resumeDue();
}

void FakeClock::resumeDue()
{
    const qint64 t = now_.toMSecsSinceEpoch();
    while (!waiters_.empty() && waiters_.begin()->first <= t) {
        const Resumption r = waiters_.begin()->second;
        waiters_.erase(waiters_.begin());
        r();
    }
}

} // namespace orvik
