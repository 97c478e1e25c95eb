#include "app/areas/areas.h"

#include "core/prefs/preferences_store.h"
#include "data/local/database/app_database.h"
#include "data/local/prefs/alert_prefs.h"
#include "data/repositories/offline_alert_repository.h"
#include "data/repositories/offline_consent_repository.h"
#include "data/repositories/offline_form_submission_repository.h"
#include "data/repositories/offline_form_template_repository.h"
#include "data/repositories/offline_intake_form_repository.h"
#include "data/repositories/offline_pending_intake_repository.h"
#include "data/sync/sync_engine.h"

namespace orvik {

namespace {

std::shared_ptr<db::AppDatabase> database()
{
    return sl().get<db::AppDatabase>();
}

SyncEngine &engine()
{
    return *sl().get<SyncEngine>();
}

} // namespace

// Intake, forms, consents, patient alerts and the alerts of the clinic.
AreaModule formsArea()
{
    AreaModule area(QStringLiteral("forms and alerts"));
    area.service<AlertPrefs>([] { return std::make_shared<AlertPrefs>(sl().get<PreferencesStore>()); });
    area.store<ConsentRepository>("ConsentRepository", 20, {QStringLiteral("consents")},
                                  [] { return OfflineConsentRepository::create(database(), engine()); });
    area.store<AlertRepository>("AlertRepository", 23, {QStringLiteral("alerts"), QStringLiteral("alert_receipts")},
                                [] { return OfflineAlertRepository::create(database(), engine()); });
    area.store<IntakeFormRepository>("IntakeFormRepository", 26, {QStringLiteral("intake_forms")},
                                     [] { return OfflineIntakeFormRepository::create(database(), engine()); });
    area.store<FormTemplateRepository>("FormTemplateRepository", 27, {QStringLiteral("form_templates")},
                                       [] { return OfflineFormTemplateRepository::create(database(), engine()); });
    area.store<FormSubmissionRepository>("FormSubmissionRepository", 28, {QStringLiteral("form_submissions")},
                                         [] { return OfflineFormSubmissionRepository::create(database(), engine()); });
    area.store<PendingIntakeRepository>("PendingIntakeRepository", 36, {QStringLiteral("pending_intakes")},
                                        [] { return OfflinePendingIntakeRepository::create(database(), engine()); });
    return area;
}

} // namespace orvik
