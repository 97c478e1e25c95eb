#pragma once

#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_table_handler.h"
#include "domain/repositories/provider_repository.h"

#include <memory>

namespace orvik {

// The providers table: local-first saves and soft deletes queued whole, pulled rows by the default rule.
class OfflineProviderRepository final : public ProviderRepository, public SyncTableHandler {
    struct Token { };

public:
    // Builds the store and registers it with the engine.
    static std::shared_ptr<OfflineProviderRepository> create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                                             ClinicSession &session = ClinicSession::instance());
    OfflineProviderRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session);

    QString remoteTable() const override { return QStringLiteral("providers"); }
    QCoro::Task<> applyRemote(QJsonObject row) override;

    QCoro::Task<QList<Provider>> getProviders(bool activeOnly = false) override;
    Stream<QList<Provider>> watchProviders() override;
    QCoro::Task<> saveProvider(Provider provider) override;
    QCoro::Task<> deleteProvider(QString id) override;

private:
    std::shared_ptr<db::AppDatabase> db_;
    SyncEngine &engine_;
    ClinicSession &session_;
};

} // namespace orvik
