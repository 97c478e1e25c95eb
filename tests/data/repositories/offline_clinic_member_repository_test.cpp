#include "core/logging/app_logger.h"
#include "data/local/tables/clinic_members_table.h"
#include "data/local/tables/devices_table.h"
#include "data/repositories/admin_store_fixture.h"
#include "data/repositories/offline_clinic_member_repository.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {
const QString kT1 = QStringLiteral("2026-01-01T10:00:00Z");
const QString kT2 = QStringLiteral("2026-01-02T10:00:00Z");

struct MembersWorld : test::AdminStoreWorld {
    test::FakeTeamBackend backend;
    std::shared_ptr<OfflineClinicMemberRepository> store;

    MembersWorld()
    {
        OfflineClinicMemberRepository::Options options;
        options.call = backend.function();
        options.syncNow = backend.syncNow();
        options.mayTransferOwnership = [] { return true; };
        store = OfflineClinicMemberRepository::create(db, session, *engine, options);
    }
    std::optional<db::TableRow> row(const QString &id)
    {
        return test::run(db->selectOne(db::clinicMembersTable(), QStringLiteral("id = ?"), {id}));
    }
    void member(const QString &id, const QString &user, const QString &role, QJsonObject extra = {})
    {
        QJsonObject r{{"id", id},     {"clinic_id", "c1"},  {"user_id", user},
                      {"role", role}, {"status", "active"}, {"updated_at", kT1}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            r.insert(it.key(), it.value());
        test::run(store->applyRemote(r));
    }
    void link(const QString &id, const QString &memberId, const QString &doctor, QJsonObject extra = {})
    {
        QJsonObject r{{"id", id}, {"member_id", memberId}, {"doctor_member_id", doctor}, {"updated_at", kT1}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            r.insert(it.key(), it.value());
        test::run(store->applyLink(r));
    }
};
} // namespace

TEST(OfflineClinicMemberRepository, PullRuleForMemberRows)
{
    MembersWorld w;
    struct Case {
        const char *what;
        QJsonObject row;
        QString expectRole; // "<none>": no row left
        QString expectCapabilities;
    };
    const std::vector<Case> cases{
        {"defaults and missing capabilities",
         {{"id", "m1"}, {"updated_at", kT2}},
         QStringLiteral("receptionist"),
         QStringLiteral("{}")},
        {"an older copy changes nothing",
         {{"id", "m1"}, {"role", "dentist"}, {"updated_at", kT1}},
         QStringLiteral("receptionist"),
         QStringLiteral("{}")},
        {"the same time replaces; an object is stored as its text",
         {{"id", "m1"}, {"role", "dentist"}, {"capabilities", QJsonObject{{"reportsAll", true}}}, {"updated_at", kT2}},
         QStringLiteral("dentist"),
         QStringLiteral(R"({"reportsAll":true})")},
        {"a text is stored unchanged",
         {{"id", "m1"}, {"role", "dentist"}, {"capabilities", "odd"}, {"updated_at", kT2}},
         QStringLiteral("dentist"),
         QStringLiteral("odd")},
        {"a deletion mark removes even an older-looking row",
         {{"id", "m1"}, {"__deleted", true}},
         QStringLiteral("<none>"),
         QString()},
    };
    for (const auto &c : cases) {
        test::run(w.store->applyRemote(c.row));
        const auto r = w.row(QStringLiteral("m1"));
        EXPECT_EQ(r ? r->text(QStringLiteral("role")) : QStringLiteral("<none>"), c.expectRole) << c.what;
        if (r) {
            EXPECT_EQ(r->text(QStringLiteral("capabilities")), c.expectCapabilities) << c.what;
        }
    }
    test::run(w.store->applyRemote(QJsonObject{{"id", "m2"}}));
    const auto fresh = w.row(QStringLiteral("m2"));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->text(QStringLiteral("clinic_id")), QStringLiteral("c1"));
    EXPECT_EQ(fresh->text(QStringLiteral("user_id")), QString());
    EXPECT_EQ(fresh->text(QStringLiteral("status")), QStringLiteral("invited"));
    EXPECT_TRUE(fresh->isNull(QStringLiteral("provider_id")));
    for (const auto &bad : {QJsonObject{{"id", 4}}, QJsonObject{{"id", "m9"}, {"role", 1}},
                            QJsonObject{{"id", "m9"}, {"is_owner", "yes"}}})
        EXPECT_ANY_THROW(test::run(w.store->applyRemote(bad)));
    EXPECT_FALSE(w.row(QStringLiteral("m9")));
}

TEST(OfflineClinicMemberRepository, OwnRowFeedsTheSessionAndADeletedOneLeavesNoRights)
{
    MembersWorld w;
    w.member(QStringLiteral("me"), QStringLiteral("u1"), QStringLiteral("manager"),
             {{"is_provider", true}, {"provider_id", " p1 "}, {"capabilities", QJsonObject{{"reportsAll", true}}}});
    EXPECT_EQ(w.session.role, UserRole::manager);
    EXPECT_TRUE(w.session.isProvider);
    EXPECT_EQ(w.session.providerId, std::optional<QString>(QStringLiteral("p1")));
    EXPECT_EQ(w.session.capabilities, (CapabilityMap{{QStringLiteral("reportsAll"), true}}));

    // Another member's rows leave the session alone, deleted or not.
    const int revision = w.session.revision().value();
    w.member(QStringLiteral("other"), QStringLiteral("u2"), QStringLiteral("owner"));
    test::run(w.store->applyRemote(QJsonObject{{"id", "other"}, {"__deleted", true}}));
    EXPECT_EQ(w.session.revision().value(), revision);

    w.member(QStringLiteral("me"), QStringLiteral("u1"), QStringLiteral("manager"),
             {{"status", "disabled"}, {"updated_at", kT2}});
    EXPECT_EQ(w.session.memberStatus, MemberStatus::disabled);
    w.member(QStringLiteral("me"), QStringLiteral("u1"), QStringLiteral("manager"),
             {{"status", "active"}, {"is_owner", true}, {"updated_at", kT2}});
    ASSERT_EQ(w.session.memberStatus, MemberStatus::active);

    // Soft deletion: not adopted as it came, and the membership holds nothing any more.
    w.member(QStringLiteral("me"), QStringLiteral("u1"), QStringLiteral("owner"),
             {{"deleted", true}, {"updated_at", kT2}});
    EXPECT_EQ(w.session.role, UserRole::manager);
    EXPECT_EQ(w.session.memberStatus, MemberStatus::disabled);
    EXPECT_FALSE(w.session.isOwner);
    EXPECT_TRUE(w.session.capabilities.isEmpty());

    // Re-added, then removed outright.
    w.member(QStringLiteral("me2"), QStringLiteral("u1"), QStringLiteral("dentist"));
    ASSERT_EQ(w.session.memberStatus, MemberStatus::active);
    test::run(w.store->applyRemote(QJsonObject{{"id", "me2"}, {"__deleted", true}}));
    EXPECT_EQ(w.session.memberStatus, MemberStatus::disabled);
}

TEST(OfflineClinicMemberRepository, DoctorScopeFromLinksNeverNarrowsOnAPartialView)
{
    MembersWorld w;
    w.member(QStringLiteral("me"), QStringLiteral("u1"), QStringLiteral("assistant"));
    ASSERT_FALSE(w.session.isScoped());

    // The link comes before the doctor's row: the unscoped member stays as is until it arrives.
    w.link(QStringLiteral("l1"), QStringLiteral("me"), QStringLiteral("d1"));
    EXPECT_FALSE(w.session.isScoped());
    w.member(QStringLiteral("d1"), QStringLiteral("u2"), QStringLiteral("dentist"), {{"provider_id", "p1"}});
    EXPECT_EQ(w.session.assignedDoctorIds, QStringList{QStringLiteral("p1")});
    EXPECT_TRUE(w.session.hasDoctorLinks);

    // A partial view that only adds ids to a scoped member is taken at once.
    w.link(QStringLiteral("l2"), QStringLiteral("me"), QStringLiteral("d2"));
    w.member(QStringLiteral("d3"), QStringLiteral("u3"), QStringLiteral("dentist"), {{"provider_id", "p3"}});
    w.link(QStringLiteral("l3"), QStringLiteral("me"), QStringLiteral("d3"));
    EXPECT_EQ(w.session.assignedDoctorIds, (QStringList{QStringLiteral("p1"), QStringLiteral("p3")}));

    // Removing a link while a doctor is still unknown would narrow on a partial view: kept.
    test::run(w.store->applyLink(QJsonObject{{"id", "l1"}, {"__deleted", true}}));
    EXPECT_EQ(w.session.assignedDoctorIds, (QStringList{QStringLiteral("p1"), QStringLiteral("p3")}));
    test::run(w.store->applyLink(QJsonObject{{"id", "l2"}, {"__deleted", true}}));
    EXPECT_EQ(w.session.assignedDoctorIds, QStringList{QStringLiteral("p3")});
    // The last link removed by a deleted flag lifts the scope.
    w.link(QStringLiteral("l3"), QStringLiteral("me"), QStringLiteral("d3"), {{"deleted", true}, {"updated_at", kT2}});
    EXPECT_FALSE(w.session.isScoped());

    // Doctors without a provider id: scoped, with no one to work for.
    w.member(QStringLiteral("d4"), QStringLiteral("u4"), QStringLiteral("dentist"));
    w.link(QStringLiteral("l4"), QStringLiteral("me"), QStringLiteral("d4"));
    EXPECT_TRUE(w.session.hasDoctorLinks);
    EXPECT_TRUE(w.session.assignedDoctorIds.isEmpty());

    // An unforced refresh that finds no links keeps the scope.
    test::run(
        w.db->execute(QStringLiteral("DELETE FROM member_doctor_links"), {}, {QStringLiteral("member_doctor_links")}));
    test::run(w.store->refreshMyScope(false));
    EXPECT_TRUE(w.session.isScoped());
    test::run(w.store->refreshMyScope(true));
    EXPECT_FALSE(w.session.isScoped());
}

TEST(OfflineClinicMemberRepository, ReadsCarryLinksAndLastSeen)
{
    MembersWorld w;
    w.member(QStringLiteral("r"), QStringLiteral("u3"), QStringLiteral("receptionist"));
    w.member(QStringLiteral("d"), QStringLiteral("u2"), QStringLiteral("dentist"), {{"status", "disabled"}});
    w.member(QStringLiteral("a"), QStringLiteral("u4"), QStringLiteral("assistant"));
    w.member(QStringLiteral("x"), QStringLiteral("u5"), QStringLiteral("owner"), {{"deleted", true}});
    w.link(QStringLiteral("l1"), QStringLiteral("a"), QStringLiteral("d"));
    w.link(QStringLiteral("l2"), QStringLiteral("a"), QStringLiteral("d"));

    const auto members = test::run(w.store->getMembers());
    QStringList ids;
    for (const auto &m : members)
        ids << m.id;
    EXPECT_EQ(ids, (QStringList{QStringLiteral("a"), QStringLiteral("d"), QStringLiteral("r")}));
    EXPECT_EQ(members[0].assignedDoctorMemberIds, (QStringList{QStringLiteral("d"), QStringLiteral("d")}));
    EXPECT_EQ(members[1].status, MemberStatus::disabled);

    QList<QList<ClinicMember>> seen;
    auto sub = w.store->watchMembers().listen([&](const QList<ClinicMember> &list) { seen << list; });
    ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 1; }));
    test::run(w.store->applyLink(QJsonObject{{"id", "l2"}, {"__deleted", true}}));
    QCoreApplication::processEvents();
    EXPECT_EQ(seen.size(), 1); // a link alone does not emit
    w.member(QStringLiteral("r"), QStringLiteral("u3"), QStringLiteral("receptionist"), {{"updated_at", kT2}});
    ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen[1][0].assignedDoctorMemberIds, QStringList{QStringLiteral("d")});

    auto device = [&](const QString &id, const QString &user, std::optional<QDateTime> lastSeen, bool revoked,
                      bool blocked, bool deleted) {
        db::Companion c(db::devicesTable());
        c.set(QStringLiteral("id"), id).set(QStringLiteral("clinic_id"), QStringLiteral("c1"));
        c.set(QStringLiteral("user_id"), user).set(QStringLiteral("device_id"), id);
        c.set(QStringLiteral("revoked"), revoked).set(QStringLiteral("blocked"), blocked);
        c.set(QStringLiteral("deleted"), deleted).set(QStringLiteral("updated_at"), QDateTime::currentDateTime());
        if (lastSeen)
            c.set(QStringLiteral("last_seen"), *lastSeen);
        test::run(w.db->insert(c));
    };
    const QDateTime early = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    const QDateTime late = QDateTime::fromSecsSinceEpoch(1'700'100'000);
    device(QStringLiteral("v1"), QStringLiteral("u1"), early, false, false, false);
    device(QStringLiteral("v2"), QStringLiteral("u1"), late, false, false, false);
    device(QStringLiteral("v3"), QStringLiteral("u2"), late, true, false, false);
    device(QStringLiteral("v4"), QStringLiteral("u2"), late, false, true, false);
    device(QStringLiteral("v5"), QStringLiteral("u2"), late, false, false, true);
    device(QStringLiteral("v6"), QStringLiteral("u2"), std::nullopt, false, false, false);
    const auto lastSeen = test::run(firstValue(w.store->watchLastSeenByUser()));
    EXPECT_EQ(lastSeen, (QMap<QString, QDateTime>{{QStringLiteral("u1"), late}}));
}
