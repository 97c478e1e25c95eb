#include "data/local/lifecycle/local_clinic_wipe.h"

#include "core/async/fire_and_forget.h"
#include "core/di/service_locator.h"
#include "core/errors/app_exception.h"
#include "core/logging/app_logger.h"
#include "core/monitoring/local_write_counter.h"
#include "core/logging/app_support_dir.h"
#include "core/notifications/notification_service.h"
#include "data/datasources/remote/backend_errors.h"
#include "core/async/deadline.h"
#include "data/local/config/clinic_config.h"
#include "data/local/database/app_database.h"
#include "data/local/database/database_files.h"
#include "data/local/lifecycle/local_data_generation.h"
#include "data/local/lifecycle/local_data_owner.h"

#include <QDir>

namespace orvik {

namespace {

const QString kLocalDataTag = QStringLiteral("LocalData");

std::shared_ptr<QuarantineSeal> registrySeal()
{
    return std::make_shared<QuarantineSeal>(sl().isRegistered<SecureStorage>() ? sl().get<SecureStorage>() : nullptr);
}

QCoro::Task<QString> defaultShareFolder()
{
    co_return QDir(QDir::tempPath()).filePath(QStringLiteral("orvik_share"));
}

// Removes what the purge of a removed device must not leave behind, but keeps the unsent changes.
bool removeQuarantineKeepingChanges(const QString &supportFolder, const QString &clinic, bool *keptChanges)
{
    const QDir folder(LocalDataWipe::quarantineFolder(supportFolder, clinic));
    *keptChanges = false;
    if (!folder.exists())
        return false;
    if (!folder.exists(QStringLiteral("outbox.jsonl")))
        return LocalDataWipe::removeQuarantine(supportFolder, clinic);
    *keptChanges = true;
    bool ok = true;
    for (const auto &entry : folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (entry.fileName() == QStringLiteral("outbox.jsonl"))
            continue;
        ok = (entry.isDir() && !entry.isSymLink() ? QDir(entry.absoluteFilePath()).removeRecursively()
                                                  : QFile::remove(entry.absoluteFilePath()))
            && ok;
    }
    return ok;
}

// The set-aside and the sweep may run on after the wipe returns; their frames reach the callable they
// were started from, so it is kept alive with them.
QCoro::Task<ClinicFilesSetAside> setAsideKeepingAlive(std::shared_ptr<LocalClinicWipeServices::SetAside> fn,
                                                      QString folder, LocalDataWipe::Stop stop, QString wiped,
                                                      QSet<QString> referenced, std::vector<DeviceOnlyFile> files,
                                                      std::shared_ptr<PreferencesStore> prefs, QDateTime wipeTime,
                                                      std::shared_ptr<QuarantineSeal> seal)
{
    auto task = (*fn)(folder, stop, wiped, referenced, files, prefs, wipeTime, seal);
    co_return co_await std::move(task);
}

QCoro::Task<> sweepKeepingAlive(std::shared_ptr<std::function<QCoro::Task<>(QString)>> fn, QString folder)
{
    auto task = (*fn)(folder);
    co_await std::move(task);
}

} // namespace

LocalClinicWipeServices LocalClinicWipeServices::fromRegistry()
{
    LocalClinicWipeServices s;
    s.database = sl().get<db::AppDatabase>();
    s.preferences = sl().get<PreferencesStore>();
    s.seal = registrySeal();
    if (sl().isRegistered<SyncEngineHandOver>())
        s.engine = sl().get<SyncEngineHandOver>();
    s.supportFolder = [] { return AppSupportDir::get(); };
    s.shareFolder = defaultShareFolder;
    s.cancelNotifications = []() -> QCoro::Task<> {
        if (!sl().isRegistered<NotificationService>())
            co_return;
        auto service = sl().get<NotificationService>();
        auto cancel = service->cancelAll();
        co_await std::move(cancel);
    };
    s.clearClinicConfig = [] { ClinicConfig::instance().clear(); };
    s.clock = &Clock::system();
    return s;
}

QCoro::Task<> wipeLocalClinicData(QString wipedClinic, QString nextClinic, LocalClinicWipeOptions options,
                                  std::optional<LocalClinicWipeServices> given)
{
    LocalClinicWipeServices s = given ? std::move(*given) : LocalClinicWipeServices::fromRegistry();
    if (!s.clock)
        s.clock = &Clock::system();
    if (!s.setAside)
        s.setAside = LocalDataWipe::setAsideClinicFiles;
    if (!s.seal)
        s.seal = registrySeal();
    if (!options.sweep)
        options.sweep = [](QString folder) -> QCoro::Task<> {
            auto sweeping = sweepSetAsideFiles(folder);
            co_await std::move(sweeping);
        };
    auto &database = *s.database;
    auto &prefs = *s.preferences;
    const bool purge = options.purge;
    const std::optional<QString> keep =
        LocalDataOwner::isRealClinicId(nextClinic) ? std::optional<QString>(nextClinic) : std::nullopt;

    const HandOverToken token = LocalDataGeneration::bump();
    const QDateTime wipeTime = s.clock->now().toLocalTime();

    std::optional<QString> folder;
    bool listed = false;
    std::vector<DeviceOnlyFile> files;
    ClearedTables cleared;
    try {
        if (s.engine) {
            auto disposing = s.engine->dispose();
            co_await std::move(disposing);
            auto quiescing = s.engine->quiesce();
            co_await std::move(quiescing);
        }

        try {
            auto locating = s.supportFolder();
            folder = co_await std::move(locating);
        } catch (const std::exception &e) {
            AppLogger::info(kLocalDataTag, QStringLiteral("clinic folders not reachable: ") + errorText(e));
        }

        std::vector<DeviceOnlyFile> unreferenced;
        if (folder) {
            auto readingPaths = LocalDataWipe::referencedPaths(database);
            const auto referenced = co_await std::move(readingPaths);
            auto probing = LocalDataWipe::foreignOwner(database, wipedClinic);
            const auto foreign = co_await std::move(probing);
            const QString owner = foreign ? kUnknownOwner : wipedClinic;
            try {
                unreferenced = LocalDataWipe::unreferencedFiles(*folder, referenced, owner);
                listed = true;
            } catch (const std::exception &e) {
                AppLogger::info(kLocalDataTag, QStringLiteral("clinic folders not listed: ") + errorText(e));
                listed = purge && owner == wipedClinic;
                unreferenced.clear();
            }
        }

        auto readingFiles = LocalDataWipe::deviceOnlyFiles(database, keep);
        files = LocalDataWipe::existing(co_await std::move(readingFiles));
        files.insert(files.end(), unreferenced.begin(), unreferenced.end());

        if (purge) {
            files = LocalDataWipe::keptOnPurge(files, wipedClinic);
            LocalDataWipe::forgetDeviceOnly(prefs, wipedClinic);
        }
        LocalDataWipe::recordDeviceOnly(prefs, files, wipedClinic);

        // A removed device keeps its own unsent changes too: they are put aside like a clinic change's.
        auto choosing = LocalDataWipe::changesToDrop(database, nextClinic);
        const auto unsent = co_await std::move(choosing);
        if (!unsent.empty()) {
            if (!folder) {
                auto locating = s.supportFolder();
                folder = co_await std::move(locating);
            }
            auto keeping = LocalDataWipe::keepUnsentChanges(*folder, unsent, wipedClinic, wipeTime, *s.seal);
            co_await std::move(keeping);
        }

        auto clearing = LocalDataWipe::clearAllTables(database, nextClinic);
        cleared = co_await std::move(clearing);
    } catch (...) {
        LocalDataGeneration::undo(token);
        throw;
    }

    LocalDataGeneration::settle(token);
    if (s.engine)
        s.engine->resetLocalState();
    {
        // the cleared rows' pages leave the write-ahead log too (best effort: the tables are clear)
        auto truncating = db::truncateWriteAheadLog(database);
        co_await std::move(truncating);
    }

    try {
        if (s.cancelNotifications) {
            auto cancelling = s.cancelNotifications();
            co_await std::move(cancelling);
        }
    } catch (...) {
    }
    try {
        LocalDataWipe::clearClinicPrefs(prefs);
        if (s.engine)
            s.engine->forgetLocalWrites();
        LocalWriteCounter::instance().forget();
    } catch (...) {
    }

    ClinicFilesSetAside result;
    bool timeLimit = false;
    if (listed && folder) {
        try {
            auto readingPaths = LocalDataWipe::referencedPaths(database);
            const auto referenced = co_await std::move(readingPaths);
            auto passed = std::make_shared<bool>(false);
            LocalDataWipe::Stop stop = [passed] { return *passed; };
            auto settingAside =
                setAsideKeepingAlive(std::make_shared<LocalClinicWipeServices::SetAside>(s.setAside), *folder, stop,
                                     wipedClinic, referenced, files, s.preferences, wipeTime, s.seal);
            auto bounded = withDeadline(std::move(settingAside), kSetAsideLimit, *s.clock);
            try {
                result = co_await std::move(bounded);
            } catch (const RequestTimeoutException &) {
                *passed = true;
                timeLimit = true;
                result = {};
            }
        } catch (const std::exception &e) {
            AppLogger::info(kLocalDataTag, QStringLiteral("clinic files not set aside: ") + errorText(e));
            result = {};
        }
    }

    bool quarantineRemoved = false;
    bool quarantineChangesKept = false;
    if (purge && folder)
        quarantineRemoved = removeQuarantineKeepingChanges(*folder, wipedClinic, &quarantineChangesKept);

    if (folder) {
        try {
            auto sweeping =
                sweepKeepingAlive(std::make_shared<std::function<QCoro::Task<>(QString)>>(options.sweep), *folder);
            if (purge) {
                auto bounded = withDeadline(std::move(sweeping), options.sweepWait, *s.clock);
                co_await std::move(bounded);
            } else {
                fireAndForget(std::move(sweeping), kLocalDataTag, QStringLiteral("sweep of set-aside files"));
            }
        } catch (...) {
        }
    }

    try {
        if (s.shareFolder) {
            auto locating = s.shareFolder();
            const QString share = co_await std::move(locating);
            LocalDataWipe::removeShareFiles(share);
        }
    } catch (...) {
    }

    try {
        if (s.clearClinicConfig)
            s.clearClinicConfig();
    } catch (...) {
    }

    bool compacted = false;
    if (purge) {
        auto compacting = LocalDataWipe::compactDatabase(database, *s.clock);
        compacted = co_await std::move(compacting);
    }

    QString line = !nextClinic.isEmpty()
        ? QStringLiteral("clinic changed ") + wipedClinic + QStringLiteral(" → ") + nextClinic
        : QStringLiteral("device removed from ") + wipedClinic;
    line += QStringLiteral(": cleared %1 tables / %2 rows; files: %3 kept aside (device-only), %4 folders set aside, "
                           "%5 left for the sweep")
                .arg(cleared.tables.size())
                .arg(cleared.rows)
                .arg(result.keptAside)
                .arg(result.setAside.size())
                .arg(result.leftForSweep.size());
    if (timeLimit)
        line += QStringLiteral(" (time limit)");
    if (purge) {
        line += QStringLiteral("; purged");
        if (quarantineRemoved)
            line += quarantineChangesKept ? QStringLiteral(", quarantine removed (unsent changes kept)")
                                          : QStringLiteral(", quarantine removed");
        if (compacted)
            line += QStringLiteral(", database compacted");
    }
    AppLogger::info(kLocalDataTag, line);
}

QCoro::Task<> sweepSetAsideFiles(std::optional<QString> supportFolder)
{
    try {
        if (!sl().isRegistered<PreferencesStore>())
            co_return;
        auto preferences = sl().get<PreferencesStore>();
        QString folder;
        if (supportFolder) {
            folder = *supportFolder;
        } else {
            auto locating = AppSupportDir::get();
            folder = co_await std::move(locating);
        }
        LocalDataWipe::ReferencedPathsReader reader = []() -> QCoro::Task<QSet<QString>> {
            auto database = sl().get<db::AppDatabase>();
            auto reading = LocalDataWipe::referencedPaths(*database);
            co_return co_await std::move(reading);
        };
        auto sweeping = LocalDataWipe::sweepSetAside(folder, preferences, reader, registrySeal());
        co_await std::move(sweeping);
    } catch (...) {
    }
}

} // namespace orvik
