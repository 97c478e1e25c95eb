#pragma once

#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_table_handler.h"
#include "domain/repositories/form_submission_repository.h"

#include <memory>

namespace orvik {

// The form_submissions table. A stored completed form is never overwritten, neither by a save nor by a pull.
class OfflineFormSubmissionRepository final : public FormSubmissionRepository, public SyncTableHandler {
    struct Token { };

public:
    static std::shared_ptr<OfflineFormSubmissionRepository>
    create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session = ClinicSession::instance());
    OfflineFormSubmissionRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                    ClinicSession &session);

    QString remoteTable() const override { return QStringLiteral("form_submissions"); }
    QCoro::Task<> applyRemote(QJsonObject row) override;

    QCoro::Task<QList<FormSubmission>> getSubmissionsForPatient(QString patientId) override;
    Stream<QList<FormSubmission>> watchSubmissionsForPatient(QString patientId) override;
    QCoro::Task<> saveSubmission(FormSubmission submission) override;
    QCoro::Task<> saveSignatureUrl(QString id, QString url) override;
    QCoro::Task<> deleteSubmission(QString id) override;
    QCoro::Task<> restoreSubmission(QString id) override;
    void assertCanWrite() override;

private:
    QCoro::Task<> setDeleted(QString id, bool deleted);

    std::shared_ptr<db::AppDatabase> db_;
    SyncEngine &engine_;
    ClinicSession &session_;
};

} // namespace orvik
