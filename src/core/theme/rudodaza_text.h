#pragma once

#include "core/theme/theme_extension.h"

#include <QFont>
#include <QString>

#include <array>
#include <optional>

namespace orvik {

// One style of the type scale: a family of the design system, a size in logical pixels and a weight; no
// colour (an ink of the palette is applied by the user of the style).
struct TextStyle {
    QString family; // the design system's family name ("SchibstedGrotesk")
    double size = 13; // logical pixels
    int weight = 400; // 400, 500, 600 or 700
    // The number the style was built with, which the variable families would take as their "wght"; the
    // static weights shipped stand for it. None in Persian.
    std::optional<int> weightVariation;
    bool italic = false;
    std::optional<double> letterSpacing; // logical pixels
    std::optional<double> height; // line height as a multiple of the size
    bool tabular = false; // tabular figures (JetBrains Mono's figures are tabular anyway)

    // The font for a text scale: point size px × 0.75 (exact at 96 logical dpi), the shipped face of the
    // weight and slant, letter spacing absolute. For a text with Arabic script the spacing is left out:
    // it would pull the joined letters apart.
    QFont font(double textScale = 1.0, const QString &text = QString()) const;
    // The fixed line height in logical pixels, when the style has one.
    std::optional<double> lineHeight(double textScale = 1.0) const;

    bool operator==(const TextStyle &) const = default;
};

// The design system's type scale, built for one language.
class RudodazaText final : public ThemeExtension {
public:
    static constexpr int kStyleCount = 23;

    TextStyle wordmark, display, displayItalic, headline, headlineItalic, title, eyebrow, heading, figure, figureLabel,
        body, bodyStrong, meta, caption, label, labelStrong, button, tab, mono, blockLabel, monoSmall, chip, brief;

    struct Style {
        const char *name;
        TextStyle RudodazaText::*member;
    };
    static const std::array<Style, kStyleCount> &styles();

    // Persian sets every style in Vazirmatn, upright.
    static RudodazaText build(bool persian);
    // Each style blended: sizes, spacings and heights linearly, weight and the rest switching at the half.
    RudodazaText lerp(const ThemeExtension *other, double t) const;

    bool operator==(const RudodazaText &other) const;

    // The builder of one style, as the scale uses it: weights other than 400, 500, 600 and 700 become 400.
    struct Args {
        std::optional<double> height;
        bool italic = false;
        std::optional<double> letterSpacing;
        bool tabular = false;
    };
    static TextStyle role(bool persian, const QString &family, double size, int weight, const Args &args);
};

// True when the text holds a letter of the Arabic script blocks.
bool hasArabicScript(const QString &text);

} // namespace orvik
