#include "presentation/shared/kit/form_date_field.h"

#include "core/theme/theme_tokens.h"
#include "core/utils/app_date.h"
#include "core/utils/digits.h"
#include "core/utils/jalali.h"
#include "l10n/areas/kit_texts.h"
#include "presentation/shared/actions/action_dialogs.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/theme.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QValidator>
#include <QVBoxLayout>

namespace orvik {

namespace {

constexpr int kFirstJalaliYear = 1200;
constexpr int kLastJalaliYear = 1500;
constexpr int kYearsBack = 120;
constexpr int kYearsAhead = 20;

MaterialIcon icon(const char *name)
{
    return MaterialIcon{QString::fromLatin1(name)};
}

bool persianFor(const QWidget *view)
{
    const auto texts = KitTexts::of(view);
    return texts && isPersian(*texts);
}

std::optional<int> wholeNumber(const QString &text)
{
    const QString latin = latinDigits(text.trimmed());
    bool ok = false;
    const int value = latin.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Persian and Arabic-Indic digits become Latin as they are typed; anything but a digit is dropped.
class DigitsOnlyValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override
    {
        const QString kept = digitsOnly(input);
        if (kept != input) {
            pos = std::min<int>(pos, static_cast<int>(kept.size()));
            input = kept;
        }
        return Acceptable;
    }
};

} // namespace

std::optional<QDate> jalaliDateFromFields(const QString &year, const QString &month, const QString &day)
{
    const auto y = wholeNumber(year), m = wholeNumber(month), d = wholeNumber(day);
    if (!y || !m || !d || *y < kFirstJalaliYear || *y > kLastJalaliYear || *m < 1 || *m > 12 || *d < 1
        || *d > jalaliMonthLength(*y, *m))
        return std::nullopt;
    const QDate date = fromJalali(*y, *m, *d);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

QDate DatePickerRange::clamp(const QDate &date) const
{
    return std::clamp(date, first, last);
}

DatePickerRange datePickerRange(const QDate &today)
{
    return {QDate(today.year() - kYearsBack, 1, 1), QDate(today.year() + kYearsAhead, 1, 1)};
}

// --- the field ---

FormDateField::FormDateField(const Args &args, QWidget *parent) : QWidget(parent), date_(args.date), error_(args.error)
{
    setObjectName(args.name);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens::space::xxs);
    label_ = styledLabel(this, args.label, &RudodazaText::label, &RudodazaColors::inkSoft, false);
    label_->setObjectName(args.name + QStringLiteral("Label"));
    label_->setVisible(!args.label.isEmpty());
    column->addWidget(label_);

    box_ = new QWidget(this);
    box_->setObjectName(args.name + QStringLiteral("Box"));
    box_->setFocusPolicy(Qt::StrongFocus);
    box_->setCursor(Qt::PointingHandCursor);
    box_->setMinimumHeight(tokens::size::field - tokens::space::xs);
    box_->installEventFilter(this);
    setFocusProxy(box_);
    auto *row = new QHBoxLayout(box_);
    row->setContentsMargins(tokens::space::md, tokens::space::xxs, tokens::space::xxs, tokens::space::xxs);
    row->setSpacing(tokens::space::md);
    row->addWidget(new IconView(icon("calendar_today"), tokens::size::iconMd, &RudodazaColors::inkMuted, box_));
    text_ = styledLabel(box_, QString(), &RudodazaText::body, &RudodazaColors::ink, false);
    text_->setObjectName(args.name + QStringLiteral("Text"));
    row->addWidget(text_, 1);
    clear_ = new QToolButton(box_);
    clear_->setObjectName(args.name + QStringLiteral("Clear"));
    clear_->setAutoRaise(true);
    clear_->setFixedSize(tokens::size::control, tokens::size::control);
    Theme::follow(clear_, [this] {
        clear_->setIcon(icon("clear").icon(Theme::mc(clear_).inkMuted, tokens::size::iconSm));
    });
    connect(clear_, &QToolButton::clicked, this, [this] { emit changed(std::nullopt); });
    row->addWidget(clear_);
    column->addWidget(box_);

    required_ = styledLabel(this, QString(), &RudodazaText::caption, &RudodazaColors::danger, false);
    required_->setObjectName(args.name + QStringLiteral("Error"));
    column->addWidget(required_);
    retranslate();
}

void FormDateField::setDate(std::optional<QDate> date)
{
    date_ = date;
    render();
}

void FormDateField::setLabel(const QString &label)
{
    label_->setText(label);
    label_->setVisible(!label.isEmpty());
    box_->setAccessibleName(label);
}

void FormDateField::setError(bool error)
{
    error_ = error;
    render();
}

QString FormDateField::shownText() const
{
    return text_->text();
}

void FormDateField::render()
{
    const auto texts = KitTexts::of(this);
    if (!texts)
        return;
    text_->setText(date_ ? AppDate::formatFor(*date_, isPersian(*texts)) : texts->dateFieldPick());
    Theme::applyInk(text_, date_ ? Theme::mc(this).ink : Theme::mc(this).inkMuted);
    clear_->setVisible(date_.has_value());
    required_->setVisible(error_);
    box_->update();
}

void FormDateField::retranslate()
{
    const auto texts = KitTexts::of(this);
    if (!texts)
        return;
    clear_->setToolTip(texts->dateFieldClear());
    clear_->setAccessibleName(texts->dateFieldClear());
    required_->setText(texts->dateFieldRequired());
    box_->setAccessibleName(label_->text().isEmpty() ? texts->dateFieldPick() : label_->text());
    render();
}

void FormDateField::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else if (Theme::restyles(event->type()))
        render();
}

bool FormDateField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == box_) {
        if (event->type() == QEvent::Paint) {
            QPainter p(box_);
            p.setRenderHint(QPainter::Antialiasing);
            const auto &colors = Theme::mc(box_);
            const bool focused = box_->hasFocus();
            const double width = focused || error_ ? tokens::stroke::focus : tokens::size::hairline;
            p.setPen(QPen(error_ ? colors.danger : focused ? colors.brand : colors.borderStrong, width));
            p.setBrush(colors.surface);
            const double half = width / 2;
            p.drawRoundedRect(QRectF(box_->rect()).adjusted(half, half, -half, -half), tokens::radius::lg,
                              tokens::radius::lg);
            return true;
        }
        const bool released = event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        const bool keyed = event->type() == QEvent::KeyPress
            && (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return
                || static_cast<QKeyEvent *>(event)->key() == Qt::Key_Enter
                || static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space);
        if (released || keyed) {
            [](QPointer<FormDateField> field) -> QCoro::Task<> {
                auto picking = field->pick();
                co_await std::move(picking);
            }(QPointer<FormDateField>(this));
            return true;
        }
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            box_->update();
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<> FormDateField::pick()
{
    QPointer<FormDateField> self(this);
    const QDate today = QDate::currentDate();
    const QDate start = date_.value_or(today);
    std::optional<QDate> chosen;
    if (persianFor(this)) {
        auto asking = JalaliDateDialog::ask(this, start);
        chosen = co_await std::move(asking);
    } else {
        auto asking = GregorianDateDialog::ask(this, start, today);
        chosen = co_await std::move(asking);
    }
    if (self && chosen)
        emit self->changed(chosen);
}

// --- the Jalali dialog ---

JalaliDateDialog::JalaliDateDialog(const QDate &start, QWidget *parent) : ModalPanel(parent)
{
    setObjectName(QStringLiteral("jalaliDateDialog"));
    const auto texts = KitTexts::of(parent);
    auto *column = dialogColumn(this, tokens::size::dialogNarrow);
    column->addWidget(styledLabel(this, texts->dateFieldPick(), &RudodazaText::heading, &RudodazaColors::ink));

    const JalaliYmd ymd = toJalali(start);
    const auto field = [this](const char *name, const QString &label, int value) {
        AppTextField::Args args;
        args.name = QString::fromLatin1(name);
        args.label = label;
        args.textAlign = Qt::AlignCenter;
        args.inputHints = Qt::ImhDigitsOnly;
        args.textDirection = Qt::LeftToRight;
        auto *f = new AppTextField(args, this);
        f->lineEdit()->setValidator(new DigitsOnlyValidator(f));
        f->setText(QString::number(value));
        connect(f, &AppTextField::changed, this, [this] {
            error_->clear();
            refresh();
        });
        connect(f, &AppTextField::submitted, this, [this] { submit(); });
        return f;
    };
    year_ = field("dateYear", texts->dateFieldYear(), ymd.year);
    month_ = field("dateMonth", texts->dateFieldMonth(), ymd.month);
    day_ = field("dateDay", texts->dateFieldDay(), ymd.day);
    auto *row = new QHBoxLayout;
    row->setSpacing(tokens::space::xs);
    row->addWidget(year_, 3);
    row->addWidget(month_, 2);
    row->addWidget(day_, 2);
    column->addLayout(row);

    error_ = styledLabel(this, QString(), &RudodazaText::meta, &RudodazaColors::danger);
    error_->setObjectName(QStringLiteral("dateError"));
    preview_ = styledLabel(this, QString(), &RudodazaText::meta, &RudodazaColors::inkMuted);
    preview_->setObjectName(QStringLiteral("datePreview"));
    column->addWidget(error_);
    column->addWidget(preview_);

    auto *cancel = new TextButton(texts->dateFieldCancel(), this);
    cancel->setObjectName(QStringLiteral("dateCancel"));
    auto *done = new PrimaryButton(texts->dateFieldDone(), this);
    done->setObjectName(QStringLiteral("dateDone"));
    connect(cancel, &QPushButton::clicked, this, [this] { closeWith(std::nullopt); });
    connect(done, &QPushButton::clicked, this, [this] { submit(); });
    column->addLayout(dialogButtonRow(cancel, done));
    setFocusProxy(year_->lineEdit());
    refresh();
}

QCoro::Task<std::optional<QDate>> JalaliDateDialog::ask(QWidget *context, QDate start)
{
    auto *dialog = new JalaliDateDialog(start, context);
    auto shown = showModalPanel(context, dialog);
    const std::optional<QVariant> answer = co_await std::move(shown);
    if (!answer || !answer->canConvert<QDate>())
        co_return std::nullopt;
    co_return answer->toDate();
}

QString JalaliDateDialog::previewText() const
{
    return preview_->isHidden() ? QString() : preview_->text();
}

QString JalaliDateDialog::errorText() const
{
    return error_->text();
}

void JalaliDateDialog::refresh()
{
    const auto date = jalaliDateFromFields(year_->text(), month_->text(), day_->text());
    error_->setVisible(!error_->text().isEmpty());
    preview_->setVisible(error_->text().isEmpty() && date.has_value());
    if (date)
        preview_->setText(AppDate::formatFor(*date, persianFor(this)));
}

void JalaliDateDialog::submit()
{
    if (const auto date = jalaliDateFromFields(year_->text(), month_->text(), day_->text())) {
        closeWith(QVariant(*date));
        return;
    }
    if (const auto texts = KitTexts::of(this))
        error_->setText(texts->dateFieldInvalid());
    refresh();
}

void JalaliDateDialog::paintEvent(QPaintEvent *)
{
    paintDialogSurface(this);
}

// --- the calendar dialog ---

GregorianDateDialog::GregorianDateDialog(const QDate &start, const QDate &today, QWidget *parent) : ModalPanel(parent)
{
    setObjectName(QStringLiteral("gregorianDateDialog"));
    const auto texts = KitTexts::of(parent);
    auto *column = dialogColumn(this, tokens::size::dialog);
    column->addWidget(styledLabel(this, texts->dateFieldPick(), &RudodazaText::heading, &RudodazaColors::ink));
    const DatePickerRange range = datePickerRange(today);
    calendar_ = new QCalendarWidget(this);
    calendar_->setObjectName(QStringLiteral("dateCalendar"));
    calendar_->setDateRange(range.first, range.last);
    calendar_->setSelectedDate(range.clamp(start));
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    column->addWidget(calendar_);
    auto *cancel = new TextButton(texts->dateFieldCancel(), this);
    cancel->setObjectName(QStringLiteral("dateCancel"));
    auto *done = new PrimaryButton(texts->dateFieldDone(), this);
    done->setObjectName(QStringLiteral("dateDone"));
    connect(cancel, &QPushButton::clicked, this, [this] { closeWith(std::nullopt); });
    connect(done, &QPushButton::clicked, this, [this] { closeWith(QVariant(calendar_->selectedDate())); });
    connect(calendar_, &QCalendarWidget::activated, this, [this](QDate date) { closeWith(QVariant(date)); });
    column->addLayout(dialogButtonRow(cancel, done));
    setFocusProxy(calendar_);
}

QCoro::Task<std::optional<QDate>> GregorianDateDialog::ask(QWidget *context, QDate start, QDate today)
{
    auto *dialog = new GregorianDateDialog(start, today, context);
    auto shown = showModalPanel(context, dialog);
    const std::optional<QVariant> answer = co_await std::move(shown);
    if (!answer || !answer->canConvert<QDate>())
        co_return std::nullopt;
    co_return answer->toDate();
}

void GregorianDateDialog::paintEvent(QPaintEvent *)
{
    paintDialogSurface(this);
}

} // namespace orvik
