#pragma once

#include <QJsonObject>

#include <optional>

namespace standin {

// A clinic_settings write as the hosted backend applies it: the plain keys, then the per-entry
// operations of its "merge_patch", which is never stored itself.
QJsonObject applyClinicSettingsWrite(const std::optional<QJsonObject> &stored, const QJsonObject &write);

} // namespace standin
