#pragma once

#include "support/test_env.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpSocket>

namespace orvik::test {

inline QByteArray networkFixture(const QString &name)
{
    QFile f(sourcePath(QStringLiteral("core/network/fixtures/") + name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A loopback TLS server presenting one of the network fixtures' certificates and passing every connection's
// bytes on to a plain HTTP server (the stand-in) and back. It counts the handshakes that completed and keeps
// the first line of every request it saw.
class TlsForwarder {
public:
    TlsForwarder(const QString &leaf, quint16 targetPort) : targetPort_(targetPort)
    {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(QSslCertificate(networkFixture(leaf + QStringLiteral(".pem")), QSsl::Pem));
        config.setPrivateKey(QSslKey(networkFixture(leaf + QStringLiteral(".key")), QSsl::Rsa, QSsl::Pem));
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        server_.setSslConfiguration(config);
        QObject::connect(&server_, &QTcpServer::pendingConnectionAvailable, [this] {
            while (auto *socket = static_cast<QSslSocket *>(server_.nextPendingConnection()))
                forward(socket);
        });
        QObject::connect(&server_, &QSslServer::startedEncryptionHandshake, [this](QSslSocket *) { ++attempts; });
        server_.listen(QHostAddress::LocalHost);
    }
    quint16 port() const { return server_.serverPort(); }

    int handshakes = 0;
    int attempts = 0; // connections that started a handshake
    QList<QByteArray> requests; // "GET /path HTTP/1.1"

    bool saw(const QByteArray &pathPart) const
    {
        for (const QByteArray &r : requests)
            if (r.contains(pathPart))
                return true;
        return false;
    }

private:
    void forward(QSslSocket *client)
    {
        ++handshakes; // the server hands a connection over once its handshake completed
        auto *upstream = new QTcpSocket(client);
        auto pass = [this, client, upstream] {
            const QByteArray bytes = client->readAll();
            for (const QByteArray &line : bytes.split('\n'))
                if (line.contains(" HTTP/1.1"))
                    requests.append(line.trimmed());
            upstream->write(bytes);
        };
        QObject::connect(client, &QTcpSocket::readyRead, client, pass);
        QObject::connect(upstream, &QTcpSocket::readyRead, client,
                         [client, upstream] { client->write(upstream->readAll()); });
        QObject::connect(upstream, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
        QObject::connect(client, &QTcpSocket::disconnected, client, [client, upstream] {
            upstream->disconnectFromHost();
            client->deleteLater();
        });
        upstream->connectToHost(QHostAddress::LocalHost, targetPort_);
        if (client->bytesAvailable() > 0)
            pass();
    }

    quint16 targetPort_;
    QSslServer server_;
};

} // namespace orvik::test
