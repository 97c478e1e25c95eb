#pragma once

#include "domain/entities/patient.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvik {

class PatientsTexts;
struct SyncSnapshot;

// The twelve text inputs of the form, in their fixed order.
enum class PatientFormInput {
    firstName,
    lastName,
    phone,
    emergencyName,
    emergencyRelation,
    emergencyPhone,
    email,
    telegram,
    medicalNotes,
    nationalId,
    preferredName,
    referralSource,
};
inline constexpr int kPatientFormInputs = 12;

// Each input's starting text: the edited patient's stored value, or empty.
QStringList patientFormStartTexts(const std::optional<Patient> &editing);

// What the leave guard compares against: the trimmed starting texts, date of birth and sex.
struct PatientFormSeed {
    QStringList texts;
    std::optional<QDate> dateOfBirth;
    std::optional<QString> sex;
};
PatientFormSeed patientFormSeed(const std::optional<Patient> &editing);
std::optional<QDate> storedDateOfBirth(const Patient &patient);

struct PatientFormValues {
    QStringList texts;
    std::optional<QDate> dateOfBirth;
    std::optional<QString> sex;
    bool photoPicked = false;
    bool memberChosen = false;
};
bool patientFormDirty(const PatientFormSeed &seed, const PatientFormValues &now);

// "More details" starts open only for an edit with a date of birth, a sex, or an e-mail, notes, national id,
// preferred name or referral source.
bool detailsStartOpen(const std::optional<Patient> &editing);

enum class PatientFieldProblem { required, invalidPhone, mobileLength, invalidEmail };
QString patientFieldProblemText(const PatientsTexts &texts, PatientFieldProblem problem);

// Both phones for a new patient; when editing, the own phone only while the stored one is a good number.
bool ownPhoneRequired(const std::optional<Patient> &editing);
bool emergencyPhoneRequired(const std::optional<Patient> &editing);
// An unchanged stored phone passes even when it fails the checks.
std::optional<PatientFieldProblem> phoneFieldProblem(const QString &typed, const std::optional<QString> &stored,
                                                     bool required, bool editing);
std::optional<PatientFieldProblem> emailProblem(const QString &typed);
std::optional<PatientFieldProblem> requiredNameProblem(const QString &typed);

enum class PatientSavedMessage { updated, savedLocally, created };
// An unreadable sync status counts as created.
PatientSavedMessage patientSavedMessage(bool editing, const std::optional<SyncSnapshot> &sync);

// The Jalali inputs as a plausible birth date, or none.
std::optional<QDate> parseJalaliDob(const QString &year, const QString &month, const QString &day,
                                    const QDate &today = QDate::currentDate());
// The English picker's first date shown: the value (1 January 2000 without one) held inside earliest .. today.
QDate gregorianPickerStart(const std::optional<QDate> &value, const QDate &today = QDate::currentDate());
// "1 yr", "3 yrs"; "۳ سال" in Persian.
QString patientAgeText(const PatientsTexts &texts, const QDate &born, const QDate &today = QDate::currentDate());

// The avatar's initial: the trimmed first name's first character upper-cased, "?" while blank.
QString patientFormInitial(const QString &firstName);

// The ids a new patient's household shares: none without a member, the member alone without family, else
// the member and every live patient of the member's family.
QSet<QString> householdIdsFor(const std::optional<Patient> &member, const QList<Patient> &familyMembers);

// A picked photo ready for upload: bytes in one of JPEG, PNG or WebP and the extension their type gives;
// another format the codecs read is written again as PNG. None for bytes that are no picture.
struct PreparedPhoto {
    QByteArray bytes;
    QString extension;
};
std::optional<PreparedPhoto> preparePatientPhoto(const QByteArray &bytes);

} // namespace orvik
