#pragma once

#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_table_handler.h"
#include "domain/repositories/account_deletion_request_repository.h"

#include <memory>

namespace orvik {

// The clinic's account deletion requests: filed and withdrawn here by the owner, answered on the
// backend. The device gate never stops these writes, so a blocked device can still ask.
class OfflineAccountDeletionRequestRepository final : public AccountDeletionRequestRepository, public SyncTableHandler {
    struct Token { };

public:
    static std::shared_ptr<OfflineAccountDeletionRequestRepository>
    create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session = ClinicSession::instance());
    OfflineAccountDeletionRequestRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                            ClinicSession &session);

    QString remoteTable() const override { return QStringLiteral("account_deletion_requests"); }
    QCoro::Task<> applyRemote(QJsonObject row) override;

    QCoro::Task<QList<AccountDeletionRequest>> getAll() override;
    QCoro::Task<std::optional<AccountDeletionRequest>> latestOpen() override;
    QCoro::Task<> create(AccountDeletionRequest request) override;
    QCoro::Task<> cancel(QString id) override;

private:
    // The write gate, then the owner's right; both before anything is written.
    WriteStamp beginOwnerWrite();

    std::shared_ptr<db::AppDatabase> db_;
    SyncEngine &engine_;
    ClinicSession &session_;
};

} // namespace orvik
