#include "core/dental3d/tooth_generator.h"

#include "core/dental/tooth_anatomy.h"
#include "core/errors/app_exception.h"

#include <cmath>
#include <functional>
#include <optional>

namespace orvik {

namespace {

double smooth(double x)
{
    const double c = std::clamp(x, 0.0, 1.0);
    return c * c * (3 - 2 * c);
}

std::function<double(double)> bulge(double base, double peak, double end)
{
    return [=](double t) {
        if (t < peak)
            return base + (1 - base) * smooth(t / peak);
        return 1 - (1 - end) * smooth((t - peak) / (1 - peak));
    };
}

struct Profile {
    double exponent;
    double lingualScale;
    double wallFraction;
    double dome;
    std::function<double(double)> widthCurve;
    std::function<double(double)> depthCurve;
};

const Profile &profileOf(ToothKind kind)
{
    static const Profile incisor{
        2.2, 0.82, 0.96, 0.12, [](double t) { return 0.76 + 0.24 * smooth(t); }, bulge(0.92, 0.28, 0.16)};
    static const Profile canine{2.3, 0.88, 0.8, 0.3, bulge(0.86, 0.3, 0.55), bulge(0.9, 0.3, 0.4)};
    static const Profile premolar{2.6, 0.94, 0.82, 0.4, bulge(0.84, 0.35, 0.8), bulge(0.84, 0.35, 0.7)};
    static const Profile molar{3.0, 0.94, 0.82, 0.5, bulge(0.84, 0.35, 0.86), bulge(0.84, 0.35, 0.78)};
    switch (kind) {
    case ToothKind::centralIncisor:
    case ToothKind::lateralIncisor: return incisor;
    case ToothKind::canine: return canine;
    case ToothKind::firstPremolar:
    case ToothKind::secondPremolar: return premolar;
    default: return molar;
    }
}

double signOf(double v)
{
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

Vec3 superellipse(const Profile &p, double thetaDeg, double a, double b)
{
    const double c = std::cos(radians(thetaDeg));
    const double s = std::sin(radians(thetaDeg));
    const double x = a * signOf(c) * std::pow(std::abs(c), 2 / p.exponent);
    double y = b * signOf(s) * std::pow(std::abs(s), 2 / p.exponent);
    if (y < 0)
        y *= p.lingualScale;
    return {x, y, 0};
}

MeshRegion regionByAngle(double deg)
{
    if (deg >= 315 || deg < 45)
        return MeshRegion::mesial;
    if (deg < 135)
        return MeshRegion::buccal;
    if (deg < 225)
        return MeshRegion::distal;
    return MeshRegion::lingual;
}

struct Ring {
    std::vector<int> starts;
    std::vector<int> ends;
};

struct Context {
    const ToothGenerator &gen;
    const Profile &profile;
    MeshBuilder b;

    Ring ring(std::optional<MeshRegion> region, double halfDepth, double halfWidth, double z)
    {
        const int n = gen.segments;
        const double step = 360.0 / n;
        std::vector<MeshRegion> regions(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            regions[static_cast<size_t>(i)] = region ? *region : regionByAngle((i + 0.5) * step);
        auto at = [&](MeshRegion r, double deg) {
            Vec3 p = superellipse(profile, deg, halfWidth, halfDepth);
            return b.vertex(r, p.x, p.y, z);
        };
        Ring ring;
        ring.starts.resize(static_cast<size_t>(n));
        ring.ends.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const auto k = static_cast<size_t>(i);
            const MeshRegion r = regions[k];
            ring.starts[k] = i > 0 && regions[k - 1] == r ? ring.ends[k - 1] : at(r, i * step);
            ring.ends[k] = i == n - 1 && r == regions[0] ? ring.starts[0] : at(r, (i + 1) * step);
        }
        return ring;
    }

    void joinRings(const Ring &first, const Ring &second)
    {
        const int n = gen.segments;
        for (int i = 0; i < n; ++i) {
            const auto k = static_cast<size_t>(i);
            const int bb = first.starts[k], c = first.ends[k], d = second.ends[k], e = second.starts[k];
            const double m = radians((i + 0.5) * 360.0 / n);
            if (b.faceNormal(bb, c, d).dot({std::cos(m), std::sin(m), 0}) >= 0)
                b.quad(bb, c, d, e);
            else
                b.quad(bb, e, d, c);
        }
    }

    void joinLoop(const std::vector<int> &first, const std::vector<int> &second)
    {
        const size_t k = first.size();
        for (size_t i = 0; i < k; ++i) {
            const int c = first[i], d = first[(i + 1) % k], e = second[(i + 1) % k], f = second[i];
            const double m = radians((static_cast<double>(i) + 0.5) * 360.0 / static_cast<double>(k));
            if (b.faceNormal(c, d, e).dot({std::cos(m), std::sin(m), 0}) >= 0)
                b.quad(c, d, e, f);
            else
                b.quad(c, f, e, d);
        }
    }

    void fan(const std::vector<int> &loop, int centre, double wantedZ)
    {
        const size_t k = loop.size();
        for (size_t i = 0; i < k; ++i) {
            const int a = loop[i], n = loop[(i + 1) % k];
            if (b.faceNormal(a, n, centre).z * wantedZ >= 0)
                b.triangle(a, n, centre);
            else
                b.triangle(a, centre, n);
        }
    }
};

void checkGenerator(const ToothGenerator &g)
{
    if (g.segments < 4 || g.segments % 2 != 0 || g.wallBands < 1 || g.capRings < 1)
        throw AppException(
            QStringLiteral("Unusable tooth generator %1/%2/%3").arg(g.segments).arg(g.wallBands).arg(g.capRings));
}

Vec3 rootDrift(const RootSpec &spec, double freeLength, double s)
{
    return {-0.12 * freeLength * s * s, spec.dz < 0 ? -0.05 * freeLength * s * s : 0.0, 0};
}

} // namespace

Mesh ToothGenerator::crown(int tooth) const
{
    checkGenerator(*this);
    const ToothDims dims = ToothAnatomy::dims(tooth);
    const QList<Cusp> cusps = ToothAnatomy::cusps(tooth);
    const Profile &p = profileOf(ToothAnatomy::kind(tooth));
    Context ctx{*this, p, {}};

    Ring previous;
    for (int i = 0; i <= wallBands; ++i) {
        const double t = static_cast<double>(i) / wallBands;
        Ring r = ctx.ring(std::nullopt, dims.depth / 2 * p.depthCurve(t), dims.width / 2 * p.widthCurve(t),
                          t * p.wallFraction * dims.crownHeight);
        if (i > 0)
            ctx.joinRings(previous, r);
        previous = std::move(r);
    }

    const double h = dims.width / 2 * p.widthCurve(1);
    const double l = dims.depth / 2 * p.depthCurve(1);
    const double z0 = p.wallFraction * dims.crownHeight;
    auto capHeight = [&](double x, double y, double t) {
        double sum = p.dome * (1 - t * t);
        for (const Cusp &c : cusps) {
            const double dx = x / h - c.x;
            const double dy = y / l - c.z;
            sum += c.height * std::exp(-(dx * dx + dy * dy) / 0.18) * (1 - t * t * t * t);
        }
        return sum;
    };
    std::vector<int> outer;
    for (int r = capRings; r >= 1; --r) {
        const double t = static_cast<double>(r) / capRings;
        std::vector<int> loop;
        for (int j = 0; j < segments; ++j) {
            const Vec3 q = superellipse(p, j * 360.0 / segments, h * t, l * t);
            loop.push_back(ctx.b.vertex(MeshRegion::occlusal, q.x, q.y, z0 + capHeight(q.x, q.y, t)));
        }
        if (!outer.empty()) {
            const auto k = outer.size();
            for (size_t j = 0; j < k; ++j) {
                const int a0 = outer[j], a1 = outer[(j + 1) % k], b0 = loop[j], b1 = loop[(j + 1) % k];
                if (ctx.b.faceNormal(a0, a1, b1).z >= 0)
                    ctx.b.quad(a0, a1, b1, b0);
                else
                    ctx.b.quad(a0, b0, b1, a1);
            }
        }
        outer = std::move(loop);
    }
    const int centre = ctx.b.vertex(MeshRegion::occlusal, 0, 0, z0 + capHeight(0, 0, 0));
    ctx.fan(outer, centre, 1);
    return ctx.b.build();
}

Mesh ToothGenerator::roots(int tooth) const
{
    checkGenerator(*this);
    const ToothDims dims = ToothAnatomy::dims(tooth);
    const Profile &p = profileOf(ToothAnatomy::kind(tooth));
    Context ctx{*this, p, {}};
    const double W = dims.width / 2, D = dims.depth / 2, T = dims.roots.trunk;
    const double L = dims.rootLength - T;
    if (T > 0) {
        const double w0 = W * p.widthCurve(0), d0 = D * p.depthCurve(0);
        const Ring top = ctx.ring(MeshRegion::root, d0, w0, 0);
        const Ring bottom = ctx.ring(MeshRegion::root, d0 * 0.92, w0 * 0.92, -T);
        ctx.joinRings(top, bottom);
    }
    const int k = segments / 2;
    for (const RootSpec &spec : dims.roots.roots) {
        std::vector<int> previous;
        for (int j = 0; j <= 6; ++j) {
            const double s = j / 6.0;
            const double taper = 1 - 0.85 * std::pow(s, 1.3);
            const Vec3 drift = rootDrift(spec, L, s);
            const double cx = spec.dx * W + drift.x, cy = spec.dz * D + drift.y, z = -T - s * L;
            std::vector<int> loop;
            for (int v = 0; v < k; ++v) {
                const double a = radians(v * 360.0 / k);
                loop.push_back(ctx.b.vertex(MeshRegion::root, cx + spec.widthScale * W * taper * std::cos(a),
                                            cy + spec.depthScale * D * taper * std::sin(a), z));
            }
            if (j > 0)
                ctx.joinLoop(previous, loop);
            previous = std::move(loop);
        }
        const Vec3 drift = rootDrift(spec, L, 1);
        const int apex = ctx.b.vertex(MeshRegion::root, spec.dx * W + drift.x, spec.dz * D + drift.y, -T - L - 0.6);
        ctx.fan(previous, apex, -1);
    }
    return ctx.b.build();
}

Mesh ToothGenerator::implant(int tooth) const
{
    const ToothDims dims = ToothAnatomy::dims(tooth);
    const double R = 0.2 * std::min(dims.width, dims.depth);
    const double H = 0.8 * dims.rootLength;
    std::vector<std::pair<double, double>> loops = {{2.0, 0.55 * R}, {0.2, 0.55 * R}, {0.0, R}};
    for (int i = 1; i <= 12; ++i)
        loops.push_back({-(i / 12.0) * H, (1 - 0.35 * i / 12.0) * R * (i % 2 == 1 ? 1.12 : 0.94)});
    Context ctx{*this, profileOf(ToothKind::firstMolar), {}};
    std::vector<int> first, previous;
    for (const auto &[z, r] : loops) {
        std::vector<int> loop;
        for (int k = 0; k < 12; ++k) {
            const double a = radians(k * 30.0);
            loop.push_back(ctx.b.vertex(MeshRegion::root, r * std::cos(a), r * std::sin(a), z));
        }
        if (previous.empty())
            first = loop;
        else
            ctx.joinLoop(previous, loop);
        previous = std::move(loop);
    }
    ctx.fan(first, ctx.b.vertex(MeshRegion::root, 0, 0, 2.0), 1);
    ctx.fan(previous, ctx.b.vertex(MeshRegion::root, 0, 0, -H - 0.4), -1);
    return ctx.b.build();
}

std::vector<Polyline3> ToothGenerator::canals(int tooth) const
{
    const ToothDims dims = ToothAnatomy::dims(tooth);
    const double W = dims.width / 2, D = dims.depth / 2, T = dims.roots.trunk;
    const double L = dims.rootLength - T;
    std::vector<Polyline3> out;
    for (const RootSpec &spec : dims.roots.roots) {
        Polyline3 line{{0, 0, 0.18 * dims.crownHeight}};
        for (int k = 0; k <= 8; ++k) {
            const double s = k / 8.0;
            const Vec3 drift = rootDrift(spec, L, s);
            line.push_back({spec.dx * W + drift.x, spec.dz * D + drift.y, -T - 0.92 * s * L});
        }
        out.push_back(std::move(line));
    }
    return out;
}

std::vector<Vec3> ToothGenerator::cervicalOutline(int tooth) const
{
    const ToothDims dims = ToothAnatomy::dims(tooth);
    const Profile &p = profileOf(ToothAnatomy::kind(tooth));
    std::vector<Vec3> out;
    for (int i = 0; i < 24; ++i)
        out.push_back(superellipse(p, i * 15.0, dims.width / 2 * p.widthCurve(0), dims.depth / 2 * p.depthCurve(0)));
    return out;
}

} // namespace orvik
