#pragma once

#include "core/theme/theme_extension.h"

#include <QColor>

#include <optional>

namespace orvik {

// The values of the frosted look of raised surfaces. Every theme the application assembles carries them
// with enabled false: surfaces and sheets draw their plain look; the glass look is never built.
class GlassTheme final : public ThemeExtension {
public:
    bool enabled = true;
    double blurSigma = 18;
    QColor fillTop, fillBottom, borderColor, shadowColor;

    static GlassTheme light();
    static GlassTheme dark();

    GlassTheme copyWith(std::optional<bool> enabled) const;
    // enabled switches at the half; the rest blends. Against another kind of extension, this value.
    GlassTheme lerp(const ThemeExtension *other, double t) const;

    bool operator==(const GlassTheme &other) const;
};

} // namespace orvik
