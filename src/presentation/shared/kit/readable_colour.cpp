#include "presentation/shared/kit/readable_colour.h"

#include "core/theme/rudodaza_colors.h"

#include <algorithm>

namespace orvik {

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor compositeOver(const QColor &colour, const QColor &background)
{
    const double a = colour.alphaF();
    const auto mix = [a](double top, double bottom) { return top * a + bottom * (1.0 - a); };
    return QColor::fromRgbF(static_cast<float>(mix(colour.redF(), background.redF())),
                            static_cast<float>(mix(colour.greenF(), background.greenF())),
                            static_cast<float>(mix(colour.blueF(), background.blueF())), 1.0f);
}

QColor readableOn(const QColor &colour, const QColor &background, double wash, double minRatio)
{
    const QColor ground = background.alpha() == 255 ? background : compositeOver(background, Qt::white);
    const QColor opaque = colour.alpha() == 255 ? colour : compositeOver(colour, ground);
    const auto ratio = [&](const QColor &candidate) {
        QColor against = ground;
        if (wash > 0) {
            QColor washed = candidate;
            washed.setAlphaF(static_cast<float>(wash));
            against = compositeOver(washed, ground);
        }
        QColor solid = candidate;
        solid.setAlpha(255);
        return contrastRatio(solid, against);
    };
    if (ratio(opaque) >= minRatio)
        return opaque;
    const bool light = relativeLuminance(ground) > 0.179;
    const Hsl hsl = hslOf(opaque);
    for (int i = 1; i <= 50; ++i) {
        Hsl step = hsl;
        const double t = i / 50.0;
        step.lightness = std::clamp(light ? hsl.lightness * (1.0 - t) : hsl.lightness + t * (1.0 - hsl.lightness), 0.0, 1.0);
        const QColor candidate = colourOfHsl(step, opaque.alpha());
        if (ratio(candidate) >= minRatio)
            return candidate;
    }
    return light ? QColor(Qt::black) : QColor(Qt::white);
}

} // namespace orvik
