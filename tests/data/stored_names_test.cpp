#include "core/locale/locale_cubit.h"
#include "core/logging/app_logger.h"
#include "core/logging/app_support_dir.h"
#include "core/monitoring/crash_report_prefs.h"
#include "core/prefs/preferences_store.h"
#include "core/secure/secure_local_storage.h"
#include "data/auth/daro_identity_strategy.h"
#include "data/device/device_check_in.h"
#include "data/device/device_removal.h"
#include "data/local/database/encrypted_database.h"
#include "data/local/lifecycle/local_data_owner.h"
#include "data/local/lifecycle/local_data_wipe.h"
#include "data/local/lifecycle/quarantine_seal.h"
#include "data/local/prefs/alert_prefs.h"
#include "data/local/prefs/radiology_prefs.h"
#include "data/local/prefs/schedule_prefs.h"
#include "data/local/session/clinic_session.h"
#include "data/local/storage_migrator/app_storage_migrator.h"
#include "data/sync/device_id.h"
#include "data/sync/realtime/realtime_feed.h"
#include "support/test_env.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace orvik;

// Names that a device's stored data or a peer depends on: a renamed entry, key or file orphans what an
// earlier version stored, so each is written out here as it is on devices.
TEST(StoredNames, SecureEntriesPreferenceKeysFilesAndWireNamesKeepTheirSpelling)
{
    const struct {
        const char *what;
        QString name;
        const char *expected;
    } cases[] = {
        // secure-storage entries
        {"backend session", SecureLocalStorage::kSessionKey, "sb_session_v1"},
        {"database key", db::kCipherKeyEntry, "orvik_db_cipher_key_v1"},
        {"device id", DeviceId::kEntry, "orvik_device_id_v1"},
        {"quarantine key", kQuarantineKeyEntry, "orvik_quarantine_key_v1"},
        // preferences
        {"user name cache", DaroIdentityStrategy::kCacheKey, "daro_username_cache_v1"},
        {"app locale", LocaleCubit::kAppLocale, "app_locale"},
        {"app locale (radiology)", RadiologyPrefs::kAppLocale, "app_locale"},
        {"clinic default locale", LocaleCubit::kClinicDefaultLocale, "clinic_default_locale"},
        {"crash reports on", QString::fromLatin1(CrashReportPrefs::kEnabled), "crash_reports_enabled"},
        {"crash reports global", QString::fromLatin1(CrashReportPrefs::kGlobalEnabled), "crash_reports_global_enabled"},
        {"crash reports dsn", QString::fromLatin1(CrashReportPrefs::kDsn), "crash_reports_dsn"},
        {"crash sessions", QString::fromLatin1(CrashReportPrefs::kSessions), "crash_reports_sessions"},
        {"session clinic", ClinicSession::kClinicId, "session_clinic_id"},
        {"session user", ClinicSession::kUserId, "session_user_id"},
        {"session role", ClinicSession::kRole, "session_role"},
        {"session clinic name", ClinicSession::kClinicName, "session_clinic_name"},
        {"session region", ClinicSession::kRegion, "session_region"},
        {"session owner", ClinicSession::kIsOwner, "session_is_owner"},
        {"session provider", ClinicSession::kIsProvider, "session_is_provider"},
        {"session provider id", ClinicSession::kProviderId, "session_provider_id"},
        {"session member status", ClinicSession::kMemberStatus, "session_member_status"},
        {"session assigned doctors", ClinicSession::kAssignedDoctorIds, "session_assigned_doctor_ids"},
        {"session doctor links", ClinicSession::kHasDoctorLinks, "session_has_doctor_links"},
        {"session password change", ClinicSession::kMustChangePassword, "session_must_change_password"},
        {"session capabilities", ClinicSession::kCapabilities, "session_capabilities"},
        {"session role matrix", ClinicSession::kRoleMatrix, "session_role_matrix"},
        {"local data owner", kLocalDataClinicIdKey, "local_data_clinic_id"},
        {"device-only ledger", kDeviceOnlyLedgerKey, "local_data_device_only_v1"},
        {"file sweep record", kFileSweepKey, "local_data_file_sweep_v1"},
        {"removed-device notice", DeviceRemovalNotice::kKey, "device_removed_notice_v1"},
        {"default provider", SchedulePrefs::kDefaultProvider, "default_provider_id"},
        {"alerts on", AlertPrefs::kEnabled, "alerts_notify_enabled"},
        {"alert kind prefix", AlertPrefs::kKindPrefix, "alerts_notify_kind_"},
        {"alerts notified", AlertPrefs::kNotifiedIds, "alerts_notified_ids"},
        {"alert nudge", AlertPrefs::kNudgeDismissed, "alerts_notify_nudge_dismissed"},
        {"dicom port", RadiologyPrefs::kDicomPort, "radiograph_dicom_port"},
        {"dicom ae", RadiologyPrefs::kDicomAe, "radiograph_dicom_ae"},
        {"dicom on", RadiologyPrefs::kDicomEnabled, "radiograph_dicom_enabled"},
        {"pixel pitch", RadiologyPrefs::kPixelPitch, "radiograph_sensor_pixel_pitch_um"},
        {"twain source", RadiologyPrefs::kTwainSource, "radiograph_twain_source"},
        {"watch folder", RadiologyPrefs::kWatchFolder, "radiograph_watch_folder"},
        {"watch folder (migrator)", AppStorageMigrator::kWatchFolderKey, "radiograph_watch_folder"},
        {"watch type", RadiologyPrefs::kWatchType, "radiograph_watch_type"},
        {"watch on", RadiologyPrefs::kWatchEnabled, "radiograph_watch_enabled"},
        {"auto analyse", RadiologyPrefs::kAutoAnalyze, "radiograph_auto_analyze"},
        // files
        {"database file", db::kDatabaseFileName, "orvik_app_secure.db"},
        // wire names
        {"check-in function", DeviceCheckIn::kFunction, "device-check-in"},
        {"clinic topic", RealtimeFeed::broadcastTopic(QStringLiteral("c-1")), "clinic:c-1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.name, QString::fromUtf8(c.expected)) << c.what;
}

TEST(StoredNames, ThePreferencesFileAndTheLogFileLieWhereEarlierRunsLeftThem)
{
    const QString support = test::run(AppSupportDir::get());
    auto prefs = test::run(PreferencesStore::open());
    prefs->setString(QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_TRUE(test::waitUntil([&] { return QFileInfo::exists(support + QStringLiteral("/shared_preferences.json")); }));

    AppLogger::init();
    const auto log = AppLogger::logFilePath();
    ASSERT_TRUE(log);
    EXPECT_TRUE(log->endsWith(QStringLiteral("/orvik_logs/app.log"))) << log->toStdString();
}
