#pragma once

#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_table_handler.h"
#include "domain/repositories/prescription_repository.h"

#include <memory>

namespace orvik {

// The prescriptions table. Saves and deletes queue the row read back whole, without its local author and
// with uploaded images only; a pulled row keeps this device's image copies and author.
class OfflinePrescriptionRepository final : public PrescriptionRepository, public SyncTableHandler {
    struct Token { };

public:
    // Builds the store and registers it with the engine.
    static std::shared_ptr<OfflinePrescriptionRepository> create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                                                 ClinicSession &session = ClinicSession::instance());
    OfflinePrescriptionRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session);

    QString remoteTable() const override { return QStringLiteral("prescriptions"); }
    QCoro::Task<> applyRemote(QJsonObject row) override;

    QCoro::Task<QList<Prescription>> getPrescriptionsForPatient(QString patientId) override;
    Stream<QList<Prescription>> watchPrescriptionsForPatient(QString patientId) override;
    QCoro::Task<> savePrescription(Prescription prescription) override;
    QCoro::Task<> deletePrescription(QString id) override;
    QCoro::Task<bool> saveImageUrl(QString id, QString path, QString url) override;

private:
    std::shared_ptr<db::AppDatabase> db_;
    SyncEngine &engine_;
    ClinicSession &session_;
};

} // namespace orvik
