#pragma once

#include <QString>

namespace orvik {

class AppLocalizations;

// The first failed check of a typed user name or e-mail address, in the catalogue's language; empty when
// it may be sent. The identifier is judged trimmed.
QString identifierProblem(const QString &typed, const AppLocalizations &texts);

// The password's check: empty when one was typed (spaces count, they are part of a password).
QString passwordProblem(const QString &typed, const AppLocalizations &texts);

} // namespace orvik
