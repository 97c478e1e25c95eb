#pragma once

#include "core/alerts/alert_kind.h"

#include <QString>

namespace orvik {

class AppLocalizations;

// The name of an alert kind in the catalogue's language.
QString alertKindName(const AppLocalizations &l10n, AlertKind kind);

} // namespace orvik
