#include "presentation/shared/kit/state_controls.h"

#include "core/theme/theme_tokens.h"
#include "core/utils/app_date.h"
#include "l10n/areas/kit_texts.h"
#include "l10n/areas/shared_texts.h"
#include "presentation/shared/kit/readable_colour.h"
#include "presentation/shared/theme/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace orvik {

namespace {

QLabel *centred(QWidget *parent, const QString &text, StyleRole style, InkRole ink)
{
    QLabel *label = styledLabel(parent, text, style, ink);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

void bareScroll(QScrollArea *area)
{
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->viewport()->setAutoFillBackground(false);
    area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
}

bool persianPage(const QWidget *widget)
{
    return Theme::of(widget).persian;
}

} // namespace

EmptyState::EmptyState(const Args &args, QWidget *parent) : QScrollArea(parent)
{
    bareScroll(this);
    auto *page = new QWidget;
    page->setAutoFillBackground(false);
    auto *outer = new QHBoxLayout(page);
    outer->setContentsMargins(30, 30, 30, 30);
    auto *columnBox = new QWidget(page);
    columnBox->setMaximumWidth(420);
    outer->addStretch();
    outer->addWidget(columnBox, 1);
    outer->addStretch();
    auto *column = new QVBoxLayout(columnBox);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch();
    if (args.illustration) {
        args.illustration->setParent(columnBox);
        column->addWidget(args.illustration, 0, Qt::AlignHCenter);
    } else if (args.icon) {
        column->addWidget(new IconView(*args.icon, 64, &RudodazaColors::inkFaint, columnBox), 0, Qt::AlignHCenter);
    }
    column->addSpacing(tokens::space::xxl);
    title_ = centred(columnBox, args.title, args.illustration ? &RudodazaText::title : &RudodazaText::heading,
                     &RudodazaColors::ink);
    title_->setObjectName(QStringLiteral("emptyStateTitle"));
    column->addWidget(title_);
    if (!args.message.isEmpty()) {
        column->addSpacing(tokens::space::xs);
        column->addWidget(centred(columnBox, args.message, &RudodazaText::body, &RudodazaColors::inkSoft));
    }
    if (!args.actionLabel.isEmpty() && args.onAction) {
        column->addSpacing(tokens::space::xxl);
        auto *action = new PrimaryButton(args.actionLabel, columnBox, args.actionIcon);
        action->setObjectName(QStringLiteral("emptyStateAction"));
        connect(action, &QPushButton::clicked, action, [run = args.onAction] { run(); });
        action_ = action;
        column->addWidget(action, 0, Qt::AlignHCenter);
    }
    if (args.footer) {
        column->addSpacing(30);
        args.footer->setParent(columnBox);
        column->addWidget(args.footer);
    }
    column->addStretch();
    setWidget(page);
}

ErrorView::ErrorView(const QString &message, std::function<void()> onRetry, const QString &retryLabel,
                     QWidget *parent)
    : QWidget(parent), retryLabel_(retryLabel)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(tokens::space::xxl, tokens::space::xxl, tokens::space::xxl, tokens::space::xxl);
    column->setSpacing(0);
    column->addStretch();
    column->addWidget(new IconView(MaterialIcon{QStringLiteral("error_outline")}, 48, &RudodazaColors::danger, this),
                      0, Qt::AlignHCenter);
    column->addSpacing(tokens::space::lg);
    QLabel *text = centred(this, message, &RudodazaText::body, &RudodazaColors::ink);
    text->setObjectName(QStringLiteral("errorViewMessage"));
    column->addWidget(text);
    if (onRetry) {
        column->addSpacing(tokens::space::xxl);
        retry_ = new SecondaryButton(retryLabel_, this, MaterialIcon{QStringLiteral("refresh")}, 20);
        retry_->setObjectName(QStringLiteral("errorViewRetry"));
        connect(retry_, &QPushButton::clicked, this, [onRetry = std::move(onRetry)] { onRetry(); });
        column->addWidget(retry_, 0, Qt::AlignHCenter);
    }
    column->addStretch();
}

void ErrorView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::LanguageChange)
        labelRetry();
}

void ErrorView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    labelRetry();
}

void ErrorView::labelRetry()
{
    if (!retry_ || !retryLabel_.isEmpty())
        return;
    try {
        retry_->setText(SharedTexts::of(this)->retry());
    } catch (...) {
        retry_->setText(QStringLiteral("Retry")); // no catalogue above this view
    }
}

LoadingOverlay::LoadingOverlay(const QString &message, const QString &cancelLabel, std::function<void()> onCancel,
                               QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("loadingOverlay"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(tokens::space::xxl, tokens::space::xxl, tokens::space::xxl, tokens::space::xxl);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    // with the card's 24 and 16: 30 across, 24 down
    column->setContentsMargins(tokens::space::tight, 0, tokens::space::tight, 0);
    column->setSpacing(0);
    column->addWidget(new SpinnerView(40, 2, &RudodazaColors::brand, body), 0, Qt::AlignHCenter);
    column->addSpacing(tokens::space::lg);
    column->addWidget(centred(body, message, &RudodazaText::heading, &RudodazaColors::ink));
    column->addSpacing(tokens::space::xs);
    cancel_ = new TextButton(cancelLabel, body, MaterialIcon{QStringLiteral("close")}, 18);
    cancel_->setObjectName(QStringLiteral("loadingCancel"));
    cancel_->setEnabled(static_cast<bool>(onCancel));
    if (onCancel)
        connect(cancel_, &QPushButton::clicked, this, [onCancel = std::move(onCancel)] { onCancel(); });
    column->addWidget(cancel_, 0, Qt::AlignHCenter);
    const int inset = tokens::space::xxl;
    auto *card = new AppCard(body, this, QMargins(inset, inset, inset, inset));
    outer->addStretch();
    outer->addWidget(card, 0, Qt::AlignHCenter);
    outer->addStretch();
    parent->installEventFilter(this);
    setGeometry(parent->rect());
    raise();
}

void LoadingOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QColor veil = Theme::mc(this).canvas;
    veil.setAlphaF(0.7f);
    p.fillRect(rect(), veil);
}

bool LoadingOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

ReadOnlyNotice::ReadOnlyNotice(const QString &message, QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(tokens::space::md, tokens::space::md, tokens::space::md, tokens::space::md);
    row->setSpacing(tokens::space::sm);
    row->addWidget(new IconView(MaterialIcon{QStringLiteral("lock"), AppFonts::IconStyle::outlined}, 18,
                                &RudodazaColors::inkMuted, this),
                   0, Qt::AlignTop);
    row->addWidget(styledLabel(this, message, &RudodazaText::body, &RudodazaColors::inkSoft), 1);
}

void ReadOnlyNotice::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::mc(this).surfaceSunken);
    p.drawRoundedRect(QRectF(rect()), tokens::radius::lg, tokens::radius::lg);
}

ListAboveFormSheet::ListAboveFormSheet(const QString &header, const QList<QWidget *> &items,
                                       const QList<QWidget *> &form, QWidget *parent)
    : QScrollArea(parent)
{
    bareScroll(this);
    content_ = new QWidget;
    auto *column = new QVBoxLayout(content_);
    column->setContentsMargins(tokens::space::lg, tokens::space::lg, tokens::space::lg, tokens::space::lg);
    column->setSpacing(0);
    if (!header.isEmpty()) {
        column->addWidget(styledLabel(content_, header, &RudodazaText::heading, &RudodazaColors::ink));
        column->addSpacing(tokens::space::md);
    }
    items_ = new QScrollArea(content_);
    items_->setObjectName(QStringLiteral("sheetItems"));
    bareScroll(items_);
    itemsBody_ = new QWidget;
    auto *list = new QVBoxLayout(itemsBody_);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    for (QWidget *item : items)
        list->addWidget(item);
    list->addStretch();
    items_->setWidget(itemsBody_);
    column->addWidget(items_);
    for (QWidget *control : form)
        column->addWidget(control);
    setWidget(content_);
}

void ListAboveFormSheet::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    arrange();
}

void ListAboveFormSheet::arrange()
{
    fixed_ = height() >= kFixedFormFrom;
    const int listHeight = itemsBody_->sizeHint().height();
    if (!fixed_) {
        // everything scrolls as one: the list at its whole height
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        items_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        items_->setFixedHeight(listHeight);
        return;
    }
    // header and form stay; the list takes the space left, up to its own height
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    items_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    items_->setFixedHeight(0);
    const int others = content_->minimumSizeHint().height();
    const int left = std::max(0, height() - others);
    items_->setFixedHeight(std::min(listHeight, left));
}

StatusChip::StatusChip(const QString &label, std::optional<QColor> colour, std::optional<MaterialIcon> icon,
                       QWidget *parent)
    : QWidget(parent), label_(label), colour_(colour), icon_(std::move(icon))
{
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setAccessibleName(label);
}

void StatusChip::setLabel(const QString &label)
{
    label_ = label;
    setAccessibleName(label);
    updateGeometry();
    update();
}

void StatusChip::setColour(std::optional<QColor> colour)
{
    colour_ = colour;
    update();
}

QColor StatusChip::ink() const
{
    return colour_ ? *colour_ : Theme::mc(this).doneInk;
}

QColor StatusChip::fill() const
{
    if (!colour_)
        return Theme::mc(this).doneBg;
    QColor f = *colour_;
    f.setAlphaF(0.12f);
    return f;
}

QSize StatusChip::sizeHint() const
{
    const QFontMetricsF metrics(Theme::font(this, Theme::mt(this).chip, label_));
    const double content = metrics.horizontalAdvance(label_) + (icon_ ? 14 + 4 : 0);
    return QSize(static_cast<int>(std::ceil(content)) + 24 + 1, static_cast<int>(std::ceil(metrics.height())) + 8);
}

void StatusChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill());
    const double radius = height() / 2.0;
    p.drawRoundedRect(QRectF(rect()), radius, radius);
    const QSize natural = sizeHint();
    // shrunk to fit, never grown
    const double scale = std::min(1.0, std::min(double(width()) / natural.width(), double(height()) / natural.height()));
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(scale, scale);
    p.translate(-natural.width() / 2.0, -natural.height() / 2.0);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QFont font = Theme::font(this, Theme::mt(this).chip, label_);
    const double textWidth = QFontMetricsF(font).horizontalAdvance(label_);
    double x = 12;
    p.setPen(ink());
    if (icon_) {
        const double iconX = rtl ? natural.width() - 12 - 14 : x;
        p.setFont(icon_->font(14));
        p.drawText(QRectF(iconX, 0, 14, natural.height()), Qt::AlignCenter, icon_->glyph());
        if (!rtl)
            x += 18;
    }
    p.setFont(font);
    const double textX = rtl ? (icon_ ? natural.width() - 12 - 18 - textWidth : 12) : x;
    p.drawText(QRectF(textX, 0, textWidth + 1, natural.height()), Qt::AlignVCenter | Qt::TextSingleLine, label_);
}

MetricChip::MetricChip(const Args &args, QWidget *parent) : QWidget(parent), args_(args)
{
    const InkRole iconInk = args.highlight ? &RudodazaColors::attentionInk : &RudodazaColors::inkSoft;
    const InkRole valueInk = args.highlight ? &RudodazaColors::attentionInk : &RudodazaColors::ink;
    const InkRole labelInk = args.highlight ? &RudodazaColors::attentionInk : &RudodazaColors::inkMuted;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(tokens::space::md, tokens::space::md, tokens::space::md, tokens::space::md);
    column->setSpacing(0);
    auto *top = new QHBoxLayout;
    top->setSpacing(tokens::space::xxs);
    if (args.icon)
        top->addWidget(new IconView(*args.icon, 18, iconInk, this), 0, Qt::AlignVCenter);
    value_ = new ScaleDownLabel(args.value ? *args.value : QStringLiteral("–"), this, &RudodazaText::figure, valueInk);
    value_->setObjectName(QStringLiteral("metricValue"));
    value_->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    top->addWidget(value_, 1);
    column->addLayout(top);
    column->addSpacing(tokens::space::xs);
    column->addStretch(1);
    auto *label = new DirectedText(args.label, this, &RudodazaText::figureLabel, labelInk);
    label->setObjectName(QStringLiteral("metricLabel"));
    label->setDirected(false);
    label->setMaxLines(2);
    column->addWidget(label);
    if (args.width)
        setFixedWidth(*args.width);
    if (args.onTap)
        setCursor(Qt::PointingHandCursor);
    setAccessibleName(args.label + QStringLiteral(": ") + value_->text());
}

void MetricChip::paintEvent(QPaintEvent *)
{
    const RudodazaColors &c = Theme::mc(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ground = args_.highlight ? compositeOver(c.attentionBg, c.surface) : c.surface;
    p.setPen(QPen(c.border, tokens::size::hairline));
    p.setBrush(ground);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), tokens::radius::xl, tokens::radius::xl);
}

void MetricChip::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (args_.onTap && rect().contains(event->position().toPoint()))
        args_.onTap();
}

RecurringBadge::RecurringBadge(const std::optional<QString> &seriesId, int size, QWidget *parent)
    : QWidget(parent), shown_(seriesId.has_value() && !seriesId->isEmpty()), size_(size)
{
    setFixedSize(shown_ ? QSize(size, size) : QSize(0, 0));
    if (!shown_)
        hide();
    changeEvent(nullptr);
}

QSize RecurringBadge::sizeHint() const
{
    return shown_ ? QSize(size_, size_) : QSize(0, 0);
}

void RecurringBadge::changeEvent(QEvent *event)
{
    if (event)
        QWidget::changeEvent(event);
    if (!shown_ || (event && event->type() != QEvent::ParentChange && event->type() != QEvent::LanguageChange))
        return;
    try {
        setToolTip(KitTexts::of(this)->recurringSeriesTooltip().toHtmlEscaped());
    } catch (...) {
        // not yet under a catalogue: set when it gets one
    }
}

void RecurringBadge::paintEvent(QPaintEvent *)
{
    if (!shown_)
        return;
    QPainter p(this);
    const MaterialIcon icon{QStringLiteral("repeat")};
    p.setFont(icon.font(size_));
    p.setPen(Theme::mc(this).inkMuted);
    p.drawText(rect(), Qt::AlignCenter, icon.glyph());
}

RudodazaTimeAxis::RudodazaTimeAxis(int labelWidth, RibbonWindow window, std::optional<double> nowFraction,
                                   QWidget *parent)
    : QWidget(parent), labelWidth_(labelWidth), window_(window), now_(nowFraction)
{
    setFixedHeight(16);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void RudodazaTimeAxis::setNowFraction(std::optional<double> fraction)
{
    now_ = fraction;
    update();
}

void RudodazaTimeAxis::setWindow(RibbonWindow window)
{
    window_ = window;
    update();
}

QList<AxisLabel> RudodazaTimeAxis::labels() const
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double axisWidth = std::max(0, width() - labelWidth_);
    QList<AxisLabel> labels = timeAxisLabels(window_, now_, axisWidth, rtl, persianPage(this));
    // the empty column over the lane labels sits at the start
    if (!rtl)
        for (AxisLabel &label : labels)
            label.x += labelWidth_;
    return labels;
}

void RudodazaTimeAxis::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const TextStyle &style = Theme::mt(this).monoSmall;
    const QFont font = Theme::font(this, style);
    p.setFont(font);
    p.setPen(Theme::mc(this).inkFaint);
    const QFontMetricsF metrics(font);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (const AxisLabel &label : labels()) {
        const double w = metrics.horizontalAdvance(label.text);
        double left = label.x - w / 2;
        if (label.anchor == AxisLabel::Anchor::start)
            left = rtl ? label.x - w : label.x;
        else if (label.anchor == AxisLabel::Anchor::end)
            left = rtl ? label.x : label.x - w;
        p.drawText(QPointF(left, metrics.ascent()), label.text);
    }
}

} // namespace orvik
