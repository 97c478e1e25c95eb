#pragma once

#include "data/datasources/local/dicom/dicom_protocol.h"
#include "data/datasources/local/dicom/dicom_scp_settings.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QTcpSocket;

namespace orvik {

class Clock;

namespace dicom_internal {

// What every connection of one receiver shares: the count of open associations, the announcement.
struct ReceiverShared {
    int associated = 0;
    std::function<void(const QString &path)> announce; // empty once disposed
};

// One accepted connection: the protocol state and its handlers. It deletes itself when the connection ends.
class DicomAssociation : public QObject {
    Q_OBJECT
public:
    DicomAssociation(QTcpSocket *socket, const DicomScpSettings &settings, std::shared_ptr<ReceiverShared> shared,
                     Clock &clock);
    ~DicomAssociation() override;

    void onBytes(QByteArrayView chunk);
    void close();

private:
    struct Incoming {
        dicom_protocol::DicomCommand command;
        quint8 contextId = 0;
        bool storing = false; // a C-STORE whose data set goes to a file
        QString finalPath;
        std::unique_ptr<QFile> part;
        qint64 written = 0;
        qint64 received = 0;
        std::optional<QString> failure; // the store failed; the rest of the data set is drained
    };

    void handlePdu(quint8 type, QByteArrayView body);
    void handleAssociateRequest(QByteArrayView body);
    void handlePdv(const dicom_protocol::Pdv &pdv);
    void beginObject(const dicom_protocol::DicomCommand &command, quint8 contextId);
    void appendData(QByteArrayView data);
    void finishObject();
    void dropPart();
    void respond(quint8 contextId, const dicom_protocol::DicomCommand &command, quint16 status);
    void send(const QByteArray &bytes);
    void abortWith(const QString &logLine);
    QString fallbackUid() const;
    void watchRequest();
    void watchIdle();

    QPointer<QTcpSocket> socket_;
    DicomScpSettings settings_;
    std::shared_ptr<ReceiverShared> shared_;
    Clock &clock_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool closed_ = false;
    bool associated_ = false;
    QDateTime lastActivity_;

    QByteArray receiveBuffer_;
    std::map<quint8, QString> abstractSyntaxes_;
    std::map<quint8, QString> acceptedTransferSyntaxes_;
    QByteArray commandBuffer_;
    std::optional<Incoming> incoming_;
};

} // namespace dicom_internal
} // namespace orvik
