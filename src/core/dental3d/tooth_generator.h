#pragma once

#include "core/dental3d/mesh.h"

#include <QList>

namespace orvik {

using Polyline3 = std::vector<Vec3>;

// Procedural geometry of one tooth in its own frame: x mesial, y buccal, z occlusal, z = 0 the
// cervical line. The numbers set the detail; the scene uses (24, 8, 3), the coarse chart (16, 6, 2).
class ToothGenerator {
public:
    int segments = 24;
    int wallBands = 8;
    int capRings = 3;

    Mesh crown(int tooth) const;
    Mesh roots(int tooth) const;
    Mesh implant(int tooth) const;
    std::vector<Polyline3> canals(int tooth) const;
    std::vector<Vec3> cervicalOutline(int tooth) const;

    bool operator==(const ToothGenerator &) const = default;
};

} // namespace orvik
