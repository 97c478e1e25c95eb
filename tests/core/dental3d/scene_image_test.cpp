#include "core/dental3d/dental_scene.h"
#include "core/dental3d/scene_renderer.h"
#include "core/dental3d/scene_style_fixture.h"
#include "support/test_env.h"

#include <QDir>

#include <gtest/gtest.h>

namespace orvik {
namespace {

constexpr QRgb kGround = 0xFFF4F5F7;
constexpr QRgb kXrayGround = 0xFF151A22;

// ORVIK_DENTAL3D_OUT names a folder to write the rendered images into, to look at them.
void keep(const QImage &image, const QString &name)
{
    const QString dir = qEnvironmentVariable("ORVIK_DENTAL3D_OUT");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        image.save(dir + QLatin1Char('/') + name);
    }
}

QImage drawPreset(ChartViewPreset preset, bool xray, int w, int h, bool primary = false)
{
    auto scene = DentalScene::of(primary);
    RenderSettings settings = test::presetSettings(*scene, preset, w, h, xray);
    const RenderedFrame frame = SceneRenderer{}.render(*scene, settings, test::plainSceneStyle());
    return test::rasterise(frame, w, h, xray ? kXrayGround : kGround);
}

// Largest per-channel difference and how many pixels differ by more than `tolerance`.
std::pair<int, int> compare(const QImage &a, const QImage &b, int tolerance)
{
    int worst = 0, off = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            worst = std::max(worst, d);
            if (d > tolerance)
                ++off;
        }
    return {worst, off};
}

TEST(SceneImage, FacialPresetMatchesTheGoldens)
{
    struct Case {
        const char *name;
        bool xray;
    };
    for (const Case &c : {Case{"facial_normal.png", false}, Case{"facial_xray.png", true}}) {
        SCOPED_TRACE(c.name);
        const QImage image = drawPreset(ChartViewPreset::facial, c.xray, 640, 400);
        keep(image, QString::fromLatin1(c.name));
        const QImage golden(test::sourcePath(QStringLiteral("core/dental3d/golden/") + QString::fromLatin1(c.name)));
        ASSERT_FALSE(golden.isNull());
        ASSERT_EQ(golden.size(), image.size());
        const auto [worst, off] =
            compare(image.convertToFormat(QImage::Format_ARGB32), golden.convertToFormat(QImage::Format_ARGB32), 3);
        // Float rounding may move a few edge pixels; the picture itself must not change.
        EXPECT_LE(off, 40) << "worst channel difference " << worst;
    }
}

// Not a check: writes the other views for a person to look at (with ORVIK_DENTAL3D_OUT set).
TEST(SceneImage, DISABLED_WriteViews)
{
    keep(drawPreset(ChartViewPreset::upperOcclusal, false, 640, 400), QStringLiteral("upper_occlusal.png"));
    keep(drawPreset(ChartViewPreset::lowerOcclusal, false, 640, 400), QStringLiteral("lower_occlusal.png"));
    keep(drawPreset(ChartViewPreset::right, false, 640, 400), QStringLiteral("right.png"));
    keep(drawPreset(ChartViewPreset::inside, false, 640, 400), QStringLiteral("inside.png"));
    keep(drawPreset(ChartViewPreset::facial, false, 640, 400, true), QStringLiteral("primary_facial.png"));
    auto scene = DentalScene::of(false);
    const ChartViews views(scene);
    RenderSettings s = test::presetSettings(*scene, ChartViewPreset::facial, 640, 400);
    const ChartView tooth = views.tooth(16, s.camera, s.arches, 1.6);
    s.camera = tooth.camera.copyWith(std::nullopt, std::nullopt, 30.0, -25.0);
    keep(test::rasterise(SceneRenderer{}.render(*scene, s, test::plainSceneStyle()), 640, 400, kGround),
         QStringLiteral("tooth16.png"));
    s.xray = true;
    keep(test::rasterise(SceneRenderer{}.render(*scene, s, test::plainSceneStyle()), 640, 400, kXrayGround),
         QStringLiteral("tooth16_xray.png"));
}

} // namespace
} // namespace orvik
