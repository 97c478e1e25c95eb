#pragma once

#include "core/async/clock.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvik {

// A folder that looks like an imaging program's export folder.
struct FolderCandidate {
    QString path;
    int imageCount = 0; // accepted image files directly inside, up to the listing limit
    std::optional<QDateTime> newest; // the latest modification time of those files
    std::optional<QString> vendor; // of the first catalogue row whose keywords the path holds

    bool operator==(const FolderCandidate &) const = default;
};

// Scans the usual places for folders that imaging software exports to, best first.
class HotFolderDiscovery {
public:
    static constexpr int kMaxFolders = 800;
    static constexpr int kMaxEntries = 4000;
    static constexpr int kMaxDepth = 2;

    HotFolderDiscovery();
    explicit HotFolderDiscovery(Clock &clock);

    QList<FolderCandidate> discover() const;

private:
    Clock &clock_;
};

// The existing folders below USERPROFILE, PUBLIC, ProgramData, ProgramFiles and ProgramFiles(x86), in that order.
QStringList defaultDiscoveryBaseDirs();
// Those with an image or a vendor, by score, then later newest image, then path.
QList<FolderCandidate> rankFolderCandidates(QList<FolderCandidate> candidates, const QDateTime &now);
int scoreFolderCandidate(const FolderCandidate &candidate, const QDateTime &now);
// ".jpg", ".jpeg", ".png", ".bmp", ".tif", ".tiff" or ".dcm", in any case.
bool isHotFolderImageExtension(const QString &suffix);

} // namespace orvik
