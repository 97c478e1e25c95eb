#include "core/dental3d/mesh.h"

#include <gtest/gtest.h>

namespace orvik {
namespace {

// Two triangles meeting at the vertex `second`; returns whether vertex 0 and `second` share a normal.
bool shareNormal(double secondX)
{
    MeshBuilder b;
    const int a = b.vertex(MeshRegion::occlusal, 0, 0, 0);
    b.vertex(MeshRegion::occlusal, -1, 0, 0);
    b.vertex(MeshRegion::occlusal, 0, -1, 0); // triangle (a, 1, 2) faces +z
    const int c = b.vertex(MeshRegion::buccal, secondX, 0, 0);
    b.vertex(MeshRegion::buccal, secondX, 0, 1);
    b.vertex(MeshRegion::buccal, secondX, 1, 0); // triangle (c, 4, 5) faces +x
    b.triangle(a, 1, 2);
    b.triangle(c, 4, 5);
    const Mesh m = b.build();
    return m.normal(a) == m.normal(c);
}

TEST(Mesh, WeldsNormalsByPositionRoundedToATenThousandth)
{
    EXPECT_TRUE(shareNormal(0.00004));
    EXPECT_FALSE(shareNormal(0.0001));
    EXPECT_FALSE(shareNormal(-0.0001));
}

TEST(Mesh, DuplicateVerticesOfTwoRegionsShareTheNormalButKeepIndexAndRegion)
{
    MeshBuilder b;
    const int m0 = b.vertex(MeshRegion::mesial, 0, 0, 0);
    b.vertex(MeshRegion::mesial, 1, 0, 0);
    b.vertex(MeshRegion::mesial, 0, 1, 0);
    const int b0 = b.vertex(MeshRegion::buccal, 0, 0, 0);
    b.vertex(MeshRegion::buccal, 0, 0, 1);
    b.vertex(MeshRegion::buccal, 1, 0, 0);
    b.triangle(m0, 1, 2); // +z, area 0.5
    b.triangle(b0, 4, 5); // +y... (0,0,1)x(1,0,0) = (0,1,0), area 0.5
    const Mesh mesh = b.build();
    ASSERT_EQ(mesh.vertexCount(), 6);
    EXPECT_EQ(mesh.region(m0), MeshRegion::mesial);
    EXPECT_EQ(mesh.region(b0), MeshRegion::buccal);
    const double r = 1 / std::sqrt(2.0);
    for (int v : {m0, b0}) {
        EXPECT_NEAR(mesh.normal(v).x, 0, 1e-6);
        EXPECT_NEAR(mesh.normal(v).y, r, 1e-6);
        EXPECT_NEAR(mesh.normal(v).z, r, 1e-6);
    }
    // Vertex 1 (1, 0, 0) and vertex 5 (1, 0, 0) weld too.
    EXPECT_EQ(mesh.normal(1), mesh.normal(5));
    // Vertex 2 only touches the +z triangle.
    EXPECT_EQ(mesh.normal(2), (Vec3{0, 0, 1}));
}

TEST(Mesh, AVertexTouchedOnlyByDegenerateTrianglesPointsUp)
{
    MeshBuilder b;
    b.vertex(MeshRegion::gum, 0, 0, 0);
    b.vertex(MeshRegion::gum, 1, 1, 1);
    b.vertex(MeshRegion::gum, 2, 2, 2);
    b.triangle(0, 1, 2);
    const Mesh m = b.build();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m.normal(i), (Vec3{0, 0, 1}));
}

TEST(Mesh, EmptyMeshHasTheZeroBox)
{
    const Mesh m = MeshBuilder{}.build();
    EXPECT_EQ(m.vertexCount(), 0);
    EXPECT_EQ(m.bounds().min, Vec3{});
    EXPECT_EQ(m.bounds().max, Vec3{});
    EXPECT_EQ(m.center(), Vec3{});
    EXPECT_EQ(m.radius(), 0);
}

TEST(Mesh, BoundsCentreAndRadius)
{
    MeshBuilder b;
    b.vertex(MeshRegion::root, -1, 0, 2);
    b.vertex(MeshRegion::root, 3, 4, 2);
    b.vertex(MeshRegion::root, 1, 2, 6);
    const Mesh m = b.build();
    EXPECT_EQ(m.bounds().min, (Vec3{-1, 0, 2}));
    EXPECT_EQ(m.bounds().max, (Vec3{3, 4, 6}));
    EXPECT_EQ(m.center(), (Vec3{1, 2, 4}));
    EXPECT_DOUBLE_EQ(m.radius(), 3.4641016151377544); // (-1, 0, 2) and (3, 4, 2) lie at sqrt(12); (1, 2, 6) at 2
}

TEST(Mesh, MirrorSwapsTheWindingAndNegatesNormalX)
{
    MeshBuilder b;
    b.vertex(MeshRegion::mesial, 0, 0, 0);
    b.vertex(MeshRegion::mesial, 0, 1, 0);
    b.vertex(MeshRegion::mesial, 0, 0, 1);
    b.vertex(MeshRegion::mesial, 1, 0, 0);
    b.triangle(0, 1, 2); // faces +x
    b.triangle(0, 3, 1); // faces +z... (1,0,0)x(0,1,0) = (0,0,1)
    const Mesh m = b.build();
    Mat4 mirror = Mat4::identity();
    mirror.at(0, 0) = -1;
    const Mesh t = m.transformed(mirror);
    const std::vector<int> expected = {0, 2, 1, 0, 1, 3};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(t.indices()[i], expected[i]) << i;
    for (int v = 0; v < m.vertexCount(); ++v) {
        EXPECT_FLOAT_EQ(t.normal(v).x, -m.normal(v).x);
        EXPECT_FLOAT_EQ(t.normal(v).y, m.normal(v).y);
        EXPECT_FLOAT_EQ(t.position(v).x, -m.position(v).x);
        EXPECT_EQ(t.region(v), m.region(v));
    }
}

TEST(Mesh, TransformKeepsWindingAndRenormalisesUnderAScale)
{
    MeshBuilder b;
    b.vertex(MeshRegion::lingual, 0, 0, 0);
    b.vertex(MeshRegion::lingual, 1, 0, 1);
    b.vertex(MeshRegion::lingual, 0, 1, 0);
    b.triangle(0, 1, 2);
    Mat4 scale = Mat4::identity();
    scale.at(2, 2) = 3; // stretch z, shift by (5, 0, 0)
    scale.at(0, 3) = 5;
    const Mesh t = b.build().transformed(scale);
    EXPECT_EQ(t.indices()[1], 1);
    EXPECT_EQ(t.position(1), (Vec3{6, 0, 3}));
    // Face normal (-1, 0, 1)/sqrt2 under the inverse transpose becomes (-1, 0, 1/3), normalised.
    const double l = std::sqrt(1 + 1.0 / 9);
    EXPECT_NEAR(t.normal(0).x, -1 / l, 1e-6);
    EXPECT_NEAR(t.normal(0).z, (1.0 / 3) / l, 1e-6);
}

TEST(Mesh, SubsetSharesStorageAndDropsTrianglesLeavingTheRange)
{
    MeshBuilder b;
    for (int i = 0; i < 6; ++i)
        b.vertex(i < 3 ? MeshRegion::distal : MeshRegion::gum, i, i * i, 0);
    b.triangle(0, 1, 2); // outside [1, 4)
    b.triangle(1, 2, 3); // inside
    b.triangle(2, 3, 4); // 4 equals `to`: outside
    b.triangle(3, 1, 2); // inside
    const Mesh m = b.build();
    const Mesh s = m.subset(1, 4);
    EXPECT_EQ(s.vertexCount(), 3);
    ASSERT_EQ(s.triangleCount(), 2);
    const std::vector<int> expected = {0, 1, 2, 2, 0, 1};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(s.indices()[i], expected[i]);
    EXPECT_TRUE(s.positions().sharesStorageWith(m.positions()));
    EXPECT_TRUE(s.regions().sharesStorageWith(m.regions()));
    EXPECT_EQ(s.position(0), (Vec3{1, 1, 0}));
    EXPECT_EQ(s.region(2), MeshRegion::gum);
    EXPECT_EQ(s.regionOfTriangle(1), MeshRegion::gum); // first corner is old vertex 3
}

TEST(Mesh, SurfaceCodes)
{
    struct Case {
        const char *code;
        std::optional<MeshRegion> region;
    };
    for (const Case &c : {Case{"M", MeshRegion::mesial}, Case{"D", MeshRegion::distal}, Case{"O", MeshRegion::occlusal},
                          Case{"B", MeshRegion::buccal}, Case{"L", MeshRegion::lingual}, Case{"o", std::nullopt},
                          Case{"WHOLE", std::nullopt}, Case{"", std::nullopt}})
        EXPECT_EQ(meshRegionFromSurfaceId(QString::fromLatin1(c.code)), c.region) << c.code;
    EXPECT_EQ(surfaceId(MeshRegion::buccal), QStringLiteral("B"));
    EXPECT_EQ(surfaceId(MeshRegion::root), std::nullopt);
    EXPECT_EQ(surfaceId(MeshRegion::gum), std::nullopt);
}

TEST(Mesh, BuilderRejectsACornerThatIsNotAVertex)
{
    MeshBuilder b;
    b.vertex(MeshRegion::gum, 0, 0, 0);
    EXPECT_THROW(b.triangle(0, 0, 1), std::exception);
}

} // namespace
} // namespace orvik
