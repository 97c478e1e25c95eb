#pragma once

#include "core/async/clock.h"
#include "domain/entities/rx_image.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

class DocumentStorage;
class HttpTransport;
class R2StorageDatasource;

// Images attached to prescriptions: shrunk, kept on the device so the prescription prints offline, and uploaded
// when the network allows (a failed upload is left to the pending-upload retrier).
class RxAttachmentService {
public:
    static constexpr int kMaxDimension = 1600;
    static constexpr std::chrono::milliseconds kFetchLimit{6000};

    RxAttachmentService(std::shared_ptr<DocumentStorage> storage, std::shared_ptr<R2StorageDatasource> cloud,
                        std::shared_ptr<HttpTransport> http, Clock &clock = Clock::system());

    // The image with its local path and, when the upload went through, its URL; the caption is empty.
    QCoro::Task<RxImage> attach(QByteArray bytes, QString extension);
    // The local copy when it is a file of this device, else the stored URL fetched within 6 s; nothing otherwise.
    QCoro::Task<std::optional<QByteArray>> bytesFor(RxImage image);

private:
    QCoro::Task<std::optional<QByteArray>> fetch(QString url);

    std::shared_ptr<DocumentStorage> storage_;
    std::shared_ptr<R2StorageDatasource> cloud_;
    std::shared_ptr<HttpTransport> http_;
    Clock &clock_;
};

} // namespace orvik
