#pragma once

#include "core/async/stream.h"
#include "data/datasources/local/dicom/dicom_scp_settings.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include <qcorotask.h>

class QTcpServer;

namespace orvik {

class Clock;

namespace dicom_internal {
struct ReceiverShared;
}

// The DICOM receiver: a TCP listener that stores every C-STORE object as a Part 10 file in the incoming
// folder and announces its path. Connections outlive `stop`; the receiver itself is never restarted with
// other settings (make a new one).
class DicomScpServer : public QObject {
    Q_OBJECT
public:
    explicit DicomScpServer(DicomScpSettings settings, Clock *clock = nullptr, QObject *parent = nullptr);
    ~DicomScpServer() override;

    // True when listening; true at once when already listening.
    QCoro::Task<bool> start();
    // Stops accepting; open connections run on until they end.
    QCoro::Task<> stop();
    // stop, then no more paths are announced.
    QCoro::Task<> dispose();

    Stream<QString> onImageReceived() const { return broadcaster_.stream(); }
    std::optional<int> boundPort() const;
    const DicomScpSettings &settings() const { return settings_; }

private:
    void accept();

    DicomScpSettings settings_;
    Clock *clock_;
    QTcpServer *server_ = nullptr;
    Broadcaster<QString> broadcaster_;
    std::shared_ptr<dicom_internal::ReceiverShared> shared_;
};

// This computer's interface addresses without loopback and link-local ones, in the system's order; empty
// when they cannot be listed.
QCoro::Task<QStringList> localLanAddresses();

} // namespace orvik
