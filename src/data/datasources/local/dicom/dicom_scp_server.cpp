#include "data/datasources/local/dicom/dicom_scp_server.h"

#include "core/async/clock.h"
#include "core/logging/app_logger.h"
#include "core/prefs/preferences_store.h"
#include "data/datasources/local/dicom/dicom_association.h"
#include "data/local/prefs/radiology_prefs.h"

#include <QDir>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>

namespace orvik {

namespace {
const QString kDicomScpTag = QStringLiteral("DicomScp");
}

DicomScpSettings DicomScpSettings::fromPreferences(const std::shared_ptr<PreferencesStore> &prefs,
                                                   QString incomingDirectory)
{
    DicomScpSettings s;
    s.incomingDirectory = std::move(incomingDirectory);
    const RadiologyPrefs radiology(prefs);
    s.aeTitle = radiology.dicomAeTitle();
    s.port = radiology.dicomPort();
    if (const auto address = prefs->getString(kListenAddress)) {
        const QHostAddress parsed(address->trimmed());
        if (!parsed.isNull())
            s.listenAddress = parsed;
    }
    if (const auto uid = prefs->getString(kImplementationClassUid); uid && !uid->trimmed().isEmpty())
        s.implementationClassUid = uid->trimmed();
    auto positive = [&](const QString &key) -> std::optional<qint64> {
        const auto v = prefs->getInt(key);
        if (v && *v > 0)
            return v;
        return std::nullopt;
    };
    if (const auto v = positive(kMaxPduBytes))
        s.maxPduBytes = *v;
    if (const auto v = positive(kMaxObjectBytes))
        s.maxObjectBytes = *v;
    if (const auto v = positive(kMaxAssociations))
        s.maxAssociations = int(std::min<qint64>(*v, 1 << 20));
    if (const auto v = positive(kRequestTimeoutSeconds))
        s.requestTimeout = std::chrono::seconds(*v);
    if (const auto v = positive(kIdleTimeoutSeconds))
        s.idleTimeout = std::chrono::seconds(*v);
    return s;
}

DicomScpServer::DicomScpServer(DicomScpSettings settings, Clock *clock, QObject *parent)
    : QObject(parent), settings_(std::move(settings)), clock_(clock ? clock : &Clock::system()),
      shared_(std::make_shared<dicom_internal::ReceiverShared>())
{
    shared_->announce = [b = broadcaster_](const QString &path) mutable { b.add(path); };
}

DicomScpServer::~DicomScpServer()
{
    // connections still open keep storing; nothing is announced for them any more
    shared_->announce = nullptr;
}

QCoro::Task<bool> DicomScpServer::start()
{
    if (server_)
        co_return true;
    if (!QDir().mkpath(settings_.incomingDirectory)) {
        AppLogger::info(
            kDicomScpTag,
            QStringLiteral("could not bind port %1: cannot create %2").arg(settings_.port).arg(settings_.incomingDirectory));
        co_return false;
    }
    auto *server = new QTcpServer(this);
    if (!server->listen(settings_.listenAddress, quint16(settings_.port))) {
        AppLogger::info(kDicomScpTag,
                        QStringLiteral("could not bind port %1: %2").arg(settings_.port).arg(server->errorString()));
        delete server;
        co_return false;
    }
    server_ = server;
    connect(server, &QTcpServer::newConnection, this, &DicomScpServer::accept);
    connect(server, &QTcpServer::acceptError, this, [server](QAbstractSocket::SocketError) {
        AppLogger::info(kDicomScpTag, QStringLiteral("listen error: ") + server->errorString());
    });
    AppLogger::info(kDicomScpTag,
                    QStringLiteral("listening as %1 on %2 → %3")
                        .arg(settings_.aeTitle)
                        .arg(server->serverPort())
                        .arg(QDir::toNativeSeparators(settings_.incomingDirectory)));
    co_return true;
}

void DicomScpServer::accept()
{
    if (!server_)
        return;
    while (QTcpSocket *socket = server_->nextPendingConnection())
        new dicom_internal::DicomAssociation(socket, settings_, shared_, *clock_); // deletes itself
}

QCoro::Task<> DicomScpServer::stop()
{
    if (server_) {
        server_->close();
        server_->deleteLater();
        server_ = nullptr;
    }
    co_return;
}

QCoro::Task<> DicomScpServer::dispose()
{
    auto stopping = stop();
    co_await std::move(stopping);
    shared_->announce = nullptr;
}

std::optional<int> DicomScpServer::boundPort() const
{
    if (!server_ || !server_->isListening())
        return std::nullopt;
    return int(server_->serverPort());
}

QCoro::Task<QStringList> localLanAddresses()
{
    QStringList out;
    for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
        if (address.isLoopback() || address.isLinkLocal())
            continue;
        if (address.protocol() != QAbstractSocket::IPv4Protocol && address.protocol() != QAbstractSocket::IPv6Protocol)
            continue;
        out << address.toString();
    }
    co_return out;
}

} // namespace orvik
