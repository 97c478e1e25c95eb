#include "presentation/features/chart/widgets/chart_arches.h"

#include "presentation/features/chart/widgets/chart_catalogue.h"
#include "core/theme/theme_tokens.h"
#include "l10n/areas/chart_texts.h"
#include "presentation/features/chart/rules/tooth_drawing.h"
#include "presentation/features/chart/widgets/tooth_widget.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/material_icon.h"
#include "presentation/shared/theme/theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleHints>
#include <QTimer>
#include <QToolButton>
#include <QTouchEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace orvik {

namespace {

constexpr double fitLimit = 1100; // the widest a fit arch grows
constexpr double unboundedToothShare = 54; // per tooth, when the width is not bounded
constexpr double zoomAreaInset = 8; // the chart area's padding at each end
constexpr double zoomBarInset = 16; // the available width is the area's less this
constexpr double archGap = 8; // between an arch and the divider
constexpr double columnNaturalHeight = 180;
constexpr double zoomEpsilon = 0.0001;

} // namespace

// --- one arch ---

ArchRow::ArchRow(QWidget *parent) : QWidget(parent)
{
    // the chart reads as the mouth does, whatever the language
    setLayoutDirection(Qt::LeftToRight);
    // labelled once placed under a catalogue, and again on a change of language
    Theme::follow(this, [this] { relabel(); });
}

void ArchRow::setInputs(ArchInputs inputs)
{
    const bool sameTeeth = inputs.teeth == inputs_.teeth;
    inputs_ = std::move(inputs);
    if (!sameTeeth) {
        // the teeth change only with the dentition shown (adult or child)
        qDeleteAll(teeth_);
        teeth_.clear();
        for (int tooth : inputs_.teeth) {
            auto *view = new ToothWidget(this);
            view->setObjectName(QStringLiteral("tooth%1").arg(tooth));
            connect(view, &ToothWidget::tapped, this, [this, tooth] { emit toothOpened(tooth); });
            connect(view, &ToothWidget::surfaceTapped, this,
                    [this, tooth](const QString &surface) { emit surfaceTapped(tooth, surface); });
            view->show();
            teeth_ << view;
        }
    }
    relabel();
    if (!sameTeeth) {
        updateGeometry();
        relayout();
    }
}

void ArchRow::relabel()
{
    const auto texts = chartCatalogueOf(this);
    const bool fa = texts && isPersian(*texts);
    for (int i = 0; i < teeth_.size(); ++i) {
        const int tooth = inputs_.teeth[i];
        ToothInputs in;
        in.tooth = tooth;
        in.label = chartToothText(tooth, inputs_.numbering, fa);
        in.records = inputs_.recordsByTooth.value(tooth);
        in.selected = inputs_.selected == tooth;
        in.surfaceTaps = inputs_.quick;
        in.height = toothLayout::archHeight;
        teeth_[i]->setInputs(std::move(in));
    }
}

void ArchRow::setFitToWidth(bool fit)
{
    if (fit_ == fit)
        return;
    fit_ = fit;
    updateGeometry();
    relayout();
}

void ArchRow::setScale(double scale)
{
    if (std::abs(scale - scale_) < 1e-9 && !fit_)
        return;
    scale_ = scale;
    updateGeometry();
    relayout();
}

double ArchRow::naturalHeight() const
{
    double height = toothLayout::midlineHeight;
    for (const ToothWidget *tooth : teeth_)
        height = std::max(height, tooth->naturalSize().height());
    return height;
}

double ArchRow::fitScaleFor(double width) const
{
    const double natural = naturalWidth();
    if (natural <= 0)
        return 1;
    const double bounded = width > 0 ? std::clamp(width, 0.0, fitLimit)
                                     : unboundedToothShare * inputs_.teeth.size() + zoomBarInset;
    return bounded / natural;
}

ToothWidget *ArchRow::toothView(int tooth) const
{
    const qsizetype index = inputs_.teeth.indexOf(tooth);
    return index >= 0 && index < teeth_.size() ? teeth_[index] : nullptr;
}

QRectF ArchRow::midlineRect() const
{
    double x = 0;
    const qsizetype half = inputs_.teeth.size() / 2;
    for (qsizetype i = 0; i < half; ++i)
        x += toothBoxWidth(inputs_.teeth[i]) + 2 * toothLayout::sidePadding;
    x += toothLayout::midlineGap;
    return QRectF(origin_ + x * scale_, 0, toothLayout::midlineWidth * scale_, toothLayout::midlineHeight * scale_);
}

void ArchRow::relayout()
{
    const double scaleBefore = scale_;
    const double originBefore = origin_;
    if (fit_)
        scale_ = fitScaleFor(width());
    origin_ = std::max(0.0, (width() - naturalWidth() * scale_) / 2);
    double x = 0;
    const qsizetype half = inputs_.teeth.size() / 2;
    for (qsizetype i = 0; i < teeth_.size(); ++i) {
        if (i == half)
            x += toothLayout::midlineWidth + 2 * toothLayout::midlineGap;
        ToothWidget *tooth = teeth_[i];
        tooth->setScale(scale_);
        const QSizeF natural = tooth->naturalSize();
        // edges rounded alike, so that neighbours never overlap and one tooth's repaint stays its own
        const int left = static_cast<int>(std::round(origin_ + x * scale_));
        const int right = static_cast<int>(std::round(origin_ + (x + natural.width()) * scale_));
        tooth->setGeometry(QRect(left, 0, right - left, static_cast<int>(std::ceil(natural.height() * scale_))));
        x += natural.width();
    }
    // only the midline is the row's own paint; the teeth repaint themselves when what they draw changes
    if (scale_ != scaleBefore || origin_ != originBefore)
        update();
}

QSize ArchRow::sizeHint() const
{
    const double scale = fit_ ? 1.0 : scale_;
    return QSize(static_cast<int>(std::ceil(naturalWidth() * scale)),
                 static_cast<int>(std::ceil(naturalHeight() * scale)));
}

QSize ArchRow::minimumSizeHint() const
{
    return fit_ ? QSize(0, heightForWidth(0)) : sizeHint();
}

int ArchRow::heightForWidth(int width) const
{
    return static_cast<int>(std::ceil(naturalHeight() * (fit_ ? fitScaleFor(width) : scale_)));
}

void ArchRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void ArchRow::paintEvent(QPaintEvent *)
{
    if (teeth_.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(midlineRect(), Theme::mc(this).borderStrong);
}

void ArchRow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (Theme::restyles(event->type()))
        relayout();
}

// --- both arches ---

ArchColumn::ArchColumn(QWidget *parent) : QWidget(parent)
{
    setLayoutDirection(Qt::LeftToRight);
    upper_ = new ArchRow(this);
    upper_->setObjectName(QStringLiteral("upperArch"));
    lower_ = new ArchRow(this);
    lower_->setObjectName(QStringLiteral("lowerArch"));
    for (ArchRow *row : {upper_, lower_}) {
        row->setFitToWidth(fit_);
        connect(row, &ArchRow::toothOpened, this, &ArchColumn::toothOpened);
        connect(row, &ArchRow::surfaceTapped, this, &ArchColumn::surfaceTapped);
    }
}

void ArchColumn::setArches(ArchInputs upper, ArchInputs lower)
{
    upper_->setInputs(std::move(upper));
    lower_->setInputs(std::move(lower));
    updateGeometry();
    relayout();
}

void ArchColumn::setFitToWidth(bool fit)
{
    fit_ = fit;
    upper_->setFitToWidth(fit);
    lower_->setFitToWidth(fit);
    updateGeometry();
    relayout();
}

void ArchColumn::setScale(double scale)
{
    scale_ = scale;
    upper_->setScale(scale);
    lower_->setScale(scale);
    updateGeometry();
    relayout();
}

QSizeF ArchColumn::naturalSize() const
{
    return QSizeF(std::max(upper_->naturalWidth(), lower_->naturalWidth()), columnNaturalHeight);
}

double ArchColumn::narrowestTooth() const
{
    return narrowestToothWidth(upper_->inputs().teeth + lower_->inputs().teeth);
}

QSize ArchColumn::sizeHint() const
{
    const QSizeF natural = naturalSize() * (fit_ ? 1.0 : scale_);
    return QSize(static_cast<int>(std::ceil(natural.width())), heightForWidth(static_cast<int>(natural.width())));
}

bool ArchColumn::hasHeightForWidth() const
{
    return fit_;
}

int ArchColumn::heightForWidth(int width) const
{
    const double gaps = (2 * archGap + tokens::size::hairline) * (fit_ ? 1.0 : scale_);
    if (!fit_)
        return static_cast<int>(std::ceil(naturalSize().height() * scale_));
    return upper_->heightForWidth(width) + lower_->heightForWidth(width) + static_cast<int>(std::ceil(gaps));
}

void ArchColumn::relayout()
{
    const double scale = fit_ ? 1.0 : scale_;
    const int top = fit_ ? upper_->heightForWidth(width()) : upper_->heightForWidth(0);
    upper_->setGeometry(0, 0, width(), top);
    const int gap = static_cast<int>(std::round(archGap * scale));
    const int lowerTop = top + 2 * gap + tokens::size::hairline;
    const int bottom = fit_ ? lower_->heightForWidth(width()) : lower_->heightForWidth(0);
    const QRect lowerPlace(0, lowerTop, width(), bottom);
    if (lower_->geometry() != lowerPlace) {
        lower_->setGeometry(lowerPlace);
        update(QRect(0, top, width(), lowerTop - top));
    }
}

void ArchColumn::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void ArchColumn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int y = upper_->geometry().bottom() + 1 + (lower_->geometry().top() - upper_->geometry().bottom() - 1) / 2;
    painter.fillRect(QRect(0, y, width(), tokens::size::hairline), Theme::mc(this).divider);
}

// --- the zoomable chart ---

ZoomableChart::ZoomableChart(ArchColumn *chart, QWidget *parent) : QWidget(parent), chart_(chart)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens::space::xxs);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("zoomBar"));
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(tokens::space::lg, 0, tokens::space::lg, 0);
    barRow->setSpacing(tokens::space::xs);
    barRow->addWidget(new IconView(MaterialIcon{QStringLiteral("pan_tool")}, tokens::size::iconSm,
                                   &RudodazaColors::inkMuted, bar));
    hint_ = new DirectedText(QString(), bar, &RudodazaText::caption, &RudodazaColors::inkMuted);
    hint_->setObjectName(QStringLiteral("zoomHint"));
    barRow->addWidget(hint_, 1);
    auto iconButton = [bar](const QString &name, const QString &glyph) {
        auto *button = new QToolButton(bar);
        button->setObjectName(name);
        button->setAutoRaise(true);
        button->setIconSize(QSize(tokens::size::iconMd, tokens::size::iconMd));
        Theme::follow(button, [button, glyph] {
            button->setIcon(MaterialIcon{glyph}.icon(Theme::mc(button).ink, tokens::size::iconMd));
        });
        return button;
    };
    wholeMouth_ = iconButton(QStringLiteral("showWholeMouth"), QStringLiteral("zoom_out_map"));
    zoomIn_ = iconButton(QStringLiteral("zoomIn"), QStringLiteral("zoom_in"));
    barRow->addWidget(wholeMouth_);
    barRow->addWidget(zoomIn_);
    connect(wholeMouth_, &QToolButton::clicked, this, [this] { zoomTo(zoom().fitScale(), width() / 2.0); });
    connect(zoomIn_, &QToolButton::clicked, this, [this] { zoomTo(zoom().stepIn(scale()), width() / 2.0); });
    column->addWidget(bar);

    area_ = new QScrollArea(this);
    area_->setObjectName(QStringLiteral("zoomArea"));
    // the strip scrolls as the mouth reads, with 18 or 55 at its left end, in both languages
    area_->setLayoutDirection(Qt::LeftToRight);
    area_->setFrameShape(QFrame::NoFrame);
    area_->setWidgetResizable(false);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    content_ = new QWidget;
    content_->setLayoutDirection(Qt::LeftToRight);
    chart_->setParent(content_);
    chart_->setFitToWidth(false);
    area_->setWidget(content_);
    area_->viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    area_->viewport()->installEventFilter(this);
    column->addWidget(area_, 1);

    Theme::follow(this, [this] { retranslate(); });
    relayout();
}

ChartZoom ZoomableChart::zoom() const
{
    const QSizeF natural = chart_->naturalSize();
    return ChartZoom{width() - zoomBarInset, natural.width(), chart_->narrowestTooth()};
}

double ZoomableChart::scale() const
{
    const ChartZoom z = zoom();
    return z.clamp(chosen_.value_or(z.initial()));
}

int ZoomableChart::scrollOffset() const
{
    return area_->horizontalScrollBar()->value();
}

void ZoomableChart::reset()
{
    chosen_.reset();
    pinchSpread_.reset();
    relayout();
    area_->horizontalScrollBar()->setValue(0);
}

void ZoomableChart::relayout()
{
    const ChartZoom z = zoom();
    const double s = scale();
    const QSizeF natural = chart_->naturalSize();
    chart_->setScale(s);
    const QSize box(static_cast<int>(std::ceil(natural.width() * s)), static_cast<int>(std::ceil(natural.height() * s)));
    const int inset = static_cast<int>(zoomAreaInset);
    // centred across when the chart is narrower than the area, as the top-centre alignment has it
    const int across = std::max(box.width() + 2 * inset, area_->viewport()->width());
    content_->resize(across, box.height());
    chart_->setGeometry((across - box.width()) / 2, 0, box.width(), box.height());
    area_->setFixedHeight(box.height() + area_->horizontalScrollBar()->sizeHint().height());
    wholeMouth_->setEnabled(z.isZoomed(s));
    zoomIn_->setEnabled(z.canZoomIn(s));
}

void ZoomableChart::scrollAfterLayout(double offset)
{
    QPointer<ZoomableChart> self(this);
    const auto apply = [self, offset] {
        if (!self)
            return;
        QScrollBar *bar = self->area_->horizontalScrollBar();
        bar->setValue(std::clamp(static_cast<int>(std::round(offset)), bar->minimum(), bar->maximum()));
    };
    apply(); // the range is known at once once laid out; the queued pass settles a late layout
    QTimer::singleShot(0, this, apply);
}

void ZoomableChart::zoomTo(double target, double focusX)
{
    const ChartZoom z = zoom();
    const double current = z.clamp(chosen_.value_or(z.initial()));
    const double next = z.clamp(target);
    if (std::abs(next - current) < zoomEpsilon)
        return;
    const double offset = scrollOffset();
    chosen_ = next;
    relayout();
    scrollAfterLayout((offset + focusX - zoomAreaInset) / current * next - (focusX - zoomAreaInset));
}

void ZoomableChart::pinchStart(double focalX)
{
    const ChartZoom z = zoom();
    startZoom_ = z.clamp(chosen_.value_or(z.initial()));
    anchor_ = (scrollOffset() + focalX - zoomAreaInset) / startZoom_;
}

void ZoomableChart::pinchUpdate(double focalX, double gestureScale, int pointers)
{
    if (pointers < 2)
        return;
    const double next = zoom().clamp(startZoom_ * gestureScale);
    if (chosen_ && std::abs(next - *chosen_) < 1e-12)
        return;
    chosen_ = next;
    relayout();
    scrollAfterLayout(anchor_ * next - (focalX - zoomAreaInset));
}

bool ZoomableChart::touch(QEvent *event)
{
    auto *touchEvent = static_cast<QTouchEvent *>(event);
    // the fingers down, kept across events: Qt may deliver the points of one gesture in separate events
    for (const QEventPoint &point : touchEvent->points()) {
        if (point.state() == QEventPoint::Released)
            fingers_.remove(point.id());
        else
            fingers_.insert(point.id(), point.position());
    }
    if (event->type() == QEvent::TouchEnd)
        fingers_.clear();
    QList<QPointF> down;
    for (auto it = fingers_.cbegin(); it != fingers_.cend(); ++it)
        down << it.value();
    if (down.size() >= 2) {
        // a second finger: the pinch claims the gesture; a one-finger press under way is dropped
        const double spread = QLineF(down[0], down[1]).length();
        const double focal = (down[0].x() + down[1].x()) / 2;
        if (pressTarget_) {
            QMouseEvent cancel(QEvent::MouseMove, QPointF(-1e6, -1e6), QPointF(-1e6, -1e6), Qt::NoButton,
                               Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(pressTarget_, &cancel);
            pressTarget_.clear();
        }
        dragFrom_.reset();
        if (!pinchSpread_ || spread <= 0) {
            pinchSpread_ = std::max(spread, 1.0);
            pinchStart(focal);
        } else {
            pinchUpdate(focal, spread / *pinchSpread_, static_cast<int>(down.size()));
        }
        return true;
    }
    // fewer than two fingers: no zoom; one finger scrolls, or taps what is under it
    pinchSpread_.reset();
    if (down.isEmpty()) {
        const QPointF at = touchEvent->points().isEmpty() ? QPointF() : touchEvent->points().first().position();
        if (pressTarget_ && !dragging_) {
            const QPointF local = pressTarget_->mapFrom(area_->viewport(), at);
            QMouseEvent release(QEvent::MouseButtonRelease, local, pressTarget_->mapToGlobal(local), Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(pressTarget_, &release);
        }
        pressTarget_.clear();
        dragFrom_.reset();
        dragging_ = false;
        return true;
    }
    const QPointF at = down.first();
    if (!dragFrom_) {
        dragFrom_ = at;
        dragStartOffset_ = scrollOffset();
        dragging_ = false;
        if (event->type() == QEvent::TouchBegin) {
            QWidget *target = area_->viewport()->childAt(at.toPoint());
            while (target && !qobject_cast<ToothWidget *>(target))
                target = target->parentWidget();
            pressTarget_ = target;
            if (pressTarget_) {
                const QPointF local = pressTarget_->mapFrom(area_->viewport(), at);
                QMouseEvent press(QEvent::MouseButtonPress, local, pressTarget_->mapToGlobal(local), Qt::LeftButton,
                                  Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(pressTarget_, &press);
            }
        }
        return true;
    }
    const double dx = at.x() - dragFrom_->x();
    if (!dragging_ && std::abs(dx) > QGuiApplication::styleHints()->startDragDistance()) {
        dragging_ = true;
        if (pressTarget_) {
            const QPointF local = pressTarget_->mapFrom(area_->viewport(), at);
            QMouseEvent move(QEvent::MouseMove, local, pressTarget_->mapToGlobal(local), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(pressTarget_, &move);
            pressTarget_.clear();
        }
    }
    if (dragging_)
        area_->horizontalScrollBar()->setValue(static_cast<int>(std::round(dragStartOffset_ - dx)));
    return true;
}

bool ZoomableChart::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == area_->viewport()) {
        switch (event->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            event->accept();
            return touch(event);
        case QEvent::TouchCancel:
            fingers_.clear();
            pinchSpread_.reset();
            dragFrom_.reset();
            pressTarget_.clear();
            return true;
        case QEvent::NativeGesture: {
            auto *gesture = static_cast<QNativeGestureEvent *>(event);
            const double focal = gesture->position().x();
            if (gesture->gestureType() == Qt::BeginNativeGesture) {
                nativeScale_ = 1;
                pinchStart(focal);
            } else if (gesture->gestureType() == Qt::ZoomNativeGesture) {
                nativeScale_ *= 1 + gesture->value();
                pinchUpdate(focal, nativeScale_, 2);
            }
            return true;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ZoomableChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void ZoomableChart::retranslate()
{
    const auto texts = chartCatalogueOf(this);
    if (!texts)
        return;
    hint_->setText(texts->chartPinchToZoom());
    wholeMouth_->setToolTip(texts->chartShowWholeMouth());
    wholeMouth_->setAccessibleName(texts->chartShowWholeMouth());
    zoomIn_->setToolTip(texts->chartZoomIn());
    zoomIn_->setAccessibleName(texts->chartZoomIn());
}

void ZoomableChart::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace orvik
