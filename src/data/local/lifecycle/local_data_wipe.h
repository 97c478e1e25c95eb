#pragma once

#include "core/async/clock.h"
#include "core/prefs/preferences_store.h"
#include "data/local/database/sql_executor.h"
#include "data/local/lifecycle/device_only_file.h"
#include "data/local/lifecycle/quarantine_seal.h"
#include "data/local/tables/outbox_entries_table.h"

#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

#include <qcorotask.h>

namespace orvik {

inline const QString kDeviceOnlyLedgerKey = QStringLiteral("local_data_device_only_v1");
inline const QString kFileSweepKey = QStringLiteral("local_data_file_sweep_v1");
// The owner of state that names no clinic.
inline const QString kUnknownOwner = QStringLiteral("(unknown)");

// The clinic folders under the application-support folder, in their fixed order.
const QStringList &clinicFolderNames();

struct ClearedTables {
    qint64 rows = 0;
    QStringList tables;
};

struct QuarantinePass {
    QSet<QString> held; // clinic folder names that must stay in place
    int moved = 0;
};

// What a set-aside did; the empty value is what the wipe takes when it is skipped, fails or runs late.
struct ClinicFilesSetAside {
    int keptAside = 0;
    QStringList setAside; // tombstone names created
    QStringList leftForSweep; // clinic folders left in place and recorded for the sweep
};

// The stateless operations of a local data hand-over: clearing the tables, putting unsent changes
// and device-only files in the clinic's quarantine, setting clinic folders aside and sweeping them
// later. UI thread only; the support folder is always passed in.
class LocalDataWipe {
public:
    using ReferencedPathsReader = std::function<QCoro::Task<QSet<QString>>()>;
    using Stop = std::function<bool()>;

    // ---- database (local_data_wipe_tables.cpp)
    // The real clinic an outbox payload names ("clinic_id"); none otherwise.
    static std::optional<QString> payloadClinic(const std::optional<QString> &payload);
    // One transaction over every table: keeps only the rows (and outbox entries) of keepClinic when it
    // is a real clinic, else empties everything. Rolled back whole on any failure.
    static QCoro::Task<ClearedTables> clearAllTables(db::SqlExecutor &database, QString keepClinic);
    // The unsent changes the wipe drops (never those of audit_log, alerts, alert_receipts).
    static QCoro::Task<std::vector<db::OutboxEntry>> changesToDrop(db::SqlExecutor &database, QString keepClinic);
    static std::vector<db::OutboxEntry> changesKeptOnPurge(const std::vector<db::OutboxEntry> &entries,
                                                           const QString &clinic);
    // VACUUM within 10 s on the clock; false on failure or time-out.
    static QCoro::Task<bool> compactDatabase(db::SqlExecutor &database, Clock &clock);
    static bool removeShareFiles(const QString &folder);
    // Removes the clinic-bound device preferences; a failing removal throws StateError.
    static void clearClinicPrefs(PreferencesStore &preferences);
    static const QStringList &clinicBoundPrefKeys();

    // ---- quarantine (local_data_wipe_quarantine.cpp)
    // Every character outside A-Z, a-z, 0-9, "_" and "-" becomes "_".
    static QString safeName(const QString &text);
    static QString quarantineFolder(const QString &supportFolder, const QString &clinic);
    // The JSON text of one "outbox.jsonl" / "manifest.jsonl" line (no line feed).
    static QByteArray outboxLine(const db::OutboxEntry &entry, const QDateTime &keptAt);
    static QByteArray manifestLine(const DeviceOnlyFile &record, const QString &file, const QDateTime &movedAt);
    // Appends the entries' lines to their clinics' "outbox.jsonl" (entries naming no clinic go to
    // `clinic`); any failure reaches the caller.
    static QCoro::Task<> keepUnsentChanges(QString supportFolder, std::vector<db::OutboxEntry> entries, QString clinic,
                                           QDateTime keptAt, QuarantineSeal &seal);
    // Moves the ledger's files into their clinics' quarantine folders.
    static QCoro::Task<QuarantinePass> quarantinePending(QString supportFolder, PreferencesStore &preferences,
                                                         QSet<QString> referenced, QDateTime movedAt,
                                                         QuarantineSeal &seal, Stop stop = {});
    static bool removeQuarantine(const QString &supportFolder, const QString &clinic);

    // ---- device-only ledger (local_data_wipe_ledger.cpp)
    static std::vector<DeviceOnlyFile> pendingDeviceOnly(const PreferencesStore &preferences);
    static bool updatePending(PreferencesStore &preferences,
                              const std::function<std::vector<DeviceOnlyFile>(std::vector<DeviceOnlyFile>)> &transform);
    static void recordDeviceOnly(PreferencesStore &preferences, const std::vector<DeviceOnlyFile> &records,
                                 const QString &clinic);
    static void forgetDeviceOnly(PreferencesStore &preferences, const QString &clinic);
    static std::vector<DeviceOnlyFile> keptOnPurge(const std::vector<DeviceOnlyFile> &records, const QString &clinic);

    // ---- files of the database (local_data_wipe_files.cpp)
    static QCoro::Task<QSet<QString>> referencedPaths(db::SqlExecutor &database);
    static QStringList consultLocalImagePaths(const std::optional<QString> &json);
    static QCoro::Task<std::vector<DeviceOnlyFile>> deviceOnlyFiles(db::SqlExecutor &database,
                                                                    std::optional<QString> keepClinic = std::nullopt);
    static std::vector<DeviceOnlyFile> existing(const std::vector<DeviceOnlyFile> &records);
    // Files of the clinic folders no row names; a folder that cannot be read throws.
    static std::vector<DeviceOnlyFile> unreferencedFiles(const QString &supportFolder, const QSet<QString> &referenced,
                                                         const QString &ownerClinic);
    static QCoro::Task<std::optional<QString>> foreignOwner(db::SqlExecutor &database, QString clinic);

    // ---- set-aside and sweep (local_data_wipe_sweep.cpp)
    static bool isTombstone(const QString &name);
    static QString tombstoneName(const QString &folder, const QDateTime &wipeTime);
    static QCoro::Task<ClinicFilesSetAside>
    setAsideClinicFiles(QString supportFolder, Stop stop, QString wipedClinic, QSet<QString> referenced,
                        std::vector<DeviceOnlyFile> records, std::shared_ptr<PreferencesStore> preferences,
                        QDateTime wipeTime, std::shared_ptr<QuarantineSeal> seal);
    static void recordLeftovers(PreferencesStore &preferences, const QDateTime &wipeTime, const QStringList &folders);
    static QMap<QString, QDateTime> readSweep(const PreferencesStore &preferences);
    static bool writeSweep(PreferencesStore &preferences, const QMap<QString, QDateTime> &record);
    // Deletes tombstones and, in recorded folders, unreferenced files older than their wipe; never fails.
    static QCoro::Task<int> sweepSetAside(QString supportFolder, std::shared_ptr<PreferencesStore> preferences,
                                          ReferencedPathsReader referenced, std::shared_ptr<QuarantineSeal> seal);

    // ---- path helpers shared by the files above
    static QString normalPath(const QString &path);
    static bool isInside(const QString &path, const QString &folder);
    static QString utcText(const QDateTime &time);
};

} // namespace orvik
