#include "app/injection.h"

#include "core/secure/secure_storage.h"
#include "data/local/database/app_database.h"
#include "data/local/database/encrypted_database.h"

namespace orvik {

void registerRegionSeams(ServiceLocator &registry)
{
    Q_UNUSED(registry);
    // AI datasource, radiograph AI, scribe and the messaging sender arrive with the backend clients.
}

QCoro::Task<> setupInjection(RegistryOverrides overrides)
{
    auto &registry = sl();
    registerRegionSeams(registry);
    // the one local database; it opens (key, file, schema) at its first statement
    registry.registerLazySingleton<db::AppDatabase>([] {
        return std::make_shared<db::AppDatabase>(db::openEncryptedDatabase({sl().get<SecureStorage>(), {}}));
    });
    if (overrides) {
        registry.setAllowReassignment(true);
        overrides(registry);
    }
    co_return;
}

} // namespace orvik
