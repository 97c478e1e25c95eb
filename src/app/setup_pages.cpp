#include "app/setup_pages.h"

#include "core/async/clock.h"
#include "core/di/service_locator.h"
#include "core/logging/app_logger.h"
#include "core/notifications/notification_service.h"
#include "core/prefs/preferences_store.h"
#include "data/analytics/analytics_service.h"
#include "data/local/config/clinic_config.h"
#include "data/local/prefs/radiology_prefs.h"
#include "data/local/session/clinic_session.h"
#include "data/services/demo_seed_service.h"
#include "data/sync/sync_engine.h"
#include "domain/access/access.h"
#include "domain/repositories/clinic_settings_repository.h"
#include "domain/repositories/provider_repository.h"
#include "presentation/features/setup/setup_checklist_card.h"
#include "presentation/router/app_router.h"
#include "presentation/shared/app_scope.h"

#include <QLocale>

#include <qcorosignal.h>

namespace orvik {

namespace {

template <class T>
std::shared_ptr<T> registered()
{
    return sl().isRegistered<T>() ? sl().get<T>() : nullptr;
}

// Each holds its service until the call ends.
QCoro::Task<ClinicSettings> patchSettings(std::function<ClinicSettings(ClinicSettings)> change)
{
    const auto store = sl().get<ClinicSettingsRepository>();
    const QString clinic = ClinicSession::instance().clinicId;
    auto patching = patchClinicSettings(std::move(change), clinic, *store);
    co_return co_await std::move(patching);
}

QCoro::Task<QStringList> chairsInUse(std::shared_ptr<AnalyticsService> analytics)
{
    auto reading = analytics->operatoriesInUse();
    co_return co_await std::move(reading);
}

QCoro::Task<QSet<QString>> codesInUse(std::shared_ptr<AnalyticsService> analytics)
{
    auto reading = analytics->procedureCodesInUse();
    co_return co_await std::move(reading);
}

QCoro::Task<> seedDemo()
{
    const auto demo = sl().get<DemoSeedService>();
    auto seeding = demo->seedPelusan();
    co_await std::move(seeding);
}

QCoro::Task<std::optional<ClinicSettings>> readSettings()
{
    const auto store = sl().get<ClinicSettingsRepository>();
    const QString clinic = ClinicSession::instance().clinicId;
    auto reading = store->get(clinic);
    co_return co_await std::move(reading);
}

QCoro::Task<int> providerCount()
{
    const auto providers = sl().get<ProviderRepository>();
    auto reading = providers->getProviders(false);
    const QList<Provider> listed = co_await std::move(reading);
    co_return int(listed.size());
}

QCoro::Task<> ensurePermission()
{
    if (const auto notifications = registered<NotificationService>()) {
        auto asking = notifications->ensurePermission();
        co_await std::move(asking);
    }
}

// The task's screen above the card's page; done once the router is back where the card stands, or the card is
// gone (a navigation replaced its page).
QCoro::Task<> openAbove(QPointer<QWidget> context, QString route)
{
    if (!context)
        co_return;
    QPointer<AppRouter> router = &AppScope::of(context).router();
    const QString home = router->location();
    auto pushing = router->push(route);
    co_await std::move(pushing);
    while (context && router && router->location() != home) {
        auto moved = qCoro(router.data(), &AppRouter::locationChanged);
        co_await std::move(moved);
    }
}

std::optional<QString> systemCountry()
{
    const QLocale::Territory territory = QLocale::system().territory();
    if (territory == QLocale::AnyTerritory)
        return std::nullopt;
    const QString code = QLocale::territoryToCode(territory);
    return code.isEmpty() ? std::nullopt : std::optional<QString>(code);
}

} // namespace

SetupWizardActions setupWizardActions()
{
    SetupWizardActions a;
    a.storedSettings = [] { return ClinicConfig::instance().settings; };
    a.configuredChairs = [] { return ClinicConfig::instance().operatories; };
    a.clinicName = [] { return ClinicConfig::instance().documentClinicName(); };
    a.countryCode = systemCountry;
    a.patchSettings = patchSettings;
    a.applyConfig = [](const ClinicSettings &saved) { ClinicConfig::instance().apply(saved); };
    if (const auto analytics = registered<AnalyticsService>())
        a.chairsInUse = [analytics] { return chairsInUse(analytics); };
    a.lastSyncedAt = [] { return SyncEngine::globalStatus().value().lastSyncedAt; };
    a.lastSyncedChanges = [] {
        return SyncEngine::globalStatus().changes().map([](const SyncSnapshot &s) { return s.lastSyncedAt; });
    };
    if (sl().isRegistered<DemoSeedService>())
        a.seedDemo = seedDemo;
    return a;
}

SetupChecklistActions setupChecklistActions(std::shared_ptr<QPointer<QWidget>> context)
{
    SetupChecklistActions a;
    if (sl().isRegistered<ClinicSettingsRepository>()) {
        a.readSettings = readSettings;
        a.patchSettings = [](std::function<ClinicSettings(ClinicSettings)> change) -> QCoro::Task<ClinicSettings> {
            auto patching = patchSettings(std::move(change));
            const ClinicSettings saved = co_await std::move(patching);
            ClinicConfig::instance().apply(saved);
            co_return saved;
        };
    }
    a.configSettings = [] { return ClinicConfig::instance().settings; };
    a.configRevisions = [] { return ClinicConfig::instance().revision().changes(); };
    if (sl().isRegistered<ProviderRepository>())
        a.providerCount = providerCount;
    if (const auto analytics = registered<AnalyticsService>()) {
        a.codesInUse = [analytics] { return codesInUse(analytics); };
        a.inputs = [analytics] { return analytics->watchChecklistInputs(); };
    }
    a.hasCapturePath = [] {
        const auto prefs = registered<PreferencesStore>();
        return prefs && RadiologyPrefs(prefs).hasCapturePath();
    };
    a.adminHere = [] { return Access::canSee(QStringLiteral("onboarding.setup")); };
    a.ensurePermission = ensurePermission;
    a.open = [context](QString route) { return openAbove(*context, std::move(route)); };
    a.clock = &Clock::system();
    return a;
}

QWidget *makeSetupChecklistCard(QWidget *parent)
{
    auto context = std::make_shared<QPointer<QWidget>>();
    auto *card = new SetupChecklistCard(setupChecklistActions(context), kChecklistCollapsedRows, parent);
    *context = card;
    return card;
}

} // namespace orvik
