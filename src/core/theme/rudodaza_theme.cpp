#include "core/theme/rudodaza_theme.h"

#include <QStringList>

#include <cmath>

namespace orvik {

namespace {

// WCAG relative luminance
double luminance(const QColor &c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const QColor rgb = c.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

struct Roles {
    QColor window, windowText, base, alternateBase, text, button, buttonText, mid, dark, light, placeholder,
        toolTipBase, toolTipText, disabledText;
};

QPalette paletteOf(const Roles &r, const QColor &accent, const QColor &link)
{
    QPalette p;
    p.setColor(QPalette::Window, r.window);
    p.setColor(QPalette::WindowText, r.windowText);
    p.setColor(QPalette::Base, r.base);
    p.setColor(QPalette::AlternateBase, r.alternateBase);
    p.setColor(QPalette::Text, r.text);
    p.setColor(QPalette::Button, r.button);
    p.setColor(QPalette::ButtonText, r.buttonText);
    p.setColor(QPalette::BrightText, QColor(Qt::white));
    p.setColor(QPalette::Light, r.light);
    p.setColor(QPalette::Midlight, r.light);
    p.setColor(QPalette::Mid, r.mid);
    p.setColor(QPalette::Dark, r.dark);
    p.setColor(QPalette::Shadow, QColor(0, 0, 0, 90));
    p.setColor(QPalette::PlaceholderText, r.placeholder);
    p.setColor(QPalette::ToolTipBase, r.toolTipBase);
    p.setColor(QPalette::ToolTipText, r.toolTipText);
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, RudodazaTheme::onColor(accent));
    p.setColor(QPalette::Link, link);
    p.setColor(QPalette::LinkVisited, link.darker(115));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, r.disabledText);
    return p;
}

QColor brandOr(const std::optional<QColor> &brand)
{
    return brand && brand->isValid() ? brand->toRgb() : RudodazaTheme::defaultBrand();
}

} // namespace

QColor RudodazaTheme::defaultBrand()
{
    return QColor(0x0F, 0x76, 0x6E);
}

Qt::LayoutDirection RudodazaTheme::directionFor(const QLocale &locale)
{
    return locale.language() == QLocale::Persian ? Qt::RightToLeft : Qt::LeftToRight;
}

QFont RudodazaTheme::fontFor(const QLocale &locale)
{
    QFont font;
    // the families ship with the application when present; otherwise the system's fallback is used
    if (locale.language() == QLocale::Persian)
        font.setFamilies({QStringLiteral("Vazirmatn"), QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    else
        font.setFamilies(
            {QStringLiteral("Schibsted Grotesk"), QStringLiteral("Segoe UI"), QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(kBasePointSize);
    return font;
}

QColor RudodazaTheme::onColor(const QColor &background)
{
    // contrast against white (1.05) versus against black (0.05)
    const double l = luminance(background);
    return (1.05 / (l + 0.05)) >= ((l + 0.05) / 0.05) ? QColor(Qt::white) : QColor(0x11, 0x14, 0x18);
}

RudodazaThemeData RudodazaTheme::light(const QLocale &locale, const std::optional<QColor> &brandColor)
{
    const QColor brand = brandOr(brandColor);
    Roles r{QColor(0xF6, 0xF7, 0xF5), QColor(0x1B, 0x1F, 0x24), QColor(Qt::white), QColor(0xEF, 0xF2, 0xF0),
            QColor(0x1B, 0x1F, 0x24), QColor(0xEC, 0xEF, 0xEC), QColor(0x1B, 0x1F, 0x24), QColor(0xC4, 0xCA, 0xC6),
            QColor(0x8A, 0x92, 0x8D), QColor(Qt::white), QColor(0x7A, 0x82, 0x7D), QColor(0x1B, 0x1F, 0x24),
            QColor(0xF6, 0xF7, 0xF5), QColor(0xA3, 0xA9, 0xA5)};
    // a very light brand colour would vanish on the light window: darken it for text uses
    const QColor link = luminance(brand) > 0.45 ? brand.darker(160) : brand;
    return RudodazaThemeData{paletteOf(r, brand, link), fontFor(locale), directionFor(locale), false};
}

RudodazaThemeData RudodazaTheme::dark(const QLocale &locale, const std::optional<QColor> &brandColor)
{
    const QColor brand = brandOr(brandColor);
    Roles r{QColor(0x15, 0x18, 0x1C), QColor(0xE6, 0xE9, 0xEC), QColor(0x1D, 0x21, 0x26), QColor(0x23, 0x28, 0x2E),
            QColor(0xE6, 0xE9, 0xEC), QColor(0x25, 0x2A, 0x30), QColor(0xE6, 0xE9, 0xEC), QColor(0x3A, 0x41, 0x48),
            QColor(0x0C, 0x0E, 0x10), QColor(0x33, 0x39, 0x40), QColor(0x8B, 0x93, 0x9B), QColor(0xE6, 0xE9, 0xEC),
            QColor(0x15, 0x18, 0x1C), QColor(0x6B, 0x73, 0x7B)};
    // a dark brand colour would vanish on the dark window: lighten it
    const QColor accent = luminance(brand) < 0.12 ? brand.lighter(150) : brand;
    return RudodazaThemeData{paletteOf(r, accent, accent.lighter(115)), fontFor(locale), directionFor(locale), true};
}

} // namespace orvik
