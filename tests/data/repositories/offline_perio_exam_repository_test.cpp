#include "chart_store_fixture.h"

#include "data/local/tables/perio_exams_table.h"
#include "data/local/tables/perio_measurements_table.h"
#include "data/repositories/offline_perio_exam_repository.h"
#include "data/sync/sync_clock.h"
#include "domain/chart/perio_refusal.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

struct PerioWorld : test::ChartStoreWorld {
    FakeClock syncBase{QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC)}; // 2026-01-01T00:00:00Z
    std::shared_ptr<OfflinePerioExamRepository> store;

    PerioWorld()
    {
        SyncClock::setBaseClock(&syncBase);
        store = OfflinePerioExamRepository::create(db, *engine);
    }
    ~PerioWorld() { SyncClock::resetForTests(); }

    void exam(const QString &id, qint64 date = 1767000000)
    {
        test::run(store->saveExam(PerioExam{id, QStringLiteral("p1"), QDateTime::fromSecsSinceEpoch(date, Qt::UTC),
                                            std::nullopt, std::nullopt}));
    }
    // A stored measurement row as another device would have left it.
    void storeRow(const QString &id, const QString &examId, int tooth, qint64 updatedAt,
                  const QString &depths = "[0,0,0,0,0,0]", bool deleted = false)
    {
        db::Companion row(db::perioMeasurementsTable());
        row.set(QStringLiteral("id"), id)
            .set(QStringLiteral("exam_id"), examId)
            .set(QStringLiteral("tooth_number"), qint64(tooth))
            .set(QStringLiteral("probing_depths_json"), depths)
            .set(QStringLiteral("bleeding_sites_json"), QStringLiteral("[false,false,false,false,false,false]"))
            .set(QStringLiteral("suppuration_sites_json"), QStringLiteral("[false,false,false,false,false,false]"))
            .set(QStringLiteral("clinic_id"), QStringLiteral("c1"))
            .set(QStringLiteral("updated_at"), QDateTime::fromSecsSinceEpoch(updatedAt, Qt::UTC))
            .set(QStringLiteral("deleted"), deleted);
        test::run(db->insertOrUpdate(row));
    }
    std::optional<db::TableRow> measurementRow(const QString &id)
    {
        return test::run(db->selectOne(db::perioMeasurementsTable(), QStringLiteral("id = ?"), {id}));
    }
    QStringList queuedIds(const QString &table)
    {
        QStringList out;
        for (const auto &row : test::run(db->select(db::outboxEntriesTable(), QStringLiteral("remote_table = ?"),
                                                    {table}, QStringLiteral("id"))))
            out << row.text(QStringLiteral("row_id"));
        return out;
    }
    void clearOutbox() { test::run(db->deleteWhere(db::outboxEntriesTable(), QStringLiteral("1 = 1"))); }
};

PerioMeasurement tooth(const QString &id, const QString &examId, int number, QList<int> depths = {3, 2, 3, 2, 2, 3})
{
    PerioMeasurement m;
    m.id = id;
    m.examId = examId;
    m.toothNumber = number;
    m.probingDepths = std::move(depths);
    m.bleedingSites = {true, false, false, false, false, false};
    m.suppurationSites = QList<bool>(6, false);
    m.recessionSites = {0, 1, 0, 0, -1, 0};
    m.mobility = 1;
    return m;
}

} // namespace

TEST(PerioMeasurementId, IsTheNameBasedIdOfExamAndTooth)
{
    const QString exam = QStringLiteral("3f2a9c1e-77b4-4c1e-9d2a-0b5e6f7a8c9d");
    EXPECT_EQ(perioMeasurementId(exam, 16), QStringLiteral("87962e27-bd77-50d6-bd74-2bc61d91f201"));
    EXPECT_EQ(perioMeasurementId(exam, 61), QStringLiteral("0a835eba-98d0-5946-9b8c-97e69aa6e5e7"));
}

TEST(OfflinePerioExamRepository, SavingAToothRetiresItsOtherLiveRows)
{
    PerioWorld w;
    w.exam(QStringLiteral("e1"));
    w.storeRow(QStringLiteral("m-a"), QStringLiteral("e1"), 16, 1767000000);
    w.storeRow(QStringLiteral("m-b"), QStringLiteral("e1"), 16, 1767000001);
    w.storeRow(QStringLiteral("m-c"), QStringLiteral("e1"), 17, 1767000000);
    w.clearOutbox();

    test::run(w.store->saveMeasurement(tooth(QStringLiteral("m-new"), QStringLiteral("e1"), 16)));
    EXPECT_EQ(w.queuedIds(QStringLiteral("perio_measurements")),
              (QStringList{QStringLiteral("m-new"), QStringLiteral("m-a"), QStringLiteral("m-b")}));
    const QDateTime stamp = w.measurementRow(QStringLiteral("m-new"))->dateTime(QStringLiteral("updated_at"));
    for (const char *id : {"m-a", "m-b"}) {
        const auto row = w.measurementRow(QString::fromLatin1(id));
        EXPECT_TRUE(row->boolean(QStringLiteral("deleted"))) << id;
        EXPECT_EQ(row->dateTime(QStringLiteral("updated_at")), stamp) << id;
    }
    EXPECT_FALSE(w.measurementRow(QStringLiteral("m-c"))->boolean(QStringLiteral("deleted")));
    EXPECT_EQ(
        w.payloads(QStringLiteral("perio_measurements"), false).first(),
        QStringLiteral(
            R"({"id":"m-new","exam_id":"e1","tooth_number":16,"probing_depths_json":"[3,2,3,2,2,3]","bleeding_sites_json":"[true,false,false,false,false,false]","suppuration_sites_json":"[false,false,false,false,false,false]","recession_sites_json":"[0,1,0,0,-1,0]","mobility":1,"furcation":null,"clinic_id":"c1","updated_at":"2026-01-01T00:00:00.000Z","deleted":false})"));
}

TEST(OfflinePerioExamRepository, AMeasurementOfAGoneExamIsRefusedWithNothingWritten)
{
    PerioWorld w;
    w.exam(QStringLiteral("e-del"));
    test::run(w.store->deleteExam(QStringLiteral("e-del")));
    for (const char *exam : {"e-never", "e-del"}) {
        SCOPED_TRACE(exam);
        const QStringList before = w.dump(db::perioMeasurementsTable()) + w.dump(db::outboxEntriesTable());
        try {
            test::run(w.store->saveMeasurement(tooth(QStringLiteral("m1"), QString::fromLatin1(exam), 16)));
            ADD_FAILURE() << "accepted";
        } catch (const PerioWriteRefused &e) {
            EXPECT_EQ(e.reason(), PerioWriteRefusal::examGone);
        }
        EXPECT_EQ(w.dump(db::perioMeasurementsTable()) + w.dump(db::outboxEntriesTable()), before);
    }
}

TEST(OfflinePerioExamRepository, ExamsKeepTheirCreatorAndCascadeDeleteAndRestore)
{
    PerioWorld w;
    test::run(w.store->saveExam(PerioExam{QStringLiteral("e1"), QStringLiteral("p1"),
                                          QDateTime::fromSecsSinceEpoch(1767000000, Qt::UTC), QStringLiteral("dr-x"),
                                          QStringLiteral("asst-1")}));
    w.exam(QStringLiteral("e1")); // names no creator: the stored one stays
    const auto stored =
        test::run(w.db->selectOne(db::perioExamsTable(), QStringLiteral("id = ?"), {QStringLiteral("e1")}));
    EXPECT_EQ(stored->text(QStringLiteral("created_by")), QStringLiteral("asst-1"));
    EXPECT_EQ(
        w.payloads(QStringLiteral("perio_exams"), false).last(),
        QStringLiteral(
            R"({"id":"e1","patient_id":"p1","date_recorded":"2025-12-29T09:20:00.000Z","examiner_id":null,"clinic_id":"c1","updated_at":"2026-01-01T00:00:00.000Z","deleted":false})"));

    w.exam(QStringLiteral("e2"));
    for (int t : {16, 17, 18})
        test::run(w.store->saveMeasurement(tooth(QStringLiteral("m%1").arg(t), QStringLiteral("e1"), t)));
    test::run(w.store->saveMeasurement(tooth(QStringLiteral("m-e2"), QStringLiteral("e2"), 16)));
    test::run(w.store->deleteMeasurement(QStringLiteral("m18")));
    w.clearOutbox();

    w.syncBase.advance(std::chrono::seconds(5));
    test::run(w.store->deleteExam(QStringLiteral("e1")));
    EXPECT_EQ(w.queuedIds(QStringLiteral("perio_exams")), QStringList{QStringLiteral("e1")});
    EXPECT_EQ(w.queuedIds(QStringLiteral("perio_measurements")),
              (QStringList{QStringLiteral("m16"), QStringLiteral("m17")}));
    test::run(w.store->deleteExam(QStringLiteral("e1"))); // already deleted: nothing
    test::run(w.store->deleteMeasurement(QStringLiteral("m16"))); // already deleted: nothing
    EXPECT_EQ(
        w.queuedIds(QStringLiteral("perio_exams")).size() + w.queuedIds(QStringLiteral("perio_measurements")).size(), 3);
    w.clearOutbox();

    test::run(w.store->restoreExam(
        QStringLiteral("e1"),
        {QStringLiteral("m16"), QStringLiteral("m-e2"), QStringLiteral("m16"), QStringLiteral("nope")}));
    EXPECT_EQ(w.queuedIds(QStringLiteral("perio_measurements")), QStringList{QStringLiteral("m16")});
    QStringList live;
    for (const auto &m : test::run(w.store->getMeasurementsForExam(QStringLiteral("e1"))))
        live << m.id;
    EXPECT_EQ(live, QStringList{QStringLiteral("m16")});
    test::run(w.store->restoreExam(QStringLiteral("e1"), {})); // a live exam is stamped and queued again
    test::run(w.store->restoreExam(QStringLiteral("unknown"), {QStringLiteral("m17")}));
    EXPECT_EQ(w.queuedIds(QStringLiteral("perio_exams")), (QStringList{QStringLiteral("e1"), QStringLiteral("e1")}));
    EXPECT_TRUE(w.measurementRow(QStringLiteral("m17"))->boolean(QStringLiteral("deleted")));
}

TEST(OfflinePerioExamRepository, ReadsKeepOneRowPerToothAndReadStoredTextLeniently)
{
    PerioWorld w;
    w.exam(QStringLiteral("e1"));
    w.storeRow(QStringLiteral("a"), QStringLiteral("e1"), 16, 1767000000, QStringLiteral("[1,1,1,1,1,1]"));
    w.storeRow(QStringLiteral("b"), QStringLiteral("e1"), 16, 1767000005, QStringLiteral("[2,2,2,2,2,2]")); // later wins
    w.storeRow(QStringLiteral("c"), QStringLiteral("e1"), 11, 1767000000, QStringLiteral("[]"));
    w.storeRow(QStringLiteral("d"), QStringLiteral("e1"), 11, 1767000000,
               QStringLiteral("[2.7,0,0,0,0,0]")); // greater id wins
    w.storeRow(QStringLiteral("e"), QStringLiteral("e1"), 21, 1767000000, QStringLiteral("not json"));
    const auto got = test::run(w.store->getMeasurementsForExam(QStringLiteral("e1")));
    QStringList ids;
    for (const auto &m : got)
        ids << m.id;
    EXPECT_EQ(ids, (QStringList{QStringLiteral("d"), QStringLiteral("b"), QStringLiteral("e")}));
    EXPECT_EQ(got[0].probingDepths, (QList<int>{2, 0, 0, 0, 0, 0}));
    EXPECT_EQ(got[2].probingDepths, (QList<int>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(test::run(firstValue(w.store->watchMeasurementsForExam(QStringLiteral("e1")))).size(), 3);

    struct Case {
        const char *name;
        const char *text;
        QList<int> ints;
        QList<bool> bools;
    };
    const std::vector<Case> cases{
        {"not JSON", "{oops", {0, 0, 0, 0, 0, 0}, QList<bool>(6, false)},
        {"empty text", "", {0, 0, 0, 0, 0, 0}, QList<bool>(6, false)},
        {"empty array", "[]", {}, {}},
        {"not an array", "{\"a\":1}", {0, 0, 0, 0, 0, 0}, QList<bool>(6, false)},
        {"a fraction and a 1", "[2.7,1]", {2, 1}, {false, false}},
        {"a null element", "[true,null]", {0, 0, 0, 0, 0, 0}, {true, false}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(OfflinePerioExamRepository::intList(QString::fromLatin1(c.text)), c.ints) << c.name;
        EXPECT_EQ(OfflinePerioExamRepository::boolList(QString::fromLatin1(c.text)), c.bools) << c.name;
    }
}

TEST(OfflinePerioExamRepository, LatestChartedExamPassesOverAnExamWithoutEntries)
{
    PerioWorld w;
    w.exam(QStringLiteral("old"), 1760000000);
    w.exam(QStringLiteral("new"), 1767000000);
    EXPECT_FALSE(test::run(w.store->getLatestChartedExam(QStringLiteral("p1"))));
    w.storeRow(QStringLiteral("z"), QStringLiteral("new"), 16, 1767000000); // all zeros, nothing charted
    test::run(w.store->saveMeasurement(tooth(QStringLiteral("m"), QStringLiteral("old"), 16)));
    const auto latest = test::run(w.store->getLatestChartedExam(QStringLiteral("p1")));
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->id, QStringLiteral("old"));
}

TEST(OfflinePerioExamRepository, Pulls)
{
    PerioWorld w;
    w.exam(QStringLiteral("e1"));
    test::run(w.store->saveMeasurement(tooth(QStringLiteral("m1"), QStringLiteral("e1"), 16))); // still queued
    w.storeRow(QStringLiteral("m2"), QStringLiteral("e1"), 17, 1767000000, QStringLiteral("[0,0,0,0,0,0]"), true);
    w.clearOutbox();
    test::run(w.store->saveMeasurement(tooth(QStringLiteral("m1"), QStringLiteral("e1"), 16)));

    // an echo of the exam without created_by keeps the author
    test::run(w.engine->handler(QStringLiteral("perio_exams"))
                  ->applyRemote(QJsonObject{{"id", "e1"},
                                            {"patient_id", "p1"},
                                            {"date_recorded", "2025-12-29T09:20:00Z"},
                                            {"updated_at", "2026-01-02T00:00:00Z"}}));
    const auto exam = test::run(w.db->selectOne(db::perioExamsTable(), QStringLiteral("id = ?"), {QStringLiteral("e1")}));
    EXPECT_EQ(exam->text(QStringLiteral("created_by")), QStringLiteral("u1"));

    // a pulled measurement without its site texts
    test::run(w.engine->handler(QStringLiteral("perio_measurements"))
                  ->applyRemote(QJsonObject{{"id", "m9"}, {"exam_id", "e-elsewhere"}, {"tooth_number", 26.9}}));
    const auto m9 = w.measurementRow(QStringLiteral("m9"));
    ASSERT_TRUE(m9);
    EXPECT_EQ(m9->text(QStringLiteral("probing_depths_json")), QStringLiteral("[]"));
    EXPECT_EQ(m9->text(QStringLiteral("recession_sites_json")), QStringLiteral("[0,0,0,0,0,0]"));
    EXPECT_EQ(m9->integer(QStringLiteral("tooth_number")), 26);

    // a pulled exam deletion takes every measurement of it, the queued one included
    test::run(
        w.engine->handler(QStringLiteral("perio_exams"))->applyRemote(QJsonObject{{"id", "e1"}, {"__deleted", true}}));
    EXPECT_FALSE(test::run(w.db->selectOne(db::perioExamsTable(), QStringLiteral("id = ?"), {QStringLiteral("e1")})));
    EXPECT_FALSE(w.measurementRow(QStringLiteral("m1")));
    EXPECT_FALSE(w.measurementRow(QStringLiteral("m2")));
    EXPECT_TRUE(w.measurementRow(QStringLiteral("m9")));
}
