#include "presentation/features/chart/widgets/tooth_widget.h"

#include "presentation/features/chart/widgets/chart_catalogue.h"
#include "core/dental/tooth_anatomy.h"
#include "core/theme/theme_tokens.h"
#include "data/local/config/clinic_config.h"
#include "l10n/app_localizations.h"
#include "l10n/dental_labels.h"
#include "presentation/features/chart/rules/chart_layout_rules.h"
#include "presentation/features/chart/rules/tooth_status_visuals.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/theme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace orvik {

namespace {

// One button node for the whole tooth; in the tooth card, one action per surface instead of the press.
class ToothAccessible : public QAccessibleWidget {
public:
    explicit ToothAccessible(ToothWidget *tooth) : QAccessibleWidget(tooth, QAccessible::Button), tooth_(tooth) { }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return tooth_->spokenLabel();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        s.selected = tooth_->inputs().selected;
        return s;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QStringList actionNames() const override
    {
        if (tooth_->surfaceActions().isEmpty())
            return {pressAction()};
        QStringList names;
        for (const auto &[surface, label] : tooth_->surfaceActions())
            names << label;
        return names;
    }
    QString localizedActionName(const QString &name) const override { return name; }
    void doAction(const QString &name) override
    {
        if (tooth_->surfaceActions().isEmpty()) {
            if (name == pressAction())
                emit tooth_->tapped();
            return;
        }
        for (const auto &[surface, label] : tooth_->surfaceActions())
            if (label == name)
                emit tooth_->surfaceTapped(surface);
    }

private:
    ToothWidget *tooth_;
};

QAccessibleInterface *toothAccessibleFactory(const QString &, QObject *object)
{
    if (auto *tooth = qobject_cast<ToothWidget *>(object))
        return new ToothAccessible(tooth);
    return nullptr;
}

void installToothAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(toothAccessibleFactory);
        return true;
    }();
    (void)installed;
}

} // namespace

ToothWidget::ToothWidget(QWidget *parent) : QWidget(parent)
{
    installToothAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    longPress_ = new QTimer(this);
    longPress_->setSingleShot(true);
    connect(longPress_, &QTimer::timeout, this, [this] {
        longPressed_ = true;
        emit tapped();
    });
    // a changed status colour shows at once, without a chart change
    configChanges_ = ClinicConfig::instance().revision().changes().listen([this](const int &) {
        rebuild();
        invalidate();
    });
}

ToothWidget::~ToothWidget() = default;

void ToothWidget::setInputs(ToothInputs inputs)
{
    const bool resized = inputs.tooth != inputs_.tooth || inputs.height != inputs_.height ||
                         inputs.label != inputs_.label || inputs.records.isEmpty() != inputs_.records.isEmpty();
    const bool selectionChanged = inputs.selected != inputs_.selected;
    const bool labelChanged = inputs.label != inputs_.label;
    inputs_ = std::move(inputs);
    if (resized)
        updateGeometry();
    if (selectionChanged || resized)
        invalidate();
    rebuild();
    if ((labelChanged || selectionChanged) && QAccessible::isActive()) {
        QAccessibleEvent named(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
    }
}

void ToothWidget::rebuild()
{
    const RudodazaColors &colours = Theme::mc(this);
    ToothPaintInputs next;
    next.plan = ToothPaintPlan::of(inputs_.tooth, inputs_.records);
    next.type = toothTypeOf(inputs_.tooth);
    next.patientsRight = onPatientsRight(inputs_.tooth);
    next.upper = inputs_.tooth / 10 == 1 || inputs_.tooth / 10 == 2 || inputs_.tooth / 10 == 5 ||
                 inputs_.tooth / 10 == 6;
    next.outline = colours.borderStrong.isValid() ? colours.borderStrong : colours.ink;
    next.surface = colours.surface;
    const QColor ink = inputs_.records.isEmpty() ? (colours.inkMuted.isValid() ? colours.inkMuted : colours.ink)
                                                 : colours.ink;
    const bool markersChanged = next.plan.markers.size() != paint_.plan.markers.size();
    if (next == paint_ && ink == labelInk_ && colours.brand == selectedInk_)
        return;
    paint_ = std::move(next);
    labelInk_ = ink;
    selectedInk_ = colours.brand;
    if (markersChanged)
        updateGeometry();
    invalidate();
}

QFont ToothWidget::labelFont() const
{
    QFont font = Theme::font(this, Theme::mt(this).label, inputs_.label);
    font.setWeight(inputs_.records.isEmpty() ? QFont::Normal : QFont::Bold);
    return font;
}

QSizeF ToothWidget::labelRowSize() const
{
    const QFontMetricsF metrics(labelFont());
    double width = metrics.horizontalAdvance(inputs_.label);
    double height = metrics.height();
    if (!paint_.plan.markers.isEmpty()) {
        const QSizeF dots = markerDotsSize(static_cast<int>(paint_.plan.markers.size()));
        width += toothLayout::markerGap + dots.width();
        height = std::max(height, dots.height());
    }
    return QSizeF(width, height);
}

QRectF ToothWidget::boxRect() const
{
    return QRectF(toothLayout::sidePadding, toothLayout::verticalPadding, widthFor(inputs_.tooth), inputs_.height);
}

QSizeF ToothWidget::naturalSize() const
{
    // one height whatever the label's weight, so that charting a tooth never moves its row
    QFont font = labelFont();
    font.setWeight(QFont::Normal);
    const double width = widthFor(inputs_.tooth) + 2 * toothLayout::sidePadding;
    const double height = 2 * toothLayout::verticalPadding + inputs_.height + toothLayout::labelGap +
                          QFontMetricsF(font).height();
    return QSizeF(width, height);
}

QSize ToothWidget::sizeHint() const
{
    const QSizeF natural = naturalSize() * scale_;
    return QSize(static_cast<int>(std::ceil(natural.width())), static_cast<int>(std::ceil(natural.height())));
}

void ToothWidget::setScale(double scale)
{
    if (std::abs(scale - scale_) < 1e-9)
        return;
    scale_ = scale;
    updateGeometry();
    invalidate();
}

QString ToothWidget::spokenLabel() const
{
    const auto l10n = chartCatalogueOf(this);
    if (!l10n)
        return inputs_.label;
    return toothSemanticsLabel(*l10n, inputs_.label, inputs_.records, inputs_.tooth, paint_.plan);
}

void ToothWidget::setSurfaceActions(QList<std::pair<QString, QString>> actions)
{
    surfaceActions_ = std::move(actions);
}

void ToothWidget::invalidate()
{
    cacheValid_ = false;
    update();
}

void ToothWidget::paintEvent(QPaintEvent *)
{
    // the drawing is kept until what it shows changes: a repaint of the chart only copies it
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (!cacheValid_ || cache_.size() != pixels) {
        cache_ = QPixmap(pixels);
        cache_.setDevicePixelRatio(ratio);
        cache_.fill(Qt::transparent);
        QPainter drawing(&cache_);
        paintDrawing(drawing);
        cacheValid_ = true;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, cache_);
    if (hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale_, scale_);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(selectedInk_, tokens::stroke::ring));
        const double out = tokens::stroke::ring;
        painter.drawRoundedRect(boxRect().adjusted(-out, -out, out, out), toothLayout::selectedRadius,
                                toothLayout::selectedRadius);
    }
}

void ToothWidget::paintDrawing(QPainter &painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale_, scale_);
    const QRectF box = boxRect();
    if (inputs_.selected) {
        QColor wash = selectedInk_;
        wash.setAlphaF(static_cast<float>(toothLayout::selectedOpacity));
        painter.setBrush(wash);
        painter.setPen(QPen(selectedInk_, toothLayout::selectedBorder));
        painter.drawRoundedRect(box, toothLayout::selectedRadius, toothLayout::selectedRadius);
    }
    // the selection's border stands around the tooth, which draws inside it
    const double inset = inputs_.selected ? toothLayout::selectedBorder : 0.0;
    const QRectF drawn = box.adjusted(inset, inset, -inset, -inset);
    painter.save();
    painter.translate(drawn.topLeft());
    paintTooth(painter, drawn.size(), paint_);
    painter.restore();

    // the label and the dots, scaled down together to the box's width
    const QSizeF row = labelRowSize();
    const double scale = row.width() > box.width() ? box.width() / row.width() : 1.0;
    painter.save();
    painter.translate(box.center().x() - row.width() * scale / 2, box.bottom() + toothLayout::labelGap);
    painter.scale(scale, scale);
    const QFont font = labelFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(labelInk_);
    painter.setLayoutDirection(Qt::LeftToRight);
    painter.drawText(QPointF(0, (row.height() - metrics.height()) / 2 + metrics.ascent()), inputs_.label);
    if (!paint_.plan.markers.isEmpty()) {
        const QSizeF dots = markerDotsSize(static_cast<int>(paint_.plan.markers.size()));
        painter.translate(metrics.horizontalAdvance(inputs_.label) + toothLayout::markerGap,
                          (row.height() - dots.height()) / 2);
        paintMarkerDots(painter, paint_.plan.markers, paint_.surface);
    }
    painter.restore();
}

void ToothWidget::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void ToothWidget::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void ToothWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !boxRect().contains(event->position() / scale_)) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressAt_ = event->position();
    longPressed_ = false;
    if (inputs_.surfaceTaps)
        longPress_->start(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    event->accept();
}

void ToothWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (pressAt_ &&
        (event->position() - *pressAt_).manhattanLength() > QGuiApplication::styleHints()->startDragDistance()) {
        // a drag is the chart's scroll, not a tap
        pressAt_.reset();
        longPress_->stop();
        event->ignore();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void ToothWidget::mouseReleaseEvent(QMouseEvent *event)
{
    longPress_->stop();
    if (!pressAt_ || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    pressAt_.reset();
    event->accept();
    if (longPressed_)
        return;
    if (!inputs_.surfaceTaps) {
        emit tapped();
        return;
    }
    const QRectF box = boxRect();
    const QPointF unscaled = event->position() / scale_;
    const QPointF at = unscaled - box.topLeft();
    if (!box.contains(unscaled))
        return;
    emit surfaceTapped(surfaceAt(at, box.size(), paint_.upper, paint_.patientsRight));
}

void ToothWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit tapped();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ToothWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (Theme::restyles(event->type())) {
        rebuild();
        updateGeometry();
        invalidate(); // the label's font may have changed
    }
}

// --- the tooth card ---

ToothCard::ToothCard(QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(tokens::space::md);
    tooth_ = new ToothWidget(this);
    tooth_->setObjectName(QStringLiteral("toothCardTooth"));
    row->addWidget(tooth_, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    title_ = new DirectedText(QString(), this, &RudodazaText::title, &RudodazaColors::ink);
    title_->setObjectName(QStringLiteral("toothCardTitle"));
    name_ = new DirectedText(QString(), this, &RudodazaText::body, &RudodazaColors::inkSoft);
    name_->setObjectName(QStringLiteral("toothCardName"));
    hint_ = new DirectedText(QString(), this, &RudodazaText::caption, &RudodazaColors::inkMuted);
    hint_->setObjectName(QStringLiteral("toothCardHint"));
    column->addWidget(title_);
    column->addWidget(name_);
    column->addSpacing(tokens::space::xxs);
    column->addWidget(hint_);
    column->addStretch(1);
    row->addLayout(column, 1);
    connect(tooth_, &ToothWidget::surfaceTapped, this, &ToothCard::surfaceTapped);
    Theme::follow(this, [this] { retranslate(); });
}

void ToothCard::setInputs(Inputs inputs)
{
    inputs_ = std::move(inputs);
    retranslate();
}

QString ToothCard::hintText() const
{
    return hint_->text();
}

void ToothCard::retranslate()
{
    const auto l10n = chartCatalogueOf(this);
    if (!l10n)
        return;
    const bool fa = isPersian(*l10n);
    const QString label = chartToothText(inputs_.tooth, inputs_.numbering, fa);
    const std::optional<QString> condition =
        inputs_.armed ? std::optional<QString>(conditionLabel(*l10n, inputs_.armed->code)) : std::nullopt;

    ToothInputs tooth;
    tooth.tooth = inputs_.tooth;
    tooth.label = label;
    tooth.records = inputs_.records;
    tooth.surfaceTaps = true;
    tooth.height = toothLayout::cardHeight;
    tooth_->setInputs(tooth);

    QList<std::pair<QString, QString>> actions;
    for (const QString &surface : {DentalConstants::surfaceMesial, DentalConstants::surfaceDistal,
                                   DentalConstants::surfaceOcclusal, DentalConstants::surfaceBuccal,
                                   DentalConstants::surfaceLingual}) {
        const QString name = surfaceLabel(*l10n, inputs_.tooth, surface);
        const QString text = !inputs_.charting ? l10n->toothCardActionShow(name)
                             : condition       ? l10n->toothCardActionChartCondition(*condition, name)
                                               : l10n->toothCardActionChart(name);
        actions << std::pair{surface, text};
    }
    tooth_->setSurfaceActions(actions);

    title_->setText(l10n->chartToothLabel(label));
    name_->setText(toothName(*l10n, inputs_.tooth));
    hint_->setText(!inputs_.charting ? l10n->toothCardHintLooking()
                   : condition       ? l10n->toothCardHintChartingCondition(*condition)
                                     : l10n->toothCardHintCharting());
}

void ToothCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace orvik
