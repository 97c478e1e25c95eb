#include "core/logging/app_logger.h"
#include "core/monitoring/crash_reporter.h"
#include "core/prefs/preferences_store.h"
#include "platform/crash/envelope_crash_client.h"
#include "support/test_env.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace orvik;

namespace {

QByteArray fixture(const QString &name)
{
    QFile f(test::sourcePath(QStringLiteral("core/network/fixtures/") + name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The service's stand-in: a TLS server on loopback that keeps every request and answers 200.
class Receiver {
public:
    struct Request {
        QByteArray path;
        QByteArray auth;
        QByteArray body;
    };

    Receiver()
    {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(QSslCertificate(fixture(QStringLiteral("backend_localhost.pem")), QSsl::Pem));
        config.setPrivateKey(QSslKey(fixture(QStringLiteral("backend_localhost.key")), QSsl::Rsa, QSsl::Pem));
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        server_.setSslConfiguration(config);
        QObject::connect(&server_, &QTcpServer::pendingConnectionAvailable, [this] {
            while (QTcpSocket *s = server_.nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                auto take = [this, s, buffer] { read(s, *buffer); };
                QObject::connect(s, &QTcpSocket::readyRead, s, take);
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                if (s->bytesAvailable() > 0)
                    take();
            }
        });
        server_.listen(QHostAddress::LocalHost);
    }
    quint16 port() const { return server_.serverPort(); }
    QString dsn() const { return QStringLiteral("https://publickey@localhost:%1/42").arg(port()); }

    QList<Request> requests;

    // The event of the i-th envelope.
    QJsonObject event(int i) const
    {
        const QList<QByteArray> lines = requests.value(i).body.split('\n');
        return QJsonDocument::fromJson(lines.value(2)).object();
    }

private:
    void read(QTcpSocket *s, QByteArray &buffer)
    {
        buffer += s->readAll();
        for (;;) {
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            Request r;
            qsizetype length = 0;
            const QList<QByteArray> lines = buffer.left(end).split('\n');
            r.path = lines.value(0).split(' ').value(1);
            for (const QByteArray &line : lines) {
                const qsizetype colon = line.indexOf(':');
                const QByteArray name = line.left(colon).trimmed().toLower();
                if (name == "content-length")
                    length = line.mid(colon + 1).trimmed().toLongLong();
                else if (name == "x-sentry-auth")
                    r.auth = line.mid(colon + 1).trimmed();
            }
            if (buffer.size() < end + 4 + length)
                return;
            r.body = buffer.mid(end + 4, length);
            buffer.remove(0, end + 4 + length);
            requests.append(r);
            s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}");
        }
    }

    QSslServer server_;
};

class EnvelopeCrashClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        original = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusted = original;
        trusted.addCaCertificates(QSslCertificate::fromData(fixture(QStringLiteral("public_ca.pem"))));
        QSslConfiguration::setDefaultConfiguration(trusted);
        CrashReporter::resetForTests();
        CrashReporter::setClient(client);
        CrashReporter::setClock(&clock);
    }
    void TearDown() override
    {
        CrashReporter::resetForTests();
        QSslConfiguration::setDefaultConfiguration(original);
    }

    void start(const QString &dsn)
    {
        store->setString(QStringLiteral("crash_reports_dsn"), dsn);
        const QMap<QString, QString> tags{{QStringLiteral("platform"), QStringLiteral("windows")},
                                          {QStringLiteral("region"), QStringLiteral("daro")}};
        test::run(CrashReporter::startFromCache(prefs, QStringLiteral("17"), QStringLiteral("orvik@1.0.0+17"), tags));
        CrashReporter::attachToLogger();
    }
    void settle()
    {
        ASSERT_TRUE(test::waitUntil([&] { return client->inFlight() == 0; }, 15000));
    }

    QSslConfiguration original;
    FakeClock clock;
    std::shared_ptr<EnvelopeCrashClient> client = std::make_shared<EnvelopeCrashClient>();
    std::shared_ptr<PreferencesStore> store = PreferencesStore::inMemory();
    std::shared_ptr<CrashReportPrefs> prefs = std::make_shared<CrashReportPrefs>(store);
    Receiver receiver;
};

} // namespace

TEST_F(EnvelopeCrashClientTest, ALoggedErrorArrivesAsOneScrubbedEventWithTagsAndBreadcrumbs)
{
    start(receiver.dsn());
    AppLogger::info(QStringLiteral("Sync"), QStringLiteral("pulled rows for 0912 345 6789"));
    AppLogger::warning(QStringLiteral("Auth"), QStringLiteral("refresh slow for someone@clinic.example"));
    AppLogger::error(QStringLiteral("Sync"), QStringLiteral("push failed"),
                     std::runtime_error("token eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0NTYifQ.c2lnbmF0dXJl for "
                                        "mina@clinic.example at /home/mina/Orvik, call +98 912 345 6789"));
    settle();

    ASSERT_EQ(receiver.requests.size(), 1);
    const auto &r = receiver.requests[0];
    EXPECT_EQ(r.path, "/api/42/envelope/");
    EXPECT_TRUE(r.auth.startsWith("Sentry sentry_version=7, sentry_client=orvik/")) << r.auth.toStdString();
    EXPECT_TRUE(r.auth.endsWith(", sentry_key=publickey"));
    const QByteArray body = r.body;
    for (const char *leak : {"mina@", "eyJhbGci", "/home/mina", "912 345", "someone@", "6789"})
        EXPECT_FALSE(body.contains(leak)) << leak;

    const QJsonObject e = receiver.event(0);
    const QJsonArray exceptions =
        e.value(QStringLiteral("exception")).toObject().value(QStringLiteral("values")).toArray();
    ASSERT_EQ(exceptions.size(), 1);
    EXPECT_EQ(exceptions[0].toObject().value(QStringLiteral("value")).toString(),
              QStringLiteral("token <token> for mi***@clinic.example at /home/<user>/Orvik, call <phone>"));
    const QJsonObject tags = e.value(QStringLiteral("tags")).toObject();
    EXPECT_EQ(tags.value(QStringLiteral("platform")).toString(), QStringLiteral("windows"));
    EXPECT_EQ(tags.value(QStringLiteral("region")).toString(), QStringLiteral("daro"));
    EXPECT_EQ(tags.value(QStringLiteral("log_tag")).toString(), QStringLiteral("Sync"));
    EXPECT_EQ(e.value(QStringLiteral("release")).toString(), QStringLiteral("orvik@1.0.0+17"));
    EXPECT_EQ(e.value(QStringLiteral("environment")).toString(), QStringLiteral("production"));
    const QJsonArray crumbs = e.value(QStringLiteral("breadcrumbs")).toObject().value(QStringLiteral("values")).toArray();
    ASSERT_EQ(crumbs.size(), 2);
    EXPECT_EQ(crumbs[0].toObject().value(QStringLiteral("message")).toString(),
              QStringLiteral("pulled rows for <phone>"));
    EXPECT_EQ(crumbs[1].toObject().value(QStringLiteral("message")).toString(),
              QStringLiteral("refresh slow for so***@clinic.example"));
    EXPECT_EQ(crumbs[1].toObject().value(QStringLiteral("level")).toString(), QStringLiteral("warning"));
}

TEST_F(EnvelopeCrashClientTest, TheRunsLimitsHoldOnTheWire)
{
    start(receiver.dsn());
    AppLogger::error(QStringLiteral("Sync"), QStringLiteral("same"), std::runtime_error("x"));
    AppLogger::error(QStringLiteral("Sync"), QStringLiteral("same"), std::runtime_error("x"));
    for (int i = 0; i < 120; ++i)
        AppLogger::error(QStringLiteral("Sync"), QStringLiteral("failure ") + QString::number(i));
    settle();
    EXPECT_EQ(receiver.requests.size(), 100);
}

TEST_F(EnvelopeCrashClientTest, NothingArrivesWhileASwitchIsOff)
{
    struct Case {
        const char *name;
        const char *key;
    };
    for (const Case c : {Case{"the device user's switch", "crash_reports_enabled"},
                         Case{"the clinic-wide switch", "crash_reports_global_enabled"}}) {
        CrashReporter::resetForTests();
        CrashReporter::setClient(client);
        store->setBool(QString::fromLatin1(c.key), false);
        start(receiver.dsn());
        EXPECT_FALSE(CrashReporter::isRunning()) << c.name;
        AppLogger::error(QStringLiteral("Sync"), QStringLiteral("push failed"), std::runtime_error("x"));
        settle();
        EXPECT_TRUE(receiver.requests.isEmpty()) << c.name;
        store->remove(QString::fromLatin1(c.key));
    }
}

TEST_F(EnvelopeCrashClientTest, AReceiverThatIsDownCostsNothingButADebugLine)
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const QString dsn = QStringLiteral("https://secretkey1234@localhost:%1/42").arg(probe.serverPort());
    probe.close();
    start(dsn);
    ASSERT_TRUE(CrashReporter::isRunning());
    EXPECT_NO_THROW(AppLogger::error(QStringLiteral("Sync"), QStringLiteral("push failed"), std::runtime_error("x")));
    settle();
    const QString log = AppLogger::recentLines().join('\n');
    EXPECT_FALSE(log.contains(QStringLiteral("send failed")));
    EXPECT_FALSE(log.contains(QStringLiteral("secretkey1234")));
    EXPECT_EQ(log.count(QStringLiteral("push failed")), 1) << "no report of the failed send";
}
