#include "data/documents/rx_attachment_service.h"

#include "core/async/deadline.h"
#include "core/errors/app_exception.h"
#include "core/imaging/image_upload.h"
#include "core/logging/app_logger.h"
#include "core/logging/app_support_dir.h"
#include "data/datasources/local/document_storage.h"
#include "data/datasources/remote/http_transport.h"
#include "data/datasources/remote/r2_storage_datasource.h"
#include "data/documents/pdf_letterhead.h"

#include <QFile>
#include <QFileInfo>

namespace orvik {

namespace {

const QString kRxAttachmentTag = QStringLiteral("RxAttachment");

QString withoutLeadingDot(QString extension)
{
    if (extension.startsWith(QLatin1Char('.')))
        extension.remove(0, 1);
    return extension;
}

} // namespace

RxAttachmentService::RxAttachmentService(std::shared_ptr<DocumentStorage> storage,
                                         std::shared_ptr<R2StorageDatasource> cloud,
                                         std::shared_ptr<HttpTransport> http, Clock &clock)
    : storage_(std::move(storage)), cloud_(std::move(cloud)), http_(std::move(http)), clock_(clock)
{
}

QCoro::Task<RxImage> RxAttachmentService::attach(QByteArray bytes, QString extension)
{
    auto compressing = compressImageForUpload(std::move(bytes), kMaxDimension);
    const QByteArray compressed = co_await std::move(compressing);
    const QString ext = withoutLeadingDot(extension);
    auto saving = storage_->saveBytes(compressed, ext);
    const QString path = co_await std::move(saving);
    RxImage image;
    image.path = path;
    try {
        auto uploading = cloud_->uploadImageBytes(compressed, QStringLiteral(".") + ext);
        image.url = co_await std::move(uploading);
    } catch (const std::exception &e) {
        AppLogger::info(kRxAttachmentTag, QStringLiteral("upload deferred (kept local): ") + withoutQuery(errorText(e)));
    }
    co_return image;
}

QCoro::Task<std::optional<QByteArray>> RxAttachmentService::bytesFor(RxImage image)
{
    auto supportDir = AppSupportDir::get();
    const QString appSupport = co_await std::move(supportDir);
    // a path from a synced row is read only inside this device's application-support folder
    if (const auto local = image.localFileToRead(appSupport)) {
        QFile file(*local);
        if (QFileInfo::exists(*local) && file.open(QIODevice::ReadOnly))
            co_return file.readAll();
    }
    if (!image.url || image.url->trimmed().isEmpty())
        co_return std::nullopt;
    try {
        auto fetching = fetch(*image.url);
        auto limited = awaitWithin(std::move(fetching), kFetchLimit, clock_);
        const std::optional<std::optional<QByteArray>> fetched = co_await std::move(limited);
        if (!fetched)
            throw RequestTimeoutException(QStringLiteral("no answer within %1 ms").arg(kFetchLimit.count()));
        co_return *fetched;
    } catch (const std::exception &e) {
        AppLogger::info(kRxAttachmentTag, QStringLiteral("attachment fetch skipped: ") + withoutQuery(errorText(e)));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QByteArray>> RxAttachmentService::fetch(QString url)
{
    auto signing = cloud_->signedDownloadUrl(url);
    const std::optional<QString> signedUrl = co_await std::move(signing);
    const QString target = signedUrl && !signedUrl->isEmpty() ? *signedUrl : url;
    if (!isFetchableUrl(QUrl(target)))
        throw StateError(QStringLiteral("refused address ") + withoutQuery(target));
    HttpRequest request;
    request.url = QUrl(target);
    request.timeout = kFetchLimit;
    auto sending = http_->send(std::move(request));
    const HttpResponse response = co_await std::move(sending);
    if (!response.ok())
        co_return std::nullopt;
    co_return response.body;
}

} // namespace orvik
