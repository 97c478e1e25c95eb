#pragma once

#include <QColor>
#include <QFont>
#include <QLocale>
#include <QPalette>

#include <optional>

namespace orvik {

// One of the application's two themes for a language: colours, the base font and the reading direction.
struct RudodazaThemeData {
    QPalette palette;
    QFont font;
    Qt::LayoutDirection layoutDirection = Qt::LeftToRight;
    bool dark = false;
};

// The design system's themes. The clinic's brand colour (none: the default teal) tints the highlight and
// link roles; Persian reads right to left with Vazirmatn, English left to right with Schibsted Grotesk.
class RudodazaTheme {
public:
    static constexpr double kBasePointSize = 10.0;

    static QColor defaultBrand();
    static RudodazaThemeData light(const QLocale &locale, const std::optional<QColor> &brandColor);
    static RudodazaThemeData dark(const QLocale &locale, const std::optional<QColor> &brandColor);

    static Qt::LayoutDirection directionFor(const QLocale &locale);
    static QFont fontFor(const QLocale &locale);
    // Black or white, whichever reads better on the colour.
    static QColor onColor(const QColor &background);
};

} // namespace orvik
