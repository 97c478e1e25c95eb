#include "presentation/features/home/rudodaza/pages/rudodaza_home_presenter.h"

#include "core/utils/app_date.h"
#include "core/utils/digits.h"
#include "core/utils/money.h"
#include "domain/entities/confirmation_status.h"
#include "domain/entities/visit_status.h"
#include "l10n/app_localizations.h"
#include "l10n/duration_label.h"
#include "presentation/features/home/widgets/day_ribbon_rules.h"

#include <QLocale>

#include <cmath>

namespace orvik {

namespace {

int argInt(const QVariantMap &args, const QString &key)
{
    const QVariant v = args.value(key);
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? int(std::trunc(d)) : 0;
}

int roundHalfAway(double v)
{
    return int(std::round(v));
}

const QString kIsolateStart = QStringLiteral("\u2068");
const QString kIsolateEnd = QStringLiteral("\u2069");

} // namespace

QString rudodazaGreetingLead(const AppLocalizations &l10n, GreetingSlot slot)
{
    switch (slot) {
    case GreetingSlot::morning: return l10n.rudodazaGreetingMorning();
    case GreetingSlot::noon: return l10n.rudodazaGreetingNoon();
    case GreetingSlot::afternoon: return l10n.rudodazaGreetingAfternoon();
    case GreetingSlot::evening: return l10n.rudodazaGreetingEvening();
    case GreetingSlot::night: break;
    }
    return l10n.rudodazaGreetingNight();
}

QString rudodazaClock(bool persian, const QDateTime &time)
{
    const QLocale locale = persian ? QLocale(QLocale::Persian, QLocale::Iran) : QLocale(QLocale::English, QLocale::UnitedStates);
    return localDigits(locale.toString(time.time(), QLocale::ShortFormat), persian);
}

QString rudodazaDateKicker(const HomeFormat &format, const QDateTime &now)
{
    return AppDate::formatFor(now.date(), format.persian, true) + listSeparator(format.persian)
        + rudodazaClock(format.persian, now);
}

QString rudodazaNeedsTitle(const AppLocalizations &l10n, const NeedsQueueItem &item)
{
    const int n = argInt(item.args, QStringLiteral("count"));
    switch (item.kind) {
    case NeedsKind::unscheduledTreatment: return l10n.rudodazaNeedsUnscheduledTreatment(n);
    case NeedsKind::overdueBalance: return l10n.rudodazaNeedsOverdueBalances(n);
    case NeedsKind::balancesOwed: return l10n.rudodazaNeedsBalancesOwed(n);
    case NeedsKind::scheduleGap:
        return l10n.rudodazaNeedsOpenChairTime(durationLabel(l10n, argInt(item.args, QStringLiteral("minutes"))));
    case NeedsKind::labCase: return l10n.rudodazaNeedsLabCases(n);
    case NeedsKind::lowStock: break;
    }
    return l10n.rudodazaNeedsLowStock(n);
}

QString rudodazaNeedsSubtitle(const AppLocalizations &l10n, const NeedsQueueItem &item)
{
    switch (item.kind) {
    case NeedsKind::unscheduledTreatment: return l10n.rudodazaNeedsUnscheduledTreatmentSub();
    case NeedsKind::overdueBalance: return l10n.rudodazaNeedsOverdueBalancesSub();
    case NeedsKind::balancesOwed: return l10n.rudodazaNeedsBalancesOwedSub();
    case NeedsKind::scheduleGap:
        return l10n.rudodazaNeedsOpenChairTimeSub(
            argInt(item.args, QStringLiteral("gaps")),
            durationLabel(l10n, argInt(item.args, QStringLiteral("largestMinutes"))));
    case NeedsKind::labCase: return l10n.rudodazaNeedsLabCasesSub();
    case NeedsKind::lowStock: break;
    }
    return l10n.rudodazaNeedsLowStockSub();
}

QString rudodazaNeedsAction(const AppLocalizations &l10n, NeedsKind kind)
{
    switch (kind) {
    case NeedsKind::unscheduledTreatment: return l10n.rudodazaActionSend();
    case NeedsKind::overdueBalance:
    case NeedsKind::balancesOwed: return l10n.rudodazaActionCollect();
    case NeedsKind::scheduleGap: return l10n.rudodazaActionFillSlot();
    case NeedsKind::labCase: return l10n.rudodazaActionReview();
    case NeedsKind::lowStock: break;
    }
    return l10n.rudodazaActionOrder();
}

QString rudodazaStatusSentence(const AppLocalizations &l10n, const HomeFormat &format, const RudodazaHomeState &state)
{
    const std::optional<QString> first =
        state.needs.isEmpty() ? std::nullopt : std::optional<QString>(rudodazaNeedsTitle(l10n, state.needs.first()));
    if (state.dailyGoal <= 0 || !state.worksToday)
        return first.value_or(QString());
    const QString money = format.money(std::abs(state.paceGap));
    const QString pace = state.paceGap >= 0 ? l10n.rudodazaAheadOfPace(money) : l10n.rudodazaBehindPace(money);
    return first ? pace + listSeparator(format.persian) + *first : pace;
}

QList<RudodazaQueueRowData> rudodazaQueueRows(const AppLocalizations &l10n, const HomeFormat &format,
                                              const RudodazaHomeState &state, const HomeNavigate &navigate)
{
    QList<RudodazaQueueRowData> rows;
    for (int i = 0; i < std::min<qsizetype>(5, state.needs.size()); ++i) {
        const NeedsQueueItem &item = state.needs.at(i);
        RudodazaQueueRowData row;
        row.rank = localDigits(QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')), format.persian);
        row.title = rudodazaNeedsTitle(l10n, item);
        row.subtitle = rudodazaNeedsSubtitle(l10n, item);
        if (item.amount)
            row.amount = format.money(*item.amount);
        row.actionLabel = rudodazaNeedsAction(l10n, item.kind);
        row.onAction = [navigate, route = item.route] {
            if (navigate)
                navigate(route);
        };
        rows.append(row);
    }
    return rows;
}

std::optional<QString> rudodazaOnTheTable(const AppLocalizations &l10n, const HomeFormat &format,
                                          const RudodazaHomeState &state)
{
    double sum = 0;
    for (const NeedsQueueItem &item : state.needs)
        sum += item.amount.value_or(0);
    if (sum <= 0)
        return std::nullopt;
    return l10n.rudodazaOnTheTable(format.inlineMoney(sum));
}

std::pair<RudodazaChipStatus, QString> rudodazaUpNextStatus(const AppLocalizations &l10n, const QString &visitStatus,
                                                           const std::optional<QString> &confirmationStatus)
{
    const QString status = VisitStatus::normalize(visitStatus);
    if (status == VisitStatus::inChair)
        return {RudodazaChipStatus::inChair, l10n.rudodazaChipInChair()};
    if (status == VisitStatus::arrived)
        return {RudodazaChipStatus::arrived, l10n.rudodazaChipArrived()};
    if (status == VisitStatus::completed || status == VisitStatus::checkedOut)
        return {RudodazaChipStatus::completed, l10n.rudodazaChipDone()};
    if (status != VisitStatus::cancelled && status != VisitStatus::noShow) {
        const QString answer = ConfirmationStatus::effective(confirmationStatus, visitStatus);
        if (answer == QLatin1String("confirmed"))
            return {RudodazaChipStatus::confirmed, l10n.rudodazaChipConfirmed()};
        if (answer == QLatin1String("declined"))
            return {RudodazaChipStatus::unconfirmed, l10n.rudodazaChipDeclined()};
    }
    return {RudodazaChipStatus::unconfirmed, l10n.rudodazaChipUnconfirmed()};
}

QList<RudodazaUpNextRowData> rudodazaUpNextRows(const AppLocalizations &l10n, const HomeFormat &format,
                                                const RudodazaHomeState &state)
{
    QList<RudodazaUpNextRowData> rows;
    for (int i = 0; i < std::min<qsizetype>(3, state.upNext.size()); ++i) {
        const UpNextItem &item = state.upNext.at(i);
        RudodazaUpNextRowData row;
        row.name = item.patientName;
        row.detail = joinParts({rudodazaClock(format.persian, item.start), item.providerName.value_or(QString()).trimmed()},
                               format.persian);
        const auto [chip, label] = rudodazaUpNextStatus(l10n, item.visitStatus, item.confirmationStatus);
        row.status = chip;
        row.statusLabel = label;
        rows.append(row);
    }
    return rows;
}

QStringList rudodazaFrontDeskLines(const AppLocalizations &l10n, const RudodazaHomeState &state)
{
    QStringList lines;
    if (state.waitingCount > 0)
        lines << l10n.rudodazaDeskWaiting(state.waitingCount);
    if (state.declinedCount > 0)
        lines << l10n.rudodazaDeskDeclined(state.declinedCount);
    if (state.unconfirmedCount > 0)
        lines << l10n.rudodazaDeskUnconfirmed(state.unconfirmedCount);
    if (lines.isEmpty())
        lines << l10n.rudodazaDeskCaughtUp();
    return lines;
}

QString rudodazaBriefText(const AppLocalizations &l10n, const HomeFormat &format, const MorningBriefItem &item)
{
    const int n = argInt(item.args, QStringLiteral("count"));
    switch (item.kind) {
    case BriefKind::recalls: return l10n.rudodazaBriefRecalls(n);
    case BriefKind::declined: return l10n.rudodazaBriefDeclined(n);
    case BriefKind::unconfirmed: return l10n.rudodazaBriefUnconfirmed(n);
    case BriefKind::unscheduledValue:
        return l10n.rudodazaBriefUnscheduledValue(format.money(item.args.value(QStringLiteral("amount")).toDouble()), n);
    case BriefKind::lowStock: return l10n.rudodazaBriefLowStock(n);
    case BriefKind::longestCase:
        return l10n.rudodazaBriefLongestCaseTime(
            kIsolateStart + item.args.value(QStringLiteral("patient")).toString() + kIsolateEnd,
            durationLabel(l10n, argInt(item.args, QStringLiteral("minutes"))));
    case BriefKind::allClear: break;
    }
    return l10n.rudodazaBriefAllClear();
}

QStringList rudodazaBriefBullets(const AppLocalizations &l10n, const HomeFormat &format, const RudodazaHomeState &state)
{
    QStringList bullets;
    for (const MorningBriefItem &item : state.morningBrief)
        bullets << rudodazaBriefText(l10n, format, item);
    return bullets;
}

std::optional<std::pair<int, bool>> rudodazaPctChangeOf(double current, double comparison)
{
    if (comparison == 0)
        return std::nullopt;
    const double change = (current - comparison) / comparison;
    return std::pair<int, bool>{roundHalfAway(std::abs(change) * 100), change >= 0};
}

QString rudodazaPercentText(const AppLocalizations &l10n, double fraction)
{
    return l10n.rudodazaPercent(roundHalfAway(fraction * 100));
}

QList<RudodazaKpiTileData> rudodazaKpiTiles(const AppLocalizations &l10n, const HomeFormat &format,
                                            const RudodazaHomeState &state)
{
    const auto delta = [&](double current, double comparison) -> std::optional<RudodazaDeltaData> {
        const auto change = rudodazaPctChangeOf(current, comparison);
        if (!change)
            return std::nullopt;
        return RudodazaDeltaData{change->second, l10n.rudodazaPercent(change->first)};
    };
    QList<RudodazaKpiTileData> tiles;
    RudodazaKpiTileData production;
    production.label = l10n.rudodazaKpiProduction();
    production.value = format.money(state.productionMtd);
    production.delta = delta(state.productionMtd, state.productionPriorMtd);
    production.visual = RudodazaKpiTileData::Visual::sparkline;
    for (const MonthPoint &m : state.months)
        production.points << m.production;
    tiles << production;

    RudodazaKpiTileData collected;
    collected.label = l10n.rudodazaKpiCollected();
    collected.value = format.money(state.collectedMtd);
    collected.sub = l10n.rudodazaKpiOfProduction(
        state.productionMtd > 0 ? roundHalfAway(state.collectedMtd / state.productionMtd * 100) : 0);
    collected.delta = delta(state.collectedMtd, state.collectedPriorMtd);
    tiles << collected;

    RudodazaKpiTileData outstanding;
    outstanding.label = l10n.rudodazaKpiOutstanding();
    outstanding.value = format.money(state.arOutstanding);
    outstanding.visual = RudodazaKpiTileData::Visual::aging;
    tiles << outstanding;

    RudodazaKpiTileData acceptance;
    acceptance.label = l10n.rudodazaKpiAcceptance();
    acceptance.value = state.hasAcceptance ? rudodazaPercentText(l10n, state.acceptanceRate) : QStringLiteral("—");
    tiles << acceptance;

    RudodazaKpiTileData newPatients;
    newPatients.label = l10n.rudodazaKpiNewPatients();
    newPatients.value = localDigits(QString::number(state.newPatientsMtd), format.persian);
    tiles << newPatients;
    return tiles;
}

std::pair<int, int> rudodazaRibbonStats(const RudodazaHomeState &state, const QDateTime &now)
{
    int booked = 0;
    for (const ChairLane &lane : state.lanes)
        for (const LaneBlock &block : lane.blocks)
            if (isOccupied(block.status))
                booked += block.minutes;
    int open = 0, remaining = 0;
    for (const auto &[block, operatory] : openChairTime(state.lanes)) {
        open += block.minutes;
        remaining += remainingOpenMinutes(block.start, block.minutes, now);
    }
    const int percent = booked + open > 0 ? roundHalfAway(double(booked) / (booked + open) * 100) : 0;
    return {remaining, percent};
}

std::optional<QString> rudodazaBookedOpenLabel(const AppLocalizations &l10n, const RudodazaHomeState &state,
                                               const QDateTime &now)
{
    if (!state.worksToday)
        return std::nullopt;
    int minutes = 0;
    for (const ChairLane &lane : state.lanes)
        for (const LaneBlock &block : lane.blocks)
            if (block.status != LaneBlockStatus::closed)
                minutes += block.minutes;
    if (minutes == 0)
        return std::nullopt;
    const auto [remaining, percent] = rudodazaRibbonStats(state, now);
    return l10n.rudodazaBookedOpen(percent, durationLabel(l10n, remaining));
}

QString rudodazaRibbonRoute(const LaneBlock &block)
{
    if (block.status != LaneBlockStatus::open && !block.patientId.isEmpty())
        return QStringLiteral("/patients/") + block.patientId;
    return QStringLiteral("/schedule");
}

QString rudodazaDayTitle(const AppLocalizations &l10n, const RudodazaHomeState &state, bool persian)
{
    return l10n.rudodazaDayTitle(ribbonHourLabel(state.ribbonWindow.startMinute / 60, persian),
                                 ribbonHourLabel(state.ribbonWindow.endMinute / 60, persian));
}

} // namespace orvik
