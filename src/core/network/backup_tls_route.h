#pragma once

#include "core/async/clock.h"
#include "core/network/tls_failures.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

// The deployment's backup endpoint for the backend.
struct BackupTlsSettings {
    QString backupHost;
    quint16 backupPort = 443;
    // The one certificate authority trusted on the backup route (PEM); the system's roots are not.
    QByteArray trustAnchorPem;
    std::chrono::seconds backupPeriod{1800};
    std::chrono::milliseconds connectTimeout{20000};
    std::chrono::seconds webSocketPingInterval{25};

    // From the environment file: ORVIK_BACKUP_TLS_HOST and ORVIK_BACKUP_TLS_CA (the anchor's PEM text, with
    // "\n" for its line breaks). Without both there is no backup route.
    static BackupTlsSettings fromEnvironment(const QMap<QString, QString> &env);
    bool usable() const { return !backupHost.isEmpty() && !trustAnchorPem.isEmpty(); }
};

// Cancels a connection attempt: every socket opened for it so far is closed and destroyed.
class ConnectCancel {
public:
    ConnectCancel();
    void cancel();
    bool isCancelled() const;

    struct State; // the route's own bookkeeping

private:
    friend class BackupTlsRoute;
    std::shared_ptr<State> state_;
};

// A proxy the connection goes through (a plain TCP connection to it).
struct ProxyEndpoint {
    QString host;
    quint16 port = 0;
};

// When the backend host's certificate cannot be verified on this device, its TLS connections go to the
// backup endpoint for the backup period. The backup endpoint receives the backend's requests as they are and
// is trusted only through the built-in anchor.
class BackupTlsRoute {
public:
    BackupTlsRoute(QString backendHost, BackupTlsSettings settings, Clock &clock = Clock::system());

    // Installs the process-wide route for the backend URL's host; false when the URL has no host, when it
    // already is the backup host, or when the deployment has no backup endpoint.
    static bool install(const QString &backendUrl, const BackupTlsSettings &settings, Clock &clock = Clock::system());
    // The installed route, or null.
    static BackupTlsRoute *installed();
    static void uninstallForTests();

    const QString &backendHost() const { return backendHost_; }
    const BackupTlsSettings &settings() const { return settings_; }
    bool onBackup() const;
    // No system roots; only the anchor.
    QSslConfiguration backupContext() const;

    // The connection factory: a connected socket for the URI (plain, or TLS already encrypted).
    QCoro::Task<std::unique_ptr<QTcpSocket>> connect(QUrl uri, std::optional<ProxyEndpoint> proxy = std::nullopt,
                                                     ConnectCancel cancel = ConnectCancel());

    // For Qt's HTTP and WebSocket clients, which open their own connections: the request as it must be sent
    // now. On backup a secure request to the backend host goes to the backup endpoint with the backup context,
    // and its Host header still names the backend host. Any other request is returned unchanged.
    QNetworkRequest route(QNetworkRequest request) const;
    // A failed secure request to the backend host: true when it failed on the certificate, which switches to
    // the backup (the caller sends the request again through route()).
    bool noteFailure(const QUrl &url, const TlsHandshakeFailure &failure);
    // A WebSocket request through the route, with its headers; the caller pings every webSocketPingInterval.
    QNetworkRequest webSocketRequest(const QUrl &url, const QMap<QByteArray, QByteArray> &headers) const;

private:
    QCoro::Task<std::unique_ptr<QTcpSocket>> apiSocket(quint16 port, std::shared_ptr<ConnectCancel::State> cancel);
    QCoro::Task<std::unique_ptr<QTcpSocket>> plain(QString host, quint16 port,
                                                   std::shared_ptr<ConnectCancel::State> cancel);
    QCoro::Task<std::unique_ptr<QTcpSocket>> secure(QString host, quint16 port, std::optional<QSslConfiguration> context,
                                                    std::shared_ptr<ConnectCancel::State> cancel);
    void switchToBackup(const TlsHandshakeFailure &failure);
    bool isBackendSecure(const QUrl &url) const;

    QString backendHost_;
    BackupTlsSettings settings_;
    Clock &clock_;
    std::optional<QDateTime> backupUntil_;
};

// The process-wide install (start-up calls it right after reading the backend URL).
inline bool installBackupTls(const QString &backendUrl, const BackupTlsSettings &settings)
{
    return BackupTlsRoute::install(backendUrl, settings);
}

} // namespace orvik
