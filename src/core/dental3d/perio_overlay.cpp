#include "core/dental3d/perio_overlay.h"

#include <cmath>

namespace orvik {

PerioDepthBand perioDepthBand(int depth)
{
    if (depth > 5)
        return PerioDepthBand::deep;
    if (depth > 3)
        return PerioDepthBand::moderate;
    return PerioDepthBand::healthy;
}

namespace {

template <typename T>
T entry(const QList<T> &list, PerioSite site, T fallback)
{
    const auto i = static_cast<qsizetype>(site);
    return i < list.size() ? list[i] : fallback;
}

} // namespace

int PerioToothData::depthAt(PerioSite site) const
{
    return entry(depths, site, 0);
}
bool PerioToothData::bleedingAt(PerioSite site) const
{
    return entry(bleeding, site, false);
}
bool PerioToothData::suppurationAt(PerioSite site) const
{
    return entry(suppuration, site, false);
}
int PerioToothData::recessionAt(PerioSite site) const
{
    return entry(recession, site, 0);
}

Vec3 PerioOverlayGeometry::onRing(const std::vector<Vec3> &outline, double e)
{
    const int n = static_cast<int>(outline.size());
    const double a = std::fmod(std::fmod(e, 360.0) + 360.0, 360.0) / (360.0 / n);
    const int k = static_cast<int>(std::floor(a));
    const double f = a - k;
    return outline[static_cast<size_t>(k % n)] * (1 - f) + outline[static_cast<size_t>((k + 1) % n)] * f;
}

std::vector<PerioSiteGeometry> PerioOverlayGeometry::sites(const SceneTooth &tooth, const PerioToothData &data) const
{
    std::vector<PerioSiteGeometry> out;
    if (tooth.cervical.size() < 3)
        return out;
    static constexpr double centres[] = {45, 90, 135, 315, 270, 225};
    const ToothPlacement &p = tooth.placement;
    for (int s = 0; s < 6; ++s) {
        const auto site = static_cast<PerioSite>(s);
        if (data.depthAt(site) <= 0)
            continue;
        const bool lingual = s >= 3;
        const double r = data.recessionAt(site);
        PerioSiteGeometry g;
        g.site = site;
        for (int j = 0; j < pointCount; ++j) {
            const double step = (static_cast<double>(j) / (pointCount - 1) - 0.5) * arcDeg;
            const double e = centres[s] + (lingual ? -step : step);
            const Vec3 u = (p.mesial * std::cos(radians(e)) + p.buccal * std::sin(radians(e))).normalized();
            g.points.push_back(onRing(tooth.cervical, e) + u * offset - p.axis * r);
            if (j == pointCount / 2) {
                g.anchor = g.points.back();
                g.normal = u;
            }
        }
        out.push_back(std::move(g));
    }
    return out;
}

} // namespace orvik
