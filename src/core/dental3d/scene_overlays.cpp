#include "core/dental3d/scene_overlays.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace orvik {

bool anchorCovered(const ScreenAnchor &anchor, int index, const std::vector<OccluderDisc> &discs)
{
    for (const OccluderDisc &d : discs) {
        if (d.index == index || !(d.depth < anchor.depth))
            continue;
        const double dx = anchor.x - d.x, dy = anchor.y - d.y, r = 0.9 * d.radius;
        if (dx * dx + dy * dy < r * r)
            return true;
    }
    return false;
}

bool pointBehind(const Vec3 &point, const Vec3 &eye, int index, const std::vector<OccluderSphere> &spheres)
{
    const Vec3 v = eye - point;
    const double b = v.length();
    if (b == 0)
        return false;
    const Vec3 u = v / b;
    for (const OccluderSphere &s : spheres) {
        if (std::abs(s.index - index) <= 1)
            continue;
        const Vec3 c = s.center - point;
        const double t = u.dot(c);
        if (t > 0 && t < b && c.lengthSquared() - t * t < s.radius * s.radius)
            return true;
    }
    return false;
}

std::vector<ScreenAnchor> uncrowdLabels(std::vector<ScreenAnchor> labels)
{
    std::stable_sort(labels.begin(), labels.end(),
                     [](const ScreenAnchor &a, const ScreenAnchor &b) { return a.depth > b.depth; });
    std::vector<ScreenAnchor> kept;
    for (auto it = labels.rbegin(); it != labels.rend(); ++it) {
        const bool crowded = std::any_of(kept.begin(), kept.end(), [&](const ScreenAnchor &k) {
            return std::abs(k.x - it->x) < 28 && std::abs(k.y - it->y) < 18;
        });
        if (!crowded)
            kept.push_back(*it);
    }
    std::reverse(kept.begin(), kept.end());
    return kept;
}

} // namespace orvik
