#include "presentation/features/calendar/pages/appointment_form_page.h"

#include "core/theme/theme_tokens.h"
#include "core/utils/app_date.h"
#include "core/utils/digits.h"
#include "domain/entities/visit_status.h"
#include "l10n/areas/kit_texts.h"
#include "l10n/areas/schedule_texts.h"
#include "presentation/features/calendar/widgets/booking_dialogs.h"
#include "presentation/features/calendar/widgets/booking_patient_picker.h"
#include "presentation/features/patients/widgets/patient_controls.h"
#include "presentation/features/settings/widgets/settings_controls.h"
#include "presentation/shared/chrome/detail_scaffold.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/state_controls.h"
#include "presentation/shared/kit/visit_status_visuals.h"
#include "presentation/shared/theme/material_icon.h"
#include "presentation/shared/theme/modal_layer.h"
#include "presentation/shared/theme/theme.h"

#include "core/errors/refusals.h"

#include <QComboBox>
#include <QEvent>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvik {

std::function<QDateTime()> AppointmentFormPage::clock = [] { return QDateTime::currentDateTime(); };

namespace {

const int kLengthChips[] = {15, 30, 45, 60, 90, 120, 180};

const QStringList &visitStatuses()
{
    static const QStringList all{VisitStatus::scheduled, VisitStatus::confirmed, VisitStatus::arrived,
                                 VisitStatus::inChair,   VisitStatus::completed, VisitStatus::checkedOut,
                                 VisitStatus::noShow,    VisitStatus::cancelled};
    return all;
}

int minutesOf(const QTime &t)
{
    return t.hour() * 60 + t.minute();
}

QTime timeAt(int minutes)
{
    return QTime(minutes / 60, minutes % 60);
}

// Scrolling the form over a drop-down scrolls the form: the wheel changes a drop-down only once it has the focus.
class WheelOnlyWhenFocused final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Wheel && !static_cast<QWidget *>(watched)->hasFocus()) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// One line cut with an ellipsis, whatever the width of the field.
QComboBox *dropDown(QWidget *parent, const QString &name)
{
    auto *box = new FieldDropDown(parent);
    box->setFocusPolicy(Qt::StrongFocus);
    box->installEventFilter(new WheelOnlyWhenFocused(box));
    box->setObjectName(name);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(8);
    if (auto *view = qobject_cast<QListView *>(box->view())) {
        view->setTextElideMode(Qt::ElideRight);
        view->setWordWrap(false);
    }
    box->setMinimumHeight(tokens::size::field);
    return box;
}

// A field that opens a picker: its icon and value from the reading start, in the outline of a text field.
// The style sheet draws only the outline; icon and value are painted here so that they follow the direction.
class PickerField : public QPushButton {
public:
    PickerField(QWidget *parent, QString icon) : QPushButton(parent), icon_(std::move(icon))
    {
        Theme::follow(this, [this] {
            const RudodazaColors &c = Theme::mc(this);
            glyph_ = MaterialIcon{icon_}.icon(c.inkSoft, tokens::size::iconMd);
            setStyleSheet(QStringLiteral("QPushButton { padding: 0 %1px; border: %2px solid %3;"
                                         " border-radius: %4px; color: %5; background: %6; }"
                                         "QPushButton:focus { border-color: %7; }")
                              .arg(tokens::space::md)
                              .arg(tokens::size::hairline)
                              .arg(c.border.name(), QString::number(tokens::radius::sm), c.ink.name(),
                                   c.surface.name(), c.brand.name()));
        });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text.clear();
        option.icon = QIcon();
        painter.drawControl(QStyle::CE_PushButton, option);
        const int icon = tokens::size::iconMd;
        const QRect inner = rect().adjusted(tokens::space::md, 0, -tokens::space::md, 0);
        const QRect iconAt(inner.left(), inner.center().y() - icon / 2, icon, icon);
        painter.drawPixmap(QStyle::visualRect(layoutDirection(), inner, iconAt), glyph_.pixmap(icon, icon));
        const QRect textAt = inner.adjusted(icon + tokens::space::sm, 0, 0, 0);
        const QRect shown = QStyle::visualRect(layoutDirection(), inner, textAt);
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(shown, int(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter)),
                         fontMetrics().elidedText(text(), Qt::ElideRight, shown.width()));
    }

private:
    QString icon_;
    QIcon glyph_;
};

QPushButton *pickerButton(QWidget *parent, const QString &name, const QString &icon)
{
    auto *button = new PickerField(parent, icon);
    button->setObjectName(name);
    button->setMinimumHeight(tokens::size::field);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QWidget *card(QWidget *parent, QVBoxLayout *&inside)
{
    auto *content = new QWidget(parent);
    inside = new QVBoxLayout(content);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->setSpacing(tokens::space::md);
    const QMargins insets(tokens::space::lg, tokens::space::lg, tokens::space::lg, tokens::space::lg);
    return new AppCard(content, parent, insets);
}

QLabel *caption(QWidget *parent)
{
    return styledLabel(parent, QString(), &RudodazaText::caption, &RudodazaColors::inkSoft, false);
}

QLabel *header(QWidget *parent)
{
    return styledLabel(parent, QString(), &RudodazaText::heading, &RudodazaColors::ink, false);
}

} // namespace

AppointmentFormPage::AppointmentFormPage(AppointmentFormRequest request, AppointmentFormPageActions actions,
                                         QWidget *parent)
    : QWidget(parent), request_(std::move(request)), actions_(std::move(actions))
{
    setObjectName(QStringLiteral("form:page"));
    bloc_ = new AppointmentFormBloc(actions_.bloc, this);
    FormOpeningInput input;
    input.initialDate = request_.initialDate;
    input.existing = request_.existing;
    input.operatory = request_.operatory;
    input.patientId = request_.patientId;
    input.notes = request_.notes;
    input.durationMinutes = request_.durationMinutes;
    input.now = clock();
    input.day = actions_.clinicDay ? actions_.clinicDay() : ClinicDay{};
    input.worksOn = actions_.worksOn;
    input.chairs = actions_.chairs ? actions_.chairs() : QStringList();
    values_ = formOpening(input);
    build();
    connect(bloc_, &AppointmentFormBloc::stateChanged, this, [this] { onBlocState(); });
    if (actions_.onRightsChanged)
        actions_.onRightsChanged(this, [this] { renderRights(); });
    auto loading = bloc_->loadPatients();
    Q_UNUSED(loading);
    auto providers = loadProviders(QPointer<AppointmentFormPage>(this));
    Q_UNUSED(providers);
}

bool AppointmentFormPage::persian() const
{
    const auto texts = ScheduleTexts::of(this);
    return texts && isPersian(*texts);
}

bool AppointmentFormPage::busy() const
{
    return busy_ || bloc_->state().isSubmitting;
}

void AppointmentFormPage::build()
{
    auto *body = new QWidget(this);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("form:scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *holder = new QWidget(scroll);
    auto *centre = new QHBoxLayout(holder);
    centre->setContentsMargins(tokens::space::lg, tokens::space::lg, tokens::space::lg, tokens::space::lg);
    body->setMaximumWidth(tokens::size::formColumn);
    centre->addWidget(body);
    scroll->setWidget(holder);
    column_ = new QVBoxLayout(body);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(tokens::space::lg);

    // the visit of a plan and the series
    QVBoxLayout *inside = nullptr;
    visitCard_ = card(body, inside);
    auto *visitRow = new QHBoxLayout;
    visitRow->addWidget(
        new IconView(MaterialIcon{QStringLiteral("assignment")}, tokens::size::iconMd, &RudodazaColors::brand, body));
    visitLabel_ = styledLabel(body, QString(), &RudodazaText::body, &RudodazaColors::ink);
    visitLabel_->setObjectName(QStringLiteral("form:visitNumber"));
    visitRow->addWidget(visitLabel_, 1);
    inside->addLayout(visitRow);
    column_->addWidget(visitCard_);

    seriesCard_ = card(body, inside);
    seriesCard_->setObjectName(QStringLiteral("form:seriesCard"));
    auto *seriesRow = new QHBoxLayout;
    seriesRow->addWidget(
        new IconView(MaterialIcon{QStringLiteral("repeat")}, tokens::size::iconMd, &RudodazaColors::brand, body));
    seriesLabel_ = styledLabel(body, QString(), &RudodazaText::body, &RudodazaColors::ink);
    seriesRow->addWidget(seriesLabel_, 1);
    cancelSeries_ = new SecondaryButton(QString(), body);
    cancelSeries_->setObjectName(QStringLiteral("form:cancelSeries"));
    inside->addLayout(seriesRow);
    inside->addWidget(cancelSeries_, 0, Qt::AlignTrailing);
    column_->addWidget(seriesCard_);
    connect(cancelSeries_, &QPushButton::clicked, this, [this] {
        auto cancelling = cancelSeries();
        Q_UNUSED(cancelling);
    });

    // the patient
    patientHeader_ = header(body);
    column_->addWidget(patientHeader_);
    patient_ = new BookingPatientField(body);
    patient_->setPhoneFormat(actions_.isolatedPhone);
    if (request_.existing)
        patient_->setKept(request_.existing->patientId, request_.existing->patient);
    patient_->setValue(values_.patientId);
    column_->addWidget(patient_);
    tags_ = new PatientTagsInline(values_.patientId.value_or(QString()), body);
    column_->addWidget(tags_);
    connect(patient_, &BookingPatientField::changed, this, [this](const QString &id) {
        values_.patientId = id;
        tags_->setPatientId(id);
        render();
    });

    // date and time
    dateTimeHeader_ = header(body);
    column_->addWidget(dateTimeHeader_);
    QWidget *dateCard = card(body, inside);
    dateCaption_ = caption(body);
    inside->addWidget(dateCaption_);
    date_ = pickerButton(body, QStringLiteral("form:date"), QStringLiteral("calendar_today"));
    inside->addWidget(date_);
    auto *times = new QGridLayout;
    times->setHorizontalSpacing(tokens::space::md);
    startCaption_ = caption(body);
    endCaption_ = caption(body);
    start_ = pickerButton(body, QStringLiteral("form:start"), QStringLiteral("schedule"));
    end_ = pickerButton(body, QStringLiteral("form:end"), QStringLiteral("schedule"));
    times->addWidget(startCaption_, 0, 0);
    times->addWidget(endCaption_, 0, 1);
    times->addWidget(start_, 1, 0);
    times->addWidget(end_, 1, 1);
    inside->addLayout(times);
    auto *chipRow = new QWidget(body);
    auto *chips = new WrapLayout(chipRow, tokens::space::xs, tokens::space::xs);
    for (const int minutes : kLengthChips) {
        auto *chip = new SecondaryButton(QString(), chipRow);
        chip->setObjectName(QStringLiteral("form:length%1").arg(minutes));
        chips_ << chip;
        chips->addWidget(chip);
        connect(chip, &QPushButton::clicked, this, [this, minutes] { setDuration(minutes); });
    }
    customLength_ = new SecondaryButton(QString(), chipRow);
    customLength_->setObjectName(QStringLiteral("form:lengthCustom"));
    chips->addWidget(customLength_);
    inside->addWidget(chipRow);
    column_->addWidget(dateCard);
    connect(date_, &QPushButton::clicked, this, [this] {
        auto picking = pickDate();
        Q_UNUSED(picking);
    });
    connect(start_, &QPushButton::clicked, this, [this] {
        auto picking = pickStartTime();
        Q_UNUSED(picking);
    });
    connect(end_, &QPushButton::clicked, this, [this] {
        auto picking = pickEndTime();
        Q_UNUSED(picking);
    });
    connect(customLength_, &QPushButton::clicked, this, [this] {
        auto asking = askCustomDuration();
        Q_UNUSED(asking);
    });

    // repeat, for new bookings
    repeatHeader_ = header(body);
    column_->addWidget(repeatHeader_);
    repeatCard_ = card(body, inside);
    repeatCaption_ = caption(body);
    inside->addWidget(repeatCaption_);
    repeatBox_ = dropDown(body, QStringLiteral("form:repeat"));
    for (int i = 0; i < recurrenceOptions().size(); ++i)
        repeatBox_->addItem(QString(), i);
    inside->addWidget(repeatBox_);
    customRow_ = new QWidget(body);
    auto *customLayout = new QHBoxLayout(customRow_);
    customLayout->setContentsMargins(0, 0, 0, 0);
    customLayout->setSpacing(tokens::space::md);
    AppTextField::Args numberArgs;
    numberArgs.inputHints = Qt::ImhDigitsOnly;
    numberArgs.latinDigits = true;
    const auto countCheck = [this](const QString &text) {
        return countIsValid(text) ? QString() : ScheduleTexts::of(this)->formValidNumber();
    };
    numberArgs.validator = countCheck;
    numberArgs.name = QStringLiteral("form:interval");
    interval_ = new AppTextField(numberArgs, customRow_);
    interval_->setText(repeat_.intervalText);
    customLayout->addWidget(interval_, 1);
    auto *unitColumn = new QVBoxLayout;
    unitCaption_ = caption(customRow_);
    unit_ = dropDown(customRow_, QStringLiteral("form:unit"));
    unit_->addItem(QString(), QStringLiteral("daily"));
    unit_->addItem(QString(), QStringLiteral("weekly"));
    unit_->addItem(QString(), QStringLiteral("monthly"));
    unit_->setCurrentIndex(1);
    unitColumn->addWidget(unitCaption_);
    unitColumn->addWidget(unit_);
    customLayout->addLayout(unitColumn, 1);
    inside->addWidget(customRow_);
    numberArgs.name = QStringLiteral("form:count");
    count_ = new AppTextField(numberArgs, body);
    count_->setText(repeat_.countText);
    inside->addWidget(count_);
    preview_ = styledLabel(body, QString(), &RudodazaText::body, &RudodazaColors::inkSoft);
    preview_->setObjectName(QStringLiteral("form:preview"));
    inside->addWidget(preview_);
    column_->addWidget(repeatCard_);
    connect(repeatBox_, &QComboBox::currentIndexChanged, this, [this](int index) {
        repeat_.option = index < 0 ? RecurrenceOption::none : recurrenceOptions().at(index);
        render();
    });
    connect(unit_, &QComboBox::currentIndexChanged, this, [this] {
        repeat_.unit = unit_->currentData().toString();
        render();
    });
    connect(interval_, &AppTextField::changed, this, [this](const QString &text) {
        repeat_.intervalText = text;
        render();
    });
    connect(count_, &AppTextField::changed, this, [this](const QString &text) {
        repeat_.countText = text;
        render();
    });

    // details
    detailsHeader_ = header(body);
    column_->addWidget(detailsHeader_);
    QWidget *detailsCard = card(body, inside);
    chairCaption_ = caption(body);
    chair_ = dropDown(body, QStringLiteral("form:chair"));
    inside->addWidget(chairCaption_);
    inside->addWidget(chair_);
    providerCaption_ = caption(body);
    provider_ = dropDown(body, QStringLiteral("form:provider"));
    inside->addWidget(providerCaption_);
    inside->addWidget(provider_);
    statusCaption_ = caption(body);
    status_ = dropDown(body, QStringLiteral("form:status"));
    inside->addWidget(statusCaption_);
    inside->addWidget(status_);
    AppTextField::Args notesArgs;
    notesArgs.name = QStringLiteral("form:notes");
    notesArgs.maxLines = 3;
    notes_ = new AppTextField(notesArgs, body);
    notes_->setText(values_.notes);
    inside->addWidget(notes_);
    column_->addWidget(detailsCard);
    fillChairs();
    fillStatuses();
    connect(chair_, &QComboBox::activated, this, [this] { values_.chair = chair_->currentData().toString(); });
    connect(provider_, &QComboBox::activated, this, [this] {
        const QString id = provider_->currentData().toString();
        values_.providerId = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    });
    connect(status_, &QComboBox::activated, this, [this] {
        values_.visitStatus = status_->currentData().toString();
        render();
    });
    connect(notes_, &AppTextField::changed, this, [this](const QString &text) { values_.notes = text; });

    save_ = new PrimaryButton(QString(), body);
    save_->setObjectName(QStringLiteral("form:save"));
    column_->addWidget(save_, 0, Qt::AlignTrailing);
    readOnly_ = new ReadOnlyNotice(QString(), body);
    readOnly_->setObjectName(QStringLiteral("form:readOnly"));
    column_->addWidget(readOnly_);
    column_->addStretch();
    connect(save_, &QPushButton::clicked, this, [this] {
        auto saving = save();
        Q_UNUSED(saving);
    });

    RudodazaDetailScaffold::Args frame;
    frame.body = scroll;
    scaffold_ = new RudodazaDetailScaffold(frame, this);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(scaffold_);
    retranslate();
    setFocusProxy(patient_->box());
}

void AppointmentFormPage::fillChairs()
{
    const QStringList chairs = actions_.chairs ? actions_.chairs() : QStringList();
    chair_->clear();
    for (const QString &c : chairs)
        chair_->addItem(c, c);
    if (isEditing() && !chairs.contains(values_.chair)) {
        const auto texts = ScheduleTexts::of(this);
        chair_->addItem(texts ? texts->formUnlistedChair(values_.chair) : values_.chair, values_.chair);
    }
    chair_->setCurrentIndex(chair_->findData(values_.chair));
}

void AppointmentFormPage::fillStatuses()
{
    const auto kit = KitTexts::of(this);
    status_->clear();
    for (const QString &s : visitStatuses())
        status_->addItem(kit ? VisitStatusVisuals::label(*kit, s) : s, s);
    status_->setCurrentIndex(status_->findData(values_.visitStatus));
}

void AppointmentFormPage::fillProviders()
{
    const auto texts = ScheduleTexts::of(this);
    provider_->clear();
    provider_->addItem(texts->formNoProvider(), QString());
    for (const Provider &p : providers_)
        provider_->addItem(p.displayName(), p.id);
    const std::optional<QString> own = request_.existing ? request_.existing->providerId : std::nullopt;
    if (own && !own->isEmpty()) {
        if (unlistedProvider_)
            provider_->addItem(texts->formInactiveProvider(unlistedProvider_->displayName()), *own);
        else if (providerMissing_)
            provider_->addItem(texts->formUnknownProvider(), *own);
    }
    const int index = provider_->findData(values_.providerId.value_or(QString()));
    provider_->setCurrentIndex(std::max(index, 0));
    const bool shown = !providers_.isEmpty() || unlistedProvider_ || providerMissing_;
    provider_->setVisible(shown);
    providerCaption_->setVisible(shown);
}

QCoro::Task<> AppointmentFormPage::loadProviders(QPointer<AppointmentFormPage> self)
{
    if (!self || !self->actions_.providers)
        co_return;
    const auto read = self->actions_.providers;
    const std::optional<QString> own = self->request_.existing ? self->request_.existing->providerId : std::nullopt;
    QList<Provider> active;
    std::optional<Provider> unlisted;
    bool missing = false;
    try {
        auto reading = read(true);
        active = co_await std::move(reading);
        const bool listed =
            std::any_of(active.begin(), active.end(), [&](const Provider &p) { return own && p.id == *own; });
        if (own && !own->isEmpty() && !listed) {
            auto readingAll = read(false);
            const QList<Provider> all = co_await std::move(readingAll);
            for (const Provider &p : all)
                if (p.id == *own)
                    unlisted = p;
            missing = !unlisted;
        }
    } catch (...) {
        active.clear(); // the field hides unless the visit's own provider is inactive or gone
    }
    if (!self)
        co_return;
    self->providers_ = active;
    self->unlistedProvider_ = unlisted;
    self->providerMissing_ = missing;
    self->providersLoaded_ = true;
    const auto &chosen = self->values_.providerId;
    const bool chosenActive =
        chosen && std::any_of(active.begin(), active.end(), [&](const Provider &p) { return p.id == *chosen; });
    if (chosen && chosen != own && !chosenActive)
        self->values_.providerId.reset();
    self->fillProviders();
    emit self->providersChanged();
}

void AppointmentFormPage::retranslate()
{
    const auto texts = ScheduleTexts::of(this);
    if (!texts)
        return;
    scaffold_->setTitle(isEditing() ? texts->formEditTitle() : texts->formBookTitle());
    seriesLabel_->setText(texts->formRecurring());
    cancelSeries_->setText(texts->formCancelSeries());
    patientHeader_->setText(texts->formPatient());
    dateTimeHeader_->setText(texts->formDateTime());
    dateCaption_->setText(texts->formDate());
    startCaption_->setText(texts->formStartTime());
    endCaption_->setText(texts->formEndTime());
    for (int i = 0; i < chips_.size(); ++i)
        chips_.at(i)->setText(texts->formMinutesChip(kLengthChips[i]));
    customLength_->setText(texts->formCustom());
    repeatHeader_->setText(texts->formRepeat());
    repeatCaption_->setText(texts->formRepeat());
    const QStringList options{texts->repeatNone(),        texts->repeatThreeDays(), texts->repeatWeekly(),
                              texts->repeatFortnightly(), texts->repeatMonthly(),   texts->repeatSixMonths(),
                              texts->formCustom()};
    for (int i = 0; i < options.size(); ++i)
        repeatBox_->setItemText(i, options.at(i));
    repeatBox_->setAccessibleName(texts->formRepeat());
    interval_->setLabel(texts->formRepeatEvery());
    unitCaption_->setText(texts->formUnit());
    unit_->setAccessibleName(texts->formUnit());
    unit_->setItemText(0, texts->formUnitDays());
    unit_->setItemText(1, texts->formUnitWeeks());
    unit_->setItemText(2, texts->formUnitMonths());
    count_->setLabel(texts->formVisitCount());
    detailsHeader_->setText(texts->formDetails());
    chairCaption_->setText(texts->formOperatory());
    chair_->setAccessibleName(texts->formOperatory());
    providerCaption_->setText(texts->formProvider());
    provider_->setAccessibleName(texts->formProvider());
    statusCaption_->setText(texts->formStatus());
    status_->setAccessibleName(texts->formStatus());
    notes_->setLabel(texts->formNotes());
    save_->setText(isEditing() ? texts->formUpdate() : texts->formBookTitle());
    if (auto *notice = readOnly_->findChild<QLabel *>())
        notice->setText(texts->formReadOnly());
    if (request_.existing && request_.existing->visitNumber)
        visitLabel_->setText(texts->formBookedForVisit(*request_.existing->visitNumber));
    fillChairs();
    fillStatuses();
    if (providersLoaded_)
        fillProviders();
    else {
        provider_->hide();
        providerCaption_->hide();
    }
    render();
}

std::optional<Cadence> AppointmentFormPage::cadence() const
{
    return cadenceOf(repeat_, isEditing());
}

QList<QDateTime> AppointmentFormPage::occurrenceStarts() const
{
    return orvik::occurrenceStarts(values_.date, values_.startMinutes, cadence(), recurrenceCount(repeat_), persian());
}

QString AppointmentFormPage::recurrenceSummary() const
{
    if (!cadence())
        return {};
    const QList<QDateTime> starts = occurrenceStarts();
    const auto texts = ScheduleTexts::of(this);
    return texts->recurringSummary(starts.size(), AppDate::formatFor(starts.last().date(), persian(), false));
}

void AppointmentFormPage::render()
{
    const auto texts = ScheduleTexts::of(this);
    if (!texts)
        return;
    const bool fa = persian();
    date_->setText(AppDate::formatFor(values_.date, fa, true));
    date_->setAccessibleName(texts->formDate() + QStringLiteral(": ") + date_->text());
    start_->setText(bookingTime(this, timeAt(values_.startMinutes)));
    start_->setAccessibleName(texts->formStartTime() + QStringLiteral(": ") + start_->text());
    end_->setText(bookingTime(this, timeAt(values_.endMinutes)));
    end_->setAccessibleName(texts->formEndTime() + QStringLiteral(": ") + end_->text());
    visitCard_->setVisible(isEditing() && request_.existing->visitNumber.has_value());
    seriesCard_->setVisible(isEditing() && request_.existing->seriesId.has_value());
    repeatHeader_->setVisible(!isEditing());
    repeatCard_->setVisible(!isEditing());
    const bool repeating = repeat_.option != RecurrenceOption::none;
    customRow_->setVisible(repeat_.option == RecurrenceOption::custom);
    count_->setVisible(repeating);
    preview_->setVisible(repeating);
    preview_->setText(recurrenceSummary());
    tags_->setVisible(values_.patientId.has_value() && !values_.patientId->isEmpty());
    renderRights();
}

void AppointmentFormPage::renderRights()
{
    const bool canWrite = actions_.canWrite && actions_.canWrite();
    save_->setVisible(canWrite);
    readOnly_->setVisible(!canWrite);
    cancelSeries_->setVisible(canWrite);
    save_->setBusy(busy());
    cancelSeries_->setEnabled(!busy());
}

void AppointmentFormPage::setStartMinutes(int minutes)
{
    values_.endMinutes = endForNewStart(values_.startMinutes, values_.endMinutes, minutes);
    values_.startMinutes = minutes;
    render();
}

void AppointmentFormPage::setEndMinutes(int minutes)
{
    values_.endMinutes = minutes;
    render();
}

void AppointmentFormPage::setDuration(int minutes)
{
    values_.endMinutes = endAfter(values_.startMinutes, minutes);
    render();
}

QCoro::Task<> AppointmentFormPage::pickDate()
{
    QPointer<AppointmentFormPage> self(this);
    auto picking = pickAppointmentDate(this, combineDateAndTime(values_.date, values_.startMinutes), clock());
    const std::optional<QDateTime> picked = co_await std::move(picking);
    if (!self || !picked)
        co_return;
    self->values_.date = picked->date();
    self->render();
}

QCoro::Task<> AppointmentFormPage::pickStartTime()
{
    QPointer<AppointmentFormPage> self(this);
    auto asking = TimePickDialog::ask(this, timeAt(values_.startMinutes));
    const std::optional<QTime> picked = co_await std::move(asking);
    if (self && picked)
        self->setStartMinutes(minutesOf(*picked));
}

QCoro::Task<> AppointmentFormPage::pickEndTime()
{
    QPointer<AppointmentFormPage> self(this);
    auto asking = TimePickDialog::ask(this, timeAt(values_.endMinutes));
    const std::optional<QTime> picked = co_await std::move(asking);
    if (self && picked)
        self->setEndMinutes(minutesOf(*picked));
}

QCoro::Task<> AppointmentFormPage::askCustomDuration()
{
    QPointer<AppointmentFormPage> self(this);
    const int length = values_.endMinutes - values_.startMinutes;
    auto asking = DurationDialog::ask(this, length > 0 ? length : kDefaultVisitMinutes);
    const std::optional<int> minutes = co_await std::move(asking);
    if (self && minutes && *minutes > 0)
        self->setDuration(*minutes);
}

QString AppointmentFormPage::providerName(const QString &id) const
{
    for (const Provider &p : providers_)
        if (p.id == id)
            return p.name;
    if (unlistedProvider_ && unlistedProvider_->id == id)
        return unlistedProvider_->name;
    return {};
}

QString AppointmentFormPage::clashResource(const AppointmentClash &clash) const
{
    return clash.byProvider ? providerName(clash.appointment.providerId.value_or(QString()))
                            : clash.appointment.operatoryId;
}

QCoro::Task<bool> AppointmentFormPage::confirmDoubleBooking(AppointmentClash clash)
{
    const auto texts = ScheduleTexts::of(this);
    const QString person = clashPerson(clash);
    const QString body = clash.samePatient ? texts->bookingDoubleSamePatient(person)
                                           : texts->bookingDoubleBooked(clashResource(clash), person);
    auto asking = BookingQuestionDialog::ask(this, texts->bookingDoubleTitle(), {body});
    co_return co_await std::move(asking);
}

QCoro::Task<> AppointmentFormPage::save()
{
    if (!actions_.canWrite || !actions_.canWrite() || busy() || bloc_->state().success)
        co_return;
    busy_ = true;
    renderRights();
    QPointer<AppointmentFormPage> self(this);
    std::exception_ptr failure;
    try {
        auto checking = checkThenSave(self);
        co_await std::move(checking);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        self->busy_ = false;
        self->renderRights();
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> AppointmentFormPage::checkThenSave(QPointer<AppointmentFormPage> self)
{
    const auto texts = ScheduleTexts::of(self);
    const NoticeOptions danger{std::nullopt, Theme::mc(self).danger};
    // every number field and the patient are checked together
    bool valid = self->patient_->validate();
    if (!self->isEditing() && self->repeat_.option != RecurrenceOption::none) {
        valid = self->count_->validate() && valid;
        if (self->repeat_.option == RecurrenceOption::custom)
            valid = self->interval_->validate() && valid;
    }
    if (!valid)
        co_return;
    const std::optional<QString> patientId = self->values_.patientId;
    if (!patientId || patientId->isEmpty()) {
        showAppNotice(self, texts->formSelectPatientFirst());
        co_return;
    }
    const QDateTime start = combineDateAndTime(self->values_.date, self->values_.startMinutes);
    const QDateTime end = combineDateAndTime(self->values_.date, self->values_.endMinutes);
    if (!(end > start)) {
        showAppNotice(self, texts->formEndAfterStart(), danger);
        co_return;
    }
    const QDateTime now = clock();
    const std::optional<Appointment> existing = self->request_.existing;
    if ((!existing || existing->startTime != start) && BookingRules::isInPast(start, now)) {
        auto asking = confirmPastBooking(self, start);
        const bool go = co_await std::move(asking);
        if (!self || !go)
            co_return;
    }
    BookingRules::IssueQuery query;
    query.countClosedDays = !existing || existing->startTime.date() != start.date();
    query.dayAppointments = self->actions_.dayAppointments;
    query.excludedId = existing ? existing->id : QString();
    query.lengthMinutes = int(start.secsTo(end) / 60);
    query.now = now;
    query.chair = self->values_.chair;
    query.patientId = *patientId;
    query.providerId = self->values_.providerId;
    query.starts = self->occurrenceStarts();
    query.visitStatus = self->values_.visitStatus;
    query.worksOn = self->actions_.worksOn;
    const int startCount = int(query.starts.size());
    auto finding = BookingRules::findIssues(std::move(query));
    const QList<BookingDateIssue> issues = co_await std::move(finding);
    if (!self)
        co_return;
    if (!issues.isEmpty()) {
        bool go = false;
        if (startCount == 1 && issues.first().clash && !issues.first().closedDay) {
            auto asking = self->confirmDoubleBooking(*issues.first().clash);
            go = co_await std::move(asking);
        } else {
            QPointer<AppointmentFormPage> page = self;
            auto asking = confirmBookingIssues(self, issues, [page](const AppointmentClash &clash) {
                return page ? page->clashResource(clash) : QString();
            });
            go = co_await std::move(asking);
        }
        if (!self || !go)
            co_return;
    }
    if (!self->actions_.canWrite || !self->actions_.canWrite()) {
        showAppNotice(self, texts->formReadOnly(), danger);
        co_return;
    }
    SaveAppointment event;
    event.existing = existing;
    event.patientId = *patientId;
    event.start = start;
    event.end = end;
    event.operatoryId = self->values_.chair;
    event.notes = self->values_.notes;
    event.status = VisitStatus::toLegacy(self->values_.visitStatus);
    event.providerId = self->values_.providerId;
    event.planId = self->request_.planId;
    event.visitNumber = self->request_.visitNumber;
    event.emailReminder = self->actions_.emailReminder;
    if (const std::optional<Cadence> c = self->cadence()) {
        event.frequency = c->frequency;
        event.interval = c->interval;
        event.count = recurrenceCount(self->repeat_);
    }
    event.jalaliMonths = self->persian();
    auto saving = self->bloc_->save(std::move(event));
    co_await std::move(saving);
}

QCoro::Task<> AppointmentFormPage::cancelSeries()
{
    if (!actions_.canWrite || !actions_.canWrite() || !request_.existing || !request_.existing->seriesId || busy())
        co_return;
    const QString seriesId = *request_.existing->seriesId;
    const auto texts = ScheduleTexts::of(this);
    QPointer<AppointmentFormPage> self(this);
    auto asking = BookingQuestionDialog::ask(this, texts->formCancelSeries(), {texts->formCancelSeriesBody()});
    // the dialog's confirm button names the action
    if (auto *dialog = dynamic_cast<BookingQuestionDialog *>(ModalLayer::of(this).top()))
        dialog->confirmButton()->setText(texts->formCancelSeries());
    const bool go = co_await std::move(asking);
    if (!self || !go)
        co_return;
    auto cancelling = self->bloc_->cancelSeries(seriesId);
    co_await std::move(cancelling);
}

void AppointmentFormPage::onBlocState()
{
    const AppointmentFormState &s = bloc_->state();
    patient_->setPatients(s.patients);
    renderRights();
    if (s.success && !left_) {
        left_ = true;
        const auto texts = ScheduleTexts::of(this);
        showAppNotice(this, isEditing() ? texts->formUpdated() : texts->formBooked());
        if (actions_.close)
            actions_.close(this, true);
        return;
    }
    if (s.failure) {
        try {
            std::rethrow_exception(s.failure);
        } catch (const SchedulingWriteRefused &) {
            showAppNotice(this, ScheduleTexts::of(this)->formReadOnly(),
                          NoticeOptions{std::nullopt, Theme::mc(this).danger});
        } catch (...) {
            showAppError(this, s.failure);
        }
    }
}

void AppointmentFormPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace orvik
