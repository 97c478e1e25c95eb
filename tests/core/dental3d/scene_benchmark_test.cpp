#include "core/dental3d/scene_style_fixture.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QPolygonF>

#include <gtest/gtest.h>

#include <cstdio>

namespace orvik {
namespace {

// The same kept triangles drawn with QPainter's plain polygon fill, each in its first vertex's colour.
void paintFlat(QImage &image, const std::vector<DrawBatch> &batches)
{
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    QPolygonF tri(3);
    for (const DrawBatch &b : batches)
        for (size_t t = 0; t + 2 < b.indices.size(); t += 3) {
            for (int k = 0; k < 3; ++k) {
                const size_t v = b.indices[t + static_cast<size_t>(k)];
                tri[k] = QPointF(b.positions[2 * v], b.positions[2 * v + 1]);
            }
            p.setBrush(QColor::fromRgba(b.colors[b.indices[t]]));
            p.drawPolygon(tri);
        }
}

struct Look {
    const char *name;
    bool coarse;
    bool xray;
    bool implants;
};

// Prints figures for docs/ARCHITECTURE.md; run alone so the first scene build is really the first:
// build/tests/core_tests --gtest_also_run_disabled_tests --gtest_filter='SceneBenchmark.*'
TEST(SceneBenchmark, DISABLED_FullDentition)
{
    QElapsedTimer clock;
    clock.start();
    auto fine = DentalScene::of(false);
    const double firstOf = clock.nsecsElapsed() / 1e6;
    clock.restart();
    auto coarse = DentalScene::of(false, {16, 6, 2});
    const double firstCoarse = clock.nsecsElapsed() / 1e6;
    std::printf("first DentalScene::of: %.1f ms (coarse %.1f ms)\n", firstOf, firstCoarse);

    const Look looks[] = {{"normal", false, false, false},
                          {"x-ray", false, true, false},
                          {"x-ray, all implants", false, true, true},
                          {"coarse, normal", true, false, false}};
    for (const auto &[w, h] : {std::pair{1920, 1080}, std::pair{1280, 800}})
        for (const Look &look : looks) {
            const DentalScene &scene = look.coarse ? *coarse : *fine;
            RenderSettings s = test::presetSettings(scene, ChartViewPreset::facial, w, h, look.xray);
            s.jawOpeningDeg = 8;
            SceneStyle style = test::plainSceneStyle();
            if (look.implants)
                style.toothStyle = [](int) {
                    ToothStyle st = test::plainToothStyle();
                    st.implant = 0xFF9AA4B0;
                    return st;
                };
            const SceneRenderer renderer;
            const int frames = 30;
            double renderMs = 0, rasterMs = 0, painterMs = 0;
            clock.restart();
            for (int i = 0; i < frames; ++i) {
                QElapsedTimer one;
                one.start();
                const RenderedFrame f = renderer.render(scene, s, style);
                renderMs += one.nsecsElapsed() / 1e6;
                one.restart();
                QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
                image.fill(0xFFF4F5F7);
                TriangleRasterizer::draw(image, f.batches);
                rasterMs += one.nsecsElapsed() / 1e6;
            }
            const double frameMs = clock.nsecsElapsed() / 1e6 / frames;
            const RenderedFrame f = renderer.render(scene, s, style);
            size_t kept = 0;
            for (const DrawBatch &b : f.batches)
                kept += b.indices.size() / 3;
            for (int i = 0; i < frames; ++i) {
                QElapsedTimer one;
                one.start();
                QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
                image.fill(0xFFF4F5F7);
                paintFlat(image, f.batches);
                painterMs += one.nsecsElapsed() / 1e6;
            }
            std::printf("%dx%d %-20s %6zu triangles: %5.1f fps (render %.2f ms, raster %.2f ms); raster / QPainter "
                        "flat fill %.2f\n",
                        w, h, look.name, kept, 1000 / frameMs, renderMs / frames, rasterMs / frames,
                        rasterMs / painterMs);
        }
}

} // namespace
} // namespace orvik
