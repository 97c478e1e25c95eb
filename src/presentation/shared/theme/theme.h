#pragma once

#include "core/theme/rudodaza_theme.h"

#include <QColor>
#include <QEvent>
#include <QFont>
#include <QIcon>

#include <functional>

class QWidget;

namespace orvik {

// A view that puts another theme over its subtree (the lightbox, a page host of the tests).
class ThemeScope {
public:
    virtual ~ThemeScope() = default;
    virtual const RudodazaThemeData &scopedTheme() const = 0;
    virtual double scopedTextScale() const { return 1.0; }
};

// How a view reaches the design system: the theme of the nearest scope up its parents, else the
// application's (the light theme of the design system outside the application).
namespace Theme {

const RudodazaThemeData &of(const QWidget *widget);
double textScale(const QWidget *widget);
// The palette and the type scale of that theme.
inline const RudodazaColors &mc(const QWidget *widget)
{
    return of(widget).colors;
}
inline const RudodazaText &mt(const QWidget *widget)
{
    return of(widget).text;
}

// The style's font at the view's text scale, for the text it will show (no letter spacing for Arabic script).
QFont font(const QWidget *widget, const TextStyle &style, const QString &text = QString());
// Sets a view's font from a style and its text colour from an ink of the palette.
void applyStyle(QWidget *target, const TextStyle &style, const QColor &ink, const QString &text = QString());
// Sets only the text colour.
void applyInk(QWidget *target, const QColor &ink);

// Keeps a view on a style of the type scale and an ink of the palette of the theme in force: applied now,
// and again whenever the text scale, the theme, the brand colour or the language changes.
void styleText(QWidget *target, TextStyle RudodazaText::*style, QColor RudodazaColors::*ink);

// The events after which what a view drew from the theme, the catalogue or the direction may be out of date:
// the application's palette or font changed (every frame of a theme change, its end, a text scale), the
// view's own palette, style or font changed, the language changed (the root view sends it down the whole
// tree) or the direction did.
bool restyles(QEvent::Type type);
// Runs apply now and again after every restyling event of the target (and when it is shown), for as long as
// the target lives: for what a view keeps from the theme (a fill colour in its palette, an icon rendered in
// an ink, a text of the catalogue).
void follow(QWidget *target, std::function<void()> apply);
// A 1 px (or the given height) line filled with a colour of the palette in force when it is drawn.
QWidget *hairline(QWidget *parent, QColor RudodazaColors::*colour, int height = 1);

} // namespace Theme

} // namespace orvik
