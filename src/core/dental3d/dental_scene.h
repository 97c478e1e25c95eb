#pragma once

#include "core/dental3d/gingiva_generator.h"
#include "core/dental3d/tooth_generator.h"

#include <memory>
#include <optional>

namespace orvik {

enum class ToothType { incisor, canine, premolar, molar };
ToothType toothTypeOf(int tooth);

struct SceneTooth {
    int tooth = 0;
    ToothPlacement placement;
    Mesh crown;
    Mesh roots;
    std::vector<Polyline3> canals;
    Mesh implant;
    std::vector<Vec3> cervical;
    Vec3 crownTip;
    Vec3 labelAnchor;
    bool upper = false;
};

// The whole generated dentition of one kind, in scene space. Built once per key and kept for the
// life of the process; nothing modifies it afterwards.
class DentalScene {
public:
    static std::shared_ptr<const DentalScene> of(bool primary, const ToothGenerator &generator = {});

    bool primary() const { return primary_; }
    const std::vector<SceneTooth> &teeth() const { return teeth_; }
    const std::vector<GumPiece> &gums() const { return gums_; }
    const Box3 &bounds() const { return bounds_; }
    Vec3 center() const { return bounds_.center(); }
    const SceneTooth *tooth(int number) const;
    Mat4 jawTransform(double openingDeg) const;

private:
    DentalScene(bool primary, const ToothGenerator &generator);

    bool primary_ = false;
    std::vector<SceneTooth> teeth_;
    std::vector<GumPiece> gums_;
    Box3 bounds_;
};

} // namespace orvik
