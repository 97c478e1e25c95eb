#include "presentation/features/chart/three_d/chart3d_view.h"

#include "core/theme/rudodaza_text.h"
#include "l10n/app_localizations.h"
#include "l10n/areas/chart_texts.h"
#include "presentation/shared/theme/theme.h"
#include "core/theme/theme_tokens.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleHints>
#include <QTouchEvent>
#include <QWheelEvent>

#include <cmath>

namespace orvik {

namespace {

constexpr int kLongPressMs = 500;
constexpr int kTickMs = 16;
constexpr double kOpenBox = 600;
constexpr double kSlopShare = 0.4;
constexpr double kFallbackSlop = 18;
constexpr double kWheelPerNotch = 100.0 / 120.0;
constexpr double kWheelZoom = 0.002;
constexpr double kTrackpadPanScale = 0.005;
constexpr double kFrameFit = 1.9;
constexpr QRgb kXrayGround = 0xFF151A22;
constexpr QRgb kXrayInk = 0xFFF2F5F9;
constexpr double kXrayChipAlpha = 0.78;
constexpr double kChipAlpha = 0.86;
constexpr double kHintAlpha = 0.6;
constexpr double kLabelPoint = 11;
constexpr double kHintPoint = 10.5;

QColor viewAlpha(QColor color, double alpha)
{
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

double slop()
{
    const int drag = QGuiApplication::styleHints()->startDragDistance();
    return kSlopShare * (drag > 0 ? drag : kFallbackSlop);
}

// One tooth's button for assistive technology, a 40 × 40 box on its anchor.
class ToothButtonAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ToothButtonAccessible(Chart3DView *view, int index) : view_(view), index_(index) { }

    bool isValid() const override { return view_ && index_ < view_->toothButtons().size(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(view_); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || t != QAccessible::Name)
            return {};
        return view_->toothButtons().at(index_).label;
    }
    void setText(QAccessible::Text, const QString &) override { }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRectF box = view_->toothButtons().at(index_).rect;
        const QRect local(QPoint(qRound(box.x()), qRound(box.y())), box.size().toSize());
        return QRect(view_->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override { return {}; }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (isValid() && name == pressAction())
            view_->pressToothButton(view_->toothButtons().at(index_).tooth);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<Chart3DView> view_;
    int index_;
};

class Chart3DAccessible final : public QAccessibleWidget {
public:
    explicit Chart3DAccessible(Chart3DView *view) : QAccessibleWidget(view, QAccessible::Grouping) { }
    ~Chart3DAccessible() override
    {
        for (QAccessible::Id id : std::as_const(ids_))
            QAccessible::deleteAccessibleInterface(id);
    }
    int childCount() const override { return static_cast<int>(view()->toothButtons().size()); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        auto it = ids_.find(index);
        if (it == ids_.end())
            it = ids_.insert(index, QAccessible::registerAccessibleInterface(
                                        new ToothButtonAccessible(view(), index)));
        return QAccessible::accessibleInterface(*it);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (auto it = ids_.cbegin(); it != ids_.cend(); ++it)
            if (QAccessible::accessibleInterface(*it) == child)
                return it.key();
        return -1;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return ChartTexts::of(view())->chart3dViewLabel();
        return QAccessibleWidget::text(t);
    }

private:
    Chart3DView *view() const { return static_cast<Chart3DView *>(widget()); }
    mutable QHash<int, QAccessible::Id> ids_;
};

QAccessibleInterface *chart3dAccessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("orvik::Chart3DView") && object && object->isWidgetType())
        return new Chart3DAccessible(static_cast<Chart3DView *>(object));
    return nullptr;
}

} // namespace

Chart3DView::Chart3DView(Chart3DController *controller, QWidget *parent) :
    QWidget(parent), controller_(controller), flight_(controller, {})
{
    static const bool installed = [] {
        QAccessible::installFactory(chart3dAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("Chart3DView"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    flightTimer_.setInterval(kTickMs);
    connect(&flightTimer_, &QTimer::timeout, this, &Chart3DView::tick);
    longPressTimer_.setSingleShot(true);
    longPressTimer_.setInterval(kLongPressMs);
    connect(&longPressTimer_, &QTimer::timeout, this, &Chart3DView::longPress);
    connect(controller_, &Chart3DController::changed, this, &Chart3DView::controllerChanged);
    restyle();
    layoutScene();
}

Chart3DView::~Chart3DView() = default;

void Chart3DView::setInputs(Chart3DViewInputs inputs)
{
    const bool sceneChanged = inputs.primary != in_.primary || inputs.lowDetail != in_.lowDetail;
    const bool labelsChanged = sceneChanged || inputs.numbering != in_.numbering || labels_.isEmpty();
    const bool recordsChanged = inputs.records.constData() != in_.records.constData()
        || inputs.records.size() != in_.records.size();
    in_ = std::move(inputs);
    if (sceneChanged)
        layoutScene();
    if (labelsChanged)
        labels_.clear();
    if (labelsChanged || recordsChanged)
        semantics_.clear();
    dirty_ = true;
    update();
}

QSize Chart3DView::sizeHint() const
{
    return QSize(static_cast<int>(kOpenBox), heightForWidth(static_cast<int>(kOpenBox)));
}

int Chart3DView::heightForWidth(int width) const
{
    return in_.aspectRatio > 0 ? static_cast<int>(std::lround(width / in_.aspectRatio)) : width;
}

void Chart3DView::layoutScene()
{
    ToothGenerator generator;
    if (in_.lowDetail)
        generator = ToothGenerator{16, 6, 2};
    scene_ = DentalScene::of(in_.primary, generator);
    if (controller_)
        controller_->attach(scene_, QSizeF(width(), height()));
    dirty_ = true;
}

void Chart3DView::restyle()
{
    const RudodazaThemeData &theme = Theme::of(this);
    palette_ = Chart3DPalette::of(theme.dark(), theme.colors.brand);
    const TextStyle label = RudodazaText::role(theme.persian, theme.text.caption.family, kLabelPoint, 600, {});
    const QFont font = label.font(Theme::textScale(this));
    if (font != labelFont_) {
        labelFont_ = font;
        texts_.clear();
    }
    labels_.clear();
    semantics_.clear();
    dirty_ = true;
    update();
}

const Chart3DStyle &Chart3DView::style()
{
    const std::optional<PerioByTooth> perio = controller_->showPerio() ? in_.perio : std::nullopt;
    const std::optional<AiFindingsByTooth> ai = controller_->showAi() ? in_.aiFindings : std::nullopt;
    const StyleKey key{in_.records.constData(), in_.records.size(), in_.selectedTooth, controller_->hovered(),
                       palette_.enamel.rgba(), palette_.selection.rgba(), perio.has_value(), ai.has_value()};
    if (!style_ || !(key == styleKey_)) {
        style_ = chart3DStyle(palette_, perio, in_.records, in_.selectedTooth, controller_->hovered(), ai);
        styleKey_ = key;
        ++styles_;
    }
    return *style_;
}

Chart3DPaintInputs Chart3DView::paintInputs()
{
    const RudodazaThemeData &theme = Theme::of(this);
    const bool fa = theme.persian;
    if (labels_.isEmpty()) {
        for (const SceneTooth &tooth : scene_->teeth())
            labels_.insert(tooth.tooth, toothLabel(tooth.tooth, in_.numbering, fa));
    }
    if (semantics_.isEmpty()) {
        const auto l10n = AppLocalizations::of(this);
        for (const SceneTooth &tooth : scene_->teeth())
            semantics_.insert(tooth.tooth, toothSemanticsLabel(*l10n, labels_.value(tooth.tooth), in_.records, tooth.tooth));
    }
    const bool xray = controller_->xray();
    const double dpr = devicePixelRatioF();
    Chart3DPaintInputs inputs;
    inputs.scene = scene_;
    inputs.settings = controller_->settings();
    inputs.settings.width = width() * dpr;
    inputs.settings.height = height() * dpr;
    inputs.style = &style();
    inputs.labels = labels_;
    inputs.numbers = controller_->showLabels();
    inputs.labelFont = labelFont_;
    inputs.labelInk = xray ? QColor::fromRgba(kXrayInk) : theme.colors.ink;
    inputs.chipColor = xray ? viewAlpha(QColor::fromRgba(kXrayGround), kXrayChipAlpha)
                            : viewAlpha(theme.colors.surface, kChipAlpha);
    inputs.socketInk = xray ? QColor::fromRgba(kXrayInk) : theme.colors.inkSoft;
    inputs.ground = xray ? QColor::fromRgba(kXrayGround) : theme.colors.surface;
    inputs.direction = layoutDirection();
    inputs.scale = dpr;
    return inputs;
}

void Chart3DView::renderIfNeeded()
{
    if (!dirty_ || !controller_ || !controller_->camera() || width() <= 0 || height() <= 0)
        return;
    const double dpr = devicePixelRatioF();
    const QSize pixels(static_cast<int>(std::lround(width() * dpr)), static_cast<int>(std::lround(height() * dpr)));
    if (image_.size() != pixels)
        image_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    image_.setDevicePixelRatio(1);
    const Chart3DPainter painter(paintInputs(), &texts_);
    const RenderedFrame frame = painter.render();
    const QColor background =
        controller_->xray() ? QColor::fromRgba(kXrayGround) : Theme::of(this).colors.surfaceSunken;
    painter.paint(image_, frame, background);
    image_.setDevicePixelRatio(dpr);
    buttons_ = painter.buttons(frame, semantics_);
    dirty_ = false;
    ++frames_;
}

void Chart3DView::paintEvent(QPaintEvent *)
{
    renderIfNeeded();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const RudodazaThemeData &theme = Theme::of(this);
    if (!image_.isNull())
        p.drawImage(QPointF(0, 0), image_);
    else
        p.fillRect(rect(), theme.colors.surfaceSunken);
    // one blit, then only the four corners outside the rounded frame show the page behind (a clip path over
    // the whole image would cost more than the blit)
    QPainterPath corners;
    corners.addRect(QRectF(rect()));
    QPainterPath frame;
    frame.addRoundedRect(QRectF(rect()), tokens::radius::xl, tokens::radius::xl);
    p.fillPath(corners.subtracted(frame), palette().window());

    const auto texts = ChartTexts::of(this);
    const QString hint = in_.quick ? texts->chart3dHintQuick() : texts->chart3dHint();
    const TextStyle hintStyle = RudodazaText::role(theme.persian, theme.text.caption.family, kHintPoint, 400, {});
    const QFont hintFont = hintStyle.font(Theme::textScale(this), hint);
    p.setFont(hintFont);
    p.setPen(controller_->xray() ? viewAlpha(QColor::fromRgba(kXrayInk), kHintAlpha) : theme.colors.inkFaint);
    const QRectF hintBox = QRectF(rect()).adjusted(tokens::space::sm, 0, -tokens::space::sm, -tokens::space::xs);
    p.drawText(hintBox, Qt::AlignBottom | Qt::AlignHCenter | Qt::TextSingleLine,
               QFontMetricsF(hintFont).elidedText(hint, Qt::ElideRight, hintBox.width()));
}

void Chart3DView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (controller_)
        controller_->attach(scene_, QSizeF(width(), height()));
    dirty_ = true;
}

void Chart3DView::controllerChanged()
{
    if (flight_.take() && flight_.running())
        flightTimer_.start();
    dirty_ = true;
    update();
}

void Chart3DView::tick()
{
    if (!flight_.tick())
        flightTimer_.stop();
}

std::optional<PickHit> Chart3DView::pickAt(QPointF point) const
{
    if (!controller_ || !controller_->camera() || !style_ || !scene_)
        return std::nullopt;
    return ScenePicker().pick(*scene_, controller_->settings(), style_->scene, point.x(), point.y());
}

void Chart3DView::pressToothButton(int tooth)
{
    if (in_.onTooth)
        in_.onTooth(tooth);
}

void Chart3DView::tap(QPointF point)
{
    const std::optional<PickHit> hit = pickAt(point);
    if (!hit)
        return;
    const std::optional<QString> surface = surfaceId(hit->region);
    if (in_.quick && in_.onSurface && surface)
        in_.onSurface(hit->tooth, *surface);
    else if (in_.onTooth)
        in_.onTooth(hit->tooth);
}

void Chart3DView::longPress()
{
    if (!pressed_ || dragging_)
        return;
    const std::optional<PickHit> hit = pickAt(pressAt_);
    if (!hit)
        return;
    longPressed_ = true; // haptic feedback has no desktop counterpart
    if (in_.onTooth)
        in_.onTooth(hit->tooth);
}

void Chart3DView::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    pressed_ = true;
    dragging_ = false;
    longPressed_ = false;
    button_ = event->button();
    pressAt_ = lastAt_ = event->position();
    longPressTimer_.start();
    event->accept();
}

void Chart3DView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF at = event->position();
    if (!pressed_) {
        const std::optional<PickHit> hit = pickAt(at);
        if (controller_)
            controller_->setHovered(hit ? std::optional<int>(hit->tooth) : std::nullopt);
        return;
    }
    if (!dragging_) {
        if (QLineF(pressAt_, at).length() < slop())
            return;
        dragging_ = true;
        longPressTimer_.stop();
        flight_.stop();
        flightTimer_.stop();
        lastAt_ = at;
        return;
    }
    const QPointF delta = at - lastAt_;
    lastAt_ = at;
    // one pointer turns; the other buttons (or Shift) pan, as two fingers do
    if (button_ == Qt::LeftButton && !(event->modifiers() & Qt::ShiftModifier))
        controller_->orbit(delta.x(), delta.y());
    else
        controller_->pan(delta.x(), delta.y());
}

void Chart3DView::mouseReleaseEvent(QMouseEvent *event)
{
    longPressTimer_.stop();
    const bool wasTap = pressed_ && !dragging_ && !longPressed_;
    pressed_ = false;
    dragging_ = false;
    if (wasTap && event->button() == Qt::LeftButton)
        tap(event->position());
}

void Chart3DView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (in_.quick) {
        // in quick charting a double tap is two taps
        mousePressEvent(event);
        return;
    }
    longPressTimer_.stop();
    pressed_ = false;
    const std::optional<PickHit> hit = pickAt(event->position());
    if (!hit)
        controller_->reset();
    else
        controller_->frameTooth(hit->tooth, kFrameFit);
}

void Chart3DView::wheelEvent(QWheelEvent *event)
{
    const double dy = event->pixelDelta().isNull() ? -event->angleDelta().y() * kWheelPerNotch
                                                   : -static_cast<double>(event->pixelDelta().y());
    event->accept(); // no enclosing scroll area scrolls as well
    if (dy == 0)
        return;
    controller_->zoom(std::exp(-kWheelZoom * dy));
}

void Chart3DView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (controller_)
        controller_->setHovered(std::nullopt);
}

void Chart3DView::keyPressEvent(QKeyEvent *event)
{
    if (!in_.keyboard) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // the arches run from the patient's right to left on screen in both languages
        const int step = event->key() == Qt::Key_Right ? 1 : -1;
        if (in_.onTooth)
            in_.onTooth(neighbourTooth(in_.selectedTooth, in_.primary, step));
        break;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (in_.onTooth)
            in_.onTooth(oppositeTooth(in_.selectedTooth, in_.primary));
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (in_.selectedTooth)
            controller_->frameTooth(*in_.selectedTooth, kFrameFit);
        break;
    case Qt::Key_R:
    case Qt::Key_Home:
        controller_->reset();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool Chart3DView::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::NativeGesture: {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture)
            controller_->zoom(1 + gesture->value());
        else if (gesture->gestureType() == Qt::PanNativeGesture)
            controller_->zoom(std::exp(kTrackpadPanScale * gesture->delta().y()));
        return true;
    }
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        auto *touch = static_cast<QTouchEvent *>(event);
        const QList<QEventPoint> &points = touch->points();
        if (points.size() < 2) {
            lastScale_ = 1;
            return QWidget::event(event); // one finger arrives as a mouse drag
        }
        const QPointF a = points.at(0).position();
        const QPointF b = points.at(1).position();
        const QPointF focal = (a + b) / 2;
        const QPointF a0 = points.at(0).pressPosition();
        const QPointF b0 = points.at(1).pressPosition();
        const double startSpan = QLineF(a0, b0).length();
        const double scale = startSpan > 0 ? QLineF(a, b).length() / startSpan : 1;
        if (event->type() == QEvent::TouchBegin || touch->pointCount() != 2 || lastScale_ <= 0) {
            flight_.stop();
            lastScale_ = scale > 0 ? scale : 1;
            lastFocal_ = focal;
        } else {
            if (lastScale_ > 0 && scale > 0)
                controller_->zoom(scale / lastScale_);
            controller_->pan(focal.x() - lastFocal_.x(), focal.y() - lastFocal_.y());
            lastScale_ = scale;
            lastFocal_ = focal;
        }
        event->accept();
        return true;
    }
    default:
        return QWidget::event(event);
    }
}

void Chart3DView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (Theme::restyles(event->type()))
        restyle();
}

} // namespace orvik
