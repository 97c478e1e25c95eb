#include "presentation/shared/theme/theme.h"

#include "core/theme/theme_controller.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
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

QString shownText(const QWidget *w)
{
    if (const auto *label = qobject_cast<const QLabel *>(w))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->text();
    return {};
}

// Re-applies a style and an ink on the events that change what they resolve to.
class TextStyler : public QObject {
public:
    TextStyler(QWidget *target, TextStyle RudodazaText::*style, QColor RudodazaColors::*ink)
        : QObject(target), target_(target), style_(style), ink_(ink)
    {
        setObjectName(QStringLiteral("textStyler"));
        target->installEventFilter(this);
        apply();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == target_) {
            switch (event->type()) {
            case QEvent::ApplicationFontChange:
            case QEvent::ApplicationPaletteChange:
            case QEvent::LanguageChange:
            case QEvent::ParentChange:
            case QEvent::Show: apply(); break;
            default: break;
            }
        }
        return QObject::eventFilter(watched, event);
    }

    void apply()
    {
        const RudodazaThemeData &theme = Theme::of(target_);
        Theme::applyStyle(target_, theme.text.*style_, theme.colors.*ink_, shownText(target_));
    }

private:
    QWidget *target_;
    TextStyle RudodazaText::*style_;
    QColor RudodazaColors::*ink_;
};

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

void styleText(QWidget *target, TextStyle RudodazaText::*style, QColor RudodazaColors::*ink)
{
    for (QObject *child : target->children()) {
        if (child->objectName() == QLatin1String("textStyler"))
            delete child;
    }
    new TextStyler(target, style, ink);
}

} // namespace Theme

} // namespace orvik
