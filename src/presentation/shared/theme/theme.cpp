#include "presentation/shared/theme/theme.h"

#include "core/theme/theme_controller.h"

#include <QAbstractButton>
#include <QPointer>
#include <QTimer>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QWidget>

namespace orvik {

namespace {

// Calls again on every frame and end of a change of the application's theme; at the end a second time
// once the events of the rebuilt style sheet have run, so nothing keeps a colour computed before.
Subscription onRevision(QObject *owner, std::function<void()> again)
{
    QPointer<QObject> guard(owner);
    return ThemeController::applicationRevision().changes().listen([guard, again](const int &) {
        if (!guard)
            return;
        again();
        const ThemeController *app = ThemeController::application();
        if (!app || !app->animating())
            QTimer::singleShot(0, guard.data(), again);
    });
}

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
        revision_ = onRevision(this, [this] { apply(); });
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
        const QFont font = Theme::font(target_, theme.text.*style_, shownText(target_));
        if (target_->font() != font || !target_->testAttribute(Qt::WA_SetFont))
            target_->setFont(font);
        const QColor ink = theme.colors.*ink_;
        const QPalette &p = target_->palette();
        if (p.color(QPalette::WindowText) != ink || p.color(QPalette::Text) != ink
            || !(p.resolveMask() & (1ULL << QPalette::WindowText)))
            Theme::applyInk(target_, ink);
    }

private:
    Subscription revision_;
    QWidget *target_;
    TextStyle RudodazaText::*style_;
    QColor RudodazaColors::*ink_;
};

// Runs a view's own re-application on the events that change what it resolves to.
class Follower : public QObject {
public:
    Follower(QWidget *target, std::function<void()> apply) : QObject(target), target_(target), apply_(std::move(apply))
    {
        setObjectName(QStringLiteral("themeFollower"));
        target->installEventFilter(this);
        revision_ = onRevision(this, [this] { run(); });
        apply_();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == target_ && (Theme::restyles(event->type()) || event->type() == QEvent::Show))
            run();
        return QObject::eventFilter(watched, event);
    }

    void run()
    {
        if (applying_)
            return;
        // what apply sets (a palette, a font) raises these events again
        applying_ = true;
        apply_();
        applying_ = false;
    }

private:
    Subscription revision_;
    QWidget *target_;
    std::function<void()> apply_;
    bool applying_ = false;
};

// A line in a colour of the palette, read when it paints.
class ThemeHairline : public QWidget {
public:
    ThemeHairline(QWidget *parent, QColor RudodazaColors::*colour, int height) : QWidget(parent), colour_(colour)
    {
        setObjectName(QStringLiteral("hairline"));
        setFixedHeight(height);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QColor colour() const { return Theme::mc(this).*colour_; }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Theme::mc(this).*colour_); }

private:
    QColor RudodazaColors::*colour_;
};

} // namespace

namespace Theme {

bool restyles(QEvent::Type type)
{
    switch (type) {
    case QEvent::ApplicationPaletteChange:
    case QEvent::ApplicationFontChange:
    case QEvent::ApplicationLayoutDirectionChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::LanguageChange:
    case QEvent::LayoutDirectionChange: return true;
    default: return false;
    }
}

void follow(QWidget *target, std::function<void()> apply)
{
    new Follower(target, std::move(apply));
}

QWidget *hairline(QWidget *parent, QColor RudodazaColors::*colour, int height)
{
    return new ThemeHairline(parent, colour, height);
}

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
