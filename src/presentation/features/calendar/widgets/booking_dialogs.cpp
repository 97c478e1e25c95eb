#include "presentation/features/calendar/widgets/booking_dialogs.h"

#include "core/theme/theme_tokens.h"
#include "core/utils/app_date.h"
#include "core/utils/digits.h"
#include "core/utils/money.h"
#include "domain/use_cases/schedule/local_time.h"
#include "l10n/areas/actions_texts.h"
#include "l10n/areas/schedule_texts.h"
#include "presentation/features/calendar/rules/appointment_form_rules.h"
#include "presentation/shared/actions/action_dialogs.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/modal_layer.h"
#include "presentation/shared/theme/theme.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace orvik {

namespace {

bool persianAt(const QWidget *view)
{
    const auto texts = ScheduleTexts::of(view);
    return texts && isPersian(*texts);
}

void closeWith(QWidget *dialog, const std::optional<QVariant> &value)
{
    ModalLayer::of(dialog).close(dialog, value);
}

QPushButton *dialogCancelButton(QWidget *dialog)
{
    auto *cancel = new TextButton(ActionsTexts::of(dialog->parentWidget())->actionCancel(), dialog);
    cancel->setObjectName(QStringLiteral("booking:cancel"));
    QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] { closeWith(dialog, QVariant(false)); });
    return cancel;
}

QLabel *dialogTitle(QWidget *dialog, const QString &text)
{
    auto *title = styledLabel(dialog, text, &RudodazaText::title, &RudodazaColors::ink);
    title->setObjectName(QStringLiteral("booking:title"));
    return title;
}

} // namespace

QLocale bookingLocale(const QWidget *view)
{
    return persianAt(view) ? QLocale(QLocale::Persian, QLocale::Iran) : QLocale(QLocale::English, QLocale::UnitedStates);
}

QString bookingTime(const QWidget *view, const QTime &time)
{
    return localDigits(bookingLocale(view).toString(time, QLocale::ShortFormat), persianAt(view));
}

// --- the Jalali date dialog ---

JalaliBookingDateDialog::JalaliBookingDateDialog(const QDateTime &initialDate, const QDateTime &now, QWidget *parent)
    : QWidget(parent), selected_(initialDate.date()), now_(now.date())
{
    setObjectName(QStringLiteral("booking:jalaliDialog"));
    const auto texts = ScheduleTexts::of(parent);
    auto *column = dialogColumn(this, tokens::size::dateDialog + 2 * tokens::space::xxl);
    column->addWidget(dialogTitle(this, texts->bookingPickDate()));
    calendar_ = new JalaliCalendar(CalendarSystem::jalali(), this);
    calendar_->setToday(now_);
    calendar_->setFocusedDate(selected_);
    calendar_->setSelectedDate(selected_);
    column->addWidget(calendar_);
    selectedLine_ = styledLabel(this, QString(), &RudodazaText::body, &RudodazaColors::inkSoft);
    selectedLine_->setObjectName(QStringLiteral("booking:selectedDay"));
    column->addWidget(selectedLine_);

    today_ = new TextButton(texts->bookingToday(), this);
    today_->setObjectName(QStringLiteral("booking:today"));
    confirm_ = new PrimaryButton(texts->bookingConfirm(), this);
    confirm_->setObjectName(QStringLiteral("booking:confirm"));
    cancel_ = dialogCancelButton(this);
    auto *buttons = dialogButtonRow(cancel_, confirm_);
    buttons->insertWidget(0, today_);
    buttons->insertStretch(1);
    column->addLayout(buttons);

    connect(calendar_, &JalaliCalendar::dayTapped, this, [this](const QDate &day, const QDate &) { select(day); });
    connect(calendar_, &JalaliCalendar::stepped, this,
            [this](const QDate &focused) { show(focused, calendar_->format()); });
    connect(calendar_, &JalaliCalendar::formatToggled, this,
            [this](CalendarFormat format) { show(calendar_->focusedDate(), format); });
    connect(today_, &QPushButton::clicked, this, [this] { select(now_); });
    connect(confirm_, &QPushButton::clicked, this, [this] { closeWith(this, QVariant(localMidnight(selected_))); });
    select(selected_);
    setFocusProxy(calendar_);
}

void JalaliBookingDateDialog::select(const QDate &day)
{
    selected_ = day;
    calendar_->setSelectedDate(day);
    calendar_->setFocusedDate(day);
    selectedLine_->setText(AppDate::formatFor(day, persianAt(this), true));
}

void JalaliBookingDateDialog::show(const QDate &focused, CalendarFormat format)
{
    calendar_->setFormat(format);
    calendar_->setFocusedDate(focused);
}

QCoro::Task<std::optional<QDateTime>> JalaliBookingDateDialog::ask(QWidget *context, QDateTime initialDate, QDateTime now)
{
    auto *dialog = new JalaliBookingDateDialog(initialDate, now, context);
    auto shown = showModalPanel(context, dialog);
    const std::optional<QVariant> result = co_await std::move(shown);
    if (!result || result->typeId() != QMetaType::QDateTime)
        co_return std::nullopt;
    co_return result->toDateTime();
}

void JalaliBookingDateDialog::paintEvent(QPaintEvent *)
{
    paintDialogSurface(this);
}

// --- the bounded picker ---

BoundedDateDialog::BoundedDateDialog(const QDate &initial, const QDate &first, const QDate &last, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("booking:boundedDialog"));
    const auto texts = ScheduleTexts::of(parent);
    auto *column = dialogColumn(this, tokens::size::dateDialog + 2 * tokens::space::xxl);
    column->addWidget(dialogTitle(this, texts->bookingPickDate()));
    calendar_ = new QCalendarWidget(this);
    calendar_->setObjectName(QStringLiteral("booking:calendar"));
    calendar_->setDateRange(first, last);
    calendar_->setSelectedDate(initial);
    calendar_->setFirstDayOfWeek(Qt::Sunday);
    calendar_->setGridVisible(false);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar_->setLocale(bookingLocale(parent));
    column->addWidget(calendar_);
    confirm_ = new PrimaryButton(texts->bookingConfirm(), this);
    confirm_->setObjectName(QStringLiteral("booking:confirm"));
    column->addLayout(dialogButtonRow(dialogCancelButton(this), confirm_));
    const auto pick = [this] { closeWith(this, QVariant(localMidnight(calendar_->selectedDate()))); };
    connect(confirm_, &QPushButton::clicked, this, pick);
    connect(calendar_, &QCalendarWidget::activated, this, pick);
    setFocusProxy(calendar_);
}

QCoro::Task<std::optional<QDateTime>> BoundedDateDialog::ask(QWidget *context, QDate initial, QDate first, QDate last)
{
    auto *dialog = new BoundedDateDialog(initial, first, last, context);
    auto shown = showModalPanel(context, dialog);
    const std::optional<QVariant> result = co_await std::move(shown);
    if (!result || result->typeId() != QMetaType::QDateTime)
        co_return std::nullopt;
    co_return result->toDateTime();
}

void BoundedDateDialog::paintEvent(QPaintEvent *)
{
    paintDialogSurface(this);
}

QCoro::Task<std::optional<QDateTime>> pickAppointmentDate(QWidget *context, QDateTime date, std::optional<QDateTime> now)
{
    const QDateTime at = now.value_or(QDateTime::currentDateTime());
    if (persianAt(context)) {
        auto asking = JalaliBookingDateDialog::ask(context, date, at);
        co_return co_await std::move(asking);
    }
    const auto [first, last] = BookingRules::pickerBounds(date, at);
    auto asking = BoundedDateDialog::ask(context, date.date(), first, last);
    co_return co_await std::move(asking);
}

// --- the time picker ---

TimePickDialog::TimePickDialog(const QTime &time, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("booking:timeDialog"));
    const auto texts = ScheduleTexts::of(parent);
    auto *column = dialogColumn(this, tokens::size::dialogNarrow);
    column->addWidget(dialogTitle(this, texts->pickTime()));
    edit_ = new QTimeEdit(time, this);
    edit_->setObjectName(QStringLiteral("booking:time"));
    edit_->setLocale(bookingLocale(parent));
    edit_->setDisplayFormat(bookingLocale(parent).timeFormat(QLocale::ShortFormat));
    edit_->setMinimumHeight(tokens::size::field);
    edit_->setFont(Theme::font(this, Theme::mt(this).heading));
    column->addWidget(edit_);
    auto *ok = new PrimaryButton(ActionsTexts::of(parent)->actionSave(), this);
    ok->setObjectName(QStringLiteral("booking:confirm"));
    column->addLayout(dialogButtonRow(dialogCancelButton(this), ok));
    connect(ok, &QPushButton::clicked, this, [this] { closeWith(this, QVariant(edit_->time())); });
    connect(edit_, &QAbstractSpinBox::editingFinished, this, [this] {
        if (edit_->hasFocus())
            closeWith(this, QVariant(edit_->time()));
    });
    setFocusProxy(edit_);
}

QCoro::Task<std::optional<QTime>> TimePickDialog::ask(QWidget *context, QTime time)
{
    auto *dialog = new TimePickDialog(time, context);
    auto shown = showModalPanel(context, dialog);
    const std::optional<QVariant> result = co_await std::move(shown);
    if (!result || result->typeId() != QMetaType::QTime)
        co_return std::nullopt;
    co_return result->toTime();
}

void TimePickDialog::paintEvent(QPaintEvent *)
{
    paintDialogSurface(this);
}

// --- the custom length ---

DurationDialog::DurationDialog(int minutes, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("booking:durationDialog"));
    const auto texts = ScheduleTexts::of(parent);
    auto *column = dialogColumn(this, tokens::size::dialogNarrow);
    column->addWidget(dialogTitle(this, texts->formDuration()));
    AppTextField::Args args;
    args.name = QStringLiteral("booking:minutes");
    args.label = texts->formMinutes();
    args.inputHints = Qt::ImhDigitsOnly;
    args.latinDigits = true;
    field_ = new AppTextField(args, this);
    field_->setText(localDigits(QString::number(minutes), isPersian(*texts)));
    column->addWidget(field_);
    auto *save = new PrimaryButton(ActionsTexts::of(parent)->actionSave(), this);
    save->setObjectName(QStringLiteral("booking:save"));
    column->addLayout(dialogButtonRow(dialogCancelButton(this), save));
    connect(save, &QPushButton::clicked, this, [this] { submit(); });
    connect(field_, &AppTextField::submitted, this, [this] { submit(); });
    connect(field_, &AppTextField::changed, this, [this] { field_->setError(QString()); });
    setFocusProxy(field_->lineEdit());
}

void DurationDialog::submit()
{
    const std::optional<int> minutes = parseCount(field_->text());
    if (!minutes || *minutes < 1) {
        field_->setError(ScheduleTexts::of(this)->formValidNumber());
        return;
    }
    closeWith(this, QVariant(*minutes));
}

QCoro::Task<std::optional<int>> DurationDialog::ask(QWidget *context, int minutes)
{
    auto *dialog = new DurationDialog(minutes, context);
    auto shown = showModalPanel(context, dialog);
    const std::optional<QVariant> result = co_await std::move(shown);
    if (!result || result->typeId() != QMetaType::Int)
        co_return std::nullopt;
    co_return result->toInt();
}

void DurationDialog::paintEvent(QPaintEvent *)
{
    paintDialogSurface(this);
}

// --- the booking questions ---

BookingQuestionDialog::BookingQuestionDialog(const QString &title, const QStringList &lines, QWidget *parent)
    : QWidget(parent), title_(title), lines_(lines)
{
    setObjectName(QStringLiteral("booking:question"));
    auto *column = dialogColumn(this, tokens::size::dialog + 2 * tokens::space::xxl);
    column->addWidget(dialogTitle(this, title));
    auto *body = new QWidget(this);
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(tokens::space::xs);
    for (const QString &line : lines) {
        auto *label = styledLabel(body, line, &RudodazaText::body, &RudodazaColors::ink);
        label->setObjectName(QStringLiteral("booking:line"));
        bodyColumn->addWidget(label);
    }
    bodyColumn->addStretch();
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMaximumHeight(tokens::size::dialogTall);
    scroll->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    column->addWidget(scroll);
    confirm_ = new PrimaryButton(ScheduleTexts::of(parent)->bookingBookAnyway(), this);
    confirm_->setObjectName(QStringLiteral("booking:bookAnyway"));
    cancel_ = dialogCancelButton(this);
    column->addLayout(dialogButtonRow(cancel_, confirm_));
    connect(confirm_, &QPushButton::clicked, this, [this] { closeWith(this, QVariant(true)); });
    setFocusProxy(cancel_);
}

QCoro::Task<bool> BookingQuestionDialog::ask(QWidget *context, QString title, QStringList lines)
{
    auto *dialog = new BookingQuestionDialog(title, lines, context);
    auto shown = showModalPanel(context, dialog);
    const std::optional<QVariant> result = co_await std::move(shown);
    co_return result && result->typeId() == QMetaType::Bool && result->toBool();
}

void BookingQuestionDialog::paintEvent(QPaintEvent *)
{
    paintDialogSurface(this);
}

QString clashPerson(const AppointmentClash &clash)
{
    const Appointment &a = clash.appointment;
    return a.patient ? a.patient->firstName + QLatin1Char(' ') + a.patient->lastName : a.patientId;
}

QStringList bookingIssueLines(const ScheduleTexts &texts, const BookingDateIssue &issue,
                              const ClashResourceName &resourceName)
{
    const QString date = AppDate::formatFor(issue.date.date(), isPersian(texts), true);
    QStringList lines;
    if (issue.clash) {
        const QString person = clashPerson(*issue.clash);
        lines << (issue.clash->samePatient
                      ? texts.bookingIssueSamePatient(date, person)
                      : texts.bookingIssueBooked(date, resourceName ? resourceName(*issue.clash) : QString(), person));
    }
    if (issue.closedDay)
        lines << texts.bookingIssueClosed(date);
    return lines;
}

QCoro::Task<bool> confirmBookingIssues(QWidget *context, QList<BookingDateIssue> issues, ClashResourceName resourceName)
{
    const auto texts = ScheduleTexts::of(context);
    QStringList lines{texts->bookingIssuesCount(issues.size())};
    for (const BookingDateIssue &issue : issues)
        lines << bookingIssueLines(*texts, issue, resourceName);
    auto asking = BookingQuestionDialog::ask(context, texts->bookingCheckDates(), lines);
    co_return co_await std::move(asking);
}

QString bookingMoment(const QDateTime &start, const QLocale &locale, bool persian)
{
    const QString date = AppDate::formatFor(start.date(), persian, false);
    const QString time = localDigits(locale.toString(start.time(), QLocale::ShortFormat), persian);
    return joinParts({date, time}, persian);
}

QCoro::Task<bool> confirmPastBooking(QWidget *context, QDateTime start)
{
    const auto texts = ScheduleTexts::of(context);
    const QString moment = bookingMoment(start, bookingLocale(context), isPersian(*texts));
    auto asking = BookingQuestionDialog::ask(context, texts->bookingPastTitle(), {texts->bookingPastBody(moment)});
    co_return co_await std::move(asking);
}

} // namespace orvik
