#include "core/imaging/image_adjustments.h"
#include "core/imaging/render_reference.h"
#include "data/datasources/local/radiograph_renderer.h"
#include "support/test_env.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>

#include <gtest/gtest.h>

namespace orvik {
namespace {

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Ticks every millisecond on the UI thread while armed and keeps the longest gap between two ticks (or
// between arming and the first tick, or the last tick and disarming): the longest the UI thread was held.
class Watchdog {
public:
    Watchdog()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    }
    void arm()
    {
        since_.start();
        timer_.start();
    }
    void disarm()
    {
        tick();
        timer_.stop();
    }
    double longestMs() const { return longest_ / 1e6; }

private:
    void tick()
    {
        longest_ = std::max(longest_, since_.nsecsElapsed());
        since_.restart();
    }
    QTimer timer_;
    QElapsedTimer since_;
    qint64 longest_ = 0;
};

struct Timed {
    double wallMs = 0;
    double uiCpuMs = 0;
};

// Not a timed test: prints the viewer's redraw against a bare Grayscale16 → RGBA8888 conversion of the same
// film, measured in the same run, and the longest the UI thread was held. Run alone:
// build/tests/data_tests --gtest_also_run_disabled_tests --gtest_filter='ImagingBenchmark.*'
TEST(ImagingBenchmark, DISABLED_DisplayRedrawOfA4096FilmFittedToFullHd)
{
    const int side = 4096;
    const QSize viewport(1920, 1080);
    std::mt19937 rng(3);
    std::vector<quint16> samples(size_t(side) * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            samples[size_t(y) * side + x] = quint16(8000 + (x * 9 + y * 5) % 40000 + rng() % 6000);
    const auto film = Gray16Raster::fromValues(side, side, samples, 9000, 50000);
    const RasterPtr raster = film;

    auto best = [](int runs, auto &&work) {
        double fastest = 1e300;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer t;
            t.start();
            work();
            fastest = std::min(fastest, t.nsecsElapsed() / 1e6);
        }
        return fastest;
    };
    QImage converted;
    const double bare = best(7, [&] {
        const QImage gray(reinterpret_cast<const uchar *>(film->samples().data()), side, side, side * 2,
                          QImage::Format_Grayscale16);
        converted = gray.convertToFormat(QImage::Format_RGBA8888);
    });
    ASSERT_EQ(converted.width(), side);

    RadiographRenderer renderer(nullptr);
    Watchdog watchdog;
    double longestStall = 0;
    bool watched = true;
    auto shownOf = [&](const RasterPtr &which, const ImageAdjustments &a) {
        Timed timed;
        QElapsedTimer wall;
        const double cpu = threadCpuMs();
        if (watched)
            watchdog.arm();
        wall.start();
        const QImage image = test::run(renderer.displayWith(which, a, viewport));
        timed.wallMs = wall.nsecsElapsed() / 1e6;
        if (watched)
            watchdog.disarm();
        timed.uiCpuMs = threadCpuMs() - cpu;
        EXPECT_EQ(image.size(), QSize(1080, 1080));
        return timed;
    };
    auto shown = [&](const ImageAdjustments &a) { return shownOf(raster, a); };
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

    ImageAdjustments contrast;
    contrast.contrast = 1.2;
    const Timed first = shown(contrast);
    auto series = [&](auto vary) {
        std::vector<Timed> runs;
        for (int i = 0; i < 25; ++i)
            runs.push_back(shown(vary(i)));
        std::sort(runs.begin(), runs.end(), [](const Timed &a, const Timed &b) { return a.wallMs < b.wallMs; });
        double cpu = 0;
        for (const Timed &t : runs)
            cpu = std::max(cpu, t.uiCpuMs);
        return std::tuple{runs.front().wallMs, runs[runs.size() / 2].wallMs, cpu};
    };
    const auto [contrastBest, contrastMedian, contrastCpu] = series([&](int i) {
        ImageAdjustments a;
        a.contrast = 1.0 + 0.02 * (i + 1);
        return a;
    });
    const auto [allBest, allMedian, allCpu] = series([&](int i) {
        ImageAdjustments a = all;
        a.contrast = 1.0 + 0.02 * (i + 1);
        return a;
    });
    longestStall = watchdog.longestMs();
    // The UI thread's own CPU time without the watchdog's ticks: a second film opened, then redraws.
    watched = false;
    const RasterPtr second = Gray16Raster::fromValues(side, side, samples, 8000, 52000);
    const Timed secondFirst = shownOf(second, contrast);
    const auto [quietBest, quietMedian, quietCpu] = series([&](int i) {
        ImageAdjustments a = all;
        a.contrast = 1.0 + 0.02 * (i + 1);
        return a;
    });

    // Today's path for the same two edits: the render at the film's size, then the copy into a UI image.
    auto todays = [&](const ImageAdjustments &a) {
        return best(2, [&] {
            const RasterPtr r = reference::renderRaster(raster, a);
            QImage image(r->width(), r->height(), QImage::Format_RGBA8888);
            for (int y = 0; y < r->height(); ++y)
                memcpy(image.scanLine(y), r->rgba().constData() + qsizetype(y) * r->width() * 4, size_t(r->width()) * 4);
        });
    };
    const double todayContrast = todays(contrast);
    const double todayAll = todays(all);

    std::printf("bare QImage Grayscale16 -> RGBA8888 of the %d x %d film: %.2f ms\n", side, side, bare);
    std::printf("first display (downscale to 1080 x 1080 and render, on the worker): %.2f ms, ratio %.2f, UI-thread "
                "CPU %.2f ms\n",
                first.wallMs, first.wallMs / bare, first.uiCpuMs);
    std::printf("redraw after a contrast change: best %.2f ms, median %.2f ms, ratio %.3f (median %.3f); UI-thread CPU "
                "at most %.2f ms a redraw\n",
                contrastBest, contrastMedian, contrastBest / bare, contrastMedian / bare, contrastCpu);
    std::printf("redraw with every adjustment on: best %.2f ms, median %.2f ms, ratio %.3f (median %.3f); UI-thread "
                "CPU at most %.2f ms a redraw\n",
                allBest, allMedian, allBest / bare, allMedian / bare, allCpu);
    std::printf("longest UI-thread stall while displaying: %.2f ms\n", longestStall);
    std::printf("without the watchdog: another film's first display %.2f ms, UI-thread CPU %.2f ms; redraws with every "
                "adjustment median %.2f ms, UI-thread CPU at most %.2f ms a redraw\n",
                secondFirst.wallMs, secondFirst.uiCpuMs, quietMedian, quietCpu);
    std::printf("today's path at the film's size (render + copy to a UI image): contrast %.1f ms, ratio %.1f; every "
                "adjustment %.1f ms, ratio %.1f\n",
                todayContrast, todayContrast / bare, todayAll, todayAll / bare);
    EXPECT_LT(longestStall, 50);
}

} // namespace
} // namespace orvik
