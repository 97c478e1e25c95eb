#include "presentation/features/devices/widgets/device_dialogs.h"

#include "core/theme/theme_tokens.h"
#include "core/utils/digits.h"
#include "core/utils/text_input_formatters.h"
#include "l10n/app_localizations.h"
#include "presentation/features/devices/rules/device_labels.h"
#include "presentation/shared/actions/action_dialogs.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/text_direction.h"
#include "presentation/shared/theme/modal_layer.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace orvik {

namespace {

// A typed name reads in its own direction.
void followOwnDirection(AppTextField *field, const QString &text)
{
    if (const auto direction = ownTextDirection(text))
        field->editor()->setLayoutDirection(*direction);
    else
        field->editor()->unsetLayoutDirection();
}

} // namespace

DeviceConfirmDialog::DeviceConfirmDialog(const Question &question, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("deviceConfirmDialog"));
    const auto l10n = AppLocalizations::of(parent);
    auto *column = dialogColumn(this, tokens::size::dialog);
    column->addWidget(styledLabel(this, question.title, &RudodazaText::title, &RudodazaColors::ink));

    auto *machine = new QHBoxLayout;
    machine->setSpacing(tokens::space::md);
    machine->addWidget(new IconView(devicePlatformIcon(question.group.holder.platform), tokens::size::iconMd,
                                    &RudodazaColors::brand, this),
                       0, Qt::AlignTop);
    auto *names = new QVBoxLayout;
    names->setSpacing(tokens::space::micro);
    auto *title = new DirectedText(deviceTitle(*l10n, question.group), this, &RudodazaText::bodyStrong);
    title->setDirected(deviceTitleIsName(question.group));
    names->addWidget(title);
    if (deviceTitleIsName(question.group))
        names->addWidget(new DirectedText(devicePlatformLabel(*l10n, question.group.holder.platform), this,
                                          &RudodazaText::meta, &RudodazaColors::inkMuted));
    if (!question.people.isEmpty()) {
        auto *line = new DirectedText(devicePeopleLine(*l10n, question.people), this, &RudodazaText::meta,
                                      &RudodazaColors::inkSoft);
        line->setDirected(false); // each name is isolated; the list reads in the page's direction
        names->addWidget(line);
    }
    machine->addLayout(names, 1);
    column->addLayout(machine);

    auto *body = styledLabel(this, question.body, &RudodazaText::body, &RudodazaColors::inkSoft);
    body->setObjectName(QStringLiteral("deviceConfirmBody"));
    column->addWidget(body);

    cancel_ = new TextButton(l10n->actionCancel(), this);
    cancel_->setObjectName(QStringLiteral("deviceConfirmCancel"));
    confirm_ = new PrimaryButton(question.confirmLabel, this);
    confirm_->setObjectName(QStringLiteral("deviceConfirmButton"));
    column->addLayout(dialogButtonRow(cancel_, confirm_));
    connect(cancel_, &QPushButton::clicked, this, [this] { ModalLayer::of(this).close(this, QVariant(false)); });
    connect(confirm_, &QPushButton::clicked, this, [this] { ModalLayer::of(this).close(this, QVariant(true)); });
    setFocusProxy(cancel_);
}

void DeviceConfirmDialog::paintEvent(QPaintEvent *)
{
    paintDialogSurface(this);
}

QCoro::Task<bool> DeviceConfirmDialog::ask(QWidget *context, Question question)
{
    auto *dialog = new DeviceConfirmDialog(question, context);
    auto shown = showModalPanel(context, dialog);
    const std::optional<QVariant> result = co_await std::move(shown);
    co_return result && result->toBool();
}

DeviceRenameDialog::DeviceRenameDialog(const QString &current, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("deviceRenameDialog"));
    const auto l10n = AppLocalizations::of(parent);
    auto *column = dialogColumn(this, tokens::size::dialog);
    column->addWidget(styledLabel(this, l10n->deviceRenameTitle(), &RudodazaText::title, &RudodazaColors::ink));
    auto *explanation = styledLabel(this, l10n->deviceNameExplanation(), &RudodazaText::meta, &RudodazaColors::inkSoft);
    column->addWidget(explanation);

    AppTextField::Args args;
    args.name = QStringLiteral("deviceName");
    args.label = l10n->deviceNameLabel();
    args.hintText = l10n->deviceNameHint();
    field_ = new AppTextField(args, this);
    field_->setText(current);
    accepted_ = current;
    followOwnDirection(field_, current);
    column->addWidget(field_);
    counter_ = styledLabel(this, QString(), &RudodazaText::caption, &RudodazaColors::inkMuted, false);
    counter_->setObjectName(QStringLiteral("deviceNameCounter"));
    counter_->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    column->addWidget(counter_);

    auto *cancel = new TextButton(l10n->actionCancel(), this);
    cancel->setObjectName(QStringLiteral("deviceRenameCancel"));
    save_ = new PrimaryButton(l10n->deviceSave(), this);
    save_->setObjectName(QStringLiteral("deviceRenameSave"));
    column->addLayout(dialogButtonRow(cancel, save_));

    // typed or pasted, the name keeps what fits in 40 code points
    connect(field_->lineEdit(), &QLineEdit::textChanged, this, [this](const QString &text) {
        const CodePointLimitFormatter cap(kMaxName);
        QLineEdit *line = field_->lineEdit();
        const int caret = line->cursorPosition();
        const EditValue capped = cap.format(EditValue{accepted_, 0, 0}, EditValue{text, caret, caret});
        accepted_ = capped.text;
        if (capped.text != text) {
            line->setText(capped.text); // comes back here within the cap
            return;
        }
        followOwnDirection(field_, capped.text);
        count();
    });
    connect(field_, &AppTextField::submitted, this, [this] { ModalLayer::of(this).close(this, QVariant(field_->text())); });
    connect(save_, &QPushButton::clicked, this, [this] { ModalLayer::of(this).close(this, QVariant(field_->text())); });
    connect(cancel, &QPushButton::clicked, this, [this] { ModalLayer::of(this).close(this); });
    setFocusProxy(field_->lineEdit());
    count();
}

void DeviceRenameDialog::count()
{
    const auto l10n = AppLocalizations::of(this);
    const bool fa = isPersian(*l10n);
    const int used = int(field_->text().toUcs4().size());
    counter_->setText(localDigits(QStringLiteral("%1/%2").arg(used).arg(kMaxName), fa));
    const QString left = l10n->deviceNameCharactersLeft(qMax(0, kMaxName - used));
    counter_->setAccessibleName(left);
    QAccessibleValueChangeEvent announce(counter_, left);
    QAccessible::updateAccessibility(&announce);
}

void DeviceRenameDialog::paintEvent(QPaintEvent *)
{
    paintDialogSurface(this);
}

QCoro::Task<std::optional<QString>> DeviceRenameDialog::ask(QWidget *context, QString current)
{
    auto *dialog = new DeviceRenameDialog(current, context);
    auto shown = showModalPanel(context, dialog);
    const std::optional<QVariant> result = co_await std::move(shown);
    if (!result)
        co_return std::nullopt;
    co_return result->toString();
}

} // namespace orvik
