#include "data/datasources/remote/backend_errors.h"

#include "core/errors/timeout_exception.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace orvik {

QString AuthApiException::toString() const
{
    return QStringLiteral("AuthApiException(message: %1, statusCode: %2, code: %3)").arg(message()).arg(status_).arg(code_);
}

AuthRetryableFetchException::AuthRetryableFetchException(std::exception_ptr cause)
    : AppException(errorText(cause)), cause_(cause)
{
}

QString RestException::toString() const
{
    return QStringLiteral("PostgrestException(message: %1, code: %2, details: %3, hint: %4)")
        .arg(message(), code_, details_.value_or(QStringLiteral("null")), hint_.value_or(QStringLiteral("null")));
}

namespace {
QString detailsText(const QJsonValue &v)
{
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    if (v.isString())
        return v.toString();
    return QStringLiteral("null");
}
} // namespace

FunctionException::FunctionException(int status, QJsonValue details, std::exception_ptr fetchFailure)
    : AppException(fetchFailure ? errorText(fetchFailure) : detailsText(details)), status_(status),
      details_(std::move(details)), fetchFailure_(fetchFailure)
{
}

QString FunctionException::toString() const
{
    if (fetchFailure_)
        return QStringLiteral("FunctionException(status: 0, fetch failure: %1)").arg(message());
    return QStringLiteral("FunctionException(status: %1, details: %2)").arg(status_).arg(message());
}

bool isTimeoutOrAbort(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const RequestTimeoutException &) {
        return true;
    } catch (const RequestAbortedException &) {
        return true;
    } catch (const FunctionException &e) {
        return e.fetchFailure() && isTimeoutOrAbort(e.fetchFailure());
    } catch (const AuthRetryableFetchException &e) {
        return isTimeoutOrAbort(e.cause());
    } catch (...) {
        return false;
    }
}

bool isTimeout(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const TimeoutException &) {
        return true;
    } catch (const RequestTimeoutException &) {
        return true;
    } catch (const FunctionException &e) {
        return e.fetchFailure() && isTimeout(e.fetchFailure());
    } catch (...) {
        return false;
    }
}

} // namespace orvik
