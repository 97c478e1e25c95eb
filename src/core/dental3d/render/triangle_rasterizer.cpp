#include "core/dental3d/render/triangle_rasterizer.h"

#include "core/errors/app_exception.h"
#include "core/imaging/parallel_bands.h"

#include <algorithm>
#include <cmath>

namespace orvik {

namespace {

struct Edge {
    // Endpoints in a canonical order so that two triangles sharing the edge compute exactly
    // negated values at every pixel.
    double px, py, dx, dy;
    double sign;
    bool owner; // a pixel exactly on the edge is drawn

    static Edge of(double x0, double y0, double x1, double y1)
    {
        const bool swapped = x1 < x0 || (x1 == x0 && y1 < y0);
        Edge e{};
        e.px = swapped ? x1 : x0;
        e.py = swapped ? y1 : y0;
        e.dx = swapped ? x0 - x1 : x1 - x0;
        e.dy = swapped ? y0 - y1 : y1 - y0;
        e.sign = swapped ? -1 : 1;
        const double ddx = x1 - x0, ddy = y1 - y0;
        e.owner = ddy < 0 || (ddy == 0 && ddx > 0);
        return e;
    }

    bool inside(double value) const { return (value > 0) | ((value == 0) & owner); }
};

// std::llround without the library call: the same value for every finite x below 2^62 (x minus its
// truncation is exact there), the library's own for the rest.
inline std::int64_t roundHalfAway(double x)
{
    if (!(std::abs(x) < 4.6e18))
        return std::llround(x);
    const auto whole = static_cast<std::int64_t>(x);
    const double part = x - static_cast<double>(whole);
    return whole + std::int64_t(part >= 0.5) - std::int64_t(part <= -0.5); // no branch: these are random
}

int channelOf(Argb c, int shift)
{
    return static_cast<int>((c >> shift) & 0xFF);
}

// x / 255 rounded to nearest for each of the two 16-bit lanes of x (bits 0-15 and 16-31), exact for lanes
// up to 255 × 255.
inline std::uint32_t div255Lanes(std::uint32_t x)
{
    x += 0x00800080u;
    return ((x + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// Source-over of a premultiplied destination by (a, r, g, b), 0 < a < 255, with the source's premultiplied
// channels given as `source` (alpha a, each colour c × a / 255 rounded). Each channel is
// source + dst × (255 − a) / 255 rounded, which stays within 255 (both parts are bounded by a and 255 − a),
// so two channels go through one multiply.
inline QRgb over(QRgb dst, QRgb source, std::uint32_t inv)
{
    const std::uint32_t rb = div255Lanes((dst & 0x00FF00FFu) * inv);
    const std::uint32_t ag = div255Lanes(((dst >> 8) & 0x00FF00FFu) * inv);
    return source + (rb | (ag << 8));
}

// The premultiplied source pixel of colour (r, g, b) at alpha a: a itself, and each colour × a / 255 rounded.
inline QRgb premultiplied(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    const std::uint32_t rb = div255Lanes(((r << 16) | b) * a);
    const std::uint32_t ag = div255Lanes(((255u << 16) | g) * a); // 255 × a / 255 is a exactly
    return rb | (ag << 8);
}

// One triangle set up for drawing: its edges, its channel planes and the rows it may cover.
struct Setup {
    Edge edges[3];
    double slope[3]; // -sign * dy: an edge's value grows by this a pixel to the right
    double atZero[3]; // dy * (0 - px), the x part of an edge's value at x = 0
    int leftFirst[3]; // the edges in the order the ends are tested: those that bound the span on that side first
    int rightFirst[3];
    int lefts = 0, rights = 0; // how many edges bound the span on the left (slope > 0) and on the right (< 0)
    int level = -1; // an edge along the row (slope 0), if any
    double minX = 0, maxX = 0;
    double gx[4], gy[4], g0[4];
    std::int64_t step[4];
    Argb color = 0; // the colour of a flat triangle
    bool flat = false;
    bool opaque = false;
};

struct Rows {
    int first = 0;
    int last = -1; // none when last < first
};

// The setup of a triangle and its rows in the image; no rows when it draws nothing.
Rows prepare(int width, int height, const double xsIn[3], const double ysIn[3], const Argb colorsIn[3], Setup &t)
{
    if (width <= 0 || height <= 0)
        return {};
    double xs[3] = {xsIn[0], xsIn[1], xsIn[2]};
    double ys[3] = {ysIn[0], ysIn[1], ysIn[2]};
    Argb cs[3] = {colorsIn[0], colorsIn[1], colorsIn[2]};
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(xs[k]) || !std::isfinite(ys[k]))
            return {};
    double area = (xs[1] - xs[0]) * (ys[2] - ys[0]) - (xs[2] - xs[0]) * (ys[1] - ys[0]);
    if (!(std::abs(area) > 0) || !std::isfinite(area))
        return {};
    if (area < 0) {
        std::swap(xs[1], xs[2]);
        std::swap(ys[1], ys[2]);
        std::swap(cs[1], cs[2]);
        area = -area;
    }
    const double minY = std::clamp(std::min({ys[0], ys[1], ys[2]}), -1.0, height + 1.0);
    const double maxY = std::clamp(std::max({ys[0], ys[1], ys[2]}), -1.0, height + 1.0);
    Rows rows;
    rows.first = std::max(0, static_cast<int>(std::ceil(minY - 0.5)));
    rows.last = std::min(height - 1, static_cast<int>(std::floor(maxY - 0.5)));
    t.minX = std::clamp(std::min({xs[0], xs[1], xs[2]}), -1.0, width + 1.0);
    t.maxX = std::clamp(std::max({xs[0], xs[1], xs[2]}), -1.0, width + 1.0);
    if (rows.first > rows.last || t.maxX < 0 || t.minX > width)
        return {};
    // Edge k lies opposite vertex k, so its value over the area is that vertex's weight.
    t.edges[0] = Edge::of(xs[1], ys[1], xs[2], ys[2]);
    t.edges[1] = Edge::of(xs[2], ys[2], xs[0], ys[0]);
    t.edges[2] = Edge::of(xs[0], ys[0], xs[1], ys[1]);
    int left = 0, right = 0;
    for (int e = 0; e < 3; ++e) {
        t.slope[e] = -t.edges[e].sign * t.edges[e].dy;
        t.atZero[e] = t.edges[e].dy * (0 - t.edges[e].px);
        if (t.slope[e] > 0)
            t.leftFirst[left++] = e;
        if (t.slope[e] < 0)
            t.rightFirst[right++] = e;
    }
    t.lefts = left;
    t.rights = right;
    t.level = -1;
    for (int e = 0; e < 3; ++e) {
        if (!(t.slope[e] > 0))
            t.leftFirst[left++] = e;
        if (!(t.slope[e] < 0))
            t.rightFirst[right++] = e;
        if (t.slope[e] == 0)
            t.level = e;
    }

    t.flat = cs[0] == cs[1] && cs[1] == cs[2];
    t.opaque = (cs[0] >> 24) == 255 && (cs[1] >> 24) == 255 && (cs[2] >> 24) == 255;
    t.color = cs[0];
    if (t.flat)
        return rows;
    // Each channel is a plane over the screen: value = gx * x + gy * y + g0, from the vertex weights.
    // The weights are the edge values over the area; edges are linear, so are the channels.
    const int shifts[4] = {24, 16, 8, 0};
    for (int k = 0; k < 4; ++k) {
        const double cv[3] = {double(channelOf(cs[0], shifts[k])), double(channelOf(cs[1], shifts[k])),
                              double(channelOf(cs[2], shifts[k]))};
        double ax = 0, ay = 0, a0 = 0;
        for (int e = 0; e < 3; ++e) {
            // value of edge e = sign * (dx * (y - py) - dy * (x - px))
            const Edge &ed = t.edges[e];
            const double wx = -ed.sign * ed.dy, wy = ed.sign * ed.dx;
            const double w0 = ed.sign * (ed.dy * ed.px - ed.dx * ed.py);
            ax += cv[e] * wx;
            ay += cv[e] * wy;
            a0 += cv[e] * w0;
        }
        t.gx[k] = ax / area;
        t.gy[k] = ay / area;
        t.g0[k] = a0 / area;
        t.step[k] = roundHalfAway(t.gx[k] * 65536.0);
    }
    return rows;
}

inline int level(std::int64_t f)
{
    const std::int64_t v = f >> 16;
    if (static_cast<std::uint64_t>(v) <= 255) // the usual case: one test
        return static_cast<int>(v);
    return v < 0 ? 0 : 255;
}

// std::ceil and std::floor of a value already bounded to a few pixels beyond the image, as integers.
inline int ceilOf(double x)
{
    const int t = static_cast<int>(x);
    return t < x ? t + 1 : t;
}

inline int floorOf(double x)
{
    const int t = static_cast<int>(x);
    return t > x ? t - 1 : t;
}

// Rows [rowFrom, rowTo] of a prepared triangle into the image's pixels (`stride` pixels a line).
void drawRows(QRgb *bits, qsizetype stride, int width, const Setup &t, int rowFrom, int rowTo)
{
    const Edge *edges = t.edges;
    const std::uint32_t flatA = std::uint32_t(channelOf(t.color, 24));
    const QRgb flatSource = premultiplied(flatA, std::uint32_t(channelOf(t.color, 16)),
                                          std::uint32_t(channelOf(t.color, 8)), std::uint32_t(channelOf(t.color, 0)));
    const std::uint32_t flatInv = 255 - flatA;

    for (int row = rowFrom; row <= rowTo; ++row) {
        const double yc = row + 0.5;
        // Each edge's value is sign * (dx * (y - py) - dy * (x - px)); its y part is the row's.
        double rowPart[3];
        for (int e = 0; e < 3; ++e)
            rowPart[e] = edges[e].dx * (yc - edges[e].py);
        auto edgeInside = [&](int e, double xc) {
            return edges[e].inside(edges[e].sign * (rowPart[e] - edges[e].dy * (xc - edges[e].px)));
        };
        // Along a row each computed edge value is monotonic in x (every step of it is a rounded operation that
        // keeps order), so the pixels inside an edge are a half-row: those of the edges rising to the right
        // (left ends) start somewhere, those falling (right ends) stop somewhere, an edge along the row is the
        // same everywhere. The inside of the row is one interval, whose left end only the rising edges decide
        // and whose right end only the falling ones: the pixels the test of all three edges would find.
        auto sideInside = [&](double xc, const int *order, int count) {
            for (int i = 0; i < count; ++i)
                if (!edgeInside(order[i], xc))
                    return false;
            return true;
        };
        // The span where every edge is non-negative, widened by a pixel; the exact test then
        // settles its two ends, so the middle needs no test. (value = slope * x + value at x = 0.)
        auto atZero = [&](int e) { return edges[e].sign * (rowPart[e] - t.atZero[e]); };
        double lo = t.minX, hi = t.maxX;
        for (int i = 0; i < t.lefts; ++i)
            lo = std::max(lo, -atZero(t.leftFirst[i]) / t.slope[t.leftFirst[i]]);
        for (int i = 0; i < t.rights; ++i)
            hi = std::min(hi, -atZero(t.rightFirst[i]) / t.slope[t.rightFirst[i]]);
        if ((t.level >= 0 && !edgeInside(t.level, 0.5)) || !(lo <= hi + 2))
            continue;
        lo = std::clamp(lo, -2.0, width + 2.0);
        hi = std::clamp(hi, -2.0, width + 2.0);
        int first = std::max(0, ceilOf(lo - 0.5) - 1);
        int last = std::min(width - 1, floorOf(hi - 0.5) + 1);
        while (first <= last && !sideInside(first + 0.5, t.leftFirst, t.lefts))
            ++first;
        while (last >= first && !sideInside(last + 0.5, t.rightFirst, t.rights))
            --last;
        if (first > last)
            continue;
        QRgb *line = bits + qsizetype(row) * stride + first;
        const int count = last - first + 1;
        if (t.flat) {
            if (flatA == 0)
                continue;
            if (flatA == 255) {
                const QRgb c = t.opaque ? static_cast<QRgb>(t.color) : (0xFF000000u | (t.color & 0x00FFFFFFu));
                std::fill(line, line + count, c);
            } else {
                for (int i = 0; i < count; ++i)
                    line[i] = over(line[i], flatSource, flatInv);
            }
            continue;
        }
        // Channels step in 16.16 fixed point along the row; the drift over a row stays far below
        // one level.
        const double xc = first + 0.5;
        std::int64_t v[4];
        for (int k = t.opaque ? 1 : 0; k < 4; ++k) // an opaque row needs no alpha
            v[k] = roundHalfAway((t.gx[k] * xc + t.gy[k] * yc + t.g0[k] + 0.5) * 65536.0);
        const std::int64_t *step = t.step;
        if (t.opaque) {
            for (int i = 0; i < count; ++i) {
                line[i] = 0xFF000000u | (static_cast<QRgb>(level(v[1])) << 16) | (static_cast<QRgb>(level(v[2])) << 8)
                    | static_cast<QRgb>(level(v[3]));
                v[1] += step[1];
                v[2] += step[2];
                v[3] += step[3];
            }
            continue;
        }
        if (step[0] == 0) {
            // One alpha along the row (an object's translucency is its own).
            const int a = level(v[0]);
            if (a == 0)
                continue;
            if (a == 255) {
                for (int i = 0; i < count; ++i) {
                    line[i] = 0xFF000000u | (static_cast<QRgb>(level(v[1])) << 16)
                        | (static_cast<QRgb>(level(v[2])) << 8) | static_cast<QRgb>(level(v[3]));
                    v[1] += step[1];
                    v[2] += step[2];
                    v[3] += step[3];
                }
                continue;
            }
            const std::uint32_t alpha = std::uint32_t(a), inv = 255 - alpha;
            for (int i = 0; i < count; ++i) {
                const QRgb source = premultiplied(alpha, std::uint32_t(level(v[1])), std::uint32_t(level(v[2])),
                                                  std::uint32_t(level(v[3])));
                line[i] = over(line[i], source, inv);
                v[1] += step[1];
                v[2] += step[2];
                v[3] += step[3];
            }
            continue;
        }
        for (int i = 0; i < count; ++i) {
            const int a = level(v[0]);
            if (a >= 255)
                line[i] = 0xFF000000u | (static_cast<QRgb>(level(v[1])) << 16) | (static_cast<QRgb>(level(v[2])) << 8)
                    | static_cast<QRgb>(level(v[3]));
            else if (a > 0)
                line[i] = over(line[i],
                               premultiplied(std::uint32_t(a), std::uint32_t(level(v[1])), std::uint32_t(level(v[2])),
                                             std::uint32_t(level(v[3]))),
                               255 - std::uint32_t(a));
            for (int k = 0; k < 4; ++k)
                v[k] += step[k];
        }
    }
}

} // namespace

void TriangleRasterizer::drawTriangle(QImage &image, const double xs[3], const double ys[3], const Argb colors[3])
{
    if (image.width() <= 0 || image.height() <= 0)
        return;
    Setup t;
    const Rows rows = prepare(image.width(), image.height(), xs, ys, colors, t);
    if (rows.first > rows.last)
        return;
    drawRows(reinterpret_cast<QRgb *>(image.bits()), image.bytesPerLine() / 4, image.width(), t, rows.first, rows.last);
}

void TriangleRasterizer::draw(QImage &image, const std::vector<DrawBatch> &batches)
{
    drawOver(image, batches, std::nullopt);
}

void TriangleRasterizer::draw(QImage &image, const std::vector<DrawBatch> &batches, QRgb ground)
{
    drawOver(image, batches, ground);
}

void TriangleRasterizer::drawOver(QImage &image, const std::vector<DrawBatch> &batches, std::optional<QRgb> ground)
{
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        throw AppException(QStringLiteral("Triangles are drawn only into a premultiplied ARGB32 image"));
    size_t triangles = 0;
    for (const DrawBatch &b : batches) {
        const size_t vertices = b.positions.size() / 2;
        if (b.positions.size() % 2 != 0 || b.colors.size() != vertices || b.indices.size() % 3 != 0)
            throw AppException(QStringLiteral("A triangle batch's positions, colours and indices do not match"));
        for (std::uint16_t i : b.indices)
            if (i >= vertices)
                throw AppException(QStringLiteral("A triangle batch refers to vertex %1 of %2").arg(i).arg(vertices));
        triangles += b.indices.size() / 3;
    }
    const int width = image.width(), height = image.height();
    if (width <= 0 || height <= 0)
        return;
    if (triangles == 0 || height < 16) {
        if (ground)
            image.fill(*ground);
        if (triangles == 0)
            return;
    }

    QRgb *bits = reinterpret_cast<QRgb *>(image.bits());
    const qsizetype stride = image.bytesPerLine() / 4;
    if (height < 16) {
        // A few rows: each triangle set up and drawn at once.
        for (const DrawBatch &b : batches)
            for (size_t t = 0; t + 2 < b.indices.size(); t += 3) {
                double xs[3], ys[3];
                Argb cs[3];
                for (size_t k = 0; k < 3; ++k) {
                    const size_t v = b.indices[t + k];
                    xs[k] = b.positions[2 * v];
                    ys[k] = b.positions[2 * v + 1];
                    cs[k] = b.colors[v];
                }
                Setup setup;
                const Rows r = prepare(width, height, xs, ys, cs, setup);
                if (r.first <= r.last)
                    drawRows(bits, stride, width, setup, r.first, r.last);
            }
        return;
    }
    // Every triangle is set up once, in batch and triangle order, by bands of triangles. The set-ups live in
    // buffers this thread keeps from frame to frame: a fresh few megabytes a frame would cost their page
    // faults every time.
    struct Source {
        const DrawBatch *batch;
        size_t first;
    };
    struct Scratch {
        std::vector<Source> where;
        std::vector<Setup> setups;
        std::vector<Rows> rows;
    };
    thread_local Scratch scratch;
    std::vector<Source> &where = scratch.where;
    where.clear();
    for (const DrawBatch &b : batches)
        for (size_t t = 0; t + 2 < b.indices.size(); t += 3)
            where.push_back({&b, t});
    const int count = static_cast<int>(where.size());
    if (scratch.setups.size() < where.size()) {
        scratch.setups.resize(where.size());
        scratch.rows.resize(where.size());
    }
    std::vector<Setup> &setups = scratch.setups;
    std::vector<Rows> &rows = scratch.rows;
    forEachBand(count, parallelBands(), 256, [&](int, int first, int end) {
        for (int i = first; i < end; ++i) {
            const DrawBatch &b = *where[size_t(i)].batch;
            double xs[3], ys[3];
            Argb cs[3];
            for (size_t k = 0; k < 3; ++k) {
                const size_t v = b.indices[where[size_t(i)].first + k];
                xs[k] = b.positions[2 * v];
                ys[k] = b.positions[2 * v + 1];
                cs[k] = b.colors[v];
            }
            rows[size_t(i)] = prepare(width, height, xs, ys, cs, setups[size_t(i)]);
        }
    });

    // Then bands of rows: each draws every triangle's rows inside it, in order, so every pixel sees the same
    // blends in the same order as one pass would give it.
    // Bands of at most 16 rows (120 KB of a full-HD image, which stays in the cache while every triangle of the
    // band is drawn into it: drawing a whole frame triangle by triangle goes to memory for each) and about six a
    // thread, one thread included.
    const int bands = std::max(1, std::min(std::max(parallelBands() * 6, (height + 15) / 16), height / 8));
    forEachBand(height, bands, 8, [&](int, int rowFrom, int rowEnd) {
        if (ground)
            for (int row = rowFrom; row < rowEnd; ++row)
                std::fill(bits + qsizetype(row) * stride, bits + qsizetype(row) * stride + width, *ground);
        for (size_t i = 0; i < size_t(count); ++i) {
            const Rows r = rows[i];
            const int from = std::max(r.first, rowFrom), to = std::min(r.last, rowEnd - 1);
            if (from <= to)
                drawRows(bits, stride, width, setups[i], from, to);
        }
    });
}

} // namespace orvik
