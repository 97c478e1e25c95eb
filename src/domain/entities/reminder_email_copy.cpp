#include "domain/entities/reminder_email_copy.h"

#include "core/json/ordered_json.h"

namespace orvik {

ReminderEmailCopy ReminderEmailCopy::fromJson(const QString &text)
{
    if (text.trimmed().isEmpty())
        return {};
    const auto decoded = json::parse(text);
    if (!decoded || !decoded->isObject())
        return {};
    const json::Object &o = decoded->toObject();
    auto member = [&](const char *key) { return o.value(QLatin1String(key)).toString().trimmed(); };
    return {member("greeting"), member("signOff"), member("footerNote"), member("replyTo")};
}

QString ReminderEmailCopy::toJson() const
{
    json::Object o;
    if (!greeting.isEmpty())
        o.insert(QStringLiteral("greeting"), greeting);
    if (!signOff.isEmpty())
        o.insert(QStringLiteral("signOff"), signOff);
    if (!footerNote.isEmpty())
        o.insert(QStringLiteral("footerNote"), footerNote);
    if (!replyTo.isEmpty())
        o.insert(QStringLiteral("replyTo"), replyTo);
    return json::Value(o).toJson();
}

ReminderEmailCopy ReminderEmailCopy::copyWith(const Changes &changes) const
{
    return {changes.greeting.value_or(greeting), changes.signOff.value_or(signOff),
            changes.footerNote.value_or(footerNote), changes.replyTo.value_or(replyTo)};
}

QString ReminderEmailCopy::toString() const
{
    return QStringLiteral("ReminderEmailCopy(") + toJson() + QLatin1Char(')');
}

} // namespace orvik
