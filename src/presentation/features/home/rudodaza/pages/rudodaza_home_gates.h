#pragma once

#include "presentation/features/home/rudodaza/pages/rudodaza_home_presenter.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace orvik {

class AppLocalizations;

using RouteTest = std::function<bool(const QString &route)>;
// Access::allowsLocation and Access::canSee, unless a test gives its own.
RouteTest homeAllowsLocation();
RouteTest homeCanSee();

// What a member may open from the home and which figures they see; pure, the access checks given.
QDateTime rudodazaHomeNow(const RudodazaHomeState &state);
std::optional<QString> rudodazaAllowedRoute(const std::optional<QString> &route, const RouteTest &allows = homeAllowsLocation());
QString rudodazaHomeStatus(const AppLocalizations &l10n, const HomeFormat &format, const RudodazaHomeState &state,
                           bool financialView);
double rudodazaVisitProgress(const RudodazaHomeState &state);
std::optional<QString> rudodazaOwnProductionRoute(const RudodazaHomeState &state,
                                                  const RouteTest &allows = homeAllowsLocation());
// The route of a KPI tile by its label in either language; none for any other label.
std::optional<QString> rudodazaKpiRoute(const AppLocalizations &l10n, const QString &label);
RudodazaHomeState rudodazaOperationalBrief(const RudodazaHomeState &state);
QList<RudodazaQueueRowData> rudodazaHomeQueueRows(const AppLocalizations &l10n, const HomeFormat &format,
                                                  const RudodazaHomeState &state, const HomeNavigate &navigate,
                                                  bool financialView);
QList<RudodazaUpNextRowData> rudodazaUpNextTappable(const QList<RudodazaUpNextRowData> &rows,
                                                    const QList<UpNextItem> &items, const HomeNavigate &navigate,
                                                    const RouteTest &allows = homeAllowsLocation());
// An action opening "/alerts" when the member may see alerts, else none (no bell).
std::function<void()> rudodazaHomeBell(const HomeNavigate &navigate, const RouteTest &canSee = homeCanSee());
// The name on the rail: the display name, else the clinic's name, else "Doctor".
QString rudodazaHomeMemberName(const AppLocalizations &l10n, const std::optional<QString> &displayName,
                               const QString &clinicName);
// The mobile tab bar's slots: 0 home (does nothing on the home), 1 schedule, 3 patients, 4 AI, 5 lab cases.
std::function<void(int slot)> rudodazaHomeTabTap(const HomeNavigate &navigate);

} // namespace orvik
