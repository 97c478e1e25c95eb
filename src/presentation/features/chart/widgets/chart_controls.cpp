#include "presentation/features/chart/widgets/chart_controls.h"

#include "presentation/features/chart/widgets/chart_catalogue.h"
#include "core/theme/theme_tokens.h"
#include "domain/entities/tooth_status.h"
#include "l10n/app_localizations.h"
#include "l10n/dental_labels.h"
#include "presentation/features/chart/bloc/odontogram_cubit.h"
#include "presentation/features/chart/rules/tooth_drawing.h"
#include "presentation/features/chart/rules/tooth_status_visuals.h"
#include "presentation/features/chart/widgets/finding_pickers.h"
#include "presentation/features/settings/widgets/settings_controls.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/segmented_choice.h"
#include "presentation/shared/theme/theme.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QVBoxLayout>

namespace orvik {

namespace {

const QString kView2d = QStringLiteral("view2d");
const QString kView3d = QStringLiteral("view3d");
const QString kQuick = QStringLiteral("quickChart");
const QString kBrowse = QStringLiteral("browse");
const QString kAdult = QStringLiteral("adult");
const QString kChild = QStringLiteral("child");
const QString kFdi = QStringLiteral("fdi");
const QString kUniversal = QStringLiteral("universal");

SegmentedChoice *choice(QWidget *parent, const QString &name, const QString &first, const QString &second)
{
    auto *segments = new SegmentedChoice(parent);
    segments->setObjectName(name);
    segments->addSegment(first);
    segments->addSegment(second);
    return segments;
}

} // namespace

// --- view switches ---

ChartControls::ChartControls(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("chartControls"));
    auto *wrap = new WrapLayout(this, tokens::space::md, tokens::space::xs);
    view_ = choice(this, QStringLiteral("chartView"), kView2d, kView3d);
    view_->setGlyph(kView2d, MaterialIcon{QStringLiteral("grid_view")});
    view_->setGlyph(kView3d, MaterialIcon{QStringLiteral("view_in_ar")});
    quick_ = choice(this, QStringLiteral("chartMode"), kQuick, kBrowse);
    quick_->setGlyph(kQuick, MaterialIcon{QStringLiteral("pan_tool")});
    quick_->setGlyph(kBrowse, MaterialIcon{QStringLiteral("list")});
    teeth_ = choice(this, QStringLiteral("chartTeeth"), kAdult, kChild);
    numbering_ = choice(this, QStringLiteral("chartNumbering"), kFdi, kUniversal);
    for (SegmentedChoice *segments : {view_, quick_, teeth_, numbering_})
        wrap->addWidget(segments);

    // a change only: choosing the segment already chosen reports nothing
    connect(view_, &SegmentedChoice::chosen, this, [this](const QString &value) {
        if ((value == kView3d) != inputs_.threeD)
            emit threeDChanged(value == kView3d);
    });
    connect(quick_, &SegmentedChoice::chosen, this, [this](const QString &value) {
        if ((value == kQuick) != inputs_.quick)
            emit quickChanged(value == kQuick);
    });
    connect(teeth_, &SegmentedChoice::chosen, this, [this](const QString &value) {
        if ((value == kChild) != inputs_.child)
            emit childChanged(value == kChild);
    });
    connect(numbering_, &SegmentedChoice::chosen, this, [this](const QString &value) {
        const ToothNumberingSystem next = value == kUniversal ? ToothNumberingSystem::universal : ToothNumberingSystem::fdi;
        if (next != inputs_.numbering)
            emit numberingChanged(next);
    });
    Theme::follow(this, [this] { retranslate(); });
    setInputs(inputs_);
}

void ChartControls::setInputs(const Inputs &inputs)
{
    inputs_ = inputs;
    view_->setValue(inputs.threeD ? kView3d : kView2d);
    quick_->setVisible(inputs.quickAvailable);
    quick_->setValue(inputs.quick ? kQuick : kBrowse);
    teeth_->setValue(inputs.child ? kChild : kAdult);
    numbering_->setValue(inputs.numbering == ToothNumberingSystem::universal ? kUniversal : kFdi);
}

void ChartControls::retranslate()
{
    const auto l10n = chartCatalogueOf(this);
    if (!l10n)
        return;
    view_->setLabel(kView2d, l10n->chartView2d());
    view_->setLabel(kView3d, l10n->chartView3d());
    quick_->setLabel(kQuick, l10n->chartQuick());
    quick_->setLabel(kBrowse, l10n->chartBrowse());
    teeth_->setLabel(kAdult, l10n->chartAdult());
    teeth_->setLabel(kChild, l10n->chartChild());
    numbering_->setLabel(kFdi, l10n->chartNumberingFdi());
    numbering_->setLabel(kUniversal, l10n->chartNumberingUniversal());
}

void ChartControls::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// --- quick-chart palette ---

ChartPalette::ChartPalette(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("chartPalette"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens::space::xs);

    auto *chips = new QWidget;
    auto *row = new QHBoxLayout(chips);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(tokens::space::xs);
    for (const ToothConditionDef &condition : DentalConstants::conditions()) {
        auto *chip = new FindingChip(condition.code, chips);
        chip->setDot(QColor::fromRgba(condition.color));
        connect(chip, &QAbstractButton::clicked, this, [this, condition] { emit conditionChosen(condition); });
        row->addWidget(chip, 0, Qt::AlignVCenter);
        conditions_ << chip;
    }
    row->addStretch(1);
    strip_ = new QScrollArea(this);
    strip_->setObjectName(QStringLiteral("paletteStrip"));
    strip_->setFrameShape(QFrame::NoFrame);
    strip_->setWidgetResizable(true);
    strip_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // no bar over the chips: the wheel and the keyboard's focus move the strip
    strip_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip_->viewport()->installEventFilter(this);
    strip_->viewport()->setAutoFillBackground(false);
    strip_->setWidget(chips);
    strip_->setFixedHeight(toothLayout::paletteStripHeight);
    column->addWidget(strip_);

    auto *picks = new QWidget(this);
    auto *pickRow = new QHBoxLayout(picks);
    pickRow->setContentsMargins(0, 0, 0, 0);
    pickRow->setSpacing(tokens::space::md);
    pickRow->addStretch(1);
    auto *hintBox = new QWidget(picks);
    auto *hintRow = new QHBoxLayout(hintBox);
    hintRow->setContentsMargins(0, 0, 0, 0);
    hintRow->setSpacing(tokens::space::tight);
    hintRow->addWidget(
        new IconView(MaterialIcon{QStringLiteral("pan_tool")}, tokens::size::iconXs, &RudodazaColors::inkMuted, hintBox));
    hint_ = new DirectedText(QString(), hintBox, &RudodazaText::caption, &RudodazaColors::inkMuted);
    hint_->setDirected(false);
    hintRow->addWidget(hint_);
    pickRow->addWidget(hintBox);
    status_ = choice(picks, QStringLiteral("paletteStatus"), ToothStatus::existing, ToothStatus::planned);
    pickRow->addWidget(status_);
    pickRow->addStretch(1);
    column->addWidget(picks);
    connect(status_, &SegmentedChoice::chosen, this, [this](const QString &value) { emit statusChosen(value); });
    Theme::follow(this, [this] { retranslate(); });
}

bool ChartPalette::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == strip_->viewport() && event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        const QPoint delta = wheel->angleDelta();
        QScrollBar *bar = strip_->horizontalScrollBar();
        const int step = delta.x() != 0 ? delta.x() : delta.y();
        bar->setValue(bar->value() - step);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ChartPalette::setPicks(const ToothConditionDef &condition, const QString &status)
{
    for (FindingChip *chip : std::as_const(conditions_))
        chip->setChecked(chip->value() == condition.code);
    // the palette offers two statuses: anything but planned shows as existing
    status_->setValue(ToothStatus::normalize(status) == ToothStatus::planned ? ToothStatus::planned
                                                                             : ToothStatus::existing);
}

FindingChip *ChartPalette::conditionChip(const QString &code) const
{
    return chipWithValue(conditions_, code);
}

QString ChartPalette::hintText() const
{
    return hint_->text();
}

void ChartPalette::retranslate()
{
    const auto l10n = chartCatalogueOf(this);
    if (!l10n)
        return;
    labelConditionChips(conditions_, *l10n);
    hint_->setText(l10n->chartPaletteHint());
    status_->setLabel(ToothStatus::existing, l10n->chartPaletteExisting());
    status_->setLabel(ToothStatus::planned, l10n->chartPalettePlanned());
}

void ChartPalette::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// --- status filter ---

FilterChips::FilterChips(OdontogramCubit *cubit, QWidget *parent) : QWidget(parent), cubit_(cubit)
{
    setObjectName(QStringLiteral("chartFilter"));
    auto *wrap = new WrapLayout(this, tokens::space::xs, tokens::space::xs);
    all_ = new FindingChip(QStringLiteral("all"), this);
    connect(all_, &QAbstractButton::clicked, this, [this] { choose(std::nullopt); });
    wrap->addWidget(all_);
    for (const QString &status : ToothStatusVisuals::statuses()) {
        auto *chip = new FindingChip(status, this);
        connect(chip, &QAbstractButton::clicked, this, [this, status] { choose(status); });
        wrap->addWidget(chip);
        statuses_ << chip;
    }
    Theme::follow(this, [this] { retranslate(); });
    render();
}

void FilterChips::setFilter(const std::optional<QString> &status)
{
    filter_ = status;
    render();
}

void FilterChips::choose(const std::optional<QString> &status)
{
    if (cubit_)
        cubit_->setFilter(status);
    emit filterChosen(status);
    setFilter(status);
}

void FilterChips::render()
{
    all_->setChecked(!filter_);
    const std::optional<QString> normal =
        filter_ ? std::optional<QString>(ToothStatus::normalize(*filter_)) : std::nullopt;
    for (FindingChip *chip : std::as_const(statuses_)) {
        chip->setChecked(normal == chip->value());
        chip->setDot(ToothStatusVisuals::color(chip->value()));
    }
}

FindingChip *FilterChips::statusChip(const QString &status) const
{
    return chipWithValue(statuses_, status);
}

void FilterChips::retranslate()
{
    const auto l10n = chartCatalogueOf(this);
    if (!l10n)
        return;
    all_->setText(l10n->chartFilterAll());
    all_->updateGeometry();
    labelStatusChips(statuses_, *l10n);
}

void FilterChips::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    if (Theme::restyles(event->type()))
        render();
}

} // namespace orvik
