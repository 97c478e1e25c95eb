#include "core/imaging/image_geometry.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>

namespace orvik {

std::optional<NPoint> NPoint::fromJson(const json::Value &value)
{
    if (!value.isObject())
        return std::nullopt;
    const json::Object &o = value.toObject();
    const json::Value &x = o.value(QStringLiteral("x"));
    const json::Value &y = o.value(QStringLiteral("y"));
    if (!x.isNumber() || !y.isNumber() || !std::isfinite(x.toDouble()) || !std::isfinite(y.toDouble()))
        return std::nullopt;
    return NPoint{x.toDouble(), y.toDouble()};
}

json::Object NPoint::toJson() const
{
    json::Object o;
    o.insert(QStringLiteral("x"), json::Value(x));
    o.insert(QStringLiteral("y"), json::Value(y));
    return o;
}

NPoint NPoint::clamped() const
{
    return {std::clamp(x, 0.0, 1.0), std::clamp(y, 0.0, 1.0)};
}

QString NPoint::toString() const
{
    return QStringLiteral("NPoint(%1, %2)").arg(x).arg(y);
}

QString NRect::toString() const
{
    return QStringLiteral("NRect(%1, %2, %3, %4)").arg(x).arg(y).arg(w).arg(h);
}

size_t qHash(const NRect &r, size_t seed)
{
    return qHashMulti(seed, r.x, r.y, r.w, r.h);
}

std::pair<double, double> ViewGeometry::viewSize(double width, double height) const
{
    return swapsAxes() ? std::pair{height, width} : std::pair{width, height};
}

NPoint ViewGeometry::toView(NPoint p) const
{
    const double x = flipH ? 1 - p.x : p.x;
    const double y = flipV ? 1 - p.y : p.y;
    switch (rotation) {
    case ImageRotation::r0: return {x, y};
    case ImageRotation::r90: return {1 - y, x};
    case ImageRotation::r180: return {1 - x, 1 - y};
    case ImageRotation::r270: return {y, 1 - x};
    }
    return {x, y};
}

NPoint ViewGeometry::toSource(NPoint p) const
{
    NPoint s = p;
    switch (rotation) {
    case ImageRotation::r0: break;
    case ImageRotation::r90: s = {p.y, 1 - p.x}; break;
    case ImageRotation::r180: s = {1 - p.x, 1 - p.y}; break;
    case ImageRotation::r270: s = {1 - p.y, p.x}; break;
    }
    if (flipH)
        s.x = 1 - s.x;
    if (flipV)
        s.y = 1 - s.y;
    return s;
}

namespace {

template <class F>
NRect mapRect(const NRect &box, F &&transform)
{
    const NPoint a = transform(NPoint{box.x, box.y});
    const NPoint b = transform(NPoint{box.x + box.w, box.y + box.h});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(a.x - b.x), std::abs(a.y - b.y)};
}

template <class F>
QList<AiFinding> mapFindings(const QList<AiFinding> &findings, const ViewGeometry &g, F &&mapBox)
{
    if (g.isIdentity())
        return findings;
    QList<AiFinding> out;
    out.reserve(findings.size());
    for (const AiFinding &f : findings) {
        AiFinding copy = f;
        if (f.box) {
            const NRect r = mapBox(NRect{f.box->x, f.box->y, f.box->w, f.box->h});
            copy.box = AiBox{r.x, r.y, r.w, r.h};
        }
        out.append(copy);
    }
    return out;
}

} // namespace

NRect ViewGeometry::rectToView(const NRect &box) const
{
    return mapRect(box, [this](NPoint p) { return toView(p); });
}

NRect ViewGeometry::rectToSource(const NRect &box) const
{
    return mapRect(box, [this](NPoint p) { return toSource(p); });
}

QList<AiFinding> findingsToView(const QList<AiFinding> &findings, const ViewGeometry &geometry)
{
    return mapFindings(findings, geometry, [&](const NRect &r) { return geometry.rectToView(r); });
}

QList<AiFinding> findingsToSource(const QList<AiFinding> &findings, const ViewGeometry &geometry)
{
    return mapFindings(findings, geometry, [&](const NRect &r) { return geometry.rectToSource(r); });
}

} // namespace orvik
