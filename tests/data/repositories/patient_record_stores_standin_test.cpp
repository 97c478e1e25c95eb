#include "data/datasources/local/app_share_dir.h"
#include "data/local/tables/patient_documents_table.h"
#include "data/repositories/offline_communication_log_repository.h"
#include "data/repositories/offline_patient_document_repository.h"
#include "data/repositories/offline_patient_repository.h"
#include "data/sync/realtime/realtime_feed.h"
#include "data/sync/realtime/realtime_sync_plugin.h"
#include "data/repositories/standin_device_fixture.h"
#include "data/sync/sync_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

void writeFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.7");
}

// One client: its own database, engine and session over one demo user.
struct Client : test::StandinDevice {
    std::shared_ptr<OfflinePatientRepository> patients;
    std::shared_ptr<OfflineCommunicationLogRepository> log;

    Client(test::SyncWorld &w, const QString &user, const QString &file) : StandinDevice(w, user, file)
    {
        patients = OfflinePatientRepository::create(db, *engine, session);
        log = OfflineCommunicationLogRepository::create(db, *engine, session);
    }
};

} // namespace

TEST(PatientRecordStoresOnTheStandin, ADocumentDeletedOnTheBackendTakesThisDevicesCopiesWithIt)
{
    test::SyncWorld w;
    const QString shareRoot = test::testHome() + QStringLiteral("/share");
    AppShareDir::resolve() = [shareRoot] { return shareRoot; };
    RealtimeFeed::resetProcessStateForTests();
    FakeClock clock;
    RealtimeSyncPluginOptions options;
    options.clock = &clock;
    auto client = w.client;
    options.client = [client]() -> SupabaseClient & { return *client; };
    options.useSystemSignals = false;
    SyncEngine::pluginFactory = realtimeSyncPluginFactory(options);
    auto engine = w.engine();
    auto documents = OfflinePatientDocumentRepository::create(w.db, *engine);

    const QString id = QStringLiteral("doc-1");
    const QString file = test::testHome() + QStringLiteral("/documents/letter.pdf");
    const QString copy = shareRoot + QStringLiteral("/documents/") + id + QStringLiteral("/letter.pdf");
    writeFile(file);
    writeFile(copy);
    PatientDocument d;
    d.id = id;
    d.patientId = QStringLiteral("p1");
    d.title = QStringLiteral("Referral letter");
    d.fileName = QStringLiteral("letter.pdf");
    d.localPath = file;
    d.createdAt = QDateTime::currentDateTime();
    test::run(documents->saveDocument(d));
    test::run(engine->start());
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const SyncSnapshot s = engine->status().value();
            return s.live && s.lastSyncedAt && s.pending == 0;
        },
        10000))
        << w.standin.log().toStdString();
    ASSERT_EQ(w.serverRows(QStringLiteral("patient_documents")).size(), 1);

    // another device removes the row outright
    auto dentist = w.clientFor(QStringLiteral("dentist"));
    test::run(dentist->from(QStringLiteral("patient_documents")).eq(QStringLiteral("id"), id).remove());
    ASSERT_TRUE(test::waitUntil(
        [&] {
            return !test::run(w.db->selectOne(db::patientDocumentsTable(), QStringLiteral("id = ?"), {id})).has_value();
        },
        8000));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(copy).absolutePath()));
    test::stopEngine(*engine);
    AppShareDir::resolve() = AppShareDir::defaultResolver();
}

TEST(PatientRecordStoresOnTheStandin, ALineLoggedOnOneClientReachesTheOthersFirstPageWithTheName)
{
    test::SyncWorld w;
    Client a(w, QStringLiteral("owner"), QStringLiteral("a.db"));
    Client b(w, QStringLiteral("dentist"), QStringLiteral("b.db"));

    Patient p;
    p.id = QStringLiteral("p1");
    p.firstName = QStringLiteral("Sara");
    p.lastName = QStringLiteral("Rahimi");
    p.createdAt = QDateTime::currentDateTime();
    test::run(a.patients->savePatient(p));
    CommunicationEntry e;
    e.id = QStringLiteral("l1");
    e.patientId = QStringLiteral("p1");
    e.channel = QStringLiteral("email");
    e.subject = QStringLiteral("Your visit");
    e.body = QStringLiteral("Tomorrow at 10");
    e.status = QStringLiteral("sent");
    e.sentAt = QDateTime::currentDateTime();
    test::run(a.log->log(e));
    ASSERT_TRUE(a.settle());
    ASSERT_EQ(w.serverRows(QStringLiteral("communication_log")).size(), 1) << w.standin.log().toStdString();

    test::run(b.engine->syncNow()); // nothing of its own to send: one whole cycle
    const auto page = test::run(b.log->getRecent({}, false, 20));
    ASSERT_EQ(page.size(), 1);
    EXPECT_EQ(page[0].id, QStringLiteral("l1"));
    EXPECT_EQ(page[0].patientName, QStringLiteral("Sara Rahimi"));
    EXPECT_EQ(page[0].body, QStringLiteral("Tomorrow at 10"));
    EXPECT_EQ(page[0].sentAt.toSecsSinceEpoch(), e.sentAt.toSecsSinceEpoch());
}
