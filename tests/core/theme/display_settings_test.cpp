#include "core/async/clock.h"
#include "core/errors/app_exception.h"
#include "core/theme/theme_controller.h"
#include "core/theme/theme_cubit.h"
#include "core/theme/window_size_class.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace orvik;

namespace {

// A store whose saves fail: its file would have to live below a plain file.
std::shared_ptr<PreferencesStore> unwritableStore()
{
    const QString blocker = QDir(test::testHome()).filePath(QStringLiteral("plain_file"));
    QFile f(blocker);
    f.open(QIODevice::WriteOnly);
    f.close();
    return test::run(PreferencesStore::open(blocker + QStringLiteral("/shared_preferences.json")));
}

struct Published {
    std::vector<DisplaySettings> states;
    Subscription sub;
    explicit Published(const ThemeCubit &cubit)
        : sub(cubit.state().changes().listen([this](const DisplaySettings &s) { states.push_back(s); }))
    {
    }
};

} // namespace

TEST(ThemeCubit, ReadsTheDevicePreferences)
{
    struct Row {
        const char *name;
        std::function<void(PreferencesStore &)> stored;
        ThemeMode mode;
        double scale;
        bool glass;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Row rows[] = {
        {"first start", [](PreferencesStore &) {}, ThemeMode::system, 1.0, true},
        {"dark", [](PreferencesStore &p) { p.setString("app_theme_mode", "dark"); }, ThemeMode::dark, 1.0, true},
        {"light", [](PreferencesStore &p) { p.setString("app_theme_mode", "light"); }, ThemeMode::light, 1.0, true},
        {"other case", [](PreferencesStore &p) { p.setString("app_theme_mode", "Dark"); }, ThemeMode::system, 1.0, true},
        {"another version's scale", [](PreferencesStore &p) { p.setDouble("app_text_scale", 1.07); }, ThemeMode::system,
         1.07, true},
        {"glass unwanted", [](PreferencesStore &p) { p.setBool("app_glass_enabled", false); }, ThemeMode::system, 1.0,
         false},
        // a damaged scale reads as 1.0
        {"scale too large", [](PreferencesStore &p) { p.setDouble("app_text_scale", 40); }, ThemeMode::system, 1.0, true},
        {"scale too small", [](PreferencesStore &p) { p.setDouble("app_text_scale", 0.1); }, ThemeMode::system, 1.0, true},
        {"scale not a number", [nan](PreferencesStore &p) { p.setDouble("app_text_scale", nan); }, ThemeMode::system,
         1.0, true},
        {"scale as text", [](PreferencesStore &p) { p.setString("app_text_scale", "1.3"); }, ThemeMode::system, 1.0, true},
        {"old keys are not read", [](PreferencesStore &p) { p.setString("display_theme_mode", "dark"); },
         ThemeMode::system, 1.0, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        auto prefs = PreferencesStore::inMemory();
        row.stored(*prefs);
        const ThemeCubit cubit(prefs);
        EXPECT_EQ(cubit.settings().themeMode, row.mode);
        EXPECT_DOUBLE_EQ(cubit.settings().textScale, row.scale);
        EXPECT_EQ(cubit.settings().glassEnabled, row.glass);
    }
}

TEST(ThemeCubit, SettersWriteThenPublishAndTheCurrentValueDoesNothing)
{
    auto prefs = PreferencesStore::inMemory();
    ThemeCubit cubit(prefs);
    Published published(cubit);

    test::run(cubit.setTextScale(1.0));
    test::run(cubit.setThemeMode(ThemeMode::system));
    test::run(cubit.setGlassEnabled(true));
    EXPECT_TRUE(published.states.empty());
    EXPECT_TRUE(prefs->keys().isEmpty());

    test::run(cubit.setThemeMode(ThemeMode::dark));
    test::run(cubit.setTextScale(1.15));
    test::run(cubit.setGlassEnabled(false));
    ASSERT_EQ(published.states.size(), 3u);
    EXPECT_EQ(published.states[0].themeMode, ThemeMode::dark);
    EXPECT_DOUBLE_EQ(published.states[1].textScale, 1.15);
    EXPECT_FALSE(published.states[2].glassEnabled);
    EXPECT_EQ(prefs->getString("app_theme_mode"), std::optional<QString>("dark"));
    EXPECT_EQ(prefs->getDouble("app_text_scale"), std::optional<double>(1.15));
    EXPECT_EQ(prefs->getBool("app_glass_enabled"), std::optional<bool>(false));
    // another start reads what was saved
    EXPECT_EQ(ThemeCubit(prefs).settings(), published.states.back());
}

TEST(ThemeCubit, AFailedWriteReachesTheCallerAndPublishesNothing)
{
    auto prefs = unwritableStore();
    ThemeCubit cubit(prefs);
    Published published(cubit);
    EXPECT_THROW(test::run(cubit.setThemeMode(ThemeMode::dark)), AppException);
    EXPECT_THROW(test::run(cubit.setTextScale(1.3)), AppException);
    EXPECT_THROW(test::run(cubit.setGlassEnabled(false)), AppException);
    EXPECT_TRUE(published.states.empty());
    EXPECT_EQ(cubit.settings(), DisplaySettings());
}

TEST(ThemeCubit, AScaleThatCouldNotBeReadBackIsRefused)
{
    auto prefs = PreferencesStore::inMemory();
    ThemeCubit cubit(prefs);
    for (const double bad : {0.2, 5.0, std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(test::run(cubit.setTextScale(bad)), AppException);
    }
    EXPECT_FALSE(prefs->containsKey("app_text_scale"));
    test::run(cubit.setTextScale(0.5));
    test::run(cubit.setTextScale(3.0));
    EXPECT_DOUBLE_EQ(ThemeCubit(prefs).settings().textScale, 3.0);
}

TEST(ThemeController, DarkWhileTheSystemIsLightSwitchesAtOnceOverTheTransition)
{
    ThemeController::setAnimationFactor(1.0);
    FakeClock clock;
    auto prefs = PreferencesStore::inMemory();
    ThemeCubit cubit(prefs);
    ThemeController controller(clock);
    const auto inputs = [&cubit] {
        ThemeController::Inputs in;
        in.language = QStringLiteral("en");
        in.display = cubit.settings();
        in.systemPrefersDark = false;
        return in;
    };
    controller.update(inputs());
    const RudodazaColors light = RudodazaColors::light();
    const RudodazaColors dark = RudodazaColors::dark();
    EXPECT_EQ(controller.theme().colors, light); // the first theme shows at once
    int settled = 0;
    auto sub = controller.settled().changes().listen([&](const int &) { ++settled; });

    test::run(cubit.setThemeMode(ThemeMode::dark));
    controller.update(inputs());
    EXPECT_TRUE(controller.target().dark());
    EXPECT_TRUE(controller.animating());
    EXPECT_EQ(controller.theme().colors, light);

    clock.advance(std::chrono::milliseconds(100));
    EXPECT_EQ(controller.theme().colors.canvas, lerpColour(light.canvas, dark.canvas, 0.5));
    EXPECT_EQ(settled, 0);
    clock.advance(std::chrono::milliseconds(84));
    EXPECT_TRUE(controller.animating());
    clock.advance(std::chrono::milliseconds(16));
    EXPECT_FALSE(controller.animating());
    EXPECT_EQ(controller.theme().colors, dark);
    EXPECT_EQ(settled, 1);

    // with the factor at zero a change lands at once
    ThemeController::setAnimationFactor(0);
    test::run(cubit.setThemeMode(ThemeMode::light));
    controller.update(inputs());
    EXPECT_EQ(controller.theme().colors, light);
    EXPECT_EQ(settled, 2);
}

TEST(ThemeController, SystemModeFollowsTheSystemsChoice)
{
    DisplaySettings system;
    DisplaySettings light;
    light.themeMode = ThemeMode::light;
    DisplaySettings dark;
    dark.themeMode = ThemeMode::dark;
    EXPECT_TRUE(ThemeController::darkFor(system, true));
    EXPECT_FALSE(ThemeController::darkFor(system, false));
    EXPECT_FALSE(ThemeController::darkFor(light, true));
    EXPECT_TRUE(ThemeController::darkFor(dark, false));
}

TEST(WindowSizeClass, ClassesByWidth)
{
    const struct {
        double width;
        WindowSizeClass expected;
    } rows[] = {
        {0, WindowSizeClass::compact},
        {599.9, WindowSizeClass::compact},
        {600, WindowSizeClass::medium},
        {839.9, WindowSizeClass::medium},
        {840, WindowSizeClass::expanded},
        {1199.9, WindowSizeClass::expanded},
        {1200, WindowSizeClass::large},
        {1599.9, WindowSizeClass::large},
        {1600, WindowSizeClass::extraLarge},
        {std::numeric_limits<double>::quiet_NaN(), WindowSizeClass::extraLarge},
        {std::numeric_limits<double>::infinity(), WindowSizeClass::extraLarge},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.width);
        EXPECT_EQ(windowSizeClassFor(row.width), row.expected);
    }
    EXPECT_FALSE(showsTwoPanes(839));
    EXPECT_TRUE(showsTwoPanes(840));
}

TEST(WindowSizeClass, ColumnsForAWidth)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double width, minTile;
        int maxColumns, expected;
    } rows[] = {
        {1000, 360, 4, 2}, {2000, 360, 4, 4},   {300, 360, 4, 1}, {inf, 360, 4, 1}, {0, 360, 4, 1},    {-5, 360, 4, 1},
        {1080, 360, 4, 3}, {1079.9, 360, 4, 2}, {640, 320, 2, 2}, {639, 320, 2, 1}, {5000, 320, 2, 2},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.width);
        EXPECT_EQ(columnsFor(row.width, row.minTile, row.maxColumns), row.expected);
    }
    EXPECT_EQ(columnsFor(std::numeric_limits<double>::quiet_NaN(), 360), 1);
}
