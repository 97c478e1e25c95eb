#include "data/datasources/remote/comms_sender.h"

#include "core/errors/timeout_exception.h"
#include "core/logging/app_logger.h"
#include "data/datasources/remote/json_body.h"

#include <QJsonObject>
#include <QRegularExpression>

namespace orvik {

namespace {

// A text body that holds a JSON object is read as that object.
QJsonValue readBody(const QJsonValue &body)
{
    if (body.isString() && body.toString().trimmed().startsWith(QLatin1Char('{'))) {
        const QJsonValue parsed = parseJsonValue(body.toString().toUtf8());
        if (!parsed.isUndefined())
            return parsed;
    }
    return body;
}

QString errorCodeOf(const QJsonValue &body)
{
    const QJsonValue error = body.toObject().value(QStringLiteral("error"));
    return body.isObject() && error.isString() ? error.toString().trimmed() : QString();
}

bool isNoAnswer(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SocketException &) {
        return true;
    } catch (const RequestTimeoutException &) {
        return true;
    } catch (const TimeoutException &) {
        return true;
    } catch (const AuthRetryableFetchException &) {
        return true;
    } catch (...) {
        return false;
    }
}

QCoro::Task<FunctionResponse> invokeFunction(QString name, QByteArray body)
{
    auto call = SupabaseClient::instance().invoke(std::move(name), std::move(body));
    co_return co_await std::move(call);
}

QCoro::Task<int> invokeForStatus(QString name, QByteArray body)
{
    auto call = SupabaseClient::instance().invoke(std::move(name), std::move(body));
    const FunctionResponse answer = co_await std::move(call);
    co_return answer.status;
}

} // namespace

QString commsFailureName(CommsFailure failure)
{
    switch (failure) {
    case CommsFailure::offline: return QStringLiteral("offline");
    case CommsFailure::readOnly: return QStringLiteral("readOnly");
    case CommsFailure::notPatient: return QStringLiteral("notPatient");
    case CommsFailure::dailyCap: return QStringLiteral("dailyCap");
    case CommsFailure::badAddress: return QStringLiteral("badAddress");
    case CommsFailure::other: break;
    }
    return QStringLiteral("other");
}

CommsFailure commsRefusal(int status, const QJsonValue &rawBody, bool telegram)
{
    const QJsonValue body = readBody(rawBody);
    const QString code = errorCodeOf(body);
    if (code == QLatin1String("read_only"))
        return CommsFailure::readOnly;
    if (code == QLatin1String("recipient_not_patient"))
        return CommsFailure::notPatient;
    if (code == QLatin1String("daily_cap"))
        return CommsFailure::dailyCap;
    if (code == QLatin1String("one_recipient"))
        return CommsFailure::badAddress;
    if (!telegram && status == 422) {
        const QString text = body.isObject() ? body.toObject().value(QStringLiteral("message")).toVariant().toString()
            : body.isString()                ? body.toString()
                                             : QString();
        static const QRegularExpression namesRecipient(QStringLiteral("invalid\\W{0,2}to\\W{0,2}field"),
                                                       QRegularExpression::CaseInsensitiveOption);
        if (namesRecipient.match(text).hasMatch())
            return CommsFailure::badAddress;
    }
    if (telegram && status == 502) {
        const QString lower = code.toLower();
        if (lower.contains(QLatin1String("chat not found")) || lower.startsWith(QLatin1String("forbidden:")))
            return CommsFailure::badAddress;
    }
    return CommsFailure::other;
}

CommsFailure commsFailureOf(std::exception_ptr error, bool telegram)
{
    try {
        std::rethrow_exception(error);
    } catch (const FunctionException &e) {
        if (!e.isFetchFailure() && e.status() != 0)
            return commsRefusal(e.status(), e.details(), telegram);
        if (e.fetchFailure())
            return isNoAnswer(e.fetchFailure()) ? CommsFailure::offline : CommsFailure::other;
        return CommsFailure::other;
    } catch (...) {
    }
    return isNoAnswer(error) ? CommsFailure::offline : CommsFailure::other;
}

CommsSendResult commsSentOf(const QJsonValue &data)
{
    const QJsonValue body = readBody(data);
    if (!body.isObject())
        return CommsSendResult::sentResult();
    const QJsonObject o = body.toObject();
    if (o.value(QStringLiteral("ok")) == QJsonValue(false))
        return CommsSendResult::failed(CommsFailure::other);
    return CommsSendResult{std::nullopt, o.value(QStringLiteral("stamped")) == QJsonValue(true)};
}

QCoro::Task<CommsSendResult> sendWithOutcome(CommsSender &sender, QString text, QString subject,
                                             json::Object templateValues, QString to, std::optional<QString> reminderId)
{
    auto send = sender.sendDetailed(std::move(text), std::move(subject), std::move(templateValues), std::move(to),
                                    std::move(reminderId));
    co_return co_await std::move(send);
}

QString plainTextAsHtml(const QString &text)
{
    QString html = text.toHtmlEscaped();
    html.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return html;
}

EmailReminderService::EmailReminderService(Invoker invoker) : invoker_(std::move(invoker))
{
    if (!invoker_)
        invoker_ = [](QByteArray body) { return invokeFunction(QStringLiteral("send-reminder"), std::move(body)); };
}

QCoro::Task<CommsSendResult> EmailReminderService::sendDetailed(std::optional<QString> html, QString subject,
                                                                json::Object templateValues, QString to,
                                                                std::optional<QString> reminderId)
{
    if (to.trimmed().isEmpty())
        co_return CommsSendResult::failed(CommsFailure::badAddress);
    const QString reminder = reminderId.value_or(QString()).trimmed();
    json::Object body;
    body.insert(QStringLiteral("to"), to);
    body.insert(QStringLiteral("subject"), subject);
    body.insert(QStringLiteral("template"), std::move(templateValues));
    body.insert(QStringLiteral("html"), html ? *html : plainTextAsHtml(subject));
    if (!reminder.isEmpty())
        body.insert(QStringLiteral("reminder_id"), reminder);
    std::exception_ptr failure;
    CommsSendResult result;
    try {
        auto call = invoker_(json::Value(std::move(body)).toJson().toUtf8());
        const FunctionResponse answer = co_await std::move(call);
        result = answer.status == 200 ? commsSentOf(answer.data) : CommsSendResult::failed(CommsFailure::other);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const CommsFailure kind = commsFailureOf(failure, false);
        AppLogger::info(QStringLiteral("Email"),
                        QStringLiteral("send-reminder failed (%1): %2").arg(commsFailureName(kind), errorText(failure)));
        co_return CommsSendResult::failed(kind);
    }
    co_return result;
}

QCoro::Task<bool> EmailReminderService::send(QString subject, json::Object templateValues, QString to,
                                             std::optional<QString> html)
{
    auto call = sendDetailed(std::move(html), std::move(subject), std::move(templateValues), std::move(to));
    const CommsSendResult result = co_await std::move(call);
    co_return result.sent();
}

QCoro::Task<CommsSendResult> EmailCommsSender::sendDetailed(QString text, QString subject, json::Object templateValues,
                                                            QString to, std::optional<QString> reminderId)
{
    auto call = service_->sendDetailed(plainTextAsHtml(text), std::move(subject), std::move(templateValues),
                                       std::move(to), std::move(reminderId));
    co_return co_await std::move(call);
}

TelegramCommsSender::TelegramCommsSender(Invoker invoker) : invoker_(std::move(invoker))
{
    if (!invoker_)
        invoker_ = [](QByteArray body) { return invokeForStatus(QStringLiteral("send-telegram"), std::move(body)); };
}

QCoro::Task<CommsSendResult> TelegramCommsSender::sendDetailed(QString text, QString subject, json::Object templateValues,
                                                               QString to, std::optional<QString> reminderId)
{
    Q_UNUSED(templateValues);
    Q_UNUSED(reminderId);
    const QString address = to.trimmed();
    if (address.isEmpty())
        co_return CommsSendResult::failed(CommsFailure::badAddress);
    const QString message = text.trimmed().isEmpty() ? subject : text;
    std::exception_ptr failure;
    CommsSendResult result;
    try {
        auto call = invoker_(jsonBodyOf(QStringLiteral("to"), address, QStringLiteral("text"), message));
        const int status = co_await std::move(call);
        result = status == 200 ? CommsSendResult::sentResult() : CommsSendResult::failed(CommsFailure::other);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const CommsFailure kind = commsFailureOf(failure, true);
        AppLogger::info(QStringLiteral("Comms"),
                        QStringLiteral("send-telegram failed (%1): %2").arg(commsFailureName(kind), errorText(failure)));
        co_return CommsSendResult::failed(kind);
    }
    co_return result;
}

} // namespace orvik
