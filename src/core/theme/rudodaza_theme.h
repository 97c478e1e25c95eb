#pragma once

#include "core/theme/glass_theme.h"
#include "core/theme/rudodaza_colors.h"
#include "core/theme/rudodaza_text.h"

#include <QColor>
#include <QFont>
#include <QLocale>
#include <QPalette>

#include <optional>

namespace orvik {

enum class Brightness { light, dark };

// One assembled theme: the palette, the type scale and the glass values (off in every theme the
// application builds), with the toolkit palette and the style sheet generated from them.
struct RudodazaThemeData {
    RudodazaColors colors;
    RudodazaText text;
    GlassTheme glass;
    Brightness brightness = Brightness::light;
    bool persian = false;
    Qt::LayoutDirection layoutDirection = Qt::LeftToRight;

    bool dark() const { return brightness == Brightness::dark; }
    // Window canvas, Base surface, AlternateBase surfaceSunken, Text and WindowText ink, PlaceholderText
    // inkFaint, Highlight brand, HighlightedText onBrand, Link brand.
    QPalette palette() const;
    // The default family ("Vazirmatn" in Persian, "SchibstedGrotesk" otherwise) in the body style.
    QFont baseFont(double textScale = 1.0) const;
    // The component looks (buttons, fields, cards, chips, dialogs) for the application.
    QString styleSheet(double textScale = 1.0) const;

    // Colours and glass blended; the type scale and the rest switch at the half.
    static RudodazaThemeData lerp(const RudodazaThemeData &from, const RudodazaThemeData &to, double t);
    bool operator==(const RudodazaThemeData &other) const;
};

// The three themes of the application, for a language (absent: not Persian) and the clinic's brand colour
// (absent: the design system's own green).
class RudodazaTheme {
public:
    static RudodazaThemeData light(const std::optional<QLocale> &locale, const std::optional<QColor> &brandColor);
    static RudodazaThemeData dark(const std::optional<QLocale> &locale, const std::optional<QColor> &brandColor);
    static RudodazaThemeData lightbox(const std::optional<QLocale> &locale, const std::optional<QColor> &brandColor);

    static Qt::LayoutDirection directionFor(const QLocale &locale);

private:
    static RudodazaThemeData build(const RudodazaColors &palette, Brightness brightness,
                                   const std::optional<QLocale> &locale);
};

} // namespace orvik
