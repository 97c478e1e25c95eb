#include "core/di/service_locator.h"
#include "core/errors/app_exception.h"
#include "core/logging/app_logger.h"
#include "core/prefs/preferences_store.h"
#include "core/text/text_search.h"
#include "core/theme/rudodaza_theme.h"
#include "data/datasources/remote/backend_errors.h"
#include "data/device/device_gate.h"
#include "data/local/lifecycle/local_data_owner.h"
#include "data/local/session/clinic_session.h"
#include "l10n/app_localizations.h"
#include "presentation/features/auth/pages/device_blocked_page.h"
#include "presentation/features/auth/pages/device_not_ready_page.h"
#include "presentation/shared/chrome/auth_scaffold.h"
#include "presentation/shared/kit/controls.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

using namespace orvik;
using namespace std::chrono_literals;

namespace {

const QDateTime kT0 = QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC);

DeviceVerdict verdictOf(DeviceStatus status, DeviceWaitReason wait = DeviceWaitReason::none, int issued = 0)
{
    DeviceVerdict v;
    v.clinicId = QStringLiteral("c1");
    v.userId = QStringLiteral("u1");
    v.status = status;
    v.waitReason = wait;
    v.issuedAt = kT0.addSecs(issued);
    return v;
}

// Answers check-ins in order; nothing once the list is used up.
class QueuedSource final : public DeviceVerdictSource {
public:
    QCoro::Task<std::optional<DeviceVerdict>> checkIn(std::optional<QJsonObject>) override
    {
        if (answers.empty())
            co_return std::nullopt;
        auto a = answers.front();
        answers.pop_front();
        co_return a;
    }
    std::deque<std::optional<DeviceVerdict>> answers;
};

DeviceRecord deviceRow(const QString &id, const QString &deviceId, std::optional<QString> name)
{
    DeviceRecord r;
    r.id = id;
    r.userId = QStringLiteral("u1");
    r.deviceId = deviceId;
    r.platform = QStringLiteral("windows");
    r.blocked = true;
    r.blockedReason = DeviceRecord::awaitingApprovalReason;
    r.displayName = std::move(name);
    return r;
}

template <class W>
W *child(QWidget *page, const char *name)
{
    auto *w = page->findChild<W *>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

class DeviceBlockedPageTest : public ::testing::Test {
protected:
    DeviceBlockedPageTest()
    {
        auto &session = ClinicSession::instance();
        savedClinic_ = session.clinicId;
        savedUser_ = session.userId;
        session.clinicId = QStringLiteral("c1");
        session.userId = QStringLiteral("u1");
        DeviceGateOptions o;
        o.source = source;
        o.preferences = PreferencesStore::inMemory();
        o.clock = &clock;
        gate = std::make_unique<DeviceGate>(o);
    }
    ~DeviceBlockedPageTest() override
    {
        holder.reset();
        page.reset();
        host.reset();
        auto &session = ClinicSession::instance();
        session.clinicId = savedClinic_;
        session.userId = savedUser_;
    }

    void adopt(std::optional<DeviceVerdict> v)
    {
        source->answers.push_back(std::move(v));
        test::run(gate->refresh());
    }

    // The re-check the shell gives the page: a fresh verdict, held on the clock until released.
    DeviceBlockedActions actions()
    {
        DeviceBlockedActions a;
        a.recheck = [this]() -> QCoro::Task<> {
            ++rechecks;
            if (holdRecheck) {
                auto waiting = clock.sleep(1s);
                co_await std::move(waiting);
            }
            if (failRecheck)
                throw SocketException(QStringLiteral("offline"));
            auto refreshing = gate->refresh();
            co_await std::move(refreshing);
        };
        a.fetchDevices = [this]() -> QCoro::Task<QList<DeviceRecord>> {
            ++fetches;
            if (failFetch)
                throw StateError(QStringLiteral("no network"));
            co_return QList<DeviceRecord>(rows);
        };
        a.installId = [this]() -> QCoro::Task<QString> {
            if (failInstallId)
                throw StateError(QStringLiteral("keychain locked"));
            co_return QStringLiteral("install-1");
        };
        a.signOut = [this](QWidget *) { ++signOuts; };
        return a;
    }

    // The holder alone, without a page.
    DeviceBlockedCubit &openHolder(std::chrono::milliseconds interval = 60s)
    {
        holder = std::make_unique<DeviceBlockedCubit>(actions(), gate.get(), interval);
        return *holder;
    }
    // One tick of the holder's quiet-check timer, without waiting for its interval.
    void tick() const { ASSERT_TRUE(QMetaObject::invokeMethod(holder->quietTimer(), "timeout")); }
    const DeviceBlockedState &state() const { return holder ? holder->state() : page->cubit().state(); }

    DeviceBlockedPage *open(const char *language = "en", std::chrono::milliseconds interval = 60s)
    {
        page.reset();
        host = std::make_unique<test::PageHost>(QString::fromLatin1(language));
        page.reset(new DeviceBlockedPage(actions(), host.get(), gate.get(), interval));
        page->resize(host->size());
        return page.get();
    }

    QString title() const { return page->findChild<QLabel *>(QStringLiteral("pageTitle"))->text(); }
    QString message() const { return page->findChild<QLabel *>(QStringLiteral("gateMessage"))->text(); }
    QString deviceLine() const { return page->findChild<QLabel *>(QStringLiteral("thisDeviceLine"))->text(); }
    bool shown(const char *name) const
    {
        auto *w = page->findChild<QWidget *>(QString::fromLatin1(name));
        return w && w->isVisibleTo(page.get());
    }
    PrimaryButton *tryAgain() const { return page->findChild<PrimaryButton *>(QStringLiteral("tryAgainButton")); }

    FakeClock clock;
    std::shared_ptr<QueuedSource> source = std::make_shared<QueuedSource>();
    std::unique_ptr<DeviceGate> gate;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<DeviceBlockedPage> page;
    std::unique_ptr<DeviceBlockedCubit> holder;
    QList<DeviceRecord> rows;
    int rechecks = 0;
    int fetches = 0;
    int signOuts = 0;
    bool holdRecheck = false;
    bool failRecheck = false;
    bool failFetch = false;
    bool failInstallId = false;

private:
    QString savedClinic_;
    std::optional<QString> savedUser_;
};

// The same world with the holder alone, no widget.
using DeviceBlockedHolderTest = DeviceBlockedPageTest;

enum class GateSetup { removing, removedAfterRun, revoked, checking, approval, blockedOther };

class DeviceBlockedViews : public DeviceBlockedPageTest {
protected:
    void prepare(GateSetup setup)
    {
        switch (setup) {
        case GateSetup::removing:
            adopt(verdictOf(DeviceStatus::revoked));
            gate->beginDeviceRemoval();
            break;
        case GateSetup::removedAfterRun:
            gate->beginDeviceRemoval();
            gate->endDeviceRemoval(true);
            break;
        case GateSetup::revoked: adopt(verdictOf(DeviceStatus::revoked)); break;
        case GateSetup::checking: gate->expectDeviceVerdict(QStringLiteral("c1"), false, QStringLiteral("u1")); break;
        case GateSetup::approval: adopt(verdictOf(DeviceStatus::blocked, DeviceWaitReason::approval)); break;
        case GateSetup::blockedOther: adopt(verdictOf(DeviceStatus::blocked)); break;
        }
    }
};

} // namespace

TEST_F(DeviceBlockedViews, EachGateStateShowsItsViewWithItsControls)
{
    struct Case {
        const char *name;
        GateSetup setup;
        DeviceBlockedPage::View view;
        QString title;
        QString messageStart;
        bool tryAgain, logOut, progress, deviceLine;
    };
    const std::vector<Case> cases{
        {"removal running", GateSetup::removing, DeviceBlockedState::View::removing,
         QStringLiteral("Device access removed"),
         QStringLiteral("This device was removed from the clinic. It is sending"), false, false, true, false},
        {"removed in this run", GateSetup::removedAfterRun, DeviceBlockedState::View::revoked,
         QStringLiteral("Device access removed"), QStringLiteral("This device was removed from the clinic. To keep"),
         false, true, false, false},
        {"revoked", GateSetup::revoked, DeviceBlockedState::View::revoked, QStringLiteral("Device access removed"),
         QStringLiteral("This device was removed from the clinic. To keep"), false, true, false, false},
        {"first answer pending", GateSetup::checking, DeviceBlockedState::View::checking,
         QStringLiteral("Checking this device…"), QStringLiteral("Before the clinic opens on this device"), true, true,
         false, false},
        {"awaiting approval", GateSetup::approval, DeviceBlockedState::View::approval,
         QStringLiteral("Waiting for approval"), QStringLiteral("Waiting for the clinic owner to approve"), true, true,
         false, true},
        {"blocked for another reason", GateSetup::blockedOther, DeviceBlockedState::View::approval,
         QStringLiteral("Waiting for approval"), QStringLiteral("Waiting for the clinic owner to approve"), true, true,
         false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceGateOptions o;
        o.source = source;
        o.preferences = PreferencesStore::inMemory();
        o.clock = &clock;
        page.reset();
        gate = std::make_unique<DeviceGate>(o);
        prepare(c.setup);
        open();
        EXPECT_EQ(state().view, c.view);
        EXPECT_EQ(title(), c.title);
        EXPECT_TRUE(message().startsWith(c.messageStart)) << message().toStdString();
        EXPECT_EQ(shown("tryAgainButton"), c.tryAgain);
        EXPECT_EQ(shown("logOutButton"), c.logOut);
        EXPECT_EQ(shown("removalProgress"), c.progress);
        EXPECT_EQ(shown("thisDeviceLine"), c.deviceLine);
        EXPECT_EQ(shown("approvalHint"), c.deviceLine);
    }
}

TEST_F(DeviceBlockedPageTest, FollowsTheGateWithoutBeingRebuilt)
{
    gate->expectDeviceVerdict(QStringLiteral("c1"), false, QStringLiteral("u1"));
    open();
    ASSERT_EQ(state().view, DeviceBlockedState::View::checking);
    adopt(verdictOf(DeviceStatus::revoked));
    EXPECT_EQ(state().view, DeviceBlockedState::View::revoked);
    gate->beginDeviceRemoval();
    EXPECT_EQ(state().view, DeviceBlockedState::View::removing);
    EXPECT_FALSE(shown("logOutButton"));
}

TEST_F(DeviceBlockedPageTest, ThisDeviceLineNamesTheMachineWhenItsRowHasAName)
{
    struct Case {
        const char *name;
        const char *language;
        std::optional<QString> displayName;
        bool failFetch, failId, otherInstall;
        QString expected;
    };
    const QString kName = QStringLiteral("Reception PC");
    const std::vector<Case> cases{
        {"named, English", "en", kName, false, false, false,
         QStringLiteral("This device: ") + isolatedText(kName) + QStringLiteral(" · Windows")},
        {"named, Persian", "fa", kName, false, false, false,
         QStringLiteral("این دستگاه: ") + isolatedText(kName) + QStringLiteral("، ویندوز")},
        {"no name", "en", std::nullopt, false, false, false, QStringLiteral("This device: Windows")},
        {"devices not fetched", "en", kName, true, false, false, QStringLiteral("This device: Windows")},
        {"install id unknown", "en", kName, false, true, false, QStringLiteral("This device: Windows")},
        {"this install not among the rows", "en", kName, false, false, true, QStringLiteral("This device: Windows")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        page.reset();
        rows = {deviceRow(QStringLiteral("r1"),
                          c.otherInstall ? QStringLiteral("install-9") : QStringLiteral("install-1"), c.displayName)};
        failFetch = c.failFetch;
        failInstallId = c.failId;
        fetches = 0;
        if (!gate->verdict())
            adopt(verdictOf(DeviceStatus::blocked, DeviceWaitReason::approval));
        open(c.language);
        ASSERT_TRUE(test::waitUntil([&] { return fetches == 1 && !state().loadingDevices; }));
        // the install id answers on its own
        EXPECT_TRUE(test::waitUntil([&] { return deviceLine() == c.expected; })) << deviceLine().toStdString();
        EXPECT_EQ(state().devicesError.has_value(), c.failFetch);
    }
}

TEST(DeviceBlockedState, ThisDeviceLabelNamesTheMachineOnlyWhenItsRowIsKnown)
{
    const QString name = QStringLiteral("Reception PC");
    const QList<DeviceRecord> named{deviceRow(QStringLiteral("r1"), QStringLiteral("install-1"), name)};
    struct Row {
        const char *name;
        std::optional<QList<DeviceRecord>> devices;
        std::optional<QString> installId;
        bool persian;
        QString expected;
    };
    const std::vector<Row> rows{
        {"named row, English", named, QStringLiteral("install-1"), false,
         isolatedText(name) + QStringLiteral(" · Windows")},
        {"named row, Persian", named, QStringLiteral("install-1"), true, isolatedText(name) + QStringLiteral("، Windows")},
        {"no rows yet", std::nullopt, QStringLiteral("install-1"), false, QStringLiteral("Windows")},
        {"install id unknown", named, std::nullopt, false, QStringLiteral("Windows")},
        {"another install", named, QStringLiteral("install-9"), false, QStringLiteral("Windows")},
        {"row without a name",
         QList<DeviceRecord>{deviceRow(QStringLiteral("r1"), QStringLiteral("install-1"), std::nullopt)},
         QStringLiteral("install-1"), false, QStringLiteral("Windows")},
    };
    for (const Row &row : rows) {
        DeviceBlockedState state;
        state.devices = row.devices;
        state.installId = row.installId;
        EXPECT_EQ(thisDeviceLabelOf(state, QStringLiteral("Windows"), row.persian), row.expected) << row.name;
    }
}

TEST_F(DeviceBlockedHolderTest, ListIsFetchedOnlyOnceTheApprovalViewShowsAndAgainAfterARecheck)
{
    gate->expectDeviceVerdict(QStringLiteral("c1"), false, QStringLiteral("u1"));
    openHolder();
    QCoreApplication::processEvents();
    EXPECT_EQ(fetches, 0); // the checking view needs no list

    adopt(verdictOf(DeviceStatus::blocked, DeviceWaitReason::approval));
    ASSERT_TRUE(test::waitUntil([&] { return fetches == 1; }));
    ASSERT_TRUE(test::waitUntil([&] { return !state().loadingDevices; }));

    // still waiting after the re-check: the owner may have renamed the row meanwhile
    source->answers.push_back(verdictOf(DeviceStatus::blocked, DeviceWaitReason::approval, 5));
    holder->retry();
    ASSERT_TRUE(test::waitUntil([&] { return fetches == 2; }));
}

TEST_F(DeviceBlockedPageTest, TryAgainIsBusyWhileItRunsAndAFailureOnlyEndsTheProgress)
{
    adopt(verdictOf(DeviceStatus::blocked, DeviceWaitReason::approval));
    open();
    holdRecheck = true;
    failRecheck = true;
    tryAgain()->click();
    EXPECT_EQ(rechecks, 1);
    EXPECT_TRUE(state().retrying);
    EXPECT_TRUE(tryAgain()->busy());
    EXPECT_FALSE(tryAgain()->isEnabled());

    clock.advance(1s);
    ASSERT_TRUE(test::waitUntil([&] { return !state().retrying; }));
    EXPECT_FALSE(tryAgain()->busy());
    EXPECT_TRUE(tryAgain()->isEnabled());
    EXPECT_EQ(state().view, DeviceBlockedState::View::approval);
    // the failure goes on to the application's error log
    EXPECT_TRUE(AppLogger::recentLines().join(QLatin1Char('\n')).contains(QStringLiteral("device re-check failed")));
}

TEST_F(DeviceBlockedHolderTest, QuietChecksRunEveryMinuteOneAtATimeAndNeverDuringARetryOrRemoval)
{
    adopt(verdictOf(DeviceStatus::blocked, DeviceWaitReason::approval));
    openHolder();
    EXPECT_EQ(holder->quietTimer()->interval(), 60000);
    EXPECT_TRUE(holder->quietTimer()->isActive());

    holdRecheck = true;
    holder->checkQuietly();
    EXPECT_TRUE(state().quietCheckRunning);
    holder->checkQuietly(); // a tick while one runs
    EXPECT_EQ(rechecks, 1);

    // "Try again" during a quiet check starts its own re-check
    holder->retry();
    EXPECT_EQ(rechecks, 2);
    clock.advance(1s);
    ASSERT_TRUE(test::waitUntil([&] { return !state().quietCheckRunning && !state().retrying; }));

    // a tick during a retry does nothing
    holder->retry();
    holder->checkQuietly();
    EXPECT_EQ(rechecks, 3);
    clock.advance(1s);
    ASSERT_TRUE(test::waitUntil([&] { return !state().retrying; }));

    // nor while the removal runs
    gate->beginDeviceRemoval();
    holder->checkQuietly();
    EXPECT_EQ(rechecks, 3);
}

TEST_F(DeviceBlockedHolderTest, AFailedQuietCheckIsIgnoredAndTheTimerKeepsChecking)
{
    adopt(verdictOf(DeviceStatus::revoked));
    failRecheck = true;
    openHolder();
    // a removed device is still checked, tick after tick
    tick();
    ASSERT_TRUE(test::waitUntil([&] { return !state().quietCheckRunning; }));
    EXPECT_TRUE(holder->quietTimer()->isActive());
    tick();
    ASSERT_TRUE(test::waitUntil([&] { return !state().quietCheckRunning; }));
    EXPECT_EQ(rechecks, 2);
    EXPECT_FALSE(AppLogger::recentLines().join(QLatin1Char('\n')).contains(QStringLiteral("re-check failed")));
    EXPECT_EQ(state().view, DeviceBlockedState::View::revoked);
}

TEST_F(DeviceBlockedHolderTest, ApprovalFoundByTheQuietCheckOpensTheGate)
{
    adopt(verdictOf(DeviceStatus::blocked, DeviceWaitReason::approval));
    openHolder();
    test::drainEvents(); // the list of the waiting view has loaded
    source->answers.push_back(verdictOf(DeviceStatus::ok, DeviceWaitReason::none, 10));
    tick();
    ASSERT_TRUE(test::waitUntil([&] { return !gate->isDeviceDenied(); }));
    const int fetchesAtOpen = fetches;
    QCoreApplication::processEvents();
    // an open gate is the router's to leave; no list is fetched for a device that is let in
    EXPECT_EQ(fetches, fetchesAtOpen);
}

TEST_F(DeviceBlockedPageTest, LogOutRunsTheSignOutAction)
{
    adopt(verdictOf(DeviceStatus::revoked));
    open();
    child<QPushButton>(page.get(), "logOutButton")->click();
    EXPECT_EQ(signOuts, 1);
}

TEST_F(DeviceBlockedHolderTest, ResultsArrivingAfterTheHolderIsGoneAreDropped)
{
    adopt(verdictOf(DeviceStatus::blocked, DeviceWaitReason::approval));
    holdRecheck = true;
    openHolder();
    holder->checkQuietly();
    holder->retry();
    holder.reset();
    clock.advance(1s);
    QCoreApplication::processEvents();
    EXPECT_EQ(rechecks, 2);
}

TEST_F(DeviceBlockedPageTest, PersianTextsKeepTheirNonJoiners)
{
    gate->expectDeviceVerdict(QStringLiteral("c1"), false, QStringLiteral("u1"));
    open("fa");
    EXPECT_EQ(title(), QStringLiteral("در حال بررسی این دستگاه…"));
    EXPECT_TRUE(message().endsWith(QStringLiteral("این صفحه هر دقیقه دوباره بررسی می\u200Cکند؛ «تلاش دوباره» را هم "
                                                  "می\u200Cتوانید بزنید.")));
    EXPECT_EQ(tryAgain()->text(), QStringLiteral("تلاش دوباره"));
    adopt(verdictOf(DeviceStatus::revoked));
    EXPECT_TRUE(message().contains(QStringLiteral("(دستگاه\u200Cها ← دستگاه\u200Cهای حذف\u200Cشده)")));
}

TEST_F(DeviceBlockedPageTest, RendersEachViewInBothLanguages)
{
    rows = {deviceRow(QStringLiteral("r1"), QStringLiteral("install-1"), QStringLiteral("Reception PC"))};
    for (const char *language : {"en", "fa"}) {
        page.reset();
        DeviceGateOptions o;
        o.source = source;
        o.preferences = PreferencesStore::inMemory();
        o.clock = &clock;
        gate = std::make_unique<DeviceGate>(o);
        gate->expectDeviceVerdict(QStringLiteral("c1"), false, QStringLiteral("u1"));
        open(language);
        const QString lang = QString::fromLatin1(language);
        EXPECT_FALSE(test::renderToPng(host.get(), QStringLiteral("device_gate_checking_") + lang).isEmpty());
        adopt(verdictOf(DeviceStatus::blocked, DeviceWaitReason::approval));
        ASSERT_TRUE(test::waitUntil([&] { return deviceLine().contains(QStringLiteral("Reception PC")); }));
        EXPECT_FALSE(test::renderToPng(host.get(), QStringLiteral("device_gate_approval_") + lang).isEmpty());
        holdRecheck = true;
        page->cubit().retry();
        EXPECT_FALSE(test::renderToPng(host.get(), QStringLiteral("device_gate_retrying_") + lang).isEmpty());
        clock.advance(1s);
        ASSERT_TRUE(test::waitUntil([&] { return !state().retrying; }));
        holdRecheck = false;
        adopt(verdictOf(DeviceStatus::revoked, DeviceWaitReason::none, 20));
        EXPECT_FALSE(test::renderToPng(host.get(), QStringLiteral("device_gate_revoked_") + lang).isEmpty());
        gate->beginDeviceRemoval();
        EXPECT_FALSE(test::renderToPng(host.get(), QStringLiteral("device_gate_removing_") + lang).isEmpty());
    }
}

// --- the device-not-ready page ---

namespace {

class DeviceNotReadyPageTest : public ::testing::Test {
protected:
    DeviceNotReadyActions actions()
    {
        DeviceNotReadyActions a;
        a.retry = [this]() -> QCoro::Task<> {
            ++retries;
            auto waiting = clock.sleep(1s);
            co_await std::move(waiting);
            if (retryThrows)
                throw StateError(QStringLiteral("wipe failed"));
        };
        a.stillFailing = [this] { return wipeFails; };
        a.signOut = [this](QWidget *) { ++signOuts; };
        a.goHome = [this](QWidget *) { ++homes; };
        return a;
    }
    DeviceNotReadyPage *open(const char *language = "en")
    {
        page.reset();
        host = std::make_unique<test::PageHost>(QString::fromLatin1(language));
        page.reset(new DeviceNotReadyPage(actions(), host.get()));
        page->resize(host->size());
        return page.get();
    }
    bool stillFailingShown() const
    {
        return page->findChild<QLabel *>(QStringLiteral("stillFailingLine"))->isVisibleTo(page.get());
    }
    PrimaryButton *retryButton() const { return page->findChild<PrimaryButton *>(QStringLiteral("retryButton")); }

    FakeClock clock;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<DeviceNotReadyPage> page;
    int retries = 0, signOuts = 0, homes = 0;
    bool wipeFails = false;
    bool retryThrows = false;
};

} // namespace

TEST_F(DeviceNotReadyPageTest, ARetryThatClearsTheDataGoesHomeWithoutTheStillFailingLine)
{
    open();
    EXPECT_FALSE(stillFailingShown());
    retryButton()->click();
    EXPECT_TRUE(page->busy());
    EXPECT_TRUE(retryButton()->busy());
    retryButton()->click(); // disabled: no second retry
    page->retry();
    EXPECT_EQ(retries, 1);
    clock.advance(1s);
    ASSERT_TRUE(test::waitUntil([&] { return homes == 1; }));
    EXPECT_FALSE(page->busy());
    EXPECT_FALSE(stillFailingShown());
}

TEST_F(DeviceNotReadyPageTest, ARetryThatStillFailsStopsTheSpinnerAndSaysSoUntilALaterRetrySucceeds)
{
    open();
    wipeFails = true;
    retryThrows = true; // its error is not the outcome: the owner's record is
    page->retry();
    clock.advance(1s);
    ASSERT_TRUE(test::waitUntil([&] { return !page->busy(); }));
    EXPECT_TRUE(stillFailingShown());
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("stillFailingLine"))->text(),
              QStringLiteral("Still could not clear it. Free some storage space on this device, then try again."));
    EXPECT_EQ(homes, 0);
    EXPECT_FALSE(AppLogger::recentLines().join(QLatin1Char('\n')).contains(QStringLiteral("retry failed")));

    wipeFails = false;
    retryThrows = false;
    page->retry();
    EXPECT_TRUE(stillFailingShown()); // stays while the next retry runs
    clock.advance(1s);
    ASSERT_TRUE(test::waitUntil([&] { return homes == 1; }));
}

TEST_F(DeviceNotReadyPageTest, LogOutSignsOutAtOnce)
{
    open();
    page->findChild<QPushButton *>(QStringLiteral("logOutButton"))->click();
    EXPECT_EQ(signOuts, 1);
}

TEST_F(DeviceNotReadyPageTest, RendersInBothLanguages)
{
    for (const char *language : {"en", "fa"}) {
        open(language);
        const QString lang = QString::fromLatin1(language);
        EXPECT_FALSE(test::renderToPng(host.get(), QStringLiteral("device_not_ready_") + lang).isEmpty());
        wipeFails = true;
        page->retry();
        clock.advance(1s);
        ASSERT_TRUE(test::waitUntil([&] { return !page->busy(); }));
        EXPECT_FALSE(test::renderToPng(host.get(), QStringLiteral("device_not_ready_failing_") + lang).isEmpty());
        wipeFails = false;
    }
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("notReadyExplanation"))->text(),
              QStringLiteral("داده\u200Cهای کلینیک دیگری هنوز روی این دستگاه است و پاک نشد؛ برای همین تا پاک نشود "
                             "چیزی نشان داده نمی\u200Cشود. داده\u200Cهای کلینیک شما روی سرور امن است."));
}
