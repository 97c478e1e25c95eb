#pragma once

namespace orvik {

// The practice alert kinds, in the order every list of kinds uses.
enum class AlertKind {
    lowStock,
    appointmentCancelled,
    urgentRequest,
    labCaseLate,
    unconfirmedTomorrow,
    medicalAlertToday,
    overdueBalance,
};

inline constexpr AlertKind allAlertKinds[] = {
    AlertKind::lowStock,       AlertKind::appointmentCancelled, AlertKind::urgentRequest,
    AlertKind::labCaseLate,    AlertKind::unconfirmedTomorrow,  AlertKind::medicalAlertToday,
    AlertKind::overdueBalance,
};

// From lowest to highest.
enum class AlertSeverity {
    info,
    attention,
    urgent,
};

// Sorting rank of a severity: 1, 2, 3 from lowest to highest.
constexpr int alertSeverityRank(AlertSeverity s)
{
    return static_cast<int>(s) + 1;
}

} // namespace orvik
