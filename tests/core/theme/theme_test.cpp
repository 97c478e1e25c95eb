#include "core/theme/rudodaza_theme.h"
#include "core/theme/theme_cubit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace orvik;

TEST(ThemeCubit, DisplaySettingsStartFromTheirDefaultsAndAreKept)
{
    auto prefs = PreferencesStore::inMemory();
    {
        ThemeCubit cubit(prefs);
        EXPECT_EQ(cubit.settings(), DisplaySettings());
        EXPECT_EQ(cubit.settings().themeMode, ThemeMode::system);
        EXPECT_DOUBLE_EQ(cubit.settings().textScaleFactor, 1.0);

        int emitted = 0;
        auto sub = cubit.state().changes().listen([&](const DisplaySettings &) { ++emitted; });
        cubit.setThemeMode(ThemeMode::dark);
        cubit.setTextScaleFactor(1.3);
        cubit.setGlassSurfaces(true);
        cubit.setGlassSurfaces(true); // no change, nothing emitted
        EXPECT_EQ(emitted, 3);
    }
    const DisplaySettings kept = ThemeCubit(prefs).settings();
    EXPECT_EQ(kept.themeMode, ThemeMode::dark);
    EXPECT_DOUBLE_EQ(kept.textScaleFactor, 1.3);
    EXPECT_TRUE(kept.glassSurfaces);
}

TEST(ThemeCubit, TheTextScaleStaysInASaneRange)
{
    const struct {
        double given;
        double kept;
    } cases[] = {
        {1.15, 1.15}, {0.2, DisplaySettings::kMinTextScale}, {5.0, DisplaySettings::kMaxTextScale},
        {std::numeric_limits<double>::quiet_NaN(), 1.0}, {std::numeric_limits<double>::infinity(), 1.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given);
        auto prefs = PreferencesStore::inMemory();
        ThemeCubit(prefs).setTextScaleFactor(c.given);
        EXPECT_DOUBLE_EQ(ThemeCubit(prefs).settings().textScaleFactor, c.kept);
    }
    // a value written elsewhere out of range, or of another kind, is read sanely
    auto prefs = PreferencesStore::inMemory();
    prefs->setDouble(ThemeCubit::kTextScale, 40);
    prefs->setString(ThemeCubit::kThemeMode, QStringLiteral("sepia"));
    const DisplaySettings read = ThemeCubit::read(*prefs);
    EXPECT_DOUBLE_EQ(read.textScaleFactor, DisplaySettings::kMaxTextScale);
    EXPECT_EQ(read.themeMode, ThemeMode::system);
}

TEST(RudodazaTheme, LanguageSetsDirectionAndTheBrandTintsTheAccent)
{
    const QLocale fa(QLocale::Persian);
    const QLocale en(QLocale::English);
    EXPECT_EQ(RudodazaTheme::light(fa, std::nullopt).layoutDirection, Qt::RightToLeft);
    EXPECT_EQ(RudodazaTheme::dark(en, std::nullopt).layoutDirection, Qt::LeftToRight);
    EXPECT_EQ(RudodazaTheme::light(fa, std::nullopt).font.families().front(), QStringLiteral("Vazirmatn"));

    const RudodazaThemeData plain = RudodazaTheme::light(en, std::nullopt);
    EXPECT_EQ(plain.palette.color(QPalette::Highlight), RudodazaTheme::defaultBrand());
    const QColor brand(0xAA, 0x33, 0x66);
    const RudodazaThemeData branded = RudodazaTheme::light(en, brand);
    EXPECT_EQ(branded.palette.color(QPalette::Highlight), brand);
    EXPECT_EQ(branded.palette.color(QPalette::Link), brand);

    // text on the accent stays readable; a near-black brand is lifted on the dark theme
    EXPECT_LT(RudodazaTheme::onColor(QColor(Qt::white)).lightness(), 128);
    EXPECT_EQ(RudodazaTheme::onColor(QColor(0x10, 0x20, 0x30)), QColor(Qt::white));
    const RudodazaThemeData dark = RudodazaTheme::dark(en, QColor(0x05, 0x05, 0x10));
    EXPECT_GT(dark.palette.color(QPalette::Highlight).lightness(), QColor(0x05, 0x05, 0x10).lightness());
    EXPECT_TRUE(dark.dark);
    EXPECT_LT(dark.palette.color(QPalette::Window).lightness(), 64);
}
