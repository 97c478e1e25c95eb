#pragma once

#include "core/async/clock.h"
#include "core/errors/timeout_exception.h"
#include "data/datasources/remote/abort_signal.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

// An upload step ran past its limit. Its text is the reason alone ("R2 upload of 10 bytes took longer than 20 s").
class UploadTimeoutException : public TimeoutException {
public:
    UploadTimeoutException(QString reason, std::chrono::milliseconds duration)
        : TimeoutException(reason), reason_(std::move(reason)), duration_(duration)
    {
    }
    const QString &reason() const { return reason_; }
    std::chrono::milliseconds duration() const { return duration_; }
    QString toString() const override { return reason_; }

private:
    QString reason_;
    std::chrono::milliseconds duration_;
};

// Moves files between the device and the clinic's object storage through URLs a server function signs;
// the device holds no storage credentials.
class R2StorageDatasource : public std::enable_shared_from_this<R2StorageDatasource> {
public:
    // (request body, abort signal) → the server function's answer data.
    using Signer = std::function<QCoro::Task<QJsonValue>(QByteArray body, AbortSignalPtr abort)>;
    using PutTimeout = std::function<std::chrono::milliseconds(qint64 bytes)>;

    struct Options {
        Signer uploadSigner; // empty: "generate-r2-upload-url" on the backend client
        Signer downloadSigner; // empty: "generate-r2-download-url" on the backend client
        std::chrono::milliseconds signingLimit{15000};
        PutTimeout putTimeout; // empty: putTimeoutFor
        Clock *clock = &Clock::system();
    };

    R2StorageDatasource();
    explicit R2StorageDatasource(Options options);
    // A new instance with the default signers, the 15 s signing limit and a PUT limit widened by the factor.
    static std::shared_ptr<R2StorageDatasource> widened(double deadlineFactor, Clock &clock = Clock::system());

    // Signs, PUTs the bytes and answers the object's public URL. Failures: the signer's own error, an
    // UploadTimeoutException for signing or PUT, AppException for a signer answer without URLs or a PUT refusal.
    QCoro::Task<QString> uploadImageBytes(QByteArray bytes, QString extension);
    // A short-lived signed URL of a stored object (kept 240 s per exact URL text); none on any failure.
    QCoro::Task<std::optional<QString>> signedDownloadUrl(QString url);

    // This instance for factor <= 1, else a widened one.
    std::shared_ptr<R2StorageDatasource> forDeadlineFactor(double factor);

    std::chrono::milliseconds signingLimit() const { return options_.signingLimit; }
    std::chrono::milliseconds putLimitFor(qint64 bytes) const { return options_.putTimeout(bytes); }

    // 20 s plus one second per 32 KiB (at millisecond resolution), at most 1800 s.
    static std::chrono::milliseconds putTimeoutFor(qint64 bytes);
    // The whole budget of one upload: the PUT limit plus 15 s of signing.
    static std::chrono::milliseconds uploadDeadlineFor(qint64 bytes);
    static std::chrono::milliseconds widenedPutDeadline(std::chrono::milliseconds base, double factor);

    // Uploads under way in the whole process.
    static int inFlight();

private:
    struct CacheEntry {
        QString signedUrl;
        QDateTime expiresAt;
    };

    Options options_;
    QHash<QString, CacheEntry> downloadCache_;
};

// The upload operation the registry offers: forDeadlineFactor, then uploadImageBytes.
using UploadOperation = std::function<QCoro::Task<QString>(QByteArray bytes, QString extension, double deadlineFactor)>;
UploadOperation uploadOperationOf(std::shared_ptr<R2StorageDatasource> storage);

} // namespace orvik
