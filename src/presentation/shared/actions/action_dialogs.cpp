#include "presentation/shared/actions/action_dialogs.h"

#include "core/theme/theme_tokens.h"
#include "core/utils/money.h"
#include "data/local/config/clinic_config.h"
#include "l10n/areas/actions_texts.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/modal_layer.h"
#include "presentation/shared/theme/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace orvik {

namespace {

constexpr int kDialogWidth = 400;

} // namespace

void paintDialogSurface(QWidget *dialog)
{
    QPainter p(dialog);
    p.setRenderHint(QPainter::Antialiasing);
    const auto &colors = Theme::mc(dialog);
    p.setPen(QPen(colors.border, 1));
    p.setBrush(colors.surface);
    p.drawRoundedRect(QRectF(dialog->rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

QHBoxLayout *dialogButtonRow(QPushButton *cancel, QPushButton *confirm)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    row->addWidget(cancel);
    row->addWidget(confirm);
    return row;
}

QVBoxLayout *dialogColumn(QWidget *dialog, int width)
{
    dialog->setFixedWidth(width);
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(tokens::space::xxl, tokens::space::xxl, tokens::space::xxl, tokens::space::lg);
    column->setSpacing(tokens::space::lg);
    return column;
}

PaymentDialog::PaymentDialog(std::optional<double> suggested, double awaitingInsurance, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("paymentDialog"));
    setFixedWidth(kDialogWidth);
    const auto l10n = ActionsTexts::of(parent);
    const bool fa = isPersian(*l10n);
    const ClinicConfig &config = ClinicConfig::instance();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);
    column->addWidget(styledLabel(this, l10n->recordPaymentTitle(), &RudodazaText::title, &RudodazaColors::ink));

    AppTextField::Args args;
    args.name = QStringLiteral("amount");
    args.label = l10n->amountLabel();
    args.inputHints = Qt::ImhFormattedNumbersOnly;
    args.latinDigits = true;
    // an Arabic-script symbol follows the amount
    if (config.currencySymbolAfter())
        args.suffixText = QLatin1Char(' ') + config.currencySymbol;
    else
        args.prefixText = config.currencySymbol + QLatin1Char(' ');
    amount_ = new AppTextField(args, this);
    if (suggested)
        amount_->setText(formatAmount(*suggested));
    column->addWidget(amount_);

    if (awaitingInsurance > 0) {
        note_ = l10n->awaitingInsuranceNote(config.isolatedMoney(fa, awaitingInsurance));
        auto *note = styledLabel(this, note_, &RudodazaText::meta, &RudodazaColors::inkMuted);
        note->setObjectName(QStringLiteral("insuranceNote"));
        column->addWidget(note);
    }

    cancel_ = new TextButton(l10n->actionCancel(), this);
    save_ = new PrimaryButton(l10n->actionSave(), this);
    save_->setObjectName(QStringLiteral("saveButton"));
    column->addLayout(dialogButtonRow(cancel_, save_));

    connect(cancel_, &QPushButton::clicked, this, [this] { ModalLayer::of(this).close(this); });
    connect(save_, &QPushButton::clicked, this, [this] { submit(); });
    connect(amount_, &AppTextField::submitted, this, [this] { submit(); });
    setFocusProxy(amount_->lineEdit());
}

void PaymentDialog::submit()
{
    const std::optional<double> amount = parseAmount(amount_->text());
    if (!amount || !std::isfinite(*amount) || *amount <= 0) {
        amount_->setError(ActionsTexts::of(this)->enterValidAmount());
        return;
    }
    ModalLayer::of(this).close(this, QVariant(*amount));
}

void PaymentDialog::paintEvent(QPaintEvent *)
{
    paintDialogSurface(this);
}

QCoro::Task<std::optional<double>> askPaymentAmount(QWidget *context, std::optional<double> suggested,
                                                    double awaitingInsurance)
{
    auto *dialog = new PaymentDialog(suggested, awaitingInsurance, context);
    auto shown = showModalPanel(context, dialog);
    const std::optional<QVariant> result = co_await std::move(shown);
    if (!result || !result->isValid())
        co_return std::nullopt;
    co_return result->toDouble();
}

ConfirmDialog::ConfirmDialog(const QString &message, const QString &confirmLabel, QWidget *parent)
    : QWidget(parent), message_(message)
{
    setObjectName(QStringLiteral("confirmDialog"));
    setFixedWidth(kDialogWidth);
    const auto l10n = ActionsTexts::of(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(20);
    column->addWidget(styledLabel(this, message, &RudodazaText::body, &RudodazaColors::ink));
    cancel_ = new TextButton(l10n->actionCancel(), this);
    confirm_ = new TextButton(confirmLabel, this);
    confirm_->setObjectName(QStringLiteral("confirmButton"));
    // the destructive action reads in the theme's danger colour
    confirm_->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(Theme::mc(parent).danger.name()));
    column->addLayout(dialogButtonRow(cancel_, confirm_));
    connect(cancel_, &QPushButton::clicked, this, [this] { ModalLayer::of(this).close(this, QVariant(false)); });
    connect(confirm_, &QPushButton::clicked, this, [this] { ModalLayer::of(this).close(this, QVariant(true)); });
    setFocusProxy(cancel_);
}

void ConfirmDialog::paintEvent(QPaintEvent *)
{
    paintDialogSurface(this);
}

QCoro::Task<bool> askToConfirm(QWidget *context, const QString &message, const QString &confirmLabel)
{
    auto *dialog = new ConfirmDialog(message, confirmLabel, context);
    auto shown = showModalPanel(context, dialog);
    const std::optional<QVariant> result = co_await std::move(shown);
    co_return result && result->toBool();
}

} // namespace orvik
