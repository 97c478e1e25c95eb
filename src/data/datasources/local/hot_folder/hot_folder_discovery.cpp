#include "data/datasources/local/hot_folder/hot_folder_discovery.h"

#include "domain/catalogs/device_catalog.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <deque>

namespace orvik {

namespace {

struct Queued {
    QString path;
    QString base;
    int depth = 0;
};

bool skippedFolderName(const QString &name)
{
    static const QSet<QString> skipped{
        QStringLiteral("node_modules"), QStringLiteral("$recycle.bin"), QStringLiteral("system volume information"),
        QStringLiteral("windows"),      QStringLiteral("appdata"),      QStringLiteral("temp"),
        QStringLiteral("tmp"),          QStringLiteral("cache"),        QStringLiteral("caches"),
        QStringLiteral(".git")};
    const QString lower = name.toLower();
    return lower.startsWith(QLatin1Char('.')) || skipped.contains(lower);
}

// Only the part below the base folder names a vendor: a user called Sunil must not make every folder of
// the profile a Suni folder.
std::optional<QString> vendorBelow(const QString &base, const QString &path)
{
    const QString relative = QDir(base).relativeFilePath(path);
    if (relative.isEmpty() || relative == QLatin1String("."))
        return std::nullopt;
    if (const DeviceProfile *profile = matchDeviceForPath(relative))
        return profile->brand;
    return std::nullopt;
}

} // namespace

bool isHotFolderImageExtension(const QString &suffix)
{
    static const QSet<QString> accepted{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                        QStringLiteral("bmp"), QStringLiteral("tif"),  QStringLiteral("tiff"),
                                        QStringLiteral("dcm")};
    return accepted.contains(suffix.toLower());
}

QStringList defaultDiscoveryBaseDirs()
{
    const QString sep = QDir::separator();
    QStringList candidates;
    auto under = [&](const char *variable, const char *sub) {
        const QString value = qEnvironmentVariable(variable);
        if (value.isEmpty())
            return;
        candidates << (sub ? value + sep + QString::fromLatin1(sub) : value);
    };
    under("USERPROFILE", "Pictures");
    under("USERPROFILE", "Documents");
    under("USERPROFILE", "Desktop");
    under("PUBLIC", "Documents");
    under("PUBLIC", "Pictures");
    under("ProgramData", nullptr);
    under("ProgramFiles", nullptr);
    under("ProgramFiles(x86)", nullptr);
    QStringList out;
    for (const QString &path : candidates) {
        if (path.trimmed().isEmpty() || out.contains(path))
            continue;
        if (QFileInfo(path).isDir())
            out << path;
    }
    return out;
}

HotFolderDiscovery::HotFolderDiscovery() : HotFolderDiscovery(Clock::system())
{
}

HotFolderDiscovery::HotFolderDiscovery(Clock &clock) : clock_(clock)
{
}

QList<FolderCandidate> HotFolderDiscovery::discover() const
{
    std::deque<Queued> queue;
    for (const QString &base : defaultDiscoveryBaseDirs())
        queue.push_back(Queued{base, base, 0});
    QSet<QString> visited;
    QList<FolderCandidate> candidates;
    while (!queue.empty() && visited.size() < kMaxFolders) {
        const Queued entry = queue.front();
        queue.pop_front();
        if (visited.contains(entry.path))
            continue;
        visited.insert(entry.path);

        const QDir dir(entry.path);
        if (!dir.isReadable())
            continue; // cannot be listed: no candidate, no children
        FolderCandidate candidate;
        candidate.path = entry.path;
        QStringList children;
        QDirIterator it(entry.path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        int seen = 0;
        while (it.hasNext() && seen < kMaxEntries) {
            const QFileInfo info = it.nextFileInfo();
            ++seen;
            if (info.isSymLink())
                continue;
            if (info.isFile()) {
                if (!isHotFolderImageExtension(info.suffix()))
                    continue;
                ++candidate.imageCount;
                const QDateTime modified = info.lastModified();
                if (modified.isValid() && (!candidate.newest || modified > *candidate.newest))
                    candidate.newest = modified;
            } else if (info.isDir() && entry.depth < kMaxDepth && !skippedFolderName(info.fileName())) {
                children << info.filePath();
            }
        }
        candidate.vendor = vendorBelow(entry.base, entry.path);
        if (candidate.imageCount > 0 || candidate.vendor)
            candidates << candidate;
        for (const QString &child : children)
            queue.push_back(Queued{child, entry.base, entry.depth + 1});
    }
    return rankFolderCandidates(candidates, clock_.now());
}

int scoreFolderCandidate(const FolderCandidate &candidate, const QDateTime &now)
{
    int score = candidate.vendor ? 1000 : 0;
    if (candidate.newest) {
        const qint64 days = candidate.newest->msecsTo(now) / (24LL * 3600 * 1000);
        if (days <= 0)
            score += 500;
        else if (days <= 6)
            score += 300;
        else if (days <= 29)
            score += 150;
        else if (days <= 364)
            score += 50;
        else
            score += 10;
    }
    return score + 2 * std::min(candidate.imageCount, 50);
}

QList<FolderCandidate> rankFolderCandidates(QList<FolderCandidate> candidates, const QDateTime &now)
{
    candidates.removeIf([](const FolderCandidate &c) { return c.imageCount <= 0 && !c.vendor; });
    QList<QPair<int, FolderCandidate>> scored;
    for (FolderCandidate &c : candidates)
        scored.append({scoreFolderCandidate(c, now), std::move(c)});
    std::stable_sort(scored.begin(), scored.end(), [](const auto &a, const auto &b) {
        if (a.first != b.first)
            return a.first > b.first;
        const auto &x = a.second.newest;
        const auto &y = b.second.newest;
        if (x.has_value() != y.has_value())
            return x.has_value();
        if (x && *x != *y)
            return *x > *y;
        return a.second.path < b.second.path;
    });
    QList<FolderCandidate> out;
    for (auto &entry : scored)
        out << std::move(entry.second);
    return out;
}

} // namespace orvik
