#pragma once

#include "core/errors/app_exception.h"
#include "core/errors/timeout_exception.h"

#include <QJsonValue>
#include <QString>

#include <exception>
#include <optional>

namespace orvik {

// The request never got an answer: connection refused or reset, host lookup, TLS. The text names the
// host the way AuthFlowException::hostFromNetworkError reads it.
class SocketException : public AppException {
public:
    using AppException::AppException;
    QString toString() const override { return QStringLiteral("SocketException: ") + message(); }
};

// The request was abandoned through its abort signal.
class RequestAbortedException : public AppException {
public:
    RequestAbortedException() : AppException(QStringLiteral("request aborted")) { }
    QString toString() const override { return QStringLiteral("RequestAbortedException: request aborted"); }
};

// A refusal of the auth service: its message, HTTP status and error code.
class AuthApiException : public AppException {
public:
    AuthApiException(QString message, int status, QString code)
        : AppException(std::move(message)), status_(status), code_(std::move(code))
    {
    }
    int status() const { return status_; }
    const QString &code() const { return code_; }
    QString toString() const override;

private:
    int status_;
    QString code_;
};

// The auth service could not be reached; carries the transport failure.
class AuthRetryableFetchException : public AppException {
public:
    explicit AuthRetryableFetchException(std::exception_ptr cause);
    std::exception_ptr cause() const { return cause_; }
    QString toString() const override { return QStringLiteral("AuthRetryableFetchException: ") + message(); }

private:
    std::exception_ptr cause_;
};

// A refusal of the REST layer (tables and remote procedures).
class RestException : public AppException {
public:
    RestException(QString code, QString message, std::optional<QString> details, std::optional<QString> hint, int status)
        : AppException(std::move(message)), code_(std::move(code)), details_(std::move(details)),
          hint_(std::move(hint)), status_(status)
    {
    }
    const QString &code() const { return code_; }
    const std::optional<QString> &details() const { return details_; }
    const std::optional<QString> &hint() const { return hint_; }
    int status() const { return status_; }
    QString toString() const override;

private:
    QString code_;
    std::optional<QString> details_;
    std::optional<QString> hint_;
    int status_;
};

// A server function answered with an error status (details: the answer's JSON, or its text), or
// did not answer at all (status 0, fetchFailure set).
class FunctionException : public AppException {
public:
    FunctionException(int status, QJsonValue details, std::exception_ptr fetchFailure = nullptr);
    int status() const { return status_; }
    const QJsonValue &details() const { return details_; }
    bool isFetchFailure() const { return static_cast<bool>(fetchFailure_); }
    std::exception_ptr fetchFailure() const { return fetchFailure_; }
    QString toString() const override;

private:
    int status_;
    QJsonValue details_;
    std::exception_ptr fetchFailure_;
};

// Whether a caught error is (or wraps) a time-out or an abort.
bool isTimeoutOrAbort(std::exception_ptr error);

// Whether a caught error is a time-out: one of ours (a deadline passed), a request's transfer limit, or
// either of them under a server function's fetch failure.
bool isTimeout(std::exception_ptr error);

} // namespace orvik
