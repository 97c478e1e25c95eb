#pragma once

#include "data/local/database/app_scope_database.h"
#include "data/local/tables/clinical_records_table.h"
#include "data/repositories/chart_store_fixture.h"
#include "data/repositories/offline_clinical_record_repository.h"
#include "data/repositories/offline_inventory_repository.h"
#include "data/repositories/offline_ledger_repository.h"
#include "data/repositories/offline_treatment_material_repository.h"
#include "data/repositories/offline_treatment_plan_repository.h"
#include "data/services/plan_completion_writer.h"
#include "domain/access/capability.h"
#include "presentation/features/chart/bloc/odontogram_cubit.h"
#include "support/test_env.h"

#include <memory>

namespace orvik::test {

// One patient's chart over the real stores of one encrypted database: the records, a treatment plan with
// its materials, the ledger and the stock of this device. Signed in as a dentist with the chart right.
struct OdontogramWorld : ChartStoreWorld {
    std::shared_ptr<OfflineClinicalRecordRepository> records = OfflineClinicalRecordRepository::create(db, *engine);
    std::shared_ptr<OfflineTreatmentPlanRepository> plans = OfflineTreatmentPlanRepository::create(db, *engine);
    std::shared_ptr<OfflineLedgerRepository> ledger = OfflineLedgerRepository::create(db, *engine);
    std::shared_ptr<OfflineTreatmentMaterialRepository> materials =
        OfflineTreatmentMaterialRepository::create(db, *engine);
    std::shared_ptr<OfflineInventoryRepository> inventory = OfflineInventoryRepository::create(db, *engine);
    std::shared_ptr<OfflinePlanCompletionWriter> completions = std::make_shared<OfflinePlanCompletionWriter>(
        db, *engine, ClinicSession::instance(), [] { return ProcedureCatalog(); });
    QDateTime day = QDateTime::fromSecsSinceEpoch(1767225600).toLocalTime();

    explicit OdontogramWorld(const QString &file = QStringLiteral("odontogram.db")) : ChartStoreWorld(file)
    {
        ClinicSession::instance().providerId = QStringLiteral("prov-me");
    }
    ~OdontogramWorld()
    {
        ClinicSession::instance().role = UserRole::receptionist;
        ClinicSession::instance().providerId.reset();
    }

    OdontogramStores stores()
    {
        OdontogramStores s;
        s.records = records;
        s.plans = plans;
        s.ledger = ledger;
        s.completions = completions;
        auto d = db;
        s.scopeDatabase = std::make_shared<AppScopeDatabase>([d] { return d; });
        return s;
    }

    // The holder of patient p1, its first records on screen.
    std::unique_ptr<OdontogramCubit> holder(const QString &patient = QStringLiteral("p1"))
    {
        auto h = std::make_unique<OdontogramCubit>(patient, stores());
        waitUntil([&] { return !h->state().loading && h->state().history.has_value(); });
        return h;
    }

    // A manager granted the chart right: an admin who may take charges off the bill.
    void signInAsManager()
    {
        MemberFacts m = memberOf(UserRole::manager);
        m.overrides.insert(capabilityName(Capability::clinicalChartWrite), true);
        signInAs(m);
        ClinicSession::instance().role = UserRole::manager;
    }

    ClinicalRecord chart(const QString &id, int tooth, const QString &surface, const QString &code,
                         const QString &status, int minutes = 0, const QString &patient = QStringLiteral("p1"))
    {
        ClinicalRecord r;
        r.id = id;
        r.patientId = patient;
        r.toothNumber = tooth;
        r.surfaceId = surface;
        r.conditionCode = code;
        r.status = status;
        r.dateRecorded = day.addSecs(minutes * 60);
        run(records->saveRecord(r));
        return r;
    }

    // A plan of p1 with one line; the line's materials name inventory items.
    TreatmentPlanItem planLine(const QString &id, int tooth, const QString &procedure, double fee,
                               const QString &status = QStringLiteral("Planned"))
    {
        if (!planSaved) {
            TreatmentPlan plan;
            plan.id = QStringLiteral("plan-1");
            plan.patientId = QStringLiteral("p1");
            plan.planDate = day;
            plan.createdAt = day;
            plan.status = QStringLiteral("Proposed");
            run(plans->savePlan(plan));
            planSaved = true;
        }
        TreatmentPlanItem item;
        item.id = id;
        item.planId = QStringLiteral("plan-1");
        item.toothNumber = tooth;
        item.procedureCode = procedure;
        item.description = procedure;
        item.fee = fee;
        item.status = status;
        item.sequenceOrder = lineCount++;
        run(plans->savePlanItem(item));
        return item;
    }

    // An inventory item with stock on this device, planned for the line.
    QString material(const TreatmentPlanItem &line, const QString &name, int onHand, int qty)
    {
        const InventoryItem item = run(inventory->createItem(name, onHand, QStringLiteral("pcs"), std::nullopt, 0));
        TreatmentMaterial m;
        m.id = QStringLiteral("mat-") + name;
        m.planItemId = line.id;
        m.itemId = item.id;
        m.itemName = name;
        m.qty = qty;
        m.unit = QStringLiteral("pcs");
        run(materials->save(m));
        return item.id;
    }

    QString lineStatus(const QString &lineId)
    {
        for (const TreatmentPlanItem &item : run(plans->getItemsForPlan(QStringLiteral("plan-1"))))
            if (item.id == lineId)
                return item.status;
        return QStringLiteral("(none)");
    }

    std::optional<LedgerEntry> charge(const QString &lineId)
    {
        for (const LedgerEntry &e : run(ledger->getLedgerForPatient(QStringLiteral("p1"))))
            if (e.id == QStringLiteral("tp-") + lineId)
                return e;
        return std::nullopt;
    }

    int onHand(const QString &itemId)
    {
        for (const InventoryItem &item : run(inventory->getAllItems()))
            if (item.id == itemId)
                return item.quantity;
        return -1;
    }

    // The live records of p1 as "tooth/surface code status", oldest first.
    QStringList live(const QString &patient = QStringLiteral("p1"))
    {
        QStringList out;
        for (const ClinicalRecord &r : run(records->getRecordsForPatient(patient)))
            out << QString::number(r.toothNumber) + QLatin1Char('/') + r.surfaceId + QLatin1Char(' ') + r.conditionCode
                    + QLatin1Char(' ') + r.status;
        return out;
    }

    bool planSaved = false;
    int lineCount = 0;
};

} // namespace orvik::test
