#include "presentation/features/chart/three_d/chart3d_controller.h"
#include "presentation/features/chart/three_d/chart_view_prefs.h"

#include "core/prefs/preferences_store.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orvik;

namespace {

struct Attached {
    Chart3DController controller;
    int notified = 0;
    Attached()
    {
        controller.attach(DentalScene::of(false), QSizeF(900, 600));
        QObject::connect(&controller, &Chart3DController::changed, [this] { ++notified; });
    }
};

} // namespace

TEST(Chart3DController, DragWheelAndLimits)
{
    Attached a;
    Chart3DController &c = a.controller;
    ASSERT_TRUE(c.camera());
    EXPECT_EQ(c.preset(), ChartViewPreset::facial);
    const double yaw = c.camera()->yawDeg;
    c.zoom(std::exp(-0.002 * 100));
    EXPECT_EQ(c.preset(), ChartViewPreset::facial) << "zooming keeps the preset";
    const double distance = c.camera()->distance;
    c.orbit(10, 0);
    EXPECT_NEAR(c.camera()->yawDeg, yaw - 4, 1e-9);
    EXPECT_FALSE(c.preset());

    a.notified = 0;
    c.zoom(1);
    c.zoom(0);
    c.zoom(-2);
    EXPECT_EQ(a.notified, 0);
    EXPECT_DOUBLE_EQ(c.camera()->distance, distance);
    c.zoom(1000);
    EXPECT_DOUBLE_EQ(c.camera()->distance, 25);
    c.zoom(0.0001);
    EXPECT_DOUBLE_EQ(c.camera()->distance, 600);
    c.orbit(0, 1000);
    EXPECT_DOUBLE_EQ(c.camera()->pitchDeg, 89);

    c.setJawOpeningDeg(55);
    EXPECT_DOUBLE_EQ(c.jawOpeningDeg(), 40);
    a.notified = 0;
    c.setJawOpeningDeg(40);
    c.setShowGums(true);
    EXPECT_EQ(a.notified, 0);
    EXPECT_DOUBLE_EQ(Chart3DController().jawOpeningDeg(), 8);
}

TEST(Chart3DController, BeforeTheFirstLayoutFramingDoesNothing)
{
    Chart3DController c;
    c.applyPreset(ChartViewPreset::left);
    c.frameTooth(16);
    EXPECT_FALSE(c.pendingFlight());
    EXPECT_FALSE(c.camera());
}

TEST(Chart3DController, FlightsEaseOverTheClockAndEndAtOnceWithAnimationsOff)
{
    Attached a;
    Chart3DController &c = a.controller;
    qint64 now = 1000;
    CameraFlight flight(&c, [&now] { return now; });
    const OrbitCamera start = *c.camera();
    c.applyPreset(ChartViewPreset::left);
    const OrbitCamera target = c.pendingFlight()->camera;
    ASSERT_TRUE(flight.take());
    EXPECT_FALSE(c.pendingFlight());
    now += 190;
    EXPECT_TRUE(flight.tick());
    EXPECT_NEAR(c.camera()->yawDeg, Chart3DController::lerp(start, target, 0.5).yawDeg, 1e-9);
    now += 190;
    EXPECT_FALSE(flight.tick());
    EXPECT_NEAR(c.camera()->yawDeg, target.yawDeg, 1e-9);
    EXPECT_NEAR(CameraFlight::easeInOutCubic(0.25), 0.0625, 1e-12);

    CameraFlight::animationsOff() = true;
    c.reset();
    EXPECT_TRUE(flight.take());
    EXPECT_FALSE(flight.running());
    EXPECT_NEAR(c.camera()->yawDeg, 0, 1e-9);
    CameraFlight::animationsOff() = false;
}

TEST(Chart3DController, LerpTakesTheShortWayAndTheDistanceGeometrically)
{
    OrbitCamera from;
    from.yawDeg = 170;
    from.distance = 100;
    OrbitCamera to = from;
    to.yawDeg = -170;
    to.distance = 400;
    const OrbitCamera half = Chart3DController::lerp(from, to, 0.5);
    EXPECT_NEAR(half.yawDeg, 180, 1e-9);
    EXPECT_NEAR(half.distance, 200, 1e-9);
}

TEST(Chart3DController, ArrowKeysWalkTheArches)
{
    struct Row {
        const char *name;
        std::optional<int> selected;
        bool primary;
        int step; // 0: opposite
        int expected;
    };
    const Row rows[] = {
        {"no selection", std::nullopt, false, 1, 21},
        {"no selection, primary", std::nullopt, true, -1, 61},
        {"right on 28 wraps", 28, false, 1, 18},
        {"left on 48 wraps", 48, false, -1, 38},
        {"up on 46", 46, false, 0, 16},
        {"opposite of 18", 18, false, 0, 48},
        {"opposite of 55", 55, true, 0, 85},
        {"opposite, nothing selected", std::nullopt, false, 0, 21},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const int got = row.step == 0 ? oppositeTooth(row.selected, row.primary)
                                      : neighbourTooth(row.selected, row.primary, row.step);
        EXPECT_EQ(got, row.expected);
    }
}

TEST(ChartViewPrefs, AFreshDeviceShows2DAndStoresOnlyWhatDiffers)
{
    auto store = PreferencesStore::inMemory();
    ChartViewPrefs prefs(store);
    EXPECT_FALSE(prefs.chart3d());
    EXPECT_TRUE(prefs.gums());
    EXPECT_TRUE(prefs.numbers());
    EXPECT_FALSE(prefs.xray());

    Chart3DController c;
    prefs.applyTo(c);
    EXPECT_TRUE(store->keys().isEmpty());
    prefs.remember(c);
    EXPECT_EQ(store->keys().size(), 3) << "the first change stores all three layer keys";

    c.setXray(true);
    prefs.remember(c);
    EXPECT_EQ(store->getBool(QStringLiteral("chart.3d.xray")), true);
    prefs.setChart3d(true);
    EXPECT_TRUE(ChartViewPrefs(store).chart3d());

    Chart3DController fresh;
    ChartViewPrefs(store).applyTo(fresh);
    EXPECT_TRUE(fresh.xray());
}
