#pragma once

#include "core/json/ordered_json.h"
#include "domain/entities/clinic_settings.h"

#include <QMap>
#include <QString>

#include <optional>

namespace orvik {

// The clinic settings row travels as a wire map (32 snake_case keys). A write carries the changed
// plain keys and, for the eight settings made of entries, only per-entry operations under
// "merge_patch", so that two devices editing different entries both keep their change.
namespace settings_wire {
// The eight settings that travel only as operations.
const QStringList &patchedKeys();
// The 32 wire keys in their order.
const QStringList &wireKeys();
} // namespace settings_wire

json::Object clinicSettingsWireMap(const ClinicSettings &settings);
// One JSON object text, keys in ascending order.
QString encodeColorMap(const QMap<QString, QString> &map);
// The wire entries of `next` that differ from `old` (all 32 without an old value).
json::Object diffClinicSettings(const std::optional<ClinicSettings> &old, const ClinicSettings &next);
// The write of an edit from `old` to `next`; empty when nothing changed.
json::Object clinicSettingsWrite(const ClinicSettings &old, const ClinicSettings &next);
// The wire map after applying `write` to `stored`.
json::Object applySettingsPatch(const json::Object &stored, const json::Object &write);
// The stored progress never goes backwards: done tasks and a finished wizard survive.
QString onboardingBackstop(const QString &next, const QString &stored);

} // namespace orvik
