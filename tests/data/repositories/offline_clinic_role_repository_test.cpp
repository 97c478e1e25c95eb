#include "core/logging/app_logger.h"
#include "data/datasources/remote/team_admin_call.h"
#include "data/local/tables/clinic_roles_table.h"
#include "data/repositories/admin_store_fixture.h"
#include "data/repositories/offline_clinic_role_repository.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace orvik;

namespace {
struct RolesWorld : test::AdminStoreWorld {
    test::FakeTeamBackend backend;
    std::shared_ptr<OfflineClinicRoleRepository> store;

    RolesWorld()
    {
        OfflineClinicRoleRepository::Options options;
        options.call = backend.function();
        options.syncNow = backend.syncNow();
        store = OfflineClinicRoleRepository::create(db, session, *engine, options);
        session.role = UserRole::dentist;
    }
    std::optional<db::TableRow> row(const QString &id)
    {
        return test::run(db->selectOne(db::clinicRolesTable(), QStringLiteral("id = ?"), {id}));
    }
    QString permissions(const QString &id)
    {
        const auto r = row(id);
        return r ? r->text(QStringLiteral("permissions_json")) : QStringLiteral("<none>");
    }
};
} // namespace

TEST(OfflineClinicRoleRepository, PermissionsRuleAndPullRule)
{
    RolesWorld w;
    const QString id = QStringLiteral("c1:dentist");
    struct Case {
        const char *what;
        QJsonObject row;
        QString expect;
    };
    const std::vector<Case> cases{
        {"object keeps only booleans",
         {{"id", id},
          {"role", "dentist"},
          {"permissions", QJsonObject{{"reportsAll", true}, {"auditRead", "yes"}}},
          {"updated_at", "2026-01-02T00:00:00Z"}},
         QStringLiteral(R"({"reportsAll":true})")},
        {"an older copy is ignored",
         {{"id", id}, {"permissions", "{}"}, {"updated_at", "2026-01-01T00:00:00Z"}},
         QStringLiteral(R"({"reportsAll":true})")},
        {"the same time replaces; a text is kept as it is",
         {{"id", id}, {"permissions", "not json"}, {"updated_at", "2026-01-02T00:00:00Z"}},
         QStringLiteral("not json")},
        {"missing permissions store {}", {{"id", id}, {"updated_at", "2026-01-02T00:00:00Z"}}, QStringLiteral("{}")},
        {"an empty text stores {}", {{"id", id}, {"permissions", ""}}, QStringLiteral("{}")},
        {"a list stores {}", {{"id", id}, {"permissions", QJsonArray{1}}}, QStringLiteral("{}")},
        {"a deletion mark removes", {{"id", id}, {"__deleted", true}}, QStringLiteral("<none>")},
    };
    for (const auto &c : cases) {
        test::run(w.store->applyRemote(c.row));
        EXPECT_EQ(w.permissions(id), c.expect) << c.what;
    }
    test::run(w.store->applyRemote(QJsonObject{{"id", "c1:lab"}}));
    const auto fresh = w.row(QStringLiteral("c1:lab"));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->text(QStringLiteral("clinic_id")), QStringLiteral("c1"));
    EXPECT_EQ(fresh->text(QStringLiteral("role")), QString());
    EXPECT_TRUE(fresh->boolean(QStringLiteral("is_builtin")));
    EXPECT_TRUE(fresh->isNull(QStringLiteral("display_name")));
    for (const auto &bad : {QJsonObject{{"id", 1}}, QJsonObject{{"id", "c1:x"}, {"role", 3}},
                            QJsonObject{{"id", "c1:x"}, {"is_builtin", 1}}})
        EXPECT_ANY_THROW(test::run(w.store->applyRemote(bad)));
    EXPECT_FALSE(w.row(QStringLiteral("c1:x")));
}

TEST(OfflineClinicRoleRepository, SessionMatrixFollowsTheMembersLiveRoleRow)
{
    RolesWorld w;
    test::run(w.store->applyRemote(QJsonObject{{"id", "c1:dentist"},
                                               {"clinic_id", "c1"},
                                               {"role", "dentist"},
                                               {"permissions", QJsonObject{{"reportsAll", true}}},
                                               {"updated_at", "2026-01-01T00:00:00Z"}}));
    test::run(w.store->applyRemote(QJsonObject{
        {"id", "c2:dentist"}, {"clinic_id", "c2"}, {"role", "dentist"}, {"updated_at", "2026-01-01T00:00:00Z"}}));
    test::run(w.store->primeSession());
    const CapabilityMap granted{{QStringLiteral("reportsAll"), true}};
    ASSERT_TRUE(test::waitUntil([&] { return w.session.roleMatrix == std::optional<CapabilityMap>(granted); }));
    EXPECT_EQ(test::run(firstValue(w.store->watchRoles())).size(), 1); // the other clinic's role is not listed

    // The member's role changes: no live row for it, so the matrix is absent.
    w.session.role = UserRole::assistant;
    w.session.bumpRevision();
    ASSERT_TRUE(test::waitUntil([&] { return !w.session.roleMatrix; }));

    w.session.role = UserRole::dentist;
    w.session.bumpRevision();
    ASSERT_TRUE(test::waitUntil([&] { return w.session.roleMatrix.has_value(); }));
    // A pulled row with deleted true stays stored but leaves the live rows.
    test::run(w.store->applyRemote(QJsonObject{{"id", "c1:dentist"},
                                               {"clinic_id", "c1"},
                                               {"role", "dentist"},
                                               {"deleted", true},
                                               {"updated_at", "2026-01-03T00:00:00Z"}}));
    ASSERT_TRUE(test::waitUntil([&] { return !w.session.roleMatrix; }));
    EXPECT_TRUE(w.row(QStringLiteral("c1:dentist")));
    EXPECT_TRUE(test::run(firstValue(w.store->watchRoles())).isEmpty());
}

TEST(OfflineClinicRoleRepository, PermissionChangeSendsItsBodyAndWritesTheAnswer)
{
    RolesWorld w;
    w.backend.answer = QJsonObject{{"permissions", QJsonObject{{"reportsAll", false}}}};
    test::run(w.store->setRolePermission(QStringLiteral("assistant"), QStringLiteral("reportsAll"), std::nullopt));
    ASSERT_EQ(w.backend.calls.size(), 1);
    EXPECT_EQ(w.backend.calls[0].name, QStringLiteral("manage-member"));
    EXPECT_EQ(
        w.backend.calls[0].body,
        QStringLiteral(R"({"action":"set_role_permission","role":"assistant","permission":"reportsAll","value":null})"));
    EXPECT_EQ(w.backend.syncs, 1);
    // No row existed: stored at the epoch, so any pulled copy replaces it.
    const auto stored = w.row(QStringLiteral("c1:assistant"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->text(QStringLiteral("permissions_json")), QStringLiteral(R"({"reportsAll":false})"));
    EXPECT_EQ(stored->dateTime(QStringLiteral("updated_at")).toSecsSinceEpoch(), 0);
    test::run(w.store->applyRemote(
        QJsonObject{{"id", "c1:assistant"}, {"permissions", "{}"}, {"updated_at", "1971-01-01T00:00:00Z"}}));
    EXPECT_EQ(w.permissions(QStringLiteral("c1:assistant")), QStringLiteral("{}"));

    // An existing row takes the answer while it is unchanged; updated_at keeps its value.
    w.backend.answer = QJsonObject{{"permissions", R"({"auditRead":true})"}};
    test::run(w.store->setRolePermission(QStringLiteral("assistant"), QStringLiteral("auditRead"), true));
    EXPECT_TRUE(w.backend.calls.last().body.endsWith(QStringLiteral(R"("value":true})")));
    EXPECT_EQ(w.permissions(QStringLiteral("c1:assistant")), QStringLiteral(R"({"auditRead":true})"));
    EXPECT_EQ(w.row(QStringLiteral("c1:assistant"))->dateTime(QStringLiteral("updated_at")).toSecsSinceEpoch(),
              QDateTime(QDate(1971, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch());

    // An answer without usable permissions writes nothing.
    w.backend.answer = QJsonObject{{"permissions", 5}};
    test::run(w.store->setRolePermission(QStringLiteral("assistant"), QStringLiteral("auditRead"), false));
    EXPECT_EQ(w.permissions(QStringLiteral("c1:assistant")), QStringLiteral(R"({"auditRead":true})"));
    EXPECT_EQ(w.backend.syncs, 3);
}

TEST(OfflineClinicRoleRepository, AnswerThatLostToANewerCopyIsDropped)
{
    RolesWorld w;
    test::run(w.store->applyRemote(
        QJsonObject{{"id", "c1:assistant"}, {"permissions", "{}"}, {"updated_at", "2026-01-01T00:00:00Z"}}));
    w.backend.answer = QJsonObject{{"permissions", QJsonObject{{"reportsAll", true}}}};
    w.backend.during = [&]() -> QCoro::Task<> {
        auto landing = w.store->applyRemote(QJsonObject{
            {"id", "c1:assistant"}, {"permissions", R"({"x":false})"}, {"updated_at", "2026-01-02T00:00:00Z"}});
        co_await std::move(landing);
    };
    test::run(w.store->setRolePermission(QStringLiteral("assistant"), QStringLiteral("reportsAll"), true));
    EXPECT_EQ(w.permissions(QStringLiteral("c1:assistant")), QStringLiteral(R"({"x":false})"));
    bool logged = false;
    for (const auto &line : AppLogger::recentLines())
        logged |= line.contains(QStringLiteral("matrix answer for assistant skipped: a newer copy landed first"));
    EXPECT_TRUE(logged);
}

TEST(OfflineClinicRoleRepository, RefusedChangeWritesNothingAndStartsNoSync)
{
    RolesWorld w;
    w.backend.refusal = QStringLiteral("not_admin");
    try {
        test::run(w.store->setRolePermission(QStringLiteral("assistant"), QStringLiteral("reportsAll"), true));
        FAIL() << "expected a refusal";
    } catch (const MemberAdminException &e) {
        EXPECT_EQ(e.code(), QStringLiteral("not_admin"));
    }
    EXPECT_FALSE(w.row(QStringLiteral("c1:assistant")));
    EXPECT_EQ(w.backend.syncs, 0);
}
