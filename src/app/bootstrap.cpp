#include "app/bootstrap.h"

#include "core/config/env_file.h"
#include "core/config/region.h"
#include "core/logging/app_logger.h"
#include "core/prefs/preferences_store.h"
#include "core/secure/secure_local_storage.h"
#include "data/local/database/app_database.h"
#include "data/local/database/encrypted_database.h"
#include "platform/secure_storage/keychain_secure_storage.h"

namespace orvik {

namespace {
const QString kInit = QStringLiteral("Init");
}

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
        throw StateError(QStringLiteral("Missing Supabase credentials in .env (SUPABASE_URL_IR / SUPABASE_ANON_KEY_IR)."));
    }
    AppLogger::info(kInit, QStringLiteral("Supabase URL: ") + url);

    auto secure = options.secureStorage ? options.secureStorage : std::make_shared<KeychainSecureStorage>();
    auto sessionStorage = std::make_shared<SecureLocalStorage>(secure);

    auto prefs = co_await PreferencesStore::open();
    auto &registry = sl();
    registry.registerSingleton<PreferencesStore>(prefs);
    registry.registerSingleton<SecureStorage>(secure);
    registry.registerSingleton<SecureLocalStorage>(sessionStorage);

    AppLogger::info(kInit, QStringLiteral("AvalAI via server-side proxy (no on-device key)"));
    co_await setupInjection(options.overrides);
    AppLogger::info(kInit, QStringLiteral("Dependency injection ready"));

    // a database that cannot open ends start-up on the start-up error screen
    const auto database = sl().get<db::AppDatabase>(); // named: see the g++ 12 co_await trap
    co_await db::verifyDatabaseOpens(*database);
    AppLogger::info(kInit, QStringLiteral("Local database ready"));
}

} // namespace orvik
