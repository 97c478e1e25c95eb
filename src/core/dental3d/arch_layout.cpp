#include "core/dental3d/arch_layout.h"

#include "core/dental/tooth_anatomy.h"

#include <cmath>

namespace orvik {

ArchForm ArchForm::of(bool primary, bool upper)
{
    if (primary)
        return upper ? ArchForm{22.0, 31.0} : ArchForm{20.5, 30.0};
    return upper ? ArchForm{27.5, 44.0} : ArchForm{25.5, 42.5};
}

ArchCurve::ArchCurve(ArchForm form) : form_(form)
{
    for (int i = 0; i <= kSamples; ++i) {
        const auto k = static_cast<size_t>(i);
        const double theta = radians(static_cast<double>(i) / kSamples * 90.0);
        x_[k] = form.halfWidth * std::pow(std::sin(theta), 5.0 / 6.0);
        y_[k] = -form.depth * (1 - std::pow(std::cos(theta), 5.0 / 6.0));
        s_[k] = i == 0 ? 0 : s_[k - 1] + std::hypot(x_[k] - x_[k - 1], y_[k] - y_[k - 1]);
    }
}

ArchPoint ArchCurve::at(bool mirrored, double s) const
{
    Vec3 position, u;
    if (s >= s_[kSamples]) {
        const Vec3 last{x_[kSamples], y_[kSamples], 0};
        u = (last - Vec3{x_[kSamples - 1], y_[kSamples - 1], 0}).normalized();
        position = last + u * (s - s_[kSamples]);
    } else {
        size_t lo = 0, hi = kSamples;
        while (hi - lo > 1) {
            const size_t mid = (lo + hi) / 2;
            if (s < s_[mid])
                hi = mid;
            else
                lo = mid;
        }
        const double span = s_[hi] - s_[lo];
        const double f = span > 0 ? (s - s_[lo]) / span : 0;
        const Vec3 a{x_[lo], y_[lo], 0}, b{x_[hi], y_[hi], 0};
        position = a + (b - a) * f;
        u = (b - a).normalized();
    }
    ArchPoint p{position, -u, {u.y, -u.x, 0}};
    if (p.outward.dot(position - Vec3{0, -form_.depth / 2, 0}) < 0)
        p.outward = -p.outward;
    if (mirrored) {
        p.position.x = -p.position.x;
        p.tangent.x = -p.tangent.x;
        p.outward.x = -p.outward.x;
    }
    return p;
}

namespace {

bool isAnterior(ToothKind k)
{
    return k == ToothKind::centralIncisor || k == ToothKind::lateralIncisor || k == ToothKind::canine;
}

ToothPlacement place(int tooth, const ArchCurve &curve, bool mirrored)
{
    const int quadrant = tooth / 10, position = tooth % 10;
    const ToothDims dims = ToothAnatomy::dims(tooth);
    double arc = 0.15;
    for (int q = 1; q < position; ++q)
        arc += ToothAnatomy::dims(quadrant * 10 + q).width + 0.3;
    arc += dims.width / 2;
    const ArchPoint a = curve.at(mirrored, arc);
    const bool upper = ToothAnatomy::isUpper(tooth);
    const Vec3 up{0, 0, upper ? -1.0 : 1.0};
    const double tilt = radians(ToothAnatomy::buccalTiltDeg(tooth));
    ToothPlacement p;
    p.tooth = tooth;
    p.arcPosition = arc;
    p.axis = (up * std::cos(tilt) + a.outward * std::sin(tilt)).normalized();
    p.buccal = (a.outward * std::cos(tilt) - up * std::sin(tilt)).normalized();
    p.mesial = a.tangent;
    const double z = upper ? dims.crownHeight - (isAnterior(ToothAnatomy::kind(tooth)) ? 1.2 : 0.3) : -dims.crownHeight;
    p.origin = {a.position.x, a.position.y + (upper ? 2.0 : 0.0), z};
    p.transform = Mat4::fromColumns(p.mesial, p.buccal, p.axis, p.origin);
    return p;
}

} // namespace

std::vector<ToothPlacement> ArchLayout::arch(bool primary, bool upper)
{
    const int right = primary ? (upper ? 5 : 8) : (upper ? 1 : 4);
    const int left = primary ? (upper ? 6 : 7) : (upper ? 2 : 3);
    const int count = primary ? 5 : 8;
    const ArchCurve curve(ArchForm::of(primary, upper));
    std::vector<ToothPlacement> out;
    for (int p = count; p >= 1; --p)
        out.push_back(place(right * 10 + p, curve, false));
    for (int p = 1; p <= count; ++p)
        out.push_back(place(left * 10 + p, curve, true));
    return out;
}

Vec3 ArchLayout::hinge(bool primary)
{
    const double d = ArchForm::of(primary, false).depth;
    return {0, -(d + 55), 22};
}

Mat4 ArchLayout::jawTransform(bool primary, double openingDeg)
{
    const Vec3 h = hinge(primary);
    return Mat4::translation(h) * Mat4::rotationX(-openingDeg) * Mat4::translation(-h);
}

} // namespace orvik
