#include "core/dental3d/gingiva_generator.h"

#include "core/dental/tooth_anatomy.h"

#include <cmath>

namespace orvik {

namespace {

struct Blend {
    double own = 0;
    double distal = 0;
    double mesial = 0;

    double at(double x) const
    {
        const double k = x >= 0.5 ? mesial : distal;
        const double f = x >= 0.5 ? (x - 0.5) * 2 : 1 - 2 * x;
        return own + ((k + own) / 2 - own) * f;
    }
};

struct Slot {
    const ToothPlacement *placement = nullptr;
    const ArchCurve *curve = nullptr;
    bool mirrored = false;
    bool upper = false;
    Blend halfDepth;
    Blend height;
    double length = 0;
    Vec3 occlusal;

    ArchPoint pointAt(double x) const
    {
        const double s = placement->arcPosition + length / 2 - length * x;
        ArchPoint a = curve->at(mirrored, s);
        a.position = {a.position.x, a.position.y + (upper ? 2.0 : 0.0), height.at(x)};
        return a;
    }

    double scallop(double x) const { return 1 - std::cos(radians((x - 0.5) * 360)) - 0.8; }

    std::vector<Vec3> sideRow(int n, bool buccal, double x) const
    {
        const ArchPoint p = pointAt(x);
        const Vec3 d = buccal ? p.outward : -p.outward;
        const double A = buccal ? 3.5 : 2.5, B = buccal ? 7 : 5;
        const double h = halfDepth.at(x), c = scallop(x);
        std::vector<Vec3> row;
        for (int i = 0; i < n; ++i) {
            const double e = static_cast<double>(i) / (n - 1);
            row.push_back(p.position + d * (h + A * std::sin(radians(180 * e)))
                          + occlusal * (c * (1 - e) * (1 - e) - B * (1 - std::cos(radians(90 * e)))));
        }
        return row;
    }

    std::vector<Vec3> ridgeRow(double x, int n) const
    {
        const ArchPoint p = pointAt(x);
        const double h = halfDepth.at(x);
        std::vector<Vec3> row;
        for (int i = 0; i < n; ++i) {
            const double f = (static_cast<double>(i) / (n - 1)) * 2 - 1;
            row.push_back(p.position + p.outward * (f * h) + occlusal * (scallop(x) * 0.6 - 0.8));
        }
        return row;
    }

    std::vector<Vec3> row(GumPart part, int n, double x) const
    {
        return part == GumPart::ridge ? ridgeRow(x, n) : sideRow(n, part == GumPart::buccal, x);
    }

    Vec3 facing(GumPart part) const
    {
        const ArchPoint p = pointAt(0.5);
        switch (part) {
        case GumPart::buccal: return p.outward + occlusal * 0.6;
        case GumPart::lingual: return -p.outward + occlusal * 0.6;
        case GumPart::ridge: break;
        }
        return occlusal;
    }
};

bool isMirroredQuadrant(int tooth)
{
    const int q = tooth / 10;
    return !(q == 1 || q == 4 || q == 5 || q == 8);
}

} // namespace

std::vector<GumPiece> GingivaGenerator::arch(const std::vector<ToothPlacement> &placements, const ArchCurve &curve) const
{
    const int count = static_cast<int>(placements.size());
    std::vector<Slot> archSlots;
    for (int i = 0; i < count; ++i) {
        const ToothPlacement &own = placements[static_cast<size_t>(i)];
        const bool mirrored = isMirroredQuadrant(own.tooth);
        auto neighbour = [&](int j) -> const ToothPlacement & {
            return j < 0 || j >= count ? own : placements[static_cast<size_t>(j)];
        };
        const ToothPlacement &distal = neighbour(mirrored ? i + 1 : i - 1);
        const ToothPlacement &mesial = neighbour(mirrored ? i - 1 : i + 1);
        auto halfDepth = [](const ToothPlacement &p) { return ToothAnatomy::dims(p.tooth).depth / 2 * 0.84 + 0.15; };
        Slot s;
        s.placement = &own;
        s.curve = &curve;
        s.mirrored = mirrored;
        s.upper = ToothAnatomy::isUpper(own.tooth);
        s.halfDepth = {halfDepth(own), halfDepth(distal), halfDepth(mesial)};
        s.height = {own.origin.z, distal.origin.z, mesial.origin.z};
        s.length = ToothAnatomy::dims(own.tooth).width + 0.3;
        s.occlusal = {0, 0, s.upper ? -1.0 : 1.0};
        archSlots.push_back(s);
    }

    std::vector<GumPiece> pieces;
    const int rows = slotBands + 1;
    for (GumPart part : {GumPart::buccal, GumPart::lingual, GumPart::ridge}) {
        const int n = part == GumPart::ridge ? 3 : columns;
        MeshBuilder b;
        std::vector<Vec3> anchors;
        for (const Slot &slot : archSlots) {
            const int base = b.vertexCount();
            for (int j = 0; j < rows; ++j) {
                const double f = static_cast<double>(j) / slotBands;
                for (const Vec3 &p : slot.row(part, n, slot.mirrored ? 1 - f : f))
                    b.vertex(MeshRegion::gum, p);
            }
            anchors.push_back(slot.row(part, n, 0.5)[static_cast<size_t>(n / 2)]);
            const Vec3 facing = slot.facing(part);
            for (int j = 0; j < slotBands; ++j)
                for (int m = 0; m < n - 1; ++m) {
                    const int a = base + j * n + m, bb = a + 1, c = base + (j + 1) * n + m + 1, d = c - 1;
                    if (b.faceNormal(a, bb, c).dot(facing) >= 0)
                        b.quad(a, bb, c, d);
                    else
                        b.quad(a, d, c, bb);
                }
        }
        const Mesh sheet = b.build();
        for (size_t k = 0; k < archSlots.size(); ++k) {
            const int from = static_cast<int>(k) * rows * n;
            pieces.push_back({archSlots[k].placement->tooth, part, sheet.subset(from, from + rows * n), anchors[k]});
        }
    }
    return pieces;
}

} // namespace orvik
