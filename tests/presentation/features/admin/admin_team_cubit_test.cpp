#include "presentation/features/admin/bloc/admin_team_cubit.h"

#include "core/async/fire_and_forget.h"
#include "presentation/features/admin/team_fakes.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace orvik;
using test::teamMember;

namespace {

// A holder over the fakes, started, with its first roster in.
struct TeamWorld {
    std::shared_ptr<test::FakeTeamStore> store = std::make_shared<test::FakeTeamStore>();
    std::shared_ptr<test::TeamProviders> providers = std::make_shared<test::TeamProviders>();
    Observable<SyncSnapshot> sync;
    FakeClock clock;
    std::unique_ptr<AdminTeamCubit> cubit;

    void start(const QList<ClinicMember> &roster)
    {
        cubit = std::make_unique<AdminTeamCubit>(store, providers, sync, clock);
        test::run(cubit->start());
        test::drainEvents();
        store->roster.add(roster);
        test::drainEvents();
    }
    SyncSnapshot snapshot(SyncPhase phase, bool live)
    {
        SyncSnapshot s;
        s.phase = phase;
        s.live = live;
        return s;
    }
};

QList<ClinicMember> team()
{
    ClinicMember owner = teamMember(QStringLiteral("m1"), UserRole::owner, QStringLiteral("Sara"));
    owner.isOwner = true;
    return {owner, teamMember(QStringLiteral("m2"), UserRole::dentist, QStringLiteral("Omid")),
            teamMember(QStringLiteral("m3"), UserRole::receptionist, QStringLiteral("Mina"))};
}

} // namespace

TEST(AdminTeamCubit, OnlyMembershipChangesOfTheRosterReadTheInvitationsAgain)
{
    struct Row {
        const char *name;
        std::function<QList<ClinicMember>(QList<ClinicMember>)> change;
        int moreReads;
    };
    const std::vector<Row> rows{
        {"the same roster in another order", [](QList<ClinicMember> l) { std::reverse(l.begin(), l.end()); return l; }, 0},
        {"a new name", [](QList<ClinicMember> l) { l[1].displayName = QStringLiteral("Dr. Omid"); return l; }, 0},
        {"a doctor link", [](QList<ClinicMember> l) { l[2].assignedDoctorMemberIds = {QStringLiteral("m2")}; return l; }, 0},
        {"a member added", [](QList<ClinicMember> l) { l << teamMember(QStringLiteral("m4"), UserRole::lab, QString()); return l; }, 1},
        {"a member removed", [](QList<ClinicMember> l) { l.removeLast(); return l; }, 1},
        {"a status", [](QList<ClinicMember> l) { l[2].status = MemberStatus::disabled; return l; }, 1},
        {"a role", [](QList<ClinicMember> l) { l[2].role = UserRole::assistant; return l; }, 1},
        {"a provider flag", [](QList<ClinicMember> l) { l[1].isProvider = true; return l; }, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TeamWorld w;
        w.start(team());
        // the first read is the start's own; the first roster adds none
        EXPECT_EQ(w.store->pendingReads, 1);
        EXPECT_FALSE(w.cubit->state().loading);
        EXPECT_EQ(w.cubit->state().members.size(), 3);
        w.store->roster.add(row.change(team()));
        test::drainEvents();
        EXPECT_EQ(w.store->pendingReads, 1 + row.moreReads);
    }
}

TEST(AdminTeamCubit, RequestsDuringAReadCauseExactlyOneMore)
{
    TeamWorld w;
    w.store->holdPending = true;
    w.start(team());
    ASSERT_EQ(w.store->pendingReads, 1);
    for (int i = 0; i < 3; ++i)
        fireAndForget(w.cubit->refreshPending(), QStringLiteral("test"), QStringLiteral("refresh"));
    w.store->pendingGate.release();
    test::drainEvents();
    EXPECT_EQ(w.store->pendingReads, 2);
    w.store->pendingGate.release();
    test::drainEvents();
    EXPECT_EQ(w.store->pendingReads, 2);
}

TEST(AdminTeamCubit, AReadPastTwentyTwoSecondsKeepsTheListAndSaysSo)
{
    TeamWorld w;
    w.store->pending = {PendingInvitation{QStringLiteral("i1"), UserRole::assistant, QStringLiteral("Nika")}};
    w.start(team());
    ASSERT_EQ(w.cubit->state().pending.size(), 1);
    w.store->holdPending = true;
    w.store->pending.clear();
    fireAndForget(w.cubit->refreshPending(), QStringLiteral("test"), QStringLiteral("refresh"));
    w.clock.advance(std::chrono::milliseconds(21999));
    test::drainEvents();
    EXPECT_FALSE(w.cubit->state().pendingFailed);
    w.clock.advance(std::chrono::milliseconds(1));
    test::drainEvents();
    EXPECT_TRUE(w.cubit->state().pendingFailed);
    EXPECT_EQ(w.cubit->state().pending.size(), 1);
    // the next good read clears the mark
    w.store->holdPending = false;
    test::run(w.cubit->refreshPending());
    EXPECT_FALSE(w.cubit->state().pendingFailed);
    EXPECT_TRUE(w.cubit->state().pending.isEmpty());
}

TEST(AdminTeamCubit, TheConnectionComingBackOrTheFeedGoingLiveReadsAgain)
{
    struct Row {
        const char *name;
        SyncPhase fromPhase;
        bool fromLive;
        SyncPhase toPhase;
        bool toLive;
        int moreReads;
    };
    const std::vector<Row> rows{
        {"offline to idle", SyncPhase::offline, false, SyncPhase::idle, false, 1},
        {"staying offline", SyncPhase::offline, false, SyncPhase::offline, false, 0},
        {"not live to live", SyncPhase::idle, false, SyncPhase::idle, true, 1},
        {"live to not live", SyncPhase::idle, true, SyncPhase::idle, false, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TeamWorld w;
        w.sync.set(w.snapshot(row.fromPhase, row.fromLive));
        w.start(team());
        const int before = w.store->pendingReads;
        w.sync.set(w.snapshot(row.toPhase, row.toLive));
        test::drainEvents();
        EXPECT_EQ(w.store->pendingReads, before + row.moreReads);
    }
}

TEST(AdminTeamCubit, RosterFailuresKeepTheMembersAndRetryResubscribes)
{
    TeamWorld w;
    w.start(team());
    w.store->roster.addError(std::make_exception_ptr(std::runtime_error("disk")));
    test::drainEvents();
    EXPECT_TRUE(w.cubit->state().rosterFailed);
    EXPECT_EQ(w.cubit->state().members.size(), 3);
    w.cubit->retryRoster();
    EXPECT_FALSE(w.cubit->state().rosterFailed);
    EXPECT_FALSE(w.cubit->state().loading);
    w.store->roster.add(team());
    test::drainEvents();
    EXPECT_FALSE(w.cubit->state().rosterFailed);

    TeamWorld empty;
    empty.cubit = std::make_unique<AdminTeamCubit>(empty.store, empty.providers, empty.sync, empty.clock);
    test::run(empty.cubit->start());
    empty.store->roster.addError(std::make_exception_ptr(std::runtime_error("disk")));
    test::drainEvents();
    EXPECT_FALSE(empty.cubit->state().loading);
    empty.cubit->retryRoster();
    EXPECT_TRUE(empty.cubit->state().loading);
}

TEST(AdminTeamCubit, ConcurrentMemberActionsKeepEachOthersBusyMarks)
{
    TeamWorld w;
    w.start(team());
    w.store->holdActions = true;
    bool firstDone = false;
    bool secondFailed = false;
    auto first = [&]() -> QCoro::Task<> {
        co_await w.cubit->setRole(QStringLiteral("m3"), UserRole::assistant);
        firstDone = true;
    };
    auto second = [&]() -> QCoro::Task<> {
        try {
            co_await w.cubit->disableMember(QStringLiteral("m2"));
        } catch (const MemberAdminException &) {
            secondFailed = true;
        }
    };
    auto a = first();
    auto b = second();
    EXPECT_EQ(w.cubit->state().busyMembers, (QSet<QString>{QStringLiteral("m2"), QStringLiteral("m3")}));
    w.store->actionFailure = std::make_exception_ptr(test::refusal(QStringLiteral("offline")));
    w.store->actionGate.release();
    test::drainEvents();
    EXPECT_FALSE(firstDone); // both failed alike; the marks are gone all the same
    EXPECT_TRUE(secondFailed);
    EXPECT_TRUE(w.cubit->state().busyMembers.isEmpty());
    EXPECT_EQ(w.store->calls, (QStringList{QStringLiteral("role|m3|assistant"), QStringLiteral("disable|m2")}));
}

TEST(AdminTeamCubit, ARevokeOfAnInvitationAlreadyUsedDropsItRefreshesAndReports)
{
    TeamWorld w;
    w.store->pending = {PendingInvitation{QStringLiteral("i1"), UserRole::assistant},
                        PendingInvitation{QStringLiteral("i2"), UserRole::lab}};
    w.start(team());
    ASSERT_EQ(w.cubit->state().pending.size(), 2);
    const int reads = w.store->pendingReads;
    // the invitation was used meanwhile: the backend no longer knows it, and the read after it is held
    w.store->holdPending = true;
    w.store->actionFailure = std::make_exception_ptr(test::refusal(QStringLiteral("not_found")));
    QString code;
    try {
        test::run(w.cubit->revokeInvitation(QStringLiteral("i1")));
    } catch (const MemberAdminException &e) {
        code = e.code();
    }
    EXPECT_EQ(code, QStringLiteral("not_found"));
    ASSERT_EQ(w.cubit->state().pending.size(), 1);
    EXPECT_EQ(w.cubit->state().pending.first().id, QStringLiteral("i2"));
    EXPECT_TRUE(w.cubit->state().busyInvites.isEmpty());
    EXPECT_EQ(w.store->pendingReads, reads + 1);

    // any other refusal keeps the invitation listed
    w.store->actionFailure = std::make_exception_ptr(test::refusal(QStringLiteral("offline")));
    EXPECT_THROW(test::run(w.cubit->revokeInvitation(QStringLiteral("i2"))), MemberAdminException);
    EXPECT_EQ(w.cubit->state().pending.size(), 1);
    EXPECT_TRUE(w.cubit->state().busyInvites.isEmpty());
}

TEST(AdminTeamCubit, InvitationsAndResetsPassTheirValuesAndNamelessMembersSortByTheirProvider)
{
    TeamWorld w;
    w.providers->providers = {{QStringLiteral("p1"), QStringLiteral("Aria"), QStringLiteral("DDS"), {}, true}};
    ClinicMember nameless = teamMember(QStringLiteral("m9"), UserRole::dentist, QString());
    nameless.providerId = QStringLiteral("p1");
    QList<ClinicMember> roster = team();
    roster << nameless;
    w.start(roster);
    EXPECT_EQ(w.cubit->state().providerNames.value(QStringLiteral("p1")), QStringLiteral("Aria, DDS"));
    EXPECT_EQ(w.cubit->state().members.at(1).id, QStringLiteral("m9")); // "Aria, DDS" before "Omid"
    const int reads = w.store->pendingReads;
    InvitationRequest request;
    request.role = UserRole::dentist;
    request.displayName = QStringLiteral("Kian");
    request.isProvider = true;
    request.providerId = QStringLiteral("p1");
    EXPECT_EQ(test::run(w.cubit->createInvitation(request)), QStringLiteral("K7Q2M9XA"));
    test::drainEvents();
    EXPECT_EQ(w.store->pendingReads, reads + 1);
    EXPECT_TRUE(w.cubit->state().busyMembers.isEmpty());
    EXPECT_EQ(test::run(w.cubit->resetMemberPassword(QStringLiteral("m3"))), QStringLiteral("  tmp-4821  "));
    EXPECT_EQ(w.store->calls.first(), QStringLiteral("create|dentist|Kian|-|provider|p1|-"));

    // closed, nothing more is shown
    w.cubit->close();
    w.store->roster.add({});
    test::drainEvents();
    EXPECT_EQ(w.cubit->state().members.size(), 4);
}
