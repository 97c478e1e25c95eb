#include "data/local/session/capabilities.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace orvik {

CapabilityMap parseCapabilities(const QJsonValue &value)
{
    QJsonObject source;
    if (value.isObject()) {
        source = value.toObject();
    } else if (value.isString() && !value.toString().isEmpty()) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(value.toString().toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            return {};
        source = doc.object();
    } else {
        return {};
    }
    CapabilityMap out;
    for (auto it = source.begin(); it != source.end(); ++it)
        if (it.value().isBool())
            out.insert(it.key(), it.value().toBool());
    return out;
}

QString capabilitiesJson(const CapabilityMap &map)
{
    QJsonObject o;
    for (auto it = map.begin(); it != map.end(); ++it)
        o.insert(it.key(), it.value());
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

bool capabilitiesEqual(const CapabilityMap &a, const CapabilityMap &b)
{
    if (a.size() != b.size())
        return false;
    for (auto it = a.begin(); it != a.end(); ++it) {
        const auto other = b.constFind(it.key());
        if (other == b.constEnd() || *other != it.value())
            return false;
    }
    return true;
}

bool doctorScopeAllows(const QStringList &assignedDoctorIds, bool scoped, const std::optional<QString> &providerId)
{
    if (!scoped && assignedDoctorIds.isEmpty())
        return true;
    const QString id = providerId.value_or(QString()).trimmed();
    if (id.isEmpty())
        return false;
    return assignedDoctorIds.contains(id);
}

} // namespace orvik
