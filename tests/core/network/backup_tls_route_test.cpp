#include "core/async/clock.h"
#include "core/errors/app_error_kind.h"
#include "core/errors/timeout_exception.h"
#include "core/logging/app_logger.h"
#include "core/network/backup_tls_route.h"
#include "support/test_env.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>

#include <qcoronetworkreply.h>

#include <gtest/gtest.h>

using namespace orvik;
using namespace std::chrono_literals;

namespace {

QByteArray fixture(const QString &name)
{
    QFile f(test::sourcePath(QStringLiteral("core/network/fixtures/") + name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A local TLS server presenting one certificate; it answers any HTTP request with the Host header it got.
class TlsServer {
public:
    TlsServer(const QString &leaf, const QString &name) : name_(name)
    {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(QSslCertificate(fixture(leaf + QStringLiteral(".pem")), QSsl::Pem));
        config.setPrivateKey(QSslKey(fixture(leaf + QStringLiteral(".key")), QSsl::Rsa, QSsl::Pem));
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        server_.setSslConfiguration(config);
        QObject::connect(&server_, &QTcpServer::pendingConnectionAvailable, [this] {
            while (auto *socket = server_.nextPendingConnection()) {
                ++accepted;
                QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] { answer(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        QObject::connect(&server_, &QSslServer::startedEncryptionHandshake, [this](QSslSocket *) { ++handshakes; });
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
    }
    quint16 port() const { return server_.serverPort(); }

    int handshakes = 0;
    int accepted = 0;

private:
    void answer(QTcpSocket *socket)
    {
        buffer_ += socket->readAll();
        if (!buffer_.contains("\r\n\r\n"))
            return;
        QByteArray host;
        for (const QByteArray &line : buffer_.split('\n'))
            if (line.toLower().startsWith("host:"))
                host = line.mid(5).trimmed();
        buffer_.clear();
        const QByteArray body = host + " via " + name_.toUtf8();
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: "
                      + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QString name_;
    QSslServer server_;
    QByteArray buffer_;
};

class BackupTlsRouteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        original = QSslConfiguration::defaultConfiguration();
        // the system's trust store knows the public authority, never the backup anchor
        QSslConfiguration system = original;
        system.addCaCertificates(QSslCertificate::fromData(fixture(QStringLiteral("public_ca.pem"))));
        QSslConfiguration::setDefaultConfiguration(system);
        settings.backupHost = QStringLiteral("127.0.0.1");
        settings.backupPort = backup.port();
        settings.trustAnchorPem = fixture(QStringLiteral("backup_ca.pem"));
    }
    void TearDown() override
    {
        QSslConfiguration::setDefaultConfiguration(original);
        BackupTlsRoute::uninstallForTests();
    }

    // trusts nothing but what the test adds: the backend's authority is then unknown to the device
    void distrustPublicAuthority() { QSslConfiguration::setDefaultConfiguration(original); }

    QUrl backendUrl(const QString &scheme = QStringLiteral("https")) const
    {
        return QUrl(scheme + QStringLiteral("://localhost:") + QString::number(backend.port())
                    + QStringLiteral("/rest/v1/x"));
    }

    QString peerName(const std::unique_ptr<QTcpSocket> &socket) const
    {
        auto *ssl = qobject_cast<QSslSocket *>(socket.get());
        return ssl && ssl->isEncrypted() ? ssl->peerCertificate().subjectInfo(QSslCertificate::CommonName).value(0)
                                         : QString();
    }

    static bool logged(const QString &text)
    {
        for (const auto &line : AppLogger::recentLines())
            if (line.contains(text))
                return true;
        return false;
    }

    QSslConfiguration original;
    TlsServer backend{QStringLiteral("backend_localhost"), QStringLiteral("backend")};
    TlsServer backup{QStringLiteral("backup_loopback"), QStringLiteral("backup")};
    BackupTlsSettings settings;
    FakeClock clock;
};

} // namespace

TEST_F(BackupTlsRouteTest, InstallNeedsAHostOtherThanTheBackupAndAConfiguredEndpoint)
{
    EXPECT_FALSE(BackupTlsRoute::install(QStringLiteral("not a url"), settings));
    EXPECT_FALSE(BackupTlsRoute::install(QStringLiteral("https://127.0.0.1/"), settings));
    EXPECT_FALSE(BackupTlsRoute::install(QStringLiteral("https://api.example.test"), BackupTlsSettings{}));
    EXPECT_EQ(BackupTlsRoute::installed(), nullptr);
    EXPECT_TRUE(BackupTlsRoute::install(QStringLiteral("https://api.example.test:8443"), settings));
    ASSERT_NE(BackupTlsRoute::installed(), nullptr);
    EXPECT_EQ(BackupTlsRoute::installed()->backendHost(), QStringLiteral("api.example.test"));
    EXPECT_TRUE(logged(QStringLiteral("backup route ready: api.example.test → 127.0.0.1")));

    const auto env = BackupTlsSettings::fromEnvironment(
        {{QStringLiteral("ORVIK_BACKUP_TLS_HOST"), QStringLiteral(" backup.example ")},
         {QStringLiteral("ORVIK_BACKUP_TLS_CA"),
          QStringLiteral("-----BEGIN CERTIFICATE-----\\nAAAA\\n-----END CERTIFICATE-----")}});
    EXPECT_EQ(env.backupHost, QStringLiteral("backup.example"));
    EXPECT_TRUE(env.trustAnchorPem.contains("\nAAAA\n"));
}

TEST_F(BackupTlsRouteTest, AVerifiedBackendIsReachedDirectlyOnItsOwnPort)
{
    BackupTlsRoute route(QStringLiteral("localhost"), settings, clock);
    auto socket = test::run(route.connect(backendUrl()));
    EXPECT_EQ(peerName(socket), QStringLiteral("localhost"));
    EXPECT_FALSE(route.onBackup());
    EXPECT_EQ(backup.handshakes, 0);
}

TEST_F(BackupTlsRouteTest, ACertificateFailureSwitchesToTheBackupForThePeriod)
{
    distrustPublicAuthority();
    BackupTlsRoute route(QStringLiteral("localhost"), settings, clock);
    auto first = test::run(route.connect(backendUrl()));
    EXPECT_EQ(peerName(first), QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(route.onBackup());
    EXPECT_TRUE(logged(QStringLiteral("the certificate of localhost failed (")));
    EXPECT_TRUE(logged(QStringLiteral(") — using 127.0.0.1 for 30 min")));
    ASSERT_TRUE(test::waitUntil([&] { return backend.handshakes == 1; }));

    // within the period the backend host is not tried
    clock.advance(1799s);
    auto second = test::run(route.connect(backendUrl(QStringLiteral("wss"))));
    EXPECT_EQ(peerName(second), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(backend.handshakes, 1);

    // after it, the next connection tries the backend again (and fails over again)
    clock.advance(1s);
    EXPECT_FALSE(route.onBackup());
    auto third = test::run(route.connect(backendUrl()));
    EXPECT_EQ(peerName(third), QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(test::waitUntil([&] { return backend.handshakes == 2; }));
}

TEST_F(BackupTlsRouteTest, OtherFailuresAndOtherConnectionsNeverUseTheBackup)
{
    distrustPublicAuthority();
    // a peer that speaks no TLS: a handshake failure, but not of the certificate
    QTcpServer notTls;
    ASSERT_TRUE(notTls.listen(QHostAddress::LocalHost));
    QObject::connect(&notTls, &QTcpServer::newConnection, [&] {
        auto *s = notTls.nextPendingConnection();
        s->write(QByteArray(64, 'x'));
    });
    {
        BackupTlsRoute route(QStringLiteral("localhost"), settings, clock);
        const QUrl url(QStringLiteral("https://localhost:") + QString::number(notTls.serverPort()));
        EXPECT_THROW(test::run(route.connect(url)), TlsHandshakeFailure);
        EXPECT_FALSE(route.onBackup());
    }
    // a refused connection passes unchanged, and reads as offline
    {
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        BackupTlsRoute route(QStringLiteral("localhost"), settings, clock);
        try {
            test::run(route.connect(QUrl(QStringLiteral("https://localhost:") + QString::number(port))));
            ADD_FAILURE() << "expected a refused connection";
        } catch (const SocketConnectFailure &e) {
            EXPECT_EQ(e.error(), QAbstractSocket::ConnectionRefusedError);
            EXPECT_EQ(classifyError(e), AppErrorKind::offline);
        }
        EXPECT_FALSE(route.onBackup());
    }
    // plain HTTP to the backend host is a plain connection
    {
        BackupTlsRoute route(QStringLiteral("localhost"), settings, clock);
        auto socket = test::run(route.connect(backendUrl(QStringLiteral("http"))));
        EXPECT_EQ(qobject_cast<QSslSocket *>(socket.get()), nullptr);
        EXPECT_EQ(socket->state(), QAbstractSocket::ConnectedState);
    }
    // TLS to another host keeps the system's verdict
    {
        BackupTlsRoute route(QStringLiteral("api.example.test"), settings, clock);
        try {
            test::run(route.connect(backendUrl()));
            ADD_FAILURE() << "expected an untrusted certificate";
        } catch (const TlsHandshakeFailure &f) {
            EXPECT_TRUE(isCertificateFailure(f));
        }
        EXPECT_FALSE(route.onBackup());
        EXPECT_EQ(backup.handshakes, 0);
    }
}

TEST_F(BackupTlsRouteTest, TheBackupTrustsOnlyItsAnchorAndItsName)
{
    // the system store trusts the public authority (SetUp); the backend here presents a certificate it does not
    TlsServer untrustedBackend(QStringLiteral("backup_wrong_name"), QStringLiteral("backend"));
    const QUrl url(QStringLiteral("https://localhost:") + QString::number(untrustedBackend.port()));
    for (const char *leaf : {"public_loopback", "backup_wrong_name"}) {
        TlsServer impostor(QString::fromLatin1(leaf), QStringLiteral("impostor"));
        BackupTlsSettings s = settings;
        s.backupPort = impostor.port();
        BackupTlsRoute route(QStringLiteral("localhost"), s, clock);
        try {
            test::run(route.connect(url));
            ADD_FAILURE() << leaf << " was accepted on the backup route";
        } catch (const TlsHandshakeFailure &f) {
            EXPECT_TRUE(isCertificateFailure(f)) << leaf;
        }
        EXPECT_TRUE(route.onBackup()) << leaf;
        EXPECT_TRUE(test::waitUntil([&] { return impostor.handshakes == 1; })) << leaf;
    }
    // the real backup endpoint passes
    BackupTlsRoute route(QStringLiteral("localhost"), settings, clock);
    EXPECT_EQ(peerName(test::run(route.connect(url))), QStringLiteral("127.0.0.1"));
    const auto anchors = route.backupContext().caCertificates();
    ASSERT_EQ(anchors.size(), 1);
    EXPECT_EQ(anchors.first().subjectInfo(QSslCertificate::CommonName).value(0),
              QStringLiteral("Orvik Test Backup Anchor"));
}

TEST_F(BackupTlsRouteTest, CancellingDropsTheAttempt)
{
    BackupTlsRoute route(QStringLiteral("localhost"), settings, clock);
    ConnectCancel cancel;
    auto task = route.connect(backendUrl(), std::nullopt, cancel);
    cancel.cancel();
    EXPECT_THROW(test::run(std::move(task)), ConnectionCancelled);
    ConnectCancel already;
    already.cancel();
    EXPECT_THROW(test::run(route.connect(backendUrl(), std::nullopt, already)), ConnectionCancelled);
}

TEST_F(BackupTlsRouteTest, HttpRequestsRetriedThroughTheRouteKeepTheirHost)
{
    distrustPublicAuthority();
    BackupTlsRoute route(QStringLiteral("localhost"), settings, clock);
    QNetworkAccessManager http;
    QNetworkRequest request(backendUrl());
    request.setTransferTimeout(5000);
    EXPECT_EQ(route.route(request).url(), request.url()); // direct while not on backup

    QList<QSslError> errors;
    auto *first = http.get(request);
    QObject::connect(first, &QNetworkReply::sslErrors, [&](const QList<QSslError> &e) { errors = e; });
    test::run([](QNetworkReply *r) -> QCoro::Task<> { co_await r; }(first));
    EXPECT_EQ(first->error(), QNetworkReply::SslHandshakeFailedError);
    const TlsHandshakeFailure failure(first->errorString(), QString(), errors);
    first->deleteLater();
    EXPECT_TRUE(route.noteFailure(request.url(), failure));
    EXPECT_FALSE(route.noteFailure(request.url(), failure)); // already on backup

    auto *second = http.get(route.route(request));
    test::run([](QNetworkReply *r) -> QCoro::Task<> { co_await r; }(second));
    EXPECT_EQ(second->error(), QNetworkReply::NoError) << second->errorString().toStdString();
    EXPECT_EQ(second->readAll(), "localhost:" + QByteArray::number(backend.port()) + " via backup");
    second->deleteLater();

    // a request elsewhere is left alone
    QNetworkRequest other(QUrl(QStringLiteral("https://cdn.example.test/a.png")));
    EXPECT_EQ(route.route(other).url(), other.url());
}
