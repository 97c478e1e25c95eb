#include "data/datasources/remote/r2_storage_datasource.h"

#include "core/logging/app_logger.h"
#include "data/datasources/remote/backend_errors.h"
#include "data/datasources/remote/http_transport.h"
#include "data/datasources/remote/json_body.h"
#include "data/datasources/remote/safe_extension.h"
#include "data/datasources/remote/supabase_client.h"
#include "core/async/deadline.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeDatabase>
#include <QUuid>

#include <algorithm>

namespace orvik {

namespace {

const QString kR2StorageTag = QStringLiteral("R2Storage");
constexpr std::chrono::milliseconds kMaxPut{1800 * 1000};
constexpr std::chrono::seconds kDownloadUrlKept{240};

int &inFlightCount()
{
    static int count = 0;
    return count;
}

struct InFlightGuard {
    InFlightGuard() { ++inFlightCount(); }
    ~InFlightGuard() { --inFlightCount(); }
    InFlightGuard(const InFlightGuard &) = delete;
    InFlightGuard &operator=(const InFlightGuard &) = delete;
};

QCoro::Task<QJsonValue> invokeFunction(QString name, QByteArray body, AbortSignalPtr abort)
{
    RequestOptions options;
    options.abort = std::move(abort);
    auto call = SupabaseClient::instance().invoke(std::move(name), std::move(body), options);
    const FunctionResponse answer = co_await std::move(call);
    co_return answer.data;
}

// Plain lambdas that start a coroutine: the task never reaches back into the closure.
R2StorageDatasource::Signer functionSigner(const QString &name)
{
    return [name](QByteArray body, AbortSignalPtr abort) {
        return invokeFunction(name, std::move(body), std::move(abort));
    };
}

QCoro::Task<QString> uploadThrough(std::shared_ptr<R2StorageDatasource> storage, QByteArray bytes, QString extension,
                                   double deadlineFactor)
{
    auto target = storage->forDeadlineFactor(deadlineFactor);
    auto upload = target->uploadImageBytes(std::move(bytes), std::move(extension));
    co_return co_await std::move(upload);
}

QString answerText(const QJsonValue &v)
{
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    if (v.isNull() || v.isUndefined())
        return QStringLiteral("null");
    return v.toVariant().toString();
}

QString mimeTypeForExtension(const QString &dottedExtension)
{
    const QMimeType type =
        QMimeDatabase().mimeTypeForFile(QStringLiteral("upload") + dottedExtension, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return QStringLiteral("application/octet-stream");
    return type.name();
}

} // namespace

R2StorageDatasource::R2StorageDatasource() : R2StorageDatasource(Options{})
{
}

R2StorageDatasource::R2StorageDatasource(Options options) : options_(std::move(options))
{
    if (!options_.uploadSigner)
        options_.uploadSigner = functionSigner(QStringLiteral("generate-r2-upload-url"));
    if (!options_.downloadSigner)
        options_.downloadSigner = functionSigner(QStringLiteral("generate-r2-download-url"));
    if (!options_.putTimeout)
        options_.putTimeout = &R2StorageDatasource::putTimeoutFor;
    if (!options_.clock)
        options_.clock = &Clock::system();
}

std::shared_ptr<R2StorageDatasource> R2StorageDatasource::widened(double deadlineFactor, Clock &clock)
{
    Options options;
    options.clock = &clock;
    options.putTimeout = [deadlineFactor](qint64 bytes) {
        return widenedPutDeadline(putTimeoutFor(bytes), deadlineFactor);
    };
    return std::make_shared<R2StorageDatasource>(std::move(options));
}

std::shared_ptr<R2StorageDatasource> R2StorageDatasource::forDeadlineFactor(double factor)
{
    if (factor <= 1)
        return shared_from_this();
    return widened(factor, *options_.clock);
}

std::chrono::milliseconds R2StorageDatasource::putTimeoutFor(qint64 bytes)
{
    const qint64 extraMs = std::max<qint64>(bytes, 0) * 1000 / 32768;
    const qint64 totalMs = 20000 + extraMs;
    return std::chrono::milliseconds(std::min<qint64>(totalMs, kMaxPut.count()));
}

std::chrono::milliseconds R2StorageDatasource::uploadDeadlineFor(qint64 bytes)
{
    return putTimeoutFor(bytes) + std::chrono::milliseconds(15000);
}

std::chrono::milliseconds R2StorageDatasource::widenedPutDeadline(std::chrono::milliseconds base, double factor)
{
    if (factor <= 1)
        return base;
    if (base > kMaxPut)
        return base;
    const double widenedMs = static_cast<double>(base.count()) * factor;
    if (widenedMs >= static_cast<double>(kMaxPut.count()))
        return kMaxPut;
    return std::chrono::milliseconds(static_cast<qint64>(widenedMs));
}

int R2StorageDatasource::inFlight()
{
    return inFlightCount();
}

QCoro::Task<QString> R2StorageDatasource::uploadImageBytes(QByteArray bytes, QString extension)
{
    InFlightGuard counted;
    // The caller's extension shapes the object name and type only once reduced to a safe one.
    const QString dotted = QLatin1Char('.') + safeFileExtension(extension);
    const QString objectName = QUuid::createUuid().toString(QUuid::WithoutBraces) + dotted;
    const QString contentType = mimeTypeForExtension(dotted);

    auto abort = AbortSignal::create();
    auto signing = options_.uploadSigner(
        jsonBodyOf(QStringLiteral("filename"), objectName, QStringLiteral("contentType"), contentType), abort);
    auto bounded = awaitWithin(std::move(signing), options_.signingLimit, *options_.clock);
    const std::optional<QJsonValue> answer = co_await std::move(bounded);
    if (!answer) {
        abort->abort();
        throw UploadTimeoutException(
            QStringLiteral("R2 upload signing took longer than %1 s")
                .arg(std::chrono::duration_cast<std::chrono::seconds>(options_.signingLimit).count()),
            options_.signingLimit);
    }
    const QJsonObject signedAnswer = answer->toObject();
    const QJsonValue uploadUrl = signedAnswer.value(QStringLiteral("uploadUrl"));
    const QJsonValue publicUrl = signedAnswer.value(QStringLiteral("publicUrl"));
    if (!uploadUrl.isString() || !publicUrl.isString())
        throw AppException(QStringLiteral("Could not get an upload URL from the server: ") + answerText(*answer));

    const std::chrono::milliseconds limit = options_.putTimeout(bytes.size());
    HttpRequest put;
    put.method = "PUT";
    put.url = QUrl(uploadUrl.toString());
    put.headers.append({QByteArray("Content-Type"), contentType.toUtf8()});
    put.body = bytes;
    put.timeout = limit;
    HttpResponse response;
    {
        auto transport = std::make_unique<HttpTransport>(*options_.clock); // a fresh client, closed on every path
        try {
            auto sending = transport->send(std::move(put));
            response = co_await std::move(sending);
        } catch (const RequestTimeoutException &) {
            throw UploadTimeoutException(QStringLiteral("R2 upload of %1 bytes took longer than %2 s")
                                             .arg(bytes.size())
                                             .arg(std::chrono::duration_cast<std::chrono::seconds>(limit).count()),
                                         limit);
        }
    }
    if (!response.ok())
        throw AppException(
            QStringLiteral("R2 upload failed (%1): %2").arg(response.status).arg(QString::fromUtf8(response.body)));
    AppLogger::info(kR2StorageTag, QStringLiteral("Uploaded %1 (%2 bytes)").arg(objectName).arg(bytes.size()));
    co_return publicUrl.toString();
}

QCoro::Task<std::optional<QString>> R2StorageDatasource::signedDownloadUrl(QString url)
{
    if (url.trimmed().isEmpty())
        co_return std::nullopt;
    const auto cached = downloadCache_.constFind(url);
    if (cached != downloadCache_.constEnd() && cached->expiresAt > options_.clock->now())
        co_return cached->signedUrl;
    std::exception_ptr failure;
    std::optional<QString> signedUrl;
    try {
        auto call = options_.downloadSigner(jsonBodyOf(QStringLiteral("url"), url), AbortSignal::create());
        const QJsonValue answer = co_await std::move(call);
        const QJsonValue value = answer.toObject().value(QStringLiteral("url"));
        if (value.isString() && !value.toString().isEmpty())
            signedUrl = value.toString();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        AppLogger::info(kR2StorageTag, QStringLiteral("sign download failed: ") + errorText(failure));
        co_return std::nullopt;
    }
    if (signedUrl)
        downloadCache_.insert(url, CacheEntry{*signedUrl, options_.clock->now().addSecs(kDownloadUrlKept.count())});
    co_return signedUrl;
}

UploadOperation uploadOperationOf(std::shared_ptr<R2StorageDatasource> storage)
{
    return [storage](QByteArray bytes, QString extension, double deadlineFactor) {
        return uploadThrough(storage, std::move(bytes), std::move(extension), deadlineFactor);
    };
}

} // namespace orvik
