// The form's holder over the real schedule stores of a receptionist's device on the stand-in, and a second
// device that pulls what it wrote.

#include "presentation/features/calendar/bloc/appointment_form_bloc.h"

#include "data/local/tables/appointment_series_table.h"
#include "data/local/tables/appointments_table.h"
#include "data/local/tables/reminders_table.h"
#include "data/repositories/offline_appointment_series_repository.h"
#include "data/repositories/schedule_device_fixture.h"
#include "domain/access/access_fixture.h"
#include "support/test_env.h"

#include <QUuid>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// One device's schedule stores, with the series store the form also writes.
struct ScheduleDevice : test::ScheduleDevice {
    std::shared_ptr<OfflineAppointmentSeriesRepository> series =
        OfflineAppointmentSeriesRepository::create(device.db, *device.engine, device.session);

    ScheduleDevice(test::SyncWorld &world, const QString &user) : test::ScheduleDevice(world, user, QStringLiteral("form-"))
    {
    }

    AppointmentFormActions actions()
    {
        AppointmentFormActions a;
        a.allPatients = [this] { return patients->getAllPatients(); };
        a.saveAppointment = [this](Appointment v) { return appointments->saveAppointment(std::move(v)); };
        a.appointmentsForSeries = [this](QString id) { return appointments->getAppointmentsForSeries(std::move(id)); };
        a.deleteAppointment = [this](QString id) { return appointments->deleteAppointment(std::move(id)); };
        a.createSeries = [this](AppointmentSeries s) { return series->createSeries(std::move(s)); };
        a.deleteSeries = [this](QString id) { return series->deleteSeries(std::move(id)); };
        a.remind = [this](Appointment v, bool email, int lead, std::optional<QString> address,
                          std::optional<QString> name) {
            return automation->forAppointment(std::move(v), email, lead, std::move(address), std::move(name));
        };
        a.canWrite = [] { return Permissions::can(Capability::schedulingWrite); };
        a.reminderLeadDays = [] { return 2; };
        a.newId = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); };
        a.now = [] { return QDateTime::currentDateTime(); };
        return a;
    }
};

// The Monday at 10:00 two weeks or more ahead.
QDateTime mondayAhead()
{
    QDate d = QDate::currentDate().addDays(14);
    while (d.dayOfWeek() != Qt::Monday)
        d = d.addDays(1);
    return QDateTime(d, QTime(10, 0));
}

SaveAppointment visit(const QDateTime &start)
{
    SaveAppointment e;
    e.patientId = QStringLiteral("p1");
    e.start = start;
    e.end = start.addSecs(3600);
    e.operatoryId = QStringLiteral("Op 1");
    e.notes = QStringLiteral("   ");
    e.status = QStringLiteral("Scheduled");
    return e;
}

} // namespace

TEST(AppointmentFormStandin, AReceptionistBooksAVisitAndASeriesWithTheirRemindersAndASecondDeviceSeesThem)
{
    test::SyncWorld world;
    test::SignedInFixture signedIn;
    *signedIn.member = test::memberOf(UserRole::receptionist);
    signedIn.member->clinicId = world.clinicId;
    ScheduleDevice front(world, QStringLiteral("reception"));
    front.device.session.role = UserRole::receptionist;
    AppointmentFormBloc bloc(front.actions());

    // one visit: one row, one pending reminder two days before
    const QDateTime single = mondayAhead().addDays(2);
    test::run(bloc.save(visit(single)));
    ASSERT_TRUE(bloc.state().success) << "the save failed";
    const std::vector<db::TableRow> one = test::run(front.device.db->select(db::appointmentsTable(), "deleted = 0"));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_FALSE(one.front().textOrNull("notes").has_value());
    std::vector<db::TableRow> reminders = test::run(front.device.db->select(db::remindersTable(), "status = 'pending'"));
    ASSERT_EQ(reminders.size(), 1u);
    EXPECT_EQ(reminders.front().text("related_id"), one.front().text("id"));
    EXPECT_EQ(reminders.front().value("due_date").toDateTime().toLocalTime(), single.addDays(-2));

    // a weekly series of four from a Monday
    SaveAppointment weekly = visit(mondayAhead());
    weekly.frequency = QStringLiteral("weekly");
    weekly.count = 4;
    test::run(bloc.save(weekly));
    ASSERT_TRUE(bloc.state().success);
    const std::vector<db::TableRow> seriesRows = test::run(front.device.db->select(db::appointmentSeriesTable()));
    ASSERT_EQ(seriesRows.size(), 1u);
    const db::TableRow &s = seriesRows.front();
    EXPECT_EQ(s.text("frequency"), "weekly");
    EXPECT_EQ(s.integer("recur_interval"), 1);
    EXPECT_EQ(s.integer("occurrence_count"), 4);
    EXPECT_EQ(s.integer("duration_minutes"), 60);
    const std::vector<db::TableRow> visits = test::run(
        front.device.db->select(db::appointmentsTable(), "series_id = ? AND deleted = 0", {s.text("id")}, "start_time"));
    ASSERT_EQ(visits.size(), 4u);
    QSet<QString> ids;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(visits.at(i).value("start_time").toDateTime().toLocalTime(), mondayAhead().addDays(7 * i));
        ids.insert(visits.at(i).text("id"));
    }
    EXPECT_EQ(ids.size(), 4);
    reminders = test::run(front.device.db->select(db::remindersTable(), "status = 'pending'"));
    EXPECT_EQ(reminders.size(), 5u);

    // what the front desk wrote reaches the owner's device
    ASSERT_TRUE(front.device.settle());
    signedIn.member->role = UserRole::owner;
    ScheduleDevice office(world, QStringLiteral("owner"));
    (void)office.appointments; // registers the appointments table
    office.device.sync();
    const QList<Appointment> pulled = test::run(office.appointments->getAppointmentsForSeries(s.text("id")));
    EXPECT_EQ(pulled.size(), 4);
}
