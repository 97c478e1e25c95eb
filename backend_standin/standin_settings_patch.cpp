#include "standin_settings_patch.h"

#include "core/json/ordered_json.h"
#include "domain/repositories/clinic_settings_write.h"

#include <QJsonDocument>

namespace standin {

namespace {
orvik::json::Object ordered(const QJsonObject &object)
{
    const auto parsed = orvik::json::parse(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
    return parsed ? parsed->toObject() : orvik::json::Object{};
}

QJsonObject plain(const orvik::json::Object &object)
{
    return QJsonDocument::fromJson(orvik::json::write(orvik::json::Value(object)).toUtf8()).object();
}
} // namespace

QJsonObject applyClinicSettingsWrite(const std::optional<QJsonObject> &stored, const QJsonObject &write)
{
    QJsonObject out = stored.value_or(QJsonObject{});
    for (auto it = write.begin(); it != write.end(); ++it)
        out.insert(it.key(), it.value());
    const QJsonObject patched = plain(orvik::applySettingsPatch(ordered(stored.value_or(QJsonObject{})), ordered(write)));
    for (auto it = patched.begin(); it != patched.end(); ++it)
        out.insert(it.key(), it.value());
    out.remove(QStringLiteral("merge_patch"));
    return out;
}

} // namespace standin
