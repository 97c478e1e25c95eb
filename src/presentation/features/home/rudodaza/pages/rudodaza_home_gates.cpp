#include "presentation/features/home/rudodaza/pages/rudodaza_home_gates.h"

#include "domain/access/access.h"
#include "l10n/app_localizations.h"

#include <algorithm>

namespace orvik {

RouteTest homeAllowsLocation()
{
    return [](const QString &route) { return Access::allowsLocation(route); };
}

RouteTest homeCanSee()
{
    return [](const QString &id) { return Access::canSee(id); };
}

QDateTime rudodazaHomeNow(const RudodazaHomeState &state)
{
    return state.now ? *state.now : QDateTime::currentDateTime();
}

std::optional<QString> rudodazaAllowedRoute(const std::optional<QString> &route, const RouteTest &allows)
{
    if (route && allows && allows(*route))
        return route;
    return std::nullopt;
}

QString rudodazaHomeStatus(const AppLocalizations &l10n, const HomeFormat &format, const RudodazaHomeState &state,
                           bool financialView)
{
    if (financialView)
        return rudodazaStatusSentence(l10n, format, state);
    return state.needs.isEmpty() ? QString() : rudodazaNeedsTitle(l10n, state.needs.first());
}

double rudodazaVisitProgress(const RudodazaHomeState &state)
{
    if (state.visitCount < 1)
        return 0;
    return std::clamp(double(state.doneCount) / state.visitCount, 0.0, 1.0);
}

std::optional<QString> rudodazaOwnProductionRoute(const RudodazaHomeState &state, const RouteTest &allows)
{
    if (!state.ownProductionToday)
        return std::nullopt;
    return rudodazaAllowedRoute(QStringLiteral("/reports/mine"), allows);
}

std::optional<QString> rudodazaKpiRoute(const AppLocalizations &l10n, const QString &label)
{
    const auto persian = lookupAppLocalizations(QLocale(QStringLiteral("fa")));
    const auto english = lookupAppLocalizations(QLocale(QStringLiteral("en")));
    for (const AppLocalizations *texts : {&l10n, persian.get(), english.get()}) {
        if (!texts)
            continue;
        if (label == texts->rudodazaKpiOutstanding())
            return QStringLiteral("/insights/outstanding-ar");
        if (label == texts->rudodazaKpiAcceptance())
            return QStringLiteral("/insights/unscheduled-treatment");
        if (label == texts->rudodazaKpiProduction() || label == texts->rudodazaKpiCollected()
            || label == texts->rudodazaKpiNewPatients())
            return QStringLiteral("/reporting");
    }
    return std::nullopt;
}

RudodazaHomeState rudodazaOperationalBrief(const RudodazaHomeState &state)
{
    QList<MorningBriefItem> brief;
    for (const MorningBriefItem &item : state.morningBrief)
        if (item.kind != BriefKind::unscheduledValue)
            brief.append(item);
    return state.copyWith(std::nullopt, std::nullopt, brief);
}

QList<RudodazaQueueRowData> rudodazaHomeQueueRows(const AppLocalizations &l10n, const HomeFormat &format,
                                                  const RudodazaHomeState &state, const HomeNavigate &navigate,
                                                  bool financialView)
{
    QList<RudodazaQueueRowData> rows = rudodazaQueueRows(l10n, format, state, navigate);
    if (!financialView)
        for (RudodazaQueueRowData &row : rows)
            row.amount.reset();
    return rows;
}

QList<RudodazaUpNextRowData> rudodazaUpNextTappable(const QList<RudodazaUpNextRowData> &rows,
                                                    const QList<UpNextItem> &items, const HomeNavigate &navigate,
                                                    const RouteTest &allows)
{
    QList<RudodazaUpNextRowData> out;
    for (int i = 0; i < rows.size(); ++i) {
        RudodazaUpNextRowData row = rows.at(i);
        row.onTap = nullptr;
        if (i < items.size() && !items.at(i).patientId.isEmpty()) {
            const QString route = QStringLiteral("/patients/") + items.at(i).patientId;
            if (allows && allows(route))
                row.onTap = [navigate, route] {
                    if (navigate)
                        navigate(route);
                };
        }
        out.append(row);
    }
    return out;
}

std::function<void()> rudodazaHomeBell(const HomeNavigate &navigate, const RouteTest &canSee)
{
    if (!canSee || !canSee(QStringLiteral("alerts")))
        return nullptr;
    return [navigate] {
        if (navigate)
            navigate(QStringLiteral("/alerts"));
    };
}

std::function<void(int slot)> rudodazaHomeTabTap(const HomeNavigate &navigate)
{
    return [navigate](int slot) {
        QString route;
        switch (slot) {
        case 1: route = QStringLiteral("/schedule"); break;
        case 3: route = QStringLiteral("/patients"); break;
        case 4: route = QStringLiteral("/ai"); break;
        case 5: route = QStringLiteral("/lab-cases"); break;
        default: return; // the home tab on the home, the Book slot and anything else
        }
        if (navigate)
            navigate(route);
    };
}

QString rudodazaHomeMemberName(const AppLocalizations &l10n, const std::optional<QString> &displayName,
                               const QString &clinicName)
{
    if (displayName && !displayName->trimmed().isEmpty())
        return displayName->trimmed();
    if (!clinicName.trimmed().isEmpty())
        return clinicName.trimmed();
    return l10n.rudodazaMemberFallback();
}

} // namespace orvik
