#include "core/prefs/preferences_store.h"
#include "data/datasources/remote/backend_errors.h"
#include "data/device/device_gate.h"
#include "data/local/session/clinic_session.h"
#include "support/test_env.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <deque>

using namespace orvik;
using namespace std::chrono_literals;

namespace {

const QDateTime kT0 = QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC);
const QString kKept = QStringLiteral("device_verdict_v1");

DeviceVerdict verdictOf(const QString &clinic, const QString &user, DeviceStatus status, int issuedSecs = 0,
                        DeviceWaitReason wait = DeviceWaitReason::none)
{
    DeviceVerdict v;
    v.clinicId = clinic;
    v.userId = user;
    v.status = status;
    v.waitReason = wait;
    v.issuedAt = kT0.addSecs(issuedSecs);
    return v;
}

// Answers check-ins from a script; an answer may take its time on the clock or fail.
class ScriptedSource final : public DeviceVerdictSource {
public:
    struct Answer {
        std::optional<DeviceVerdict> verdict;
        std::chrono::milliseconds delay{0};
        bool fail = false;
    };

    explicit ScriptedSource(Clock &clock) : clock_(clock) { }

    QCoro::Task<std::optional<DeviceVerdict>> checkIn(std::optional<QJsonObject> facts) override
    {
        factsSeen.push_back(facts);
        if (answers.empty())
            co_return std::nullopt;
        const Answer a = answers.front();
        answers.pop_front();
        if (a.delay.count() > 0)
            co_await clock_.sleep(a.delay);
        if (a.fail)
            throw SocketException(QStringLiteral("connection refused"));
        co_return a.verdict;
    }

    std::deque<Answer> answers;
    std::vector<std::optional<QJsonObject>> factsSeen;

private:
    Clock &clock_;
};

class DeviceGateTest : public ::testing::Test {
protected:
    DeviceGateTest()
    {
        auto &session = ClinicSession::instance();
        savedClinic_ = session.clinicId;
        savedUser_ = session.userId;
    }
    ~DeviceGateTest() override
    {
        auto &session = ClinicSession::instance();
        session.clinicId = savedClinic_;
        session.userId = savedUser_;
    }

    DeviceGateOptions options()
    {
        DeviceGateOptions o;
        o.source = source;
        o.preferences = prefs;
        o.clock = &clock;
        return o;
    }
    void answer(std::optional<DeviceVerdict> v, std::chrono::milliseconds delay = 0ms)
    {
        source->answers.push_back({std::move(v), delay, false});
    }
    void refresh() { test::run(gate.refresh()); }
    std::optional<DeviceVerdict> keptVerdict() const
    {
        const auto text = prefs->getString(kKept);
        return text ? DeviceVerdict::fromJson(QJsonDocument::fromJson(text->toUtf8()).object()) : std::nullopt;
    }
    void signIn(const QString &clinic, const QString &user)
    {
        ClinicSession::instance().clinicId = clinic;
        ClinicSession::instance().userId = user;
    }
    int revision() const { return gate.revision().value(); }

    FakeClock clock;
    std::shared_ptr<ScriptedSource> source = std::make_shared<ScriptedSource>(clock);
    std::shared_ptr<PreferencesStore> prefs = PreferencesStore::inMemory();
    DeviceGate gate{options()};

private:
    QString savedClinic_;
    std::optional<QString> savedUser_;
};

} // namespace

TEST(DeviceVerdictTest, FollowsThisDevicesRow)
{
    struct Case {
        const char *name;
        std::optional<QJsonObject> row;
        DeviceStatus status;
        DeviceWaitReason wait;
    };
    auto row = [](QJsonValue revoked, QJsonValue blocked, QJsonValue reason) {
        return QJsonObject{{QStringLiteral("revoked"), revoked},
                           {QStringLiteral("blocked"), blocked},
                           {QStringLiteral("blocked_reason"), reason}};
    };
    const std::vector<Case> cases{
        {"no row", std::nullopt, DeviceStatus::unknown, DeviceWaitReason::none},
        {"revoked wins over blocked", row(true, true, QStringLiteral("awaiting_approval")), DeviceStatus::revoked,
         DeviceWaitReason::none},
        {"awaiting approval, reason trimmed", row(false, true, QStringLiteral(" awaiting_approval ")),
         DeviceStatus::blocked, DeviceWaitReason::approval},
        {"blocked for another reason", row(false, true, QStringLiteral("lost")), DeviceStatus::blocked,
         DeviceWaitReason::none},
        {"blocked without reason", row(false, true, QJsonValue()), DeviceStatus::blocked, DeviceWaitReason::none},
        {"neither", row(false, false, QJsonValue()), DeviceStatus::ok, DeviceWaitReason::none},
        {"local row flags as 0/1", row(0, 1, QStringLiteral("awaiting_approval")), DeviceStatus::blocked,
         DeviceWaitReason::approval},
    };
    for (const Case &c : cases) {
        const auto v = DeviceVerdict::fromDeviceRow(QStringLiteral("c1"), QStringLiteral("u1"), c.row, kT0);
        EXPECT_EQ(v.status, c.status) << c.name;
        EXPECT_EQ(v.waitReason, c.wait) << c.name;
        EXPECT_EQ(v.clinicId, QStringLiteral("c1"));
        EXPECT_EQ(v.issuedAt, kT0);
    }
}

TEST(DeviceVerdictTest, KeptFormRoundTripsAndRejectsWhatIsNotAVerdict)
{
    const auto v =
        verdictOf(QStringLiteral("c1"), QStringLiteral("u1"), DeviceStatus::blocked, 5, DeviceWaitReason::approval);
    EXPECT_EQ(DeviceVerdict::fromJson(v.toJson()), v);
    const auto empty = verdictOf(QString(), QString(), DeviceStatus::ok, 0);
    EXPECT_EQ(DeviceVerdict::fromJson(empty.toJson()), empty);

    auto with = [&](const QString &key, const QJsonValue &value) {
        QJsonObject json = v.toJson();
        if (value.isUndefined())
            json.remove(key);
        else
            json.insert(key, value);
        return DeviceVerdict::fromJson(json);
    };
    EXPECT_FALSE(with(QStringLiteral("status"), QStringLiteral("approved")));
    EXPECT_FALSE(with(QStringLiteral("status"), QJsonValue()));
    EXPECT_FALSE(with(QStringLiteral("issued_at"), QJsonValue()));
    EXPECT_FALSE(with(QStringLiteral("issued_at"), QStringLiteral("yesterday")));
    EXPECT_FALSE(with(QStringLiteral("clinic_id"), 7));
    // a missing id reads as empty: an answer for any clinic
    EXPECT_EQ(with(QStringLiteral("clinic_id"), QJsonValue())->clinicId, QString());
    EXPECT_FALSE(DeviceVerdict::fromJson(QJsonObject()));
}

TEST(DeviceVerdictTest, LiftRuleAndSameUser)
{
    const QString c1 = QStringLiteral("c1");
    EXPECT_FALSE(deviceGateLifted(std::nullopt, c1));
    EXPECT_TRUE(deviceGateLifted(verdictOf(c1, QStringLiteral("u"), DeviceStatus::ok), c1));
    EXPECT_TRUE(deviceGateLifted(verdictOf(QString(), QStringLiteral("u"), DeviceStatus::ok), c1));
    EXPECT_TRUE(deviceGateLifted(verdictOf(c1, QStringLiteral("u"), DeviceStatus::unknown), c1));
    EXPECT_FALSE(deviceGateLifted(verdictOf(QStringLiteral("c2"), QStringLiteral("u"), DeviceStatus::ok), c1));
    EXPECT_FALSE(deviceGateLifted(verdictOf(c1, QStringLiteral("u"), DeviceStatus::blocked), c1));
    EXPECT_FALSE(deviceGateLifted(verdictOf(QString(), QStringLiteral("u"), DeviceStatus::revoked), c1));

    EXPECT_TRUE(DeviceGate::sameDeviceUser(QStringLiteral("a"), QStringLiteral("a")));
    EXPECT_FALSE(DeviceGate::sameDeviceUser(QStringLiteral("a"), QStringLiteral("b")));
    EXPECT_TRUE(DeviceGate::sameDeviceUser(QString(), QStringLiteral("b")));
    EXPECT_TRUE(DeviceGate::sameDeviceUser(QStringLiteral("a"), QString()));
}

TEST_F(DeviceGateTest, AFirstVerdictIsAwaitedThenAdoptedNotifiedAndKept)
{
    gate.expectDeviceVerdict(QStringLiteral("c1"), false, QStringLiteral("u1"));
    EXPECT_TRUE(gate.awaitingFirstVerdict());
    EXPECT_TRUE(gate.isDeviceDenied());
    EXPECT_FALSE(gate.isDeviceWriteDenied()); // only a removed device is refused writes while it waits
    EXPECT_EQ(gate.view(), DeviceGateView::checking);
    EXPECT_EQ(revision(), 0); // expecting does not notify

    // an answer for another clinic or user does not end the wait
    answer(verdictOf(QStringLiteral("c2"), QStringLiteral("u1"), DeviceStatus::ok, 1));
    refresh();
    EXPECT_TRUE(gate.awaitingFirstVerdict());
    answer(verdictOf(QStringLiteral("c1"), QStringLiteral("u2"), DeviceStatus::ok, 2));
    refresh();
    EXPECT_TRUE(gate.awaitingFirstVerdict());
    EXPECT_EQ(revision(), 2);

    const auto ok = verdictOf(QStringLiteral("c1"), QStringLiteral("u1"), DeviceStatus::ok, 3);
    answer(ok);
    refresh();
    EXPECT_FALSE(gate.awaitingFirstVerdict());
    EXPECT_FALSE(gate.isDeviceDenied());
    EXPECT_EQ(gate.view(), DeviceGateView::allowed);
    EXPECT_EQ(gate.verdict(), ok);
    EXPECT_EQ(gate.freshVerdict(), ok);
    EXPECT_TRUE(gate.verdictIsFresh());
    EXPECT_EQ(revision(), 3);
    EXPECT_EQ(keptVerdict(), ok);

    // nothing arriving changes nothing, not even the revision
    refresh();
    EXPECT_EQ(revision(), 3);
    EXPECT_EQ(gate.verdict(), ok);
}

TEST_F(DeviceGateTest, AnAnswerWithoutClinicOrUserEndsTheWait)
{
    gate.expectDeviceVerdict(QStringLiteral("c1"), false, QStringLiteral("u1"));
    answer(verdictOf(QString(), QString(), DeviceStatus::ok, 1));
    refresh();
    EXPECT_FALSE(gate.isDeviceDenied());

    // a verdict that already counts means nothing is awaited
    gate.expectDeviceVerdict(QStringLiteral("c9"), false, QStringLiteral("u1"));
    EXPECT_FALSE(gate.awaitingFirstVerdict());
}

TEST_F(DeviceGateTest, ARemovedDeviceMustHearARealAnswerInThisRunAndMayNotWriteMeanwhile)
{
    signIn(QStringLiteral("c1"), QStringLiteral("u1"));
    prefs->setString(
        kKept,
        QString::fromUtf8(
            QJsonDocument(verdictOf(QStringLiteral("c1"), QStringLiteral("u1"), DeviceStatus::revoked).toJson()).toJson()));
    test::run(gate.load());
    ASSERT_TRUE(gate.verdict());
    EXPECT_FALSE(gate.verdictIsFresh()); // kept from the last run

    gate.expectDeviceVerdict(QStringLiteral("c1"), true, QStringLiteral("u1"));
    EXPECT_TRUE(gate.isDeviceWriteDenied());
    EXPECT_FALSE(gate.awaitingFirstVerdict()); // the kept verdict already says revoked
    EXPECT_EQ(gate.view(), DeviceGateView::revoked);

    // "no row" is not an answer for a removed device
    answer(verdictOf(QStringLiteral("c1"), QStringLiteral("u1"), DeviceStatus::unknown, 1));
    refresh();
    EXPECT_TRUE(gate.isDeviceDenied());
    EXPECT_TRUE(gate.isDeviceWriteDenied());
    EXPECT_EQ(gate.view(), DeviceGateView::checking);

    answer(verdictOf(QStringLiteral("c1"), QStringLiteral("u1"), DeviceStatus::ok, 2));
    refresh();
    EXPECT_FALSE(gate.isDeviceDenied());
    EXPECT_FALSE(gate.isDeviceWriteDenied());

    // having answered in this run, a later expectation for the same clinic and user counts
    gate.expectDeviceVerdict(QStringLiteral("c1"), true, QStringLiteral("u1"));
    EXPECT_FALSE(gate.isDeviceDenied());
    gate.expectDeviceVerdict(QStringLiteral("c2"), true, QStringLiteral("u1"));
    EXPECT_TRUE(gate.isDeviceWriteDenied());
}

TEST_F(DeviceGateTest, ALateAnswerForTheSameClinicAndUserIsIgnoredByIssueTime)
{
    const auto older = verdictOf(QStringLiteral("c1"), QStringLiteral("u1"), DeviceStatus::blocked, 10);
    const auto newer = verdictOf(QStringLiteral("c1"), QStringLiteral("u1"), DeviceStatus::ok, 20);
    answer(older, 2s);
    answer(newer, 1s);
    auto first = gate.refresh();
    auto second = gate.refresh();
    clock.advance(1s);
    EXPECT_EQ(gate.verdict(), newer);
    clock.advance(1s);
    test::run(std::move(first));
    test::run(std::move(second));
    EXPECT_EQ(gate.verdict(), newer);
    EXPECT_EQ(keptVerdict(), newer);
    EXPECT_EQ(revision(), 1);

    // the same issue time is not late
    const auto same = verdictOf(QStringLiteral("c1"), QStringLiteral("u1"), DeviceStatus::revoked, 20);
    answer(same);
    refresh();
    EXPECT_EQ(gate.verdict(), same);

    // an older answer for another clinic or user is never ignored for its age
    const auto elsewhere = verdictOf(QStringLiteral("c2"), QStringLiteral("u1"), DeviceStatus::ok, 1);
    answer(elsewhere);
    refresh();
    EXPECT_EQ(gate.verdict(), elsewhere);
}

TEST_F(DeviceGateTest, AFailingCheckInFailsTheRefreshAndKeepsTheVerdict)
{
    const auto ok = verdictOf(QStringLiteral("c1"), QStringLiteral("u1"), DeviceStatus::ok, 1);
    answer(ok);
    refresh();
    source->answers.push_back({std::nullopt, 0ms, true});
    EXPECT_THROW(refresh(), SocketException);
    EXPECT_EQ(gate.verdict(), ok);
    EXPECT_EQ(revision(), 1);
}

TEST_F(DeviceGateTest, DeniedStatesAndWhatThePageShows)
{
    struct Case {
        const char *name;
        std::function<void()> arrange;
        DeviceGateView view;
        bool denied;
        bool writeDenied;
    };
    auto adopt = [this](DeviceStatus status, DeviceWaitReason wait) {
        answer(verdictOf(QStringLiteral("c1"), QStringLiteral("u1"), status, 1, wait));
        refresh();
    };
    const std::vector<Case> cases{
        {"nothing known", [] {}, DeviceGateView::allowed, false, false},
        {"approved", [&] { adopt(DeviceStatus::ok, DeviceWaitReason::none); }, DeviceGateView::allowed, false, false},
        {"waiting for approval", [&] { adopt(DeviceStatus::blocked, DeviceWaitReason::approval); },
         DeviceGateView::approval, true, true},
        {"blocked for another reason", [&] { adopt(DeviceStatus::blocked, DeviceWaitReason::none); },
         DeviceGateView::blocked, true, true},
        {"revoked", [&] { adopt(DeviceStatus::revoked, DeviceWaitReason::none); }, DeviceGateView::revoked, true, true},
        {"removal running over an approval wait",
         [&] {
             adopt(DeviceStatus::blocked, DeviceWaitReason::approval);
             gate.beginDeviceRemoval();
         },
         DeviceGateView::removing, true, true},
        {"removed and signed out",
         [&] {
             adopt(DeviceStatus::ok, DeviceWaitReason::none);
             gate.beginDeviceRemoval();
             gate.endDeviceRemoval(true);
         },
         DeviceGateView::revoked, true, true},
        {"removal whose wipe failed",
         [&] {
             adopt(DeviceStatus::ok, DeviceWaitReason::none);
             gate.beginDeviceRemoval();
             gate.endDeviceRemoval(false);
         },
         DeviceGateView::allowed, false, false},
        {"awaiting while a blocked verdict is held",
         [&] {
             adopt(DeviceStatus::blocked, DeviceWaitReason::approval);
             gate.expectDeviceVerdict(QStringLiteral("c2"), false, QStringLiteral("u1"));
         },
         DeviceGateView::approval, true, true},
    };
    for (const Case &c : cases) {
        gate.clearInMemory();
        c.arrange();
        EXPECT_EQ(gate.view(), c.view) << c.name;
        EXPECT_EQ(gate.isDeviceDenied(), c.denied) << c.name;
        EXPECT_EQ(gate.isDeviceWriteDenied(), c.writeDenied) << c.name;
    }
}

TEST_F(DeviceGateTest, RemovalFlagsNotifyAndClearInMemoryLeavesTheKeptVerdict)
{
    const auto revoked = verdictOf(QStringLiteral("c1"), QStringLiteral("u1"), DeviceStatus::revoked, 1);
    answer(revoked);
    refresh();
    gate.beginDeviceRemoval();
    EXPECT_TRUE(gate.removing());
    EXPECT_TRUE(gate.removed());
    gate.endDeviceRemoval(true);
    EXPECT_FALSE(gate.removing());
    EXPECT_TRUE(gate.removed());
    gate.expectDeviceVerdict(QStringLiteral("c2"), true, QStringLiteral("u1"));
    EXPECT_EQ(revision(), 3);

    gate.clearInMemory();
    EXPECT_EQ(revision(), 4);
    EXPECT_FALSE(gate.verdict());
    EXPECT_FALSE(gate.freshVerdict());
    EXPECT_FALSE(gate.removed());
    EXPECT_FALSE(gate.isDeviceDenied());
    EXPECT_FALSE(gate.isDeviceWriteDenied());
    EXPECT_EQ(keptVerdict(), revoked);
    // lastAnswered went too: a removed device must hear from the backend again
    gate.expectDeviceVerdict(QStringLiteral("c1"), true, QStringLiteral("u1"));
    EXPECT_TRUE(gate.isDeviceWriteDenied());
}

TEST_F(DeviceGateTest, LoadIgnoresAVerdictKeptForAnotherClinicOrUserWithoutNotifying)
{
    auto keep = [this](const DeviceVerdict &v) {
        prefs->setString(kKept, QString::fromUtf8(QJsonDocument(v.toJson()).toJson()));
    };
    signIn(QStringLiteral("c1"), QStringLiteral("u1"));

    keep(verdictOf(QStringLiteral("c2"), QStringLiteral("u1"), DeviceStatus::ok));
    test::run(gate.load());
    keep(verdictOf(QStringLiteral("c1"), QStringLiteral("u2"), DeviceStatus::ok));
    test::run(gate.load());
    EXPECT_FALSE(gate.verdict());
    EXPECT_EQ(revision(), 0);

    // without a real clinic the clinic does not matter, the user still does
    signIn(QStringLiteral("pending:x"), QStringLiteral("u1"));
    const auto other = verdictOf(QStringLiteral("c2"), QStringLiteral("u1"), DeviceStatus::blocked);
    keep(other);
    test::run(gate.load());
    EXPECT_EQ(gate.verdict(), other);
    EXPECT_EQ(revision(), 1);

    signIn(QStringLiteral("c1"), QStringLiteral("u1"));
    const auto mine = verdictOf(QStringLiteral("c1"), QStringLiteral("u1"), DeviceStatus::revoked);
    keep(mine);
    test::run(gate.load());
    EXPECT_EQ(gate.verdict(), mine);
    EXPECT_FALSE(gate.verdictIsFresh());
    EXPECT_EQ(revision(), 2);

    // an unreadable kept value restores nothing
    gate.clearInMemory();
    prefs->setString(kKept, QStringLiteral("{not json"));
    test::run(gate.load());
    EXPECT_FALSE(gate.verdict());
}

TEST_F(DeviceGateTest, ReloadingThisRunsOwnAnswerKeepsItFresh)
{
    signIn(QStringLiteral("c1"), QStringLiteral("u1"));
    answer(verdictOf(QStringLiteral("c1"), QStringLiteral("u1"), DeviceStatus::revoked, 1));
    refresh();
    test::run(gate.load()); // a second start of sync in the same run
    EXPECT_TRUE(gate.verdictIsFresh());
}

TEST_F(DeviceGateTest, FactsAreWaitedForAtMostOneSecond)
{
    const QJsonObject facts{{QStringLiteral("device_id"), QStringLiteral("dev-1")}};
    gate.setFactsProvider([facts]() -> QCoro::Task<std::optional<QJsonObject>> { co_return facts; });
    refresh();
    ASSERT_EQ(source->factsSeen.size(), 1u);
    EXPECT_EQ(source->factsSeen.back(), facts);

    // a provider that never finishes: the check-in goes without facts once a second has passed
    gate.setFactsProvider([this]() -> QCoro::Task<std::optional<QJsonObject>> {
        co_await clock.sleep(1h);
        co_return QJsonObject{{QStringLiteral("late"), true}};
    });
    auto refreshing = gate.refresh();
    clock.advance(999ms);
    test::waitUntil([] { return false; }, 20);
    EXPECT_EQ(source->factsSeen.size(), 1u);
    clock.advance(1ms);
    test::run(std::move(refreshing));
    ASSERT_EQ(source->factsSeen.size(), 2u);
    EXPECT_FALSE(source->factsSeen.back());

    gate.setFactsProvider([]() -> QCoro::Task<std::optional<QJsonObject>> {
        throw std::runtime_error("no secure storage");
        co_return std::nullopt;
    });
    refresh();
    ASSERT_EQ(source->factsSeen.size(), 3u);
    EXPECT_FALSE(source->factsSeen.back());
}

TEST_F(DeviceGateTest, CadenceRefreshesDailyAndOnResumeAtMostEveryTenMinutes)
{
    gate.onAppResumed(); // no cadence: nothing
    EXPECT_EQ(source->factsSeen.size(), 0u);

    gate.startRefreshCadence();
    gate.startRefreshCadence(); // already running: one timer
    clock.advance(24h - 1ms);
    EXPECT_EQ(source->factsSeen.size(), 0u);
    clock.advance(1ms);
    EXPECT_EQ(source->factsSeen.size(), 1u);
    clock.advance(24h);
    EXPECT_EQ(source->factsSeen.size(), 2u);

    gate.onAppResumed(); // the first resume refreshes
    EXPECT_EQ(source->factsSeen.size(), 3u);
    clock.advance(599s);
    gate.onAppResumed(); // twice within ten minutes: one refresh
    EXPECT_EQ(source->factsSeen.size(), 3u);
    clock.advance(1s);
    gate.onAppResumed();
    EXPECT_EQ(source->factsSeen.size(), 4u);

    gate.stopRefreshCadence();
    clock.advance(48h);
    gate.onAppResumed();
    EXPECT_EQ(source->factsSeen.size(), 4u);

    // a restarted cadence has forgotten the last resume refresh
    gate.startRefreshCadence();
    gate.onAppResumed();
    EXPECT_EQ(source->factsSeen.size(), 5u);
    gate.stopRefreshCadence();
}

TEST(DeviceGateInstanceTest, ResetReplacesTheProcessWideGate)
{
    auto source = std::make_shared<ScriptedSource>(Clock::system());
    DeviceGateOptions options;
    options.source = source;
    options.preferences = PreferencesStore::inMemory();
    DeviceGate::resetForTests(options);
    DeviceGate &gate = DeviceGate::instance();
    EXPECT_EQ(&gate, &DeviceGate::instance());
    source->answers.push_back({verdictOf(QStringLiteral("c1"), QStringLiteral("u1"), DeviceStatus::revoked), 0ms, false});
    test::run(gate.refresh());
    EXPECT_TRUE(DeviceGate::instance().isDeviceDenied());

    DeviceGate::resetForTests(options);
    EXPECT_FALSE(DeviceGate::instance().isDeviceDenied());
    DeviceGate::resetForTests();
}
