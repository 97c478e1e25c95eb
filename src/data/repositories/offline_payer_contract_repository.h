#pragma once

#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_table_handler.h"
#include "domain/repositories/payer_contract_repository.h"

#include <memory>

namespace orvik {

// The payer_contracts table: an upsert is queued whole from the values written, a soft delete queues the
// stored contract whole under the session's clinic; "coverage_rules" travels and is stored as text only.
// Pulled rows by the frame's rule.
class OfflinePayerContractRepository final : public PayerContractRepository, public SyncTableHandler {
    struct Token { };

public:
    // Builds the store and registers it with the engine.
    static std::shared_ptr<OfflinePayerContractRepository> create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                                                  ClinicSession &session = ClinicSession::instance());
    OfflinePayerContractRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                   ClinicSession &session);

    QString remoteTable() const override { return QStringLiteral("payer_contracts"); }
    QCoro::Task<> applyRemote(QJsonObject row) override;

    QCoro::Task<QList<PayerContract>> getAll() override;
    QCoro::Task<> upsert(PayerContract contract) override;
    QCoro::Task<> softDelete(QString id) override;

private:
    std::shared_ptr<db::AppDatabase> db_;
    SyncEngine &engine_;
    ClinicSession &session_;
};

} // namespace orvik
