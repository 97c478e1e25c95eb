#pragma once

#include "domain/entities/appointment.h"
#include "domain/entities/provider.h"
#include "presentation/features/calendar/bloc/appointment_form_bloc.h"
#include "presentation/features/calendar/rules/appointment_form_rules.h"
#include "presentation/features/calendar/rules/booking_rules.h"
#include "presentation/shared/actions/quick_actions.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcorotask.h>

class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace orvik {

class AppTextField;
class BookingPatientField;
class PatientTagsInline;
class PrimaryButton;
class ReadOnlyNotice;
class RudodazaDetailScaffold;

// What the form reads and calls beside its holder; src/app fills it from the registry and the clinic's
// configuration, tests give fakes.
struct AppointmentFormPageActions {
    AppointmentFormActions bloc;
    std::function<QCoro::Task<QList<Provider>>(bool activeOnly)> providers;
    DayAppointmentsReader dayAppointments;
    std::function<bool()> canWrite;
    std::function<QStringList()> chairs;
    std::function<ClinicDay()> clinicDay;
    WorkingWeekdayTest worksOn;
    std::function<QString(const QString &)> isolatedPhone;
    // e-mail reminders are asked for only where patient messages have no Telegram
    bool emailReminder = false;
    // Leaves the form: with true after a save (the opener's push completes), else back to the schedule.
    std::function<void(QWidget *page, bool saved)> close;
    // Runs the callback whenever the member's rights may have changed, for as long as the owner lives.
    std::function<void(QObject *owner, std::function<void()>)> onRightsChanged;
};

// The booking screen: a new visit or series, or an edit of one visit (time, chair, provider, status,
// notes), with the booking checks before anything is written.
class AppointmentFormPage : public QWidget {
    Q_OBJECT
public:
    // Where "now" comes from for the proposed start, the past-time check and the date picker.
    static std::function<QDateTime()> clock;

    AppointmentFormPage(AppointmentFormRequest request, AppointmentFormPageActions actions, QWidget *parent = nullptr);

    AppointmentFormBloc &bloc() const { return *bloc_; }
    bool isEditing() const { return request_.existing.has_value(); }
    const FormOpening &values() const { return values_; }
    const RepeatChoice &repeat() const { return repeat_; }
    bool busy() const;

    // The controls, for tests and the journey.
    BookingPatientField *patientField() const { return patient_; }
    QPushButton *dateButton() const { return date_; }
    QPushButton *startButton() const { return start_; }
    QPushButton *endButton() const { return end_; }
    QList<QPushButton *> lengthChips() const { return chips_; }
    QPushButton *customLengthChip() const { return customLength_; }
    QComboBox *repeatBox() const { return repeatBox_; }
    AppTextField *intervalField() const { return interval_; }
    QComboBox *unitBox() const { return unit_; }
    AppTextField *countField() const { return count_; }
    QLabel *repeatPreview() const { return preview_; }
    QComboBox *chairBox() const { return chair_; }
    QComboBox *providerBox() const { return provider_; }
    QComboBox *statusBox() const { return status_; }
    AppTextField *notesField() const { return notes_; }
    PrimaryButton *saveButton() const { return save_; }
    ReadOnlyNotice *readOnlyNotice() const { return readOnly_; }
    QPushButton *cancelSeriesButton() const { return cancelSeries_; }
    QWidget *seriesCard() const { return seriesCard_; }
    QLabel *visitLabel() const { return visitLabel_; }
    QWidget *repeatCard() const { return repeatCard_; }
    RudodazaDetailScaffold *scaffold() const { return scaffold_; }

    // The intents of the controls.
    QCoro::Task<> pickDate();
    QCoro::Task<> pickStartTime();
    QCoro::Task<> pickEndTime();
    QCoro::Task<> askCustomDuration();
    void setStartMinutes(int minutes); // keeps the length
    void setEndMinutes(int minutes);
    void setDuration(int minutes);
    QCoro::Task<> save();
    QCoro::Task<> cancelSeries();
    // The starts the form would book now.
    QList<QDateTime> occurrenceStarts() const;
    QString recurrenceSummary() const;
    QString clashResource(const AppointmentClash &clash) const;
    bool providersLoaded() const { return providersLoaded_; }

signals:
    void providersChanged();

protected:
    void changeEvent(QEvent *event) override;

private:
    void build();
    void retranslate();
    void render();
    void renderRights();
    void fillChairs();
    void fillProviders();
    void fillStatuses();
    void onBlocState();
    static QCoro::Task<> loadProviders(QPointer<AppointmentFormPage> self);
    static QCoro::Task<> checkThenSave(QPointer<AppointmentFormPage> self);
    QCoro::Task<bool> confirmDoubleBooking(AppointmentClash clash);
    std::optional<Cadence> cadence() const;
    QString providerName(const QString &id) const;
    bool persian() const;

    AppointmentFormRequest request_;
    AppointmentFormPageActions actions_;
    AppointmentFormBloc *bloc_ = nullptr;
    FormOpening values_;
    RepeatChoice repeat_;
    QList<Provider> providers_;
    std::optional<Provider> unlistedProvider_;
    bool providerMissing_ = false;
    bool providersLoaded_ = false;
    bool busy_ = false;
    bool left_ = false;

    RudodazaDetailScaffold *scaffold_ = nullptr;
    QVBoxLayout *column_ = nullptr;
    QWidget *visitCard_ = nullptr;
    QLabel *visitLabel_ = nullptr;
    QWidget *seriesCard_ = nullptr;
    QLabel *seriesLabel_ = nullptr;
    QPushButton *cancelSeries_ = nullptr;
    QLabel *patientHeader_ = nullptr;
    BookingPatientField *patient_ = nullptr;
    PatientTagsInline *tags_ = nullptr;
    QLabel *dateTimeHeader_ = nullptr;
    QLabel *dateCaption_ = nullptr;
    QPushButton *date_ = nullptr;
    QLabel *startCaption_ = nullptr;
    QLabel *endCaption_ = nullptr;
    QPushButton *start_ = nullptr;
    QPushButton *end_ = nullptr;
    QList<QPushButton *> chips_;
    QPushButton *customLength_ = nullptr;
    QWidget *repeatCard_ = nullptr;
    QLabel *repeatHeader_ = nullptr;
    QLabel *repeatCaption_ = nullptr;
    QComboBox *repeatBox_ = nullptr;
    QWidget *customRow_ = nullptr;
    AppTextField *interval_ = nullptr;
    QLabel *unitCaption_ = nullptr;
    QComboBox *unit_ = nullptr;
    AppTextField *count_ = nullptr;
    QLabel *preview_ = nullptr;
    QLabel *detailsHeader_ = nullptr;
    QLabel *chairCaption_ = nullptr;
    QComboBox *chair_ = nullptr;
    QLabel *providerCaption_ = nullptr;
    QComboBox *provider_ = nullptr;
    QLabel *statusCaption_ = nullptr;
    QComboBox *status_ = nullptr;
    AppTextField *notes_ = nullptr;
    PrimaryButton *save_ = nullptr;
    ReadOnlyNotice *readOnly_ = nullptr;
};

} // namespace orvik
