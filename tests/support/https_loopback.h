#pragma once

#include "support/test_env.h"

#include <QFile>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>

#include <functional>

namespace orvik::test {

// A local HTTPS server for "localhost" whose certificate is trusted only through the test authority
// (`trust()`). Each request is answered by the handler with raw bytes; an answer that holds keeps its
// connection open, and `sendMore` writes to the last held one.
class HttpsLoopback {
public:
    struct Request {
        QByteArray method;
        QByteArray path;
    };
    struct Answer {
        QByteArray bytes; // written as they are (head and body)
        bool hold = false; // keep the connection open after writing
    };
    using Handler = std::function<Answer(const Request &)>;

    static QByteArray fixture(const QString &name)
    {
        QFile f(sourcePath(QStringLiteral("core/network/fixtures/") + name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The authority that signed the server's certificate.
    static QList<QSslCertificate> trust()
    {
        return QSslCertificate::fromData(fixture(QStringLiteral("public_ca.pem")), QSsl::Pem);
    }
    // A whole answer of the status with the body (and its length).
    static Answer answer(int status, const QByteArray &body, const QByteArray &extraHeaders = {})
    {
        return {"HTTP/1.1 " + QByteArray::number(status) + " X\r\nConnection: close\r\nContent-Length: "
                    + QByteArray::number(body.size()) + "\r\n" + extraHeaders + "\r\n" + body,
                false};
    }

    explicit HttpsLoopback(Handler handler) : handler_(std::move(handler))
    {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(QSslCertificate(fixture(QStringLiteral("backend_localhost.pem")), QSsl::Pem));
        config.setPrivateKey(QSslKey(fixture(QStringLiteral("backend_localhost.key")), QSsl::Rsa, QSsl::Pem));
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        server_.setSslConfiguration(config);
        QObject::connect(&server_, &QTcpServer::pendingConnectionAvailable, [this] {
            while (auto *socket = server_.nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket,
                                 [this, socket, buffer] { read(static_cast<QSslSocket *>(socket), *buffer); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        server_.listen(QHostAddress::LocalHost);
    }
    quint16 port() const { return server_.serverPort(); }
    QString url(const QString &path) const
    {
        return QStringLiteral("https://localhost:%1%2").arg(port()).arg(path);
    }
    void sendMore(const QByteArray &bytes, bool close = false)
    {
        if (!held_)
            return;
        held_->write(bytes);
        if (close)
            held_->disconnectFromHost();
    }

    QList<Request> received;

private:
    void read(QSslSocket *socket, QByteArray &buffer)
    {
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> first = buffer.left(buffer.indexOf("\r\n")).split(' ');
        buffer.clear();
        Request request{first.value(0), first.value(1)};
        received.push_back(request);
        const Answer a = handler_(request);
        socket->write(a.bytes);
        if (a.hold)
            held_ = socket;
        else
            socket->disconnectFromHost();
    }

    Handler handler_;
    QSslServer server_;
    QPointer<QSslSocket> held_;
};

} // namespace orvik::test
