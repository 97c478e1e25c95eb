#include "presentation/features/today/rules/today_view_model.h"

#include "l10n/app_localizations.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace std::chrono_literals;

namespace orvik {
namespace {

const QDateTime kNoon(QDate(2026, 3, 10), QTime(12, 0));

TodayAppointment visit(QString status, QDateTime start = kNoon, QString confirmation = QStringLiteral("unconfirmed"),
                       std::optional<QDateTime> arrivedAt = std::nullopt)
{
    TodayAppointment a;
    a.id = QStringLiteral("a-") + status + start.toString(QStringLiteral("hhmmss"));
    a.patientId = QStringLiteral("p1");
    a.patientName = QStringLiteral("Sara Ahmadi");
    a.operatoryId = QStringLiteral("Op 1");
    a.status = status;
    a.visitStatus = status;
    a.startTime = start;
    a.confirmationStatus = confirmation;
    a.arrivedAt = arrivedAt;
    return a;
}

TodayBoard boardOf(QList<TodayAppointment> visits)
{
    TodayBoard board;
    board.date = QDateTime(kNoon.date(), QTime(0, 0));
    board.appointments = std::move(visits);
    return board;
}

TEST(TodayViewPulse, BoardsGiveTheirCountsWaitAndHeadline)
{
    struct Row {
        const char *name;
        QList<TodayAppointment> visits;
        DayPulse expected;
        DayHeadline headline;
        bool complete;
        bool waitLong;
    };
    const QDateTime in3h = kNoon.addSecs(3 * 3600);
    const std::vector<Row> rows{
        {"an empty board", {}, {}, DayHeadline::noneScheduled, false, false},
        {"every visit missed or cancelled",
         {visit(QStringLiteral("no_show")), visit(QStringLiteral("cancelled"))},
         {.total = 2},
         DayHeadline::allFellThrough,
         false,
         false},
        {"one cancelled, two completed",
         {visit(QStringLiteral("cancelled")), visit(QStringLiteral("completed")), visit(QStringLiteral("completed"))},
         {.total = 3, .booked = 2, .seen = 2},
         DayHeadline::complete,
         true,
         false},
        {"a declined patient hours ahead is not arriving",
         {visit(QStringLiteral("scheduled"), in3h, QStringLiteral("declined"))},
         {.total = 1, .booked = 1, .notArrived = 1},
         DayHeadline::progress,
         false,
         false},
        {"started 29 min 59 s ago is still to come",
         {visit(QStringLiteral("scheduled"), kNoon.addSecs(-(29 * 60 + 59)))},
         {.total = 1, .booked = 1, .stillToCome = 1},
         DayHeadline::progress,
         false,
         false},
        {"started 30 min ago is not arriving",
         {visit(QStringLiteral("confirmed"), kNoon.addSecs(-30 * 60))},
         {.total = 1, .booked = 1, .notArrived = 1},
         DayHeadline::progress,
         false,
         false},
        {"checked_in and seated are waiting and in chair",
         {visit(QStringLiteral("checked_in")), visit(QStringLiteral("seated"))},
         {.total = 2, .booked = 2, .inChair = 1, .waiting = 1},
         DayHeadline::progress,
         false,
         false},
        {"arrived without a time waits without a wait",
         {visit(QStringLiteral("arrived"))},
         {.total = 1, .booked = 1, .waiting = 1},
         DayHeadline::progress,
         false,
         false},
        {"arrived 14 min 59 s ago",
         {visit(QStringLiteral("arrived"), kNoon, {}, kNoon.addSecs(-(14 * 60 + 59)))},
         {.total = 1, .booked = 1, .waiting = 1, .longestWait = 899s},
         DayHeadline::progress,
         false,
         false},
        {"arrived 15 min 0 s ago, another 2 min ago",
         {visit(QStringLiteral("arrived"), kNoon, {}, kNoon.addSecs(-2 * 60)),
          visit(QStringLiteral("arrived"), kNoon, {}, kNoon.addSecs(-15 * 60))},
         {.total = 2, .booked = 2, .waiting = 2, .longestWait = 900s},
         DayHeadline::progress,
         false,
         true},
        {"in chair no longer waits, an arrival in the future adds nothing",
         {visit(QStringLiteral("in_chair"), kNoon, {}, kNoon.addSecs(-40 * 60)),
          visit(QStringLiteral("arrived"), kNoon, {}, kNoon.addSecs(60))},
         {.total = 2, .booked = 2, .inChair = 1, .waiting = 1},
         DayHeadline::progress,
         false,
         false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const DayPulse pulse = TodayView::pulse(boardOf(row.visits), kNoon);
        EXPECT_EQ(pulse, row.expected);
        EXPECT_EQ(pulse.headline(), row.headline);
        EXPECT_EQ(pulse.isComplete(), row.complete);
        EXPECT_EQ(pulse.waitIsLong(), row.waitLong);
        EXPECT_EQ(pulse.booked, pulse.seen + pulse.inChair + pulse.waiting + pulse.stillToCome + pulse.notArrived);
    }
}

TEST(TodayViewPulse, HeadlinesReadInBothLanguages)
{
    struct Row {
        const char *language;
        DayPulse pulse;
        QString expected;
    };
    const std::vector<Row> rows{
        {"en", {}, QStringLiteral("Nothing scheduled today")},
        {"fa", {}, QStringLiteral("برای امروز نوبتی ثبت نشده")},
        {"en", {.total = 1}, QStringLiteral("Every visit today was cancelled or missed")},
        {"fa", {.total = 1}, QStringLiteral("همهٔ نوبت\u200Cهای امروز لغو شده یا ازدست\u200Cرفته\u200Cاند")},
        {"en", {.total = 2, .booked = 2, .seen = 2}, QStringLiteral("Day complete")},
        {"fa", {.total = 2, .booked = 2, .seen = 2}, QStringLiteral("کارِ امروز تمام شد")},
        {"en", {.total = 5, .booked = 5, .seen = 2, .stillToCome = 3}, QStringLiteral("2 of 5 seen")},
        {"fa", {.total = 5, .booked = 5, .seen = 2, .stillToCome = 3}, QStringLiteral("۲ از ۵ ویزیت شد")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.language);
        const auto texts = lookupAppLocalizations(QLocale(QString::fromLatin1(row.language)));
        EXPECT_EQ(dayHeadlineText(*texts, row.pulse), row.expected);
    }
}

QList<TodayAlertKey> keysOf(const QList<TodayAlert> &alerts)
{
    QList<TodayAlertKey> keys;
    for (const TodayAlert &alert : alerts)
        keys.append(alert.key);
    return keys;
}

TEST(TodayViewAlerts, OrderAndAccessDecideWhatShows)
{
    using K = TodayAlertKey;
    TodayBoard dueToday = boardOf({});
    dueToday.remindersDueToday = 3;
    TodayBoard busy = boardOf({});
    busy.overdueReminders = 1;
    busy.lowStockItems = 2;
    busy.urgentRequests = 4;
    busy.waitingRequests = 5;
    busy.labCasesDue = 1;
    TodayBoard stockAndLab = boardOf({});
    stockAndLab.lowStockItems = 7;
    stockAndLab.labCasesDue = 2;
    const auto everything = [](const QString &) { return true; };
    const auto noStockNorLab = [](const QString &l) {
        return l != QStringLiteral("/inventory") && l != QStringLiteral("/lab-cases-due");
    };
    struct Row {
        const char *name;
        TodayBoard board;
        TodayView::LocationCheck allows;
        QList<TodayAlertKey> expected;
        bool allClear;
    };
    const std::vector<Row> rows{
        {"due today first, then every empty one in table order",
         dueToday,
         everything,
         {K::remindersDueToday, K::overdueReminders, K::urgentRequests, K::unconfirmedSoon, K::recallsDue,
          K::insuranceExpiring, K::waitingRequests, K::labCasesDue, K::lowStockItems, K::birthdaysSoon},
         false},
        {"urgent ones with a count lead, then the others with a count",
         busy,
         everything,
         {K::overdueReminders, K::urgentRequests, K::waitingRequests, K::labCasesDue, K::lowStockItems,
          K::remindersDueToday, K::unconfirmedSoon, K::recallsDue, K::insuranceExpiring, K::birthdaysSoon},
         false},
        {"pages the member may not open are dropped and their counts ignored",
         stockAndLab,
         noStockNorLab,
         {K::overdueReminders, K::urgentRequests, K::remindersDueToday, K::unconfirmedSoon, K::recallsDue,
          K::insuranceExpiring, K::waitingRequests, K::birthdaysSoon},
         true},
        {"no page allowed at all", stockAndLab, [](const QString &) { return false; }, {}, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(keysOf(TodayView::alerts(row.board, row.allows)), row.expected);
        EXPECT_EQ(TodayView::allClear(row.board, row.allows), row.allClear);
    }
}

TEST(TodayViewAlerts, EachAlertCarriesItsRouteAndKind)
{
    TodayBoard board = boardOf({});
    board.insuranceExpiring = 2;
    const QList<TodayAlert> alerts = TodayView::alerts(board, [](const QString &) { return true; });
    ASSERT_FALSE(alerts.isEmpty());
    EXPECT_EQ(alerts.first(), (TodayAlert{TodayAlertKey::insuranceExpiring, 2,
                                          QStringLiteral("/patients/:id/insurance"), true, false}));
    const auto urgent = std::find_if(alerts.begin(), alerts.end(),
                                     [](const TodayAlert &a) { return a.key == TodayAlertKey::urgentRequests; });
    ASSERT_NE(urgent, alerts.end());
    EXPECT_EQ(*urgent, (TodayAlert{TodayAlertKey::urgentRequests, 0, QStringLiteral("/waitlist"), false, true}));
}

TEST(TodayViewSchedule, NowLineFallsBeforeTheFirstVisitAhead)
{
    const QDate day(2026, 3, 10);
    const QList<TodayAppointment> schedule = TodayView::schedule(boardOf(
        {visit(QStringLiteral("scheduled"), QDateTime(day, QTime(11, 0))),
         visit(QStringLiteral("scheduled"), QDateTime(day, QTime(9, 0))),
         visit(QStringLiteral("scheduled"), QDateTime(day, QTime(10, 0)))}));
    ASSERT_EQ(schedule.size(), 3);
    EXPECT_EQ(schedule.at(0).startTime.time(), QTime(9, 0));
    EXPECT_EQ(schedule.at(2).startTime.time(), QTime(11, 0));
    struct Row {
        QTime now;
        int index;
        bool shows;
    };
    const std::vector<Row> rows{
        {QTime(10, 0), 2, true}, {QTime(8, 0), 0, false}, {QTime(11, 30), 3, false}, {QTime(9, 30), 1, true}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.now.toString().toStdString());
        const QDateTime now(day, row.now);
        EXPECT_EQ(TodayView::nowLineIndex(schedule, now), row.index);
        EXPECT_EQ(TodayView::showsNowLine(schedule, now), row.shows);
    }
    const QList<TodayAppointment> one{visit(QStringLiteral("scheduled"), QDateTime(day, QTime(9, 0)))};
    EXPECT_FALSE(TodayView::showsNowLine(one, QDateTime(day, QTime(9, 30))));
}

TEST(TodayViewSchedule, DayRollsOverOnlyAcrossADate)
{
    struct Row {
        const char *name;
        QDateTime opened;
        QDateTime now;
        bool rolled;
    };
    const std::vector<Row> rows{
        {"00:01 and 23:59 of one date", QDateTime(QDate(2026, 3, 10), QTime(0, 1)),
         QDateTime(QDate(2026, 3, 10), QTime(23, 59)), false},
        {"23:59 to 00:00 of the next date", QDateTime(QDate(2026, 3, 10), QTime(23, 59)),
         QDateTime(QDate(2026, 3, 11), QTime(0, 0)), true},
        {"across a year's end", QDateTime(QDate(2026, 12, 31), QTime(23, 59)),
         QDateTime(QDate(2027, 1, 1), QTime(0, 0)), true},
        {"the same day and month a year apart", QDateTime(QDate(2026, 3, 10), QTime(9, 0)),
         QDateTime(QDate(2027, 3, 10), QTime(9, 0)), true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TodayView::dayRolledOver(row.opened, row.now), row.rolled);
    }
}

} // namespace
} // namespace orvik
