#include "core/dental3d/raster_reference.h"
#include "core/dental3d/scene_style_fixture.h"

#include <QThreadPool>

#include <random>

#include <gtest/gtest.h>

namespace orvik {
namespace {

QImage ground(int w, int h, QRgb color)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

size_t triangleCount(const RenderedFrame &f)
{
    size_t n = 0;
    for (const DrawBatch &b : f.batches)
        n += b.indices.size() / 3;
    return n;
}

// Pixels that differ at all.
int differing(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            n += p[x] != q[x] ? 1 : 0;
    }
    return n;
}

// The frame drawn by the banded rasteriser from the batches without the off-screen triangles is, pixel for
// pixel, the frame the rasteriser before it drew from every facing triangle.
TEST(RasterEquality, SceneFramesAreThePixelsOfThePreviousRasteriser)
{
    auto fine = DentalScene::of(false);
    auto coarse = DentalScene::of(false, {16, 6, 2});
    struct Look {
        const char *name;
        bool coarse, xray, implants, outlines;
    };
    const Look looks[] = {{"normal", false, false, false, false},
                          {"x-ray", false, true, false, false},
                          {"x-ray, implants, outlines", false, true, true, true},
                          {"coarse", true, false, false, true}};
    struct View {
        const char *name;
        ChartViewPreset preset;
        int tooth; // 0: the preset; else a close view of this tooth, which leaves much of the scene outside
    };
    const View views[] = {{"facial", ChartViewPreset::facial, 0},
                          {"right", ChartViewPreset::right, 0},
                          {"upper occlusal", ChartViewPreset::upperOcclusal, 0},
                          {"tooth 16 close", ChartViewPreset::facial, 16},
                          {"tooth 41 close", ChartViewPreset::inside, 41}};
    bool someDropped = false;
    for (const auto &[w, h] : {std::pair{1920, 1080}, std::pair{333, 217}})
        for (const Look &look : looks)
            for (const View &view : views) {
                SCOPED_TRACE(std::string(look.name) + ", " + view.name + ", " + std::to_string(w));
                const DentalScene &scene = look.coarse ? *coarse : *fine;
                RenderSettings s = test::presetSettings(scene, view.preset, w, h, look.xray);
                s.jawOpeningDeg = 8;
                if (view.tooth) {
                    const ChartViews chart(look.coarse ? coarse : fine);
                    const ChartView close = chart.tooth(view.tooth, s.camera, s.arches, double(w) / h, 0.6);
                    s.camera = close.camera.copyWith(std::nullopt, std::nullopt, 20.0, -15.0);
                    s.arches = close.arches;
                }
                SceneStyle style = test::plainSceneStyle();
                style.toothStyle = [look](int t) {
                    ToothStyle st = test::plainToothStyle();
                    if (look.implants && t % 3 == 0)
                        st.implant = 0xFF9AA4B0;
                    if (look.outlines && t % 2 == 0)
                        st.outline = 0xFF2266DD;
                    if (t % 5 == 0)
                        st.opacity = 0.5;
                    return st;
                };
                SceneRenderer renderer;
                const RenderedFrame culled = renderer.render(scene, s, style);
                renderer.dropOffScreen = false;
                const RenderedFrame every = renderer.render(scene, s, style);
                EXPECT_LE(triangleCount(culled), triangleCount(every));
                someDropped = someDropped || triangleCount(culled) < triangleCount(every);
                const QRgb g = look.xray ? 0xFF151A22 : 0xFFF4F5F7;
                QImage now = ground(w, h, g);
                TriangleRasterizer::draw(now, culled.batches);
                QImage before = ground(w, h, g);
                reference::draw(before, every.batches);
                EXPECT_EQ(differing(now, before), 0);
            }
    EXPECT_TRUE(someDropped); // the close views do leave triangles outside
}

// Random triangles of every kind: flat and shaded, opaque, translucent and with alpha varying across them,
// shared edges, corners far outside; the same pixels as before, however many threads draw.
TEST(RasterEquality, RandomTrianglesAreThePixelsOfThePreviousRasteriser)
{
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> coord(-40, 140);
    auto colour = [&](int kind) -> Argb {
        const Argb rgb = rng() & 0x00FFFFFFu;
        switch (kind) {
        case 0: return 0xFF000000u | rgb;
        case 1: return (Argb(60 + rng() % 150) << 24) | rgb;
        default: return (Argb(rng() % 256) << 24) | rgb;
        }
    };
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        std::vector<DrawBatch> batches;
        for (int b = 0; b < 6; ++b) {
            DrawBatch batch;
            const int vertices = 12;
            const int kind = int(rng() % 3);
            const bool flat = rng() % 2;
            const Argb one = colour(kind);
            for (int v = 0; v < vertices; ++v) {
                float x = coord(rng), y = coord(rng);
                if (rng() % 40 == 0)
                    x = rng() % 2 ? 3e7f : -3e7f;
                if (rng() % 10 == 0) // on a pixel centre or edge
                    x = std::round(x) + (rng() % 2 ? 0.5f : 0.0f);
                batch.positions.push_back(x);
                batch.positions.push_back(y);
                batch.colors.push_back(flat ? one : colour(kind));
            }
            for (int t = 0; t < 14; ++t) {
                // consecutive triangles share an edge now and then
                const std::uint16_t a = std::uint16_t(rng() % vertices), c = std::uint16_t(rng() % vertices);
                const std::uint16_t bIndex =
                    t > 0 && rng() % 2 ? batch.indices[batch.indices.size() - 1] : std::uint16_t(rng() % vertices);
                batch.indices.insert(batch.indices.end(), {a, bIndex, c});
            }
            batches.push_back(std::move(batch));
        }
        for (const auto &[w, h] : {std::pair{100, 100}, std::pair{37, 141}, std::pair{1, 1}}) {
            QImage before = ground(w, h, 0x80406080);
            reference::draw(before, batches);
            for (int threads : {1, 2, 8}) {
                QThreadPool::globalInstance()->setMaxThreadCount(threads);
                QImage now = ground(w, h, 0x80406080);
                TriangleRasterizer::draw(now, batches);
                EXPECT_EQ(differing(now, before), 0) << w << "x" << h << ", " << threads << " threads";
            }
            QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount());
            // one triangle at a time gives the same too
            QImage single = ground(w, h, 0x80406080);
            for (const DrawBatch &b : batches)
                for (size_t t = 0; t + 2 < b.indices.size(); t += 3) {
                    double xs[3], ys[3];
                    Argb cs[3];
                    for (size_t k = 0; k < 3; ++k) {
                        xs[k] = b.positions[2 * b.indices[t + k]];
                        ys[k] = b.positions[2 * b.indices[t + k] + 1];
                        cs[k] = b.colors[b.indices[t + k]];
                    }
                    TriangleRasterizer::drawTriangle(single, xs, ys, cs);
                }
            EXPECT_EQ(differing(single, before), 0);
        }
    }
}

} // namespace
} // namespace orvik
