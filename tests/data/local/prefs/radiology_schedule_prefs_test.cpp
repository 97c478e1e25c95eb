#include "data/local/prefs/preference_write.h"
#include "data/local/prefs/radiology_prefs.h"
#include "data/local/prefs/schedule_prefs.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QJsonValue>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// A store whose saves fail: its file would have to live below a plain file.
std::shared_ptr<PreferencesStore> unwritableStore()
{
    const QString blocker = QDir(test::testHome()).filePath(QStringLiteral("not_a_folder"));
    QFile f(blocker);
    f.open(QIODevice::WriteOnly);
    f.close();
    return test::run(PreferencesStore::open(blocker + QStringLiteral("/prefs.json")));
}

} // namespace

TEST(RadiologyPrefs, FreshDeviceHasTheDefaults)
{
    RadiologyPrefs prefs(PreferencesStore::inMemory());
    EXPECT_EQ(prefs.dicomPort(), 11112);
    EXPECT_EQ(prefs.dicomAeTitle(), QStringLiteral("ORVIK_SCP"));
    EXPECT_FALSE(prefs.dicomListenerEnabled());
    EXPECT_FALSE(prefs.sensorPixelPitchMicrons().has_value());
    EXPECT_FALSE(prefs.lastTwainSource().has_value());
    EXPECT_FALSE(prefs.lastWatchedFolder().has_value());
    EXPECT_FALSE(prefs.lastWatchType().has_value());
    EXPECT_FALSE(prefs.watchFolderEnabled());
    EXPECT_FALSE(prefs.autoAnalyzeOnImport());
    EXPECT_FALSE(prefs.hasCapturePath());
    EXPECT_FALSE(prefs.isFa());
}

TEST(RadiologyPrefs, WritesLandUnderTheirKeysAndValuesAreKeptAsGiven)
{
    auto store = PreferencesStore::inMemory();
    RadiologyPrefs prefs(store);
    test::run(prefs.setDicomPort(0));
    test::run(prefs.setDicomAeTitle(QStringLiteral(" lower case title ")));
    test::run(prefs.setDicomListenerEnabled(true));
    test::run(prefs.setLastWatchedFolder(QStringLiteral("C:/Scans")));
    test::run(prefs.setLastWatchType(RadiographType::intraoralPhoto));
    test::run(prefs.setWatchFolderEnabled(true));
    test::run(prefs.setAutoAnalyzeOnImport(true));
    test::run(prefs.setLastTwainSource(QStringLiteral("Sensor X")));

    EXPECT_EQ(store->getInt(QStringLiteral("radiograph_dicom_port")), 0);
    EXPECT_EQ(store->getString(QStringLiteral("radiograph_dicom_ae")), QStringLiteral(" lower case title "));
    EXPECT_EQ(store->getBool(QStringLiteral("radiograph_dicom_enabled")), true);
    EXPECT_EQ(store->getString(QStringLiteral("radiograph_watch_folder")), QStringLiteral("C:/Scans"));
    EXPECT_EQ(store->getString(QStringLiteral("radiograph_watch_type")), QStringLiteral("intraoralPhoto"));
    EXPECT_EQ(store->getBool(QStringLiteral("radiograph_watch_enabled")), true);
    EXPECT_EQ(store->getBool(QStringLiteral("radiograph_auto_analyze")), true);
    EXPECT_EQ(prefs.lastTwainSource(), QStringLiteral("Sensor X"));
    EXPECT_EQ(prefs.lastWatchType(), RadiographType::intraoralPhoto);
    EXPECT_EQ(prefs.dicomPort(), 0);

    test::run(prefs.setLastTwainSource(std::nullopt));
    EXPECT_FALSE(store->containsKey(QStringLiteral("radiograph_twain_source")));
}

TEST(RadiologyPrefs, StoredValuesOfTheWrongTypeReadAsTheDefault)
{
    auto store = PreferencesStore::inMemory();
    store->setString(QStringLiteral("radiograph_dicom_port"), QStringLiteral("104"));
    store->setInt(QStringLiteral("radiograph_dicom_ae"), 7);
    store->setString(QStringLiteral("radiograph_dicom_enabled"), QStringLiteral("true"));
    RadiologyPrefs prefs(store);
    EXPECT_EQ(prefs.dicomPort(), 11112);
    EXPECT_EQ(prefs.dicomAeTitle(), QStringLiteral("ORVIK_SCP"));
    EXPECT_FALSE(prefs.dicomListenerEnabled());

    store->setDouble(QStringLiteral("radiograph_dicom_port"), 104.5);
    EXPECT_EQ(prefs.dicomPort(), 11112);
}

TEST(RadiologyPrefs, PixelPitchIsKeptOnlyAboveZero)
{
    const QString key = QStringLiteral("radiograph_sensor_pixel_pitch_um");
    struct Case {
        std::optional<double> written;
        bool stored;
    };
    const Case cases[] = {{18.5, true}, {0.0, false}, {-3.0, false}, {std::nullopt, false}};
    for (const auto &c : cases) {
        auto store = PreferencesStore::inMemory();
        store->setDouble(key, 42.0);
        RadiologyPrefs prefs(store);
        test::run(prefs.setSensorPixelPitchMicrons(c.written));
        EXPECT_EQ(store->containsKey(key), c.stored) << c.written.value_or(-999);
        EXPECT_EQ(prefs.sensorPixelPitchMicrons(), c.stored ? c.written : std::nullopt);
    }

    // written by other means
    auto store = PreferencesStore::inMemory();
    RadiologyPrefs prefs(store);
    for (double bad : {0.0, -1.0}) {
        store->setDouble(key, bad);
        EXPECT_FALSE(prefs.sensorPixelPitchMicrons().has_value()) << bad;
    }
    store->setInt(key, 20);
    EXPECT_EQ(prefs.sensorPixelPitchMicrons(), 20.0);
}

TEST(RadiologyPrefs, WatchTypeReadsOnlyAnExactTypeName)
{
    const struct {
        const char *stored;
        std::optional<RadiographType> read;
    } cases[] = {
        {"panoramic", RadiographType::panoramic},
        {"intraoralPhoto", RadiographType::intraoralPhoto},
        {"other", RadiographType::other},
        {"Panoramic", std::nullopt},
        {"intraoralphoto", std::nullopt},
        {" bitewing", std::nullopt},
        {"xray", std::nullopt},
        {"", std::nullopt},
    };
    auto store = PreferencesStore::inMemory();
    RadiologyPrefs prefs(store);
    for (const auto &c : cases) {
        store->setString(QStringLiteral("radiograph_watch_type"), QString::fromLatin1(c.stored));
        EXPECT_EQ(prefs.lastWatchType(), c.read) << c.stored;
    }
}

TEST(RadiologyPrefs, CapturePathNeedsASourceAFolderOrTheListener)
{
    const struct {
        bool twain, folder, watching, listener, expected;
    } cases[] = {
        {false, false, false, false, false}, {true, false, false, false, true},  {false, true, false, false, true},
        {false, true, true, false, true},    {false, false, true, false, false}, {false, false, false, true, true},
    };
    for (const auto &c : cases) {
        RadiologyPrefs prefs(PreferencesStore::inMemory());
        if (c.twain)
            test::run(prefs.setLastTwainSource(QStringLiteral("TWAIN2 FreeImage")));
        if (c.folder)
            test::run(prefs.setLastWatchedFolder(QStringLiteral("/scans")));
        test::run(prefs.setWatchFolderEnabled(c.watching));
        test::run(prefs.setDicomListenerEnabled(c.listener));
        EXPECT_EQ(prefs.hasCapturePath(), c.expected) << c.twain << c.folder << c.watching << c.listener;
    }
}

TEST(RadiologyPrefs, PersianFollowsTheAppLocale)
{
    auto store = PreferencesStore::inMemory();
    RadiologyPrefs prefs(store);
    store->setString(QStringLiteral("app_locale"), QStringLiteral("fa"));
    EXPECT_TRUE(prefs.isFa());
    store->setString(QStringLiteral("app_locale"), QStringLiteral("en"));
    EXPECT_FALSE(prefs.isFa());
}

TEST(SchedulePrefs, DefaultProviderIgnoresEmptyIds)
{
    const QString key = QStringLiteral("default_provider_id");
    auto store = PreferencesStore::inMemory();
    SchedulePrefs prefs(store);
    EXPECT_FALSE(prefs.defaultProviderId().has_value());

    test::run(prefs.setDefaultProviderId(QStringLiteral("prov-1")));
    EXPECT_EQ(store->getString(key), QStringLiteral("prov-1"));
    EXPECT_EQ(prefs.defaultProviderId(), QStringLiteral("prov-1"));

    test::run(prefs.setDefaultProviderId(QString()));
    EXPECT_FALSE(store->containsKey(key));

    test::run(prefs.setDefaultProviderId(QStringLiteral("prov-2")));
    test::run(prefs.setDefaultProviderId(std::nullopt));
    EXPECT_FALSE(store->containsKey(key));

    store->setString(key, QString());
    EXPECT_FALSE(prefs.defaultProviderId().has_value());
}

TEST(DevicePrefs, AFailedSaveReachesTheCaller)
{
    auto store = unwritableStore();
    RadiologyPrefs radiology(store);
    SchedulePrefs schedule(store);
    EXPECT_THROW(test::run(radiology.setDicomPort(4242)), PreferenceWriteFailed);
    EXPECT_THROW(test::run(schedule.setDefaultProviderId(QStringLiteral("p"))), PreferenceWriteFailed);
}
