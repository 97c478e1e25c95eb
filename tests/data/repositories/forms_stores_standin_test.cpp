// Two devices of one clinic on the stand-in: what one writes in the forms area reaches the other, and a form
// completed on one stays completed when the other saved a draft of it offline.
#include "data/local/tables/form_submissions_table.h"
#include "data/repositories/offline_alert_repository.h"
#include "data/repositories/offline_consent_repository.h"
#include "data/repositories/offline_form_submission_repository.h"
#include "data/repositories/offline_form_template_repository.h"
#include "data/repositories/offline_pending_intake_repository.h"
#include "data/sync/sync_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// One device: its own database and engine, reaching the stand-in only while online.
struct Device {
    std::shared_ptr<db::AppDatabase> db;
    std::unique_ptr<SyncEngine> engine;
    std::shared_ptr<SupabaseClient> offline;
    bool online = true;
    std::shared_ptr<OfflineFormTemplateRepository> templates;
    std::shared_ptr<OfflineFormSubmissionRepository> submissions;
    std::shared_ptr<OfflineConsentRepository> consents;
    std::shared_ptr<OfflineAlertRepository> alerts;
    std::shared_ptr<OfflinePendingIntakeRepository> pending;

    Device(test::SyncWorld &w, const QString &file)
    {
        db = test::SyncWorld::openDatabase(file);
        SupabaseConfig config;
        config.url = QStringLiteral("http://127.0.0.1:9");
        config.anonKey = QStringLiteral("anon");
        config.sessionStorage = std::make_shared<SecureLocalStorage>(std::make_shared<InMemorySecureStorage>());
        offline = std::make_shared<SupabaseClient>(config);
        SyncEngine::Options options;
        auto client = w.client;
        options.client = [this, client]() -> SupabaseClient & { return online ? *client : *offline; };
        engine = std::make_unique<SyncEngine>(db, options);
        templates = OfflineFormTemplateRepository::create(db, *engine);
        submissions = OfflineFormSubmissionRepository::create(db, *engine);
        consents = OfflineConsentRepository::create(db, *engine);
        alerts = OfflineAlertRepository::create(db, *engine);
        pending = OfflinePendingIntakeRepository::create(db, *engine);
    }
    ~Device() { test::stopEngine(*engine); }
    // Two whole cycles after the last write: its push and pull, and the pull of what the first one queued.
    void sync()
    {
        for (int i = 0; i < 2; ++i) {
            test::waitUntil([&] { return !engine->isCycleRunning(); }, 10000);
            test::run(engine->syncNow());
        }
        test::waitUntil([&] { return !engine->isCycleRunning(); }, 10000);
    }
    std::optional<db::TableRow> row(const db::TableDef &table, const QString &id)
    {
        return test::run(db->selectOne(table, QStringLiteral("id = ?"), {id}));
    }
};

FormSubmission draft(const QString &id)
{
    FormSubmission s;
    s.id = id;
    s.patientId = QStringLiteral("p1");
    s.templateId = QStringLiteral("builtin:medical_history");
    s.templateCode = QStringLiteral("medical_history");
    s.status = QStringLiteral("draft");
    s.createdAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);
    return s;
}

FormSubmission completed(const QString &id)
{
    FormSubmission s = draft(id);
    s.status = QStringLiteral("completed");
    s.signedAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    s.signerName = QStringLiteral("Sara");
    s.signerRelation = FormSignerRelation::self;
    s.signedLocale = QStringLiteral("fa");
    s.signaturePath = QStringLiteral("/sig/") + id + QStringLiteral(".png");
    return s;
}

QJsonObject serverRow(test::SyncWorld &w, const QString &table, const QString &id)
{
    for (const QJsonValue &v : w.serverRows(table))
        if (v.toObject().value(QStringLiteral("id")).toString() == id)
            return v.toObject();
    return {};
}

} // namespace

TEST(FormsStoresStandin, WhatOneDeviceWritesReachesTheOther)
{
    test::SyncWorld w;
    Device a(w, QStringLiteral("a.db"));
    Device b(w, QStringLiteral("b.db"));

    FormTemplate custom;
    custom.id = QStringLiteral("tpl-1");
    custom.code = QStringLiteral("custom_1772352000000");
    custom.titleEn = QStringLiteral("Whitening consent");
    custom.titleFa = QStringLiteral("رضایت سفید کردن");
    test::run(a.templates->saveTemplate(custom));
    test::run(a.submissions->saveSubmission(completed(QStringLiteral("sub-1"))));
    Consent consent;
    consent.id = QStringLiteral("con-1");
    consent.patientId = QStringLiteral("p1");
    consent.type = ConsentType::treatment;
    consent.title = QStringLiteral("Extraction");
    consent.body = QStringLiteral("I consent.");
    consent.status = QStringLiteral("signed");
    consent.signaturePath = QStringLiteral("/sig/con-1.png");
    consent.createdAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);
    test::run(a.consents->saveConsent(consent));
    Alert alert;
    alert.id = w.clinicId + QStringLiteral(":low_stock:gloves");
    alert.kind = AlertKind::lowStock;
    alert.dedupeKey = QStringLiteral("low_stock:gloves");
    alert.label = QStringLiteral("Gloves");
    alert.raisedAt = SyncClock::now();
    test::run(a.alerts->save(alert));
    test::run(a.alerts->dismiss(alert.id, w.userId));
    a.sync();
    // the signature uploaded later is linked on the device that holds the file
    test::run(a.submissions->saveSignatureUrl(QStringLiteral("sub-1"), QStringLiteral("https://cdn.example/sub-1.png")));
    a.sync();
    b.sync();

    EXPECT_EQ(
        serverRow(w, QStringLiteral("form_submissions"), QStringLiteral("sub-1")).value(QStringLiteral("signature_url")),
        QJsonValue(QStringLiteral("https://cdn.example/sub-1.png")));
    EXPECT_FALSE(serverRow(w, QStringLiteral("form_submissions"), QStringLiteral("sub-1"))
                     .contains(QStringLiteral("signature_path")));

    const auto tpl = test::run(firstValue(b.templates->watchOverrides()));
    ASSERT_EQ(tpl.size(), 1);
    EXPECT_EQ(tpl[0].titleFa, QStringLiteral("رضایت سفید کردن"));
    const auto subs = test::run(b.submissions->getSubmissionsForPatient(QStringLiteral("p1")));
    ASSERT_EQ(subs.size(), 1);
    EXPECT_TRUE(subs[0].isCompleted());
    EXPECT_EQ(subs[0].signatureUrl, std::optional<QString>(QStringLiteral("https://cdn.example/sub-1.png")));
    EXPECT_EQ(subs[0].signedLocale, std::optional<QString>(QStringLiteral("fa")));
    EXPECT_FALSE(subs[0].signaturePath) << "the other device has no file";
    const auto consents = test::run(b.consents->getConsentsForPatient(QStringLiteral("p1")));
    ASSERT_EQ(consents.size(), 1);
    EXPECT_EQ(consents[0].type, ConsentType::treatment);
    const auto alerts = test::run(b.alerts->getAlerts());
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].label, QStringLiteral("Gloves"));
    const auto receipts = test::run(firstValue(b.alerts->watchReceipts(w.userId)));
    ASSERT_EQ(receipts.size(), 1);
    EXPECT_TRUE(receipts[0].dismissedAt);

    // a deletion is an ordinary upsert on the wire and hides the row on the other device
    test::run(a.consents->deleteConsent(QStringLiteral("con-1")));
    a.sync();
    b.sync();
    EXPECT_TRUE(test::run(b.consents->getConsentsForPatient(QStringLiteral("p1"))).isEmpty());
}

TEST(FormsStoresStandin, APatientsPreVisitIntakeArrivesOnEveryDeviceAndAnAttachReachesTheOthers)
{
    test::SyncWorld w;
    Device a(w, QStringLiteral("a.db"));
    Device b(w, QStringLiteral("b.db"));
    // the pre-visit page writes the backend row; no device creates one
    test::run(w.client->from(QStringLiteral("pending_intakes"))
                  .upsert(QJsonDocument(QJsonObject{{"id", "pi-1"},
                                                    {"patient_id", "p1"},
                                                    {"chief_complaint", "Swelling"},
                                                    {"conditions_json", "[\"kidney\"]"},
                                                    {"submitted_at", "2026-03-01T07:00:00.000Z"},
                                                    {"attached", false},
                                                    {"clinic_id", w.clinicId},
                                                    {"deleted", false}})
                              .toJson(QJsonDocument::Compact)));
    a.sync();
    b.sync();
    for (Device *d : {&a, &b}) {
        const auto waiting = test::run(d->pending->getPendingForPatient(QStringLiteral("p1")));
        ASSERT_EQ(waiting.size(), 1);
        EXPECT_EQ(waiting[0].conditions, QStringList{QStringLiteral("kidney")});
    }
    test::run(a.pending->markAttached(QStringLiteral("pi-1")));
    a.sync();
    b.sync();
    EXPECT_TRUE(
        serverRow(w, QStringLiteral("pending_intakes"), QStringLiteral("pi-1")).value(QStringLiteral("attached")).toBool());
    EXPECT_TRUE(test::run(b.pending->getPendingForPatient(QStringLiteral("p1"))).isEmpty());
}

TEST(FormsStoresStandin, APulledRowOfTheWrongTypeIsSkippedAndTheNextOneApplies)
{
    test::SyncWorld w;
    Device a(w, QStringLiteral("a.db"));
    for (const QJsonObject &row : {QJsonObject{{"id", "tpl-bad"},
                                               {"code", "custom_1"},
                                               {"sort_order", 2.5},
                                               {"clinic_id", w.clinicId},
                                               {"updated_at", "2026-03-01T08:00:00.000Z"}},
                                   QJsonObject{{"id", "tpl-good"},
                                               {"code", "custom_2"},
                                               {"sort_order", 2},
                                               {"clinic_id", w.clinicId},
                                               {"updated_at", "2026-03-01T08:00:01.000Z"}}})
        test::run(
            w.client->from(QStringLiteral("form_templates")).upsert(QJsonDocument(row).toJson(QJsonDocument::Compact)));
    a.sync();
    EXPECT_FALSE(
        test::logLinesWith(QStringLiteral("applyRemote failed for form_templates id=tpl-bad (skipped)")).isEmpty());
    const auto listed = test::run(firstValue(a.templates->watchOverrides()));
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].id, QStringLiteral("tpl-good"));
    EXPECT_EQ(listed[0].sortOrder, 2);
}

TEST(FormsStoresStandin, AFormCompletedOnOneDeviceStaysCompletedWhenTheOtherSavedADraftOffline)
{
    test::SyncWorld w;
    Device a(w, QStringLiteral("a.db"));
    Device b(w, QStringLiteral("b.db"));
    test::run(a.submissions->saveSubmission(draft(QStringLiteral("sub-2"))));
    a.sync();
    b.sync();
    ASSERT_TRUE(b.row(db::formSubmissionsTable(), QStringLiteral("sub-2")));

    b.online = false;
    test::run(a.submissions->saveSubmission(completed(QStringLiteral("sub-2"))));
    a.sync();
    FormSubmission edited = draft(QStringLiteral("sub-2"));
    edited.notes = QStringLiteral("edited offline");
    test::run(b.submissions->saveSubmission(edited)); // b has not seen the completion
    b.sync();
    b.online = true;
    b.sync(); // the draft wins on the backend by its later time
    a.sync(); // a keeps its completed form and sends it again
    b.sync();

    const QJsonObject server = serverRow(w, QStringLiteral("form_submissions"), QStringLiteral("sub-2"));
    EXPECT_EQ(server.value(QStringLiteral("status")).toString(), QStringLiteral("completed"));
    EXPECT_EQ(server.value(QStringLiteral("signer_name")).toString(), QStringLiteral("Sara"));
    EXPECT_EQ(server.value(QStringLiteral("signed_at")).toString().left(19), QStringLiteral("2026-03-01T09:00:00"));
    for (Device *d : {&a, &b}) {
        const auto r = d->row(db::formSubmissionsTable(), QStringLiteral("sub-2"));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->text(QStringLiteral("status")), QStringLiteral("completed"));
        EXPECT_EQ(r->text(QStringLiteral("signer_name")), QStringLiteral("Sara"));
        EXPECT_EQ(r->dateTime(QStringLiteral("signed_at")), QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
    }
}
