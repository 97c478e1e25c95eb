#include "chart_store_fixture.h"

#include "core/errors/refusals.h"
#include "core/utils/sync_date.h"
#include "data/local/tables/clinical_records_table.h"
#include "data/repositories/offline_clinical_record_repository.h"
#include "data/sync/sync_clock.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

const QDateTime kMarch = QDateTime::fromSecsSinceEpoch(1772366400, Qt::UTC); // 2026-03-01T12:00:00Z

struct RecordsWorld : test::ChartStoreWorld {
    FakeClock syncBase{QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC)}; // 2026-01-01T00:00:00Z
    FakeClock removal{kMarch};
    std::shared_ptr<OfflineClinicalRecordRepository> store;

    RecordsWorld()
    {
        SyncClock::setBaseClock(&syncBase);
        store = OfflineClinicalRecordRepository::create(db, *engine, ClinicSession::instance(), removal);
    }
    ~RecordsWorld() { SyncClock::resetForTests(); }

    std::optional<db::TableRow> row(const QString &id)
    {
        return test::run(db->selectOne(db::clinicalRecordsTable(), QStringLiteral("id = ?"), {id}));
    }
};

ClinicalRecord record(const QString &id, qint64 recordedAt = 1767000000)
{
    ClinicalRecord r;
    r.id = id;
    r.patientId = QStringLiteral("p1");
    r.toothNumber = 36;
    r.surfaceId = QStringLiteral("MO");
    r.conditionCode = QStringLiteral("CARIES");
    r.status = QStringLiteral("PLANNED");
    r.dateRecorded = QDateTime::fromSecsSinceEpoch(recordedAt, Qt::UTC);
    return r;
}

} // namespace

TEST(OfflineClinicalRecordRepository, SaveAndDeleteQueueTheRowWithoutItsAuthor)
{
    RecordsWorld w;
    ClinicalRecord r = record(QStringLiteral("r1"));
    r.notes = QStringLiteral("deep");
    test::run(w.store->saveRecord(r));
    EXPECT_EQ(w.row(QStringLiteral("r1"))->text(QStringLiteral("created_by")), QStringLiteral("u1"));

    w.syncBase.advance(std::chrono::seconds(60));
    test::run(w.store->deleteRecord(QStringLiteral("r1")));
    test::run(w.store->deleteRecord(QStringLiteral("r1"))); // already removed: nothing changes
    test::run(w.store->deleteRecord(QStringLiteral("missing"))); // nothing to remove
    const auto removed = w.row(QStringLiteral("r1"));
    EXPECT_EQ(removed->dateTime(QStringLiteral("removed_at")), kMarch);
    EXPECT_EQ(removed->dateTime(QStringLiteral("updated_at")), QDateTime::fromSecsSinceEpoch(1767225660, Qt::UTC));

    EXPECT_EQ(
        w.payloads(QStringLiteral("clinical_records"), false),
        (QStringList{
            QStringLiteral(
                R"({"id":"r1","patient_id":"p1","tooth_number":36,"surface_id":"MO","condition_code":"CARIES","status":"PLANNED","date_recorded":"2025-12-29T09:20:00.000Z","notes":"deep","clinic_id":"c1","updated_at":"2026-01-01T00:00:00.000Z","deleted":false,"removed_at":null,"established_at":null})"),
            QStringLiteral(
                R"({"id":"r1","patient_id":"p1","tooth_number":36,"surface_id":"MO","condition_code":"CARIES","status":"PLANNED","date_recorded":"2025-12-29T09:20:00.000Z","notes":"deep","clinic_id":"c1","updated_at":"2026-01-01T00:01:00.000Z","deleted":true,"removed_at":"2026-03-01T12:00:00.000Z","established_at":null})")}));
}

TEST(OfflineClinicalRecordRepository, SaveRevivesKeepsTheStoredAuthorAndTheHistoryEndsRecords)
{
    RecordsWorld w;
    ClinicalRecord first = record(QStringLiteral("r1"), 1767000000);
    first.createdBy = QStringLiteral("dr-a");
    test::run(w.store->saveRecord(first));
    test::run(w.store->deleteRecord(QStringLiteral("r1")));
    test::run(w.store->saveRecord(record(QStringLiteral("r1"), 1767000000))); // the undo names no author
    const auto revived = w.row(QStringLiteral("r1"));
    EXPECT_FALSE(revived->boolean(QStringLiteral("deleted")));
    EXPECT_TRUE(revived->isNull(QStringLiteral("removed_at")));
    EXPECT_EQ(revived->text(QStringLiteral("created_by")), QStringLiteral("dr-a"));

    // r2 removed by the store, r3 removed by a pulled row without removed_at
    test::run(w.store->saveRecord(record(QStringLiteral("r2"), 1767000100)));
    test::run(w.store->deleteRecord(QStringLiteral("r2")));
    test::run(w.store->applyRemote(QJsonObject{{"id", "r3"},
                                               {"patient_id", "p1"},
                                               {"tooth_number", 11},
                                               {"condition_code", "CROWN"},
                                               {"date_recorded", "2025-12-29T09:30:00Z"},
                                               {"updated_at", "2026-02-01T00:00:00Z"},
                                               {"deleted", true}}));
    test::run(w.store->saveRecord([] {
        auto r = record(QStringLiteral("other"));
        r.patientId = QStringLiteral("p2");
        return r;
    }()));

    QStringList live;
    for (const auto &r : test::run(w.store->getRecordsForPatient(QStringLiteral("p1"))))
        live << r.id;
    EXPECT_EQ(live, QStringList{QStringLiteral("r1")});
    QStringList history;
    for (const auto &c : test::run(w.store->getRecordHistoryForPatient(QStringLiteral("p1"))))
        history << c.record.id + QLatin1Char('=')
                + (c.removedAt ? SyncDate::toIso(*c.removedAt) : QStringLiteral("live"));
    EXPECT_EQ(history,
              (QStringList{QStringLiteral("r1=live"), QStringLiteral("r2=2026-03-01T12:00:00.000Z"),
                           QStringLiteral("r3=2026-02-01T00:00:00.000Z")}));
    EXPECT_EQ(test::run(firstValue(w.store->watchRecordHistoryForPatient(QStringLiteral("p1")))).size(), 3);
}

TEST(OfflineClinicalRecordRepository, PullTable)
{
    RecordsWorld w;
    ClinicalRecord local = record(QStringLiteral("r1"));
    local.establishedAt = QDateTime::fromSecsSinceEpoch(1766000000, Qt::UTC);
    test::run(w.store->saveRecord(local));
    test::run(w.store->deleteRecord(QStringLiteral("r1")));
    test::run(w.db->deleteWhere(db::outboxEntriesTable(), QStringLiteral("1 = 1"))); // pushed

    struct Case {
        const char *name;
        QJsonObject row;
        QString column;
        QString expected; // the stored value as text, "<null>" for NULL
    };
    const QString t = QStringLiteral("2026-06-01T00:00:00Z");
    const std::vector<Case> cases{
        {"deleted without removed_at keeps the local one",
         {{"id", "r1"}, {"deleted", true}, {"updated_at", t}},
         "removed_at",
         "2026-03-01T12:00:00.000Z"},
        {"without established_at keeps the local one",
         {{"id", "r1"}, {"deleted", true}, {"updated_at", t}},
         "established_at",
         "2025-12-17T19:33:20.000Z"},
        {"without created_by keeps the local author",
         {{"id", "r1"}, {"deleted", true}, {"updated_at", t}},
         "created_by",
         "u1"},
        {"live clears removed_at", {{"id", "r1"}, {"deleted", false}, {"updated_at", t}}, "removed_at", "<null>"},
        {"a fraction of a tooth is cut", {{"id", "r1"}, {"tooth_number", 12.7}, {"updated_at", t}}, "tooth_number", "12"},
        {"no tooth is 0", {{"id", "r1"}, {"updated_at", t}}, "tooth_number", "0"},
        {"no surface is the whole tooth", {{"id", "r1"}, {"updated_at", t}}, "surface_id", "WHOLE"},
        {"no status is existing", {{"id", "r1"}, {"updated_at", t}}, "status", "EXISTING"},
        {"a status as it comes", {{"id", "r1"}, {"status", "watch"}, {"updated_at", t}}, "status", "watch"},
        {"an older row is ignored",
         {{"id", "r1"}, {"status", "OLD"}, {"updated_at", "2020-01-01T00:00:00Z"}},
         "status",
         "watch"},
        {"the author pulled is taken", {{"id", "r1"}, {"created_by", "dr-b"}, {"updated_at", t}}, "created_by", "dr-b"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::run(w.store->applyRemote(c.row));
        const auto r = w.row(QStringLiteral("r1"));
        ASSERT_TRUE(r);
        const QVariant v = r->value(c.column);
        const QString got = v.isNull()             ? QStringLiteral("<null>")
            : v.userType() == QMetaType::QDateTime ? SyncDate::toIso(v.toDateTime())
                                                   : v.toString();
        EXPECT_EQ(got, c.expected);
    }

    // A pending local change wins, a deletion mark included; a wrong type is refused.
    test::run(w.store->saveRecord(record(QStringLiteral("r1"))));
    test::run(w.store->applyRemote(QJsonObject{{"id", "r1"}, {"__deleted", true}}));
    EXPECT_TRUE(w.row(QStringLiteral("r1")));
    EXPECT_ANY_THROW(test::run(w.store->applyRemote(QJsonObject{{"id", "r9"}, {"tooth_number", "16"}})));
    EXPECT_FALSE(w.row(QStringLiteral("r9")));
}

TEST(OfflineClinicalRecordRepository, AReplacementSavesTheNewRecordAndRemovesTheOldOneAsOneWrite)
{
    RecordsWorld w;
    test::run(w.store->saveRecord(record(QStringLiteral("old"))));
    // a write cut after the new record's outbox row leaves the old record alone
    int outboxRows = 0;
    bool cut = true;
    SyncEngine::Options options;
    auto c = w.client;
    options.client = [c]() -> SupabaseClient & { return *c; };
    options.faultHook = [&](SyncFaultPoint p) {
        if (p == SyncFaultPoint::afterOutboxRow && cut && ++outboxRows == 1)
            throw std::runtime_error("cut");
    };
    w.engine = std::make_unique<SyncEngine>(w.db, options);
    auto store = OfflineClinicalRecordRepository::create(w.db, *w.engine, ClinicSession::instance(), w.removal);
    ClinicalRecord next = record(QStringLiteral("new"));
    next.status = QStringLiteral("COMPLETED");
    EXPECT_THROW(test::run(store->replaceRecord(next, QStringLiteral("old"))), std::runtime_error);
    EXPECT_FALSE(w.row(QStringLiteral("new")));
    EXPECT_FALSE(w.row(QStringLiteral("old"))->boolean(QStringLiteral("deleted")));
    EXPECT_EQ(w.outboxSize(QStringLiteral("clinical_records")), 1);

    cut = false;
    test::run(store->replaceRecord(next, QStringLiteral("old")));
    EXPECT_FALSE(w.row(QStringLiteral("new"))->boolean(QStringLiteral("deleted")));
    EXPECT_TRUE(w.row(QStringLiteral("old"))->boolean(QStringLiteral("deleted")));
    EXPECT_EQ(w.row(QStringLiteral("old"))->dateTime(QStringLiteral("removed_at")), kMarch);
    EXPECT_EQ(w.outboxSize(QStringLiteral("clinical_records")), 3);
}

TEST(OfflineClinicalRecordRepository, AReplacementIsGatedForThePatientsOfBothRecords)
{
    RecordsWorld w;
    w.bookAppointment(QStringLiteral("a1"), QStringLiteral("p1"), QStringLiteral("doc-a"));
    ClinicalRecord foreign = record(QStringLiteral("foreign"));
    foreign.patientId = QStringLiteral("p-out");
    test::run(w.store->saveRecord(foreign));
    w.signInAs(test::linkedAssistant());
    const int queued = w.outboxSize(QStringLiteral("clinical_records"));
    // the new record is p1's, in scope; the record it would remove is another doctor's patient's
    EXPECT_THROW(test::run(w.store->replaceRecord(record(QStringLiteral("mine")), QStringLiteral("foreign"))),
                 DoctorScopeRefused);
    EXPECT_FALSE(w.row(QStringLiteral("mine")));
    EXPECT_FALSE(w.row(QStringLiteral("foreign"))->boolean(QStringLiteral("deleted")));
    EXPECT_EQ(w.outboxSize(QStringLiteral("clinical_records")), queued);
}
