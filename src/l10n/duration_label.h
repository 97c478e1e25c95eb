#pragma once

#include <QString>

namespace orvik {

class AppLocalizations;

// A span of whole minutes in the catalogue's language: "1 h 30 min", "2 h", "45 min" /
// "۱ ساعت و ۳۰ دقیقه"; a negative count is 0.
QString durationLabel(const AppLocalizations &l10n, int minutes);

} // namespace orvik
