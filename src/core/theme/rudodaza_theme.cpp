#include "core/theme/rudodaza_theme.h"

#include "core/theme/app_fonts.h"

namespace orvik {

namespace {

QString css(const QColor &c)
{
    const QColor rgb = c.toRgb();
    if (rgb.alpha() == 255)
        return rgb.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(rgb.red()).arg(rgb.green()).arg(rgb.blue()).arg(rgb.alpha());
}

// A translucent ink laid over the ground it is read on, for the palette roles the toolkit blends itself.
QColor over(const QColor &ink, const QColor &ground)
{
    const double a = ink.alphaF();
    return QColor::fromRgbF(ink.redF() * a + ground.redF() * (1 - a), ink.greenF() * a + ground.greenF() * (1 - a),
                            ink.blueF() * a + ground.blueF() * (1 - a));
}

} // namespace

QPalette RudodazaThemeData::palette() const
{
    const RudodazaColors &c = colors;
    QPalette p;
    p.setColor(QPalette::Window, c.canvas);
    p.setColor(QPalette::WindowText, c.ink);
    p.setColor(QPalette::Base, c.surface);
    p.setColor(QPalette::AlternateBase, c.surfaceSunken);
    p.setColor(QPalette::Text, c.ink);
    p.setColor(QPalette::PlaceholderText, c.inkFaint);
    p.setColor(QPalette::Highlight, c.brand);
    p.setColor(QPalette::HighlightedText, c.onBrand);
    p.setColor(QPalette::Link, c.brand);
    p.setColor(QPalette::LinkVisited, c.brandDeep);
    p.setColor(QPalette::Button, c.surface);
    p.setColor(QPalette::ButtonText, c.ink);
    p.setColor(QPalette::BrightText, c.onDanger);
    p.setColor(QPalette::ToolTipBase, c.ink);
    p.setColor(QPalette::ToolTipText, c.canvas);
    // the platform style draws bevels and frames from these: opaque outline tones of the palette
    p.setColor(QPalette::Light, c.surface);
    p.setColor(QPalette::Midlight, over(c.hairline, c.surface));
    p.setColor(QPalette::Mid, over(c.borderStrong, c.surface));
    p.setColor(QPalette::Dark, over(c.inkMuted, c.surface));
    p.setColor(QPalette::Shadow, over(c.inkSoft, c.surface));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, c.inkFaint);
    p.setColor(QPalette::Disabled, QPalette::Highlight, over(c.inkFaint, c.canvas));
    return p;
}

QFont RudodazaThemeData::baseFont(double textScale) const
{
    return text.body.font(textScale);
}

QString RudodazaThemeData::styleSheet(double) const
{
    const RudodazaColors &c = colors;
    QString s;
    // buttons: outlined by default, filled and text by their kind; stadium ends. An explicit text alignment
    // makes the sheet lay out icon and text itself, which keeps a right-to-left label beside its icon (the
    // platform's label code it otherwise falls back to pushes it to the far edge).
    s += QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %1; border-radius: 16px;"
                        " padding: 6px 13px; text-align: center; }\n")
             .arg(css(c.brand));
    s += QStringLiteral("QPushButton:hover { background: %1; }\n").arg(css(c.brandTint));
    s += QStringLiteral("QPushButton:disabled { color: %1; border-color: %2; }\n").arg(css(c.inkFaint), css(c.border));
    // an outlined destructive action
    s += QStringLiteral("QPushButton[tone=\"danger\"] { color: %1; border-color: %2; }\n").arg(css(c.dangerDeep), css(c.danger));
    s += QStringLiteral("QPushButton[tone=\"danger\"]:hover { background: %1; }\n").arg(css(c.alertBg));
    s += QStringLiteral("QPushButton[tone=\"danger\"]:disabled { color: %1; border-color: %2; }\n")
             .arg(css(c.inkFaint), css(c.border));
    s += QStringLiteral("QPushButton[kind=\"filled\"] { color: %1; background: %2; border: none; border-radius: 20px;"
                        " padding: 10px 18px; }\n")
             .arg(css(c.onBrand), css(c.brand));
    s += QStringLiteral("QPushButton[kind=\"filled\"]:disabled { background: %1; color: %2; }\n")
             .arg(css(c.borderStrong), css(c.inkFaint));
    s += QStringLiteral(
             "QPushButton[kind=\"text\"], QPushButton:flat { color: %1; background: transparent; border: none;"
             " padding: 6px 10px; }\n")
             .arg(css(c.brand));
    s += QStringLiteral("QPushButton[kind=\"text\"]:hover, QPushButton:flat:hover { background: %1; }\n")
             .arg(css(c.brandTint));
    // after the text rule, which would otherwise paint a disabled text button in its enabled colour
    s += QStringLiteral("QPushButton[kind=\"text\"]:disabled, QPushButton:flat:disabled { color: %1; }\n")
             .arg(css(c.inkFaint));
    // fields: filled with surface, a 12 px outline that turns brand with focus and danger with an error
    const QString fields = QStringLiteral("QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox, QDoubleSpinBox, QComboBox");
    s += fields
        + QStringLiteral(" { background: %1; color: %2; border: 1px solid %3; border-radius: 12px; padding: 9px 12px;"
                         " selection-background-color: %4; selection-color: %5; }\n")
              .arg(css(c.surface), css(c.ink), css(c.borderStrong), css(c.brand), css(c.onBrand));
    s += QStringLiteral("QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QSpinBox:focus, QDoubleSpinBox:focus,"
                        " QComboBox:focus { border: 2px solid %1; padding: 8px 11px; }\n")
             .arg(css(c.brand));
    s += QStringLiteral("QLineEdit[error=\"true\"] { border: 2px solid %1; padding: 8px 11px; }\n").arg(css(c.danger));
    s += QStringLiteral("QLineEdit:disabled { color: %1; }\n").arg(css(c.inkFaint));
    // cards and dialogs
    s += QStringLiteral("QFrame[card=\"true\"] { background: %1; border: 1px solid %2; border-radius: 16px; }\n")
             .arg(css(c.surface), css(c.border));
    s += QStringLiteral("QDialog { background: %1; }\n").arg(css(c.surface));
    // chips
    s +=
        QStringLiteral("QLabel[chip=\"true\"] { background: %1; color: %2; border-radius: 10px; padding: 4px 10px; }\n")
            .arg(css(c.surfaceSunken), css(c.ink));
    s += QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; text-align: center; }\n"
                        "QProgressBar::chunk { background: %2; border-radius: 3px; }\n")
             .arg(css(c.surfaceSunken), css(c.brand));
    s += QStringLiteral("QToolTip { background: %1; color: %2; border: none; padding: 4px 8px; }\n")
             .arg(css(c.ink), css(c.canvas));
    // scroll bars: a thin handle in the outline tone of the palette on no track, in every theme (the platform's
    // own bar keeps the colours it was first drawn in)
    s += QStringLiteral("QScrollBar:vertical { background: transparent; width: 10px; margin: 2px 2px 2px 0; border: none; }\n"
                        "QScrollBar:horizontal { background: transparent; height: 10px; margin: 0 2px 2px 2px; border: none; }\n"
                        "QScrollBar::handle:vertical { background: %1; border-radius: 4px; min-height: 28px; }\n"
                        "QScrollBar::handle:horizontal { background: %1; border-radius: 4px; min-width: 28px; }\n"
                        "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %2; }\n"
                        "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }\n"
                        "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }\n")
             .arg(css(c.borderStrong), css(c.inkFaint));
    return s;
}

RudodazaThemeData RudodazaThemeData::lerp(const RudodazaThemeData &from, const RudodazaThemeData &to, double t)
{
    RudodazaThemeData out = t < 0.5 ? from : to;
    out.colors = from.colors.lerp(&to.colors, t);
    out.glass = from.glass.lerp(&to.glass, t);
    return out;
}

bool RudodazaThemeData::operator==(const RudodazaThemeData &o) const
{
    return colors == o.colors && text == o.text && glass == o.glass && brightness == o.brightness
        && persian == o.persian && layoutDirection == o.layoutDirection;
}

Qt::LayoutDirection RudodazaTheme::directionFor(const QLocale &locale)
{
    return locale.language() == QLocale::Persian ? Qt::RightToLeft : Qt::LeftToRight;
}

RudodazaThemeData RudodazaTheme::light(const std::optional<QLocale> &locale, const std::optional<QColor> &brandColor)
{
    return build(RudodazaColors::light(brandColor), Brightness::light, locale);
}

RudodazaThemeData RudodazaTheme::dark(const std::optional<QLocale> &locale, const std::optional<QColor> &brandColor)
{
    return build(RudodazaColors::dark(brandColor), Brightness::dark, locale);
}

RudodazaThemeData RudodazaTheme::lightbox(const std::optional<QLocale> &locale, const std::optional<QColor> &brandColor)
{
    return build(RudodazaColors::lightbox(brandColor), Brightness::dark, locale);
}

RudodazaThemeData RudodazaTheme::build(const RudodazaColors &palette, Brightness brightness,
                                       const std::optional<QLocale> &locale)
{
    RudodazaThemeData theme;
    theme.persian = locale && locale->language() == QLocale::Persian;
    theme.text = RudodazaText::build(theme.persian);
    theme.colors = palette;
    theme.brightness = brightness;
    // the glass look is never drawn: every surface shows its plain look
    theme.glass = (brightness == Brightness::light ? GlassTheme::light() : GlassTheme::dark()).copyWith(false);
    theme.layoutDirection = locale ? directionFor(*locale) : Qt::LeftToRight;
    return theme;
}

} // namespace orvik
