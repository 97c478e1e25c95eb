#include "core/imaging/raster.h"

#include "core/imaging/parallel_bands.h"

#include <algorithm>
#include <cmath>

namespace orvik {

namespace {

std::uint8_t clampByte(double v)
{
    if (!(v > 0)) // NaN lands here too
        return 0;
    if (v >= 255)
        return 255;
    return static_cast<std::uint8_t>(std::round(v));
}

} // namespace

RgbaRaster::RgbaRaster(int width, int height, QByteArray rgba) : width_(width), height_(height), rgba_(std::move(rgba))
{
}

RasterPtr RgbaRaster::make(int width, int height, QByteArray rgba)
{
    return std::make_shared<const RgbaRaster>(width, height, std::move(rgba));
}

RasterPtr RgbaRaster::fromGray(int width, int height, const QByteArray &gray)
{
    const qint64 n = qint64(width) * height;
    QByteArray out(n * 4, '\0');
    auto *o = reinterpret_cast<std::uint8_t *>(out.data());
    const auto *g = reinterpret_cast<const std::uint8_t *>(gray.constData());
    const qint64 count = std::min<qint64>(n, gray.size());
    for (qint64 i = 0; i < count; ++i) {
        o[i * 4] = o[i * 4 + 1] = o[i * 4 + 2] = g[i];
        o[i * 4 + 3] = 255;
    }
    return make(width, height, std::move(out));
}

RasterPtr RgbaRaster::mappedThrough(const std::array<std::uint8_t, 256> &table) const
{
    QByteArray out(rgba_.size(), Qt::Uninitialized);
    const auto *s = reinterpret_cast<const std::uint8_t *>(rgba_.constData());
    auto *o = reinterpret_cast<std::uint8_t *>(out.data());
    const qsizetype n = rgba_.size() / 4;
    for (qsizetype i = 0; i < n; ++i) {
        o[0] = table[s[0]];
        o[1] = table[s[1]];
        o[2] = table[s[2]];
        o[3] = s[3];
        s += 4;
        o += 4;
    }
    return make(width_, height_, std::move(out));
}

std::array<quint32, 256> RgbaRaster::histogram() const
{
    std::array<quint32, 256> bins{};
    const auto *s = reinterpret_cast<const std::uint8_t *>(rgba_.constData());
    const qsizetype n = rgba_.size() / 4;
    for (qsizetype i = 0; i < n; ++i, s += 4) {
        const int luma = (299 * s[0] + 587 * s[1] + 114 * s[2]) / 1000;
        ++bins[std::clamp(luma, 0, 255)];
    }
    return bins;
}

RasterPtr RgbaRaster::equalized() const
{
    const qint64 n = qint64(width_) * height_;
    if (n == 0)
        return self();
    const auto bins = histogram();
    std::array<std::uint8_t, 256> table{};
    qint64 c = 0;
    qint64 m = -1;
    for (int i = 0; i < 256; ++i) {
        c += bins[i];
        if (m < 0 && bins[i] > 0)
            m = c;
        if (n - m <= 0)
            table[i] = static_cast<std::uint8_t>(i);
        else
            table[i] = clampByte(double(c - m) / double(n - m) * 255.0);
    }
    return mappedThrough(table);
}

RasterPtr RgbaRaster::transformed(ImageRotation rotation, bool flipH, bool flipV) const
{
    if (rotation == ImageRotation::r0 && !flipH && !flipV)
        return self();
    const bool swap = rotation == ImageRotation::r90 || rotation == ImageRotation::r270;
    const int ow = swap ? height_ : width_;
    const int oh = swap ? width_ : height_;
    QByteArray out(rgba_.size(), Qt::Uninitialized);
    const auto *s = reinterpret_cast<const quint32 *>(rgba_.constData());
    auto *o = reinterpret_cast<quint32 *>(out.data());
    for (int y = 0; y < height_; ++y) {
        const int yf = flipV ? height_ - 1 - y : y;
        for (int x = 0; x < width_; ++x) {
            const int xf = flipH ? width_ - 1 - x : x;
            int dx = xf;
            int dy = yf;
            switch (rotation) {
            case ImageRotation::r0: break;
            case ImageRotation::r90:
                dx = height_ - 1 - yf;
                dy = xf;
                break;
            case ImageRotation::r180:
                dx = width_ - 1 - xf;
                dy = height_ - 1 - yf;
                break;
            case ImageRotation::r270:
                dx = yf;
                dy = width_ - 1 - xf;
                break;
            }
            o[qsizetype(dy) * ow + dx] = s[qsizetype(y) * width_ + x];
        }
    }
    return make(ow, oh, std::move(out));
}

RasterPtr RgbaRaster::sharpened(double amount) const
{
    if (amount <= 0 || isEmpty())
        return self();
    // v + d × amount for every value and difference, so the pixel loop does no floating point.
    std::vector<std::uint8_t> tone(256 * 511);
    for (int v = 0; v < 256; ++v)
        for (int d = -255; d <= 255; ++d)
            tone[v * 511 + d + 255] = clampByte(v + d * amount);
    std::array<std::vector<std::uint8_t>, 10> div;
    for (int k : {1, 2, 3, 4, 6, 9}) {
        div[k].resize(255 * k + 1);
        for (int s = 0; s <= 255 * k; ++s)
            div[k][s] = static_cast<std::uint8_t>(s / k);
    }

    const int w = width_;
    const int h = height_;
    const auto *src = reinterpret_cast<const std::uint8_t *>(rgba_.constData());
    bool grey = true;
    for (qsizetype i = 0, n = qsizetype(w) * h; i < n && grey; ++i)
        grey = src[i * 4] == src[i * 4 + 1] && src[i * 4] == src[i * 4 + 2];

    QByteArray out(rgba_.size(), Qt::Uninitialized);
    auto *dst = reinterpret_cast<std::uint8_t *>(out.data());
    std::vector<int> hsum(qsizetype(w) * h);
    const int channels = grey ? 1 : 3;
    for (int ch = 0; ch < channels; ++ch) {
        for (int y = 0; y < h; ++y) {
            const std::uint8_t *row = src + qsizetype(y) * w * 4 + ch;
            int *hs = hsum.data() + qsizetype(y) * w;
            for (int x = 0; x < w; ++x) {
                int s = row[x * 4];
                if (x > 0)
                    s += row[(x - 1) * 4];
                if (x < w - 1)
                    s += row[(x + 1) * 4];
                hs[x] = s;
            }
        }
        for (int y = 0; y < h; ++y) {
            const int rowsUsed = 1 + (y > 0 ? 1 : 0) + (y < h - 1 ? 1 : 0);
            const int *hs = hsum.data() + qsizetype(y) * w;
            const std::uint8_t *row = src + qsizetype(y) * w * 4;
            std::uint8_t *orow = dst + qsizetype(y) * w * 4;
            for (int x = 0; x < w; ++x) {
                int sum = hs[x];
                if (y > 0)
                    sum += hs[x - w];
                if (y < h - 1)
                    sum += hs[x + w];
                const int cols = w == 1 ? 1 : (x == 0 || x == w - 1 ? 2 : 3);
                const int mean = div[rowsUsed * cols][sum];
                const int v = row[x * 4 + ch];
                const std::uint8_t value = tone[v * 511 + v - mean + 255];
                if (grey) {
                    orow[x * 4] = orow[x * 4 + 1] = orow[x * 4 + 2] = value;
                } else {
                    orow[x * 4 + ch] = value;
                }
            }
        }
    }
    for (qsizetype i = 0, n = qsizetype(w) * h; i < n; ++i)
        dst[i * 4 + 3] = src[i * 4 + 3];
    return make(w, h, std::move(out));
}

std::pair<int, int> RgbaRaster::downscaledSize(int width, int height, int maxSide)
{
    const int m = std::max(width, height);
    if (maxSide < m && m > 0 && maxSide > 0) {
        const double scale = double(m) / maxSide;
        return {std::max(1, int(std::round(width / scale))), std::max(1, int(std::round(height / scale)))};
    }
    return {width, height};
}

RgbaRaster::Blocks RgbaRaster::blocksFor(int width, int height, int maxSide)
{
    Blocks b;
    std::tie(b.outWidth, b.outHeight) = downscaledSize(width, height, maxSide);
    auto spans = [](int source, int out) {
        std::vector<std::pair<int, int>> result(out);
        for (int j = 0; j < out; ++j) {
            const int start = int(std::floor(double(source) * j / out));
            const int end = std::min(source, std::max(start + 1, int(std::floor(double(source) * (j + 1) / out))));
            result[j] = {start, end};
        }
        return result;
    };
    b.rows = spans(height, b.outHeight);
    b.cols = spans(width, b.outWidth);
    return b;
}

QByteArray RgbaRaster::downscaledRgba(const Blocks &b) const
{
    QByteArray out(qsizetype(b.outWidth) * b.outHeight * 4, Qt::Uninitialized);
    auto *into = reinterpret_cast<std::uint8_t *>(out.data());
    const auto *s = reinterpret_cast<const std::uint8_t *>(rgba_.constData());
    // Each output row is its own: bands of rows on the idle pool threads give the same bytes.
    forEachBand(b.outHeight, parallelBands() * 2, 8, [&](int, int firstRow, int endRow) {
        for (int j = firstRow; j < endRow; ++j) {
            std::uint8_t *o = into + qsizetype(j) * b.outWidth * 4;
            const auto [y0, y1] = b.rows[j];
            for (int i = 0; i < b.outWidth; ++i) {
                const auto [x0, x1] = b.cols[i];
                quint64 sum[4] = {0, 0, 0, 0};
                for (int y = y0; y < y1; ++y) {
                    const std::uint8_t *p = s + (qsizetype(y) * width_ + x0) * 4;
                    for (int x = x0; x < x1; ++x, p += 4) {
                        sum[0] += p[0];
                        sum[1] += p[1];
                        sum[2] += p[2];
                        sum[3] += p[3];
                    }
                }
                const quint64 count = std::max<quint64>(1, quint64(y1 - y0) * quint64(std::max(0, x1 - x0)));
                for (int c = 0; c < 4; ++c)
                    *o++ = static_cast<std::uint8_t>(sum[c] / count);
            }
        }
    });
    return out;
}

RasterPtr RgbaRaster::downscaled(int maxSide) const
{
    const int m = std::max(width_, height_);
    if (maxSide >= m || m == 0)
        return self();
    const Blocks b = blocksFor(width_, height_, maxSide);
    return make(b.outWidth, b.outHeight, downscaledRgba(b));
}

RasterPtr RgbaRaster::deepCopy() const
{
    return make(width_, height_, QByteArray(rgba_.constData(), rgba_.size()));
}

Gray16Raster::Gray16Raster(int width, int height, std::vector<quint16> samples, QByteArray preview, int autoLow,
                           int autoHigh, int minValue, int maxValue)
    : RgbaRaster(width, height, std::move(preview)), samples_(std::move(samples)), autoLow_(autoLow),
      autoHigh_(autoHigh), minValue_(minValue), maxValue_(maxValue)
{
}

std::shared_ptr<const Gray16Raster> Gray16Raster::fromValues(int width, int height, std::vector<quint16> samples,
                                                             int low, int high)
{
    int lo = 0;
    int hi = 0;
    if (!samples.empty()) {
        const auto [mn, mx] = std::minmax_element(samples.begin(), samples.end());
        lo = *mn;
        hi = *mx;
    }
    QByteArray preview = RgbaRaster::fromGray(width, height, windowToGray(samples, low, high))->rgba();
    return std::make_shared<const Gray16Raster>(width, height, std::move(samples), std::move(preview), low, high, lo, hi);
}

QByteArray Gray16Raster::windowToGray(const std::vector<quint16> &samples, int low, int high)
{
    QByteArray out(qsizetype(samples.size()), Qt::Uninitialized);
    auto *o = reinterpret_cast<std::uint8_t *>(out.data());
    const int span = high - low;
    if (span <= 0) {
        for (size_t i = 0; i < samples.size(); ++i)
            o[i] = static_cast<std::uint8_t>(samples[i] >> 8);
        return out;
    }
    // One entry per sample value keeps the per-pixel work to a look-up.
    std::vector<std::uint8_t> table(65536);
    const double scale = 255.0 / span;
    for (int v = 0; v < 65536; ++v)
        table[v] = v <= low ? 0 : v >= high ? 255 : static_cast<std::uint8_t>(std::round(scale * (v - low)));
    for (size_t i = 0; i < samples.size(); ++i)
        o[i] = table[samples[i]];
    return out;
}

RasterPtr Gray16Raster::windowed(int low, int high) const
{
    if (low == autoLow_ && high == autoHigh_)
        return self();
    return RgbaRaster::fromGray(width(), height(), windowToGray(samples_, low, high));
}

RasterPtr Gray16Raster::downscaled(int maxSide) const
{
    const RasterPtr preview = RgbaRaster::downscaled(maxSide);
    if (preview.get() == this)
        return preview;
    const Blocks b = blocksFor(width(), height(), maxSide);
    std::vector<quint16> out(size_t(b.outWidth) * b.outHeight);
    forEachBand(b.outHeight, parallelBands() * 2, 8, [&](int, int firstRow, int endRow) {
        for (int j = firstRow; j < endRow; ++j) {
            size_t k = size_t(j) * b.outWidth;
            const auto [y0, y1] = b.rows[j];
            for (int i = 0; i < b.outWidth; ++i) {
                const auto [x0, x1] = b.cols[i];
                quint64 sum = 0;
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x)
                        sum += samples_[size_t(y) * width() + x];
                const quint64 count = quint64(std::max(0, y1 - y0)) * quint64(std::max(0, x1 - x0));
                out[k++] = count == 0 ? 0 : static_cast<quint16>(sum / count);
            }
        }
    });
    return std::make_shared<const Gray16Raster>(b.outWidth, b.outHeight, std::move(out), preview->rgba(), autoLow_,
                                                autoHigh_, minValue_, maxValue_);
}

RasterPtr Gray16Raster::deepCopy() const
{
    return std::make_shared<const Gray16Raster>(width(), height(), samples_,
                                                QByteArray(rgba().constData(), rgba().size()), autoLow_, autoHigh_,
                                                minValue_, maxValue_);
}

} // namespace orvik
