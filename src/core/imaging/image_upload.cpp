#include "core/imaging/image_upload.h"

#include "core/logging/app_logger.h"

#include <QBuffer>
#include <QFuture>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPromise>
#include <QThreadPool>

#include <qcorofuture.h>

#include <cmath>
#include <memory>

namespace orvik {

namespace {

const QString kImagingTag = QStringLiteral("imaging");
constexpr int kJpegQuality = 85;
// Qt's own ceiling on one decoded image, set explicitly so it does not depend on the environment.
constexpr int kAllocationLimitMiB = 512;

ImageReencodeResult failure(QString error)
{
    return ImageReencodeResult{std::nullopt, std::move(error)};
}

// Nearest-neighbour resampling into a fresh image, which also leaves every metadata text behind:
// destination index i takes source index floor(i * source / destination) in each direction.
QImage resampled(const QImage &source, int width, int height)
{
    const QImage src = source.convertToFormat(QImage::Format_RGB32);
    QImage out(width, height, QImage::Format_RGB32);
    if (out.isNull())
        return out;
    for (int y = 0; y < height; ++y) {
        const int sy = int(qint64(y) * src.height() / height);
        const auto *from = reinterpret_cast<const QRgb *>(src.constScanLine(sy));
        auto *to = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < width; ++x)
            to[x] = from[qint64(x) * src.width() / width];
    }
    return out;
}

} // namespace

ImageReencodeResult reencodeImage(const QByteArray &bytes, int maxDimension)
{
    if (maxDimension < 1)
        return failure(QStringLiteral("The size bound must be at least one pixel (got %1).").arg(maxDimension));

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true); // EXIF orientation applied to the pixels
    reader.setAllocationLimit(kAllocationLimitMiB);
    if (reader.format().isEmpty())
        return failure(QStringLiteral("The file is not an image in a readable format."));

    const QSize declared = reader.size();
    if (declared.isValid() && qint64(declared.width()) * declared.height() > kMaxDecodedPixels)
        return failure(QStringLiteral("The image is too large to decode (%1 × %2 pixels).")
                           .arg(declared.width())
                           .arg(declared.height()));

    QImage image;
    if (!reader.read(&image) || image.isNull())
        return failure(QStringLiteral("The image could not be decoded: %1.").arg(reader.errorString()));

    int width = image.width();
    int height = image.height();
    const int longer = std::max(width, height);
    if (maxDimension < longer) {
        // Portrait bounds the height, landscape and square the width; the other side keeps the
        // aspect ratio, rounded half away from zero, and never drops below one pixel.
        if (width < height) {
            width = std::max(1, int(std::lround(double(maxDimension) * width / height)));
            height = maxDimension;
        } else {
            height = std::max(1, int(std::lround(double(maxDimension) * height / width)));
            width = maxDimension;
        }
    }
    const QImage out = resampled(image, width, height);
    if (out.isNull())
        return failure(QStringLiteral("The image could not be prepared (%1 × %2 pixels).").arg(width).arg(height));

    QByteArray encoded;
    QBuffer sink(&encoded);
    sink.open(QIODevice::WriteOnly);
    QImageWriter writer(&sink, "jpeg");
    writer.setQuality(kJpegQuality);
    if (!writer.write(out))
        return failure(QStringLiteral("The image could not be encoded as JPEG: %1.").arg(writer.errorString()));
    return ImageReencodeResult{encoded, QString()};
}

std::optional<QByteArray> reencodeForUpload(const QByteArray &bytes, int maxDimension)
{
    ImageReencodeResult result = reencodeImage(bytes, maxDimension);
    if (!result.bytes)
        AppLogger::warning(kImagingTag, QStringLiteral("Image kept as it was: ") + result.error);
    return std::move(result.bytes);
}

std::optional<QByteArray> reencodeEntry(const std::pair<QByteArray, int> &job)
{
    return reencodeForUpload(job.first, job.second);
}

QCoro::Task<QByteArray> compressImageForUpload(QByteArray bytes, int maxDimension)
{
    // No native compressor on this platform: our own decoding and encoding always run.
    {
        QBuffer probe;
        probe.setData(bytes);
        probe.open(QIODevice::ReadOnly);
        if (QImageReader::imageFormat(&probe).isEmpty())
            co_return bytes;
    }

    std::optional<QByteArray> result;
    if (bytes.size() >= kBackgroundReencodeBytes) {
        auto promise = std::make_shared<QPromise<std::optional<QByteArray>>>();
        QFuture<std::optional<QByteArray>> future = promise->future();
        // The task gets its own copy of the bytes and hands back only its result.
        QThreadPool::globalInstance()->start([promise, job = std::make_pair(bytes, maxDimension)] {
            promise->start();
            promise->addResult(reencodeEntry(job));
            promise->finish();
        });
        co_await future;
        result = future.result();
    } else {
        result = reencodeForUpload(bytes, maxDimension);
    }
    co_return result ? *result : bytes;
}

} // namespace orvik
