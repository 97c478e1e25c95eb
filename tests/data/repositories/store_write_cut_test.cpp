// One store write is one transaction: cut at any step of it (by the fault hook, or by killing the process
// there) and the local change, its outbox entries and its audit rows are all there or none is.
#include "core/json/ordered_json.h"
#include "data/local/tables/outbox_entries_table.h"
#include "data/local/tables/patient_documents_table.h"
#include "data/repositories/offline_account_deletion_request_repository.h"
#include "data/repositories/offline_clinic_settings_repository.h"
#include "data/repositories/offline_consent_repository.h"
#include "data/repositories/offline_family_repository.h"
#include "data/repositories/offline_patient_document_repository.h"
#include "data/repositories/offline_patient_repository.h"
#include "data/repositories/offline_provider_repository.h"
#include "data/repositories/store_frame.h"
#include "data/repositories/upload_links.h"
#include "data/sync/sync_fixture.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>

using namespace orvik;

namespace {

const QString kChildTest = QStringLiteral("StoreWriteCutChild.DISABLED_RunsOneWriteAndIsKilledAtTheCut");

// The stores of one process over one database file.
struct Stores {
    std::shared_ptr<db::AppDatabase> db;
    std::shared_ptr<SyncEngine> engine;
    std::shared_ptr<OfflineProviderRepository> providers;
    std::shared_ptr<OfflineAccountDeletionRequestRepository> deletions;
    std::shared_ptr<OfflineClinicSettingsRepository> settings;
    std::shared_ptr<OfflineConsentRepository> consents;
    std::shared_ptr<OfflinePatientRepository> patients;
    std::shared_ptr<OfflineFamilyRepository> families;
    std::shared_ptr<OfflinePatientDocumentRepository> documents;

    Stores(const QString &path, std::function<SupabaseClient &()> client, std::function<void(SyncFaultPoint)> hook)
    {
        db = std::make_shared<db::AppDatabase>(db::DatabaseExecutor::forFile(path, std::nullopt));
        SyncEngine::Options options;
        options.client = std::move(client);
        options.faultHook = std::move(hook);
        engine = std::make_shared<SyncEngine>(db, options);
        providers = OfflineProviderRepository::create(db, *engine);
        deletions = OfflineAccountDeletionRequestRepository::create(db, *engine);
        settings = OfflineClinicSettingsRepository::create(db, *engine, [](const QString &) { return false; });
        consents = OfflineConsentRepository::create(db, *engine);
        patients = OfflinePatientRepository::create(db, *engine);
        families = OfflineFamilyRepository::create(db, *engine);
        documents = OfflinePatientDocumentRepository::create(db, *engine);
    }
};

void exec(db::AppDatabase &db, const QString &sql, const QVariantList &args, const QString &table)
{
    test::run(db.execute(sql, args, {table}));
}

struct WriteCase {
    QString name;
    QString table;
    QString rowId;
    QStringList outboxTables; // what an uncut write queues, in order
    std::function<void(db::AppDatabase &, const QString &clinic)> seed;
    std::function<QCoro::Task<>(Stores &, const QString &clinic)> write;
    QString probe; // one text column describing the local change (row id as its argument)
    QString before;
    QString after;
    QStringList payloads; // the change's entries without updated_at; %1 is the clinic
    QString serverKey; // what the backend holds after the push
    QJsonValue serverValue;
};

QCoro::Task<> saveProvider(Stores &s, const QString &)
{
    auto saving = s.providers->saveProvider(Provider{QStringLiteral("pr-cut"), QStringLiteral("Dr. Sara Rahimi"),
                                                     QStringLiteral("DDS"), 0xFF3366CCu, true});
    co_await std::move(saving);
}

QCoro::Task<> deleteProvider(Stores &s, const QString &)
{
    auto deleting = s.providers->deleteProvider(QStringLiteral("pr-del"));
    co_await std::move(deleting);
}

QCoro::Task<> createRequest(Stores &s, const QString &)
{
    AccountDeletionRequest request;
    request.id = QStringLiteral("adr-new");
    request.reason = QStringLiteral("Closing the practice");
    request.contact = QStringLiteral("0912 000 0000");
    request.status = QStringLiteral("pending");
    request.clinicName = QStringLiteral("Cut Clinic");
    request.createdAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);
    auto creating = s.deletions->create(request);
    co_await std::move(creating);
}

QCoro::Task<> cancelRequest(Stores &s, const QString &)
{
    auto cancelling = s.deletions->cancel(QStringLiteral("adr-open"));
    co_await std::move(cancelling);
}

QCoro::Task<> renameClinicAndSlug(Stores &s, const QString &clinic)
{
    auto reading = s.settings->baseForWrite(clinic);
    const ClinicSettings before = co_await std::move(reading);
    ClinicSettings edited = before;
    edited.clinicName = QStringLiteral("Cut Clinic");
    edited.publicBookingSlug = QStringLiteral("cut-clinic");
    auto saving = s.settings->save(edited, before);
    co_await std::move(saving);
}

QCoro::Task<> linkSignature(Stores &s, const QString &)
{
    auto linking =
        s.consents->saveSignatureUrl(QStringLiteral("cons-cut"), QStringLiteral("https://files.example/cons-cut.png"));
    co_await std::move(linking);
}

QCoro::Task<> deleteDocument(Stores &s, const QString &)
{
    auto deleting = s.documents->deleteDocument(QStringLiteral("doc-cut"));
    co_await std::move(deleting);
}

QCoro::Task<> savePatient(Stores &s, const QString &)
{
    Patient p;
    p.id = QStringLiteral("pat-cut");
    p.firstName = QStringLiteral("Sara");
    p.lastName = QStringLiteral("Rahimi");
    p.createdAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);
    auto saving = s.patients->savePatient(p);
    co_await std::move(saving);
}

QCoro::Task<> archivePatient(Stores &s, const QString &)
{
    auto writing = s.patients->setStatus(QStringLiteral("pat-seed"), QStringLiteral("archived"));
    co_await std::move(writing);
}

QCoro::Task<> deletePatient(Stores &s, const QString &)
{
    auto deleting = s.patients->deletePatient(QStringLiteral("pat-del"));
    co_await std::move(deleting);
}

QCoro::Task<> setFamilyHead(Stores &s, const QString &)
{
    auto heading = s.families->setHead(QStringLiteral("fam-cut"), QStringLiteral("pat-seed"));
    co_await std::move(heading);
}

void seedPatientAndFamily(db::AppDatabase &db, const QString &clinic)
{
    exec(db,
         QStringLiteral("INSERT INTO patients (id, first_name, last_name, family_id, clinic_id, created_at, "
                        "updated_at) VALUES ('pat-seed', 'Omid', 'Karimi', 'fam-cut', ?, 1, 1), "
                        "('pat-del', 'Omid', 'Karimi', NULL, ?, 1, 1)"),
         {clinic, clinic}, QStringLiteral("patients"));
    exec(db, QStringLiteral("INSERT INTO families (id, clinic_id, created_at, updated_at) VALUES ('fam-cut', ?, 1, 1)"),
         {clinic}, QStringLiteral("families"));
}

const std::vector<WriteCase> &writeCases()
{
    static const std::vector<WriteCase> cases{
        {QStringLiteral("provider save"),
         QStringLiteral("providers"),
         QStringLiteral("pr-cut"),
         {QStringLiteral("providers"), QStringLiteral("audit_log")},
         [](db::AppDatabase &, const QString &) {},
         saveProvider,
         QStringLiteral("SELECT name || '|' || deleted FROM providers WHERE id = ?"),
         QString(),
         QStringLiteral("Dr. Sara Rahimi|0"),
         {QStringLiteral("{\"id\":\"pr-cut\",\"name\":\"Dr. Sara Rahimi\",\"title\":\"DDS\",\"color_value\":4281558732,"
                         "\"active\":true,\"clinic_id\":\"%1\",\"deleted\":false}")},
         QStringLiteral("name"),
         QJsonValue(QStringLiteral("Dr. Sara Rahimi"))},
        {QStringLiteral("provider delete"),
         QStringLiteral("providers"),
         QStringLiteral("pr-del"),
         {QStringLiteral("providers"), QStringLiteral("audit_log")},
         [](db::AppDatabase &db, const QString &clinic) {
             exec(db, QStringLiteral("INSERT INTO providers (id, name, clinic_id, updated_at) VALUES (?, ?, ?, 1)"),
                  {QStringLiteral("pr-del"), QStringLiteral("Dr. Omid Karimi"), clinic}, QStringLiteral("providers"));
         },
         deleteProvider,
         QStringLiteral("SELECT name || '|' || deleted FROM providers WHERE id = ?"),
         QStringLiteral("Dr. Omid Karimi|0"),
         QStringLiteral("Dr. Omid Karimi|1"),
         {QStringLiteral("{\"id\":\"pr-del\",\"name\":\"Dr. Omid Karimi\",\"title\":\"\",\"color_value\":null,"
                         "\"active\":true,\"clinic_id\":\"%1\",\"deleted\":true}")},
         QStringLiteral("deleted"),
         QJsonValue(true)},
        {QStringLiteral("deletion request create"),
         QStringLiteral("account_deletion_requests"),
         QStringLiteral("adr-new"),
         {QStringLiteral("account_deletion_requests"), QStringLiteral("audit_log")},
         [](db::AppDatabase &, const QString &) {},
         createRequest,
         QStringLiteral("SELECT status || '|' || reason FROM account_deletion_requests WHERE id = ?"),
         QString(),
         QStringLiteral("pending|Closing the practice"),
         {QStringLiteral("{\"id\":\"adr-new\",\"clinic_id\":\"%1\",\"requested_by\":null,\"reason\":\"Closing the "
                         "practice\",\"contact\":\"0912 000 0000\",\"status\":\"pending\",\"clinic_name\":\"Cut "
                         "Clinic\",\"created_at\":\"2026-03-01T08:00:00.000Z\",\"deleted\":false}")},
         QStringLiteral("status"),
         QJsonValue(QStringLiteral("pending"))},
        {QStringLiteral("deletion request cancel"),
         QStringLiteral("account_deletion_requests"),
         QStringLiteral("adr-open"),
         {QStringLiteral("account_deletion_requests"), QStringLiteral("audit_log")},
         [](db::AppDatabase &db, const QString &clinic) {
             exec(db,
                  QStringLiteral("INSERT INTO account_deletion_requests (id, clinic_id, status, created_at, "
                                 "updated_at) VALUES (?, ?, 'pending', 1, 1)"),
                  {QStringLiteral("adr-open"), clinic}, QStringLiteral("account_deletion_requests"));
         },
         cancelRequest,
         QStringLiteral("SELECT status FROM account_deletion_requests WHERE id = ?"),
         QStringLiteral("pending"),
         QStringLiteral("cancelled"),
         {QStringLiteral("{\"id\":\"adr-open\",\"clinic_id\":\"%1\",\"status\":\"cancelled\",\"deleted\":false}")},
         QStringLiteral("status"),
         QJsonValue(QStringLiteral("cancelled"))},
        {QStringLiteral("clinic settings save with a new booking name"),
         QStringLiteral("clinic_settings"),
         QString(),
         {QStringLiteral("clinic_settings"), QStringLiteral("audit_log"), QStringLiteral("clinic_settings"),
          QStringLiteral("audit_log")},
         [](db::AppDatabase &db, const QString &clinic) {
             exec(db, QStringLiteral("INSERT INTO clinic_settings (id, clinic_name, updated_at) VALUES (?, 'Old', 1)"),
                  {clinic}, QStringLiteral("clinic_settings"));
         },
         renameClinicAndSlug,
         QStringLiteral(
             "SELECT clinic_name || '|' || coalesce(public_booking_slug, '') FROM clinic_settings WHERE id = ?"),
         QStringLiteral("Old|"),
         QStringLiteral("Cut Clinic|cut-clinic"),
         {QStringLiteral("{\"id\":\"%1\",\"clinic_id\":\"%1\",\"clinic_name\":\"Cut Clinic\"}"),
          QStringLiteral("{\"id\":\"%1\",\"clinic_id\":\"%1\",\"public_booking_slug\":\"cut-clinic\"}")},
         QStringLiteral("public_booking_slug"),
         QJsonValue(QStringLiteral("cut-clinic"))},
        {QStringLiteral("upload link"),
         QStringLiteral("consents"),
         QStringLiteral("cons-cut"),
         {QStringLiteral("consents"), QStringLiteral("audit_log")},
         [](db::AppDatabase &db, const QString &clinic) {
             exec(db,
                  QStringLiteral("INSERT INTO consents (id, patient_id, clinic_id, title, body, signature_path, "
                                 "created_at, updated_at) VALUES (?, 'p1', ?, 'T', 'B', '/sig.png', 1, 1)"),
                  {QStringLiteral("cons-cut"), clinic}, QStringLiteral("consents"));
         },
         linkSignature,
         QStringLiteral("SELECT coalesce(signature_url, '') FROM consents WHERE id = ?"),
         QString(),
         QStringLiteral("https://files.example/cons-cut.png"),
         {QStringLiteral("{\"id\":\"cons-cut\",\"patient_id\":\"p1\",\"type\":\"general\",\"title\":\"T\","
                         "\"body\":\"B\",\"status\":\"draft\",\"signed_at\":null,\"signer_name\":null,"
                         "\"signature_url\":\"https://files.example/cons-cut.png\","
                         "\"created_at\":\"1970-01-01T00:00:01.000Z\",\"clinic_id\":\"%1\",\"deleted\":false}")},
         QStringLiteral("signature_url"),
         QJsonValue(QStringLiteral("https://files.example/cons-cut.png"))},
        {QStringLiteral("document delete"),
         QStringLiteral("patient_documents"),
         QStringLiteral("doc-cut"),
         {QStringLiteral("patient_documents"), QStringLiteral("audit_log")},
         [](db::AppDatabase &db, const QString &clinic) {
             exec(db,
                  QStringLiteral("INSERT INTO patient_documents (id, patient_id, clinic_id, created_at, "
                                 "updated_at) VALUES (?, 'p1', ?, 1, 1)"),
                  {QStringLiteral("doc-cut"), clinic}, QStringLiteral("patient_documents"));
         },
         deleteDocument,
         QStringLiteral("SELECT deleted FROM patient_documents WHERE id = ?"),
         QStringLiteral("0"),
         QStringLiteral("1"),
         {QStringLiteral("{\"id\":\"doc-cut\",\"patient_id\":\"p1\",\"title\":\"\",\"category\":\"other\","
                         "\"file_name\":\"\",\"remote_url\":null,\"created_at\":\"1970-01-01T00:00:01.000Z\","
                         "\"clinic_id\":\"%1\",\"deleted\":true}")},
         QStringLiteral("deleted"),
         QJsonValue(true)},
        {QStringLiteral("patient save"),
         QStringLiteral("patients"),
         QStringLiteral("pat-cut"),
         {QStringLiteral("patients"), QStringLiteral("audit_log")},
         [](db::AppDatabase &, const QString &) {},
         savePatient,
         QStringLiteral("SELECT first_name || '|' || deleted FROM patients WHERE id = ?"),
         QString(),
         QStringLiteral("Sara|0"),
         {QStringLiteral(
             "{\"id\":\"pat-cut\",\"first_name\":\"Sara\",\"last_name\":\"Rahimi\",\"date_of_birth\":null,"
             "\"sex\":null,\"phone_number\":null,\"email\":null,\"telegram_handle\":null,\"family_id\":null,"
             "\"medical_history_notes\":null,\"status\":\"active\",\"photo_key\":null,\"photo_url\":null,"
             "\"national_id\":null,\"preferred_name\":null,\"referral_source\":null,"
             "\"emergency_contact_name\":null,\"emergency_contact_relation\":null,"
             "\"emergency_contact_phone\":null,\"clinic_id\":\"%1\",\"created_at\":\"2026-03-01T08:00:00.000Z\","
             "\"deleted\":false}")},
         QStringLiteral("first_name"),
         QJsonValue(QStringLiteral("Sara"))},
        {QStringLiteral("patient status"),
         QStringLiteral("patients"),
         QStringLiteral("pat-seed"),
         {QStringLiteral("patients"), QStringLiteral("audit_log")},
         seedPatientAndFamily,
         archivePatient,
         QStringLiteral("SELECT status FROM patients WHERE id = ?"),
         QStringLiteral("active"),
         QStringLiteral("archived"),
         {QStringLiteral(
             "{\"id\":\"pat-seed\",\"first_name\":\"Omid\",\"last_name\":\"Karimi\",\"date_of_birth\":null,"
             "\"sex\":null,\"phone_number\":null,\"email\":null,\"telegram_handle\":null,"
             "\"medical_history_notes\":null,\"status\":\"archived\",\"photo_key\":null,\"photo_url\":null,"
             "\"national_id\":null,\"preferred_name\":null,\"referral_source\":null,"
             "\"emergency_contact_name\":null,\"emergency_contact_relation\":null,"
             "\"emergency_contact_phone\":null,\"clinic_id\":\"%1\",\"created_at\":\"1970-01-01T00:00:01.000Z\","
             "\"deleted\":false}")},
         QStringLiteral("status"),
         QJsonValue(QStringLiteral("archived"))},
        {QStringLiteral("patient delete"),
         QStringLiteral("patients"),
         QStringLiteral("pat-del"),
         {QStringLiteral("patients"), QStringLiteral("audit_log")},
         seedPatientAndFamily,
         deletePatient,
         QStringLiteral("SELECT deleted FROM patients WHERE id = ?"),
         QStringLiteral("0"),
         QStringLiteral("1"),
         {QStringLiteral("{\"id\":\"pat-del\",\"first_name\":\"Omid\",\"last_name\":\"Karimi\",\"clinic_id\":\"%1\","
                         "\"created_at\":\"1970-01-01T00:00:01.000Z\",\"deleted\":true}")},
         QStringLiteral("deleted"),
         QJsonValue(true)},
        {QStringLiteral("family head"),
         QStringLiteral("families"),
         QStringLiteral("fam-cut"),
         {QStringLiteral("families"), QStringLiteral("audit_log")},
         seedPatientAndFamily,
         setFamilyHead,
         QStringLiteral("SELECT coalesce(head_of_household_patient_id, '') FROM families WHERE id = ?"),
         QString(),
         QStringLiteral("pat-seed"),
         {QStringLiteral("{\"id\":\"fam-cut\",\"head_of_household_patient_id\":\"pat-seed\","
                         "\"created_at\":\"1970-01-01T00:00:01.000Z\",\"clinic_id\":\"%1\"}")},
         QStringLiteral("head_of_household_patient_id"),
         QJsonValue(QStringLiteral("pat-seed"))},
    };
    return cases;
}

const WriteCase *caseNamed(const QString &name)
{
    for (const auto &c : writeCases())
        if (c.name == name)
            return &c;
    return nullptr;
}

struct CutPoint {
    const char *name;
    SyncFaultPoint point;
    bool committed; // a cut there leaves the whole write, else none of it
};
const CutPoint kCutPoints[] = {
    {"after the local statement", SyncFaultPoint::afterLocalWrite, false},
    {"after the outbox row", SyncFaultPoint::afterOutboxRow, false},
    {"after the audit row", SyncFaultPoint::afterAuditRow, false},
    {"after the commit", SyncFaultPoint::afterCommit, true},
};

QString rowIdOf(const WriteCase &c, const QString &clinic)
{
    return c.rowId.isEmpty() ? clinic : c.rowId;
}

// The local change as its probe reads it, the outbox's tables in order, the audit rows, and the change's payloads.
struct LocalState {
    QString probe;
    QStringList outboxTables;
    int auditRows = 0;
    QStringList payloads;
};

LocalState localState(db::AppDatabase &db, const WriteCase &c, const QString &clinic)
{
    LocalState s;
    const auto probed = test::run(db.query(c.probe, {rowIdOf(c, clinic)}));
    s.probe = probed.isEmpty() ? QString() : probed.rows[0][0].toString();
    for (const auto &row : test::run(db.select(db::outboxEntriesTable(), {}, {}, QStringLiteral("id")))) {
        const auto entry = db::OutboxEntry::fromRow(row);
        s.outboxTables << entry.remoteTable;
        if (entry.remoteTable == c.table) {
            auto payload = json::parse(entry.payload.value_or(QString()))->toObject();
            payload.remove(QStringLiteral("updated_at"));
            s.payloads << json::Value(payload).toJson();
        }
    }
    s.auditRows = test::run(db.query(QStringLiteral("SELECT COUNT(*) FROM audit_log"))).rows[0][0].toInt();
    return s;
}

QStringList expectedPayloads(const WriteCase &c, const QString &clinic)
{
    QStringList out;
    for (const auto &p : c.payloads)
        out << QString(p).replace(QStringLiteral("%1"), clinic);
    return out;
}

// All there or none: checked on the reopened file, then pushed by a fresh engine against the stand-in.
void expectAllOrNone(test::SyncWorld &w, const QString &path, const WriteCase &c, const CutPoint &cut,
                     const std::string &where)
{
    auto client = w.client;
    Stores restarted(path, [client]() -> SupabaseClient & { return *client; }, {});
    const LocalState s = localState(*restarted.db, c, w.clinicId);
    if (cut.committed) {
        EXPECT_EQ(s.probe, c.after) << where;
        EXPECT_EQ(s.outboxTables, c.outboxTables) << where;
        EXPECT_EQ(s.auditRows, c.outboxTables.count(QStringLiteral("audit_log"))) << where;
        EXPECT_EQ(s.payloads, expectedPayloads(c, w.clinicId)) << where << " — the payloads of an uncut write";
    } else {
        EXPECT_EQ(s.probe, c.before) << where;
        EXPECT_TRUE(s.outboxTables.isEmpty()) << where;
        EXPECT_EQ(s.auditRows, 0) << where;
    }

    w.proxy.clear();
    test::run(restarted.engine->push());
    EXPECT_TRUE(test::run(restarted.db->select(db::outboxEntriesTable())).empty()) << where << ": all sent";
    const QStringList sent = w.proxy.requestsTo(QStringLiteral("/rest/v1/"));
    if (!cut.committed) {
        EXPECT_TRUE(sent.isEmpty()) << where << ": " << sent.join(QStringLiteral("; ")).toStdString();
        return;
    }
    EXPECT_EQ(sent.filter(QStringLiteral("/rest/v1/") + c.table).size(), c.outboxTables.count(c.table)) << where;
    const QString rowId = rowIdOf(c, w.clinicId);
    const auto rows = test::run(w.client->from(c.table).select().eq(QStringLiteral("id"), rowId).get());
    ASSERT_EQ(rows.size(), 1) << where;
    EXPECT_EQ(rows.first().toObject().value(c.serverKey), c.serverValue) << where;
    const auto audits =
        test::run(w.client->from(QStringLiteral("audit_log")).select().eq(QStringLiteral("row_id"), rowId).get());
    EXPECT_EQ(audits.size(), c.outboxTables.count(QStringLiteral("audit_log"))) << where;
}

QString freshFile(const QString &name)
{
    static int n = 0;
    return QDir(test::testHome()).filePath(QStringLiteral("cut-%1-%2.db").arg(++n).arg(name));
}

void seedFile(const QString &path, const WriteCase &c, const QString &clinic)
{
    auto db = std::make_shared<db::AppDatabase>(db::DatabaseExecutor::forFile(path, std::nullopt));
    c.seed(*db, clinic);
}

struct OwnerSession {
    OwnerSession() { ClinicSession::instance().isOwner = true; }
    ~OwnerSession() { ClinicSession::instance().isOwner = false; }
};

} // namespace

TEST(StoreWriteCut, EachWriteCutByTheHookAtEachStepLeavesAllOrNothing)
{
    test::SyncWorld w(QStringLiteral("unused.db"));
    OwnerSession owner;
    SyncEngine::deviceGateDeniesSync = [] { return true; }; // only the explicit push sends
    for (const WriteCase &c : writeCases()) {
        for (const CutPoint &cut : kCutPoints) {
            const std::string where = (c.name + QStringLiteral(", cut ")).toStdString() + cut.name;
            const QString path = freshFile(QStringLiteral("hook"));
            seedFile(path, c, w.clinicId);
            {
                auto client = w.client;
                const SyncFaultPoint at = cut.point;
                Stores s(
                    path, [client]() -> SupabaseClient & { return *client; },
                    [at](SyncFaultPoint p) {
                        if (p == at)
                            throw SyncInterrupted();
                    });
                EXPECT_THROW(test::run(c.write(s, w.clinicId)), SyncInterrupted) << where;
            }
            expectAllOrNone(w, path, c, cut, where);
        }
    }
}

TEST(StoreWriteCut, EachWriteKilledAtEachStepLeavesAllOrNothingInTheReopenedFile)
{
    test::SyncWorld w(QStringLiteral("unused.db"));
    OwnerSession owner;
    SyncEngine::deviceGateDeniesSync = [] { return true; };
    for (const WriteCase &c : writeCases()) {
        for (const CutPoint &cut : kCutPoints) {
            const std::string where = (c.name + QStringLiteral(", killed ")).toStdString() + cut.name;
            const QString path = freshFile(QStringLiteral("kill"));
            seedFile(path, c, w.clinicId);

            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("ORVIK_CUT_FILE"), path);
            env.insert(QStringLiteral("ORVIK_CUT_CASE"), c.name);
            env.insert(QStringLiteral("ORVIK_CUT_POINT"), QString::number(static_cast<int>(cut.point)));
            env.insert(QStringLiteral("ORVIK_CUT_CLINIC"), w.clinicId);
            env.insert(QStringLiteral("ORVIK_CUT_USER"), w.userId);
            child.setProcessEnvironment(env);
            child.setProcessChannelMode(QProcess::MergedChannels);
            child.start(
                QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + kChildTest, QStringLiteral("--gtest_also_run_disabled_tests")});
            ASSERT_TRUE(child.waitForFinished(60000)) << where;
            ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << where << ": the child was not killed at the cut\n"
                                                               << child.readAll().toStdString();
            expectAllOrNone(w, path, c, cut, where);
        }
    }
}

// Started by the test above in a child process: one write over the given file, killed at the given step.
TEST(StoreWriteCutChild, DISABLED_RunsOneWriteAndIsKilledAtTheCut)
{
    const WriteCase *c = caseNamed(qEnvironmentVariable("ORVIK_CUT_CASE"));
    ASSERT_NE(c, nullptr);
    const auto at = static_cast<SyncFaultPoint>(qEnvironmentVariableIntValue("ORVIK_CUT_POINT"));
    const QString clinic = qEnvironmentVariable("ORVIK_CUT_CLINIC");
    SyncEngine::resetProvidersForTests();
    SyncEngine::deviceGateDeniesSync = [] { return true; };
    ClinicSession::instance().clinicId = clinic;
    ClinicSession::instance().userId = qEnvironmentVariable("ORVIK_CUT_USER");
    ClinicSession::instance().isOwner = true;
    SupabaseConfig config;
    config.url = QStringLiteral("http://127.0.0.1:9");
    config.anonKey = QStringLiteral("anon");
    config.sessionStorage = std::make_shared<SecureLocalStorage>(std::make_shared<InMemorySecureStorage>());
    auto client = std::make_shared<SupabaseClient>(config);
    Stores s(
        qEnvironmentVariable("ORVIK_CUT_FILE"), [client]() -> SupabaseClient & { return *client; },
        [at](SyncFaultPoint p) {
            if (p == at)
                ::raise(SIGKILL); // as a crash or a power cut would: nothing after this runs
        });
    test::run(c->write(s, clinic));
    FAIL() << "the write ran past its cut";
}
