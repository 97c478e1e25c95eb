#pragma once

#include "core/async/one_shot.h"
#include "domain/entities/treatment_plan.h"
#include "domain/repositories/plan_completion_writer.h"
#include "domain/use_cases/case_acceptance.h"
#include "domain/use_cases/inventory/material_consumption.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include <qcorotask.h>

namespace orvik {

class AppointmentRepository;
class MaterialStockService;
class TreatmentMaterialRepository;
class TreatmentPlanRepository;

// The refusal that stops plan writes now, or none: the chart write guard's answer (this device may not
// write: WriteBlockedException; the member lacks the chart right: ChartWriteRefused noPermission). The
// doctor scope is the stores' to check, per patient. Screens ask it to decide whether to offer writes.
std::exception_ptr planWriteBlocker();

// What the holder reads and writes, filled by the composition root (tests give their own).
struct TreatmentPlanActions {
    std::shared_ptr<TreatmentPlanRepository> plans;
    std::shared_ptr<TreatmentMaterialRepository> materials;
    std::shared_ptr<AppointmentRepository> appointments;
    std::shared_ptr<MaterialStockService> stock;
    std::shared_ptr<PlanCompletionWriter> completions;
    // Asked before every write; planWriteBlocker when unset.
    std::function<std::exception_ptr()> writeBlocker;
};

// How a write ended: null when it succeeded, else what stopped it. Fulfilled once.
using PlanWriteDone = OneShot<std::exception_ptr>;

// Loads.
struct LoadTreatmentPlans {
    QString patientId;
    std::optional<QString> focusPlanId;
};
struct LoadPlanItems {
    QString planId;
};
struct RefreshScheduledVisits { };
// A change of the patient's plans somewhere; only the holder sends it.
struct PlansChanged { };

// Writes. Each may carry `done`; the report plan (whose lines are read again after a failure) is named.
struct CreatePlanWithItems {
    TreatmentPlan plan;
    QList<TreatmentPlanItem> items;
    QMap<QString, QList<TreatmentMaterial>> materials; // by line id
    std::optional<PlanWriteDone> done;
};
struct AddPlanItems {
    QString planId;
    QList<TreatmentPlanItem> items;
    QMap<QString, QList<TreatmentMaterial>> materials;
    std::optional<PlanWriteDone> done;
};
struct UpdateItemFee {
    QString itemId;
    QString planId;
    double fee = 0;
    std::optional<PlanWriteDone> done;
};
struct UpdatePlanStatus {
    QString planId;
    QString status;
    std::optional<PlanWriteDone> done;
};
struct UpdateItemAcceptance {
    QString itemId;
    QString planId;
    QString acceptance;
    std::optional<PlanWriteDone> done;
};
struct UpdateItemVisit {
    QString itemId;
    QString planId;
    int visitNumber = 1;
    std::optional<PlanWriteDone> done;
};
struct SaveItemMaterials {
    TreatmentPlanItem item;
    QList<TreatmentMaterial> materials;
    std::optional<PlanWriteDone> done;
};
// `item` is the line as the user saw it; `materials` those confirmed; `completedAt` the moment of confirming.
// Read `take` only once `done` was fulfilled without an error.
struct CompleteItem {
    TreatmentPlanItem item;
    QList<TreatmentMaterial> materials;
    QDateTime completedAt;
    OneShot<MaterialTake> take;
    std::optional<PlanWriteDone> done;
};
// `completedAt` is the completion's stamp when the undo comes from the notice shown right after it.
struct UndoCompleteItem {
    TreatmentPlanItem item;
    std::optional<QDateTime> completedAt;
    std::optional<PlanWriteDone> done;
};
struct DeletePlanItem {
    QString itemId;
    QString planId;
    std::optional<PlanWriteDone> done;
};
struct DeletePlan {
    QString planId;
    std::optional<PlanWriteDone> done;
};

using TreatmentPlanEvent =
    std::variant<LoadTreatmentPlans, LoadPlanItems, RefreshScheduledVisits, PlansChanged, CreatePlanWithItems,
                 AddPlanItems, UpdateItemFee, UpdatePlanStatus, UpdateItemAcceptance, UpdateItemVisit,
                 SaveItemMaterials, CompleteItem, UndoCompleteItem, DeletePlanItem, DeletePlan>;

// States.
struct TreatmentPlanInitial {
    bool operator==(const TreatmentPlanInitial &) const = default;
};
struct TreatmentPlanLoading {
    bool operator==(const TreatmentPlanLoading &) const = default;
};
// A load (or a write reported before anything was loaded) failed.
struct TreatmentPlanError {
    std::exception_ptr error;
    bool operator==(const TreatmentPlanError &) const = default;
};
struct PlanWriteFailure {
    std::exception_ptr error;
    bool operator==(const PlanWriteFailure &) const = default;
};

using ScheduledVisits = QMap<QString, QMap<int, QDateTime>>; // plan id -> visit number -> earliest open start

struct TreatmentPlanLoaded {
    QList<TreatmentPlan> plans; // live, newest plan date first
    QList<TreatmentPlanItem> items; // the expanded plan's lines by sequence
    std::optional<QString> expandedPlanId;
    QMap<QString, PlanValueSummary> planValues;
    QMap<QString, ItemAcceptanceSummary> planAcceptance;
    ScheduledVisits scheduledVisits;
    QMap<QString, QList<TreatmentMaterial>> materials; // line id -> live materials; none for a line without
    std::optional<PlanWriteFailure> failure; // only on the state that reports a failed write or reload

    // Every field copied; `scheduledVisits` replaced when given; `failure` is always the given one.
    TreatmentPlanLoaded copyWith(std::optional<ScheduledVisits> scheduledVisits = std::nullopt,
                                 std::optional<PlanWriteFailure> failure = std::nullopt) const;
    bool operator==(const TreatmentPlanLoaded &) const = default;
};

using TreatmentPlanState = std::variant<TreatmentPlanInitial, TreatmentPlanLoading, TreatmentPlanError, TreatmentPlanLoaded>;

// One patient's treatment plans for one page. Loads start as they arrive; writes run one at a time in the
// order their events arrived, each behind the plan write guard, and a failed one is reported on the state
// (`failure`, or TreatmentPlanError before anything loaded), after which its plan's lines are read again.
// The patient's plans are watched from the first load, and a change anywhere rebuilds the state once the
// writes queued before it have ended (changes while a rebuild waits make no more). Every state is emitted,
// equal or not. A write already running when the holder closes still finishes and fulfils its `done`;
// nothing is emitted after close(). QtCore only; UI thread.
class TreatmentPlanBloc : public QObject {
    Q_OBJECT
public:
    explicit TreatmentPlanBloc(TreatmentPlanActions actions, QObject *parent = nullptr);
    ~TreatmentPlanBloc() override;

    const TreatmentPlanState &state() const;

    // Starts the event's handler; the signal completes when that handler has ended (callers may ignore it).
    // After close() an event is dropped, and a write's `done` gets a StateError.
    OneShotSignal add(TreatmentPlanEvent event);
    // Cancels the watch; from then on nothing is emitted and follow-up loads are dropped.
    QCoro::Task<> close();
    bool isClosed() const;
    // Whether an event (one sent here or a follow-up of the holder's own) is being handled now.
    bool isBusy() const;

    struct Core;

signals:
    void stateChanged();

private:
    std::shared_ptr<Core> core_;
};

} // namespace orvik
