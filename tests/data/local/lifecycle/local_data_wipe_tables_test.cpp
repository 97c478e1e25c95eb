#include "core/errors/app_exception.h"
#include "data/local/lifecycle/local_data_wipe.h"
#include "lifecycle_fixture.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// Passes statements on to the database and fails the n-th one run inside a transaction.
class FailingAt : public db::SqlExecutor {
public:
    FailingAt(db::AppDatabase &db, int failAt) : db_(db), failAt_(failAt) { }
    int seen = 0;

    QCoro::Task<db::ExecResult> run(db::Statement statement) override
    {
        auto task = db_.run(std::move(statement));
        co_return co_await std::move(task);
    }
    QCoro::Task<> transaction(std::function<QCoro::Task<>(db::SqlExecutor &)> body) override
    {
        std::function<QCoro::Task<>(db::SqlExecutor &)> wrapped = [this, body](db::SqlExecutor &tx) -> QCoro::Task<> {
            Counting counting(tx, *this);
            auto inner = body(counting);
            co_await std::move(inner);
        };
        auto task = db_.transaction(wrapped);
        co_await std::move(task);
    }

private:
    class Counting : public db::SqlExecutor {
    public:
        Counting(db::SqlExecutor &tx, FailingAt &owner) : tx_(tx), owner_(owner) { }
        QCoro::Task<db::ExecResult> run(db::Statement statement) override
        {
            if (++owner_.seen == owner_.failAt_)
                throw StateError(QStringLiteral("injected failure"));
            auto task = tx_.run(std::move(statement));
            co_return co_await std::move(task);
        }
        QCoro::Task<> transaction(std::function<QCoro::Task<>(db::SqlExecutor &)> body) override
        {
            auto task = body(*this);
            co_await std::move(task);
        }

    private:
        db::SqlExecutor &tx_;
        FailingAt &owner_;
    };

    db::AppDatabase &db_;
    int failAt_;
};

// Two clinics' rows in tables with "clinic_id", the settings rows, a table without a clinic column,
// outbox entries and checkpoints.
void seedTwoClinics(db::SqlExecutor &db)
{
    using test::insertRow;
    for (const auto &clinic : {QStringLiteral("A"), QStringLiteral("B")}) {
        insertRow(db, QStringLiteral("patients"), {{"id", "p-" + clinic}, {"clinic_id", clinic}});
        insertRow(db, QStringLiteral("appointments"), {{"id", "ap-" + clinic}, {"clinic_id", clinic}});
        insertRow(db, QStringLiteral("clinic_settings"), {{"id", clinic}});
        test::queueChange(db, QStringLiteral("patients"), "p-" + clinic, test::clinicPayload(clinic));
    }
    insertRow(db, QStringLiteral("patients"), {{"id", "p-none"}, {"clinic_id", ""}});
    test::queueChange(db, QStringLiteral("patients"), QStringLiteral("x"), std::nullopt);
    test::queueChange(db, QStringLiteral("patients"), QStringLiteral("y"), QStringLiteral("not json"));
    test::run(db.insert(db::syncCheckpointSet(QStringLiteral("patients"), std::nullopt)));
}

struct Snapshot {
    std::map<QString, qint64> counts;
    bool operator==(const Snapshot &) const = default;
};

Snapshot snapshot(db::SqlExecutor &db)
{
    Snapshot s;
    for (const auto *t : db::allTables())
        s.counts[t->sqlName] = test::countRows(db, t->sqlName);
    return s;
}

} // namespace

TEST(LocalDataWipeTables, PayloadClinicNamesOnlyARealClinic)
{
    const std::vector<std::pair<std::optional<QString>, std::optional<QString>>> cases{
        {QStringLiteral("{\"clinic_id\":\"A\"}"), QStringLiteral("A")},
        {QStringLiteral("{\"clinic_id\":\"pending:A\"}"), std::nullopt},
        {QStringLiteral("{\"clinic_id\":\"\"}"), std::nullopt},
        {QStringLiteral("{\"clinic_id\":7}"), std::nullopt},
        {QStringLiteral("[\"A\"]"), std::nullopt},
        {QStringLiteral("{broken"), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto &[payload, clinic] : cases)
        EXPECT_EQ(LocalDataWipe::payloadClinic(payload), clinic) << payload.value_or("<none>").toStdString();
}

TEST(LocalDataWipeTables, KeepingAClinicLeavesExactlyItsRowsAndEntries)
{
    auto db = test::openLifecycleDatabase();
    seedTwoClinics(*db);
    const auto before = snapshot(*db);

    const auto cleared = test::run(LocalDataWipe::clearAllTables(*db, QStringLiteral("B")));

    EXPECT_EQ(cleared.tables.size(), static_cast<qsizetype>(db::allTables().size()));
    EXPECT_EQ(cleared.tables.first(), db::allTables().front()->sqlName);
    EXPECT_EQ(test::countRows(*db, "patients"), 1);
    EXPECT_EQ(test::countRows(*db, "patients", "clinic_id = 'B'"), 1);
    EXPECT_EQ(test::countRows(*db, "appointments", "clinic_id = 'B'"), 1);
    EXPECT_EQ(test::countRows(*db, "appointments"), 1);
    EXPECT_EQ(test::countRows(*db, "clinic_settings"), 1);
    EXPECT_EQ(test::countRows(*db, "clinic_settings", "id = 'B'"), 1);
    EXPECT_EQ(test::countRows(*db, "sync_checkpoints"), 0) << "pulls start again for the kept clinic";
    EXPECT_EQ(test::countRows(*db, "outbox_entries"), 1);
    EXPECT_EQ(test::countRows(*db, "outbox_entries", "row_id = 'p-B'"), 1);

    const auto after = snapshot(*db);
    qint64 removed = 0;
    for (const auto &[table, n] : before.counts)
        removed += n - after.counts.at(table);
    EXPECT_EQ(cleared.rows, removed);
}

TEST(LocalDataWipeTables, NoClinicToKeepEmptiesEverything)
{
    for (const auto &keep : {QString(), QStringLiteral("pending:B")}) {
        auto db = test::openLifecycleDatabase(QStringLiteral("all-%1.db").arg(keep.size()));
        seedTwoClinics(*db);
        const auto cleared = test::run(LocalDataWipe::clearAllTables(*db, keep));
        EXPECT_EQ(cleared.rows, 12);
        for (const auto &[table, n] : snapshot(*db).counts)
            EXPECT_EQ(n, 0) << table.toStdString();
    }
}

TEST(LocalDataWipeTables, AFailureAtAnyStatementRollsBackEverything)
{
    auto db = test::openLifecycleDatabase();
    seedTwoClinics(*db);
    const auto before = snapshot(*db);

    // count the statements of a clean run on a copy of the same data
    auto probe = test::openLifecycleDatabase(QStringLiteral("probe.db"));
    seedTwoClinics(*probe);
    FailingAt counter(*probe, -1);
    test::run(LocalDataWipe::clearAllTables(counter, QStringLiteral("B")));
    ASSERT_GT(counter.seen, static_cast<int>(db::allTables().size()));

    for (int step = 1; step <= counter.seen; ++step) {
        FailingAt failing(*db, step);
        EXPECT_THROW(test::run(LocalDataWipe::clearAllTables(failing, QStringLiteral("B"))), StateError) << step;
        ASSERT_EQ(snapshot(*db), before) << "rolled back whole after a failure at statement " << step;
    }
}

TEST(LocalDataWipeTables, ChangesToDropLeaveOutTheKeptClinicAndTheNeverKeptTables)
{
    auto db = test::openLifecycleDatabase();
    seedTwoClinics(*db);
    for (const auto &table : {QStringLiteral("audit_log"), QStringLiteral("alerts"), QStringLiteral("alert_receipts")})
        test::queueChange(*db, table, QStringLiteral("z"), test::clinicPayload(QStringLiteral("A")));

    QStringList rows;
    for (const auto &e : test::run(LocalDataWipe::changesToDrop(*db, QStringLiteral("B"))))
        rows.append(e.rowId);
    EXPECT_EQ(rows, (QStringList{"p-A", "x", "y"}));

    rows.clear();
    const auto all = test::run(LocalDataWipe::changesToDrop(*db, QString()));
    for (const auto &e : all)
        rows.append(e.rowId);
    EXPECT_EQ(rows, (QStringList{"p-A", "p-B", "x", "y"}));

    rows.clear();
    for (const auto &e : LocalDataWipe::changesKeptOnPurge(all, QStringLiteral("A")))
        rows.append(e.rowId);
    EXPECT_EQ(rows, QStringList{"p-B"});
}
