#include "core/dental3d/scene_picker.h"
#include "core/dental3d/scene_style_fixture.h"

#include <gtest/gtest.h>

namespace orvik {
namespace {

std::shared_ptr<const DentalScene> scene()
{
    return DentalScene::of(false);
}

SceneSpace spaceFor(const RenderSettings &s, bool upper)
{
    const Mat4 vp = s.camera.projectionMatrix(s.aspect()) * s.camera.viewMatrix();
    const Mat4 jaw = upper ? Mat4::identity() : scene()->jawTransform(s.jawOpeningDeg);
    return {vp * jaw, jaw, s.camera.position(), Mat3::upperLeft(s.camera.viewMatrix() * jaw), s.width, s.height};
}

TEST(ScenePicker, BackgroundCrownAndSocket)
{
    const RenderSettings s = test::presetSettings(*scene(), ChartViewPreset::facial, 640, 400);
    const SceneStyle style = test::plainSceneStyle();
    EXPECT_FALSE(ScenePicker{}.pick(*scene(), s, style, 5, 5));

    const auto c = spaceFor(s, true).project(scene()->tooth(11)->crown.center());
    ASSERT_TRUE(c);
    const auto hit = ScenePicker{}.pick(*scene(), s, style, c->x, c->y);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->tooth, 11);
    EXPECT_EQ(hit->region, MeshRegion::buccal);
    EXPECT_EQ(surfaceId(hit->region), QStringLiteral("B"));
    EXPECT_GT(hit->distance, 0);

    SceneStyle socket = style;
    socket.toothStyle = [](int t) {
        ToothStyle st = test::plainToothStyle();
        if (t == 11) {
            st.visible = false;
            st.socket = true;
        }
        return st;
    };
    Vec3 g;
    for (const Vec3 &p : scene()->tooth(11)->cervical)
        g = g + p;
    const auto at = spaceFor(s, true).project(g / 24);
    ASSERT_TRUE(at);
    const auto socketHit = ScenePicker{}.pick(*scene(), s, socket, at->x, at->y);
    ASSERT_TRUE(socketHit);
    EXPECT_EQ(socketHit->tooth, 11);
    EXPECT_EQ(socketHit->region, MeshRegion::gum);
    EXPECT_EQ(surfaceId(socketHit->region), std::nullopt);
}

TEST(ScenePicker, LowerOnlyNeverReturnsAnUpperTooth)
{
    RenderSettings s = test::presetSettings(*scene(), ChartViewPreset::facial, 320, 200);
    s.arches = ArchVisibility::lowerOnly;
    int hits = 0;
    for (int y = 0; y < 200; y += 5)
        for (int x = 0; x < 320; x += 5)
            if (const auto h = ScenePicker{}.pick(*scene(), s, test::plainSceneStyle(), x, y)) {
                ++hits;
                ASSERT_GT(h->tooth, 30) << x << "," << y;
            }
    EXPECT_GT(hits, 50);
}

TEST(ScenePicker, OpenJawIsPickedWhereItIsDrawn)
{
    RenderSettings s = test::presetSettings(*scene(), ChartViewPreset::facial, 640, 400);
    s.jawOpeningDeg = 20;
    const auto drawn = spaceFor(s, false).project(scene()->tooth(41)->crown.center());
    ASSERT_TRUE(drawn);
    const auto hit = ScenePicker{}.pick(*scene(), s, test::plainSceneStyle(), drawn->x, drawn->y);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->tooth, 41);
    // Where the closed jaw would have it, the open jaw shows nothing of 41.
    s.jawOpeningDeg = 0;
    const auto closed = spaceFor(s, false).project(scene()->tooth(41)->crown.center());
    s.jawOpeningDeg = 20;
    const auto there = ScenePicker{}.pick(*scene(), s, test::plainSceneStyle(), closed->x, closed->y);
    EXPECT_TRUE(!there || there->tooth != 41);
}

TEST(ScenePicker, OcclusalPresetsPickEveryToothAtItsTip)
{
    for (ChartViewPreset preset : {ChartViewPreset::upperOcclusal, ChartViewPreset::lowerOcclusal}) {
        const RenderSettings s = test::presetSettings(*scene(), preset, 640, 400);
        const bool upper = preset == ChartViewPreset::upperOcclusal;
        for (const SceneTooth &t : scene()->teeth()) {
            if (t.upper != upper)
                continue;
            const auto tip = spaceFor(s, upper).project(t.crownTip);
            ASSERT_TRUE(tip);
            const auto hit = ScenePicker{}.pick(*scene(), s, test::plainSceneStyle(), tip->x, tip->y);
            ASSERT_TRUE(hit) << t.tooth;
            EXPECT_EQ(hit->tooth, t.tooth);
        }
    }
}

TEST(ScenePicker, RayTriangleLimits)
{
    const Vec3 a{0, 0, 0}, b{1, 0, 0}, c{0, 1, 0}; // counter-clockwise seen from +z
    struct Case {
        const char *name;
        PickRay ray;
        bool twoSided;
        std::optional<double> t;
    };
    const Case cases[] = {
        {"front face", {{0.2, 0.2, 5}, {0, 0, -1}}, false, 5.0},
        {"back face, one-sided", {{0.2, 0.2, -5}, {0, 0, 1}}, false, std::nullopt},
        {"back face, two-sided", {{0.2, 0.2, -5}, {0, 0, 1}}, true, 5.0},
        {"edge-on", {{-1, 0.2, 0}, {1, 0, 0}}, true, std::nullopt},
        {"outside", {{0.8, 0.8, 5}, {0, 0, -1}}, false, std::nullopt},
        {"closer than 1e-6", {{0.2, 0.2, 5e-7}, {0, 0, -1}}, false, std::nullopt},
        {"just beyond 1e-6", {{0.2, 0.2, 2e-6}, {0, 0, -1}}, false, 2e-6},
        {"behind the origin", {{0.2, 0.2, -5}, {0, 0, -1}}, true, std::nullopt},
    };
    for (const Case &c0 : cases) {
        SCOPED_TRACE(c0.name);
        const auto t = rayTriangle(c0.ray, a, b, c, c0.twoSided);
        ASSERT_EQ(t.has_value(), c0.t.has_value());
        if (t) {
            EXPECT_NEAR(*t, *c0.t, 1e-12);
        }
    }
}

} // namespace
} // namespace orvik
