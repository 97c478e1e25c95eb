#pragma once

#include "core/async/clock.h"
#include "core/async/stream.h"
#include "data/local/database/app_database.h"
#include "core/async/one_shot.h"
#include "domain/alerts/alert_rules.h"
#include "domain/repositories/alert_repository.h"

#include <QDateTime>
#include <QList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

class ClinicConfig;
class ClinicSession;

// Keeps the clinic's stored alerts in step with the local data: each pass reads the rules' inputs, builds
// the drafts, drops the muted kinds and reconciles them with the stored alerts. Passes run after the sync
// engine's first cycle, periodically, shortly after a burst of changes, and on request. UI thread only.
class AlertEngine : public std::enable_shared_from_this<AlertEngine> {
public:
    static constexpr std::chrono::milliseconds kFirstCycleStep{45'000};
    static constexpr std::chrono::milliseconds kFirstCycleLimit{600'000};
    static constexpr std::chrono::milliseconds kPeriod{600'000};
    static constexpr std::chrono::milliseconds kDebounce{2'000};
    static constexpr qint64 kReraiseAfterSecs = 30 * 60;
    static constexpr qint64 kPurgeAfterSecs = 30LL * 24 * 60 * 60;

    struct Deps {
        std::shared_ptr<AlertRepository> store;
        std::shared_ptr<db::AppDatabase> db;
        ClinicSession *session = nullptr;
        ClinicConfig *config = nullptr;
        // Drives the waits: first-cycle checks, period and debounce.
        Clock *timers = nullptr;
        // Stamps raised_at and resolved_at; the server-corrected clock by default.
        std::function<QDateTime()> now;
        // The sync engine's first-cycle signal; none when no sync engine is registered.
        std::function<std::optional<OneShotSignal>()> firstCycle;
        // The sync engine is in the middle of an error-free cycle.
        std::function<bool()> stillPulling;
    };

    // Over the registered store, database, session, configuration and sync engine.
    static std::shared_ptr<AlertEngine> create();
    static std::shared_ptr<AlertEngine> create(Deps deps);
    explicit AlertEngine(Deps deps);
    ~AlertEngine();
    AlertEngine(const AlertEngine &) = delete;
    AlertEngine &operator=(const AlertEngine &) = delete;

    // For the session's clinic; nothing without one. Restarts a running engine.
    QCoro::Task<> start();
    // Stops timers and watches; a running pass finishes.
    QCoro::Task<> stop();
    // Completes once no pass is running (at once when none is); a failed pass does not fail it. The sync stop
    // waits for it, so a pass's writes never reach a sync engine that is going away.
    QCoro::Task<> idle();
    // The completion of the pass that serves this request; at once with no clinic or when stopped.
    QCoro::Task<> evaluate();
    // Brings the clinic's stored alerts in line with the drafts.
    QCoro::Task<> reconcile(QList<AlertDraft> drafts, QDateTime now);

private:
    struct Loop;

    static QCoro::Task<> runLoop(std::shared_ptr<AlertEngine> self, std::shared_ptr<Loop> loop);
    // Waits, then fires while the timer's serial stands; again and again while fire answers true.
    static QCoro::Task<> waitThen(std::weak_ptr<AlertEngine> weak, Clock *clock, std::chrono::milliseconds delay,
                                  int serial, int AlertEngine::*current, std::function<bool(AlertEngine &)> fire);
    static QCoro::Task<> awaitFirstCycle(std::weak_ptr<AlertEngine> weak, OneShotSignal signal, int generation);
    QCoro::Task<> pass();
    void watchTables(const QString &clinicId);
    void scheduleEvaluate();
    void startPeriodic();
    void scheduleCheck(int generation);
    void check(int generation);
    void open(int generation);
    void cancelTimers();
    bool current(int generation) const { return generation == generation_ && !stopped_ && waiting_; }

    Deps deps_;
    int generation_ = 0;
    bool stopped_ = true;
    bool waiting_ = false;
    bool rerun_ = false;
    std::shared_ptr<Loop> inFlight_;
    // A timer fires only while its serial is still the one it was started with.
    int periodSerial_ = 0;
    int debounceSerial_ = 0;
    int checkSerial_ = 0;
    std::chrono::milliseconds waited_{0};
    std::vector<Subscription> watches_;
    Subscription settingsListener_;
};

} // namespace orvik
