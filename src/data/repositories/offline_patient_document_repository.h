#pragma once

#include "data/datasources/local/document_storage.h"
#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_table_handler.h"
#include "domain/repositories/patient_document_repository.h"

#include <memory>

namespace orvik {

// The patient_documents table. local_path is this device's alone: never queued, never taken from a pulled
// row. Every write queues the row as stored; a document the backend deletes outright takes this device's
// file and shared copy with it.
class OfflinePatientDocumentRepository final : public PatientDocumentRepository, public SyncTableHandler {
    struct Token { };

public:
    // The most ids one query of liveDocumentIds binds.
    static constexpr int kIdsPerQuery = 500;

    static std::shared_ptr<OfflinePatientDocumentRepository>
    create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session = ClinicSession::instance());
    OfflinePatientDocumentRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                     ClinicSession &session);

    QString remoteTable() const override { return QStringLiteral("patient_documents"); }
    QCoro::Task<> applyRemote(QJsonObject row) override;

    QCoro::Task<QList<PatientDocument>> getDocumentsForPatient(QString patientId) override;
    Stream<QList<PatientDocument>> watchDocumentsForPatient(QString patientId) override;
    QCoro::Task<> saveDocument(PatientDocument document) override;
    QCoro::Task<> saveRemoteUrl(QString id, QString url) override;
    QCoro::Task<> restoreDocument(QString id) override;
    QCoro::Task<> deleteDocument(QString id) override;

    QCoro::Task<QSet<QString>> liveDocumentIds(QStringList ids) override;
    QCoro::Task<QList<DeletedDocumentFile>> deletedLocalFiles(QDateTime before) override;
    QCoro::Task<> forgetLocalPath(QString id) override;

private:
    QCoro::Task<> writeColumns(db::Companion changes);
    bool mayWrite() const;
    QCoro::Task<> removeDeviceCopies(QString id, std::optional<QString> localPath);

    std::shared_ptr<db::AppDatabase> db_;
    SyncEngine &engine_;
    ClinicSession &session_;
    DocumentStorage storage_;
};

} // namespace orvik
