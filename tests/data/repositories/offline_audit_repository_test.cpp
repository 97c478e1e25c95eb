#include "data/local/tables/audit_log_table.h"
#include "data/repositories/offline_audit_repository.h"
#include "store_world.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {
struct AuditWorld : test::StoreWorld {
    std::shared_ptr<OfflineAuditRepository> store = OfflineAuditRepository::create(db, *engine);
    AuditWorld() : test::StoreWorld(QStringLiteral("audit.db")) { }

    std::optional<db::TableRow> stored(const QString &id)
    {
        return test::run(db->selectOne(db::auditLogTable(), QStringLiteral("id = ?"), {id}));
    }
};

QJsonObject auditRow(const QString &id, const QString &at)
{
    return QJsonObject{
        {"id", id}, {"entity_table", "patients"}, {"row_id", "p1"},   {"operation", "upsert"}, {"user_id", "u9"},
        {"at", at}, {"clinic_id", "c1"},          {"updated_at", at}, {"deleted", false}};
}
} // namespace

TEST(OfflineAuditRepository, RecentGivesTheTwoHundredNewestLiveEntries)
{
    AuditWorld w;
    const QDateTime base(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);
    for (int i = 0; i < 205; ++i)
        test::run(
            w.store->applyRemote(auditRow(QStringLiteral("a%1").arg(i), base.addSecs(i * 60).toString(Qt::ISODate))));

    const auto recent = test::run(w.store->getRecent());
    ASSERT_EQ(recent.size(), 200);
    EXPECT_EQ(recent.first().id, QStringLiteral("a204"));
    EXPECT_EQ(recent.last().id, QStringLiteral("a5"));
    for (qsizetype i = 1; i < recent.size(); ++i)
        ASSERT_GT(recent[i - 1].at, recent[i].at) << i;
    EXPECT_EQ(recent.first().entityTable, QStringLiteral("patients"));
    EXPECT_EQ(recent.first().userId, std::optional<QString>(QStringLiteral("u9")));
}

TEST(OfflineAuditRepository, EntriesOfOneSecondComeBackNewestStoredFirst)
{
    AuditWorld w;
    const QString second = QStringLiteral("2026-03-01T08:00:00Z");
    for (const char *id : {"upsert-first", "delete-next", "upsert-last"})
        test::run(w.store->applyRemote(auditRow(QString::fromLatin1(id), second)));

    const auto recent = test::run(w.store->getRecent());
    ASSERT_EQ(recent.size(), 3);
    EXPECT_EQ(recent[0].id, QStringLiteral("upsert-last"));
    EXPECT_EQ(recent[1].id, QStringLiteral("delete-next"));
    EXPECT_EQ(recent[2].id, QStringLiteral("upsert-first"));
}

TEST(OfflineAuditRepository, EngineAndExportEntriesReadBack)
{
    AuditWorld w;
    auto deleting = w.engine->enqueueUpsert(
        QStringLiteral("providers"), QStringLiteral("pr1"),
        json::Object{{QStringLiteral("id"), QStringLiteral("pr1")}, {QStringLiteral("deleted"), true}});
    test::run(std::move(deleting));
    test::run(w.store->applyRemote(QJsonObject{{"id", "x1"},
                                               {"entity_table", "clinic_data"},
                                               {"row_id", "c1"},
                                               {"operation", "export"},
                                               {"at", "2020-01-01T00:00:00Z"}}));
    const auto recent = test::run(w.store->getRecent());
    ASSERT_EQ(recent.size(), 2);
    EXPECT_EQ(recent[0].entityTable, QStringLiteral("providers"));
    EXPECT_EQ(recent[0].operation, QStringLiteral("delete"));
    EXPECT_EQ(recent[0].userId, std::optional<QString>(QStringLiteral("u1")));
    EXPECT_EQ(recent[1].entityTable, QStringLiteral("clinic_data"));
    EXPECT_EQ(recent[1].operation, QStringLiteral("export"));
}

TEST(OfflineAuditRepository, StoredRowsAreNeverReplacedNorEmptyOnesInvented)
{
    AuditWorld w;
    test::run(w.store->applyRemote(auditRow(QStringLiteral("a1"), QStringLiteral("2026-03-01T08:00:00Z"))));
    QJsonObject changed = auditRow(QStringLiteral("a1"), QStringLiteral("2027-01-01T00:00:00Z"));
    changed["operation"] = "export";
    test::run(w.store->applyRemote(changed));
    test::run(w.store->applyRemote(QJsonObject{{"id", "a1"}, {"__deleted", true}}));
    auto kept = w.stored(QStringLiteral("a1"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->text(QStringLiteral("operation")), QStringLiteral("upsert"));
    EXPECT_EQ(kept->dateTime(QStringLiteral("at")), QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC));

    // A deletion mark for an id never held stores nothing.
    test::run(w.store->applyRemote(QJsonObject{{"id", "ghost"}, {"__deleted", true}}));
    EXPECT_FALSE(w.stored(QStringLiteral("ghost")));

    // A row of this device still waiting in the outbox is not overwritten by a pulled copy.
    auto queueing = w.engine->enqueueUpsert(QStringLiteral("audit_log"), QStringLiteral("mine"),
                                            json::Object{{QStringLiteral("id"), QStringLiteral("mine")}});
    test::run(std::move(queueing));
    test::run(w.store->applyRemote(auditRow(QStringLiteral("mine"), QStringLiteral("2026-03-01T08:00:00Z"))));
    EXPECT_FALSE(w.stored(QStringLiteral("mine")));
}

TEST(OfflineAuditRepository, PulledRowsFillMissingValuesAndAreAlwaysLive)
{
    AuditWorld w;
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    QJsonObject bare{{"id", "b1"}, {"deleted", true}};
    test::run(w.store->applyRemote(bare));
    const auto row = w.stored(QStringLiteral("b1"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(QStringLiteral("entity_table")), QString());
    EXPECT_EQ(row->text(QStringLiteral("row_id")), QString());
    EXPECT_EQ(row->text(QStringLiteral("operation")), QString());
    EXPECT_FALSE(row->textOrNull(QStringLiteral("user_id")));
    EXPECT_EQ(row->text(QStringLiteral("clinic_id")), QStringLiteral("c1"));
    EXPECT_GE(row->dateTime(QStringLiteral("at")), before);
    EXPECT_GE(row->dateTime(QStringLiteral("updated_at")), before);
    EXPECT_FALSE(row->boolean(QStringLiteral("deleted")));
    EXPECT_EQ(test::run(w.store->getRecent()).size(), 1);

    EXPECT_THROW(test::run(w.store->applyRemote(QJsonObject{{"id", 7}})), std::exception);
    EXPECT_THROW(test::run(w.store->applyRemote(QJsonObject{{"id", "b2"}, {"entity_table", 3}})), std::exception);
    EXPECT_FALSE(w.stored(QStringLiteral("b2")));
}
