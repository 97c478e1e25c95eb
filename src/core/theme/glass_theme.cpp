#include "core/theme/glass_theme.h"

#include "core/theme/rudodaza_colors.h"

namespace orvik {

namespace {

QColor withAlpha(quint32 rgb, double alpha)
{
    QColor c = QColor::fromRgb(rgb);
    c.setAlphaF(alpha);
    return c;
}

} // namespace

GlassTheme GlassTheme::light()
{
    GlassTheme g;
    g.fillTop = withAlpha(0xFFFFFF, 0.58);
    g.fillBottom = withAlpha(0xFFFFFF, 0.34);
    g.borderColor = withAlpha(0xFFFFFF, 0.70);
    g.shadowColor = withAlpha(0x1A1F24, 0.12);
    return g;
}

GlassTheme GlassTheme::dark()
{
    GlassTheme g;
    g.fillTop = withAlpha(0x2A3A50, 0.48);
    g.fillBottom = withAlpha(0x1E293B, 0.34);
    g.borderColor = withAlpha(0xFFFFFF, 0.16);
    g.shadowColor = withAlpha(0x000000, 0.36);
    return g;
}

GlassTheme GlassTheme::copyWith(std::optional<bool> on) const
{
    GlassTheme g = *this;
    if (on)
        g.enabled = *on;
    return g;
}

GlassTheme GlassTheme::lerp(const ThemeExtension *other, double t) const
{
    const auto *to = dynamic_cast<const GlassTheme *>(other);
    if (!to)
        return *this;
    GlassTheme g;
    g.enabled = t < 0.5 ? enabled : to->enabled;
    g.blurSigma = blurSigma + (to->blurSigma - blurSigma) * t;
    g.fillTop = lerpColour(fillTop, to->fillTop, t);
    g.fillBottom = lerpColour(fillBottom, to->fillBottom, t);
    g.borderColor = lerpColour(borderColor, to->borderColor, t);
    g.shadowColor = lerpColour(shadowColor, to->shadowColor, t);
    return g;
}

bool GlassTheme::operator==(const GlassTheme &o) const
{
    return enabled == o.enabled && blurSigma == o.blurSigma && fillTop == o.fillTop && fillBottom == o.fillBottom
        && borderColor == o.borderColor && shadowColor == o.shadowColor;
}

} // namespace orvik
