#include "app/areas/areas.h"

#include "app/clinic_sync_seams.h"
#include "core/notifications/notification_service.h"
#include "core/prefs/preferences_store.h"
#include "data/alerts/alert_center.h"
#include "data/alerts/alert_engine.h"
#include "data/alerts/alert_notifier.h"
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

// The sync start's view of the alert services.
class AlertCentreSeam final : public ClinicAlertCentre {
public:
    QCoro::Task<> start(QString userId) override
    {
        auto starting = AlertCenter::instance().start(sl().get<AlertRepository>(), userId);
        co_await std::move(starting);
    }
    QCoro::Task<> stop() override
    {
        auto stopping = AlertCenter::instance().stop();
        co_await std::move(stopping);
    }
};

class AlertEngineSeam final : public ClinicAlertEngine {
public:
    QCoro::Task<> start() override
    {
        auto starting = sl().get<AlertEngine>()->start();
        co_await std::move(starting);
    }
    QCoro::Task<> stop() override
    {
        const auto engine = sl().get<AlertEngine>();
        auto stopping = engine->stop();
        co_await std::move(stopping);
        auto finishing = engine->idle();
        co_await std::move(finishing);
    }
};

class AlertNotifierSeam final : public ClinicAlertNotifier {
public:
    AlertNotifierSeam()
        : notifier_(std::make_shared<AlertNotifier>(sl().get<NotificationService>(), sl().get<AlertPrefs>(),
                                                    AlertCenter::instance().view()))
    {
    }
    void start() override { notifier_->start(); }
    void stop() override { notifier_->stop(); }

private:
    std::shared_ptr<AlertNotifier> notifier_;
};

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
    area.service<AlertEngine>([] { return AlertEngine::create(); });
    area.service<ClinicAlertEngine>([] { return std::make_shared<AlertEngineSeam>(); });
    area.service<ClinicAlertCentre>([] { return std::make_shared<AlertCentreSeam>(); });
    area.setup([](ServiceLocator &registry) {
        registry.registerFactory<ClinicAlertNotifier>([] { return std::make_shared<AlertNotifierSeam>(); });
    });
    return area;
}

} // namespace orvik
