#pragma once

#include "domain/use_cases/billing/ar_aging.h"
#include "domain/use_cases/schedule/clinic_day.h"
#include "presentation/shared/kit/time_axis_rule.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <chrono>
#include <cstdint>
#include <optional>
#include <utility>

// The home dashboard's day figures: pure computations over today's and next week's appointments, the clinic's
// hours, break and chairs, and the present time. They read nothing and keep nothing; every record is a value
// without texts (kinds, numbers, message keys and their arguments), which the presenter turns into words.
namespace orvik {

using BreakSpan = std::optional<DayMinutes>;

// One appointment as the figures see it.
struct RudodazaAppt {
    QString id;
    QString operatoryId;
    QString patientId;
    QDateTime start;
    int minutes = 0; // booked length, never negative
    QString visitStatus; // as stored
    QString patientName;
    std::optional<std::uint32_t> providerColor;

    bool operator==(const RudodazaAppt &) const = default;
};

// The occupied statuses come first: an index up to 2 is booked time.
enum class LaneBlockStatus { booked, inChair, completed, open, closed };

inline bool isOccupied(LaneBlockStatus status)
{
    return static_cast<int>(status) <= static_cast<int>(LaneBlockStatus::completed);
}

// One stretch of a chair's day.
struct LaneBlock {
    QDateTime start;
    int minutes = 0;
    LaneBlockStatus status = LaneBlockStatus::open;
    QString appointmentId;
    QString patientId;
    QString patientName;
    std::optional<std::uint32_t> providerColor;
    int overlapCount = 0; // other visits of the same chair overlapping this one

    bool operator==(const LaneBlock &) const = default;
};

// One chair's row of the day ribbon: its blocks follow one another from the day's start to its end.
struct ChairLane {
    QString operatoryId;
    QList<LaneBlock> blocks;
    bool unlisted = false; // not a configured chair: there only because visits are booked in it

    bool operator==(const ChairLane &) const = default;
};

// Open chair time still ahead today.
struct ScheduleGap {
    QString operatoryId;
    QDateTime start;
    int minutes = 0;

    bool operator==(const ScheduleGap &) const = default;
};

struct BookedCapacity {
    double bookedMinutes = 0;
    double capacityMinutes = 0;

    // Booked over capacity, 0..1; 0 without capacity.
    double pct() const;
    static BookedCapacity sum(const QList<BookedCapacity> &list);
    bool operator==(const BookedCapacity &) const = default;
};

struct NextWeekDay {
    QDateTime day; // local midnight
    BookedCapacity booked;

    bool operator==(const NextWeekDay &) const = default;
};

struct MonthPoint {
    int year = 0;
    int month = 0;
    double production = 0;
    double collections = 0;

    bool operator==(const MonthPoint &) const = default;
};

struct UpNextItem {
    QString appointmentId;
    QString patientId;
    QString patientName;
    QDateTime start;
    QString visitStatus;
    std::optional<QString> providerName;
    std::optional<QString> confirmationStatus;

    bool operator==(const UpNextItem &) const = default;
};

enum class GreetingSlot { morning, noon, afternoon, evening, night };

// Hour × 60 + minute of the local time.
int minuteOfDay(const QDateTime &time);

// One lane per configured chair in their order, then a lane per other chair that has a visit within the day's
// hours; cancelled and no-show visits take no room. A closed day (or an unlisted chair) has closed unbooked time;
// otherwise unbooked time is open, with the break closed.
QList<ChairLane> chairLanes(const QList<RudodazaAppt> &appointments, const BreakSpan &dayBreak, const QDateTime &today,
                            bool closed, int dayEnd, int dayStart, const QStringList &operatories);
// The open stretches of every lane, less the time that visits in unlisted chairs take, each with its chair.
QList<std::pair<LaneBlock, QString>> openChairTime(const QList<ChairLane> &lanes);
int remainingOpenMinutes(const QDateTime &start, int minutes, const QDateTime &now);
// Open stretches of 15 minutes or more still ahead, largest first.
QList<ScheduleGap> scheduleGaps(const QList<RudodazaAppt> &appointments, const BreakSpan &dayBreak,
                                const QDateTime &today, int dayEnd, int dayStart, const QDateTime &now,
                                const QStringList &operatories);
// The production expected by now: the goal spread over the working minutes, flat during the break.
double expectedPaceNow(const BreakSpan &dayBreak, int dayEnd, int dayStart, const QDateTime &now, double goal);
BookedCapacity nextWeekBooked(const QList<RudodazaAppt> &appointments, const BreakSpan &dayBreak, int dayEnd,
                              int dayStart, int operatoryCount);
QList<NextWeekDay> nextWeekByDay(const QList<RudodazaAppt> &appointments, const BreakSpan &dayBreak, int dayEnd,
                                 int dayStart, const QList<QDateTime> &days, int operatoryCount);
GreetingSlot greetingSlotFor(const QDateTime &time);
// What is left of the present minute (a whole minute on the minute itself).
std::chrono::milliseconds durationToNextMinute(const QDateTime &time);
// The whole total in the first band, unaged.
ArAging arAging(const QDateTime &now, double totalOutstanding);
bool sameCalendarDay(const QDateTime &a, const QDateTime &b);
// Local midnight of the day `days` after the time's own day.
QDateTime localDayStart(const QDateTime &time, int days = 0);

// --- the needs queue and the morning brief ---

enum class NeedsKind { unscheduledTreatment, overdueBalance, balancesOwed, scheduleGap, labCase, lowStock };
enum class BriefKind { recalls, declined, unconfirmed, unscheduledValue, lowStock, longestCase, allClear };

struct NeedsQueueItem {
    NeedsKind kind = NeedsKind::lowStock;
    QString messageKey;
    QVariantMap args; // the numbers its text needs
    std::optional<double> amount; // the money at stake
    QString route;

    bool operator==(const NeedsQueueItem &) const = default;
};

struct MorningBriefItem {
    BriefKind kind = BriefKind::allClear;
    QString messageKey;
    QVariantMap args;

    bool operator==(const MorningBriefItem &) const = default;
};

// What needs the staff today, money at stake first, then open chair time, lab cases, low stock and balances.
QList<NeedsQueueItem> buildNeedsQueue(int owingPatients, int labCasesDue, int lowStockItems,
                                      const QList<ScheduleGap> &gaps, int pastDueCount, int unscheduledPlans,
                                      double pastDueTotal, double unscheduledValue);
// "/waitlist?slot=" and the local time in ISO 8601 (milliseconds, no zone), encoded as a query component.
QString waitlistSlotRoute(const QDateTime &time);
// One to three short facts; the all-clear line when there is nothing to say.
QList<MorningBriefItem> buildMorningBrief(int declined, int longestMinutes, const std::optional<QString> &longestPatient,
                                          int lowStockItems, int recallsDue, int unconfirmed, double unscheduledValue,
                                          int unscheduledPlans);

} // namespace orvik
