#include "data/datasources/local/dicom/dicom_association.h"

#include "core/async/clock.h"
#include "core/async/fire_and_forget.h"
#include "core/logging/app_logger.h"

#include <QDir>
#include <QTcpSocket>
#include <QTimer>

#include <chrono>
#include <filesystem>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

namespace orvik::dicom_internal {

using namespace dicom_protocol;

namespace {

const QString kDicomScpTag = QStringLiteral("DicomScp");

quint32 be32(const char *p)
{
    const auto *u = reinterpret_cast<const uchar *>(p);
    return (quint32(u[0]) << 24) | (quint32(u[1]) << 16) | (quint32(u[2]) << 8) | u[3];
}

// A sender holding its data set back until its command is acknowledged (Nagle) would otherwise wait out our
// delayed acknowledgement on every object; Linux clears the flag after each acknowledgement, so it is set per read.
void acknowledgeAtOnce(QTcpSocket *socket)
{
#ifdef Q_OS_LINUX
    const int on = 1;
    ::setsockopt(int(socket->socketDescriptor()), IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
#else
    Q_UNUSED(socket);
#endif
}

bool syncToDisk(QFile &file)
{
    if (!file.flush())
        return false;
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

} // namespace

DicomAssociation::DicomAssociation(QTcpSocket *socket, const DicomScpSettings &settings,
                                   std::shared_ptr<ReceiverShared> shared, Clock &clock)
    : socket_(socket), settings_(settings), shared_(std::move(shared)), clock_(clock)
{
    socket->setParent(this);
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Qt would otherwise buffer whatever the peer sends; this keeps about one PDU in memory.
    socket->setReadBufferSize(256 * 1024);
    lastActivity_ = clock_.now();
    connect(socket, &QTcpSocket::readyRead, this, [this] {
        while (socket_ && !closed_ && socket_->bytesAvailable() > 0) {
            const QByteArray chunk = socket_->read(256 * 1024);
            if (chunk.isEmpty())
                break;
            acknowledgeAtOnce(socket_);
            onBytes(chunk);
        }
    });
    connect(socket, &QTcpSocket::disconnected, this, [this] { close(); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (!closed_ && socket_ && socket_->state() != QAbstractSocket::ConnectedState)
            close();
    });
    watchRequest();
}

DicomAssociation::~DicomAssociation()
{
    *alive_ = false;
    dropPart();
    if (associated_ && shared_)
        --shared_->associated;
}

void DicomAssociation::watchRequest()
{
    auto task = [](DicomAssociation *self, std::shared_ptr<bool> alive, Clock &clock,
                   std::chrono::milliseconds limit) -> QCoro::Task<> {
        co_await clock.sleep(limit);
        if (!*alive || self->closed_ || self->associated_)
            co_return;
        self->abortWith(QStringLiteral("no association request within %1 s: connection aborted")
                            .arg(std::chrono::duration_cast<std::chrono::seconds>(limit).count()));
    }(this, alive_, clock_, settings_.requestTimeout);
    fireAndForget(std::move(task), kDicomScpTag, QStringLiteral("association request watch"));
}

void DicomAssociation::watchIdle()
{
    auto task = [](DicomAssociation *self, std::shared_ptr<bool> alive, Clock &clock,
                   std::chrono::milliseconds limit) -> QCoro::Task<> {
        while (true) {
            const qint64 idle = self->lastActivity_.msecsTo(clock.now());
            if (idle >= limit.count()) {
                self->abortWith(QStringLiteral("no data for %1 s: association aborted")
                                    .arg(std::chrono::duration_cast<std::chrono::seconds>(limit).count()));
                co_return;
            }
            co_await clock.sleep(std::chrono::milliseconds(limit.count() - idle));
            if (!*alive || self->closed_)
                co_return;
        }
    }(this, alive_, clock_, settings_.idleTimeout);
    fireAndForget(std::move(task), kDicomScpTag, QStringLiteral("idle watch"));
}

void DicomAssociation::onBytes(QByteArrayView chunk)
{
    if (closed_)
        return;
    lastActivity_ = clock_.now();
    receiveBuffer_.append(chunk);
    qsizetype pos = 0;
    try {
        while (!closed_ && receiveBuffer_.size() - pos >= 6) {
            const quint32 length = be32(receiveBuffer_.constData() + pos + 2);
            if (qint64(length) + 6 > settings_.maxPduBytes) {
                abortWith(QStringLiteral("PDU of %1 bytes over the limit of %2 bytes: association aborted")
                              .arg(qint64(length) + 6)
                              .arg(settings_.maxPduBytes));
                return;
            }
            if (receiveBuffer_.size() - pos < qsizetype(length) + 6)
                break;
            const quint8 type = quint8(receiveBuffer_[pos]);
            handlePdu(type, QByteArrayView(receiveBuffer_).sliced(pos + 6, length));
            pos += 6 + qsizetype(length);
        }
    } catch (const std::exception &e) {
        abortWith(QStringLiteral("aborting: ") + errorText(e));
        return;
    }
    if (closed_)
        return;
    receiveBuffer_.remove(0, pos);
}

void DicomAssociation::handlePdu(quint8 type, QByteArrayView body)
{
    switch (type) {
    case pdu::associateRq: handleAssociateRequest(body); return;
    case pdu::pDataTf: {
        if (!associated_)
            throw DicomProtocolException(QStringLiteral("P-DATA-TF before an association"));
        for (const Pdv &pdv : parsePDataTf(body)) {
            handlePdv(pdv);
            if (closed_)
                return;
        }
        return;
    }
    case pdu::releaseRq:
        send(buildReleaseResponse());
        close();
        return;
    case pdu::abort: close(); return;
    default: throw DicomProtocolException(QStringLiteral("unexpected PDU type %1").arg(type));
    }
}

void DicomAssociation::handleAssociateRequest(QByteArrayView body)
{
    const AssociateRequest request = parseAssociateRequest(body);
    const QString calling = escapeForLog(request.callingAe);
    const QString called = escapeForLog(request.calledAe);
    if (!associated_ && shared_->associated >= settings_.maxAssociations) {
        AppLogger::warning(kDicomScpTag,
                           QStringLiteral("association from %1 → %2 rejected: %3 associations already open")
                               .arg(calling, called)
                               .arg(shared_->associated));
        // rejected-transient, service provider (presentation), local limit exceeded
        send(buildAssociateReject(2, 3, 2));
        close();
        return;
    }
    const auto answers = negotiate(request);
    for (const auto &answer : answers) {
        abstractSyntaxes_[answer.id] = answer.abstractSyntax;
        if (answer.result == 0)
            acceptedTransferSyntaxes_[answer.id] = *answer.transferSyntax;
        else
            acceptedTransferSyntaxes_.erase(answer.id);
    }
    AppLogger::info(kDicomScpTag,
                    QStringLiteral("association from %1 → %2: %3/%4 contexts accepted")
                        .arg(calling, called)
                        .arg(acceptedTransferSyntaxes_.size())
                        .arg(request.contexts.size()));
    if (!associated_) {
        associated_ = true;
        ++shared_->associated;
        watchIdle();
    }
    send(buildAssociateAccept(request, answers, settings_.implementationClassUid));
}

void DicomAssociation::handlePdv(const Pdv &pdv)
{
    if (!acceptedTransferSyntaxes_.count(pdv.contextId))
        throw DicomProtocolException(
            QStringLiteral("PDV on presentation context %1, which was not accepted").arg(pdv.contextId));
    if (pdv.isCommand) {
        if (commandBuffer_.size() + pdv.data.size() > settings_.maxPduBytes)
            throw DicomProtocolException(QStringLiteral("command set over %1 bytes").arg(settings_.maxPduBytes));
        commandBuffer_.append(pdv.data);
        if (!pdv.isLast)
            return;
        const DicomCommand command = parseCommand(commandBuffer_);
        commandBuffer_.clear();
        dropPart();
        incoming_.reset();
        if (command.hasDataSet) {
            beginObject(command, pdv.contextId);
        } else if (command.commandField != command::cCancelRq) {
            respond(pdv.contextId, command,
                    command.commandField == command::cEchoRq || command.commandField == command::cStoreRq
                        ? status::success
                        : status::unrecognisedOperation);
        }
        return;
    }
    if (!incoming_)
        return; // data without a command: dropped unanswered
    appendData(pdv.data);
    if (closed_ || !pdv.isLast)
        return;
    finishObject();
}

void DicomAssociation::beginObject(const DicomCommand &command, quint8 contextId)
{
    incoming_.emplace();
    Incoming &in = *incoming_;
    in.command = command;
    in.contextId = contextId;
    in.storing = command.commandField == command::cStoreRq;
    if (!in.storing)
        return; // another service's data set: read and dropped
    const QString syntax =
        acceptedTransferSyntaxes_.count(contextId) ? acceptedTransferSyntaxes_[contextId] : kImplicitLittle;
    const QString sopClass = command.affectedSopClassUid.value_or(
        abstractSyntaxes_.count(contextId) ? abstractSyntaxes_[contextId] : kDefaultStorageClass);
    const QString instance = command.affectedSopInstanceUid.value_or(fallbackUid());
    in.finalPath = QDir::toNativeSeparators(QDir(settings_.incomingDirectory).filePath(fileNameForInstance(instance)));
    in.part = std::make_unique<QFile>(in.finalPath + QStringLiteral(".part"));
    if (!in.part->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        in.failure = in.part->fileName() + QStringLiteral(": ") + in.part->errorString();
        in.part.reset();
        return;
    }
    const QByteArray header = buildPart10Header(sopClass, instance, syntax, settings_.implementationClassUid);
    if (in.part->write(header) != header.size()) {
        in.failure = in.part->errorString();
        dropPart();
        return;
    }
    in.written = header.size();
}

void DicomAssociation::appendData(QByteArrayView data)
{
    Incoming &in = *incoming_;
    in.received += data.size();
    if (in.received > settings_.maxObjectBytes) {
        abortWith(QStringLiteral("object over the limit of %1 bytes: association aborted").arg(settings_.maxObjectBytes));
        return;
    }
    if (!in.part)
        return;
    if (in.part->write(data.data(), data.size()) != data.size()) {
        in.failure = in.part->errorString();
        dropPart();
        return;
    }
    in.written += data.size();
}

void DicomAssociation::finishObject()
{
    Incoming in = std::move(*incoming_);
    incoming_.reset();
    if (!in.storing) {
        respond(in.contextId, in.command, status::unrecognisedOperation);
        return;
    }
    if (!in.failure && in.part) {
        const QString partPath = in.part->fileName();
        if (!syncToDisk(*in.part)) {
            in.failure = in.part->errorString();
        } else {
            in.part->close();
            std::error_code ec;
            std::filesystem::rename(std::filesystem::path(partPath.toStdU16String()),
                                    std::filesystem::path(in.finalPath.toStdU16String()), ec);
            if (ec)
                in.failure =
                    QStringLiteral("rename to %1 failed: %2").arg(in.finalPath, QString::fromStdString(ec.message()));
        }
        if (in.failure) {
            in.part->close();
            QFile::remove(partPath);
        }
        in.part.reset();
    }
    if (in.failure) {
        AppLogger::error(kDicomScpTag, QStringLiteral("store failed: ") + *in.failure);
        respond(in.contextId, in.command, status::outOfResources);
        return;
    }
    AppLogger::info(kDicomScpTag, QStringLiteral("stored %1 (%2 bytes)").arg(in.finalPath).arg(in.written));
    if (shared_->announce)
        shared_->announce(in.finalPath);
    respond(in.contextId, in.command, status::success);
}

void DicomAssociation::dropPart()
{
    if (!incoming_ || !incoming_->part)
        return;
    const QString path = incoming_->part->fileName();
    incoming_->part->close();
    incoming_->part.reset();
    QFile::remove(path);
}

void DicomAssociation::respond(quint8 contextId, const DicomCommand &command, quint16 status)
{
    const bool echo = command.commandField == command::cEchoRq;
    const bool store = command.commandField == command::cStoreRq;
    const quint16 field = echo ? command::cEchoRsp
        : store                ? command::cStoreRsp
                               : quint16(command.commandField | 0x8000);
    const QString sopClass = command.affectedSopClassUid.value_or(echo ? kVerificationClass : QString());
    const std::optional<QString> instance = echo ? std::nullopt : command.affectedSopInstanceUid;
    send(buildPDataTf(contextId, buildResponseCommand(sopClass, instance, field, command.messageId, status)));
}

void DicomAssociation::send(const QByteArray &bytes)
{
    if (!socket_)
        return;
    if (socket_->write(bytes) != bytes.size())
        AppLogger::info(kDicomScpTag, QStringLiteral("write failed: ") + socket_->errorString());
}

void DicomAssociation::abortWith(const QString &logLine)
{
    if (closed_)
        return;
    AppLogger::warning(kDicomScpTag, logLine);
    send(buildAbort());
    close();
}

QString DicomAssociation::fallbackUid() const
{
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    return settings_.implementationClassUid + u'.' + QString::number(micros);
}

void DicomAssociation::close()
{
    if (closed_)
        return;
    closed_ = true;
    dropPart();
    incoming_.reset();
    receiveBuffer_.clear();
    commandBuffer_.clear();
    if (associated_) {
        associated_ = false;
        --shared_->associated;
    }
    if (socket_) {
        socket_->disconnectFromHost();
        if (socket_->state() == QAbstractSocket::UnconnectedState) {
            deleteLater();
            return;
        }
        connect(socket_, &QTcpSocket::disconnected, this, &QObject::deleteLater);
        // a peer that never takes our last bytes does not keep the connection
        QTimer::singleShot(5000, this, [this] {
            if (socket_)
                socket_->abort();
            deleteLater();
        });
        return;
    }
    deleteLater();
}

} // namespace orvik::dicom_internal
