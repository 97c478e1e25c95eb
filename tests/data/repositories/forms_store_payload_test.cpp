// What each store of the forms area queues and what its rows export, key for key.
#include "core/utils/sync_date.h"
#include "data/local/lifecycle/local_data_wipe.h"
#include "forms_store_fixture.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace orvik;
using orvik::test::FormsWorld;
using orvik::test::utc;

namespace {

const QDateTime kCreated = utc(2026, 3, 1, 8, 0, 0); // 1772352000000 ms
const QDateTime kSigned = utc(2026, 3, 1, 9, 30, 0); // 1772357400000 ms

// The export form with the write's own time blanked.
QString exported(const std::optional<db::TableRow> &row)
{
    if (!row)
        return QStringLiteral("<none>");
    return row->toJsonText().replace(QRegularExpression(QStringLiteral("\"updatedAt\":\\d+")),
                                     QStringLiteral("\"updatedAt\":0"));
}

int unsent(FormsWorld &w)
{
    return test::run(w.engine->unsyncedChangeCount());
}

QStringList droppedTables(FormsWorld &w)
{
    QStringList out;
    for (const auto &e : test::run(LocalDataWipe::changesToDrop(*w.db, QString())))
        if (!out.contains(e.remoteTable))
            out << e.remoteTable;
    out.sort();
    return out;
}

} // namespace

TEST(FormsStorePayloads, EachStoreQueuesItsKeysAndExportsEveryColumn)
{
    FormsWorld w;

    FormTemplate tmpl;
    tmpl.id = QStringLiteral("t1");
    tmpl.code = QStringLiteral("custom_1772352000000");
    tmpl.category = FormCategory::consent;
    tmpl.titleEn = QStringLiteral("Whitening");
    tmpl.titleFa = QStringLiteral("سفید کردن");
    tmpl.sortOrder = 4;
    tmpl.createdAt = kCreated;
    test::run(w.templates->saveTemplate(tmpl));

    FormSubmission sub;
    sub.id = QStringLiteral("s1");
    sub.patientId = QStringLiteral("p1");
    sub.templateId = QStringLiteral("t1");
    sub.templateCode = tmpl.code;
    sub.category = FormCategory::consent;
    sub.titleEn = QStringLiteral("Whitening");
    sub.answers = json::Object{{"agree", true}};
    sub.requiresSignature = true;
    sub.status = QStringLiteral("draft");
    sub.signerRelation = FormSignerRelation::parent;
    sub.signaturePath = QStringLiteral("/sig/s1.png");
    sub.createdAt = kCreated;
    test::run(w.submissions->saveSubmission(sub));
    FormSubmission signedSub = sub;
    signedSub.id = QStringLiteral("s2");
    signedSub.status = QStringLiteral("completed");
    signedSub.signedAt = kSigned;
    signedSub.signerName = QStringLiteral("Sara");
    signedSub.signedLocale = QStringLiteral("fa");
    test::run(w.submissions->saveSubmission(signedSub));

    IntakeForm intake;
    intake.id = QStringLiteral("i1");
    intake.patientId = QStringLiteral("p1");
    intake.chiefComplaint = QStringLiteral("Toothache");
    intake.conditions = {QStringLiteral("asthma"), QStringLiteral("latex_allergy")};
    intake.allergies = QStringLiteral("Penicillin");
    intake.isSmoker = true;
    intake.status = QStringLiteral("completed");
    intake.signedAt = kSigned;
    intake.signerName = QStringLiteral("Sara");
    intake.signaturePath = QStringLiteral("/sig/i1.png");
    intake.createdAt = kCreated;
    test::run(w.intakes->saveForm(intake));

    Consent consent;
    consent.id = QStringLiteral("k1");
    consent.patientId = QStringLiteral("p1");
    consent.type = ConsentType::financial;
    consent.title = QStringLiteral("Payment plan");
    consent.body = QStringLiteral("I agree.");
    consent.status = QStringLiteral("signed");
    consent.signedAt = kSigned;
    consent.signerName = QStringLiteral("Sara");
    consent.signaturePath = QStringLiteral("/sig/k1.png");
    consent.createdAt = kCreated;
    test::run(w.consents->saveConsent(consent));

    w.exec(
        QStringLiteral("INSERT INTO pending_intakes (id, patient_id, chief_complaint, conditions_json, submitted_at, "
                       "clinic_id, updated_at) VALUES ('q1', 'p1', 'Swelling', '[\"kidney\"]', 1772352000, 'c1', 1)"),
        {}, QStringLiteral("pending_intakes"));
    test::run(w.pending->markAttached(QStringLiteral("q1")));

    Alert alert;
    alert.id = QStringLiteral("c1:low_stock:gloves");
    alert.kind = AlertKind::lowStock;
    alert.dedupeKey = QStringLiteral("low_stock:gloves");
    alert.entityId = QStringLiteral("inv1");
    alert.label = QStringLiteral("Gloves");
    alert.args = json::Object{{"qty", 2}};
    alert.raisedAt = kCreated;
    const int unsentBefore = unsent(w);
    test::run(w.alerts->save(alert));
    test::run(w.alerts->markRead({alert.id}, QStringLiteral("u1")));
    EXPECT_EQ(unsent(w), unsentBefore) << "machine-made changes are not the user's unsent work";

    EXPECT_EQ(w.payloads(QStringLiteral("form_templates")),
              QStringList{QStringLiteral(
                  R"({"id":"t1","code":"custom_1772352000000","category":"consent","title_en":"Whitening",)"
                  R"("title_fa":"سفید کردن","description_en":"","description_fa":"","fields_json":"[]",)"
                  R"("recommended":false,"requires_signature":true,"built_in":false,"active":true,"sort_order":4,)"
                  R"("created_at":"2026-03-01T08:00:00.000Z","clinic_id":"c1","deleted":false})")});
    EXPECT_EQ(
        w.payloads(QStringLiteral("form_submissions")),
        (QStringList{
            QStringLiteral(R"({"id":"s1","patient_id":"p1","template_id":"t1","template_code":"custom_1772352000000",)"
                           R"("category":"consent","title_en":"Whitening","title_fa":"","fields_json":"[]",)"
                           R"("answers_json":"{\"agree\":true}","requires_signature":true,"status":"draft","signed_at":null,)"
                           R"("signer_name":null,"signer_relation":"parent","signature_url":null,"notes":"",)"
                           R"("created_at":"2026-03-01T08:00:00.000Z","clinic_id":"c1","deleted":false})"),
            QStringLiteral(R"({"id":"s2","patient_id":"p1","template_id":"t1","template_code":"custom_1772352000000",)"
                           R"("category":"consent","title_en":"Whitening","title_fa":"","fields_json":"[]",)"
                           R"("answers_json":"{\"agree\":true}","requires_signature":true,"status":"completed",)"
                           R"("signed_at":"2026-03-01T09:30:00.000Z","signer_name":"Sara","signer_relation":"parent",)"
                           R"("signature_url":null,"notes":"","signed_locale":"fa","created_at":"2026-03-01T08:00:00.000Z",)"
                           R"("clinic_id":"c1","deleted":false})")}));
    EXPECT_EQ(w.payloads(QStringLiteral("intake_forms")),
              QStringList{QStringLiteral(
                  R"({"id":"i1","patient_id":"p1","chief_complaint":"Toothache",)"
                  R"("conditions_json":"[\"asthma\",\"latex_allergy\"]","medications":"","allergies":"Penicillin",)"
                  R"("is_smoker":true,"is_pregnant":false,"notes":"","status":"completed",)"
                  R"("signed_at":"2026-03-01T09:30:00.000Z","signer_name":"Sara","signature_url":null,)"
                  R"("created_at":"2026-03-01T08:00:00.000Z","clinic_id":"c1","deleted":false})")});
    EXPECT_EQ(w.payloads(QStringLiteral("consents")),
              QStringList{QStringLiteral(
                  R"({"id":"k1","patient_id":"p1","type":"financial","title":"Payment plan","body":"I agree.",)"
                  R"("status":"signed","signed_at":"2026-03-01T09:30:00.000Z","signer_name":"Sara",)"
                  R"("signature_url":null,"created_at":"2026-03-01T08:00:00.000Z","clinic_id":"c1","deleted":false})")});
    EXPECT_EQ(w.payloads(QStringLiteral("pending_intakes")),
              QStringList{QStringLiteral(
                  R"({"id":"q1","patient_id":"p1","chief_complaint":"Swelling","conditions_json":"[\"kidney\"]",)"
                  R"("medications":"","allergies":"","is_smoker":false,"is_pregnant":false,"notes":"",)"
                  R"("submitted_at":"2026-03-01T08:00:00.000Z","attached":true,"clinic_id":"c1","deleted":false})")});
    EXPECT_EQ(w.payloads(QStringLiteral("alerts")),
              QStringList{QStringLiteral(
                  R"({"id":"c1:low_stock:gloves","kind":"low_stock","dedupe_key":"low_stock:gloves",)"
                  R"("entity_id":"inv1","patient_id":null,"label":"Gloves","args_json":"{\"qty\":2}",)"
                  R"("raised_at":"2026-03-01T08:00:00.000Z","resolved_at":null,"clinic_id":"c1","deleted":false})")});
    const auto receipt = w.payloads(QStringLiteral("alert_receipts"));
    ASSERT_EQ(receipt.size(), 1);
    EXPECT_TRUE(
        QRegularExpression(
            QStringLiteral(R"(^\{"id":"c1:low_stock:gloves:u1","alert_id":"c1:low_stock:gloves","user_id":"u1",)"
                           R"("read_at":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z","dismissed_at":null,"clinic_id":"c1",)"
                           R"("deleted":false\}$)"))
            .match(receipt[0])
            .hasMatch())
        << receipt[0].toStdString();

    // the marking time is the attach's updated_at, on the row and in the change
    const auto attached = w.row(db::pendingIntakesTable(), QStringLiteral("q1"));
    const auto change = json::parse(w.payloads(QStringLiteral("pending_intakes"), false)[0])->toObject();
    EXPECT_EQ(SyncDate::parse(change.value(QStringLiteral("updated_at")).toString())->toSecsSinceEpoch(),
              attached->dateTime(QStringLiteral("updated_at")).toSecsSinceEpoch());

    // every key of every change is one of the Part's keys: the device-local paths never travel
    for (const QString &p : w.payloads(QStringLiteral("form_submissions")) + w.payloads(QStringLiteral("intake_forms"))
             + w.payloads(QStringLiteral("consents")))
        EXPECT_FALSE(p.contains(QStringLiteral("signature_path")));

    EXPECT_EQ(exported(w.row(db::formTemplatesTable(), QStringLiteral("t1"))),
              QStringLiteral(R"({"id":"t1","code":"custom_1772352000000","category":"consent","titleEn":"Whitening",)"
                             R"("titleFa":"سفید کردن","descriptionEn":"","descriptionFa":"","fieldsJson":"[]",)"
                             R"("recommended":false,"requiresSignature":true,"builtIn":false,"active":true,"sortOrder":4,)"
                             R"("createdAt":1772352000000,"clinicId":"c1","updatedAt":0,"deleted":false})"));
    EXPECT_EQ(exported(w.row(db::formSubmissionsTable(), QStringLiteral("s1"))),
              QStringLiteral(R"({"id":"s1","patientId":"p1","templateId":"t1","templateCode":"custom_1772352000000",)"
                             R"("category":"consent","titleEn":"Whitening","titleFa":"","fieldsJson":"[]",)"
                             R"("answersJson":"{\"agree\":true}","requiresSignature":true,"status":"draft",)"
                             R"("signedAt":null,"signerName":null,"signerRelation":"parent",)"
                             R"("signaturePath":"/sig/s1.png","signatureUrl":null,"notes":"","signedLocale":null,)"
                             R"("createdAt":1772352000000,"clinicId":"c1","updatedAt":0,"deleted":false})"));
    EXPECT_EQ(exported(w.row(db::intakeFormsTable(), QStringLiteral("i1"))),
              QStringLiteral(R"({"id":"i1","patientId":"p1","chiefComplaint":"Toothache",)"
                             R"("conditionsJson":"[\"asthma\",\"latex_allergy\"]","medications":"",)"
                             R"("allergies":"Penicillin","isSmoker":true,"isPregnant":false,"notes":"",)"
                             R"("status":"completed","signedAt":1772357400000,"signerName":"Sara",)"
                             R"("signaturePath":"/sig/i1.png","signatureUrl":null,"createdAt":1772352000000,)"
                             R"("clinicId":"c1","updatedAt":0,"deleted":false})"));
    EXPECT_EQ(exported(w.row(db::pendingIntakesTable(), QStringLiteral("q1"))),
              QStringLiteral(R"({"id":"q1","patientId":"p1","chiefComplaint":"Swelling","conditionsJson":"[\"kidney\"]",)"
                             R"("medications":"","allergies":"","isSmoker":false,"isPregnant":false,"notes":"",)"
                             R"("submittedAt":1772352000000,"attached":true,"clinicId":"c1","updatedAt":0,)"
                             R"("deleted":false})"));
    EXPECT_EQ(exported(w.row(db::consentsTable(), QStringLiteral("k1"))),
              QStringLiteral(R"({"id":"k1","patientId":"p1","type":"financial","title":"Payment plan",)"
                             R"("body":"I agree.","status":"signed","signedAt":1772357400000,"signerName":"Sara",)"
                             R"("signaturePath":"/sig/k1.png","signatureUrl":null,"createdAt":1772352000000,)"
                             R"("clinicId":"c1","updatedAt":0,"deleted":false})"));

    // one audit row per write of the clinic's own tables, none for the machine-made ones
    struct Audit {
        const char *table;
        int rows;
    };
    for (const auto &a :
         {Audit{"form_templates", 1}, Audit{"form_submissions", 2}, Audit{"intake_forms", 1},
          Audit{"pending_intakes", 1}, Audit{"consents", 1}, Audit{"alerts", 0}, Audit{"alert_receipts", 0}})
        EXPECT_EQ(w.auditRows(QString::fromLatin1(a.table)), a.rows) << a.table;
    EXPECT_EQ(
        droppedTables(w),
        (QStringList{QStringLiteral("consents"), QStringLiteral("form_submissions"), QStringLiteral("form_templates"),
                     QStringLiteral("intake_forms"), QStringLiteral("pending_intakes")}));
}

TEST(FormsStorePayloads, DeletesAndRestoresQueueTheWholeRow)
{
    FormsWorld w;
    Consent consent;
    consent.id = QStringLiteral("k1");
    consent.patientId = QStringLiteral("p1");
    consent.title = QStringLiteral("T");
    consent.body = QStringLiteral("B");
    consent.status = QStringLiteral("draft");
    consent.createdAt = kCreated;
    test::run(w.consents->saveConsent(consent));
    test::run(w.consents->deleteConsent(QStringLiteral("k1")));
    test::run(w.consents->deleteConsent(QStringLiteral("missing")));
    test::run(w.consents->restoreConsent(QStringLiteral("missing")));
    EXPECT_TRUE(test::run(w.consents->getConsentsForPatient(QStringLiteral("p1"))).isEmpty());
    test::run(w.consents->restoreConsent(QStringLiteral("k1")));
    const QString row = QStringLiteral(R"({"id":"k1","patient_id":"p1","type":"general","title":"T","body":"B",)"
                                       R"("status":"draft","signed_at":null,"signer_name":null,"signature_url":null,)"
                                       R"("created_at":"2026-03-01T08:00:00.000Z","clinic_id":"c1","deleted":%1})");
    EXPECT_EQ(w.payloads(QStringLiteral("consents")),
              (QStringList{row.arg(QStringLiteral("false")), row.arg(QStringLiteral("true")),
                           row.arg(QStringLiteral("false"))}));

    // an intake restores only from deleted, and its deletion still carries every column but the path
    IntakeForm intake;
    intake.id = QStringLiteral("i1");
    intake.patientId = QStringLiteral("p1");
    intake.status = QStringLiteral("draft");
    intake.signaturePath = QStringLiteral("/sig/i1.png");
    intake.createdAt = kCreated;
    test::run(w.intakes->saveForm(intake));
    test::run(w.intakes->restoreForm(QStringLiteral("i1"))); // live: nothing to restore
    test::run(w.intakes->deleteForm(QStringLiteral("i1")));
    EXPECT_TRUE(test::run(w.intakes->getFormsForPatient(QStringLiteral("p1"))).isEmpty());
    EXPECT_TRUE(test::run(w.intakes->getFormById(QStringLiteral("i1"))));
    const auto queued = w.payloads(QStringLiteral("intake_forms"));
    ASSERT_EQ(queued.size(), 2);
    EXPECT_EQ(queued[1],
              QStringLiteral(R"({"id":"i1","patient_id":"p1","chief_complaint":"","conditions_json":"[]",)"
                             R"("medications":"","allergies":"","is_smoker":false,"is_pregnant":false,)"
                             R"("notes":"","status":"draft","signed_at":null,"signer_name":null,)"
                             R"("signature_url":null,"created_at":"2026-03-01T08:00:00.000Z",)"
                             R"("clinic_id":"c1","deleted":true})"));
}
