#include "core/logging/app_logger.h"
#include "data/datasources/remote/team_admin_call.h"
#include "data/local/tables/clinic_members_table.h"
#include "data/repositories/admin_store_fixture.h"
#include "data/repositories/offline_clinic_member_repository.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace orvik;

namespace {
struct AdminWorld : test::AdminStoreWorld {
    test::FakeTeamBackend backend;
    bool owner = true;
    std::shared_ptr<OfflineClinicMemberRepository> store;

    AdminWorld()
    {
        OfflineClinicMemberRepository::Options options;
        options.call = backend.function();
        options.syncNow = backend.syncNow();
        options.mayTransferOwnership = [this] { return owner; };
        store = OfflineClinicMemberRepository::create(db, session, *engine, options);
    }
    QString capabilities(const QString &id)
    {
        const auto r = test::run(db->selectOne(db::clinicMembersTable(), QStringLiteral("id = ?"), {id}));
        return r ? r->text(QStringLiteral("capabilities")) : QStringLiteral("<none>");
    }
    static bool logged(const QString &text)
    {
        for (const auto &line : AppLogger::recentLines())
            if (line.contains(text))
                return true;
        return false;
    }
};

QString codeOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const MemberAdminException &e) {
        return e.code() + (e.detail() ? QStringLiteral("|") + *e.detail() : QString());
    }
    return QStringLiteral("<no failure>");
}
} // namespace

TEST(OfflineClinicMemberAdmin, EveryOperationSendsItsBodyAndKicksASyncOnlyWhereItShould)
{
    AdminWorld w;
    w.backend.answer = QJsonObject{{"code", "AB12"}, {"temp_password", " tmp-9 "}};
    struct Case {
        const char *what;
        std::function<void()> run;
        QString function;
        QString body;
        bool kicks;
    };
    auto &s = *w.store;
    const std::vector<Case> cases{
        {"list", [&] { test::run(s.listPendingInvitations()); }, "manage-member", R"({"action":"list_pending"})", false},
        {"invite",
         [&] {
             EXPECT_EQ(test::run(s.createInvitation(UserRole::assistant, QStringLiteral("Sara"), std::nullopt, false,
                                                    std::nullopt, QStringLiteral("d1"))),
                       QStringLiteral("AB12"));
         },
         "create-invitation",
         R"({"role":"assistant","is_provider":false,"provider_id":null,"doctor_member_id":"d1","display_name":"Sara","contact_phone":null})",
         true},
        {"capability", [&] { test::run(s.setCapability("m1", "clinicalChartWrite", std::nullopt)); }, "manage-member",
         R"({"action":"set_capability","member_id":"m1","capability":"clinicalChartWrite","value":null})", true},
        {"disable", [&] { test::run(s.disableMember("m1")); }, "manage-member",
         R"({"action":"disable","member_id":"m1"})", true},
        {"activate", [&] { test::run(s.activateMember("m1")); }, "manage-member",
         R"({"action":"activate","member_id":"m1"})", true},
        {"transfer", [&] { test::run(s.transferOwnership("m1", "pw")); }, "manage-member",
         R"({"action":"transfer_ownership","member_id":"m1","password":"pw"})", true},
        {"reset", [&] { EXPECT_EQ(test::run(s.resetMemberPassword("m1")), QStringLiteral("tmp-9")); },
         "admin-reset-member-password", R"({"member_id":"m1"})", false},
        {"links",
         [&] {
             test::run(s.setAssistantLinks("m1", {QStringLiteral("d1"), QStringLiteral("d2")}));
         },
         "manage-member", R"({"action":"set_links","member_id":"m1","doctor_member_ids":["d1","d2"]})", true},
        {"link provider", [&] { test::run(s.linkProvider("m1", QStringLiteral(" p1 "))); }, "manage-member",
         R"({"action":"link_provider","member_id":"m1","provider_id":"p1"})", true},
        {"unlink provider (blank)", [&] { test::run(s.linkProvider("m1", QStringLiteral("  "))); }, "manage-member",
         R"({"action":"link_provider","member_id":"m1","provider_id":null})", true},
        {"role", [&] { test::run(s.setRole("m1", UserRole::manager)); }, "manage-member",
         R"({"action":"set_role","member_id":"m1","role":"manager"})", true},
        {"provider flag", [&] { test::run(s.setProvider("m1", true)); }, "manage-member",
         R"({"action":"set_provider","member_id":"m1","is_provider":true})", true},
        {"revoke", [&] { test::run(s.revokeInvitation("i1")); }, "manage-member",
         R"({"action":"revoke_invitation","invitation_id":"i1"})", true},
    };
    for (const auto &c : cases) {
        const int callsBefore = w.backend.calls.size();
        const int syncsBefore = w.backend.syncs;
        c.run();
        ASSERT_EQ(w.backend.calls.size(), callsBefore + 1) << c.what;
        EXPECT_EQ(w.backend.calls.last().name, c.function) << c.what;
        EXPECT_EQ(w.backend.calls.last().body, c.body) << c.what;
        EXPECT_EQ(w.backend.syncs - syncsBefore, c.kicks ? 1 : 0) << c.what;
    }
}

TEST(OfflineClinicMemberAdmin, FailuresReachTheCallerAndStartNoSync)
{
    AdminWorld w;
    w.backend.refusal = QStringLiteral("manager_ceiling");
    EXPECT_EQ(codeOf([&] { test::run(w.store->setRole(QStringLiteral("m1"), UserRole::manager)); }),
              QStringLiteral("manager_ceiling|manager_ceiling"));
    w.backend.refusal = QStringLiteral("something_new");
    EXPECT_EQ(codeOf([&] { test::run(w.store->disableMember(QStringLiteral("m1"))); }).section(u'|', 0, 0),
              QStringLiteral("error"));
    EXPECT_EQ(w.backend.syncs, 0);

    // Ownership can only be handed over by the owner: refused here, nothing sent.
    w.backend.refusal.clear();
    w.owner = false;
    const int calls = w.backend.calls.size();
    EXPECT_EQ(codeOf([&] { test::run(w.store->transferOwnership(QStringLiteral("m1"), QStringLiteral("pw"))); }),
              QStringLiteral("owner_only"));
    EXPECT_EQ(w.backend.calls.size(), calls);

    w.backend.answer = QJsonObject{{"temp_password", "   "}};
    EXPECT_EQ(codeOf([&] { test::run(w.store->resetMemberPassword(QStringLiteral("m1"))); }),
              QStringLiteral("error|no temporary password in the answer"));
    EXPECT_EQ(w.backend.syncs, 0);

    // Answers of the wrong shape are not refusals.
    w.backend.answer = QJsonObject{{"code", 5}};
    EXPECT_THROW(test::run(w.store->createInvitation(UserRole::dentist, std::nullopt, std::nullopt, true, std::nullopt,
                                                     std::nullopt)),
                 std::exception);
    w.backend.answer = QJsonObject{{"invitations", QJsonArray{QJsonObject{{"id", 3}}}}};
    EXPECT_THROW(test::run(w.store->listPendingInvitations()), std::exception);
}

TEST(OfflineClinicMemberAdmin, AnswersAreReadLeniently)
{
    AdminWorld w;
    w.backend.answer = QJsonObject{};
    EXPECT_TRUE(test::run(w.store->listPendingInvitations()).isEmpty());
    EXPECT_EQ(test::run(w.store->createInvitation(UserRole::lab, std::nullopt, std::nullopt, false, std::nullopt,
                                                  std::nullopt)),
              QString());
    EXPECT_EQ(w.backend.syncs, 1);

    w.backend.answer = QJsonObject{{"invitations",
                                    QJsonArray{QJsonObject{{"id", "i1"},
                                                           {"role", "dentist"},
                                                           {"display_name", "Sara"},
                                                           {"provider_id", "p1"},
                                                           {"expires_at", "2026-02-01T00:00:00Z"},
                                                           {"is_provider", true}},
                                               QJsonObject{{"id", "i2"}, {"expires_at", "soon"}}}}};
    const auto invitations = test::run(w.store->listPendingInvitations());
    ASSERT_EQ(invitations.size(), 2);
    EXPECT_EQ(invitations[0].role, UserRole::dentist);
    EXPECT_EQ(invitations[0].displayName, std::optional<QString>(QStringLiteral("Sara")));
    EXPECT_EQ(invitations[0].providerId, std::optional<QString>(QStringLiteral("p1")));
    ASSERT_TRUE(invitations[0].expiresAt);
    EXPECT_EQ(invitations[0].expiresAt->toUTC(), QDateTime(QDate(2026, 2, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(invitations[1].role, UserRole::receptionist);
    EXPECT_FALSE(invitations[1].expiresAt);
    EXPECT_FALSE(invitations[1].contactPhone);

    // A kicked cycle that fails is only logged.
    w.backend.syncFails = true;
    w.backend.answer = QJsonObject{};
    test::run(w.store->activateMember(QStringLiteral("m1")));
    EXPECT_TRUE(test::waitUntil([] { return AdminWorld::logged(QStringLiteral("sync after a team change deferred: ")); }));
}

TEST(OfflineClinicMemberAdmin, CapabilityAnswerIsWrittenOnlyOverTheRowAsItWas)
{
    AdminWorld w;
    const QJsonObject pulled{{"id", "m1"},
                             {"clinic_id", "c1"},
                             {"user_id", "u2"},
                             {"capabilities", "{}"},
                             {"updated_at", "2026-01-01T00:00:00Z"}};
    test::run(w.store->applyRemote(pulled));
    w.backend.answer = QJsonObject{{"capabilities", QJsonObject{{"reportsAll", true}, {"bad", 1}}}};
    test::run(w.store->setCapability(QStringLiteral("m1"), QStringLiteral("reportsAll"), true));
    EXPECT_EQ(w.capabilities(QStringLiteral("m1")), QStringLiteral(R"({"reportsAll":true})"));
    // The pulled copy at the same time replaces the local answer.
    test::run(w.store->applyRemote(pulled));
    EXPECT_EQ(w.capabilities(QStringLiteral("m1")), QStringLiteral("{}"));

    // A member not stored yet: nothing local.
    test::run(w.store->setCapability(QStringLiteral("m2"), QStringLiteral("reportsAll"), true));
    EXPECT_EQ(w.capabilities(QStringLiteral("m2")), QStringLiteral("<none>"));

    // A newer copy lands while the call is out: it stays.
    w.backend.during = [&]() -> QCoro::Task<> {
        QJsonObject newer = pulled;
        newer.insert(QStringLiteral("capabilities"), R"({"auditRead":false})");
        newer.insert(QStringLiteral("updated_at"), QStringLiteral("2026-01-05T00:00:00Z"));
        auto landing = w.store->applyRemote(newer);
        co_await std::move(landing);
    };
    test::run(w.store->setCapability(QStringLiteral("m1"), QStringLiteral("reportsAll"), true));
    EXPECT_EQ(w.capabilities(QStringLiteral("m1")), QStringLiteral(R"({"auditRead":false})"));
    EXPECT_TRUE(AdminWorld::logged(QStringLiteral("override answer for m1 skipped: a newer copy landed first")));

    // A refused call leaves the row as it was.
    w.backend.during = {};
    w.backend.refusal = QStringLiteral("not_admin");
    EXPECT_ANY_THROW(test::run(w.store->setCapability(QStringLiteral("m1"), QStringLiteral("auditRead"), true)));
    EXPECT_EQ(w.capabilities(QStringLiteral("m1")), QStringLiteral(R"({"auditRead":false})"));
}
