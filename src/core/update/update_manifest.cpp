#include "core/update/update_manifest.h"

#include "core/errors/format_exception.h"
#include "core/json/ordered_json.h"

#include <limits>

namespace orvik {

namespace {

std::optional<QString> nonEmptyString(const json::Value &v)
{
    if (!v.isString() || v.toString().isEmpty())
        return std::nullopt;
    return v.toString();
}

UpdateArtifact artifactOf(const json::Object &o)
{
    UpdateArtifact a;
    a.url = nonEmptyString(o.value(QStringLiteral("url")));
    a.sha256 = nonEmptyString(o.value(QStringLiteral("sha256")));
    const json::Value &size = o.value(QStringLiteral("sizeBytes"));
    if (size.isInteger()) // a real with a fraction, a string or an integer beyond 64 bits (read as real) is absent
        a.sizeBytes = size.toInteger();
    a.storeUrl = nonEmptyString(o.value(QStringLiteral("storeUrl")));
    return a;
}

} // namespace

UpdateManifest UpdateManifest::parse(const QString &text)
{
    QString error;
    const std::optional<json::Value> doc = json::parse(text, &error);
    if (!doc)
        throw FormatException(error);
    if (!doc->isObject())
        throw FormatException(QStringLiteral("update manifest is not a JSON object"));
    const json::Object &root = doc->toObject();
    const std::optional<QString> version = nonEmptyString(root.value(QStringLiteral("version")));
    if (!version)
        throw FormatException(QStringLiteral("update manifest has no version"));

    UpdateManifest m;
    m.version = *version;
    const json::Object &notes = root.value(QStringLiteral("notes")).toObject();
    for (int i = 0; i < notes.size(); ++i) {
        if (const auto note = nonEmptyString(notes.values()[static_cast<size_t>(i)]))
            m.notes.emplace_back(notes.keys()[i], *note);
    }
    const json::Object &platforms = root.value(QStringLiteral("platforms")).toObject();
    for (int i = 0; i < platforms.size(); ++i) {
        const json::Value &entry = platforms.values()[static_cast<size_t>(i)];
        if (entry.isObject())
            m.platforms.emplace_back(platforms.keys()[i], artifactOf(entry.toObject()));
    }
    if (const auto minimum = nonEmptyString(root.value(QStringLiteral("minSupportedVersion"))))
        m.minSupportedVersion = *minimum;
    return m;
}

std::optional<UpdateArtifact> UpdateManifest::artifactFor(const QString &platform) const
{
    for (const auto &[name, artifact] : platforms) {
        if (name == platform)
            return artifact;
    }
    return std::nullopt;
}

QString UpdateManifest::notesFor(const QString &language) const
{
    for (const QString &wanted : {language, QStringLiteral("en")}) {
        for (const auto &[code, text] : notes) {
            if (code == wanted)
                return text;
        }
    }
    return {};
}

std::optional<std::array<qint64, 3>> tryParseSemver(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    if (i < text.size() && text[i] == QLatin1Char('v'))
        ++i;
    std::array<qint64, 3> parts{};
    for (int n = 0; n < 3; ++n) {
        if (n > 0) {
            if (i >= text.size() || text[i] != QLatin1Char('.'))
                return std::nullopt;
            ++i;
        }
        const qsizetype start = i;
        qint64 value = 0;
        while (i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
            const int digit = text[i].unicode() - '0';
            if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
                return std::nullopt; // beyond 64 bits: unparseable like any other bad text
            value = value * 10 + digit;
            ++i;
        }
        if (i == start)
            return std::nullopt;
        parts[static_cast<size_t>(n)] = value;
    }
    return parts;
}

bool semverIsBelow(const QString &a, const QString &b)
{
    const auto pa = tryParseSemver(a);
    const auto pb = tryParseSemver(b);
    if (!pa || !pb)
        return false;
    return *pa < *pb;
}

UpdateStatus evaluateUpdate(const QString &currentVersion, const std::optional<UpdateManifest> &manifest)
{
    if (!manifest)
        return UpdateStatus::none;
    const auto artifact = manifest->artifactFor(kUpdatePlatform);
    if (!artifact || (!artifact->url && !artifact->storeUrl))
        return UpdateStatus::none;
    if (semverIsBelow(currentVersion, manifest->version))
        return semverIsBelow(currentVersion, manifest->minSupportedVersion) ? UpdateStatus::required
                                                                            : UpdateStatus::available;
    return UpdateStatus::none;
}

bool isUpdateSnoozed(const QDateTime &now, const std::optional<QDateTime> &snoozedAt,
                     const std::optional<QString> &snoozedVersion, const QString &manifestVersion)
{
    if (!snoozedVersion || *snoozedVersion != manifestVersion || !snoozedAt || !snoozedAt->isValid())
        return false;
    constexpr qint64 kThreeDaysMs = 3LL * 24 * 3600 * 1000;
    return snoozedAt->msecsTo(now) < kThreeDaysMs;
}

} // namespace orvik
