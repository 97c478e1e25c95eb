#include "presentation/features/chart/widgets/finding_pickers.h"

#include "presentation/features/chart/widgets/chart_catalogue.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/money.h"
#include "domain/entities/tooth_status.h"
#include "l10n/app_localizations.h"
#include "l10n/dental_labels.h"
#include "presentation/features/chart/bloc/odontogram_cubit.h"
#include "presentation/features/chart/chart_write_notices.h"
#include "presentation/features/chart/rules/chart_layout_rules.h"
#include "presentation/features/chart/rules/tooth_drawing.h"
#include "presentation/features/chart/rules/tooth_status_visuals.h"
#include "presentation/features/settings/widgets/settings_controls.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/modal_layer.h"
#include "presentation/shared/theme/theme.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace orvik {

namespace {

const QStringList &chartSurfaces()
{
    static const QStringList surfaces{DentalConstants::surfaceMesial, DentalConstants::surfaceDistal,
                                      DentalConstants::surfaceOcclusal, DentalConstants::surfaceBuccal,
                                      DentalConstants::surfaceLingual};
    return surfaces;
}

// A wrapping row of chips, 8 px apart across and down.
QWidget *chipRow(QWidget *parent, const QList<FindingChip *> &chips)
{
    auto *row = new QWidget(parent);
    auto *wrap = new WrapLayout(row, tokens::space::xs, tokens::space::xs);
    for (FindingChip *chip : chips) {
        chip->setParent(row);
        wrap->addWidget(chip);
    }
    return row;
}

} // namespace

// --- chip ---

FindingChip *chipWithValue(const QList<FindingChip *> &chips, const QString &value)
{
    for (FindingChip *chip : chips)
        if (chip->value() == value)
            return chip;
    return nullptr;
}

void labelConditionChips(const QList<FindingChip *> &chips, const AppLocalizations &l10n)
{
    for (FindingChip *chip : chips) {
        chip->setText(conditionLabel(l10n, chip->value()));
        chip->updateGeometry();
    }
}

void labelStatusChips(const QList<FindingChip *> &chips, const AppLocalizations &l10n)
{
    for (FindingChip *chip : chips) {
        chip->setText(ToothStatusVisuals::label(l10n, chip->value()));
        chip->updateGeometry();
    }
}

FindingChip::FindingChip(const QString &value, QWidget *parent) : QAbstractButton(parent), value_(value)
{
    setObjectName(value);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void FindingChip::setDot(std::optional<QColor> colour)
{
    if (dot_ == colour)
        return;
    dot_ = colour;
    updateGeometry();
    update();
}

QSize FindingChip::sizeHint() const
{
    const QFont font = Theme::font(this, Theme::mt(this).chip, text());
    int width = QFontMetrics(font).horizontalAdvance(text()) + 2 * tokens::space::md;
    if (dot_)
        width += tokens::size::iconXxs + tokens::space::tight;
    return QSize(width, tokens::size::chip);
}

void FindingChip::paintEvent(QPaintEvent *)
{
    const RudodazaColors &c = Theme::mc(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = tokens::radius::pill(box.height());
    painter.setPen(QPen(isChecked() ? c.brand : c.border, tokens::size::hairline));
    painter.setBrush(isChecked() ? c.brandTint : (underMouse() ? c.hover : c.surface));
    painter.drawRoundedRect(box, radius, radius);
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(c.brand, tokens::stroke::ring));
        painter.drawRoundedRect(box, radius, radius);
    }
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    double start = tokens::space::md;
    if (dot_) {
        const double d = tokens::size::iconXxs;
        const double x = rtl ? width() - start - d : start;
        painter.setPen(Qt::NoPen);
        painter.setBrush(*dot_);
        painter.drawEllipse(QRectF(x, (height() - d) / 2, d, d));
        start += d + tokens::space::tight;
    }
    painter.setFont(Theme::font(this, Theme::mt(this).chip, text()));
    painter.setPen(isChecked() ? c.brandOnTint : c.ink);
    const QRectF textBox = rtl ? QRectF(tokens::space::md, 0, width() - start - tokens::space::md, height())
                               : QRectF(start, 0, width() - start - tokens::space::md, height());
    painter.drawText(textBox, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), text());
}

void FindingChip::keyPressEvent(QKeyEvent *event)
{
    // Enter chooses as Space does
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

// --- swatch ---

FindingSwatch::FindingSwatch(QColor colour, QString status, double size, bool round, QWidget *parent)
    : QWidget(parent), size_(size), round_(round)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    set(std::move(colour), std::move(status));
}

void FindingSwatch::set(QColor colour, QString status)
{
    const FindingLook look = findingLook(status);
    const double alpha = establishedAlpha(status);
    if (colour == colour_ && look == look_ && alpha == alpha_)
        return;
    colour_ = colour;
    look_ = look;
    alpha_ = alpha;
    update();
}

QSize FindingSwatch::sizeHint() const
{
    const int side = static_cast<int>(std::ceil(size_));
    return QSize(side, side);
}

void FindingSwatch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintFindingSwatch(painter, QSizeF(size_, size_), colour_, look_, alpha_, round_);
}

// --- pickers ---

FindingPickers::FindingPickers(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens::space::xs);

    for (const ToothConditionDef &condition : DentalConstants::conditions()) {
        auto *chip = new FindingChip(condition.code, this);
        chip->setDot(QColor::fromRgba(condition.color));
        connect(chip, &QAbstractButton::clicked, this, [this, condition] { emit conditionChosen(condition); });
        conditions_ << chip;
    }
    column->addWidget(chipRow(this, conditions_));

    surfaceSection_ = new QWidget(this);
    surfaceSection_->setObjectName(QStringLiteral("surfaceSection"));
    auto *surfaceColumn = new QVBoxLayout(surfaceSection_);
    surfaceColumn->setContentsMargins(0, tokens::space::xs, 0, 0);
    surfaceColumn->setSpacing(tokens::space::xs);
    surfaceHeading_ = new QLabel(surfaceSection_);
    Theme::styleText(surfaceHeading_, &RudodazaText::labelStrong, &RudodazaColors::inkSoft);
    surfaceColumn->addWidget(surfaceHeading_);
    for (const QString &surface : chartSurfaces()) {
        auto *chip = new FindingChip(surface, surfaceSection_);
        connect(chip, &QAbstractButton::clicked, this, [this, surface] { emit surfaceChosen(surface); });
        surfaces_ << chip;
    }
    surfaceColumn->addWidget(chipRow(surfaceSection_, surfaces_));
    column->addWidget(surfaceSection_);

    statusHeading_ = new QLabel(this);
    Theme::styleText(statusHeading_, &RudodazaText::labelStrong, &RudodazaColors::inkSoft);
    column->addSpacing(tokens::space::xs);
    column->addWidget(statusHeading_);
    for (const QString &status : ToothStatusVisuals::statuses()) {
        auto *chip = new FindingChip(status, this);
        connect(chip, &QAbstractButton::clicked, this, [this, status] { emit statusChosen(status); });
        statuses_ << chip;
    }
    column->addWidget(chipRow(this, statuses_));
    Theme::follow(this, [this] { retranslate(); });
}

void FindingPickers::setPicks(int tooth, const ToothConditionDef &condition, const QString &surface,
                              const QString &status)
{
    const bool relabel = tooth != tooth_;
    tooth_ = tooth;
    condition_ = condition;
    surface_ = surface;
    status_ = status;
    if (relabel)
        retranslate();
    render();
}

void FindingPickers::render()
{
    for (FindingChip *chip : std::as_const(conditions_))
        chip->setChecked(chip->value() == condition_.code);
    surfaceSection_->setVisible(!condition_.isWholeTooth);
    for (FindingChip *chip : std::as_const(surfaces_))
        chip->setChecked(chip->value() == surface_);
    const QString picked = ToothStatus::normalize(status_);
    for (FindingChip *chip : std::as_const(statuses_)) {
        chip->setChecked(chip->value() == picked);
        // the clinic's colour for the status, else its own
        chip->setDot(ToothStatusVisuals::color(chip->value()));
    }
}

void FindingPickers::retranslate()
{
    const auto l10n = chartCatalogueOf(this);
    if (!l10n)
        return;
    labelConditionChips(conditions_, *l10n);
    surfaceHeading_->setText(l10n->findingSurfaceHeading());
    for (FindingChip *chip : std::as_const(surfaces_)) {
        chip->setText(surfaceLabel(*l10n, tooth_, chip->value()));
        chip->updateGeometry();
    }
    statusHeading_->setText(l10n->findingStatusHeading());
    labelStatusChips(statuses_, *l10n);
}

FindingChip *FindingPickers::conditionChip(const QString &code) const
{
    return chipWithValue(conditions_, code);
}

FindingChip *FindingPickers::surfaceChip(const QString &surface) const
{
    return chipWithValue(surfaces_, surface);
}

FindingChip *FindingPickers::statusChip(const QString &status) const
{
    return chipWithValue(statuses_, status);
}

void FindingPickers::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// --- the edit-finding sheet ---

EditFindingSheet::EditFindingSheet(OdontogramCubit *cubit, ClinicalRecord record, ToothNumberingSystem numbering,
                                   QWidget *parent)
    : QWidget(parent), cubit_(cubit), record_(std::move(record)), numbering_(numbering)
{
    setObjectName(QStringLiteral("editFindingSheet"));
    const auto known = DentalConstants::conditionByCode(record_.conditionCode);
    condition_ = known ? *known : *DentalConstants::conditionByCode(QStringLiteral("CARIES"));
    surface_ = record_.surfaceId;
    status_ = record_.status;

    title_ = new DirectedText(QString(), this, &RudodazaText::heading, &RudodazaColors::ink);
    title_->setObjectName(QStringLiteral("editFindingTitle"));
    pickers_ = new FindingPickers(this);
    save_ = new PrimaryButton(QString(), this, MaterialIcon{QStringLiteral("save")});
    save_->setObjectName(QStringLiteral("editFindingSave"));

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(tokens::space::xl, tokens::space::xxs, tokens::space::xl, tokens::space::xl);
    column->setSpacing(tokens::space::md);
    column->addWidget(title_);
    column->addWidget(pickers_);
    column->addWidget(save_);
    column->addStretch(1);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(content);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    setMaximumWidth(tokens::size::sheetColumn);

    connect(pickers_, &FindingPickers::conditionChosen, this, [this](const ToothConditionDef &condition) {
        condition_ = condition;
        surface_ = surfaceForCondition(condition, surface_);
        render();
    });
    connect(pickers_, &FindingPickers::surfaceChosen, this, [this](const QString &surface) {
        surface_ = surface;
        render();
    });
    connect(pickers_, &FindingPickers::statusChosen, this, [this](const QString &status) {
        status_ = status;
        render();
    });
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    Theme::follow(this, [this] { retranslate(); });
    render();
}

void EditFindingSheet::render()
{
    pickers_->setPicks(record_.toothNumber, condition_, surface_, status_);
    save_->setEnabled(!saving_);
}

QString EditFindingSheet::title() const
{
    return title_->text();
}

void EditFindingSheet::retranslate()
{
    const auto l10n = chartCatalogueOf(this);
    if (!l10n)
        return;
    const bool fa = isPersian(*l10n);
    title_->setText(joinParts({l10n->editFindingTitle(),
                               l10n->chartToothLabel(chartToothText(record_.toothNumber, numbering_, fa))},
                              fa));
    save_->setText(l10n->editFindingSave());
}

QCoro::Task<> EditFindingSheet::save()
{
    if (saving_ || !cubit_)
        co_return;
    saving_ = true;
    render();
    const QString surface = condition_.isWholeTooth ? DentalConstants::surfaceWhole : surface_;
    QPointer<EditFindingSheet> self(this);
    QPointer<OdontogramCubit> cubit = cubit_;
    auto writing = cubit->updateFinding(record_, condition_.code, status_, surface);
    const ChartWriteOutcome outcome = co_await std::move(writing);
    if (!self) // dismissed meanwhile: nothing to report
        co_return;
    saving_ = false;
    render();
    if (reportChartWrite(this, outcome)) {
        if (QWidget *panel = parentWidget())
            ModalLayer::of(this).close(panel, QVariant(true));
    }
}

void EditFindingSheet::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

QCoro::Task<bool> EditFindingSheet::ask(QWidget *context, OdontogramCubit *cubit, ClinicalRecord record,
                                        ToothNumberingSystem numbering)
{
    auto *sheet = new EditFindingSheet(cubit, std::move(record), numbering);
    auto showing = showGlassModalSheet(context, sheet);
    const std::optional<QVariant> answer = co_await std::move(showing);
    co_return answer && answer->toBool();
}

QCoro::Task<bool> showEditFindingSheet(QWidget *context, OdontogramCubit *cubit, ClinicalRecord record,
                                       ToothNumberingSystem numbering)
{
    return EditFindingSheet::ask(context, cubit, std::move(record), numbering);
}

} // namespace orvik
