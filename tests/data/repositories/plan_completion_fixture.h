#pragma once

#include "chart_store_fixture.h"

#include "data/local/tables/audit_log_table.h"
#include "data/local/tables/inventory_items_table.h"
#include "data/local/tables/inventory_transactions_table.h"
#include "data/local/tables/ledger_entries_table.h"
#include "data/local/tables/treatment_materials_table.h"
#include "data/local/tables/treatment_plan_items_table.h"
#include "data/local/tables/treatment_plans_table.h"
#include "data/repositories/offline_appointment_repository.h"
#include "data/repositories/offline_inventory_repository.h"
#include "data/repositories/offline_inventory_transaction_repository.h"
#include "data/repositories/offline_ledger_repository.h"
#include "data/repositories/offline_treatment_material_repository.h"
#include "data/repositories/offline_treatment_plan_repository.h"
#include "data/services/material_stock_service.h"
#include "data/services/plan_completion_writer.h"

namespace orvik::test {

inline const QDateTime kPlanDay = QDateTime::fromSecsSinceEpoch(1767225600); // 2026-01-01T00:00:00Z

// One device's plan, ledger, material and stock stores over one database, with the completion writer,
// signed in as a dentist (the chart right, not an administrator). seed() lays out patient p1's plan
// "plan1" with the line "line1" (composite on 16, fee 120) and its two materials: 2 of "itemA" (5 on hand)
// and 1 of "itemB" (3 on hand).
struct PlanCompletionWorld : ChartStoreWorld {
    std::shared_ptr<OfflineTreatmentPlanRepository> plans = OfflineTreatmentPlanRepository::create(db, *engine);
    std::shared_ptr<OfflineTreatmentMaterialRepository> materials =
        OfflineTreatmentMaterialRepository::create(db, *engine);
    std::shared_ptr<OfflineLedgerRepository> ledger = OfflineLedgerRepository::create(db, *engine);
    std::shared_ptr<OfflineInventoryRepository> items = OfflineInventoryRepository::create(db, *engine);
    std::shared_ptr<OfflineInventoryTransactionRepository> txns =
        OfflineInventoryTransactionRepository::create(db, *engine);
    std::shared_ptr<OfflineAppointmentRepository> appointments =
        OfflineAppointmentRepository::create(db, *engine, nullptr, nullptr);
    std::shared_ptr<MaterialStockService> stock = std::make_shared<MaterialStockService>(
        materials, items, txns, [] { return ProcedureCatalog::builtIn(); });
    std::shared_ptr<OfflinePlanCompletionWriter> writer = std::make_shared<OfflinePlanCompletionWriter>(
        db, *engine, ClinicSession::instance(), [] { return ProcedureCatalog::builtIn(); });
    QString itemA;
    QString itemB;

    explicit PlanCompletionWorld(const QString &file = QStringLiteral("completion.db")) : ChartStoreWorld(file)
    {
        ClinicSession::instance().role = UserRole::dentist;
        ClinicSession::instance().providerId = QStringLiteral("prov-member");
    }
    ~PlanCompletionWorld()
    {
        ClinicSession::instance().role = UserRole::receptionist;
        ClinicSession::instance().isOwner = false;
        ClinicSession::instance().providerId.reset();
    }

    // The owner who is also the clinic's dentist: an administrator who may write plans.
    void signInAsOwnerWithChartRight()
    {
        signInAs(memberOf(UserRole::dentist, true, true));
        ClinicSession::instance().isOwner = true;
    }

    static TreatmentPlan planOf(const QString &id, const QString &patient = QStringLiteral("p1"))
    {
        TreatmentPlan p;
        p.id = id;
        p.patientId = patient;
        p.planDate = kPlanDay;
        p.status = QStringLiteral("Proposed");
        p.createdAt = kPlanDay;
        return p;
    }
    static TreatmentPlanItem lineOf(const QString &id, double fee, const QString &status = QStringLiteral("Planned"),
                                    const QString &plan = QStringLiteral("plan1"), int sequence = 0)
    {
        TreatmentPlanItem i;
        i.id = id;
        i.planId = plan;
        i.toothNumber = 16;
        i.procedureCode = QStringLiteral("D2391");
        i.description = QStringLiteral("Composite");
        i.fee = fee;
        i.status = status;
        i.sequenceOrder = sequence;
        i.acceptance = QStringLiteral("Accepted");
        i.visitNumber = 1;
        return i;
    }
    static TreatmentMaterial materialOf(const QString &id, const QString &line, const QString &itemId, int qty)
    {
        TreatmentMaterial m;
        m.id = id;
        m.planItemId = line;
        m.itemId = itemId;
        m.itemName = id;
        m.qty = qty;
        m.unit = QStringLiteral("pc");
        return m;
    }

    // The plan, the line of that fee and status, its two materials and the two stock items.
    TreatmentPlanItem seed(double fee = 120, const QString &status = QStringLiteral("Planned"))
    {
        run(plans->savePlan(planOf(QStringLiteral("plan1"))));
        const TreatmentPlanItem line = lineOf(QStringLiteral("line1"), fee, status);
        run(plans->savePlanItem(line));
        itemA = run(items->createItem(QStringLiteral("Composite A2"), 5, QStringLiteral("syringe"), std::nullopt, 0)).id;
        itemB = run(items->createItem(QStringLiteral("Bonding agent"), 3, QStringLiteral("ml"), std::nullopt, 0)).id;
        run(materials->save(materialOf(QStringLiteral("m1"), line.id, itemA, 2)));
        run(materials->save(materialOf(QStringLiteral("m2"), line.id, itemB, 1)));
        return line;
    }
    QList<TreatmentMaterial> seededMaterials()
    {
        return QList<TreatmentMaterial>{materialOf(QStringLiteral("m1"), QStringLiteral("line1"), itemA, 2),
                                        materialOf(QStringLiteral("m2"), QStringLiteral("line1"), itemB, 1)};
    }

    // An appointment of the patient's: its visit status, provider, start, and the plan visit it serves.
    void bookVisit(const QString &id, const QString &visitStatus, const QString &provider, const QDateTime &start,
                   std::optional<QString> planId = std::nullopt, std::optional<int> visit = std::nullopt)
    {
        db::Companion row(db::appointmentsTable());
        row.set(QStringLiteral("id"), id)
            .set(QStringLiteral("patient_id"), QStringLiteral("p1"))
            .set(QStringLiteral("start_time"), start)
            .set(QStringLiteral("end_time"), start.addSecs(1800))
            .set(QStringLiteral("operatory_id"), QStringLiteral("op1"))
            .set(QStringLiteral("visit_status"), visitStatus)
            .set(QStringLiteral("provider_id"), provider)
            .set(QStringLiteral("plan_id"), planId ? QVariant(*planId) : QVariant())
            .set(QStringLiteral("visit_number"), visit ? QVariant(qint64(*visit)) : QVariant())
            .set(QStringLiteral("clinic_id"), QStringLiteral("c1"))
            .set(QStringLiteral("created_at"), start)
            .set(QStringLiteral("updated_at"), start);
        run(db->insert(row));
    }

    std::optional<db::TableRow> row(const db::TableDef &table, const QString &id)
    {
        return run(db->selectOne(table, QStringLiteral("id = ?"), {id}));
    }
    QString lineStatus(const QString &id = QStringLiteral("line1"))
    {
        return row(db::treatmentPlanItemsTable(), id)->text(QStringLiteral("status"));
    }
    int onHand(const QString &itemId) { return int(row(db::inventoryItemsTable(), itemId)->integer(QStringLiteral("quantity"))); }
    // The stock rows of plan materials, sorted, as "id delta reason".
    QStringList movements()
    {
        QStringList out;
        for (const auto &r : run(db->select(db::inventoryTransactionsTable(), QStringLiteral("id LIKE 'use:%' OR id LIKE 'ret:%'"))))
            out << QStringLiteral("%1 %2 %3").arg(r.text(QStringLiteral("id"))).arg(r.integer(QStringLiteral("delta"))).arg(r.text(QStringLiteral("reason")));
        out.sort();
        return out;
    }
    // Every row a completion, an undo or a removal can touch, outbox and audit included.
    QStringList everything()
    {
        return dump(db::treatmentPlansTable()) + dump(db::treatmentPlanItemsTable()) + dump(db::ledgerEntriesTable())
            + dump(db::treatmentMaterialsTable()) + dump(db::inventoryTransactionsTable())
            + dump(db::inventoryItemsTable()) + dump(db::outboxEntriesTable()) + dump(db::auditLogTable());
    }
};

// Cuts the world's writes at one fault point (as a crash there would), from the next write on.
inline void cutAt(PlanCompletionWorld &w, SyncFaultPoint at)
{
    w.cut = [at](SyncFaultPoint point) {
        if (point == at)
            throw SyncInterrupted();
    };
}

} // namespace orvik::test
