#pragma once

#include "core/async/clock.h"
#include "core/errors/app_exception.h"
#include "domain/entities/patient.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <variant>

#include <qcorotask.h>

namespace orvik {

// The edited patient is no longer among the live patients (deleted here or on another device).
class PatientGoneException : public AppException {
public:
    explicit PatientGoneException(QString id);
    const QString &id() const { return id_; }
    QString toString() const override { return message(); }

private:
    QString id_;
};

// The form's values as typed; the holder cleans them.
struct SavePatientForm {
    std::optional<Patient> editing; // as loaded when the page opened
    QString firstName;
    QString lastName;
    std::optional<QDate> dateOfBirth;
    std::optional<QString> sex;
    QString phone;
    QString email;
    QString telegram;
    QString medicalNotes;
    QString nationalId;
    QString preferredName;
    QString referralSource;
    QString emergencyName;
    QString emergencyRelation;
    QString emergencyPhone;
    std::optional<Patient> householdMember; // a new patient joins this patient's household
    std::optional<QByteArray> photoBytes;
    std::optional<QString> photoExtension; // without the dot
};
using PatientFormEvent = std::variant<SavePatientForm>;

enum class PatientFormPhase { initial, submitting, success, error };

struct PatientFormState {
    PatientFormPhase phase = PatientFormPhase::initial;
    std::optional<Patient> saved; // success
    bool photoFailed = false; // success: the picked photo did not upload
    std::exception_ptr error; // error: the thrown object itself

    bool operator==(const PatientFormState &other) const;
    bool gone() const;
};

// What the save reads and writes; src/app fills it from the stores and the photo upload.
struct PatientFormActions {
    std::function<QCoro::Task<std::optional<Patient>>(QString id)> patientById; // live rows only
    std::function<QCoro::Task<>(Patient)> savePatient;
    std::function<QCoro::Task<>(Family)> saveFamily;
    std::function<QCoro::Task<>(QString id)> deleteFamily;
    std::function<QCoro::Task<QString>(QByteArray bytes, QString extension)> uploadPhoto; // the stored reference
    std::function<QString()> newId;
    std::function<QDateTime()> now; // local time
    Clock *clock = nullptr; // the upload's limit runs on it; the system clock when none
};

// One candidate of a new family's head: date of birth (optional) and patient id.
struct HouseholdHeadCandidate {
    std::optional<QDate> dateOfBirth;
    QString patientId;
};

// The oldest adult (18 or more at `now`; the earlier candidate on equal dates), else the first candidate
// without a date of birth, else none.
std::optional<QString> firstHouseholdHead(const QList<HouseholdHeadCandidate> &candidates, const QDate &now);

// The state holder behind the patient form: saves a new or edited patient with its household link and
// photo. A second save is the page's to prevent (its button is disabled while submitting).
class PatientFormBloc : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kUploadLimit{30};

    explicit PatientFormBloc(PatientFormActions actions, QObject *parent = nullptr);

    const PatientFormState &state() const { return state_; }
    void add(PatientFormEvent event);
    // The save itself; completes after its last state (tests await it).
    QCoro::Task<> save(SavePatientForm form);

signals:
    void stateChanged();

private:
    static QCoro::Task<> run(QPointer<PatientFormBloc> self, PatientFormActions actions, SavePatientForm form);
    void emitState(PatientFormState next);

    PatientFormActions actions_;
    PatientFormState state_;
};

} // namespace orvik
