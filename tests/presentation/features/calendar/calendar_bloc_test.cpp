#include "presentation/features/calendar/bloc/calendar_bloc.h"

#include "support/test_env.h"

#include <QMap>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace orvik;

namespace {

using Kind = CalendarState::Kind;

// One hot stream per asked day, and how many listeners each has now.
struct FakeDays {
    QMap<QDate, std::shared_ptr<Broadcaster<QList<Appointment>>>> days;
    QMap<QDate, int> listening;
    QList<QDateTime> asked;
    // A cancelled listening that still delivers what was already on its way.
    bool lagging = false;

    CalendarBloc::WatchDay watch()
    {
        return [this](QDateTime date) {
            asked << date;
            auto &b = days[date.date()];
            if (!b)
                b = std::make_shared<Broadcaster<QList<Appointment>>>();
            const QDate d = date.date();
            auto inner = b->stream();
            return Stream<QList<Appointment>>([this, d, inner](auto onData, auto onError) {
                ++listening[d];
                auto sub = std::make_shared<Subscription>(inner.listen(onData, onError));
                return Subscription([this, d, sub] {
                    --listening[d];
                    if (!lagging)
                        sub->cancel();
                });
            });
        };
    }
    void push(const QDate &d, QList<Appointment> list) { days[d]->add(list); }
    void fail(const QDate &d) { days[d]->addError(std::make_exception_ptr(std::runtime_error("disk gone"))); }
};

Appointment visit(const char *id)
{
    Appointment a;
    a.id = QString::fromLatin1(id);
    return a;
}

struct Recorder {
    QList<CalendarState> states;
    explicit Recorder(CalendarBloc &bloc)
    {
        QObject::connect(&bloc, &CalendarBloc::stateChanged, [this](const CalendarState &s) { states << s; });
    }
    QList<Kind> kinds() const
    {
        QList<Kind> k;
        for (const CalendarState &s : states)
            k << s.kind;
        return k;
    }
};

const QDate kDay(2025, 6, 10);
const QDateTime kMorning(kDay, QTime(9, 0));

} // namespace

TEST(CalendarBloc, TheLiveDayAskedAgainChangesNothingAndKeepsTheFirstDate)
{
    FakeDays days;
    CalendarBloc bloc(days.watch(), kMorning);
    Recorder r(bloc);
    EXPECT_EQ(bloc.state().kind, Kind::initial);
    bloc.loadAppointmentsForDate(kMorning);
    days.push(kDay, {visit("a")});
    test::drainEvents();
    bloc.loadAppointmentsForDate(QDateTime(kDay, QTime(17, 30)));
    test::drainEvents();
    EXPECT_EQ(r.kinds(), (QList<Kind>{Kind::loading, Kind::loaded}));
    EXPECT_EQ(bloc.state().date, kMorning);
    EXPECT_EQ(days.asked.size(), 1);
    EXPECT_EQ(days.listening.value(kDay), 1);
}

TEST(CalendarBloc, TwoDaysAskedQuicklyGiveOneLoadingAndDropTheFirstDaysLateList)
{
    FakeDays days;
    CalendarBloc bloc(days.watch(), kMorning);
    Recorder r(bloc);
    const QDateTime next(kDay.addDays(1), QTime(8, 0));
    days.lagging = true;
    bloc.loadAppointmentsForDate(kMorning);
    bloc.loadAppointmentsForDate(next);
    EXPECT_EQ(days.listening.value(kDay), 0);
    days.push(kDay, {visit("late")}); // already on its way
    days.push(next.date(), {visit("b")});
    test::drainEvents();
    EXPECT_EQ(r.kinds(), (QList<Kind>{Kind::loading, Kind::loaded}));
    ASSERT_EQ(bloc.state().appointments.size(), 1);
    EXPECT_EQ(bloc.state().appointments.first().id, QStringLiteral("b"));
    EXPECT_EQ(bloc.state().date, next);
}

TEST(CalendarBloc, AnErrorOfADayNoLongerShownIsDroppedAndTheCurrentStreamStays)
{
    FakeDays days;
    CalendarBloc bloc(days.watch(), kMorning);
    Recorder r(bloc);
    bloc.loadAppointmentsForDate(kMorning);
    days.lagging = true; // the old day's failure is already on its way
    const QDateTime next(kDay.addDays(1), QTime(8, 0));
    bloc.loadAppointmentsForDate(next);
    days.fail(kDay);
    test::drainEvents();
    EXPECT_EQ(r.kinds(), (QList<Kind>{Kind::loading}));
    EXPECT_EQ(days.listening.value(next.date()), 1);
    days.push(next.date(), {});
    test::drainEvents();
    EXPECT_EQ(bloc.state().kind, Kind::loaded);
    EXPECT_TRUE(bloc.state().appointments.isEmpty());
}

TEST(CalendarBloc, AfterAnErrorTheSameDaySubscribesAgain)
{
    FakeDays days;
    CalendarBloc bloc(days.watch(), kMorning);
    Recorder r(bloc);
    bloc.loadAppointmentsForDate(kMorning);
    days.fail(kDay);
    test::drainEvents();
    ASSERT_EQ(bloc.state().kind, Kind::error);
    EXPECT_EQ(bloc.state().date, kMorning);
    EXPECT_NE(bloc.state().error, nullptr);
    EXPECT_EQ(days.listening.value(kDay), 0);
    bloc.loadAppointmentsForDate(kMorning);
    EXPECT_EQ(days.listening.value(kDay), 1);
    days.push(kDay, {visit("a")});
    test::drainEvents();
    EXPECT_EQ(r.kinds(), (QList<Kind>{Kind::loading, Kind::error, Kind::loading, Kind::loaded}));
}

TEST(CalendarBloc, EveryListOfTheDayIsANewLoadedState)
{
    FakeDays days;
    CalendarBloc bloc(days.watch(), kMorning);
    Recorder r(bloc);
    bloc.loadAppointmentsForDate(kMorning);
    days.push(kDay, {});
    days.push(kDay, {});
    days.push(kDay, {visit("a")});
    test::drainEvents();
    EXPECT_EQ(r.kinds(), (QList<Kind>{Kind::loading, Kind::loaded, Kind::loaded, Kind::loaded}));
}

TEST(CalendarBloc, NothingFollowsClose)
{
    FakeDays days;
    CalendarBloc bloc(days.watch(), kMorning);
    Recorder r(bloc);
    bloc.loadAppointmentsForDate(kMorning);
    bloc.close();
    EXPECT_EQ(days.listening.value(kDay), 0);
    days.push(kDay, {visit("a")});
    bloc.loadAppointmentsForDate(kMorning.addDays(2));
    test::drainEvents();
    EXPECT_EQ(r.kinds(), (QList<Kind>{Kind::loading}));
}
