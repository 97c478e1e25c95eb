#include "core/errors/database_errors.h"
#include "data/local/database/encrypted_database.h"
#include "data/local/schema/migrations.h"
#include "data/local/schema/schema.h"
#include "data/local/schema_fixture.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

using namespace orvik;
using namespace orvik::db;

namespace {

QString freshPath()
{
    return QDir(test::testHome()).filePath(QStringLiteral("fresh.db"));
}

std::unique_ptr<SqliteConnection> freshDatabase()
{
    {
        AppDatabase db(DatabaseExecutor::forFile(freshPath(), test::kSchemaTestKey));
        test::run(verifyDatabaseOpens(db));
    }
    return test::openKeyed(freshPath());
}

QStringList fixtureLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

TEST(Schema, FreshDatabaseHasTheFiftyTablesInOrderThenTheFourIndexesAtVersion79)
{
    auto c = freshDatabase();
    QStringList declared;
    for (const auto *t : allTables())
        declared << t->sqlName;
    EXPECT_EQ(declared.size(), 50);
    EXPECT_EQ(QSet<QString>(declared.begin(), declared.end()).size(), 50) << "no table twice";
    // the patients' search keys are kept beside the synced tables, on this device only
    EXPECT_EQ(test::schemaNames(*c, "table"), declared + QStringList{QStringLiteral("patient_search")});
    EXPECT_EQ(test::schemaNames(*c, "index"),
              (QStringList{QStringLiteral("appointments_start_time"), QStringLiteral("appointments_patient_id"),
                           QStringLiteral("ledger_entries_date"), QStringLiteral("ledger_entries_patient_id"),
                           QStringLiteral("patient_search_id")}));
    EXPECT_EQ(test::schemaNames(*c, "trigger"),
              (QStringList{QStringLiteral("patients_search_insert"), QStringLiteral("patients_search_update"),
                           QStringLiteral("patients_search_delete")}));
    const auto sql =
        c->execute(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'ledger_entries_patient_id'"));
    EXPECT_EQ(sql.rows.rows[0][0].toString(),
              QStringLiteral("CREATE INDEX ledger_entries_patient_id ON ledger_entries (patient_id)"));
    EXPECT_EQ(c->userVersion(), kSchemaVersion);
    EXPECT_EQ(kSchemaVersion, 79);
}

TEST(Schema, EveryTableMatchesItsFixtureAsTableInfoReportsIt)
{
    auto c = freshDatabase();
    const QString dir = test::sourcePath(QStringLiteral("data/local/fixtures/schema"));
    QSet<QString> withFixture;
    QDirIterator it(dir, {QStringLiteral("*.tsv")}, QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QFileInfo(path).fileName();
        if (name.endsWith(QStringLiteral(".indexes.tsv")))
            continue;
        const QString table = name.chopped(4);
        withFixture.insert(table);
        QStringList expected = fixtureLines(path);
        ASSERT_FALSE(expected.isEmpty()) << name.toStdString();
        EXPECT_EQ(expected.takeFirst(), QStringLiteral("name\ttype\tnotnull\tdflt_value\tpk")) << name.toStdString();
        EXPECT_EQ(test::tableInfoLines(*c, table), expected) << table.toStdString();
    }
    for (const auto *t : allTables())
        EXPECT_TRUE(withFixture.contains(t->sqlName)) << "no fixture for " << t->sqlName.toStdString();
}

TEST(Schema, NewerStoredVersionIsRefusedAndLeftAsItIs)
{
    {
        auto c = test::openKeyed(freshPath());
        c->execute(QStringLiteral("CREATE TABLE future (id TEXT)"));
        c->setUserVersion(80);
    }
    AppDatabase db(DatabaseExecutor::forFile(freshPath(), test::kSchemaTestKey));
    try {
        test::run(verifyDatabaseOpens(db));
        FAIL() << "a newer schema must not open";
    } catch (const DatabaseUnavailableException &e) {
        try {
            std::rethrow_exception(e.cause());
        } catch (const SchemaTooNewException &cause) {
            EXPECT_EQ(cause.storedVersion(), 80);
            EXPECT_TRUE(errorText(e.cause()).contains(QStringLiteral("schema version 80, newer than this build's 79")));
        }
    }
    EXPECT_THROW(test::run(db.query(QStringLiteral("SELECT 1"))), DatabaseUnavailableException) << "remembered";
    auto c = test::openKeyed(freshPath());
    EXPECT_EQ(c->userVersion(), 80);
    EXPECT_EQ(test::schemaNames(*c, "table"), QStringList{QStringLiteral("future")});
}
