#include "app/bootstrap.h"

#include "app/clinic_sync.h"
#include "app/sync_lifecycle_observer.h"

#include "core/async/fire_and_forget.h"
#include "core/config/env_file.h"
#include "core/config/region.h"
#include "core/logging/app_logger.h"
#include "core/monitoring/crash_reporter.h"
#include "core/network/backup_tls_route.h"
#include "core/notifications/notification_service.h"
#include "core/prefs/preferences_store.h"
#include "core/update/update_service.h"
#include "core/secure/secure_local_storage.h"
#include "data/datasources/remote/client_config_datasource.h"
#include "data/datasources/remote/supabase_client.h"
#include "data/local/database/app_database.h"
#include "data/local/database/encrypted_database.h"
#include "data/local/session/clinic_session.h"
#include "data/local/storage_migrator/app_storage_migrator.h"
#include "domain/use_cases/onboarding/booking_link.h"
#include "platform/secure_storage/keychain_secure_storage.h"

namespace orvik {

namespace {

const QString kInit = QStringLiteral("Init");

QCoro::Task<> applyRemoteClientConfig()
{
    ClientConfigDatasource source;
    auto fetching = source.fetch();
    const auto config = co_await std::move(fetching);
    auto applying = CrashReporter::applyRemoteConfig(config);
    co_await std::move(applying);
}

bool hasCurrentSession()
{
    return SupabaseClient::isInitialized() && SupabaseClient::instance().auth().currentSession().has_value();
}

// Runs the task without anyone waiting for it; a failure is logged with its trace.
QCoro::Task<> loggingFailure(QCoro::Task<> task, QString tag, QString message)
{
    try {
        co_await std::move(task);
    } catch (...) {
        const auto error = std::current_exception();
        AppLogger::error(tag, message, error, errorStackTrace(error));
    }
}

QCoro::Task<> startSyncForExistingSession()
{
    try {
        if (!hasCurrentSession())
            co_return;
        auto starting = startSync();
        co_await std::move(starting);
        AppLogger::info(kInit, QStringLiteral("Sync started for existing session"));
    } catch (...) {
        const auto error = std::current_exception();
        AppLogger::error(kInit, QStringLiteral("Initial startSync failed (continuing)"), error, errorStackTrace(error));
    }
}

void onAuthState(const AuthState &state)
{
    switch (state.event) {
    case AuthChangeEvent::initialSession:
    case AuthChangeEvent::signedIn:
        if (hasCurrentSession()) {
            auto starting =
                loggingFailure(startSync(), QStringLiteral("Auth"), QStringLiteral("startSync after sign-in failed"));
            Q_UNUSED(starting);
        }
        break;
    case AuthChangeEvent::signedOut: {
        auto stopping =
            loggingFailure(stopSync(), QStringLiteral("Auth"), QStringLiteral("stopSync after sign-out failed"));
        Q_UNUSED(stopping);
        break;
    }
    case AuthChangeEvent::tokenRefreshed:
    case AuthChangeEvent::userUpdated:
    case AuthChangeEvent::passwordRecovery: break;
    }
}

// Both live for the rest of the process; a later bootstrap (tests) replaces them.
std::unique_ptr<SyncLifecycleObserver> &lifecycleObserver()
{
    static std::unique_ptr<SyncLifecycleObserver> observer;
    return observer;
}

std::optional<Subscription> &authListener()
{
    static std::optional<Subscription> listener;
    return listener;
}

QCoro::Task<> initNotifications()
{
    try {
        const auto notifications = sl().get<NotificationService>();
        auto initialising = notifications->init();
        co_await std::move(initialising);
        AppLogger::info(kInit, QStringLiteral("Notifications initialized"));
    } catch (...) {
        const auto error = std::current_exception();
        AppLogger::error(kInit, QStringLiteral("Notification init failed (continuing)"), LoggedError::from(error),
                         errorStackTrace(error));
    }
}

} // namespace

QCoro::Task<> bootstrapApp(BootstrapOptions options)
{
    const QString envPath = options.envFilePath.isEmpty() ? EnvFile::defaultPath() : options.envFilePath;
    const auto env = EnvFile::load(envPath);
    AppLogger::info(kInit, QStringLiteral("Environment loaded"));
    AppLogger::info(kInit, QStringLiteral("Region: ") + RegionConfig::current().name);

    const QString url = env.value(QStringLiteral("SUPABASE_URL_IR"));
    const QString anonKey = env.value(QStringLiteral("SUPABASE_ANON_KEY_IR"));
    if (url.isEmpty() || anonKey.isEmpty()) {
        AppLogger::error(kInit, QStringLiteral("SUPABASE_URL_IR or SUPABASE_ANON_KEY_IR is missing from .env!"));
        throw StateError(
            QStringLiteral("Missing Supabase credentials in .env (SUPABASE_URL_IR / SUPABASE_ANON_KEY_IR)."));
    }
    AppLogger::info(kInit, QStringLiteral("Supabase URL: ") + url);

    installBackupTls(url, BackupTlsSettings::fromEnvironment(env));
    if (!BookingLink::configure(env))
        AppLogger::info(kInit, QStringLiteral("No booking site address (") + BookingLink::kBaseAddressKey
                                   + QStringLiteral("): booking links are not shown"));
    UpdateSettings::install(UpdateSettings::fromEnvironment(env));

    auto secure = options.secureStorage ? options.secureStorage : std::make_shared<KeychainSecureStorage>();
    auto sessionStorage = std::make_shared<SecureLocalStorage>(secure);
    auto initialising = SupabaseClient::initialize(SupabaseConfig{url, anonKey, sessionStorage});
    co_await std::move(initialising);
    AppLogger::info(kInit, QStringLiteral("Supabase initialized"));

    // may switch crash reporting when it arrives; never fails
    fireAndForget(applyRemoteClientConfig(), QStringLiteral("ClientConfig"),
                  QStringLiteral("remote client configuration"));

    auto prefs = options.preferences;
    if (!prefs) {
        auto opening = PreferencesStore::open();
        prefs = co_await std::move(opening);
    }
    auto &registry = sl();
    registry.registerSingleton<PreferencesStore>(prefs);
    registry.registerSingleton<SecureStorage>(secure);
    registry.registerSingleton<SecureLocalStorage>(sessionStorage);

    AppLogger::info(kInit, QStringLiteral("AvalAI via server-side proxy (no on-device key)"));
    auto injecting = setupInjection(options.overrides);
    co_await std::move(injecting);
    AppLogger::info(kInit, QStringLiteral("Dependency injection ready"));
    CrashReporter::setClinicIdProvider([] {
        const auto &session = ClinicSession::instance();
        return session.hasRealClinic() ? session.clinicId : QString();
    });

    // the database's first user: older folders move in and stored paths follow; never fails
    const auto database = sl().get<db::AppDatabase>();
    auto migrating = AppStorageMigrator::run(*database, *prefs);
    co_await std::move(migrating);

    lifecycleObserver() = std::make_unique<SyncLifecycleObserver>();

    // a database that cannot open ends start-up on the start-up error screen
    auto verifying = db::verifyDatabaseOpens(*database);
    co_await std::move(verifying);
    AppLogger::info(kInit, QStringLiteral("Local database ready"));

    auto notifying = initNotifications();
    co_await std::move(notifying);

    sl().get<UpdateService>()->start();

    auto syncing = startSyncForExistingSession();
    co_await std::move(syncing);

    // each event is handled on its own; the initial session may start sync while the start above still runs
    authListener().reset();
    authListener().emplace(SupabaseClient::instance().auth().onAuthStateChange().listen(onAuthState));
}

} // namespace orvik
