#pragma once

#include "core/async/stream.h"
#include "core/prefs/preferences_store.h"

#include <QMap>
#include <QString>

#include <memory>
#include <optional>

namespace orvik {

// One platform's download in an update manifest.
struct UpdateArtifact {
    QString url;
    QString sha256;
    qint64 sizeBytes = 0;
    QString storeUrl;

    bool offersUpdate() const { return !url.trimmed().isEmpty() || !storeUrl.trimmed().isEmpty(); }
};

// What the update check keeps of the published manifest.
struct UpdateManifest {
    QString version;
    QString minSupportedVersion = QStringLiteral("0.0.0");
    QMap<QString, QString> notes; // language code -> text
    QMap<QString, UpdateArtifact> platforms; // platform name -> artifact
};

// Compares two versions as major.minor.patch (missing or unreadable parts count as 0): negative, 0 or
// positive.
int compareVersions(const QString &a, const QString &b);

// The manifest offers this platform an artifact and the running version is below both its version and
// its minimum supported version.
bool manifestRequiresUpdate(const UpdateManifest &manifest, const QString &runningVersion,
                            const QString &platform = QStringLiteral("windows"));

// Whether this installation must be updated before it may be used. The check that fetches the manifest
// is not part of this build: until a manifest is kept nothing is required.
class UpdateService {
public:
    explicit UpdateService(std::shared_ptr<PreferencesStore> preferences, QString runningVersion = {});

    // Starts the periodic check; with no check built there is nothing to start, and nothing is fetched.
    void start();

    // Read synchronously by the redirect guard.
    bool isUpdateRequired() const;
    // Rises whenever the answer may have changed (a manifest kept or dropped); the router listens.
    const Observable<int> &changeCounter() const { return changes_; }

    // Where the check hands over the manifest it fetched (none drops the kept one).
    void keepManifest(std::optional<UpdateManifest> manifest);
    const std::optional<UpdateManifest> &keptManifest() const { return manifest_; }
    const QString &runningVersion() const { return runningVersion_; }

private:
    std::shared_ptr<PreferencesStore> preferences_;
    QString runningVersion_;
    std::optional<UpdateManifest> manifest_;
    Observable<int> changes_{0};
};

} // namespace orvik
