#include "data/alerts/alert_engine.h"

#include "core/alerts/alert_catalog.h"
#include "core/di/service_locator.h"
#include "core/errors/app_exception.h"
#include "core/async/fire_and_forget.h"
#include "core/logging/app_logger.h"
#include "data/alerts/alert_input_reads.h"
#include "data/local/config/clinic_config.h"
#include "data/local/session/clinic_session.h"
#include "data/local/table/sql_value.h"
#include "data/sync/sync_clock.h"
#include "data/sync/sync_engine.h"

#include <QHash>
#include <QSet>

#include <coroutine>
#include <vector>

namespace orvik {

namespace {

const QString kAlertsTag = QStringLiteral("Alerts");

} // namespace

// One run of the pass loop: everyone who asked while it ran awaits its end.
struct AlertEngine::Loop {
    bool done = false;
    std::exception_ptr error;
    std::vector<std::coroutine_handle<>> waiters;

    void finish(std::exception_ptr e)
    {
        done = true;
        error = e;
        for (auto h : std::exchange(waiters, {}))
            h.resume();
    }
    struct Awaiter {
        std::shared_ptr<Loop> loop;
        bool await_ready() const noexcept { return loop->done; }
        void await_suspend(std::coroutine_handle<> h) { loop->waiters.push_back(h); }
        void await_resume() const
        {
            if (loop->error)
                std::rethrow_exception(loop->error);
        }
    };
};

std::shared_ptr<AlertEngine> AlertEngine::create()
{
    Deps deps;
    deps.store = sl().get<AlertRepository>();
    deps.db = sl().get<db::AppDatabase>();
    deps.session = &ClinicSession::instance();
    deps.config = &ClinicConfig::instance();
    deps.timers = &Clock::system();
    deps.firstCycle = []() -> std::optional<OneShotSignal> {
        try {
            if (sl().isRegistered<SyncEngine>())
                return sl().get<SyncEngine>()->firstCycle();
        } catch (...) {
        }
        return std::nullopt;
    };
    deps.stillPulling = [] {
        try {
            if (!sl().isRegistered<SyncEngine>())
                return false;
            const SyncSnapshot &s = sl().get<SyncEngine>()->status().value();
            return s.phase == SyncPhase::syncing && s.errorKind == SyncErrorKind::none;
        } catch (...) {
            return false;
        }
    };
    return create(std::move(deps));
}

std::shared_ptr<AlertEngine> AlertEngine::create(Deps deps)
{
    return std::make_shared<AlertEngine>(std::move(deps));
}

AlertEngine::AlertEngine(Deps deps) : deps_(std::move(deps))
{
    if (!deps_.store || !deps_.db || !deps_.session || !deps_.config)
        throw StateError(QStringLiteral("AlertEngine needs its store, database, session and configuration"));
    if (!deps_.timers)
        deps_.timers = &Clock::system();
    if (!deps_.now)
        deps_.now = [] { return SyncClock::now(); };
    if (!deps_.firstCycle)
        deps_.firstCycle = [] { return std::optional<OneShotSignal>(); };
    if (!deps_.stillPulling)
        deps_.stillPulling = [] { return false; };
}

AlertEngine::~AlertEngine() = default;

QCoro::Task<> AlertEngine::start()
{
    const QString clinicId = deps_.session->clinicId;
    if (clinicId.isEmpty())
        co_return;
    stopped_ = false;
    const int generation = ++generation_;
    startPeriodic();
    watchTables(clinicId);
    settingsListener_ = deps_.config->revision().changes().listen([this](int) { scheduleEvaluate(); });

    auto signal = deps_.firstCycle();
    if (!signal) {
        waiting_ = false;
        auto evaluating = evaluate();
        co_await std::move(evaluating);
        co_return;
    }
    waiting_ = true;
    waited_ = std::chrono::milliseconds(0);
    scheduleCheck(generation);
    fireAndForget(awaitFirstCycle(weak_from_this(), *signal, generation), kAlertsTag, QStringLiteral("first-cycle wait"));
}

QCoro::Task<> AlertEngine::stop()
{
    stopped_ = true;
    ++generation_;
    waiting_ = false;
    cancelTimers();
    watches_.clear();
    settingsListener_.cancel();
    co_return;
}

void AlertEngine::cancelTimers()
{
    ++periodSerial_;
    ++debounceSerial_;
    ++checkSerial_;
}

QCoro::Task<> AlertEngine::waitThen(std::weak_ptr<AlertEngine> weak, Clock *clock, std::chrono::milliseconds delay,
                                    int serial, int AlertEngine::*current, std::function<bool(AlertEngine &)> fire)
{
    for (;;) {
        auto sleeping = clock->sleep(delay);
        co_await std::move(sleeping);
        auto self = weak.lock();
        if (!self || (*self).*current != serial)
            co_return;
        // a periodic timer keeps its serial and goes round again
        if (!fire(*self))
            co_return;
    }
}

void AlertEngine::startPeriodic()
{
    const int serial = ++periodSerial_;
    fireAndForget(waitThen(weak_from_this(), deps_.timers, kPeriod, serial, &AlertEngine::periodSerial_,
                           [](AlertEngine &e) {
                               fireAndForget(e.evaluate(), kAlertsTag, QStringLiteral("periodic alert pass"));
                               return true;
                           }),
                  kAlertsTag, QStringLiteral("alert period"));
}

void AlertEngine::scheduleEvaluate()
{
    if (stopped_)
        return;
    const int serial = ++debounceSerial_;
    fireAndForget(waitThen(weak_from_this(), deps_.timers, kDebounce, serial, &AlertEngine::debounceSerial_,
                           [](AlertEngine &e) {
                               fireAndForget(e.evaluate(), kAlertsTag, QStringLiteral("alert pass"));
                               return false;
                           }),
                  kAlertsTag, QStringLiteral("alert debounce"));
}

void AlertEngine::scheduleCheck(int generation)
{
    const int serial = ++checkSerial_;
    fireAndForget(waitThen(weak_from_this(), deps_.timers, kFirstCycleStep, serial, &AlertEngine::checkSerial_,
                           [generation](AlertEngine &e) {
                               e.check(generation);
                               return false;
                           }),
                  kAlertsTag, QStringLiteral("first-cycle check"));
}

void AlertEngine::check(int generation)
{
    if (!current(generation))
        return;
    waited_ += kFirstCycleStep;
    if (deps_.stillPulling() && waited_ < kFirstCycleLimit)
        scheduleCheck(generation);
    else
        open(generation);
}

void AlertEngine::open(int generation)
{
    if (!current(generation))
        return;
    waiting_ = false;
    ++checkSerial_;
    fireAndForget(evaluate(), kAlertsTag, QStringLiteral("first alert pass"));
}

QCoro::Task<> AlertEngine::awaitFirstCycle(std::weak_ptr<AlertEngine> weak, OneShotSignal signal, int generation)
{
    auto waiting = signal.wait();
    co_await waiting;
    if (auto self = weak.lock())
        self->open(generation);
}

void AlertEngine::watchTables(const QString &clinicId)
{
    watches_.clear();
    const QDateTime dayStart = localMidnight(deps_.now().toLocalTime().date());
    struct Watch {
        QString table;
        QString where;
        QVariantList args;
    };
    const QList<Watch> watched = {
        {QStringLiteral("inventory_items"), QStringLiteral("deleted = 0 AND clinic_id = ?"), {clinicId}},
        {QStringLiteral("appointments"),
         QStringLiteral("deleted = 0 AND clinic_id = ? AND visit_status = 'cancelled'"),
         {clinicId}},
        {QStringLiteral("lab_cases"),
         QStringLiteral("deleted = 0 AND clinic_id = ? AND status NOT IN ('Received', 'Seated', 'Completed')"),
         {clinicId}},
        {QStringLiteral("appointments"),
         QStringLiteral("deleted = 0 AND clinic_id = ? AND start_time >= ?"),
         {clinicId, dayStart}},
        {QStringLiteral("patient_alerts"), QStringLiteral("deleted = 0 AND clinic_id = ?"), {clinicId}},
        {QStringLiteral("ledger_entries"), QStringLiteral("deleted = 0 AND clinic_id = ?"), {clinicId}},
        {QStringLiteral("appointment_requests"),
         QStringLiteral("deleted = 0 AND clinic_id = ? AND priority = 'urgent'"),
         {clinicId}},
    };
    for (const Watch &w : watched) {
        db::Statement select{
            QStringLiteral("SELECT id FROM %1 WHERE %2").arg(w.table, w.where), db::argumentsToStorage(w.args), {}};
        auto stream = deps_.db->watch<int>(std::move(select), QStringList{w.table},
                                           [](const db::ResultSet &rs) { return rs.size(); });
        // the first result only tells what the start's own pass reads anyway
        auto first = std::make_shared<bool>(true);
        watches_.push_back(stream.listen(
            [this, first](int) {
                if (std::exchange(*first, false))
                    return;
                scheduleEvaluate();
            },
            [](std::exception_ptr e) {
                AppLogger::info(kAlertsTag, QStringLiteral("watch error (ignored): ") + errorText(e));
            }));
    }
}

QCoro::Task<> AlertEngine::evaluate()
{
    if (deps_.session->clinicId.isEmpty() || stopped_)
        co_return;
    std::shared_ptr<Loop> loop = inFlight_;
    if (loop) {
        rerun_ = true;
    } else {
        loop = std::make_shared<Loop>();
        inFlight_ = loop;
        fireAndForget(runLoop(shared_from_this(), loop), kAlertsTag, QStringLiteral("alert passes"));
    }
    Loop::Awaiter awaiter{loop};
    co_await awaiter;
}

QCoro::Task<> AlertEngine::idle()
{
    const std::shared_ptr<Loop> loop = inFlight_;
    if (!loop)
        co_return;
    try {
        Loop::Awaiter awaiter{loop};
        co_await awaiter;
    } catch (...) {
    }
}

QCoro::Task<> AlertEngine::runLoop(std::shared_ptr<AlertEngine> self, std::shared_ptr<Loop> loop)
{
    std::exception_ptr error;
    try {
        do {
            self->rerun_ = false;
            auto passing = self->pass();
            co_await std::move(passing);
        } while (self->rerun_ && !self->stopped_);
    } catch (...) {
        error = std::current_exception();
    }
    if (self->inFlight_ == loop)
        self->inFlight_.reset();
    loop->finish(error);
}

QCoro::Task<> AlertEngine::pass()
{
    const QString clinicId = deps_.session->clinicId;
    if (clinicId.isEmpty() || stopped_ || waiting_)
        co_return;
    try {
        ClinicConfig *config = deps_.config;
        AlertRuleInputs in;
        in.now = deps_.now();
        in.overdueDays = config->overdueBalanceDays;
        in.worksOn = [config](int weekday) { return config->worksOn(weekday); };
        const QSet<QString> muted = config->mutedAlertKinds;
        AlertInputReads reads(*deps_.db, clinicId);

        auto readingLedger = reads.agedLedger(in.now, in.overdueDays);
        in.agedLedger = co_await std::move(readingLedger);
        auto readingCancelled = reads.cancelledVisits(in.now);
        in.cancelledVisits = co_await std::move(readingCancelled);
        auto readingStock = reads.lowStock();
        in.lowStock = co_await std::move(readingStock);
        auto readingSlots = reads.bookedSlots(in.cancelledVisits);
        in.bookedSlots = co_await std::move(readingSlots);
        auto readingRequests = reads.urgentRequests();
        in.urgentRequests = co_await std::move(readingRequests);
        auto readingLab = reads.labCasesDue(in.now);
        in.labCasesDue = co_await std::move(readingLab);
        auto readingUnconfirmed = reads.unconfirmedVisits(in.now, in.worksOn);
        in.unconfirmedVisits = co_await std::move(readingUnconfirmed);
        auto readingMedical = reads.medicalAlertsToday(in.now);
        in.medicalAlerts = co_await std::move(readingMedical);
        QSet<QString> owing;
        for (const ArLedgerEntry &e : in.agedLedger)
            owing.insert(e.patientId);
        auto readingNames = reads.patientNames(owing);
        in.patientNames = co_await std::move(readingNames);

        QList<AlertDraft> kept;
        for (AlertDraft &d : buildAlertDrafts(in))
            if (!muted.contains(AlertCatalog::of(d.kind).code))
                kept << std::move(d);
        auto reconciling = reconcile(std::move(kept), in.now);
        co_await std::move(reconciling);
    } catch (...) {
        AppLogger::error(kAlertsTag, QStringLiteral("evaluate failed"), std::current_exception());
    }
}

QCoro::Task<> AlertEngine::reconcile(QList<AlertDraft> drafts, QDateTime now)
{
    const QString clinicId = deps_.session->clinicId;
    auto reading = deps_.store->getAlerts();
    const QList<Alert> all = co_await std::move(reading);
    // another clinic's rows left on this device are never rewritten nor resolved under this one
    QList<Alert> stored;
    for (const Alert &a : all)
        if (a.clinicId == clinicId)
            stored << a;

    QHash<QString, Alert> byKey;
    for (const Alert &a : stored) {
        const auto it = byKey.constFind(a.dedupeKey);
        if (it == byKey.constEnd() || it->raisedAt < a.raisedAt)
            byKey.insert(a.dedupeKey, a);
    }

    QSet<QString> seen;
    for (const AlertDraft &d : drafts) {
        seen.insert(d.dedupeKey);
        const auto it = byKey.constFind(d.dedupeKey);
        if (it == byKey.constEnd()) {
            Alert fresh;
            fresh.id = clinicId + QLatin1Char(':') + d.dedupeKey;
            fresh.kind = d.kind;
            fresh.dedupeKey = d.dedupeKey;
            fresh.entityId = d.entityId;
            fresh.patientId = d.patientId;
            fresh.label = d.label;
            fresh.args = d.args;
            fresh.raisedAt = now;
            fresh.clinicId = clinicId;
            auto saving = deps_.store->save(std::move(fresh));
            co_await std::move(saving);
            continue;
        }
        const Alert &old = *it;
        if (!old.resolvedAt && !d.differsFrom(old.args, old.label))
            continue;
        Alert again = old;
        again.label = d.label;
        again.args = d.args;
        const bool sameRaising = !old.resolvedAt || old.resolvedAt->secsTo(now) < kReraiseAfterSecs;
        again.raisedAt = sameRaising ? old.raisedAt : now;
        again.resolvedAt.reset();
        auto saving = deps_.store->save(std::move(again));
        co_await std::move(saving);
    }

    for (const Alert &a : stored) {
        if (a.resolvedAt)
            continue;
        if (!seen.contains(a.dedupeKey) || byKey.value(a.dedupeKey).id != a.id) {
            auto resolving = deps_.store->resolve(a.id, now);
            co_await std::move(resolving);
        }
    }

    auto purging = deps_.store->purgeResolvedBefore(now.addSecs(-kPurgeAfterSecs));
    co_await std::move(purging);
}

} // namespace orvik
