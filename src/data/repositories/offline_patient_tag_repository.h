#pragma once

#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_table_handler.h"
#include "domain/repositories/patient_tag_repository.h"

#include <memory>

namespace orvik {

// The patient_tags table: saves and deletions queued as the stored row, pulled rows by the default rule
// (a row without a colour clears the stored one).
class OfflinePatientTagRepository final : public PatientTagRepository, public SyncTableHandler {
    struct Token { };

public:
    static std::shared_ptr<OfflinePatientTagRepository> create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                                               ClinicSession &session = ClinicSession::instance());
    OfflinePatientTagRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session);

    QString remoteTable() const override { return QStringLiteral("patient_tags"); }
    QCoro::Task<> applyRemote(QJsonObject row) override;

    QCoro::Task<QList<PatientTag>> getAllTags() override;
    QCoro::Task<QList<PatientTag>> getTagsForPatient(QString patientId) override;
    QCoro::Task<> saveTag(PatientTag tag) override;
    QCoro::Task<> deleteTag(QString id) override;

private:
    QCoro::Task<QList<PatientTag>> read(QString where, QVariantList args);

    std::shared_ptr<db::AppDatabase> db_;
    SyncEngine &engine_;
    ClinicSession &session_;
};

} // namespace orvik
