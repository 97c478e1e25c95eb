#include "presentation/features/settings/widgets/settings_controls.h"

#include "l10n/app_localizations.h"

#include "core/theme/theme_tokens.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace orvik {

Retranslation::Retranslation(QWidget *owner) : QObject(owner), owner_(owner)
{
    owner->installEventFilter(this);
}

void Retranslation::add(Setter set)
{
    set(*AppLocalizations::of(owner_));
    setters_ << std::move(set);
}

void Retranslation::retranslate()
{
    const auto texts = AppLocalizations::of(owner_);
    for (const Setter &set : setters_)
        set(*texts);
}

bool Retranslation::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == owner_ && event->type() == QEvent::LanguageChange)
        retranslate();
    return false;
}

namespace {

class IconStyler : public QObject {
public:
    IconStyler(QAbstractButton *button, MaterialIcon glyph, QColor RudodazaColors::*ink, int size)
        : QObject(button), button_(button), glyph_(std::move(glyph)), ink_(ink), size_(size)
    {
        setObjectName(QStringLiteral("iconStyler"));
        button->installEventFilter(this);
        apply();
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == button_) {
            switch (event->type()) {
            case QEvent::PaletteChange:
            case QEvent::ApplicationPaletteChange:
            case QEvent::StyleChange:
            case QEvent::Show: apply(); break;
            default: break;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void apply() { button_->setIcon(glyph_.icon(Theme::mc(button_).*ink_, size_)); }

    QAbstractButton *button_;
    MaterialIcon glyph_;
    QColor RudodazaColors::*ink_;
    int size_;
};

} // namespace

void styleIcon(QAbstractButton *button, const MaterialIcon &glyph, QColor RudodazaColors::*ink, int size)
{
    const QObjectList children = button->children();
    for (QObject *child : children)
        if (child->objectName() == QLatin1String("iconStyler"))
            delete child;
    new IconStyler(button, glyph, ink, size);
}

// --- WrapLayout ---

WrapLayout::WrapLayout(QWidget *parent, int spacing, int runSpacing)
    : QLayout(parent), spacing_(spacing), runSpacing_(runSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

WrapLayout::~WrapLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void WrapLayout::addItem(QLayoutItem *item)
{
    items_.append(item);
}

QLayoutItem *WrapLayout::itemAt(int index) const
{
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem *WrapLayout::takeAt(int index)
{
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int WrapLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize WrapLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : items_)
        size = size.expandedTo(item->minimumSize());
    return size;
}

QSize WrapLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : items_) {
        if (item->isEmpty())
            continue;
        width += item->sizeHint().width() + (width > 0 ? spacing_ : 0);
        height = std::max(height, item->sizeHint().height());
    }
    return QSize(width, height);
}

void WrapLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int WrapLayout::arrange(const QRect &rect, bool apply) const
{
    const bool rtl = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (QLayoutItem *item : items_) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint().boundedTo(QSize(rect.width(), QWIDGETSIZE_MAX));
        if (x > 0 && x + hint.width() > rect.width()) {
            x = 0;
            y += rowHeight + runSpacing_;
            rowHeight = 0;
        }
        if (apply) {
            const int left = rtl ? rect.right() + 1 - x - hint.width() : rect.left() + x;
            item->setGeometry(QRect(QPoint(left, rect.top() + y), hint));
        }
        x += hint.width() + spacing_;
        rowHeight = std::max(rowHeight, hint.height());
    }
    return y + rowHeight;
}

// --- SettingsChip ---

SettingsChip::SettingsChip(const QString &label, bool showCheck, QWidget *parent)
    : QAbstractButton(parent), showCheck_(showCheck)
{
    setText(label);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SettingsChip::sizeHint() const
{
    const QFont font = Theme::font(this, Theme::mt(this).chip, text());
    const int textWidth = QFontMetrics(font).horizontalAdvance(text());
    const int check = showCheck_ && isChecked() ? tokens::size::iconSm + tokens::space::xxs : 0;
    return QSize(textWidth + check + 2 * tokens::space::md, tokens::size::chip);
}

void SettingsChip::paintEvent(QPaintEvent *)
{
    const RudodazaColors &c = Theme::mc(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = hairlineBox(rect());
    const bool on = isChecked();
    p.setPen(QPen(on ? c.brand : c.borderStrong, tokens::size::hairline));
    p.setBrush(on ? c.brandTint : c.surface);
    p.drawRoundedRect(box, tokens::radius::sm, tokens::radius::sm);
    if (hasFocus()) {
        constexpr int in = tokens::size::hairline;
        p.setPen(QPen(c.brand, tokens::stroke::ring));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(in, in, -in, -in), tokens::radius::sm, tokens::radius::sm);
    }
    QColor ink = on ? c.brandOnTint : c.ink;
    if (!isEnabled())
        ink = c.inkFaint;
    QRect inner = rect().adjusted(tokens::space::md, 0, -tokens::space::md, 0);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    if (showCheck_ && on) {
        const int s = tokens::size::iconSm;
        const QRect iconBox(rtl ? inner.right() - s + 1 : inner.left(), (height() - s) / 2, s, s);
        MaterialIcon{QStringLiteral("check")}.icon(ink, s).paint(&p, iconBox);
        if (rtl)
            inner.setRight(inner.right() - s - tokens::space::xxs);
        else
            inner.setLeft(inner.left() + s + tokens::space::xxs);
    }
    p.setPen(ink);
    p.setFont(Theme::font(this, Theme::mt(this).chip, text()));
    p.drawText(inner, Qt::AlignCenter, text());
}

// --- ToggleSwitch ---

ToggleSwitch::ToggleSwitch(QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ToggleSwitch::sizeHint() const
{
    return QSize(tokens::size::switchWidth, tokens::size::switchHeight);
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    const RudodazaColors &c = Theme::mc(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    constexpr int edge = tokens::size::hairline;
    constexpr int inset = tokens::size::switchThumbInset;
    const QRectF track = QRectF(rect()).adjusted(edge, edge, -edge, -edge);
    const bool on = isChecked();
    QColor fill = on ? c.brand : c.surfaceSunken;
    if (!isEnabled())
        fill.setAlphaF(0.45f);
    p.setPen(QPen(on ? c.brand : c.borderStrong, tokens::size::hairline));
    p.setBrush(fill);
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const double d = track.height() - 2 * inset;
    // the thumb rests at the end the switch turns towards, mirrored in right-to-left pages
    const bool atEnd = on != (layoutDirection() == Qt::RightToLeft);
    const double x = atEnd ? track.right() - inset - d : track.left() + inset;
    p.setPen(Qt::NoPen);
    p.setBrush(on ? c.onBrand : c.inkMuted);
    p.drawEllipse(QRectF(x, track.top() + inset, d, d));
    if (hasFocus()) {
        p.setPen(QPen(c.brand, tokens::stroke::ring));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    }
}

// --- SwitchRow ---

SwitchRow::SwitchRow(const QString &title, const QString &subtitle, std::optional<MaterialIcon> icon, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, tokens::space::xxs, 0, tokens::space::xxs);
    row->setSpacing(tokens::space::md);
    if (icon)
        row->addWidget(new IconView(*icon, tokens::size::iconMd, &RudodazaColors::inkSoft, this), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(tokens::space::micro);
    title_ = new DirectedText(title, this, &RudodazaText::body, &RudodazaColors::ink);
    texts->addWidget(title_);
    if (!subtitle.isEmpty()) {
        subtitle_ = new DirectedText(subtitle, this, &RudodazaText::meta, &RudodazaColors::inkMuted);
        texts->addWidget(subtitle_);
    }
    row->addLayout(texts, 1);
    switch_ = new ToggleSwitch(this);
    row->addWidget(switch_, 0, Qt::AlignVCenter);
    setCursor(Qt::PointingHandCursor);
}

void SwitchRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && switch_->isEnabled() && rect().contains(event->position().toPoint()))
        switch_->click();
}

// --- SettingsTintBox ---

SettingsTintBox::SettingsTintBox(QColor RudodazaColors::*ground, QColor RudodazaColors::*line, int radius, QWidget *parent)
    : QWidget(parent), ground_(ground), line_(line), radius_(radius)
{
}

void SettingsTintBox::paintEvent(QPaintEvent *)
{
    const RudodazaColors &c = Theme::mc(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(c.*line_, tokens::size::hairline));
    p.setBrush(c.*ground_);
    p.drawRoundedRect(hairlineBox(rect()), radius_, radius_);
}

// --- SettingsCard ---

SettingsCard::SettingsCard(const MaterialIcon &icon, const QString &title, QWidget *body, std::optional<QColor> accent,
                           QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(tokens::space::lg, tokens::space::lg, tokens::space::lg, tokens::space::lg);
    column->setSpacing(tokens::space::md);
    auto *top = new QHBoxLayout;
    top->setSpacing(tokens::space::md);

    auto *tile = new QWidget(this);
    tile->setFixedSize(tokens::size::tile, tokens::size::tile);
    auto *tileLayout = new QHBoxLayout(tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    auto *glyph = new IconView(icon, tokens::size::iconLg, &RudodazaColors::brand, tile);
    tileLayout->addWidget(glyph, 0, Qt::AlignCenter);
    tile_ = tile;
    glyph_ = glyph;
    setAccent(accent);
    top->addWidget(tile, 0, Qt::AlignVCenter);

    title_ = new DirectedText(title, this, &RudodazaText::heading, &RudodazaColors::ink);
    top->addWidget(title_, 1, Qt::AlignVCenter);
    column->addLayout(top);
    body->setParent(this);
    column->addWidget(body);
}

void SettingsCard::setAccent(std::optional<QColor> accent)
{
    accent_ = accent;
    glyph_->setColour(accent);
    update();
}

void SettingsCard::setTitle(const QString &title)
{
    title_->setText(title);
}

QString SettingsCard::titleText() const
{
    return title_->text();
}

void SettingsCard::paintEvent(QPaintEvent *)
{
    const RudodazaColors &c = Theme::mc(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(c.border, tokens::size::hairline));
    p.setBrush(c.surface);
    p.drawRoundedRect(hairlineBox(rect()), tokens::radius::xl, tokens::radius::xl);
    // the tile's ground is read at paint time, so it follows a theme switch
    QColor ground = accent_ ? *accent_ : c.brandTint;
    if (accent_)
        ground.setAlphaF(0.12f);
    p.setPen(Qt::NoPen);
    p.setBrush(ground);
    p.drawRoundedRect(QRectF(tile_->geometry()), tokens::radius::md, tokens::radius::md);
}

QLabel *settingsCaption(const QString &text, QWidget *parent)
{
    return styledLabel(parent, text, &RudodazaText::bodyStrong, &RudodazaColors::ink);
}

DirectedText *settingsHelpLine(const QString &text, QColor RudodazaColors::*ink, QWidget *parent)
{
    return new DirectedText(text, parent, &RudodazaText::meta, ink);
}

} // namespace orvik
