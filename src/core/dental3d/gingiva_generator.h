#pragma once

#include "core/dental3d/arch_layout.h"
#include "core/dental3d/mesh.h"

namespace orvik {

enum class GumPart { buccal, lingual, ridge };

struct GumPiece {
    int tooth = 0;
    GumPart part = GumPart::buccal;
    Mesh mesh; // every vertex is gum
    Vec3 anchor; // depth reference of the piece
};

// The gum of one arch: buccal, lingual and ridge sheets cut into one piece per tooth slot.
class GingivaGenerator {
public:
    int slotBands = 6;
    int columns = 7;

    // All buccal pieces in placement order, then the lingual, then the ridge pieces.
    std::vector<GumPiece> arch(const std::vector<ToothPlacement> &placements, const ArchCurve &curve) const;
};

} // namespace orvik
