#include "core/async/clock.h"
#include "core/logging/app_logger.h"
#include "core/network/backup_tls_route.h"
#include "data/datasources/remote/http_transport.h"
#include "data/datasources/remote/supabase_client.h"
#include "data/sync/realtime/realtime_feed.h"
#include "standin_fixture.h"
#include "support/test_env.h"
#include "tls_forwarder.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace orvik;
using namespace std::chrono_literals;

namespace {

// The backend host "localhost" presents a certificate of an authority this device does not know; the backup
// endpoint on 127.0.0.1 presents one of the built-in anchor. Both pass the requests to one stand-in.
class BackupRouteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RealtimeFeed::resetProcessStateForTests();
        settings.backupHost = QStringLiteral("127.0.0.1");
        settings.backupPort = backup.port();
        settings.trustAnchorPem = test::networkFixture(QStringLiteral("backup_ca.pem"));
    }
    void TearDown() override { BackupTlsRoute::uninstallForTests(); }

    QString backendUrl() const { return QStringLiteral("https://localhost:%1").arg(backend.port()); }

    std::shared_ptr<SupabaseClient> client()
    {
        SupabaseConfig config;
        config.url = backendUrl();
        config.anonKey = standin.anonKey();
        config.sessionStorage = std::make_shared<SecureLocalStorage>(std::make_shared<InMemorySecureStorage>());
        config.clock = &clock;
        config.defaultTimeout = 10s;
        return std::make_shared<SupabaseClient>(config);
    }

    void signIn(SupabaseClient &c)
    {
        test::run(c.auth().signInWithPassword(QStringLiteral("owner@members.orvik.local"),
                                              standin.demoPassword(QStringLiteral("owner"))));
    }

    test::Standin standin;
    quint16 standinPort = static_cast<quint16>(QUrl(standin.url()).port());
    test::TlsForwarder backend{QStringLiteral("backend_localhost"), standinPort};
    test::TlsForwarder backup{QStringLiteral("backup_loopback"), standinPort};
    BackupTlsSettings settings;
    FakeClock clock;
};

} // namespace

TEST_F(BackupRouteTest, SignInGoesThroughTheBackupAfterACertificateFailureForThePeriodOnly)
{
    ASSERT_TRUE(BackupTlsRoute::install(backendUrl(), settings, clock));
    auto c = client();
    signIn(*c);
    EXPECT_EQ(backend.handshakes, 0);
    EXPECT_EQ(backend.attempts, 1);
    EXPECT_EQ(backup.handshakes, 1);
    EXPECT_TRUE(backup.saw("/auth/v1/token"));
    EXPECT_TRUE(c->auth().currentSession().has_value());
    EXPECT_TRUE(AppLogger::recentLines().join('\n').contains(QStringLiteral("the certificate of localhost failed")));

    // within the period requests go straight to the backup
    clock.advance(1799s);
    EXPECT_EQ(test::run(c->from(QStringLiteral("clinics")).select().get()).size(), 1);
    EXPECT_EQ(backend.attempts, 1);
    EXPECT_TRUE(backup.saw("/rest/v1/clinics"));

    // after it the backend host is tried again (and fails over again)
    clock.advance(1s);
    const int backupBefore = backup.handshakes;
    EXPECT_EQ(test::run(c->from(QStringLiteral("clinics")).select().get()).size(), 1);
    EXPECT_EQ(backend.attempts, 2);
    EXPECT_GT(backup.handshakes, backupBefore);
}

TEST_F(BackupRouteTest, ARouteForAnotherHostNeverSwitches)
{
    ASSERT_TRUE(BackupTlsRoute::install(QStringLiteral("https://api.orvik.test"), settings, clock));
    HttpTransport transport(clock);
    HttpRequest request;
    request.url = QUrl(backendUrl() + QStringLiteral("/auth/v1/health"));
    EXPECT_THROW(test::run(transport.send(request)), SocketException);
    EXPECT_FALSE(BackupTlsRoute::installed()->onBackup());
    EXPECT_EQ(backup.attempts, 0);
}

TEST_F(BackupRouteTest, TheRealtimeSocketFailsOverItself)
{
    auto c = client();
    ASSERT_TRUE(BackupTlsRoute::install(backendUrl(), settings, clock));
    signIn(*c);
    const QString clinicId =
        test::run(c->from(QStringLiteral("clinics")).select().get()).first().toObject().value(QStringLiteral("id")).toString();
    BackupTlsRoute::uninstallForTests();
    ASSERT_TRUE(BackupTlsRoute::install(backendUrl(), settings, clock)); // a fresh route starts direct
    const int backendBefore = backend.attempts;
    RealtimeFeedOptions options;
    options.clock = &clock;
    RealtimeFeed feed(
        *c, clinicId, [](QString, json::Object) -> QCoro::Task<> { co_return; }, options);
    feed.start();
    ASSERT_TRUE(test::waitUntil([&] { return feed.live().value(); }, 8000))
        << AppLogger::recentLines().join('\n').toStdString() << backend.attempts << " " << backup.attempts << " "
        << backup.requests.join('|').toStdString();
    EXPECT_EQ(backend.attempts, backendBefore + 1);
    EXPECT_EQ(backend.handshakes, 0);
    EXPECT_TRUE(backup.saw("GET /realtime/v1/websocket"));
    feed.stop();
}
