#include "presentation/features/home/widgets/rudodaza_figure_views.h"

#include "core/theme/home_tokens.h"
#include "presentation/features/home/widgets/day_ribbon_rules.h"
#include "core/utils/digits.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/material_icon.h"
#include "presentation/shared/theme/theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace orvik {

namespace T = tokens::home;

QList<AgingSegment> resolveAgingSegments(const ArAging &aging)
{
    if (!aging.aged)
        return {{AgingBand::current, aging.total}};
    QList<AgingSegment> out;
    const std::pair<AgingBand, double> bands[] = {{AgingBand::current, aging.current},
                                                  {AgingBand::d30, aging.days31to60},
                                                  {AgingBand::d60, aging.days61to90},
                                                  {AgingBand::d90plus, aging.over90}};
    for (const auto &[band, amount] : bands)
        if (amount > 0)
            out.append({band, amount});
    return out;
}

QList<QRectF> agingBarRects(const QList<double> &values, const QSizeF &size, Qt::LayoutDirection direction)
{
    double total = 0;
    for (double v : values)
        if (v > 0)
            total += v;
    if (values.isEmpty() || total <= 0)
        return {};
    const double W = size.width();
    const double available = std::clamp(W - (values.size() - 1) * T::agingGap, 0.0, W);
    QList<QRectF> rects;
    double o = 0;
    for (double v : values) {
        const double w = v / total * available;
        const double x = direction == Qt::RightToLeft ? W - o - w : o;
        rects.append(QRectF(x, 0, w, size.height()));
        o += w + T::agingGap;
    }
    return rects;
}

double gaugeFraction(double value)
{
    if (std::isnan(value))
        return 0;
    return std::clamp(value, 0.0, 1.0);
}

// --- delta pill ---

RudodazaDeltaPill::RudodazaDeltaPill(bool up, const QString &text, QWidget *parent)
    : QWidget(parent), up_(up), text_(text)
{
    setObjectName(QStringLiteral("deltaPill"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void RudodazaDeltaPill::setDelta(bool up, const QString &text)
{
    up_ = up;
    text_ = text;
    updateGeometry();
    update();
}

QSizeF RudodazaDeltaPill::naturalSizeOf(const QSizeF &textSize)
{
    return QSizeF(textSize.width() + 2 * T::deltaPadH + T::deltaArrow,
                  std::max<double>(textSize.height(), T::deltaArrow) + 2 * T::deltaPadV);
}

QSizeF RudodazaDeltaPill::naturalSize(const QWidget *context, const QString &text)
{
    const QFontMetricsF fm(Theme::font(context, Theme::mt(context).chip, text));
    return naturalSizeOf(QSizeF(fm.horizontalAdvance(text), fm.height()));
}

QSize RudodazaDeltaPill::sizeHint() const
{
    const QSizeF natural = naturalSize(this, text_);
    return QSize(int(std::ceil(natural.width())), int(std::ceil(natural.height())));
}

void RudodazaDeltaPill::paintEvent(QPaintEvent *)
{
    const RudodazaColors &c = Theme::mc(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(up_ ? c.deltaUpBg : c.deltaDownBg);
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    const QColor ink = up_ ? c.deltaUpInk : c.deltaDownInk;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const MaterialIcon arrow{up_ ? QStringLiteral("arrow_drop_up") : QStringLiteral("arrow_drop_down")};
    const QRectF icon(rtl ? box.right() - T::deltaPadH - T::deltaArrow : T::deltaPadH,
                      (box.height() - T::deltaArrow) / 2, T::deltaArrow, T::deltaArrow);
    p.setFont(arrow.font(T::deltaArrow));
    p.setPen(ink);
    p.drawText(icon, Qt::AlignCenter, arrow.glyph());
    p.setFont(Theme::font(this, Theme::mt(this).chip, text_));
    const QRectF text = rtl ? box.adjusted(T::deltaPadH, 0, -T::deltaPadH - T::deltaArrow, 0)
                            : box.adjusted(T::deltaPadH + T::deltaArrow, 0, -T::deltaPadH, 0);
    const QFontMetricsF fm(p.font());
    const bool cut = fm.horizontalAdvance(text_) > text.width() + 0.5;
    p.drawText(text, Qt::AlignCenter, cut ? fm.elidedText(text_, Qt::ElideRight, text.width()) : text_);
}

// --- aging bar ---

RudodazaAgingBar::RudodazaAgingBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("agingBar"));
    setFixedHeight(T::agingBar);
}

void RudodazaAgingBar::setAging(const ArAging &aging)
{
    aging_ = aging;
    update();
}

QList<QRectF> RudodazaAgingBar::rects() const
{
    QList<double> values;
    for (const AgingSegment &s : resolveAgingSegments(aging_))
        values << s.amount;
    return agingBarRects(values, QSizeF(size()), layoutDirection());
}

void RudodazaAgingBar::paintEvent(QPaintEvent *)
{
    const RudodazaColors &c = Theme::mc(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const double r = height() / 2.0;
    const QList<QRectF> rs = rects();
    if (rs.isEmpty()) {
        p.setBrush(c.surfaceSunken);
        p.drawRoundedRect(QRectF(rect()), r, r);
        return;
    }
    const QList<AgingSegment> segments = resolveAgingSegments(aging_);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (int i = 0; i < rs.size(); ++i) {
        const AgingBand band = segments.at(i).band;
        const QColor colour = band == AgingBand::current ? c.agingCurrent
            : band == AgingBand::d30                     ? c.agingD30
            : band == AgingBand::d60                     ? c.agingD60
                                                         : c.agingD90plus;
        const bool first = i == 0, last = i == rs.size() - 1;
        const bool roundLeft = rtl ? last : first;
        const bool roundRight = rtl ? first : last;
        const QRectF box = rs.at(i);
        QPainterPath path;
        path.addRoundedRect(box, r, r);
        // square the inner corners
        if (!roundLeft)
            path.addRect(QRectF(box.left(), 0, std::min(r, box.width()), box.height()));
        if (!roundRight)
            path.addRect(QRectF(box.right() - std::min(r, box.width()), 0, std::min(r, box.width()), box.height()));
        path.setFillRule(Qt::WindingFill);
        p.fillPath(path.simplified(), colour);
    }
}

// --- gauge ---

RudodazaGaugeMeter::RudodazaGaugeMeter(QWidget *center, QWidget *parent) : QWidget(parent), center_(center)
{
    setObjectName(QStringLiteral("gaugeMeter"));
    setFixedSize(T::gaugeWidth, T::gaugeHeight);
    if (center_)
        center_->setParent(this);
}

void RudodazaGaugeMeter::setValue(double value)
{
    value_ = value;
    update();
}

std::optional<std::pair<double, QPointF>> RudodazaGaugeMeter::arc(double width)
{
    const double r = (width - T::gaugeStroke) / 2;
    if (r <= 0)
        return std::nullopt;
    return std::pair<double, QPointF>{r, QPointF(width / 2, T::gaugeStroke / 2 + r)};
}

void RudodazaGaugeMeter::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!center_)
        return;
    const QSize hint = center_->sizeHint().boundedTo(size());
    const double y = (height() - hint.height()) * (1 + T::gaugeCentreAlign) / 2;
    center_->setGeometry(QRect(QPoint((width() - hint.width()) / 2, int(y)), hint));
}

void RudodazaGaugeMeter::paintEvent(QPaintEvent *)
{
    const auto geometry = arc(width());
    if (!geometry)
        return;
    const auto [r, centre] = *geometry;
    const RudodazaColors &c = Theme::mc(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
    QPen pen(c.surfaceSunken);
    pen.setWidthF(T::gaugeStroke);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    // Qt's angles run counter-clockwise in sixteenths of a degree: from the left end over the top
    p.drawArc(circle, 180 * 16, -180 * 16);
    const double f = fraction();
    if (f > 0) {
        pen.setColor(c.brand);
        p.setPen(pen);
        p.drawArc(circle, 180 * 16, -int(std::round(f * 180 * 16)));
    }
}

// --- sparkline ---

RudodazaSparkline::RudodazaSparkline(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sparkline"));
    setFixedHeight(T::sparkline);
}

void RudodazaSparkline::setPoints(const QList<double> &points)
{
    points_ = points;
    update();
}

QList<QPointF> RudodazaSparkline::pointsIn(const QList<double> &values, const QSizeF &size)
{
    const double W = size.width(), H = size.height();
    if (values.isEmpty() || W <= 0 || H <= 0)
        return {};
    if (values.size() == 1)
        return {QPointF(W / 2, H / 2)};
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    QList<QPointF> out;
    for (int i = 0; i < values.size(); ++i) {
        const double a = *hi == *lo ? 0.5 : (values.at(i) - *lo) / (*hi - *lo);
        out.append(QPointF(1 + i * (W - 2) / (values.size() - 1), 1 + (1 - a) * (H - 2)));
    }
    return out;
}

void RudodazaSparkline::paintEvent(QPaintEvent *)
{
    const QList<QPointF> pts = pointsIn(points_, QSizeF(size()));
    if (pts.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = Theme::mc(this).brand;
    if (pts.size() == 1) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(pts.first(), 1.0, 1.0);
        return;
    }
    QPen pen(colour);
    pen.setWidthF(T::sparkStroke);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.drawPolyline(pts.data(), int(pts.size()));
}

// --- progress bar ---

RudodazaProgressBar::RudodazaProgressBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("progressBar"));
    setFixedHeight(T::progressBar);
}

void RudodazaProgressBar::setValue(double value)
{
    value_ = value;
    update();
}

double RudodazaProgressBar::fillWidth() const
{
    return gaugeFraction(value_) * width();
}

void RudodazaProgressBar::paintEvent(QPaintEvent *)
{
    const RudodazaColors &c = Theme::mc(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double r = height() / 2.0;
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), r, r);
    p.setClipPath(clip);
    p.fillRect(rect(), c.surfaceSunken);
    const double w = fillWidth();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    p.fillRect(QRectF(rtl ? width() - w : 0, 0, w, height()), c.brand);
}

// --- KPI tile ---

RudodazaKpiTile::RudodazaKpiTile(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("kpiTile"));
    label_ = new ScaleDownLabel(QString(), this, &RudodazaText::figureLabel, &RudodazaColors::inkMuted);
    value_ = new ScaleDownLabel(QString(), this, &RudodazaText::figure, &RudodazaColors::ink);
    sub_ = new ScaleDownLabel(QString(), this, &RudodazaText::caption, &RudodazaColors::inkMuted);
    delta_ = new RudodazaDeltaPill(true, QString(), this);
    spark_ = new RudodazaSparkline(this);
    aging_ = new RudodazaAgingBar(this);
}

void RudodazaKpiTile::setTile(const RudodazaKpiTileData &tile, const ArAging &aging)
{
    tile_ = tile;
    const bool persian = homeViewPersian(this);
    label_->setText(tile.label.toUpper());
    value_->setText(localDigits(tile.value, persian));
    sub_->setText(tile.sub.value_or(QString()));
    sub_->setVisible(tile.sub.has_value());
    delta_->setVisible(tile.delta.has_value());
    if (tile.delta)
        delta_->setDelta(tile.delta->up, tile.delta->text);
    spark_->setVisible(tile.visual == RudodazaKpiTileData::Visual::sparkline);
    spark_->setPoints(tile.points);
    aging_->setVisible(tile.visual == RudodazaKpiTileData::Visual::aging);
    aging_->setAging(aging);
    setAccessibleName(tile.label + QStringLiteral(": ") + tile.value);
    updateGeometry();
    place();
}

void RudodazaKpiTile::setHeaderLayout(std::optional<RudodazaKpiHeaderLayout> layout)
{
    layout_ = layout;
    updateGeometry();
    place();
}

QSize RudodazaKpiTile::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

QSize RudodazaKpiTile::sizeHint() const
{
    const int labelH = label_->sizeHint().height();
    const int deltaH = delta_->isVisibleTo(this) ? delta_->sizeHint().height() : 0;
    const int head = int(std::ceil(layout_ ? std::max<double>(layout_->headerHeight, std::max(labelH, deltaH))
                                           : std::max(labelH, deltaH)));
    int h = layout_ && layout_->stackDeltas ? head * 2 + T::kpiStackGap : head;
    h += T::kpiValueGap + value_->sizeHint().height();
    if (!sub_->isHidden())
        h += T::kpiSubGap + sub_->sizeHint().height();
    if (!spark_->isHidden())
        h += T::kpiVisualGap + T::sparkline;
    else if (!aging_->isHidden())
        h += T::kpiVisualGap + T::agingBar;
    return QSize(T::gaugePanel, h);
}

void RudodazaKpiTile::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void RudodazaKpiTile::place()
{
    const int w = width();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const auto placeRow = [&](QWidget *widget, int x, int y, int width, int height) {
        widget->setGeometry(rtl ? w - x - width : x, y, width, height);
    };
    const int labelH = label_->sizeHint().height();
    const bool hasDelta = !delta_->isHidden();
    const QSize pill = hasDelta ? delta_->sizeHint() : QSize();
    const int head = int(std::ceil(layout_ ? std::max<double>(layout_->headerHeight, std::max(labelH, pill.height()))
                                           : std::max(labelH, pill.height())));
    int y = 0;
    const bool stack = layout_ ? layout_->stackDeltas : hasDelta && label_->sizeHint().width() + T::kpiHeaderGap + pill.width() > w;
    if (stack) {
        placeRow(label_, 0, y + (head - labelH) / 2, w, labelH);
        y += head + T::kpiStackGap;
        if (hasDelta)
            placeRow(delta_, 0, y + (head - pill.height()) / 2, std::min(pill.width(), w), pill.height());
        y += head;
    } else {
        const int labelW = hasDelta ? std::max(0, w - pill.width() - T::kpiHeaderGap) : w;
        placeRow(label_, 0, y + (head - labelH) / 2, labelW, labelH);
        if (hasDelta)
            placeRow(delta_, w - pill.width(), y + (head - pill.height()) / 2, pill.width(), pill.height());
        y += head;
    }
    y += T::kpiValueGap;
    const int valueH = value_->sizeHint().height();
    placeRow(value_, 0, y, w, valueH);
    y += valueH;
    if (!sub_->isHidden()) {
        y += T::kpiSubGap;
        const int subH = sub_->sizeHint().height();
        placeRow(sub_, 0, y, w, subH);
        y += subH;
    }
    if (!spark_->isHidden())
        placeRow(spark_, 0, y + T::kpiVisualGap, w, T::sparkline);
    if (!aging_->isHidden())
        placeRow(aging_, 0, y + T::kpiVisualGap, w, T::agingBar);
}

bool rudodazaKpiDeltasStack(const QList<KpiHeaderMeasure> &rows, double tileWidth)
{
    return std::any_of(rows.begin(), rows.end(), [&](const KpiHeaderMeasure &m) {
        return m.pillWidth && m.labelWidth + T::kpiHeaderGap + *m.pillWidth > tileWidth;
    });
}

RudodazaKpiHeaderLayout rudodazaKpiHeaderLayout(const QWidget *context, const QList<RudodazaKpiTileData> &tiles,
                                                double tileWidth)
{
    RudodazaKpiHeaderLayout layout;
    QList<KpiHeaderMeasure> rows;
    for (const RudodazaKpiTileData &tile : tiles) {
        const QString label = tile.label.toUpper();
        const QFontMetricsF fm(Theme::font(context, Theme::mt(context).figureLabel, label));
        KpiHeaderMeasure m;
        m.labelWidth = fm.horizontalAdvance(label);
        layout.headerHeight = std::max(layout.headerHeight, fm.height());
        if (tile.delta) {
            const QSizeF pill = RudodazaDeltaPill::naturalSize(context, tile.delta->text);
            layout.headerHeight = std::max(layout.headerHeight, pill.height());
            m.pillWidth = pill.width();
        }
        rows << m;
    }
    layout.stackDeltas = rudodazaKpiDeltasStack(rows, tileWidth);
    return layout;
}

} // namespace orvik
