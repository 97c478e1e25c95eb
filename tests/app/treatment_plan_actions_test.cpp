#include "app/areas/treatment/treatment_plan_actions.h"
#include "app/injection.h"
#include "core/prefs/preferences_store.h"
#include "core/secure/in_memory_secure_storage.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace orvik;

TEST(TreatmentPlanActions, TheRegistryGivesTheHolderItsStoresAndTheCompletionWriter)
{
    sl().registerSingleton<PreferencesStore>(PreferencesStore::inMemory());
    sl().registerSingleton<SecureStorage>(std::make_shared<InMemorySecureStorage>());
    test::run(setupInjection());
    const TreatmentPlanActions actions = treatmentPlanActions();
    EXPECT_TRUE(actions.plans);
    EXPECT_TRUE(actions.materials);
    EXPECT_TRUE(actions.appointments);
    EXPECT_TRUE(actions.stock);
    EXPECT_TRUE(actions.completions);
    EXPECT_TRUE(actions.writeBlocker);
}
