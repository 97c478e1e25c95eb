#pragma once

#include "presentation/features/home/rudodaza/data/rudodaza_home_state.h"
#include "presentation/features/home/rudodaza/pages/rudodaza_home_rows.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace orvik {

class AppLocalizations;

// How the home writes money and numbers in the active language: {money} without decimals, and the same isolated
// for a sentence of the other direction.
struct HomeFormat {
    bool persian = false;
    std::function<QString(double)> money;
    std::function<QString(double)> inlineMoney;
};

using HomeNavigate = std::function<void(const QString &route)>;

QString rudodazaGreetingLead(const AppLocalizations &l10n, GreetingSlot slot);
// The time of day in the language's own short form.
QString rudodazaClock(bool persian, const QDateTime &time);
// The date with its weekday, then the clock.
QString rudodazaDateKicker(const HomeFormat &format, const QDateTime &now);
// The pace sentence (with a goal on a working day) joined with the first need's title.
QString rudodazaStatusSentence(const AppLocalizations &l10n, const HomeFormat &format, const RudodazaHomeState &state);
QString rudodazaNeedsTitle(const AppLocalizations &l10n, const NeedsQueueItem &item);
QString rudodazaNeedsSubtitle(const AppLocalizations &l10n, const NeedsQueueItem &item);
QString rudodazaNeedsAction(const AppLocalizations &l10n, NeedsKind kind);
// The first five needs, ranked "01" to "05".
QList<RudodazaQueueRowData> rudodazaQueueRows(const AppLocalizations &l10n, const HomeFormat &format,
                                              const RudodazaHomeState &state, const HomeNavigate &navigate);
// "≈ … to collect or book" over every need's amount; none when nothing is at stake.
std::optional<QString> rudodazaOnTheTable(const AppLocalizations &l10n, const HomeFormat &format,
                                          const RudodazaHomeState &state);
// The first three up-next visits, without taps.
QList<RudodazaUpNextRowData> rudodazaUpNextRows(const AppLocalizations &l10n, const HomeFormat &format,
                                                const RudodazaHomeState &state);
std::pair<RudodazaChipStatus, QString> rudodazaUpNextStatus(const AppLocalizations &l10n, const QString &visitStatus,
                                                           const std::optional<QString> &confirmationStatus);
QStringList rudodazaFrontDeskLines(const AppLocalizations &l10n, const RudodazaHomeState &state);
QString rudodazaBriefText(const AppLocalizations &l10n, const HomeFormat &format, const MorningBriefItem &item);
QStringList rudodazaBriefBullets(const AppLocalizations &l10n, const HomeFormat &format, const RudodazaHomeState &state);
// The whole percent of the change and whether it rose; none against 0.
std::optional<std::pair<int, bool>> rudodazaPctChangeOf(double current, double comparison);
QList<RudodazaKpiTileData> rudodazaKpiTiles(const AppLocalizations &l10n, const HomeFormat &format,
                                            const RudodazaHomeState &state);
// (open minutes still ahead, booked percent of booked and open time).
std::pair<int, int> rudodazaRibbonStats(const RudodazaHomeState &state, const QDateTime &now);
std::optional<QString> rudodazaBookedOpenLabel(const AppLocalizations &l10n, const RudodazaHomeState &state,
                                               const QDateTime &now);
QString rudodazaRibbonRoute(const LaneBlock &block);
// "The day · 8:00 → 19:00".
QString rudodazaDayTitle(const AppLocalizations &l10n, const RudodazaHomeState &state, bool persian);
// A whole percent of a fraction, in the language's digits and sign.
QString rudodazaPercentText(const AppLocalizations &l10n, double fraction);

} // namespace orvik
