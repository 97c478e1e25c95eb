#include "data/local/tables/lab_cases_table.h"
#include "data/local/tables/prescriptions_table.h"
#include "data/local/tables/treatment_plans_table.h"
#include "data/repositories/offline_lab_case_repository.h"
#include "data/repositories/offline_prescription_repository.h"
#include "data/repositories/offline_treatment_material_repository.h"
#include "data/repositories/offline_treatment_plan_repository.h"
#include "data/repositories/standin_device_fixture.h"
#include "data/sync/sync_fixture.h"
#include "domain/access/access_fixture.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// One client of the stand-in: its own database, engine, session and treatment stores.
struct Client : test::StandinDevice {
    std::shared_ptr<OfflineTreatmentPlanRepository> plans;
    std::shared_ptr<OfflineTreatmentMaterialRepository> materials;
    std::shared_ptr<OfflinePrescriptionRepository> rx;
    std::shared_ptr<OfflineLabCaseRepository> labs;

    Client(test::SyncWorld &w, const QString &user, const QString &file) : StandinDevice(w, user, file)
    {
        plans = OfflineTreatmentPlanRepository::create(db, *engine, session);
        materials = OfflineTreatmentMaterialRepository::create(db, *engine, session);
        rx = OfflinePrescriptionRepository::create(db, *engine, session);
        labs = OfflineLabCaseRepository::create(db, *engine, session);
    }
};

const QDateTime kDay = QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC);

TreatmentPlanItem line(const QString &id, double fee, int visit, const QString &acceptance)
{
    TreatmentPlanItem i;
    i.id = id;
    i.planId = QStringLiteral("plan1");
    i.toothNumber = 36;
    i.procedureCode = QStringLiteral("D3330");
    i.description = QStringLiteral("Root canal");
    i.fee = fee;
    i.status = QStringLiteral("Planned");
    i.acceptance = acceptance;
    i.visitNumber = visit;
    return i;
}

QStringList linesOf(Client &c)
{
    QStringList out;
    for (const auto &i : test::run(c.plans->getItemsForPlan(QStringLiteral("plan1"))))
        out << QStringLiteral("%1 %2 %3 %4 v%5").arg(i.id, i.status, i.acceptance).arg(i.fee).arg(i.visitNumber);
    return out;
}

} // namespace

TEST(TreatmentStoresOnTheStandin, APlanBuiltAndWorkedOnOneClientArrivesWholeOnTheOther)
{
    test::SyncWorld w;
    test::SignedInFixture signedIn;
    *signedIn.member = test::memberOf(UserRole::dentist, false, true);
    Client a(w, QStringLiteral("owner"), QStringLiteral("a.db"));
    Client b(w, QStringLiteral("dentist"), QStringLiteral("b.db"));

    TreatmentPlan plan;
    plan.id = QStringLiteral("plan1");
    plan.patientId = QStringLiteral("p1");
    plan.planDate = kDay;
    plan.status = QStringLiteral("Proposed");
    plan.createdAt = kDay;
    test::run(a.plans->savePlan(plan));
    test::run(a.plans->savePlanItem(line(QStringLiteral("l1"), 300, 1, QStringLiteral("Undecided"))));
    test::run(a.plans->savePlanItem(line(QStringLiteral("l2"), 120.5, 1, QStringLiteral("Undecided"))));
    test::run(a.plans->savePlanItem(line(QStringLiteral("l3"), 80, 2, QStringLiteral("Declined"))));
    test::run(a.plans->updateItemAcceptance(QStringLiteral("l1"), QStringLiteral("Accepted")));
    test::run(a.plans->updateItemAcceptance(QStringLiteral("l2"), QStringLiteral("Accepted")));
    test::run(a.plans->updatePlanStatus(QStringLiteral("plan1"), QStringLiteral("Accepted")));
    // The visit completed on the schedule starts the plan visit.
    test::run(a.plans->startVisit(QStringLiteral("plan1"), 1));
    EXPECT_EQ(a.row(db::treatmentPlansTable(), QStringLiteral("plan1"))->text(QStringLiteral("status")),
              QStringLiteral("In-Progress"));
    test::run(a.plans->updateItemStatus(QStringLiteral("l1"), QStringLiteral("Completed")));
    test::run(a.plans->updateItemStatus(QStringLiteral("l2"), QStringLiteral("Completed")));
    a.sync();
    b.sync();

    for (Client *c : {&a, &b}) {
        SCOPED_TRACE(c == &a ? "client a" : "client b");
        const auto p = c->row(db::treatmentPlansTable(), QStringLiteral("plan1"));
        ASSERT_TRUE(p);
        EXPECT_EQ(p->text(QStringLiteral("status")), QStringLiteral("Completed"));
        EXPECT_EQ(p->real(QStringLiteral("total_estimate")), 420.5);
        EXPECT_EQ(linesOf(*c),
                  (QStringList{"l1 Completed Accepted 300 v1", "l2 Completed Accepted 120.5 v1",
                               "l3 Planned Declined 80 v2"}));
    }
    EXPECT_EQ(test::serverRow(w, QStringLiteral("treatment_plans"), QStringLiteral("plan1"))
                  .value(QStringLiteral("status"))
                  .toString(),
              QStringLiteral("Completed"));
}

TEST(TreatmentStoresOnTheStandin, AConsumptionSentAloneKeepsTheServersPlannedHalf)
{
    test::SyncWorld w;
    Client a(w, QStringLiteral("owner"), QStringLiteral("a.db"));
    TreatmentMaterial m;
    m.id = QStringLiteral("m1");
    m.planItemId = QStringLiteral("l1");
    m.itemId = QStringLiteral("inv1");
    m.itemName = QStringLiteral("Gutta-percha");
    m.qty = 4;
    m.unit = QStringLiteral("points");
    test::run(a.materials->save(m));
    a.sync();
    ASSERT_EQ(test::run(a.db->query(QStringLiteral(
                            "SELECT COUNT(*) FROM outbox_entries WHERE remote_table = 'treatment_materials'")))
                  .rows[0][0]
                  .toInt(),
              0);
    test::run(a.materials->markConsumed(QStringLiteral("m1"), kDay, 3));
    a.sync();
    const QJsonObject server = test::serverRow(w, QStringLiteral("treatment_materials"), QStringLiteral("m1"));
    EXPECT_EQ(server.value(QStringLiteral("item_name")).toString(), QStringLiteral("Gutta-percha"));
    EXPECT_EQ(server.value(QStringLiteral("qty")).toInt(), 4);
    EXPECT_EQ(server.value(QStringLiteral("unit")).toString(), QStringLiteral("points"));
    EXPECT_EQ(server.value(QStringLiteral("consumed_qty")).toInt(), 3);

    // A consumption of a line the server never had lacks the planned half, which the table requires.
    m.id = QStringLiteral("m2");
    a.holdPushes = true;
    test::run(a.materials->save(m));
    test::run(a.db->execute(QStringLiteral("DELETE FROM outbox_entries"), {}, {QStringLiteral("outbox_entries")}));
    test::run(a.materials->markConsumed(QStringLiteral("m2"), kDay, 1));
    a.holdPushes = false;
    a.sync();
    EXPECT_TRUE(test::serverRow(w, QStringLiteral("treatment_materials"), QStringLiteral("m2")).isEmpty());
    const auto held = test::run(a.db->query(QStringLiteral(
        "SELECT last_error FROM outbox_entries WHERE remote_table = 'treatment_materials' AND row_id = 'm2'")));
    ASSERT_EQ(held.size(), 1);
    EXPECT_TRUE(held.rows[0][0].toString().contains(QStringLiteral("item_name")))
        << held.rows[0][0].toString().toStdString();
}

TEST(TreatmentStoresOnTheStandin, OnlyUploadedPrescriptionImagesLeaveTheDevice)
{
    test::SyncWorld w;
    Client a(w, QStringLiteral("owner"), QStringLiteral("a.db"));
    Client b(w, QStringLiteral("dentist"), QStringLiteral("b.db"));
    Prescription p;
    p.id = QStringLiteral("rx1");
    p.patientId = QStringLiteral("p1");
    p.date = kDay;
    p.doctorName = QStringLiteral("Dr. Sara");
    p.status = QStringLiteral("signed");
    p.imagesJson = QStringLiteral(
        R"([{"url":"https://files.example/a.png","path":"/a/a.png","caption":"front"},{"path":"/a/b.png"}])");
    test::run(a.rx->savePrescription(p));
    a.sync();
    b.sync();
    a.sync(); // the echo of its own push

    EXPECT_EQ(b.row(db::prescriptionsTable(), QStringLiteral("rx1"))->text(QStringLiteral("images_json")),
              QStringLiteral(R"([{"url":"https://files.example/a.png","caption":"front"}])"));
    EXPECT_EQ(a.row(db::prescriptionsTable(), QStringLiteral("rx1"))->text(QStringLiteral("images_json")), p.imagesJson);
    EXPECT_EQ(a.row(db::prescriptionsTable(), QStringLiteral("rx1"))->text(QStringLiteral("created_by")),
              a.session.userId.value_or(QString()));
}

TEST(TreatmentStoresOnTheStandin, TheLabMembersStatusChangeReachesTheClinic)
{
    test::SyncWorld w;
    Client clinic(w, QStringLiteral("owner"), QStringLiteral("clinic.db"));
    LabCase c;
    c.id = QStringLiteral("case1");
    c.patientId = QStringLiteral("p1");
    c.labName = QStringLiteral("Arya Lab");
    c.sentDate = kDay;
    c.expectedReturnDate = kDay.addDays(7);
    c.status = QStringLiteral("Sent");
    c.createdAt = kDay;
    test::run(clinic.labs->saveLabCase(c));
    clinic.sync();

    SyncEngine::labSeatProvider = [] { return true; };
    {
        Client lab(w, QStringLiteral("lab"), QStringLiteral("lab.db"));
        lab.sync();
        ASSERT_TRUE(lab.row(db::labCasesTable(), QStringLiteral("case1")));
        EXPECT_TRUE(test::run(lab.labs->updateStatus(QStringLiteral("case1"), QStringLiteral("Received"))));
        lab.sync();
    }
    SyncEngine::labSeatProvider = [] { return false; };
    clinic.sync();
    EXPECT_EQ(clinic.row(db::labCasesTable(), QStringLiteral("case1"))->text(QStringLiteral("status")),
              QStringLiteral("Received"));
}

TEST(TreatmentStoresOnTheStandin, APulledRowOfTheWrongTypeIsSkippedAndLogged)
{
    test::SyncWorld w;
    Client b(w, QStringLiteral("dentist"), QStringLiteral("b.db"));
    const QJsonObject bad{{"id", "plan-bad"},
                          {"patient_id", "p1"},
                          {"plan_date", "2026-01-01T00:00:00Z"},
                          {"created_at", "2026-01-01T00:00:00Z"},
                          {"clinic_id", w.clinicId},
                          {"total_estimate", "a lot"},
                          {"deleted", false}};
    test::run(w.client->from(QStringLiteral("treatment_plans")).upsert(QJsonDocument(bad).toJson(QJsonDocument::Compact)));
    b.sync();
    EXPECT_FALSE(b.row(db::treatmentPlansTable(), QStringLiteral("plan-bad")));
    EXPECT_EQ(test::logLinesWith(QStringLiteral("applyRemote failed for treatment_plans id=plan-bad (skipped)")).size(),
              1);
}
