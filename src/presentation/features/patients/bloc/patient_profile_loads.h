#pragma once

#include "core/async/clock.h"
#include "core/async/stream.h"
#include "data/analytics/operations_service.h"
#include "domain/entities/appointment.h"
#include "domain/entities/insurance_claim.h"
#include "domain/entities/treatment_plan.h"
#include "domain/use_cases/front_desk/todays_visit.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

// What the profile's self-loading cards read; src/app fills it from the stores, tests give their own.
struct PatientProfileReads {
    std::function<QCoro::Task<PatientDerivedState>(QString patientId)> derivedState;
    std::function<QCoro::Task<double>(QString patientId)> balance;
    std::function<QCoro::Task<QList<Appointment>>(QString patientId)> appointments;
    std::function<QCoro::Task<QList<TreatmentPlan>>(QString patientId)> plans;
    std::function<QCoro::Task<QList<TreatmentPlanItem>>(QString planId)> planItems;
    std::function<QCoro::Task<QList<InsuranceClaim>>(QString patientId)> claims;
    // Any change of appointments, ledger, plans, plan lines, claims or reminders, of any patient.
    std::function<Stream<QStringList>()> profileSignals;
    Clock *clock = nullptr; // "now" and the pause after the signals
};

// How the profile writes what depends on the clinic's settings; src/app fills it from the clinic configuration.
struct PatientProfileFormat {
    std::function<QString(bool persian, double amount)> money;
    std::function<QString(int fdi, bool persian)> tooth; // in the clinic's numbering
    std::function<QString(const QString &phone)> isolatedPhone; // grouped, in a left-to-right isolate
    std::function<int()> inactiveAfterMonths; // 0 or less: no inactive hint
};

// The figure band's record.
struct ProfileFigures {
    double balance = 0;
    std::optional<QDateTime> lastVisit;
    std::optional<QDateTime> nextVisit;
    double openValue = 0;
    double acceptedValue = 0;
    int pendingClaims = 0;
    bool operator==(const ProfileFigures &) const = default;
};

// What today's visit card shows.
struct TodaysVisitLoad {
    std::optional<TodaysVisit> visit;
    PlanProgress progress = PlanProgress::nothingDone;
    bool hasPlans = false;
};

// One after the other: balance, visits, plan values plan by plan, claims. Failures are thrown.
QCoro::Task<ProfileFigures> loadProfileFigures(PatientProfileReads reads, QString patientId);
// A failed plan read gives no plan; a failed appointment read counts as no appointment.
QCoro::Task<TodaysVisitLoad> loadTodaysVisit(PatientProfileReads reads, QString patientId);

inline constexpr std::chrono::milliseconds kProfileSignalPause{300};

// A card that loads once, then again 300 ms after the last of a burst of profile signals, for as long as it
// lives. A load that fails keeps what was shown; a load that finishes after a newer one changes nothing, so
// an older balance never replaces a newer one. Widget-free; UI thread only.
template <class T>
class LiveProfileCard {
public:
    using Load = std::function<QCoro::Task<T>()>;
    using Shown = std::function<void(const T &)>;

    LiveProfileCard(Load load, std::function<Stream<QStringList>()> signalsOf, Clock *clock, Shown shown)
        : state_(std::make_shared<State>())
    {
        state_->load = std::move(load);
        state_->shown = std::move(shown);
        state_->clock = clock ? clock : &Clock::system();
        start(state_);
        if (signalsOf) {
            try {
                std::weak_ptr<State> weak = state_;
                state_->listening = signalsOf().listen(
                    [weak](const QStringList &) {
                        if (auto state = weak.lock())
                            signalled(state);
                    },
                    [](std::exception_ptr) {});
            } catch (...) {
                // a card without signals still shows its first load
            }
        }
    }
    ~LiveProfileCard()
    {
        state_->alive = false;
        state_->listening.cancel();
    }
    LiveProfileCard(const LiveProfileCard &) = delete;
    LiveProfileCard &operator=(const LiveProfileCard &) = delete;

    const std::optional<T> &value() const { return state_->value; }
    int loadsStarted() const { return static_cast<int>(state_->started); }
    void reload() { start(state_); }

private:
    struct State {
        Load load;
        Shown shown;
        Clock *clock = nullptr;
        bool alive = true;
        quint64 started = 0;
        quint64 applied = 0;
        quint64 signalCount = 0;
        std::optional<T> value;
        Subscription listening;
    };

    static void start(const std::shared_ptr<State> &state)
    {
        auto running = run(state, ++state->started);
        Q_UNUSED(running);
    }
    static void signalled(const std::shared_ptr<State> &state)
    {
        auto waiting = waitOut(state, ++state->signalCount);
        Q_UNUSED(waiting);
    }
    static QCoro::Task<> waitOut(std::shared_ptr<State> state, quint64 signal)
    {
        Clock *clock = state->clock;
        auto sleeping = clock->sleep(kProfileSignalPause);
        co_await std::move(sleeping);
        if (!state->alive || state->signalCount != signal)
            co_return; // gone, or a later signal started the pause again
        start(state);
    }
    static QCoro::Task<> run(std::shared_ptr<State> state, quint64 generation)
    {
        std::optional<T> loaded;
        try {
            auto loading = state->load();
            loaded = co_await std::move(loading);
        } catch (...) {
            co_return; // the previous values stay
        }
        if (!state->alive || generation <= state->applied)
            co_return;
        state->applied = generation;
        state->value = std::move(loaded);
        if (state->shown)
            state->shown(*state->value);
    }

    std::shared_ptr<State> state_;
};

// A card over the profile's signals that keeps what it last loaded in `into` (a member of the widget that owns
// the card, so it lives as long) and redraws.
template <class T, class Into>
std::unique_ptr<LiveProfileCard<T>> liveProfileCard(const PatientProfileReads &reads, typename LiveProfileCard<T>::Load load,
                                                    Into &into, std::function<void()> redraw)
{
    return std::make_unique<LiveProfileCard<T>>(std::move(load), reads.profileSignals, reads.clock,
                                                [&into, redraw = std::move(redraw)](const T &value) {
                                                    into = value;
                                                    redraw();
                                                });
}

} // namespace orvik
