#include "app/injection.h"
#include "core/prefs/preferences_store.h"
#include "core/secure/in_memory_secure_storage.h"
#include "data/services/demo_seed_service.h"
#include "data/services/sample_data_service.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace orvik;

TEST(DemoDataRegistration, TheRegistryBuildsBothServicesOnceOverItsStores)
{
    sl().registerSingleton<PreferencesStore>(PreferencesStore::inMemory());
    sl().registerSingleton<SecureStorage>(std::make_shared<InMemorySecureStorage>());
    test::run(setupInjection());

    const auto demo = sl().get<DemoSeedService>();
    EXPECT_EQ(sl().get<DemoSeedService>().get(), demo.get());
    EXPECT_FALSE(test::run(demo->demoPatientPresent()));
    EXPECT_EQ(demo->plannedVisit().chair, QStringLiteral("Op 1")); // the configuration's first default chair

    const auto samples = sl().get<SampleDataService>();
    EXPECT_EQ(sl().get<SampleDataService>().get(), samples.get());
    EXPECT_EQ(test::run(samples->sampleLedgerCount()), 0);
}
