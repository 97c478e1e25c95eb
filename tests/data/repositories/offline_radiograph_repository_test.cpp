#include "chart_store_fixture.h"

#include "core/errors/refusals.h"
#include "core/utils/sync_date.h"
#include "data/local/tables/radiographs_table.h"
#include "data/repositories/offline_radiograph_repository.h"
#include "data/sync/sync_clock.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

struct FilmWorld : test::ChartStoreWorld {
    FakeClock syncBase{QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC)}; // 2026-01-01T00:00:00Z
    std::shared_ptr<OfflineRadiographRepository> store;

    explicit FilmWorld(const QString &file = QStringLiteral("films.db")) : test::ChartStoreWorld(file)
    {
        SyncClock::setBaseClock(&syncBase);
        store = OfflineRadiographRepository::create(db, *engine);
    }
    ~FilmWorld() { SyncClock::resetForTests(); }

    std::optional<db::TableRow> row(const QString &id)
    {
        return test::run(db->selectOne(db::radiographsTable(), QStringLiteral("id = ?"), {id}));
    }
    void clearOutbox() { test::run(db->deleteWhere(db::outboxEntriesTable(), QStringLiteral("1 = 1"))); }
};

Radiograph film(const QString &id)
{
    Radiograph r;
    r.id = id;
    r.patientId = QStringLiteral("p1");
    r.type = RadiographType::bitewing;
    r.localPath = QStringLiteral("/films/") + id + QStringLiteral(".png");
    r.source = QStringLiteral("capture");
    r.captureDate = QDateTime::fromSecsSinceEpoch(1767000000, Qt::UTC);
    r.note = QStringLiteral("first");
    return r;
}

} // namespace

TEST(OfflineRadiographRepository, WholeRowSaveLeavesThePathAndTheMoveStampOut)
{
    FilmWorld w;
    test::run(w.store->saveRadiograph(film(QStringLiteral("f1"))));
    test::run(w.store->movePatient(QStringLiteral("f1"), QStringLiteral("p2")));
    w.clearOutbox();
    Radiograph again = film(QStringLiteral("f1"));
    again.patientId = QStringLiteral("p2");
    again.pixelSpacingMm = 0.1;
    test::run(w.store->saveRadiograph(again));
    EXPECT_EQ(
        w.payloads(QStringLiteral("radiographs"), false),
        QStringList{QStringLiteral(
            R"({"id":"f1","patient_id":"p2","type":"bitewing","tooth_numbers":null,"remote_url":null,"source":"capture","capture_date":"2025-12-29T09:20:00.000Z","note":"first","ai_findings":null,"image_edits":null,"annotations":null,"pixel_spacing_mm":0.1,"calibration_source":null,"clinic_id":"c1","updated_at":"2026-01-01T00:00:00.000Z","deleted":false,"patient_moved_at":"2026-01-01T00:00:00.000Z"})")});
}

TEST(OfflineRadiographRepository, ColumnWritersByRowState)
{
    using Writer = std::function<QCoro::Task<bool>(OfflineRadiographRepository &, const QString &)>;
    const auto unit = [](std::function<QCoro::Task<>(OfflineRadiographRepository &, const QString &)> f) -> Writer {
        return [f](OfflineRadiographRepository &s, const QString &id) -> QCoro::Task<bool> {
            auto running = f(s, id);
            co_await std::move(running);
            co_return true;
        };
    };
    struct Case {
        const char *name;
        Writer write;
        const char *livePayload; // without updated_at
        bool reachesDeleted = false;
        bool answers = true; // tells whether a row was written
    };
    const std::vector<Case> cases{
        {"note of spaces", [](auto &s, auto &id) { return s.saveNote(id, QStringLiteral("   ")); },
         R"({"id":"ID","patient_id":"p1","clinic_id":"c1","source":"capture","note":null})"},
        {"note trimmed", [](auto &s, auto &id) { return s.saveNote(id, QStringLiteral(" caries ")); },
         R"({"id":"ID","patient_id":"p1","clinic_id":"c1","source":"capture","note":"caries"})"},
        {"capture date",
         [](auto &s, auto &id) { return s.saveCaptureDate(id, QDateTime::fromSecsSinceEpoch(1767100000, Qt::UTC)); },
         R"({"id":"ID","patient_id":"p1","clinic_id":"c1","source":"capture","capture_date":"2025-12-30T13:06:40.000Z"})"},
        {"calibration without spacing",
         [](auto &s, auto &id) { return s.saveCalibration(id, std::nullopt, QStringLiteral("ruler")); },
         R"({"id":"ID","patient_id":"p1","clinic_id":"c1","source":"capture","pixel_spacing_mm":null,"calibration_source":null})"},
        {"calibration", [](auto &s, auto &id) { return s.saveCalibration(id, 0.25, QStringLiteral("ruler")); },
         R"({"id":"ID","patient_id":"p1","clinic_id":"c1","source":"capture","pixel_spacing_mm":0.25,"calibration_source":"ruler"})"},
        {"image edits", [](auto &s, auto &id) { return s.saveImageEdits(id, QStringLiteral(R"({"b":1})")); },
         R"({"id":"ID","patient_id":"p1","clinic_id":"c1","source":"capture","image_edits":"{\"b\":1}"})"},
        {"annotations", [](auto &s, auto &id) { return s.saveAnnotations(id, QStringLiteral("{}")); },
         R"({"id":"ID","patient_id":"p1","clinic_id":"c1","source":"capture","annotations":"{}"})"},
        {"AI findings", [](auto &s, auto &id) { return s.saveAiFindings(id, std::nullopt); },
         R"({"id":"ID","patient_id":"p1","clinic_id":"c1","source":"capture","ai_findings":null})"},
        {"remote URL", [](auto &s, auto &id) { return s.saveRemoteUrl(id, QStringLiteral("https://cdn/x.png")); },
         R"({"id":"ID","patient_id":"p1","clinic_id":"c1","source":"capture","remote_url":"https://cdn/x.png"})"},
        {"tags", unit([](auto &s, auto &id) { return s.saveTags(id, QString(), RadiographType::panoramic); }),
         R"({"id":"ID","patient_id":"p1","clinic_id":"c1","source":"capture","type":"panoramic","tooth_numbers":null})",
         false, false},
        {"move", unit([](auto &s, auto &id) { return s.movePatient(id, QStringLiteral("p9")); }),
         R"({"id":"ID","patient_id":"p9","clinic_id":"c1","source":"capture","patient_moved_at":"2026-01-01T00:00:00.000Z"})",
         false, false},
        {"delete", unit([](auto &s, auto &id) { return s.deleteRadiograph(id); }),
         R"({"id":"ID","patient_id":"p1","clinic_id":"c1","source":"capture","deleted":true})", true, false},
        {"restore", [](auto &s, auto &id) { return s.restoreRadiograph(id); },
         R"({"id":"ID","patient_id":"p1","clinic_id":"c1","source":"capture","deleted":false})", true},
    };
    FilmWorld w;
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString live = QStringLiteral("live%1").arg(++n);
        const QString gone = QStringLiteral("gone%1").arg(n);
        test::run(w.store->saveRadiograph(film(live)));
        test::run(w.store->saveRadiograph(film(gone)));
        test::run(w.store->deleteRadiograph(gone));
        w.clearOutbox();

        EXPECT_TRUE(test::run(c.write(*w.store, live)));
        QString expected = QString::fromUtf8(c.livePayload);
        EXPECT_EQ(w.payloads(QStringLiteral("radiographs")),
                  QStringList{QString(expected).replace(QStringLiteral("ID"), live)});
        w.clearOutbox();

        const auto before = w.row(gone);
        const bool onGone = test::run(c.write(*w.store, gone));
        if (c.reachesDeleted) {
            EXPECT_TRUE(onGone);
            EXPECT_EQ(w.payloads(QStringLiteral("radiographs")).size(), 1);
        } else {
            EXPECT_FALSE(onGone && c.answers);
            EXPECT_TRUE(w.payloads(QStringLiteral("radiographs")).isEmpty());
            EXPECT_EQ(*w.row(gone), *before);
        }
        w.clearOutbox();
        const bool onUnknown = test::run(c.write(*w.store, QStringLiteral("unknown")));
        EXPECT_FALSE(onUnknown && c.answers);
        EXPECT_TRUE(w.payloads(QStringLiteral("radiographs")).isEmpty());
    }
}

TEST(OfflineRadiographRepository, MovesAreStampedApartAndEmptyTagsSkipTheWriteCheck)
{
    FilmWorld w;
    test::run(w.store->saveRadiograph(film(QStringLiteral("f1"))));
    test::run(w.store->movePatient(QStringLiteral("f1"), QStringLiteral("p2")));
    test::run(w.store->movePatient(QStringLiteral("f1"), QStringLiteral("p3")));
    EXPECT_EQ(w.row(QStringLiteral("f1"))->dateTime(QStringLiteral("patient_moved_at")),
              QDateTime::fromSecsSinceEpoch(1767225601, Qt::UTC));

    SyncEngine::deviceGateDeniesWrites = [] { return true; };
    test::run(w.store->saveTags(QStringLiteral("f1"), std::nullopt, std::nullopt)); // nothing to do, not even the check
    EXPECT_THROW(test::run(w.store->saveNote(QStringLiteral("f1"), QStringLiteral("x"))), WriteBlockedException);
}

TEST(OfflineRadiographRepository, PullWithNothingQueued)
{
    FilmWorld w;
    Radiograph local = film(QStringLiteral("f1"));
    local.remoteUrl = QStringLiteral("https://cdn/local.png");
    test::run(w.store->saveRadiograph(local));
    test::run(w.store->movePatient(QStringLiteral("f1"), QStringLiteral("p1")));
    w.clearOutbox();

    test::run(w.store->applyRemote(QJsonObject{{"id", "f1"},
                                               {"patient_id", "p1"},
                                               {"updated_at", "2026-02-01T00:00:00Z"},
                                               {"patient_moved_at", "garbage"},
                                               {"local_path", "/elsewhere.png"}}));
    const auto r = w.row(QStringLiteral("f1"));
    EXPECT_EQ(r->text(QStringLiteral("remote_url")), QStringLiteral("https://cdn/local.png")); // absent URL keeps it
    EXPECT_TRUE(r->isNull(QStringLiteral("note"))); // absent note clears it
    EXPECT_EQ(r->text(QStringLiteral("local_path")), QStringLiteral("/films/f1.png"));
    EXPECT_EQ(r->dateTime(QStringLiteral("patient_moved_at")), QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC));
    test::run(w.store->applyRemote(QJsonObject{{"id", "f1"},
                                               {"patient_id", "p1"},
                                               {"updated_at", "2026-02-02T00:00:00Z"},
                                               {"patient_moved_at", "2026-02-02T00:00:00Z"},
                                               {"type", "weird"}}));
    EXPECT_EQ(SyncDate::toIso(w.row(QStringLiteral("f1"))->dateTime(QStringLiteral("patient_moved_at"))),
              QStringLiteral("2026-02-02T00:00:00.000Z"));
    const auto read = test::run(w.store->getRadiograph(QStringLiteral("f1")));
    EXPECT_EQ(read->type, RadiographType::other);
    EXPECT_EQ(w.row(QStringLiteral("f1"))->text(QStringLiteral("type")), QStringLiteral("weird"));
}

namespace {
using Queue = std::function<QCoro::Task<>(FilmWorld &)>;

QCoro::Task<> queueNote(FilmWorld &w)
{
    auto saving = w.store->saveNote(QStringLiteral("f1"), QStringLiteral("mine"));
    co_await std::move(saving);
}

const Queue noteEdit = [](FilmWorld &w) { return queueNote(w); };
const Queue ownMove = [](FilmWorld &w) { return w.store->movePatient(QStringLiteral("f1"), QStringLiteral("p1")); };
const Queue wholeRow = [](FilmWorld &w) { return w.store->saveRadiograph(film(QStringLiteral("f1"))); };

// A note edit whose outbox entry the statement then spoils.
Queue spoiled(QString sql)
{
    return [sql](FilmWorld &w) -> QCoro::Task<> {
        auto queueing = queueNote(w);
        co_await std::move(queueing);
        const QStringList writes{QStringLiteral("outbox_entries")};
        auto spoiling = w.db->execute(sql, QVariantList(), writes);
        co_await std::move(spoiling);
    };
}
} // namespace

TEST(OfflineRadiographRepository, PullMergedAroundQueuedColumns)
{
    const QJsonObject laterMove{{"id", "f1"}, {"patient_id", "p7"}, {"patient_moved_at", "2026-01-01T00:00:05Z"}};
    struct Case {
        const char *name;
        Queue queue; // this device's unsent change
        QJsonObject pulled;
        QString column;
        QString expected;
    };
    const std::vector<Case> cases{
        {"a note edit keeps the note, takes the annotations",
         noteEdit,
         {{"id", "f1"}, {"note", "theirs"}, {"annotations", "{\"v\":1}"}},
         "note+annotations",
         "mine+{\"v\":1}"},
        {"a later move is taken", noteEdit, laterMove, "patient_id", "p7"},
        {"an equal move is not",
         ownMove,
         {{"id", "f1"}, {"patient_id", "p7"}, {"patient_moved_at", "2026-01-01T00:00:00Z"}},
         "patient_id",
         "p1"},
        {"a queued whole row takes nothing",
         wholeRow,
         {{"id", "f1"}, {"note", "theirs"}, {"tooth_numbers", "11"}},
         "note+tooth_numbers",
         "first+<null>"},
        {"a deletion mark is ignored", noteEdit, {{"id", "f1"}, {"__deleted", true}}, "note", "mine"},
        {"an undecodable entry makes the pull ignored",
         spoiled(QStringLiteral("UPDATE outbox_entries SET payload = 'not json'")),
         {{"id", "f1"}, {"annotations", "{\"v\":2}"}},
         "annotations",
         "<null>"},
        {"a non-upsert entry makes the pull ignored",
         spoiled(QStringLiteral("UPDATE outbox_entries SET operation = 'delete'")),
         {{"id", "f1"}, {"annotations", "{\"v\":2}"}},
         "annotations",
         "<null>"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FilmWorld w(QStringLiteral("merge%1.db").arg(++n));
        test::run(w.store->saveRadiograph(film(QStringLiteral("f1"))));
        w.clearOutbox();
        test::run(c.queue(w));
        const QDateTime localStamp = w.row(QStringLiteral("f1"))->dateTime(QStringLiteral("updated_at"));
        QJsonObject pulled = c.pulled;
        pulled.insert(QStringLiteral("updated_at"), QStringLiteral("2026-06-01T00:00:00Z"));
        test::run(w.store->applyRemote(pulled));
        const auto r = w.row(QStringLiteral("f1"));
        ASSERT_TRUE(r);
        QStringList got;
        for (const auto &column : c.column.split(QLatin1Char('+')))
            got << (r->isNull(column) ? QStringLiteral("<null>") : r->text(column));
        EXPECT_EQ(got.join(QLatin1Char('+')), c.expected);
        EXPECT_EQ(r->dateTime(QStringLiteral("updated_at")), localStamp);
    }
}

TEST(OfflineRadiographRepository, ATakenMoveIsQueuedBehindTheOlderColumnWrites)
{
    FilmWorld w;
    test::run(w.store->saveRadiograph(film(QStringLiteral("f1"))));
    w.clearOutbox();
    test::run(w.store->saveNote(QStringLiteral("f1"), QStringLiteral("mine"))); // carries patient p1
    test::run(w.store->applyRemote(
        QJsonObject{{"id", "f1"}, {"patient_id", "p7"}, {"patient_moved_at", "2026-01-01T00:00:05Z"}}));
    const QStringList queued = w.payloads(QStringLiteral("radiographs"));
    ASSERT_EQ(queued.size(), 2);
    EXPECT_EQ(
        queued[1],
        QStringLiteral(
            R"({"id":"f1","patient_id":"p7","clinic_id":"c1","source":"capture","patient_moved_at":"2026-01-01T00:00:05.000Z"})"));
}
