#include "presentation/features/calendar/widgets/operatory_day_grid.h"

#include "core/async/fire_and_forget.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/digits.h"
#include "core/utils/money.h"
#include "domain/entities/confirmation_status.h"
#include "domain/entities/visit_status.h"
#include "l10n/areas/kit_texts.h"
#include "l10n/areas/schedule_texts.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/readable_colour.h"
#include "presentation/shared/kit/visit_status_visuals.h"
#include "presentation/shared/theme/material_icon.h"
#include "presentation/shared/theme/modal_layer.h"
#include "presentation/shared/theme/theme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <map>

namespace orvik {

namespace {

constexpr int kLongPressMs = 500;
constexpr double kLiveFill = 0.18;
constexpr double kDraggedFill = 0.34;
constexpr double kGhostFill = 0.06;
constexpr double kGhostStripe = 0.5;
constexpr double kShade = 0.06;
constexpr double kHourLine = 0.2;
constexpr double kColumnLine = 0.3;
constexpr double kTabGround = 0.7;
constexpr double kTabBorder = 0.45;
constexpr double kGripOpacity = 0.5;
constexpr double kTextSlack = 0.01;
constexpr double kUnboundedLine = 1e6;

// The size of one text laid out with the font, at most `lines` lines and, when given, that wide; the layout
// is released at once.
QSizeF measure(const QFont &font, const QString &text, int lines = 1, double width = -1)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(width > 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double height = 0;
    double widest = 0;
    for (int i = 0; i < lines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // an unbounded line still needs a width to be laid out
        line.setLineWidth(width > 0 ? width : kUnboundedLine);
        line.setPosition(QPointF(0, height));
        height += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return {widest, height};
}

QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(float(colour.alphaF() * alpha));
    return colour;
}

QFont styled(const QWidget *w, const TextStyle &style, int weight = -1, const QString &text = QString())
{
    QFont f = Theme::font(w, style, text);
    if (weight > 0)
        f.setWeight(QFont::Weight(weight));
    return f;
}

void drawIcon(QPainter &p, const MaterialIcon &icon, const QRectF &box, const QColor &colour, double size)
{
    p.setFont(icon.font(size));
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, icon.glyph());
}

// The text cut with an ellipsis to the width, in the box, at the start edge.
void drawLine(QPainter &p, const QFont &font, const QColor &colour, const QRectF &box, const QString &text,
              Qt::LayoutDirection direction, bool strike = false)
{
    QFont f = font;
    f.setStrikeOut(strike);
    p.setFont(f);
    p.setPen(colour);
    const QString shown = QFontMetricsF(f).elidedText(text, Qt::ElideRight, std::max(0.0, box.width()));
    const Qt::Alignment align = (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    p.drawText(box, int(align) | Qt::TextSingleLine, shown);
}

// One block of the grid as assistive technology sees it.
class DayGridBlockAccessible final : public QAccessibleInterface {
public:
    DayGridBlockAccessible(DayGridCanvas *canvas, int position) : canvas_(canvas), position_(position) { }

    bool isValid() const override { return canvas_ && position_ < canvas_->focusOrder().size(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return canvas_ ? canvas_->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(canvas_.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? canvas_->accessibleNameOf(block()) : QString();
    }
    void setText(QAccessible::Text, const QString &) override { }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect r = canvas_->blockRect(block()).toAlignedRect();
        return QRect(canvas_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        s.focusable = true;
        s.focused = canvas_->hasFocus() && canvas_->focusedBlock() == block();
        return s;
    }

private:
    int block() const { return canvas_->focusOrder().at(position_); }
    QPointer<DayGridCanvas> canvas_;
    int position_;
};

class DayGridAccessible final : public QAccessibleWidget {
public:
    explicit DayGridAccessible(DayGridCanvas *canvas) : QAccessibleWidget(canvas, QAccessible::Grouping) { }

    int childCount() const override { return int(canvas()->focusOrder().size()); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= canvas()->focusOrder().size())
            return nullptr;
        auto &ids = blocks_[canvas()];
        if (!ids.contains(index))
            ids.insert(index, QAccessible::registerAccessibleInterface(new DayGridBlockAccessible(canvas(), index)));
        return QAccessible::accessibleInterface(ids.value(index));
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto &ids = blocks_[canvas()];
        for (auto it = ids.constBegin(); it != ids.constEnd(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const int block = canvas()->blockAt(canvas()->mapFromGlobal(QPoint(x, y)));
        const int position = int(canvas()->focusOrder().indexOf(block));
        return position >= 0 ? child(position) : nullptr;
    }

    static void forget(DayGridCanvas *canvas)
    {
        const auto it = blocks_.find(canvas);
        if (it == blocks_.end())
            return;
        for (const QAccessible::Id id : it->second)
            QAccessible::deleteAccessibleInterface(id);
        blocks_.erase(it);
    }

private:
    DayGridCanvas *canvas() const { return static_cast<DayGridCanvas *>(widget()); }
    static inline std::map<const DayGridCanvas *, QMap<int, QAccessible::Id>> blocks_;
};

QAccessibleInterface *dayGridAccessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("orvik::DayGridCanvas") && object && object->isWidgetType())
        return new DayGridAccessible(static_cast<DayGridCanvas *>(object));
    return nullptr;
}

} // namespace

// --- the time axis ---

DayGridAxis::DayGridAxis(OperatoryDayGrid *grid, QWidget *parent) : QWidget(parent), grid_(grid)
{
    setObjectName(QStringLiteral("dayGridAxis"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QStringList DayGridAxis::labels() const
{
    QStringList all;
    for (int h : grid_->plan().hours)
        all << grid_->hourLabel(h);
    return all;
}

QRectF DayGridAxis::labelBox(int index) const
{
    const DayGridPlan &plan = grid_->plan();
    const int h = plan.hours.at(index);
    const double top = plan.headerHeight + plan.yOfMinute(h * 60) - grid_->labelHeight() / 2;
    const double w = grid_->axisWidth() - dayGrid::labelInset;
    // the label stands against the end edge, the side of the columns
    const double x = layoutDirection() == Qt::RightToLeft ? dayGrid::labelInset : 0;
    return QRectF(x, top, w, grid_->labelHeight());
}

QSize DayGridAxis::sizeHint() const
{
    const DayGridPlan &plan = grid_->plan();
    return QSize(int(grid_->axisWidth()), int(std::ceil(plan.headerHeight + plan.gridHeight + grid_->bottomPad())));
}

void DayGridAxis::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const RudodazaColors &c = Theme::mc(this);
    QFont f = styled(this, Theme::mt(this).meta);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.2);
    p.setFont(f);
    p.setPen(c.inkSoft);
    const QStringList all = labels();
    const Qt::Alignment end = layoutDirection() == Qt::RightToLeft ? Qt::AlignLeft : Qt::AlignRight;
    for (int i = 0; i < all.size(); ++i)
        p.drawText(labelBox(i), int(end | Qt::AlignVCenter) | Qt::TextSingleLine, all.at(i));
}

// --- the columns ---

DayGridCanvas::DayGridCanvas(OperatoryDayGrid *grid, QWidget *parent) : QWidget(parent), grid_(grid)
{
    static const bool installed = [] {
        QAccessible::installFactory(dayGridAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("dayGridCanvas"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    longPress_.setSingleShot(true);
    longPress_.setInterval(kLongPressMs);
    connect(&longPress_, &QTimer::timeout, this, &DayGridCanvas::onLongPress);
}

QSize DayGridCanvas::sizeHint() const
{
    const DayGridPlan &plan = grid_->plan();
    return QSize(int(std::ceil(plan.rowWidth)),
                 int(std::ceil(plan.headerHeight + plan.gridHeight + grid_->bottomPad())));
}

QRectF DayGridCanvas::toView(const QRectF &logical) const
{
    if (layoutDirection() != Qt::RightToLeft)
        return logical;
    return QRectF(width() - logical.right(), logical.top(), logical.width(), logical.height());
}

QRectF DayGridCanvas::columnRect(int column) const
{
    const DayGridPlan &plan = grid_->plan();
    const DayGridColumn &col = plan.columns.at(column);
    return toView(QRectF(col.x, plan.headerHeight, col.width, plan.gridHeight));
}

QRectF DayGridCanvas::blockRect(int block) const
{
    const DayGridPlan &plan = grid_->plan();
    const DayGridBlock &b = plan.blocks.at(block);
    const DayGridColumn &col = plan.columns.at(b.column);
    const QRectF box = block == dragged_ ? draggedBox(plan, b, resizing_, dragDistance_) : b.box;
    return toView(box.translated(col.x, plan.headerHeight));
}

QRectF DayGridCanvas::ghostTabRect(int block) const
{
    const QRectF r = blockRect(block);
    const double h = std::min(r.height(), dayGrid::tabHeight);
    const double x = layoutDirection() == Qt::RightToLeft ? r.left() : r.right() - dayGrid::tabWidth;
    return QRectF(x, r.top(), dayGrid::tabWidth, h);
}

QRectF DayGridCanvas::moveHandleRect(int block) const
{
    const QRectF r = blockRect(block);
    const double size = dayGrid::handleIcon;
    const double top = r.top() + tokens::space::xxs;
    const double x = layoutDirection() == Qt::RightToLeft ? r.left() + dayGrid::bodyInset
                                                          : r.right() - dayGrid::bodyInset - size;
    return QRectF(x, top, size, size);
}

QRectF DayGridCanvas::resizeStripRect(int block) const
{
    const QRectF r = blockRect(block);
    return QRectF(r.left(), r.bottom() - dayGrid::resizeStrip, r.width(), dayGrid::resizeStrip);
}

int DayGridCanvas::columnAt(const QPointF &point) const
{
    const DayGridPlan &plan = grid_->plan();
    for (int c = 0; c < plan.columns.size(); ++c)
        if (columnRect(c).contains(point))
            return c;
    return -1;
}

int DayGridCanvas::blockAt(const QPointF &point) const
{
    const DayGridPlan &plan = grid_->plan();
    if (dragged_ >= 0 && blockRect(dragged_).contains(point))
        return dragged_;
    // live blocks lie over the ghosts; later ones over earlier ones
    for (int pass = 0; pass < 2; ++pass)
        for (int i = int(plan.blocks.size()) - 1; i >= 0; --i) {
            const DayGridBlock &b = plan.blocks.at(i);
            if (b.ghost != (pass == 1) || b.inert)
                continue;
            const QRectF hit = b.ghost ? ghostTabRect(i) : blockRect(i);
            if (hit.contains(point))
                return i;
        }
    return -1;
}

QString DayGridCanvas::accessibleNameOf(int block) const
{
    const auto kit = KitTexts::of(this);
    const DayGridBlock &b = grid_->plan().blocks.at(block);
    const Appointment &a = grid_->appointments().at(b.appointment);
    const bool fa = grid_->persian();
    const QString name = appointmentPatientName(a, a.patientId);
    if (b.ghost)
        return joinParts({name, VisitStatusVisuals::label(*kit, offStatusOf(a))}, fa);
    QStringList parts{name, VisitStatusVisuals::label(*kit, a.visitStatus), grid_->timeLabel(a.startTime.time())};
    if (a.providerId && grid_->providers().contains(*a.providerId))
        parts << grid_->providers().value(*a.providerId).name;
    return joinParts(parts, fa);
}

int DayGridCanvas::focusedBlock() const
{
    return focus_ >= 0 && focus_ < focusOrder_.size() ? focusOrder_.at(focus_) : -1;
}

void DayGridCanvas::planChanged()
{
    const DayGridPlan &plan = grid_->plan();
    focusOrder_ = plan.focusOrder();
    if (focus_ >= focusOrder_.size())
        focus_ = focusOrder_.isEmpty() ? -1 : int(focusOrder_.size()) - 1;
    // a drag whose block went away ends with it
    if (dragged_ >= plan.blocks.size())
        cancelDrag();
    DayGridAccessible::forget(this);
    setFixedSize(sizeHint());
    update();
}

void DayGridCanvas::paintHeader(QPainter &p, int column) const
{
    const DayGridPlan &plan = grid_->plan();
    const DayGridColumn &col = plan.columns.at(column);
    const RudodazaColors &c = Theme::mc(this);
    const QRectF box = toView(QRectF(col.x, 0, col.width, plan.headerHeight))
                           .adjusted(tokens::space::xxs, 0, -tokens::space::xxs, 0);
    if (col.chair.listed) {
        const QFont f = styled(this, Theme::mt(this).labelStrong, -1, col.chair.name);
        p.setFont(f);
        p.setPen(c.ink);
        p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine,
                   QFontMetricsF(f).elidedText(col.chair.name, Qt::ElideRight, box.width()));
        return;
    }
    const QString text = grid_->unlistedHeader(col.chair.name);
    p.setFont(styled(this, Theme::mt(this).meta, -1, text));
    p.setPen(c.inkSoft);
    p.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, text);
}

void DayGridCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const DayGridPlan &plan = grid_->plan();
    const RudodazaColors &c = Theme::mc(this);
    const QColor onSurface = c.ink;
    for (int col = 0; col < plan.columns.size(); ++col) {
        const DayGridColumn &column = plan.columns.at(col);
        paintHeader(p, col);
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(onSurface, kShade));
        for (const GridSlot &s : column.shaded)
            p.drawRect(toView(QRectF(column.x, plan.headerHeight + plan.yOfMinute(s.startMin), column.width,
                                     std::max(0, s.endMin - s.startMin) * DayGridGeometry::pixelsPerMinute)));
        p.setBrush(withAlpha(c.border, kHourLine));
        for (int h : plan.hours) {
            const double y = std::floor(plan.headerHeight + plan.yOfMinute(h * 60));
            p.drawRect(toView(QRectF(column.x, y, column.width, tokens::size::hairline)));
        }
        p.setBrush(withAlpha(c.border, kColumnLine));
        p.drawRect(toView(QRectF(column.x, 0, tokens::size::hairline, plan.headerHeight + plan.gridHeight)));
        for (int b : column.paintOrder)
            if (b != dragged_)
                paintBlock(p, b, blockRect(b));
    }
    if (dragged_ >= 0)
        paintBlock(p, dragged_, blockRect(dragged_));
}

void DayGridCanvas::paintBlock(QPainter &p, int block, const QRectF &box) const
{
    const DayGridBlock &b = grid_->plan().blocks.at(block);
    const Appointment &a = grid_->appointments().at(b.appointment);
    const RudodazaColors &c = Theme::mc(this);
    const QColor status = VisitStatusVisuals::color(this, a.visitStatus);
    QColor stripe = status;
    if (a.providerId && grid_->providers().contains(*a.providerId)) {
        const Provider &provider = grid_->providers().value(*a.providerId);
        if (provider.colorValue)
            stripe = QColor::fromRgba(*provider.colorValue);
    }
    const bool dragged = block == dragged_;
    QPainterPath shape;
    shape.addRoundedRect(box, tokens::radius::sm, tokens::radius::sm);
    p.save();
    p.setPen(Qt::NoPen);
    if (b.ghost) {
        p.setBrush(withAlpha(status, kGhostFill));
        stripe = withAlpha(status, kGhostStripe);
    } else {
        if (dragged) {
            // the lifted block's shadow
            QPainterPath shadow;
            shadow.addRoundedRect(box.translated(0, tokens::space::micro), tokens::radius::sm, tokens::radius::sm);
            p.fillPath(shadow, withAlpha(QColor(Qt::black), kLiveFill));
        }
        p.setBrush(compositeOver(withAlpha(status, dragged ? kDraggedFill : kLiveFill), c.canvas));
    }
    p.drawPath(shape);
    p.setClipPath(shape);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF stripeBox(rtl ? box.right() - dayGrid::stripe : box.left(), box.top(), dayGrid::stripe, box.height());
    p.fillRect(stripeBox, stripe);
    const bool canMove = bool(grid_->callbacks().onMove);
    if (b.ghost) {
        if (!b.inert) {
            const double start = dayGrid::ghostBodyInset;
            const QRectF body = box.adjusted(rtl ? 0 : start, 0, rtl ? -start : 0, 0);
            paintBody(p, block, body, true, false);
            paintGhostTab(p, block);
        }
    } else {
        paintBody(p, block, box, false, canMove);
        if (canMove && box.height() >= dayGrid::gripShownFrom) {
            const double x = rtl ? box.left() + dayGrid::gripInsetEnd
                                 : box.right() - dayGrid::gripInsetEnd - dayGrid::gripWidth;
            QPainterPath grip;
            grip.addRoundedRect(QRectF(x, box.bottom() - dayGrid::gripInsetBottom - dayGrid::gripHeight,
                                       dayGrid::gripWidth, dayGrid::gripHeight),
                                tokens::radius::bar, tokens::radius::bar);
            p.fillPath(grip, withAlpha(c.inkSoft, kGripOpacity));
        }
    }
    p.restore();
    if (hasFocus() && focusedBlock() == block) {
        p.save();
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(c.brandDeep, tokens::stroke::ring));
        const QRectF ring = b.ghost ? ghostTabRect(block) : box;
        p.drawRoundedRect(ring.adjusted(1, 1, -1, -1), tokens::radius::sm, tokens::radius::sm);
        p.restore();
    }
}

void DayGridCanvas::paintGhostTab(QPainter &p, int block) const
{
    const DayGridBlock &b = grid_->plan().blocks.at(block);
    const Appointment &a = grid_->appointments().at(b.appointment);
    const RudodazaColors &c = Theme::mc(this);
    const QString off = offStatusOf(a);
    const QColor tone = readableOn(VisitStatusVisuals::color(this, off), c.canvas, kGhostFill);
    const QRectF tab = ghostTabRect(block).adjusted(dayGrid::tabPad, dayGrid::tabPad, -dayGrid::tabPad,
                                                    -dayGrid::tabPad);
    QPainterPath box;
    box.addRoundedRect(tab, tokens::radius::xs, tokens::radius::xs);
    p.fillPath(box, withAlpha(c.canvas, kTabGround));
    p.setPen(QPen(withAlpha(tone, kTabBorder), tokens::size::hairline));
    p.setBrush(Qt::NoBrush);
    p.drawPath(box);
    drawIcon(p, VisitStatusVisuals::icon(off), tab, tone, tokens::size::iconXxs);
}

void DayGridCanvas::paintBody(QPainter &p, int block, const QRectF &area, bool ghost, bool withHandle) const
{
    const DayGridBlock &b = grid_->plan().blocks.at(block);
    const Appointment &a = grid_->appointments().at(b.appointment);
    const RudodazaColors &c = Theme::mc(this);
    const RudodazaText &t = Theme::mt(this);
    const auto kit = KitTexts::of(this);
    const bool rtl = layoutDirection() == Qt::RightToLeft;

    const QString name = appointmentPatientName(a, a.patientId);
    const QString statusText = VisitStatusVisuals::label(*kit, a.visitStatus);
    const QString time = grid_->timeLabel(a.startTime.time());
    std::optional<Provider> provider;
    if (a.providerId && grid_->providers().contains(*a.providerId))
        provider = grid_->providers().value(*a.providerId);
    const QFont nameFont = styled(this, t.label, QFont::Bold, name);
    const QFont statusFont = styled(this, t.label, QFont::DemiBold, statusText);
    const QFont timeFont = styled(this, t.meta, -1, time);
    const QFont providerFont = styled(this, t.meta, -1, provider ? provider->name : QString());

    const double w = area.width() - 2 * dayGrid::bodyInset;
    const bool trailing = withHandle || ghost;
    const bool badge = a.seriesId.has_value() && w >= dayGrid::seriesBadgeFrom;
    double row = measure(nameFont, name).height();
    if (trailing)
        row = std::max(row, ghost ? dayGrid::ghostTrailingHeight : dayGrid::handleIcon);
    if (badge)
        row = std::max(row, dayGrid::seriesBadge);
    row = std::max(row, dayGrid::confirmationDot);
    QList<double> heights{row, measure(statusFont, statusText).height(), measure(timeFont, time).height()};
    if (provider)
        heights << measure(providerFont, provider->name).height();

    const double H = area.height();
    double pad = tokens::space::xxs;
    int n = linesThatFit(heights, H - 2 * pad);
    for (double q : {2.0, 1.0}) {
        const int atQ = linesThatFit(heights, H - 2 * q);
        if (row <= H - 2 * pad + kTextSlack && atQ <= n)
            continue;
        pad = q;
        n = atQ;
    }
    const QRectF inner = area.adjusted(dayGrid::bodyInset, pad, -dayGrid::bodyInset, -pad);
    if (inner.width() <= 0 || inner.height() <= 0)
        return;

    p.save();
    // the name row, shrunk to the block when even it does not fit
    const double rowScale = row > inner.height() ? inner.height() / row : 1.0;
    p.translate(rtl ? inner.right() : inner.left(), inner.top());
    p.scale(rowScale, rowScale);
    const double rowWidth = inner.width() / rowScale;
    double endUsed = 0;
    const auto endBox = [&](double width, double height) {
        endUsed += width;
        const double x = rtl ? -rowWidth + endUsed - width : rowWidth - endUsed;
        return QRectF(x, (row - height) / 2, width, height);
    };
    if (trailing) {
        const double tw = ghost ? dayGrid::ghostTrailingWidth : dayGrid::handleIcon;
        const QRectF handle = endBox(tw, ghost ? dayGrid::ghostTrailingHeight : dayGrid::handleIcon);
        if (withHandle)
            drawIcon(p, MaterialIcon{QStringLiteral("drag_indicator")}, handle, c.inkSoft, dayGrid::handleIcon);
        endUsed += tokens::space::micro;
    }
    const QRectF dot = endBox(dayGrid::confirmationDot, dayGrid::confirmationDot);
    p.setPen(Qt::NoPen);
    p.setBrush(VisitStatusVisuals::confirmationColor(this, a.confirmationStatus));
    p.drawEllipse(dot);
    if (badge) {
        endUsed += tokens::space::xxs;
        drawIcon(p, MaterialIcon{QStringLiteral("repeat")}, endBox(dayGrid::seriesBadge, dayGrid::seriesBadge),
                 c.inkMuted, dayGrid::seriesBadge);
    }
    const double nameWidth = std::max(0.0, rowWidth - endUsed - tokens::space::micro);
    const QRectF nameBox(rtl ? -rowWidth + endUsed + tokens::space::micro : 0, 0, nameWidth, row);
    drawLine(p, nameFont, ghost ? c.inkMuted : c.ink, nameBox, name, layoutDirection(), ghost);
    p.restore();

    double y = inner.top() + std::min(row, inner.height());
    const QColor statusColour =
        readableOn(VisitStatusVisuals::color(this, a.visitStatus), c.canvas, ghost ? kGhostFill : kLiveFill);
    struct Line {
        QFont font;
        QColor colour;
        QString text;
    };
    QList<Line> lines{{statusFont, statusColour, statusText}, {timeFont, c.inkSoft, time}};
    if (provider)
        lines.append({providerFont, provider->colorValue ? QColor::fromRgba(*provider->colorValue) : c.inkSoft,
                      provider->name});
    for (int i = 0; i < n - 1 && i < lines.size(); ++i) {
        const double h = heights.at(i + 1);
        drawLine(p, lines.at(i).font, lines.at(i).colour, QRectF(inner.left(), y, inner.width(), h), lines.at(i).text,
                 layoutDirection());
        y += h;
    }
}

// --- gestures ---

void DayGridCanvas::startDrag(int block, bool resizing)
{
    dragged_ = block;
    resizing_ = resizing;
    dragDistance_ = 0;
    emit dragStateChanged(true);
    update();
}

void DayGridCanvas::updateDrag(double dy)
{
    if (dragged_ < 0)
        return;
    // only the block's old and new places are painted again
    const QRectF before = blockRect(dragged_);
    dragDistance_ += dy;
    const int slack = tokens::space::xs;
    update(before.united(blockRect(dragged_)).toAlignedRect().adjusted(-slack, -slack, slack, slack));
}

void DayGridCanvas::cancelDrag()
{
    const bool was = dragged_ >= 0;
    dragged_ = -1;
    resizing_ = false;
    dragDistance_ = 0;
    if (was)
        emit dragStateChanged(false);
    update();
}

void DayGridCanvas::commitDrag()
{
    const auto onMove = grid_->callbacks().onMove;
    const double distance = dragDistance_;
    const bool resizing = resizing_;
    const int block = dragged_;
    cancelDrag();
    if (!onMove || block < 0 || std::abs(distance) < 1)
        return;
    const DayGridPlan &plan = grid_->plan();
    const DayGridBlock &b = plan.blocks.at(block);
    const GridSlot moved = resizing ? plan.geometry().resizeEnd(b.slot, distance) : plan.geometry().move(b.slot, distance);
    if (moved == b.slot)
        return;
    const Appointment appointment = grid_->appointments().at(b.appointment);
    onMove(appointment, dayGridDateAtMinute(grid_->date(), moved.startMin),
           dayGridDateAtMinute(grid_->date(), moved.endMin));
}

void DayGridCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPointF point = event->position();
    pressPoint_ = point;
    longPressed_ = false;
    pressed_ = blockAt(point);
    if (pressed_ >= 0) {
        const int position = int(focusOrder_.indexOf(pressed_));
        if (position >= 0)
            focus_ = position;
        const DayGridBlock &b = grid_->plan().blocks.at(pressed_);
        if (!b.ghost && grid_->callbacks().onMove) {
            if (resizeStripRect(pressed_).contains(point)) {
                dragOrigin_ = point.y();
                startDrag(pressed_, true);
                return;
            }
            if (moveHandleRect(pressed_).contains(point)) {
                dragOrigin_ = point.y();
                startDrag(pressed_, false);
                return;
            }
        }
        longPress_.start();
    }
    update();
}

void DayGridCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF point = event->position();
    if (dragged_ >= 0) {
        updateDrag(point.y() - dragOrigin_);
        dragOrigin_ = point.y();
        return;
    }
    if (longPress_.isActive() && (point - pressPoint_).manhattanLength() > QApplication::startDragDistance())
        longPress_.stop();
    const int over = blockAt(point);
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (over >= 0) {
        shape = Qt::PointingHandCursor;
        if (!grid_->plan().blocks.at(over).ghost && grid_->callbacks().onMove) {
            if (resizeStripRect(over).contains(point))
                shape = Qt::SizeVerCursor;
            else if (moveHandleRect(over).contains(point))
                shape = Qt::SizeAllCursor;
        }
    }
    setCursor(shape);
}

void DayGridCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    longPress_.stop();
    if (dragged_ >= 0) {
        updateDrag(event->position().y() - dragOrigin_);
        commitDrag();
        return;
    }
    const int pressed = pressed_;
    pressed_ = -1;
    if (longPressed_) {
        longPressed_ = false;
        return;
    }
    const QPointF point = event->position();
    if ((point - pressPoint_).manhattanLength() > QApplication::startDragDistance())
        return;
    if (pressed >= 0 && blockAt(point) == pressed) {
        const Appointment a = grid_->appointments().at(grid_->plan().blocks.at(pressed).appointment);
        if (grid_->callbacks().onOpen)
            grid_->callbacks().onOpen(a);
        return;
    }
    const int column = columnAt(point);
    if (pressed < 0 && column >= 0)
        grid_->tapEmpty(column, point.y() - grid_->plan().headerHeight);
}

void DayGridCanvas::onLongPress()
{
    if (pressed_ < 0)
        return;
    longPressed_ = true;
    grid_->pickStatusFor(pressed_);
}

bool DayGridCanvas::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        update();
    return QWidget::event(event);
}

void DayGridCanvas::moveFocus(int step)
{
    focus_ = std::clamp(focus_ + step, 0, int(focusOrder_.size()) - 1);
    const int block = focusedBlock();
    if (block >= 0) {
        const QRect r = blockRect(block).toAlignedRect();
        if (auto *h = grid_->horizontalScroll())
            h->ensureVisible(r.center().x(), r.center().y(), r.width() / 2, 0);
        if (auto *v = grid_->verticalScroll()) {
            const QPoint inBody = mapTo(v->widget(), r.center());
            v->ensureVisible(inBody.x(), inBody.y(), 0, r.height() / 2);
        }
    }
    announceFocus();
    update();
}

void DayGridCanvas::announceFocus()
{
    if (!QAccessible::isActive() || focus_ < 0)
        return;
    QAccessibleInterface *me = QAccessible::queryAccessibleInterface(this);
    if (QAccessibleInterface *child = me ? me->child(focus_) : nullptr) {
        QAccessibleEvent focus(child, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

bool DayGridCanvas::focusNextPrevChild(bool next)
{
    // Tab walks the blocks in chair order before it leaves the grid
    if (!focusOrder_.isEmpty() && hasFocus()) {
        const int target = focus_ + (next ? 1 : -1);
        if (target >= 0 && target < focusOrder_.size()) {
            moveFocus(next ? 1 : -1);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

void DayGridCanvas::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (!focusOrder_.isEmpty()) {
        if (event->reason() == Qt::BacktabFocusReason)
            focus_ = int(focusOrder_.size()) - 1;
        else if (event->reason() == Qt::TabFocusReason || focus_ < 0)
            focus_ = 0;
        moveFocus(0);
    }
    update();
}

void DayGridCanvas::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void DayGridCanvas::keyPressEvent(QKeyEvent *event)
{
    const int block = focusedBlock();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (block >= 0 && grid_->callbacks().onOpen)
            grid_->callbacks().onOpen(grid_->appointments().at(grid_->plan().blocks.at(block).appointment));
        return;
    case Qt::Key_Menu:
        if (block >= 0)
            grid_->pickStatusFor(block);
        return;
    case Qt::Key_F10:
        if (event->modifiers() & Qt::ShiftModifier) {
            if (block >= 0)
                grid_->pickStatusFor(block);
            return;
        }
        break;
    case Qt::Key_Down:
    case Qt::Key_Right: moveFocus(1); return;
    case Qt::Key_Up:
    case Qt::Key_Left: moveFocus(-1); return;
    case Qt::Key_Escape:
        if (dragged_ >= 0) {
            cancelDrag();
            return;
        }
        break;
    default: break;
    }
    QWidget::keyPressEvent(event);
}

// --- the grid ---

OperatoryDayGrid::OperatoryDayGrid(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("operatoryDayGrid"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    closed_ = new QWidget(this);
    closed_->setObjectName(QStringLiteral("dayGridClosedNotice"));
    closed_->setAutoFillBackground(true);
    auto *notice = new QHBoxLayout(closed_);
    notice->setContentsMargins(tokens::space::md, tokens::space::xs, tokens::space::md, tokens::space::xs);
    notice->setSpacing(tokens::space::xs);
    auto *busy = new QLabel(closed_);
    busy->setObjectName(QStringLiteral("dayGridClosedIcon"));
    closedText_ = new QLabel(closed_);
    closedText_->setObjectName(QStringLiteral("dayGridClosedText"));
    closedText_->setWordWrap(true);
    notice->addWidget(busy);
    notice->addWidget(closedText_, 1);
    Theme::follow(closed_, [this, busy] {
        const RudodazaColors &c = Theme::mc(this);
        QPalette pal = closed_->palette();
        pal.setColor(QPalette::Window, c.surfaceSunken);
        closed_->setPalette(pal);
        busy->setPixmap(MaterialIcon{QStringLiteral("event_busy")}
                            .icon(c.inkMuted, tokens::size::iconXs)
                            .pixmap(tokens::size::iconXs, tokens::size::iconXs));
        Theme::applyStyle(closedText_, Theme::mt(this).meta, c.inkSoft);
    });
    closed_->hide();
    column->addWidget(closed_);

    vertical_ = new QScrollArea(this);
    vertical_->setObjectName(QStringLiteral("dayGridVertical"));
    vertical_->setFrameShape(QFrame::NoFrame);
    vertical_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vertical_->setWidgetResizable(true);
    body_ = new QWidget;
    body_->setObjectName(QStringLiteral("dayGridBody"));
    auto *row = new QHBoxLayout(body_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    axis_ = new DayGridAxis(this, body_);
    row->addWidget(axis_, 0, Qt::AlignTop);
    horizontal_ = new QScrollArea(body_);
    horizontal_->setObjectName(QStringLiteral("dayGridHorizontal"));
    horizontal_->setFrameShape(QFrame::NoFrame);
    horizontal_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    horizontal_->setWidgetResizable(false);
    horizontal_->setAlignment(Qt::AlignTop | Qt::AlignLeading);
    canvas_ = new DayGridCanvas(this);
    horizontal_->setWidget(canvas_);
    row->addWidget(horizontal_, 1, Qt::AlignTop);
    vertical_->setWidget(body_);
    column->addWidget(vertical_, 1);
    for (QScrollArea *area : {vertical_, horizontal_}) {
        area->viewport()->setAutoFillBackground(false);
        area->viewport()->installEventFilter(this);
        area->horizontalScrollBar()->installEventFilter(this);
        area->verticalScrollBar()->installEventFilter(this);
    }
    body_->setAutoFillBackground(false);
    connect(canvas_, &DayGridCanvas::dragStateChanged, this, [this](bool dragging) {
        scrollLocked_ = dragging;
        for (QScrollArea *area : {vertical_, horizontal_}) {
            area->horizontalScrollBar()->setEnabled(!dragging);
            area->verticalScrollBar()->setEnabled(!dragging);
        }
    });
    retranslate();
    rebuild();
}

bool OperatoryDayGrid::eventFilter(QObject *watched, QEvent *event)
{
    // while a block is dragged the grid holds still under it
    if (scrollLocked_ && (event->type() == QEvent::Wheel || event->type() == QEvent::Gesture))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool OperatoryDayGrid::persian() const
{
    const auto texts = ScheduleTexts::of(this);
    return texts && isPersian(*texts);
}

QString OperatoryDayGrid::timeLabel(const QTime &time) const
{
    return localDigits(time.toString(QStringLiteral("HH:mm")), persian());
}

QString OperatoryDayGrid::hourLabel(int hour) const
{
    return timeLabel(QTime(hour % 24, 0));
}

QString OperatoryDayGrid::unlistedHeader(const QString &chair) const
{
    const auto texts = ScheduleTexts::of(this);
    return chair + (texts ? texts->dayGridUnlistedChair() : QString());
}

void OperatoryDayGrid::setDay(const QDate &date, const QList<Appointment> &appointments,
                              const QMap<QString, Provider> &providers, const DayGridClinic &clinic)
{
    date_ = date;
    appointments_ = appointments;
    providers_ = providers;
    clinic_ = clinic;
    rebuild();
}

void OperatoryDayGrid::setCallbacks(DayGridCallbacks callbacks)
{
    callbacks_ = std::move(callbacks);
    canvas_->cancelDrag();
    canvas_->update();
}

void OperatoryDayGrid::rebuild()
{
    const QFont header = Theme::font(this, Theme::mt(this).meta);
    plan_ = planDayGrid(date_, appointments_, clinic_, [this, &header](const QString &chair) {
        return measure(header, unlistedHeader(chair), dayGrid::headerLines, dayGrid::headerTextWidth).height();
    });
    QFont axisFont = Theme::font(this, Theme::mt(this).meta);
    axisFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.2);
    double widest = 0;
    labelHeight_ = 0;
    for (int h : plan_.hours) {
        const QSizeF size = measure(axisFont, hourLabel(h));
        widest = std::max(widest, size.width());
        labelHeight_ = std::max(labelHeight_, size.height());
    }
    axisWidth_ = std::max(std::ceil(widest + dayGrid::axisPad), dayGrid::axisMin);
    bottomPad_ = std::max(labelHeight_ / 2 + 2, double(tokens::space::xs));
    closed_->setVisible(plan_.normallyClosed);
    axis_->setFixedSize(axis_->sizeHint());
    canvas_->planChanged();
    horizontal_->setFixedHeight(canvas_->height() + horizontal_->horizontalScrollBar()->sizeHint().height());
    axis_->update();
}

void OperatoryDayGrid::retranslate()
{
    const auto texts = ScheduleTexts::of(this);
    if (texts)
        closedText_->setText(texts->dayGridClosedDay());
}

void OperatoryDayGrid::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        rebuild();
    } else if (Theme::restyles(event->type())) {
        rebuild();
    }
}

void OperatoryDayGrid::tapEmpty(int column, double y)
{
    if (!callbacks_.onEmptySlotTap || column < 0 || column >= plan_.columns.size())
        return;
    const DayGridColumn &col = plan_.columns.at(column);
    if (!col.chair.listed)
        return;
    const int minute = plan_.geometry().snappedStartForY(y);
    callbacks_.onEmptySlotTap(dayGridDateAtMinute(date_, minute), col.chair.name);
}

void OperatoryDayGrid::pickStatusFor(int block)
{
    if (!callbacks_.onStatusChange || block < 0 || block >= plan_.blocks.size())
        return;
    const Appointment appointment = appointments_.at(plan_.blocks.at(block).appointment);
    fireAndForget([](QPointer<OperatoryDayGrid> self, Appointment visit) -> QCoro::Task<> {
        auto asking = pickStatus(self, visit.visitStatus);
        const std::optional<QString> picked = co_await std::move(asking);
        if (!self || !picked || *picked == visit.visitStatus || !self->callbacks_.onStatusChange)
            co_return;
        self->callbacks_.onStatusChange(visit, *picked);
    }(QPointer<OperatoryDayGrid>(this), appointment),
                  QStringLiteral("DayGrid"), QStringLiteral("status picker"));
}

QCoro::Task<std::optional<QString>> OperatoryDayGrid::pickStatus(QWidget *context, QString current)
{
    const auto kit = KitTexts::of(context);
    auto *content = new QWidget(context);
    content->setObjectName(QStringLiteral("visitStatusSheet"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(tokens::space::xs, tokens::space::xs, tokens::space::xs, tokens::space::lg);
    column->setSpacing(0);
    const QStringList order{VisitStatus::scheduled, VisitStatus::confirmed,  VisitStatus::arrived,
                            VisitStatus::inChair,   VisitStatus::completed,  VisitStatus::checkedOut,
                            VisitStatus::noShow,    VisitStatus::cancelled};
    for (const QString &status : order) {
        auto *row = new QHBoxLayout;
        row->setSpacing(tokens::space::xs);
        auto *button = new TextButton(VisitStatusVisuals::label(*kit, status), content,
                                      VisitStatusVisuals::icon(status), tokens::size::iconSm);
        button->setObjectName(QStringLiteral("status_") + status);
        button->setMinimumHeight(tokens::size::rowHeightCompact);
        Theme::follow(button, [button, status] {
            button->setIcon(VisitStatusVisuals::icon(status).icon(VisitStatusVisuals::color(button, status),
                                                                   tokens::size::iconSm, button->layoutDirection()));
        });
        QObject::connect(button, &QPushButton::clicked, content, [content, status] {
            ModalLayer::of(content).close(content->parentWidget(), QVariant(status));
        });
        row->addWidget(button, 1);
        if (status == current) {
            auto *check = new QLabel(content);
            check->setObjectName(QStringLiteral("statusChosen"));
            Theme::follow(check, [check] {
                check->setPixmap(MaterialIcon{QStringLiteral("check")}
                                     .icon(Theme::mc(check).brand, tokens::size::iconSm)
                                     .pixmap(tokens::size::iconSm, tokens::size::iconSm));
            });
            row->addWidget(check);
        }
        column->addLayout(row);
    }
    auto showing = showGlassModalSheet(context, content);
    const std::optional<QVariant> answer = co_await std::move(showing);
    if (!answer || !answer->isValid())
        co_return std::nullopt;
    co_return answer->toString();
}

} // namespace orvik
