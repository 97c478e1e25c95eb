#pragma once

#include "core/async/clock.h"
#include "core/async/stream.h"
#include "data/analytics/analytics_service.h"
#include "data/analytics/operations_service.h"
#include "data/analytics/reports_service.h"
#include "domain/entities/appointment.h"
#include "domain/entities/provider.h"
#include "presentation/features/home/rudodaza/data/rudodaza_home_state.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

// The clinic's applied settings the home derives from.
struct HomeClinicConfig {
    QStringList operatories;
    int dayStartHour = 8;
    int dayEndHour = 19;
    BreakSpan dayBreak;
    qint64 dailyGoal = 0;
    int overdueBalanceDays = 60;
    QList<int> workingDays; // 1 Monday .. 7 Sunday; empty: every day

    bool worksOn(int weekday) const { return workingDays.isEmpty() || workingDays.contains(weekday); }
};

// What the home reads and asks; src/app fills it from the registry, the configuration, the session and Access.
struct RudodazaHomeActions {
    std::function<QCoro::Task<TodayBoard>(QDateTime now)> todayBoard;
    std::function<QCoro::Task<DashboardData>(bool jalali)> analytics;
    std::function<QCoro::Task<QList<Appointment>>(QDateTime day)> appointmentsForDate;
    std::function<QCoro::Task<QList<TreatmentBacklog>>()> unscheduledTreatment;
    std::function<QCoro::Task<QList<BalanceDue>>(QDateTime now, int olderThanDays)> pastDueBalances;
    std::function<QCoro::Task<QList<BalanceDue>>()> balancesOwed;
    std::function<QCoro::Task<QList<Provider>>()> providers;
    // Appointments with a start in [from, to); the home takes the first list only.
    std::function<Stream<QList<Appointment>>(QDateTime from, QDateTime to)> appointmentsBetween;
    std::function<QCoro::Task<QList<ProviderProductionRow>>(QDateTime from, QDateTime to)> providerProduction;
    // A change of any table the home reads.
    std::function<Stream<QStringList>()> homeSignals;
    std::function<Stream<int>()> configRevisions;
    std::function<Stream<int>()> accessRevisions;
    std::function<HomeClinicConfig()> config;
    std::function<bool(const QString &location)> allowsLocation;
    std::function<bool(const QString &surface)> canSee;
    std::function<bool(const QString &surface)> canSeeAnyScope;
    std::function<std::optional<QString>()> providerId; // the signed-in member's provider
    std::function<QString()> clinicName; // the session's; "" when it cannot be read
    Clock *clock = nullptr; // the present time and every wait; the system clock when none
};

// The home dashboard's state holder: reads every section from the stores, keeps the raw results, and derives one
// state from them and the present time. Reads again 350 ms after the last of a burst of changes (configuration,
// access, the watched tables, a resume, a calendar change), re-derives on every whole minute while the home is the
// current page, and reads everything again on the first tick of a new day.
class RudodazaHomeCubit : public QObject {
    Q_OBJECT
public:
    static constexpr int kReloadPauseMs = 350;
    static constexpr int kNextWeekLimitMs = 4000;

    RudodazaHomeCubit(RudodazaHomeActions actions, bool persianCalendar, QObject *parent = nullptr);
    ~RudodazaHomeCubit() override;

    const RudodazaHomeState &state() const { return state_; }

    // Attaches the sources once, reads, and starts the minute tick.
    QCoro::Task<> load(std::optional<QString> greetingName);
    QCoro::Task<> setRouteCurrent(bool current);
    void useCalendar(bool persian);
    QCoro::Task<> tick();
    void onResumed();
    void close();

    bool routeCurrent() const { return routeCurrent_; }
    bool reloadPending() const { return reloadPending_; }
    // The number of reads started, for the tests of the debounce.
    int readsStarted() const { return readsStarted_; }

signals:
    void stateChanged();

private:
    struct Inputs;
    enum class BalancesRow { pastDue, owed, none };

    void emitState(RudodazaHomeState next);
    QDateTime localNow() const;
    Clock &clock() const;
    void subscribeSignals();
    void listenForChanges();
    void scheduleReload();
    void armTick();
    void emitDerived(const Inputs &inputs, const QDateTime &now);
    RudodazaHomeState derive(const Inputs &inputs, const QDateTime &now) const;

    static QCoro::Task<> reload(QPointer<RudodazaHomeCubit> self, std::optional<QString> greetingName);
    static QCoro::Task<> reloadAfterPause(QPointer<RudodazaHomeCubit> self, int generation);
    static QCoro::Task<> tickAfter(QPointer<RudodazaHomeCubit> self, int generation, std::chrono::milliseconds wait);
    static QCoro::Task<> resumeCurrent(QPointer<RudodazaHomeCubit> self);

    std::shared_ptr<const RudodazaHomeActions> actions_;
    RudodazaHomeState state_;
    bool persianCalendar_ = false;
    bool closed_ = false;
    bool listening_ = false;
    bool routeCurrent_ = true;
    bool reloadPending_ = false;
    bool debounceRunning_ = false;
    int debounceGeneration_ = 0;
    int tickGeneration_ = 0;
    int reloadGeneration_ = 0; // the newest read; an older one that ends later is dropped
    int readsStarted_ = 0;
    std::shared_ptr<const Inputs> last_;
    std::optional<QString> loggedFailure_;
    Subscription signals_;
    Subscription configRevision_;
    Subscription accessRevision_;
    QMetaObject::Connection lifecycle_;
};

} // namespace orvik
