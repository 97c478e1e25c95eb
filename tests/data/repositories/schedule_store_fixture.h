#pragma once

#include "core/errors/app_exception.h"
#include "core/notifications/notification_service.h"
#include "core/utils/sync_date.h"
#include "data/local/tables/appointment_requests_table.h"
#include "data/local/tables/appointment_series_table.h"
#include "data/local/tables/appointments_table.h"
#include "data/local/tables/reminders_table.h"
#include "data/repositories/offline_appointment_repository.h"
#include "data/repositories/offline_appointment_request_repository.h"
#include "data/repositories/offline_appointment_series_repository.h"
#include "data/repositories/offline_reminder_repository.h"
#include "domain/access/access_fixture.h"
#include "platform/notifications/fake_notification_facility.h"
#include "store_world.h"

#include <QUuid>

namespace orvik::test {

// Records each plan visit it is asked to start; throws when told to.
struct RecordingPlans final : PlanVisitStarter {
    QStringList started; // "plan#visit"
    bool fail = false;
    QCoro::Task<> startVisit(QString planId, int visitNumber) override
    {
        started << QStringLiteral("%1#%2").arg(planId).arg(visitNumber);
        if (fail)
            throw StateError(QStringLiteral("plan refused"));
        co_return;
    }
};

// Records what the appointment store tells it, as "changed <before id or -> <after id> <visit>"; throws when told to.
struct RecordingListener final : AppointmentChangeListener {
    QStringList heard;
    std::vector<std::optional<Appointment>> befores;
    bool fail = false;
    QCoro::Task<> onChanged(std::optional<Appointment> before, Appointment after) override
    {
        heard << QStringLiteral("changed %1 %2 %3")
                     .arg(before ? before->id : QStringLiteral("-"), after.id, after.visitStatus);
        befores.push_back(before);
        if (fail)
            throw StateError(QStringLiteral("listener broke"));
        co_return;
    }
    QCoro::Task<> onDeleted(Appointment appointment) override
    {
        heard << QStringLiteral("deleted %1").arg(appointment.id);
        if (fail)
            throw StateError(QStringLiteral("listener broke"));
        co_return;
    }
};

// The four schedule stores over one database, clinic c1, signed in as a receptionist.
struct ScheduleStoreWorld : StoreWorld {
    SignedInFixture signedIn;
    ClinicSession session;
    std::shared_ptr<RecordingPlans> plans = std::make_shared<RecordingPlans>();
    std::shared_ptr<RecordingListener> listener = std::make_shared<RecordingListener>();
    std::shared_ptr<FakeNotificationFacility> facility = std::make_shared<FakeNotificationFacility>();
    std::shared_ptr<NotificationService> notifications;
    std::shared_ptr<OfflineAppointmentRepository> appointments;
    std::shared_ptr<OfflineAppointmentSeriesRepository> series;
    std::shared_ptr<OfflineReminderRepository> reminders;
    std::shared_ptr<OfflineAppointmentRequestRepository> requests;

    ScheduleStoreWorld() : StoreWorld(QStringLiteral("schedule-%1.db").arg(QUuid::createUuid().toString(QUuid::Id128)))
    {
        *signedIn.member = memberOf(UserRole::receptionist);
        session.clinicId = QStringLiteral("c1");
        session.userId = QStringLiteral("u1");
        notifications = std::make_shared<NotificationService>(
            facility, [](NotificationReminder r) -> QCoro::Task<ReminderNotificationText> {
                co_return ReminderNotificationText::stored(r);
            });
        run(notifications->init());
        appointments = OfflineAppointmentRepository::create(db, *engine, plans, listener, session);
        series = OfflineAppointmentSeriesRepository::create(db, *engine, session);
        reminders = OfflineReminderRepository::create(db, *engine, notifications, session);
        requests = OfflineAppointmentRequestRepository::create(db, *engine, session);
    }
    ~ScheduleStoreWorld() { sl().reset(); }

    std::optional<db::TableRow> row(const db::TableDef &table, const QString &id)
    {
        return run(db->selectOne(table, QStringLiteral("id = ?"), {id}));
    }
    int outboxCount() { return run(db->query(QStringLiteral("SELECT 1 FROM outbox_entries"))).size(); }
    // The keys of each queued payload of a table, oldest first.
    QList<QStringList> payloadKeys(const QString &table)
    {
        QList<QStringList> out;
        for (const QString &p : payloads(table, false))
            out << json::parse(p)->toObject().keys();
        return out;
    }
    json::Object lastPayload(const QString &table)
    {
        const QStringList all = payloads(table, false);
        return all.isEmpty() ? json::Object() : json::parse(all.last())->toObject();
    }
    // Parks or re-counts every queued entry of a table, as the push leaves them.
    void setAttempts(const QString &table, int attempts)
    {
        run(db->execute(QStringLiteral("UPDATE outbox_entries SET attempts = ? WHERE remote_table = ?"),
                        {attempts, table}, {QStringLiteral("outbox_entries")}));
    }
    void clearOutbox()
    {
        run(db->execute(QStringLiteral("DELETE FROM outbox_entries"), {}, {QStringLiteral("outbox_entries")}));
    }
    void seedPatient(const QString &id, const QString &status = QStringLiteral("active"), bool deleted = false)
    {
        run(db->execute(QStringLiteral("INSERT INTO patients (id, first_name, last_name, phone_number, email, status, "
                                       "clinic_id, created_at, updated_at, deleted) VALUES (?, 'Sara', 'Karimi', "
                                       "'09120000000', 'sara@example.com', ?, 'c1', 1767225600, 1767225600, ?)"),
                        {id, status, deleted ? 1 : 0}, {QStringLiteral("patients")}));
    }
};

} // namespace orvik::test
