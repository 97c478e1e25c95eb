// renderRaster: the window, flips, rotation, equalisation, tone table and sharpening of a film in one pass
// over its pixels (two with sharpening), split across the worker threads by bands of output rows. Every
// step is the one the raster operations take one after another (RgbaRaster::transformed, equalized,
// mappedThrough, sharpened and Gray16Raster::windowed), composed: the per-value steps (window,
// equalisation, tone) become one table, applied while the pixels are moved to their turned place.

#include "core/imaging/image_adjustments.h"
#include "core/imaging/parallel_bands.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace orvik {

namespace {

// The same rounding and bounds as the raster operations' own.
std::uint8_t pipelineByte(double v)
{
    if (!(v > 0))
        return 0;
    if (v >= 255)
        return 255;
    return static_cast<std::uint8_t>(std::round(v));
}

struct Px {
    std::uint8_t r, g, b, a;
};
static_assert(sizeof(Px) == 4);

constexpr int kRowsPerBand = 16;
constexpr int kTile = 64;

// Where output pixel (x, y) comes from: source index = base + x * stepX + y * stepY. The flips come
// first, then the clockwise turn, as in RgbaRaster::transformed.
struct Placement {
    int outWidth = 0;
    int outHeight = 0;
    qint64 base = 0;
    qint64 stepX = 0;
    qint64 stepY = 0;

    static Placement of(int w, int h, ImageRotation rotation, bool flipH, bool flipV)
    {
        const bool swap = rotation == ImageRotation::r90 || rotation == ImageRotation::r270;
        auto source = [&](qint64 dx, qint64 dy) {
            qint64 xf = dx, yf = dy;
            switch (rotation) {
            case ImageRotation::r0: break;
            case ImageRotation::r90:
                xf = dy;
                yf = h - 1 - dx;
                break;
            case ImageRotation::r180:
                xf = w - 1 - dx;
                yf = h - 1 - dy;
                break;
            case ImageRotation::r270:
                xf = w - 1 - dy;
                yf = dx;
                break;
            }
            const qint64 x = flipH ? w - 1 - xf : xf;
            const qint64 y = flipV ? h - 1 - yf : yf;
            return y * w + x;
        };
        Placement p;
        p.outWidth = swap ? h : w;
        p.outHeight = swap ? w : h;
        p.base = source(0, 0);
        p.stepX = source(1, 0) - p.base;
        p.stepY = source(0, 1) - p.base;
        return p;
    }
};

// out[y][x] = map(in[source of (x, y)]) for the output rows [y0, y1); a turned source is walked in
// tiles so its columns stay in the cache.
template <typename In, typename Out, typename Map>
void place(const In *in, Out *out, const Placement &p, int y0, int y1, Map map)
{
    const int w = p.outWidth;
    if (p.stepX == 1 || p.stepX == -1) {
        for (int y = y0; y < y1; ++y) {
            const In *s = in + p.base + y * p.stepY;
            Out *o = out + qsizetype(y) * w;
            if (p.stepX == 1)
                for (int x = 0; x < w; ++x)
                    o[x] = map(s[x]);
            else
                for (int x = 0; x < w; ++x)
                    o[x] = map(s[-x]);
        }
        return;
    }
    for (int ty = y0; ty < y1; ty += kTile) {
        const int tyEnd = std::min(y1, ty + kTile);
        for (int tx = 0; tx < w; tx += kTile) {
            const int txEnd = std::min(w, tx + kTile);
            for (int y = ty; y < tyEnd; ++y) {
                const In *s = in + p.base + y * p.stepY;
                Out *o = out + qsizetype(y) * w;
                for (int x = tx; x < txEnd; ++x)
                    o[x] = map(s[x * p.stepX]);
            }
        }
    }
}

std::uint32_t greyPixel(std::uint8_t v)
{
    const Px px{v, v, v, 255};
    std::uint32_t u;
    std::memcpy(&u, &px, 4);
    return u;
}

// The division tables of the 3 × 3 mean: s / k for every sum of k values.
struct MeanDivisions {
    std::array<std::vector<std::uint8_t>, 10> by;
    MeanDivisions()
    {
        for (int k : {1, 2, 3, 4, 6, 9}) {
            by[size_t(k)].resize(size_t(255 * k + 1));
            for (int s = 0; s <= 255 * k; ++s)
                by[size_t(k)][size_t(s)] = static_cast<std::uint8_t>(s / k);
        }
    }
    static const MeanDivisions &get()
    {
        static const MeanDivisions d;
        return d;
    }
};

// Unsharp masking of one channel as RgbaRaster::sharpened does it: v + (v − mean of the 3 × 3
// neighbourhood inside the image) × amount, through its 256 × 511 table. The channel is read at
// `stride` bytes a pixel from `in` and written through `write(index, value)`, for rows [y0, y1).
template <typename Write>
void sharpenRows(const std::uint8_t *in, int stride, int w, int h, const std::uint8_t *tone, int y0, int y1,
                 std::vector<std::uint16_t> &columns, Write write)
{
    const MeanDivisions &div = MeanDivisions::get();
    columns.resize(size_t(w));
    std::uint16_t *vs = columns.data();
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t *row = in + qsizetype(y) * w * stride;
        const std::uint8_t *up = y > 0 ? row - qsizetype(w) * stride : nullptr;
        const std::uint8_t *down = y < h - 1 ? row + qsizetype(w) * stride : nullptr;
        for (int x = 0; x < w; ++x) {
            int s = row[x * stride];
            if (up)
                s += up[x * stride];
            if (down)
                s += down[x * stride];
            vs[x] = static_cast<std::uint16_t>(s);
        }
        const int rowsUsed = 1 + (up ? 1 : 0) + (down ? 1 : 0);
        const qsizetype at = qsizetype(y) * w;
        auto one = [&](int x, int sum, int cols) {
            const int mean = div.by[size_t(rowsUsed * cols)][size_t(sum)];
            const int v = row[x * stride];
            write(at + x, tone[v * 511 + v - mean + 255]);
        };
        if (w == 1) {
            one(0, vs[0], 1);
            continue;
        }
        one(0, vs[0] + vs[1], 2);
        const std::uint8_t *inner = div.by[size_t(rowsUsed * 3)].data();
        for (int x = 1; x < w - 1; ++x) {
            const int mean = inner[vs[x - 1] + vs[x] + vs[x + 1]];
            const int v = row[x * stride];
            write(at + x, tone[v * 511 + v - mean + 255]);
        }
        one(w - 1, vs[w - 2] + vs[w - 1], 2);
    }
}

std::vector<std::uint8_t> sharpenTable(double amount)
{
    std::vector<std::uint8_t> tone(256 * 511);
    for (int v = 0; v < 256; ++v)
        for (int d = -255; d <= 255; ++d)
            tone[size_t(v * 511 + d + 255)] = pipelineByte(v + d * amount);
    return tone;
}

// The equalisation table of RgbaRaster::equalized for these luma counts over n pixels.
std::array<std::uint8_t, 256> equalizeTable(const std::array<quint64, 256> &bins, qint64 n)
{
    std::array<std::uint8_t, 256> table{};
    qint64 c = 0;
    qint64 m = -1;
    for (int i = 0; i < 256; ++i) {
        c += qint64(bins[size_t(i)]);
        if (m < 0 && bins[size_t(i)] > 0)
            m = c;
        if (n - m <= 0)
            table[size_t(i)] = static_cast<std::uint8_t>(i);
        else
            table[size_t(i)] = pipelineByte(double(c - m) / double(n - m) * 255.0);
    }
    return table;
}

// Counts of `value(i)` over [0, n), per band then summed.
template <typename Value>
std::array<quint64, 256> countValues(qsizetype n, Value value)
{
    const int bands = parallelBands();
    std::vector<std::array<quint64, 256>> partial(size_t(bands), std::array<quint64, 256>{});
    const qsizetype chunk = 1 << 16;
    const int chunks = int((n + chunk - 1) / chunk);
    forEachBand(chunks, bands, 1, [&](int band, int first, int end) {
        std::array<quint64, 256> &bins = partial[size_t(band)];
        for (qsizetype i = qsizetype(first) * chunk, last = std::min(n, qsizetype(end) * chunk); i < last; ++i)
            ++bins[value(i)];
    });
    std::array<quint64, 256> total{};
    for (const auto &bins : partial)
        for (size_t i = 0; i < 256; ++i)
            total[i] += bins[i];
    return total;
}

enum class SourceKind { window, grey, colour };

} // namespace

RasterPtr renderRaster(const RasterPtr &raster, const ImageAdjustments &adjustments)
{
    ImageAdjustments a = adjustments.normalized();
    // NaN counts as the field's default before any table is built.
    a.brightness = std::isnan(a.brightness) ? 0.0 : a.brightness;
    a.contrast = std::isnan(a.contrast) ? 1.0 : a.contrast;
    a.gamma = std::isnan(a.gamma) ? 1.0 : a.gamma;
    a.sharpen = std::isnan(a.sharpen) ? 0.0 : a.sharpen;
    if (!raster || a.isIdentity())
        return raster;
    const Gray16Raster *g = asGray16(raster);
    const bool window =
        g && a.windowLow && a.windowHigh && !(*a.windowLow == g->autoLow() && *a.windowHigh == g->autoHigh());
    const bool tone = a.brightness != 0.0 || a.contrast != 1.0 || a.gamma != 1.0 || a.invert;
    const bool turn = a.rotation != ImageRotation::r0 || a.flipH || a.flipV;
    const bool sharpen = a.sharpen > 0;
    if (!window && !turn && !tone && !a.equalize && !sharpen)
        return raster;

    const int w = raster->width();
    const int h = raster->height();
    const Placement p = Placement::of(w, h, a.rotation, a.flipH, a.flipV);
    const qsizetype n = qsizetype(w) * h;
    if (n == 0) // equalisation and sharpening keep an empty raster; a window, a turn or a tone make a new one
        return window || turn || tone ? RgbaRaster::make(p.outWidth, p.outHeight, QByteArray()) : raster;

    const auto *rgba = reinterpret_cast<const Px *>(raster->rgba().constData());
    SourceKind kind = SourceKind::window;
    std::vector<std::uint8_t> windowTable;
    if (window) {
        // Gray16Raster::windowToGray's table
        windowTable.resize(65536);
        const int low = *a.windowLow, high = *a.windowHigh;
        const double scale = 255.0 / (high - low);
        for (int v = 0; v < 65536; ++v)
            windowTable[size_t(v)] = v <= low ? 0
                : v >= high                   ? 255
                                              : static_cast<std::uint8_t>(std::round(scale * (v - low)));
    } else {
        // A grey opaque film (any 16-bit one's preview) is carried as one channel.
        std::atomic<bool> grey{true};
        const int chunks = int((n + 65535) / 65536);
        forEachBand(chunks, parallelBands(), 1, [&](int, int first, int end) {
            for (qsizetype i = qsizetype(first) * 65536, last = std::min(n, qsizetype(end) * 65536);
                 i < last && grey.load(std::memory_order_relaxed); ++i) {
                const Px px = rgba[i];
                if (px.r != px.g || px.r != px.b || px.a != 255)
                    grey.store(false, std::memory_order_relaxed);
            }
        });
        kind = grey.load() ? SourceKind::grey : SourceKind::colour;
    }

    // The per-value steps as one table: equalisation (of the untouched values: turning moves pixels, it
    // does not change how many have each value), then the tone table.
    std::array<std::uint8_t, 256> values{};
    for (int v = 0; v < 256; ++v)
        values[size_t(v)] = static_cast<std::uint8_t>(v);
    if (a.equalize) {
        std::array<quint64, 256> bins;
        const std::uint16_t *samples = window ? g->samples().data() : nullptr;
        const std::uint8_t *wt = windowTable.data();
        if (kind == SourceKind::window)
            bins = countValues(n, [&](qsizetype i) { return wt[samples[i]]; });
        else if (kind == SourceKind::grey)
            bins = countValues(n, [&](qsizetype i) { return rgba[i].r; });
        else
            bins = countValues(n, [&](qsizetype i) {
                const Px px = rgba[i];
                return std::clamp((299 * px.r + 587 * px.g + 114 * px.b) / 1000, 0, 255);
            });
        values = equalizeTable(bins, n);
    }
    if (tone) {
        const std::array<std::uint8_t, 256> lut = a.toneLut();
        for (auto &v : values)
            v = lut[v];
    }
    // A grey value as its RGBA pixel, through the table (greyOut) or as it is (greyPixels).
    std::array<std::uint32_t, 256> greyOut{};
    std::array<std::uint32_t, 256> greyPixels{};
    for (int v = 0; v < 256; ++v) {
        greyOut[size_t(v)] = greyPixel(values[size_t(v)]);
        greyPixels[size_t(v)] = greyPixel(static_cast<std::uint8_t>(v));
    }
    std::vector<std::uint8_t> sampleValues;
    if (kind == SourceKind::window) {
        sampleValues.resize(65536);
        for (size_t v = 0; v < 65536; ++v)
            sampleValues[v] = values[windowTable[v]];
    }

    QByteArray out(n * 4, Qt::Uninitialized);
    auto *out32 = reinterpret_cast<std::uint32_t *>(out.data());
    auto *outPx = reinterpret_cast<Px *>(out.data());
    const int bands = parallelBands() * 2;
    const std::uint8_t *sv = sampleValues.data();
    const std::uint32_t *go = greyOut.data();
    const std::uint32_t *gp = greyPixels.data();
    const std::uint8_t *vt = values.data();
    auto placeColour = [&](Px *into, int y0, int y1) {
        place(rgba, into, p, y0, y1, [vt](Px px) { return Px{vt[px.r], vt[px.g], vt[px.b], px.a}; });
    };

    if (!sharpen) {
        forEachBand(p.outHeight, bands, kRowsPerBand, [&](int, int y0, int y1) {
            if (kind == SourceKind::window)
                place(g->samples().data(), out32, p, y0, y1, [sv, gp](std::uint16_t s) { return gp[sv[s]]; });
            else if (kind == SourceKind::grey)
                place(rgba, out32, p, y0, y1, [go](Px px) { return go[px.r]; });
            else
                placeColour(outPx, y0, y1);
        });
        return RgbaRaster::make(p.outWidth, p.outHeight, std::move(out));
    }

    // Sharpening reads the placed, mapped pixels: a plane of one channel for grey films, else RGBA.
    const std::vector<std::uint8_t> sharpenTone = sharpenTable(a.sharpen);
    const int ow = p.outWidth, oh = p.outHeight;
    if (kind == SourceKind::colour) {
        std::vector<Px> placed(static_cast<size_t>(n));
        forEachBand(oh, bands, kRowsPerBand, [&](int, int y0, int y1) { placeColour(placed.data(), y0, y1); });
        const auto *bytes = reinterpret_cast<const std::uint8_t *>(placed.data());
        auto *o = reinterpret_cast<std::uint8_t *>(out.data());
        forEachBand(oh, bands, kRowsPerBand, [&](int, int y0, int y1) {
            std::vector<std::uint16_t> columns;
            for (int ch = 0; ch < 3; ++ch)
                sharpenRows(bytes + ch, 4, ow, oh, sharpenTone.data(), y0, y1, columns,
                            [o, ch](qsizetype i, std::uint8_t v) { o[i * 4 + ch] = v; });
            for (qsizetype i = qsizetype(y0) * ow, last = qsizetype(y1) * ow; i < last; ++i)
                o[i * 4 + 3] = placed[size_t(i)].a;
        });
        return RgbaRaster::make(ow, oh, std::move(out));
    }
    std::vector<std::uint8_t> plane(static_cast<size_t>(n));
    forEachBand(oh, bands, kRowsPerBand, [&](int, int y0, int y1) {
        if (kind == SourceKind::window)
            place(g->samples().data(), plane.data(), p, y0, y1, [sv](std::uint16_t s) { return sv[s]; });
        else
            place(rgba, plane.data(), p, y0, y1, [vt](Px px) { return vt[px.r]; });
    });
    forEachBand(oh, bands, kRowsPerBand, [&](int, int y0, int y1) {
        std::vector<std::uint16_t> columns;
        sharpenRows(plane.data(), 1, ow, oh, sharpenTone.data(), y0, y1, columns,
                    [out32, gp](qsizetype i, std::uint8_t v) { out32[i] = gp[v]; });
    });
    return RgbaRaster::make(ow, oh, std::move(out));
}

int displayMaxSide(int width, int height, ImageRotation rotation, int viewportWidth, int viewportHeight)
{
    const int longest = std::max(width, height);
    if (viewportWidth <= 0 || viewportHeight <= 0 || width <= 0 || height <= 0)
        return longest;
    const bool swap = rotation == ImageRotation::r90 || rotation == ImageRotation::r270;
    const double shownWidth = swap ? height : width;
    const double shownHeight = swap ? width : height;
    const double scale = std::min(viewportWidth / shownWidth, viewportHeight / shownHeight);
    if (scale >= 1)
        return longest;
    // The scale's rounding must not cost a pixel (1080 / 3000 × 4000 is 1440), nor the fit one.
    int side = std::max(1, int(std::floor(longest * scale + 1e-6)));
    while (side > 1) {
        const auto [w, h] = RgbaRaster::downscaledSize(width, height, side);
        if ((swap ? h : w) <= viewportWidth && (swap ? w : h) <= viewportHeight)
            break;
        --side;
    }
    return side;
}

} // namespace orvik
