#include "core/dental3d/dental_scene.h"
#include "core/dental3d/orbit_camera.h"

#include <gtest/gtest.h>

namespace orvik {
namespace {

const ToothPlacement &placementOf(const std::vector<ToothPlacement> &list, int tooth)
{
    for (const ToothPlacement &p : list)
        if (p.tooth == tooth)
            return p;
    throw std::runtime_error("tooth not placed");
}

void expectNear(const Vec3 &a, const Vec3 &b, double tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(ArchLayout, ArcPositionsAndMirroring)
{
    const auto upper = ArchLayout::arch(false, true);
    ASSERT_EQ(upper.size(), 16u);
    EXPECT_EQ(upper.front().tooth, 18);
    EXPECT_EQ(upper[7].tooth, 11);
    EXPECT_EQ(upper[8].tooth, 21);
    EXPECT_EQ(upper.back().tooth, 28);
    EXPECT_NEAR(placementOf(upper, 11).arcPosition, 4.4, 1e-12);
    EXPECT_NEAR(placementOf(upper, 13).arcPosition, 19.5, 1e-12);

    const ToothPlacement &a = placementOf(upper, 11), &b = placementOf(upper, 21);
    expectNear(b.origin, {-a.origin.x, a.origin.y, a.origin.z}, 1e-12);
    expectNear(b.mesial, {-a.mesial.x, a.mesial.y, a.mesial.z}, 1e-12);
    expectNear(b.axis, {-a.axis.x, a.axis.y, a.axis.z}, 1e-12);
    EXPECT_NEAR(a.origin.z, 9.3, 1e-12); // 10.5 - 1.2, anterior
    EXPECT_NEAR(placementOf(upper, 16).origin.z, 7.2, 1e-12); // 7.5 - 0.3, posterior
    EXPECT_NEAR(placementOf(ArchLayout::arch(false, false), 41).origin.z, -9.0, 1e-12);

    const auto lower = ArchLayout::arch(false, false);
    EXPECT_EQ(lower.front().tooth, 48);
    EXPECT_EQ(lower.back().tooth, 38);
    const auto primary = ArchLayout::arch(true, false);
    ASSERT_EQ(primary.size(), 10u);
    EXPECT_EQ(primary.front().tooth, 85);
    EXPECT_EQ(primary.back().tooth, 75);
}

TEST(ArchLayout, CurveAtTheMidlineAndBeyondItsEnd)
{
    const ArchCurve curve(ArchForm::of(false, true));
    for (bool mirrored : {false, true}) {
        const ArchPoint p = curve.at(mirrored, 0);
        expectNear(p.position, {0, 0, 0}, 1e-12);
        EXPECT_NEAR(p.tangent.x, mirrored ? 1 : -1, 1e-5);
        EXPECT_NEAR(p.outward.y, 1, 1e-5);
        EXPECT_EQ(p.outward.z, 0);
    }
    const auto upper = ArchLayout::arch(false, true);
    const ToothPlacement &third = placementOf(upper, 18);
    EXPECT_GT(third.arcPosition, curve.length());
    // On the straight extension: the point moves along the last segment's direction.
    const ArchPoint end = curve.at(false, curve.length());
    const ArchPoint beyond = curve.at(false, curve.length() + 2);
    expectNear(beyond.position, end.position - end.tangent * 2, 1e-9);
    EXPECT_NEAR(end.position.x, 27.5, 1e-9);
    EXPECT_NEAR(end.position.y, -44.0, 1e-9);
}

TEST(ArchLayout, TiltAndHandedness)
{
    const auto lower = ArchLayout::arch(false, false);
    const ToothPlacement &premolar = placementOf(lower, 44); // lower premolars are not tilted
    expectNear(premolar.axis, {0, 0, 1}, 0);
    const ArchCurve curve(ArchForm::of(false, false));
    expectNear(premolar.buccal, curve.at(false, premolar.arcPosition).outward, 1e-15);

    struct Case {
        int tooth;
        bool negative;
    };
    const auto upper = ArchLayout::arch(false, true);
    for (const Case &c : {Case{16, false}, Case{26, true}, Case{36, false}, Case{46, true}}) {
        const auto &list = c.tooth < 30 ? upper : lower;
        EXPECT_EQ(placementOf(list, c.tooth).transform.determinant3() < 0, c.negative) << c.tooth;
    }
    // Upper incisors lean labially: their axis points down and forward.
    const ToothPlacement &incisor = placementOf(upper, 11);
    EXPECT_LT(incisor.axis.z, 0);
    EXPECT_GT(incisor.axis.y, 0);
}

TEST(ArchLayout, JawOpensAboutTheHinge)
{
    expectNear(ArchLayout::hinge(false), {0, -97.5, 22}, 0);
    expectNear(ArchLayout::hinge(true), {0, -85, 22}, 0);
    auto scene = DentalScene::of(false);
    EXPECT_EQ(scene->jawTransform(0), Mat4::identity());
    const Vec3 c = scene->tooth(41)->crown.center();
    const Vec3 moved = scene->jawTransform(8).transformPoint(c);
    EXPECT_LT(moved.z, c.z - 5);
    EXPECT_LT(moved.y, c.y - 2);
    expectNear(scene->jawTransform(8).transformPoint(ArchLayout::hinge(false)), ArchLayout::hinge(false), 1e-12);
}

TEST(Gingiva, SlotCountsAndOrder)
{
    auto scene = DentalScene::of(false);
    const auto &gums = scene->gums();
    ASSERT_EQ(gums.size(), 96u);
    const int upperOrder[16] = {18, 17, 16, 15, 14, 13, 12, 11, 21, 22, 23, 24, 25, 26, 27, 28};
    for (int arch = 0; arch < 2; ++arch)
        for (int part = 0; part < 3; ++part)
            for (int k = 0; k < 16; ++k) {
                const GumPiece &g = gums[static_cast<size_t>(arch * 48 + part * 16 + k)];
                const int expected = arch == 0 ? upperOrder[k] : upperOrder[k] + (k < 8 ? 30 : 10);
                ASSERT_EQ(g.tooth, expected);
                ASSERT_EQ(g.part, static_cast<GumPart>(part));
                ASSERT_EQ(g.mesh.vertexCount(), part == 2 ? 21 : 49);
                ASSERT_EQ(g.mesh.triangleCount(), part == 2 ? 24 : 72);
            }
    // The same at the coarse generator: gums do not depend on the teeth's detail.
    auto coarse = DentalScene::of(false, {16, 6, 2});
    EXPECT_EQ(coarse->gums()[0].mesh.vertexCount(), 49);
    EXPECT_EQ(coarse->gums()[40].mesh.vertexCount(), 21); // a ridge piece
}

TEST(Gingiva, MarginScallopBlendsAndAnchors)
{
    auto scene = DentalScene::of(false);
    const auto &gums = scene->gums();
    const GumPiece &b11 = gums[7], &b21 = gums[8], &b18 = gums[0], &b28 = gums[15];
    ASSERT_EQ(b11.tooth, 11);
    // Upper: occlusal is -z. Row 0 of 11 is its distal end (blend of 11 and 12), row 3 its middle.
    EXPECT_NEAR(b11.mesh.position(0).z, (9.3 + 7.8) / 2 - 1.2, 1e-5);
    EXPECT_NEAR(b11.mesh.position(21).z, 9.3 + 0.8, 1e-5);
    // Midline: the last row of 11 and the first row of 21 coincide (to the 0.01 mm by which the
    // first sampled segment of the arch leans off the x axis).
    for (int i = 0; i < 7; ++i)
        expectNear(b11.mesh.position(42 + i), b21.mesh.position(i), 0.011);
    // 18's outer (distal) row blends only with itself: height 6.2, half depth 10/2 * 0.84 + 0.15.
    EXPECT_NEAR(b18.mesh.position(0).z, 6.2 - 1.2, 1e-5);
    const Vec3 margin = b18.mesh.position(0);
    const ArchCurve curve(ArchForm::of(false, true));
    const ToothPlacement &p18 = scene->tooth(18)->placement;
    const ArchPoint end = curve.at(false, p18.arcPosition + (8.5 + 0.3) / 2);
    EXPECT_NEAR(margin.x, end.position.x + end.outward.x * 4.35, 1e-5);
    EXPECT_NEAR(b28.mesh.position(42).z, 6.2 - 1.2, 1e-5); // 28 runs the other way: its distal end is last
    // Anchors: buccal is point 3 of the middle row; ridge is 1.28 apical (upward, upper) of the origin height.
    expectNear(b11.anchor, b11.mesh.position(3 * 7 + 3), 1e-5);
    const GumPiece &ridge11 = gums[32 + 7];
    ASSERT_EQ(ridge11.part, GumPart::ridge);
    EXPECT_NEAR(ridge11.anchor.z, 9.3 + 1.28, 1e-9);
    const GumPiece &ridge41 = gums[48 + 32 + 7];
    ASSERT_EQ(ridge41.tooth, 41);
    EXPECT_NEAR(ridge41.anchor.z, -9.0 - 1.28, 1e-9);
}

TEST(DentalScene, CacheAndContents)
{
    auto a = DentalScene::of(false);
    EXPECT_EQ(a.get(), DentalScene::of(false, {24, 8, 3}).get());
    auto coarse = DentalScene::of(false, {16, 6, 2});
    EXPECT_NE(a.get(), coarse.get());
    EXPECT_EQ(coarse.get(), DentalScene::of(false, {16, 6, 2}).get());
    EXPECT_EQ(coarse->tooth(11)->crown.vertexCount(), 173);

    ASSERT_EQ(a->teeth().size(), 32u);
    EXPECT_EQ(a->teeth()[0].tooth, 18);
    EXPECT_EQ(a->teeth()[16].tooth, 48);
    EXPECT_EQ(a->teeth()[31].tooth, 38);
    for (const SceneTooth &t : a->teeth()) {
        EXPECT_EQ(t.crown.vertexCount(), 325);
        EXPECT_EQ(t.implant.vertexCount(), 182);
        EXPECT_GT(t.roots.vertexCount(), 0);
        EXPECT_EQ(t.cervical.size(), 24u);
    }
    const SceneTooth &t11 = *a->tooth(11);
    expectNear(t11.crownTip, t11.placement.transform.transformPoint({0, 0, 10.5}), 1e-12);
    expectNear(t11.labelAnchor, t11.placement.origin + t11.placement.axis * 14.0, 1e-12);
    // Bounds ignore roots: the upper roots reach far above the crowns and gums.
    double rootTop = -1e9;
    for (const SceneTooth &t : a->teeth())
        rootTop = std::max(rootTop, t.roots.bounds().max.z);
    EXPECT_LT(a->bounds().max.z, rootTop);

    auto primary = DentalScene::of(true);
    EXPECT_EQ(primary->teeth().size(), 20u);
    EXPECT_EQ(primary->gums().size(), 60u);
    EXPECT_EQ(primary->tooth(18), nullptr);
    EXPECT_EQ(primary->tooth(55), &primary->teeth()[0]);
}

TEST(DentalScene, ToothTypes)
{
    struct Case {
        int tooth;
        ToothType type;
    };
    for (const Case &c : {Case{11, ToothType::incisor}, Case{42, ToothType::incisor}, Case{13, ToothType::canine},
                          Case{14, ToothType::premolar}, Case{35, ToothType::premolar}, Case{16, ToothType::molar},
                          Case{48, ToothType::molar}, Case{53, ToothType::canine}, Case{54, ToothType::molar},
                          Case{85, ToothType::molar}, Case{61, ToothType::incisor}})
        EXPECT_EQ(toothTypeOf(c.tooth), c.type) << c.tooth;
}

TEST(OrbitCamera, CopyWithLimits)
{
    const OrbitCamera base{{1, 2, 3}, 100, 0, 0, 30};
    struct Case {
        const char *name;
        std::optional<double> distance, yaw, pitch;
        double wantDistance, wantYaw, wantPitch;
    };
    const Case cases[] = {
        {"yaw 190", {}, 190.0, {}, 100, -170, 0},   {"yaw 180", {}, 180.0, {}, 100, 180, 0},
        {"yaw -180", {}, -180.0, {}, 100, 180, 0},  {"yaw -190", {}, -190.0, {}, 100, 170, 0},
        {"yaw 720", {}, 720.0, {}, 100, 0, 0},      {"pitch 95", {}, {}, 95.0, 100, 0, 89},
        {"pitch -95", {}, {}, -95.0, 100, 0, -89},  {"distance 10", 10.0, {}, {}, 25, 0, 0},
        {"distance 900", 900.0, {}, {}, 600, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const OrbitCamera r = base.copyWith(std::nullopt, c.distance, c.yaw, c.pitch);
        EXPECT_DOUBLE_EQ(r.distance, c.wantDistance);
        EXPECT_DOUBLE_EQ(r.yawDeg, c.wantYaw);
        EXPECT_DOUBLE_EQ(r.pitchDeg, c.wantPitch);
        EXPECT_EQ(r.target, (Vec3{1, 2, 3}));
        EXPECT_EQ(r.fovDeg, 30);
    }
    EXPECT_DOUBLE_EQ(base.zoomed(2).distance, 50);
    EXPECT_DOUBLE_EQ(base.zoomed(8).distance, 25);
    EXPECT_DOUBLE_EQ(base.copyWith(std::nullopt, 400.0).zoomed(0.5).distance, 600);
    EXPECT_DOUBLE_EQ(base.orbited(200, 10).yawDeg, -160);
}

TEST(OrbitCamera, GeometryAndFit)
{
    EXPECT_NEAR(OrbitCamera::distanceToFit(50, 30, 1.5), 202.84, 0.005);
    EXPECT_NEAR(OrbitCamera::distanceToFit(50, 30, 0.5), 50 / std::sin(std::atan(std::tan(radians(15)) * 0.5)) * 1.05,
                1e-9);
    const OrbitCamera front{{0, 0, 0}, 100, 0, 0, 30};
    expectNear(front.position(), {0, 100, 0}, 1e-12);
    expectNear(front.right(), {-1, 0, 0}, 1e-12); // looking at the patient, the patient's right is on screen left
    expectNear(front.up(), {0, 0, 1}, 1e-12);
    expectNear(OrbitCamera{{0, 0, 0}, 100, 90, 0, 30}.position(), {100, 0, 0}, 1e-12);
    // The view matrix puts the target straight ahead on -z.
    const Vec4 v = front.viewMatrix().apply(0, 0, 0, 1);
    EXPECT_NEAR(v.x, 0, 1e-12);
    EXPECT_NEAR(v.z, -100, 1e-12);
    // Dragging right moves the target left so the scene follows the pointer.
    const OrbitCamera panned = front.panned(10, 0, 400);
    EXPECT_GT(panned.target.x, 0);
}

TEST(ChartViews, PresetsToothAndSurface)
{
    auto scene = DentalScene::of(false);
    const ChartViews views(scene);
    const ChartView inside = views.preset(ChartViewPreset::inside, 1.6);
    EXPECT_EQ(inside.camera.target, (Vec3{0, -8, 0}));
    EXPECT_EQ(inside.camera.distance, 32);
    EXPECT_EQ(inside.camera.yawDeg, 180);
    EXPECT_EQ(inside.camera.fovDeg, 70);
    EXPECT_EQ(inside.arches, ArchVisibility::both);

    const ChartView facial = views.preset(ChartViewPreset::facial, 1.6);
    EXPECT_EQ(facial.camera.pitchDeg, 8);
    expectNear(facial.camera.target, scene->center(), 0);
    EXPECT_EQ(views.preset(ChartViewPreset::upperOcclusal, 1.6).arches, ArchVisibility::upperOnly);
    EXPECT_EQ(views.preset(ChartViewPreset::lowerOcclusal, 1.6).camera.pitchDeg, 80);
    // Arch radius: max(27.5, 22) + 8 = 35.5 at fov 30.
    EXPECT_NEAR(views.preset(ChartViewPreset::upperOcclusal, 1.6).camera.distance,
                OrbitCamera::distanceToFit(35.5, 30, 1.6), 1e-9);

    const OrbitCamera cam{{1, 1, 1}, 77, 12, 3, 30};
    const ChartView missing = views.tooth(19, cam, ArchVisibility::lowerOnly, 1.6);
    EXPECT_EQ(missing.camera.target, cam.target);
    EXPECT_EQ(missing.camera.distance, 77);
    EXPECT_EQ(missing.arches, ArchVisibility::lowerOnly);
    const ChartView t = views.tooth(36, cam, ArchVisibility::both, 1.6);
    expectNear(t.camera.target, scene->tooth(36)->crown.center(), 0);
    EXPECT_EQ(t.camera.yawDeg, 12);

    const ChartView lingual = views.surface(11, MeshRegion::lingual, 1.6);
    EXPECT_EQ(lingual.arches, ArchVisibility::upperOnly);
    EXPECT_EQ(lingual.camera.pitchDeg, -20);
    EXPECT_LT(lingual.camera.direction().dot(scene->tooth(11)->placement.buccal), -0.5); // the eye behind the incisor
    const ChartView occlusal = views.surface(46, MeshRegion::occlusal, 1.6);
    EXPECT_EQ(occlusal.arches, ArchVisibility::lowerOnly);
    EXPECT_EQ(occlusal.camera.pitchDeg, 75);
    EXPECT_EQ(views.surface(11, std::nullopt, 1.6).arches, ArchVisibility::both);
    EXPECT_EQ(views.surface(99, MeshRegion::mesial, 1.6).camera.pitchDeg, 8); // not in the scene: the fit view
}

} // namespace
} // namespace orvik
