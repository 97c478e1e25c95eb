#include "presentation/shared/chrome/shell_rules.h"

#include "core/utils/digits.h"
#include "data/local/session/clinic_session.h"
#include "domain/access/access.h"
#include "l10n/app_localizations.h"
#include "presentation/shared/sync/sync_status_rules.h"

namespace orvik {

namespace {

constexpr int kTabSlotsShown = 4;
constexpr int kTabCandidates[] = {0, 1, 3, 4, 5};

} // namespace

int rudodazaRailSelectedIndex(const QList<RudodazaNavDestination> &destinations, const QString &location)
{
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < destinations.size(); ++i) {
        const QString &route = destinations.at(i).route;
        const bool matches = location == route || location.startsWith(route + QLatin1Char('/'));
        if (matches && route.size() > bestLength) {
            best = i;
            bestLength = route.size();
        }
    }
    return best;
}

bool rudodazaTabRouteAllowed(const QString &route)
{
    if (!ClinicSession::instance().hasRealClinic())
        return true;
    return Access::allowsLocation(route);
}

QList<int> rudodazaTabSlots(const TabRouteTest &allowed)
{
    QList<int> tabSlots;
    for (const int slot : kTabCandidates) {
        if (allowed(tabSlotRoute(slot)))
            tabSlots.append(slot);
        if (tabSlots.size() == kTabSlotsShown)
            break;
    }
    return tabSlots;
}

bool rudodazaTabShowsBook(const TabRouteTest &allowed)
{
    return allowed(QStringLiteral("/schedule"));
}

int rudodazaTabSelectedIndex(const QString &location)
{
    if (location == QLatin1String("/home"))
        return 0;
    if (location.startsWith(QLatin1String("/schedule")))
        return 1;
    if (location.startsWith(QLatin1String("/patients")))
        return 3;
    if (location.startsWith(QLatin1String("/ai")))
        return 4;
    if (location.startsWith(QLatin1String("/lab-cases")))
        return 5;
    return -1;
}

QList<int> rudodazaTabBarOrder(const QList<int> &tabSlots, bool showsBook)
{
    const qsizetype before = (tabSlots.size() + 1) / 2;
    QList<int> order = tabSlots.mid(0, before);
    if (showsBook)
        order.append(kTabSlotBook);
    order.append(tabSlots.mid(before));
    return order;
}

QString tabSlotRoute(int slot)
{
    switch (slot) {
    case 0: return QStringLiteral("/home");
    case 1: return QStringLiteral("/schedule");
    case 3: return QStringLiteral("/patients");
    case 4: return QStringLiteral("/ai");
    case 5: return QStringLiteral("/lab-cases");
    default: return QString();
    }
}

QString tabSlotLabel(const AppLocalizations &l10n, int slot)
{
    switch (slot) {
    case 0: return l10n.screenHome();
    case 1: return l10n.screenSchedule();
    case 3: return l10n.screenPatients();
    case 4: return l10n.screenAi();
    case 5: return l10n.shellTabLab();
    default: return l10n.shellTabBook();
    }
}

CatalogueIcon tabSlotIcon(int slot)
{
    using S = AppFonts::IconStyle;
    switch (slot) {
    case 0: return {"home", S::outlined};
    case 1: return {"calendar_today", S::outlined};
    case 3: return {"people_outline"};
    case 4: return {"auto_awesome", S::outlined};
    case 5: return {"science", S::outlined};
    default: return {"add"};
    }
}

QString bellBadgeCount(int count)
{
    return count >= 100 ? QStringLiteral("99+") : QString::number(count);
}

QString bellBadgeText(bool persian, int count)
{
    return localDigits(bellBadgeCount(count), persian);
}

QString bellSemanticsValue(const AppLocalizations &l10n, int count)
{
    return count < 1 ? QString() : l10n.shellNewAlerts(count);
}

QString railBellTooltip(const AppLocalizations &l10n, int count)
{
    return count < 1 ? l10n.shellNoNewAlerts() : l10n.shellNewAlerts(count);
}

QString shellUserName(const AppLocalizations &l10n, const QString &displayName, const QString &clinicName)
{
    if (!displayName.trimmed().isEmpty())
        return displayName;
    if (!clinicName.trimmed().isEmpty())
        return clinicName;
    return l10n.shellUserFallback();
}

bool syncBannerShowing(const SyncSnapshot &snapshot)
{
    return syncBannerFor(snapshot).has_value();
}

} // namespace orvik
