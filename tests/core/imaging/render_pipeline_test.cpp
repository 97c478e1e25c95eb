#include "core/imaging/image_adjustments.h"
#include "core/imaging/parallel_bands.h"
#include "core/imaging/raster.h"
#include "core/imaging/render_reference.h"

#include <QThreadPool>

#include <atomic>
#include <random>

#include <gtest/gtest.h>

namespace orvik {
namespace {

// A 16-bit film with structure at every scale: a gradient, rings, a bright block and noise.
std::shared_ptr<const Gray16Raster> filmOf(int w, int h, unsigned seed = 7)
{
    std::mt19937 rng(seed);
    std::vector<quint16> samples(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double ring = std::sin(std::hypot(x - w * 0.4, y - h * 0.6) / 7.0);
            double v = 9000 + 30000.0 * x / std::max(1, w) + 12000 * ring + double(rng() % 4000);
            if (x > w / 3 && x < w / 2 && y > h / 4 && y < h / 2)
                v = 62000 + double(rng() % 3000);
            samples[size_t(y) * w + x] = quint16(std::clamp(v, 0.0, 65535.0));
        }
    return Gray16Raster::fromValues(w, h, std::move(samples), 12000, 52000);
}

// Colours and alphas of every kind, so the per-channel paths run.
RasterPtr colourOf(int w, int h, bool opaque)
{
    std::mt19937 rng(11);
    QByteArray bytes(qsizetype(w) * h * 4, Qt::Uninitialized);
    for (qsizetype i = 0; i < qsizetype(w) * h; ++i) {
        const int x = int(i % w);
        bytes[i * 4] = char((x * 7 + rng() % 40) & 0xFF);
        bytes[i * 4 + 1] = char((i / w * 3 + rng() % 90) & 0xFF);
        bytes[i * 4 + 2] = char(rng() & 0xFF);
        bytes[i * 4 + 3] = char(opaque ? 255 : rng() & 0xFF);
    }
    return RgbaRaster::make(w, h, bytes);
}

// A grey RGBA picture (an 8-bit film) with a few values only, so equalisation moves them a lot.
RasterPtr greyOf(int w, int h)
{
    QByteArray gray(qsizetype(w) * h, Qt::Uninitialized);
    for (qsizetype i = 0; i < gray.size(); ++i)
        gray[i] = char(((i % w) / 5 * 37 + (i / w) * 3) % 200 + 20);
    return RgbaRaster::fromGray(w, h, gray);
}

// Largest difference of any channel of any pixel; sizes must match.
int worstDifference(const RasterPtr &a, const RasterPtr &b)
{
    if (a->width() != b->width() || a->height() != b->height() || a->rgba().size() != b->rgba().size())
        return 1000;
    int worst = 0;
    const auto *p = reinterpret_cast<const std::uint8_t *>(a->rgba().constData());
    const auto *q = reinterpret_cast<const std::uint8_t *>(b->rgba().constData());
    for (qsizetype i = 0; i < a->rgba().size(); ++i)
        worst = std::max(worst, std::abs(int(p[i]) - int(q[i])));
    return worst;
}

struct Named {
    std::string name;
    ImageAdjustments adjustments;
};

// Each preset alone and over a window, turned and flipped, and every adjustment at once.
std::vector<Named> adjustmentCases()
{
    std::vector<Named> out;
    const std::pair<const char *, ImageAdjustmentPreset> presets[] = {{"original", ImageAdjustmentPreset::original},
                                                                      {"caries", ImageAdjustmentPreset::caries},
                                                                      {"endo", ImageAdjustmentPreset::endo},
                                                                      {"perio", ImageAdjustmentPreset::perio}};
    for (const auto &[name, preset] : presets) {
        out.push_back({name, ImageAdjustments().withPreset(preset)});
        ImageAdjustments windowed;
        windowed.windowLow = 20000;
        windowed.windowHigh = 45000;
        out.push_back({std::string(name) + " over a window", windowed.withPreset(preset)});
        ImageAdjustments turned;
        turned.rotation = ImageRotation::r90;
        turned.flipH = true;
        out.push_back({std::string(name) + " turned 90 and flipped", turned.withPreset(preset)});
    }
    ImageAdjustments all;
    all.brightness = 0.1;
    all.contrast = 1.3;
    all.gamma = 0.8;
    all.invert = true;
    all.sharpen = 0.6;
    all.equalize = true;
    all.rotation = ImageRotation::r90;
    all.flipH = true;
    all.flipV = true;
    all.windowLow = 2000;
    all.windowHigh = 50000;
    out.push_back({"every adjustment", all});
    ImageAdjustments contrast;
    contrast.contrast = 1.45;
    out.push_back({"contrast", contrast});
    for (ImageRotation r : {ImageRotation::r90, ImageRotation::r180, ImageRotation::r270})
        for (int flips = 0; flips < 4; ++flips) {
            ImageAdjustments t;
            t.rotation = r;
            t.flipH = flips & 1;
            t.flipV = flips & 2;
            t.sharpen = 0.35;
            out.push_back({"turn " + std::to_string(int(r) * 90) + " flips " + std::to_string(flips), t});
        }
    ImageAdjustments flipOnly;
    flipOnly.flipV = true;
    out.push_back({"flip only", flipOnly});
    ImageAdjustments autoWindow;
    autoWindow.windowLow = 12000;
    autoWindow.windowHigh = 52000; // the film's own window: nothing to do for a 16-bit film
    out.push_back({"the automatic window", autoWindow});
    ImageAdjustments nan;
    nan.contrast = std::nan("");
    nan.sharpen = std::nan("");
    nan.gamma = 1.7;
    out.push_back({"NaN fields", nan});
    // random ones
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 12; ++i) {
        ImageAdjustments r;
        r.brightness = unit(rng) * 0.8 - 0.4;
        r.contrast = 0.3 + unit(rng) * 3;
        r.gamma = 0.4 + unit(rng) * 2;
        r.invert = rng() % 2;
        r.sharpen = rng() % 3 == 0 ? 0 : unit(rng);
        r.equalize = rng() % 3 == 0;
        r.rotation = ImageRotation(rng() % 4);
        r.flipH = rng() % 2;
        r.flipV = rng() % 2;
        if (rng() % 2) {
            r.windowLow = int(rng() % 30000);
            r.windowHigh = *r.windowLow + 1 + int(rng() % 35000);
        }
        out.push_back({"random " + std::to_string(i), r});
    }
    return out;
}

void expectSameAsToday(const RasterPtr &raster, const std::string &what)
{
    for (const Named &c : adjustmentCases()) {
        SCOPED_TRACE(what + ", " + c.name);
        const RasterPtr today = reference::renderRaster(raster, c.adjustments);
        const RasterPtr now = renderRaster(raster, c.adjustments);
        ASSERT_TRUE(now);
        // The unchanged cases give the raster itself, as before.
        EXPECT_EQ(now == raster, today == raster);
        EXPECT_EQ(now->isGray16(), today->isGray16());
        EXPECT_LE(worstDifference(now, today), 1);
    }
}

TEST(RenderPipeline, SamePixelsAsTheStepByStepRenderForEveryPreset)
{
    expectSameAsToday(filmOf(173, 131), "16-bit film");
    expectSameAsToday(colourOf(97, 61, false), "colour with alpha");
    expectSameAsToday(colourOf(64, 80, true), "opaque colour");
    expectSameAsToday(greyOf(150, 90), "8-bit grey");
}

TEST(RenderPipeline, SamePixelsAtTheEdgesOfSize)
{
    for (const auto &[w, h] : {std::pair{1, 1}, std::pair{1, 7}, std::pair{9, 1}, std::pair{2, 2}, std::pair{3, 2},
                               std::pair{65, 130}, std::pair{130, 65}}) {
        expectSameAsToday(filmOf(w, h), "film " + std::to_string(w) + "x" + std::to_string(h));
        expectSameAsToday(colourOf(w, h, false), "colour " + std::to_string(w) + "x" + std::to_string(h));
    }
}

TEST(RenderPipeline, EmptyRastersAsBefore)
{
    const RasterPtr empty = RgbaRaster::make(5, 0, QByteArray());
    const RasterPtr emptyFilm = Gray16Raster::fromValues(0, 3, {}, 0, 100);
    for (const RasterPtr &r : {empty, emptyFilm})
        for (const Named &c : adjustmentCases()) {
            SCOPED_TRACE(c.name);
            const RasterPtr today = reference::renderRaster(r, c.adjustments);
            const RasterPtr now = renderRaster(r, c.adjustments);
            EXPECT_EQ(now == r, today == r);
            EXPECT_EQ(now->width(), today->width());
            EXPECT_EQ(now->height(), today->height());
            EXPECT_EQ(now->rgba(), today->rgba());
        }
    EXPECT_EQ(renderRaster(nullptr, adjustmentCases().back().adjustments), nullptr);
}

// The viewer's picture: the film downscaled to the display's size, then rendered there, is the image today's
// render gives for today's downscale of the film.
TEST(RenderPipeline, AtTheDisplaysSizeTheSameImageAsTodayAtThatSize)
{
    const auto film = filmOf(1500, 1100);
    const RasterPtr raster = film;
    const int maxSide = displayMaxSide(1500, 1100, ImageRotation::r0, 800, 600);
    EXPECT_EQ(maxSide, 800); // 1500 × 1100 into 800 × 600: 800 × 587
    const RasterPtr shown = raster->downscaled(maxSide);
    const RasterPtr todayShown = reference::downscaled(raster, maxSide);
    ASSERT_EQ(shown->width(), 800);
    ASSERT_EQ(shown->height(), 587);
    EXPECT_EQ(shown->rgba(), todayShown->rgba());
    EXPECT_EQ(asGray16(shown)->samples(), asGray16(todayShown)->samples());
    for (const Named &c : adjustmentCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_LE(
            worstDifference(renderRaster(shown, c.adjustments), reference::renderRaster(todayShown, c.adjustments)), 1);
    }
    const RasterPtr colour = colourOf(700, 300, false);
    EXPECT_EQ(colour->downscaled(250)->rgba(), reference::downscaled(colour, 250)->rgba());
}

TEST(RenderPipeline, FittingIntoTheViewport)
{
    EXPECT_EQ(displayMaxSide(4096, 4096, ImageRotation::r0, 1920, 1080), 1080);
    EXPECT_EQ(displayMaxSide(4000, 3000, ImageRotation::r0, 1920, 1080), 1440); // 1440 × 1080
    EXPECT_EQ(displayMaxSide(4000, 3000, ImageRotation::r90, 1920, 1080), 1080); // turned: 810 × 1080
    EXPECT_EQ(displayMaxSide(4000, 3000, ImageRotation::r270, 1080, 1920), 1440); // turned: 1080 × 1440
    EXPECT_EQ(displayMaxSide(800, 600, ImageRotation::r0, 1920, 1080), 800); // never enlarged
    EXPECT_EQ(displayMaxSide(800, 600, ImageRotation::r0, 0, 1080), 800);
    EXPECT_EQ(displayMaxSide(10000, 2, ImageRotation::r0, 3, 3), 3);
    for (int w : {1000, 1234, 4096})
        for (int h : {999, 3001}) {
            const int m = displayMaxSide(w, h, ImageRotation::r0, 1366, 768);
            const auto [ow, oh] = RgbaRaster::downscaledSize(w, h, m);
            EXPECT_LE(ow, 1366);
            EXPECT_LE(oh, 768);
            EXPECT_TRUE(ow >= 1365 || oh >= 767) << w << "x" << h;
        }
}

TEST(ParallelBands, EveryItemOnceInConsecutiveBands)
{
    for (int count : {0, 1, 5, 64, 1000, 4097}) {
        std::vector<std::atomic<int>> seen(size_t(std::max(count, 1)));
        std::atomic<int> calls{0};
        forEachBand(count, 8, 3, [&](int band, int first, int end) {
            EXPECT_GE(band, 0);
            EXPECT_LE(first, end);
            for (int i = first; i < end; ++i)
                ++seen[size_t(i)];
            ++calls;
        });
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(seen[size_t(i)].load(), 1) << count << " " << i;
        EXPECT_LE(calls.load(), std::max(1, std::min(8, count / 3)));
    }
    // A failing band fails the run, on the caller, after the others have run.
    std::atomic<int> ran{0};
    EXPECT_THROW(forEachBand(64, 8, 1,
                             [&](int band, int, int) {
                                 ++ran;
                                 if (band == 3)
                                     throw std::runtime_error("band 3");
                             }),
                 std::runtime_error);
    EXPECT_EQ(ran.load(), 8);
    // A pool with no idle thread leaves the whole run to the caller.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    std::atomic<bool> release{false};
    QThreadPool::globalInstance()->start([&] {
        while (!release.load())
            QThread::msleep(1);
    });
    std::atomic<int> total{0};
    forEachBand(100, 4, 1, [&](int, int first, int end) { total += end - first; });
    EXPECT_EQ(total.load(), 100);
    release = true;
    QThreadPool::globalInstance()->waitForDone();
    QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount());
}

} // namespace
} // namespace orvik
