#pragma once

#include "core/async/stream.h"
#include "data/analytics/operations_service.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <optional>

class QTimer;

namespace orvik {

// The Today page's clock and board: the live board of the current opening, the device time it was opened
// at and the server-corrected now every rule of the page reads. A tick only takes a new now (or, past
// midnight, opens a new day's board): it never subscribes again within a day and never reads the database.
class TodayPageState : public QObject {
    Q_OBJECT
public:
    static constexpr int kTickMs = 30 * 1000;
    using Watch = std::function<Stream<TodayBoard>()>;
    using DeviceClock = std::function<QDateTime()>;

    // now: the server-corrected time (SyncClock::now); deviceClock: the device's own, for the roll-over.
    TodayPageState(Watch watch, DeviceClock deviceClock, DeviceClock now, QObject *parent = nullptr);

    // Opens the first board, starts the 30 s timer and follows the application's return to the foreground.
    void start();
    // A fresh subscription; the last board stays until the new one delivers.
    void refresh();
    void tick();
    void applicationStateChanged(Qt::ApplicationState state);

    // The board to show: none before the first one and after an error until the next.
    const std::optional<TodayBoard> &board() const { return shown_; }
    const QDateTime &now() const { return now_; }
    const QDateTime &openedOn() const { return openedOn_; }
    int openings() const { return openings_; }
    const QTimer *timer() const { return timer_; }

signals:
    // A new board, an error, or a new now.
    void changed();

private:
    void open();

    Watch watch_;
    DeviceClock deviceClock_;
    DeviceClock clock_;
    Subscription subscription_;
    std::optional<TodayBoard> shown_;
    QDateTime openedOn_;
    QDateTime now_;
    int openings_ = 0;
    QTimer *timer_ = nullptr;
};

} // namespace orvik
