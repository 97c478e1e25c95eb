// The rules of the forms area's stores beyond the frame: completed forms, signature links, the intake that counts,
// templates, pending intakes, alerts and receipts.
#include "support/patient_alert_repository_base.h"
#include "support/patient_repository_base.h"
#include "core/errors/refusals.h"
#include "domain/repositories/patient_alert_repository.h"
#include "domain/repositories/patient_repository.h"
#include "domain/rx/rx_patient_safety.h"
#include "domain/settings/settings_schema.h"
#include "forms_store_fixture.h"

#include <gtest/gtest.h>

using namespace orvik;
using orvik::test::FormsWorld;
using orvik::test::utc;

namespace {

const QDateTime kCreated = utc(2026, 3, 1, 8, 0, 0);

FormSubmission submission(const QString &id, const QString &status)
{
    FormSubmission s;
    s.id = id;
    s.patientId = QStringLiteral("p1");
    s.templateId = QStringLiteral("builtin:medical_history");
    s.templateCode = QStringLiteral("medical_history");
    s.status = status;
    s.createdAt = kCreated;
    if (status == QStringLiteral("completed")) {
        s.signedAt = utc(2026, 3, 1, 9, 0, 0);
        s.signerName = QStringLiteral("Sara");
        s.signaturePath = QStringLiteral("/sig/") + id + QStringLiteral(".png");
    }
    return s;
}

IntakeForm intake(const QString &id, const QString &status, const QString &allergies, const QDateTime &createdAt)
{
    IntakeForm f;
    f.id = id;
    f.patientId = QStringLiteral("p1");
    f.allergies = allergies;
    f.status = status;
    f.createdAt = createdAt;
    return f;
}

QString text(FormsWorld &w, const db::TableDef &table, const QString &id, const char *column)
{
    const auto r = w.row(table, id);
    return r ? r->text(QString::fromLatin1(column)) : QStringLiteral("<none>");
}

struct GateSpy {
    int calls = 0;
    bool deny = false;
    GateSpy()
    {
        SyncEngine::deviceGateDeniesWrites = [this] {
            ++calls;
            return deny;
        };
    }
    ~GateSpy()
    {
        SyncEngine::deviceGateDeniesWrites = [] { return false; };
    }
};

} // namespace

TEST(FormsStoreRules, ACompletedSubmissionIsNeverOverwritten)
{
    FormsWorld w;
    test::run(w.submissions->saveSubmission(submission(QStringLiteral("s1"), QStringLiteral("completed"))));
    const auto before = w.row(db::formSubmissionsTable(), QStringLiteral("s1"));
    const QStringList queued = w.payloads(QStringLiteral("form_submissions"));

    struct Case {
        const char *what;
        QString status;
        bool storedDeleted;
    };
    for (const auto &c : {Case{"a draft over it", QStringLiteral("draft"), false},
                          Case{"a completed save over it", QStringLiteral("completed"), false},
                          Case{"a completed save over it deleted", QStringLiteral("completed"), true}}) {
        if (c.storedDeleted)
            test::run(w.submissions->deleteSubmission(QStringLiteral("s1")));
        const auto stored = w.row(db::formSubmissionsTable(), QStringLiteral("s1"));
        const QStringList outbox = w.payloads(QStringLiteral("form_submissions"));
        try {
            test::run(w.submissions->saveSubmission(submission(QStringLiteral("s1"), c.status)));
            ADD_FAILURE() << c.what << ": saved";
        } catch (const FormAlreadyCompletedException &e) {
            EXPECT_EQ(e.message(), QStringLiteral("FormAlreadyCompletedException: form s1 is signed")) << c.what;
            EXPECT_EQ(e.id(), QStringLiteral("s1"));
        }
        EXPECT_EQ(w.row(db::formSubmissionsTable(), QStringLiteral("s1")), stored) << c.what;
        EXPECT_EQ(w.payloads(QStringLiteral("form_submissions")), outbox) << c.what;
    }
    EXPECT_EQ(before->text(QStringLiteral("status")), QStringLiteral("completed"));

    // a stored draft, or no row, lets any save through; a deleted draft comes back
    test::run(w.submissions->saveSubmission(submission(QStringLiteral("s2"), QStringLiteral("draft"))));
    test::run(w.submissions->deleteSubmission(QStringLiteral("s2")));
    test::run(w.submissions->saveSubmission(submission(QStringLiteral("s2"), QStringLiteral("draft"))));
    QStringList listed;
    for (const auto &s : test::run(w.submissions->getSubmissionsForPatient(QStringLiteral("p1"))))
        listed << s.id;
    EXPECT_EQ(listed, QStringList{QStringLiteral("s2")});
}

TEST(FormsStoreRules, ADraftNeverReplacesACompletedIntakeButACompletedSavePasses)
{
    FormsWorld w;
    test::run(w.intakes->saveForm(
        intake(QStringLiteral("i1"), QStringLiteral("completed"), QStringLiteral("None"), kCreated)));
    const QStringList queued = w.payloads(QStringLiteral("intake_forms"));
    try {
        test::run(w.intakes->saveForm(
            intake(QStringLiteral("i1"), QStringLiteral("draft"), QStringLiteral("Latex"), kCreated)));
        ADD_FAILURE() << "draft saved over a completed intake";
    } catch (const IntakeFormCompletedException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("IntakeFormCompletedException: this intake is already completed."));
    }
    EXPECT_EQ(text(w, db::intakeFormsTable(), QStringLiteral("i1"), "allergies"), QStringLiteral("None"));
    EXPECT_EQ(w.payloads(QStringLiteral("intake_forms")), queued);
    IntakeForm signedAgain = intake(QStringLiteral("i1"), QStringLiteral("completed"), QStringLiteral("None"), kCreated);
    signedAgain.signerName = QStringLiteral("Sara");
    test::run(w.intakes->saveForm(signedAgain));
    EXPECT_EQ(text(w, db::intakeFormsTable(), QStringLiteral("i1"), "signer_name"), QStringLiteral("Sara"));
}

TEST(FormsStoreRules, APulledDraftNeverUndoesACompletedFormAndTheSignedVersionIsQueuedAgain)
{
    FormsWorld w;
    test::run(w.submissions->saveSubmission(submission(QStringLiteral("s1"), QStringLiteral("completed"))));
    IntakeForm signedIntake = intake(QStringLiteral("i1"), QStringLiteral("completed"), QStringLiteral("None"), kCreated);
    signedIntake.signerName = QStringLiteral("Sara");
    test::run(w.intakes->saveForm(signedIntake));
    w.exec(QStringLiteral("DELETE FROM outbox_entries"), {}, QStringLiteral("outbox_entries")); // pushed
    const QString later = QStringLiteral("2030-01-01T00:00:00Z");

    struct Case {
        const char *table;
        const db::TableDef &(*def)();
        const char *id;
    };
    for (const auto &c : {Case{"form_submissions", &db::formSubmissionsTable, "s1"},
                          Case{"intake_forms", &db::intakeFormsTable, "i1"}}) {
        SCOPED_TRACE(c.table);
        const QString table = QString::fromLatin1(c.table);
        const QString id = QString::fromLatin1(c.id);
        test::run(
            w.pull(table, QJsonObject{{"id", id}, {"patient_id", "p1"}, {"status", "draft"}, {"updated_at", later}}));
        const auto kept = w.row(c.def(), id);
        EXPECT_EQ(kept->text(QStringLiteral("status")), QStringLiteral("completed"));
        EXPECT_EQ(kept->text(QStringLiteral("signer_name")), QStringLiteral("Sara"));
        const auto queued = w.payloads(table);
        ASSERT_EQ(queued.size(), 1);
        EXPECT_TRUE(queued[0].contains(QStringLiteral(R"("status":"completed")")));
        EXPECT_TRUE(queued[0].contains(QStringLiteral(R"("signer_name":"Sara")")));
        // a newer completed copy still replaces it
        w.exec(QStringLiteral("DELETE FROM outbox_entries"), {}, QStringLiteral("outbox_entries"));
        test::run(w.pull(table,
                         QJsonObject{{"id", id},
                                     {"patient_id", "p1"},
                                     {"status", "completed"},
                                     {"signer_name", "Reza"},
                                     {"updated_at", later}}));
        EXPECT_EQ(text(w, c.def(), id, "signer_name"), QStringLiteral("Reza"));
        EXPECT_TRUE(w.payloads(table).isEmpty());
    }
}

TEST(FormsStoreRules, SignatureLinksOfTheThreeStores)
{
    FormsWorld w;
    const QString url = QStringLiteral("https://cdn.example/sig.png");
    struct Table {
        const char *name;
        const db::TableDef &(*def)();
        std::function<QCoro::Task<bool>(const QString &id, const QString &path, const QString &url)> link;
        QString extraColumns;
        QString extraValues;
    };
    const Table tables[] = {
        {"consents", &db::consentsTable,
         [&](const QString &id, const QString &, const QString &u) -> QCoro::Task<bool> {
             auto linking = w.consents->saveSignatureUrl(id, u);
             co_await std::move(linking);
             co_return false; // read back below
         },
         QStringLiteral("title, body"), QStringLiteral("'T', 'B'")},
        {"form_submissions", &db::formSubmissionsTable,
         [&](const QString &id, const QString &, const QString &u) -> QCoro::Task<bool> {
             auto linking = w.submissions->saveSignatureUrl(id, u);
             co_await std::move(linking);
             co_return false;
         },
         QStringLiteral("template_id, template_code"), QStringLiteral("'t', 'c'")},
        {"intake_forms", &db::intakeFormsTable,
         [&](const QString &id, const QString &path, const QString &u) {
             return w.intakes->saveSignatureUrl(id, path, u);
         },
         QString(), QString()},
    };
    struct Case {
        const char *what;
        QVariant storedUrl; // invalid: NULL
        bool deleted;
        bool samePath;
        QString url;
        bool linked;
    };
    const Case cases[] = {
        {"no URL yet", QVariant(), false, true, url, true},
        {"an empty URL", QString(), false, true, url, true},
        {"a URL already set", QStringLiteral("https://cdn.example/old.png"), false, true, url, false},
        {"a deleted row", QVariant(), true, true, url, false},
        {"a blank URL", QVariant(), false, true, QStringLiteral("  "), false},
    };
    int n = 0;
    for (const auto &t : tables) {
        const QString table = QString::fromLatin1(t.name);
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(t.name) + ": " + c.what);
            const QString id = QStringLiteral("row%1").arg(++n);
            const QString extraCols = t.extraColumns.isEmpty() ? QString() : QStringLiteral(", ") + t.extraColumns;
            const QString extraVals = t.extraValues.isEmpty() ? QString() : QStringLiteral(", ") + t.extraValues;
            w.exec(
                QStringLiteral("INSERT INTO %1 (id, patient_id, signature_path, signature_url, created_at, clinic_id, "
                               "updated_at, deleted%2) VALUES (?, 'p1', '/sig/a.png', ?, 1, 'c1', 1, ?%3)")
                    .arg(table, extraCols, extraVals),
                {id, c.storedUrl, c.deleted}, table);
            const int before = static_cast<int>(w.payloads(table).size());
            const bool took = test::run(t.link(id, QStringLiteral("/sig/a.png"), c.url));
            const auto r = w.row(t.def(), id);
            EXPECT_EQ(r->value(QStringLiteral("signature_url")).toString(), c.linked ? c.url : c.storedUrl.toString());
            EXPECT_EQ(w.payloads(table).size(), before + (c.linked ? 1 : 0));
            if (table == QStringLiteral("intake_forms")) {
                EXPECT_EQ(took, c.linked);
            }
        }
    }
    // an intake whose signature moved to another file keeps waiting for that file
    w.exec(
        QStringLiteral("INSERT INTO intake_forms (id, patient_id, signature_path, created_at, clinic_id, updated_at) "
                       "VALUES ('moved', 'p1', '/sig/new.png', 1, 'c1', 1)"),
        {}, QStringLiteral("intake_forms"));
    EXPECT_FALSE(test::run(w.intakes->saveSignatureUrl(QStringLiteral("moved"), QStringLiteral("/sig/old.png"), url)));
    EXPECT_TRUE(w.row(db::intakeFormsTable(), QStringLiteral("moved"))->isNull(QStringLiteral("signature_url")));

    // a blank URL still meets the gate
    GateSpy gate;
    gate.deny = true;
    EXPECT_THROW(test::run(w.consents->saveSignatureUrl(QStringLiteral("row1"), QString())), WriteBlockedException);
    EXPECT_THROW(test::run(w.submissions->saveSignatureUrl(QStringLiteral("row6"), QString())), WriteBlockedException);
    EXPECT_THROW(test::run(w.intakes->saveSignatureUrl(QStringLiteral("moved"), QStringLiteral("/sig/new.png"), url)),
                 WriteBlockedException);
}

namespace {

struct OnePatient : test::PatientRepositoryBase {
    QCoro::Task<std::optional<Patient>> getPatientById(QString id) override
    {
        Patient p;
        p.id = id;
        p.firstName = QStringLiteral("Sara");
        co_return p;
    }
};

struct NoAlerts : test::PatientAlertRepositoryBase {
    QCoro::Task<QList<PatientAlert>> getAlertsForPatient(QString) override { co_return {}; }
};

} // namespace

TEST(FormsStoreRules, TheIntakeThatCountsForPrescribingIsReadThroughTheStore)
{
    FormsWorld w;
    test::run(w.intakes->saveForm(
        intake(QStringLiteral("i-old"), QStringLiteral("completed"), QStringLiteral("Penicillin"), kCreated)));
    test::run(w.intakes->saveForm(intake(QStringLiteral("i-new"), QStringLiteral("draft"),
                                         QStringLiteral("Penicillin, latex"), kCreated.addDays(2))));
    test::run(w.intakes->saveForm(
        intake(QStringLiteral("i-gone"), QStringLiteral("completed"), QStringLiteral("Aspirin"), kCreated.addDays(3))));
    test::run(w.intakes->deleteForm(QStringLiteral("i-gone")));

    const auto latest = test::run(w.intakes->getLatestForPatient(QStringLiteral("p1")));
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->allergies, QStringLiteral("Penicillin, latex"));
    EXPECT_FALSE(test::run(w.intakes->getLatestForPatient(QStringLiteral("nobody"))));

    OnePatient patients;
    NoAlerts alerts;
    const RxPatientSafety safety =
        test::run(loadRxPatientSafety(QStringLiteral("p1"), false, kCreated.addDays(5), patients, *w.intakes, alerts,
                                      [](const QString &, std::exception_ptr, const std::optional<QString> &) {}));
    EXPECT_EQ(safety.allergies, (QStringList{QStringLiteral("Penicillin"), QStringLiteral("latex")}));
    EXPECT_TRUE(safety.recordsRead);
}

TEST(FormsStoreRules, TemplatesListSaveAndResetToTheLibrary)
{
    FormsWorld w;
    auto tmpl = [](const QString &id, const QString &code, const QString &title, int sort, bool builtIn, bool active) {
        FormTemplate t;
        t.id = id;
        t.code = code;
        t.titleEn = title;
        t.sortOrder = sort;
        t.builtIn = builtIn;
        t.active = active;
        return t;
    };
    test::run(w.templates->saveTemplate(
        tmpl(QStringLiteral("a"), QStringLiteral("custom_1"), QStringLiteral("beta"), 1, false, true)));
    test::run(w.templates->saveTemplate(
        tmpl(QStringLiteral("b"), QStringLiteral("custom_2"), QStringLiteral("Alpha"), 1, false, false)));
    test::run(w.templates->saveTemplate(
        tmpl(QStringLiteral("c1:builtin:hipaa"), QStringLiteral("hipaa"), QStringLiteral("Z"), 0, true, true)));
    test::run(w.templates->saveTemplate(
        tmpl(QStringLiteral("c2:builtin:hipaa"), QStringLiteral("hipaa"), QStringLiteral("Y"), 0, true, true)));
    test::run(w.templates->saveTemplate(
        tmpl(QStringLiteral("gone"), QStringLiteral("custom_3"), QStringLiteral("A"), 0, false, true)));
    test::run(w.templates->deleteTemplate(QStringLiteral("gone")));
    auto listed = [&] {
        QStringList ids;
        for (const auto &t : test::run(firstValue(w.templates->watchOverrides())))
            ids << t.id;
        return ids;
    };
    EXPECT_EQ(listed(),
              (QStringList{QStringLiteral("c2:builtin:hipaa"), QStringLiteral("c1:builtin:hipaa"), QStringLiteral("b"),
                           QStringLiteral("a")}));

    // no creation time: the write's own time for both; saving a deleted template revives it
    const auto a = w.row(db::formTemplatesTable(), QStringLiteral("a"));
    EXPECT_EQ(a->dateTime(QStringLiteral("created_at")), a->dateTime(QStringLiteral("updated_at")));
    FormTemplate revived = tmpl(QStringLiteral("gone"), QStringLiteral("custom_3"), QStringLiteral("A"), 0, false, true);
    revived.createdAt = kCreated;
    test::run(w.templates->saveTemplate(revived));
    EXPECT_FALSE(w.row(db::formTemplatesTable(), QStringLiteral("gone"))->boolean(QStringLiteral("deleted")));
    EXPECT_EQ(w.row(db::formTemplatesTable(), QStringLiteral("gone"))->dateTime(QStringLiteral("created_at")), kCreated);

    // deleting an unknown id queues nothing; deleting a deleted row queues it again
    const int queued = static_cast<int>(w.payloads(QStringLiteral("form_templates")).size());
    test::run(w.templates->deleteTemplate(QStringLiteral("missing")));
    EXPECT_EQ(w.payloads(QStringLiteral("form_templates")).size(), queued);

    GateSpy gate;
    test::run(w.templates->resetToLibrary(QStringLiteral("hipaa")));
    EXPECT_GT(gate.calls, 0);
    const auto after = w.payloads(QStringLiteral("form_templates"));
    ASSERT_EQ(after.size(), queued + 2);
    EXPECT_TRUE(after[queued].contains(QStringLiteral(R"("id":"c1:builtin:hipaa")"))
                && after[queued].endsWith(QStringLiteral(R"("deleted":true})")));
    EXPECT_TRUE(after[queued + 1].contains(QStringLiteral(R"("id":"c2:builtin:hipaa")"))
                && after[queued + 1].endsWith(QStringLiteral(R"("deleted":true})")));
    gate.calls = 0;
    test::run(w.templates->resetToLibrary(QStringLiteral("hipaa")));
    test::run(w.templates->resetToLibrary(QStringLiteral("never_saved")));
    EXPECT_EQ(gate.calls, 0);
    EXPECT_EQ(w.payloads(QStringLiteral("form_templates")).size(), queued + 2);
}

TEST(FormsStoreRules, PendingIntakesWaitUntilAttachedHereOrElsewhere)
{
    FormsWorld w;
    const QString table = QStringLiteral("pending_intakes");
    auto arrive = [&](const char *id, const char *submitted, QJsonObject more = {}) {
        QJsonObject row{
            {"id", id}, {"patient_id", "p1"}, {"submitted_at", submitted}, {"updated_at", "2026-03-01T08:00:00Z"}};
        for (auto it = more.begin(); it != more.end(); ++it)
            row.insert(it.key(), it.value());
        test::run(w.pull(table, row));
    };
    arrive("q1", "2026-03-01T07:00:00Z");
    arrive("q2", "2026-03-01T07:30:00Z");
    arrive("q3", "2026-03-01T06:00:00Z", {{"attached", true}});
    arrive("q4", "2026-03-01T06:00:00Z", {{"deleted", true}});
    auto waiting = [&] {
        QStringList ids;
        for (const auto &p : test::run(w.pending->getPendingForPatient(QStringLiteral("p1"))))
            ids << p.id;
        return ids;
    };
    EXPECT_EQ(waiting(), (QStringList{QStringLiteral("q2"), QStringLiteral("q1")}));

    test::run(w.pending->markAttached(QStringLiteral("q1")));
    test::run(w.pending->markAttached(QStringLiteral("q1")));
    test::run(w.pending->markAttached(QStringLiteral("missing")));
    EXPECT_EQ(w.payloads(table).size(), 1);
    EXPECT_EQ(waiting(), QStringList{QStringLiteral("q2")});

    // while the attach is unsent, a pulled copy that still waits is ignored
    arrive("q1", "2026-03-01T07:00:00Z", {{"attached", false}, {"updated_at", "2030-01-01T00:00:00Z"}});
    EXPECT_TRUE(w.row(db::pendingIntakesTable(), QStringLiteral("q1"))->boolean(QStringLiteral("attached")));

    // another device attached q2
    arrive("q2", "2026-03-01T07:30:00Z", {{"attached", true}, {"updated_at", "2026-03-01T09:00:00Z"}});
    EXPECT_TRUE(waiting().isEmpty());

    // a deleted pending intake not yet attached is still marked, its change saying deleted
    test::run(w.pending->markAttached(QStringLiteral("q4")));
    const auto queued = w.payloads(table);
    ASSERT_EQ(queued.size(), 2);
    EXPECT_TRUE(queued[1].endsWith(QStringLiteral(R"("attached":true,"clinic_id":"c1","deleted":true})")));
}

TEST(FormsStoreRules, AlertsReadInSeverityThenNewestThenIdOrder)
{
    FormsWorld w;
    auto raise = [&](const char *id, AlertKind kind, const QDateTime &raisedAt, json::Object args = {}) {
        Alert a;
        a.id = QString::fromLatin1(id);
        a.kind = kind;
        a.dedupeKey = a.id;
        a.raisedAt = raisedAt;
        a.args = std::move(args);
        test::run(w.alerts->save(a));
    };
    const QDateTime t = utc(2026, 3, 1, 8, 0, 0);
    raise("stock-critical", AlertKind::lowStock, t.addSecs(-3600), json::Object{{"critical", true}});
    raise("stock-flag-text", AlertKind::lowStock, t.addSecs(60), json::Object{{"critical", "true"}});
    raise("lab-b", AlertKind::labCaseLate, t);
    raise("lab-a", AlertKind::labCaseLate, t);
    raise("cancel-new", AlertKind::appointmentCancelled, t.addSecs(120));
    raise("balance", AlertKind::overdueBalance, t.addSecs(30));
    raise("resolved", AlertKind::urgentRequest, t.addSecs(500));
    test::run(w.alerts->resolve(QStringLiteral("resolved"), t.addSecs(600)));
    raise("purged", AlertKind::urgentRequest, t.addSecs(900));
    w.exec(QStringLiteral("UPDATE alerts SET deleted = 1 WHERE id = 'purged'"), {}, QStringLiteral("alerts"));
    w.exec(QStringLiteral("INSERT INTO alerts (id, kind, dedupe_key, raised_at, clinic_id, updated_at) "
                          "VALUES ('unknown', 'fire_drill', 'k', 1900000000, 'c1', 1)"),
           {}, QStringLiteral("alerts"));

    QStringList read;
    for (const auto &a : test::run(w.alerts->getAlerts()))
        read << a.id;
    EXPECT_EQ(read,
              (QStringList{QStringLiteral("resolved"), QStringLiteral("cancel-new"), QStringLiteral("lab-a"),
                           QStringLiteral("lab-b"), QStringLiteral("stock-critical"), QStringLiteral("stock-flag-text"),
                           QStringLiteral("balance")}));
    QStringList open;
    for (const auto &a : test::run(firstValue(w.alerts->watchAlerts())))
        open << a.id;
    EXPECT_EQ(
        open,
        (QStringList{QStringLiteral("cancel-new"), QStringLiteral("lab-a"), QStringLiteral("lab-b"),
                     QStringLiteral("stock-critical"), QStringLiteral("stock-flag-text"), QStringLiteral("balance")}));
}

TEST(FormsStoreRules, ResolveAndPurge)
{
    FormsWorld w;
    const QDateTime t = utc(2026, 3, 1, 8, 0, 0);
    auto raise = [&](const QString &id) {
        Alert a;
        a.id = id;
        a.kind = AlertKind::lowStock;
        a.dedupeKey = id;
        a.raisedAt = t;
        test::run(w.alerts->save(a));
    };
    for (const char *id : {"open", "old", "at-cutoff", "gone-open"})
        raise(QString::fromLatin1(id));
    const int saved = static_cast<int>(w.payloads(QStringLiteral("alerts")).size());

    // only while open, soft-deleted rows included; never an unknown id
    w.exec(QStringLiteral("UPDATE alerts SET deleted = 1 WHERE id = 'gone-open'"), {}, QStringLiteral("alerts"));
    test::run(w.alerts->resolve(QStringLiteral("gone-open"), t.addDays(1)));
    test::run(w.alerts->resolve(QStringLiteral("old"), t.addDays(1)));
    test::run(w.alerts->resolve(QStringLiteral("old"), t.addDays(2)));
    test::run(w.alerts->resolve(QStringLiteral("missing"), t.addDays(1)));
    test::run(w.alerts->resolve(QStringLiteral("at-cutoff"), t.addDays(10)));
    EXPECT_EQ(w.row(db::alertsTable(), QStringLiteral("old"))->dateTime(QStringLiteral("resolved_at")), t.addDays(1));
    EXPECT_EQ(w.row(db::alertsTable(), QStringLiteral("gone-open"))->dateTime(QStringLiteral("resolved_at")),
              t.addDays(1));
    EXPECT_EQ(w.payloads(QStringLiteral("alerts")).size(), saved + 3);
    {
        GateSpy gate;
        gate.deny = true;
        EXPECT_THROW(test::run(w.alerts->resolve(QStringLiteral("missing"), t)), WriteBlockedException);
    }

    test::run(w.alerts->markRead({QStringLiteral("old")}, QStringLiteral("u1")));
    test::run(w.alerts->markRead({QStringLiteral("old")}, QStringLiteral("u2")));
    test::run(w.alerts->dismiss(QStringLiteral("old"), QStringLiteral("u3")));
    w.exec(QStringLiteral("UPDATE alert_receipts SET deleted = 1 WHERE user_id = 'u3'"), {},
           QStringLiteral("alert_receipts"));
    test::run(w.alerts->markRead({QStringLiteral("open")}, QStringLiteral("u1")));
    const int receiptsQueued = static_cast<int>(w.payloads(QStringLiteral("alert_receipts")).size());
    const int alertsQueued = static_cast<int>(w.payloads(QStringLiteral("alerts")).size());

    EXPECT_EQ(test::run(w.alerts->purgeResolvedBefore(t.addDays(10))), 1); // "at-cutoff" is not before it
    const auto alertChanges = w.payloads(QStringLiteral("alerts"), false);
    const auto receiptChanges = w.payloads(QStringLiteral("alert_receipts"), false);
    ASSERT_EQ(alertChanges.size(), alertsQueued + 1);
    ASSERT_EQ(receiptChanges.size(), receiptsQueued + 2); // the live receipts of "old", not the deleted one
    const auto purged = json::parse(alertChanges.last())->toObject();
    EXPECT_EQ(purged.value(QStringLiteral("id")).toString(), QStringLiteral("old"));
    EXPECT_TRUE(purged.value(QStringLiteral("deleted")).toBool());
    QStringList purgeTimes{purged.value(QStringLiteral("updated_at")).toString()};
    for (int i = receiptsQueued; i < receiptChanges.size(); ++i) {
        const auto r = json::parse(receiptChanges[i])->toObject();
        EXPECT_TRUE(r.value(QStringLiteral("deleted")).toBool());
        EXPECT_EQ(r.value(QStringLiteral("alert_id")).toString(), QStringLiteral("old"));
        purgeTimes << r.value(QStringLiteral("updated_at")).toString();
    }
    EXPECT_EQ(purgeTimes.size(), 3);
    EXPECT_EQ(purgeTimes.count(purgeTimes[0]), 3) << "one purge time for the alert and its receipts";
    EXPECT_FALSE(w.row(db::alertReceiptsTable(), QStringLiteral("open:u1"))->boolean(QStringLiteral("deleted")));

    // nothing left to purge: 0 and nothing queued, but the gate still runs
    GateSpy gate;
    EXPECT_EQ(test::run(w.alerts->purgeResolvedBefore(t.addDays(10))), 0);
    EXPECT_EQ(gate.calls, 1);
    EXPECT_EQ(w.payloads(QStringLiteral("alerts")).size(), alertsQueued + 1);
}

TEST(FormsStoreRules, ReceiptsCountOnlyForTheCurrentRaising)
{
    FormsWorld w;
    const QDateTime raised =
        QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 3600, Qt::UTC); // stored in whole seconds
    Alert a;
    a.id = QStringLiteral("a1");
    a.kind = AlertKind::lowStock;
    a.dedupeKey = a.id;
    a.raisedAt = raised;
    test::run(w.alerts->save(a));

    struct Case {
        const char *what;
        const char *alertId;
        QVariant readAt; // invalid: no receipt row
        bool keptOnDismiss;
    };
    const Case cases[] = {
        {"read 60 s before the raising", "a1", raised.addSecs(-60), true},
        {"read exactly 120 s before", "a1", raised.addSecs(-120), true},
        {"read 121 s before", "a1", raised.addSecs(-121), false},
        {"an alert not on this device", "elsewhere", raised.addSecs(-100000), true},
    };
    int n = 0;
    for (const auto &c : cases) {
        const QString user = QStringLiteral("u%1").arg(++n);
        const QString alertId = QString::fromLatin1(c.alertId);
        const QString id = AlertReceipt::receiptId(alertId, user);
        w.exec(QStringLiteral("INSERT INTO alert_receipts (id, alert_id, user_id, read_at, clinic_id, updated_at) "
                              "VALUES (?, ?, ?, ?, 'c1', 1)"),
               {id, alertId, user, c.readAt.toDateTime().toSecsSinceEpoch()}, QStringLiteral("alert_receipts"));
        test::run(w.alerts->dismiss(alertId, user));
        const auto r = w.row(db::alertReceiptsTable(), id);
        EXPECT_EQ(r->dateTime(QStringLiteral("read_at")) == c.readAt.toDateTime(), c.keptOnDismiss) << c.what;
        EXPECT_FALSE(r->isNull(QStringLiteral("dismissed_at"))) << c.what;
        if (!c.keptOnDismiss) {
            EXPECT_EQ(r->dateTime(QStringLiteral("read_at")), r->dateTime(QStringLiteral("dismissed_at"))) << c.what;
        }
    }

    // undismiss keeps the stored read even when it no longer counts; markRead then writes a fresh one
    test::run(w.alerts->undismiss(QStringLiteral("a1"), QStringLiteral("u3")));
    EXPECT_TRUE(w.row(db::alertReceiptsTable(), QStringLiteral("a1:u3"))->isNull(QStringLiteral("dismissed_at")));
    w.exec(QStringLiteral("UPDATE alert_receipts SET read_at = ? WHERE id = 'a1:u3'"),
           {raised.addSecs(-500).toSecsSinceEpoch()}, QStringLiteral("alert_receipts"));
    test::run(w.alerts->undismiss(QStringLiteral("a1"), QStringLiteral("u3")));
    EXPECT_EQ(w.row(db::alertReceiptsTable(), QStringLiteral("a1:u3"))->dateTime(QStringLiteral("read_at")),
              raised.addSecs(-500));
    const int queued = static_cast<int>(w.payloads(QStringLiteral("alert_receipts")).size());
    test::run(w.alerts->markRead({QStringLiteral("a1")}, QStringLiteral("u1"))); // read for this raising: nothing
    EXPECT_EQ(w.payloads(QStringLiteral("alert_receipts")).size(), queued);
    test::run(w.alerts->markRead({QStringLiteral("a1")}, QStringLiteral("u3")));
    EXPECT_EQ(w.payloads(QStringLiteral("alert_receipts")).size(), queued + 1);
    EXPECT_GT(w.row(db::alertReceiptsTable(), QStringLiteral("a1:u3"))->dateTime(QStringLiteral("read_at")),
              raised.addSecs(-500));

    // an empty user makes no read and no gate call
    GateSpy gate;
    test::run(w.alerts->dismiss(QStringLiteral("a1"), QString()));
    test::run(w.alerts->undismiss(QStringLiteral("a1"), QString()));
    test::run(w.alerts->markRead({QStringLiteral("a1")}, QString()));
    EXPECT_EQ(gate.calls, 0);
    EXPECT_EQ(w.payloads(QStringLiteral("alert_receipts")).size(), queued + 1);

    // each user sees only their own live receipts
    w.exec(QStringLiteral("UPDATE alert_receipts SET deleted = 1 WHERE id = 'a1:u2'"), {},
           QStringLiteral("alert_receipts"));
    QStringList mine;
    for (const auto &r : test::run(firstValue(w.alerts->watchReceipts(QStringLiteral("u2")))))
        mine << r.id();
    EXPECT_TRUE(mine.isEmpty());
    for (const auto &r : test::run(firstValue(w.alerts->watchReceipts(QStringLiteral("u1")))))
        mine << r.id();
    EXPECT_EQ(mine, QStringList{QStringLiteral("a1:u1")});
}

TEST(FormsStoreRules, AlertKindOptionsAreTheCataloguesCodesInOrder)
{
    EXPECT_EQ(SettingsSchema::alertKindOptions(),
              (QStringList{QStringLiteral("low_stock"), QStringLiteral("appointment_cancelled"),
                           QStringLiteral("urgent_request"), QStringLiteral("lab_case_late"),
                           QStringLiteral("unconfirmed_tomorrow"), QStringLiteral("medical_alert_today"),
                           QStringLiteral("overdue_balance")}));
}
