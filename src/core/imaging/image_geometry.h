#pragma once

#include "core/imaging/raster.h"
#include "core/json/ordered_json.h"
#include "domain/ai/ai_findings.h" // the finding struct only

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace orvik {

// A point in normalised source coordinates (0..1 across the film as stored).
struct NPoint {
    double x = 0;
    double y = 0;

    // An object whose "x" and "y" are finite numbers, else none.
    static std::optional<NPoint> fromJson(const json::Value &value);
    json::Object toJson() const;
    NPoint clamped() const;
    QString toString() const;
    bool operator==(const NPoint &) const = default;
};

struct NRect {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    QString toString() const;
    bool operator==(const NRect &) const = default;
};

size_t qHash(const NRect &r, size_t seed = 0);

// The rotation and flips of a film's display; flips apply first, then the clockwise turn.
struct ViewGeometry {
    ImageRotation rotation = ImageRotation::r0;
    bool flipH = false;
    bool flipV = false;

    bool isIdentity() const { return rotation == ImageRotation::r0 && !flipH && !flipV; }
    bool swapsAxes() const { return rotation == ImageRotation::r90 || rotation == ImageRotation::r270; }
    std::pair<double, double> viewSize(double width, double height) const;
    NPoint toView(NPoint source) const;
    NPoint toSource(NPoint view) const;
    NRect rectToView(const NRect &box) const;
    NRect rectToSource(const NRect &box) const;
    bool operator==(const ViewGeometry &) const = default;
};

// The findings with their boxes mapped; the identity geometry gives the very same list.
QList<AiFinding> findingsToView(const QList<AiFinding> &findings, const ViewGeometry &geometry);
QList<AiFinding> findingsToSource(const QList<AiFinding> &findings, const ViewGeometry &geometry);

} // namespace orvik
