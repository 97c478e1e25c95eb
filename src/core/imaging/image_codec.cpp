#include "core/imaging/image_codec.h"

#include "core/imaging/image_upload.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

namespace orvik {

namespace {

constexpr int kAllocationLimitMiB = 512;

RasterPtr fromGray16(const QImage &image)
{
    const int w = image.width();
    const int h = image.height();
    std::vector<quint16> samples(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const quint16 *>(image.constScanLine(y));
        std::copy(line, line + w, samples.begin() + qsizetype(y) * w);
    }
    const auto [low, high] = gray16Window(samples);
    return Gray16Raster::fromValues(w, h, std::move(samples), low, high);
}

} // namespace

BoundedImageReader::BoundedImageReader(const QByteArray &bytes)
{
    buffer_.setData(bytes);
    buffer_.open(QIODevice::ReadOnly);
    reader_.setDevice(&buffer_);
    reader_.setDecideFormatFromContent(true);
    reader_.setAllocationLimit(kAllocationLimitMiB);
    const QSize declared = reader_.size();
    withinBounds_ = !(declared.isValid() && qint64(declared.width()) * declared.height() > kMaxDecodedPixels);
}

RasterPtr decodeRaster(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return nullptr;
    BoundedImageReader bounded(bytes);
    if (!bounded.withinBounds())
        return nullptr;
    QImage image;
    if (!bounded.reader().read(&image) || image.isNull() || image.width() == 0 || image.height() == 0)
        return nullptr;
    if (qint64(image.width()) * image.height() > kMaxDecodedPixels)
        return nullptr;
    if (image.format() == QImage::Format_Grayscale16)
        return fromGray16(image);
    if (image.format() != QImage::Format_RGBA8888)
        image = image.convertToFormat(QImage::Format_RGBA8888);
    if (image.isNull())
        return nullptr;
    const int w = image.width();
    const int h = image.height();
    QByteArray rgba(qsizetype(w) * h * 4, Qt::Uninitialized);
    for (int y = 0; y < h; ++y)
        memcpy(rgba.data() + qsizetype(y) * w * 4, image.constScanLine(y), size_t(w) * 4);
    return RgbaRaster::make(w, h, std::move(rgba));
}

std::pair<int, int> gray16Window(const std::vector<quint16> &samples)
{
    if (samples.empty())
        return {0, 65535};
    std::vector<quint32> bins(65536, 0);
    for (quint16 v : samples)
        ++bins[v];
    const double n = double(samples.size());
    auto firstReaching = [&](double target, int fallback) {
        quint64 running = 0;
        for (int v = 0; v < 65536; ++v) {
            running += bins[v];
            if (double(running) >= target)
                return v;
        }
        return fallback;
    };
    const int low = firstReaching(n * 0.001, 0);
    const int high = firstReaching(n * 0.999, 65535);
    if (low < high)
        return {low, high};
    return {0, 65535};
}

namespace {

QImage imageOf(const RgbaRaster &raster)
{
    // Wraps the raster's pixels without copying; the encoders read it before it goes.
    return QImage(reinterpret_cast<const uchar *>(raster.rgba().constData()), raster.width(), raster.height(),
                  qsizetype(raster.width()) * 4, QImage::Format_RGBA8888);
}

QByteArray encode(const QImage &image, const char *format, int quality)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0)
        writer.setQuality(quality);
    if (!writer.write(image))
        return {};
    buffer.close();
    return out;
}

} // namespace

QByteArray encodeRasterPng(const RgbaRaster &raster)
{
    if (raster.isEmpty())
        return {};
    return encode(imageOf(raster), "png", -1);
}

QByteArray encodeRasterJpeg(const RgbaRaster &raster)
{
    if (raster.isEmpty())
        return {};
    return encode(imageOf(raster).convertToFormat(QImage::Format_RGB888), "jpeg", 92);
}

} // namespace orvik
