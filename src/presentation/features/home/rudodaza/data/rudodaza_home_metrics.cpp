#include "presentation/features/home/rudodaza/data/rudodaza_home_metrics.h"

#include "domain/entities/visit_status.h"

#include <QUrl>

#include <algorithm>

namespace orvik {

namespace {

bool isDeadVisit(const QString &visitStatus)
{
    const QString status = VisitStatus::normalize(visitStatus);
    return status == VisitStatus::cancelled || status == VisitStatus::noShow;
}

LaneBlockStatus laneStatusFor(const QString &visitStatus)
{
    const QString status = VisitStatus::normalize(visitStatus);
    if (status == VisitStatus::completed || status == VisitStatus::checkedOut)
        return LaneBlockStatus::completed;
    if (status == VisitStatus::inChair)
        return LaneBlockStatus::inChair;
    return LaneBlockStatus::booked;
}

// The break clamped to a..b, or none without a break.
std::optional<DayMinutes> clampedBreak(const BreakSpan &dayBreak, int a, int b)
{
    if (!dayBreak)
        return std::nullopt;
    return DayMinutes{std::clamp(dayBreak->startMin, a, b), std::clamp(dayBreak->endMin, a, b)};
}

int openMinutesBetween(int a, int b, const BreakSpan &dayBreak)
{
    if (a >= b)
        return 0;
    const auto cut = clampedBreak(dayBreak, a, b);
    if (!cut || cut->startMin >= cut->endMin)
        return b - a;
    return b - a - (cut->endMin - cut->startMin);
}

struct LaneSeg {
    int start = 0;
    int end = 0;
    LaneBlockStatus status = LaneBlockStatus::open;
    int appt = -1; // index into the lane's appointments
};

void addUnbooked(QList<LaneSeg> &segs, const BreakSpan &dayBreak, bool closed, int a, int b)
{
    if (a >= b)
        return;
    if (closed) {
        segs.append({a, b, LaneBlockStatus::closed, -1});
        return;
    }
    const auto cut = clampedBreak(dayBreak, a, b);
    if (!cut || cut->startMin >= cut->endMin) {
        segs.append({a, b, LaneBlockStatus::open, -1});
        return;
    }
    if (a < cut->startMin)
        segs.append({a, cut->startMin, LaneBlockStatus::open, -1});
    segs.append({cut->startMin, cut->endMin, LaneBlockStatus::closed, -1});
    if (cut->endMin < b)
        segs.append({cut->endMin, b, LaneBlockStatus::open, -1});
}

// A visit whose time lies inside time already booked takes its place inside the visit that holds it.
void carveContained(QList<LaneSeg> &segs, int appt, LaneBlockStatus status, int s, int e)
{
    int at = -1;
    for (int i = 0; i < segs.size(); ++i)
        if (segs.at(i).appt >= 0 && segs.at(i).start <= s && s < segs.at(i).end) {
            at = i;
            break;
        }
    if (at < 0)
        return;
    const LaneSeg host = segs.at(at);
    const int end = std::min(e, host.end);
    if (!(host.start == s && host.end == end)) {
        const LaneSeg visit{s, end, status, appt};
        int next = at + 1;
        if (s == host.start) {
            segs[at] = visit;
        } else {
            segs[at].end = s;
            segs.insert(next++, visit);
        }
        if (end < host.end)
            segs.insert(next, LaneSeg{end, host.end, host.status, host.appt});
        return;
    }
    const int length = host.end - host.start;
    if (length <= 1)
        return;
    const int half = length / 2;
    segs[at].end = host.start + half;
    segs.insert(at + 1, LaneSeg{host.start + half, end, status, appt});
}

struct Piece {
    qint64 from = 0; // seconds since the epoch
    qint64 to = 0;
};

QList<Piece> outside(const Piece &block, const QList<Piece> &busy)
{
    QList<Piece> pieces{block};
    for (const Piece &b : busy) {
        QList<Piece> next;
        for (const Piece &p : pieces) {
            if (!(b.from < p.to && b.to > p.from)) {
                next.append(p);
                continue;
            }
            if (b.from > p.from)
                next.append({p.from, b.from});
            if (b.to < p.to)
                next.append({b.to, p.to});
        }
        pieces = next;
    }
    return pieces;
}

} // namespace

int minuteOfDay(const QDateTime &time)
{
    const QTime t = time.time();
    return t.hour() * 60 + t.minute();
}

QDateTime localDayStart(const QDateTime &time, int days)
{
    return QDateTime(time.date().addDays(days), QTime(0, 0));
}

double BookedCapacity::pct() const
{
    if (capacityMinutes <= 0)
        return 0;
    return std::clamp(bookedMinutes / capacityMinutes, 0.0, 1.0);
}

BookedCapacity BookedCapacity::sum(const QList<BookedCapacity> &list)
{
    BookedCapacity total;
    for (const BookedCapacity &c : list) {
        total.bookedMinutes += c.bookedMinutes;
        total.capacityMinutes += c.capacityMinutes;
    }
    return total;
}

QList<ChairLane> chairLanes(const QList<RudodazaAppt> &appointments, const BreakSpan &dayBreak, const QDateTime &today,
                            bool closed, int dayEnd, int dayStart, const QStringList &operatories)
{
    const auto clampMin = [&](int m) { return std::clamp(m, dayStart, dayEnd); };
    const auto clampedStart = [&](const RudodazaAppt &a) { return clampMin(minuteOfDay(a.start)); };
    const auto clampedEnd = [&](const RudodazaAppt &a) { return clampMin(minuteOfDay(a.start) + a.minutes); };

    struct Draft {
        QString operatoryId;
        bool unlisted = false;
        QList<RudodazaAppt> appts;
    };
    QList<Draft> drafts;
    for (const QString &op : operatories)
        drafts.append({op, false, {}});
    for (const RudodazaAppt &a : appointments) {
        if (isDeadVisit(a.visitStatus))
            continue;
        auto lane = std::find_if(drafts.begin(), drafts.end(),
                                 [&](const Draft &d) { return d.operatoryId == a.operatoryId; });
        if (lane != drafts.end()) {
            lane->appts.append(a);
            continue;
        }
        if (clampedStart(a) < clampedEnd(a))
            drafts.append({a.operatoryId, true, {a}});
    }

    QList<ChairLane> lanes;
    for (Draft &draft : drafts) {
        const bool laneClosed = closed || draft.unlisted;
        std::stable_sort(draft.appts.begin(), draft.appts.end(), [](const RudodazaAppt &x, const RudodazaAppt &y) {
            if (x.start != y.start)
                return x.start < y.start;
            return x.id < y.id;
        });
        const QList<RudodazaAppt> &appts = draft.appts;
        QList<int> overlaps(appts.size(), 0);
        for (int i = 0; i < appts.size(); ++i)
            for (int j = i + 1; j < appts.size(); ++j)
                if (clampedStart(appts.at(i)) < clampedEnd(appts.at(j))
                    && clampedStart(appts.at(j)) < clampedEnd(appts.at(i))) {
                    ++overlaps[i];
                    ++overlaps[j];
                }
        QList<LaneSeg> segs;
        int cursor = dayStart;
        for (int i = 0; i < appts.size(); ++i) {
            int h = clampedStart(appts.at(i));
            const int l = clampedEnd(appts.at(i));
            if (h >= l)
                continue;
            const LaneBlockStatus status = laneStatusFor(appts.at(i).visitStatus);
            if (cursor >= l) {
                carveContained(segs, i, status, h, l);
                continue;
            }
            h = std::max(h, cursor);
            addUnbooked(segs, dayBreak, laneClosed, cursor, h);
            segs.append({h, l, status, i});
            cursor = l;
        }
        addUnbooked(segs, dayBreak, laneClosed, cursor, dayEnd);

        ChairLane lane;
        lane.operatoryId = draft.operatoryId;
        lane.unlisted = draft.unlisted;
        for (const LaneSeg &seg : segs) {
            LaneBlock block;
            block.minutes = seg.end - seg.start;
            block.status = seg.status;
            block.start = today.addSecs(qint64(seg.start) * 60);
            if (seg.appt >= 0) {
                const RudodazaAppt &a = appts.at(seg.appt);
                if (seg.start == clampedStart(a))
                    block.start = a.start;
                block.appointmentId = a.id;
                block.patientId = a.patientId;
                block.patientName = a.patientName;
                block.providerColor = a.providerColor;
                block.overlapCount = overlaps.at(seg.appt);
            }
            lane.blocks.append(block);
        }
        lanes.append(lane);
    }
    return lanes;
}

QList<std::pair<LaneBlock, QString>> openChairTime(const QList<ChairLane> &lanes)
{
    QList<Piece> busy;
    for (const ChairLane &lane : lanes) {
        if (!lane.unlisted)
            continue;
        for (const LaneBlock &block : lane.blocks)
            if (!block.appointmentId.isEmpty()) {
                const qint64 from = block.start.toSecsSinceEpoch();
                busy.append({from, from + qint64(block.minutes) * 60});
            }
    }
    QList<std::pair<LaneBlock, QString>> open;
    for (const ChairLane &lane : lanes)
        for (const LaneBlock &block : lane.blocks) {
            if (block.status != LaneBlockStatus::open)
                continue;
            const qint64 from = block.start.toSecsSinceEpoch();
            for (const Piece &piece : outside({from, from + qint64(block.minutes) * 60}, busy)) {
                LaneBlock part;
                part.start = QDateTime::fromSecsSinceEpoch(piece.from);
                part.minutes = int((piece.to - piece.from) / 60);
                part.status = LaneBlockStatus::open;
                open.append({part, lane.operatoryId});
            }
        }
    return open;
}

int remainingOpenMinutes(const QDateTime &start, int minutes, const QDateTime &now)
{
    if (now <= start)
        return minutes;
    const QDateTime end = start.addSecs(qint64(minutes) * 60);
    if (now < end)
        return int(now.secsTo(end) / 60);
    return 0;
}

QList<ScheduleGap> scheduleGaps(const QList<RudodazaAppt> &appointments, const BreakSpan &dayBreak,
                                const QDateTime &today, int dayEnd, int dayStart, const QDateTime &now,
                                const QStringList &operatories)
{
    const QList<ChairLane> lanes = chairLanes(appointments, dayBreak, today, false, dayEnd, dayStart, operatories);
    QList<ScheduleGap> gaps;
    for (const auto &[block, operatory] : openChairTime(lanes)) {
        const int rem = remainingOpenMinutes(block.start, block.minutes, now);
        if (rem < 15)
            continue;
        const QDateTime end = block.start.addSecs(qint64(block.minutes) * 60);
        gaps.append({operatory, end.addSecs(-qint64(rem) * 60), rem});
    }
    std::stable_sort(gaps.begin(), gaps.end(),
                     [](const ScheduleGap &a, const ScheduleGap &b) { return a.minutes > b.minutes; });
    return gaps;
}

double expectedPaceNow(const BreakSpan &dayBreak, int dayEnd, int dayStart, const QDateTime &now, double goal)
{
    const int total = openMinutesBetween(dayStart, dayEnd, dayBreak);
    if (total < 1)
        return goal;
    const int elapsed = openMinutesBetween(dayStart, std::clamp(minuteOfDay(now), dayStart, dayEnd), dayBreak);
    return goal * std::clamp(double(elapsed) / total, 0.0, 1.0);
}

BookedCapacity nextWeekBooked(const QList<RudodazaAppt> &appointments, const BreakSpan &dayBreak, int dayEnd,
                              int dayStart, int operatoryCount)
{
    const int open = std::clamp(openMinutesBetween(dayStart, dayEnd, dayBreak), 0, 1440);
    BookedCapacity result;
    result.capacityMinutes = double(operatoryCount) * open;
    for (const RudodazaAppt &a : appointments) {
        if (isDeadVisit(a.visitStatus) || a.minutes <= 0)
            continue;
        const int m = minuteOfDay(a.start);
        const int s = std::max(m, dayStart);
        const int e = std::min(m + a.minutes, dayEnd);
        if (s >= e)
            continue;
        int booked = e - s;
        if (const auto cut = clampedBreak(dayBreak, s, e); cut && cut->startMin < cut->endMin)
            booked -= cut->endMin - cut->startMin;
        result.bookedMinutes += booked;
    }
    return result;
}

QList<NextWeekDay> nextWeekByDay(const QList<RudodazaAppt> &appointments, const BreakSpan &dayBreak, int dayEnd,
                                 int dayStart, const QList<QDateTime> &days, int operatoryCount)
{
    QList<NextWeekDay> result;
    for (const QDateTime &day : days) {
        QList<RudodazaAppt> ofDay;
        for (const RudodazaAppt &a : appointments)
            if (sameCalendarDay(a.start, day))
                ofDay.append(a);
        result.append({localDayStart(day), nextWeekBooked(ofDay, dayBreak, dayEnd, dayStart, operatoryCount)});
    }
    return result;
}

GreetingSlot greetingSlotFor(const QDateTime &time)
{
    const int hour = time.time().hour();
    if (hour >= 4 && hour <= 11)
        return GreetingSlot::morning;
    if (hour == 12 || hour == 13)
        return GreetingSlot::noon;
    if (hour >= 14 && hour <= 17)
        return GreetingSlot::afternoon;
    if (hour == 18)
        return GreetingSlot::evening;
    return GreetingSlot::night;
}

std::chrono::milliseconds durationToNextMinute(const QDateTime &time)
{
    const QTime t = time.time();
    return std::chrono::milliseconds(60000 - (t.second() * 1000 + t.msec()));
}

ArAging arAging(const QDateTime &now, double totalOutstanding)
{
    return ageReceivables(now, std::nullopt, totalOutstanding);
}

bool sameCalendarDay(const QDateTime &a, const QDateTime &b)
{
    return a.date() == b.date();
}

// --- needs and brief ---

namespace {

int needsRank(NeedsKind kind)
{
    switch (kind) {
    case NeedsKind::scheduleGap: return 3;
    case NeedsKind::labCase: return 2;
    case NeedsKind::lowStock: return 1;
    default: return 0;
    }
}

QVariantMap counted(qint64 count)
{
    return QVariantMap{{QStringLiteral("count"), count}};
}

} // namespace

QString waitlistSlotRoute(const QDateTime &time)
{
    const QString iso = time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    return QStringLiteral("/waitlist?slot=") + QString::fromLatin1(QUrl::toPercentEncoding(iso));
}

QList<NeedsQueueItem> buildNeedsQueue(int owingPatients, int labCasesDue, int lowStockItems,
                                      const QList<ScheduleGap> &gaps, int pastDueCount, int unscheduledPlans,
                                      double pastDueTotal, double unscheduledValue)
{
    QList<NeedsQueueItem> items;
    if (unscheduledValue > 0)
        items.append({NeedsKind::unscheduledTreatment, QStringLiteral("rudodazaNeedsUnscheduledTreatment"),
                      counted(unscheduledPlans), unscheduledValue, QStringLiteral("/insights/unscheduled-treatment")});
    if (pastDueTotal > 0)
        items.append({NeedsKind::overdueBalance, QStringLiteral("rudodazaNeedsOverdueBalances"), counted(pastDueCount),
                      pastDueTotal, QStringLiteral("/insights/past-due")});
    if (owingPatients > 0)
        items.append({NeedsKind::balancesOwed, QStringLiteral("rudodazaNeedsBalancesOwed"), counted(owingPatients),
                      std::nullopt, QStringLiteral("/triage")});
    qint64 gapMinutes = 0;
    for (const ScheduleGap &gap : gaps)
        gapMinutes += gap.minutes;
    if (!gaps.isEmpty() && gapMinutes > 29)
        items.append({NeedsKind::scheduleGap, QStringLiteral("rudodazaNeedsOpenChairTime"),
                      QVariantMap{{QStringLiteral("gaps"), qint64(gaps.size())},
                                  {QStringLiteral("minutes"), gapMinutes},
                                  {QStringLiteral("largestMinutes"), qint64(gaps.first().minutes)}},
                      std::nullopt, waitlistSlotRoute(gaps.first().start)});
    if (labCasesDue > 0)
        items.append({NeedsKind::labCase, QStringLiteral("rudodazaNeedsLabCases"), counted(labCasesDue), std::nullopt,
                      QStringLiteral("/lab-cases-due")});
    if (lowStockItems > 0)
        items.append({NeedsKind::lowStock, QStringLiteral("rudodazaNeedsLowStock"), counted(lowStockItems),
                      std::nullopt, QStringLiteral("/inventory")});
    std::stable_sort(items.begin(), items.end(), [](const NeedsQueueItem &a, const NeedsQueueItem &b) {
        const double x = a.amount.value_or(0), y = b.amount.value_or(0);
        if (x != y)
            return x > y;
        if (needsRank(a.kind) != needsRank(b.kind))
            return needsRank(a.kind) > needsRank(b.kind);
        return static_cast<int>(a.kind) < static_cast<int>(b.kind);
    });
    return items;
}

QList<MorningBriefItem> buildMorningBrief(int declined, int longestMinutes, const std::optional<QString> &longestPatient,
                                          int lowStockItems, int recallsDue, int unconfirmed, double unscheduledValue,
                                          int unscheduledPlans)
{
    QList<MorningBriefItem> items;
    if (recallsDue > 0)
        items.append({BriefKind::recalls, QStringLiteral("rudodazaBriefRecalls"), counted(recallsDue)});
    if (declined > 0)
        items.append({BriefKind::declined, QStringLiteral("rudodazaBriefDeclined"), counted(declined)});
    if (unconfirmed > 0)
        items.append({BriefKind::unconfirmed, QStringLiteral("rudodazaBriefUnconfirmed"), counted(unconfirmed)});
    if (unscheduledValue > 0)
        items.append({BriefKind::unscheduledValue, QStringLiteral("rudodazaBriefUnscheduledValue"),
                      QVariantMap{{QStringLiteral("amount"), unscheduledValue},
                                  {QStringLiteral("count"), qint64(unscheduledPlans)}}});
    if (lowStockItems > 0)
        items.append({BriefKind::lowStock, QStringLiteral("rudodazaBriefLowStock"), counted(lowStockItems)});
    if (longestMinutes > 0 && longestPatient && !longestPatient->isEmpty())
        items.append({BriefKind::longestCase, QStringLiteral("rudodazaBriefLongestCaseTime"),
                      QVariantMap{{QStringLiteral("minutes"), qint64(longestMinutes)},
                                  {QStringLiteral("patient"), *longestPatient}}});
    if (items.isEmpty())
        return {{BriefKind::allClear, QStringLiteral("rudodazaBriefAllClear"), {}}};
    return items.mid(0, 3);
}

} // namespace orvik
