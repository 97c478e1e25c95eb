#pragma once

#include <QString>

namespace orvik {

// The order of a patient's alert lists: "critical" 2, "warning" 1, any other severity 0.
inline int patientAlertSeverityRank(const QString &severity)
{
    if (severity == QLatin1String("critical"))
        return 2;
    if (severity == QLatin1String("warning"))
        return 1;
    return 0;
}

} // namespace orvik
