#include "core/update/update_service.h"
#include "data/remote/log_fixture.h"
#include "support/https_loopback.h"
#include "support/test_env.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace orvik;
using namespace std::chrono_literals;

namespace {

const QByteArray kRequired = R"({"version":"1.3.0","minSupportedVersion":"1.2.5","platforms":{"windows":{"url":"https://d/s.exe"}}})";
const QByteArray kAvailable = R"({"version":"1.3.0","platforms":{"windows":{"url":"https://d/s.exe"}}})";

// The maker's server on loopback, answering the manifest path with what the test sets.
struct ManifestWorld {
    std::shared_ptr<PreferencesStore> prefs = PreferencesStore::inMemory();
    FakeClock clock{QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC)};
    test::HttpsLoopback::Answer served = test::HttpsLoopback::answer(404, {});
    test::HttpsLoopback server{[this](const test::HttpsLoopback::Request &) { return served; }};
    QString running = QStringLiteral("1.2.0");

    std::unique_ptr<UpdateService> service(const QString &url = {})
    {
        UpdateService::Sources sources;
        sources.httpClient = [this] { return std::make_unique<UpdateHttpClient>(clock, test::HttpsLoopback::trust()); };
        sources.appVersion = [this] {
            if (running.isEmpty())
                throw StateError(QStringLiteral("no version"));
            return running;
        };
        sources.clock = &clock;
        return std::make_unique<UpdateService>(prefs, url.isEmpty() ? server.url(QStringLiteral("/m.json")) : url,
                                               sources);
    }
    void serve(int status, const QByteArray &body) { served = test::HttpsLoopback::answer(status, body); }
};

} // namespace

TEST(UpdateService, AStoredManifestDecidesOfflineAndABadOneIsDropped)
{
    ManifestWorld w;
    w.prefs->setString(UpdateService::kManifestKey, QString::fromUtf8(kRequired));
    auto offline = w.service(QStringLiteral("https://localhost:9/m.json")); // nothing listens there
    offline->ensureReady();
    EXPECT_EQ(offline->status(), UpdateStatus::required);
    EXPECT_EQ(offline->revision().value(), 1);
    EXPECT_EQ(test::run(offline->check()), UpdateCheckOutcome::failed);
    EXPECT_TRUE(test::logged(test::LogLevel::info, QStringLiteral("Update"),
                             QStringLiteral("Update check failed (offline?): ")));
    EXPECT_TRUE(offline->isUpdateRequired()); // the failure changed nothing

    w.prefs->setString(UpdateService::kManifestKey, QStringLiteral("{broken"));
    auto fresh = w.service();
    fresh->ensureReady();
    EXPECT_FALSE(fresh->manifest());
    EXPECT_FALSE(w.prefs->containsKey(UpdateService::kManifestKey));
    EXPECT_EQ(fresh->revision().value(), 0);

    w.running.clear();
    auto versionless = w.service();
    EXPECT_EQ(test::run(versionless->check()), UpdateCheckOutcome::failed);
    EXPECT_TRUE(w.server.received.isEmpty()); // no request without a version
    EXPECT_EQ(test::run(versionless->appVersion()), std::nullopt);
    EXPECT_TRUE(test::logged(test::LogLevel::error, QStringLiteral("Update"), QStringLiteral("Could not resolve app version")));
}

TEST(UpdateService, ChecksAdoptGoodManifestsAndKeepTheStateOnEveryFailure)
{
    ManifestWorld w;
    auto service = w.service();

    w.serve(200, kRequired);
    EXPECT_EQ(test::run(service->check()), UpdateCheckOutcome::required);
    EXPECT_EQ(service->revision().value(), 1);
    EXPECT_EQ(w.prefs->getString(UpdateService::kManifestKey), QString::fromUtf8(kRequired));

    w.serve(200, kRequired); // the same text again
    EXPECT_EQ(test::run(service->check()), UpdateCheckOutcome::required);
    EXPECT_EQ(service->revision().value(), 1);

    w.serve(404, {});
    EXPECT_EQ(test::run(service->check()), UpdateCheckOutcome::required);

    w.serve(500, "oops");
    EXPECT_EQ(test::run(service->check()), UpdateCheckOutcome::failed);
    EXPECT_TRUE(test::logged(test::LogLevel::warning, QStringLiteral("Update"), QStringLiteral("Manifest fetch HTTP 500")));

    w.serve(200, QByteArray(R"({"version":"1.3.0",)") + "\xff\xfe" + "}");
    EXPECT_EQ(test::run(service->check()), UpdateCheckOutcome::failed);
    EXPECT_TRUE(test::logged(test::LogLevel::error, QStringLiteral("Update"), QStringLiteral("Bad update manifest ignored")));
    w.serve(200, R"({"minSupportedVersion":"1.0.0"})");
    EXPECT_EQ(test::run(service->check()), UpdateCheckOutcome::failed);
    EXPECT_EQ(w.prefs->getString(UpdateService::kManifestKey), QString::fromUtf8(kRequired));
    EXPECT_EQ(service->status(), UpdateStatus::required);
    EXPECT_EQ(service->revision().value(), 1);

    w.serve(200, kAvailable + "\n"); // a whitespace change is a new text
    EXPECT_EQ(test::run(service->check()), UpdateCheckOutcome::available);
    EXPECT_EQ(service->revision().value(), 2);
}

TEST(UpdateService, OnlyHttpsFromTheMakersHostIsFetched)
{
    ManifestWorld w;
    auto plain = w.service(QStringLiteral("http://localhost:%1/m.json").arg(w.server.port()));
    w.serve(200, kRequired);
    EXPECT_EQ(test::run(plain->check()), UpdateCheckOutcome::failed);
    EXPECT_TRUE(w.server.received.isEmpty());

    // 127.0.0.1 is another host than localhost, although its certificate is trusted too
    w.served = test::HttpsLoopback::answer(
        302, {}, QStringLiteral("Location: https://127.0.0.1:%1/m.json\r\n").arg(w.server.port()).toUtf8());
    auto redirected = w.service();
    EXPECT_EQ(test::run(redirected->check()), UpdateCheckOutcome::failed);
    EXPECT_EQ(w.server.received.size(), 1);
    EXPECT_FALSE(redirected->manifest());

    w.served = test::HttpsLoopback::answer(
        302, {}, QStringLiteral("Location: http://localhost:%1/m.json\r\n").arg(w.server.port()).toUtf8());
    EXPECT_EQ(test::run(redirected->check()), UpdateCheckOutcome::failed);
    EXPECT_EQ(w.server.received.size(), 2);
}

TEST(UpdateService, AResumeChecksOnlySixHoursAfterTheLastGoodCheck)
{
    ManifestWorld w;
    auto service = w.service();
    w.serve(200, kAvailable);
    service->applicationStateChanged(Qt::ApplicationActive); // never checked: checks
    ASSERT_TRUE(test::waitUntil([&] { return service->revision().value() == 1; }));

    const auto requests = w.server.received.size();
    w.clock.advance(5h);
    service->applicationStateChanged(Qt::ApplicationActive);
    service->applicationStateChanged(Qt::ApplicationInactive);
    test::drainEvents();
    EXPECT_EQ(w.server.received.size(), requests);
    w.clock.advance(1h);
    w.serve(200, kAvailable + " ");
    service->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(test::waitUntil([&] { return service->revision().value() == 2; })); // the check ran to its end
    EXPECT_EQ(w.server.received.size(), requests + 1);
}

TEST(UpdateService, TheAutomaticPromptComesOncePerRunAndNotWithinASnooze)
{
    ManifestWorld w;
    w.serve(200, kAvailable);
    {
        auto service = w.service();
        EXPECT_EQ(test::run(service->check()), UpdateCheckOutcome::available);
        const auto first = service->takeAutoPrompt();
        ASSERT_TRUE(first);
        EXPECT_EQ(first->version, QStringLiteral("1.3.0"));
        EXPECT_FALSE(service->takeAutoPrompt());
        test::run(service->snooze());
        EXPECT_EQ(w.prefs->getString(UpdateService::kSnoozeVersionKey), QStringLiteral("1.3.0"));
        EXPECT_EQ(w.prefs->getInt(UpdateService::kSnoozeAtKey), w.clock.now().toMSecsSinceEpoch());
    }
    {
        auto restarted = w.service(); // the stored manifest, the stored snooze
        w.clock.advance(71h);
        EXPECT_FALSE(restarted->takeAutoPrompt());
    }
    {
        auto later = w.service();
        w.clock.advance(1h); // 72 h after the snooze
        EXPECT_TRUE(later->takeAutoPrompt());
    }
    {
        w.clock.setNow(w.clock.now().addSecs(-72 * 3600));
        auto newer = w.service();
        w.serve(200, R"({"version":"1.3.1","platforms":{"windows":{"url":"https://d/s.exe"}}})");
        EXPECT_EQ(test::run(newer->check()), UpdateCheckOutcome::available);
        EXPECT_TRUE(newer->takeAutoPrompt()); // the snooze was for 1.3.0
    }
    {
        w.serve(200, kRequired);
        auto required = w.service();
        EXPECT_EQ(test::run(required->check()), UpdateCheckOutcome::required);
        EXPECT_FALSE(required->takeAutoPrompt()); // the force-update page handles it
    }
}
