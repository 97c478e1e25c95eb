#pragma once

#include <QString>

namespace orvik {

class AppLocalizations;

// The condition's label in the catalogue's language; the code itself when it is not a condition of
// the chart (the match is exact).
QString conditionLabel(const AppLocalizations &l10n, const QString &code);

// The label of a surface of a tooth: the code is trimmed and upper-cased; "B" on a front tooth
// (position below 4) is facial, "O" incisal; "WHOLE" is the whole tooth; any other code comes back
// exactly as passed.
QString surfaceLabel(const AppLocalizations &l10n, int fdi, const QString &surface);

} // namespace orvik
