#include "core/prefs/preferences_store.h"
#include "data/datasources/remote/backend_errors.h"
#include "data/device/device_removal.h"
#include "data/remote/log_fixture.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace orvik;
using namespace std::chrono_literals;
using test::LogLevel;

namespace {

DeviceVerdict verdictOf(const QString &clinic, const QString &user, DeviceStatus status)
{
    DeviceVerdict v;
    v.clinicId = clinic;
    v.userId = user;
    v.status = status;
    v.issuedAt = QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC);
    return v;
}

// The four steps, each recording its call; any of them may be told to fail.
struct RecordedSteps {
    explicit RecordedSteps(FakeClock &fakeClock) : clock(fakeClock) { }

    DeviceRemoval::Steps steps()
    {
        DeviceRemoval::Steps s;
        s.clock = &clock;
        s.pushBeforeRemoval = [this]() -> QCoro::Task<> {
            calls << QStringLiteral("push");
            if (pushHangs)
                co_await clock.sleep(1h);
            if (pushFails)
                throw SocketException(QStringLiteral("connection reset"));
        };
        s.wipe = [this]() -> QCoro::Task<> {
            calls << QStringLiteral("wipe");
            if (wipeFails)
                throw StateError(QStringLiteral("database is locked"));
            co_return;
        };
        s.setNotice = [this]() -> QCoro::Task<> {
            calls << QStringLiteral("notice");
            if (noticeFails)
                throw std::runtime_error("disk full");
            co_return;
        };
        s.signOut = [this]() -> QCoro::Task<> {
            calls << QStringLiteral("signOut");
            if (signOutFails)
                throw SocketException(QStringLiteral("offline"));
            co_return;
        };
        return s;
    }

    FakeClock &clock;
    QStringList calls;
    bool pushHangs = false;
    bool pushFails = false;
    bool wipeFails = false;
    bool noticeFails = false;
    bool signOutFails = false;
};

} // namespace

TEST(DeviceRemovalTest, DueOnlyForAFreshRevokedVerdictOfThisClinicUserAndOwner)
{
    const QString c1 = QStringLiteral("c1");
    const QString u1 = QStringLiteral("u1");
    const auto revoked = verdictOf(c1, u1, DeviceStatus::revoked);
    struct Case {
        const char *name;
        QString clinic;
        bool fresh;
        std::optional<QString> owner;
        std::optional<DeviceVerdict> verdict;
        QString user;
        bool due;
    };
    const std::vector<Case> cases{
        {"fresh revoked verdict", c1, true, c1, revoked, u1, true},
        {"no owner recorded", c1, true, std::nullopt, revoked, u1, true},
        {"session user unknown", c1, true, c1, revoked, QString(), true},
        {"verdict without user", c1, true, c1, verdictOf(c1, QString(), DeviceStatus::revoked), u1, true},
        {"kept from the last run", c1, false, c1, revoked, u1, false},
        {"no verdict", c1, true, c1, std::nullopt, u1, false},
        {"blocked, not revoked", c1, true, c1, verdictOf(c1, u1, DeviceStatus::blocked), u1, false},
        {"verdict for another clinic", c1, true, c1, verdictOf(QStringLiteral("c2"), u1, DeviceStatus::revoked), u1,
         false},
        {"verdict without clinic", c1, true, c1, verdictOf(QString(), u1, DeviceStatus::revoked), u1, false},
        {"another user", c1, true, c1, revoked, QStringLiteral("u2"), false},
        {"local data of another clinic", c1, true, QStringLiteral("c2"), revoked, u1, false},
        {"pending clinic", QStringLiteral("pending:c1"), true, std::nullopt,
         verdictOf(QStringLiteral("pending:c1"), u1, DeviceStatus::revoked), u1, false},
        {"no clinic", QString(), true, std::nullopt, verdictOf(QString(), u1, DeviceStatus::revoked), u1, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DeviceRemoval::due(c.clinic, c.fresh, c.owner, c.verdict, c.user), c.due) << c.name;
}

TEST(DeviceRemovalTest, RunsPushWipeNoticeAndSignOutInThatOrder)
{
    FakeClock clock;
    RecordedSteps r(clock);
    EXPECT_EQ(test::run(DeviceRemoval::run(r.steps())), DeviceRemovalOutcome::signedOut);
    EXPECT_EQ(r.calls,
              (QStringList{QStringLiteral("push"), QStringLiteral("wipe"), QStringLiteral("notice"),
                           QStringLiteral("signOut")}));
    EXPECT_FALSE(test::loggedText().contains(QStringLiteral("[ORVIK/DeviceRemoval]")));
}

TEST(DeviceRemovalTest, AHangingPushIsLeftBehindAfterTwentySeconds)
{
    FakeClock clock;
    RecordedSteps r(clock);
    r.pushHangs = true;
    auto running = DeviceRemoval::run(r.steps());
    clock.advance(20s - 1ms);
    test::waitUntil([] { return false; }, 20);
    EXPECT_EQ(r.calls, QStringList{QStringLiteral("push")});
    clock.advance(1ms);
    EXPECT_EQ(test::run(std::move(running)), DeviceRemovalOutcome::signedOut);
    EXPECT_EQ(r.calls.size(), 4);
    EXPECT_TRUE(test::logged(LogLevel::info, QStringLiteral("DeviceRemoval"),
                             QStringLiteral("last push still running after 0:00:20.000000")));
}

TEST(DeviceRemovalTest, AFailedPushNoticeOrSignOutDoesNotStopTheRemoval)
{
    FakeClock clock;
    RecordedSteps r(clock);
    r.pushFails = true;
    r.noticeFails = true;
    r.signOutFails = true;
    EXPECT_EQ(test::run(DeviceRemoval::run(r.steps())), DeviceRemovalOutcome::signedOut);
    EXPECT_EQ(r.calls.size(), 4);
    EXPECT_TRUE(test::logged(LogLevel::info, QStringLiteral("DeviceRemoval"),
                             QStringLiteral("last push failed (SocketException)")));
    EXPECT_TRUE(test::logged(LogLevel::error, QStringLiteral("DeviceRemoval"),
                             QStringLiteral("removed device: sign-out failed")));
}

TEST(DeviceRemovalTest, AFailedWipeSignsNobodyOut)
{
    FakeClock clock;
    RecordedSteps r(clock);
    r.wipeFails = true;
    EXPECT_EQ(test::run(DeviceRemoval::run(r.steps())), DeviceRemovalOutcome::wipeFailed);
    EXPECT_EQ(r.calls, (QStringList{QStringLiteral("push"), QStringLiteral("wipe")}));
    EXPECT_TRUE(test::logged(LogLevel::error, QStringLiteral("DeviceRemoval"),
                             QStringLiteral("removed device: the local wipe failed; staying at the gate")));
    EXPECT_TRUE(test::loggedText().contains(QStringLiteral("database is locked")));
}

TEST(DeviceRemovalNoticeTest, SetShownAndCleared)
{
    auto prefs = PreferencesStore::inMemory();
    EXPECT_FALSE(DeviceRemovalNotice::shown(*prefs));
    EXPECT_TRUE(DeviceRemovalNotice::set(*prefs));
    EXPECT_TRUE(DeviceRemovalNotice::shown(*prefs));
    EXPECT_EQ(prefs->getBool(QStringLiteral("device_removed_notice_v1")), true);
    DeviceRemovalNotice::clear(*prefs);
    EXPECT_FALSE(prefs->containsKey(QStringLiteral("device_removed_notice_v1")));
    DeviceRemovalNotice::clear(*prefs); // nothing to clear
    prefs->setString(QStringLiteral("device_removed_notice_v1"), QStringLiteral("true"));
    EXPECT_FALSE(DeviceRemovalNotice::shown(*prefs)); // not a flag
}
