#include "core/dental3d/tooth_generator.h"

#include <gtest/gtest.h>

namespace orvik {
namespace {

TEST(ToothGenerator, VertexAndTriangleCounts)
{
    struct Case {
        const char *name;
        ToothGenerator generator;
        int tooth;
        int which; // 0 crown, 1 roots, 2 implant
        int vertices;
        int triangles;
    };
    const ToothGenerator fine{24, 8, 3};
    const ToothGenerator coarse{16, 6, 2};
    const Case cases[] = {
        {"crown", fine, 11, 0, 325, 504},
        {"molar crown", fine, 36, 0, 325, 504},
        {"single root", fine, 11, 1, 85, 156},
        {"two-rooted upper premolar", fine, 14, 1, 218, 360},
        {"two-rooted lower molar", fine, 46, 1, 218, 360},
        {"three-rooted upper molar", fine, 16, 1, 303, 516},
        {"implant", fine, 16, 2, 182, 360},
        {"implant, coarse generator", coarse, 16, 2, 182, 360},
        {"coarse crown", coarse, 21, 0, 173, 240},
        {"coarse single root", coarse, 21, 1, 57, 104},
        {"primary molar crown", fine, 55, 0, 325, 504},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh m = c.which == 0 ? c.generator.crown(c.tooth)
                                    : (c.which == 1 ? c.generator.roots(c.tooth) : c.generator.implant(c.tooth));
        EXPECT_EQ(m.vertexCount(), c.vertices);
        EXPECT_EQ(m.triangleCount(), c.triangles);
    }
}

TEST(ToothGenerator, UpperCentralIncisorOutlineAndWallTop)
{
    const ToothGenerator g;
    const std::vector<Vec3> outline = g.cervicalOutline(11);
    ASSERT_EQ(outline.size(), 24u);
    EXPECT_NEAR(outline[0].x, 3.23, 1e-9); // 4.25 x 0.76 at 0 degrees (mesial)
    EXPECT_NEAR(outline[6].y, 3.22, 1e-9); // 3.5 x 0.92 at 90 degrees (buccal)
    EXPECT_NEAR(outline[18].y, -3.22 * 0.82, 1e-9); // lingual half is narrower
    EXPECT_EQ(g.cervicalOutline(11).size(), ToothGenerator({16, 6, 2}).cervicalOutline(11).size());

    const Mesh crown = g.crown(11);
    // The top wall ring is the ninth ring of 28 vertices: indices 224 ... 251.
    for (int v = 224; v < 252; ++v)
        EXPECT_NEAR(crown.position(v).z, 10.08, 1e-5) << v;
    EXPECT_NEAR(crown.position(0).z, 0, 1e-9);
    // A wall ring shares vertices within a region and splits them where regions meet.
    EXPECT_EQ(crown.region(0), MeshRegion::mesial);
    EXPECT_EQ(crown.region(4), MeshRegion::buccal);
    EXPECT_EQ(crown.region(11), MeshRegion::distal);
    EXPECT_EQ(crown.region(18), MeshRegion::lingual);
    EXPECT_EQ(crown.region(25), MeshRegion::mesial);
    // Cap rings and centre are occlusal; the centre is last and rises by the dome only (no cusps on 11).
    const int centre = crown.vertexCount() - 1;
    EXPECT_EQ(crown.region(centre), MeshRegion::occlusal);
    EXPECT_NEAR(crown.position(centre).z - 10.08, 0.12, 1e-5);
    EXPECT_EQ(crown.regionOfTriangle(crown.triangleCount() - 1), MeshRegion::occlusal);
}

TEST(ToothGenerator, CrownFacesOutward)
{
    const Mesh crown = ToothGenerator{}.crown(16);
    const Vec3 inside{0, 0, 3};
    for (int t = 0; t < crown.triangleCount(); ++t) {
        const auto k = static_cast<size_t>(3 * t);
        const Vec3 a = crown.position(crown.indices()[k]), b = crown.position(crown.indices()[k + 1]),
                   c = crown.position(crown.indices()[k + 2]);
        const Vec3 n = (b - a).cross(c - a);
        EXPECT_GE(n.dot((a + b + c) / 3 - inside), 0) << "triangle " << t;
    }
}

TEST(ToothGenerator, SingleRootStartsAtTheCervicalLine)
{
    const Mesh roots = ToothGenerator{}.roots(11); // trunk 0, one root (0, 0, 0.8, 0.8)
    // First loop of 12: k = 0 at 0 degrees, k = 3 at 90 degrees.
    for (int v = 0; v < 12; ++v)
        EXPECT_NEAR(roots.position(v).z, 0, 1e-9);
    EXPECT_NEAR(roots.position(0).x, 0.8 * 4.25, 1e-6);
    EXPECT_NEAR(roots.position(3).y, 0.8 * 3.5, 1e-6);
    // Apex: drifted distally by 12 % of the free length, 0.6 below its end.
    const Vec3 apex = roots.position(roots.vertexCount() - 1);
    EXPECT_NEAR(apex.x, -0.12 * 13, 1e-6);
    EXPECT_NEAR(apex.y, 0, 1e-9);
    EXPECT_NEAR(apex.z, -13.6, 1e-6);
    for (int v = 0; v < roots.vertexCount(); ++v)
        EXPECT_EQ(roots.region(v), MeshRegion::root);
}

TEST(ToothGenerator, LingualRootsDriftLingually)
{
    // 16: roots (0.45, 0.42), (-0.45, 0.42), (0, -0.5); trunk 3, length 12.5, width 10, depth 11.
    const std::vector<Polyline3> canals = ToothGenerator{}.canals(16);
    ASSERT_EQ(canals.size(), 3u);
    for (const Polyline3 &c : canals)
        ASSERT_EQ(c.size(), 10u);
    EXPECT_EQ(canals[0][0], (Vec3{0, 0, 0.18 * 7.5}));
    const double L = 9.5;
    EXPECT_NEAR(canals[0][9].x, 0.45 * 5 - 0.12 * L, 1e-9);
    EXPECT_NEAR(canals[0][9].y, 0.42 * 5.5, 1e-9);
    EXPECT_NEAR(canals[2][9].y, -0.5 * 5.5 - 0.05 * L, 1e-9);
    EXPECT_NEAR(canals[2][9].z, -3 - 0.92 * L, 1e-9);
}

TEST(ToothGenerator, ImplantThreadsAlternateWideAndNarrow)
{
    const Mesh implant = ToothGenerator{}.implant(11);
    // Loops of 12: 0 abutment top, 1, 2 platform, then threads i = 1 ... 12 at loops 3 ... 14.
    const double R = 0.2 * 7.0;
    EXPECT_NEAR(implant.position(0).z, 2.0, 1e-6);
    EXPECT_NEAR(implant.position(24).x, R, 1e-6);
    EXPECT_NEAR(implant.position(36).x, (1 - 0.35 / 12) * R * 1.12, 1e-6);
    EXPECT_NEAR(implant.position(48).x, (1 - 0.35 * 2 / 12) * R * 0.94, 1e-6);
    EXPECT_NEAR(implant.position(implant.vertexCount() - 1).z, -0.8 * 13 - 0.4, 1e-6);
}

TEST(ToothGenerator, RejectsAnUnknownToothNumber)
{
    EXPECT_THROW(ToothGenerator{}.crown(19), std::exception);
    EXPECT_THROW(ToothGenerator({3, 8, 3}).crown(11), std::exception);
}

} // namespace
} // namespace orvik
