#pragma once

#include <QColor>

namespace orvik {

// The contrast ratio of two opaque colours by relative luminance: (lighter + 0.05) / (darker + 0.05).
double contrastRatio(const QColor &a, const QColor &b);
// The colour laid over the background (the source's alpha decides the mix), opaque.
QColor compositeOver(const QColor &colour, const QColor &background);

// A colour readable at the ratio against the background, or against the colour's own wash over it when
// wash is above 0: the colour itself when it reaches the ratio, else the first of 50 steps of its lightness
// towards black (light background) or white (dark background) that does; black or white when none does.
QColor readableOn(const QColor &colour, const QColor &background, double wash, double minRatio = 4.5);

} // namespace orvik
