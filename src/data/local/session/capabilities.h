#pragma once

#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvik {

// Capability name -> granted (true) or denied (false).
using CapabilityMap = QMap<QString, bool>;

// A capability map from a JSON object, or from a text holding one. Only entries whose value is exactly
// a JSON true or false are kept; anything unreadable gives the empty map. Never fails.
CapabilityMap parseCapabilities(const QJsonValue &value);
// The map as stored: a compact JSON object ("{}" when empty).
QString capabilitiesJson(const CapabilityMap &map);
bool capabilitiesEqual(const CapabilityMap &a, const CapabilityMap &b);

// Whether a member limited to the given doctors' provider ids may act for the provider. An unscoped
// member may act for anyone; a scoped one only for a listed, non-blank provider id.
bool doctorScopeAllows(const QStringList &assignedDoctorIds, bool scoped, const std::optional<QString> &providerId);

} // namespace orvik
