#pragma once

#include "core/prefs/preferences_store.h"

#include <memory>

#include <qcorotask.h>

namespace orvik {

// The crash-reporting switches of this device: the user's own, and the clinic-wide ones cached from the
// remote client configuration so that the next start can report before the network is touched.
class CrashReportPrefs {
public:
    explicit CrashReportPrefs(std::shared_ptr<PreferencesStore> store) : store_(std::move(store)) { }

    static constexpr const char *kEnabled = "crash_reports_enabled";
    static constexpr const char *kGlobalEnabled = "crash_reports_global_enabled";
    static constexpr const char *kDsn = "crash_reports_dsn";
    static constexpr const char *kSessions = "crash_reports_sessions";

    bool enabled() const;
    bool cachedGlobalEnabled() const;
    QString cachedDsn() const;
    bool cachedSessions() const;

    QCoro::Task<> setEnabled(bool on);
    QCoro::Task<> setCachedGlobalEnabled(bool on);
    QCoro::Task<> setCachedDsn(QString dsn);
    QCoro::Task<> setCachedSessions(bool on);

private:
    std::shared_ptr<PreferencesStore> store_;
};

} // namespace orvik
