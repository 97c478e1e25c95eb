#include "data/datasources/remote/create_clinic_datasource.h"

#include "core/logging/app_logger.h"
#include "data/datasources/remote/json_body.h"
#include "data/datasources/remote/team_admin_call.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace orvik {

namespace {
const QString kCreateClinicTag = QStringLiteral("CreateClinic");

QString bodyText(const QJsonValue &v)
{
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    if (v.isNull() || v.isUndefined())
        return QStringLiteral("null");
    return v.toVariant().toString();
}

std::optional<QString> clinicIdOf(const QJsonValue &data)
{
    const QJsonValue id = data.toObject().value(QStringLiteral("clinic_id"));
    if (id.isString() && !id.toString().isEmpty())
        return id.toString();
    return std::nullopt;
}
} // namespace

QString joinErrorCode(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const RequestTimeoutException &) {
        return QStringLiteral("timeout");
    } catch (const RequestAbortedException &) {
        return QStringLiteral("timeout");
    } catch (const FunctionException &e) {
        if (!e.isFetchFailure() && e.status() != 0) {
            // Details that came as a JSON text are not parsed here.
            if (e.details().isObject()) {
                const QString code =
                    e.details().toObject().value(QStringLiteral("error")).toVariant().toString().trimmed();
                if (!code.isEmpty())
                    return code;
            }
            return QStringLiteral("error");
        }
        return e.fetchFailure() && isTimeoutOrAbort(e.fetchFailure()) ? QStringLiteral("timeout")
                                                                      : QStringLiteral("offline");
    } catch (const SocketException &) {
        return QStringLiteral("offline");
    } catch (const AuthRetryableFetchException &) {
        return QStringLiteral("offline");
    } catch (...) {
        return QStringLiteral("error");
    }
}

QCoro::Task<QString> CreateClinicDatasource::create(QString name)
{
    std::exception_ptr failure;
    QString clinicId;
    try {
        const FunctionResponse answer = co_await client().invoke(
            QStringLiteral("create-clinic"),
            jsonBodyOf(QStringLiteral("name"), name, QStringLiteral("region"), QStringLiteral("global")));
        const auto id = clinicIdOf(answer.data);
        if (!id)
            throw AppException(QStringLiteral("create-clinic returned no clinic_id: ") + bodyText(answer.data));
        clinicId = *id;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        AppLogger::info(kCreateClinicTag, QStringLiteral("Created clinic ") + clinicId);
        co_return clinicId;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const FunctionException &e) {
        const std::optional<QString> text = e.details().isObject()
            ? std::optional<QString>(e.details().toObject().value(QStringLiteral("error")).toVariant().toString())
            : std::nullopt;
        AppLogger::error(kCreateClinicTag,
                         QStringLiteral("create-clinic refused: ") + text.value_or(QStringLiteral("null")), e);
        if (text == QStringLiteral("rate_limited"))
            throw CreateClinicException(QStringLiteral("rate_limited"));
        throw;
    } catch (const std::exception &e) {
        AppLogger::error(kCreateClinicTag, QStringLiteral("create-clinic failed"), e);
        throw;
    }
}

QCoro::Task<QString> CreateClinicDatasource::joinWithCode(QString code)
{
    SupabaseClient *c = &client();
    std::exception_ptr failure;
    QString clinicId;
    auto signal = AbortSignal::create();
    auto done = std::make_shared<bool>(false);
    auto timer = [](Clock &clk, AbortSignalPtr s, std::shared_ptr<bool> finished) -> QCoro::Task<> {
        co_await clk.sleep(kTeamCallAbortAfter);
        if (!*finished)
            s->abort();
    }(clock_, signal, done);
    Q_UNUSED(timer);
    try {
        RequestOptions options;
        options.abort = signal;
        auto call = c->invoke(QStringLiteral("accept-invitation"), jsonBodyOf(QStringLiteral("code"), code), options);
        const FunctionResponse answer = co_await withDeadline(std::move(call), kTeamCallGiveUpAfter, clock_);
        const auto id = clinicIdOf(answer.data);
        if (!id)
            throw AppException(QStringLiteral("accept-invitation returned no clinic_id: ") + bodyText(answer.data));
        clinicId = *id;
    } catch (...) {
        failure = std::current_exception();
    }
    *done = true; // the timer is done with on every path
    if (!failure) {
        AppLogger::info(kCreateClinicTag, QStringLiteral("Joined clinic ") + clinicId);
        co_return clinicId;
    }
    const QString errorCode = joinErrorCode(failure);
    bool isFunctionError = false;
    try {
        std::rethrow_exception(failure);
    } catch (const FunctionException &) {
        isFunctionError = true;
    } catch (...) {
    }
    if (errorCode == QStringLiteral("error") && !isFunctionError) {
        AppLogger::error(kCreateClinicTag, QStringLiteral("accept-invitation failed"), failure);
        std::rethrow_exception(failure);
    }
    static const QSet<QString> refusals{QStringLiteral("invalid_or_expired"), QStringLiteral("too_many_attempts"),
                                        QStringLiteral("already_in_clinic"), QStringLiteral("already_member"),
                                        QStringLiteral("bad_request")};
    if (refusals.contains(errorCode))
        AppLogger::warning(kCreateClinicTag, QStringLiteral("accept-invitation refused: ") + errorCode);
    else if (errorCode == QStringLiteral("offline") || errorCode == QStringLiteral("timeout"))
        AppLogger::info(kCreateClinicTag, QStringLiteral("accept-invitation not reached: ") + errorCode);
    else
        AppLogger::error(kCreateClinicTag, QStringLiteral("accept-invitation failed: ") + errorCode, failure);
    throw JoinClinicException(errorCode);
}

} // namespace orvik
