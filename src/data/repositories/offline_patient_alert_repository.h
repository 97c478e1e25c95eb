#pragma once

#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_table_handler.h"
#include "domain/repositories/patient_alert_repository.h"

#include <memory>

namespace orvik {

// The patient_alerts table: a patient's alerts most severe first, saves queued from the values written,
// deletions as the stored row, pulled rows by the default rule ("warning" when a row names no severity).
class OfflinePatientAlertRepository final : public PatientAlertRepository, public SyncTableHandler {
    struct Token { };

public:
    static std::shared_ptr<OfflinePatientAlertRepository> create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                                                 ClinicSession &session = ClinicSession::instance());
    OfflinePatientAlertRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session);

    QString remoteTable() const override { return QStringLiteral("patient_alerts"); }
    QCoro::Task<> applyRemote(QJsonObject row) override;

    QCoro::Task<QList<PatientAlert>> getAlertsForPatient(QString patientId) override;
    QCoro::Task<> saveAlert(PatientAlert alert) override;
    QCoro::Task<> deleteAlert(QString id) override;

private:
    std::shared_ptr<db::AppDatabase> db_;
    SyncEngine &engine_;
    ClinicSession &session_;
};

} // namespace orvik
