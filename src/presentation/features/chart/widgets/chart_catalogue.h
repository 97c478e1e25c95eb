#pragma once

#include "l10n/app_localizations.h"

#include <memory>

class QObject;

namespace orvik {

// The catalogue of a chart control, or none while it stands outside any view that has one (built before its
// parent; it relabels once placed).
std::shared_ptr<const AppLocalizations> chartCatalogueOf(const QObject *context);

} // namespace orvik
