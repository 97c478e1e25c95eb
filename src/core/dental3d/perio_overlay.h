#pragma once

#include "core/dental3d/dental_scene.h"

#include <QList>

namespace orvik {

enum class PerioSite { mesiobuccal, buccal, distobuccal, mesiolingual, lingual, distolingual };
enum class PerioDepthBand { healthy, moderate, deep };

PerioDepthBand perioDepthBand(int depth);

struct PerioToothData {
    QList<int> depths;
    QList<bool> bleeding;
    QList<bool> suppuration;
    QList<int> recession;
    std::optional<int> mobility;

    // Short lists count as 0 or false.
    int depthAt(PerioSite site) const;
    bool bleedingAt(PerioSite site) const;
    bool suppurationAt(PerioSite site) const;
    int recessionAt(PerioSite site) const;
};

struct PerioSiteGeometry {
    PerioSite site = PerioSite::buccal;
    std::vector<Vec3> points;
    Vec3 anchor;
    Vec3 normal;
};

struct PerioSegment {
    std::vector<float> points; // x, y pairs
    PerioDepthBand band = PerioDepthBand::healthy;
    bool bleeding = false;
    bool suppuration = false;
    double x = 0;
    double y = 0;
};

// Marks hugging the gum line at each probed site.
class PerioOverlayGeometry {
public:
    double arcDeg = 38;
    int pointCount = 5;
    double offset = 0.35;

    std::vector<PerioSiteGeometry> sites(const SceneTooth &tooth, const PerioToothData &data) const;
    // The outline at angle e (degrees from mesial toward buccal), between its points.
    static Vec3 onRing(const std::vector<Vec3> &outline, double e);
};

} // namespace orvik
