#pragma once

#include "core/dental3d/math3d.h"

#include <array>
#include <vector>

namespace orvik {

struct ArchForm {
    double halfWidth = 0;
    double depth = 0;
    static ArchForm of(bool primary, bool upper);
};

struct ArchPoint {
    Vec3 position;
    Vec3 tangent; // toward the midline
    Vec3 outward; // labial or buccal, horizontal
};

// One half of an arch sampled from the midline front to its back end; the other half is the mirror.
class ArchCurve {
public:
    static constexpr int kSamples = 512;
    explicit ArchCurve(ArchForm form);

    const ArchForm &form() const { return form_; }
    double length() const { return s_[kSamples]; }
    // mirrored: the patient's left side.
    ArchPoint at(bool mirrored, double s) const;

private:
    ArchForm form_;
    std::array<double, kSamples + 1> x_{};
    std::array<double, kSamples + 1> y_{};
    std::array<double, kSamples + 1> s_{};
};

struct ToothPlacement {
    int tooth = 0;
    Mat4 transform; // columns mesial, buccal, axis, origin
    Vec3 origin;
    Vec3 mesial;
    Vec3 buccal;
    Vec3 axis;
    double arcPosition = 0;
};

class ArchLayout {
public:
    // Right quadrant from its back tooth to the central incisor, then the left one outward.
    static std::vector<ToothPlacement> arch(bool primary, bool upper);
    static Vec3 hinge(bool primary);
    static Mat4 jawTransform(bool primary, double openingDeg);
};

} // namespace orvik
