#include "standin_messaging.h"

#include <QRegularExpression>
#include <QTextStream>
#include <QUuid>

namespace standin {

MessagingService::MessagingService(Db &db, RowStore &rows) : db_(db), rows_(rows)
{
    db_.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS sent_messages(id TEXT PRIMARY KEY, clinic_id TEXT NOT NULL, "
                            "channel TEXT NOT NULL, recipient TEXT NOT NULL, subject TEXT, body TEXT, reminder_id TEXT, "
                            "created_ms INTEGER NOT NULL)"));
}

bool MessagingService::underDailyCap(const QString &clinicId)
{
    const qint64 dayAgo = QDateTime::currentMSecsSinceEpoch() - 24LL * 3600 * 1000;
    return db_.scalar(QStringLiteral("SELECT COUNT(*) FROM sent_messages WHERE clinic_id = ? AND created_ms > ?"), {clinicId, dayAgo})
               .toInt()
        < kDailyCap;
}

void MessagingService::record(const QString &clinicId, const QString &channel, const QString &recipient, const QString &subject,
                              const QString &body, const QString &reminderId)
{
    db_.exec(QStringLiteral("INSERT INTO sent_messages(id, clinic_id, channel, recipient, subject, body, reminder_id, created_ms) "
                            "VALUES(?, ?, ?, ?, ?, ?, ?, ?)"),
             {QUuid::createUuid().toString(QUuid::WithoutBraces), clinicId, channel, recipient, subject, body,
              reminderId.isEmpty() ? QVariant() : QVariant(reminderId), QDateTime::currentMSecsSinceEpoch()});
    QTextStream(stdout) << "[" << channel << "] recorded, not sent, to " << recipient << Qt::endl;
}

Response MessagingService::sendReminder(const Request &request, const QString &clinicId)
{
    const QJsonObject body = request.jsonObject();
    const QString to = body.value(QStringLiteral("to")).toString().trimmed();
    static const QRegularExpression email(QStringLiteral("^[^@\\s,;]+@[^@\\s,;]+\\.[^@\\s,;]+$"));
    if (to.contains(QLatin1Char(',')) || to.contains(QLatin1Char(';')))
        return functionError(400, QStringLiteral("one_recipient"));
    if (!email.match(to).hasMatch())
        return jsonResponse(422, QJsonObject{{QStringLiteral("message"), QStringLiteral("Invalid `to` field")}});
    if (!underDailyCap(clinicId))
        return functionError(429, QStringLiteral("daily_cap"));
    const QString reminderId = body.value(QStringLiteral("reminder_id")).toString().trimmed();
    bool stamped = false;
    if (!reminderId.isEmpty()) {
        auto reminder = rows_.get(QStringLiteral("reminders"), reminderId);
        if (reminder && reminder->value(QStringLiteral("clinic_id")).toString() == clinicId) {
            reminder->insert(QStringLiteral("sent_at"), isoNow(QDateTime::currentDateTimeUtc()));
            rows_.put(QStringLiteral("reminders"), *reminder);
            stamped = true;
        }
    }
    // the e-mail is recorded as its sender would render it: the client's HTML as given, template values escaped
    QString html = body.value(QStringLiteral("html")).toString();
    const QJsonObject values = body.value(QStringLiteral("template")).toObject();
    for (auto it = values.begin(); it != values.end(); ++it)
        html += QStringLiteral("\n<!-- %1: %2 -->").arg(it.key().toHtmlEscaped(), it.value().toVariant().toString().toHtmlEscaped());
    record(clinicId, QStringLiteral("email"), to, body.value(QStringLiteral("subject")).toString(), html, reminderId);
    return jsonResponse(200, QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("stamped"), stamped}});
}

Response MessagingService::sendTelegram(const Request &request, const QString &clinicId)
{
    const QJsonObject body = request.jsonObject();
    const QString to = body.value(QStringLiteral("to")).toString().trimmed();
    const QString text = body.value(QStringLiteral("text")).toString();
    if (to.isEmpty() || text.trimmed().isEmpty())
        return functionError(400, QStringLiteral("bad_request"));
    // what Telegram itself would refuse: an address that is no chat id and no user name
    static const QRegularExpression chat(QStringLiteral("^(@[A-Za-z0-9_]{5,32}|-?[0-9]{1,20})$"));
    if (!chat.match(to).hasMatch())
        return functionError(502, QStringLiteral("Bad Request: chat not found"));
    if (!underDailyCap(clinicId))
        return functionError(429, QStringLiteral("daily_cap"));
    record(clinicId, QStringLiteral("telegram"), to, QString(), text, QString());
    return jsonResponse(200, QJsonObject{{QStringLiteral("ok"), true}});
}

} // namespace standin
