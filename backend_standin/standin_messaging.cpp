#include "standin_messaging.h"

#include "core/json/ordered_json.h"

#include <QRegularExpression>
#include <QTextStream>
#include <QUuid>

#include <optional>

namespace standin {

namespace {

const QString kEmail = QStringLiteral("email");
const QString kTelegram = QStringLiteral("telegram_handle");

bool isChatId(const QString &address)
{
    static const QRegularExpression digits(QStringLiteral("^-?[0-9]{1,20}$"));
    return digits.match(address).hasMatch();
}

// An address as it is compared with a record: trimmed, case-folded, a Telegram user name with its "@".
QString comparable(const QString &column, const QString &address)
{
    QString out = address.trimmed();
    if (column == kTelegram && !out.isEmpty() && !out.startsWith(QLatin1Char('@')) && !isChatId(out))
        out.prepend(QLatin1Char('@'));
    return out.toCaseFolded();
}

Response notPatient()
{
    return functionError(403, QStringLiteral("recipient_not_patient"));
}

} // namespace

MessagingService::MessagingService(Db &db, RowStore &rows) : db_(db), rows_(rows)
{
    db_.exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS sent_messages(id TEXT PRIMARY KEY, clinic_id TEXT NOT NULL, "
                       "channel TEXT NOT NULL, recipient TEXT NOT NULL, subject TEXT, body TEXT, reminder_id TEXT, "
                       "created_ms INTEGER NOT NULL)"));
    // data files of earlier runs lack the template column
    try {
        db_.exec(QStringLiteral("ALTER TABLE sent_messages ADD COLUMN template TEXT"));
    } catch (const DbError &) {
    }
}

bool MessagingService::underDailyCap(const QString &clinicId)
{
    const qint64 dayAgo = QDateTime::currentMSecsSinceEpoch() - 24LL * 3600 * 1000;
    return db_.scalar(QStringLiteral("SELECT COUNT(*) FROM sent_messages WHERE clinic_id = ? AND created_ms > ?"),
                      {clinicId, dayAgo})
               .toInt()
        < kDailyCap;
}

bool MessagingService::onPatientRecord(const QString &clinicId, const QString &patientId, const QString &column,
                                       const QString &address)
{
    const QString wanted = comparable(column, address);
    if (wanted.isEmpty())
        return false;
    QString where = QStringLiteral("clinic = ? AND COALESCE(json_extract(data, '$.deleted'), 0) = 0");
    QVariantList binds{clinicId};
    if (!patientId.isEmpty()) {
        where += QStringLiteral(" AND id = ?");
        binds << patientId;
    }
    for (const QJsonObject &patient : rows_.select(QStringLiteral("patients"), where, binds))
        if (comparable(column, patient.value(column).toString()) == wanted)
            return true;
    return false;
}

void MessagingService::record(const QString &clinicId, const QString &channel, const QString &recipient,
                              const QString &subject, const QString &body, const QString &reminderId,
                              const QString &templateText)
{
    db_.exec(QStringLiteral("INSERT INTO sent_messages(id, clinic_id, channel, recipient, subject, body, reminder_id, "
                            "created_ms, template) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {QUuid::createUuid().toString(QUuid::WithoutBraces), clinicId, channel, recipient, subject, body,
              reminderId.isEmpty() ? QVariant() : QVariant(reminderId), QDateTime::currentMSecsSinceEpoch(),
              templateText.isEmpty() ? QVariant() : QVariant(templateText)});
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
    const QString reminderId = body.value(QStringLiteral("reminder_id")).toString().trimmed();
    std::optional<QJsonObject> reminder;
    if (!reminderId.isEmpty()) {
        reminder = rows_.get(QStringLiteral("reminders"), reminderId);
        if (reminder && reminder->value(QStringLiteral("clinic_id")).toString() != clinicId)
            reminder.reset();
    }
    // a reminder about a patient goes to that patient only
    const QString patientId = reminder ? reminder->value(QStringLiteral("patient_id")).toString() : QString();
    if (!onPatientRecord(clinicId, patientId, kEmail, to))
        return notPatient();
    if (!underDailyCap(clinicId))
        return functionError(429, QStringLiteral("daily_cap"));
    bool stamped = false;
    if (reminder) {
        reminder->insert(QStringLiteral("email_sent_at"), isoNow(QDateTime::currentDateTimeUtc()));
        rows_.put(QStringLiteral("reminders"), *reminder);
        stamped = true;
    }
    // the e-mail is recorded as its sender would render it: the client's HTML as given, template values escaped,
    // in the order the client wrote them (QJsonObject would sort them), and the template as received
    QString html = body.value(QStringLiteral("html")).toString();
    const auto ordered = orvik::json::parse(QString::fromUtf8(request.body));
    const orvik::json::Object values =
        ordered ? ordered->toObject().value(QStringLiteral("template")).toObject() : orvik::json::Object();
    for (const QString &key : values.keys()) {
        const orvik::json::Value &v = values.value(key);
        html += QStringLiteral("\n<!-- %1: %2 -->")
                    .arg(key.toHtmlEscaped(), (v.isString() ? v.toString() : v.toJson()).toHtmlEscaped());
    }
    record(clinicId, QStringLiteral("email"), to, body.value(QStringLiteral("subject")).toString(), html, reminderId,
           ordered && ordered->toObject().contains(QStringLiteral("template")) ? orvik::json::Value(values).toJson()
                                                                               : QString());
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
    if (!onPatientRecord(clinicId, QString(), kTelegram, to))
        return notPatient();
    if (!underDailyCap(clinicId))
        return functionError(429, QStringLiteral("daily_cap"));
    record(clinicId, QStringLiteral("telegram"), to, QString(), text, QString());
    return jsonResponse(200, QJsonObject{{QStringLiteral("ok"), true}});
}

} // namespace standin
