#pragma once

#include "data/repositories/plan_completion_fixture.h"
#include "presentation/features/treatment_plan/bloc/treatment_plan_bloc.h"

#include <QMap>
#include <QStringList>

namespace orvik::test {

// The real plan store with a log of its calls, a way to make its plan reads fail, and gates that hold a
// line read or a visit write until the test opens them.
class RecordingPlans final : public TreatmentPlanRepository {
public:
    explicit RecordingPlans(std::shared_ptr<TreatmentPlanRepository> real) : real_(std::move(real)) { }

    QStringList calls;
    bool failPlanReads = false;
    std::optional<OneShotSignal> holdItemsOf; // held for the plan named in heldPlan
    QString heldPlan;
    std::optional<OneShotSignal> holdVisitWrite;

    int callsOf(const QString &call) const { return int(calls.count(call)); }

    QCoro::Task<QList<TreatmentPlan>> getPlansForPatient(QString patientId) override
    {
        calls << QStringLiteral("plans ") + patientId;
        if (failPlanReads)
            throw AppException(QStringLiteral("plans unreadable"));
        auto reading = real_->getPlansForPatient(patientId);
        co_return co_await std::move(reading);
    }
    Stream<QList<TreatmentPlan>> watchPlansForPatient(QString patientId) override
    {
        return real_->watchPlansForPatient(patientId);
    }
    QCoro::Task<QList<TreatmentPlanItem>> getItemsForPlan(QString planId) override
    {
        calls << QStringLiteral("items ") + planId;
        if (holdItemsOf && planId == heldPlan) {
            const OneShotSignal gate = *holdItemsOf;
            auto waiting = gate.wait();
            co_await waiting;
        }
        auto reading = real_->getItemsForPlan(planId);
        co_return co_await std::move(reading);
    }
    Stream<PlanChange> watchPlanChanges(QString patientId) override { return real_->watchPlanChanges(patientId); }
    QCoro::Task<> savePlan(TreatmentPlan plan) override
    {
        calls << QStringLiteral("savePlan ") + plan.id;
        auto writing = real_->savePlan(plan);
        co_await std::move(writing);
    }
    QCoro::Task<> savePlanItem(TreatmentPlanItem item) override
    {
        calls << QStringLiteral("saveItem ") + item.id;
        auto writing = real_->savePlanItem(item);
        co_await std::move(writing);
    }
    QCoro::Task<> updatePlanStatus(QString planId, QString status) override
    {
        calls << QStringLiteral("planStatus ") + status;
        auto writing = real_->updatePlanStatus(planId, status);
        co_await std::move(writing);
    }
    QCoro::Task<> updateItemStatus(QString itemId, QString status) override
    {
        auto writing = real_->updateItemStatus(itemId, status);
        co_await std::move(writing);
    }
    QCoro::Task<> updateItemAcceptance(QString itemId, QString acceptance) override
    {
        calls << QStringLiteral("acceptance ") + itemId;
        auto writing = real_->updateItemAcceptance(itemId, acceptance);
        co_await std::move(writing);
    }
    QCoro::Task<> updateItemFee(QString itemId, double fee) override
    {
        calls << QStringLiteral("fee ") + itemId;
        auto writing = real_->updateItemFee(itemId, fee);
        co_await std::move(writing);
    }
    QCoro::Task<> updateItemVisit(QString itemId, int visitNumber) override
    {
        calls << QStringLiteral("visit ") + itemId;
        if (holdVisitWrite) {
            const OneShotSignal gate = *holdVisitWrite;
            auto waiting = gate.wait();
            co_await waiting;
        }
        auto writing = real_->updateItemVisit(itemId, visitNumber);
        co_await std::move(writing);
    }
    QCoro::Task<> deletePlan(QString planId) override
    {
        auto writing = real_->deletePlan(planId);
        co_await std::move(writing);
    }
    QCoro::Task<> deletePlanItem(QString itemId) override
    {
        auto writing = real_->deletePlanItem(itemId);
        co_await std::move(writing);
    }
    QCoro::Task<> startVisit(QString planId, int visitNumber) override
    {
        auto writing = real_->startVisit(planId, visitNumber);
        co_await std::move(writing);
    }

private:
    std::shared_ptr<TreatmentPlanRepository> real_;
};

// Appointments that cannot be read.
class UnreadableAppointments final : public AppointmentRepository {
public:
    QCoro::Task<QList<Appointment>> getAppointmentsForPatient(QString) override { return refuse<QList<Appointment>>(); }
    QCoro::Task<QList<Appointment>> getAppointmentsForDate(QDateTime) override { return refuse<QList<Appointment>>(); }
    Stream<QList<Appointment>> watchAppointmentsForDate(QDateTime) override { return {}; }
    Stream<QList<Appointment>> watchAppointmentsBetween(QDateTime, QDateTime) override { return {}; }
    Stream<QList<Appointment>> watchAppointmentsForPatient(QString) override { return {}; }
    QCoro::Task<QList<Appointment>> getAppointmentsForSeries(QString) override { return refuse<QList<Appointment>>(); }
    Stream<QMap<QDateTime, int>> watchVisitCountsBetween(QDateTime, QDateTime) override { return {}; }
    QCoro::Task<> saveAppointment(Appointment) override { return refuse<void>(); }
    QCoro::Task<> setVisitStatus(QString, QString) override { return refuse<void>(); }
    QCoro::Task<> setConfirmationStatus(QString, QString) override { return refuse<void>(); }
    QCoro::Task<> deleteAppointment(QString) override { return refuse<void>(); }

private:
    template <class T>
    static QCoro::Task<T> refuse()
    {
        throw AppException(QStringLiteral("appointments unreadable"));
        if constexpr (std::is_void_v<T>)
            co_return;
        else
            co_return T{};
    }
};

inline TreatmentPlanActions planActionsOf(PlanCompletionWorld &w, std::shared_ptr<TreatmentPlanRepository> plans = nullptr)
{
    TreatmentPlanActions a;
    a.plans = plans ? std::move(plans) : w.plans;
    a.materials = w.materials;
    a.appointments = w.appointments;
    a.stock = w.stock;
    a.completions = w.writer;
    return a;
}

inline QCoro::Task<> waitFor(OneShotSignal signal)
{
    auto waiting = signal.wait();
    co_await waiting;
}

// A task cannot carry an exception_ptr as its value (QCoro keeps one for its own failure): wrapped.
struct WriteOutcome {
    std::exception_ptr error;
};
inline QCoro::Task<WriteOutcome> outcomeOf(PlanWriteDone done)
{
    auto waiting = done.wait();
    // Named first: g++ 12 destroys a co_await result inside a braced initialiser twice.
    std::exception_ptr error = co_await waiting;
    co_return WriteOutcome{error};
}
inline std::exception_ptr awaitOutcome(PlanWriteDone done)
{
    return run(outcomeOf(std::move(done))).error;
}

// A holder over a world, with every state it emitted.
struct PlanHolder {
    std::unique_ptr<TreatmentPlanBloc> bloc;
    QList<TreatmentPlanState> states;

    explicit PlanHolder(TreatmentPlanActions actions) : bloc(std::make_unique<TreatmentPlanBloc>(std::move(actions)))
    {
        QObject::connect(bloc.get(), &TreatmentPlanBloc::stateChanged, [this] { states << bloc->state(); });
    }
    // What is still running ends before the world under it goes.
    ~PlanHolder()
    {
        run(bloc->close());
        waitUntil([this] { return !bloc->isBusy(); }, 10000);
    }
    PlanHolder(const PlanHolder &) = delete;
    PlanHolder &operator=(const PlanHolder &) = delete;

    const TreatmentPlanLoaded *loaded() const { return std::get_if<TreatmentPlanLoaded>(&bloc->state()); }
    // Handles the event to its end.
    void handle(TreatmentPlanEvent event) { run(waitFor(bloc->add(std::move(event)))); }
    // Loads and waits until the holder has nothing left to do.
    void load(const QString &patientId, std::optional<QString> focus = std::nullopt)
    {
        handle(LoadTreatmentPlans{patientId, std::move(focus)});
        settle();
    }
    // Processes events until no event is being handled and nothing is posted.
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            waitUntil([this] { return !bloc->isBusy(); }, 10000);
            drainEvents();
        }
    }
    // Sends a write and waits for its done; then lets the follow-ups run.
    template <class W>
    std::exception_ptr write(W event)
    {
        PlanWriteDone done;
        event.done = done;
        bloc->add(std::move(event));
        const std::exception_ptr outcome = awaitOutcome(done);
        settle();
        return outcome;
    }
    QStringList itemStatuses() const
    {
        QStringList out;
        if (const auto *l = loaded())
            for (const auto &i : l->items)
                out << i.id + QLatin1Char(' ') + i.status;
        return out;
    }
};

// The text of a write's outcome: "ok", or the error's own text.
inline QString outcomeText(std::exception_ptr e)
{
    return e ? errorText(e) : QStringLiteral("ok");
}

} // namespace orvik::test
