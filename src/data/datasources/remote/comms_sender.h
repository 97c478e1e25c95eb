#pragma once

#include "core/json/ordered_json.h"
#include "data/datasources/remote/supabase_client.h"

#include <QJsonValue>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

// Why a message to a patient was not sent.
enum class CommsFailure {
    offline, // no answer came; the message may not have been sent
    readOnly, // "read_only"
    notPatient, // "recipient_not_patient"
    dailyCap, // "daily_cap"
    badAddress, // blank, refused as a recipient, or refused by Telegram
    other,
};

QString commsFailureName(CommsFailure failure);

struct CommsSendResult {
    std::optional<CommsFailure> failure; // none: sent
    bool stamped = false; // the server recorded the send on the reminder

    bool sent() const { return !failure; }
    bool operator==(const CommsSendResult &) const = default;

    static CommsSendResult sentResult() { return {}; }
    static CommsSendResult failed(CommsFailure f) { return {f, false}; }
};

// The failure an error stands for; a refusal with a status goes through commsRefusal.
CommsFailure commsFailureOf(std::exception_ptr error, bool telegram);
// The failure of a refused send by its status and answer body (an object, or JSON text of one).
CommsFailure commsRefusal(int status, const QJsonValue &body, bool telegram);
// The outcome of an e-mail answered with status 200.
CommsSendResult commsSentOf(const QJsonValue &data);

// Sends one message to a patient through a server function. Never throws.
class CommsSender {
public:
    virtual ~CommsSender() = default;
    virtual QCoro::Task<CommsSendResult> sendDetailed(QString text, QString subject, json::Object templateValues,
                                                      QString to, std::optional<QString> reminderId = std::nullopt) = 0;
};

// What features call: the sender's sendDetailed.
QCoro::Task<CommsSendResult> sendWithOutcome(CommsSender &sender, QString text, QString subject,
                                             json::Object templateValues, QString to,
                                             std::optional<QString> reminderId = std::nullopt);

// E-mails through "send-reminder".
class EmailReminderService {
public:
    // request body → the answer (data and status); refusals arrive as FunctionException.
    using Invoker = std::function<QCoro::Task<FunctionResponse>(QByteArray body)>;

    explicit EmailReminderService(Invoker invoker = {});

    // html: the e-mail's HTML as the caller built it; without one the subject, escaped, is sent.
    QCoro::Task<CommsSendResult> sendDetailed(std::optional<QString> html, QString subject, json::Object templateValues,
                                              QString to, std::optional<QString> reminderId = std::nullopt);
    QCoro::Task<bool> send(QString subject, json::Object templateValues, QString to,
                           std::optional<QString> html = std::nullopt);

private:
    Invoker invoker_;
};

// Plain message text as HTML: escaped, line breaks kept.
QString plainTextAsHtml(const QString &text);

class EmailCommsSender final : public CommsSender {
public:
    explicit EmailCommsSender(std::shared_ptr<EmailReminderService> service) : service_(std::move(service)) { }
    // The plain message text goes out escaped as the e-mail's HTML.
    QCoro::Task<CommsSendResult> sendDetailed(QString text, QString subject, json::Object templateValues, QString to,
                                              std::optional<QString> reminderId = std::nullopt) override;

private:
    std::shared_ptr<EmailReminderService> service_;
};

// Telegram messages through "send-telegram".
class TelegramCommsSender final : public CommsSender {
public:
    // request body → the answer's status; refusals arrive as FunctionException.
    using Invoker = std::function<QCoro::Task<int>(QByteArray body)>;

    explicit TelegramCommsSender(Invoker invoker = {});
    QCoro::Task<CommsSendResult> sendDetailed(QString text, QString subject, json::Object templateValues, QString to,
                                              std::optional<QString> reminderId = std::nullopt) override;

private:
    Invoker invoker_;
};

} // namespace orvik
