#include "core/update/update_settings.h"

namespace orvik {

namespace {

UpdateSettings &installedSettings()
{
    static UpdateSettings settings;
    return settings;
}

} // namespace

UpdateSettings UpdateSettings::fromEnvironment(const QMap<QString, QString> &env)
{
    UpdateSettings s;
    const QString manifest = env.value(QStringLiteral("ORVIK_UPDATE_MANIFEST_URL")).trimmed();
    if (!manifest.isEmpty())
        s.manifestUrl = manifest;
    const QString website = env.value(QStringLiteral("ORVIK_WEBSITE_URL")).trimmed();
    if (!website.isEmpty())
        s.websiteUrl = website;
    while (s.websiteUrl.endsWith(QLatin1Char('/')))
        s.websiteUrl.chop(1);
    return s;
}

const UpdateSettings &UpdateSettings::current()
{
    return installedSettings();
}

void UpdateSettings::install(UpdateSettings settings)
{
    installedSettings() = std::move(settings);
}

} // namespace orvik
