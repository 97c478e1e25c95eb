#include "data/local/table/companion.h"
#include "data/local/table/ddl.h"
#include "data/local/table/invalid_data_exception.h"
#include "data/local/table/table_row.h"
#include "data/local/database_fixture.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace orvik;
using namespace orvik::db;
using orvik::test::notesTable;

namespace {

QDateTime at(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

QStringList problemsOf(const Companion &c, bool inserting)
{
    try {
        validateIntegrity(c, inserting);
    } catch (const InvalidDataException &e) {
        return e.problems();
    }
    return {};
}

} // namespace

TEST(TableDdl, DeclarationBecomesCreateTableWithBooleanChecksDefaultsAndKeys)
{
    EXPECT_EQ(createTableSql(notesTable()).toStdString(),
              "CREATE TABLE IF NOT EXISTS \"notes\" (\"id\" TEXT NOT NULL, \"title\" TEXT NOT NULL, "
              "\"copies\" INTEGER NOT NULL DEFAULT 0, \"amount\" REAL, "
              "\"pinned\" INTEGER NOT NULL DEFAULT 0 CHECK (\"pinned\" IN (0, 1)), "
              "\"written_at\" INTEGER NOT NULL, \"body\" TEXT, PRIMARY KEY (\"id\"))");

    const TableDef counters{QStringLiteral("counters"),
                            {integer(QStringLiteral("id")).autoIncrementing(), text(QStringLiteral("a")),
                             text(QStringLiteral("b")), integer(QStringLiteral("n")).withCheck(QStringLiteral("n >= 0"))},
                            {QStringLiteral("id")},
                            {{QStringLiteral("a"), QStringLiteral("b")}}};
    EXPECT_EQ(createTableSql(counters).toStdString(),
              "CREATE TABLE IF NOT EXISTS \"counters\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
              "\"a\" TEXT NOT NULL, \"b\" TEXT NOT NULL, \"n\" INTEGER NOT NULL CHECK (n >= 0), "
              "UNIQUE (\"a\", \"b\"))");

    EXPECT_EQ(createIndexSql(IndexDef{QStringLiteral("appointments_start_time"),
                                      QStringLiteral("appointments"),
                                      {QStringLiteral("start_time")}})
                  .toStdString(),
              "CREATE INDEX IF NOT EXISTS appointments_start_time ON appointments (start_time)");
}

TEST(TableRow, ReadsTypedValuesAndRefusesNullInNotNullColumns)
{
    ResultSet rs;
    rs.columns = {QStringLiteral("id"),     QStringLiteral("title"),  QStringLiteral("copies"),
                  QStringLiteral("amount"), QStringLiteral("pinned"), QStringLiteral("written_at"),
                  QStringLiteral("body")};
    rs.rows.push_back({QStringLiteral("n1"), QStringLiteral("Recall"), qint64(3), QVariant(), qint64(7),
                       qint64(1767225607), QStringLiteral("x")});
    rs.rows.push_back({QStringLiteral("n2"), QVariant(), qint64(0), 2.5, qint64(0), qint64(0), QVariant()});

    const auto row = TableRow::fromResult(notesTable(), rs, 0);
    EXPECT_EQ(row.text(QStringLiteral("title")), QStringLiteral("Recall"));
    EXPECT_EQ(row.integer(QStringLiteral("copies")), 3);
    EXPECT_EQ(row.realOrNull(QStringLiteral("amount")), std::nullopt);
    EXPECT_TRUE(row.boolean(QStringLiteral("pinned"))) << "any value but 0 reads as true";
    EXPECT_EQ(row.dateTime(QStringLiteral("written_at")).toSecsSinceEpoch(), 1767225607);
    EXPECT_EQ(row.dateTime(QStringLiteral("written_at")).timeSpec(), Qt::LocalTime);

    try {
        (void)TableRow::fromResult(notesTable(), rs, 1);
        FAIL() << "a NULL title must not read";
    } catch (const InvalidDataException &e) {
        EXPECT_EQ(e.problems(), QStringList{QStringLiteral("title: null in a NOT NULL column")});
    }

    // a joined row: columns looked up under the alias
    ResultSet joined;
    joined.columns = {QStringLiteral("n.id"), QStringLiteral("n.title"), QStringLiteral("n.copies"),
                      QStringLiteral("n.pinned"), QStringLiteral("n.written_at")};
    joined.rows.push_back({QStringLiteral("n3"), QStringLiteral("Lab"), qint64(1), qint64(0), qint64(5)});
    EXPECT_EQ(TableRow::fromResult(notesTable(), joined, 0, QStringLiteral("n")).text(QStringLiteral("id")),
              QStringLiteral("n3"));
}

TEST(TableRow, JsonFormTextFormAndEquality)
{
    const TableRow row(notesTable(),
                       {QStringLiteral("n1"), QStringLiteral("Say \"hi\""), qint64(2), QVariant(), true,
                        QDateTime::fromSecsSinceEpoch(1767225607, Qt::LocalTime), QVariant()});
    const QJsonObject json = row.toJson();
    EXPECT_EQ(json.value(QStringLiteral("writtenAt")).toInteger(), 1767225607000LL);
    EXPECT_TRUE(json.value(QStringLiteral("pinned")).isBool());
    EXPECT_TRUE(json.value(QStringLiteral("amount")).isNull());
    EXPECT_TRUE(json.contains(QStringLiteral("body")));
    EXPECT_EQ(json.size(), 7);

    // the ordered text keeps column order and parses back to the same object
    const QString text = row.toJsonText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("{\"id\":\"n1\",\"title\":\"Say \\\"hi\\\"\",\"copies\":2")))
        << text.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(text.toUtf8()).object(), json);

    EXPECT_TRUE(row.toString().startsWith(QStringLiteral("NotesRow(id: n1, title: Say \"hi\", copies: 2, amount: null, "
                                                         "pinned: true, writtenAt: ")))
        << row.toString().toStdString();

    TableRow same = row;
    const TableRow other(notesTable(),
                         {QStringLiteral("n1"), QStringLiteral("Say \"hi\""), qint64(3), QVariant(), true,
                          QDateTime::fromSecsSinceEpoch(1767225607, Qt::LocalTime), QVariant()});
    EXPECT_EQ(row, same);
    EXPECT_EQ(row.hash(), same.hash());
    EXPECT_NE(row, other);
}

TEST(Companion, IntegrityCheckNamesEveryFailingFieldByItsFieldName)
{
    struct Case {
        const char *what;
        Companion values;
        bool inserting;
        QStringList problems;
    };
    const Case cases[] = {
        {"complete insert", test::noteInsert(QStringLiteral("n1"), QStringLiteral("T"), at(0)), true, {}},
        {"required columns absent",
         Companion::of(notesTable(), {{QStringLiteral("id"), QStringLiteral("n1")}}),
         true,
         {QStringLiteral("title: required"), QStringLiteral("writtenAt: required")}},
        {"update checks only present values", Companion::of(notesTable(), {{QStringLiteral("copies"), 4}}), false, {}},
        {"null in NOT NULL column, on update too",
         Companion::of(notesTable(), {{QStringLiteral("title"), QVariant()}}),
         false,
         {QStringLiteral("title: must not be null")}},
        {"null in a defaulted NOT NULL column",
         test::noteInsert(QStringLiteral("n1"), QStringLiteral("T"), at(0)).setNull(QStringLiteral("pinned")),
         true,
         {QStringLiteral("pinned: must not be null")}},
        {"wrong types",
         Companion::of(notesTable(),
                       {{QStringLiteral("copies"), QStringLiteral("3")},
                        {QStringLiteral("pinned"), 1},
                        {QStringLiteral("written_at"), QStringLiteral("2026-01-01")}}),
         false,
         {QStringLiteral("copies: a QString value does not suit a integer column"),
          QStringLiteral("pinned: a int value does not suit a boolean column"),
          QStringLiteral("writtenAt: a QString value does not suit a date-time column")}},
        {"nullable column may be null", Companion::of(notesTable(), {{QStringLiteral("amount"), QVariant()}}), false, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(problemsOf(c.values, c.inserting), c.problems) << c.what;

    EXPECT_THROW(Companion(notesTable()).set(QStringLiteral("no_such_column"), 1), StateError);
    const auto printed =
        Companion::of(notesTable(),
                      {{QStringLiteral("id"), QStringLiteral("n1")}, {QStringLiteral("amount"), QVariant()}})
            .toString();
    EXPECT_EQ(printed.toStdString(),
              "NotesCompanion(id: n1, title: absent, copies: absent, amount: null, "
              "pinned: absent, writtenAt: absent, body: absent)");
}
