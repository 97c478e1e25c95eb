#pragma once

#include "domain/access/surface_catalog.h"

#include <QList>
#include <QString>

#include <functional>

namespace orvik {

class AppLocalizations;
struct SyncSnapshot;

// The window width from which the shell shows the side rail; narrower windows get the tab bar.
inline constexpr int kShellWideFrom = 1000;
inline bool shellIsWide(int windowWidth)
{
    return windowWidth >= kShellWideFrom;
}

// The "Book" slot of the tab bar; it has no route.
inline constexpr int kTabSlotBook = 2;

// The rail destination for the location: the longest route that equals it or begins it followed by "/"
// (the earlier on a tie); -1 when none.
int rudodazaRailSelectedIndex(const QList<RudodazaNavDestination> &destinations, const QString &location);

using TabRouteTest = std::function<bool(const QString &route)>;
// Before the session has a real clinic every route counts as allowed.
bool rudodazaTabRouteAllowed(const QString &route);
// The candidates 0, 1, 3, 4, 5 whose route passes the test, at most the first four.
QList<int> rudodazaTabSlots(const TabRouteTest &allowed = rudodazaTabRouteAllowed);
bool rudodazaTabShowsBook(const TabRouteTest &allowed = rudodazaTabRouteAllowed);
// Plain prefix tests: exactly "/home" gives 0, then "/schedule" 1, "/patients" 3, "/ai" 4, "/lab-cases" 5.
int rudodazaTabSelectedIndex(const QString &location);
// The order of the bar: the first half (rounded up) of the slots, "Book" when shown, then the rest.
QList<int> rudodazaTabBarOrder(const QList<int> &tabSlots, bool showsBook);

// The slot's route (empty for "Book"), its label and its glyph.
QString tabSlotRoute(int slot);
QString tabSlotLabel(const AppLocalizations &l10n, int slot);
CatalogueIcon tabSlotIcon(int slot);

// The count, or "99+" from 100 up; bellBadgeText in the language's digits.
QString bellBadgeCount(int count);
QString bellBadgeText(bool persian, int count);
// What assistive technology reads as the bell's value: nothing below 1.
QString bellSemanticsValue(const AppLocalizations &l10n, int count);
// The rail bell's tooltip: "No new alerts" at 0.
QString railBellTooltip(const AppLocalizations &l10n, int count);

// The user chip's name: the signed-in user's display name, else the clinic's name, else "Doctor".
QString shellUserName(const AppLocalizations &l10n, const QString &displayName, const QString &clinicName);

// Whether the sync banner above the page shows for the snapshot (the pill and the top bar's button then
// take no space).
bool syncBannerShowing(const SyncSnapshot &snapshot);

} // namespace orvik
