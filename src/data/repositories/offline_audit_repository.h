#pragma once

#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_table_handler.h"
#include "domain/repositories/audit_repository.h"

#include <memory>

namespace orvik {

// The clinic's audit log. Rows are written by the sync engine and the data export; this store reads
// them and takes other devices' rows from the pull, never changing a row once it is stored.
class OfflineAuditRepository final : public AuditRepository, public SyncTableHandler {
    struct Token { };

public:
    // Builds the store and registers it with the engine.
    static std::shared_ptr<OfflineAuditRepository> create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                                          ClinicSession &session = ClinicSession::instance());
    OfflineAuditRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session);

    QString remoteTable() const override { return QStringLiteral("audit_log"); }
    QCoro::Task<> applyRemote(QJsonObject row) override;

    QCoro::Task<QList<AuditEntry>> getRecent() override;

private:
    std::shared_ptr<db::AppDatabase> db_;
    SyncEngine &engine_;
    ClinicSession &session_;
};

} // namespace orvik
