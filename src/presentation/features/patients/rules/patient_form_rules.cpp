#include "presentation/features/patients/rules/patient_form_rules.h"

#include "core/imaging/image_codec.h"
#include "core/utils/app_date.h"
#include "core/utils/digits.h"
#include "core/utils/jalali.h"
#include "core/utils/phone.h"
#include "data/sync/sync_snapshot.h"
#include "domain/entities/patient_sex.h"
#include "l10n/areas/patients_texts.h"
#include "presentation/features/settings/rules/brand_rules.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>

namespace orvik {

namespace {

QString stored(const std::optional<QString> &value)
{
    return value.value_or(QString());
}

bool filled(const std::optional<QString> &value)
{
    return value && !value->trimmed().isEmpty();
}

std::optional<int> wholeNumber(const QString &text)
{
    bool ok = false;
    const int value = latinDigits(text).trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

QStringList patientFormStartTexts(const std::optional<Patient> &editing)
{
    if (!editing)
        return QStringList(kPatientFormInputs, QString());
    const Patient &p = *editing;
    return {p.firstName,
            p.lastName,
            stored(p.phoneNumber),
            stored(p.emergencyContactName),
            stored(p.emergencyContactRelation),
            stored(p.emergencyContactPhone),
            stored(p.email),
            stored(p.telegramHandle),
            stored(p.medicalHistoryNotes),
            stored(p.nationalId),
            stored(p.preferredName),
            stored(p.referralSource)};
}

std::optional<QDate> storedDateOfBirth(const Patient &patient)
{
    if (!patient.dateOfBirth || !patient.dateOfBirth->isValid())
        return std::nullopt;
    return patient.dateOfBirth->date();
}

PatientFormSeed patientFormSeed(const std::optional<Patient> &editing)
{
    PatientFormSeed seed;
    for (const QString &text : patientFormStartTexts(editing))
        seed.texts << text.trimmed();
    if (editing) {
        seed.dateOfBirth = storedDateOfBirth(*editing);
        seed.sex = PatientSex::normalize(editing->sex);
    }
    return seed;
}

bool patientFormDirty(const PatientFormSeed &seed, const PatientFormValues &now)
{
    if (now.photoPicked || now.memberChosen)
        return true;
    if (now.dateOfBirth != seed.dateOfBirth || now.sex != seed.sex)
        return true;
    for (int i = 0; i < now.texts.size() && i < seed.texts.size(); ++i) {
        if (now.texts.at(i).trimmed() != seed.texts.at(i))
            return true;
    }
    return false;
}

bool detailsStartOpen(const std::optional<Patient> &editing)
{
    if (!editing)
        return false;
    const Patient &p = *editing;
    return storedDateOfBirth(p) || filled(p.sex) || filled(p.email) || filled(p.medicalHistoryNotes)
        || filled(p.nationalId) || filled(p.preferredName) || filled(p.referralSource);
}

QString patientFieldProblemText(const PatientsTexts &texts, PatientFieldProblem problem)
{
    switch (problem) {
    case PatientFieldProblem::required: return texts.patientFormRequired();
    case PatientFieldProblem::invalidPhone: return texts.patientFormBadPhone();
    case PatientFieldProblem::mobileLength: return texts.patientFormMobileLength();
    case PatientFieldProblem::invalidEmail: return texts.patientFormBadEmail();
    }
    return QString();
}

bool ownPhoneRequired(const std::optional<Patient> &editing)
{
    if (!editing)
        return true;
    const QString phone = stored(editing->phoneNumber).trimmed();
    return !phone.isEmpty() && !phoneProblem(phone);
}

bool emergencyPhoneRequired(const std::optional<Patient> &editing)
{
    return !editing;
}

std::optional<PatientFieldProblem> phoneFieldProblem(const QString &typed, const std::optional<QString> &storedPhone,
                                                     bool required, bool editing)
{
    const QString value = typed.trimmed();
    if (value.isEmpty())
        return required ? std::optional(PatientFieldProblem::required) : std::nullopt;
    if (editing && value == stored(storedPhone).trimmed())
        return std::nullopt;
    const auto problem = phoneProblem(value);
    if (!problem)
        return std::nullopt;
    return *problem == PhoneProblem::invalid ? PatientFieldProblem::invalidPhone : PatientFieldProblem::mobileLength;
}

std::optional<PatientFieldProblem> emailProblem(const QString &typed)
{
    static const QRegularExpression shape(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    const QString value = typed.trimmed();
    if (value.isEmpty() || shape.match(value).hasMatch())
        return std::nullopt;
    return PatientFieldProblem::invalidEmail;
}

std::optional<PatientFieldProblem> requiredNameProblem(const QString &typed)
{
    if (typed.trimmed().isEmpty())
        return PatientFieldProblem::required;
    return std::nullopt;
}

PatientSavedMessage patientSavedMessage(bool editing, const std::optional<SyncSnapshot> &sync)
{
    if (editing)
        return PatientSavedMessage::updated;
    if (sync
        && (sync->phase == SyncPhase::offline || (sync->phase == SyncPhase::idle && sync->pending > 0)))
        return PatientSavedMessage::savedLocally;
    return PatientSavedMessage::created;
}

std::optional<QDate> parseJalaliDob(const QString &year, const QString &month, const QString &day, const QDate &today)
{
    const auto y = wholeNumber(year);
    const auto m = wholeNumber(month);
    const auto d = wholeNumber(day);
    if (!y || !m || !d)
        return std::nullopt;
    if (*y < 1200 || *y > 1500 || *m < 1 || *m > 12 || *d < 1 || *d > jalaliMonthLength(*y, *m))
        return std::nullopt;
    const QDate date = fromJalali(*y, *m, *d);
    if (!date.isValid() || !isPlausibleDob(date, today))
        return std::nullopt;
    return date;
}

QDate gregorianPickerStart(const std::optional<QDate> &value, const QDate &today)
{
    const QDate start = value.value_or(QDate(2000, 1, 1));
    return std::clamp(start, earliestPlausibleDob(today), today);
}

QString patientAgeText(const PatientsTexts &texts, const QDate &born, const QDate &today)
{
    return texts.patientFormDobAge(ageInYears(born, today));
}

QString patientFormInitial(const QString &firstName)
{
    const QString trimmed = firstName.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("?");
    // one character as the reader sees it: a surrogate pair stays whole
    const int length = trimmed.at(0).isHighSurrogate() && trimmed.size() > 1 ? 2 : 1;
    return trimmed.left(length).toUpper();
}

QSet<QString> householdIdsFor(const std::optional<Patient> &member, const QList<Patient> &familyMembers)
{
    if (!member)
        return {};
    QSet<QString> ids{member->id};
    if (member->familyId && !member->familyId->isEmpty()) {
        for (const Patient &p : familyMembers)
            ids.insert(p.id);
    }
    return ids;
}

std::optional<PreparedPhoto> preparePatientPhoto(const QByteArray &bytes)
{
    const std::optional<QString> extension = logoExtensionFor(bytes);
    if (!extension)
        return std::nullopt;
    if (*extension == QLatin1String("jpg") || *extension == QLatin1String("png") || *extension == QLatin1String("webp"))
        return PreparedPhoto{bytes, *extension};
    BoundedImageReader bounded(bytes);
    const QImage image = bounded.reader().read();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG"))
        return std::nullopt;
    return PreparedPhoto{png, QStringLiteral("png")};
}

} // namespace orvik
