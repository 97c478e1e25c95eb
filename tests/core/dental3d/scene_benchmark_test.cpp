#include "core/dental3d/raster_reference.h"
#include "core/dental3d/scene_style_fixture.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QPolygonF>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace orvik {
namespace {

struct Look {
    const char *name;
    bool coarse;
    bool xray;
    bool implants;
};

struct Figures {
    double fps = 0; // of the median frame: render plus raster
    double renderMs = 0; // medians
    double rasterMs = 0;
    double painterMs = 0;
    double ratio = 0; // the median of each frame's raster / the QPainter fill next to it
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Frames of `render` plus clearing and rasterising the view's image (one image kept from frame to frame, as a
// view keeps its own), each followed at once by QPainter's clearing and flat fill of the same triangles into
// another kept image, so both see the same load on the shared machine; medians of each part.
template <typename Raster>
Figures frames(const SceneRenderer &renderer, const DentalScene &scene, const RenderSettings &s,
               const SceneStyle &style, int w, int h, int count, Raster raster)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(0xFFF4F5F7);
    QImage painted(w, h, QImage::Format_ARGB32_Premultiplied);
    painted.fill(0xFFF4F5F7);
    std::vector<double> renders, rasters, painters, ratios, totals;
    for (int i = 0; i < count; ++i) {
        QElapsedTimer one;
        one.start();
        const RenderedFrame frame = renderer.render(scene, s, style);
        const double renderMs = one.nsecsElapsed() / 1e6;
        one.restart();
        raster(image, frame.batches);
        const double rasterMs = one.nsecsElapsed() / 1e6;
        one.restart();
        painted.fill(0xFFF4F5F7);
        test::paintFlat(painted, frame.batches);
        const double painterMs = one.nsecsElapsed() / 1e6;
        renders.push_back(renderMs);
        rasters.push_back(rasterMs);
        painters.push_back(painterMs);
        ratios.push_back(rasterMs / painterMs);
        totals.push_back(renderMs + rasterMs);
    }
    Figures f;
    f.fps = 1000 / median(totals);
    f.renderMs = median(renders);
    f.rasterMs = median(rasters);
    f.painterMs = median(painters);
    f.ratio = median(ratios);
    return f;
}

// Prints figures for docs/ARCHITECTURE.md; run alone so the first scene build is really the first:
// build/tests/core_tests --gtest_also_run_disabled_tests --gtest_filter='SceneBenchmark.*'
// For each look and size: the frame rate (render plus raster, the median frame) and the rasteriser's time
// (clearing the image included) over QPainter's flat fill of the same triangles (its clearing included), frame
// by frame, with every pool thread, with two (a machine of the smallest kind) and with one, and the rasteriser
// before the bands (tests/core/dental3d/raster_reference.h) for comparison.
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
            const int count = 41;
            auto banded = [](QImage &image, const std::vector<DrawBatch> &b) {
                TriangleRasterizer::draw(image, b, 0xFFF4F5F7);
            };
            frames(renderer, scene, s, style, w, h, 5, banded); // warm
            const Figures all = frames(renderer, scene, s, style, w, h, count, banded);
            QThreadPool::globalInstance()->setMaxThreadCount(2);
            const Figures two = frames(renderer, scene, s, style, w, h, count, banded);
            QThreadPool::globalInstance()->setMaxThreadCount(1);
            const Figures single = frames(renderer, scene, s, style, w, h, count, banded);
            const Figures before =
                frames(renderer, scene, s, style, w, h, 11, [](QImage &image, const std::vector<DrawBatch> &b) {
                    image.fill(0xFFF4F5F7);
                    reference::draw(image, b);
                });
            QThreadPool::globalInstance()->setMaxThreadCount(threads);

            const RenderedFrame f = renderer.render(scene, s, style);
            size_t kept = 0;
            for (const DrawBatch &b : f.batches)
                kept += b.indices.size() / 3;
            std::printf("%dx%d %-20s %6zu triangles: %d threads %6.1f fps (render %.2f ms, raster %.2f ms, QPainter "
                        "%.2f ms, ratio %.2f); 2 threads %6.1f fps (ratio %.2f); 1 thread %6.1f fps (ratio %.2f); "
                        "before, 1 thread: %.1f fps (raster %.2f ms, ratio %.2f)\n",
                        w, h, look.name, kept, threads, all.fps, all.renderMs, all.rasterMs, all.painterMs, all.ratio,
                        two.fps, two.ratio, single.fps, single.ratio, before.fps, before.rasterMs, before.ratio);
        }
}

} // namespace
} // namespace orvik
