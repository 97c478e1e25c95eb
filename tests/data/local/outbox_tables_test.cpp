#include "data/local/database/app_database.h"
#include "data/local/database/encrypted_database.h"
#include "data/local/table/invalid_data_exception.h"
#include "data/local/tables/outbox_entries_table.h"
#include "data/local/tables/sync_checkpoints_table.h"
#include "support/test_env.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace orvik;
using namespace orvik::db;

namespace {

std::unique_ptr<AppDatabase> openSchemaDatabase()
{
    return std::make_unique<AppDatabase>(
        DatabaseExecutor::forFile(QDir(test::testHome()).filePath(QStringLiteral("sync.db")), std::nullopt));
}

const QDateTime kQueuedAt = QDateTime::fromMSecsSinceEpoch(1767225607900, Qt::UTC);

std::vector<OutboxEntry> outbox(AppDatabase &db)
{
    std::vector<OutboxEntry> out;
    for (const auto &row : test::run(db.select(outboxEntriesTable(), {}, {}, QStringLiteral("id"))))
        out.push_back(OutboxEntry::fromRow(row));
    return out;
}

} // namespace

TEST(OutboxEntries, QueuedChangeGetsItsIdAttemptsAndNoErrorFromTheTable)
{
    auto db = openSchemaDatabase();
    const auto insert = outboxEntryInsert(QStringLiteral("patients"), QStringLiteral("p1"), QStringLiteral("upsert"),
                                          QStringLiteral("{\"id\":\"p1\"}"), kQueuedAt);
    EXPECT_EQ(insert.toString().toStdString(),
              "OutboxEntriesCompanion(id: absent, remoteTable: patients, rowId: p1, operation: upsert, "
              "payload: {\"id\":\"p1\"}, createdAt: "
                  + kQueuedAt.toString(Qt::ISODateWithMs).toStdString() + ", attempts: absent, lastError: absent)");
    EXPECT_EQ(test::run(db->insert(insert)), 1);
    test::run(db->insert(outboxEntryInsert(QStringLiteral("patients"), QStringLiteral("p2"), QStringLiteral("upsert"),
                                           std::nullopt, kQueuedAt)));

    const auto rows = outbox(*db);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].attempts, 0);
    EXPECT_EQ(rows[0].lastError, std::nullopt);
    EXPECT_EQ(rows[0].createdAt.toMSecsSinceEpoch(), 1767225607000) << "whole seconds";
    EXPECT_EQ(rows[1].payload, std::nullopt);
    const QJsonObject json = rows[1].toJson();
    EXPECT_TRUE(json.contains(QStringLiteral("payload")) && json.value(QStringLiteral("payload")).isNull());
    EXPECT_EQ(json.value(QStringLiteral("createdAt")).toInteger(), 1767225607000);
    EXPECT_EQ(json.value(QStringLiteral("remoteTable")).toString(), QStringLiteral("patients"));
    EXPECT_TRUE(rows[1].toString().startsWith(QStringLiteral("OutboxEntry(id: 2, remoteTable: patients, rowId: p2, "
                                                             "operation: upsert, payload: null, createdAt: ")));

    // equality and hash over every field
    OutboxEntry copy = rows[0];
    EXPECT_EQ(copy, rows[0]);
    EXPECT_EQ(qHash(copy), qHash(rows[0]));
    copy.attempts = -1;
    EXPECT_NE(copy, rows[0]);

    // a set without its creation time is refused before anything is written
    auto missing = outboxEntryInsert(QStringLiteral("patients"), QStringLiteral("p3"), QStringLiteral("upsert"),
                                     std::nullopt, kQueuedAt);
    missing.unset(QStringLiteral("created_at"));
    try {
        test::run(db->insert(missing));
        FAIL() << "createdAt is required";
    } catch (const InvalidDataException &e) {
        EXPECT_EQ(e.problems(), QStringList{QStringLiteral("createdAt: required")});
    }
    EXPECT_EQ(outbox(*db).size(), 2u);
}

TEST(OutboxEntries, IdsAreNeverReusedAfterTheQueueEmpties)
{
    auto db = openSchemaDatabase();
    for (int i = 1; i <= 10; ++i)
        test::run(db->insert(outboxEntryInsert(QStringLiteral("appointments"), QString::number(i),
                                               QStringLiteral("upsert"), std::nullopt, kQueuedAt)));
    EXPECT_EQ(test::run(db->deleteWhere(outboxEntriesTable(), QStringLiteral("1"))), 10);
    EXPECT_EQ(test::run(db->insert(outboxEntryInsert(QStringLiteral("appointments"), QStringLiteral("11"),
                                                     QStringLiteral("upsert"), std::nullopt, kQueuedAt))),
              11);
    // a failed push writes only that row's counters, addressed by id
    test::run(db->update(
        Companion::of(outboxEntriesTable(),
                      {{QStringLiteral("attempts"), 1}, {QStringLiteral("last_error"), QStringLiteral("offline")}}),
        QStringLiteral("id = ?"), {11}));
    const auto rows = outbox(*db);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, 11);
    EXPECT_EQ(rows[0].attempts, 1);
    EXPECT_EQ(rows[0].lastError, QStringLiteral("offline"));
}

TEST(SyncCheckpoints, WriteReplacesAnExistingKeyAndALabMarkIsIgnoredWhenPresent)
{
    auto db = openSchemaDatabase();
    const QDateTime first = QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC);
    const QDateTime later = first.addSecs(3600);
    test::run(db->insertOrUpdate(syncCheckpointSet(QStringLiteral("patients"), first)));
    test::run(db->insertOrUpdate(syncCheckpointSet(QStringLiteral("patients"), later)));
    test::run(db->insertOrUpdate(syncCheckpointSet(QStringLiteral("devices"), first)));
    EXPECT_EQ(test::run(db->insertOrIgnore(syncCheckpointSet(QStringLiteral("lab:patients"), std::nullopt))), 1);
    EXPECT_EQ(test::run(db->insertOrIgnore(syncCheckpointSet(QStringLiteral("lab:patients"), std::nullopt))), 0);

    std::vector<SyncCheckpoint> rows;
    for (const auto &r : test::run(db->select(syncCheckpointsTable(), {}, {}, QStringLiteral("remote_table"))))
        rows.push_back(SyncCheckpoint::fromRow(r));
    const std::vector<SyncCheckpoint> expected{{QStringLiteral("devices"), first},
                                               {QStringLiteral("lab:patients"), std::nullopt},
                                               {QStringLiteral("patients"), later}};
    EXPECT_EQ(rows, expected);
    EXPECT_TRUE(rows[1].toJson().value(QStringLiteral("lastPulledAt")).isNull());
    EXPECT_EQ(rows[1].toString(), QStringLiteral("SyncCheckpoint(remoteTable: lab:patients, lastPulledAt: null)"));
    EXPECT_EQ(qHash(rows[2]), qHash(SyncCheckpoint{QStringLiteral("patients"), later}));

    // a deleted checkpoint means the next pull of that key starts from the beginning
    test::run(db->deleteWhere(syncCheckpointsTable(), QStringLiteral("remote_table = ?"), {QStringLiteral("patients")}));
    EXPECT_FALSE(test::run(
        db->selectOne(syncCheckpointsTable(), QStringLiteral("remote_table = ?"), {QStringLiteral("patients")})));
}
