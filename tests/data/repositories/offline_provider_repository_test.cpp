#include "core/errors/refusals.h"
#include "data/local/table/invalid_data_exception.h"
#include "data/local/tables/audit_log_table.h"
#include "data/local/tables/providers_table.h"
#include "data/repositories/offline_provider_repository.h"
#include "data/repositories/admin_store_fixture.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {
struct ProvidersWorld : test::AdminStoreWorld {
    std::shared_ptr<OfflineProviderRepository> store = OfflineProviderRepository::create(db, *engine, session);

    QStringList names(bool activeOnly = false)
    {
        QStringList out;
        for (const auto &p : test::run(store->getProviders(activeOnly)))
            out << p.name;
        return out;
    }
    std::optional<db::TableRow> row(const QString &id)
    {
        return test::run(db->selectOne(db::providersTable(), QStringLiteral("id = ?"), {id}));
    }
};

Provider provider(const QString &id, const QString &name, bool active = true)
{
    Provider p;
    p.id = id;
    p.name = name;
    p.active = active;
    return p;
}
} // namespace

TEST(OfflineProviderRepository, ListsByBytesAndFiltersInactiveAndDeleted)
{
    ProvidersWorld w;
    test::run(w.store->saveProvider(provider(QStringLiteral("p1"), QStringLiteral("sara"))));
    test::run(w.store->saveProvider(provider(QStringLiteral("p2"), QStringLiteral("سارا"))));
    test::run(w.store->saveProvider(provider(QStringLiteral("p3"), QStringLiteral("Zed"), false)));
    test::run(w.store->saveProvider(provider(QStringLiteral("p4"), QStringLiteral("Amir"))));
    test::run(w.store->deleteProvider(QStringLiteral("p4")));

    EXPECT_EQ(w.names(), (QStringList{QStringLiteral("Zed"), QStringLiteral("sara"), QStringLiteral("سارا")}));
    EXPECT_EQ(w.names(true), (QStringList{QStringLiteral("sara"), QStringLiteral("سارا")}));
    const auto watched = test::run(firstValue(w.store->watchProviders()));
    EXPECT_EQ(watched.size(), 3);
}

TEST(OfflineProviderRepository, SaveQueuesTheWholeRowAndDeleteQueuesADeletion)
{
    ProvidersWorld w;
    Provider p = provider(QStringLiteral("p1"), QStringLiteral("Sara"));
    p.title = QStringLiteral("DDS");
    p.colorValue = 0xFF112233u;
    test::run(w.store->saveProvider(p));
    test::run(w.store->deleteProvider(QStringLiteral("p1")));
    test::run(w.store->deleteProvider(QStringLiteral("missing"))); // nothing to mark, nothing queued

    EXPECT_EQ(
        w.payloads(QStringLiteral("providers")),
        (QStringList{
            QStringLiteral(
                R"({"id":"p1","name":"Sara","title":"DDS","color_value":4279312947,"active":true,"clinic_id":"c1","deleted":false})"),
            QStringLiteral(
                R"({"id":"p1","name":"Sara","title":"DDS","color_value":4279312947,"active":true,"clinic_id":"c1","deleted":true})")}));
    QStringList operations;
    for (const auto &r : test::run(w.db->select(db::auditLogTable(), QStringLiteral("row_id = ?"),
                                                {QStringLiteral("p1")}, QStringLiteral("rowid"))))
        operations << r.text(QStringLiteral("operation"));
    EXPECT_EQ(operations, (QStringList{QStringLiteral("upsert"), QStringLiteral("delete")}));

    // Saving the id again replaces every field and brings the provider back.
    test::run(w.store->saveProvider(provider(QStringLiteral("p1"), QStringLiteral("Sara B"), false)));
    const auto back = test::run(w.store->getProviders(false));
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0].name, QStringLiteral("Sara B"));
    EXPECT_EQ(back[0].title, QString());
    EXPECT_FALSE(back[0].colorValue);
    EXPECT_FALSE(back[0].active);
}

TEST(OfflineProviderRepository, RefusedWritesChangeNothing)
{
    ProvidersWorld w;
    test::run(w.store->saveProvider(provider(QStringLiteral("p1"), QStringLiteral("Sara"))));
    SyncEngine::deviceGateDeniesWrites = [] { return true; };
    EXPECT_THROW(test::run(w.store->saveProvider(provider(QStringLiteral("p2"), QStringLiteral("B")))),
                 WriteBlockedException);
    EXPECT_THROW(test::run(w.store->deleteProvider(QStringLiteral("p1"))), WriteBlockedException);
    EXPECT_THROW(test::run(w.store->deleteProvider(QStringLiteral("missing"))), WriteBlockedException);
    EXPECT_EQ(w.names(), QStringList{QStringLiteral("Sara")});
    EXPECT_EQ(w.payloads(QStringLiteral("providers")).size(), 1);
}

TEST(OfflineProviderRepository, PullRule)
{
    ProvidersWorld w;
    const QString t1 = QStringLiteral("2026-01-01T10:00:00Z");
    const QString t0 = QStringLiteral("2025-12-01T10:00:00Z");
    struct Case {
        const char *what;
        QJsonObject row;
        QString expectName; // "<none>" when no row should remain
    };
    const std::vector<Case> cases{
        {"defaults fill the missing fields", {{"id", "p1"}, {"updated_at", t1}}, QString()},
        {"an older copy is ignored", {{"id", "p1"}, {"name", "old"}, {"updated_at", t0}}, QString()},
        {"the same time replaces", {{"id", "p1"}, {"name", "same"}, {"updated_at", t1}}, QStringLiteral("same")},
        {"no time replaces", {{"id", "p1"}, {"name", "untimed"}}, QStringLiteral("untimed")},
        {"another clinic's copy is dropped",
         {{"id", "p1"}, {"clinic_id", "c2"}, {"name", "theirs"}, {"updated_at", "2030-01-01T00:00:00Z"}},
         QStringLiteral("untimed")},
        {"the session's clinic named is taken",
         {{"id", "p1"}, {"clinic_id", "c1"}, {"name", "ours"}},
         QStringLiteral("ours")},
        {"a deletion mark removes", {{"id", "p1"}, {"__deleted", true}}, QStringLiteral("<none>")},
    };
    for (const auto &c : cases) {
        test::run(w.store->applyRemote(c.row));
        const auto r = w.row(QStringLiteral("p1"));
        EXPECT_EQ(r ? r->text(QStringLiteral("name")) : QStringLiteral("<none>"), c.expectName) << c.what;
    }
    EXPECT_EQ(test::logLinesWith(QStringLiteral("providers row p1 of another clinic dropped")).size(), 1);
    test::run(w.store->applyRemote(QJsonObject{{"id", "p2"}, {"name", "N"}, {"updated_at", t1}}));
    const auto fresh = w.row(QStringLiteral("p2"));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->text(QStringLiteral("title")), QString());
    EXPECT_TRUE(fresh->boolean(QStringLiteral("active")));
    EXPECT_FALSE(fresh->boolean(QStringLiteral("deleted")));
    EXPECT_TRUE(fresh->isNull(QStringLiteral("color_value")));
    EXPECT_EQ(fresh->text(QStringLiteral("clinic_id")), QStringLiteral("c1"));

    // A pending local change wins even over a newer pulled row.
    test::run(w.store->saveProvider(provider(QStringLiteral("p3"), QStringLiteral("local"))));
    test::run(w.store->applyRemote(QJsonObject{{"id", "p3"}, {"name", "remote"}, {"updated_at", "2030-01-01T00:00:00Z"}}));
    EXPECT_EQ(w.row(QStringLiteral("p3"))->text(QStringLiteral("name")), QStringLiteral("local"));

    for (const auto &bad : {QJsonObject{{"id", 7}}, QJsonObject{{"id", "p9"}, {"name", 3}},
                            QJsonObject{{"id", "p9"}, {"active", 1}}, QJsonObject{{"id", "p9"}, {"color_value", "red"}}})
        EXPECT_ANY_THROW(test::run(w.store->applyRemote(bad)));
    EXPECT_FALSE(w.row(QStringLiteral("p9")));

    // Integers: a real is cut to its whole part; past 64 bits it is a type error and the row is not written.
    struct Wide {
        const char *name;
        double value;
        std::optional<qint64> stored; // none: refused
    };
    const std::vector<Wide> wide{
        {"fraction cut", 4278190080.7, 4278190080LL},
        {"negative fraction cut", -2.9, -2LL},
        {"1e18", 1e18, 1000000000000000000LL},
        {"2^63", 9223372036854775808.0, std::nullopt},
        {"1e20", 1e20, std::nullopt},
        {"-1e19", -1e19, std::nullopt},
    };
    for (const auto &c : wide) {
        const QString id = QStringLiteral("w-") + QString::fromUtf8(c.name);
        const QJsonObject row{{"id", id}, {"name", "W"}, {"color_value", c.value}};
        if (!c.stored) {
            try {
                test::run(w.store->applyRemote(row));
                ADD_FAILURE() << c.name << ": accepted";
            } catch (const db::InvalidDataException &e) {
                EXPECT_EQ(e.problems(), QStringList{QStringLiteral("colorValue: expected an integer within 64 bits")})
                    << c.name;
            }
            EXPECT_FALSE(w.row(id)) << c.name;
            continue;
        }
        test::run(w.store->applyRemote(row));
        const auto stored = w.row(id);
        ASSERT_TRUE(stored) << c.name;
        EXPECT_EQ(stored->value(QStringLiteral("color_value")).toLongLong(), *c.stored) << c.name;
    }
}
