#include "core/errors/refusals.h"
#include "core/utils/sync_date.h"
#include "data/datasources/local/app_share_dir.h"
#include "data/local/lifecycle/local_data_generation.h"
#include "data/repositories/patient_record_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace orvik;

namespace {

const QDateTime kCreated = QDateTime(QDate(2026, 3, 1), QTime(8, 0, 0, 250), Qt::UTC);

PatientDocument document(const QString &id, std::optional<QString> localPath = QStringLiteral("/files/d.pdf"))
{
    PatientDocument d;
    d.id = id;
    d.patientId = QStringLiteral("p1");
    d.title = QStringLiteral("Referral letter");
    d.category = DocumentCategory::referral;
    d.fileName = QStringLiteral("letter.pdf");
    d.localPath = std::move(localPath);
    d.createdAt = kCreated;
    return d;
}

QString payloadOf(const QString &id, const QString &remoteUrl, bool deleted)
{
    return QStringLiteral(R"({"id":"%1","patient_id":"p1","title":"Referral letter","category":"referral",)"
                          R"("file_name":"letter.pdf","remote_url":%2,"created_at":"2026-03-01T08:00:00.000Z",)"
                          R"("clinic_id":"c1","deleted":%3})")
        .arg(id, remoteUrl, deleted ? QStringLiteral("true") : QStringLiteral("false"));
}

void writeFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.7");
}

// The share root in the test's own folder for the test's life.
struct ShareRoot {
    QString root = test::testHome() + QStringLiteral("/share");
    ShareRoot()
    {
        AppShareDir::resolve() = [r = root] { return r; };
    }
    ~ShareRoot() { AppShareDir::resolve() = AppShareDir::defaultResolver(); }
    QString copyOf(const QString &id) const { return root + QStringLiteral("/documents/") + id; }
    QString makeCopy(const QString &id) const
    {
        const QString file = copyOf(id) + QStringLiteral("/letter.pdf");
        writeFile(file);
        return file;
    }
};

// A folder nothing can be removed from for the holder's life. Root ignores permission bits, so there the
// folder is also marked immutable.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(QString path) : path_(std::move(path))
    {
        ::chmod(path_.toLocal8Bit().constData(), 0555);
        if (::geteuid() == 0)
            immutable_ = setImmutable(true);
    }
    ~ReadOnlyFolder()
    {
        if (immutable_)
            setImmutable(false);
        ::chmod(path_.toLocal8Bit().constData(), 0755);
    }
    bool holds() const { return ::geteuid() != 0 || immutable_; }

private:
    bool setImmutable(bool on)
    {
        const int fd = ::open(path_.toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }
    QString path_;
    bool immutable_ = false;
};

// Records the SQL of every statement run on it, so a test can count the queries a read makes.
class RecordingDatabase : public db::AppDatabase {
public:
    using AppDatabase::AppDatabase;
    QCoro::Task<db::ExecResult> run(db::Statement statement) override
    {
        statements.push_back(statement);
        return AppDatabase::run(std::move(statement));
    }
    std::vector<db::Statement> statements;
};

} // namespace

TEST(OfflinePatientDocumentRepository, EveryWriteQueuesTheStoredRowWithoutTheLocalPath)
{
    test::PatientRecordWorld w;
    test::run(w.documents->saveDocument(document(QStringLiteral("d1"))));
    test::run(w.documents->saveRemoteUrl(QStringLiteral("d1"), QStringLiteral("https://cdn.example/d1.pdf")));
    test::run(w.documents->deleteDocument(QStringLiteral("d1")));
    test::run(w.documents->restoreDocument(QStringLiteral("d1")));
    // unknown ids write and queue nothing
    test::run(w.documents->saveRemoteUrl(QStringLiteral("missing"), QStringLiteral("https://cdn.example/x.pdf")));
    test::run(w.documents->restoreDocument(QStringLiteral("missing")));
    test::run(w.documents->deleteDocument(QStringLiteral("missing")));
    EXPECT_FALSE(w.rowOf(db::patientDocumentsTable(), QStringLiteral("missing")));

    const QString url = QStringLiteral(R"("https://cdn.example/d1.pdf")");
    EXPECT_EQ(w.payloads(QStringLiteral("patient_documents")),
              (QStringList{payloadOf(QStringLiteral("d1"), QStringLiteral("null"), false),
                           payloadOf(QStringLiteral("d1"), url, false), payloadOf(QStringLiteral("d1"), url, true),
                           payloadOf(QStringLiteral("d1"), url, false)}));
    const auto stored = w.rowOf(db::patientDocumentsTable(), QStringLiteral("d1"));
    EXPECT_EQ(stored->textOrNull(QStringLiteral("local_path")), QStringLiteral("/files/d.pdf"));
    const auto last = w.queued(QStringLiteral("patient_documents")).back();
    EXPECT_EQ(last.value(QStringLiteral("updated_at")).toString(),
              SyncDate::toIso(stored->dateTime(QStringLiteral("updated_at"))));
    EXPECT_TRUE(last.value(QStringLiteral("updated_at")).toString().endsWith(QStringLiteral(".000Z")));

    // a deleted document saved again is live, with its own creation time
    test::run(w.documents->deleteDocument(QStringLiteral("d1")));
    PatientDocument again = document(QStringLiteral("d1"), std::nullopt);
    again.createdAt = kCreated.addDays(-3);
    test::run(w.documents->saveDocument(again));
    const auto listed = test::run(w.documents->getDocumentsForPatient(QStringLiteral("p1")));
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].createdAt.toSecsSinceEpoch(), kCreated.addDays(-3).toSecsSinceEpoch());
    EXPECT_FALSE(listed[0].localPath);
    EXPECT_FALSE(listed[0].remoteUrl); // a whole-row save writes every column
}

TEST(OfflinePatientDocumentRepository, ReadsNewestFirstAndMatchCategoriesExactly)
{
    test::PatientRecordWorld w;
    struct Case {
        const char *id;
        const char *category;
        DocumentCategory expected;
        int daysLater;
    };
    const Case cases[] = {
        {"scanned", "scannedForm", DocumentCategory::scannedForm, 1},
        {"capital", "ScannedForm", DocumentCategory::other, 2},
        {"unknown", "xray", DocumentCategory::other, 3},
        {"insurance", "insurance", DocumentCategory::insurance, 0},
    };
    for (const auto &c : cases)
        w.exec(QStringLiteral(
                   "INSERT INTO patient_documents (id, patient_id, category, created_at, clinic_id, updated_at) "
                   "VALUES (?, 'p1', ?, ?, 'c1', 0)"),
               {QString::fromLatin1(c.id), QString::fromLatin1(c.category), kCreated.addDays(c.daysLater)},
               QStringLiteral("patient_documents"));
    w.exec(QStringLiteral("INSERT INTO patient_documents (id, patient_id, created_at, clinic_id, updated_at, deleted) "
                          "VALUES ('gone', 'p1', 0, 'c1', 0, 1), ('theirs', 'p2', 0, 'c1', 0, 0)"),
           {}, QStringLiteral("patient_documents"));

    const auto listed = test::run(w.documents->getDocumentsForPatient(QStringLiteral("p1")));
    QStringList ids;
    for (const auto &d : listed)
        ids << d.id;
    EXPECT_EQ(ids,
              (QStringList{QStringLiteral("unknown"), QStringLiteral("capital"), QStringLiteral("scanned"),
                           QStringLiteral("insurance")}));
    for (const auto &c : cases) {
        for (const auto &d : listed) {
            if (d.id == QLatin1String(c.id)) {
                EXPECT_EQ(d.category, c.expected) << c.id;
            }
        }
    }
    const auto watched = test::run(firstValue(w.documents->watchDocumentsForPatient(QStringLiteral("p1"))));
    EXPECT_EQ(watched.size(), 4);
}

TEST(OfflinePatientDocumentRepository, RefusedWritesChangeNothingButThePurgeReadAnswersEmpty)
{
    test::PatientRecordWorld w;
    test::run(w.documents->saveDocument(document(QStringLiteral("d1"))));
    test::run(w.documents->deleteDocument(QStringLiteral("d1")));
    w.forgetQueued(QStringLiteral("patient_documents"));
    const QDateTime later = QDateTime::currentDateTime().addSecs(600);
    ASSERT_EQ(test::run(w.documents->deletedLocalFiles(later)).size(), 1);

    SyncEngine::deviceGateDeniesWrites = [] { return true; };
    EXPECT_THROW(test::run(w.documents->saveDocument(document(QStringLiteral("d2")))), WriteBlockedException);
    EXPECT_THROW(test::run(w.documents->saveRemoteUrl(QStringLiteral("d1"), QStringLiteral("u"))), WriteBlockedException);
    EXPECT_THROW(test::run(w.documents->restoreDocument(QStringLiteral("d1"))), WriteBlockedException);
    EXPECT_THROW(test::run(w.documents->deleteDocument(QStringLiteral("d1"))), WriteBlockedException);
    EXPECT_THROW(test::run(w.documents->forgetLocalPath(QStringLiteral("d1"))), WriteBlockedException);
    EXPECT_TRUE(test::run(w.documents->deletedLocalFiles(later)).isEmpty());
    SyncEngine::deviceGateDeniesWrites = [] { return false; };

    // a job of local data that has since changed hands
    const GenerationTag old = LocalDataGeneration::capture();
    const auto token = LocalDataGeneration::bump();
    LocalDataGeneration::settle(token);
    {
        LocalDataGeneration::Enter in(old);
        EXPECT_TRUE(test::run(w.documents->deletedLocalFiles(later)).isEmpty());
        EXPECT_THROW(test::run(w.documents->forgetLocalPath(QStringLiteral("d1"))), LocalDataChangedException);
    }
    const auto row = w.rowOf(db::patientDocumentsTable(), QStringLiteral("d1"));
    EXPECT_TRUE(row->boolean(QStringLiteral("deleted")));
    EXPECT_EQ(row->textOrNull(QStringLiteral("local_path")), QStringLiteral("/files/d.pdf"));
    EXPECT_FALSE(w.rowOf(db::patientDocumentsTable(), QStringLiteral("d2")));
    EXPECT_TRUE(w.payloads(QStringLiteral("patient_documents")).isEmpty());
}

TEST(OfflinePatientDocumentRepository, DeletedLocalFilesAndForgetLocalPath)
{
    test::PatientRecordWorld w;
    const QDateTime cutOff = QDateTime(QDate(2026, 3, 1), QTime(10, 0, 0), Qt::UTC);
    struct Row {
        const char *id;
        QVariant localPath;
        int secondsBeforeCutOff;
        bool deleted;
        bool listed;
    };
    const Row rows[] = {
        {"old-deleted", QStringLiteral("/files/a.pdf"), 1, true, true},
        {"long-deleted", QStringLiteral("/files/b.pdf"), 86400, true, true},
        {"at-cut-off", QStringLiteral("/files/c.pdf"), 0, true, false},
        {"after-cut-off", QStringLiteral("/files/d.pdf"), -5, true, false},
        {"live", QStringLiteral("/files/e.pdf"), 600, false, false},
        {"null-path", QVariant(), 600, true, false},
        {"empty-path", QString(), 600, true, false},
        {"pending", QStringLiteral("/files/f.pdf"), 600, true, false},
    };
    for (const auto &r : rows)
        w.exec(QStringLiteral("INSERT INTO patient_documents (id, patient_id, local_path, created_at, clinic_id, "
                              "updated_at, deleted) VALUES (?, 'p1', ?, 0, 'c1', ?, ?)"),
               {QString::fromLatin1(r.id), r.localPath, cutOff.addSecs(-r.secondsBeforeCutOff), r.deleted},
               QStringLiteral("patient_documents"));
    test::run(w.engine->enqueueUpsert(QStringLiteral("patient_documents"), QStringLiteral("pending"),
                                      json::Object{{QStringLiteral("id"), QStringLiteral("pending")}}));

    QStringList listed;
    for (const auto &f : test::run(w.documents->deletedLocalFiles(cutOff)))
        listed << f.id + QLatin1Char('=') + f.path;
    listed.sort();
    EXPECT_EQ(listed,
              (QStringList{QStringLiteral("long-deleted=/files/b.pdf"), QStringLiteral("old-deleted=/files/a.pdf")}));

    const int queuedBefore = w.outboxCount();
    const qint64 stampBefore = w.rowOf(db::patientDocumentsTable(), QStringLiteral("old-deleted"))
                                   ->dateTime(QStringLiteral("updated_at"))
                                   .toSecsSinceEpoch();
    test::run(w.documents->forgetLocalPath(QStringLiteral("old-deleted")));
    test::run(w.documents->forgetLocalPath(QStringLiteral("live")));
    test::run(w.documents->forgetLocalPath(QStringLiteral("missing")));
    const auto forgotten = w.rowOf(db::patientDocumentsTable(), QStringLiteral("old-deleted"));
    EXPECT_FALSE(forgotten->textOrNull(QStringLiteral("local_path")));
    EXPECT_EQ(forgotten->dateTime(QStringLiteral("updated_at")).toSecsSinceEpoch(), stampBefore);
    EXPECT_EQ(w.rowOf(db::patientDocumentsTable(), QStringLiteral("live"))->textOrNull(QStringLiteral("local_path")),
              QStringLiteral("/files/e.pdf"));
    EXPECT_EQ(w.outboxCount(), queuedBefore);
    EXPECT_EQ(test::run(w.documents->deletedLocalFiles(cutOff)).size(), 1);
}

TEST(OfflinePatientDocumentRepository, LiveDocumentIdsAskInChunksOfFiveHundred)
{
    test::PatientRecordWorld w;
    // a database of its own whose statements are counted
    auto counted = std::make_shared<RecordingDatabase>(
        db::DatabaseExecutor::forFile(QDir(test::testHome()).filePath(QStringLiteral("counted.db")), std::nullopt));
    test::run(counted->execute(
        QStringLiteral("INSERT INTO patient_documents (id, patient_id, created_at, clinic_id, updated_at, deleted) "
                       "VALUES ('id-0', 'p1', 0, 'c1', 0, 0), ('id-700', 'p1', 0, 'c1', 0, 0), "
                       "('id-1000', 'p1', 0, 'c1', 0, 0), ('id-5', 'p1', 0, 'c1', 0, 1)"),
        {}, {QStringLiteral("patient_documents")}));
    auto store = OfflinePatientDocumentRepository::create(counted, *w.engine, w.session);

    QStringList ids;
    for (int i = 0; i < 1001; ++i)
        ids << QStringLiteral("id-%1").arg(i);
    ids << QStringLiteral("id-0") << QStringLiteral("id-700") << QStringLiteral("unknown'); DROP TABLE x; --");
    ids.insert(1, QStringLiteral("id-1000")); // repeated later: counted once

    counted->statements.clear();
    EXPECT_EQ(test::run(store->liveDocumentIds(ids)),
              (QSet<QString>{QStringLiteral("id-0"), QStringLiteral("id-700"), QStringLiteral("id-1000")}));
    std::vector<qsizetype> bound;
    for (const auto &s : counted->statements)
        bound.push_back(s.args.size());
    // 1,002 distinct ids: the hostile one is a bound value like any other
    EXPECT_EQ(bound, (std::vector<qsizetype>{500, 500, 2}));
    for (const auto &s : counted->statements)
        EXPECT_EQ(s.sql.count(u'?'), s.args.size());

    counted->statements.clear();
    EXPECT_TRUE(test::run(store->liveDocumentIds({})).isEmpty());
    EXPECT_TRUE(counted->statements.empty());
}

TEST(OfflinePatientDocumentRepository, PulledRowsNeverTakeTheLocalPath)
{
    test::PatientRecordWorld w;
    test::run(w.documents->saveDocument(document(QStringLiteral("d1"))));
    w.forgetQueued(QStringLiteral("patient_documents"));
    test::run(w.documents->applyRemote(QJsonObject{{"id", "d1"},
                                                   {"patient_id", "p1"},
                                                   {"title", "Renamed"},
                                                   {"local_path", "/elsewhere/x.pdf"},
                                                   {"remote_url", "https://cdn.example/d1.pdf"},
                                                   {"updated_at", "2030-01-01T00:00:00Z"}}));
    auto row = w.rowOf(db::patientDocumentsTable(), QStringLiteral("d1"));
    EXPECT_EQ(row->text(QStringLiteral("title")), QStringLiteral("Renamed"));
    EXPECT_EQ(row->text(QStringLiteral("category")), QStringLiteral("other"));
    EXPECT_EQ(row->textOrNull(QStringLiteral("local_path")), QStringLiteral("/files/d.pdf"));
    EXPECT_EQ(row->textOrNull(QStringLiteral("remote_url")), QStringLiteral("https://cdn.example/d1.pdf"));

    // a new row carries no path of this device; without times it takes the device's
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    test::run(w.documents->applyRemote(
        QJsonObject{{"id", "d2"}, {"patient_id", "p1"}, {"local_path", "/x.pdf"}, {"deleted", true}}));
    row = w.rowOf(db::patientDocumentsTable(), QStringLiteral("d2"));
    EXPECT_FALSE(row->textOrNull(QStringLiteral("local_path")));
    EXPECT_TRUE(row->boolean(QStringLiteral("deleted")));
    EXPECT_GE(row->dateTime(QStringLiteral("updated_at")), before);
    EXPECT_GE(row->dateTime(QStringLiteral("created_at")), before);

    // an older row is ignored; a pending change wins; a type error changes nothing
    test::run(
        w.documents->applyRemote(QJsonObject{{"id", "d1"}, {"title", "Old"}, {"updated_at", "2020-01-01T00:00:00Z"}}));
    EXPECT_EQ(w.rowOf(db::patientDocumentsTable(), QStringLiteral("d1"))->text(QStringLiteral("title")),
              QStringLiteral("Renamed"));
    test::run(w.documents->deleteDocument(QStringLiteral("d1")));
    test::run(w.documents->applyRemote(QJsonObject{{"id", "d1"}, {"__deleted", true}}));
    EXPECT_TRUE(w.rowOf(db::patientDocumentsTable(), QStringLiteral("d1")));
    EXPECT_ANY_THROW(test::run(w.documents->applyRemote(QJsonObject{{"id", "d3"}, {"title", 5}})));
    EXPECT_ANY_THROW(test::run(w.documents->applyRemote(QJsonObject{{"id", 3}})));
    EXPECT_FALSE(w.rowOf(db::patientDocumentsTable(), QStringLiteral("d3")));
    EXPECT_EQ(w.payloads(QStringLiteral("patient_documents")).size(), 1); // only the delete
}

TEST(OfflinePatientDocumentRepository, APulledDeletionRemovesThisDevicesCopies)
{
    ShareRoot share;
    struct Case {
        const char *name;
        bool localRow;
        bool withFile; // the row's path names a file (else it is empty)
    };
    const Case cases[] = {
        {"row with a file", true, true},
        {"row with an empty path", true, false},
        {"no local row", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::PatientRecordWorld w;
        const QString id = QStringLiteral("doc-1");
        const QString file = test::testHome() + QStringLiteral("/documents/d.pdf");
        writeFile(file);
        if (c.localRow)
            test::run(w.documents->saveDocument(document(id, c.withFile ? file : QString())));
        w.forgetQueued(QStringLiteral("patient_documents"));
        const QString copy = share.makeCopy(id);

        test::run(w.documents->applyRemote(QJsonObject{{"id", id}, {"__deleted", true}}));
        EXPECT_FALSE(w.rowOf(db::patientDocumentsTable(), id));
        EXPECT_EQ(QFile::exists(file), !c.withFile);
        EXPECT_FALSE(QFileInfo::exists(share.copyOf(id)));
        QFile::remove(file);
    }

    // an id that is no safe folder name removes no folder
    test::PatientRecordWorld w;
    const QString outside = share.root + QStringLiteral("/x");
    writeFile(outside + QStringLiteral("/keep.txt"));
    test::run(w.documents->applyRemote(QJsonObject{{"id", "../x"}, {"__deleted", true}}));
    EXPECT_TRUE(QFile::exists(outside + QStringLiteral("/keep.txt")));
}

TEST(OfflinePatientDocumentRepository, FailedRemovalsAreLoggedAndTheApplyCompletes)
{
    ShareRoot share;
    test::PatientRecordWorld w;
    const QString folder = test::testHome() + QStringLiteral("/locked");
    const QString file = folder + QStringLiteral("/d.pdf");
    writeFile(file);
    test::run(w.documents->saveDocument(document(QStringLiteral("doc-1"), file)));
    test::run(w.documents->saveDocument(document(QStringLiteral("doc-2"))));
    w.forgetQueued(QStringLiteral("patient_documents"));
    share.makeCopy(QStringLiteral("doc-1"));
    share.makeCopy(QStringLiteral("doc-2"));

    {
        // the file cannot go: it is logged and the shared copy still goes
        ReadOnlyFolder locked(folder);
        if (!locked.holds())
            GTEST_SKIP() << "this file system cannot lock a folder against root";
        test::run(w.documents->applyRemote(QJsonObject{{"id", "doc-1"}, {"__deleted", true}}));
    }
    EXPECT_FALSE(w.rowOf(db::patientDocumentsTable(), QStringLiteral("doc-1")));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_FALSE(QFileInfo::exists(share.copyOf(QStringLiteral("doc-1"))));
    const auto fileLines = test::logLinesWith(QStringLiteral("file of a removed document kept: "));
    ASSERT_EQ(fileLines.size(), 1);
    EXPECT_TRUE(fileLines[0].contains(QStringLiteral("[ORVIK/Documents]"))) << fileLines[0].toStdString();
    EXPECT_TRUE(fileLines[0].contains(QStringLiteral("Cannot delete"))) << fileLines[0].toStdString();

    {
        // the shared copy cannot go: logged, and the row is removed all the same
        ReadOnlyFolder locked(share.copyOf(QStringLiteral("doc-2")));
        test::run(w.documents->applyRemote(QJsonObject{{"id", "doc-2"}, {"__deleted", true}}));
    }
    EXPECT_FALSE(w.rowOf(db::patientDocumentsTable(), QStringLiteral("doc-2")));
    EXPECT_TRUE(QFileInfo::exists(share.copyOf(QStringLiteral("doc-2"))));
    const auto copyLines = test::logLinesWith(QStringLiteral("cloud copy of a removed document kept: "));
    ASSERT_EQ(copyLines.size(), 1);
    EXPECT_TRUE(copyLines[0].contains(QStringLiteral("[ORVIK/Documents]"))) << copyLines[0].toStdString();
}
