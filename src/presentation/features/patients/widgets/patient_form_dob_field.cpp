#include "presentation/features/patients/widgets/patient_form_dob_field.h"

#include "core/theme/theme_tokens.h"
#include "core/utils/app_date.h"
#include "core/utils/digits.h"
#include "core/utils/jalali.h"
#include "core/utils/money.h"
#include "l10n/areas/patients_texts.h"
#include "presentation/features/patients/rules/patient_form_rules.h"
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

MaterialIcon icon(const char *name)
{
    return MaterialIcon{QString::fromLatin1(name)};
}

bool persianFor(const QWidget *view)
{
    const auto texts = PatientsTexts::of(view);
    return texts && isPersian(*texts);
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

// The date and its age in one line: "date، age" in Persian, "date · age" otherwise.
QString previewOf(const PatientsTexts &texts, const QDate &date)
{
    const bool fa = isPersian(texts);
    return AppDate::formatFor(date, fa) + listSeparator(fa) + patientAgeText(texts, date);
}

} // namespace

// --- the field ---

DobField::DobField(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dobField"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens::space::xxs);
    label_ = styledLabel(this, QString(), &RudodazaText::label, &RudodazaColors::inkSoft, false);
    column->addWidget(label_);

    box_ = new QWidget(this);
    box_->setObjectName(QStringLiteral("dobBox"));
    box_->setFocusPolicy(Qt::StrongFocus);
    box_->setCursor(Qt::PointingHandCursor);
    box_->setMinimumHeight(tokens::size::field - tokens::space::xs);
    box_->installEventFilter(this);
    auto *row = new QHBoxLayout(box_);
    row->setContentsMargins(tokens::space::md, tokens::space::xxs, tokens::space::xxs, tokens::space::xxs);
    row->setSpacing(tokens::space::md);
    row->addWidget(new IconView(icon("cake"), tokens::size::iconMd, &RudodazaColors::inkMuted, box_));
    text_ = styledLabel(box_, QString(), &RudodazaText::body, &RudodazaColors::ink, false);
    text_->setObjectName(QStringLiteral("dobText"));
    row->addWidget(text_, 1);
    calendar_ = new IconView(icon("calendar_today"), tokens::size::iconSm, &RudodazaColors::inkMuted, box_);
    row->addWidget(calendar_);
    clear_ = new QToolButton(box_);
    clear_->setObjectName(QStringLiteral("dobClear"));
    clear_->setAutoRaise(true);
    clear_->setFixedSize(tokens::size::control, tokens::size::control);
    Theme::follow(clear_, [this] {
        clear_->setIcon(icon("close").icon(Theme::mc(clear_).inkMuted, tokens::size::iconSm));
    });
    connect(clear_, &QToolButton::clicked, this, [this] { emit changed(std::nullopt); });
    row->addWidget(clear_);
    column->addWidget(box_);

    age_ = styledLabel(this, QString(), &RudodazaText::caption, &RudodazaColors::inkMuted, false);
    age_->setObjectName(QStringLiteral("dobAge"));
    column->addWidget(age_);
    retranslate();
}

void DobField::setValue(std::optional<QDate> value)
{
    value_ = value;
    render();
}

QString DobField::shownText() const
{
    return text_->text();
}

QString DobField::ageLine() const
{
    return age_->isHidden() ? QString() : age_->text();
}

void DobField::render()
{
    const auto texts = PatientsTexts::of(this);
    if (!texts)
        return;
    const bool fa = isPersian(*texts);
    text_->setText(value_ ? AppDate::formatFor(*value_, fa) : texts->patientFormDobTap());
    Theme::applyInk(text_, value_ ? Theme::mc(this).ink : Theme::mc(this).inkMuted);
    calendar_->setVisible(!value_);
    clear_->setVisible(value_.has_value());
    age_->setVisible(value_.has_value());
    if (value_)
        age_->setText(patientAgeText(*texts, *value_));
}

void DobField::retranslate()
{
    const auto texts = PatientsTexts::of(this);
    if (!texts)
        return;
    label_->setText(texts->patientFormDobLabel());
    clear_->setToolTip(texts->patientFormDobClear());
    clear_->setAccessibleName(texts->patientFormDobClear());
    box_->setAccessibleName(texts->patientFormDobLabel());
    render();
}

void DobField::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else if (Theme::restyles(event->type()))
        render();
}

bool DobField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == box_) {
        if (event->type() == QEvent::Paint) {
            QPainter p(box_);
            p.setRenderHint(QPainter::Antialiasing);
            const auto &colors = Theme::mc(box_);
            const bool focused = box_->hasFocus();
            const double width = focused ? tokens::stroke::focus : tokens::size::hairline;
            p.setPen(QPen(focused ? colors.brand : colors.borderStrong, width));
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
            QPointer<DobField> self(this);
            [](QPointer<DobField> field) -> QCoro::Task<> {
                auto picking = field->pick();
                co_await std::move(picking);
            }(self);
            return true;
        }
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            box_->update();
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<> DobField::pick()
{
    QPointer<DobField> self(this);
    const std::optional<QDate> start = value_;
    std::optional<QDate> chosen;
    if (persianFor(this)) {
        auto asking = JalaliDobDialog::ask(this, start);
        chosen = co_await std::move(asking);
    } else {
        auto asking = GregorianDobDialog::ask(this, start);
        chosen = co_await std::move(asking);
    }
    if (self && chosen)
        emit self->changed(chosen);
}

// --- the Jalali dialog ---

JalaliDobDialog::JalaliDobDialog(std::optional<QDate> start, QWidget *parent) : ModalPanel(parent)
{
    setObjectName(QStringLiteral("jalaliDobDialog"));
    const auto texts = PatientsTexts::of(parent);
    auto *column = dialogColumn(this, tokens::size::dialogNarrow);
    column->addWidget(styledLabel(this, texts->patientFormDobLabel(), &RudodazaText::heading, &RudodazaColors::ink));

    const JalaliYmd ymd = start ? toJalali(*start) : JalaliYmd{1370, 1, 1};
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
    year_ = field("dobYear", texts->patientFormDobYear(), ymd.year);
    month_ = field("dobMonth", texts->patientFormDobMonth(), ymd.month);
    day_ = field("dobDay", texts->patientFormDobDay(), ymd.day);
    auto *row = new QHBoxLayout;
    row->setSpacing(tokens::space::xs);
    row->addWidget(year_, 3);
    row->addWidget(month_, 2);
    row->addWidget(day_, 2);
    column->addLayout(row);

    error_ = styledLabel(this, QString(), &RudodazaText::meta, &RudodazaColors::danger);
    error_->setObjectName(QStringLiteral("dobError"));
    preview_ = styledLabel(this, QString(), &RudodazaText::meta, &RudodazaColors::inkMuted);
    preview_->setObjectName(QStringLiteral("dobPreview"));
    column->addWidget(error_);
    column->addWidget(preview_);

    auto *cancel = new TextButton(texts->patientFormDobCancel(), this);
    cancel->setObjectName(QStringLiteral("dobCancel"));
    auto *done = new PrimaryButton(texts->patientFormDobDone(), this);
    done->setObjectName(QStringLiteral("dobDone"));
    connect(cancel, &QPushButton::clicked, this, [this] { closeWith(std::nullopt); });
    connect(done, &QPushButton::clicked, this, [this] { submit(); });
    column->addLayout(dialogButtonRow(cancel, done));
    refresh();
}

QCoro::Task<std::optional<QDate>> JalaliDobDialog::ask(QWidget *context, std::optional<QDate> start)
{
    auto *dialog = new JalaliDobDialog(start, context);
    auto shown = showModalPanel(context, dialog);
    const std::optional<QVariant> answer = co_await std::move(shown);
    if (!answer || !answer->canConvert<QDate>())
        co_return std::nullopt;
    co_return answer->toDate();
}

QString JalaliDobDialog::previewText() const
{
    return preview_->isHidden() ? QString() : preview_->text();
}

QString JalaliDobDialog::errorText() const
{
    return error_->text();
}

void JalaliDobDialog::refresh()
{
    const auto texts = PatientsTexts::of(this);
    const auto date = parseJalaliDob(year_->text(), month_->text(), day_->text());
    error_->setVisible(!error_->text().isEmpty());
    preview_->setVisible(error_->text().isEmpty() && date.has_value());
    if (date && texts)
        preview_->setText(previewOf(*texts, *date));
}

void JalaliDobDialog::submit()
{
    if (const auto date = parseJalaliDob(year_->text(), month_->text(), day_->text())) {
        closeWith(QVariant(*date));
        return;
    }
    if (const auto texts = PatientsTexts::of(this))
        error_->setText(texts->patientFormDobInvalid());
    refresh();
}

void JalaliDobDialog::paintEvent(QPaintEvent *)
{
    paintDialogSurface(this);
}

// --- the calendar dialog ---

GregorianDobDialog::GregorianDobDialog(std::optional<QDate> start, QWidget *parent) : ModalPanel(parent)
{
    setObjectName(QStringLiteral("gregorianDobDialog"));
    const auto texts = PatientsTexts::of(parent);
    auto *column = dialogColumn(this, tokens::size::dialog);
    column->addWidget(styledLabel(this, texts->patientFormDobLabel(), &RudodazaText::heading, &RudodazaColors::ink));
    const QDate today = QDate::currentDate();
    calendar_ = new QCalendarWidget(this);
    calendar_->setObjectName(QStringLiteral("dobCalendar"));
    calendar_->setDateRange(earliestPlausibleDob(today), today);
    calendar_->setSelectedDate(gregorianPickerStart(start, today));
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    column->addWidget(calendar_);
    auto *cancel = new TextButton(texts->patientFormDobCancel(), this);
    cancel->setObjectName(QStringLiteral("dobCancel"));
    auto *done = new PrimaryButton(texts->patientFormDobDone(), this);
    done->setObjectName(QStringLiteral("dobDone"));
    connect(cancel, &QPushButton::clicked, this, [this] { closeWith(std::nullopt); });
    connect(done, &QPushButton::clicked, this, [this] { closeWith(QVariant(calendar_->selectedDate())); });
    connect(calendar_, &QCalendarWidget::activated, this, [this](QDate date) { closeWith(QVariant(date)); });
    column->addLayout(dialogButtonRow(cancel, done));
}

QCoro::Task<std::optional<QDate>> GregorianDobDialog::ask(QWidget *context, std::optional<QDate> start)
{
    auto *dialog = new GregorianDobDialog(start, context);
    auto shown = showModalPanel(context, dialog);
    const std::optional<QVariant> answer = co_await std::move(shown);
    if (!answer || !answer->canConvert<QDate>())
        co_return std::nullopt;
    co_return answer->toDate();
}

void GregorianDobDialog::paintEvent(QPaintEvent *)
{
    paintDialogSurface(this);
}

} // namespace orvik
