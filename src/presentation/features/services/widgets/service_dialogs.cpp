#include "presentation/features/services/widgets/service_dialogs.h"

#include "core/text/text_search.h"
#include "core/theme/theme_tokens.h"
#include "l10n/areas/actions_texts.h"
#include "l10n/areas/services_texts.h"
#include "presentation/features/settings/widgets/settings_controls.h"
#include "presentation/shared/actions/action_dialogs.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/fee_field.h"
#include "presentation/shared/kit/text_direction.h"
#include "presentation/shared/theme/modal_layer.h"
#include "presentation/shared/theme/theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

Q_DECLARE_METATYPE(orvik::CustomServiceInput)

namespace orvik {

namespace {

// Cancel (closes with nothing) and Save at the end of a dialog.
std::pair<QPushButton *, QPushButton *> servicesCancelSave(QWidget *dialog, QVBoxLayout *column,
                                                           const ActionsTexts &l10n)
{
    auto *cancel = new TextButton(l10n.actionCancel(), dialog);
    cancel->setObjectName(QStringLiteral("services:cancel"));
    auto *save = new PrimaryButton(l10n.actionSave(), dialog);
    save->setObjectName(QStringLiteral("services:save"));
    column->addLayout(dialogButtonRow(cancel, save));
    QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] { ModalLayer::of(dialog).close(dialog); });
    return {cancel, save};
}

FeeField *servicesFeeField(QWidget *dialog, const ServicesTexts &l10n, const FeeFieldAffixes &affixes,
                           std::optional<double> fee)
{
    FeeField::Args args;
    args.name = QStringLiteral("servicesFee");
    args.label = l10n.servicesFeeLabel();
    args.helperText = l10n.servicesFeeHelper();
    args.affixes = affixes;
    args.fee = fee;
    return new FeeField(args, dialog);
}

// A typed name reads in its own direction.
void followOwnDirection(AppTextField *field, const QString &text)
{
    if (const auto direction = ownTextDirection(text))
        field->editor()->setLayoutDirection(*direction);
    else
        field->editor()->unsetLayoutDirection();
}

} // namespace

// --- the fee dialog ---

ServiceFeeDialog::ServiceFeeDialog(const QString &name, std::optional<double> fee, const FeeFieldAffixes &affixes,
                                   QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("services:feeDialog"));
    const auto l10n = ServicesTexts::of(parent);
    auto *column = dialogColumn(this, tokens::size::dialogWide);
    auto *title = new DirectedText(name, this, &RudodazaText::title, &RudodazaColors::ink);
    title->setObjectName(QStringLiteral("services:feeDialogTitle"));
    column->addWidget(title);
    fee_ = servicesFeeField(this, *l10n, affixes, fee);
    column->addWidget(fee_);
    std::tie(cancel_, save_) = servicesCancelSave(this, column, *ActionsTexts::of(parent));
    connect(save_, &QPushButton::clicked, this, [this] { submit(); });
    connect(fee_, &AppTextField::submitted, this, [this] { submit(); });
    setFocusProxy(fee_->lineEdit());
}

QCoro::Task<std::optional<double>> ServiceFeeDialog::ask(QWidget *context, QString name, std::optional<double> fee,
                                                         FeeFieldAffixes affixes)
{
    auto *dialog = new ServiceFeeDialog(name, fee, affixes, context);
    auto shown = showModalPanel(context, dialog);
    const std::optional<QVariant> result = co_await std::move(shown);
    if (!result || !result->isValid())
        co_return std::nullopt;
    co_return result->toDouble();
}

void ServiceFeeDialog::submit()
{
    if (const std::optional<double> fee = fee_->checkedFee())
        ModalLayer::of(this).close(this, QVariant(*fee));
}

void ServiceFeeDialog::paintEvent(QPaintEvent *)
{
    paintDialogSurface(this);
}

// --- the custom service dialog ---

CustomServiceDialog::CustomServiceDialog(const Start &start, const FeeFieldAffixes &affixes, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("services:customDialog"));
    const auto l10n = ServicesTexts::of(parent);
    auto *column = dialogColumn(this, tokens::size::dialogWide);
    column->addWidget(styledLabel(this, start.isNew ? l10n->servicesAddOwn() : l10n->servicesEditService(),
                                  &RudodazaText::title, &RudodazaColors::ink));

    AppTextField::Args nameArgs;
    nameArgs.name = QStringLiteral("servicesName");
    nameArgs.label = l10n->servicesNameLabel();
    name_ = new AppTextField(nameArgs, this);
    name_->setText(start.name);
    followOwnDirection(name_, start.name);
    connect(name_, &AppTextField::changed, this, [this](const QString &text) { followOwnDirection(name_, text); });
    column->addWidget(name_);

    fee_ = servicesFeeField(this, *l10n, affixes, start.fee);
    column->addWidget(fee_);

    auto *toothRow = new SwitchRow(l10n->servicesToothSwitch(), QString(), std::nullopt, this);
    toothRow->setObjectName(QStringLiteral("services:toothRow"));
    tooth_ = toothRow->toggle();
    tooth_->setObjectName(QStringLiteral("services:tooth"));
    tooth_->setChecked(start.perTooth);
    column->addWidget(toothRow);

    std::tie(cancel_, save_) = servicesCancelSave(this, column, *ActionsTexts::of(parent));
    connect(save_, &QPushButton::clicked, this, [this] { submit(); });
    // a new service starts at its name; an edit lets the user choose
    if (start.isNew)
        setFocusProxy(name_->lineEdit());
}

QCoro::Task<std::optional<CustomServiceInput>> CustomServiceDialog::ask(QWidget *context, Start start,
                                                                        FeeFieldAffixes affixes)
{
    auto *dialog = new CustomServiceDialog(start, affixes, context);
    auto shown = showModalPanel(context, dialog);
    const std::optional<QVariant> result = co_await std::move(shown);
    if (!result || !result->canConvert<CustomServiceInput>())
        co_return std::nullopt;
    co_return result->value<CustomServiceInput>();
}

void CustomServiceDialog::submit()
{
    const auto l10n = ServicesTexts::of(this);
    const QString name = name_->text().trimmed();
    const std::optional<double> fee = fee_->checkedFee();
    name_->setError(name.isEmpty() ? l10n->servicesNameRequired() : QString());
    if (name.isEmpty() || !fee)
        return;
    ModalLayer::of(this).close(this, QVariant::fromValue(CustomServiceInput{name, *fee, tooth_->isChecked()}));
}

void CustomServiceDialog::paintEvent(QPaintEvent *)
{
    paintDialogSurface(this);
}

// --- the delete question ---

DeleteServiceDialog::DeleteServiceDialog(const QString &name, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("services:deleteDialog"));
    const auto l10n = ServicesTexts::of(parent);
    auto *column = dialogColumn(this, tokens::size::dialogWide);
    auto *title =
        styledLabel(this, l10n->servicesDeleteTitle(isolatedText(name)), &RudodazaText::title, &RudodazaColors::ink);
    title->setObjectName(QStringLiteral("services:deleteTitle"));
    column->addWidget(title);
    column->addWidget(styledLabel(this, l10n->servicesDeleteBody(), &RudodazaText::body, &RudodazaColors::inkSoft));
    cancel_ = new TextButton(ActionsTexts::of(parent)->actionCancel(), this);
    cancel_->setObjectName(QStringLiteral("services:cancel"));
    delete_ = new TextButton(ActionsTexts::of(parent)->actionDelete(), this);
    delete_->setObjectName(QStringLiteral("services:delete"));
    // the destructive action reads in the theme's danger colour
    delete_->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(Theme::mc(parent).danger.name()));
    column->addLayout(dialogButtonRow(cancel_, delete_));
    connect(cancel_, &QPushButton::clicked, this, [this] { ModalLayer::of(this).close(this, QVariant(false)); });
    connect(delete_, &QPushButton::clicked, this, [this] { ModalLayer::of(this).close(this, QVariant(true)); });
    setFocusProxy(cancel_);
}

QCoro::Task<bool> DeleteServiceDialog::ask(QWidget *context, QString name)
{
    auto *dialog = new DeleteServiceDialog(name, context);
    auto shown = showModalPanel(context, dialog);
    const std::optional<QVariant> result = co_await std::move(shown);
    co_return result && result->toBool();
}

void DeleteServiceDialog::paintEvent(QPaintEvent *)
{
    paintDialogSurface(this);
}

} // namespace orvik
