#pragma once

#include "core/prefs/preferences_store.h"

#include <QString>

#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

// The provider the calendar pages take as this device's default.
class SchedulePrefs {
public:
    static inline const QString kDefaultProvider = QStringLiteral("default_provider_id");

    explicit SchedulePrefs(std::shared_ptr<PreferencesStore> store) : store_(std::move(store)) { }

    // An empty stored id reads as none.
    std::optional<QString> defaultProviderId() const;
    // None or an empty id removes the key.
    QCoro::Task<> setDefaultProviderId(std::optional<QString> id);

private:
    std::shared_ptr<PreferencesStore> store_;
};

} // namespace orvik
