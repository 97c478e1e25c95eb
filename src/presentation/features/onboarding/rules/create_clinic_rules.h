#pragma once

#include <QString>

#include <exception>

namespace orvik {

class AppLocalizations;

// The invite code as the server expects it: trimmed, Latin digits, upper case.
QString foldInviteCode(const QString &typed);

// Why a creation failed: the backend's rate limit, or anything else.
enum class CreateClinicFailure { rateLimited, other };
CreateClinicFailure createClinicFailureOf(std::exception_ptr error);
QString createClinicFailureText(const AppLocalizations &texts, CreateClinicFailure failure);

// The join card's message for a refusal code ("required" for an empty code, else a join failure's code).
QString joinFailureCodeOf(std::exception_ptr error);
QString joinFailureText(const AppLocalizations &texts, const QString &code);

} // namespace orvik
