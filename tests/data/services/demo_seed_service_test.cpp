#include "core/logging/app_logger.h"
#include "core/notifications/notification_service.h"
#include "core/prefs/preferences_store.h"
#include "data/local/tables/audit_log_table.h"
#include "data/local/tables/ledger_entries_table.h"
#include "data/local/tables/outbox_entries_table.h"
#include "data/repositories/offline_appointment_repository.h"
#include "data/repositories/offline_claim_repository.h"
#include "data/repositories/offline_clinical_note_repository.h"
#include "data/repositories/offline_clinical_record_repository.h"
#include "data/repositories/offline_consent_repository.h"
#include "data/repositories/offline_family_repository.h"
#include "data/repositories/offline_intake_form_repository.h"
#include "data/repositories/offline_ledger_repository.h"
#include "data/repositories/offline_patient_alert_repository.h"
#include "data/repositories/offline_patient_coverage_repository.h"
#include "data/repositories/offline_patient_document_repository.h"
#include "data/repositories/offline_patient_repository.h"
#include "data/repositories/offline_patient_tag_repository.h"
#include "data/repositories/offline_payer_contract_repository.h"
#include "data/repositories/offline_perio_exam_repository.h"
#include "data/repositories/offline_prescription_repository.h"
#include "data/repositories/offline_radiograph_repository.h"
#include "data/repositories/offline_reminder_repository.h"
#include "data/repositories/offline_treatment_plan_repository.h"
#include "data/repositories/schedule_store_fixture.h"
#include "data/services/demo_seed_service.h"
#include "data/services/sample_data_service.h"
#include "domain/access/access_fixture.h"
#include "domain/use_cases/billing/ledger_balance.h"
#include "platform/notifications/fake_notification_facility.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// 2026-01-30 12:00 UTC: the same calendar day in every zone the tests run in.
const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1769774400, Qt::UTC);

// One device's database with every store the demo writes through, signed in to clinic c1.
struct DemoWorld : test::StoreWorld {
    test::SignedInFixture signedIn;
    FakeClock clock{kNow};
    std::shared_ptr<test::RecordingPlans> plans = std::make_shared<test::RecordingPlans>();
    std::shared_ptr<test::RecordingListener> listener = std::make_shared<test::RecordingListener>();
    std::shared_ptr<NotificationService> notifications;
    DemoSeedService::Stores stores;
    std::shared_ptr<OfflinePatientCoverageRepository> coverages;
    std::shared_ptr<OfflinePayerContractRepository> contracts;
    QStringList materialized; // "asset -> file" per call of the asset hook
    bool persian = false;
    QStringList chairs;

    DemoWorld() : StoreWorld(QStringLiteral("demo-%1.db").arg(QUuid::createUuid().toString(QUuid::Id128)))
    {
        signInAs(UserRole::dentist, true);
        notifications =
            std::make_shared<NotificationService>(std::make_shared<FakeNotificationFacility>(),
                                                  [](NotificationReminder r) -> QCoro::Task<ReminderNotificationText> {
                                                      co_return ReminderNotificationText::stored(r);
                                                  });
        stores.patients = OfflinePatientRepository::create(db, *engine);
        stores.intakes = OfflineIntakeFormRepository::create(db, *engine);
        stores.alerts = OfflinePatientAlertRepository::create(db, *engine);
        stores.records = OfflineClinicalRecordRepository::create(db, *engine);
        stores.plans = OfflineTreatmentPlanRepository::create(db, *engine);
        stores.appointments = OfflineAppointmentRepository::create(db, *engine, plans, listener);
        stores.radiographs = OfflineRadiographRepository::create(db, *engine);
        stores.ledger = OfflineLedgerRepository::create(db, *engine);
        stores.prescriptions = OfflinePrescriptionRepository::create(db, *engine);
        stores.notes = OfflineClinicalNoteRepository::create(db, *engine);
        stores.perio = OfflinePerioExamRepository::create(db, *engine);
        stores.claims = OfflineClaimRepository::create(db, *engine);
        stores.reminders = OfflineReminderRepository::create(db, *engine, notifications);
        stores.consents = OfflineConsentRepository::create(db, *engine);
        stores.families = OfflineFamilyRepository::create(db, *engine);
        stores.documents = OfflinePatientDocumentRepository::create(db, *engine);
        stores.tags = OfflinePatientTagRepository::create(db, *engine);
        coverages = OfflinePatientCoverageRepository::create(db, *engine);
        contracts = OfflinePayerContractRepository::create(db, *engine);
    }
    ~DemoWorld()
    {
        ClinicSession::instance().role = UserRole::receptionist;
        sl().reset();
    }

    // The member's rights, and the session's role and owner flag behind isAdmin.
    void signInAs(UserRole role, bool owner = false)
    {
        *signedIn.member = test::memberOf(role, owner, role == UserRole::dentist);
        ClinicSession::instance().role = role;
        ClinicSession::instance().isOwner = owner;
    }
    void registerInsuranceStores(bool coverage = true, bool contract = true)
    {
        if (coverage)
            sl().registerSingleton<PatientCoverageRepository>(coverages);
        if (contract)
            sl().registerSingleton<PayerContractRepository>(contracts);
    }
    DemoSeedService service()
    {
        DemoSeedService::Hooks hooks;
        hooks.materialize = [this](QString asset, QString file) -> QCoro::Task<std::optional<QString>> {
            materialized << asset + QStringLiteral(" -> ") + file;
            co_return QStringLiteral("/demo/") + file;
        };
        hooks.chairs = [this] { return chairs; };
        hooks.persian = [this] { return persian; };
        return DemoSeedService(stores, hooks, ClinicSession::instance(), clock);
    }

    QList<LedgerEntry> ledger(const QString &patient = DemoSeedService::kPatientId)
    {
        return test::run(stores.ledger->getLedgerForPatient(patient));
    }
    std::optional<LedgerEntry> entry(const QString &id)
    {
        for (const LedgerEntry &e : ledger())
            if (e.id == id)
                return e;
        return std::nullopt;
    }
    std::optional<InsuranceClaim> claim(const QString &id)
    {
        for (const InsuranceClaim &c : test::run(stores.claims->getClaimsForPatient(DemoSeedService::kPatientId)))
            if (c.id == id)
                return c;
        return std::nullopt;
    }
    // What the demo patient has, kind by kind, as the stores read it.
    QMap<QString, int> holdings(const QString &patient = DemoSeedService::kPatientId)
    {
        QMap<QString, int> out;
        out[QStringLiteral("alerts")] = test::run(stores.alerts->getAlertsForPatient(patient)).size();
        out[QStringLiteral("appointments")] = test::run(stores.appointments->getAppointmentsForPatient(patient)).size();
        out[QStringLiteral("claims")] = test::run(stores.claims->getClaimsForPatient(patient)).size();
        out[QStringLiteral("consents")] = test::run(stores.consents->getConsentsForPatient(patient)).size();
        out[QStringLiteral("documents")] = test::run(stores.documents->getDocumentsForPatient(patient)).size();
        out[QStringLiteral("intakes")] = test::run(stores.intakes->getFormsForPatient(patient)).size();
        out[QStringLiteral("ledger")] = ledger(patient).size();
        out[QStringLiteral("notes")] = test::run(stores.notes->getNotesForPatient(patient)).size();
        out[QStringLiteral("perio")] = test::run(stores.perio->getExamsForPatient(patient)).size();
        out[QStringLiteral("plans")] = test::run(stores.plans->getPlansForPatient(patient)).size();
        out[QStringLiteral("records")] = test::run(stores.records->getRecordsForPatient(patient)).size();
        out[QStringLiteral("reminders")] = test::run(stores.reminders->getRemindersForPatient(patient)).size();
        out[QStringLiteral("radiographs")] = test::run(stores.radiographs->getRadiographsForPatient(patient)).size();
        out[QStringLiteral("prescriptions")] =
            test::run(stores.prescriptions->getPrescriptionsForPatient(patient)).size();
        out[QStringLiteral("tags")] = test::run(stores.tags->getTagsForPatient(patient)).size();
        out[QStringLiteral("coverages")] = test::run(coverages->getForPatient(patient)).size();
        return out;
    }
    int outboxRows() { return test::run(db->query(QStringLiteral("SELECT 1 FROM outbox_entries"))).size(); }
    bool logged(const QString &line)
    {
        for (const QString &l : AppLogger::recentLines())
            if (l.contains(QStringLiteral("[ORVIK/DemoSeed]")) && l.endsWith(line))
                return true;
        return false;
    }
};

const QMap<QString, int> kFullSeed{
    {QStringLiteral("alerts"), 4},      {QStringLiteral("appointments"), 2},  {QStringLiteral("claims"), 2},
    {QStringLiteral("consents"), 3},    {QStringLiteral("documents"), 4},     {QStringLiteral("intakes"), 1},
    {QStringLiteral("ledger"), 6},      {QStringLiteral("notes"), 1},         {QStringLiteral("perio"), 1},
    {QStringLiteral("plans"), 1},       {QStringLiteral("records"), 4},       {QStringLiteral("reminders"), 3},
    {QStringLiteral("radiographs"), 1}, {QStringLiteral("prescriptions"), 1}, {QStringLiteral("tags"), 3},
    {QStringLiteral("coverages"), 1},
};

QDateTime localAt(int y, int m, int d, int h, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::LocalTime);
}

} // namespace

TEST(DemoSeedService, SeedsTheWorkedPatientWithTheDemoContractsSharesThroughTheStores)
{
    DemoWorld w;
    w.registerInsuranceStores();
    DemoSeedService demo = w.service();
    EXPECT_FALSE(test::run(demo.demoPatientPresent()));

    EXPECT_EQ(test::run(demo.seedPelusan()).patientId, QStringLiteral("demo-pelusan-quorin"));
    EXPECT_TRUE(test::run(demo.demoPatientPresent()));
    EXPECT_EQ(w.holdings(), kFullSeed);
    EXPECT_EQ(test::run(w.stores.families->getFamily(DemoSeedService::kFamilyId))->headOfHouseholdPatientId,
              DemoSeedService::kPatientId);
    EXPECT_EQ(test::run(w.stores.patients->getPatientsByFamily(DemoSeedService::kFamilyId)).size(), 2);

    // an empty chair list: both visits in "Op 1"; the next one three days ahead at 10:00 for 45 minutes
    QStringList visits;
    const QList<Appointment> appointments =
        test::run(w.stores.appointments->getAppointmentsForPatient(DemoSeedService::kPatientId));
    for (const Appointment &a : appointments)
        visits << QStringLiteral("%1 %2 %3 %4 %5")
                      .arg(a.id, a.operatoryId, a.startTime.toLocalTime().date().toString(Qt::ISODate),
                           QString::number(a.startTime.secsTo(a.endTime) / 60), a.visitStatus);
    EXPECT_EQ(visits,
              (QStringList{QStringLiteral("demo-pelusan-appt-next Op 1 2026-02-02 45 scheduled"),
                           QStringLiteral("demo-pelusan-appt-past Op 1 2025-04-25 30 completed")}));
    EXPECT_EQ(appointments[0].startTime, localAt(2026, 2, 2, 10));
    EXPECT_EQ(appointments[1].startTime, kNow.toLocalTime().addDays(-280)); // 280 days back, same time of day

    // the contract's 20 % patient share: 205 splits 164 / 41, the patient pays 41 - 11
    EXPECT_DOUBLE_EQ(w.entry(QStringLiteral("demo-pelusan-led-pay"))->amount, 30);
    const auto insurer = w.entry(QStringLiteral("claim-demo-pelusan-claim-paid"));
    ASSERT_TRUE(insurer);
    EXPECT_DOUBLE_EQ(insurer->amount, 164);
    EXPECT_EQ(insurer->type, QStringLiteral("Payment"));
    EXPECT_EQ(insurer->description, QStringLiteral("Insurance payment — Sample Insurance (demo)"));
    EXPECT_EQ(insurer->date.date(), QDate(2025, 5, 16));
    const auto paid = w.claim(QStringLiteral("demo-pelusan-claim-paid"));
    EXPECT_EQ(paid->status, QStringLiteral("paid"));
    EXPECT_DOUBLE_EQ(paid->totalAmount, 205);
    EXPECT_EQ(paid->insurerShare, 164);
    EXPECT_EQ(paid->patientShare, 41);
    EXPECT_EQ(paid->payerId, QStringLiteral("custom:demo-pelusan"));
    EXPECT_EQ(paid->memberId, QStringLiteral("IR-0071234568"));
    EXPECT_EQ(paid->procedures().size(), 3);
    const auto pending = w.claim(QStringLiteral("demo-pelusan-claim-pending"));
    EXPECT_EQ(pending->status, QStringLiteral("submitted"));
    EXPECT_EQ(pending->insurerShare, 680);
    EXPECT_EQ(pending->patientShare, 170);
    EXPECT_DOUBLE_EQ(test::run(w.stores.ledger->getPatientBalance(DemoSeedService::kPatientId)), 1055 - 30 - 164);
    const QList<PayerContract> contracts = test::run(w.contracts->getAll());
    ASSERT_EQ(contracts.size(), 1);
    EXPECT_EQ(contracts[0].id, QStringLiteral("demo-pelusan-contract"));
    EXPECT_EQ(contracts[0].patientSharePercent, 20);

    // 31 teeth, the missing 36 left out
    const QList<PerioMeasurement> perio =
        test::run(w.stores.perio->getMeasurementsForExam(QStringLiteral("demo-pelusan-perio-1")));
    EXPECT_EQ(perio.size(), 31);
    QStringList teeth;
    for (const PerioMeasurement &m : perio) {
        teeth << QString::number(m.toothNumber);
        if (m.toothNumber == 47) {
            EXPECT_EQ(m.id, QStringLiteral("demo-pelusan-perio-1-t47"));
            EXPECT_EQ(m.probingDepths, (QList<int>{4, 4, 5, 4, 3, 4}));
            EXPECT_EQ(m.bleedingSites, (QList<bool>{true, true, true, true, false, true}));
            EXPECT_EQ(m.suppurationSites, (QList<bool>{false, false, true, false, false, false}));
            EXPECT_EQ(m.recessionSites, (QList<int>{1, 0, 1, 1, 0, 1}));
            EXPECT_EQ(m.mobility, 1);
            EXPECT_EQ(m.furcation, 1);
        }
        if (m.toothNumber == 33) {
            EXPECT_EQ(m.probingDepths, (QList<int>{2, 2, 2, 2, 2, 2}));
        }
        if (m.toothNumber == 38) {
            EXPECT_EQ(m.probingDepths, (QList<int>{3, 2, 3, 3, 2, 3}));
            EXPECT_FALSE(m.furcation);
        }
    }
    EXPECT_FALSE(teeth.contains(QStringLiteral("36")));

    // the film points at the copied picture; the intraoral photo is copied and referred to by nothing
    EXPECT_EQ(w.materialized,
              (QStringList{QStringLiteral("assets/demo/pelusan_radiograph_46.jpg -> pelusan_radiograph_46.jpg"),
                           QStringLiteral("assets/demo/pelusan_lesion_tongue.jpg -> pelusan_lesion_intraoral.jpg")}));
    EXPECT_EQ(test::run(w.stores.radiographs->getRadiograph(QStringLiteral("demo-pelusan-rad-46")))->localPath,
              QStringLiteral("/demo/pelusan_radiograph_46.jpg"));

    // every row went out through the outbox, with its audit row
    for (const char *table : {"patients",           "intake_forms",         "patient_alerts", "clinical_records",
                              "treatment_plans",    "treatment_plan_items", "appointments",   "radiographs",
                              "ledger_entries",     "prescriptions",        "clinical_notes", "perio_exams",
                              "perio_measurements", "insurance_claims",     "reminders",      "consents",
                              "families",           "patient_documents",    "patient_tags",   "patient_coverages",
                              "payer_contracts"})
        EXPECT_FALSE(w.payloads(QString::fromLatin1(table)).isEmpty()) << table;
    EXPECT_FALSE(test::run(w.db->select(db::auditLogTable(), QStringLiteral("entity_table = ?"),
                                        {QStringLiteral("perio_measurements")}))
                     .empty());
    EXPECT_TRUE(w.logged(QStringLiteral("Seeded Pelusan Quorin (demo-pelusan-quorin)")));

    // a second seed writes the same ids again
    test::run(demo.seedPelusan());
    EXPECT_EQ(w.holdings(), kFullSeed);
    EXPECT_EQ(test::run(w.contracts->getAll()).size(), 1);
    EXPECT_EQ(test::run(w.stores.patients->getAllPatients()).size(), 2);
}

TEST(DemoSeedService, WithoutAnEstimateThePatientPays194AndNoInsurerPaymentIsWritten)
{
    struct Case {
        const char *name;
        bool coverageStore;
        bool contractStore;
        UserRole role;
        bool owner;
        std::optional<QString> payerId;
    };
    const Case cases[] = {
        {"no coverage store", false, true, UserRole::dentist, true, std::nullopt},
        {"no contract store", true, false, UserRole::dentist, true, QStringLiteral("custom:demo-pelusan")},
        {"a member who may not write contracts", true, true, UserRole::dentist, false,
         QStringLiteral("custom:demo-pelusan")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DemoWorld w;
        w.signInAs(c.role, c.owner);
        w.registerInsuranceStores(c.coverageStore, c.contractStore);
        test::run(w.service().seedPelusan());
        EXPECT_DOUBLE_EQ(w.entry(QStringLiteral("demo-pelusan-led-pay"))->amount, 194);
        EXPECT_FALSE(w.entry(QStringLiteral("claim-demo-pelusan-claim-paid")));
        EXPECT_EQ(w.ledger().size(), 5);
        const auto paid = w.claim(QStringLiteral("demo-pelusan-claim-paid"));
        EXPECT_FALSE(paid->insurerShare);
        EXPECT_FALSE(paid->patientShare);
        EXPECT_EQ(paid->payerId, c.payerId);
        EXPECT_EQ(paid->payerName, QStringLiteral("Sample Insurance (demo)"));
        EXPECT_TRUE(test::run(w.contracts->getAll()).isEmpty());
        EXPECT_EQ(test::run(w.coverages->getForPatient(DemoSeedService::kPatientId)).size(), c.coverageStore ? 1 : 0);
    }
}

TEST(DemoSeedService, PersianTextsAndTheClinicsFirstChair)
{
    DemoWorld w;
    w.registerInsuranceStores();
    w.persian = true;
    w.chairs = {QStringLiteral("Chair 2"), QStringLiteral("Op 1")};
    test::run(w.service().seedPelusan());

    QStringList alerts;
    for (const PatientAlert &a : test::run(w.stores.alerts->getAlertsForPatient(DemoSeedService::kPatientId)))
        alerts << a.label;
    alerts.sort();
    QStringList expected{QStringLiteral("حساسیت به پنیسیلین (Penicillin) با کهیر"),
                         QStringLiteral("حساسیت به لاتکس (Latex)"), QStringLiteral("فشار خون بالا؛ فشار را پایش کنید"),
                         QStringLiteral("اضطراب دندان‌پزشکی")};
    expected.sort();
    EXPECT_EQ(alerts, expected);
    EXPECT_EQ(w.entry(QStringLiteral("claim-demo-pelusan-claim-paid"))->description,
              QStringLiteral("پرداخت بیمه — بیمهٔ نمونه (آزمایشی)"));
    EXPECT_EQ(w.claim(QStringLiteral("demo-pelusan-claim-pending"))->payerName, QStringLiteral("بیمهٔ نمونه (آزمایشی)"));
    const QList<Reminder> reminders = test::run(w.stores.reminders->getRemindersForPatient(DemoSeedService::kPatientId));
    ASSERT_EQ(reminders.size(), 3);
    EXPECT_EQ(reminders[1].title,
              QStringLiteral(
                  "موعد معاینهٔ دوره‌ای ۶ ماهه")); // due ascending: then, today - 10, today + 2
    EXPECT_EQ(reminders[1].dueDate.toLocalTime(), localAt(2026, 1, 20, 10));
    EXPECT_EQ(reminders[2].relatedId, QStringLiteral("demo-pelusan-appt-next"));
    EXPECT_EQ(reminders[2].dueDate.toLocalTime(), localAt(2026, 2, 1, 10));
    EXPECT_EQ(reminders[0].status, QStringLiteral("done"));
    EXPECT_EQ(reminders[0].dueDate.toLocalTime(), localAt(2025, 4, 25, 18));
    EXPECT_EQ(test::run(w.stores.intakes->getFormsForPatient(DemoSeedService::kPatientId))[0].allergies,
              QStringLiteral("پنیسیلین (Penicillin) با کهیر، لاتکس (Latex)"));
    for (const Appointment &a : test::run(w.stores.appointments->getAppointmentsForPatient(DemoSeedService::kPatientId)))
        EXPECT_EQ(a.operatoryId, QStringLiteral("Chair 2"));
}

TEST(DemoSeedService, AUserWithoutTheChartRightGetsNoChartRowsAndNoneOfWhatTheirRightsForbid)
{
    DemoWorld w;
    w.signInAs(UserRole::receptionist);
    w.registerInsuranceStores();
    test::run(w.service().seedPelusan());
    QMap<QString, int> expected = kFullSeed;
    for (const char *kind : {"notes", "perio", "plans", "records", "radiographs", "prescriptions"})
        expected[QString::fromLatin1(kind)] = 0;
    expected[QStringLiteral("ledger")] = 5; // no estimate without the contract: no insurer payment
    EXPECT_EQ(w.holdings(), expected);
    EXPECT_EQ(w.materialized.size(), 1); // the photo only
    EXPECT_TRUE(w.payloads(QStringLiteral("treatment_plans")).isEmpty());
    EXPECT_TRUE(w.payloads(QStringLiteral("perio_measurements")).isEmpty());
}

TEST(DemoSeedService, AnAdminRemovesEveryDemoRowThenTheFamilyAndBothPatients)
{
    DemoWorld w;
    w.registerInsuranceStores();
    DemoSeedService demo = w.service();
    test::run(demo.seedPelusan());

    // 72 rows of the patient (the perio exam with 31 teeth, the plan with 3 lines), the contract, the family
    // and the two patients
    EXPECT_EQ(test::run(demo.removeDemoPatient()), 76);
    QMap<QString, int> none = kFullSeed;
    for (auto it = none.begin(); it != none.end(); ++it)
        it.value() = 0;
    EXPECT_EQ(w.holdings(), none);
    EXPECT_TRUE(test::run(w.contracts->getAll()).isEmpty());
    EXPECT_FALSE(test::run(w.stores.families->getFamily(DemoSeedService::kFamilyId)));
    EXPECT_FALSE(test::run(demo.demoPatientPresent()));
    EXPECT_TRUE(test::run(w.stores.perio->getMeasurementsForExam(QStringLiteral("demo-pelusan-perio-1"))).isEmpty());
    EXPECT_TRUE(test::run(w.stores.plans->getItemsForPlan(QStringLiteral("demo-pelusan-plan"))).isEmpty());
    EXPECT_TRUE(w.logged(QStringLiteral("Removed Pelusan Quorin (76 rows)")));

    // nothing left: 0, and the line is still written
    EXPECT_EQ(test::run(demo.removeDemoPatient()), 0);
    EXPECT_TRUE(w.logged(QStringLiteral("Removed Pelusan Quorin (0 rows)")));
}

TEST(DemoSeedService, AnAdminWithoutTheChartRightKeepsTheChartAndSoBothPatientsAndTheFamily)
{
    DemoWorld w;
    w.registerInsuranceStores();
    DemoSeedService demo = w.service();
    test::run(demo.seedPelusan());

    w.signInAs(UserRole::manager); // admin, settings right; no chart, prescribing or imaging rights
    // kept: the unsigned prescription, the film, the note, 4 records, the exam and the plan
    EXPECT_EQ(test::run(demo.removeDemoPatient()), 30);
    QMap<QString, int> left = kFullSeed;
    for (auto it = left.begin(); it != left.end(); ++it)
        if (!QStringList{QStringLiteral("notes"), QStringLiteral("perio"), QStringLiteral("plans"),
                         QStringLiteral("records"), QStringLiteral("radiographs"), QStringLiteral("prescriptions")}
                 .contains(it.key()))
            it.value() = 0;
    EXPECT_EQ(w.holdings(), left);
    EXPECT_EQ(test::run(w.stores.perio->getMeasurementsForExam(QStringLiteral("demo-pelusan-perio-1"))).size(), 31);
    EXPECT_TRUE(test::run(w.stores.families->getFamily(DemoSeedService::kFamilyId)));
    EXPECT_TRUE(test::run(w.stores.patients->getPatientById(DemoSeedService::kPatientId)));
    EXPECT_TRUE(test::run(w.stores.patients->getPatientById(DemoSeedService::kChildId)));
    EXPECT_TRUE(
        w.logged(QStringLiteral("Removed 30 demo rows; 9 need a member who may remove them, so Pelusan Quorin stays")));
}

TEST(DemoSeedService, AFamilyThatGainedARealMemberKeepsItsRow)
{
    DemoWorld w;
    DemoSeedService demo = w.service();
    test::run(demo.seedPelusan());
    Patient real;
    real.id = QStringLiteral("p-real");
    real.firstName = QStringLiteral("Sara");
    real.lastName = QStringLiteral("Karimi");
    real.familyId = DemoSeedService::kFamilyId;
    real.createdAt = real.updatedAt = kNow;
    test::run(w.stores.patients->savePatient(real));

    test::run(demo.removeDemoPatient());
    EXPECT_TRUE(test::run(w.stores.families->getFamily(DemoSeedService::kFamilyId)));
    EXPECT_FALSE(test::run(demo.demoPatientPresent()));
    EXPECT_TRUE(test::run(w.stores.patients->getPatientById(QStringLiteral("p-real"))));
}

TEST(DemoSeedService, RemovalByAMemberWhoIsNotAdminIsRefusedBeforeAnythingIsTouched)
{
    DemoWorld w;
    DemoSeedService demo = w.service();
    test::run(demo.seedPelusan());
    const int queued = w.outboxRows();
    const QMap<QString, int> before = w.holdings();

    w.signInAs(UserRole::dentist); // every clinical right, but not admin
    try {
        test::run(demo.removeDemoPatient());
        ADD_FAILURE() << "removal went ahead";
    } catch (const DemoRemovalNeedsAdmin &e) {
        EXPECT_STREQ(e.what(), "DemoRemovalNeedsAdmin");
    }
    EXPECT_EQ(w.outboxRows(), queued);
    EXPECT_EQ(w.holdings(), before);
}

TEST(DemoSeedService, ThePlannedVisitTakesTheFirstChairAndRunsOverMonthEnds)
{
    struct Case {
        QStringList chairs;
        QDateTime now;
        QString chair;
        QDateTime start;
    };
    const Case cases[] = {
        {{}, kNow, QStringLiteral("Op 1"), localAt(2026, 2, 2, 10)},
        {{QStringLiteral("Hygiene 1"), QStringLiteral("Op 1")}, kNow, QStringLiteral("Hygiene 1"), localAt(2026, 2, 2, 10)},
        {{}, QDateTime(QDate(2026, 12, 30), QTime(12, 0), Qt::UTC), QStringLiteral("Op 1"), localAt(2027, 1, 2, 10)},
    };
    for (const Case &c : cases) {
        DemoWorld w;
        w.chairs = c.chairs;
        w.clock.setNow(c.now);
        const DemoPlannedVisit visit = w.service().plannedVisit();
        EXPECT_EQ(visit.chair, c.chair);
        EXPECT_EQ(visit.start, c.start);
        EXPECT_EQ(visit.end, c.start.addSecs(45 * 60));
    }
}

TEST(DemoSeedService, TheTextsArePersianUnlessTheChosenOrClinicLanguageIsAnother)
{
    struct Case {
        std::optional<QString> app;
        std::optional<QString> clinic;
        bool persian;
    };
    EXPECT_TRUE(DemoSeedService::textsArePersian(nullptr));
    const Case cases[] = {
        {std::nullopt, std::nullopt, true},
        {QStringLiteral("en"), QStringLiteral("fa"), false},
        {QStringLiteral("fa"), QStringLiteral("en"), true},
        {std::nullopt, QStringLiteral("en"), false},
        {std::nullopt, QStringLiteral("fa"), true},
        {QStringLiteral("de"), std::nullopt, false},
    };
    for (const Case &c : cases) {
        const auto prefs = PreferencesStore::inMemory();
        if (c.app)
            prefs->setString(QStringLiteral("app_locale"), *c.app);
        if (c.clinic)
            prefs->setString(QStringLiteral("clinic_default_locale"), *c.clinic);
        EXPECT_EQ(DemoSeedService::textsArePersian(prefs.get()), c.persian)
            << c.app.value_or("-").toStdString() << " " << c.clinic.value_or("-").toStdString();
    }
}

TEST(DemoSeedService, TheShippedPicturesAreCopiedIntoTheDemoFolder)
{
    const auto path = test::run(DemoSeedService::materializeAsset(
        QStringLiteral("assets/demo/pelusan_lesion_tongue.jpg"), QStringLiteral("pelusan_lesion_intraoral.jpg")));
    ASSERT_TRUE(path);
    EXPECT_EQ(*path,
              QDir(test::testAppSupportDir()).filePath(QStringLiteral("demo_images/pelusan_lesion_intraoral.jpg")));
    QFile copy(*path);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    const QByteArray bytes = copy.readAll();
    EXPECT_TRUE(bytes.startsWith("\xFF\xD8\xFF")); // a JPEG
    EXPECT_TRUE(test::run(DemoSeedService::materializeAsset(QStringLiteral("assets/demo/pelusan_radiograph_46.jpg"),
                                                            QStringLiteral("pelusan_radiograph_46.jpg"))));

    EXPECT_FALSE(
        test::run(DemoSeedService::materializeAsset(QStringLiteral("assets/demo/none.jpg"), QStringLiteral("x.jpg"))));
    bool warned = false;
    for (const QString &line : AppLogger::recentLines())
        warned = warned
            || (line.contains(QStringLiteral("[ORVIK/DemoSeed]"))
                && line.contains(QStringLiteral("Could not materialize assets/demo/none.jpg: ")));
    EXPECT_TRUE(warned);
}

namespace {

struct SampleWorld : DemoWorld {
    SampleDataService samples{db, stores.ledger};

    void insertLedgerRow(const QString &id, bool deleted)
    {
        test::run(
            db->execute(QStringLiteral("INSERT INTO ledger_entries (id, patient_id, type, amount, date, description, "
                                       "clinic_id, updated_at, deleted) VALUES (?, 'p-1', 'Charge', 10, 1767225600, "
                                       "'x', 'c1', 1767225600, ?)"),
                        {id, deleted}, {QStringLiteral("ledger_entries")}));
    }
    QStringList liveIds()
    {
        QStringList ids;
        for (const LedgerEntry &e : ledger(QStringLiteral("p-1")))
            ids << e.id;
        ids.sort();
        return ids;
    }
};

} // namespace

TEST(SampleDataService, CountsAndClearsOnlyLiveSeedRows)
{
    SampleWorld w;
    EXPECT_EQ(test::run(w.samples.sampleLedgerCount()), 0);
    EXPECT_EQ(test::run(w.samples.clearSampleLedger()), 0);

    w.insertLedgerRow(QStringLiteral("seed-1"), false);
    w.insertLedgerRow(QStringLiteral("seed-2"), false);
    w.insertLedgerRow(QStringLiteral("seed-old"), true);
    w.insertLedgerRow(QStringLiteral("real-seed-3"), false);
    EXPECT_EQ(test::run(w.samples.sampleLedgerCount()), 2);

    w.signInAs(UserRole::receptionist); // not admin: the first void is refused and nothing is voided
    EXPECT_THROW(test::run(w.samples.clearSampleLedger()), LedgerVoidNeedsAdmin);
    EXPECT_EQ(w.liveIds(),
              (QStringList{QStringLiteral("real-seed-3"), QStringLiteral("seed-1"), QStringLiteral("seed-2")}));

    w.signInAs(UserRole::manager);
    EXPECT_EQ(test::run(w.samples.clearSampleLedger()), 2);
    EXPECT_EQ(w.liveIds(), QStringList{QStringLiteral("real-seed-3")});
    EXPECT_EQ(test::run(w.samples.sampleLedgerCount()), 0);
    EXPECT_EQ(w.payloads(QStringLiteral("ledger_entries")).size(), 2); // the two voids, queued like any
}
