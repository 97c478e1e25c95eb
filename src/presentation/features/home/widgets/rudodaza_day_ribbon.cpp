#include "presentation/features/home/widgets/rudodaza_day_ribbon.h"

#include "core/theme/home_tokens.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_date.h"
#include "l10n/app_localizations.h"
#include "l10n/duration_label.h"
#include "presentation/features/home/widgets/day_ribbon_rules.h"
#include "presentation/shared/kit/state_controls.h"
#include "presentation/shared/theme/theme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace orvik {

namespace T = tokens::home;

namespace {

bool persianOf(const QWidget *w)
{
    return homeViewPersian(w);
}

bool rtlOf(const QWidget *w)
{
    return w->layoutDirection() == Qt::RightToLeft;
}

int labelWidthOf(bool compact)
{
    return compact ? T::ribbonLabelWidthCompact : T::ribbonLabelWidth;
}

int labelSpacingOf(bool compact)
{
    return compact ? T::ribbonLabelSpacingCompact : T::ribbonLabelSpacing;
}

} // namespace

QRectF dashedBoxRect(const QSizeF &size, double stroke)
{
    const double w = std::clamp(size.width() - stroke, 0.0, size.width());
    const double h = std::clamp(size.height() - stroke, 0.0, size.height());
    return QRectF(stroke / 2, stroke / 2, w, h);
}

void paintDashedBox(QPainter &painter, const QRectF &box, const QColor &colour, double radius, double stroke,
                    double dash, double space, const QColor &fill)
{
    const QRectF r = dashedBoxRect(box.size(), stroke).translated(box.topLeft());
    const double corner = std::clamp(radius - stroke / 2, 0.0, radius);
    QPainterPath path;
    path.addRoundedRect(r, corner, corner);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, fill);
    QPen pen(colour);
    pen.setWidthF(stroke);
    pen.setCapStyle(Qt::FlatCap);
    // the pattern is in units of the stroke: dashes of `dash`, gaps of `space`, walked from the outline's start
    pen.setDashPattern({dash / stroke, space / stroke});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

bool ribbonTextFits(const QFont &font, const QString &text, double maxWidth)
{
    const double width = QFontMetricsF(font).horizontalAdvance(text);
    return std::isfinite(width) && std::isfinite(maxWidth) && width <= maxWidth;
}

// --- a block ---

RudodazaAppointmentBlock::RudodazaAppointmentBlock(bool compact, QWidget *parent)
    : QAbstractButton(parent), compact_(compact)
{
    setObjectName(QStringLiteral("ribbonBlock"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onTap_)
            onTap_(block_);
    });
}

void RudodazaAppointmentBlock::setBlock(const LaneBlock &block)
{
    block_ = block;
    setAccessibleName(block.patientName);
    setToolTip(block.patientName.toHtmlEscaped());
    update();
}

QString RudodazaAppointmentBlock::shownText() const
{
    const double w = width();
    if (block_.status == LaneBlockStatus::closed)
        return {};
    if (block_.status == LaneBlockStatus::open) {
        if (w < (compact_ ? T::openMinTextCompact : T::openMinText))
            return {};
        const auto l10n = AppLocalizations::of(this);
        const QString text = l10n ? durationLabel(*l10n, block_.minutes) : QString::number(block_.minutes) + QLatin1Char('m');
        return ribbonTextFits(Theme::font(this, Theme::mt(this).monoSmall, text), text, w) ? text : QString();
    }
    if (w < (compact_ ? T::blockMinTextCompact : T::blockMinText))
        return {};
    const bool withName = !compact_ || block_.status == LaneBlockStatus::inChair;
    const QString name = withName ? block_.patientName : QString();
    const auto badge = ribbonDoubleBookedLabel(block_.overlapCount, persianOf(this));
    if (name.isEmpty() && !badge)
        return {};
    return badge ? (name.isEmpty() ? *badge : name + QLatin1Char(' ') + *badge) : name;
}

void RudodazaAppointmentBlock::paintEvent(QPaintEvent *)
{
    const RudodazaColors &c = Theme::mc(this);
    const RudodazaText &t = Theme::mt(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double radius = compact_ ? T::blockRadiusCompact : T::blockRadius;
    const QRectF box = QRectF(rect());
    if (block_.status == LaneBlockStatus::open) {
        paintDashedBox(p, box, c.openInk, radius, T::dashStroke, T::dashLength, T::dashSpace, c.openBg);
        const QString text = shownText();
        if (!text.isEmpty()) {
            p.setFont(Theme::font(this, t.monoSmall, text));
            p.setPen(c.openInk);
            p.drawText(box, Qt::AlignCenter, text);
        }
        return;
    }
    QPainterPath clip;
    clip.addRoundedRect(box, radius, radius);
    p.setClipPath(clip);
    if (block_.status == LaneBlockStatus::closed) {
        QColor fill = c.ink;
        fill.setAlphaF(0.18);
        p.fillRect(box, fill);
        return;
    }
    QColor fill = c.bookedBg, ink = c.bookedInk;
    if (block_.status == LaneBlockStatus::inChair) {
        fill = c.inChairBg;
        ink = c.inChairInk;
    } else if (block_.status == LaneBlockStatus::completed) {
        fill = c.doneBg;
        ink = c.doneInk;
    }
    p.fillRect(box, fill);
    const bool rtl = rtlOf(this);
    if (block_.providerColor) {
        const int stripe = compact_ ? T::blockStripeCompact : T::blockStripe;
        const QRectF strip = rtl ? QRectF(box.right() - stripe, 0, stripe, box.height()) : QRectF(0, 0, stripe, box.height());
        p.fillRect(strip, QColor::fromRgba(*block_.providerColor));
    }
    if (shownText().isEmpty())
        return;
    const int inset = compact_ ? T::blockInsetCompact : T::blockInset;
    const QRectF inner = box.adjusted(inset, 0, -inset, 0);
    const bool withName = !compact_ || block_.status == LaneBlockStatus::inChair;
    const auto badge = ribbonDoubleBookedLabel(block_.overlapCount, persianOf(this));
    const QFont font = Theme::font(this, t.blockLabel, block_.patientName);
    p.setFont(font);
    p.setPen(ink);
    const QFontMetricsF fm(font);
    const double badgeWidth = badge ? fm.horizontalAdvance(*badge) : 0;
    const double nameRoom = std::max(0.0, inner.width() - (badge ? badgeWidth + T::badgeGap : 0));
    const QString name = withName ? fm.elidedText(block_.patientName, Qt::ElideRight, nameRoom) : QString();
    const double nameWidth = name.isEmpty() ? 0 : fm.horizontalAdvance(name);
    const Qt::Alignment along = Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft);
    if (!name.isEmpty())
        p.drawText(inner, along, name);
    if (badge) {
        const double offset = name.isEmpty() ? 0 : nameWidth + T::badgeGap;
        const QRectF at = rtl ? inner.adjusted(0, 0, -offset, 0) : inner.adjusted(offset, 0, 0, 0);
        p.drawText(at, along, *badge);
    }
}

// --- a lane ---

RudodazaChairLane::RudodazaChairLane(bool compact, QWidget *parent) : QWidget(parent), compact_(compact)
{
    setObjectName(QStringLiteral("ribbonLane"));
}

void RudodazaChairLane::setLane(const ChairLane &lane, const QString &label, const QString &fullLabel,
                                const BlockTap &onTap)
{
    lane_ = lane;
    label_ = label;
    fullLabel_ = fullLabel;
    setToolTip(compact_ && !fullLabel.isEmpty() && fullLabel != label ? fullLabel.toHtmlEscaped() : QString());
    shown_ = 0;
    for (const LaneBlock &block : lane.blocks) {
        if (block.minutes <= 0)
            continue;
        if (shown_ == pool_.size())
            pool_.append(new RudodazaAppointmentBlock(compact_, this));
        RudodazaAppointmentBlock *view = pool_.at(shown_++);
        view->setBlock(block);
        view->setOnTap(onTap);
        view->show();
    }
    for (int i = shown_; i < pool_.size(); ++i)
        pool_.at(i)->hide();
    place();
    update();
}

QList<RudodazaAppointmentBlock *> RudodazaChairLane::blocks() const
{
    return pool_.mid(0, shown_);
}

QSize RudodazaChairLane::sizeHint() const
{
    return QSize(labelWidthOf(compact_) * 4, compact_ ? T::ribbonLaneCompact : T::ribbonLaneCompact + 4);
}

void RudodazaChairLane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void RudodazaChairLane::place()
{
    const int lead = labelWidthOf(compact_) + labelSpacingOf(compact_);
    const double track = std::max(0, width() - lead);
    double total = 0;
    for (int i = 0; i < shown_; ++i)
        total += pool_.at(i)->block().minutes;
    const bool rtl = rtlOf(this);
    double offset = 0;
    for (int i = 0; i < shown_; ++i) {
        const double share = total > 0 ? pool_.at(i)->block().minutes / total * track : 0;
        const double from = offset + T::blockGap;
        const double w = std::max(0.0, share - 2 * T::blockGap);
        const double x = rtl ? width() - lead - from - w : lead + from;
        pool_.at(i)->setGeometry(QRectF(x, 0, w, height()).toRect());
        offset += share;
    }
}

void RudodazaChairLane::paintEvent(QPaintEvent *)
{
    if (label_.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const RudodazaText &t = Theme::mt(this);
    const bool rtl = rtlOf(this);
    const int lw = labelWidthOf(compact_);
    const QRectF box = rtl ? QRectF(width() - lw, 0, lw, height()) : QRectF(0, 0, lw, height());
    p.setPen(Theme::mc(this).inkMuted);
    const Qt::Alignment along = Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft);
    if (compact_) {
        QFont font = Theme::font(this, t.meta, label_);
        const double natural = QFontMetricsF(font).horizontalAdvance(label_);
        if (natural > lw && natural > 0)
            font.setPointSizeF(font.pointSizeF() * lw / natural);
        p.setFont(font);
        p.drawText(box, along, label_);
        return;
    }
    const QFont font = Theme::font(this, t.caption, label_);
    p.setFont(font);
    const QFontMetricsF fm(font);
    // up to two lines, the second cut with an ellipsis
    QStringList lines;
    const QStringList words = label_.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString line;
    int used = 0;
    for (const QString &word : words) {
        const QString tryLine = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (fm.horizontalAdvance(tryLine) <= lw || line.isEmpty()) {
            line = tryLine;
            ++used;
            continue;
        }
        break;
    }
    lines << fm.elidedText(line, Qt::ElideRight, lw);
    if (used < words.size())
        lines << fm.elidedText(QStringList(words.mid(used)).join(QLatin1Char(' ')), Qt::ElideRight, lw);
    p.drawText(box, along | Qt::TextWordWrap, lines.join(QLatin1Char('\n')));
}

// --- the now line ---

RudodazaNowLine::RudodazaNowLine(bool compact, QWidget *parent) : QWidget(parent), compact_(compact)
{
    setObjectName(QStringLiteral("ribbonNowLine"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RudodazaNowLine::setMoment(std::optional<double> fraction, const QString &label, int leading, int top, int bottom)
{
    fraction_ = fraction;
    label_ = label;
    leading_ = leading;
    top_ = top;
    bottom_ = bottom;
    update();
}

std::optional<double> RudodazaNowLine::lineLeft() const
{
    if (!fraction_)
        return std::nullopt;
    const double track = std::clamp<double>(width() - leading_, 0, width());
    return rtlOf(this) ? (1 - *fraction_) * track - 1 : leading_ + *fraction_ * track - 1;
}

void RudodazaNowLine::paintEvent(QPaintEvent *)
{
    const auto left = lineLeft();
    if (!left)
        return;
    const RudodazaColors &c = Theme::mc(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(c.nowLine);
    p.drawRoundedRect(QRectF(*left, top_, T::nowLine, std::max(0, bottom_ - top_)), T::nowLine, T::nowLine);
    if (compact_ || label_.isEmpty())
        return;
    const QFont font = Theme::font(this, Theme::mt(this).monoSmall, label_);
    const QFontMetricsF fm(font);
    const double w = fm.horizontalAdvance(label_) + 2 * T::nowPillPadH;
    const double h = fm.height() + 2 * T::nowPillPadV;
    const QRectF pill(*left + T::nowLine / 2.0 - w / 2, top_ - h, w, h);
    p.drawRoundedRect(pill, tokens::radius::pill(h), tokens::radius::pill(h));
    p.setFont(font);
    p.setPen(c.onDanger);
    p.drawText(pill, Qt::AlignCenter, label_);
}

// --- the legend ---

RudodazaRibbonLegend::RudodazaRibbonLegend(bool compact, QWidget *parent) : QWidget(parent), compact_(compact)
{
    setObjectName(QStringLiteral("ribbonLegend"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void RudodazaRibbonLegend::setLabels(const QString &inChair, const QString &booked, const QString &open)
{
    inChair_ = inChair;
    booked_ = booked;
    open_ = open;
    updateGeometry();
    update();
}

QSize RudodazaRibbonLegend::sizeHint() const
{
    const QFontMetricsF fm(Theme::font(this, Theme::mt(this).caption, inChair_ + booked_ + open_));
    return QSize(T::ribbonLegendWidth, int(std::ceil(fm.height())));
}

void RudodazaRibbonLegend::paintEvent(QPaintEvent *)
{
    const RudodazaColors &c = Theme::mc(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont font = Theme::font(this, Theme::mt(this).caption, inChair_ + booked_ + open_);
    p.setFont(font);
    const QFontMetricsF fm(font);
    const int swatch = compact_ ? T::ribbonSwatchCompact : T::ribbonSwatch;
    const bool rtl = rtlOf(this);
    double x = 0;
    const double top = (height() - swatch) / 2.0;
    for (int i = 0; i < 3; ++i) {
        const QString &label = i == 0 ? inChair_ : i == 1 ? booked_ : open_;
        const double textWidth = fm.horizontalAdvance(label);
        const double itemWidth = swatch + T::ribbonSwatchTextGap + textWidth;
        const double left = rtl ? width() - x - itemWidth : x;
        const QRectF sw(rtl ? left + itemWidth - swatch : left, top, swatch, swatch);
        if (i == 2) {
            paintDashedBox(p, sw, c.openInk, T::ribbonSwatchRadius, T::legendDashStroke, T::legendDashLength,
                           T::legendDashSpace, c.openBg);
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(i == 0 ? c.inChairBg : c.bookedBg);
            p.drawRoundedRect(sw, T::ribbonSwatchRadius, T::ribbonSwatchRadius);
        }
        p.setPen(c.inkMuted);
        const QRectF text(rtl ? left : left + swatch + T::ribbonSwatchTextGap, 0, textWidth + 1, height());
        p.drawText(text, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), label);
        x += itemWidth + T::ribbonLegendItemGap;
    }
}

// --- the ribbon ---

RudodazaDayRibbon::RudodazaDayRibbon(bool compact, QWidget *parent) : QWidget(parent), compact_(compact)
{
    setObjectName(QStringLiteral("dayRibbon"));
    if (!compact_)
        axis_ = new RudodazaTimeAxis(T::ribbonLabelWidth + T::ribbonLabelSpacing, RibbonWindow{}, std::nullopt, this);
    legend_ = new RudodazaRibbonLegend(compact_, this);
    now_ = new RudodazaNowLine(compact_, this);
}

QList<RudodazaChairLane *> RudodazaDayRibbon::lanes() const
{
    return pool_.mid(0, shown_);
}

void RudodazaDayRibbon::setData(Data next)
{
    data_ = std::move(next);
    QStringList labels;
    for (int i = 0; i < data_.lanes.size(); ++i)
        labels << data_.laneLabels.value(i);
    QStringList shownLabels = labels;
    if (compact_) {
        const QFont font = Theme::font(this, Theme::mt(this).meta);
        const bool anyWide = std::any_of(labels.begin(), labels.end(), [&](const QString &l) {
            return !ribbonTextFits(font, l, T::ribbonLabelWidthCompact);
        });
        if (anyWide)
            shownLabels = ribbonCompactChairLabels(labels);
    }
    shown_ = 0;
    for (int i = 0; i < data_.lanes.size(); ++i) {
        if (shown_ == pool_.size())
            pool_.append(new RudodazaChairLane(compact_, this));
        RudodazaChairLane *lane = pool_.at(shown_++);
        lane->setLane(data_.lanes.at(i), shownLabels.value(i), labels.value(i), [this](const LaneBlock &b) {
            if (onTap_)
                onTap_(b);
        });
        lane->show();
    }
    for (int i = shown_; i < pool_.size(); ++i)
        pool_.at(i)->hide();
    legend_->setLabels(data_.inChairLabel, data_.bookedLabel, data_.openLabel);
    if (axis_)
        axis_->setWindow(data_.window);
    now_->raise();
    updateGeometry();
    place();
}

QSize RudodazaDayRibbon::sizeHint() const
{
    const int lane = T::ribbonLaneCompact;
    const int spacing = compact_ ? T::ribbonLaneSpacingCompact : T::ribbonLaneSpacing;
    const int lanes = std::max(1, shown_);
    const int body = (compact_ ? 0 : T::ribbonAxis) + lanes * lane + (lanes - 1) * spacing;
    return QSize(T::ribbonWidth,
                 body + (compact_ ? T::ribbonLegendGapCompact : T::ribbonLegendGap) + legend_->sizeHint().height());
}

void RudodazaDayRibbon::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void RudodazaDayRibbon::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::LocaleChange)
        place();
}

void RudodazaDayRibbon::place()
{
    const int w = width();
    const int legendHeight = legend_->sizeHint().height();
    const int gap = compact_ ? T::ribbonLegendGapCompact : T::ribbonLegendGap;
    const int spacing = compact_ ? T::ribbonLaneSpacingCompact : T::ribbonLaneSpacing;
    const int axisHeight = compact_ ? 0 : T::ribbonAxis;
    int laneHeight = T::ribbonLaneCompact;
    if (!compact_ && shown_ > 0) {
        const int room = height() - legendHeight - gap - axisHeight - (shown_ - 1) * spacing;
        laneHeight = std::max(1, room / shown_);
    }
    int y = 0;
    const bool visible = ribbonNowVisible(data_.now, data_.window);
    const std::optional<double> fraction =
        visible ? std::optional<double>(ribbonFraction(data_.now, data_.window)) : std::nullopt;
    if (axis_) {
        axis_->setGeometry(0, 0, w, axisHeight);
        axis_->setNowFraction(fraction);
        y = axisHeight;
    }
    for (int i = 0; i < shown_; ++i) {
        pool_.at(i)->setGeometry(0, y, w, laneHeight);
        y += laneHeight + (i + 1 < shown_ ? spacing : 0);
    }
    const int lanesBottom = y;
    legend_->setGeometry(0, lanesBottom + gap, w, legendHeight);
    now_->setGeometry(0, 0, w, lanesBottom);
    now_->setMoment(fraction, ribbonClockLabel(data_.now, persianOf(this)),
                    labelWidthOf(compact_) + labelSpacingOf(compact_), axisHeight, lanesBottom);
    now_->raise();
}

} // namespace orvik
