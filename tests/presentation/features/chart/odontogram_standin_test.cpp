#include "data/repositories/offline_clinical_record_repository.h"
#include "data/repositories/offline_inventory_repository.h"
#include "data/repositories/offline_ledger_repository.h"
#include "data/repositories/offline_treatment_material_repository.h"
#include "data/repositories/offline_treatment_plan_repository.h"
#include "data/repositories/standin_device_fixture.h"
#include "data/services/plan_completion_writer.h"
#include "data/sync/sync_fixture.h"
#include "domain/access/access_fixture.h"
#include "presentation/features/chart/bloc/odontogram_cubit.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// One device with the chart's stores over its own database and session.
struct ChartDevice : test::StandinDevice {
    std::shared_ptr<OfflineClinicalRecordRepository> records = OfflineClinicalRecordRepository::create(db, *engine, session);
    std::shared_ptr<OfflineTreatmentPlanRepository> plans = OfflineTreatmentPlanRepository::create(db, *engine, session);
    std::shared_ptr<OfflineLedgerRepository> ledger = OfflineLedgerRepository::create(db, *engine, session);
    std::shared_ptr<OfflineTreatmentMaterialRepository> materials =
        OfflineTreatmentMaterialRepository::create(db, *engine, session);
    std::shared_ptr<OfflineInventoryRepository> inventory = OfflineInventoryRepository::create(db, *engine, session);
    std::shared_ptr<OfflinePlanCompletionWriter> completions =
        std::make_shared<OfflinePlanCompletionWriter>(db, *engine, session, [] { return ProcedureCatalog(); });

    ChartDevice(test::SyncWorld &w, const QString &user, const QString &file) : StandinDevice(w, user, file) { }

    std::unique_ptr<OdontogramCubit> holder(const QString &patient)
    {
        OdontogramStores s;
        s.records = records;
        s.plans = plans;
        s.ledger = ledger;
        s.completions = completions;
        s.mayRemoveCharges = [] { return false; };
        auto h = std::make_unique<OdontogramCubit>(patient, s);
        test::waitUntil([&] { return !h->state().loading; });
        return h;
    }
};

QStringList serverColumn(test::SyncWorld &w, const QString &table, const QString &column, const QString &id)
{
    const QJsonObject row = test::serverRow(w, table, id);
    return {row.value(column).toVariant().toString(), row.value(QStringLiteral("deleted")).toVariant().toString()};
}

} // namespace

TEST(OdontogramOnTheStandin, ACompletionOnOneDeviceReachesTheBackendAndTheOtherDevicesChart)
{
    test::SyncWorld w;
    test::SignedInFixture signedIn;
    *signedIn.member = test::memberOf(UserRole::dentist, false, true);
    ChartDevice a(w, QStringLiteral("dentist"), QStringLiteral("chart-a.db"));
    ChartDevice b(w, QStringLiteral("owner"), QStringLiteral("chart-b.db"));
    const QString patient = QStringLiteral("p-standin");
    const QDateTime day = QDateTime::fromSecsSinceEpoch(1767225600);

    auto charted = [&](const QString &id, const QString &code, int minute) {
        ClinicalRecord r;
        r.id = id;
        r.patientId = patient;
        r.toothNumber = 16;
        r.surfaceId = QStringLiteral("O");
        r.conditionCode = code;
        r.status = QStringLiteral("PLANNED");
        r.dateRecorded = day.addSecs(minute * 60);
        test::run(a.records->saveRecord(r));
        return r;
    };
    charted(QStringLiteral("sc-caries"), QStringLiteral("CARIES"), 0);
    const ClinicalRecord composite = charted(QStringLiteral("sc-composite"), QStringLiteral("COMPOSITE"), 1);
    TreatmentPlan plan;
    plan.id = QStringLiteral("sc-plan");
    plan.patientId = patient;
    plan.planDate = day;
    plan.createdAt = day;
    plan.status = QStringLiteral("Proposed");
    test::run(a.plans->savePlan(plan));
    TreatmentPlanItem line;
    line.id = QStringLiteral("sc-line");
    line.planId = plan.id;
    line.toothNumber = 16;
    line.procedureCode = QStringLiteral("D2391");
    line.description = QStringLiteral("Composite");
    line.fee = 120;
    line.status = QStringLiteral("Planned");
    test::run(a.plans->savePlanItem(line));
    QStringList itemIds;
    for (const char *name : {"Resin", "Bond"}) {
        const InventoryItem item =
            test::run(a.inventory->createItem(QString::fromLatin1(name), 10, QStringLiteral("pcs"), std::nullopt, 0));
        itemIds << item.id;
        TreatmentMaterial m;
        m.id = QStringLiteral("sc-mat-") + QString::fromLatin1(name);
        m.planItemId = line.id;
        m.itemId = item.id;
        m.itemName = QString::fromLatin1(name);
        m.qty = 2;
        m.unit = QStringLiteral("pcs");
        test::run(a.materials->save(m));
    }
    ASSERT_TRUE(a.settle());

    auto onA = a.holder(patient);
    const ChartWriteOutcome done = test::run(onA->setFindingStatus(composite, QStringLiteral("COMPLETED")));
    ASSERT_EQ(done.kind, ChartWriteKind::saved);
    ASSERT_TRUE(done.take);
    ASSERT_TRUE(a.settle());

    // the backend holds the new record live and the old one and the caries deleted, the line completed,
    // its charge and the stock movements
    EXPECT_EQ(serverColumn(w, QStringLiteral("clinical_records"), QStringLiteral("status"), done.record->id),
              (QStringList{QStringLiteral("COMPLETED"), QStringLiteral("false")}));
    EXPECT_EQ(serverColumn(w, QStringLiteral("clinical_records"), QStringLiteral("status"), composite.id),
              (QStringList{QStringLiteral("PLANNED"), QStringLiteral("true")}));
    EXPECT_EQ(serverColumn(w, QStringLiteral("clinical_records"), QStringLiteral("status"), QStringLiteral("sc-caries"))
                  .last(),
              QStringLiteral("true"));
    EXPECT_EQ(serverColumn(w, QStringLiteral("treatment_plan_items"), QStringLiteral("status"), line.id).first(),
              QStringLiteral("Completed"));
    EXPECT_EQ(serverColumn(w, QStringLiteral("ledger_entries"), QStringLiteral("amount"), QStringLiteral("tp-sc-line")),
              (QStringList{QStringLiteral("120"), QStringLiteral("false")}));
    int used = 0;
    for (const auto &v : w.serverRows(QStringLiteral("inventory_transactions"))) {
        const QJsonObject row = v.toObject();
        if (itemIds.contains(row.value(QStringLiteral("item_id")).toString()) && row.value(QStringLiteral("delta")).toInt() < 0)
            ++used;
    }
    EXPECT_EQ(used, 2);

    // the other device pulls the chart as the first one left it
    b.sync();
    auto onB = b.holder(patient);
    ASSERT_TRUE(test::waitUntil([&] { return onB->state().records.size() == 1; }));
    EXPECT_EQ(onB->state().records.first().id, done.record->id);
    EXPECT_EQ(onB->state().records.first().conditionCode, QStringLiteral("COMPOSITE"));
    ASSERT_TRUE(test::waitUntil([&] { return onB->state().history.has_value(); }));
    bool cariesRetired = false;
    for (const ChartedRecord &c : *onB->state().history)
        if (c.record.id == QStringLiteral("sc-caries"))
            cariesRetired = c.removedAt.has_value();
    EXPECT_TRUE(cariesRetired);
}
