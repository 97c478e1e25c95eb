#pragma once

// The film render as it was before the one-pass pipeline (renderRaster and the raster operations it chained,
// and the box downscale), kept verbatim apart from being free functions here: the reference the pipeline's
// pixels are compared with, and the "today" figure of the benchmarks. Not to be changed with the pipeline.

#include "core/imaging/image_adjustments.h"
#include "core/imaging/raster.h"

#include <algorithm>
#include <cmath>

namespace orvik::reference {

inline std::uint8_t clampByte(double v)
{
    if (!(v > 0))
        return 0;
    if (v >= 255)
        return 255;
    return static_cast<std::uint8_t>(std::round(v));
}

inline RasterPtr fromGray(int width, int height, const QByteArray &gray)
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
    return RgbaRaster::make(width, height, std::move(out));
}

inline QByteArray windowToGray(const std::vector<quint16> &samples, int low, int high)
{
    QByteArray out(qsizetype(samples.size()), Qt::Uninitialized);
    auto *o = reinterpret_cast<std::uint8_t *>(out.data());
    const int span = high - low;
    if (span <= 0) {
        for (size_t i = 0; i < samples.size(); ++i)
            o[i] = static_cast<std::uint8_t>(samples[i] >> 8);
        return out;
    }
    std::vector<std::uint8_t> table(65536);
    const double scale = 255.0 / span;
    for (int v = 0; v < 65536; ++v)
        table[v] = v <= low ? 0 : v >= high ? 255 : static_cast<std::uint8_t>(std::round(scale * (v - low)));
    for (size_t i = 0; i < samples.size(); ++i)
        o[i] = table[samples[i]];
    return out;
}

inline RasterPtr windowed(const RasterPtr &self, const Gray16Raster &g, int low, int high)
{
    if (low == g.autoLow() && high == g.autoHigh())
        return self;
    return fromGray(g.width(), g.height(), windowToGray(g.samples(), low, high));
}

inline RasterPtr mappedThrough(const RasterPtr &self, const std::array<std::uint8_t, 256> &table)
{
    const QByteArray &rgba_ = self->rgba();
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
    return RgbaRaster::make(self->width(), self->height(), std::move(out));
}

inline std::array<quint32, 256> histogram(const RasterPtr &self)
{
    std::array<quint32, 256> bins{};
    const auto *s = reinterpret_cast<const std::uint8_t *>(self->rgba().constData());
    const qsizetype n = self->rgba().size() / 4;
    for (qsizetype i = 0; i < n; ++i, s += 4) {
        const int luma = (299 * s[0] + 587 * s[1] + 114 * s[2]) / 1000;
        ++bins[std::clamp(luma, 0, 255)];
    }
    return bins;
}

inline RasterPtr equalized(const RasterPtr &self)
{
    const qint64 n = qint64(self->width()) * self->height();
    if (n == 0)
        return self;
    const auto bins = histogram(self);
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
    return mappedThrough(self, table);
}

inline RasterPtr transformed(const RasterPtr &self, ImageRotation rotation, bool flipH, bool flipV)
{
    if (rotation == ImageRotation::r0 && !flipH && !flipV)
        return self;
    const int width_ = self->width(), height_ = self->height();
    const bool swap = rotation == ImageRotation::r90 || rotation == ImageRotation::r270;
    const int ow = swap ? height_ : width_;
    const int oh = swap ? width_ : height_;
    QByteArray out(self->rgba().size(), Qt::Uninitialized);
    const auto *s = reinterpret_cast<const quint32 *>(self->rgba().constData());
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
    return RgbaRaster::make(ow, oh, std::move(out));
}

inline RasterPtr sharpened(const RasterPtr &self, double amount)
{
    if (amount <= 0 || self->isEmpty())
        return self;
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

    const int w = self->width();
    const int h = self->height();
    const auto *src = reinterpret_cast<const std::uint8_t *>(self->rgba().constData());
    bool grey = true;
    for (qsizetype i = 0, n = qsizetype(w) * h; i < n && grey; ++i)
        grey = src[i * 4] == src[i * 4 + 1] && src[i * 4] == src[i * 4 + 2];

    QByteArray out(self->rgba().size(), Qt::Uninitialized);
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
    return RgbaRaster::make(w, h, std::move(out));
}

inline double orDefault(double v, double fallback)
{
    return std::isnan(v) ? fallback : v;
}

inline RasterPtr renderRaster(const RasterPtr &raster, const ImageAdjustments &adjustments)
{
    ImageAdjustments a = adjustments.normalized();
    a.brightness = orDefault(a.brightness, 0.0);
    a.contrast = orDefault(a.contrast, 1.0);
    a.gamma = orDefault(a.gamma, 1.0);
    a.sharpen = orDefault(a.sharpen, 0.0);
    if (!raster || a.isIdentity())
        return raster;
    RasterPtr r = raster;
    if (const Gray16Raster *g = asGray16(raster); g && a.windowLow && a.windowHigh)
        r = windowed(raster, *g, *a.windowLow, *a.windowHigh);
    const bool tone = a.brightness != 0.0 || a.contrast != 1.0 || a.gamma != 1.0 || a.invert;
    if (r == raster && a.rotation == ImageRotation::r0 && !a.flipH && !a.flipV && !tone && !a.equalize && !(a.sharpen > 0))
        return raster;
    r = transformed(r, a.rotation, a.flipH, a.flipV);
    if (a.equalize)
        r = equalized(r);
    if (tone)
        r = mappedThrough(r, a.toneLut());
    if (a.sharpen > 0)
        r = sharpened(r, a.sharpen);
    return r;
}

// The box downscale of RgbaRaster::downscaled and Gray16Raster::downscaled, one thread.
struct Blocks {
    int outWidth = 0;
    int outHeight = 0;
    std::vector<std::pair<int, int>> rows;
    std::vector<std::pair<int, int>> cols;
};

inline Blocks blocksFor(int width, int height, int maxSide)
{
    Blocks b;
    std::tie(b.outWidth, b.outHeight) = RgbaRaster::downscaledSize(width, height, maxSide);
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

inline QByteArray downscaledRgba(const RgbaRaster &r, const Blocks &b)
{
    QByteArray out(qsizetype(b.outWidth) * b.outHeight * 4, Qt::Uninitialized);
    auto *o = reinterpret_cast<std::uint8_t *>(out.data());
    const auto *s = reinterpret_cast<const std::uint8_t *>(r.rgba().constData());
    for (int j = 0; j < b.outHeight; ++j) {
        const auto [y0, y1] = b.rows[j];
        for (int i = 0; i < b.outWidth; ++i) {
            const auto [x0, x1] = b.cols[i];
            quint64 sum[4] = {0, 0, 0, 0};
            for (int y = y0; y < y1; ++y) {
                const std::uint8_t *p = s + (qsizetype(y) * r.width() + x0) * 4;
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
    return out;
}

inline RasterPtr downscaled(const RasterPtr &raster, int maxSide)
{
    const int m = std::max(raster->width(), raster->height());
    if (maxSide >= m || m == 0)
        return raster;
    const Blocks b = blocksFor(raster->width(), raster->height(), maxSide);
    QByteArray preview = downscaledRgba(*raster, b);
    const Gray16Raster *g = asGray16(raster);
    if (!g)
        return RgbaRaster::make(b.outWidth, b.outHeight, std::move(preview));
    std::vector<quint16> out(size_t(b.outWidth) * b.outHeight);
    size_t k = 0;
    for (int j = 0; j < b.outHeight; ++j) {
        const auto [y0, y1] = b.rows[j];
        for (int i = 0; i < b.outWidth; ++i) {
            const auto [x0, x1] = b.cols[i];
            quint64 sum = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    sum += g->samples()[size_t(y) * g->width() + x];
            const quint64 count = quint64(std::max(0, y1 - y0)) * quint64(std::max(0, x1 - x0));
            out[k++] = count == 0 ? 0 : static_cast<quint16>(sum / count);
        }
    }
    return std::make_shared<const Gray16Raster>(b.outWidth, b.outHeight, std::move(out), std::move(preview),
                                                g->autoLow(), g->autoHigh(), g->minValue(), g->maxValue());
}

} // namespace orvik::reference
