#include "core/logging/app_logger.h"
#include "core/logging/app_support_dir.h"
#include "data/local/database/app_database.h"
#include "data/local/storage_migrator/app_storage_migrator.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll();
}

QStringList storageLines()
{
    QStringList out;
    const QString marker = QStringLiteral("[ORVIK/Storage] ");
    for (const auto &line : AppLogger::recentLines())
        if (line.contains(marker)) {
            const QString rest = line.mid(line.indexOf(marker) + marker.size());
            out << rest.mid(rest.indexOf(QStringLiteral("  ")) + 2); // past the icon
        }
    return out;
}

// Forwards to the database and keeps every statement it was asked to run.
class RecordingExecutor final : public db::SqlExecutor {
public:
    explicit RecordingExecutor(db::SqlExecutor &inner) : inner_(inner) { }
    QStringList sql;

    QCoro::Task<db::ExecResult> run(db::Statement statement) override
    {
        sql << statement.sql;
        co_return co_await inner_.run(std::move(statement));
    }
    QCoro::Task<> transaction(std::function<QCoro::Task<>(db::SqlExecutor &)> body) override
    {
        co_await inner_.transaction(std::move(body));
    }

private:
    db::SqlExecutor &inner_;
};

struct Fixture {
    QString docs = QDir(test::testHome()).filePath("Documents");
    QString support = QDir(test::testHome()).filePath("support");
    std::unique_ptr<db::AppDatabase> database;
    std::unique_ptr<RecordingExecutor> recorder;
    std::shared_ptr<PreferencesStore> prefs = PreferencesStore::inMemory();

    explicit Fixture(bool withTables = true)
    {
        QDir().mkpath(docs);
        QDir().mkpath(support);
        static int opened = 0;
        const QString file = QStringLiteral("paths-%1.db").arg(++opened);
        auto executor = db::DatabaseExecutor::forFile(QDir(test::testHome()).filePath(file), QStringLiteral("k"));
        executor->setOpenHook([withTables](db::SqliteConnection &c) {
            if (!withTables)
                return;
            c.execute("CREATE TABLE radiographs (id TEXT PRIMARY KEY, local_path TEXT)");
            c.execute("CREATE TABLE patient_documents (id TEXT PRIMARY KEY, local_path TEXT)");
        });
        database = std::make_unique<db::AppDatabase>(executor, false);
        recorder = std::make_unique<RecordingExecutor>(*database);
    }

    AppStorageMigrator migrator() { return AppStorageMigrator(docs, support, *recorder, *prefs); }
    void migrate()
    {
        auto m = migrator();
        test::run(m.migrate());
    }
    void addRow(const QString &table, const QString &id, const QVariant &path)
    {
        test::run(database->execute("INSERT INTO " + table + " (id, local_path) VALUES (?, ?)", {id, path}, {table}));
    }
    QVariant pathOf(const QString &table, const QString &id)
    {
        const auto rs = test::run(database->query("SELECT local_path FROM " + table + " WHERE id = ?", {id}));
        return rs.rows.empty() ? QVariant(QStringLiteral("<no row>")) : rs.rows.front().front();
    }
    QString d(const QString &rest) const { return docs + "/" + rest; }
    QString s(const QString &rest) const { return support + "/" + rest; }
};

} // namespace

TEST(AppStorageMigrator, MovesTheFiveFoldersAndRewritesTheirPaths)
{
    Fixture f;
    writeFile(f.d("radiographs/p1/bw.png"), "bw");
    writeFile(f.d("radiographs/pano.png"), "pano");
    writeFile(f.d("documents/p1/consent.pdf"), "consent");
    writeFile(f.d("dicom_incoming/1.dcm"), "dcm");
    writeFile(f.d("demo_images/demo.jpg"), "demo");
    writeFile(f.d("orvik_logs/app.log"), "old log");
    writeFile(f.s("orvik_logs/app.log"), "current log");
    writeFile(f.d("Invoices/keep.pdf"), "not ours");

    f.addRow("radiographs", "r1", f.d("radiographs/pano.png"));
    f.addRow("radiographs", "r2", "/elsewhere/pano.png");
    f.addRow("radiographs", "r3", "");
    f.addRow("radiographs", "r4", QVariant());
    f.addRow("radiographs", "r5", f.docs + "2/x.png"); // a sibling folder that only shares the prefix
    f.addRow("radiographs", "r6", f.docs);
    f.addRow("patient_documents", "d1", f.d("documents/p1/consent.pdf"));
    f.prefs->setString("radiograph_watch_folder", f.d("Scans/today"));

    f.migrate();

    EXPECT_EQ(readFile(f.s("radiographs/p1/bw.png")), "bw");
    EXPECT_EQ(readFile(f.s("radiographs/pano.png")), "pano");
    EXPECT_EQ(readFile(f.s("documents/p1/consent.pdf")), "consent");
    EXPECT_EQ(readFile(f.s("dicom_incoming/1.dcm")), "dcm");
    EXPECT_EQ(readFile(f.s("demo_images/demo.jpg")), "demo");
    EXPECT_EQ(readFile(f.s("orvik_logs/app.log")), "current log");
    EXPECT_EQ(readFile(f.s("orvik_logs/app.log.old")), "old log");
    for (const auto &name : AppStorageMigrator::folders())
        EXPECT_FALSE(QFileInfo::exists(f.d(name))) << name.toStdString();
    EXPECT_EQ(readFile(f.d("Invoices/keep.pdf")), "not ours");
    EXPECT_FALSE(QFileInfo::exists(f.s("Invoices")));

    EXPECT_EQ(f.pathOf("radiographs", "r1"), f.s("radiographs/pano.png"));
    EXPECT_EQ(f.pathOf("radiographs", "r2"), "/elsewhere/pano.png");
    EXPECT_EQ(f.pathOf("radiographs", "r3"), "");
    EXPECT_TRUE(f.pathOf("radiographs", "r4").isNull());
    EXPECT_EQ(f.pathOf("radiographs", "r5"), f.docs + "2/x.png");
    EXPECT_EQ(f.pathOf("radiographs", "r6"), f.docs);
    EXPECT_EQ(f.pathOf("patient_documents", "d1"), f.s("documents/p1/consent.pdf"));
    EXPECT_EQ(f.prefs->getString("radiograph_watch_folder"), f.s("Scans/today"));
    EXPECT_EQ(storageLines(), QStringList{"Moved app files out of Documents into " + f.support});

    // a second start finds nothing to do
    AppLogger::resetForTests();
    f.migrate();
    EXPECT_TRUE(storageLines().isEmpty());
    EXPECT_EQ(f.pathOf("radiographs", "r1"), f.s("radiographs/pano.png"));
}

TEST(AppStorageMigrator, SameFolderDoesNothing)
{
    Fixture f;
    writeFile(f.d("radiographs/a.png"), "a");
    f.prefs->setString("radiograph_watch_folder", f.d("Scans"));
    auto m = AppStorageMigrator(f.docs + "/./", f.docs, *f.recorder, *f.prefs);
    test::run(m.migrate());
    EXPECT_TRUE(QFileInfo::exists(f.d("radiographs/a.png")));
    EXPECT_TRUE(f.recorder->sql.isEmpty());
    EXPECT_EQ(f.prefs->getString("radiograph_watch_folder"), f.d("Scans"));
    EXPECT_TRUE(storageLines().isEmpty());
}

TEST(AppStorageMigrator, NothingToMoveStillRewritesPaths)
{
    Fixture f;
    f.addRow("patient_documents", "d1", f.d("documents/x.pdf"));
    f.prefs->setString("radiograph_watch_folder", f.d("Scans"));
    f.migrate();
    EXPECT_EQ(f.recorder->sql.size(), 2);
    EXPECT_TRUE(f.recorder->sql.value(0).startsWith("UPDATE radiographs SET local_path = ? || substr(local_path, ?)"));
    EXPECT_TRUE(f.recorder->sql.value(1).startsWith("UPDATE patient_documents "));
    EXPECT_EQ(f.pathOf("patient_documents", "d1"), f.s("documents/x.pdf"));
    EXPECT_EQ(f.prefs->getString("radiograph_watch_folder"), f.s("Scans"));
    EXPECT_TRUE(storageLines().isEmpty());
}

TEST(AppStorageMigrator, ClashesKeepTheSupportCopyAndSetTheOldOneAside)
{
    Fixture f;
    writeFile(f.d("radiographs/a.png"), "from documents");
    writeFile(f.s("radiographs/a.png"), "in support");
    writeFile(f.s("radiographs/a.png.old"), "set aside before");
    writeFile(f.d("documents/p1/consent.pdf"), "documents consent");
    writeFile(f.d("documents/p1/other.pdf"), "other");
    writeFile(f.s("documents/p1/consent.pdf"), "support consent");

    f.migrate();

    EXPECT_EQ(readFile(f.s("radiographs/a.png")), "in support");
    EXPECT_EQ(readFile(f.s("radiographs/a.png.old")), "set aside before");
    EXPECT_EQ(readFile(f.s("radiographs/a.png.old-2")), "from documents");
    EXPECT_EQ(readFile(f.s("documents/p1/consent.pdf")), "support consent");
    EXPECT_EQ(readFile(f.s("documents/p1/consent.pdf.old")), "documents consent");
    EXPECT_EQ(readFile(f.s("documents/p1/other.pdf")), "other");
    EXPECT_FALSE(QFileInfo::exists(f.d("radiographs")));
    EXPECT_FALSE(QFileInfo::exists(f.d("documents")));
}

TEST(AppStorageMigrator, CopiesWhenARenameFails)
{
    Fixture f;
    writeFile(f.d("radiographs/a.png"), "a");
    writeFile(f.d("dicom_incoming/1.dcm"), "dcm");
    QStringList renames;
    auto m = f.migrator();
    m.setRenamer([&renames](const QString &from, const QString &) -> std::optional<QString> {
        renames << QFileInfo(from).fileName();
        return QStringLiteral("Invalid cross-device link");
    });
    test::run(m.migrate());
    EXPECT_EQ(renames, (QStringList{"a.png", "1.dcm"}));
    EXPECT_EQ(readFile(f.s("radiographs/a.png")), "a");
    EXPECT_EQ(readFile(f.s("dicom_incoming/1.dcm")), "dcm");
    EXPECT_FALSE(QFileInfo::exists(f.d("radiographs")));
    EXPECT_EQ(storageLines(), QStringList{"Moved app files out of Documents into " + f.support});
}

TEST(AppStorageMigrator, AnEntryThatCannotMoveStaysAndTheRestGoesOn)
{
    Fixture f;
    writeFile(f.d("documents/p1/a.pdf"), "a");
    writeFile(f.d("documents/p2/b.pdf"), "b");
    writeFile(f.s("documents/p1"), "a file where the folder would go");
    ASSERT_TRUE(QFile::link(f.d("documents/p2/b.pdf"), f.d("documents/link.pdf")));

    f.migrate();

    EXPECT_EQ(readFile(f.d("documents/p1/a.pdf")), "a");
    EXPECT_EQ(readFile(f.s("documents/p2/b.pdf")), "b");
    EXPECT_TRUE(QFileInfo(f.d("documents/link.pdf")).isSymLink()); // links are left alone
    EXPECT_FALSE(QFileInfo::exists(f.s("documents/link.pdf")));
    const QStringList lines = storageLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("Could not move " + f.d("documents/p1") + ": ")) << lines[0].toStdString();
    EXPECT_EQ(lines[1], "Moved app files out of Documents into " + f.support);
}

TEST(AppStorageMigrator, ADatabaseFailureEndsTheRunWithoutStoppingStartUp)
{
    Fixture f(false); // no tables to rewrite
    writeFile(f.d("radiographs/a.png"), "a");
    f.prefs->setString("radiograph_watch_folder", f.d("Scans"));
    f.migrate();
    EXPECT_EQ(readFile(f.s("radiographs/a.png")), "a"); // the move came first
    EXPECT_EQ(f.prefs->getString("radiograph_watch_folder"), f.d("Scans"));
    EXPECT_TRUE(storageLines().isEmpty()); // nothing logged as moved
    const QString log = AppLogger::recentLines().join(QLatin1Char('\n'));
    EXPECT_TRUE(log.contains(QStringLiteral("ERROR [ORVIK/Storage]")));
    EXPECT_TRUE(log.contains(QStringLiteral("\u2551 Storage migration failed (non-fatal)\n")));
    EXPECT_TRUE(log.contains(QStringLiteral("no such table: radiographs"))) << log.toStdString();
}

TEST(AppStorageMigrator, WatchFolderIsRemappedOnlyFromInsideDocuments)
{
    Fixture probe;
    const struct {
        QString stored;
        QString expected;
    } cases[] = {
        {probe.docs, probe.docs},
        {probe.docs + "/", probe.docs + "/"},
        {probe.d("Scans"), probe.s("Scans")},
        {probe.d("Scans/2024/"), probe.s("Scans/2024")},
        {probe.docs + "2/Scans", probe.docs + "2/Scans"},
        {"/mnt/xray", "/mnt/xray"},
    };
    for (const auto &c : cases) {
        Fixture f;
        f.prefs->setString("radiograph_watch_folder", c.stored);
        f.migrate();
        EXPECT_EQ(f.prefs->getString("radiograph_watch_folder"), c.expected) << c.stored.toStdString();
    }
    Fixture f;
    f.migrate();
    EXPECT_FALSE(f.prefs->containsKey("radiograph_watch_folder"));
}

TEST(AppStorageMigrator, RunFindsTheDocumentsAndSupportFolders)
{
    Fixture f;
    const QString docs = QDir(test::testHome()).filePath("Documents");
    writeFile(docs + "/radiographs/a.png", "a");
    test::run(AppStorageMigrator::run(*f.recorder, *f.prefs));
    EXPECT_EQ(readFile(test::testAppSupportDir() + "/radiographs/a.png"), "a");
    EXPECT_EQ(storageLines(), QStringList{"Moved app files out of Documents into " + test::testAppSupportDir()});

    AppLogger::resetForTests();
    AppSupportDir::setResolver([]() -> QCoro::Task<QString> {
        throw StateError("no profile folder");
        co_return QString();
    });
    test::run(AppStorageMigrator::run(*f.recorder, *f.prefs));
    EXPECT_EQ(storageLines(), QStringList{"Storage migration unavailable: Bad state: no profile folder"});
}
