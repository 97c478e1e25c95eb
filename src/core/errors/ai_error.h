#pragma once

#include "core/errors/app_exception.h"
#include "core/errors/timeout_exception.h"

#include <exception>

namespace orvik {

// What kind of failure an AI request met; screens map it to their own text.
enum class AiErrorKind {
    invalidKey,
    billingNotActive,
    quotaExceeded,
    rateLimited,
    overloaded,
    offline,
    notConfigured,
    regionBlocked,
    sessionExpired,
    timedOut,
    notAvailable,
    unknown,
};

QString aiErrorKindName(AiErrorKind kind);

AiErrorKind classifyAiError(std::exception_ptr error);
AiErrorKind classifyAiError(const std::exception &error);
AiErrorKind classifyAiErrorText(const QString &text);

// Whether a screen offers "try again" for the kind.
bool aiErrorIsRetriable(AiErrorKind kind);

// The English message of a kind, for logs and as a fallback text.
QString aiErrorMessage(AiErrorKind kind);

// A failed AI request with its kind.
class AiAnalysisException : public AppException {
public:
    AiAnalysisException(QString message, AiErrorKind kind) : AppException(std::move(message)), kind_(kind) { }
    AiErrorKind kind() const { return kind_; }

    static AiAnalysisException from(std::exception_ptr error);
    static AiAnalysisException from(const std::exception &error);

private:
    AiErrorKind kind_;
};

} // namespace orvik
