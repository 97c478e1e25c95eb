#pragma once

#include "core/async/clock.h"
#include "core/prefs/preferences_store.h"
#include "data/local/database/sql_executor.h"
#include "data/local/lifecycle/local_data_wipe.h"
#include "data/local/lifecycle/quarantine_seal.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

// What a hand-over needs of the sync engine. The sync engine registers its implementation in the
// registry under this type; while none is registered no engine runs and the calls are skipped.
class SyncEngineHandOver {
public:
    virtual ~SyncEngineHandOver() = default;
    // SyncEngine.dispose(): no cycle starts after it.
    virtual QCoro::Task<> dispose() = 0;
    // SyncEngine.quiesce(): waits (at most 5 s) for a running cycle.
    virtual QCoro::Task<> quiesce() = 0;
    // SyncEngine.resetLocalState(): idle, nothing pending, not live, no error.
    virtual void resetLocalState() = 0;
    // LocalWriteCounter.forget(): the process-wide counts of local writes start again.
    virtual void forgetLocalWrites() = 0;
};

// The services one wipe uses; fromRegistry() gives the application's, tests replace any of them.
struct LocalClinicWipeServices {
    using SetAside = std::function<QCoro::Task<ClinicFilesSetAside>(
        QString supportFolder, LocalDataWipe::Stop stop, QString wipedClinic, QSet<QString> referenced,
        std::vector<DeviceOnlyFile> records, std::shared_ptr<PreferencesStore> preferences, QDateTime wipeTime,
        std::shared_ptr<QuarantineSeal> seal)>;

    std::shared_ptr<db::SqlExecutor> database;
    std::shared_ptr<PreferencesStore> preferences;
    std::shared_ptr<QuarantineSeal> seal;
    std::shared_ptr<SyncEngineHandOver> engine; // none: no engine to stop
    std::function<QCoro::Task<QString>()> supportFolder;
    std::function<QCoro::Task<QString>()> shareFolder;
    std::function<QCoro::Task<>()> cancelNotifications;
    std::function<void()> clearClinicConfig;
    SetAside setAside;
    Clock *clock = nullptr;

    // AppDatabase, PreferencesStore, SecureStorage and SyncEngineHandOver from the registry; the
    // application-support folder; "orvik_share" in the temporary folder; NotificationService.cancelAll
    // when registered; ClinicConfig::instance().clear(); the system clock.
    static LocalClinicWipeServices fromRegistry();
};

struct LocalClinicWipeOptions {
    // The device was removed from the wiped clinic: nothing is kept and the database is compacted.
    bool purge = false;
    // Started on the support folder after the wipe; default sweepSetAsideFiles.
    std::function<QCoro::Task<>(QString supportFolder)> sweep;
    std::chrono::milliseconds sweepWait{10000};
};

inline constexpr std::chrono::milliseconds kSetAsideLimit{5000};

// Hands the local data over from wipedClinic (possibly "(unknown)") to nextClinic (empty when the device
// was removed). Fails, with nothing destroyed and the hand-over undone, when a guarded step fails.
QCoro::Task<> wipeLocalClinicData(QString wipedClinic, QString nextClinic, LocalClinicWipeOptions options = {},
                                  std::optional<LocalClinicWipeServices> services = std::nullopt);

// Deletes what earlier wipes set aside (the application-support folder unless given); never fails.
QCoro::Task<> sweepSetAsideFiles(std::optional<QString> supportFolder = std::nullopt);

} // namespace orvik
