#include "presentation/features/admin/widgets/permission_controls.h"

#include "core/theme/theme_tokens.h"
#include "core/utils/money.h"
#include "l10n/areas/team_texts.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/segmented_choice.h"
#include "presentation/shared/theme/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QStackedLayout>

namespace orvik {

namespace {

const QList<PermissionChoice> kChoices{PermissionChoice::inherit, PermissionChoice::allow, PermissionChoice::block};

QString choiceValue(PermissionChoice choice)
{
    switch (choice) {
    case PermissionChoice::allow: return QStringLiteral("allow");
    case PermissionChoice::block: return QStringLiteral("block");
    case PermissionChoice::inherit: break;
    }
    return QStringLiteral("inherit");
}

MaterialIcon choiceGlyph(PermissionChoice choice)
{
    switch (choice) {
    case PermissionChoice::allow: return MaterialIcon{QStringLiteral("check")};
    case PermissionChoice::block: return MaterialIcon{QStringLiteral("close")};
    case PermissionChoice::inherit: break;
    }
    return MaterialIcon{QStringLiteral("radio_button_unchecked")};
}

MaterialIcon allowedGlyph(bool allowed)
{
    return MaterialIcon{allowed ? QStringLiteral("check") : QStringLiteral("close")};
}

} // namespace

// --- the choice bar ---

PermissionChoiceBar::PermissionChoiceBar(PermissionChoice choice, OnChange onChange, bool busy, QWidget *parent)
    : QWidget(parent), choice_(choice), onChange_(std::move(onChange))
{
    setObjectName(QStringLiteral("permissionChoiceBar"));
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    segments_ = new SegmentedChoice(this);
    for (PermissionChoice c : kChoices) {
        segments_->addSegment(choiceValue(c));
        segments_->setGlyph(choiceValue(c), choiceGlyph(c));
    }
    segments_->setValue(choiceValue(choice));
    connect(segments_, &SegmentedChoice::chosen, this, [this](const QString &value) {
        for (PermissionChoice c : kChoices)
            if (choiceValue(c) == value) {
                choice_ = c;
                // a copy: the owner may replace the action while it runs
                if (const OnChange call = onChange_)
                    call(c);
            }
    });
    stack_->addWidget(segments_);
    auto *busyBox = new QWidget(this);
    auto *busyRow = new QHBoxLayout(busyBox);
    busyRow->setContentsMargins(0, 0, 0, 0);
    spinner_ = new SpinnerView(tokens::size::mark, tokens::stroke::spinner, &RudodazaColors::brand, busyBox);
    busyRow->addWidget(spinner_, 0, Qt::AlignLeading | Qt::AlignVCenter);
    stack_->addWidget(busyBox);
    retranslate();
    applyReadOnly();
    setBusy(busy);
}

void PermissionChoiceBar::setChoice(PermissionChoice choice)
{
    choice_ = choice;
    segments_->setValue(choiceValue(choice));
}

void PermissionChoiceBar::setBusy(bool busy)
{
    busy_ = busy;
    stack_->setCurrentIndex(busy ? 1 : 0);
}

void PermissionChoiceBar::setOnChange(OnChange onChange)
{
    onChange_ = std::move(onChange);
    applyReadOnly();
}

void PermissionChoiceBar::applyReadOnly()
{
    // read-only keeps the look of the choice, it only stops taps and keys
    segments_->setAttribute(Qt::WA_TransparentForMouseEvents, !onChange_);
    for (PermissionChoice c : kChoices)
        if (QAbstractButton *segment = segments_->segment(choiceValue(c)))
            segment->setFocusPolicy(!onChange_ ? Qt::NoFocus
                                               : (c == choice_ ? Qt::StrongFocus : Qt::ClickFocus));
}

void PermissionChoiceBar::retranslate()
{
    const auto l10n = TeamTexts::of(this);
    for (PermissionChoice c : kChoices) {
        const QString word = permissionChoiceLabel(*l10n, c);
        segments_->setLabel(choiceValue(c), word);
        if (QAbstractButton *segment = segments_->segment(choiceValue(c)))
            segment->setToolTip(word.toHtmlEscaped());
    }
}

void PermissionChoiceBar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

// --- the state chip ---

PermissionStateChip::PermissionStateChip(bool allowed, const QString &label, bool outlined, QWidget *parent)
    : QWidget(parent), allowed_(allowed), label_(label), outlined_(outlined)
{
    setObjectName(QStringLiteral("permissionStateChip"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PermissionStateChip::set(bool allowed, const QString &label, bool outlined)
{
    allowed_ = allowed;
    label_ = label;
    outlined_ = outlined;
    updateGeometry();
    update();
}

QColor PermissionStateChip::fill() const
{
    return allowed_ ? Theme::mc(this).brandTint : Theme::mc(this).surfaceSunken;
}

QColor PermissionStateChip::ink() const
{
    return allowed_ ? Theme::mc(this).brandOnTint : Theme::mc(this).inkMuted;
}

QSize PermissionStateChip::sizeHint() const
{
    const QFont font = Theme::font(this, Theme::mt(this).label, label_);
    const int width = tokens::space::xs + tokens::size::iconXs + tokens::space::xxs
        + QFontMetrics(font).horizontalAdvance(label_) + tokens::space::xs;
    return QSize(width, tokens::size::iconXs + 2 * tokens::space::xxs + tokens::space::micro);
}

void PermissionStateChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double half = tokens::size::hairline / 2.0;
    const QRectF box = QRectF(rect()).adjusted(half, half, -half, -half);
    p.setPen(outlined_ ? QPen(Theme::mc(this).brand, tokens::size::hairline) : QPen(Qt::NoPen));
    p.setBrush(fill());
    p.drawRoundedRect(box, tokens::radius::xs, tokens::radius::xs);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int glyph = tokens::size::iconXs;
    const QRect glyphBox(rtl ? width() - tokens::space::xs - glyph : tokens::space::xs, (height() - glyph) / 2, glyph,
                         glyph);
    allowedGlyph(allowed_).icon(ink(), glyph).paint(&p, glyphBox);
    p.setPen(ink());
    const QFont font = Theme::font(this, Theme::mt(this).label, label_);
    p.setFont(font);
    const int start = tokens::space::xs + glyph + tokens::space::xxs;
    const QRect textBox = rtl ? QRect(0, 0, width() - start, height()) : QRect(start, 0, width() - start, height());
    p.drawText(textBox, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), label_);
}

// --- the matrix cell ---

PermissionMatrixCell::PermissionMatrixCell(const RolePermissionCell &cell, OnChange onChange, bool busy,
                                           const QString &accessibleLabel, QWidget *parent)
    : QAbstractButton(parent), cell_(cell), onChange_(std::move(onChange)), busy_(busy), label_(accessibleLabel)
{
    setObjectName(QStringLiteral("permissionMatrixCell"));
    setFixedSize(tokens::size::badge, tokens::size::badge);
    setAccessibleName(accessibleLabel);
    setToolTip(accessibleLabel.toHtmlEscaped());
    spinner_ = new SpinnerView(tokens::size::spinner, tokens::stroke::spinner, &RudodazaColors::brand, this);
    spinner_->move((tokens::size::badge - tokens::size::spinner) / 2, (tokens::size::badge - tokens::size::spinner) / 2);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!interactive())
            return;
        QMenu *menu = buildMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(mapToGlobal(QPoint(0, height())));
    });
    refresh();
}

void PermissionMatrixCell::setCell(const RolePermissionCell &cell, bool busy)
{
    cell_ = cell;
    busy_ = busy;
    refresh();
}

void PermissionMatrixCell::setOnChange(OnChange onChange)
{
    onChange_ = std::move(onChange);
    refresh();
}

void PermissionMatrixCell::setAccessibleLabel(const QString &label)
{
    label_ = label;
    setAccessibleName(label);
    setToolTip(label.toHtmlEscaped());
}

void PermissionMatrixCell::refresh()
{
    spinner_->setVisible(busy_);
    setCursor(interactive() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(interactive() ? Qt::StrongFocus : Qt::NoFocus);
    update();
}

QMenu *PermissionMatrixCell::buildMenu()
{
    const auto l10n = TeamTexts::of(this);
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("permissionMatrixMenu"));
    menu->setStyleSheet(QStringLiteral("QMenu::item { min-height: %1px; }").arg(tokens::size::rowHeight));
    const std::optional<bool> current = cell_.matrixValue;
    const QString defaultText = joinParts({l10n->permChoiceDefault(), permissionAllowedLabel(*l10n, cell_.appDefault)},
                                          isPersian(*l10n));
    struct Item {
        QString text;
        MaterialIcon glyph;
        std::optional<bool> value;
    };
    const QList<Item> items{{defaultText, choiceGlyph(PermissionChoice::inherit), std::nullopt},
                            {l10n->permChoiceAllow(), choiceGlyph(PermissionChoice::allow), true},
                            {l10n->permChoiceBlock(), choiceGlyph(PermissionChoice::block), false}};
    const QColor ink = Theme::mc(this).ink;
    for (const Item &item : items) {
        QAction *action = menu->addAction(item.glyph.icon(ink, tokens::size::iconSm, layoutDirection()), item.text);
        action->setCheckable(true);
        action->setChecked(item.value == current);
        const std::optional<bool> value = item.value;
        connect(action, &QAction::triggered, this, [this, value] {
            // a copy: the owner may replace the action while it runs
            if (const OnChange call = onChange_)
                call(value);
        });
    }
    return menu;
}

QSize PermissionMatrixCell::sizeHint() const
{
    return QSize(tokens::size::badge, tokens::size::badge);
}

void PermissionMatrixCell::paintEvent(QPaintEvent *)
{
    const RudodazaColors &c = Theme::mc(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool allowed = cell_.value();
    const double inset = tokens::stroke::focus / 2.0;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    p.setPen(cell_.customised() ? QPen(c.brand, tokens::stroke::focus) : QPen(Qt::NoPen));
    p.setBrush(allowed ? c.brandTint : c.surfaceSunken);
    p.drawRoundedRect(box, tokens::radius::xs, tokens::radius::xs);
    if (hasFocus()) {
        p.setPen(QPen(c.brand, tokens::stroke::ring));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box, tokens::radius::xs, tokens::radius::xs);
    }
    if (busy_)
        return;
    const int glyph = tokens::size::iconXs;
    const QRect glyphBox((width() - glyph) / 2, (height() - glyph) / 2, glyph, glyph);
    allowedGlyph(allowed).icon(allowed ? c.brandOnTint : c.inkMuted, glyph).paint(&p, glyphBox);
}

} // namespace orvik
