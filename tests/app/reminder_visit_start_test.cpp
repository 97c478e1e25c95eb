#include "app/clinic_sync.h"
#include "core/di/service_locator.h"
#include "data/local/session/clinic_session.h"
#include "domain/repositories/appointment_repository.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// The appointment store's patient read; nothing else of it is asked.
class PatientAppointments final : public AppointmentRepository {
public:
    QList<Appointment> appointments;
    int reads = 0;
    QCoro::Task<QList<Appointment>> getAppointmentsForPatient(QString patientId) override
    {
        ++reads;
        QList<Appointment> out;
        for (const auto &a : appointments)
            if (a.patientId == patientId)
                out << a;
        co_return out;
    }
    QCoro::Task<QList<Appointment>> getAppointmentsForDate(QDateTime) override { co_return QList<Appointment>(); }
    Stream<QList<Appointment>> watchAppointmentsForDate(QDateTime) override { return {}; }
    Stream<QList<Appointment>> watchAppointmentsBetween(QDateTime, QDateTime) override { return {}; }
    Stream<QList<Appointment>> watchAppointmentsForPatient(QString) override { return {}; }
    QCoro::Task<QList<Appointment>> getAppointmentsForSeries(QString) override { co_return QList<Appointment>(); }
    Stream<QMap<QDateTime, int>> watchVisitCountsBetween(QDateTime, QDateTime) override { return {}; }
    QCoro::Task<> saveAppointment(Appointment) override { co_return; }
    QCoro::Task<> setVisitStatus(QString, QString) override { co_return; }
    QCoro::Task<> setConfirmationStatus(QString, QString) override { co_return; }
    QCoro::Task<> deleteAppointment(QString) override { co_return; }
};

Reminder reminderOf(ReminderType type, const QString &patient, const std::optional<QString> &related)
{
    Reminder r;
    r.id = QStringLiteral("r1");
    r.type = type;
    r.patientId = patient;
    r.relatedId = related;
    return r;
}

} // namespace

TEST(ReminderVisitStart, AnAppointmentReminderNamesItsOwnVisitsStartOnly)
{
    const QDateTime start(QDate(2025, 3, 1), QTime(9, 30));
    auto source = std::make_shared<PatientAppointments>();
    Appointment visit;
    visit.id = QStringLiteral("a1");
    visit.patientId = QStringLiteral("p1");
    visit.startTime = start;
    source->appointments = {visit};
    sl().registerSingleton<ClinicSession>(ClinicSession::shared());
    sl().registerSingleton<AppointmentRepository>(source);
    auto &session = ClinicSession::instance();

    struct Case {
        const char *name;
        Reminder reminder;
        UserRole role;
        std::optional<QDateTime> expected;
        bool asks;
    };
    const std::vector<Case> cases = {
        {"its visit", reminderOf(ReminderType::appointment, "p1", QStringLiteral("a1")), UserRole::receptionist, start,
         true},
        {"a visit the patient does not have", reminderOf(ReminderType::appointment, "p1", QStringLiteral("a9")),
         UserRole::receptionist, std::nullopt, true},
        {"a recall", reminderOf(ReminderType::recall, "p1", QStringLiteral("a1")), UserRole::receptionist, std::nullopt,
         false},
        {"no related visit", reminderOf(ReminderType::appointment, "p1", QStringLiteral("")), UserRole::receptionist,
         std::nullopt, false},
        {"no patient", reminderOf(ReminderType::appointment, "", QStringLiteral("a1")), UserRole::receptionist,
         std::nullopt, false},
        {"a lab member", reminderOf(ReminderType::appointment, "p1", QStringLiteral("a1")), UserRole::lab, std::nullopt,
         false},
    };
    for (const auto &c : cases) {
        session.role = c.role;
        source->reads = 0;
        EXPECT_EQ(test::run(reminderVisitStart(c.reminder)), c.expected) << c.name;
        EXPECT_EQ(source->reads, c.asks ? 1 : 0) << c.name;
    }
    session.role = UserRole::receptionist;
}
