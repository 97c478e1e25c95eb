#include "core/update/update_service.h"

#include <QCoreApplication>
#include <QStringList>

#include <array>

namespace orvik {

namespace {

std::array<int, 3> versionParts(const QString &version)
{
    // "1.4.2+7" and "1.4.2-beta" compare by their numeric core
    QString core = version.trimmed();
    for (const QChar mark : {QLatin1Char('+'), QLatin1Char('-')}) {
        const qsizetype cut = core.indexOf(mark);
        if (cut >= 0)
            core = core.left(cut);
    }
    const QStringList pieces = core.split(QLatin1Char('.'));
    std::array<int, 3> parts{0, 0, 0};
    for (int i = 0; i < 3 && i < pieces.size(); ++i) {
        bool ok = false;
        const int n = pieces[i].toInt(&ok);
        parts[static_cast<size_t>(i)] = ok && n > 0 ? n : 0;
    }
    return parts;
}

} // namespace

int compareVersions(const QString &a, const QString &b)
{
    const auto pa = versionParts(a);
    const auto pb = versionParts(b);
    for (size_t i = 0; i < 3; ++i) {
        if (pa[i] != pb[i])
            return pa[i] < pb[i] ? -1 : 1;
    }
    return 0;
}

bool manifestRequiresUpdate(const UpdateManifest &manifest, const QString &runningVersion, const QString &platform)
{
    const auto artifact = manifest.platforms.constFind(platform);
    if (artifact == manifest.platforms.constEnd() || !artifact->offersUpdate())
        return false;
    return compareVersions(runningVersion, manifest.version) < 0
        && compareVersions(runningVersion, manifest.minSupportedVersion) < 0;
}

UpdateService::UpdateService(std::shared_ptr<PreferencesStore> preferences, QString runningVersion)
    : preferences_(std::move(preferences)),
      runningVersion_(runningVersion.isEmpty() ? QCoreApplication::applicationVersion() : std::move(runningVersion))
{
}

void UpdateService::start()
{
}

bool UpdateService::isUpdateRequired() const
{
    return manifest_ && manifestRequiresUpdate(*manifest_, runningVersion_);
}

void UpdateService::keepManifest(std::optional<UpdateManifest> manifest)
{
    manifest_ = std::move(manifest);
    changes_.set(changes_.value() + 1);
}

} // namespace orvik
