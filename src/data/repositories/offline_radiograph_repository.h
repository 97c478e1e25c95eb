#pragma once

#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_table_handler.h"
#include "domain/repositories/radiograph_repository.h"

#include <QSet>

#include <memory>

namespace orvik {

// Radiograph metadata. Edits are column writes that queue only their columns; a pulled row of a film with
// unsent changes is merged column by column around them, and a move to another patient carries its own stamp.
// local_path belongs to this device: never sent, never taken from a pull.
class OfflineRadiographRepository final : public RadiographRepository, public SyncTableHandler {
    struct Token { };

public:
    static std::shared_ptr<OfflineRadiographRepository> create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                                               ClinicSession &session = ClinicSession::instance());
    OfflineRadiographRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session);

    QString remoteTable() const override { return QStringLiteral("radiographs"); }
    QCoro::Task<> applyRemote(QJsonObject row) override;

    QCoro::Task<std::optional<Radiograph>> getRadiograph(QString id) override;
    QCoro::Task<QList<Radiograph>> getRadiographsForPatient(QString patientId) override;
    Stream<QList<Radiograph>> watchRadiographsForPatient(QString patientId) override;
    QCoro::Task<> saveRadiograph(Radiograph radiograph) override;
    QCoro::Task<bool> saveNote(QString id, QString note) override;
    QCoro::Task<bool> saveCaptureDate(QString id, QDateTime captureDate) override;
    QCoro::Task<bool> saveCalibration(QString id, std::optional<double> mmPerPixel,
                                      std::optional<QString> source) override;
    QCoro::Task<bool> saveImageEdits(QString id, std::optional<QString> json) override;
    QCoro::Task<bool> saveAnnotations(QString id, std::optional<QString> json) override;
    QCoro::Task<bool> saveAiFindings(QString id, std::optional<QString> json) override;
    QCoro::Task<bool> saveRemoteUrl(QString id, std::optional<QString> url) override;
    QCoro::Task<> saveTags(QString id, std::optional<QString> toothNumbers, std::optional<RadiographType> type) override;
    QCoro::Task<> movePatient(QString id, QString newPatientId) override;
    QCoro::Task<> deleteRadiograph(QString id) override;
    QCoro::Task<bool> restoreRadiograph(QString id) override;

    // The whole-row payload of a stored row (no local_path, patient_moved_at last).
    static json::Object payloadOf(const db::TableRow &row);
    // "id", "patient_id", "clinic_id", "source", the written columns in table order, then "updated_at".
    static json::Object columnPayload(const db::TableRow &row, const QStringList &columns);

private:
    QCoro::Task<bool> writeColumns(QString id, db::Companion changes, bool evenIfDeleted = false);
    // The keys of every queued change of the row, parked ones included; none when they cannot be told.
    QCoro::Task<std::optional<QSet<QString>>> pendingColumns(QString id);
    QCoro::Task<> applyAroundPending(QString id, QJsonObject row);

    std::shared_ptr<db::AppDatabase> db_;
    SyncEngine &engine_;
    ClinicSession &session_;
};

} // namespace orvik
