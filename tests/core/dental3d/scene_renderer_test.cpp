#include "core/dental3d/scene_renderer.h"
#include "core/dental3d/scene_style_fixture.h"

#include <gtest/gtest.h>

#include <set>

namespace orvik {
namespace {

std::shared_ptr<const DentalScene> scene()
{
    return DentalScene::of(false);
}

RenderSettings facial(double w = 640, double h = 400, bool xray = false)
{
    return test::presetSettings(*scene(), ChartViewPreset::facial, w, h, xray);
}

// Only the listed teeth are drawn; gums off unless asked.
SceneStyle onlyTeeth(std::set<int> teeth)
{
    SceneStyle s = test::plainSceneStyle();
    s.toothStyle = [teeth](int t) {
        ToothStyle st = test::plainToothStyle();
        st.visible = teeth.count(t) > 0;
        return st;
    };
    return s;
}

TEST(SceneShading, CrownPaintFixtures)
{
    ScenePaint paint;
    paint.colors.fill(0xFFC8C8C8); // every channel 200
    paint.specular = 0.22;
    EXPECT_EQ(paint.shade(MeshRegion::occlusal, {0, 0, 1}), 0xFFC4C4C4u); // 196
    EXPECT_EQ(paint.shade(MeshRegion::occlusal, {1, 0, 0}), 0xFF808080u); // 128 (127.5 rounded up)
    paint.opacity = 0.42;
    EXPECT_EQ(paint.shade(MeshRegion::buccal, {0, 0, 1}) >> 24, 107u); // 255 x 0.42 = 107.1
    paint.unlit = true;
    EXPECT_EQ(paint.shade(MeshRegion::buccal, {1, 0, 0}), 0x6BC8C8C8u);
}

TEST(SceneRenderer, XrayOpacitiesAndImplants)
{
    RenderSettings xray = facial(640, 400, true);
    SceneStyle style = test::plainSceneStyle();
    const RenderedFrame frame = SceneRenderer{}.render(*scene(), xray, style);
    std::set<unsigned> crownAlpha, rootAlpha, gumAlpha;
    for (const DrawBatch &b : frame.batches) {
        const size_t n = b.colors.size();
        auto &into = n == 325 ? crownAlpha : (n == 49 || n == 21 ? gumAlpha : rootAlpha);
        for (Argb c : b.colors)
            into.insert(c >> 24);
    }
    EXPECT_EQ(crownAlpha, (std::set<unsigned>{107}));
    EXPECT_EQ(rootAlpha, (std::set<unsigned>{235}));
    EXPECT_EQ(gumAlpha, (std::set<unsigned>{51}));
    EXPECT_FALSE(frame.canals.empty());

    style.toothStyle = [](int t) {
        ToothStyle s = test::plainToothStyle();
        if (t == 11)
            s.implant = 0xFF8899AA;
        return s;
    };
    auto implantBatches = [](const RenderedFrame &f) {
        int n = 0;
        for (const DrawBatch &b : f.batches)
            n += b.colors.size() == 182 ? 1 : 0;
        return n;
    };
    auto rootBatches = [](const RenderedFrame &f) {
        int n = 0;
        for (const DrawBatch &b : f.batches)
            n += b.colors.size() == 85 || b.colors.size() == 218 || b.colors.size() == 303 ? 1 : 0;
        return n;
    };
    const RenderedFrame withImplant = SceneRenderer{}.render(*scene(), xray, style);
    EXPECT_EQ(implantBatches(withImplant), 1);
    EXPECT_EQ(rootBatches(withImplant), rootBatches(frame) - 1);
    EXPECT_EQ(withImplant.canals.size(), frame.canals.size() - 1); // 11 has one canal
    const RenderedFrame normal = SceneRenderer{}.render(*scene(), facial(), style);
    EXPECT_EQ(implantBatches(normal), 0);
    EXPECT_EQ(rootBatches(normal), 0);
    EXPECT_TRUE(normal.canals.empty());
}

TEST(SceneRenderer, UpperOnlyLeavesOutTheLowerArch)
{
    RenderSettings s = facial();
    s.arches = ArchVisibility::upperOnly;
    SceneStyle style = test::plainSceneStyle();
    style.toothStyle = [](int) {
        ToothStyle st = test::plainToothStyle();
        st.socket = true;
        return st;
    };
    style.perio = [](int) { return PerioToothData{{4, 4, 4, 4, 4, 4}, {}, {}, {}, 2}; };
    const RenderedFrame f = SceneRenderer{}.render(*scene(), s, style);
    EXPECT_EQ(f.sockets.size(), 16u);
    EXPECT_EQ(f.anchors.size(), 16u);
    for (const ScreenAnchor &a : f.anchors)
        EXPECT_LT(a.tooth, 30);
    EXPECT_FALSE(f.badges.empty());
    for (const MobilityBadge &b : f.badges)
        EXPECT_TRUE(b.upper);
    // 16 crowns and at most 48 upper gum pieces; the lower gum pieces would add more.
    EXPECT_LE(f.batches.size(), 16u + 48u);
    int crowns = 0;
    for (const DrawBatch &b : f.batches)
        crowns += b.colors.size() == 325 ? 1 : 0;
    EXPECT_EQ(crowns, 16);
}

TEST(SceneRenderer, HiddenTeethAndTeethBehindTheEye)
{
    RenderSettings s = facial();
    s.showGums = false;
    const RenderedFrame none = SceneRenderer{}.render(*scene(), s, onlyTeeth({}));
    EXPECT_TRUE(none.batches.empty());
    EXPECT_TRUE(none.anchors.empty());
    EXPECT_TRUE(none.labels.empty());
    EXPECT_TRUE(none.markers.empty());

    const RenderedFrame one = SceneRenderer{}.render(*scene(), s, onlyTeeth({11}));
    EXPECT_EQ(one.batches.size(), 1u);
    ASSERT_EQ(one.anchors.size(), 1u);
    EXPECT_EQ(one.anchors[0].tooth, 11);
    ASSERT_EQ(one.markers.size(), 1u);

    // The eye in front of the mouth looking away from it: every crown is behind the eye.
    s.camera = OrbitCamera{{0, 300, 0}, 25, 180, 0, 30};
    const RenderedFrame behind = SceneRenderer{}.render(*scene(), s, test::plainSceneStyle());
    EXPECT_TRUE(behind.batches.empty());
    EXPECT_TRUE(behind.anchors.empty());

    RenderSettings flat;
    flat.width = 300;
    EXPECT_EQ(flat.aspect(), 1);
}

TEST(SceneRenderer, OutlinePrecedesItsCrown)
{
    RenderSettings s = facial();
    s.showGums = false;
    SceneStyle style = onlyTeeth({21});
    style.toothStyle = [](int t) {
        ToothStyle st = test::plainToothStyle();
        st.visible = t == 21;
        st.outline = 0xFF2266DD;
        return st;
    };
    const RenderedFrame f = SceneRenderer{}.render(*scene(), s, style);
    ASSERT_EQ(f.batches.size(), 2u);
    for (Argb c : f.batches[0].colors)
        ASSERT_EQ(c, 0xFF2266DDu);
    EXPECT_NE(f.batches[1].colors[0], 0xFF2266DDu);
    EXPECT_EQ(f.batches[1].colors.size(), 325u);
}

TEST(SceneOverlays, LabelCrowding)
{
    struct Case {
        const char *name;
        double dx, dy;
        size_t kept;
    };
    for (const Case &c : {Case{"27 and 17 apart", 27, 17, 1}, Case{"28 apart", 28, 17, 2}, Case{"18 down", 0, 18, 2},
                          Case{"same place", 0, 0, 1}}) {
        SCOPED_TRACE(c.name);
        const std::vector<ScreenAnchor> kept = uncrowdLabels({{11, 100, 100, 50}, {21, 100 + c.dx, 100 + c.dy, 60}});
        ASSERT_EQ(kept.size(), c.kept);
        EXPECT_EQ(kept.back().tooth, 11); // the nearer label wins and comes last
    }
    // Ties in depth keep their order; farther first.
    const auto order = uncrowdLabels({{1, 0, 0, 5}, {2, 100, 0, 9}, {3, 200, 0, 5}});
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0].tooth, 2);
    EXPECT_EQ(order[1].tooth, 1);
    EXPECT_EQ(order[2].tooth, 3);
}

TEST(SceneOverlays, CoveredAndBehind)
{
    const std::vector<OccluderDisc> discs = {{0, 100, 100, 40, 20}, {1, 300, 100, 80, 20}};
    EXPECT_TRUE(anchorCovered({5, 110, 100, 50}, 5, discs));
    EXPECT_FALSE(anchorCovered({5, 110, 100, 50}, 0, discs)); // its own disc
    EXPECT_FALSE(anchorCovered({5, 118, 100, 50}, 5, discs)); // 18 = 0.9 x 20, not strictly inside
    EXPECT_FALSE(anchorCovered({5, 300, 100, 50}, 5, discs)); // the disc is farther
    const std::vector<OccluderSphere> spheres = {{3, {0, 0, 5}, 1}};
    EXPECT_TRUE(pointBehind({0, 0, 0}, {0, 0, 10}, 0, spheres));
    EXPECT_FALSE(pointBehind({0, 0, 0}, {0, 0, 10}, 2, spheres)); // a neighbour never hides
    EXPECT_FALSE(pointBehind({0, 0, 0}, {0, 0, 3}, 0, spheres)); // the sphere lies beyond the eye
    EXPECT_FALSE(pointBehind({0, 0, 0}, {0, 0, 0}, 0, spheres));
}

TEST(SceneOverlays, SocketOnlyToothAndBadges)
{
    RenderSettings s = facial();
    SceneStyle style = test::plainSceneStyle();
    style.toothStyle = [](int t) {
        ToothStyle st = test::plainToothStyle();
        if (t == 11) {
            st.visible = false;
            st.socket = true;
        }
        return st;
    };
    style.perio = [](int t) -> std::optional<PerioToothData> {
        if (t != 11)
            return std::nullopt;
        return PerioToothData{{5, 5, 5, 5, 5, 5}, {}, {}, {}, 2};
    };
    const RenderedFrame f = SceneRenderer{}.render(*scene(), s, style);
    EXPECT_EQ(f.sockets.size(), 1u);
    EXPECT_EQ(f.sockets[0].points.size(), 48u);
    EXPECT_TRUE(std::any_of(f.anchors.begin(), f.anchors.end(), [](auto &a) { return a.tooth == 11; }));
    EXPECT_FALSE(std::any_of(f.markers.begin(), f.markers.end(), [](auto &a) { return a.tooth == 11; }));
    EXPECT_TRUE(f.perioSegments.empty());
    EXPECT_TRUE(f.badges.empty());

    // In a small viewport labels crowd out; a badge stays only with a kept label.
    RenderSettings small = facial(240, 150);
    SceneStyle graded = test::plainSceneStyle();
    graded.perio = [](int) { return PerioToothData{{}, {}, {}, {}, 1}; };
    const RenderedFrame g = SceneRenderer{}.render(*scene(), small, graded);
    EXPECT_LT(g.labels.size(), g.anchors.size());
    EXPECT_EQ(g.badges.size(), g.labels.size());
    for (const MobilityBadge &b : g.badges)
        EXPECT_TRUE(std::any_of(g.labels.begin(), g.labels.end(), [&](auto &l) { return l.tooth == b.tooth; }));
}

TEST(SceneOverlays, ProjectAllDropsAPolylineWithAPointBehindTheEye)
{
    SceneSpace space;
    space.viewProjection =
        OrbitCamera{{0, 0, 0}, 50, 0, 0, 30}.projectionMatrix(1) * OrbitCamera{{0, 0, 0}, 50, 0, 0, 30}.viewMatrix();
    space.model = Mat4::identity();
    space.eye = {0, 50, 0};
    space.width = space.height = 100;
    const auto centre = space.project({0, 0, 0});
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->x, 50, 1e-9);
    EXPECT_NEAR(centre->y, 50, 1e-9);
    EXPECT_NEAR(centre->depth, 50, 1e-9);
    EXPECT_TRUE(space.projectAll({{0, 0, 0}, {1, 0, 0}}));
    EXPECT_FALSE(space.projectAll({{0, 0, 0}, {0, 60, 0}, {1, 0, 0}}));
    EXPECT_FALSE(space.project({0, 50, 0})); // at the eye
}

TEST(PerioOverlay, SitesBandsAndRing)
{
    const SceneTooth &t11 = *scene()->tooth(11);
    const PerioOverlayGeometry geometry;
    EXPECT_TRUE(geometry.sites(t11, {{0, 0, 0, 0, 0, 0}, {}, {}, {}, {}}).empty());
    EXPECT_TRUE(geometry.sites(t11, {}).empty());
    const auto some = geometry.sites(t11, {{0, 3}, {}, {}, {}, {}});
    ASSERT_EQ(some.size(), 1u);
    EXPECT_EQ(some[0].site, PerioSite::buccal);
    EXPECT_EQ(some[0].points.size(), 5u);
    EXPECT_EQ(some[0].anchor, some[0].points[2]);

    // Recession moves the mark along the root by its value.
    const auto receded = geometry.sites(t11, {{0, 3}, {}, {}, {0, 2}, {}});
    const Vec3 shift = receded[0].anchor - some[0].anchor;
    EXPECT_NEAR(shift.length(), 2, 1e-9);
    EXPECT_NEAR(shift.dot(t11.placement.axis), -2, 1e-9);

    struct Band {
        int depth;
        PerioDepthBand band;
    };
    for (const Band &b :
         {Band{0, PerioDepthBand::healthy}, Band{3, PerioDepthBand::healthy}, Band{4, PerioDepthBand::moderate},
          Band{5, PerioDepthBand::moderate}, Band{6, PerioDepthBand::deep}, Band{9, PerioDepthBand::deep}})
        EXPECT_EQ(perioDepthBand(b.depth), b.band) << b.depth;

    std::vector<Vec3> ring;
    for (int i = 0; i < 24; ++i)
        ring.push_back({static_cast<double>(i), 0, 0});
    EXPECT_NEAR(PerioOverlayGeometry::onRing(ring, -10).x, 23 * (2.0 / 3), 1e-9); // between 345 and 0 degrees
    EXPECT_NEAR(PerioOverlayGeometry::onRing(ring, 375).x, 1, 1e-9);
    EXPECT_NEAR(PerioOverlayGeometry::onRing(ring, 22.5).x, 1.5, 1e-9);
}

TEST(PerioOverlay, RendererKeepsFacingSitesOfDrawnTeeth)
{
    const RenderSettings s = facial();
    SceneStyle style = test::plainSceneStyle();
    style.perio = [](int t) -> std::optional<PerioToothData> {
        if (t != 11)
            return std::nullopt;
        return PerioToothData{{2, 4, 7, 2, 4, 7}, {false, true}, {false, false, true}, {}, {}};
    };
    const RenderedFrame f = SceneRenderer{}.render(*scene(), s, style);
    ASSERT_EQ(f.perioSegments.size(), 3u); // the lingual sites face away in the facial view
    EXPECT_EQ(f.perioSegments[0].band, PerioDepthBand::healthy);
    EXPECT_EQ(f.perioSegments[1].band, PerioDepthBand::moderate);
    EXPECT_TRUE(f.perioSegments[1].bleeding);
    EXPECT_EQ(f.perioSegments[2].band, PerioDepthBand::deep);
    EXPECT_TRUE(f.perioSegments[2].suppuration);
    EXPECT_EQ(f.perioSegments[0].points.size(), 10u);

    style.toothStyle = [](int t) {
        ToothStyle st = test::plainToothStyle();
        st.visible = t != 11;
        return st;
    };
    EXPECT_TRUE(SceneRenderer{}.render(*scene(), s, style).perioSegments.empty());
}

} // namespace
} // namespace orvik
