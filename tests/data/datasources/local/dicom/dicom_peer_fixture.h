#pragma once

// Peers of the receiver in tests: dcmtk's programs run without blocking the event loop the receiver
// lives on, and a raw socket that speaks whatever bytes a test gives it.

#include "core/imaging/dicom/dcmtk_fixture.h"
#include "core/logging/app_logger.h"
#include "support/test_env.h"

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace orvik::dicomtest {

struct PeerResult {
    int exitCode = -1;
    QString output;
};

// Runs a dcmtk program while the event loop keeps serving the receiver.
inline PeerResult runPeer(const QString &program, const QStringList &args, int timeoutMs = 60000)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return {};
    const bool done = test::waitUntil([&] { return p.state() == QProcess::NotRunning; }, timeoutMs);
    if (!done) {
        p.kill();
        p.waitForFinished();
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAll())};
}

// A port nothing listens on right now.
inline int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

inline QByteArray be16(int v)
{
    return QByteArray(1, char((v >> 8) & 0xFF)) + QByteArray(1, char(v & 0xFF));
}
inline QByteArray be32(quint32 v)
{
    return be16(int(v >> 16)) + be16(int(v & 0xFFFF));
}
inline QByteArray le32(quint32 v)
{
    return le16s({int(v & 0xFFFF), int(v >> 16)});
}

inline QByteArray pduOf(int type, const QByteArray &body)
{
    return QByteArray(1, char(type)) + QByteArray(1, '\0') + be32(quint32(body.size())) + body;
}
inline QByteArray itemOf(int type, const QByteArray &content)
{
    return QByteArray(1, char(type)) + QByteArray(1, '\0') + be16(int(content.size())) + content;
}
inline QByteArray uidOf(const QByteArray &uid)
{
    return uid.size() % 2 ? uid + QByteArray(1, '\0') : uid;
}

// An A-ASSOCIATE-RQ: context 1 verification, context 3 CT storage, both implicit VR little endian,
// and context 5 proposing explicit big endian only.
inline QByteArray associateRq(const QByteArray &calling = "RAW", const QByteArray &called = "ORVIK_SCP")
{
    auto context = [](int id, const QByteArray &abstract, const QByteArray &syntax) {
        return itemOf(0x20,
                      QByteArray(1, char(id)) + QByteArray(3, '\0') + itemOf(0x30, uidOf(abstract))
                          + itemOf(0x40, uidOf(syntax)));
    };
    const QByteArray body = be16(1) + be16(0) + called.leftJustified(16, ' ') + calling.leftJustified(16, ' ')
        + QByteArray(32, '\0') + itemOf(0x10, uidOf("1.2.840.10008.3.1.1.1"))
        + context(1, "1.2.840.10008.1.1", "1.2.840.10008.1.2")
        + context(3, "1.2.840.10008.5.1.4.1.1.2", "1.2.840.10008.1.2")
        + context(5, "1.2.840.10008.5.1.4.1.1.7", "1.2.840.10008.1.2.2") + itemOf(0x50, itemOf(0x51, be32(16384)));
    return pduOf(1, body);
}

inline QByteArray commandElement(int element, const QByteArray &value)
{
    return le16s({0, element}) + le32(quint32(value.size())) + value;
}

inline QByteArray pdv(int context, int control, const QByteArray &data)
{
    return be32(quint32(data.size() + 2)) + QByteArray(1, char(context)) + QByteArray(1, char(control)) + data;
}

inline QByteArray pData(const QByteArray &pdvs)
{
    return pduOf(4, pdvs);
}

inline QByteArray echoCommand(int messageId, bool withClass = true)
{
    QByteArray c;
    if (withClass)
        c += commandElement(0x0002, uidOf("1.2.840.10008.1.1"));
    return c + commandElement(0x0100, le16s({0x0030})) + commandElement(0x0110, le16s({messageId}))
        + commandElement(0x0800, le16s({0x0101}));
}

inline QByteArray storeCommand(int messageId, const QByteArray &instance)
{
    QByteArray c = commandElement(0x0002, uidOf("1.2.840.10008.5.1.4.1.1.2")) + commandElement(0x0100, le16s({0x0001}))
        + commandElement(0x0110, le16s({messageId})) + commandElement(0x0800, le16s({0x0000}));
    if (!instance.isNull())
        c += commandElement(0x1000, uidOf(instance));
    return c;
}

// A small implicit VR data set.
inline QByteArray smallDataSet(int extraBytes = 0)
{
    return RawWriter(false)
        .element(0x0008, 0x0060, "CS", "CT")
        .element(0x0010, 0x0010, "PN", "RAW^PEER")
        .element(0x0011, 0x0010, "LO", QByteArray(extraBytes, 'x'))
        .bytes();
}

// One TCP connection driven byte by byte.
class RawPeer {
public:
    explicit RawPeer(int port)
    {
        QObject::connect(&socket_, &QTcpSocket::readyRead, [this] { received_ += socket_.readAll(); });
        socket_.connectToHost(QHostAddress::LocalHost, quint16(port));
        connected_ = socket_.waitForConnected(5000);
    }

    bool connected() const { return connected_; }
    void send(const QByteArray &bytes)
    {
        socket_.write(bytes);
        socket_.flush();
    }
    // Waits until at least n bytes in all have come back.
    bool waitFor(qsizetype n, int ms = 5000)
    {
        return test::waitUntil([&] { return received_.size() >= n; }, ms);
    }
    bool waitClosed(int ms = 5000)
    {
        return test::waitUntil([&] { return socket_.state() == QAbstractSocket::UnconnectedState; }, ms);
    }
    QByteArray take()
    {
        QByteArray out = received_;
        received_.clear();
        return out;
    }
    const QByteArray &received() const { return received_; }
    // Associates and takes the A-ASSOCIATE-AC.
    bool associate(const QByteArray &calling = "RAW")
    {
        send(associateRq(calling));
        if (!waitFor(6))
            return false;
        const bool ok = received_.startsWith('\x02');
        test::waitUntil(
            [&] { return received_.size() >= 6 + qsizetype(quint8(received_[5])) + 256 * quint8(received_[4]); }, 2000);
        take();
        return ok;
    }
    void close() { socket_.disconnectFromHost(); }
    QTcpSocket &socket() { return socket_; }

private:
    QTcpSocket socket_;
    QByteArray received_;
    bool connected_ = false;
};

inline bool logHas(const QString &text)
{
    for (const QString &line : AppLogger::recentLines())
        if (line.contains(text))
            return true;
    return false;
}

inline int logCount(const QString &text)
{
    int n = 0;
    for (const QString &line : AppLogger::recentLines())
        if (line.contains(text))
            ++n;
    return n;
}

} // namespace orvik::dicomtest
