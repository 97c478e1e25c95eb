#include "core/di/service_locator.h"
#include "core/json/indented_json.h"
#include "data/local/schema/schema.h"
#include "data/local/session/clinic_session.h"
#include "data/local/table/companion.h"
#include "data/local/tables/audit_log_table.h"
#include "data/local/tables/outbox_entries_table.h"
#include "data/repositories/standin_device_fixture.h"
#include "data/repositories/store_world.h"
#include "data/services/clinic_data_export.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_fixture.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

const QDateTime kT1 = QDateTime::fromMSecsSinceEpoch(1772701623000, Qt::UTC);
const QDateTime kT2 = QDateTime::fromMSecsSinceEpoch(1772788023000, Qt::UTC);

// A device's database and an engine without a backend, a manager signed in to clinic "a1b2".
struct ExportWorld : test::StoreWorld {
    ExportWorld() : StoreWorld(QStringLiteral("export.db"))
    {
        ClinicSession::instance().clinicId = QStringLiteral("a1b2");
        ClinicSession::instance().userId = QStringLiteral("u-1");
        ClinicSession::instance().role = UserRole::manager;
    }
    ~ExportWorld() { ClinicSession::instance().role = UserRole::receptionist; }
    void insert(const char *table, std::initializer_list<std::pair<QString, QVariant>> values)
    {
        for (const db::TableDef *t : db::allTables())
            if (t->sqlName == QLatin1String(table))
                test::run(db->insert(db::Companion::of(*t, values)));
    }
    void seed()
    {
        insert("families", {{"id", "fam-1"}, {"head_of_household_patient_id", "p-1"}, {"account_balance", 12.5},
                            {"created_at", kT1}, {"clinic_id", "a1b2"}, {"updated_at", kT2}, {"deleted", false}});
        insert("families", {{"id", "fam-x"}, {"created_at", kT1}, {"clinic_id", "other"}, {"updated_at", kT2}});
        insert("families", {{"id", "fam-d"}, {"created_at", kT1}, {"clinic_id", "a1b2"}, {"updated_at", kT2}, {"deleted", true}});
        insert("perio_exams", {{"id", "ex-1"}, {"patient_id", "p-1"}, {"date_recorded", kT1}, {"created_by", "u-1"},
                               {"clinic_id", "a1b2"}, {"updated_at", kT2}});
        insert("perio_exams", {{"id", "ex-2"}, {"patient_id", "p-1"}, {"date_recorded", kT1}, {"clinic_id", "a1b2"},
                               {"updated_at", kT2}, {"deleted", true}});
        for (const char *id : {"pm-1", "pm-2"})
            insert("perio_measurements",
                   {{"id", id}, {"exam_id", QString::fromLatin1(id) == QLatin1String("pm-1") ? "ex-1" : "ex-2"},
                    {"tooth_number", 16}, {"probing_depths_json", "[3,2,3,3,2,3]"}, {"bleeding_sites_json", "[]"},
                    {"suppuration_sites_json", "[]"}, {"mobility", 1}, {"clinic_id", "a1b2"}, {"updated_at", kT2}});
    }
};

// Counts the statements that reach the database.
class ReadSpy final : public db::SqlExecutor {
public:
    explicit ReadSpy(db::SqlExecutor &inner) : inner_(inner) { }
    int statements = 0;
    QCoro::Task<db::ExecResult> run(db::Statement statement) override
    {
        ++statements;
        return inner_.run(std::move(statement));
    }
    QCoro::Task<> transaction(std::function<QCoro::Task<>(db::SqlExecutor &)> body) override
    {
        ++statements;
        return inner_.transaction(std::move(body));
    }

private:
    db::SqlExecutor &inner_;
};

class RecordingFolders final : public DocumentFolders {
public:
    std::optional<QString> down;
    std::optional<QString> docs;
    std::optional<QString> downloads() const override { return down; }
    std::optional<QString> documents() const override { return docs; }
};

class RecordingOpener final : public FileOpener {
public:
    QStringList opened;
    void open(const QString &path) override { opened << path; }
};

} // namespace

TEST(ClinicDataExport, TheBundleMatchesTheGoldenFileOfASmallClinic)
{
    ExportWorld w;
    w.seed();
    ExportSyncState never;
    never.unsyncedChanges = 2;
    const json::Object bundle = test::run(ClinicDataExportService::buildBundle(
        *w.db, QStringLiteral("1.4.2"), QStringLiteral("a1b2"), QDateTime(QDate(2026, 3, 5), QTime(9, 7, 3), Qt::UTC), never));
    QFile golden(test::sourcePath(QStringLiteral("data/services/fixtures/clinic_export_small.json")));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(json::writeIndented(bundle, 2), QString::fromUtf8(golden.readAll()));

    // a row without a clinic id is exported
    w.insert("clinic_settings", {{"id", "a1b2"}, {"updated_at", kT2}});
    const json::Object again = test::run(ClinicDataExportService::buildBundle(
        *w.db, QString(), QStringLiteral("a1b2"), QDateTime::currentDateTimeUtc(), never));
    EXPECT_EQ(again.value(QStringLiteral("counts")).toObject().value(QStringLiteral("clinic_settings")).toInteger(), 1);
}

TEST(ClinicDataExport, FileNamesAndTheSyncStateOfAClinicThatNeverSynced)
{
    const QDateTime at(QDate(2026, 3, 5), QTime(9, 7, 3)); // local time
    EXPECT_EQ(ClinicDataExport::exportFilename(QStringLiteral("a1b2"), at), QStringLiteral("clinic-export-a1b2-20260305-090703.json"));
    EXPECT_EQ(ClinicDataExport::exportFilename(QStringLiteral("  "), at), QStringLiteral("clinic-export-20260305-090703.json"));
    EXPECT_EQ(ClinicDataExport::exportFilename(QStringLiteral(" my clinic//north  wing "), at),
              QStringLiteral("clinic-export-my_clinic_north_wing-20260305-090703.json"));

    ExportWorld w;
    const ExportSyncState state = test::run(ClinicDataExport::syncStateOf(*w.engine, *w.db));
    EXPECT_FALSE(state.lastSyncedAt);
    EXPECT_EQ(json::write(state.toJson()),
              QStringLiteral("{\"last_synced_at\":null,\"server_changes_through\":null,\"unsynced_changes\":0,"
                             "\"held_changes\":0,\"parked_changes\":0,\"all_changes_synced\":false}"));
}

TEST(ClinicDataExport, OnlyAnAdminExportsAndTheAuditRowIsQueuedBeforeTheFile)
{
    ExportWorld w;
    w.seed();
    ClinicSession::instance().role = UserRole::receptionist;
    ReadSpy spy(*w.db);
    EXPECT_THROW(test::run(ClinicDataExport::prepare(*w.engine, spy, QStringLiteral("1.0.0"), QDateTime::currentDateTime())),
                 ClinicExportNeedsAdmin);
    EXPECT_EQ(spy.statements, 0);

    ClinicSession::instance().role = UserRole::owner;
    const auto prepared = test::run(ClinicDataExport::prepare(*w.engine, spy, QStringLiteral("1.0.0"),
                                                              QDateTime(QDate(2026, 3, 5), QTime(9, 7, 3))));
    EXPECT_EQ(prepared.fileName, QStringLiteral("clinic-export-a1b2-20260305-090703.json"));
    EXPECT_TRUE(prepared.bytes.startsWith("{\n  \"schema\": \"orvik.clinic-export/v1\","));
    const QJsonObject parsed = QJsonDocument::fromJson(prepared.bytes).object();
    EXPECT_EQ(parsed.value(QStringLiteral("counts")).toObject().size(), 42);

    const auto outbox = test::run(w.db->select(db::outboxEntriesTable(), {}, {}, QStringLiteral("id")));
    ASSERT_EQ(outbox.size(), 1u);
    const db::OutboxEntry entry = db::OutboxEntry::fromRow(outbox[0]);
    EXPECT_EQ(entry.remoteTable, QStringLiteral("audit_log"));
    const QJsonObject payload = QJsonDocument::fromJson(entry.payload.value_or(QString()).toUtf8()).object();
    EXPECT_EQ(payload.keys(), (QStringList{"at", "clinic_id", "deleted", "entity_table", "id", "operation", "row_id",
                                           "updated_at", "user_id"}));
    EXPECT_EQ(payload.value(QStringLiteral("entity_table")).toString(), QStringLiteral("clinic_data"));
    EXPECT_EQ(payload.value(QStringLiteral("operation")).toString(), QStringLiteral("export"));
    EXPECT_EQ(payload.value(QStringLiteral("row_id")).toString(), QStringLiteral("a1b2"));
    EXPECT_EQ(payload.value(QStringLiteral("user_id")).toString(), QStringLiteral("u-1"));
    EXPECT_TRUE(test::run(w.db->selectOne(db::auditLogTable(), QStringLiteral("id = ?"), {entry.rowId})));
}

TEST(ClinicDataExport, PresentWritesIntoDownloadsElseDocumentsAndOpensTheFile)
{
    ExportWorld w;
    sl().registerSingleton<SyncEngine>(std::shared_ptr<SyncEngine>(w.engine.get(), [](SyncEngine *) {}));
    sl().registerSingleton<db::AppDatabase>(w.db);
    RecordingFolders folders;
    RecordingOpener opener;
    folders.docs = QDir(QDir::homePath()).filePath(QStringLiteral("Documents"));
    ClinicDataExport exporter(folders, opener);

    const QString path = test::run(exporter.present());
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(*folders.docs).absolutePath());
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("clinic-export-a1b2-")));
    EXPECT_EQ(opener.opened, QStringList{path});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("clinic_id")).toString(),
              QStringLiteral("a1b2"));

    folders.down = QDir(QDir::homePath()).filePath(QStringLiteral("Downloads"));
    const QString second = test::run(exporter.present());
    EXPECT_EQ(QFileInfo(second).absolutePath(), QDir(*folders.down).absolutePath());
}

TEST(ClinicDataExport, TheStandinHoldsTheExportsAuditRowAfterThePush)
{
    test::SyncWorld w(QStringLiteral("export-standin.db"));
    test::StandinDevice device(w, QStringLiteral("owner"), QStringLiteral("export-device.db"));
    test::run(ClinicDataExport::recordExport(*device.engine, w.clinicId, device.session.userId));
    const auto outbox = test::run(device.db->select(db::outboxEntriesTable(), {}, {}, QStringLiteral("id")));
    ASSERT_EQ(outbox.size(), 1u);
    const QString id = db::OutboxEntry::fromRow(outbox[0]).rowId;
    ASSERT_TRUE(device.settle());
    const QJsonObject row = test::serverRow(w, QStringLiteral("audit_log"), id);
    EXPECT_EQ(row.value(QStringLiteral("entity_table")).toString(), QStringLiteral("clinic_data"));
    EXPECT_EQ(row.value(QStringLiteral("operation")).toString(), QStringLiteral("export"));
    EXPECT_EQ(row.value(QStringLiteral("row_id")).toString(), w.clinicId);
}
