#pragma once

#include "core/errors/app_exception.h"

namespace orvik {

// An asynchronous operation ran past its time limit (the platform-level time-out, not a text that says so).
class TimeoutException : public AppException {
public:
    explicit TimeoutException(const QString &what = {})
        : AppException(QStringLiteral("TimeoutException") + (what.isEmpty() ? QString() : QStringLiteral(": ") + what))
    {
    }
};

// A request's transfer limit, or the limit of a wait (withDeadline), passed.
class RequestTimeoutException : public AppException {
public:
    using AppException::AppException;
    QString toString() const override { return QStringLiteral("TimeoutException: ") + message(); }
};

} // namespace orvik
