#include "core/imaging/image_adjustments.h"
#include "core/imaging/raster.h"
#include "core/imaging/render_reference.h"

#include <QElapsedTimer>

#include <cstdio>
#include <cstring>

#include <gtest/gtest.h>

namespace orvik {
namespace {

// Not a timed test: prints the costs against one plain copy of the film's pixels, measured in the same run.
TEST(ImagingBenchmark, DISABLED_RenderAndThumbnailOfA4000x3000Film)
{
    const int w = 4000;
    const int h = 3000;
    std::vector<quint16> samples(size_t(w) * h);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = quint16((i * 2654435761u) >> 16);
    const auto film = Gray16Raster::fromValues(w, h, samples, 1000, 60000);
    const RasterPtr raster = film;

    auto best = [](auto &&work) {
        qint64 fastest = std::numeric_limits<qint64>::max();
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer t;
            t.start();
            work();
            fastest = std::min(fastest, t.nsecsElapsed());
        }
        return double(fastest);
    };
    std::vector<quint16> copy(samples.size());
    const double baseline = best([&] { std::memcpy(copy.data(), film->samples().data(), samples.size() * 2); });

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
    RasterPtr rendered;
    const double render = best([&] { rendered = renderRaster(raster, all); });
    RasterPtr thumb;
    const double thumbnail = best([&] { thumb = raster->downscaled(384); });
    ASSERT_EQ(rendered->width(), h);
    ASSERT_EQ(thumb->width(), 384);
    // the step-by-step render and one-thread downscale kept as the tests' reference
    RasterPtr before;
    const double renderBefore = best([&] { before = reference::renderRaster(raster, all); });
    const double thumbnailBefore = best([&] { reference::downscaled(raster, 384); });
    ASSERT_EQ(before->rgba(), rendered->rgba());
    std::printf("plain copy of the samples: %.2f ms\n", baseline / 1e6);
    std::printf("renderRaster, every adjustment: %.2f ms, ratio %.1f (step by step, before: %.2f ms, ratio %.1f)\n",
                render / 1e6, render / baseline, renderBefore / 1e6, renderBefore / baseline);
    std::printf("thumbnail (384): %.2f ms, ratio %.1f (one thread, before: %.2f ms, ratio %.1f)\n", thumbnail / 1e6,
                thumbnail / baseline, thumbnailBefore / 1e6, thumbnailBefore / baseline);
}

} // namespace
} // namespace orvik
