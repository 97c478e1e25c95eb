#include "data/local/lifecycle/local_data_wipe.h"
#include "lifecycle_fixture.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

const QDateTime kWipe = QDateTime::fromMSecsSinceEpoch(1767225600123, Qt::UTC).toLocalTime();

struct FilesRig {
    std::shared_ptr<db::AppDatabase> db = test::openLifecycleDatabase();
    std::shared_ptr<InMemorySecureStorage> secure = std::make_shared<InMemorySecureStorage>();
    std::shared_ptr<QuarantineSeal> seal = std::make_shared<QuarantineSeal>(secure);
    std::shared_ptr<PreferencesStore> prefs = PreferencesStore::inMemory();
    QString support = test::testAppSupportDir();

    QString at(const QString &relative) const { return QDir(support).filePath(relative); }
    void radiograph(const QString &id, const QString &clinic, const QString &path, const QString &url = {},
                    bool deleted = false)
    {
        test::insertRow(*db, QStringLiteral("radiographs"),
                        {{"id", id},
                         {"clinic_id", clinic},
                         {"patient_id", "pt-" + id},
                         {"local_path", path},
                         {"remote_url", url.isEmpty() ? QVariant() : QVariant(url)},
                         {"deleted", deleted ? 1 : 0}});
    }
    QStringList deviceOnlyIds(std::optional<QString> keep = std::nullopt)
    {
        QStringList ids;
        for (const auto &r : test::run(LocalDataWipe::deviceOnlyFiles(*db, keep)))
            ids.append(r.table + QLatin1Char('/') + r.id + (r.url ? QStringLiteral("+url") : QString()));
        return ids;
    }
    ClinicFilesSetAside setAside(QSet<QString> referenced, std::vector<DeviceOnlyFile> records = {},
                                 LocalDataWipe::Stop stop = {})
    {
        return test::run(LocalDataWipe::setAsideClinicFiles(support, stop, QStringLiteral("A"), referenced, records,
                                                            prefs, kWipe, seal));
    }
    int sweep(QSet<QString> referenced = {})
    {
        return test::run(LocalDataWipe::sweepSetAside(
            support, prefs, [referenced]() -> QCoro::Task<QSet<QString>> { co_return QSet<QString>(referenced); }, seal));
    }
};

void setModified(const QString &path, const QDateTime &time)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
}

} // namespace

TEST(ClinicFiles, DeviceOnlyFilesAreThoseTheBackendDoesNotHaveYet)
{
    FilesRig rig;
    rig.radiograph("local", "A", "/f/local.png");
    rig.radiograph("uploaded", "A", "/f/up.png", "https://r2/up.png");
    rig.radiograph("queued", "A", "/f/q.png", "https://r2/q.png");
    rig.radiograph("deleted", "A", "/f/d.png", {}, true);
    rig.radiograph("kept", "B", "/f/b.png");
    test::queueChange(*rig.db, "radiographs", "queued", std::nullopt);
    test::insertRow(*rig.db, "prescriptions",
                    {{"id", "rx"},
                     {"clinic_id", "A"},
                     {"patient_id", "pt"},
                     {"images_json",
                      "[{\"path\":\"/f/rx1.png\"},{\"path\":\"/f/rx2.png\",\"url\":\"https://r2/rx2\"},"
                      "{\"url\":\"https://r2/only\"}]"}});
    test::insertRow(
        *rig.db, "pathology_cases",
        {{"id", "pc"},
         {"clinic_id", "A"},
         {"patient_id", "pt"},
         {"images_json", "[{\"file_path\":\"/f/c.jpg\"},{\"file_path\":\"https://x/c.jpg\"},{\"file_path\":\"\"}]"}});

    EXPECT_EQ(rig.deviceOnlyIds(),
              (QStringList{"radiographs/local", "radiographs/queued+url", "radiographs/kept", "prescriptions/rx",
                           "pathology_cases/pc"}));
    EXPECT_EQ(rig.deviceOnlyIds(QStringLiteral("B")),
              (QStringList{"radiographs/local", "radiographs/queued+url", "prescriptions/rx", "pathology_cases/pc"}));

    const auto referenced = test::run(LocalDataWipe::referencedPaths(*rig.db));
    EXPECT_EQ(referenced,
              (QSet<QString>{"/f/local.png", "/f/up.png", "/f/q.png", "/f/d.png", "/f/b.png", "/f/rx1.png",
                             "/f/rx2.png", "/f/c.jpg"}))
        << "deleted rows still reference their files; web links are not paths";

    EXPECT_EQ(LocalDataWipe::consultLocalImagePaths(QStringLiteral("{\"file_path\":\"/a\"}")), QStringList());
    EXPECT_EQ(LocalDataWipe::consultLocalImagePaths(QStringLiteral("not json")), QStringList());

    const QString real = test::writeFile(rig.at("radiographs/x.png"));
    const auto kept = LocalDataWipe::existing(
        {DeviceOnlyFile{"A", "1", real, {}, "radiographs", {}}, DeviceOnlyFile{"A", "2", real, {}, "radiographs", {}},
         DeviceOnlyFile{"A", "3", rig.at("radiographs/none.png"), {}, "radiographs", {}}});
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].id, QStringLiteral("1"));
}

TEST(ClinicFiles, ForeignOwnerNamesWhoElseOwnsTheData)
{
    struct Case {
        const char *name;
        std::function<void(db::SqlExecutor &)> seed;
        std::optional<QString> owner;
    };
    const std::vector<Case> cases{
        {"empty database", [](db::SqlExecutor &) {}, std::nullopt},
        {"only checkpoints",
         [](db::SqlExecutor &db) { test::run(db.insert(db::syncCheckpointSet("patients", std::nullopt))); },
         QStringLiteral("(unknown)")},
        {"outbox naming no clinic", [](db::SqlExecutor &db) { test::queueChange(db, "patients", "x", "{}"); },
         QStringLiteral("(unknown)")},
        {"own rows only, with state",
         [](db::SqlExecutor &db) {
             test::insertRow(db, "patients", {{"id", "p"}, {"clinic_id", "A"}});
             test::queueChange(db, "patients", "x", "{}");
         },
         std::nullopt},
        {"another clinic's row",
         [](db::SqlExecutor &db) {
             test::insertRow(db, "patients", {{"id", "p"}, {"clinic_id", "A"}});
             test::insertRow(db, "ledger_entries", {{"id", "l"}, {"clinic_id", "B"}});
         },
         QStringLiteral("B")},
        {"another clinic's settings",
         [](db::SqlExecutor &db) {
             test::insertRow(db, "clinic_settings", {{"id", "C"}});
         },
         QStringLiteral("C")},
        {"pending and empty keys are ignored",
         [](db::SqlExecutor &db) {
             test::insertRow(db, "patients", {{"id", "p1"}, {"clinic_id", "pending:B"}});
             test::insertRow(db, "patients", {{"id", "p2"}, {"clinic_id", ""}});
         },
         std::nullopt},
        {"outbox of another clinic",
         [](db::SqlExecutor &db) { test::queueChange(db, "patients", "x", test::clinicPayload("D")); },
         QStringLiteral("D")},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto db = test::openLifecycleDatabase(QStringLiteral("owner-%1.db").arg(n++));
        c.seed(*db);
        EXPECT_EQ(test::run(LocalDataWipe::foreignOwner(*db, QStringLiteral("A"))), c.owner);
    }
}

TEST(ClinicFiles, UnreferencedFolderBecomesATombstoneAndTheNextSweepDeletesIt)
{
    FilesRig rig;
    test::writeFile(rig.at("radiographs/p/a.png"));
    test::writeFile(rig.at("dicom_incoming/x.dcm"));
    const QString device = test::writeFile(rig.at("documents/only-here.pdf"));
    const QString transcript = test::writeFile(rig.at("orvik_logs/ai_transcript.jsonl"));

    const auto unreferenced = LocalDataWipe::unreferencedFiles(rig.support, {}, QStringLiteral("A"));
    EXPECT_EQ(unreferenced.size(), 3u);
    EXPECT_TRUE(unreferenced[0].id.isEmpty() && unreferenced[0].table.isEmpty());

    const auto result = rig.setAside({}, {DeviceOnlyFile{"A", "d1", device, "pt", "patient_documents", {}}});
    EXPECT_EQ(result.keptAside, 1);
    const QString ms = QString::number(kWipe.toMSecsSinceEpoch());
    EXPECT_EQ(result.setAside,
              (QStringList{"radiographs.wiped-" + ms, "documents.wiped-" + ms, "dicom_incoming.wiped-" + ms}));
    EXPECT_TRUE(result.leftForSweep.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(rig.at("quarantine/A/documents/only-here.pdf")));
    EXPECT_FALSE(QFileInfo::exists(transcript));
    EXPECT_FALSE(rig.prefs->containsKey(kFileSweepKey));

    EXPECT_EQ(rig.sweep(), 3);
    for (const auto &name : result.setAside)
        EXPECT_FALSE(QFileInfo::exists(rig.at(name)));
    EXPECT_TRUE(QFileInfo::exists(rig.at("quarantine/A/documents/only-here.pdf")));
}

TEST(ClinicFiles, AReferencedFolderStaysAndIsSweptByAgeKeepingReferencedAndLedgerFiles)
{
    FilesRig rig;
    const QString referenced = test::writeFile(rig.at("documents/kept.pdf"));
    const QString old = test::writeFile(rig.at("documents/old.pdf"));
    const QString fresh = test::writeFile(rig.at("documents/new.pdf"));
    const QString waiting = test::writeFile(rig.at("documents/waiting.pdf"));
    setModified(referenced, kWipe.addDays(-3));
    setModified(old, kWipe.addDays(-2));
    setModified(fresh, kWipe.addSecs(60));
    setModified(waiting, kWipe.addDays(-2));

    const auto result = rig.setAside({referenced});
    EXPECT_EQ(result.leftForSweep, QStringList{"documents"});
    EXPECT_EQ(LocalDataWipe::readSweep(*rig.prefs).value("documents"), kWipe);

    // a ledger file waits for its quarantine: held here by a row that still names it
    LocalDataWipe::recordDeviceOnly(*rig.prefs, {DeviceOnlyFile{"A", "w", waiting, {}, "patient_documents", {}}}, "A");
    EXPECT_EQ(rig.sweep({referenced, waiting}), 1);
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_TRUE(QFileInfo::exists(referenced));
    EXPECT_TRUE(QFileInfo::exists(fresh));
    EXPECT_TRUE(QFileInfo::exists(waiting));
    EXPECT_TRUE(rig.prefs->containsKey(kFileSweepKey)) << "not clean while a ledger file remains";

    // once the row is gone the file is quarantined and the folder is clean
    EXPECT_EQ(rig.sweep({referenced}), 0);
    EXPECT_TRUE(QFileInfo::exists(rig.at("quarantine/A/documents/waiting.pdf")));
    EXPECT_FALSE(rig.prefs->containsKey(kFileSweepKey));
}

TEST(ClinicFiles, SweepRecordKeepsTheLaterTimeAndDropsWhatItCannotRead)
{
    FilesRig rig;
    LocalDataWipe::recordLeftovers(*rig.prefs, kWipe, {"radiographs"});
    LocalDataWipe::recordLeftovers(*rig.prefs, kWipe.addDays(-1), {"radiographs", "documents"});
    auto record = LocalDataWipe::readSweep(*rig.prefs);
    EXPECT_EQ(record.value("radiographs"), kWipe);
    EXPECT_EQ(record.value("documents"), kWipe.addDays(-1));

    rig.prefs->setString(kFileSweepKey,
                         "{\"radiographs\":\"2026-01-01T00:00:00.000Z\",\"photos\":\"2026-01-01T00:00:00.000Z\","
                         "\"documents\":\"yesterday\",\"consult_images\":5}");
    record = LocalDataWipe::readSweep(*rig.prefs);
    EXPECT_EQ(record.keys(), QStringList{"radiographs"});
    rig.prefs->setString(kFileSweepKey, "[1]");
    EXPECT_TRUE(LocalDataWipe::readSweep(*rig.prefs).isEmpty());
    EXPECT_FALSE(LocalDataWipe::isTombstone("photos.wiped-1"));
    EXPECT_TRUE(LocalDataWipe::isTombstone("consult_images.wiped-1767225600123"));
}

TEST(ClinicFiles, StopBeforeTheFoldersLeavesThemAllForTheSweep)
{
    FilesRig rig;
    const QString device = test::writeFile(rig.at("radiographs/a.png"));
    test::writeFile(rig.at("consult_images/c.jpg"));
    const QString transcript = test::writeFile(rig.at("orvik_logs/ai_transcript.jsonl"));

    const auto result = rig.setAside({}, {DeviceOnlyFile{"A", "r", device, {}, "radiographs", {}}}, [] { return true; });
    EXPECT_EQ(result.keptAside, 0);
    EXPECT_TRUE(result.setAside.isEmpty());
    EXPECT_EQ(result.leftForSweep, (QStringList{"radiographs", "consult_images"}));
    EXPECT_TRUE(QFileInfo::exists(device));
    EXPECT_TRUE(QFileInfo::exists(transcript));
    EXPECT_EQ(LocalDataWipe::readSweep(*rig.prefs).keys(), (QStringList{"consult_images", "radiographs"}));
    EXPECT_EQ(LocalDataWipe::pendingDeviceOnly(*rig.prefs).size(), 1u);
}
