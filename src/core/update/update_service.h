#pragma once

#include "core/async/clock.h"
#include "core/async/stream.h"
#include "core/prefs/preferences_store.h"
#include "core/update/update_http.h"
#include "core/update/update_manifest.h"
#include "core/update/update_settings.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

enum class UpdateCheckOutcome { upToDate, available, required, failed };

// Keeps the application informed about new releases: fetches the manifest at start, every six hours and
// on return to the foreground, keeps the last good one in the preferences and answers whether an update
// is available, required, or to be offered now.
class UpdateService : public QObject, public std::enable_shared_from_this<UpdateService> {

public:
    static constexpr std::chrono::seconds kCheckPeriod{21600};
    static constexpr std::chrono::seconds kFetchLimit{10};
    static inline const QString kManifestKey = QStringLiteral("app_update.manifest.raw");
    static inline const QString kSnoozeVersionKey = QStringLiteral("app_update.snooze.version");
    static inline const QString kSnoozeAtKey = QStringLiteral("app_update.snooze.at");

    struct Sources {
        // A new client per request (default: system roots only).
        std::function<std::unique_ptr<UpdateHttpClient>()> httpClient;
        // The running application's version; throws when it cannot be read.
        std::function<QString()> appVersion;
        Clock *clock = nullptr;
    };

    UpdateService(std::shared_ptr<PreferencesStore> preferences, QString manifestUrl);
    UpdateService(std::shared_ptr<PreferencesStore> preferences, QString manifestUrl, Sources sources);

    // Lifecycle observer, the 6-hour timer, and a check at once (not awaited).
    void start();
    // Never throws.
    QCoro::Task<UpdateCheckOutcome> check();
    UpdateStatus status() const;
    // Read synchronously by the redirect guard.
    bool isUpdateRequired() const { return status() == UpdateStatus::required; }
    QCoro::Task<std::optional<QString>> appVersion();
    QCoro::Task<> snooze();
    // The manifest for the automatic prompt: at most once per run, only for an available (not required)
    // update that is not snoozed.
    std::optional<UpdateManifest> takeAutoPrompt();

    // Rises when a manifest is adopted; the router re-runs its guard on it.
    const Observable<int> &revision() const { return revision_; }
    const std::optional<UpdateManifest> &manifest() const { return manifest_; }
    const std::optional<QString> &currentVersion() const { return currentVersion_; }

    // Only the return to the foreground matters.
    void applicationStateChanged(Qt::ApplicationState state);
    // Loads the version and the stored manifest, once.
    void ensureReady();

private:
    void raiseRevision() { revision_.set(revision_.value() + 1); }
    UpdateCheckOutcome outcomeNow() const;
    QCoro::Task<> checkUnawaited();
    Clock &clock() const { return sources_.clock ? *sources_.clock : Clock::system(); }

    std::shared_ptr<PreferencesStore> preferences_;
    QString manifestUrl_;
    Sources sources_;
    Observable<int> revision_{0};
    std::optional<UpdateManifest> manifest_;
    std::optional<QString> currentVersion_;
    bool autoPromptTaken_ = false;
    std::optional<QDateTime> lastSuccess_;
    bool ready_ = false;
    bool started_ = false;
    QTimer timer_;
};

} // namespace orvik
