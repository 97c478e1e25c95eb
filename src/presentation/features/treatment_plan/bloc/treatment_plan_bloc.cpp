#include "presentation/features/treatment_plan/bloc/treatment_plan_bloc.h"

#include "core/async/stream.h"
#include "core/logging/app_logger.h"
#include "data/services/material_stock_service.h"
#include "domain/repositories/appointment_repository.h"
#include "domain/repositories/treatment_material_repository.h"
#include "domain/repositories/treatment_plan_repository.h"
#include "domain/use_cases/plan_line_changes.h"
#include "domain/use_cases/treatment_plan_visits.h"
#include "presentation/features/chart/bloc/chart_write.h"

#include <QPointer>

namespace orvik {

std::exception_ptr planWriteBlocker()
{
    // a plan write is a chart write: the same gate and the same right
    return chartWriteBlocker();
}

TreatmentPlanLoaded TreatmentPlanLoaded::copyWith(std::optional<ScheduledVisits> visits,
                                                  std::optional<PlanWriteFailure> failed) const
{
    TreatmentPlanLoaded next = *this;
    if (visits)
        next.scheduledVisits = std::move(*visits);
    next.failure = std::move(failed);
    return next;
}

// The holder's working state. Handlers hold it, not the holder, so a write still running when the page
// (and its holder) goes finishes against it; `closed` is asked after every wait.
struct TreatmentPlanBloc::Core {
    TreatmentPlanActions actions;
    QPointer<TreatmentPlanBloc> owner;
    TreatmentPlanState state;
    bool closed = false;
    int handling = 0;

    std::optional<QString> patientId;
    std::optional<QString> watchedPatientId;
    Subscription planWatch;
    bool changeQueued = false;
    QMap<QString, RecentCompletion> recentCompletions;
    OneShotSignal writeTail; // the last queued write's end
    OneShotSignal rebuildTail; // the last queued rebuild's end

    Core()
    {
        writeTail.complete();
        rebuildTail.complete();
    }

    bool canEmit() const { return !closed && owner; }
    void emitState(TreatmentPlanState next)
    {
        if (!canEmit())
            return;
        state = std::move(next);
        emit owner->stateChanged();
    }
    const TreatmentPlanLoaded *loaded() const { return std::get_if<TreatmentPlanLoaded>(&state); }
    std::optional<QString> loadedExpandedId() const
    {
        const TreatmentPlanLoaded *l = loaded();
        return l ? l->expandedPlanId : std::nullopt;
    }
};

namespace {
using Core = TreatmentPlanBloc::Core;
using CorePtr = std::shared_ptr<Core>;

const QString kTag = QStringLiteral("TreatmentPlan");

void dispatch(const CorePtr &core, TreatmentPlanEvent event, OneShotSignal handled);

void addUnlessClosing(const CorePtr &core, TreatmentPlanEvent event)
{
    if (core->closed)
        return;
    dispatch(core, std::move(event), OneShotSignal());
}

void reloadPlans(const CorePtr &core, std::optional<QString> focusPlanId = std::nullopt)
{
    if (core->patientId)
        addUnlessClosing(core, LoadTreatmentPlans{*core->patientId, std::move(focusPlanId)});
}

void reloadItems(const CorePtr &core, const QString &planId)
{
    addUnlessClosing(core, LoadPlanItems{planId});
}

// ---- reads ----

QCoro::Task<ScheduledVisits> loadScheduledVisits(TreatmentPlanActions actions, QString patientId,
                                                 QList<TreatmentPlan> plans)
{
    ScheduledVisits out;
    try {
        auto reading = actions.appointments->getAppointmentsForPatient(patientId);
        const QList<Appointment> appointments = co_await std::move(reading);
        for (const TreatmentPlan &plan : plans)
            out.insert(plan.id, scheduledVisitDates(appointments, plan.id));
    } catch (const std::exception &e) {
        AppLogger::warning(kTag, QStringLiteral("scheduled visits unread: ") + errorText(e));
        out.clear();
    }
    co_return out;
}

QCoro::Task<QMap<QString, QList<TreatmentMaterial>>> loadMaterials(TreatmentPlanActions actions,
                                                                   QList<TreatmentPlanItem> items)
{
    QMap<QString, QList<TreatmentMaterial>> out;
    if (items.isEmpty())
        co_return out;
    QStringList ids;
    for (const TreatmentPlanItem &i : items)
        ids << i.id;
    try {
        auto reading = actions.materials->getForPlanItems(ids);
        out = co_await std::move(reading);
    } catch (const std::exception &e) {
        AppLogger::warning(kTag, QStringLiteral("materials unread: ") + errorText(e));
        out.clear();
    }
    co_return out;
}

QCoro::Task<TreatmentPlanLoaded> buildLoaded(TreatmentPlanActions actions, QString patientId,
                                             std::optional<QString> expanded)
{
    auto readingPlans = actions.plans->getPlansForPatient(patientId);
    const QList<TreatmentPlan> plans = co_await std::move(readingPlans);
    TreatmentPlanLoaded out;
    out.plans = plans;
    if (!expanded && plans.size() == 1)
        expanded = plans.front().id;
    out.expandedPlanId = expanded;
    for (const TreatmentPlan &plan : plans) {
        auto readingLines = actions.plans->getItemsForPlan(plan.id);
        const QList<TreatmentPlanItem> lines = co_await std::move(readingLines);
        out.planValues.insert(plan.id, summarizePlanValue(lines));
        out.planAcceptance.insert(plan.id, summarizeAcceptance(lines));
        if (expanded && plan.id == *expanded)
            out.items = lines;
    }
    auto readingVisits = loadScheduledVisits(actions, patientId, plans);
    out.scheduledVisits = co_await std::move(readingVisits);
    auto readingMaterials = loadMaterials(actions, out.items);
    out.materials = co_await std::move(readingMaterials);
    co_return out;
}

// ---- watching ----

void changed(const CorePtr &core)
{
    if (core->changeQueued)
        return;
    core->changeQueued = true;
    addUnlessClosing(core, PlansChanged{});
}

void watch(const CorePtr &core, const QString &patientId)
{
    if (core->watchedPatientId == patientId)
        return;
    core->watchedPatientId = patientId;
    core->planWatch.cancel();
    std::weak_ptr<Core> weak = core;
    core->planWatch = core->actions.plans->watchPlanChanges(patientId).listen(
        [weak](const PlanChange &) {
            if (auto c = weak.lock())
                changed(c);
        },
        [](std::exception_ptr) { }); // a failing watch read waits for the next change
}

// ---- load handlers ----

QCoro::Task<> onEvent(CorePtr core, LoadTreatmentPlans e)
{
    const bool sameView = core->loaded() && core->patientId == e.patientId;
    core->patientId = e.patientId;
    watch(core, e.patientId);
    if (!sameView)
        core->emitState(TreatmentPlanLoading{});
    std::exception_ptr failure;
    try {
        auto building = buildLoaded(core->actions, e.patientId, e.focusPlanId);
        TreatmentPlanLoaded built = co_await std::move(building);
        // a later load of another patient has the screen now
        if (core->patientId == e.patientId)
            core->emitState(std::move(built));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!core->canEmit() || core->patientId != e.patientId)
        co_return;
    if (sameView && core->loaded())
        core->emitState(core->loaded()->copyWith(std::nullopt, PlanWriteFailure{failure}));
    else
        core->emitState(TreatmentPlanError{failure});
}

QCoro::Task<> onEvent(CorePtr core, LoadPlanItems e)
{
    if (!core->loaded())
        co_return;
    const TreatmentPlanLoaded seen = *core->loaded();
    const std::optional<QString> patientId = core->patientId;
    std::exception_ptr failure;
    try {
        auto readingLines = core->actions.plans->getItemsForPlan(e.planId);
        const QList<TreatmentPlanItem> lines = co_await std::move(readingLines);
        auto readingMaterials = loadMaterials(core->actions, lines);
        QMap<QString, QList<TreatmentMaterial>> materials = co_await std::move(readingMaterials);
        std::optional<QList<TreatmentPlan>> plans;
        if (patientId) {
            auto readingPlans = core->actions.plans->getPlansForPatient(*patientId);
            plans = co_await std::move(readingPlans);
        }
        if (!core->canEmit() || core->patientId != patientId)
            co_return;
        const TreatmentPlanLoaded taken = core->loaded() ? *core->loaded() : seen;
        TreatmentPlanLoaded next;
        next.plans = plans ? *plans : taken.plans;
        next.items = lines;
        next.expandedPlanId = e.planId;
        next.planValues = taken.planValues;
        next.planValues.insert(e.planId, summarizePlanValue(lines));
        next.planAcceptance = taken.planAcceptance;
        next.planAcceptance.insert(e.planId, summarizeAcceptance(lines));
        next.scheduledVisits = taken.scheduledVisits;
        next.materials = std::move(materials);
        core->emitState(std::move(next));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (core->loaded())
        core->emitState(core->loaded()->copyWith(std::nullopt, PlanWriteFailure{failure}));
}

QCoro::Task<> onEvent(CorePtr core, RefreshScheduledVisits)
{
    if (!core->loaded() || !core->patientId)
        co_return;
    auto reading = loadScheduledVisits(core->actions, *core->patientId, core->loaded()->plans);
    ScheduledVisits visits = co_await std::move(reading);
    if (core->loaded())
        core->emitState(core->loaded()->copyWith(std::move(visits)));
}

// Rebuilds run one after another, each after the writes queued before it; the flag stays up while one
// waits, so the changes that arrive meanwhile are all covered by its read.
QCoro::Task<> onEvent(CorePtr core, PlansChanged)
{
    const OneShotSignal previous = core->rebuildTail;
    OneShotSignal mine;
    core->rebuildTail = mine;
    auto waitingRebuild = previous.wait();
    co_await waitingRebuild;
    const OneShotSignal writes = core->writeTail;
    auto waitingWrites = writes.wait();
    co_await waitingWrites;
    core->changeQueued = false;
    try {
        if (core->patientId && core->loaded() && !core->closed) {
            const QString patientId = *core->patientId;
            const std::optional<QString> expanded = core->loaded()->expandedPlanId;
            auto building = buildLoaded(core->actions, patientId, expanded);
            TreatmentPlanLoaded built = co_await std::move(building);
            if (core->canEmit() && core->loaded() && core->patientId == patientId) {
                if (core->loaded()->expandedPlanId != expanded)
                    changed(core);
                else
                    core->emitState(std::move(built));
            }
        }
    } catch (const std::exception &e) {
        AppLogger::info(kTag, QStringLiteral("rebuild after a change failed: ") + errorText(e));
    }
    mine.complete();
}

// ---- the write queue ----

void report(const CorePtr &core, std::exception_ptr error, std::optional<QString> planId)
{
    if (const TreatmentPlanLoaded *l = core->loaded()) {
        const TreatmentPlanLoaded failed = l->copyWith(std::nullopt, PlanWriteFailure{error});
        core->emitState(failed);
        if (!planId)
            planId = failed.expandedPlanId;
        if (planId)
            reloadItems(core, *planId);
        return;
    }
    core->emitState(TreatmentPlanError{error});
}

using WriteBody = std::function<QCoro::Task<>()>;

QCoro::Task<> runWrite(CorePtr core, std::optional<PlanWriteDone> done, std::optional<QString> reportPlan, WriteBody body)
{
    const OneShotSignal previous = core->writeTail;
    OneShotSignal mine;
    core->writeTail = mine;
    auto waiting = previous.wait();
    co_await waiting;
    std::exception_ptr outcome = core->actions.writeBlocker ? core->actions.writeBlocker() : planWriteBlocker();
    if (!outcome) {
        try {
            auto running = body();
            co_await std::move(running);
        } catch (...) {
            outcome = std::current_exception();
        }
    }
    if (outcome && core->canEmit())
        report(core, outcome, reportPlan);
    if (done)
        done->fulfil(outcome);
    mine.complete();
}

QCoro::Task<> saveMaterials(TreatmentPlanActions actions, std::optional<QList<TreatmentMaterial>> materials)
{
    if (!materials)
        co_return;
    for (const TreatmentMaterial &m : *materials) {
        auto saving = actions.materials->save(m);
        co_await std::move(saving);
    }
}

std::optional<QList<TreatmentMaterial>> entryOf(const QMap<QString, QList<TreatmentMaterial>> &materials,
                                               const QString &lineId)
{
    const auto it = materials.constFind(lineId);
    if (it == materials.constEnd())
        return std::nullopt;
    return *it;
}

QCoro::Task<> saveLines(TreatmentPlanActions actions, QList<TreatmentPlanItem> items,
                        QMap<QString, QList<TreatmentMaterial>> materials)
{
    for (const TreatmentPlanItem &line : items) {
        auto saving = actions.plans->savePlanItem(line);
        co_await std::move(saving);
        auto savingMaterials = saveMaterials(actions, entryOf(materials, line.id));
        co_await std::move(savingMaterials);
    }
}

QCoro::Task<> onEvent(CorePtr core, CreatePlanWithItems e)
{
    WriteBody body = [core, e]() -> QCoro::Task<> {
        auto saving = core->actions.plans->savePlan(e.plan);
        co_await std::move(saving);
        auto savingLines = saveLines(core->actions, e.items, e.materials);
        co_await std::move(savingLines);
        if (!core->patientId)
            core->patientId = e.plan.patientId;
        auto building = buildLoaded(core->actions, *core->patientId, e.plan.id);
        TreatmentPlanLoaded built = co_await std::move(building);
        core->emitState(std::move(built));
    };
    auto writing = runWrite(core, e.done, std::nullopt, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> onEvent(CorePtr core, AddPlanItems e)
{
    WriteBody body = [core, e]() -> QCoro::Task<> {
        auto saving = saveLines(core->actions, e.items, e.materials);
        co_await std::move(saving);
        reloadItems(core, e.planId);
    };
    auto writing = runWrite(core, e.done, e.planId, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> onEvent(CorePtr core, UpdateItemFee e)
{
    WriteBody body = [core, e]() -> QCoro::Task<> {
        auto writing = core->actions.plans->updateItemFee(e.itemId, e.fee);
        co_await std::move(writing);
        reloadItems(core, e.planId);
    };
    auto writing = runWrite(core, e.done, e.planId, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> onEvent(CorePtr core, UpdatePlanStatus e)
{
    WriteBody body = [core, e]() -> QCoro::Task<> {
        // the store settles what the lines allow
        auto writing = core->actions.plans->updatePlanStatus(e.planId, e.status);
        co_await std::move(writing);
        reloadPlans(core, core->loadedExpandedId());
    };
    auto writing = runWrite(core, e.done, e.planId, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> onEvent(CorePtr core, UpdateItemAcceptance e)
{
    WriteBody body = [core, e]() -> QCoro::Task<> {
        auto writing = core->actions.plans->updateItemAcceptance(e.itemId, e.acceptance);
        co_await std::move(writing);
        reloadItems(core, e.planId);
    };
    auto writing = runWrite(core, e.done, e.planId, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> onEvent(CorePtr core, UpdateItemVisit e)
{
    WriteBody body = [core, e]() -> QCoro::Task<> {
        auto writing = core->actions.plans->updateItemVisit(e.itemId, e.visitNumber);
        co_await std::move(writing);
        reloadItems(core, e.planId);
    };
    auto writing = runWrite(core, e.done, e.planId, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> onEvent(CorePtr core, SaveItemMaterials e)
{
    WriteBody body = [core, e]() -> QCoro::Task<> {
        auto saving = core->actions.stock->savePlanned(e.item, e.materials);
        co_await std::move(saving);
        reloadItems(core, e.item.planId);
    };
    auto writing = runWrite(core, e.done, e.item.planId, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> onEvent(CorePtr core, CompleteItem e)
{
    WriteBody body = [core, e]() -> QCoro::Task<> {
        auto completing = core->actions.completions->complete(e.item, e.materials, e.completedAt);
        const PlanCompletion done = co_await std::move(completing);
        // committed: remembered for this screen's undo, and the stock outcome handed over
        core->recentCompletions.insert(e.item.id, RecentCompletion{e.completedAt, done.prior});
        OneShot<MaterialTake>(e.take).fulfil(done.take);
        reloadItems(core, e.item.planId);
    };
    auto writing = runWrite(core, e.done, e.item.planId, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> onEvent(CorePtr core, UndoCompleteItem e)
{
    WriteBody body = [core, e]() -> QCoro::Task<> {
        std::optional<RecentCompletion> recent;
        if (core->recentCompletions.contains(e.item.id))
            recent = core->recentCompletions.value(e.item.id);
        auto undoing = core->actions.completions->undo(e.item, e.completedAt, recent);
        co_await std::move(undoing);
        core->recentCompletions.remove(e.item.id);
        reloadItems(core, e.item.planId);
    };
    auto writing = runWrite(core, e.done, e.item.planId, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> onEvent(CorePtr core, DeletePlanItem e)
{
    WriteBody body = [core, e]() -> QCoro::Task<> {
        // a line already gone writes nothing and is no failure; its plan is read again all the same
        auto removing = core->actions.completions->removeLine(e.planId, e.itemId);
        co_await std::move(removing);
        reloadItems(core, e.planId);
    };
    auto writing = runWrite(core, e.done, e.planId, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> onEvent(CorePtr core, DeletePlan e)
{
    WriteBody body = [core, e]() -> QCoro::Task<> {
        std::exception_ptr refused;
        try {
            auto removing = core->actions.completions->removePlan(e.planId);
            co_await std::move(removing);
        } catch (const PlanLineChanged &c) {
            if (c.reason() != PlanLineChange::planHasCompletedWork)
                throw;
            refused = std::current_exception();
        }
        if (refused) {
            reloadPlans(core, core->loadedExpandedId());
            std::rethrow_exception(refused);
        }
        reloadPlans(core);
    };
    auto writing = runWrite(core, e.done, std::nullopt, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> handle(CorePtr core, TreatmentPlanEvent event, OneShotSignal handled)
{
    ++core->handling;
    try {
        auto running = std::visit([&core](const auto &e) { return onEvent(core, e); }, event);
        co_await std::move(running);
    } catch (...) {
        AppLogger::error(kTag, QStringLiteral("treatment plan event failed"), std::current_exception());
    }
    --core->handling;
    handled.complete();
}

template <class W>
void refuseClosed(W &write)
{
    if constexpr (requires { write.done; }) {
        if (write.done)
            write.done->fulfil(std::make_exception_ptr(StateError(QStringLiteral("treatment plans closed"))));
    }
}

void dispatch(const CorePtr &core, TreatmentPlanEvent event, OneShotSignal handled)
{
    if (core->closed) {
        std::visit([](auto &e) { refuseClosed(e); }, event);
        handled.complete();
        return;
    }
    auto running = handle(core, std::move(event), handled);
    Q_UNUSED(running); // QCoro tasks start eagerly and their frame outlives a discarded handle
}
} // namespace

TreatmentPlanBloc::TreatmentPlanBloc(TreatmentPlanActions actions, QObject *parent)
    : QObject(parent), core_(std::make_shared<Core>())
{
    core_->actions = std::move(actions);
    core_->owner = this;
}

TreatmentPlanBloc::~TreatmentPlanBloc()
{
    core_->closed = true;
    core_->planWatch.cancel();
}

const TreatmentPlanState &TreatmentPlanBloc::state() const
{
    return core_->state;
}

OneShotSignal TreatmentPlanBloc::add(TreatmentPlanEvent event)
{
    const OneShotSignal handled;
    dispatch(core_, std::move(event), handled);
    return handled;
}

QCoro::Task<> TreatmentPlanBloc::close()
{
    core_->planWatch.cancel();
    core_->closed = true;
    co_return;
}

bool TreatmentPlanBloc::isClosed() const
{
    return core_->closed;
}

bool TreatmentPlanBloc::isBusy() const
{
    return core_->handling > 0;
}

} // namespace orvik
