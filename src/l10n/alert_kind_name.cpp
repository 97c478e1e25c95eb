#include "l10n/alert_kind_name.h"

#include "l10n/app_localizations.h"

namespace orvik {

QString alertKindName(const AppLocalizations &l10n, AlertKind kind)
{
    switch (kind) {
    case AlertKind::lowStock: return l10n.alertKindLowStock();
    case AlertKind::appointmentCancelled: return l10n.alertKindAppointmentCancelled();
    case AlertKind::urgentRequest: return l10n.alertKindUrgentRequest();
    case AlertKind::labCaseLate: return l10n.alertKindLabCaseLate();
    case AlertKind::unconfirmedTomorrow: return l10n.alertKindUnconfirmedTomorrow();
    case AlertKind::medicalAlertToday: return l10n.alertKindMedicalAlertToday();
    case AlertKind::overdueBalance: return l10n.alertKindOverdueBalance();
    }
    return {};
}

} // namespace orvik
