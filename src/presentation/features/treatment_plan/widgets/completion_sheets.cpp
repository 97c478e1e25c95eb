#include "presentation/features/treatment_plan/widgets/completion_sheets.h"

#include "core/async/fire_and_forget.h"
#include "core/errors/app_exception.h"
#include "core/prefs/preferences_store.h"
#include "core/theme/theme_tokens.h"
#include "domain/repositories/inventory_repository.h"
#include "l10n/areas/actions_texts.h"
#include "l10n/areas/kit_texts.h"
#include "l10n/areas/treatment_plan_texts.h"
#include "presentation/features/treatment_plan/widgets/material_picker.h"
#include "presentation/shared/kit/app_error_message.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/modal_layer.h"
#include "presentation/shared/theme/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

Q_DECLARE_METATYPE(QList<orvik::MaterialPick>)

namespace orvik {

namespace {

const QString kSheetLog = QStringLiteral("plan sheets");

// Any failure to read what was last used reads as nothing remembered.
QList<RememberedMaterial> rememberedOf(const MaterialSources &sources, const QString &code)
{
    try {
        if (!sources.preferences)
            return {};
        return rememberedFor(decodeLastMaterials(sources.preferences->getString(kLastMaterialsPreference)), code);
    } catch (...) {
        return {};
    }
}

} // namespace

CompleteItemSheet::CompleteItemSheet(LineMaterialsInput input, bool completion, QWidget *parent)
    : QWidget(parent), input_(std::move(input)), completion_(completion)
{
    setObjectName(completion_ ? QStringLiteral("plan:completeSheet") : QStringLiteral("plan:materialsSheet"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(tokens::space::xxl, tokens::space::xs, tokens::space::xxl, tokens::space::lg);
    column->setSpacing(tokens::space::md);
    title_ = new DirectedText(QString(), this, &RudodazaText::title, &RudodazaColors::ink);
    title_->setObjectName(QStringLiteral("plan:sheetTitle"));
    column->addWidget(title_);
    if (completion_) {
        auto *billRow = new QHBoxLayout;
        billRow->setSpacing(tokens::space::xs);
        billRow->addWidget(new IconView(MaterialIcon{QStringLiteral("receipt_long"), AppFonts::IconStyle::outlined, false},
                                        tokens::size::iconMd, &RudodazaColors::inkSoft, this),
                           0, Qt::AlignTop);
        bill_ = new DirectedText(QString(), this, &RudodazaText::body, &RudodazaColors::ink);
        bill_->setObjectName(QStringLiteral("plan:bill"));
        billRow->addWidget(bill_, 1);
        column->addLayout(billRow);
        auto *headerRow = new QHBoxLayout;
        header_ = styledLabel(this, QString(), &RudodazaText::heading, &RudodazaColors::ink, false);
        headerRow->addWidget(header_);
        headerRow->addStretch(1);
        lastTime_ = styledLabel(this, QString(), &RudodazaText::labelStrong, &RudodazaColors::brand, false);
        lastTime_->setObjectName(QStringLiteral("plan:fromLastTime"));
        headerRow->addWidget(lastTime_);
        column->addLayout(headerRow);
    }
    explanation_ = styledLabel(this, QString(), &RudodazaText::meta, &RudodazaColors::inkMuted);
    column->addWidget(explanation_);
    failure_ = new DirectedText(QString(), this, &RudodazaText::body, &RudodazaColors::danger);
    failure_->setObjectName(QStringLiteral("plan:readFailed"));
    failure_->setContentsMargins(0, tokens::space::xs, 0, tokens::space::xs);
    column->addWidget(failure_);
    spinner_ = new SpinnerView(tokens::size::spinnerLg, tokens::size::spinnerStrokeSm, &RudodazaColors::brand, this);
    column->addWidget(spinner_, 0, Qt::AlignHCenter);
    list_ = new MaterialPickList(&shown_, [this] { render(); }, input_.sources.inventory, this);
    column->addWidget(list_);
    column->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(tokens::space::md);
    cancel_ = new SecondaryButton(QString(), this);
    cancel_->setObjectName(QStringLiteral("plan:sheetCancel"));
    confirm_ = new PrimaryButton(QString(), this,
                                 completion_ ? std::optional<MaterialIcon>(MaterialIcon{QStringLiteral("check"),
                                                                                        AppFonts::IconStyle::outlined, false})
                                             : std::nullopt);
    confirm_->setObjectName(QStringLiteral("plan:sheetConfirm"));
    // the confirming button is twice as wide as Cancel
    buttons->addWidget(cancel_, 1);
    buttons->addWidget(confirm_, 2);
    column->addLayout(buttons);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        ModalLayer::of(this).close(parentWidget() ? parentWidget() : this);
    });
    connect(confirm_, &QPushButton::clicked, this, [this] {
        if (picks_)
            ModalLayer::of(this).close(parentWidget() ? parentWidget() : this, QVariant::fromValue(shown_));
    });
    setFocusProxy(cancel_);
    retranslate();
    fireAndForget(load(), kSheetLog, QStringLiteral("inventory read"));
}

QCoro::Task<> CompleteItemSheet::load()
{
    QPointer<CompleteItemSheet> self(this);
    const LineMaterialsInput input = input_;
    const bool completion = completion_;
    QList<InventoryItem> items;
    std::exception_ptr failure;
    try {
        if (!input.sources.inventory)
            throw StateError(QStringLiteral("no inventory store"));
        auto reading = input.sources.inventory->getAllItems();
        items = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        self->error_ = failure;
        self->render();
        showAppError(self, failure);
        co_return;
    }
    const QList<RememberedMaterial> remembered =
        completion ? rememberedOf(input.sources, input.line.procedureCode) : QList<RememberedMaterial>();
    QList<MaterialPick> picks = prefillPicks(items, input.saved, remembered);
    self->fromLastTime_ = completion && input.saved.isEmpty() && !picks.isEmpty();
    self->shown_ = picks;
    self->picks_ = std::move(picks);
    self->list_->refresh();
    self->render();
}

void CompleteItemSheet::retranslate()
{
    const auto texts = TreatmentPlanTexts::of(this);
    const bool persian = isPersian(*texts);
    cancel_->setText(ActionsTexts::of(this)->actionCancel());
    if (completion_) {
        title_->setText(texts->completeTitle(input_.name));
        const double fee = input_.line.fee;
        bill_->setText(fee > 0 ? texts->completeBilled(input_.money ? input_.money(persian, fee) : QString::number(fee))
                               : texts->planNoFeeNothingBilled());
        header_->setText(texts->completeMaterialsUsed());
        lastTime_->setText(texts->materialsFromLastTime());
        explanation_->setText(texts->completeDeductedOnConfirm());
        confirm_->setText(texts->completeAndRecord());
    } else {
        title_->setText(texts->materialsTitle());
        explanation_->setText(texts->materialsDeductedOnComplete());
        confirm_->setText(ActionsTexts::of(this)->actionSave());
    }
    render();
}

void CompleteItemSheet::render()
{
    failure_->setVisible(static_cast<bool>(error_));
    if (error_)
        failure_->setText(appErrorMessage(*KitTexts::of(this), error_));
    spinner_->setVisible(!error_ && !picks_);
    list_->setVisible(picks_.has_value());
    if (lastTime_)
        lastTime_->setVisible(fromLastTime_);
    confirm_->setEnabled(picks_.has_value());
}

void CompleteItemSheet::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

namespace {

QCoro::Task<std::optional<QList<MaterialPick>>> showLineSheet(QWidget *context, LineMaterialsInput input, bool completion)
{
    auto *sheet = new CompleteItemSheet(std::move(input), completion, context);
    auto shown = showGlassModalSheet(context, sheet);
    const std::optional<QVariant> result = co_await std::move(shown);
    if (!result || !result->canConvert<QList<MaterialPick>>())
        co_return std::nullopt;
    co_return result->value<QList<MaterialPick>>();
}

} // namespace

QCoro::Task<std::optional<QList<MaterialPick>>> showCompleteItemSheet(QWidget *context, LineMaterialsInput input)
{
    auto showing = showLineSheet(context, std::move(input), true);
    co_return co_await std::move(showing);
}

QCoro::Task<std::optional<QList<MaterialPick>>> showMaterialsEditorSheet(QWidget *context, LineMaterialsInput input)
{
    auto showing = showLineSheet(context, std::move(input), false);
    co_return co_await std::move(showing);
}

} // namespace orvik
