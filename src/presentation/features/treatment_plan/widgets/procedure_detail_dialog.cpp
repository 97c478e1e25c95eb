#include "presentation/features/treatment_plan/widgets/procedure_detail_dialog.h"

#include "core/async/fire_and_forget.h"
#include "core/text/text_search.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/digits.h"
#include "l10n/areas/actions_texts.h"
#include "l10n/areas/treatment_plan_texts.h"
#include "presentation/features/settings/widgets/settings_controls.h"
#include "presentation/features/treatment_plan/rules/procedure_picks.h"
#include "presentation/features/treatment_plan/widgets/material_picker.h"
#include "presentation/shared/actions/action_dialogs.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/fee_field.h"
#include "presentation/shared/kit/text_direction.h"
#include "presentation/shared/theme/modal_layer.h"
#include "presentation/shared/theme/theme.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

Q_DECLARE_METATYPE(orvik::ProcedureDetailResult)

namespace orvik {

namespace {

const QString kDetailLog = QStringLiteral("procedure detail");

QList<int> allTeeth()
{
    QList<int> teeth;
    for (const ToothGridRow &row : toothGridRows(true, true))
        for (const std::optional<int> &slot : row.cells)
            if (slot)
                teeth << *slot;
    return teeth;
}

} // namespace

// --- the tooth grid ---

ToothCell::ToothCell(int fdi, QWidget *parent) : QAbstractButton(parent), fdi_(fdi)
{
    setObjectName(QStringLiteral("picker-tooth-%1").arg(fdi));
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
}

QSize ToothCell::sizeHint() const
{
    return QSize(tokens::size::segment, tokens::size::touchTarget);
}

void ToothCell::paintEvent(QPaintEvent *)
{
    const RudodazaColors &colours = Theme::mc(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int inset = tokens::size::hairline;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    p.setPen(hasFocus() ? QPen(colours.brandDeep, tokens::stroke::ring) : Qt::NoPen);
    p.setBrush(isChecked() ? colours.brand : colours.surfaceSunken);
    p.drawRoundedRect(box, tokens::radius::sm, tokens::radius::sm);
    p.setPen(isChecked() ? colours.onBrand : colours.ink);
    p.setFont(Theme::font(this, Theme::mt(this).labelStrong, text()));
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

ToothGrid::ToothGrid(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picker:toothGrid"));
    // a chart reads left to right in every language
    setLayoutDirection(Qt::LeftToRight);
    for (int fdi : allTeeth())
        cells_.insert(fdi, new ToothCell(fdi, this));
    place();
}

void ToothGrid::setLayoutMode(bool wide, bool showPrimary)
{
    if (wide == wide_ && showPrimary == showPrimary_)
        return;
    wide_ = wide;
    showPrimary_ = showPrimary;
    updateGeometry();
    place();
}

namespace {

// The top of each row of the grid, and the grid's height after them.
QList<int> toothRowTops(const QList<ToothGridRow> &rows, int *height)
{
    QList<int> tops;
    int y = 0;
    bool primaryStarted = false;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const ToothGridRow &row = rows.at(i);
        if (i > 0) {
            if (row.newArch && row.primary && !primaryStarted)
                y += tokens::space::md; // the primary arches stand apart
            else
                y += row.newArch ? tokens::space::xs : tokens::space::xxs;
        }
        primaryStarted = primaryStarted || row.primary;
        tops << y;
        y += tokens::size::touchTarget;
    }
    if (height)
        *height = y;
    return tops;
}

} // namespace

QSize ToothGrid::sizeHint() const
{
    int height = 0;
    toothRowTops(toothGridRows(wide_, showPrimary_), &height);
    const int columns = wide_ ? 16 : 8;
    return QSize(columns * tokens::size::segment + (wide_ ? tokens::space::md : 0), height);
}

QSize ToothGrid::minimumSizeHint() const
{
    return sizeHint();
}

void ToothGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void ToothGrid::place()
{
    for (ToothCell *cell : std::as_const(cells_))
        cell->hide();
    const QList<ToothGridRow> rows = toothGridRows(wide_, showPrimary_);
    const QList<int> tops = toothRowTops(rows, nullptr);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const ToothGridRow &row = rows.at(r);
        const int gap = row.midlineAfter >= 0 ? tokens::space::md : 0;
        const double slot = double(width() - gap) / std::max<qsizetype>(1, row.cells.size());
        for (qsizetype i = 0; i < row.cells.size(); ++i) {
            if (!row.cells.at(i))
                continue;
            ToothCell *cell = cells_.value(*row.cells.at(i));
            const int shift = row.midlineAfter >= 0 && i > row.midlineAfter ? gap : 0;
            const int x = static_cast<int>(i * slot) + shift;
            const int w = static_cast<int>((i + 1) * slot) - static_cast<int>(i * slot) - tokens::space::micro;
            cell->setGeometry(x, tops.at(r), std::max(0, w), tokens::size::touchTarget);
            cell->show();
        }
    }
}

// --- the dialog ---

ProcedureDetailDialog::ProcedureDetailDialog(Args args, QWidget *parent) : QWidget(parent), args_(std::move(args))
{
    setObjectName(QStringLiteral("picker:detailDialog"));
    toothSpecific_ = args_.procedure ? args_.procedure->perTooth : false;
    const bool narrow = detailOnNarrowWindow(args_.windowWidth);
    auto *outer = new QVBoxLayout(this);
    if (narrow)
        outer->setContentsMargins(tokens::space::md, tokens::space::xxl, tokens::space::md, tokens::space::lg);
    else
        outer->setContentsMargins(tokens::space::xxl, tokens::space::xxl, tokens::space::xxl, tokens::space::xxl);
    outer->setSpacing(tokens::space::lg);
    title_ = new DirectedText(QString(), this, &RudodazaText::title, &RudodazaColors::ink);
    title_->setObjectName(QStringLiteral("picker:detailTitle"));
    outer->addWidget(title_);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    content_ = new QWidget(scroll);
    content_->setAutoFillBackground(false);
    content_->setObjectName(QStringLiteral("picker:detailContent"));
    // the content lies on the dialog's own surface
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QWidget#picker\\:detailContent { background: transparent; }"));
    auto *column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens::space::md);
    scroll->setWidget(content_);
    outer->addWidget(scroll, 1);
    scroll_ = scroll;

    if (!args_.procedure) {
        AppTextField::Args nameArgs;
        nameArgs.name = QStringLiteral("pickerName");
        name_ = new AppTextField(nameArgs, content_);
        name_->setText(args_.initialName);
        connect(name_, &AppTextField::changed, this, [this](const QString &text) {
            if (const auto direction = ownTextDirection(text))
                name_->editor()->setLayoutDirection(*direction);
            else
                name_->editor()->unsetLayoutDirection();
        });
        column->addWidget(name_);
        auto *row = new SwitchRow(QString(), QString(), std::nullopt, content_);
        toothRow_ = row;
        toothSwitch_ = row->toggle();
        toothSwitch_->setObjectName(QStringLiteral("picker:toothSwitch"));
        connect(toothSwitch_, &QAbstractButton::toggled, this, [this](bool on) {
            toothSpecific_ = on;
            render();
        });
        column->addWidget(row);
    }
    selectTeeth_ = styledLabel(content_, QString(), &RudodazaText::labelStrong, &RudodazaColors::inkSoft);
    column->addWidget(selectTeeth_);
    grid_ = new ToothGrid(content_);
    for (int fdi : allTeeth()) {
        ToothCell *cell = grid_->cell(fdi);
        connect(cell, &QAbstractButton::clicked, this, [this, fdi] {
            if (teeth_.contains(fdi))
                teeth_.remove(fdi);
            else
                teeth_.insert(fdi);
            errorText_.clear();
            render();
        });
    }
    column->addWidget(grid_);
    primary_ = new TextButton(QString(), content_);
    primary_->setObjectName(QStringLiteral("picker:primaryTeeth"));
    connect(primary_, &QPushButton::clicked, this, [this] {
        showPrimary_ = !showPrimary_;
        render();
    });
    column->addWidget(primary_, 0, Qt::AlignLeading);

    FeeField::Args feeArgs;
    feeArgs.name = QStringLiteral("pickerFee");
    feeArgs.affixes = args_.affixes;
    feeArgs.fee = args_.storedFee && *args_.storedFee > 0 ? args_.storedFee : std::nullopt;
    fee_ = new FeeField(feeArgs, content_);
    connect(fee_, &AppTextField::changed, this, [this] { render(); });
    connect(fee_, &AppTextField::submitted, this, [this] { submit(); });
    column->addWidget(fee_);
    noFee_ = new DirectedText(QString(), content_, &RudodazaText::meta, &RudodazaColors::attentionInk);
    noFee_->setMaxLines(2);
    noFee_->setObjectName(QStringLiteral("picker:noFee"));
    column->addWidget(noFee_);
    savePrice_ = new QCheckBox(content_);
    savePrice_->setObjectName(QStringLiteral("picker:savePrice"));
    connect(savePrice_, &QCheckBox::clicked, this, [this](bool on) {
        saveChoice_ = on;
        render();
    });
    column->addWidget(savePrice_);

    auto *materialsHead = new QHBoxLayout;
    materialsTitle_ = styledLabel(content_, QString(), &RudodazaText::heading, &RudodazaColors::ink, false);
    materialsHead->addWidget(materialsTitle_);
    lastTime_ = styledLabel(content_, QString(), &RudodazaText::labelStrong, &RudodazaColors::brand, false);
    lastTime_->setObjectName(QStringLiteral("picker:fromLastTime"));
    materialsHead->addWidget(lastTime_);
    materialsHead->addStretch(1);
    column->addLayout(materialsHead);
    materialsHint_ = styledLabel(content_, QString(), &RudodazaText::meta, &RudodazaColors::inkMuted);
    materialsHint_->setObjectName(QStringLiteral("picker:materialsHint"));
    column->addWidget(materialsHint_);
    list_ = new MaterialPickList(&materials_, [this] { render(); }, args_.sources.inventory, content_);
    column->addWidget(list_);
    error_ = new DirectedText(QString(), content_, &RudodazaText::body, &RudodazaColors::danger);
    error_->setObjectName(QStringLiteral("picker:detailError"));
    column->addWidget(error_);
    column->addStretch(1);

    cancel_ = new TextButton(QString(), this);
    cancel_->setObjectName(QStringLiteral("picker:detailCancel"));
    add_ = new PrimaryButton(QString(), this);
    add_->setObjectName(QStringLiteral("picker:detailAdd"));
    outer->addLayout(dialogButtonRow(cancel_, add_));
    connect(cancel_, &QPushButton::clicked, this, [this] { ModalLayer::of(this).close(this); });
    connect(add_, &QPushButton::clicked, this, [this] { submit(); });

    if (name_)
        setFocusProxy(name_->lineEdit());
    else if (!toothSpecific_)
        setFocusProxy(fee_->lineEdit());
    retranslate();
    if (args_.procedure)
        fireAndForget(prefillMaterials(), kDetailLog, QStringLiteral("materials pre-fill"));
}

QCoro::Task<> ProcedureDetailDialog::prefillMaterials()
{
    QPointer<ProcedureDetailDialog> self(this);
    auto asking = rememberedPicksFor(args_.sources, args_.procedure->code);
    const QList<MaterialPick> picks = co_await std::move(asking);
    if (!self)
        co_return;
    self->prefilled_ = true;
    if (picks.isEmpty())
        co_return;
    self->materials_ << picks;
    self->fromLastTime_ = true;
    self->list_->refresh();
    self->render();
}

std::optional<double> ProcedureDetailDialog::typedFee() const
{
    const QString text = fee_->text().trimmed();
    if (feeInputProblem(text))
        return std::nullopt;
    return typedDetailFee(text);
}

void ProcedureDetailDialog::retranslate()
{
    const auto texts = TreatmentPlanTexts::of(this);
    if (args_.procedure)
        title_->setText(args_.procedure->name(args_.fa));
    else
        title_->setText(texts->procPickerAddOwnService());
    if (name_) {
        name_->setLabel(texts->detailServiceName());
        static_cast<SwitchRow *>(toothRow_)->title()->setText(texts->detailAsksForTooth());
    }
    selectTeeth_->setText(texts->detailSelectTeeth());
    noFee_->setText(texts->planNoFeeNothingBilled());
    savePrice_->setText(texts->detailSavePrice());
    materialsTitle_->setText(texts->materialsTitle());
    lastTime_->setText(texts->materialsFromLastTime());
    cancel_->setText(ActionsTexts::of(this)->actionCancel());
    for (int fdi : allTeeth()) {
        ToothCell *cell = grid_->cell(fdi);
        const QString label = args_.toothLabel ? args_.toothLabel(fdi, args_.fa) : QString::number(fdi);
        cell->setText(label);
        cell->setAccessibleName(texts->procPickerTooth(label));
    }
    render();
}

void ProcedureDetailDialog::render()
{
    const auto texts = TreatmentPlanTexts::of(this);
    const bool persian = isPersian(*texts);
    const bool wide = detailGridWide(args_.windowWidth, toothSpecific_);
    const int contentMax = detailContentMax(args_.windowWidth, toothSpecific_);
    const QMargins margins = layout()->contentsMargins();
    setFixedWidth(detailDialogWidth(args_.windowWidth, toothSpecific_, margins.left() + margins.right()));
    // the content shows whole while the window has room, and scrolls beyond it
    const int room = window() ? window()->height() - 2 * tokens::size::field - 2 * tokens::space::xxl : contentMax;
    scroll_->setMinimumHeight(std::max(0, std::min(content_->sizeHint().height(), room)));

    selectTeeth_->setVisible(toothSpecific_);
    grid_->setVisible(toothSpecific_);
    primary_->setVisible(toothSpecific_);
    grid_->setLayoutMode(wide, showPrimary_);
    primary_->setText(texts->detailPrimaryTeeth());
    primary_->setIcon(MaterialIcon{showPrimary_ ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                                   AppFonts::IconStyle::outlined, false}
                          .icon(Theme::mc(this).brand, tokens::size::iconSm));
    for (int fdi : allTeeth())
        grid_->cell(fdi)->setChecked(teeth_.contains(fdi));

    const bool perTooth = toothSpecific_ && teeth_.size() > 1;
    fee_->setLabel(perTooth ? texts->detailFeePerTooth() : texts->detailFee());
    const std::optional<double> typed = typedFee();
    const std::optional<FeeProblem> problem = feeInputProblem(fee_->text().trimmed());
    if (problem == FeeProblem::notAnAmount)
        fee_->setError(texts->detailInvalidAmount());
    else if (problem)
        fee_->checkedFee();
    else
        fee_->setError(QString());
    noFee_->setVisible(typed && *typed == 0);
    const bool offer = offerSavePrice(args_.canSavePrice, typed, args_.storedFee);
    savePrice_->setVisible(offer);
    savePrice_->setChecked(savePriceChosen(args_.canSavePrice, typed, args_.storedFee, saveChoice_));

    lastTime_->setVisible(fromLastTime_);
    materialsHint_->setText(perTooth ? texts->detailAppliedPerTooth() : texts->materialsDeductedOnComplete());
    error_->setText(errorText_);
    error_->setVisible(!errorText_.isEmpty());

    const int count = toothSpecific_ ? static_cast<int>(teeth_.size()) : 1;
    if (count < 2) {
        add_->setText(texts->procPickerAddTreatment());
    } else {
        const double amount = typed.value_or(0) * count;
        const QString money = args_.money ? args_.money(persian, amount) : QString::number(amount);
        add_->setText(texts->procPickerAddCount(count, inlineMoney(money, persian)));
    }
}

ProcedureDetailResult ProcedureDetailDialog::result() const
{
    ProcedureDetailResult result;
    result.fee = typedFee().value_or(0);
    if (toothSpecific_)
        result.teeth = teethInChartOrder(teeth_);
    if (name_)
        result.name = name_->text().trimmed();
    result.materials = materials_;
    result.savePrice = savePriceChosen(args_.canSavePrice, typedFee(), args_.storedFee, saveChoice_);
    return result;
}

void ProcedureDetailDialog::submit()
{
    const auto texts = TreatmentPlanTexts::of(this);
    if (name_ && name_->text().trimmed().isEmpty()) {
        errorText_ = texts->detailServiceName();
        render();
        return;
    }
    if (toothSpecific_ && teeth_.isEmpty()) {
        errorText_ = texts->detailSelectOneTooth();
        render();
        return;
    }
    if (!typedFee()) {
        fee_->lineEdit()->setFocus(Qt::OtherFocusReason);
        return;
    }
    ModalLayer::of(this).close(this, QVariant::fromValue(result()));
}

QCoro::Task<std::optional<ProcedureDetailResult>> ProcedureDetailDialog::ask(QWidget *context, Args args)
{
    if (context && context->window())
        args.windowWidth = context->window()->width();
    auto *dialog = new ProcedureDetailDialog(std::move(args), context);
    auto shown = showModalPanel(context, dialog);
    const std::optional<QVariant> answer = co_await std::move(shown);
    if (!answer || !answer->canConvert<ProcedureDetailResult>())
        co_return std::nullopt;
    co_return answer->value<ProcedureDetailResult>();
}

void ProcedureDetailDialog::paintEvent(QPaintEvent *)
{
    paintDialogSurface(this);
}

void ProcedureDetailDialog::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace orvik
