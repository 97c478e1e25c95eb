#pragma once

// TriangleRasterizer as it was before the banded, packed rasteriser: the reference its images are compared
// with, and the "before" figure of SceneBenchmark. Kept verbatim apart from being free functions here; not to
// be changed with the rasteriser.

#include "core/dental3d/scene_renderer.h"
#include "core/errors/app_exception.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace orvik::reference {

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

    double at(double x, double y) const { return sign * (dx * (y - py) - dy * (x - px)); }
    bool inside(double value) const { return value > 0 || (value == 0 && owner); }
};

inline int channel(Argb c, int shift)
{
    return static_cast<int>((c >> shift) & 0xFF);
}

// x / 255 rounded to nearest, exact for 0 <= x <= 255 * 255.
inline int div255(int x)
{
    x += 128;
    return (x + (x >> 8)) >> 8;
}

inline void blend(QRgb &dst, int a, int r, int g, int b)
{
    if (a <= 0)
        return;
    if (a >= 255) {
        dst = 0xFF000000u | (static_cast<QRgb>(r) << 16) | (static_cast<QRgb>(g) << 8) | static_cast<QRgb>(b);
        return;
    }
    const int inv = 255 - a;
    const QRgb d = dst;
    auto mix = [&](int src, int shift) {
        const int s = div255(src * a);
        const int dc = static_cast<int>((d >> shift) & 0xFF);
        return static_cast<QRgb>(std::min(255, s + div255(dc * inv))) << shift;
    };
    const QRgb outA = static_cast<QRgb>(std::min(255, a + div255(static_cast<int>(d >> 24) * inv))) << 24;
    dst = outA | mix(r, 16) | mix(g, 8) | mix(b, 0);
}

inline void drawTriangle(QImage &image, const double xsIn[3], const double ysIn[3], const Argb colorsIn[3])
{
    const int width = image.width(), height = image.height();
    if (width <= 0 || height <= 0)
        return;
    double xs[3] = {xsIn[0], xsIn[1], xsIn[2]};
    double ys[3] = {ysIn[0], ysIn[1], ysIn[2]};
    Argb cs[3] = {colorsIn[0], colorsIn[1], colorsIn[2]};
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(xs[k]) || !std::isfinite(ys[k]))
            return;
    double area = (xs[1] - xs[0]) * (ys[2] - ys[0]) - (xs[2] - xs[0]) * (ys[1] - ys[0]);
    if (!(std::abs(area) > 0) || !std::isfinite(area))
        return;
    if (area < 0) {
        std::swap(xs[1], xs[2]);
        std::swap(ys[1], ys[2]);
        std::swap(cs[1], cs[2]);
        area = -area;
    }
    // Edge k lies opposite vertex k, so its value over the area is that vertex's weight.
    const Edge edges[3] = {Edge::of(xs[1], ys[1], xs[2], ys[2]), Edge::of(xs[2], ys[2], xs[0], ys[0]),
                           Edge::of(xs[0], ys[0], xs[1], ys[1])};

    const double minY = std::clamp(std::min({ys[0], ys[1], ys[2]}), -1.0, height + 1.0);
    const double maxY = std::clamp(std::max({ys[0], ys[1], ys[2]}), -1.0, height + 1.0);
    const double minX = std::clamp(std::min({xs[0], xs[1], xs[2]}), -1.0, width + 1.0);
    const double maxX = std::clamp(std::max({xs[0], xs[1], xs[2]}), -1.0, width + 1.0);
    const int rowFirst = std::max(0, static_cast<int>(std::ceil(minY - 0.5)));
    const int rowLast = std::min(height - 1, static_cast<int>(std::floor(maxY - 0.5)));

    // Each channel is a plane over the screen: value = gx * x + gy * y + g0, from the vertex weights.
    // The weights are the edge values over the area; edges are linear, so are the channels.
    double gx[4], gy[4], g0[4];
    const int shifts[4] = {24, 16, 8, 0};
    for (int k = 0; k < 4; ++k) {
        const double c0 = channel(cs[0], shifts[k]), c1 = channel(cs[1], shifts[k]), c2 = channel(cs[2], shifts[k]);
        double ax = 0, ay = 0, a0 = 0;
        const double cv[3] = {c0, c1, c2};
        for (int e = 0; e < 3; ++e) {
            // value of edge e = sign * (dx * (y - py) - dy * (x - px))
            const Edge &ed = edges[e];
            const double wx = -ed.sign * ed.dy, wy = ed.sign * ed.dx;
            const double w0 = ed.sign * (ed.dy * ed.px - ed.dx * ed.py);
            ax += cv[e] * wx;
            ay += cv[e] * wy;
            a0 += cv[e] * w0;
        }
        gx[k] = ax / area;
        gy[k] = ay / area;
        g0[k] = a0 / area;
    }
    const bool flat = cs[0] == cs[1] && cs[1] == cs[2];
    const bool opaque = (cs[0] >> 24) == 255 && (cs[1] >> 24) == 255 && (cs[2] >> 24) == 255;
    const bool flatOpaque = flat && opaque;
    const int flatA = channel(cs[0], 24), flatR = channel(cs[0], 16), flatG = channel(cs[0], 8),
              flatB = channel(cs[0], 0);

    auto insideAt = [&](double xc, double yc) {
        return edges[0].inside(edges[0].at(xc, yc)) && edges[1].inside(edges[1].at(xc, yc))
            && edges[2].inside(edges[2].at(xc, yc));
    };

    for (int row = rowFirst; row <= rowLast; ++row) {
        const double yc = row + 0.5;
        // The span where every edge is non-negative, widened by a pixel; the exact test then
        // settles its two ends. The inside of a row is one interval, so the middle needs no test.
        double lo = minX, hi = maxX;
        bool empty = false;
        for (const Edge &e : edges) {
            const double a = -e.sign * e.dy; // value = a * x + (value at x = 0)
            const double v0 = e.at(0, yc);
            if (a > 0)
                lo = std::max(lo, -v0 / a);
            else if (a < 0)
                hi = std::min(hi, -v0 / a);
            else if (v0 < 0)
                empty = true;
        }
        if (empty || !(lo <= hi + 2))
            continue;
        lo = std::clamp(lo, -2.0, width + 2.0);
        hi = std::clamp(hi, -2.0, width + 2.0);
        int first = std::max(0, static_cast<int>(std::ceil(lo - 0.5)) - 1);
        int last = std::min(width - 1, static_cast<int>(std::floor(hi - 0.5)) + 1);
        while (first <= last && !insideAt(first + 0.5, yc))
            ++first;
        while (last >= first && !insideAt(last + 0.5, yc))
            --last;
        if (first > last)
            continue;
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(row)) + first;
        const int count = last - first + 1;
        if (flat) {
            if (flatOpaque)
                std::fill(line, line + count, static_cast<QRgb>(cs[0]));
            else
                for (int i = 0; i < count; ++i)
                    blend(line[i], flatA, flatR, flatG, flatB);
            continue;
        }
        // Channels step in 16.16 fixed point along the row; the drift over a row stays far below
        // one level.
        const double xc = first + 0.5;
        std::int64_t v[4], step[4];
        for (int k = 0; k < 4; ++k) {
            v[k] = std::llround((gx[k] * xc + gy[k] * yc + g0[k] + 0.5) * 65536.0);
            step[k] = std::llround(gx[k] * 65536.0);
        }
        auto level = [](std::int64_t f) { return static_cast<int>(std::clamp<std::int64_t>(f >> 16, 0, 255)); };
        if (opaque) {
            for (int i = 0; i < count; ++i) {
                line[i] = 0xFF000000u | (static_cast<QRgb>(level(v[1])) << 16) | (static_cast<QRgb>(level(v[2])) << 8)
                    | static_cast<QRgb>(level(v[3]));
                v[1] += step[1];
                v[2] += step[2];
                v[3] += step[3];
            }
            continue;
        }
        for (int i = 0; i < count; ++i) {
            blend(line[i], level(v[0]), level(v[1]), level(v[2]), level(v[3]));
            for (int k = 0; k < 4; ++k)
                v[k] += step[k];
        }
    }
}

inline void draw(QImage &image, const std::vector<DrawBatch> &batches)
{
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        throw AppException(QStringLiteral("Triangles are drawn only into a premultiplied ARGB32 image"));
    for (const DrawBatch &b : batches) {
        const size_t vertices = b.positions.size() / 2;
        if (b.positions.size() % 2 != 0 || b.colors.size() != vertices || b.indices.size() % 3 != 0)
            throw AppException(QStringLiteral("A triangle batch's positions, colours and indices do not match"));
        for (std::uint16_t i : b.indices)
            if (i >= vertices)
                throw AppException(QStringLiteral("A triangle batch refers to vertex %1 of %2").arg(i).arg(vertices));
    }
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
            drawTriangle(image, xs, ys, cs);
        }
}

} // namespace orvik::reference
