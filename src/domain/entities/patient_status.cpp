#include "domain/entities/patient_status.h"

namespace orvik {

const QStringList &PatientStatus::values()
{
    static const QStringList all{active, inactive, archived, nonPatient};
    return all;
}

QString PatientStatus::normalize(const std::optional<QString> &raw)
{
    if (!raw)
        return active;
    const QString s = raw->trimmed().toLower();
    if (values().contains(s))
        return s;
    if (s == QLatin1String("nonpatient") || s == QLatin1String("non-patient"))
        return nonPatient;
    return active;
}

bool PatientStatus::inWorkingSet(const std::optional<QString> &raw)
{
    const QString s = normalize(raw);
    return s == active || s == inactive;
}

} // namespace orvik
