#include "core/theme/glass_theme.h"
#include "core/theme/rudodaza_colors.h"
#include "core/theme/rudodaza_theme.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace orvik;

namespace {

QString hex(const QColor &c)
{
    return QString::number(c.rgba(), 16).toUpper().rightJustified(8, QLatin1Char('0'));
}

QColor roleOf(const RudodazaColors &p, const char *name)
{
    for (const auto &role : RudodazaColors::roles())
        if (std::string(role.name) == name)
            return p.*role.member;
    ADD_FAILURE() << "no role " << name;
    return {};
}

const QColor kGreen = QColor::fromRgba(0xFF12564A);

// The roles a seed may change.
const std::set<std::string> kBrandRoles = {"brand", "brandDeep", "brandTint", "onBrand", "brandOnTint"};

} // namespace

TEST(RudodazaColors, BasePalettesHoldTheirTableValues)
{
    struct Row {
        const char *palette;
        const char *role;
        const char *argb;
    };
    const Row rows[] = {
        {"light", "canvas", "FFF6F4EE"},     {"light", "surface", "FFFFFFFF"},
        {"light", "inkSoft", "9E16211E"},    {"light", "brand", "FF12564A"},
        {"light", "brandDeep", "FF0E4438"},  {"light", "hairline", "FFF5F1E6"},
        {"light", "outlinedBg", "00000000"}, {"light", "agingD90plus", "FFC2410C"},
        {"dark", "canvas", "FF101C17"},      {"dark", "surface", "FF16211E"},
        {"dark", "ink", "FFF6F4EE"},         {"dark", "brand", "FF8FD0BC"},
        {"dark", "brandTint", "1A12564A"},   {"dark", "onBrand", "FF101C17"},
        {"dark", "border", "1FF6F4EE"},      {"dark", "alertInk", "FFC2410C"},
        {"dark", "bookedBg", "FFDFEAE2"},    {"lightbox", "canvas", "FF000000"},
        {"lightbox", "surface", "FF1A1A1A"}, {"lightbox", "surfaceSunken", "FF000000"},
        {"lightbox", "railBg", "FF000000"},  {"lightbox", "briefBg", "FF000000"},
        {"lightbox", "ink", "FFF6F4EE"},     {"lightbox", "brand", "FF8FD0BC"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.palette) + " " + row.role);
        const std::string name = row.palette;
        const RudodazaColors p = name == "light" ? RudodazaColors::light()
            : name == "dark"                     ? RudodazaColors::dark()
                                                 : RudodazaColors::lightbox();
        EXPECT_EQ(hex(roleOf(p, row.role)), QString::fromLatin1(row.argb));
    }
    EXPECT_EQ(RudodazaColors::roles().size(), 55u);
    EXPECT_EQ(std::string(RudodazaColors::roles().front().name), "canvas");
    EXPECT_EQ(std::string(RudodazaColors::roles().back().name), "agingD90plus");
}

TEST(RudodazaColors, TheSeedRecoloursOnlyTheFiveBrandRoles)
{
    struct Row {
        const char *name;
        bool dark;
        QColor seed;
        const char *brand, *brandDeep, *brandTint, *onBrand, *brandOnTint;
    };
    const Row rows[] = {
        // the default green set explicitly: a slightly darker deep colour than the unbranded palette's
        {"green, light", false, kGreen, "FF12564A", "FF0D3E35", "1A12564A", "FFF6F4EE", "FF0D3E35"},
        {"green, dark", true, kGreen, "FF55CAB5", "FF55CAB5", "2912564A", "FF101C17", "FF55CAB5"},
        {"white, light", false, QColor(Qt::white), "FFFFFFFF", "FFB8B8B8", "1AFFFFFF", "FF16211E", "FFB8B8B8"},
        {"black, light", false, QColor(Qt::black), "FF000000", "FF000000", "1A000000", "FFF6F4EE", "FF000000"},
        // lightness 1 stays 1 in dark: the lift is clamped
        {"white, dark", true, QColor(Qt::white), "FFFFFFFF", "FFFFFFFF", "29FFFFFF", "FF101C17", "FFFFFFFF"},
        // a low alpha in the stored colour is dropped: primary actions stay visible
        {"translucent, light", false, QColor::fromRgba(0x0512564A), "FF12564A", "FF0D3E35", "1A12564A", "FFF6F4EE",
         "FF0D3E35"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const RudodazaColors base = row.dark ? RudodazaColors::dark() : RudodazaColors::light();
        const RudodazaColors p = row.dark ? RudodazaColors::dark(row.seed) : RudodazaColors::light(row.seed);
        EXPECT_EQ(hex(p.brand), QString::fromLatin1(row.brand));
        EXPECT_EQ(hex(p.brandDeep), QString::fromLatin1(row.brandDeep));
        EXPECT_EQ(hex(p.brandTint), QString::fromLatin1(row.brandTint));
        EXPECT_EQ(hex(p.onBrand), QString::fromLatin1(row.onBrand));
        EXPECT_EQ(hex(p.brandOnTint), QString::fromLatin1(row.brandOnTint));
        for (const auto &role : RudodazaColors::roles()) {
            if (!kBrandRoles.count(role.name)) {
                EXPECT_EQ(hex(p.*role.member), hex(base.*role.member)) << role.name;
            }
        }
    }
}

TEST(RudodazaColors, ALightSeedInDarkKeepsItsLightnessAndLosesAFifthOfItsSaturation)
{
    const QColor seed = QColor::fromHslF(0.5, 1.0, 1.0);
    const Hsl lifted = hslOf(RudodazaColors::dark(seed).brand);
    EXPECT_DOUBLE_EQ(lifted.lightness, 1.0);

    // a mid seed: saturation 0.6 becomes 0.48 (to the 8-bit step)
    const QColor mid = colourOfHsl({200, 0.6, 0.5});
    const Hsl out = hslOf(RudodazaColors::dark(mid).brand);
    EXPECT_NEAR(out.lightness, 0.5 + 0.5 * 0.45, 0.005);
    EXPECT_NEAR(out.saturation, 0.48, 0.01);
    EXPECT_NEAR(out.hue, 200, 1.0);
}

TEST(RudodazaColors, LerpAndCopyWith)
{
    const RudodazaColors light = RudodazaColors::light();
    const RudodazaColors dark = RudodazaColors::dark();
    EXPECT_EQ(light.lerp(&dark, 0), light);
    EXPECT_EQ(light.lerp(&dark, 1), dark);
    const GlassTheme other = GlassTheme::light();
    EXPECT_EQ(light.lerp(&other, 0.5), light);
    // half way between FFF6F4EE and FF101C17, channel by channel, halves going up
    EXPECT_EQ(hex(light.lerp(&dark, 0.5).canvas), QStringLiteral("FF838883"));
    // alphas blend too: 9E16211E to B8F6F4EE
    EXPECT_EQ(hex(light.lerp(&dark, 0.5).inkSoft), QStringLiteral("AB868B86"));

    EXPECT_EQ(light.copyWith({}), light);
    RudodazaColors::Overrides o;
    o.canvas = QColor(Qt::red);
    o.onBrand = QColor(Qt::blue);
    const RudodazaColors changed = light.copyWith(o);
    EXPECT_EQ(changed.canvas, QColor(Qt::red));
    EXPECT_EQ(changed.onBrand, QColor(Qt::blue));
    EXPECT_EQ(changed.surface, light.surface);
}

TEST(GlassTheme, EnabledSwitchesAtTheHalfAndTheAssembledThemesKeepItOff)
{
    const GlassTheme on = GlassTheme::light();
    const GlassTheme off = GlassTheme::dark().copyWith(false);
    EXPECT_TRUE(on.lerp(&off, 0.49).enabled);
    EXPECT_FALSE(on.lerp(&off, 0.5).enabled);
    EXPECT_DOUBLE_EQ(on.blurSigma, 18);
    EXPECT_EQ(hex(on.fillTop), QStringLiteral("94FFFFFF"));
    EXPECT_EQ(hex(GlassTheme::dark().shadowColor), QStringLiteral("5C000000"));
    const RudodazaColors palette = RudodazaColors::light();
    EXPECT_EQ(on.lerp(&palette, 0.7), on);

    for (const RudodazaThemeData &theme :
         {RudodazaTheme::light(std::nullopt, std::nullopt), RudodazaTheme::dark(std::nullopt, std::nullopt),
          RudodazaTheme::lightbox(std::nullopt, std::nullopt)}) {
        EXPECT_FALSE(theme.glass.enabled);
    }
}

TEST(RudodazaTheme, AssemblyTakesPaletteRolesAndDirection)
{
    const QLocale fa(QLocale::Persian), en(QLocale::English);
    struct Row {
        const char *name;
        RudodazaThemeData theme;
        const char *window, *base, *highlight, *onHighlight;
    };
    const Row rows[] = {
        {"light, no brand", RudodazaTheme::light(en, std::nullopt), "FFF6F4EE", "FFFFFFFF", "FF12564A", "FFF6F4EE"},
        {"dark, no brand", RudodazaTheme::dark(en, std::nullopt), "FF101C17", "FF16211E", "FF8FD0BC", "FF101C17"},
        {"lightbox", RudodazaTheme::lightbox(fa, std::nullopt), "FF000000", "FF1A1A1A", "FF8FD0BC", "FF101C17"},
        {"light, brand", RudodazaTheme::light(fa, QColor(0xAA, 0x33, 0x66)), "FFF6F4EE", "FFFFFFFF", "FFAA3366",
         "FFF6F4EE"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QPalette p = row.theme.palette();
        EXPECT_EQ(hex(p.color(QPalette::Window)), QString::fromLatin1(row.window));
        EXPECT_EQ(hex(p.color(QPalette::Base)), QString::fromLatin1(row.base));
        EXPECT_EQ(hex(p.color(QPalette::Highlight)), QString::fromLatin1(row.highlight));
        EXPECT_EQ(hex(p.color(QPalette::Link)), QString::fromLatin1(row.highlight));
        EXPECT_EQ(hex(p.color(QPalette::HighlightedText)), QString::fromLatin1(row.onHighlight));
        EXPECT_EQ(p.color(QPalette::WindowText), row.theme.colors.ink);
        EXPECT_EQ(p.color(QPalette::AlternateBase), row.theme.colors.surfaceSunken);
        EXPECT_EQ(p.color(QPalette::PlaceholderText), row.theme.colors.inkFaint);
    }
    EXPECT_EQ(RudodazaTheme::light(fa, std::nullopt).layoutDirection, Qt::RightToLeft);
    EXPECT_EQ(RudodazaTheme::light(en, std::nullopt).layoutDirection, Qt::LeftToRight);
    EXPECT_TRUE(RudodazaTheme::lightbox(en, std::nullopt).dark());
    // no locale builds as a language other than Persian
    EXPECT_FALSE(RudodazaTheme::light(std::nullopt, std::nullopt).persian);
    EXPECT_EQ(RudodazaTheme::light(std::nullopt, std::nullopt).layoutDirection, Qt::LeftToRight);
}
