#include "core/errors/app_exception.h"
#include "core/logging/app_logger.h"
#include "core/monitoring/local_write_counter.h"
#include "data/local/lifecycle/disk_sync.h"
#include "data/local/lifecycle/local_clinic_wipe.h"
#include "data/local/lifecycle/local_data_generation.h"
#include "lifecycle_fixture.h"

#include "data/local/database/encrypted_database.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>

using namespace orvik;

namespace {

class FakeEngine : public SyncEngineHandOver {
public:
    QStringList calls;
    bool disposeFails = false;
    QCoro::Task<> dispose() override
    {
        calls.append(QStringLiteral("dispose"));
        if (disposeFails)
            throw StateError(QStringLiteral("engine stuck"));
        co_return;
    }
    QCoro::Task<> quiesce() override
    {
        calls.append(QStringLiteral("quiesce"));
        co_return;
    }
    void resetLocalState() override { calls.append(QStringLiteral("reset")); }
    void forgetLocalWrites() override { calls.append(QStringLiteral("forget")); }
};

struct WipeRig {
    std::shared_ptr<db::AppDatabase> db = test::openLifecycleDatabase();
    std::shared_ptr<InMemorySecureStorage> secure = std::make_shared<InMemorySecureStorage>();
    std::shared_ptr<PreferencesStore> prefs = PreferencesStore::inMemory();
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
    FakeClock clock;
    QString support = test::testAppSupportDir();
    QString share = QDir(test::testHome()).filePath(QStringLiteral("share"));
    bool folderFails = false;
    bool configCleared = false;
    int notificationsCancelled = 0;
    QStringList swept;
    LocalClinicWipeServices::SetAside setAside;

    QString at(const QString &relative) const { return QDir(support).filePath(relative); }

    LocalClinicWipeServices services()
    {
        LocalClinicWipeServices s;
        s.database = db;
        s.preferences = prefs;
        s.seal = std::make_shared<QuarantineSeal>(secure);
        s.engine = engine;
        s.supportFolder = [this]() -> QCoro::Task<QString> {
            if (folderFails)
                throw StateError(QStringLiteral("no folder"));
            co_return QString(support);
        };
        s.shareFolder = [this]() -> QCoro::Task<QString> { co_return QString(share); };
        s.cancelNotifications = [this]() -> QCoro::Task<> {
            ++notificationsCancelled;
            co_return;
        };
        s.clearClinicConfig = [this] { configCleared = true; };
        s.setAside = setAside;
        s.clock = &clock;
        return s;
    }

    void wipe(const QString &wiped, const QString &next, bool purge = false)
    {
        LocalClinicWipeOptions options;
        options.purge = purge;
        options.sweep = [this](QString folder) -> QCoro::Task<> {
            swept.append(folder);
            co_return;
        };
        test::run(wipeLocalClinicData(wiped, next, options, services()));
    }

    QStringList quarantine(const QString &clinic)
    {
        return test::quarantineLines(secure,
                                     at(QStringLiteral("quarantine/") + clinic + QStringLiteral("/outbox.jsonl")));
    }
};

QString lastLocalDataLine()
{
    const auto lines = AppLogger::recentLines();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (it->contains(QStringLiteral("[ORVIK/LocalData]")))
            return *it;
    return {};
}

// Clinic A's and clinic B's rows, unsent changes and files.
void seedAandB(WipeRig &rig)
{
    for (const auto &c : {QStringLiteral("A"), QStringLiteral("B")}) {
        test::insertRow(*rig.db, "patients", {{"id", "p" + c}, {"clinic_id", c}});
        test::queueChange(*rig.db, "patients", "p" + c, test::clinicPayload(c, "p" + c));
    }
    test::queueChange(*rig.db, "audit_log", "log1", test::clinicPayload("A"));
    const QString own = test::writeFile(rig.at("radiographs/a-only.png"));
    test::insertRow(*rig.db, "radiographs",
                    {{"id", "ra"}, {"clinic_id", "A"}, {"patient_id", "pA"}, {"local_path", own}});
    const QString kept = test::writeFile(rig.at("radiographs/b.png"));
    test::insertRow(
        *rig.db, "radiographs",
        {{"id", "rb"}, {"clinic_id", "B"}, {"patient_id", "pB"}, {"local_path", kept}, {"remote_url", "https://r2/b"}});
    test::writeFile(rig.at("documents/stray.pdf"));
}

} // namespace

TEST(LocalClinicWipe, ClinicChangeKeepsTheNextClinicsDataAndQuarantinesTheOthersUnsentChanges)
{
    WipeRig rig;
    seedAandB(rig);
    const auto staleTag = LocalDataGeneration::capture();
    const auto floorBefore = LocalDataGeneration::floor();
    LocalWriteCounter::instance().count();

    rig.wipe("A", "B");

    EXPECT_TRUE(LocalDataGeneration::isStale(staleTag));
    EXPECT_GT(LocalDataGeneration::floor(), floorBefore);
    EXPECT_FALSE(LocalDataGeneration::handOverPending());
    EXPECT_EQ(rig.engine->calls, (QStringList{"dispose", "quiesce", "reset", "forget"}));
    EXPECT_TRUE(LocalWriteCounter::instance().byHour().isEmpty());
    EXPECT_EQ(test::countRows(*rig.db, "patients"), 1);
    EXPECT_EQ(test::countRows(*rig.db, "patients", "clinic_id = 'B'"), 1);
    EXPECT_EQ(test::countRows(*rig.db, "radiographs"), 1);
    EXPECT_EQ(test::countRows(*rig.db, "outbox_entries"), 1);
    EXPECT_EQ(test::countRows(*rig.db, "outbox_entries", "row_id = 'pB'"), 1);

    const auto lines = rig.quarantine("A");
    ASSERT_EQ(lines.size(), 1) << "A's unsent change, never its audit log";
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("{\"table\":\"patients\",\"row_id\":\"pA\"")));
    EXPECT_FALSE(QFileInfo::exists(rig.at("quarantine/B")));

    // A's device-only radiograph and the stray file are kept aside; B's referenced file keeps its folder
    EXPECT_TRUE(QFileInfo::exists(rig.at("quarantine/A/radiographs/a-only.png")));
    EXPECT_TRUE(QFileInfo::exists(rig.at("quarantine/_unknown_/documents/stray.pdf")))
        << "B's rows are on the device too, so a file no row names has no known owner";
    EXPECT_TRUE(QFileInfo::exists(rig.at("radiographs/b.png")));
    EXPECT_EQ(LocalDataWipe::readSweep(*rig.prefs).keys(), QStringList{"radiographs"});
    EXPECT_EQ(rig.swept, QStringList{rig.support});
    EXPECT_TRUE(rig.configCleared);
    EXPECT_EQ(rig.notificationsCancelled, 1);

    const QString line = lastLocalDataLine();
    EXPECT_TRUE(line.contains(QStringLiteral("clinic changed A → B: cleared %1 tables / ").arg(db::allTables().size())))
        << line.toStdString();
    EXPECT_TRUE(
        line.endsWith(QStringLiteral("files: 2 kept aside (device-only), 1 folders set aside, 1 left for the sweep")))
        << line.toStdString();
}

TEST(LocalClinicWipe, RemovedDeviceEmptiesEverythingButKeepsUnsentChangesAside)
{
    WipeRig rig;
    seedAandB(rig);
    test::writeFile(rig.at("quarantine/A/manifest.jsonl"));
    test::writeFile(rig.at("quarantine/A/radiographs/earlier.png"));
    test::writeFile(rig.share + "/copy.pdf");
    rig.prefs->setString("default_provider_id", "prov");

    rig.wipe("A", QString(), true);

    for (const auto *t : db::allTables())
        EXPECT_EQ(test::countRows(*rig.db, t->sqlName), 0) << t->sqlName.toStdString();
    EXPECT_EQ(rig.quarantine("A").size(), 1) << "the removed clinic's own unsent change is kept";
    EXPECT_EQ(rig.quarantine("B").size(), 1);
    EXPECT_FALSE(QFileInfo::exists(rig.at("quarantine/A/radiographs"))) << "its files are purged";
    EXPECT_FALSE(QFileInfo::exists(rig.at("quarantine/A/manifest.jsonl")));
    EXPECT_FALSE(QFileInfo::exists(rig.share));
    EXPECT_FALSE(rig.prefs->containsKey("default_provider_id"));
    // A's own device-only radiograph is dropped on a purge; the file of no known owner is kept aside
    EXPECT_FALSE(QFileInfo::exists(rig.at("quarantine/A/radiographs/a-only.png")));
    EXPECT_TRUE(QFileInfo::exists(rig.at("quarantine/_unknown_/documents/stray.pdf")));
    EXPECT_TRUE(LocalDataWipe::pendingDeviceOnly(*rig.prefs).empty());

    const QString line = lastLocalDataLine();
    EXPECT_TRUE(line.contains(QStringLiteral("device removed from A: cleared "))) << line.toStdString();
    EXPECT_TRUE(line.endsWith(QStringLiteral("; purged, quarantine removed (unsent changes kept), database compacted")))
        << line.toStdString();
}

TEST(LocalClinicWipe, AGuardedFailureUndoesTheHandOverAndDestroysNothing)
{
    struct Case {
        const char *name;
        std::function<void(WipeRig &)> breakIt;
    };
    const std::vector<Case> cases{
        {"the engine does not stop", [](WipeRig &r) { r.engine->disposeFails = true; }},
        {"the unsent changes cannot be written", [](WipeRig &r) { r.secure->setUnavailable(true); }},
        {"the quarantine folder cannot be created",
         [](WipeRig &r) { test::writeFile(r.at("quarantine"), "a file where the folder goes"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WipeRig rig;
        rig.db = test::openLifecycleDatabase(QStringLiteral("guard-%1.db").arg(QString::fromUtf8(c.name).size()));
        seedAandB(rig);
        c.breakIt(rig);
        const auto tag = LocalDataGeneration::capture();
        const auto floor = LocalDataGeneration::floor();
        EXPECT_ANY_THROW(rig.wipe("A", "B"));
        EXPECT_EQ(LocalDataGeneration::floor(), floor);
        EXPECT_FALSE(LocalDataGeneration::isStale(tag));
        EXPECT_FALSE(LocalDataGeneration::handOverPending());
        EXPECT_EQ(test::countRows(*rig.db, "patients"), 2);
        EXPECT_EQ(test::countRows(*rig.db, "outbox_entries"), 3);
        EXPECT_TRUE(QFileInfo::exists(rig.at("radiographs/a-only.png")));
        EXPECT_FALSE(rig.engine->calls.contains("reset"));
        EXPECT_TRUE(rig.swept.isEmpty());
    }
}

TEST(LocalClinicWipe, WithoutTheSupportFolderTheTablesAreStillCleared)
{
    WipeRig rig;
    test::insertRow(*rig.db, "patients", {{"id", "pA"}, {"clinic_id", "A"}});
    test::writeFile(rig.at("radiographs/a.png"));
    rig.folderFails = true;

    rig.wipe("A", "B");

    EXPECT_EQ(test::countRows(*rig.db, "patients"), 0);
    EXPECT_TRUE(rig.swept.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(rig.at("radiographs/a.png")));
    EXPECT_TRUE(AppLogger::recentLines().join('\n').contains(QStringLiteral("clinic folders not reachable: ")));
    EXPECT_TRUE(lastLocalDataLine().endsWith(
        QStringLiteral("files: 0 kept aside (device-only), 0 folders set aside, 0 left for the sweep")));
}

TEST(LocalClinicWipe, ASlowSetAsideIsCutAtItsLimitAndFinishesInTheBackground)
{
    WipeRig rig;
    test::insertRow(*rig.db, "patients", {{"id", "pA"}, {"clinic_id", "A"}});
    bool finished = false;
    bool stopSeenAtEnd = false;
    rig.setAside = [&](QString, LocalDataWipe::Stop stop, QString, QSet<QString>, std::vector<DeviceOnlyFile>,
                       std::shared_ptr<PreferencesStore>, QDateTime,
                       std::shared_ptr<QuarantineSeal>) -> QCoro::Task<ClinicFilesSetAside> {
        auto waiting = rig.clock.sleep(std::chrono::seconds(8));
        co_await std::move(waiting);
        stopSeenAtEnd = stop();
        finished = true;
        co_return ClinicFilesSetAside{3, {"x"}, {}};
    };

    LocalClinicWipeOptions options;
    options.sweep = [](QString) -> QCoro::Task<> { co_return; };
    auto wiping = wipeLocalClinicData("A", "B", options, rig.services());
    ASSERT_TRUE(test::waitUntil([&] { return rig.clock.pendingSleeps() >= 2; }));
    rig.clock.advance(std::chrono::seconds(5));
    test::run(std::move(wiping));
    EXPECT_FALSE(finished);
    EXPECT_TRUE(lastLocalDataLine().endsWith(
        QStringLiteral("files: 0 kept aside (device-only), 0 folders set aside, 0 left for the sweep (time limit)")))
        << lastLocalDataLine().toStdString();

    rig.clock.advance(std::chrono::seconds(3));
    ASSERT_TRUE(test::waitUntil([&] { return finished; }));
    EXPECT_TRUE(stopSeenAtEnd);
}

TEST(LocalClinicWipe, FilesOfAnUnnamedClinicAreRecordedAsUnknown)
{
    WipeRig rig;
    test::queueChange(*rig.db, "patients", "x", QStringLiteral("{}"));
    const QString stray = test::writeFile(rig.at("dicom_incoming/s.dcm"));
    // the set-aside is stopped at once, so the ledger shows what the guarded phase recorded
    rig.setAside = [](QString, LocalDataWipe::Stop, QString, QSet<QString>, std::vector<DeviceOnlyFile>,
                      std::shared_ptr<PreferencesStore>, QDateTime,
                      std::shared_ptr<QuarantineSeal>) -> QCoro::Task<ClinicFilesSetAside> {
        co_return ClinicFilesSetAside{};
    };

    rig.wipe("A", "B");

    const auto ledger = LocalDataWipe::pendingDeviceOnly(*rig.prefs);
    ASSERT_EQ(ledger.size(), 1u);
    EXPECT_EQ(ledger[0].clinicId, QStringLiteral("(unknown)"));
    EXPECT_EQ(ledger[0].path, stray);
    EXPECT_EQ(rig.quarantine("A").size(), 1) << "an entry naming no clinic goes to the wiped clinic";
}

// A power cut right after the wipe must find the unsent changes in the quarantine: the file and the new
// folders' entries are on the disk before the commit that clears the outbox.
TEST(LocalClinicWipe, TheQuarantineIsOnTheDiskBeforeTheOutboxIsCleared)
{
    WipeRig rig;
    seedAandB(rig);
    QStringList events;
    setDiskSyncObserver([&](const QString &what) { events.append(what); });
    auto sub = rig.db->tableUpdates().listen([&](const QStringList &tables) {
        if (tables.contains(QStringLiteral("outbox_entries")))
            events.append(QStringLiteral("commit outbox_entries"));
    });
    rig.wipe("A", "B");
    setDiskSyncObserver({});

    const qsizetype commit = events.indexOf(QStringLiteral("commit outbox_entries"));
    ASSERT_GE(commit, 0) << events.join('\n').toStdString();
    const QStringList before = events.mid(0, commit);
    EXPECT_TRUE(before.contains(QStringLiteral("file ") + rig.at("quarantine/A/outbox.jsonl")))
        << events.join('\n').toStdString();
    EXPECT_TRUE(before.contains(QStringLiteral("folder ") + rig.at("quarantine/A"))) << "the new file's entry";
    EXPECT_TRUE(before.contains(QStringLiteral("folder ") + rig.at("quarantine"))) << "the new clinic folder's entry";
    EXPECT_TRUE(before.contains(QStringLiteral("folder ") + rig.support)) << "the new quarantine root's entry";
    // the moved radiograph's manifest line went to the disk before the file moved
    const qsizetype manifest = events.indexOf(QStringLiteral("file ") + rig.at("quarantine/A/manifest.jsonl"));
    const qsizetype moved = events.indexOf(QStringLiteral("folder ") + rig.at("quarantine/A/radiographs"));
    ASSERT_GE(manifest, 0);
    EXPECT_GT(moved, manifest);
}

namespace {

const QString kKilledWipeChild = QStringLiteral("LocalClinicWipeChild.DISABLED_WipesAndIsKilledAtItsStep");
const QStringList kUnsentOfA{QStringLiteral("pA1"), QStringLiteral("pA2"), QStringLiteral("pA3")};

void seedUnsent(const QString &dbPath)
{
    auto db = std::make_shared<db::AppDatabase>(db::DatabaseExecutor::forFile(dbPath, std::nullopt));
    for (const QString &id : kUnsentOfA) {
        test::insertRow(*db, "patients", {{"id", id}, {"clinic_id", "A"}});
        test::queueChange(*db, "patients", id, test::clinicPayload("A", id));
    }
    test::insertRow(*db, "patients", {{"id", "pB"}, {"clinic_id", "B"}});
    test::queueChange(*db, "patients", "pB", test::clinicPayload("B", "pB"));
}

} // namespace

// The wipe is killed (SIGKILL, in a child process) at each of its disk syncs and right after its clearing
// commit; the files reopened afterwards hold every unsent change of the wiped clinic in the outbox or in
// the quarantine, never in neither.
TEST(LocalClinicWipe, KilledAtAnyStepEveryUnsentChangeIsInTheOutboxOrTheQuarantine)
{
    const QString key = db::mintCipherKey();
    auto secure = std::make_shared<InMemorySecureStorage>();
    test::run(secure->write(kQuarantineKeyEntry, key));
    int killAt = 1;
    for (;; ++killAt) {
        ASSERT_LT(killAt, 60) << "the wipe never ran to its end";
        const std::string where = "killed at step " + std::to_string(killAt);
        const QString dir = QDir(test::testHome()).filePath(QStringLiteral("killed-wipe-%1").arg(killAt));
        const QString dbPath = dir + QStringLiteral("/wipe.db");
        const QString support = dir + QStringLiteral("/support");
        QDir().mkpath(support);
        seedUnsent(dbPath);

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ORVIK_WIPE_DB"), dbPath);
        env.insert(QStringLiteral("ORVIK_WIPE_SUPPORT"), support);
        env.insert(QStringLiteral("ORVIK_WIPE_KEY"), key);
        env.insert(QStringLiteral("ORVIK_WIPE_KILL_AT"), QString::number(killAt));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=") + kKilledWipeChild, QStringLiteral("--gtest_also_run_disabled_tests")});
        ASSERT_TRUE(child.waitForFinished(60000)) << where;
        const bool killed = child.exitStatus() == QProcess::CrashExit;
        const QString output = QString::fromUtf8(child.readAll());
        if (!killed) {
            ASSERT_EQ(child.exitCode(), 0) << where << "\n" << output.toStdString();
        }

        auto reopened = std::make_shared<db::AppDatabase>(db::DatabaseExecutor::forFile(dbPath, std::nullopt));
        QStringList inOutbox;
        for (const auto &row : test::run(reopened->select(db::outboxEntriesTable())))
            inOutbox << row.text(QStringLiteral("row_id"));
        const QString file = support + QStringLiteral("/quarantine/A/outbox.jsonl");
        const QStringList lines = QFile::exists(file) ? test::quarantineLines(secure, file) : QStringList{};
        for (const QString &id : kUnsentOfA) {
            const bool quarantined = std::any_of(lines.begin(), lines.end(), [&](const QString &line) {
                return line.contains(QStringLiteral("\"row_id\":\"%1\"").arg(id));
            });
            EXPECT_TRUE(inOutbox.contains(id) || quarantined) << where << ": " << id.toStdString() << " is lost";
        }
        EXPECT_TRUE(inOutbox.contains(QStringLiteral("pB"))) << where << ": the next clinic's change stays";
        if (!killed) {
            EXPECT_EQ(inOutbox, QStringList{QStringLiteral("pB")})
                << "a wipe run to its end clears the wiped clinic's changes";
            EXPECT_EQ(lines.size(), kUnsentOfA.size());
            break;
        }
    }
    EXPECT_GT(killAt, 4) << "the wipe has syncs and a commit to be killed at";
}

// Started by the test above in a child process: one wipe of clinic A, killed at the given step.
TEST(LocalClinicWipeChild, DISABLED_WipesAndIsKilledAtItsStep)
{
    const int killAt = qEnvironmentVariableIntValue("ORVIK_WIPE_KILL_AT");
    auto db = std::make_shared<db::AppDatabase>(
        db::DatabaseExecutor::forFile(qEnvironmentVariable("ORVIK_WIPE_DB"), std::nullopt));
    auto secure = std::make_shared<InMemorySecureStorage>();
    test::run(secure->write(kQuarantineKeyEntry, qEnvironmentVariable("ORVIK_WIPE_KEY")));
    const QString support = qEnvironmentVariable("ORVIK_WIPE_SUPPORT");
    FakeClock clock;

    int step = 0;
    const auto stepTaken = [&] {
        if (++step == killAt)
            ::raise(SIGKILL); // as a power cut would: nothing after this runs
    };
    setDiskSyncObserver([&](const QString &) { stepTaken(); });
    auto sub = db->tableUpdates().listen([&](const QStringList &tables) {
        if (tables.contains(QStringLiteral("outbox_entries")))
            stepTaken();
    });

    LocalClinicWipeServices s;
    s.database = db;
    s.preferences = PreferencesStore::inMemory();
    s.seal = std::make_shared<QuarantineSeal>(secure);
    s.engine = std::make_shared<FakeEngine>();
    s.supportFolder = [support]() -> QCoro::Task<QString> { co_return QString(support); };
    const QString share = support + QStringLiteral("/share");
    s.shareFolder = [share]() -> QCoro::Task<QString> { co_return QString(share); };
    s.cancelNotifications = []() -> QCoro::Task<> { co_return; };
    s.clearClinicConfig = [] {};
    s.clock = &clock;
    LocalClinicWipeOptions options;
    options.sweep = [](QString) -> QCoro::Task<> { co_return; };
    test::run(wipeLocalClinicData(QStringLiteral("A"), QStringLiteral("B"), options, s));
    setDiskSyncObserver({});
}
