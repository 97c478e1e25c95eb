#include "presentation/features/home/dashboard_logic.h"
#include "presentation/features/home/home_persona.h"
#include "presentation/features/home/rudodaza/data/rudodaza_home_metrics.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

const QDate kDay(2024, 5, 6); // a Monday

QDateTime at(int h, int m, int s = 0, int ms = 0)
{
    return QDateTime(kDay, QTime(h, m, s, ms));
}

RudodazaAppt visit(const char *id, const char *chair, QTime from, QTime to, const char *status = "scheduled")
{
    RudodazaAppt a;
    a.id = QString::fromLatin1(id);
    a.operatoryId = QString::fromLatin1(chair);
    a.patientId = QStringLiteral("p-") + a.id;
    a.patientName = QStringLiteral("Patient ") + a.id;
    a.start = QDateTime(kDay, from);
    a.minutes = from.secsTo(to) / 60;
    a.visitStatus = QString::fromLatin1(status);
    return a;
}

struct Span {
    QTime start;
    int minutes;
    LaneBlockStatus status;
    QString appointmentId;
    int overlap = 0;
    bool operator==(const Span &) const = default;
};

std::ostream &operator<<(std::ostream &os, const Span &s)
{
    return os << s.start.toString("HH:mm").toStdString() << "+" << s.minutes << " st" << int(s.status) << " "
              << s.appointmentId.toStdString() << " ov" << s.overlap;
}

QList<Span> spansOf(const ChairLane &lane)
{
    QList<Span> out;
    for (const LaneBlock &b : lane.blocks)
        out.append({b.start.time(), b.minutes, b.status, b.appointmentId, b.overlapCount});
    return out;
}

const QString A = QStringLiteral("a"), B = QStringLiteral("b");
constexpr auto open = LaneBlockStatus::open;
constexpr auto closed = LaneBlockStatus::closed;
constexpr auto booked = LaneBlockStatus::booked;

} // namespace

TEST(HomeMetrics, ChairLanesLayTheVisitsOutOverTheDay)
{
    const BreakSpan lunch = DayMinutes{13 * 60, 14 * 60};
    struct Row {
        const char *name;
        QList<RudodazaAppt> visits;
        BreakSpan dayBreak;
        bool closedDay;
        int dayStart, dayEnd;
        QList<Span> expected;
    };
    const QList<Row> rows{
        {"an empty chair is open, the break closed", {}, lunch, false, 8 * 60, 19 * 60,
         {{QTime(8, 0), 300, open, {}}, {QTime(13, 0), 60, closed, {}}, {QTime(14, 0), 300, open, {}}}},
        {"on a day the clinic does not work the chair is one closed stretch", {}, lunch, true, 8 * 60, 19 * 60,
         {{QTime(8, 0), 660, closed, {}}}},
        {"a visit before opening keeps its own start for its leading piece",
         {visit("a", "Op 1", QTime(8, 30), QTime(9, 30))}, {}, false, 9 * 60, 12 * 60,
         {{QTime(8, 30), 30, booked, A}, {QTime(9, 30), 150, open, {}}}},
        {"an overlapping visit starts where the first ends, both counted",
         {visit("a", "Op 1", QTime(10, 0), QTime(11, 0)), visit("b", "Op 1", QTime(10, 30), QTime(11, 30))}, {},
         false, 10 * 60, 12 * 60,
         {{QTime(10, 0), 60, booked, A, 1}, {QTime(11, 0), 30, booked, B, 1}, {QTime(11, 30), 30, open, {}}}},
        {"an inner visit splits its host",
         {visit("a", "Op 1", QTime(10, 0), QTime(11, 0)), visit("b", "Op 1", QTime(10, 15), QTime(10, 45))}, {},
         false, 10 * 60, 11 * 60,
         {{QTime(10, 0), 15, booked, A, 1}, {QTime(10, 15), 30, booked, B, 1}, {QTime(10, 45), 15, booked, A, 1}}},
        {"identical times share the slot by halves ordered by id",
         {visit("b", "Op 1", QTime(10, 0), QTime(11, 0)), visit("a", "Op 1", QTime(10, 0), QTime(11, 0))}, {},
         false, 10 * 60, 11 * 60, {{QTime(10, 0), 30, booked, A, 1}, {QTime(10, 30), 30, booked, B, 1}}},
        {"cancelled and no-show visits take no room",
         {visit("a", "Op 1", QTime(10, 0), QTime(11, 0), "cancelled"),
          visit("b", "Op 1", QTime(10, 0), QTime(11, 0), "no-show")},
         {}, false, 10 * 60, 11 * 60, {{QTime(10, 0), 60, open, {}}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QList<ChairLane> lanes = chairLanes(row.visits, row.dayBreak, at(0, 0), row.closedDay, row.dayEnd,
                                                  row.dayStart, {QStringLiteral("Op 1")});
        ASSERT_EQ(lanes.size(), 1);
        EXPECT_EQ(spansOf(lanes.first()), row.expected);
    }
}

TEST(HomeMetrics, AVisitInAnUnlistedChairOpensAClosedLaneAndTakesTimeFromTheOthers)
{
    const QList<RudodazaAppt> visits{visit("a", "Surgery", QTime(10, 0), QTime(11, 0)),
                                     visit("z", "Far", QTime(20, 0), QTime(21, 0))};
    const QList<ChairLane> lanes = chairLanes(visits, {}, at(0, 0), false, 12 * 60, 10 * 60, {QStringLiteral("Op 1")});
    ASSERT_EQ(lanes.size(), 2); // the visit wholly outside the hours opens no lane
    EXPECT_TRUE(lanes.at(1).unlisted);
    EXPECT_EQ(spansOf(lanes.at(1)), (QList<Span>{{QTime(10, 0), 60, booked, A}, {QTime(11, 0), 60, closed, {}}}));
    const auto open = openChairTime(lanes);
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open.first().first.start, at(11, 0));
    EXPECT_EQ(open.first().first.minutes, 60);
    EXPECT_EQ(open.first().second, QStringLiteral("Op 1"));
}

TEST(HomeMetrics, ScheduleGapsAreOpenStretchesOfAtLeastFifteenMinutesStillAhead)
{
    const QStringList chairs{QStringLiteral("Op 1")};
    struct Row {
        const char *name;
        QList<RudodazaAppt> visits;
        QDateTime now;
        QList<ScheduleGap> expected;
    };
    const QList<Row> rows{
        {"14 free minutes are no gap", {visit("a", "Op 1", QTime(10, 14), QTime(11, 0))}, at(9, 0), {}},
        {"15 are", {visit("a", "Op 1", QTime(10, 15), QTime(11, 0))}, at(9, 0),
         {{QStringLiteral("Op 1"), at(10, 0), 15}}},
        {"a stretch in progress counts from now", {visit("a", "Op 1", QTime(10, 45), QTime(11, 0))}, at(10, 7),
         {{QStringLiteral("Op 1"), at(10, 7), 38}}},
        {"largest first", {visit("a", "Op 1", QTime(10, 20), QTime(10, 45))}, at(9, 0),
         {{QStringLiteral("Op 1"), at(10, 0), 20}, {QStringLiteral("Op 1"), at(10, 45), 15}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(scheduleGaps(row.visits, {}, at(0, 0), 11 * 60, 10 * 60, row.now, chairs), row.expected);
    }
}

TEST(HomeMetrics, PaceWindowGreetingAndMinuteRules)
{
    const BreakSpan lunch = DayMinutes{13 * 60, 14 * 60};
    EXPECT_DOUBLE_EQ(expectedPaceNow(lunch, 19 * 60, 8 * 60, at(13, 30), 600.0), 600.0 * 300 / 600);
    EXPECT_DOUBLE_EQ(expectedPaceNow(lunch, 19 * 60, 8 * 60, at(7, 0), 600.0), 0);
    EXPECT_DOUBLE_EQ(expectedPaceNow(lunch, 19 * 60, 8 * 60, at(20, 0), 600.0), 600.0);
    EXPECT_DOUBLE_EQ(expectedPaceNow({}, 8 * 60, 8 * 60, at(10, 0), 600.0), 600.0);

    EXPECT_EQ(RibbonWindow::hours(9, 9), (RibbonWindow{540, 600}));
    EXPECT_EQ(RibbonWindow::hours(-2, 30), (RibbonWindow{0, 1440}));
    EXPECT_EQ(RibbonWindow::hours(8, 19), (RibbonWindow{480, 1140}));

    const struct {
        QTime time;
        GreetingSlot slot;
    } cases[] = {{QTime(3, 59), GreetingSlot::night},     {QTime(4, 0), GreetingSlot::morning},
                 {QTime(12, 0), GreetingSlot::noon},      {QTime(14, 0), GreetingSlot::afternoon},
                 {QTime(18, 59), GreetingSlot::evening}, {QTime(19, 0), GreetingSlot::night}};
    for (const auto &s : cases)
        EXPECT_EQ(greetingSlotFor(QDateTime(kDay, s.time)), s.slot) << s.time.toString().toStdString();

    EXPECT_EQ(durationToNextMinute(at(10, 15, 42, 250)), std::chrono::milliseconds(17750));
    EXPECT_EQ(durationToNextMinute(at(10, 15)), std::chrono::milliseconds(60000));
}

TEST(HomeMetrics, NextWeekCountsBookedMinutesInsideTheHoursLessTheBreak)
{
    const BreakSpan lunch = DayMinutes{13 * 60, 14 * 60};
    QList<RudodazaAppt> visits{visit("a", "Op 1", QTime(12, 30), QTime(14, 30)), // 60 outside the break
                               visit("b", "Op 2", QTime(7, 0), QTime(9, 0)), // 60 inside the hours
                               visit("c", "Op 1", QTime(9, 0), QTime(10, 0), "cancelled")};
    const BookedCapacity c = nextWeekBooked(visits, lunch, 19 * 60, 8 * 60, 2);
    EXPECT_DOUBLE_EQ(c.bookedMinutes, 120);
    EXPECT_DOUBLE_EQ(c.capacityMinutes, 2 * 600);
    EXPECT_DOUBLE_EQ(c.pct(), 0.1);
    EXPECT_DOUBLE_EQ(BookedCapacity{}.pct(), 0);

    visits[1].start = QDateTime(kDay.addDays(1), QTime(8, 0));
    const QList<NextWeekDay> days =
        nextWeekByDay(visits, lunch, 19 * 60, 8 * 60, {at(0, 0), QDateTime(kDay.addDays(1), QTime(0, 0))}, 2);
    ASSERT_EQ(days.size(), 2);
    EXPECT_DOUBLE_EQ(days.at(0).booked.bookedMinutes, 60);
    EXPECT_DOUBLE_EQ(days.at(1).booked.bookedMinutes, 120);
}

TEST(HomeMetrics, UpNextKeepsOnSiteVisitsFirstAndThoseOfTheLastHour)
{
    const auto board = [](const char *id, QTime start, const char *status) {
        TodayAppointment t;
        t.id = QString::fromLatin1(id);
        t.startTime = QDateTime(kDay, start);
        t.status = QString::fromLatin1(status);
        return t;
    };
    const QList<TodayAppointment> day{board("late", QTime(8, 55), "Scheduled"),
                                      board("recent", QTime(9, 5), "Scheduled"),
                                      board("later", QTime(11, 0), "Scheduled"),
                                      board("seated", QTime(10, 30), "Seated"),
                                      board("done", QTime(9, 30), "Completed"),
                                      board("here", QTime(8, 0), "arrived"),
                                      board("more", QTime(12, 0), "Scheduled")};
    QStringList ids;
    for (const TodayAppointment &t : DashboardLogic::upNext(day, at(10, 0)))
        ids << t.id;
    EXPECT_EQ(ids, (QStringList{"here", "seated", "recent", "later"}));
}

TEST(HomeMetrics, NeedsQueueOrdersByAmountThenRankThenKind)
{
    const QList<ScheduleGap> twoGaps{{QStringLiteral("Op 1"), QDateTime(QDate(2024, 5, 6), QTime(14, 30)), 20},
                                     {QStringLiteral("Op 2"), at(16, 0), 15}};
    struct Row {
        const char *name;
        QList<NeedsQueueItem> queue;
        QList<NeedsKind> kinds;
    };
    const QList<Row> rows{
        {"nothing gives nothing", buildNeedsQueue(0, 0, 0, {}, 0, 0, 0, 0), {}},
        {"past-due 15,000 before unscheduled 12,000", buildNeedsQueue(0, 0, 0, {}, 3, 2, 15000, 12000),
         {NeedsKind::overdueBalance, NeedsKind::unscheduledTreatment}},
        {"equal amounts keep the kind order", buildNeedsQueue(0, 0, 0, {}, 3, 2, 500, 500),
         {NeedsKind::unscheduledTreatment, NeedsKind::overdueBalance}},
        {"without money: chair time, lab, stock, balances", buildNeedsQueue(4, 2, 1, twoGaps, 0, 0, 0, 0),
         {NeedsKind::scheduleGap, NeedsKind::labCase, NeedsKind::lowStock, NeedsKind::balancesOwed}},
        {"a single 25 minute gap is none",
         buildNeedsQueue(0, 0, 0, {{QStringLiteral("Op 1"), at(10, 0), 25}}, 0, 0, 0, 0), {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QList<NeedsKind> kinds;
        for (const NeedsQueueItem &item : row.queue)
            kinds << item.kind;
        EXPECT_EQ(kinds, row.kinds);
    }
    const QList<NeedsQueueItem> gaps = buildNeedsQueue(0, 0, 0, twoGaps, 0, 0, 0, 0);
    ASSERT_EQ(gaps.size(), 1);
    EXPECT_EQ(gaps.first().args.value("gaps").toInt(), 2);
    EXPECT_EQ(gaps.first().args.value("minutes").toInt(), 35);
    EXPECT_EQ(gaps.first().args.value("largestMinutes").toInt(), 20);
    EXPECT_EQ(gaps.first().route, QStringLiteral("/waitlist?slot=2024-05-06T14%3A30%3A00.000"));
    EXPECT_EQ(gaps.first().amount, std::nullopt);
}

TEST(HomeMetrics, MorningBriefKeepsTheFirstThreeLinesAndOtherwiseSaysAllClear)
{
    const auto kinds = [](const QList<MorningBriefItem> &items) {
        QList<BriefKind> out;
        for (const MorningBriefItem &i : items)
            out << i.kind;
        return out;
    };
    EXPECT_EQ(kinds(buildMorningBrief(2, 0, std::nullopt, 4, 1, 3, 0, 0)),
              (QList<BriefKind>{BriefKind::recalls, BriefKind::declined, BriefKind::unconfirmed}));
    EXPECT_EQ(kinds(buildMorningBrief(0, 90, QString(), 0, 0, 0, 0, 0)), (QList<BriefKind>{BriefKind::allClear}));
    EXPECT_EQ(kinds(buildMorningBrief(0, 90, QStringLiteral("Sara"), 0, 0, 0, 2500, 2)),
              (QList<BriefKind>{BriefKind::unscheduledValue, BriefKind::longestCase}));
    const QList<MorningBriefItem> clear = buildMorningBrief(0, 0, std::nullopt, 0, 0, 0, 0, 0);
    ASSERT_EQ(clear.size(), 1);
    EXPECT_EQ(clear.first().messageKey, QStringLiteral("rudodazaBriefAllClear"));
    EXPECT_TRUE(clear.first().args.isEmpty());
}

TEST(HomePersona, LabFirstThenOwnersThenCliniciansThenTheFrontDesk)
{
    EXPECT_EQ(homePersonaFor(true, false, UserRole::lab), HomePersona::lab);
    EXPECT_EQ(homePersonaFor(false, false, UserRole::manager), HomePersona::owner);
    EXPECT_EQ(homePersonaFor(true, true, UserRole::receptionist), HomePersona::owner);
    EXPECT_EQ(homePersonaFor(false, true, UserRole::receptionist), HomePersona::clinician);
    EXPECT_EQ(homePersonaFor(false, false, UserRole::dentist), HomePersona::clinician);
    EXPECT_EQ(homePersonaFor(false, false, UserRole::assistant), HomePersona::frontDesk);
}
