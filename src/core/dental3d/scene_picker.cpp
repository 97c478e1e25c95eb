#include "core/dental3d/scene_picker.h"

#include <cmath>

namespace orvik {

std::optional<double> rayTriangle(const PickRay &ray, const Vec3 &a, const Vec3 &b, const Vec3 &c, bool twoSided)
{
    const Vec3 e1 = b - a, e2 = c - a;
    const Vec3 p = ray.direction.cross(e2);
    const double det = e1.dot(p);
    if (twoSided ? std::abs(det) < 1e-9 : det <= 1e-9)
        return std::nullopt;
    const Vec3 s = ray.origin - a;
    const double u = s.dot(p) / det;
    if (u < 0 || u > 1)
        return std::nullopt;
    const Vec3 q = s.cross(e1);
    const double v = ray.direction.dot(q) / det;
    if (v < 0 || u + v > 1)
        return std::nullopt;
    const double t = e2.dot(q) / det;
    if (t > 1e-6)
        return t;
    return std::nullopt;
}

PickRay ScenePicker::ray(const RenderSettings &settings, double x, double y)
{
    const double aspect = settings.aspect();
    const Mat4 inv = (settings.camera.projectionMatrix(aspect) * settings.camera.viewMatrix()).inverse();
    const double nx = x / settings.width * 2 - 1, ny = 1 - y / settings.height * 2;
    const Vec4 n = inv.apply(nx, ny, -1, 1), f = inv.apply(nx, ny, 1, 1);
    const Vec3 nearP{n.x / n.w, n.y / n.w, n.z / n.w}, farP{f.x / f.w, f.y / f.w, f.z / f.w};
    return {nearP, (farP - nearP).normalized()};
}

namespace {

std::optional<std::pair<double, MeshRegion>> hitMesh(const Mesh &mesh, const PickRay &ray)
{
    const Vec3 c = mesh.center() - ray.origin;
    const double tc = c.dot(ray.direction);
    if (c.lengthSquared() - tc * tc > mesh.radius() * mesh.radius())
        return std::nullopt;
    std::optional<double> best;
    int bestTriangle = -1;
    for (int t = 0; t < mesh.triangleCount(); ++t) {
        const auto &idx = mesh.indices();
        const auto k = static_cast<size_t>(3 * t);
        const auto hit =
            rayTriangle(ray, mesh.position(idx[k]), mesh.position(idx[k + 1]), mesh.position(idx[k + 2]), false);
        if (hit && (!best || *hit < *best)) {
            best = hit;
            bestTriangle = t;
        }
    }
    if (!best)
        return std::nullopt;
    return std::make_pair(*best, mesh.regionOfTriangle(bestTriangle));
}

std::optional<double> hitFan(const std::vector<Vec3> &outline, const PickRay &ray)
{
    if (outline.size() < 3)
        return std::nullopt;
    Vec3 g;
    for (const Vec3 &p : outline)
        g = g + p;
    g = g / static_cast<double>(outline.size());
    std::optional<double> best;
    for (size_t i = 0; i < outline.size(); ++i) {
        const auto hit = rayTriangle(ray, outline[i], outline[(i + 1) % outline.size()], g, true);
        if (hit && (!best || *hit < *best))
            best = hit;
    }
    return best;
}

} // namespace

std::optional<PickHit> ScenePicker::pick(const DentalScene &scene, const RenderSettings &settings,
                                         const SceneStyle &style, double x, double y) const
{
    const PickRay upperRay = ray(settings, x, y);
    const Mat4 inverseJaw = scene.jawTransform(settings.jawOpeningDeg).inverse();
    const PickRay lowerRay{inverseJaw.transformPoint(upperRay.origin),
                           inverseJaw.transformDirection(upperRay.direction).normalized()};
    std::optional<PickHit> best;
    for (const SceneTooth &t : scene.teeth()) {
        if (!archVisible(settings.arches, t.upper))
            continue;
        const ToothStyle ts = style.toothStyle ? style.toothStyle(t.tooth) : ToothStyle{};
        const PickRay &r = t.upper ? upperRay : lowerRay;
        std::optional<PickHit> hit;
        if (ts.visible) {
            if (const auto h = hitMesh(t.crown, r))
                hit = PickHit{t.tooth, h->second, h->first};
        } else if (ts.socket) {
            if (const auto h = hitFan(t.cervical, r))
                hit = PickHit{t.tooth, MeshRegion::gum, *h};
        }
        if (hit && (!best || hit->distance < best->distance))
            best = hit;
    }
    return best;
}

} // namespace orvik
