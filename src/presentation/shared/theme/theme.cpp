#include "presentation/shared/theme/theme.h"

#include "core/theme/theme_controller.h"

#include <QPalette>
#include <QWidget>

namespace orvik {

namespace {

const ThemeScope *scopeOf(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (const auto *scope = dynamic_cast<const ThemeScope *>(w))
            return scope;
    }
    return nullptr;
}

} // namespace

namespace Theme {

const RudodazaThemeData &of(const QWidget *widget)
{
    if (const ThemeScope *scope = scopeOf(widget))
        return scope->scopedTheme();
    if (const ThemeController *app = ThemeController::application())
        return app->theme();
    static const RudodazaThemeData plain = RudodazaTheme::light(std::nullopt, std::nullopt);
    return plain;
}

double textScale(const QWidget *widget)
{
    if (const ThemeScope *scope = scopeOf(widget))
        return scope->scopedTextScale();
    if (const ThemeController *app = ThemeController::application())
        return app->textScale();
    return 1.0;
}

QFont font(const QWidget *widget, const TextStyle &style, const QString &text)
{
    return style.font(textScale(widget), text);
}

void applyStyle(QWidget *target, const TextStyle &style, const QColor &ink, const QString &text)
{
    target->setFont(font(target, style, text));
    applyInk(target, ink);
}

void applyInk(QWidget *target, const QColor &ink)
{
    QPalette p = target->palette();
    p.setColor(QPalette::WindowText, ink);
    p.setColor(QPalette::Text, ink);
    target->setPalette(p);
}

} // namespace Theme

} // namespace orvik
