#include "app/injection.h"
#include "core/prefs/preferences_store.h"
#include "core/secure/in_memory_secure_storage.h"
#include "data/datasources/local/hot_folder/hot_folder_discovery.h"
#include "data/datasources/local/hot_folder/hot_folder_watcher.h"
#include "data/datasources/local/twain/sensor_capture_service.h"
#include "data/datasources/local/usb/usb_device_probe.h"
#include "domain/repositories/sensor_repository.h"
#include "support/test_env.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orvik;

TEST(AcquisitionRegistration, OneOfEachAndASeparateWizardWatcherPerRequest)
{
    qunsetenv("ORVIK_TWAIN_WORKER");
    sl().registerSingleton<PreferencesStore>(PreferencesStore::inMemory());
    sl().registerSingleton<SecureStorage>(std::make_shared<InMemorySecureStorage>());
    test::run(setupInjection());

    EXPECT_EQ(sl().get<TwainBridge>(), sl().get<TwainBridge>());
    EXPECT_EQ(sl().get<SensorCaptureService>(), sl().get<SensorCaptureService>());
    EXPECT_EQ(sl().get<HotFolderDiscovery>(), sl().get<HotFolderDiscovery>());
    EXPECT_EQ(sl().get<UsbDeviceProbe>(), sl().get<UsbDeviceProbe>());
    EXPECT_NE(sl().get<SensorRepository>(), nullptr);

    // no plug-in and no worker beside the test program
    const auto capture = sl().get<SensorCaptureService>();
    EXPECT_FALSE(test::run(capture->isAvailable()));
    EXPECT_TRUE(capture->sourceHosts().isEmpty());

    const auto page = sl().get<HotFolderWatcher>();
    EXPECT_EQ(sl().get<HotFolderWatcher>(), page);
    const auto wizard = sl().get<HotFolderWatcher>(QStringLiteral("setupWizard"));
    const auto wizardAgain = sl().get<HotFolderWatcher>(QStringLiteral("setupWizard"));
    ASSERT_NE(wizard, nullptr);
    EXPECT_NE(wizard, page);
    EXPECT_NE(wizard, wizardAgain);

    // the wizard's test watch leaves the page's watch alone
    QTemporaryDir pageFolder;
    QTemporaryDir wizardFolder;
    auto ignore = [](const QString &, const QByteArray &) -> QCoro::Task<> { co_return; };
    test::run(page->start(pageFolder.path(), ignore));
    test::run(wizard->start(wizardFolder.path(), ignore));
    test::run(wizard->stop());
    EXPECT_EQ(page->folder(), pageFolder.path());
    test::run(page->stop());
}
