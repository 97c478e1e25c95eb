#include "core/async/clock.h"
#include "core/monitoring/crash_reporter.h"
#include "core/prefs/preferences_store.h"
#include "platform/crash/recording_crash_client.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace orvik;
using namespace std::chrono_literals;

namespace {

const QString kDsn = QStringLiteral("https://publickey@reports.example.test/42");

class CrashReporterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CrashReporter::resetForTests();
        client = std::make_shared<RecordingCrashClient>();
        CrashReporter::setClient(client);
        CrashReporter::setClock(&clock);
        store = PreferencesStore::inMemory();
        prefs = std::make_shared<CrashReportPrefs>(store);
    }
    void TearDown() override { CrashReporter::resetForTests(); }

    void start(const QMap<QString, QString> &tags = {{QStringLiteral("platform"), QStringLiteral("windows")}})
    {
        test::run(CrashReporter::startFromCache(prefs, QStringLiteral("17"), QStringLiteral("orvik@1.0.0+17"), tags));
    }
    void startWithCachedDsn()
    {
        store->setString(QStringLiteral("crash_reports_dsn"), kDsn);
        start();
        ASSERT_TRUE(CrashReporter::isRunning());
    }

    FakeClock clock;
    std::shared_ptr<RecordingCrashClient> client;
    std::shared_ptr<PreferencesStore> store;
    std::shared_ptr<CrashReportPrefs> prefs;
};

} // namespace

TEST_F(CrashReporterTest, StartsFromTheCachedDsnWithItsOptionsAndTags)
{
    start();
    EXPECT_FALSE(CrashReporter::isRunning()); // no DSN cached yet
    EXPECT_FALSE(CrashReporter::report(QStringLiteral("Sync"), QStringLiteral("failed")));

    store->setBool(QStringLiteral("crash_reports_sessions"), false);
    startWithCachedDsn();
    ASSERT_EQ(client->inits.size(), 1);
    const auto &o = client->inits.first();
    EXPECT_EQ(o.dsn, kDsn);
    EXPECT_EQ(o.release, QStringLiteral("orvik@1.0.0+17"));
    EXPECT_EQ(o.dist, QStringLiteral("17"));
    EXPECT_EQ(o.environment, QStringLiteral("production"));
    EXPECT_EQ(o.maxBreadcrumbs, 60);
    EXPECT_FALSE(o.autoSessionTracking);
    EXPECT_FALSE(o.debug);
    EXPECT_EQ(client->globalTags().value(QStringLiteral("platform")), QStringLiteral("windows"));
}

TEST_F(CrashReporterTest, CachedSwitchesOffKeepItStopped)
{
    store->setString(QStringLiteral("crash_reports_dsn"), kDsn);
    store->setBool(QStringLiteral("crash_reports_global_enabled"), false);
    start();
    EXPECT_FALSE(CrashReporter::isRunning());

    store->setBool(QStringLiteral("crash_reports_global_enabled"), true);
    store->setBool(QStringLiteral("crash_reports_enabled"), false);
    start();
    EXPECT_FALSE(CrashReporter::isRunning());
    EXPECT_TRUE(client->inits.isEmpty());
}

TEST_F(CrashReporterTest, RemoteConfigStartsStopsAndCaches)
{
    start();
    test::run(CrashReporter::applyRemoteConfig(
        {{QStringLiteral("sentry_dsn"), QStringLiteral("  ") + kDsn + QStringLiteral(" ")},
         {QStringLiteral("crash_sessions_enabled"), QStringLiteral("False")}}));
    EXPECT_TRUE(CrashReporter::isRunning());
    EXPECT_EQ(prefs->cachedDsn(), kDsn);
    EXPECT_FALSE(prefs->cachedSessions());

    test::run(CrashReporter::applyRemoteConfig({{QStringLiteral("crash_reports_enabled"), QStringLiteral("  FALSE ")}}));
    EXPECT_FALSE(CrashReporter::isRunning());
    EXPECT_FALSE(prefs->cachedGlobalEnabled());
    EXPECT_EQ(client->closes, 1);

    test::run(CrashReporter::applyRemoteConfig({{QStringLiteral("crash_reports_enabled"), QStringLiteral("yes")}}));
    EXPECT_TRUE(CrashReporter::isRunning());
    EXPECT_TRUE(prefs->cachedGlobalEnabled());
}

TEST_F(CrashReporterTest, UserSwitchOffWinsOverTheRemoteSwitch)
{
    startWithCachedDsn();
    test::run(CrashReporter::setUserEnabled(false));
    EXPECT_FALSE(CrashReporter::isRunning());
    EXPECT_FALSE(CrashReporter::userEnabled());
    test::run(CrashReporter::applyRemoteConfig({{QStringLiteral("crash_reports_enabled"), QStringLiteral("true")}}));
    EXPECT_FALSE(CrashReporter::isRunning());
    test::run(CrashReporter::setUserEnabled(true));
    EXPECT_TRUE(CrashReporter::isRunning());
}

TEST_F(CrashReporterTest, WithoutPrefsTheSwitchesDoNothing)
{
    test::run(CrashReporter::applyRemoteConfig({{QStringLiteral("sentry_dsn"), kDsn}}));
    test::run(CrashReporter::setUserEnabled(false));
    EXPECT_TRUE(CrashReporter::userEnabled());
    EXPECT_FALSE(CrashReporter::isRunning());
}

TEST_F(CrashReporterTest, FailedInitStaysOffAndALaterConfigTriesAgain)
{
    client->failInit = true;
    store->setString(QStringLiteral("crash_reports_dsn"), kDsn);
    start();
    EXPECT_FALSE(CrashReporter::isRunning());
    client->failInit = false;
    test::run(CrashReporter::applyRemoteConfig({}));
    EXPECT_TRUE(CrashReporter::isRunning());
    // a failing close still ends reporting
    client->failClose = true;
    test::run(CrashReporter::setUserEnabled(false));
    EXPECT_FALSE(CrashReporter::isRunning());
}

TEST_F(CrashReporterTest, ReportsAreLimitedPerKeyAndPerRun)
{
    startWithCachedDsn();
    const LoggedError error{QStringLiteral("orvik::StateError"), QStringLiteral("Bad state: x")};
    EXPECT_TRUE(CrashReporter::report(QStringLiteral("Sync"), QStringLiteral("push failed"), error));
    clock.advance(599s);
    EXPECT_FALSE(CrashReporter::report(QStringLiteral("Sync"), QStringLiteral("push failed"), error));
    // another error type or a message that differs only in a phone number is another key
    EXPECT_TRUE(CrashReporter::report(QStringLiteral("Sync"), QStringLiteral("push failed")));
    EXPECT_TRUE(CrashReporter::report(QStringLiteral("Sms"), QStringLiteral("to 09121111111")));
    EXPECT_TRUE(CrashReporter::report(QStringLiteral("Sms"), QStringLiteral("to 09122222222")));
    clock.advance(1s);
    EXPECT_TRUE(CrashReporter::report(QStringLiteral("Sync"), QStringLiteral("push failed"), error));
    ASSERT_EQ(client->events.size(), 5);
    EXPECT_EQ(client->events[2].message, QStringLiteral("[Sms] to <phone>"));
    EXPECT_EQ(client->events[3].message, QStringLiteral("[Sms] to <phone>"));

    for (int i = 5; i < 100; ++i)
        EXPECT_TRUE(CrashReporter::report(QStringLiteral("Bulk"), QString::number(i)));
    EXPECT_FALSE(CrashReporter::report(QStringLiteral("Bulk"), QStringLiteral("the 101st")));
    // a stop and restart keeps the count of this run
    test::run(CrashReporter::setUserEnabled(false));
    test::run(CrashReporter::setUserEnabled(true));
    EXPECT_FALSE(CrashReporter::report(QStringLiteral("Other"), QStringLiteral("new")));
}

TEST_F(CrashReporterTest, EventsLeaveScrubbedWithTheirTagsAndContext)
{
    startWithCachedDsn();
    CrashReporter::setClinicIdProvider([] { return QStringLiteral("clinic-7"); });
    CrashReporter::breadcrumb(QStringLiteral("Auth"), QStringLiteral("signed in as sara@example.com"), true);
    const LoggedError error{QStringLiteral("orvik::StateError"), QStringLiteral("open C:\\Users\\Sara\\db failed")};
    ASSERT_TRUE(CrashReporter::report(QStringLiteral("Db"), QStringLiteral("open failed for 0912 345 6789"), error,
                                      QStringLiteral("#0 /home/sara/orvik/bin/orvik_app(main+0x1)")));
    ASSERT_EQ(client->events.size(), 1);
    const CrashEvent &e = client->events.first();
    ASSERT_EQ(e.exceptions.size(), 1);
    EXPECT_EQ(e.exceptions[0].type, QStringLiteral("orvik::StateError"));
    EXPECT_EQ(e.exceptions[0].value, QStringLiteral("open C:\\Users\\<user>\\db failed"));
    EXPECT_EQ(e.exceptions[0].stackTrace, QStringLiteral("#0 /home/<user>/orvik/bin/orvik_app(main+0x1)"));
    EXPECT_EQ(e.tags.value(QStringLiteral("log_tag")), QStringLiteral("Db"));
    EXPECT_EQ(e.tags.value(QStringLiteral("clinic_id")), QStringLiteral("clinic-7"));
    EXPECT_EQ(e.contexts.value(QStringLiteral("log")).value(QStringLiteral("message")).toString(),
              QStringLiteral("open failed for <phone>"));
    ASSERT_EQ(e.breadcrumbs.size(), 1);
    EXPECT_EQ(e.breadcrumbs[0].message, QStringLiteral("signed in as sa***@example.com"));
    EXPECT_EQ(e.breadcrumbs[0].level, QStringLiteral("warning"));
    EXPECT_EQ(e.breadcrumbs[0].category, QStringLiteral("Auth"));
}

TEST_F(CrashReporterTest, BreadcrumbsAreClippedAndNavigationRoutesLoseIds)
{
    startWithCachedDsn();
    CrashReporter::breadcrumb(QStringLiteral("Ui"), QString(301, QLatin1Char('a')));
    CrashReporter::breadcrumb(QStringLiteral("Ui"), QString(300, QLatin1Char('b')));
    const QString id = QStringLiteral("3f2b8c1e-9a4d-4e2f-8b1a-0c9d8e7f6a5b");
    // breadcrumbs the client adds by itself pass the same hook
    CrashBreadcrumb nav;
    nav.category = QStringLiteral("navigation");
    nav.message = QStringLiteral("to ") + id;
    nav.data = QVariantMap{{QStringLiteral("to"), QStringLiteral("/patients/") + id}, {QStringLiteral("n"), 1}};
    client->addBreadcrumb(nav);
    CrashBreadcrumb other = nav;
    other.category = QStringLiteral("ui.click");
    client->addBreadcrumb(other);
    EXPECT_FALSE(CrashReporter::beforeBreadcrumb(std::nullopt));

    ASSERT_TRUE(CrashReporter::report(QStringLiteral("Ui"), QStringLiteral("boom")));
    const auto &crumbs = client->events.first().breadcrumbs;
    ASSERT_EQ(crumbs.size(), 4);
    EXPECT_EQ(crumbs[0].message, QString(300, QLatin1Char('a')) + QChar(0x2026));
    EXPECT_EQ(crumbs[1].message, QString(300, QLatin1Char('b')));
    EXPECT_EQ(crumbs[2].data->value(QStringLiteral("to")).toString(), QStringLiteral("/patients/<id>"));
    EXPECT_EQ(crumbs[2].data->value(QStringLiteral("n")).toInt(), 1);
    EXPECT_EQ(crumbs[2].message, QStringLiteral("to ") + id);
    EXPECT_EQ(crumbs[3].data->value(QStringLiteral("to")).toString(), QStringLiteral("/patients/") + id);
}

TEST_F(CrashReporterTest, BeforeSendDropsUserServerAndRequest)
{
    CrashEvent e;
    e.user = QVariantMap{{QStringLiteral("email"), QStringLiteral("a@b.cd")}};
    e.serverName = QStringLiteral("DESKTOP-SARA");
    e.request = QVariantMap{{QStringLiteral("url"), QStringLiteral("https://x")}};
    e.transaction = QStringLiteral("/patients/3f2b8c1e-9a4d-4e2f-8b1a-0c9d8e7f6a5b");
    e.tags.insert(QStringLiteral("who"), QStringLiteral("reza@clinic.ir"));
    const auto out = CrashReporter::beforeSend(e);
    ASSERT_TRUE(out);
    EXPECT_FALSE(out->user);
    EXPECT_FALSE(out->serverName);
    EXPECT_FALSE(out->request);
    EXPECT_EQ(out->transaction, QStringLiteral("/patients/<id>"));
    EXPECT_EQ(out->tags.value(QStringLiteral("who")), QStringLiteral("re***@clinic.ir"));
}

TEST_F(CrashReporterTest, LoggedLinesReachTheServiceOnceAttached)
{
    startWithCachedDsn();
    CrashReporter::attachToLogger();
    AppLogger::info(QStringLiteral("Sync"), QStringLiteral("pulled 3 rows for 0912 345 6789"));
    AppLogger::warning(QStringLiteral("Sync"), QStringLiteral("slow push"));
    AppLogger::error(QStringLiteral("Sync"), QStringLiteral("push failed"), std::runtime_error("code 42501"));
    ASSERT_EQ(client->events.size(), 1);
    const auto &e = client->events.first();
    ASSERT_EQ(e.exceptions.size(), 1);
    EXPECT_EQ(e.exceptions[0].value, QStringLiteral("code 42501"));
    ASSERT_EQ(e.breadcrumbs.size(), 2);
    EXPECT_EQ(e.breadcrumbs[0].message, QStringLiteral("pulled 3 rows for <phone>"));
    EXPECT_EQ(e.breadcrumbs[1].level, QStringLiteral("warning"));
}
