#include "l10n/duration_label.h"

#include "l10n/app_localizations.h"

#include <algorithm>

namespace orvik {

QString durationLabel(const AppLocalizations &l10n, int minutes)
{
    minutes = std::max(minutes, 0);
    const int hours = minutes / 60;
    const int rest = minutes % 60;
    if (hours != 0 && rest != 0)
        return l10n.durationHoursMinutes(hours, rest);
    if (hours != 0)
        return l10n.durationHours(hours);
    return l10n.durationMinutes(rest);
}

} // namespace orvik
