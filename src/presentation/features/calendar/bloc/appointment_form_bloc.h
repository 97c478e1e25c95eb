#pragma once

#include "domain/entities/appointment.h"
#include "domain/entities/patient.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

// What the form's holder reads and writes; src/app fills it from the registry, tests give fakes.
struct AppointmentFormActions {
    std::function<QCoro::Task<QList<Patient>>()> allPatients;
    std::function<QCoro::Task<>(Appointment)> saveAppointment;
    std::function<QCoro::Task<QList<Appointment>>(QString seriesId)> appointmentsForSeries;
    std::function<QCoro::Task<>(QString id)> deleteAppointment;
    std::function<QCoro::Task<>(AppointmentSeries)> createSeries;
    std::function<QCoro::Task<>(QString seriesId)> deleteSeries;
    // Reminder automation's forAppointment: (visit, e-mail wanted, lead days, address, patient name).
    std::function<QCoro::Task<>(Appointment, bool, int, std::optional<QString>, std::optional<QString>)> remind;
    // The address of a patient's e-mail reminder; none when the patient has none.
    std::function<QCoro::Task<std::optional<QString>>(Patient)> reminderAddress;
    std::function<bool()> canWrite;
    std::function<int()> reminderLeadDays;
    std::function<QString()> newId;
    std::function<QDateTime()> now;
};

struct AppointmentFormState {
    bool isLoadingPatients = false;
    QList<Patient> patients;
    bool isSubmitting = false;
    bool success = false;
    std::exception_ptr failure;
    std::optional<Appointment> savedAppointment;

    bool operator==(const AppointmentFormState &other) const;
};

// A booking as the form hands it over.
struct SaveAppointment {
    std::optional<Appointment> existing;
    QString patientId;
    QDateTime start;
    QDateTime end;
    QString operatoryId;
    QString notes;
    QString status; // legacy status text of the chosen visit status
    std::optional<QString> providerId;
    std::optional<QString> planId;
    std::optional<int> visitNumber;
    bool emailReminder = false;
    std::optional<QString> frequency;
    int interval = 1;
    int count = 1;
    bool jalaliMonths = false;
};

// Loads the patients the form offers, saves one visit or a whole series with their reminders, and cancels
// the rest of a series. Handlers run as their intents arrive; the form keeps a second save from starting.
class AppointmentFormBloc : public QObject {
    Q_OBJECT
public:
    explicit AppointmentFormBloc(AppointmentFormActions actions, QObject *parent = nullptr);

    const AppointmentFormState &state() const { return state_; }

    QCoro::Task<> loadPatients();
    QCoro::Task<> save(SaveAppointment event);
    QCoro::Task<> cancelSeries(QString seriesId);

signals:
    void stateChanged();

private:
    // A series whose save stopped part-way: its ids, so that saving again completes it.
    struct SeriesInProgress {
        QString seriesId;
        QStringList visitIds;
        int written = 0;
    };

    // What one save works with; it outlives the form, so that a series goes on being written when the
    // form closes meanwhile.
    struct SaveRun;

    void emitState(AppointmentFormState next);
    AppointmentFormState next() const; // a copy without the failure
    void refuse();
    void beginSubmitting();
    void finishSubmitting(std::exception_ptr failure, std::optional<Appointment> saved);
    static QCoro::Task<Appointment> persist(std::shared_ptr<SaveRun> run, Appointment value);
    static QCoro::Task<Appointment> saveSeries(std::shared_ptr<SaveRun> run);

    AppointmentFormActions actions_;
    AppointmentFormState state_;
    std::shared_ptr<std::optional<SeriesInProgress>> seriesInProgress_;
};

} // namespace orvik
