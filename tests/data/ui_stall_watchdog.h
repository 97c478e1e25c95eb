#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace orvik::test {

// Ticks on the UI thread every few milliseconds while it lives and keeps the longest gap between two
// ticks beyond the tick itself: the longest time the UI thread was kept from its events.
class UiStallWatchdog {
public:
    static constexpr int kTickMs = 2;

    UiStallWatchdog()
    {
        clock_.start();
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            if (last_ >= 0)
                longest_ = std::max(longest_, now - last_ - qint64(kTickMs) * 1000000);
            last_ = now;
        });
        timer_.start(kTickMs);
    }
    // Forgets what was seen so far (after a set-up that is not measured).
    void reset()
    {
        longest_ = 0;
        last_ = -1;
    }
    // The longest stall so far, once the timer has had its turn: work that ended without the UI thread
    // coming back to its events is counted too.
    double longestStallMs()
    {
        if (last_ >= 0) {
            const qint64 before = last_;
            QElapsedTimer waiting;
            waiting.start();
            while (last_ == before && waiting.elapsed() < 100)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return double(longest_) / 1e6;
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = -1;
    qint64 longest_ = 0;
};

} // namespace orvik::test
