#include "data/datasources/remote/aval_ai_datasource.h"

#include "core/errors/timeout_exception.h"
#include "core/json/ordered_json.h"
#include "core/logging/app_logger.h"
#include "core/async/deadline.h"
#include "data/local/config/clinic_config.h"

#include <QJsonObject>

namespace orvik {

namespace {

const QString kAvalAITag = QStringLiteral("AvalAI");

QCoro::Task<FunctionResponse> invokeProxy(QByteArray body, std::chrono::milliseconds limit)
{
    RequestOptions options;
    options.timeout = limit;
    auto call = SupabaseClient::instance().invoke(QStringLiteral("aval-ai-proxy"), std::move(body), options);
    co_return co_await std::move(call);
}

QString reportedText(const QJsonValue &body)
{
    if (body.isObject()) {
        const QJsonValue error = body.toObject().value(QStringLiteral("error"));
        if (error.isString())
            return error.toString();
        if (error.isUndefined() || error.isNull())
            return {};
        return error.toVariant().toString();
    }
    if (body.isString())
        return body.toString();
    return {};
}

AiErrorKind proxyKind(int status, const QString &lower)
{
    auto has = [&lower](std::initializer_list<const char *> needles) {
        for (const char *n : needles)
            if (lower.contains(QLatin1String(n)))
                return true;
        return false;
    };
    if (status == 0)
        return AiErrorKind::offline;
    if (has({"ai_truncated", "ai_blocked", "ai_no_content", "no content", "ai_rejected", "missing_prompt",
             "too_many_images"}))
        return AiErrorKind::unknown;
    if (has({"ai_upstream_timeout"}) || status == 504)
        return AiErrorKind::timedOut;
    if (has({"avalai_not_configured"}) || status == 503)
        return AiErrorKind::notConfigured;
    if (has({"rate_limited"}) || status == 429)
        return AiErrorKind::rateLimited;
    if (has({"session_expired"}) || status == 401)
        return AiErrorKind::sessionExpired;
    if (status == 403)
        return AiErrorKind::notAvailable;
    if (has({"ai_upstream_error", "ai_unreachable"}) || status >= 500)
        return AiErrorKind::overloaded;
    return AiErrorKind::unknown;
}

} // namespace

AiAnalysisException avalAiFailure(int status, const QJsonValue &body)
{
    const QString text = reportedText(body);
    const AiErrorKind kind = proxyKind(status, text.toLower());
    AppLogger::error(kAvalAITag, QStringLiteral("Proxy error %1: %2").arg(status).arg(text));
    return AiAnalysisException(aiErrorMessage(kind), kind);
}

AvalAiDatasource::AvalAiDatasource() : AvalAiDatasource(Options{})
{
}

AvalAiDatasource::AvalAiDatasource(Options options) : options_(std::move(options))
{
    if (!options_.invoker)
        options_.invoker = &invokeProxy;
    if (!options_.numbering)
        options_.numbering = [] { return ClinicConfig::instance().toothNumbering; };
    if (!options_.clock)
        options_.clock = &Clock::system();
}

QByteArray AvalAiDatasource::requestBody(const QString &prompt, const QList<QByteArray> &images)
{
    json::Object body;
    body.insert(QStringLiteral("prompt"), prompt);
    if (!images.isEmpty()) {
        json::Array encoded;
        for (const QByteArray &image : images)
            encoded.append(QString::fromLatin1(image.toBase64()));
        body.insert(QStringLiteral("images"), std::move(encoded));
    }
    return json::Value(std::move(body)).toJson().toUtf8();
}

QCoro::Task<QString> AvalAiDatasource::analyzeEtiology(EtiologyConsultRequest request)
{
    const QString prompt = buildEtiologyPrompt(request, options_.numbering());
    auto task = send(prompt, std::move(request.images));
    co_return co_await std::move(task);
}

QCoro::Task<QString> AvalAiDatasource::analyzePathology(PathologyConsultRequest request)
{
    const QString prompt = buildPathologyPrompt(request, options_.numbering());
    auto task = send(prompt, std::move(request.images));
    co_return co_await std::move(task);
}

QCoro::Task<QString> AvalAiDatasource::send(QString prompt, QList<QByteArray> images)
{
    AppLogger::info(kAvalAITag, QStringLiteral("Sending request (%1 images)").arg(images.size()));
    std::exception_ptr failure;
    FunctionResponse answer;
    try {
        auto call = options_.invoker(requestBody(prompt, images), options_.limit);
        auto bounded = withDeadline(std::move(call), options_.limit, *options_.clock);
        answer = co_await std::move(bounded);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const AiAnalysisException &) {
            throw;
        } catch (const std::exception &e) {
            if (isTimeout(failure))
                throw AiAnalysisException(aiErrorMessage(AiErrorKind::timedOut), AiErrorKind::timedOut);
            if (const auto *refused = dynamic_cast<const FunctionException *>(&e))
                throw avalAiFailure(refused->isFetchFailure() ? 0 : refused->status(), refused->details());
            const AiErrorKind kind = classifyAiError(e);
            AppLogger::error(kAvalAITag, QStringLiteral("Unexpected error (%1)").arg(aiErrorKindName(kind)), e);
            throw AiAnalysisException(aiErrorMessage(kind), kind);
        }
    }
    if (answer.status < 200 || answer.status > 299)
        throw avalAiFailure(answer.status, answer.data);
    const QJsonObject o = answer.data.toObject();
    const bool cutOff = o.value(QStringLiteral("finish_reason")) == QJsonValue(QStringLiteral("length"))
        || o.value(QStringLiteral("truncated")) == QJsonValue(true);
    const QJsonValue text = o.value(QStringLiteral("text"));
    if (text.isString() && !text.toString().trimmed().isEmpty() && !cutOff) {
        AppLogger::info(kAvalAITag, QStringLiteral("Request completed"));
        co_return text.toString().trimmed();
    }
    throw AiAnalysisException(cutOff ? QStringLiteral("The AI answer was cut off. Please try again.")
                                     : QStringLiteral("The AI returned an empty answer. Please try again."),
                              AiErrorKind::unknown);
}

} // namespace orvik
