#include "core/dental3d/orbit_camera.h"

#include <algorithm>
#include <cmath>

namespace orvik {

Vec3 OrbitCamera::direction() const
{
    const double y = radians(yawDeg), p = radians(pitchDeg);
    return {std::sin(y) * std::cos(p), std::cos(y) * std::cos(p), std::sin(p)};
}

Vec3 OrbitCamera::position() const
{
    return target + direction() * distance;
}
Vec3 OrbitCamera::forward() const
{
    return -direction();
}
Vec3 OrbitCamera::right() const
{
    return forward().cross({0, 0, 1}).normalized();
}
Vec3 OrbitCamera::up() const
{
    return right().cross(forward()).normalized();
}

Mat4 OrbitCamera::viewMatrix() const
{
    const Vec3 eye = position();
    const Vec3 f = (target - eye).normalized();
    const Vec3 s = f.cross({0, 0, 1}).normalized();
    const Vec3 u = s.cross(f);
    Mat4 m = Mat4::identity();
    m.at(0, 0) = s.x;
    m.at(0, 1) = s.y;
    m.at(0, 2) = s.z;
    m.at(1, 0) = u.x;
    m.at(1, 1) = u.y;
    m.at(1, 2) = u.z;
    m.at(2, 0) = -f.x;
    m.at(2, 1) = -f.y;
    m.at(2, 2) = -f.z;
    m.at(0, 3) = -s.dot(eye);
    m.at(1, 3) = -u.dot(eye);
    m.at(2, 3) = f.dot(eye);
    return m;
}

Mat4 OrbitCamera::projectionMatrix(double aspect) const
{
    constexpr double nearPlane = 4, farPlane = 1500;
    const double t = std::tan(radians(fovDeg) / 2);
    Mat4 m;
    m.at(0, 0) = 1 / (aspect * t);
    m.at(1, 1) = 1 / t;
    m.at(2, 2) = (nearPlane + farPlane) / (nearPlane - farPlane);
    m.at(2, 3) = 2 * nearPlane * farPlane / (nearPlane - farPlane);
    m.at(3, 2) = -1;
    return m;
}

OrbitCamera OrbitCamera::copyWith(std::optional<Vec3> newTarget, std::optional<double> newDistance,
                                  std::optional<double> newYaw, std::optional<double> newPitch) const
{
    OrbitCamera c = *this;
    c.target = newTarget.value_or(target);
    c.distance = std::clamp(newDistance.value_or(distance), 25.0, 600.0);
    double yaw = std::fmod(newYaw.value_or(yawDeg), 360.0);
    if (yaw < 0)
        yaw += 360;
    if (yaw >= 360)
        yaw -= 360;
    c.yawDeg = yaw > 180 ? yaw - 360 : yaw;
    c.pitchDeg = std::clamp(newPitch.value_or(pitchDeg), -89.0, 89.0);
    return c;
}

OrbitCamera OrbitCamera::orbited(double dYaw, double dPitch) const
{
    return copyWith(std::nullopt, std::nullopt, yawDeg + dYaw, pitchDeg + dPitch);
}

OrbitCamera OrbitCamera::panned(double dx, double dy, double viewportHeight) const
{
    const double k = distance * 2 * std::tan(radians(fovDeg) / 2) / viewportHeight;
    return copyWith(target - right() * (dx * k) + up() * (dy * k));
}

OrbitCamera OrbitCamera::zoomed(double factor) const
{
    return copyWith(std::nullopt, distance / factor);
}

double OrbitCamera::distanceToFit(double radius, double fovDeg, double aspect)
{
    const double v = radians(fovDeg) / 2;
    const double h = std::atan(std::tan(v) * aspect);
    return radius / std::sin(std::min(v, h)) * 1.05;
}

OrbitCamera ChartViews::fitCamera(const Vec3 &centre, double radius, double aspect) const
{
    return {centre, OrbitCamera::distanceToFit(radius, 30, aspect), 0, 0, 30};
}

double ChartViews::sceneRadius() const
{
    const Box3 &b = scene_->bounds();
    const Vec3 e = b.max - b.min;
    return std::max({e.x, e.y, e.z}) / 2;
}

double ChartViews::archRadius() const
{
    const ArchForm f = ArchForm::of(scene_->primary(), true);
    return std::max(f.halfWidth, f.depth / 2) + 8;
}

Vec3 ChartViews::archCenter(bool upper) const
{
    Vec3 sum;
    int n = 0;
    for (const SceneTooth &t : scene_->teeth())
        if (t.upper == upper) {
            sum = sum + t.crown.center();
            ++n;
        }
    return n > 0 ? sum / n : sum;
}

ChartView ChartViews::preset(ChartViewPreset preset, double aspect) const
{
    const OrbitCamera scene = fitCamera(scene_->center(), sceneRadius(), aspect);
    switch (preset) {
    case ChartViewPreset::facial: return {scene.copyWith(std::nullopt, std::nullopt, 0.0, 8.0), ArchVisibility::both};
    case ChartViewPreset::right: return {scene.copyWith(std::nullopt, std::nullopt, 90.0, 5.0), ArchVisibility::both};
    case ChartViewPreset::left: return {scene.copyWith(std::nullopt, std::nullopt, -90.0, 5.0), ArchVisibility::both};
    case ChartViewPreset::upperOcclusal:
        return {fitCamera(archCenter(true), archRadius(), aspect).copyWith(std::nullopt, std::nullopt, 0.0, -80.0),
                ArchVisibility::upperOnly};
    case ChartViewPreset::lowerOcclusal:
        return {fitCamera(archCenter(false), archRadius(), aspect).copyWith(std::nullopt, std::nullopt, 0.0, 80.0),
                ArchVisibility::lowerOnly};
    case ChartViewPreset::inside: break;
    }
    return {OrbitCamera{{0, -8, 0}, 32, 180, 0, 70}, ArchVisibility::both};
}

ChartView ChartViews::tooth(int number, const OrbitCamera &camera, ArchVisibility arches, double aspect, double fit) const
{
    const SceneTooth *t = scene_->tooth(number);
    if (!t)
        return {camera, arches};
    return {camera.copyWith(t->crown.center(), OrbitCamera::distanceToFit(t->crown.radius() * fit, camera.fovDeg, aspect)),
            arches};
}

ChartView ChartViews::surface(int number, std::optional<MeshRegion> region, double aspect) const
{
    const SceneTooth *t = scene_->tooth(number);
    if (!t)
        return fit(aspect);
    const OrbitCamera base = fitCamera(t->crown.center(), t->crown.radius() * 1.9, aspect);
    auto yawOf = [](const Vec3 &v) { return degrees(std::atan2(v.x, v.y)); };
    const double s = t->upper ? -1 : 1;
    const ArchVisibility own = t->upper ? ArchVisibility::upperOnly : ArchVisibility::lowerOnly;
    const ToothPlacement &p = t->placement;
    Vec3 toward = p.buccal;
    double pitch = 12 * s;
    ArchVisibility arches = ArchVisibility::both;
    if (region == MeshRegion::lingual) {
        toward = -p.buccal;
        pitch = 20 * s;
        arches = own;
    } else if (region == MeshRegion::occlusal) {
        pitch = 75 * s;
        arches = own;
    } else if (region == MeshRegion::mesial) {
        toward = p.mesial;
        arches = own;
    } else if (region == MeshRegion::distal) {
        toward = -p.mesial;
        arches = own;
    }
    return {base.copyWith(std::nullopt, std::nullopt, yawOf(toward), pitch), arches};
}

} // namespace orvik
