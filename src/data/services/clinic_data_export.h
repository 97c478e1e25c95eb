#pragma once

#include "core/errors/app_exception.h"
#include "core/files/document_folders.h"
#include "core/json/ordered_json.h"
#include "data/local/database/sql_executor.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

#include <qcorotask.h>

namespace orvik {

class SyncEngine;

// How current an export's data is.
struct ExportSyncState {
    std::optional<QDateTime> lastSyncedAt;
    std::optional<QDateTime> serverChangesThrough;
    int unsyncedChanges = 0;
    int heldChanges = 0;
    int parkedChanges = 0;

    bool allChangesSynced() const { return lastSyncedAt && unsyncedChanges == 0 && parkedChanges == 0; }
    json::Object toJson() const;
};

class ClinicExportNeedsAdmin : public AppException {
public:
    ClinicExportNeedsAdmin() : AppException(QStringLiteral("ClinicExportNeedsAdmin")) { }
};

// The bundle "orvik.clinic-export/v1": the clinic's live records of the exported tables, row by row.
class ClinicDataExportService {
public:
    static constexpr int kDbSchemaVersion = 78;
    // The exported tables, in the order of the local schema.
    static const QStringList &exportedTables();
    static QCoro::Task<json::Object> buildBundle(db::SqlExecutor &database, QString appVersion, QString clinicId,
                                                 QDateTime exportTime, ExportSyncState syncState);
};

// An owner's or manager's export of the clinic's records into one JSON file in the downloads folder.
class ClinicDataExport {
public:
    struct Prepared {
        QByteArray bytes;
        QString fileName;
    };

    ClinicDataExport(DocumentFolders &folders, FileOpener &opener) : folders_(folders), opener_(opener) { }

    // Writes the file, opens it and gives its path.
    QCoro::Task<QString> present();
    // ClinicExportNeedsAdmin before any read for a user who is not admin. The audit row is queued after the
    // bundle is encoded and before the file is written.
    static QCoro::Task<Prepared> prepare(SyncEngine &engine, db::SqlExecutor &database, QString appVersion,
                                         QDateTime now);
    static QString exportFilename(const QString &clinicId, const QDateTime &time);
    static QCoro::Task<> recordExport(SyncEngine &engine, QString clinicId, std::optional<QString> userId);
    // The engine's status and counts, and the checkpoints of its database.
    static QCoro::Task<ExportSyncState> syncStateOf(SyncEngine &engine, db::SqlExecutor &database);
    static QCoro::Task<ExportSyncState> currentSyncState();

private:
    DocumentFolders &folders_;
    FileOpener &opener_;
};

} // namespace orvik
