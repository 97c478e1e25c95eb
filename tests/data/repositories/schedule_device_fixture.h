#pragma once

#include "core/notifications/notification_service.h"
#include "data/repositories/offline_appointment_repository.h"
#include "data/repositories/offline_patient_repository.h"
#include "data/repositories/offline_reminder_repository.h"
#include "data/repositories/reminder_automation.h"
#include "data/repositories/standin_device_fixture.h"
#include "platform/notifications/fake_notification_facility.h"
#include "support/test_env.h"

#include <QUuid>

#include <memory>

namespace orvik::test {

struct NoPlanVisits final : PlanVisitStarter {
    QCoro::Task<> startVisit(QString, int) override { co_return; }
};

// One device of the stand-in with its patient, appointment and reminder stores, reminder automation being
// the appointment store's listener as the app wires it, over a database file of its own.
struct ScheduleDevice {
    StandinDevice device;
    std::shared_ptr<NotificationService> notifications;
    std::shared_ptr<OfflineReminderRepository> reminders;
    std::shared_ptr<ReminderAutomation> automation;
    std::shared_ptr<OfflineAppointmentRepository> appointments;
    std::shared_ptr<OfflinePatientRepository> patients;

    ScheduleDevice(SyncWorld &world, const QString &user, const QString &filePrefix)
        : device(world, user, filePrefix + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".db"))
    {
        notifications =
            std::make_shared<NotificationService>(std::make_shared<FakeNotificationFacility>(),
                                                  [](NotificationReminder r) -> QCoro::Task<ReminderNotificationText> {
                                                      co_return ReminderNotificationText::stored(r);
                                                  });
        run(notifications->init());
        reminders = OfflineReminderRepository::create(device.db, *device.engine, notifications, device.session);
        automation = std::make_shared<ReminderAutomation>(
            reminders, notifications, [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); },
            [] { return 2; });
        appointments = OfflineAppointmentRepository::create(device.db, *device.engine,
                                                            std::make_shared<NoPlanVisits>(), automation, device.session);
        patients = OfflinePatientRepository::create(device.db, *device.engine, device.session);
    }
};

} // namespace orvik::test
