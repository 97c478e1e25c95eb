#pragma once

#include "domain/entities/ai_case.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace orvik {

class AppLocalizations;

// Absent only for a text that is empty after trimming.
std::optional<PathologyReport> parsePathologyReport(const QString &text);
// Absent for an empty text and for headed text without structured content.
std::optional<EtiologyReport> parseEtiologyReport(const QString &text);

// One line naming a pathology case's result; empty when there is nothing readable.
QString pathologyHeadline(const PathologyCase &pathologyCase);

// Labels of the stored reason and image-type values in the catalogue's language; unknown values as stored.
QString pathologyReasonLabel(const AppLocalizations &localizations, const QString &reason);
QString pathologyImageTypeLabel(const AppLocalizations &localizations, const QString &type);
QString pathologyReasonLabel(bool persian, const QString &reason);
QString pathologyImageTypeLabel(bool persian, const QString &type);

} // namespace orvik
