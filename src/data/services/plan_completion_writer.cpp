#include "data/services/plan_completion_writer.h"

#include "core/errors/refusals.h"
#include "data/local/config/clinic_config.h"
#include "data/local/tables/appointments_table.h"
#include "data/local/tables/inventory_items_table.h"
#include "data/repositories/offline_inventory_repository.h"
#include "data/repositories/offline_ledger_repository.h"
#include "data/repositories/offline_treatment_material_repository.h"
#include "data/repositories/offline_treatment_plan_repository.h"
#include "data/repositories/schedule_mapping.h"
#include "data/repositories/treatment_store_support.h"
#include "data/services/material_stock_service.h"
#include "domain/use_cases/billing/completion_charge.h"
#include "domain/use_cases/billing/ledger_balance.h"
#include "domain/use_cases/case_acceptance.h"
#include "domain/use_cases/plan_line_changes.h"

#include <QSet>

#include <cstdlib>

namespace orvik {

namespace {
using Plans = OfflineTreatmentPlanRepository;
using Materials = OfflineTreatmentMaterialRepository;

const QString kItemsTable = QStringLiteral("treatment_plan_items");
const QString kPlansTable = QStringLiteral("treatment_plans");
const QString kLedgerTable = QStringLiteral("ledger_entries");
const QString kMaterialsTable = QStringLiteral("treatment_materials");
const QString kStockTable = QStringLiteral("inventory_transactions");
const QString kUsed = QStringLiteral("used");
const QString kReturned = QStringLiteral("returned");

// The live line with that id among the plan's live lines, or none.
QCoro::Task<std::optional<TreatmentPlanItem>> liveLineIn(db::SqlExecutor &tx, QString planId, QString itemId)
{
    auto reading = Plans::liveItemsIn(tx, std::move(planId));
    const QList<TreatmentPlanItem> lines = co_await std::move(reading);
    for (const TreatmentPlanItem &line : lines)
        if (line.id == itemId)
            co_return line;
    co_return std::nullopt;
}

struct FreshLine {
    TreatmentPlanItem line;
    TreatmentPlan plan;
};

// The line as stored now with its live plan; refused `removed` when either is gone.
QCoro::Task<FreshLine> freshIn(db::SqlExecutor &tx, QString planId, QString itemId)
{
    auto readingLine = liveLineIn(tx, planId, std::move(itemId));
    const std::optional<TreatmentPlanItem> line = co_await std::move(readingLine);
    if (!line)
        throw PlanLineChanged(PlanLineChange::removed);
    auto readingPlan = Plans::livePlanIn(tx, std::move(planId));
    const std::optional<TreatmentPlan> plan = co_await std::move(readingPlan);
    if (!plan)
        throw PlanLineChanged(PlanLineChange::removed);
    co_return FreshLine{*line, *plan};
}

// The patient's live appointments, latest start first; a failed read counts as none.
QCoro::Task<QList<Appointment>> appointmentsIn(db::SqlExecutor &tx, QString patientId)
{
    QList<Appointment> out;
    try {
        auto reading = tx.select(db::appointmentsTable(), QStringLiteral("patient_id = ? AND deleted = 0"),
                                 QVariantList{patientId}, QStringLiteral("start_time DESC"));
        const auto rows = co_await std::move(reading);
        for (const auto &row : rows)
            out << schedule_mapping::appointmentOf(row);
    } catch (const std::exception &) {
        out.clear();
    }
    co_return out;
}

QCoro::Task<bool> stockedIn(db::SqlExecutor &tx, QString itemId)
{
    auto reading = tx.selectOne(db::inventoryItemsTable(), QStringLiteral("id = ? AND deleted = 0"), QVariantList{itemId});
    co_return (co_await std::move(reading)).has_value();
}

// savePlanned inside the write: the line's planned materials become the confirmed ones; taken ones stay.
QCoro::Task<> replaceMaterialsIn(WriteScope &write, QString lineId, QList<TreatmentMaterial> confirmed,
                                 QString clinicId)
{
    auto reading = Materials::forPlanItemIn(write.db(), lineId);
    const QList<TreatmentMaterial> current = co_await std::move(reading);
    const PlannedMaterialChanges changes = plannedMaterialChanges(current, confirmed);
    for (const QString &id : changes.removedIds) {
        auto deleting = Materials::deleteIn(write, id);
        co_await std::move(deleting);
    }
    for (const TreatmentMaterial &m : changes.saved) {
        auto saving = Materials::saveIn(write, m, clinicId);
        co_await std::move(saving);
    }
}

// Every material of the line not yet taken comes out of stock under its cycle's take id.
QCoro::Task<MaterialTake> takeIn(WriteScope &write, QString lineId, QString note, QString clinicId)
{
    auto reading = Materials::forPlanItemIn(write.db(), lineId);
    const QList<TreatmentMaterial> all = co_await std::move(reading);
    MaterialTake result;
    for (const TreatmentMaterial &m : all) {
        if (m.consumedAt)
            continue;
        auto asking = stockedIn(write.db(), m.itemId);
        if (!co_await std::move(asking)) {
            result.notStocked.push_back(m);
            continue;
        }
        int taken = 0;
        if (m.qty >= 1) {
            auto readingLedger = InventoryLedgerStore::liveRows(write.db(), m.itemId);
            const QList<InventoryTransaction> booked = co_await std::move(readingLedger);
            const MaterialTakeStep step = planTake(m, booked);
            if (step.taken) {
                taken = *step.taken;
            } else {
                auto adjusting =
                    OfflineInventoryRepository::adjustIn(write, m.itemId, -m.qty, kUsed, step.id, note, clinicId);
                taken = std::abs(co_await std::move(adjusting));
            }
        }
        auto marking = Materials::markConsumedIn(write, m.id, write.now(), taken);
        co_await std::move(marking);
        if (taken < m.qty) {
            TreatmentMaterial shortCopy = m;
            shortCopy.consumedQty = taken;
            result.takenShort.push_back(shortCopy);
        }
    }
    co_return result;
}

// What was taken for the line goes back under its cycle's return id; the consumed marks are cleared.
QCoro::Task<> restoreIn(WriteScope &write, QString lineId, QString note, QString clinicId)
{
    auto reading = Materials::forPlanItemIn(write.db(), lineId);
    const QList<TreatmentMaterial> all = co_await std::move(reading);
    for (const TreatmentMaterial &m : all) {
        bool booked = false;
        auto asking = stockedIn(write.db(), m.itemId);
        if (co_await std::move(asking)) {
            auto readingLedger = InventoryLedgerStore::liveRows(write.db(), m.itemId);
            const QList<InventoryTransaction> ledger = co_await std::move(readingLedger);
            if (const std::optional<MaterialReturnStep> back = planReturn(m, ledger)) {
                auto adjusting =
                    OfflineInventoryRepository::adjustIn(write, m.itemId, back->qty, kReturned, back->id, note, clinicId);
                co_await std::move(adjusting);
                booked = true;
            }
        }
        if (m.consumedAt || booked) {
            auto clearing = Materials::clearConsumedIn(write, m.id);
            co_await std::move(clearing);
        }
    }
}

// The stock of a line that is going away returned, then its materials that nothing consumed deleted.
QCoro::Task<> clearLineIn(WriteScope &write, TreatmentPlanItem line, QString note, QString clinicId)
{
    auto restoring = restoreIn(write, line.id, note, clinicId);
    co_await std::move(restoring);
    auto reading = Materials::forPlanItemIn(write.db(), line.id);
    const QList<TreatmentMaterial> left = co_await std::move(reading);
    for (const TreatmentMaterial &m : left) {
        if (m.consumedAt)
            continue;
        auto deleting = Materials::deleteIn(write, m.id);
        co_await std::move(deleting);
    }
}
} // namespace

OfflinePlanCompletionWriter::OfflinePlanCompletionWriter(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                                         ClinicSession &session, CatalogProvider catalog)
    : db_(db), engine_(engine), session_(session),
      catalog_(catalog ? std::move(catalog) : CatalogProvider([] { return ClinicConfig::instance().procedureCatalog; })),
      ledger_(std::move(db), engine, session)
{
}

OfflinePlanCompletionWriter::Context OfflinePlanCompletionWriter::context() const
{
    return Context{session_.clinicId, session_.isAdmin(), session_.providerId, catalog_()};
}

template <class T>
QCoro::Task<T> OfflinePlanCompletionWriter::oneWrite(QStringList tables, std::function<QCoro::Task<T>(WriteScope &)> body)
{
    // Every table's write check before anything waits; the first names the write's stamp.
    for (const QString &table : tables)
        engine_.assertCanWrite(table);
    SyncEngine &engine = engine_;
    const QString first = tables.first();
    std::function<QCoro::Task<T>()> onChain = [&engine, first, body]() -> QCoro::Task<T> {
        auto result = std::make_shared<std::optional<T>>();
        SyncEngine::WriteBody writing = [body, result](WriteScope &write) -> QCoro::Task<> {
            auto running = body(write);
            *result = co_await std::move(running);
        };
        auto committing = treatment::write(engine, first, std::move(writing));
        co_await std::move(committing);
        co_return std::move(**result);
    };
    auto running = ledger_.serial(std::move(onChain));
    co_return co_await std::move(running);
}

QCoro::Task<PlanCompletion> OfflinePlanCompletionWriter::complete(TreatmentPlanItem seen,
                                                                  std::optional<QList<TreatmentMaterial>> confirmed,
                                                                  QDateTime completedAt)
{
    const Context ctx = context();
    std::function<QCoro::Task<PlanCompletion>(WriteScope &)> body =
        [ctx, seen, confirmed, completedAt](WriteScope &write) -> QCoro::Task<PlanCompletion> {
        auto reading = freshIn(write.db(), seen.planId, seen.id);
        const FreshLine fresh = co_await std::move(reading);
        const TreatmentPlanItem &line = fresh.line;
        if (line.status == PlanLineStatus::completed)
            throw PlanLineChanged(PlanLineChange::alreadyCompleted);
        if (line.fee != seen.fee)
            throw PlanLineChanged(PlanLineChange::repriced);
        auto gating = Plans::assertMayWritePlanIn(write.db(), ctx.clinicId, line.planId);
        co_await std::move(gating);

        PlanCompletion out;
        out.prior = line.status;
        auto marking = Plans::setItemStatusIn(write, line.id, PlanLineStatus::completed);
        co_await std::move(marking);
        auto settling = Plans::settlePlanIn(write, line.planId);
        co_await std::move(settling);
        if (line.fee > 0) {
            const QString patientId = fresh.plan.patientId;
            auto readingVisits = appointmentsIn(write.db(), patientId);
            const QList<Appointment> visits = co_await std::move(readingVisits);
            const std::optional<QString> provider = completionProvider(line, visits, completedAt, ctx.providerId);
            const LedgerEntry charge = completionCharge(completedAt, ctx.catalog, line, patientId, provider);
            auto charging = OfflineLedgerRepository::addIn(write, charge, ctx.clinicId);
            co_await std::move(charging);
            out.charge = charge;
        }
        if (confirmed) {
            auto replacing = replaceMaterialsIn(write, line.id, *confirmed, ctx.clinicId);
            co_await std::move(replacing);
        }
        auto taking = takeIn(write, line.id, MaterialStockService::noteFor(line, ctx.catalog), ctx.clinicId);
        out.take = co_await std::move(taking);
        co_return out;
    };
    const QStringList tables{kItemsTable, kPlansTable, kLedgerTable, kMaterialsTable, kStockTable};
    auto writing = oneWrite<PlanCompletion>(tables, std::move(body));
    co_return co_await std::move(writing);
}

QCoro::Task<QString> OfflinePlanCompletionWriter::undo(TreatmentPlanItem seen, std::optional<QDateTime> completedAt,
                                                       std::optional<RecentCompletion> recent)
{
    const Context ctx = context();
    std::function<QCoro::Task<QString>(WriteScope &)> body = [ctx, seen, completedAt,
                                                              recent](WriteScope &write) -> QCoro::Task<QString> {
        auto reading = freshIn(write.db(), seen.planId, seen.id);
        const FreshLine fresh = co_await std::move(reading);
        const TreatmentPlanItem &line = fresh.line;
        if (line.status != PlanLineStatus::completed)
            throw PlanLineChanged(PlanLineChange::changedSinceCompleted);
        auto readingCharge = OfflineLedgerRepository::liveEntryIn(write.db(), planChargeIdFor(line.id));
        std::optional<LedgerEntry> charge = co_await std::move(readingCharge);
        if (charge && charge->patientId != fresh.plan.patientId)
            charge.reset();
        // Completed again since the notice that asks for this undo appeared.
        if (completedAt && charge && !sameSecond(charge->date, *completedAt))
            throw PlanLineChanged(PlanLineChange::changedSinceCompleted);
        if (charge && !ctx.admin)
            throw ChartWriteRefused(ChartWriteRefusal::chargedCompletion);
        auto gating = Plans::assertMayWritePlanIn(write.db(), ctx.clinicId, line.planId);
        co_await std::move(gating);

        const bool ours = recent && (!charge || sameSecond(charge->date, recent->at));
        const QString restored = ours ? recent->prior : PlanLineStatus::planned;
        auto restoring = restoreIn(write, line.id, MaterialStockService::noteFor(line, ctx.catalog), ctx.clinicId);
        co_await std::move(restoring);
        if (charge) {
            auto voiding = OfflineLedgerRepository::voidIn(write, charge->id, ctx.admin);
            co_await std::move(voiding);
        }
        auto marking = Plans::setItemStatusIn(write, line.id, restored);
        co_await std::move(marking);
        auto settling = Plans::settlePlanIn(write, line.planId);
        co_await std::move(settling);
        co_return restored;
    };
    const QStringList tables{kItemsTable, kPlansTable, kLedgerTable, kMaterialsTable, kStockTable};
    auto writing = oneWrite<QString>(tables, std::move(body));
    co_return co_await std::move(writing);
}

QCoro::Task<bool> OfflinePlanCompletionWriter::removeLine(QString planId, QString itemId)
{
    const Context ctx = context();
    std::function<QCoro::Task<bool>(WriteScope &)> body = [ctx, planId, itemId](WriteScope &write) -> QCoro::Task<bool> {
        auto reading = liveLineIn(write.db(), planId, itemId);
        const std::optional<TreatmentPlanItem> line = co_await std::move(reading);
        if (!line)
            co_return false;
        if (line->status == PlanLineStatus::completed)
            throw PlanLineChanged(PlanLineChange::completedNotRemovable);
        auto gating = Plans::assertMayWritePlanIn(write.db(), ctx.clinicId, planId);
        co_await std::move(gating);
        auto clearing = clearLineIn(write, *line, MaterialStockService::noteFor(*line, ctx.catalog), ctx.clinicId);
        co_await std::move(clearing);
        auto deleting = Plans::deleteItemIn(write, line->id);
        co_await std::move(deleting);
        auto settling = Plans::settlePlanIn(write, planId);
        co_await std::move(settling);
        co_return true;
    };
    const QStringList tables{kItemsTable, kPlansTable, kMaterialsTable, kStockTable};
    auto writing = oneWrite<bool>(tables, std::move(body));
    co_return co_await std::move(writing);
}

QCoro::Task<> OfflinePlanCompletionWriter::removePlan(QString planId)
{
    const Context ctx = context();
    std::function<QCoro::Task<bool>(WriteScope &)> body = [ctx, planId](WriteScope &write) -> QCoro::Task<bool> {
        auto reading = Plans::liveItemsIn(write.db(), planId);
        const QList<TreatmentPlanItem> lines = co_await std::move(reading);
        for (const TreatmentPlanItem &line : lines)
            if (line.status == PlanLineStatus::completed)
                throw PlanLineChanged(PlanLineChange::planHasCompletedWork);
        auto gating = Plans::assertMayWritePlanIn(write.db(), ctx.clinicId, planId);
        co_await std::move(gating);
        for (const TreatmentPlanItem &line : lines) {
            auto clearing = clearLineIn(write, line, MaterialStockService::noteFor(line, ctx.catalog), ctx.clinicId);
            co_await std::move(clearing);
        }
        auto deleting = Plans::deletePlanIn(write, planId);
        co_await std::move(deleting);
        co_return true;
    };
    const QStringList tables{kPlansTable, kItemsTable, kMaterialsTable, kStockTable};
    auto writing = oneWrite<bool>(tables, std::move(body));
    co_await std::move(writing);
}

} // namespace orvik
