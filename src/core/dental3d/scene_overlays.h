#pragma once

#include "core/dental3d/math3d.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace orvik {

using Argb = std::uint32_t;

struct ScreenAnchor {
    int tooth = 0;
    double x = 0;
    double y = 0;
    double depth = 0; // straight distance from the eye, mm
};

struct SocketOutline {
    std::vector<float> points; // x, y pairs
};

struct CanalLine {
    std::vector<float> points;
    std::optional<Argb> color; // none: the chart's default canal colour
    bool dashed = false;
};

struct MobilityBadge {
    int tooth = 0;
    double x = 0;
    double y = 0;
    int grade = 0;
    bool upper = false;
};

// What the first render pass records of each drawn crown, for the cheap occlusion tests.
struct OccluderDisc {
    int index = 0;
    double x = 0;
    double y = 0;
    double depth = 0;
    double radius = 0; // pixels
};

struct OccluderSphere {
    int index = 0;
    Vec3 center;
    double radius = 0;
};

// Another tooth's crown disc lies nearer and covers the anchor.
bool anchorCovered(const ScreenAnchor &anchor, int index, const std::vector<OccluderDisc> &discs);
// A sphere of a tooth other than `index` and its scene neighbours crosses the segment to the eye.
bool pointBehind(const Vec3 &point, const Vec3 &eye, int index, const std::vector<OccluderSphere> &spheres);
// Sorts by depth, farthest first (ties keep their order), then drops labels crowded by nearer ones.
std::vector<ScreenAnchor> uncrowdLabels(std::vector<ScreenAnchor> labels);

} // namespace orvik
