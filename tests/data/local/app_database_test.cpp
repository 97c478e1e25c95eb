#include "data/local/database/app_database.h"
#include "data/local/table/invalid_data_exception.h"
#include "data/local/database_fixture.h"

#include <gtest/gtest.h>

using namespace orvik;
using namespace orvik::db;
using orvik::test::noteInsert;
using orvik::test::notesTable;
using orvik::test::tagsTable;

namespace {

QDateTime at(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

qint64 count(AppDatabase &db, const QString &table)
{
    return test::run(db.query(QStringLiteral("SELECT count(*) FROM ") + table)).rows[0][0].toLongLong();
}

// Collects every emission of a stream while the test runs.
template <class T>
struct Recorder {
    std::vector<T> values;
    std::vector<std::exception_ptr> errors;
    Subscription sub;
    explicit Recorder(const Stream<T> &s)
    {
        sub =
            s.listen([this](const T &v) { values.push_back(v); }, [this](std::exception_ptr e) { errors.push_back(e); });
    }
};

// Lets queued deliveries and re-runs finish.
void settle()
{
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

TEST(AppDatabase, WritesStoreTypedValuesAndReportRowsChanged)
{
    auto db = test::openLayerDatabase();
    // 10:15:07.900 is stored as whole seconds
    const QDateTime written = at(1767262507900);
    auto note = noteInsert(QStringLiteral("n1"), QStringLiteral("Recall"), written);
    note.set(QStringLiteral("pinned"), true).set(QStringLiteral("amount"), 12.5);
    test::run(db->insert(note));

    auto row = test::run(db->selectOne(notesTable(), QStringLiteral("id = ?"), {QStringLiteral("n1")}));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->dateTime(QStringLiteral("written_at")), at(1767262507000));
    EXPECT_EQ(row->integer(QStringLiteral("copies")), 0) << "an absent column takes its default";
    EXPECT_TRUE(row->boolean(QStringLiteral("pinned")));
    EXPECT_EQ(row->realOrNull(QStringLiteral("amount")), 12.5);
    const auto raw = test::run(db->query(QStringLiteral("SELECT pinned, written_at FROM notes")));
    EXPECT_EQ(raw.rows[0][0].toLongLong(), 1);
    EXPECT_EQ(raw.rows[0][1].toLongLong(), 1767262507);

    // a date-time before 1970 is truncated toward zero as well
    test::run(db->insert(noteInsert(QStringLiteral("old"), QStringLiteral("x"), at(-1500))));
    EXPECT_EQ(
        test::run(db->query(QStringLiteral("SELECT written_at FROM notes WHERE id = 'old'"))).rows[0][0].toLongLong(),
        -1);

    // insert-or-ignore keeps the stored row
    auto again = noteInsert(QStringLiteral("n1"), QStringLiteral("Other"), written);
    EXPECT_EQ(test::run(db->insertOrIgnore(again)), 0);
    EXPECT_EQ(test::run(db->selectOne(notesTable(), QStringLiteral("id = ?"), {QStringLiteral("n1")}))
                  ->text(QStringLiteral("title")),
              QStringLiteral("Recall"));

    // insert-or-update changes only the columns given
    auto upsert = noteInsert(QStringLiteral("n1"), QStringLiteral("Recall 2"), written);
    upsert.set(QStringLiteral("copies"), 5);
    EXPECT_EQ(test::run(db->insertOrUpdate(upsert)), 1);
    row = test::run(db->selectOne(notesTable(), QStringLiteral("id = ?"), {QStringLiteral("n1")}));
    EXPECT_EQ(row->text(QStringLiteral("title")), QStringLiteral("Recall 2"));
    EXPECT_EQ(row->integer(QStringLiteral("copies")), 5);
    EXPECT_TRUE(row->boolean(QStringLiteral("pinned"))) << "a column the set does not give keeps its value";
    EXPECT_EQ(test::run(db->insertOrUpdate(noteInsert(QStringLiteral("n2"), QStringLiteral("New"), written))), 1);

    // update and delete report what they changed; a bound value is never SQL
    const QString hostile = QStringLiteral("x'); DROP TABLE notes; --");
    EXPECT_EQ(test::run(db->update(Companion::of(notesTable(), {{QStringLiteral("body"), hostile}}),
                                   QStringLiteral("id = ?"), {QStringLiteral("n2")})),
              1);
    EXPECT_EQ(test::run(db->selectOne(notesTable(), QStringLiteral("id = ?"), {QStringLiteral("n2")}))
                  ->text(QStringLiteral("body")),
              hostile);
    EXPECT_EQ(test::run(db->update(Companion::of(notesTable(), {{QStringLiteral("copies"), 1}}),
                                   QStringLiteral("id = ?"), {QStringLiteral("missing")})),
              0);
    EXPECT_EQ(test::run(db->deleteWhere(notesTable(), QStringLiteral("id IN (?, ?)"),
                                        {QStringLiteral("n2"), QStringLiteral("old")})),
              2);
    EXPECT_EQ(count(*db, QStringLiteral("notes")), 1);
}

TEST(AppDatabase, InvalidSetFailsBeforeAnySqlRunsAndConstraintsStillHold)
{
    auto db = test::openLayerDatabase();
    Recorder<QStringList> changes(db->tableUpdates());
    EXPECT_THROW(test::run(db->insert(Companion::of(notesTable(), {{QStringLiteral("id"), QStringLiteral("n1")}}))),
                 InvalidDataException);
    EXPECT_EQ(count(*db, QStringLiteral("notes")), 0);

    // the boolean CHECK stops a raw write of anything but 0 or 1
    EXPECT_THROW(test::run(db->execute(
                     QStringLiteral("INSERT INTO notes (id, title, pinned, written_at) VALUES ('a', 'b', 2, 0)"), {},
                     {QStringLiteral("notes")})),
                 SqliteException);
    test::run(db->insert(noteInsert(QStringLiteral("n1"), QStringLiteral("T"), at(0))));
    EXPECT_THROW(test::run(db->insert(noteInsert(QStringLiteral("n1"), QStringLiteral("T"), at(0)))), SqliteException);
    settle();
    EXPECT_EQ(changes.values.size(), 1u) << "only the write that changed a row is announced";
}

TEST(AppDatabase, TransactionCommitsTogetherAndRollsBackOnException)
{
    auto db = test::openLayerDatabase();
    Recorder<QStringList> changes(db->tableUpdates());

    test::run(db->transaction([](SqlExecutor &tx) -> QCoro::Task<> {
        co_await tx.insert(noteInsert(QStringLiteral("n1"), QStringLiteral("A"), at(0)));
        co_await tx.insert(test::tagInsert(QStringLiteral("t1"), QStringLiteral("vip")));
        co_await tx.insert(noteInsert(QStringLiteral("n2"), QStringLiteral("B"), at(0)));
    }));
    settle();
    ASSERT_EQ(changes.values.size(), 1u) << "one announcement after the commit";
    EXPECT_EQ(changes.values[0], (QStringList{QStringLiteral("notes"), QStringLiteral("tags")}));

    EXPECT_THROW(test::run(db->transaction([](SqlExecutor &tx) -> QCoro::Task<> {
                     co_await tx.insert(noteInsert(QStringLiteral("n3"), QStringLiteral("C"), at(0)));
                     co_await tx.deleteWhere(tagsTable(), QStringLiteral("1"));
                     throw StateError(QStringLiteral("give up"));
                 })),
                 StateError);
    settle();
    EXPECT_EQ(count(*db, QStringLiteral("notes")), 2);
    EXPECT_EQ(count(*db, QStringLiteral("tags")), 1);
    EXPECT_EQ(changes.values.size(), 1u) << "a rolled-back transaction announces nothing";

    // a statement on the database waits for a running transaction instead of joining it
    std::vector<QString> order;
    auto running = db->transaction([&order](SqlExecutor &tx) -> QCoro::Task<> {
        co_await tx.insert(noteInsert(QStringLiteral("n4"), QStringLiteral("D"), at(0)));
        order.push_back(QStringLiteral("tx insert"));
        co_await tx.execute(QStringLiteral("UPDATE notes SET copies = 9 WHERE id = 'n4'"), QVariantList(),
                            QStringList(QStringLiteral("notes")));
        order.push_back(QStringLiteral("tx update"));
    });
    // named: a coroutine lambda's captures live in the closure, which must outlive the task
    auto readOutside = [&]() -> QCoro::Task<qint64> {
        auto rs = co_await db->query(QStringLiteral("SELECT copies FROM notes WHERE id = 'n4'"));
        order.push_back(QStringLiteral("outside read"));
        co_return rs.isEmpty() ? -1 : rs.rows[0][0].toLongLong();
    };
    auto outside = readOutside();
    EXPECT_EQ(test::run(std::move(outside)), 9);
    test::run(std::move(running));
    EXPECT_EQ(order,
              (std::vector<QString>{QStringLiteral("tx insert"), QStringLiteral("tx update"),
                                    QStringLiteral("outside read")}));

    // a nested transaction joins the outer one and rolls back with it
    EXPECT_THROW(test::run(db->transaction([](SqlExecutor &tx) -> QCoro::Task<> {
                     std::function<QCoro::Task<>(SqlExecutor &)> inner = [](SqlExecutor &in) -> QCoro::Task<> {
                         co_await in.insert(noteInsert(QStringLiteral("n5"), QStringLiteral("E"), at(0)));
                     };
                     co_await tx.transaction(std::move(inner));
                     throw StateError(QStringLiteral("outer fails"));
                 })),
                 StateError);
    EXPECT_EQ(count(*db, QStringLiteral("notes")), 3);
}

TEST(WatchedQuery, EmitsFirstResultThenAfterCommitsToItsTablesOnly)
{
    auto db = test::openLayerDatabase();
    test::run(db->insert(noteInsert(QStringLiteral("n1"), QStringLiteral("A"), at(0))));

    // the filter matches n1 only; a change to any row of the table still re-runs it
    Recorder<std::vector<TableRow>> list(
        db->watchRows(notesTable(), QStringLiteral("title = ?"), {QStringLiteral("A")}, QStringLiteral("id")));
    Recorder<std::optional<TableRow>> single(db->watchRow(notesTable(), QStringLiteral("id = ?"), {QStringLiteral("n9")}));
    ASSERT_TRUE(test::waitUntil([&] { return list.values.size() == 1 && single.values.size() == 1; }));
    EXPECT_EQ(list.values[0].size(), 1u);
    EXPECT_FALSE(single.values[0]) << "a missing row emits null";

    test::run(db->insert(noteInsert(QStringLiteral("n9"), QStringLiteral("other"), at(0))));
    ASSERT_TRUE(test::waitUntil([&] { return list.values.size() == 2 && single.values.size() == 2; }));
    EXPECT_EQ(list.values[1], list.values[0]) << "re-emitted although its result did not change";
    ASSERT_TRUE(single.values[1]);
    EXPECT_EQ(single.values[1]->text(QStringLiteral("title")), QStringLiteral("other"));

    // another table, a write that changes nothing, and a rolled-back transaction: no emission
    test::run(db->insert(test::tagInsert(QStringLiteral("t1"), QStringLiteral("x"))));
    test::run(db->deleteWhere(notesTable(), QStringLiteral("id = ?"), {QStringLiteral("nobody")}));
    EXPECT_THROW(test::run(db->transaction([](SqlExecutor &tx) -> QCoro::Task<> {
                     co_await tx.insert(noteInsert(QStringLiteral("n2"), QStringLiteral("A"), at(0)));
                     throw StateError(QStringLiteral("rollback"));
                 })),
                 StateError);
    settle();
    EXPECT_EQ(list.values.size(), 2u);
    EXPECT_EQ(single.values.size(), 2u);

    // after cancelling, nothing more arrives
    list.sub.cancel();
    test::run(db->insert(noteInsert(QStringLiteral("n3"), QStringLiteral("A"), at(0))));
    ASSERT_TRUE(test::waitUntil([&] { return single.values.size() == 3; }));
    settle();
    EXPECT_EQ(list.values.size(), 2u);
}

TEST(WatchedQuery, TableChangesAndErrorsReachTheirListeners)
{
    auto db = test::openLayerDatabase();
    Recorder<QString> notes(db->tableChanges(QStringLiteral("notes")));
    test::run(db->insert(test::tagInsert(QStringLiteral("t1"), QStringLiteral("x"))));
    test::run(db->insert(noteInsert(QStringLiteral("n1"), QStringLiteral("A"), at(0))));
    test::run(db->update(Companion::of(notesTable(), {{QStringLiteral("copies"), 2}}), QStringLiteral("1")));
    settle();
    EXPECT_EQ(notes.values, (std::vector<QString>{QStringLiteral("notes"), QStringLiteral("notes")}));

    Recorder<ResultSet> broken(db->watch<ResultSet>(Statement{QStringLiteral("SELECT * FROM no_such_table"), {}, {}},
                                                    {QStringLiteral("notes")}, [](const ResultSet &rs) { return rs; }));
    ASSERT_TRUE(test::waitUntil([&] { return !broken.errors.empty(); }));
    EXPECT_TRUE(broken.values.empty());
}
