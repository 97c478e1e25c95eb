#include "data/repositories/team_function_call.h"

#include "data/datasources/remote/supabase_client.h"
#include "data/datasources/remote/team_admin_call.h"

#include "core/async/fire_and_forget.h"
#include "core/errors/app_exception.h"
#include "core/logging/app_logger.h"

namespace orvik {

TeamFunction backendTeamFunction()
{
    return [](QString name, QByteArray body, AbortSignalPtr abort) -> QCoro::Task<QJsonValue> {
        RequestOptions options;
        options.abort = std::move(abort);
        auto call = SupabaseClient::instance().invoke(std::move(name), std::move(body), options);
        const FunctionResponse response = co_await std::move(call);
        co_return response.data;
    };
}

QCoro::Task<QJsonObject> callTeamFunction(const TeamFunction &function, QString name, json::Object body, Clock &clock)
{
    const QByteArray bytes = json::Value(std::move(body)).toJson().toUtf8();
    TeamFunction fn = function;
    std::function<QCoro::Task<QJsonValue>(AbortSignalPtr)> request = [fn, name, bytes](AbortSignalPtr abort) {
        return fn(name, bytes, std::move(abort));
    };
    auto running = runTeamCall<QJsonValue>(request, clock);
    const QJsonValue answer = co_await std::move(running);
    co_return answer.isObject() ? answer.toObject() : QJsonObject();
}

namespace {
QCoro::Task<> quietly(QCoro::Task<> cycle, QString tag, QString deferred)
{
    try {
        co_await std::move(cycle);
    } catch (...) {
        if (!deferred.isEmpty())
            AppLogger::info(tag, deferred + errorText(std::current_exception()));
    }
}
} // namespace

void kickTeamSync(const std::function<QCoro::Task<>()> &syncNow, const QString &tag, const QString &deferred,
                  const QString &skipped)
{
    try {
        auto cycle = syncNow();
        fireAndForget(quietly(std::move(cycle), tag, deferred), tag, QStringLiteral("sync kick"));
    } catch (...) {
        if (!skipped.isEmpty())
            AppLogger::info(tag, skipped + errorText(std::current_exception()));
    }
}

} // namespace orvik
