#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

namespace orvik::test {

// Serves one picture to every GET on loopback, as the stand-in's public objects are served.
class LoopbackPictureServer {
public:
    explicit LoopbackPictureServer(QByteArray picture) : picture_(std::move(picture))
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray request = socket->readAll();
                    requests_ << QString::fromLatin1(request.left(request.indexOf("\r\n")));
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: "
                                  + QByteArray::number(picture_.size()) + "\r\n\r\n" + picture_);
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString url(const QString &name) const
    {
        return QStringLiteral("http://127.0.0.1:%1/storage/v1/object/%2").arg(server_.serverPort()).arg(name);
    }

    // "GET /storage/v1/object/<name> HTTP/1.1", one a request.
    QStringList requests() const { return requests_; }

private:
    QByteArray picture_;
    QStringList requests_;
    QTcpServer server_;
};

} // namespace orvik::test
