#pragma once

#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_table_handler.h"
#include "domain/repositories/claim_repository.h"

#include <memory>

namespace orvik {

// The insurance_claims table. Every write queues the stored row whole; a save keeps the stored status and
// queues it without "status", so a status set on another device survives an edit here. Pulled rows by the
// frame's rule.
class OfflineClaimRepository final : public ClaimRepository, public SyncTableHandler {
    struct Token { };

public:
    // Builds the store and registers it with the engine.
    static std::shared_ptr<OfflineClaimRepository> create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                                          ClinicSession &session = ClinicSession::instance());
    OfflineClaimRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session);

    QString remoteTable() const override { return QStringLiteral("insurance_claims"); }
    QCoro::Task<> applyRemote(QJsonObject row) override;

    QCoro::Task<QList<InsuranceClaim>> getClaimsForPatient(QString patientId) override;
    QCoro::Task<QList<InsuranceClaim>> getClaimsWithPayer() override;
    QCoro::Task<QList<InsuranceClaim>> getClaimsForPayer(QString payerId) override;
    QCoro::Task<> saveClaim(InsuranceClaim claim) override;
    QCoro::Task<> updateClaimStatus(QString id, QString status) override;
    QCoro::Task<> deleteClaim(QString id) override;

private:
    QCoro::Task<QList<InsuranceClaim>> claimsWhere(QString where, QVariantList args);

    std::shared_ptr<db::AppDatabase> db_;
    SyncEngine &engine_;
    ClinicSession &session_;
};

} // namespace orvik
