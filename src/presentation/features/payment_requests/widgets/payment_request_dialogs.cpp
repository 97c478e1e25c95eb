#include "presentation/features/payment_requests/widgets/payment_request_dialogs.h"

#include "core/theme/theme_tokens.h"
#include "core/utils/app_date.h"
#include "core/utils/money.h"
#include "domain/use_cases/billing/payment_requests.h"
#include "l10n/areas/payment_requests_texts.h"
#include "presentation/features/payment_requests/rules/payment_request_rules.h"
#include "presentation/shared/actions/action_dialogs.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/form_date_field.h"
#include "presentation/shared/theme/theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Q_DECLARE_METATYPE(orvik::NewRequestAnswer)
Q_DECLARE_METATYPE(orvik::MarkReceivedAnswer)

namespace orvik {

namespace {

// A money field: the currency after an Arabic-script symbol, before any other; Latin digits as typed.
AppTextField *moneyField(QWidget *dialog, const QString &objectName, const QString &label,
                         const FeeFieldAffixes &affixes)
{
    AppTextField::Args args;
    args.name = objectName;
    args.label = label;
    args.prefixText = affixes.prefix;
    args.suffixText = affixes.suffix;
    args.inputHints = Qt::ImhFormattedNumbersOnly;
    args.textDirection = Qt::LeftToRight;
    args.latinDigits = true;
    auto *field = new AppTextField(args, dialog);
    field->setObjectName(objectName);
    return field;
}

QLabel *secondaryLine(QWidget *dialog, const QString &text, const QString &objectName)
{
    QLabel *line = styledLabel(dialog, text, &RudodazaText::meta, &RudodazaColors::inkSoft);
    line->setObjectName(objectName);
    line->setVisible(!text.isEmpty());
    return line;
}

QString shownText(const QLabel *label)
{
    return label->isHidden() ? QString() : label->text();
}

} // namespace

// --- the new request ---

NewRequestDialog::NewRequestDialog(const NewRequestStart &start, RequestMoney money, QWidget *parent)
    : ModalPanel(parent)
{
    setObjectName(QStringLiteral("requests:dialog:new"));
    const auto texts = PaymentRequestsTexts::of(parent);
    const bool fa = isPersian(*texts);
    auto *column = dialogColumn(this, tokens::size::dialog);
    column->addWidget(styledLabel(this, texts->payReqNew(), &RudodazaText::heading, &RudodazaColors::ink));

    amount_ = moneyField(this, QStringLiteral("requests:dialog:amount"), texts->payReqAmount(), money.affixes);
    if (start.suggested && *start.suggested > 0)
        amount_->setText(formatAmount(*start.suggested));
    column->addWidget(amount_);

    insurance_ = secondaryLine(
        this, start.awaitingInsurance > 0 ? texts->payReqAwaitingInsurance(money.isolated(fa, start.awaitingInsurance))
                                          : QString(),
        QStringLiteral("requests:dialog:insurance"));
    asked_ = secondaryLine(
        this, start.alreadyRequested > 0 ? texts->payReqAlreadyAsked(money.isolated(fa, start.alreadyRequested))
                                         : QString(),
        QStringLiteral("requests:dialog:asked"));
    column->addWidget(insurance_);
    column->addWidget(asked_);

    AppTextField::Args noteArgs;
    noteArgs.name = QStringLiteral("requests:dialog:note");
    noteArgs.label = texts->payReqFor();
    note_ = new AppTextField(noteArgs, this);
    note_->setObjectName(QStringLiteral("requests:dialog:note"));
    column->addWidget(note_);

    auto *cancel = new TextButton(texts->payReqCancel(), this);
    cancel->setObjectName(QStringLiteral("requests:dialog:cancel"));
    create_ = new PrimaryButton(texts->payReqCreate(), this);
    create_->setObjectName(QStringLiteral("requests:dialog:create"));
    connect(cancel, &QPushButton::clicked, this, [this] { closeWith(std::nullopt); });
    connect(create_, &QPushButton::clicked, this, [this] { submit(); });
    connect(amount_, &AppTextField::submitted, this, [this] { submit(); });
    connect(note_, &AppTextField::submitted, this, [this] { submit(); });
    column->addLayout(dialogButtonRow(cancel, create_));
    setFocusProxy(amount_->lineEdit());
}

QCoro::Task<std::optional<NewRequestAnswer>> NewRequestDialog::ask(QWidget *context, NewRequestStart start,
                                                                   RequestMoney money)
{
    auto *dialog = new NewRequestDialog(start, std::move(money), context);
    auto shown = showModalPanel(context, dialog);
    const std::optional<QVariant> answer = co_await std::move(shown);
    if (!answer || !answer->canConvert<NewRequestAnswer>())
        co_return std::nullopt;
    co_return answer->value<NewRequestAnswer>();
}

QString NewRequestDialog::insuranceLine() const
{
    return shownText(insurance_);
}

QString NewRequestDialog::alreadyAskedLine() const
{
    return shownText(asked_);
}

void NewRequestDialog::submit()
{
    const std::optional<double> amount = parseAmount(amount_->text());
    if (checkRequestAmount(amount)) {
        if (const auto texts = PaymentRequestsTexts::of(this))
            amount_->setError(texts->payReqInvalidAmount());
        return;
    }
    closeWith(QVariant::fromValue(NewRequestAnswer{*amount, note_->text().trimmed()}));
}

void NewRequestDialog::paintEvent(QPaintEvent *)
{
    paintDialogSurface(this);
}

// --- mark received ---

MarkReceivedDialog::MarkReceivedDialog(const PaymentRequest &request, const std::optional<LedgerEntry> &stray,
                                       RequestMoney money, QWidget *parent)
    : ModalPanel(parent), request_(request), money_(std::move(money))
{
    setObjectName(QStringLiteral("requests:dialog:received"));
    const auto texts = PaymentRequestsTexts::of(parent);
    persian_ = isPersian(*texts);
    const QDateTime now = money_.now();
    auto *column = dialogColumn(this, tokens::size::dialog);
    column->addWidget(styledLabel(this, texts->payReqMarkReceived(), &RudodazaText::heading, &RudodazaColors::ink));
    column->addWidget(secondaryLine(this, joinParts({texts->payReqPaymentRequest(), request.reference}, persian_),
                                    QStringLiteral("requests:dialog:reference")));
    column->addWidget(secondaryLine(this, texts->payReqRequested(money_.money(persian_, request.amount)),
                                    QStringLiteral("requests:dialog:requested")));
    stray_ = secondaryLine(
        this,
        stray ? texts->payReqStrayLine(money_.money(persian_, stray->amount),
                                       AppDate::formatFor(stray->date.toLocalTime().date(), persian_))
              : QString(),
        QStringLiteral("requests:dialog:stray"));
    column->addWidget(stray_);

    amount_ = moneyField(this, QStringLiteral("requests:dialog:amount"), texts->payReqAmountReceived(),
                         money_.affixes);
    amount_->setText(formatAmount(stray ? stray->amount : request.amount));
    connect(amount_, &AppTextField::changed, this, [this] { refreshStays(); });
    connect(amount_, &AppTextField::submitted, this, [this] { submit(); });
    column->addWidget(amount_);
    stays_ = secondaryLine(this, QString(), QStringLiteral("requests:dialog:stays"));
    column->addWidget(stays_);

    day_ = stray ? stray->date.toLocalTime().date() : now.date();
    FormDateField::Args dateArgs;
    dateArgs.name = QStringLiteral("requests:dialog:date");
    dateArgs.label = texts->payReqDateReceived();
    dateArgs.date = day_;
    date_ = new FormDateField(dateArgs, this);
    connect(date_, &FormDateField::changed, this, [this](std::optional<QDate> day) { setDay(day); });
    column->addWidget(date_);
    dateError_ = styledLabel(this, QString(), &RudodazaText::meta, &RudodazaColors::danger);
    dateError_->setObjectName(QStringLiteral("requests:dialog:dateError"));
    dateError_->hide();
    column->addWidget(dateError_);

    auto *cancel = new TextButton(texts->payReqCancel(), this);
    cancel->setObjectName(QStringLiteral("requests:dialog:cancel"));
    mark_ = new PrimaryButton(texts->payReqMarkReceived(), this);
    mark_->setObjectName(QStringLiteral("requests:dialog:mark"));
    connect(cancel, &QPushButton::clicked, this, [this] { closeWith(std::nullopt); });
    connect(mark_, &QPushButton::clicked, this, [this] { submit(); });
    column->addLayout(dialogButtonRow(cancel, mark_));
    setFocusProxy(amount_->lineEdit());
    refreshStays();
}

QCoro::Task<std::optional<MarkReceivedAnswer>> MarkReceivedDialog::ask(QWidget *context, PaymentRequest request,
                                                                       std::optional<LedgerEntry> stray,
                                                                       RequestMoney money)
{
    auto *dialog = new MarkReceivedDialog(request, stray, std::move(money), context);
    auto shown = showModalPanel(context, dialog);
    const std::optional<QVariant> answer = co_await std::move(shown);
    if (!answer || !answer->canConvert<MarkReceivedAnswer>())
        co_return std::nullopt;
    co_return answer->value<MarkReceivedAnswer>();
}

QString MarkReceivedDialog::strayLine() const
{
    return shownText(stray_);
}

QString MarkReceivedDialog::staysLine() const
{
    return shownText(stays_);
}

QString MarkReceivedDialog::dateError() const
{
    return shownText(dateError_);
}

void MarkReceivedDialog::setDay(std::optional<QDate> day)
{
    day_ = day.value_or(money_.now().date());
    date_->setDate(day_);
    dateError_->clear();
    dateError_->hide();
}

void MarkReceivedDialog::refreshStays()
{
    const auto texts = PaymentRequestsTexts::of(this);
    const std::optional<double> rest =
        amount_->error().isEmpty() ? staysOnBalance(amount_->text(), request_.amount) : std::nullopt;
    stays_->setVisible(rest.has_value() && texts);
    if (rest && texts)
        stays_->setText(texts->payReqStaysOnBalance(money_.money(persian_, *rest)));
}

void MarkReceivedDialog::submit()
{
    const auto texts = PaymentRequestsTexts::of(this);
    const ReceivedProblems problems = receivedProblems(amount_->text(), request_.amount, day_, money_.now());
    if (!problems.any()) {
        closeWith(QVariant::fromValue(MarkReceivedAnswer{*parseAmount(amount_->text()), day_}));
        return;
    }
    if (problems.amount == AmountProblem::invalid)
        amount_->setError(texts->payReqInvalidAmount());
    else if (problems.amount == AmountProblem::overRequested)
        amount_->setError(texts->payReqOverRequested(money_.money(persian_, request_.amount)));
    dateError_->setText(problems.futureDay ? texts->payReqFutureDate() : QString());
    dateError_->setVisible(problems.futureDay);
    refreshStays();
}

void MarkReceivedDialog::paintEvent(QPaintEvent *)
{
    paintDialogSurface(this);
}

// --- undo received ---

UndoReceivedDialog::UndoReceivedDialog(const QString &message, QWidget *parent) : ModalPanel(parent)
{
    setObjectName(QStringLiteral("requests:dialog:undo"));
    const auto texts = PaymentRequestsTexts::of(parent);
    auto *column = dialogColumn(this, tokens::size::dialogNarrow);
    column->addWidget(styledLabel(this, texts->payReqUndoReceived(), &RudodazaText::heading, &RudodazaColors::ink));
    message_ = styledLabel(this, message, &RudodazaText::body, &RudodazaColors::inkSoft);
    message_->setObjectName(QStringLiteral("requests:dialog:undoText"));
    column->addWidget(message_);
    auto *cancel = new TextButton(texts->payReqCancel(), this);
    cancel->setObjectName(QStringLiteral("requests:dialog:cancel"));
    confirm_ = new PrimaryButton(texts->payReqUndoReceived(), this);
    confirm_->setObjectName(QStringLiteral("requests:dialog:undoConfirm"));
    connect(cancel, &QPushButton::clicked, this, [this] { closeWith(QVariant(false)); });
    connect(confirm_, &QPushButton::clicked, this, [this] { closeWith(QVariant(true)); });
    column->addLayout(dialogButtonRow(cancel, confirm_));
    setFocusProxy(confirm_);
}

QCoro::Task<bool> UndoReceivedDialog::ask(QWidget *context, QString message)
{
    auto *dialog = new UndoReceivedDialog(message, context);
    auto shown = showModalPanel(context, dialog);
    const std::optional<QVariant> answer = co_await std::move(shown);
    co_return answer && answer->toBool();
}

QString UndoReceivedDialog::message() const
{
    return message_->text();
}

void UndoReceivedDialog::paintEvent(QPaintEvent *)
{
    paintDialogSurface(this);
}

} // namespace orvik
