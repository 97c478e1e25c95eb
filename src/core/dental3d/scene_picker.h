#pragma once

#include "core/dental3d/scene_renderer.h"

namespace orvik {

struct PickHit {
    int tooth = 0;
    MeshRegion region = MeshRegion::gum; // gum for a socket
    double distance = 0; // along the ray, mm
};

struct PickRay {
    Vec3 origin;
    Vec3 direction;
};

// One-sided (front faces only) or two-sided ray-triangle test; the ray parameter of a hit.
std::optional<double> rayTriangle(const PickRay &ray, const Vec3 &a, const Vec3 &b, const Vec3 &c, bool twoSided);

// The drawn tooth and surface under a screen point; what is picked is what is drawn.
class ScenePicker {
public:
    std::optional<PickHit> pick(const DentalScene &scene, const RenderSettings &settings, const SceneStyle &style,
                                double x, double y) const;
    static PickRay ray(const RenderSettings &settings, double x, double y);
};

} // namespace orvik
