#include "presentation/features/calendar/bloc/appointment_form_bloc.h"

#include "core/errors/refusals.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <map>

using namespace orvik;

namespace {

const QDateTime kNow(QDate(2026, 3, 1), QTime(9, 0));

// The stores and reminder automation as the form's holder sees them, writing into maps.
struct FakeSchedule {
    std::map<QString, Appointment> appointments;
    std::map<QString, AppointmentSeries> series;
    QStringList reminded; // visit id and status told to reminder automation
    QStringList deleted;
    QList<Patient> patients;
    bool canWrite = true;
    int failSaveAt = -1; // the n-th save (from 0) throws
    int saves = 0;
    int ids = 0;

    AppointmentFormActions actions()
    {
        AppointmentFormActions a;
        a.allPatients = [this]() -> QCoro::Task<QList<Patient>> { co_return patients; };
        a.saveAppointment = [this](Appointment value) -> QCoro::Task<> {
            if (saves++ == failSaveAt)
                throw std::runtime_error("disk full");
            appointments[value.id] = value;
            co_return;
        };
        a.appointmentsForSeries = [this](QString seriesId) -> QCoro::Task<QList<Appointment>> {
            QList<Appointment> out;
            for (const auto &[id, v] : appointments)
                if (v.seriesId == seriesId)
                    out << v;
            std::sort(out.begin(), out.end(), [](auto &x, auto &y) { return x.startTime < y.startTime; });
            co_return out;
        };
        a.deleteAppointment = [this](QString id) -> QCoro::Task<> {
            deleted << id;
            appointments.erase(id);
            co_return;
        };
        a.createSeries = [this](AppointmentSeries s) -> QCoro::Task<> {
            series[s.id] = s;
            co_return;
        };
        a.deleteSeries = [this](QString id) -> QCoro::Task<> {
            series.erase(id);
            co_return;
        };
        a.remind = [this](Appointment v, bool, int, std::optional<QString>, std::optional<QString> name) -> QCoro::Task<> {
            reminded << v.id + "|" + v.visitStatus + "|" + name.value_or("-");
            co_return;
        };
        a.canWrite = [this] { return canWrite; };
        a.reminderLeadDays = [] { return 1; };
        a.newId = [this] { return QStringLiteral("id%1").arg(++ids); };
        a.now = [] { return kNow; };
        return a;
    }
};

SaveAppointment booking(QDateTime start, int minutes)
{
    SaveAppointment e;
    e.patientId = "p1";
    e.start = start;
    e.end = start.addSecs(minutes * 60);
    e.operatoryId = "Op 1";
    e.notes = "   ";
    e.status = "Scheduled";
    e.providerId = QStringLiteral("dr-1");
    return e;
}

SaveAppointment weekly(int count)
{
    SaveAppointment e = booking(QDateTime(QDate(2026, 3, 2), QTime(10, 0)), 60);
    e.frequency = QStringLiteral("weekly");
    e.count = count;
    return e;
}

} // namespace

TEST(AppointmentFormBloc, LoadsThePatientsAndKeepsThemWhenAReadFails)
{
    FakeSchedule s;
    Patient p;
    p.id = "p1";
    p.firstName = "Sara";
    p.lastName = "Ahmadi";
    s.patients = {p};
    AppointmentFormActions actions = s.actions();
    AppointmentFormBloc bloc(actions);
    test::run(bloc.loadPatients());
    EXPECT_EQ(bloc.state().patients.size(), 1);
    EXPECT_FALSE(bloc.state().isLoadingPatients);

    actions.allPatients = []() -> QCoro::Task<QList<Patient>> {
        throw std::runtime_error("locked");
        co_return {};
    };
    AppointmentFormBloc failing(actions);
    test::run(failing.loadPatients());
    EXPECT_TRUE(failing.state().failure);
    EXPECT_TRUE(failing.state().patients.isEmpty());
}

TEST(AppointmentFormBloc, SavesOneVisitOrAWholeSeries)
{
    FakeSchedule s;
    AppointmentFormBloc bloc(s.actions());
    test::run(bloc.save(weekly(4)));
    ASSERT_TRUE(bloc.state().success);
    ASSERT_EQ(s.series.size(), 1u);
    const AppointmentSeries series = s.series.begin()->second;
    EXPECT_EQ(series.frequency, "weekly");
    EXPECT_EQ(series.recurInterval, 1);
    EXPECT_EQ(series.occurrenceCount, 4);
    EXPECT_EQ(series.durationMinutes, 60);
    EXPECT_FALSE(series.notes.has_value());
    ASSERT_EQ(s.appointments.size(), 4u);
    QStringList starts;
    for (const auto &[id, a] : s.appointments) {
        EXPECT_EQ(a.seriesId, series.id);
        EXPECT_FALSE(a.notes.has_value()); // notes of spaces are none
        starts << a.startTime.toString("yyyy-MM-dd HH:mm");
    }
    std::sort(starts.begin(), starts.end());
    EXPECT_EQ(starts, (QStringList{"2026-03-02 10:00", "2026-03-09 10:00", "2026-03-16 10:00", "2026-03-23 10:00"}));
    EXPECT_EQ(s.reminded.size(), 4);
    EXPECT_EQ(bloc.state().savedAppointment->startTime, QDateTime(QDate(2026, 3, 2), QTime(10, 0)));

    FakeSchedule one;
    AppointmentFormBloc single(one.actions());
    test::run(single.save(weekly(1)));
    EXPECT_TRUE(one.series.empty());
    ASSERT_EQ(one.appointments.size(), 1u);
    EXPECT_FALSE(one.appointments.begin()->second.seriesId.has_value());

    FakeSchedule empty;
    AppointmentFormBloc zeroLength(empty.actions());
    SaveAppointment e = weekly(2);
    e.end = e.start;
    test::run(zeroLength.save(e));
    EXPECT_EQ(empty.series.begin()->second.durationMinutes, 60);
    for (const auto &[id, a] : empty.appointments)
        EXPECT_EQ(a.startTime.secsTo(a.endTime), 3600);
}

TEST(AppointmentFormBloc, AnEditKeepsWhatTheVisitAlreadyCarries)
{
    FakeSchedule s;
    AppointmentFormBloc bloc(s.actions());
    Appointment existing;
    existing.id = "a1";
    existing.createdAt = QDateTime(QDate(2025, 1, 1), QTime(8, 0));
    existing.seriesId = QStringLiteral("s9");
    existing.planId = QStringLiteral("plan-1");
    existing.visitNumber = 2;
    SaveAppointment e = weekly(4);
    e.existing = existing;
    e.status = "Cancelled";
    test::run(bloc.save(e));
    ASSERT_EQ(s.appointments.size(), 1u);
    const Appointment saved = s.appointments.at("a1");
    EXPECT_EQ(saved.createdAt, existing.createdAt);
    EXPECT_EQ(saved.seriesId, existing.seriesId);
    EXPECT_EQ(saved.planId, existing.planId);
    EXPECT_EQ(saved.visitNumber, 2);
    EXPECT_TRUE(s.series.empty());
    // reminder automation is told the status the store keeps
    EXPECT_EQ(s.reminded, (QStringList{"a1|cancelled|-"}));
}

TEST(AppointmentFormBloc, RefusesWithoutTheSchedulingRight)
{
    FakeSchedule s;
    s.canWrite = false;
    AppointmentFormBloc bloc(s.actions());
    test::run(bloc.save(weekly(4)));
    EXPECT_TRUE(s.appointments.empty());
    ASSERT_TRUE(bloc.state().failure);
    EXPECT_THROW(std::rethrow_exception(bloc.state().failure), SchedulingWriteRefused);
    test::run(bloc.cancelSeries("s1"));
    EXPECT_TRUE(s.deleted.isEmpty());
}

TEST(AppointmentFormBloc, ARetryAfterAPartFailureCompletesTheSameSeries)
{
    FakeSchedule s;
    s.failSaveAt = 2;
    AppointmentFormBloc bloc(s.actions());
    test::run(bloc.save(weekly(4)));
    EXPECT_TRUE(bloc.state().failure);
    EXPECT_FALSE(bloc.state().success);
    EXPECT_EQ(s.appointments.size(), 2u);

    test::run(bloc.save(weekly(4)));
    EXPECT_FALSE(bloc.state().failure); // a good save clears the failure
    EXPECT_TRUE(bloc.state().success);
    EXPECT_EQ(s.series.size(), 1u);
    EXPECT_EQ(s.appointments.size(), 4u);

    // a retry that books fewer visits takes the extra ones written before out of the series
    FakeSchedule shorter;
    shorter.failSaveAt = 3;
    AppointmentFormBloc again(shorter.actions());
    test::run(again.save(weekly(4)));
    EXPECT_EQ(shorter.appointments.size(), 3u);
    test::run(again.save(weekly(2)));
    EXPECT_EQ(shorter.appointments.size(), 2u);
    EXPECT_EQ(shorter.series.size(), 1u);
}

TEST(AppointmentFormBloc, CancellingASeriesDeletesOnlyTheVisitsStillAhead)
{
    FakeSchedule s;
    const auto put = [&](QString id, QDateTime start, QString status) {
        Appointment a;
        a.id = id;
        a.seriesId = QStringLiteral("s1");
        a.startTime = start;
        a.endTime = start.addSecs(3600);
        a.visitStatus = status;
        s.appointments[id] = a;
    };
    put("past", kNow.addDays(-7), "scheduled");
    put("arrived", kNow.addDays(1), "arrived");
    put("done", kNow.addDays(2), "completed");
    put("missed", kNow.addDays(3), "no_show");
    put("ahead", kNow.addDays(4), "scheduled");
    s.series["s1"] = AppointmentSeries{};
    AppointmentFormBloc bloc(s.actions());
    test::run(bloc.cancelSeries("s1"));
    EXPECT_TRUE(bloc.state().success);
    EXPECT_EQ(s.deleted, (QStringList{"arrived", "ahead"}));
    EXPECT_TRUE(s.series.empty());
}
