#include "app/areas/settings/settings_pages.h"

#include "app/clinic_sync.h"

#include "core/async/clock.h"
#include "core/di/service_locator.h"
#include "core/notifications/device_timezone.h"
#include "core/prefs/preferences_store.h"
#include "core/update/update_service.h"
#include "data/datasources/remote/r2_storage_datasource.h"
#include "data/datasources/remote/supabase_client.h"
#include "data/services/clinic_data_export.h"
#include "data/services/demo_seed_service.h"
#include "data/services/sample_data_service.h"
#include "data/local/config/clinic_config.h"
#include "data/local/prefs/alert_prefs.h"
#include "data/local/prefs/schedule_prefs.h"
#include "data/local/session/clinic_session.h"
#include "domain/access/access.h"
#include "domain/access/permissions.h"
#include "domain/repositories/account_deletion_request_repository.h"
#include "domain/repositories/clinic_settings_repository.h"
#include "domain/repositories/provider_repository.h"
#include "presentation/features/admin/admin_shell_page.h"
#include "presentation/features/admin/pages/admin_team_view.h"
#include "presentation/router/app_router.h"
#include "platform/share/share_sheet.h"
#include "core/async/deadline.h"
#include "core/async/fire_and_forget.h"
#include "presentation/features/services/services_fees_page.h"
#include "presentation/features/settings/admin_clinic_view.h"
#include "presentation/shared/images/file_dialog_picture_picker.h"
#include "presentation/router/page_registry.h"
#include "presentation/shared/app_scope.h"
#include "core/locale/locale_cubit.h"
#include "core/theme/theme_cubit.h"

#include <QPointer>

#include <QJsonDocument>
#include <QJsonObject>

namespace orvik {

namespace {

const QString kChecklistDismissed = QStringLiteral("setup_checklist_dismissed");

QCoro::Task<QJsonValue> slugAvailableCall(QString name)
{
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("p_slug"), name}}).toJson(QJsonDocument::Compact);
    auto calling = SupabaseClient::instance().rpc(QStringLiteral("is_booking_slug_available"), body);
    co_return co_await std::move(calling);
}

std::shared_ptr<PreferencesStore> preferences()
{
    return sl().isRegistered<PreferencesStore>() ? sl().get<PreferencesStore>() : nullptr;
}

// This device's own choices on the settings page: the alert notifications, the setup checklist, and the
// language and display of the application scope the page stands in.
void addDeviceChoices(AdminClinicActions &services, QWidget *slot)
{
    if (const auto prefs = preferences()) {
        auto alerts = std::make_shared<AlertPrefs>(prefs);
        services.alertsEnabled = [alerts] { return alerts->notificationsEnabled(); };
        services.alertKindOn = [alerts](AlertKind kind) { return alerts->kindChecked(kind); };
        services.setAlertsEnabled = [alerts](bool on) { return alerts->setNotificationsEnabled(on); };
        services.setAlertKindOn = [alerts](AlertKind kind, bool on) { return alerts->setKindEnabled(kind, on); };
        services.checklistShown = [prefs] { return !prefs->getBool(kChecklistDismissed).value_or(false); };
        services.setChecklistShown = [prefs](bool shown) {
            if (shown)
                prefs->remove(kChecklistDismissed);
            else
                prefs->setBool(kChecklistDismissed, true);
        };
    }
    const QPointer<QWidget> place(slot);
    // the scope is looked up at each use: the page is built before it is placed in the window
    auto scope = [place]() -> AppScope * {
        try {
            return place ? &AppScope::of(place.data()) : nullptr;
        } catch (...) {
            return nullptr;
        }
    };
    services.language = [scope] {
        AppScope *app = scope();
        return app ? app->localeCubit().languageCode() : QString();
    };
    services.setLanguage = [scope](QString code) -> QCoro::Task<> {
        if (AppScope *app = scope()) {
            auto storing = app->localeCubit().setLocale(code);
            co_await std::move(storing);
        }
    };
    services.display = [scope] {
        AppScope *app = scope();
        return app ? app->themeCubit().state().value() : DisplaySettings{};
    };
    services.setThemeMode = [scope](ThemeMode mode) -> QCoro::Task<> {
        if (AppScope *app = scope()) {
            auto storing = app->themeCubit().setThemeMode(mode);
            co_await std::move(storing);
        }
    };
    services.setTextScale = [scope](double scale) -> QCoro::Task<> {
        if (AppScope *app = scope()) {
            auto storing = app->themeCubit().setTextScale(scale);
            co_await std::move(storing);
        }
    };
    services.setGlassEnabled = [scope](bool on) -> QCoro::Task<> {
        if (AppScope *app = scope()) {
            auto storing = app->themeCubit().setGlassEnabled(on);
            co_await std::move(storing);
        }
    };
}

AdminClinicActions clinicServices(QWidget *slot)
{
    AdminClinicActions services;
    services.clinicId = [] { return ClinicSession::instance().clinicId; };
    services.settings = sl().get<ClinicSettingsRepository>();
    services.providers = sl().get<ProviderRepository>();
    auto prefs = std::make_shared<SchedulePrefs>(preferences());
    services.defaultProviderId = [prefs] { return prefs->defaultProviderId(); };
    services.setDefaultProviderId = [prefs](std::optional<QString> id) { return prefs->setDefaultProviderId(id); };
    services.slugCall = slugAvailableCall;
    services.applyConfig = [](const ClinicSettings &saved) { ClinicConfig::instance().apply(saved); };
    services.configuredChairs = [] { return ClinicConfig::instance().operatories; };
    services.canEdit = [] { return Permissions::can(Capability::clinicSettingsWrite); };
    services.clock = &Clock::system();
    services.picker = std::make_shared<FileDialogPicturePicker>();
    services.uploadImage = [](QByteArray bytes, QString extension) {
        return sl().get<R2StorageDatasource>()->uploadImageBytes(std::move(bytes), std::move(extension));
    };
    services.canSee = [](const QString &surface) { return Access::canSee(surface); };
    addDeviceChoices(services, slot);
    return services;
}

ServicesFeesActions servicesFeesActions()
{
    ServicesFeesActions actions;
    actions.clinicId = [] { return ClinicSession::instance().clinicId; };
    actions.settings = sl().get<ClinicSettingsRepository>();
    actions.configuredCatalog = [] { return ClinicConfig::instance().procedureCatalog; };
    actions.applyConfig = [](const ClinicSettings &saved) { ClinicConfig::instance().apply(saved); };
    actions.money = [](bool persian, double amount) { return ClinicConfig::instance().isolatedMoney(persian, amount); };
    actions.feeAffixes = [] { return feeFieldAffixes(ClinicConfig::instance()); };
    return actions;
}

template <class T>
std::shared_ptr<T> registered()
{
    return sl().isRegistered<T>() ? sl().get<T>() : nullptr;
}

DataAccountServices dataAccountServices()
{
    DataAccountServices data;
    data.demo = registered<DemoSeedService>();
    data.samples = registered<SampleDataService>();
    data.exporter = registered<ClinicDataExport>();
    data.syncState = [] { return ClinicDataExport::currentSyncState(); };
    data.deletions = registered<AccountDeletionRequestRepository>();
    data.signedInUserId = [] { return signedInUserId(); };
    data.clinicName = [] { return ClinicSession::instance().clinicName; };
    data.clinicAdmin = [] { return ClinicSession::instance().isAdmin(); };
    data.canDeleteAccount = [] { return Permissions::can(Capability::accountDelete); };
    data.clock = &Clock::system();
    return data;
}

DeviceSettingsServices deviceServices()
{
    DeviceSettingsServices device;
    device.update = registered<UpdateService>();
    device.currency = [] {
        const ClinicConfig &config = ClinicConfig::instance();
        return std::pair<QString, bool>(config.currencySymbol, config.currencySymbolAfter());
    };
    device.deviceZone = [] { return DeviceTimezone::resolve(); };
    device.data = dataAccountServices();
    return device;
}

// The team tab: a holder of its own from the registry, the signed-in user as the team rules see them, and
// the session reload after an ownership transfer.
AdminTeamViewActions adminTeamActions(QWidget *slot)
{
    AdminTeamViewActions team;
    team.makeHolder = []() -> std::shared_ptr<AdminTeamCubit> {
        return sl().isRegistered<AdminTeamCubit>() ? sl().get<AdminTeamCubit>() : nullptr;
    };
    team.viewer = [] {
        const ClinicSession &session = ClinicSession::instance();
        return TeamViewer{session.userId, session.isOwner, Permissions::can(Capability::transferOwnership)};
    };
    team.canSee = [](const QString &surface) { return Access::canSee(surface); };
    team.sessionRevision = [] { return Access::revision(); };
    team.clinicName = [] { return ClinicSession::instance().clinicName; };
    team.isolatedPhone = [](const QString &phone) { return ClinicConfig::instance().isolatedPhone(phone); };
    team.adoptTransfer = []() -> QCoro::Task<> {
        try {
            auto loading = withDeadline(ClinicSession::instance().load(), std::chrono::seconds(10), Clock::system());
            co_await std::move(loading);
        } catch (...) {
            // the rights are read again below whatever the reload did
        }
        ClinicSession::instance().bumpRevision();
    };
    QPointer<QWidget> place(slot);
    team.push = [place](const QString &location) {
        if (place)
            fireAndForget(AppScope::of(place).router().push(location), QStringLiteral("AdminTeam"), location);
    };
    team.go = [place](const QString &location) {
        if (place)
            fireAndForget(AppScope::of(place).router().go(location), QStringLiteral("AdminTeam"), location);
    };
    team.share = std::make_shared<DesktopShareSheet>();
    team.clock = &Clock::system();
    return team;
}

} // namespace

void registerSettingsPages()
{
    PageRegistry::add(QStringLiteral("AdminShellPage"), [](const PageArguments &arguments, QWidget *parent) -> QWidget * {
        return new AdminShellPage(
            AdminShellPage::tabOf(arguments.text(QStringLiteral("tab"))),
            [](AdminTab tab, QWidget *slot) -> QWidget * {
                if (tab == AdminTab::team)
                    return new AdminTeamView(adminTeamActions(slot), slot);
                return new AdminClinicView(clinicServices(slot), deviceServices(), slot);
            },
            parent);
    });
    PageRegistry::add(QStringLiteral("ServicesFeesPage"), [](const PageArguments &, QWidget *parent) -> QWidget * {
        return new ServicesFeesPage(servicesFeesActions(), parent);
    });
}

} // namespace orvik
