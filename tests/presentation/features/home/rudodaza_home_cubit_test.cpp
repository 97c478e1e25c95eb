#include "core/async/fire_and_forget.h"
#include "core/logging/app_logger.h"
#include "presentation/features/home/rudodaza/data/rudodaza_home_cubit.h"
#include "presentation/features/home/home_fakes.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace orvik;
using namespace std::chrono_literals;

using namespace orvik::homefakes;

namespace {

int logged(const QString &text)
{
    int n = 0;
    for (const QString &line : AppLogger::recentLines())
        if (line.contains(text))
            ++n;
    return n;
}

// Lets what the clock woke up run.
void passTime(FakeClock &clock, std::chrono::milliseconds by)
{
    clock.advance(by);
    test::drainEvents();
}

} // namespace

TEST(RudodazaHomeCubit, AFailedBoardReadIsLeftEmptyFirstAndKeepsTheLastFiguresLaterThatDay)
{
    FakeHome home;
    home.boardFails = true;
    home.board.unconfirmedSoon = 5;
    home.board.declinedSoon = 2;
    RudodazaHomeCubit cubit(home.actions(), false);
    test::run(cubit.load(QStringLiteral("Ruvo")));
    EXPECT_FALSE(cubit.state().loading);
    EXPECT_EQ(cubit.state().unconfirmedCount, 0);
    EXPECT_EQ(logged(QStringLiteral("home read \"today board\" failed — section left empty")), 1);

    home.boardFails = false;
    home.tables.add({QStringLiteral("appointments")});
    passTime(home.clock, 350ms);
    EXPECT_EQ(cubit.state().unconfirmedCount, 3); // declined ones are not unconfirmed
    EXPECT_EQ(cubit.state().declinedCount, 2);

    home.boardFails = true;
    home.tables.add({QStringLiteral("appointments")});
    passTime(home.clock, 350ms);
    EXPECT_EQ(logged(QStringLiteral("home read \"today board\" failed — keeping the last figures")), 1);
    EXPECT_EQ(cubit.state().unconfirmedCount, 3);
    EXPECT_EQ(cubit.state().greetingName, QStringLiteral("Ruvo"));
}

TEST(RudodazaHomeCubit, ANextWeekReadSilentForFourSecondsIsLoggedAndLeavesNoNextWeek)
{
    FakeHome home;
    home.nextWeekSilent = true;
    RudodazaHomeCubit cubit(home.actions(), false);
    fireAndForget(cubit.load(std::nullopt), QStringLiteral("test"), QStringLiteral("load"));
    test::drainEvents();
    EXPECT_TRUE(cubit.state().loading);
    passTime(home.clock, 3999ms);
    EXPECT_TRUE(cubit.state().loading);
    passTime(home.clock, 1ms);
    EXPECT_FALSE(cubit.state().loading);
    EXPECT_FALSE(cubit.state().hasNextWeek);
    EXPECT_EQ(logged(QStringLiteral("home read \"next week\" failed")), 1);
    EXPECT_EQ(cubit.state().greetingName, QStringLiteral("Lotus Dental")); // no name given: the clinic's
}

TEST(RudodazaHomeCubit, ABurstOfChangesReadsOnceAndNotWhileAnotherPageCoversTheHome)
{
    struct Row {
        const char *name;
        bool covered;
        int readsAfterBurst;
        int readsWhenShownAgain;
    };
    for (const Row &row : {Row{"shown: one read 350 ms after the last change", false, 1, 1},
                           Row{"covered: none until shown again, then one", true, 0, 1}}) {
        SCOPED_TRACE(row.name);
        FakeHome home;
        RudodazaHomeCubit cubit(home.actions(), false);
        test::run(cubit.load(std::nullopt));
        const int before = home.boardReads;
        if (row.covered)
            test::run(cubit.setRouteCurrent(false));
        for (int i = 0; i < 10; ++i) {
            home.tables.add({QStringLiteral("appointments")});
            passTime(home.clock, 30ms);
        }
        passTime(home.clock, 349ms);
        EXPECT_EQ(home.boardReads - before, row.covered ? 0 : 1);
        passTime(home.clock, 1000ms);
        EXPECT_EQ(home.boardReads - before, row.readsAfterBurst);
        test::run(cubit.setRouteCurrent(true));
        test::drainEvents();
        EXPECT_EQ(home.boardReads - before, row.readsAfterBurst + (row.covered ? row.readsWhenShownAgain : 0));
    }
}

TEST(RudodazaHomeCubit, TicksReDeriveOnTheSameDayAndReadAgainAfterMidnight)
{
    FakeHome home;
    home.clock.setNow(localAt(kMonday, 23, 58, 30).toUTC());
    RudodazaHomeCubit cubit(home.actions(), false);
    test::run(cubit.load(std::nullopt));
    EXPECT_EQ(home.boardReads, 1);
    int emitted = 0;
    QObject::connect(&cubit, &RudodazaHomeCubit::stateChanged, [&] { ++emitted; });

    passTime(home.clock, 30s); // 23:59: the same day, no read
    EXPECT_EQ(home.boardReads, 1);
    EXPECT_EQ(emitted, 1);
    EXPECT_EQ(cubit.state().now, std::optional<QDateTime>(localAt(kMonday, 23, 59)));

    passTime(home.clock, 60s); // 00:00 of Tuesday: everything again
    EXPECT_EQ(home.boardReads, 2);
    EXPECT_EQ(home.appointmentReads, 2);
    EXPECT_EQ(cubit.state().now, std::optional<QDateTime>(localAt(kMonday.addDays(1), 0, 0)));

    // a derive at the same minute with the same inputs changes nothing and tells nobody
    const int now = emitted;
    test::run(cubit.tick());
    EXPECT_EQ(emitted, now);
}

TEST(RudodazaHomeCubit, ALanguageSwitchReadsAgainAndNeverKeepsAnalyticsOfTheOtherCalendar)
{
    FakeHome home;
    home.analytics.productionMtd = 4200;
    RudodazaHomeCubit cubit(home.actions(), false);
    test::run(cubit.load(std::nullopt));
    EXPECT_DOUBLE_EQ(cubit.state().productionMtd, 4200);

    home.analyticsFails = true;
    cubit.useCalendar(true);
    passTime(home.clock, 350ms);
    EXPECT_EQ(home.analyticsCalendars, (QList<bool>{false, true}));
    EXPECT_DOUBLE_EQ(cubit.state().productionMtd, 0); // the Gregorian figures are not kept for Jalali months
    EXPECT_EQ(logged(QStringLiteral("home read \"analytics\" failed — section left empty")), 1);
}

TEST(RudodazaHomeCubit, AFailingDeriveIsLoggedOnceAndEmitsTheErrorStateEachTime)
{
    FakeHome home;
    RudodazaHomeCubit cubit(home.actions(), false);
    test::run(cubit.load(std::nullopt));
    ASSERT_FALSE(cubit.state().error);
    int emitted = 0;
    QObject::connect(&cubit, &RudodazaHomeCubit::stateChanged, [&] { ++emitted; });
    home.configThrows = true;
    test::run(cubit.tick());
    test::run(cubit.tick());
    EXPECT_EQ(cubit.state().error, std::optional<QString>(kHomeLoadFailed));
    EXPECT_FALSE(cubit.state().loading);
    EXPECT_EQ(emitted, 2);
    EXPECT_EQ(logged(QStringLiteral("home figures could not be derived")), 1);
}

TEST(RudodazaHomeCubit, OwnProductionIsForProvidersWithoutTheClinicsFigures)
{
    struct Row {
        const char *name;
        bool reporting;
        std::optional<QString> provider;
        std::optional<double> expected;
    };
    for (const Row &row : {Row{"the clinic's figures instead", true, QStringLiteral("dr-1"), std::nullopt},
                           Row{"a provider without charges today", false, QStringLiteral("dr-1"), 0.0},
                           Row{"a provider with charges", false, QStringLiteral("dr-2"), 350.0},
                           Row{"no provider id", false, std::nullopt, std::nullopt}}) {
        SCOPED_TRACE(row.name);
        FakeHome home;
        home.reporting = row.reporting;
        home.provider = row.provider;
        home.production = {{QStringLiteral("dr-2"), QStringLiteral("Dr Two"), 350, 2, false}};
        RudodazaHomeCubit cubit(home.actions(), false);
        test::run(cubit.load(std::nullopt));
        EXPECT_EQ(cubit.state().ownProductionToday, row.expected);
    }
}

TEST(RudodazaHomeCubit, TheDerivedStateFollowsTheStoresAndTheGoal)
{
    FakeHome home;
    home.analytics.productionToday = 600;
    TodayAppointment seated;
    seated.id = QStringLiteral("a");
    seated.patientId = QStringLiteral("p-a");
    seated.patientName = QStringLiteral("Sara a");
    seated.startTime = localAt(kMonday, 9, 30);
    seated.status = QStringLiteral("Seated");
    seated.visitStatus = QStringLiteral("in_chair");
    home.board.appointments = {seated};
    RudodazaHomeCubit cubit(home.actions(), false);
    test::run(cubit.load(std::nullopt));
    const RudodazaHomeState &s = cubit.state();
    EXPECT_EQ(s.inChairCount, 1);
    EXPECT_EQ(s.visitCount, 1);
    ASSERT_EQ(s.upNext.size(), 1);
    ASSERT_EQ(s.lanes.size(), 1);
    EXPECT_EQ(s.lanes.first().blocks.at(1).patientName, QStringLiteral("Sara a"));
    EXPECT_DOUBLE_EQ(s.productionProgress(), 0.6);
    // at 10:00 of a day of 8 to 19, 120 of 660 working minutes are behind us
    EXPECT_NEAR(s.paceGap, 600 - 1000.0 * 120 / 660, 1e-9);
    EXPECT_TRUE(s.hasNextWeek);
    EXPECT_EQ(s.nextWeekDays.size(), 7);
}
