#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

namespace orvik::test {

// A one-request-per-connection HTTP server on loopback that records what it got and answers from a handler.
class LoopbackHttp {
public:
    struct Received {
        QByteArray method;
        QByteArray path;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        QByteArray header(const QByteArray &name) const
        {
            for (const auto &[k, v] : headers)
                if (k.compare(name, Qt::CaseInsensitive) == 0)
                    return v;
            return {};
        }
    };
    struct Answer {
        int status = 200;
        QByteArray body;
    };
    using Handler = std::function<Answer(const Received &)>;

    explicit LoopbackHttp(Handler handler = {}) : handler_(std::move(handler))
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *s = server_.nextPendingConnection()) {
                auto *buffer = new QByteArray;
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                    buffer->append(s->readAll());
                    const qsizetype end = buffer->indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    Received r;
                    const QList<QByteArray> lines = buffer->left(end).split('\n');
                    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
                    r.method = first.value(0);
                    r.path = first.value(1);
                    qsizetype length = 0;
                    for (int i = 1; i < lines.size(); ++i) {
                        const qsizetype colon = lines[i].indexOf(':');
                        if (colon < 0)
                            continue;
                        const QByteArray k = lines[i].left(colon).trimmed();
                        const QByteArray v = lines[i].mid(colon + 1).trimmed();
                        r.headers.append({k, v});
                        if (k.compare("content-length", Qt::CaseInsensitive) == 0)
                            length = v.toLongLong();
                    }
                    if (buffer->size() < end + 4 + length)
                        return;
                    r.body = buffer->mid(end + 4, length);
                    buffer->clear();
                    received.append(r);
                    const Answer a = handler_ ? handler_(r) : Answer{};
                    if (a.status < 0)
                        return; // never answer
                    s->write("HTTP/1.1 " + QByteArray::number(a.status)
                             + " X\r\nContent-Type: application/json\r\nContent-Length: "
                             + QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n\r\n" + a.body);
                    s->disconnectFromHost();
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, [s, buffer] {
                    delete buffer;
                    s->deleteLater();
                });
            }
        });
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
    void setHandler(Handler handler) { handler_ = std::move(handler); }

    QList<Received> received;

private:
    QTcpServer server_;
    Handler handler_;
};

} // namespace orvik::test
