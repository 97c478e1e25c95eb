#pragma once

#include "data/sync/sync_snapshot.h"
#include "presentation/shared/theme/material_icon.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>

namespace orvik {

class AppLocalizations;
struct RudodazaColors;

// The one-line state of sync; the shell's pill and button and the status sheet all take it from here.
enum class SyncHeadline { syncing, notYetSynced, upToDate, pendingUpload, offline, failed, authFailed, held };

// Why the banner above the page shows.
enum class SyncBannerKind { authFailed, held, failed, offline, clockSkew };

enum class SyncAgeUnit { never, justNow, minutes, hours, days };

struct SyncAge {
    SyncAgeUnit unit = SyncAgeUnit::never;
    int count = 0; // 0 for never and justNow

    friend bool operator==(const SyncAge &, const SyncAge &) = default;
};

struct SyncHeadlineLook {
    QColor colour;
    MaterialIcon icon;
};

// First rule that holds: syncing, auth, held, failed (phase error or kind server/unknown), offline (phase
// offline or kind network), pending, a last sync, else not yet synced. Names as syncPhaseName and
// syncErrorKindName give them.
SyncHeadline syncHeadlineFor(const QString &errorKindName, bool hasLastSync, int held, int pending,
                             const QString &phaseName);
SyncHeadline syncHeadlineFor(const SyncSnapshot &snapshot);

// The sheet's and top bar's text, and the rail pill's shorter one.
QString syncHeadlineLabel(const AppLocalizations &l, SyncHeadline headline, const SyncSnapshot &snapshot);
QString syncRailLabel(const AppLocalizations &l, SyncHeadline headline, const SyncSnapshot &snapshot);
SyncHeadlineLook syncHeadlineLook(const RudodazaColors &colours, SyncHeadline headline);

// Unlike the headline, the banner ignores the phases syncing and error and the pending count, so a running
// cycle keeps the previous failure's banner until the engine clears the error.
std::optional<SyncBannerKind> syncBannerFor(const std::optional<std::chrono::milliseconds> &clockSkew,
                                            const QString &errorKindName, int held, const QString &phaseName);
std::optional<SyncBannerKind> syncBannerFor(const SyncSnapshot &snapshot);
QString syncBannerText(const AppLocalizations &l, SyncBannerKind kind, const SyncSnapshot &snapshot);
MaterialIcon syncBannerIcon(SyncBannerKind kind);

// Elapsed time in whole units, truncated: under 45 s (or negative) just now, then minutes (at least 1)
// under an hour, hours up to 23, then days.
SyncAge syncAge(const std::optional<QDateTime> &lastSyncedAt, const QDateTime &now);
QString syncAgeLabel(const AppLocalizations &l, const SyncAge &age);

// The line under the sheet's headline.
QString syncExplanation(const AppLocalizations &l, SyncHeadline headline, const SyncSnapshot &snapshot,
                        const QDateTime &now);

} // namespace orvik
