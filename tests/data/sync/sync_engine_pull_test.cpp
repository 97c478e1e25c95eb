#include "core/utils/sync_date.h"
#include "data/datasources/remote/json_body.h"
#include "data/local/tables/sync_checkpoints_table.h"
#include "data/sync/sync_fixture.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {
void seed(test::SyncWorld &w, const QString &table, int count, const QString &prefix = QStringLiteral("n"))
{
    for (int start = 0; start < count; start += 200) {
        QJsonArray rows;
        for (int i = start; i < std::min(count, start + 200); ++i) {
            const QJsonObject row{{QStringLiteral("id"), prefix + QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'))},
                                  {QStringLiteral("clinic_id"), w.clinicId},
                                  {QStringLiteral("deleted"), false}};
            rows.append(table == QStringLiteral("patients") ? test::withPatientNames(row) : row);
        }
        test::run(w.client->from(table).upsert(jsonBytes(rows)));
    }
}

std::optional<db::SyncCheckpoint> checkpoint(test::SyncWorld &w, const QString &key)
{
    const auto row = test::run(w.db->selectOne(db::syncCheckpointsTable(), QStringLiteral("remote_table = ?"), {key}));
    if (!row)
        return std::nullopt;
    return db::SyncCheckpoint::fromRow(*row);
}

const QString kOrder = QStringLiteral("&order=updated_at.asc.nullslast,id.asc.nullslast&limit=500");
} // namespace

TEST(SyncPull, AThousandRowsTakeThreeKeysetPagesAndTheCheckpointResumesAfterARestart)
{
    test::SyncWorld w;
    seed(w, QStringLiteral("notes"), 1000);
    w.proxy.clear();
    {
        test::RecordingHandler notes;
        auto engine = w.engine();
        EXPECT_NO_THROW(test::run(engine->pullAll(engine->epoch()))); // nothing registered: no request
        EXPECT_TRUE(w.proxy.requestsTo(QStringLiteral("GET /rest/v1/notes")).isEmpty());
        engine->registerHandler(notes.make(QStringLiteral("notes")));
        test::run(engine->pullAll(engine->epoch()));
        ASSERT_EQ(notes.rows.size(), 1000u);
        QSet<QString> ids;
        for (const auto &r : notes.rows)
            ids.insert(r.value(QStringLiteral("id")).toString());
        EXPECT_EQ(ids.size(), 1000);
        const QStringList gets = w.proxy.requestsTo(QStringLiteral("GET /rest/v1/notes"));
        ASSERT_EQ(gets.size(), 3);
        const QString scoped = QStringLiteral("GET /rest/v1/notes?select=*&clinic_id=eq.") + w.clinicId;
        EXPECT_EQ(gets[0], scoped + kOrder);
        const QJsonObject last500 = notes.rows[499];
        EXPECT_EQ(gets[1],
                  scoped
                      + QStringLiteral("&or=(updated_at.gt.\"%1\",and(updated_at.eq.\"%1\",id.gt.\"%2\"))")
                            .arg(last500.value(QStringLiteral("updated_at")).toString(),
                                 last500.value(QStringLiteral("id")).toString())
                      + kOrder);
        const auto cp = checkpoint(w, QStringLiteral("notes"));
        ASSERT_TRUE(cp && cp->lastPulledAt);
        const auto greatest = SyncDate::parse(notes.rows.back().value(QStringLiteral("updated_at")).toString());
        EXPECT_EQ(cp->lastPulledAt->toSecsSinceEpoch(), greatest->toSecsSinceEpoch());
    }
    // a new process goes on from the stored checkpoint (inclusive, so the last rows come again)
    w.proxy.clear();
    test::RecordingHandler again;
    auto engine = w.engine();
    engine->registerHandler(again.make(QStringLiteral("notes")));
    test::run(engine->pullAll(engine->epoch()));
    const QStringList gets = w.proxy.requestsTo(QStringLiteral("GET /rest/v1/notes"));
    ASSERT_GE(gets.size(), 1); // the stored checkpoint has whole seconds: the rows of its second come again
    EXPECT_TRUE(gets[0].startsWith(QStringLiteral("GET /rest/v1/notes?select=*&clinic_id=eq.") + w.clinicId
                                   + QStringLiteral("&updated_at=gte.")));
    EXPECT_TRUE(gets[0].endsWith(QStringLiteral(".000Z") + kOrder));
    EXPECT_GE(again.rows.size(), 1u);
}

TEST(SyncPull, ARowItsHandlerRefusesIsLoggedSkippedAndFetchedAgainNextCycle)
{
    test::SyncWorld w;
    seed(w, QStringLiteral("notes"), 5);
    test::RecordingHandler notes;
    notes.failing.insert(QStringLiteral("n0002"));
    auto engine = w.engine();
    engine->registerHandler(notes.make(QStringLiteral("notes")));
    test::run(engine->pullAll(engine->epoch()));
    EXPECT_EQ(notes.rows.size(), 4u);
    EXPECT_EQ(test::logLinesWith(QStringLiteral("applyRemote failed for notes id=n0002 (skipped)")).size(), 1);
    const auto cp = checkpoint(w, QStringLiteral("notes"));
    ASSERT_TRUE(cp && cp->lastPulledAt); // moved past the refused row

    notes.failing.clear();
    notes.rows.clear();
    w.proxy.clear();
    test::run(engine->pullAll(engine->epoch()));
    EXPECT_EQ(w.proxy
                  .requestsTo(QStringLiteral("GET /rest/v1/notes?select=*&clinic_id=eq.") + w.clinicId
                              + QStringLiteral("&id=in.(n0002)"))
                  .size(),
              1);
    ASSERT_GE(notes.rows.size(), 1u);
    EXPECT_EQ(notes.rows.front().value(QStringLiteral("id")).toString(), QStringLiteral("n0002"));
    w.proxy.clear();
    test::run(engine->pullAll(engine->epoch()));
    EXPECT_TRUE(w.proxy.requestsTo(QStringLiteral("id=in.")).isEmpty()); // remembered only until applied
}

TEST(SyncPull, StoppingDuringAPullLeavesThePageCheckpointUnwritten)
{
    test::SyncWorld w;
    seed(w, QStringLiteral("notes"), 3);
    SyncEngine *raw = nullptr;
    int applied = 0;
    auto engine = w.engine();
    raw = engine.get();
    engine->registerHandler(
        std::make_shared<FunctionSyncHandler>(QStringLiteral("notes"), [&](QJsonObject) -> QCoro::Task<> {
            if (++applied == 1) {
                auto t = raw->dispose();
                Q_UNUSED(t);
            }
            co_return;
        }));
    test::run(engine->pullAll(engine->epoch()));
    EXPECT_EQ(applied, 1);
    EXPECT_FALSE(checkpoint(w, QStringLiteral("notes")));
}

TEST(SyncPull, LabScopeTakesItsTablesUnderLabKeysFillsPatientsAndFullScopeStartsThemAfresh)
{
    test::SyncWorld w;
    seed(w, QStringLiteral("patients"), 250, QStringLiteral("p"));
    seed(w, QStringLiteral("notes"), 2);
    // 250 lab cases whose patients this device does not hold
    for (int i = 0; i < 250; ++i)
        test::run(w.db->execute(
            QStringLiteral(
                "INSERT INTO lab_cases (id, patient_id, lab_name, sent_date, expected_return_date, created_at, "
                "clinic_id, updated_at) VALUES (?, ?, 'Lab', 0, 0, 0, ?, 0)"),
            {QStringLiteral("lc%1").arg(i), QStringLiteral("p%1").arg(i, 4, 10, QLatin1Char('0')), w.clinicId},
            {QStringLiteral("lab_cases")}));
    bool lab = true;
    SyncEngine::labSeatProvider = [&] { return lab; };
    test::RecordingHandler patients, cases, notes;
    auto engine = w.engine();
    // the lab patients handler stores nothing, so every case still lacks its patient
    engine->registerHandler(patients.make(QStringLiteral("patients")));
    engine->registerHandler(notes.make(QStringLiteral("notes")));
    engine->registerHandler(cases.make(QStringLiteral("lab_cases")));
    EXPECT_EQ(engine->tablesInScope(), 2);
    w.proxy.clear();
    test::run(engine->pullAll(engine->epoch()));
    EXPECT_TRUE(w.proxy.requestsTo(QStringLiteral("/rest/v1/notes")).isEmpty());
    EXPECT_TRUE(checkpoint(w, QStringLiteral("lab:patients")));
    EXPECT_TRUE(checkpoint(w, QStringLiteral("lab:lab_cases")));
    EXPECT_FALSE(checkpoint(w, QStringLiteral("patients")));
    EXPECT_TRUE(test::run(engine->hasLabMark()));
    EXPECT_EQ(w.proxy
                  .requestsTo(QStringLiteral("GET /rest/v1/patients?select=*&clinic_id=eq.") + w.clinicId
                              + QStringLiteral("&id=in.("))
                  .size(),
              3);
    EXPECT_EQ(patients.rows.size(), 250u + 250u); // the pull, then the fill

    // back in full scope: patients again from the start, and the mark goes after the first page
    lab = false;
    test::run(w.db->insertOrUpdate(
        db::syncCheckpointSet(QStringLiteral("patients"), QDateTime::currentDateTimeUtc().addDays(1))));
    w.proxy.clear();
    test::run(engine->pullAll(engine->epoch()));
    const QString scoped = QStringLiteral("?select=*&clinic_id=eq.") + w.clinicId;
    EXPECT_EQ(w.proxy.requestsTo(QStringLiteral("GET /rest/v1/patients") + scoped + QStringLiteral("&order=")).size(), 1);
    EXPECT_FALSE(checkpoint(w, QStringLiteral("lab:patients")));
    EXPECT_EQ(w.proxy.requestsTo(QStringLiteral("GET /rest/v1/notes") + scoped + QStringLiteral("&order=")).size(), 1);
    test::run(engine->forgetPull());
    EXPECT_FALSE(checkpoint(w, QStringLiteral("patients")));
}

TEST(SyncPull, ACompletedCycleProbesTheServerClockAndWarnsOnceForASkew)
{
    test::SyncWorld w;
    FakeClock ahead(QDateTime::currentDateTimeUtc().addSecs(600));
    SyncEngine::Options options;
    options.clock = &ahead;
    auto engine = w.engine(options);
    test::run(engine->probeServerClock());
    const auto skew = engine->status().value().clockSkew;
    ASSERT_TRUE(skew);
    EXPECT_NEAR(static_cast<double>(skew->count()), 600000.0, 5000.0);
    EXPECT_EQ(SyncClock::skew(), skew);
    EXPECT_EQ(test::logLinesWith(QStringLiteral("device clock is ahead of the server by 10 min — last-write-wins will "
                                                "misorder edits until it is fixed"))
                  .size(),
              1);
    // within 15 minutes nothing is asked; later the skew stays significant and no second warning comes
    w.proxy.clear();
    test::run(engine->probeServerClock());
    EXPECT_TRUE(w.proxy.requests().isEmpty());
    ahead.advance(std::chrono::seconds(901));
    test::run(engine->probeServerClock());
    EXPECT_EQ(w.proxy.requests().size(), 1);
    EXPECT_EQ(test::logLinesWith(QStringLiteral("device clock is")).size(), 1);
    // the reset after a wipe keeps the measured skew
    engine->resetLocalState();
    EXPECT_TRUE(engine->status().value().clockSkew);
}

namespace {
QJsonObject noteAt(const QString &id, const QDateTime &at, const QString &body)
{
    return {
        {QStringLiteral("id"), id}, {QStringLiteral("updated_at"), SyncDate::toIso(at)}, {QStringLiteral("body"), body}};
}

QStringList bodiesOf(const test::RecordingHandler &handler)
{
    QStringList out;
    for (const auto &r : handler.rows)
        out << r.value(QStringLiteral("body")).toString();
    return out;
}
} // namespace

// Stored rows keep whole seconds: a copy stamped earlier in the same second as what the device wrote or
// applied last must not replace it.
TEST(SyncPull, ACopyOlderThanWhatTheDeviceLatelyWroteOrAppliedIsDroppedToTheMillisecond)
{
    test::SyncWorld w;
    const QDateTime second = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
    test::RecordingHandler notes;
    auto engine = w.engine();
    const auto handler = notes.make(QStringLiteral("notes"));
    engine->registerHandler(handler);
    auto feed = [&](const QJsonObject &row) { return test::run(engine->applyPulled(handler, row)); };

    EXPECT_TRUE(feed(noteAt(QStringLiteral("a"), second.addMSecs(700), QStringLiteral("newer"))));
    EXPECT_FALSE(feed(noteAt(QStringLiteral("a"), second.addMSecs(300), QStringLiteral("stale"))));
    EXPECT_TRUE(feed(noteAt(QStringLiteral("a"), second.addMSecs(700), QStringLiteral("same time")))); // ties go through
    EXPECT_TRUE(feed(noteAt(QStringLiteral("b"), second.addMSecs(300), QStringLiteral("another row"))));
    QJsonObject noStamp = noteAt(QStringLiteral("a"), second, QStringLiteral("no stamp"));
    noStamp.remove(QStringLiteral("updated_at"));
    EXPECT_TRUE(feed(noStamp));
    QJsonObject deletion = noteAt(QStringLiteral("a"), second.addMSecs(100), QStringLiteral("deletion"));
    deletion.insert(QStringLiteral("__deleted"), true);
    EXPECT_TRUE(feed(deletion));
    EXPECT_EQ(bodiesOf(notes),
              (QStringList{QStringLiteral("newer"), QStringLiteral("same time"), QStringLiteral("another row"),
                           QStringLiteral("no stamp"), QStringLiteral("deletion")}));

    // a local write is known by its stamp in full, not by the stored second
    const auto deniesSync = SyncEngine::deviceGateDeniesSync;
    SyncEngine::deviceGateDeniesSync = [] { return true; }; // no cycle runs off the write
    WriteStamp stamp{.table = QStringLiteral("notes"), .now = second.addMSecs(900), .tag = std::nullopt};
    test::run(engine->commitWrite(stamp, [](WriteScope &scope) -> QCoro::Task<> {
        auto queuing = scope.enqueueUpsert(QStringLiteral("notes"), QStringLiteral("b"),
                                           json::Object{{QStringLiteral("id"), QStringLiteral("b")}});
        co_await std::move(queuing);
    }));
    SyncEngine::deviceGateDeniesSync = deniesSync;
    notes.rows.clear();
    EXPECT_FALSE(feed(noteAt(QStringLiteral("b"), second.addMSecs(850), QStringLiteral("echo of an older push"))));
    EXPECT_TRUE(feed(noteAt(QStringLiteral("b"), second.addMSecs(950), QStringLiteral("later edit"))));

    // the page pull goes the same way: the server's copy is older than the one fed last
    test::run(w.client->from(QStringLiteral("notes"))
                  .upsert(jsonBytes(QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("c")},
                                                           {QStringLiteral("clinic_id"), w.clinicId},
                                                           {QStringLiteral("deleted"), false}}})));
    const QJsonObject onServer = w.serverRows(QStringLiteral("notes")).first().toObject();
    const auto serverAt = SyncDate::parse(onServer.value(QStringLiteral("updated_at")).toString());
    ASSERT_TRUE(serverAt);
    EXPECT_TRUE(feed(noteAt(QStringLiteral("c"), serverAt->addMSecs(1), QStringLiteral("fed"))));
    notes.rows.clear();
    test::run(engine->pullAll(engine->epoch()));
    EXPECT_TRUE(notes.rows.empty());

    // a wipe forgets it all
    engine->resetLocalState();
    EXPECT_TRUE(feed(noteAt(QStringLiteral("a"), second.addMSecs(300), QStringLiteral("after a wipe"))));
}
