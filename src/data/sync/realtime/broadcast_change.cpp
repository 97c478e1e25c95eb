#include "data/sync/realtime/broadcast_change.h"

#include "data/sync/clinic_scope.h"

namespace orvik {

std::optional<BroadcastChange> parseBroadcastChange(const json::Object &message)
{
    const json::Value &payload = message.value(QStringLiteral("payload"));
    const json::Object &body = payload.isObject() ? payload.toObject() : message;
    const json::Value &table = body.value(QStringLiteral("table"));
    json::Value operation = body.value(QStringLiteral("operation"));
    if (operation.isNull())
        operation = message.value(QStringLiteral("event"));
    if (!table.isString() || table.toString().isEmpty() || operation.isNull())
        return std::nullopt;
    BroadcastChange change;
    change.table = table.toString();
    change.operation = operation.textForm().toUpper();
    change.record = body.value(QStringLiteral("record")).toObject();
    change.oldRecord = body.value(QStringLiteral("old_record")).toObject();
    return change;
}

std::optional<json::Object> handlerRowOf(bool deletion, const json::Object &record, const json::Object &oldRecord)
{
    if (deletion) {
        const json::Value &id = oldRecord.value(QStringLiteral("id"));
        const QString text = id.isNull() ? QString() : id.textForm();
        if (text.isEmpty())
            return std::nullopt;
        return json::Object{{QStringLiteral("id"), text}, {QStringLiteral("__deleted"), true}};
    }
    if (record.isEmpty())
        return std::nullopt;
    return record;
}

bool changeBelongsToClinic(const QString &table, bool deletion, const json::Object &record,
                           const json::Object &oldRecord, const QString &clinicId)
{
    const QString key = clinicKeyOf(table);
    const json::Object &row = deletion ? oldRecord : record;
    if (!row.contains(key))
        return deletion && table != QStringLiteral("clinic_settings");
    const json::Value &clinic = row.value(key);
    return clinic.isString() && clinic.toString() == clinicId;
}

} // namespace orvik
