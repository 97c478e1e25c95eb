#include "app/areas/areas.h"

#include "app/areas/patients/front_desk_pages.h"
#include "app/areas/patients/patient_profile_pages.h"
#include "app/areas/patients/patients_pages.h"

#include "core/notifications/notification_service.h"
#include "core/prefs/preferences_store.h"
#include "data/local/config/clinic_config.h"
#include "data/local/database/app_database.h"
#include "data/local/prefs/schedule_prefs.h"
#include "data/repositories/offline_appointment_repository.h"
#include "data/repositories/offline_appointment_request_repository.h"
#include "data/repositories/offline_appointment_series_repository.h"
#include "data/repositories/offline_communication_log_repository.h"
#include "data/repositories/offline_family_repository.h"
#include "data/repositories/offline_patient_alert_repository.h"
#include "data/repositories/offline_patient_repository.h"
#include "data/repositories/offline_patient_tag_repository.h"
#include "data/repositories/offline_reminder_repository.h"
#include "data/repositories/reminder_automation.h"
#include "data/sync/sync_engine.h"
#include "domain/repositories/treatment_plan_repository.h"

#include <QUuid>

namespace orvik {

namespace {

// A completed visit starts its plan visit in the treatment plan store, looked up when a visit completes:
// the appointment store is built before the plan store in the sync start's order.
class TreatmentPlanVisitStarter final : public PlanVisitStarter {
public:
    QCoro::Task<> startVisit(QString planId, int visitNumber) override
    {
        const auto plans = sl().get<TreatmentPlanRepository>();
        auto starting = plans->startVisit(std::move(planId), visitNumber);
        co_await std::move(starting);
    }
};

// Appointment changes reach reminder automation, looked up at each change for the same reason.
class ReminderAutomationListener final : public AppointmentChangeListener {
public:
    QCoro::Task<> onChanged(std::optional<Appointment> before, Appointment after) override
    {
        const auto automation = sl().get<ReminderAutomation>();
        auto following = automation->onChanged(std::move(before), std::move(after));
        co_await std::move(following);
    }
    QCoro::Task<> onDeleted(Appointment appointment) override
    {
        const auto automation = sl().get<ReminderAutomation>();
        auto following = automation->onDeleted(std::move(appointment));
        co_await std::move(following);
    }
};

} // namespace

// Patients, families, appointments, reminders and the front desk requests and messages.
AreaModule patientsArea()
{
    AreaModule area(QStringLiteral("patients and schedule"));
    area.service<SchedulePrefs>([] { return std::make_shared<SchedulePrefs>(sl().get<PreferencesStore>()); });
    area.service<ReminderAutomation>([] {
        return std::make_shared<ReminderAutomation>(
            sl().get<ReminderRepository>(), sl().get<NotificationService>(),
            [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); },
            [] { return ClinicConfig::instance().reminderLeadDays; });
    });

    area.store<PatientRepository>(
            "PatientRepository", 1, {QStringLiteral("patients")},
            [] { return OfflinePatientRepository::create(sl().get<db::AppDatabase>(), *sl().get<SyncEngine>()); })
        .syncedForLab();
    area.store<AppointmentRepository>("AppointmentRepository", 2, {QStringLiteral("appointments")}, [] {
        return OfflineAppointmentRepository::create(sl().get<db::AppDatabase>(), *sl().get<SyncEngine>(),
                                                    std::make_shared<TreatmentPlanVisitStarter>(),
                                                    std::make_shared<ReminderAutomationListener>());
    });
    area.store<AppointmentSeriesRepository>("AppointmentSeriesRepository", 4, {QStringLiteral("appointment_series")}, [] {
        return OfflineAppointmentSeriesRepository::create(sl().get<db::AppDatabase>(), *sl().get<SyncEngine>());
    });
    area.store<ReminderRepository>("ReminderRepository", 18, {QStringLiteral("reminders")}, [] {
        return OfflineReminderRepository::create(sl().get<db::AppDatabase>(), *sl().get<SyncEngine>(),
                                                 sl().get<NotificationService>());
    });
    area.store<FamilyRepository>("FamilyRepository", 21, {QStringLiteral("families")}, [] {
        return OfflineFamilyRepository::create(sl().get<db::AppDatabase>(), *sl().get<SyncEngine>());
    });
    area.store<AppointmentRequestRepository>(
        "AppointmentRequestRepository", 31, {QStringLiteral("appointment_requests")}, [] {
            return OfflineAppointmentRequestRepository::create(sl().get<db::AppDatabase>(), *sl().get<SyncEngine>());
        });
    area.store<PatientAlertRepository>("PatientAlertRepository", 32, {QStringLiteral("patient_alerts")}, [] {
        return OfflinePatientAlertRepository::create(sl().get<db::AppDatabase>(), *sl().get<SyncEngine>());
    });
    area.store<PatientTagRepository>("PatientTagRepository", 33, {QStringLiteral("patient_tags")}, [] {
        return OfflinePatientTagRepository::create(sl().get<db::AppDatabase>(), *sl().get<SyncEngine>());
    });
    area.store<CommunicationLogRepository>("CommunicationLogRepository", 38, {QStringLiteral("communication_log")}, [] {
        return OfflineCommunicationLogRepository::create(sl().get<db::AppDatabase>(), *sl().get<SyncEngine>());
    });
    area.pages.push_back(registerPatientPages);
    area.pages.push_back(registerFrontDeskPages);
    area.pages.push_back(registerPatientProfilePages);
    return area;
}

} // namespace orvik
