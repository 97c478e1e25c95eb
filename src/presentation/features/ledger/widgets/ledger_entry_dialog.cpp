#include "presentation/features/ledger/widgets/ledger_entry_dialog.h"

#include "core/async/fire_and_forget.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_date.h"
#include "l10n/areas/ledger_texts.h"
#include "presentation/features/calendar/widgets/booking_dialogs.h"
#include "presentation/shared/actions/action_dialogs.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/segmented_choice.h"
#include "presentation/shared/theme/modal_layer.h"
#include "presentation/shared/theme/theme.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>

namespace orvik {

namespace {
const QString kDialogTag = QStringLiteral("Ledger");

QString choiceValue(LedgerEntryChoice choice)
{
    switch (choice) {
    case LedgerEntryChoice::charge: return QStringLiteral("ledger:kind:charge");
    case LedgerEntryChoice::payment: return QStringLiteral("ledger:kind:payment");
    case LedgerEntryChoice::refund: return QStringLiteral("ledger:kind:refund");
    case LedgerEntryChoice::discount: return QStringLiteral("ledger:kind:discount");
    }
    return {};
}

constexpr LedgerEntryChoice kChoices[] = {LedgerEntryChoice::charge, LedgerEntryChoice::payment,
                                          LedgerEntryChoice::refund, LedgerEntryChoice::discount};

// Scrolls its content only when the window is shorter than it: otherwise as tall as the content.
class FittedScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override { return widget() ? widget()->sizeHint() : QScrollArea::sizeHint(); }
    QSize minimumSizeHint() const override
    {
        const QSize content = sizeHint();
        return QSize(content.width(), std::min(content.height(), tokens::size::dialogTall));
    }
};

QLabel *messageLabel(QWidget *parent, const QString &name)
{
    QLabel *label = styledLabel(parent, QString(), &RudodazaText::meta, &RudodazaColors::dangerDeep);
    label->setObjectName(name);
    label->hide();
    return label;
}

void showText(QLabel *label, const QString &text)
{
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

// The platform's date picker: a calendar bounded to [first, last], OK and Cancel.
class GregorianDayPicker : public QWidget {
public:
    GregorianDayPicker(QDate first, QDate initial, QDate last, QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("ledger:datePicker"));
        const auto l10n = LedgerTexts::of(parent);
        QVBoxLayout *column = dialogColumn(this, tokens::size::dateDialog + 2 * tokens::space::xxl);
        calendar_ = new QCalendarWidget(this);
        calendar_->setObjectName(QStringLiteral("ledger:calendar"));
        calendar_->setDateRange(first, last);
        calendar_->setSelectedDate(initial);
        calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        column->addWidget(calendar_);
        auto *cancel = new TextButton(l10n->ledgerCancel(), this);
        auto *ok = new PrimaryButton(l10n->ledgerSave(), this);
        ok->setObjectName(QStringLiteral("ledger:datePicker:ok"));
        column->addLayout(dialogButtonRow(cancel, ok));
        connect(cancel, &QPushButton::clicked, this, [this] { ModalLayer::of(this).close(this); });
        connect(ok, &QPushButton::clicked, this, [this] { ModalLayer::of(this).close(this, calendar_->selectedDate()); });
        connect(calendar_, &QCalendarWidget::activated, this,
                [this](const QDate &day) { ModalLayer::of(this).close(this, day); });
        setFocusProxy(calendar_);
    }

protected:
    void paintEvent(QPaintEvent *) override { paintDialogSurface(this); }

private:
    QCalendarWidget *calendar_ = nullptr;
};

QCoro::Task<std::optional<QDate>> pickGregorianDay(QWidget *context, QDate first, QDate initial, QDate last)
{
    auto shown = showModalPanel(context, new GregorianDayPicker(first, initial, last, context));
    const std::optional<QVariant> picked = co_await std::move(shown);
    if (!picked || !picked->toDate().isValid())
        co_return std::nullopt;
    co_return picked->toDate();
}

QCoro::Task<std::optional<QDate>> pickJalaliDay(QWidget *context, QDate initial, QDateTime now)
{
    auto shown = JalaliBookingDateDialog::ask(context, QDateTime(initial, QTime(12, 0)), now);
    const std::optional<QDateTime> picked = co_await std::move(shown);
    if (!picked)
        co_return std::nullopt;
    co_return picked->date();
}
} // namespace

LedgerEntryDialog::LedgerEntryDialog(QString patientId, double balance, LedgerEntryDialogServices services,
                                     QWidget *parent)
    : QWidget(parent), patientId_(std::move(patientId)), balance_(balance), services_(std::move(services)),
      result_(std::make_shared<std::optional<LedgerEntry>>())
{
    setObjectName(QStringLiteral("ledger:entryDialog"));
    if (!services_.now)
        services_.now = [] { return QDateTime::currentDateTime(); };
    draft_.day = services_.now().date();
    const auto l10n = LedgerTexts::of(parent);
    const bool fa = l10n->language() == MessageLanguage::fa;

    // the four kinds side by side need the dialog width inside the margins
    QVBoxLayout *outer = dialogColumn(this, tokens::size::dialogWide + 2 * tokens::space::xxl);
    outer->setContentsMargins(0, 0, 0, tokens::space::lg);
    // the whole dialog scrolls when the window is short
    auto *scroll = new FittedScroll(this);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *body = new QWidget(scroll);
    body->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(tokens::space::xxl, tokens::space::xxl, tokens::space::xxl, 0);
    column->setSpacing(tokens::space::md);
    scroll->setWidget(body);
    outer->addWidget(scroll);

    column->addWidget(styledLabel(body, l10n->ledgerAddEntry(), &RudodazaText::title, &RudodazaColors::ink));
    column->addWidget(styledLabel(body, l10n->ledgerType(), &RudodazaText::label, &RudodazaColors::inkSoft));
    kinds_ = new SegmentedChoice(body);
    kinds_->setObjectName(QStringLiteral("ledger:kinds"));
    const QString labels[] = {l10n->ledgerChoiceCharge(), l10n->ledgerChoicePayment(), l10n->ledgerChoiceRefund(),
                              l10n->ledgerChoiceDiscount()};
    for (int i = 0; i < 4; ++i)
        kinds_->addSegment(choiceValue(kChoices[i]), labels[i]);
    kinds_->setValue(QString());
    column->addWidget(kinds_);
    kindMessage_ = messageLabel(body, QStringLiteral("ledger:kindMessage"));
    column->addWidget(kindMessage_);
    hint_ = styledLabel(body, QString(), &RudodazaText::meta, &RudodazaColors::inkMuted);
    hint_->setObjectName(QStringLiteral("ledger:hint"));
    hint_->hide();
    column->addWidget(hint_);

    AppTextField::Args amountArgs;
    amountArgs.name = QStringLiteral("ledgerAmount");
    amountArgs.label = l10n->ledgerAmount();
    amountArgs.inputHints = Qt::ImhFormattedNumbersOnly;
    amountArgs.latinDigits = true;
    if (services_.format.symbolAfter)
        amountArgs.suffixText = QLatin1Char(' ') + services_.format.symbol;
    else
        amountArgs.prefixText = services_.format.symbol + QLatin1Char(' ');
    amount_ = new AppTextField(amountArgs, body);
    amount_->setObjectName(QStringLiteral("ledger:amount"));
    amount_->setAccessibleName(l10n->ledgerAmount());
    column->addWidget(amount_);
    after_ = styledLabel(body, QString(), &RudodazaText::bodyStrong, &RudodazaColors::ink);
    after_->setObjectName(QStringLiteral("ledger:after"));
    after_->hide();
    column->addWidget(after_);
    overshoot_ = messageLabel(body, QStringLiteral("ledger:overshoot"));
    column->addWidget(overshoot_);

    AppTextField::Args descriptionArgs;
    descriptionArgs.name = QStringLiteral("ledgerDescription");
    descriptionArgs.label = l10n->ledgerDescription();
    description_ = new AppTextField(descriptionArgs, body);
    description_->setObjectName(QStringLiteral("ledger:description"));
    description_->setAccessibleName(l10n->ledgerDescription());
    column->addWidget(description_);

    dateLabel_ = styledLabel(body, l10n->ledgerDate(), &RudodazaText::label, &RudodazaColors::inkSoft);
    column->addWidget(dateLabel_);
    date_ = new SecondaryButton(QString(), body, MaterialIcon{QStringLiteral("calendar_today")});
    date_->setObjectName(QStringLiteral("ledger:date"));
    date_->setAccessibleName(l10n->ledgerDate());
    column->addWidget(date_, 0, Qt::AlignLeading);
    dateMessage_ = messageLabel(body, QStringLiteral("ledger:dateMessage"));
    column->addWidget(dateMessage_);

    providerLabel_ = styledLabel(body, l10n->ledgerProvider(), &RudodazaText::label, &RudodazaColors::inkSoft);
    providerLabel_->hide();
    column->addWidget(providerLabel_);
    provider_ = new FieldDropDown(body);
    provider_->setObjectName(QStringLiteral("ledger:provider"));
    provider_->setAccessibleName(l10n->ledgerProvider());
    provider_->hide();
    column->addWidget(provider_);
    column->addStretch(1);

    cancel_ = new TextButton(l10n->ledgerCancel(), this);
    cancel_->setObjectName(QStringLiteral("ledger:cancel"));
    save_ = new PrimaryButton(l10n->ledgerSave(), this);
    save_->setObjectName(QStringLiteral("ledger:save"));
    auto *buttons = dialogButtonRow(cancel_, save_);
    buttons->setContentsMargins(tokens::space::xxl, 0, tokens::space::xxl, 0);
    outer->addLayout(buttons);

    connect(kinds_, &SegmentedChoice::chosen, this, [this](const QString &value) {
        for (LedgerEntryChoice choice : kChoices)
            if (choiceValue(choice) == value)
                chooseKind(choice);
    });
    connect(amount_, &AppTextField::changed, this, [this](const QString &text) {
        draft_.amountText = text;
        messages_.amount.clear();
        render();
    });
    connect(description_, &AppTextField::changed, this, [this](const QString &text) {
        draft_.description = text;
        messages_.description.clear();
        render();
    });
    connect(amount_, &AppTextField::submitted, this, [this] { save(); });
    connect(description_, &AppTextField::submitted, this, [this] { save(); });
    connect(date_, &QPushButton::clicked, this, [this] { fireAndForget(pickDate(), kDialogTag, QStringLiteral("pick date")); });
    connect(provider_, &QComboBox::activated, this, [this](int index) {
        const QVariant id = provider_->itemData(index);
        pickProvider(id.isNull() ? std::nullopt : std::optional<QString>(id.toString()));
    });
    connect(cancel_, &QPushButton::clicked, this, [this] { ModalLayer::of(this).close(this); });
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    Q_UNUSED(fa);
    setFocusProxy(kinds_);
    render();
}

void LedgerEntryDialog::paintEvent(QPaintEvent *)
{
    paintDialogSurface(this);
}

QString LedgerEntryDialog::afterLine() const
{
    return after_->isVisible() || !after_->text().isEmpty() ? after_->text() : QString();
}

QString LedgerEntryDialog::overshootLine() const
{
    return overshoot_->text();
}

void LedgerEntryDialog::chooseKind(LedgerEntryChoice kind)
{
    draft_.kind = kind;
    kinds_->setValue(choiceValue(kind));
    messages_.kind.clear();
    if (kind != LedgerEntryChoice::refund && kind != LedgerEntryChoice::discount)
        messages_.description.clear();
    render();
}

void LedgerEntryDialog::setDay(const QDate &day)
{
    draft_.day = day;
    messages_.date.clear();
    render();
}

void LedgerEntryDialog::pickProvider(const std::optional<QString> &providerId)
{
    draft_.providerId = providerId;
    providerPicked_ = true;
    render();
}

void LedgerEntryDialog::render()
{
    const auto l10n = LedgerTexts::of(this);
    const bool fa = l10n->language() == MessageLanguage::fa;
    showText(kindMessage_, messages_.kind);
    QString hint;
    if (draft_.kind) {
        switch (*draft_.kind) {
        case LedgerEntryChoice::charge: hint = l10n->ledgerHintCharge(); break;
        case LedgerEntryChoice::payment: hint = l10n->ledgerHintPayment(); break;
        case LedgerEntryChoice::refund: hint = l10n->ledgerHintRefund(); break;
        case LedgerEntryChoice::discount: hint = l10n->ledgerHintDiscount(); break;
        }
    }
    showText(hint_, hint);
    const LedgerMoneyFormat &format = services_.format;
    const LedgerAfterLines lines = ledgerAfterLines(*l10n, balance_, draft_, [&format, fa](double amount) {
        return format.isolated ? format.isolated(fa, amount) : QString::number(amount);
    });
    showText(after_, lines.after);
    showText(overshoot_, lines.overshoot);
    if (amount_->error() != messages_.amount)
        amount_->setError(messages_.amount);
    if (description_->error() != messages_.description)
        description_->setError(messages_.description);
    date_->setText(AppDate::formatFor(draft_.day, fa));
    showText(dateMessage_, messages_.date);
    // the panel grows with the lines that came or went
    if (QWidget *content = amount_->parentWidget()) {
        content->adjustSize();
        if (auto *area = qobject_cast<QScrollArea *>(content->parentWidget() ? content->parentWidget()->parentWidget() : nullptr))
            area->updateGeometry();
    }
    adjustSize();
    const int wanted = provider_->findData(draft_.providerId ? QVariant(*draft_.providerId) : QVariant());
    if (wanted >= 0 && provider_->currentIndex() != wanted)
        provider_->setCurrentIndex(wanted);
}

void LedgerEntryDialog::save()
{
    if (saving_)
        return;
    const QDateTime now = services_.now();
    messages_ = ledgerEntryMessages(*LedgerTexts::of(this), draft_, now);
    render();
    if (!messages_.clear())
        return;
    saving_ = true;
    *result_ = ledgerEntryFromDraft(draft_, QUuid::createUuid().toString(QUuid::WithoutBraces), patientId_, now);
    ModalLayer::of(this).close(this, QVariant(true));
}

QCoro::Task<> LedgerEntryDialog::pickDate()
{
    QPointer<LedgerEntryDialog> self(this);
    const QDateTime now = services_.now();
    const QDate today = now.date();
    std::optional<QDate> picked;
    if (LedgerTexts::of(this)->language() == MessageLanguage::fa) {
        auto picking = services_.pickJalali ? services_.pickJalali(this, draft_.day, now)
                                            : pickJalaliDay(this, draft_.day, now);
        picked = co_await std::move(picking);
    } else {
        const QDate first(today.year() - 10, 1, 1);
        const QDate initial = draft_.day > today ? today : draft_.day;
        auto picking = services_.pickGregorian ? services_.pickGregorian(this, first, initial, today)
                                               : pickGregorianDay(this, first, initial, today);
        picked = co_await std::move(picking);
    }
    if (self && picked)
        self->setDay(*picked);
}

void LedgerEntryDialog::fillProviders()
{
    const auto l10n = LedgerTexts::of(this);
    provider_->clear();
    provider_->addItem(l10n->ledgerNoProvider(), QVariant());
    for (const Provider &p : std::as_const(providers_))
        provider_->addItem(p.displayName(), p.id);
    const bool any = !providers_.isEmpty();
    providerLabel_->setVisible(any);
    provider_->setVisible(any);
}

QCoro::Task<> LedgerEntryDialog::loadProviders()
{
    QPointer<LedgerEntryDialog> self(this);
    const QString patientId = patientId_;
    auto services = services_;
    QList<Provider> providers;
    try {
        if (services.activeProviders) {
            auto reading = services.activeProviders();
            providers = co_await std::move(reading);
        }
    } catch (...) {
        // without providers the choice stays out
        co_return;
    }
    QSet<QString> active;
    for (const Provider &p : providers)
        active.insert(p.id);
    std::optional<QString> proposed;
    try {
        if (services.appointments) {
            auto reading = services.appointments(patientId);
            const QList<Appointment> visits = co_await std::move(reading);
            proposed = defaultLedgerProvider(visits, [&active](const QString &id) { return active.contains(id); },
                                             services.now());
        }
    } catch (...) {
        // the providers show without a default
        proposed.reset();
    }
    if (!self)
        co_return;
    self->providers_ = providers;
    self->fillProviders();
    if (!self->providerPicked_)
        self->draft_.providerId = proposed;
    self->render();
}

QCoro::Task<std::optional<LedgerEntry>> LedgerEntryDialog::ask(QWidget *context, QString patientId, double balance,
                                                               LedgerEntryDialogServices services)
{
    auto *dialog = new LedgerEntryDialog(std::move(patientId), balance, std::move(services), context);
    const auto result = dialog->result_;
    fireAndForget(dialog->loadProviders(), kDialogTag, QStringLiteral("providers read"));
    auto shown = showModalPanel(context, dialog);
    const std::optional<QVariant> closed = co_await std::move(shown);
    if (!closed || !*result)
        co_return std::nullopt;
    co_return **result;
}

QCoro::Task<std::optional<LedgerEntry>> showLedgerEntryDialog(QWidget *context, QString patientId, double balance,
                                                              LedgerEntryDialogServices services)
{
    auto asking = LedgerEntryDialog::ask(context, std::move(patientId), balance, std::move(services));
    co_return co_await std::move(asking);
}

} // namespace orvik
