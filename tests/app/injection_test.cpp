#include "app/injection.h"
#include "core/prefs/preferences_store.h"
#include "core/secure/in_memory_secure_storage.h"
#include "data/datasources/remote/comms_sender.h"
#include "data/datasources/remote/radiograph_ai_service.h"
#include "data/local/database/app_database.h"
#include "data/local/lifecycle/local_data_owner.h"
#include "data/local/session/clinic_session.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {
void registerStartUpInstances()
{
    sl().registerSingleton<PreferencesStore>(PreferencesStore::inMemory());
    sl().registerSingleton<SecureStorage>(std::make_shared<InMemorySecureStorage>());
}
} // namespace

TEST(SetupInjection, RegionSeamsSingletonsAndTheProcessWideSession)
{
    registerStartUpInstances();
    test::run(setupInjection());

    // this build's region messages patients over Telegram
    EXPECT_NE(dynamic_cast<TelegramCommsSender *>(sl().get<CommsSender>().get()), nullptr);
    EXPECT_EQ(sl().get<RadiographAiService>().get(), sl().get<RadiographAiService>().get());
    EXPECT_EQ(sl().get<ClinicSession>().get(), &ClinicSession::instance());
    EXPECT_EQ(sl().get<db::AppDatabase>().get(), sl().get<db::AppDatabase>().get());
    EXPECT_NE(sl().get<LocalDataOwner>(), nullptr);
}

TEST(SetupInjection, OverridesRunLastAndReplaceAnEntry)
{
    registerStartUpInstances();
    auto replacement = std::make_shared<TelegramCommsSender>();
    test::run(setupInjection([&](ServiceLocator &registry) { registry.registerSingleton<CommsSender>(replacement); }));
    EXPECT_EQ(sl().get<CommsSender>().get(), replacement.get());
}
