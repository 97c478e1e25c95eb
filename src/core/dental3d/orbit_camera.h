#pragma once

#include "core/dental3d/dental_scene.h"

#include <optional>

namespace orvik {

// An eye circling `target`; every change gives a new camera. Only copyWith applies the limits.
struct OrbitCamera {
    Vec3 target;
    double distance = 0;
    double yawDeg = 0;
    double pitchDeg = 0;
    double fovDeg = 30;

    Vec3 direction() const; // from the target toward the eye
    Vec3 position() const;
    Vec3 forward() const;
    Vec3 right() const;
    Vec3 up() const;
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix(double aspect) const;

    OrbitCamera copyWith(std::optional<Vec3> target = std::nullopt, std::optional<double> distance = std::nullopt,
                         std::optional<double> yawDeg = std::nullopt,
                         std::optional<double> pitchDeg = std::nullopt) const;
    OrbitCamera orbited(double dYaw, double dPitch) const;
    OrbitCamera panned(double dx, double dy, double viewportHeight) const;
    OrbitCamera zoomed(double factor) const;

    static double distanceToFit(double radius, double fovDeg, double aspect);
};

enum class ChartViewPreset { facial, right, left, upperOcclusal, lowerOcclusal, inside };
enum class ArchVisibility { both, upperOnly, lowerOnly };

struct ChartView {
    OrbitCamera camera;
    ArchVisibility arches = ArchVisibility::both;
};

class ChartViews {
public:
    explicit ChartViews(std::shared_ptr<const DentalScene> scene) : scene_(std::move(scene)) { }

    ChartView preset(ChartViewPreset preset, double aspect) const;
    ChartView tooth(int number, const OrbitCamera &camera, ArchVisibility arches, double aspect, double fit = 1.9) const;
    ChartView surface(int number, std::optional<MeshRegion> region, double aspect) const;
    ChartView fit(double aspect) const { return preset(ChartViewPreset::facial, aspect); }

private:
    OrbitCamera fitCamera(const Vec3 &centre, double radius, double aspect) const;
    double sceneRadius() const;
    double archRadius() const;
    Vec3 archCenter(bool upper) const;

    std::shared_ptr<const DentalScene> scene_;
};

} // namespace orvik
