#pragma once

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace orvik {

// One platform's download in an update manifest; every field is optional.
struct UpdateArtifact {
    std::optional<QString> url;
    std::optional<QString> sha256;
    std::optional<qint64> sizeBytes;
    std::optional<QString> storeUrl;

    bool operator==(const UpdateArtifact &) const = default;
};

// The maker's update manifest. Version texts are not checked here: one that cannot be parsed never
// compares as newer.
class UpdateManifest {
public:
    QString version;
    QString minSupportedVersion = QStringLiteral("0.0.0");
    std::vector<std::pair<QString, QString>> notes; // language code -> text, document order
    std::vector<std::pair<QString, UpdateArtifact>> platforms; // platform name -> artifact, document order

    // Throws FormatException: malformed JSON, "update manifest is not a JSON object" or
    // "update manifest has no version".
    static UpdateManifest parse(const QString &text);

    std::optional<UpdateArtifact> artifactFor(const QString &platform) const;
    // The notes of the language, else the "en" notes, else "".
    QString notesFor(const QString &language) const;

    bool operator==(const UpdateManifest &) const = default;
};

enum class UpdateStatus { none, available, required };

// The application's only platform name.
inline const QString kUpdatePlatform = QStringLiteral("windows");

// Optional white space, an optional lower-case "v", then major.minor.patch; whatever follows is ignored.
// None for anything else, and for a number beyond 64 bits.
std::optional<std::array<qint64, 3>> tryParseSemver(const QString &text);
// a strictly below b; false when either cannot be parsed.
bool semverIsBelow(const QString &a, const QString &b);
UpdateStatus evaluateUpdate(const QString &currentVersion, const std::optional<UpdateManifest> &manifest);
// A snooze holds for exactly this manifest version for less than 3 days (a clock before the snooze counts).
bool isUpdateSnoozed(const QDateTime &now, const std::optional<QDateTime> &snoozedAt,
                     const std::optional<QString> &snoozedVersion, const QString &manifestVersion);

} // namespace orvik
