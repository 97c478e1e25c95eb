#pragma once

#include "core/async/clock.h"
#include "core/errors/app_exception.h"
#include "core/errors/argument_errors.h"
#include "core/imaging/image_adjustments.h"
#include "core/imaging/raster.h"
#include "data/datasources/local/raster_worker.h"
#include "domain/entities/radiograph.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPair>
#include <QPromise>
#include <QSize>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <qcorotask.h>

namespace orvik {

class R2StorageDatasource;

// A film's picture that could not be decoded (dicom: its DICOM conversion failed).
class RadiographUndecodable : public AppException {
public:
    RadiographUndecodable(QString id, bool dicom);
    const QString &id() const { return id_; }
    bool dicom() const { return dicom_; }
    QString toString() const override;

private:
    QString id_;
    bool dicom_;
};

// Turns films into pixels for every place that shows or exports them: local file first, else the
// signed remote copy; decodes at most two at a time; keeps three full rasters and 48 thumbnails.
class RadiographRenderer {
public:
    static constexpr int kFullCacheSize = 3;
    static constexpr int kThumbCacheSize = 48;
    static constexpr int kThumbMaxSide = 384;
    static constexpr int kMaxDecodes = 2;
    static constexpr int kDisplayCacheSize = 3;
    // A remote body is read up to the decode ceiling and no further.
    static constexpr qint64 kMaxRemoteBodyBytes = 512LL * 1024 * 1024;

    struct Options {
        std::shared_ptr<RasterWorker> worker; // empty: IsolateRasterWorker
        Clock *clock = &Clock::system();
        std::chrono::milliseconds fetchTimeout{30000};
        qint64 maxRemoteBodyBytes = kMaxRemoteBodyBytes;
    };

    explicit RadiographRenderer(std::shared_ptr<R2StorageDatasource> storage);
    RadiographRenderer(std::shared_ptr<R2StorageDatasource> storage, Options options);
    virtual ~RadiographRenderer() = default;

    QCoro::Task<RasterPtr> sourceRaster(Radiograph film);
    QCoro::Task<RasterPtr> render(Radiograph film, std::optional<ImageAdjustments> adjustments);
    QCoro::Task<RasterPtr> renderWith(RasterPtr raster, ImageAdjustments adjustments);
    QCoro::Task<std::optional<QByteArray>> renderPng(Radiograph film, std::optional<ImageAdjustments> adjustments);
    QCoro::Task<std::optional<QByteArray>> bytesForAi(Radiograph film, std::optional<ImageAdjustments> adjustments);
    QCoro::Task<std::optional<QByteArray>> sourceBytes(Radiograph film);
    QCoro::Task<RasterPtr> thumbnail(Radiograph film);
    QCoro::Task<RasterPtr> thumbnailSource(Radiograph film);

    // What a viewer shows in a viewport of `viewport` device pixels: the film fitted inside it (never
    // enlarged; displayMaxSide) with the adjustments applied at that size, the same pixels as renderRaster
    // of the downscaled film. The downscale is kept for the next call (kDisplayCacheSize by recent use), so
    // a changed adjustment costs only its tables at the display's size. Every pixel is touched on the
    // worker; the UI thread receives the finished image, which shares the rendered pixels. A null image for
    // a film without a picture.
    QCoro::Task<QImage> display(Radiograph film, std::optional<ImageAdjustments> adjustments, QSize viewport);
    QCoro::Task<QImage> displayWith(RasterPtr raster, ImageAdjustments adjustments, QSize viewport);

    // The pixels as a UI image that shares them and keeps the raster alive (painting on it makes it copy
    // them first); ArgumentError "toUiImage: empty raster" for an empty raster.
    static QImage toUiImage(const RasterPtr &raster);

    // Decodes running now (tests and diagnostics).
    int runningDecodes() const { return running_; }

private:
    struct Pending {
        bool done = false;
        RasterPtr value;
        std::exception_ptr error;
        std::vector<std::shared_ptr<QPromise<void>>> waiters;
    };
    using Cache = QList<QPair<QString, RasterPtr>>;
    using Load = std::function<QCoro::Task<RasterPtr>()>;

    QCoro::Task<std::optional<QByteArray>> rawBytes(Radiograph film);
    QCoro::Task<std::optional<QByteArray>> fetchRemote(QString id, QString url);
    QCoro::Task<std::optional<QByteArray>> pictureBytes(Radiograph film);
    QCoro::Task<RasterPtr> shared(QString key, Load load);
    static QCoro::Task<> runLoad(RadiographRenderer *self, QString key, std::shared_ptr<Pending> pending, Load load);
    QCoro::Task<RasterPtr> gated(std::function<RasterPtr()> job);
    QCoro::Task<RasterPtr> onWorker(std::function<RasterPtr()> job);
    QCoro::Task<QByteArray> bytesOnWorker(std::function<QByteArray()> job);
    // Picture bytes decoded through the gate into the full or the thumbnail cache.
    QCoro::Task<RasterPtr> decodeFilm(Radiograph film, std::function<RasterPtr(QByteArray)> decode, bool thumbnail);
    QCoro::Task<RasterPtr> loadThumb(Radiograph film);
    // The raster downscaled to maxSide, from the display cache or made on the worker.
    QCoro::Task<RasterPtr> displaySource(RasterPtr raster, int maxSide);
    QCoro::Task<RasterPtr> scaleForDisplay(RasterPtr raster, int maxSide);
    static RasterPtr cached(Cache &cache, const QString &id, bool touch);
    static void touch(Cache &cache, const QString &id, const RasterPtr &raster, int limit);

    std::shared_ptr<R2StorageDatasource> storage_;
    Options options_;
    Cache full_;
    Cache thumbs_;
    struct DisplaySource {
        std::weak_ptr<const RgbaRaster> of;
        int maxSide = 0;
        RasterPtr raster;
    };
    std::deque<DisplaySource> display_; // newest last
    QHash<QString, std::shared_ptr<Pending>> inFlight_;
    int running_ = 0;
    std::deque<std::shared_ptr<QPromise<void>>> gateQueue_;
};

} // namespace orvik
