#include "core/errors/ai_error.h"

#include <utility>

namespace orvik {

namespace {

using K = AiErrorKind;

// First match wins. The backend's own proxy codes come before the generic words, the specific billing
// and key messages before "api key", and "unavailable" (overloaded) before the network words.
const std::pair<const char *, AiErrorKind> kTextRules[] = {
    {"ai_upstream_timeout", K::timedOut},
    {"timeoutexception", K::timedOut},
    {"no access to this clinic", K::notAvailable},
    {"no clinic for this user", K::notAvailable},
    {"unsupported model", K::notConfigured},
    {"unknown job", K::notConfigured},
    {"job does not permit", K::notConfigured},
    {"only image parts are accepted", K::notConfigured},
    {"file parts are not accepted", K::notConfigured},
    {"request field not accepted", K::notConfigured},
    {"request body is not", K::notConfigured},
    {"request body nests too deeply", K::notConfigured},
    {"unsupported upstream path", K::notConfigured},
    {"missing action id", K::notConfigured},
    {"action_job_mismatch", K::notConfigured},
    {"is not found for api version", K::notConfigured},
    {"gemini_not_configured", K::notConfigured},
    {"missing bearer token", K::sessionExpired},
    {"session expired", K::sessionExpired},
    {"invalid authentication credentials", K::invalidKey},
    {"access_token_type_unsupported", K::invalidKey},
    {"expected oauth 2 access token", K::invalidKey},
    {"unauthenticated", K::sessionExpired},
    {"prepayment", K::billingNotActive},
    {"prepay", K::billingNotActive},
    {"resource_exhausted", K::quotaExceeded},
    {"exceeded your current", K::quotaExceeded},
    {"quota", K::quotaExceeded},
    {"user location is not supported", K::regionBlocked},
    {"location is not supported", K::regionBlocked},
    {"unsupporteduserlocation", K::regionBlocked},
    {"requires billing", K::billingNotActive},
    {"billing to be enabled", K::billingNotActive},
    {"billing is not enabled", K::billingNotActive},
    {"billing account", K::billingNotActive},
    {"enable billing", K::billingNotActive},
    {"billing_disabled", K::billingNotActive},
    {"has not been used in project", K::billingNotActive},
    {"api has not been used", K::billingNotActive},
    {"api key not valid", K::invalidKey},
    {"api_key_invalid", K::invalidKey},
    {"invalid api key", K::invalidKey},
    {"invalid or missing ai api key", K::invalidKey},
    {"api key expired", K::invalidKey},
    {"permission_denied", K::invalidKey},
    {"api key", K::invalidKey},
    {"rate limit", K::rateLimited},
    {"ratelimit", K::rateLimited},
    {"too many requests", K::rateLimited},
    {"overloaded", K::overloaded},
    {"unavailable", K::overloaded},
    {"high demand", K::overloaded},
    {"try again later", K::overloaded},
    {"server error [50", K::overloaded},
    {"internal error", K::overloaded},
    {"deadline", K::overloaded},
    {"not configured", K::notConfigured},
    {"socket", K::offline},
    {"failed host", K::offline},
    {"network", K::offline},
    {"connection", K::offline},
    {"lookup", K::offline},
    {"unreachable", K::offline},
    {"timed out", K::offline},
    {"timeout", K::offline},
};

} // namespace

QString aiErrorKindName(AiErrorKind kind)
{
    switch (kind) {
    case K::invalidKey: return QStringLiteral("invalidKey");
    case K::billingNotActive: return QStringLiteral("billingNotActive");
    case K::quotaExceeded: return QStringLiteral("quotaExceeded");
    case K::rateLimited: return QStringLiteral("rateLimited");
    case K::overloaded: return QStringLiteral("overloaded");
    case K::offline: return QStringLiteral("offline");
    case K::notConfigured: return QStringLiteral("notConfigured");
    case K::regionBlocked: return QStringLiteral("regionBlocked");
    case K::sessionExpired: return QStringLiteral("sessionExpired");
    case K::timedOut: return QStringLiteral("timedOut");
    case K::notAvailable: return QStringLiteral("notAvailable");
    case K::unknown: break;
    }
    return QStringLiteral("unknown");
}

AiErrorKind classifyAiErrorText(const QString &text)
{
    const QString lower = text.toLower();
    for (const auto &[needle, kind] : kTextRules)
        if (lower.contains(QLatin1String(needle)))
            return kind;
    return K::unknown;
}

AiErrorKind classifyAiError(const std::exception &error)
{
    if (dynamic_cast<const TimeoutException *>(&error))
        return K::timedOut;
    return classifyAiErrorText(errorText(error));
}

AiErrorKind classifyAiError(std::exception_ptr error)
{
    if (!error)
        return K::unknown;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return classifyAiError(e);
    } catch (...) {
        return classifyAiErrorText(errorText(error));
    }
}

bool aiErrorIsRetriable(AiErrorKind kind)
{
    switch (kind) {
    case K::overloaded:
    case K::rateLimited:
    case K::offline:
    case K::timedOut:
    case K::unknown: return true;
    default: return false;
    }
}

QString aiErrorMessage(AiErrorKind kind)
{
    switch (kind) {
    case K::invalidKey: return QStringLiteral("The AI service isn't available right now.");
    case K::billingNotActive: return QStringLiteral("The AI service is paused right now. Try again later.");
    case K::quotaExceeded: return QStringLiteral("AI usage limit reached. Try again later.");
    case K::rateLimited: return QStringLiteral("Too many AI requests — try again in a moment.");
    case K::overloaded: return QStringLiteral("The AI service is busy — try again in a moment.");
    case K::offline: return QStringLiteral("No internet connection.");
    case K::notConfigured: return QStringLiteral("AI is not configured for this build or region.");
    case K::regionBlocked: return QStringLiteral("AI isn't available in your region yet.");
    case K::sessionExpired: return QStringLiteral("Your session expired — sign in again to use AI.");
    case K::timedOut: return QStringLiteral("The AI took too long to answer. Try again.");
    case K::notAvailable: return QStringLiteral("AI isn't available for this account.");
    case K::unknown: break;
    }
    return QStringLiteral("AI request failed. Please try again.");
}

AiAnalysisException AiAnalysisException::from(const std::exception &error)
{
    const AiErrorKind kind = classifyAiError(error);
    return AiAnalysisException(aiErrorMessage(kind), kind);
}

AiAnalysisException AiAnalysisException::from(std::exception_ptr error)
{
    const AiErrorKind kind = classifyAiError(error);
    return AiAnalysisException(aiErrorMessage(kind), kind);
}

} // namespace orvik
