#pragma once

#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_table_handler.h"
#include "domain/repositories/patient_coverage_repository.h"

#include <memory>

namespace orvik {

// The patient_coverages table: an upsert is queued whole from the values written, a soft delete queues the
// stored coverage whole under the session's clinic; the effective coverages add the family-wide policies of
// the household's head (patients and families read as stored). Pulled rows by the frame's rule.
class OfflinePatientCoverageRepository final : public PatientCoverageRepository, public SyncTableHandler {
    struct Token { };

public:
    // Builds the store and registers it with the engine.
    static std::shared_ptr<OfflinePatientCoverageRepository>
    create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session = ClinicSession::instance());
    OfflinePatientCoverageRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                     ClinicSession &session);

    QString remoteTable() const override { return QStringLiteral("patient_coverages"); }
    QCoro::Task<> applyRemote(QJsonObject row) override;

    QCoro::Task<QList<PatientCoverage>> getForPatient(QString patientId) override;
    QCoro::Task<QList<PatientCoverage>> getEffectiveForPatient(QString patientId) override;
    QCoro::Task<> upsert(PatientCoverage coverage) override;
    QCoro::Task<> softDelete(QString id) override;

private:
    QCoro::Task<QList<PatientCoverage>> coveragesWhere(QString where, QVariantList args);

    std::shared_ptr<db::AppDatabase> db_;
    SyncEngine &engine_;
    ClinicSession &session_;
};

} // namespace orvik
