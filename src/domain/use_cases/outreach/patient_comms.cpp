#include "domain/use_cases/outreach/patient_comms.h"

#include "core/config/region.h"
#include "core/utils/app_date.h"
#include "core/utils/digits.h"
#include "domain/entities/patient_status.h"
#include "domain/repositories/family_repository.h"
#include "domain/repositories/patient_repository.h"

#include <QRegularExpression>

namespace orvik {

namespace {

const QRegularExpression &bareUsername()
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    return re;
}

} // namespace

QString PatientComms::channel()
{
    return RegionConfig::current().hasChannel(CommsChannel::telegram) ? QStringLiteral("telegram")
                                                                      : QStringLiteral("email");
}

bool PatientComms::isReachable(const Patient &patient)
{
    return PatientStatus::normalize(patient.status) != PatientStatus::archived;
}

std::optional<QString> PatientComms::addressOf(const Patient &patient)
{
    if (channel() == QLatin1String("telegram"))
        return telegramAddress(patient.telegramHandle);
    const QString email = patient.email.value_or(QString()).trimmed();
    if (email.isEmpty())
        return std::nullopt;
    return email;
}

std::optional<QString> PatientComms::telegramAddress(const std::optional<QString> &handle)
{
    const QString text = latinDigits(removeInvisibleMarks(handle.value_or(QString()))).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (bareUsername().match(text).hasMatch())
        return QLatin1Char('@') + text;
    return text;
}

bool PatientComms::isMinor(const Patient &patient, const QDateTime &now)
{
    if (!patient.dateOfBirth || !patient.dateOfBirth->isValid())
        return false;
    return ageInYears(patient.dateOfBirth->date(), now.date()) < 18;
}

std::optional<CommsRecipient> PatientComms::recipientFor(const Patient &patient, const QDateTime &now,
                                                         const std::optional<Patient> &head)
{
    if (!isReachable(patient))
        return std::nullopt;
    if (const auto own = addressOf(patient))
        return CommsRecipient{*own, std::nullopt};
    const QString family = patient.familyId.value_or(QString());
    if (head && head->id != patient.id && !family.isEmpty() && head->familyId == family && isReachable(*head)
        && isMinor(patient, now)) {
        if (const auto headAddress = addressOf(*head))
            return CommsRecipient{*headAddress, head};
    }
    return std::nullopt;
}

QCoro::Task<std::optional<CommsRecipient>> PatientComms::resolve(Patient patient, FamilyRepository &families,
                                                                 PatientRepository &patients,
                                                                 std::optional<QDateTime> now)
{
    const QDateTime at = now.value_or(QDateTime::currentDateTime());
    if (!isReachable(patient))
        co_return std::nullopt;
    if (addressOf(patient))
        co_return recipientFor(patient, at);
    const QString familyId = patient.familyId.value_or(QString());
    if (familyId.isEmpty() || !isMinor(patient, at))
        co_return recipientFor(patient, at);

    std::optional<Patient> head;
    try {
        auto reading = families.getFamily(familyId);
        const std::optional<Family> family = co_await std::move(reading);
        const QString headId = family ? family->headOfHouseholdPatientId.value_or(QString()) : QString();
        if (!headId.isEmpty() && headId != patient.id) {
            auto readingHead = patients.getPatientById(headId);
            head = co_await std::move(readingHead);
        }
    } catch (...) {
        head.reset(); // a store error means no head
    }
    co_return recipientFor(patient, at, head);
}

} // namespace orvik
