#include "core/dental3d/raster_reference.h"
#include "core/dental3d/scene_style_fixture.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QPolygonF>
#include <QThreadPool>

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

struct Figures {
    double fps = 0;
    double renderMs = 0;
    double rasterMs = 0;
};

// Frames of `render` plus clearing and rasterising the view's image (one image kept from frame to frame, as a
// view keeps its own), timed one by one; the mean of each part.
template <typename Raster>
Figures frames(const SceneRenderer &renderer, const DentalScene &scene, const RenderSettings &s,
               const SceneStyle &style, int w, int h, int count, Raster raster)
{
    Figures f;
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(0xFFF4F5F7);
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i) {
        QElapsedTimer one;
        one.start();
        const RenderedFrame frame = renderer.render(scene, s, style);
        f.renderMs += one.nsecsElapsed() / 1e6;
        one.restart();
        raster(image, frame.batches);
        f.rasterMs += one.nsecsElapsed() / 1e6;
    }
    f.fps = 1000 / (clock.nsecsElapsed() / 1e6 / count);
    f.renderMs /= count;
    f.rasterMs /= count;
    return f;
}

// Prints figures for docs/ARCHITECTURE.md; run alone so the first scene build is really the first:
// build/tests/core_tests --gtest_also_run_disabled_tests --gtest_filter='SceneBenchmark.*'
// For each look and size: the frame rate and the rasteriser's time (clearing the image included) over
// QPainter's flat fill of the same triangles (its clearing included) with every pool thread, with two (a
// machine of the smallest kind) and with one, and the rasteriser before the bands
// (tests/core/dental3d/raster_reference.h) for comparison.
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
    const int threads = QThreadPool::globalInstance()->maxThreadCount();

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
            const int count = 40;
            auto banded = [](QImage &image, const std::vector<DrawBatch> &b) {
                TriangleRasterizer::draw(image, b, 0xFFF4F5F7);
            };
            frames(renderer, scene, s, style, w, h, 5, banded); // warm
            const Figures all = frames(renderer, scene, s, style, w, h, count, banded);
            QThreadPool::globalInstance()->setMaxThreadCount(2);
            const Figures two = frames(renderer, scene, s, style, w, h, count, banded);
            QThreadPool::globalInstance()->setMaxThreadCount(1);
            const Figures single = frames(renderer, scene, s, style, w, h, count, banded);
            QThreadPool::globalInstance()->setMaxThreadCount(threads);
            const Figures before =
                frames(renderer, scene, s, style, w, h, count / 4, [](QImage &image, const std::vector<DrawBatch> &b) {
                    image.fill(0xFFF4F5F7);
                    reference::draw(image, b);
                });

            const RenderedFrame f = renderer.render(scene, s, style);
            size_t kept = 0;
            for (const DrawBatch &b : f.batches)
                kept += b.indices.size() / 3;
            double painterMs = 0;
            QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
            for (int i = 0; i < count; ++i) {
                QElapsedTimer one;
                one.start();
                image.fill(0xFFF4F5F7);
                paintFlat(image, f.batches);
                painterMs += one.nsecsElapsed() / 1e6;
            }
            painterMs /= count;
            std::printf("%dx%d %-20s %6zu triangles: %d threads %6.1f fps (render %.2f ms, raster %.2f ms, / QPainter "
                        "%.2f); 2 threads %6.1f fps (/ QPainter %.2f); 1 thread %6.1f fps (/ QPainter %.2f); "
                        "QPainter flat fill %.2f ms; before: %.1f fps, raster %.2f ms (/ QPainter %.2f)\n",
                        w, h, look.name, kept, threads, all.fps, all.renderMs, all.rasterMs, all.rasterMs / painterMs,
                        two.fps, two.rasterMs / painterMs, single.fps, single.rasterMs / painterMs, painterMs,
                        before.fps, before.rasterMs, before.rasterMs / painterMs);
        }
}

} // namespace
} // namespace orvik
