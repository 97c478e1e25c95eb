#include "support/test_env.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>

namespace {

int exec(sqlite3 *db, const char *sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

std::string path()
{
    return (orvik::test::testHome() + QStringLiteral("/cipher.db")).toStdString();
}

} // namespace

TEST(SQLCipher, KeyedDatabaseIsEncryptedAndAWrongKeyFailsAtOpen)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(exec(db, "PRAGMA key = 'correct horse';"), SQLITE_OK);
    ASSERT_EQ(exec(db, "CREATE TABLE patients(id TEXT PRIMARY KEY, name TEXT);"), SQLITE_OK);
    ASSERT_EQ(exec(db, "INSERT INTO patients VALUES('p1', 'Sara Ahmadi');"), SQLITE_OK);
    sqlite3_close(db);

    QFile file(QString::fromStdString(path()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.startsWith("SQLite format 3"));
    EXPECT_FALSE(bytes.contains("Sara Ahmadi"));

    ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(exec(db, "PRAGMA key = 'wrong key';"), SQLITE_OK);
    EXPECT_EQ(exec(db, "SELECT count(*) FROM sqlite_master;"), SQLITE_NOTADB);
    sqlite3_close(db);

    ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(exec(db, "PRAGMA key = 'correct horse';"), SQLITE_OK);
    sqlite3_stmt *stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT name FROM patients WHERE id = ?", -1, &stmt, nullptr), SQLITE_OK);
    sqlite3_bind_text(stmt, 1, "p1", -1, SQLITE_STATIC);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)), "Sara Ahmadi");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST(SQLCipher, BuildHasTheFeaturesTheSchemaUses)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    sqlite3_stmt *stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA cipher_version;", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_TRUE(std::string(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))).rfind("4.5.5", 0) == 0);
    sqlite3_finalize(stmt);
    EXPECT_GE(sqlite3_libversion_number(), 3042000);
    EXPECT_EQ(exec(db,
                   "CREATE TABLE t(id TEXT PRIMARY KEY, v INT);"
                   "INSERT INTO t VALUES('a', 1) ON CONFLICT(id) DO UPDATE SET v = excluded.v;"
                   "SELECT json_extract('{\"a\":1}', '$.a');"),
              SQLITE_OK);
    sqlite3_close(db);
}
