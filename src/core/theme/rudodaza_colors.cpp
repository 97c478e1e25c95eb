#include "core/theme/rudodaza_colors.h"

#include <algorithm>
#include <cmath>

namespace orvik {

namespace {

using C = RudodazaColors;

struct Base {
    QColor C::*member;
    quint32 light;
    quint32 dark;
};

// Light and dark values of every role, in the palette's order.
constexpr Base kBase[] = {
    {&C::canvas, 0xFFF6F4EE, 0xFF101C17},        {&C::surface, 0xFFFFFFFF, 0xFF16211E},
    {&C::surfaceSunken, 0xFFEFEBE0, 0xFF101C17}, {&C::railBg, 0xFF101C17, 0xFF101C17},
    {&C::briefBg, 0xFF101C17, 0xFF101C17},       {&C::ink, 0xFF16211E, 0xFFF6F4EE},
    {&C::inkSoft, 0x9E16211E, 0xB8F6F4EE},       {&C::inkMuted, 0x8016211E, 0x8CF6F4EE},
    {&C::inkFaint, 0x6616211E, 0x66F6F4EE},      {&C::onRail, 0xFFF6F4EE, 0xFFF6F4EE},
    {&C::onRailSoft, 0xB8F6F4EE, 0xB8F6F4EE},    {&C::onRailMuted, 0x73F6F4EE, 0x73F6F4EE},
    {&C::railLine, 0x1FF6F4EE, 0x1FF6F4EE},      {&C::railHover, 0x1AF6F4EE, 0x1AF6F4EE},
    {&C::onBrief, 0xD9F6F4EE, 0xD9F6F4EE},       {&C::brand, 0xFF12564A, 0xFF8FD0BC},
    {&C::brandDeep, 0xFF0E4438, 0xFF8FD0BC},     {&C::brandTint, 0x1A12564A, 0x1A12564A},
    {&C::onBrand, 0xFFF6F4EE, 0xFF101C17},       {&C::brandOnTint, 0xFF0E4438, 0xFF8FD0BC},
    {&C::brandBright, 0xFF8FD0BC, 0xFF8FD0BC},   {&C::accent, 0xFFC99B4A, 0xFFC99B4A},
    {&C::accentDeep, 0xFF8F6A25, 0xFFC99B4A},    {&C::danger, 0xFFC2410C, 0xFFC2410C},
    {&C::dangerDeep, 0xFFB0430F, 0xFFC2410C},    {&C::onDanger, 0xFFFFF7F2, 0xFFFFF7F2},
    {&C::nowLine, 0xFFC2410C, 0xFFC2410C},       {&C::hairline, 0xFFF5F1E6, 0x1AF6F4EE},
    {&C::divider, 0xFFF0EBDE, 0x14F6F4EE},       {&C::border, 0xFFE8E2D3, 0x1FF6F4EE},
    {&C::borderStrong, 0xFFE4DECF, 0x29F6F4EE},  {&C::borderEmphasis, 0xFFD8D2C0, 0x29F6F4EE},
    {&C::hover, 0xFFFAF8F1, 0x14F6F4EE},         {&C::bookedBg, 0xFFDFEAE2, 0xFFDFEAE2},
    {&C::bookedInk, 0xFF16211E, 0xFF16211E},     {&C::inChairBg, 0xFF12564A, 0xFF12564A},
    {&C::inChairInk, 0xFFF6F4EE, 0xFFF6F4EE},    {&C::doneBg, 0xFFEFEBE0, 0xFFEFEBE0},
    {&C::doneInk, 0x7316211E, 0x7316211E},       {&C::openBg, 0x14C99B4A, 0x14C99B4A},
    {&C::openInk, 0xFF8F6A25, 0xFF8F6A25},       {&C::outlinedBg, 0x00000000, 0x00000000},
    {&C::outlinedInk, 0xFF0E4438, 0xFF8FD0BC},   {&C::alertBg, 0x1AC2410C, 0x1AC2410C},
    {&C::alertInk, 0xFFB0430F, 0xFFC2410C},      {&C::attentionBg, 0x24C99B4A, 0x24C99B4A},
    {&C::attentionInk, 0xFF8F6A25, 0xFFC99B4A},  {&C::deltaUpBg, 0x1A12564A, 0x1A12564A},
    {&C::deltaUpInk, 0xFF0E4438, 0xFF8FD0BC},    {&C::deltaDownBg, 0x1AC2410C, 0x1AC2410C},
    {&C::deltaDownInk, 0xFFB0430F, 0xFFC2410C},  {&C::agingCurrent, 0xFF12564A, 0xFF12564A},
    {&C::agingD30, 0xFF7FB8A6, 0xFF7FB8A6},      {&C::agingD60, 0xFFD8D2C0, 0xFFD8D2C0},
    {&C::agingD90plus, 0xFFC2410C, 0xFFC2410C},
};
static_assert(std::size(kBase) == RudodazaColors::kRoleCount);

QColor argb(quint32 v)
{
    return QColor::fromRgba(v);
}

int channel8(double v)
{
    // the nearest of 0..255, a half going up
    return std::clamp(static_cast<int>(std::floor(v * 255.0 + 0.5)), 0, 255);
}

double clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

} // namespace

const std::array<RudodazaColors::Role, RudodazaColors::kRoleCount> &RudodazaColors::roles()
{
    static const std::array<Role, kRoleCount> all = {{
        {"canvas", &C::canvas},
        {"surface", &C::surface},
        {"surfaceSunken", &C::surfaceSunken},
        {"railBg", &C::railBg},
        {"briefBg", &C::briefBg},
        {"ink", &C::ink},
        {"inkSoft", &C::inkSoft},
        {"inkMuted", &C::inkMuted},
        {"inkFaint", &C::inkFaint},
        {"onRail", &C::onRail},
        {"onRailSoft", &C::onRailSoft},
        {"onRailMuted", &C::onRailMuted},
        {"railLine", &C::railLine},
        {"railHover", &C::railHover},
        {"onBrief", &C::onBrief},
        {"brand", &C::brand},
        {"brandDeep", &C::brandDeep},
        {"brandTint", &C::brandTint},
        {"onBrand", &C::onBrand},
        {"brandOnTint", &C::brandOnTint},
        {"brandBright", &C::brandBright},
        {"accent", &C::accent},
        {"accentDeep", &C::accentDeep},
        {"danger", &C::danger},
        {"dangerDeep", &C::dangerDeep},
        {"onDanger", &C::onDanger},
        {"nowLine", &C::nowLine},
        {"hairline", &C::hairline},
        {"divider", &C::divider},
        {"border", &C::border},
        {"borderStrong", &C::borderStrong},
        {"borderEmphasis", &C::borderEmphasis},
        {"hover", &C::hover},
        {"bookedBg", &C::bookedBg},
        {"bookedInk", &C::bookedInk},
        {"inChairBg", &C::inChairBg},
        {"inChairInk", &C::inChairInk},
        {"doneBg", &C::doneBg},
        {"doneInk", &C::doneInk},
        {"openBg", &C::openBg},
        {"openInk", &C::openInk},
        {"outlinedBg", &C::outlinedBg},
        {"outlinedInk", &C::outlinedInk},
        {"alertBg", &C::alertBg},
        {"alertInk", &C::alertInk},
        {"attentionBg", &C::attentionBg},
        {"attentionInk", &C::attentionInk},
        {"deltaUpBg", &C::deltaUpBg},
        {"deltaUpInk", &C::deltaUpInk},
        {"deltaDownBg", &C::deltaDownBg},
        {"deltaDownInk", &C::deltaDownInk},
        {"agingCurrent", &C::agingCurrent},
        {"agingD30", &C::agingD30},
        {"agingD60", &C::agingD60},
        {"agingD90plus", &C::agingD90plus},
    }};
    return all;
}

RudodazaColors RudodazaColors::light(const std::optional<QColor> &brandSeed)
{
    RudodazaColors p;
    for (const Base &b : kBase)
        p.*b.member = argb(b.light);
    return brandSeed && brandSeed->isValid() ? applyBrand(p, *brandSeed, Brightness::light) : p;
}

RudodazaColors RudodazaColors::dark(const std::optional<QColor> &brandSeed)
{
    RudodazaColors p;
    for (const Base &b : kBase)
        p.*b.member = argb(b.dark);
    return brandSeed && brandSeed->isValid() ? applyBrand(p, *brandSeed, Brightness::dark) : p;
}

RudodazaColors RudodazaColors::lightbox(const std::optional<QColor> &brandSeed)
{
    Overrides black;
    black.canvas = argb(0xFF000000);
    black.surface = argb(0xFF1A1A1A);
    black.surfaceSunken = argb(0xFF000000);
    black.railBg = argb(0xFF000000);
    black.briefBg = argb(0xFF000000);
    return dark(brandSeed).copyWith(black);
}

RudodazaColors RudodazaColors::copyWith(const Overrides &o) const
{
    RudodazaColors p = *this;
    const std::pair<const std::optional<QColor> *, QColor C::*> replaceable[] = {
        {&o.canvas, &C::canvas},           {&o.surface, &C::surface},     {&o.surfaceSunken, &C::surfaceSunken},
        {&o.railBg, &C::railBg},           {&o.briefBg, &C::briefBg},     {&o.brand, &C::brand},
        {&o.brandDeep, &C::brandDeep},     {&o.brandTint, &C::brandTint}, {&o.onBrand, &C::onBrand},
        {&o.brandOnTint, &C::brandOnTint},
    };
    for (const auto &[value, member] : replaceable) {
        if (*value)
            p.*member = **value;
    }
    return p;
}

RudodazaColors RudodazaColors::lerp(const ThemeExtension *other, double t) const
{
    const auto *to = dynamic_cast<const RudodazaColors *>(other);
    if (!to)
        return *this;
    RudodazaColors p;
    for (const Role &role : roles())
        p.*role.member = lerpColour(this->*role.member, to->*role.member, t);
    return p;
}

bool RudodazaColors::operator==(const RudodazaColors &other) const
{
    for (const Role &role : roles()) {
        if ((this->*role.member).rgba() != (other.*role.member).rgba())
            return false;
    }
    return true;
}

RudodazaColors RudodazaColors::applyBrand(const RudodazaColors &palette, QColor seed, Brightness brightness)
{
    // taken opaque: a stored colour with a low alpha would make every primary action invisible
    seed = seed.toRgb();
    seed.setAlpha(255);
    const Hsl hsl = hslOf(seed);
    Overrides brand;
    if (brightness == Brightness::light) {
        const QColor deep = colourOfHsl({hsl.hue, hsl.saturation, clamp01(hsl.lightness * 0.72)}, seed.alpha());
        QColor tint = seed;
        tint.setAlpha(0x1A);
        const bool light = isLightColour(seed);
        brand.brand = seed;
        brand.brandDeep = deep;
        brand.brandOnTint = deep;
        brand.brandTint = tint;
        brand.onBrand = light ? argb(0xFF16211E) : argb(0xFFF6F4EE);
    } else {
        const double lifted = clamp01(hsl.lightness + (1.0 - hsl.lightness) * 0.45);
        const QColor lift = colourOfHsl({hsl.hue, clamp01(hsl.saturation * 0.8), lifted}, seed.alpha());
        QColor tint = seed;
        tint.setAlpha(0x29);
        brand.brand = lift;
        brand.brandDeep = lift;
        brand.brandOnTint = lift;
        brand.brandTint = tint;
        brand.onBrand = argb(0xFF101C17);
    }
    return palette.copyWith(brand);
}

Hsl hslOf(const QColor &colour)
{
    const QColor c = colour.toRgb();
    const double r = c.red() / 255.0, g = c.green() / 255.0, b = c.blue() / 255.0;
    const double max = std::max({r, g, b}), min = std::min({r, g, b});
    const double delta = max - min;
    Hsl hsl;
    hsl.lightness = (max + min) / 2.0;
    if (delta == 0.0)
        return hsl;
    double hue;
    if (max == r)
        hue = 60.0 * std::fmod((g - b) / delta, 6.0);
    else if (max == g)
        hue = 60.0 * ((b - r) / delta + 2.0);
    else
        hue = 60.0 * ((r - g) / delta + 4.0);
    hsl.hue = hue < 0 ? hue + 360.0 : hue;
    hsl.saturation = hsl.lightness == 1.0 ? 0.0 : clamp01(delta / (1.0 - std::abs(2.0 * hsl.lightness - 1.0)));
    return hsl;
}

QColor colourOfHsl(const Hsl &hsl, int alpha)
{
    const double chroma = (1.0 - std::abs(2.0 * hsl.lightness - 1.0)) * hsl.saturation;
    const double h = hsl.hue / 60.0;
    const double x = chroma * (1.0 - std::abs(std::fmod(h, 2.0) - 1.0));
    const double m = hsl.lightness - chroma / 2.0;
    double r = 0, g = 0, b = 0;
    if (h < 1)
        r = chroma, g = x;
    else if (h < 2)
        r = x, g = chroma;
    else if (h < 3)
        g = chroma, b = x;
    else if (h < 4)
        g = x, b = chroma;
    else if (h < 5)
        r = x, b = chroma;
    else
        r = chroma, b = x;
    return QColor(channel8(r + m), channel8(g + m), channel8(b + m), alpha);
}

bool isLightColour(const QColor &colour)
{
    const double y = relativeLuminance(colour);
    return (y + 0.05) * (y + 0.05) > 0.15;
}

double relativeLuminance(const QColor &colour)
{
    const auto linear = [](int v) {
        const double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const QColor c = colour.toRgb();
    return 0.2126 * linear(c.red()) + 0.7152 * linear(c.green()) + 0.0722 * linear(c.blue());
}

QColor lerpColour(const QColor &a, const QColor &b, double t)
{
    const auto mix = [t](int x, int y) { return std::clamp(static_cast<int>(std::lround(x + (y - x) * t)), 0, 255); };
    const QColor ca = a.toRgb(), cb = b.toRgb();
    return QColor(mix(ca.red(), cb.red()), mix(ca.green(), cb.green()), mix(ca.blue(), cb.blue()),
                  mix(ca.alpha(), cb.alpha()));
}

} // namespace orvik
