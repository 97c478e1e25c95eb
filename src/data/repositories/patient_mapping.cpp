#include "data/repositories/patient_mapping.h"

#include "data/local/tables/families_table.h"
#include "data/local/tables/patients_table.h"
#include "domain/entities/patient_status.h"

namespace orvik::patient_mapping {

namespace {

// The nullable text columns, each with its entity field.
using TextField = std::optional<QString> Patient::*;
const std::pair<const char *, TextField> kTexts[] = {
    {"sex", &Patient::sex},
    {"phone_number", &Patient::phoneNumber},
    {"email", &Patient::email},
    {"telegram_handle", &Patient::telegramHandle},
    {"family_id", &Patient::familyId},
    {"medical_history_notes", &Patient::medicalHistoryNotes},
    {"photo_key", &Patient::photoKey},
    {"photo_url", &Patient::photoUrl},
    {"national_id", &Patient::nationalId},
    {"preferred_name", &Patient::preferredName},
    {"referral_source", &Patient::referralSource},
    {"emergency_contact_name", &Patient::emergencyContactName},
    {"emergency_contact_relation", &Patient::emergencyContactRelation},
    {"emergency_contact_phone", &Patient::emergencyContactPhone},
};

QVariant orNull(const std::optional<QString> &v)
{
    return v ? QVariant(*v) : QVariant();
}

} // namespace

Patient toEntity(const db::TableRow &row)
{
    Patient p;
    p.id = row.text(QStringLiteral("id"));
    p.firstName = row.text(QStringLiteral("first_name"));
    p.lastName = row.text(QStringLiteral("last_name"));
    p.dateOfBirth = row.dateTimeOrNull(QStringLiteral("date_of_birth"));
    for (const auto &[column, field] : kTexts)
        p.*field = row.textOrNull(QString::fromLatin1(column));
    p.status = PatientStatus::normalize(row.text(QStringLiteral("status")));
    p.createdAt = row.dateTime(QStringLiteral("created_at"));
    p.updatedAt = row.dateTime(QStringLiteral("updated_at"));
    return p;
}

db::Companion companionOf(const Patient &patient, const QString &clinicId)
{
    db::Companion c(db::patientsTable());
    c.set(QStringLiteral("id"), patient.id);
    c.set(QStringLiteral("first_name"), patient.firstName);
    c.set(QStringLiteral("last_name"), patient.lastName);
    c.set(QStringLiteral("date_of_birth"), patient.dateOfBirth ? QVariant(*patient.dateOfBirth) : QVariant());
    for (const auto &[column, field] : kTexts)
        c.set(QString::fromLatin1(column), orNull(patient.*field));
    c.set(QStringLiteral("status"), PatientStatus::normalize(patient.status));
    c.set(QStringLiteral("clinic_id"), clinicId);
    c.set(QStringLiteral("created_at"), patient.createdAt);
    return c;
}

Family familyOf(const db::TableRow &row)
{
    Family f;
    f.id = row.text(QStringLiteral("id"));
    f.headOfHouseholdPatientId = row.textOrNull(QStringLiteral("head_of_household_patient_id"));
    f.createdAt = row.dateTime(QStringLiteral("created_at"));
    return f;
}

db::Companion companionOf(const Family &family, const QString &clinicId)
{
    db::Companion c(db::familiesTable());
    c.set(QStringLiteral("id"), family.id);
    c.set(QStringLiteral("head_of_household_patient_id"), orNull(family.headOfHouseholdPatientId));
    c.set(QStringLiteral("created_at"), family.createdAt);
    c.set(QStringLiteral("clinic_id"), clinicId);
    return c;
}

} // namespace orvik::patient_mapping
