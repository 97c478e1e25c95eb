#pragma once

#include <QMap>
#include <QString>

namespace orvik {

// Where the update learns of releases and where the website's download pages are: https addresses of the
// environment file (ORVIK_UPDATE_MANIFEST_URL, ORVIK_WEBSITE_URL), else the maker's defaults.
struct UpdateSettings {
    QString manifestUrl = QStringLiteral("https://download.orvik.app/update/manifest.json");
    QString websiteUrl = QStringLiteral("https://orvik.app");

    static UpdateSettings fromEnvironment(const QMap<QString, QString> &env);
    // The process-wide settings bootstrap installs (the defaults until then).
    static const UpdateSettings &current();
    static void install(UpdateSettings settings);
};

} // namespace orvik
