#pragma once

#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_table_handler.h"
#include "domain/repositories/claim_submission_repository.h"

#include <memory>

namespace orvik {

// The claim_submissions table. The device writes a submission only as pending, over the columns it owns;
// the insurer's answer arrives with pulled rows (the frame's rule).
class OfflineClaimSubmissionRepository final : public ClaimSubmissionRepository, public SyncTableHandler {
    struct Token { };

public:
    // Builds the store and registers it with the engine.
    static std::shared_ptr<OfflineClaimSubmissionRepository>
    create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session = ClinicSession::instance());
    OfflineClaimSubmissionRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                     ClinicSession &session);

    QString remoteTable() const override { return QStringLiteral("claim_submissions"); }
    QCoro::Task<> applyRemote(QJsonObject row) override;

    QCoro::Task<QHash<QString, ClaimSubmission>> latestByClaim(QStringList claimIds) override;
    QCoro::Task<> createPending(ClaimSubmission submission) override;

private:
    std::shared_ptr<db::AppDatabase> db_;
    SyncEngine &engine_;
    ClinicSession &session_;
};

} // namespace orvik
