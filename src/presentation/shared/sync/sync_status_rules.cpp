#include "presentation/shared/sync/sync_status_rules.h"

#include "core/theme/rudodaza_colors.h"
#include "data/sync/sync_errors.h"
#include "l10n/app_localizations.h"

namespace orvik {

namespace {

MaterialIcon syncRulesIcon(const char *name, AppFonts::IconStyle style = AppFonts::IconStyle::outlined)
{
    return MaterialIcon{QString::fromLatin1(name), style};
}

} // namespace

SyncHeadline syncHeadlineFor(const QString &errorKindName, bool hasLastSync, int held, int pending,
                             const QString &phaseName)
{
    if (phaseName == QLatin1String("syncing"))
        return SyncHeadline::syncing;
    if (errorKindName == QLatin1String("auth"))
        return SyncHeadline::authFailed;
    if (held > 0)
        return SyncHeadline::held;
    if (phaseName == QLatin1String("error") || errorKindName == QLatin1String("server") ||
        errorKindName == QLatin1String("unknown"))
        return SyncHeadline::failed;
    if (phaseName == QLatin1String("offline") || errorKindName == QLatin1String("network"))
        return SyncHeadline::offline;
    if (pending > 0)
        return SyncHeadline::pendingUpload;
    return hasLastSync ? SyncHeadline::upToDate : SyncHeadline::notYetSynced;
}

SyncHeadline syncHeadlineFor(const SyncSnapshot &snapshot)
{
    return syncHeadlineFor(syncErrorKindName(snapshot.errorKind), snapshot.lastSyncedAt.has_value(), snapshot.held,
                           snapshot.pending, syncPhaseName(snapshot.phase));
}

QString syncHeadlineLabel(const AppLocalizations &l, SyncHeadline headline, const SyncSnapshot &snapshot)
{
    switch (headline) {
    case SyncHeadline::syncing: return l.syncHeadlineSyncing();
    case SyncHeadline::notYetSynced: return l.syncHeadlineNotYetSynced();
    case SyncHeadline::upToDate: return l.syncHeadlineUpToDate();
    case SyncHeadline::pendingUpload: return l.syncStatusPending(snapshot.pending);
    case SyncHeadline::offline: return l.syncHeadlineOffline();
    case SyncHeadline::failed: return l.syncHeadlineFailed();
    case SyncHeadline::authFailed: return l.syncHeadlineAuthFailed();
    case SyncHeadline::held: return l.syncHeadlineHeld(snapshot.held);
    }
    return l.syncHeadlineNotYetSynced();
}

QString syncRailLabel(const AppLocalizations &l, SyncHeadline headline, const SyncSnapshot &snapshot)
{
    switch (headline) {
    case SyncHeadline::upToDate: return snapshot.live ? l.syncRailLive() : l.syncRailRefreshing();
    case SyncHeadline::pendingUpload: return l.syncRailPending(snapshot.pending);
    case SyncHeadline::failed: return l.syncRailFailed();
    case SyncHeadline::held: return l.syncRailHeld(snapshot.held);
    default: return syncHeadlineLabel(l, headline, snapshot);
    }
}

SyncHeadlineLook syncHeadlineLook(const RudodazaColors &colours, SyncHeadline headline)
{
    switch (headline) {
    case SyncHeadline::syncing: return {colours.brand, syncRulesIcon("cloud_sync")};
    case SyncHeadline::notYetSynced: return {colours.inkMuted, syncRulesIcon("cloud_off")};
    case SyncHeadline::upToDate: return {colours.brand, syncRulesIcon("cloud_done")};
    case SyncHeadline::pendingUpload: return {colours.accent, syncRulesIcon("cloud_upload")};
    case SyncHeadline::offline: return {colours.inkMuted, syncRulesIcon("cloud_off")};
    case SyncHeadline::failed:
    case SyncHeadline::authFailed:
    case SyncHeadline::held: break;
    }
    return {colours.danger, syncRulesIcon("sync_problem", AppFonts::IconStyle::regular)};
}

std::optional<SyncBannerKind> syncBannerFor(const std::optional<std::chrono::milliseconds> &clockSkew,
                                            const QString &errorKindName, int held, const QString &phaseName)
{
    if (errorKindName == QLatin1String("auth"))
        return SyncBannerKind::authFailed;
    if (held > 0)
        return SyncBannerKind::held;
    if (errorKindName == QLatin1String("server") || errorKindName == QLatin1String("unknown"))
        return SyncBannerKind::failed;
    if (phaseName == QLatin1String("offline") || errorKindName == QLatin1String("network"))
        return SyncBannerKind::offline;
    if (clockSkewIsSignificant(clockSkew))
        return SyncBannerKind::clockSkew;
    return std::nullopt;
}

std::optional<SyncBannerKind> syncBannerFor(const SyncSnapshot &snapshot)
{
    return syncBannerFor(snapshot.clockSkew, syncErrorKindName(snapshot.errorKind), snapshot.held,
                         syncPhaseName(snapshot.phase));
}

QString syncBannerText(const AppLocalizations &l, SyncBannerKind kind, const SyncSnapshot &snapshot)
{
    switch (kind) {
    case SyncBannerKind::authFailed: return l.syncBannerAuthFailed();
    case SyncBannerKind::held: return l.syncBannerHeld(snapshot.held);
    case SyncBannerKind::failed: return l.syncBannerFailed();
    case SyncBannerKind::offline:
        return snapshot.pending > 0 ? l.syncBannerOfflinePending(snapshot.pending) : l.syncBannerOffline();
    case SyncBannerKind::clockSkew:
        return l.syncBannerClockSkew(snapshot.clockSkew ? clockSkewMinutes(*snapshot.clockSkew) : 0);
    }
    return {};
}

MaterialIcon syncBannerIcon(SyncBannerKind kind)
{
    switch (kind) {
    case SyncBannerKind::authFailed: return syncRulesIcon("lock_person");
    case SyncBannerKind::held:
    case SyncBannerKind::failed: return syncRulesIcon("sync_problem", AppFonts::IconStyle::regular);
    case SyncBannerKind::offline: return syncRulesIcon("cloud_off");
    case SyncBannerKind::clockSkew: break;
    }
    return syncRulesIcon("history_toggle_off", AppFonts::IconStyle::regular);
}

SyncAge syncAge(const std::optional<QDateTime> &lastSyncedAt, const QDateTime &now)
{
    if (!lastSyncedAt)
        return {SyncAgeUnit::never, 0};
    const qint64 seconds = lastSyncedAt->secsTo(now);
    if (seconds < 45)
        return {SyncAgeUnit::justNow, 0};
    const qint64 minutes = seconds / 60;
    if (minutes < 60)
        return {SyncAgeUnit::minutes, static_cast<int>(std::max<qint64>(1, minutes))};
    const qint64 hours = minutes / 60;
    if (hours > 23)
        return {SyncAgeUnit::days, static_cast<int>(hours / 24)};
    return {SyncAgeUnit::hours, static_cast<int>(hours)};
}

QString syncAgeLabel(const AppLocalizations &l, const SyncAge &age)
{
    switch (age.unit) {
    case SyncAgeUnit::never: return l.syncHeadlineNotYetSynced();
    case SyncAgeUnit::justNow: return l.syncAgeJustNow();
    case SyncAgeUnit::minutes: return l.syncAgeMinutes(age.count);
    case SyncAgeUnit::hours: return l.syncAgeHours(age.count);
    case SyncAgeUnit::days: return l.syncAgeDays(age.count);
    }
    return l.syncHeadlineNotYetSynced();
}

QString syncExplanation(const AppLocalizations &l, SyncHeadline headline, const SyncSnapshot &snapshot,
                        const QDateTime &now)
{
    switch (headline) {
    case SyncHeadline::syncing:
        return snapshot.tablesTotal < 1 ? l.syncHeadlineSyncing()
                                        : l.syncExplainTables(snapshot.tablesDone, snapshot.tablesTotal);
    case SyncHeadline::notYetSynced: return l.syncHeadlineNotYetSynced();
    case SyncHeadline::upToDate: return syncAgeLabel(l, syncAge(snapshot.lastSyncedAt, now));
    case SyncHeadline::pendingUpload: return l.syncExplainPending(snapshot.pending);
    case SyncHeadline::offline: return l.syncExplainOffline();
    case SyncHeadline::failed: return l.syncExplainFailed();
    case SyncHeadline::authFailed: return l.syncExplainAuthFailed();
    case SyncHeadline::held: return l.syncExplainHeld();
    }
    return {};
}

} // namespace orvik
