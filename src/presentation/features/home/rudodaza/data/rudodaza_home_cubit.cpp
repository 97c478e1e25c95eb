#include "presentation/features/home/rudodaza/data/rudodaza_home_cubit.h"

#include "core/async/deadline.h"
#include "core/async/fire_and_forget.h"
#include "core/logging/app_logger.h"
#include "domain/entities/visit_status.h"
#include "domain/use_cases/billing/own_production.h"
#include "presentation/features/home/dashboard_logic.h"

#include <QGuiApplication>

#include <algorithm>
#include <typeinfo>

namespace orvik {

namespace {

const QString kTag = QStringLiteral("RudodazaHome");

// Lets the asynchronous work already queued run first.
struct YieldOnce {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { Resumption(h).later(); }
    void await_resume() const noexcept { }
};

QString readFailure(const QString &label, bool keeping)
{
    return QStringLiteral("home read \"") + label + QStringLiteral("\" failed — ")
        + (keeping ? QStringLiteral("keeping the last figures") : QStringLiteral("section left empty"));
}

// The read's result; when it fails, the fallback (logged as kept) or the empty value.
template <class T>
QCoro::Task<T> guard(QString label, std::function<QCoro::Task<T>()> read, std::optional<T> fallback, T empty)
{
    try {
        auto reading = read();
        co_return co_await std::move(reading);
    } catch (...) {
        AppLogger::error(kTag, readFailure(label, fallback.has_value()), std::current_exception());
    }
    co_return fallback ? std::move(*fallback) : std::move(empty);
}

QString failureText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromLatin1(typeid(e).name()) + QStringLiteral(": ") + QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown: ");
    }
}

QString patientNameOf(const Appointment &a, const std::optional<TodayBoard> &board)
{
    if (a.patient)
        return a.patient->firstName + QLatin1Char(' ') + a.patient->lastName;
    if (board)
        for (const TodayAppointment &t : board->appointments)
            if (t.patientId == a.patientId)
                return t.patientName;
    return a.patientId;
}

RudodazaAppt apptOf(const Appointment &a, const std::optional<TodayBoard> &board, const QList<Provider> &providers,
                    bool withPatient)
{
    RudodazaAppt r;
    r.id = a.id;
    r.operatoryId = a.operatoryId;
    r.start = a.startTime.toLocalTime();
    r.minutes = std::max<qint64>(0, a.startTime.secsTo(a.endTime) / 60);
    r.visitStatus = a.visitStatus;
    if (withPatient) {
        r.patientId = a.patientId;
        r.patientName = patientNameOf(a, board);
        if (a.providerId)
            for (const Provider &p : providers)
                if (p.id == *a.providerId && p.colorValue)
                    r.providerColor = p.colorValue;
    }
    return r;
}

} // namespace

struct RudodazaHomeCubit::Inputs {
    QDateTime readAt;
    QString greetingName;
    std::optional<TodayBoard> board;
    std::optional<DashboardData> analytics;
    bool analyticsPersian = false;
    QList<Appointment> todayAppointments;
    QList<TreatmentBacklog> unscheduled;
    QList<BalanceDue> pastDue;
    QList<BalanceDue> owed;
    QList<Provider> providers;
    std::optional<QList<Appointment>> nextWeek;
    std::optional<double> ownProduction;
};

RudodazaHomeCubit::RudodazaHomeCubit(RudodazaHomeActions actions, bool persianCalendar, QObject *parent)
    : QObject(parent), actions_(std::make_shared<const RudodazaHomeActions>(std::move(actions))),
      persianCalendar_(persianCalendar)
{
}

RudodazaHomeCubit::~RudodazaHomeCubit()
{
    close();
}

Clock &RudodazaHomeCubit::clock() const
{
    return actions_->clock ? *actions_->clock : Clock::system();
}

QDateTime RudodazaHomeCubit::localNow() const
{
    return clock().now().toLocalTime();
}

void RudodazaHomeCubit::emitState(RudodazaHomeState next)
{
    if (closed_ || next == state_)
        return;
    state_ = std::move(next);
    emit stateChanged();
}

QCoro::Task<> RudodazaHomeCubit::load(std::optional<QString> greetingName)
{
    QPointer<RudodazaHomeCubit> self(this);
    subscribeSignals();
    listenForChanges();
    auto reading = reload(self, std::move(greetingName));
    co_await std::move(reading);
    if (self)
        self->armTick();
}

void RudodazaHomeCubit::subscribeSignals()
{
    if (signals_.active() || !actions_->homeSignals)
        return;
    try {
        signals_ = actions_->homeSignals().listen([this](const QStringList &) { scheduleReload(); },
                                                  [](std::exception_ptr error) {
                                                      AppLogger::error(kTag, QStringLiteral("home live signals failed"),
                                                                       error);
                                                  });
    } catch (...) {
        AppLogger::error(kTag, QStringLiteral("home live signals unavailable"), std::current_exception());
    }
}

void RudodazaHomeCubit::listenForChanges()
{
    if (listening_ || closed_)
        return;
    listening_ = true;
    if (actions_->configRevisions)
        configRevision_ = actions_->configRevisions().listen([this](int) { scheduleReload(); });
    if (actions_->accessRevisions)
        accessRevision_ = actions_->accessRevisions().listen([this](int) { scheduleReload(); });
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        lifecycle_ = connect(gui, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
            if (s == Qt::ApplicationActive)
                onResumed();
        });
}

void RudodazaHomeCubit::useCalendar(bool persian)
{
    if (closed_ || persian == persianCalendar_)
        return;
    persianCalendar_ = persian;
    scheduleReload();
}

void RudodazaHomeCubit::onResumed()
{
    scheduleReload();
    armTick();
}

void RudodazaHomeCubit::scheduleReload()
{
    if (closed_)
        return;
    if (!routeCurrent_) {
        reloadPending_ = true;
        return;
    }
    debounceRunning_ = true;
    fireAndForget(reloadAfterPause(QPointer<RudodazaHomeCubit>(this), ++debounceGeneration_), kTag,
                  QStringLiteral("reload"));
}

QCoro::Task<> RudodazaHomeCubit::reloadAfterPause(QPointer<RudodazaHomeCubit> self, int generation)
{
    auto pause = self->clock().sleep(std::chrono::milliseconds(kReloadPauseMs));
    co_await std::move(pause);
    if (!self || self->closed_ || generation != self->debounceGeneration_)
        co_return;
    self->debounceRunning_ = false;
    auto reading = reload(self, std::nullopt);
    co_await std::move(reading);
}

void RudodazaHomeCubit::armTick()
{
    if (closed_)
        return;
    fireAndForget(tickAfter(QPointer<RudodazaHomeCubit>(this), ++tickGeneration_, durationToNextMinute(localNow())),
                  kTag, QStringLiteral("tick"));
}

QCoro::Task<> RudodazaHomeCubit::tickAfter(QPointer<RudodazaHomeCubit> self, int generation,
                                           std::chrono::milliseconds wait)
{
    auto pause = self->clock().sleep(wait);
    co_await std::move(pause);
    if (!self || self->closed_ || generation != self->tickGeneration_)
        co_return;
    auto ticking = self->tick();
    co_await std::move(ticking);
}

QCoro::Task<> RudodazaHomeCubit::tick()
{
    QPointer<RudodazaHomeCubit> self(this);
    if (!closed_ && routeCurrent_) {
        const QDateTime now = localNow();
        if (last_ && sameCalendarDay(last_->readAt, now)) {
            const std::shared_ptr<const Inputs> inputs = last_;
            emitDerived(*inputs, now);
        } else {
            auto reading = reload(self, std::nullopt);
            co_await std::move(reading);
        }
    }
    if (self && !self->closed_)
        self->armTick();
}

QCoro::Task<> RudodazaHomeCubit::setRouteCurrent(bool current)
{
    if (closed_ || current == routeCurrent_)
        co_return;
    routeCurrent_ = current;
    if (!current) {
        if (debounceRunning_) {
            ++debounceGeneration_;
            debounceRunning_ = false;
            reloadPending_ = true;
        }
        co_return;
    }
    QPointer<RudodazaHomeCubit> self(this);
    co_await YieldOnce{};
    if (!self || self->closed_ || !self->routeCurrent_)
        co_return;
    if (self->reloadPending_) {
        self->reloadPending_ = false;
        auto reading = reload(self, std::nullopt);
        co_await std::move(reading);
        if (self)
            self->armTick();
    } else {
        auto ticking = self->tick();
        co_await std::move(ticking);
    }
}

void RudodazaHomeCubit::close()
{
    if (closed_)
        return;
    closed_ = true;
    ++debounceGeneration_;
    ++tickGeneration_;
    signals_.cancel();
    configRevision_.cancel();
    accessRevision_.cancel();
    if (lifecycle_)
        disconnect(lifecycle_);
}

QCoro::Task<> RudodazaHomeCubit::reload(QPointer<RudodazaHomeCubit> self, std::optional<QString> greetingName)
{
    if (!self || self->closed_)
        co_return;
    const int generation = ++self->reloadGeneration_;
    ++self->readsStarted_;
    const std::shared_ptr<const RudodazaHomeActions> a = self->actions_;
    try {
        const QDateTime now = self->localNow();
        const QString name = greetingName ? *greetingName
            : self->last_                 ? self->last_->greetingName
                                          : self->state_.greetingName;
        const std::shared_ptr<const Inputs> fallback =
            self->last_ && sameCalendarDay(self->last_->readAt, now) ? self->last_ : nullptr;
        const bool persian = self->persianCalendar_;
        const HomeClinicConfig config = a->config ? a->config() : HomeClinicConfig{};
        const auto allows = [&](const QString &location) { return a->allowsLocation && a->allowsLocation(location); };
        const bool reporting = a->canSee && a->canSee(QStringLiteral("reporting"));
        BalancesRow row = BalancesRow::none;
        if (allows(QStringLiteral("/insights/past-due")))
            row = BalancesRow::pastDue;
        else if (allows(QStringLiteral("/triage")) && a->canSeeAnyScope
                 && a->canSeeAnyScope(QStringLiteral("patients.ledger")))
            row = BalancesRow::owed;
        const auto kept = [&](auto member) -> std::optional<std::decay_t<decltype(fallback.get()->*member)>> {
            if (!fallback)
                return std::nullopt;
            return fallback.get()->*member;
        };

        auto inputs = std::make_shared<Inputs>();
        inputs->readAt = now;
        inputs->greetingName = name;
        inputs->analyticsPersian = persian;

        {
            auto reading = guard<std::optional<TodayBoard>>(
                QStringLiteral("today board"),
                [a, now]() -> QCoro::Task<std::optional<TodayBoard>> { co_return co_await a->todayBoard(now); },
                fallback && fallback->board ? std::optional<std::optional<TodayBoard>>(fallback->board) : std::nullopt,
                std::nullopt);
            inputs->board = co_await std::move(reading);
        }
        if (!self)
            co_return;
        if (reporting && a->analytics) {
            std::optional<std::optional<DashboardData>> cached;
            if (fallback && fallback->analytics && fallback->analyticsPersian == persian)
                cached = fallback->analytics;
            auto reading = guard<std::optional<DashboardData>>(
                QStringLiteral("analytics"),
                [a, persian]() -> QCoro::Task<std::optional<DashboardData>> { co_return co_await a->analytics(persian); },
                cached, std::nullopt);
            inputs->analytics = co_await std::move(reading);
        }
        if (!self)
            co_return;
        {
            auto reading = guard<QList<Appointment>>(
                QStringLiteral("today appointments"),
                [a, now]() -> QCoro::Task<QList<Appointment>> { co_return co_await a->appointmentsForDate(now); },
                kept(&Inputs::todayAppointments), {});
            inputs->todayAppointments = co_await std::move(reading);
        }
        if (!self)
            co_return;
        {
            auto reading = guard<QList<TreatmentBacklog>>(
                QStringLiteral("unscheduled treatment"),
                [a]() -> QCoro::Task<QList<TreatmentBacklog>> { co_return co_await a->unscheduledTreatment(); },
                kept(&Inputs::unscheduled), {});
            inputs->unscheduled = co_await std::move(reading);
        }
        if (!self)
            co_return;
        if (row == BalancesRow::pastDue) {
            const int days = config.overdueBalanceDays;
            auto reading = guard<QList<BalanceDue>>(
                QStringLiteral("past-due balances"),
                [a, now, days]() -> QCoro::Task<QList<BalanceDue>> { co_return co_await a->pastDueBalances(now, days); },
                kept(&Inputs::pastDue), {});
            inputs->pastDue = co_await std::move(reading);
        } else if (row == BalancesRow::owed) {
            auto reading = guard<QList<BalanceDue>>(
                QStringLiteral("balances owed"),
                [a]() -> QCoro::Task<QList<BalanceDue>> { co_return co_await a->balancesOwed(); },
                kept(&Inputs::owed), {});
            inputs->owed = co_await std::move(reading);
        }
        if (!self)
            co_return;
        {
            auto reading = guard<QList<Provider>>(
                QStringLiteral("providers"),
                [a]() -> QCoro::Task<QList<Provider>> { co_return co_await a->providers(); },
                kept(&Inputs::providers), {});
            inputs->providers = co_await std::move(reading);
        }
        if (!self)
            co_return;
        {
            std::optional<QList<Appointment>> nextWeek;
            try {
                if (!a->appointmentsBetween)
                    throw std::runtime_error("no appointment store");
                auto first = firstValue(a->appointmentsBetween(localDayStart(now, 1), localDayStart(now, 8)));
                auto bounded = awaitWithin(std::move(first), std::chrono::milliseconds(kNextWeekLimitMs),
                                           self->clock());
                nextWeek = co_await std::move(bounded);
                if (!nextWeek)
                    AppLogger::error(kTag, QStringLiteral("home read \"next week\" failed"));
            } catch (...) {
                AppLogger::error(kTag, QStringLiteral("home read \"next week\" failed"), std::current_exception());
            }
            if (!self)
                co_return;
            inputs->nextWeek = nextWeek ? nextWeek : (fallback ? fallback->nextWeek : std::nullopt);
        }
        if (!reporting && allows(QStringLiteral("/reports/mine"))) {
            const std::optional<QString> providerId = a->providerId ? a->providerId() : std::nullopt;
            auto reading = guard<std::optional<double>>(
                QStringLiteral("own production"),
                [a, now, providerId]() -> QCoro::Task<std::optional<double>> {
                    const QList<ProviderProductionRow> rows =
                        co_await a->providerProduction(localDayStart(now), localDayStart(now, 1));
                    QHash<QString, ProviderProduction> byProvider;
                    for (const ProviderProductionRow &r : rows)
                        byProvider.insert(r.providerId, {r.chargeCount, r.production});
                    const OwnProductionReport report = ownProduction(byProvider, providerId, {});
                    if (!report.linked)
                        co_return std::nullopt;
                    co_return report.production;
                },
                kept(&Inputs::ownProduction), std::nullopt);
            inputs->ownProduction = co_await std::move(reading);
        }
        if (!self || self->closed_)
            co_return;
        // an older, slower read must not put back stale figures
        if (generation != self->reloadGeneration_)
            co_return;
        self->last_ = inputs;
        self->emitDerived(*inputs, now);
    } catch (...) {
        AppLogger::error(kTag, QStringLiteral("home load failed"), std::current_exception());
        if (self && !self->closed_ && generation == self->reloadGeneration_)
            self->emitState(self->state_.copyWith(false, kHomeLoadFailed, std::nullopt));
    }
}

void RudodazaHomeCubit::emitDerived(const Inputs &inputs, const QDateTime &now)
{
    if (closed_)
        return;
    try {
        RudodazaHomeState next = derive(inputs, now);
        loggedFailure_.reset();
        emitState(std::move(next));
    } catch (...) {
        const QString text = failureText(std::current_exception());
        if (loggedFailure_ != text) {
            loggedFailure_ = text;
            AppLogger::error(kTag, QStringLiteral("home figures could not be derived"), std::current_exception());
        }
        RudodazaHomeState failed = state_.copyWith(false, kHomeLoadFailed, std::nullopt);
        // the same failure again leaves the state as it was: it is still reported
        if (failed == state_) {
            if (!closed_)
                emit stateChanged();
        } else {
            emitState(std::move(failed));
        }
    }
}

RudodazaHomeState RudodazaHomeCubit::derive(const Inputs &inputs, const QDateTime &now) const
{
    const RudodazaHomeActions &a = *actions_;
    const auto allows = [&](const QString &location) { return a.allowsLocation && a.allowsLocation(location); };
    const HomeClinicConfig config = a.config ? a.config() : HomeClinicConfig{};
    const QDateTime today = localDayStart(now);
    const bool worksToday = config.worksOn(now.date().dayOfWeek());
    const int dayStart = config.dayStartHour * 60;
    const int dayEnd = config.dayEndHour * 60;

    RudodazaHomeState s;
    s.loading = false;

    QList<RudodazaAppt> todays;
    for (const Appointment &ap : inputs.todayAppointments)
        todays.append(apptOf(ap, inputs.board, inputs.providers, true));

    if (inputs.board) {
        for (const TodayAppointment &t : inputs.board->appointments) {
            const QString status = VisitStatus::normalize(t.visitStatus);
            if (status == VisitStatus::completed || status == VisitStatus::checkedOut)
                ++s.doneCount;
            else if (status == VisitStatus::inChair)
                ++s.inChairCount;
            else if (status == VisitStatus::cancelled || status == VisitStatus::noShow)
                continue;
            else {
                ++s.toGoCount;
                if (status == VisitStatus::arrived)
                    ++s.waitingCount;
            }
        }
        s.visitCount = int(inputs.board->appointments.size());
    }

    if (const auto &d = inputs.analytics) {
        s.productionToday = d->productionToday;
        s.productionMtd = d->productionMtd;
        s.collectedMtd = d->collectionsMtd;
        s.productionPriorMtd = d->productionPriorMtd;
        s.collectedPriorMtd = d->collectionsPriorMtd;
        s.arOutstanding = d->outstanding;
        s.acceptanceRate = d->acceptanceRate;
        s.newPatientsMtd = d->newPatientsMtd;
        s.hasAcceptance = d->acceptance.accepted + d->acceptance.declined + d->acceptance.undecided > 0;
        for (const MonthBucket &m : d->months)
            s.months.append({m.year, m.month, m.production, m.collections});
        s.aging = d->aging;
    } else {
        s.aging = arAging(now, 0);
    }

    s.dailyGoal = config.dailyGoal > 0 ? double(config.dailyGoal) : 0;
    if (s.dailyGoal > 0 && worksToday)
        s.paceGap = s.productionToday - expectedPaceNow(config.dayBreak, dayEnd, dayStart, now, s.dailyGoal);

    double unscheduledValue = 0;
    int unscheduledPlans = 0;
    for (const TreatmentBacklog &b : inputs.unscheduled) {
        unscheduledValue += b.acceptedValue;
        unscheduledPlans += b.acceptedPlans;
    }
    double pastDueTotal = 0;
    for (const BalanceDue &b : inputs.pastDue)
        pastDueTotal += b.amount;

    const QList<ScheduleGap> gaps = worksToday
        ? scheduleGaps(todays, config.dayBreak, today, dayEnd, dayStart, now, config.operatories)
        : QList<ScheduleGap>{};

    const RudodazaAppt *longest = nullptr;
    for (const RudodazaAppt &ap : todays) {
        const QString status = VisitStatus::normalize(ap.visitStatus);
        if (status == VisitStatus::cancelled || status == VisitStatus::noShow || ap.minutes <= 0)
            continue;
        if (!longest || ap.minutes > longest->minutes)
            longest = &ap;
    }

    const int labCases = inputs.board ? inputs.board->labCasesDue : 0;
    const int lowStock = inputs.board ? inputs.board->lowStockItems : 0;
    for (const NeedsQueueItem &item : buildNeedsQueue(int(inputs.owed.size()), labCases, lowStock, gaps,
                                                      int(inputs.pastDue.size()), unscheduledPlans, pastDueTotal,
                                                      unscheduledValue))
        if (allows(item.route))
            s.needs.append(item);

    if (inputs.nextWeek) {
        QList<RudodazaAppt> week;
        for (const Appointment &ap : *inputs.nextWeek)
            week.append(apptOf(ap, std::nullopt, {}, false));
        QList<QDateTime> days;
        for (int i = 1; i <= 7; ++i) {
            const QDateTime day = localDayStart(now, i);
            if (config.worksOn(day.date().dayOfWeek()))
                days.append(day);
        }
        s.nextWeekDays = nextWeekByDay(week, config.dayBreak, dayEnd, dayStart, days, int(config.operatories.size()));
        QList<BookedCapacity> booked;
        for (const NextWeekDay &d : s.nextWeekDays)
            booked.append(d.booked);
        s.nextWeekBookedPct = BookedCapacity::sum(booked).pct();
        s.hasNextWeek = true;
    }

    s.greetingName = inputs.greetingName.isEmpty() ? (a.clinicName ? a.clinicName() : QString()) : inputs.greetingName;
    s.greetingSlot = greetingSlotFor(now);
    s.lanes = chairLanes(todays, config.dayBreak, today, !worksToday, dayEnd, dayStart, config.operatories);
    s.ribbonWindow = RibbonWindow::hours(config.dayStartHour, config.dayEndHour);

    if (inputs.board)
        for (const TodayAppointment &t : DashboardLogic::upNext(inputs.board->appointments, now))
            s.upNext.append({t.id, t.patientId, t.patientName, t.startTime.toLocalTime(), t.visitStatus,
                             t.providerName, t.confirmationStatus});

    if (inputs.board) {
        s.declinedCount = inputs.board->declinedSoon;
        s.unconfirmedCount = inputs.board->unconfirmedSoon - inputs.board->declinedSoon;
    }
    s.morningBrief = buildMorningBrief(
        s.declinedCount, longest ? longest->minutes : 0,
        longest ? std::optional<QString>(longest->patientName) : std::nullopt,
        allows(QStringLiteral("/inventory")) ? lowStock : 0, inputs.board ? inputs.board->recallsDue : 0,
        s.unconfirmedCount, allows(QStringLiteral("/insights/unscheduled-treatment")) ? unscheduledValue : 0,
        unscheduledPlans);
    s.now = now;
    s.worksToday = worksToday;
    s.ownProductionToday = inputs.ownProduction;
    return s;
}

// --- the state ---

double RudodazaHomeState::productionProgress() const
{
    if (dailyGoal <= 0)
        return 0;
    return std::clamp(productionToday / dailyGoal, 0.0, 1.0);
}

RudodazaHomeState RudodazaHomeState::copyWith(std::optional<bool> loadingNow,
                                              std::optional<std::optional<QString>> errorNow,
                                              std::optional<QList<MorningBriefItem>> brief) const
{
    RudodazaHomeState copy = *this;
    if (loadingNow)
        copy.loading = *loadingNow;
    if (errorNow)
        copy.error = *errorNow;
    if (brief)
        copy.morningBrief = *brief;
    return copy;
}

} // namespace orvik
