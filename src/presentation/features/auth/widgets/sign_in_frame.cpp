#include "presentation/features/auth/widgets/sign_in_frame.h"

#include "core/theme/theme_tokens.h"
#include "presentation/shared/theme/theme.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

namespace orvik {

QLabel *wrappedLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QLabel *centredLabel(QWidget *parent, const QString &name)
{
    QLabel *label = wrappedLabel(parent, name);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

SignInFrame::SignInFrame(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(tokens::space::xxl, tokens::space::xxl, tokens::space::xxl, tokens::space::xxl);
    outer->addStretch();
    column_ = new QWidget(this);
    column_->setMaximumWidth(kMaxWidth);
    column_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    outer->addWidget(column_, 1);
    outer->addStretch();

    auto *column = new QVBoxLayout(column_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens::space::lg);
    column->addStretch();
    // the product's name stands for the brand mark, the same in every language
    brand_ = centredLabel(column_, QStringLiteral("brandMark"));
    brand_->setText(QStringLiteral("Orvik"));
    subtitle_ = centredLabel(column_, QStringLiteral("frameSubtitle"));
    subtitle_->hide();
    column->addWidget(brand_);
    column->addWidget(subtitle_);
    contentLayout_ = new QVBoxLayout;
    contentLayout_->setSpacing(tokens::space::md);
    column->addLayout(contentLayout_);
    footer_ = centredLabel(column_, QStringLiteral("frameFooter"));
    footer_->hide();
    column->addWidget(footer_);
    column->addStretch();
    // the product's name in the brand colour, which the clinic's own colour replaces
    Theme::styleText(brand_, &RudodazaText::display, &RudodazaColors::brand);
    // the subtitle is the page's own title
    Theme::styleText(subtitle_, &RudodazaText::title, &RudodazaColors::ink);
    Theme::styleText(footer_, &RudodazaText::meta, &RudodazaColors::inkMuted);
}

void SignInFrame::setSubtitle(const QString &text)
{
    subtitle_->setText(text);
    subtitle_->setVisible(!text.isEmpty());
}

void SignInFrame::setFooter(const QString &text)
{
    footer_->setText(text);
    footer_->setVisible(!text.isEmpty());
}

QString SignInFrame::subtitle() const
{
    return subtitle_->text();
}
QString SignInFrame::footer() const
{
    return footer_->text();
}

void SignInFrame::setMaxWidth(int width)
{
    column_->setMaximumWidth(width);
}

QVBoxLayout *SignInFrame::content(bool card)
{
    if (!card)
        return contentLayout_;
    auto *panel = new QFrame(column_);
    panel->setObjectName(QStringLiteral("signInCard"));
    // the card look of the application's style sheet: surface, a 1 px border, corners of 16
    panel->setProperty("card", true);
    panel->setAutoFillBackground(true);
    panel->setBackgroundRole(QPalette::Base);
    contentLayout_->addWidget(panel);
    auto *inner = new QVBoxLayout(panel);
    inner->setContentsMargins(tokens::space::xxl, tokens::space::xxl, tokens::space::xxl, tokens::space::xxl);
    inner->setSpacing(tokens::space::sm);
    return inner;
}

// --- BusyButton ---

BusyButton::BusyButton(QWidget *parent) : QPushButton(parent), spin_(new QTimer(this))
{
    setMinimumHeight(tokens::size::control);
    setCursor(Qt::PointingHandCursor);
    setProperty("kind", QStringLiteral("filled"));
    spin_->setInterval(40);
    connect(spin_, &QTimer::timeout, this, [this] {
        angle_ = (angle_ + 30) % 360;
        update();
    });
}

void BusyButton::setBusy(bool busy)
{
    busy_ = busy;
    setEnabled(!busy);
    if (busy)
        spin_->start();
    else
        spin_->stop();
    update();
}

void BusyButton::paintEvent(QPaintEvent *)
{
    // painted from the palette, so a new accent colour reaches it with the next restyle
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = palette().color(QPalette::Highlight);
    if (isDown())
        fill = fill.darker(112);
    else if (underMouse() && isEnabled())
        fill = fill.lighter(108);
    if (!isEnabled())
        fill.setAlphaF(busy_ ? 0.8 : 0.45);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // a stadium, as the filled buttons of the design system
    const qreal radius = box.height() / 2;
    painter.drawRoundedRect(box, radius, radius);
    if (hasFocus()) {
        painter.setPen(QPen(fill.darker(135), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }
    const QColor on = palette().color(QPalette::HighlightedText);
    if (busy_) {
        const int side = qMin(height(), width()) / 2;
        const QRect ring(width() / 2 - side / 2, height() / 2 - side / 2, side, side);
        painter.setPen(QPen(on, qMax(2, side / 8), Qt::SolidLine, Qt::RoundCap));
        painter.drawArc(ring, -angle_ * 16, 270 * 16);
        return;
    }
    painter.setPen(on);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

// --- icons ---

QIcon entryIcon(EntryGlyph glyph, const QColor &colour, int size)
{
    QPixmap pixmap(size * 2, size * 2); // drawn at twice the size for sharp scaling
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = pixmap.width();
    QPen pen(colour, s / 12.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
    case EntryGlyph::person:
        p.drawEllipse(QPointF(s / 2, s * 0.33), s * 0.16, s * 0.16);
        p.drawArc(QRectF(s * 0.2, s * 0.58, s * 0.6, s * 0.6), 0, 180 * 16);
        break;
    case EntryGlyph::lock:
        p.drawRoundedRect(QRectF(s * 0.22, s * 0.45, s * 0.56, s * 0.42), s * 0.06, s * 0.06);
        p.drawArc(QRectF(s * 0.33, s * 0.15, s * 0.34, s * 0.5), 0, 180 * 16);
        break;
    case EntryGlyph::eye:
    case EntryGlyph::eyeCrossed: {
        QPainterPath lid;
        lid.moveTo(s * 0.1, s * 0.5);
        lid.quadTo(s * 0.5, s * 0.12, s * 0.9, s * 0.5);
        lid.quadTo(s * 0.5, s * 0.88, s * 0.1, s * 0.5);
        p.drawPath(lid);
        p.drawEllipse(QPointF(s / 2, s / 2), s * 0.11, s * 0.11);
        if (glyph == EntryGlyph::eyeCrossed)
            p.drawLine(QPointF(s * 0.18, s * 0.18), QPointF(s * 0.82, s * 0.82));
        break;
    }
    case EntryGlyph::info:
    case EntryGlyph::error: {
        p.drawEllipse(QPointF(s / 2, s / 2), s * 0.4, s * 0.4);
        const bool info = glyph == EntryGlyph::info;
        const qreal dotY = info ? s * 0.32 : s * 0.68;
        const qreal barFrom = info ? s * 0.45 : s * 0.28;
        const qreal barTo = info ? s * 0.72 : s * 0.55;
        p.drawLine(QPointF(s / 2, barFrom), QPointF(s / 2, barTo));
        p.setBrush(colour);
        p.drawEllipse(QPointF(s / 2, dotY), s * 0.03, s * 0.03);
        break;
    }
    }
    p.end();
    return QIcon(pixmap);
}

} // namespace orvik
