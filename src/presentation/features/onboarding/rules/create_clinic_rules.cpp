#include "presentation/features/onboarding/rules/create_clinic_rules.h"

#include "core/utils/digits.h"
#include "data/datasources/remote/create_clinic_datasource.h"
#include "l10n/app_localizations.h"

namespace orvik {

QString foldInviteCode(const QString &typed)
{
    return latinDigits(typed.trimmed()).toUpper();
}

CreateClinicFailure createClinicFailureOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const CreateClinicException &) {
        return CreateClinicFailure::rateLimited;
    } catch (...) {
        return CreateClinicFailure::other;
    }
}

QString createClinicFailureText(const AppLocalizations &texts, CreateClinicFailure failure)
{
    return failure == CreateClinicFailure::rateLimited ? texts.createClinicRateLimited() : texts.createClinicFailed();
}

QString joinFailureCodeOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const JoinClinicException &e) {
        return e.code();
    } catch (...) {
        return QStringLiteral("error");
    }
}

QString joinFailureText(const AppLocalizations &texts, const QString &code)
{
    if (code == QLatin1String("required"))
        return texts.onboardingFieldRequired();
    if (code == QLatin1String("invalid_or_expired"))
        return texts.joinErrorInvalidOrExpired();
    if (code == QLatin1String("already_in_clinic"))
        return texts.joinErrorAlreadyInClinic();
    if (code == QLatin1String("already_member"))
        return texts.joinErrorAlreadyMember();
    if (code == QLatin1String("too_many_attempts"))
        return texts.joinErrorTooManyAttempts();
    if (code == QLatin1String("offline") || code == QLatin1String("timeout"))
        return texts.joinErrorOffline();
    return texts.joinErrorGeneric();
}

} // namespace orvik
