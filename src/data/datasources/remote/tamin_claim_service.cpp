#include "data/datasources/remote/tamin_claim_service.h"

#include "core/logging/app_logger.h"
#include "data/datasources/remote/json_body.h"

#include <QJsonObject>

namespace orvik {

namespace {

QCoro::Task<FunctionResponse> invokeSubmit(QByteArray body)
{
    auto call = SupabaseClient::instance().invoke(QStringLiteral("tamin-submit-claim"), std::move(body));
    co_return co_await std::move(call);
}

TaminSubmitResult refusedWith(int status, const QJsonValue &body)
{
    TaminSubmitResult r;
    r.notConfigured = status == 501 || status == 503;
    if (body.isObject()) {
        const QJsonValue error = body.toObject().value(QStringLiteral("error"));
        if (!error.isUndefined() && !error.isNull())
            r.error = error.isString() ? error.toString() : error.toVariant().toString();
    } else if (body.isString()) {
        r.error = body.toString();
    } else {
        r.error = QString(); // an empty body
    }
    return r;
}

} // namespace

TaminClaimService::TaminClaimService(Invoker invoker) : invoker_(std::move(invoker))
{
    if (!invoker_)
        invoker_ = &invokeSubmit;
}

QCoro::Task<TaminSubmitResult> TaminClaimService::submit(QString claimId, QString submissionId)
{
    std::exception_ptr failure;
    FunctionResponse answer;
    try {
        auto call =
            invoker_(jsonBodyOf(QStringLiteral("submissionId"), submissionId, QStringLiteral("claimId"), claimId));
        answer = co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        if (answer.status == 200)
            co_return TaminSubmitResult{true, false, std::nullopt};
        co_return refusedWith(answer.status, answer.data);
    }
    try {
        std::rethrow_exception(failure);
    } catch (const FunctionException &e) {
        if (!e.isFetchFailure() && e.status() != 0)
            co_return refusedWith(e.status(), e.details());
        if (e.fetchFailure())
            failure = e.fetchFailure(); // the connection's own error, not the wrapper
    } catch (...) {
    }
    AppLogger::info(QStringLiteral("Tamin"), QStringLiteral("tamin-submit-claim failed: ") + errorText(failure));
    co_return TaminSubmitResult{false, false, errorText(failure)};
}

} // namespace orvik
