#include "app/injection.h"
#include "core/prefs/preferences_store.h"
#include "core/secure/in_memory_secure_storage.h"
#include "data/datasources/local/document_storage.h"
#include "data/datasources/local/radiograph_renderer.h"
#include "data/datasources/local/radiograph_storage.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace orvik;

TEST(ImagingArea, FilmStoresAndTheOneRendererAreRegistered)
{
    sl().registerSingleton<PreferencesStore>(PreferencesStore::inMemory());
    sl().registerSingleton<SecureStorage>(std::make_shared<InMemorySecureStorage>());
    test::run(setupInjection());
    const auto renderer = sl().get<RadiographRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(sl().get<RadiographRenderer>(), renderer); // every screen shares its caches and decode gate
    EXPECT_EQ(sl().get<RadiographStorage>(), sl().get<RadiographStorage>());
    EXPECT_EQ(sl().get<DocumentStorage>(), sl().get<DocumentStorage>());
    EXPECT_EQ(test::run(sl().get<RadiographStorage>()->incomingDicomDirectory()),
              test::testAppSupportDir() + QStringLiteral("/dicom_incoming"));
}
