#include "core/network/backup_tls_route.h"

#include "core/errors/timeout_exception.h"
#include "core/logging/app_logger.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSslCertificate>
#include <QSslSocket>
#include <QTimer>

#include <coroutine>
#include <vector>

namespace orvik {

namespace {

const QString kBackupTlsTag = QStringLiteral("BackupTls");

std::unique_ptr<BackupTlsRoute> &installedRoute()
{
    static std::unique_ptr<BackupTlsRoute> route;
    return route;
}

bool isSecureScheme(const QString &scheme)
{
    return scheme == QLatin1String("https") || scheme == QLatin1String("wss");
}

} // namespace

struct ConnectCancel::State {
    bool cancelled = false;
    std::vector<QPointer<QTcpSocket>> sockets;
    std::vector<std::function<void()>> onCancel;
};

ConnectCancel::ConnectCancel() : state_(std::make_shared<State>())
{
}

void ConnectCancel::cancel()
{
    if (state_->cancelled)
        return;
    state_->cancelled = true;
    for (auto &socket : state_->sockets) {
        if (socket)
            socket->abort();
    }
    for (auto &f : std::exchange(state_->onCancel, {}))
        f();
}

bool ConnectCancel::isCancelled() const
{
    return state_->cancelled;
}

namespace {

// Waits for the first of a socket's outcomes; the waiting coroutine resumes from the event loop, never
// inside the socket's own signal.
class SocketWait {
public:
    enum Outcome { ready, failed, timedOut, cancelled };

    SocketWait(QTcpSocket *socket, bool tls, std::optional<std::chrono::milliseconds> timeout,
               std::shared_ptr<ConnectCancel::State> cancel)
        : st_(std::make_shared<St>())
    {
        auto st = st_;
        if (tls) {
            auto *ssl = static_cast<QSslSocket *>(socket);
            st->connections.push_back(QObject::connect(ssl, &QSslSocket::encrypted, [st] { finish(st, ready); }));
            st->connections.push_back(QObject::connect(
                ssl, &QSslSocket::sslErrors, [st](const QList<QSslError> &errors) { st->sslErrors += errors; }));
        } else {
            st->connections.push_back(QObject::connect(socket, &QAbstractSocket::connected, [st] { finish(st, ready); }));
        }
        st->connections.push_back(
            QObject::connect(socket, &QAbstractSocket::errorOccurred, [st, socket](QAbstractSocket::SocketError error) {
                st->error = error;
                st->errorText = socket->errorString();
                finish(st, failed);
            }));
        if (timeout) {
            st->timer = std::make_unique<QTimer>();
            st->timer->setSingleShot(true);
            QObject::connect(st->timer.get(), &QTimer::timeout, [st] { finish(st, timedOut); });
            st->timer->start(*timeout);
        }
        if (cancel) {
            if (cancel->cancelled)
                finish(st, cancelled);
            else
                cancel->onCancel.push_back([st] { finish(st, cancelled); });
        }
    }

    bool await_ready() const noexcept { return st_->outcome.has_value(); }
    void await_suspend(std::coroutine_handle<> h) { st_->handle = h; }
    Outcome await_resume()
    {
        for (const auto &c : st_->connections)
            QObject::disconnect(c);
        if (st_->timer)
            st_->timer->stop();
        return *st_->outcome;
    }

    QAbstractSocket::SocketError error() const { return st_->error; }
    const QString &errorText() const { return st_->errorText; }
    const QList<QSslError> &sslErrors() const { return st_->sslErrors; }

private:
    struct St {
        std::optional<Outcome> outcome;
        std::coroutine_handle<> handle;
        std::vector<QMetaObject::Connection> connections;
        std::unique_ptr<QTimer> timer;
        QAbstractSocket::SocketError error = QAbstractSocket::UnknownSocketError;
        QString errorText;
        QList<QSslError> sslErrors;
    };

    static void finish(const std::shared_ptr<St> &st, Outcome outcome)
    {
        if (st->outcome)
            return;
        st->outcome = outcome;
        if (auto h = std::exchange(st->handle, {}))
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
    }

    std::shared_ptr<St> st_;
};

struct DeleteLater {
    void operator()(QTcpSocket *s) const
    {
        if (s)
            s->deleteLater();
    }
};

} // namespace

BackupTlsSettings BackupTlsSettings::fromEnvironment(const QMap<QString, QString> &env)
{
    BackupTlsSettings s;
    s.backupHost = env.value(QStringLiteral("ORVIK_BACKUP_TLS_HOST")).trimmed();
    QString pem = env.value(QStringLiteral("ORVIK_BACKUP_TLS_CA")).trimmed();
    pem.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    s.trustAnchorPem = pem.toUtf8();
    return s;
}

BackupTlsRoute::BackupTlsRoute(QString backendHost, BackupTlsSettings settings, Clock &clock)
    : backendHost_(std::move(backendHost)), settings_(std::move(settings)), clock_(clock)
{
}

bool BackupTlsRoute::install(const QString &backendUrl, const BackupTlsSettings &settings, Clock &clock)
{
    const QUrl url(backendUrl.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString host = url.host();
    if (host.compare(settings.backupHost, Qt::CaseInsensitive) == 0)
        return false; // already talking to the backup endpoint
    if (!settings.usable() || QSslCertificate::fromData(settings.trustAnchorPem, QSsl::Pem).isEmpty()) {
        AppLogger::info(kBackupTlsTag, QStringLiteral("no backup route configured"));
        return false;
    }
    installedRoute() = std::make_unique<BackupTlsRoute>(host, settings, clock);
    AppLogger::info(kBackupTlsTag,
                    QStringLiteral("backup route ready: ") + host + QStringLiteral(" → ") + settings.backupHost);
    return true;
}

BackupTlsRoute *BackupTlsRoute::installed()
{
    return installedRoute().get();
}

void BackupTlsRoute::uninstallForTests()
{
    installedRoute().reset();
}

bool BackupTlsRoute::onBackup() const
{
    return backupUntil_ && clock_.now() < *backupUntil_;
}

QSslConfiguration BackupTlsRoute::backupContext() const
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    // replacing the list also turns off loading the system's roots on demand
    config.setCaCertificates(QSslCertificate::fromData(settings_.trustAnchorPem, QSsl::Pem));
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    return config;
}

bool BackupTlsRoute::isBackendSecure(const QUrl &url) const
{
    return isSecureScheme(url.scheme()) && url.host().compare(backendHost_, Qt::CaseInsensitive) == 0;
}

QCoro::Task<std::unique_ptr<QTcpSocket>> BackupTlsRoute::connect(QUrl uri, std::optional<ProxyEndpoint> proxy,
                                                                 ConnectCancel cancel)
{
    auto state = cancel.state_;
    if (proxy) {
        auto opening = plain(proxy->host, proxy->port, state);
        co_return co_await std::move(opening);
    }
    const bool secureScheme = isSecureScheme(uri.scheme());
    const quint16 port = static_cast<quint16>(uri.port(secureScheme ? 443 : 80));
    if (!secureScheme) {
        auto opening = plain(uri.host(), port, state);
        co_return co_await std::move(opening);
    }
    if (uri.host().compare(backendHost_, Qt::CaseInsensitive) != 0) {
        auto opening = secure(uri.host(), port, std::nullopt, state);
        co_return co_await std::move(opening);
    }
    auto opening = apiSocket(port, state);
    co_return co_await std::move(opening);
}

QCoro::Task<std::unique_ptr<QTcpSocket>> BackupTlsRoute::apiSocket(quint16 port,
                                                                   std::shared_ptr<ConnectCancel::State> cancel)
{
    if (!onBackup()) {
        std::optional<TlsHandshakeFailure> certificateFailure;
        try {
            auto direct = secure(backendHost_, port, std::nullopt, cancel);
            co_return co_await std::move(direct);
        } catch (const TlsHandshakeFailure &f) {
            if (!isCertificateFailure(f))
                throw;
            certificateFailure = f;
        }
        switchToBackup(*certificateFailure);
    }
    auto backup = secure(settings_.backupHost, settings_.backupPort, backupContext(), cancel);
    co_return co_await std::move(backup);
}

void BackupTlsRoute::switchToBackup(const TlsHandshakeFailure &failure)
{
    backupUntil_ = clock_.now().addSecs(settings_.backupPeriod.count());
    const QString reason = failure.osMessage().isEmpty() ? failure.message() : failure.osMessage();
    AppLogger::warning(kBackupTlsTag,
                       QStringLiteral("the certificate of ") + backendHost_ + QStringLiteral(" failed (") + reason
                           + QStringLiteral(") — using ") + settings_.backupHost + QStringLiteral(" for ")
                           + QString::number(settings_.backupPeriod.count() / 60) + QStringLiteral(" min"));
}

QCoro::Task<std::unique_ptr<QTcpSocket>> BackupTlsRoute::plain(QString host, quint16 port,
                                                               std::shared_ptr<ConnectCancel::State> cancel)
{
    if (cancel && cancel->cancelled)
        throw ConnectionCancelled();
    std::unique_ptr<QTcpSocket, DeleteLater> socket(new QTcpSocket());
    if (cancel)
        cancel->sockets.emplace_back(socket.get());
    // only the backend's connections carry the route's connect time-out
    const bool timed = host.compare(backendHost_, Qt::CaseInsensitive) == 0
        || host.compare(settings_.backupHost, Qt::CaseInsensitive) == 0;
    SocketWait wait(socket.get(), false,
                    timed ? std::optional<std::chrono::milliseconds>(settings_.connectTimeout) : std::nullopt, cancel);
    socket->connectToHost(host, port);
    switch (co_await wait) {
    case SocketWait::ready: break;
    case SocketWait::timedOut:
        socket->abort();
        throw TimeoutException(QStringLiteral("connecting to ") + host + QLatin1Char(':') + QString::number(port));
    case SocketWait::cancelled: throw ConnectionCancelled();
    case SocketWait::failed: throw SocketConnectFailure(wait.error(), wait.errorText());
    }
    co_return std::unique_ptr<QTcpSocket>(socket.release());
}

QCoro::Task<std::unique_ptr<QTcpSocket>> BackupTlsRoute::secure(QString host, quint16 port,
                                                                std::optional<QSslConfiguration> context,
                                                                std::shared_ptr<ConnectCancel::State> cancel)
{
    if (cancel && cancel->cancelled)
        throw ConnectionCancelled();
    std::unique_ptr<QSslSocket, DeleteLater> socket(new QSslSocket());
    if (cancel)
        cancel->sockets.emplace_back(socket.get());
    socket->setSslConfiguration(context ? *context : QSslConfiguration::defaultConfiguration());
    socket->setPeerVerifyName(host);
    const bool timed = host.compare(backendHost_, Qt::CaseInsensitive) == 0
        || host.compare(settings_.backupHost, Qt::CaseInsensitive) == 0;
    {
        SocketWait connected(socket.get(), false,
                             timed ? std::optional<std::chrono::milliseconds>(settings_.connectTimeout) : std::nullopt,
                             cancel);
        socket->connectToHost(host, port);
        switch (co_await connected) {
        case SocketWait::ready: break;
        case SocketWait::timedOut:
            socket->abort();
            throw TimeoutException(QStringLiteral("connecting to ") + host + QLatin1Char(':') + QString::number(port));
        case SocketWait::cancelled: throw ConnectionCancelled();
        case SocketWait::failed: throw SocketConnectFailure(connected.error(), connected.errorText());
        }
    }
    SocketWait handshake(socket.get(), true, std::nullopt, cancel);
    socket->startClientEncryption();
    const auto outcome = co_await handshake;
    if (outcome == SocketWait::cancelled)
        throw ConnectionCancelled();
    if (outcome != SocketWait::ready) {
        QStringList findings;
        for (const QSslError &e : handshake.sslErrors())
            findings << e.errorString();
        const QString osMessage = findings.join(QStringLiteral("; "));
        socket->abort();
        throw TlsHandshakeFailure(handshake.errorText(), osMessage, handshake.sslErrors());
    }
    co_return std::unique_ptr<QTcpSocket>(socket.release());
}

QNetworkRequest BackupTlsRoute::route(QNetworkRequest request) const
{
    const QUrl url = request.url();
    if (!isBackendSecure(url) || !onBackup())
        return request;
    QString authority = url.host();
    if (url.port() != -1 && url.port() != 443)
        authority += QLatin1Char(':') + QString::number(url.port());
    QUrl backup = url;
    backup.setHost(settings_.backupHost);
    backup.setPort(settings_.backupPort == 443 ? -1 : settings_.backupPort);
    request.setUrl(backup);
    request.setRawHeader("Host", authority.toUtf8());
    request.setSslConfiguration(backupContext());
    request.setPeerVerifyName(settings_.backupHost);
    return request;
}

bool BackupTlsRoute::noteFailure(const QUrl &url, const TlsHandshakeFailure &failure)
{
    if (!isBackendSecure(url) || onBackup() || !isCertificateFailure(failure))
        return false;
    switchToBackup(failure);
    return true;
}

QNetworkRequest BackupTlsRoute::webSocketRequest(const QUrl &url, const QMap<QByteArray, QByteArray> &headers) const
{
    QNetworkRequest request(url);
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        request.setRawHeader(it.key(), it.value());
    return route(request);
}

} // namespace orvik
