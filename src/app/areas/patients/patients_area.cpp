#include "app/areas/areas.h"

#include "core/prefs/preferences_store.h"
#include "data/local/database/app_database.h"
#include "data/local/prefs/schedule_prefs.h"
#include "data/repositories/offline_communication_log_repository.h"
#include "data/repositories/offline_family_repository.h"
#include "data/repositories/offline_patient_alert_repository.h"
#include "data/repositories/offline_patient_repository.h"
#include "data/repositories/offline_patient_tag_repository.h"
#include "data/sync/sync_engine.h"

namespace orvik {

// Patients, families, appointments, reminders and the front desk requests and messages.
AreaModule patientsArea()
{
    AreaModule area(QStringLiteral("patients and schedule"));
    area.service<SchedulePrefs>([] { return std::make_shared<SchedulePrefs>(sl().get<PreferencesStore>()); });

    area.store<PatientRepository>("PatientRepository", 1, {QStringLiteral("patients")}, [] {
            return OfflinePatientRepository::create(sl().get<db::AppDatabase>(), *sl().get<SyncEngine>());
        })
        .syncedForLab();
    area.store<FamilyRepository>("FamilyRepository", 21, {QStringLiteral("families")}, [] {
        return OfflineFamilyRepository::create(sl().get<db::AppDatabase>(), *sl().get<SyncEngine>());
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
    return area;
}

} // namespace orvik
