// One clinic, two devices: what one device writes reaches the other through the stand-in, and both read the
// same practice figures from their own databases.
#include "data/analytics/analytics_service.h"
#include "data/analytics/operations_service.h"
#include "data/analytics/reports_service.h"
#include "data/local/config/clinic_config.h"
#include "data/repositories/offline_appointment_repository.h"
#include "data/repositories/offline_ledger_repository.h"
#include "data/repositories/offline_patient_repository.h"
#include "data/repositories/offline_treatment_plan_repository.h"
#include "data/repositories/standin_device_fixture.h"
#include "domain/access/access_fixture.h"
#include "domain/use_cases/local_zone.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

struct NoPlanVisits final : PlanVisitStarter {
    QCoro::Task<> startVisit(QString, int) override { co_return; }
};
struct NoChanges final : AppointmentChangeListener {
    QCoro::Task<> onChanged(std::optional<Appointment>, Appointment) override { co_return; }
    QCoro::Task<> onDeleted(Appointment) override { co_return; }
};

// A device with the stores the figures read and the three analytics services over its own database.
struct PracticeDevice : test::StandinDevice {
    std::shared_ptr<OfflinePatientRepository> patients;
    std::shared_ptr<OfflineAppointmentRepository> appointments;
    std::shared_ptr<OfflineLedgerRepository> ledger;
    std::shared_ptr<OfflineTreatmentPlanRepository> plans;
    ClinicConfig config{session};
    FakeClock clock;
    AnalyticsService analytics{db, config, clock};
    OperationsService operations{db, config, clock};
    ReportsService reports{db, config, clock};

    PracticeDevice(test::SyncWorld &w, const QString &file, const QDateTime &now)
        : test::StandinDevice(w, QStringLiteral("owner"), file), clock(now.toUTC())
    {
        session.role = UserRole::owner;
        config.procedureCatalog = ProcedureCatalog();
        patients = OfflinePatientRepository::create(db, *engine, session);
        appointments = OfflineAppointmentRepository::create(db, *engine, std::make_shared<NoPlanVisits>(),
                                                            std::make_shared<NoChanges>(), session);
        ledger = OfflineLedgerRepository::create(db, *engine, session);
        plans = OfflineTreatmentPlanRepository::create(db, *engine, session);
    }
};

Patient patient(const QString &id, const QString &first, const QString &last)
{
    Patient p;
    p.id = id;
    p.firstName = first;
    p.lastName = last;
    p.createdAt = QDateTime::currentDateTime();
    return p;
}

Appointment visit(const QString &id, const QString &patientId, const QDateTime &start, const QString &status)
{
    Appointment a;
    a.id = id;
    a.patientId = patientId;
    a.startTime = start;
    a.endTime = start.addSecs(1800);
    a.operatoryId = QStringLiteral("Chair 1");
    a.status = status;
    a.createdAt = QDateTime::currentDateTime();
    return a;
}

LedgerEntry entry(const QString &id, const QString &patientId, const QString &type, double amount, const QDateTime &at)
{
    LedgerEntry e;
    e.id = id;
    e.patientId = patientId;
    e.type = type;
    e.amount = amount;
    e.date = at;
    e.description = type;
    return e;
}

QStringList boardIds(const TodayBoard &board)
{
    QStringList out;
    for (const auto &a : board.appointments)
        out << a.id + QLatin1Char('/') + a.patientName;
    return out;
}

QStringList agingRows(const ArAgingReport &report)
{
    QStringList out;
    for (const auto &r : report.rows)
        out << QStringLiteral("%1 %2 %3 %4 %5").arg(r.patientId).arg(r.current).arg(r.days30).arg(r.days60).arg(r.days90);
    return out;
}

} // namespace

TEST(AnalyticsOnTwoDevices, TheFiguresOneDeviceWroteReadTheSameOnTheOtherAfterItsPull)
{
    test::LocalZone zone("Asia/Tehran");
    test::SyncWorld w;
    test::SignedInFixture signedIn;
    *signedIn.member = test::memberOf(UserRole::owner, true);
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime midnight(now.date(), QTime(0, 0));
    PracticeDevice a(w, QStringLiteral("analytics-a.db"), now);
    PracticeDevice b(w, QStringLiteral("analytics-b.db"), now);

    test::run(a.patients->savePatient(patient(QStringLiteral("p1"), QStringLiteral("Sara"), QStringLiteral("Ahmadi"))));
    test::run(a.patients->savePatient(patient(QStringLiteral("p2"), QStringLiteral("Reza"), QStringLiteral("Karimi"))));
    test::run(a.patients->savePatient(patient(QStringLiteral("p3"), QStringLiteral("Mina"), QStringLiteral("Rahimi"))));
    test::run(a.appointments->saveAppointment(
        visit(QStringLiteral("v1"), QStringLiteral("p1"), midnight.addSecs(10 * 3600), QStringLiteral("Scheduled"))));
    test::run(a.appointments->saveAppointment(
        visit(QStringLiteral("v2"), QStringLiteral("p2"), midnight.addSecs(11 * 3600), QStringLiteral("Scheduled"))));
    test::run(
        a.appointments->saveAppointment(visit(QStringLiteral("v3"), QStringLiteral("p3"),
                                              midnight.addDays(-10).addSecs(9 * 3600), QStringLiteral("Completed"))));
    const QDateTime noon = midnight.addSecs(12 * 3600);
    test::run(a.ledger->addLedgerEntry(
        entry(QStringLiteral("l1"), QStringLiteral("p1"), QStringLiteral("Charge"), 300, now.addSecs(-60))));
    test::run(a.ledger->addLedgerEntry(
        entry(QStringLiteral("l2"), QStringLiteral("p1"), QStringLiteral("Payment"), 100, now.addSecs(-30))));
    test::run(a.ledger->addLedgerEntry(
        entry(QStringLiteral("l3"), QStringLiteral("p2"), QStringLiteral("Charge"), 200, noon.addDays(-45))));
    test::run(a.ledger->addLedgerEntry(
        entry(QStringLiteral("l4"), QStringLiteral("p3"), QStringLiteral("Charge"), 50, noon.addDays(-100))));
    *signedIn.member = test::memberOf(UserRole::dentist, false, true); // plans are the clinicians' to write
    TreatmentPlan plan;
    plan.id = QStringLiteral("tp1");
    plan.patientId = QStringLiteral("p2");
    plan.planDate = now.addDays(-2);
    plan.status = QStringLiteral("Accepted");
    plan.totalEstimate = 500;
    plan.createdAt = now;
    test::run(a.plans->savePlan(plan));
    TreatmentPlanItem item;
    item.id = QStringLiteral("tpi1");
    item.planId = plan.id;
    item.procedureCode = QStringLiteral("D2391");
    item.description = QStringLiteral("Filling");
    item.fee = 300;
    item.status = QStringLiteral("Planned");
    item.acceptance = PlanItemAcceptance::accepted;
    test::run(a.plans->savePlanItem(item));

    ASSERT_TRUE(a.settle());
    b.sync();

    const DashboardData da = test::run(a.analytics.compute(false));
    const DashboardData db = test::run(b.analytics.compute(false));
    EXPECT_EQ(db.totalPatients, 3);
    EXPECT_EQ(db.appointmentsToday, 2);
    EXPECT_DOUBLE_EQ(db.outstanding, 450);
    EXPECT_EQ(db.aging.total, 450);
    for (const DashboardData *d : {&da, &db}) {
        SCOPED_TRACE(d == &da ? "writer" : "reader");
        EXPECT_EQ(d->totalPatients, da.totalPatients);
        EXPECT_EQ(d->newPatientsMtd, da.newPatientsMtd);
        EXPECT_EQ(d->appointmentsToday, da.appointmentsToday);
        EXPECT_DOUBLE_EQ(d->noShowRate, da.noShowRate);
        EXPECT_DOUBLE_EQ(d->productionMtd, da.productionMtd);
        EXPECT_DOUBLE_EQ(d->collectionsMtd, da.collectionsMtd);
        EXPECT_DOUBLE_EQ(d->productionToday, da.productionToday);
        EXPECT_DOUBLE_EQ(d->outstanding, da.outstanding);
        EXPECT_EQ(d->aging, da.aging);
        EXPECT_DOUBLE_EQ(d->acceptanceRate, da.acceptanceRate);
        ASSERT_EQ(d->months.size(), da.months.size());
        for (qsizetype i = 0; i < d->months.size(); ++i) {
            EXPECT_DOUBLE_EQ(d->months[i].production, da.months[i].production);
            EXPECT_DOUBLE_EQ(d->months[i].collections, da.months[i].collections);
        }
    }
    EXPECT_EQ(test::run(b.analytics.compute(true)).months.size(), test::run(a.analytics.compute(true)).months.size());

    const TodayBoard ta = test::run(a.operations.today(now));
    const TodayBoard tb = test::run(b.operations.today(now));
    EXPECT_EQ(boardIds(tb), (QStringList{QStringLiteral("v1/Sara Ahmadi"), QStringLiteral("v2/Reza Karimi")}));
    EXPECT_EQ(boardIds(tb), boardIds(ta));

    const ArAgingReport ra = test::run(a.reports.arAging());
    const ArAgingReport rb = test::run(b.reports.arAging());
    EXPECT_DOUBLE_EQ(rb.grandTotal(), 450);
    EXPECT_DOUBLE_EQ(rb.totalCurrent(), 200);
    EXPECT_DOUBLE_EQ(rb.total30(), 200);
    EXPECT_DOUBLE_EQ(rb.total90(), 50);
    EXPECT_EQ(agingRows(rb), agingRows(ra));
}
