#include "data/datasources/local/radiograph_renderer.h"

#include "core/async/fire_and_forget.h"
#include "core/imaging/dicom/dicom_image.h"
#include "core/imaging/image_codec.h"
#include "core/logging/app_logger.h"
#include "data/datasources/remote/r2_storage_datasource.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <qcorofuture.h>
#include <qcoronetworkreply.h>

namespace orvik {

namespace {

const QString kRadiographRendererTag = QStringLiteral("RadiographRenderer");

QCoro::Task<> waitOn(std::shared_ptr<QPromise<void>> promise)
{
    QFuture<void> future = promise->future();
    co_await future;
}

std::shared_ptr<QPromise<void>> newWaiter()
{
    auto p = std::make_shared<QPromise<void>>();
    p->start();
    return p;
}

} // namespace

RadiographUndecodable::RadiographUndecodable(QString id, bool dicom)
    : AppException(QStringLiteral("RadiographUndecodable(%1%2)").arg(id, dicom ? QStringLiteral(", dicom") : QString())),
      id_(std::move(id)), dicom_(dicom)
{
}

QString RadiographUndecodable::toString() const
{
    return QStringLiteral("RadiographUndecodable(") + id_ + (dicom_ ? QStringLiteral(", dicom") : QString())
        + QLatin1Char(')');
}

RadiographRenderer::RadiographRenderer(std::shared_ptr<R2StorageDatasource> storage)
    : RadiographRenderer(std::move(storage), Options{})
{
}

RadiographRenderer::RadiographRenderer(std::shared_ptr<R2StorageDatasource> storage, Options options)
    : storage_(std::move(storage)), options_(std::move(options))
{
    if (!options_.worker)
        options_.worker = std::make_shared<IsolateRasterWorker>();
}

QCoro::Task<std::optional<QByteArray>> RadiographRenderer::rawBytes(Radiograph film)
{
    const QString local = film.localPath.value_or(QString());
    if (!local.isEmpty()) {
        QFile file(local);
        if (file.exists()) {
            if (file.open(QIODevice::ReadOnly)) {
                QByteArray bytes = file.readAll();
                if (file.error() == QFileDevice::NoError)
                    co_return bytes;
            }
            AppLogger::info(kRadiographRendererTag,
                            QStringLiteral("local read failed for %1: %2").arg(film.id, file.errorString()));
        }
    }
    const QString remote = film.remoteUrl.value_or(QString());
    if (remote.isEmpty())
        co_return std::nullopt;
    auto fetching = fetchRemote(film.id, remote);
    co_return co_await std::move(fetching);
}

QCoro::Task<std::optional<QByteArray>> RadiographRenderer::fetchRemote(QString id, QString remote)
{
    struct Transfer {
        QPointer<QNetworkReply> reply;
        QByteArray body;
        bool done = false;
        bool timedOut = false;
        bool tooLarge = false;
    };
    try {
        QString url = remote;
        if (storage_) {
            auto signing = storage_->signedDownloadUrl(remote);
            if (const auto signedUrl = co_await std::move(signing); signedUrl && !signedUrl->isEmpty())
                url = *signedUrl;
        }
        // One client per request, closed with it.
        QNetworkAccessManager nam;
        QNetworkRequest request{QUrl(url)};
        request.setTransferTimeout(0); // the limit below runs on the injected clock
        auto state = std::make_shared<Transfer>();
        QNetworkReply *reply = nam.get(request);
        state->reply = reply;
        const qint64 bound = options_.maxRemoteBodyBytes;
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [state, bound] {
            if (!state->reply || state->tooLarge)
                return;
            state->body += state->reply->readAll();
            if (state->body.size() > bound) {
                state->tooLarge = true;
                state->body.clear();
                state->reply->abort();
            }
        });
        auto timer = [](Clock &clock, std::chrono::milliseconds limit, std::shared_ptr<Transfer> s) -> QCoro::Task<> {
            co_await clock.sleep(limit);
            if (!s->done && s->reply) {
                s->timedOut = true;
                s->reply->abort();
            }
        }(*options_.clock, options_.fetchTimeout, state);
        Q_UNUSED(timer);
        co_await qCoro(reply).waitForFinished();
        state->done = true;
        if (!state->tooLarge)
            state->body += reply->readAll();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QString errorText = reply->errorString();
        reply->deleteLater();
        if (state->timedOut)
            throw TimeoutException(QStringLiteral("no answer within %1 ms").arg(options_.fetchTimeout.count()));
        if (state->tooLarge)
            throw AppException(QStringLiteral("body larger than %1 bytes").arg(bound));
        if (status == 0)
            throw AppException(errorText);
        if (status != 200) {
            AppLogger::info(kRadiographRendererTag, QStringLiteral("remote fetch %1 for %2").arg(status).arg(id));
            co_return std::nullopt;
        }
        co_return std::move(state->body);
    } catch (const std::exception &e) {
        AppLogger::info(kRadiographRendererTag, QStringLiteral("remote fetch failed for %1: %2").arg(id, errorText(e)));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QByteArray>> RadiographRenderer::pictureBytes(Radiograph film)
{
    auto reading = rawBytes(film);
    std::optional<QByteArray> raw = co_await std::move(reading);
    if (!raw)
        co_return std::nullopt;
    if (film.source != QLatin1String("dicom"))
        co_return raw;
    auto converting = DicomDecoder::toPng(film.id, *raw);
    const std::optional<QByteArray> png = co_await std::move(converting);
    if (!png || png->isEmpty())
        throw RadiographUndecodable(film.id, true);
    co_return png;
}

QCoro::Task<RasterPtr> RadiographRenderer::onWorker(std::function<RasterPtr()> job)
{
    auto slot = std::make_shared<RasterPtr>();
    auto running = options_.worker->run([slot, job = std::move(job)] { *slot = job(); });
    co_await std::move(running);
    co_return RasterPtr(std::move(*slot));
}

QCoro::Task<QByteArray> RadiographRenderer::bytesOnWorker(std::function<QByteArray()> job)
{
    auto slot = std::make_shared<QByteArray>();
    auto running = options_.worker->run([slot, job = std::move(job)] { *slot = job(); });
    co_await std::move(running);
    co_return QByteArray(std::move(*slot));
}

QCoro::Task<RasterPtr> RadiographRenderer::gated(std::function<RasterPtr()> job)
{
    while (running_ >= kMaxDecodes) {
        auto waiter = newWaiter();
        gateQueue_.push_back(waiter);
        auto waiting = waitOn(waiter);
        co_await std::move(waiting);
    }
    ++running_;
    RasterPtr result;
    std::exception_ptr error;
    try {
        auto running = onWorker(std::move(job));
        result = co_await std::move(running);
    } catch (...) {
        error = std::current_exception();
    }
    --running_;
    if (!gateQueue_.empty()) {
        auto first = gateQueue_.front();
        gateQueue_.pop_front();
        first->finish();
    }
    if (error)
        std::rethrow_exception(error);
    co_return result;
}

QCoro::Task<> RadiographRenderer::runLoad(RadiographRenderer *self, QString key, std::shared_ptr<Pending> pending,
                                          Load load)
{
    try {
        auto loading = load();
        pending->value = co_await std::move(loading);
    } catch (...) {
        pending->error = std::current_exception();
    }
    pending->done = true;
    // Failures are not remembered: the next request loads again.
    if (self->inFlight_.value(key) == pending)
        self->inFlight_.remove(key);
    for (const auto &w : pending->waiters)
        w->finish();
    pending->waiters.clear();
}

QCoro::Task<RasterPtr> RadiographRenderer::shared(QString key, Load load)
{
    std::shared_ptr<Pending> pending = inFlight_.value(key);
    if (!pending) {
        pending = std::make_shared<Pending>();
        inFlight_.insert(key, pending);
        auto running = runLoad(this, key, pending, std::move(load));
        fireAndForget(std::move(running), kRadiographRendererTag, QStringLiteral("load ") + key);
    }
    if (!pending->done) {
        auto waiter = newWaiter();
        pending->waiters.push_back(waiter);
        auto waiting = waitOn(waiter);
        co_await std::move(waiting);
    }
    if (pending->error)
        std::rethrow_exception(pending->error);
    co_return RasterPtr(pending->value);
}

RasterPtr RadiographRenderer::cached(Cache &cache, const QString &id, bool moveToNewest)
{
    for (qsizetype i = 0; i < cache.size(); ++i)
        if (cache[i].first == id) {
            RasterPtr r = cache[i].second;
            if (moveToNewest)
                cache.move(i, cache.size() - 1);
            return r;
        }
    return nullptr;
}

void RadiographRenderer::touch(Cache &cache, const QString &id, const RasterPtr &raster, int limit)
{
    cache.removeIf([&](const QPair<QString, RasterPtr> &e) { return e.first == id; });
    cache.append({id, raster});
    while (cache.size() > limit)
        cache.removeFirst();
}

QCoro::Task<RasterPtr> RadiographRenderer::decodeFilm(Radiograph film, std::function<RasterPtr(QByteArray)> decode,
                                                      bool thumbnail)
{
    auto reading = pictureBytes(film);
    const std::optional<QByteArray> bytes = co_await std::move(reading);
    if (!bytes)
        co_return RasterPtr();
    auto decoding = gated([input = *bytes, decode = std::move(decode)] { return decode(input); });
    RasterPtr raster = co_await std::move(decoding);
    if (!raster)
        throw RadiographUndecodable(film.id, false);
    if (thumbnail)
        touch(thumbs_, film.id, raster, kThumbCacheSize);
    else
        touch(full_, film.id, raster, kFullCacheSize);
    co_return raster;
}

QCoro::Task<RasterPtr> RadiographRenderer::sourceRaster(Radiograph film)
{
    if (RasterPtr hit = cached(full_, film.id, true))
        co_return hit;
    auto loading = shared(QStringLiteral("full:") + film.id, [this, film] {
        return decodeFilm(
            film, [](QByteArray bytes) { return decodeRaster(bytes); }, false);
    });
    co_return co_await std::move(loading);
}

QCoro::Task<RasterPtr> RadiographRenderer::loadThumb(Radiograph film)
{
    if (RasterPtr full = cached(full_, film.id, false)) {
        auto scaling = onWorker([input = full] { return input->downscaled(kThumbMaxSide); });
        RasterPtr thumb = co_await std::move(scaling);
        touch(thumbs_, film.id, thumb, kThumbCacheSize);
        co_return thumb;
    }
    auto decoding = decodeFilm(
        film,
        [](QByteArray bytes) -> RasterPtr {
            RasterPtr r = decodeRaster(bytes);
            return r ? r->downscaled(kThumbMaxSide) : nullptr;
        },
        true);
    co_return co_await std::move(decoding);
}

QCoro::Task<RasterPtr> RadiographRenderer::thumbnailSource(Radiograph film)
{
    if (RasterPtr hit = cached(thumbs_, film.id, true))
        co_return hit;
    auto loading = shared(QStringLiteral("thumb:") + film.id, [this, film] { return loadThumb(film); });
    co_return co_await std::move(loading);
}

QCoro::Task<RasterPtr> RadiographRenderer::thumbnail(Radiograph film)
{
    auto loading = thumbnailSource(film);
    RasterPtr source = co_await std::move(loading);
    if (!source)
        co_return RasterPtr();
    const ImageAdjustments edits = ImageAdjustments::decode(film.imageEdits);
    if (edits.normalized().isIdentity())
        co_return source;
    auto rendering = renderWith(source, edits);
    co_return co_await std::move(rendering);
}

QCoro::Task<RasterPtr> RadiographRenderer::renderWith(RasterPtr raster, ImageAdjustments adjustments)
{
    if (!raster || adjustments.normalized().isIdentity())
        co_return raster;
    // None from the job means the pipeline left the raster as it was: the caller gets its own object back.
    auto rendering = onWorker([raster, adjustments] { return renderRaster(raster, adjustments); });
    co_return co_await std::move(rendering);
}

QCoro::Task<RasterPtr> RadiographRenderer::displaySource(RasterPtr raster, int maxSide)
{
    if (maxSide >= std::max(raster->width(), raster->height()))
        co_return raster;
    for (auto it = display_.begin(); it != display_.end(); ++it)
        if (it->maxSide == maxSide && it->of.lock() == raster) {
            DisplaySource hit = *it;
            display_.erase(it);
            display_.push_back(hit);
            co_return hit.raster;
        }
    // The raster is held by the load while it runs, so its address names it.
    const QString key = QStringLiteral("display:%1:%2").arg(quintptr(raster.get())).arg(maxSide);
    auto loading = shared(key, [this, raster, maxSide] { return scaleForDisplay(raster, maxSide); });
    co_return co_await std::move(loading);
}

QCoro::Task<RasterPtr> RadiographRenderer::scaleForDisplay(RasterPtr raster, int maxSide)
{
    auto scaling = onWorker([raster, maxSide] { return raster->downscaled(maxSide); });
    RasterPtr scaled = co_await std::move(scaling);
    display_.push_back({raster, maxSide, scaled});
    while (display_.size() > size_t(kDisplayCacheSize))
        display_.pop_front();
    co_return scaled;
}

QCoro::Task<QImage> RadiographRenderer::displayWith(RasterPtr raster, ImageAdjustments adjustments, QSize viewport)
{
    if (!raster || raster->isEmpty())
        co_return QImage();
    const int maxSide = displayMaxSide(raster->width(), raster->height(), adjustments.normalized().rotation,
                                       viewport.width(), viewport.height());
    auto scaling = displaySource(raster, maxSide);
    const RasterPtr source = co_await std::move(scaling);
    auto image = std::make_shared<QImage>();
    auto rendering =
        options_.worker->run([source, adjustments, image] { *image = toUiImage(renderRaster(source, adjustments)); });
    co_await std::move(rendering);
    co_return QImage(std::move(*image));
}

QCoro::Task<QImage> RadiographRenderer::display(Radiograph film, std::optional<ImageAdjustments> adjustments,
                                                QSize viewport)
{
    auto loading = sourceRaster(film);
    RasterPtr raster = co_await std::move(loading);
    const ImageAdjustments a = adjustments ? *adjustments : ImageAdjustments::decode(film.imageEdits);
    auto showing = displayWith(raster, a, viewport);
    co_return co_await std::move(showing);
}

QCoro::Task<RasterPtr> RadiographRenderer::render(Radiograph film, std::optional<ImageAdjustments> adjustments)
{
    auto loading = sourceRaster(film);
    RasterPtr raster = co_await std::move(loading);
    if (!raster)
        co_return RasterPtr();
    const ImageAdjustments a = adjustments ? *adjustments : ImageAdjustments::decode(film.imageEdits);
    auto rendering = renderWith(raster, a);
    co_return co_await std::move(rendering);
}

QCoro::Task<std::optional<QByteArray>> RadiographRenderer::renderPng(Radiograph film,
                                                                     std::optional<ImageAdjustments> adjustments)
{
    auto rendering = render(film, adjustments);
    RasterPtr raster = co_await std::move(rendering);
    if (!raster)
        co_return std::nullopt;
    auto encoding = bytesOnWorker([raster] { return encodeRasterPng(*raster); });
    co_return co_await std::move(encoding);
}

QCoro::Task<std::optional<QByteArray>> RadiographRenderer::sourceBytes(Radiograph film)
{
    try {
        auto reading = pictureBytes(film);
        co_return co_await std::move(reading);
    } catch (const RadiographUndecodable &) {
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QByteArray>> RadiographRenderer::bytesForAi(Radiograph film,
                                                                      std::optional<ImageAdjustments> adjustments)
{
    RasterPtr raster;
    bool undecodable = false;
    try {
        auto loading = sourceRaster(film);
        raster = co_await std::move(loading);
    } catch (const RadiographUndecodable &) {
        undecodable = true;
    }
    if (undecodable) {
        // A picture the codec cannot read goes as its own bytes; an unconverted DICOM film goes not at all.
        auto reading = sourceBytes(film);
        std::optional<QByteArray> raw = co_await std::move(reading);
        if (raw && !raw->isEmpty())
            co_return raw;
        co_return std::nullopt;
    }
    if (!raster)
        co_return std::nullopt;
    const ImageAdjustments a = (adjustments ? *adjustments : ImageAdjustments::decode(film.imageEdits)).forAi();
    auto rendering = renderWith(raster, a);
    RasterPtr rendered = co_await std::move(rendering);
    auto encoding = bytesOnWorker([rendered] { return encodeRasterJpeg(*rendered); });
    co_return co_await std::move(encoding);
}

QImage RadiographRenderer::toUiImage(const RasterPtr &raster)
{
    if (!raster || raster->isEmpty())
        throw ArgumentError(QStringLiteral("raster"), QStringLiteral("toUiImage: empty raster"), QVariant());
    const qsizetype line = qsizetype(raster->width()) * 4;
    if (raster->rgba().size() < line * raster->height())
        throw ArgumentError(QStringLiteral("raster"), QStringLiteral("toUiImage: fewer pixels than its size"),
                            QVariant());
    // The image reads the raster's own bytes, which never change, and holds the raster until it goes.
    auto *keep = new RasterPtr(raster);
    return QImage(
        reinterpret_cast<const uchar *>(raster->rgba().constData()), raster->width(), raster->height(), line,
        QImage::Format_RGBA8888, [](void *held) { delete static_cast<RasterPtr *>(held); }, keep);
}

} // namespace orvik
