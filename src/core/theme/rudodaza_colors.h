#pragma once

#include "core/theme/theme_extension.h"

#include <QColor>

#include <array>
#include <optional>

namespace orvik {

// The design system's palette: the named colour roles every control and screen reads. Three base palettes
// (light, dark, lightbox); the clinic's brand colour replaces the five brand roles of a palette by colours
// derived from it. A value: a theme change animates between two palettes through lerp.
class RudodazaColors final : public ThemeExtension {
public:
    static constexpr int kRoleCount = 55;

    QColor canvas, surface, surfaceSunken, railBg, briefBg;
    QColor ink, inkSoft, inkMuted, inkFaint;
    QColor onRail, onRailSoft, onRailMuted, railLine, railHover, onBrief;
    QColor brand, brandDeep, brandTint, onBrand, brandOnTint, brandBright;
    QColor accent, accentDeep, danger, dangerDeep, onDanger, nowLine;
    QColor hairline, divider, border, borderStrong, borderEmphasis, hover;
    QColor bookedBg, bookedInk, inChairBg, inChairInk, doneBg, doneInk, openBg, openInk, outlinedBg, outlinedInk;
    QColor alertBg, alertInk, attentionBg, attentionInk;
    QColor deltaUpBg, deltaUpInk, deltaDownBg, deltaDownInk;
    QColor agingCurrent, agingD30, agingD60, agingD90plus;

    struct Role {
        const char *name;
        QColor RudodazaColors::*member;
    };
    // Every role, in the palette's order.
    static const std::array<Role, kRoleCount> &roles();

    // The roles copyWith may replace; every other role is always copied unchanged.
    struct Overrides {
        std::optional<QColor> canvas, surface, surfaceSunken, railBg, briefBg;
        std::optional<QColor> brand, brandDeep, brandTint, onBrand, brandOnTint;
    };

    // With a seed: the palette with the brand applied for that brightness.
    static RudodazaColors light(const std::optional<QColor> &brandSeed = std::nullopt);
    static RudodazaColors dark(const std::optional<QColor> &brandSeed = std::nullopt);
    // The dark palette for the seed with black grounds and a near-black surface.
    static RudodazaColors lightbox(const std::optional<QColor> &brandSeed = std::nullopt);

    RudodazaColors copyWith(const Overrides &overrides) const;
    // Every role interpolated channel by channel; against another kind of extension, this palette unchanged.
    RudodazaColors lerp(const ThemeExtension *other, double t) const;

    bool operator==(const RudodazaColors &other) const;

private:
    enum class Brightness { light, dark };
    static RudodazaColors applyBrand(const RudodazaColors &palette, QColor seed, Brightness brightness);
};

// Colour arithmetic of the brand derivation, in doubles: HSL with each 8-bit channel rounded half up.
struct Hsl {
    double hue = 0; // degrees, 0 to 360
    double saturation = 0; // 0 to 1
    double lightness = 0; // 0 to 1
};
Hsl hslOf(const QColor &colour);
QColor colourOfHsl(const Hsl &hsl, int alpha = 255);
// Relative luminance of sRGB, as contrast ratios use it.
double relativeLuminance(const QColor &colour);
// Light enough for dark marks on it: (relative luminance + 0.05)² above 0.15.
bool isLightColour(const QColor &colour);
// Each channel linearly as a fraction, then clamped.
QColor lerpColour(const QColor &a, const QColor &b, double t);

} // namespace orvik
